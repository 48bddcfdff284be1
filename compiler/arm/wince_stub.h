// WinCE finds a program's exception handler through a .pdata entry and the two words in front of the code that
// the entry covers. One such entry, for a stub at the very start, stands for the whole image.
#pragma once

// Adds the stub and its entry to the active module.
void emit_eh_prolog_stub();
