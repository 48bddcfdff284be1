// The registry of debug formats, and the walks over types that their writers share.
#include "debuginfo/debug_info.h"

#include "base/messages.h"
#include "symbols/def.h"
#include "symbols/module.h"
#include "symbols/symbol.h"
#include "symbols/symtable.h"

#include <array>

namespace {

std::array<factory<TDebugInfo()>, dbg_dwarf3 + 1> writer_classes;

} // namespace

void register_debug_format(const tdebugformatinfo& record, factory<TDebugInfo()> writer_class)
{
    register_debug_format_record(record);
    writer_classes[record.id] = writer_class;
}

void register_debuginfo_components()
{
    register_debug_format({dbg_none, "NONE"}, factory<TDebugInfo()>::of<TDebugInfo>());
}

void create_module_debuginfo(tmodule& module)
{
    if (!writer_classes[dbg_info.id])
        return emit_message_text(lvl_fatal, "Debug information output is not supported");
    module.debug_writer = writer_classes[dbg_info.id].create();
}

void free_module_debuginfo(tmodule& module)
{
    if (active_debug_writer == module.debug_writer.get())
        active_debug_writer = nullptr;
    module.debug_writer.reset();
}

void TTypeDebugInfo::reset_units_debuginfo_written()
{
    for (const auto& module : loaded_module_list)
        module->debuginfo_written = false;
}

void TTypeDebugInfo::write_used_units_defs(TAsmList& list, const tmodule& module)
{
    for (const tused_unit& use : module.uses_list) {
        tmodule& unit = *use.module;
        if (std::exchange(unit.debuginfo_written, true))
            continue;
        write_used_units_defs(list, unit);
        if (unit.global_symtable)
            write_symtable_defs_debuginfo(list, *unit.global_symtable);
    }
}

void TTypeDebugInfo::write_field_type_defs(tsym* member, TAsmList& list)
{
    if (member->sym_kind == symkind_fieldvar && !member->sym_options.has(sp_static))
        write_def_debuginfo(list, as<tfieldvarsym>(member)->var_type);
}

void TTypeDebugInfo::write_method_defs(tsym* member, TAsmList& list)
{
    if (member->sym_kind != symkind_proc)
        return;
    for (tprocdef* method : as<tprocsym>(member)->procdef_list) {
        write_def_debuginfo(list, method->result_def);
        if (method->proc_options.has(po_virtual))
            write_def_debuginfo(list, method->owner_class);
        if (method->para_table)
            write_symtable_defs_debuginfo(list, *method->para_table);
        if (method->local_table)
            write_symtable_defs_debuginfo(list, *method->local_table);
    }
}
