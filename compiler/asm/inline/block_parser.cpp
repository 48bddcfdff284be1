// The statements of an asm block other than instructions: labels and directives.
// Unlike in the GNU assembler for ARM, .word is two bytes here and .align counts bytes.
#include "asm/inline/gnu_reader.h"

#include "asm/asm_data.h"
#include "base/messages.h"
#include "base/text/text.h"
#include "scanner/scanner.h"
#include "symbols/defs/proc_def.h"
#include "symbols/procinfo.h"

#include <bit>
#include <charconv>
#include <map>

namespace {

constexpr std::string_view syntax_name = "GNU AS";

// Signed and unsigned values are both welcome.
TaiPtr create_checked_constant(taiconstkind kind, int32_t value)
{
    if (kind == ck_32bit)
        return create_const_32bit(value);
    const int32_t limit = kind == ck_8bit ? 1 << 8 : 1 << 16;
    if (value < -limit / 2 || value >= limit)
        emit_message(msg::asm_constant_out_of_bounds);
    return kind == ck_8bit ? create_const_8bit(value) : create_const_16bit(value);
}

long double convert_real(std::string_view text)
{
    if (text.starts_with('+'))
        text.remove_prefix(1);
    long double value = 0;
    const auto [end, error] = std::from_chars(text.begin(), text.end(), value);
    if (error == std::errc() && end == text.end())
        return value;
    emit_message(msg::asm_invalid_float_expression);
    return 0;
}

TaiPtr create_real_item(tasmtoken directive, long double value)
{
    switch (directive) {
    case at_single: return create_real_32bit(static_cast<float>(value));
    case at_double: return create_target_double(static_cast<double>(value));
    case at_tfloat: return create_real_80bit(value);
    default:
        if (value >= -0x1p63L && value < 0x1p63L)
            return create_comp_64bit(static_cast<int64_t>(value));
        emit_message(msg::asm_constant_out_of_bounds);
        return create_comp_64bit(0);
    }
}

} // namespace

TAsmList tattreader::assemble_block()
{
    emit_message(msg::asm_parsing_started, syntax_name);
    ch = active_scanner->start_asm_char_reader();
    next_token();
    while (asm_token != at_end)
        parse_statement();
    if (ch == '\n')
        current_char = ' '; // the scanner has counted this line end already

    check_local_labels();
    if (last_section_kind != sk_code) {
        emit_message(msg::asm_not_back_in_text_section);
        start_section(sk_code);
    }
    emit_message(msg::asm_parsing_finished, syntax_name);
    return std::move(current_list);
}

void tattreader::parse_statement()
{
    const tasmtoken token = asm_token;
    switch (token) {
    case at_opcode: return parse_instruction_statement();
    case at_globl:
    case at_align:
    case at_balign:
    case at_p2align:
    case at_lcomm:
    case at_comm: return parse_layout_directive();
    case at_byte: return build_constant(ck_8bit);
    case at_word: return build_constant(ck_16bit);
    case at_long: return build_constant(ck_32bit);
    case at_quad:
    case at_single:
    case at_double:
    case at_tfloat: return build_real_constant(token);
    case at_ascii:
    case at_asciz: return build_string_constant(token == at_asciz);
    case at_label: define_pascal_label(); break;
    case at_local_label: define_local_label(); break;
    case at_text: start_section(sk_code); break;
    case at_data: start_section(sk_data); break;
    case at_init: start_section(sk_init); break;
    case at_fini: start_section(sk_fini); break;
    case at_separator: break;
    default: emit_message(msg::asm_syntax_error); return consume_to_statement_end(skip_to_statement_end);
    }
    next_token();
}

void tattreader::define_pascal_label()
{
    if (TAsmLabel* label = find_pascal_label(upper_shortstring(asm_token_text), label_placed))
        current_list.concat(create_label_item(label));
    else
        emit_message(msg::asm_unknown_label, asm_token_text);
}

void tattreader::define_local_label()
{
    TLocalLabel& label = find_or_create_local_label(asm_token_text);
    if (std::exchange(label.emitted, true))
        emit_message(msg::asm_duplicate_local_symbol, asm_token_text);
    else
        current_list.concat(create_label_item(label.asm_label));
}

tattreader::TLocalLabel& tattreader::find_or_create_local_label(const std::string& name)
{
    TLocalLabel& label = local_labels[name];
    if (!label.asm_label) {
        label.asm_label = active_asm_data->get_jump_label();
        label.asm_label->add_symbol_ref();
    }
    return label;
}

