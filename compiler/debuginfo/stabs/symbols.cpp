// The stabs of variables, constants, type names and routines. The letter after the colon says what a name is and
// where it lives: "S" static, "r" in a register, none in the frame, "p" and "v" a parameter by value and by address
// ("R" and "a" in a register), "c" a constant, "F" and "f" a global and a local routine.
#include "asm/asm_data.h"
#include "asm/cpu/register_names.h"
#include "base/messages.h"
#include "base/text/text.h"
#include "debuginfo/stabs/stabs_writer.h"
#include "symbols/def_utils.h"

#include <cstdio>

namespace {

// For a variable in the frame or in a register.
void write_located_stab(TAsmList& list, std::string_view text, int32_t line, const tabstractnormalvarsym& variable)
{
    // The caller has to rule out home_none and home_static, because a home other than the frame is
    // taken for a register here. A register without a stabs number gives no stab at all.
    const tvaluelocation& location = variable.location;
    if (home_of(variable) == home_frame)
        list.concat(create_stabs(text, n_frame, line, std::to_string(location.reference.offset)));
    else if (const uint8_t number = register_stabs_number(location.reg); number != no_debug_number)
        list.concat(create_stabs(text, n_register, line, std::to_string(number)));
}

// For a parameter X of type 2 in the frame the stab reads X:p2 by value and X:v2 by address; in a
// register it reads X:R2 and X:a2.
std::string_view parameter_letter(const tparavarsym& parameter, bool by_address)
{
    if (home_of(parameter) == home_register)
        return by_address ? "a" : "R";
    return by_address ? "v" : "p";
}

// gdb takes the text up to the closing quote as it stands; a backslash lets a quote through, and there is no other
// escape. A zero byte would end the stab, so the text ends there.
std::string string_constant_text(const std::string& value)
{
    constexpr size_t length_limit = 200;
    constexpr size_t text_limit = 255 - std::string_view("s''").size();
    if (value.size() >= length_limit)
        return "<constant string too long>";

    // Escaping comes before the test of the length, because each quote grows to two characters:
    // 199 quotes become 398.
    std::string text = escape_chars_backslash(std::string_view(value).substr(0, value.find('\0')), "'");
    // The cut can fall between a backslash and its quote. A backslash left at the end would let
    // the closing quote through and leave the constant open, so trailing backslashes go as well.
    if (text.size() > text_limit)
        text.resize(text.find_last_not_of('\\', text_limit - 1) + 1);
    return escape_for_stab_string("s'" + text + "'");
}

std::string constant_text(const tconstsym& constant)
{
    switch (constant.const_kind) {
    case ck_ordinal: return "i" + format_constint(constant.ordinal_value) + ";";
    case ck_pointer: return "i" + std::to_string(constant.pointer_value) + ";";
    case ck_string: return string_constant_text(constant.string_value) + ";";
    case ck_real: {
        // No semicolon: the debugger takes all the rest of the text for the number.
        char text[32];
        // Seventeen significant digits give a double back exactly. The longest text, such as
        // r-1.7976931348623157E+308, has 25 characters and fits the buffer.
        std::snprintf(text, sizeof text, "r%.16E", constant.real_value);
        return text;
    }
    default: return "i0;";
    }
}

void write_constant_stab(TAsmList& list, const tconstsym& constant)
{
    if (constant.owner->table_kind != tabkind_parameter && !active_settings.has(gs_valgrind))
        list.concat(create_stabs(stabs_symbol_name(constant) + ":c=" + constant_text(constant), n_function,
                                 constant.decl_pos.line));
}

// This list belongs right behind the last item of the routine: the label at its end then marks the
// end of the code, and the second stab refers ahead to it.
void write_block_stabs(TAsmList& list, const std::string& RoutineName)
{
    // Where the target counts addresses from the start of the routine, the name is subtracted: the
    // block of P begins at P-P, which is 0, and ends at the length of the code.
    const std::string origin = target_has(tf_function_relative_addresses) ? "-" + RoutineName : "";
    TAsmLabel* end = active_asm_data->get_label(lk_t);
    list.concat(create_stabn(n_block_begin, 0, RoutineName + origin));
    list.concat(create_stabn(n_block_end, 0, end->get_name() + origin));
    list.concat(create_label_item(end));
}

} // namespace

const std::string& stabs_symbol_name(const tsym& sym)
{
    return active_settings.has(gs_stabs_preserve_case) ? sym.get_declared_name() : sym.name;
}

const std::string& stabs_symtable_name(const TSymtable& table)
{
    return active_settings.has(gs_stabs_preserve_case) ? table.declared_name : table.name;
}

void TDebugInfoStabs::describe_symbol(TAsmList& list, tsym& sym)
{
    switch (sym.sym_kind) {
    case symkind_staticvar:
    case symkind_localvar: return write_variable_stab(list, as<tabstractnormalvarsym>(sym));
    case symkind_paravar: return write_parameter_stab(list, as<tparavarsym>(sym));
    case symkind_fieldvar: return write_static_field_stab(list, as<tfieldvarsym>(sym));
    case symkind_type: return write_type_name_stab(list, as<ttypesym>(sym));
    case symkind_const: return write_constant_stab(list, as<tconstsym>(sym));
    case symkind_label: list.concat(create_stabs(stabs_symbol_name(sym), n_type, sym.decl_pos.line)); break;
    case symkind_proc:
        for (tprocdef* overload : as<tprocsym>(sym).procdef_list)
            write_routine_stabs(*overload);
        break;
    default: break;
    }
}

