// The assembler "AS": ARM instructions in the GNU assembler's divided syntax, where the condition comes before
// the postfix (ldrneb).
#pragma once

void register_arm_gnu_assembler();
