// The stored form of a tree. A record is a marker byte, the kind (0 for a missing node, which ends the record), the
// node's number in writing order, and then whatever its class transfers, children included.
#include "nodes/node_archive.h"

#include "base/messages.h"
#include "nodes/array_constructor.h"
#include "nodes/call/call_node.h"
#include "nodes/constant_nodes.h"
#include "nodes/convert/conversion.h"
#include "nodes/convert/is_as.h"
#include "nodes/flow_nodes.h"
#include "nodes/intrinsics/intrinsic.h"
#include "nodes/load_nodes.h"
#include "nodes/memory/memory.h"
#include "nodes/operators/add.h"
#include "nodes/operators/arithmetic.h"
#include "nodes/set_nodes.h"
#include "nodes/temp_nodes.h"
#include "symbols/unit_file.h"

namespace {

constexpr uint8_t record_marker = 255;

// Null for the kinds that are never stored.
NodeFactory load_class(tnodekind kind)
{
    // clang-format off
    switch (kind) {
    case addn: case muln: case subn: case symdifn: case slashn: case starstarn: case orn: case xorn: case andn:
    case ltn: case lten: case gtn: case gten: case equaln: case unequaln:
                               return node_class<taddnode>;
    case divn: case modn:      return node_class<tmoddivnode>;
    case shrn: case shln:      return node_class<tshlshrnode>;
    case assignn:              return node_class<tassignmentnode>;
    case loadn:                return node_class<tloadnode>;
    case rangen:               return node_class<trangenode>;
    case inn:                  return node_class<tinnode>;
    case subscriptn:           return node_class<tsubscriptnode>;
    case derefn:               return node_class<tderefnode>;
    case addrn:                return node_class<taddrnode>;
    case ordconstn:            return node_class<tordconstnode>;
    case typeconvn:            return node_class<ttypeconvnode>;
    case calln:                return node_class<tcallnode>;
    case callparan:            return node_class<tcallparanode>;
    case realconstn:           return node_class<trealconstnode>;
    case unaryminusn:          return node_class<tunaryminusnode>;
    case asmn:                 return node_class<tasmnode>;
    case vecn:                 return node_class<tvecnode>;
    case pointerconstn:        return node_class<tpointerconstnode>;
    case stringconstn:         return node_class<tstringconstnode>;
    case notn:                 return node_class<tnotnode>;
    case inlinen:              return node_class<tinlinenode>;
    case niln:                 return node_class<tnilnode>;
    case errorn:               return node_class<terrornode>;
    case typen:                return node_class<ttypenode>;
    case setelementn:          return node_class<tsetelementnode>;
    case setconstn:            return node_class<tsetconstnode>;
    case blockn:               return node_class<tblocknode>;
    case statementn:           return node_class<tstatementnode>;
    case ifn:                  return node_class<tifnode>;
    case breakn:               return node_class<tbreaknode>;
    case continuen:            return node_class<tcontinuenode>;
    case whilerepeatn:         return node_class<twhilerepeatnode>;
    case forn:                 return node_class<tfornode>;
    case exitn:                return node_class<texitnode>;
    case withn:                return node_class<twithnode>;
    case casen:                return node_class<tcasenode>;
    case labeln:               return node_class<tlabelnode>;
    case tryexceptn:           return node_class<ttryexceptnode>;
    case raisen:               return node_class<traisenode>;
    case tryfinallyn:          return node_class<ttryfinallynode>;
    case isn:                  return node_class<tisnode>;
    case asn:                  return node_class<tasnode>;
    case arrayconstructn:      return node_class<tarrayconstructornode>;
    case arrayconstructrangen: return node_class<tarrayconstructorrangenode>;
    case tempcreaten:          return node_class<ttempcreatenode>;
    case temprefn:             return node_class<ttemprefnode>;
    case tempdeleten:          return node_class<ttempdeletenode>;
    case nothingn:             return node_class<tnothingnode>;
    case loadvmtaddrn:         return node_class<tloadvmtaddrnode>;
    case guidconstn:           return node_class<tguidconstnode>;
    case rttin:                return node_class<trttinode>;
    case loadparentfpn:        return node_class<tloadparentfpnode>;
    default:                   return nullptr;
    }
    // clang-format on
}

} // namespace

