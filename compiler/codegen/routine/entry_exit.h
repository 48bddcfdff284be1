// The code that goes before and after the body of the active routine. It is generated once the body is known and
// appended to the given list, which the caller then inserts at the right place.
#pragma once

#include <string>
#include <string_view>

class TAsmList;
class TSymtable;
class tprocdef;

// Unit initialisation and program exit, in a main block.
void generate_entry_code(TAsmList& list);
void generate_exit_code(TAsmList& list);
void generate_routine_symbol(TAsmList& list);
void generate_routine_symbol_end(TAsmList& list);
void generate_frame_entry(TAsmList& list);
void generate_frame_exit(TAsmList& list);
// The call is emitted before register allocation; its argument, the frame size, is known only afterwards.
void generate_stack_check_call(TAsmList& list);
void generate_stack_check_size(TAsmList& list);
void save_used_registers(TAsmList& list);
void restore_used_registers(TAsmList& list);
void load_return_value(TAsmList& list);

int routine_alignment();
// Defines every name of the routine as a global function symbol.
void define_routine_symbols(tprocdef& routine);
// Defines the routine as a jump to an external name.
void generate_external_stub(TAsmList& list, tprocdef& routine, const std::string& external_name);
// The vtable entries of every class of the table that implements interfaces.
void generate_interface_wrappers(TAsmList& list, TSymtable& table);
