// The body of an object type: visibility sections, fields, methods and properties.
#pragma once

class tobjectdef;

// Reads up to and including END. The member table must be the innermost scope.
void parse_object_members(tobjectdef& object);
