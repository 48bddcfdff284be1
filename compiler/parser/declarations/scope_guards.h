// Guards that change the scope stack while a declaration is read.
#pragma once

#include "symbols/symtable.h"

// Makes a table the innermost scope. A null table changes nothing.
class [[nodiscard]] entered_scope {
public:
    explicit entered_scope(TSymtable* table) : table(table)
    {
        if (table)
            scope_stack->push_table(table);
    }
    entered_scope(const entered_scope&) = delete;
    entered_scope& operator=(const entered_scope&) = delete;
    ~entered_scope()
    {
        if (table)
            scope_stack->pop_table(table);
    }

private:
    TSymtable* table;
};

// Takes the innermost scope away. A null table changes nothing.
class [[nodiscard]] suspended_scope {
public:
    explicit suspended_scope(TSymtable* table) : table(table)
    {
        if (table)
            scope_stack->pop_table(table);
    }
    suspended_scope(const suspended_scope&) = delete;
    suspended_scope& operator=(const suspended_scope&) = delete;
    ~suspended_scope()
    {
        if (table)
            scope_stack->push_table(table);
    }

private:
    TSymtable* table;
};
