#pragma once
// Shadow map rendering: RenderShadowMap draws one light's shadow map from its prepared
// ShadowMapJobHeader into a pooled render texture ("Shadowmap"): it clears the map, sets the
// light's shader values, runs the light's command buffers (event 0 before the casters, event 1
// after them) and lets the device run the caster drawing as asynchronous commands in chunks
// (ShadowMapJobHeaderScratch, ShadowMapRenderJob). DrawShadowCasters builds one record per
// drawable part of the casters of one view, sorts them (SortShadowDrawRecords) so that equal
// material states and meshes follow each other, and submits them through a RenderNodeBatcher.
//
// Chunks: spot and directional lights cut the caster entries into runs of at least 128; point
// lights split by cube faces above 256 casters ({0..5}, {0..2}/{3..5}, pairs, or one face each
// above 768), every chunk drawing all casters of its faces.
//
// Thread rules: RenderShadowMap runs on the main thread and waits on the header's cascadeFence
// before it reads the cascade results. The chunks run where the device runs asynchronous commands;
// each has its own pass context and caster array (point-light chunks write the masks of their
// copies), sharing the header, its parts and node queue read-only. Every device state a chunk
// changes is restored before it ends.
#include <cstdint>
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/RenderLoops/ShadowMapJobHeader.h"
#include "Runtime/Shaders/GlobalShaderState.h"

class RenderTexture;
struct RenderNode;

// One chunk of a shadow map's caster drawing.
class ShadowMapJobHeaderScratch : public GfxDeviceAsyncCommandArg
{
public:
    ShadowMapJobHeaderScratch() = default;
    RenderTexture* shadowMap = nullptr;
    GlobalShaderState context;
    dynamic_array<ShadowCasterEntry> casters{kMemTempJobAlloc};
    bool dynamicBatching = true;
    int32_t firstFace = 0;
    int32_t lastFace = 5;

protected:
    ~ShadowMapJobHeaderScratch() override = default;
};

// One drawable part of a caster in the current view.
struct ShadowDrawRecord
{
    uint32_t key0 = 0;
    uint32_t key1 = 0;
    int32_t casterIndex = 0;
    int32_t partIndex = 0;
};

// The chunk count: min(workers, casters / 128 + 1) for spot and directional lights; for point
// lights 6 (workers >= 6, casters >= 769), else 1 or 2 (fewer than 3 workers or 385 casters: 1
// when casters < 257 or workers < 2) or 3. workers is 1 without jobified rendering.
int32_t CalculateShadowMapChunkCount(bool pointLight, int32_t workers, int32_t casterCount);

// One chunk's casters [first, end) and its faces [firstFace, lastFace] (point lights).
struct ShadowMapChunkRange
{
    int32_t first = 0;
    int32_t end = 0;
    int32_t firstFace = 0;
    int32_t lastFace = 5;
};
void SplitShadowMapChunks(bool pointLight, int32_t chunkCount, int32_t casterCount,
                          dynamic_array<ShadowMapChunkRange>& out);

// floor(min(z / w, 1) x 16383) of the point in worldToClip; 0 when z / w < 0.
uint32_t QuantizeShadowCasterDepth(const Matrix4x4f& worldToClip, const Vector3f& point);
// The two keys of a part's record: key0 the geometry handle byte and the static batch's first
// sub-mesh (or the quantised depth and the sub-mesh byte); key1 two-sidedness (bit 31), the
// material's shadow-caster state key (bits 8..30) and the second handle byte.
void MakeShadowDrawRecordKeys(const RenderNode& node, const ShadowCasterPart& part, uint32_t shadowCasterKey,
                              const Matrix4x4f& worldToClip, uint32_t& key0, uint32_t& key1);

// A spot light's constant bias: doubled for a -1..1 clip depth, negated with reversed depth.
float CalculateSpotShadowConstantBias(float shadowBias, bool openGLClipSpace, bool reversedDepth);

// Ascending by key1, then key0 (introspective sort; equal keys in no defined order).
void SortShadowDrawRecords(ShadowDrawRecord* first, ShadowDrawRecord* last, int32_t depthBudget);

// Draws every caster entry whose mask has bit viewIndex set; answers the records drawn.
int32_t DrawShadowCasters(int32_t viewIndex, const ShadowCullData& cullData, GlobalShaderState& context,
                          const dynamic_array<ShadowCasterEntry>& casters,
                          const dynamic_array<ShadowCasterPart>& parts, const RenderNodeQueue& queue,
                          bool dynamicBatching);

// The asynchronous command of one chunk (userData: the header).
void ShadowMapRenderJob(GfxDeviceAsyncCommandArg* scratch, const void* header);

// The light's shadow map, or null (nothing drawn: no texture from the pool, or one that cannot be
// created). The caller releases the texture to the pool (or stores it in the camera's ShadowMapCache).
RenderTexture* RenderShadowMap(ShadowMapJobHeader& header, GlobalShaderState& context);
// How many shadow maps RenderShadowMap drew since the last reset (process-wide).
int32_t GetRenderedShadowMapCount();
void ResetRenderedShadowMapCount();
