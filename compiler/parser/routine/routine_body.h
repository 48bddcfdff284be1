// From the declarations and statements of a routine to its tree.
//
// A routine is generated as soon as it has been read. A nested one has to wait until the routine around it has been
// generated, because it reaches that routine's variables by their offsets in the frame.
#pragma once

#include "nodes/node.h"
#include "symbols/def.h"
#include "symbols/procinfo.h"

#include <memory>
#include <vector>

class tcgprocinfo;
using RoutinePtr = std::unique_ptr<tcgprocinfo>;

// A routine between its header and its code.
class tcgprocinfo {
public:
    tcgprocinfo(tprocinfo* parent, tprocdef& routine);

    tprocdef& procdef() const { return *info->procdef; }

    const std::unique_ptr<tprocinfo> info; // of the back end's class
    NodePtr routine_tree;                  // null for a unit without initialization
    std::vector<RoutinePtr> nested_routines;
};

// Makes the members, parameters and locals of a routine visible while it lives.
class [[nodiscard]] RoutineScopes {
public:
    explicit RoutineScopes(const tprocinfo& routine);
    RoutineScopes(const RoutineScopes&) = delete;
    RoutineScopes& operator=(const RoutineScopes&) = delete;
    ~RoutineScopes();

private:
    std::vector<TSymtable*> tables;
};

// Reads the body of a declared routine with its final semicolon and, unless it is nested, generates it.
void parse_routine_after_header(tprocinfo* parent, tprocdef& def);
// Reads declarations and statements into the routine's tree.
void parse_routine_block(tcgprocinfo& routine);
