// The tokens of the language. They sit on the lowest floor because operator symbols are named by their token.
//
// The values are part of the unit-file format: generics are stored as recorded token streams.
#pragma once

#include <cstdint>
#include <string_view>

// clang-format off
enum class ttokenkind : uint8_t {
    tk_none,

    // Operators that a program can overload, or that stand for a reserved word.
    tk_plus, tk_minus, tk_star, tk_slash, tk_equal, tk_gt, tk_lt, tk_gte, tk_lte, tk_symdif, tk_starstar, tk_op_as,
    tk_op_in, tk_op_is, tk_op_or, tk_op_and, tk_op_div, tk_op_mod, tk_op_not, tk_op_shl, tk_op_shr, tk_op_xor,
    tk_assignment,

    // Punctuation.
    tk_caret, tk_unequal, tk_lbracket, tk_rbracket, tk_point, tk_comma, tk_lparen, tk_rparen, tk_colon,
    tk_semicolon, tk_atsign, tk_pointpoint, tk_pointpointpoint, tk_pipe, tk_ampersand,

    // The end of the source, identifiers and literals. tk_noid is the keyword of a token that is no identifier.
    tk_eof, tk_id, tk_noid, tk_realnumber, tk_intconst, tk_cstring, tk_cchar, tk_cwstring, tk_cwchar,

    // The angle brackets around generic parameters.
    tk_lsharpbracket, tk_rsharpbracket,

    // C-style assignments.
    tk_plusasn, tk_minusasn, tk_andasn, tk_orasn, tk_starasn, tk_slashasn, tk_reserved56, tk_reserved57,
    tk_reserved58, tk_reserved59,

    // Never read from source: introduces a settings or position record in a recorded token stream.
    tk_generic_marker,

    // Keywords, by length and then alphabetically; the keyword search relies on that order.
    tk_c, tk_as, tk_at, tk_do, tk_if, tk_in, tk_is, tk_of, tk_on, tk_or, tk_to, tk_and, tk_asm, tk_div, tk_end,
    tk_far, tk_for, tk_mod, tk_nil, tk_not, tk_out, tk_set, tk_shl, tk_shr, tk_try, tk_var, tk_xor, tk_case,
    tk_cvar, tk_else, tk_exit, tk_fail, tk_file, tk_goto, tk_name, tk_near, tk_read, tk_self, tk_sysv, tk_then,
    tk_true, tk_type, tk_unit, tk_univ, tk_uses, tk_with, tk_alias, tk_array, tk_begin, tk_break, tk_cdecl,
    tk_class, tk_const, tk_false, tk_far16, tk_index, tk_label, tk_local, tk_raise, tk_until, tk_while, tk_write,
    tk_dispid, tk_downto, tk_except, tk_export, tk_inline, tk_legacy, tk_object, tk_packed, tk_pascal, tk_public,
    tk_record, tk_repeat, tk_result, tk_return, tk_static, tk_stored, tk_strict, tk_string, tk_system, tk_asmname,
    tk_cppdecl, tk_default, tk_dynamic, tk_exports, tk_finally, tk_forward, tk_generic, tk_iocheck, tk_library,
    tk_message, tk_package, tk_private, tk_program, tk_r12base, tk_stdcall, tk_syscall, tk_varargs, tk_virtual,
    tk_absolute, tk_abstract, tk_basesysv, tk_contains, tk_continue, tk_cppclass, tk_external, tk_function,
    tk_location, tk_mwpascal, tk_operator, tk_overload, tk_override, tk_platform, tk_property, tk_readonly,
    tk_register, tk_requires, tk_resident, tk_safecall, tk_sysvbase, tk_assembler, tk_bitpacked, tk_inherited,
    tk_interface, tk_interrupt, tk_nodefault, tk_otherwise, tk_procedure, tk_protected, tk_published, tk_softfloat,
    tk_threadvar, tk_writeonly, tk_deprecated, tk_destructor, tk_implements, tk_internproc, tk_oldvltcall,
    tk_openstring, tk_specialize, tk_constructor, tk_internconst, tk_reintroduce, tk_shortstring, tk_compilerproc,
    tk_finalization, tk_nostackframe, tk_dispinterface, tk_unimplemented, tk_implementation, tk_initialization,
    tk_resourcestring,
};
// clang-format on

