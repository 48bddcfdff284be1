// Range and object checks.
#include "codegen/code_generator.h"

#include "base/settings.h"
#include "codegen/code_generator64.h"
#include "codegen/node_codegen.h"
#include "codegen/runtime_call.h"
#include "symbols/def_utils.h"

#include <algorithm>

namespace {

// Emits run-time checks that a value fits its target type and that an object instance is valid, as
// far as the active settings ask for them. emit_range_check hands anything involving a 64-bit type
// to emit_range_check64, which settles what the high word can tell and passes the low word back to
// check_word. A check that the types already prove is left out. The others jump over a call to a
// run-time failure routine when the value passes.
constexpr int32_t object_not_initialised_error = 210;

// The values of a type of at most 32 bits.
struct Range {
    // The bounds have 64 bits so that signed and unsigned 32-bit ranges, and the difference
    // between their ends, can be represented without wrapping.
    int64_t low;
    int64_t high;
    bool is_signed;
    int32_t bytes;

    // For one byte, 0..255 gives 255 == 256 - 1 and so does -128..127. There is no bit pattern
    // outside such a range.
    bool fills_its_size() const { return high - low == (int64_t{1} << 8 * bytes) - 1; }
};

// An array stands for its index.
Range range_of(tdef* def)
{
    const ConstantRange range = get_def_range(def);
    const tdef* value_def = def->def_kind == dk_array ? as<tarraydef>(def)->range_def : def;
    return {range.low.signed_value(), range.high.signed_value(), is_signed_def(def),
            std::min(value_def->get_size(), 4)};
}

// A variable may hold any bit pattern of its size, so its declared range alone is not trusted.
bool always_fits(const Range& from, const Range& to)
{
    // For two one-byte types 0..9 the bounds agree, but the source byte could hold 200. As 0..9
    // does not fill a byte, the check is still emitted.
    if ((from.is_signed && !to.is_signed) || from.low < to.low || from.high > to.high)
        return false;
    return from.bytes < to.bytes || (from.bytes == to.bytes && from.is_signed == to.is_signed && to.fills_its_size());
}

void emit_range_error(TAsmList& list)
{
    call_runtime_failure(list, "VLT_RANGEERROR");
}

// Continues if "reg comparison value" holds and raises the range error otherwise.
void require(TAsmList& list, tregcode reg, tcomparison comparison, int32_t value)
{
    TAsmLabel* passed = new_jump_label();
    code_generator->cmp_const_reg_jump(list, sz_32, comparison, value, reg, passed);
    emit_range_error(list);
    code_generator->emit_label(list, passed);
}

// One unsigned comparison of the distance from the low bound tests both ends. That needs bounds which mean the same
// in the source's signedness.
void check_word(TAsmList& list, const tvaluelocation& location, const Range& from, Range to)
{
    if (always_fits(from, to))
        return;
    if (from.is_signed != to.is_signed) {
        // Without a value that both types can hold, for example from a wholly negative source to
        // an unsigned target, the error is raised unconditionally.
        if (from.is_signed ? from.high < 0 || to.low > INT32_MAX : from.low > INT32_MAX || to.high < 0) {
            emit_range_error(list);
            return;
        }
        // Only 0..INT32_MAX reads the same signed and unsigned. Clamping to it makes a signed -1,
        // seen as 0xFFFFFFFF, fail against an unsigned 32-bit target.
        to.low = std::max<int64_t>(to.low, 0);
        to.high = std::min<int64_t>(to.high, INT32_MAX);
    }
    // A new register is used because the subtraction would otherwise change the checked value
    // itself.
    const tregcode distance = code_generator->location_in_new_reg(list, sz_32, location);
    if (to.low != 0)
        code_generator->op_const_reg(list, op_sub, sz_32, low_word(to.low), distance);
    // For 10..20 the limit is 10: the value 15 gives 5 and passes, while 9 wraps to 0xFFFFFFFF and
    // fails like a value above 20.
    require(list, distance, cmp_be, low_word(to.high - to.low));
}

} // namespace

