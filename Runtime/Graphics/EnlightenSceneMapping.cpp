/*
 * Keeps flat arrays of renderers, systems, atlases and terrain chunks that refer to each other by
 * array position, and answers lookups by renderer instance ID, input hash or system index. Several
 * scenes share the arrays: Append puts a scene's records at the end and shifts their indices, and
 * RemoveSceneRange cuts them out and closes the gap, with m_SceneRanges recording which systems
 * belong to which scene. The sorted m_RendererLookup is derived from m_Renderers and has to be
 * rebuilt whenever that array changes. Free functions at the end handle lightmap scale and offset,
 * barycentric weights and collecting renderers.
 */
#include "Runtime/Graphics/EnlightenSceneMapping.h"
#include <algorithm>
#include <cmath>
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Serialize/Serialize.h"

// Compares the same fields that Transfer passes on; a field added to the record belongs in both,
// or two records that differ in it would still count as equal.
bool EnlightenRendererInformation::operator==(const EnlightenRendererInformation& o) const
{
    return renderer == o.renderer && dynamicLightmapSTInSystem == o.dynamicLightmapSTInSystem &&
           systemId == o.systemId && instanceHash == o.instanceHash;
}

template <class TransferFunction> void EnlightenRendererInformation::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(renderer, "renderer");
    transfer.Transfer(dynamicLightmapSTInSystem, "dynamicLightmapSTInSystem", TransferMetaFlags(0x200000));
    transfer.Transfer(systemId, "systemId");
    transfer.Transfer(instanceHash, "instanceHash");
}

bool EnlightenSystemInformation::operator==(const EnlightenSystemInformation& o) const
{
    return rendererIndex == o.rendererIndex && rendererSize == o.rendererSize && atlasIndex == o.atlasIndex &&
           atlasOffsetX == o.atlasOffsetX && atlasOffsetY == o.atlasOffsetY &&
           inputSystemHash == o.inputSystemHash && radiositySystemHash == o.radiositySystemHash;
}

// rendererIndex and rendererSize describe a run of consecutive entries in m_Renderers, and
// atlasIndex is a position in m_SystemAtlases, so these values only make sense together with the
// mapping that holds the record.
template <class TransferFunction> void EnlightenSystemInformation::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(rendererIndex, "rendererIndex");
    transfer.Transfer(rendererSize, "rendererSize");
    transfer.Transfer(atlasIndex, "atlasIndex");
    transfer.Transfer(atlasOffsetX, "atlasOffsetX");
    transfer.Transfer(atlasOffsetY, "atlasOffsetY");
    transfer.Transfer(inputSystemHash, "inputSystemHash");
    transfer.Transfer(radiositySystemHash, "radiositySystemHash");
}

bool EnlightenSystemAtlasInformation::operator==(const EnlightenSystemAtlasInformation& o) const
{
    return atlasSize == o.atlasSize && atlasHash == o.atlasHash && firstSystemId == o.firstSystemId;
}

template <class TransferFunction> void EnlightenSystemAtlasInformation::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(atlasSize, "atlasSize");
    transfer.Transfer(atlasHash, "atlasHash");
    transfer.Transfer(firstSystemId, "firstSystemId");
}

bool EnlightenTerrainChunksInformation::operator==(const EnlightenTerrainChunksInformation& o) const
{
    return firstSystemId == o.firstSystemId && numChunksInX == o.numChunksInX &&
           numChunksInY == o.numChunksInY;
}

// The chunks of a terrain are consecutive systems starting at firstSystemId, so the record needs
// only the first index and the two counts.
template <class TransferFunction> void EnlightenTerrainChunksInformation::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(firstSystemId, "firstSystemId");
    transfer.Transfer(numChunksInX, "numChunksInX");
    transfer.Transfer(numChunksInY, "numChunksInY");
}

SK_INSTANTIATE_TRANSFER(EnlightenRendererInformation)
SK_INSTANTIATE_TRANSFER(EnlightenSystemInformation)
SK_INSTANTIATE_TRANSFER(EnlightenSystemAtlasInformation)
SK_INSTANTIATE_TRANSFER(EnlightenTerrainChunksInformation)

