// A set of enumerators. An enumerator's value is its bit number, which is also how the unit file stores a set.
#pragma once

#include <array>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

template <typename E, size_t Bits = 64>
class enum_set {
public:
    constexpr enum_set() = default;
    constexpr enum_set(std::initializer_list<E> members)
    {
        for (E member : members)
            add(member);
    }

    /// All enumerators from `first` to `last`, both included.
    static constexpr enum_set range(E first, E last)
    {
        enum_set result;
        for (auto bit = static_cast<size_t>(first); bit <= static_cast<size_t>(last); ++bit)
            result.add(static_cast<E>(bit));
        return result;
    }

    /// The set whose first 64 bits are `bits`.
    static constexpr enum_set from_bits(uint64_t bits)
    {
        enum_set result;
        result.words[0] = bits;
        return result;
    }

    /// The `word`th group of 64 bits.
    constexpr uint64_t bits(size_t word = 0) const { return words[word]; }
    constexpr void set_bits(size_t word, uint64_t bits) { words[word] = bits; }

    constexpr bool has(E member) const
    {
        const auto bit = static_cast<size_t>(member);
        return bit < Bits && (words[bit / 64] >> (bit % 64) & 1) != 0;
    }
    constexpr bool has_any(const enum_set& other) const { return !(*this & other).empty(); }
    constexpr bool has_all(const enum_set& other) const { return (other - *this).empty(); }
    constexpr bool empty() const { return *this == enum_set(); }
    constexpr int count() const
    {
        int total = 0;
        for (uint64_t word : words)
            total += std::popcount(word);
        return total;
    }

    constexpr void add(E member) { word_of(member) |= mask_of(member); }
    constexpr void remove(E member) { word_of(member) &= ~mask_of(member); }
    constexpr void set(E member, bool present) { present ? add(member) : remove(member); }
    constexpr void add(const enum_set& other) { *this |= other; }
    constexpr void remove(const enum_set& other) { *this -= other; }
    constexpr void clear() { words = {}; }

    constexpr enum_set& operator|=(const enum_set& other)
    {
        for (size_t i = 0; i < word_count; ++i)
            words[i] |= other.words[i];
        return *this;
    }
    constexpr enum_set& operator&=(const enum_set& other)
    {
        for (size_t i = 0; i < word_count; ++i)
            words[i] &= other.words[i];
        return *this;
    }
    constexpr enum_set& operator-=(const enum_set& other)
    {
        for (size_t i = 0; i < word_count; ++i)
            words[i] &= ~other.words[i];
        return *this;
    }
    friend constexpr enum_set operator|(enum_set left, const enum_set& right) { return left |= right; }
    friend constexpr enum_set operator&(enum_set left, const enum_set& right) { return left &= right; }
    friend constexpr enum_set operator-(enum_set left, const enum_set& right) { return left -= right; }
    friend constexpr bool operator==(const enum_set&, const enum_set&) = default;

    /// Visits the members in ascending order.
    class iterator {
    public:
        constexpr iterator(const enum_set* set, size_t from) : set(set), bit(set->next_member(from)) {}
        constexpr E operator*() const { return static_cast<E>(bit); }
        constexpr iterator& operator++()
        {
            bit = set->next_member(bit + 1);
            return *this;
        }
        constexpr bool operator==(const iterator& other) const { return bit == other.bit; }

    private:
        const enum_set* set;
        size_t bit;
    };
    constexpr iterator begin() const { return {this, 0}; }
    constexpr iterator end() const { return {this, word_count * 64}; }

private:
    static constexpr size_t word_count = (Bits + 63) / 64;

    static constexpr uint64_t mask_of(E member) { return uint64_t{1} << (static_cast<size_t>(member) % 64); }
    constexpr uint64_t& word_of(E member)
    {
        assert(static_cast<size_t>(member) < Bits);
        return words[static_cast<size_t>(member) / 64];
    }
    constexpr size_t next_member(size_t from) const
    {
        for (; from < word_count * 64; from = (from / 64 + 1) * 64)
            if (const uint64_t rest = words[from / 64] >> (from % 64))
                return from + std::countr_zero(rest);
        return word_count * 64;
    }

    std::array<uint64_t, word_count> words{};
};
