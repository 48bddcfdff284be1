// The last checks of a signature, and the parameters that the source does not show.
#include "parser/routine_header/hidden_parameters.h"

#include "base/messages.h"
#include "base/scoped_value.h"
#include "parser/declarations/declaring.h"
#include "parser/parser_base.h"
#include "symbols/def_utils.h"
#include "symbols/param_manager.h"
#include "symbols/symbol.h"

namespace {

// Where the hidden parameters stand. A high bound or type information follows the parameter that it describes.
enum HiddenParameterNumber : uint16_t {
    // The numbers up to vmt_number lie below 10, the number of the first declared parameter, and
    // so come before all declared ones. The last declared number is at most 65530 and its
    // companion 65531, so 65534 still comes behind them and fits 16 bits.
    parent_frame_number = 1,
    self_number,
    leading_result_number,
    vmt_number,
    trailing_result_number = 65534,
};

bool has_c_convention(const tabstractprocdef& routine)
{
    return routine.calling_convention == cc_cdecl || routine.calling_convention == cc_cppdecl;
}

bool is_structor(const tabstractprocdef& routine)
{
    return routine.proc_kind == pk_constructor || routine.proc_kind == pk_destructor;
}

// Reads `para_list`, which must have been built before.
void check_c_array_parameters(const tabstractprocdef& routine)
{
    for (const tparavarsym* parameter : routine.para_list) {
        const tdef* type = parameter->var_type;
        // Tested before the plain array case, so that an array of const gets only the message
        // about its place.
        if (is_array_of_const(type)) {
            if (parameter != routine.para_list.back())
                emit_message(msg::c_varargs_must_be_last);
        } else if (type->def_kind == dk_array && !is_array_constructor(type) && parameter->param_kind != pmk_var) {
            emit_message(msg::c_array_passed_by_reference);
        }
    }
}

// Without the option the routine goes on as an ordinary one; the message does not stop its
// declaration.
void check_inline(tabstractprocdef& routine)
{
    if (!routine.proc_options.has(po_inline) || active_settings.has(ls_inline))
        return;
    emit_message(active_settings.has(df_default_inline) ? msg::inlining_disabled : msg::inline_unsupported);
    routine.proc_options.remove(po_inline);
}

// Pascal code cannot read variable arguments. A routine that is only declared may still turn out to be external, so
// there one of the two conditions is enough.
void check_varargs(const tabstractprocdef& routine)
{
    const bool is_foreign = routine.proc_options.has(po_external) || routine.def_kind == dk_procvar;
    const bool suits_convention = has_c_convention(routine) || routine.calling_convention == cc_mwpascal;
    // A cdecl routine that is not external passes in the interface, where one condition will do,
    // and is reported outside it, where both must hold.
    if (parsing_interface ? !is_foreign && !suits_convention : !is_foreign || !suits_convention)
        emit_message(msg::varargs_needs_cdecl_external);
}

// Enters the parameter into the table only. It appears in `para_list` once build_parameter_list
// runs again, at the place that its number gives it.
tparavarsym* add_hidden_parameter(tabstractprocdef& routine, std::string_view name, uint16_t number, tparamkind kind,
                                  tdef* type, VariableOption role)
{
    tparavarsym* parameter = tparavarsym::create(name, number, kind, type, {vo_hidden, role});
    parameter->sym_options = {sp_public};
    routine.para_table->add_symbol(parameter);
    return parameter;
}

// Adds at most one companion, so the number behind the parameter is enough: parameter 20 gets 21,
// and the next declared one is 30.
void insert_companion_parameters(tabstractprocdef& routine, tparavarsym& parameter)
{
    const tparamkind kind = parameter.param_kind;
    tdef* type = parameter.var_type;
    const auto number = static_cast<uint16_t>(parameter.para_number + 1);

    // Such a parameter arrives as an address and is copied into the frame.
    if (kind == pmk_value && !is_open_array(type) && !is_array_of_const(type) &&
        parameter_manager->push_param_by_address(kind, type, routine.calling_convention))
        parameter.var_options.add(vo_no_register);

    if (parameter_manager->needs_high_param(kind, type, routine.calling_convention)) {
        add_hidden_parameter(routine, "$high" + parameter.name, number, pmk_const, native_int_def, vo_high_value);
    } else if (has_c_convention(routine) && parameter_manager->needs_high_param(kind, type, cc_stdcall)) {
        // A C convention passes no high bound. Asking again as if for stdcall shows whether the
        // parameter would have needed one, and then the loss is reported. An external routine is
        // spared the second message.
        if (is_open_shortstring(type))
            emit_message(msg::cdecl_has_no_open_string);
        if (!routine.proc_options.has(po_external))
            emit_message(msg::cdecl_has_no_high);
    } else if (type->def_kind == dk_formal && as<tformaldef>(type)->is_typed) {
        add_hidden_parameter(routine, "$typinfo" + parameter.name, number, pmk_const, void_pointer_def, vo_type_info);
    }
}

// A procedure type has a self only as a method pointer, and then as an untyped pointer, since the
// class is not known. A routine needs an owner and the outermost level.
void insert_hidden_self_parameter(tabstractprocdef& routine)
{
    if (routine.def_kind == dk_procvar) {
        if (routine.proc_options.has(po_method_pointer))
            add_hidden_parameter(routine, "$self", self_number, pmk_value, void_pointer_def, vo_self);
        return;
    }
    tobjectdef* owner = as<tprocdef>(routine).owner_class;
    if (!owner || routine.para_table->level != normal_routine_level)
        return;

    if (is_structor(routine) && !is_cpp_class(owner))
        add_hidden_parameter(routine, "$vmt", vmt_number, pmk_value, void_pointer_def, vo_vmt);
    // Class and static methods have no instance, so self is a reference to the class. An old-style
    // object is passed by reference, or the method would change a copy; an instance of a class is
    // a reference already and goes by value.
    if (routine.proc_options.has_any({po_class_method, po_static}))
        add_hidden_parameter(routine, "$self", self_number, pmk_value, tclassrefdef::create(owner), vo_self);
    else
        add_hidden_parameter(routine, "$self", self_number, is_object(owner) ? pmk_var : pmk_value, owner, vo_self);
}

// Does nothing when the result is returned without a parameter; insert_result_variables then makes
// a local variable for it.
void insert_hidden_result_parameter(tabstractprocdef& routine)
{
    if (!routine.has_result_parameter())
        return;
    constexpr enum_set<tcallingconvention> result_comes_last{cc_pascal, cc_register, cc_safecall};
    const uint16_t number =
        result_comes_last.has(routine.calling_convention) ? trailing_result_number : leading_result_number;
    tparavarsym* result =
        add_hidden_parameter(routine, "$result", number, pmk_var, routine.result_def, vo_function_result);
    // A procedure type has no body that could use the symbol, so only a routine keeps it.
    if (routine.def_kind == dk_proc)
        as<tprocdef>(routine).result_sym = result;
}

// What such a parameter holds is an address, which fits an integer register whatever its type.
// Types that need initialisation are left as they were.
void mark_address_parameters_regable(const tabstractprocdef& routine)
{
    // Walks the table and not `para_list`, which does not yet contain the new hidden parameters.
    // The table also holds the constants of default values, which are skipped.
    for (tsym* symbol : routine.para_table->sym_list) {
        if (symbol->sym_kind != symkind_paravar)
            continue;
        tparavarsym& parameter = *as<tparavarsym>(symbol);
        if (!parameter.var_type->needs_init_table() &&
            parameter_manager->push_param_by_address(parameter.param_kind, parameter.var_type,
                                                     routine.calling_convention))
            parameter.reg_class = ra_int;
    }
}

// Routines that are nested more deeply follow the chain of these through memory.
void insert_hidden_parentfp_parameter(tabstractprocdef& routine)
{
    if (routine.para_table->level > normal_routine_level)
        add_hidden_parameter(routine, "$parentfp", parent_frame_number, pmk_value, void_pointer_def, vo_parent_frame)
            ->reg_class = ra_none;
}

// The alias is a second name for the storage of `result_sym`, which must therefore be set before;
// assigning to either changes the same variable.
void insert_result_alias(tprocdef& routine, std::string_view name, tvaroptions options)
{
    tpropaccesslist path;
    path.add_symbol_step(pas_load, routine.result_sym);
    tabsolutevarsym* alias = tabsolutevarsym::create_with_reference(name, std::move(path), routine.result_def);
    alias->var_options.add(options);
    routine.local_table->add_symbol(alias);
}

} // namespace

