/*
 * Turns the item lists of a module into source text for the GNU assembler. write_asm_file goes
 * through the lists in order and write_items walks them, handing items to the method for their
 * kind; some of these take a run of items at once and return the last one used. The state carried
 * along, such as the section kind and the size label counter, belongs to the text so far. Code
 * written ahead goes through the same loop in another writer, whose text and state are taken over
 * together. In smart mode a cut item closes one source file and starts the next.
 */
#include "asm/gnu_writer.h"

#include "asm/asm_data.h"
#include "asm/cpu/register_names.h"
#include "base/cast.h"
#include "base/files/file_names.h"
#include "base/messages.h"
#include "base/scoped_value.h"
#include "base/settings.h"
#include "base/text/text.h"
#include "symbols/module.h"

#include <cstdio>

namespace {

// A soft limit: write_string and write_constants test it between pieces, so the last piece may run
// past it.
constexpr size_t line_length = 70;

constexpr std::string_view section_names[section_kind_count] = {
    "",       ".text",     ".data",         ".rodata",     ".rodata",     ".bss",          ".threadvar", ".pdata",
    "",       ".stab",     ".stabstr",      ".idata$2",    ".idata$4",    ".idata$5",      ".idata$6",   ".idata$7",
    ".edata", ".eh_frame", ".debug_frame",  ".debug_info", ".debug_line", ".debug_abbrev", ".vlt",       ".toc",
    ".init",  ".fini",     ".debug_ranges",
};

// Indexed by the kind of constant. write_constants refuses kinds beyond ck_indirect_symbol before
// it looks here.
constexpr std::string_view constant_directives[] = {
    ".fixme128", ".quad", ".long", ".short", ".byte", ".sleb128", ".uleb128", ".rva", ".secrel32", ".indirect_symbol",
};

constexpr std::string_view directive_names[] = {
    "non_lazy_symbol_pointer", "indirect_symbol", "lazy_symbol_pointer", "extern",        "nasm_import", "tc",
    "mod_init_func",           "mod_term_func",   "reference",           "no_dead_strip",
};

constexpr std::string_view stab_directives[] = {".stabs", ".stabn", ".stabd"};
constexpr std::string_view register_event_names[] = {"allocated", "released", "sync", "resized"};

bool is_data_section(tsectionkind kind)
{
    return kind == sk_data || kind == sk_rodata || kind == sk_rodata_norel;
}

// With smart-link sections the order and the name are added to the base, so that .text, the infix
// .n_ and the name foo give .text.n_foo. Under ms_pic the data kinds, read-only ones included,
// share the base .data.rel.
std::string make_gnu_section_name(tsectionkind kind, std::string_view name, tsectionorder order)
{
    constexpr std::string_view order_infixes[] = {".b_", ".n_", ".z_"};
    const std::string_view base =
        is_data_section(kind) && active_settings.has(ms_pic) ? ".data.rel" : section_names[kind];
    if (kind == sk_vlt && name.starts_with("res"))
        return concat_text({base, ".", name});
    if (smartlink_sections_active() && !name.empty() && kind != sk_toc && kind != sk_bss)
        return concat_text({base, order_infixes[order], name});
    return std::string(base);
}

// Nothing that could end the comment in which it is quoted is left.
std::string comment_text(std::string text)
{
    for (char& c : text)
        if (static_cast<unsigned char>(c) < ' ' || static_cast<unsigned char>(c) > '~')
            c = '.';
    return text;
}

// Tells write_symbol whether the item behind a symbol is data. Null, at the end of a list, counts
// as no data.
bool is_data_item(const tai* item)
{
    using enum ttaikind;
    static constexpr enum_set<ttaikind> kinds{tk_datablock,  tk_const,      tk_real_32bit,
                                              tk_real_64bit, tk_real_80bit, tk_comp_64bit};
    return item && kinds.has(item->item_kind);
}

} // namespace

