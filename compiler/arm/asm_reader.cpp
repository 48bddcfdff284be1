/*
 * Turns the ARM instructions of an asm block into items of current_list. A word is first split
 * into opcode, condition and postfix, which stay in fields of the reader until
 * parse_instruction_statement copies them. The operands are then built between the commas, each
 * according to its first token, and their number and form are checked before the instruction is
 * made. An error found up to that point keeps the instruction out of the list.
 */
#include "arm/asm_reader.h"

#include "asm/inline/gnu_reader.h"
#include "asm/inline/operand.h"
#include "base/messages.h"
#include "base/text/text.h"
#include "symbols/defs/proc_def.h"
#include "symbols/procinfo.h"

#include <algorithm>
#include <initializer_list>

namespace {

// Some registers have two names here: V4 and WR are both r7, V6 and SB are r9, V7 and SL are r10,
// V8 and FP are r11. The comparison in recognise_register is exact, so a word matches only in
// upper case.
constexpr std::pair<std::string_view, tregcode> register_aliases[] = {
    {"A1", reg_r0},  {"A2", reg_r1},  {"A3", reg_r2},  {"A4", reg_r3},  {"V1", reg_r4},
    {"V2", reg_r5},  {"V3", reg_r6},  {"V4", reg_r7},  {"V5", reg_r8},  {"V6", reg_r9},
    {"V7", reg_r10}, {"V8", reg_r11}, {"WR", reg_r7},  {"SB", reg_r9},  {"SL", reg_r10},
    {"FP", reg_r11}, {"IP", reg_r12}, {"SP", reg_r13}, {"LR", reg_r14}, {"PC", reg_r15},
};

// Cuts the longest name off the front of the word. The enumeration's first value, 0, stands for none.
template <class Enum>
Enum take_longest_name(std::string_view& word, std::string_view (*name_of)(Enum), int count)
{
    Enum longest{};
    size_t length = 0;
    for (int value = 1; value < count; ++value) {
        const std::string_view name = name_of(static_cast<Enum>(value));
        // Only a strictly longer name replaces the one found, so empty names never match and the
        // first of two equally long ones wins. With LDR and LDRH among the names, "LDRHI" gives
        // LDRH and leaves "I".
        if (name.size() > length && equal_nocase(word.substr(0, name.size()), name)) {
            longest = static_cast<Enum>(value);
            length = name.size();
        }
    }
    // Without a match the length is still 0 and the word stays whole.
    word.remove_prefix(length);
    return longest;
}

// These two take a base register, perhaps with "!", as the first operand and a register list as
// the second.
bool is_block_transfer(tarmopcode opcode)
{
    return opcode == arm_ldm || opcode == arm_stm;
}

// LDRHIB is LDR on HI of a byte, not LDRH in a block mode.
bool takes_block_mode(tarmopcode opcode)
{
    return is_block_transfer(opcode) || opcode == arm_lfm || opcode == arm_sfm;
}

// The fourth operand of these multiplications is a plain register, so neither
// must_be_shifter_operand nor build_operands may take it for a shifter.
bool takes_four_registers(tarmopcode opcode)
{
    static constexpr enum_set<tarmopcode, 128> four_registers{
        arm_mla,    arm_smlal,  arm_smull,  arm_umlal,   arm_umull,   arm_smlabb,  arm_smlabt, arm_smlatb,
        arm_smlatt, arm_smlawb, arm_smlawt, arm_smlalbb, arm_smlalbt, arm_smlaltb, arm_smlaltt};
    return four_registers.has(opcode);
}

// The multiple transfers of the FPA give their number of registers with or without "#".
bool takes_register_count(tarmopcode opcode, int index)
{
    return index == 1 && (opcode == arm_lfm || opcode == arm_sfm);
}

// `index` counts from 0. The moves and comparisons take their shifter behind one register, the others behind two;
// `add r0, r1, lsl #2` adds to r0 itself.
bool must_be_shifter_operand(tarmopcode opcode, int index)
{
    static constexpr enum_set<tarmopcode, 128> moves_and_comparisons{arm_mov, arm_mvn, arm_cmp,
                                                                     arm_cmn, arm_tst, arm_teq};
    // The shifter of `mov r0, r1, lsl #2` has index 2, that of `add r0, r1, r2, lsl #2` has index
    // 3.
    return index == (moves_and_comparisons.has(opcode) ? 2 : 3) && !takes_four_registers(opcode);
}

// A shift is named where a register may be followed by one.
bool is_shift_name(std::string_view word)
{
    // The name must use up the whole word: "LSL" is a shift, "LSLX" an ordinary identifier.
    std::string_view rest = word;
    return take_longest_name(rest, shift_mode_name, shift_mode_count) != shift_none && rest.empty();
}

// How many operands an instruction takes, as the encoder reads them, so that no later pass reads past the last one.
// An opcode not named takes from one to four.
struct OperandCount {
    std::initializer_list<tarmopcode> opcodes;
    // Both bounds are inclusive.
    int least, most;
};
// A shifter counts as an operand of its own, so `add r0, r1, r2, lsl #2` has four. An address
// counts as one together with its post-index, so `ldr r0, [r1], #4` has two.
constexpr OperandCount operand_counts[] = {
    {{arm_and, arm_eor, arm_sub, arm_rsb, arm_add, arm_adc, arm_sbc, arm_rsc, arm_orr, arm_bic}, 2, 4},
    {{arm_tst, arm_teq, arm_cmp, arm_cmn, arm_mov, arm_mvn, arm_mul}, 2, 3},
    {{arm_clz}, 2, 2},
    {{arm_qadd, arm_qsub, arm_qdadd, arm_qdsub, arm_smulbb, arm_smultb, arm_smulbt, arm_smultt, arm_smulwb, arm_smulwt,
      arm_swp, arm_swpb},
     3,
     3},
    {{arm_mla, arm_umull, arm_umlal, arm_smull, arm_smlal, arm_smlabb, arm_smlatb, arm_smlabt, arm_smlatt, arm_smlawb,
      arm_smlawt, arm_smlalbb, arm_smlaltb, arm_smlalbt, arm_smlaltt},
     4,
     4},
    {{arm_ldr, arm_ldrb, arm_ldrt, arm_ldrbt, arm_ldrh, arm_ldrsb, arm_ldrsh, arm_str, arm_strb, arm_strt, arm_strbt,
      arm_strh, arm_ldm, arm_stm},
     2,
     2},
    {{arm_ldrd, arm_strd}, 2, 3},
    {{arm_pld, arm_b, arm_bl, arm_bx, arm_blx, arm_swi}, 1, 1},
    {{arm_bkpt}, 0, 1},
    {{arm_adf, arm_muf, arm_suf, arm_rsf, arm_dvf, arm_rdf, arm_rpw, arm_rmf, arm_fml, arm_fdv, arm_frd, arm_pol,
      arm_lfm, arm_sfm},
     3,
     3},
    {{arm_mvf, arm_mnf, arm_abs, arm_rnd, arm_sqt, arm_log,  arm_lgn, arm_exp, arm_sin, arm_cos, arm_tan,
      arm_asn, arm_acs, arm_atn, arm_cmf, arm_cnf, arm_cmfe, arm_flt, arm_fix, arm_ldf, arm_stf},
     2,
     2},
    {{arm_wfs, arm_rfs, arm_rfc}, 1, 1},
};

// The result refers to static data and stays valid after the call.
const OperandCount& operand_count_of(tarmopcode opcode)
{
    static constexpr OperandCount any{{}, 1, max_operands};
    for (const OperandCount& row : operand_counts)
        if (std::ranges::find(row.opcodes, opcode) != row.opcodes.end())
            return row;
    return any;
}

// False for what the assembler file could not express.
bool is_well_formed(const TOperand& operand, tarmopcode opcode, int index)
{
    const tmemoryref& ref = operand.ref;
    // The base of a block transfer is a plain register or the reference that
    // build_register_operand makes of `r0!`. An index, an offset or a symbol has no place in it.
    if (index == 0 && is_block_transfer(opcode))
        return operand.kind == aok_register ||
               (operand.kind == aok_reference && !ref.symbol && ref.index == reg_none && ref.offset == 0);
    if (takes_register_count(opcode, index))
        return operand.kind == aok_constant;
    // An operand left empty, as between two commas or behind the last one, still has the kind
    // aok_none and is refused here.
    if (operand.kind != aok_reference)
        return operand.kind != aok_none;
    // A symbol is addressed alone, without a base or index register.
    if (ref.symbol)
        return ref.base == reg_none && ref.index == reg_none;
    // A jump cannot go through an address in brackets, and an index register excludes an offset:
    // `[r1, r2]` and `[r1, #4]` pass for a load.
    return !is_call_or_jump(opcode) && (ref.index == reg_none || ref.offset == 0);
}

// The build_ methods report errors themselves. The try_build_ methods return false for a syntax
// error and leave the message to their caller. Both kinds start with asm_token on the first token
// of what they read and go on to the token behind it.
class tarmattreader final : public tattreader {
    void parse_instruction_statement() override;
    bool recognise_opcode(std::string_view word) override;
    tregcode recognise_register(std::string_view word) const override;

