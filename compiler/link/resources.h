// The resource files that sources name with {$R}.
//
// When a module has been assembled its resource scripts are compiled, and files that are compiled already are copied
// to its output directory. Before the link those of all modules are merged and turned into one object file.
#pragma once

#include <string>

/// For the active module.
void compile_resource_files();
/// For the whole program; adds the object file to the active module's link inputs.
void merge_resource_files();

/// What a resource file is compiled to: an object file, or a resource file that can be merged.
enum ResourceOutput : uint8_t { resource_to_merge, resource_to_object };

/// A resource script or compiled resource, in the format of the target's resource compiler.
class tresourcefile {
public:
    explicit tresourcefile(std::string file_name) : file_name(std::move(file_name)) {}
    virtual ~tresourcefile() = default;

    void compile(ResourceOutput wanted, const std::string& output_name);
    virtual bool is_compiled() const;

    // Merging: this object stands for the result.
    virtual void add_resource_file(const std::string& name);
    virtual void finalize_resource_file() {}

protected:
    /// Mends the object file that the resource compiler has written.
    virtual void post_process(const std::string& /*object_name*/) {}

    std::string file_name;
};

/// An error after which nothing is linked.
void report_resource_error(const std::string& text);
