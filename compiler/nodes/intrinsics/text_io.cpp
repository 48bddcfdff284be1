// Write, Read and their relatives become a block with one helper call for each argument:
//
//     WriteLn(i:5, s)     t := vlt_get_output;
//                         vlt_write_text_sint(5, t^, i); vlt_write_text_shortstr(0, t^, s); vlt_writeln_end(t^)
#include "base/text/text.h"
#include "nodes/expression_nodes.h"
#include "nodes/intrinsics/formatted_arguments.h"
#include "nodes/intrinsics/intrinsic_rules.h"
#include "symbols/lookup.h"
#include "symbols/symbol.h"

#include <span>

namespace {

// Which helper reads or writes a type. A reading helper for numbers and characters takes exactly `carrier`.
struct TextForm {
    std::string suffix; // empty if there is none
    tdef* carrier = nullptr;
};

TextForm text_form(const tdef* def, bool reads)
{
    if (is_64bit_integer_def(def))
        return {std::string(integer_helper_suffix(def)), has_ord_kind(def, {ord_qword}) ? qword_def : int64_def};
    if (is_integer_def(def)) {
        const std::string_view suffix = integer_helper_suffix(def);
        return {std::string(suffix), suffix == "uint" ? native_uint_def : native_int_def};
    }
    if (is_char_def(def))
        return {"char", char_def};
    if (is_widechar_def(def))
        return {"widechar", widechar_def};
    if (is_currency_def(def))
        return {"currency", s64currency_def};
    if (is_any_char_array(def))
        return {"pchar_as_array"};
    if (!reads && is_boolean_def(def))
        return {"boolean"};
    if (!reads && is_pchar_def(def))
        return {"pchar_as_pointer"};
    switch (def->def_kind) {
    case dk_string: return {as<tstringdef>(def)->get_string_kind_short_name()};
    case dk_enum: return {"enum", longint_def};
    case dk_float: return reads && is_single_def(def) ? TextForm{"single"} : TextForm{"float", widest_real_def};
    case dk_variant: return {"variant"};
    default: return {};
    }
}

NodePtr make_zero_based_flag(const tdef* array)
{
    return make_bool_constant(as<tarraydef>(array)->low_range == 0);
}

bool report_unsupported(const tnode& argument)
{
    emit_codegen_message_at(argument.position, msg::cannot_read_or_write_type);
    return false;
}

// A procedure variable stands for its call.
bool resolve_value(NodePtr& value)
{
    if (value->kind == typen)
        return report_unsupported(*value);
    if (value->result_def->def_kind == dk_procvar)
        value = typechecked(tcallnode::create_procvar_call(nullptr, std::move(value)));
    return true;
}

bool refuse_format(const FormattedArgument& argument)
{
    if (argument.width)
        emit_codegen_message_at(argument.width->position, msg::illegal_colon);
    return !argument.width;
}

class TextIoLowering {
public:
    explicit TextIoLowering(tintrinsicnumber number) : number(number) {}
    NodePtr lower(std::span<FormattedArgument> arguments);

private:
    bool reads() const { return number == in_read || number == in_readln || number == in_readstr; }
    bool is_by_line() const { return number == in_readln || number == in_writeln; }
    NodePtr file_copy() const { return get_tree_copy(*file); }

    bool choose_file(std::span<FormattedArgument>& arguments);
    bool use_string(NodePtr string);
    bool use_file(NodePtr variable);
    void use_file_at(NodePtr address, tdef* def);

    bool add_text_item(FormattedArgument& argument);
    void add_text_write(FormattedArgument& argument, const TextForm& form);
    void add_text_read(NodePtr variable, const TextForm& form);
    bool add_typed_item(FormattedArgument& argument, tdef* element_def);

