#pragma once
// The engine's side of Shapes.Extent: the same fields at the same offsets.
struct ShapesExtent
{
    float width;
    float height;
};

// The engine's side of Shapes.Span: the managed fields low and high are its two array elements.
struct ShapesSpan
{
    float bounds[2];
};
