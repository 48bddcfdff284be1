// Storing a value of any type from any location into any other, as assignments and their relatives do.
#pragma once

#include "nodes/node.h"

class TAsmList;

// Generates an expression that is about to be written. A cast that would have to convert a register or a bit field
// is left out, so that the location is the variable itself, in its own size.
void generate_destination(const NodePtr& node);

// Copies the bits: reference counts are the caller's business, and so is the source's temporary.
void move_value(TAsmList& list, tdef* def, const tvaluelocation& source, const tvaluelocation& dest);

// A record or array may be less aligned than the loads that fetch it whole. Marks its location unaligned if so.
tvaluelocation for_whole_access(tvaluelocation location, const tdef* def);
