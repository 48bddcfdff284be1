// What the source files of the expression parser share below the level of operators.
#pragma once

#include "base/messages.h"
#include "nodes/basic_nodes.h"
#include "parser/expression/expression.h"
#include "parser/expression/references.h"
#include "symbols/intrinsic_number.h"

// Reports a fault, and gives what stands in for the expression.
template <class... Args>
NodePtr reject_expression(msg number, const Args&... args)
{
    emit_message(number, args...);
    return terrornode::create();
}

// Continues an operand with any "**" and their right operands.
NodePtr parse_power_operators(NodePtr base);
// The value after ":=" for a destination of the given type.
NodePtr parse_assigned_value(tdef* destination_def);
// "(" arguments ")", if they are there.
NodePtr parse_optional_arguments(ArgumentFormat format = arguments_plain);

// The current token is a number. The minus sign is part of an integer, or the lowest Int64 could not be written.
NodePtr parse_integer_literal();
NodePtr parse_negated_integer_literal();
NodePtr parse_real_literal();
NodePtr parse_negated_real_literal();

ParsedReference parse_identifier_factor(bool take_address);
NodePtr parse_inherited(bool take_address);
// The "(" has been read.
NodePtr parse_type_cast(tdef* def);

// Applies "^", "[...]", ".name" and the calls of procedure variables for as long as they follow.
NodePtr parse_postfix_operators(NodePtr operand, bool take_address);
// The current token names a member of the class.
ParsedReference parse_member_name(tobjectdef* class_def, tsym* symbol, NodePtr object, FactorPurpose purpose);

// The name of the built-in routine has been read.
NodePtr parse_internal_routine(tintrinsicnumber number);
NodePtr parse_new_dispose(tintrinsicnumber number); // in_new or in_dispose
NodePtr parse_new_function();
NodePtr parse_setlength();
NodePtr parse_initialize();
NodePtr parse_finalize();
NodePtr parse_copy();

// The value of Exit or "return", or null after reporting that the current routine cannot return one.
NodePtr check_returned_value(NodePtr value);
