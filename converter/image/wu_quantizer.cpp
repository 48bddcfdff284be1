// The quantiser's tables and cuts. Among equal scores the first wins: the lowest position, red before green before
// blue, the oldest box.
#include "image/wu_quantizer.h"

#include <algorithm>

namespace {

// Cell 0 of each axis stays empty, so that a box at the edge has corners like any other.
constexpr int side = 33;
// Reduces a 24-bpp picture to a palette by cutting the colour cube into boxes. The constructor
// sorts the pixels into cells and turns the cells into running sums, after which the totals of any
// box take eight lookups. split_color_space keeps cutting the box with the largest variance, and
// wu_quantize gives each box one palette entry, its mean colour. A box excludes its low corner and
// includes its high one, so neighbours share a coordinate but no cell.
constexpr int cell_count = side * side * side;
constexpr int strides[] = {side * side, side, 1};

int cell_index(int red, int green, int blue)
{
    return red * strides[0] + green * strides[1] + blue;
}

int cell_of_pixel(const uint8_t* pixel)
{
    // Channels are stored blue first. Values 0 to 7 fall into cell 1 and 248 to 255 into cell 32,
    // which leaves cell 0 empty.
    return cell_index(pixel[2] / 8 + 1, pixel[1] / 8 + 1, pixel[0] / 8 + 1);
}

} // namespace

twuquantizer::Moments twuquantizer::Moments::operator+(const Moments& other) const
{
    return {wt + other.wt, mr + other.mr, mg + other.mg, mb + other.mb, m2 + other.m2};
}

twuquantizer::Moments twuquantizer::Moments::operator-(const Moments& other) const
{
    return {wt - other.wt, mr - other.mr, mg - other.mg, mb - other.mb, m2 - other.m2};
}

double twuquantizer::Moments::squared_sum_over_weight() const
{
    const double red = mr, green = mg, blue = mb;
    // Needs a weight above 0. wu_maximize skips cuts with an empty side before it comes here.
    return (red * red + green * green + blue * blue) / wt;
}

Color twuquantizer::Moments::mean() const
{
    return wt == 0 ? 0 : make_color(mr / wt, mg / wt, mb / wt);
}

twuquantizer::twuquantizer(const tdib& source) : source(source), cells(cell_count)
{
    // The histogram must be complete before the sums are run over it.
    wu_histogram();
    wu_moments();
}

void twuquantizer::wu_histogram()
{
    for (int y = 0; y < source.height; ++y) {
        const uint8_t* pixel = source.row(y);
        for (int x = 0; x < source.width; ++x, pixel += 3) {
            const int red = pixel[2], green = pixel[1], blue = pixel[0];
            Moments& cell = cells[cell_of_pixel(pixel)];
            // The last member adds up the squared channels, which wu_variance needs beside the
            // plain sums.
            cell = cell + Moments{1, red, green, blue, red * red + green * green + blue * blue};
        }
    }
}

// A running sum along each axis in turn.
void twuquantizer::wu_moments()
{
    // Indices rise, so the cell one stride back already holds its own running sum. After the three
    // passes a cell holds the totals of all cells whose coordinates are no greater than its own on
    // every axis.
    for (int stride : strides)
        for (int index = 0; index < cell_count; ++index)
            if (index / stride % side != 0)
                cells[index] = cells[index] + cells[index - stride];
}

// The box's cross-section, summed from the origin of `axis` up to `position`.
twuquantizer::Moments twuquantizer::wu_top(const Box& box, int axis, int position) const
{
    const int u = (axis + 1) % 3, v = (axis + 2) % 3;
    auto corner = [&](const Cell& along_u, const Cell& along_v) {
        return cells[position * strides[axis] + along_u[u] * strides[u] + along_v[v] * strides[v]];
    };
    // The two strips outside the box are taken away, and the corner that both of them contain is
    // added back once.
    return corner(box.high, box.high) - corner(box.high, box.low) - corner(box.low, box.high) +
           corner(box.low, box.low);
}

twuquantizer::Moments twuquantizer::wu_volume(const Box& box) const
{
    return wu_top(box, 0, box.high[0]) - wu_top(box, 0, box.low[0]);
}

// A single cell counts as uniform, since it cannot be cut.
double twuquantizer::wu_variance(const Box& box) const
{
    if (box.high == Cell{box.low[0] + 1, box.low[1] + 1, box.low[2] + 1})
        return 0;
    const Moments whole = wu_volume(box);
    // The squared distance of the pixels from their mean, summed and not averaged, so large boxes
    // weigh more. Two pixels that differ only in blue, 0 and 16, give 256 - 16 * 16 / 2 = 128.
    return whole.m2 - whole.squared_sum_over_weight();
}

