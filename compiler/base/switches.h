// Every switch and setting value by name. The numbers are stored in unit files, with inline routines and generics.
#pragma once

#include "base/enum_set.h"

#include <cstdint>

/// Switches of the whole run.
enum tglobalswitchbit : uint8_t {
    gs_check_unit_name = 1,       ///< Cleared by -Un.
    gs_constructor_init_done = 2, ///< -Ss
    gs_exceptions = 3,            ///< -Sx
    gs_load_vltylix = 6,          ///< -Sk
    gs_vector_operations = 7,     ///< -Sv
    gs_heap_trace = 8,            ///< -gh
    gs_line_info = 9,             ///< -gl
    gs_valgrind = 10,             ///< -gv
    gs_skip_regalloc = 11,        ///< -sr
    gs_stabs_preserve_case = 12,  ///< -gp
    gs_keep_asm_file = 13,        ///< -a
    gs_assemble_by_script = 14,   ///< -s: the assembler's commands go into the script.
    gs_asm_pipe = 15,             ///< -ap
    gs_asm_source_lines = 16,     ///< -al
    gs_asm_regalloc = 17,         ///< -ar
    gs_asm_tempalloc = 18,        ///< -at
    gs_asm_nodes = 19,            ///< -an
    gs_omit_linking = 20,         ///< -Cn, -E, -s: the linker's commands go into the script.
    gs_link_static = 21,          ///< -XS
    gs_link_smart = 22,           ///< -XX
    gs_link_shared = 23,          ///< -XD
    gs_def_file = 24,             ///< -D
    gs_strip = 25,                ///< -Xs
    gs_link_static_libs = 26,     ///< -Xt
    gs_link_on_target = 27,       ///< -st
    gs_external_linker = 28,      ///< -Xe
    gs_link_vtable_pass = 29,     ///< -Xv
    gs_separate_debug_file = 31,  ///< -Xg
    gs_link_map = 32,             ///< -Xm
    gs_no_default_link_order = 34 ///< -XLD
};
using GlobalSwitchSet = enum_set<tglobalswitchbit>;

/// Switches that hold for one module.
enum tmoduleswitchbit : uint8_t {
    ms_fp_emulation = 1,         ///< -Ce, $E
    ms_extended_syntax = 2,      ///< $X
    ms_open_strings = 3,         ///< $P
    ms_goto = 4,                 ///< -Sg, $GOTO
    ms_macros = 5,               ///< -Sm, $MACRO
    ms_c_operators = 6,          ///< -Sc, $COPERATORS
    ms_static_keyword = 7,       ///< -St, $STATIC
    ms_profile = 8,              ///< -pg, $PROFILE
    ms_debug_info = 9,           ///< -g, $D
    ms_compile_system = 10,      ///< -Us
    ms_implicit_exceptions = 12, ///< $IMPLICITEXCEPTIONS
    ms_create_smart = 13,        ///< -CX, $SMARTLINK
    ms_create_dynamic = 14,      ///< -CD
    ms_pic = 15,                 ///< -Cg, $PIC
    ms_browser_info = 16,        ///< -b
    ms_local_browser_info = 17   ///< -bl
};
using ModuleSwitchSet = enum_set<tmoduleswitchbit>;

/// Switches that may change from one token to the next.
enum tlocalswitchbit : uint8_t {
    ls_overflow_checks = 1,          ///< -Co, $Q
    ls_range_checks = 2,             ///< -Cr, $R
    ls_object_checks = 3,            ///< -CR, $OBJECTCHECKS
    ls_io_checks = 4,                ///< -Ci, $I
    ls_stack_checks = 5,             ///< -Ct, $S
    ls_pointer_checks = 6,           ///< -gc, $CHECKPOINTER
    ls_possible_overflow_checks = 7, ///< -CO
    ls_stack_frames = 8,             ///< $W
    ls_assertions = 9,               ///< -Sa, $C
    ls_type_info = 10,               ///< $M
    ls_complete_boolean_eval = 11,   ///< $B
    ls_writable_constants = 12,      ///< $J
    ls_enum_arithmetic = 13,         ///< On while the explicit value of an enumerator is read.
    ls_inline = 14,                  ///< -Si, $INLINE
    ls_safe_fpu_exceptions = 15,     ///< $SAFEFPUEXCEPTIONS
    ls_mmx = 16,                     ///< $MMX
    ls_saturation = 17,              ///< $SATURATION
    ls_typed_address = 18,           ///< $T
    ls_strict_var_strings = 19,      ///< $V
    ls_long_strings = 20,            ///< -Sh, $H
    ls_bitpacking = 21,              ///< $BITPACKING
    ls_external_vars = 22,           ///< $J in the Macintosh dialect.
    ls_exported_vars = 23            ///< $Z in the Macintosh dialect.
};
using LocalSwitchSet = enum_set<tlocalswitchbit>;

/// The features of which the language modes are made.
enum tdialectflag : uint8_t {
    df_none = 0, ///< In no mode.
    df_all = 1,  ///< In every mode.
    df_vlt = 2,
    df_objvlt = 3,
    df_delphi = 4,
    df_tp = 5,
    df_mac = 6,
    df_class = 7,
    df_array_of_const = 8,
    df_result = 9,
    df_reserved_10 = 10,
    df_var_directives = 11, ///< A variable's directives may follow its ";".
    df_nested_comments = 12,
    df_tp_procvar = 13, ///< Procedure variables take a routine without "@".
    df_mac_procvar = 14,
    df_full_headers = 15,       ///< An implementation repeats the whole header of its declaration.
    df_pointer_to_procvar = 16, ///< An untyped pointer can be assigned to a procedure variable.
    df_implicit_deref = 17,
    df_initfinal = 18,
    df_pointer_arithmetic = 19,
    df_default_longstrings = 20,
    df_out_params = 21,
    df_default_params = 22,
    df_hint_directives = 23,
    df_duplicate_names = 24, ///< Locals and parameters may take the names of members and of their function.
    df_property = 25,
    df_default_inline = 26,
    df_exceptions = 27
};
using ModeSwitchSet = enum_set<tdialectflag>;