namespace
{
// Stored indices may hold any value: renumbering wraps them instead of overflowing (an index out
// of range stays a non-match whatever it becomes).
int32_t Moved(int32_t index, int64_t delta)
{
    // The sum is taken modulo 2^32, so negative deltas work too: Moved(9, -3) adds 0xFFFFFFFD to 9
    // and gives 6.
    return int32_t(uint32_t(index) + uint32_t(uint64_t(delta)));
}
} // namespace

// Returns the first match, or -1 when the scene has no range; RemoveSceneRange accepts that -1 and
// then changes nothing.
int32_t FindSceneRange(const dynamic_array<SceneRange>& ranges, int32_t sceneHandle)
{
    for (size_t i = 0; i < ranges.size(); ++i)
    {
        if (ranges[i].sceneHandle == sceneHandle)
            return int32_t(i);
    }
    return -1;
}

void AddSceneRange(dynamic_array<SceneRange>& ranges, int32_t sceneHandle, int32_t first, int32_t count)
{
    ranges.push_back(SceneRange{sceneHandle, first, count});
}

// The bounds check that the system lookups share: stored or searched indices, including -1 for
// "not found", can be passed straight in. The pointer leads into m_Systems and must not be kept
// across Append, RemoveSceneRange or Clear.
const EnlightenSystemInformation* EnlightenSceneMapping::SystemAt(int32_t index) const
{
    if (index < 0 || size_t(index) >= m_Systems.size())
        return nullptr;
    return &m_Systems[size_t(index)];
}

// Gives only the first renderer of the system's run; the length of the run comes from
// GetSystemRendererCount.
const EnlightenRendererInformation*
EnlightenSceneMapping::GetRendererInformationForSystem(int32_t systemIndex) const
{
    const EnlightenSystemInformation* system = SystemAt(systemIndex);
    if (system == nullptr || system->rendererIndex >= m_Renderers.size())
        return nullptr;
    return &m_Renderers[system->rendererIndex];
}

// This is the stored count, not limited to the entries m_Renderers really has; an unknown system
// counts as 0.
int32_t EnlightenSceneMapping::GetSystemRendererCount(int32_t systemIndex) const
{
    const EnlightenSystemInformation* system = SystemAt(systemIndex);
    return system != nullptr ? int32_t(system->rendererSize) : 0;
}

const EnlightenRendererInformation*
EnlightenSceneMapping::GetRendererInformation(int32_t rendererInstanceID) const
{
    const LookupEntry* end = m_RendererLookup.data() + m_RendererLookup.size();
    // The binary search relies on the ascending order made by BuildRendererLookup. With duplicate
    // IDs it lands on the first entry, which is the renderer with the lowest position because the
    // sort is stable.
    const LookupEntry* found =
        std::lower_bound(m_RendererLookup.data(), end, rendererInstanceID,
                         [](const LookupEntry& entry, int32_t id) { return entry.instanceID < id; });
    if (found == end || found->instanceID != rendererInstanceID ||
        size_t(found->rendererIndex) >= m_Renderers.size())
        return nullptr;
    return &m_Renderers[size_t(found->rendererIndex)];
}

// Goes from instance ID to renderer to its system. A missing renderer and a systemId out of range
// both give a default Hash128, so the caller can't tell the two apart.
Hash128 EnlightenSceneMapping::GetInputSystemHashForRenderer(int32_t rendererInstanceID) const
{
    const EnlightenRendererInformation* renderer = GetRendererInformation(rendererInstanceID);
    const EnlightenSystemInformation* system = renderer != nullptr ? SystemAt(renderer->systemId) : nullptr;
    return system != nullptr ? system->inputSystemHash : Hash128();
}

// Entry i belongs to system i; equal hashes are not merged, so the positions stay usable as system
// indices.
void EnlightenSceneMapping::GetRadiositySystemHashes(dynamic_array<Hash128>& out) const
{
    out.resize_uninitialized(m_Systems.size());
    for (size_t i = 0; i < m_Systems.size(); ++i)
        out[i] = m_Systems[i].radiositySystemHash;
}

void EnlightenSceneMapping::GetProbesetHashes(dynamic_array<Hash128>& out) const
{
    out = m_Probesets;
}

