/*
 * Checks the value array functions on small constants built by hand: creation and destruction,
 * copying, presence masks, weighted accumulation, layer blending and reading back from a blob. The
 * value, weight and mask records are all created from a constant that lists typed entries, so a
 * test builds the constant first, often through Records, and the records after it. Accumulation
 * has a fixed order: AccumulateValues for each input with the same output, weights and output
 * mask, then FinishAccumulatedValues. The tests that use a CountingAllocator destroy each record
 * by hand, because they end by expecting no live allocation.
 */
#include <gtest/gtest.h>
#include <cmath>
#include "Runtime/Animation/MotrixMemory.h"
#include "Runtime/Animation/Runtime/ValueArrayOperations.h"
#include "Runtime/Animation/Tests/AnimationMathTestSupport.h"
#include "Runtime/Animation/Tests/BlobTransferTestSupport.h"
#include "TestSupport/Animation/AnimationRigs.h"

using namespace motrix;
using AnimationMathTest::Close;
using AnimationMathTest::Close4;

namespace
{
using AnimationTest::CountingAllocator;
// A constant with the given types in order, each value at the next slot of its group, ids 100,
// 101, ...
ValueArrayConstant* MakeConstant(memory::Allocator& allocator, std::initializer_list<uint32_t> types)
{
    // The float type given here does not last: the loop overwrites the id, type and index of each
    // entry.
    ValueArrayConstant* constant = CreateValueArrayConstant(kFloatType, uint32_t(types.size()), allocator);
    // One counter per type number, so a type passed in must be below 16. For float, bool, float,
    // trigger the entries get the indices 0, 0, 1, 1.
    uint32_t next[16] = {};
    uint32_t i = 0;
    for (uint32_t type : types)
    {
        ValueConstant& entry = constant->m_ValueArray[i];
        entry.m_ID = 100 + i;
        entry.m_Type = type;
        // Triggers are stored among the bools and so draw from the same counter; with a counter of
        // their own, the first bool and the first trigger would both claim slot 0.
        const uint32_t group = type == kTriggerType ? kBoolType : type;
        entry.m_Index = next[group]++;
        ++i;
    }
    return constant;
}

// Every record of one constant, in one allocator.
struct Records
{
    // Members are initialised in the order they are declared, so allocator has to stay declared
    // ahead of constant: MakeConstant already allocates from it here.
    Records(std::initializer_list<uint32_t> types) : constant(MakeConstant(allocator, types)) {}
    ValueArray* Values() { return CreateValueArray(*constant, allocator); }
    // Sets every byte of a new mask to the value. For AccumulateValues the tests use 1 for an
    // input whose values are all present and 0 for an output that has received nothing yet.
    ValuePresenceMask* Mask(uint8_t value)
    {
        ValuePresenceMask* mask = CreatePresenceMask(*constant, allocator);
        FillPresenceMask(*mask, value);
        return mask;
    }
    memory::ChainedAllocator allocator;
    ValueArrayConstant* constant;
};

// At namespace scope the array behind the list lives as long as the list itself, so it can be
// handed on by value. The expected blob size further down counts on exactly one entry of each
// kind.
const std::initializer_list<uint32_t> kOneOfEach = {kPositionType, kQuaternionType, kScaleType,
                                                    kFloatType,    kInt32Type,      kBoolType};

} // namespace

