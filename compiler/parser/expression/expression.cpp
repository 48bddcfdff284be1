// Binary operators, assignments and argument lists.
#include "parser/expression/expression.h"

#include "base/scoped_value.h"
#include "nodes/expression_nodes.h"
#include "parser/expression/factor.h"
#include "parser/parser_base.h"
#include "scanner/scanner.h"
#include "symbols/symbol.h"

namespace {

// The enumerators run from the weakest binding to the strongest, because parse_operators compares
// them with < and asks for level + 1 on the right of an operator. not_an_operator must stay the
// lowest, so that a token such as ")" ends the loop. A new level belongs at its place by strength.
enum Precedence : uint8_t { not_an_operator, comparison_level, adding_level, multiplying_level, power_level };

struct BinaryOperator {
    Precedence level = not_an_operator;
    tnodekind kind = emptynode;
};

constexpr BinaryOperator binary_operator(ttokenkind token)
{
    switch (token) {
    case tk_equal: return {comparison_level, equaln};
    case tk_unequal: return {comparison_level, unequaln};
    case tk_lt: return {comparison_level, ltn};
    case tk_lte: return {comparison_level, lten};
    case tk_gt: return {comparison_level, gtn};
    case tk_gte: return {comparison_level, gten};
    case tk_op_in: return {comparison_level, inn};
    case tk_plus: return {adding_level, addn};
    case tk_minus: return {adding_level, subn};
    // "or" and "|" give the same node kind; parse_operators tells them apart by a flag on the
    // node. The same goes for "and" and "&".
    case tk_op_or:
    case tk_pipe: return {adding_level, orn};
    case tk_op_xor: return {adding_level, xorn};
    case tk_star: return {multiplying_level, muln};
    case tk_slash: return {multiplying_level, slashn};
    case tk_symdif: return {multiplying_level, symdifn};
    case tk_op_as: return {multiplying_level, asn};
    case tk_op_is: return {multiplying_level, isn};
    case tk_op_and:
    case tk_ampersand: return {multiplying_level, andn};
    case tk_op_div: return {multiplying_level, divn};
    case tk_op_mod: return {multiplying_level, modn};
    case tk_op_shl: return {multiplying_level, shln};
    case tk_op_shr: return {multiplying_level, shrn};
    // Having a level, the caret is taken by the loop like an operator: an operand is read after it
    // and parsing goes on past the error.
    case tk_caret: return {multiplying_level, errorn}; // after something that cannot be dereferenced
    case tk_starstar: return {power_level, starstarn};
    default: return {};
    }
}

// Owns both operands, so for errorn they are dropped here and the error node stands for the whole
// operation.
NodePtr make_binary_node(tnodekind kind, NodePtr left, NodePtr right)
{
    switch (kind) {
    case inn: return tinnode::create(std::move(left), std::move(right));
    case asn: return tasnode::create(std::move(left), std::move(right));
    case isn: return tisnode::create(std::move(left), std::move(right));
    case divn:
    case modn: return tmoddivnode::create(kind, std::move(left), std::move(right));
    case shln:
    case shrn: return tshlshrnode::create(kind, std::move(left), std::move(right));
    case errorn: return terrornode::create();
    default: return taddnode::create(kind, std::move(left), std::move(right));
    }
}

// Continues an operand with the operators of this level and above. All of them associate to the left.
NodePtr parse_operators(NodePtr left, int lowest_level, bool accept_equal = true)
{
    // The loop does not recurse for a + b + c + d, yet the tree grows one level deeper with each
    // operator. That depth is counted link by link.
    NestingLevel chain(0);
    for (;;) {
        const ttokenkind token = cur_token;
        const auto [level, kind] = binary_operator(token);
        // accept_equal need not be handed to the recursive call: a right operand is read from
        // adding_level up, where "=" is too weak to be taken. Inside parentheses a new expression
        // starts and "=" compares again.
        if (level < lowest_level || (token == tk_equal && !accept_equal))
            return left;
        const tfileposition position = active_token_position;
        if (kind == errorn)
            emit_message(msg::illegal_expression);
        expect_token(token);
        chain.add_link();

        // For a - b * c + d the operand b is continued at multiplying_level, takes "* c" and stops
        // at "+". The loop then has a - (b * c) as its left side and adds d to that. Passing level
        // instead of level + 1 would make a - b - c into a - (b - c).
        NodePtr right = parse_operators(parse_factor(factor_for_value), level + 1);
        left = make_binary_node(kind, std::move(left), std::move(right));
        left->position = position;
        if (token == tk_pipe || token == tk_ampersand)
            left->flags.add(na_short_circuit);
    }
}

// The finished tree is not yet type-checked as a whole; callers pass it to checked, or build it
// into a larger node that is.
NodePtr parse_operands(bool accept_equal = true)
{
    return parse_operators(parse_factor(factor_for_value), comparison_level, accept_equal);
}

// Leaves codegen_error_flag saying whether this very expression has failed.
NodePtr checked(NodePtr node)
{
    // The check may put another node in the place of this one, so the caller must go on with the
    // returned node.
    typecheck_node_has_error(node);
    return node;
}

// emptynode means that the token is no compound assignment; parse_expression relies on this to
// recognise the end of an expression.
tnodekind compound_operation(ttokenkind token)
{
    switch (token) {
    case tk_plusasn: return addn;
    case tk_minusasn: return subn;
    case tk_starasn: return muln;
    case tk_slashasn: return slashn;
    default: return emptynode;
    }
}

// Follows the left operands down to the base of the place. For f(x)^.a[2] it passes the index, the
// field and the dereference, and ends at the call.
bool is_reached_through_call(const tnode& destination)
{
    const tnode* base = &destination;
    while (base->is(subscriptn, derefn, typeconvn, vecn))
        base = as<tunarynode>(base)->left.get();
    return base->kind == calln;
}

// Turns x += 2 into x := x + 2. When the place is reached through a call, as in f(x)^.n += 2, the
// address goes into a temp first, and both the read and the write go through that temp.
NodePtr build_compound_assignment(tnodekind operation, NodePtr destination, NodePtr source)
{
    if (destination->flags.has(na_property_access))
        emit_message(msg::variable_expected);
    if (!is_reached_through_call(*destination)) {
        // The copy has to be made before the destination is moved into the assignment.
        NodePtr value = taddnode::create(operation, get_tree_copy(*destination), std::move(source));
        return tassignmentnode::create(std::move(destination), std::move(value));
    }

    // The call must be made once only. An internal address is not checked, so that is done here.
    if (!check_assignment_place(destination))
        return terrornode::create();
    mark_indexed_write(*destination);
    BlockBuilder block;
    // The temp's type and the target are both derived from the destination, so they must be built
    // before it is moved into the address node.
    const Temp address = block.add_temp(tpointerdef::create(destination->result_def), temp_in_memory);
    NodePtr target = tderefnode::create_for_place(temp_ref(address), *destination);
    block.assign(address, taddrnode::create_internal(std::move(destination)));
    NodePtr value = taddnode::create(operation, get_tree_copy(*target), std::move(source));
    block.assign(std::move(target), std::move(value));
    block.delete_temp(address);
    return block.finish();
}

// In the modes that need no "@", turns what was read as a call without arguments back into the routine.
void resolve_procvar_assignment(tprocvardef* target, NodePtr& value)
{
    if (!in_procvar_mode())
        return;
    // The slot is the owning pointer inside the tree. Writing through it replaces the call and
    // leaves the type conversions around it in place.
    NodePtr* slot = &value;
    while ((*slot)->kind == typeconvn)
        slot = &as<ttypeconvnode>(*slot)->left;
    if ((*slot)->kind != calln)
        return;

    auto& call = as<tcallnode>(**slot);
    if (!call.routine_symbol || call.count_visible_parameters() != 0)
        return;
    // Without an overload that fits the type, the value stays a call and its result is what gets
    // assigned.
    tprocdef* overload = call.routine_symbol->find_overload_for_procvar(target);
    if (!overload)
        return;
    // The load is completed before the slot is overwritten, because that destroys the call from
    // which the symbol, the table and the self expression are taken.
    auto load = tloadnode::create_with_procdef(call.routine_symbol, call.table, overload);
    if (target->is_method_pointer() && call.method_pointer && call.method_pointer->kind != typen)
        load->set_self_expression(std::move(call.method_pointer));
    *slot = typechecked(std::move(load));
}

NodePtr parse_source(tdef* destination_def)
{
    scoped_value reading(reading_value, true);
    // Must be set before the operands are read, since parse_address_of consults it for "@name". It
    // is null for a destination of another type, which also skips the step after reading.
    scoped_value target(assignment_target_procvar,
                        has_def_kind(destination_def, dk_procvar) ? as<tprocvardef>(destination_def) : nullptr);
    NodePtr value = parse_operands();
    if (assignment_target_procvar)
        resolve_procvar_assignment(assignment_target_procvar, value);
    return value;
}

NodePtr parse_dispatch_argument(NodePtr previous)
{
    // An argument left out, as the first one in f(, 2), becomes a nothing node. The comma is left
    // for the loop in parse_argument_list.
    if (cur_token == tk_comma)
        return tcallparanode::create(tnothingnode::create(), std::move(previous));

    named_arguments_allowed = true;
    last_argument_named = false;
    NodePtr value = parse_comparison_expression();
    // Cleared before a second expression is read, so that the value of a named argument cannot be
    // taken for a name itself.
    named_arguments_allowed = false;

    NodePtr name;
    // What was read first turns out to be the name. For Visible := True, value holds Visible until
    // the inner call returns; then name receives it and value becomes True.
    if (std::exchange(last_argument_named, false))
        name = std::exchange(value, parse_comparison_expression());
    auto parameter = tcallparanode::create(std::move(value), std::move(previous));
    parameter->third = std::move(name);
    return parameter;
}

NodePtr parse_format_arguments(NodePtr chain)
{
    // For x:10:2 the chain becomes 2, 10, x from its head, the widths being parameters marked
    // cpf_format. A third colon is not taken and ends the list.
    for (int count = 0; count < 2 && accept_token(tk_colon); ++count) {
        NodePtr value = parse_comparison_expression();
        auto parameter = tcallparanode::create(std::move(value), std::move(chain));
        parameter->parameter_flags.add(cpf_format);
        chain = std::move(parameter);
    }
    return chain;
}

} // namespace

