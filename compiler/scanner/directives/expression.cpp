// A recursive-descent evaluator with a small tokeniser of its own, since the real one must not be disturbed in the
// middle of a token. The right side of a decided AND or OR is parsed with evaluation switched off.
#include "scanner/directives/expression.h"

#include "base/messages.h"
#include "base/scoped_value.h"
#include "base/text/text.h"
#include "scanner/characters.h"
#include "scanner/directives/conditionals.h"
#include "scanner/directives/expression_operands.h"
#include "scanner/directives/macros.h"
#include "scanner/number_text.h"
#include "scanner/scanner.h"
#include "scanner/switches.h"
#include "symbols/lookup.h"

namespace {

// Evaluates the condition of a directive straight from the scanner's characters. ExpressionParser
// keeps one token of lookahead and descends from comparison through OR and AND to factors; values
// travel upwards as text with a set of possible types. Names and numbers go to
// evaluate_preproc_name, type queries to preproc_size_of and preproc_high_of. While `evaluating`
// is false the same path still consumes tokens, but plain names are not looked up and operand
// types are not checked.
std::string describe(tctetype type)
{
    // Indexed by ConstantTypeFlag, so both lists must keep the same order.
    constexpr std::string_view names[] = {"BOOLEAN", "INTEGER", "STRING", "SET"};
    std::string text;
    for (const ConstantTypeFlag flag : type)
        text.append(text.empty() ? "" : " or ").append(names[flag]);
    return text;
}

PreprocessorValue make_boolean(bool value)
{
    return {value ? "1" : "0", {cte_boolean}};
}

// IN is missing because it arrives as a word, not as a token of its own; parse_comparison tests
// for it separately.
bool is_relation(ttokenkind token)
{
    return token == tk_equal || token == tk_unequal || token == tk_lt || token == tk_lte || token == tk_gt ||
           token == tk_gte;
}

bool compare(const PreprocessorValue& left, ttokenkind relation, const PreprocessorValue& right)
{
    require_preproc_type(right, left.type, token_name(relation));
    // Two numbers compare by value, anything else as text: 10 > 9 holds, though the text "10"
    // sorts before "9".
    const auto left_number = parse_pascal_integer(left.text);
    const auto right_number = parse_pascal_integer(right.text);
    const auto order = left_number && right_number ? *left_number <=> *right_number : left.text <=> right.text;
    switch (relation) {
    case tk_equal: return std::is_eq(order);
    case tk_lt: return std::is_lt(order);
    case tk_lte: return std::is_lteq(order);
    case tk_gt: return std::is_gt(order);
    case tk_gte: return std::is_gteq(order);
    default: return std::is_neq(order);
    }
}

bool is_member(const PreprocessorValue& element, const PreprocessorValue& set)
{
    require_preproc_type(set, {cte_set}, "IN");
    // The element is known to be a set here, so this check fails on purpose, to produce the type
    // message.
    if (element.type == tctetype{cte_set})
        require_preproc_type(element, {cte_boolean, cte_integer, cte_string}, "IN");
    if (!set.text.starts_with(',')) {
        emit_message(msg::conditional_syntax_error);
        return false;
    }
    // The commas on both sides keep 1 from matching inside ",11,2,".
    return set.text.find("," + element.text + ",") != std::string::npos;
}

// Between calls `token` is the next token not yet used, and `text` belongs to it when it is tk_id.
// Every advance may overwrite `text`, so a method that needs the word copies it first.
class ExpressionParser {
public:
    explicit ExpressionParser(tscannerfile& scanner) : scanner(scanner) {}

    PreprocessorValue parse()
    {
        advance();
        PreprocessorValue value = parse_comparison();
        // An operator left over here means arithmetic, which the grammar lacks: in "1 + 2" the
        // parser stops at the '+'.
        if (token == tk_plus || token == tk_minus || token == tk_star || token == tk_slash)
            emit_message(msg::conditional_syntax_error);
        return value;
    }

private:
    // Bounds the recursion, so a long run of parentheses or NOTs ends in a message instead of
    // exhausting the stack.
    static constexpr int max_nesting = 256;

