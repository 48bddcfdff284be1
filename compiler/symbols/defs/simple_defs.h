// The type definitions that own no symbol table, apart from arrays.
#pragma once

#include "base/position.h"
#include "symbols/constint.h"
#include "symbols/defs/base_def.h"

class tenumsym;

enum tordkind : uint8_t {
    ord_untyped, ///< the void type
    ord_byte,
    ord_word,
    ord_dword,
    ord_qword,
    ord_shortint,
    ord_smallint,
    ord_longint,
    ord_int64,
    ord_boolean,
    ord_wordbool,
    ord_longbool,
    ord_qwordbool,
    ord_char,
    ord_widechar,
    ord_currency,
};

class torddef final : public tstoreddef {
public:
    tordkind ord_kind = ord_untyped;
    tconstint low_value;
    tconstint high_value;

    using tstoreddef::tstoreddef;
    static torddef* create(tordkind kind, tconstint low, tconstint high);

    std::string get_type_name() const override;
    int64_t get_packed_bit_size() const override;
    int32_t get_variant_type_code() const override;
    bool is_publishable() const override { return ord_kind != ord_untyped; }
    tdef* get_copy() override;
    void transfer(Tcompilerppufile& file) override;
};

class tenumdef final : public tstoreddef {
public:
    int32_t min_value = 0;
    int32_t max_value = 0;
    bool has_gaps = false;
    tenumsym* first_enum = nullptr; ///< the elements are chained in ascending order of value
    tenumdef* base_def = nullptr;   ///< of a subrange

    using tstoreddef::tstoreddef;
    static tenumdef* create();
    static tenumdef* create_subrange(tenumdef* base, int32_t min, int32_t max);

    void set_min_value(int32_t value);
    void set_max_value(int32_t value);
    void update_enum_size();
    void insert_into_enum_chain(tenumsym* element);
    /// The enumeration that is no subrange at the end of the `base_def` chain.
    const tenumdef* get_root_def() const;

    std::string get_type_name() const override { return "<enumeration type>"; }
    int64_t get_packed_bit_size() const override;
    bool is_publishable() const override { return true; }
    tdef* get_copy() override;
    void build_unitref() override;
    void resolve_unitref() override;
    void resolve_implementation_unitref() override;
    void transfer(Tcompilerppufile& file) override;

private:
    void find_first_enum_in_base();

    tenumsym* last_enum = nullptr;
    tunitref base_def_ref;
};

enum tfloatkind : uint8_t { fk_single, fk_double, fk_extended, fk_comp, fk_currency, fk_float128 };

class tfloatdef final : public tstoreddef {
public:
    tfloatkind float_kind = fk_single;

    using tstoreddef::tstoreddef;
    static tfloatdef* create(tfloatkind kind);

    std::string get_type_name() const override;
    int32_t get_variant_type_code() const override;
    bool is_publishable() const override { return true; }
    tdef* get_copy() override { return create(float_kind); }
    void transfer(Tcompilerppufile& file) override;
};

enum tstringkind : uint8_t { sk_short, sk_long, sk_ansi, sk_wide, sk_unicode };

class tstringdef final : public tstoreddef {
public:
    tstringkind string_kind = sk_short;
    int32_t string_length = -1; ///< the declared maximum; 0 for an open string, -1 where there is none

    using tstoreddef::tstoreddef;
    static tstringdef* create(tstringkind kind, int32_t length);
    static tstringdef* create_short(uint8_t length) { return create(sk_short, length); }
    static tstringdef* create_long(int32_t length) { return create(sk_long, length); }
    static tstringdef* create_ansi() { return create(sk_ansi, -1); }
    static tstringdef* create_wide() { return create(sk_wide, -1); }
    static tstringdef* create_unicode() { return create(sk_unicode, -1); }
    /// The load constructor of all five kinds. The kind comes from the number of the entry and decides how the
    /// length is stored.
    static tstringdef* create_from_unit_file(tstringkind kind, Tcompilerppufile& file);

    /// The kind as it appears in the names of run-time routines, such as "ansistr".
    std::string get_string_kind_short_name() const;

    std::string get_type_name() const override;
    std::string get_mangled_type_name() const override { return "STRING"; }
    int32_t get_size() const override;
    int32_t get_alignment() const override;
    int32_t get_variant_type_code() const override;
    bool is_publishable() const override { return true; }
    bool needs_init_table() const override { return string_kind >= sk_ansi; }
    tdef* get_copy() override { return create(string_kind, string_length); }
    void transfer(Tcompilerppufile& file) override;
};

enum tfilekind : uint8_t { ftk_untyped, ftk_typed, ftk_text };

class tfiledef final : public tstoreddef {
public:
    tfilekind file_kind = ftk_untyped;
    tdef* element_def = nullptr; ///< of a typed file

