// A class variable: a low floor creates objects of a class that a higher floor chooses at start-up.
//
//     inline factory<tlinker()> linker_class;       // declared beside the base class
//     linker_class.set<tlinuxlinker>();             // in a register_..._components() function
//     std::unique_ptr<tlinker> linker = linker_class();
#pragma once

#include <cassert>
#include <memory>
#include <utility>

template <typename Signature>
class factory;

template <typename Base, typename... Args>
class factory<Base(Args...)> {
public:
    template <typename Derived>
    static constexpr factory of()
    {
        factory result;
        result.template set<Derived>();
        return result;
    }

    template <typename Derived>
    constexpr void set()
    {
        maker = [](Args... args) -> std::unique_ptr<Base> {
            return std::make_unique<Derived>(std::forward<Args>(args)...);
        };
    }

    // For a class whose objects only a function of its own can make.
    constexpr void set(std::unique_ptr<Base> (*make)(Args...)) { maker = make; }

    std::unique_ptr<Base> create(Args... args) const
    {
        assert(maker);
        return maker(std::forward<Args>(args)...);
    }
    std::unique_ptr<Base> operator()(Args... args) const { return create(std::forward<Args>(args)...); }

    explicit operator bool() const { return maker != nullptr; }
    bool operator==(const factory&) const = default;

private:
    std::unique_ptr<Base> (*maker)(Args...) = nullptr;
};
