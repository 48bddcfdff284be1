// The data that types need at run time: virtual method tables, initialisation tables and type information.
#pragma once

#include <string>
#include <vector>

class TSymtable;

// Covers the definitions of a finished table and of all tables nested in them.
void write_type_tables(TSymtable& table);

// The global names of the tables that were written for the definitions of a table and of the tables nested in them.
void list_written_type_tables(const TSymtable& table, std::vector<std::string>& names);
