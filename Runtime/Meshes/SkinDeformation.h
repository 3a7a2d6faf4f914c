#pragma once
// Skin deformation on the CPU: the life of a skinning job record (SkinMeshInfo, VertexKernels.h)
// and the deformation it describes: a copy of the input, the active blend shapes, then the bones.
//
//   SkinMeshInfo* info = CreateSkinMeshInfo(boneCount, activeBlendShapes);  // palette, weights
//   ... fill the request ...
//   DeformSkinnedMeshJob(info);   // as the device's geometry job; destroys the record
//
// A record is one 64-byte-aligned block of temporary job memory: the record, then boneCount
// matrices, then the active weights. The output always receives defined vertices: a record whose
// bones cannot be applied (bones per vertex other than 1, 2 or 4, missing influences) gets the
// plain or blend-shaped copy.
//
// Thread rules: a record is owned by one thread at a time (the preparing main thread, then the one
// job that deforms it); DestroySkinMeshInfo syncs the bone fence first, so a record is never freed
// while its palette is still being written.
#include <cstdint>
#include "Runtime/Geometry/VertexKernels.h"

// A zeroed record with room for boneCount matrices (boneMatrices set when boneCount > 0) and
// activeBlendShapeCount weights (blendShapeWeights set when > 0); destroyAfterDeform is true.
// Null for negative counts.
SkinMeshInfo* CreateSkinMeshInfo(int32_t boneCount, int32_t activeBlendShapeCount);
// Syncs the bone fence, releases the mesh data reference and frees the block. Null: nothing.
void DestroySkinMeshInfo(SkinMeshInfo* info);

// The palette the record owns (boneCount matrices) and its weights.
Matrix4x4f* GetSkinMeshInfoMatrices(SkinMeshInfo& info);
float* GetSkinMeshInfoWeights(SkinMeshInfo& info);

// Syncs the bone fence; without output stops; then copy, blend shapes and bones as described above.
void DeformSkinnedMesh(SkinMeshInfo& info);
// The geometry-job entry: the mapped vertex range, when set, becomes the output; then
// DeformSkinnedMesh and, with destroyAfterDeform, DestroySkinMeshInfo. `data` is the record.
void DeformSkinnedMeshJob(void* data);

// The packed kernels for a packed layout (IsPackedSkinLayout); false when the layout or the channel
// set has none, and nothing is written.
bool SkinMeshSIMD(const SkinMeshInfo& info);