// A linear search in system order; when several systems share an input hash, the lowest index
// wins.
int32_t EnlightenSceneMapping::FindSystemIndexByInputHash(const Hash128& hash) const
{
    for (size_t i = 0; i < m_Systems.size(); ++i)
    {
        if (m_Systems[i].inputSystemHash == hash)
            return int32_t(i);
    }
    return -1;
}

const EnlightenSystemInformation* EnlightenSceneMapping::FindSystemByInputHash(const Hash128& hash) const
{
    return SystemAt(FindSystemIndexByInputHash(hash));
}

const EnlightenSystemAtlasInformation*
EnlightenSceneMapping::GetSystemAtlas(const EnlightenSystemInformation& system) const
{
    if (system.atlasIndex < 0 || size_t(system.atlasIndex) >= m_SystemAtlases.size())
        return nullptr;
    return &m_SystemAtlases[size_t(system.atlasIndex)];
}

const EnlightenSystemAtlasInformation*
EnlightenSceneMapping::GetSystemAtlasByInputHash(const Hash128& hash) const
{
    const EnlightenSystemInformation* system = FindSystemByInputHash(hash);
    return system != nullptr ? GetSystemAtlas(*system) : nullptr;
}

// A terrain record holds no renderer ID, so the terrain is recognised by the first renderer of its
// first system. Records whose first system or renderer can't be resolved are passed over.
TerrainChunks EnlightenSceneMapping::GetTerrainChunks(int32_t terrainRendererInstanceID) const
{
    for (const EnlightenTerrainChunksInformation& terrain : m_TerrainChunks)
    {
        const EnlightenRendererInformation* first = GetRendererInformationForSystem(terrain.firstSystemId);
        if (first != nullptr && first->renderer.GetInstanceID() == terrainRendererInstanceID)
            return TerrainChunks{terrain.firstSystemId, terrain.numChunksInX, terrain.numChunksInY};
    }
    return TerrainChunks();
}

bool EnlightenSceneMapping::GetTerrainChunksByInputHash(const Hash128& hash, int32_t& numChunksInX,
                                                        int32_t& numChunksInY) const
{
    for (const EnlightenTerrainChunksInformation& terrain : m_TerrainChunks)
    {
        const EnlightenSystemInformation* first = SystemAt(terrain.firstSystemId);
        // Only the hash of a terrain's first chunk matches here; the hash of a later chunk gives
        // false and leaves both outputs untouched.
        if (first != nullptr && first->inputSystemHash == hash)
        {
            numChunksInX = terrain.numChunksInX;
            numChunksInY = terrain.numChunksInY;
            return true;
        }
    }
    return false;
}

bool EnlightenSceneMapping::GetTerrainChunkScaleOffset(int32_t terrainRendererInstanceID, const Hash128& hash,
                                                       Vector4f& out) const
{
    const TerrainChunks terrain = GetTerrainChunks(terrainRendererInstanceID);
    // Counts of zero or less must be turned away here, since both are divisors below and the x
    // count is also used for the remainder.
    if (terrain.firstSystem < 0 || terrain.numChunksInX <= 0 || terrain.numChunksInY <= 0)
        return false;
    // Stored counts may be any size: the product is taken in 64 bits, and the walk ends at the
    // last system there is.
    const int64_t chunkCount = int64_t(terrain.numChunksInX) * terrain.numChunksInY;
    const int64_t systemsLeft = int64_t(m_Systems.size()) - terrain.firstSystem;
    for (int32_t i = 0; i < std::min(chunkCount, systemsLeft); ++i)
    {
        const EnlightenSystemInformation* system = SystemAt(terrain.firstSystem + i);
        if (system == nullptr)
            return false;
        if (!(system->inputSystemHash == hash))
            continue;
        // Chunks are stored row by row with x running fastest. With 4 by 2 chunks, i = 5 is column
        // 1 of row 1: scale (0.25, 0.5), offset (0.25, 0.5).
        const float nx = float(terrain.numChunksInX), ny = float(terrain.numChunksInY);
        out = Vector4f(1.0f / nx, 1.0f / ny, float(i % terrain.numChunksInX) / nx,
                       float(i / terrain.numChunksInX) / ny);
        return true;
    }
    return false;
}

