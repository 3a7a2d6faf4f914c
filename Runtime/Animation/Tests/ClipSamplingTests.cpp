/*
 * Samples baked clips and compares streamed, dense and constant curves with independently computed
 * values, then checks which damaged constants validation refuses. A baker collects the curves and
 * lays the clip out in a blob; the sampling state and value buffer are created for that clip and
 * updated by sampling. The state carries its time and stream position from one sample to the next,
 * so playing forwards, repeating a time and jumping back are separate cases. Values are stored
 * with streamed curves first, then dense, then constant ones, and the expected indices rely on
 * that order.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include "Runtime/Animation/Runtime/ClipConstantData.h"
#include "Runtime/Animation/Runtime/ClipSampling.h"
#include "TestSupport/Animation/AnimationRigs.h"
#include "TestSupport/Animation/ClipBaker.h"

using namespace motrix;
using AnimationTest::ClipBaker;
using AnimationTest::HermiteKey;

namespace
{
// A baked clip with its sampling state and values, all from one counting allocator.
struct SampledClip
{
    // UINT32_MAX stands for all curves of the baker, while a smaller count gives a state that
    // copies fewer constants. With terminate set to false the stream is baked without its closing
    // frame.
    explicit SampledClip(const ClipBaker& baker, uint32_t boundCurves = UINT32_MAX, bool terminate = true)
    {
        constant = baker.Bake(blob, terminate);
        clip = constant->m_Clip.Get();
        state = CreateClipSamplingState(
            *clip, boundCurves == UINT32_MAX ? baker.GetCurveCount() : boundCurves, allocator);
        values = CreateClipCurveValues(*clip, allocator);
    }
    ~SampledClip()
    {
        // Only the values and the state came from the counting allocator. The clip lies in the
        // blob's memory and is not destroyed here.
        DestroyClipCurveValues(values, allocator);
        DestroyClipSamplingState(state, allocator);
    }
    // Returns the shared buffer, not a copy. The next call writes into it again, so a caller that
    // needs both results has to save the first.
    const float* Sample(float time)
    {
        SampleClipCurves(*clip, time, *state, *values);
        return values->m_Values;
    }

    memory::ChainedAllocator blob;
    AnimationTest::CountingAllocator allocator;
    ClipMuscleConstant* constant = nullptr;
    Clip* clip = nullptr;
    ClipSamplingState* state = nullptr;
    ClipCurveValues* values = nullptr;
};

// Seven streamed curves (a four-wide group and three left over) keyed at different times; curve 6
// starts late at 0.6.
ClipBaker SevenCurves()
{
    ClipBaker baker;
    for (int c = 0; c < 7; ++c)
    {
        const float first = c == 6 ? 0.6f : 0.0f;
        // The middle keys lie between 0.25 for curve 0 and 0.85 for curve 6. A time such as 0.33
        // thus finds some curves on their second segment and others still on their first.
        baker.AddStreamedCurve({{first, float(c), 0.0f, 1.0f + c},
                                {0.25f + 0.1f * c, 2.0f - c, -1.0f, 0.5f},
                                {1.0f, 0.5f * c, 2.0f, 0.0f}});
    }
    return baker;
}

TEST(ClipSamplingTest, StreamedCurvesMatchTheirHermiteSegmentsInBothPaths)
{
    const ClipBaker baker = SevenCurves();
    SampledClip sampled(baker);
    // The times rise on a single state and cover keys themselves, points between them and, with
    // 1.5, a time after the last key. The comparison is exact, so a change in the sampler's
    // arithmetic that alters the rounding fails here.
    for (float time : {0.0f, 0.1f, 0.25f, 0.33f, 0.6f, 0.61f, 0.9f, 1.0f, 1.5f})
    {
        SCOPED_TRACE(time);
        const float* values = sampled.Sample(time);
        for (uint32_t c = 0; c < 7; ++c)
            EXPECT_EQ(values[c], baker.Evaluate({ClipBaker::Kind::Streamed, c}, time)) << c;
    }
    EXPECT_EQ(sampled.values->m_Values[6], baker.Evaluate({ClipBaker::Kind::Streamed, 6}, 1.5f));
}

TEST(ClipSamplingTest, TheSameTimeTwiceReadsNoStreamData)
{
    const ClipBaker baker = SevenCurves();
    SampledClip sampled(baker);
    float first[7];
    std::memcpy(first, sampled.Sample(0.5f), sizeof(first));
    const uint32_t offset = sampled.state->m_ReadOffset;
    // Any read of the stream now meets garbage.
    StreamedClip& streamed = sampled.clip->m_StreamedClip;
    // The data size counts four-byte words, hence the factor. After this only the slots held in
    // the state can supply the old values.
    std::memset(streamed.data.Get(), 0xFF, 4 * size_t(streamed.dataSize));
    const float* again = sampled.Sample(0.5f);
    EXPECT_EQ(sampled.state->m_ReadOffset, offset);
    for (int c = 0; c < 7; ++c)
        EXPECT_EQ(again[c], first[c]) << c;
}

TEST(ClipSamplingTest, SamplingBackwardsEqualsAFreshState)
{
    const ClipBaker baker = SevenCurves();
    SampledClip played(baker);
    // Each pair plays to its first time and jumps back to the second. The state is not reset
    // between pairs, so it also moves forward from wherever the previous pair left it.
    const float times[][2] = {{0.9f, 0.3f}, {1.0f, 0.0f}, {0.5f, 0.25f}, {2.0f, 0.6f}};
    for (const auto& pair : times)
    {
        SCOPED_TRACE(pair[1]);
        played.Sample(pair[0]);
        const float* backwards = played.Sample(pair[1]);
        SampledClip fresh(baker);
        const float* expected = fresh.Sample(pair[1]);
        // Curve 6 has no key before 0.6: its slot keeps the later key and is left out.
        const uint32_t keyed = pair[1] >= 0.6f ? 7 : 6;
        for (uint32_t c = 0; c < keyed; ++c)
            EXPECT_EQ(backwards[c], expected[c]) << c;
    }
}

TEST(ClipSamplingTest, ACurveWithoutAKeyBeforeTheTimeKeepsZeroAndAFrameAtTheTimeIsRead)
{
    const ClipBaker baker = SevenCurves();
    SampledClip sampled(baker);
    // Curve 6 has its first key at 0.6, so at 0.5 its slot still holds the zeros it was created
    // with.
    EXPECT_EQ(sampled.Sample(0.5f)[6], 0.0f);
    // The frame at exactly 0.6 is read: Δ 0 gives its value.
    EXPECT_EQ(sampled.Sample(0.6f)[6], 6.0f);
}

TEST(ClipSamplingTest, DenseFramesClampAtTheLastFrameAndExtrapolateWithinOneFrameBefore)
{
    ClipBaker baker;
    std::vector<float> frames;
    // The frames are 1, 3, 9, 19 and so on. No two steps are alike, so interpolating between the
    // wrong pair gives a different number.
    for (int f = 0; f < 10; ++f)
        frames.push_back(1.0f + 2.0f * f * f);
    baker.AddDenseCurve(frames);
    // Ten frames at 30 per second from time 0 end at 0.3, so a sample at 1.0 lies well past the
    // last one.
    baker.SetDenseTiming(30.0f, 0.0f);
    SampledClip sampled(baker);
    EXPECT_EQ(sampled.Sample(1.0f)[0], frames[9]);
    // -0.01 seconds is -0.3 frames, less than one frame early, so the first step is extended
    // backwards: 1 - 0.3 * 2 = 0.4. At -1 second the first frame is used as it is.
    EXPECT_FLOAT_EQ(sampled.Sample(-0.01f)[0], frames[0] + (-0.3f) * (frames[1] - frames[0]));
    EXPECT_EQ(sampled.Sample(-1.0f)[0], frames[0]);
    // 0.05 seconds is frame 1.5, halfway between 3 and 9, which gives 6.
    EXPECT_FLOAT_EQ(sampled.Sample(0.05f)[0], frames[1] + 0.5f * (frames[2] - frames[1]));
    const DenseFrames found = FindDenseFrames(sampled.clip->m_DenseClip, 1.0f);
    // Past the end both indices name the same frame, so no frame after the last is needed for the
    // blend.
    EXPECT_EQ(found.lower, found.upper);
}

TEST(ClipSamplingTest, AStateWithFewerConstantsCopiesOnlyThatMany)
{
    ClipBaker baker;
    baker.AddStreamedCurve({{0.0f, 1.0f, 0.0f, 0.0f}});
    baker.AddDenseCurve({5.0f, 6.0f});
    for (float value : {10.0f, 11.0f, 12.0f})
        baker.AddConstantCurve(value);
    // Bound curves: the streamed and dense ones and two constants.
    SampledClip sampled(baker, 4);
    EXPECT_EQ(sampled.state->m_ConstantCount, 2u);
    // The buffer is created for the whole clip, so index 4 exists although only two constants are
    // bound. The marker shows that sampling leaves it alone.
    sampled.values->m_Values[4] = -7.0f;
    const float* values = sampled.Sample(0.0f);
    EXPECT_EQ(values[0], 1.0f);
    EXPECT_EQ(values[1], 5.0f);
    EXPECT_EQ(values[2], 10.0f);
    EXPECT_EQ(values[3], 11.0f);
    EXPECT_EQ(values[4], -7.0f);
}

TEST(ClipSamplingTest, AClipOfConstantsOnlyCopiesThem)
{
    ClipBaker baker;
    baker.AddConstantCurve(3.0f);
    baker.AddConstantCurve(4.0f);
    SampledClip sampled(baker);
    // Slots belong to streamed curves; without any there is nothing to step through, yet the
    // constants must still arrive.
    EXPECT_EQ(sampled.state->m_SlotCount, 0u);
    const float* values = sampled.Sample(0.5f);
    EXPECT_EQ(values[0], 3.0f);
    EXPECT_EQ(values[1], 4.0f);
}

TEST(ClipSamplingTest, CreationAllocatesZerosAndDestructionFreesEverything)
{
    AnimationTest::CountingAllocator allocator;
    {
        const ClipBaker baker = SevenCurves();
        memory::ChainedAllocator blob;
        const Clip& clip = *baker.Bake(blob)->m_Clip.Get();
        ClipSamplingState* state = CreateClipSamplingState(clip, 7, allocator);
        ClipCurveValues* values = CreateClipCurveValues(clip, allocator);
        // Minus infinity differs from every finite time, so a first sample cannot be taken for a
        // repeat of the cached one.
        EXPECT_EQ(state->m_CachedTime, -std::numeric_limits<float>::infinity());
        EXPECT_EQ(state->m_ReadOffset, 0u);
        for (uint32_t c = 0; c < 7; ++c)
        {
            EXPECT_EQ(values->m_Values[c], 0.0f);
            EXPECT_EQ(state->m_Slots[c].d, 0.0f);
        }
        DestroyClipCurveValues(values, allocator);
        DestroyClipSamplingState(state, allocator);
    }
    EXPECT_EQ(allocator.live, 0);
    ClipBaker none;
    memory::ChainedAllocator blob;
    // A clip without curves gets a null value pointer, and destroying such a buffer must still
    // return everything to the allocator.
    ClipCurveValues* empty = CreateClipCurveValues(*none.Bake(blob)->m_Clip.Get(), allocator);
    EXPECT_EQ(empty->m_Values, nullptr);
    DestroyClipCurveValues(empty, allocator);
    EXPECT_EQ(allocator.live, 0);
}

TEST(ClipSamplingTest, AStreamWithoutItsTerminatingFrameIsReadNoFurtherThanItsEnd)
{
    const ClipBaker baker = SevenCurves();
    SampledClip sampled(baker, UINT32_MAX, false);
    const float* values = sampled.Sample(5.0f);
    // The read offset is in bytes and the data size in words. Equality means that the whole stream
    // was read and nothing after it.
    EXPECT_EQ(sampled.state->m_ReadOffset, 4 * sampled.clip->m_StreamedClip.dataSize);
    EXPECT_EQ(values[0], baker.Evaluate({ClipBaker::Kind::Streamed, 0}, 5.0f));
}

// Loaded constants: what sampling would read past is refused with its reason.
TEST(ClipSamplingTest, ValidationRefusesWhatSamplingWouldReadPast)
{
    // Each case spoils one member of an otherwise valid constant, and a null reason means that it
    // has to pass. The lambdas capture nothing, which lets them convert to plain function
    // pointers.
    struct Case
    {
        const char* name;
        void (*damage)(ClipMuscleConstant&);
        const char* reason;
    };
    // The clip below has seven streamed curves, one dense and one constant, nine in all. That is
    // why curve 9 is the first invalid index, eight start values are one too few, and the two
    // dense frames cannot cover three.
    const Case cases[] = {
        {"intact", [](ClipMuscleConstant&) {}, nullptr},
        {"no terminating frame",
         [](ClipMuscleConstant& c)
         {
             // The terminating frame is the last two words (time, no keys).
             c.m_Clip->m_StreamedClip.dataSize -= 2;
         },
         "lacks a terminating frame"},
        {"terminating frame before the stop",
         [](ClipMuscleConstant& c) { c.m_StopTime = std::numeric_limits<float>::infinity(); },
         "lacks a terminating frame"},
        {"curve beyond the count", [](ClipMuscleConstant& c) { c.m_Clip->m_StreamedClip.curveCount = 6; },
         "names curve 6 of 6"},
        {"frame cut short", [](ClipMuscleConstant& c) { c.m_Clip->m_StreamedClip.dataSize = 9; },
         "ends inside the frame at byte 0"},
        {"dense curves without frames", [](ClipMuscleConstant& c) { c.m_Clip->m_DenseClip.m_FrameCount = 0; },
         "dense curves have 0 frames"},
        {"dense samples short", [](ClipMuscleConstant& c) { c.m_Clip->m_DenseClip.m_FrameCount = 3; },
         "do not cover 3 frames"},
        {"slot beyond the curves", [](ClipMuscleConstant& c) { c.m_IndexArray[42] = 9; },
         "curve slot 42 names curve 9 of 9"},
        {"slot below -1", [](ClipMuscleConstant& c) { c.m_IndexArray[0] = -2; },
         "curve slot 0 names curve -2"},
        {"start values short", [](ClipMuscleConstant& c) { c.m_ValueArrayDeltaCount = 8; },
         "start and stop values (8)"},
        {"reference pose short", [](ClipMuscleConstant& c) { c.m_ValueArrayReferencePoseCount = 1; },
         "reference pose (1 values)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The clip is baked again for each case because the damage is done in place.
        ClipBaker baker = SevenCurves();
        baker.AddDenseCurve({1.0f, 2.0f});
        baker.AddConstantCurve(1.0f);
        // This constant is curve 8, the last valid index, so the slot passes until its case raises
        // it to 9.
        baker.BindSlot(42, {ClipBaker::Kind::Constant, 0});
        baker.SetReferencePose(std::vector<float>(9, 0.0f));
        memory::ChainedAllocator blob;
        ClipMuscleConstant* constant = baker.Bake(blob);
        c.damage(*constant);
        std::string error;
        const bool valid = ValidateClipMuscleConstant(*constant, error);
        if (c.reason == nullptr)
            EXPECT_TRUE(valid) << error;
        else
        {
            EXPECT_FALSE(valid);
            // Only a part of the message is searched for, so the text around it may change while
            // the reported numbers stay fixed.
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        }
    }
    // A constant with nothing baked into it counts as valid, so validation must cope with members
    // that were never set.
    ClipMuscleConstant empty;
    std::string error;
    EXPECT_TRUE(ValidateClipMuscleConstant(empty, error)) << error;
}
} // namespace
