// New and Dispose, in all their forms: plain, with a constructor or destructor, as a function, and on the classes
// of the Macintosh dialect.
#include "base/scoped_value.h"
#include "nodes/expression_nodes.h"
#include "parser/expression/expression.h"
#include "parser/expression/factor.h"
#include "parser/parser_base.h"
#include "scanner/scanner.h"
#include "symbols/lookup.h"

namespace {

// Gives up on the rest of the arguments, and leaves the closing parenthesis current.
NodePtr skip_arguments()
{
    // Nested parentheses are counted: in "x, f(y))" the first closing one brings the depth back to
    // 0 and the second ends the loop. Expecting the current token simply advances. The end of the
    // file stops the loop when the list is never closed.
    for (int depth = 0; cur_token != tk_eof && (depth > 0 || cur_token != tk_rparen); expect_token(cur_token))
        depth += (cur_token == tk_lparen) - (cur_token == tk_rparen);
    return terrornode::create();
}

template <class... Args>
NodePtr reject_and_skip(msg number, const Args&... args)
{
    // The message comes first, while the offending token is still current. The error node that is
    // returned lets the caller go on to its closing parenthesis.
    emit_message(number, args...);
    return skip_arguments();
}

// An argument already marked as faulty is skipped without a second message.
NodePtr reject_non_pointer(const tnode& argument)
{
    return argument.flags.has(na_error)
               ? skip_arguments()
               : reject_and_skip(msg::pointer_type_expected, argument.result_def->get_type_display_name());
}

tdef* pointed_def_of(const NodePtr& pointer)
{
    return as<tpointerdef>(pointer->result_def)->pointed_def;
}

// The plain forms call no constructor or destructor, which an object with a VMT pointer calls for.
// This only emits the message; the caller still builds its code.
void warn_if_constructor_needed(const tdef* def)
{
    if (is_object(def) && as<tobjectdef>(def)->object_options.has(oo_vmt_pointer))
        emit_message(msg::use_extended_new_syntax);
}

// Adds to the block the code that gets the memory and, for types that need it, initializes it. The
// temp is left alive, and the caller decides whether to delete it or to return it as the block's
// value.
Temp allocate(BlockBuilder& block, tpointerdef* pointer_def)
{
    const tdef* def = pointer_def->pointed_def;
    Temp memory = block.add_temp(pointer_def);
    block.assign(memory, retyped(helper_call("vlt_getmem", make_native_int_constant(def->get_size())), pointer_def));
    // Must follow the assignment, as it works on the memory the temp points to.
    if (def->needs_init_table())
        block.add(build_initialize_node(tderefnode::create(temp_ref(memory))));
    return memory;
}

// New(p) becomes: get the memory into a temp, initialize it, then assign the temp to p. The
// variable changes only when the memory is ready for use, and its expression occurs just once in
// the code.
NodePtr build_plain_new(NodePtr pointer)
{
    BlockBuilder block;
    const Temp memory = allocate(block, as<tpointerdef>(pointer->result_def));
    block.assign(std::move(pointer), temp_ref(memory));
    block.delete_temp(memory);
    return block.finish();
}

NodePtr build_plain_dispose(NodePtr pointer)
{
    // Without managed parts the pointer is used once and can go straight to the helper. Otherwise
    // it is needed twice, and the temp keeps an expression such as a[Next] from being evaluated a
    // second time.
    if (!pointed_def_of(pointer)->needs_init_table())
        return helper_call("vlt_freemem", as_untyped_pointer(std::move(pointer)));
    BlockBuilder block;
    const Temp memory = block.add_temp(pointer->result_def);
    block.assign(memory, std::move(pointer));
    // Finalizing has to come before the memory is released, since it reads the managed fields
    // inside it.
    block.add(build_finalize_node(tderefnode::create(temp_ref(memory))));
    block.add(helper_call("vlt_freemem", as_untyped_pointer(temp_ref(memory))));
    block.delete_temp(memory);
    return block.finish();
}

NodePtr build_plain_form(NodePtr pointer, bool is_new)
{
    // Fetched before the pointer is moved into one of the builders. An untyped pointer is reported
    // here, and the code is built all the same.
    const tdef* def = pointed_def_of(pointer);
    warn_if_constructor_needed(def);
    if (is_void_def(def))
        emit_message(active_settings.mode_switches.has_any({df_tp, df_delphi}) ? msg::untyped_new_is_meaningless
                                                                               : msg::untyped_new_not_possible);
    return is_new ? build_plain_new(std::move(pointer)) : build_plain_dispose(std::move(pointer));
}

// Type-checks the call, and reports it unless it is one of a routine of this kind.
bool require_call_of(NodePtr& call, tprockind kind)
{
    // Type checking comes first because the routine is examined below. An error it finds yields
    // false without another message about the kind of routine.
    if (typecheck_node_has_error(call))
        return false;
    const bool matches = call->kind == calln && as<tcallnode>(call)->routine->proc_kind == kind;
    if (!matches)
        emit_message(kind == pk_constructor ? msg::constructor_call_expected : msg::destructor_call_expected);
    return matches;
}

// The constructor returns the new instance, or nil if it fails.
NodePtr constructed_instance(NodePtr call, tdef* def)
{
    // Shared by the pointer and class forms. The result type is replaced by that of the target,
    // because the constructor may belong to an ancestor.
    if (!require_call_of(call, pk_constructor))
        return terrornode::create();
    call->result_def = def;
    return call;
}

// The constructor's name has been read. It is called on the type, since there is no instance yet.
NodePtr parse_construction(tobjectdef* object, tsym* constructor, tdef* pointer_def)
{
    ParsedReference call =
        parse_member_access(object, constructor, ttypenode::create(object), {.call_flags = {cnf_new_instance}});
    return constructed_instance(std::move(call.node), pointer_def);
}

NodePtr parse_class_form(NodePtr variable, bool is_new)
{
    // Kept in a variable of its own because the node it is read from is moved away below.
    auto* class_def = as<tobjectdef>(variable->result_def);
    tobjectdef* root = class_def;
    // Create and Free are looked up in the topmost ancestor, so a method of the same name in a
    // descendant is not the one found by this search.
    while (root->parent)
        root = root->parent;
    tsym* method = find_class_member(root, is_new ? "CREATE" : "FREE");
    if (!method || method->sym_kind != symkind_proc)
        return reject_and_skip(msg::no_such_member, is_new ? "Create" : "Free");
    // Free is called on the variable's instance, and its kind is not checked beyond being a
    // routine.
    if (!is_new)
        return parse_member_access(root, method, std::move(variable)).node;

    // The method comes from the root, but the class reference is that of the variable's own class.
    // The result is then given that class as its type to match the assignment.
    NodePtr call = parse_member_access(root, method, tloadvmtaddrnode::create(ttypenode::create(class_def))).node;
    return tassignmentnode::create(std::move(variable), constructed_instance(std::move(call), class_def));
}

NodePtr parse_destructor_call(tobjectdef* object, tprocsym* destructor, NodePtr instance)
{
    const MemberOptions options{.call_flags = {cnf_dispose_instance}};
    NodePtr call;
    // In this mode the call is built directly, and arguments are read only to be reported. In the
    // others parse_member_access handles what follows the name.
    if (active_settings.has(df_vlt)) {
        call = tcallnode::create(nullptr, destructor, destructor->owner, std::move(instance), options.call_flags);
        if (parse_optional_arguments())
            emit_message(msg::destructor_with_parameters);
    } else {
        call = parse_member_access(object, destructor, std::move(instance), options).node;
    }
    // The caller has established only that the name is a routine; whether it is a destructor is
    // settled here.
    return require_call_of(call, pk_destructor) ? std::move(call) : terrornode::create();
}

// New(p, Init(...)) and Dispose(p, Done); the comma has been read.
NodePtr parse_extended_form(NodePtr pointer, bool is_new)
{
    // The type decides first: pointers to classes and to anything else but objects are rejected
    // before the name after the comma is looked at.
    tdef* def = pointed_def_of(pointer);
    if (is_class(def))
        return reject_and_skip(msg::extended_new_for_class);
    if (!is_object(def))
        return reject_and_skip(msg::pointer_to_object_expected);
    auto* object = as<tobjectdef>(def);
    // If no identifier follows the comma the method stays null, which leads to the same message as
    // a name that is no routine.
    tsym* method = cur_token == tk_id ? find_class_member(object, token_text) : nullptr;
    if (!method || method->sym_kind != symkind_proc)
        return reject_and_skip(is_new ? msg::constructor_call_expected : msg::destructor_call_expected);
    mark_symbol_used(method);
    expect_token(tk_id);

    // The destructor needs the instance, so it is called on p^.
    if (!is_new)
        return parse_destructor_call(object, as<tprocsym>(method), tderefnode::create(std::move(pointer)));
    // Built in a statement of its own, because the pointer's type is read here and the pointer
    // itself is moved in the next line.
    NodePtr call = parse_construction(object, method, pointer->result_def);
    return tassignmentnode::create(std::move(pointer), std::move(call));
}

NodePtr parse_statement_arguments(bool is_new)
{
    NodePtr pointer = parse_comparison_expression();
    // New only writes the pointer, so it may be uninitialised before. Dispose reads it first and
    // therefore demands a value.
    if (is_new)
        set_variable_state(pointer, vst_written);
    else
        set_variable_state(pointer, vst_read_written, {vsf_must_be_initialised});

    const bool is_mac = active_settings.has(df_mac);
    // A class variable is not of pointer kind, so this has to come before the pointer check below.
    if (is_mac && is_class(pointer->result_def))
        return parse_class_form(std::move(pointer), is_new);
    if (pointer->result_def->def_kind != dk_pointer)
        return reject_non_pointer(*pointer);
    // In the Macintosh dialect the comma is not accepted here and is left for the caller, which
    // expects the closing parenthesis.
    if (!is_mac && accept_token(tk_comma))
        return parse_extended_form(std::move(pointer), is_new);
    return build_plain_form(std::move(pointer), is_new);
}

NodePtr parse_function_arguments()
{
    // The function form takes a type, as in New(PFoo), where the statement form takes a variable.
    // The new pointer becomes the value of the expression instead of being assigned.
    const NodePtr type = parse_factor(factor_for_value);
    if (type->kind != typen)
        return reject_and_skip(msg::type_identifier_expected);
    if (type->result_def->def_kind != dk_pointer)
        return reject_non_pointer(*type);
    tdef* def = pointed_def_of(type);

    if (!accept_token(tk_comma)) {
        warn_if_constructor_needed(def);
        BlockBuilder block;
        const Temp memory = allocate(block, as<tpointerdef>(type->result_def));
        // The temp is the value of the whole block, so unlike in build_plain_new it is not deleted
        // here.
        return block.finish_with_value(memory);
    }
    if (!is_object(def) && !is_class(def))
        return reject_and_skip(msg::pointer_to_object_expected);
    auto* object = as<tobjectdef>(def);
    tsym* constructor = lookup_class_member(object, nullptr, token_text).sym;
    // Checked before the name is consumed, so that the message can quote it as written. Whether
    // the member is a constructor is found out later, in constructed_instance.
    if (!constructor)
        return reject_and_skip(msg::no_such_member, token_text_as_written);
    expect_token(tk_id);
    return parse_construction(object, constructor, type->result_def);
}

} // namespace

NodePtr parse_new_dispose(tintrinsicnumber number)
{
    // Any number other than in_new is treated as Dispose.
    const bool is_new = number == in_new;
    expect_token(tk_lparen);
    NodePtr statement = parse_statement_arguments(is_new);
    // Also reached after an error, which is why the rejecting paths stop in front of the closing
    // parenthesis instead of consuming it.
    expect_token(tk_rparen);
    return statement;
}

NodePtr parse_new_function()
{
    expect_token(tk_lparen);
    NodePtr instance = parse_function_arguments();
    expect_token(tk_rparen);
    return instance;
}
