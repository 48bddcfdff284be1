// Moves registers that got no colour into the stack frame. Each instruction that names one gets a helper register
// in its place, which is loaded in front of the instruction and stored behind it as the operand requires.
// The graph is not built again: the walk keeps the set of live registers, and helpers get their edges from that.
#include "codegen/regalloc/register_allocator.h"

#include "base/scoped_value.h"
#include "codegen/regalloc/interference_graph.h"
#include "codegen/temps.h"

#include <unordered_map>

class trgobj::Spiller {
public:
    Spiller(trgobj& allocator, TAsmList& list) : allocator(allocator), graph(*allocator.graph), list(list) {}

    void take_temps(tai* header, const std::vector<RegisterNumber>& spilled);
    void rewrite(tai* header);
    void release_temps(const std::vector<RegisterNumber>& spilled);

private:
    struct Use {
        RegisterNumber spilled;
        bool load = false;
        bool store = false;
        tregcode helper = reg_none;
    };

    RegisterNumber alias_of(tregcode reg) const { return graph.get_alias(get_register_number(reg)); }
    Use& use_of(RegisterNumber spilled);
    void track_marker(tai_regalloc* marker);
    void collect_uses(tai_cpu_abstract& instruction);
    void spill_registers_of_instruction(tai_cpu_abstract& instruction);
    tai* revive_operands(tai_cpu_abstract& instruction);
    void load_helpers(tai_cpu_abstract& instruction, tai* in_front_of);
    void store_helpers(tai_cpu_abstract& instruction);

    trgobj& allocator;
    InterferenceGraph& graph;
    TAsmList& list;
    std::unordered_map<RegisterNumber, tmemoryref> temps;
    // Of the instruction in hand:
    std::vector<Use> uses;
    std::vector<RegisterNumber> revived;
    bool in_asm_block = false;
};

void trgobj::Spiller::take_temps(tai* header, const std::vector<RegisterNumber>& spilled)
{
    // The FPA saves a register as three words.
    const int32_t size = allocator.register_class == rc_fpu ? 12 : 4;
    TAsmList temp_markers;
    for (RegisterNumber number : spilled)
        temps[number] = temp_manager->get_temp(temp_markers, size, tp_noreuse);
    list.insert_list_after(header, temp_markers);
}

void trgobj::Spiller::release_temps(const std::vector<RegisterNumber>& spilled)
{
    for (RegisterNumber number : spilled)
        temp_manager->unget_temp(list, temps[number]);
}

// What is inserted on the way is not visited.
void trgobj::Spiller::rewrite(tai* header)
{
    scoped_value position(active_file_position);
    allocator.clear_live_set();
    for (tai *item = header, *next = nullptr; item; item = next) {
        next = item->next;
        in_asm_block = is_in_asm_block(item, in_asm_block);
        if (auto* instruction = item_if<tai_cpu_abstract>(item)) {
            active_file_position = instruction->file_info;
            spill_registers_of_instruction(*instruction);
        } else if (auto* marker = item_if<tai_regalloc>(item); marker && allocator.is_own(marker->reg)) {
            track_marker(marker);
        }
    }
}

void trgobj::Spiller::track_marker(tai_regalloc* marker)
{
    if (graph.is_removed(alias_of(marker->reg)))
        list.remove_item(marker);
    else if (marker->alloc_kind == rae_allocate)
        allocator.make_live(get_register_number(marker->reg));
    else if (marker->alloc_kind == rae_release)
        allocator.make_dead(get_register_number(marker->reg));
}

trgobj::Spiller::Use& trgobj::Spiller::use_of(RegisterNumber spilled)
{
    for (Use& use : uses)
        if (use.spilled == spilled)
            return use;
    return uses.emplace_back(Use{spilled});
}

