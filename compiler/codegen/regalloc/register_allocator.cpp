// Register numbering, live ranges and their markers, the loop of colouring and spilling, and the final translation.
#include "codegen/regalloc/register_allocator.h"

#include "base/cast.h"
#include "base/messages.h"
#include "base/settings.h"
#include "codegen/regalloc/colouring.h"
#include "codegen/regalloc/interference_graph.h"

#include <algorithm>
#include <utility>

namespace {

constexpr size_t highest_register_number = 0xFFFC;
// A routine of a few dozen statements needs some hundreds of registers; room for them is made at once.
constexpr size_t usual_register_count = 512;
constexpr int max_spill_passes = 20;

bool is_register_marker(const tai* item, tregallockind kind)
{
    const auto* marker = item_if<tai_regalloc>(item);
    return marker && marker->alloc_kind == kind;
}

} // namespace

trgobj::trgobj(tregclass register_class, std::vector<RegisterNumber> usable, RegisterNumber first_imaginary)
    : register_class(register_class), imaginary_base(first_imaginary), colour_order(std::move(usable)),
      register_info(first_imaginary)
{
    register_info.reserve(usual_register_count);
    if (colour_order.empty())
        report_internal_error(200210181);
}

trgobj::~trgobj() = default;

tregcode trgobj::new_register()
{
    if (register_info.size() > highest_register_number)
        emit_message(msg::routine_too_complex);
    register_info.emplace_back();
    return code_of(register_info.size() - 1);
}

void trgobj::take_cpu_register(TAsmList& list, tregcode reg)
{
    if (is_imaginary(reg))
        report_internal_error(2003121503);
    used_in_routine.add(get_register_number(reg));
    list.concat(create_reg_alloc(reg));
}

void trgobj::return_cpu_register(TAsmList& list, tregcode reg)
{
    if (is_imaginary(reg))
        report_internal_error(2004020901);
    list.concat(create_reg_dealloc(reg));
}

void trgobj::take_cpu_register_set(TAsmList& list, const RegisterSet& registers)
{
    for (RegisterNumber number : registers)
        if (number < imaginary_base)
            take_cpu_register(list, code_of(number));
}

void trgobj::return_cpu_register_set(TAsmList& list, const RegisterSet& registers)
{
    for (RegisterNumber number : registers)
        if (number < imaginary_base)
            return_cpu_register(list, code_of(number));
}

void trgobj::add_move_instruction(const tai_cpu_abstract& move)
{
    moves.push_back({get_register_number(move.operands[1].reg), get_register_number(move.operands[0].reg)});
}

void trgobj::do_register_allocation(TAsmList& list, tai* header)
{
    if (!class_registers_used())
        return;
    find_live_ranges(list, header);
    for (size_t number = imaginary_base; number < register_info.size(); ++number)
        place_life_events(number);
    if (active_settings.has(gs_skip_regalloc)) {
        insert_life_events(list);
        return;
    }

    build_interference_graph();
    colour_and_spill(list, header);
    graph.reset();
    if (active_settings.has(gs_asm_regalloc))
        insert_life_events(list);
    translate_registers(list);
}

// What was recorded so far follows the order of generation, but entry code is generated after the body.
void trgobj::find_live_ranges(TAsmList& list, tai* header)
{
    for (RegisterInfo& info : register_info)
        info.live_start = nullptr;
    items.clear();
    header_item = -1;
    for (tai& item : list) {
        const auto index = static_cast<int32_t>(items.size());
        items.push_back(&item);
        if (&item == header)
            header_item = index;
        if (auto* instruction = item_if<tai_cpu_abstract>(&item))
            for_each_own_register(*instruction, [&](tregcode reg, int) { note_live_item(index, reg); });
        else if (auto* marker = item_if<tai_regalloc>(&item); marker && is_own(marker->reg))
            note_live_item(index, marker->reg);
    }
    gaps.assign(items.size() + 1, Gap{});
    life_events.clear();
    life_events.reserve(2 * (register_info.size() - imaginary_base)); // a birth and a death each
    life_events_inserted = false;
}

inline void trgobj::note_live_item(int32_t index, tregcode reg)
{
    if (!is_imaginary(reg))
        return;
    RegisterInfo& info = register_info[get_register_number(reg)];
    if (!info.live_start) {
        info.live_start = items[index];
        info.first_item = index;
    }
    info.live_end = items[index];
    info.last_item = index;
}

