// try and raise.
#include "base/messages.h"
#include "base/scoped_value.h"
#include "nodes/flow_nodes.h"
#include "parser/expression/expression.h"
#include "parser/statement/statement.h"
#include "scanner/scanner.h"
#include "symbols/base_types.h"
#include "symbols/def.h"
#include "symbols/lookup.h"
#include "symbols/procinfo.h"

namespace {

// The try and raise statements are turned into nodes. parse_try_statement reads the protected
// statements and then either a finally part or an except part, whose handlers are chained through
// next_handler. The protected part and the part behind it each run under a fresh block number, and
// the surrounding number returns when the scoped value ends. During the except part
// parser_block_kind is blk_except, which is what allows a raise without an exception object.
scoped_value<int32_t> enter_exception_block()
{
    return {current_exception_block, ++exception_block_count};
}

tdef* exception_class_of(const tsym& symbol)
{
    // A symbol that is not a type is treated as error_def, so it takes the same way out as a type
    // that is not a class. parse_handlers later drops handlers with that result.
    tdef* type = symbol.sym_kind == symkind_type ? as<ttypesym>(symbol).type_def : error_def;
    if (is_class(type))
        return type;
    emit_message(msg::class_type_expected, type->get_type_display_name());
    return error_def;
}

// The first identifier has been consumed already, since only the token behind it shows that it is a class.
tdef* parse_rest_of_class_name(std::string_view key, std::string spelled_name)
{
    tsym* symbol = lookup_symbol(key).sym;
    // For `Unit.Class` the identifier already read is the unit. The class is looked up inside it,
    // and the spelled name is replaced so that an error names the class and not the unit.
    if (symbol && symbol->sym_kind == symkind_unit && as<tunitsym>(symbol)->module) {
        expect_token(tk_point);
        symbol = lookup_in_unit(as<tunitsym>(symbol)->module, token_text).sym;
        spelled_name = token_text_as_written;
        expect_token(tk_id);
    }
    if (!symbol)
        report_unknown_identifier(spelled_name);
    return exception_class_of(symbol ? *symbol : *error_symbol);
}

TSymtable* declare_exception_variable(std::string_view name, tdef* type)
{
    tlocalvarsym* variable = tlocalvarsym::create(name, pmk_value, type);
    // The exception object is put here before the handler runs, with no assignment in the source,
    // so reading the variable must not count as a use before initialisation.
    variable->var_state = vst_initialised;
    TSymtable* table = ExceptVariableTable::create();
    table->add_symbol(variable);
    return table;
}

Owned<tonnode> parse_handler()
{
    expect_token(tk_on);
    // Both `on E: EError do` and `on EError do` begin with an identifier. Its texts are copied
    // because expect_token moves the scanner on before the colon can tell which form it is.
    const std::string key = token_text;
    const std::string spelled_name = token_text_as_written;
    expect_token(tk_id);

    tdef* exception_class = nullptr;
    TSymtable* variable_table = nullptr;
    if (accept_token(tk_colon)) {
        tsym* symbol = nullptr;
        TSymtable* table = nullptr;
        expect_identifier(symbol, table);
        exception_class = exception_class_of(*symbol);
        variable_table = declare_exception_variable(spelled_name, exception_class);
        // The table goes on the stack after the class name has been looked up, so the variable
        // cannot hide the class in its own declaration.
        scope_stack->push_table(variable_table);
    } else {
        exception_class = parse_rest_of_class_name(key, spelled_name);
    }
    expect_token(tk_do);
    Owned<tonnode> handler = tonnode::create(parse_statement());
    handler->exception_class = exception_class;
    handler->handler_table = variable_table;
    // Only the form with a variable pushed a table. The pop waits until the handler's statement is
    // parsed, and the node keeps the table.
    if (variable_table)
        scope_stack->pop_table(variable_table);
    return handler;
}

NodePtr parse_handlers()
{
    NodePtr first;
    NodePtr* end = &first;
    do {
        Owned<tonnode> handler = parse_handler();
        // A handler with an unusable class is left out of the chain only after its statement has
        // been parsed, so errors inside it are still reported.
        if (handler->exception_class != error_def) {
            // The slot's address is taken before the handler is moved. It lies in the node itself,
            // which stays where it is when its ownership passes on.
            NodePtr* next = &handler->next_handler();
            *std::exchange(end, next) = std::move(handler);
        }
        if (!accept_token(tk_semicolon))
            break;
        skip_semicolons();
    } while (cur_token != tk_end && cur_token != tk_else);
    return first;
}

NodePtr parse_protected_part()
{
    // Ends with this function, so the part behind it gets a number of its own beside this one
    // instead of inside it.
    const auto block = enter_exception_block();
    return parse_statement_list({tk_finally, tk_except});
}

NodePtr parse_except_part(NodePtr protected_part)
{
    const scoped_value block_kind(parser_block_kind, blk_except);
    // Without a leading `on`, all the statements go where an else part would go, with no handlers
    // in front of them.
    if (cur_keyword != tk_on) {
        NodePtr statements = parse_statements_until_end();
        return ttryexceptnode::create(std::move(protected_part), nullptr, std::move(statements));
    }
    NodePtr handlers = parse_handlers();
    NodePtr else_part;
    if (accept_token(tk_else))
        else_part = parse_statements_until_end();
    else
        expect_token(tk_end);
    return ttryexceptnode::create(std::move(protected_part), std::move(handlers), std::move(else_part));
}

} // namespace

NodePtr parse_try_statement()
{
    active_procedure_info->flags.add(rf_try_statement);
    expect_token(tk_try);
    NodePtr protected_part = parse_protected_part();
    // Lives until the function returns and so covers either the finally part or the whole except
    // part.
    const auto block = enter_exception_block();
    if (!accept_token(tk_finally)) {
        expect_token(tk_except);
        return parse_except_part(std::move(protected_part));
    }
    NodePtr finally_part = parse_statements_until_end();
    return ttryfinallynode::create(std::move(protected_part), std::move(finally_part));
}

NodePtr parse_raise_statement()
{
    expect_token(tk_raise);
    if (at_statement_end()) {
        // The block kind stays that of the handler inside a further try statement, whose code raises the
        // handler's exception once more.
        if (parser_block_kind != blk_except)
            emit_message(msg::reraise_not_possible);
        return traisenode::create(nullptr, nullptr, nullptr);
    }
    NodePtr exception = parse_comparison_expression();
    NodePtr address = accept_token(tk_at) ? parse_comparison_expression() : nullptr;
    // A frame is read only behind an address. In `raise E, x` the comma is left to the caller.
    NodePtr frame = address && accept_token(tk_comma) ? parse_comparison_expression() : nullptr;
    return traisenode::create(std::move(exception), std::move(address), std::move(frame));
}
