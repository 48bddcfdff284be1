// There is no node for `with`. The statement opens a scope that shows the members of a type and remembers an
// expression, and each use of a member starts from a copy of that expression. So that it is evaluated only once,
// anything but a plain variable is first put into a temporary: an instance as it is, a record by its address.
#include "base/messages.h"
#include "nodes/convert/conversion.h"
#include "nodes/load_nodes.h"
#include "nodes/memory/memory.h"
#include "nodes/passes.h"
#include "nodes/temp_nodes.h"
#include "nodes/variable_access.h"
#include "parser/expression/expression.h"
#include "parser/parser_base.h"
#include "parser/statement/statement.h"
#include "symbols/procinfo.h"
#include "symbols/symtable.h"

namespace {

NodePtr parse_with_expressions();

NodePtr parse_rest_of_with()
{
    if (accept_token(tk_comma))
        return parse_with_expressions();
    expect_token(tk_do);
    return parse_statement();
}

// A field of a record or object lies within its variable, so naming it again reaches the same place; a routine that it
// is given then also sees where in the variable it lies, which matters where it may be misaligned.
bool selects_fixed_part(const tnode& node)
{
    if (node.kind == typeconvn)
        return as<ttypeconvnode>(node).conversion_kind == tc_equal;
    if (node.kind == subscriptn) {
        const tdef* whole = as<tsubscriptnode>(node).left->result_def;
        return whole->def_kind == dk_record || (whole->def_kind == dk_object && !is_implicit_pointer_object(whole));
    }
    return node.kind == vecn && as<tvecnode>(node).right->kind == ordconstn;
}

bool is_cheap_to_repeat(const tnode& expression)
{
    const tnode* base = &expression;
    while (selects_fixed_part(*base))
        base = as<tunarynode>(base)->left.get();
    if (base->kind != loadn)
        return false;
    const TSymtable* table = as<tloadnode>(base)->table;
    const tprocdef& routine = *active_procedure_info->procdef;
    return table == routine.local_table || table == routine.para_table || table->is_unit_level();
}

// Holds the value of the expression, or its address, for the duration of the body.
class WithTemporaries {
public:
    // Returns what stands for the expression.
    NodePtr evaluate(NodePtr expression)
    {
        if (!check_address_place(expression, place_silent))
            expression = store_value(std::move(expression));

        tdef* type = expression->result_def;
        const bool is_reference = is_implicit_pointer_object(type) || type->def_kind == dk_classref;
        tdef* temp_type = is_reference ? type : tpointerdef::create(type);
        reference = block.add_temp(ttempcreatenode::create_with_value(temp_type, target_pointer_size, tp_persistent,
                                                                      temp_in_register_if_possible, *expression));

        // The copies will stand on other lines, and must not lead a debugger back to this one.
        NodePtr substitute = temp_ref(reference);
        substitute->position = {};
        if (!is_reference) {
            substitute = tderefnode::create_for_place(std::move(substitute), *expression);
            substitute->position = {};
            expression = taddrnode::create_without_read_mark(std::move(expression));
        }
        block.assign(reference, std::move(expression));
        return typechecked(std::move(substitute));
    }

    NodePtr enclose(NodePtr body)
    {
        block.add(std::move(body));
        block.delete_temp(reference);
        if (value)
            block.delete_temp(value);
        return block.finish();
    }

private:
    NodePtr store_value(NodePtr expression)
    {
        value = block.add_temp(expression->result_def);
        block.assign(value, std::move(expression));
        return typechecked(temp_ref(value));
    }

    BlockBuilder block;
    Temp value;
    Temp reference;
};

// Root ancestor first, so that a descendant's members hide the inherited ones.
std::vector<twithsymtable*> create_member_scopes(const std::shared_ptr<tnode>& reference)
{
    tdef* type = reference->result_def;
    if (type->def_kind == dk_classref)
        type = as<tclassrefdef>(type)->pointed_def;
    std::vector<twithsymtable*> scopes;
    for (const tdef* holder = type; holder; holder = holder->get_parent_def())
        if (TSymtable* members = holder->get_symtable(dt_members))
            scopes.insert(scopes.begin(), twithsymtable::create(type, reference, members));
    return scopes;
}

NodePtr parse_body_with(NodePtr reference)
{
    const std::vector<twithsymtable*> scopes = create_member_scopes(std::move(reference));
    for (twithsymtable* scope : scopes)
        scope_stack->push_table(scope);
    NodePtr body = parse_rest_of_with();
    for (auto scope = scopes.rbegin(); scope != scopes.rend(); ++scope) {
        scope_stack->pop_table(*scope);
        (*scope)->with_node.reset();
    }
    return body;
}

NodePtr parse_with_expressions()
{
    const NestingLevel level(costly_nesting_weight);
    NodePtr expression = parse_comparison_expression();
    const tdefkind kind = expression->result_def->def_kind;
    if (kind != dk_record && kind != dk_object && kind != dk_classref) {
        emit_message(msg::class_or_record_expected);
        parse_rest_of_with();
        return tnothingnode::create();
    }
    if (is_cheap_to_repeat(*expression))
        return parse_body_with(std::move(expression));

    WithTemporaries temporaries;
    NodePtr body = parse_body_with(temporaries.evaluate(std::move(expression)));
    return temporaries.enclose(std::move(body));
}

} // namespace

NodePtr parse_with_statement()
{
    expect_token(tk_with);
    return parse_with_expressions();
}
