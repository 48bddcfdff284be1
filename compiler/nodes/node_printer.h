// The text form of trees, as written to tree.log.
#pragma once

#include "nodes/node.h"

#include <string>

class NodePrinter {
public:
    std::string text;

    void write(std::string_view piece) { text += piece; }
    void start_line(); // writes the indentation
    void end_line() { text += '\n'; }
    void line(std::string_view content); // indented and ended

    // The head line of a node and its closing bracket; what comes between is indented.
    void open(const tnode& node);
    void close();

    void tree(NodeView node);            // "nil" for a missing one
    void list(const tbinarynode& first); // a chain linked through right

private:
    size_t depth = 0;
};
