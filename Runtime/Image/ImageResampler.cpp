/*
 * Resizes an image with separable filters, one source row at a time, in linear floats.
 * ResizeImageFiltered checks its arguments, plans both axes, cuts one temporary block into
 * buffers, builds the weights and then runs one of two vertical passes. An axis that grows
 * gathers, so each output pixel lists the source pixels it reads; any other axis scatters, so each
 * source pixel lists the output pixels it feeds. ResampleInfo carries the state shared by these
 * steps, above all a ring of filtered rows that bounds memory by the filter height. Weights must
 * exist before keepFrom, and both before a pass.
 */
#include "Runtime/Image/ImageResampler.h"
#include <bit>
#include <cmath>
#include <climits>
#include <cstring>
#include "Runtime/Image/Internal/ResamplerCodecs.h"
#include "Runtime/Memory/Memory.h"

namespace
{
constexpr int32_t kMaxChannels = 64;

// Linear to 8-bit sRGB by bucket of float exponent and top mantissa bits: entry i covers the floats
// whose bit patterns lie in [0x39000000 + (i << 20), 0x39000000 + ((i + 1) << 20)); a bias (high 16
// bits) and a slope (low 16 bits) give ((bias << 9) + slope x t) >> 16 for the next 8 mantissa bits
// t. Fitted for the nearest code over every float of each bucket, with every code's own decode
// mapping back to that code.
constexpr uint32_t kLinearToSRGBTable[104] = {
    0x0073000d, 0x007a000d, 0x0080000d, 0x00800000, 0x00800000, 0x00800000, 0x00800000, 0x00800000,
    0x00800000, 0x00800000, 0x00800000, 0x00800000, 0x00800000, 0x00800000, 0x00f50018, 0x01000000,
    0x01000000, 0x01000000, 0x01000000, 0x01000000, 0x01780025, 0x01800000, 0x01800000, 0x01800000,
    0x01ec0039, 0x0200002a, 0x0200002a, 0x027c002b, 0x0280002a, 0x02e7004a, 0x0300002a, 0x0300002a,
    0x037a0093, 0x03e80095, 0x04570091, 0x04c40094, 0x05000091, 0x057c0089, 0x05e80080, 0x06520079,
    0x06a9011c, 0x074e0106, 0x07e900f3, 0x087a0121, 0x092400d8, 0x09ac00cb, 0x0a3000c0, 0x0aaf00b6,
    0x0b1e018f, 0x0bf301b1, 0x0ccc0191, 0x0da60145, 0x0e55016f, 0x0f200123, 0x0fc80114, 0x10630143,
    0x110a025b, 0x1239023d, 0x1358021a, 0x14650204, 0x156601ea, 0x165a01d3, 0x174501bc, 0x18310174,
    0x18fe0330, 0x1a9802f5, 0x1c1702cb, 0x1d7d02ad, 0x1ed4028d, 0x201b026d, 0x21520256, 0x227c0242,
    0x23a0043e, 0x25c203fa, 0x27c003bf, 0x29a10392, 0x2b690368, 0x2d1f033a, 0x2ebe031d, 0x304d02ff,
    0x31d205ab, 0x34ab054d, 0x3752050c, 0x39d504c0, 0x3c37048a, 0x3e7d0453, 0x40a90423, 0x42be03fc,
    0x44c30797, 0x48920712, 0x4c1f06af, 0x4f76065e, 0x52a5060e, 0x55ac05ca, 0x58940588, 0x5b5a0552,
    0x5e110a15, 0x631c097f, 0x67dc08f0, 0x6c55087e, 0x70970811, 0x74a307b5, 0x787c076e, 0x7c35071f,
};

// Values outside 0..1 are not clamped: negatives follow the straight segment and values above 1
// follow the power curve, so float images keep their range.
float DecodeSRGB(float v)
{
    return v <= 0.04045f ? v / 12.92f : float(std::pow((double(v) + 0.055) / 1.055, 2.4));
}

struct SRGBDecodeTable
{
    float value[256];
    SRGBDecodeTable()
    {
        for (int c = 0; c < 256; ++c)
            value[c] = DecodeSRGB(float(c) / 255.0f);
    }
};

// The table is filled on the first call, and C++ guarantees that a local static is initialised
// once even when threads race to it.
const SRGBDecodeTable& GetSRGBDecodeTable()
{
    static const SRGBDecodeTable table;
    return table;
}

// ---- The working record of one call

struct ResampleContributor
{
    // Inclusive range. On a growing axis these are source indices, which may lie in the margin
    // outside the image; on a shrinking axis they are destination indices. A last below first
    // means an empty range.
    int32_t first;
    int32_t last;
};

// Everything needed to filter along one axis. One contributor stands for an output pixel when the
// axis grows, and for a source pixel, margins included, when it shrinks.
struct AxisPlan
{
    int32_t filter = 0;
    int32_t sourceSize = 0;
    int32_t destinationSize = 0;
    float scale = 1.0f;
    // Number of source pixels that one output pixel can draw on; for the vertical axis it is also
    // the row count of the ring.
    int32_t footprint = 0;
    // Extra pixels decoded on each side of the source so that filters centred near an edge have
    // something to read.
    int32_t margin = 0;
    int32_t taps = 0;
    int32_t contributorCount = 0;
    ResampleContributor* contributors = nullptr;
    float* weights = nullptr; // taps floats per contributor
    // Vertical axis: per contributor, the lowest row that it or a later contributor reads. Dropping
    // leading zero weights can start a contributor after the next one (interpolating filters have
    // zeros inside their support), so rows leave the ring only below this row.
    int32_t* keepFrom = nullptr;

