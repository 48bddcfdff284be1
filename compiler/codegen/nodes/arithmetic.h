// Negation, "not", shifts and integer division.
#pragma once

#include "nodes/operators/arithmetic.h"

class tcgunaryminusnode : public tunaryminusnode {
public:
    void generate_code() override;

protected:
    // Flips the sign bit by way of memory.
    virtual void negate_float();

private:
    void negate_checked(tvaluesize size);
};

class tcgnotnode : public tnotnode {
public:
    void generate_code() override;

protected:
    virtual void not_boolean() = 0;
};

class tcgshlshrnode : public tshlshrnode {
public:
    void generate_code() override;
};

// For a processor that has a 32-bit division instruction.
class tcgmoddivnode : public tmoddivnode {
public:
    void generate_code() override;

protected:
    // The result replaces the dividend.
    virtual void emit_div_reg(bool is_signed, tregcode divisor, tregcode dividend) = 0;
    virtual void emit_mod_reg(bool is_signed, tregcode divisor, tregcode dividend) = 0;

private:
    void divide_by_power_of_two(bool is_signed, int exponent);
};