using enum ttokenkind;

inline constexpr ttokenkind first_overloadable_token = tk_plus;
inline constexpr ttokenkind last_overloadable_token = tk_assignment;
inline constexpr ttokenkind first_keyword_token = tk_c;
inline constexpr int token_count = static_cast<int>(tk_resourcestring) + 1;
static_assert(static_cast<int>(first_keyword_token) == 61 && token_count == 214);

// clang-format off
inline constexpr std::string_view token_names[] = {
    "", "+", "-", "*", "/", "=", ">", "<", ">=", "<=", "><", "**", "as", "in", "is", "or", "and", "div", "mod",
    "not", "shl", "shr", "xor", ":=", "^", "<>", "[", "]", ".", ",", "(", ")", ":", ";", "@", "..", "...", "|", "&",
    "end of file", "identifier", "non identifier", "const real", "ordinal const", "const string", "const char",
    "const wstring", "const wchar", "<", ">", "+=", "-=", "&=", "|=", "*=", "/=", "", "", "", "", "gen. spec.",
    "C", "AS", "AT", "DO", "IF", "IN", "IS", "OF", "ON", "OR", "TO", "AND", "ASM", "DIV", "END", "FAR", "FOR",
    "MOD", "NIL", "NOT", "OUT", "SET", "SHL", "SHR", "TRY", "VAR", "XOR", "CASE", "CVAR", "ELSE", "EXIT", "FAIL",
    "FILE", "GOTO", "NAME", "NEAR", "READ", "SELF", "SYSV", "THEN", "TRUE", "TYPE", "UNIT", "UNIV", "USES", "WITH",
    "ALIAS", "ARRAY", "BEGIN", "BREAK", "CDECL", "CLASS", "CONST", "FALSE", "FAR16", "INDEX", "LABEL", "LOCAL",
    "RAISE", "UNTIL", "WHILE", "WRITE", "DISPID", "DOWNTO", "EXCEPT", "EXPORT", "INLINE", "LEGACY", "OBJECT",
    "PACKED", "PASCAL", "PUBLIC", "RECORD", "REPEAT", "RESULT", "RETURN", "STATIC", "STORED", "STRICT", "STRING",
    "SYSTEM", "ASMNAME", "CPPDECL", "DEFAULT", "DYNAMIC", "EXPORTS", "FINALLY", "FORWARD", "GENERIC", "IOCHECK",
    "LIBRARY", "MESSAGE", "PACKAGE", "PRIVATE", "PROGRAM", "R12BASE", "STDCALL", "SYSCALL", "VARARGS", "VIRTUAL",
    "ABSOLUTE", "ABSTRACT", "BASESYSV", "CONTAINS", "CONTINUE", "CPPCLASS", "EXTERNAL", "FUNCTION", "LOCATION",
    "MWPASCAL", "OPERATOR", "OVERLOAD", "OVERRIDE", "PLATFORM", "PROPERTY", "READONLY", "REGISTER", "REQUIRES",
    "RESIDENT", "SAFECALL", "SYSVBASE", "ASSEMBLER", "BITPACKED", "INHERITED", "INTERFACE", "INTERRUPT",
    "NODEFAULT", "OTHERWISE", "PROCEDURE", "PROTECTED", "PUBLISHED", "SOFTFLOAT", "THREADVAR", "WRITEONLY",
    "DEPRECATED", "DESTRUCTOR", "IMPLEMENTS", "INTERNPROC", "OLDVLTCALL", "OPENSTRING", "SPECIALIZE", "CONSTRUCTOR",
    "INTERNCONST", "REINTRODUCE", "SHORTSTRING", "COMPILERPROC", "FINALIZATION", "NOSTACKFRAME", "DISPINTERFACE",
    "UNIMPLEMENTED", "IMPLEMENTATION", "INITIALIZATION", "RESOURCESTRING",
};
// clang-format on
static_assert(std::size(token_names) == token_count);

// How messages spell a token; keywords are in upper case.
constexpr std::string_view token_name(ttokenkind token)
{
    return token_names[static_cast<int>(token)];
}
