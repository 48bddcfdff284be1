// Writes a module's lists as source text for the GNU assembler: everything but the instructions, which the back
// end's subclass spells.
#pragma once

#include "asm/external_assembler.h"
#include "asm/instruction.h"
#include "asm/list.h"

#include <set>

class tinputfile;

// Dropped items belong to no list any more, and are deleted once written.
enum WrittenItems : uint8_t { wi_kept, wi_dropped };

class TGNUAssembler : public TExternalAssembler {
public:
    using TExternalAssembler::TExternalAssembler;

    bool writes_ahead() const override { return true; }
    void write_ahead(TAsmList& code) override;

protected:
    // At the top of every file, and so of every smart-link piece.
    virtual void write_target_header() = 0;
    virtual void write_instruction(const tai_cpu_abstract& instruction) = 0;

private:
    void write_asm_file() override;
    void write_tree(const TAsmList& list);
    // Writes the items from `item` on, up to `stop` if it is met, and returns the first that is left.
    tai* write_items(tai* item, const tai* stop, WrittenItems written = wi_kept);
    // The code of the module that `code_written_ahead` has written already, and where that writer stopped.
    void take_code_written_ahead();
    void list_source_line(const tfileposition& position);

    // Some items share a line with those that follow; these return the last item that they have consumed.
    tai* write_item(tai& item);
    tai* write_constants(tai_const& first);
    tai* write_register_events(tai_regalloc& first);
    tai* start_next_piece(tai_cutobject& cut);

    void write_section_directive(tsectionkind kind, std::string_view name, tsectionorder order);
    void write_alignment(const tai_align& item);
    void write_symbol(const tai_symbol& item);
    void write_symbol_end(const tai_symbol_end& item);
    void write_label(const TAsmLabel& label);
    void write_string(std::string_view bytes);
    // The character as it stands between double quotes.
    void write_escaped(unsigned char c);
    void write_constant_value(const tai_const& item);
    void write_64bit_constant(const tai_const& item);
    void write_real(const tai& item, long double value);

    // What the text so far means for the items that follow. A writer that takes over where another stopped
    // takes this over too.
    struct TextState {
        tsectionkind last_section_kind = sk_none;
        int32_t size_label_counter = 0;

        // For -al.
        int no_line_depth = 0;
        const tinputfile* last_listed_file = nullptr;
        std::set<std::pair<const tinputfile*, int32_t>> listed_lines;
    };
    TextState state;
    size_t section_start_size = 0; // the text's, when the current smart-link piece had no contents yet
};
