#pragma once
// The engine's side of Shapes.Extent: the same fields at the same offsets.
struct ShapesExtent
{
    float width;
    float height;
};
