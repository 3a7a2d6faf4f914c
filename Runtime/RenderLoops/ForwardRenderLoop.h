#pragma once
// The forward render loop: one RenderObjectData list (a camera's opaque or transparent objects, or
// what a deferred loop leaves to forward drawing) drawn with forward lighting.
//
// Preparation (ForwardRenderLoop::Run, main thread): each object gets its sub-shader (the shader's
// normal one, or through the vertex-lit fallback for vertex-lit cameras and shaders without one),
// its light block (ForwardLights.h: main light, additional per-pixel lights, vertex lights, SH)
// and one ForwardPassEntry per pass that ShouldDrawForwardPass accepts; the entries are sorted in
// the opaque or transparent order (ForwardPassSort.h).
//
// Execution: the entries are split into chunks of at least 128 (one chunk when a grab pass must
// grab the screen), each drawn as an asynchronous device command (ForwardShaderRenderLoop::DrawChunk)
// through its own RenderNodeBatcher. The material pass is applied again only when the forward draw
// state changes (ForwardStateDiffers: material, shader, pass, state key, lightmap indices, light
// block by SameLightBlock) or the batcher does not accept the node; every "FORWARDADD" pass draws
// once per additional light of the object, immediately. The scene's custom-drawn nodes are drawn
// when the entries reach their render queue. Lightmaps: the loop takes the lightmap settings'
// baked lightmaps and real-time GI lightmaps (each system atlas's output 0, the indirect
// irradiance) as texture ids when it is made; each applied state binds its node's lightmaps with
// their keywords (SetupNodeLightmaps: "LIGHTMAP_ON", "DYNAMICLIGHTMAP_ON", off for a node without
// any) and every chunk sets the decode values ("vexel_Lightmap_HDR", "vexel_DynamicLightmap_HDR").
//
// Shadows (opaque runs): each shadowed light's map is drawn once per camera render and kept in the
// camera's ShadowMapCache (RenderLoop.h), so that a later run of the same render (a deferred loop's
// leftovers, a second opaque run) takes it from there instead of drawing it again.
//
// Thread rules: Run on the main thread. Chunks run where the device runs asynchronous commands;
// each writes only its scratch, its batcher and its states, and reads the loop, the objects, the
// light blocks and the node queue, which nobody changes once the chunks are issued: the loop and
// the scratches are released through the device (after it ran them) and each scratch holds a
// reference of the render loop context.
#include <cstdint>
#include "Runtime/Camera/ForwardLights.h"
#include "Runtime/Camera/RenderObjectLists.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/RenderLoops/ForwardPassSort.h"

class CullResults;
class Matrix4x4f;
class SharedMaterialData;
struct ActiveLight;
struct RenderLoopContext;

// Whether a pass of the given light mode is drawn for an object.
bool ShouldDrawForwardPass(bool softVegetation, uint32_t passOptions, int32_t lightMode, bool lightmapped,
                           bool rgbmLightmaps, bool vertexLitSelection, bool hasAdditionalLights);

// The receivers of one shadowed light: the union of their world bounds (empty: +inf, -inf).
struct ShadowedLightBounds
{
    const ActiveLight* light = nullptr;
    Vector3f minimum;
    Vector3f maximum;
    bool hasShadowMap = false;
    ShadowedLightBounds();
};
// Grows the light's record by the bounds, or appends one, unless a non-directional light lies
// entirely beyond the shadow distance (-viewZ of its position minus its range above the distance).
void AddShadowReceiverBounds(const AABB& bounds, const ActiveLight& light, const Matrix4x4f& view,
                             dynamic_array<ShadowedLightBounds>& records, float shadowDistance);

// Chunks of pass entries: [first, end).
struct ForwardChunkRange
{
    uint32_t first = 0;
    uint32_t end = 0;
};
constexpr uint32_t kMinimumForwardChunkSize = 128;
// Chunk size max(count / jobs + 1, 128); at least one chunk. One job when `grab` is set.
void SplitForwardPassChunks(uint32_t count, int32_t jobs, bool grab, dynamic_array<ForwardChunkRange>& out);

