#pragma once
// Small steps the GUI classes' bodies share: rectangles' hit tests, a RectOffset wrapper's edges,
// rounding half to even, and a clock that tests can fix.
#include <cmath>
#include <cstdint>
#include <optional>
#include "Runtime/Math/RectOffset.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"

namespace vexel::gui
{
// x from r.x inclusive to r.x + width exclusive, y likewise.
inline bool Contains(const Rectf& r, const Vector2f& p)
{
    return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height;
}

// The edges of a VexelEngine.RectOffset (its m_Ptr, right after the object header, is the record).
template <class Wrapper> const RectOffset& EdgesOf(Wrapper* offset)
{
    return *reinterpret_cast<const RectOffset*>(offset->m_Ptr);
}

// 2.5 becomes 2, 3.5 becomes 4, -2.5 becomes -2.
inline float RoundHalfEven(float value)
{
    return std::nearbyint(value);
}

// From now on VexelEngine.SystemClock.now returns these calendar ticks (100 ns since 0001-01-01,
// local time) instead of reading the local clock; nullopt reads the clock again. For tests that
// step the GUI's repeat timing; main thread only, like the GUI.
void SetFixedLocalTime(std::optional<int64_t> ticks);
} // namespace vexel::gui
