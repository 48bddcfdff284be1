// Is an expression a place? The check walks from the outside in, towards the variable, and remembers the selectors
// that it has passed. Those decide the doubtful cases: "f()" is no place, but "f()^" is, and so is "f().x" when f
// returns a class instance.
#include "base/messages.h"
#include "nodes/basic_nodes.h"
#include "nodes/constant_nodes.h"
#include "nodes/convert/conversion.h"
#include "nodes/intrinsics/intrinsic.h"
#include "nodes/load_nodes.h"
#include "nodes/memory/memory.h"
#include "nodes/variable_access.h"
#include "symbols/def_utils.h"

#include <bit>
#include <optional>

namespace {

// An empty set is the check for a var parameter: typed, writable and starting at a byte.
// use_assigned selects other rules for properties and other messages. use_address_of also takes
// something away: a plain call result does for use_read_only, but not when both are set.
enum PlaceUse : uint8_t {
    use_assigned,   // the destination of an assignment, or a loop counter
    use_untyped,    // it need not have a type
    use_read_only,  // constants and routines will do
    use_address_of, // so will labels and resource strings
    use_bitpacked   // it need not start at a byte
};

// Whether a bit-packed item can be accessed as if it were not.
bool fills_whole_unit(const tdef* def, int64_t bits)
{
    // Ordinals of 8, 16 or 32 bits pass. 24 bits are three bytes, which is no power of two, and 12
    // bits end within a byte, so both fail. Other types pass whatever their size, which is why the
    // callers test the byte boundary themselves.
    return !is_ordinal_def(def) || (bits % 8 == 0 && std::has_single_bit(static_cast<uint64_t>(bits / 8)));
}

// An object is good for one run, since the walk moves `node` and the flags are never reset. The
// expression must have been type-checked, as the rules read the result types of its nodes.
class PlaceCheck {
public:
    PlaceCheck(const tnode& expression, enum_set<PlaceUse> use, bool report)
        : node(&expression), use(use), report(report)
    {
    }

    bool run()
    {
        if (!use.has(use_untyped) && is_void_def(node->result_def))
            return refuse();
        for (;;) {
            // This asks whether there is a verdict, not what it says: a refusal is a Verdict that
            // holds false, and it ends the loop as well.
            if (const Verdict verdict = examine())
                return *verdict;
        }
    }

private:
    using Verdict = std::optional<bool>; // none: `node` has moved on

    // The result is always false, so that a rule can be written as `accepted || refuse(...)`. The
    // message points at the node that the walk has reached, not at the whole expression.
    template <class... Args>
    bool refuse(msg message, const Args&... args) const
    {
        if (report)
            emit_codegen_message_at(node->position, message, args...);
        return false;
    }

    bool refuse() const
    {
        // The order matters where use_read_only and use_assigned come together, as in
        // check_formal_const_place, which gets the first message.
        return refuse(use.has(use_read_only)  ? msg::variable_expected
                      : use.has(use_assigned) ? msg::argument_not_assignable
                                              : msg::address_of_constant);
    }
    bool refuse_non_variable() const { return refuse(msg::variable_expected); }
    bool refuse_bitpacked() const
    {
        return refuse(use.has(use_assigned) ? msg::bitpacked_loop_variable : msg::address_of_bitpacked);
    }

    const tnode* operand() const { return as<tunarynode>(node)->left.get(); }

    Verdict descend()
    {
        node = operand();
        return std::nullopt;
    }

