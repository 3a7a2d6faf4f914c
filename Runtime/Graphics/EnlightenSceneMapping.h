#pragma once
// The real-time lightmap scene mapping held by the lightmap settings: which real-time illumination
// system lights each renderer, which atlas each system is packed into, and the grid of chunk
// systems of each terrain. The global-illumination runtime looks systems up by renderer or by
// input-system hash. Each additively loaded scene appends its part (Append) and records a scene
// range over its systems; unloading the scene removes that part again (RemoveSceneRange) and
// renumbers what follows.
//
// Index rules: a system's renderers are renderers[rendererIndex, rendererIndex + rendererSize); a
// renderer's systemId, an atlas's and a terrain's firstSystemId index systems; a system's
// atlasIndex indexes system atlases. Out-of-range indices count as no match.
//
// Thread rules: main thread.
#include <cstdint>
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Utilities/Hash128.h"

class Object;
class Renderer;

struct EnlightenRendererInformation
{
    SK_DECLARE_SERIALIZE(EnlightenRendererInformation)
    bool operator==(const EnlightenRendererInformation& o) const;

    PPtr<Object> renderer;
    // Scale x, scale y, offset x, offset y of the renderer within its system's lightmap.
    Vector4f dynamicLightmapSTInSystem{1.0f, 1.0f, 0.0f, 0.0f};
    int32_t systemId = -1;
    Hash128 instanceHash;
};

struct EnlightenSystemInformation
{
    SK_DECLARE_SERIALIZE(EnlightenSystemInformation)
    bool operator==(const EnlightenSystemInformation& o) const;

    uint32_t rendererIndex = 0;
    uint32_t rendererSize = 0;
    int32_t atlasIndex = 0;
    int32_t atlasOffsetX = 0;
    int32_t atlasOffsetY = 0;
    Hash128 inputSystemHash;
    Hash128 radiositySystemHash;
};

struct EnlightenSystemAtlasInformation
{
    SK_DECLARE_SERIALIZE(EnlightenSystemAtlasInformation)
    bool operator==(const EnlightenSystemAtlasInformation& o) const;

    int32_t atlasSize = 0;
    Hash128 atlasHash;
    int32_t firstSystemId = 0;
};

struct EnlightenTerrainChunksInformation
{
    SK_DECLARE_SERIALIZE(EnlightenTerrainChunksInformation)
    bool operator==(const EnlightenTerrainChunksInformation& o) const;

    // The terrain's systems are firstSystemId .. firstSystemId + numChunksInX * numChunksInY - 1,
    // row by row.
    int32_t firstSystemId = 0;
    int32_t numChunksInX = 0;
    int32_t numChunksInY = 0;
};

// The part of a list that one loaded scene contributed (systems of the scene mapping, lightmaps
// of the lightmap settings).
struct SceneRange
{
    int32_t sceneHandle = 0;
    int32_t first = 0;
    int32_t count = 0;
};

// Index of the scene's range, -1 when it has none.
int32_t FindSceneRange(const dynamic_array<SceneRange>& ranges, int32_t sceneHandle);
void AddSceneRange(dynamic_array<SceneRange>& ranges, int32_t sceneHandle, int32_t first, int32_t count);

struct TerrainChunks
{
    int32_t firstSystem = -1;
    int32_t numChunksInX = 0;
    int32_t numChunksInY = 0;
};

// What a removal shifts in the renderers of later scenes: real-time lightmap indices at or above
// firstIndexAfter gain delta (negative). (-1, 0) when nothing follows the removed part.
struct IndexShift
{
    int32_t firstIndexAfter = -1;
    int32_t delta = 0;
};

class EnlightenSceneMapping
{
public:
    EnlightenSceneMapping() = default;

    // --- Lookups -------------------------------------------------------------------------------
    const EnlightenRendererInformation* GetRendererInformationForSystem(int32_t systemIndex) const;
    int32_t GetSystemRendererCount(int32_t systemIndex) const;
    // Through the renderer lookup (BuildRendererLookup).
    const EnlightenRendererInformation* GetRendererInformation(int32_t rendererInstanceID) const;
    // The zero hash when the renderer or its system is unknown.
    Hash128 GetInputSystemHashForRenderer(int32_t rendererInstanceID) const;
    void GetRadiositySystemHashes(dynamic_array<Hash128>& out) const;
    void GetProbesetHashes(dynamic_array<Hash128>& out) const;
    int32_t FindSystemIndexByInputHash(const Hash128& hash) const;
    const EnlightenSystemInformation* FindSystemByInputHash(const Hash128& hash) const;
    const EnlightenSystemAtlasInformation* GetSystemAtlas(const EnlightenSystemInformation& system) const;
    const EnlightenSystemAtlasInformation* GetSystemAtlasByInputHash(const Hash128& hash) const;
    // The first terrain record whose first system's first renderer is the terrain renderer.
    TerrainChunks GetTerrainChunks(int32_t terrainRendererInstanceID) const;
    // (numChunksInX, numChunksInY) of the first terrain whose first system has the hash; false
    // when none has.
    bool GetTerrainChunksByInputHash(const Hash128& hash, int32_t& numChunksInX, int32_t& numChunksInY) const;
    // The scale-offset of the terrain's chunk system with the hash: (1 / nx, 1 / ny, x / nx, y / ny)
    // for chunk i at column x = i mod nx and row y = i div nx; false when not found.
    bool GetTerrainChunkScaleOffset(int32_t terrainRendererInstanceID, const Hash128& hash,
                                    Vector4f& out) const;

