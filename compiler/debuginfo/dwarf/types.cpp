// The DWARF entries of types, as far as both versions agree on them, and the labels that stand for them.
#include "asm/asm_data.h"
#include "base/messages.h"
#include "debuginfo/dwarf/dwarf_writer.h"
#include "symbols/def_utils.h"
#include "symbols/module.h"

#include <algorithm>

namespace {

// The ordinal kinds that keep their name whatever the type is called.
constexpr struct {
    tordkind kind;
    std::string_view name;
    DwarfEncoding encoding;
    // In bytes. For the kinds in this table the size is taken from here, and the type's own
    // get_size is not asked.
    int32_t size;
} fixed_ordinals[] = {
    {ord_untyped, "Void", ate_unsigned, 0},
    {ord_qword, "QWord", ate_unsigned, 8},
    {ord_int64, "Int64", ate_signed, 8},
    {ord_boolean, "Boolean", ate_boolean, 1},
    {ord_wordbool, "WordBool", ate_boolean, 2},
    {ord_longbool, "LongBool", ate_boolean, 4},
    {ord_qwordbool, "QWordBool", ate_boolean, 8},
    {ord_char, "Char", ate_unsigned_char, 1},
    {ord_widechar, "WideChar", ate_unsigned_char, 2},
    {ord_currency, "Currency", ate_signed, 8},
};

// A type that is declared inside a class may share its name with another.
bool is_named_in_own_interface(const tdef& def)
{
    // The last test compares the owner of the name with the owner of the type. Where they differ,
    // the type keeps a local label, because an exported symbol made from that name could clash.
    return def.owner && def.owner == active_module->global_symtable && def.type_sym && def.type_sym->owner == def.owner;
}

// Reads the exported state that labels_of settles, so labels_of has to run for the type first.
void place_def_label(const tdef& def, TAsmSymbol* label)
{
    const bool is_global = def.def_states.has(ds_dwarf_exported);
    active_asm_data->lists[al_dwarf_info].concat(is_global ? create_global_symbol_item(label)
                                                           : create_symbol_item(label));
}

} // namespace

void TDebugInfoDwarf::place_label(TAsmSymbol* label)
{
    active_asm_data->lists[al_dwarf_info].concat(create_symbol_item(label));
}

// The first request for a type creates its labels and fixes whether they are local, defined here
// or imported. Later requests return the stored ones, so an entry can refer to a type that has not
// been described yet.
const TDebugInfoDwarf::DefLabels& TDebugInfoDwarf::labels_of(tdef& def)
{
    DefLabels& labels = def_labels[&def];
    if (labels.entry)
        return labels;

    // Has to be read before the same flag is added below. Otherwise a type of this module's own
    // interface would look imported, and its symbols would be referenced instead of defined.
    const bool is_imported = def.def_states.has(ds_dwarf_exported);
    if (is_imported && !def.type_sym)
        report_internal_error(200610011);
    if (is_imported)
        set_state(&def, dbg_written);
    else
        mark_referenced(&def);
    if (is_named_in_own_interface(def))
        def.def_states.add(ds_dwarf_exported);

    // An exported name depends only on the prefix, the owner and the type's name, so a module that
    // refers to the type arrives at the same symbol as the one that defines it. A type without the
    // flag gets a local label.
    const auto make_label = [&](std::string_view prefix) -> TAsmSymbol* {
        if (!def.def_states.has(ds_dwarf_exported))
            return active_asm_data->get_data_label();
        const std::string name = make_mangled_name(prefix, def.owner, def.type_sym->name);
        return is_imported ? active_asm_data->reference_asm_symbol(name)
                           : active_asm_data->define_asm_symbol(name, sb_global, st_data);
    };
    labels.entry = make_label("DBG");
    labels.reference = make_label("DBGREF");
    // For an implicit pointer object the entry label names a pointer, and this one the structure
    // behind it. For other types both are the same label, which is what describe_def tests.
    labels.structure = is_implicit_pointer_object(&def) ? make_label("DBG2") : labels.entry;
    return labels;
}

