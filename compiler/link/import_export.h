// How imports from shared libraries and the exports of a library reach the output is up to the target, which
// registers a class for each. The base classes serve the targets that have no shared libraries.
#pragma once

#include "base/factory.h"
#include "base/target_info.h"
#include "symbols/link_inputs.h"

#include <memory>
#include <string_view>

/// Says once that shared libraries are not supported.
class SharedLibrarySupport {
public:
    virtual ~SharedLibrarySupport() = default;

protected:
    void report_not_supported();

private:
    bool not_supported_reported = false;
};

class timportlib : public SharedLibrarySupport {
public:
    /// For the imports of the active module.
    virtual void generate_import_library() { report_not_supported(); }
};

/// Items that are accepted go into the `exports` of the active module.
class texportlib : public SharedLibrarySupport {
public:
    virtual void prepare_exports(std::string_view /*module_name*/) { report_not_supported(); }
    virtual void export_procedure(texported_item /*item*/) { report_not_supported(); }
    virtual void export_variable(texported_item /*item*/) { report_not_supported(); }
    virtual void generate_export_table() { report_not_supported(); }
};

extern std::unique_ptr<timportlib> active_import_library;
extern std::unique_ptr<texportlib> active_export_library;

void register_import_library_class(ttargetid target, factory<timportlib()> library_class);
void register_export_library_class(ttargetid target, factory<texportlib()> library_class);

void create_target_importlib();
void create_target_exportlib();
void free_target_importlib();
void free_target_exportlib();
