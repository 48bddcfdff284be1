// The data that types need at run time: virtual method tables, initialisation tables and type information.
#pragma once

class TSymtable;

// Covers the definitions of a finished table and of all tables nested in them.
void write_type_tables(TSymtable& table);
