// [a, b, c] as an argument: an array that is built in a temporary.
//
// The array holds no references of its own, so a temporary that an element points into must outlive the call. Such
// an element keeps its location for the call to release; any other is left as LOC_VOID.
#include "nodes/array_constructor.h"
#include "base/messages.h"
#include "codegen/code_generator.h"
#include "codegen/location_utils.h"
#include "codegen/node_codegen.h"
#include "codegen/nodes/registration.h"
#include "codegen/temps.h"
#include "codegen/value_copy.h"
#include "symbols/def_utils.h"

#include <algorithm>

namespace {

// An element of an array of const is this code and then a word, which is the value or its address.
enum VariantRecordType : uint8_t {
    // The codes count up from 0, so vt_boolean is 1 and vt_qword 17. They are written into the
    // array itself, so inserting or moving an entry changes what every reader of such an array
    // finds.
    vt_integer,
    vt_boolean,
    vt_char,
    vt_extended,
    vt_shortstring,
    vt_pointer,
    vt_pchar,
    vt_object,
    vt_class,
    vt_widechar,
    vt_pwidechar,
    vt_ansistring,
    vt_currency,
    vt_variant,
    vt_interface,
    vt_widestring,
    vt_int64,
    vt_qword,
};
// Four bytes for the code and four for the word, which store_variant_record puts at offset 4.
constexpr int32_t variant_record_size = 8;
// For these the word is the address of the data, so the data must stay in memory for as long as
// the array is read.
constexpr enum_set<VariantRecordType> passed_by_address{vt_extended, vt_shortstring, vt_currency,
                                                        vt_variant,  vt_int64,       vt_qword};

VariantRecordType ordinal_record_type(const torddef& def)
{
    switch (def.ord_kind) {
    case ord_char: return vt_char;
    case ord_widechar: return vt_widechar;
    case ord_currency: return vt_currency;
    case ord_int64: return vt_int64;
    case ord_qword: return vt_qword;
    // Ordinals that are neither listed above nor boolean share vt_integer, whatever their size or
    // sign.
    default: return is_boolean_def(&def) ? vt_boolean : vt_integer;
    }
}

VariantRecordType variant_record_type(const tdef* def)
{
    switch (def->def_kind) {
    case dk_ord: return ordinal_record_type(*as<torddef>(def));
    case dk_enum: return vt_integer;
    case dk_float: return vt_extended;
    // Pointers to characters are dk_pointer as well, so they have to be tested for before the
    // general code is chosen.
    case dk_pointer: return is_pchar_def(def) ? vt_pchar : is_pwidechar_def(def) ? vt_pwidechar : vt_pointer;
    case dk_procvar: return vt_pointer;
    case dk_classref: return vt_class;
    case dk_variant: return vt_variant;
    case dk_string:
        return is_shortstring_def(def) ? vt_shortstring : is_ansistring_def(def) ? vt_ansistring : vt_widestring;
    case dk_object:
        if (!as<tobjectdef>(def)->is_held_by_reference())
            report_internal_error(200505171);
        // An instance of a class gets vt_object; vt_class is for a class reference, as chosen
        // above.
        return is_class(def) ? vt_object : vt_interface;
    default: report_internal_error(14357);
    }
}

// True when the element's temporary is still needed.
bool store_variant_record(TAsmList& list, tnode& element, const tmemoryref& slot)
{
    const VariantRecordType type = variant_record_type(element.result_def);
    // There are two reasons to keep the element's memory: the word points at it, or it holds a
    // managed value, such as an ansistring, whose pointer the word repeats without a reference of
    // its own.
    const bool keeps_memory = passed_by_address.has(type) || element.result_def->needs_init_table();
    tregcode word = reg_none;
    if (passed_by_address.has(type)) {
        // A value in a register or a constant, such as an Int64 of 5, has no address until it has
        // been written to memory.
        force_location_into_memory(list, element.location);
        word = code_generator->address_in_new_reg(list, element.location.reference);
    } else if (keeps_memory) {
        // The pointer is copied and the location left alone. force_location_into_register would
        // release the temporary and overwrite the location that the call still has to release.
        word = code_generator->location_in_new_reg(list, sz_32, element.location);
    } else {
        force_location_into_register(list, element.location, sz_32, register_read_only);
        word = element.location.reg;
    }
    code_generator->store_reg_to_ref(list, sz_32, sz_32, word, offset_by(slot, 4));
    code_generator->store_const_to_ref(list, sz_32, type, slot);
    return keeps_memory;
}

bool store_element(TAsmList& list, tnode& element, const tmemoryref& slot, int32_t element_size)
{
    tdef* def = element.result_def;
    // One byte of the element holds the length, so a string[10] element of 11 bytes takes at most
    // 10 characters, and one of 256 bytes takes 255.
    if (is_shortstring_def(def))
        code_generator->assign_shortstring(list, element.location.reference, slot,
                                           std::min(element_size - 1, max_shortstring_length));
    else
        move_value(list, def, element.location, memory_location(get_def_value_size(def), slot));
    return def->needs_init_table();
}

class tcgarrayconstructornode : public tarrayconstructornode {
    void generate_code() override
    {
        TAsmList& list = code_list();
        const auto& array = *as<tarraydef>(result_def);
        if (is_bitpacked_array(&array))
            report_internal_error(200608042);
        const bool variant_records = holds_variant_records();
        const int32_t element_size = variant_records ? variant_record_size : array.get_element_size();

        // Three variant records, with high_range 2, take 3 * 8 = 24 bytes. With high_range -1 the
        // product would be 0, so room for one element is reserved and even an empty array has an
        // address.
        tmemoryref slot = temp_manager->get_temp(list, std::max(array.high_range + 1, 1) * element_size);
        // Set before the loop, because the loop moves slot on and the location has to name the
        // start of the array.
        location = memory_location(sz_none, slot, LOC_CREF);
        for_each_element([&](NodePtr& element) {
            generate_value(element);
            // The flag stays set across elements, so after a failure the later ones are still
            // generated but no longer stored.
            if (codegen_error_flag)
                return;
            const bool still_needed = variant_records ? store_variant_record(list, *element, slot)
                                                      : store_element(list, *element, slot, element_size);
            if (!still_needed) {
                temp_manager->free_location_temp(list, element->location);
                // Tells the call that nothing is left to release here; otherwise the temporary
                // would be given back twice, perhaps after a later element has taken it over.
                element->location.loc = LOC_VOID;
            }
            slot.offset += element_size;
        });
    }
};

} // namespace

void register_array_constructor_nodes()
{
    register_node_class<tarrayconstructornode, tcgarrayconstructornode>();
}
