// The operands of the operators, by their first token.
#include "parser/expression/factor.h"

#include "nodes/expression_nodes.h"
#include "nodes/flow_nodes.h"
#include "parser/expression/expression.h"
#include "parser/parser_base.h"
#include "scanner/scanner.h"
#include "symbols/lookup.h"
#include "symbols/procinfo.h"

namespace {

bool at_selector()
{
    return cur_token == tk_caret || cur_token == tk_lbracket || cur_token == tk_point;
}

// Lets operands that did not read their own postfix operators, such as a parenthesised one, take
// those that follow.
NodePtr parse_selectors(NodePtr operand, FactorPurpose purpose)
{
    return at_selector() ? parse_postfix_operators(std::move(operand), purpose == factor_for_address)
                         : std::move(operand);
}

// For a token that is the whole operand.
NodePtr consumed(NodePtr operand)
{
    // The operand is an argument, so it has been built from the token's text before this moves the
    // scanner on.
    expect_token(cur_token);
    return operand;
}

NodePtr parse_set_element()
{
    NodePtr element = parse_comparison_expression();
    if (!accept_token(tk_pointpoint))
        return element;
    NodePtr last = parse_comparison_expression();
    return tarrayconstructorrangenode::create(std::move(element), std::move(last));
}

NodePtr parse_set_constructor()
{
    // "[]" gives a constructor with a null element. Further elements are hung on the last one, so
    // [1, 3..5, 9] keeps its source order, unlike an argument list. The pointer only walks along;
    // the first node owns the rest.
    auto constructor = tarrayconstructornode::create(cur_token == tk_rbracket ? nullptr : parse_set_element());
    for (tarrayconstructornode* last = constructor.get(); accept_token(tk_comma); last = last->next())
        last->right = tarrayconstructornode::create(parse_set_element());
    expect_token(tk_rbracket);
    return constructor;
}

NodePtr parse_address_of()
{
    const bool parenthesised = accept_token(tk_lparen);
    NodePtr operand = parse_selectors(parse_factor(factor_for_address), factor_for_address);
    if (parenthesised) {
        expect_token(tk_rparen);
        // Selectors after the closing parenthesis still belong to the operand: @(p)^.x is the
        // address of p^.x, not a selection from the address of p.
        operand = parse_selectors(std::move(operand), factor_for_address);
    }
    auto address = taddrnode::create(std::move(operand));
    address->flags.set(na_typed_address, active_settings.has(ls_typed_address));
    // A plain name may stand for several overloads, so the type of the procedure variable being
    // assigned is noted on the node. This must precede its type check, which parse_factor makes
    // once the node is returned.
    if (address->left->kind == loadn)
        address->procvar_def = assignment_target_procvar;
    return address;
}

NodePtr parse_negation()
{
    if (cur_token == tk_intconst)
        return parse_negated_integer_literal();
    if (cur_token == tk_realnumber)
        return parse_negated_real_literal();
    // Powers bind tighter than the sign, so -a ** b is read as -(a ** b).
    return tunaryminusnode::create(parse_power_operators(parse_factor(factor_for_value)));
}

NodePtr parse_parenthesised(bool take_address)
{
    // Starts again at the lowest level, so any operator may stand between the parentheses,
    // whatever level the surrounding expression is at.
    NodePtr value = parse_comparison_expression();
    expect_token(tk_rparen);
    return parse_selectors(std::move(value), take_address ? factor_for_address : factor_for_value);
}

NodePtr parse_type_keyword(tdef* def, bool take_address)
{
    // Without a parenthesis the keyword stands for the type itself; with one it is a cast, whose
    // result may be followed by selectors.
    if (!accept_token(tk_lparen))
        return ttypenode::create(def);
    return parse_postfix_operators(parse_type_cast(def), take_address);
}

NodePtr parse_return()
{
    // These tokens can follow a return without a value. Anything else is read as the value.
    if (cur_token == tk_semicolon || cur_token == tk_end || cur_token == tk_else)
        return texitnode::create();
    return texitnode::create(check_returned_value(parse_comparison_expression()));
}

// The factors that begin with a symbol or keyword, which has been read.
NodePtr parse_after_prefix(ttokenkind prefix, bool take_address)
{
    switch (prefix) {
    // Unary plus is built as 0 + x, so its operand is checked as that of an addition.
    case tk_plus: {
        NodePtr operand = parse_factor(factor_for_value);
        return taddnode::create(addn, make_int_constant(0), std::move(operand));
    }
    case tk_minus: return parse_negation();
    // Takes a single factor, so not a and b means (not a) and b.
    case tk_op_not: return tnotnode::create(parse_factor(factor_for_value));
    case tk_atsign: return parse_address_of();
    case tk_lbracket: return parse_set_constructor();
    case tk_lparen: return parse_parenthesised(take_address);
    case tk_nil:
        if (cur_token == tk_caret)
            return parse_postfix_operators(tnilnode::create(), take_address);
        return tnilnode::create();
    case tk_file: return parse_type_keyword(file_def, take_address);
    case tk_return: return parse_return();
    // Only tk_inherited gets here; a prefix added to parse_other_factor needs a case of its own
    // above.
    default: return parse_postfix_operators(parse_inherited(take_address), take_address);
    }
}

NodePtr parse_other_factor(bool take_address)
{
    switch (const ttokenkind token = cur_token) {
    case tk_intconst: return parse_integer_literal();
    case tk_realnumber: return parse_real_literal();
    case tk_cstring: return consumed(tstringconstnode::create(token_text));
    case tk_cwstring: return consumed(tstringconstnode::create_wide(token_text_wide));
    case tk_cchar:
        // The cast to uint8_t keeps characters from 128 up positive: where char is signed, byte
        // 200 would otherwise become -56.
        return consumed(tordconstnode::create(static_cast<uint8_t>(token_text[0]), char_def, range_check_on));
    case tk_cwchar: return consumed(tordconstnode::create(token_text_wide[0], widechar_def, range_check_on));
    case tk_true:
    case tk_false: return consumed(make_bool_constant(token == tk_true));
    case tk_string: return parse_type_keyword(parse_string_type(), take_address);

    case tk_plus:
    case tk_minus:
    case tk_op_not:
    case tk_atsign:
    case tk_lbracket:
    case tk_lparen:
    case tk_nil:
    case tk_file:
    case tk_return:
    case tk_inherited: expect_token(token); return parse_after_prefix(token, take_address);

    // The offending token is read over as well, so that the parser moves on instead of meeting it
    // again.
    default: emit_message(msg::illegal_expression); return consumed(terrornode::create());
    }
}

// Type-checks the node as standing at this position, and leaves its replacement there too.
NodePtr placed(NodePtr node, const tfileposition& position)
{
    node->position = position;
    typecheck_node_has_error(node);
    node->position = position;
    return node;
}

bool at_self()
{
    // Elsewhere, as in a type or constant block or outside a method, the word is looked up like
    // any other identifier.
    return cur_keyword == tk_self && parser_block_kind != blk_type && parser_block_kind != blk_const &&
           current_method_class();
}

} // namespace

