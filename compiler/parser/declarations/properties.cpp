// A property is a name for a way to read, write and store a value. Each way is a field, perhaps with subscripts and
// constant indexes, or a routine, whose signature must be the one that the property's own parameters imply.
#include "parser/declarations/properties.h"

#include "base/messages.h"
#include "base/scoped_value.h"
#include "nodes/constant_nodes.h"
#include "nodes/convert/conversion.h"
#include "parser/declarations/declaring.h"
#include "parser/declarations/property_access.h"
#include "parser/declarations/scope_guards.h"
#include "parser/expression/expression.h"
#include "parser/parser_base.h"
#include "parser/routine_header/hidden_parameters.h"
#include "parser/types/declaration_state.h"
#include "parser/types/type_parser.h"
#include "scanner/scanner.h"
#include "symbols/def_utils.h"
#include "symbols/lookup.h"
#include "symbols/symbol.h"

#include <bit>

namespace {

tdef* parse_property_parameter_type()
{
    // Without a colon the parameter is untyped, which formal_def expresses. "array of T" becomes
    // an open array.
    if (!accept_token(tk_colon))
        return formal_def;
    if (!accept_token(tk_array))
        return parse_simple_type();
    expect_token(tk_of);
    return create_open_array(parse_simple_type());
}

// The 32 bits in which type information stores a default.
std::optional<int32_t> encode_default_value(const tnode& value)
{
    switch (value.kind) {
    case ordconstn: return checked_int32(ordinal_value(value));
    // A real default is kept as the bit pattern of a Single, so 1.0 is stored as 0x3F800000.
    case realconstn: return std::bit_cast<int32_t>(static_cast<float>(as<trealconstnode>(value).value));
    case niln: return 0;
    case setconstn: {
        // The first four bytes are joined with the lowest first: 1, 2, 0, 0 give 0x0201, or 513.
        // The last byte is widened to unsigned before the shift, since 0x80 << 24 does not fit in
        // an int.
        const SetBytes& bytes = as<tsetconstnode>(value).value;
        return static_cast<int32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | uint32_t{bytes[3]} << 24);
    }
    default: emit_message(msg::property_default_not_constant); return std::nullopt;
    }
}

// Reads the parts of one declaration in their fixed order and stores them in the property at once.
// The later parts rest on the earlier ones: parameters, type and index decide which signature an
// accessor must have, the type decides whether a default is possible, and IMPLEMENTS examines the
// access paths that have been filled by then.
class PropertyParser {
public:
    PropertyParser(tpropertysym& property, tobjectdef* owner) : property(property), owner(owner) {}

    // False when the declaration has been given up.
    bool parse()
    {
        if (accept_token(tk_lbracket))
            parse_parameters();
        // A colon or parameters make this a new property. Without them, as in "property Count;",
        // an object type redeclares a property of its ancestor. A global property has no ancestor,
        // so a type is demanded of it in any case.
        if (cur_token == tk_colon || !parameters.empty() || !owner)
            parse_type_and_index();
        else
            inherit_from_ancestor();
        if ((is_published() || is_dispinterface(owner)) && !property.prop_type->is_publishable())
            emit_message(msg::property_cannot_be_published);

        if (is_dispinterface(owner))
            parse_dispatch_specifiers();
        else
            parse_access_specifiers();
        parse_default();
        // Only a failed IMPLEMENTS gives the declaration up. After other errors, which have been
        // reported, the result is still true.
        return !accept_token(tk_implements) || parse_implements();
    }

private:
    bool is_published() const { return property.sym_options.has(sp_published); }
    bool has_parameters() const { return property.prop_options.has(pp_has_parameters); }

    static tparavarsym* append_parameter(tparalist& list, std::string_view name, tparamkind kind, tdef* type)
    {
        if (list.size() == max_parameter_count)
            emit_message(msg::too_many_parameters, std::to_string(max_parameter_count));
        const auto number = static_cast<uint16_t>((list.size() + 1) * parameter_number_step);
        return list.emplace_back(tparavarsym::create(name, number, kind, type));
    }

