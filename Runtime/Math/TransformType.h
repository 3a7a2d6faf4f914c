#pragma once
// Scale classification of a transform's matrix (flags). Transforms compute it; the bounds tests
// that take a local-to-world matrix read it to pick the cheaper exact test.
#include <cstdint>

enum TransformType : uint32_t
{
    kNoScaleTransform = 0,
    kUniformScaleTransform = 1 << 0,
    kNonUniformScaleTransform = 1 << 1,
    // Odd number of negative scale axes; always comes with kNonUniformScaleTransform.
    kOddNegativeScaleTransform = 1 << 2,
};
