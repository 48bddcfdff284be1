// With K colours, a register with fewer than K neighbours can always be coloured last, so it is set aside, which
// lowers its neighbours' degrees. When none is left, the two ends of a move are merged if that cannot make the graph
// harder; failing that, a register gives up its moves; failing that, one is set aside in the hope that it will find
// a colour all the same. The registers are then coloured in reverse order.
//
// The trap is the variable that lives through a long routine: it has as many neighbours and moves as the routine
// has statements, so nothing that is done once per move may walk its lists. Hence the counts that are kept per
// register, and merging the register with the shorter list into the one with the longer.
#include "codegen/regalloc/colouring.h"

#include "codegen/regalloc/interference_graph.h"

#include <algorithm>
#include <deque>
#include <numeric>
#include <queue>
#include <utility>

namespace {

constexpr RegisterNumber no_colour = 0xFFFF;

// The first three are the worklists.
enum NodeState : uint8_t { to_simplify, to_freeze, to_spill, selected, coalesced };

enum MoveState : uint8_t {
    move_ready,   // in the queue
    move_waiting, // was not safe to merge when last tried
    move_settled, // merged, impossible or given up
};

// Singly linked lists of move numbers in one pool; joining two takes constant time.
class MoveLists {
public:
    struct List {
        int32_t head = -1;
        int32_t tail = -1;
    };

    void append(List& list, int32_t move)
    {
        const auto link = static_cast<int32_t>(links.size());
        links.push_back({move, -1});
        List single{link, link};
        join(list, single);
    }

    void join(List& list, List& other)
    {
        if (other.head < 0)
            return;
        (list.head < 0 ? list.head : links[list.tail].next) = other.head;
        list.tail = other.tail;
        other = {};
    }

    template <class Visit>
    void drain(List& list, Visit visit)
    {
        for (int32_t link = std::exchange(list, {}).head; link >= 0; link = links[link].next)
            visit(links[link].move);
    }

private:
    struct Link {
        int32_t move;
        int32_t next;
    };
    std::vector<Link> links;
};

// The greatest is spilled first: most neighbours, then least weight, then first in the worklist.
struct SpillCandidate {
    int32_t neighbours;
    int32_t negated_weight;
    int32_t negated_position;
    RegisterNumber number;

    // clang-tidy 14 takes the literal 0 inside a defaulted comparison for a null pointer.
    auto operator<=>(const SpillCandidate&) const = default; // NOLINT(modernize-use-nullptr)
};

class Colourer {
public:
    Colourer(InterferenceGraph& graph, std::span<const RegisterNumber> colour_order,
             std::span<const RegisterMove> moves, std::span<const int32_t> weights);

    Colouring run();

private:
    struct Node {
        NodeState state = selected;
        int32_t position = 0;    // in its worklist
        int32_t degree = 0;      // neighbours still in the graph
        int32_t significant = 0; // imaginary ones among them of degree K or more
        int32_t open_moves = 0;
        int32_t weight = 0;
        uint32_t gone = 0; // so many neighbours at the front of its list are known to have left the graph
        MoveLists::List moves;
        MoveLists::List waiting_moves;
    };

    void record_moves();
    void make_worklists();
    void simplify();
    void coalesce();
    void freeze();
    void select_spill();
    Colouring assign_colours();

    bool george_test(RegisterNumber cpu_register, RegisterNumber v);
    bool briggs_test(RegisterNumber u, RegisterNumber v);
    void combine(RegisterNumber u, RegisterNumber v);
    // Called once per edge, and nearly always returns at once, so the rest is kept apart from the test.
    void decrement_degree(RegisterNumber n)
    {
        if (nodes[n].degree-- == colour_count)
            become_insignificant(n);
    }
    void become_insignificant(RegisterNumber n);
    void announce_significance(RegisterNumber n, int32_t change);
    void enable_moves(RegisterNumber n);
    void settle_move(int32_t move);
    void freeze_moves(RegisterNumber n);
    void simplify_if_ready(RegisterNumber n);

    void join_worklist(RegisterNumber n, NodeState list);
    void leave_worklist(RegisterNumber n);
    void move_to_worklist(RegisterNumber n, NodeState list);
    SpillCandidate spill_candidate(RegisterNumber n);
    void note_spill_candidate(RegisterNumber n);

