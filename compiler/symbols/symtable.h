// Symbol tables and the stack of scopes.
//
// A table lists the symbols and the definitions of one scope. Tables, symbols and definitions all live in the arena:
// deleting one only unlinks it, so whatever still points at it stays valid, and a table can be shared freely.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/settings.h"
#include "symbols/tables/symbol_list.h"

class tfieldvarsym;
class tnode;

enum tsymtablekind : uint8_t {
    tabkind_abstract,
    tabkind_global, ///< the interface of a unit
    tabkind_static, ///< the implementation of a unit, or a program
    tabkind_object,
    tabkind_record,
    tabkind_local,
    tabkind_parameter,
    tabkind_with,
    tabkind_exceptvar,
    tabkind_exportedmacro,
    tabkind_localmacro,
};

/// The level of a module's own tables; each nested routine adds one.
inline constexpr int main_program_level = 1;
/// The level of a routine that is not nested.
inline constexpr int normal_routine_level = 2;

class TSymtable {
    SymbolList own_symbols;

public:
    const tsymtablekind table_kind;
    int level = 0;
    int32_t module_index = 0; ///< of a unit-level table, the `map_index` of its module
    std::string name;         ///< in upper case; empty for most kinds
    std::string declared_name;
    tdef* owner_def = nullptr; ///< the record, class or routine; null at unit level
    SymbolList& sym_list;
    std::vector<tdef*> def_list;

    TSymtable(const TSymtable&) = delete;
    TSymtable& operator=(const TSymtable&) = delete;
    virtual ~TSymtable() = default;

    bool is_unit_level() const { return table_kind == tabkind_global || table_kind == tabkind_static; }
    /// Whether this is the interface or the implementation table of the active module.
    bool belongs_to_current_module() const;

    tsym* find_with_hash(const thashedident& key) const { return sym_list.find(key.name, key.hash); }
    tsym* find_by_key(std::string_view key) const { return find_with_hash(thashedident(key)); }

    /// A duplicate is reported, but added all the same; it is the one that is found from then on.
    void add_symbol(tsym* sym);
    void delete_symbol(tsym* sym);
    /// True when the key clashes with an earlier symbol; the clash has then been dealt with.
    virtual bool check_duplicate(const thashedident& key, tsym* new_sym);

    virtual void add_def(tdef* def);
    void delete_def(tdef* def);
    void clear_table();

protected:
    explicit TSymtable(tsymtablekind kind, std::string_view table_name = {}, SymbolList* borrowed = nullptr);
};

/// A table that can be stored in a unit file.
class tstoredsymtable : public TSymtable {
public:
    bool check_duplicate(const thashedident& key, tsym* new_sym) override;

    /// A unit-level table is resolved at once; any other by the definition that owns it.
    /// The table's definitions and then its symbols, for either direction. Reading a unit's own table also
    /// resolves it.
    void transfer_entries(Tcompilerppufile& file);
    void read_table_entries(Tcompilerppufile& file);
    void write_table_entries(Tcompilerppufile& file);
    void build_table_unitrefs();
    void build_implementation_table_unitrefs();
    void resolve_table_unitrefs();
    void resolve_implementation_table_unitrefs();

    // The checks at the end of a scope.
    void check_forward_declarations();
    void check_labels() const;
    void report_unused_symbols() const;
    void report_unused_private_members() const;
    void drop_foreign_overloads();

    /// Whether a variable or field of the table is of a managed type.
    bool compute_needs_init_final() const;
    /// Locals and parameters, without the result of the current routine and an unused parent frame pointer.
    int32_t count_local_variables() const;

protected:
    using TSymtable::TSymtable;
};

// Values of `packing`; any other is the most that a field is aligned to.
inline constexpr int8_t packing_bits = pack_records_bits;
inline constexpr int8_t packing_c = pack_records_c;
inline constexpr int8_t packing_default = pack_records_default;
inline constexpr int8_t packing_bytes = 1;     ///< `packed`
inline constexpr int8_t packing_halfwords = 2; ///< fields aligned to two bytes at most: PACKRECORDS 2, ALIGN MAC68K

/// The members of a record or object type, and the layout of its fields so far.
class tabstractrecordsymtable : public tstoredsymtable {
public:
    int8_t packing;
    int8_t field_alignment = 1;  ///< the largest alignment that a field really has
    int8_t padding_alignment;    ///< the largest alignment that a field is padded to; 0 for no limit
    int8_t record_alignment = 1; ///< what the size is rounded up to; 1 until `align_record_size`
    int32_t data_size = 0;
    int32_t data_bit_size = 0; ///< kept only while bit-packed

    bool is_bitpacked_table() const { return packing == packing_bits; }
    void set_data_size(int32_t bytes);

    void add_field(tfieldvarsym* field);
    /// Places a field that is already in the table after all others.
    void layout_field(tfieldvarsym* field);
    /// Pads the size at the end of the declaration.
    void align_record_size();
    /// Takes over the fields of a variant part, which were laid out from 0. The size is left to the caller.
    void merge_nested_record(tabstractrecordsymtable* other, int32_t base_offset);

    void add_def(tdef* def) override;

protected:
    tabstractrecordsymtable(tsymtablekind kind, std::string_view table_name, int packing);

private:
    void layout_bitpacked_field(tfieldvarsym& field);
    void raise_c_padding(const tfieldvarsym& field, int32_t alignment);
    void raise_field_alignment(int32_t alignment);
    void report_too_large();
};

