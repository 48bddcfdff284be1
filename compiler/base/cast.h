// The one downcast. Callers know the class from a kind field; builds with assertions check that they are right.
#pragma once

#include <cassert>
#include <memory>
#include <type_traits>

/// `To`, with the constness of `From`.
template <typename To, typename From>
using ConstLike = std::conditional_t<std::is_const_v<From>, const To, To>;

/// Null stays null.
template <typename To, typename From>
ConstLike<To, From>* as(From* object)
{
    if constexpr (std::is_polymorphic_v<From>)
        assert(!object || dynamic_cast<const To*>(object));
    return static_cast<ConstLike<To, From>*>(object);
}

template <typename To, typename From>
ConstLike<To, From>* as(const std::unique_ptr<From>& object)
{
    return as<To>(object.get());
}

template <typename To, typename From>
requires std::is_base_of_v<std::remove_const_t<From>, std::remove_const_t<To>> ConstLike<To, From>
&as(From& object)
{
    return *as<To>(&object);
}

/// A downcast that takes ownership along.
template <typename To, typename From>
std::unique_ptr<To> as_owned(std::unique_ptr<From> object)
{
    return std::unique_ptr<To>(as<To>(object.release()));
}
