/*
 * Checks how a legacy animation state turns player time into clip time, weight and the decision to
 * stop. One table test calls WrapAnimationTime alone; the other tests drive a single
 * AnimationState by hand. Update takes an absolute time, not a step, so successive calls in a test
 * pass rising values, and it returns true on the call in which the state stops. The fixture
 * supplies a one-second clip and the Animation component that Update needs as an argument.
 */
#include <gtest/gtest.h>
#include <cmath>
#include "Runtime/Animation/Tests/LegacyAnimationTestSupport.h"
#include "TestSupport/LogCapture.h"

using namespace LegacyAnimationTest;

namespace
{
struct WrapCase
{
    float time, start, stop;
    // The raw wrap mode number: 1 plays once, 2 loops, 4 goes back and forth, 8 clamps forever.
    int32_t mode;
    float expected;
};

TEST(AnimationWrap, MapsTimesByWrapMode)
{
    // A loop maps the stop onto the start and brings a negative time in from the other end: -0.25
    // gives 0.75. Modes 1 and 8 hold the nearer end instead, so -1 gives 0 and 7 gives 1. Modes 0
    // and 3 hand the time back even when it lies outside the range.
    const WrapCase cases[] = {
        {0.5f, 0.0f, 1.0f, 2, 0.5f},
        {1.0f, 0.0f, 1.0f, 2, 0.0f},
        {1.25f, 0.0f, 1.0f, 2, 0.25f},
        {-0.25f, 0.0f, 1.0f, 2, 0.75f},
        {1.25f, 0.0f, 1.0f, 4, 0.75f},
        {2.25f, 0.0f, 1.0f, 4, 0.25f},
        {1.5f, 0.0f, 1.0f, 1, 1.0f},
        {-1.0f, 0.0f, 1.0f, 1, 0.0f},
        {7.0f, 0.0f, 1.0f, 8, 1.0f},
        {7.0f, 0.0f, 1.0f, 0, 7.0f},
        {7.0f, 0.0f, 1.0f, 3, 7.0f},
        // A zero-length range (a single-key clip) gives its start rather than a NaN.
        {0.7f, 0.5f, 0.5f, 2, 0.5f},
        {0.7f, 0.5f, 0.5f, 4, 0.5f},
        {0.2f, 0.0f, 0.0f, 2, 0.0f},
    };
    for (const WrapCase& c : cases)
        EXPECT_FLOAT_EQ(WrapAnimationTime(c.time, c.start, c.stop, c.mode), c.expected)
            << "time " << c.time << " mode " << c.mode;
}

class AnimationStateTest : public LegacyAnimationTest
{
protected:
    void SetUp() override
    {
        // The base must go first: it starts the engine and creates `root`, which the lines below
        // rely on.
        LegacyAnimationTest::SetUp();
        clip = &MakeClip("walk", 1.0f);
        // The keys at 0 and 1 give the clip its range, because MakeClip ignores its length
        // argument.
        AddPositionCurve(*clip, "Hips", Vector3f(0, 0, 0), Vector3f(1, 0, 0));
        animation = &AddAnimation(*root, {clip});
    }

    // Enables the state at player time 0 with clip time 0, so at speed 1 the time passed to Update
    // equals the state's own time. A fade length of 0 makes a play-once state stop at its end
    // without fading.
    AnimationState& Start(int32_t wrapMode, float fadeLength = 0.0f)
    {
        state.Init("walk", clip, 0.0, wrapMode, false);
        state.SetEnabled(true, 0.0);
        state.SetWeight(1.0f);
        state.SetFadeOutLength(fadeLength);
        return state;
    }