    // They are needed only to find the accessors, so they go into a procedure type that is thrown away.
    void parse_parameters()
    {
        if (is_published() && !active_settings.has(df_delphi))
            emit_message(msg::property_cannot_be_published);
        tprocvardef* signature = tprocvardef::create(normal_routine_level);
        signature->owner->delete_def(signature);
        entered_scope scope(signature->para_table);
        scoped_value depth(declaration_depth, declaration_depth + 1);
        do
            parse_parameter_group();
        while (accept_token(tk_semicolon));
        expect_token(tk_rbracket);
        property.prop_options.add(pp_has_parameters);
    }

    void parse_parameter_group()
    {
        const tparamkind kind = parse_parameter_kind();
        const size_t first = parameters.size();
        do {
            const DeclaredIdentifier name = read_declared_identifier();
            // The current table is that of the signature, so the names do not land among the
            // members of the object type. The type stays error_def until the whole group has been
            // read.
            declare(current_table(), append_parameter(parameters, name.spelled, kind, error_def), name.position);
        } while (accept_token(tk_comma));
        tdef* type = parse_property_parameter_type();
        // Starting at `first` spares the earlier groups: in "[a, b: Integer; c: Char]" the second
        // group sets the type of parameter 2 only.
        for (size_t i = first; i < parameters.size(); ++i)
            parameters[i]->set_var_type(type);
    }

    void parse_type_and_index()
    {
        expect_token(tk_colon);
        property.prop_type = parse_simple_type();
        if (!accept_token(tk_index))
            return;

        NodePtr index = parse_comparison_expression();
        if (index->kind == ordconstn && is_ordinal_def(index->result_def) && !is_64bit_ordinal_def(index->result_def)) {
            // An integer index becomes a Longint whatever type its constant had, because index_def
            // is also the type of the index parameter for which accessors are searched. A Char or
            // an enumeration value keeps its own type.
            if (is_integer_def(index->result_def))
                wrap_in_type_conversion(index, longint_def);
            property.prop_index = static_cast<int32_t>(get_ordinal_constant_value(index).value);
        } else {
            emit_message(msg::property_index_not_ordinal);
        }
        // This is done after an error as well, so that the accessors are still expected to take an
        // index.
        property.index_def = index->result_def;
        property.prop_options.add(pp_indexed);
    }

    void inherit_from_ancestor()
    {
        tsym* inherited = owner->parent ? find_class_member(owner->parent, property.name) : nullptr;
        if (!inherited || inherited->sym_kind != symkind_property || is_dispinterface(owner)) {
            property.prop_type = error_def;
            emit_message(msg::no_property_to_override);
            return;
        }
        tpropertysym& original = *as<tpropertysym>(inherited);
        property.overridden_prop = &original;
        // The access paths are not copied. The ancestor's remain reachable through
        // overridden_prop, and a specifier read later fills the property's own. The default and
        // the stored flag hold until they are declared anew.
        property.prop_type = original.prop_type;
        property.prop_index = original.prop_index;
        property.index_def = original.index_def;
        property.default_value = original.default_value;
        property.prop_options = original.prop_options;
        if (has_parameters())
            inherit_parameters();
    }

    // A property does not store its parameters, but its accessors begin with them.
    void inherit_parameters()
    {
        // The nearest property in the chain that has a routine as its getter or setter supplies
        // the parameters; fields are passed over, as they have none.
        for (const tpropertysym* original = property.overridden_prop; original; original = original->overridden_prop) {
            for (const PropertyAccessKind access : {pa_read, pa_write}) {
                const tprocdef* accessor = original->access_paths[access].access_procdef;
                if (!accessor)
                    continue;
                for (tparavarsym* parameter : accessor->para_list)
                    if (!parameter->is_hidden())
                        parameters.push_back(parameter);
                // The index and the new value stand last and do not belong to the property's own
                // parameters. A setter with (i, index, value) has two extra ones and leaves i,
                // while a getter with (i, index) has one. The minimum keeps the new size from
                // falling below 0 when the routine has fewer.
                const size_t extra = (access == pa_write ? 1 : 0) + (property.prop_options.has(pp_indexed) ? 1 : 0);
                parameters.resize(parameters.size() - std::min(extra, parameters.size()));
                return;
            }
        }
    }

