// Maps the imaginary registers of one class to CPU registers, once a routine's code is complete.
//
// A register lives from the first item of the list that names it to the last. Markers are placed at both ends, and
// one walk over the markers yields the interference graph, which colouring.h colours. A register that gets no
// colour moves to the stack frame: each instruction that names it gets a short-lived helper register, loaded before
// and stored after, and the graph is coloured again.
//
// A routine has two markers for each imaginary register, more than it has instructions, and only spill code and the
// listing of register events read them as items. So they are placed first in the gaps between the items, beside
// the list, and the graph is built from there; they become items only when one of those two needs them. The trap:
// where a marker stands decides the order of the graph's edges, and so the colours, so the gaps must put each
// exactly where inserting it into the list would have.
#pragma once

#include "asm/instruction.h"
#include "asm/list.h"
#include "codegen/regalloc/register_move.h"
#include "symbols/location.h"

#include <algorithm>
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

    // Called for every register operand that the code generator emits.
    void record_register_use(tai* item, tregcode reg, int32_t weight)
    {
        if (!is_imaginary(reg))
            return;
        RegisterInfo& info = register_info[get_register_number(reg)];
        info.weight = std::max(info.weight, weight);
        if (!info.live_start)
            info.live_start = item;
        info.live_end = item;
    }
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
        int32_t first_item = 0;     // the indices in `items` of live_start and live_end
        int32_t last_item = 0;
    };
    class Spiller;

    // A marker that is not in the list yet. Gap i is in front of items[i]; the last gap is behind the last item.
    struct LifeEvent {
        RegisterNumber number;
        tregallockind kind;
        int32_t gap;
        int32_t previous = -1; // in the same gap
        int32_t next = -1;
    };
    struct Gap {
        int32_t first = -1;
        int32_t last = -1;
    };
    // A place in the list with its gaps: an event, or else the item at `item` (the list's start marker at -1).
    struct Place {
        int32_t event;
        int32_t item;
    };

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

    // The helpers of the walks below run once for each register or item, so they are defined inline, beside the one
    // walk that calls each.
    void find_live_ranges(TAsmList& list, tai* header);
    void note_live_item(int32_t index, tregcode reg);
    void place_life_events(RegisterNumber number);
    Place place_in_front_of(Place place) const;
    bool is_other_allocation(Place place, tregcode reg) const;
    // Behind what the gap holds already, which is where every birth goes.
    void append_life_event(RegisterNumber number, tregallockind kind, int32_t gap);
    void add_life_event(RegisterNumber number, tregallockind kind, Place behind);
    // Makes the events items of the list, where they are placed; once only.
    void insert_life_events(TAsmList& list);
    void insert_register_markers(TAsmList& list, RegisterNumber number);
    void build_interference_graph();
    void visit_item_for_graph(tai& item);
    void note_register_event(RegisterNumber number, tregallockind kind);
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
    // The list as find_live_ranges walked it, where the header stands in it (-1: the start marker), and the markers
    // in the gaps between its items.
    std::vector<tai*> items;
    int32_t header_item = -1;
    std::vector<Gap> gaps;
    std::vector<LifeEvent> life_events;
    bool life_events_inserted = false;
    std::unique_ptr<InterferenceGraph> graph;
};
