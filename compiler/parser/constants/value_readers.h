// The readers behind read_typed_constant_value, one for each kind of type. After an error a reader may write
// anything or nothing, since the module will not be assembled.
#pragma once

#include "asm/list.h"
#include "symbols/def.h"

void read_pointer_constant(TAsmList& list, tpointerdef& type);
void read_classref_constant(TAsmList& list, tclassrefdef& type);
void read_procvar_constant(TAsmList& list, tprocvardef& type);
void read_string_constant(TAsmList& list, tstringdef& type);
void read_array_constant(TAsmList& list, tarraydef& type);
void read_record_constant(TAsmList& list, trecorddef& type);
void read_object_constant(TAsmList& list, tobjectdef& type);

// These put zero-terminated characters into a section of their own, and their address into `list`.
void write_pchar_constant(TAsmList& list, const tnode& value, const tdef& type);
void write_pwidechar_constant(TAsmList& list, const tnode& value, const tdef& type);

// For a value that is not the constant that the type needs.
void report_unsuitable_value(const tnode& value, const tdef& type);

// Passes over a value that cannot be read, up to the comma, semicolon or parenthesis behind it.
void skip_constant_value();