    static void parse_dispatch_specifiers()
    {
        if (!accept_token(tk_readonly))
            accept_token(tk_writeonly);
        if (accept_token(tk_dispid) && !is_constant_int_node(parse_comparison_expression()))
            emit_message(msg::dispid_not_constant);
    }

    void parse_access_specifiers()
    {
        if (accept_token(tk_read))
            parse_accessor(pa_read);
        if (accept_token(tk_write))
            parse_accessor(pa_write);
        if (!owner)
            return;
        // A new property is stored unless it says otherwise. A redeclared one keeps the flag that
        // inherit_from_ancestor has copied.
        if (!property.overridden_prop)
            property.prop_options.add(pp_stored);
        if (accept_token(tk_stored))
            parse_stored();
    }

    tparalist accessor_parameters(PropertyAccessKind access) const
    {
        // For "property P[i: Integer]: T index 3" the getter is searched with (i, index) and the
        // setter with (i, index, value), while a STORED function gets just the index. A getter
        // takes the parameters in the kind in which the property declares them, a setter takes
        // them by value.
        tparalist list;
        if (access != pa_stored)
            for (const tparavarsym* parameter : parameters)
                append_parameter(list, parameter->declared_name, access == pa_read ? parameter->param_kind : pmk_value,
                                 parameter->var_type);
        if (property.prop_options.has(pp_indexed))
            append_parameter(list, "$index", pmk_value, property.index_def);
        if (access == pa_write)
            append_parameter(list, "$value", pmk_value, property.prop_type);
        return list;
    }

    // `result` is null where it does not matter.
    bool choose_overload(PropertyAccessKind access, const tdef* result)
    {
        tpropaccesslist& path = property.access_paths[access];
        // The first step holds the routine's symbol, which stands for all its overloads. The one
        // that matches is kept in the path, or null if there is none.
        path.access_procdef = as<tprocsym>(path.steps.front().sym)
                                  ->find_overload_by_parameters(accessor_parameters(access), result, {cpf_skip_hidden});
        return path.access_procdef != nullptr;
    }

    void parse_accessor(PropertyAccessKind access)
    {
        tpropaccesslist& path = property.access_paths[access];
        const tdef* type = parse_property_access_path(path, owner);
        // A null type means that the path has already been reported.
        if (!type)
            return;
        // A getter must return the property's type, while the result of a setter is ignored. A
        // field must have an equal type, and it cannot serve a property with parameters, because
        // it has nothing to pass them to.
        if (path.steps.front().step_kind == pas_call) {
            if (!choose_overload(access, access == pa_read ? property.prop_type : nullptr))
                emit_message(msg::illegal_property_accessor);
        } else if (get_def_equality_level(type, property.prop_type) < eql_equal) {
            report_incompatible_types(type, property.prop_type);
        } else if (has_parameters()) {
            emit_message(msg::illegal_property_accessor);
        }
    }

    void parse_stored()
    {
        // STORED without a value counts as true, so a DEFAULT or a semicolon behind it must not be
        // read as the start of a path. With FALSE there is no path either.
        property.prop_options.set(pp_stored, !accept_token(tk_false));
        if (!property.prop_options.has(pp_stored))
            return;
        // TRUE also drops an inherited default. A DEFAULT behind it is read later and can set a
        // new one.
        if (accept_token(tk_true))
            property.default_value = no_property_default;
        else if (cur_token == tk_id && cur_keyword != tk_default)
            parse_stored_path();
    }

    void parse_stored_path()
    {
        tpropaccesslist& path = property.access_paths[pa_stored];
        const tdef* type = parse_property_access_path(path, owner);
        if (!type)
            return;
        if (path.steps.front().step_kind == pas_call) {
            if (!choose_overload(pa_stored, boolean_def))
                emit_message(msg::illegal_stored_symbol);
        } else if (!is_boolean_def(type) || has_parameters()) {
            emit_message(msg::stored_must_be_boolean);
        }
    }

