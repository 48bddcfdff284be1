#include "arm/calling_convention.h"

#include "base/messages.h"
#include "base/settings.h"
#include "symbols/def_utils.h"
#include "symbols/symbol.h"
#include "symbols/symtable.h"

namespace {

constexpr int argument_register_count = 4;
constexpr int32_t word_size = 4;
constexpr int32_t first_stack_argument = 4; // from the callee's frame pointer

bool is_c_convention(tcallingconvention convention)
{
    return convention == cc_cdecl || convention == cc_cppdecl;
}

// Where the C compiler of the platform is an EABI one, calls to and from C follow its procedure call standard: a
// value aligned to 8 bytes starts in an even register or at an 8-byte offset on the stack, a record of up to 4
// bytes comes back in r0 and a larger one through the hidden address, and floating-point values travel in the core
// registers as the soft-float variant has them, whatever this program computes with.
bool follows_c_call_standard(tcallingconvention convention)
{
    return is_c_convention(convention) && target_has_eabi_c_compiler();
}

bool has_soft_floats(tcallingconvention convention)
{
    return convention == cc_softfloat || active_settings.has(ms_fp_emulation) || follows_c_call_standard(convention);
}

// The FPA keeps the high word of a double first, which the soft-float standard keeps in the second register.
bool has_fpa_word_order(tcallingconvention convention, tvaluesize size)
{
    return size == sz_f64 && follows_c_call_standard(convention) && uses_fpa_instructions();
}

constexpr int32_t double_word = 8;

// A C record narrower than a word comes in a register whose other bits nobody has set.
bool has_undefined_padding(tcallingconvention convention, const tdef* def)
{
    return follows_c_call_standard(convention) && (def->def_kind == dk_record || def->def_kind == dk_object) &&
           def->get_size() < word_size;
}

int32_t argument_alignment(tcallingconvention convention, const tdef* def, const tparalocset& place)
{
    if (value_size_bytes(place.size) == double_word && active_target_record.abi == abi_eabi)
        return double_word;
    if (!follows_c_call_standard(convention))
        return word_size;
    if (def->def_kind == dk_record || def->def_kind == dk_object)
        return def->get_alignment() >= double_word ? double_word : word_size;
    return place.int_size == double_word && value_size_bytes(place.size) == double_word ? double_word : word_size;
}

// Hands out the registers and stack slots of one argument list, in order.
class ArgumentPlacer {
public:
    ArgumentPlacer(tcallingconvention convention, CallSide side) : convention(convention), side(side) {}

    void place(const tparalist& parameters);
    void place_in_words(tparalocset& place, int32_t alignment = word_size);

    int32_t stack_size = 0;

private:
    void measure(const tparavarsym& parameter, tparalocset& place) const;
    void place_float(tparalocset& place);
    void place_on_stack(tparalocset& place, tvaluesize size, int32_t length);
    void place_words_swapped(tparalocset& place);

