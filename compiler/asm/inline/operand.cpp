/*
 * Builds up the operands of an instruction and finally turns the instruction into an item of the
 * assembler list. The `kind` of a TOperand is its state: each step looks at what the operand
 * already holds and either extends it, converts it or reports that the two do not fit. Names enter
 * through setup_var_operand, which the functions for result, self and the parent frame also use
 * after checking that the current routine has such a thing. make_instruction_item comes last and
 * reads only the member that `kind` selects.
 */
#include "asm/inline/operand.h"

#include "asm/asm_data.h"
#include "asm/inline/names.h"
#include "base/messages.h"
#include "base/settings.h"
#include "symbols/def_utils.h"
#include "symbols/param_manager.h"
#include "symbols/procinfo.h"
#include "symbols/symbol.h"
#include "symbols/symtable.h"

namespace {

tprocdef& current_routine()
{
    // Needs an active procedure; there is no check for null.
    return *active_procedure_info->procdef;
}

bool is_nested(const tprocdef& routine)
{
    return routine.para_table->level > normal_routine_level;
}

// Null unless the variable is simply another name for a second one.
tsym* aliased_variable(const tabsolutevarsym& alias)
{
    const auto& steps = alias.abs_path.steps;
    // A null result covers an alias of some other kind as well as an empty path, whose first step
    // must not be read.
    return alias.abs_kind == abs_variable && !steps.empty() && steps[0].step_kind == pas_load ? steps[0].sym : nullptr;
}

int32_t wrapping_add(int32_t a, int32_t b)
{
    // The sum is formed in 64 bits because signed overflow in 32 bits is undefined. 2147483647 + 1
    // thus gives -2147483648.
    return static_cast<int32_t>(int64_t{a} + b);
}

} // namespace

bool TOperand::setup_var_operand(std::string_view name)
{
    tsym* sym = search_asm_symbol(name);
    if (!sym)
        return false;
    if (sym->sym_kind == symkind_absolutevar)
        sym = aliased_variable(*as<tabsolutevarsym>(sym));

    // An absolute variable that stands for no other variable has become null by now. It is treated
    // as symkind_error and so reported by the default branch.
    switch (sym ? sym->sym_kind : symkind_error) {
    case symkind_staticvar:
    case symkind_localvar:
    case symkind_paravar: set_variable(*as<tabstractvarsym>(sym)); return true;
    // A bare field name has no variable to belong to, so it contributes just its offset: a
    // constant in an empty operand, a displacement in a reference or local.
    case symkind_fieldvar: add_offset_to_operand(as<tfieldvarsym>(sym)->field_offset); return true;
    case symkind_type:
        if (!is_structured_type_symbol(sym))
            return false;
        // Adding zero makes an empty operand the constant 0, to which the offsets of the fields
        // that follow can be added. It also reports an operand that cannot take an offset.
        add_offset_to_operand(0);
        return true;
    case symkind_proc:
        if (kind != aok_none)
            emit_message(msg::asm_invalid_operand_type);
        set_symbol(reference_routine(*as<tprocsym>(sym)), value);
        // A routine has a section of its own, out of a load's reach, as a global is.
        names_global = true;
        return true;
    case symkind_const: {
        const std::optional<int32_t> constant = search_int_constant(name);
        if (constant)
            add_offset_to_operand(*constant);
        // A constant that is not ordinal, such as a string, fails here without a message.
        return constant.has_value();
    }
    default: emit_message(msg::asm_unsupported_symbol_type); return false;
    }
}

void TOperand::set_variable(tabstractvarsym& variable)
{
    mark_named_in_asm_block(variable);

    if (variable.sym_kind == symkind_staticvar) {
        // Converting first keeps a register or offset that was read before the name; only the
        // symbol is then filled in.
        init_operand_ref();
        ref.symbol = active_asm_data->reference_asm_symbol(variable.get_assembler_name());
        names_global = true;
        return;
    }
    set_local_variable(variable);
}

