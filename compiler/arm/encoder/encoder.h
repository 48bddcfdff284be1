// Machine code for the internal assembler. Where an instruction can be encoded in more than one way, or only by way of
// another opcode, the choice is that of the GNU assembler, so that both roads give the same bytes.
#pragma once

#include "asm/instruction.h"

class TObjData;

// Appends the instruction's word to the current section. One that has no encoding is an error and gives a zero word.
void write_arm_instruction(const tai_cpu_abstract& instruction, TObjData& objdata);
// "[add reg32,reg32,imm32]"
std::string describe_instruction(const tai_cpu_abstract& instruction);
