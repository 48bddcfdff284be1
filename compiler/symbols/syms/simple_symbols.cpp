// Types, units, labels, built-in routines and macros.

#include "symbols/syms/simple_symbols.h"

#include "base/messages.h"
#include "symbols/defs/base_def.h"
#include "symbols/symtable.h"
#include "symbols/unit_file.h"

ttypesym* ttypesym::create(std::string_view name, tdef* def)
{
    auto* sym = create_registered<ttypesym>(symkind_type, name);
    sym->type_def = def;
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
    type_def = decode_required_unitref<tdef>(type_def_ref);
}

void ttypesym::write_symbol_entry(Tcompilerppufile& file)
{
    tstoredsym::write_symbol_entry(file);
    file.put_unitref(type_def_ref);
    file.write_entry(ue_typesym);
}

void ttypesym::read_symbol_entry(Tcompilerppufile& file)
{
    tstoredsym::read_symbol_entry(file);
    type_def_ref = file.get_unitref();
}

tunitsym* tunitsym::create(std::string_view name, tmodule* module)
{
    auto* sym = create_registered<tunitsym>(symkind_unit, name);
    sym->module = module;
    return sym;
}

void tunitsym::write_symbol_entry(Tcompilerppufile& file)
{
    tstoredsym::write_symbol_entry(file);
    file.write_entry(ue_unitsym);
}

void tlabelsym::write_symbol_entry(Tcompilerppufile& file)
{
    if (owner->table_kind == tabkind_global) {
        emit_message(msg::illegal_label_declaration);
        return;
    }
    tstoredsym::write_symbol_entry(file);
    file.write_entry(ue_labelsym);
}

void tlabelsym::read_symbol_entry(Tcompilerppufile& file)
{
    tstoredsym::read_symbol_entry(file);
    is_defined = true;
}

tsyssym* tsyssym::create(std::string_view name, int32_t number)
{
    auto* sym = create_registered<tsyssym>(symkind_system, name);
    sym->internal_number = number;
    return sym;
}

void tsyssym::write_symbol_entry(Tcompilerppufile& file)
{
    tstoredsym::write_symbol_entry(file);
    file.put_target_int(internal_number);
    file.write_entry(ue_syssym);
}

void tsyssym::read_symbol_entry(Tcompilerppufile& file)
{
    tstoredsym::read_symbol_entry(file);
    internal_number = file.get_target_int();
}

tmacro* tmacro::duplicate_macro() const
{
    tmacro* copy = create(declared_name);
    copy->is_defined = is_defined;
    copy->set_by_compiler = set_by_compiler;
    copy->is_used = is_used;
    copy->value = value;
    return copy;
}

void tmacro::write_symbol_entry(Tcompilerppufile& file)
{
    tstoredsym::write_symbol_entry(file);
    file.put_byte(is_defined);
    file.put_byte(set_by_compiler);
    file.put_dword(static_cast<uint32_t>(value.size()));
    file.put_bytes(value);
    file.write_entry(ue_macrosym);
}

void tmacro::read_symbol_entry(Tcompilerppufile& file)
{
    tstoredsym::read_symbol_entry(file);
    is_defined = file.get_bool();
    set_by_compiler = file.get_bool();
    value = file.get_bytes(file.get_count());
}
