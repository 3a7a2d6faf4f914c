#pragma once
// The per-camera render loop, the render manager's default render step. DoRenderLoop clears the
// camera's target by its clear mode, sorts every visible node's material slots into an opaque list
// (render queue below 2501) and a transparent list, and draws them with the forward loop: the
// opaque list, the camera's after-opaque image filters, the camera's skybox, then the transparent
// list. Every rendering path draws through
// the forward loop.
//
// ForwardRenderLoop::Run draws one list: each entry with the ForwardBase pass of its shader (the
// active sub-shader's first normal pass of that light mode), lit by the node's forward lights
// (main directional light, vertex lights and SH as the base pass takes them) through their
// built-in shader values and keywords, and with the node's reflection probes
// (ReflectionProbeShaderValues.h). Entries whose shader has no such pass, and every other
// pass, are not drawn. Sprites in a row of one material draw as one batch
// (SpriteRenderer::DrawSpriteNodesBatched) with the first one's lights.
//
// Thread rules: main thread, between the camera's render set-up and its post-render steps.
#include <cstddef>
#include <cstdint>
#include "Runtime/Memory/DynamicArray.h"

class Camera;
class CullResults;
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
// Opaque: by queue, then shader, then material (draw-state changes together). Transparent: by
// queue, then farthest first. Both keep list order among equals.
void SortRenderObjects(dynamic_array<RenderObjectData>& objects, bool opaque);
// The number of entries from `first` on that draw as one sprite batch: sprite nodes in a row of one
// shader, queue and shared material whose per-renderer properties (the sprite's texture) hold the
// same values (0 when the first is no sprite). The loop batches runs of two or more.
size_t CountSpriteBatchRun(const dynamic_array<RenderObjectData>& objects, size_t first,
                           const RenderNode* nodes, int32_t nodeCount);

namespace ForwardRenderLoop
{
// Draws the list of the camera's culling results.
void Run(Camera& camera, CullResults& results, const dynamic_array<RenderObjectData>& objects);
// Passes applied and entries drawn since the last DoRenderLoop began (both of its lists).
struct Stats
{
    int32_t passesApplied = 0;
    int32_t objectsDrawn = 0;
    // Runs of sprites drawn as one batch.
    int32_t spriteBatches = 0;
};
const Stats& GetLastStats();
} // namespace ForwardRenderLoop

// The render step of one culled camera (RenderManager::RenderStep).
void DoRenderLoop(Camera& camera, CullResults& results, uint32_t renderFlags);