void TDebugInfoStabs::write_variable_stab(TAsmList& list, tabstractnormalvarsym& variable)
{
    const VariableHome home = home_of(variable);
    if (home == home_none || (variable.sym_kind == symkind_localvar && variable.ref_count == 0))
        return;
    const std::string_view letter = home == home_static ? "S" : home == home_register ? "r" : "";
    const std::string text = compose(stabs_symbol_name(variable), ":", letter, variable.var_type);
    if (home != home_static)
        return write_located_stab(list, text, variable.decl_pos.line, variable);

    // The main thread's copy of a thread variable follows a word that locates the copies of the others.
    const std::string address = variable.get_assembler_name() + (variable.var_options.has(vo_thread_var) ? "+4" : "");
    const StabType section = variable.var_options.has(vo_typed_const) ? n_data : n_bss;
    list.concat(create_stabs(text, section, variable.decl_pos.line, address));
}

void TDebugInfoStabs::write_parameter_stab(TAsmList& list, const tparavarsym& parameter)
{
    if (home_of(parameter) == home_none)
        return;
    if (parameter.var_options.has(vo_self))
        return write_self_stab(list, parameter);
    const std::string_view letter = parameter_letter(parameter, holds_address(parameter));
    write_located_stab(list, compose(stabs_symbol_name(parameter), ":", letter, parameter.var_type),
                       parameter.decl_pos.line, parameter);
}

void TDebugInfoStabs::write_self_stab(TAsmList& list, const tparavarsym& self)
{
    const auto& method = *as<tprocdef>(self.owner->owner_def);
    // A class method or a static one gets a VMT pointer and not an instance. The self of a class
    // is the reference itself, so it goes by value with the second number of the class, as in
    // $t:p8; otherwise self is the address of the structure, as in $t:v7.
    const std::string text =
        method.proc_options.has_any({po_class_method, po_static})
            ? compose("pvmt:", home_of(self) == home_register ? "r" : "p", pvmt_def)
            : compose("$t:", parameter_letter(self, !is_class(method.owner_class)), method.owner_class);
    write_located_stab(list, text, 0, self);
}

void TDebugInfoStabs::write_static_field_stab(TAsmList& list, tfieldvarsym& field)
{
    if (!field.sym_options.has(sp_static))
        return;
    // A static field COUNT of type 2 in TFOO is written like a global variable, as TFOO__COUNT:S2.
    // Instance fields come with the structure, from field_pieces.
    const std::string text =
        compose(stabs_symtable_name(*field.owner), "__", stabs_symbol_name(field), ":S", field.var_type);
    list.concat(create_stabs(text, n_bss, field.decl_pos.line, field.get_assembler_name()));
}

void TDebugInfoStabs::write_type_name_stab(TAsmList& list, const ttypesym& sym)
{
    tdef* def = sym.type_def;
    if (!def)
        report_internal_error(200509262);
    // describe_def writes nothing for a template, so a number given out here would have no
    // definition.
    if (def->def_options.has(df_generic_template))
        return;
    // This stab only ties the name to the number. Composing def also marks the type as referenced,
    // which gets its definition written.
    list.concat(
        create_stabs(compose(stabs_symbol_name(sym), ":", stabs_type_prefix(*def), def), n_type, sym.decl_pos.line));
    // The static fields and the methods of an object are reached through its type name.
    if (def->def_kind == dk_object)
        write_symtable_symbols_debuginfo(list, *as<tobjectdef>(def)->member_table);
}

void TDebugInfoStabs::write_routine_stabs(tprocdef& routine)
{
    if (!claim_routine(routine))
        return;
    // A routine has no type stab of its own, but describing it writes the types of its result,
    // parameters and locals.
    mark_referenced(&routine);
    TAsmList& procedures = active_asm_data->lists[al_procedures];

    TAsmList stabs;
    write_result_stabs(stabs, routine);
    write_block_stabs(stabs, routine.get_mangled_name());
    // The list is filled again below, which counts on its items having been moved out here.
    procedures.insert_list_after(routine.code_end_item, stabs);

    stabs.concat(
        create_stabs(routine_stab_text(routine), n_function, routine.file_pos.line, routine.get_mangled_name()));
    // This walk also meets nested routines. They put their stabs round their own code, not into
    // this list.
    for (const TSymtable* table : tables_of_routine(routine))
        write_symtable_symbols_debuginfo(stabs, *table);
    procedures.insert_list_before(routine.code_start_item, stabs);
}

void TDebugInfoStabs::write_result_stabs(TAsmList& list, const tprocdef& routine)
{
    const tabstractnormalvarsym* result = result_in_frame(routine);
    if (!result)
        return;
    // When the frame holds the address of the result, the type becomes a pointer to it: FOO:X*5 in
    // place of FOO:X5. The debugger finds the result under the name of the routine, and under
    // RESULT too if df_result is set.
    const std::string type = compose(returns_by_address(routine) ? ":X*" : ":X", routine.result_def);
    write_located_stab(list, stabs_symbol_name(*routine.proc_sym) + type, 0, *result);
    if (active_settings.has(df_result))
        write_located_stab(list, "RESULT" + type, 0, *result);
}

std::string TDebugInfoStabs::routine_stab_text(const tprocdef& routine)
{
    const std::string& name = stabs_symbol_name(*routine.proc_sym);
    const TSymtable& owner = *routine.owner;
    // With result type 2, a global function ADD gives ADD:F2, a global method ADD of TFOO gives
    // TFOO__ADD:F2, and a local ADD inside RUN gives ADD:f2,ADD,RUN.
    std::string text = compose(owner.table_kind == tabkind_object ? stabs_symtable_name(owner) + "__" : "", name,
                               routine.proc_options.has(po_global_name) ? ":F" : ":f", routine.result_def);
    if (owner.table_kind == tabkind_local && !active_settings.has(gs_valgrind))
        text += compose(",", name, ",", stabs_symbol_name(*as<tprocdef>(owner.owner_def)->proc_sym));
    return text;
}
