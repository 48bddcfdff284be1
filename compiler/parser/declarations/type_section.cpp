// Type sections. Within one section a pointer may name a type that is declared further down; such pointers are
// made to a placeholder, which is looked up when the section ends.
#include "base/messages.h"
#include "base/scoped_value.h"
#include "codegen/tables/vmt_builder.h"
#include "parser/declarations/declaring.h"
#include "parser/declarations/scope_guards.h"
#include "parser/declarations/sections.h"
#include "parser/parser_base.h"
#include "parser/routine_header/hidden_parameters.h"
#include "parser/routine_header/routine_directives.h"
#include "parser/types/declaration_state.h"
#include "parser/types/generics.h"
#include "parser/types/object_parser.h"
#include "scanner/scanner.h"
#include "symbols/def_utils.h"
#include "symbols/lookup.h"

namespace {

// Reads type declarations and, once the whole section is known, replaces the placeholders behind
// forward pointers. parse_type_declaration reads the name and its prefixes and passes them to
// define_type, which define_generic wraps in a token recording. define_type declares the symbol,
// reads the definition and links the two; finish_type_declaration then reads what trails it and
// emits the VMT. A type's type_sym tells its owner: the code relies on it to tell new types from
// aliases, and to visit each type under its own symbol only.
void report_unresolved(const tsym& symbol)
{
    emit_message_at(symbol.decl_pos, msg::forward_type_not_resolved, symbol.declared_name);
}

// Looks the placeholder's name up again, now that later declarations are in the table. If no type
// has that name, the pointer gets the error type and the message goes to the declaration that used
// it.
void resolve_forward_target(tabstractpointerdef& pointer, const tsym& user)
{
    const tforwarddef& placeholder = *as<tforwarddef>(pointer.pointed_def);
    // During the lookup the current position is the place where the name was written. The old
    // position comes back on return.
    scoped_value position(active_token_position, placeholder.file_pos);
    tsym* target = lookup_symbol(placeholder.target_name).sym;
    if (!target || target->sym_kind != symkind_type) {
        report_unresolved(user);
        pointer.pointed_def = error_def;
        return;
    }
    pointer.pointed_def = as<ttypesym>(target)->type_def;
    // `class of` needs a class as its target. A wrong target is reported but stays in place.
    if (pointer.def_kind == dk_classref && !is_class(pointer.pointed_def))
        emit_message_at(placeholder.file_pos, msg::class_type_expected, pointer.pointed_def->get_type_display_name());
}

void resolve_forward_types(const tsym& symbol, tdef* type);

// Calls back into resolve_forward_types with the field as the symbol. In `Next: PNode; Link:
// ^TLater` the type of Next has a symbol of its own and is passed over, while the anonymous
// pointer of Link is resolved.
void resolve_field_types(const tabstractrecorddef& record)
{
    // The parameters and nested types of a generic are members.
    entered_scope scope(is_generic_or_specialisation(&record) ? record.member_table : nullptr);
    for (const tsym* member : record.member_table->sym_list)
        if (member->sym_kind == symkind_fieldvar)
            resolve_forward_types(*member, as<tfieldvarsym>(member)->var_type);
}

// Covers the type and the anonymous types that it is made of; a named one has a turn of its own.
void resolve_forward_types(const tsym& symbol, tdef* type)
{
    // Captures `type` by reference, so each call tests the type that the loop below has reached.
    const auto belongs_to_symbol = [&] { return !type->type_sym || type->type_sym == &symbol; };
    // For `array[0..3] of ^TLater` the anonymous array is stripped and the pointer inside it is
    // handled. A named element type ends the walk.
    while (type->def_kind == dk_array && belongs_to_symbol())
        type = as<tarraydef>(type)->element_def;
    if (!belongs_to_symbol())
        return;

    if (type->def_kind == dk_pointer || type->def_kind == dk_classref) {
        // A pointer whose target was found at once has no placeholder and is left as it is.
        if (tabstractpointerdef& pointer = *as<tabstractpointerdef>(type); pointer.pointed_def->def_kind == dk_forward)
            resolve_forward_target(pointer, symbol);
    } else if (type->def_kind == dk_object && as<tobjectdef>(type)->object_options.has(oo_forward)) {
        // The compiler's own dialects let a later section complete the class.
        if (!active_settings.has(df_vlt))
            report_unresolved(symbol);
    } else if (type->def_kind == dk_record || type->def_kind == dk_object) {
        resolve_field_types(*as<tabstractrecorddef>(type));
    }
}

// The forward-declared type that the declaration at hand completes, if any.
ttypesym* find_completed_forward(const DeclaredIdentifier& name)
{
    // Must run before define_type declares the name, or the lookup would find the new symbol
    // itself.
    tsym* earlier = lookup_symbol(name.key).sym;
    if (!earlier || earlier->sym_kind != symkind_type)
        return nullptr;
    const tdef* type = as<ttypesym>(earlier)->type_def;
    // The current token is already the first one after `=`. After `TFoo = class;` a second `TFoo =
    // class` completes the first one, as long as that is still marked forward. Another reuse of a
    // type's name is reported, and define_type then declares a new symbol.
    if ((cur_token == tk_class || cur_token == tk_interface || cur_token == tk_dispinterface) &&
        is_implicit_pointer_object(type) && as<tobjectdef>(type)->object_options.has(oo_forward))
        return as<ttypesym>(earlier);
    emit_message(msg::type_redefinition, name.spelled);
    return nullptr;
}

tdef* make_distinct(tdef* type, const DeclaredIdentifier& name)
{
    // These two definitions are shared and are recognised by their address, so they must be
    // neither copied nor marked.
    if (type == error_def || type == undefined_def)
        return type;
    // For `TMetres = type Integer` the named Integer is copied. An anonymous type is new already
    // and needs no copy.
    if (type->type_sym)
        type = type->get_copy();
    // The copy gets a VMT of its own, which is named after it.
    if (type->def_kind == dk_object) {
        as<tobjectdef>(type)->object_name = name.key;
        as<tobjectdef>(type)->object_real_name = name.spelled;
    }
    type->def_options.add(df_distinct_copy);
    return type;
}

// Keeps the first matching record only. The size test shuts out a record of the same name with
// another layout.
void note_guid_record(const ttypesym& symbol)
{
    constexpr int32_t guid_size = 16;
    if (!guid_record_def && active_settings.has(ms_compile_system) && symbol.name == "TGUID" &&
        symbol.type_def->def_kind == dk_record && symbol.type_def->get_size() == guid_size)
        guid_record_def = as<trecorddef>(symbol.type_def);
}

// A procedure type that is only a new name of another has had its directives already.
enum TypeOrigin : uint8_t { declares_new_type, declares_alias };

// Reads what stands between the type and the next declaration.
void finish_type_declaration(ttypesym& symbol, TypeOrigin origin)
{
    tdef* type = symbol.type_def;
    if (type->def_kind == dk_procvar && origin == declares_new_type) {
        // `TProc = procedure; cdecl;` has a semicolon to consume before the directives, `TProc =
        // procedure cdecl;` has none.
        if (!is_routine_directive(directive_of_procvar))
            expect_token(tk_semicolon);
        parse_procvar_directives(*as<tprocvardef>(type));
        finish_routine_declaration(*as<tprocvardef>(type));
        return;
    }

    // Only the symbol that owns the type emits its VMT; an alias would emit it a second time. A
    // forward class has no members yet, so its turn comes when it is completed.
    if (type->def_kind == dk_object && type->type_sym == &symbol && !type->def_options.has(df_generic_template) &&
        !as<tobjectdef>(type)->object_options.has(oo_forward))
        generate_vmt(*as<tobjectdef>(type));
    if (type->def_kind == dk_record || type->def_kind == dk_object)
        parse_hint_directives(symbol.sym_options);
    expect_token(tk_semicolon);
    // The word may follow the semicolon, as in `P = ^Integer; far;`, and then brings a semicolon
    // of its own.
    if (type->def_kind == dk_pointer && accept_token(tk_far)) {
        as<tpointerdef>(type)->is_far = true;
        expect_token(tk_semicolon);
    }
}

ttypesym& define_type(const DeclaredIdentifier& name, const TypeDeclaration& declaration, bool is_distinct)
{
    if (ttypesym* forward = find_completed_forward(name)) {
        // Fills in the definition that already exists instead of making a new one, so that types
        // which refer to the forward class see the completed one.
        parse_object_type({name.spelled, nullptr, {}}, as<tobjectdef>(forward->type_def));
        finish_type_declaration(*forward, declares_new_type);
        return *forward;
    }

    // Until the definition has been read, a use of the name finds the error type.
    ttypesym& symbol = *declare(current_table(), ttypesym::create(name.spelled, error_def), name.position);
    tdef* type = parse_type_definition(declaration, directives_by_caller);
    // Has to be asked before type_sym is set below; after that, a new type would look like an
    // alias too.
    const TypeOrigin origin = type->type_sym ? declares_alias : declares_new_type;
    symbol.type_def = is_distinct ? make_distinct(type, name) : type;
    // The first symbol that names an anonymous type becomes its owner. The shared error type must
    // not get one.
    if (!symbol.type_def->type_sym && symbol.type_def != error_def)
        symbol.type_def->type_sym = &symbol;
    note_guid_record(symbol);
    finish_type_declaration(symbol, origin);
    return symbol;
}

// Records the tokens that define_type consumes and stores them with the type. Only a record or
// object that this symbol owns can keep them: for an alias or, say, an array, the error is given
// and the tokens are dropped.
ttypesym& define_generic(const DeclaredIdentifier& name, const TypeDeclaration& declaration, bool is_distinct)
{
    // There is one recording at a time, so a generic cannot be declared inside another.
    if (active_scanner->is_recording()) {
        emit_message(msg::type_cannot_be_generic);
        return define_type(name, declaration, is_distinct);
    }
    TokenBuffer tokens;
    active_scanner->start_recording_tokens(tokens);
    ttypesym& symbol = define_type(name, declaration, is_distinct);
    // The scanner writes into `tokens`, so recording has to stop before the buffer is moved into
    // the type.
    active_scanner->stop_recording_tokens();

    tdef* type = symbol.type_def;
    if ((type->def_kind == dk_record || type->def_kind == dk_object) && type->type_sym == &symbol)
        as<tstoreddef>(type)->generic_tokens = std::move(tokens);
    else
        emit_message(msg::type_cannot_be_generic);
    return symbol;
}

ttypesym& parse_type_declaration()
{
    const bool is_generic = accept_token(tk_generic);
    const DeclaredIdentifier name = read_declared_identifier();
    TypeDeclaration declaration{name.spelled, nullptr, {}};
    if (is_generic)
        declaration.generic_parameters = parse_generic_parameter_list();
    expect_token(tk_equal);
    const bool is_distinct = accept_token(tk_type);
    // This dialect reads `object` as `class`. The token is exchanged before the definition is
    // parsed, because both find_completed_forward and the type parser look at it.
    if (cur_token == tk_object && active_settings.has(df_mac))
        cur_token = cur_keyword = tk_class;
    return is_generic ? define_generic(name, declaration, is_distinct) : define_type(name, declaration, is_distinct);
}

} // namespace

void parse_type_section()
{
    expect_token(tk_type);
    parse_type_declarations();
}

void parse_type_declarations()
{
    scoped_value block(parser_block_kind, blk_type);
    scoped_value forwards(allow_forward_pointers, true);
    // Inside an object a visibility word such as `private` also arrives as an identifier. Without
    // this test it would be taken for the name of the next type.
    const bool is_in_object = current_table().table_kind == tabkind_object;

    // A class that is declared forward and completed in the same section is listed twice. The
    // second visit finds its placeholders already replaced.
    std::vector<const ttypesym*> declared;
    do
        declared.push_back(&parse_type_declaration());
    while (cur_token == tk_id && !(is_in_object && at_visibility_keyword()));

    // Runs after the loop, so that `PNode = ^TNode` finds a TNode that was declared last.
    for (const ttypesym* symbol : declared)
        resolve_forward_types(*symbol, symbol->type_def);
}
