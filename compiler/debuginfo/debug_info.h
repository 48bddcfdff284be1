// What the compiler sees of debug information. Each module has a writer of the selected format; the base class is
// the format "NONE" and writes nothing, so that callers need not ask which format it is.
#pragma once

#include "base/factory.h"
#include "base/target_info.h"

class TAsmList;
class tmodule;

class TDebugInfo {
public:
    virtual ~TDebugInfo() = default;

    /// Types and symbols, at the end of the module.
    virtual void write_module_debuginfo() {}
    /// Files and lines, just before the module is assembled.
    virtual void write_module_line_info() {}
    /// For the current routine, when its code is final.
    virtual void write_procedure_debuginfo(TAsmList& /*code*/) {}
    /// Refers from the program to the information of every unit, so that the linker keeps it.
    virtual void reference_module_debuginfo(TAsmList& /*list*/) {}
};

/// The writer of the active module.
inline TDebugInfo* active_debug_writer = nullptr;

void register_debug_format(const tdebugformatinfo& record, factory<TDebugInfo()> writer_class);
void register_debuginfo_components();

void create_module_debuginfo(tmodule& module);
