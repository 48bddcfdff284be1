// An unordered bag of register numbers for the register allocator. Deleting moves the last entry into the gap; the
// allocator's choices depend on that order.
#pragma once

#include <algorithm>
#include <vector>

#include "base/messages.h"
#include "symbols/registers.h"

class tregworklist {
public:
    int length() const { return static_cast<int>(items.size()); }
    bool empty() const { return items.empty(); }
    auto begin() const { return items.begin(); }
    auto end() const { return items.end(); }
    bool contains(tregnumber number) const { return std::find(begin(), end(), number) != end(); }
    void clear() { items.clear(); }

    /// Gives the index of the new entry.
    int add_number(tregnumber number)
    {
        items.push_back(number);
        return length() - 1;
    }

    bool add_number_if_absent(tregnumber number)
    {
        if (contains(number))
            return false;
        items.push_back(number);
        return true;
    }

    tregnumber get_at(int index) const
    {
        if (index >= length())
            report_internal_error(2005010601);
        return items[index];
    }

    void delete_at(int index)
    {
        if (index >= length())
            report_internal_error(200310144);
        items[index] = items.back();
        items.pop_back();
    }

    /// False when the number is not there.
    bool delete_number(tregnumber number)
    {
        const auto found = std::find(begin(), end(), number);
        if (found == end())
            return false;
        delete_at(static_cast<int>(found - begin()));
        return true;
    }

    tregnumber take_first()
    {
        if (empty())
            report_internal_error(200310142);
        const tregnumber first = items.front();
        delete_at(0);
        return first;
    }

private:
    std::vector<tregnumber> items;
};
