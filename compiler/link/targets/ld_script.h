// The response file of the ELF targets. It is a script for GNU ld that first names the inputs and then lays them out.
#pragma once

#include "asm/script.h"
#include "base/files/search_path.h"
#include "base/target_info.h"

#include <initializer_list>
#include <string>
#include <string_view>

class LdScript : public TLinkRes {
public:
    using TLinkRes::TLinkRes;

    /// The library paths of the active module and of the options.
    void add_search_directories();

    void add_file(std::string_view name);
    /// Drains the list.
    void add_files(TCmdStrList& names);
    /// An object such as "kst0", from the object path.
    void add_startup_object(std::string_view name);
    /// Those of the C compiler's start-up and closing objects that are on the library path.
    void add_c_runtime_objects(std::initializer_list<std::string_view> names);
    /// "-lname"
    void add_library_option(std::string_view name);
    void add_text(std::string_view lines);
};

// The layouts.
std::string linux_script(Abi abi);
std::string gba_script();
std::string nds_arm9_script();
std::string nds_arm7_script();
std::string wince_script();

/// The output sections for stabs and DWARF, which have no address.
extern const std::string_view debug_sections_script;