// Each label is placed right before the entry it names. An implicit pointer object yields a
// pointer (DBG), the structure (DBG2) and a reference (DBGREF); a record yields just the structure
// (DBG) and the reference (DBGREF).
void TDebugInfoDwarf::describe_def(TAsmList& info, tdef& def)
{
    const DefLabels& labels = labels_of(def);
    info.concat(create_comment("Definition " + def.get_type_display_name()));
    place_def_label(def, labels.entry);
    if (labels.structure != labels.entry) {
        leaf_entry(tag_pointer_type).type(labels.structure);
        place_def_label(def, labels.structure);
    }
    // The label placed last names the first entry that this call writes, so each writer must begin
    // with the entry that stands for the type itself and put its helper entries after that.
    write_type_entry(def);
    place_def_label(def, labels.reference);
    leaf_entry(tag_reference_type).type(labels.entry);
}

void TDebugInfoDwarf::write_type_entry(tdef& def)
{
    // A generic has no layout, but whoever mentions it needs an entry to refer to.
    if (def.def_options.has(df_generic_template))
        return write_unspecified_def(def);
    switch (def.def_kind) {
    case dk_ord: return write_ord_def(as<torddef>(def));
    case dk_float: return write_float_def(as<tfloatdef>(def));
    case dk_enum: return write_enum_def(as<tenumdef>(def));
    case dk_set: return write_set_def(as<tsetdef>(def));
    case dk_array: return write_array_def(as<tarraydef>(def));
    case dk_string: return write_string_def(as<tstringdef>(def));
    case dk_record: return write_record_def(as<trecorddef>(def));
    case dk_object: return write_object_def(as<tobjectdef>(def));
    case dk_file: return write_file_def(as<tfiledef>(def));
    case dk_procvar: return write_procvar_def(as<tprocvardef>(def));
    case dk_pointer: return write_pointer_to(as<tpointerdef>(def).pointed_def);
    // Every class reference is described alike, as a pointer to what pvmt_def points to, whatever
    // class it belongs to.
    case dk_classref: return write_pointer_to(as<tpointerdef>(pvmt_def)->pointed_def);
    case dk_variant: return write_variant_def();
    case dk_formal:
    case dk_undefined: return write_unspecified_def(def);
    default: report_internal_error(200601281);
    }
}

// The size is written in a one-byte form, so it must not exceed 255.
void TDebugInfoDwarf::write_base_type(std::string_view name, DwarfEncoding encoding, int32_t size)
{
    leaf_entry(tag_base_type).name(name).number(at_encoding, form_data1, encoding).byte_size(form_data1, size);
}

void TDebugInfoDwarf::write_ord_def(const torddef& def)
{
    for (const auto& ordinal : fixed_ordinals)
        if (ordinal.kind == def.ord_kind)
            return write_base_type(ordinal.name, ordinal.encoding, ordinal.size);
    // The sign follows from the lower bound alone: a range of -5 to 10 is signed, one of 0 to 10
    // unsigned.
    write_base_type(type_name(def), def.low_value.is_negative() ? ate_signed : ate_unsigned, def.get_size());
}

void TDebugInfoDwarf::write_float_def(const tfloatdef& def)
{
    if (def.float_kind == fk_float128)
        report_internal_error(200601289);
    write_base_type(type_name(def), is_hardware_float_def(&def) ? ate_float : ate_signed, def.get_size());
}

void TDebugInfoDwarf::write_enum_def(const tenumdef& def)
{
    parent_entry(tag_enumeration_type)
        .name(type_name(def))
        .byte_size(form_data1, def.get_size())
        .type(get_def_entry_label(def.base_def));
    for (const tenumsym* element = def.first_enum; element; element = element->next_enum)
        leaf_entry(tag_enumerator).name(dwarf_symbol_name(*element)).number(at_const_value, form_data4, element->value);
    close_dwarf_children();
}

void TDebugInfoDwarf::write_set_type(const tsetdef& def)
{
    leaf_entry(tag_set_type)
        .name(type_name(def))
        .byte_size(form_data2, def.get_size())
        .type(get_def_entry_label(def.element_def));
}

