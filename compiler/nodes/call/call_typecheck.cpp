// The type check of a call. Afterwards the routine is known and the parameter chain has one converted node for each
// of its parameters, with an empty statement standing in for the hidden ones that only the first pass can fill.
#include "base/messages.h"
#include "base/scoped_value.h"
#include "nodes/array_constructor.h"
#include "nodes/call/overload_resolution.h"
#include "nodes/constant_nodes.h"
#include "nodes/expression_nodes.h"
#include "nodes/flow_nodes.h"
#include "nodes/intrinsics/intrinsic.h"
#include "nodes/load_nodes.h"
#include "nodes/node_utils.h"
#include "nodes/passes.h"
#include "nodes/temp_nodes.h"
#include "nodes/variable_access.h"
#include "symbols/def_utils.h"
#include "symbols/symtable.h"

#include <algorithm>
#include <unordered_map>

namespace {

// The methods that the class ends up with, by name and parameters.
struct MethodTable {
    // Methods are kept in the order in which their signatures first appear, and `places` maps a
    // signature to its index here. An override thus takes over the slot of the method it replaces.
    std::vector<const tprocdef*> methods;
    std::unordered_map<std::string, size_t> places;

    void add_class(const tobjectdef& object)
    {
        // Ancestors go first so that descendants overwrite them. If the parent has abstract A and
        // B and the class overrides B, the table ends with the parent's A and the class's B, and
        // only A is still abstract.
        if (object.parent)
            add_class(*object.parent);
        for (const tsym* member : object.member_table->sym_list) {
            if (member->sym_kind != symkind_proc)
                continue;
            for (const tprocdef* method : as<tprocsym>(member)->procdef_list)
                if (method->owner == member->owner)
                    add_method(member->name + method->get_parameter_list_text(), method);
        }
    }

