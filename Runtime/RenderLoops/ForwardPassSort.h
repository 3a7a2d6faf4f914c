#pragma once
// The draw orders of the forward loop's pass entries, and of the deferred shading loop's reflection
// probes.
//
// Opaque order (a before b at the first step that tells them apart): node sort key; queue; an
// object's first pass before any additional pass; when both nodes are statically batched, material
// id as unsigned, static-batch id, first sub-mesh (the end of the comparison); a statically batched
// node before one that is not; with front to back, the top 8 bits of the sort distance's bit pattern
// (distance bands); lightmap word; shader instance id; material id as signed; pass index; batch key
// descending; sort distance descending; node tie key descending; object index.
//
// Transparent order: node sort key; queue; sort distance (back to front); node tie key; material
// slot when the material ids differ; first passes first; the static-batch steps of the opaque
// order; lightmap word, shader instance id, material id (signed), pass index; object index.
//
// Thread rules: a comparator reads the objects and nodes it names, which nobody changes while a
// sort runs.
#include <cstdint>
#include <cstring>
#include "Runtime/Camera/RenderObjectLists.h"
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/Shaders/Shader.h"

namespace Shadrix
{
class Pass;
}

// One drawn pass of one object of the forward loop.
struct ForwardPassEntry
{
    Shadrix::Pass* pass = nullptr;
    int32_t objectIndex = 0;
    // Bits 0-7 the pass index, 8-15 the light mode; ForwardPassBits above.
    uint32_t packed = 0;
};

enum ForwardPassBits : uint32_t
{
    kForwardPassFirst = 1u << 24,
    kForwardPassOfSeveral = 1u << 25,
    kForwardPassGrabFirst = 1u << 26,
};

inline int32_t ForwardPassIndex(uint32_t packed)
{
    return int32_t(packed & 0xFFu);
}
inline int32_t ForwardPassLightMode(uint32_t packed)
{
    return int32_t((packed >> 8) & 0xFFu);
}

namespace ForwardPassSortDetail
{
inline uint32_t FloatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}
inline uint32_t LightmapWord(const RenderNode& node)
{
    return uint32_t(node.lightmapIndex) | (uint32_t(node.lightmapIndexDynamic) << 16);
}
inline int32_t ShaderID(const Shader* shader)
{
    return shader != nullptr ? shader->GetInstanceID() : 0;
}
// The static-batch steps: 1 or -1 when they decide, 0 when they do not.
inline int StaticBatchOrder(const RenderObjectData& a, const RenderNode& na, const RenderObjectData& b,
                            const RenderNode& nb)
{
    const bool batchedA = na.subMeshCount != 0, batchedB = nb.subMeshCount != 0;
    if (batchedA && batchedB)
    {
        if (a.materialID != b.materialID)
            return uint32_t(a.materialID) < uint32_t(b.materialID) ? 1 : -1;
        if (na.staticBatchID != nb.staticBatchID)
            return na.staticBatchID < nb.staticBatchID ? 1 : -1;
        if (na.firstSubMesh != nb.firstSubMesh)
            return na.firstSubMesh < nb.firstSubMesh ? 1 : -1;
        return -2; // equal: the comparison ends
    }
    if (batchedA != batchedB)
        return batchedA ? 1 : -1;
    return 0;
}
} // namespace ForwardPassSortDetail

struct ForwardOpaquePassLess
{
    const RenderObjectData* objects = nullptr;
    const RenderNode* nodes = nullptr;
    bool frontToBack = false;

