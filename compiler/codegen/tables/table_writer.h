// Appends the items of a run-time table to an assembler list, in the words in which its layout is described.
#pragma once

#include "asm/asm_data.h"
#include "base/alignment.h"
#include "base/target_info.h"
#include "base/text/guid.h"
#include "symbols/value_size.h"

#include <algorithm>

class TableWriter {
public:
    static constexpr size_t max_name_length = 255;

    explicit TableWriter(tasmlistkind kind) : list(active_asm_data->lists[kind]) {}

    void start_section(tsectionkind kind, std::string_view name)
    {
        maybe_start_smartlink_piece(list);
        continue_in_section(kind, name);
    }
    // Within the same smart-link piece, for what must stay together.
    void continue_in_section(tsectionkind kind, std::string_view name)
    {
        new_section(list, kind, name, sord_normal, word_alignment());
    }
    // A global symbol in a section of its own.
    void start_symbol(const std::string& name, tsectionkind kind = sk_rodata)
    {
        start_section(kind, name);
        symbol(name);
    }
    void symbol(const std::string& name) { list.concat(create_global_symbol_item_by_name(name, st_data)); }
    void end_symbol(const std::string& name) { list.concat(create_symbol_end_by_name(name)); }
    void local_symbol(std::string_view name) { list.concat(create_symbol_item_by_name(name, st_data)); }

    void label(TAsmLabel* label) { list.concat(create_label_item(label)); }
    // These two align first.
    void place(TAsmLabel* table)
    {
        align();
        label(table);
    }
    TAsmLabel* new_label()
    {
        TAsmLabel* label = active_asm_data->get_data_label();
        place(label);
        return label;
    }

    void align() { list.concat(create_align(word_alignment())); }
    // Padding inside a record, which the run-time library expects only where the processor needs it.
    void pad()
    {
        if (target_has(tf_requires_proper_alignment))
            list.concat(create_align(target_pointer_size));
    }

    void byte(int64_t value) { list.concat(create_const_8bit(value)); }
    void half(int64_t value) { list.concat(create_const_16bit(value)); }
    void word(int64_t value) { list.concat(create_const_32bit(value)); }
    void double_word(int64_t value) { list.concat(create_const_64bit(value)); }
    // Null gives 0.
    void address(TAsmSymbol* symbol) { list.concat(create_const_symbol(symbol)); }
    void address(const std::string& name, int32_t offset = 0)
    {
        list.concat(create_const_symbol_by_name(name, offset));
    }
    void bytes(std::string_view text) { list.concat(create_tai_string(text)); }
    void shortstring(std::string_view text)
    {
        text = text.substr(0, max_name_length);
        bytes(static_cast<char>(text.size()) + std::string(text));
    }
    void guid(const tguid& value)
    {
        word(value.D1);
        half(value.D2);
        half(value.D3);
        for (const uint8_t part : value.D4)
            byte(part);
    }

private:
    static int word_alignment() { return std::max(const_alignment_for_size(target_pointer_size), target_pointer_size); }

    TAsmList& list;
};
