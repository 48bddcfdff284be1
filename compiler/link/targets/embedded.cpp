// Boards of which the compiler knows nothing. The response file only lists the inputs; the layout is the user's, who
// passes a script with -k.
#include "base/files/file_names.h"
#include "link/targets/bare_metal.h"
#include "link/targets/targets.h"
#include "symbols/module.h"

namespace {

class TlinkerEmbedded final : public BareMetalLinker {
    void set_default_info() override
    {
        // Without a script there is no entry point, and --gc-sections would leave nothing but for "-u".
        info.exe_commands[0] = "ld -g $OPT --gc-sections -u _start -L. -o $EXE -T $RES";
    }

    std::string executable_name() const override { return change_file_ext(active_module->exe_file_name, ".elf"); }
    bool make_executable() override { return link_elf_file(executable_name(), "kst0", ""); }

    bool links_c_code() const override { return link_libc; }
    void add_c_startup_objects(LdScript& script) const override
    {
        if (link_libc)
            script.add_c_runtime_objects({"crtbegin.o", "crti.o"});
    }
    void add_c_closing_objects(LdScript& script) const override
    {
        if (link_libc)
            script.add_c_runtime_objects({"crtend.o", "crtn.o"});
    }
    std::array<std::string_view, 2> c_support_libraries() const override { return {"c", "gcc"}; }
};

} // namespace

void register_embedded_target()
{
    ttargetinfo target = bare_metal_target(target_embedded, "Embedded", "embedded");
    target.external_linker_class.set<TlinkerEmbedded>();
    register_target(target);
}