NodePtr parse_power_operators(NodePtr base)
{
    return parse_operators(std::move(base), power_level);
}

NodePtr parse_comparison_expression(EqualSign equal_sign)
{
    scoped_value reading(reading_value, true);
    return checked(parse_operands(equal_sign == equal_compares));
}

NodePtr parse_assigned_value(tdef* destination_def)
{
    expect_token(tk_assignment);
    return checked(parse_source(destination_def));
}

NodePtr parse_expression()
{
    // Unlike parse_comparison_expression, this leaves reading_value as it was, since the left side
    // may turn out to be a destination. It is checked now because its result_def is needed to read
    // the source.
    NodePtr left = checked(parse_operands());
    const ttokenkind token = cur_token;
    const tfileposition position = active_token_position;
    const tnodekind operation = compound_operation(token);
    if (token != tk_pointpoint && token != tk_assignment && operation == emptynode)
        return left;
    expect_token(token);

    NodePtr right = token == tk_pointpoint ? parse_operands() : parse_source(left->result_def);
    // The new node is built and checked with the operator as the active position; the old position
    // returns on leaving.
    scoped_value at_operator(active_file_position, position);
    NodePtr result;
    if (token == tk_pointpoint)
        result = trangenode::create(std::move(left), std::move(right));
    else if (token == tk_assignment)
        result = tassignmentnode::create(std::move(left), std::move(right));
    else
        result = build_compound_assignment(operation, std::move(left), std::move(right));
    // The position is set after the check, which may have replaced the node.
    result = checked(std::move(result));
    result->position = position;
    return result;
}