inline constexpr ModeSwitchSet default_mode_switches{
    df_all,           df_vlt,       df_reserved_10,        df_var_directives,  df_nested_comments,
    df_full_headers,  df_initfinal, df_pointer_arithmetic, df_hint_directives, df_property,
    df_default_inline};
inline constexpr ModeSwitchSet objvlt_mode_switches =
    default_mode_switches |
    ModeSwitchSet{df_objvlt, df_class, df_array_of_const, df_result, df_out_params, df_default_params, df_exceptions};
inline constexpr ModeSwitchSet delphi_mode_switches{df_all,
                                                    df_delphi,
                                                    df_class,
                                                    df_array_of_const,
                                                    df_result,
                                                    df_reserved_10,
                                                    df_tp_procvar,
                                                    df_pointer_to_procvar,
                                                    df_implicit_deref,
                                                    df_initfinal,
                                                    df_pointer_arithmetic,
                                                    df_default_longstrings,
                                                    df_out_params,
                                                    df_default_params,
                                                    df_hint_directives,
                                                    df_duplicate_names,
                                                    df_property,
                                                    df_default_inline,
                                                    df_exceptions};
inline constexpr ModeSwitchSet tp_mode_switches{df_all, df_tp, df_tp_procvar, df_duplicate_names};
inline constexpr ModeSwitchSet mac_mode_switches{df_all, df_mac, df_result, df_var_directives, df_mac_procvar};

enum toptimisationflag : uint8_t {
    opt_none,
    opt_level1,
    opt_level2,
    opt_level3,
    opt_regvar,
    opt_uncertain,
    opt_size,
    opt_stackframe,
    opt_peephole,
    opt_asmcse,
    opt_loopunroll,
    opt_tailrec,
    opt_cse,
    opt_dfa
};
using OptimizerSwitchSet = enum_set<toptimisationflag>;

/// What -O1 switches on. PEEPHOLE stands for the peephole optimiser, so that -OoNOPEEPHOLE can turn it off.
inline constexpr OptimizerSwitchSet level1_optimizer_switches{opt_level1, opt_peephole};
/// What -O2, {$O+} and {$OPTIMIZATION ON} switch on.
inline constexpr OptimizerSwitchSet level2_optimizer_switches{opt_level1, opt_peephole,   opt_level2,
                                                              opt_regvar, opt_stackframe, opt_tailrec};

enum tdebugswitchbit : uint8_t { dbs_none, dbs_dwarf_sets };
using DebugSwitchSet = enum_set<tdebugswitchbit>;

/// What the run-time library offers; each one that is on defines a macro.
enum RuntimeFeature : uint8_t {
    feature_heap,
    feature_initfinal,
    feature_rtti,
    feature_classes,
    feature_exceptions,
    feature_exitcode,
    feature_ansistrings,
    feature_widestrings,
    feature_textio,
    feature_consoleio,
    feature_fileio,
    feature_random,
    feature_variants,
    feature_objects,
    feature_dynarrays,
    feature_threading,
    feature_commandargs,
    feature_processes,
    feature_stackcheck
};
using RuntimeFeatures = enum_set<RuntimeFeature>;

enum tcallingconvention : uint8_t {
    cc_none,
    cc_cdecl,
    cc_cppdecl,
    cc_far16,
    cc_oldvltcall,
    cc_internproc,
    cc_syscall,
    cc_pascal,
    cc_register,
    cc_safecall,
    cc_stdcall,
    cc_softfloat,
    cc_mwpascal
};

enum tarmcputype : uint8_t { cpu_none, cpu_armv3, cpu_armv4, cpu_armv5 };
enum tarmfputype : uint8_t { fpu_none, fpu_soft, fpu_libgcc, fpu_fpa, fpu_fpa10, fpu_fpa11, fpu_vfp };
/// The code generator has instructions for the FPA and calls for its own emulation, for nothing else.
inline constexpr enum_set<tarmfputype> usable_fpu_types{fpu_soft, fpu_fpa, fpu_fpa10, fpu_fpa11};

constexpr bool is_fpa(tarmfputype fpu)
{
    return fpu == fpu_fpa || fpu == fpu_fpa10 || fpu == fpu_fpa11;
}

/// The id of an inline-assembler reader.
enum AsmMode : uint8_t { asmmode_none = 0, asmmode_standard = 1, asmmode_gas = 6 };

enum InterfaceStyle : uint8_t { interfaces_com, interfaces_corba };

/// What a program's link makes.
enum ImageKind : uint8_t { image_executable, image_library };

/// The narrowest type that a floating-point constant is given.
enum FloatConstantPrecision : uint8_t { fp_precision_single, fp_precision_double };

enum ApplicationType : uint8_t {
    app_native = 1,
    app_gui,
    app_console,
    app_full_screen,
    app_tool,
    app_arm7,
    app_arm9,
    app_bundle
};