// Rebuilds from scratch because entries store positions in m_Renderers, which go stale when
// renderers are removed or read in anew.
void EnlightenSceneMapping::BuildRendererLookup()
{
    m_RendererLookup.clear();
    m_RendererLookup.reserve(m_Renderers.size());
    for (size_t i = 0; i < m_Renderers.size(); ++i)
        m_RendererLookup.push_back(LookupEntry{m_Renderers[i].renderer.GetInstanceID(), int32_t(i)});
    std::stable_sort(m_RendererLookup.begin(), m_RendererLookup.end(),
                     [](const LookupEntry& a, const LookupEntry& b) { return a.instanceID < b.instanceID; });
}

// Treats everything in the mapping as one scene. Without systems no range is added, whereas Append
// records a range even for a scene with zero systems.
void EnlightenSceneMapping::SetSingleSceneRange(int32_t sceneHandle)
{
    m_SceneRanges.clear();
    if (!m_Systems.empty())
        AddSceneRange(m_SceneRanges, sceneHandle, 0, int32_t(m_Systems.size()));
}

// The other mapping's indices count from its own zero, so each is shifted by the size its target
// array had before. With 10 systems and 30 renderers present, an appended systemId 0 becomes 10
// and a rendererIndex 2 becomes 32. The other mapping must be a separate object, as its arrays are
// walked while these grow.
void EnlightenSceneMapping::Append(int32_t sceneHandle, const EnlightenSceneMapping& other)
{
    // All three offsets are taken before the first push_back; read later, they would include the
    // records just appended.
    const int32_t systemOffset = int32_t(m_Systems.size());
    const uint32_t rendererOffset = uint32_t(m_Renderers.size());
    const int32_t atlasOffset = int32_t(m_SystemAtlases.size());
    AddSceneRange(m_SceneRanges, sceneHandle, systemOffset, int32_t(other.m_Systems.size()));
    for (EnlightenRendererInformation renderer : other.m_Renderers)
    {
        renderer.systemId = Moved(renderer.systemId, systemOffset);
        m_Renderers.push_back(renderer);
    }
    for (EnlightenSystemInformation system : other.m_Systems)
    {
        system.rendererIndex += rendererOffset;
        system.atlasIndex = Moved(system.atlasIndex, atlasOffset);
        m_Systems.push_back(system);
    }
    for (EnlightenSystemAtlasInformation atlas : other.m_SystemAtlases)
    {
        atlas.firstSystemId = Moved(atlas.firstSystemId, systemOffset);
        m_SystemAtlases.push_back(atlas);
    }
    for (EnlightenTerrainChunksInformation terrain : other.m_TerrainChunks)
    {
        terrain.firstSystemId = Moved(terrain.firstSystemId, systemOffset);
        m_TerrainChunks.push_back(terrain);
    }
    BuildRendererLookup();
}

