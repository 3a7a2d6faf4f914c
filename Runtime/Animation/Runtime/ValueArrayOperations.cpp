/*
 * Allocates and processes the storage that a ValueArrayConstant describes, along with per-value
 * byte masks and float weights. Each object is one block carved by type counts, so objects made
 * from the same constant match slot for slot. Blending has two routes. AccumulateValues sums
 * weighted inputs, one call per input, starting from a cleared output mask;
 * FinishAccumulatedValues then makes up missing weight and normalizes the quaternions.
 * BlendLayerValues instead applies layers one after another, and there a nonzero output mask byte
 * means the slot is still unwritten. Masks, weights and both routes leave bools out.
 */
#include "Runtime/Animation/Runtime/ValueArrayOperations.h"
#include <algorithm>
#include <cstring>
#include <new>
#include "Runtime/Animation/MotrixMemory.h"
#include "Runtime/Animation/Runtime/SimdMath.h"

namespace motrix
{
namespace
{
struct ValueCounts
{
    uint32_t positions = 0, quaternions = 0, scales = 0, floats = 0, ints = 0, bools = 0;
    // Masks and weights have no bool group, so their storage is sized by this sum.
    uint32_t WithoutBools() const { return positions + quaternions + scales + floats + ints; }
};

// Looks at the entries' types and ignores m_Index. The arrays sized from the result therefore hold
// a value only if its m_Index is below the number of entries that share its storage.
ValueCounts CountValues(const ValueArrayConstant& constant)
{
    // One counter per type code (types past the last known one share a counter that is not read):
    // a table increment instead of a branch per entry.
    uint32_t byType[kTriggerType + 2] = {};
    const ValueConstant* entries = constant.m_ValueArray.Get();
    for (uint32_t i = 0; entries != nullptr && i < constant.m_Count; ++i)
    {
        const uint32_t type = entries[i].m_Type;
        // The table has 11 counters, 0 to 10. Type 9 is counted at 9, while 10 (the default of a
        // ValueConstant), 11 or 4000000000 land in counter 10, so no type can index past the
        // table.
        ++byType[type <= kTriggerType ? type : kTriggerType + 1];
    }
    ValueCounts counts;
    counts.positions = byType[kPositionType];
    counts.quaternions = byType[kQuaternionType];
    counts.scales = byType[kScaleType];
    counts.floats = byType[kFloatType];
    counts.ints = byType[kInt32Type];
    counts.bools = byType[kBoolType] + byType[kTriggerType];
    return counts;
}

// Points `pointer` at `count` elements starting at `cursor` (null for 0) and advances the cursor.
template <class T> void Carve(uint32_t& countField, OffsetPtr<T>& pointer, uint32_t count, uint8_t*& cursor)
{
    // No padding is added here: callers start with an aligned cursor and carve groups in order of
    // falling alignment.
    countField = count;
    pointer.Set(count == 0 ? nullptr : reinterpret_cast<T*>(cursor));
    cursor += size_t(count) * sizeof(T);
}

constexpr size_t RoundUp(size_t value, size_t alignment)
{
    // Works for powers of two, where alignment - 1 masks the low bits: 100 with 16 gives 115 & ~15
    // = 112, and 112 stays 112.
    return (value + alignment - 1) & ~(alignment - 1);
}

template <class T> T Smaller(T a, T b)
{
    return a < b ? a : b;
}

template <class T>
void CopyPrefix(const OffsetPtr<T>& from, uint32_t fromCount, OffsetPtr<T>& to, uint32_t toCount)
{
    // When both true sizes are passed, the smaller one keeps the read and the write in bounds.
    // Slots of a longer destination beyond it keep their old values.
    const uint32_t count = Smaller(fromCount, toCount);
    // An empty group has a null pointer, which memcpy must not be given even for 0 bytes.
    if (count != 0)
        std::memcpy(static_cast<void*>(to.Get()), from.Get(), sizeof(T) * count);
}

// Nothing but count limits the loop, so source and mask need at least that many elements. Slots
// with a zero mask byte keep what the destination held.
template <class T>
void CopyWhere(const OffsetPtr<T>& from, OffsetPtr<T>& to, uint32_t count, const OffsetPtr<uint8_t>& mask)
{
    const T* source = from.Get();
    T* destination = to.Get();
    const uint8_t* present = mask.Get();
    for (uint32_t i = 0; i < count; ++i)
        if (present[i])
            destination[i] = source[i];
}

void FillBytes(OffsetPtr<uint8_t>& bytes, uint32_t count, uint8_t value)
{
    if (count != 0)
        std::memset(bytes.Get(), value, count);
}
} // namespace

ValueArray* CreateValueArray(const ValueArrayConstant& constant, memory::Allocator& allocator)
{
    const ValueCounts counts = CountValues(constant);
    const size_t vectors = size_t(counts.positions) + counts.quaternions + counts.scales;
    // The vectors are carved first and the block is 64-byte aligned, so rounding the head up to 16
    // puts them on 16-byte boundaries.
    const size_t headSize = RoundUp(sizeof(ValueArray), 16);
    // Going from 16-byte to 4-byte to 1-byte elements keeps each group aligned without gaps: 1
    // position, 2 floats and 3 bools start 0, 16 and 24 bytes behind the head and end at 27. The
    // casts widen the counts before adding, so the sums do not wrap at 32 bits.
    const size_t size =
        headSize + vectors * sizeof(float4) + (size_t(counts.floats) + counts.ints) * 4 + counts.bools;
    void* memory = allocator.Allocate(size, 64);
    if (memory == nullptr)
        return nullptr;
    ValueArray* values = new (memory) ValueArray();
    uint8_t* cursor = static_cast<uint8_t*>(memory) + headSize;
    Carve(values->m_PositionCount, values->m_PositionValues, counts.positions, cursor);
    Carve(values->m_QuaternionCount, values->m_QuaternionValues, counts.quaternions, cursor);
    Carve(values->m_ScaleCount, values->m_ScaleValues, counts.scales, cursor);
    Carve(values->m_FloatCount, values->m_FloatValues, counts.floats, cursor);
    Carve(values->m_IntCount, values->m_IntValues, counts.ints, cursor);
    Carve(values->m_BoolCount, values->m_BoolValues, counts.bools, cursor);
    // The memory is raw, so the vectors are constructed in place, with neutral values: zero
    // position, identity rotation (w = 1) and unit scale. The unused fourth float is set as well,
    // because the blending code loads and computes with four floats at a time.
    for (uint32_t i = 0; i < counts.positions; ++i)
        new (values->m_PositionValues.Get() + i) float3{0.0f, 0.0f, 0.0f, 0.0f};
    for (uint32_t i = 0; i < counts.quaternions; ++i)
        new (values->m_QuaternionValues.Get() + i) float4{0.0f, 0.0f, 0.0f, 1.0f};
    for (uint32_t i = 0; i < counts.scales; ++i)
        new (values->m_ScaleValues.Get() + i) float3{1.0f, 1.0f, 1.0f, 0.0f};
    for (uint32_t i = 0; i < counts.floats; ++i)
        values->m_FloatValues[i] = 0.0f;
    for (uint32_t i = 0; i < counts.ints; ++i)
        values->m_IntValues[i] = 0;
    for (uint32_t i = 0; i < counts.bools; ++i)
        values->m_BoolValues[i] = false;
    return values;
}

void DestroyValueArray(ValueArray* values, memory::Allocator& allocator)
{
    if (values != nullptr)
        allocator.Deallocate(values);
}

// Values are paired by slot within each group, not by id, so the result is meaningful when both
// arrays number their slots alike. Source and destination must be different arrays, since memcpy
// does not allow overlap.
void CopyValueArray(const ValueArray& source, ValueArray& destination)
{
    CopyPrefix(source.m_PositionValues, source.m_PositionCount, destination.m_PositionValues,
               destination.m_PositionCount);
    CopyPrefix(source.m_QuaternionValues, source.m_QuaternionCount, destination.m_QuaternionValues,
               destination.m_QuaternionCount);
    CopyPrefix(source.m_ScaleValues, source.m_ScaleCount, destination.m_ScaleValues,
               destination.m_ScaleCount);
    CopyPrefix(source.m_FloatValues, source.m_FloatCount, destination.m_FloatValues,
               destination.m_FloatCount);
    CopyPrefix(source.m_IntValues, source.m_IntCount, destination.m_IntValues, destination.m_IntCount);
    CopyPrefix(source.m_BoolValues, source.m_BoolCount, destination.m_BoolValues, destination.m_BoolCount);
}

// The destination's counts drive the loops, so the source and the mask need at least as many slots
// in each group. Bools stay as they are, because a mask has no bytes for them.
void CopyValuesMasked(const ValueArray& source, ValueArray& destination, const ValuePresenceMask& mask)
{
    CopyWhere(source.m_PositionValues, destination.m_PositionValues, destination.m_PositionCount,
              mask.m_PositionValues);
    CopyWhere(source.m_QuaternionValues, destination.m_QuaternionValues, destination.m_QuaternionCount,
              mask.m_QuaternionValues);
    CopyWhere(source.m_ScaleValues, destination.m_ScaleValues, destination.m_ScaleCount, mask.m_ScaleValues);
    CopyWhere(source.m_FloatValues, destination.m_FloatValues, destination.m_FloatCount, mask.m_FloatValues);
    CopyWhere(source.m_IntValues, destination.m_IntValues, destination.m_IntCount, mask.m_IntValues);
}

// Pairs values through a map instead of by slot: indexMap has one element per source entry, giving
// the destination entry or -1 for none. If source entry 2 is a float in slot 1 and indexMap[2] is
// 5, a float entry in slot 0, then float 1 is copied to float 0.
void CopyValuesByIndex(const ValueArrayConstant& sourceConstant, const ValueArray& source,
                       const ValueArrayConstant& destinationConstant, ValueArray& destination,
                       const int32_t* indexMap)
{
    const ValueConstant* from = sourceConstant.m_ValueArray.Get();
    const ValueConstant* to = destinationConstant.m_ValueArray.Get();
    for (uint32_t i = 0; i < sourceConstant.m_Count; ++i)
    {
        const int32_t j = indexMap[i];
        // The -1 test comes first because j must not index the destination entries before it;
        // other values of j are used unchecked. Types must be identical, so a bool mapped to a
        // trigger is skipped although both live in the bool array.
        if (j == -1 || from[i].m_Type != to[j].m_Type)
            continue;
        const uint32_t a = from[i].m_Index;
        const uint32_t b = to[j].m_Index;
        switch (from[i].m_Type)
        {
        case kPositionType:
            destination.m_PositionValues[b] = source.m_PositionValues[a];
            break;
        case kQuaternionType:
            destination.m_QuaternionValues[b] = source.m_QuaternionValues[a];
            break;
        case kScaleType:
            destination.m_ScaleValues[b] = source.m_ScaleValues[a];
            break;
        case kFloatType:
            destination.m_FloatValues[b] = source.m_FloatValues[a];
            break;
        case kInt32Type:
            destination.m_IntValues[b] = source.m_IntValues[a];
            break;
        case kBoolType:
        case kTriggerType:
            destination.m_BoolValues[b] = source.m_BoolValues[a];
            break;
        // Entries of a type without storage are passed over even when both sides agree on it.
        default:
            break;
        }
    }
}

namespace
{
// One block: the head, then one element per value carved positions, quaternions, scales, floats,
// ints (no element storage for no values).
template <class Record, class Element>
Record* CreateGroups(const ValueArrayConstant& constant, memory::Allocator& allocator)
{
    const ValueCounts counts = CountValues(constant);
    const size_t headSize = RoundUp(sizeof(Record), alignof(Element));
    const uint32_t total = counts.WithoutBools();
    // The block has to suit both the record and its elements; for byte elements the record's own
    // alignment decides.
    void* memory =
        allocator.Allocate(headSize + size_t(total) * sizeof(Element), std::max(alignof(Record), alignof(Element)));
    if (memory == nullptr)
        return nullptr;
    Record* record = new (memory) Record();
    // Also reached by a constant that holds nothing but bools. The record then keeps zero counts
    // and null pointers, which the loops over its groups accept.
    if (total == 0)
        return record;
    uint8_t* cursor = static_cast<uint8_t*>(memory) + headSize;
    // Has to run before the carving, which moves the cursor to the end of the block. Zero bytes
    // read as "absent" in a mask and as 0.0f in a weight array.
    std::memset(cursor, 0, size_t(total) * sizeof(Element));
    Carve(record->m_PositionCount, record->m_PositionValues, counts.positions, cursor);
    Carve(record->m_QuaternionCount, record->m_QuaternionValues, counts.quaternions, cursor);
    Carve(record->m_ScaleCount, record->m_ScaleValues, counts.scales, cursor);
    Carve(record->m_FloatCount, record->m_FloatValues, counts.floats, cursor);
    Carve(record->m_IntCount, record->m_IntValues, counts.ints, cursor);
    return record;
}

template <class Record> void DestroyGroups(Record* record, memory::Allocator& allocator)
{
    if (record != nullptr)
        allocator.Deallocate(record);
}

// Shared by the operations that touch a single mask. Functions that pair two masks list the groups
// themselves, so a new group must be added in both places.
template <class Function> void ForEachMaskGroup(ValuePresenceMask& mask, Function&& function)
{
    function(mask.m_PositionValues, mask.m_PositionCount);
    function(mask.m_QuaternionValues, mask.m_QuaternionCount);
    function(mask.m_ScaleValues, mask.m_ScaleCount);
    function(mask.m_FloatValues, mask.m_FloatCount);
    function(mask.m_IntValues, mask.m_IntCount);
}
} // namespace

ValuePresenceMask* CreatePresenceMask(const ValueArrayConstant& constant, memory::Allocator& allocator)
{
    return CreateGroups<ValuePresenceMask, uint8_t>(constant, allocator);
}

void DestroyPresenceMask(ValuePresenceMask* mask, memory::Allocator& allocator)
{
    DestroyGroups(mask, allocator);
}

void FillPresenceMask(ValuePresenceMask& mask, uint8_t value)
{
    ForEachMaskGroup(mask,
                     [value](OffsetPtr<uint8_t>& bytes, uint32_t count) { FillBytes(bytes, count, value); });
}

void ClearPresenceMask(ValuePresenceMask& mask)
{
    FillPresenceMask(mask, 0);
}

// The destination's counts are passed for both sides, so the source's own counts are not
// consulted: it must have at least as many bytes in each group. Two masks made from the same
// constant meet this.
void CopyPresenceMask(ValuePresenceMask& destination, const ValuePresenceMask& source)
{
    CopyPrefix(source.m_PositionValues, destination.m_PositionCount, destination.m_PositionValues,
               destination.m_PositionCount);
    CopyPrefix(source.m_QuaternionValues, destination.m_QuaternionCount, destination.m_QuaternionValues,
               destination.m_QuaternionCount);
    CopyPrefix(source.m_ScaleValues, destination.m_ScaleCount, destination.m_ScaleValues,
               destination.m_ScaleCount);
    CopyPrefix(source.m_FloatValues, destination.m_FloatCount, destination.m_FloatValues,
               destination.m_FloatCount);
    CopyPrefix(source.m_IntValues, destination.m_IntCount, destination.m_IntValues, destination.m_IntCount);
}

void IntersectPresenceMask(ValuePresenceMask& destination, const ValuePresenceMask& source)
{
    auto intersect = [](OffsetPtr<uint8_t>& to, const OffsetPtr<uint8_t>& from, uint32_t count)
    {
        // Any nonzero byte counts as present, and the result is reduced to 0 or 1: 2 with 1 gives
        // 1, 2 with 0 gives 0. The source needs at least the destination's counts.
        for (uint32_t i = 0; i < count; ++i)
            to[i] = (to[i] != 0 && from[i] != 0) ? 1 : 0;
    };
    intersect(destination.m_PositionValues, source.m_PositionValues, destination.m_PositionCount);
    intersect(destination.m_QuaternionValues, source.m_QuaternionValues, destination.m_QuaternionCount);
    intersect(destination.m_ScaleValues, source.m_ScaleValues, destination.m_ScaleCount);
    intersect(destination.m_FloatValues, source.m_FloatValues, destination.m_FloatCount);
    intersect(destination.m_IntValues, source.m_IntValues, destination.m_IntCount);
}

void InvertPresenceMask(ValuePresenceMask& mask)
{
    ForEachMaskGroup(mask,
                     [](OffsetPtr<uint8_t>& bytes, uint32_t count)
                     {
                         // Since 255 and 1 both become 0, inverting twice restores presence but
                         // not necessarily the original byte.
                         for (uint32_t i = 0; i < count; ++i)
                             bytes[i] = bytes[i] != 0 ? 0 : 1;
                     });
}

ValueWeightArray* CreateValueWeights(const ValueArrayConstant& constant, memory::Allocator& allocator)
{
    return CreateGroups<ValueWeightArray, float>(constant, allocator);
}

void DestroyValueWeights(ValueWeightArray* weights, memory::Allocator& allocator)
{
    DestroyGroups(weights, allocator);
}

// The value is a byte pattern, not a weight: 0 gives 0.0f, but 1 sets each float to 0x01010101,
// about 2.4e-38 rather than 1.0.
void FillValueWeights(ValueWeightArray& weights, uint8_t value)
{
    auto fill = [value](OffsetPtr<float>& block, uint32_t count)
    {
        if (count != 0)
            std::memset(static_cast<void*>(block.Get()), value, sizeof(float) * count);
    };
    fill(weights.m_PositionValues, weights.m_PositionCount);
    fill(weights.m_QuaternionValues, weights.m_QuaternionCount);
    fill(weights.m_ScaleValues, weights.m_ScaleCount);
    fill(weights.m_FloatValues, weights.m_FloatCount);
    fill(weights.m_IntValues, weights.m_IntCount);
}

namespace
{
// Weighted sum of vectors (positions, scales): the first contribution starts from 0.
void AccumulateVectors(float3* output, float* weight, uint8_t* outputMask, const float3* input,
                       const uint8_t* inputMask, uint32_t count, float w)
{
    const v4 wv = math::Splat(w);
    for (uint32_t i = 0; i < count; ++i)
    {
        if (!inputMask[i])
            continue;
        v4 sum = math::Load(output[i]);
        // A zero output mask byte means the slot still holds leftovers, so sum and weight restart
        // here. Clearing the mask is therefore enough before the first input; output and weights
        // need no reset.
        if (!outputMask[i])
        {
            weight[i] = 0.0f;
            sum = _mm_setzero_ps();
            outputMask[i] = 1;
        }
        // The weight total is kept for the later fill-up with defaults. Inputs 2 at weight 0.25
        // and 6 at 0.5 leave the sum 3.5 and the weight 0.75.
        weight[i] += w;
        math::Store(output[i], _mm_add_ps(sum, _mm_mul_ps(wv, math::Load(input[i]))));
    }
}

// A quaternion and its negative are the same rotation, yet summing them cancels out. Each later
// input is therefore aligned in sign with the running sum before it is added. The sum is not unit
// length until FinishAccumulatedValues normalizes it.
void AccumulateQuaternions(float4* output, float* weight, uint8_t* outputMask, const float4* input,
                           const uint8_t* inputMask, uint32_t count, float w)
{
    const v4 wv = math::Splat(w);
    for (uint32_t i = 0; i < count; ++i)
    {
        if (!inputMask[i])
            continue;
        v4 sum = math::Load(output[i]);
        v4 value = math::Load(input[i]);
        if (!outputMask[i])
        {
            // The first contribution is taken as it is: against a zero sum the dot product can be
            // -0 (products of +0 and negative components), whose sign bit would negate it.
            weight[i] = 0.0f;
            sum = _mm_setzero_ps();
            outputMask[i] = 1;
        }
        else
            value = math::QuatAlign(sum, value);
        weight[i] += w;
        math::Store(output[i], _mm_add_ps(sum, _mm_mul_ps(wv, value)));
    }
}

void FillVectors(float3* output, const float* weight, const uint8_t* outputMask, const float3* defaults,
                 uint32_t count)
{
    // Adds the default for the share of weight that is missing: sum 3.5 at weight 0.75 with
    // default 2 becomes 3.5 + 0.25 * 2 = 4. A total of 1 or more is left alone and not scaled
    // down.
    for (uint32_t i = 0; i < count; ++i)
        if (outputMask[i] && weight[i] < 1.0f)
            math::Store(output[i], _mm_add_ps(math::Load(output[i]), _mm_mul_ps(math::Splat(1.0f - weight[i]),
                                                                                math::Load(defaults[i]))));
}

// With base 2, v 6 and w 0.25, the additive result is 2 + 1.5 = 3.5 and the override result is 2 +
// 0.25 * 4 = 3.
v4 LayerVector(v4 base, v4 v, float w, bool additive)
{
    const v4 wv = math::Splat(w);
    if (additive)
        return _mm_add_ps(base, _mm_mul_ps(wv, v));
    // Returning v itself gives the exact input without rounding and keeps a weight above 1 from
    // overshooting it. The additive case has no such limit.
    if (w >= 1.0f)
        return v;
    return _mm_add_ps(base, _mm_mul_ps(wv, _mm_sub_ps(v, base)));
}

void BlendVectors(const float3* defaults, const float3* input, const uint8_t* inputMask, uint32_t count,
                  float w, bool additive, float3* output, uint8_t* outputMask)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        if (!inputMask[i])
            continue;
        // A nonzero output mask byte marks a slot no layer has written, so the blend starts from
        // the default and ignores the stale output. This is the reverse of the mask's meaning in
        // the accumulate functions.
        const v4 base = math::Load(outputMask[i] ? defaults[i] : output[i]);
        math::Store(output[i], LayerVector(base, math::Load(input[i]), w, additive));
        // Clearing the byte makes the next layer blend over this result instead of starting from
        // the default again.
        outputMask[i] = 0;
    }
}
} // namespace