// Must run once the directives are read and before anything that asks for the convention. An
// option that claims a convention while none is set is an internal error.
void settle_calling_convention(tabstractprocdef& routine)
{
    if (!routine.proc_options.has(po_has_call_convention))
        routine.calling_convention = active_settings.default_call_convention;
    else if (routine.calling_convention == cc_none)
        report_internal_error(200309081);
}

// A body that repeats its declaration is merged without being finished, on the word of this test, so it names every
// condition under which finishing reports.
bool finishes_silently(const tabstractprocdef& routine)
{
    // The C conventions stand for the array checks and for both messages of
    // insert_companion_parameters. A new message in finish_routine_declaration needs its condition
    // here too, or repeated headers would lose it.
    return !has_c_convention(routine) && routine.calling_convention != cc_far16 &&
           (!routine.proc_options.has(po_inline) || active_settings.has(ls_inline)) &&
           !routine.proc_options.has(po_varargs);
}

void finish_routine_declaration(tabstractprocdef& routine)
{
    // Comes first, because the checks and the hidden parameters below depend on the convention.
    settle_calling_convention(routine);
    routine.build_parameter_list();
    if (has_c_convention(routine))
        check_c_array_parameters(routine);
    if (routine.calling_convention == cc_far16)
        emit_message(msg::routine_type_ignored, "FAR16");
    check_inline(routine);
    if (routine.proc_options.has(po_varargs))
        check_varargs(routine);

    // The scanner is past the directives by now, so what follows is placed at the routine's
    // header. A procedure type keeps the current position.
    scoped_value position(active_token_position,
                          routine.def_kind == dk_proc ? as<tprocdef>(routine).file_pos : active_token_position);
    // The list depends only on the table's symbols, and hidden parameters are only ever added to it.
    const size_t symbols_before = routine.para_table->sym_list.size();
    // The loop stays valid because companions go into the table and leave `para_list` alone until
    // it is rebuilt below.
    for (tparavarsym* parameter : routine.para_list)
        insert_companion_parameters(routine, *parameter);
    insert_hidden_self_parameter(routine);
    insert_hidden_result_parameter(routine);
    // Needs self and the result in the table already. The frame parameter is added afterwards and
    // sets its own register class.
    mark_address_parameters_regable(routine);
    insert_hidden_parentfp_parameter(routine);
    if (routine.para_table->sym_list.size() != symbols_before)
        routine.build_parameter_list();
}

// Runs after finish_routine_declaration, which may have made the result a parameter. That symbol
// is then used as it is; otherwise a local `$result` is declared. The names that the body uses are
// aliases of it.
void insert_result_variables(tprocdef& routine)
{
    if (!routine.has_result_variable())
        return;
    scoped_value position(active_token_position, routine.file_pos);
    if (!routine.has_result_parameter() || !routine.result_sym) {
        routine.result_sym = tlocalvarsym::create("$result", pmk_value, routine.result_def, {vo_function_result});
        routine.local_table->add_symbol(routine.result_sym);
    }
    // An operator's own name is no identifier, and an alias under its key would hide the operator itself.
    if (routine.proc_kind != pk_operator)
        insert_result_alias(routine, routine.proc_sym->declared_name, {vo_function_result});
    else if (!routine.result_name.empty())
        insert_result_alias(routine, routine.result_name, {vo_function_result});
    // This alias comes in addition to the one above, so a function can set its result under its
    // own name or as `Result`.
    if (active_settings.has(df_result))
        insert_result_alias(routine, "RESULT", {vo_function_result, vo_result_alias});
}
