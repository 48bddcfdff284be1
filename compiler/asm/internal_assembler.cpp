// The passes of the internal assembler, and what each kind of item adds to the object.
#include "asm/internal_assembler.h"

#include "asm/asm_data.h"
#include "asm/leb128.h"
#include "base/cast.h"
#include "base/files/file_names.h"
#include "base/host/file.h"
#include "base/messages.h"
#include "base/settings.h"
#include "symbols/module.h"

namespace {

// The cast turns a negative value in a ck_uleb128 item into a huge unsigned one. As unsigned, 300
// becomes the two bytes AC 02; as signed, -1 is the single byte 7F.
std::string leb128_bytes(const tai_const& item)
{
    uint8_t buffer[max_leb128_size];
    const int length = item.const_kind == ck_sleb128 ? write_sleb128(buffer, item.value)
                                                     : write_uleb128(buffer, static_cast<uint64_t>(item.value));
    return {buffer, buffer + length};
}

} // namespace

void TInternalAssembler::make_object()
{
    for (int kind = 0; kind < asm_list_count; ++kind)
        if (kind != al_threadvars || target_has(tf_section_threadvars))
            list_starts.push_back(active_asm_data->lists[kind].first);

    // Smart-linking makes many small objects. They go into one library, unless the assembler files
    // are kept; then they go to a directory made below.
    const bool into_library = smart && !active_settings.has(gs_keep_asm_file);
    const std::unique_ptr<tobjectwriter> writer =
        into_library ? create_archive_writer(active_module->static_lib_file_name) : std::make_unique<tobjectwriter>();
    obj_output = create_obj_output(*writer);
    if (smart && !into_library) {
        output_path = fix_path(change_file_ext(asm_file_name, active_target_record.smart_ext), current_as_empty);
        create_directory(output_path);
    }

    const ItemCursor start{.item = list_starts.front()};
    if (smart)
        write_smartlinked_objects(start);
    else
        write_object(start, sk_code);
    writer->finish();
}

// At the end of a list the cursor goes on with the next one, so callers see one chain. `item` must
// not be null on entry; behind the last list it becomes null, which ends their loops.
void TInternalAssembler::advance(ItemCursor& cursor) const
{
    cursor.item = cursor.item->next;
    if (!cursor.item && cursor.list_index + 1 < list_starts.size())
        cursor.item = list_starts[++cursor.list_index];
}

// Writes one object for each stretch between cuts. The inner loop then skips to the first item
// with something to add, keeping the last cut's place for the next file name and the last section
// kind for the next object. After a cut, a comment, a section item and a constant, the next piece
// begins at the constant, in a section of that kind.
void TInternalAssembler::write_smartlinked_objects(ItemCursor cursor)
{
    CutPlace place = cut_normal;
    tsectionkind first_section = sk_code;
    while (cursor.item && get_error_count() == 0) {
        make_smartlink_file_names(place);
        cursor = write_object(cursor, first_section);

        // Items that add nothing must not make a piece of their own.
        for (first_section = sk_code; cursor.item; advance(cursor)) {
            if (const auto* cut = item_if<tai_cutobject>(cursor.item))
                place = cut->cut_place;
            else if (const auto* item = item_if<tai_section>(cursor.item))
                first_section = item->section_kind;
            else if (!item_if<tai_comment>(cursor.item) && !item_if<tai_marker>(cursor.item))
                break;
        }
    }
}

TInternalAssembler::ItemCursor TInternalAssembler::write_object(ItemCursor start, tsectionkind first_section)
{
    obj_data = obj_output->create_output_obj_data(obj_file_name);
    ItemCursor end;
    // The passes start at the same item and stop at the same one, so whichever ran last gives the
    // right end.
    for (Pass pass : {pass_sizes, pass_addresses, pass_write})
        if (get_error_count() == 0)
            end = run_pass(pass, start, first_section);

    // Set only if the write pass met a stab with text. The header is written after the last
    // directive.
    if (stabs) {
        stabs->stabstr_section->write_section_zeros(1);
        stabs->write_header();
    }
    obj_data->after_write();
    obj_output->write_object_file(obj_file_name, *obj_data);
    forget_obj_data();
    return end;
}

TInternalAssembler::ItemCursor TInternalAssembler::run_pass(Pass pass, ItemCursor cursor, tsectionkind first_section)
{
    obj_data->current_pass = pass;
    // The size doubles as the current offset, so each pass counts up from zero again.
    for (TObjSection& each : obj_data->sections)
        each.size = 0;
    // Later passes must begin in the same section as the first, or the offsets would not agree.
    obj_data->create_section(first_section);
    for (; cursor.item && !(smart && item_if<tai_cutobject>(cursor.item)); advance(cursor)) {
        if (const tfileposition* position = cursor.item->line_info())
            active_file_position = *position;
        assemble_item(*cursor.item);
    }
    return cursor;
}

void TInternalAssembler::forget_obj_data()
{
    // The symbols outlive obj_data, and obj_symbol_of would take a pointer left in one as valid
    // for the next object.
    for (TAsmSymbol* symbol : std::exchange(cached_asm_symbols, {}))
        symbol->cached_obj_symbol = nullptr;
    stabs.reset();
    obj_data.reset();
}

