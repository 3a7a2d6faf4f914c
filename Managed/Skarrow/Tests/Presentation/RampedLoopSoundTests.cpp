// The ramped loop sound in the running engine on a stepped clock: the swell-in to the running
// values, a stop during the swell fading from the current values, and a zero ramp time reaching the
// end values on the routine's second frame (Managed/Skarrow/Presentation/RampedLoopSound.decl).
#include <gtest/gtest.h>
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Skarrow/RampedLoopSettings.h"
#include "Skarrow/RampedLoopSound.h"
#include "VexelEngine/AudioSource.h"

namespace RampedLoopSoundTesting
{
double g_Clock = 0.0;

double Clock()
{
    return g_Clock;
}

class RampedLoopSoundTest : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        g_Clock = 1000.0;
        TimeManager::SetClock(&Clock);
        SkarrowUIScreenTest::SetUp();
        RunFrames(1);
    }
    void TearDown() override
    {
        SkarrowUIScreenTest::TearDown();
        TimeManager::SetClock(nullptr);
    }
    static void Step(int32_t frames = 1)
    {
        for (int32_t i = 0; i < frames; ++i)
        {
            g_Clock += 0.1;
            RunFrames(1);
        }
    }
    // A sound whose ranges are single values: swell from (0.2, 0.5) to (1.0, 1.5) over rampUp
    // seconds, fade over rampDown seconds to pitch 0.25.
    Skarrow_RampedLoopSound_t* MakeSound(float rampUp, float rampDown)
    {
        auto* sound = AddScript<Skarrow_RampedLoopSound_t>(Make("Engine"), GameClass("RampedLoopSound"));
        auto* s = qorv::codegen::New<Skarrow_RampedLoopSettings_t>(GameClass("RampedLoopSettings"));
        s->rampUpTimeMin = s->rampUpTimeMax = rampUp;
        s->startVolumeMin = s->startVolumeMax = 0.2f;
        s->startPitchMin = s->startPitchMax = 0.5f;
        s->runVolumeMin = s->runVolumeMax = 1.0f;
        s->runPitchMin = s->runPitchMax = 1.5f;
        s->rampDownTimeMin = s->rampDownTimeMax = rampDown;
        s->endPitchMin = s->endPitchMax = 0.25f;
        sound->settings = s;
        Step();
        return sound;
    }
    static float Volume(Skarrow_RampedLoopSound_t* sound)
    {
        return VexelEngine_AudioSource_get_volume_Wrapper(sound->loopSource, nullptr);
    }
    static float Pitch(Skarrow_RampedLoopSound_t* sound)
    {
        return VexelEngine_AudioSource_get_pitch_Wrapper(sound->loopSource, nullptr);
    }
};

// Start adds the two sources; the swell rises from the start values to the running values and
// then clears its handle.
TEST_F(RampedLoopSoundTest, TheSwellRisesToTheRunningValues)
{
    auto* sound = MakeSound(1.0f, 1.0f);
    ASSERT_NE(sound->loopSource, nullptr);
    ASSERT_NE(sound->oneShotSource, nullptr);
    EXPECT_NE(sound->loopSource, sound->oneShotSource);
    Skarrow_RampedLoopSound_StartLoop(sound, nullptr);
    EXPECT_NE(sound->rampUpRoutine, nullptr);
    EXPECT_FLOAT_EQ(Volume(sound), 0.2f);
    EXPECT_FLOAT_EQ(Pitch(sound), 0.5f);
    EXPECT_TRUE(VexelEngine_AudioSource_get_loop_Wrapper(sound->loopSource, nullptr));
    float previous = Volume(sound);
    for (int32_t frame = 0; frame < 5; ++frame)
    {
        Step();
        EXPECT_GT(Volume(sound), previous) << frame;
        EXPECT_LT(Volume(sound), 1.0f) << frame;
        previous = Volume(sound);
    }
    Step(8);
    EXPECT_FLOAT_EQ(Volume(sound), 1.0f);
    EXPECT_FLOAT_EQ(Pitch(sound), 1.5f);
    EXPECT_EQ(sound->rampUpRoutine, nullptr);
}

// A stop during the swell halts it and fades from the volume and pitch reached, down to silence and
// the end pitch.
TEST_F(RampedLoopSoundTest, AStopDuringTheSwellFadesFromTheCurrentValues)
{
    auto* sound = MakeSound(1.0f, 0.5f);
    Skarrow_RampedLoopSound_StartLoop(sound, nullptr);
    Step(3);
    const float reached = Volume(sound);
    const float reachedPitch = Pitch(sound);
    ASSERT_GT(reached, 0.2f);
    ASSERT_LT(reached, 1.0f);
    Skarrow_RampedLoopSound_StopLoop(sound, nullptr);
    EXPECT_FLOAT_EQ(Volume(sound), reached);
    EXPECT_FLOAT_EQ(Pitch(sound), reachedPitch);
    float previous = reached;
    for (int32_t frame = 0; frame < 3; ++frame)
    {
        Step();
        EXPECT_LT(Volume(sound), previous) << frame;
        previous = Volume(sound);
    }
    Step(5);
    EXPECT_FLOAT_EQ(Volume(sound), 0.0f);
    EXPECT_FLOAT_EQ(Pitch(sound), 0.25f);
}

// A ramp time of 0 keeps the start values on the first frame and reaches the end values on the
// second, for the swell and for the fade.
TEST_F(RampedLoopSoundTest, AZeroRampTimeJumpsOnTheSecondFrame)
{
    auto* sound = MakeSound(0.0f, 0.0f);
    Skarrow_RampedLoopSound_StartLoop(sound, nullptr);
    EXPECT_FLOAT_EQ(Volume(sound), 0.2f);
    Step();
    EXPECT_FLOAT_EQ(Volume(sound), 1.0f);
    EXPECT_FLOAT_EQ(Pitch(sound), 1.5f);
    EXPECT_EQ(sound->rampUpRoutine, nullptr);
    Skarrow_RampedLoopSound_StopLoop(sound, nullptr);
    EXPECT_FLOAT_EQ(Volume(sound), 1.0f);
    Step();
    EXPECT_FLOAT_EQ(Volume(sound), 0.0f);
    EXPECT_FLOAT_EQ(Pitch(sound), 0.25f);
}
} // namespace RampedLoopSoundTesting
