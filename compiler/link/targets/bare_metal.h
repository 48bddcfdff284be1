// What the targets without an operating system share: everything is linked statically into one ELF file, from which
// the consoles then cut a raw image.
#pragma once

#include "base/target_info.h"
#include "link/external_linker.h"
#include "link/targets/ld_script.h"

/// A description to which the target adds its linker class and what else is its own.
ttargetinfo bare_metal_target(ttargetid id, std::string name, std::string short_name);

class BareMetalLinker : public TExternalLinker {
public:
    BareMetalLinker();

protected:
    void set_default_info() override;

    /// Writes the response file and runs ld.
    bool link_elf_file(const std::string& elf_name, std::string_view startup_object, std::string_view layout);
    static bool extract_image(const std::string& elf_name, const std::string& image_name);

    /// Whether the start-up object must prepare for C code.
    virtual bool links_c_code() const { return link_libc || link_libgcc; }
    // The C compiler's objects that stand before and after all other inputs.
    virtual void add_c_startup_objects(LdScript& script) const;
    virtual void add_c_closing_objects(LdScript& script) const;
    /// In the order in which they follow a "-lc" that is linked on the target.
    virtual std::array<std::string_view, 2> c_support_libraries() const { return {"gcc", "c"}; }

    bool link_libc = false;
    bool link_libgcc = false;

private:
    void add_inputs_for_host(LdScript& script);
    void add_inputs_for_target(LdScript& script);
};