// The places that insert_register_markers gives, in the gaps.
void trgobj::place_life_events(RegisterNumber number)
{
    const RegisterInfo& info = register_info[number];
    if (!info.live_start)
        return;
    const tregcode reg = code_of(number);
    append_life_event(number, rae_allocate, info.first_item);

    Place behind{-1, info.last_item};
    if (!is_register_marker(info.live_end, rae_sync)) {
        behind = place_in_front_of(behind);
        while (is_other_allocation(behind, reg))
            behind = place_in_front_of(behind);
    }
    add_life_event(number, rae_release, behind);
}

inline trgobj::Place trgobj::place_in_front_of(Place place) const
{
    if (place.event < 0) {
        const Gap& gap = gaps[place.item];
        return gap.last >= 0 ? Place{gap.last, -1} : Place{-1, place.item - 1};
    }
    const LifeEvent& event = life_events[place.event];
    return event.previous >= 0 ? Place{event.previous, -1} : Place{-1, event.gap - 1};
}

inline bool trgobj::is_other_allocation(Place place, tregcode reg) const
{
    if (place.event >= 0) {
        const LifeEvent& event = life_events[place.event];
        return event.kind == rae_allocate && code_of(event.number) != reg;
    }
    return place.item >= 0 && is_register_marker(items[place.item], rae_allocate) &&
           as<tai_regalloc>(items[place.item])->reg != reg;
}

inline void trgobj::append_life_event(RegisterNumber number, tregallockind kind, int32_t gap)
{
    const auto index = static_cast<int32_t>(life_events.size());
    Gap& ends = gaps[gap];
    life_events.push_back({number, kind, gap, ends.last});
    (ends.last >= 0 ? life_events[ends.last].next : ends.first) = index;
    ends.last = index;
}

inline void trgobj::add_life_event(RegisterNumber number, tregallockind kind, Place behind)
{
    const auto index = static_cast<int32_t>(life_events.size());
    const int32_t gap = behind.event >= 0 ? life_events[behind.event].gap : behind.item + 1;
    LifeEvent& event = life_events.emplace_back(LifeEvent{number, kind, gap});
    if (behind.event >= 0) {
        event.previous = behind.event;
        event.next = std::exchange(life_events[behind.event].next, index);
    } else {
        event.next = std::exchange(gaps[gap].first, index);
    }
    (event.next >= 0 ? life_events[event.next].previous : gaps[gap].last) = index;
}

void trgobj::insert_life_events(TAsmList& list)
{
    if (std::exchange(life_events_inserted, true))
        return;
    for (size_t gap = 0; gap < gaps.size(); ++gap) {
        for (int32_t index = gaps[gap].first; index >= 0; index = life_events[index].next) {
            const LifeEvent& event = life_events[index];
            const RegisterInfo& info = register_info[event.number];
            const tregcode reg = code_of(event.number);
            auto marker = event.kind == rae_allocate
                              ? create_reg_alloc(reg, item_if<tai_cpu_abstract>(info.live_start))
                              : create_reg_dealloc(reg, item_if<tai_cpu_abstract>(info.live_end));
            if (gap < items.size())
                list.insert_before(std::move(marker), items[gap]);
            else
                list.concat(std::move(marker));
        }
    }
}

// A register dies in front of its last instruction, and in front of the registers born there, so that the
// instruction's result may take its place.
void trgobj::insert_register_markers(TAsmList& list, RegisterNumber number)
{
    const RegisterInfo& info = register_info[number];
    if (!info.live_start)
        return;
    const tregcode reg = code_of(number);
    list.insert_before(create_reg_alloc(reg, item_if<tai_cpu_abstract>(info.live_start)), info.live_start);

    tai* position = info.live_end;
    if (!is_register_marker(position, rae_sync)) {
        position = position->previous;
        while (is_register_marker(position, rae_allocate) && as<tai_regalloc>(position)->reg != reg)
            position = position->previous;
    }
    list.insert_after(create_reg_dealloc(reg, item_if<tai_cpu_abstract>(info.live_end)), position);
}

bool trgobj::make_live(RegisterNumber number)
{
    int32_t& position = register_info[number].live_position;
    if (position >= 0)
        return false;
    position = static_cast<int32_t>(live_set.size());
    live_set.push_back(number);
    return true;
}

bool trgobj::make_dead(RegisterNumber number)
{
    const int32_t position = register_info[number].live_position;
    if (position < 0)
        return false;
    live_set[position] = live_set.back();
    register_info[live_set.back()].live_position = position;
    register_info[number].live_position = -1;
    live_set.pop_back();
    return true;
}

void trgobj::clear_live_set()
{
    while (!live_set.empty())
        make_dead(live_set.back());
}

void trgobj::interfere_with_live_set(RegisterNumber number)
{
    for (RegisterNumber live : live_set)
        graph->add_edge(number, graph->get_alias(live));
}

