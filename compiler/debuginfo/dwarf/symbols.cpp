// The DWARF entries of variables, fields, constants, type names and routines.
#include "asm/asm_data.h"
#include "base/messages.h"
#include "base/scoped_value.h"
#include "debuginfo/dwarf/dwarf_writer.h"
#include "symbols/def_utils.h"

#include <algorithm>
#include <utility>

namespace {

// Turns symbols into entries, with `describe_symbol` choosing the writer by kind. Variables get a
// location that depends on their home, fields an offset, constants a value and type names a
// typedef. A routine becomes a parent: its own attributes are finished first, then its result,
// symbols and types follow as children, and `close_dwarf_children` ends them. Types are referred
// to by label throughout, and anything that writes an entry of its own has to run before the entry
// using it is begun.
bool is_visible_outside(const tabstractnormalvarsym& variable)
{
    return variable.owner->table_kind == tabkind_global || variable.sym_options.has(sp_static) ||
           variable.var_options.has(vo_public);
}

TaiPtr create_real_value(const tconstsym& constant)
{
    // The width follows the constant's type, because a reader interprets the bytes of the block by
    // the type that the entry refers to.
    if (is_single_def(constant.const_type))
        return create_real_32bit(static_cast<float>(constant.real_value));
    if (is_extended_def(constant.const_type))
        return create_real_80bit(constant.real_value);
    return create_target_double(constant.real_value);
}

// DWARF places a bit field within a storage unit, counting from the unit's most significant bit.
void add_bit_field(DwarfEntry& entry, const tfieldvarsym& field)
{
    const int64_t bit_size = field.var_type->get_packed_bit_size();
    // The storage unit has at least 4 bytes, so small types share a 32-bit unit, while a type of 8
    // bytes gets a unit of 64 bits.
    const int32_t unit_size = std::max(field.var_type->get_size(), 4);
    const int32_t unit_bits = unit_size * 8;
    // A field of 3 bits at bit 37 in units of 32 bits has position 5 and member offset 37 / 32 * 4
    // = 4. Its bit offset is 5 on a big-endian target and 32 - 5 - 3 = 24 on a little-endian one,
    // where positions count from the least significant bit.
    const int32_t position = field.field_offset % unit_bits;
    entry.byte_size(form_data1, unit_size)
        .number(at_bit_size, form_data1, bit_size)
        .number(at_bit_offset, form_data4, target_is_big_endian() ? position : unit_bits - position - bit_size)
        .at_member_offset(field.field_offset / unit_bits * unit_size);
}

/// The parameter through which a nested routine reaches the frame of the one around it, when it has a place.
const tabstractnormalvarsym* parent_frame_of(const tprocdef& routine)
{
    // The first parameter with this option decides. One that lives neither in the frame nor in a
    // register gives null, since `static_link` can describe just these two places.
    for (const tparavarsym* parameter : routine.para_list)
        if (parameter->var_options.has(vo_parent_frame))
            return home_of(*parameter) == home_frame || home_of(*parameter) == home_register ? parameter : nullptr;
    return nullptr;
}

} // namespace

void TDebugInfoDwarf::describe_symbol(TAsmList& info, tsym& sym)
{
    info.concat(create_comment(std::string("Symbol ").append(dwarf_symbol_name(sym))));
    switch (sym.sym_kind) {
    case symkind_staticvar:
    case symkind_localvar:
    case symkind_paravar: return write_var_symbol(as<tabstractnormalvarsym>(sym));
    case symkind_absolutevar: return write_absolute_symbol(info, as<tabsolutevarsym>(sym));
    case symkind_const: return write_const_symbol(as<tconstsym>(sym));
    case symkind_type: return write_type_symbol(as<ttypesym>(sym));
    case symkind_proc: return write_proc_symbol(as<tprocsym>(sym));
    // These kinds leave a comment but no entry. A kind that is not listed at all ends in the
    // internal error below, so a new one has to be given a place here.
    case symkind_unit:
    case symkind_enumelement:
    case symkind_system:
    case symkind_label:
    case symkind_property: return;
    default: report_internal_error(200601242);
    }
}