    // --- Editing ---------------------------------------------------------------------------------
    void BuildRendererLookup();
    // Empties the scene ranges and, when there are systems, gives them all to the scene.
    void SetSingleSceneRange(int32_t sceneHandle);
    // Merges another scene's mapping (its probe sets excepted) and records the scene's range.
    void Append(int32_t sceneHandle, const EnlightenSceneMapping& other);
    // Removes the range's systems with their renderers and atlases and the terrains inside them,
    // and renumbers what follows.
    IndexShift RemoveSceneRange(int32_t rangeIndex);
    void Clear();

    dynamic_array<EnlightenRendererInformation>& GetRenderers() { return m_Renderers; }
    dynamic_array<EnlightenSystemInformation>& GetSystems() { return m_Systems; }
    dynamic_array<Hash128>& GetProbesets() { return m_Probesets; }
    dynamic_array<SceneRange>& GetSceneRanges() { return m_SceneRanges; }
    dynamic_array<EnlightenSystemAtlasInformation>& GetSystemAtlases() { return m_SystemAtlases; }
    dynamic_array<EnlightenTerrainChunksInformation>& GetTerrainChunksInformation()
    {
        return m_TerrainChunks;
    }
    const dynamic_array<EnlightenRendererInformation>& GetRenderers() const { return m_Renderers; }
    const dynamic_array<EnlightenSystemInformation>& GetSystems() const { return m_Systems; }
    const dynamic_array<Hash128>& GetProbesets() const { return m_Probesets; }
    const dynamic_array<SceneRange>& GetSceneRanges() const { return m_SceneRanges; }
    const dynamic_array<EnlightenSystemAtlasInformation>& GetSystemAtlases() const { return m_SystemAtlases; }
    const dynamic_array<EnlightenTerrainChunksInformation>& GetTerrainChunksInformation() const
    {
        return m_TerrainChunks;
    }

    // The stored vectors "m_Renderers", "m_Systems", "m_Probesets", "m_SystemAtlases",
    // "m_TerrainChunks"; the renderer lookup is rebuilt after a read.
    static const char* GetTypeString() { return "EnlightenSceneMapping"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    struct LookupEntry
    {
        int32_t instanceID;
        int32_t rendererIndex;
    };

    const EnlightenSystemInformation* SystemAt(int32_t index) const;

    dynamic_array<EnlightenRendererInformation> m_Renderers{kMemDynamicArray};
    dynamic_array<EnlightenSystemInformation> m_Systems{kMemDynamicArray};
    dynamic_array<Hash128> m_Probesets{kMemDynamicArray};
    dynamic_array<SceneRange> m_SceneRanges{kMemDynamicArray};
    dynamic_array<EnlightenSystemAtlasInformation> m_SystemAtlases{kMemDynamicArray};
    dynamic_array<EnlightenTerrainChunksInformation> m_TerrainChunks{kMemDynamicArray};
    // Sorted by instance id.
    dynamic_array<LookupEntry> m_RendererLookup{kMemDynamicArray};
};

// (st.x / sx, st.y / sy, st.z - ox / sx * st.x, st.w - oy / sy * st.y) for the renderer's
// dynamicLightmapSTInSystem st and a system scale (sx, sy, ox, oy); st itself without one.
Vector4f GetDynamicLightmapScaleOffset(const Vector4f* systemScale,
                                       const EnlightenRendererInformation& renderer);

// Barycentric weights of point on the triangle's plane, computed in 2D without the axis of the
// normal's largest component; the third weight is 1 minus the other two.
void ComputeTriangleBarycentric(Vector3f& out, const Vector3f triangle[3], const Vector3f& point);

// Every live renderer loaded with a scene (not from an asset file).
void CollectSceneRenderers(dynamic_array<Renderer*>& out);
