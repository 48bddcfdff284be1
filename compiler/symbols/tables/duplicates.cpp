// When is an identifier declared twice? Some scopes count as one: a unit's two parts; a routine's parameters and
// locals; and, outside the Delphi and TP dialects, a method and the members of its class. A few clashes are settled
// by hiding one of the symbols instead of reporting them.

#include "base/messages.h"
#include "symbols/def_utils.h"
#include "symbols/lookup.h"
#include "symbols/module.h"
#include "symbols/symbol.h"

namespace {

/// Inside a function its name stands for the result, but gives way to a declared name where the dialect allows.
/// `Result` never does.
bool yields_its_name(const tsym* sym)
{
    // A parameter keeps its name even when it holds the result. The test for a result symbol must
    // come before the next statement, which casts to a variable.
    if (!active_settings.has(df_duplicate_names) || sym->sym_kind == symkind_paravar || !is_function_result_symbol(sym))
        return false;
    return !(active_settings.has(df_result) && as<tabstractvarsym>(sym)->var_options.has(vo_result_alias));
}

} // namespace

void hide_symbol(tsym* sym)
{
    // `$` cannot occur in a Pascal identifier, so `Foo` becomes `$hiddenFoo` and frees `Foo`,
    // while the symbol itself stays in its table.
    sym->set_declared_name("$hidden" + sym->declared_name);
    sym->sym_options.add(sp_hidden);
}

void report_duplicate_identifier(tsym* new_sym, const tsym* earlier)
{
    emit_message(msg::duplicate_identifier, earlier->declared_name);
    const TSymtable* unit = find_unit_symtable(earlier->owner);
    const tfileposition& position = earlier->decl_pos;
    // `file_index` is looked up in the active module's own file list, so other tables give the
    // unit's name instead, and unnamed ones give no place at all.
    if (unit->table_kind == tabkind_global && unit->belongs_to_current_module())
        emit_message(msg::identifier_defined_here, active_module->source_files.get_input_file_name(position.file_index),
                     position.line);
    else if (!unit->name.empty())
        emit_message(msg::identifier_defined_here, "unit " + unit->name, position.line);
    // `new_sym` may be null; `earlier` may not.
    if (new_sym)
        new_sym->sym_options.add(sp_duplicate);
}

// Only answers the question; nothing is reported or marked here.
bool TSymtable::check_duplicate(const thashedident& key, tsym*)
{
    return find_with_hash(key) != nullptr;
}

bool tstoredsymtable::check_duplicate(const thashedident& key, tsym* new_sym)
{
    const tsym* earlier = find_with_hash(key);
    if (earlier)
        report_duplicate_identifier(new_sym, earlier);
    return earlier != nullptr;
}

bool tobjectsymtable::may_hide_inherited(const tsym* new_sym) const
{
    // Where this holds, only the type's own table is searched, so the name of an ancestor's member
    // can be reused.
    return new_sym->sym_kind == symkind_proc || new_sym->sym_kind == symkind_property ||
           (active_settings.has(df_delphi) && !is_object(owner_def));
}

bool tobjectsymtable::check_duplicate(const thashedident& key, tsym* new_sym)
{
    if (may_hide_inherited(new_sym))
        return tstoredsymtable::check_duplicate(key, new_sym);
    const auto* object = as<tobjectdef>(owner_def);
    const tsym* earlier = find_class_member(object, key.name);
    // A member that this class cannot see, though the lookup finds it, is no clash.
    if (!earlier || !earlier->is_visible_from(object, object))
        return false;
    report_duplicate_identifier(new_sym, earlier);
    return true;
}

bool tobjectsymtable::check_duplicate_in_method(const thashedident& key, tsym* new_sym)
{
    return !(may_hide_inherited(new_sym) && active_settings.has(df_duplicate_names)) && check_duplicate(key, new_sym);
}

bool tabstractlocalsymtable::check_duplicate_member(const thashedident& key, tsym* new_sym) const
{
    if (!has_def_kind(owner_def, dk_proc))
        return false;
    // The owner test leaves out a routine that has a class but is not listed in that class's own
    // table.
    const tobjectdef* object = as<tprocdef>(owner_def)->owner_class;
    return object && owner_def->owner == object->member_table &&
           as<tobjectsymtable>(object->member_table)->check_duplicate_in_method(key, new_sym);
}

bool tlocalsymtable::check_duplicate(const thashedident& key, tsym* new_sym)
{
    if (!has_def_kind(owner_def, dk_proc))
        report_internal_error(200602042);

    // An earlier result name makes way for the new symbol. The answer is still true, although
    // nothing was reported.
    if (tsym* local = find_with_hash(key)) {
        if (yields_its_name(local))
            hide_symbol(local);
        else
            report_duplicate_identifier(new_sym, local);
        return true;
    }
    // Here the new symbol is the one to yield: a result name `Foo` added beside a parameter `Foo`
    // turns into `$hiddenFoo`, and the parameter stays reachable.
    if (const tsym* parameter = as<tprocdef>(owner_def)->para_table->find_with_hash(key)) {
        if (yields_its_name(new_sym))
            hide_symbol(new_sym);
        else
            report_duplicate_identifier(new_sym, parameter);
        return true;
    }
    // A method is a member of its class too, so the result variable named after it would clash
    // with the method itself.
    return !is_function_result_symbol(new_sym) && check_duplicate_member(key, new_sym);
}

bool tparasymtable::check_duplicate(const thashedident& key, tsym* new_sym)
{
    // The parameters come first, and a clash there ends the check, so one symbol is not reported
    // twice.
    return tstoredsymtable::check_duplicate(key, new_sym) ||
           (!active_settings.has(df_duplicate_names) && check_duplicate_member(key, new_sym));
}

bool tabstractunitsymtable::check_duplicate(const thashedident& key, tsym* new_sym)
{
    tsym* earlier = find_with_hash(key);
    if (!earlier)
        return false;
    // In the Delphi dialect a unit's name gives way to a declaration, which can then use the name
    // itself.
    if (earlier->sym_kind == symkind_unit && active_settings.has(df_delphi))
        hide_symbol(earlier);
    else
        report_duplicate_identifier(new_sym, earlier);
    return true;
}

bool tstaticsymtable::check_duplicate(const thashedident& key, tsym* new_sym)
{
    if (tabstractunitsymtable::check_duplicate(key, new_sym))
        return true;
    // The interface check follows the same rules, so a unit name found there can be hidden as
    // well. `global_symtable` may be null, and it belongs to the active module, hence both tests
    // before the call.
    return belongs_to_current_module() && active_module->global_symtable &&
           active_module->global_symtable->check_duplicate(key, new_sym);
}