// Relies on a scene's systems, renderers and atlases each lying in one block, as Append leaves
// them. The result tells holders of atlas indices how to renumber: if atlases 2 and 3 go, it
// carries 4, the first old index behind the gap, and -2, so old index 5 becomes 3.
IndexShift EnlightenSceneMapping::RemoveSceneRange(int32_t rangeIndex)
{
    if (rangeIndex < 0 || size_t(rangeIndex) >= m_SceneRanges.size())
        return IndexShift();
    // Copied, not referenced, because the erase below moves the next range into this slot.
    const SceneRange range = m_SceneRanges[size_t(rangeIndex)];
    const bool wasLast = size_t(rangeIndex) + 1 == m_SceneRanges.size();
    m_SceneRanges.erase(m_SceneRanges.begin() + rangeIndex);
    for (size_t i = size_t(rangeIndex); i < m_SceneRanges.size(); ++i)
        m_SceneRanges[i].first = Moved(m_SceneRanges[i].first, -int64_t(range.count));

    // The systems of the range, kept within the list.
    const int32_t first = std::clamp(range.first, 0, int32_t(m_Systems.size()));
    // The sum is formed in 64 bits so that a large stored first and count can't overflow, and a
    // negative count gives an empty span. For first 4 and count 3 the span is systems 4 to 6, with
    // end 7.
    const int32_t end = int32_t(std::clamp<int64_t>(int64_t(range.first) + std::max(range.count, 0), first,
                                                    int64_t(m_Systems.size())));
    const int32_t removedSystems = end - first;
    int32_t firstAtlasAfter = 0, removedAtlases = 0;
    if (removedSystems > 0)
    {
        const EnlightenSystemInformation& firstSystem = m_Systems[size_t(first)];
        const EnlightenSystemInformation& lastSystem = m_Systems[size_t(end - 1)];
        // The renderer block runs from the first system's start to the last system's end: starts
        // 10 and 15 with a last size of 2 give renderers 10 to 16. These bounds must be read
        // before the erases, which invalidate the two references.
        const size_t rendererBegin = std::min<size_t>(firstSystem.rendererIndex, m_Renderers.size());
        const size_t rendererEnd = std::clamp<size_t>(
            size_t(lastSystem.rendererIndex) + lastSystem.rendererSize, rendererBegin, m_Renderers.size());
        const uint32_t removedRenderers = uint32_t(rendererEnd - rendererBegin);
        // Atlas indices need not rise with the system index, so the lowest and highest are
        // searched for. If every system has -1, both bounds clamp to 0 and no atlas is removed.
        int32_t minAtlas = INT32_MAX, maxAtlas = INT32_MIN;
        for (int32_t i = first; i < end; ++i)
        {
            minAtlas = std::min(minAtlas, m_Systems[size_t(i)].atlasIndex);
            maxAtlas = std::max(maxAtlas, m_Systems[size_t(i)].atlasIndex);
        }
        const int32_t atlasBegin = std::clamp(minAtlas, 0, int32_t(m_SystemAtlases.size()));
        const int32_t atlasEnd =
            int32_t(std::clamp<int64_t>(int64_t(maxAtlas) + 1, atlasBegin, int64_t(m_SystemAtlases.size())));
        removedAtlases = atlasEnd - atlasBegin;
        firstAtlasAfter = atlasEnd;

        m_Renderers.erase(m_Renderers.begin() + rendererBegin, m_Renderers.begin() + rendererEnd);
        m_Systems.erase(m_Systems.begin() + first, m_Systems.begin() + end);
        m_SystemAtlases.erase(m_SystemAtlases.begin() + atlasBegin, m_SystemAtlases.begin() + atlasEnd);

        // Only records behind the gap are renumbered; those in front keep their positions and the
        // indices they hold.
        for (size_t i = rendererBegin; i < m_Renderers.size(); ++i)
            m_Renderers[i].systemId = Moved(m_Renderers[i].systemId, -removedSystems);
        for (size_t i = size_t(first); i < m_Systems.size(); ++i)
        {
            m_Systems[i].rendererIndex -= removedRenderers;
            m_Systems[i].atlasIndex = Moved(m_Systems[i].atlasIndex, -removedAtlases);
        }
        for (size_t i = size_t(atlasBegin); i < m_SystemAtlases.size(); ++i)
            m_SystemAtlases[i].firstSystemId = Moved(m_SystemAtlases[i].firstSystemId, -removedSystems);
        // Compacts in place and keeps the order; kept never passes i, so no unread entry is
        // overwritten. The comparisons use the old numbering: with systems 4 to 6 removed, a
        // terrain starting at 5 is dropped and one starting at 9 now starts at 6.
        size_t kept = 0;
        for (size_t i = 0; i < m_TerrainChunks.size(); ++i)
        {
            EnlightenTerrainChunksInformation terrain = m_TerrainChunks[i];
            if (terrain.firstSystemId >= first && terrain.firstSystemId < end)
                continue;
            if (terrain.firstSystemId >= end)
                terrain.firstSystemId = Moved(terrain.firstSystemId, -removedSystems);
            m_TerrainChunks[kept++] = terrain;
        }
        m_TerrainChunks.resize_uninitialized(kept);
    }
    BuildRendererLookup();
    // Nothing was stored behind the last range, so no remaining atlas index has to move.
    if (wasLast)
        return IndexShift();
    return IndexShift{firstAtlasAfter, -removedAtlases};
}

void EnlightenSceneMapping::Clear()
{
    m_Renderers.clear();
    m_Systems.clear();
    m_Probesets.clear();
    m_SceneRanges.clear();
    m_SystemAtlases.clear();
    m_TerrainChunks.clear();
    m_RendererLookup.clear();
}

