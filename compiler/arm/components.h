// The back end's part in the registration at start-up.
#pragma once

// The code generators, the calling convention, the optimiser, the assembler and the inline-assembler reader.
void register_arm_components();
// To be called after the generic code-generation node classes have been registered, some of which it replaces.
void register_arm_node_classes();
