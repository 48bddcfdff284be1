// Finding names: through the scopes, in a unit, among the members of a class, and among the macros. Every name
// given here is a key, so identifiers must already be in upper case. A `lookup_` counts a use of what it finds and
// honours visibility; a `find_` does neither.
#pragma once

#include <string_view>

#include "symbols/symtable.h"

class tmacro;
class tmodule;
class tprocdef;
class tpropertysym;
class ttypesym;

struct LookupResult {
    tsym* sym = nullptr;
    TSymtable* table = nullptr; ///< where it was found, which for a `with` scope is not the symbol's owner

    explicit operator bool() const { return sym != nullptr; }
};

/// Counts a use of the symbol and of the unit that exports it.
void mark_symbol_used(tsym* sym);

LookupResult lookup_symbol(std::string_view key);
/// Passes over fields and parameters, which cannot be types.
LookupResult lookup_type_symbol(std::string_view key);
/// The interface of the module, and for the active one its implementation too.
LookupResult lookup_in_unit(const tmodule* module, std::string_view key);
/// The class and its ancestors.
LookupResult lookup_class_member(const tobjectdef* object, const tobjectdef* context_class, std::string_view key);

struct MessageHandler : LookupResult {
    tprocdef* method = nullptr;
};

MessageHandler lookup_message_method_by_number(const tobjectdef* object, int32_t number);
MessageHandler lookup_message_method_by_name(const tobjectdef* object, std::string_view text);

tsym* find_class_member(const tobjectdef* object, std::string_view key);
tpropertysym* find_default_property(const tobjectdef* object);
/// Never null: a missing type is fatal.
ttypesym* find_system_type(std::string_view key);

/// The class of the method being compiled, or null.
tobjectdef* current_method_class();

tmacro* find_macro(std::string_view key);

// These take the name in any case. While a module is active they change only that module's view of a macro.
void define_macro(std::string_view name);
void undefine_macro(std::string_view name);
void set_macro_value(std::string_view name, std::string_view value);
void set_macro_value_as_variable(std::string_view name, std::string_view value);
