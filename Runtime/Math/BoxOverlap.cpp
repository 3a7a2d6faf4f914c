/*
 * Separating-axis test per axis: each listed box meets all four lanes before the result is
 * checked, so the early exit falls only between listed boxes.
 */
#include "Runtime/Math/BoxOverlap.h"

#include <cmath>

bool TestBoxesOverlapAny(const Vector3fSoA4& centers, const Vector3fSoA4& extents,
                         const BoxCenterExtent* boxes, int count)
{
    for (int i = 0; i < count; ++i)
    {
        const BoxCenterExtent& b = boxes[i];
        bool any = false;
        // Four boxes at once; written branch-free so the compiler keeps it in vector registers.
        for (int k = 0; k < 4; ++k)
        {
            // Centers 0 and 3 with extents 1 and 2 give 3 <= 3, a touch; a NaN compares false, so
            // that lane reports no overlap.
            const bool overlapX = std::fabs(centers.x[k] - b.centerX) <= extents.x[k] + b.extentX;
            const bool overlapY = std::fabs(centers.y[k] - b.centerY) <= extents.y[k] + b.extentY;
            const bool overlapZ = std::fabs(centers.z[k] - b.centerZ) <= extents.z[k] + b.extentZ;
            // Non-short-circuit & keeps the lane free of jumps.
            any |= overlapX & overlapY & overlapZ;
        }
        if (any)
            return true;
    }
    return false;
}
