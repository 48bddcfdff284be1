// Every type the compiler knows is one definition, a "def". This header brings in all their classes.
#pragma once

#include "symbols/defs/array_def.h"
#include "symbols/defs/object_def.h"
#include "symbols/defs/proc_def.h"
#include "symbols/defs/record_def.h"
#include "symbols/defs/simple_defs.h"
