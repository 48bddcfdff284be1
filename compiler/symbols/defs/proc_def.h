// Routines and procedure-variable types. Both have a signature; a routine also has a name, locals and a body.
#pragma once

#include <array>
#include <memory>
#include <optional>

#include "base/position.h"
#include "base/switches.h"
#include "base/token_kind.h"
#include "symbols/defs/base_def.h"
#include "symbols/location.h"
#include "symbols/procinfo.h"
#include "symbols/syms/base_symbol.h"

class tabstractvarsym;
class tai;
class tnode;
class tobjectdef;
class tparasymtable;
class tparavarsym;
class tprocsym;
class tstoredsymtable;

enum tprockind : uint8_t {
    pk_none,
    pk_program_main,
    pk_unit_init,
    pk_unit_finalize,
    pk_constructor,
    pk_destructor,
    pk_operator,
    pk_procedure,
    pk_function,
};

enum ProcOption : uint8_t {
    po_class_method = 1,
    po_virtual = 2,
    po_abstract = 3,
    po_static = 4,
    po_override = 5,
    po_method_pointer = 6, ///< a procedure type "of object"
    po_interrupt = 7,
    po_iocheck = 8,
    po_assembler = 9,
    po_message_string = 10,
    po_message_number = 11,
    po_exported = 12,
    po_external = 13,
    po_overload = 14,
    po_varargs = 15,
    po_internconst = 16,
    po_address_only = 17, ///< a method pointer without its instance
    po_public = 18,
    po_has_call_convention = 19,
    po_reintroduce = 20,
    po_explicit_result_location = 21, ///< the source names the locations of parameters and result
    po_no_stack_frame = 22,
    po_mangled_name_set = 23,
    po_has_alias_names = 24,
    po_global_name = 26,
    po_inline_info = 27, ///< the body is at hand for inlining
    po_local_routine_type = 33,
    po_inline = 34,
    po_compilerproc = 35,
    po_import_name = 36,
    po_import_library = 37,
    po_local = 38,
    po_dispatch_id = 39,
};
using tprocoptionset = enum_set<ProcOption>;

using tparalist = std::vector<tparavarsym*>;

void sort_by_parameter_number(tparalist& parameters);

/// The operator for the token numbered i is declared as the routine "$" + operator_symbol_names[i]. "is" and "in"
/// are crossed against their tokens, which assembler names and unit files depend on.
inline constexpr std::array<std::string_view, 24> operator_symbol_names = {
    // clang-format off
    "error", "plus", "minus", "star", "slash", "equal", "greater", "lower", "greater_or_equal", "lower_or_equal",
    "sym_diff", "starstar", "as", "is", "in", "or", "and", "div", "mod", "not", "shl", "shr", "xor", "assign",
    // clang-format on
};

constexpr std::string_view operator_symbol_name(ttokenkind token)
{
    return operator_symbol_names[static_cast<size_t>(token)];
}

/// Whether a routine's header as text shows the parameters that the compiler added.
enum HiddenParameters : uint8_t { hidden_omitted, hidden_shown };

class tabstractprocdef : public tstoreddef {
public:
    tdef* result_def = nullptr; ///< the void type for a procedure
    tparasymtable* para_table = nullptr;
    tparalist para_list; ///< hidden parameters included, in order of their numbers
    tprockind proc_kind = pk_none;
    tcallingconvention calling_convention = cc_none;
    bool has_param_locations = false;
    tprocoptionset proc_options;
    int32_t param_stack_size = 0;
    int32_t max_para_count = 0; ///< the parameters that are not hidden
    int32_t min_para_count = 0; ///< those that a call must give: up to the last one without a default value
    tvaluelocation caller_result_location;
    tvaluelocation callee_result_location;

    explicit tabstractprocdef(tdefkind kind);

    tvaluelocation& result_location(CallSide side)
    {
        return side == caller_side ? caller_result_location : callee_result_location;
    }

    /// Must follow every change of `para_table`.
    void build_parameter_list();
    std::string get_parameter_list_text(HiddenParameters hidden = hidden_omitted) const;

    virtual bool is_method_pointer() const = 0;
    /// Whether a value is just a code address, without an instance.
    virtual bool is_address_only() const = 0;

    /// A function has a result; constructors and destructors give back what they were given.
    bool has_result_variable() const;
    /// Whether the caller provides the memory for the result, and passes its address as the hidden parameter `$result`.
    bool has_result_parameter() const;