NodePtr parse_argument_list(ArgumentFormat format, ttokenkind end_token)
{
    if (cur_token == end_token)
        return nullptr;
    const NestingLevel level(argument_nesting_weight);
    scoped_value in_list(in_argument_list, true);
    // An outer dispatch call may have allowed names for its own argument. A call nested in that
    // argument starts without them, and the outer setting returns afterwards.
    scoped_value named(named_arguments_allowed, false);
    scoped_value in_parameter(in_parameter_typecheck, true);
    // What the call's result is assigned to says nothing about its arguments.
    scoped_value target(assignment_target_procvar, nullptr);

    NodePtr chain;
    do {
        if (format == arguments_of_dispatch_call) {
            chain = parse_dispatch_argument(std::move(chain));
        } else {
            NodePtr value = parse_comparison_expression();
            chain = tcallparanode::create(std::move(value), std::move(chain));
        }
        if (format == arguments_with_widths)
            chain = parse_format_arguments(std::move(chain));
    } while (accept_token(tk_comma));
    // Apart from the test for an empty list, end_token is not checked here: the list ends where no
    // comma follows, and the caller must expect the closing token.
    return chain;
}

// Null stands both for missing parentheses and for empty ones, so callers cannot tell f from f().
NodePtr parse_optional_arguments(ArgumentFormat format)
{
    if (!accept_token(tk_lparen))
        return nullptr;
    NodePtr arguments = parse_argument_list(format, tk_rparen);
    expect_token(tk_rparen);
    return arguments;
}

tconstint parse_constant_integer()
{
    const NodePtr value = parse_comparison_expression();
    if (is_constant_int_node(value))
        return ordinal_value(value);
    // A node already marked as an error gets no second message.
    if (!value->flags.has(na_error))
        emit_message(msg::illegal_expression);
    return 0U;
}

std::string parse_constant_string()
{
    const NodePtr value = parse_comparison_expression();
    if (value->kind == stringconstn) {
        auto& constant = as<tstringconstnode>(*value);
        constant.set_string_constant_type(ansistring_def);
        return constant.text.substr(0, max_token_length);
    }
    if (is_constant_char_node(value))
        return std::string(1, static_cast<char>(ordinal_value(value).value));
    emit_message(msg::illegal_expression);
    return {};
}

// string[20] gives a new short string type of length 20. The greatest length gives the shared
// shortstring_def, as does a faulty one after its message. The range is tested before the length
// is narrowed to a byte. ls_long_strings matters only when no length is written.
tdef* parse_string_type()
{
    expect_token(tk_string);
    if (!accept_token(tk_lbracket))
        return active_settings.has(ls_long_strings) ? ansistring_def : shortstring_def;

    const NodePtr length = parse_comparison_expression();
    tdef* def = shortstring_def;
    if (!is_constant_int_node(length))
        emit_message(msg::illegal_expression);
    else if (ordinal_value(length) <= 0 || ordinal_value(length) > max_shortstring_length)
        emit_message(msg::invalid_string_length);
    else if (ordinal_value(length) != max_shortstring_length)
        def = tstringdef::create_short(static_cast<uint8_t>(ordinal_value(length).value));
    expect_token(tk_rbracket);
    return def;
}
