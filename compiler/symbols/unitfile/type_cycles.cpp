// A depth-first search along the links that sizes, names and ancestry are computed from.

#include "symbols/unitfile/type_cycles.h"

#include "symbols/def_utils.h"
#include "symbols/module.h"
#include "symbols/syms/variable_symbols.h"
#include "symbols/symtable.h"

namespace {

// Walks from each definition of a table to the definitions it is built from, and reports a cycle
// on meeting one whose own search is still running. The states are kept across the whole walk, so
// a definition is explored at most once.
class TypeCycleFinder {
public:
    bool search_table(const TSymtable& table)
    {
        for (const tdef* def : table.def_list) {
            if (search(def))
                return true;
            // Definitions nested in a record or object have a table of their own. It is entered
            // only through its owner.
            const TSymtable* members = def->get_symtable(dt_members);
            if (members && members->owner_def == def && search_table(*members))
                return true;
        }
        return false;
    }

private:
    enum VisitState : uint8_t { unvisited, in_progress, finished };

    bool search(const tdef* def)
    {
        // Other units have been checked when they were loaded.
        if (!def || static_cast<size_t>(def->def_id) >= defs.size() || defs[def->def_id] != def)
            return false;
        VisitState& visit = visits[def->def_id];
        // A finished definition met again is merely shared, as when two fields have the same
        // record type. One in progress is on the current path, so it contains itself.
        if (visit != unvisited)
            return visit == in_progress;
        visit = in_progress;
        const bool found = search_parts(def);
        visit = finished;
        return found;
    }

    /// What is only referred to may lead back, provided it has a name: a description stops there.
    bool search_if_anonymous(const tdef* def) { return !def->type_sym && search(def); }

    bool search_fields(const tdef* def)
    {
        for (const tsym* member : as<tabstractrecorddef>(def)->member_table->sym_list) {
            if (member->sym_kind != symkind_fieldvar || member->sym_options.has(sp_static))
                continue;
            const tdef* type = as<tfieldvarsym>(member)->var_type;
            // A field of an implicit pointer type holds a reference, so a class may have a field
            // of its own type.
            if (!is_implicit_pointer_object(type) && search(type))
                return true;
        }
        return false;
    }

    bool search_parts(const tdef* def)
    {
        switch (def->def_kind) {
        case dk_array: {
            const auto& array = *as<tarraydef>(def);
            // A dynamic array refers to its elements, while another array contains them, so there
            // even a named element type is followed.
            return search(array.range_def) ||
                   (is_dynamic_array(def) ? search_if_anonymous(array.element_def) : search(array.element_def));
        }
        case dk_record: return search_fields(def);
        case dk_object:
            // The parent is followed for implicit pointer objects too, since ancestry must end
            // whatever the layout.
            return search(def->get_parent_def()) || (!is_implicit_pointer_object(def) && search_fields(def));
        case dk_enum: return search(as<tenumdef>(def)->base_def);
        case dk_set: return search(as<tsetdef>(def)->element_def);
        case dk_pointer:
        // A pointer to a named record stops here. A pointer P to an unnamed array of P goes on
        // through the array, back to P, and is a cycle.
        case dk_classref: return search_if_anonymous(as<tabstractpointerdef>(def)->pointed_def);
        default: return false;
        }
    }

    const std::vector<tdef*>& defs = active_module->def_list;
    // Indexed by `def_id` like `defs`, and declared after it because its size is taken from there.
    std::vector<VisitState> visits = std::vector<VisitState>(defs.size());
};

} // namespace

// The links must be resolved before the call, and the module that owns the table must be the
// active one, or its definitions are passed over as foreign.
bool has_type_cycle(const TSymtable& unit)
{
    return TypeCycleFinder().search_table(unit);
}
