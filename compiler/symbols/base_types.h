// The types that the compiler knows by itself. They belong to the system unit: the parser creates them when it
// compiles that unit, and otherwise fills these variables from it after loading.
#pragma once

class tdef;
class tsym;

// What stands in after an error; these two belong to no unit.
inline tdef* error_def = nullptr;
inline tsym* error_symbol = nullptr;

inline tdef* undefined_def = nullptr;
inline tdef* formal_def = nullptr;
inline tdef* typedformal_def = nullptr;
inline tdef* void_def = nullptr;

inline tdef* byte_def = nullptr;
inline tdef* shortint_def = nullptr;
inline tdef* word_def = nullptr;
inline tdef* smallint_def = nullptr;
inline tdef* ulong_def = nullptr;
inline tdef* longint_def = nullptr;
inline tdef* qword_def = nullptr;
inline tdef* int64_def = nullptr;

// The integers of the size of a register, and of a pointer.
inline tdef* native_int_def = nullptr;
inline tdef* native_uint_def = nullptr;
inline tdef* address_int_def = nullptr;
inline tdef* address_uint_def = nullptr;

inline tdef* boolean_def = nullptr;
inline tdef* boolean16_def = nullptr;
inline tdef* boolean32_def = nullptr;
inline tdef* boolean64_def = nullptr;

inline tdef* char_def = nullptr;
inline tdef* widechar_def = nullptr;

inline tdef* shortstring_def = nullptr;
inline tdef* longstring_def = nullptr;
inline tdef* ansistring_def = nullptr;
inline tdef* widestring_def = nullptr;
inline tdef* unicodestring_def = nullptr;
inline tdef* openshortstring_def = nullptr;
inline tdef* openchararray_def = nullptr;

inline tdef* s32real_def = nullptr;
inline tdef* s64real_def = nullptr;
inline tdef* s80real_def = nullptr;
inline tdef* s64currency_def = nullptr; ///< an ordinal, in units of 1/10000

/// What "Extended" means, and the result type of the real-valued built-in routines.
inline tdef* const& widest_real_def = s64real_def;

inline tdef* void_pointer_def = nullptr;
inline tdef* char_pointer_def = nullptr;
inline tdef* widechar_pointer_def = nullptr;
inline tdef* void_farpointer_def = nullptr;

inline tdef* file_def = nullptr;
inline tdef* variant_def = nullptr;
inline tdef* olevariant_def = nullptr;

inline tdef* vtbl_ptr_type_def = nullptr; ///< the head of a virtual method table
inline tdef* pvmt_def = nullptr;
inline tdef* vtblarray_def = nullptr;
inline tdef* methodpointer_def = nullptr; ///< a code address and an instance
inline tdef* hresult_def = nullptr;
