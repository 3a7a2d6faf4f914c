/*
 * Keeps the list of reflection probes, flattens them into index-aligned arrays and picks, for an
 * object's bounds, up to two cube probes and a blend factor between them. RebuildProbeData assigns
 * each probe its dataIndex and fills the records; ComputeBlend then works from that data alone,
 * without touching the probe objects. GetProbeSelectionBounds supplies the bounds and the optional
 * anchor index for such a selection, and GetNodeReflectionProbes runs it for a render node. A
 * dataIndex refers to the arrays of the latest rebuild, so adding or removing probes calls for a
 * new one before the records match the list again.
 */
#include "Runtime/Graphics/ReflectionProbeContext.h"
#include <algorithm>
#include <cmath>
#include <limits>
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/Graphics/BaseRenderer.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/ImageOperations.h"
#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Transform/Transform.h"

namespace
{
ReflectionProbeContext* s_Context = nullptr;

// Floor for overlap volumes and object volumes: flat or merely touching boxes still get a positive
// weight, and divisions by a volume stay off zero.
constexpr float kMinimumWeight = 1e-5f;
// Compared with a squared difference, so weights closer than about 0.0032 count as tied.
constexpr float kWeightTolerance = 1e-5f;

const Texture* ResolveTexture(int32_t instanceID)
{
    return instanceID != 0 ? PPtr<Texture>(instanceID).Dereference() : nullptr;
}

// The texture, or the built-in black cube (cube probes and the default) or black texture (cards).
const Texture* TextureOrBlack(const Texture* texture, bool card)
{
    if (texture != nullptr)
        return texture;
    // The casts give both branches one common pointer type, which the conditional operator needs.
    return card ? static_cast<const Texture*>(GetBlackTexture())
                : static_cast<const Texture*>(GetBlackCubeTexture());
}

int32_t TextureIDOf(const Texture* texture)
{
    return texture != nullptr ? texture->GetTextureID() : 0;
}

// Borders count as inside, so two equal boxes each lie inside the other.
bool ProbeBoxInside(const AABB& inner, const AABB& outer)
{
    const Vector3f innerMin = inner.GetMin(), innerMax = inner.GetMax();
    const Vector3f outerMin = outer.GetMin(), outerMax = outer.GetMax();
    return innerMin.x >= outerMin.x && innerMin.y >= outerMin.y && innerMin.z >= outerMin.z &&
           innerMax.x <= outerMax.x && innerMax.y <= outerMax.y && innerMax.z <= outerMax.z;
}

// The index must be valid for the cube arrays; boxes and shader data are kept the same length, so
// one index serves both.
ProbeBlendEntry ProbeEntryOf(const ReflectionProbeData& data, int32_t index)
{
    const CubeProbeShaderData& shader = data.cubeShaderData[size_t(index)];
    ProbeBlendEntry entry;
    entry.box = data.cubeBoxes[size_t(index)];
    entry.textureID = shader.textureID;
    entry.hdrDecode = shader.hdrDecode;
    entry.position = shader.position;
    entry.boxProjection = shader.boxProjection;
    return entry;
}

float ProbeSquaredLength(const Vector3f& v)
{
    return v.x * v.x + v.y * v.y + v.z * v.z;
}
} // namespace

// --- Records -------------------------------------------------------------------------------------

bool ProbeBlendData::operator==(const ProbeBlendData& other) const
{
    // Both entries are compared exactly, even when the blend factor gives the second one no share.
    for (int k = 0; k < 2; ++k)
    {
        const ProbeBlendEntry& a = entries[k];
        const ProbeBlendEntry& b = other.entries[k];
        if (a.box != b.box || a.textureID != b.textureID || !(a.hdrDecode == b.hdrDecode) ||
            !(a.position == b.position) || a.boxProjection != b.boxProjection)
            return false;
    }
    return blendFactor == other.blendFactor;
}