void TGNUAssembler::write_asm_file()
{
    const std::string& main_source = active_module->main_source;
    write_text("\t.file \"");
    for (char c : fix_file_name(main_source.empty() ? main_source_name : extract_file_name(main_source)))
        write_escaped(c);
    write_line('"');
    write_target_header();
    // Up to here the text is only the header. start_next_piece compares with this size to see
    // whether a piece has any content.
    section_start_size = text_size();

    for (int index = 0; index < asm_list_count; ++index) {
        const std::string_view name = asm_list_name(static_cast<tasmlistkind>(index));
        const TAsmList& list = active_asm_data->lists[index];
        // The code written ahead began with a fresh state, which it would not have had behind any of these.
        if (code_written_ahead && index < al_procedures && !list.is_asm_list_empty())
            report_internal_error(2026122901);
        write_line(asm_info.comment, "Begin asmlist ", name);
        if (index == al_procedures && code_written_ahead) {
            // The list now holds only what was not written ahead, such as the item that
            // write_ahead kept back. It goes to write_items directly, because write_tree would
            // reset the no_line_depth that has just been taken over.
            take_code_written_ahead();
            write_items(list.first, nullptr);
        } else {
            write_tree(list);
        }
        write_line(asm_info.comment, "End asmlist ", name);
    }
    write_line();
}

void TGNUAssembler::write_tree(const TAsmList& list)
{
    // Only the depth starts afresh with each list. The section kind, the label counter and the
    // lines already listed carry on.
    state.no_line_depth = 0;
    write_items(list.first, nullptr);
}

// Writes the items from `item` up to but not including `stop`, and returns where it ended. When a
// run of items swallows `stop`, the walk goes on to the end of the list and returns null, which
// write_ahead relies on.
tai* TGNUAssembler::write_items(tai* item, const tai* stop, WrittenItems written)
{
    while (item && item != stop) {
        if (const tfileposition* position = item->line_info()) {
            active_file_position = *position;
            if (active_settings.has(gs_asm_source_lines) && state.no_line_depth == 0)
                list_source_line(*position);
        }
        // Nine items in ten are instructions, which share their line with no other item. They go straight to their
        // writer, past the dispatch on every kind.
        tai* last_used = item;
        if (item->item_kind == ttaikind::tk_instruction)
            write_instruction(as<tai_cpu_abstract>(*item));
        else
            last_used = write_item(*item);
        // Read before the loop below, which destroys last_used along with the other items of its
        // run.
        tai* const following = last_used->next;
        // While they are still in the cache.
        if (written == wi_dropped)
            for (tai* next; item != following; item = next) {
                // The item goes at the end of this round, so its link has to be read first.
                next = item->next;
                const TaiPtr dropped(item);
            }
        item = following;
    }
    return item;
}

// The first call makes this writer a holding one and clears the depth. Later calls continue the
// same text, so they must leave the state alone.
void TGNUAssembler::write_ahead(TAsmList& code)
{
    // write_items moves the active position to that of each item, and the caller's has to be back
    // afterwards.
    const scoped_value position(active_file_position);
    if (!holds_text()) {
        hold_text();
        state.no_line_depth = 0;
    }
    if (code.is_asm_list_empty())
        return;
    // The last item waits for those that will follow it, which a writer may look at.
    tai* const last = code.last;
    // Null comes back if the last item was written as part of a run and dropped with it: of two
    // byte constants that end the list, the first takes the second along. Only an item that is
    // still unwritten may go back into the list.
    if (write_items(code.unlink_all(), last, wi_dropped) == last)
        code.concat(TaiPtr(last));
}

void TGNUAssembler::take_code_written_ahead()
{
    auto& ahead = as<TGNUAssembler>(*code_written_ahead);
    send_text_held_by(ahead);
    // The state has to follow the text. If size_label_counter began at 0 again, the next size
    // label would define a name that the text written ahead already uses. What this writer's own
    // state held is lost, which is why write_asm_file insists that the lists before the code are
    // empty.
    state = ahead.state;
}

