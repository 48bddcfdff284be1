// Finding an instruction's form, and handing it the operands.
#include "arm/encoder/encoder.h"

#include "arm/encoder/forms.h"
#include "arm/instruction.h"
#include "asm/object/object_data.h"
#include "base/messages.h"

namespace {

constexpr int field_condition = 28;
// Reading pc gives the address of the current instruction plus 8, so distances relative to pc are
// counted from two words ahead.
constexpr int64_t pipeline_offset = 8;

// Null for an opcode that neither table lists. The index is built on the first call and keeps
// pointers into the form tables, which must therefore have static storage. Were an opcode listed
// twice, the later row would win.
const InstructionForm* find_form(tarmopcode opcode)
{
    static const auto forms_by_opcode = [] {
        std::array<const InstructionForm*, opcode_count> index{};
        for (const auto forms : {integer_forms(), fpa_forms()})
            for (const InstructionForm& form : forms)
                index[form.opcode] = &form;
        return index;
    }();
    return forms_by_opcode[opcode];
}

std::string_view operand_class_name(const tinstroperand& operand)
{
    switch (operand.oper_type) {
    case oper_reg: return get_register_class(operand.reg) == rc_fpu ? "fpureg" : "reg32";
    case oper_const: return is_rotated_immediate(operand.value) ? "immshifter" : "imm32";
    case oper_regset: return "reglist";
    case oper_ref:
        if (operand.ref->address_kind == ak_symbol_address)
            return "imm24";
        return operand.ref->base != reg_none && std::abs(int64_t{operand.ref->offset}) <= 4097 ? "mem32 am2 " : "mem32";
    default: return "???";
    }
}

TObjSymbol& obj_symbol_of(const TAsmSymbol& symbol, TObjData& objdata)
{
    return symbol.cached_obj_symbol ? *symbol.cached_obj_symbol : objdata.reference_obj_symbol(symbol.name);
}

} // namespace

std::string describe_instruction(const tai_cpu_abstract& instruction)
{
    std::string text = "[" + std::string(opcode_name(instruction.opcode));
    char separator = ' ';
    for (const tinstroperand& operand : instruction.used_operands())
        (text += std::exchange(separator, ',')) += operand_class_name(operand);
    return text + "]";
}

// On a mismatch nothing is consumed and a static empty operand comes back, so the reference stays
// valid and the form can carry on with the refusal already recorded.
const tinstroperand& OperandReader::take(tinstroperandtype type)
{
    static const tinstroperand missing;
    require(next_is(type));
    if (!next_is(type))
        return missing;
    return std::exchange(rest, rest.subspan(1)).front();
}

uint32_t OperandReader::number_of(tregcode reg, tregclass register_class)
{
    const uint32_t count = register_class == rc_fpu ? 8 : 16;
    return get_register_class(reg) == register_class && get_register_number(reg) < count ? get_register_number(reg)
                                                                                         : refuse();
}

uint32_t OperandReader::take_constant(uint32_t limit)
{
    // A negative constant turns into a large unsigned one: -1 becomes 0xFFFFFFFF and passes only
    // under a limit of UINT32_MAX.
    const auto value = static_cast<uint32_t>(take(oper_const).value);
    return value <= limit ? value : refuse();
}

tmemoryref OperandReader::take_reference()
{
    const tinstroperand& operand = take(oper_ref);
    return operand.ref ? *operand.ref : tmemoryref();
}

// The size of the section serves as the address of the instruction being encoded, so this has to
// run before its word is appended. With a label at 0x100 and a size of 0x200 the distance is 0x100
// - 0x200 - 8 = -0x108. A symbol of another section gives no distance.
std::optional<int64_t> OperandReader::distance_from_pc(const tmemoryref& ref) const
{
    const TObjSymbol& symbol = obj_symbol_of(*ref.symbol, objdata);
    if (symbol.objsection != objdata.current_section)
        return std::nullopt;
    return int64_t{symbol.offset} + ref.offset - objdata.current_section->size - pipeline_offset;
}

tmemoryref OperandReader::take_address()
{
    const tmemoryref ref = take_reference();
    if (!ref.symbol)
        return ref;
    const std::optional<int64_t> distance = distance_from_pc(ref);
    // Only branches set a relocation target, so an address whose symbol can't be resolved within
    // the section is refused.
    require(distance && *distance == static_cast<int32_t>(*distance));
    return base_reference(reg_pc, static_cast<int32_t>(distance.value_or(0)));
}

uint32_t OperandReader::take_branch_target()
{
    constexpr int64_t reach = 32 << 20;
    const tmemoryref ref = take_reference();
    if (!ref.symbol)
        return refuse();
    const std::optional<int64_t> resolved = distance_from_pc(ref);
    if (!resolved)
        relocation_target = &obj_symbol_of(*ref.symbol, objdata);
    const int64_t distance = resolved.value_or(ref.offset);
    // A branch to itself lies at -8 bytes, which is -2 words and is cut to 0xFFFFFE by the mask.
    // The 24 bits reach from -32 MB to just under +32 MB.
    require(distance % 4 == 0 && distance >= -reach && distance < reach);
    return static_cast<uint32_t>(distance / 4) & 0x00FFFFFF;
}

// An index carries its own sign; without an index the sign of the offset decides, and zero counts
// as up. Post-indexing leaves both the pre-index and the write-back bit clear, because an integer
// transfer then updates the base anyway.
uint32_t encode_base(OperandReader& operands, const tmemoryref& ref)
{
    const bool is_negative = ref.index != reg_none ? ref.sign_index < 0 : ref.offset < 0;
    // `[rn], #0` is `[rn]`.
    const bool adds_later = ref.address_mode == am_postindexed && (ref.index != reg_none || ref.offset != 0);
    return operands.number_of(ref.base) << field_rn | (is_negative ? 0 : bit_up) | (adds_later ? 0 : bit_pre_index) |
           (ref.address_mode == am_preindexed ? bit_write_back : 0);
}

uint32_t offset_magnitude(OperandReader& operands, const tmemoryref& ref, uint32_t limit)
{
    // Widened first, as the magnitude of the lowest 32-bit offset does not fit in a signed 32-bit
    // number.
    const auto magnitude = static_cast<uint32_t>(std::abs(int64_t{ref.offset}));
    return magnitude <= limit ? magnitude : operands.refuse();
}

void write_arm_instruction(const tai_cpu_abstract& instruction, TObjData& objdata)
{
    TObjSection& section = *objdata.current_section;
    const InstructionForm* form = find_form(instruction.opcode);
    if (!form) {
        emit_message(msg::opcode_not_in_table, opcode_name(instruction.opcode));
        return section.write_section_zeros(4);
    }

    OperandReader operands(instruction, objdata);
    uint32_t word = form->encode(operands, form->bits);
    // A few instructions have their own bits where the others have the condition.
    if (word >> field_condition != 0)
        operands.require(instruction.condition == cond_none);
    else
        word |= static_cast<uint32_t>((instruction.condition == cond_none ? cond_al : instruction.condition) - cond_eq)
                << field_condition;

    // Checked last, since the condition can be refused as well. Four zero bytes take the place of
    // the word, so that whatever follows keeps its offset.
    if (!operands.is_complete()) {
        emit_message(msg::invalid_opcode_and_operands, describe_instruction(instruction));
        return section.write_section_zeros(4);
    }
    objdata.write_reloc(word, 4, operands.relocation_target, rt_arm_branch24);
}