// Also replaces each spilled register by its alias.
void trgobj::Spiller::collect_uses(tai_cpu_abstract& instruction)
{
    uses.clear();
    allocator.for_each_own_register(instruction, [&](tregcode& reg, int index) {
        const RegisterNumber number = alias_of(reg);
        if (!graph.is_removed(number))
            return;
        reg = allocator.code_of(number);

        const tinstroperand& operand = instruction.operands[index];
        OperandAccess access = operand_read;
        if (operand.oper_type == oper_reg)
            access = instruction.get_operand_access(index);
        else if (operand.oper_type == oper_ref && &reg == &operand.ref->base)
            access = instruction.get_base_register_access(index);

        // An instruction whose condition fails leaves the old value, which is then stored back.
        Use& use = use_of(number);
        use.load |= access != operand_write || instruction.condition != cond_none;
        use.store |= access != operand_read;
    });
}

void trgobj::Spiller::spill_registers_of_instruction(tai_cpu_abstract& instruction)
{
    collect_uses(instruction);
    if (uses.empty())
        return;
    // Inside an asm block such a move is a no-operation that the block may count on.
    if (!in_asm_block && instruction.is_same_reg_move(allocator.register_class)) {
        list.remove_item(&instruction);
        return;
    }

    load_helpers(instruction, revive_operands(instruction));
    store_helpers(instruction);
    for (RegisterNumber number : revived)
        allocator.make_dead(number);

    allocator.for_each_own_register(instruction, [&](tregcode& reg, int) {
        if (graph.is_removed(get_register_number(reg)))
            reg = use_of(get_register_number(reg)).helper;
    });
    allocator.add_cpu_interferences(instruction);
}

// The markers of registers that end at this instruction stand in front of it, but their values are needed until it
// has run, so no helper may take their place. Returns the first of the instruction's markers, or the instruction.
tai* trgobj::Spiller::revive_operands(tai_cpu_abstract& instruction)
{
    revived.clear();
    allocator.for_each_own_register(instruction, [&](tregcode reg, int) {
        if (!graph.is_removed(alias_of(reg)) && allocator.make_live(get_register_number(reg)))
            revived.push_back(get_register_number(reg));
    });

    tai* first = &instruction;
    for (auto* marker = item_if<tai_regalloc>(first->previous); marker;
         marker = item_if<tai_regalloc>(marker->previous)) {
        if (marker->instruction == &instruction)
            first = marker;
        else if (marker->instruction || marker->alloc_kind != rae_allocate)
            break;
    }
    return first;
}

void trgobj::Spiller::load_helpers(tai_cpu_abstract& instruction, tai* in_front_of)
{
    for (Use& use : uses) {
        if (!use.load)
            continue;
        use.helper = allocator.alloc_spill_helper_register();
        allocator.emit_spill_load(list, in_front_of->previous, use.helper, temps[use.spilled]);
    }
    for (const Use& use : uses) {
        if (use.store)
            continue;
        allocator.record_register_use(&instruction, use.helper, 1);
        allocator.free_spill_helper_register(list, use.helper);
    }
}

void trgobj::Spiller::store_helpers(tai_cpu_abstract& instruction)
{
    for (Use& use : uses) {
        if (!use.store)
            continue;
        if (!use.load)
            use.helper = allocator.alloc_spill_helper_register();
        allocator.record_register_use(&instruction, use.helper, 1);
    }
    const tai* following = instruction.next;
    for (const Use& use : uses) {
        if (!use.store)
            continue;
        allocator.emit_spill_store(list, following ? following->previous : list.last, use.helper, temps[use.spilled]);
        allocator.free_spill_helper_register(list, use.helper);
    }
}

void trgobj::spill_registers(TAsmList& list, tai* header, const std::vector<RegisterNumber>& spilled)
{
    graph->remove_from_graph(spilled);
    Spiller spiller(*this, list);
    spiller.take_temps(header, spilled);
    spiller.rewrite(header);
    spiller.release_temps(spilled);
}

tregcode trgobj::alloc_spill_helper_register()
{
    const tregcode helper = new_register();
    graph->grow_to(register_info.size());
    interfere_with_live_set(get_register_number(helper));
    make_live(get_register_number(helper));
    return helper;
}

void trgobj::free_spill_helper_register(TAsmList& list, tregcode reg)
{
    make_dead(get_register_number(reg));
    insert_register_markers(list, get_register_number(reg));
}