void TDebugInfoDwarf::write_var_symbol(tabstractnormalvarsym& variable)
{
    const VariableHome home = home_of(variable);
    // This must be decided before the entry is constructed, because the constructor already writes
    // to both sections. A variable in a local table that nothing refers to is left out as well.
    if (home == home_none || (variable.owner->table_kind == tabkind_local && variable.ref_count == 0))
        return;

    DwarfEntry entry = leaf_entry(variable.sym_kind == symkind_paravar ? tag_formal_parameter : tag_variable);
    entry.name(dwarf_symbol_name(variable));
    if (home != home_register && is_visible_outside(variable))
        entry.flag(at_external);
    // A register or a frame slot is described directly, and what remains has a symbol. A thread
    // variable has no single address, so it gets an empty expression, which DWARF reads as a
    // location that is not known.
    if (home == home_register)
        entry.in_register(variable.location.reg);
    else if (home == home_frame)
        entry.in_frame(variable.location.reference);
    else if (variable.var_options.has(vo_thread_var))
        entry.nowhere();
    else
        entry.at_address(create_const_symbol_by_name(variable.get_assembler_name()));
    // Where the variable holds an address, the location above is that of the address and not of
    // the value. The reference type makes a debugger follow it.
    entry.type(holds_address(variable) ? get_def_reference_label(variable.var_type)
                                       : get_def_entry_label(variable.var_type));
}

void TDebugInfoDwarf::write_absolute_symbol(TAsmList& info, tabsolutevarsym& variable)
{
    if (variable.abs_kind == abs_variable) {
        const auto& steps = variable.abs_path.steps;
        // A variable laid over another gets no entry of its own; the one it starts from is written
        // instead. That needs a path that begins by loading a symbol other than a field.
        if (!steps.empty() && steps.front().step_kind == pas_load && steps.front().sym->sym_kind != symkind_fieldvar)
            write_symbol_debuginfo(info, *steps.front().sym);
        return;
    }
    leaf_entry(tag_variable)
        .name(dwarf_symbol_name(variable))
        .flag(at_external)
        .at_address(variable.abs_kind == abs_fixed_address ? create_const_pointer_sized(variable.abs_address)
                                                           : create_const_symbol_by_name(variable.get_assembler_name()))
        .type(get_def_entry_label(variable.var_type));
}

void TDebugInfoDwarf::write_field_symbol(const tfieldvarsym& field)
{
    const bool is_bitpacked = as<tabstractrecordsymtable>(field.owner)->is_bitpacked_table();
    DwarfEntry entry = leaf_entry(tag_member);
    entry.name(dwarf_symbol_name(field));
    // Offsets in a bitpacked table count bits. Ordinal fields are described to the bit, while
    // others are placed by byte: offset 40 becomes 5.
    if (is_bitpacked && is_ordinal_def(field.var_type))
        add_bit_field(entry, field);
    else
        entry.at_member_offset(is_bitpacked ? field.field_offset / 8 : field.field_offset);
    entry.type(get_def_entry_label(field.var_type));
}

// A string constant is described as the characters that it holds: as a string type, a debugger would read them as
// the reference or the length of a string variable.
void TDebugInfoDwarf::write_const_symbol(const tconstsym& constant)
{
    constexpr size_t longest_string = max_shortstring_length;
    // The text ends at the first zero or at the longest length, whichever comes first.
    // `create_dwarf_string` cuts at a zero too, so the array's count has to be taken from the text
    // already cut: "ab", a zero and "cd" count as 2 characters.
    const std::string_view text =
        std::string_view(constant.string_value).substr(0, std::min(constant.string_value.find('\0'), longest_string));
    TAsmSymbol* type = get_def_entry_label(constant.const_type);
    if (constant.const_kind == ck_string) {
        // The array type gets a fresh label and is written now, while no entry is open; later its
        // attributes would mix with those of the constant.
        type = active_asm_data->get_data_label();
        write_characters(type, static_cast<int32_t>(text.size()), byte_def);
    }

    DwarfEntry entry = leaf_entry(tag_constant);
    entry.name(dwarf_symbol_name(constant)).type(type);
    switch (constant.const_kind) {
    case ck_ordinal: entry.number(at_const_value, form_sdata, constant.ordinal_value.signed_value()); break;
    case ck_string: entry.text(at_const_value, text); break;
    case ck_real: entry.real(at_const_value, create_real_value(constant)); break;
    case ck_pointer: entry.number(at_const_value, form_data4, constant.pointer_value); break;
    case ck_nil: entry.number(at_const_value, form_data4, 0); break;
    // The value of these constants is not read: the entry gives their name and type, with a fixed
    // text in place of the value.
    case ck_set:
    case ck_resource_string:
    case ck_wide_string:
    case ck_guid: entry.text(at_const_value, ""); break;
    case ck_none: report_internal_error(200601292);
    }
}

