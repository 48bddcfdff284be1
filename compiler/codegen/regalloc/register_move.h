// A copy from one register to another of the same class. If both get the same CPU register, it disappears.
#pragma once

#include "symbols/registers.h"

struct RegisterMove {
    RegisterNumber source;
    RegisterNumber dest;
};
