// Common subexpressions. Within one expression that has no side effects, a value that occurs more than once is
// computed into a temporary beforehand. Only what the expression is sure to evaluate is moved: the right operand of
// a short-circuit operator may be guarded by the left one.
#include "base/messages.h"
#include "nodes/node_utils.h"
#include "nodes/operators/add.h"
#include "nodes/optimise/optimise.h"
#include "nodes/passes.h"
#include "nodes/temp_nodes.h"
#include "nodes/tree_walk.h"
#include "symbols/def_compare.h"
#include "symbols/def_utils.h"

#include <algorithm>
#include <vector>

namespace {

constexpr NodeKindSet pure_kinds{addn,         muln,      subn,      divn,       symdifn, modn,        loadn,
                                 ltn,          lten,      gtn,       gten,       equaln,  unequaln,    inn,
                                 orn,          xorn,      shrn,      shln,       slashn,  andn,        subscriptn,
                                 derefn,       ordconstn, typeconvn, realconstn, vecn,    unaryminusn, pointerconstn,
                                 stringconstn, notn,      setconstn, isn,        asn,     starstarn,   nothingn};

constexpr int min_worthwhile_complexity = 2;

// The expression may be the destination of a store, which must not go to a copy of the structure.
bool is_structure(const tdef* def)
{
    return def->def_kind == dk_array || def->def_kind == dk_record || is_object(def) || is_shortstring_def(def);
}

bool is_worth_a_register(const tnode& node)
{
    const tdef* const def = node.result_def;
    if (!def)
        report_internal_error(2007091701);
    return (fits_in_int_register(def) || fits_in_fpu_register(def)) && !is_structure(def) && !def->needs_init_table() &&
           node.expected_location != LOC_JUMP && estimate_node_complexity(node) >= min_worthwhile_complexity;
}

class CommonValues {
public:
    void eliminate(NodePtr& expression)
    {
        collect(expression, used_as_value);
        for (size_t i = 0; i < candidates.size(); ++i)
            share(i);
        if (shared.empty())
            return;

        // A value that another one uses has been collected to its end first.
        std::sort(shared.begin(), shared.end(),
                  [](const SharedValue& a, const SharedValue& b) { return a.order < b.order; });
        BlockBuilder block;
        for (SharedValue& value : shared)
            block.assign(block.add_temp(std::move(value.creation)), std::move(value.expression));
        block.add(std::move(expression));
        expression = block.finish();
        first_pass_node(expression);
    }

private:
    struct tcandidate {
        NodePtr* slot;    // null once the node is gone
        size_t end = 0;   // the candidates up to here lie inside this one
        size_t order = 0; // in which the nodes are complete
    };

    struct SharedValue {
        Owned<ttempcreatenode> creation;
        NodePtr expression;
        size_t order;
    };

    // A slot whose value is converted in place, as storage, is no value that could be shared.
    enum SlotUse : uint8_t { used_as_value, used_as_storage };

    void collect(NodePtr& slot, SlotUse use)
    {
        const bool is_storage = use == used_as_storage;
        if (!slot)
            return;
        tnode& node = *slot;
        const size_t index = candidates.size();
        const bool is_candidate = !is_storage && is_worth_a_register(node);
        if (is_candidate)
            candidates.push_back({&slot});

        if (node.arity >= 1)
            collect(as<tunarynode>(node).left, node.kind == typeconvn && (is_storage || is_structure(node.result_def))
                                                   ? used_as_storage
                                                   : used_as_value);
        if (node.arity >= 2 && !(node.is(andn, orn) && as<taddnode>(node).evaluates_lazily()))
            collect(as<tbinarynode>(node).right, used_as_value);

        if (is_candidate) {
            candidates[index].end = candidates.size();
            candidates[index].order = completed++;
        }
    }

    void share(size_t first)
    {
        NodePtr* const original = candidates[first].slot;
        if (!original)
            return;
        tdef* const def = (*original)->result_def;
        Owned<ttempcreatenode> creation;
        for (size_t i = candidates[first].end; i < candidates.size(); ++i) {
            NodePtr* const repetition = candidates[i].slot;
            if (!repetition || !nodes_equal(*original, *repetition) || !are_defs_equal(def, (*repetition)->result_def))
                continue;
            if (!creation)
                creation = ttempcreatenode::create(def, temp_in_register_if_possible);
            for (size_t inner = i; inner < candidates[i].end; ++inner)
                candidates[inner].slot = nullptr;
            replace_by_reference(*repetition, creation->temp);
        }
        if (!creation)
            return;
        NodePtr expression = replace_by_reference(*original, creation->temp);
        shared.push_back({std::move(creation), std::move(expression), candidates[first].order});
    }

    static NodePtr replace_by_reference(NodePtr& slot, const Temp& temp)
    {
        NodePtr old = std::exchange(slot, temp_ref(temp));
        first_pass_node(slot);
        return old;
    }

    std::vector<tcandidate> candidates; // parents before their children
    std::vector<SharedValue> shared;
    size_t completed = 0;
};

} // namespace

void eliminate_common_subexpressions(NodePtr& tree)
{
    foreach_node(tree, [](NodePtr& node) {
        if (!has_only_node_kinds(node, pure_kinds))
            return walk_continue;
        if (node->arity > 0)
            CommonValues().eliminate(node);
        return walk_skip;
    });
}
