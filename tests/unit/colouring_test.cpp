// Graph colouring, judged on random live ranges: registers that are live together never share a colour.
#include "codegen/regalloc/colouring.h"
#include "codegen/regalloc/interference_graph.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <utility>

namespace {

// Builds interference graphs, by hand or from seeded random numbers, and checks both the graph's
// own answers and the colours that colour_graph gives. The hand-made graphs pin down merging, the
// choice of a register to spill, and growth. One random test judges the graph against a set of
// pairs, the other judges colours against the edges put in. Registers below first_imaginary are
// CPU registers, whose numbers double as colours, so the tests number their own registers from 16
// up.
constexpr RegisterNumber first_imaginary = 16;
constexpr RegisterNumber frame_pointer = 11;
const std::vector<RegisterNumber> three_colours{0, 1, 2};

// Missing weights are filled up with 1, so a test names weights only where they matter. The graph
// is not const: the random test reads aliases and removals from it after colouring.
Colouring colour(InterferenceGraph& graph, const std::vector<RegisterMove>& moves = {},
                 std::vector<int32_t> weights = {}, const std::vector<RegisterNumber>& colours = three_colours)
{
    weights.resize(graph.size(), 1);
    return colour_graph(graph, colours, moves, weights);
}

TEST(Colouring, MergesOnlyWhatIsSafe)
{
    // The second argument is the size, one past the highest register, so 20 is the last one here.
    InterferenceGraph graph(first_imaginary, 21);
    graph.add_edge(16, 0);
    graph.add_edge(18, 19);
    // 16 and 17 merge, so 17 must avoid colour 0 although only 16 has that edge. 18 and 19 are
    // live together and stay apart; 18 merges with 2, which bars 19 from it. The frame pointer,
    // 11, is not among the three colours, so 20 must not be merged into it.
    const auto colours = colour(graph, {{16, 17}, {18, 19}, {2, 18}, {frame_pointer, 20}}).colours;
    EXPECT_EQ(colours[16], colours[17]);
    EXPECT_NE(colours[17], 0);
    EXPECT_EQ(colours[18], 2);
    EXPECT_NE(colours[19], 2);
    EXPECT_NE(colours[20], frame_pointer);
}

TEST(Colouring, SpillsTheLightestOfEquals)
{
    InterferenceGraph graph(first_imaginary, 20);
    // Joins each of the four registers to the other three, so three colours cannot be enough and
    // one register must spill.
    for (RegisterNumber a = 16; a < 20; ++a)
        for (RegisterNumber b = 16; b < a; ++b)
            graph.add_edge(a, b);
    std::vector<int32_t> weights(20, 8);
    // All four have three neighbours, so only the weight, 1 against 8, singles out 18.
    weights[18] = 1;
    EXPECT_EQ(colour(graph, {}, weights).spilled, std::vector<RegisterNumber>{18});
}

// Spill code adds registers to a built graph, which may take it past the size whose edges are kept as bits.
TEST(Colouring, KeepsEdgesWhenTheGraphGrows)
{
    const auto last = static_cast<RegisterNumber>(first_imaginary + InterferenceGraph::matrix_limit + 8);
    // The first growth stays small; the second ends past matrix_limit.
    for (const RegisterNumber grown_to : {RegisterNumber(first_imaginary + 40), last}) {
        InterferenceGraph graph(first_imaginary, first_imaginary + 30);
        // Joins 16-17, 19-20 and so on up to 43-44, and leaves every third register alone.
        for (RegisterNumber a = first_imaginary; a < first_imaginary + 30; a += 3)
            EXPECT_TRUE(graph.add_edge(a, a + 1));
        // grow_to takes a size, so grown_to itself becomes the highest valid register.
        graph.grow_to(grown_to + 1);
        EXPECT_TRUE(graph.add_edge(grown_to, first_imaginary + 1));
        for (RegisterNumber a = first_imaginary; a < first_imaginary + 30; ++a) {
            const bool joined = (a - first_imaginary) % 3 == 0;
            EXPECT_EQ(graph.interferes(a, a + 1), joined) << a << " grown to " << grown_to;
            EXPECT_EQ(graph.interferes(a + 1, a), joined) << a << " grown to " << grown_to;
            EXPECT_EQ(graph.interferes(a, grown_to), a == first_imaginary + 1) << a << " grown to " << grown_to;
            EXPECT_FALSE(graph.interferes(a, a));
        }
        // An edge already there is refused whichever way round it is given, and must not lengthen
        // the neighbour lists: 17 keeps just 16 and grown_to.
        EXPECT_FALSE(graph.add_edge(first_imaginary + 1, grown_to));
        EXPECT_FALSE(graph.add_edge(first_imaginary, first_imaginary + 1));
        EXPECT_EQ(graph[first_imaginary + 1].neighbours.size(), 2U);
    }
}

// Judged against a plain set of pairs, on both sides of the largest graph whose edges are kept as bits, and across it
// as spill code grows a graph: by one register at a time, and by many. Half the edges end in the last rows, where a
// graph grows.
TEST(Colouring, GraphAnswersAsASetOfPairs)
{
    constexpr auto limit = static_cast<RegisterNumber>(InterferenceGraph::matrix_limit);
    constexpr int rounds = 3;
    constexpr int edges_per_round = 3000;
    constexpr RegisterNumber rows_checked = 40;
    const struct {
        RegisterNumber imaginary;
        RegisterNumber grown_by;
    } cases[] = {{30, 1}, {limit - 1, 1}, {limit, 1}, {limit - 100, 200}, {limit + 1, 1}, {limit + 1, 200}};
    for (const auto [imaginary, grown_by] : cases) {
        std::mt19937 random(imaginary);
        InterferenceGraph graph(first_imaginary, first_imaginary + imaginary);
        std::set<std::pair<RegisterNumber, RegisterNumber>> pairs;
        for (int round = 0; round < rounds; ++round) {
            const auto count = static_cast<RegisterNumber>(graph.size());
            for (int i = 0; i < edges_per_round; ++i) {
                const auto a = static_cast<RegisterNumber>(random() % count);
                // On even turns b is one of the four highest registers, on odd turns it may be
                // any.
                const auto b = static_cast<RegisterNumber>(i % 2 == 0 ? count - 1 - random() % 4 : random() % count);
                const std::pair pair{std::min(a, b), std::max(a, b)};
                // Foretells the answer of add_edge: false for a register with itself, for two CPU
                // registers and for a known pair. As pair.second is the higher number, it is a CPU
                // register only if both are. The insertion comes last, so that refused pairs never
                // enter the set.
                const bool is_new = a != b && !graph.is_cpu_register(pair.second) && pairs.insert(pair).second;
                ASSERT_EQ(graph.add_edge(a, b), is_new) << a << '-' << b << " of " << count;
            }

            std::vector<size_t> neighbour_counts(count);
            for (const auto& [low, high] : pairs) {
                // An edge to a CPU register counts for neither end, as neighbours is expected to
                // list imaginary registers only.
                if (!graph.is_cpu_register(low)) {
                    ++neighbour_counts[low];
                    ++neighbour_counts[high];
                }
            }
            std::vector<RegisterNumber> checked;
            // Takes up to 40 rows from each end of the imaginary registers. In the smallest graph,
            // with 46 registers, the two runs overlap, which only repeats checks.
            for (RegisterNumber n = 0; n < rows_checked && first_imaginary + n < count; ++n) {
                checked.push_back(first_imaginary + n);
                checked.push_back(count - 1 - n);
            }
            for (RegisterNumber a : checked) {
                ASSERT_EQ(graph[a].neighbours.size(), neighbour_counts[a]) << a << " of " << count;
                for (RegisterNumber b = 0; b < count; ++b) {
                    // Two different CPU registers interfere without any edge having been added,
                    // such as 3 and 11.
                    const bool joined = a != b && (graph.is_cpu_register(std::max(a, b)) ||
                                                   pairs.count({std::min(a, b), std::max(a, b)}) != 0);
                    ASSERT_EQ(graph.interferes(a, b), joined) << a << '-' << b << " of " << count;
                }
            }
            // Even a growth of 200 is made in single steps, so the limit is crossed by one
            // register.
            for (RegisterNumber n = 0; n < grown_by; ++n)
                graph.grow_to(graph.size() + 1);
        }
    }
}

// The later seeds draw graphs on both sides of the largest one whose edges are kept as bits.
TEST(Colouring, KeepsLiveRegistersApart)
{
    constexpr unsigned small_graphs = 500;
    constexpr unsigned large_graphs = 40;
    const std::vector<RegisterNumber> six_colours{0, 1, 2, 3, 4, 5};
    for (unsigned seed = 0; seed < small_graphs + large_graphs; ++seed) {
        std::mt19937 random(seed);
        const RegisterNumber count = seed < small_graphs
                                         ? 20 + random() % 200
                                         : first_imaginary + InterferenceGraph::matrix_limit - 24 + random() % 48;
        const size_t pressure = 2 + random() % 10;
        InterferenceGraph graph(first_imaginary, count);
        std::vector<RegisterMove> edges;
        std::vector<RegisterMove> moves;
        std::vector<RegisterNumber> live;
        for (RegisterNumber born = first_imaginary; born < count; ++born) {
            // The threshold is drawn anew on each pass and is at most pressure - 1, so no more
            // than pressure registers are live once born joins them. That can be eleven against
            // six colours, which forces spills. An empty list ends the loop, so the remainder
            // below never divides by zero.
            while (live.size() > random() % pressure) {
                const auto dying = live.begin() + random() % live.size();
                // A dying register may be moved into the new one: it leaves the live list before
                // the edges are drawn, so this birth does not join the two.
                if (random() % 2 == 0)
                    moves.push_back({*dying, born});
                live.erase(dying);
            }
            for (RegisterNumber other : live)
                edges.push_back({other, born});
            // Four draws in twelve tie the new register to CPU register 0 to 3, by an edge or by a
            // move.
            if (const auto cpu_register = static_cast<RegisterNumber>(random() % 12); cpu_register < 4)
                (random() % 2 == 0 ? edges : moves).push_back({cpu_register, born});
            live.push_back(born);
        }
        for (const auto [a, b] : edges)
            graph.add_edge(a, b);

        Colouring result = colour(graph, moves, {}, six_colours);
        // Spilled registers are taken out and the rest coloured again until nothing spills, so the
        // colours judged below come from the last run.
        while (!result.spilled.empty()) {
            graph.remove_from_graph(result.spilled);
            result = colour(graph, {}, {}, six_colours);
        }
        for (const auto [a, b] : edges) {
            // A merged register is represented by its alias, so it is the alias that tells whether
            // it was removed and has no colour to compare.
            if (!graph.is_removed(graph.get_alias(a)) && !graph.is_removed(graph.get_alias(b))) {
                ASSERT_NE(result.colours[a], result.colours[b]) << "seed " << seed;
            }
        }
    }
}

} // namespace
