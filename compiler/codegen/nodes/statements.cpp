// Statement lists, blocks, inline assembler, and the temporaries of compiler-made code.
#include "asm/instruction.h"
#include "base/messages.h"
#include "codegen/code_generator.h"
#include "codegen/flow_control.h"
#include "codegen/location_utils.h"
#include "codegen/node_codegen.h"
#include "codegen/nodes/registration.h"
#include "codegen/temps.h"
#include "nodes/temp_nodes.h"
#include "symbols/def_utils.h"
#include "symbols/procinfo.h"
#include "symbols/symbol.h"
#include "symbols/symtable.h"

namespace {

// A list has the value of its last statement.
tvaluelocation generate_statements(const tstatementnode* first)
{
    const tnode* last = nullptr;
    for (const tstatementnode* link = first; link; link = link->next()) {
        if (link->left) {
            generate_node_code(link->left);
            last = link->left.get();
        }
    }
    return last ? last->location : make_location(LOC_VOID);
}

class tcgnothingnode : public tnothingnode {
    void generate_code() override { location.loc = LOC_VOID; }
};

class tcgstatementnode : public tstatementnode {
    void generate_code() override { location = generate_statements(this); }
};

class tcgblocknode : public tblocknode {
    void generate_code() override
    {
        if (!flags.has(na_inline_body)) {
            location = generate_statements(first());
            return;
        }
        scoped_value exit_label(active_procedure_info->exit_label, new_jump_label());
        const bool exited_before = flow_control_flags.has(fc_exit);
        location = generate_statements(first());
        code_generator->emit_label(code_list(), active_procedure_info->exit_label);
        flow_control_flags.set(fc_exit, exited_before);
    }
};

// A variable of an enclosing routine is addressed from r11, which points into that routine's frame only as long as
// this routine sets up no frame of its own. Whether it does is known only now.
bool is_out_of_reach(const tsym& variable)
{
    const tprocinfo& info = *active_procedure_info;
    const tprocdef& routine = *info.procdef;
    if (variable.owner == routine.local_table || variable.owner == routine.para_table ||
        routine.proc_options.has(po_inline))
        return false;
    return info.has_frame_pointer() && !routine.proc_options.has(po_no_stack_frame);
}

// Replaces the name of a variable by its place, which was not known when the block was read.
void resolve_local_operand(tai_cpu_abstract& instruction, int index)
{
    const tlocaloperand local = *instruction.operands[index].local;
    if (is_out_of_reach(*local.local_sym))
        emit_message_at(instruction.file_info, msg::asm_symbol_unreachable, local.local_sym->name);
    const tvaluelocation& place = as<tabstractnormalvarsym>(local.local_sym)->location;
    tmemoryref ref = base_reference(place.reg, local.local_offset);
    ref.index = local.local_index_reg;

    if (in_memory(place)) {
        ref = offset_by(ref, place.reference.offset);
        ref.base = local.local_get_offset ? std::exchange(ref.index, reg_none) : place.reference.base;
        if (ref.base == reg_none)
            instruction.load_const_operand(index, ref.offset);
        else
            instruction.load_ref_operand(index, ref);
    } else if (local.local_get_offset || (!in_register(place) && !in_fpu_register(place))) {
        emit_message_at(instruction.file_info, msg::asm_invalid_reference);
        instruction.load_const_operand(index, 0);
    } else if (local.local_offset != 0) {
        instruction.load_ref_operand(index, ref);
    } else {
        instruction.load_reg_operand(index, place.reg);
        // The assembler would take the register for an address it cannot encode, and say so without a line.
        if (index == instruction.operand_count - 1 && addresses_memory_by_last_operand(instruction.opcode))
            emit_message_at(instruction.file_info, msg::invalid_opcode_and_operands, instruction.describe());
    }
}

void use_alternative_label(TAsmSymbol*& symbol)
{
    if (!symbol || symbol->binding != sb_local || !symbol->as_label())
        return;
    active_asm_data->ensure_alternative_symbol(symbol);
    symbol = symbol->alternative;
    symbol->add_symbol_ref();
}

void relabel(tai& item)
{
    if (auto* instruction = item_if<tai_cpu_abstract>(&item)) {
        for (tinstroperand& operand : instruction->used_operands()) {
            if (operand.oper_type == oper_ref) {
                use_alternative_label(operand.ref->symbol);
                use_alternative_label(operand.ref->rel_symbol);
            }
        }
    } else if (auto* constant = item_if<tai_const>(&item)) {
        use_alternative_label(constant->symbol);
        use_alternative_label(constant->end_symbol);
    } else if (auto* label = item_if<tai_label>(&item)) {
        TAsmSymbol* symbol = label->label;
        use_alternative_label(symbol);
        label->label = symbol->as_label();
        label->label->is_placed = true;
    }
}

class tcgasmnode : public tasmnode {
    void generate_code() override
    {
        TAsmList& list = code_list();
        location.loc = LOC_VOID;
        if (flags.has(na_asm_no_reguse)) {
            code_position = list.concat(create_marker(mk_position));
            return;
        }

        TAsmList block;
        if (active_procedure_info->procdef->proc_options.has(po_inline)) {
            // The block may be emitted again, so each copy gets labels of its own.
            block.concat_list_copy(*code);
            for (tai& item : block)
                relabel(item);
            active_asm_data->reset_alternative_symbols();
        } else {
            block.concat_list(*code);
        }
        for (tai& item : block)
            if (auto* instruction = item_if<tai_cpu_abstract>(&item))
                for (int i = 0; i < instruction->operand_count; ++i)
                    if (instruction->operands[i].oper_type == oper_local)
                        resolve_local_operand(*instruction, i);

        code_generator->alloc_cpu_register_set(list, rc_int, used_int_registers);
        list.concat_list(block);
        code_generator->release_cpu_register_set(list, rc_int, used_int_registers);
    }
};

class tcgtempcreatenode : public ttempcreatenode {
    void generate_code() override
    {
        location.loc = LOC_VOID;
        if (temp->flags.has(ti_valid))
            report_internal_error(200108222);
        temp->location = allocate(code_list());
        temp->flags.add(ti_valid);
    }