NodePtr parse_type_cast(tdef* def)
{
    NodePtr operand = parse_comparison_expression();
    expect_token(tk_rparen);
    return ttypeconvnode::create_explicit(std::move(operand), def);
}

NodePtr check_returned_value(NodePtr value)
{
    const tprocdef* routine = active_procedure_info ? active_procedure_info->procdef : nullptr;
    // Code outside a routine has no result to return. Constructors are refused whatever their
    // result_def says.
    if (routine && !is_void_def(routine->result_def) && routine->proc_kind != pk_constructor)
        return value;
    emit_message(msg::procedure_returns_no_value);
    return nullptr;
}

NodePtr parse_factor(FactorPurpose purpose)
{
    const bool take_address = purpose == factor_for_address;
    // Operands nest by recursion, through parentheses, signs and "@", and each pass through here
    // counts as one level.
    const NestingLevel level;
    const tfileposition start = active_token_position;
    // Operands that do not begin with an identifier deal with their own postfix operators, so they
    // are only checked and placed here.
    if (cur_token != tk_id)
        return placed(parse_other_factor(take_address), start);

    ParsedReference operand =
        at_self() ? ParsedReference{consumed(make_self_load_node())} : parse_identifier_factor(take_address);
    // The name is checked before any postfix operator is applied, so parse_postfix_operators
    // starts from a checked operand. takes_postfix tells whether operators may follow at all.
    NodePtr node = placed(std::move(operand.node), start);
    return operand.takes_postfix ? parse_postfix_operators(std::move(node), take_address) : std::move(node);
}
