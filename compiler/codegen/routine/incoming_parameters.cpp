// A parameter arrives in pieces, in registers and on the stack. All argument registers are reserved first and each
// is released only as its piece is taken, so that no copy overwrites a parameter that is still waiting.
#include "base/messages.h"
#include "codegen/code_generator.h"
#include "codegen/code_generator64.h"
#include "codegen/location.h"
#include "codegen/location_utils.h"
#include "codegen/routine/variables.h"
#include "codegen/temps.h"
#include "codegen/value_copy.h"
#include "symbols/def_utils.h"
#include "symbols/param_manager.h"
#include "symbols/procinfo.h"

namespace {

// Moves each parameter of the active routine from where the caller left it to where the body
// expects it, which is a place in memory or a register variable. load_incoming_params makes three
// passes over the parameters: it reserves all argument registers, loads every parameter, and only
// then copies the value parameters that were passed by address. The order matters, because copying
// may need registers and calls that would destroy arguments not yet loaded. After the last pass a
// copied parameter refers to its copy, which the finalisation code later relies on.
tcallingconvention convention_of(const tparavarsym& parameter)
{
    return as<tabstractprocdef>(parameter.owner->owner_def)->calling_convention;
}

bool is_open_parameter(const tparavarsym& parameter)
{
    return is_open_array(parameter.var_type) || is_array_of_const(parameter.var_type);
}

tmemoryref memory_of(const tparalocnode& piece)
{
    return base_reference(piece.reg, piece.reference_offset);
}

void release_piece(TAsmList& list, const tparalocnode& piece)
{
    // A piece on the stack has a base register too, but that one was never reserved as an
    // argument.
    if (piece.loc != LOC_REF)
        code_generator->release_cpu_register(list, piece.reg);
}

// A value narrower than a word may come in a whole register, of which only its own bytes are kept.
tvaluesize stored_size(const tparalocnode& piece, int32_t value_bytes)
{
    // With a one-byte value in an sz_32 register, 1 is less than 4 and the store is one byte wide,
    // so the neighbours of the variable stay untouched. Only 1 and 2 count as narrow, since no
    // single store is three bytes wide.
    const bool is_narrow = value_bytes < value_size_bytes(piece.size) && (value_bytes == 1 || value_bytes == 2);
    return is_narrow && piece.size == sz_32 ? value_size_for_bytes(value_bytes) : piece.size;
}

void store_pieces(TAsmList& list, const tparalocset& incoming, const tmemoryref& destination)
{
    int32_t stored = 0;
    // The pieces are chained in the order of their addresses in the value. An Int64 in two 32-bit
    // registers is stored at offsets 0 and 4.
    for (const tparalocnode* piece = incoming.location; piece; piece = piece->next) {
        const tmemoryref place = offset_by(destination, stored);
        // A piece without a size stands for all that is left: if 4 of 20 bytes are stored already,
        // it copies 16.
        const int32_t size = piece->size == sz_none ? incoming.int_size - stored : value_size_bytes(piece->size);
        if (piece->loc == LOC_REF)
            code_generator->copy_memory_block(list, memory_of(*piece), place, size);
        else if (piece->loc == LOC_FPUREG)
            code_generator->store_fpu_reg_to_ref(list, piece->size, piece->size, piece->reg, place);
        else
            code_generator->store_reg_to_ref(list, piece->size, stored_size(*piece, incoming.int_size), piece->reg,
                                             place);
        // Not before the store, which may need a scratch register and could otherwise be given
        // this one.
        release_piece(list, *piece);
        stored += size;
    }
}

// Released first, so that the variable can stay in the register that it arrived in.
void load_piece(TAsmList& list, const tparalocnode& piece, tvaluesize size, tregcode destination)
{
    // Nothing may come between the release and the load, as the register is free to be reused
    // while it still holds the value.
    release_piece(list, piece);
    if (piece.loc == LOC_REF)
        code_generator->load_ref_into_reg(list, size, size, memory_of(piece), destination);
    else
        code_generator->move_reg_to_reg(list, size, size, piece.reg, destination);
}

void load_into_int_registers(TAsmList& list, const tparalocnode& first, const tvaluelocation& variable)
{
    // A variable in one register can take only one piece; a second one means that caller side and
    // variable disagree about the size.
    if (variable.reg_hi == reg_none) {
        if (first.next)
            report_internal_error(200410105);
        // A narrow value on the stack has only its own bytes, which the variable's size says how to extend.
        const bool same_width = value_size_bytes(first.size) == value_size_bytes(variable.size);
        // A narrow value in a whole register, say a Byte in an sz_32 piece: the upper bits are not
        // to be relied on, so the move goes from the full size to the variable's size and sets
        // them anew.
        if (first.loc == LOC_REG && stored_size(first, value_size_bytes(variable.size)) != first.size) {
            release_piece(list, first);
            code_generator->move_reg_to_reg(list, first.size, variable.size, first.reg, variable.reg);
            return;
        }
        // At equal width the variable's size is used because it knows the sign: an sz_8 piece for
        // an sz_s8 variable is loaded with sign extension. Floating-point sizes are no use for an
        // integer register, so there the piece's own size stays.
        load_piece(list, first, same_width && variable.size < sz_f32 ? variable.size : first.size, variable.reg);
    } else if (first.next) {
        // The first piece is the word at the lower address, the low half on a little-endian
        // target. Of $0000000100000002 it brings 2, which goes to reg, and the second piece brings
        // 1 for reg_hi.
        load_piece(list, first, sz_32, target_is_big_endian() ? variable.reg_hi : variable.reg);
        load_piece(list, *first.next, sz_32, target_is_big_endian() ? variable.reg : variable.reg_hi);
    } else if (first.loc == LOC_REF) {
        // A single piece on the stack holds both halves side by side.
        code_generator64->load_ref_into_reg64(list, memory_of(first), register_pair_of(variable));
    } else {
        report_internal_error(200410104);
    }
}

// The way from integer registers to a floating-point one leads through memory.
void load_into_fpu_register(TAsmList& list, const tparalocset& incoming, const tvaluelocation& variable)
{
    const tmemoryref temp = temp_manager->get_temp(list, value_size_bytes(variable.size));
    // This also puts a Double that came in two integer registers back together, so that one load
    // can fetch it whole.
    store_pieces(list, incoming, temp);
    code_generator->load_ref_into_fpu_reg(list, variable.size, variable.size, temp, variable.reg);
    temp_manager->unget_temp(list, temp);
}

void load_parameter(TAsmList& list, tparavarsym& parameter)
{
    const tparalocset& incoming = parameter.para_locations[callee_side];
    // A parameter that lives in memory needs no register. All its pieces are written to its place,
    // whichever way they came.
    if (parameter.init_location.loc == LOC_REF) {
        store_pieces(list, incoming, parameter.init_location.reference);
        return;
    }
    alloc_register_var(list, parameter);
    if (!incoming.location)
        report_internal_error(200408203);
    if (parameter.location.loc == LOC_CFPUREG)
        load_into_fpu_register(list, incoming, parameter.location);
    else
        load_into_int_registers(list, *incoming.location, parameter.location);
}

void copy_open_array(TAsmList& list, const tparavarsym& parameter)
{
    // The copy is measured in whole bytes per element, which bit-packed elements do not have.
    if (is_bitpacked_array(parameter.var_type))
        report_internal_error(2006080401);
    const tmemoryref original = get_location_data_ref(list, parameter.init_location, location_holds_pointer);
    const tregcode copy = code_generator->get_address_register(list);
    // The high parameter is read from its final place, so it must have been loaded already.
    // Copying in a separate last pass ensures that.
    code_generator->copy_open_array_value(list, original, high_parameter_of(parameter).init_location,
                                          as<tarraydef>(parameter.var_type)->get_element_size(), copy);
    // The pointer to the caller's array is replaced by that of the copy, so the body needs no
    // special code to reach it. final_param frees the copy through the same parameter.
    code_generator->store_reg_to_location(list, sz_32, copy, parameter.init_location);
}

// From here on the parameter is its copy, and the address that was passed is forgotten.
void copy_into_frame(TAsmList& list, tparavarsym& parameter)
{
    tdef* type = parameter.var_type;
    // An open string does not tell its size here, so room is made for the longest one and its
    // length byte. A string[20] takes 21 bytes, and size - 1 below gives back the 20 characters
    // that may be copied.
    const int32_t size = is_open_shortstring(type) ? max_shortstring_length + 1 : parameter.get_var_size();
    const tmemoryref original = get_location_data_ref(list, parameter.init_location, location_holds_pointer);
    const tmemoryref copy = temp_manager->get_local_var_temp(list, size, type);
    if (is_shortstring_def(type))
        code_generator->assign_shortstring(list, original, copy, size - 1);
    else if (type->def_kind == dk_variant)
        code_generator->copy_variant(list, original, copy);
    else
        move_value(list, type, memory_location(sz_none, original), memory_location(sz_none, copy));

    // The slot that held the passed address is given back only now, because the copy was still
    // reading through it.
    if (parameter.location.loc == LOC_REF)
        temp_manager->unget_local_var_temp(list, parameter.location.reference);
    // Both locations have to change: code at entry uses init_location, and code at exit uses
    // location.
    parameter.location = parameter.init_location = memory_location(value_size_for_bytes(size), copy);
}

void copy_value_params(TAsmList& list, tparavarsym& parameter)
{
    // What was passed by value is the routine's own already, and a var, const or out parameter is
    // meant to refer to the caller's data.
    if (parameter.param_kind != pmk_value ||
        !parameter_manager->push_param_by_address(pmk_value, parameter.var_type, convention_of(parameter)))
        return;
    if (!is_open_parameter(parameter))
        copy_into_frame(list, parameter);
    else if (has_open_array_copy(parameter))
        copy_open_array(list, parameter);
}

} // namespace

