// The arguments that the source does not show: self, the VMT argument of constructors and destructors, the frame of
// an enclosing routine, and the upper bound of an open array.
#include "base/messages.h"
#include "nodes/call/call_node.h"
#include "nodes/constant_nodes.h"
#include "nodes/convert/conversion.h"
#include "nodes/intrinsics/intrinsic.h"
#include "nodes/load_nodes.h"
#include "nodes/memory/memory.h"
#include "nodes/node_utils.h"
#include "nodes/operators/add.h"
#include "nodes/passes.h"
#include "nodes/temp_nodes.h"
#include "symbols/def_utils.h"
#include "symbols/symbol.h"
#include "symbols/symtable.h"

namespace {

// What the VMT argument says when it is no VMT.
enum VmtArgument : uint32_t {
    vmt_body_only = 0,                    // called from another constructor or destructor of the instance
    vmt_outermost = 1,                    // the routine also does what comes before and after all bodies
    vmt_failed_construction = 0xFFFFFFFF, // destroys an instance that was never complete
};

// Tells whether a node can be copied freely instead of going into a temporary. Conversions of kind
// tc_equal are looked through, and a VMT load is as simple as its operand.
bool is_simple_expression(const tnode* node)
{
    while (node->kind == typeconvn && as<ttypeconvnode>(node)->conversion_kind == tc_equal)
        node = as<ttypeconvnode>(node)->left.get();
    if (node->kind == loadvmtaddrn)
        return is_simple_expression(as<tunarynode>(node)->left.get());
    return node->is(loadn, typen, arrayconstructn, temprefn, stringconstn);
}

NodePtr vmt_of(NodePtr node)
{
    return tloadvmtaddrnode::create(std::move(node));
}

NodePtr subtract(NodePtr a, NodePtr b)
{
    return taddnode::create(subn, std::move(a), std::move(b));
}

// Works on a copy, so `value` stays whole as the argument. The expression then occurs twice in the
// call, which is why callers run make_temp_if_complex on it first.
NodePtr apply_intrinsic(tintrinsicnumber number, const NodePtr& value)
{
    return typechecked(make_inline_node(number, get_tree_copy(*value)));
}

NodePtr high_of_slice(NodePtr& value)
{
    auto* const slice = as<tinlinenode>(value);
    // The count has to be taken out before `value` is overwritten, as that drops the slice node
    // holding both. Slice(a, 5) leaves a as the argument and gives 5 - 1 = 4.
    NodePtr count = std::move(slice->argument(1));
    value = std::move(slice->argument(0));
    return subtract(std::move(count), make_int_constant(1));
}

// a[low..high] is passed as a[low].
NodePtr high_of_range(tcallnode& call, NodePtr& value)
{
    auto* const index = as<tvecnode>(value);
    const Owned<tbinarynode> range = as_owned<tbinarynode>(std::move(index->right));
    // The low bound is used twice, as the index and in the subtraction, so anything but a constant
    // may need a temporary. For a[2..5] the argument becomes a[2] and the high value 5 - 2 = 3.
    if (range->left->kind != ordconstn)
        call.make_temp_if_complex(range->left);
    index->right = get_tree_copy(*range->left);
    // The old type belonged to the range. It is cleared so that the type check works out that of a
    // single element.
    index->result_def = nullptr;
    typecheck_node(value);
    return subtract(std::move(range->right), std::move(range->left));
}

NodePtr high_of_array(tcallnode& call, NodePtr& value)
{
    if (value->kind == inlinen && as<tinlinenode>(value)->intrinsic_number == in_slice)
        return high_of_slice(value);
    if (value->kind == vecn && as<tvecnode>(value)->right->kind == rangen)
        return high_of_range(call, value);

    // From here the array occurs up to three times: as the argument, under High and under Low.
    call.make_temp_if_complex(value);
    NodePtr high = apply_intrinsic(in_high, value);
    NodePtr low = apply_intrinsic(in_low, value);
    // The index type may be an enumeration, Char or Boolean.
    convert_internally(high, native_int_def);
    // With a constant low bound of 0 the subtraction is left out. An array[3..7] gets 7 - 3 = 4,
    // since an open array counts from 0.
    if (low->kind == ordconstn && ordinal_value(low) == 0)
        return high;
    return subtract(std::move(high), retyped(std::move(low), native_int_def));
}

NodePtr high_value(tcallnode& call, NodePtr& value, tdef* parameter_def)
{
    tdef* const def = value->result_def;
    // An open short string gets the capacity of the argument, not its current length: a string[20]
    // gives 20.
    if (is_open_shortstring(parameter_def)) {
        if (!is_shortstring_def(def))
            return make_native_int_constant(max_shortstring_length);
        call.make_temp_if_complex(value);
        return apply_intrinsic(in_high, value);
    }
    // A value that is neither array nor string can only be a single element, whose upper bound is
    // 0.
    if (def->def_kind != dk_array && def->def_kind != dk_string)
        return make_native_int_constant(0);
    if (parameter_def->def_kind != dk_array)
        report_internal_error(200405241);

    tdef* const element_def = as<tarraydef>(parameter_def)->element_def;
    // The literal 'abc' gives 2. The bound is known here, so no Length call is needed, and it
    // never drops below 0.
    if (value->kind == stringconstn && is_char_def(element_def))
        return make_native_int_constant(std::max(as<tstringconstnode>(value)->length() - 1, 0));
    // A lone element passes for an array of one.
    if (get_def_equality_level(def, element_def) >= eql_equal)
        return make_native_int_constant(0);
    // Must come after the test for a lone element. If the elements are themselves array[0..9],
    // passing one such array has to give 0, not 9.
    if (def->def_kind == dk_array)
        return high_of_array(call, value);
    call.make_temp_if_complex(value);
    return subtract(apply_intrinsic(in_length, value), make_int_constant(1));
}

NodePtr instance_of_method_pointer(const tnode& procvar)
{
    // A method pointer is viewed as the record methodpointer_def, whose field `self` holds the
    // instance. The procvar is copied because the call still needs the original.
    tsym* field = as<trecorddef>(methodpointer_def)->member_table->find_by_key("self");
    if (!field)
        report_internal_error(200305251);
    return tsubscriptnode::create(as<tfieldvarsym>(field), reinterpreted(get_tree_copy(procvar), methodpointer_def));
}

// Picks the code for a class instance, where no real VMT is passed. Inherited calls come first:
// they run a body only, whatever the other flags say.
VmtArgument class_vmt_argument(const tcallnode& call)
{
    if (call.call_flags.has(cnf_inherited_call))
        return vmt_body_only;
    const bool implicit = call.call_flags.has(cnf_implicit_member);
    if (call.routine->proc_kind == pk_destructor) {
        if (implicit)
            return vmt_body_only;
        return call.call_flags.has(cnf_failed_construction) ? vmt_failed_construction : vmt_outermost;
    }
    // Being called on self is not enough. Inside another constructor the instance is already being
    // built, so only the body runs; from an ordinary method the same call counts as outermost.
    const bool on_self = implicit || call.method_pointer->flags.has(na_self_load);
    return on_self && active_procedure_info->procdef->proc_kind == pk_constructor ? vmt_body_only : vmt_outermost;
}

} // namespace