    // A scale of exactly 1 counts as shrinking, so an axis that keeps its size takes the scatter
    // route.
    bool Grows() const { return scale > 1.0f; }
    float* WeightsOf(int32_t contributor) const { return weights + size_t(contributor) * size_t(taps); }
};

struct ResampleInfo
{
    const uint8_t* source;
    int32_t sourceStride;
    uint8_t* destination;
    int32_t destinationStride;
    int32_t dataType;
    int32_t channels;
    // Negative when the pixels have no alpha channel.
    int32_t alphaIndex;
    uint32_t flags;
    int32_t colorSpace;
    AxisPlan horizontal;
    AxisPlan vertical;
    // Holds source width + 2 x margin pixels; entry 0 is pixel -margin.
    float* decodeRow = nullptr;
    // Used when the vertical axis shrinks: one filtered source row waiting to be spread over
    // several ring rows. Null otherwise.
    float* horizontalBuffer = nullptr;
    // Used when the vertical axis grows: the sum of ring rows for the output row in progress. Null
    // otherwise.
    float* encodeRow = nullptr;
    float* ring = nullptr;
    int32_t ringCount = 0;
    // Length of one ring row in floats, not bytes.
    size_t ringLength = 0;
    // Lowest row number held. The numbers are source rows when the vertical axis grows and
    // destination rows when it shrinks.
    int32_t ringFirstRow = 0;
    int32_t ringLastRow = 0;
    // Ring slot of ringFirstRow, or -1 for an empty ring; the two row numbers mean nothing while
    // it is -1.
    int32_t ringFirstEntry = -1;
};

int32_t CeilToInt(float v)
{
    return int32_t(std::ceil(v));
}

// Width of the filter in source pixels. When shrinking, the kernel is measured in output pixels,
// so dividing by the scale stretches it over more source pixels.
int32_t FilterFootprint(int32_t filter, float scale)
{
    if (scale > 1.0f)
        return CeilToInt(2.0f * ResampleSupport(filter, 1.0f / scale));
    return CeilToInt(2.0f * ResampleSupport(filter, scale) / scale);
}

// Weights stored per contributor. For a shrinking axis this is the kernel width in output pixels,
// without the division by the scale that the footprint has.
int32_t FilterTaps(int32_t filter, float scale)
{
    if (scale > 1.0f)
        return CeilToInt(2.0f * ResampleSupport(filter, 1.0f / scale));
    return CeilToInt(2.0f * ResampleSupport(filter, scale));
}

void PlanAxis(AxisPlan& axis, int32_t filter, int32_t sourceSize, int32_t destinationSize)
{
    axis.filter = filter;
    axis.sourceSize = sourceSize;
    axis.destinationSize = destinationSize;
    axis.scale = float(destinationSize) / float(sourceSize);
    // Shrinking 100 pixels to 25 with a Mitchell filter gives scale 0.25, footprint 4 / 0.25 = 16,
    // margin 8, 4 taps and 100 + 16 = 116 contributors. Growing 50 to 100 gives footprint 4,
    // margin 2, 4 taps and 100 contributors.
    axis.footprint = FilterFootprint(filter, axis.scale);
    axis.margin = axis.footprint / 2;
    axis.taps = FilterTaps(filter, axis.scale);
    axis.contributorCount = axis.Grows() ? destinationSize : sourceSize + 2 * axis.margin;
}

// Block sizes in floats, in the order of the block.
struct BufferSizes
{
    size_t horizontalContributors, horizontalWeights, verticalContributors, verticalWeights, verticalKeepFrom;
    size_t decodeRow, horizontalBuffer, ring, encodeRow;
    size_t total;
};

// Sizes are in bytes and must be taken from the block in the order of the fields. Each is a
// multiple of 4, so parts laid back to back stay aligned for floats and 32-bit integers.
BufferSizes ComputeResampleBufferSizes(const ResampleInfo& info, int32_t sourceWidth,
                                       int32_t destinationWidth)
{
    BufferSizes s{};
    const size_t channels = size_t(info.channels);
    s.horizontalContributors = size_t(info.horizontal.contributorCount) * sizeof(ResampleContributor);
    s.horizontalWeights =
        size_t(info.horizontal.contributorCount) * size_t(info.horizontal.taps) * sizeof(float);
    s.verticalContributors = size_t(info.vertical.contributorCount) * sizeof(ResampleContributor);
    s.verticalWeights = size_t(info.vertical.contributorCount) * size_t(info.vertical.taps) * sizeof(float);
    s.verticalKeepFrom = size_t(info.vertical.contributorCount) * sizeof(int32_t);
    s.decodeRow = (size_t(sourceWidth) + 2 * size_t(info.horizontal.margin)) * channels * sizeof(float);
    const size_t row = size_t(destinationWidth) * channels * sizeof(float);
    // The vertical direction decides which single-row buffer exists; the other has size 0 and its
    // pointer stays null.
    s.horizontalBuffer = info.vertical.Grows() ? 0 : row;
    s.ring = size_t(info.vertical.footprint) * row;
    s.encodeRow = info.vertical.Grows() ? row : 0;
    s.total = s.horizontalContributors + s.horizontalWeights + s.verticalContributors + s.verticalWeights +
              s.verticalKeepFrom + s.decodeRow + s.horizontalBuffer + s.ring + s.encodeRow;
    return s;
}

// ---- Weights

void BuildGrowingWeights(AxisPlan& axis)
{
    // The radius is in output pixels and the bounds are divided back into source positions.
    // Growing 2 pixels to 4 with the B-spline, output 1 has centre 1.5, radius 4 and c = 0.75, so
    // the bounds are -1.25 and 2.75 and the range is pixels -1 to 2.
    const float s = axis.scale;
    const float radius = ResampleSupport(axis.filter, 1.0f / s) * s;
    const int32_t lowest = -axis.margin, highest = axis.sourceSize + axis.margin - 1;
    for (int32_t o = 0; o < axis.destinationSize; ++o)
    {
        const float centre = float(o) + 0.5f;
        const float lo = (centre - radius) / s, hi = (centre + radius) / s, c = centre / s;
        // Pixel i has its centre at i + 0.5, so this rounding keeps the pixels whose centres lie
        // between the two bounds.
        int32_t first = int32_t(std::floor(lo + 0.5f));
        int32_t last = int32_t(std::floor(hi - 0.5f));
        float* w = axis.WeightsOf(o);
        // Leading zero weights are not kept.
        while (first <= last && ResampleKernel(axis.filter, c - (float(first) + 0.5f), 1.0f / s) == 0.0f)
            ++first;
        // The decoded row holds the margin pixels and no more; a group holds taps weights.
        first = first < lowest ? lowest : first;
        last = last > highest ? highest : last;
        // Rounding of the bounds could yield one pixel too many, which would write into the next
        // contributor's weights.
        if (last - first + 1 > axis.taps)
            last = first + axis.taps - 1;
        float sum = 0.0f;
        for (int32_t i = first; i <= last; ++i)
        {
            w[i - first] = ResampleKernel(axis.filter, c - (float(i) + 0.5f), 1.0f / s);
            sum += w[i - first];
        }
        // Scaling the weights to a sum of 1 keeps flat areas at their value. A zero sum is left
        // alone to avoid dividing by it.
        if (sum != 0.0f)
        {
            const float inverse = 1.0f / sum;
            for (int32_t i = first; i <= last; ++i)
                w[i - first] *= inverse;
        }
        // Trailing zeros would make the vertical pass load rows for nothing; at least one entry is
        // kept.
        while (last > first && w[last - first] == 0.0f)
            --last;
        axis.contributors[o] = {first, last};
    }
}

// Works from the source side. A source pixel's centre times the scale is its place in the output,
// and each output pixel within the kernel gets a weight. At scale 0.25 and margin 8, index 16 is
// source pixel 8: c = 8.5 x 0.25 = 2.125, the bounds are 0.125 and 4.125, and outputs 0 to 3 are
// fed.
void BuildShrinkingWeights(AxisPlan& axis)
{
    const float s = axis.scale;
    const float radius = ResampleSupport(axis.filter, s) / s;
    const int32_t destinationSize = axis.destinationSize;
    for (int32_t index = 0; index < axis.contributorCount; ++index)
    {
        const int32_t n = index - axis.margin;
        const float centre = float(n) + 0.5f;
        const float lo = (centre - radius) * s, hi = (centre + radius) * s, c = centre * s;
        const int32_t first = int32_t(std::floor(lo + 0.5f));
        int32_t last = int32_t(std::floor(hi - 0.5f));
        if (last - first + 1 > axis.taps)
            last = first + axis.taps - 1;
        float* w = axis.WeightsOf(index);
        // About 1 / s source pixels fall on each output pixel, so the factor s brings the sums
        // near 1 before the exact normalisation below.
        for (int32_t i = 0; i <= last - first; ++i)
            w[i] = ResampleKernel(axis.filter, (float(first + i) + 0.5f) - c, s) * s;
        while (last > first && w[last - first] == 0.0f)
            --last;
        axis.contributors[index] = {first, last};
    }
    // Every destination index's weights sum to 1. Contributors come in order of their first index;
    // those that end before o give it nothing.
    int32_t start = 0;
    for (int32_t o = 0; o < destinationSize; ++o)
    {
        while (start < axis.contributorCount && axis.contributors[start].last < o)
            ++start;
        float sum = 0.0f;
        // The check on last is needed inside the loop too, because trailing zeros were cut from
        // each contributor separately and one after start may still end before o.
        for (int32_t index = start; index < axis.contributorCount && axis.contributors[index].first <= o;
             ++index)
            if (o <= axis.contributors[index].last)
                sum += axis.WeightsOf(index)[o - axis.contributors[index].first];
        if (sum == 0.0f)
            continue;
        // Each weight belongs to a single output index, so scaling those of o does not disturb
        // indices already done.
        const float inverse = 1.0f / sum;
        for (int32_t index = start; index < axis.contributorCount && axis.contributors[index].first <= o;
             ++index)
            if (o <= axis.contributors[index].last)
                axis.WeightsOf(index)[o - axis.contributors[index].first] *= inverse;
    }
    // Leading zero weights and destination indices below 0 are dropped; none lie past the end.
    for (int32_t index = 0; index < axis.contributorCount; ++index)
    {
        // This must follow the normalisation, which finds weights by their distance from first.
        // The rest slide down so that w[0] still belongs to the new first: with a range of -2 to
        // 1, two weights go and the range becomes 0 to 1. A contributor that loses all its weights
        // ends with first = last + 1, which the filter loops read as empty.
        ResampleContributor& contributor = axis.contributors[index];
        float* w = axis.WeightsOf(index);
        int32_t drop = 0;
        while (contributor.first + drop <= contributor.last &&
               (w[drop] == 0.0f || contributor.first + drop < 0))
            ++drop;
        if (drop > 0)
        {
            const int32_t remaining = contributor.last - contributor.first + 1 - drop;
            for (int32_t i = 0; i < remaining; ++i)
                w[i] = w[i + drop];
            contributor.first += drop;
        }
        // Weights beyond the last output pixel stay in memory but fall outside the range, so no
        // row is written past its end.
        if (contributor.last > destinationSize - 1)
            contributor.last = destinationSize - 1;
    }
}

void BuildResampleWeights(AxisPlan& axis)
{
    if (axis.Grows())
        BuildGrowingWeights(axis);
    else
        BuildShrinkingWeights(axis);
}

// Suffix minimum of the first rows of the contributors that read or write anything.
void BuildKeepFrom(AxisPlan& axis)
{
    // Walks backwards so that each entry also covers the contributors after it. First rows 3, 5, 4
    // give 3, 4, 4: row 4 must survive the second contributor because the third still needs it.
    // Trailing contributors that are unused keep INT32_MAX.
    int32_t lowest = INT32_MAX;
    for (int32_t index = axis.contributorCount - 1; index >= 0; --index)
    {
        const ResampleContributor c = axis.contributors[index];
        // For a shrinking axis this is the same test by which VerticalPassShrinking skips
        // contributors; the two must agree. A growing axis may start at a negative row, which is a
        // repeated edge row.
        const bool used =
            c.first <= c.last && (axis.Grows() || (c.last >= 0 && c.first < axis.destinationSize));
        if (used && c.first < lowest)
            lowest = c.first;
        axis.keepFrom[index] = lowest;
    }
}

// ---- Decoding, filtering and encoding rows

int32_t ClampIndex(int32_t index, int32_t size)
{
    return index < 0 ? 0 : (index >= size ? size - 1 : index);
}

// Tells whether the sRGB curve applies to a channel of 8-bit data. A negative alphaIndex matches
// no channel, so all of them count as colour.
bool IsColorChannel(const ResampleInfo& info, int32_t channel)
{
    return channel != info.alphaIndex || (info.flags & kResampleAlphaFollowsColorSpace) != 0;
}

// The pixels -margin to width + margin - 1 of a source row (nearest edge pixel outside).
void DecodeSourceRow(ResampleInfo& info, int32_t row)
{
    const int32_t width = info.horizontal.sourceSize, channels = info.channels,
                  margin = info.horizontal.margin;
    // Clamping the row number lets the passes ask for rows above or below the image and get the
    // nearest edge row.
    const uint8_t* pixels =
        info.source + size_t(ClampIndex(row, info.vertical.sourceSize)) * size_t(info.sourceStride);
    const bool sRGB = info.colorSpace == kResampleSRGB;
    const float* decode = sRGB && info.dataType == kResampleUInt8 ? GetSRGBDecodeTable().value : nullptr;
    float* out = info.decodeRow;
    // Pixel n lands at position n + margin. GatherRow adds the margin to its source indices, and
    // ScatterRow uses its contributor index directly, so both depend on this layout.
    for (int32_t n = -margin; n < width + margin; ++n)
    {
        const int32_t x = ClampIndex(n, width);
        for (int32_t c = 0; c < channels; ++c, ++out)
        {
            if (info.dataType == kResampleUInt8)
            {
                const uint8_t code = pixels[size_t(x) * size_t(channels) + size_t(c)];
                *out = decode != nullptr && IsColorChannel(info, c) ? decode[code] : float(code) / 255.0f;
            }
            else
            {
                float v;
                // Copying the bytes avoids any demand that the caller's rows be aligned for
                // floats.
                std::memcpy(&v, pixels + (size_t(x) * size_t(channels) + size_t(c)) * sizeof(float),
                            sizeof(float));
                *out = sRGB && c != info.alphaIndex ? DecodeSRGB(v) : v;
            }
        }
    }
}

// Adds up each output pixel from its source range. A positive template argument fixes the channel
// count at compile time, which lets the inner loop be unrolled; 0 means the runtime count. It adds
// to the target, so the row must arrive zeroed.
template <int Channels>
void GatherRow(const AxisPlan& axis, const float* decoded, float* out, int32_t channels)
{
    const int32_t ch = Channels > 0 ? Channels : channels;
    for (int32_t o = 0; o < axis.destinationSize; ++o)
    {
        const ResampleContributor contributor = axis.contributors[o];
        const float* w = axis.WeightsOf(o);
        float* target = out + size_t(o) * size_t(ch);
        for (int32_t i = contributor.first; i <= contributor.last; ++i)
        {
            const float weight = w[i - contributor.first];
            const float* pixel = decoded + size_t(i + axis.margin) * size_t(ch);
            for (int32_t c = 0; c < ch; ++c)
                target[c] += weight * pixel[c];
        }
    }
}

// The reverse of GatherRow: each decoded pixel is spread over its output range. An output pixel is
// complete only after the whole row has been walked, and the target must start at zero here as
// well.
template <int Channels>
void ScatterRow(const AxisPlan& axis, const float* decoded, float* out, int32_t channels)
{
    const int32_t ch = Channels > 0 ? Channels : channels;
    for (int32_t index = 0; index < axis.contributorCount; ++index)
    {
        const ResampleContributor contributor = axis.contributors[index];
        const float* w = axis.WeightsOf(index);
        const float* pixel = decoded + size_t(index) * size_t(ch);
        for (int32_t o = contributor.first; o <= contributor.last; ++o)
        {
            const float weight = w[o - contributor.first];
            float* target = out + size_t(o) * size_t(ch);
            for (int32_t c = 0; c < ch; ++c)
                target[c] += weight * pixel[c];
        }
    }
}

// Filters the decoded row horizontally into a zeroed row of destination width x channels floats.
void FilterRowHorizontally(const ResampleInfo& info, float* out)
{
    const AxisPlan& axis = info.horizontal;
    const bool grows = axis.Grows();
    switch (info.channels)
    {
    case 1:
        grows ? GatherRow<1>(axis, info.decodeRow, out, 1) : ScatterRow<1>(axis, info.decodeRow, out, 1);
        break;
    case 2:
        grows ? GatherRow<2>(axis, info.decodeRow, out, 2) : ScatterRow<2>(axis, info.decodeRow, out, 2);
        break;
    case 3:
        grows ? GatherRow<3>(axis, info.decodeRow, out, 3) : ScatterRow<3>(axis, info.decodeRow, out, 3);
        break;
    case 4:
        grows ? GatherRow<4>(axis, info.decodeRow, out, 4) : ScatterRow<4>(axis, info.decodeRow, out, 4);
        break;
    default:
        grows ? GatherRow<0>(axis, info.decodeRow, out, info.channels)
              : ScatterRow<0>(axis, info.decodeRow, out, info.channels);
        break;
    }
}

// The row must be at or above ringFirstRow. With 4 slots, first entry 3 and first row 10, row 12
// sits in slot (3 + 12 - 10) % 4 = 1.
float* RingEntry(const ResampleInfo& info, int32_t row)
{
    const int32_t entry = (info.ringFirstEntry + row - info.ringFirstRow) % info.ringCount;
    return info.ring + size_t(entry) * info.ringLength;
}

// Takes the ring entry after the last held row (or the first, for an empty ring), zeroed.
float* PushRingRow(ResampleInfo& info, int32_t row)
{
    // An empty ring may start at any row; after that rows must be pushed one by one in order,
    // because a slot is worked out from the distance to ringFirstRow.
    if (info.ringFirstEntry < 0)
    {
        info.ringFirstEntry = 0;
        info.ringFirstRow = row;
    }
    info.ringLastRow = row;
    float* entry = RingEntry(info, row);
    // Slots are reused and both users add into them, so values left from an earlier row would
    // otherwise leak into the new one.
    std::memset(entry, 0, info.ringLength * sizeof(float));
    return entry;
}

void PopRingRow(ResampleInfo& info)
{
    // Removing the last row has to mark the ring empty, since equal first and last numbers would
    // still mean one held row.
    if (info.ringFirstRow == info.ringLastRow)
    {
        info.ringFirstEntry = -1;
        info.ringFirstRow = info.ringLastRow = 0;
        return;
    }
    info.ringFirstEntry = (info.ringFirstEntry + 1) % info.ringCount;
    ++info.ringFirstRow;
}

// Rows outside the ring are never read: the ring keeps every row from keepFrom on and one
// footprint holds a contributor's rows, so these bounds change nothing for weights built here.
int32_t HeldFrom(const ResampleInfo& info, int32_t first)
{
    return info.ringFirstEntry >= 0 && first < info.ringFirstRow ? info.ringFirstRow : first;
}

int32_t HeldTo(const ResampleInfo& info, int32_t last)
{
    // The highest row that fits without wrapping onto the slot of ringFirstRow.
    const int32_t capacityEnd = info.ringFirstRow + info.ringCount - 1;
    return info.ringFirstEntry >= 0 && last > capacityEnd ? capacityEnd : last;
}

// Used by the growing pass, where a source row stays in the ring for the output rows that share it
// instead of being decoded for each.
void LoadAndFilterRow(ResampleInfo& info, int32_t row)
{
    DecodeSourceRow(info, row);
    FilterRowHorizontally(info, PushRingRow(info, row));
}

uint8_t EncodeLinearByte(float v)
{
    // Written as a negation so that NaN becomes 0 along with the negative values that filters with
    // negative lobes produce.
    if (!(v >= 0.0f))
        return 0;
    // The half is added in double because a float sum could itself round up to the next integer.
    // An input of 0.5 gives 127.5 + 0.5 = 128.
    return uint8_t(double(float((v < 1.0f ? v : 1.0f) * 255.0f)) + 0.5);
}

float EncodeSRGBFloat(float v)
{
    return v <= 0.0031308f ? v * 12.92f : float(1.055 * std::pow(double(v), 1.0 / 2.4) - 0.055);
}

// Looks up a segment by exponent and top mantissa bits, then interpolates along it. For 0.5 the
// bits are 0x3f000000, the index is 96 and the entry 0x5e110a15; t is 0, so the result is (0x5e11
// << 9) >> 16 = 188.
uint8_t EncodeSRGBByte(float v)
{
    const float lowest = std::bit_cast<float>(0x39000000u);  // 2^-13
    const float highest = std::bit_cast<float>(0x3f7fffffu); // the largest float below 1
    // Clamping to these limits keeps the index within 0..103. NaN fails the comparison and becomes
    // the lowest value, which encodes as 0; inputs of 1 and above encode as 255.
    if (!(v > lowest))
        v = lowest;
    if (v > highest)
        v = highest;
    const uint32_t bits = std::bit_cast<uint32_t>(v);
    const uint32_t entry = kLinearToSRGBTable[(bits - 0x39000000u) >> 20];
    const uint32_t bias = entry >> 16, slope = entry & 0xffffu;
    const uint32_t t = (bits >> 12) & 0xffu;
    return uint8_t(((bias << 9) + slope * t) >> 16);
}

// Float rows are written without clamping, so overshoot from the filter survives; 8-bit rows are
// clamped by their encoders.
void EncodeOutputRow(const ResampleInfo& info, int32_t pixelCount, uint8_t* destination, const float* row)
{
    const int32_t channels = info.channels;
    const bool sRGB = info.colorSpace == kResampleSRGB;
    const size_t count = size_t(pixelCount) * size_t(channels);
    if (info.dataType == kResampleUInt8)
    {
        for (size_t i = 0; i < count; ++i)
        {
            const int32_t c = int32_t(i % size_t(channels));
            destination[i] =
                sRGB && IsColorChannel(info, c) ? EncodeSRGBByte(row[i]) : EncodeLinearByte(row[i]);
        }
        return;
    }
    for (size_t i = 0; i < count; ++i)
    {
        const int32_t c = int32_t(i % size_t(channels));
        const float v = sRGB && c != info.alphaIndex ? EncodeSRGBFloat(row[i]) : row[i];
        std::memcpy(destination + i * sizeof(float), &v, sizeof(float));
    }
}

uint8_t* DestinationRow(const ResampleInfo& info, int32_t row)
{
    return info.destination + size_t(row) * size_t(info.destinationStride);
}

// ---- The vertical passes

void VerticalPassGrowing(ResampleInfo& info)
{
    // Finishes one output row per step. Growing 2 rows to 4 with the B-spline, row 0 loads source
    // rows -2 to 1, row 1 drops -2 and loads 2, row 2 loads nothing, and row 3 drops -1 and loads
    // 3.
    const AxisPlan& axis = info.vertical;
    const size_t length = info.ringLength;
    for (int32_t y = 0; y < axis.destinationSize; ++y)
    {
        const ResampleContributor contributor = axis.contributors[y];
        const int32_t keepFrom = axis.keepFrom[y];
        // Rows leave before new ones load, because the ring has room for one footprint.
        while (info.ringFirstEntry >= 0 && info.ringFirstRow < keepFrom)
            PopRingRow(info);
        // Starts at keepFrom rather than at this contributor's first row, since a later output row
        // may reach further back and rows cannot be added in front.
        if (info.ringFirstEntry < 0)
            LoadAndFilterRow(info, keepFrom);
        const int32_t last = HeldTo(info, contributor.last);
        for (int32_t row = info.ringLastRow + 1; row <= last; ++row)
            LoadAndFilterRow(info, row);
        std::memset(info.encodeRow, 0, length * sizeof(float));
        const float* w = axis.WeightsOf(y);
        for (int32_t k = HeldFrom(info, contributor.first); k <= last; ++k)
        {
            const float weight = w[k - contributor.first];
            const float* ringRow = RingEntry(info, k);
            for (size_t i = 0; i < length; ++i)
                info.encodeRow[i] += weight * ringRow[i];
        }
        EncodeOutputRow(info, info.horizontal.destinationSize, DestinationRow(info, y), info.encodeRow);
    }
}

// Writes every held row below `first` into its destination row and lets it leave the ring.
void FlushRingRows(ResampleInfo& info, int32_t first)
{
    // No later contributor adds to rows below first, so their sums are final and can be encoded
    // before the slot is reused. Rows outside the image leave unwritten.
    while (info.ringFirstEntry >= 0 && info.ringFirstRow < first)
    {
        const int32_t row = info.ringFirstRow;
        if (row >= 0 && row < info.vertical.destinationSize)
            EncodeOutputRow(info, info.horizontal.destinationSize, DestinationRow(info, row),
                            RingEntry(info, row));
        PopRingRow(info);
    }
}

void VerticalPassShrinking(ResampleInfo& info)
{
    // Here the ring holds unfinished output rows. Each source row is filtered once and added with
    // its weights to the output rows it touches, and an output row is written once the remaining
    // contributors start above it.
    const AxisPlan& axis = info.vertical;
    const size_t length = info.ringLength;
    for (int32_t index = 0; index < axis.contributorCount; ++index)
    {
        const ResampleContributor contributor = axis.contributors[index];
        // Skipping comes before the flush because an unused contributor's keepFrom can be
        // INT32_MAX; a used one's is at most its own first row. It also saves decoding a row that
        // feeds nothing.
        if (contributor.last < 0 || contributor.first >= axis.destinationSize ||
            contributor.first > contributor.last)
            continue;
        FlushRingRows(info, axis.keepFrom[index]);
        DecodeSourceRow(info, index - axis.margin);
        std::memset(info.horizontalBuffer, 0, length * sizeof(float));
        FilterRowHorizontally(info, info.horizontalBuffer);
        // After a full flush the ring restarts at the lowest row still to be fed, which may lie
        // before this contributor's first.
        if (info.ringFirstEntry < 0)
            PushRingRow(info, axis.keepFrom[index]);
        const int32_t last = HeldTo(info, contributor.last);
        // Opens zeroed rows up to the highest one this source row feeds; rows already open keep
        // their partial sums.
        while (info.ringLastRow < last)
            PushRingRow(info, info.ringLastRow + 1);
        const float* w = axis.WeightsOf(index);
        for (int32_t k = HeldFrom(info, contributor.first); k <= last; ++k)
        {
            const float weight = w[k - contributor.first];
            float* ringRow = RingEntry(info, k);
            for (size_t i = 0; i < length; ++i)
                ringRow[i] += weight * info.horizontalBuffer[i];
        }
    }
    // The loop flushes only ahead of a later contributor, so the last rows are still in the ring
    // and are written here.
    FlushRingRows(info, axis.destinationSize);
}

// The context pointer is unused. Blocks must go back through ReleaseTemp, which frees under the
// same memory label.
void* AllocateTemp(size_t size, void*)
{
    return SK_MALLOC_ALIGNED(kMemTempAlloc, size, 16);
}

void ReleaseTemp(void* block, void*)
{
    SK_FREE(kMemTempAlloc, block);
}

constexpr ResampleAllocator kTempResampleAllocator = {&AllocateTemp, &ReleaseTemp, nullptr};
} // namespace