    Verdict examine()
    {
        // Tested before the node kind, since a property is judged by the selectors applied to it.
        // The walk ends here either way.
        if (node->flags.has(na_property_access))
            return accepts_property() || refuse();
        if (use.has(use_read_only) && is_constant_node(node))
            return true;

        // clang-format off
        switch (node->kind) {
        case addn: case muln: case subn: case divn: case orn: case xorn: case andn: case notn:
            return accepts_operation() || refuse_non_variable();
        case addrn: case pointerconstn: case niln:
            // `(@x)^` is a place, while `@x` alone is only a value.
            return dereferenced || refuse(msg::assignment_to_address);
        case temprefn: case dataconstn:
            return true;
        case derefn:
            // Set before the step inwards, because it decides whether the pointer underneath may
            // be a call, a sum or a const parameter.
            dereferenced = true;
            return descend();
        case loadn:      return examine_load();
        case subscriptn: return examine_field();
        case vecn:       return examine_index();
        case typeconvn:  return examine_conversion();
        case blockn:     return examine_block();
        case calln:      return accepts_call() || refuse();
        case inlinen:    return accepts_intrinsic() || refuse_non_variable();
        case asn:        return examine_as();
        default:         return refuse_non_variable();
        }
        // clang-format on
    }

    void note_type(const tdef* def)
    {
        // These flags only ever turn on, so a type met at an outer cast still counts when a call
        // further in is judged.
        met_pointer = met_pointer || def->def_kind == dk_pointer;
        met_string = met_string || def->def_kind == dk_string;
        met_class = met_class || def->def_kind == dk_classref || is_class_or_interface(def);
    }

    bool has_selector() const { return field_taken || indexed || dereferenced; }

    bool accepts_property()
    {
        // The property's own type counts as well, so it is noted before the flags are read.
        note_type(node->result_def);
        const bool is_record = node->result_def->def_kind == dk_record;
        // With a record property Pos and a string property Name, `o.Pos := p` passes, but `o.Pos.x
        // := 1` and `o.Name[1] := c` do not. If the property yields a class instance, a field of
        // it is fine, as the store goes to the instance.
        if (use.has(use_assigned)) {
            // A part of a record or string would be written past the property's write specifier.
            return use.has(use_read_only) || dereferenced || (met_class && field_taken) ||
                   (!(field_taken && is_record) && !(met_string && indexed));
        }
        // The value of a property alone is not enough here; a selector must lead on from it,
        // through a pointer, into a string or array, or to a field. When an address is wanted, a
        // property node that is itself a field or an element will do.
        return (met_pointer && dereferenced) || (met_string && indexed) || ((met_class || is_record) && field_taken) ||
               dynamically_indexed || (use.has(use_address_of) && node->is(subscriptn, vecn));
    }

    bool accepts_operation() const
    {
        const tdef* def = node->result_def;
        // Covers `(p + 1)^`, and also `PByte(a + b)^`, where the sum is an integer and the pointer
        // type was met at the cast.
        if (dereferenced && (def->def_kind == dk_pointer || (met_pointer && is_integer_def(def))))
            return true;
        return active_settings.has(df_delphi) && use.has_any({use_address_of, use_read_only}) &&
               def->def_kind == dk_string;
    }

    bool accepts_call()
    {
        const tdef* def = node->result_def;
        note_type(def);
        // The elements of a dynamic array do not lie in the call's result but in the storage it
        // refers to, so `f()[i]` is a place.
        if (is_dynamic_array(def) && indexed)
            return true;
        // A bare `f()` passes only if the use is read-only and wants no address. The exception is
        // a string result in the Delphi dialect, whose address may be taken.
        return (met_string && indexed) || (met_pointer && dereferenced) ||
               ((met_class || def->def_kind == dk_record) && field_taken) ||
               (active_settings.has(df_delphi) && use.has(use_address_of) && def->def_kind == dk_string) ||
               (use.has(use_read_only) && !use.has(use_address_of) && !is_void_def(def));
    }

    bool accepts_intrinsic() const
    {
        const tintrinsicnumber number = as<tinlinenode>(node)->intrinsic_number;
        return number == in_unaligned || (number == in_typeof && use.has(use_read_only));
    }

