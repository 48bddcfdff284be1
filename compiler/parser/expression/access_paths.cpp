// Between expression trees and the access paths that properties and absolute variables store.
#include "nodes/expression_nodes.h"
#include "parser/expression/expression.h"
#include "parser/expression/references.h"
#include "symbols/lookup.h"
#include "symbols/symbol.h"

namespace {

// Converts between expression trees and stored access paths, in both directions. make_access_list
// walks a tree down to its root and notes the steps from the root outwards;
// build_access_path_nodes replays such steps, wrapping the node once for each.
NodePtr load_path_root(tsym* symbol, TSymtable* table, NodePtr object)
{
    if (symbol->sym_kind != symkind_fieldvar)
        return tloadnode::create(symbol);
    // A static field lives in a variable of its own, so no object is needed.
    if (symbol->sym_options.has(sp_static))
        return tloadnode::create(as<tfieldvarsym>(symbol)->find_static_variable());
    // Without an object the field belongs to the implied one, found through the given table or
    // else the field's owner.
    if (!object)
        object = make_implied_object(table ? *table : *symbol->owner);
    return tsubscriptnode::create(as<tfieldvarsym>(symbol), std::move(object));
}

void add_steps(tpropaccesslist& path, const tnode& node)
{
    if (node.kind == loadn) {
        path.add_symbol_step(pas_load, as<tloadnode>(node).symbol);
        return;
    }
    if (!node.is(subscriptn, typeconvn, vecn))
        report_internal_error(200310282);
    // The left side goes first, so `R.Items[2]` is stored as load R, subscript Items, index 2.
    add_steps(path, *as<tunarynode>(node).left);

    if (node.kind == subscriptn) {
        path.add_symbol_step(pas_subscript, as<tsubscriptnode>(node).field_symbol);
    } else if (node.kind == typeconvn) {
        path.add_type_step(node.flags.has(na_variable_cast) ? pas_typeconv : pas_type,
                           as<ttypeconvnode>(node).target_def);
    } else {
        const tnode& index = *as<tvecnode>(node).right;
        // A path can hold constant indexes only. After the error, 0 is stored in place of the
        // index.
        if (index.kind != ordconstn)
            emit_message(msg::illegal_expression);
        path.add_index_step(index.kind == ordconstn ? ordinal_value(index) : 0, index.result_def);
    }
}

} // namespace

void build_access_path_nodes(NodePtr& node, TSymtable* table, const tpropaccesslist& path)
{
    // `node` enters as the object, or null, and is taken over by the first step.
    for (const PropertyAccessStep& step : path.steps) {
        if (step.names_symbol())
            mark_symbol_used(step.sym);
        switch (step.step_kind) {
        case pas_load: node = load_path_root(step.sym, table, std::move(node)); break;
        case pas_subscript: node = tsubscriptnode::create(as<tfieldvarsym>(step.sym), std::move(node)); break;
        case pas_index:
            node = tvecnode::create(std::move(node), tordconstnode::create(step.value, step.def, range_check_on));
            break;
        case pas_type: node = ttypeconvnode::create_explicit(std::move(node), step.def); break;
        case pas_typeconv: node = ttypeconvnode::create_variable_cast(std::move(node), step.def); break;
        default: report_internal_error(200110205);
        }
    }
}

tpropaccesslist make_access_list(const tnode& expression)
{
    tpropaccesslist path;
    add_steps(path, expression);
    return path;
}