    void add_method(const std::string& signature, const tprocdef* method)
    {
        // try_emplace leaves an existing entry alone. With two methods stored, a new signature
        // gets index 2 and is appended, while a known one yields its old index, whose method is
        // replaced.
        const auto [entry, is_new] = places.try_emplace(signature, methods.size());
        if (is_new)
            methods.push_back(method);
        else
            methods[entry->second] = method;
    }
};

// Null where the class is only known at run time, and may be a descendant.
const tobjectdef* constructed_class(const tnode& self)
{
    // Inside a method, self may be an instance of a descendant that implements what is abstract
    // here.
    if (self.flags.has(na_self_load))
        return nullptr;
    if (self.result_def->def_kind == dk_object)
        return as<tobjectdef>(self.result_def);
    // A type node or the VMT address of a type names one fixed class. A class reference held in a
    // variable does not, and ends in the null below.
    if (self.result_def->def_kind == dk_classref && self.is(typen, loadvmtaddrn))
        return as<tobjectdef>(as<tclassrefdef>(self.result_def)->pointed_def);
    return nullptr;
}

void warn_about_abstract_methods(const tnode& self)
{
    const tobjectdef* object = constructed_class(self);
    // Abstract methods are virtual, so without any virtual method there is no need to build the
    // table.
    if (!object || !object->object_options.has(oo_has_virtual))
        return;
    MethodTable table;
    table.add_class(*object);
    bool warned = false;
    for (const tprocdef* method : table.methods) {
        if (!method->proc_options.has(po_abstract))
            continue;
        // The exchange lets the general message through for the first abstract method only. Each
        // method is then listed at its own declaration.
        if (!std::exchange(warned, true))
            emit_message(msg::constructing_abstract_class, object->object_real_name);
        emit_message_at(method->file_pos, msg::found_abstract_method, method->get_full_procedure_name());
    }
}

bool is_constructor_or_destructor(const tabstractprocdef& routine)
{
    return routine.proc_kind == pk_constructor || routine.proc_kind == pk_destructor;
}

bool is_temporary_with_scope(const TSymtable* table)
{
    if (!table || table->table_kind != tabkind_with)
        return false;
    // When the expression of a with statement has been put into a temporary, the scope refers to
    // that temporary and not to a variable the programmer named.
    const tnode* expression = as<twithsymtable>(table)->with_node.get();
    return expression && expression->kind == temprefn;
}

// Such a value cannot wait for the first pass, which may find the call inlined into another routine.
bool comes_from_current_method(const tparavarsym& hidden, const tcallnode& call)
{
    const tnode* const object = call.method_pointer.get();
    // Without a hidden self symbol the call is not inside a method, so there is no current method
    // to take a value from.
    if (!object || !find_hidden_symbol("self"))
        return false;
    // A call through a type name or through "inherited" works on the self of the method that
    // contains it, so its value must be fixed while that method is still the current one.
    if (hidden.var_options.has(vo_self))
        return object->kind == typen || call.call_flags.has(cnf_inherited_call);
    return hidden.var_options.has(vo_vmt) && is_class(object->result_def) && object->flags.has(na_self_load);
}

// The library's Abs and Sqr of integers and Currency are compiled without overflow checks, so with checks in force they
// are computed at the call, where the negation of the lowest value and a product too large end in the overflow error.
bool is_checked_abs_or_sqr(const tprocdef& routine, const LocalSwitchSet& switches)
{
    const auto number = static_cast<tintrinsicnumber>(routine.index_number);
    return routine.proc_options.has(po_internconst) && (number == in_abs_int || number == in_sqr_int) &&
           (is_integer_def(routine.result_def) || is_currency_def(routine.result_def)) &&
           switches.has(ls_overflow_checks);
}

// Takes the argument out of the call, which must be discarded afterwards. The argument is
// evaluated once, into a temporary, because both computations read it more than once.
NodePtr checked_abs_or_sqr(const tprocdef& routine, NodePtr& argument)
{
    BlockBuilder block;
    const Temp value = block.add_temp(routine.result_def);
    block.assign(value, std::move(argument));
    if (routine.index_number == in_sqr_int) {
        // The multiplication is an ordinary node and so gets the overflow check: as a 32-bit value
        // 3 becomes 9, but 100000 would need 10000000000 and fails.
        block.assign(value, taddnode::create(muln, temp_ref(value), temp_ref(value)));
    } else {
        // Only a negative value is negated: -5 becomes 5 and 5 is left alone. The lowest 32-bit
        // value, -2147483648, has no positive counterpart, so its negation is what triggers the
        // check.
        NodePtr negative = taddnode::create(ltn, temp_ref(value), make_int_constant(0));
        block.add(tifnode::create(std::move(negative),
                                  tassignmentnode::create(temp_ref(value), tunaryminusnode::create(temp_ref(value)))));
    }
    return block.finish_with_value(value);
}

} // namespace

// Returns null when the call stays, and otherwise the node that takes its place. Null is also the
// answer after an error. The steps depend on each other: the argument types select the routine,
// the routine determines defaults and hidden parameters, and conversion needs the symbol that each
// argument is bound to.
NodePtr tcallnode::typecheck()
{
    scoped_value current(current_call_node, this);
    // Counted before defaults and hidden parameters join the chain, because mark_varargs needs the
    // number that was written in the source.
    const int given_count = count_parameters(parameters());
    if (left)
        parameters()->typecheck_parameters();
    typecheck_present(method_pointer, right);
    if (codegen_error_flag)
        return nullptr;

    NodePtr replacement;
    // A procedure variable only has its argument count checked. For a named routine the overload
    // search is skipped if `routine` is already set. `replacement` is still null after an error
    // and may hold a node when the call is to become something else.
    if (right ? !check_procvar_arguments() : !routine && !resolve_overload(replacement))
        return replacement;
    if (routine->def_kind == dk_proc)
        report_symbol_hints(as<tprocdef>(routine)->proc_sym, as<tprocdef>(routine)->visibility);
    // Defaults come before the intrinsic test, so that a built-in routine receives its complete
    // argument list.
    add_default_parameters();
    if (active_procedure_info && active_procedure_info->procdef == routine)
        add_routine_flag(rf_self_recursive);
    if (NodePtr intrinsic = replace_by_intrinsic())
        return intrinsic;

    result_def = choose_result_def();
    if (NodePtr ignored = check_method_call())
        return ignored;
    // A with scope ends with its statement; the call may live on in an inline routine.
    if (!right && (!table || table->table_kind == tabkind_with))
        table = routine->owner;

    // This must precede bind_parameters, which steps over as many links as there are varargs
    // symbols before it matches the declared parameters.
    mark_varargs(given_count);
    bind_parameters();
    if (left)
        parameters()->convert_parameters();
    return method_pointer && is_dispinterface(method_pointer->result_def) ? lower_to_dispatch() : nullptr;
}