void TGNUAssembler::list_source_line(const tfileposition& position)
{
    // Inlined code comes from another module, whose file numbers mean nothing here.
    if (position.module_index != active_module->module_number)
        return;
    tinputfile* file = active_module->source_files.get_input_file(position.file_index);
    if (!file)
        return;
    // The file name is written only when the file changes, and before the line is tested, so it
    // appears even if the line was listed earlier.
    if (std::exchange(state.last_listed_file, file) != file)
        write_line(asm_info.comment, '[', comment_text(file->name), ']');
    if (position.line <= 0 || !state.listed_lines.emplace(file, position.line).second)
        return;
    if (const std::optional<std::string> line = file->get_line_text(position.line))
        write_line(asm_info.comment, '[', position.line, "] ", comment_text(trim_blanks(*line)));
}

// Returns the last item it has dealt with, from which write_items goes on. That is the item itself
// unless its writer took others along.
tai* TGNUAssembler::write_item(tai& item)
{
    using enum ttaikind;
    switch (item.item_kind) {
    case tk_instruction: write_instruction(as<tai_cpu_abstract>(item)); break;
    case tk_const: return write_constants(as<tai_const>(item));
    case tk_label: write_label(*as<tai_label>(item).label); break;
    case tk_align: write_alignment(as<tai_align>(item)); break;
    case tk_string: write_string(as<tai_string>(item).text); break;
    case tk_symbol: write_symbol(as<tai_symbol>(item)); break;
    case tk_symbol_end: write_symbol_end(as<tai_symbol_end>(item)); break;
    case tk_comment: write_line(asm_info.comment, comment_text(as<tai_comment>(item).text)); break;
    case tk_real_32bit: write_real(item, as<tai_real_32bit>(item).value); break;
    case tk_real_64bit: write_real(item, as<tai_real_64bit>(item).value); break;
    case tk_real_80bit: write_real(item, as<tai_real_80bit>(item).value); break;
    case tk_comp_64bit: write_real(item, as<tai_comp_64bit>(item).value); break;
    case tk_section:
        if (const auto& section = as<tai_section>(item); section.section_kind != sk_none)
            write_section_directive(section.section_kind, section.section_name, section.section_order);
        break;
    case tk_datablock: {
        const auto& block = as<tai_datablock>(item);
        write_line(block.global_symbol ? "\t.comm\t" : "\t.lcomm\t", block.symbol->name, ',', block.block_size);
        break;
    }
    case tk_directive: {
        const auto& directive = as<tai_directive>(item);
        write_line('.', directive_names[directive.directive_kind], ' ', directive.argument);
        break;
    }
    case tk_stab:
        if (const auto& stab = as<tai_stab>(item); !stab.text.empty())
            write_line('\t', stab_directives[stab.stab_kind], ' ', stab.text);
        break;
    // Without smart linking a cut has no effect, and the text goes on in the same file.
    case tk_cutobject: return smart ? start_next_piece(as<tai_cutobject>(item)) : &item;
    case tk_regalloc:
        return active_settings.has(gs_asm_regalloc) ? write_register_events(as<tai_regalloc>(item)) : &item;
    case tk_tempalloc:
        if (const auto& temp = as<tai_tempalloc>(item); active_settings.has(gs_asm_tempalloc))
            write_line(asm_info.comment, "Temp ", temp.temp_offset, ',', temp.temp_size,
                       temp.allocated ? " allocated" : " released");
        break;
    case tk_marker:
        // Start markers count up and end markers down, so regions may nest; source lines are
        // listed only at depth 0. Other markers add 0.
        state.no_line_depth += is_marker(&item, mk_no_line_info_start) - is_marker(&item, mk_no_line_info_end);
        break;
    case tk_force_line:
    case tk_function_name: break;
    case tk_none:
    case tk_real_128bit: report_internal_error(2006012201);
    }
    return &item;
}

void TGNUAssembler::write_escaped(unsigned char c)
{
    // All three octal digits are written, so that a digit that follows in the text is not read as
    // part of the escape. Byte 200 becomes \310, from 200 / 64 = 3, 25 % 8 = 1 and 200 % 8 = 0.
    if (c < ' ' || c >= 128)
        write_text('\\', static_cast<char>('0' + c / 64), static_cast<char>('0' + c / 8 % 8),
                   static_cast<char>('0' + c % 8));
    else if (c == '"' || c == '\\')
        write_text('\\', static_cast<char>(c));
    else
        write_text(static_cast<char>(c));
}

