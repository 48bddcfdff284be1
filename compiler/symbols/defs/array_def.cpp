// Sizes, names and unit-file entries of arrays.

#include "symbols/defs/array_def.h"

#include "base/alignment.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/text/text.h"
#include "symbols/def_utils.h"
#include "symbols/unit_file.h"

namespace {

// Cannot be mistaken for a real size, as those are 0 or more.
constexpr int32_t too_large = -1;

} // namespace

// Leaves the element type to the caller. Until that is set, the element size is 0, and so is the
// size of an array that is not dynamic.
tarraydef* tarraydef::create(int32_t low, int32_t high, tdef* range)
{
    auto* def = create_registered<tarraydef>(dk_array);
    def->low_range = low;
    def->high_range = high;
    def->range_def = range;
    return def;
}

tarraydef* tarraydef::create_from_pointer(tdef* element)
{
    // The bounds give INT32_MAX elements, so get_size reports too_large for any element above one
    // byte. The element is therefore stored directly, and set_element_def exempts ao_from_pointer
    // from its message.
    tarraydef* def = create(0, INT32_MAX - 1, longint_def);
    def->array_options = {ao_from_pointer};
    def->element_def = element;
    return def;
}

// Options and bounds must be final before this call, because the size check reads them.
void tarraydef::set_element_def(tdef* element)
{
    element_def = element;
    if (!array_options.has_any({ao_dynamic, ao_from_pointer}) && high_range >= low_range && get_size() == too_large)
        emit_message(msg::data_element_too_large);
}

int32_t tarraydef::get_element_size() const
{
    // A bit-packed element need not fill whole bytes, so asking for its byte size is an internal
    // error; get_element_packed_bit_size answers instead.
    if (array_options.has(ao_bitpacked))
        report_internal_error(2006080101);
    return element_def ? element_def->get_size() : 0;
}

int64_t tarraydef::get_element_packed_bit_size() const
{
    if (!array_options.has(ao_bitpacked))
        report_internal_error(2006080102);
    return element_def ? element_def->get_packed_bit_size() : 0;
}

// Returns 0 for a dynamic array, and also for a range across zero with more than INT32_MAX
// elements, which get_size then takes as too large.
int64_t tarraydef::get_element_count() const
{
    // Widened first, since -2^31..2^31-1 has 2^32 elements, more than 32 bits can count.
    const int64_t count = int64_t{high_range} - low_range + 1;
    const bool overflows = low_range < 0 && high_range > 0 && count > INT32_MAX;
    return array_options.has(ao_dynamic) || overflows ? 0 : count;
}

int32_t tarraydef::get_size() const
{
    if (array_options.has(ao_dynamic))
        return target_pointer_size;
    if (high_range < low_range) // an open array, or "[]"
        return 0;

    const bool in_bits = array_options.has(ao_bitpacked);
    const int64_t element_size = in_bits ? get_element_packed_bit_size() : get_element_size();
    // Also keeps the division below from dividing by zero.
    if (element_size == 0)
        return 0;
    // Indexing scales the low bound too, so that product must fit as well.
    const int64_t count = get_element_count();
    const int64_t max_count = INT32_MAX / element_size;
    // With 4-byte elements max_count is 536870911. An array 1000000000..1000000001 has just two
    // elements, yet is too large because of its low bound.
    if (count == 0 || count > max_count || std::abs(int64_t{low_range}) > max_count)
        return too_large;
    // Bits are rounded up to whole bytes: 10 elements of 3 bits take (30 + 7) / 8 = 4 bytes.
    return static_cast<int32_t>(in_bits ? (count * element_size + 7) / 8 : count * element_size);
}

int32_t tarraydef::get_alignment() const
{
    if (array_options.has(ao_dynamic))
        return target_pointer_size;
    // For these the size says little about the alignment, so the element type is asked.
    if (has_def_kind(element_def, dk_array) || has_def_kind(element_def, dk_record) || is_object(element_def))
        return element_def->get_alignment();
    // Must come before the last return, as get_element_size is an internal error for a bit-packed
    // array.
    if (array_options.has(ao_bitpacked))
        return bitpacked_access_size(get_element_packed_bit_size());
    return alignment_for_size(get_element_size());
}

bool tarraydef::needs_init_table() const
{
    return array_options.has(ao_dynamic) || (element_def && element_def->needs_init_table());
}

std::string tarraydef::get_type_name() const
{
    if (array_options.has(ao_constant_string))
        return "Constant String";
    const std::string element = element_def ? element_def->get_type_display_name() : tdef::get_type_name();
    if (array_options.has_any({ao_array_of_const, ao_constructor})) {
        if (array_options.has(ao_variant_elements) || has_open_range())
            return "Array Of Const";
        return "Array Of Const/Constant Open Array of " + element;
    }
    if (array_options.has(ao_dynamic))
        return "Dynamic Array Of " + element;
    if (has_open_range())
        return "Open Array Of " + element;
    // An enumeration index shows the name of its type, any other index the bounds, as in
    // "Array[1..10] Of ".
    const std::string range = has_def_kind(range_def, dk_enum)
                                  ? range_def->get_type_display_name()
                                  : std::to_string(low_range) + ".." + std::to_string(high_range);
    return concat_text({array_options.has(ao_bitpacked) ? "Packed " : "", "Array[", range, "] Of ", element});
}

// An array with no type_sym passes only in the two forms for which get_mangled_type_name can build
// a name.
bool can_be_signature_type(const tdef* def)
{
    if (def->def_kind != dk_array || def->type_sym)
        return true;
    const auto* array = as<tarraydef>(def);
    return array->has_open_range() || array->array_options.has(ao_array_of_const);
}

std::string tarraydef::get_mangled_type_name() const
{
    if (array_options.has(ao_array_of_const))
        return "array_of_const";
    if (!has_open_range())
        report_internal_error(200204176);
    return "array_of_" + element_def->get_type_mangling_name();
}

// The copy is a newly registered definition that shares the element and range types. Storing the
// element directly avoids a second message about its size.
tdef* tarraydef::get_copy()
{
    tarraydef* copy = create(low_range, high_range, range_def);
    copy->array_options = array_options;
    copy->element_def = element_def;
    return copy;
}

void tarraydef::build_unitref()
{
    tstoreddef::build_unitref();
    encode_unitref(element_def_ref, element_def);
    encode_unitref(range_def_ref, range_def);
}

void tarraydef::resolve_unitref()
{
    tstoreddef::resolve_unitref();
    element_def = decode_unitref<tdef>(element_def_ref);
    range_def = decode_unitref<tdef>(range_def_ref);
    // A reference read from a file may lead to a definition of any kind, but the index type must
    // be one that get_def_range can answer for as an ordinal or enumeration.
    if (range_def->def_kind != dk_ord && range_def->def_kind != dk_enum)
        report_damaged_unit_file();
}

// The order of the calls is the layout of the entry, with the base class part first. Only the
// references pass through here, so build_unitref must run before writing and resolve_unitref after
// loading.
void tarraydef::transfer(Tcompilerppufile& file)
{
    tstoreddef::transfer(file);
    file.reference<tdef>(element_def_ref, ur_required);
    file.reference<tdef>(range_def_ref, ur_required);
    file.dword(low_range);
    file.dword(high_range);
    file.small_set(array_options);
    file.close_entry(ue_arraydef);
}
