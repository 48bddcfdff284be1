// The three nodes of a temporary, and the block builder that mostly makes them.
#include "nodes/temp_nodes.h"

#include "base/messages.h"
#include "nodes/load_nodes.h"
#include "nodes/node_archive.h"
#include "nodes/node_printer.h"
#include "nodes/passes.h"
#include "symbols/base_types.h"
#include "symbols/def_compare.h"
#include "symbols/def_utils.h"

#include <cstdio>

namespace {

// What describes the temporary rather than the progress of copying or code generation.
constexpr enum_set<TempFlag> lasting_flags{ti_may_be_in_register, ti_address_taken};

// Decides from the type and the requested size whether a register is possible at all; create
// combines this with the caller's wish.
bool may_live_in_register(tdef* def, int64_t size)
{
    // The limit of 8 bytes applies only to integer registers. The size is the caller's and can
    // differ from that of the type.
    if (!fits_in_fpu_register(def) && !(fits_in_int_register(def) && size <= 8))
        return false;
    // Types that need initialisation and clean-up stay in memory, like those without a plain value
    // size.
    if (get_def_value_size(def) == sz_none || def->needs_init_table())
        return false;
    // Clean-up code that runs after an exception may still need such a pointer, and registers do not survive that.
    if (def->def_kind != dk_pointer)
        return true;
    // A pointer to something that needs clean-up is kept in memory, unless is_object holds for its
    // target.
    tdef* const target = as<tpointerdef>(def)->pointed_def;
    return is_object(target) || !target->needs_init_table();
}

std::string describe(const ttemprecord& temp)
{
    // Eight hexadecimal digits and the terminating zero, enough for any 32-bit serial.
    char identity[9];
    std::snprintf(identity, sizeof identity, "%08X", temp.serial);
    return "temptypedef = \"" + temp.def->get_type_name() + "\", tempinfo = $" + identity;
}

} // namespace

uint32_t ttemprecord::next_serial()
{
    static uint32_t count = 0;
    // Incremented before use, so the first serial is 1.
    return ++count;
}

Owned<ttempcreatenode> ttempcreatenode::create(tdef* def, int64_t size, ttempkind kind, TempHome home)
{
    auto node = new_node<ttempcreatenode>(tempcreaten);
    node->size = static_cast<int32_t>(size);
    // One record is shared by the creation, the references and the deletion; this shared pointer
    // is what ties the nodes of a temporary together.
    node->temp = std::make_shared<ttemprecord>();
    node->temp->def = def;
    node->temp->kind = kind;
    // Both the caller and the type must agree to a register. ttemprefnode::first_pass later reads
    // this flag to choose a location.
    node->temp->flags.set(ti_may_be_in_register,
                          home == temp_in_register_if_possible && may_live_in_register(def, size));
    return node;
}

Owned<ttempcreatenode> ttempcreatenode::create(tdef* def, TempHome home)
{
    // Persistent, because create_release_to_normal accepts no other kind.
    return create(def, def->get_size(), tp_persistent, home);
}

Owned<ttempcreatenode> ttempcreatenode::create_with_value(tdef* def, int64_t size, ttempkind kind, TempHome home,
                                                          const tnode& expression)
{
    auto node = create(def, size, kind, home);
    // The record gets its own copy of the tree, so the caller keeps the expression it passed.
    node->temp->substituted_expression = get_tree_copy(expression);
    return node;
}

NodePtr ttempcreatenode::typecheck()
{
    result_def = void_def;
    typecheck_present(temp->substituted_expression);
    return nullptr;
}

NodePtr ttempcreatenode::first_pass()
{
    expected_location = LOC_VOID;
    // The routine has to finalise such a temporary when it is left, so it is marked here.
    if (temp->def->needs_init_table())
        add_routine_flag(rf_cleanup_needed);
    first_pass_present(temp->substituted_expression);
    return nullptr;
}

// Gives the copy a record of its own and leaves a link to it in the original record. The
// references and the deletion copied afterwards follow that link, so the creation has to be copied
// before them.
void ttempcreatenode::copy_fields(const tnode& source)
{
    tnode::copy_fields(source);
    size = as<ttempcreatenode>(source).size;

    // Not const although the source is: the link and the flags in the shared record change while
    // copying.
    ttemprecord& original = *as<ttempcreatenode>(source).temp;
    temp = std::make_shared<ttemprecord>();
    temp->def = original.def;
    temp->kind = original.kind;
    // Flags that track an earlier copy or code generation must not carry over to a fresh
    // temporary.
    temp->flags = original.flags & lasting_flags;
    temp->substituted_expression = duplicate_or_null(original.substituted_expression);
    // A link may be left from an earlier copy: nothing removes it for a temporary that is never deleted, or that is
    // released to normal after its last reference.
    original.copy_link = temp;
    // A flag left from an earlier copy would make the first reference of this copy cut the new
    // link.
    original.flags.remove(ti_unlink_at_next_copy);
}

bool ttempcreatenode::compare_fields(const tnode& other) const
{
    const auto& creation = as<ttempcreatenode>(other);
    return size == creation.size && (temp->flags & lasting_flags) == (creation.temp->flags & lasting_flags) &&
           nodes_equal(temp->substituted_expression, creation.temp->substituted_expression) &&
           are_defs_equal(temp->def, creation.temp->def);
}

