// The parts of an ARM mnemonic: `ldrneb` is the opcode ldr, the condition ne and the postfix b.
// They sit below the back end because the jump optimiser and the inline assembler need them too.
#pragma once

#include "symbols/registers.h"

#include <cstdint>
#include <string_view>

// clang-format off
#define ARM_MNEMONICS(X) \
    X(none) X(abs) X(acs) X(asn) X(atn) X(adc) X(add) X(adf) X(and) X(b) X(bic) X(bl) X(blx) X(bkpt) X(bx) X(cdp) \
    X(cmf) X(cmfe) X(cmn) X(cmp) X(clz) X(cnf) X(cos) X(dvf) X(eor) X(exp) X(fdv) X(flt) X(fix) X(fml) X(frd) \
    X(ldc) X(ldm) X(ldrbt) X(ldrb) X(ldr) X(ldrh) X(ldrsb) X(ldrsh) X(ldrt) X(ldf) X(lfm) X(lgn) X(log) X(mcr) \
    X(mla) X(mov) X(mnf) X(muf) X(mul) X(mvf) X(mvn) X(orr) X(rdf) X(rfs) X(rfc) X(rmf) X(rpw) X(rsb) X(rsc) \
    X(rsf) X(rnd) X(pol) X(sbc) X(sfm) X(sin) X(smlal) X(smull) X(sqt) X(suf) X(stf) X(stm) X(str) X(strb) \
    X(strbt) X(strh) X(strt) X(sub) X(swi) X(swp) X(swpb) X(tan) X(teq) X(tst) X(umlal) X(umull) X(wfs) \
    /* The DSP extension of ARMv5TE. */ \
    X(ldrd) X(mcrr) X(mrrc) X(pld) X(qadd) X(qdadd) X(qdsub) X(qsub) X(smlabb) X(smlabt) X(smlatb) X(smlatt) \
    X(smlalbb) X(smlalbt) X(smlaltb) X(smlaltt) X(smlawb) X(smlawt) X(smulbb) X(smulbt) X(smultb) X(smultt) \
    X(smulwb) X(smulwt) X(strd)
// clang-format on

enum tarmopcode : uint8_t {
#define X(mnemonic) arm_##mnemonic,
    ARM_MNEMONICS(X)
#undef X
};
constexpr int opcode_count = arm_strd + 1;

enum tarmcondition : uint8_t {
    cond_none,
    cond_eq,
    cond_ne,
    cond_cs,
    cond_cc,
    cond_mi,
    cond_pl,
    cond_vs,
    cond_vc,
    cond_hi,
    cond_ls,
    cond_ge,
    cond_lt,
    cond_gt,
    cond_le,
    cond_al,
    cond_nv,
};
constexpr int condition_count = cond_nv + 1;

enum tarmoppostfix : uint8_t {
    post_none,
    post_s, // set the flags; on the FPA, single precision
    post_d, // the other FPA precisions
    post_e,
    post_p,
    post_ep,
    post_b, // transfer sizes; t is a user-mode transfer
    post_sb,
    post_bt,
    post_h,
    post_sh,
    post_t,
    post_ia, // block-transfer modes
    post_ib,
    post_da,
    post_db,
    post_fd,
    post_fa,
    post_ed,
    post_ea,
};
constexpr int postfix_count = post_ea + 1;
constexpr int shift_mode_count = shift_rrx + 1;

// In lower case; empty for cond_none, post_none and shift_none. The tables are here, and not behind the functions,
// so that the text writer can make its own fixed-width copies of them when it is compiled.
inline constexpr std::string_view opcode_names[opcode_count] = {
#define X(mnemonic) #mnemonic,
    ARM_MNEMONICS(X)
#undef X
};
inline constexpr std::string_view condition_names[condition_count] = {
    "", "eq", "ne", "cs", "cc", "mi", "pl", "vs", "vc", "hi", "ls", "ge", "lt", "gt", "le", "al", "nv"};
inline constexpr std::string_view postfix_names[postfix_count] = {
    "", "s", "d", "e", "p", "ep", "b", "sb", "bt", "h", "sh", "t", "ia", "ib", "da", "db", "fd", "fa", "ed", "ea"};
inline constexpr std::string_view shift_mode_names[shift_mode_count] = {"", "lsl", "lsr", "asr", "ror", "rrx"};

constexpr std::string_view opcode_name(tarmopcode opcode)
{
    return opcode_names[opcode];
}
constexpr std::string_view condition_name(tarmcondition condition)
{
    return condition_names[condition];
}
constexpr std::string_view postfix_name(tarmoppostfix postfix)
{
    return postfix_names[postfix];
}
constexpr std::string_view shift_mode_name(tarmshiftmode mode)
{
    return shift_mode_names[mode];
}

// cond_none for the three that test nothing.
constexpr tarmcondition inverse_condition(tarmcondition condition)
{
    if (condition == cond_none || condition >= cond_al)
        return cond_none;
    return static_cast<tarmcondition>(condition % 2 == 1 ? condition + 1 : condition - 1);
}

constexpr bool is_call_or_jump(tarmopcode opcode)
{
    return opcode == arm_b || opcode == arm_bl || opcode == arm_blx || opcode == arm_bx;
}

// Loads, stores, swaps and the preload reach memory through their last operand, which a register cannot replace.
// The block transfers are not among them: they take a plain register as their base.
constexpr bool addresses_memory_by_last_operand(tarmopcode opcode)
{
    switch (opcode) {
    case arm_ldc:
    case arm_ldrbt:
    case arm_ldrb:
    case arm_ldr:
    case arm_ldrh:
    case arm_ldrsb:
    case arm_ldrsh:
    case arm_ldrt:
    case arm_ldf:
    case arm_lfm:
    case arm_sfm:
    case arm_stf:
    case arm_str:
    case arm_strb:
    case arm_strbt:
    case arm_strh:
    case arm_strt:
    case arm_swp:
    case arm_swpb:
    case arm_ldrd:
    case arm_pld:
    case arm_strd: return true;
    default: return false;
    }
}
