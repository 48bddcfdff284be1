// Negation, "not" and shifts.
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
