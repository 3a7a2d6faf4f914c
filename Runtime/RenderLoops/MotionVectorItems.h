#pragma once
// The opaque objects the motion-vector pass draws. The pass runs for cameras whose depth-texture
// mode has both bit 0 (depth) and bit 2 (motion vectors). The camera's own motion covers the whole
// screen with one quad; an object adds an item when its motion-vector mode (renderer flag bits
// 10-11) is not 0 and it keeps last-position data (flag bit 9, skinned renderers), has its own
// "MOTIONVECTORS" pass, moved (some world-matrix element differs from the previous one by more
// than 1e-5) or forces no motion (mode 2). Its own pass draws it, else the built-in motion
// material's pass.
//
// Thread rules: built on the main thread from the loop's finished lists.
#include <cstdint>
#include "Runtime/Camera/RenderObjectLists.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Memory/DynamicArray.h"

class Shader;
class SharedMaterialData;
struct RenderNode;
namespace Shadrix
{
class Pass;
}

constexpr uint32_t kRenderNodeLastPositionDataBit = 1u << 9;
constexpr uint32_t kMotionVectorModeShift = 10;
constexpr uint32_t kMotionVectorModeCameraOnly = 0;
constexpr uint32_t kMotionVectorModePerObject = 1;
constexpr uint32_t kMotionVectorModeForceNoMotion = 2;
constexpr float kMotionVectorMatrixEpsilon = 1e-5f;
constexpr float kMotionVectorDepthBias = -0.001f;
constexpr int32_t kMotionVectorBuiltinTextureSlot = 15;
constexpr int32_t kMinMotionVectorItemsPerChunk = 128;

struct MotionVectorItem
{
    const SharedMaterialData* materialData = nullptr;
    const Shader* shader = nullptr;
    const Shadrix::Pass* pass = nullptr;
    int32_t passIndex = -1;
    int32_t objectIndex = 0;
    Matrix4x4f previousViewProjection;
    Matrix4x4f previousWorld;
    Matrix4x4f nonJitteredViewProjection;
};

// What draws an item that has no pass of its own.
struct MotionVectorMaterialPass
{
    const SharedMaterialData* materialData = nullptr;
    const Shader* shader = nullptr;
    const Shadrix::Pass* pass = nullptr;
    int32_t passIndex = -1;
};

// The per-draw values of one item.
struct MotionVectorDrawValues
{
    float hasLastPositionData = 0.0f;         // "_HasLastPositionData"
    float forceNoMotion = 0.0f;               // "_ForceNoMotion"
    float depthBias = kMotionVectorDepthBias; // "_MotionVectorDepthBias"
    float worldTransformW = 1.0f;             // "vexel_WorldTransformParams".w: -1 with odd negative scale
};

// Both bit 0 and bit 2 of the camera's depth-texture mode.
bool CameraWantsMotionVectors(uint32_t depthTextureMode);
uint32_t GetRenderNodeMotionVectorMode(const RenderNode& node);
// Some element of the two matrices differs by more than 1e-5.
bool MotionVectorMatricesDiffer(const Matrix4x4f& a, const Matrix4x4f& b);
// The first pass of light mode "MOTIONVECTORS" in the shader's active sub-shader; -1 when none.
int32_t FindMotionVectorPass(const Shader& shader, const Shadrix::Pass** pass);
// The items of the opaque objects, in list order (`items` is cleared first).
void BuildMotionVectorItems(const RenderNode* nodes, const dynamic_array<RenderObjectData>& opaque,
                            const MotionVectorMaterialPass& motionMaterial,
                            const Matrix4x4f& previousViewProjection,
                            const Matrix4x4f& nonJitteredViewProjection,
                            dynamic_array<MotionVectorItem>& items);
MotionVectorDrawValues GetMotionVectorDrawValues(const RenderNode& node, bool oddNegativeScale);
// Items per chunk: items / jobs + 1 with jobs = the worker count (1 below two workers), at least 128.
int32_t GetMotionVectorChunkSize(int32_t itemCount, int32_t workerCount);

// The order the items are drawn in: the node's sort key and the queue ascending, the top 8 bits of
// the sort distance's bit pattern ascending, the batch key descending, the sort distance
// descending, the node's tie key descending, the object index ascending.
struct CompareMotionVectorItems
{
    const RenderObjectData* objects = nullptr;
    const RenderNode* nodes = nullptr;
    bool operator()(const MotionVectorItem& a, const MotionVectorItem& b) const;
};