void TGNUAssembler::write_section_directive(tsectionkind kind, std::string_view name, tsectionorder order)
{
    if (kind == sk_stub)
        report_internal_error(2006031101);
    write_line();
    write_line(".section ", make_gnu_section_name(kind, name, order),
               kind == sk_vlt && name == "resptrs" ? R"(, "a", %progbits)" : ""); // "@" starts a comment on ARM
    // write_constants joins constants only in data sections, and start_next_piece opens the next
    // file with this kind.
    state.last_section_kind = kind;
}

void TGNUAssembler::write_alignment(const tai_align& item)
{
    if (item.alignment <= 1)
        return;
    // .balign counts in bytes, so the alignment goes out as it is, where .align on ARM would take
    // a power of two.
    write_text("\t.balign ", item.alignment);
    if (item.use_fill)
        write_text(',', item.fill_byte);
    write_line();
}

void TGNUAssembler::write_symbol(const tai_symbol& item)
{
    const std::string& name = item.symbol->name;
    if (item.global_symbol)
        write_line(".globl\t", name);
    // The type depends on the item that follows, so that item must be in the list by now. This is
    // a case for which write_ahead keeps the last item back: a symbol followed by a constant
    // becomes an object, but with nothing behind it might pass for a function.
    if (target_has(tf_needs_symbol_type))
        write_line("\t.type\t", name, active_target_record.system == target_linux ? ",#" : ",@",
                   is_data_item(item.next) || item.symbol->symbol_type == st_data ? "object" : "function");
    write_line(name, ':');
}

void TGNUAssembler::write_symbol_end(const tai_symbol_end& item)
{
    if (!target_has(tf_needs_symbol_size))
        return;
    // Each size gets an end label of its own. With the counter at 3 the label is the prefix and
    // e3, and the size is that label minus the symbol.
    const int32_t number = state.size_label_counter++;
    write_line(asm_info.label_prefix, 'e', number, ':');
    write_line("\t.size\t", item.symbol->name, ", ", asm_info.label_prefix, 'e', number, " - ", item.symbol->name);
}

void TGNUAssembler::write_label(const TAsmLabel& label)
{
    // Use is tested at the moment of writing, so a label in code written ahead must have its uses
    // recorded by then.
    if (!label.is_symbol_used())
        return;
    if (label.binding == sb_global)
        write_line(".globl\t", label.name);
    write_line(label.name, ':');
}

// Splits the bytes over as many directives as they need; an empty string writes none. The width is
// tested before each byte, so a line takes 51 plain characters, or up to 54 if the last one is an
// octal escape.
void TGNUAssembler::write_string(std::string_view bytes)
{
    constexpr size_t directive_width = 20;
    while (!bytes.empty()) {
        write_text("\t.ascii\t\"");
        const size_t start = text_size();
        for (; !bytes.empty() && directive_width + text_size() - start <= line_length; bytes.remove_prefix(1))
            write_escaped(bytes.front());
        write_line('"');
    }
}

// Writes a run of constants of one kind on one line and returns the last of them. In a data
// section three byte constants 1, 2 and 3 become `.byte 1,2,3`, and the third is returned.
tai* TGNUAssembler::write_constants(tai_const& first)
{
    if (first.const_kind == ck_128bit)
        report_internal_error(200404291);
    if (first.const_kind > ck_indirect_symbol)
        report_internal_error(200704251);
    if (first.const_kind == ck_64bit) {
        write_64bit_constant(first);
        return &first;
    }

    write_text('\t', constant_directives[first.const_kind], '\t');
    tai_const* item = &first;
    for (size_t length = 0;; write_text(',')) {
        const size_t start = text_size();
        write_constant_value(*item);
        length += text_size() - start;
        auto* next = item_if<tai_const>(item->next);
        // A constant with a symbol stands alone, and so does each one outside the data sections.
        // The length counts the values without their commas, and the run ends once it exceeds
        // line_length.
        if (item->symbol || !is_data_section(state.last_section_kind) || length > line_length || !next ||
            next->symbol || next->const_kind != item->const_kind)
            break;
        item = next;
    }
    write_line();
    return item;
}