ReflectionProbeData::ReflectionProbeData(MemLabelId label)
    : cubeBoxes(label), cubeShaderData(label), cardFrames(label), cardShaderData(label)
{
}

// Gives back the memory of the four arrays; the default blend record is not touched.
void ReflectionProbeData::Free()
{
    cubeBoxes.clear_dealloc();
    cubeShaderData.clear_dealloc();
    cardFrames.clear_dealloc();
    cardShaderData.clear_dealloc();
}

// --- Probes --------------------------------------------------------------------------------------

int32_t ReflectionProbe::GetTexture() const
{
    switch (mode)
    {
    case kModeCustom:
        return customTexture.GetInstanceID();
    case kModeRealtime:
        // A target texture that no longer resolves falls through to the next choice.
        if (targetTexture.Dereference() != nullptr)
            return targetTexture.GetInstanceID();
        // Until the first rendering is finished the probe shows its baked texture instead of an
        // unfilled target.
        if (realtimeTexture != nullptr && renderedOnce)
            return realtimeTexture->GetInstanceID();
        return bakedTexture.GetInstanceID();
    case kModeBaked:
        return bakedTexture.GetInstanceID();
    default:
        // The returned 0 resolves to no texture, so SetProbeTexture ends up showing the built-in
        // black one.
        SK_LOG_ERROR(FormatBuffer("Unknown probe mode: %d", mode).Text());
        return 0;
    }
}

// Stores the instance id, not the pointer, so GetTransform yields null rather than a dangling
// pointer once the transform is destroyed.
void ReflectionProbe::SetTransform(const Transform* transform)
{
    transformID = transform != nullptr ? transform->GetInstanceID() : 0;
}

Transform* ReflectionProbe::GetTransform() const
{
    Object* object = Object::IDToPointer(transformID);
    return object != nullptr && object->Is<Transform>() ? static_cast<Transform*>(object) : nullptr;
}

// The box follows the transform's position but not its rotation or scale. Position (10, 0, 0),
// offset (0, 1, 0) and size (4, 2, -6) give center (10, 1, 0) and extent (2, 1, 3); Abs keeps the
// extent positive for negative sizes.
AABB ReflectionProbe::GetWorldBox() const
{
    const Transform* transform = GetTransform();
    const Vector3f position = transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
    return AABB(position + boxOffset, Abs(boxSize * 0.5f));
}

Vector4f GetProbeHDRDecodeValues(const Texture* texture, float intensity)
{
    const bool linearSpace = GetActiveColorSpace() == kLinearColorSpace;
    // A null texture is treated as usage mode 0 without a linear variant.
    const int32_t usage = texture != nullptr ? texture->GetUsageMode() : 0;
    const bool linearVariant = linearSpace && texture != nullptr && texture->GetStoredColorSpace() != 0;
    return GetTextureDecodeValuesWithIntensity(usage, linearVariant, linearSpace, intensity);
}

// --- Context -------------------------------------------------------------------------------------

ReflectionProbeContext::ReflectionProbeContext() : m_Probes(kMemDynamicArray), m_Data(kMemRenderer) {}

ReflectionProbeContext::~ReflectionProbeContext()
{
    // Pool entries go without their textures: the textures are objects of their own.
    for (ProbeTexturePoolEntry* entry : texturePool)
        SK_DELETE(entry, kMemRenderer);
    texturePool.clear_dealloc();
    m_Data.Free();
}

// Adding a probe twice has no effect. The list holds plain pointers, so a probe must be removed
// before it is freed, and it has no records until the next rebuild.
void ReflectionProbeContext::AddProbe(ReflectionProbe& probe)
{
    if (std::find(m_Probes.begin(), m_Probes.end(), &probe) == m_Probes.end())
        m_Probes.push_back(&probe);
}

