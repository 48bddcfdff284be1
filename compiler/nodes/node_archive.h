// Trees in unit files, which is how inline routines reach other modules.
//
// Four things happen to a stored tree: its references to definitions and symbols become unitrefs, it is written,
// it is read, and the unitrefs become pointers again. All four visit the same fields in the same order, so a class
// names its fields once, in transfer(), and the archive does whichever of the four is under way:
//
//     void tsubscriptnode::transfer(NodeArchive& archive)
//     {
//         tunarynode::transfer(archive);
//         archive.symbol(field, field_ref);
//     }
#pragma once

#include "nodes/node.h"
#include "symbols/def.h"
#include "symbols/symbol.h"
#include "symbols/unit_file.h"

#include <type_traits>
#include <unordered_map>

struct ttemprecord;

class NodeArchive {
public:
    enum ArchiveAction : uint8_t { surveying, building_unitrefs, writing, reading, resolving_unitrefs };

    explicit NodeArchive(ArchiveAction action, Tcompilerppufile* file = nullptr) : action(action), file(file) {}

    const ArchiveAction action;   // a survey numbers the nodes and finds out whether all of them can be stored
    Tcompilerppufile* const file; // set while writing or reading, for data that the methods below do not cover
    bool refused = false;

    void node(NodePtr& child);
    void existing_node(tnode* node); // the same for every action but reading
    // The node being transferred has no stored form.
    void refuse();

    template <class Def>
    void def(Def*& pointer, tunitref& ref)
    {
        reference(pointer, ref);
    }
    template <class Sym>
    void symbol(Sym*& pointer, tunitref& ref)
    {
        reference(pointer, ref);
    }

    // Plain values pass through the file's own field operations while a tree is written or read, and are left
    // alone by the other actions. Booleans, enumerations and integers take one, two, four or eight bytes.
    template <class T>
    void byte(T& value)
    {
        if (file)
            file->byte(value);
    }
    template <class T>
    void word(T& value)
    {
        if (file)
            file->word(value);
    }
    template <class T>
    void dword(T& value)
    {
        if (file)
            file->dword(value);
    }
    // One byte, from 0 to `last`, and a boolean, 0 or 1. Anything else in a file being read is damage.
    template <class E>
    requires std::is_enum_v<E>
    void enumeration(E& value, E last)
    {
        if (file)
            file->enumeration(value, last);
    }
    void boolean(bool& value)
    {
        if (file)
            file->boolean(value);
    }
    void int64(int64_t& value);
    template <class T>
    void real(T& value)
    {
        if (file)
            file->real(value);
    }
    template <class Set>
    void small_set(Set& set)
    {
        if (file)
            file->small_set(set);
    }
    template <class Set>
    void normal_set(Set& set)
    {
        if (file)
            file->normal_set(set);
    }
    void constant(tconstint& value);
    void position(tfileposition& value);
    void guid(tguid& value);
    // The length of a container, which is resized when it is read.
    template <class Container>
    void count(Container& items)
    {
        if (file)
            file->count(items, cw_dword);
    }

    // A temporary is stored as the index of the node that creates it.
    void temp_creation(std::shared_ptr<ttemprecord>& temp);
    void temp_use(std::shared_ptr<ttemprecord>& temp);

    // A tree being loaded is damaged unless `sound`: what a writer stores has passed the type check.
    void expect(bool sound);

private:
    template <class T>
    void reference(T*& pointer, tunitref& ref)
    {
        if (action == building_unitrefs)
            encode_unitref(ref, pointer);
        else if (action == resolving_unitrefs)
            pointer = decode_unitref<T>(ref);
        else
            transfer_unitref(ref);
    }
    void transfer_unitref(tunitref& ref);
    void write_record_head(const tnode* node);
    tnodekind read_record_head(); // emptynode for a missing node
    std::shared_ptr<ttemprecord> loaded_temp(uint32_t index);

    uint32_t next_index = 0;
    uint32_t current_index = 0;
    std::unordered_map<uint32_t, std::shared_ptr<ttemprecord>> loaded_temps;
};

// False for a tree with a node that has no stored form; other modules must then call the routine.
bool can_store_node_tree(tnode& root);

void build_tree_unitrefs(tnode& root);
void write_node_tree(Tcompilerppufile& file, tnode& root);
NodePtr load_node_tree(Tcompilerppufile& file);
void resolve_tree_unitrefs(tnode& root);
