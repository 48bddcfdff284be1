// The name index of the hash lists. Most are symbol tables of a few entries, so it starts without any storage.
#include "base/containers/hash_list.h"

namespace {

// Negative, so that it can never be an index; the search loop stops on it.
constexpr int32_t end_of_chain = -1;

} // namespace

NameIndex::Entry NameIndex::store(std::string_view name)
{
    // The offset is the pool's size before the name is appended, so this must come first.
    const Entry stored{compute_name_hash(name), end_of_chain, static_cast<uint32_t>(pool.size()),
                       static_cast<uint32_t>(name.size())};
    pool += name;
    return stored;
}

void NameIndex::link(size_t index)
{
    // Linking at the head means that the entry linked last is found first.
    int32_t& head = buckets[bucket_of(entries[index].hash)];
    entries[index].next = head;
    head = static_cast<int32_t>(index);
}

void NameIndex::unlink(size_t index)
{
    // Holding the address of the link treats the head and later entries alike. The walk has no end
    // test, so the entry must be in its chain.
    int32_t* place = &buckets[bucket_of(entries[index].hash)];
    while (*place != static_cast<int32_t>(index))
        place = &entries[*place].next;
    *place = entries[index].next;
}

void NameIndex::rehash_all(size_t bucket_count)
{
    buckets.assign(bucket_count, end_of_chain);
    // Ascending order leaves the highest index at the front of each chain.
    for (size_t i = 0; i < entries.size(); ++i)
        link(i);
}

void NameIndex::add(std::string_view name)
{
    entries.push_back(store(name));
    // The first name makes 8 buckets, the ninth 18. Rehashing links the new entry too, hence the
    // else.
    if (entries.size() > buckets.size())
        rehash_all(std::max<size_t>(8, 2 * entries.size()));
    else
        link(entries.size() - 1);
}

void NameIndex::erase(size_t index)
{
    entries.erase(entries.begin() + static_cast<ptrdiff_t>(index));
    // Later entries have moved down by one, so every stored index past the erased one is stale.
    rehash_all(buckets.size());
}

void NameIndex::rename(size_t index, std::string_view name)
{
    // Must precede the store, since the old hash finds the bucket.
    unlink(index);
    entries[index] = store(name);
    link(index);
}

void NameIndex::set_pool_capacity(int64_t capacity)
{
    if (capacity < static_cast<int64_t>(pool.size()))
        raise_list_capacity_error(capacity);
    std::string moved;
    moved.reserve(static_cast<size_t>(capacity));
    moved.append(pool);
    pool = std::move(moved);
}

void NameIndex::set_bucket_count(int64_t count)
{
    if (count <= 0)
        raise_list_capacity_error(count);
    if (static_cast<size_t>(count) != buckets.size())
        rehash_all(static_cast<size_t>(count));
}

void NameIndex::clear()
{
    *this = {};
}
