// Reads the members of a class, object or interface, and notes in the type what kinds of member it has.
#include "parser/types/object_members.h"

#include "base/messages.h"
#include "base/scoped_value.h"
#include "parser/declarations/declaring.h"
#include "parser/declarations/properties.h"
#include "parser/declarations/sections.h"
#include "parser/declarations/variables.h"
#include "parser/parser_base.h"
#include "parser/routine_header/forward_matching.h"
#include "parser/routine_header/header_parser.h"
#include "parser/routine_header/hidden_parameters.h"
#include "parser/routine_header/routine_directives.h"
#include "parser/types/generics.h"
#include "scanner/scanner.h"

namespace {

// In the Macintosh dialect every method of an object is virtual, said or not; constructors and destructors keep what
// they declare.
enum MethodBinding : uint8_t { binding_as_declared, binding_always_virtual };

// Takes any run of hints, each closed by its own semicolon: `deprecated; platform;` goes round
// twice. Without a hint no semicolon is expected, so the next member's first token stays current.
void parse_trailing_hints(tsymoptions& options)
{
    while (parse_hint_directives(options))
        expect_token(tk_semicolon);
}

// Reads one type body, member by member. Errors in what a member may be are reported and parsing
// carries on, so that the tokens behind it are still consumed in step.
class MemberParser {
public:
    explicit MemberParser(tobjectdef& object) : object(object) {}

    void parse()
    {
        while (!accept_token(tk_end)) {
            switch (cur_token) {
            case tk_var:
            case tk_type: parse_section_keyword(); break;
            // The keyword is not consumed here; parse_routine_header still finds `class`,
            // `function` or `procedure` as the current token.
            case tk_class:
            case tk_function:
            case tk_procedure: parse_method(); break;
            case tk_constructor: parse_constructor(); break;
            case tk_destructor: parse_destructor(); break;
            case tk_property: parse_property(); break;
            case tk_id: parse_identifier_members(); break;
            default: expect_token(tk_id);
            }
        }
    }

private:
    void refuse_in_interface(msg message) const
    {
        if (object.is_any_interface())
            emit_message(message);
    }

    void check_may_publish() const
    {
        if (current_symbol_options.has(sp_published) && !object.object_options.has(oo_published))
            emit_message(msg::published_not_allowed);
    }

    void parse_section_keyword()
    {
        // A specialisation replays the tokens of its generic, so it meets the same `var` and
        // `type` sections and must be let through as well.
        if (!is_generic_or_specialisation(&object))
            emit_message(msg::var_and_type_only_in_generics);
        // Has to be read before the keyword is consumed. The choice holds until the next `var` or
        // `type`; methods and visibility keywords in between leave it alone.
        in_type_section = cur_token == tk_type;
        expect_token(cur_token);
    }

    void parse_identifier_members()
    {
        // Visibility words arrive as identifiers, so they must be tested for before the name is
        // taken as that of a field or type.
        if (at_visibility_keyword()) {
            parse_visibility();
        } else if (in_type_section) {
            parse_type_declarations();
        } else {
            refuse_in_interface(msg::field_in_interface);
            check_may_publish();
            parse_field_list(FieldOwner::object);
        }
    }

    void parse_visibility()
    {
        refuse_in_interface(msg::access_specifier_in_interface);
        const bool is_strict = accept_token(tk_strict);
        if (accept_token(tk_private)) {
            // `strict private` sets sp_strict_private and oo_has_strict_private, but not the plain
            // pair.
            current_symbol_options = {is_strict ? sp_strict_private : sp_private};
            object.object_options.add(is_strict ? oo_has_strict_private : oo_has_private);
        } else if (accept_token(tk_protected)) {
            current_symbol_options = {is_strict ? sp_strict_protected : sp_protected};
            object.object_options.add(is_strict ? oo_has_strict_protected : oo_has_protected);
        } else if (is_strict) {
            // `strict` alone leaves the visibility that was in force before.
            emit_message(msg::protected_or_private_expected);
        } else {
            // cur_keyword tells `published` from `public` only while the word is current, hence
            // before expect_token.
            current_symbol_options = {cur_keyword == tk_published ? sp_published : sp_public};
            expect_token(tk_id);
        }
    }

    void parse_method()
    {
        check_may_publish();
        // Stays set through complete_method, so the directives are read under it too.
        scoped_value declared_only(parsing_interface, true);
        if (tprocdef* method = parse_routine_header(&object))
            complete_method(method, active_settings.has(df_mac) ? binding_always_virtual : binding_as_declared);
    }

