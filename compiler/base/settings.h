// The compiler's settings.
//
// What a source file can change for itself is in `tcompilersettings`, of which there are two: the options fill
// `option_settings`, and every source file starts `active_settings` as a copy of that. What holds for the whole run
// is in the globals that follow.
#pragma once

#include "base/alignment.h"
#include "base/containers/link_map.h"
#include "base/files/search_path.h"
#include "base/switches.h"
#include "base/target_info.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

/// A code page's name of at most 20 characters, held in place so that the settings stay plain data.
class CodePageName {
public:
    static constexpr size_t max_length = 20;

    constexpr CodePageName& operator=(std::string_view name)
    {
        characters = {};
        for (size_t i = 0; i < name.size() && i < max_length; ++i)
            characters[i] = name[i];
        return *this;
    }
    constexpr explicit CodePageName(std::string_view name) { *this = name; }

    constexpr std::string_view view() const { return characters.data(); }
    constexpr operator std::string_view() const { return view(); }
    bool operator==(const CodePageName&) const = default;
    constexpr bool operator==(std::string_view name) const { return view() == name; }

private:
    std::array<char, max_length + 1> characters{};
};

// Values of `pack_records` that are no alignment.
inline constexpr int8_t pack_records_default = 0;
inline constexpr int8_t pack_records_c = -1;
inline constexpr int8_t pack_records_bits = -2;

struct tcompilersettings {
    GlobalSwitchSet global_switches{gs_check_unit_name, gs_link_static};
    ModuleSwitchSet module_switches{ms_extended_syntax, ms_implicit_exceptions};
    LocalSwitchSet local_switches{ls_io_checks, ls_writable_constants};
    ModeSwitchSet mode_switches = default_mode_switches;
    OptimizerSwitchSet optimizer_switches;
    DebugSwitchSet debug_switches;
    int8_t set_alloc = 0; ///< The granularity of set sizes in bytes; 0 for the two fixed sizes.
    int8_t pack_enum = 4; ///< The least size of an enumeration.
    talignmentrecord alignment;
    // The processors of all the targets are ARMv4 or later; ARMv3 lacks the halfword transfers.
    tarmcputype cpu_type = cpu_armv4;
    tarmcputype optimize_cpu_type = cpu_armv4;
    tarmfputype fpu_type = fpu_fpa;
    AsmMode asm_mode = asmmode_standard;
    InterfaceStyle interface_type = interfaces_com;
    tcallingconvention default_call_convention = cc_stdcall;
    CodePageName source_code_page{"8859-1"};
    int8_t pack_records = pack_records_default;
    int8_t max_fpu_registers = 0; ///< -1 for no limit.
    FloatConstantPrecision min_fp_const_precision = fp_precision_single;

    // A switch's type says which set it belongs to: `active_settings.has(ls_range_checks)`.
    bool has(tglobalswitchbit bit) const { return global_switches.has(bit); }
    bool has(tmoduleswitchbit bit) const { return module_switches.has(bit); }
    bool has(tlocalswitchbit bit) const { return local_switches.has(bit); }
    bool has(tdialectflag bit) const { return mode_switches.has(bit); }
    bool has(toptimisationflag bit) const { return optimizer_switches.has(bit); }
    bool has(tdebugswitchbit bit) const { return debug_switches.has(bit); }
    void set(tglobalswitchbit bit, bool on = true) { global_switches.set(bit, on); }
    void set(tmoduleswitchbit bit, bool on = true) { module_switches.set(bit, on); }
    void set(tlocalswitchbit bit, bool on = true) { local_switches.set(bit, on); }

    bool operator==(const tcompilersettings&) const = default;
};

extern tcompilersettings option_settings;
extern tcompilersettings active_settings;

/// Whether floating point is done by FPA instructions, which also store a double high word first.
inline bool uses_fpa_instructions()
{
    return is_fpa(active_settings.fpu_type) && !active_settings.has(ms_fp_emulation);
}

/// How far a field of a record in C layout may be aligned: as the C compiler of the target does it.
inline int32_t c_record_align_limit()
{
    const int32_t limit = active_settings.alignment.max_c_record_align;
    return target_has_eabi_c_compiler() ? std::max(limit, 8) : limit;
}

// The compilation.
extern std::string main_source_dir;
extern std::string main_source_name;
extern std::string main_source_as_given; ///< For messages: separators and case as the user wrote them.
extern int compile_depth; ///< How many source files are being compiled inside each other; 1 in the main source.
extern bool main_is_library;
extern bool build_all;                ///< -B
extern bool release_units;            ///< -Ur
extern std::string autoload_units;    ///< -Fa, separated by commas.
extern std::string main_routine_name; ///< -XM
extern RuntimeFeatures feature_set;   ///< -Sf
extern int trash_variable_mode;       ///< -gt: which of four patterns fills fresh variables; -1 for none.
extern int32_t jump_buffer_size;      ///< Of the run-time library's jump buffer; -1 until it is first needed.

// What the options chose; "none" leaves it to the target.
extern ttargetid target_set_by_option;
extern DebugFormatId debug_format_by_option;
extern AssemblerId asm_set_by_option;

// Places. Directories end in a separator.
extern std::string exe_path;                         ///< The compiler's own directory.
extern std::string output_file_name;                 ///< -o
extern std::string output_exe_dir;                   ///< -FE
extern std::string output_unit_dir;                  ///< -FU
extern std::optional<std::string> output_lib_prefix; ///< {$LIBPREFIX}
extern std::optional<std::string> output_lib_suffix; ///< {$LIBSUFFIX}
extern TSearchPathList units_path;
extern TSearchPathList includes_path;
extern TSearchPathList libraries_path;
extern TSearchPathList objects_path;
extern TSearchPathList frameworks_path;

// Outside tools.
extern std::string utilities_dir;       ///< -FD
extern std::string binutils_prefix;     ///< -XP
extern std::string rc_compiler_name;    ///< -FC
extern std::string res_linker_name;     ///< -FR
extern std::string linker_options;      ///< -k
extern std::string dynamic_linker;      ///< -FL
extern std::string library_search_root; ///< -Xr
extern std::string system_root;         ///< -XR
extern bool link_pass_shared;           ///< -Xc
extern bool no_std_lib_path;            ///< -Xd
extern bool link_type_given;            ///< -XD, -XS or -XX was used.
extern TLinkStrMap link_order_first;    ///< -XLA
extern TLinkStrMap link_order_last;     ///< -XLO

// The executable's header. A `_given` flag says that the user chose the value.
extern ApplicationType app_type;
extern int32_t stack_size; ///< 0 until an option, a directive or the target gives one.
extern int32_t heap_size;
extern bool pm_application; ///< -Dw
extern std::string description;
extern bool description_given;
extern int32_t pe_flags, image_base, min_stack_size, max_stack_size;
extern bool pe_flags_given, image_base_given, min_stack_size_given, max_stack_size_given;
extern std::optional<std::string> image_base_text; ///< -WB, in hexadecimal digits.
extern std::string dll_version_text;
extern uint16_t dll_major_version, dll_minor_version, dll_revision;
extern std::string screen_name, thread_name, copyright_text;
extern bool use_def_file, use_def_file_given;              ///< -WD
extern bool generate_import_section, import_section_given; ///< -WI
extern bool relocatable, relocatable_given;                ///< -WR, -WN, -WB

void reset_global_settings();
void release_global_settings();