    // False if the check ends here. After the message it goes on, so that there is only this one.
    bool check_loop_counter(const tabstractvarsym& variable) const
    {
        if (use.has(use_read_only) || !variable.var_options.has(vo_loop_counter))
            return true;
        if (report)
            emit_codegen_message(msg::assignment_to_loop_variable, variable.get_declared_name());
        // With reporting on, the final verdict may thus be true although a message was given. With
        // it off, the counter is refused at once.
        return report;
    }

    bool examine_load() const
    {
        const tsym* symbol = loaded_symbol(node);
        switch (symbol->sym_kind) {
        case symkind_staticvar:
        case symkind_localvar:
        case symkind_paravar:
        case symkind_absolutevar: {
            const auto* variable = as<tabstractvarsym>(symbol);
            // Behind a dereference the variable itself is not changed, only what it points to.
            if (!dereferenced && !check_loop_counter(*variable))
                return false;
            // A const parameter passes if the access goes to what it refers to. na_tailrec_param
            // marks the stores that tail_recursion.cpp makes into the routine's own parameters;
            // without it, a const parameter that is passed by value would be refused here.
            return variable->param_kind != pmk_const || dereferenced || dynamically_indexed || use.has(use_read_only) ||
                   node->flags.has(na_tailrec_param) || refuse(msg::assignment_to_const);
        }
        case symkind_proc: return use.has(use_read_only) || refuse_non_variable();
        case symkind_const: return (is_resourcestring_load(node) && use.has(use_address_of)) || refuse_non_variable();
        case symkind_label: return use.has(use_address_of) || refuse_non_variable();
        default: return refuse_non_variable();
        }
    }

    Verdict examine_field()
    {
        const tfieldvarsym& field = *as<tsubscriptnode>(node)->field_symbol;
        const tdef* holder = operand()->result_def;
        // Only the outermost field is tested, which the walk meets first: in `r.a.b` that is b. An
        // 8-bit ordinal passes at bit offset 8 but not at offset 3, and a 24-bit one is refused
        // even at offset 8.
        if (!field_taken && !use.has(use_bitpacked) && is_bitpacked_record(holder) &&
            (field.field_offset % 8 != 0 || !fills_whole_unit(field.var_type, field.var_type->get_packed_bit_size())))
            return refuse_bitpacked();
        field_taken = true;
        if (!check_loop_counter(field))
            return false;
        // An instance is reached through a pointer, so `o.x` can be written even when o is a const
        // parameter.
        dereferenced = dereferenced || is_class_or_interface(holder);
        return descend();
    }

    Verdict examine_index()
    {
        const tdef* holder = operand()->result_def;
        if (!indexed && !use.has(use_bitpacked) && is_bitpacked_array(holder)) {
            const auto* array = as<tarraydef>(holder);
            // Element i starts at bit i * bits, so a whole number of bytes puts every element at a
            // byte. Elements of 4 bits fail this test, and ordinals of 24 bits fail the second
            // one.
            const int64_t bits = array->get_element_packed_bit_size();
            if (bits % 8 != 0 || !fills_whole_unit(array->element_def, bits))
                return refuse_bitpacked();
        }
        indexed = true;
        // This lets examine_load accept an element of a dynamic array that came in as a const
        // parameter.
        dynamically_indexed = dynamically_indexed || (active_settings.has(df_delphi) && is_dynamic_array(holder));
        return descend();
    }

    void check_cast_size(const tdef* from, const tdef* to) const
    {
        const auto has_no_size = [](const tdef* def) {
            return def->def_kind == dk_formal || is_void_def(def) || is_open_array(def);
        };
        if (node->flags.has(na_variable_cast) || has_no_size(from) || has_no_size(to) ||
            (from->def_kind == dk_pointer && to->def_kind == dk_array) ||
            (to->def_kind == dk_object && from->is_related(to)) || from->get_size() == to->get_size())
            return;
        // A one-byte cast of a four-byte variable uses only a part of it, so the operand is barred
        // from being placed in a register. The opposite, four bytes from one, is reported with
        // both sizes unless df_tp is set.
        if (active_settings.has(df_tp) || to->get_size() < from->get_size())
            forbid_register_placement(node, {ban_keeps_address_register});
        else
            refuse(msg::cast_size_differs_in_assignment, from->get_size(), to->get_size());
    }

