// Property declarations, in classes, interfaces and global property sections.
#pragma once

class tobjectdef;
class tpropertysym;

// Reads from the property's name up to its semicolon. `owner` is null for a global property. The result is null
// when the declaration had to be given up.
tpropertysym* parse_property_declaration(tobjectdef* owner);
