// A symbol table in a unit file: its definitions between one pair of bracket entries, then its symbols between
// another. A definition that owns a table writes it right after its own entry.

#include "base/messages.h"
#include "symbols/def.h"
#include "symbols/symbol.h"
#include "symbols/symtable.h"
#include "symbols/unit_file.h"
#include "symbols/unitfile/type_cycles.h"

namespace {

[[noreturn]] void report_invalid_entry(UnitEntry number)
{
    if (number != ue_file_end)
        emit_message(msg::ppu_invalid_entry, int{number});
    report_damaged_unit_file();
}

// The load constructors by entry number.

tstoreddef* create_def_from_unit_file(UnitEntry number, Tcompilerppufile& file)
{
    // clang-format off
    switch (number) {
    case ue_orddef:           return tstoreddef::create_from_unit_file<torddef>(dk_ord, file);
    case ue_pointerdef:       return tstoreddef::create_from_unit_file<tpointerdef>(dk_pointer, file);
    case ue_arraydef:         return tstoreddef::create_from_unit_file<tarraydef>(dk_array, file);
    case ue_procdef:          return tstoreddef::create_from_unit_file<tprocdef>(dk_proc, file);
    case ue_recorddef:        return tstoreddef::create_from_unit_file<trecorddef>(dk_record, file);
    case ue_filedef:          return tstoreddef::create_from_unit_file<tfiledef>(dk_file, file);
    case ue_formaldef:        return tstoreddef::create_from_unit_file<tformaldef>(dk_formal, file);
    case ue_objectdef:        return tstoreddef::create_from_unit_file<tobjectdef>(dk_object, file);
    case ue_enumdef:          return tstoreddef::create_from_unit_file<tenumdef>(dk_enum, file);
    case ue_setdef:           return tstoreddef::create_from_unit_file<tsetdef>(dk_set, file);
    case ue_procvardef:       return tstoreddef::create_from_unit_file<tprocvardef>(dk_procvar, file);
    case ue_floatdef:         return tstoreddef::create_from_unit_file<tfloatdef>(dk_float, file);
    case ue_classrefdef:      return tstoreddef::create_from_unit_file<tclassrefdef>(dk_classref, file);
    case ue_variantdef:       return tstoreddef::create_from_unit_file<tvariantdef>(dk_variant, file);
    case ue_undefineddef:     return tstoreddef::create_from_unit_file<tundefineddef>(dk_undefined, file);
    case ue_shortstringdef:   return tstringdef::create_from_unit_file(sk_short, file);
    case ue_longstringdef:    return tstringdef::create_from_unit_file(sk_long, file);
    case ue_ansistringdef:    return tstringdef::create_from_unit_file(sk_ansi, file);
    case ue_widestringdef:    return tstringdef::create_from_unit_file(sk_wide, file);
    case ue_unicodestringdef: return tstringdef::create_from_unit_file(sk_unicode, file);
    default:                  report_invalid_entry(number);
    }
    // clang-format on
}

tstoredsym* create_symbol_from_unit_file(UnitEntry number, Tcompilerppufile& file)
{
    // clang-format off
    switch (number) {
    case ue_typesym:        return tstoredsym::create_from_unit_file<ttypesym>(symkind_type, file);
    case ue_procsym:        return tstoredsym::create_from_unit_file<tprocsym>(symkind_proc, file);
    case ue_staticvarsym:   return tstoredsym::create_from_unit_file<tstaticvarsym>(symkind_staticvar, file);
    case ue_constsym:       return tstoredsym::create_from_unit_file<tconstsym>(symkind_const, file);
    case ue_enumsym:        return tstoredsym::create_from_unit_file<tenumsym>(symkind_enumelement, file);
    case ue_absolutevarsym: return tstoredsym::create_from_unit_file<tabsolutevarsym>(symkind_absolutevar, file);
    case ue_propertysym:    return tstoredsym::create_from_unit_file<tpropertysym>(symkind_property, file);
    case ue_fieldvarsym:    return tstoredsym::create_from_unit_file<tfieldvarsym>(symkind_fieldvar, file);
    case ue_unitsym:        return tstoredsym::create_from_unit_file<tunitsym>(symkind_unit, file);
    case ue_labelsym:       return tstoredsym::create_from_unit_file<tlabelsym>(symkind_label, file);
    case ue_syssym:         return tstoredsym::create_from_unit_file<tsyssym>(symkind_system, file);
    case ue_localvarsym:    return tstoredsym::create_from_unit_file<tlocalvarsym>(symkind_localvar, file);
    case ue_paravarsym:     return tstoredsym::create_from_unit_file<tparavarsym>(symkind_paravar, file);
    case ue_macrosym:       return tstoredsym::create_from_unit_file<tmacro>(symkind_macro, file);
    default:                report_invalid_entry(number);
    }
    // clang-format on
}

/// Whoever walks a table casts its symbols by the kind of the table, and code generation places a variable by
/// the kind of its symbol: fields in their record, locals in the frame, parameters where the call leaves them.
bool can_hold(const TSymtable& table, tsymkind kind)
{
    const bool holds_macros = table.table_kind == tabkind_exportedmacro || table.table_kind == tabkind_localmacro;
    const bool holds_fields = table.table_kind == tabkind_record || table.table_kind == tabkind_object;
    return (kind == symkind_macro) == holds_macros && (kind != symkind_fieldvar || holds_fields) &&
           (kind != symkind_localvar || table.table_kind == tabkind_local) &&
           (kind != symkind_paravar || table.table_kind == tabkind_parameter);
}

// A list lies between an entry that gives its length, which the reader does not need, and an empty one that ends
// it. Each item is an entry that its number makes of a certain class.
template <typename List, typename Load, typename Write>
void transfer_list(Tcompilerppufile& file, const List& list, UnitEntry begin, UnitEntry end, Load load, Write write)
{
    file.open_entry(begin);
    auto count = static_cast<uint32_t>(list.size());
    file.dword(count);
    file.close_entry(begin);
    if (file.is_reading()) {
        for (UnitEntry number = file.read_entry(); number != end; number = file.read_entry())
            load(number);
    } else {
        for (auto* item : list)
            write(item);
    }
    file.close_entry(end);
}

} // namespace

