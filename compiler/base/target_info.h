// Targets, assemblers, archivers, resource compilers and debug formats each describe themselves in a plain record,
// which they register under an id at start-up. Selecting an id copies its record into the current one of that kind.
#pragma once

#include "base/alignment.h"
#include "base/enum_set.h"
#include "base/factory.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

class TLinker;
class tresourcefile;

/// Stored in unit files.
enum ttargetid : uint8_t {
    target_none = 0,
    target_host = 5, ///< Describes the machine that runs the compiler; never a target.
    target_linux = 31,
    target_wince = 38,
    target_gba = 42,
    target_palmos = 45,
    target_nds = 47,
    target_embedded = 57,
    target_symbian = 60
};

enum ttargetflag : uint8_t {
    tf_under_development = 1,
    tf_use_def_file_exports = 2, ///< Routines must be declared `export` to be exported, and go into the .def file.
    tf_palmos_code_resources = 4,
    tf_palmos_data_resources = 5,
    tf_needs_symbol_size = 6,  ///< The assembler wants .size directives.
    tf_smartlink_sections = 7, ///< Smart linking by one section per symbol.
    tf_smartlink_library = 8,  ///< Smart linking by a library of many small objects.
    tf_needs_dwarf_cfi = 9,
    tf_short_file_names = 10,
    tf_library_needs_pic = 12,
    tf_needs_symbol_type = 13, ///< The assembler wants .type directives.
    tf_section_threadvars = 14,
    tf_files_case_sensitive = 15,
    tf_files_case_aware = 16, ///< File names keep their case, but it makes no difference.
    tf_pascal_p_extension = 17,
    tf_has_dll_scanner = 18, ///< Externals without a library name are listed and looked for in the libraries.
    tf_function_relative_addresses = 19, ///< In debug information.
    tf_winlike_widestring = 20,          ///< Wide strings have a byte length and no reference count.
    tf_requires_proper_alignment = 23,
    tf_no_pic = 24,
    tf_pic_default = 25,
    tf_no_generic_stack_check = 26
};
using TargetFlags = enum_set<ttargetflag>;

/// Stored in unit files.
enum CpuFamily : uint8_t {
    family_none,
    family_i386,
    family_m68k,
    family_alpha,
    family_powerpc,
    family_sparc,
    family_vm,
    family_ia64,
    family_x86_64,
    family_mips,
    family_arm,
    family_powerpc64
};
std::string_view cpu_family_name(CpuFamily family);

enum Endian : uint8_t { endian_little, endian_big };
enum Abi : uint8_t { abi_default, abi_sysv, abi_aix, abi_eabi, abi_armeb };
enum ScriptKind : uint8_t { script_none, script_dos, script_unix, script_amiga, script_mpw };
enum AssemblerId : uint8_t { assembler_none = 0, assembler_gnu = 1, assembler_pecoff_wince = 22 };
enum ArchiverId : uint8_t { archiver_none = 0, archiver_gnu = 1, archiver_gnu_scripted = 3, archiver_gar = 4 };
enum ResourceCompilerId : uint8_t {
    rescompiler_none = 0,
    rescompiler_windres = 1,
    rescompiler_single_file = 2, ///< Takes one resource file per module.
    rescompiler_pilrc = 3,
    rescompiler_elf = 6,
    rescompiler_wince_windres = 7
};
enum DebugFormatId : uint8_t { dbg_none, dbg_stabs, dbg_dwarf2, dbg_dwarf3 };

/// The defaults are what most targets have.
struct ttargetinfo {
    ttargetid system = target_none;
    std::string name{};
    std::string short_name{}; ///< For -T, macros and directories.
    TargetFlags flags{};
    CpuFamily cpu = family_arm;
    std::string env_unit_path{}; ///< The environment variable that holds further unit directories.
    std::string extra_defines{}; ///< Separated by ";".
    std::string exe_ext{};
    std::string def_ext = ".def";
    std::string script_ext = ".sh";
    std::string smart_ext = ".sl";
    std::string unitfile_ext = ".ppu";
    std::string unitlib_ext = ".ppl";
    std::string asm_ext = ".s";
    std::string obj_ext = ".o";
    std::string res_ext = ".res";
    std::string res_obj_ext = ".or";
    std::string shared_lib_ext = ".so";
    std::string static_lib_ext = ".a";
    std::string static_lib_prefix = "libp";
    std::string shared_lib_prefix = "lib";
    std::string shared_c_lib_ext = ".so";
    std::string static_c_lib_ext = ".a";
    std::string static_c_lib_prefix = "lib";
    std::string shared_c_lib_prefix = "lib";
    std::string c_prefix{};
    std::string newline = "\n";
    char dir_sep = '/';
    AssemblerId assembler = assembler_gnu;
    AssemblerId extern_assembler = assembler_gnu; ///< Takes over when an assembler file is wanted.
    factory<TLinker()> internal_linker_class{};
    factory<TLinker()> external_linker_class{};
    ArchiverId archiver = archiver_gnu;
    ResourceCompilerId res_compiler = rescompiler_none;
    DebugFormatId debug_format = dbg_stabs;
    ScriptKind script_kind = script_unix;
    Endian endian = endian_little;
    talignmentrecord alignment{};
    int32_t first_param_offset = 8;
    uint32_t stack_limit = 256 * 1024; ///< The default stack size.
    Abi abi = abi_default;
};

