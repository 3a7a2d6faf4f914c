#pragma once
// A camera's render lists: every visible node's material slots sorted into an opaque list (render
// queue below 2501) and a transparent list, one flat RenderObjectData record per (node, slot). The
// render loops (Runtime/RenderLoops) and the depth and replacement passes draw from them.
//
// Thread rules: main thread; the lists are complete before any loop reads them.
#include <cstddef>
#include <cstdint>
#include "Runtime/Memory/DynamicArray.h"

class Camera;
class Shader;
struct RenderNode;

// One (visible node, material slot) to draw.
struct RenderObjectData
{
    const Shader* shader = nullptr;
    int32_t materialID = 0;
    int32_t nodeIndex = 0;
    int16_t queue = 0;
    int16_t subMesh = 0;
    int16_t subShaderIndex = -1;
    int16_t materialSlot = 0;
    // The distance measure minus the node's sorting fudge.
    float sortDistance = 0.0f;
    // The bounds centre's depth in front of the camera.
    float cameraDepth = 0.0f;
    // Sub-mesh in the low 16 bits, the node's static-batch id in the high 16 bits.
    uint32_t batchKey = 0;
};

constexpr int32_t kFirstTransparentQueue = 2501;

// Fills the two lists from the nodes in queue order. Transparency sort mode 2 (or mode 0 with an
// orthographic camera) measures by view-space depth, otherwise by minus the squared distance to
// the camera; nodes with both flag bits 6 and 7 set are left out.
void BuildRenderObjectLists(const Camera& camera, const RenderNode* nodes, int32_t nodeCount,
                            dynamic_array<RenderObjectData>& opaque,
                            dynamic_array<RenderObjectData>& transparent);
