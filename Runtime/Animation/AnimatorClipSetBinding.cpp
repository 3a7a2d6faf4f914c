/*
 * Merges the curve bindings of a list of clips into one sorted set of values and records, for each
 * clip, which of its curves feeds each value. CreateClipSetBinding runs in passes that depend on
 * each other: gather the unique bindings with their states, sort them, number them per value type,
 * write the keys and value constants, then fill the per-clip maps. BindingSet carries the entries
 * through these passes and is searched with the same equality while gathering and mapping, so an
 * Euler and a quaternion binding of one path land on one value. Both walks over a clip's bindings
 * rebuild curve offsets by adding up CurveSpan, so they must visit the bindings in stored order.
 */
#include "Runtime/Animation/AnimatorClipSetBinding.h"
#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationClipCurves.h"
#include "Runtime/Animation/MuscleClipConstant.h"
#include "Runtime/Animation/Runtime/EvaluationNameTable.h"
#include "Runtime/Animation/Runtime/ValueArray.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Memory/Memory.h"

namespace
{
constexpr uint16_t kTransformClassID = 4;
constexpr uint32_t kNotBindableType = 10;
constexpr uint8_t kAnimatorUnboundCustomType = 8;

// The numeric order matters: BindingBefore puts larger states first, and while gathering a state
// only rises, from new to constant to varying.
enum BindingState : int32_t
{
    kStateNew = 0,
    kStateConstant = 1,
    kStateVarying = 2,
};

// Folds Euler into rotation so that comparing, sorting and hashing treat both forms as one
// rotation value. Code that needs to know how a clip stores the rotation must test the raw
// attribute instead.
uint32_t RotationLike(uint32_t attribute)
{
    return attribute == kTransformBindingEuler ? uint32_t(kTransformBindingRotation) : attribute;
}

bool IsTransform(const StoredGenericBinding& binding)
{
    return binding.classID == kTransformClassID;
}

// The number of consecutive float curves a binding takes in its clip. A position, a quaternion
// rotation and a float binding in that order start at offsets 0, 3 and 7, and the next binding
// starts at 8. A wrong span would shift every later binding of the clip.
uint32_t CurveSpan(const StoredGenericBinding& binding)
{
    if (!IsTransform(binding))
        return 1;
    if (binding.attribute == kTransformBindingRotation)
        return 4;
    if (binding.attribute == kTransformBindingPosition || binding.attribute == kTransformBindingScale ||
        binding.attribute == kTransformBindingEuler)
        return 3;
    return 1;
}

// Bindings that BindingsEqual accepts must hash alike, or Insert would make two slots for one
// value. 0x20002 is 2 * 65537, so an Euler binding hashes like attribute 2 on the same path, which
// relies on the rotation constant being 2. Script, class and custom type are left out; that costs
// extra collisions, which the equality test settles.
uint32_t BindingHash(const StoredGenericBinding& binding)
{
    return binding.path ^
           (binding.attribute == kTransformBindingEuler ? 0x20002u : binding.attribute * 65537u);
}

bool BindingsEqual(const StoredGenericBinding& a, const StoredGenericBinding& b)
{
    if (a.path != b.path || RotationLike(a.attribute) != RotationLike(b.attribute) ||
        a.script.GetInstanceID() != b.script.GetInstanceID() || a.classID != b.classID ||
        a.isPPtrCurve != b.isPPtrCurve)
        return false;
    // For an Euler binding the custom type carries the rotation order, which may differ between
    // clips that drive the same rotation, so it must not split the value in two.
    const bool bothRotationLike = RotationLike(a.attribute) == kTransformBindingRotation &&
                                  RotationLike(b.attribute) == kTransformBindingRotation;
    return bothRotationLike || a.customType == b.customType;
}

// One value of the merged set. The values array is meaningful only while the state is constant,
// and its four floats fit the widest span, a quaternion. Type and index are filled in after
// sorting; the index counts within the type and stays -1 for a value that is not evaluated.
struct UniqueBinding
{
    StoredGenericBinding binding;
    int32_t state = kStateNew;
    float values[4] = {};
    uint32_t type = kNotBindableType;
    int32_t index = -1;
};

// Larger state first; transforms by attribute (rotation-like together) then path; then the others.
bool BindingBefore(const UniqueBinding& x, const UniqueBinding& y)
{
    // Puts every varying transform ahead of every constant one, which lets a single count,
    // varyingTransformCount, split the transform list.
    if (x.state != y.state)
        return x.state > y.state;
    const StoredGenericBinding& a = x.binding;
    const StoredGenericBinding& b = y.binding;
    if (IsTransform(a) && IsTransform(b))
    {
        if (RotationLike(a.attribute) != RotationLike(b.attribute))
            return RotationLike(a.attribute) < RotationLike(b.attribute);
        // Transform entries that still tie here keep their gathering order, because the caller
        // sorts with a stable sort.
        return a.path < b.path;
    }
    if (IsTransform(a) != IsTransform(b))
        return IsTransform(a);
    if (a.classID != b.classID)
        return a.classID < b.classID;
    if (a.isPPtrCurve != b.isPPtrCurve)
        return a.isPPtrCurve < b.isPPtrCurve;
    if (a.customType != b.customType)
        return a.customType < b.customType;
    if (a.path != b.path)
        return a.path < b.path;
    if (a.script.GetInstanceID() != b.script.GetInstanceID())
        return a.script.GetInstanceID() < b.script.GetInstanceID();
    return RotationLike(a.attribute) < RotationLike(b.attribute);
}

// Chooses the value type, and with it the counter that numbers the value. Both rotation forms give
// the quaternion type, so they share one index range and their maps have the same length.
uint32_t ValueTypeOf(const StoredGenericBinding& binding)
{
    if (IsTransform(binding))
    {
        switch (binding.attribute)
        {
        case kTransformBindingPosition:
            return motrix::kPositionType;
        case kTransformBindingRotation:
        case kTransformBindingEuler:
            return motrix::kQuaternionType;
        case kTransformBindingScale:
            return motrix::kScaleType;
        default:
            return kNotBindableType;
        }
    }
    if (binding.isPPtrCurve != 0)
        return motrix::kInt32Type;
    if (binding.classID == ClassID::Animator && binding.customType == kAnimatorUnboundCustomType)
        return kNotBindableType;
    return motrix::kFloatType;
}

// Used by the gathering pass and by the mapping pass alike. The two must agree, since the mapping
// pass looks up bindings that only the gathering pass inserts.
bool SourceCounts(const ClipSetSource& source)
{
    return source.clip != nullptr && source.muscle != nullptr && !source.muscle->m_Clip.IsNull();
}

AnimatedPropertyKey KeyOf(const StoredGenericBinding& binding)
{
    AnimatedPropertyKey key;
    key.path = binding.path;
    key.attribute = binding.attribute;
    key.script = binding.script.GetInstanceID();
    key.classID = binding.classID;
    key.customBinding = binding.customType;
    key.isObjectReferenceCurve = binding.isPPtrCurve;
    return key;
}

// The unique bindings with a hash index over them (equal bindings share a slot).
class BindingSet
{
public:
    // The slot of the binding, added as new when absent.
    size_t Insert(const StoredGenericBinding& binding)
    {
        // Different bindings can share a hash, so each candidate in the range is compared in full.
        // The result is a position rather than a pointer because adding an entry may move the
        // others.
        const uint32_t hash = BindingHash(binding);
        auto range = m_ByHash.equal_range(hash);
        for (auto it = range.first; it != range.second; ++it)
            if (BindingsEqual(m_Entries[it->second].binding, binding))
                return it->second;
        // The slot keeps the first binding seen. A later equal one is not stored, so for a
        // rotation the first counting clip decides whether the slot's attribute reads as Euler or
        // quaternion.
        m_Entries.push_back(UniqueBinding{binding});
        m_ByHash.emplace(hash, m_Entries.size() - 1);
        return m_Entries.size() - 1;
    }
    const UniqueBinding* Find(const StoredGenericBinding& binding) const
    {
        // The returned pointer holds until the next Insert or reordering of the entries.
        auto range = m_ByHash.equal_range(BindingHash(binding));
        for (auto it = range.first; it != range.second; ++it)
            if (BindingsEqual(m_Entries[it->second].binding, binding))
                return &m_Entries[it->second];
        return nullptr;
    }
    std::vector<UniqueBinding>& Entries() { return m_Entries; }
    // Rebuilds the index after the entries were reordered.
    void Reindex()
    {
        // The index stores positions, and sorting changes them. Without this step Find would
        // compare against the wrong entries after the sort.
        m_ByHash.clear();
        for (size_t i = 0; i < m_Entries.size(); ++i)
            m_ByHash.emplace(BindingHash(m_Entries[i].binding), i);
    }

private:
    std::vector<UniqueBinding> m_Entries;
    std::unordered_multimap<uint32_t, size_t> m_ByHash;
};

// The clip's constant curve values at curve offset `c`, or null when the binding's curves are not
// all in the constant part.
const float* ConstantValuesAt(const motrix::Clip& clip, uint32_t c, uint32_t span)
{
    // A clip's curves are numbered with the streamed ones first, then the dense ones, then the
    // constant ones. With 10 streamed and 5 dense curves, offset 17 is constant number 2, and a
    // span of 3 needs at least 5 stored constants.
    const uint32_t sampled = clip.m_StreamedClip.curveCount + clip.m_DenseClip.m_CurveCount;
    if (c < sampled)
        return nullptr;
    const uint32_t first = c - sampled;
    // The sum is taken in 64 bits so that a large offset cannot wrap around and pass the bounds
    // check.
    if (clip.m_ConstantClip.data.IsNull() || uint64_t(first) + span > clip.m_ConstantClip.dataSize)
        return nullptr;
    return clip.m_ConstantClip.data.Get() + first;
}
} // namespace

