// Variables and temporaries that live in registers. A register's life is one stretch of the code list, which is too
// long for a variable that is set many times, and too short for one that a loop reads again.
#pragma once

#include "nodes/node.h"

#include <vector>

class TAsmList;

// Where the variable or temporary that the node loads is at present; null if it loads neither.
tvaluelocation* variable_location_of(tnode& node);

// Whether the new register of a renamed register variable starts with the value of the old one.
enum RenamedValue : uint8_t { value_overwritten, value_copied };

// Moves the register variable that the node has just yielded to a new register from here on, which cuts its life in
// two. Does nothing where another path could join.
void rename_register_var(TAsmList& list, NodePtr& node, RenamedValue renamed);

// Keeps the register variables that a loop mentions alive from its beginning to its end.
class LoopRegisters {
public:
    void collect(NodePtr& tree);
    // To be called in front of the loop and behind it.
    void sync(TAsmList& list);

private:
    void collect_hidden_uses(tnode& node);
    void add(const tvaluelocation* location);

    std::vector<tregcode> registers;
};
