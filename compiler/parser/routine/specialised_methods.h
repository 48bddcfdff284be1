// The methods of specialised generics.
#pragma once

// Compiles them by reading the recorded bodies of the generics again. This waits for the end of the module, since a
// generic may be specialised before its methods have been implemented.
void generate_specialised_method_bodies();
