/*
 * Turns a symbol that has already been looked up into the node for its use. parse_member_access
 * picks the treatment by symbol kind: a field becomes a static variable or a subscript, a property
 * an access path or an accessor call, and a routine goes through parse_routine_reference, which
 * loads its address or calls it. Where the source names no object, self or the with expression is
 * filled in, depending on the symbol table. Property access also consumes a following ":=" and its
 * value, so it may return a finished store.
 */
#include "parser/expression/references.h"

#include "base/scoped_value.h"
#include "nodes/expression_nodes.h"
#include "parser/expression/expression.h"
#include "parser/expression/factor.h"
#include "parser/parser_base.h"
#include "scanner/scanner.h"
#include "symbols/lookup.h"

namespace {

// Supplies the object of a method that is named without one. Through the implied self, a constructor or destructor
// is called as a plain method.
void add_implied_object(const TSymtable& table, NodePtr& object, CallNodeFlags& flags)
{
    if (object || (table.table_kind != tabkind_object && table.table_kind != tabkind_with))
        return;
    object = make_implied_object(table);
    if (table.table_kind == tabkind_object)
        flags.add(cnf_implicit_member);
}

NodePtr load_routine(tprocsym* symbol, TSymtable* table, tprocdef* overload, NodePtr object, bool is_inherited)
{
    auto load = tloadnode::create_with_procdef(symbol, table, overload);
    // For an inherited method the address is that of the named method itself, and the object to
    // bind is the running method's own self.
    if (object && is_inherited) {
        load->flags.add(na_direct_method_address);
        object = make_self_load_node();
    }
    // A type node names a class and not an instance, so nothing is bound.
    if (object && object->kind != typen)
        load->set_self_expression(std::move(object));
    return load;
}

NodePtr forward_arguments(const tprocdef& method, const tprocdef* message_handler)
{
    const tparalist& parameters = method.para_list;
    NodePtr chain;
    for (size_t i = 0; i < parameters.size(); ++i) {
        // The counter still includes hidden parameters, so that it matches the handler's list,
        // which is indexed by the same positions.
        if (parameters[i]->is_hidden())
            continue;
        NodePtr value = tloadnode::create(parameters[i]);
        // By way of the formal type, since the two message records may differ in size.
        if (message_handler && i < message_handler->para_list.size())
            value = retyped(retyped(std::move(value), formal_def), message_handler->para_list[i]->var_type);
        // Each value goes in front, so the chain runs from the last argument to the first: for (a,
        // b) it is b, then a.
        chain = tcallparanode::create(std::move(value), std::move(chain));
    }
    return chain;
}

msg instance_missing(const tnode& class_reference)
{
    return is_self_parameter_load(class_reference) ? msg::class_method_needs_class_method
                                                   : msg::class_reference_needs_class_method;
}

NodePtr access_field(tfieldvarsym* field, NodePtr object, bool through_class_reference)
{
    // Tested first, because a static field can be reached through a class reference too. The
    // object is then dropped.
    if (field->sym_options.has(sp_static)) {
        tstaticvarsym* variable = field->find_static_variable();
        mark_symbol_used(variable);
        return tloadnode::create(variable);
    }
    if (through_class_reference)
        return reject_expression(instance_missing(*object));
    // TParent.field in a method of an old-style object.
    if (object->kind == typen && current_method_class() && current_method_class()->is_related(object->result_def))
        object = make_self_load_node();
    return tsubscriptnode::create(field, std::move(object));
}

// The class reference may also be the self that a class method implies, so the finished call is looked at.
void check_method_has_instance(const tcallnode& call)
{
    if (!call.routine || !call.method_pointer || !has_def_kind(call.method_pointer->result_def, dk_classref))
        return;
    // These run without an instance, so a class reference is enough to call them.
    if (!call.routine->proc_options.has_any({po_class_method, po_static}) && call.routine->proc_kind != pk_constructor)
        emit_message_at(call.position, instance_missing(*call.method_pointer));
}

ParsedReference parse_method_reference(tobjectdef* class_def, tprocsym* method, NodePtr object,
                                       const MemberOptions& options)
{
    // Saved now, since reading the arguments moves the active position, and put on the node before
    // the type check, whose messages may use it.
    const tfileposition position = active_file_position;
    ParsedReference result = parse_routine_reference(method, method->owner, class_def, std::move(object), options);
    result.node->position = position;
    typecheck_node_has_error(result.node);
    // Only the type check settles the routine and the method pointer that are looked at here. A
    // loaded address is no calln and is passed over.
    if (result.node->kind == calln)
        check_method_has_instance(as<tcallnode>(*result.node));
    return result;
}

// A property that redeclares another one inherits the accessors that it does not name.
const tpropaccesslist* find_property_access_list(const tpropertysym* property, PropertyAccessKind which)
{
    // Reading and writing are searched apart: a redeclaration that names only a reader still finds
    // the writer of the property it overrides. The result is null if no property along the line
    // names one.
    for (; property; property = property->overridden_prop)
        if (!property->access_paths[which].is_empty())
            return &property->access_paths[which];
    return nullptr;
}

NodePtr parse_property_arguments(const tpropertysym& property)
{
    NodePtr arguments;
    if (property.prop_options.has(pp_has_parameters) && accept_token(tk_lbracket)) {
        arguments = parse_argument_list(arguments_plain, tk_rbracket);
        expect_token(tk_rbracket);
    }
    if (!property.prop_options.has(pp_indexed))
        return arguments;
    // Put in front of the chain, the index is passed after the bracketed arguments. With index 7,
    // reading "P[3]" passes 3, then 7; a store puts its value in front again and so passes 3, 7,
    // value.
    return tcallparanode::create(tordconstnode::create(property.prop_index, property.index_def, range_check_on),
                                 std::move(arguments));
}

NodePtr call_accessor(tprocsym* accessor, TSymtable* table, NodePtr object, NodePtr arguments)
{
    CallNodeFlags flags;
    add_implied_object(*table, object, flags);
    mark_symbol_used(accessor);
    NodePtr call = tcallnode::create(std::move(arguments), accessor, table, std::move(object), flags);
    call->flags.add(na_property_access);
    return call;
}

} // namespace

