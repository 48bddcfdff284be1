// Properties and their access paths in unit files.

#include "symbols/syms/property_symbol.h"

#include "symbols/defs/proc_def.h"
#include "symbols/unit_file.h"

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

void tpropaccesslist::resolve_access_list_unitref()
{
    access_procdef = decode_unitref<tprocdef>(access_procdef_ref);
    for (PropertyAccessStep& step : steps) {
        if (step.names_symbol())
            step.sym = decode_required_unitref<tsym>(step.ref);
        else
            step.def = decode_required_unitref<tdef>(step.ref);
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
    prop_type = decode_required_unitref<tdef>(prop_type_ref);
    index_def = decode_unitref<tdef>(index_def_ref);
    for (tpropaccesslist& path : access_paths)
        path.resolve_access_list_unitref();
    for (const tpropertysym* ancestor = overridden_prop; ancestor; ancestor = ancestor->overridden_prop)
        if (ancestor == this)
            report_damaged_unit_file();
}

void tpropertysym::write_symbol_entry(Tcompilerppufile& file)
{
    tstoredsym::write_symbol_entry(file);
    file.put_small_set(prop_options);
    file.put_unitref(overridden_prop_ref);
    file.put_unitref(prop_type_ref);
    file.put_target_int(prop_index);
    file.put_target_int(default_value);
    file.put_unitref(index_def_ref);
    for (const tpropaccesslist& path : access_paths)
        file.put_prop_access_list(path);
    file.write_entry(ue_propertysym);
}

void tpropertysym::read_symbol_entry(Tcompilerppufile& file)
{
    tstoredsym::read_symbol_entry(file);
    file.get_small_set(prop_options);
    overridden_prop_ref = file.get_unitref();
    prop_type_ref = file.get_unitref();
    prop_index = file.get_target_int();
    default_value = file.get_target_int();
    index_def_ref = file.get_unitref();
    for (tpropaccesslist& path : access_paths)
        path = file.get_prop_access_list();
}
