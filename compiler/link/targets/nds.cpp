// The Nintendo DS. A program is for one of its two processors, as the application type says; one for the main
// processor, the ARM9, is also wrapped into a cartridge image.
#include "base/files/file_names.h"
#include "base/settings.h"
#include "link/targets/bare_metal.h"
#include "link/targets/targets.h"

namespace {

class TlinkerNDS final : public BareMetalLinker {
public:
    TlinkerNDS()
    {
        if (app_type != app_arm7)
            app_type = app_arm9;
    }

private:
    bool make_executable() override
    {
        const bool is_arm7 = app_type == app_arm7;
        const std::string stem = change_file_ext(executable_name(), is_arm7 ? ".arm7" : ".arm9");
        const std::string elf_name = stem + ".nef";
        const std::string image_name = stem + active_target_record.exe_ext;

        const bool linked = is_arm7 ? link_elf_file(elf_name, "kst07", nds_arm7_script())
                                    : link_elf_file(elf_name, "kst09", nds_arm9_script());
        return linked && extract_image(elf_name, image_name) && (is_arm7 || make_cartridge(image_name));
    }

    bool make_cartridge(const std::string& arm9_image) const
    {
        const std::string cartridge = change_file_ext(executable_name(), ".nds");
        return execute_linker_command(find_util("ndstool"),
                                      {"-c", tool_file_argument(cartridge), "-9", tool_file_argument(arm9_image)},
                                      announce_product);
    }
};

} // namespace

void register_nds_target()
{
    ttargetinfo target = bare_metal_target(target_nds, "Nintendo DS", "nds");
    target.flags.add(tf_requires_proper_alignment);
    target.exe_ext = ".bin";
    target.stack_limit = 16 * 1024;
    target.external_linker_class.set<TlinkerNDS>();
    register_target(target);
}