ClipSetSource ClipSetSourceOf(AnimationClip* clip)
{
    // The source borrows the clip's own arrays and copies nothing. The built set keeps the clip
    // and reference table pointers, so those must stay in place for as long as the set is used,
    // while the binding array is read only during the build.
    ClipSetSource source;
    source.clip = clip;
    if (clip == nullptr)
        return source;
    source.muscle = clip->GetMuscleClip();
    source.bindings = clip->m_ClipBindingConstant.genericBindings.data();
    source.bindingCount = clip->m_ClipBindingConstant.genericBindings.size();
    source.referenceTable = &clip->m_ClipBindingConstant.pptrCurveMapping;
    return source;
}

// Every input clip gets an entry at its own position, even one that does not count, so index i of
// the results belongs to clips[i]. The value constant comes from the allocator passed here, and
// the same one must be given to DestroyClipSetBinding.
ClipSetBinding* CreateClipSetBinding(const ClipSetSource* clips, size_t clipCount,
                                     const motrix::ValueArrayConstant* parameters,
                                     motrix::memory::Allocator& allocator)
{
    BindingSet set;
    uint8_t flags = 0;
    // Gather: every binding of every counting clip, its state from the clips' constant parts.
    for (size_t i = 0; i < clipCount; ++i)
    {
        const ClipSetSource& source = clips[i];
        if (!SourceCounts(source))
            continue;
        for (int32_t slot = 0; slot < 7; ++slot)
            if (source.muscle->m_IndexArray[slot] != -1)
                flags |= 1;
        const motrix::Clip& clip = *source.muscle->m_Clip.Get();
        // Running curve offset within this clip; it grows by each binding's span.
        uint32_t c = 0;
        for (size_t b = 0; b < source.bindingCount; ++b)
        {
            const StoredGenericBinding& binding = source.bindings[b];
            const uint32_t span = CurveSpan(binding);
            // The reference is taken anew for each binding because Insert may grow the vector and
            // move its entries.
            UniqueBinding& entry = set.Entries()[set.Insert(binding)];
            // Only transforms can be constant. Any other binding gets null here and is marked
            // varying at once.
            const float* values = IsTransform(binding) ? ConstantValuesAt(clip, c, span) : nullptr;
            // Varying is final: no later clip can turn an entry back to constant. If two clips
            // hold a scale at (1, 1, 1) the entry stays constant, and a third clip with (1, 2, 1)
            // makes it varying. A clip that lacks the binding leaves the state alone. The
            // comparison is by bytes, so 0.0 and -0.0 count as different.
            if (values == nullptr)
                entry.state = kStateVarying;
            else if (entry.state == kStateNew)
            {
                entry.state = kStateConstant;
                std::memcpy(entry.values, values, span * sizeof(float));
            }
            else if (entry.state == kStateConstant &&
                     std::memcmp(entry.values, values, span * sizeof(float)) != 0)
                entry.state = kStateVarying;
            c += span;
        }
    }

    std::vector<UniqueBinding>& unique = set.Entries();
    // Sorting must come before numbering, since the indices, the key lists and the value constants
    // all follow this order.
    std::stable_sort(unique.begin(), unique.end(), BindingBefore);
    set.Reindex();

    ClipSetBinding* result = SK_NEW(ClipSetBinding, kMemAnimation)();
    result->flags = flags;
    // One counter per value type, indexed by the type itself.
    uint32_t counts[11] = {};
    for (UniqueBinding& entry : unique)
    {
        entry.type = ValueTypeOf(entry.binding);
        // Numbers run separately for each type: two floats and one position get 0, 1 and 0. Values
        // that are not bindable take no number.
        entry.index = entry.type == kNotBindableType ? -1 : int32_t(counts[entry.type]++);
    }
    result->positionCount = counts[motrix::kPositionType];
    result->rotationCount = counts[motrix::kQuaternionType];
    result->scaleCount = counts[motrix::kScaleType];

    for (const UniqueBinding& entry : unique)
    {
        if (IsTransform(entry.binding))
        {
            result->transformBindings.push_back(
                TransformBindingKey{entry.binding.path, int32_t(entry.binding.attribute)});
            // Since varying transforms sort first, the last assignment leaves the count of varying
            // ones: with three varying and two constant transforms it ends at 3. The constant ones
            // append their floats in the same order as their bindings.
            if (entry.state == kStateVarying)
                result->varyingTransformCount = uint32_t(result->transformBindings.size());
            else
                for (uint32_t k = 0; k < CurveSpan(entry.binding); ++k)
                    result->constantTransformValues.push_back(entry.values[k]);
        }
        else if (entry.type == motrix::kFloatType)
            result->floatKeys.push_back(KeyOf(entry.binding));
        else if (entry.type == motrix::kInt32Type)
            result->referenceKeys.push_back(KeyOf(entry.binding));
    }

    // The value layout: floats, object references, transforms.
    const uint32_t valueCount =
        uint32_t(result->floatKeys.size() + result->referenceKeys.size() + result->transformBindings.size());
    // The count equals the sum of the three lists written below, so the loops fill every slot and
    // the type passed here is replaced in each.
    result->values = motrix::CreateValueArrayConstant(motrix::kFloatType, valueCount, allocator);
    if (result->values == nullptr)
    {
        SK_DELETE(result, kMemAnimation);
        return nullptr;
    }
    {
        // With two floats, one reference and two transforms, the values take slots 0 to 1, 2, and
        // 3 to 4. A float's or reference's list position equals its index within the type because
        // both come from the same sorted walk. Floats and references are identified by attribute,
        // transforms by path.
        motrix::ValueConstant* out = result->values->m_ValueArray.Get();
        uint32_t v = 0;
        for (size_t i = 0; i < result->floatKeys.size(); ++i, ++v)
            out[v] = motrix::ValueConstant{result->floatKeys[i].attribute, motrix::kFloatType, uint32_t(i)};
        for (size_t i = 0; i < result->referenceKeys.size(); ++i, ++v)
            out[v] =
                motrix::ValueConstant{result->referenceKeys[i].attribute, motrix::kInt32Type, uint32_t(i)};
        for (const UniqueBinding& entry : unique)
            if (IsTransform(entry.binding))
                out[v++] = motrix::ValueConstant{entry.binding.path, entry.type, uint32_t(entry.index)};
    }

    // Per clip: its curves for each value.
    result->clips.resize(clipCount);
    // Both arrays get their final size before the loop, because clipBindings stores the address of
    // each entry's binding. Resizing the clips afterwards would leave those addresses dangling.
    result->clipBindings.resize(clipCount);
    for (size_t i = 0; i < clipCount; ++i)
    {
        const ClipSetSource& source = clips[i];
        ClipSetBindingEntry& entry = result->clips[i];
        entry.clip = source.clip;
        entry.counts = SourceCounts(source);
        if (entry.counts)
        {
            entry.referenceTable = source.referenceTable;
            // Listed in the order of the Map enum. The quaternion, Euler and Euler order maps are
            // all indexed by the rotation index, hence the same size three times.
            const uint32_t sizes[ClipSetBindingEntry::kMapCount] = {result->positionCount,
                                                                    result->rotationCount,
                                                                    result->rotationCount,
                                                                    result->rotationCount,
                                                                    result->scaleCount,
                                                                    uint32_t(result->floatKeys.size()),
                                                                    uint32_t(result->referenceKeys.size())};
            // A map slot that stays at -1 tells the evaluation that this clip has no curve for the
            // value.
            for (int32_t m = 0; m < ClipSetBindingEntry::kMapCount; ++m)
                entry.maps[m].resize_initialized(sizes[m], int16_t(-1));
            uint32_t c = 0, pastLastVarying = 0;
            for (size_t b = 0; b < source.bindingCount; ++b)
            {
                const StoredGenericBinding& binding = source.bindings[b];
                const uint32_t span = CurveSpan(binding);
                const UniqueBinding* value = set.Find(binding);
                if (value != nullptr && value->index >= 0)
                {
                    const size_t index = size_t(value->index);
                    const int16_t curve = int16_t(c);
                    switch (value->type)
                    {
                    case motrix::kPositionType:
                        entry.maps[ClipSetBindingEntry::kPositionMap][index] = curve;
                        break;
                    case motrix::kScaleType:
                        entry.maps[ClipSetBindingEntry::kScaleMap][index] = curve;
                        break;
                    case motrix::kFloatType:
                        entry.maps[ClipSetBindingEntry::kFloatMap][index] = curve;
                        break;
                    case motrix::kInt32Type:
                        entry.maps[ClipSetBindingEntry::kReferenceMap][index] = curve;
                        break;
                    case motrix::kQuaternionType:
                        // The test uses this clip's own binding, not the shared slot, because
                        // another clip may store the same rotation in the other form. A custom
                        // type of 14 is stored as order 4.
                        if (binding.attribute == kTransformBindingEuler)
                        {
                            entry.maps[ClipSetBindingEntry::kEulerMap][index] = curve;
                            entry.maps[ClipSetBindingEntry::kEulerOrderMap][index] =
                                int16_t(binding.customType - 10);
                        }
                        else
                            entry.maps[ClipSetBindingEntry::kRotationMap][index] = curve;
                        break;
                    default:
                        break;
                    }
                }
                c += span;
                // The state is that of the whole set, so a curve that is constant in this clip
                // still counts when the value varies across clips. With a varying position, a
                // constant rotation and a float, this ends at 3 + 4 + 1 = 8.
                if (value != nullptr && value->state == kStateVarying)
                    pastLastVarying = c;
            }
            int32_t largestSlot = -1;
            for (size_t s = 0; s < motrix::ClipMuscleConstant::kIndexCount; ++s)
                largestSlot = std::max(largestSlot, source.muscle->m_IndexArray[s]);
            // Sampling must also reach the highest curve a muscle slot uses. If bindings need 8
            // curves and the largest slot index is 11, 12 are sampled; with no slot bound, -1 + 1
            // adds nothing.
            entry.sampledCurveCount = std::max(pastLastVarying, uint32_t(largestSlot + 1));
            // These pointers lead into the entry's own maps, so the maps must not be resized from
            // here on.
            entry.binding.m_PositionCurves = entry.maps[ClipSetBindingEntry::kPositionMap].data();
            entry.binding.m_QuaternionCurves = entry.maps[ClipSetBindingEntry::kRotationMap].data();
            entry.binding.m_EulerCurves = entry.maps[ClipSetBindingEntry::kEulerMap].data();
            entry.binding.m_EulerOrders = entry.maps[ClipSetBindingEntry::kEulerOrderMap].data();
            entry.binding.m_ScaleCurves = entry.maps[ClipSetBindingEntry::kScaleMap].data();
            entry.binding.m_FloatCurves = entry.maps[ClipSetBindingEntry::kFloatMap].data();
            entry.binding.m_IntCurves = entry.maps[ClipSetBindingEntry::kReferenceMap].data();
        }
        // A clip that does not count gets a null binding and zero sampled curves.
        result->clipBindings[i] = motrix::AnimatorClipBinding{entry.clip, entry.sampledCurveCount,
                                                              entry.counts ? &entry.binding : nullptr};
    }

    // Parameters whose float value a curve drives (an Animator float binding of the parameter's id).
    if (parameters != nullptr)
    {
        // Parameters start at -1 and keep it when no Animator float key carries their id. The
        // first matching key wins.
        result->parameterCurveValues.resize_initialized(parameters->m_Count, -1);
        for (uint32_t p = 0; p < parameters->m_Count; ++p)
            for (size_t f = 0; f < result->floatKeys.size(); ++f)
                if (result->floatKeys[f].classID == ClassID::Animator &&
                    result->floatKeys[f].attribute == parameters->m_ValueArray[p].m_ID)
                {
                    result->parameterCurveValues[p] = int32_t(f);
                    break;
                }
    }

    const int32_t gravity = motrix::FindValueIndex(
        result->values, motrix::GetEvaluationNameID(motrix::kEvaluationNameGravityWeight));
    // The search returns a position in the whole value array, which is translated here into the
    // value's index within its type.
    result->gravityWeightIndex = gravity >= 0 ? int32_t(result->values->m_ValueArray[gravity].m_Index) : -1;
    return result;
}

void DestroyClipSetBinding(ClipSetBinding* binding, motrix::memory::Allocator& allocator)
{
    if (binding == nullptr)
        return;
    // The value constant must go first, while the set still holds the pointer to it.
    motrix::DestroyValueArrayConstant(binding->values, allocator);
    SK_DELETE(binding, kMemAnimation);
}

AnimatorBindingInput MakeAnimatorBindingInput(const ClipSetBinding& binding)
{
    AnimatorBindingInput input;
    input.floatKeys = binding.floatKeys.data();
    input.floatKeyCount = uint32_t(binding.floatKeys.size());
    input.referenceKeys = binding.referenceKeys.data();
    input.referenceKeyCount = uint32_t(binding.referenceKeys.size());
    input.transformBindings = binding.transformBindings.data();
    input.transformBindingCount = uint32_t(binding.transformBindings.size());
    input.animatedTransformCount = binding.varyingTransformCount;
    // These floats begin with the transform at animatedTransformCount, not with the first
    // transform. A reader has to advance by the span of each binding.
    input.constantValues = binding.constantTransformValues.data();
    return input;
}
