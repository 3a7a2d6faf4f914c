#pragma once
// Blend-shape application: the weighted position, normal and tangent deltas of a mesh's active
// blend-shape channels added to its vertices, for the whole first vertex stream or for four chosen
// vertices. The record is the skinning job's (SkinMeshInfo): input, input stride, normal and
// tangent offsets, channels, vertex count, weights, active count and blend-shape data.
//
// A channel applies when its weight is above kBlendShapeWeightEpsilon. Its frames apply fully at
// their full weights: below the first one (or with a single frame) the first frame is scaled by
// weight / full weight; between two frames both are blended linearly; above the last full weight
// the last frame holds at its full delta. A frame's own weight never exceeds 1.
//
// Data from files may be inconsistent (a mesh edited in place, a renderer's weights sized for
// another mesh): channels past the data's channel count, frames outside the data's frames, deltas
// outside the deltas, frames without a full weight and deltas naming vertices past the vertex
// count are skipped, so nothing is read or written outside an array.
//
// Thread rules: plain functions over the caller's memory; any thread.
#include <cstdint>
#include "Runtime/Geometry/VertexKernels.h"

// Channel and frame weights at or below this do nothing.
constexpr float kBlendShapeWeightEpsilon = 0.0001f;

// Copies inStride x vertexCount bytes of info.inVertices to destination, then adds the deltas of
// the active channels into it.
void ApplyBlendShapes(const SkinMeshInfo& info, void* destination);

// Adds the weighted position and normal deltas of four vertices (indices into the mesh) into
// structure-of-arrays outputs: positions x[4], y[4], z[4], normals likewise. The caller pre-fills
// them. Tangents are not morphed. Indices at or past the vertex count get nothing.
void ApplyBlendShapesToFourVertices(const SkinMeshInfo& info, const uint32_t indices[4], float positions[12],
                                    float normals[12]);