void TDebugInfoDwarf::write_array_def(const tarraydef& def)
{
    const bool is_dynamic = is_dynamic_array(&def);
    // This pointer takes the label of the type, and the array entry gets a local label. It
    // therefore has to be written before any other entry.
    if (is_dynamic)
        write_pointer_to_next_entry();
    // Counted in bits: elements of 4 bytes give 32, whereas a bit-packed array with elements of 3
    // bits gives 3.
    const int64_t stride =
        is_bitpacked_array(&def) ? def.get_element_packed_bit_size() : int64_t{def.get_element_size()} * 8;
    parent_entry(tag_array_type)
        .name(type_name(def))
        .byte_size(form_udata, is_special_array(&def) ? def.get_element_size() : def.get_size())
        .number(at_stride_size, form_udata, stride)
        .type(get_def_entry_label(def.element_def));
    // Static bounds may be negative, as in -2 to 5, and need the signed form. A dynamic array has
    // no length before run time, so both of its bounds are written as 0.
    const DwarfForm bound_form = is_dynamic ? form_udata : form_sdata;
    leaf_entry(tag_subrange_type)
        .number(at_lower_bound, bound_form, is_dynamic ? 0 : def.low_range)
        .number(at_upper_bound, bound_form, is_dynamic ? 0 : def.high_range)
        .type(get_def_entry_label(def.range_def));
    close_dwarf_children();
}

void TDebugInfoDwarf::write_string_def(const tstringdef& def)
{
    switch (def.string_kind) {
    case sk_short:
        return write_counted_string(def, "ShortString", byte_def,
                                    is_open_shortstring(&def) ? max_shortstring_length : def.string_length);
    case sk_long: return write_counted_string(def, "LongString", ulong_def, std::max(def.string_length, 0));
    case sk_ansi: return write_pointer_to(char_def);
    case sk_wide:
    case sk_unicode: return write_pointer_to(widechar_def);
    }
}

// Debuggers know a Pascal string by the names of these two members.
void TDebugInfoDwarf::write_counted_string(const tstringdef& def, std::string_view name, tdef* length_type,
                                           int32_t capacity)
{
    // The structure refers to this label before the array exists. write_characters places it only
    // after the structure is closed, so that the array becomes a sibling and not a member.
    TAsmSymbol* characters = active_asm_data->get_data_label();
    // The characters follow the length directly. With a length of one byte and a capacity of 20
    // they start at offset 1, and the structure is given at least 21 bytes even if get_size
    // reports fewer.
    const int32_t start = length_type->get_size();
    parent_entry(tag_structure_type)
        .name(name)
        .byte_size(form_udata, std::max<int64_t>(def.get_size(), int64_t{start} + capacity));
    leaf_entry(tag_member).name("length").at_member_offset(0).type(get_def_entry_label(length_type));
    leaf_entry(tag_member).name("st").at_member_offset(start).type(characters);
    close_dwarf_children();
    write_characters(characters, capacity, length_type);
}

// Indices start at 1, so a count of 20 gives 20 bytes and the bounds 1 and 20. A count of 0 puts
// the upper bound below the lower one, which makes the range empty.
void TDebugInfoDwarf::write_characters(TAsmSymbol* label, int32_t count, tdef* index_type)
{
    place_label(label);
    parent_entry(tag_array_type)
        .byte_size(form_udata, count)
        .number(at_stride_size, form_udata, 8)
        .type(get_def_entry_label(char_def));
    leaf_entry(tag_subrange_type)
        .number(at_lower_bound, form_udata, 1)
        .number(at_upper_bound, form_udata, count)
        .type(get_def_entry_label(index_type));
    close_dwarf_children();
}