void ReflectionProbeContext::RemoveProbe(ReflectionProbe& probe)
{
    auto found = std::find(m_Probes.begin(), m_Probes.end(), &probe);
    if (found == m_Probes.end())
        return;
    m_Probes.erase(found);
    // Marks the probe as having no record. The records in m_Data stay in place until the next
    // rebuild, so the indices of the other probes remain valid meanwhile.
    probe.dataIndex = -1;
    // Its queued update steps go with it (the probe may be freed next), and its textures are free
    // for other probes.
    auto names = [&probe](const ProbeUpdateRequest& request) { return request.probe == &probe; };
    immediateRequests.erase(std::remove_if(immediateRequests.begin(), immediateRequests.end(), names),
                            immediateRequests.end());
    slicedRequests.erase(std::remove_if(slicedRequests.begin(), slicedRequests.end(), names),
                         slicedRequests.end());
    // The pool keeps owning the entry and deletes it in the destructor; here it is just released
    // for reuse.
    if (probe.poolEntry != nullptr)
        probe.poolEntry->inUse = false;
    probe.poolEntry = nullptr;
    probe.updatePending = false;
    probe.updateInProgress = false;
}

void ReflectionProbeContext::RebuildProbeData()
{
    // 1.
    const size_t count = m_Probes.size();
    m_Data.cubeBoxes.clear();
    m_Data.cubeShaderData.clear();
    m_Data.cardFrames.clear();
    m_Data.cardShaderData.clear();
    // Each array gets room for the whole list, whatever the mix of types, so the pushes below need
    // not reallocate.
    m_Data.cubeBoxes.reserve(count);
    m_Data.cubeShaderData.reserve(count);
    m_Data.cardFrames.reserve(count);
    m_Data.cardShaderData.reserve(count);

    // 2. The default record.
    const Texture* fallback = TextureOrBlack(ResolveTexture(m_DefaultReflection), false);
    ProbeBlendEntry entry;
    const float infinity = std::numeric_limits<float>::infinity();
    // An infinite box makes the default apply everywhere.
    entry.box = AABB(Vector3f(0, 0, 0), Vector3f(infinity, infinity, infinity));
    entry.textureID = TextureIDOf(fallback);
    entry.hdrDecode = GetProbeHDRDecodeValues(fallback, m_DefaultIntensity);
    m_Data.defaultBlend.Clear();
    // The default fills both slots, because ComputeBlend takes its second entry from here when it
    // has just one probe.
    m_Data.defaultBlend.entries[0] = entry;
    m_Data.defaultBlend.entries[1] = entry;

    // 3.
    for (ReflectionProbe* probe : m_Probes)
    {
        // Cards and cubes are counted separately: a cube, a card and a cube get 0, 0 and 1, so a
        // dataIndex has meaning only together with the probe's type. The index is the array size
        // before the push.
        if (probe->type == ReflectionProbe::kTypeCard)
        {
            probe->dataIndex = int32_t(m_Data.cardFrames.size());
            m_Data.cardFrames.push_back(CardProbeFrame());
            m_Data.cardShaderData.push_back(CardProbeShaderData());
        }
        else if (probe->type == ReflectionProbe::kTypeCube)
        {
            probe->dataIndex = int32_t(m_Data.cubeBoxes.size());
            m_Data.cubeBoxes.push_back(AABB::zero);
            m_Data.cubeShaderData.push_back(CubeProbeShaderData());
        }
        else
        {
            // A probe of no known type has no entries to fill.
            probe->dataIndex = 0;
            continue;
        }
        FillProbeEntries(*probe);
    }
}