enum tassemblerflag : uint8_t {
    af_no_source_output = 1, ///< Writes object files itself.
    af_allow_direct = 2,
    af_needs_archiver = 3, ///< The linker packs its smart-link pieces into a library.
    af_smartlink_sections = 4,
    af_supports_dwarf_cfi = 6,
    af_debug_unsupported = 7
};

struct tassemblerrecord {
    AssemblerId id = assembler_none;
    std::string id_text{}; ///< For -A, in upper case.
    std::string asm_bin{};
    std::string asm_cmd{};
    ttargetid supported_target = target_none; ///< `target_none` for every target.
    enum_set<tassemblerflag> asm_flags{};
    std::string label_prefix{};
    std::string comment{};
};

struct tarchiverinfo {
    ArchiverId id = archiver_none;
    std::string ar_cmd{};
    std::string ar_finish_cmd{};
};

struct trescompilerinfo {
    ResourceCompilerId id = rescompiler_none;
    std::string res_bin{}; ///< Makes the object file.
    std::string res_cmd{};
    std::string rc_bin{}; ///< Makes a .res file of a .rc file.
    std::string rc_cmd{};
    factory<tresourcefile(std::string)> res_file_class{};
};

struct tdebugformatinfo {
    DebugFormatId id = dbg_none;
    std::string id_text{};
};

extern ttargetinfo active_target_record;
extern ttargetinfo host_target_record;
extern tassemblerrecord asm_info;
extern tarchiverinfo ar_info;
extern trescompilerinfo res_info;
extern tdebugformatinfo dbg_info;

extern CpuFamily target_cpu;
extern std::string target_short_name; ///< "wince"
extern std::string target_cpu_name;   ///< "arm"
extern std::string target_full_name;  ///< "arm-wince"

/// What directories that hold the target's files are called.
const std::string& target_directory_name();

inline bool target_has(ttargetflag flag)
{
    return active_target_record.flags.has(flag);
}
inline bool target_is_big_endian()
{
    return active_target_record.endian == endian_big;
}
/// The consoles' processors rotate a misaligned word instead of loading it, and no system there repairs the access.
inline bool target_loads_misaligned_words()
{
    return active_target_record.system != target_gba && active_target_record.system != target_nds;
}

/// The C compilers of these targets follow the EABI: 8-byte values are aligned to 8 bytes, also in records and on the
/// stack, and C routines are called as its procedure call standard says.
inline bool target_has_eabi_c_compiler()
{
    const ttargetid system = active_target_record.system;
    return system == target_linux || system == target_gba || system == target_nds;
}

// A second record with the same id replaces the first, with a warning.
void register_target(const ttargetinfo& record);
void register_archiver(const tarchiverinfo& record);
void register_resource_compiler(const trescompilerinfo& record);
/// The record alone; `register_assembler` and `register_debug_format` add the class that goes with it.
void register_assembler_record(const tassemblerrecord& record);
void register_debug_format_record(const tdebugformatinfo& record);
void set_source_os(const ttargetinfo& record);

// These return false, and change nothing, when the id is not registered.
bool set_target(ttargetid id);
bool set_assembler(AssemblerId id); ///< Also false when the assembler does not serve the target.
bool set_archiver(ArchiverId id);
bool set_resource_compiler(ResourceCompilerId id);
bool set_debug_format(DebugFormatId id);
void select_default_target();

ttargetid find_target_by_name(std::string_view name);
AssemblerId find_assembler_by_name(std::string_view name);
const tassemblerrecord* find_assembler_record(AssemblerId id);
/// In the order of their ids.
std::span<const ttargetinfo> registered_targets();