    const tcallingconvention convention;
    const CallSide side;
    RegisterNumber next_int_register = 0;
    RegisterNumber next_fpa_register = 0;
};

void add_register_node(tparalocset& place, tlocationkind kind, tvaluesize size, tregcode reg)
{
    tparalocnode* node = place.add_location();
    node->loc = kind;
    node->size = size;
    node->reg = reg;
}

void ArgumentPlacer::place(const tparalist& parameters)
{
    for (tparavarsym* parameter : parameters) {
        tparalocset& place = parameter->para_locations[side];
        place.reset();
        // It stands for C's "...": the arguments are placed one by one at each call.
        if (is_c_convention(convention) && is_array_of_const(parameter->var_type))
            return add_register_node(place, LOC_REG, sz_32, reg_r0);

        measure(*parameter, place);
        const bool is_float = place.size >= sz_f32 && place.size <= sz_f128;
        if (is_float && !is_c_convention(convention) && !has_soft_floats(convention))
            place_float(place);
        else if (has_fpa_word_order(convention, place.size))
            place_words_swapped(place);
        else
            place_in_words(place, argument_alignment(convention, parameter->var_type, place));
        if (side == callee_side && place.location && place.location->loc == LOC_REG &&
            has_undefined_padding(convention, parameter->var_type))
            place.location->size = sz_32;
    }
}

void ArgumentPlacer::measure(const tparavarsym& parameter, tparalocset& place) const
{
    tdef* def = parameter.var_type;
    place.alignment = word_size;
    place.size = sz_32;
    place.int_size = word_size;
    if (is_special_array(def) || parameter_manager->push_param_by_address(parameter.param_kind, def, convention))
        return;
    if (def->def_kind == dk_record || def->def_kind == dk_object) {
        place.int_size = def->get_size();
        place.size = value_size_for_bytes(place.int_size);
    } else if (const tvaluesize size = get_def_value_size(def); size != sz_none) {
        place.int_size = def->get_size();
        place.size = size;
    }
}

void ArgumentPlacer::place_in_words(tparalocset& place, int32_t alignment)
{
    if (place.size == sz_f80)
        report_internal_error(2005082901);
    const int32_t bytes = value_size_bytes(place.size);
    if (alignment == double_word) {
        next_int_register += next_int_register % 2;
        if (next_int_register == argument_register_count)
            stack_size = align_up(stack_size, double_word);
    }

    const bool fits_one_word = bytes > 0 && bytes <= word_size && place.size != sz_f32;
    int32_t rest = place.int_size;
    for (; rest > 0 && next_int_register < argument_register_count; rest -= word_size)
        add_register_node(place, LOC_REG, fits_one_word ? place.size : sz_32,
                          make_register(rc_int, next_int_register++));
    if (rest > 0)
        place_on_stack(place, value_size_for_bytes(rest), rest);
}

// The two words of a double in the FPA's order, each to where the standard has it: the part at the lower address
// goes to the later register or stack word.
void ArgumentPlacer::place_words_swapped(tparalocset& place)
{
    next_int_register += next_int_register % 2;
    if (next_int_register < argument_register_count) {
        add_register_node(place, LOC_REG, sz_32, make_register(rc_int, next_int_register + 1));
        add_register_node(place, LOC_REG, sz_32, make_register(rc_int, next_int_register));
        next_int_register += 2;
        return;
    }
    const int32_t low_word = align_up(stack_size, double_word);
    stack_size = low_word + word_size;
    place_on_stack(place, sz_32, word_size);
    stack_size = low_word;
    place_on_stack(place, sz_32, word_size);
    stack_size = low_word + double_word;
}

void ArgumentPlacer::place_float(tparalocset& place)
{
    if (next_fpa_register < argument_register_count)
        add_register_node(place, LOC_FPUREG, place.size, make_register(rc_fpu, next_fpa_register++));
    else
        place_on_stack(place, place.size, place.int_size);
}

void ArgumentPlacer::place_on_stack(tparalocset& place, tvaluesize size, int32_t length)
{
    tparalocnode* node = place.add_location();
    node->loc = LOC_REF;
    node->size = size;
    node->reg = side == caller_side ? reg_stack_pointer : reg_frame_pointer;
    node->reference_offset = side == caller_side ? stack_size : stack_size + first_stack_argument;
    stack_size += align_up(length, word_size);
}

} // namespace

// A record of one field comes back like that field, unless bit packing has left it a size that no register has.
// The C standard returns every record of up to a word in r0.
bool tarmparamanager::result_in_hidden_param(tdef* def, tcallingconvention convention)
{
    if (def->def_kind == dk_record && follows_c_call_standard(convention))
        return def->get_size() > word_size || def->get_size() == 0;
    if (def->def_kind != dk_record)
        return tparamanager::result_in_hidden_param(def, convention);
    const SymbolList& members = as<trecorddef>(def)->member_table->sym_list;
    if (members.size() != 1 || !members[0]->is_variable() || value_size_for_bytes(def->get_size()) == sz_none)
        return true;
    return result_in_hidden_param(as<tabstractvarsym>(members[0])->var_type, convention);
}