// The finalisation code asks this as well to decide whether there is a copy to free, so the answer
// must match what copy_value_params does.
bool has_open_array_copy(const tparavarsym& parameter)
{
    const tcallingconvention convention = convention_of(parameter);
    return parameter.param_kind == pmk_value && is_open_parameter(parameter) && convention != cc_cdecl &&
           convention != cc_cppdecl;
}

const tparavarsym& high_parameter_of(const tparavarsym& parameter)
{
    // The upper bound of an open array is a parameter of its own in the same table. For "items" it
    // is called "highitems".
    const tsym* high = parameter.owner->find_by_key("high" + parameter.name);
    if (!high)
        report_internal_error(200306061);
    return as<tparavarsym>(*high);
}

void load_incoming_params(TAsmList& list)
{
    const tprocdef& routine = *active_procedure_info->procdef;
    // An assembler routine finds its arguments where the convention puts them and deals with them
    // itself.
    if (routine.proc_options.has(po_assembler))
        return;
    for (const tparavarsym* parameter : routine.para_list)
        parameter_manager->alloc_param_registers(list, parameter->para_locations[callee_side]);
    for (tparavarsym* parameter : routine.para_list)
        load_parameter(list, *parameter);
    // By now no argument register is waiting any more, so the copies may use registers and calls
    // freely.
    for (tparavarsym* parameter : routine.para_list)
        copy_value_params(list, *parameter);
}
