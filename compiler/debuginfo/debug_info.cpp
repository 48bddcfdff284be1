// The registry of debug formats.
#include "debuginfo/debug_info.h"

#include "base/messages.h"
#include "debuginfo/dwarf/versions.h"
#include "debuginfo/stabs/stabs_writer.h"
#include "symbols/module.h"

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
    register_debug_format({dbg_stabs, "STABS"}, factory<TDebugInfo()>::of<TDebugInfoStabs>());
    register_debug_format({dbg_dwarf2, "DWARF2"}, factory<TDebugInfo()>::of<TDebugInfoDwarf2>());
    register_debug_format({dbg_dwarf3, "DWARF3"}, factory<TDebugInfo()>::of<TDebugInfoDwarf3>());
}

void create_module_debuginfo(tmodule& module)
{
    if (!writer_classes[dbg_info.id])
        return emit_message_text(lvl_fatal, "Debug information output is not supported");
    module.debug_writer = writer_classes[dbg_info.id].create();
}