    AnimationClip* clip = nullptr;
    Animation* animation = nullptr;
    AnimationState state;
};

TEST_F(AnimationStateTest, LoopWrapsFromTheDoubleTime)
{
    Start(2);
    state.Update(0.9, *animation);
    EXPECT_FLOAT_EQ(state.GetWrappedTime(), 0.9f);
    state.Update(1.2, *animation);
    EXPECT_NEAR(state.GetWrappedTime(), 0.2f, 1e-6f);
    EXPECT_NEAR(state.GetTime(), 1.2, 1e-6);
    // SetTime refreshes the wrapped time at once, with no Update between, and the exact stop wraps
    // to the start.
    state.SetTime(1.0);
    EXPECT_EQ(state.GetWrappedTime(), 0.0f);
}

TEST_F(AnimationStateTest, PingPongTurnsAtTheRangeEnds)
{
    // 1.25 is 0.25 past the end and is reflected to 0.75; 2.25 is one round trip of 2 plus 0.25.
    Start(4);
    state.Update(1.25, *animation);
    EXPECT_NEAR(state.GetWrappedTime(), 0.75f, 1e-6f);
    state.Update(2.25, *animation);
    EXPECT_NEAR(state.GetWrappedTime(), 0.25f, 1e-6f);
}

TEST_F(AnimationStateTest, ZeroLengthLoopRangeStaysAtItsStart)
{
    AnimationClip& single = MakeClip("pose", 0.0f);
    Vector3Curve curve;
    curve.path = "Hips";
    // A lone key leaves a range of no length, where a modulo by that length would give NaN.
    curve.curve.AddKey(KeyframeTpl<Vector3f>(0.5f, Vector3f(1, 2, 3)));
    single.m_PositionCurves.push_back(curve);
    for (int32_t mode : {2, 4})
    {
        state.Init("pose", &single, 0.0, mode, false);
        state.SetEnabled(true, 0.0);
        state.Update(0.3, *animation);
        EXPECT_FALSE(std::isnan(state.GetWrappedTime())) << mode;
        EXPECT_EQ(state.GetWrappedTime(), state.GetRangeStart()) << mode;
    }
}

TEST_F(AnimationStateTest, OnceFadesOutOverItsFadeOutLengthAndStopsAtWeightZero)
{
    // The fade covers the last 0.2 of the range, from 0.8 on. At 0.9 there is 0.1 left, so the
    // weight is 0.1 / 0.2 = 0.5.
    Start(1, 0.2f);
    EXPECT_FALSE(state.Update(0.7, *animation));
    EXPECT_FLOAT_EQ(state.GetWeight(), 1.0f);
    EXPECT_FALSE(state.Update(0.9, *animation));
    EXPECT_NEAR(state.GetWeight(), 0.5f, 1e-5f);
    EXPECT_TRUE(state.GetEnabled());
    EXPECT_TRUE(state.Update(1.05, *animation));
    EXPECT_EQ(state.GetWeight(), 0.0f);
    EXPECT_FALSE(state.GetEnabled());
    // Stopping rewinds the time to 0, so the final wrapped time is what still tells where the clip
    // ended.
    EXPECT_EQ(state.GetTime(), 0.0);
    EXPECT_FLOAT_EQ(state.GetFinalWrappedTime(), 1.0f);
}

TEST_F(AnimationStateTest, OnceWithoutFadeStopsOnTheUpdateThatCrossesItsEnd)
{
    Start(1);
    EXPECT_FALSE(state.Update(0.99, *animation));
    EXPECT_TRUE(state.Update(1.01, *animation));
    EXPECT_FALSE(state.GetEnabled());
}

TEST_F(AnimationStateTest, NegativeSpeedOnceEndsAtTheRangeStart)
{
    Start(1);
    state.SetTime(0.5);
    state.SetSpeed(-1.0f);
    // Running backwards swaps the ends: the range start is now the stop. From 0.5, player time 0.4
    // leads to 0.1, still inside, and 0.6 leads to -0.1, which stops the state.
    EXPECT_EQ(state.GetStopTime(), 0.0f);
    EXPECT_FALSE(state.Update(0.4, *animation));
    EXPECT_TRUE(state.Update(0.6, *animation));
}

TEST_F(AnimationStateTest, ClampForeverNeverStops)
{
    // The fade length is given on purpose: this mode must ignore it and keep full weight however
    // far the time runs past the end.
    Start(8, 0.3f);
    for (double t = 0.5; t < 20.0; t += 0.5)
        ASSERT_FALSE(state.Update(t, *animation));
    EXPECT_TRUE(state.GetEnabled());
    EXPECT_EQ(state.GetWeight(), 1.0f);
    EXPECT_EQ(state.GetWrappedTime(), 1.0f);
}

TEST_F(AnimationStateTest, NormalizedTimeScalesByTheRangeStop)
{
    AnimationClip& longer = MakeClip("long", 2.0f);
    // A stop of 2 tells normalized time and seconds apart: 0.5 * 2 = 1. With a stop of 1 they
    // would be equal and the test would prove nothing.
    AddPositionCurve(longer, "Hips", Vector3f(0, 0, 0), Vector3f(1, 0, 0), 2.0f);
    state.Init("long", &longer, 0.0, 0, false);
    state.SetNormalizedTime(0.5f);
    EXPECT_DOUBLE_EQ(state.GetTime(), 1.0);
    EXPECT_FLOAT_EQ(state.GetNormalizedTime(), 0.5f);
}

TEST_F(AnimationStateTest, SetWeightDuringAFadeContinuesAtTheOldSpeed)
{
    Start(2);
    state.SetWeight(0.0f);
    state.FadeTo(1.0f, 1.0f, false);
    state.Update(0.25, *animation);
    EXPECT_NEAR(state.GetWeight(), 0.25f, 1e-6f);
    // Setting the weight moves only the current value; the target of 1 and the speed of 1 per
    // second stay. Another 0.25 seconds therefore give 0.5 + 0.25 = 0.75.
    state.SetWeight(0.5f);
    state.Update(0.5, *animation);
    EXPECT_NEAR(state.GetWeight(), 0.75f, 1e-6f);
    EXPECT_FLOAT_EQ(state.GetFadeSpeed(), 1.0f);
}

TEST_F(AnimationStateTest, FadeRules)
{
    Start(2);
    // 0.001 or less finishes on the next step.
    state.FadeTo(0.0f, 0.001f, false);
    state.Update(0.0001, *animation);
    EXPECT_EQ(state.GetWeight(), 0.0f);
    EXPECT_FALSE(state.HasFlag(AnimationState::kFading));
    // The same target with a longer length keeps the faster running fade.
    state.FadeTo(1.0f, 0.5f, false);
    // The speed is the weight still to cover divided by the length: 1 / 0.5 = 2. A length of 2
    // would give only 0.5, so the next call changes nothing.
    EXPECT_FLOAT_EQ(state.GetFadeSpeed(), 2.0f);
    state.FadeTo(1.0f, 2.0f, false);
    EXPECT_FLOAT_EQ(state.GetFadeSpeed(), 2.0f);
    // Another target takes the new speed.
    state.FadeTo(0.5f, 2.0f, false);
    // No Update has run since the weight reached 0, so the way to 0.5 over 2 seconds gives 0.25.
    EXPECT_FLOAT_EQ(state.GetFadeSpeed(), 0.25f);
}

TEST_F(AnimationStateTest, UnknownWrapModeLogsAndKeepsTheWrappedTime)
{
    Start(3);
    LogCapture log;
    state.Update(0.4, *animation);
    EXPECT_TRUE(log.Contains("Unknown wrapMode"));
    // WrapAnimationTime hands the time back for mode 3, but the state keeps its earlier wrapped
    // time, here 0 from the start, while its own time moves on.
    EXPECT_EQ(state.GetWrappedTime(), 0.0f);
    EXPECT_NEAR(state.GetTime(), 0.4, 1e-6);
}

TEST_F(AnimationStateTest, MixingTransformsKeepTheFirstFlag)
{
    state.Init("walk", clip, 0.0, 0, false);
    // With no mixing transform added, the state applies to every transform.
    EXPECT_TRUE(state.ShouldMixTransform(*spine));
    state.AddMixingTransform(*hips, false);
    state.AddMixingTransform(*hips, true);
    EXPECT_TRUE(state.ShouldMixTransform(*hips));
    // The second call did not make the entry recursive, so the child of `hips` stays out. A fresh
    // state that is recursive from its first call takes the child in, but not the parent.
    EXPECT_FALSE(state.ShouldMixTransform(*spine));
    AnimationState recursive;
    recursive.Init("walk", clip, 0.0, 0, false);
    recursive.AddMixingTransform(*hips, true);
    EXPECT_TRUE(recursive.ShouldMixTransform(*spine));
    EXPECT_FALSE(recursive.ShouldMixTransform(*root->GetTransform()));
}
} // namespace
