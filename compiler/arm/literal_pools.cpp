// A pc-relative load reaches 4 KB at most. This pass walks a finished routine, collects the literals that it loads
// in a pending pool, and puts that pool down, with a jump around it, before one of them falls out of reach.
// The last pool goes behind the exit code and needs no jump.
#include "arm/literal_pools.h"

#include "arm/instruction.h"
#include "asm/asm_data.h"
#include "base/cast.h"
#include "symbols/procinfo.h"

#include <algorithm>
#include <limits>
#include <map>
#include <unordered_set>

namespace {

constexpr int32_t instruction_size = 4;
constexpr int32_t pc_lead = 8; // the program counter reads as the instruction's address plus this

// An upper bound for the bytes that the item takes in the code section.
int64_t item_size(const tai& item)
{
    switch (item.item_kind) {
    case ttaikind::tk_instruction: return instruction_size;
    case ttaikind::tk_const: return as<tai_const>(item).get_const_size();
    case ttaikind::tk_string: return std::ssize(as<tai_string>(item).text);
    case ttaikind::tk_align: return as<tai_align>(item).alignment - 1;
    case ttaikind::tk_real_32bit:
    case ttaikind::tk_real_64bit:
    case ttaikind::tk_real_80bit:
    case ttaikind::tk_comp_64bit: return std::ssize(real_item_bytes(item));
    default: return 0; // labels, markers, register events and the like take no room
    }
}

// A call through a register must keep its two halves together, and a jump table must stay behind its load.
bool pool_may_follow(const taicpu& instruction)
{
    return !instruction.is_link_setup() && !(instruction.opcode == arm_ldr && instruction.operand_count > 0 &&
                                             instruction.operands[0].is_register(reg_pc));
}

tmemoryref* find_literal_reference(taicpu& instruction)
{
    for (tinstroperand& operand : instruction.used_operands())
        if (operand.oper_type == oper_ref && operand.ref->symbol && operand.ref->symbol_data)
            return operand.ref.get();
    return nullptr;
}

class PoolPlacer {
public:
    PoolPlacer(TAsmList& code, TAsmList& literals) : code(code), literals(literals) {}
    void place_pools();

private:
    struct PoolEntry {
        tai_label* label;
        int64_t offset;
    };
    // What lies between two places where a pool may go. Only its last instruction can load a literal.
    struct Stretch {
        taicpu* last = nullptr; // null at the end of the code
        int64_t size = 0;
    };
    static constexpr int64_t no_deadline = std::numeric_limits<int64_t>::max();

    static Stretch stretch_after(tai* item);
    PoolEntry add_to_pool(tai_label* literal);
    void put_pool_after(tai* item);

    TAsmList& code;
    TAsmList& literals;
    TAsmList duplicates;                  // kept until the end, since other instructions may still name them
    std::unordered_set<const tai*> taken; // the literals that have left `literals`
    int64_t position = 0;                 // in bytes; pools do not count, as no pending load spans one

    TAsmList pool;
    int64_t pool_size = 0;
    int64_t deadline = no_deadline; // the last position at which the pool can be put down
    std::map<const tai*, PoolEntry> entries;
    std::map<std::pair<const TAsmSymbol*, int64_t>, PoolEntry> entries_by_value;
};

// An asm block may compute jumps or embed data, so it is never cut.
PoolPlacer::Stretch PoolPlacer::stretch_after(tai* item)
{
    Stretch stretch;
    bool in_asm_block = false;
    while (!stretch.last && (item = item->next)) {
        stretch.size += item_size(*item);
        in_asm_block = is_in_asm_block(item, in_asm_block);
        auto* instruction = item_if<taicpu>(item);
        if (instruction && !in_asm_block && pool_may_follow(*instruction))
            stretch.last = instruction;
    }
    return stretch;
}

void PoolPlacer::place_pools()
{
    for (tai* item = code.first; item;) {
        const Stretch stretch = stretch_after(item);
        tmemoryref* ref = stretch.last ? find_literal_reference(*stretch.last) : nullptr;
        const int64_t reach =
            ref ? max_transfer_offset({stretch.last->opcode, stretch.last->postfix}) - ref->offset : 0;

        position += stretch.size;
        if (position > deadline || (ref && pool_size > reach))
            put_pool_after(item);
        if (ref) {
            const PoolEntry entry = add_to_pool(as<tai_label>(ref->symbol_data));
            ref->symbol_data = entry.label;
            ref->symbol = entry.label->label;
            ref->symbol->add_symbol_ref();
            const int64_t pc = position - instruction_size + pc_lead;
            deadline = std::min(deadline, pc + reach - entry.offset - instruction_size); // less the jump around
        }
        item = stretch.last;
    }
    code.concat_list(pool);
}

PoolPlacer::PoolEntry PoolPlacer::add_to_pool(tai_label* literal)
{
    if (const auto found = entries.find(literal); found != entries.end())
        return found->second;

    tai* data = literal->next;
    const bool is_first_use = taken.insert(literal).second;
    const auto move_to = [&](TAsmList& list) {
        list.concat(literals.remove_item(literal));
        list.concat(literals.remove_item(data));
    };
    const auto* word = item_if<tai_const>(data);
    const auto equal = word ? entries_by_value.find({word->symbol, word->value}) : entries_by_value.end();
    if (equal != entries_by_value.end()) {
        if (is_first_use)
            move_to(duplicates);
        return equal->second;
    }

    PoolEntry entry{literal, pool_size};
    if (is_first_use) {
        move_to(pool);
    } else { // an earlier pool has it, which may be far behind
        entry.label = pool.concat(create_label_item(active_asm_data->get_jump_label()));
        pool.concat(data->make_copy());
    }
    pool_size += item_size(*data);
    if (pool_size % instruction_size != 0) {
        pool.concat(create_align(instruction_size));
        pool_size += instruction_size - pool_size % instruction_size;
    }
    entries.emplace(literal, entry);
    if (word)
        entries_by_value.emplace(std::pair(word->symbol, word->value), entry);
    return entry;
}

void PoolPlacer::put_pool_after(tai* item)
{
    TAsmLabel* behind = active_asm_data->get_jump_label();
    auto jump = create_branch(behind);
    if (const tfileposition* line = item->line_info())
        jump->file_info = *line;
    pool.insert_first(std::move(jump));
    pool.concat(create_label_item(behind));
    code.insert_list_after(item, pool);

    pool_size = 0;
    deadline = no_deadline;
    entries.clear();
    entries_by_value.clear();
}

} // namespace

tmemoryref add_literal(TaiPtr data)
{
    TAsmList& literals = *active_procedure_info->local_data;
    TAsmLabel* label = active_asm_data->get_jump_label();
    tai* label_item = literals.concat(create_label_item(label));
    literals.concat(std::move(data));
    return {.symbol = label, .symbol_data = label_item, .base = reg_pc};
}

void place_literal_pools(TAsmList& code, TAsmList& literals)
{
    if (!literals.is_asm_list_empty())
        PoolPlacer(code, literals).place_pools();
}