void tcg::emit_range_check(TAsmList& list, const tvaluelocation& location, tdef* from, tdef* to)
{
    constexpr enum_set<tdefkind> ordinals{dk_ord, dk_enum};
    if (!active_settings.has(ls_range_checks) || !ordinals.has(from->def_kind) ||
        (!ordinals.has(to->def_kind) && to->def_kind != dk_array))
        return;
    if (is_64bit_ordinal_def(from) || is_64bit_ordinal_def(to))
        code_generator64->emit_range_check64(list, location, from, to);
    else if (!needs_register_pair(location.size))
        check_word(list, location, range_of(from), range_of(to));
}

void tcg64::emit_range_check64(TAsmList& list, const tvaluelocation& location, tdef* from, tdef* to)
{
    tcg& words = *code_generator;
    const bool from_signed = is_signed_def(from);
    const bool to_signed = is_signed_def(to);

    if (is_64bit_ordinal_def(to)) {
        // With equal signedness, or from an unsigned type narrower than 64 bits, the value fits.
        // What remains is a signed source for an unsigned target or a qword for a signed one, and
        // there the top bit alone decides.
        if (from_signed == to_signed || (!from_signed && !has_ord_kind(from, {ord_qword})))
            return;
        const tregcode top = needs_register_pair(location.size) ? pair_for_reading(list, location).high
                                                                : words.location_in_new_reg(list, sz_s32, location);
        require(list, top, cmp_gte, 0);
        return;
    }

    // A value that fits 32 bits has a high word of all zeros or, if it is negative, of all ones.
    const tregister64 value = pair_for_reading(list, location);
    const tvaluelocation low = register_location(sz_32, value.low);
    TAsmLabel* done = nullptr;
    if (from_signed && to_signed) {
        done = new_jump_label();
        TAsmLabel* not_negative = new_jump_label();
        words.cmp_const_reg_jump(list, sz_32, cmp_ne, -1, value.high, not_negative);
        // The low word must be negative too: -2147483649 has a high word of all ones but the low
        // word 0x7FFFFFFF, and is too small for 32 bits.
        require(list, value.low, cmp_lt, 0);
        check_word(list, low, {INT32_MIN, -1, true, 4}, range_of(to));
        words.jump_always(list, done);
        words.emit_label(list, not_negative);
    }
    // Reached with a high word other than -1, or directly unless both types are signed. A negative
    // value for an unsigned target fails here, since its high word is not 0.
    require(list, value.high, cmp_eq, 0);
    check_word(list, low, {0, UINT32_MAX, false, 4}, range_of(to));
    if (done)
        words.emit_label(list, done);
}

void tcg::emit_overflow_check_for_location(TAsmList& list, const tvaluelocation& result, tdef* def,
                                           const tvaluelocation& /*overflow*/)
{
    emit_overflow_check(list, result, def);
}

void tcg::check_object_not_nil(TAsmList& list, tregcode instance)
{
    // Either setting is enough to enable the test for nil.
    if (!active_settings.has(ls_object_checks) && !active_settings.has(ls_range_checks))
        return;
    TAsmLabel* passed = new_jump_label();
    cmp_const_reg_jump(list, sz_32, cmp_ne, 0, instance, passed);
    call_runtime_failure(list, "VLT_HANDLEERROR", {object_not_initialised_error});
    emit_label(list, passed);
}

void tcg::check_object_type(TAsmList& list, tregcode vmt, tobjectdef* def)
{
    // Object checks take precedence and also pass the VMT of the expected class. With range checks
    // alone, the run-time routine gets only the VMT of the instance.
    if (active_settings.has(ls_object_checks))
        call_runtime(list, "VLT_CHECK_OBJECT_EXT", {vmt, address_of(named_reference(def->get_vmt_mangled_name()))});
    else if (active_settings.has(ls_range_checks))
        call_runtime(list, "VLT_CHECK_OBJECT", {vmt});
}
