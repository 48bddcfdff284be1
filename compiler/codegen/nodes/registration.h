// Node classes that no back end derives from are private to their source files, which register them.
#pragma once

void register_statement_nodes();
void register_load_nodes();
void register_assignment_nodes();
void register_array_constructor_nodes();
void register_flow_nodes();
void register_exception_nodes();
void register_as_node();
void register_memory_nodes();
void register_index_node();
void register_constant_nodes();
void register_set_nodes();
void register_string_append_node();
