// A unit's code rests on more units than it names. An alias hands on the class or record of the unit that declares
// it; an inline routine brings a body that expands another unit's inline routine; the methods of a specialised
// generic are compiled in the user from tokens that name what the generic's own unit sees. When such a unit changes,
// the units in between can come out exactly as before, and a user that is judged by the checksums of the units that
// it names alone would keep code built from the old definitions: old field offsets, old slots of virtual methods,
// old inline bodies.
//
// So a unit also records the units whose definitions reach it, with the checksums that it was compiled against, and
// is compiled again when the interface of one of them changes. What reaches it is read from the references of the
// units that it uses: they lead into every unit whose definitions those units hand on, the bodies of their inline
// routines included, and from there on. The methods of a generic see every unit that the generic's unit uses. The
// result is somewhat more than the truth, since references from implementation parts count as well; that costs a
// compilation now and then, never a wrong program.
//
// The trap is to let the recorded units act like used ones: they open no scope and change no order of loading or
// initialisation, and a unit that reaches nothing beyond what it names keeps its unit file as it was.
#include "base/scoped_value.h"
#include "parser/module/unit_module.h"
#include "parser/routine/specialised_methods.h"

#include <algorithm>
#include <unordered_set>

namespace {

class ReachedUnits {
public:
    explicit ReachedUnits(const tmodule& unit) : unit(unit)
    {
        known.insert(&unit);
        for (const tused_unit& use : unit.uses_list)
            known.insert(use.module);
    }

    std::vector<tmodule*> collect()
    {
        for (const tused_unit& use : unit.uses_list)
            pending.push_back(use.module);
        for (const tmodule* home : units_of_specialised_generics(unit))
            for (const tused_unit& use : home->uses_list)
                if (!use.reached_only)
                    reach(use.module);
        while (!pending.empty()) {
            tmodule& module = *pending.back();
            pending.pop_back();
            follow_references(module);
        }
        // The order of discovery depends on which units were loaded and which compiled.
        std::ranges::sort(reached, {}, [](const tmodule* module) { return module->module_name; });
        return reached;
    }

private:
    void reach(tmodule* module)
    {
        if (!module || !module->module_is_unit || !module->global_symtable || !known.insert(module).second)
            return;
        reached.push_back(module);
        pending.push_back(module);
    }

    void follow_references(tmodule& module)
    {
        for (UnitRefMapEntry& entry : module.unitref_map)
            reach(entry.module ? entry.module : find_unit_by_name(entry.module_name));
    }

    const tmodule& unit;
    std::unordered_set<const tmodule*> known;
    std::vector<tmodule*> pending;
    std::vector<tmodule*> reached;
};

} // namespace

void depend_on_reached_units(tmodule& unit)
{
    const scoped_value implementation(unit.in_interface_part, false);
    for (tmodule* module : ReachedUnits(unit).collect()) {
        tused_unit& use = unit.add_used_unit(*module, uses_reached, nullptr);
        use.record_checksums();
        module->add_dependent_unit(unit);
    }
}
