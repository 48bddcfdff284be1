// Assembler items in unit files, where they are part of the tree of an inline routine.
#pragma once

#include "asm/item.h"

class Tcompilerppufile;

// A null item is stored too, and ends a sequence. Symbols are not stored: a loaded item has none.
void write_tai_to_unit(Tcompilerppufile& file, tai* item);
TaiPtr load_tai_from_unit(Tcompilerppufile& file);
