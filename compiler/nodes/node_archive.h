// Trees in unit files, which is how inline routines reach other modules.
//
// Four things happen to a stored tree: its references to definitions and symbols become unitrefs, it is written,
// it is read, and the unitrefs become pointers again. All four visit the same fields in the same order, so a class
// names its fields once, in transfer(), and the archive does whichever of the four is under way:
//
//     void tsubscriptnode::transfer(tnodearchive& archive)
//     {
//         tunarynode::transfer(archive);
//         archive.symbol(field, field_ref);
//     }
#pragma once

#include "nodes/node.h"

#include <unordered_map>

class Tcompilerppufile;
class tsym;
struct tconstint;
struct ttemprecord;

class tnodearchive {
public:
    enum taction : uint8_t { building_unitrefs, numbering, writing, reading, resolving_unitrefs };

    explicit tnodearchive(taction action, Tcompilerppufile* file = nullptr) : action(action), file(file) {}

    const taction action;
    Tcompilerppufile* const file; // set while writing or reading, for data that the methods below do not cover

    void node(NodePtr& child);
    // A chain linked through right, in the same layout as nested calls of node() but without their recursion.
    void chain(NodePtr& next);

    template <class Def>
    void def(Def*& pointer, tunitref& ref)
    {
        tdef* general = pointer;
        transfer_def(general, ref);
        pointer = as<Def>(general);
    }
    template <class Sym>
    void symbol(Sym*& pointer, tunitref& ref)
    {
        tsym* general = pointer;
        transfer_symbol(general, ref);
        pointer = as<Sym>(general);
    }

    // Booleans, enumerations and integers, stored in one or four bytes.
    template <class T>
    void byte(T& value)
    {
        value = static_cast<T>(transfer_byte(static_cast<uint8_t>(value)));
    }
    template <class T>
    void dword(T& value)
    {
        value = static_cast<T>(transfer_dword(static_cast<uint32_t>(value)));
    }
    template <class Set>
    void small_set(Set& set)
    {
        set = Set::from_bits(transfer_dword(static_cast<uint32_t>(set.bits())));
    }
    void constant(tconstint& value);
    void position(tfileposition& value);

    // A temporary is stored as the index of the node that creates it.
    void temp_creation(std::shared_ptr<ttemprecord>& temp);
    void temp_use(std::shared_ptr<ttemprecord>& temp);

    // Whether the statement being transferred must leave its successor to chain().
    bool take_chain_link() { return std::exchange(in_chain, false); }

private:
    void transfer_def(tdef*& pointer, tunitref& ref);
    void transfer_symbol(tsym*& pointer, tunitref& ref);
    uint8_t transfer_byte(uint8_t value);
    uint32_t transfer_dword(uint32_t value);
    bool open_record(NodePtr& slot);
    std::shared_ptr<ttemprecord> loaded_temp(uint32_t index);

    uint32_t next_index = 0;
    uint32_t current_index = 0;
    bool in_chain = false;
    std::unordered_map<uint32_t, std::shared_ptr<ttemprecord>> loaded_temps;

    friend NodePtr load_node_tree(Tcompilerppufile& file);
};

// False for a tree with a node that has no stored form; other modules must then call the routine.
bool can_store_node_tree(NodePtr& root);

void build_tree_unitrefs(NodePtr& root);
void write_node_tree(Tcompilerppufile& file, NodePtr& root);
NodePtr load_node_tree(Tcompilerppufile& file);
void resolve_tree_unitrefs(NodePtr& root);