void TDebugInfoDwarf::write_type_symbol(const ttypesym& sym)
{
    if (!sym.type_def->def_options.has(df_generic_template))
        leaf_entry(tag_typedef).name(dwarf_symbol_name(sym)).type(get_def_entry_label(sym.type_def));
}

// A nested routine is written inside its enclosing one, whose variables it sees. Its static link names the frame of
// that routine among those on the stack: the caller may be another nested routine of the same one.
void TDebugInfoDwarf::write_proc_symbol(const tprocsym& sym)
{
    for (tprocdef* overload : sym.procdef_list) {
        // Each overload is claimed separately, and one that is refused here gets neither an entry
        // nor an end label.
        if (!claim_routine(*overload))
            continue;
        write_procdef(*overload);
    }
}

TAsmSymbol* TDebugInfoDwarf::result_type_label(const tabstractprocdef& routine)
{
    // Null makes `type` leave the attribute out, which is how DWARF marks a routine that returns
    // nothing.
    return is_void_def(routine.result_def) ? nullptr : get_def_entry_label(routine.result_def);
}

void TDebugInfoDwarf::write_procdef(tprocdef& routine)
{
    TAsmList& info = active_asm_data->lists[al_dwarf_info];
    TAsmLabel* end = active_asm_data->get_label(lk_t);
    // The end label goes into the procedure list itself, so the routine's code must already be
    // there. It marks the first address behind the range, as `at_high_pc` requires.
    active_asm_data->lists[al_procedures].insert_before(create_label_item(end), routine.code_end_item);

    info.concat(create_comment("Procdef " + routine.get_full_procedure_name(hidden_shown)));
    TAsmSymbol* start = active_asm_data->reference_asm_symbol(routine.get_mangled_name());
    code_ranges.emplace_back(start, end);
    {
        // The inner block ends the entry before the first child is begun. Otherwise the child's
        // abbreviation would land in the middle of the parent's attribute list.
        DwarfEntry entry = parent_entry(tag_subprogram);
        entry.name(dwarf_symbol_name(*routine.proc_sym))
            .flag(at_external, routine.proc_options.has(po_global_name))
            .type(result_type_label(routine))
            .address(at_low_pc, start)
            .address(at_high_pc, end);
        // Without a frame register there is nothing to compute a frame base from, so the attribute
        // is left out.
        if (routine.frame_register != reg_none)
            entry.frame_base(routine.frame_register);
        if (const tabstractnormalvarsym* link = parent_frame_of(routine))
            entry.static_link(link->location);
    }
    // The result is listed under the routine's name, by which Pascal code assigns it. If it is
    // returned by address, the slot holds that address, hence the reference type.
    if (const tabstractnormalvarsym* result = result_in_frame(routine))
        leaf_entry(tag_formal_parameter)
            .name(routine.proc_sym->name)
            .in_frame(result->location.reference)
            .type(returns_by_address(routine) ? get_def_reference_label(routine.result_def)
                                              : result_type_label(routine));

    write_routine_children(info, routine);
    close_dwarf_children();
}

void TDebugInfoDwarf::write_routine_children(TAsmList& info, const tprocdef& routine)
{
    // The symbols of all tables are written before the types of any. They can refer to types that
    // come later, because labels may be used before they are placed.
    const std::vector<const TSymtable*> tables = tables_of_routine(routine);
    for (const TSymtable* table : tables)
        write_symtable_symbols_debuginfo(info, *table);
    for (const TSymtable* table : tables)
        write_symtable_defs_debuginfo(info, *table);
}
