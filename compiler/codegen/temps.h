// Space in the stack frame for variables, intermediate values and spilled registers.
//
// A temporary is known by its reference: the frame pointer plus an offset. Releasing a reference that is no
// temporary does nothing, so a consumer may release whatever memory operand it has just read. That happens for
// nearly every variable that an expression reads, and the locals are blocks of the area too; so while no
// intermediate value is held, which is most of the time, such a release returns before it looks for a block.
//
// A typed temporary holds a managed value. It is initialised at the routine's entry and finalised at its exit, so
// its space only ever serves values of the same type.
#pragma once

#include "symbols/location.h"
#include "symbols/temp_kind.h"

#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

class TAsmList;
class tdef;

class ttgobj {
public:
    struct TypedTemp {
        tdef* def;
        tmemoryref reference;
    };

    // Called once, after `direction` is settled and before any temporary is taken.
    void set_temp_area_start(int32_t offset);

    tmemoryref get_temp(TAsmList& list, int32_t size, ttempkind kind = tp_normal);
    tmemoryref get_typed_temp(TAsmList& list, tdef* def, ttempkind kind);
    tmemoryref get_local_var_temp(TAsmList& list, int32_t size, tdef* def);
    tmemoryref get_local_var_temp_aligned(TAsmList& list, int32_t size, tdef* def, int32_t alignment);

    void unget_temp(TAsmList& list, const tmemoryref& reference);
    // Releases only a tp_normal temporary.
    void unget_temp_if_temp(TAsmList& list, const tmemoryref& reference);
    // Releases only a tp_persistent one.
    void unget_local_var_temp(TAsmList& list, const tmemoryref& reference);
    void free_location_temp(TAsmList& list, const tvaluelocation& location);

    // True for any address inside the area, not only for the start of a temporary.
    bool is_temp_reference(const tmemoryref& reference) const;
    // -1 and tp_none when no temporary in use starts there.
    int32_t get_temp_size(const tmemoryref& reference) const;
    ttempkind get_temp_kind(const tmemoryref& reference) const;
    bool is_typed_temp(const tmemoryref& reference) const;
    bool change_temp_kind(const tmemoryref& reference, ttempkind kind);

    // In use or released, oldest first.
    const std::vector<TypedTemp>& typed_temps() const { return all_typed; }

    int32_t first_temp_offset = 0;
    int32_t last_temp_offset = 0; // the far end of the area
    int32_t direction = -1;       // +1 when the frame is addressed from the stack pointer

private:
    struct Block {
        ttempkind kind;
        int32_t size;
        tdef* def;
    };
    using Blocks = std::map<int32_t, Block>;

    tmemoryref allocate(TAsmList& list, int32_t size, tdef* def, ttempkind kind, int32_t alignment);
    bool reuse_typed(tdef* def, int32_t& offset);
    bool reuse_untyped(int32_t size, int32_t alignment, int32_t& offset);
    int32_t extend_area(int32_t size, int32_t alignment);
    void add_free_block(int32_t offset, int32_t size);
    void remove_free_block(Blocks::iterator block);
    void merge_with_free_neighbours(Blocks::iterator block);
    const Block* block_in_use(const tmemoryref& reference) const;

    void count_normal(ttempkind kind, int change);

    Blocks blocks;                                      // by the offset of their lowest byte
    int32_t normal_in_use = 0;                          // blocks of kind tp_normal
    std::set<std::pair<int32_t, int32_t>> free_untyped; // size and offset
    std::unordered_map<tdef*, std::vector<int32_t>> free_typed;
    std::vector<TypedTemp> all_typed;
};

// Exists only while a routine is generated.
inline std::unique_ptr<ttgobj> temp_manager;
