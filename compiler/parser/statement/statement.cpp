// Statement lists, conditionals, loops, jumps, and expressions that stand as statements.
#include "parser/statement/statement.h"

#include "base/messages.h"
#include "base/scoped_value.h"
#include "nodes/basic_nodes.h"
#include "nodes/call/call_node.h"
#include "nodes/constant_nodes.h"
#include "nodes/convert/conversion.h"
#include "nodes/flow_nodes.h"
#include "nodes/load_nodes.h"
#include "nodes/node_utils.h"
#include "nodes/passes.h"
#include "nodes/variable_access.h"
#include "parser/expression/expression.h"
#include "parser/parser_base.h"
#include "parser/types/declaration_state.h"
#include "scanner/scanner.h"
#include "symbols/base_types.h"
#include "symbols/def_utils.h"
#include "symbols/lookup.h"
#include "symbols/procinfo.h"

namespace {

// Tokens become statement nodes through parse_statement, which picks a parser by the current
// token, type checks the result and settles its position. The parsers for compound statements call
// it again for their inner statements, so nesting is recursion. Lists and blocks gather their
// statements in a StatementChain, whose end pointer is the empty slot for the next link, so
// appending needs no walk. Loop counters and labels are checked against the active routine, and
// their state is kept in their symbols.
class StatementChain {
public:
    void parse_next()
    {
        NodePtr statement = parse_statement();
        // Taken before the move, after which the pointer no longer holds the statement.
        const tfileposition position = statement->position;
        Owned<tstatementnode> link = tstatementnode::create(std::move(statement));
        link->position = position;
        NodePtr* next = &link->right;
        *std::exchange(end, next) = std::move(link);
    }
    NodePtr finish() { return tblocknode::create(std::move(first)); }

private:
    NodePtr first;
    NodePtr* end = &first;
};

NodePtr parse_if_statement()
{
    expect_token(tk_if);
    NodePtr condition = parse_comparison_expression();
    expect_token(tk_then);
    // `if c then else x` gets a null branch here. In nested ifs the inner call sees the `else`
    // first, so it belongs to the nearest `if`.
    NodePtr then_branch = cur_token == tk_else ? nullptr : parse_statement();
    NodePtr else_branch = accept_token(tk_else) ? parse_statement() : nullptr;
    return tifnode::create(std::move(condition), std::move(then_branch), std::move(else_branch));
}

NodePtr parse_while_statement()
{
    expect_token(tk_while);
    NodePtr condition = parse_comparison_expression();
    expect_token(tk_do);
    NodePtr body = parse_statement();
    return twhilerepeatnode::create(std::move(condition), std::move(body), {loop_test_first});
}

NodePtr parse_repeat_statement()
{
    expect_token(tk_repeat);
    NodePtr body = parse_statement_list({tk_until});
    expect_token(tk_until);
    NodePtr condition = parse_comparison_expression();
    // Shares the node of the while loop. Without loop_test_first the body runs before the test,
    // and loop_negated is needed because `until i = 3` names the condition for stopping, not for
    // going on.
    return twhilerepeatnode::create(std::move(condition), std::move(body), {loop_negated});
}

// TP also counts with a field or an element at a fixed place inside a variable.
bool is_part_of_counter(const tnode& node)
{
    // Such a conversion changes only the type and not the place in memory, so it is looked through
    // in every mode.
    if (node.kind == typeconvn)
        return as<ttypeconvnode>(node).conversion_kind == tc_equal;
    if (!active_settings.has(df_tp))
        return false;
    // The field must lie inside the variable itself. A class is left out because its fields are
    // reached through a reference.
    if (node.kind == subscriptn) {
        const tdef* holder = as<tunarynode>(node).left->result_def;
        return has_def_kind(holder, dk_record) || is_object(holder);
    }
    // `a[2]` has a fixed place and passes, while `a[i]` does not.
    return node.kind == vecn && as<tbinarynode>(node).right->kind == ordconstn;
}

bool may_count(const tsym* symbol)
{
    // The symbol is null when the counter does not come down to a loaded variable.
    if (!symbol || !symbol->is_variable() || symbol->sym_kind == symkind_fieldvar)
        return false;
    const auto& variable = as<tabstractvarsym>(*symbol);
    const int level = variable.owner->level;
    // The counter must be a variable at the level of the main program or of the active routine.
    // One that belongs to a routine around this one is refused.
    if (level != main_program_level && level != active_procedure_info->procdef->para_table->level)
        return false;
    if (variable.var_options.has(vo_typed_const))
        return active_settings.has(df_tp);
    // Parameters passed in other ways than by value are refused, as are thread variables.
    return variable.param_kind == pmk_value && !variable.var_options.has(vo_thread_var);
}

// Returns the variable if the body must not assign to it.
tabstractvarsym* check_loop_counter(const tnode& counter)
{
    // A null result has two causes: the counter was refused with a message, or the mode lets the
    // body assign to it. The caller treats both alike and protects nothing.
    check_loop_variable_place(counter);
    if (!is_ordinal_def(counter.result_def) || is_64bit_integer_def(counter.result_def))
        emit_message_at(counter.position, msg::ordinal_expected);

    const tnode* base = &counter;
    // In TP mode `r.a[2]` is peeled from the element to the field to r, and r is what has to
    // qualify as the counter.
    while (is_part_of_counter(*base))
        base = as<tunarynode>(base)->left.get();
    tsym* symbol = loaded_symbol(base);
    if (!may_count(symbol)) {
        emit_message_at(base->position, msg::illegal_counter_variable);
        return nullptr;
    }
    return active_settings.has(df_tp) || active_settings.has(df_mac) ? nullptr : as<tabstractvarsym>(symbol);
}

// The loop counts in 32 bits, so a constant bound must fit them, signed or as the counter holds it: a Cardinal
// counter can run up to High(Cardinal). Whether the bound suits the counter's own type is the conversion's test.
void check_loop_bound(tnode& bound, const tdef* counter_def)
{
    if (bound.kind == ordconstn) {
        tconstint& value = as<tordconstnode>(bound).value;
        const bool counter_holds = is_ordinal_def(counter_def) && !is_64bit_integer_def(counter_def) &&
                                   get_def_range(counter_def).contains(value);
        // With a Cardinal counter, 4000000000 is above the signed limit of 2147483647 but within
        // the counter's range, so it is kept. With a Longint counter it is reported, and the 0 is
        // written into the node itself through the reference.
        if ((value < INT32_MIN || value > INT32_MAX) && !counter_holds) {
            emit_codegen_message(msg::constant_range_error);
            value = 0;
        }
    }
    mark_read(bound);
}

NodePtr parse_for_statement()
{
    expect_token(tk_for);
    NodePtr counter = parse_factor(factor_for_value);
    tabstractvarsym* protected_variable = check_loop_counter(*counter);
    expect_token(tk_assignment);
    NodePtr first = parse_comparison_expression();
    const bool downto = accept_token(tk_downto);
    if (!downto)
        expect_token(tk_to);
    NodePtr last = parse_comparison_expression();
    expect_token(tk_do);

    // Both bounds are marked as read before the counter is marked as written, so a bound that uses
    // the counter is judged by its state before the loop.
    check_loop_bound(*first, counter->result_def);
    check_loop_bound(*last, counter->result_def);
    set_variable_state(counter, vst_written);
    mark_read(counter);

    // Set only while the body is parsed, so assignments after the loop are allowed again.
    if (protected_variable)
        protected_variable->var_options.add(vo_loop_counter);
    NodePtr body = parse_statement();
    if (protected_variable)
        protected_variable->var_options.remove(vo_loop_counter);
    return tfornode::create(std::move(counter), std::move(first), std::move(last), std::move(body),
                            downto ? for_downto : for_to);
}

NodePtr parse_fail_statement()
{
    const tprocdef& routine = *active_procedure_info->procdef;
    const bool in_constructor = routine.proc_kind == pk_constructor;
    if (!in_constructor)
        emit_message(msg::fail_outside_constructor);
    expect_token(tk_fail);
    // A constructor header that named no method of its type has had its error; it has no instance to free.
    const bool has_instance = routine.owner_class && (is_class(routine.owner_class) || is_object(routine.owner_class));
    // Other cases give an error node, but the token has been consumed and parsing goes on behind
    // it.
    return in_constructor && has_instance ? build_fail_statement_code() : terrornode::create();
}

bool is_local_label(const tsym& label)
{
    return label.owner == active_procedure_info->procdef->local_table;
}

// Null if the token cannot name a label.
tsym* parse_goto_target()
{
    tsym* symbol = nullptr;
    TSymtable* table = nullptr;
    // A label can be a name or a number. A number is looked up by its digits, as if they were a
    // name. With another token the result is null, and the caller reports that no label was found.
    if (cur_token == tk_id) {
        expect_identifier(symbol, table);
    } else if (cur_token == tk_intconst) {
        symbol = lookup_symbol(token_text).sym;
        if (!symbol) {
            report_unknown_identifier(token_text);
            symbol = error_symbol;
        }
        expect_token(tk_intconst);
    }
    return symbol;
}

NodePtr parse_goto_statement()
{
    if (!active_settings.has(ms_goto))
        emit_message(msg::goto_unsupported);
    expect_token(tk_goto);
    tsym* target = parse_goto_target();
    if (!target || target->sym_kind != symkind_label) {
        emit_message(target ? msg::identifier_is_not_label : msg::label_not_found);
        return terrornode::create();
    }
    auto* label = as<tlabelsym>(target);
    // A label of another routine is reported, but it is still marked as used and the goto node is
    // still built.
    if (!is_local_label(*label))
        emit_message(msg::goto_between_routines);
    label->is_used = true;
    return tgotonode::create(label);
}

NodePtr place_numeric_label(const std::string& digits)
{
    tsym* symbol = lookup_symbol(digits).sym;
    if (!symbol || symbol->sym_kind != symkind_label) {
        emit_message(msg::label_used_but_not_defined, digits);
        return tlabelnode::create(nullptr, nullptr);
    }
    auto* label = as<tlabelsym>(symbol);
    if (!is_local_label(*label))
        emit_message(msg::goto_between_routines);
    // A second definition is reported, and the node is built all the same.
    if (label->is_defined)
        emit_message(msg::label_already_defined);
    label->is_defined = true;
    return tlabelnode::create(nullptr, label);
}

bool may_stand_as_statement(const tnode& node)
{
    // An inline node passes only when it yields no value. One that returns something is an
    // expression and not a statement.
    if (node.kind == inlinen)
        return is_void_def(node.result_def);
    return node.is(assignn, calln, blockn, ifn, breakn, continuen, exitn, nothingn);
}

NodePtr parse_simple_statement()
{
    NodePtr node = parse_expression();
    // The colon has no text, so that of the number is still there.
    if (node->kind == ordconstn && cur_token == tk_colon) {
        // Copied, because consuming the colon can change token_text.
        const std::string digits = token_text;
        expect_token(tk_colon);
        node = place_numeric_label(digits);
    }
    // Reached for numeric labels and for label nodes that parse_expression returned. The labelled
    // statement hangs below the label: `10: x := 1` takes the assignment, while `10: end` takes an
    // empty node, which is type checked here because it does not pass through parse_statement.
    if (node->kind == labeln) {
        as<tlabelnode>(*node).left = at_statement_end() ? typechecked(tnothingnode::create()) : parse_statement();
        return node;
    }

    // A name that stands alone may be a procedure variable. As a statement it means a call, so the
    // call has to be built before the test below.
    if (node->is(loadn, typeconvn, vecn, subscriptn, derefn))
        call_procvar_if_needed(node, call_procvar_always);
    // A member of a type parameter is an error node until the generic is specialised.
    if (!may_stand_as_statement(*node) && !(parsing_generic && node->kind == errorn))
        emit_message(msg::illegal_expression);
    // As a statement, the call has nobody to use its result.
    if (node->kind == calln)
        as<tcallnode>(*node).call_flags.remove(cnf_result_used);
    return node;
}

NodePtr parse_statement_by_token()
{
    // An empty statement consumes nothing, so the token that ended it is left to the caller.
    if (at_statement_end())
        return tnothingnode::create();
    switch (cur_token) {
    case tk_begin: return parse_statement_block(tk_begin);
    case tk_if: return parse_if_statement();
    case tk_case: return parse_case_statement();
    case tk_repeat: return parse_repeat_statement();
    case tk_while: return parse_while_statement();
    case tk_for: return parse_for_statement();
    case tk_with: return parse_with_statement();
    case tk_try: return parse_try_statement();
    case tk_raise: return parse_raise_statement();
    case tk_asm: return parse_asm_statement();
    case tk_fail: return parse_fail_statement();
    case tk_goto: return parse_goto_statement();
    case tk_eof: emit_message(msg::unexpected_end_of_file); return terrornode::create();
    default: return parse_simple_statement();
    }
}

} // namespace

