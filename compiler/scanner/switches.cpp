// What each switch letter does, and what a change of the language mode entails.
#include "scanner/switches.h"

#include "base/messages.h"
#include "base/text/text.h"
#include "scanner/directives/dispatcher.h"
#include "scanner/directives/macros.h"

#include <vector>

namespace {

// Maps a switch letter to a kind of effect and then to a change of the settings.
// handle_switch_letter applies what meaning_of_letter finds, and is_switch_on uses the same lookup
// to compare a state without changing anything. Local switches go into next_local_switches and
// reach active_settings later, while module switches, packing and the optimizer act on
// active_settings directly. Pushing the switches and changing the mode therefore apply the pending
// set first.
enum class tswitchkind : uint8_t {
    ignored,
    local,
    module,
    illegal,
    unsupported,
    unsupported_on,
    alignment,
    optimization,
    enum_size,
};

// The constructors are implicit so that meaning_of_letter can return a kind or a bit; the enum
// type of the bit decides the kind. Only the bit that matches `kind` means anything, the other
// keeps its zero value.
struct SwitchLetter {
    constexpr SwitchLetter(tswitchkind kind) : kind(kind) {}
    constexpr SwitchLetter(tlocalswitchbit bit) : kind(tswitchkind::local), local_bit(bit) {}
    constexpr SwitchLetter(tmoduleswitchbit bit) : kind(tswitchkind::module), module_bit(bit) {}

    tswitchkind kind;
    tlocalswitchbit local_bit{};
    tmoduleswitchbit module_bit{};
};

SwitchLetter meaning_of_letter(char letter)
{
    // These letters have another meaning under df_mac, so the same letter can give different
    // results before and after a mode change: J is ls_external_vars here and ls_writable_constants
    // below. Letters not listed here go on to the common table.
    if (active_settings.has(df_mac)) {
        switch (letter) {
        case 'A': return tswitchkind::unsupported;
        case 'J': return ls_external_vars;
        case 'U': return tswitchkind::illegal;
        case 'Z': return ls_exported_vars;
        default: break;
        }
    }
    switch (letter) {
    case 'A': return tswitchkind::alignment;
    case 'B': return ls_complete_boolean_eval;
    case 'C': return ls_assertions;
    case 'D': return ms_debug_info;
    case 'E': return ms_fp_emulation;
    case 'F':
    case 'G': return tswitchkind::ignored;
    case 'H': return ls_long_strings;
    case 'I': return ls_io_checks;
    case 'J': return ls_writable_constants;
    case 'M': return ls_type_info;
    case 'O': return tswitchkind::optimization;
    case 'P': return ms_open_strings;
    case 'Q': return ls_overflow_checks;
    case 'R': return ls_range_checks;
    case 'S': return ls_stack_checks;
    case 'T': return ls_typed_address;
    case 'U': return tswitchkind::unsupported_on;
    case 'V': return ls_strict_var_strings;
    case 'W': return ls_stack_frames;
    case 'X': return ms_extended_syntax;
    case 'Z': return tswitchkind::enum_size;
    default: return tswitchkind::unsupported;
    }
}

bool check_letter_and_state(char letter, char state)
{
    // The letter must already be in upper case, so both callers convert it first. A state of '*'
    // is refused like any other character that is not '+' or '-'.
    const bool is_valid = letter >= 'A' && letter <= 'Z' && (state == '+' || state == '-');
    if (!is_valid)
        emit_message(msg::illegal_switch, "");
    return is_valid;
}

void set_module_switch(tmoduleswitchbit bit, bool on)
{
    // Line information for the whole run is read from the debug information.
    const bool must_stay_on = bit == ms_debug_info && active_settings.has(gs_line_info);
    // The header check stands first, so it is made even when the change is then refused. With
    // gs_line_info set, {$D-} leaves ms_debug_info as it is, without a message from here.
    if (require_open_module_header() && (on || !must_stay_on))
        active_settings.set(bit, on);
}

constexpr size_t max_pushed_switches = 21;
// One stack for the whole run, which a nested compilation does not save: a POP in a unit may take what the
// module that uses it pushed.
std::vector<LocalSwitchSet> pushed_switches;

struct LanguageMode {
    std::string_view name;
    ModeSwitchSet switches;
    int8_t pack_enum;
};

// set_compile_mode compares these names exactly, so a new entry has to be in upper case.
constexpr LanguageMode language_modes[] = {
    {"DEFAULT", default_mode_switches, 4}, {"VLT", default_mode_switches, 4}, {"OBJVLT", objvlt_mode_switches, 4},
    {"DELPHI", delphi_mode_switches, 1},   {"TP", tp_mode_switches, 1},       {"DOVRIN", mac_mode_switches, 2},
};

void apply_mode(tcompilersettings& settings, const LanguageMode& mode)
{
    // This replaces the whole set of mode switches, so whatever was added to it for the previous
    // mode is gone and has to be added again by the caller.
    settings.mode_switches = mode.switches;
    settings.pack_enum = mode.pack_enum;
    // Long strings and inlining are written in both directions, so the previous mode's choice does
    // not survive. Bit packing and goto are only turned on below; a mode without those flags
    // leaves them as they were.
    settings.set(ls_long_strings, mode.switches.has(df_default_longstrings));
    settings.set(ls_inline, mode.switches.has(df_default_inline));
    if (mode.switches.has(df_mac))
        settings.set(ls_bitpacking);
    if (mode.switches.has_any({df_delphi, df_tp, df_mac}))
        settings.set(ms_goto);
}

void set_mode_macro(MacroState state)
{
    constexpr std::pair<tdialectflag, std::string_view> macros[] = {
        {df_delphi, "VLT_DELPHI"}, {df_tp, "VLT_TP"}, {df_objvlt, "VLT_OBJVLT"}, {df_mac, "VLT_DOVRIN"}};
    // The flags come from active_settings, not from a parameter, so the call that undefines the
    // macros has to run before the mode changes and the one that defines them after it.
    for (const auto& [flag, name] : macros)
        if (active_settings.has(flag))
            set_setting_macro(name, state);
}

} // namespace

