// The statement parser. Every statement is type-checked as soon as it has been built.
#pragma once

#include "base/token_kind.h"
#include "nodes/node.h"

// Null after a `with` whose expression has no members.
NodePtr parse_statement();
// A block opened by `begin`, `initialization` or `finalization`.
NodePtr parse_statement_block(ttokenkind opening);
// Statements up to and including `end`.
NodePtr parse_statements_until_end();
// The current token cannot begin a statement, so an empty one is meant.
bool at_statement_end();

NodePtr parse_with_statement();
NodePtr parse_try_statement();
NodePtr parse_raise_statement();
NodePtr parse_asm_statement();
// The body of a routine that is declared `assembler`.
NodePtr parse_assembler_body();