// Half-width of the kernel in its own units. The box alone depends on s, because its sloped edges
// widen it.
float ResampleSupport(int32_t filter, float s)
{
    switch (filter)
    {
    case kFilterBox:
        return 0.5f + s / 2.0f;
    case kFilterTriangle:
        return 1.0f;
    default:
        return 2.0f;
    }
}

// The kernels are symmetric, so only the distance matters. Of the formulas here, only the box uses
// s directly.
float ResampleKernel(int32_t filter, float x, float s)
{
    const float a = std::fabs(x);
    switch (filter)
    {
    // A box with linear edges of width s. With s = 0.5 it is 1 up to distance 0.25, 0.5 at
    // distance 0.5 and 0 from 0.75 on.
    case kFilterBox:
        if (a <= 0.5f - s / 2.0f)
            return 1.0f;
        if (a >= 0.5f + s / 2.0f)
            return 0.0f;
        return (0.5f + s / 2.0f - a) / s;
    case kFilterTriangle:
        return a <= 1.0f ? 1.0f - a : 0.0f;
    // Weights are 4/6 at distance 0, 1/6 at 1 and 0 at 2, and none is negative: the result cannot
    // overshoot, but it is smoothed.
    case kFilterCubicBSpline:
        if (a < 1.0f)
            return (a * a * (3.0f * a - 6.0f) + 4.0f) / 6.0f;
        if (a < 2.0f)
            return (a * (a * (6.0f - a) - 12.0f) + 8.0f) / 6.0f;
        return 0.0f;
    // It is 1 at distance 0 and 0 at 1 and 2, so samples that line up pass through unchanged.
    // Those inner zeros are why the weight builders trim leading entries. Between 1 and 2 it is
    // negative, for example -0.0625 at 1.5.
    case kFilterCatmullRom:
        if (a < 1.0f)
            return 1.0f - a * a * (2.5f - 1.5f * a);
        if (a < 2.0f)
            return 2.0f - a * (a * (0.5f * a - 2.5f) + 4.0f);
        return 0.0f;
    case kFilterMitchell:
        if (a < 1.0f)
            return (a * a * (21.0f * a - 36.0f) + 16.0f) / 18.0f;
        if (a < 2.0f)
            return (a * (a * (36.0f - 7.0f * a) - 60.0f) + 32.0f) / 18.0f;
        return 0.0f;
    // Lifts the Mitchell curve by 2/27, more than its lowest value of about -0.036, so float
    // results gain no negative lobes. Over a width of 4 the lift adds 8/27 to an area of 1, and
    // the factor 27/35 brings that back to 1.
    case kFilterMitchellPositive:
        if (a < 2.0f)
            return float((double(ResampleKernel(kFilterMitchell, a, s)) + 2.0 / 27.0) * 27.0 / 35.0);
        return 0.0f;
    default:
        return 0.0f;
    }
}