TAsmLabel* tattreader::find_label(const std::string& name)
{
    return is_local_label(name) ? find_or_create_local_label(name).asm_label
                                : find_pascal_label(name, label_referenced);
}

void tattreader::check_local_labels() const
{
    std::map<int32_t, std::string_view> undefined; // in the order of their first use
    for (const auto& [name, label] : local_labels)
        if (!label.emitted)
            undefined[label.asm_label->label_number] = name;
    for (const auto& [number, name] : undefined)
        emit_message(msg::asm_unknown_label, name);
}

// The directives that take a name or an alignment.
void tattreader::parse_layout_directive()
{
    const tasmtoken directive = asm_token;
    next_token();
    const std::string name = asm_token_text;
    switch (directive) {
    case at_globl:
        consume_token(at_identifier);
        current_list.concat(create_global_symbol_item_by_name(name, st_label));
        break;
    case at_lcomm:
    case at_comm: {
        consume_token(at_identifier);
        consume_token(at_comma);
        const int32_t size = build_constant_expression();
        current_list.concat(directive == at_comm ? create_global_datablock(name, size) : create_datablock(name, size));
        break;
    }
    case at_p2align: {
        const int32_t exponent = build_constant_expression();
        append_align(exponent < 0 ? 1 : 1 << std::min(exponent, 30));
        break;
    }
    default:
        append_align(build_constant_expression());
        if (directive == at_align)
            emit_message(msg::asm_align_is_target_specific);
    }
    if (asm_token != at_separator)
        consume_token(at_separator);
}

void tattreader::append_align(int32_t alignment)
{
    if (alignment > max_item_alignment && std::has_single_bit(static_cast<uint32_t>(alignment)))
        emit_message(msg::asm_constant_out_of_bounds);
    current_list.concat(create_align(alignment));
}

void tattreader::start_section(tsectionkind kind)
{
    const std::string name = lower_shortstring(active_procedure_info->procdef->get_mangled_name());
    new_section(current_list, kind, name, sord_normal, 0);
    last_section_kind = kind;
}

void tattreader::build_constant(taiconstkind kind)
{
    static constexpr enum_set<tasmtoken> expression_starts{
        at_integer, at_left_paren, at_plus, at_minus, at_identifier, at_type, at_sizeof, at_vmtoffset, at_not};

    next_token();
    while (!at_statement_end()) {
        if (expression_starts.has(asm_token)) {
            append_constant_expression(kind);
        } else if (asm_token == at_string) {
            if (asm_token_text.size() > 1)
                emit_message(msg::asm_string_not_allowed);
            // A character stands for its code, in as many bytes as the directive gives every value.
            if (kind == ck_8bit)
                current_list.concat(create_tai_string(asm_token_text));
            else if (!asm_token_text.empty())
                current_list.concat(create_checked_constant(kind, static_cast<uint8_t>(asm_token_text[0])));
            next_token();
            if (!at_operand_end())
                emit_message(msg::asm_invalid_string_expression);
        } else if (!accept_token(at_comma)) {
            emit_message(msg::asm_constant_syntax_error);
            consume_to_statement_end(skip_to_statement_end);
        }
    }
}

void tattreader::append_constant_expression(taiconstkind kind)
{
    const Expression expression = build_const_symbol_expression({});
    if (!expression.symbol) {
        current_list.concat(create_checked_constant(kind, expression.value()));
        return;
    }
    if (kind != ck_32bit)
        emit_message(msg::asm_32bit_address_constant);
    current_list.concat(create_const_symbol_offset(expression.symbol, expression.value()));
}

void tattreader::build_real_constant(tasmtoken directive)
{
    bool failed = false;
    next_token();
    while (!at_statement_end()) {
        accept_token(at_plus);
        const bool negative = accept_token(at_minus);
        if (asm_token == at_integer || asm_token == at_float)
            current_list.concat(create_real_item(directive, convert_real((negative ? "-" : "") + asm_token_text)));
        else if (asm_token != at_comma && !std::exchange(failed, true))
            emit_message(msg::asm_invalid_float_expression);
        if (!at_statement_end())
            next_token();
    }
}

void tattreader::build_string_constant(bool zero_terminated)
{
    bool failed = false;
    for (next_token(); !at_statement_end(); next_token()) {
        if (asm_token == at_string)
            current_list.concat(create_tai_string(zero_terminated ? asm_token_text + '\0' : asm_token_text));
        else if (asm_token != at_comma && !std::exchange(failed, true))
            emit_message(msg::asm_invalid_string_expression);
    }
}
