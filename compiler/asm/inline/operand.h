// An instruction of an asm block while it is being read. An operand is built up piece by piece: a name makes it a
// variable, a field or "+4" adds to it, a bracket turns it into a reference.
#pragma once

#include "asm/instruction.h"
#include "asm/list.h"

enum tasmoperandkind : uint8_t {
    aok_none,
    aok_constant,
    aok_symbol,
    aok_local,
    aok_reference,
    aok_register,
    aok_register_set,
    aok_shifter,
};

class tabstractvarsym;

class TOperand {
public:
    // False if the name cannot be an operand. Some of these failures have been reported, an unknown name has not.
    bool setup_var_operand(std::string_view name);
    bool set_result_operand();
    bool setup_self_operand();
    bool setup_parentframe_operand();

    void set_symbol(TAsmSymbol* new_symbol, int32_t offset);
    void add_offset_to_operand(int32_t offset);
    // Turns what the operand holds so far into a reference.
    void init_operand_ref();

    tasmoperandkind kind = aok_none;
    bool has_type = false;     // it stands in a type cast
    bool names_global = false; // `ref.symbol` is a variable of a data section or a routine

    // `kind` says which of these count.
    int32_t value = 0; // a constant, or the offset from `symbol`
    TAsmSymbol* symbol = nullptr;
    tlocaloperand local;
    tmemoryref ref;
    tregcode reg = reg_none;
    RegisterSet regset;
    tarmshifterop shifter;

private:
    void set_variable(tabstractvarsym& variable);
    void set_local_variable(tabstractvarsym& variable);
};

struct TInstruction {
    void make_instruction_item(TAsmList& list) const;

    tarmopcode opcode = arm_none;
    tarmcondition condition = cond_none;
    tarmoppostfix postfix = post_none;
    int operand_count = 0;
    std::array<TOperand, max_operands> operands{};
};
