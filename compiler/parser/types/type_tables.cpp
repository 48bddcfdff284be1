// Decides which run-time tables the types of a module need; the writers are in codegen/tables/.
#include "parser/types/type_tables.h"

#include "codegen/tables/rtti_writer.h"
#include "codegen/tables/vmt_writer.h"
#include "symbols/symtable.h"

namespace {

void write_object_tables(tobjectdef& object)
{
    write_type_tables(*object.member_table);
    if (object.def_states.has(ds_vmt_written))
        return;
    if (is_interface(&object))
        write_interface_ids(object);
    if (object.object_options.has(oo_vmt_pointer))
        write_vmt(object);
    object.def_states.add(ds_vmt_written);
}

void write_routine_tables(tprocdef& routine)
{
    if (routine.local_table && routine.local_table->table_kind == tabkind_local)
        write_type_tables(*routine.local_table);
    if (routine.para_table)
        write_type_tables(*routine.para_table);
}

// Another module cannot write the tables of these types, so they are written whether or not this one needs them.
// That includes anonymous enumerations, whose element names WriteLn takes from the type information.
bool may_be_needed_elsewhere(const tdef& type, TSymtable& table)
{
    if (type.def_kind == dk_enum && table.table_kind != tabkind_local)
        return find_unit_symtable(&table)->table_kind == tabkind_global;
    return type.type_sym && table.table_kind == tabkind_global;
}

} // namespace

void write_type_tables(TSymtable& table)
{
    // The writers may add definitions.
    for (size_t i = 0; i < table.def_list.size(); ++i) { // NOLINT(modernize-loop-convert)
        tdef* type = table.def_list[i];
        if (type->def_kind == dk_record) {
            write_type_tables(*as<trecorddef>(type)->member_table);
        } else if (type->def_kind == dk_proc) {
            write_routine_tables(*as<tprocdef>(type));
        } else if (type->def_kind == dk_object) {
            tobjectdef& object = *as<tobjectdef>(type);
            if (object.def_options.has(df_generic_template) || object.object_options.has(oo_forward))
                continue;
            write_object_tables(object);
        }

        const bool is_exported = may_be_needed_elsewhere(*type, table);
        if (is_exported || type->needs_init_table() || type->def_states.has(ds_init_table_referenced))
            emit_type_info(type, rtti_init);
        if (is_exported || type->def_states.has(ds_rtti_referenced))
            emit_type_info(type, rtti_full);
    }
}

void list_written_type_tables(const TSymtable& table, std::vector<std::string>& names)
{
    for (tdef* type : table.def_list) {
        if (type->def_kind == dk_record) {
            list_written_type_tables(*as<trecorddef>(type)->member_table, names);
        } else if (type->def_kind == dk_proc) {
            if (const TSymtable* parameters = as<tprocdef>(type)->para_table)
                list_written_type_tables(*parameters, names);
        } else if (type->def_kind == dk_object) {
            const tobjectdef& object = *as<tobjectdef>(type);
            if (object.def_options.has(df_generic_template) || object.object_options.has(oo_forward))
                continue;
            list_written_type_tables(*object.member_table, names);
            if (object.def_states.has(ds_vmt_written) && is_interface(&object))
                for (std::string_view prefix : {"IID", "IIDSTR"})
                    names.push_back(make_mangled_name(prefix, object.owner, object.object_name));
            if (object.def_states.has(ds_vmt_written) && object.object_options.has(oo_vmt_pointer))
                names.push_back(object.get_vmt_mangled_name());
        }
        if (type->def_states.has(ds_init_table_written))
            names.push_back(type->get_rtti_mangled_name(rtti_init));
        if (type->def_states.has(ds_rtti_written)) {
            names.push_back(type->get_rtti_mangled_name(rtti_full));
            if (type->def_kind == dk_enum)
                for (std::string& name_table : enumeration_table_names(type))
                    names.push_back(std::move(name_table));
        }
    }
}