twuquantizer::Cut twuquantizer::wu_maximize(const Box& box, int axis) const
{
    const Moments whole = wu_volume(box);
    // Sums start at the origin of the axis, so what lies below the box has to be taken off each
    // lower part.
    const Moments bottom = wu_top(box, axis, box.low[axis]);
    Cut best;
    for (int position = box.low[axis] + 1; position < box.high[axis]; ++position) {
        const Moments lower = wu_top(box, axis, position) - bottom;
        const Moments upper = whole - lower;
        // A cut must leave pixels on both sides; this also keeps the divisions below from dividing
        // by 0.
        if (lower.wt == 0 || upper.wt == 0)
            continue;
        // The squares of the whole box are the same for every cut, so the highest score is the cut
        // that leaves the least variance in the two halves.
        const double score = lower.squared_sum_over_weight() + upper.squared_sum_over_weight();
        if (score > best.score)
            best = {score, position};
    }
    return best;
}

// Shrinks the box to its lower half and gives the upper one; nothing if all its pixels share a cell.
std::optional<twuquantizer::Box> twuquantizer::wu_cut(Box& box) const
{
    const Cut cuts[] = {wu_maximize(box, 0), wu_maximize(box, 1), wu_maximize(box, 2)};
    const Cut* best = std::max_element(cuts, cuts + 3, [](Cut a, Cut b) { return a.score < b.score; });
    // No axis had a plane with pixels on both sides.
    if (best->position < 0)
        return std::nullopt;
    const auto axis = best - cuts;
    Box upper = box;
    // The cut position ends the lower box, which includes it, and starts the upper one, which
    // doesn't. Cutting 0 to 32 at 10 gives cells 1 to 10 and 11 to 32.
    box.high[axis] = upper.low[axis] = best->position;
    return upper;
}

std::vector<twuquantizer::Box> twuquantizer::split_color_space(size_t colors) const
{
    std::vector<Box> boxes{{{0, 0, 0}, {side - 1, side - 1, side - 1}}};
    std::vector<double> variances{0};
    // The first box is cut without a look at its variance, which is why the 0 above does no harm.
    // With one colour asked for, the loop never runs and the whole cube is the only box.
    for (size_t next = 0; boxes.size() < colors;) {
        if (const std::optional<Box> upper = wu_cut(boxes[next])) {
            variances[next] = wu_variance(boxes[next]);
            variances.push_back(wu_variance(*upper));
            boxes.push_back(*upper);
        } else {
            // Marks a box that can't be cut, so that it isn't chosen again while another still has
            // variance.
            variances[next] = 0;
        }
        next = std::max_element(variances.begin(), variances.end()) - variances.begin();
        // Nothing is left to gain, so the result may have fewer boxes than were asked for.
        if (variances[next] <= 0)
            break;
    }
    return boxes;
}

void twuquantizer::wu_mark(const Box& box, uint8_t label, std::vector<uint8_t>& labels)
{
    for (int red = box.low[0] + 1; red <= box.high[0]; ++red)
        for (int green = box.low[1] + 1; green <= box.high[1]; ++green)
            for (int blue = box.low[2] + 1; blue <= box.high[2]; ++blue)
                labels[cell_index(red, green, blue)] = label;
}

DibPtr twuquantizer::wu_quantize(int colors) const
{
    DibPtr result = dib_create(source.width, source.height, 8);
    if (!result)
        return nullptr;
    // dib_create fills the palette with values of its own; entries without a box must be 0
    // instead.
    std::fill(result->palette.begin(), result->palette.end(), 0);

    // At most 256 boxes, so each label fits a byte. A request of 0 or less counts as 1.
    const std::vector<Box> boxes = split_color_space(std::clamp(colors, 1, 256));
    std::vector<uint8_t> labels(cell_count);
    for (size_t label = 0; label < boxes.size(); ++label) {
        // The boxes together cover cells 1 to 32 of each axis without overlap, so every pixel's
        // cell gets exactly one label.
        wu_mark(boxes[label], label, labels);
        result->palette[label] = wu_volume(boxes[label]).mean();
    }
    for (int y = 0; y < source.height; ++y) {
        const uint8_t* in = source.row(y);
        uint8_t* out = result->row(y);
        for (int x = 0; x < source.width; ++x, in += 3)
            out[x] = labels[cell_of_pixel(in)];
    }
    return result;
}
