// Brings a value from wherever a node has left it into the form that its consumer needs.
//
// The force_ functions rewrite the location. With `keep_constant` a variable's own register may be the result, as
// LOC_CREG: pass true only if the register is then just read, and read before the variable can change.
#pragma once

#include "codegen/location.h"
#include "nodes/node.h"

class TAsmList;
class tobjectdef;

// Whether a value that is already in a register that must only be read (LOC_CREG, LOC_CFPUREG) may stay there.
enum RegisterNeed : uint8_t { register_writable, register_read_only };

// Converts to `size` on the way, and releases a temporary that the value was in.
void force_location_into_register(TAsmList& list, tvaluelocation& location, tvaluesize size, RegisterNeed need);
void force_location_into_fpu_register(TAsmList& list, tvaluelocation& location, RegisterNeed need);
void force_location_into_memory(TAsmList& list, tvaluelocation& location);

// A register, a pair or an FPU register, as the kind and the size demand.
tvaluelocation new_register_location(TAsmList& list, tlocationkind kind, tvaluesize size);
// The same, made where it is kept. A location that was returned whole and copied is read back at once in other
// widths than it was written in, which stalls the processor; most operators leave their value like this.
void move_to_new_register(TAsmList& list, tvaluelocation& location, tlocationkind kind, tvaluesize size);
// Keeps the location's registers, if it has any, alive up to here.
void sync_location_registers(TAsmList& list, const tvaluelocation& location);

// Gives back the temporary or the CPU register that the location holds.
void release_location(TAsmList& list, const tvaluelocation& location);

// Whether a location holds the data itself or a pointer to it.
enum LocationHolds : uint8_t { location_holds_data, location_holds_pointer };

// The memory of the data.
tmemoryref get_location_data_ref(TAsmList& list, const tvaluelocation& location, LocationHolds holds);
// A register, only to be read, that holds the pointer which the location holds. Releases the location's temporary,
// unless that is a managed one: its next user would free what the pointer aims at.
tregcode pointer_in_register(TAsmList& list, const tvaluelocation& location);
// The same in a register that may be changed.
tvaluelocation pointer_in_new_register(TAsmList& list, const tvaluelocation& location);
// Adds the value of a register, which is only read, to an address.
void add_index_register(TAsmList& list, tmemoryref& reference, tregcode index);

// A bit field has a sign bit only if its type has negative values, whatever the type's own size says.
tvaluesize bit_field_value_size(tdef* def);

// For an element in a register.
void subtract_set_base(TAsmList& list, tvaluelocation& location, int32_t base);

tregcode load_vmt_of_instance(TAsmList& list, tobjectdef* def, const tvaluelocation& instance);

// Jumps to the routine's current true or false label by the value of a node that has just been generated.
void boolean_to_jumps(TAsmList& list, tnode& node);

// Swaps the operands if the right one is better generated first.
void order_binary_operands(tbinarynode& node);