    // Numbers and words alike are tk_id; the end of the directive is tk_end and is never consumed.
    ttokenkind read_preproc_token()
    {
        scanner.skip_whitespace();
        if (current_char == end_of_input) {
            check_preproc_stack(scanner);
            return tk_eof;
        }
        if (scanner.at_directive_end() || current_char == '}')
            return tk_end;
        if (starts_identifier(current_char)) {
            text = scanner.read_identifier();
            return tk_id;
        }
        if (is_decimal_digit(current_char) || number_base(current_char) != 10) {
            text = scanner.read_number_text();
            // A fraction is kept as part of the word, "1.5" for instance, so that
            // evaluate_preproc_name can recognise and refuse it.
            if (is_decimal_digit(text[0]) && scanner.accept_char('.'))
                text += "." + scanner.read_number_text();
            return tk_id;
        }
        return read_punctuation();
    }

    ttokenkind read_punctuation()
    {
        const unsigned char first = current_char;
        scanner.read_char();
        switch (first) {
        case '(': return tk_lparen;
        case ')': return tk_rparen;
        case '[': return tk_lbracket;
        case ']': return tk_rbracket;
        case ',': return tk_comma;
        case '+': return tk_plus;
        case '-': return tk_minus;
        case '*': return tk_star;
        case '/': return tk_slash;
        case '=': return tk_equal;
        case '>': return scanner.accept_char('=') ? tk_gte : tk_gt;
        case '<':
            if (scanner.accept_char('='))
                return tk_lte;
            return scanner.accept_char('>') ? tk_unequal : tk_lt;
        // No token is returned after this, so the call must not come back.
        default: scanner.report_illegal_char(first);
        }
    }

    void advance() { token = read_preproc_token(); }

    bool accept(ttokenkind wanted)
    {
        if (token != wanted)
            return false;
        advance();
        return true;
    }

    bool at_word(std::string_view word) const { return token == tk_id && text == word; }
    bool accept_word(std::string_view word) { return at_word(word) && accept(tk_id); }

    // On a mismatch this reports a syntax error and still steps over the token; require() reports
    // an evaluation error and leaves the token in place.
    void expect(ttokenkind wanted)
    {
        if (token != wanted)
            emit_message(msg::conditional_syntax_error);
        advance();
    }

    void require(ttokenkind wanted)
    {
        if (!accept(wanted))
            emit_message(msg::conditional_evaluation_error);
    }

    // Empty when there is none.
    std::string require_name()
    {
        std::string name = token == tk_id ? text : std::string();
        require(tk_id);
        return name;
    }

    std::string require_parenthesised_name()
    {
        require(tk_lparen);
        std::string name = require_name();
        require(tk_rparen);
        return name;
    }

    // The lowest level of the grammar, with at most one relation: "A OR B = C" compares the result
    // of the OR with C.
    PreprocessorValue parse_comparison()
    {
        PreprocessorValue left = parse_or();
        const ttokenkind relation = token;
        if (!is_relation(relation) && !at_word("IN"))
            return left;
        advance();
        // The right side is parsed even when nothing is evaluated, because its tokens must be
        // consumed; the result is then "0".
        const PreprocessorValue right = parse_or();
        return make_boolean(evaluating &&
                            (is_relation(relation) ? compare(left, relation, right) : is_member(left, right)));
    }

    PreprocessorValue parse_or() { return parse_logic("OR", true, &ExpressionParser::parse_and); }
    PreprocessorValue parse_and() { return parse_logic("AND", false, &ExpressionParser::parse_factor); }

    // `decisive` is the truth value of a left side that makes the right one irrelevant.
    PreprocessorValue parse_logic(std::string_view word, bool decisive,
                                  PreprocessorValue (ExpressionParser::*parse_operand)())
    {
        // Restores the flag when this chain ends. In "0 AND A OR B" the AND level switches
        // evaluation off for A, and it must be on again when the OR level comes to B.
        scoped_value restore(evaluating);
        PreprocessorValue left = (this->*parse_operand)();
        while (accept_word(word)) {
            // In "1 OR X" the left side is nonzero and `decisive` is true, so X is only parsed and
            // left stays "1". For AND a left side of 0 decides. Evaluation then stays off for the
            // rest of the chain.
            if (parse_pascal_integer(left.text) && left.is_nonzero_integer() == decisive)
                evaluating = false;
            if (evaluating)
                require_preproc_type(left, {cte_boolean}, word);
            const PreprocessorValue right = (this->*parse_operand)();
            if (!evaluating)
                continue;
            require_preproc_type(right, {cte_boolean}, word);
            // An OR gets here only with a left side that is not true, so the right side alone
            // decides; an AND needs both.
            left = make_boolean(right.is_nonzero_integer() && (decisive || left.is_nonzero_integer()));
        }
        return left;
    }