NodePtr parse_statement()
{
    const NestingLevel level;
    const tfileposition start = active_token_position;
    NodePtr statement = parse_statement_by_token();
    // The statement and what its check makes stand where the parser has read past it; a part that takes its place,
    // such as the branch of an if whose condition is constant, keeps its own place.
    const tfileposition parsed_at = statement->position;
    // The check may put another node in place of this one, which is why the position is compared
    // afterwards through the same pointer.
    typecheck_node(statement);
    if (statement->position == parsed_at)
        statement->position = start;
    return statement;
}

NodePtr parse_statement_list(const TokenSet& terminators)
{
    StatementChain statements;
    while (!terminators.has(cur_token)) {
        statements.parse_next();
        // A missing semicolon ends the list without a message here. The caller then expects its
        // terminator and reports whatever stands there instead.
        if (!accept_token(tk_semicolon))
            break;
        // A run of semicolons counts as one, so `a;;b` makes two statements and no empty one
        // between them.
        skip_semicolons();
    }
    return statements.finish();
}

NodePtr parse_statements_until_end()
{
    NodePtr block = parse_statement_list({tk_end});
    expect_token(tk_end);
    return block;
}

NodePtr parse_statement_block(ttokenkind opening)
{
    // FINALIZATION stops the statements of every block, whatever opened it. The test behind the
    // loop decides whether it may stand there.
    const auto at_block_end = [] { return cur_token == tk_end || cur_token == tk_finalization; };
    const tfileposition start = active_token_position;
    expect_token(opening);
    StatementChain statements;
    while (!at_block_end()) {
        statements.parse_next();
        if (at_block_end())
            break;
        // Unlike parse_statement_list, a block reports a missing semicolon itself and goes on with
        // the next statement.
        if (cur_token != tk_semicolon) {
            expect_token(tk_semicolon);
            // Reached only with a message file in which a syntax error is not fatal.
            skip_to(tk_semicolon);
        }
        skip_semicolons();
    }
    // After INITIALIZATION a FINALIZATION is left unread for the caller. Any other block must
    // close with `end`, so a FINALIZATION there is reported.
    if (opening != tk_initialization || cur_token != tk_finalization)
        expect_token(tk_end);
    NodePtr block = statements.finish();
    block->position = start;
    return block;
}
