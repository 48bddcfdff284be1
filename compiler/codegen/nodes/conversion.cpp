/*
 * Turns a type conversion into code that changes the width or form of a value, or into no code
 * when its bits can be used where they are. Conversions to a boolean are chosen first and generate
 * their operand themselves, as it may be a condition instead of a value. For the others
 * generate_code generates the operand, and the method for the conversion kind reads left->location
 * and sets location. Changes of width end in take_operand_as, and kinds without a method of their
 * own end in generate_nothing.
 */
#include "codegen/nodes/conversion.h"

#include "base/messages.h"
#include "codegen/code_generator.h"
#include "codegen/location_utils.h"
#include "codegen/node_codegen.h"
#include "codegen/nodes/registration.h"
#include "codegen/runtime_call.h"
#include "codegen/temps.h"
#include "nodes/constant_nodes.h"
#include "nodes/convert/is_as.h"
#include "symbols/def_utils.h"

namespace {

// One length byte and up to 255 characters.
constexpr int32_t shortstring_size = 256;

tvaluelocation address_location(const tmemoryref& ref)
{
    return register_location(sz_32, code_generator->address_in_new_reg(code_list(), ref));
}

// Takes the place of nil when an empty string becomes a pchar, so that the pchar points at a
// character.
tmemoryref empty_c_string()
{
    return named_reference("VLT_EMPTYCHAR");
}

class tcgasnode : public tasnode {
    void generate_code() override
    {
        generate_node_code(call);
        location = call->location;
    }
};

} // namespace

// tcgtypeconvnode is not registered here: it is abstract until a target supplies
// generate_int_2_real and generate_int_2_bool.
void register_as_node()
{
    register_node_class<tasnode, tcgasnode>();
}

void tcgtypeconvnode::generate_code()
{
    // Both tests must precede generate_value, since these methods generate the operand themselves.
    // Between two boolean types the second one overrides the recorded kind, unless that is
    // tc_int_2_bool.
    if (conversion_kind == tc_int_2_bool)
        return generate_int_2_bool();
    if (conversion_kind == tc_bool_2_bool || (is_boolean_def(left->result_def) && is_boolean_def(result_def)))
        return generate_bool_2_bool();

    generate_value(left);
    if (codegen_error_flag)
        return;
    switch (conversion_kind) {
    case tc_int_2_int: return generate_int_2_int();
    case tc_bool_2_int: return generate_bool_2_int();
    case tc_int_2_real: return generate_int_2_real();
    case tc_real_2_real: return generate_real_2_real();
    case tc_cstring_2_pchar: return generate_cstring_2_pchar();
    case tc_ansistring_2_pchar: return generate_ansistring_2_pchar();
    case tc_char_2_string: return generate_char_2_string();
    case tc_proc_2_procvar: return generate_proc_2_procvar();
    case tc_nil_2_methodprocvar: return generate_nil_2_methodprocvar();
    case tc_class_2_intf: return generate_class_2_intf();
    case tc_array_2_pointer:
        // Only something in memory has an address, so an array held in a register is stored first.
        force_location_into_memory(code_list(), left->location);
        location = address_location(left->location.reference);
        return;
    case tc_pointer_2_array:
        // Nothing is read from the array here; the pointer just becomes the base of the reference.
        location = memory_location(sz_none, base_reference(pointer_in_register(code_list(), left->location)));
        return;
    case tc_string_2_chararray:
        if (!is_char_array(left->result_def))
            report_internal_error(200108292);
        location = left->location;
        return;

    // The type check has replaced these.
    case tc_cstring_2_int: report_internal_error(200510013);
    case tc_cord_2_pointer: report_internal_error(47423985);
    case tc_char_2_char: report_internal_error(2007081202);
    default: return generate_nothing();
    }
}