    bool operator()(const ForwardPassEntry& x, const ForwardPassEntry& y) const
    {
        using namespace ForwardPassSortDetail;
        const RenderObjectData& a = objects[x.objectIndex];
        const RenderObjectData& b = objects[y.objectIndex];
        const RenderNode& na = nodes[a.nodeIndex];
        const RenderNode& nb = nodes[b.nodeIndex];
        if (na.sortKey != nb.sortKey)
            return na.sortKey < nb.sortKey;
        if (a.queue != b.queue)
            return a.queue < b.queue;
        const bool firstA = (x.packed & kForwardPassFirst) != 0, firstB = (y.packed & kForwardPassFirst) != 0;
        if (firstA != firstB)
            return firstA;
        if (const int order = StaticBatchOrder(a, na, b, nb))
            return order == 1;
        if (frontToBack)
        {
            const uint32_t bandA = FloatBits(a.sortDistance) >> 24, bandB = FloatBits(b.sortDistance) >> 24;
            if (bandA != bandB)
                return bandA < bandB;
        }
        const uint32_t lightmapA = LightmapWord(na), lightmapB = LightmapWord(nb);
        if (lightmapA != lightmapB)
            return lightmapA < lightmapB;
        if (a.shader != b.shader)
        {
            const int32_t shaderA = ShaderID(a.shader), shaderB = ShaderID(b.shader);
            if (shaderA != shaderB)
                return shaderA < shaderB;
        }
        if (a.materialID != b.materialID)
            return a.materialID < b.materialID;
        const uint32_t passA = x.packed & 0xFFu, passB = y.packed & 0xFFu;
        if (passA != passB)
            return passA < passB;
        if (a.batchKey != b.batchKey)
            return a.batchKey > b.batchKey;
        if (a.sortDistance != b.sortDistance)
            return a.sortDistance > b.sortDistance;
        if (na.tieKey != nb.tieKey)
            return na.tieKey > nb.tieKey;
        return x.objectIndex < y.objectIndex;
    }
};

struct ForwardTransparentPassLess
{
    const RenderObjectData* objects = nullptr;
    const RenderNode* nodes = nullptr;

    bool operator()(const ForwardPassEntry& x, const ForwardPassEntry& y) const
    {
        using namespace ForwardPassSortDetail;
        const RenderObjectData& a = objects[x.objectIndex];
        const RenderObjectData& b = objects[y.objectIndex];
        const RenderNode& na = nodes[a.nodeIndex];
        const RenderNode& nb = nodes[b.nodeIndex];
        if (na.sortKey != nb.sortKey)
            return na.sortKey < nb.sortKey;
        if (a.queue != b.queue)
            return a.queue < b.queue;
        if (a.sortDistance != b.sortDistance)
            return a.sortDistance < b.sortDistance;
        if (na.tieKey != nb.tieKey)
            return na.tieKey < nb.tieKey;
        if (a.materialID != b.materialID && a.materialSlot != b.materialSlot)
            return a.materialSlot < b.materialSlot;
        const bool firstA = (x.packed & kForwardPassFirst) != 0, firstB = (y.packed & kForwardPassFirst) != 0;
        if (firstA != firstB)
            return firstA;
        if (const int order = StaticBatchOrder(a, na, b, nb))
            return order == 1;
        const uint32_t lightmapA = LightmapWord(na), lightmapB = LightmapWord(nb);
        if (lightmapA != lightmapB)
            return lightmapA < lightmapB;
        if (a.shader != b.shader)
        {
            const int32_t shaderA = ShaderID(a.shader), shaderB = ShaderID(b.shader);
            if (shaderA != shaderB)
                return shaderA < shaderB;
        }
        if (a.materialID != b.materialID)
            return a.materialID < b.materialID;
        const uint32_t passA = x.packed & 0xFFu, passB = y.packed & 0xFFu;
        if (passA != passB)
            return passA < passB;
        return x.objectIndex < y.objectIndex;
    }
};

// Sorts the entries in the opaque or the transparent order (RenderSort with the count as budget).
void SortForwardPasses(ForwardPassEntry* entries, size_t count, const RenderObjectData* objects,
                       const RenderNode* nodes, bool opaque, bool frontToBack);

// The sort of a pass list as a job: the job sorts the entries and frees its record; whoever draws
// the list waits on the fence first. The entries, objects and nodes stay unchanged until then.
struct JobFence;
struct ForwardPassSortJobData
{
    ForwardPassEntry* first = nullptr;
    ForwardPassEntry* last = nullptr;
    size_t count = 0;
    const RenderObjectData* objects = nullptr;
    const RenderNode* nodes = nullptr;
    bool frontToBack = false;
};
void SortForwardOpaquePassesJob(void* data);
void SortForwardTransparentPassesJob(void* data);
void ScheduleForwardPassSort(JobFence& fence, ForwardPassEntry* entries, size_t count,
                             const RenderObjectData* objects, const RenderNode* nodes, bool opaque,
                             bool frontToBack);

// A deferred reflection probe as its order reads it.
struct ReflectionProbeSortRecord
{
    int16_t importance = 1;
    // Half the box size.
    float halfSize[3] = {0.0f, 0.0f, 0.0f};
};
// Importance ascending (a null record counts 1), then larger boxes first (a null record's is 0), so
// smaller probes draw over larger ones.
bool CompareReflectionProbes(const ReflectionProbeSortRecord* a, const ReflectionProbeSortRecord* b);
