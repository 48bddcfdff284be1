// Xiaolin Wu's colour quantiser. Colour space is a grid of 32 x 32 x 32 cells, and the box of cells with the greatest
// variance is cut in two, again and again, where the cut lowers the variance most. Each cell holds the moments of all
// cells between it and the origin, so the moments of any box come from its eight corners and the cost of cutting does
// not depend on the size of the picture.
#pragma once

#include "image/dib.h"

#include <array>
#include <optional>

class twuquantizer {
public:
    // The picture has 24 bpp and outlives the quantiser.
    explicit twuquantizer(const tdib& source);

    // An 8-bpp picture whose palette holds the means of at most `colors` boxes, then black.
    DibPtr wu_quantize(int colors) const;

private:
    // Exact integers: a variance is the small difference of two large sums.
    struct Moments {
        int64_t wt = 0;
        int64_t mr = 0, mg = 0, mb = 0;
        int64_t m2 = 0;

        Moments operator+(const Moments& other) const;
        Moments operator-(const Moments& other) const;
        double squared_sum_over_weight() const;
        Color mean() const;
    };

    using Cell = std::array<int, 3>; // red, green, blue

    // The cells above `low` and up to `high`.
    struct Box {
        Cell low, high;
    };

    struct Cut {
        double score = 0;
        int position = -1;
    };

    void wu_histogram();
    void wu_moments();
    Moments wu_top(const Box& box, int axis, int position) const;
    Moments wu_volume(const Box& box) const;
    double wu_variance(const Box& box) const;
    Cut wu_maximize(const Box& box, int axis) const;
    std::optional<Box> wu_cut(Box& box) const;
    std::vector<Box> split_color_space(size_t colors) const;
    static void wu_mark(const Box& box, uint8_t label, std::vector<uint8_t>& labels);

    const tdib& source;
    std::vector<Moments> cells;
};
