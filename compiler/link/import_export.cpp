// The targets' classes for imports and exports.
#include "link/import_export.h"

#include "base/messages.h"

#include <array>

// Holds the import and export handlers for the active target. The register functions fill one
// table per kind, indexed by target id; the create functions look up the active target there and
// replace the global object, and the free functions destroy it. Registration therefore has to come
// before creation.
std::unique_ptr<timportlib> active_import_library;
std::unique_ptr<texportlib> active_export_library;

namespace {

template <typename Library>
using ClassByTarget = std::array<factory<Library()>, UINT8_MAX + 1>;

ClassByTarget<timportlib> import_library_classes;
ClassByTarget<texportlib> export_library_classes;

template <typename Library>
std::unique_ptr<Library> create_for_target(const ClassByTarget<Library>& classes)
{
    // A target without an entry gets the base class itself, whose methods only report that shared
    // libraries are unsupported.
    const factory<Library()>& registered = classes[active_target_record.system];
    return registered ? registered.create() : std::make_unique<Library>();
}

} // namespace

void SharedLibrarySupport::report_not_supported()
{
    // The flag belongs to the object, so an importer and an exporter each report once.
    if (!std::exchange(not_supported_reported, true))
        emit_message(msg::shared_libraries_unsupported);
}

void register_import_library_class(ttargetid target, factory<timportlib()> library_class)
{
    import_library_classes[target] = library_class;
}

void register_export_library_class(ttargetid target, factory<texportlib()> library_class)
{
    export_library_classes[target] = library_class;
}

void create_target_importlib()
{
    active_import_library = create_for_target<timportlib>(import_library_classes);
}

void create_target_exportlib()
{
    active_export_library = create_for_target<texportlib>(export_library_classes);
}

void free_target_importlib()
{
    active_import_library.reset();
}

void free_target_exportlib()
{
    active_export_library.reset();
}
