// Assembling a module and linking the program.
#include "parser/module/module_output.h"

#include "asm/asm_data.h"
#include "asm/assembler.h"
#include "base/messages.h"
#include "base/settings.h"
#include "debuginfo/debug_info.h"
#include "link/def_file.h"
#include "link/linker.h"
#include "link/resources.h"
#include "symbols/def.h"
#include "symbols/module.h"

#include <algorithm>

namespace {

// Errors that turn up while this lives are those of the assembler or the linker, not of the source.
class ToolRun {
public:
    ToolRun() = default;
    ToolRun(const ToolRun&) = delete;
    ToolRun& operator=(const ToolRun&) = delete;
    ~ToolRun()
    {
        if (started_clean && get_error_count() > 0)
            outside_tool_failed = true;
    }

private:
    bool started_clean = get_error_count() == 0;
};

void add_module_object_to_link(tmodule& module)
{
    module.link_unit_obj_files.add_link(module.obj_file_name, {link_static});
    module.module_flags.add(uf_static_linked);
    if (smartlink_pieces_active()) {
        module.link_unit_static_libs.add_link(module.static_lib_file_name, {link_smart});
        module.module_flags.add(uf_smart_linked);
    }
}

} // namespace

void stop_on_errors()
{
    if (get_error_count() == 0 || compiler_status.error_stop_reported)
        return;
    compiler_status.error_stop_reported = true;
    emit_message(msg::errors_in_module, get_error_count());
}

bool module_has_code()
{
    const auto& lists = active_asm_data->lists;
    return get_error_count() == 0 &&
           (active_asm_data->code_writer ||
            std::any_of(lists.begin(), lists.end(), [](const TAsmList& list) { return !list.is_asm_list_empty(); }));
}

void create_module_object()
{
    // The tables may have brought errors of their own to light.
    stop_on_errors();
    add_module_object_to_link(*active_module);
    if (active_settings.has(ms_debug_info) || active_settings.has(gs_line_info))
        active_debug_writer->write_module_line_info();

    const ToolRun tools;
    assemble_with_selected_assembler(assemble_module);
    if (smartlink_pieces_active()) {
        assemble_with_selected_assembler(assemble_smartlink_pieces);
        if (asm_info.asm_flags.has(af_needs_archiver))
            global_linker->make_static_library();
    }
    active_asm_data->code_writer.reset();
    compile_resource_files();
}

void free_routine_local_tables(TSymtable& table)
{
    for (tdef* def : table.def_list) {
        if (def->def_kind != dk_proc)
            continue;
        auto& routine = as<tprocdef>(*def);
        if (!routine.local_table || routine.local_table->is_unit_level() || routine.proc_options.has(po_inline))
            continue;
        free_routine_local_tables(*routine.local_table);
        routine.local_table = nullptr;
    }
}

void link_main_module(ImageKind kind)
{
    const ToolRun tools;
    merge_resource_files();
    if (active_settings.has(gs_def_file))
        def_file->write_def_file();
    for (const auto& module : loaded_module_list)
        if (module.get() == active_module || module->global_symtable)
            global_linker->collect_module_link_inputs(*module);
    if (kind == image_library)
        global_linker->link_shared_library();
    else
        global_linker->link_executable();
}
