// The peephole optimiser's frame. It cuts a routine into blocks around its asm blocks, which are left alone, and
// in each block tidies the jumps: it drops dead code and branches to the next instruction, turns a branch over a
// branch into one, and short-cuts jumps to jumps. The back end adds its own rules through two hooks.
#pragma once

#include "asm/instruction.h"
#include "asm/list.h"
#include "base/factory.h"

#include <unordered_map>
#include <vector>

// The next item that matters to the flow of code (not a comment, a register event, an unused label...), or null.
tai* get_next_instruction(tai* item);
// The item of `label` if no code lies between `from` and it, else null.
tai* find_label_in_run(const TAsmSymbol* label, tai* from);

class TAsmOptimizer {
public:
    explicit TAsmOptimizer(TAsmList& list) : list(list) {}
    virtual ~TAsmOptimizer() = default;

    void optimize();

protected:
    // True if the item is to be examined again; the hook may set it to another one.
    virtual bool peephole_pass1_cpu(tai*& item) = 0;
    virtual void optimize_pass2_cpu() = 0;

    // Unlinks and deletes an item; every removal during the optimisation goes through here.
    void remove_item(tai* item);

    TAsmList& list;
    tai* block_start = nullptr;
    tai* block_end = nullptr; // the marker that starts the next asm block, or null

private:
    void prepare_block();
    void peephole_pass1();
    tai* optimize_jump(tai_cpu_abstract& jump);
    void remove_dead_code_after(tai_cpu_abstract& jump);
    void merge_branch_over_branch(tai_cpu_abstract& jump, tai* following);
    bool follow_jump_chain(tai_cpu_abstract& jump, int depth);
    bool retarget_through(tai_cpu_abstract& jump, tai_cpu_abstract& via, int depth);
    bool retarget_behind(tai_cpu_abstract& jump, tai_cpu_abstract& never_taken, int depth);
    tai_label* label_table_lookup(const TAsmSymbol* label) const;
    tai* code_behind(tai* item);

    std::unordered_map<const TAsmSymbol*, tai_label*> label_table; // the used jump labels of the block
    // What code_behind found, and for each item found, where the walks to it began.
    std::unordered_map<const tai*, tai*> code_behind_cache;
    std::unordered_map<const tai*, std::vector<const tai*>> walks_ending_at;
};

inline factory<TAsmOptimizer(TAsmList&)> asm_optimizer_class;

void optimize_asm_list(TAsmList& list);
