// Where a named thing is. A load emits code only if the address has to be computed.
#include "base/messages.h"
#include "codegen/code_generator.h"
#include "codegen/flow_control.h"
#include "codegen/location_utils.h"
#include "codegen/node_codegen.h"
#include "codegen/nodes/registration.h"
#include "codegen/runtime_call.h"
#include "codegen/tables/resource_strings.h"
#include "codegen/tables/rtti_writer.h"
#include "codegen/tables/virtual_links.h"
#include "codegen/temps.h"
#include "nodes/flow_nodes.h"
#include "nodes/load_nodes.h"
#include "symbols/def_utils.h"
#include "symbols/symbol.h"

namespace {

constexpr int32_t resource_string_value_offset = 4;
constexpr int32_t thread_variable_value_offset = 4; // behind the index word
constexpr int32_t method_pointer_self_offset = 4;

// A threaded program has a function that takes a variable's index to this thread's copy of it.
tregcode thread_variable_address(TAsmList& list, const tmemoryref& variable)
{
    TAsmLabel* single_threaded = new_jump_label();
    TAsmLabel* done = new_jump_label();
    const tregcode relocate = code_generator->ref_in_new_reg(list, sz_32, named_reference("VLT_THREADVAR_RELOCATE"));
    code_generator->cmp_const_reg_jump(list, sz_32, cmp_eq, 0, relocate, single_threaded);
    const tregcode address = call_runtime_function(list, relocate, {word_at(variable)});
    code_generator->jump_always(list, done);
    code_generator->emit_label(list, single_threaded);
    code_generator->load_address_into_reg(list, offset_by(variable, thread_variable_value_offset), address);
    code_generator->emit_label(list, done);
    return address;
}

class tcgloadnode : public tloadnode {
    void generate_code() override
    {
        const tvaluesize size = get_def_value_size(result_def);
        // Most loads are of locals and parameters, whose place is taken whole.
        if (symbol->sym_kind != symkind_localvar && symbol->sym_kind != symkind_paravar)
            location = make_location(LOC_REF, size);
        switch (symbol->sym_kind) {
        case symkind_staticvar: load_static_variable(*as<tstaticvarsym>(symbol)); break;
        case symkind_localvar:
        case symkind_paravar: load_frame_variable(*as<tabstractnormalvarsym>(symbol), size); break;
        case symkind_proc: load_routine(); break;
        case symkind_const: load_resource_string(*as<tconstsym>(symbol)); break;
        case symkind_absolutevar: load_absolute_variable(*as<tabsolutevarsym>(symbol)); break;
        case symkind_label:
            location.reference.symbol = get_label_node_asm_label(*label_of_symbol(*as<tlabelsym>(symbol)));
            break;
        default: report_internal_error(200510032);
        }
        if (symbol->is_variable() && as<tabstractvarsym>(symbol)->param_kind == pmk_const && location.loc == LOC_REF)
            location.loc = LOC_CREF;
    }

    void load_static_variable(tstaticvarsym& variable)
    {
        if (variable.location.loc != LOC_INVALID) {
            location = variable.location;
            return;
        }
        const tmemoryref storage = named_reference(variable.get_assembler_name());
        if (variable.var_options.has(vo_dll_import))
            location.reference = base_reference(code_generator->ref_in_new_reg(code_list(), sz_32, storage));
        else if (variable.var_options.has(vo_thread_var) && !target_has(tf_section_threadvars))
            location.reference = base_reference(thread_variable_address(code_list(), storage));
        else
            location.reference = storage;
    }

    void load_frame_variable(const tabstractnormalvarsym& variable, tvaluesize size)
    {
        if (left) {
            location = make_location(LOC_REF, size);
            generate_node_code(left);
            if (!in_register(left->location))
                report_internal_error(200309286);
            if (variable.location.loc != LOC_REF)
                report_internal_error(200409241);
            location.reference = base_reference(left->location.reg, variable.location.reference.offset);
        } else {
            location = variable.location;
        }

        if (is_by_reference_parameter_load())
            location = memory_location(size, get_location_data_ref(code_list(), location, location_holds_pointer));
        else if (in_memory(location)) // self has the type of its class, and may be loaded as a pointer
            location.size = size;
    }

    void load_routine()
    {
        if (!routine)
            report_internal_error(200312011);
        if (left)
            build_method_pointer(code_list());
        else
            location.reference = named_reference(routine->get_mangled_name());
    }

    void build_method_pointer(TAsmList& list)
    {
        const tmemoryref pair = temp_manager->get_temp(list, 2 * target_pointer_size);
        location = memory_location(sz_64, pair, LOC_CREF);

        generate_node_code(left);
        const tregcode self = load_self(list);
        code_generator->store_reg_to_ref(list, sz_32, sz_32, self, offset_by(pair, method_pointer_self_offset));
        code_generator->store_reg_to_ref(list, sz_32, sz_32, method_address(list, self), pair);
    }

    bool self_is_vmt() const
    {
        return left->result_def->def_kind == dk_classref ||
               (is_class(left->result_def) && routine->proc_options.has(po_class_method));
    }

    // A class method expects the class, also when it is named through an instance.
    tregcode load_self(TAsmList& list) const
    {
        if (is_class(left->result_def) && self_is_vmt())
            return load_vmt_of_instance(list, as<tobjectdef>(left->result_def), left->location);
        if (!is_object(left->result_def))
            return pointer_in_register(list, left->location);
        if (!in_memory(left->location))
            report_internal_error(200304234);
        return code_generator->address_in_new_reg(list, left->location.reference);
    }

    tregcode method_address(TAsmList& list, tregcode self) const
    {
        if (!routine->proc_options.has(po_virtual) || flags.has(na_direct_method_address))
            return code_generator->address_in_new_reg(list, named_reference(routine->get_mangled_name()));

        const tobjectdef& owner = *routine->owner_class;
        const tregcode vmt =
            self_is_vmt() ? self
                          : code_generator->ref_in_new_reg(list, sz_32, base_reference(self, owner.vmt_pointer_offset));
        const int32_t slot = owner.get_vmt_method_offset(routine->index_number);
        note_vmt_slot_read(owner, slot);
        return code_generator->ref_in_new_reg(list, sz_32, base_reference(vmt, slot));
    }

    void load_resource_string(const tconstsym& constant)
    {
        if (constant.const_kind != ck_resource_string)
            report_internal_error(22798);
        location = memory_location(
            sz_32, named_reference(resource_string_entry_name(constant), resource_string_value_offset), LOC_CREF);
    }

    void load_absolute_variable(tabsolutevarsym& variable)
    {
        if (variable.abs_kind == abs_external_name)
            location.reference = named_reference(variable.get_assembler_name());
        else if (variable.abs_kind == abs_fixed_address)
            location.reference.offset = variable.abs_address;
        else
            report_internal_error(200310283);
    }
};

class tcgrttinode : public trttinode {
    void generate_code() override
    {
        TAsmSymbol* table = data_kind == rdk_ordinal_to_name   ? get_ord_to_str_label(def, rtti_kind)
                            : data_kind == rdk_name_to_ordinal ? get_str_to_ord_label(def, rtti_kind)
                                                               : get_type_info_symbol(def, rtti_kind);
        location = memory_location(sz_none, symbol_reference(table), LOC_CREF);
    }
};

} // namespace

void register_load_nodes()
{
    register_node_class<tloadnode, tcgloadnode>();
    register_node_class<trttinode, tcgrttinode>();
}
