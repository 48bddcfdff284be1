// Live-variable analysis. A variable that is live at the entry of a routine is read before it is written, which is
// what the warnings about uninitialised variables are based on when the analysis is on. It never changes the code.
#pragma once

#include "nodes/node.h"

#include <vector>

class tloadnode;

// A set of variable numbers.
class DataFlowSet {
public:
    void include(size_t number);
    bool contains(size_t number) const;
    bool add(const DataFlowSet& other); // true if that changed the set
    void remove(const DataFlowSet& other);

private:
    std::vector<uint64_t> words;
};

struct tnodeoptinfo {
    DataFlowSet def;            // written by the node
    DataFlowSet use;            // read by it
    DataFlowSet life;           // live before it
    tnode* successor = nullptr; // only valid until the tree is next changed
};

class TDFABuilder {
public:
    // One load for each variable; its position is the variable's number. Valid until the tree is next changed.
    std::vector<const tloadnode*> node_map;

    void create_dfa_info(NodePtr& tree);
    // After the analysis: a load of each variable that is live at the entry of `tree`.
    std::vector<const tloadnode*> live_at_entry(tnode& tree) const;

private:
    NodePtr result_node; // the read of the function result that follows every exit
};