    Verdict examine_conversion()
    {
        const tdef* from = operand()->result_def;
        const tdef* to = node->result_def;
        // Behind a dereference the cast only yields an address, and may change the size as any other.
        if (!dereferenced)
            check_cast_size(from, to);
        // A narrow signed value has copies of its sign in the rest of its register, which a field store would miss.
        if (!dereferenced && to->def_kind == dk_record && is_signed_def(from) && from->get_size() < 4)
            forbid_register_placement(node, {ban_keeps_address_register});
        // A cast that is the whole expression must itself be assignable. Behind a selector it is
        // only a step on the way, and the operand decides.
        if (!has_selector() && !as<ttypeconvnode>(node)->is_assignable_conversion())
            return refuse();
        // Indexing a pointer that was cast to an array goes through the pointer, so it counts as a
        // dereference.
        dereferenced = dereferenced || (indexed && from->def_kind == dk_pointer && to->def_kind == dk_array);
        // A cast to a string is not noted, so the cast in `string(f())[1]` does not by itself make
        // an index into the call's result acceptable.
        if (to->def_kind != dk_string)
            note_type(to);
        return descend();
    }

    Verdict examine_block()
    {
        // The value of a block is that of its last statement, so the walk goes on there. An empty
        // block has no value and is refused.
        const tstatementnode* last = find_last_statement(as<tblocknode>(*node));
        if (!last || !last->left)
            return refuse_non_variable();
        node = last->left.get();
        return std::nullopt;
    }

    Verdict examine_as()
    {
        // `x as T` alone is a value. With a selector applied to it, the operand decides.
        if (!has_selector())
            return refuse();
        // Once it has been lowered, the operand is inside a call.
        return operand() ? descend() : true;
    }

    const tnode* node;
    const enum_set<PlaceUse> use;
    const bool report;

    // The selectors passed so far. The field of a class counts as a dereference too.
    bool field_taken = false;
    bool indexed = false;
    bool dynamically_indexed = false; // only in the Delphi dialect
    // Once this is set, the nodes further in only have to supply a pointer value and need not be
    // writable themselves.
    bool dereferenced = false;
    // The types met at casts, calls and properties.
    bool met_class = false;
    bool met_pointer = false;
    bool met_string = false;
};

} // namespace

bool check_var_place(NodeView node, PlaceReport report)
{
    return PlaceCheck(*node, {}, report == place_reported).run();
}

bool check_formal_var_place(NodeView node, PlaceReport report)
{
    return PlaceCheck(*node, {use_untyped}, report == place_reported).run();
}

bool check_formal_const_place(NodeView node, PlaceReport report)
{
    // An expression that is already untyped is accepted without a walk. Together with
    // use_read_only, use_assigned lets any property pass in accepts_property.
    return node->result_def->def_kind == dk_formal ||
           PlaceCheck(*node, {use_assigned, use_untyped, use_read_only}, report == place_reported).run();
}

bool check_assignment_place(NodeView node, PlaceReport report)
{
    // The only check that takes a bit-packed item: a one-bit field can be assigned to, but not
    // passed as a var parameter.
    return PlaceCheck(*node, {use_assigned, use_bitpacked}, report == place_reported).run();
}

bool check_loop_variable_place(NodeView node, PlaceReport report)
{
    // Unlike the destination of an assignment, the counter must start at a byte, and a bit-packed
    // ordinal must fill 1, 2, 4 or 8 bytes.
    return PlaceCheck(*node, {use_assigned}, report == place_reported).run();
}

bool check_address_place(NodeView node, PlaceReport report)
{
    // With these uses examine_load lets routines, labels and resource strings pass, and const
    // parameters too.
    return PlaceCheck(*node, {use_untyped, use_read_only, use_address_of}, report == place_reported).run();
}
