// A generic's methods are read again among the names that were visible where the generic was written.
//
// In a cycle through implementation parts a unit may be compiled in the middle of the uses clause of the unit that
// holds the generic, before that unit has read the bodies of the generic's methods. There is nothing to read again
// then, and yet nothing is wrong: the unit compiles the methods that it can, parses to its end, and is kept as it
// stands; once the generic's unit is done, the rest of the methods are compiled and its files are written.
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

// The bodies may name what the units that the generic's unit uses declare, and one of them may still be on its way:
// loaded or compiled further out with its interface not yet complete, or not yet begun by the generic's unit, which is
// itself on its way. Gives that unit.
const tmodule* unit_still_on_its_way(const tmodule& home)
{
    if (!active_module->module_is_unit)
        return nullptr;
    const auto in_progress = [](const tmodule& unit) {
        return unit.state == mls_load || unit.state == mls_second_load || is_being_compiled(unit);
    };
    for (const tused_unit& use : home.uses_list)
        if (!use.module->global_symtable && use.module != active_module &&
            (in_progress(*use.module) || (use.module->state == mls_registered && in_progress(home))))
            return use.module;
    return nullptr;
}

// The unit that has to be done before the methods can be compiled, or null.
const tmodule* unit_awaited(const tobjectdef& specialisation, const tmodule& home)
{
    if (!generics_may_still_come)
        return nullptr;
    return comes_before_bodies(specialisation, home) ? &home : unit_still_on_its_way(home);
}

// A unit compiled in the middle of this one can reset the generic's unit and load or compile it again. A
// specialisation made before that rests on tables that no module owns any more.
bool outlived_its_generic(const tobjectdef& specialisation)
{
    return !find_module_by_symtable(find_unit_symtable(specialisation.generic_def->owner));
}

// The unit that the generic of such a specialisation came from, as it is now.
tmodule* present_home(const tobjectdef& specialisation)
{
    const TSymtable* old_table = find_unit_symtable(specialisation.generic_def->owner);
    return old_table && specialisation.generic_def->type_sym ? find_unit_by_name(old_table->name) : nullptr;
}

// Where the unit's tables were resolved again rather than compiled again, the generic is the one that it was, and
// its present definition, found by name with its methods in the same places, takes the old one's place. False when
// the unit has no such generic any more.
bool find_generic_again(tobjectdef& specialisation, const tmodule& home)
{
    const auto& old_generic = as<tobjectdef>(*specialisation.generic_def);
    const tsym* symbol = home.global_symtable->find_by_key(old_generic.type_sym->name);
    if (!symbol || symbol->sym_kind != symkind_type || as<ttypesym>(symbol)->type_def->def_kind != dk_object)
        return false;
    auto& generic = as<tobjectdef>(*as<ttypesym>(symbol)->type_def);
    const std::vector<tdef*>& old_members = old_generic.member_table->def_list;
    const std::vector<tdef*>& members = generic.member_table->def_list;
    if (&generic == &old_generic || old_members.size() != members.size())
        return false;
    std::vector<std::pair<tprocdef*, tprocdef*>> methods;
    for (tdef* member : specialisation.member_table->def_list) {
        if (member->def_kind != dk_proc || !as<tprocdef>(*member).generic_def)
            continue;
        auto& method = as<tprocdef>(*member);
        const auto place = std::find(old_members.begin(), old_members.end(), method.generic_def);
        if (place == old_members.end() || members[place - old_members.begin()]->def_kind != dk_proc)
            return false;
        methods.emplace_back(&method, &as<tprocdef>(*members[place - old_members.begin()]));
    }
    specialisation.generic_def = &generic;
    for (auto [method, generic_method] : methods)
        method->generic_def = generic_method;
    return true;
}

void report_missing_bodies(const tobjectdef& specialisation)
{
    for (const tdef* member : specialisation.member_table->def_list)
        if (member->def_kind == dk_proc && has_body(as<tprocdef>(*member)))
            report_missing_body(as<tprocdef>(*member));
}

// False when the bodies are still to come.
bool specialise_methods(tobjectdef& specialisation)
{
    if (!specialisation.generic_def)
        report_internal_error(200705151);
    if (outlived_its_generic(specialisation)) {
        tmodule* home = present_home(specialisation);
        if (home && !home->global_symtable && generics_may_still_come) {
            active_module->generics_awaited_from = home;
            return false;
        }
        if (!home || !find_generic_again(specialisation, *home)) {
            report_missing_bodies(specialisation);
            return true;
        }
    }
    const tmodule& home = module_of_generic(*specialisation.generic_def);
    if (const tmodule* awaited = unit_awaited(specialisation, home)) {
        active_module->generics_awaited_from = awaited;
        return false;
    }
    TSymtablestack scopes = scopes_of_used_units(home);
    for (TSymtable* table : home.own_tables())
        scopes.push_table(table);
    const scoped_value generic_scopes(scope_stack, &scopes);
    const std::vector<tdef*> members = specialisation.member_table->def_list;
    for (tdef* member : members)
        if (member->def_kind == dk_proc)
            specialise_method(as<tprocdef>(*member));
    return true;
}

/// Whether a walk over the specialisations goes on after one of them.
enum WalkOn : uint8_t { walk_on, walk_stop };

// Each specialisation once, under the symbol that it was declared with, until `visit` stops. Reading a body may
// specialise further generics, which join the tables while they are walked, and are visited too.
template <typename Visit>
void visit_specialisations(const tmodule& module, Visit visit)
{
    for (const TSymtable* table : module.own_tables()) {
        for (size_t i = 0; i < table->sym_list.size(); ++i) {
            const tsym* symbol = table->sym_list[i];
            if (symbol->sym_kind != symkind_type)
                continue;
            tdef* type = as<ttypesym>(symbol)->type_def;
            if (type->def_kind == dk_object && type->def_options.has(df_specialisation) && type->type_sym == symbol &&
                visit(as<tobjectdef>(*type)) == walk_stop)
                return;
        }
    }
}

} // namespace

void generate_specialised_method_bodies()
{
    tmodule& module = *active_module;
    module.generics_awaited_from = nullptr;
    // The methods come out in the order of the specialisations, whichever of them had to wait: one that waits holds
    // back those after it, so that the unit's code does not depend on the order in which the units of a cycle are
    // compiled.
    visit_specialisations(module, [&](tobjectdef& specialisation) {
        if (module.specialisations_compiled.contains(&specialisation))
            return walk_on;
        if (!specialise_methods(specialisation))
            return walk_stop;
        module.specialisations_compiled.insert(&specialisation);
        return walk_on;
    });
}

std::vector<tmodule*> units_of_specialised_generics(const tmodule& unit)
{
    std::vector<tmodule*> homes;
    std::unordered_set<const tmodule*> known{&unit};
    visit_specialisations(unit, [&](const tobjectdef& specialisation) {
        const tstoreddef* generic = specialisation.generic_def;
        tmodule* home = generic ? find_module_by_symtable(find_unit_symtable(generic->owner)) : nullptr;
        if (home && home->module_is_unit && known.insert(home).second)
            homes.push_back(home);
        return walk_on;
    });
    return homes;
}

void depend_on_units_of_specialised_generics(tmodule& unit)
{
    std::unordered_set<const tmodule*> used{&unit};
    for (const tused_unit& use : unit.uses_list)
        used.insert(use.module);
    for (tmodule* home : units_of_specialised_generics(unit)) {
        if (!used.insert(home).second)
            continue;
        tused_unit& use = unit.add_used_unit(*home, uses_implied, nullptr);
        use.record_checksums();
        home->add_dependent_unit(unit);
    }
}
