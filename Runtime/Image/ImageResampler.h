#pragma once
// The filtered image resampler: resizes a whole image of 1 to 64 interleaved channels (8-bit or
// float) with a separable reconstruction filter, in linear or sRGB space. Every source row is
// decoded to floats and filtered horizontally exactly once; the filtered rows are combined
// vertically through a ring buffer that holds one filter footprint of rows. An axis that shrinks
// (or keeps its size) stretches the filter over the source pixels that fall into one output pixel;
// an axis that grows evaluates the filter at output pixel centres mapped into the source. Indices
// outside the image take the nearest edge pixel or row.
//
// One call takes one block from the caller's allocator, sized in advance, and gives it back
// before it returns.
//
// Thread rules: no shared mutable state; calls on different threads are independent when their
// allocators are.
#include <cstddef>
#include <cstdint>

enum ResampleDataType : int32_t
{
    kResampleUInt8 = 0,
    kResampleFloat = 3,
};

// The reconstruction filters; a is the absolute distance and s the scale passed to the kernel.
enum ResampleFilter : int32_t
{
    kFilterBox = 1,              // support 0.5 + s/2, a linear ramp of width s at its edges
    kFilterTriangle = 2,         // 1 - a, support 1
    kFilterCubicBSpline = 3,     // support 2, never negative, blurs
    kFilterCatmullRom = 4,       // support 2, interpolating
    kFilterMitchell = 5,         // support 2, B = C = 1/3, a small negative lobe
    kFilterMitchellPositive = 6, // Mitchell lifted by 2/27 and rescaled to unit area: never negative
};

enum ResampleFlags : uint32_t
{
    kResamplePremultipliedAlpha = 1, // no alpha weighting
    kResampleAlphaFollowsColorSpace = 2,
};

// The edge rule: an index outside the row or image takes the nearest edge index.
constexpr int32_t kResampleEdgeClamp = 1;

enum ResampleColorSpace : int32_t
{
    kResampleLinear = 0,
    kResampleSRGB = 1,
};

struct ResampleAllocator
{
    void* (*allocate)(size_t size, void* context);
    void (*release)(void* block, void* context);
    void* context;
};

// Resizes the whole source onto the whole destination. Strides are in bytes (0: packed rows).
// A negative alpha index means no alpha channel (both flags are then set). False, with nothing
// written, when the allocation fails, for more than 64 channels, a filter code outside 1-6, an
// alpha index not below the channel count, another data type or edge rule, a size that is not
// positive or too large to address, or a null image.
bool ResizeImageFiltered(const void* source, int32_t sourceWidth, int32_t sourceHeight, int32_t sourceStride,
                         void* destination, int32_t destinationWidth, int32_t destinationHeight,
                         int32_t destinationStride, int32_t dataType, int32_t channels, int32_t alphaIndex,
                         uint32_t flags, int32_t horizontalEdge, int32_t verticalEdge,
                         int32_t horizontalFilter, int32_t verticalFilter, int32_t colorSpace,
                         const ResampleAllocator& allocator);

// The allocator of the image resize: temporary allocations of 16-byte alignment.
const ResampleAllocator& GetTempResampleAllocator();
