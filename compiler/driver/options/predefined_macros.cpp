// The predefined macros.
#include "driver/options/predefined_macros.h"

#include "base/setting_names.h"
#include "base/settings.h"
#include "base/text/text.h"
#include "base/version.h"
#include "symbols/lookup.h"

namespace {

constexpr std::string_view standard_macros[] = {"VLT",
                                                "VER2",
                                                "VER2_3",
                                                "VER2_3_1",
                                                "VLT_DARWIN_PASCALMAIN",
                                                "VLT_DARWIN_JMP_MAIN",
                                                "PARAOUTFILE",
                                                "RESSTRSECTIONS",
                                                "VLT_HASFIXED64BITVARIANT",
                                                "VLT_HASINTERNALOLEVARIANT2VARIANTCAST",
                                                "VLT_HAS_VARSETS",
                                                "VLT_HAS_VALGRINDBOOL",
                                                "VLT_HAS_STR_CURRENCY",
                                                "VLT_REAL2REAL_FIXED",
                                                "VLT_STRTOCHARARRAYPROC",
                                                "VLT_NEW_BIGENDIAN_SETS",
                                                "VLT_STRTOSHORTSTRINGPROC",
                                                "VLT_OBJVLT_EXTENDED_IF",
                                                "VLT_SUPPORTS_UNALIGNED",
                                                "VLT_UNALIGNED_FIXED",
                                                "VLT_HAS_MEMBAR",
                                                "VLT_SETBASE_USED",
                                                "INTERNAL_BACKTRACE",
                                                "STR_CONCAT_PROCS",
                                                "VLT_HAS_FEATURE_SUPPORT",
                                                "CPUARM",
                                                "CPU32",
                                                "VLT_HAS_TYPE_DOUBLE",
                                                "VLT_HAS_TYPE_SINGLE",
                                                "VLT_INCLUDE_SOFTWARE_INT64_TO_DOUBLE",
                                                "VLT_CURRENCY_IS_INT64",
                                                "VLT_COMP_IS_INT64"};

/// Indexed by `Abi`.
constexpr std::string_view abi_macros[] = {"VLT_ABI_DEFAULT", "VLT_ABI_SYSV", "VLT_ABI_AIX", "VLT_ABI_EABI",
                                           "VLT_ABI_ARMEB"};

constexpr std::pair<ttargetflag, std::string_view> target_flag_macros[] = {
    {tf_winlike_widestring, "VLT_WINLIKEWIDESTRING"},
    {tf_requires_proper_alignment, "VLT_REQUIRES_PROPER_ALIGNMENT"},
    {tf_no_generic_stack_check, "VLT_NO_GENERIC_STACK_CHECK"},
};

constexpr std::pair<tglobalswitchbit, std::string_view> link_mode_macros[] = {
    {gs_link_static, "VLT_LINK_STATIC"},
    {gs_link_smart, "VLT_LINK_SMART"},
    {gs_link_shared, "VLT_LINK_DYNAMIC"},
};

} // namespace

void set_macro_defined(std::string_view name, MacroState state)
{
    if (name.empty())
        return;
    if (state == macro_defined)
        define_macro(name);
    else
        undefine_macro(name);
}

void define_target_macros(MacroState state)
{
    const ttargetinfo& target = active_target_record;
    set_macro_defined(target.short_name, state);
    for (std::string_view name : split_text(target.extra_defines, ';'))
        set_macro_defined(name, state);

    set_macro_defined(target_is_big_endian() ? "ENDIAN_BIG" : "ENDIAN_LITTLE", state);
    set_macro_defined(target_is_big_endian() ? "VLT_BIG_ENDIAN" : "VLT_LITTLE_ENDIAN", state);
    for (std::string_view name : abi_macros)
        set_macro_defined(name, name == abi_macros[target.abi] ? macro_defined : macro_undefined);
    for (const auto& [flag, name] : target_flag_macros)
        if (target_has(flag))
            set_macro_defined(name, state);

    if (host_target_record.system != target.system)
        set_macro_defined("VLT_CROSSCOMPILING", state);
    if (host_target_record.cpu != target.cpu)
        define_macro("VLT_CPUCROSSCOMPILING");
    option_settings.set(ms_pic, state == macro_defined && target_has(tf_pic_default));
}

void define_standard_macros()
{
    define_macro(active_target_record.short_name);
    for (std::string_view name : standard_macros)
        define_macro(name);
}

void define_setting_macros()
{
    define_macro(concat_text({"CPU", arm_cpu_type_names[option_settings.cpu_type]}));
    define_macro(concat_text({"FPU", fpu_type_names[option_settings.fpu_type]}));
    if (is_fpa(option_settings.fpu_type) && !option_settings.has(ms_fp_emulation))
        define_macro("VLT_DOUBLE_HILO_SWAPPED");

    set_macro_value("VLT_VERSION", std::to_string(version_number));
    set_macro_value("VLT_RELEASE", std::to_string(release_number));
    set_macro_value("VLT_PATCH", std::to_string(patch_number));
    for (RuntimeFeature feature : feature_set)
        define_macro(concat_text({"VLT_HAS_FEATURE_", feature_names[feature]}));
}

void set_link_mode(tglobalswitchbit mode)
{
    for (const auto& [bit, name] : link_mode_macros) {
        option_settings.set(bit, bit == mode);
        set_macro_defined(name, bit == mode ? macro_defined : macro_undefined);
    }
}
