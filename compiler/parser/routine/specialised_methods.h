// The methods of specialised generics.
#pragma once

// Compiles them by reading the recorded bodies of the generics again. This waits for the end of the module, since a
// generic may be specialised before its methods have been implemented. Where a generic's own unit is still being
// compiled and has not read them yet, the module notes it in `generics_awaited_from` instead.
void generate_specialised_method_bodies();
