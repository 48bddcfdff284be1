// Routines, members and properties, once their name has been read. Each function takes the expression that the
// name was selected from, which may be null, and gives the node for the whole.
#pragma once

#include "nodes/call/call_node.h"

class tobjectdef;
class tprocdef;
class tpropertysym;
class tsym;

struct ParsedReference {
    NodePtr node;
    bool takes_postfix = true; // false for a routine's address, and after some errors
};

// How a member is used.
struct MemberOptions {
    bool take_address = false; // a routine is named, not called
    CallNodeFlags call_flags{};
    // "inherited" without a name passes on the arguments of this method.
    const tprocdef* forwarding_method = nullptr;
    // The handler that such a call in a message method goes to; it may declare the message as another type.
    const tprocdef* message_handler = nullptr;
};

// With explicit_class, overloads are searched from that class.
ParsedReference parse_routine_reference(tprocsym* symbol, TSymtable* table, tobjectdef* explicit_class, NodePtr object,
                                        MemberOptions options);

ParsedReference parse_member_access(tobjectdef* class_def, tsym* symbol, NodePtr object, MemberOptions options = {});

// Reads the indexes of an array property and, if ":=" follows, the whole assignment.
NodePtr parse_property_access(tpropertysym* property, TSymtable* table, NodePtr object);

// For a symbol that was found among the members of self or of a with statement: the expression that it belongs to.
NodePtr make_implied_object(const TSymtable& table);
