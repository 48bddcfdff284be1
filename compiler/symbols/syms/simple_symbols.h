// The symbols for types, units, labels, built-in routines and macros, and the one that stands in after an error.
#pragma once

#include <memory>

#include "symbols/syms/base_symbol.h"

class TAsmLabel;
class tmodule;
struct LabelRecord;

class ttypesym final : public tstoredsym {
public:
    tdef* type_def = nullptr;

    using tstoredsym::tstoredsym;
    /// The first type symbol made for a definition gives it its name.
    static ttypesym* create(std::string_view name, tdef* def);

    void build_symbol_unitref() override;
    void resolve_symbol_unitref() override;
    void transfer(Tcompilerppufile& file) override;

private:
    tunitref type_def_ref;
};

class tunitsym final : public tstoredsym {
public:
    tmodule* module = nullptr; ///< null when loaded from a unit file

    using tstoredsym::tstoredsym;
    static tunitsym* create(std::string_view name, tmodule* module);

    void transfer(Tcompilerppufile& file) override;
};

class tlabelsym final : public tstoredsym {
public:
    bool is_used = false;
    bool is_defined = false;
    std::shared_ptr<LabelRecord> record; ///< shared with the nodes that place it and jump to it
    TAsmLabel* jump_label = nullptr;     ///< made when inline assembler names the label

    using tstoredsym::tstoredsym;
    static tlabelsym* create(std::string_view name) { return create_registered<tlabelsym>(symkind_label, name); }

    std::string get_assembler_name() override;
    void transfer(Tcompilerppufile& file) override;
};

/// A built-in routine with a syntax of its own, such as WriteLn.
class tsyssym final : public tstoredsym {
public:
    int32_t internal_number = 0;

    using tstoredsym::tstoredsym;
    static tsyssym* create(std::string_view name, int32_t number);

    void transfer(Tcompilerppufile& file) override;
};

/// Whether a macro is defined; a macro that is undefined still hides one of the same name further out.
enum MacroState : uint8_t { macro_undefined, macro_defined };

class tmacro final : public tstoredsym {
public:
    bool is_defined = false;
    bool set_by_compiler = false; ///< a variable of compile-time expressions, which is not expanded in the text
    bool is_used = false;
    std::string value; ///< empty when there is none

    using tstoredsym::tstoredsym;
    static tmacro* create(std::string_view name) { return create_registered<tmacro>(symkind_macro, name); }

    tmacro* duplicate_macro() const;

    void transfer(Tcompilerppufile& file) override;
};

class terrorsym final : public tsym {
public:
    terrorsym() : tsym(symkind_error) {}
};