// Where a chunk starts among the custom-drawn nodes: the next one to consider and the queue reached.
struct ForwardChunkCursor
{
    int32_t customNode = 0;
    int32_t currentQueue = 0;
};
// Walks the entries in order from the first custom node and the start queue; the first entry of
// each chunk records where the walk is; an entry with a higher queue advances past the custom
// nodes whose queue is at most its queue.
void PrepareChunkCustomNodes(const ForwardPassEntry* entries, uint32_t count, const RenderObjectData* objects,
                             const RenderNode* nodes, int32_t firstCustom, int32_t customEnd,
                             int32_t startQueue, uint32_t chunkSize, ForwardChunkCursor* cursors,
                             uint32_t chunkCount);

// A chunk's walk over the custom-drawn nodes [cursor, end) of the node queue, which are in queue
// order: before an entry of a higher queue the nodes up to that queue are drawn, and the last chunk
// draws the rest below its queue end.
struct ForwardCustomNodeWalk
{
    const RenderNode* nodes = nullptr;
    int32_t cursor = 0;
    int32_t end = 0;
    // The queue reached.
    int32_t queue = 0;

    // Passes the nodes below the queue reached (an earlier chunk drew them).
    void SkipBelowQueue()
    {
        while (cursor < end && nodes[cursor].customQueue < queue)
            ++cursor;
    }
    // Before an entry of `entryQueue`: true when it is above the queue reached, after the nodes up
    // to it were drawn (`draw(index)`), and the queue becomes it.
    template <class Draw> bool Reach(int32_t entryQueue, Draw&& draw)
    {
        if (entryQueue <= queue)
            return false;
        while (cursor < end && nodes[cursor].customQueue <= entryQueue)
            draw(cursor++);
        queue = entryQueue;
        return true;
    }
    // The last chunk's remaining nodes below the queue end (none below the queue reached).
    template <class Draw> void Finish(int32_t queueEnd, Draw&& draw)
    {
        for (; cursor < end && nodes[cursor].customQueue < queueEnd; ++cursor)
            if (nodes[cursor].customQueue >= queue)
                draw(cursor);
    }
};

// Equal main lights, light counts and the first (additional + vertex) lights, and fades and
// occlusion within 1e-6 of each other.
bool SameLightBlock(const ForwardObjectLights& a, const ForwardObjectLights& b);

// What a chunk compares to decide whether the pass is applied again.
struct ForwardDrawState
{
    const SharedMaterialData* material = nullptr;
    const Shader* shader = nullptr;
    const Shadrix::Pass* pass = nullptr;
    // Sub-shader index (15 bits), bit 15 odd negative scale, bits 16-17 LOD fade mode, bit 18 the
    // object receives shadows here.
    uint32_t stateKey = 0;
    uint32_t lightmapIndices = 0;
    const ForwardObjectLights* lights = nullptr;
};
bool ForwardStateDiffers(const ForwardDrawState& a, const ForwardDrawState& b);

namespace ForwardRenderLoop
{
// Draws one list. pass filter 128 marks a deferred loop's leftovers.
void Run(RenderLoopContext& context, const dynamic_array<RenderObjectData>& objects, CullResults& results,
         bool opaque, bool leftovers, bool depthTextureGlobals, uint32_t passFilter);

// What the runs since the last DoRenderLoop began drew (both of its lists).
struct Stats
{
    // Material passes applied.
    int32_t passesApplied = 0;
    // Objects whose first pass was drawn.
    int32_t objectsDrawn = 0;
    // Runs of two or more draws submitted as one batch.
    int32_t spriteBatches = 0;
    int32_t passEntries = 0;
    int32_t additionalLightDraws = 0;
    int32_t chunks = 0;
    // Runs drawn instanced.
    int32_t instancedRuns = 0;
};
Stats GetLastStats();
void ResetStats();
} // namespace ForwardRenderLoop
