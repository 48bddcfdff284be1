// Type conversions. Whoever needs an expression in a given type calls wrap_in_type_conversion. Equal types cost
// nothing: the node is just retyped. Otherwise a conversion node asks the type comparison which kind of conversion
// applies, and most kinds then replace the node by a constant or a call into the run-time library. What is left for
// the code generator are changes of width and of representation.
#pragma once

#include "nodes/node.h"
#include "symbols/def_compare.h"

// The kinds that the type check leaves to the first pass, which handles each of them; it replaces every other kind by
// other nodes. A stored tree has been type-checked, so its conversions have one of these kinds.
inline constexpr enum_set<tconversionkind> first_pass_conversions{
    tc_equal,           tc_not_possible,        tc_char_2_chararray,   tc_string_2_chararray, tc_intf_2_string,
    tc_cstring_2_pchar, tc_array_2_pointer,     tc_ansistring_2_pchar, tc_class_2_intf,       tc_char_2_string,
    tc_pointer_2_array, tc_nil_2_methodprocvar, tc_int_2_int,          tc_bool_2_int,         tc_int_2_bool,
    tc_bool_2_bool,     tc_int_2_real,          tc_real_2_real,        tc_char_2_char,        tc_set_2_set,
    tc_proc_2_procvar,
};

class ttypeconvnode : public tunarynode {
public:
    tdef* target_def = nullptr;
    tconversionkind conversion_kind = tc_none; // until the type check has chosen
    // Earns a warning in the first pass, unless an assignment or a call takes the value and clears this.
    bool pointer_to_signed = false;

    static Owned<ttypeconvnode> create(NodePtr operand, tdef* target);
    static Owned<ttypeconvnode> create_explicit(NodePtr operand, tdef* target);
    // Explicit, and free of hints, warnings and checks.
    static Owned<ttypeconvnode> create_internal(NodePtr operand, tdef* target);
    // Views a variable as another type, as "absolute" does.
    static Owned<ttypeconvnode> create_variable_cast(NodePtr operand, tdef* target);
    // The type check derives the procedure-variable type from the routine.
    static Owned<ttypeconvnode> create_proc_to_procvar(NodePtr routine);

    // Whether the conversion may stand where a variable is written.
    bool is_assignable_conversion() const;

    NodePtr typecheck() override;
    NodePtr first_pass() override;
    NodePtr fold_to_simpler() override;
    void flag_as_write_target() override { left->flag_as_write_target(); }
    tnode* actual_target() override;
    void copy_fields(const tnode& source) override;
    bool compare_fields(const tnode& other) const override;
    void transfer(NodeArchive& archive) override;
    void print_node_info(NodePrinter& out) const override;

protected:
    // Calls the soft-float library; a back end with floating-point instructions overrides it.
    virtual NodePtr first_pass_int_2_real();

private:
    NodePtr typecheck_by_kind();
    NodePtr first_pass_by_kind();

    tunitref target_ref{};
};

// Both leave the node type-checked. The second makes an internal conversion.
void wrap_in_type_conversion(NodePtr& node, tdef* def);
void convert_internally(NodePtr& node, tdef* def);

// The same for a node that is not in a slot.
NodePtr converted(NodePtr node, tdef* def);
NodePtr converted_internally(NodePtr node, tdef* def);

// Gives the bits of a type-checked value another type, with no scaling and no check: Currency as Int64, say.
NodePtr reinterpreted(NodePtr node, tdef* def);

// Turns [1, 3..5, x] into a set constant, with a set-element node added for each element that is not constant.
void convert_array_constructor_to_set(NodePtr& node);

enum ArgumentList : uint8_t { args_array_of_const, args_c_varargs };

// Widens one element of an array of const, or of a C variable argument list, to a type that can be passed there.
void convert_for_array_of_const(NodePtr& node, ArgumentList list);
