// Every name the compiler knows is one symbol. This header brings in all their classes.
#pragma once

#include "symbols/syms/constant_symbols.h"
#include "symbols/syms/property_symbol.h"
#include "symbols/syms/routine_symbol.h"
#include "symbols/syms/simple_symbols.h"
#include "symbols/syms/variable_symbols.h"
