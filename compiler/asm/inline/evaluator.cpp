// An operator-precedence evaluator with two stacks. Its grammar is narrower than the usual one, and sources rely on
// what it accepts: the bitwise operators and ~ rank below + and -. A "(" waiting on the stack ranks below every
// operator, so that no operator takes it for an operand, and a sign directly behind it belongs to what follows.
#include "asm/inline/evaluator.h"

#include "base/messages.h"
#include "base/text/text.h"

#include <charconv>
#include <vector>

namespace {

class TExprParse {
public:
    int32_t evaluate(std::string_view text);

private:
    struct Operator {
        char op;
        bool is_prefix;
    };
    static constexpr size_t max_values = 10;
    static constexpr size_t max_operators = 25;

    static void report_illegal() { emit_message(msg::asm_illegal_expression); }
    static int priority(char op);

    size_t push_number(std::string_view text, size_t start);
    void push_value(uint32_t value);
    uint32_t pop_value();
    void push_operator(Operator op);
    void push_binary_operator(char op);
    void close_parenthesis();
    void apply_top_operator();
    void apply_division(char op);

    std::vector<uint32_t> rpn_stack;
    std::vector<Operator> op_stack;
};

int TExprParse::priority(char op)
{
    switch (op) {
    case '%':
    case '*':
    case '/':
    case '<':
    case '>': return 2;
    case '+':
    case '-': return 1;
    case '(': return -1;
    default: return 0;
    }
}

int32_t TExprParse::evaluate(std::string_view text)
{
    if (text.empty())
        return 0;
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        const bool prefix_position = i == 0 || !(is_decimal_digit(text[i - 1]) || text[i - 1] == ')');
        // The sign belongs to the number, or -2147483648 could not be written.
        if (is_decimal_digit(c) ||
            (c == '-' && prefix_position && i + 1 < text.size() && is_decimal_digit(text[i + 1]))) {
            i = push_number(text, i);
            continue;
        }
        if (c == '(')
            push_operator({c, false});
        else if (c == ')')
            close_parenthesis();
        else if (prefix_position && (c == '+' || c == '-' || c == '~'))
            push_operator({c, true});
        else if (std::string_view("%&*+-/<>^|~").find(c) != std::string_view::npos)
            push_binary_operator(c);
        else
            report_illegal();
        ++i;
    }
    while (!op_stack.empty())
        apply_top_operator();
    return static_cast<int32_t>(pop_value());
}

// Returns the position behind the number.
size_t TExprParse::push_number(std::string_view text, size_t start)
{
    int32_t value = 1;
    const auto [end, error] = std::from_chars(text.begin() + start, text.end(), value);
    if (error != std::errc())
        report_illegal();
    push_value(value);
    return end - text.begin();
}

void TExprParse::push_value(uint32_t value)
{
    if (rpn_stack.size() == max_values)
        report_illegal();
    else
        rpn_stack.push_back(value);
}

uint32_t TExprParse::pop_value()
{
    if (rpn_stack.empty()) {
        report_illegal();
        return 0;
    }
    const uint32_t value = rpn_stack.back();
    rpn_stack.pop_back();
    return value;
}

void TExprParse::push_operator(Operator op)
{
    if (op_stack.size() == max_operators)
        report_illegal();
    else
        op_stack.push_back(op);
}

void TExprParse::push_binary_operator(char op)
{
    while (!op_stack.empty() && priority(op_stack.back().op) >= priority(op))
        apply_top_operator();
    push_operator({op, false});
}

void TExprParse::close_parenthesis()
{
    while (!op_stack.empty() && op_stack.back().op != '(')
        apply_top_operator();
    if (op_stack.empty())
        report_illegal();
    else
        op_stack.pop_back();
}

void TExprParse::apply_top_operator()
{
    const auto [op, is_prefix] = op_stack.back();
    op_stack.pop_back();
    if (op == '(') {
        report_illegal();
        return push_value(1);
    }
    if (op == '~')
        return push_value(~pop_value());
    if (is_prefix)
        return push_value(op == '-' ? -pop_value() : pop_value());
    if (op == '/' || op == '%')
        return apply_division(op);

    const uint32_t right = pop_value();
    const uint32_t left = pop_value();
    switch (op) {
    case '+': return push_value(left + right);
    case '-': return push_value(left - right);
    case '*': return push_value(left * right);
    case '&': return push_value(left & right);
    case '|': return push_value(left | right);
    case '^': return push_value(left ^ right);
    case '<': return push_value(left << right % 32);
    default: return push_value(left >> right % 32);
    }
}

// In 64 bits, where dividing the smallest integer by -1 does not trap.
void TExprParse::apply_division(char op)
{
    const int64_t divisor = static_cast<int32_t>(pop_value());
    if (divisor == 0) {
        emit_message(msg::asm_division_by_zero);
        return push_value(1);
    }
    const int64_t dividend = static_cast<int32_t>(pop_value());
    push_value(static_cast<uint32_t>(op == '/' ? dividend / divisor : dividend % divisor));
}

} // namespace

int32_t calculate_expression(std::string_view text)
{
    return TExprParse().evaluate(text);
}
