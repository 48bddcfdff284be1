// The directives that change the settings: switches by their long names, packing, the language mode, verbosity.
#include "asm/inline/reader.h"
#include "base/host/system.h"
#include "base/messages.h"
#include "base/scoped_value.h"
#include "base/setting_names.h"
#include "base/text/code_pages.h"
#include "base/text/text.h"
#include "scanner/directives/dispatcher.h"
#include "scanner/directives/macros.h"
#include "scanner/scanner.h"
#include "scanner/switches.h"
#include "symbols/module.h"

#include <bit>
#include <utility>

namespace {

// Changes active_settings, the settings in force, from directives in the source. Handlers read a
// state, word or number from the scanner, check it and store it; most report a word they do not
// know. option_settings serves as the source for DEFAULT and for the state '*', which bring back
// the value held there. setting_table joins the names to the handlers, many of which are templates
// with the switch as their parameter. Some settings are mirrored in macros, which are updated
// along with them.
bool is_sign(char state)
{
    return state == '+' || state == '-';
}

// Gives a switch letter its long name: when the state read is '+', ASSERTIONS calls
// handle_switch_letter with 'C' and '+'. Any state that is not a sign changes nothing here.
template <char Letter>
void switch_letter_directive(tscannerfile& scanner)
{
    if (const char state = scanner.read_state(); is_sign(state))
        handle_switch_letter(Letter, state);
}

template <char Letter>
void verbosity_directive(tscannerfile& scanner)
{
    // The braces build a string of two characters, the letter and its sign, such as H+ for hints.
    if (const char state = scanner.read_state(); is_sign(state))
        set_verbosity_letters(std::string{Letter, state});
}

template <tmoduleswitchbit Bit>
void module_switch_directive(tscannerfile& scanner)
{
    if (const char state = scanner.read_state(); is_sign(state))
        active_settings.set(Bit, state == '+');
}

// Local switches go through set_local_switch, while module switches are written straight into
// active_settings. A new row in the table must use the template that fits the kind of its switch.
template <tlocalswitchbit Bit>
void local_switch_directive(tscannerfile& scanner)
{
    if (const char state = scanner.read_state(); is_sign(state))
        set_local_switch(Bit, state == '+');
}

void checkpointer_directive(tscannerfile& scanner)
{
    const char state = scanner.read_state_with_default();
    // A star takes the value from option_settings, whatever directives have set since.
    if (state == '*')
        set_local_switch(ls_pointer_checks, option_settings.has(ls_pointer_checks));
    else if (is_sign(state))
        set_local_switch(ls_pointer_checks, state == '+');
}

void handle_pic_directive(tscannerfile& scanner)
{
    // On a target without position-independent code the directive ends here, with its argument
    // unread and the setting unchanged.
    if (target_has(tf_no_pic))
        emit_message(msg::pic_ignored);
    else
        module_switch_directive<ms_pic>(scanner);
}

void profile_directive(tscannerfile& scanner)
{
    module_switch_directive<ms_profile>(scanner);
    // The macro follows the setting after the directive, not the sign that was read. If the state
    // was no sign, the macro is simply set again to match the old value.
    set_setting_macro("VLT_PROFILE", active_settings.has(ms_profile) ? macro_defined : macro_undefined);
}

// The size is part of the directive's name, as in A4, so there is no argument to read.
template <int8_t Bytes>
void fixed_alignment_directive(tscannerfile&)
{
    active_settings.pack_records = Bytes;
}

template <int8_t Bytes>
void fixed_enum_size_directive(tscannerfile&)
{
    active_settings.pack_enum = Bytes;
}

// A word that read_size accepts, with the value it stands for. Clearing is_known makes the word
// count as unknown, which lets a list hold words that belong to one dialect only.
struct NamedSize {
    std::string_view name;
    int8_t value;
    bool is_known = true;
};

// Reads one of the words, or a power of two up to `limit`. The argument's text is left in `token_text`.
bool read_size(tscannerfile& scanner, std::initializer_list<NamedSize> words, int limit, int8_t& setting)
{
    scanner.skip_whitespace();
    if (is_decimal_digit(static_cast<char>(current_char))) {
        const int32_t size = scanner.read_number_value();
        // A power of two has exactly one bit set: 8 passes, while 12 is 8 + 4 and fails. Zero
        // fails as well, so a stored 0 can come only from a word. The limits passed in, at most
        // 32, fit the int8_t setting.
        const bool is_valid = size > 0 && size <= limit && std::has_single_bit(static_cast<uint32_t>(size));
        if (is_valid)
            setting = static_cast<int8_t>(size);
        // A rejected number leaves the setting as it was, and the caller reports the error.
        return is_valid;
    }
    scanner.read_identifier();
    // The match is against token_text, which read_identifier has just filled and which the callers
    // also show in their messages.
    for (const NamedSize& word : words) {
        if (word.is_known && word.name == token_text) {
            setting = word.value;
            return true;
        }
    }
    return false;
}

void align_directive(tscannerfile& scanner)
{
    const bool mac = active_settings.has(df_mac);
    // The last three words count only in the Macintosh dialect. Elsewhere they are refused like
    // any unknown word.
    if (!read_size(scanner, {{"ON", 4}, {"OFF", 1}, {"MAC68K", 2, mac}, {"POWER", 4, mac}, {"RESET", 0, mac}}, 32,
                   active_settings.pack_records))
        emit_message(msg::illegal_record_alignment, token_text);
}

void packrecords_directive(tscannerfile& scanner)
{
    // C stores the marker pack_records_c instead of a size, and the two default words store 0.
    if (!read_size(scanner, {{"C", pack_records_c}, {"NORMAL", 0}, {"DEFAULT", 0}}, 32, active_settings.pack_records))
        emit_message(msg::illegal_record_alignment, token_text);
}

void packenum_directive(tscannerfile& scanner)
{
    // The limit of 4 leaves 1, 2 and 4 as valid numbers, and both words stand for 4.
    if (!read_size(scanner, {{"NORMAL", 4}, {"DEFAULT", 4}}, 4, active_settings.pack_enum))
        emit_message(msg::illegal_enum_size, token_text);
}

void packset_directive(tscannerfile& scanner)
{
    // All three words store 0, which cannot be written as a number, because read_size refuses
    // zero.
    if (!read_size(scanner, {{"FIXED", 0}, {"NORMAL", 0}, {"DEFAULT", 0}}, 8, active_settings.set_alloc))
        emit_message(msg::illegal_set_packing);
}

void codealign_directive(tscannerfile& scanner)
{
    parse_alignment_spec(read_directive_text(scanner), active_settings.alignment);
}

void asmmode_directive(tscannerfile& scanner)
{
    const std::string name = read_directive_word(scanner);
    if (in_asm_statement)
        emit_message(msg::asm_mode_inside_asm, name);
    if (name == "DEFAULT")
        active_settings.asm_mode = option_settings.asm_mode;
    else if (!select_asm_mode(name, active_settings.asm_mode))
        emit_message(msg::illegal_asm_style, name);
}

void calling_directive(tscannerfile& scanner)
{
    const std::string name = read_directive_word(scanner);
    if (name.empty())
        emit_message(msg::routine_directive_expected);
    else if (!calling_convention_by_name(name, active_settings.default_call_convention))
        emit_message(msg::unknown_routine_directive, name);
}

void codepage_directive(tscannerfile& scanner)
{
    if (!require_open_module_header())
        return;
    const std::string name = trim_blanks(read_directive_text(scanner));
    // Both spellings of UTF-8 lead to the same constant and need no loaded table. Any other page
    // must be loaded, and its name is stored in lower case.
    if (equal_nocase(name, "UTF8") || equal_nocase(name, "UTF-8"))
        active_settings.source_code_page = utf8_code_page;
    else if (is_code_page_loaded(name))
        active_settings.source_code_page = lower_shortstring(name);
    else
        emit_message(msg::unknown_code_page, name);
}

void fputype_directive(tscannerfile& scanner)
{
    // The name is built from the current setting at each call. The first call therefore undefines
    // the macro of the old type, and the second, after the setting may have changed, defines that
    // of the new one. Moving either call across the assignment would leave a macro that does not
    // match the setting.
    const auto macro_name = [] { return concat_text({"FPU", fpu_type_names[active_settings.fpu_type]}); };
    set_setting_macro(macro_name(), macro_undefined);
    if (!fpu_type_by_name(upper_shortstring(trim_blanks(read_directive_text(scanner))), active_settings.fpu_type))
        emit_message_text(lvl_error, "Illegal FPU type");
    set_setting_macro(macro_name(), macro_defined);
}

void interfaces_directive(tscannerfile& scanner)
{
    const std::string name = read_directive_word(scanner);
    if (name == "COM")
        active_settings.interface_type = interfaces_com;
    else if (name == "CORBA")
        active_settings.interface_type = interfaces_corba;
    else if (name == "DEFAULT")
        active_settings.interface_type = option_settings.interface_type;
    else
        emit_message(msg::illegal_interface_type);
}

void maxfpuregisters_directive(tscannerfile& scanner)
{
    constexpr int32_t register_count = 8;
    constexpr int8_t no_limit = -1;

    const std::string word = read_directive_word(scanner);
    if (const auto count = parse_int32(word); count && *count <= register_count)
        active_settings.max_fpu_registers = static_cast<int8_t>(*count);
    else if (word == "NORMAL" || word == "DEFAULT")
        active_settings.max_fpu_registers = no_limit;
    else
        emit_message(msg::illegal_fpu_register_limit);
}

void minfpconstprec_directive(tscannerfile& scanner)
{
    const std::string word = read_directive_word(scanner);
    if (!parse_min_fp_const_precision(word, active_settings.min_fp_const_precision))
        emit_message(msg::illegal_float_precision, word);
}

void optimization_directive(tscannerfile& scanner)
{
    const std::string word = read_directive_word(scanner);
    // ON and OFF switch the optimizer as a whole and DEFAULT restores the switches of
    // option_settings. Only other words are parsed as the names of single optimizations.
    if (word == "ON" || word == "OFF")
        switch_optimizer(word == "ON");
    else if (word == "DEFAULT")
        active_settings.optimizer_switches = option_settings.optimizer_switches;
    else if (!parse_optimizer_switches(word, active_settings.optimizer_switches))
        emit_message(msg::illegal_optimization, word);
}

void mode_directive(tscannerfile& scanner)
{
    // The permission is used up by the first attempt, even one that fails the checks below. The
    // old value is kept to judge this directive.
    const bool is_first = std::exchange(active_module->mode_switch_allowed, false);
    if (!require_open_module_header())
        return;
    const std::string name = read_directive_word(scanner);
    // A second mode directive is refused, with one exception: DOVRIN while the Macintosh dialect
    // is active.
    if (!is_first && !(active_settings.has(df_mac) && name == "DOVRIN"))
        emit_message(msg::mode_switch_not_allowed, name);
    else if (!set_compile_mode(name, mode_of_module))
        emit_message(msg::illegal_switch, name);
}

// Single warnings cannot be switched; only the form is checked.
void warn_directive(tscannerfile& scanner)
{
    // The first word, which says what warning is meant, is read only to get to the state behind
    // it.
    read_directive_word(scanner);
    const std::string state = read_directive_word(scanner);
    if (state != "ON" && state != "OFF")
        emit_message(msg::illegal_warn_state);
}

void wait_directive(tscannerfile&)
{
    // The prompt has the info level, which may be switched off. The level is added for this scope
    // only, and the old verbosity returns when the function ends.
    scoped_value verbosity(compiler_status.verbosity, compiler_status.verbosity | tmsglevelflags{lvl_info});
    emit_message(msg::press_return);
    // Output still held back must be written before the read blocks, or the user would wait
    // without seeing the prompt.
    flush_message_output();
    read_console_line();
}

// Accepts a directive that has no effect here, so that its name is known and sources that use it
// still compile. Its argument is left unread.
void ignored_directive(tscannerfile&) {}

// The character arguments are the one-letter names of the same switches, so BOOLEVAL and the
// letter B act on one setting. The letters under HINTS, NOTES and WARNINGS are a separate set for
// verbosity: H there means hints, but long strings under LONGSTRINGS. Rows with dm_mac are for the
// Macintosh dialect.
constexpr tdirectiveitem setting_table[] = {
    {"ASSERTIONS", switch_letter_directive<'C'>},
    {"BOOLEVAL", switch_letter_directive<'B'>},
    {"DEBUGINFO", switch_letter_directive<'D'>},
    {"EXTENDEDSYNTAX", switch_letter_directive<'X'>},
    {"IOCHECKS", switch_letter_directive<'I'>},
    {"LOCALSYMBOLS", switch_letter_directive<'L'>},
    {"LONGSTRINGS", switch_letter_directive<'H'>},
    {"OPENSTRINGS", switch_letter_directive<'P'>},
    {"OVERFLOWCHECKS", switch_letter_directive<'Q'>},
    {"RANGECHECKS", switch_letter_directive<'R'>},
    {"REFERENCEINFO", switch_letter_directive<'Y'>},
    {"STACKFRAMES", switch_letter_directive<'W'>},
    {"TYPEDADDRESS", switch_letter_directive<'T'>},
    {"TYPEINFO", switch_letter_directive<'M'>},
    {"VARSTRINGCHECKS", switch_letter_directive<'V'>},
    {"WRITEABLECONST", switch_letter_directive<'J'>},

    {"HINTS", verbosity_directive<'H'>},
    {"NOTES", verbosity_directive<'N'>},
    {"WARNINGS", verbosity_directive<'W'>},
    {"WARN", warn_directive},
    {"WAIT", wait_directive},

    {"COPERATORS", module_switch_directive<ms_c_operators>},
    {"GOTO", module_switch_directive<ms_goto>},
    {"IMPLICITEXCEPTIONS", module_switch_directive<ms_implicit_exceptions>},
    {"MACRO", module_switch_directive<ms_macros>},
    {"SMARTLINK", module_switch_directive<ms_create_smart>},
    {"STATIC", module_switch_directive<ms_static_keyword>},
    {"PIC", handle_pic_directive},
    {"PROFILE", profile_directive},

    {"BITPACKING", local_switch_directive<ls_bitpacking>},
    {"INLINE", local_switch_directive<ls_inline>},
    {"MMX", local_switch_directive<ls_mmx>},
    {"OBJECTCHECKS", local_switch_directive<ls_object_checks>},
    {"SAFEFPUEXCEPTIONS", local_switch_directive<ls_safe_fpu_exceptions>},
    {"SATURATION", local_switch_directive<ls_saturation>},
    {"CHECKPOINTER", checkpointer_directive},
    {"PUSH", [](tscannerfile&) { push_local_switches(); }, dm_mac},
    {"POP", [](tscannerfile&) { pop_local_switches(); }, dm_mac},

    {"A1", fixed_alignment_directive<1>},
    {"A2", fixed_alignment_directive<2>},
    {"A4", fixed_alignment_directive<4>},
    {"A8", fixed_alignment_directive<8>},
    {"Z1", fixed_enum_size_directive<1>},
    {"Z2", fixed_enum_size_directive<2>},
    {"Z4", fixed_enum_size_directive<4>},
    {"ALIGN", align_directive},
    {"CODEALIGN", codealign_directive},
    {"MINENUMSIZE", packenum_directive},
    {"PACKENUM", packenum_directive},
    {"PACKRECORDS", packrecords_directive},
    {"PACKSET", packset_directive},

    {"ASMMODE", asmmode_directive},
    {"CALLING", calling_directive},
    {"CODEPAGE", codepage_directive},
    {"FPUTYPE", fputype_directive},
    {"INTERFACES", interfaces_directive},
    {"MAXFPUREGISTERS", maxfpuregisters_directive},
    {"MINFPCONSTPREC", minfpconstprec_directive},
    {"MODE", mode_directive},
    {"OPTIMIZATION", optimization_directive},

    {"EXTERNALSYM", ignored_directive},
    {"HPPEMIT", ignored_directive},
    {"NODEFINE", ignored_directive},
    {"WEAKPACKAGEUNIT", ignored_directive},
    {"LIBEXPORT", ignored_directive, dm_mac},
};

} // namespace

DirectiveList setting_directives()
{
    // The table has static storage, so a list that only refers to it stays valid after the return.
    return setting_table;
}
