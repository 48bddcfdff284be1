// The GameBoy Advance. A cartridge image is the program's memory image, header included: the start-up object has that.
#include "base/files/file_names.h"
#include "link/targets/bare_metal.h"
#include "link/targets/targets.h"

namespace {

class TlinkerGBA final : public BareMetalLinker {
    bool make_executable() override
    {
        const std::string elf_name = change_file_ext(executable_name(), ".elf");
        if (!link_elf_file(elf_name, "kst0", gba_script()))
            return false;
        return extract_image(elf_name, executable_name());
    }
};

} // namespace

void register_gba_target()
{
    ttargetinfo target = bare_metal_target(target_gba, "GameBoy Advance", "gba");
    target.flags.add(tf_requires_proper_alignment);
    target.exe_ext = ".gba";
    target.external_linker_class.set<TlinkerGBA>();
    register_target(target);
}
