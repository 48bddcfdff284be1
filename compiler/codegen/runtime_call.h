// Calls of the run-time library that the code generator makes by symbol name. Every argument is one word.
#pragma once

#include "codegen/location.h"

#include <initializer_list>
#include <string_view>

// The run-time library keeps the length of an ansi or wide string, in bytes, just before its characters.
constexpr int32_t string_length_offset = -4;

class TAsmList;

struct RuntimeArgument {
    RuntimeArgument(const tvaluelocation& value) : value(value) {}
    RuntimeArgument(tregcode reg) : value(register_location(sz_32, reg)) {}
    RuntimeArgument(int32_t constant) : value(const_location(sz_32, constant)) {}

    tvaluelocation value;
    bool by_address = false;
};
using RuntimeArguments = std::initializer_list<RuntimeArgument>;

inline RuntimeArgument address_of(const tmemoryref& reference)
{
    RuntimeArgument argument(memory_location(sz_32, reference));
    argument.by_address = true;
    return argument;
}

inline RuntimeArgument word_at(const tmemoryref& reference)
{
    return memory_location(sz_32, reference);
}

// The address of a symbol that may be defined in another module.
tmemoryref named_reference(std::string_view symbol_name, int32_t offset = 0);

void call_runtime(TAsmList& list, std::string_view name, RuntimeArguments arguments = {});
// Returns a new register that holds the result.
tregcode call_runtime_function(TAsmList& list, std::string_view name, RuntimeArguments arguments = {});
tregcode call_runtime_function(TAsmList& list, tregcode address, RuntimeArguments arguments);
// For a routine that does not return: live values need not be kept out of the registers that it destroys.
void call_runtime_failure(TAsmList& list, std::string_view name, RuntimeArguments arguments = {});