    bool in_graph(RegisterNumber n) const { return nodes[n].state < selected; }
    bool is_significant(RegisterNumber n) const { return nodes[n].degree >= colour_count; }
    std::span<const RegisterNumber> remaining_neighbours(RegisterNumber n);

    InterferenceGraph& graph;
    const std::span<const RegisterNumber> colour_order;
    const int32_t colour_count;
    uint32_t usable_colours = 0;
    const std::span<const RegisterMove> moves;

    std::vector<Node> nodes;
    std::vector<RegisterNumber> worklists[3];
    std::vector<RegisterNumber> select_stack;
    std::vector<MoveState> move_states;
    std::deque<int32_t> ready_moves; // may still hold moves that have been given up
    MoveLists move_lists;
    // Filled on first need. An entry that no longer describes its register is dropped when it comes up.
    std::priority_queue<SpillCandidate> spill_candidates;
    bool tracking_spill_candidates = false;
};

Colourer::Colourer(InterferenceGraph& graph, std::span<const RegisterNumber> colour_order,
                   std::span<const RegisterMove> moves, std::span<const int32_t> weights)
    : graph(graph), colour_order(colour_order), colour_count(static_cast<int32_t>(colour_order.size())), moves(moves),
      nodes(graph.size()), move_states(moves.size(), move_ready)
{
    for (RegisterNumber colour : colour_order)
        usable_colours |= 1U << colour;
    for (size_t n = 0; n < nodes.size(); ++n) {
        int32_t& weight = nodes[graph.get_alias(n)].weight;
        weight = std::max(weight, weights[n]);
    }
}

Colouring Colourer::run()
{
    record_moves();
    make_worklists();
    for (;;) {
        if (!worklists[to_simplify].empty())
            simplify();
        else if (!ready_moves.empty())
            coalesce();
        else if (!worklists[to_freeze].empty())
            freeze();
        else if (!worklists[to_spill].empty())
            select_spill();
        else
            return assign_colours();
    }
}

void Colourer::record_moves()
{
    for (int32_t move = 0; move < std::ssize(moves); ++move) {
        ready_moves.push_front(move);
        for (RegisterNumber end : {moves[move].source, moves[move].dest}) {
            ++nodes[end].open_moves;
            move_lists.append(nodes[end].moves, move);
        }
    }
}

// The trivial registers are simplified in order of degree, and in order of number within one degree. Their degrees
// are below K, so they are counted into K buckets rather than sorted: a first walk counts them and marks them as
// bound for the simplify list, a second puts each at the next place of its bucket.
void Colourer::make_worklists()
{
    std::vector<int32_t> bucket_start(colour_count + 1);
    for (size_t n = graph.first_imaginary; n < nodes.size(); ++n) {
        if (!graph.takes_part(n))
            continue;
        nodes[n].degree = graph[n].neighbour_count();
        if (is_significant(n)) {
            join_worklist(n, to_spill);
            for (RegisterNumber neighbour : graph[n].neighbours)
                ++nodes[neighbour].significant;
        } else if (nodes[n].open_moves > 0) {
            join_worklist(n, to_freeze);
        } else {
            nodes[n].state = to_simplify;
            ++bucket_start[nodes[n].degree + 1];
        }
    }
    std::partial_sum(bucket_start.begin(), bucket_start.end(), bucket_start.begin());
    std::vector<RegisterNumber>& trivial = worklists[to_simplify];
    trivial.resize(bucket_start.back());
    for (size_t n = graph.first_imaginary; n < nodes.size(); ++n) {
        if (nodes[n].state != to_simplify)
            continue;
        nodes[n].position = bucket_start[nodes[n].degree]++;
        trivial[nodes[n].position] = n;
    }
}

void Colourer::join_worklist(RegisterNumber n, NodeState list)
{
    nodes[n].state = list;
    nodes[n].position = static_cast<int32_t>(worklists[list].size());
    worklists[list].push_back(n);
    note_spill_candidate(n);
}

// The last entry takes the freed place.
void Colourer::leave_worklist(RegisterNumber n)
{
    std::vector<RegisterNumber>& list = worklists[nodes[n].state];
    const RegisterNumber last = list.back();
    list[nodes[n].position] = last;
    nodes[last].position = nodes[n].position;
    list.pop_back();
    if (last != n)
        note_spill_candidate(last);
}

void Colourer::move_to_worklist(RegisterNumber n, NodeState list)
{
    leave_worklist(n);
    join_worklist(n, list);
}

SpillCandidate Colourer::spill_candidate(RegisterNumber n)
{
    return {graph[n].neighbour_count(), -nodes[n].weight, -nodes[n].position, n};
}

void Colourer::note_spill_candidate(RegisterNumber n)
{
    if (tracking_spill_candidates && nodes[n].state == to_spill)
        spill_candidates.push(spill_candidate(n));
}

// Neighbours that have left the graph are swapped to the front of the list, so each is passed over only once.
std::span<const RegisterNumber> Colourer::remaining_neighbours(RegisterNumber n)
{
    auto& neighbours = graph[n].neighbours;
    uint32_t& gone = nodes[n].gone;
    for (size_t i = gone; i < neighbours.size(); ++i)
        if (!in_graph(neighbours[i]))
            std::swap(neighbours[i], neighbours[gone++]);
    return std::span(neighbours).subspan(gone);
}

void Colourer::announce_significance(RegisterNumber n, int32_t change)
{
    for (RegisterNumber neighbour : remaining_neighbours(n))
        nodes[neighbour].significant += change;
}

void Colourer::simplify()
{
    const RegisterNumber n = worklists[to_simplify].front();
    leave_worklist(n);
    nodes[n].state = selected;
    select_stack.push_back(n);
    if (is_significant(n))
        announce_significance(n, -1);
    for (RegisterNumber neighbour : remaining_neighbours(n))
        decrement_degree(neighbour);
}

void Colourer::become_insignificant(RegisterNumber n)
{
    announce_significance(n, -1);
    enable_moves(n);
    move_to_worklist(n, nodes[n].open_moves > 0 ? to_freeze : to_simplify);
}

void Colourer::enable_moves(RegisterNumber n)
{
    move_lists.drain(nodes[n].waiting_moves, [&](int32_t move) {
        if (move_states[move] == move_waiting) {
            move_states[move] = move_ready;
            ready_moves.push_back(move);
        }
    });
}

void Colourer::settle_move(int32_t move)
{
    move_states[move] = move_settled;
    --nodes[graph.get_alias(moves[move].source)].open_moves;
    --nodes[graph.get_alias(moves[move].dest)].open_moves;
}

void Colourer::simplify_if_ready(RegisterNumber n)
{
    if (nodes[n].state == to_freeze && nodes[n].open_moves == 0)
        move_to_worklist(n, to_simplify);
}

void Colourer::coalesce()
{
    const int32_t move = ready_moves.front();
    ready_moves.pop_front();
    if (move_states[move] != move_ready)
        return;

    // v is the one that would disappear.
    RegisterNumber u = graph.get_alias(moves[move].source);
    RegisterNumber v = graph.get_alias(moves[move].dest);
    if (graph.is_cpu_register(v) ||
        (!graph.is_cpu_register(u) && graph[v].neighbours.size() > graph[u].neighbours.size()))
        std::swap(u, v);

    // The frame and stack pointers are never marked as live, so a copy of one that is then changed would go unseen.
    const bool reserved = graph.is_cpu_register(u) && (usable_colours >> u & 1) == 0;
    if (u == v || reserved || graph.interferes(u, v)) {
        settle_move(move);
        simplify_if_ready(u);
        simplify_if_ready(v);
    } else if (graph.is_cpu_register(u) ? george_test(u, v) : briggs_test(u, v)) {
        settle_move(move);
        combine(u, v);
        simplify_if_ready(u);
    } else {
        move_states[move] = move_waiting;
        move_lists.append(nodes[u].waiting_moves, move);
        move_lists.append(nodes[v].waiting_moves, move);
    }
}

// Safe when no significant neighbour of v loses a colour by it.
bool Colourer::george_test(RegisterNumber cpu_register, RegisterNumber v)
{
    if (nodes[v].significant == 0)
        return true;
    const auto neighbours = remaining_neighbours(v);
    return std::all_of(neighbours.begin(), neighbours.end(),
                       [&](RegisterNumber t) { return !is_significant(t) || graph.interferes(t, cpu_register); });
}

// Safe when the merged register would have fewer than K significant neighbours. Walks only v's list, the shorter.
bool Colourer::briggs_test(RegisterNumber u, RegisterNumber v)
{
    int32_t count = count_cpu_registers(graph[u].cpu_neighbours | graph[v].cpu_neighbours) + nodes[u].significant;
    if (count >= colour_count || count + nodes[v].significant < colour_count)
        return count < colour_count;
    for (RegisterNumber t : remaining_neighbours(v))
        if (is_significant(t) && !graph.interferes(t, u) && ++count == colour_count)
            return false;
    return true;
}

void Colourer::combine(RegisterNumber u, RegisterNumber v)
{
    Node& kept = nodes[u];
    const bool imaginary = !graph.is_cpu_register(u);
    const bool was_significant = imaginary && is_significant(u);

    leave_worklist(v);
    nodes[v].state = coalesced;
    if (is_significant(v))
        announce_significance(v, -1);
    graph[v].alias = u;
    kept.open_moves += nodes[v].open_moves;
    kept.weight = std::max(kept.weight, nodes[v].weight);
    move_lists.join(kept.moves, nodes[v].moves);
    enable_moves(v);

    // Neighbours that are already on the stack get the edge too: they are coloured later and must avoid u's colour.
    for (RegisterNumber t : graph[v].neighbours) {
        if (nodes[t].state == coalesced)
            continue;
        const bool is_new = graph.add_edge(t, u);
        if (!in_graph(t))
            continue;
        if (!is_new) {
            decrement_degree(t);
            continue;
        }
        note_spill_candidate(t);
        if (imaginary) {
            ++kept.degree;
            kept.significant += is_significant(t);
            nodes[t].significant += was_significant;
        }
    }
    if (!imaginary)
        return;

    kept.degree += count_cpu_registers(graph[v].cpu_neighbours & ~graph[u].cpu_neighbours);
    graph[u].cpu_neighbours |= graph[v].cpu_neighbours;
    if (!was_significant && is_significant(u)) {
        announce_significance(u, +1);
        move_to_worklist(u, to_spill);
    } else {
        note_spill_candidate(u);
    }
}

void Colourer::freeze()
{
    const RegisterNumber n = worklists[to_freeze].front();
    move_to_worklist(n, to_simplify);
    freeze_moves(n);
}

void Colourer::freeze_moves(RegisterNumber n)
{
    move_lists.drain(nodes[n].moves, [&](int32_t move) {
        if (move_states[move] == move_settled)
            return;
        settle_move(move);
        simplify_if_ready(graph.get_alias(moves[move].source));
        simplify_if_ready(graph.get_alias(moves[move].dest));
    });
}

void Colourer::select_spill()
{
    if (!std::exchange(tracking_spill_candidates, true))
        for (RegisterNumber n : worklists[to_spill])
            note_spill_candidate(n);

    for (;;) {
        const SpillCandidate best = spill_candidates.top();
        spill_candidates.pop();
        if (nodes[best.number].state == to_spill && best == spill_candidate(best.number)) {
            move_to_worklist(best.number, to_simplify);
            freeze_moves(best.number);
            return;
        }
    }
}

Colouring Colourer::assign_colours()
{
    Colouring result{std::vector<RegisterNumber>(nodes.size(), no_colour), {}};
    std::vector<RegisterNumber>& colours = result.colours;
    // Each register's colour also as a set of one, empty while it has none, so that a neighbour takes it in one step.
    std::vector<uint32_t> colour_sets(nodes.size());
    for (RegisterNumber n = 0; n < graph.first_imaginary; ++n) {
        colours[n] = n;
        colour_sets[n] = 1U << n;
    }

    for (auto n = select_stack.rbegin(); n != select_stack.rend(); ++n) {
        // A merged neighbour has no colour yet, but has passed its edges on to its alias.
        uint32_t taken = graph[*n].cpu_neighbours;
        for (RegisterNumber neighbour : graph[*n].neighbours)
            taken |= colour_sets[neighbour];
        const auto free_colour = std::find_if(colour_order.begin(), colour_order.end(),
                                              [&](RegisterNumber colour) { return (taken >> colour & 1) == 0; });
        if (free_colour == colour_order.end()) {
            result.spilled.push_back(*n);
        } else {
            colours[*n] = *free_colour;
            colour_sets[*n] = 1U << *free_colour;
        }
    }

    for (size_t n = graph.first_imaginary; n < nodes.size(); ++n)
        colours[n] = colours[graph.get_alias(n)];
    return result;
}

} // namespace

Colouring colour_graph(InterferenceGraph& graph, std::span<const RegisterNumber> colour_order,
                       std::span<const RegisterMove> moves, std::span<const int32_t> weights)
{
    return Colourer(graph, colour_order, moves, weights).run();
}
