// What all type definitions share.
//
// Definitions are made by the static `create` functions of their classes, and making one has effects: it takes the
// next id of the active module and joins the innermost scope. Ids are checksummed and appear in labels, so there
// are no temporaries and no C++ copies. A definition lives in the arena; everything borrows it by plain pointer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/arena.h"
#include "base/cast.h"
#include "base/enum_set.h"
#include "symbols/unitref.h"

class TSymtable;
class Tcompilerppufile;
class ttypesym;

enum tdefkind : uint8_t {
    dk_abstract,
    dk_array,
    dk_record,
    dk_pointer,
    dk_ord,
    dk_string,
    dk_enum,
    dk_proc,
    dk_object,
    dk_error,
    dk_file,
    dk_formal,
    dk_set,
    dk_procvar,
    dk_float,
    dk_classref,
    dk_forward,
    dk_variant,
    dk_undefined,
};

enum DefOption : uint8_t {
    df_distinct_copy = 1, ///< declared as `type TNew = type TOld`
    df_generic_template = 2,
    df_specialisation = 3,
};
using tdefoptionset = enum_set<DefOption>;

enum DefState : uint8_t {
    ds_vmt_written = 1,
    ds_rtti_referenced = 2,
    ds_init_table_referenced = 3,
    ds_rtti_written = 4,
    ds_init_table_written = 5,
    ds_dwarf_exported = 7, ///< other units can refer to its DWARF entry by a global name
};
using tdefstateset = enum_set<DefState>;

enum RttiKind : uint8_t { rtti_full, rtti_init };

/// The tables that a definition may own.
enum DefTableKind : uint8_t { dt_members = 1, dt_locals, dt_parameters };

/// The type tags of a variant at run time.
enum VariantTypeCode : int32_t {
    var_none = -1,
    var_smallint = 2,
    var_integer = 3,
    var_single = 4,
    var_double = 5,
    var_currency = 6,
    var_date = 7,
    var_olestr = 8,
    var_boolean = 11,
    var_variant = 12,
    var_shortint = 16,
    var_byte = 17,
    var_word = 18,
    var_longword = 19,
    var_int64 = 20,
    var_qword = 21,
    var_ustring = 22,
    var_string = 256,
};

class tdef {
public:
    const tdefkind def_kind;
    int32_t def_id = 0; ///< its index in the def list of its module
    TSymtable* owner = nullptr;
    ttypesym* type_sym = nullptr; ///< null for an anonymous type
    tdefoptionset def_options;
    tdefstateset def_states;

    explicit tdef(tdefkind kind) : def_kind(kind) {}
    tdef(const tdef&) = delete;
    tdef& operator=(const tdef&) = delete;
    virtual ~tdef() = default;

    /// The name for messages: the declared one if there is any, else a description.
    std::string get_type_display_name() const;
    /// The name inside the assembler names of routines.
    std::string get_type_mangling_name() const;
    /// The label of the type's RTTI or initialisation table. Asking for it marks the table as needed.
    std::string get_rtti_mangled_name(RttiKind kind);

    virtual std::string get_type_name() const { return "<unknown type>"; }
    virtual std::string get_mangled_type_name() const { return "<unknown type>"; }
    /// In bytes; -1 for an array that is too large.
    virtual int32_t get_size() const = 0;
    virtual int64_t get_packed_bit_size() const { return int64_t{get_size()} * 8; }
    virtual int32_t get_alignment() const = 0;
    virtual int32_t get_variant_type_code() const { return var_none; }
    virtual tdef* get_parent_def() const { return nullptr; }
    virtual TSymtable* get_symtable(DefTableKind) const { return nullptr; }
    virtual bool is_publishable() const { return false; }
    /// Whether variables of the type are initialised and finalised by generated code.
    virtual bool needs_init_table() const { return false; }
    /// Whether this is `ancestor` or an object type derived from it.
    virtual bool is_related(const tdef* /*ancestor*/) const { return false; }
    /// A new definition of the same shape, for `type TNew = type TOld`.
    virtual tdef* get_copy();

    // The implementation passes cover what only inline bodies need, which may point into the implementation part.
    virtual void build_unitref() = 0;
    virtual void build_implementation_unitref() {}
    virtual void resolve_unitref() = 0;
    virtual void resolve_implementation_unitref() {}
    /// Names the fields of the definition's unit-file entry once, in file order, for either direction; a
    /// definition that owns a table transfers it after its entry.
    virtual void transfer(Tcompilerppufile& file) = 0;
    void write_to_unit_file(Tcompilerppufile& file) { transfer(file); }
};

class tstoreddef : public tdef {
public:
    tstoreddef* generic_def = nullptr;   ///< what a specialisation was made from
    std::vector<uint8_t> generic_tokens; ///< the recorded declaration of a generic
    int32_t stored_size = 0;

    using tdef::tdef;

    int32_t get_size() const override { return stored_size; }
    int32_t get_alignment() const override;

    void build_unitref() override;
    void resolve_unitref() override;
    /// The part common to all entries; an override adds its fields and closes the entry. Pointers stay null after
    /// reading until `resolve_unitref`.
    void transfer(Tcompilerppufile& file) override;
    /// The load constructor: a definition of class `Def` with the fields of the entry being read.
    template <typename Def>
    static Def* create_from_unit_file(tdefkind kind, Tcompilerppufile& file)
    {
        Def* def = arena_new<Def>(kind);
        def->transfer(file);
        return def;
    }

    /// Specialisations in other units are compiled from `generic_tokens`, so what the tokens say counts in the
    /// checksums; where they stand does not, as no other position does, nor does the command line.
    void sum_generic_tokens(Tcompilerppufile& file) const;

protected:
    template <typename Def>
    static Def* create_registered(tdefkind kind)
    {
        Def* def = arena_new<Def>(kind);
        def->register_def();
        return def;
    }

private:
    void register_def();

    tunitref type_sym_ref;
    tunitref generic_def_ref;
};

/// The assembler name of something that `table` holds, such as "U_UTILS_COUNT". Separately compiled units arrive
/// at the same text.
std::string make_mangled_name(std::string_view prefix, const TSymtable* table, std::string_view suffix);

bool fits_in_int_register(const tdef* def);
bool fits_in_fpu_register(const tdef* def);