// To be called once per input with the same output, weights and mask, the mask being cleared
// before the first. The output's counts drive the loops, so the other arguments need at least as
// many slots in each group.
void AccumulateValues(ValueArray& output, ValueWeightArray& weights, ValuePresenceMask& outputMask,
                      const ValueArray& input, const ValuePresenceMask& inputMask, float w)
{
    AccumulateVectors(output.m_PositionValues.Get(), weights.m_PositionValues.Get(),
                      outputMask.m_PositionValues.Get(), input.m_PositionValues.Get(),
                      inputMask.m_PositionValues.Get(), output.m_PositionCount, w);
    AccumulateQuaternions(output.m_QuaternionValues.Get(), weights.m_QuaternionValues.Get(),
                          outputMask.m_QuaternionValues.Get(), input.m_QuaternionValues.Get(),
                          inputMask.m_QuaternionValues.Get(), output.m_QuaternionCount, w);
    AccumulateVectors(output.m_ScaleValues.Get(), weights.m_ScaleValues.Get(), outputMask.m_ScaleValues.Get(),
                      input.m_ScaleValues.Get(), inputMask.m_ScaleValues.Get(), output.m_ScaleCount, w);
    for (uint32_t i = 0; i < output.m_FloatCount; ++i)
    {
        if (!inputMask.m_FloatValues[i])
            continue;
        if (!outputMask.m_FloatValues[i])
        {
            weights.m_FloatValues[i] = 0.0f;
            output.m_FloatValues[i] = 0.0f;
            outputMask.m_FloatValues[i] = 1;
        }
        weights.m_FloatValues[i] += w;
        output.m_FloatValues[i] += w * input.m_FloatValues[i];
    }
    for (uint32_t i = 0; i < output.m_IntCount; ++i)
    {
        if (!inputMask.m_IntValues[i])
            continue;
        if (!outputMask.m_IntValues[i])
        {
            // -1 lets the first input win even at weight 0.
            weights.m_IntValues[i] = -1.0f;
            output.m_IntValues[i] = 0;
            outputMask.m_IntValues[i] = 1;
        }
        // Integers are not averaged: the input with the largest single weight wins, and that
        // maximum is stored instead of a total. The strict comparison lets the earlier input keep
        // a tie, so weights 0.3, 0.5, 0.5 select the second input.
        if (weights.m_IntValues[i] < w)
        {
            weights.m_IntValues[i] = w;
            output.m_IntValues[i] = input.m_IntValues[i];
        }
    }
}

