// What the source files of the add node share.
#pragma once

#include "nodes/operators/add.h"

class tsetdef;

// "Operation not supported for types".
void report_unsupported_operation(const taddnode& node);
// The same where the check cannot go on; gives the replacement.
NodePtr reject_operation(const taddnode& node);

// The type in which integers are added, subtracted or multiplied, or compared when their signedness differs.
tdef* common_integer_def(const taddnode& node);
// The type that both integer operands are brought to; a comparison may first read a constant operand as a QWord.
tdef* prepare_integer_operation(taddnode& node);
// A comparison of a signed value with a QWord, which no 64-bit type holds both of.
bool compares_signed_with_qword(const taddnode& node);
// Converts an operand that is about to stand for the whole operation, if that is done in 64 bits.
void widen_if_64bit(const taddnode& node, NodePtr& operand);

// A set type that holds the elements of both.
tsetdef* covering_set_def(tsetdef* a, tsetdef* b);

// Folds the constants of the source; null when the node stays. Reals are given the type real_def.
NodePtr fold_source_constants(taddnode& node, tdef* real_def);
// Bit operations and comparisons of two integer constants, once both have the operation's type.
NodePtr fold_converted_constants(const taddnode& node);

// The type rules for all but numbers, characters, booleans and sets. Gives a replacement or null.
NodePtr check_reference_operands(taddnode& node);