void tstoredsymtable::transfer_entries(Tcompilerppufile& file)
{
    const bool is_nested = table_kind >= tabkind_object && table_kind <= tabkind_parameter;
    const scoped_value entry_type(file.next_entry_type, is_nested ? uet_sub : file.next_entry_type);
    transfer_list(
        file, def_list, ue_defs_begin, ue_defs_end,
        [&](UnitEntry number) { add_def_to_symtable(create_def_from_unit_file(number, file), this); },
        [&](tdef* def) { as<tstoreddef>(def)->write_to_unit_file(file); });
    transfer_list(
        file, sym_list, ue_syms_begin, ue_syms_end,
        [&](UnitEntry number) {
            tstoredsym* sym = create_symbol_from_unit_file(number, file);
            if (!can_hold(*this, sym->sym_kind))
                report_damaged_unit_file();
            add_symbol_to_symtable(sym, this);
        },
        [&](tsym* sym) { as<tstoredsym>(sym)->write_symbol_entry(file); });
}

void tstoredsymtable::read_table_entries(Tcompilerppufile& file)
{
    transfer_entries(file);
    if (!is_unit_level())
        return;
    // Not before now, so that a stale file is recompiled and a foreign entry gets its own message.
    if (table_kind == tabkind_global && file.is_damaged())
        report_damaged_unit_file();
    resolve_table_unitrefs();
    if (has_type_cycle(*this))
        report_damaged_unit_file();
}

void tstoredsymtable::write_table_entries(Tcompilerppufile& file)
{
    transfer_entries(file);
}

void tstoredsymtable::build_table_unitrefs()
{
    for (tdef* def : def_list)
        def->build_unitref();
    for (tsym* sym : sym_list)
        sym->build_symbol_unitref();
}

void tstoredsymtable::build_implementation_table_unitrefs()
{
    for (tdef* def : def_list)
        def->build_implementation_unitref();
}

// Definitions may ask for their names, so type symbols come first; enumeration elements need their definitions.
void tstoredsymtable::resolve_table_unitrefs()
{
    for (tsym* sym : sym_list)
        if (sym->sym_kind == symkind_type)
            sym->resolve_symbol_unitref();
    for (tdef* def : def_list)
        def->resolve_unitref();
    for (tsym* sym : sym_list)
        if (sym->sym_kind != symkind_type)
            sym->resolve_symbol_unitref();
}

void tstoredsymtable::resolve_implementation_table_unitrefs()
{
    for (tdef* def : def_list)
        def->resolve_implementation_unitref();
}