bool tarmparamanager::push_param_by_address(tparamkind kind, tdef* def, tcallingconvention /*convention*/)
{
    if (kind == pmk_var || kind == pmk_out)
        return true;
    switch (def->def_kind) {
    case dk_array: return !is_dynamic_array(def);
    case dk_record: return kind == pmk_const || def->get_size() == 0;
    case dk_object: return is_object(def) && (kind == pmk_const || def->get_size() == 0);
    case dk_string: return is_shortstring_def(def) || is_longstring_def(def);
    case dk_set: return !is_small_set(def);
    case dk_formal:
    case dk_variant: return true;
    default: return false;
    }
}

// C code may take the arguments that follow "..." from an address aligned to 8 bytes.
bool tarmparamanager::needs_aligned_stack(tcallingconvention convention)
{
    return follows_c_call_standard(convention);
}

RegisterSet tarmparamanager::volatile_int_registers(tcallingconvention /*convention*/)
{
    return {rn_r0, rn_r1, rn_r2, rn_r3, rn_r12, rn_r13, rn_r14, rn_r15};
}

RegisterSet tarmparamanager::volatile_fpu_registers(tcallingconvention /*convention*/)
{
    return {rn_f0, rn_f1, rn_f2, rn_f3};
}

tparalocset tarmparamanager::get_int_param_location(tcallingconvention convention, int number)
{
    if (number <= 0)
        report_internal_error(2002070801);
    ArgumentPlacer placer(convention, caller_side);
    tparalocset place;
    for (int i = 0; i < number; ++i) {
        place.reset();
        place.size = sz_32;
        place.int_size = place.alignment = word_size;
        placer.place_in_words(place);
    }
    return place;
}

int32_t tarmparamanager::create_param_locations(tabstractprocdef& routine, CallSide side)
{
    ArgumentPlacer placer(routine.calling_convention, side);
    placer.place(routine.para_list);
    tvaluelocation& result = routine.result_location(side) = result_location_of(routine);
    if (side == caller_side && result.loc == LOC_REG &&
        has_undefined_padding(routine.calling_convention, routine.result_def))
        result.size = sz_32;
    return placer.stack_size;
}

int32_t tarmparamanager::create_varargs_param_locations(tabstractprocdef& routine, tparalist& extra_arguments)
{
    if (!is_c_convention(routine.calling_convention))
        report_internal_error(200410231);
    ArgumentPlacer placer(routine.calling_convention, caller_side);
    placer.place(routine.para_list);
    placer.place(extra_arguments);
    return placer.stack_size;
}

tvaluelocation tarmparamanager::result_location_of(const tabstractprocdef& routine)
{
    tdef* def = routine.result_def;
    tvaluelocation result;
    result.size = routine.proc_kind == pk_constructor ? sz_32 : get_def_value_size(def);
    if (is_void_def(def)) {
        result.loc = LOC_VOID;
    } else if (result_in_hidden_param(def, routine.calling_convention)) {
        result.loc = LOC_REF;
    } else if (def->def_kind == dk_float && !has_soft_floats(routine.calling_convention)) {
        result.loc = LOC_FPUREG;
        result.reg = reg_f0;
    } else {
        if (def->def_kind == dk_float)
            result.size = value_size_for_bytes(def->get_size());
        if (def->def_kind == dk_float && result.size == sz_none)
            report_internal_error(2005082603);
        result.loc = LOC_REG;
        result.reg = reg_r0;
        result.reg_hi = is_64bit_value_size(result.size) ? reg_r1 : reg_none;
        if (def->def_kind == dk_float && has_fpa_word_order(routine.calling_convention, get_def_value_size(def)))
            std::swap(result.reg, result.reg_hi);
    }
    return result;
}