// The record of a statement ends with that of the next one, so a list can be transferred in a loop.
void NodeArchive::node(NodePtr& child)
{
    if (action != reading) {
        existing_node(child.get());
        return;
    }
    for (NodePtr* slot = &child;; slot = &as<tstatementnode>(*slot)->right) {
        const tnodekind kind = read_record_head();
        const bool is_statement = kind == statementn;
        if (kind == emptynode)
            return;
        if (!is_statement && slot != &child)
            report_damaged_unit_file();
        *slot = tnode::create_from_unit_file(kind, *this);
        if (!is_statement)
            return;
    }
}

void NodeArchive::existing_node(tnode* node)
{
    for (;; node = as<tstatementnode>(node)->next()) {
        if (action == writing)
            write_record_head(node);
        if (!node)
            return;
        current_index = next_index++;
        if (action == surveying && !load_class(node->kind))
            refuse();
        if (action == writing)
            node->write_to_unit_file(*this);
        else
            node->transfer(*this);
        if (node->kind != statementn)
            return;
    }
}

void NodeArchive::refuse()
{
    if (action != surveying)
        report_internal_error(200506181);
    refused = true;
}

void NodeArchive::write_record_head(const tnode* node)
{
    file->put_byte(record_marker);
    file->put_byte(node ? node->kind : emptynode);
    if (node)
        file->put_dword(next_index);
}

tnodekind NodeArchive::read_record_head()
{
    if (file->get_byte() != record_marker)
        report_damaged_unit_file();
    const auto kind = static_cast<tnodekind>(file->get_byte());
    if (kind != emptynode)
        current_index = file->get_dword();
    return kind;
}

NodePtr tnode::create_from_unit_file(tnodekind kind, NodeArchive& archive)
{
    const NodeFactory make = load_class(kind);
    if (!make)
        report_damaged_unit_file();
    NodePtr node = make();
    node->kind = kind;
    node->transfer(archive);
    return node;
}

void NodeArchive::transfer_unitref(tunitref& ref)
{
    if (action == writing)
        file->put_unitref(ref);
    else if (action == reading)
        ref = file->get_unitref();
}

void NodeArchive::int64(int64_t& value)
{
    if (file)
        file->int64(value);
}

void NodeArchive::expect(bool sound)
{
    if (!sound && (action == reading || action == resolving_unitrefs))
        report_damaged_unit_file();
}

void NodeArchive::constant(tconstint& value)
{
    if (file)
        file->const_int(value);
}

void NodeArchive::position(tfileposition& value)
{
    if (file)
        file->position(value);
}

void NodeArchive::guid(tguid& value)
{
    if (file)
        file->guid(value);
}

// Made by whichever of its nodes is read first.
Temp NodeArchive::loaded_temp(uint32_t index)
{
    Temp& temp = loaded_temps[index];
    if (!temp)
        temp = std::make_shared<ttemprecord>();
    return temp;
}

void NodeArchive::temp_creation(Temp& temp)
{
    if (action == surveying)
        temp->stream_index = current_index;
    else if (action == reading)
        temp = loaded_temp(current_index);
}

void NodeArchive::temp_use(Temp& temp)
{
    if (action == writing)
        file->put_dword(temp->stream_index);
    else if (action == reading)
        temp = loaded_temp(file->get_dword());
}

bool can_store_node_tree(tnode& root)
{
    NodeArchive survey(NodeArchive::surveying);
    survey.existing_node(&root);
    return !survey.refused;
}

void build_tree_unitrefs(tnode& root)
{
    NodeArchive(NodeArchive::building_unitrefs).existing_node(&root);
}

void write_node_tree(Tcompilerppufile& file, tnode& root)
{
    NodeArchive(NodeArchive::surveying).existing_node(&root);
    NodeArchive(NodeArchive::writing, &file).existing_node(&root);
    file.write_entry(ue_node_tree);
}

NodePtr load_node_tree(Tcompilerppufile& file)
{
    if (file.read_entry() != ue_node_tree)
        report_damaged_unit_file();
    NodePtr root;
    NodeArchive(NodeArchive::reading, &file).node(root);
    if (!root)
        report_damaged_unit_file();
    return root;
}

void resolve_tree_unitrefs(tnode& root)
{
    NodeArchive(NodeArchive::resolving_unitrefs).existing_node(&root);
}
