// Maps the imaginary registers of one class to CPU registers, once a routine's code is complete.
//
// A register lives from the first item of the list that names it to the last. Markers are placed at both ends, and
// one walk over the markers yields the interference graph, which colouring.h colours. A register that gets no
// colour moves to the stack frame: each instruction that names it gets a short-lived helper register, loaded before
// and stored after, and the graph is coloured again.
#pragma once

#include "asm/instruction.h"
#include "asm/list.h"
#include "codegen/regalloc/register_move.h"
#include "symbols/location.h"

#include <memory>
#include <vector>

class InterferenceGraph;

class trgobj {
public:
    // `usable` lists the CPU registers that may be handed out, in the order in which they are tried.
    trgobj(tregclass register_class, std::vector<RegisterNumber> usable, RegisterNumber first_imaginary);
    trgobj(const trgobj&) = delete;
    trgobj& operator=(const trgobj&) = delete;
    virtual ~trgobj();

    tregcode new_register();
    bool class_registers_used() const { return register_info.size() > imaginary_base; }
    bool is_imaginary(tregcode reg) const { return get_register_number(reg) >= imaginary_base; }

    void take_cpu_register(TAsmList& list, tregcode reg);
    void return_cpu_register(TAsmList& list, tregcode reg);
    void take_cpu_register_set(TAsmList& list, const RegisterSet& registers);
    void return_cpu_register_set(TAsmList& list, const RegisterSet& registers);

    void record_register_use(tai* item, tregcode reg, int32_t weight);
    void add_move_instruction(const tai_cpu_abstract& move);

    // `header` is the last item in front of the routine's code.
    void do_register_allocation(TAsmList& list, tai* header);
    void translate_one_register(tregcode& reg) const;

    const tregclass register_class;
    RegisterSet used_in_routine; // reserved or handed out

protected:
    // Called for every instruction, also after spilling has changed it: add the edges that its encoding demands.
    virtual void add_cpu_interferences(tai_cpu_abstract& /*instruction*/) {}
    // The two must not get the same CPU register. Either may be one itself.
    void add_edge(tregcode a, tregcode b);

    // These insert behind `position`.
    virtual void emit_spill_load(TAsmList& list, tai* position, tregcode reg, const tmemoryref& temp) = 0;
    virtual void emit_spill_store(TAsmList& list, tai* position, tregcode reg, const tmemoryref& temp) = 0;
    // A scratch register for spill code. Free it once all instructions that name it are in `list`.
    tregcode alloc_spill_helper_register();
    void free_spill_helper_register(TAsmList& list, tregcode reg);

private:
    struct RegisterInfo {
        tai* live_start = nullptr;
        tai* live_end = nullptr;
        int32_t weight = 0;         // that of the heaviest use
        int32_t live_position = -1; // in live_set
    };
    class Spiller;

    bool is_own(tregcode reg) const { return get_register_class(reg) == register_class; }
    tregcode code_of(RegisterNumber number) const { return make_register(register_class, number); }

    // Calls `visit(reg, operand index)` with a tregcode& for every register of this class that the instruction names.
    template <class Visit>
    void for_each_own_register(tai_cpu_abstract& instruction, Visit visit) const
    {
        for (int i = 0; i < instruction.operand_count; ++i) {
            tinstroperand& operand = instruction.operands[i];
            auto offer = [&](tregcode& reg) {
                if (is_own(reg))
                    visit(reg, i);
            };
            if (operand.oper_type == oper_reg) {
                offer(operand.reg);
            } else if (operand.oper_type == oper_ref) {
                offer(operand.ref->base);
                offer(operand.ref->index);
            } else if (operand.oper_type == oper_shifterop) {
                offer(operand.shifterop.shift_register);
            }
        }
    }

    void find_live_ranges(TAsmList& list);
    void insert_register_markers(TAsmList& list, RegisterNumber number);
    void build_interference_graph(tai* header);
    void colour_and_spill(TAsmList& list, tai* header);
    void spill_registers(TAsmList& list, tai* header, const std::vector<RegisterNumber>& spilled);
    void translate_registers(TAsmList& list);

    // Both tell whether the set has changed.
    bool make_live(RegisterNumber number);
    bool make_dead(RegisterNumber number);
    void clear_live_set();
    void interfere_with_live_set(RegisterNumber number);

    const RegisterNumber imaginary_base;
    const std::vector<RegisterNumber> colour_order;
    std::vector<RegisterInfo> register_info; // by number
    std::vector<RegisterMove> moves;
    std::vector<RegisterNumber> live_set; // at the current point of a walk over the list
    std::vector<RegisterNumber> colours;  // by number, once allocation is done
    std::unique_ptr<InterferenceGraph> graph;
};
