// Stabs describe a program in short texts, one to an assembler directive:
//
//     .stabs "POINT:Tt7=s8X:2,0,32;Y:2,32,32;;",128,0,0,0
//
// says that type 7, POINT, is a structure of 8 bytes with two fields of type 2. Every module numbers its types afresh.
// Types and global variables come first in the module; the stabs of a routine and its lines stand within its code.
#pragma once

#include "asm/object/stab_table.h"
#include "debuginfo/type_debug_info.h"

#include <concepts>

class TDebugInfoStabs final : public TypeDebugInfo {
public:
    void write_module_debuginfo() override;
    void write_module_line_info() override;
    void write_procedure_debuginfo(TAsmList& code) override;
    void reference_module_debuginfo(TAsmList& list) override;

private:
    /// The pieces one after the other. A definition stands for its type number.
    template <typename... Pieces>
    std::string compose(const Pieces&... pieces)
    {
        std::string text;
        (append_piece(text, pieces), ...);
        return text;
    }
    static void append_piece(std::string& text, std::string_view piece) { text += piece; }
    static void append_piece(std::string& text, std::integral auto number) { text += std::to_string(number); }
    void append_piece(std::string& text, tdef* def) { append_piece(text, get_stabs_type_number(def)); }

    // types.cpp
    int32_t get_stabs_type_number(tdef* def);
    /// A class or an interface has two numbers: this one for its structure, and the next for the reference to it.
    int32_t get_stabs_class_number(tdef* def);
    void describe_def(TAsmList& list, tdef& def) override;
    void write_needed_defs(TAsmList& list, tdef& def);
    void write_signature_defs(TAsmList& list, const tabstractprocdef& routine);
    void write_member_defs(TAsmList& list, const tabstractrecorddef& def);
    void write_ancestry_defs(TAsmList& list, const tobjectdef& object);
    void write_object_stabs(TAsmList& list, tobjectdef& object);
    std::string build_stabs_type_string(tdef& def);
    std::string ordinal_type_string(torddef& def);
    std::string enum_type_string(const tenumdef& def);
    std::string float_type_string(const tfloatdef& def);
    std::string string_type_string(const tstringdef& def);
    std::string array_type_string(const tarraydef& def);
    std::string file_type_string(const tdef& def);
    std::string object_type_string(tobjectdef& object);
    std::string field_pieces(const tabstractrecorddef& def);
    std::string method_piece(const tprocsym& method);

    // symbols.cpp
    void describe_symbol(TAsmList& list, tsym& sym) override;
    void write_variable_stab(TAsmList& list, tabstractnormalvarsym& variable);
    void write_parameter_stab(TAsmList& list, const tparavarsym& parameter);
    void write_self_stab(TAsmList& list, const tparavarsym& self);
    void write_static_field_stab(TAsmList& list, tfieldvarsym& field);
    void write_type_name_stab(TAsmList& list, const ttypesym& sym);
    void write_routine_stabs(tprocdef& routine);
    void write_result_stabs(TAsmList& list, const tprocdef& routine);
    std::string routine_stab_text(const tprocdef& routine);

    std::unordered_map<const tdef*, int32_t> type_numbers;
    int32_t def_count = 0;
};

inline constexpr std::string_view control_characters{
    "\0\1\2\3\4\5\6\7\10\11\12\13\14\15\16\17\20\21\22\23\24\25\26\27\30\31\32\33\34\35\36\37", 32};

/// The text as the assembler reads it between double quotes.
std::string escape_for_stab_string(std::string_view text);
/// `value` is an assembler expression.
TaiPtr create_stabs(std::string_view text, StabType type, int32_t line = 0, std::string_view value = "0");
TaiPtr create_stabn(StabType type, int32_t line, std::string_view value);

// In upper case, unless -gp asks for the declared spelling.
const std::string& stabs_symbol_name(const tsym& sym);
const std::string& stabs_symtable_name(const TSymtable& table);
/// "Tt" for a type that is also a tag, else "t".
std::string_view stabs_type_prefix(const tdef& def);