bool tcallnode::check_procvar_arguments()
{
    mark_read(right);
    routine = as<tabstractprocdef>(right->result_def);

    const int given = count_parameters(parameters());
    // Too few arguments are accepted down to min_para_count, since add_default_parameters fills
    // the gap. Too many are accepted only by a routine with C-style variable arguments.
    const bool too_many = given > routine->max_para_count && !routine->proc_options.has(po_varargs);
    if (!too_many && given >= routine->min_para_count)
        return true;

    const tnode* culprit = this;
    if (too_many) {
        culprit = left.get();
        for (int i = 0; i < routine->max_para_count; ++i)
            culprit = as<tcallparanode>(culprit)->next();
    }
    emit_codegen_message_at(culprit->position, msg::wrong_parameter_count, "<Procedure Variable>");
    return false;
}

// False if the type check ends here: after an error, or with a replacement.
bool tcallnode::resolve_overload(NodePtr& replacement)
{
    // A property may be declared with an accessor that its user could not call directly, so
    // visibility is not held against it.
    const bool ignore_visibility =
        flags.has(na_property_access) || (call_flags.has(cnf_anonymous_inherited) && active_settings.has(df_delphi));
    auto candidates = tcallcandidates::create_for_call(routine_symbol, ignore_visibility, parameters(), table);
    // An empty candidate list does not have to be an error: the name may stand for the routine's
    // address, or the call may be dropped.
    if (candidates.empty()) {
        replacement = replace_unmatched_call();
        return false;
    }

    candidates.rate_candidates();
    // A single variant argument can convert to many parameter types and so rate alike for several
    // overloads, which is why it gets a tie-break of its own.
    const bool lone_variant = left && !parameters()->right && left->result_def->def_kind == dk_variant;
    tprocdef* best = nullptr;
    const int best_count = candidates.select_best_candidate(best, lone_variant ? tiebreak_by_variant : tiebreak_none);
    if (best_count == 0) {
        candidates.report_wrong_parameter();
        candidates.list_candidates(list_all_candidates);
        return false;
    }
    // Ambiguity is reported, but the check goes on with the best candidate, so the rest of the
    // call is still examined.
    if (best_count > 1) {
        emit_codegen_message(msg::ambiguous_overload);
        candidates.list_candidates(list_remaining_candidates);
    }
    routine = best;
    return true;
}

// No overload takes this many arguments.
NodePtr tcallnode::replace_unmatched_call()
{
    const auto& overloads = routine_symbol->procdef_list;
    // In Delphi mode an "inherited" without a name that fits none of several overloads becomes an
    // empty statement instead of an error.
    if (active_settings.has(df_delphi) && call_flags.has(cnf_anonymous_inherited) &&
        routine_symbol->owner->table_kind == tabkind_object && overloads.size() > 1 &&
        overloads.front()->proc_options.has(po_overload))
        return tnothingnode::create();

    // Where a procedure variable is expected, a bare routine name may mean the routine itself.
    // Arguments, "inherited" or a type as qualifier rule that out.
    const bool may_be_address = !left && !call_flags.has(cnf_inherited_call) && in_procvar_mode() &&
                                !(method_pointer && method_pointer->kind == typen);
    if (may_be_address) {
        auto load = tloadnode::create(routine_symbol, table);
        // The self expression moves into the load, so this call must not be used again once the
        // load is returned.
        load->set_self_expression(std::move(method_pointer));
        return load;
    }
    emit_codegen_message_at(left ? left->position : position, msg::wrong_parameter_count,
                            routine_symbol->get_declared_name());
    routine_symbol->list_candidate_declarations();
    return nullptr;
}

