// How a definition joins its module and scope, and the part of a unit-file entry that all definitions share.

#include "symbols/defs/base_def.h"

#include "base/alignment.h"
#include "base/messages.h"
#include "symbols/def_utils.h"
#include "symbols/module.h"
#include "symbols/symbol.h"
#include "symbols/symtable.h"
#include "symbols/unit_file.h"

namespace {

/// The scopes of `with` statements and exception handlers end with their statement, but the types of the
/// expressions inside must still get RTTI and a place in the unit file.
TSymtable* innermost_lasting_scope()
{
    for (TSymtable* table : *scope_stack)
        if (table->table_kind != tabkind_with && table->table_kind != tabkind_exceptvar)
            return table;
    report_internal_error(200602044);
}

} // namespace

std::string tdef::get_type_display_name() const
{
    // Routine and procedural types are described by their signature even when they have a declared
    // name, and so is a type whose symbol starts with '$'.
    if (type_sym && def_kind != dk_proc && def_kind != dk_procvar && !type_sym->declared_name.starts_with('$'))
        return type_sym->declared_name;
    return get_type_name();
}

std::string tdef::get_type_mangling_name() const
{
    // Unlike the display name this makes no exceptions: a '$' name or that of a procedural type
    // goes into the label as it is.
    return type_sym ? type_sym->name : get_mangled_type_name();
}

std::string tdef::get_rtti_mangled_name(RttiKind kind)
{
    def_states.add(kind == rtti_full ? ds_rtti_referenced : ds_init_table_referenced);
    const std::string_view prefix = kind == rtti_full ? "RTTI" : "INIT";
    // Only a named type at unit level is labelled by name. A local or anonymous one takes its id,
    // so that two routines can each declare a type of the same name: id 42 in unit UTILS gives
    // RTTI_UTILS_DEF42.
    if (type_sym && owner && owner->is_unit_level())
        return make_mangled_name(prefix, owner, type_sym->name);
    return make_mangled_name(prefix, find_unit_symtable(owner), "DEF" + std::to_string(def_id));
}

tdef* tdef::get_copy()
{
    // Kinds without an override end here. The caller gets an error definition and not null, so it
    // can go on after the message.
    emit_message(msg::cannot_create_unique_type);
    return terrordef::create();
}

void tstoreddef::register_def()
{
    if (active_module) {
        // The id is the length of the list before the push, which keeps `def_list[def_id] ==
        // this`.
        def_id = static_cast<int32_t>(active_module->def_list.size());
        active_module->def_list.push_back(this);
    }
    if (scope_stack)
        innermost_lasting_scope()->add_def(this);
}

int32_t tstoreddef::get_alignment() const
{
    return alignment_for_size(stored_size);
}

void tstoreddef::build_unitref()
{
    encode_unitref(type_sym_ref, type_sym);
    encode_unitref(generic_def_ref, generic_def);
}

void tstoreddef::resolve_unitref()
{
    type_sym = decode_unitref<ttypesym>(type_sym_ref);
    // The entry holds this reference only for a specialisation, so the condition must stay the
    // same as in `transfer`.
    if (def_options.has(df_specialisation))
        generic_def = decode_unitref<tstoreddef>(generic_def_ref);
}

void tstoreddef::transfer(Tcompilerppufile& file)
{
    file.entry_id(def_id);
    if (file.is_reading())
        enter_loaded_def(this, static_cast<uint32_t>(def_id), file.header.def_count);
    file.reference<ttypesym>(type_sym_ref, ur_nil_allowed);
    // The options must come before the tests below, which on reading decide by them what else the
    // entry contains.
    file.small_set(def_options);
    if (def_options.has(df_generic_template))
        sum_generic_tokens(file);

    // The guard lasts to the end of the function. States change as tables are asked for or
    // written, and that must not alter the checksum; the fields that an override adds afterwards
    // are summed again.
    const auto unchecked = file.without_checksums();
    file.small_set(def_states);
    if (def_options.has(df_generic_template))
        file.bytes(generic_tokens);
    if (def_options.has(df_specialisation))
        file.reference<tstoreddef>(generic_def_ref, ur_nil_allowed);
}

bool fits_in_int_register(const tdef* def)
{
    switch (def->def_kind) {
    case dk_pointer:
    case dk_ord:
    case dk_enum:
    case dk_classref: return true;
    case dk_record: {
        const int32_t size = def->get_size();
        // A record of 3 bytes is refused, as is an empty one.
        return size == 1 || size == 2 || size == 4;
    }
    // An interface that is reference-counted needs an initialisation table and so stays out of
    // registers; a class does not need one.
    case dk_object: return is_class_or_interface(def) && !def->needs_init_table();
    case dk_set: return is_small_set(def);
    case dk_procvar: return !as<tprocvardef>(def)->is_method_pointer();
    default: return false;
    }
}

bool fits_in_fpu_register(const tdef* def)
{
    return def->def_kind == dk_float && !active_settings.has(ms_fp_emulation);
}
