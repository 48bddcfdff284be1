// How well does a value of one type fit where another is expected? The answer is a level, by which overloads are
// ranked, and the kind of conversion that makes it fit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/enum_set.h"
#include "symbols/node_kind.h"

class tabstractprocdef;
class tdef;
class tparavarsym;
class tprocdef;
class tprocvardef;

/// From worse to better.
enum tequalitylevel : uint8_t {
    eql_incompatible,
    eql_via_operator, ///< only an overloaded `:=` converts
    eql_convert_5,
    eql_convert_4,
    eql_convert_3,
    eql_convert_2,
    eql_convert_1,
    eql_equal,
    eql_exact, ///< the same definition
};

enum tconversionkind : uint8_t {
    tc_none,
    tc_equal,
    tc_not_possible,
    tc_string_2_string,
    tc_char_2_string,
    tc_char_2_chararray,
    tc_pchar_2_string,
    tc_cchar_2_pchar,
    tc_cstring_2_pchar,
    tc_cstring_2_int,
    tc_ansistring_2_pchar,
    tc_string_2_chararray,
    tc_chararray_2_string,
    tc_array_2_pointer,
    tc_pointer_2_array,
    tc_int_2_int,
    tc_int_2_bool,
    tc_bool_2_bool,
    tc_bool_2_int,
    tc_real_2_real,
    tc_int_2_real,
    tc_real_2_currency,
    tc_proc_2_procvar,
    tc_nil_2_methodprocvar,
    tc_arrayconstructor_2_set,
    tc_set_2_set,
    tc_cord_2_pointer,
    tc_intf_2_string,
    tc_intf_2_guid,
    tc_class_2_intf,
    tc_char_2_char,
    tc_dynarray_2_openarray,
    tc_pwchar_2_string,
    tc_variant_2_dynarray,
    tc_dynarray_2_variant,
    tc_variant_2_enum,
    tc_enum_2_variant,
    tc_interface_2_variant,
    tc_variant_2_interface,
    tc_array_2_dynarray,
};

enum CompareDefFlag : uint8_t {
    cdf_internal,       ///< the compiler itself inserts the conversion
    cdf_explicit,       ///< a type cast
    cdf_allow_operator, ///< an overloaded `:=` may convert arrays, records, strings and objects
    cdf_allow_variant,  ///< conversions to variants, and overloaded `:=` to and from them
    cdf_para_compare,   ///< parameter lists are compared, where an open array equals no other array
};
using tcomparedefflags = enum_set<CompareDefFlag>;

struct DefComparison {
    tequalitylevel level = eql_incompatible;
    tconversionkind conversion = tc_not_possible;
    tprocdef* operator_def = nullptr; ///< with `eql_via_operator`
};

/// `source_node` is the kind of the source expression, since constants convert more freely; `nothingn` for none.
DefComparison compare_defs_full(const tdef* source, const tdef* target, tnodekind source_node, tcomparedefflags flags);

/// The level alone, with operators and variants allowed.
tequalitylevel get_def_equality_level(const tdef* source, const tdef* target, tnodekind source_node = nothingn);

inline bool are_defs_equal(const tdef* a, const tdef* b)
{
    return (a && a == b) || compare_defs_full(a, b, nothingn, {}).level >= eql_equal;
}

/// Equal, or classes or interfaces of which `b` is derived from `a`.
bool is_def_related_or_equal(const tdef* a, const tdef* b);

/// Both integers, both booleans, characters of one width, or parts of one enumeration.
bool share_ordinal_base_type(const tdef* a, const tdef* b);

enum tcompareparamode : uint8_t {
    cpm_types_only,
    cpm_value_equals_const, ///< only var and out must match
    cpm_kinds_equal,
    cpm_procvar, ///< equal kinds, and no conversions
};

enum CompareParaFlag : uint8_t {
    cpf_allow_default, ///< one list may go on with parameters that have default values
    cpf_skip_hidden,
    cpf_allow_convert, ///< a search for an overload accepts any level but `eql_incompatible`
    cpf_default_values_equal,
};
using tcompareparaflags = enum_set<CompareParaFlag>;

/// The worst level among the pairs of parameters.
tequalitylevel compare_parameter_lists(const std::vector<tparavarsym*>& first, const std::vector<tparavarsym*>& second,
                                       tcompareparamode mode, tcompareparaflags flags = {});

/// `eql_equal` when the routine or procedure variable can be assigned to one of the type, else `eql_incompatible`.
tequalitylevel get_proc_to_procvar_level(const tabstractprocdef* routine, const tprocvardef* procvar);

/// The name of `def`, with its unit in front when `other` has the same name.
std::string type_name_for_message(const tdef* def, const tdef* other);
void report_incompatible_types(const tdef* got, const tdef* expected);
