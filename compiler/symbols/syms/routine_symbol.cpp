// Searches through the overloads of one name. Choosing among them for a call is the business of the call node.

#include "symbols/syms/routine_symbol.h"

#include <algorithm>

#include "base/messages.h"
#include "symbols/def.h"
#include "symbols/symbol.h"
#include "symbols/symtable.h"
#include "symbols/unit_file.h"

namespace {

/// Two types that a `type TNew = type TOld` tells apart, although they may be equal in shape.
bool are_distinct(const tdef* a, const tdef* b)
{
    // The flag on either side is enough, so the order of the arguments does not matter. A type is
    // never distinct from itself, even when it is such a copy.
    return a != b && (a->def_options.has(df_distinct_copy) || b->def_options.has(df_distinct_copy));
}

} // namespace

tprocsym* tprocsym::create(std::string_view name)
{
    auto* sym = create_registered<tprocsym>(symkind_proc, name);
    sym->sym_options = {sp_public}; // each overload has a visibility of its own
    return sym;
}

tprocdef* tprocsym::find_overload_by_proc_kind(tprockind kind) const
{
    // The first match in order of declaration wins if several overloads share the kind.
    const auto found = std::ranges::find(procdef_list, kind, &tprocdef::proc_kind);
    return found == procdef_list.end() ? nullptr : *found;
}

tprocdef* tprocsym::find_overload_by_parameters(const tparalist& parameters, const tdef* result,
                                                tcompareparaflags flags) const
{
    // The levels are ordered, so one threshold serves both tests below. With cpf_allow_convert, a
    // fit that needs a conversion operator is still accepted; without it, nothing less than equal
    // types is.
    const tequalitylevel required = flags.has(cpf_allow_convert) ? eql_via_operator : eql_equal;
    for (tprocdef* overload : procdef_list)
        if ((!result || get_def_equality_level(result, overload->result_def) >= required) &&
            compare_parameter_lists(parameters, overload->para_list, cpm_value_equals_const, flags) >= required)
            return overload;
    return nullptr;
}

tprocdef* tprocsym::find_overload_for_procvar(const tprocvardef* procvar) const
{
    tprocdef* match = nullptr;
    for (tprocdef* overload : procdef_list) {
        if (get_proc_to_procvar_level(overload, procvar) < eql_equal)
            continue;
        // An exact fit does not outrank an equal one here: both pass the threshold, so an overload
        // of each kind makes the choice ambiguous and gives null.
        if (match)
            return nullptr;
        match = overload;
    }
    return match;
}

tprocdef* tprocsym::find_assignment_overload(const tdef* from, const tdef* to, tequalitylevel& level) const
{
    tprocdef* best = nullptr;
    level = eql_incompatible;
    for (tprocdef* overload : procdef_list) {
        // Equality of shape alone would let an operator that returns TOld serve a target of type
        // TNew, so distinct copies are ruled out first.
        if (are_distinct(to, overload->result_def) || !are_defs_equal(to, overload->result_def))
            continue;
        // The operand is the first parameter that the source text shows. An overload with hidden
        // parameters only cannot convert anything.
        const auto operand = std::ranges::find_if_not(overload->para_list, &tparavarsym::is_hidden);
        if (operand == overload->para_list.end())
            continue;
        const tequalitylevel fit = compare_defs_full(from, (*operand)->var_type, nothingn, {}).level;
        // The comparison is strict and starts from eql_incompatible, so a misfit is never chosen
        // and the earlier declaration wins a tie.
        if (fit > level) {
            level = fit;
            best = overload;
        }
        if (level == eql_exact)
            break;
    }
    return best;
}

tprocdef* find_assignment_operator(const tdef* from, const tdef* to)
{
    const thashedident key(operator_symbol_name(tk_assignment));
    tprocdef* best = nullptr;
    tequalitylevel best_level = eql_incompatible;
    // Every table on the stack that declares the operator takes part, not just the first that
    // does. A later table replaces the choice only with a strictly better fit, and an exact fit
    // ends the search.
    for (const TSymtable* table : *scope_stack) {
        const tsym* sym = table->find_with_hash(key);
        if (!sym)
            continue;
        if (sym->sym_kind != symkind_proc)
            report_internal_error(200402031);
        tequalitylevel level = eql_incompatible;
        tprocdef* overload = as<tprocsym>(sym)->find_assignment_overload(from, to, level);
        if (level > best_level) {
            best_level = level;
            best = overload;
        }
        if (best_level == eql_exact)
            break;
    }
    return best;
}

