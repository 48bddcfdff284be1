// The step from a module's assembler lists to its object file. Each registered assembler record has a driver class:
// one kind writes text and runs a program (external_assembler.h), another writes the object file itself.
#pragma once

#include "asm/item.h"
#include "base/factory.h"
#include "base/target_info.h"

#include <string>
#include <vector>

class TAsmList;

class TAssembler {
public:
    // With `smart`, the module is assembled in many small pieces, for a library from which the linker can pick.
    explicit TAssembler(bool smart);
    virtual ~TAssembler() = default;

    virtual void make_object() = 0;

    // A writer of text can write the finished front of the module's code ahead, keep the text, and drop the items;
    // see write_finished_code.
    virtual bool writes_ahead() const { return false; }
    virtual void write_ahead(TAsmList&) {}

    // For make_object: the writer of this class that wrote the front of the code ahead, or null.
    TAssembler* code_written_ahead = nullptr;

protected:
    // Moves asm_file_name and obj_file_name on to the next piece.
    void make_smartlink_file_names(CutPlace place);

    std::string output_path; // ends in a separator
    std::string module_name_lower;
    std::string asm_file_name;
    std::string obj_file_name;
    std::string ppu_file_name; // empty unless the module has an output path
    std::string smart_base_name;
    const bool smart;
    int32_t smart_piece_counter = 0;
    int32_t smart_header_counter = 0;
};

using AssemblerFactory = factory<TAssembler(bool smart)>;

void register_assembler(const tassemblerrecord& record, AssemblerFactory driver_class);
/// Whether the assembler makes the module's one object file or the pieces that smart linking picks from.
enum AssemblyOutput : uint8_t { assemble_module, assemble_smartlink_pieces };

// Once a routine and those nested in it have their final code, the items of the module's code list have served, but
// for the last, which a writer may need in order to write the one before it. A module would otherwise hold the items
// of all its code, some 150 bytes for each instruction, until its end. So where nothing will change them any more,
// they are written as text now and dropped, and the text is kept until the module's file is written.
void write_finished_code();
// Assembles the active module with the driver of asm_info.
void assemble_with_selected_assembler(AssemblyOutput output);

// The object files of the pieces of the module that was assembled last, newest first.
extern std::vector<std::string> smartlink_object_files;