// The operand stays where it is whenever its bits there already are a value of the new size.
void tcgtypeconvnode::take_operand_as(tvaluesize size)
{
    location = left->location;
    const int32_t bytes = value_size_bytes(size);
    const int32_t old_bytes = value_size_bytes(location.size);

    // Reading fewer bytes in place is fine, but reading more would take in whatever lies behind
    // the operand, so widening goes through a register. An old size of 0 bytes means that the
    // operand has no register size to compare with.
    if (in_memory(location) && (bytes <= old_bytes || old_bytes == 0)) {
        // The low bytes come last on a big-endian target: taking one byte of four moves the
        // address by 3. On a little-endian target the address stays.
        if (target_is_big_endian() && old_bytes != 0)
            location.reference = offset_by(location.reference, old_bytes - bytes);
        location.size = size;
    } else if (location.loc == LOC_CONST && bytes == old_bytes) {
        // The width is the same but the sign may not be: an unsigned byte 255 taken as a signed
        // byte must become -1.
        location =
            const_location(size, needs_register_pair(size) ? location.value : extended_value(location.value, size));
    } else if (size != location.size) {
        force_location_into_register(code_list(), location, size, register_read_only);
    }
}

void tcgtypeconvnode::generate_int_2_int()
{
    // The check comes first because narrowing drops the bits that it has to see. An explicit cast
    // goes without: 300 cast to a byte is 44.
    if (!flags.has(na_explicit))
        code_generator->emit_range_check(code_list(), left->location, left->result_def, result_def);
    take_operand_as(get_def_value_size(result_def));
}

void tcgtypeconvnode::generate_bool_2_int()
{
    take_operand_as(get_def_value_size(result_def));
}

// Narrowing must not lose the only bits that made the value true.
void tcgtypeconvnode::generate_bool_2_bool()
{
    // A two-byte boolean of 0x0100 is true, yet its low byte is 0, so narrowing tests the whole
    // value instead of cutting it. An operand expected as flags or jumps has no such bits to lose.
    const bool is_condition = left->expected_location == LOC_FLAGS || left->expected_location == LOC_JUMP;
    if (!is_condition && result_def->get_size() < left->result_def->get_size())
        return generate_int_2_bool();

    generate_node_code(left);
    // Flags and jumps have no width, so they serve the new type unchanged.
    if (in_flags_or_jumps(left->location))
        location = left->location;
    else if (!codegen_error_flag)
        take_operand_as(get_def_value_size(result_def));
}

void tcgtypeconvnode::generate_cstring_2_pchar()
{
    if (left->kind != stringconstn)
        report_internal_error(200601131);
    const auto& constant = *as<tstringconstnode>(left);
    switch (constant.string_kind) {
    case sck_plain: location = address_location(left->location.reference); break;
    // Offset 0 holds the length byte; the characters start behind it.
    case sck_short: location = address_location(offset_by(left->location.reference, 1)); break;
    case sck_long: report_internal_error(8888);
    default:
        // An empty literal of these kinds is the constant 0 and has no memory to point into. Any
        // other is a variable whose content already is the address of the characters.
        location = constant.length() == 0 ? address_location(empty_c_string())
                                          : register_location(sz_32, pointer_in_register(code_list(), left->location));
    }
}

void tcgtypeconvnode::generate_ansistring_2_pchar()
{
    TAsmList& list = code_list();
    // The register is overwritten below if the string is nil, so it must be a new one and not that
    // of a variable.
    location = pointer_in_new_register(list, left->location);
    TAsmLabel* done = new_jump_label();
    code_generator->cmp_const_reg_jump(list, sz_32, cmp_ne, 0, location.reg, done);
    code_generator->load_address_into_reg(list, empty_c_string(), location.reg);
    code_generator->emit_label(list, done);
}

// The type check has made the operand a word that holds the length and the character.
void tcgtypeconvnode::generate_char_2_string()
{
    if (!is_shortstring_def(result_def))
        report_internal_error(4179);
    TAsmList& list = code_list();
    location = memory_location(sz_none, temp_manager->get_temp(list, shortstring_size));
    // The word fills the first two bytes of the temporary, and the rest is left unset. For 'A' on
    // a little-endian target the word is 0x4101, stored as length 1 and then the character 0x41.
    code_generator->store_location_to_ref(list, left->location.size, left->location, location.reference);
    temp_manager->free_location_temp(list, left->location);
}