// Belongs after the last AccumulateValues call, and once: the weights are not updated, so a second
// call with defaults would add them again. Slots with a zero mask byte keep their old content, and
// integers need no finishing because they were selected, not summed.
void FinishAccumulatedValues(ValueArray& output, const ValuePresenceMask& outputMask,
                             const ValueWeightArray& weights, const ValueArray* defaults)
{
    float4* quaternions = output.m_QuaternionValues.Get();
    const uint8_t* quaternionMask = outputMask.m_QuaternionValues.Get();
    if (defaults != nullptr)
    {
        FillVectors(output.m_PositionValues.Get(), weights.m_PositionValues.Get(),
                    outputMask.m_PositionValues.Get(), defaults->m_PositionValues.Get(),
                    output.m_PositionCount);
        FillVectors(output.m_ScaleValues.Get(), weights.m_ScaleValues.Get(), outputMask.m_ScaleValues.Get(),
                    defaults->m_ScaleValues.Get(), output.m_ScaleCount);
        for (uint32_t i = 0; i < output.m_FloatCount; ++i)
            if (outputMask.m_FloatValues[i] && weights.m_FloatValues[i] < 1.0f)
                output.m_FloatValues[i] += (1.0f - weights.m_FloatValues[i]) * defaults->m_FloatValues[i];
        for (uint32_t i = 0; i < output.m_QuaternionCount; ++i)
        {
            const float weight = weights.m_QuaternionValues[i];
            // Written as a negated comparison so that a NaN weight is skipped too.
            if (!quaternionMask[i] || !(weight < 1.0f))
                continue;
            const v4 sum = math::Load(quaternions[i]);
            // The default gets the same sign alignment as the inputs did. It must be added before
            // the normalization below, because the missing weight is measured against the raw sum.
            const v4 value = math::QuatAlign(sum, math::Load(defaults->m_QuaternionValues[i]));
            math::Store(quaternions[i], _mm_add_ps(sum, _mm_mul_ps(math::Splat(1.0f - weight), value)));
        }
    }
    // Needed with or without defaults, since a weighted sum of unit quaternions is generally not
    // unit length.
    for (uint32_t i = 0; i < output.m_QuaternionCount; ++i)
        if (quaternionMask[i])
            math::Store(quaternions[i], math::QuatNormalize(math::Load(quaternions[i])));
}

