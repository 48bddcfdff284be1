// Properties and their access paths in unit files.

#include "symbols/syms/property_symbol.h"

#include "symbols/defs/proc_def.h"
#include "symbols/syms/routine_symbol.h"
#include "symbols/syms/variable_symbols.h"
#include "symbols/unit_file.h"

// Carries a property's links to other symbols and definitions through a unit file in two forms.
// Before writing, the build methods turn each pointer into a tunitref, and transfer then moves
// just those refs. After reading, transfer has filled the refs but no pointer, and the resolve
// methods decode them. The property does this for its own links and hands its four access paths
// the same work.
void tpropaccesslist::build_access_list_unitref()
{
    encode_unitref(access_procdef_ref, access_procdef);
    for (PropertyAccessStep& step : steps) {
        if (step.names_symbol())
            encode_unitref(step.ref, step.sym);
        else
            encode_unitref(step.ref, step.def);
    }
}

// Each kind of step wants its own class of target: a load a variable, a call a routine, a subscript a field, an
// index an ordinal type.
void tpropaccesslist::resolve_access_list_unitref()
{
    access_procdef = decode_unitref<tprocdef>(access_procdef_ref);
    for (PropertyAccessStep& step : steps) {
        switch (step.step_kind) {
        case pas_load: step.sym = decode_unitref<tabstractvarsym>(step.ref); break;
        case pas_call: step.sym = decode_unitref<tprocsym>(step.ref); break;
        case pas_subscript: step.sym = decode_unitref<tfieldvarsym>(step.ref); break;
        case pas_index:
            step.def = decode_unitref<tdef>(step.ref);
            if (step.def->def_kind != dk_ord && step.def->def_kind != dk_enum)
                report_damaged_unit_file();
            break;
        // Any other kind of step carries a type and makes no demand on its kind.
        default: step.def = decode_unitref<tdef>(step.ref);
        }
    }
}

void tpropertysym::build_symbol_unitref()
{
    encode_unitref(overridden_prop_ref, overridden_prop);
    encode_unitref(prop_type_ref, prop_type);
    encode_unitref(index_def_ref, index_def);
    for (tpropaccesslist& path : access_paths)
        path.build_access_list_unitref();
}

void tpropertysym::resolve_symbol_unitref()
{
    overridden_prop = decode_unitref<tpropertysym>(overridden_prop_ref);
    prop_type = decode_unitref<tdef>(prop_type_ref);
    index_def = decode_unitref<tdef>(index_def_ref);
    for (tpropaccesslist& path : access_paths)
        path.resolve_access_list_unitref();
    // A loop of overrides shows when its last member is resolved. If A names B and B names A, A
    // passes while B still holds null; resolving B then walks from A back to B.
    for (const tpropertysym* ancestor = overridden_prop; ancestor; ancestor = ancestor->overridden_prop)
        if (ancestor == this)
            report_damaged_unit_file();
}

void tpropertysym::transfer(Tcompilerppufile& file)
{
    // Reading and writing run through these same calls, so their order is the layout of the entry.
    tstoredsym::transfer(file);
    file.small_set(prop_options);
    file.reference<tpropertysym>(overridden_prop_ref, ur_nil_allowed);
    file.reference<tdef>(prop_type_ref, ur_required);
    file.dword(prop_index);
    file.dword(default_value);
    file.reference<tdef>(index_def_ref, ur_nil_allowed);
    for (tpropaccesslist& path : access_paths)
        file.access_list(path);
    file.close_entry(ue_propertysym);
}