void TInternalAssembler::assemble_item(tai& item)
{
    using enum ttaikind;
    switch (item.item_kind) {
    case tk_instruction:
        if (is_writing())
            write_machine_code(as<tai_cpu_abstract>(item), *obj_data);
        else
            section().size += instruction_size;
        break;
    case tk_label:
        if (TAsmLabel& label = *as<tai_label>(item).label; label.is_symbol_used())
            assemble_symbol(label, label.binding == sb_global ? sb_global : sb_local);
        break;
    case tk_symbol: {
        const auto& symbol = as<tai_symbol>(item);
        assemble_symbol(*symbol.symbol, symbol.global_symbol ? sb_global : sb_local);
        break;
    }
    case tk_section: return assemble_section(as<tai_section>(item));
    case tk_align: return assemble_alignment(as<tai_align>(item));
    case tk_datablock: return assemble_datablock(as<tai_datablock>(item));
    case tk_const: return assemble_constant(as<tai_const>(item));
    case tk_stab: return assemble_stab(as<tai_stab>(item));
    case tk_string: return assemble_bytes(as<tai_string>(item).text);
    case tk_real_32bit:
    case tk_real_64bit:
    case tk_real_80bit:
    case tk_comp_64bit: return assemble_bytes(real_item_bytes(item));
    default: break;
    }
}

void TInternalAssembler::assemble_section(tai_section& item)
{
    if (item.section_kind == sk_none)
        return;
    // The first pass creates the section and keeps it in the item; the later passes go back to
    // that same one.
    if (obj_data->current_pass == pass_sizes)
        item.obj_section = &obj_data->create_section(item.section_kind, item.section_name, item.section_order);
    obj_data->current_section = item.obj_section;
}

void TInternalAssembler::assemble_alignment(const tai_align& item)
{
    if (section().options.has(sopt_load))
        section().alignment = std::max<uint32_t>(section().alignment, item.alignment);
    // At size 10 with alignment 8 the gap is 6.
    const uint32_t gap = align_up(section().size, item.alignment) - section().size;
    if (section().has_data())
        assemble_bytes(std::string(gap, static_cast<char>(item.use_fill ? item.fill_byte : 0)));
    else
        section().size += gap;
}

void TInternalAssembler::assemble_datablock(const tai_datablock& item)
{
    if (section().has_data())
        return emit_message(msg::data_allocation_outside_bss);
    if (item.global_symbol) {
        // A common symbol takes no room in this section; the linker allocates it from its size.
        assemble_symbol(*item.symbol, sb_common).size = item.block_size;
        return;
    }
    // Padding comes before the symbol, so that the symbol marks the aligned start.
    section().pad_to(clamp_alignment(alignment_for_size(item.block_size), 0, static_cast<int>(section().alignment)));
    assemble_symbol(*item.symbol, sb_local);
    section().size += item.block_size;
}

void TInternalAssembler::assemble_constant(tai_const& item)
{
    TObjSymbol* symbol = item.symbol ? &obj_symbol_of(*item.symbol) : nullptr;
    if (symbol && item.end_symbol) {
        const TObjSymbol& end = obj_symbol_of(*item.end_symbol);
        // Only within one section is the distance fixed before linking.
        if (is_writing() && end.objsection != symbol->objsection)
            report_internal_error(200404124);
        // Two symbols make a distance, which needs no relocation: from 0x10 to 0x48 it is 0x38
        // plus symbol_offset. It is worked out anew in each pass, since a LEB128 size depends on
        // it: 56 takes one byte, 200 takes two. Widening first lets an end before the start give a
        // negative value.
        item.value = int64_t{end.get_symbol_address()} - symbol->get_symbol_address() + item.symbol_offset;
        symbol = nullptr;
    }
    if (!is_writing()) {
        section().size += item.get_const_size();
        return;
    }

    switch (item.const_kind) {
    case ck_64bit:
    case ck_32bit:
    case ck_16bit:
    case ck_8bit: return obj_data->write_reloc(item.value, item.get_const_size(), symbol, rt_absolute);
    case ck_rva_symbol: return obj_data->write_reloc(item.value, 4, symbol, rt_rva);
    case ck_secrel32_symbol: return obj_data->write_reloc(item.value, 4, symbol, rt_secrel32);
    case ck_sleb128:
    case ck_uleb128: return section().write_section_bytes(leb128_bytes(item));
    default: report_internal_error(200603254);
    }
}

// No symbol lies in the stab sections, so they need not be measured.
void TInternalAssembler::assemble_stab(const tai_stab& item)
{
    if (!is_writing() || item.text.empty())
        return;
    if (!stabs)
        stabs.emplace(*obj_data);
    stabs->parse_stab_directive(item.text);
}

void TInternalAssembler::assemble_bytes(std::string_view bytes)
{
    // Both branches must grow the section by the same amount, or the check in assemble_symbol
    // fails for the symbols behind.
    if (is_writing())
        section().write_section_bytes(bytes);
    else
        section().size += static_cast<uint32_t>(bytes.size());
}

TObjSymbol& TInternalAssembler::assemble_symbol(TAsmSymbol& symbol, tasmsymbolbinding bind)
{
    TObjSymbol& obj_symbol = obj_symbol_of(symbol);
    // The measuring passes set the symbol to the current offset, the second replacing what the
    // first found. The write pass only compares: a symbol set at 24 must be met when its section
    // has reached 24 bytes again.
    if (!is_writing())
        obj_data->set_symbol_address(obj_symbol, bind, symbol.symbol_type);
    else if (obj_symbol.offset == section().size)
        obj_output->export_symbol_to_writer(obj_symbol);
    else
        report_internal_error(200603014);
    return obj_symbol;
}

TObjSymbol& TInternalAssembler::obj_symbol_of(TAsmSymbol& symbol)
{
    // The lookup by name happens once per symbol and object; listing the symbol lets
    // forget_obj_data clear the pointer.
    if (!symbol.cached_obj_symbol) {
        symbol.cached_obj_symbol = &obj_data->reference_obj_symbol(symbol.name);
        cached_asm_symbols.push_back(&symbol);
    }
    return *symbol.cached_obj_symbol;
}
