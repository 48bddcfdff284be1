/*
 * Spells out the parts of an instruction as text, each looked up by its enum value in a table that
 * must keep the order of the enum.
 */
#include "asm/cpu/opcodes.h"

std::string_view opcode_name(tarmopcode opcode)
{
    // The list that makes the enum makes this table too, so the two cannot drift apart: arm_none
    // gives "none".
    static constexpr std::string_view names[opcode_count] = {
#define X(mnemonic) #mnemonic,
        ARM_MNEMONICS(X)
#undef X
    };
    return names[opcode];
}

std::string_view condition_name(tarmcondition condition)
{
    static constexpr std::string_view names[condition_count] = {"",   "eq", "ne", "cs", "cc", "mi", "pl", "vs", "vc",
                                                                "hi", "ls", "ge", "lt", "gt", "le", "al", "nv"};
    return names[condition];
}

std::string_view postfix_name(tarmoppostfix postfix)
{
    static constexpr std::string_view names[postfix_count] = {
        "", "s", "d", "e", "p", "ep", "b", "sb", "bt", "h", "sh", "t", "ia", "ib", "da", "db", "fd", "fa", "ed", "ea"};
    return names[postfix];
}

std::string_view shift_mode_name(tarmshiftmode mode)
{
    static constexpr std::string_view names[shift_mode_count] = {"", "lsl", "lsr", "asr", "ror", "rrx"};
    return names[mode];
}
