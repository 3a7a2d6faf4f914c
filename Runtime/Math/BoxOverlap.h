#pragma once
// Overlap test of a list of boxes against four boxes held in structure-of-arrays form.
#include <cstdint>

// Three coordinates of four items, one array per axis.
struct Vector3fSoA4
{
    float x[4];
    float y[4];
    float z[4];
};

// One box as center and extent (half sizes), 24 bytes packed.
struct BoxCenterExtent
{
    float centerX, centerY, centerZ;
    float extentX, extentY, extentZ;
};
static_assert(sizeof(BoxCenterExtent) == 24, "listed boxes are six packed floats");

// True as soon as one listed box overlaps one of the four boxes on all three axes
// (|center_a - center_b| <= extent_a + extent_b; touching counts); false for count 0.
bool TestBoxesOverlapAny(const Vector3fSoA4& centers, const Vector3fSoA4& extents,
                         const BoxCenterExtent* boxes, int count);