void ReflectionProbeContext::FillProbeEntries(ReflectionProbe& probe)
{
    // A dataIndex of -1 becomes a huge unsigned value, fails both range checks below and leaves
    // the arrays untouched.
    const size_t index = size_t(probe.dataIndex);
    const Texture* texture = ResolveTexture(probe.GetTexture());
    const Transform* transform = probe.GetTransform();
    if (probe.type == ReflectionProbe::kTypeCube && index < m_Data.cubeBoxes.size())
    {
        m_Data.cubeBoxes[index] = probe.GetWorldBox();
        CubeProbeShaderData& shader = m_Data.cubeShaderData[index];
        shader.position = transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
        shader.boxProjection = probe.boxProjection ? 1.0f : 0.0f;
        shader.importance = probe.importance;
    }
    else if (probe.type == ReflectionProbe::kTypeCard && index < m_Data.cardFrames.size())
    {
        const Matrix4x4f matrix =
            transform != nullptr ? transform->GetLocalToWorldMatrix() : Matrix4x4f::identity;
        const Vector3f scale =
            transform != nullptr ? transform->GetWorldScaleLossy() : Vector3f(1, 1, 1);
        m_Data.cardFrames[index] = CardProbeFrame{matrix.GetPosition(), matrix.GetAxisZ()};
        CardProbeShaderData& shader = m_Data.cardShaderData[index];
        // Dividing by the scale takes it out of the axis: an unrotated card with x scale 2 has the
        // axis (2, 0, 0), which becomes (1, 0, 0). The floor of 0.01 avoids a division by zero.
        shader.axisX = matrix.GetAxisX() / std::max(scale.x, 0.01f);
        shader.axisY = matrix.GetAxisY() / std::max(scale.y, 0.01f);
    }
    else
        return;
    SetProbeTexture(probe, texture);
}

// Touches just the texture id and decode values of an existing record, so a new texture needs no
// rebuild. A probe without a record is ignored.
void ReflectionProbeContext::SetProbeTexture(ReflectionProbe& probe, const Texture* texture)
{
    const size_t index = size_t(probe.dataIndex);
    const bool card = probe.type == ReflectionProbe::kTypeCard;
    const Texture* shown = TextureOrBlack(texture, card);
    if (!card && probe.type == ReflectionProbe::kTypeCube && index < m_Data.cubeShaderData.size())
    {
        m_Data.cubeShaderData[index].textureID = TextureIDOf(shown);
        m_Data.cubeShaderData[index].hdrDecode = GetProbeHDRDecodeValues(shown, probe.intensity);
    }
    else if (card && index < m_Data.cardShaderData.size())
    {
        m_Data.cardShaderData[index].textureID = TextureIDOf(shown);
        m_Data.cardShaderData[index].hdrDecode = GetProbeHDRDecodeValues(shown, probe.intensity);
    }
}

ReflectionProbeContext* GetReflectionProbeContext()
{
    return s_Context;
}

// Repeated calls keep the existing context.
void CreateReflectionProbeContext()
{
    if (s_Context == nullptr)
        s_Context = SK_NEW(ReflectionProbeContext, kMemRenderer)();
}

void DestroyReflectionProbeContext()
{
    SK_DELETE(s_Context, kMemRenderer);
    // Reset so that the getter reports no context and a later create builds a fresh one.
    s_Context = nullptr;
}

// --- Blending ------------------------------------------------------------------------------------

float IntersectionWeight(const AABB& a, const AABB& b)
{
    // The weight is the volume of the overlap, for example 6 for an overlap of 2 by 1 by 3.
    // Separate boxes give -1, which ComputeBlend rejects, while boxes that share just a face, edge
    // or corner get the minimum weight.
    const Vector3f low = Max(a.GetMin(), b.GetMin());
    const Vector3f high = Min(a.GetMax(), b.GetMax());
    if (low.x > high.x || low.y > high.y || low.z > high.z)
        return -1.0f;
    const Vector3f size = high - low;
    return std::max(size.x * size.y * size.z, kMinimumWeight);
}

