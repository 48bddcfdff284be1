// The pieces of the RTTI writer that have files of their own.
#pragma once

#include "codegen/tables/table_writer.h"
#include "symbols/def.h"
#include "symbols/symbol.h"

// Empty for an anonymous type.
std::string_view rtti_type_name(const tdef& def);

// The tables between the values and the names of an enumeration, whose full RTTI they point into.
void write_enumeration_tables(TableWriter& out, tenumdef& enumeration);

// The type's own, in order of declaration.
std::vector<const tpropertysym*> published_properties(const tobjectdef& object);
// The number of distinct names among the published properties of the type and its ancestors.
int32_t count_published_names(const tobjectdef& object);
void write_property_records(TableWriter& out, const tobjectdef& object);
