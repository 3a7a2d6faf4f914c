#pragma once
// Operations on value arrays (ValueArray.h) and the two records that travel with one while it is
// blended:
//
//   ValuePresenceMask  one byte per value (no bools): 1 where the owning evaluation produced the
//                      value; during layer blending the output mask means "not written yet"
//   ValueWeightArray   one float per value: the weight a weighted mix has accumulated
//
//   ValueArray* out = CreateValueArray(constant, allocator);
//   ValueWeightArray* weights = CreateValueWeights(constant, allocator);
//   ValuePresenceMask* outMask = CreatePresenceMask(constant, allocator);     // all 0
//   AccumulateValues(*out, *weights, *outMask, *inputA, *maskA, 0.5f);
//   AccumulateValues(*out, *weights, *outMask, *inputB, *maskB, 0.5f);
//   FinishAccumulatedValues(*out, *outMask, *weights, defaults);
//
// Mixing: positions, scales and floats add weighted inputs; quaternions add them sign-aligned to
// the running sum and are normalised when the mix finishes; of ints the input with the largest
// weight wins (the earlier on a tie); bools are not mixed. Layering (BlendLayerValues) overrides or
// adds a layer over the output; an int takes the layer's value above weight 0.5.
//
// Every record is one allocation (its head and storage: an offset pointer reaches ±2 GB, which two
// heap allocations need not), created and destroyed with one animation allocator; a group without
// values has a null pointer. The arrays passed to one call
// come from the same constant except for CopyValueArray and CopyValuesByIndex. Nothing here
// allocates except the create operations.
#include <cstdint>
#include "Runtime/Animation/Runtime/ValueArray.h"

namespace motrix
{
struct ValuePresenceMask
{
    uint32_t m_PositionCount = 0;
    OffsetPtr<uint8_t> m_PositionValues;
    uint32_t m_QuaternionCount = 0;
    OffsetPtr<uint8_t> m_QuaternionValues;
    uint32_t m_ScaleCount = 0;
    OffsetPtr<uint8_t> m_ScaleValues;
    uint32_t m_FloatCount = 0;
    OffsetPtr<uint8_t> m_FloatValues;
    uint32_t m_IntCount = 0;
    OffsetPtr<uint8_t> m_IntValues;
};

// The int group precedes the float group in the head; the weight block itself is positions,
// quaternions, scales, floats, ints.
struct ValueWeightArray
{
    uint32_t m_PositionCount = 0;
    OffsetPtr<float> m_PositionValues;
    uint32_t m_QuaternionCount = 0;
    OffsetPtr<float> m_QuaternionValues;
    uint32_t m_ScaleCount = 0;
    OffsetPtr<float> m_ScaleValues;
    uint32_t m_IntCount = 0;
    OffsetPtr<float> m_IntValues;
    uint32_t m_FloatCount = 0;
    OffsetPtr<float> m_FloatValues;
};

// One block (alignment 64): the head, then positions, quaternions and scales (16-aligned), floats,
// ints, bools; positions (0, 0, 0, 0), quaternions identity, scales (1, 1, 1, 0), the rest 0. Null
// when the allocation fails.
ValueArray* CreateValueArray(const ValueArrayConstant& constant, memory::Allocator& allocator);
void DestroyValueArray(ValueArray* values, memory::Allocator& allocator);
// Per group the first min(counts) elements, bools included.
void CopyValueArray(const ValueArray& source, ValueArray& destination);
// Positions, quaternions, scales, floats and ints where the mask byte is set, over the
// destination's counts; bools untouched.
void CopyValuesMasked(const ValueArray& source, ValueArray& destination, const ValuePresenceMask& mask);
// For each source entry i whose `indexMap` entry j is not -1 and whose type equals destination
// entry j's: the value at the source slot to the destination slot.
void CopyValuesByIndex(const ValueArrayConstant& sourceConstant, const ValueArray& source,
                       const ValueArrayConstant& destinationConstant, ValueArray& destination,
                       const int32_t* indexMap);

ValuePresenceMask* CreatePresenceMask(const ValueArrayConstant& constant, memory::Allocator& allocator);
void DestroyPresenceMask(ValuePresenceMask* mask, memory::Allocator& allocator);
void FillPresenceMask(ValuePresenceMask& mask, uint8_t value);
void ClearPresenceMask(ValuePresenceMask& mask);
void CopyPresenceMask(ValuePresenceMask& destination, const ValuePresenceMask& source);
void IntersectPresenceMask(ValuePresenceMask& destination, const ValuePresenceMask& source);
void InvertPresenceMask(ValuePresenceMask& mask);

ValueWeightArray* CreateValueWeights(const ValueArrayConstant& constant, memory::Allocator& allocator);
void DestroyValueWeights(ValueWeightArray* weights, memory::Allocator& allocator);
// Fills every byte of the weights (0 gives weights of 0.0).
void FillValueWeights(ValueWeightArray& weights, uint8_t value);

// Adds one input with weight w where its mask byte is set; the first contribution to a value
// (output mask byte 0) resets the value and its weight and sets the output mask byte.
void AccumulateValues(ValueArray& output, ValueWeightArray& weights, ValuePresenceMask& outputMask,
                      const ValueArray& input, const ValuePresenceMask& inputMask, float w);
// Fills the weight missing to 1 from `defaults` (when given) for positions, scales, floats and
// quaternions, then normalises the quaternions; values whose output mask byte is 0 stay.
void FinishAccumulatedValues(ValueArray& output, const ValuePresenceMask& outputMask,
                             const ValueWeightArray& weights, const ValueArray* defaults);
// Blends the input's present values over the output (the default where the output mask byte is 1,
// still unwritten), clearing the output mask byte of each value written.
void BlendLayerValues(const ValueArray& defaults, const ValueArray& input, const ValuePresenceMask& inputMask,
                      float w, bool additive, ValueArray& output, ValuePresenceMask& outputMask);
} // namespace motrix