float DecodeResampleByte(uint8_t code, bool sRGB)
{
    return sRGB ? GetSRGBDecodeTable().value[code] : float(code) / 255.0f;
}

uint8_t EncodeResampleLinearByte(float value)
{
    return EncodeLinearByte(value);
}

uint8_t EncodeResampleSRGBByte(float value)
{
    return EncodeSRGBByte(value);
}

const ResampleAllocator& GetTempResampleAllocator()
{
    return kTempResampleAllocator;
}

// Returns false, with the destination unwritten, for arguments it refuses or when the allocation
// fails. Strides are in bytes, and 0 means tightly packed rows. The images must not overlap,
// because output rows are written while source rows are still to be read.
bool ResizeImageFiltered(const void* source, int32_t sourceWidth, int32_t sourceHeight, int32_t sourceStride,
                         void* destination, int32_t destinationWidth, int32_t destinationHeight,
                         int32_t destinationStride, int32_t dataType, int32_t channels, int32_t alphaIndex,
                         uint32_t flags, int32_t horizontalEdge, int32_t verticalEdge,
                         int32_t horizontalFilter, int32_t verticalFilter, int32_t colorSpace,
                         const ResampleAllocator& allocator)
{
    if (source == nullptr || destination == nullptr || allocator.allocate == nullptr ||
        allocator.release == nullptr)
        return false;
    if (sourceWidth <= 0 || sourceHeight <= 0 || destinationWidth <= 0 || destinationHeight <= 0)
        return false;
    // Positions of 16384-sided images need a few more bits than that; larger sides are refused.
    constexpr int32_t kMaxSide = 1 << 20;
    if (sourceWidth > kMaxSide || sourceHeight > kMaxSide || destinationWidth > kMaxSide ||
        destinationHeight > kMaxSide)
        return false;
    if (channels < 1 || channels > kMaxChannels || alphaIndex >= channels)
        return false;
    if (horizontalFilter < kFilterBox || horizontalFilter > kFilterMitchellPositive ||
        verticalFilter < kFilterBox || verticalFilter > kFilterMitchellPositive)
        return false;
    if ((dataType != kResampleUInt8 && dataType != kResampleFloat) || horizontalEdge != kResampleEdgeClamp ||
        verticalEdge != kResampleEdgeClamp || (colorSpace != kResampleLinear && colorSpace != kResampleSRGB))
        return false;
    // Row sizes are computed in 64 bits before the check against INT32_MAX, because a side of 2^20
    // with 64 float channels would overflow 32 bits.
    const int32_t typeSize = dataType == kResampleUInt8 ? 1 : 4;
    const int64_t sourceRow = int64_t(channels) * sourceWidth * typeSize;
    const int64_t destinationRow = int64_t(channels) * destinationWidth * typeSize;
    if (sourceRow > INT32_MAX || destinationRow > INT32_MAX)
        return false;
    if (sourceStride == 0)
        sourceStride = int32_t(sourceRow);
    if (destinationStride == 0)
        destinationStride = int32_t(destinationRow);
    if (sourceStride < sourceRow || destinationStride < destinationRow)
        return false;
    // Without alpha there is no channel to exempt, so the sRGB curve covers all of them.
    if (alphaIndex < 0)
        flags |= kResamplePremultipliedAlpha | kResampleAlphaFollowsColorSpace;

    ResampleInfo info{};
    info.source = static_cast<const uint8_t*>(source);
    info.sourceStride = sourceStride;
    info.destination = static_cast<uint8_t*>(destination);
    info.destinationStride = destinationStride;
    info.dataType = dataType;
    info.channels = channels;
    info.alphaIndex = alphaIndex;
    info.flags = flags;
    info.colorSpace = colorSpace;
    PlanAxis(info.horizontal, horizontalFilter, sourceWidth, destinationWidth);
    PlanAxis(info.vertical, verticalFilter, sourceHeight, destinationHeight);

    // The sizes depend on the margins, taps and footprints, so both axes must be planned first.
    const BufferSizes sizes = ComputeResampleBufferSizes(info, sourceWidth, destinationWidth);
    uint8_t* block = static_cast<uint8_t*>(allocator.allocate(sizes.total, allocator.context));
    if (block == nullptr)
        return false;
    // Zeroing gives weight slots beyond a contributor's range a defined value.
    std::memset(block, 0, sizes.total);
    uint8_t* cursor = block;
    // Hands out consecutive parts of the block. The calls must follow the order and sizes of
    // BufferSizes, whose total is all that was allocated.
    auto take = [&cursor](size_t bytes)
    {
        uint8_t* part = cursor;
        cursor += bytes;
        return part;
    };
    info.horizontal.contributors = reinterpret_cast<ResampleContributor*>(take(sizes.horizontalContributors));
    info.horizontal.weights = reinterpret_cast<float*>(take(sizes.horizontalWeights));
    info.vertical.contributors = reinterpret_cast<ResampleContributor*>(take(sizes.verticalContributors));
    info.vertical.weights = reinterpret_cast<float*>(take(sizes.verticalWeights));
    info.vertical.keepFrom = reinterpret_cast<int32_t*>(take(sizes.verticalKeepFrom));
    info.decodeRow = reinterpret_cast<float*>(take(sizes.decodeRow));
    info.horizontalBuffer =
        sizes.horizontalBuffer != 0 ? reinterpret_cast<float*>(take(sizes.horizontalBuffer)) : nullptr;
    info.ring = reinterpret_cast<float*>(take(sizes.ring));
    info.encodeRow = sizes.encodeRow != 0 ? reinterpret_cast<float*>(take(sizes.encodeRow)) : nullptr;
    // One footprint of rows is enough because no contributor spans more rows than that, and rows
    // below keepFrom are dropped first.
    info.ringCount = info.vertical.footprint;
    info.ringLength = size_t(destinationWidth) * size_t(channels);

    BuildResampleWeights(info.horizontal);
    BuildResampleWeights(info.vertical);
    // Only the vertical axis needs this, since decoded pixels of a row are all in memory at once.
    // It reads the trimmed ranges, so it must follow the weights.
    BuildKeepFrom(info.vertical);
    if (info.vertical.Grows())
        VerticalPassGrowing(info);
    else
        VerticalPassShrinking(info);
    // No step between the allocation and this point returns early, so one release is enough.
    allocator.release(block, allocator.context);
    return true;
}
