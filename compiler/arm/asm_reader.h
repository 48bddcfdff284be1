// The ARM instructions of asm blocks, in GNU syntax.
#pragma once

// Registers the reader as the assembler modes STANDARD and GAS.
void register_arm_asm_reader();