    PreprocessorValue parse_factor()
    {
        // Parentheses, NOT and set elements each come back through here and count one level.
        scoped_value nested(nesting, nesting + 1);
        if (nesting <= max_nesting) {
            if (token == tk_id)
                return parse_word();
            if (accept(tk_lbracket))
                return parse_set();
            if (accept(tk_lparen)) {
                PreprocessorValue value = parse_comparison();
                expect(tk_rparen);
                return value;
            }
        }
        // Reached for excessive depth as well as for a token that cannot start a factor, such as
        // an operator or the end. The token is not consumed.
        emit_message(msg::conditional_evaluation_error);
        return make_boolean(false);
    }

    PreprocessorValue parse_set()
    {
        PreprocessorValue set{",", {cte_set}};
        // At the limit parse_factor would fail without consuming its token, and this loop would
        // never end; hence the test on nesting. Elements must start with a word or number, and the
        // comma between them is optional.
        while (token == tk_id && nesting < max_nesting) {
            set.text += parse_factor().text + ",";
            accept(tk_comma);
        }
        expect(tk_rbracket);
        return set;
    }

    PreprocessorValue parse_word()
    {
        // A copy, because the advance below replaces `text` with the token behind the word.
        const std::string word = text;
        advance();
        if (word == "NOT")
            return parse_not();
        if (word == "DEFINED")
            return parse_defined();
        if (word == "DECLARED")
            return parse_declared();
        if (word == "SIZEOF")
            return parse_type_query(preproc_size_of);
        if (word == "HIGH")
            return parse_type_query(preproc_high_of);
        if (is_mac_dialect) {
            if (word == "UNDEFINED")
                return make_boolean(!test_macro_defined(require_name()));
            if (word == "OPTION")
                return parse_option();
            if (word == "TRUE" || word == "FALSE")
                return make_boolean(word == "TRUE");
        }
        // In an undecided part the word gets its value; in a decided one it stands for itself, so
        // an unknown name there causes no error.
        return evaluating ? evaluate_preproc_name(word) : PreprocessorValue{word, {cte_string}};
    }

    // Takes just one factor, so "NOT A = B" means (NOT A) = B.
    PreprocessorValue parse_not()
    {
        const PreprocessorValue operand = parse_factor();
        if (evaluating)
            require_preproc_type(operand, {cte_boolean}, "NOT");
        return make_boolean(evaluating && !operand.is_nonzero_integer());
    }

    PreprocessorValue parse_defined()
    {
        // The Macintosh dialect also allows DEFINED NAME without parentheses.
        const bool is_bare = is_mac_dialect && token != tk_lparen;
        return make_boolean(test_macro_defined(is_bare ? require_name() : require_parenthesised_name()));
    }

    PreprocessorValue parse_declared()
    {
        const std::string name = require_parenthesised_name();
        return make_boolean(lookup_symbol(name).sym != nullptr);
    }

    PreprocessorValue parse_option()
    {
        const std::string letter = require_parenthesised_name();
        if (letter.size() > 1)
            emit_message(msg::conditional_evaluation_error);
        // A missing or longer name was reported above and counts as a switch that is off.
        return make_boolean(letter.size() == 1 && is_switch_on(letter[0], '+'));
    }

    PreprocessorValue parse_type_query(std::string (*query)(const std::string&))
    {
        expect(tk_lparen);
        // The query has to run before the name is stepped over, while `text` still holds it.
        // Without evaluation, or after an error in the query, the value is an integer with empty
        // text.
        PreprocessorValue value{evaluating && token == tk_id ? query(text) : std::string(), {cte_integer}};
        expect(tk_id);
        expect(tk_rparen);
        return value;
    }

    tscannerfile& scanner;
    const bool is_mac_dialect = active_settings.has(df_mac);
    ttokenkind token = tk_none;
    std::string text;
    // False inside the right side of a decided AND or OR, including everything nested in it.
    bool evaluating = true;
    int nesting = 0;
};

} // namespace

bool PreprocessorValue::is_nonzero_integer() const
{
    // Text that is not a number counts as zero, so "ABC" is false and "2" is true.
    return parse_pascal_integer(text).value_or(0) != 0;
}

PreprocessorValue evaluate_preproc_expression(tscannerfile& scanner)
{
    // The end of the directive is not consumed, which leaves it for handle_directive to read past.
    return ExpressionParser(scanner).parse();
}

void require_preproc_type(const PreprocessorValue& value, tctetype wanted, std::string_view place)
{
    // One type in common is enough: 1, being both integer and boolean, passes where either is
    // wanted.
    if (!value.type.has_any(wanted))
        emit_message(msg::conditional_type_mismatch, describe(wanted), describe(value.type), place);
}