void tcallnode::add_default_parameters()
{
    // Walks the parameters in declaration order while `given` counts down. With three visible
    // parameters and one argument, the first is skipped and the other two get their defaults. Each
    // default is put at the head, so the chain still begins with the last parameter. Hidden
    // parameters do not use up the count.
    int given = count_parameters(parameters());
    for (const tparavarsym* parameter : routine->para_list) {
        if (parameter->is_hidden() || given-- > 0)
            continue;
        // The earlier count checks let an argument be missing only where a default exists, so a
        // gap here is an internal error.
        if (!parameter->default_value())
            report_internal_error(200212142);
        NodePtr value = typechecked(make_constant_node_from_symbol(*parameter->default_value()));
        left = tcallparanode::create(std::move(value), std::move(left));
        left->result_def = parameters()->left->result_def;
    }
}

// A built-in routine always becomes an intrinsic, one that can be evaluated at compile time when it has to be or
// when its argument allows it.
NodePtr tcallnode::replace_by_intrinsic()
{
    const bool needs_constant = block_kind == blk_type || block_kind == blk_const;
    // A constant argument allows folding, and inside a type or constant declaration folding is
    // required because no code can run there.
    const bool foldable = routine->proc_options.has(po_internconst) &&
                          (needs_constant || (left && parameters()->left->is(ordconstn, realconstn)));
    // The checked form is chosen only when folding is not possible, and it must be tried before
    // the routine is left as an ordinary call.
    if (routine->def_kind == dk_proc && !foldable && is_checked_abs_or_sqr(*as<tprocdef>(routine), local_switches))
        return checked_abs_or_sqr(*as<tprocdef>(routine), parameters()->left);
    if (routine->def_kind != dk_proc || (!foldable && routine->calling_convention != cc_internproc))
        return nullptr;

    const auto number = static_cast<tintrinsicnumber>(as<tprocdef>(routine)->index_number);
    // A single argument is handed over bare, without its parameter node. With none or several, the
    // intrinsic receives the chain itself, last argument first.
    NodePtr& arguments = left && !parameters()->right ? parameters()->left : left;

    auto intrinsic = tinlinenode::create(number, foldable, std::move(arguments));
    intrinsic->declared_result_def = routine->result_def;
    return intrinsic;
}

tdef* tcallnode::choose_result_def() const
{
    if (call_flags.has(cnf_result_def_given))
        return forced_result_def;
    if (routine->proc_kind == pk_constructor && method_pointer) {
        // A constructor called through a class reference yields the class that was named. If
        // TChild inherits Create from TBase, TChild.Create has the type TChild and not the
        // declared TBase.
        if (method_pointer->result_def->def_kind == dk_classref)
            return as<tclassrefdef>(method_pointer->result_def)->pointed_def;
        // Called on self, a class constructor runs as a plain method on the existing instance and
        // yields nothing.
        if (is_class(as<tprocdef>(routine)->owner_class) && method_pointer->flags.has(na_self_load))
            return void_def;
    }
    return routine->result_def;
}

// Returns a replacement for a call that is to be left out.
NodePtr tcallnode::check_method_call()
{
    if (!method_pointer) {
        // A method reached by name must have something to supply self; a procedure variable
        // carries its own.
        if (!right && routine->owner->table_kind == tabkind_object)
            report_internal_error(200305061);
        return nullptr;
    }

    const bool inherited = call_flags.has(cnf_inherited_call);
    if (inherited && routine->proc_options.has(po_abstract)) {
        // Delphi mode drops a bare "inherited" to an abstract method with a message. In every
        // other case the message is given and the call is kept.
        if (active_settings.has(df_delphi) && call_flags.has(cnf_anonymous_inherited)) {
            emit_codegen_message(msg::inherited_abstract_call_ignored);
            return tnothingnode::create();
        }
        emit_codegen_message(msg::direct_abstract_call);
    }
    if (inherited && is_constructor_or_destructor(*routine) && is_object(method_pointer->result_def) &&
        !is_constructor_or_destructor(*active_procedure_info->procdef))
        emit_codegen_message(msg::suspicious_constructor_call);

    const bool is_constructor = routine->proc_kind == pk_constructor;
    // A type node involves no variable, so there is no state to update and no with scope to
    // examine.
    if (method_pointer->kind != typen) {
        if (is_constructor && is_temporary_with_scope(table))
            emit_codegen_message(msg::constructor_call_in_with);
        mark_method_pointer_used();
    }
    // An inherited call, or one through the implied self, works on an instance that already
    // exists, so the abstract methods of the class are no concern of this call.
    if (is_constructor && !inherited && !call_flags.has(cnf_implicit_member))
        warn_about_abstract_methods(*method_pointer);
    return nullptr;
}

