#pragma once
// The argument of "OnAnimatorMoveBuiltin": the root motion an animator produced this frame. The
// first component that consumes it (a rigid body or a character controller) sets `handled`, and
// later receivers leave it alone.
#include <cstdint>
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"

struct RootMotionData
{
    // The world-space displacement of the frame.
    Vector3f deltaPosition{0.0f, 0.0f, 0.0f};
    // The world rotation the root ends at.
    Quaternionf rotation = Quaternionf::identity;
    // 1 keeps the body's own vertical motion (gravity), 0 follows the animation's.
    float gravityWeight = 0.0f;
    uint8_t handled = 0;
};