    void parse_constructor()
    {
        check_may_publish();
        if (!current_symbol_options.has_any({sp_public, sp_published}))
            emit_message(msg::constructor_should_be_public);
        parse_special_method(pk_constructor);
    }

    void parse_destructor()
    {
        check_may_publish();
        // The exchange marks the destructor as seen and yields the earlier state: false for the
        // first, true for each later one, which is reported but still parsed.
        if (std::exchange(has_own_destructor, true))
            emit_message(msg::only_one_destructor);
        if (!current_symbol_options.has(sp_public))
            emit_message(msg::destructor_should_be_public);
        parse_special_method(pk_destructor);
    }

    void parse_special_method(tprockind kind)
    {
        refuse_in_interface(msg::constructor_in_interface);
        scoped_value declared_only(parsing_interface, true);
        // Consumes whichever of the two keywords led here.
        expect_token(cur_token);
        tprocdef* method = parse_routine_name(&object, kind);
        if (method)
            check_special_method(*method);
        // Expected even if no method came back, so that the next member starts behind it.
        expect_token(tk_semicolon);
        if (method) {
            object.object_options.add(kind == pk_constructor ? oo_has_constructor : oo_has_destructor);
            complete_method(method, binding_as_declared);
        }
    }

    static void check_special_method(const tprocdef& method)
    {
        const bool is_constructor = method.proc_kind == pk_constructor;
        // Under this setting `constructor Init` passes and `constructor Create` is reported; a
        // destructor has to be named Done.
        if (active_settings.has(gs_constructor_init_done) &&
            method.proc_sym->name != (is_constructor ? "INIT" : "DONE"))
            emit_message(is_constructor ? msg::constructor_must_be_init : msg::destructor_must_be_done);
        if (!is_constructor && method.max_para_count > 0 && active_settings.has(df_vlt))
            emit_message(msg::destructor_with_parameters);
    }

    void complete_method(tprocdef* method, MethodBinding binding)
    {
        parse_method_directives(*method);
        // Added before finish_routine_declaration, so that an implied `virtual` is in place there
        // just like a written one.
        if (binding == binding_always_virtual)
            method->proc_options.add(po_virtual);
        finish_routine_declaration(*method);
        match_forward_declaration(method);

        // These flags can be set only now, since the options come from the directives read above.
        if (method->proc_options.has(po_message_number))
            object.object_options.add(oo_has_message_integer);
        if (method->proc_options.has(po_message_string))
            object.object_options.add(oo_has_message_string);
        if (method->proc_options.has(po_virtual))
            object.object_options.add(oo_has_virtual);
        // Coming after the directives, this replaces whatever calling convention they chose.
        if (is_cpp_class(&object)) {
            method->calling_convention = cc_cppdecl;
            method->set_mangled_name(active_target_record.c_prefix + method->get_cplusplus_mangled_name());
        }
        // Hints of a method go into the same option set as its visibility.
        parse_trailing_hints(method->visibility);
    }

    void parse_property()
    {
        // Types held by reference always pass; a plain object passes unless df_tp is set.
        if (!object.is_held_by_reference() && (!is_object(&object) || active_settings.has(df_tp)))
            emit_message(msg::syntax_error);
        expect_token(tk_property);
        tpropertysym* property = parse_property_declaration(&object);
        expect_token(tk_semicolon);
        // This `default` follows the property's own semicolon and marks the default array
        // property, unlike a default value, which stands before it.
        if (accept_token(tk_default)) {
            if (property)
                make_default(*property);
            expect_token(tk_semicolon);
        }
        // Hints must be consumed even when there is no property to receive them.
        tsymoptions dropped_hints;
        parse_trailing_hints(property ? property->sym_options : dropped_hints);
    }

    void make_default(tpropertysym& property)
    {
        if (object.object_options.has(oo_has_default_property))
            emit_message(msg::only_one_default_property);
        object.object_options.add(oo_has_default_property);
        property.prop_options.add(pp_default);
        if (!property.prop_options.has(pp_has_parameters))
            emit_message(msg::default_property_needs_index);
    }

    tobjectdef& object;
    bool in_type_section = false;
    // Starts out false for every body, so an ancestor's destructor does not count.
    bool has_own_destructor = false;
};

} // namespace

// Members take the visibility in current_symbol_options at the call until a keyword changes it; it
// is not restored on return.
void parse_object_members(tobjectdef& object)
{
    MemberParser(object).parse();
}