    void build_operands(TInstruction& instruction);
    void build_operand(TOperand& operand, tarmopcode opcode, int index);
    void build_register_operand(TOperand& operand, tarmopcode opcode);
    void build_constant_operand(TOperand& operand);
    void build_register_list(TOperand& operand);
    void build_named_operand(TOperand& operand, tarmopcode opcode);
    void build_variable_operand(TOperand& operand, const std::string& name);
    void build_offsets(TOperand& operand, const std::string& name);
    void build_reference(TOperand& operand);
    bool try_build_reference(tmemoryref& ref);
    bool try_build_reference_offset(tmemoryref& ref);
    bool try_build_shifter(tarmshifterop& shifter, ExpressionEnds ends);
    bool try_build_shifter_operand(TOperand& operand);
    tregcode read_register();

    // Of the current opcode token.
    tarmopcode actual_opcode = arm_none;
    tarmcondition actual_condition = cond_none;
    tarmoppostfix actual_postfix = post_none;
};

// Splits a word in the order opcode, condition, postfix. When letters are left over, it tries
// again with a shorter opcode. The fields describe an instruction only if the result is true;
// after false they hold what the last attempt left.
bool tarmattreader::recognise_opcode(std::string_view word)
{
    actual_postfix = post_none;
    // BLS is a branch on LS, not a BL that sets the flags.
    if (word.size() == 3 && word[0] == 'B') {
        std::string_view rest = word.substr(1);
        actual_opcode = arm_b;
        actual_condition = take_longest_name(rest, condition_name, condition_count);
        // BIC and BLX leave letters over here and go on to the loop, which sets the opcode and the
        // condition anew.
        if (rest.empty())
            return true;
    }
    // The longest opcode may take letters of the condition: STRHI is STR on HI, not STRH with I behind it.
    for (size_t length = word.size(); length > 0; --length) {
        std::string_view rest = word.substr(0, length);
        actual_opcode = take_longest_name(rest, opcode_name, opcode_count);
        if (actual_opcode == arm_none)
            return false;
        // The rest is cut from the whole word, not from the shortened front in which the opcode
        // was searched.
        rest = word.substr(opcode_name(actual_opcode).size());
        actual_condition = take_longest_name(rest, condition_name, condition_count);
        actual_postfix = take_longest_name(rest, postfix_name, postfix_count);
        // The postfixes from post_ia on are the block modes. LDRHIB is first tried as LDRH with
        // IB, which this refuses, and then as LDR with HI and B.
        if (rest.empty() && (actual_postfix < post_ia || takes_block_mode(actual_opcode)))
            return true;
        // Together with the loop's decrement this cuts the last letter off the opcode just tried.
        // STRHI fails as STRH, whose length is 4, so the next search sees only "STR" and leaves
        // "HI" for the condition.
        length = opcode_name(actual_opcode).size();
    }
    return false;
}

// The aliases come before the names that the base class knows.
tregcode tarmattreader::recognise_register(std::string_view word) const
{
    for (const auto& [alias, reg] : register_aliases)
        if (word == alias)
            return reg;
    return tattreader::recognise_register(word);
}

void tarmattreader::parse_instruction_statement()
{
    // The position and the three fields belong to the opcode token, so they are copied before
    // next_token moves on.
    const tfileposition position = active_file_position;
    const int32_t earlier_errors = get_error_count();
    TInstruction instruction{.opcode = actual_opcode, .condition = actual_condition, .postfix = actual_postfix};
    next_token();
    // Only BKPT may stand alone. Any other opcode without operands still goes through
    // build_operands, which counts one empty operand for the checks below to refuse.
    if (!at_statement_end() || instruction.opcode != arm_bkpt)
        build_operands(instruction);
    // After an error the operands may be half built, so neither the checks nor the list get to see
    // them.
    if (get_error_count() != earlier_errors)
        return;

    const OperandCount& count = operand_count_of(instruction.opcode);
    if (instruction.operand_count < count.least)
        return emit_message(msg::asm_too_few_operands, opcode_name(instruction.opcode));
    if (instruction.operand_count > count.most)
        return emit_message(msg::asm_too_many_operands);
    for (int index = 0; index < instruction.operand_count; ++index)
        if (!is_well_formed(instruction.operands[index], instruction.opcode, index))
            return emit_message(msg::asm_operand_syntax_error);

    // `b label` arrives as a memory reference, but a jump needs the symbol itself. is_well_formed
    // has already made sure that the reference of a jump has a symbol.
    TOperand& target = instruction.operands[0];
    if (is_call_or_jump(instruction.opcode) && target.kind == aok_reference)
        target.set_symbol(target.ref.symbol, target.ref.offset);
    // The new item is the last of current_list from here on, which the position and the message
    // below rely on.
    instruction.make_instruction_item(current_list);
    *current_list.last->line_info() = position;
    // A load reaches no further than 4 KB from itself, so never into the data.
    if (addresses_memory_by_last_operand(instruction.opcode) &&
        instruction.operands[instruction.operand_count - 1].names_global)
        emit_message_at(position, msg::invalid_opcode_and_operands,
                        as<tai_cpu_abstract>(current_list.last)->describe());
}

// Only a comma moves on to the next operand. Tokens left over before it go to the same operand
// again, which is why the builders look at the kind it already has.
void tarmattreader::build_operands(TInstruction& instruction)
{
    int index = 0;
    while (!at_statement_end()) {
        if (!accept_token(at_comma)) {
            build_operand(instruction.operands[index], instruction.opcode, index);
            continue;
        }
        // Checked before the index grows, so it never passes the end of the operands array.
        if (index + 1 == max_operands) {
            emit_message(msg::asm_too_many_operands);
            consume_to_statement_end(skip_to_statement_end);
            break;
        }
        // Must be asked before the index moves on to the operand behind the comma.
        const bool follows_register = instruction.operands[index].kind == aok_register;
        ++index;
        // In `add r0, r1, lsl #2` the word LSL comes at index 2 behind a register and starts a
        // shifter. At index 1 the same word is read as an ordinary name.
        const bool names_shift = follows_register && index >= 2 && asm_token == at_identifier &&
                                 is_shift_name(asm_token_text) && !takes_four_registers(instruction.opcode);
        // Where a shifter is required, anything else is an error: `add r0, r1, r2, r3` fails here.
        if ((names_shift || must_be_shifter_operand(instruction.opcode, index)) &&
            !try_build_shifter_operand(instruction.operands[index])) {
            emit_message(msg::asm_shifter_syntax_error);
            consume_to_statement_end(skip_to_statement_end);
        }
    }
    // The index is that of the last operand, so a trailing comma adds an empty one to the count.
    instruction.operand_count = index + 1;
}

void tarmattreader::build_operand(TOperand& operand, tarmopcode opcode, int index)
{
    // Leaves the operand as it is, for is_well_formed to refuse if nothing was read into it
    // before.
    if (at_operand_end())
        return;
    // The bare count in `lfm f0, 4, [r0]`; elsewhere an integer needs its "#".
    if (asm_token == at_integer && takes_register_count(opcode, index))
        return build_constant_operand(operand);
    switch (asm_token) {
    case at_identifier: return build_named_operand(operand, opcode);
    case at_register: return build_register_operand(operand, opcode);
    case at_left_brace: return build_register_list(operand);
    case at_left_bracket: return build_reference(operand);
    case at_hash: next_token(); return build_constant_operand(operand);
    // The bad token is skipped, or build_operands would meet it again without end.
    default: emit_message(msg::asm_operand_syntax_error); next_token();
    }
}

tregcode tarmattreader::read_register()
{
    // Saved first, because consuming the token may replace actual_register.
    const tregcode reg = actual_register;
    consume_token(at_register);
    return reg;
}

void tarmattreader::build_register_operand(TOperand& operand, tarmopcode opcode)
{
    const tregcode reg = read_register();
    if (at_operand_end()) {
        if (operand.kind != aok_none && operand.kind != aok_register)
            emit_message(msg::asm_invalid_operand_type);
        operand.kind = aok_register;
        operand.reg = reg;
    } else if (is_block_transfer(opcode) && accept_token(at_not)) {
        // `r0!` becomes a pre-indexed reference with r0 as its base and no offset.
        operand.init_operand_ref();
        operand.ref.base = reg;
        operand.ref.address_mode = am_preindexed;
    } else {
        emit_message(msg::asm_operand_syntax_error);
    }
}

void tarmattreader::build_constant_operand(TOperand& operand)
{
    if (operand.kind != aok_none && operand.kind != aok_constant)
        emit_message(msg::asm_invalid_operand_type);
    operand.kind = aok_constant;
    operand.add_offset_to_operand(build_constant_expression({ends_before_base_register}));
}

// Reads single registers and ranges: `{r0-r3, lr}` adds the numbers 0 to 3 and then 14. Only core
// registers are accepted.
void tarmattreader::build_register_list(TOperand& operand)
{
    operand.kind = aok_register_set;
    next_token();
    do {
        const tregcode first = read_register();
        const tregcode last = accept_token(at_minus) ? read_register() : first;
        if (get_register_class(first) != rc_int || get_register_class(last) != rc_int)
            emit_message(msg::asm_operand_syntax_error);
        // The upper end is raised to the first register if need be, so the range handed over never
        // runs backwards.
        operand.regset.add(RegisterSet::range(get_register_number(first), get_register_number(std::max(first, last))));
    } while (accept_token(at_comma));
    consume_token(at_right_brace);
}

// A name is looked up as a label first, then as an integer constant, as a type in front of "(" and
// at last as a variable or special name. A label therefore hides a constant of the same name.
void tarmattreader::build_named_operand(TOperand& operand, tarmopcode opcode)
{
    // Copied, because next_token replaces the token's text while the name is still needed.
    const std::string name = asm_token_text;
    TAsmLabel* label = find_label(name);
    // The constant expression begins with the name itself, so this comes before next_token.
    if (!label && search_int_constant(name))
        return build_constant_operand(operand);

    next_token();
    if (label) {
        operand.init_operand_ref();
        operand.ref.symbol = label;
    } else if (asm_token == at_left_paren && search_type_size(name)) {
        // Remembered for build_offsets, which then allows a field of a parameter.
        operand.has_type = true;
        next_token();
        // Index 0 keeps the rule for register counts, which holds at index 1, out of the
        // parentheses.
        build_operand(operand, opcode, 0);
        consume_token(at_right_paren);
    } else {
        build_variable_operand(operand, name);
    }
    build_offsets(operand, name);
    if (asm_token == at_left_paren)
        build_reference(operand);
}

void tarmattreader::build_variable_operand(TOperand& operand, const std::string& name)
{
    // Symbols of the program come first, so one called __RESULT would win over the special name.
    if (operand.setup_var_operand(name))
        return;
    if (name == "__HIGH") {
        consume_token(at_left_paren);
        // `__HIGH(DATA)` looks up the symbol "highDATA". The text is taken while the identifier is
        // still the current token.
        const std::string bound = "high" + asm_token_text;
        if (!operand.setup_var_operand(bound))
            emit_message(msg::unknown_identifier, bound);
        consume_token(at_identifier);
        consume_token(at_right_paren);
    } else if (name == "__RESULT") {
        operand.set_result_operand();
    } else if (name == "__SELF") {
        operand.setup_self_operand();
    } else if (name == "__OLDEBP") {
        operand.setup_parentframe_operand();
    } else {
        emit_message(msg::unknown_identifier, name);
    }
}

// The ".field" and "+4" behind a name.
void tarmattreader::build_offsets(TOperand& operand, const std::string& name)
{
    const bool has_field = asm_token == at_dot;
    // Without a field the path is empty and has no method.
    const FieldPath path = has_field ? build_record_offset_size(name) : FieldPath();
    // A path that ends in a method makes the operand that method's symbol, which is allowed only
    // while the operand is a constant of value 0.
    if (path.method) {
        if (operand.kind != aok_constant || operand.value != 0)
            emit_message(msg::asm_wrong_symbol_type);
        operand.set_symbol(path.method, 0);
    }
    const bool has_sum = asm_token == at_plus || asm_token == at_minus;
    const int32_t sum = has_sum ? build_constant_expression({ends_before_base_register}) : 0;

    // A symbol takes no offset, so a sum or a data field behind it is an error and nothing is
    // added.
    if (operand.kind == aok_symbol) {
        if (has_sum || (has_field && !path.method))
            emit_message(msg::asm_invalid_symbol_reference);
        return;
    }
    // A structured parameter may have been passed by its address.
    if (has_field && operand.kind == aok_local && operand.local.local_sym->sym_kind == symkind_paravar &&
        !operand.has_type && active_procedure_info->procdef->calling_convention != cc_register)
        emit_message(msg::asm_parameter_field_access);
    // A field at offset 8 followed by "+4" moves the operand by 12 in all.
    if (has_field || has_sum) {
        operand.add_offset_to_operand(path.offset);
        operand.add_offset_to_operand(sum);
    }
}

void tarmattreader::build_reference(TOperand& operand)
{
    operand.init_operand_ref();
    if (!try_build_reference(operand.ref)) {
        emit_message(msg::asm_invalid_reference);
        // The rest of the statement is dropped, so that it causes no further messages.
        consume_to_statement_end(skip_to_statement_end);
    }
}

// Accepts `[r1]`, `[r1, #4]`, `[r1, #4]!` and `[r1], #4`. The last two change the address mode to
// pre-indexed and post-indexed.
bool tarmattreader::try_build_reference(tmemoryref& ref)
{
    if (!accept_token(at_left_bracket) || asm_token != at_register)
        return false;
    ref.base = read_register();
    if (accept_token(at_right_bracket)) {
        // A comma behind the bracket always starts a post-index. Without one the statement has to
        // end, so `[r1]!` is refused.
        if (!accept_token(at_comma))
            return at_statement_end();
        ref.address_mode = am_postindexed;
        return try_build_reference_offset(ref);
    }
    if (!accept_token(at_comma) || !try_build_reference_offset(ref) || !accept_token(at_right_bracket))
        return false;
    if (accept_token(at_not))
        ref.address_mode = am_preindexed;
    return true;
}

// `#offset`, or an index register with its sign and a shift by a constant: `-r2, lsl #2`.
bool tarmattreader::try_build_reference_offset(tmemoryref& ref)
{
    if (accept_token(at_hash)) {
        // The sum is formed in 64 bits, where it cannot overflow, and then cut to 32.
        ref.offset = static_cast<int32_t>(int64_t{ref.offset} + build_constant_expression({ends_at_closing_bracket}));
        return true;
    }
    // "-" makes the index negative; "+" is allowed and changes nothing.
    if (accept_token(at_minus))
        ref.sign_index = -1;
    else
        accept_token(at_plus);
    if (asm_token != at_register)
        return false;
    ref.index = read_register();
    if (!accept_token(at_comma))
        return true;
    tarmshifterop shifter;
    // An address takes only a constant shift: `[r1, r2, lsl #2]` is read, `[r1, r2, lsl r3]` is
    // refused.
    if (!try_build_shifter(shifter, {ends_at_closing_bracket}) || shifter.shift_register != reg_none)
        return false;
    ref.shift_mode = shifter.shift_mode;
    ref.shift_amount = shifter.shift_amount;
    return true;
}

bool tarmattreader::try_build_shifter(tarmshifterop& shifter, ExpressionEnds ends)
{
    // The view looks into the token's text, so it is used up before next_token replaces that text.
    std::string_view word = asm_token_text;
    shifter.shift_mode = take_longest_name(word, shift_mode_name, shift_mode_count);
    if (asm_token != at_identifier || !word.empty() || shifter.shift_mode == shift_none)
        return false;
    next_token();

    // RRX has no amount, so nothing may be read behind it.
    if (shifter.shift_mode == shift_rrx)
        return true;
    if (asm_token == at_register) {
        shifter.shift_register = read_register();
        return true;
    }
    if (!accept_token(at_hash))
        return false;
    // The range is checked on the full value, not on the stored byte: 256 would be stored as 0,
    // but the result is false.
    const int32_t amount = build_constant_expression(ends);
    shifter.shift_amount = static_cast<uint8_t>(amount);
    return amount >= 0 && amount <= 32;
}

bool tarmattreader::try_build_shifter_operand(TOperand& operand)
{
    // Set before the shift is read, so the operand counts as a shifter even if reading fails.
    operand.kind = aok_shifter;
    return try_build_shifter(operand.shifter, {});
}

} // namespace

void register_arm_asm_reader()
{
    // Both modes share this factory, so a STANDARD block is read exactly like a GAS one.
    constexpr auto reader_class = factory<tbaseasmreader()>::of<tarmattreader>();
    register_asm_mode({asmmode_gas, "GAS", reader_class});
    register_asm_mode({asmmode_standard, "STANDARD", reader_class});
}
