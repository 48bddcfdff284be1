// Named constants and the elements of enumerations. Typed constants are variables.
#pragma once

#include "base/text/guid.h"
#include "symbols/constint.h"
#include "symbols/syms/base_symbol.h"

class tenumdef;

enum tconstkind : uint8_t {
    ck_none,
    ck_ordinal,
    ck_string,
    ck_real,
    ck_set,
    ck_pointer,
    ck_nil,
    ck_resource_string,
    ck_wide_string,
    ck_guid,
};

/// The value of a constant set; element n is bit n.
using NormalSet = enum_set<uint8_t, 256>;

class tconstsym final : public tstoredsym {
public:
    tconstkind const_kind = ck_none;
    /// Null for strings. Only ordinals, sets and pointers keep it in a unit file.
    tdef* const_type = nullptr;

    // `const_kind` says which one counts.
    tconstint ordinal_value;
    double real_value = 0;
    uint32_t pointer_value = 0;
    std::string string_value;
    std::u16string wide_value;
    NormalSet set_value;
    tguid guid_value{};

    using tstoredsym::tstoredsym;
    static tconstsym* create_ordinal(std::string_view name, tdef* type, tconstint value);
    static tconstsym* create_real(std::string_view name, tdef* type, double value);
    static tconstsym* create_pointer(std::string_view name, tdef* type, uint32_t address);
    static tconstsym* create_nil(std::string_view name, tdef* type);
    static tconstsym* create_set(std::string_view name, tdef* type, const NormalSet& value);
    static tconstsym* create_guid(std::string_view name, tdef* type, const tguid& value);
    static tconstsym* create_string(std::string_view name, std::string_view value);
    static tconstsym* create_resource_string(std::string_view name, std::string_view value);
    static tconstsym* create_wide_string(std::string_view name, std::u16string_view value);

    void build_symbol_unitref() override;
    void resolve_symbol_unitref() override;
    void transfer(Tcompilerppufile& file) override;

private:
    static tconstsym* create(std::string_view name, tconstkind kind, tdef* type);
    bool stores_type() const { return const_kind == ck_ordinal || const_kind == ck_set || const_kind == ck_pointer; }

    tunitref const_type_ref;
};

bool same_constant_value(const tconstsym* a, const tconstsym* b);

class tenumsym final : public tstoredsym {
public:
    int32_t value = 0;
    tenumdef* enum_def = nullptr;
    tenumsym* next_enum = nullptr;

    using tstoredsym::tstoredsym;
    /// Widens the enumeration to hold the value, and links the element into its chain.
    static tenumsym* create(std::string_view name, tenumdef* def, int32_t value);

    void build_symbol_unitref() override;
    void resolve_symbol_unitref() override;
    void transfer(Tcompilerppufile& file) override;

private:
    tunitref enum_def_ref;
};