// An object without virtual methods needs no constructor, so any method may be the one that initialises it.
void tcallnode::mark_method_pointer_used() const
{
    const tnode* base = method_pointer.get();
    // Steps through fields and array elements down to the variable that holds them: for
    // "a.b[3].Init" the base is a.
    while (base->is(subscriptn, vecn))
        base = as<tunarynode>(base)->left.get();

    const tdef* def = method_pointer->result_def;
    const bool is_load = base->kind == loadn;
    const bool needs_no_constructor =
        def->def_kind == dk_object && !as<tobjectdef>(def)->object_options.has(oo_has_virtual);
    // In these cases the call may itself give the object its first value, so it is recorded as a
    // write too and the object does not look used before it was set.
    if (routine->proc_kind == pk_constructor || (is_load && needs_no_constructor))
        set_variable_state(method_pointer, vst_read_written);
    else if (is_load && def->def_kind == dk_classref)
        set_variable_state(method_pointer, vst_read);
    else
        mark_read(method_pointer);
    if (is_load)
        set_variable_state(base, vst_read);
    // Self is passed by reference, like a var argument.
    if (!is_object(def))
        return;
    // The callee receives the address of the object, so the variable must have one. A class
    // instance is already a pointer and has returned above.
    forbid_register_placement(method_pointer, {ban_keeps_address_register, ban_address_taken});
    if (is_misaligned_for_callee(method_pointer, *def, *routine))
        emit_codegen_message_at(method_pointer->position, msg::misaligned_self);
}

// C-style variable arguments come in two forms: arguments beyond the declared ones, or an array of const.
void tcallnode::mark_varargs(int given_count)
{
    if (routine->proc_options.has(po_varargs))
        call_flags.add(cnf_varargs);
    tcallparanode* argument = parameters();
    // The chain starts with the last argument, so the surplus ones are at its head. With five
    // arguments for two declared parameters, the first three links are marked. For a surplus of
    // zero or less the loop does not run.
    for (int extra = given_count - routine->max_para_count; extra > 0; --extra, argument = argument->next())
        argument->parameter_flags.add(cpf_varargs);

    const bool is_c_routine = routine->calling_convention == cc_cdecl || routine->calling_convention == cc_cppdecl;
    // Here the array of const is the last declared parameter, so its argument is the head of the
    // chain.
    if (left && is_c_routine && !routine->para_list.empty() && is_array_of_const(routine->para_list.back()->var_type))
        expand_array_of_const();

    std::vector<tcallparanode*> extras;
    for (argument = parameters(); argument && argument->parameter_flags.has(cpf_varargs); argument = argument->next())
        extras.push_back(argument);
    // The extras were collected from last to first. Reversing them numbers them in source order:
    // for the extras x, y and z, va1 is x and va3 is z.
    std::reverse(extras.begin(), extras.end());
    for (tcallparanode* extra : extras) {
        const auto number = static_cast<uint16_t>(varargs_symbols.size() + 1);
        extra->symbol = tparavarsym::create("va" + std::to_string(number), number, pmk_value, extra->result_def);
        varargs_symbols.push_back(extra->symbol);
    }
}

