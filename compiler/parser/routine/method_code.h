// The statements that the compiler puts around the body of a constructor or destructor. Each function returns a
// block for the active routine, which is empty where nothing is needed.
#pragma once

#include "nodes/node.h"

NodePtr build_method_entry_code();
NodePtr build_method_exit_code();
// Runs when an exception leaves the routine: destroys the half-built instance, or finalises a function's result.
NodePtr build_exception_exit_code();
