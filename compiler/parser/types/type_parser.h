// Turns the text of a type into a definition. No result is ever null: a faulty type is reported and yields error_def.
#pragma once

#include <string_view>
#include <vector>

class tdef;
class ttypesym;

// What a type section or a specialisation knows about the type that it is about to read.
struct TypeDeclaration {
    std::string_view name;
    tdef* generic_def = nullptr; // The generic that is being specialised.
    std::vector<ttypesym*> generic_parameters;
};

/// Whether a procedure type is read with its directives and completed, or the caller does both, as a type
/// declaration and a variable declaration must, where the directives follow the semicolon.
enum ProcvarDirectives : uint8_t { directives_by_caller, directives_read_here };

tdef* read_type(ProcvarDirectives directives);
tdef* parse_type_definition(const TypeDeclaration& declaration, ProcvarDirectives directives);

// A type's name, a specialisation, a file type or a string type: what parameters and results may have.
tdef* parse_simple_type(bool allow_forward = false);
tdef* parse_type_identifier(bool allow_forward = false);

// Such a name is one for parse_type_identifier; the expression parser can make nothing of it.
bool at_name_of_unfinished_type();