    using tstoreddef::tstoreddef;
    static tfiledef* create_untyped() { return create(ftk_untyped, nullptr); }
    static tfiledef* create_typed(tdef* element) { return create(ftk_typed, element); }
    static tfiledef* create_text() { return create(ftk_text, nullptr); }

    std::string get_type_name() const override;
    std::string get_mangled_type_name() const override;
    tdef* get_copy() override { return create(file_kind, element_def); }
    void build_unitref() override;
    void resolve_unitref() override;
    void transfer(Tcompilerppufile& file) override;

private:
    static tfiledef* create(tfilekind kind, tdef* element);

    tunitref element_def_ref;
};

enum tvariantkind : uint8_t { vk_variant, vk_olevariant };

class tvariantdef final : public tstoreddef {
public:
    tvariantkind variant_kind = vk_variant;

    using tstoreddef::tstoreddef;
    static tvariantdef* create(tvariantkind kind);

    std::string get_type_name() const override { return variant_kind == vk_variant ? "Variant" : "OleVariant"; }
    int32_t get_variant_type_code() const override { return var_variant; }
    bool is_publishable() const override { return true; }
    bool needs_init_table() const override { return true; }
    tdef* get_copy() override { return create(variant_kind); }
    void transfer(Tcompilerppufile& file) override;
};

class tabstractpointerdef : public tstoreddef {
public:
    tdef* pointed_def = nullptr; ///< a `tforwarddef` until the end of the type section

    explicit tabstractpointerdef(tdefkind kind);

    void build_unitref() override;
    void resolve_unitref() override;
    void transfer(Tcompilerppufile& file) override;

private:
    tunitref pointed_def_ref;
};

class tpointerdef final : public tabstractpointerdef {
public:
    bool is_far = false;

    using tabstractpointerdef::tabstractpointerdef;
    static tpointerdef* create(tdef* pointed);
    static tpointerdef* create_far(tdef* pointed);

    std::string get_type_name() const override;
    tdef* get_copy() override { return is_far ? create_far(pointed_def) : create(pointed_def); }
    void transfer(Tcompilerppufile& file) override;
};

/// `class of T`; `pointed_def` is the class.
class tclassrefdef final : public tabstractpointerdef {
public:
    using tabstractpointerdef::tabstractpointerdef;
    static tclassrefdef* create(tdef* class_def);

    std::string get_type_name() const override;
    bool is_publishable() const override { return true; }
    void transfer(Tcompilerppufile& file) override;
};

enum tsetkind : uint8_t {
    stk_normal,
    stk_small, ///< fits a register
};

/// Sets hold the elements 0 to this; a set constant has a bit for each.
inline constexpr int32_t max_set_element = 255;

class tsetdef final : public tstoreddef {
public:
    tdef* element_def = nullptr; ///< null for the empty set
    tsetkind set_kind = stk_normal;
    int32_t set_base = 0; ///< the element that bit 0 stands for
    int32_t set_max = 0;

    using tstoreddef::tstoreddef;
    static tsetdef* create(tdef* element, int32_t low, int32_t high);

    std::string get_type_name() const override;
    bool is_publishable() const override { return stored_size == 1 || stored_size == 2 || stored_size == 4; }
    tdef* get_copy() override;
    void build_unitref() override;
    void resolve_unitref() override;
    void transfer(Tcompilerppufile& file) override;

private:
    tunitref element_def_ref;
};

/// A typed formal parameter (`const x: type`) is untyped too, but its routine is also given the argument's type.
enum FormalKind : uint8_t { formal_untyped, formal_typed };

/// The type of an untyped parameter.
class tformaldef final : public tstoreddef {
public:
    bool is_typed = false;

    using tstoreddef::tstoreddef;
    static tformaldef* create(FormalKind kind);

    std::string get_type_name() const override { return is_typed ? "<Typed formal type>" : "<Formal type>"; }
    void transfer(Tcompilerppufile& file) override;
};

/// Stands in for a type that is named before its declaration. It has no id, is in no table and is never stored.
class tforwarddef final : public tstoreddef {
public:
    std::string target_name;
    tfileposition file_pos{};

    using tstoreddef::tstoreddef;
    static tforwarddef* create(std::string_view name, const tfileposition& position);

    std::string get_type_name() const override { return "unresolved forward to " + target_name; }
};

/// The unbound parameter of a generic; it equals every type.
class tundefineddef final : public tstoreddef {
public:
    using tstoreddef::tstoreddef;
    static tundefineddef* create() { return create_registered<tundefineddef>(dk_undefined); }

    std::string get_type_name() const override { return "<undefined type>"; }
    void transfer(Tcompilerppufile& file) override;
};

/// The type of whatever had an error.
class terrordef final : public tstoreddef {
public:
    using tstoreddef::tstoreddef;
    static terrordef* create() { return create_registered<terrordef>(dk_error); }

    std::string get_type_name() const override { return "<erroneous type>"; }
    std::string get_mangled_type_name() const override { return "error"; }
    void transfer(Tcompilerppufile& file) override;
};