    const tintrinsicnumber number;
    BlockBuilder block;
    NodePtr file;
    Temp file_address;
};

// The file expression is evaluated once, however many calls there are.
void TextIoLowering::use_file_at(NodePtr address, tdef* def)
{
    file_address = block.add_temp(void_pointer_def);
    block.assign(file_address, std::move(address));
    NodePtr record = tderefnode::create(temp_ref(file_address));
    record->flags.add(na_internal_deref);
    file = typechecked(retyped(std::move(record), def));
}

bool TextIoLowering::use_string(NodePtr string)
{
    if (string->result_def->def_kind != dk_string)
        wrap_in_type_conversion(string, ansistring_def);
    if (codegen_error_flag)
        return false;
    const std::string name = concat_text({reads() ? "vlt_setupreadstr_" : "vlt_setupwritestr_",
                                          as<tstringdef>(string->result_def)->get_string_kind_short_name()});
    use_file_at(helper_call(name, std::move(string)), find_system_type("TEXT")->type_def);
    return true;
}

bool TextIoLowering::use_file(NodePtr variable)
{
    auto* def = as<tfiledef>(variable->result_def);
    if (def->file_kind == ftk_untyped || (def->file_kind == ftk_typed && is_by_line())) {
        emit_codegen_message(def->file_kind == ftk_untyped ? msg::io_on_untyped_file : msg::line_io_on_typed_file);
        return false;
    }
    set_variable_state(variable, vst_read_written, {vsf_must_be_initialised});
    if (variable->kind == loadn)
        file = std::move(variable);
    else
        use_file_at(taddrnode::create_internal(std::move(variable)), def);
    return true;
}

// Takes the first argument off the list if that is the file.
bool TextIoLowering::choose_file(std::span<FormattedArgument>& arguments)
{
    const bool uses_string = number == in_readstr || number == in_writestr;
    if (uses_string && arguments.size() < 2) {
        emit_codegen_message(msg::wrong_parameter_count, "ReadStr/WriteStr");
        return false;
    }
    if (!uses_string && (arguments.empty() || arguments[0].value->result_def->def_kind != dk_file)) {
        use_file_at(helper_call(reads() ? "vlt_get_input" : "vlt_get_output"), find_system_type("TEXT")->type_def);
        return true;
    }
    FormattedArgument& first = arguments[0];
    arguments = arguments.subspan(1);
    return refuse_format(first) &&
           (uses_string ? use_string(std::move(first.value)) : use_file(std::move(first.value)));
}

void TextIoLowering::add_text_write(FormattedArgument& argument, const TextForm& form)
{
    const std::string name = "vlt_write_text_" + form.suffix;
    tdef* def = argument.value->result_def;
    argument.complete_format(0);
    NodePtr& value = argument.value;
    NodePtr& width = argument.width;

    if (def->def_kind == dk_float) {
        NodePtr float_kind = argument.make_float_kind();
        block.add(helper_call(name, std::move(float_kind), std::move(argument.decimals), std::move(width), file_copy(),
                              std::move(value)));
    } else if (is_currency_def(def)) {
        block.add(helper_call(name, std::move(argument.decimals), std::move(width), file_copy(), std::move(value)));
    } else if (def->def_kind == dk_enum) {
        NodePtr type_info = full_rtti_address(def);
        NodePtr names = full_rtti_address(def, rdk_ordinal_to_name);
        block.add(helper_call(name, std::move(type_info), std::move(names), std::move(width), file_copy(),
                              retyped(std::move(value), form.carrier)));
    } else if (def->def_kind == dk_array) {
        block.add(helper_call(name, std::move(width), file_copy(), std::move(value), make_zero_based_flag(def)));
    } else {
        if (def->def_kind == dk_pointer)
            convert_internally(value, char_pointer_def);
        block.add(helper_call(name, std::move(width), file_copy(), std::move(value)));
    }
}

void TextIoLowering::add_text_read(NodePtr variable, const TextForm& form)
{
    const std::string name = "vlt_read_text_" + form.suffix;
    tdef* def = variable->result_def;
    if (def->def_kind == dk_array) {
        block.add(helper_call(name, file_copy(), std::move(variable), make_zero_based_flag(def)));
    } else if (!form.carrier || form.carrier == def) {
        block.add(helper_call(name, file_copy(), std::move(variable)));
    } else if (check_var_place(variable)) {
        const Temp value = block.add_temp(form.carrier, temp_in_memory);
        if (def->def_kind == dk_enum) {
            block.add(helper_call(name, full_rtti_address(def, rdk_name_to_ordinal), file_copy(), temp_ref(value)));
            block.assign(std::move(variable), retyped(temp_ref(value), def));
        } else {
            block.add(helper_call(name, file_copy(), temp_ref(value)));
            block.assign(std::move(variable), temp_ref(value));
        }
        block.delete_temp(value);
    }
}

bool TextIoLowering::add_text_item(FormattedArgument& argument)
{
    NodePtr& value = argument.value;
    if (!resolve_value(value))
        return false;
    if (!reads() && value->kind == stringconstn && value->result_def->def_kind == dk_array)
        convert_literal_to_string(value);

    const TextForm form = text_form(value->result_def, reads());
    if (form.suffix.empty())
        return report_unsupported(*value);
    if (!(reads() ? refuse_format(argument) : argument.check_decimals()))
        return false;
    if (reads())
        add_text_read(std::move(value), form);
    else
        add_text_write(argument, form);
    return true;
}

// The helpers move the element's bytes to or from an address.
bool TextIoLowering::add_typed_item(FormattedArgument& argument, tdef* element_def)
{
    NodePtr& value = argument.value;
    if (!resolve_value(value) || !refuse_format(argument))
        return false;
    auto transfer = [&](NodePtr buffer) {
        block.add(helper_call(reads() ? "vlt_typed_read" : "vlt_typed_write",
                              make_native_int_constant(element_def->get_size()), file_copy(), std::move(buffer)));
    };

    // Converting a string makes a copy, which would be read into in vain.
    const bool reads_other_string =
        reads() && value->result_def->def_kind == dk_string && !are_defs_equal(value->result_def, element_def);
    if (!reads_other_string)
        wrap_in_type_conversion(value, element_def);
    if (reads() ? !reads_other_string : value->kind == loadn) {
        transfer(std::move(value));
        return true;
    }

    const Temp element = block.add_temp(element_def, temp_in_memory);
    if (!reads())
        block.assign(element, std::move(value));
    transfer(temp_ref(element));
    if (reads())
        block.assign(std::move(value), temp_ref(element));
    block.delete_temp(element);
    return true;
}

NodePtr TextIoLowering::lower(std::span<FormattedArgument> arguments)
{
    if (!choose_file(arguments))
        return terrornode::create();
    const auto* file_def = as<tfiledef>(file->result_def);
    const bool is_typed = file_def->file_kind == ftk_typed;
    if (is_typed && arguments.empty())
        emit_codegen_message(msg::wrong_parameter_count, reads() ? "Read" : "Write");

    for (FormattedArgument& argument : arguments)
        if (!(is_typed ? add_typed_item(argument, file_def->element_def) : add_text_item(argument)))
            return terrornode::create();
    if (codegen_error_flag)
        return terrornode::create();

    if (!is_typed)
        block.add(helper_call(concat_text({reads() ? "vlt_read" : "vlt_write", is_by_line() ? "ln" : "", "_end"}),
                              std::move(file)));
    if (file_address)
        block.delete_temp(file_address);
    return block.finish();
}

} // namespace

NodePtr lower_text_io(tinlinenode& node)
{
    std::vector<FormattedArgument> arguments = take_formatted_arguments(std::move(node.left));
    return TextIoLowering(node.intrinsic_number).lower(arguments);
}
