// How long a temporary in the stack frame lives. The tree chooses the kind and the code generator obeys it.
#pragma once

#include <cstdint>

// The values are stored in unit files.
enum ttempkind : uint8_t {
    tp_none,
    tp_free,
    tp_normal,     // released by whoever consumes its value
    tp_persistent, // released only by its owner
    tp_noreuse,    // its space is never handed out again
    tp_freenoreuse,
};
