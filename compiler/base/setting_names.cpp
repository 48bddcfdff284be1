// From the words of options and directives to the values of settings.
#include "base/setting_names.h"

#include "base/settings.h"
#include "base/text/text.h"

#include <algorithm>
#include <span>

namespace {

/// The conventions without a name cannot be made the default.
constexpr std::string_view calling_convention_words[] = {"",        "CDECL",     "CPPDECL", "FAR16",    "OLDVLTCALL",
                                                         "",        "",          "PASCAL",  "REGISTER", "SAFECALL",
                                                         "STDCALL", "SOFTFLOAT", "MWPASCAL"};
// The empty entry takes index 0, so that DWARFSETS stands at its switch's value, 1.
constexpr std::string_view debug_switch_names[] = {"", "DWARFSETS"};

// Pairs a word with a pointer to the member it sets, so that parse_alignment_spec needs one
// assignment for all the keys.
struct AlignmentKey {
    std::string_view name;
    int32_t talignmentrecord::*field;
};
// The words must be in capitals: they are compared exactly, with text that has been converted to
// upper case.
constexpr AlignmentKey alignment_keys[] = {
    {"PROC", &talignmentrecord::proc_align},
    {"JUMP", &talignmentrecord::jump_align},
    {"LOOP", &talignmentrecord::loop_align},
    {"CONSTMIN", &talignmentrecord::const_align_min},
    {"CONSTMAX", &talignmentrecord::const_align_max},
    {"VARMIN", &talignmentrecord::var_align_min},
    {"VARMAX", &talignmentrecord::var_align_max},
    {"LOCALMIN", &talignmentrecord::local_align_min},
    {"LOCALMAX", &talignmentrecord::local_align_max},
    {"RECORDMIN", &talignmentrecord::record_align_min},
    {"RECORDMAX", &talignmentrecord::record_align_max},
};

// The position in the table is the result: "armv4" is entry 2 of arm_cpu_type_names and gives the
// value 2. A table must therefore follow the order of its enumeration, with a filler for each
// value that has no word.
template <typename Value>
bool value_by_name(std::span<const std::string_view> names, std::string_view name, Value& value)
{
    const auto found = std::find_if(names.begin(), names.end(), [&](auto entry) { return equal_nocase(entry, name); });
    if (found == names.end())
        return false;
    value = static_cast<Value>(found - names.begin());
    return true;
}

// "REGVAR,NOPEEPHOLE" sets switch 4 and clears switch 8; switches not mentioned keep their state.
// Items are applied from left to right, so the last mention of a switch wins. An unknown item only
// makes the result false, and the loop ends at the first empty item.
template <typename Switch>
bool parse_switch_list(std::span<const std::string_view> names, std::string_view text, enum_set<Switch>& switches)
{
    bool all_known = true;
    std::string rest = upper_shortstring(text);
    for (std::string item; !(item = get_next_token(rest, ',')).empty();) {
        // The prefix is cut off before the look-up, so a switch whose own name began with NO could
        // not be found.
        const bool off = item.starts_with("NO");
        Switch which{};
        if (value_by_name(names, std::string_view(item).substr(off ? 2 : 0), which))
            switches.set(which, !off);
        else
            all_known = false;
    }
    return all_known;
}

} // namespace

bool calling_convention_by_name(std::string_view name, tcallingconvention& value)
{
    if (equal_nocase(name, "DEFAULT")) {
        value = cc_stdcall;
        return true;
    }
    // The table has empty entries at 0, 5 and 6, and an empty name would match the first of them.
    return !name.empty() && value_by_name(calling_convention_words, name, value);
}

bool arm_cpu_type_by_name(std::string_view name, tarmcputype& value)
{
    return value_by_name(arm_cpu_type_names, name, value);
}

bool fpu_type_by_name(std::string_view name, tarmfputype& value)
{
    // Looked up into a local first, because a name can be known and still not be usable, and the
    // caller's value must then stay as it was.
    tarmfputype found{};
    if (!value_by_name(fpu_type_names, name, found) || !usable_fpu_types.has(found))
        return false;
    value = found;
    return true;
}

bool feature_by_name(std::string_view name)
{
    RuntimeFeature feature{};
    // This table has no empty first entry: HEAP is the feature with value 0.
    if (!value_by_name(feature_names, name, feature))
        return false;
    feature_set.add(feature);
    return true;
}

bool parse_min_fp_const_precision(std::string_view text, FloatConstantPrecision& value)
{
    // Text that is no number becomes 0 and is refused below, just as 16 or 80 would be.
    const int32_t bits = equal_nocase(text, "DEFAULT") ? 32 : parse_int32(text).value_or(0);
    if (bits != 32 && bits != 64)
        return false;
    value = bits == 32 ? fp_precision_single : fp_precision_double;
    return true;
}

bool parse_optimizer_switches(std::string_view text, OptimizerSwitchSet& switches)
{
    return parse_switch_list(optimizer_switch_names, text, switches);
}

bool parse_debug_switches(std::string_view text, DebugSwitchSet& switches)
{
    return parse_switch_list(debug_switch_names, text, switches);
}

bool parse_alignment_spec(std::string_view text, talignmentrecord& alignment)
{
    bool all_known = true;
    // Values are collected here and merged once at the end, so `alignment` is untouched while the
    // text is being read.
    talignmentrecord given;
    std::string rest = upper_shortstring(text);
    for (std::string name; !(name = get_next_token(rest, '=')).empty();) {
        // The value is taken off the text before the key is looked up, so that after an unknown
        // key the next name still starts in the right place. A value that is no number counts as
        // 0.
        const int32_t value = parse_int32(trim_blanks(get_next_token(rest, ','))).value_or(0);
        const auto* key = std::find_if(std::begin(alignment_keys), std::end(alignment_keys),
                                       [&](const AlignmentKey& entry) { return entry.name == name; });
        if (key != std::end(alignment_keys))
            given.*key->field = value;
        else
            all_known = false;
    }
    // Reached with unknown keys too: in "PROC=16,FOO=2" the 16 is merged although the result is
    // false.
    merge_alignment(alignment, given);
    return all_known;
}