void tprocsym::add_overloads_to(tprocsym* target, tcompareparaflags flags) const
{
    // The target grows during the loop, so each overload is compared with those just added as
    // well. The overloads it already had take precedence, which lets a method replace an inherited
    // one of equal signature.
    for (tprocdef* overload : procdef_list)
        if (!target->find_overload_by_parameters(overload->para_list, nullptr, flags))
            target->procdef_list.push_back(overload);
}

void tprocsym::add_inherited_overloads()
{
    // The flag is set before any work is done, so a second call returns here even if the first one
    // left early.
    if (std::exchange(inherited_overloads_added, true))
        return;
    if (owner->table_kind != tabkind_object)
        report_internal_error(200111021);
    const auto* object = as<tobjectdef>(owner->owner_def);
    // Nearest ancestors come first, so their overloads win over those of equal parameters further
    // up.
    for (const tobjectdef* ancestor = object->parent; ancestor; ancestor = ancestor->parent) {
        const tsym* member = ancestor->member_table->find_by_key(name);
        if (!member)
            continue;
        // A field or property of that name hides whatever lies further up.
        if (member->sym_kind != symkind_proc)
            return;
        const auto& inherited = *as<tprocsym>(member);
        if (inherited.is_visible_from(object, object))
            inherited.add_overloads_to(this, {cpf_allow_default, cpf_skip_hidden});
        // A symbol with this flag has already gathered what lies above it, so the walk need not
        // climb further.
        if (inherited.inherited_overloads_added)
            return;
    }
}

void tprocsym::remove_foreign_overloads()
{
    // Clearing the flag together with the foreign entries lets add_inherited_overloads collect
    // them afresh.
    inherited_overloads_added = false;
    std::erase_if(procdef_list, [this](const tprocdef* overload) { return !owns(overload); });
}

void tprocsym::list_candidate_declarations(const tprocdef* except) const
{
    for (const tprocdef* overload : procdef_list)
        if (overload != except)
            emit_message_at(overload->file_pos, msg::found_declaration, overload->get_full_procedure_name());
}

void tprocsym::check_forward_overloads()
{
    for (tprocdef* overload : procdef_list) {
        // Borrowed overloads are left to the symbol that owns them.
        if (!owns(overload) || !overload->is_forward)
            continue;
        // Cleared before the outcome is decided, so a repeated call does not report the same
        // routine twice.
        overload->is_forward = false;
        // In the Macintosh dialect, an interface routine without a body is an external C routine.
        if (active_settings.has(df_mac) && overload->declared_in_interface)
            overload->become_external(active_target_record.c_prefix + declared_name);
        else
            emit_message_at(overload->file_pos, msg::forward_not_solved, overload->get_full_procedure_name());
    }
}

bool tprocsym::is_visible_from(const tobjectdef* context_class, const tobjectdef* method_class) const
{
    // One visible overload of its own makes the whole symbol visible. Foreign ones do not count,
    // because the test is made against this symbol's owner.
    return std::ranges::any_of(procdef_list, [&](const tprocdef* overload) {
        return owns(overload) && is_member_visible(overload->visibility, owner, context_class, method_class);
    });
}

void tprocsym::build_symbol_unitref()
{
    // Starting from an empty list keeps a second build from storing each overload twice.
    procdef_refs.clear();
    for (const tprocdef* overload : procdef_list)
        if (owns(overload))
            encode_unitref(procdef_refs.emplace_back(), overload);
}

void tprocsym::resolve_symbol_unitref()
{
    procdef_list.clear();
    // Only owned overloads were stored, so the inherited ones must be gathered again after
    // loading.
    inherited_overloads_added = false;
    for (const tunitref ref : procdef_refs)
        procdef_list.push_back(decode_unitref<tprocdef>(ref));
}

void tprocsym::transfer(Tcompilerppufile& file)
{
    tstoredsym::transfer(file);
    // The loop fills the refs in place, so on reading the list must have its length by then.
    file.count(procdef_refs, cw_word, sizeof(int32_t));
    for (tunitref& ref : procdef_refs)
        file.reference<tprocdef>(ref, ur_required);
    file.close_entry(ue_procsym);
}
