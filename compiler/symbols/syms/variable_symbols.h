// Variables of all kinds: fields, globals and typed constants, locals, parameters, and `absolute` aliases.
#pragma once

#include <array>

#include "symbols/location.h"
#include "symbols/syms/access_list.h"
#include "symbols/syms/base_symbol.h"

class tconstsym;

enum VariableOption : uint8_t {
    vo_external = 1,
    vo_dll_import = 2,
    vo_thread_var = 3,
    vo_no_register = 4, ///< lives in memory; a parameter passed by address has a local copy
    vo_public = 6,
    vo_high_value = 7,      ///< the hidden upper bound of an open array or string
    vo_function_result = 8, ///< the result, or one of the names for it
    vo_self = 9,
    vo_vmt = 10,
    vo_result_alias = 11, ///< the implicit `Result`
    vo_parent_frame = 12,
    vo_loop_counter = 13, ///< while the body of its `for` loop is parsed
    vo_hidden = 14,       ///< a parameter that the compiler passes
    vo_explicit_location = 15,
    vo_explicit_asm_name = 17,
    vo_typed_const = 18,
    vo_range_check = 19,    ///< hidden: receives the caller's range-check switch
    vo_overflow_check = 20, ///< hidden: receives the caller's overflow-check switch
    vo_type_info = 21,      ///< hidden: receives the RTTI of a typed formal parameter
};
using tvaroptions = enum_set<VariableOption>;

enum tparamkind : uint8_t { pmk_value, pmk_const, pmk_var, pmk_out };

/// Which kind of register a variable could be kept in.
enum tregisterability : uint8_t {
    ra_none,
    ra_int,
    ra_fpu,
    ra_mm,
    ra_address, ///< the value is needed in memory, but the address of a by-reference parameter may be in a register
};

/// What the code so far has done with a variable; drives the warnings about unused and uninitialised ones.
enum tvariablestate : uint8_t {
    vst_unknown,
    vst_declared,
    vst_initialised, ///< holds a value on entry
    vst_read,
    vst_read_unchecked, ///< read before any write, where no warning could be given
    vst_referenced,     ///< used in a way that need not read it
    vst_written,
    vst_read_written,
};

/// What a register would hold for a variable: its value, or the address of a parameter passed by reference.
enum RegisterContent : uint8_t { content_value, content_address };

class tabstractvarsym : public tstoredsym {
public:
    tparamkind param_kind = pmk_value;
    tregisterability reg_class = ra_none;
    tvariablestate var_state = vst_declared;
    bool address_taken = false;
    tvaroptions var_options;
    tdef* var_type = nullptr;

    using tstoredsym::tstoredsym;

    /// Also decides `reg_class`, where the variable may be kept in a register at all.
    void set_var_type(tdef* type);
    /// 0 for an open array.
    int32_t get_var_size() const;
    int64_t get_var_bit_size() const;
    bool is_register_candidate(RegisterContent content) const;

    void build_symbol_unitref() override;
    void resolve_symbol_unitref() override;
    void transfer(Tcompilerppufile& file) override;

protected:
    template <typename Symbol>
    static Symbol* create_variable(tsymkind kind, std::string_view name, tparamkind passing, tdef* type,
                                   tvaroptions options)
    {
        Symbol* sym = create_registered<Symbol>(kind, name);
        sym->param_kind = passing;
        sym->var_options = options;
        sym->set_var_type(type);
        return sym;
    }

private:
    tunitref var_type_ref;
};

class tstaticvarsym;

class tfieldvarsym final : public tabstractvarsym {
public:
    int32_t field_offset = -1; ///< in bytes, or in bits in a bit-packed record; -1 until placed

    using tabstractvarsym::tabstractvarsym;
    static tfieldvarsym* create(std::string_view name, tparamkind passing, tdef* type, tvaroptions options = {});

    /// A static field is stored in a variable of this name, which is declared beside its class.
    std::string get_static_variable_name() const;
    /// That variable.
    tstaticvarsym* find_static_variable() const;

    std::string get_assembler_name() override;
    void transfer(Tcompilerppufile& file) override;
};

/// A variable with a location of its own.
class tabstractnormalvarsym : public tabstractvarsym {
public:
    /// The `tconstsym` with a parameter's default value, or the typed constant that initialises a local.
    tsym* default_const_sym = nullptr;
    tvaluelocation location;
    tvaluelocation init_location; ///< on entry; a register variable may move later

    using tabstractvarsym::tabstractvarsym;

    void build_symbol_unitref() override;
    void resolve_symbol_unitref() override;
    void transfer(Tcompilerppufile& file) override;

private:
    tunitref default_const_ref;
};

class tstaticvarsym final : public tabstractnormalvarsym {
public:
    std::string asm_name; ///< empty until it is asked for or set

    using tabstractnormalvarsym::tabstractnormalvarsym;
    static tstaticvarsym* create(std::string_view name, tparamkind passing, tdef* type, tvaroptions options = {});

    void set_assembler_name(std::string_view new_name);

    std::string get_assembler_name() override;
    void transfer(Tcompilerppufile& file) override;
};

class tlocalvarsym final : public tabstractnormalvarsym {
public:
    using tabstractnormalvarsym::tabstractnormalvarsym;
    static tlocalvarsym* create(std::string_view name, tparamkind passing, tdef* type, tvaroptions options = {});

    void transfer(Tcompilerppufile& file) override;
};

class tparavarsym final : public tabstractnormalvarsym {
public:
    std::array<tparalocset, 2> para_locations; ///< indexed by `CallSide`
    uint16_t para_number = 0;                  ///< orders the parameters; hidden ones take numbers in between

    using tabstractnormalvarsym::tabstractnormalvarsym;
    static tparavarsym* create(std::string_view name, uint16_t number, tparamkind passing, tdef* type,
                               tvaroptions options = {});

    bool is_hidden() const { return var_options.has(vo_hidden); }
    /// Null when the parameter has no default value.
    tconstsym* default_value() const;

    void resolve_symbol_unitref() override;
    void transfer(Tcompilerppufile& file) override;
};

enum tabsolutekind : uint8_t { abs_variable, abs_external_name, abs_fixed_address };

class tabsolutevarsym final : public tabstractvarsym {
public:
    // `abs_kind` says which one counts.
    tabsolutekind abs_kind = abs_variable;
    tpropaccesslist abs_path;
    std::string abs_name;
    int32_t abs_address = 0;

    using tabstractvarsym::tabstractvarsym;
    static tabsolutevarsym* create(std::string_view name, tdef* type);
    static tabsolutevarsym* create_with_reference(std::string_view name, tpropaccesslist path, tdef* type);

    std::string get_assembler_name() override;
    void build_symbol_unitref() override;
    void resolve_symbol_unitref() override;
    void transfer(Tcompilerppufile& file) override;
};

/// The variable that holds a function's result, or one of the names for it.
bool is_function_result_symbol(const tsym* sym);
