// The sequence of declaration sections at the start of a block.
#pragma once

// Both read up to the first token that starts no section.
void parse_declarations();
void parse_interface_declarations();
