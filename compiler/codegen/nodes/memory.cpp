// Addresses and what lies at them: VMTs, enclosing frames, @x, p^ and fields.
#include "nodes/memory/memory.h"

#include "base/messages.h"
#include "codegen/code_generator.h"
#include "codegen/location_utils.h"
#include "codegen/node_codegen.h"
#include "codegen/nodes/registration.h"
#include "codegen/register_variables.h"
#include "codegen/runtime_call.h"
#include "symbols/def_utils.h"
#include "symbols/procinfo.h"
#include "symbols/symbol.h"
#include "symbols/symtable.h"

namespace {

// The heap tracer can tell whether a pointer aims at anything.
void check_pointer(const tmemoryref& target)
{
    if (active_settings.has(gs_heap_trace) && active_settings.has(ls_pointer_checks) &&
        !active_settings.has(ms_compile_system))
        call_runtime(code_list(), "VLT_CHECKPOINTER", {address_of(target)});
}

class tcgloadvmtaddrnode : public tloadvmtaddrnode {
    void generate_code() override
    {
        TAsmList& list = code_list();
        if (left->kind == typen) {
            const tmemoryref vmt = named_reference(as<tobjectdef>(left->result_def)->get_vmt_mangled_name());
            location = register_location(sz_32, code_generator->address_in_new_reg(list, vmt));
            return;
        }
        generate_node_code(left);
        if (codegen_error_flag)
            return;
        location = left->location;
        if (left->result_def->def_kind == dk_classref)
            force_location_into_register(list, location, sz_32, register_writable);
        else
            location = register_location(sz_32, load_vmt_of_instance(list, as<tobjectdef>(left->result_def), location));
    }
};

const tvaluelocation& parent_frame_parameter(const tprocinfo& routine)
{
    const auto* parameter = as<tparavarsym>(routine.procdef->para_table->find_by_key("parentfp"));
    if (!parameter)
        report_internal_error(200309281);
    return parameter->location;
}

// Each nested routine is passed the frame of the one around it, so the frames form a chain.
class tcgloadparentfpnode : public tloadparentfpnode {
    void generate_code() override
    {
        const tprocinfo* routine = active_procedure_info;
        const int wanted_level = parent_routine->para_table->level;
        if (routine->procdef->para_table->level == wanted_level) {
            location = register_location(sz_32, routine->frame_pointer, LOC_CREG);
            return;
        }

        TAsmList& list = code_list();
        tregcode frame = code_generator->location_in_new_reg(list, sz_32, parent_frame_parameter(*routine));
        while (routine->procdef->para_table->level > wanted_level + 1) {
            routine = routine->parent;
            if (!routine)
                report_internal_error(200311201);
            const tvaluelocation& link = parent_frame_parameter(*routine);
            if (link.loc != LOC_REF)
                report_internal_error(200309283);
            frame = code_generator->ref_in_new_reg(list, sz_32, base_reference(frame, link.reference.offset));
        }
        location = register_location(sz_32, frame);
    }
};

class tcgaddrnode : public taddrnode {
    void generate_code() override
    {
        generate_value(left);
        if (codegen_error_flag)
            return;
        // The compiler itself takes the address of function results and constants.
        force_location_into_memory(code_list(), left->location);
        location = register_location(sz_32, code_generator->address_in_new_reg(code_list(), left->location.reference));
    }
};

class tcgderefnode : public tderefnode {
    void generate_code() override
    {
        generate_node_code(left);
        if (codegen_error_flag)
            return;
        location = make_location(LOC_REF, get_def_value_size(result_def));
        if (flags.has(na_misaligned))
            location.reference.alignment = 1;
        if (left->location.loc == LOC_CONST) {
            location.reference.offset = static_cast<int32_t>(left->location.value);
            return;
        }
        rename_register_var(code_list(), left, value_copied);
        location.reference.base = pointer_in_register(code_list(), left->location);
        const bool is_far = left->result_def->def_kind == dk_pointer && as<tpointerdef>(left->result_def)->is_far;
        if (!is_far && !flags.has(na_internal_deref))
            check_pointer(location.reference);
    }
};

class tcgsubscriptnode : public tsubscriptnode {
    void generate_code() override
    {
        generate_node_code(left);
        if (codegen_error_flag)
            return;
        location = left->location;
        if (is_implicit_pointer_object(left->result_def)) {
            location = memory_location(sz_none, base_reference(pointer_in_register(code_list(), location)));
            check_pointer(location.reference);
        } else if (stays_in_register()) {
            return select_in_register();
        } else {
            force_location_into_memory(code_list(), location);
        }
        select_in_memory();
    }