void TOperand::set_local_variable(tabstractvarsym& variable)
{
    // Assigning the whole struct clears the offset and index register of any earlier local.
    local = {.local_sym = &variable};
    if (kind == aok_reference) {
        if (ref.base != reg_none && ref.index != reg_none)
            emit_message(msg::asm_multiple_index_registers);
        // A local has room for one index register, so a reference with both is reported and the
        // base is kept. This has to run before `kind` changes, since `kind` tells whether `ref`
        // counts.
        local.local_index_reg = ref.base != reg_none ? ref.base : ref.index;
    }
    kind = aok_local;
}

bool TOperand::set_result_operand()
{
    const tprocdef& routine = current_routine();
    if (is_void_def(routine.result_def)) {
        emit_message(msg::asm_procedure_has_no_result);
        return false;
    }
    // Under this switch the name is accepted only for a result that the caller passes as a hidden
    // parameter.
    if (active_settings.has(df_tp) &&
        !parameter_manager->result_in_hidden_param(routine.result_def, routine.calling_convention)) {
        emit_message(msg::asm_result_not_usable);
        return false;
    }
    return setup_var_operand("result");
}

bool TOperand::setup_self_operand()
{
    if (current_routine().owner_class)
        return setup_var_operand("self");
    emit_message(msg::asm_self_outside_method);
    return false;
}

bool TOperand::setup_parentframe_operand()
{
    if (is_nested(current_routine()))
        return setup_var_operand("parentfp");
    emit_message(msg::asm_oldebp_outside_nested);
    return false;
}

// Leaves names_global alone; a caller that names a routine sets it itself.
void TOperand::set_symbol(TAsmSymbol* new_symbol, int32_t offset)
{
    kind = aok_symbol;
    symbol = new_symbol;
    value = offset;
}

void TOperand::add_offset_to_operand(int32_t offset)
{
    switch (kind) {
    // An empty operand starts from value 0, so a first "+4" yields the constant 4 and a second one
    // 8.
    case aok_none: kind = aok_constant; [[fallthrough]];
    case aok_constant: value = wrapping_add(value, offset); break;
    case aok_reference: ref.offset = wrapping_add(ref.offset, offset); break;
    case aok_local: local.local_offset = wrapping_add(local.local_offset, offset); break;
    // A symbol, register, register set or shifter takes no offset here.
    default: emit_message(msg::asm_invalid_operand_type);
    }
}

void TOperand::init_operand_ref()
{
    switch (kind) {
    case aok_none:
    case aok_reference: break;
    // What was read before the bracket is kept: a constant becomes the offset of a reference
    // without a base, and a register becomes the base.
    case aok_constant: ref = base_reference(reg_none, value); break;
    case aok_symbol: ref = symbol_reference(symbol, value); break;
    case aok_register: ref = base_reference(reg); break;
    // The reference is emptied so that reading can go on with a valid, if meaningless, operand.
    default: emit_message(msg::asm_invalid_operand_type); ref = {};
    }
    kind = aok_reference;
}

void TInstruction::make_instruction_item(TAsmList& list) const
{
    tai_cpu_abstract* item = list.concat(instruction_class(opcode));
    item->condition = condition;
    item->postfix = postfix;
    for (int index = 0; index < operand_count; ++index) {
        const TOperand& operand = operands[index];
        switch (operand.kind) {
        case aok_constant: item->load_const_operand(index, operand.value); break;
        case aok_symbol: item->load_symbol_operand(index, operand.symbol, operand.value); break;
        case aok_local: item->load_local_operand(index, operand.local); break;
        case aok_reference: item->load_ref_operand(index, operand.ref); break;
        case aok_register: item->load_reg_operand(index, operand.reg); break;
        case aok_register_set: item->load_regset_operand(index, operand.regset); break;
        case aok_shifter: item->load_shifterop_operand(index, operand.shifter); break;
        // operand_count must cover filled operands only; an empty one among them is an error in
        // the reader, not in the user's source.
        case aok_none: report_internal_error(200501051);
        }
    }
}
