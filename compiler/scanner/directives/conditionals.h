// Conditional compilation. Rejected text is not tokenised: it is searched, with an eye on strings and comments only,
// for the next conditional directive.
#pragma once

class tscannerfile;
struct tdirectiveitem;

// Runs a conditional directive, and skips on from there until the text is accepted again.
void handle_conditional(tscannerfile& scanner, const tdirectiveitem& directive);

// Reports every conditional that is still open, and closes it.
void check_preproc_stack(tscannerfile& scanner);

void pop_conditional(tscannerfile& scanner);