void TGNUAssembler::write_constant_value(const tai_const& item)
{
    // The value is signed, but .uleb128 takes an unsigned number, so -1 has to go out as
    // 18446744073709551615.
    if (!item.symbol)
        return item.const_kind == ck_uleb128 ? write_text(static_cast<uint64_t>(item.value)) : write_text(item.value);
    if (item.end_symbol)
        write_text(item.end_symbol->name, '-');
    write_text(item.symbol->name);
    // A negative number brings its own sign, so only a positive one needs the plus: sym+4, but
    // sym-4.
    if (item.value != 0)
        write_text(item.value > 0 ? "+" : "", item.value);
}

void TGNUAssembler::write_64bit_constant(const tai_const& item)
{
    // Only a plain number can be cut into two halves here.
    if (item.symbol)
        report_internal_error(200404292);
    const auto low = static_cast<int32_t>(item.value);
    const auto high = static_cast<int32_t>(item.value >> 32);
    // The half that comes first in memory is written first. For 0x100000002 low is 2 and high is
    // 1, which gives 2,1 on a little-endian target and 1,2 on a big-endian one.
    write_line("\t.long\t", target_is_big_endian() ? high : low, ',', target_is_big_endian() ? low : high);
}

// The number itself is written as the bytes of the item; `value` serves only the comment, so its
// rounding there cannot change the data.
void TGNUAssembler::write_real(const tai& item, long double value)
{
    if (active_settings.has(gs_asm_source_lines)) {
        // The longest finite number takes 25 characters: sign, digit, point, 16 decimals, E, sign
        // and four digits of exponent.
        char text[40];
        std::snprintf(text, sizeof text, "%+.16LE", value);
        write_line(asm_info.comment, "value: 0d", text);
    }
    std::string_view separator = "\t.byte\t";
    // The exchange hands out the directive before the first byte and a comma before each later
    // one.
    for (unsigned char byte : real_item_bytes(item))
        write_text(std::exchange(separator, ","), byte);
    write_line();
}

// Joins neighbouring events of the same kind into one comment, such as `Register r0,r1 allocated`,
// and returns the last one used.
tai* TGNUAssembler::write_register_events(tai_regalloc& first)
{
    write_text('\t', asm_info.comment, "Register ", register_std_name(first.reg));
    tai* last = &first;
    for (tai_regalloc* next; (next = item_if<tai_regalloc>(last->next)) && next->alloc_kind == first.alloc_kind;
         last = next)
        write_text(',', register_std_name(next->reg));
    write_line(' ', register_event_names[first.alloc_kind]);
    return last;
}

tai* TGNUAssembler::start_next_piece(tai_cutobject& cut)
{
    // Nothing has followed the header and section directive, so the file is begun again under the
    // same name instead of being assembled as an empty piece.
    if (text_size() == section_start_size) {
        discard_text();
    } else {
        // The finished piece must be assembled first, since opening the next one changes the file
        // names that this step uses.
        finish_assembler_source();
        open_assembler_source(cut.cut_place);
    }

    tai* last = &cut;
    // Sections, comments and further cuts behind this one are used up here, so that several cuts
    // in a row make one piece. Of the sections only the last kind is kept; the comments are not
    // written.
    for (; item_if<tai_section>(last->next) || item_if<tai_comment>(last->next) || item_if<tai_cutobject>(last->next);
         last = last->next)
        if (const auto* section = item_if<tai_section>(last->next))
            state.last_section_kind = section->section_kind;

    // A new source file knows nothing of the one before, so it needs the header and the section
    // again. The section is reopened by its kind alone, without a name.
    write_target_header();
    if (state.last_section_kind != sk_none)
        write_section_directive(state.last_section_kind, "", sord_normal);
    // Taken after the section directive, so that this alone does not count as content at the next
    // cut.
    section_start_size = text_size();
    return last;
}
