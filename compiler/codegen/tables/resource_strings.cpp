// The table lies between the symbols START and END. Each entry has four words: the name, the current value, the
// original value and a hash of that. The first entry only holds the name of the module.
#include "codegen/tables/resource_strings.h"

#include "base/files/file_names.h"
#include "base/host/file.h"
#include "base/messages.h"
#include "base/text/text.h"
#include "codegen/tables/table_writer.h"
#include "symbols/module.h"
#include "symbols/symbol.h"

namespace {

constexpr size_t max_text_column = 72;

struct TResourceStringItem {
    const tconstsym* symbol;
    std::string name; // "unit.identifier"
    uint32_t hash;
};
using Items = std::vector<TResourceStringItem>;

// The hash of ELF symbol tables, except that it is never 0.
uint32_t hash_of(std::string_view value)
{
    uint32_t hash = 0;
    for (const unsigned char byte : value) {
        hash = (hash << 4) + byte;
        const uint32_t top = hash & 0xF0000000;
        hash ^= (top >> 24) ^ top;
    }
    return hash != 0 ? hash : 0xFFFFFFFF;
}

Items collect_resource_strings()
{
    Items items;
    for (const TSymtable* table : active_module->own_tables()) {
        for (const tsym* symbol : table->sym_list) {
            if (symbol->sym_kind != symkind_const || as<tconstsym>(symbol)->const_kind != ck_resource_string)
                continue;
            const auto* constant = as<tconstsym>(symbol);
            items.push_back(
                {constant, lower_shortstring(table->name + "." + constant->name), hash_of(constant->string_value)});
        }
    }
    return items;
}

std::string table_symbol(const std::string& suffix)
{
    return make_mangled_name(resource_string_prefix, active_module->local_symtable, suffix);
}

// An AnsiString that is never freed; null for the empty one.
TAsmLabel* write_literal(TableWriter& out, const std::string& text)
{
    if (text.empty())
        return nullptr;
    out.align();
    out.word(-1);
    out.word(std::ssize(text));
    TAsmLabel* label = active_asm_data->get_data_label();
    out.label(label);
    out.bytes(text + '\0');
    return label;
}

void write_entry(TableWriter& table, TAsmLabel* name, TAsmLabel* value, uint32_t hash)
{
    table.address(name);
    table.address(value);
    table.address(value);
    table.word(hash);
}

// The digits in the names of the sections keep the entries between START and END when a linker sorts them.
void write_table(const Items& items)
{
    TableWriter literals(al_const);
    TableWriter table(al_resourcestrings);
    literals.start_section(sk_rodata, table_symbol("d_START"));
    table.start_section(sk_data, table_symbol("1_START"));
    table.symbol(table_symbol("START"));
    write_entry(table, write_literal(literals, active_module->local_symtable->name), nullptr, 0);

    for (const TResourceStringItem& item : items) {
        literals.continue_in_section(sk_rodata, table_symbol("d_" + item.name));
        TAsmLabel* value = write_literal(literals, item.symbol->string_value);
        TAsmLabel* name = write_literal(literals, item.name);
        const std::string entry = resource_string_entry_name(*item.symbol);
        table.continue_in_section(sk_data, table_symbol("2_" + item.name));
        table.symbol(entry);
        write_entry(table, name, value, item.hash);
        table.end_symbol(entry);
    }
    table.continue_in_section(sk_data, table_symbol("3_END"));
    table.symbol(table_symbol("END"));
}

// The value as a Pascal constant, with long lines continued by "+".
void append_definition(std::string& text, const TResourceStringItem& item)
{
    size_t line_start = text.size();
    bool quoted = false;
    const auto set_quoted = [&](bool wanted) {
        if (std::exchange(quoted, wanted) != wanted)
            text += '\'';
    };
    text += item.name + "=";
    for (const unsigned char character : item.symbol->string_value) {
        set_quoted(character >= ' ' && character <= 128 && character != '\'');
        text += quoted ? std::string(1, static_cast<char>(character)) : "#" + std::to_string(character);
        if (text.size() - line_start > max_text_column) {
            set_quoted(false);
            text += "+\n";
            line_start = text.size();
        }
    }
    set_quoted(false);
    text += "\n\n";
}

void write_translation_file(const Items& items)
{
    std::string text;
    for (const TResourceStringItem& item : items) {
        text += "\n# hash value = " + std::to_string(item.hash) + "\n";
        append_definition(text, item);
    }
    const std::string file_name = change_file_ext(active_module->ppu_file_name, ".rst");
    emit_message(msg::writing_resource_strings, extract_file_name(file_name));
    if (!write_whole_file(file_name, text))
        emit_message(msg::cannot_write_resource_strings, file_name);
}

} // namespace

std::string resource_string_entry_name(const tconstsym& symbol)
{
    // The table's own symbol has that name. END, being a reserved word, cannot clash.
    return make_mangled_name(resource_string_prefix, symbol.owner, symbol.name == "START" ? "START$" : symbol.name);
}

void generate_resource_strings()
{
    const Items items = collect_resource_strings();
    if (items.empty())
        return;
    active_module->module_flags.add(uf_has_resourcestrings);
    write_table(items);
    write_translation_file(items);
}