TEST(ValueArray, FindValueIndexTakesTheFirstMatch)
{
    memory::ChainedAllocator allocator;
    ValueArrayConstant* constant = MakeConstant(allocator, {kFloatType, kFloatType, kFloatType});
    // The ids are now 100, 101, 101, so a search for 101 has two candidates and must answer entry
    // 1, not 2.
    constant->m_ValueArray[2].m_ID = 101;
    // A count of zero leaves the entry array null, and a search in it must end with -1 just as it
    // does for a null constant.
    ValueArrayConstant* empty = CreateValueArrayConstant(kFloatType, 0, allocator);
    EXPECT_TRUE(empty->m_ValueArray.IsNull());
    struct Case
    {
        const ValueArrayConstant* constant;
        uint32_t id;
        int32_t expected;
    };
    const Case cases[] = {
        {nullptr, 100, -1}, {empty, 0, -1}, {constant, 7, -1}, {constant, 100, 0}, {constant, 101, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(FindValueIndex(c.constant, c.id), c.expected) << c.id;
}

TEST(ValueArray, ConstantsAreCreatedCopiedAndDestroyed)
{
    CountingAllocator allocator;
    ValueArrayConstant* constant = CreateValueArrayConstant(kInt32Type, 3, allocator);
    // Without MakeConstant, an entry's index is its own position and its id is 0: the third entry
    // of three has index 2.
    EXPECT_EQ(constant->m_ValueArray[2].m_Index, 2u);
    EXPECT_EQ(constant->m_ValueArray[2].m_Type, uint32_t(kInt32Type));
    EXPECT_EQ(constant->m_ValueArray[2].m_ID, 0u);
    constant->m_ValueArray[1].m_ID = 55;
    // The count passed may be smaller than the source's. Two of the three entries are taken, which
    // still includes entry 1 with the id 55 set above.
    ValueArrayConstant* copy = CopyValueArrayConstant(*constant, 2, allocator);
    EXPECT_EQ(copy->m_Count, 2u);
    EXPECT_EQ(FindValueIndex(copy, 55), 1);
    DestroyValueArrayConstant(copy, allocator);
    DestroyValueArrayConstant(constant, allocator);
    // Destroying null must be accepted and must leave the count of live allocations alone.
    DestroyValueArrayConstant(nullptr, allocator);
    EXPECT_EQ(allocator.live, 0);
}

TEST(ValueArray, CreationCountsByKindAndFillsTheInitialValues)
{
    // Type 2 and 10 belong to no group; bools and triggers share one byte array.
    Records records({kPositionType, kBoolType, 2, kQuaternionType, kTriggerType, kScaleType, 10, kFloatType,
                     kInt32Type, kBoolType});
    ValueArray* values = records.Values();
    // The record itself must start on a 64-byte boundary, a stricter demand than the 16 bytes
    // asked of its vector arrays below.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(values) % 64, 0u);
    EXPECT_EQ(values->m_PositionCount, 1u);
    EXPECT_EQ(values->m_QuaternionCount, 1u);
    EXPECT_EQ(values->m_ScaleCount, 1u);
    EXPECT_EQ(values->m_FloatCount, 1u);
    EXPECT_EQ(values->m_IntCount, 1u);
    // Two bools and one trigger make three, while the entries of type 2 and 10 add to none of the
    // six counts.
    EXPECT_EQ(values->m_BoolCount, 3u);
    // The distance of 32 checked below is one 16-byte position slot plus one 16-byte quaternion.
    // Both starts must be multiples of 16.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(values->m_PositionValues.Get()) % 16, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(values->m_ScaleValues.Get()) % 16, 0u);
    // Positions and scales keep their 16-byte slots.
    EXPECT_EQ(reinterpret_cast<uint8_t*>(values->m_ScaleValues.Get()) -
                  reinterpret_cast<uint8_t*>(values->m_PositionValues.Get()),
              32);
    // New values are neutral and not simply zero: scales start at one and quaternions at the
    // identity. The loaded scale has 0 in its fourth lane.
    EXPECT_EQ(math::ToFloat4(math::Load(values->m_ScaleValues[0])), (float4{1.0f, 1.0f, 1.0f, 0.0f}));
    EXPECT_EQ(values->m_QuaternionValues[0], (float4{0.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(values->m_BoolValues[2], false);
    DestroyValueArray(values, records.allocator);
}

TEST(ValueArray, BoolOnlyConstantsMakeMasksAndWeightsWithoutStorage)
{
    CountingAllocator allocator;
    ValueArrayConstant* constant = MakeConstant(allocator, {kBoolType, kTriggerType});
    ValuePresenceMask* mask = CreatePresenceMask(*constant, allocator);
    ValueWeightArray* weights = CreateValueWeights(*constant, allocator);
    ValueArray* values = CreateValueArray(*constant, allocator);
    // The value record does count the bool and the trigger, although the mask and the weights have
    // no array to hold for such a constant.
    EXPECT_EQ(values->m_BoolCount, 2u);
    EXPECT_TRUE(mask->m_FloatValues.IsNull());
    EXPECT_TRUE(weights->m_PositionValues.IsNull());
    // One allocation each: the constant, the mask, the weights, the values.
    EXPECT_EQ(allocator.live, 4);
    // Filling has to cope with records whose arrays are null, and must not allocate anything,
    // since the live count has to return to 0 at the end.
    FillPresenceMask(*mask, 1);
    FillValueWeights(*weights, 0);
    DestroyValueArray(values, allocator);
    DestroyValueWeights(weights, allocator);
    DestroyPresenceMask(mask, allocator);
    DestroyValueArrayConstant(constant, allocator);
    EXPECT_EQ(allocator.live, 0);
}

TEST(ValueArray, CopiesWholeMaskedAndByIndex)
{
    memory::ChainedAllocator allocator;
    ValueArrayConstant* small = MakeConstant(allocator, {kFloatType, kFloatType, kBoolType});
    ValueArrayConstant* large =
        MakeConstant(allocator, {kFloatType, kFloatType, kFloatType, kBoolType, kBoolType});
    ValueArray* a = CreateValueArray(*small, allocator);
    ValueArray* b = CreateValueArray(*large, allocator);
    a->m_FloatValues[0] = 1.0f;
    a->m_FloatValues[1] = 2.0f;
    a->m_BoolValues[0] = true;
    b->m_FloatValues[2] = 9.0f;
    // The two records differ in size: two floats and one bool go into three floats and two bools.
    // Only the slots both have are written, so float 2 of the larger record keeps its 9.
    CopyValueArray(*a, *b);
    EXPECT_EQ(b->m_FloatValues[1], 2.0f);
    EXPECT_EQ(b->m_FloatValues[2], 9.0f);
    EXPECT_TRUE(b->m_BoolValues[0]);

    Records records(kOneOfEach);
    ValueArray* source = records.Values();
    ValueArray* destination = records.Values();
    source->m_FloatValues[0] = 3.0f;
    source->m_IntValues[0] = 4;
    source->m_BoolValues[0] = true;
    // Only the float's byte is set, so the int stays at its initial 0 although the source holds 4.
    // The bool is not copied either, although the source holds true.
    ValuePresenceMask* mask = records.Mask(0);
    mask->m_FloatValues[0] = 1;
    CopyValuesMasked(*source, *destination, *mask);
    EXPECT_EQ(destination->m_FloatValues[0], 3.0f);
    EXPECT_EQ(destination->m_IntValues[0], 0);
    EXPECT_FALSE(destination->m_BoolValues[0]);

    // By index: entry 0 to 1, entry 1 unmapped, entry 2 (bool) to a float entry (kinds differ).
    ValueArrayConstant* to = MakeConstant(allocator, {kFloatType, kFloatType, kFloatType});
    ValueArray* mapped = CreateValueArray(*to, allocator);
    // The map is indexed by source entry and gives the destination entry, with -1 for none. Float
    // 0 (1.0) therefore lands in float 1, the 2.0 of entry 1 goes nowhere, and the bool is not
    // converted, so float 2 stays 0.
    const int32_t map[] = {1, -1, 2};
    CopyValuesByIndex(*small, *a, *to, *mapped, map);
    EXPECT_EQ(mapped->m_FloatValues[1], 1.0f);
    EXPECT_EQ(mapped->m_FloatValues[0], 0.0f);
    EXPECT_EQ(mapped->m_FloatValues[2], 0.0f);
}

TEST(ValueArray, PresenceMaskOperations)
{
    Records records({kPositionType, kFloatType, kInt32Type});
    ValuePresenceMask* a = records.Mask(1);
    ValuePresenceMask* b = records.Mask(0);
    b->m_FloatValues[0] = 1;
    // The result goes into the first mask. It started with all bytes 1 and keeps only those that
    // are 1 in the second as well, here the float's.
    IntersectPresenceMask(*a, *b);
    EXPECT_EQ(a->m_PositionValues[0], 0);
    EXPECT_EQ(a->m_FloatValues[0], 1);
    InvertPresenceMask(*a);
    // Inversion swaps the values 0 and 1. A bitwise complement of 0 would give 255 and fail here.
    EXPECT_EQ(a->m_PositionValues[0], 1);
    EXPECT_EQ(a->m_FloatValues[0], 0);
    InvertPresenceMask(*a);
    EXPECT_EQ(a->m_PositionValues[0], 0);
    EXPECT_EQ(a->m_IntValues[0], 0);
    CopyPresenceMask(*a, *b);
    EXPECT_EQ(a->m_FloatValues[0], 1);
    ClearPresenceMask(*a);
    EXPECT_EQ(a->m_FloatValues[0], 0);
}

TEST(ValueArray, AccumulatedQuaternionsAlignTheirSigns)
{
    Records records({kQuaternionType, kQuaternionType});
    ValueArray* output = records.Values();
    ValueWeightArray* weights = CreateValueWeights(*records.constant, records.allocator);
    ValuePresenceMask* outputMask = records.Mask(0);
    ValuePresenceMask* inputMask = records.Mask(1);
    ValueArray* q = records.Values();
    ValueArray* minusQ = records.Values();
    // The second quaternion has every component negative: the first contribution, against a
    // zero sum, is taken as it is.
    const float4 rotations[2] = {AnimationTest::AxisAngle(1, 2, 3, 0.8f), float4{-0.1f, -0.5f, -0.3f, -0.8f}};
    for (int i = 0; i < 2; ++i)
    {
        // Both inputs hold the same rotations with opposite signs. Added at equal weight without
        // aligning the signs, they would cancel to zero.
        q->m_QuaternionValues[i] = rotations[i];
        const float4 r = rotations[i];
        minusQ->m_QuaternionValues[i] = float4{-r.x, -r.y, -r.z, -r.w};
    }
    // After this call the sum is 0.5 r. The second input, -r, points against it and is flipped
    // before it is added, so the result is 0.5 r + 0.5 r = r. The second rotation has a squared
    // length of 0.99, not 1, and is expected back with its own components.
    AccumulateValues(*output, *weights, *outputMask, *q, *inputMask, 0.5f);
    AccumulateValues(*output, *weights, *outputMask, *minusQ, *inputMask, 0.5f);
    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_TRUE(Close4(output->m_QuaternionValues[i], rotations[i]));
        // Flipping the sign of a rotation must not touch its weight: 0.5 + 0.5 is exactly 1, which
        // is why an exact comparison works.
        EXPECT_EQ(weights->m_QuaternionValues[i], 1.0f);
    }
}

TEST(ValueArray, AccumulatedIntsKeepTheFirstInputUntilALargerWeight)
{
    struct Case
    {
        float first, second;
        int32_t expected;
    };
    // An int cannot be mixed, so one input wins. Equal weights keep the first input, and 0.31
    // against 0.3 takes the second. With both weights 0 the first must still be written, although
    // its weight is not larger than zero: being first counts, not the weight alone.
    for (const Case& c : {Case{0.3f, 0.3f, 1}, Case{0.3f, 0.31f, 2}, Case{0.0f, 0.0f, 1}})
    {
        SCOPED_TRACE(testing::Message() << c.first << " then " << c.second);
        Records records({kInt32Type});
        ValueArray* output = records.Values();
        ValueWeightArray* weights = CreateValueWeights(*records.constant, records.allocator);
        // Starts at 0 so that the first AccumulateValues call finds nothing written yet.
        ValuePresenceMask* outputMask = records.Mask(0);
        ValuePresenceMask* inputMask = records.Mask(1);
        ValueArray* one = records.Values();
        ValueArray* two = records.Values();
        one->m_IntValues[0] = 1;
        two->m_IntValues[0] = 2;
        AccumulateValues(*output, *weights, *outputMask, *one, *inputMask, c.first);
        AccumulateValues(*output, *weights, *outputMask, *two, *inputMask, c.second);
        EXPECT_EQ(output->m_IntValues[0], c.expected);
    }
}

TEST(ValueArray, FinishingFillsTheMissingWeightFromTheDefaults)
{
    struct Case
    {
        float weight;
        float expectedX;
    };
    // At weight 0.25 the default supplies the missing 0.75: 0.25 * 4 + 0.75 * 8 = 7. At weight 1
    // nothing is missing and the input's 4 must come through unchanged.
    for (const Case& c : {Case{0.25f, 0.25f * 4.0f + 0.75f * 8.0f}, Case{1.0f, 4.0f}})
    {
        SCOPED_TRACE(c.weight);
        Records records({kPositionType, kFloatType, kQuaternionType, kInt32Type});
        ValueArray* output = records.Values();
        ValueArray* input = records.Values();
        ValueArray* defaults = records.Values();
        ValueWeightArray* weights = CreateValueWeights(*records.constant, records.allocator);
        // Begins empty; accumulation has to mark what it writes, because finishing leaves values
        // alone that the mask does not list as present.
        ValuePresenceMask* outputMask = records.Mask(0);
        ValuePresenceMask* inputMask = records.Mask(1);
        input->m_PositionValues[0] = float3{4.0f, 0.0f, 0.0f};
        input->m_FloatValues[0] = 4.0f;
        input->m_QuaternionValues[0] = AnimationTest::AxisAngle(0, 1, 0, 0.5f);
        input->m_IntValues[0] = 6;
        defaults->m_PositionValues[0] = float3{8.0f, 0.0f, 0.0f};
        defaults->m_FloatValues[0] = 8.0f;
        defaults->m_IntValues[0] = 9;
        AccumulateValues(*output, *weights, *outputMask, *input, *inputMask, c.weight);
        FinishAccumulatedValues(*output, *outputMask, *weights, defaults);
        EXPECT_TRUE(Close(output->m_PositionValues[0].x, c.expectedX));
        EXPECT_TRUE(Close(output->m_FloatValues[0], c.expectedX));
        // The int takes no share from the default: even at weight 0.25 it stays the input's 6 and
        // does not turn into 9.
        EXPECT_EQ(output->m_IntValues[0], 6);
        // The quaternion is normalised after the default identity filled its share.
        const float4 q = output->m_QuaternionValues[0];
        // A quarter of the input rotation plus three quarters of the identity is shorter than 1,
        // so the unit length here comes from the normalisation.
        EXPECT_TRUE(
            Close(double(q.x) * q.x + double(q.y) * q.y + double(q.z) * q.z + double(q.w) * q.w, 1.0));
    }
    // Without defaults the quaternions are normalised still; values not present stay.
    Records records({kQuaternionType, kQuaternionType});
    ValueArray* output = records.Values();
    ValueWeightArray* weights = CreateValueWeights(*records.constant, records.allocator);
    ValuePresenceMask* outputMask = records.Mask(0);
    output->m_QuaternionValues[0] = float4{0.0f, 0.0f, 0.0f, 2.0f};
    output->m_QuaternionValues[1] = float4{0.0f, 0.0f, 0.0f, 2.0f};
    // Only the first of two equal quaternions is marked present. It shrinks from length 2 to 1,
    // while the second keeps its length of 2.
    outputMask->m_QuaternionValues[0] = 1;
    FinishAccumulatedValues(*output, *outputMask, *weights, nullptr);
    EXPECT_TRUE(Close4(output->m_QuaternionValues[0], (float4{0.0f, 0.0f, 0.0f, 1.0f})));
    EXPECT_EQ(output->m_QuaternionValues[1], (float4{0.0f, 0.0f, 0.0f, 2.0f}));
}

TEST(ValueArray, LayerBlendOfEveryKind)
{
    struct Case
    {
        const char* name;
        float w;
        bool additive;
        bool unwritten; // the output mask byte is 1: the base is the default
        float position, value;
        int32_t integer;
    };
    // Base 2 (output) or 10 (default), layer value 6.
    const Case cases[] = {
        {"override full", 1.0f, false, false, 6.0f, 6.0f, 6},
        {"override half", 0.5f, false, false, 4.0f, 4.0f, 2},
        {"override over default", 0.25f, false, true, 9.0f, 9.0f, 10},
        {"int above half", 0.51f, false, false, 2.0f + 0.51f * 4.0f, 0.51f * 6.0f + 0.49f * 2.0f, 6},
        {"additive", 0.5f, true, false, 5.0f, 5.0f, 2},
        {"additive int above half", 0.75f, true, false, 6.5f, 6.5f, 6},
    };
    // An override moves the base towards the layer: 2 + 0.5 * (6 - 2) = 4, or from the default 10
    // + 0.25 * (6 - 10) = 9. An additive layer adds its scaled value: 2 + 0.5 * 6 = 5. Ints are
    // not mixed in either mode: the layer's 6 replaces the base only when the weight is above 0.5,
    // so exactly 0.5 keeps the 2, and 0.75 gives 6 and not a sum.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Records records({kPositionType, kFloatType, kInt32Type, kQuaternionType});
        ValueArray* defaults = records.Values();
        ValueArray* input = records.Values();
        ValueArray* output = records.Values();
        ValuePresenceMask* inputMask = records.Mask(1);
        // The output mask has another sense here than in accumulation: 1 means that no layer has
        // written the value yet, so the 2 in the output is ignored and the default 10 is the base.
        ValuePresenceMask* outputMask = records.Mask(c.unwritten ? 1 : 0);
        defaults->m_PositionValues[0] = float3{10.0f, 0.0f, 0.0f};
        defaults->m_FloatValues[0] = 10.0f;
        defaults->m_IntValues[0] = 10;
        output->m_PositionValues[0] = float3{2.0f, 0.0f, 0.0f};
        output->m_FloatValues[0] = 2.0f;
        output->m_IntValues[0] = 2;
        input->m_PositionValues[0] = float3{6.0f, 0.0f, 0.0f};
        input->m_FloatValues[0] = 6.0f;
        input->m_IntValues[0] = 6;
        BlendLayerValues(*defaults, *input, *inputMask, c.w, c.additive, *output, *outputMask);
        EXPECT_TRUE(Close(output->m_PositionValues[0].x, c.position));
        EXPECT_TRUE(Close(output->m_FloatValues[0], c.value));
        EXPECT_EQ(output->m_IntValues[0], c.integer);
        // The blend clears the byte, so that a following layer builds on this output and not on
        // the default again.
        EXPECT_EQ(outputMask->m_FloatValues[0], 0);
    }
}

TEST(ValueArray, LayerBlendOfQuaternions)
{
    Records records({kQuaternionType, kQuaternionType, kQuaternionType});
    ValueArray* defaults = records.Values();
    ValueArray* input = records.Values();
    ValueArray* output = records.Values();
    ValuePresenceMask* inputMask = records.Mask(1);
    ValuePresenceMask* outputMask = records.Mask(0);
    // Both rotations turn about the same axis, which makes the halfway result easy to state:
    // between 0.4 and 1.2 lies 0.8.
    const float4 base = AnimationTest::AxisAngle(0, 0, 1, 0.4f);
    const float4 layer = AnimationTest::AxisAngle(0, 0, 1, 1.2f);
    for (int i = 0; i < 3; ++i)
        output->m_QuaternionValues[i] = base;
    // Additive with w 0 multiplies by the identity, or by the negated identity for w < 0 parts.
    input->m_QuaternionValues[0] = layer;
    input->m_QuaternionValues[1] = float4{-layer.x, -layer.y, -layer.z, -layer.w};
    BlendLayerValues(*defaults, *input, *inputMask, 0.0f, true, *output, *outputMask);
    // Weight 0 must leave the base's rotation unchanged. The negated layer has a negative w, so
    // its result is the base with all signs turned, which is still the same rotation.
    EXPECT_TRUE(Close4(output->m_QuaternionValues[0], base));
    EXPECT_TRUE(Close4(output->m_QuaternionValues[1], float4{-base.x, -base.y, -base.z, -base.w}));
    // Override at half weight of the negated layer: the sign is aligned before the blend.
    FillPresenceMask(*outputMask, 0);
    // The additive blend has just negated entry 1, so the base is put back before the second
    // blend.
    for (int i = 0; i < 3; ++i)
        output->m_QuaternionValues[i] = base;
    BlendLayerValues(*defaults, *input, *inputMask, 0.5f, false, *output, *outputMask);
    // Entry 1 is compared as a rotation, since q and -q turn alike and the sign is not what
    // matters here. Without sign alignment, the blend with the negated layer would not end at 0.8.
    EXPECT_TRUE(AnimationMathTest::SameRotation(output->m_QuaternionValues[1],
                                                AnimationTest::AxisAngle(0, 0, 1, 0.8f)));
    EXPECT_TRUE(Close4(output->m_QuaternionValues[0], AnimationTest::AxisAngle(0, 0, 1, 0.8f)));
}

TEST(ValueArray, ValueArraysReadBackThroughEveryReader)
{
    memory::ChainedAllocator allocator;
    BlobTransferContext context{&allocator};
    ValueArrayConstant* constant = MakeConstant(allocator, kOneOfEach);
    ValueArray* values = CreateValueArray(*constant, allocator);
    values->m_PositionValues[0] = float3{1.0f, 2.0f, 3.0f};
    values->m_IntValues[0] = -5;
    values->m_BoolValues[0] = true;
    const dynamic_array<uint8_t> bytes = BlobTest::Write(*values, context);
    // Counts, 12 + 16 + 12 bytes of vectors, a float, an int, one bool byte, aligned to 4.
    EXPECT_EQ(bytes.size(), size_t(6 * 4 + 12 + 16 + 12 + 4 + 4 + 4));
    TypeTree tree(kMemTest);
    TransferTest::GenerateTypeTree(*values, tree);
    // Reversing the byte order needs the type tree, because the width of each field decides which
    // bytes trade places.
    const dynamic_array<uint8_t> swapped = BlobTest::Swapped(tree, bytes);
    // The two bits of kind cover all combinations: 0 and 1 read directly, 2 and 3 convert through
    // the type tree, and the odd ones take the swapped bytes.
    for (int kind = 0; kind < 4; ++kind)
    {
        SCOPED_TRACE(kind);
        ValueArray* copy = new (allocator.Allocate(sizeof(ValueArray), 16)) ValueArray();
        const bool swap = (kind & 1) != 0;
        if (kind < 2)
            BlobTest::Read(*copy, swap ? swapped : bytes, context, swap);
        else
            BlobTest::ReadConverting(*copy, tree, swap ? swapped : bytes, context, swap);
        EXPECT_EQ(copy->m_PositionValues[0], (float3{1.0f, 2.0f, 3.0f}));
        // The 12-byte positions of the blob must be spread into aligned slots again, whichever
        // reader was used.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(copy->m_PositionValues.Get()) % 16, 0u);
        EXPECT_EQ(copy->m_IntValues[0], -5);
        EXPECT_TRUE(copy->m_BoolValues[0]);
        // This value was never set by the test: it is the identity from creation, and shows that
        // initial values are written and read like the others.
        EXPECT_EQ(copy->m_QuaternionValues[0], (float4{0.0f, 0.0f, 0.0f, 1.0f}));
    }
}
