// An expression is a number plus, at most, one symbol that the linker resolves. Names are replaced by their values
// as they are read, the symbol is set aside, and the arithmetic that remains goes to the evaluator as text.
#include "asm/inline/gnu_reader.h"

#include "asm/asm_data.h"
#include "asm/inline/evaluator.h"
#include "base/enum_set.h"
#include "base/messages.h"
#include "symbols/def.h"
#include "symbols/symbol.h"

namespace {

// The evaluator's character for an operator token, or 0.
char operator_character(tasmtoken token)
{
    switch (token) {
    case at_plus: return '+';
    case at_minus: return '-';
    case at_star: return '*';
    case at_slash: return '/';
    case at_percent: return '%';
    case at_shl: return '<';
    case at_shr: return '>';
    case at_not: return '~';
    case at_and: return '&';
    case at_or: return '|';
    case at_xor: return '^';
    case at_left_paren: return '(';
    case at_right_paren: return ')';
    default: return 0;
    }
}

// The first character goes into the highest byte.
int32_t pack_string(std::string_view text)
{
    if (text.empty() || text.size() > sizeof(int32_t)) {
        emit_message(msg::asm_invalid_string_operand, text);
        return 0;
    }
    uint32_t value = 0;
    for (unsigned char c : text)
        value = value << 8 | c;
    return static_cast<int32_t>(value);
}

} // namespace

int32_t tattreader::Expression::value() const
{
    return failed ? 0 : calculate_expression(text);
}

int32_t tattreader::build_constant_expression(ExpressionEnds ends)
{
    const Expression expression = build_const_symbol_expression(ends);
    // Nothing at all is no value: `#` at the end of an operand is not 0.
    if (expression.text.empty() && !expression.symbol && !expression.failed) {
        emit_message(msg::asm_invalid_constant_expression);
        return 0;
    }
    if (expression.symbol)
        emit_message(msg::asm_relocatable_not_allowed);
    return expression.value();
}

tattreader::Expression tattreader::build_const_symbol_expression(ExpressionEnds ends)
{
    const bool allow_ref = ends.has(ends_before_base_register);
    const bool between_brackets = ends.has(ends_at_closing_bracket);
    int level = 0;
    const auto at_expression_end = [&] {
        if (asm_token == at_left_paren) // as in offset(base)
            return allow_ref && (prev_token == at_integer || prev_token == at_identifier);
        const bool closes = asm_token == at_right_bracket || (asm_token == at_right_paren && level == 0);
        return at_operand_end() || (between_brackets && closes);
    };

    Expression expression;
    while (!at_expression_end()) {
        switch (asm_token) {
        case at_identifier: add_name_to_expression(expression); break;
        case at_type:
        case at_sizeof: expression.text += std::to_string(read_size_operand()); break;
        case at_vmtoffset: expression.text += std::to_string(read_vmt_offset_operand()); break;
        case at_integer:
            expression.text += asm_token_text;
            next_token();
            break;
        case at_string:
            expression.text += std::to_string(pack_string(asm_token_text));
            next_token();
            break;
        case at_dollar:
            next_token();
            if (asm_token != at_identifier)
                emit_message(msg::asm_dollar_without_identifier);
            break;
        default:
            if (const char op = operator_character(asm_token)) {
                expression.text += op;
                level += (op == '(') - (op == ')');
            } else if (!std::exchange(expression.failed, true)) {
                emit_message(msg::asm_invalid_constant_expression);
            }
            next_token();
        }
    }
    return expression;
}

void tattreader::add_name_to_expression(Expression& expression)
{
    static constexpr enum_set<tasmtoken> may_follow_symbol{at_comma, at_left_paren, at_right_paren,   at_plus,
                                                           at_minus, at_separator,  at_right_bracket, at_end};

    const std::string name = asm_token_text;
    if (const std::optional<int32_t> constant = search_int_constant(name)) {
        expression.text += std::to_string(*constant);
        return next_token();
    }

    TAsmSymbol* symbol = find_relocatable_symbol(name);
    next_token();
    if (symbol)
        add_symbol_to_expression(expression, symbol);
    // The symbol itself counts as 0 in the arithmetic.
    const FieldPath path = asm_token == at_dot ? build_record_offset_size(name) : FieldPath();
    if (path.method)
        add_symbol_to_expression(expression, path.method);
    expression.text += std::to_string(path.offset);
    if ((symbol || path.method) && !may_follow_symbol.has(asm_token))
        emit_message(msg::asm_relocatable_only_added);
}

void tattreader::add_symbol_to_expression(Expression& expression, TAsmSymbol* symbol)
{
    if (expression.symbol)
        emit_message(msg::asm_multiple_relocatable_symbols);
    else
        expression.symbol = symbol;
    if (!expression.text.empty() && !expression.text.ends_with('+'))
        emit_message(msg::asm_relocatable_only_added);
}

// Null for the start of a field path and after an error.
TAsmSymbol* tattreader::find_relocatable_symbol(const std::string& name)
{
    if (TAsmLabel* label = find_label(name))
        return label;
    tsym* sym = search_asm_symbol(name);
    if (!sym)
        emit_message(msg::unknown_identifier, name);
    else if (sym->sym_kind == symkind_staticvar) {
        mark_named_in_asm_block(*as<tabstractvarsym>(sym));
        return active_asm_data->reference_asm_symbol(sym->get_assembler_name());
    } else if (sym->sym_kind == symkind_proc)
        return reference_routine(*as<tprocsym>(sym));
    else if (is_addressable_variable(sym))
        emit_message(msg::asm_local_not_allowed);
    else if (!is_structured_type_symbol(sym))
        emit_message(msg::asm_wrong_symbol_type);
    return nullptr;
}

// TYPE or SIZEOF and a name.
int32_t tattreader::read_size_operand()
{
    next_token();
    const std::string name = asm_token_text;
    if (!accept_token(at_identifier)) {
        emit_message(msg::asm_type_without_identifier);
        return 0;
    }
    if (asm_token == at_dot) {
        const FieldPath path = build_record_offset_size(name);
        if (path.method)
            emit_message(msg::asm_wrong_symbol_type);
        return path.size;
    }

    tsym* sym = search_asm_symbol(name);
    if (!sym)
        emit_message(msg::unknown_identifier, name);
    else if (is_addressable_variable(sym))
        return as<tabstractvarsym>(sym)->get_var_size();
    else if (sym->sym_kind == symkind_type)
        return as<ttypesym>(sym)->type_def->get_size();
    else
        emit_message(msg::asm_wrong_symbol_type);
    return 0;
}

int32_t tattreader::read_vmt_offset_operand()
{
    next_token();
    const std::string name = asm_token_text;
    if (accept_token(at_identifier))
        return build_record_offset_size(name, want_vmt_offset).offset;
    emit_message(msg::asm_type_without_identifier);
    return 0;
}

FieldPath tattreader::build_record_offset_size(std::string base_name, WantedOffset wanted)
{
    while (accept_token(at_dot)) {
        // A field may be named like a register: the F2 of TPoint.F2 is no FPA register.
        if (asm_token != at_identifier && asm_token != at_register) {
            emit_message(msg::asm_bad_record_offset);
            consume_to_statement_end(skip_to_operand_end);
            return {};
        }
        base_name += "." + asm_token_text;
        next_token();
    }
    const FieldPath path = get_record_offset_size(base_name, wanted);
    if (!path.complete)
        emit_message(msg::asm_bad_record_offset);
    return path;
}