// Importance decides first, then the larger overlap, then the nearer box center. Near-equal
// weights are why the order is not transitive: 1.000 ties with 1.003 and 1.003 with 1.006, yet
// 1.006 beats 1.000.
bool CompareProbeCandidates(const ProbeCandidate& x, const ProbeCandidate& y, const ReflectionProbeData& data,
                            const AABB& b)
{
    if (x.importance != y.importance)
        return x.importance > y.importance;
    const float difference = x.weight - y.weight;
    if (difference * difference > kWeightTolerance)
        return x.weight > y.weight;
    const Vector3f center = b.GetCenter();
    return ProbeSquaredLength(data.cubeBoxes[size_t(x.index)].GetCenter() - center) <
           ProbeSquaredLength(data.cubeBoxes[size_t(y.index)].GetCenter() - center);
}

float ProbeBlendFactor(float w0, float w1, int32_t i0, const AABB& box0, int32_t i1, const AABB& box1,
                       const AABB& b, int32_t usage)
{
    const Vector3f e = b.GetExtent();
    // The extent is half the size on each axis, hence the factor 8 for the full volume.
    const float volume = std::max(8.0f * e.x * e.y * e.z, kMinimumWeight);
    // With a single probe, usage 2 blends it with the default by coverage: an overlap of 2 in a
    // volume of 8 gives 0.25. Other usages give the probe the full share.
    if (w1 <= 0.0f)
        return usage == 2 ? std::min(std::max(w0 / volume, 0.0f), 1.0f) : 1.0f;
    // The more important probe takes the part of the object it covers, and the other gets the
    // rest: 6 of 8 gives 0.75, however large the second overlap is.
    if (i0 > i1)
        return w0 / volume;
    if (i1 > i0)
        return 1.0f - w1 / volume;
    // A probe nested in a larger one is treated like the more important one, so its reflections
    // take over where it reaches. Equal boxes pass this test first.
    if (ProbeBoxInside(box0, box1))
        return w0 / volume;
    if (ProbeBoxInside(box1, box0))
        return 1.0f - w1 / volume;
    // Boxes that merely overlap share by weight: 6 and 2 give 0.75.
    return w0 / (w0 + w1);
}

void ReflectionProbeContext::ComputeBlend(const ReflectionProbeData& data, const AABB& b, int16_t anchorIndex,
                                          int16_t anchorImportance, int32_t usage, ProbeBlendData& out)
{
    // 1.
    const int32_t cubeCount = int32_t(data.cubeBoxes.size());
    // Without cube probes there is nothing to select, so the default record is copied whole.
    if (cubeCount == 0 || anchorIndex >= cubeCount)
    {
        // An anchor index from other data than this record names no probe here either.
        out = data.defaultBlend;
        return;
    }
    // 2. to 4. The first two candidates in sorted order, picked in one pass: the weight tolerance
    // makes the order non-transitive, which a sort cannot be given safely.
    ProbeCandidate best[2];
    int32_t found = 0;
    if (anchorIndex >= 0)
    {
        // An anchor skips the search, even if the probe's box does not touch the bounds. Setting
        // usage to 3 then forces a factor of 1, and the second entry comes from the default.
        best[0] = ProbeCandidate{anchorIndex, 1.0f, anchorImportance};
        found = 1;
        usage = 3;
    }
    else
    {
        for (int32_t i = 0; i < cubeCount; ++i)
        {
            const float weight = IntersectionWeight(b, data.cubeBoxes[size_t(i)]);
            if (weight <= 0.0f)
                continue;
            const ProbeCandidate candidate{i, weight, data.cubeShaderData[size_t(i)].importance};
            // On a full tie the comparison is false both ways, so the probe with the lower index
            // keeps its place.
            if (found == 0 || CompareProbeCandidates(candidate, best[0], data, b))
            {
                // The former best moves down before it is overwritten. For the first candidate
                // this copies an unused value, which found = 1 keeps out of the result.
                best[1] = best[0];
                best[0] = candidate;
                found = std::min(found + 1, 2);
            }
            else if (found == 1 || CompareProbeCandidates(candidate, best[1], data, b))
            {
                best[1] = candidate;
                found = 2;
            }
        }
        if (found == 0)
        {
            out = data.defaultBlend;
            return;
        }
    }
    // 5.
    for (int32_t k = 0; k < 2; ++k)
        out.entries[k] = k < found ? ProbeEntryOf(data, best[k].index) : data.defaultBlend.entries[k];
    // 6.
    if (usage == 3)
        out.blendFactor = 1.0f;
    else if (found == 1)
        out.blendFactor = ProbeBlendFactor(best[0].weight, 0.0f, best[0].importance, out.entries[0].box, -1,
                                           AABB::zero, b, usage);
    else
        out.blendFactor =
            ProbeBlendFactor(best[0].weight, best[1].weight, best[0].importance, out.entries[0].box,
                             best[1].importance, out.entries[1].box, b, usage);
    // 7.
    for (ProbeBlendEntry& entry : out.entries)
    {
        // Grows the box of a box-projected entry until it encloses the object: a box from 0 to 10
        // and bounds from 8 to 12 give 0 to 12, so center 6 and extent 6. This must follow the
        // blend factor, whose nesting tests need the original boxes, and it changes the output
        // copy, not the shared records.
        if (entry.boxProjection <= 0.0f)
            continue;
        const Vector3f low = Min(entry.box.GetMin(), b.GetMin());
        const Vector3f high = Max(entry.box.GetMax(), b.GetMax());
        entry.box = AABB((low + high) * 0.5f, (high - low) * 0.5f);
    }
}