NodePtr make_implied_object(const TSymtable& table)
{
    return table.table_kind == tabkind_with ? get_tree_copy(*as<twithsymtable>(table).with_node)
                                            : make_self_load_node();
}

ParsedReference parse_routine_reference(tprocsym* symbol, TSymtable* table, tobjectdef* explicit_class, NodePtr object,
                                        MemberOptions options)
{
    // The flag describes the surrounding expression and must not reach the arguments; it gets its
    // old value back on return.
    scoped_value reading(reading_value, false);
    add_implied_object(*table, object, options.call_flags);
    // "inherited" and "TParent.Method" load self only in the first pass. If this routine is nested, the method has
    // been compiled by then, so it must learn now that self is needed in its frame.
    if (object && object->kind == typen && find_hidden_symbol("self"))
        make_self_load_node();

    // In @f^ and @f.x the address is that of something which the function's result leads to.
    const bool leads_on = cur_token == tk_caret || cur_token == tk_point;
    bool take_address = options.take_address && !leads_on;
    tprocdef* overload = nullptr;
    // A waiting procedure variable selects the overload. In a constant block the address is then
    // always taken; elsewhere only if an overload fits, procvar mode is on and no "(", "^" or "."
    // follows. So in "p := f" f is loaded, and in "p := f(1)" it is called.
    if (assignment_target_procvar) {
        overload = symbol->find_overload_for_procvar(assignment_target_procvar);
        take_address |=
            parser_block_kind == blk_const || (overload && in_procvar_mode() && !leads_on && cur_token != tk_lparen);
    }
    // The address ends the operand: takes_postfix is false, so parse_postfix_operators stops
    // there.
    if (take_address)
        return {load_routine(symbol, table, overload, std::move(object), options.call_flags.has(cnf_inherited_call)),
                false};

    NodePtr arguments = options.forwarding_method
                            ? forward_arguments(*options.forwarding_method, options.message_handler)
                            : parse_optional_arguments();
    // Changed only now, since the implied object depends on the table in which the name was found.
    if (explicit_class)
        table = explicit_class->member_table;
    return {tcallnode::create(std::move(arguments), symbol, table, std::move(object), options.call_flags)};
}

ParsedReference parse_member_access(tobjectdef* class_def, tsym* symbol, NodePtr object, MemberOptions options)
{

    if (object && !object->result_def)
        typecheck_node_has_error(object);
    const bool through_class_reference = object && has_def_kind(object->result_def, dk_classref);

    switch (symbol->sym_kind) {
    case symkind_fieldvar: return {access_field(as<tfieldvarsym>(symbol), std::move(object), through_class_reference)};
    case symkind_type: return {ttypenode::create(as<ttypesym>(symbol)->type_def)};
    case symkind_enumelement: return {make_enum_constant(as<tenumsym>(*symbol))};
    case symkind_property:
        if (through_class_reference)
            emit_message(msg::class_reference_needs_class_method);
        return {parse_property_access(as<tpropertysym>(symbol), symbol->owner, std::move(object))};
    case symkind_proc: return parse_method_reference(class_def, as<tprocsym>(symbol), std::move(object), options);
    default: return {reject_expression(msg::illegal_expression)};
    }
}

NodePtr parse_property_access(tpropertysym* property, TSymtable* table, NodePtr object)
{
    // The indexes come first because only the token behind "]" shows whether this is a store.
    NodePtr arguments = parse_property_arguments(*property);
    const bool writes = cur_token == tk_assignment;
    const tpropaccesslist* path = find_property_access_list(property, writes ? pa_write : pa_read);
    if (!path)
        return reject_expression(msg::property_has_no_accessor);

    // The first step decides: a routine is called, and anything else must be a variable, from
    // which the path starts.
    tsym* accessor = path->steps.front().sym;
    if (accessor->sym_kind == symkind_proc) {
        if (writes) {
            NodePtr value = parse_assigned_value(property->prop_type);
            arguments = tcallparanode::create(std::move(value), std::move(arguments));
        }
        return call_accessor(as<tprocsym>(accessor), table, std::move(object), std::move(arguments));
    }
    if (!accessor->is_variable())
        return reject_expression(writes ? msg::property_has_no_accessor : msg::type_mismatch);

    build_access_path_nodes(object, table, *path);
    object->flags.add(na_property_access);
    if (!writes)
        return object;
    NodePtr value = parse_assigned_value(property->prop_type);
    return tassignmentnode::create(std::move(object), std::move(value));
}
