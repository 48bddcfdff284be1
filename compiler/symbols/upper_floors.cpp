// The few things that symbols and definitions do for higher floors: the tree of an inline routine, the tokens of a
// generic, the assembler label of a label, the export line of a loaded routine, and the way from a routine's own name
// to its outside one.

#include "asm/asm_data.h"
#include "codegen/routine/entry_exit.h"
#include "link/def_file.h"
#include "nodes/node_archive.h"
#include "scanner/scanner.h"
#include "symbols/def.h"
#include "symbols/symbol.h"
#include "symbols/unit_file.h"

InlineInfo::InlineInfo() = default;
InlineInfo::~InlineInfo() = default;

bool InlineInfo::can_be_stored()
{
    return can_store_node_tree(*inline_code);
}

void InlineInfo::build_unitrefs()
{
    build_tree_unitrefs(*inline_code);
}

void InlineInfo::resolve_unitrefs()
{
    resolve_tree_unitrefs(*inline_code);
}

void InlineInfo::transfer_tree(Tcompilerppufile& file)
{
    if (file.is_reading())
        inline_code = load_node_tree(file);
    else
        write_node_tree(file, *inline_code);
}

void tstoreddef::sum_generic_tokens(Tcompilerppufile& file) const
{
    file.sum_bytes(recording_for_checksums(generic_tokens));
}

std::string tlabelsym::get_assembler_name()
{
    if (!jump_label) {
        is_used = true;
        jump_label = active_asm_data->get_jump_label();
    }
    return jump_label->get_name();
}

void tprocdef::add_to_def_file()
{
    if (proc_options.has(po_exported) && active_settings.has(gs_def_file) && target_has(tf_use_def_file_exports))
        def_file->add_export_name(get_mangled_name());
}

void tprocdef::become_external(const std::string& name)
{
    // Calls compiled before the unit's end went to the routine's own name, so that name has to lead there.
    if (!mangled_name.empty() && mangled_name != name)
        generate_external_stub(active_asm_data->lists[al_procedures], *this, name);
    set_mangled_name(name);
}
