// What all symbols share.
//
// A table finds a symbol by its key, `name`: the declared name in upper case. That alone makes Pascal
// case-insensitive. A name that begins with '$' is keyed by the rest with its case kept, so the compiler's own
// lower-case names ("$self" is "self") are out of reach of any identifier.
//
// Symbols are made by the static `create` functions of their classes, which give them the next id of the active
// module. They live in the arena; everything borrows them by plain pointer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/arena.h"
#include "base/cast.h"
#include "base/enum_set.h"
#include "base/position.h"
#include "symbols/unitref.h"

class TSymtable;
class Tcompilerppufile;
class tobjectdef;

enum tsymkind : uint8_t {
    symkind_abstract,
    symkind_staticvar,
    symkind_localvar,
    symkind_paravar,
    symkind_fieldvar,
    symkind_type,
    symkind_proc,
    symkind_unit,
    symkind_const,
    symkind_enumelement,
    symkind_error,
    symkind_system,
    symkind_label,
    symkind_absolutevar,
    symkind_property,
    symkind_macro,
};

enum SymbolOption : uint8_t {
    sp_public = 1,
    sp_private = 2,
    sp_published = 3,
    sp_protected = 4,
    sp_static = 5, ///< a member that belongs to the class, not to an instance
    sp_deprecated = 6,
    sp_platform = 7,
    sp_library = 8,
    sp_unimplemented = 9,
    sp_overloaded = 10,
    sp_internal = 11, ///< made by the compiler, and never reported as unused
    sp_strict_private = 12,
    sp_strict_protected = 13,
    sp_duplicate = 14, ///< reported as a duplicate identifier
    sp_hidden = 15,    ///< renamed to make way for another symbol
};
using tsymoptions = enum_set<SymbolOption>;

/// The options that new symbols start with; the parser keeps the current visibility here.
inline tsymoptions current_symbol_options = {sp_public};

class tsym {
public:
    const tsymkind sym_kind;
    int32_t sym_id = 0;    ///< its index in the symbol list of its module
    int32_t ref_count = 0; ///< the uses so far
    std::string name;      ///< the key; changed only by `set_declared_name`
    std::string declared_name;
    TSymtable* owner = nullptr;
    tfileposition decl_pos{};
    tsymoptions sym_options;
    std::vector<tfileposition> ref_list; ///< where it was used; filled only for browser information

    explicit tsym(tsymkind kind) : sym_kind(kind) {}
    tsym(const tsym&) = delete;
    tsym& operator=(const tsym&) = delete;
    virtual ~tsym() = default;

    const std::string& get_declared_name() const { return declared_name; }
    /// A symbol that is in a table keeps its place there and is found under the new key.
    void set_declared_name(std::string_view new_name);

    void increment_ref_count();
    void add_ref_count(int32_t count) { ref_count += count; }

    /// A static, local, parameter or field variable.
    bool is_variable() const { return sym_kind >= symkind_staticvar && sym_kind <= symkind_fieldvar; }

    /// Only labels, static fields, and static and absolute variables have one.
    virtual std::string get_assembler_name();
    /// Whether the visibility of a member lets code in a method of `method_class` reach it through `context_class`.
    virtual bool is_visible_from(const tobjectdef* context_class, const tobjectdef* method_class) const;

    virtual void build_symbol_unitref() {}
    virtual void resolve_symbol_unitref() {}

private:
    friend class SymbolList;
    uint32_t name_hash = 0;
    tsym* next_in_bucket = nullptr;
};

/// The visibility rules for a member that `members` holds; see `tsym::is_visible_from`.
bool is_member_visible(tsymoptions visibility, const TSymtable* members, const tobjectdef* context_class,
                       const tobjectdef* method_class);

/// A symbol that can be stored in a unit file.
class tstoredsym : public tsym {
public:
    using tsym::tsym;

    /// Names the fields of the symbol's unit-file entry once, in file order, for either direction: the part common
    /// to all entries, to which an override adds its fields before it closes the entry. Pointers stay null after
    /// reading until `resolve_symbol_unitref`.
    virtual void transfer(Tcompilerppufile& file);
    void write_symbol_entry(Tcompilerppufile& file) { transfer(file); }
    /// The load constructor: a symbol of class `Symbol` with the fields of the entry being read.
    template <typename Symbol>
    static Symbol* create_from_unit_file(tsymkind kind, Tcompilerppufile& file)
    {
        Symbol* sym = arena_new<Symbol>(kind);
        sym->transfer(file);
        return sym;
    }

protected:
    template <typename Symbol>
    static Symbol* create_registered(tsymkind kind, std::string_view name)
    {
        Symbol* sym = arena_new<Symbol>(kind);
        sym->register_symbol(name);
        return sym;
    }

private:
    void register_symbol(std::string_view new_name);
};