void TDebugInfoDwarf::write_procvar_def(const tprocvardef& def)
{
    // A method pointer is a pair of pointers: where a pointer takes 8 bytes, the structure has 16
    // and Self lies at offset 8.
    if (def.is_method_pointer()) {
        TAsmSymbol* code = active_asm_data->get_data_label();
        parent_entry(tag_structure_type).byte_size(form_data1, int64_t{2} * target_pointer_size);
        leaf_entry(tag_member).name("Proc").at_member_offset(0).type(code);
        leaf_entry(tag_member)
            .name("Self")
            .at_member_offset(target_pointer_size)
            .type(get_def_entry_label(root_class_def));
        close_dwarf_children();
        // Proc refers to this label, so it must stand right before the pointer written next. For a
        // plain procedure variable that pointer is the first entry and takes the type's own label.
        place_label(code);
    }
    write_pointer_to_next_entry();
    parent_entry(tag_subroutine_type).name(type_name(def)).flag(at_prototyped).type(result_type_label(def));
    for (const tparavarsym* parameter : def.para_list)
        leaf_entry(tag_formal_parameter)
            .name(dwarf_symbol_name(*parameter))
            .type(get_def_entry_label(parameter->var_type));
    close_dwarf_children();
}

void TDebugInfoDwarf::write_record_def(const trecorddef& def)
{
    parent_entry(tag_structure_type).name(type_name(def)).byte_size(form_udata, def.get_size());
    write_fields(def);
    close_dwarf_children();
}

// The class declares its methods; the routines with their code follow the structure, because gdb finds the extent of
// a module's code from its outermost routines only.
void TDebugInfoDwarf::write_object_def(tobjectdef& object)
{
    // Leaves the structure open, so that the fields and method declarations below become its
    // children until close_dwarf_children.
    open_object_structure(object);
    write_fields(object);
    for (const tsym* member : object.member_table->sym_list)
        if (member->sym_kind == symkind_proc)
            for (const tprocdef* method : as<tprocsym>(member)->procdef_list)
                if (method->owner_class == &object)
                    write_method_declaration(*method);
    close_dwarf_children();
    for (const tsym* member : object.member_table->sym_list)
        if (member->sym_kind == symkind_proc)
            write_proc_symbol(*as<tprocsym>(member));
}

// The hidden parameters are marked as such, so that gdb takes Self for the object that the method is called on.
void TDebugInfoDwarf::write_method_declaration(const tprocdef& method)
{
    {
        // The inner block ends the life of this entry object before the first parameter is begun,
        // as the semicolon does for the chained calls elsewhere.
        DwarfEntry entry = parent_entry(tag_subprogram);
        entry.name(dwarf_symbol_name(*method.proc_sym)).type(result_type_label(method)).flag(at_declaration);
        // A virtual method that has no slot number yet is declared like an ordinary one.
        if (method.proc_options.has(po_virtual) && method.index_number != no_vmt_index)
            entry
                .number(at_virtuality, form_data1,
                        method.proc_options.has(po_abstract) ? virtuality_pure_virtual : virtuality_virtual)
                .vtable_slot(method.index_number);
    }
    for (tparavarsym* parameter : method.para_list) {
        DwarfEntry entry = leaf_entry(tag_formal_parameter);
        entry.name(dwarf_symbol_name(*parameter));
        if (parameter->is_hidden())
            entry.flag(at_artificial);
        // A parameter that holds an address refers to the reference entry which describe_def
        // writes after the type, so the debugger follows the address to the value.
        entry.type(holds_address(*parameter) ? get_def_reference_label(parameter->var_type)
                                             : get_def_entry_label(parameter->var_type));
    }
    close_dwarf_children();
}

void TDebugInfoDwarf::write_fields(const tabstractrecorddef& def)
{
    for (tsym* member : def.member_table->sym_list)
        if (const tfieldvarsym* field = as_instance_field(member))
            write_field_symbol(*field);
}

void TDebugInfoDwarf::write_pointer_to(tdef* pointed)
{
    leaf_entry(tag_pointer_type).type(is_void_def(pointed) ? nullptr : get_def_entry_label(pointed));
}

// The label applies to whatever entry comes next, so the caller has to write the pointed-to type
// immediately afterwards.
void TDebugInfoDwarf::write_pointer_to_next_entry()
{
    TAsmSymbol* label = active_asm_data->get_data_label();
    leaf_entry(tag_pointer_type).type(label);
    place_label(label);
}
