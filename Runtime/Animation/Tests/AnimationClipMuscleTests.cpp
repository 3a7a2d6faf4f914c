/*
 * Bakes small muscle clips, stores them inside a serialized animation clip and checks what loading
 * them back keeps. A ClipBaker builds the constant in a chained allocator, StoredWith turns it
 * into bytes, and ReadObject loads those into a fresh clip. Intact data must sample to the values
 * the baker computes itself. Damaged curve data must be dropped with a logged reason while the
 * rest of the clip survives. The stored bytes can also be written out as fuzz seeds.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Runtime/ClipConstantData.h"
#include "Runtime/Animation/Runtime/ClipSampling.h"
#include "Runtime/Animation/Tests/BlobTransferTestSupport.h"
#include "TestSupport/Animation/AnimationRigs.h"
#include "TestSupport/Animation/ClipBaker.h"
#include "TestSupport/AnimationClips/BakedClipTestSupport.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ObjectTransferTest.h"
#include "TestSupport/TestRuntime.h"

using AnimationTest::ClipBaker;

namespace
{
class AnimationClipMuscleTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel)); }
    void TearDown() override { StopTestEngine(); }

    // The name appears in the expected log message and the single float curve is counted after a
    // drop, so the tests depend on both.
    AnimationClip* NewClip()
    {
        auto* clip = static_cast<AnimationClip*>(
            Object::Produce(AnimationClip::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        clip->SetName("stride");
        FloatCurve curve;
        curve.attribute = "m_Intensity";
        curve.classID = 108;
        curve.curve.AddKey(Keyframe(0.0f, 1.0f));
        clip->m_FloatCurves.push_back(curve);
        return clip;
    }

    // The stored clip with `constant` as its muscle clip.
    dynamic_array<uint8_t> StoredWith(motrix::ClipMuscleConstant& constant,
                                      motrix::memory::ChainedAllocator& blob)
    {
        return BakedClipTest::StoredClipWith(*NewClip(), constant, blob);
    }

    // Two streamed curves, one dense and one constant. Sampled values come out in that order:
    // streamed at 0 and 1, dense at 2, constant at 3.
    static ClipBaker Stride()
    {
        ClipBaker baker;
        baker.AddStreamedCurve(
            {{0.0f, 0.0f, 0.0f, 2.0f}, {0.5f, 1.0f, 1.0f, -1.0f}, {1.0f, 0.0f, 0.0f, 0.0f}});
        // Its one key sits at 0.25 s, so sampling at 0 reads the curve before its first key.
        baker.AddStreamedCurve({{0.25f, 0.5f, 0.0f, 0.0f}});
        baker.AddDenseCurve({0.0f, 1.0f, 4.0f});
        baker.AddConstantCurve(1.0f);
        baker.BindSlot(motrix::kClipRootSlot, {ClipBaker::Kind::Streamed, 0});
        baker.BindSlot(motrix::kClipRootSlot + 6, {ClipBaker::Kind::Constant, 0});
        baker.BindSlot(motrix::kClipFirstDoFSlot, {ClipBaker::Kind::Dense, 0});
        return baker;
    }

    // The seeds of the clip reader fuzz target: mode byte 0 and the stored clip.
    static void WriteSeed(const char* name, const dynamic_array<uint8_t>& bytes)
    {
        const char* folder = std::getenv("SKARROW_WRITE_ANIMATION_FUZZ_SEEDS");
        // Without the variable, as in a normal run, no file is written.
        if (folder == nullptr || *folder == 0)
            return;
        const std::string path = std::string(folder) + "/" + name;
        FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr) << path;
        const uint8_t mode = 0;
        std::fwrite(&mode, 1, 1, file);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
};

TEST_F(AnimationClipMuscleTest, ABakedMuscleClipLoadsAndSamplesItsCurves)
{
    const ClipBaker baker = Stride();
    motrix::memory::ChainedAllocator blob;
    motrix::ClipMuscleConstant* constant = baker.Bake(blob);
    constant->m_LoopTime = true;
    const dynamic_array<uint8_t> bytes = StoredWith(*constant, blob);
    WriteSeed("muscle-baked.bin", bytes);
    AnimationClip* clip = NewClip();
    // Starts after the clips are built, so it catches messages from loading alone.
    LogCapture log;
    ASSERT_TRUE(ObjectsTest::ReadObject(*clip, bytes, false));
    // The streamed text is evaluated only when the check fails, and then at least one message
    // exists, so the index is valid.
    EXPECT_TRUE(log.Messages().empty()) << log.Messages()[0].message;
    const motrix::ClipMuscleConstant* read = clip->GetMuscleClip();
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->m_LoopTime);
    EXPECT_TRUE(motrix::ClipHasRootCurves(*read));
    const motrix::Clip& curves = *read->m_Clip.Get();
    AnimationTest::CountingAllocator allocator;
    motrix::ClipSamplingState* state =
        motrix::CreateClipSamplingState(curves, baker.GetCurveCount(), allocator);
    motrix::ClipCurveValues* values = motrix::CreateClipCurveValues(curves, allocator);
    for (float time : {0.0f, 0.3f, 0.75f, 1.0f})
    {
        SCOPED_TRACE(time);
        motrix::SampleClipCurves(curves, time, *state, *values);
        // Streamed curves must match the baker exactly, while the dense curve may differ by float
        // rounding.
        EXPECT_EQ(values->m_Values[0], baker.Evaluate({ClipBaker::Kind::Streamed, 0}, time));
        EXPECT_EQ(values->m_Values[1], baker.Evaluate({ClipBaker::Kind::Streamed, 1}, time));
        EXPECT_FLOAT_EQ(values->m_Values[2], baker.Evaluate({ClipBaker::Kind::Dense, 0}, time));
        EXPECT_EQ(values->m_Values[3], 1.0f);
    }
    motrix::DestroyClipCurveValues(values, allocator);
    motrix::DestroyClipSamplingState(state, allocator);
    // Both objects were freed through the allocator that made them, so no allocation is left.
    EXPECT_EQ(allocator.live, 0);
}

TEST_F(AnimationClipMuscleTest, AMuscleClipThatSamplingWouldReadPastIsDroppedWhenItLoads)
{
    struct Case
    {
        const char* seed;
        bool terminate;
        void (*damage)(motrix::ClipMuscleConstant&);
        const char* reason;
    };
    // Each case breaks one thing that sampling relies on. With two streamed curves the valid
    // indices are 0 and 1, so 2 is the first one out of range.
    const Case cases[] = {
        {"muscle-no-terminating-frame.bin", false, [](motrix::ClipMuscleConstant&) {},
         "its key stream lacks a terminating frame"},
        {"muscle-curve-beyond-count.bin", true,
         [](motrix::ClipMuscleConstant& c)
         {
             // The first key's curve index, after the first frame's time and key count.
             c.m_Clip->m_StreamedClip.data[2] = 2;
         },
         "its key stream names curve 2 of 2"},
        {"muscle-dense-without-frames.bin", true,
         [](motrix::ClipMuscleConstant& c) { c.m_Clip->m_DenseClip.m_FrameCount = 0; },
         "its 1 dense curves have 0 frames"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.seed);
        const ClipBaker baker = Stride();
        motrix::memory::ChainedAllocator blob;
        motrix::ClipMuscleConstant* constant = baker.Bake(blob, c.terminate);
        // The damage is done after baking and before storing, so the bytes carry it into the load.
        c.damage(*constant);
        const dynamic_array<uint8_t> bytes = StoredWith(*constant, blob);
        WriteSeed(c.seed, bytes);
        AnimationClip* clip = NewClip();
        LogCapture log;
        // The read itself still succeeds. Just the muscle clip is dropped.
        ASSERT_TRUE(ObjectsTest::ReadObject(*clip, bytes, false));
        EXPECT_TRUE(log.Contains(
            (std::string("AnimationClip 'stride': its muscle clip is dropped: ") + c.reason).c_str()))
            << (log.Messages().empty() ? std::string("no message") : log.Messages()[0].message);
        EXPECT_EQ(clip->GetMuscleClip(), nullptr);
        EXPECT_EQ(clip->GetMuscleClipSize(), 0u);
        // The rest of the clip stays.
        EXPECT_EQ(clip->m_FloatCurves.size(), 1u);
        // It writes and reads back as a clip without muscle data.
        AnimationClip* again = NewClip();
        // A second capture, so the drop message from the first load is not counted against this
        // one.
        LogCapture quiet;
        ASSERT_TRUE(ObjectsTest::ReadObject(*again, ObjectsTest::WriteObject(*clip), false));
        EXPECT_TRUE(quiet.Messages().empty());
    }
}
} // namespace
