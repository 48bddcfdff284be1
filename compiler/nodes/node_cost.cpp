// Rough costs of expressions. They order the evaluation of arguments and operands, and decide what is cheap enough
// to be evaluated twice.
#include "nodes/convert/conversion.h"
#include "nodes/load_nodes.h"
#include "nodes/node_utils.h"
#include "nodes/tree_walk.h"
#include "symbols/symbol.h"

#include <algorithm>

namespace {

constexpr int multiplication_surcharge = 5;
constexpr int thread_variable_cost = 5;
constexpr int all_fpu_registers = 8;

int load_cost(const tsym& symbol)
{
    const bool per_thread =
        symbol.sym_kind == symkind_staticvar && as<tstaticvarsym>(symbol).var_options.has(vo_thread_var);
    return per_thread ? thread_variable_cost : 1;
}

bool is_free_conversion(tconversionkind kind)
{
    constexpr enum_set<tconversionkind> free{tc_equal, tc_int_2_int, tc_bool_2_bool, tc_real_2_real, tc_cord_2_pointer};
    return free.has(kind);
}

// Of the node without its children.
int own_cost(const tnode& node)
{
    // clang-format off
    switch (node.kind) {
    case muln: case divn: case modn:
        return 1 + multiplication_surcharge;
    case addn: case subn: case symdifn: case assignn: case ltn: case lten: case gtn: case gten: case equaln:
    case unequaln: case orn: case xorn: case shrn: case shln: case andn: case derefn: case notn:
    case temprefn: case loadvmtaddrn: case loadparentfpn:
        return 1;
    case vecn: case statementn: case callparan: case blockn: case ordconstn: case pointerconstn: case niln:
    case tempcreaten: case tempdeleten: case nothingn:
        return 0;
    case loadn:
        return load_cost(*as<tloadnode>(node).symbol);
    case subscriptn:
        return is_class_or_interface(as<tunarynode>(node).left->result_def) ? 1 : 0;
    case typeconvn:
        return is_free_conversion(as<ttypeconvnode>(node).conversion_kind) ? 0 : 1;
    default:
        return max_node_complexity;
    }
    // clang-format on
}

bool expects_fpu_register(const tnode* node)
{
    return node && (node->expected_location == LOC_FPUREG || node->expected_location == LOC_CFPUREG);
}

// The estimate, or `limit` if it is at least that.
int estimate_up_to(const tnode* tree, int limit)
{
    int total = 0;
    for (const tnode* node = tree; node && total < limit;) {
        total += own_cost(*node);
        if (total >= limit || node->arity == 0 || node->is(loadn, loadvmtaddrn, loadparentfpn))
            break;
        const NodePtr& left = as<tunarynode>(node)->left;
        if (node->arity == 1 || node->kind == callparan) {
            node = left.get();
        } else {
            total += estimate_up_to(left.get(), limit - total);
            node = as<tbinarynode>(node)->right.get();
        }
    }
    return std::min(total, limit);
}

} // namespace

int estimate_node_complexity(NodeView tree)
{
    return estimate_up_to(tree.get(), max_node_complexity);
}

bool is_more_complex(NodeView tree, NodeView other)
{
    const int other_cost = estimate_node_complexity(other);
    return other_cost < max_node_complexity && estimate_up_to(tree.get(), other_cost + 1) > other_cost;
}

int fpu_registers_needed(const tnode& node)
{
    // Code generation asks this at every operator, so the kinds are sets and not chains of comparisons.
    constexpr NodeKindSet two_operand_kinds{addn, muln, subn, slashn, assignn, ltn, lten, gtn, gten, equaln, unequaln};
    constexpr NodeKindSet value_kinds{loadn, typeconvn, realconstn};
    if (node.kind == calln)
        return all_fpu_registers;

    const auto [left, right, third] = structural_children_of(node);
    const int needed = std::max(
        {count_fpu_registers_needed(left), count_fpu_registers_needed(right), count_fpu_registers_needed(third)});
    const int own = expects_fpu_register(&node) ? 1 : 0;
    if (two_operand_kinds.has(node.kind))
        return std::max(needed, expects_fpu_register(left) || expects_fpu_register(right) ? 2 : 0) + own;
    return value_kinds.has(node.kind) ? std::max(needed, own) : needed;
}
