#include "asm/optimizer.h"

#include "asm/asm_data.h"

#include <utility>

namespace {

constexpr int max_jump_chain = 20;

bool generates_no_code(const tai& item)
{
    using enum ttaikind;
    static constexpr enum_set<ttaikind> kinds{tk_section, tk_comment,    tk_symbol,        tk_symbol_end, tk_directive,
                                              tk_stab,    tk_force_line, tk_function_name, tk_regalloc,   tk_tempalloc};
    return kinds.has(item.item_kind);
}

bool is_label_or_align(const tai& item)
{
    return item.item_kind == ttaikind::tk_label || item.item_kind == ttaikind::tk_align;
}

bool is_used_label(const tai* item)
{
    const auto* label = item_if<tai_label>(item);
    return label && label->label->is_symbol_used();
}

// What a walk to the next code passes over: labels, alignments and items that generate no code.
bool is_passed_over(const tai& item)
{
    return is_label_or_align(item) || generates_no_code(item);
}

TAsmLabel* find_following_label(tai* item)
{
    do
        item = item->next;
    while (item && (item->item_kind == ttaikind::tk_align || generates_no_code(*item)));
    const auto* label = item_if<tai_label>(item);
    return label ? label->label : nullptr;
}

// The item as a jump to a symbol, or null.
tai_cpu_abstract* as_jump(tai* item)
{
    auto* instruction = item_if<tai_cpu_abstract>(item);
    if (!instruction || !instruction->is_jump || instruction->operands[0].oper_type != oper_ref)
        return nullptr;
    return instruction->operands[0].ref->symbol ? instruction : nullptr;
}

TAsmSymbol*& target_of(tai_cpu_abstract& jump)
{
    return jump.operands[0].ref->symbol;
}

bool is_unconditional_branch_to_label(tai_cpu_abstract& jump)
{
    return jump.opcode == arm_b && jump.condition == cond_none && target_of(jump)->as_label();
}

// True if `next` is sure to be taken by whoever arrives there through `jump`.
bool is_taken_after(tai_cpu_abstract& next, const tai_cpu_abstract& jump)
{
    return is_unconditional_branch_to_label(next) || next.condition == jump.condition;
}

void retarget(tai_cpu_abstract& jump, TAsmSymbol* target)
{
    target->add_symbol_ref();
    target_of(jump)->drop_symbol_ref();
    target_of(jump) = target;
}

} // namespace

tai* get_next_instruction(tai* item)
{
    for (item = item->next; item; item = item->next) {
        if (is_marker(item, mk_skip_start)) {
            while (item->next && !is_marker(item, mk_skip_end))
                item = item->next;
        } else if (item->item_kind == ttaikind::tk_label ? is_used_label(item) : !generates_no_code(*item)) {
            break;
        }
    }
    return item;
}

tai* find_label_in_run(const TAsmSymbol* label, tai* from)
{
    for (tai* item = from; item; item = get_next_instruction(item)) {
        const auto* found = item_if<tai_label>(item);
        if (found && found->label == label)
            return item;
        if (!found && !generates_no_code(*item))
            break;
    }
    return nullptr;
}

void TAsmOptimizer::optimize()
{
    block_start = list.first;
    while (block_start) {
        prepare_block();
        // What one round removes or retargets gives the second more to do.
        peephole_pass1();
        peephole_pass1();
        optimize_pass2_cpu();

        block_start = block_end;
        while (block_start && !is_marker(block_start, mk_asm_end))
            block_start = block_start->next;
    }
}

void TAsmOptimizer::prepare_block()
{
    label_table.clear();
    code_behind_cache.clear();
    walks_ending_at.clear();
    for (block_end = block_start; block_end && !is_marker(block_end, mk_asm_start);
         block_end = get_next_instruction(block_end)) {
        auto* item = item_if<tai_label>(block_end);
        if (item && item->label->label_kind == lk_jump)
            label_table.emplace(item->label, item);
    }
}

tai_label* TAsmOptimizer::label_table_lookup(const TAsmSymbol* label) const
{
    const auto found = label_table.find(label);
    return found == label_table.end() ? nullptr : found->second;
}

