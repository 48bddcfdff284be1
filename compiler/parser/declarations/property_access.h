// The path behind a property's READ, WRITE or STORED, such as FBounds.Corners[2] or the name of a method.
#pragma once

class tdef;
class tobjectdef;
class tpropaccesslist;

// Returns the type that the path yields: void for a routine, null after an error. `owner` is null for a global
// property.
tdef* parse_property_access_path(tpropaccesslist& path, const tobjectdef* owner);