    tvaluelocation allocate(TAsmList& list) const
    {
        tdef* def = temp->def;
        const tvaluesize value_size = get_def_value_size(def);
        if (def->needs_init_table()) {
            // The space may hold a value from an earlier round of a loop or from an earlier temporary.
            const tmemoryref ref = temp_manager->get_typed_temp(list, def, temp->kind);
            code_generator->finalize_managed(list, def, ref);
            return memory_location(value_size, ref);
        }
        if (!temp->flags.has(ti_may_be_in_register))
            return memory_location(value_size, temp_manager->get_temp(list, size, temp->kind));

        const bool persistent = temp->kind == tp_persistent;
        if (is_fpu_size(value_size))
            return new_register_location(list, persistent ? LOC_CFPUREG : LOC_FPUREG, value_size);
        return new_register_location(list, persistent ? LOC_CREG : LOC_REG, value_size);
    }
};

class tcgtemprefnode : public ttemprefnode {
    void generate_code() override
    {
        if (!temp->flags.has(ti_valid))
            report_internal_error(200108231);
        location = temp->location;
        if (location.loc == LOC_REF)
            location.reference.offset += offset;
        else if (location.loc == LOC_REG || location.loc == LOC_FPUREG) // the consumer may destroy these
            temp->flags.remove(ti_valid);
    }
};

class tcgtempdeletenode : public ttempdeletenode {
    void generate_code() override
    {
        location.loc = LOC_VOID;
        tvaluelocation& place = temp->location;
        if (place.loc == LOC_REF) {
            if (release_to_normal)
                temp_manager->change_temp_kind(place.reference, tp_normal);
            else
                temp_manager->unget_temp(code_list(), place.reference);
        } else if (in_register(place) || in_fpu_register(place)) {
            // Otherwise the loops that use it have kept it alive.
            if (!active_settings.has(opt_regvar) || active_procedure_info->flags.has(rf_goto_used))
                sync_location_registers(code_list(), place);
            place.loc = in_register(place) ? LOC_REG : LOC_FPUREG;
        } else {
            report_internal_error(200507161);
        }
        temp->flags.set(ti_valid, release_to_normal);
    }
};

} // namespace

void register_statement_nodes()
{
    register_node_class<tnothingnode, tcgnothingnode>();
    register_node_class<tstatementnode, tcgstatementnode>();
    register_node_class<tblocknode, tcgblocknode>();
    register_node_class<tasmnode, tcgasmnode>();
    register_node_class<ttempcreatenode, tcgtempcreatenode>();
    register_node_class<ttemprefnode, tcgtemprefnode>();
    register_node_class<ttempdeletenode, tcgtempdeletenode>();
}
