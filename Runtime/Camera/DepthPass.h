#pragma once
// The depth and replacement passes: a camera's visible objects drawn with a shader other than
// their own forward passes, for the camera's depth texture ("Camera DepthTexture") and depth-normals
// texture ("Camera DepthNormalsTexture").
//
// The depth pass draws every opaque material slot (queue up to 2500) of the visible nodes, except
// nodes with both flag bits 6 and 7, with the shadow-caster pass of its shader (or of the culling
// results' replacement shader, through the sub-shader the replacement tag picks); slots whose
// shader has no shadow-caster pass are left out. Items draw in the order of their 64-bit sort key
// (sub-shader, static batch, coarse depth, material), with "SHADOWS_DEPTH" on, the other shadow
// keywords off ("SHADOWS_SPLIT_SPHERES" on with shadow projection 1), "vexel_LightShadowBias" and
// "vexel_LODFade" zero. The replacement pass draws every material slot with every pass of the
// replacement shader's sub-shader that the tag picks (tag name empty: tag id -1), in the order of
// ReplacementPassItemLess.
//
// Both gather their items on the main thread, sort them on a job and let the render device draw
// them in chunks as asynchronous commands after the sort (GfxDevice::ExecuteAsync; the main thread
// does not wait for the sort): one chunk without jobified rendering, else min(job workers, items /
// 256 + 1), each chunk with its own copy of the caller's pass context, so the caller's keywords are
// left as they were. The depth pass hands each chunk's items to the render loops' drawing
// (EngineServices::depthPassDraw: batched runs, LOD fades), dynamically batched when the build
// settings allow it, rendering is not jobified and the caller does not forbid it; the replacement
// pass hands its chunks over as well (EngineServices::replacementPassDraw: each node's LOD fade and
// transform sign). With the slots empty each item draws on its own, the depth pass applying a
// shadow-caster pass once for a run of items of one material, shader and sub-shader (items of
// nodes with per-renderer values apply it each).
//
// Thread rules: the passes are called on the main thread; the sort job owns the items until its
// fence is done, the chunks then read them and the scene (one reference held by the pass) read-only.
#include <cstdint>
#include "Runtime/Camera/RenderObjectLists.h"
#include "Runtime/Memory/DynamicArray.h"

class Camera;
class CullResults;
class GlobalShaderState;
class Shader;
class SharedRendererScene;

// One depth-pass draw: a node's material slot and sub-mesh with the shadow-caster pass of the
// shader's sub-shader, in the order of its sort key (MakeDepthSortKey).
struct DepthPassItem
{
    uint64_t key = 0;
    int32_t nodeIndex = 0;
    int32_t subShader = 0;
    int32_t subMesh = 0;
    int32_t materialSlot = 0;
    Shader* shader = nullptr;
    // Replacement items: the node's sort key (sorting layer and order) and its tie key.
    uint32_t nodeSortKey = 0;
    uint16_t tieKey = 0;
};

// The replacement pass's order: the node sort key ascending, then the 64-bit sort key ascending,
// then the tie key descending. (Depth items go by the 64-bit key alone.)
bool ReplacementPassItemLess(const DepthPassItem& a, const DepthPassItem& b);

// Draws the depth of the results' visible nodes as the camera sees them; answers the items drawn
// by the time the device has taken the chunks, all of them on a device that runs asynchronous
// commands at once (0, before anything is allocated, without visible nodes).
int32_t RenderDepthPassForCamera(Camera& camera, CullResults& results, GlobalShaderState& context);
// Draws the visible nodes with the replacement shader; answers the items drawn.
int32_t RenderReplacementPassForCamera(Camera& camera, CullResults& results, Shader& replacement,
                                       const char* tagName, GlobalShaderState& context);
// The same two passes over a render list of the scene's nodes (a render loop's list), one item per
// entry: the depth pass leaves out entries of queues above 2500 like the camera form; entries
// naming no node of the scene are left out. noBatching turns dynamic batching off for the pass
// (a deferred loop's depth step asks for that).
int32_t RenderDepthPassForList(Camera& camera, SharedRendererScene& scene,
                               const dynamic_array<RenderObjectData>& entries, Shader* replacement,
                               int32_t replacementTag, bool noBatching, GlobalShaderState& context);
int32_t RenderReplacementPassForList(Camera& camera, SharedRendererScene& scene,
                                     const dynamic_array<RenderObjectData>& entries, Shader& replacement,
                                     const char* tagName, GlobalShaderState& context);

// The depth item's sort key: high word bits 0-9 the top 10 bits of the depth's float bits, 10-23
// the low 14 bits of the static-batch id (all ones without a static batch), 24-31 the sub-shader;
// low word bits 0-15 the static-batch id, 16-23 the low 8 bits of the batch's first sub-mesh,
// 24-31 bits 1-8 of the material id.
uint64_t MakeDepthSortKey(float depth, uint32_t staticBatchID, uint32_t firstSubMesh, int32_t materialID,
                          int32_t subShader);

// Items per chunk below which a pass does not split further.
constexpr int32_t kDepthPassItemsPerChunk = 256;
// A pass's chunks: chunks = min(jobs, items / 256 + 1), each of items / chunks items, the last one
// the rest; none for no items.
struct DepthPassChunkRange
{
    int32_t first = 0;
    int32_t count = 0;
};
void SplitDepthPassChunks(int32_t itemCount, int32_t jobs, dynamic_array<DepthPassChunkRange>& out);

// Test hooks, all optional: sorted runs on the sort job once the items are in order, scheduled on
// the main thread before the chunks are handed to the device, chunk at the start of each chunk with
// its items. Null hooks (the default) call nothing.
struct DepthPassTestHooks
{
    void (*sorted)(void* userData) = nullptr;
    void (*scheduled)(void* userData) = nullptr;
    void (*chunk)(void* userData, const DepthPassItem* items, int32_t first, int32_t count) = nullptr;
    void* userData = nullptr;
};
void SetDepthPassHooksForTests(const DepthPassTestHooks* hooks);

// What decides a camera's depth textures for one frame.
struct DepthTextureInputs
{
    uint32_t depthTextureMode = 0; // bit 1 (value 1) depth, bit 2 (value 2) depth-normals
    int32_t renderingPath = 1;     // 2 and 3 are deferred
    bool orthographic = false;
    bool qualitySoftParticles = false;
    // The deferred depth buffer can be read directly (no depth texture of its own needed).
    bool deferredDepthReadable = false;
    // The forward path's screen-space directional shadows read the depth texture: cascades on in
    // the active tier, no replacement shader, directional shadows culled and shadows on.
    bool screenSpaceShadows = false;
    bool deviceRendersDepthTextures = true;
    bool validToRender = true;
};
enum : uint32_t
{
    kDepthTextureModeDepth = 1,
    kDepthTextureModeDepthNormals = 2,
    kDepthTextureModeMotionVectors = 4,
};
struct DepthTextureDecision
{
    uint32_t textures = 0; // the passes to draw, as the mode bits
    bool softParticles = false;
};
DepthTextureDecision DecideDepthTextures(const DepthTextureInputs& inputs);

// The names of the camera's depth textures in the pass context.
extern const char* const kCameraDepthTextureName;        // "Camera DepthTexture"
extern const char* const kCameraDepthNormalsTextureName; // "Camera DepthNormalsTexture"