    const tabstractrecordsymtable& layout() const { return *as<tabstractrecordsymtable>(field_symbol->owner); }

    bool is_packed_to_bits() const { return layout().is_bitpacked_table() && is_ordinal_def(field_symbol->var_type); }

    // A conversion between equal types only changes `result_def`, but a bit field's width and sign are as declared.
    tdef* stored_def() const { return is_packed_to_bits() ? field_symbol->var_type : result_def; }

    int64_t bit_length() const
    {
        return is_packed_to_bits() ? stored_def()->get_packed_bit_size() : int64_t{8} * result_def->get_size();
    }

    bool stays_in_register() const
    {
        return (in_register_field(location) || (in_register(location) && !needs_register_pair(location.size))) &&
               fits_in_int_register(result_def) && bit_length() > 0;
    }

    void select_in_register()
    {
        const tvaluesize size = get_def_value_size(stored_def());
        const auto length = static_cast<uint8_t>(bit_length());
        if (in_register(location) && length == 8 * value_size_bytes(location.size) &&
            (length == 32 || size == location.size)) {
            location.size = size;
            return;
        }

        RegisterBitField& field = location.sset_register;
        if (in_register(location)) {
            field = {location.reg, 0, static_cast<uint8_t>(8 * value_size_bytes(location.size)), location.size};
            location.loc = location.loc == LOC_CREG ? LOC_CSSETREG : LOC_SSETREG;
        }
        const int32_t start = field_symbol->field_offset * (layout().is_bitpacked_table() ? 1 : 8);
        field.start_bit += target_is_big_endian() ? field.bit_length - length - start : start;
        field.bit_length = length;
        location.size = bit_field_value_size(stored_def());
    }

    void select_in_memory()
    {
        location.size = get_def_value_size(stored_def());
        tmemoryref& ref = location.reference;
        const int32_t offset = field_symbol->field_offset;
        if (!layout().is_bitpacked_table()) {
            ref = offset_by(ref, offset);
            if (is_packed_field())
                ref.alignment = 1;
            return;
        }

        ref = copy_reference_aligned(offset_by(ref, offset / 8), 1);
        if (offset % 8 != 0 || bit_length() != int64_t{8} * result_def->get_size()) {
            location.sset_reference = {ref, reg_none, static_cast<uint8_t>(offset % 8),
                                       static_cast<uint8_t>(bit_length())};
            location.loc = location.loc == LOC_CREF ? LOC_CSSETREF : LOC_SSETREF;
            location.size = bit_field_value_size(stored_def());
        }
    }
};

class tcgwithnode : public twithnode {
    void generate_code() override
    {
        location.loc = LOC_VOID;
        if (left)
            generate_node_code(left);
    }
};

} // namespace

void register_memory_nodes()
{
    register_node_class<tloadvmtaddrnode, tcgloadvmtaddrnode>();
    register_node_class<tloadparentfpnode, tcgloadparentfpnode>();
    register_node_class<taddrnode, tcgaddrnode>();
    register_node_class<tderefnode, tcgderefnode>();
    register_node_class<tsubscriptnode, tcgsubscriptnode>();
    register_node_class<twithnode, tcgwithnode>();
}
