// The DWARF writer, apart from what differs between versions 2 and 3.
//
// Entries refer to types by labels. A named type of a unit's interface gets global ones, and the unit file records
// that, so the users of the unit refer to its entry instead of repeating it. Units written in either version can be
// mixed, because both define the same labels.
#pragma once

#include "debuginfo/dwarf/entry.h"
#include "debuginfo/dwarf/line_program.h"
#include "debuginfo/type_debug_info.h"

class TDebugInfoDwarf : public TypeDebugInfo {
public:
    void write_module_debuginfo() override;
    void write_module_line_info() override;
    void write_procedure_debuginfo(TAsmList& code) override { line_program.add_routine(code); }

protected:
    virtual int dwarf_version() const = 0;
    virtual std::string_view dwarf_symbol_name(const tsym& sym) const = 0;
    virtual void write_file_def(const tfiledef& def) = 0;
    virtual void write_set_def(const tsetdef& def) = 0;
    virtual void write_variant_def() = 0;
    /// The type of an untyped parameter, or one that depends on the parameters of a generic.
    virtual void write_unspecified_def(const tdef& def) = 0;
    /// The entry for the instance, and those of its children that come before the fields.
    virtual void open_object_structure(tobjectdef& object) = 0;

    DwarfEntry leaf_entry(DwarfTag tag) { return {++abbrev_count, tag, false}; }
    /// Its children follow, up to `close_dwarf_children`.
    DwarfEntry parent_entry(DwarfTag tag) { return {++abbrev_count, tag, true}; }
    /// A local label for the next entry.
    static void place_label(TAsmSymbol* label);

    /// Null for null.
    TAsmSymbol* get_def_entry_label(tdef* def) { return def ? labels_of(*def).entry : nullptr; }
    /// The reference type, which describes a parameter that is passed by address.
    TAsmSymbol* get_def_reference_label(tdef* def) { return labels_of(*def).reference; }
    /// The instance, even where a variable of the type only points to one.
    TAsmSymbol* get_def_structure_label(tobjectdef* object) { return labels_of(*object).structure; }
    /// Empty for an anonymous type.
    std::string_view type_name(const tdef& def) const { return def.type_sym ? dwarf_symbol_name(*def.type_sym) : ""; }

    void write_base_type(std::string_view name, DwarfEncoding encoding, int32_t size);
    void write_set_type(const tsetdef& def);
    void write_record_def(const trecorddef& def);
    void write_field_symbol(const tfieldvarsym& field);

    trecorddef* variant_record_def = nullptr;

private:
    struct DefLabels {
        TAsmSymbol* entry = nullptr;
        TAsmSymbol* reference = nullptr;
        TAsmSymbol* structure = nullptr;
    };

    // types.cpp
    const DefLabels& labels_of(tdef& def);
    void describe_def(TAsmList& info, tdef& def) override;
    void write_type_entry(tdef& def);
    void write_ord_def(const torddef& def);
    void write_float_def(const tfloatdef& def);
    void write_enum_def(const tenumdef& def);
    void write_array_def(const tarraydef& def);
    void write_string_def(const tstringdef& def);
    void write_counted_string(const tstringdef& def, std::string_view name, tdef* length_type, int32_t capacity);
    /// An array 1..count of Char, at the label.
    void write_characters(TAsmSymbol* label, int32_t count, tdef* index_type);
    void write_procvar_def(const tprocvardef& def);
    void write_object_def(tobjectdef& object);
    /// Leaves the structure open.
    void write_fields(const tabstractrecorddef& def);
    void write_method_declaration(const tprocdef& method);
    void write_pointer_to(tdef* pointed);
    void write_pointer_to_next_entry();

    // symbols.cpp
    void describe_symbol(TAsmList& info, tsym& sym) override;
    void write_var_symbol(tabstractnormalvarsym& variable);
    void write_absolute_symbol(TAsmList& info, tabsolutevarsym& variable);
    void write_const_symbol(const tconstsym& constant);
    void write_type_symbol(const ttypesym& sym);
    void write_proc_symbol(const tprocsym& sym);
    void write_procdef(tprocdef& routine);
    void write_routine_children(TAsmList& info, const tprocdef& routine);
    TAsmSymbol* result_type_label(const tabstractprocdef& routine);

    // compilation_unit.cpp
    void open_compilation_unit(TAsmList& info);
    void write_code_ranges();

    int32_t abbrev_count = 0;
    std::unordered_map<const tdef*, DefLabels> def_labels;
    std::vector<std::pair<TAsmSymbol*, TAsmSymbol*>> code_ranges; ///< of the routines written so far

    LineProgram line_program;
};
