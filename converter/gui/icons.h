// The program's icons. They are drawn, not stored, so they are sharp at any screen density.
#pragma once

#include <QIcon>

enum Symbol {
    no_symbol,
    symbol_program,
    symbol_new,
    symbol_open,
    symbol_save,
    symbol_export,
    symbol_cut,
    symbol_copy,
    symbol_paste
};

QIcon make_icon(Symbol symbol);
