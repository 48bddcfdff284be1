// A generic is kept as the tokens of its declaration. To specialise it is to parse them again, with the type
// parameters bound to actual types.
#pragma once

class tdef;

// Reads the "<...>" behind a generic's name. Inside the body of a generic the result is undefined_def.
tdef* specialize_generic(tdef* generic);
