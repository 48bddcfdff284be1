// The statement parser. Every statement is type-checked as soon as it has been built; none is ever null.
#pragma once

#include "nodes/node.h"
#include "parser/parser_base.h"

NodePtr parse_statement();
// A block opened by `begin`, `initialization` or `finalization`.
NodePtr parse_statement_block(ttokenkind opening);
// A block of the statements up to one of the terminators, which stays current.
NodePtr parse_statement_list(const TokenSet& terminators);
// The same up to and including `end`.
NodePtr parse_statements_until_end();

NodePtr parse_case_statement();
NodePtr parse_with_statement();
NodePtr parse_try_statement();
NodePtr parse_raise_statement();
NodePtr parse_asm_statement();
// The body of a routine that is declared `assembler`.
NodePtr parse_assembler_body();
