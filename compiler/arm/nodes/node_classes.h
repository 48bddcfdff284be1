// The node classes that the back end replaces. Each lives in a source file of this folder and is known outside
// only through its class variable.
#pragma once

void register_arm_add_node();
void register_arm_arithmetic_nodes();
void register_arm_conversion_nodes();
void register_arm_case_node();
