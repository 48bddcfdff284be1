// The integer arithmetic of asm blocks: 32 bits with wrap-around.
#pragma once

#include <cstdint>
#include <string_view>

// The text holds decimal numbers, parentheses and one-character operators: + - * / % & | ^, < and > for the shifts
// and ~ for not. Faults are reported as errors and evaluation goes on.
int32_t calculate_expression(std::string_view text);