// m_SceneRanges is not transferred, so reading leaves it as it was; SetSingleSceneRange can set it
// from the systems read. The lookup is derived data and is rebuilt after reading instead of being
// stored.
template <class TransferFunction> void EnlightenSceneMapping::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Renderers, "m_Renderers");
    transfer.Transfer(m_Systems, "m_Systems");
    transfer.Transfer(m_Probesets, "m_Probesets");
    transfer.Transfer(m_SystemAtlases, "m_SystemAtlases");
    transfer.Transfer(m_TerrainChunks, "m_TerrainChunks");
    if constexpr (TransferFunction::IsReading())
        BuildRendererLookup();
}

SK_INSTANTIATE_TRANSFER(EnlightenSceneMapping)

Vector4f GetDynamicLightmapScaleOffset(const Vector4f* systemScale,
                                       const EnlightenRendererInformation& renderer)
{
    const Vector4f& st = renderer.dynamicLightmapSTInSystem;
    if (systemScale == nullptr)
        return st;
    const Vector4f& s = *systemScale;
    // The result, applied after the system's own scale and offset, equals applying st alone; the
    // system's x and y scale must not be zero. In x, a system scale 0.5 and offset 0.25 with st
    // scale 0.25 and offset 0.5 give scale 0.5 and offset 0.375: coordinate 1 becomes 0.75 either
    // way.
    return Vector4f(st.x / s.x, st.y / s.y, st.z - s.z / s.x * st.x, st.w - s.w / s.y * st.y);
}

// Solves the weights in 2D after projecting along one axis, so a point off the triangle's plane is
// projected too. Points outside the triangle get negative weights; nothing is clamped.
void ComputeTriangleBarycentric(Vector3f& out, const Vector3f triangle[3], const Vector3f& point)
{
    // Dropping the axis where the normal is largest keeps the projected triangle as large as
    // possible; another choice could flatten it to a line seen edge-on.
    const Vector3f normal = Abs(Cross(triangle[1] - triangle[0], triangle[2] - triangle[0]));
    // The two axes kept: drop the one of the normal's largest component.
    int u = 1, v = 2;
    if (normal.y >= normal.x && normal.y >= normal.z)
        u = 0, v = 2;
    else if (normal.z >= normal.x && normal.z >= normal.y)
        u = 0, v = 1;
    auto at = [](const Vector3f& p, int axis) { return axis == 0 ? p.x : (axis == 1 ? p.y : p.z); };
    const float ax = at(triangle[0], u), ay = at(triangle[0], v);
    const float bx = at(triangle[1], u), by = at(triangle[1], v);
    const float cx = at(triangle[2], u), cy = at(triangle[2], v);
    const float px = at(point, u), py = at(point, v);
    const float denominator = (by - cy) * (ax - cx) + (cx - bx) * (ay - cy);
    // The denominator is twice the signed projected area. For a triangle without area the division
    // is skipped and the full weight goes to the first corner.
    if (denominator == 0.0f)
    {
        out = Vector3f(1.0f, 0.0f, 0.0f);
        return;
    }
    // The winding doesn't matter, as numerators and denominator change sign together. For corners
    // (0,0,0), (1,0,0), (0,1,0) and point (0.25,0.5,0) the denominator is 1 and the weights are
    // 0.25, 0.25 and 0.5.
    const float w0 = ((by - cy) * (px - cx) + (cx - bx) * (py - cy)) / denominator;
    const float w1 = ((cy - ay) * (px - cx) + (ax - cx) * (py - cy)) / denominator;
    out = Vector3f(w0, w1, 1.0f - w0 - w1);
}

// Appends to the list without clearing it. Persistent objects, those belonging to stored assets,
// are left out.
void CollectSceneRenderers(dynamic_array<Renderer*>& out)
{
    dynamic_array<Object*> objects(kMemTempAlloc);
    Object::FindObjectsOfType(*Renderer::GetTypeStatic(), objects);
    for (Object* object : objects)
    {
        if (!object->IsPersistent())
            out.push_back(static_cast<Renderer*>(object));
    }
}