// Replaces the expression by a reference to a temporary that is filled in the call's init
// statements and released in its cleanup, so that later copies do not evaluate it again. An empty
// expression is left alone.
void tcallnode::make_temp_if_complex(NodePtr& expression)
{
    if (!expression || is_simple_expression(expression.get()))
        return;

    tdef* const def = expression->result_def;
    // For these types the temporary holds a pointer. The value is not copied, and the callee still
    // reaches the original place.
    const bool by_address = (def->def_kind == dk_array && !is_dynamic_array(def)) || def->def_kind == dk_record ||
                            is_shortstring_def(def) || is_object(def);
    // A reference that a variable holds need not be counted again; one that a function has returned has no other owner.
    const bool borrowed =
        (is_interface(def) || is_dynamic_array(def)) && estimate_node_complexity(expression) < max_node_complexity;
    tdef* const temp_def = borrowed ? void_pointer_def : by_address ? tpointerdef::create(def) : def;

    auto creation = ttempcreatenode::create(temp_def, temp_in_register_if_possible);
    const Temp temp = creation->temp;
    NodePtr value = std::exchange(expression, temp_ref(temp));
    if (borrowed) {
        // The untyped pointer keeps the assignment below from counting a reference; the reading
        // side gets its real type back.
        value = as_untyped_pointer(std::move(value));
        expression = retyped(std::move(expression), def);
    } else if (by_address) {
        // Reads `*value`, so it has to precede the next line, which moves `value` away.
        expression = tderefnode::create_for_place(std::move(expression), *value);
        value = taddrnode::create_internal(std::move(value));
    }
    // Creation must be queued before the assignment that fills the temporary.
    add_init_statement(std::move(creation));
    add_init_statement(tassignmentnode::create(temp_ref(temp), std::move(value)));
    add_cleanup_statement(ttempdeletenode::create(temp));
    typecheck_node(expression);
}

