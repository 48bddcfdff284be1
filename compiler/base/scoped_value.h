// Scope guards. A fatal message unwinds the stack as an exception, so shared state that is changed for a while is
// put back by a destructor and never by a statement at the end of the function.
#pragma once

#include <tuple>
#include <type_traits>
#include <utility>

/// Gives a variable its present value back when the scope ends.
template <typename T>
class [[nodiscard]] scoped_value {
public:
    explicit scoped_value(T& variable) : variable(variable), old_value(variable) {}
    template <typename U>
    scoped_value(T& variable, U&& new_value)
        : variable(variable), old_value(std::exchange(variable, std::forward<U>(new_value)))
    {
    }
    scoped_value(const scoped_value&) = delete;
    scoped_value& operator=(const scoped_value&) = delete;
    ~scoped_value() { variable = std::move(old_value); }

    const T& saved() const { return old_value; }

private:
    T& variable;
    T old_value;
};

/// Gives a fixed set of globals their present values back when the scope ends. An owner of globals names its set
/// beside their declarations, so that a global added there is seen to be in the set or to need no saving.
template <auto&... Globals>
class [[nodiscard]] SavedGlobals {
public:
    SavedGlobals() : values(Globals...) {}
    SavedGlobals(const SavedGlobals&) = delete;
    SavedGlobals& operator=(const SavedGlobals&) = delete;
    ~SavedGlobals() { std::tie(Globals...) = std::move(values); }

private:
    std::tuple<std::remove_cvref_t<decltype(Globals)>...> values;
};

/// Runs an action when the scope ends, unless dismissed. The action must not throw.
template <typename Action>
class [[nodiscard]] scope_exit {
public:
    explicit scope_exit(Action action) : action(std::move(action)) {}
    scope_exit(const scope_exit&) = delete;
    scope_exit& operator=(const scope_exit&) = delete;
    ~scope_exit()
    {
        if (armed)
            action();
    }

    void dismiss() { armed = false; }

private:
    Action action;
    bool armed = true;
};