    TSymtable* get_symtable(DefTableKind kind) const override;
    void build_unitref() override;
    void resolve_unitref() override;
    void resolve_implementation_unitref() override;

protected:
    void start_signature(int level);
    bool has_type_of_hidden_parameter(const tparavarsym& parameter) const;
    void transfer_signature(Tcompilerppufile& file, tprocoptionset& options);

    tabstractprocdef* original_def = nullptr; ///< whose parameter table a distinct copy borrows
    tunitref original_def_ref;

private:
    tunitref result_def_ref;
};

class tprocvardef final : public tabstractprocdef {
public:
    using tabstractprocdef::tabstractprocdef;
    static tprocvardef* create(int level);

    bool is_method_pointer() const override { return proc_options.has(po_method_pointer); }
    bool is_address_only() const override { return !is_method_pointer() || proc_options.has(po_address_only); }

    std::string get_type_name() const override;
    std::string get_mangled_type_name() const override { return "procvar"; }
    int32_t get_size() const override { return is_address_only() ? target_pointer_size : 2 * target_pointer_size; }
    bool is_publishable() const override { return is_method_pointer(); }
    tdef* get_copy() override;
    void transfer(Tcompilerppufile& file) override;
};

/// The `index_number` of a method that has no VMT slot.
inline constexpr int32_t no_vmt_index = -1;

/// The body of an inline routine.
struct InlineInfo {
    std::unique_ptr<tnode> inline_code;
    RoutineFlags inline_flags;

    InlineInfo();
    ~InlineInfo();

    /// False when the tree has no stored form, so that other units must call the routine.
    bool can_be_stored();
    void build_unitrefs();
    void resolve_unitrefs();
    void transfer_tree(Tcompilerppufile& file);
};

class tprocdef final : public tabstractprocdef {
public:
    tprocsym* proc_sym = nullptr;
    tobjectdef* owner_class = nullptr; ///< of a method
    /// Null for a loaded routine that is not inline. A module's main block has the module's own table here.
    tstoredsymtable* local_table = nullptr;
    tabstractvarsym* result_sym = nullptr;
    std::string result_name; ///< of an operator's result variable
    tfileposition file_pos{};
    tsymoptions visibility;

    bool is_forward = false; ///< declared, but neither implemented nor external yet
    bool declared_in_interface = false;
    bool had_forward = false; ///< the body matched an earlier declaration

    int32_t index_number = no_vmt_index; ///< the VMT slot, or the number of a built-in routine
    int32_t message_number = 0;
    std::string message_string;
    int32_t dispatch_id = 0;

    std::string mangled_name; ///< empty until it is asked for or set
    std::vector<std::string> alias_names;
    std::string imported_name;
    std::string import_library;
    int32_t import_number = 0;

    std::optional<InlineInfo> inline_info;

    // Where the generated code starts and ends, for the debug writers.
    tai* code_start_item = nullptr;
    tai* code_end_item = nullptr;
    tregcode frame_register = reg_none; ///< the frame pointer, or the stack pointer when the frame is omitted

    using tabstractprocdef::tabstractprocdef;
    static tprocdef* create(int level);

    /// The header as messages show it.
    std::string get_full_procedure_name(HiddenParameters hidden = hidden_omitted) const;
    const std::string& get_mangled_name();
    void set_mangled_name(std::string_view name);
    /// Gives a routine that turned out to have no body the assembler name of its outside definition.
    void become_external(const std::string& name);
    std::string get_cplusplus_mangled_name() const;
    bool is_visible_for_object(const tobjectdef* current_class, const tobjectdef* context_class = nullptr) const;

    bool is_method_pointer() const override { return owner_class != nullptr; }
    bool is_address_only() const override;

    std::string get_type_name() const override { return get_full_procedure_name(); }
    TSymtable* get_symtable(DefTableKind kind) const override;
    void build_unitref() override;
    void build_implementation_unitref() override;
    void resolve_unitref() override;
    void resolve_implementation_unitref() override;
    void transfer(Tcompilerppufile& file) override;

private:
    void transfer_import_and_message(Tcompilerppufile& file);
    void add_to_def_file();

    bool is_freshly_loaded = false;
    bool stores_inline_body = false; ///< decided when the unitrefs are built
    tunitref proc_sym_ref;
    tunitref owner_class_ref;
    tunitref result_sym_ref;
};
