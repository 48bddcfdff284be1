// The `exports` section of a library or program.
#pragma once

// Whether a program, and not only a library, can export symbols.
bool target_supports_exports();

void parse_exports_section();
