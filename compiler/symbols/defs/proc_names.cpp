// How messages show routines and procedure types: "TList.Find(var LongInt, LongInt):Boolean".

#include <algorithm>
#include <cstdio>

#include "base/setting_names.h"
#include "base/text/text.h"
#include "symbols/def_utils.h"
#include "symbols/symbol.h"
#include "symbols/symtable.h"

namespace {

/// As `Str` writes a Double when no width is given: " 1.50000000000000E+000".
std::string format_real(double value)
{
    char digits[32];
    std::snprintf(digits, sizeof digits, "% .14E", value);
    std::string text = digits;
    if (const size_t exponent = text.find('E'); exponent != std::string::npos && text.size() - exponent == 4)
        text.insert(exponent + 2, "0");
    return text;
}

std::string default_value_text(const tconstsym& value)
{
    switch (value.const_kind) {
    case ck_ordinal:
        if (is_boolean_def(value.const_type))
            return value.ordinal_value == 0 ? "FALSE" : "TRUE";
        return format_constint(value.ordinal_value);
    case ck_string:
    case ck_resource_string: return value.string_value;
    case ck_real: return format_real(value.real_value);
    case ck_set: return "<set>";
    case ck_pointer: return std::to_string(value.pointer_value);
    case ck_nil: return "nil";
    default: return "";
    }
}

void append_parameter(std::string& text, const tparavarsym& parameter)
{
    static constexpr const char* kind_words[] = {"", "const", "var", "out"};

    if (parameter.is_hidden())
        text += '<';
    text += kind_words[parameter.param_kind];
    if (text != "(")
        text += ' ';
    const ttypesym* type_sym = parameter.var_type->type_sym;
    const bool is_named = type_sym && !type_sym->declared_name.starts_with('$');
    text += is_named ? type_sym->declared_name : parameter.var_type->get_type_name();
    if (const tconstsym* value = parameter.default_value())
        if (const std::string value_text = default_value_text(*value); !value_text.empty())
            text += concat_text({"=\"", value_text, "\""});
    if (parameter.is_hidden())
        text += '>';
}

std::string operator_title(const tprocsym& sym)
{
    const auto* name = std::ranges::find(operator_symbol_names, sym.name);
    if (name == operator_symbol_names.end())
        return sym.declared_name;
    return concat_text({"operator ", token_name(static_cast<ttokenkind>(name - operator_symbol_names.begin()))});
}

} // namespace

std::string tabstractprocdef::get_parameter_list_text(HiddenParameters hidden) const
{
    std::string text;
    for (const tparavarsym* parameter : para_list) {
        if (parameter->is_hidden() && hidden == hidden_omitted)
            continue;
        text += text.empty() ? '(' : ',';
        append_parameter(text, *parameter);
    }
    if (!text.empty())
        text += ')';
    if (proc_options.has(po_varargs))
        text += ";VarArgs";
    return text;
}

std::string tprocdef::get_full_procedure_name(HiddenParameters hidden) const
{
    std::string text = proc_kind == pk_constructor ? "constructor " : proc_kind == pk_destructor ? "destructor " : "";
    if (owner && owner->table_kind == tabkind_local)
        text += "local ";
    if (owner_class)
        text += concat_text({proc_options.has(po_class_method) ? "class " : "", owner_class->object_real_name, "."});
    if (proc_sym)
        text += proc_kind == pk_operator ? operator_title(*proc_sym) : proc_sym->declared_name;
    text += get_parameter_list_text(hidden);
    if (proc_kind != pk_constructor && proc_kind != pk_destructor && result_def && !is_void_def(result_def))
        text += concat_text({":", result_def->get_type_name()});
    if (proc_options.has(po_has_call_convention))
        text += concat_text({";", calling_convention_names[calling_convention]});
    return text;
}

std::string tprocvardef::get_type_name() const
{
    std::string text = proc_options.has(po_class_method)   ? "<class method type of"
                       : proc_options.has(po_address_only) ? "<address of"
                                                           : "<procedure variable type of";
    if (proc_options.has(po_local_routine_type))
        text += " local";
    if (is_void_def(result_def))
        text += concat_text({" procedure", get_parameter_list_text()});
    else
        text += concat_text({" function", get_parameter_list_text(), ":", result_def->get_type_name()});
    if (is_method_pointer())
        text += " of object";
    return concat_text({text, ";", calling_convention_names[calling_convention], ">"});
}