// May replace `value`, by a temporary, a slice's array or the first element of a range, so the
// caller must pass on `value` as it is afterwards.
NodePtr tcallnode::create_high_value(NodePtr& value, tdef* parameter_def)
{
    return converted_internally(high_value(*this, value, parameter_def), native_int_def);
}

NodePtr tcallnode::hidden_value(const tparavarsym& parameter)
{
    const tvaroptions options = parameter.var_options;
    if (options.has(vo_function_result)) {
        if (!result_destination)
            report_internal_error(200709083);
        // Hands over ownership, so it works once per call: a second request would find the
        // destination empty and stop at the error above.
        return std::move(result_destination);
    }
    // `right` is set when the call goes through a procedure variable; the instance then comes from
    // there and not from method_pointer.
    if (options.has(vo_self))
        return right ? instance_of_method_pointer(*right) : self_value();
    if (options.has(vo_vmt))
        return vmt_value();
    if (options.has(vo_parent_frame)) {
        // A frame is passed only to a nested routine, so the owner of its symbol table must be a
        // procedure.
        if (!has_def_kind(routine->owner->owner_def, dk_proc))
            report_internal_error(200309287);
        return tloadparentfpnode::create(as<tprocdef>(routine->owner->owner_def));
    }
    // Both check options take the settings active where the call is, not those of the called
    // routine.
    if (options.has(vo_range_check))
        return make_bool_constant(active_settings.has(ls_range_checks));
    if (options.has(vo_overflow_check))
        return make_bool_constant(active_settings.has(ls_overflow_checks));
    report_internal_error(200709084);
}

NodePtr tcallnode::self_value() const
{
    // Self and the VMT argument each copy method_pointer, and a call copied that way would run
    // more than once.
    if (method_pointer->kind == calln)
        report_internal_error(200405121);
    const bool names_type = method_pointer->kind == typen;
    const bool is_classref = method_pointer->result_def->def_kind == dk_classref;

    if (routine->proc_options.has_any({po_class_method, po_static})) {
        if (!as<tprocdef>(routine)->owner_class->object_options.has(oo_vmt_pointer))
            return make_untyped_pointer_constant(0);
        // An inherited class method gets the class of self, also when self is an instance.
        NodePtr self = call_flags.has(cnf_inherited_call) ? make_self_load_node() : get_tree_copy(*method_pointer);
        // The value of a class reference already is the VMT. A type name or an instance has to
        // have it loaded.
        if (self->result_def->def_kind == dk_classref && self->kind != typen)
            return self;
        return vmt_of(std::move(self));
    }
    if (call_flags.has(cnf_inherited_call))
        return make_self_load_node();
    // Without an instance the constructor allocates one.
    if (routine->proc_kind == pk_constructor && (is_classref || call_flags.has(cnf_new_instance)))
        return make_untyped_pointer_constant(0);
    // A call qualified by a type name has no instance of its own and works on the current self.
    return names_type ? make_self_load_node() : get_tree_copy(*method_pointer);
}

NodePtr tcallnode::vmt_value() const
{
    const bool is_constructor = routine->proc_kind == pk_constructor;
    if (!is_constructor && routine->proc_kind != pk_destructor)
        report_internal_error(200305051);
    if (method_pointer->kind == calln)
        report_internal_error(200405122);
    const bool names_type = method_pointer->kind == typen;
    tdef* const def = method_pointer->result_def;

    if (def->def_kind == dk_classref) {
        if (!is_class(as<tclassrefdef>(def)->pointed_def))
            report_internal_error(200501041);
        // A destructor has no class to instantiate, so it gets the plain code instead of a VMT.
        if (!is_constructor)
            return make_untyped_pointer_constant(vmt_outermost);
        return names_type ? vmt_of(get_tree_copy(*method_pointer)) : get_tree_copy(*method_pointer);
    }
    if (is_class(def))
        return make_untyped_pointer_constant(class_vmt_argument(*this));

    // An old-style object learns its VMT from the call that constructs it, and is freed by the size found there.
    if (call_flags.has(cnf_new_instance))
        return vmt_of(ttypenode::create(def));
    if (call_flags.has(cnf_dispose_instance))
        return vmt_of(get_tree_copy(*method_pointer));
    // A destructor that does not dispose, or a constructor run on the current self, must not set
    // up the VMT again.
    if (!is_constructor || names_type || call_flags.has_any({cnf_inherited_call, cnf_implicit_member}))
        return make_untyped_pointer_constant(vmt_body_only);
    // What remains is a constructor called on an existing object, which gets the VMT of the
    // object's declared type.
    return vmt_of(ttypenode::create(def));
}
