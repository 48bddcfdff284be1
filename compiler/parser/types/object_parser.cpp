// The head of an object type: its kind, parent, interfaces and GUID. The body is in object_members.cpp.
#include "parser/types/object_parser.h"

#include "base/messages.h"
#include "base/scoped_value.h"
#include "nodes/node.h"
#include "parser/declarations/declaring.h"
#include "parser/declarations/scope_guards.h"
#include "parser/expression/expression.h"
#include "parser/parser_base.h"
#include "parser/types/declaration_state.h"
#include "parser/types/object_members.h"
#include "scanner/scanner.h"
#include "symbols/def_utils.h"

namespace {

tobjectkind parse_object_keyword()
{
    const ttokenkind keyword = cur_token;
    if ((keyword == tk_interface || keyword == tk_dispinterface) && !active_settings.has(df_class))
        emit_message(msg::object_mode_needed);
    const bool is_corba = active_settings.interface_type == interfaces_corba;
    expect_token(keyword);
    switch (keyword) {
    case tk_class: return obk_class;
    case tk_cppclass: return obk_cpp_class;
    case tk_interface: return is_corba ? obk_corba_interface : obk_com_interface;
    case tk_dispinterface: return obk_dispinterface;
    default: return obk_object;
    }
}

void report_class_expected(const tdef* found)
{
    if (found != error_def)
        emit_message(msg::class_type_expected, found->get_type_display_name());
}

tdef* parse_class_reference()
{
    expect_token(tk_of);
    tdef* target = parse_simple_type(allow_forward_pointers);
    if (target->def_kind == dk_forward || is_class(target))
        return tclassrefdef::create(target);
    report_class_expected(target);
    return error_def;
}

// It counts as forward until its parent is known, so that it cannot be its own ancestor.
tobjectdef* create_object(tobjectkind kind, std::string_view name)
{
    if (name.empty())
        emit_message(msg::anonymous_class_not_allowed);
    tobjectdef* object = tobjectdef::create(kind, name, nullptr);
    object->object_options.add(oo_forward);
    return object;
}

bool may_be_published(const tobjectdef& object)
{
    return is_class(&object) || is_com_interface(&object);
}

tobjectdef* declare_forward(tobjectkind kind, std::string_view name)
{
    tobjectdef* object = create_object(kind, name);
    if (active_settings.has(ms_compile_system)) {
        if (kind == obk_class && object->object_name == "TOBJECT")
            root_class_def = object;
        if (kind == obk_com_interface && object->object_name == "IUNKNOWN")
            root_interface_def = object;
    }
    if (may_be_published(*object) && active_settings.has(ls_type_info))
        object->object_options.add(oo_published);
    if (kind == obk_class)
        object->insert_vmt_field();
    return object;
}

void add_implemented_interface(tobjectdef& object, tdef* type)
{
    if (!is_interface(type))
        emit_message(msg::interface_type_expected, type->get_type_display_name());
    else if (tobjectdef* interface = as<tobjectdef>(type); object.find_implemented_interface(interface))
        emit_message(msg::duplicate_identifier, interface->object_name);
    else
        object.implemented_interfaces.push_back(TImplementedInterface::create(interface));
}

void check_parent_kind(tobjectdef& object, const tobjectdef& parent)
{
    if (is_dispinterface(&object))
        emit_message(msg::dispinterface_with_parent);
    else if (is_interface(&object) && is_interface(&parent))
        object.object_kind = parent.object_kind;
    else if (object.object_kind != parent.object_kind)
        emit_message(msg::object_kinds_mixed);
}

// Without a parent of its own, a class or COM interface descends from the system unit's root.
void inherit(tobjectdef& object, tobjectdef* parent)
{
    if (parent)
        check_parent_kind(object, *parent);
    else if (is_class(&object) && &object != root_class_def)
        parent = root_class_def;
    else if (is_com_interface(&object) && &object != root_interface_def)
        parent = root_interface_def;

    if (parent && parent->object_options.has(oo_forward))
        emit_message(msg::ancestor_is_forward, parent->object_real_name);
    else if (parent)
        object.set_parent(parent);
    object.object_options.remove(oo_forward);
}

void parse_object_parents(tobjectdef& object)
{
    if (!accept_token(tk_lparen)) {
        inherit(object, nullptr);
        return;
    }

    tdef* first = parse_simple_type();
    if (is_class(&object) && is_interface(first)) {
        inherit(object, nullptr);
        add_implemented_interface(object, first);
    } else if (first->def_kind == dk_object) {
        inherit(object, as<tobjectdef>(first));
    } else {
        report_class_expected(first);
        inherit(object, nullptr);
    }
    while (is_class(&object) && accept_token(tk_comma))
        add_implemented_interface(object, parse_type_identifier());
    expect_token(tk_rparen);
}

// A CORBA interface is known by a text of any form.
void parse_interface_guid(tobjectdef& interface)
{
    if (!accept_token(tk_lbracket)) {
        if (is_dispinterface(&interface))
            emit_message(msg::dispinterface_needs_guid);
        return;
    }
    if (const std::optional<std::string> text = constant_text_of(*parse_comparison_expression())) {
        interface.iid_text = *text;
        if (!string_to_guid(interface.iid_text, interface.iid) && interface.object_kind != obk_corba_interface)
            emit_message(msg::improper_guid);
    } else {
        emit_message(msg::illegal_expression);
    }
    expect_token(tk_rbracket);
}

void set_initial_visibility(tobjectdef& object)
{
    const bool has_published_parent = object.parent && object.parent->object_options.has(oo_published);
    if (may_be_published(object) && (active_settings.has(ls_type_info) || has_published_parent))
        object.object_options.add(oo_published);
    current_symbol_options = {object.object_options.has(oo_published) ? sp_published : sp_public};
}

void declare_generic_parameters(tobjectdef& object, const TypeDeclaration& declaration)
{
    object.generic_def = as<tstoreddef>(declaration.generic_def);
    for (ttypesym* parameter : declaration.generic_parameters) {
        const bool is_unbound = parameter->type_def->def_kind == dk_undefined;
        object.def_options.add(is_unbound ? df_generic_template : df_specialisation);
        parsing_generic = parsing_generic || is_unbound;
        object.member_table->add_symbol(parameter);
    }
}

// The methods of an interface never get a body. Those of a dispatch interface are called by id, the others by slot.
void mark_interface_methods(tobjectdef& interface)
{
    const bool has_slots = is_interface(&interface);
    if (has_slots)
        interface.object_options.add(oo_has_virtual);
    for (tdef* member : interface.member_table->def_list) {
        if (member->def_kind != dk_proc)
            continue;
        as<tprocdef>(member)->is_forward = false;
        if (has_slots)
            as<tprocdef>(member)->proc_options.add(po_virtual);
    }
}

void complete_object(tobjectdef& object)
{
    const bool needs_vmt =
        is_class(&object) || object.object_options.has_any({oo_has_virtual, oo_has_constructor, oo_has_destructor});
    if (object.is_any_interface())
        mark_interface_methods(object);
    else if (needs_vmt && !object.object_options.has(oo_vmt_pointer))
        object.insert_vmt_field();
    object.finish_layout();
}

void parse_object_definition(tobjectdef& object, const TypeDeclaration& declaration)
{
    scoped_value declared(object_being_declared, &object);
    scoped_value visibility(current_symbol_options);
    scoped_value generic(parsing_generic);
    parse_object_parents(object);
    if (object.is_any_interface())
        parse_interface_guid(object);
    set_initial_visibility(object);

    entered_scope scope(object.member_table);
    scoped_value depth(declaration_depth, 1);
    declare_generic_parameters(object, declaration);
    if (!is_class(&object) || cur_token != tk_semicolon)
        parse_object_members(object);
    complete_object(object);
}

} // namespace

tdef* parse_object_type(const TypeDeclaration& declaration, tobjectdef* forward_def)
{
    if (!current_table().is_unit_level() && declaration.generic_parameters.empty())
        emit_message(msg::local_class_not_allowed);
    scoped_value forwards(allow_forward_pointers, allow_forward_pointers && !active_settings.has(df_tp));

    const tobjectkind kind = parse_object_keyword();
    if (!forward_def) {
        if (kind == obk_class && cur_token == tk_of && (allow_forward_pointers || !active_settings.has(df_delphi)))
            return parse_class_reference();
        if (cur_token == tk_semicolon && kind != obk_object && kind != obk_cpp_class)
            return declare_forward(kind, declaration.name);
    } else if ((kind == obk_class) != is_class(forward_def)) {
        emit_message(msg::object_kinds_mixed);
    }
    tobjectdef* object = forward_def ? forward_def : create_object(kind, declaration.name);
    parse_object_definition(*object, declaration);
    return object;
}
