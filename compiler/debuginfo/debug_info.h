// What the compiler sees of debug information. Each module has a writer of the selected format; the base class is
// the format "NONE" and writes nothing, so that callers need not ask which format it is.
#pragma once

#include "base/factory.h"
#include "base/target_info.h"

class TAsmList;
class TSymtable;
class tdef;
class tmodule;
class tsym;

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

/// The base of the formats that describe types, with the walks that they share.
class TTypeDebugInfo : public TDebugInfo {
protected:
    virtual void write_def_debuginfo(TAsmList& list, tdef* def) = 0;
    virtual void write_symtable_defs_debuginfo(TAsmList& list, TSymtable& table) = 0;

    /// Starts a walk of `write_used_units_defs`.
    static void reset_units_debuginfo_written();
    /// The interface types of every unit that `module` reaches, each unit once and after those that it uses.
    void write_used_units_defs(TAsmList& list, const tmodule& module);
    // The types that a member needs, if it is an instance field or a method respectively.
    void write_field_type_defs(tsym* member, TAsmList& list);
    void write_method_defs(tsym* member, TAsmList& list);
};

/// The writer of the active module.
inline TDebugInfo* active_debug_writer = nullptr;

void register_debug_format(const tdebugformatinfo& record, factory<TDebugInfo()> writer_class);
void register_debuginfo_components();

void create_module_debuginfo(tmodule& module);
void free_module_debuginfo(tmodule& module);
