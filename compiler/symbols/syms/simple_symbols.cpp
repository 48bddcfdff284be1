// Types, units, labels, built-in routines and macros.

#include "symbols/syms/simple_symbols.h"

#include "base/messages.h"
#include "symbols/defs/base_def.h"
#include "symbols/symtable.h"
#include "symbols/unit_file.h"

// Creates the simple symbols and moves their entries to and from unit files. Each transfer begins
// with the part common to stored symbols, adds its own fields and closes the entry with its tag;
// one method serves both directions. Only the type symbol refers to a definition, so it alone
// encodes that link before writing and decodes it after reading.
ttypesym* ttypesym::create(std::string_view name, tdef* def)
{
    auto* sym = create_registered<ttypesym>(symkind_type, name);
    sym->type_def = def;
    // A later alias leaves the link alone: if TA and then TB are created for one definition, it
    // still points to TA.
    if (def && !def->type_sym && def->def_kind != dk_error)
        def->type_sym = sym;
    return sym;
}

void ttypesym::build_symbol_unitref()
{
    encode_unitref(type_def_ref, type_def);
}

void ttypesym::resolve_symbol_unitref()
{
    type_def = decode_unitref<tdef>(type_def_ref);
}

void ttypesym::transfer(Tcompilerppufile& file)
{
    tstoredsym::transfer(file);
    file.reference<tdef>(type_def_ref, ur_required);
    file.close_entry(ue_typesym);
}

tunitsym* tunitsym::create(std::string_view name, tmodule* module)
{
    auto* sym = create_registered<tunitsym>(symkind_unit, name);
    sym->module = module;
    return sym;
}

void tunitsym::transfer(Tcompilerppufile& file)
{
    tstoredsym::transfer(file);
    file.close_entry(ue_unitsym);
}

void tlabelsym::transfer(Tcompilerppufile& file)
{
    // Tested before anything is written, so a refused label leaves no partial entry.
    if (!file.is_reading() && owner->table_kind == tabkind_global) {
        emit_message(msg::illegal_label_declaration);
        return;
    }
    tstoredsym::transfer(file);
    file.close_entry(ue_labelsym);
    // The flag is not stored; a label that comes from a unit file counts as defined.
    if (file.is_reading())
        is_defined = true;
}

tsyssym* tsyssym::create(std::string_view name, int32_t number)
{
    auto* sym = create_registered<tsyssym>(symkind_system, name);
    sym->internal_number = number;
    return sym;
}

void tsyssym::transfer(Tcompilerppufile& file)
{
    tstoredsym::transfer(file);
    file.dword(internal_number);
    file.close_entry(ue_syssym);
}

tmacro* tmacro::duplicate_macro() const
{
    // The copy is a symbol of its own, so a later change to it does not reach the original.
    tmacro* copy = create(declared_name);
    copy->is_defined = is_defined;
    copy->set_by_compiler = set_by_compiler;
    copy->is_used = is_used;
    copy->value = value;
    return copy;
}

void tmacro::transfer(Tcompilerppufile& file)
{
    tstoredsym::transfer(file);
    // is_used is not stored, so a loaded macro starts out unused.
    file.boolean(is_defined);
    file.boolean(set_by_compiler);
    file.text(value);
    file.close_entry(ue_macrosym);
}