// The move is what rounds to the new precision.
void tcgtypeconvnode::generate_real_2_real()
{
    TAsmList& list = code_list();
    const tvaluesize size = get_def_value_size(result_def);
    // A result type that is not kept in an FPU register takes the bits as they are.
    if (!is_fpu_size(size))
        return generate_nothing();
    if (!in_memory(left->location) && !in_fpu_register(left->location))
        report_internal_error(2002032215);
    // The operand is loaded in its own precision; only the move below knows both sizes.
    force_location_into_fpu_register(list, left->location, register_read_only);
    move_to_new_register(list, location, LOC_FPUREG, size);
    code_generator->move_fpu_reg_to_reg(list, left->location.size, size, left->location.reg, location.reg);
}

// A method that is loaded with an instance is already a pair that starts with its address.
void tcgtypeconvnode::generate_proc_2_procvar()
{
    // A variable that is more than an address takes the operand's pair whole. If only the address
    // is wanted, it is read from the start of that pair, or, for a routine loaded without an
    // instance, it is the address of the operand itself.
    if (!as<tabstractprocdef>(result_def)->is_address_only())
        location = left->location;
    else if (left->kind == loadn && as<tunarynode>(left)->left)
        location = register_location(sz_32, pointer_in_register(code_list(), left->location));
    else
        location = address_location(left->location.reference);
}

void tcgtypeconvnode::generate_nil_2_methodprocvar()
{
    TAsmList& list = code_list();
    location = memory_location(sz_64, temp_manager->get_temp(list, 2 * target_pointer_size));
    // Both halves are cleared, the address and the instance, since the temporary starts with
    // undefined content.
    code_generator->store_const_to_ref(list, sz_32, 0, location.reference);
    code_generator->store_const_to_ref(list, sz_32, 0, offset_by(location.reference, target_pointer_size));
}

// An interface is the address of a method-table pointer inside the instance, or what a delegate field holds.
void tcgtypeconvnode::generate_class_2_intf()
{
    const TImplementedInterface* entry = nullptr;
    // The search goes from the class outwards to its ancestors and stops at the first match, so a
    // class that implements the interface again takes precedence over its parent.
    for (const tobjectdef* def = as<tobjectdef>(left->result_def); def && !entry; def = def->parent)
        entry = def->find_implemented_interface(as<tobjectdef>(result_def));
    if (!entry)
        report_internal_error(2002081301);

    TAsmList& list = code_list();
    location = pointer_in_new_register(list, left->location);
    TAsmLabel* done = new_jump_label();
    // A nil instance must give a nil interface: adding an offset of 8 would turn it into the
    // address 8, and loading a delegate field would read through nil.
    code_generator->cmp_const_reg_jump(list, sz_32, cmp_eq, 0, location.reg, done);
    if (entry->entry_type == standard_interface_entry)
        code_generator->op_const_reg(list, op_add, sz_32, entry->io_offset, location.reg);
    else
        code_generator->load_ref_into_reg(list, sz_32, sz_32, base_reference(location.reg, entry->field_offset),
                                          location.reg);
    code_generator->emit_label(list, done);
}

// The same bits under another type.
void tcgtypeconvnode::generate_nothing()
{
    const tvaluesize size = get_def_value_size(result_def);
    const bool to_real = result_def->def_kind == dk_float;
    const bool from_real = left->result_def->def_kind == dk_float;
    tvaluelocation& operand = left->location;
    // Integer and FPU registers do not share their bits, so a change between the two goes through
    // memory. A real result cannot be a constant location either.
    if (to_real != from_real || (to_real && operand.loc == LOC_CONST))
        force_location_into_memory(code_list(), operand);

    const bool in_integer_form = operand.loc == LOC_CONST || in_register(operand) || in_bit_field(operand);
    if (in_integer_form && size != sz_none && operand.size != sz_none)
        return take_operand_as(size);
    // The result has no register size here, as with a record, so the value is stored and then used
    // by reference.
    if (in_integer_form && operand.size != sz_none)
        force_location_into_memory(code_list(), operand);
    // The operand is now used in place, and only the size it is read with changes.
    location = operand;
    location.size = size;
}
