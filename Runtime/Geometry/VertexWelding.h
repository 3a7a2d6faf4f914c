#pragma once
// Welding a triangle mesh's vertices: vertices with exactly the same position (and, when skin
// weights are given, the same bone indices and weights within kWeldWeightTolerance) become one,
// the vertex arrays are compacted in place and the 16-bit index buffer points at the survivors.
// Linear in the vertex count (a hash table with chaining over the positions, in one temporary
// allocation). Not thread-safe on the same arrays.
//
//   dynamic_array<uint16_t> remap;
//   if (WeldVertices(positions, skin, indices, remap))
//       ...                                   // positions, skin and indices were rewritten
#include <cstdint>
#include "Runtime/Geometry/VertexKernels.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Memory/DynamicArray.h"

constexpr float kWeldWeightTolerance = 1e-6f;
// Indices are 16-bit: a mesh with more vertices cannot be addressed by them.
constexpr size_t kWeldMaxVertexCount = 65536;

// skin is empty or holds one record per position. remap receives, per input vertex, the index of
// the vertex it became (the identity when nothing merged); it keeps the label it was made with.
// Returns true when at least one vertex merged and the arrays changed; false when every vertex is
// distinct (positions, skin and indices unchanged). Refuses with a logged error, changing nothing
// and leaving remap empty, a mesh of more than 65536 vertices, skin weights whose count differs from
// the positions', and an index that names no vertex.
bool WeldVertices(dynamic_array<Vector3f>& positions, dynamic_array<BoneInfluence4>& skin,
                  dynamic_array<uint16_t>& indices, dynamic_array<uint16_t>& remap);
