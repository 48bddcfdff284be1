// With -vp, the tree of every routine is written to tree.log as the parser has left it.
#pragma once

class tcgprocinfo;

void create_tree_log();
void write_tree_log(const tcgprocinfo& routine);
