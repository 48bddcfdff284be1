// Reads asm blocks in GNU syntax: labels, data directives and constant expressions. The back end's subclass adds
// the instructions. The work is split over tokenizer.cpp, expression.cpp and block_parser.cpp.
//
// A word means something else at the start of a statement (label, directive or opcode) than further on (register
// or name), so the tokenizer tracks where it stands.
#pragma once

#include "asm/inline/names.h"
#include "asm/inline/reader.h"

#include <unordered_map>

// clang-format off
enum tasmtoken : uint8_t {
    at_none, at_label, at_local_label, at_string, at_integer, at_float,
    at_comma, at_left_paren, at_right_paren, at_colon, at_dot, at_plus, at_minus, at_star,
    at_separator, // ";" or a line end
    at_identifier, at_register, at_opcode,
    at_slash, at_dollar, at_hash, at_left_brace, at_right_brace, at_left_bracket, at_right_bracket,
    at_byte, at_word, at_long, at_quad, at_globl, at_align, at_balign, at_p2align, at_ascii, at_asciz,
    at_lcomm, at_comm, at_single, at_double, at_tfloat, at_data, at_text, at_init, at_fini,
    at_end, at_type, at_sizeof, at_vmtoffset,
    at_percent, at_shl, at_shr, at_not, at_and, at_or, at_xor, at_at_sign,
};
// clang-format on

/// How far a skip after an error goes.
enum SkipTarget : uint8_t { skip_to_statement_end, skip_to_operand_end };

/// What else ends a constant expression than the end of the operand: a "(" after a number or name, which starts the
/// base register of an offset, and a closing bracket, when the expression stands inside one.
enum ExpressionEnd : uint8_t { ends_before_base_register, ends_at_closing_bracket };
using ExpressionEnds = enum_set<ExpressionEnd>;

class tattreader : public tbaseasmreader {
public:
    TAsmList assemble_block() final;

protected:
    // Called on an opcode token; reads up to the end of the statement.
    virtual void parse_instruction_statement() = 0;
    // The words are in upper case.
    virtual bool recognise_opcode(std::string_view word) = 0;
    virtual tregcode recognise_register(std::string_view word) const;

    // Any other token than the expected one is fatal.
    void consume_token(tasmtoken expected);
    void next_token();
    bool accept_token(tasmtoken token);
    bool at_statement_end() const { return asm_token == at_separator || asm_token == at_end; }
    bool at_operand_end() const { return at_statement_end() || asm_token == at_comma; }
    void consume_to_statement_end(SkipTarget target);

    int32_t build_constant_expression(ExpressionEnds ends = {});
    // Reads the ".field" parts that follow `base_name`.
    FieldPath build_record_offset_size(std::string base_name, WantedOffset wanted = want_field_offset);
    // A .L label of this block or a declared Pascal label; null for any other name.
    TAsmLabel* find_label(const std::string& name);

    TAsmList current_list;
    tasmtoken asm_token = at_none;
    std::string asm_token_text;
    tregcode actual_register = reg_none;

private:
    // tokenizer.cpp
    static bool is_local_label(std::string_view word) { return word.starts_with(".L"); }
    void read_char();
    void read_while(bool (*belongs)(char));
    void get_token();
    tasmtoken read_statement_start();
    tasmtoken read_operand_token();
    tasmtoken read_dotted_word();
    tasmtoken read_identifier();
    tasmtoken read_number();
    tasmtoken read_float();
    tasmtoken read_string();

    // expression.cpp
    struct Expression {
        std::string text; // in the evaluator's notation
        TAsmSymbol* symbol = nullptr;
        bool failed = false;

        int32_t value() const;
    };
    Expression build_const_symbol_expression(ExpressionEnds ends);
    void add_name_to_expression(Expression& expression);
    void add_symbol_to_expression(Expression& expression, TAsmSymbol* symbol);
    TAsmSymbol* find_relocatable_symbol(const std::string& name);
    int32_t read_size_operand();
    int32_t read_vmt_offset_operand();

    // block_parser.cpp
    struct TLocalLabel {
        TAsmLabel* asm_label = nullptr;
        bool emitted = false;
    };
    void parse_statement();
    void define_pascal_label();
    void define_local_label();
    TLocalLabel& find_or_create_local_label(const std::string& name);
    void check_local_labels() const;
    void parse_layout_directive();
    void append_align(int32_t alignment);
    void start_section(tsectionkind kind);
    void build_constant(taiconstkind kind);
    void append_constant_expression(taiconstkind kind);
    void build_real_constant(tasmtoken directive);
    void build_string_constant(bool zero_terminated);

    char ch = 0; // the first character behind the current token
    bool line_start = true;
    tasmtoken prev_token = at_none;
    tsectionkind last_section_kind = sk_code;
    std::unordered_map<std::string, TLocalLabel> local_labels;
};
