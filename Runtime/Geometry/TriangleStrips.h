#pragma once
// Triangle strips of 16-bit indices turned into triangle lists. Triangle j of a strip s of n
// indices is (s[j], s[j+1], s[j+2]); a triangle with two equal indices is degenerate (it joins
// strips) and produces nothing. Odd triangles swap their first two indices, so every triangle
// keeps the strip's winding:
//
//   strip 0 1 2 3        -> (0 1 2) (2 1 3)
//   strip 0 1 2 2 3 4    -> (0 1 2) (3 2 4)
//
// Pure functions over caller memory; safe from any thread.
#include <cstddef>
#include <cstdint>
#include "Runtime/Memory/DynamicArray.h"

// Non-degenerate triangles of the strip (0 when n <= 2).
size_t CountStripTriangles(const uint16_t* strip, size_t n);

// Write three indices per non-degenerate triangle (out holds 3 x CountStripTriangles) and return
// the number of indices written.
size_t StripToTriangles(const uint16_t* strip, size_t n, uint32_t* out);
size_t StripToTriangles16(const uint16_t* strip, size_t n, uint16_t* out);

// Grows the list by 3 x CountStripTriangles and writes the triangles at its old end. False, with
// the list unchanged, when it cannot grow.
bool AppendStripAsTriangles(const uint16_t* strip, size_t n, dynamic_array<uint32_t>& list);
