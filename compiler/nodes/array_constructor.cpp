// The array constructor as an argument: finding a type for its elements and converting them.
#include "nodes/array_constructor.h"

#include "base/messages.h"
#include "nodes/call/call_node.h"
#include "nodes/convert/conversion.h"
#include "nodes/passes.h"
#include "nodes/variable_access.h"
#include "symbols/base_types.h"
#include "symbols/def_utils.h"

namespace {

// The type that covers the elements seen so far.
struct ElementType {
    tdef* def = nullptr;
    tnodekind source_kind = nothingn;
    bool differs = false; // some element is of an unrelated type

    void include(const tnode& element)
    {
        tdef* const element_def = element.result_def;
        if (!def) {
            def = element_def;
            source_kind = element.kind;
            return;
        }

        // nil says nothing about which kind of pointer is meant.
        const bool only_nil = source_kind == niln;
        const tequalitylevel level = only_nil ? get_def_equality_level(element_def, def, niln)
                                              : get_def_equality_level(def, element_def, element.kind);
        if (only_nil && level != eql_incompatible) {
            def = element_def;
            source_kind = element.kind;
        }
        if (level >= eql_equal)
            return;
        if (!is_integer_def(def) || !is_integer_def(element_def))
            differs = true;
        else if (is_def_range_within(def, element_def))
            def = element_def;
    }
};

} // namespace

NodePtr tarrayconstructorrangenode::typecheck()
{
    typecheck_present(left, right);
    mark_read(left);
    mark_read(right);
    if (!codegen_error_flag)
        result_def = left->result_def;
    return nullptr;
}

// Only a set constructor takes ranges apart; here one has been left in an open array.
NodePtr tarrayconstructorrangenode::first_pass()
{
    first_pass_present(left, right);
    expected_location = LOC_CREF;
    emit_codegen_message(msg::illegal_expression);
    return nullptr;
}

tarrayconstructornode::~tarrayconstructornode()
{
    while (right && right->kind == arrayconstructn) // a damaged unit file can end the chain with something else
        right = std::move(next()->right);
}

NodePtr tarrayconstructornode::typecheck()
{
    if (!in_parameter_typecheck) {
        NodePtr set = create(std::move(left), std::move(right));
        convert_array_constructor_to_set(set);
        return set;
    }

    ElementType common;
    int32_t count = 0;
    for_each_element([&](NodePtr& element) {
        typecheck_node(element);
        mark_read(element);
        common.include(*element);
        ++count;
    });

    const bool varying = common.differs && flags.has(na_openarray_value);
    const bool untyped = !common.def || varying || is_array_of_const(common.def) || is_open_array(common.def);
    tarraydef* def = tarraydef::create(0, count - 1, longint_def);
    def->array_options.add(ao_constructor);
    def->array_options.set(ao_variant_elements, varying);
    def->set_element_def(untyped ? void_def : common.def);
    result_def = def;
    return nullptr;
}

void tarrayconstructornode::convert_array_constructor_elements(tdef* element_def)
{
    auto* def = as<tarraydef>(result_def);
    def->array_options.add(ao_constructor);
    def->array_options.remove(ao_variant_elements);
    def->set_element_def(element_def);
    for_each_element([&](NodePtr& element) { wrap_in_type_conversion(element, element_def); });
}

bool tarrayconstructornode::holds_variant_records() const
{
    return flags.has(na_arrayofconst_value) || has_array_option(result_def, {ao_variant_elements});
}

void tarrayconstructornode::typecheck_constructor_elements()
{
    for_each_element([&](NodePtr& element) {
        typecheck_node(element);
        if (holds_variant_records())
            convert_for_array_of_const(element, args_array_of_const);
    });
}

NodePtr tarrayconstructornode::first_pass()
{
    typecheck_constructor_elements();
    for_each_element([&](NodePtr& element) {
        if (!holds_variant_records())
            add_routine_flag(rf_makes_calls);
        first_pass_node(element);
    });
    expected_location = LOC_CREF;
    return nullptr;
}
