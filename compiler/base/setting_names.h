// The words by which options and directives name settings. Each table is indexed by the value that a word stands
// for. The parsers return false for what they do not know and then leave `value` alone.
#pragma once

#include "base/alignment.h"
#include "base/switches.h"

#include <string_view>

inline constexpr std::string_view calling_convention_names[] = {
    "",       "CDecl",    "CPPDecl",  "Far16",   "OldVLTCall", "InternProc", "SysCall",
    "Pascal", "Register", "SafeCall", "StdCall", "SoftFloat",  "MWPascal"};
inline constexpr std::string_view arm_cpu_type_names[] = {"", "ARMV3", "ARMV4", "ARMV5"};
inline constexpr std::string_view fpu_type_names[] = {"", "SOFT", "LIBGCC", "FPA", "FPA10", "FPA11", "VFP"};
inline constexpr std::string_view optimizer_switch_names[] = {
    "",           "LEVEL1",   "LEVEL2", "LEVEL3",     "REGVAR",  "UNCERTAIN", "SIZE",
    "STACKFRAME", "PEEPHOLE", "ASMCSE", "LOOPUNROLL", "TAILREC", "CSE",       "DFA"};
inline constexpr std::string_view feature_names[] = {
    "HEAP",        "INITFINAL", "RTTI",        "CLASSES",   "EXCEPTIONS", "EXITCODE", "ANSISTRINGS",
    "WIDESTRINGS", "TEXTIO",    "CONSOLEIO",   "FILEIO",    "RANDOM",     "VARIANTS", "OBJECTS",
    "DYNARRAYS",   "THREADING", "COMMANDARGS", "PROCESSES", "STACKCHECK"};

bool calling_convention_by_name(std::string_view name, tcallingconvention& value);
bool arm_cpu_type_by_name(std::string_view name, tarmcputype& value);
bool fpu_type_by_name(std::string_view name, tarmfputype& value);
/// Adds the feature to `feature_set`.
bool feature_by_name(std::string_view name);
bool parse_min_fp_const_precision(std::string_view text, FloatConstantPrecision& value);

// These read lists separated by commas, and apply the items they know even when there are others.

/// "REGVAR,NOPEEPHOLE"
bool parse_optimizer_switches(std::string_view text, OptimizerSwitchSet& switches);
bool parse_debug_switches(std::string_view text, DebugSwitchSet& switches);
/// "PROC=16,VARMAX=4"
bool parse_alignment_spec(std::string_view text, talignmentrecord& alignment);
