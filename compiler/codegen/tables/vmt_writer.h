// Writes the virtual method table of a class or object, and the tables that it points to.
#pragma once

#include <string>

class TImplementedInterface;
class tobjectdef;

void write_vmt(tobjectdef& object);
// The GUID and the identifier string of an interface.
void write_interface_ids(tobjectdef& interface);

// The routine that stands in slot `slot` of an interface vtable: it adjusts self and jumps to the method.
std::string interface_wrapper_name(tobjectdef& object, TImplementedInterface& entry, size_t slot);