    bool may_have_default() const
    {
        // Values of these types can be put into the 32 bits of encode_default_value. A 64-bit
        // ordinal passes here too, and a value of it that is too large is reported by
        // checked_int32.
        const tdef* type = property.prop_type;
        return !has_parameters() &&
               (is_ordinal_def(type) || is_class(type) || is_single_def(type) || is_small_set(type) ||
                type->def_kind == dk_pointer || type->def_kind == dk_classref);
    }

    void parse_default()
    {
        if (accept_token(tk_nodefault)) {
            property.default_value = no_property_default;
            return;
        }
        if (!accept_token(tk_default))
            return;
        const bool is_allowed = may_have_default();
        if (!is_allowed)
            emit_message(msg::property_cannot_have_default);
        // The value is read even where none is allowed, so that parsing goes on behind it.
        NodePtr value = parse_comparison_expression();
        if (!is_allowed)
            return;
        // A default such as [1, 3] is parsed as an array constructor and has to be made a set
        // before it can take the property's type.
        if (value->kind == arrayconstructn && property.prop_type->def_kind == dk_set)
            convert_array_constructor_to_set(value);
        wrap_in_type_conversion(value, property.prop_type);
        // A value that cannot be encoded leaves the default as it was.
        property.default_value = encode_default_value(*value).value_or(property.default_value);
    }

    // Empty when the property can stand in for the interface of that name.
    std::string_view objection_to_implements(std::string_view interface_name) const
    {
        // The order of the tests matters: the cast to tobjectdef relies on the interface test, and
        // steps.front() on a read path that is not empty.
        const tpropaccesslist& read_path = property.access_paths[pa_read];
        if (!is_interface(property.prop_type))
            return "Implements property must have interface type";
        const tobjectdef* interface = as<tobjectdef>(property.prop_type);
        if (interface_name != interface->object_name)
            return "Implements-property must implement interface of correct type";
        if (read_path.is_empty())
            return "Implements-property must have read specifier";
        if (!property.access_paths[pa_write].is_empty())
            return "Implements-property must not have write-specifier";
        if (!property.access_paths[pa_stored].is_empty())
            return "Implements-property must not have stored-specifier";
        if (!owner || !owner->find_implemented_interface(interface))
            return "Implements-property used on unimplemented interface";
        // The interface table has room for a field's offset and for nothing else.
        const PropertyAccessStep& source = read_path.steps.front();
        if (read_path.steps.size() != 1 || source.step_kind != pas_load || source.sym->sym_options.has(sp_static))
            return "Implements-property must read from a field";
        return {};
    }

    bool parse_implements()
    {
        const std::string_view objection = objection_to_implements(read_declared_identifier().key);
        if (!objection.empty()) {
            emit_message_text(lvl_error, objection);
            return false;
        }
        // The empty objection has established what these lines need: an owner, an entry for the
        // interface in it, and a read path made of one field that is not static.
        TImplementedInterface& entry = *owner->find_implemented_interface(as<tobjectdef>(property.prop_type));
        entry.entry_type = field_interface_entry;
        entry.field_offset = as<tfieldvarsym>(property.access_paths[pa_read].steps.front().sym)->field_offset;
        return true;
    }

    tpropertysym& property;
    tobjectdef* owner;
    // The visible parameters without index and value, either declared here or taken from an
    // ancestor's accessor.
    tparalist parameters;
};

} // namespace

tpropertysym* parse_property_declaration(tobjectdef* owner)
{
    // The symbol enters the table before the rest is read, and it stays there even when parse
    // gives up and the result is null.
    const DeclaredIdentifier name = read_declared_identifier();
    tpropertysym* property = declare(current_table(), tpropertysym::create(name.spelled), name.position);
    return PropertyParser(*property, owner).parse() ? property : nullptr;
}
