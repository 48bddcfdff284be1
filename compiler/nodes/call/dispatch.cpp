// Late-bound calls. The method of a variant or a dispatch interface is only found at run time, so the arguments are
// packed into a block of memory and described by a constant:
//
//     dispatch id (4 bytes, dispatch interfaces only), call kind, argument count, 0,
//     one type byte for each argument,
//     the method's name and those of the named arguments, each ended by 0 (variants only)
//
// Both list the last argument first. A slot in the block has 4 bytes, or 8 for a value of that size.
#include "base/messages.h"
#include "nodes/call/call_node.h"
#include "nodes/constant_nodes.h"
#include "nodes/convert/conversion.h"
#include "nodes/memory/memory.h"
#include "nodes/node_utils.h"
#include "nodes/passes.h"
#include "nodes/temp_nodes.h"
#include "symbols/def_utils.h"
#include "symbols/lookup.h"
#include "symbols/symbol.h"

#include <algorithm>

namespace {

constexpr uint8_t dispatch_method = 1;
constexpr uint8_t dispatch_property_put = 4;
constexpr uint8_t ansistring_type_byte = 0x48;
constexpr uint8_t by_reference_bit = 0x80;

bool is_omitted(const tnode& value)
{
    return value.kind == nothingn;
}

void convert_for_automation(NodePtr& value)
{
    typecheck_node(value);
    const tdef* const def = value->result_def;
    if (is_constant_int_node(value) && !is_64bit_integer_def(def))
        convert_internally(value, longint_def);
    // A literal of one character has been read as a character, but was written as a string like any other.
    else if (value->kind == stringconstn || is_constant_char_node(value) || is_constant_widechar_node(value))
        convert_internally(value, widestring_def);
    else if (is_boolean_def(def))
        convert_internally(value, boolean16_def);
    else if (is_extended_def(def))
        convert_internally(value, s64real_def);

    if (!is_omitted(*value) && !is_automation_type(value->result_def))
        emit_codegen_message_at(value->position, msg::type_not_automatable, value->result_def->get_type_display_name());
}

int32_t slot_size(const tnode& value)
{
    return value.result_def->def_kind != dk_variant && value.result_def->get_size() == 8 ? 8 : 4;
}

uint8_t type_byte(const tdef* def)
{
    if (is_ansistring_def(def))
        return ansistring_type_byte;
    const auto code = static_cast<uint8_t>(std::max(def->get_variant_type_code(), 0));
    return def->def_kind == dk_variant ? code | by_reference_bit : code;
}

// What goes into the slot. A reference is stored as a plain number, which leaves its count alone.
NodePtr slot_value(NodePtr value)
{
    const tdef* const def = value->result_def;
    if (is_omitted(*value))
        return typechecked(tordconstnode::create(0, ulong_def, range_check_off));
    if (def->def_kind == dk_variant)
        return typechecked(untyped_address_of(std::move(value)));
    if (def->def_kind == dk_float || def->get_size() == 8)
        return value;
    if (def->get_size() > 4)
        report_internal_error(2007042801);
    return converted_internally(std::move(value), ulong_def);
}

class DispatchDescriptor {
public:
    std::vector<uint8_t> bytes;

    void add_dword(uint32_t value)
    {
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<uint8_t>(value >> shift));
    }
    void add_name(std::string_view name)
    {
        bytes.insert(bytes.end(), name.begin(), name.end());
        bytes.push_back(0);
    }
};

NodePtr describe_call(const tcallparanode* arguments, const DispatchOptions& options, bool on_variant)
{
    DispatchDescriptor descriptor;
    if (!on_variant)
        descriptor.add_dword(options.dispatch_id);
    descriptor.bytes.push_back(options.is_property_store ? dispatch_property_put : dispatch_method);
    descriptor.bytes.push_back(static_cast<uint8_t>(count_parameters(arguments)));
    descriptor.bytes.push_back(0);
    for (const tcallparanode* argument = arguments; argument; argument = argument->next())
        descriptor.bytes.push_back(type_byte(argument->left->result_def));

    if (on_variant) {
        descriptor.add_name(options.method_name);
        for (const tcallparanode* argument = arguments; argument; argument = argument->next()) {
            if (!argument->third)
                continue;
            if (argument->third->kind != stringconstn)
                report_internal_error(200611041);
            descriptor.add_name(as<tstringconstnode>(argument->third)->text);
        }
    }
    return tdataconstnode::create(std::move(descriptor.bytes));
}

Temp pack_arguments(BlockBuilder& block, tcallparanode* arguments)
{
    int32_t size = 0;
    for (const tcallparanode* argument = arguments; argument; argument = argument->next())
        size += slot_size(*argument->left);
    Temp slots = block.add_temp(ttempcreatenode::create(void_def, std::max(size, 4), tp_persistent, temp_in_memory));

    int32_t offset = 0;
    for (tcallparanode* argument = arguments; argument; argument = argument->next()) {
        NodePtr slot = tderefnode::create(untyped_address_of(ttemprefnode::create(slots, offset)));
        offset += slot_size(*argument->left);
        NodePtr value = slot_value(std::move(argument->left));
        slot = retyped(std::move(slot), value->result_def);
        block.assign(std::move(slot), std::move(value));
    }
    return slots;
}

} // namespace

NodePtr create_dispatch_call(NodePtr self, NodePtr parameters, const DispatchOptions& options)
{
    typecheck_node(self);
    auto* const arguments = as<tcallparanode>(parameters);
    bool automatable = true;
    for (tcallparanode* argument = arguments; argument; argument = argument->next()) {
        convert_for_automation(argument->left);
        automatable = automatable && (is_omitted(*argument->left) || is_automation_type(argument->left->result_def));
    }
    if (!automatable)
        return terrornode::create();

    const bool on_variant = self->result_def->def_kind == dk_variant;
    NodePtr descriptor = describe_call(arguments, options, on_variant);

    BlockBuilder block;
    const Temp result = options.result_wanted ? block.add_temp(olevariant_def) : nullptr;
    const Temp slots = pack_arguments(block, arguments);

    NodePtr result_address = result ? untyped_address_of(temp_ref(result)) : make_untyped_pointer_constant(0);
    result_address = retyped(std::move(result_address), find_system_type("PVARDATA")->type_def);
    self = retyped(std::move(self), on_variant ? find_system_type("TVARDATA")->type_def : void_pointer_def);
    block.add(helper_call(on_variant ? "vlt_dispinvoke_variant" : "vlt_dispatch_by_id", std::move(result_address),
                          std::move(self), untyped_address_of(std::move(descriptor)),
                          untyped_address_of(temp_ref(slots))));
    block.delete_temp(slots);
    return result ? block.finish_with_value(result) : block.finish();
}
