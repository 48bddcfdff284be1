// The statements that the compiler puts around the body of a constructor or destructor. Each function returns a
// block for the active routine, which is empty where nothing is needed.
#pragma once

#include "nodes/node.h"

// Whether the routine's body runs inside a frame whose failure code is `build_exception_exit_code`. Its exit statements
// then take such a frame of their own where they can raise.
enum FailureFrame : uint8_t { ff_none, ff_around_body };

NodePtr build_method_entry_code();
NodePtr build_method_exit_code(FailureFrame frame);
// Runs when an exception leaves the routine: destroys the half-built instance, frees the instance of a destructor,
// or finalises a function's result.
NodePtr build_exception_exit_code();
