// Completes a routine or procedure type once its directives are known. Only then is the calling convention fixed,
// and with it the parameters that the source does not show: self, the result's address, the high bounds of open
// arrays, the frame of the enclosing routine.
#pragma once

class tabstractprocdef;
class tprocdef;

// Parameters are ordered by number. The declared ones are numbered in steps, which leaves room for the hidden ones.
inline constexpr int parameter_number_step = 10;
// The numbers are 16 bits wide, and the hidden result of some conventions takes one of the last.
inline constexpr int max_parameter_count = 6553;

void finish_routine_declaration(tabstractprocdef& routine);

// The first step of finishing: a header that names no convention takes the one in force.
void settle_calling_convention(tabstractprocdef& routine);
// True when finishing the routine, its convention settled, would report nothing: it has no convention of C, no
// variable arguments, and no inlining that is switched off.
bool finishes_silently(const tabstractprocdef& routine);

// Declares a function's result and its aliases in the routine's local table.
void insert_result_variables(tprocdef& routine);