class trecordsymtable final : public tabstractrecordsymtable {
public:
    explicit trecordsymtable(int packing) : tabstractrecordsymtable(tabkind_record, {}, packing) {}
    static trecordsymtable* create(int packing) { return arena_new<trecordsymtable>(packing); }
};

class tobjectsymtable final : public tabstractrecordsymtable {
public:
    tobjectsymtable(tdef* object, std::string_view table_name, int packing);

    bool check_duplicate(const thashedident& key, tsym* new_sym) override;
    /// The same for a parameter or a local of one of the methods.
    bool check_duplicate_in_method(const thashedident& key, tsym* new_sym);

private:
    bool may_hide_inherited(const tsym* new_sym) const;
};

/// The locals or the parameters of a routine.
class tabstractlocalsymtable : public tstoredsymtable {
protected:
    tabstractlocalsymtable(tsymtablekind kind, tdef* routine, int nesting_level);

    bool check_duplicate_member(const thashedident& key, tsym* new_sym) const;
};

class tlocalsymtable final : public tabstractlocalsymtable {
public:
    tlocalsymtable(tdef* routine, int level) : tabstractlocalsymtable(tabkind_local, routine, level) {}
    static tlocalsymtable* create(tdef* routine, int level) { return arena_new<tlocalsymtable>(routine, level); }

    bool check_duplicate(const thashedident& key, tsym* new_sym) override;
};

class tparasymtable final : public tabstractlocalsymtable {
public:
    tparasymtable(tdef* routine, int level) : tabstractlocalsymtable(tabkind_parameter, routine, level) {}
    static tparasymtable* create(tdef* routine, int level) { return arena_new<tparasymtable>(routine, level); }

    bool check_duplicate(const thashedident& key, tsym* new_sym) override;
};

/// The interface or the implementation of a module.
class tabstractunitsymtable : public tstoredsymtable {
public:
    bool check_duplicate(const thashedident& key, tsym* new_sym) override;

protected:
    tabstractunitsymtable(tsymtablekind kind, std::string_view unit_name, int32_t index);
};

class tglobalsymtable final : public tabstractunitsymtable {
public:
    tglobalsymtable(std::string_view name, int32_t index) : tabstractunitsymtable(tabkind_global, name, index) {}
    static tglobalsymtable* create(std::string_view name, int32_t index)
    {
        return arena_new<tglobalsymtable>(name, index);
    }
};

class tstaticsymtable final : public tabstractunitsymtable {
public:
    tstaticsymtable(std::string_view name, int32_t index) : tabstractunitsymtable(tabkind_static, name, index) {}
    static tstaticsymtable* create(std::string_view name, int32_t index)
    {
        return arena_new<tstaticsymtable>(name, index);
    }

    bool check_duplicate(const thashedident& key, tsym* new_sym) override;
};

class tmacrosymtable final : public tstoredsymtable {
public:
    /// `kind` is `tabkind_exportedmacro` or `tabkind_localmacro`.
    explicit tmacrosymtable(tsymtablekind kind);
    static tmacrosymtable* create(tsymtablekind kind) { return arena_new<tmacrosymtable>(kind); }
};

/// The scope that a `with` statement opens: it shows the symbols of `members` as its own.
class twithsymtable final : public TSymtable {
public:
    /// The expression that members are taken from. Unlike unique_ptr this needs no complete type here. Tables are
    /// never destroyed, so reset it when the statement ends.
    std::shared_ptr<tnode> with_node;

    twithsymtable(tdef* record, std::shared_ptr<tnode> node, TSymtable* members);
    static twithsymtable* create(tdef* record, std::shared_ptr<tnode> node, TSymtable* members)
    {
        return arena_new<twithsymtable>(record, std::move(node), members);
    }

    void add_def(tdef* def) override;
};

/// Holds the variable of one `on E: T do`.
class ExceptVariableTable final : public TSymtable {
public:
    ExceptVariableTable() : TSymtable(tabkind_exceptvar) {}
    static ExceptVariableTable* create() { return arena_new<ExceptVariableTable>(); }
};

/// The unit-level table that `table` is nested in, or `table` itself.
TSymtable* find_unit_symtable(TSymtable* table);

// These move without any check; the old table is left as it is.
void add_def_to_symtable(tdef* def, TSymtable* table);
void add_symbol_to_symtable(tsym* sym, TSymtable* table);

/// Renames a symbol so that no identifier finds it any more.
void hide_symbol(tsym* sym);
void report_duplicate_identifier(tsym* new_sym, const tsym* earlier);

class TSymtablestack {
public:
    void push_table(TSymtable* table) { tables.push_back(table); }
    /// `table` must be on top.
    void pop_table(const TSymtable* table);
    TSymtable* top_table() const;
    void clear_stack() { tables.clear(); }
    bool empty() const { return tables.empty(); }

    /// Innermost first.
    auto begin() const { return tables.rbegin(); }
    auto end() const { return tables.rend(); }

private:
    std::vector<TSymtable*> tables;
};

// Each source file is compiled with stacks of its own, which its compiler owns.
inline TSymtablestack* scope_stack = nullptr;
inline TSymtablestack* macro_scope_stack = nullptr;

/// The macros from the command line and the standard defines, shared by all modules.
inline tmacrosymtable* initial_macro_table = nullptr;
/// The interface of the system unit; null until that is loaded.
inline TSymtable* system_unit_table = nullptr;

void start_symbol_tables();
void stop_symbol_tables();
