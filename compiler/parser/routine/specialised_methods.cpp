// A generic's methods are read again among the names that were visible where the generic was written.
//
// In a cycle through implementation parts a unit may be compiled in the middle of the uses clause of the unit that
// holds the generic, before that unit has read the bodies of the generic's methods. There is nothing to read again
// then, and yet nothing is wrong: the unit notes whose bodies it waits for and is compiled again once they are there.
#include "parser/routine/specialised_methods.h"

#include "base/messages.h"
#include "base/scoped_value.h"
#include "parser/module/unit_module.h"
#include "parser/parser_base.h"
#include "parser/routine/routine_body.h"
#include "parser/types/generics.h"
#include "scanner/scanner.h"
#include "symbols/module.h"

#include <algorithm>
#include <unordered_set>

namespace {

// An abstract method has no body to read again.
bool has_body(const tprocdef& method)
{
    return !method.proc_options.has(po_abstract);
}

void report_missing_body(const tprocdef& method)
{
    const auto* generic = as<tprocdef>(method.generic_def);
    emit_message_at(generic ? generic->file_pos : method.file_pos, msg::forward_not_solved,
                    method.get_full_procedure_name());
}

void specialise_method(tprocdef& method)
{
    if (!has_body(method))
        return;
    const auto* generic = as<tprocdef>(method.generic_def);
    if (!generic || generic->generic_tokens.empty()) {
        report_missing_body(method);
        return;
    }
    // A replay cannot be started on any token, and no other is right here.
    if (cur_token != tk_point && cur_token != tk_finalization)
        expect_token(tk_point);

    const scoped_value position(active_file_position, generic->file_pos);
    const scoped_value token_position(active_token_position, generic->file_pos);
    active_scanner->start_replaying_tokens(generic->generic_tokens);
    parse_routine_after_header(nullptr, method);
}

bool lacks_recorded_body(const tdef* member)
{
    if (member->def_kind != dk_proc || !has_body(as<tprocdef>(*member)))
        return false;
    const auto* generic = as<tprocdef>(as<tprocdef>(*member).generic_def);
    return generic && generic->generic_tokens.empty();
}

// A program is compiled only after all of its units, so only a unit can come too early.
bool comes_before_bodies(const tobjectdef& specialisation, const tmodule& home)
{
    if (!active_module->module_is_unit || &home == active_module || !is_being_compiled(home))
        return false;
    const std::vector<tdef*>& members = specialisation.member_table->def_list;
    return std::any_of(members.begin(), members.end(), lacks_recorded_body);
}

// Where cycles cross, a unit that is compiled again after waiting can make another one wait in turn, and that one the
// first. A unit waits no more often than there are modules; after that, the bodies that it lacks are reported.
bool may_wait(const tmodule& unit)
{
    return unit.generics_awaited_from || unit.waits_for_generics < loaded_module_list.size();
}

// A unit compiled in the middle of this one can reset the generic's unit and compile it again. A specialisation made
// before that rests on tables that no module owns any more, and there is nothing left to read its bodies from.
bool outlived_its_generic(const tobjectdef& specialisation)
{
    return !find_module_by_symtable(find_unit_symtable(specialisation.generic_def->owner));
}

void specialise_methods(const tobjectdef& specialisation)
{
    if (!specialisation.generic_def)
        report_internal_error(200705151);
    if (outlived_its_generic(specialisation)) {
        for (const tdef* member : specialisation.member_table->def_list)
            if (member->def_kind == dk_proc && has_body(as<tprocdef>(*member)))
                report_missing_body(as<tprocdef>(*member));
        return;
    }
    const tmodule& home = module_of_generic(*specialisation.generic_def);
    if (comes_before_bodies(specialisation, home) && may_wait(*active_module)) {
        if (!active_module->generics_awaited_from) {
            active_module->generics_awaited_from = &home;
            ++active_module->waits_for_generics;
        }
        return;
    }
    TSymtablestack scopes = scopes_of_used_units(home);
    for (TSymtable* table : home.own_tables())
        scopes.push_table(table);
    const scoped_value generic_scopes(scope_stack, &scopes);
    const std::vector<tdef*> members = specialisation.member_table->def_list;
    for (tdef* member : members)
        if (member->def_kind == dk_proc)
            specialise_method(as<tprocdef>(*member));
}

// Each specialisation once, under the symbol that it was declared with.
template <typename Visit>
void visit_specialisations(const tmodule& module, Visit visit)
{
    for (const TSymtable* table : module.own_tables()) {
        for (const tsym* symbol : table->sym_list) {
            if (symbol->sym_kind != symkind_type)
                continue;
            const tdef* type = as<ttypesym>(symbol)->type_def;
            if (type->def_kind == dk_object && type->def_options.has(df_specialisation) && type->type_sym == symbol)
                visit(as<tobjectdef>(*type));
        }
    }
}

} // namespace

void generate_specialised_method_bodies()
{
    visit_specialisations(*active_module, specialise_methods);
}

void depend_on_units_of_specialised_generics(tmodule& unit)
{
    std::unordered_set<const tmodule*> used{&unit};
    for (const tused_unit& use : unit.uses_list)
        used.insert(use.module);
    visit_specialisations(unit, [&](const tobjectdef& specialisation) {
        const tstoreddef* generic = specialisation.generic_def;
        tmodule* home = generic ? find_module_by_symtable(find_unit_symtable(generic->owner)) : nullptr;
        if (!home || !home->module_is_unit || !used.insert(home).second)
            return;
        tused_unit& use = unit.add_used_unit(*home, uses_implied, nullptr);
        use.record_checksums();
        home->add_dependent_unit(unit);
    });
}