void ttempcreatenode::transfer(NodeArchive& archive)
{
    tnode::transfer(archive);
    // Comes first because the calls below reach the fields through this record.
    archive.temp_creation(temp);
    archive.dword(size);
    archive.small_set(temp->flags);
    archive.def(temp->def, temp->def_ref);
    archive.enumeration(temp->kind, tp_freenoreuse);
    archive.node(temp->substituted_expression);
}

void ttempcreatenode::print_node_data(NodePrinter& out) const
{
    out.line("size = " + std::to_string(size) + ", " + describe(*temp));
}

Owned<ttemprefnode> ttemprefnode::create(const Temp& temp, int32_t offset)
{
    auto node = new_node<ttemprefnode>(temprefn);
    node->temp = temp;
    node->offset = offset;
    return node;
}

NodePtr ttemprefnode::typecheck()
{
    if (!temp->def)
        report_internal_error(200108233);
    // The type is that of the whole temporary, whatever the offset.
    result_def = temp->def;
    return nullptr;
}

NodePtr ttemprefnode::first_pass()
{
    const bool persistent = temp->kind == tp_persistent;
    // Memory wins if the flag is missing or the type needs clean-up. Otherwise a persistent
    // temporary counts as a register variable and another as a plain register value: a persistent
    // pointer gets LOC_CREG, a float of another kind LOC_FPUREG.
    if (!temp->flags.has(ti_may_be_in_register) || temp->def->needs_init_table())
        expected_location = LOC_REF;
    else if (temp->def->def_kind == dk_float)
        expected_location = persistent ? LOC_CFPUREG : LOC_FPUREG;
    else
        expected_location = persistent ? LOC_CREG : LOC_REG;
    return nullptr;
}

void ttemprefnode::copy_fields(const tnode& source)
{
    tnode::copy_fields(source);
    const auto& original = as<ttemprefnode>(source);
    offset = original.offset;
    // Without a link the creation lies outside the copied tree, so the copy goes on using the same
    // temporary as the original.
    temp = original.temp->copy_link ? original.temp->copy_link : original.temp;
    // A release to normal that was copied earlier has asked for this. The reference has already
    // taken the link, so it can be dropped now.
    if (original.temp->flags.has(ti_unlink_at_next_copy))
        original.temp->copy_link.reset();
}

bool ttemprefnode::compare_fields(const tnode& other) const
{
    // Identity counts, not likeness: references to two temporaries of the same type and size
    // differ.
    return temp == as<ttemprefnode>(other).temp && offset == as<ttemprefnode>(other).offset;
}

void ttemprefnode::transfer(NodeArchive& archive)
{
    tnode::transfer(archive);
    archive.temp_use(temp);
    archive.dword(offset);
}

void ttemprefnode::print_node_data(NodePrinter& out) const
{
    out.line(describe(*temp));
}

Owned<ttempdeletenode> ttempdeletenode::create(const Temp& temp)
{
    auto node = new_node<ttempdeletenode>(tempdeleten);
    node->temp = temp;
    return node;
}

Owned<ttempdeletenode> ttempdeletenode::create_release_to_normal(const Temp& temp)
{
    // Only a persistent temporary can be turned into a normal one; another kind here is an error
    // in the compiler itself.
    if (temp->kind != tp_persistent)
        report_internal_error(200204211);
    auto node = create(temp);
    node->release_to_normal = true;
    return node;
}

NodePtr ttempdeletenode::typecheck()
{
    result_def = void_def;
    return nullptr;
}

NodePtr ttempdeletenode::first_pass()
{
    expected_location = LOC_VOID;
    return nullptr;
}

void ttempdeletenode::copy_fields(const tnode& source)
{
    tnode::copy_fields(source);
    release_to_normal = as<ttempdeletenode>(source).release_to_normal;

    ttemprecord& original = *as<ttempdeletenode>(source).temp;
    // The link is set by copying the creation, so copying a deletion without its creation ends in
    // the internal error below.
    temp = original.copy_link;
    if (!temp)
        report_internal_error(200108234);
    // After a release a reference still follows, as in finish_with_value, and needs the link; the
    // flag leaves it to that reference to drop it. A real deletion ends the use of the temporary,
    // so the link goes at once.
    if (release_to_normal)
        original.flags.add(ti_unlink_at_next_copy);
    else
        original.copy_link.reset();
}

bool ttempdeletenode::compare_fields(const tnode& other) const
{
    return temp == as<ttempdeletenode>(other).temp;
}

void ttempdeletenode::transfer(NodeArchive& archive)
{
    tnode::transfer(archive);
    archive.temp_use(temp);
    archive.boolean(release_to_normal);
}

void ttempdeletenode::print_node_data(NodePrinter& out) const
{
    out.line(std::string("release_to_normal: ") + (release_to_normal ? "TRUE, " : "FALSE, ") + describe(*temp));
}

Temp BlockBuilder::add_temp(Owned<ttempcreatenode> creation)
{
    // Taken before the creation node is moved into the block, as the pointer is empty after that.
    Temp temp = creation->temp;
    add(std::move(creation));
    return temp;
}

Temp BlockBuilder::add_temp(tdef* def, TempHome home)
{
    return add_temp(ttempcreatenode::create(def, home));
}

void BlockBuilder::assign(NodePtr destination, NodePtr value)
{
    add(tassignmentnode::create(std::move(destination), std::move(value)));
}

Owned<tblocknode> BlockBuilder::finish_with_value(const Temp& temp)
{
    // The release precedes the reference because the last node of the block supplies its value,
    // and nothing may follow it. The temporary must therefore be persistent until this point.
    add(ttempdeletenode::create_release_to_normal(temp));
    add(temp_ref(temp));
    return finish();
}