void trgobj::add_edge(tregcode a, tregcode b)
{
    graph->add_edge(graph->get_alias(get_register_number(a)), graph->get_alias(get_register_number(b)));
}

// Two registers that are live together got their edge when the later one was born. A CPU register that is released
// without having been reserved held a value up to here all the same. The walk starts at the header itself.
void trgobj::build_interference_graph()
{
    graph = std::make_unique<InterferenceGraph>(imaginary_base, register_info.size());
    if (header_item >= 0)
        visit_item_for_graph(*items[header_item]);
    for (auto gap = static_cast<size_t>(header_item + 1); gap < gaps.size(); ++gap) {
        for (int32_t index = gaps[gap].first; index >= 0; index = life_events[index].next)
            note_register_event(life_events[index].number, life_events[index].kind);
        if (gap < items.size())
            visit_item_for_graph(*items[gap]);
    }
}

void trgobj::visit_item_for_graph(tai& item)
{
    if (auto* instruction = item_if<tai_cpu_abstract>(&item))
        add_cpu_interferences(*instruction);
    else if (const auto* marker = item_if<tai_regalloc>(&item); marker && is_own(marker->reg))
        note_register_event(get_register_number(marker->reg), marker->alloc_kind);
}

// Nothing is merged while the graph is built, so each live register stands for itself.
inline void trgobj::note_register_event(RegisterNumber number, tregallockind kind)
{
    if ((kind == rae_allocate && make_live(number)) || (kind == rae_release && !make_dead(number)))
        for (RegisterNumber live : live_set)
            graph->add_edge(number, live);
}

// Only the first pass coalesces; what it has merged stays merged.
void trgobj::colour_and_spill(TAsmList& list, tai* header)
{
    std::vector<int32_t> weights;
    for (int pass = 0;; ++pass) {
        const size_t known = weights.size();
        weights.resize(register_info.size());
        for (size_t number = known; number < weights.size(); ++number)
            weights[number] = register_info[number].weight;
        Colouring colouring = colour_graph(*graph, colour_order, moves, weights);
        moves.clear();
        if (colouring.spilled.empty()) {
            colours = std::move(colouring.colours);
            break;
        }
        if (pass == max_spill_passes)
            report_internal_error(200309041);
        insert_life_events(list);
        spill_registers(list, header, colouring.spilled);
    }

    // The colours are CPU registers, numbered below the imaginary ones and so below 32: they are gathered in one word.
    uint32_t used_colours = 0;
    for (size_t number = imaginary_base; number < colours.size(); ++number) {
        // A spilled register is in no instruction any more, but a variable's location may still name it.
        if (graph->is_removed(graph->get_alias(number)))
            colours[number] = colour_order.front();
        else
            used_colours |= 1U << colours[number];
    }
    for (RegisterNumber colour = 0; colour < imaginary_base; ++colour)
        if ((used_colours >> colour & 1) != 0)
            used_in_routine.add(colour);
}

void trgobj::translate_one_register(tregcode& reg) const
{
    if (!is_own(reg))
        report_internal_error(200602021);
    if (is_imaginary(reg))
        reg = code_of(colours[get_register_number(reg)]);
}

// Once its register is translated, only the listing of register events reads a marker, so without that listing the
// marker goes in this walk, while its item is at hand, rather than in a walk of its own over the finished routine.
void trgobj::translate_registers(TAsmList& list)
{
    const bool markers_listed = active_settings.has(gs_asm_regalloc);
    // A move of a register onto itself is the no-operation of asm blocks, which may count on its place.
    bool in_asm_block = false;
    for (tai *item = list.first, *next = nullptr; item; item = next) {
        next = item->next;
        in_asm_block = is_in_asm_block(item, in_asm_block);
        if (auto* instruction = item_if<tai_cpu_abstract>(item)) {
            for_each_own_register(*instruction, [&](tregcode& reg, int) { translate_one_register(reg); });
            if (!in_asm_block && instruction->is_same_reg_move(register_class))
                list.remove_item(item);
        } else if (auto* marker = item_if<tai_regalloc>(item); marker && is_own(marker->reg)) {
            if (!markers_listed) {
                list.remove_item(item);
                continue;
            }
            translate_one_register(marker->reg);
            marker->instruction = nullptr;
            if (marker->alloc_kind == rae_sync || marker->alloc_kind == rae_resize) {
                list.remove_item(item);
            } else if (marker->alloc_kind == rae_allocate && is_register_marker(item->previous, rae_release) &&
                       as<tai_regalloc>(item->previous)->reg == marker->reg) {
                list.remove_item(item->previous);
                list.remove_item(item);
            }
        }
    }
}