void GetNodeReflectionProbes(const ReflectionProbeData& data, const RenderNode& node,
                             const ProbeBlendData& defaultBlend, ProbeBlendData& out)
{
    // The usage is a two-bit field, so it ranges from 0 to 3. Zero means no selection at all, and
    // the node gets the default blend passed in by the caller.
    const uint32_t usage =
        (node.rendererFlags >> BaseRenderer::kReflectionProbeUsageShift) & BaseRenderer::kTwoBitMask;
    if (usage == 0)
    {
        out = defaultBlend;
        return;
    }
    ReflectionProbeContext::ComputeBlend(data, node.probeSelectionBounds, node.reflectionProbeIndex,
                                         node.reflectionProbeImportance, int32_t(usage), out);
}

const ReflectionProbe* GetProbeSelectionBounds(const Transform* anchor, const AABB& bounds, AABB& out,
                                               int16_t& anchorIndex, int16_t& anchorImportance)
{
    // 1. and 2.
    anchorIndex = -1;
    // An index of -1 tells ComputeBlend to search by overlap instead of using an anchor.
    anchorImportance = -1;
    out = bounds;
    if (anchor == nullptr)
        return nullptr;
    // 3. A cube probe on the anchor's game object.
    if (const ReflectionProbeContext* context = GetReflectionProbeContext())
    {
        for (const ReflectionProbe* probe : context->GetProbes())
        {
            // Card probes cannot serve as an anchor, because ComputeBlend reads the index as one
            // into the cube arrays; a probe without a record has no usable index.
            if (probe->type != ReflectionProbe::kTypeCube || probe->dataIndex == -1)
                continue;
            const Transform* transform = probe->GetTransform();
            if (transform == nullptr || transform->GetGameObjectPtr() != anchor->GetGameObjectPtr())
                continue;
            anchorIndex = int16_t(probe->dataIndex);
            anchorImportance = probe->importance;
            // The first match in list order wins. The output bounds stay those of the object, so a
            // box-projected entry still grows around the object and not around the anchor.
            return probe;
        }
    }
    // 4. No terrain interface is registered: the bounds move to the anchor.
    out = AABB(anchor->GetPosition(), bounds.GetExtent());
    // The size is kept and just the center moves: bounds with extent 1 and an anchor at (5, 0, 0)
    // cover x from 4 to 6. The index is still -1, so probes are searched around the anchor.
    return nullptr;
}
