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

tstringdef* new_string_def(tstringkind kind)
{
    auto* def = arena_new<tstringdef>(dk_string);
    def->string_kind = kind;
    return def;
}

tstoreddef* new_def_for(UnitEntry number)
{
    switch (number) {
    case ue_orddef: return arena_new<torddef>(dk_ord);
    case ue_pointerdef: return arena_new<tpointerdef>(dk_pointer);
    case ue_arraydef: return arena_new<tarraydef>(dk_array);
    case ue_procdef: return arena_new<tprocdef>(dk_proc);
    case ue_recorddef: return arena_new<trecorddef>(dk_record);
    case ue_filedef: return arena_new<tfiledef>(dk_file);
    case ue_formaldef: return arena_new<tformaldef>(dk_formal);
    case ue_objectdef: return arena_new<tobjectdef>(dk_object);
    case ue_enumdef: return arena_new<tenumdef>(dk_enum);
    case ue_setdef: return arena_new<tsetdef>(dk_set);
    case ue_procvardef: return arena_new<tprocvardef>(dk_procvar);
    case ue_floatdef: return arena_new<tfloatdef>(dk_float);
    case ue_classrefdef: return arena_new<tclassrefdef>(dk_classref);
    case ue_variantdef: return arena_new<tvariantdef>(dk_variant);
    case ue_undefineddef: return arena_new<tundefineddef>(dk_undefined);
    case ue_shortstringdef: return new_string_def(sk_short);
    case ue_longstringdef: return new_string_def(sk_long);
    case ue_ansistringdef: return new_string_def(sk_ansi);
    case ue_widestringdef: return new_string_def(sk_wide);
    case ue_unicodestringdef: return new_string_def(sk_unicode);
    default: report_invalid_entry(number);
    }
}

tstoredsym* new_symbol_for(UnitEntry number)
{
    switch (number) {
    case ue_typesym: return arena_new<ttypesym>(symkind_type);
    case ue_procsym: return arena_new<tprocsym>(symkind_proc);
    case ue_staticvarsym: return arena_new<tstaticvarsym>(symkind_staticvar);
    case ue_constsym: return arena_new<tconstsym>(symkind_const);
    case ue_enumsym: return arena_new<tenumsym>(symkind_enumelement);
    case ue_absolutevarsym: return arena_new<tabsolutevarsym>(symkind_absolutevar);
    case ue_propertysym: return arena_new<tpropertysym>(symkind_property);
    case ue_fieldvarsym: return arena_new<tfieldvarsym>(symkind_fieldvar);
    case ue_unitsym: return arena_new<tunitsym>(symkind_unit);
    case ue_labelsym: return arena_new<tlabelsym>(symkind_label);
    case ue_syssym: return arena_new<tsyssym>(symkind_system);
    case ue_localvarsym: return arena_new<tlocalvarsym>(symkind_localvar);
    case ue_paravarsym: return arena_new<tparavarsym>(symkind_paravar);
    case ue_macrosym: return arena_new<tmacro>(symkind_macro);
    default: report_invalid_entry(number);
    }
}

/// Whoever walks a table casts its symbols by the kind of the table.
bool can_hold(const TSymtable& table, tsymkind kind)
{
    const bool holds_macros = table.table_kind == tabkind_exportedmacro || table.table_kind == tabkind_localmacro;
    const bool holds_fields = table.table_kind == tabkind_record || table.table_kind == tabkind_object;
    return (kind == symkind_macro) == holds_macros && (kind != symkind_fieldvar || holds_fields);
}

// A list lies between an entry that gives its length, which the reader does not need, and an empty one that ends
// it. Each item is an entry that its number makes of a certain class.
template <typename List, typename Create, typename Add>
void transfer_list(Tcompilerppufile& file, const List& list, UnitEntry begin, UnitEntry end, Create create, Add add)
{
    file.open_entry(begin);
    auto count = static_cast<uint32_t>(list.size());
    file.dword(count);
    file.close_entry(begin);
    if (file.is_reading()) {
        for (UnitEntry number = file.read_entry(); number != end; number = file.read_entry()) {
            auto* item = create(number);
            item->transfer(file);
            add(item);
        }
    } else {
        for (auto* item : list)
            as<std::remove_pointer_t<decltype(create(end))>>(item)->transfer(file);
    }
    file.close_entry(end);
}

} // namespace

void tstoredsymtable::transfer_entries(Tcompilerppufile& file)
{
    const bool is_nested = table_kind >= tabkind_object && table_kind <= tabkind_parameter;
    const scoped_value entry_type(file.next_entry_type, is_nested ? uet_sub : file.next_entry_type);
    transfer_list(file, def_list, ue_defs_begin, ue_defs_end, new_def_for,
                  [this](tstoreddef* def) { add_def_to_symtable(def, this); });
    transfer_list(file, sym_list, ue_syms_begin, ue_syms_end, new_symbol_for, [this](tstoredsym* sym) {
        if (!can_hold(*this, sym->sym_kind))
            report_damaged_unit_file();
        add_symbol_to_symtable(sym, this);
    });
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
