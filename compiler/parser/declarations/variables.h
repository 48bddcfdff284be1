// Variables, and the fields of records and objects. Both are declared into the innermost scope.
#pragma once

#include <cstdint>

class tdef;
class tabstractvarsym;

enum class VariableSection : uint8_t { var, threadvar };
void parse_variable_declarations(VariableSection section);

// CVAR, EXTERNAL, EXPORT and PUBLIC.
void parse_variable_directives(tabstractvarsym& variable);
// Whether such directives stand behind a declaration's semicolon, or are implied by a switch.
bool has_trailing_variable_directives();

// Records may have a variant part; the fields of an object end at a visibility keyword and may be static.
enum class FieldOwner : uint8_t { record, object };
void parse_field_list(FieldOwner owner);