// The first item behind `item` that is no label, no alignment and generates code; null at the end of the list.
// The answer is remembered for the item and for every label passed on the way. The many branches of a long
// if-else chain end at one long run of labels, which would otherwise be walked again for each of them. An answer
// holds until its item is removed: the only items inserted meanwhile are labels, and they are skipped anyway.
tai* TAsmOptimizer::code_behind(tai* item)
{
    if (const auto known = code_behind_cache.find(item); known != code_behind_cache.end())
        return known->second;
    std::vector<const tai*> passed{item};
    tai* found = item->next;
    for (; found && is_passed_over(*found); found = found->next) {
        if (found->item_kind != ttaikind::tk_label)
            continue;
        if (const auto known = code_behind_cache.find(found); known != code_behind_cache.end()) {
            found = known->second;
            break;
        }
        passed.push_back(found);
    }
    for (const tai* start : passed)
        code_behind_cache.emplace(start, found);
    auto& walks = walks_ending_at[found];
    walks.insert(walks.end(), passed.begin(), passed.end());
    return found;
}

void TAsmOptimizer::remove_item(tai* item)
{
    code_behind_cache.erase(item);
    if (auto walks = walks_ending_at.extract(item)) {
        for (const tai* start : walks.mapped())
            code_behind_cache.erase(start);
    }
    list.remove_item(item);
}

// A block starts with a marker, so no rule ever removes block_start.
void TAsmOptimizer::peephole_pass1()
{
    tai* item = block_start;
    while (item != block_end) {
        if (peephole_pass1_cpu(item))
            continue;
        tai_cpu_abstract* jump = as_jump(item);
        item = jump ? optimize_jump(*jump) : item->next;
    }
}

// Returns the item with which the walk goes on.
tai* TAsmOptimizer::optimize_jump(tai_cpu_abstract& jump)
{
    if (is_unconditional_branch_to_label(jump))
        remove_dead_code_after(jump);

    tai* following = get_next_instruction(&jump);
    if (!following)
        return jump.next;
    if (tai* target = find_label_in_run(target_of(jump), following)) {
        target_of(jump)->drop_symbol_ref();
        remove_item(&jump);
        return target->next;
    }
    merge_branch_over_branch(jump, following);
    follow_jump_chain(jump, 0);
    return jump.next;
}

void TAsmOptimizer::remove_dead_code_after(tai_cpu_abstract& jump)
{
    tai* item = get_next_instruction(&jump);
    while (item && item != block_end && !is_label_or_align(*item)) {
        tai* dead = std::exchange(item, get_next_instruction(item));
        // Markers come in pairs, of which the other half may be alive.
        if (dead->item_kind != ttaikind::tk_marker)
            remove_item(dead);
    }
}

// `bcc L1; b L2; L1:` becomes `bnot-cc L2; L1:`. A used label before the second branch ends up in `following` and
// prevents this, for whoever jumps there needs that branch.
void TAsmOptimizer::merge_branch_over_branch(tai_cpu_abstract& jump, tai* following)
{
    tai_cpu_abstract* second = as_jump(following);
    const tarmcondition inverse = inverse_condition(jump.condition);
    if (!second || !is_unconditional_branch_to_label(*second) || jump.opcode != arm_b || inverse == cond_none ||
        !find_label_in_run(target_of(jump), get_next_instruction(second)))
        return;
    jump.condition = inverse;
    target_of(jump)->drop_symbol_ref();
    target_of(jump) = target_of(*second);
    remove_item(second);
}

// False if the chain loops or is too long; then none of its jumps changes.
bool TAsmOptimizer::follow_jump_chain(tai_cpu_abstract& jump, int depth)
{
    if (depth > max_jump_chain)
        return false;
    tai_label* target = label_table_lookup(target_of(jump));
    tai_cpu_abstract* next = target ? as_jump(code_behind(target)) : nullptr;
    if (!next)
        return true;
    if (is_taken_after(*next, jump))
        return retarget_through(jump, *next, depth);
    if (next->condition == cond_none || next->condition != inverse_condition(jump.condition))
        return true;

    tai_cpu_abstract* after = as_jump(code_behind(next));
    if (after && is_taken_after(*after, jump))
        return retarget_through(jump, *after, depth);
    return retarget_behind(jump, *next, depth);
}

bool TAsmOptimizer::retarget_through(tai_cpu_abstract& jump, tai_cpu_abstract& via, int depth)
{
    if (target_of(via) == target_of(jump) || !follow_jump_chain(via, depth + 1))
        return false;
    retarget(jump, target_of(via));
    return true;
}

bool TAsmOptimizer::retarget_behind(tai_cpu_abstract& jump, tai_cpu_abstract& never_taken, int depth)
{
    if (TAsmLabel* label = find_following_label(&never_taken)) {
        retarget(jump, label);
        return follow_jump_chain(jump, depth + 1);
    }
    TAsmLabel* label = active_asm_data->get_jump_label();
    list.insert_after(create_label_item(label), &never_taken);
    retarget(jump, label);
    return true;
}

void optimize_asm_list(TAsmList& list)
{
    asm_optimizer_class(list)->optimize();
}