void set_local_switch(tlocalswitchbit bit, bool on)
{
    // Only the first change since the last application copies the active set. For {$R+}{$Q+}
    // before one token, R starts from the active switches and Q adds to the result; a second copy
    // would lose R.
    if (!local_switches_changed)
        next_local_switches = active_settings.local_switches;
    next_local_switches.set(bit, on);
    local_switches_changed = true;
}

void push_local_switches()
{
    if (pushed_switches.size() >= max_pushed_switches)
        emit_message(msg::too_many_pushes);
    // Without this, {$R+} directly before the push would be missing from the saved set.
    apply_pending_local_switches();
    pushed_switches.push_back(active_settings.local_switches);
}

void pop_local_switches()
{
    // The return also keeps back() from being called on an empty vector, which is undefined.
    if (pushed_switches.empty()) {
        emit_message(msg::pop_without_push);
        return;
    }
    // The restored set waits for the next token like any other local change. It replaces the
    // pending set as a whole, so an {$R-} just before the POP has no effect.
    next_local_switches = pushed_switches.back();
    local_switches_changed = true;
    pushed_switches.pop_back();
}

void switch_optimizer(bool on)
{
    // Both directions replace the whole set: turning the optimizer off also clears switches that
    // were chosen one by one.
    active_settings.optimizer_switches = on ? level2_optimizer_switches : OptimizerSwitchSet();
}

void handle_switch_letter(char letter, char state)
{
    letter = upcase_char(letter);
    if (!check_letter_and_state(letter, state))
        return;
    const bool on = state == '+';
    const std::string name{'$', letter};
    const SwitchLetter meaning = meaning_of_letter(letter);
    switch (meaning.kind) {
    case tswitchkind::local: set_local_switch(meaning.local_bit, on); break;
    case tswitchkind::module: set_module_switch(meaning.module_bit, on); break;
    case tswitchkind::alignment: active_settings.pack_records = on ? 4 : 1; break;
    case tswitchkind::enum_size: active_settings.pack_enum = on ? 4 : 1; break;
    case tswitchkind::optimization: switch_optimizer(on); break;
    case tswitchkind::ignored: emit_message(msg::ignored_switch, name); break;
    case tswitchkind::illegal: emit_message(msg::illegal_switch, name); break;
    case tswitchkind::unsupported: emit_message(msg::unsupported_switch, name); break;
    // {$U-} asks for nothing and passes silently; only {$U+} is reported.
    case tswitchkind::unsupported_on:
        if (on)
            emit_message(msg::unsupported_switch, name);
        break;
    }
}

bool is_switch_on(char letter, char state)
{
    letter = upcase_char(letter);
    if (!check_letter_and_state(letter, state))
        return false;
    const SwitchLetter meaning = meaning_of_letter(letter);
    // Kinds without a clause here, such as alignment and optimization, count as off: for the
    // letter O the answer is true for '-' and false for '+', whatever the optimizer is set to. An
    // enum size other than 4 counts as off too.
    const bool on = (meaning.kind == tswitchkind::local && active_settings.has(meaning.local_bit)) ||
                    (meaning.kind == tswitchkind::module && active_settings.has(meaning.module_bit)) ||
                    (meaning.kind == tswitchkind::enum_size && active_settings.pack_enum == 4);
    return on == (state == '+');
}

bool set_compile_mode(std::string_view name, ModeReach reach)
{
    for (const LanguageMode& mode : language_modes) {
        if (mode.name != name)
            continue;
        // apply_mode writes long strings and inlining straight into the local switches. A set
        // still pending from an earlier {$R+} would later overwrite all of them and undo the
        // mode's choice, so it is applied now.
        apply_pending_local_switches();
        set_mode_macro(macro_undefined);
        apply_mode(active_settings, mode);
        if (reach == mode_of_every_module)
            apply_mode(option_settings, mode);
        // apply_mode has just replaced the mode switches, so the flag that follows from
        // gs_exceptions is put back here.
        if (active_settings.has(gs_exceptions))
            active_settings.mode_switches.add(df_exceptions);
        set_mode_macro(macro_defined);
        return true;
    }
    return false;
}
