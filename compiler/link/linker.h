// The linker object collects what the modules have left behind and makes the program or library of it.
//
// There is one for the run, of the class that the target names. It keeps names only: most modules are freed between
// the collecting and the link.
#pragma once

#include "base/containers/string_list.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class tmodule;

/// Whether an object file is a unit's own, which may lie in the unit output folder or be assembled later, or one
/// that a directive names.
enum ObjectOrigin : uint8_t { object_named, object_of_unit };

class TLinker {
public:
    virtual ~TLinker() = default;

    /// The part of construction that needs the virtual functions.
    virtual void init() {}

    /// Drains the module's link containers.
    void collect_module_link_inputs(tmodule& module);
    /// Called when the main module is compiled and all its units are known.
    virtual void choose_startup_code() {}

    // These link the active module, and return whether that went well.
    bool link_executable();
    bool link_shared_library();
    /// Packs the smart-link pieces of the active module into its library.
    virtual bool make_static_library();

protected:
    virtual bool make_executable();
    virtual bool make_shared_library();
    /// The file that `make_executable` is to leave.
    virtual std::string executable_name() const;
    virtual void add_import_symbol(std::string_view /*library*/, std::string_view /*symbol*/, int32_t /*ordinal*/,
                                   bool /*is_variable*/)
    {
    }
    virtual void set_default_link_order() {}

    void add_object_file(std::string_view name, std::string_view unit_path, ObjectOrigin origin);
    void add_static_library(std::string_view name);
    void add_shared_library(std::string_view name);
    void add_static_c_library(std::string_view name);
    void add_shared_c_library(std::string_view name);
    /// Expands aliases and orders the libraries as -XLA and -XLO ask.
    void apply_link_order(TCmdStrList& libraries);

    bool has_resources = false;
    bool has_exports = false;
    TCmdStrList object_files{slk_unique_file_names};
    TCmdStrList shared_library_files{slk_unique_file_names}; ///< Without prefix and extension.
    TCmdStrList static_library_files{slk_unique_file_names};
    TCmdStrList framework_files{slk_unique_file_names};

private:
    void add_library_file(std::string_view name, std::string_view prefix, std::string_view extension);
};

extern std::unique_ptr<TLinker> global_linker;
void create_target_linker();
void free_target_linker();

/// Whether commands go into the script in place of being run. Once a tool has failed, all later ones do.
bool in_script_mode();
void enter_script_mode();
bool link_order_requested();

/// Warns when the file is missing, and then returns the name that was looked for.
std::string find_object_file(std::string_view name, std::string_view unit_path, ObjectOrigin origin);
/// Adds `prefix` and `extension` where the name lacks them.
bool find_library_file(std::string_view name, std::string_view prefix, std::string_view extension, std::string& found);
