// Links without outside tools. What is linked, and in what order, is said by a link script that the target's subclass
// supplies. Each line is a command and at most one parameter:
//
//     READOBJECT file          READSTATICLIBRARY file     ENTRYNAME symbol     IMAGEBASE number     ISSHAREDLIBRARY
//     HEADER                   leaves room for the headers of the file
//     EXESECTION name          opens a section of the image, which is filled, up to ENDEXESECTION, by
//       OBJSECTION pattern     the objects' sections that match and are not taken yet
//       SYMBOL name            a symbol for this place
//       ZEROS count
//
// The script is walked once for each phase of the link. A phase carries out its own commands and passes over all
// others.
#pragma once

#include "base/switches.h"

#include "link/archive.h"
#include "link/internal/exe_output.h"
#include "link/linker.h"
#include "symbols/link_inputs.h"

class TInternalLinker : public TLinker {
public:
    explicit TInternalLinker(TObjInput read_object) : read_object(read_object) {}

protected:
    /// `map` may be null.
    virtual std::unique_ptr<TExeOutput> create_exe_output(texemap* map) const = 0;
    virtual std::vector<std::string> make_link_script(bool is_shared_library) = 0;

private:
    struct Command {
        std::string word; ///< In upper case.
        std::string parameter;
    };
    using LinkScript = std::vector<Command>;

    bool make_executable() override;
    bool make_shared_library() override;
    void add_import_symbol(std::string_view library, std::string_view symbol, int32_t ordinal,
                           bool is_variable) override;

    /// Errors show in the error count, not in the result.
    bool run_link_script(const std::string& output_name, ImageKind kind);
    static LinkScript parse_link_script(const std::vector<std::string>& lines);
    // False when there have been errors.
    bool load_phase(const LinkScript& script, TExeOutput& output);
    static bool order_phase(const LinkScript& script, TExeOutput& output);
    static bool position_phase(const LinkScript& script, TExeOutput& output);

    void load_read_object(const std::string& name, TExeOutput& output) const;
    void load_read_static_library(const std::string& name);

    TObjInput read_object;
    std::deque<tarobjectreader> static_library_list;
    ImportLibraryList import_library_list;
};
