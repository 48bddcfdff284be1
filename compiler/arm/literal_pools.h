// ARM has no instruction that loads an arbitrary 32-bit constant, so constants sit in pools between the
// instructions and are loaded relative to the program counter. While a routine is generated they collect in its
// `local_data`, each as a label and one data item; they find their places once the code is final.
#pragma once

#include "asm/list.h"
#include "symbols/location.h"

// Adds a literal to the active routine and returns the reference that loads it.
tmemoryref add_literal(TaiPtr data);

// Moves every literal that an instruction loads from `literals` into `code`. The others stay where they are.
void place_literal_pools(TAsmList& code, TAsmList& literals);
