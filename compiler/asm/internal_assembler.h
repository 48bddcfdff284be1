// Assembles a module's lists straight into an object file. A subclass supplies the file format and the machine code.
//
// The items are walked three times. The first pass only measures them, which gives every symbol an offset. The second
// measures again, because the size of a LEB128 number may depend on those offsets. The third writes the bytes.
#pragma once

#include "asm/assembler.h"
#include "asm/instruction.h"
#include "asm/object/object_file.h"
#include "asm/object/stab_table.h"

class TInternalAssembler : public TAssembler {
public:
    using TAssembler::TAssembler;
    ~TInternalAssembler() override { forget_obj_data(); }

    void make_object() override;

protected:
    static constexpr uint32_t instruction_size = 4;

    virtual std::unique_ptr<TObjOutput> create_obj_output(tobjectwriter& writer) const = 0;
    virtual std::unique_ptr<tobjectwriter> create_archive_writer(const std::string& name) const = 0;
    // Appends `instruction_size` bytes to the current section.
    virtual void write_machine_code(const tai_cpu_abstract& instruction, TObjData& objdata) = 0;

private:
    enum Pass : uint8_t { pass_sizes, pass_addresses, pass_write };

    // A place in the chain of all the module's lists.
    struct ItemCursor {
        size_t list_index = 0;
        tai* item = nullptr; // null behind the last list
    };

    void advance(ItemCursor& cursor) const;
    void write_smartlinked_objects(ItemCursor cursor);
    // Returns where the object ends: at a cut item when smart-linking, else behind the last list.
    ItemCursor write_object(ItemCursor start, tsectionkind first_section);
    ItemCursor run_pass(Pass pass, ItemCursor cursor, tsectionkind first_section);
    void forget_obj_data();

    void assemble_item(tai& item);
    void assemble_section(tai_section& item);
    void assemble_alignment(const tai_align& item);
    void assemble_datablock(const tai_datablock& item);
    void assemble_constant(tai_const& item);
    void assemble_stab(const tai_stab& item);
    void assemble_bytes(std::string_view bytes);
    TObjSymbol& assemble_symbol(TAsmSymbol& symbol, tasmsymbolbinding bind);
    TObjSymbol& obj_symbol_of(TAsmSymbol& symbol);

    bool is_writing() const { return obj_data->current_pass == pass_write; }
    TObjSection& section() const { return *obj_data->current_section; }

    std::vector<tai*> list_starts;
    std::unique_ptr<TObjOutput> obj_output;
    std::unique_ptr<TObjData> obj_data;
    std::optional<StabTable> stabs;
    std::vector<TAsmSymbol*> cached_asm_symbols; // those that point into obj_data
};