void tcallnode::expand_array_of_const()
{
    // Only an array written out at the call has elements that can be passed one by one.
    if (parameters()->left->kind != arrayconstructn) {
        emit_codegen_message(msg::wrong_array_constructor_type,
                             parameters()->left->result_def->get_type_display_name());
        return;
    }
    call_flags.add(cnf_varargs);
    // An empty statement stays behind for the array parameter itself, so that bind_parameters
    // still finds a link for it.
    const NodePtr constructor = std::exchange(parameters()->left, tnothingnode::create());
    as<tarrayconstructornode>(constructor)->for_each_element([&](NodePtr& element) {
        // Each element goes to the head, so the last one ends up first, as if the elements had
        // been written as extra arguments. mark_varargs then gives them their symbols.
        left = tcallparanode::create(std::move(element), std::move(left));
        left->result_def = parameters()->left->result_def;
        parameters()->parameter_flags.add(cpf_varargs);
    });
}

// A high value or type information follows the parameter that it describes, and so precedes it in the chain.
void tcallnode::bind_parameters()
{
    // `slot` is the owning link and not the node, which lets a hidden argument be inserted in
    // front of the node it points at.
    NodePtr* slot = &left;
    for (size_t i = 0; i < varargs_symbols.size(); ++i)
        slot = &as<tcallparanode>(*slot)->right;

    // Parameters and chain are both walked from the last declared one backwards. For the
    // parameters arr, its hidden high and n, the chain n, arr first binds n, then gets the high
    // value inserted before arr, and finally binds arr, giving n, high, arr.
    for (size_t i = routine->para_list.size(); i-- > 0; slot = &as<tcallparanode>(*slot)->right) {
        tparavarsym* const parameter = routine->para_list[i];
        if (parameter->is_hidden()) {
            auto* const described = as<tcallparanode>(*slot);
            NodePtr value;
            if (parameter->var_options.has(vo_high_value)) {
                // The described argument must exist and belong to the parameter just before this
                // one, so a high value can be neither the first parameter nor without an argument.
                if (!described || i == 0)
                    report_internal_error(200304081);
                // The high value takes the array's address, which must be that of its aligned copy.
                align_misaligned_argument(described->left, *routine->para_list[i - 1], *routine);
                // The argument is passed by reference because creating the high value may rewrite
                // it, for instance to avoid evaluating it twice.
                value = create_high_value(described->left, routine->para_list[i - 1]->var_type);
            } else if (parameter->var_options.has(vo_type_info)) {
                if (!described || i == 0)
                    report_internal_error(200304082);
                value = full_rtti_address(described->result_def);
            } else if (comes_from_current_method(*parameter, *this)) {
                value = hidden_value(*parameter);
            } else {
                // The empty statement marks a value that first_pass supplies through hidden_value.
                value = tnothingnode::create();
            }
            *slot = tcallparanode::create(std::move(value), std::move(*slot));
        }
        // Reaching the end of the chain early means that the counts checked before no longer hold.
        if (!*slot)
            report_internal_error(200310052);
        as<tcallparanode>(*slot)->symbol = parameter;
    }
}

NodePtr tcallnode::lower_to_dispatch()
{
    // Dispatch takes the visible arguments only. After a removal `slot` stays where it is and now
    // holds the next link, so hidden arguments that follow each other are all taken out.
    for (NodePtr* slot = &left; *slot;) {
        auto* const argument = as<tcallparanode>(*slot);
        if (argument->symbol->is_hidden())
            *slot = std::move(argument->right);
        else
            slot = &argument->right;
    }

    DispatchOptions options;
    options.result_wanted = call_flags.has(cnf_result_used) && !is_void_def(result_def);
    options.dispatch_id = static_cast<uint32_t>(as<tprocdef>(routine)->dispatch_id);
    // Self and the arguments move into the new block, which leaves this call empty; the caller has
    // to put the returned node in its place.
    NodePtr dispatch = create_dispatch_call(std::move(method_pointer), std::move(left), options);
    if (!options.result_wanted)
        return dispatch;

    BlockBuilder block;
    // The temporary has the declared result type, and the block ends with it as its value, so the
    // surrounding expression can use the block like the call.
    const Temp result = block.add_temp(result_def);
    block.assign(result, retyped(std::move(dispatch), result_def));
    return block.finish_with_value(result);
}
