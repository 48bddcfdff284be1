// The directives that define and undefine macros or include text, and the expansion of macros.
#include "scanner/directives/macros.h"

#include "base/messages.h"
#include "scanner/characters.h"
#include "scanner/directives/dispatcher.h"
#include "scanner/directives/expression.h"
#include "scanner/directives/include.h"
#include "scanner/keywords.h"
#include "scanner/scanner.h"
#include "symbols/lookup.h"
#include "symbols/module.h"
#include "symbols/symbol.h"
#include "symbols/symtable.h"

namespace {

// Keeps the macros of the active module and replaces names in the source with macro text. The
// directives get a cleared local macro from reset_local_macro and fill in its value, if they have
// one. expand_macro later decides by that value: an empty one leaves the name as it stands, so
// undefined macros and plain conditional symbols are not replaced. SETC variables are held back by
// set_by_compiler instead.
constexpr size_t max_macro_length = 16383;

// DEFINE takes a value only after ":="; the Macintosh dialect's DEFINEC takes it directly.
enum DefineSyntax : uint8_t { define_value_after_assignment, define_value_follows_name };

// The module's own macro of that name, without a value.
tmacro& reset_local_macro(std::string_view name, MacroState state)
{
    TSymtable& table = *active_module->local_macro_symtable;
    tmacro* macro = find_macro(name);
    // A macro found in another table is left untouched. A new one with the same name goes into the
    // module's table, and the changes below apply to that one.
    if (!macro || macro->owner != &table) {
        macro = tmacro::create(name);
        table.add_symbol(macro);
    }
    macro->is_defined = state == macro_defined;
    macro->set_by_compiler = false;
    macro->is_used = true;
    macro->value.clear();
    emit_message(state == macro_defined ? msg::macro_defined : msg::macro_undefined, name);
    return *macro;
}

void warn_if_reserved(std::string_view name)
{
    if (is_reserved_word(name))
        emit_message(msg::keyword_cannot_be_macro);
}

// Stops on the end of the directive. Braces that come in pairs belong to the text.
std::string read_macro_text(tscannerfile& scanner)
{
    std::string text;
    int open_braces = 0;
    for (scanner.skip_whitespace(); open_braces > 0 || !scanner.at_directive_end(); scanner.read_char_in_comment()) {
        // Only in a comment with curly braces can a brace be mistaken for the end. For the text
        // a{b}c the count goes to 1 at the opening brace and back to 0 at the closing one, so the
        // next closing brace ends the directive.
        if (comment_style == comment_curly)
            open_braces += (current_char == '{') - (current_char == '}');
        text += is_line_end(current_char) ? '\n' : static_cast<char>(current_char);
        if (text.size() > max_macro_length)
            emit_message(msg::macro_buffer_overflow);
    }
    // A blank tells a macro that expands to nothing from one that has no text.
    return text.empty() ? " " : text;
}

void define_directive(tscannerfile& scanner, DefineSyntax syntax)
{
    const bool value_follows = syntax == define_value_follows_name;
    const std::string name = read_directive_word(scanner);
    tmacro& macro = reset_local_macro(name, macro_defined);
    scanner.skip_whitespace();

    // Accepting a character consumes it, so this may run only once for each directive.
    const auto accept_assignment = [&] { return scanner.accept_char(':') && scanner.accept_char('='); };
    // With macro support off the value is not stored. The name is already defined by then and
    // still works as a conditional symbol.
    if (!active_settings.has(ms_macros)) {
        if (accept_assignment())
            emit_message(msg::macro_support_off);
    } else if (value_follows || accept_assignment()) {
        warn_if_reserved(name);
        macro.value = read_macro_text(scanner);
    }
}

void setc_directive(tscannerfile& scanner)
{
    const std::string name = read_directive_word(scanner);
    tmacro& macro = reset_local_macro(name, macro_defined);
    // This must follow the reset, which clears the flag. With it set, expand_macro does not put
    // the value in place of the name in ordinary source text.
    macro.set_by_compiler = true;
    warn_if_reserved(name);

    scanner.skip_whitespace();
    scanner.accept_char(':');
    if (!scanner.accept_char('=')) {
        emit_message(msg::conditional_syntax_error);
        return;
    }
    PreprocessorValue value = evaluate_preproc_expression(scanner);
    require_preproc_type(value, {cte_boolean, cte_integer}, "SETC");
    // The macro was reset before the expression was read, so after this error it stays defined,
    // but without a value.
    if (value.text.empty()) {
        emit_message(msg::conditional_syntax_error);
        return;
    }
    // Booleans are stored in one spelling: a nonzero value becomes TRUE and zero becomes FALSE. An
    // integer keeps the text that the evaluation gave.
    if (value.type == tctetype{cte_boolean})
        value.text = value.is_nonzero_integer() ? "TRUE" : "FALSE";
    emit_message(msg::macro_set_to, name, value.text);
    macro.value = std::move(value.text);
}

void undef_directive(tscannerfile& scanner)
{
    reset_local_macro(read_directive_word(scanner), macro_undefined);
}

constexpr tdirectiveitem macro_table[] = {
    {"I", include_directive},
    {"INCLUDE", include_directive, dm_normal},
    {"DEFINE", [](tscannerfile& scanner) { define_directive(scanner, define_value_after_assignment); }},
    {"DEFINEC", [](tscannerfile& scanner) { define_directive(scanner, define_value_follows_name); }, dm_mac},
    {"SETC", setc_directive, dm_mac},
    {"UNDEF", undef_directive},
    {"UNDEFC", undef_directive, dm_mac},
};

} // namespace

DirectiveList macro_directives()
{
    return macro_table;
}

bool test_macro_defined(std::string_view name)
{
    tmacro* macro = find_macro(name);
    if (!macro)
        return false;
    // The mark is set even when the macro exists but is undefined, since the question was still
    // asked about it.
    macro->is_used = true;
    return macro->is_defined;
}

void set_setting_macro(std::string_view name, MacroState state)
{
    if (state == macro_defined)
        define_macro(name);
    else
        undefine_macro(name);
}

// `depth` is that of the text in which the name stands. The macro's tokens get the position of its definition.
bool tscannerfile::expand_macro(int depth)
{
    tmacro* macro = find_macro(token_text);
    // is_defined needs no test here, because reset_local_macro clears the value when a macro is
    // undefined.
    if (!macro || macro->set_by_compiler || macro->value.empty())
        return false;
    // A macro that names itself would otherwise expand without end. Each expansion pushes its text
    // one level deeper: a name at depth 0 yields text at depth 1, until max_macro_depth stops it.
    if (depth >= max_macro_depth) {
        emit_message(msg::macro_too_deep);
        return false;
    }
    macro->is_used = true;
    // current_char has already been read from the outer text, so it is handed over along with the
    // new input. The read_char that follows then moves on to the macro's text, which is known not
    // to be empty.
    push_input({.text = macro->value, .file_index = macro->decl_pos.file_index, .macro_depth = depth + 1},
               macro->decl_pos.line, current_char);
    read_char();
    return true;
}
