// Records, and what they share with object types: a member table, which also holds the layout.
#pragma once

#include "symbols/defs/base_def.h"

class tabstractrecordsymtable;

class tabstractrecorddef : public tstoreddef {
public:
    tabstractrecordsymtable* member_table = nullptr;
    /// A distinct copy borrows the member table of this definition, which stays the table's owner.
    tabstractrecorddef* original_def = nullptr;

    using tstoreddef::tstoreddef;

    bool is_bitpacked() const;

    TSymtable* get_symtable(DefTableKind kind) const override;
    void build_unitref() override;
    void build_implementation_unitref() override;
    void resolve_unitref() override;
    void resolve_implementation_unitref() override;

protected:
    void borrow_members_of(tabstractrecorddef& original);

    tunitref original_def_ref;
};

class trecorddef final : public tabstractrecorddef {
public:
    bool is_union = false; ///< the variant part of a record, while it is parsed

    using tabstractrecorddef::tabstractrecorddef;
    static trecorddef* create(tabstractrecordsymtable* table);

    std::string get_type_name() const override { return "<record type>"; }
    int32_t get_size() const override;
    int32_t get_alignment() const override;
    bool needs_init_table() const override;
    tdef* get_copy() override;
    void resolve_unitref() override;
    void transfer(Tcompilerppufile& file) override;
};

/// TGUID of the system unit, once it is known.
inline trecorddef* guid_record_def = nullptr;