// Applies one layer, so the order of calls matters: later layers blend over the results of earlier
// ones. Before the first layer the output mask should be nonzero for slots that are to start from
// the defaults. The input's counts drive the loops, and the other arrays need at least as many
// slots.
void BlendLayerValues(const ValueArray& defaults, const ValueArray& input, const ValuePresenceMask& inputMask,
                      float w, bool additive, ValueArray& output, ValuePresenceMask& outputMask)
{
    BlendVectors(defaults.m_PositionValues.Get(), input.m_PositionValues.Get(),
                 inputMask.m_PositionValues.Get(), input.m_PositionCount, w, additive,
                 output.m_PositionValues.Get(), outputMask.m_PositionValues.Get());
    BlendVectors(defaults.m_ScaleValues.Get(), input.m_ScaleValues.Get(), inputMask.m_ScaleValues.Get(),
                 input.m_ScaleCount, w, additive, output.m_ScaleValues.Get(), outputMask.m_ScaleValues.Get());
    // Raw pointers: a store through an offset pointer's target could alias the pointer itself, which
    // would make every element reload it.
    const float4* defaultQuaternions = defaults.m_QuaternionValues.Get();
    const float4* inputQuaternions = input.m_QuaternionValues.Get();
    const uint8_t* inputQuaternionMask = inputMask.m_QuaternionValues.Get();
    float4* outputQuaternions = output.m_QuaternionValues.Get();
    uint8_t* outputQuaternionMask = outputMask.m_QuaternionValues.Get();
    for (uint32_t i = 0; i < input.m_QuaternionCount; ++i)
    {
        if (!inputQuaternionMask[i])
            continue;
        const v4 base = math::Load(outputQuaternionMask[i] ? defaultQuaternions[i] : outputQuaternions[i]);
        const v4 v = math::Load(inputQuaternions[i]);
        v4 result;
        if (additive)
        {
            // Scales the rotation by shrinking x, y and z and normalizing again, which only
            // approximates a scaled angle. A 90 degree turn about x, (0.707, 0, 0, 0.707), at w =
            // 0.5 becomes (0.447, 0, 0, 0.894), about 53 degrees instead of 45.
            const v4 scaled =
                math::Set(w * math::GetX(v), w * math::GetY(v), w * math::GetZ(v), math::GetW(v));
            result = math::QuatMul(base, math::QuatNormalize(scaled));
        }
        else if (w >= 1.0f)
            result = v;
        else
        {
            // Aligning v with the base makes the interpolation take the shorter way round. The
            // straight line between two unit quaternions dips below unit length, hence the
            // normalization.
            const v4 aligned = math::QuatAlign(base, v);
            result =
                math::QuatNormalize(_mm_add_ps(base, _mm_mul_ps(math::Splat(w), _mm_sub_ps(aligned, base))));
        }
        math::Store(outputQuaternions[i], result);
        outputQuaternionMask[i] = 0;
    }
    const float* defaultFloats = defaults.m_FloatValues.Get();
    const float* inputFloats = input.m_FloatValues.Get();
    const uint8_t* inputFloatMask = inputMask.m_FloatValues.Get();
    float* outputFloats = output.m_FloatValues.Get();
    uint8_t* outputFloatMask = outputMask.m_FloatValues.Get();
    for (uint32_t i = 0; i < input.m_FloatCount; ++i)
    {
        if (!inputFloatMask[i])
            continue;
        const float base = outputFloatMask[i] ? defaultFloats[i] : outputFloats[i];
        const float v = inputFloats[i];
        // Base 2, v 6 and w 0.25 give 3.5 when additive and 1.5 + 1.5 = 3 otherwise. From w = 1
        // on, the override result is exactly v.
        outputFloats[i] = additive ? base + w * v : (w >= 1.0f ? v : w * v + (1.0f - w) * base);
        outputFloatMask[i] = 0;
    }
    const int32_t* defaultInts = defaults.m_IntValues.Get();
    const int32_t* inputInts = input.m_IntValues.Get();
    const uint8_t* inputIntMask = inputMask.m_IntValues.Get();
    int32_t* outputInts = output.m_IntValues.Get();
    uint8_t* outputIntMask = outputMask.m_IntValues.Get();
    for (uint32_t i = 0; i < input.m_IntCount; ++i)
    {
        if (!inputIntMask[i])
            continue;
        const int32_t base = outputIntMask[i] ? defaultInts[i] : outputInts[i];
        // Integers switch instead of blending, and the additive flag has no effect on them. At
        // exactly 0.5 the base stays. It is still written out, because the mask byte is cleared
        // next and the slot must hold a valid value by then.
        outputInts[i] = w > 0.5f ? inputInts[i] : base;
        outputIntMask[i] = 0;
    }
}
} // namespace motrix
