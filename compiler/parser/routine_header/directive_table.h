// What there is to know about each routine directive: where it may stand, what it conflicts with, what it does.
#pragma once

#include "symbols/def.h"

enum DirectiveFlag : uint8_t {
    dir_body_allowed,
    dir_in_implementation,
    dir_in_interface,
    dir_methods_only,
    dir_in_procvar,
    dir_not_in_object, // In the declaration of an object type the word is no directive.
    dir_not_in_interface_type,
    dir_in_dispinterface,
    dir_in_cppclass, // In spite of dir_not_in_object.
};
using tdirectiveflags = enum_set<DirectiveFlag>;

struct troutinedirective {
    ttokenkind token;
    tdirectiveflags flags;
    // Reads the directive's arguments and makes its own checks.
    void (*handler)(tabstractprocdef&) = nullptr;
    tcallingconvention convention = cc_none;
    tprocoptionset options{};
    enum_set<tcallingconvention> excluded_conventions{};
    enum_set<tprockind> excluded_kinds{};
    tprocoptionset excluded_options{};
};

// Null when the keyword is no directive.
const troutinedirective* find_routine_directive(ttokenkind keyword);
