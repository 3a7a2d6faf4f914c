// The clip player in the running engine over code-built legacy clips, frames of 0.1 s: the
// weighted draw, the once-modes' early end, the pause that holds the timers but not the engine
// animation, the looping mode's random clips that never repeat the one before, and the search for
// the animation (Managed/Skarrow/Presentation/AnimationClipPlayer.decl).
#include <gtest/gtest.h>
#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <thread>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Domain.h"
#include "Libraries/libqorv/vm/Thread.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Rand.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Skarrow/AnimationClipPlayer.h"
#include "Skarrow/ClipLoopSequence.h"
#include "Skarrow/ClipOnceSequence.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/WeightedClip.h"
#include "SkarrowTests/ClipPlayerHandlers.h"
#include "VexelEngine/AnimationClip.h"
#include "VexelEngine/GenericInstances.h"

namespace AnimationClipPlayerTesting
{
using Player = Skarrow_AnimationClipPlayer_t;
using ManagedClip = VexelEngine_AnimationClip_t;
using Clips = System_Collections_Generic_List_1_VexelEngine_AnimationClip_t;
using ClipOps = qorv::corlib::ListOps<Clips, ManagedClip*>;
using WeightedList = System_Collections_Generic_List_1_Skarrow_WeightedClip_t;
using WeightedOps = qorv::corlib::ListOps<WeightedList, Skarrow_WeightedClip_t*>;

// Kept outside the fixture because TimeManager::SetClock takes a plain function, which cannot
// carry a test object with it.
double g_Clock = 0.0;

double Clock()
{
    return g_Clock;
}

// The engine reads its time from g_Clock, and Step moves that by 0.1 s before each frame, so the
// timers can be counted in frames without waiting. The random generator has a fixed seed, so the
// draws are the same in every run. The player under test and the animation it drives are siblings
// below one parent.
class AnimationClipPlayerTest : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        // The clock is set and installed before the base class starts the engine, so no frame is
        // timed by the real clock.
        g_Clock = 300.0;
        TimeManager::SetClock(&Clock);
        // The generator is global to the process. It is saved here and put back in TearDown, so
        // the fixed seed does not reach other tests.
        m_SavedRand = GetGlobalRand();
        GetGlobalRand().SetSeed(20270102);
        SkarrowTestRecord::Calls().clear();
        SkarrowUIScreenTest::SetUp();
        // The animation is on a sibling of the player's object: the search goes up to the parent.
        GameObject* menu = Make("Menu");
        GameObject* model = Make("Model", menu);
        m_Animation = static_cast<Animation*>(AddComponentUnchecked(*model, ClassID::Animation));
        // With automatic play off, an enabled clip can only have been started by the player.
        m_Animation->m_PlayAutomatically = false;
        // The script is added after the animation because the search runs in Awake, while the
        // script is being added. In the other order it would find nothing.
        m_Player = AddScript<Player>(Make("ClipPlayer", menu), GameClass("AnimationClipPlayer"));
        // Past the first frames, whose frame times are the engine's start-up ones: 0.1 s from here.
        Step(3);
    }
    // The base class ends first, while the test clock is still installed; the engine's own clock
    // and the saved generator come back after it.
    void TearDown() override
    {
        SkarrowUIScreenTest::TearDown();
        TimeManager::SetClock(nullptr);
        GetGlobalRand() = m_SavedRand;
        SkarrowTestRecord::Calls().clear();
    }
    // The clock moves before the frame runs, so each frame sees a frame time of 0.1 s.
    static void Step(int32_t frames = 1)
    {
        for (int32_t i = 0; i < frames; ++i)
        {
            g_Clock += 0.1;
            RunFrames(1);
        }
    }
    // A legacy clip of that length (0: a single key).
    static ManagedClip* NewClip(const char* name, float length)
    {
        // The position curve exists only to give the clip a length, which is the time of its last
        // key. NotifyUsers comes after the curve has been added, so that it announces the finished
        // clip.
        auto* clip = static_cast<AnimationClip*>(
            Object::Produce(AnimationClip::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        clip->SetName(name);
        clip->m_Legacy = true;
        clip->SetSampleRate(30.0f);
        Vector3Curve curve;
        curve.path = "";
        curve.curve.AddKey(KeyframeTpl<Vector3f>(0.0f, Vector3f(0.0f, 0.0f, 0.0f)));
        if (length > 0.0f)
            curve.curve.AddKey(KeyframeTpl<Vector3f>(length, Vector3f(1.0f, 0.0f, 0.0f)));
        clip->m_PositionCurves.push_back(curve);
        clip->NotifyUsers();
        return Managed<ManagedClip>(clip);
    }
    // Appends to the player's list without clearing it. A test that needs an exact list has to
    // clear it first.
    void AddWeighted(ManagedClip* clip, int32_t weight)
    {
        auto* entry = qorv::codegen::New<Skarrow_WeightedClip_t>(GameClass("WeightedClip"));
        Skarrow_WeightedClip_ctor(entry, nullptr);
        entry->clip = clip;
        Skarrow_WeightedClip_set_weight(entry, weight, nullptr);
        WeightedOps::Add(m_Player->weightedClips, entry);
    }
    // Answers "(none)" for a null clip, so a comparison in a test fails with a readable name
    // instead of crashing.
    std::string NameOf(ManagedClip* clip) const
    {
        auto* native = static_cast<AnimationClip*>(Native(reinterpret_cast<QorvObject*>(clip)));
        return native != nullptr ? native->GetName() : std::string("(none)");
    }
    // The cast is not checked. It holds only after one of the once-modes was the last to start,
    // since each play puts its own kind of sequence into the same field.
    ManagedClip* OnceCurrent() const
    {
        return reinterpret_cast<Skarrow_ClipOnceSequence_t*>(m_Player->sequence)->current;
    }
    // The counterpart for PlayLooping, with the same condition. The answer is null while the intro
    // plays.
    ManagedClip* LoopCurrent() const
    {
        return reinterpret_cast<Skarrow_ClipLoopSequence_t*>(m_Player->sequence)->current;
    }
    // Every call adds one more handler, so a second call without a removal makes one end write
    // "finished;" twice.
    void Subscribe()
    {
        Skarrow_AnimationClipPlayer_add_Finished(m_Player, SkarrowTests_ClipPlayerHandlers_Finished(nullptr), nullptr);
    }
    // Also false when the animation has no state of that name, as happens when the clip was never
    // handed to it.
    bool Enabled(const char* name) const
    {
        AnimationState* state = m_Animation->GetState(name);
        return state != nullptr && state->GetEnabled();
    }
    Rand m_SavedRand;
    Animation* m_Animation = nullptr;
    Player* m_Player = nullptr;
};

TEST_F(AnimationClipPlayerTest, TheWeightedDrawNeverTakesWeightZeroAndFollowsTheWeights)
{
    EXPECT_TRUE(m_Player->animation != nullptr) << "found among the children of the parent";
    auto* entry = qorv::codegen::New<Skarrow_WeightedClip_t>(GameClass("WeightedClip"));
    Skarrow_WeightedClip_ctor(entry, nullptr);
    // A new entry has weight 1, so a clip counts once unless told otherwise.
    EXPECT_EQ(Skarrow_WeightedClip_get_weight(entry, nullptr), 1);
    AddWeighted(NewClip("Never", 1.0f), 0);
    AddWeighted(NewClip("Three", 1.0f), 3);
    AddWeighted(NewClip("One", 1.0f), 1);
    std::map<std::string, int> drawn;
    constexpr int kDraws = 10000;
    // No frame runs between the plays. Each play replaces the sequence of the one before and has
    // chosen its clip by the time it returns, so the draw can be read at once.
    for (int i = 0; i < kDraws; ++i)
    {
        Skarrow_AnimationClipPlayer_PlayWeightedOnce(m_Player, nullptr);
        ++drawn[NameOf(OnceCurrent())];
    }
    EXPECT_EQ(drawn.count("Never"), 0u);
    EXPECT_EQ(drawn["Three"] + drawn["One"], kDraws);
    ASSERT_GT(drawn["One"], 0);
    // The weights 0, 3 and 1 expand to a list of four entries, three of them "Three" and one
    // "One", so the expected ratio is 3. In 10000 draws the limits 2.8 and 3.2 allow "One" roughly
    // 2381 to 2632 times around the expected 2500.
    const double ratio = double(drawn["Three"]) / double(drawn["One"]);
    EXPECT_GT(ratio, 2.8) << drawn["Three"] << ":" << drawn["One"];
    EXPECT_LT(ratio, 3.2) << drawn["Three"] << ":" << drawn["One"];
    EXPECT_EQ(ClipOps::Count(m_Player->expandedClips), 4) << "rebuilt by every play, not appended to";
    EXPECT_TRUE(Enabled(NameOf(OnceCurrent()).c_str()));
}

TEST_F(AnimationClipPlayerTest, TheOnceModesFinishAQuarterSecondBeforeTheClipsEnd)
{
    struct Case
    {
        const char* mode;
        void (*play)(Player*, const QorvMethod*);
    };
    for (const Case& c : {Case{"random", &Skarrow_AnimationClipPlayer_PlayRandomOnce},
                          Case{"weighted", &Skarrow_AnimationClipPlayer_PlayWeightedOnce}})
    {
        SCOPED_TRACE(c.mode);
        ManagedClip* clip = NewClip(c.mode, 1.0f);
        // Both lists are emptied and given the same single clip, so either mode can only choose
        // this one. Without the clearing, the second case could draw the clip of the first.
        ClipOps::Clear(m_Player->randomClips);
        ClipOps::Add(m_Player->randomClips, clip);
        WeightedOps::Clear(m_Player->weightedClips);
        AddWeighted(clip, 2);
        SkarrowTestRecord::Calls().clear();
        Subscribe();
        // Twice: a once-mode after an ended one ends too.
        for (int round = 0; round < 2; ++round)
        {
            SkarrowTestRecord::Calls().clear();
            c.play(m_Player, nullptr);
            EXPECT_TRUE(m_Player->playing);
            EXPECT_TRUE(Enabled(c.mode));
            // The play step and seven frames take 0.8 s off the 1 s clip: 0.2 s left, which the
            // player counts on the next frame, at or below 0.25 s.
            Step(7);
            EXPECT_EQ(SkarrowTestRecord::Calls(), "") << round;
            EXPECT_TRUE(m_Player->playing) << round;
            Step(1);
            EXPECT_EQ(SkarrowTestRecord::Calls(), "finished;") << round;
            EXPECT_FALSE(m_Player->playing) << round;
            EXPECT_TRUE(Enabled(c.mode)) << "the engine clip still plays its last quarter second";
            AnimationState* state = m_Animation->GetState(c.mode);
            ASSERT_NE(state, nullptr);
            // The clip is one second long, so a time below 1.0 shows that the player reported the
            // end before the engine reached it.
            EXPECT_LT(state->GetTime(), 1.0);
            // Three more frames carry the engine past the real end of the clip, which must not
            // raise the event again.
            Step(3);
            EXPECT_EQ(SkarrowTestRecord::Calls(), "finished;") << "raised once";
        }
        // The player is shared by both cases. Left in place, this handler would double the record
        // of the second case.
        Skarrow_AnimationClipPlayer_remove_Finished(m_Player, SkarrowTests_ClipPlayerHandlers_Finished(nullptr),
                                                    nullptr);
    }
}

TEST_F(AnimationClipPlayerTest, PausedHoldsTheTimersWhileTheEngineAnimationPlaysOn)
{
    ClipOps::Add(m_Player->randomClips, NewClip("Wave", 1.0f));
    Subscribe();
    Skarrow_AnimationClipPlayer_PlayRandomOnce(m_Player, nullptr);
    Step(2);
    // The play step and two frames have taken 0.3 s off the 1 s clip, so about 0.7 s is held
    // during the pause.
    const float held = m_Player->timeLeft;
    AnimationState* state = m_Animation->GetState("Wave");
    ASSERT_NE(state, nullptr);
    const double before = state->GetTime();
    m_Player->paused = true;
    Step(5);
    EXPECT_FLOAT_EQ(m_Player->timeLeft, held);
    // Five paused frames move the engine's clip on by about 0.5 s; the limit of 0.4 leaves room
    // for rounding. The clip is still short of its end, which is why its state is enabled.
    EXPECT_GT(state->GetTime(), before + 0.4) << "the engine animation goes on";
    EXPECT_TRUE(state->GetEnabled());
    EXPECT_EQ(SkarrowTestRecord::Calls(), "");
    m_Player->paused = false;
    // Five counted frames bring 0.7 s down to about 0.2 s, which is acted on only in the next
    // frame. That makes eight counted frames in all, as many as without a pause.
    Step(5);
    EXPECT_LT(m_Player->timeLeft, held);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "");
    Step(1);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "finished;") << "the paused frames did not count";
}

TEST_F(AnimationClipPlayerTest, LoopingPlaysTheIntroThenRandomClipsNeverTheOneBefore)
{
    m_Player->introClip = NewClip("Intro", 0.3f);
    ManagedClip* loop[] = {NewClip("LoopA", 0.2f), NewClip("LoopB", 0.2f), NewClip("LoopC", 0.2f)};
    for (ManagedClip* clip : loop)
        ClipOps::Add(m_Player->loopClips, clip);
    Skarrow_AnimationClipPlayer_PlayLooping(m_Player, nullptr);
    EXPECT_TRUE(m_Player->playing);
    EXPECT_TRUE(Enabled("Intro"));
    // The intro is not one of the loop clips, so there is no current one yet.
    EXPECT_EQ(LoopCurrent(), nullptr);
    std::vector<std::string> played;
    for (int i = 0; i < 600; ++i)
    {
        Step(1);
        // Only changes of name are noted, so a clip picked twice in a row would go unnoticed here.
        // This pass shows that all three clips turn up and the intro does not return; the pass
        // below looks for repeats.
        if (LoopCurrent() != nullptr && (played.empty() || NameOf(LoopCurrent()) != played.back()))
            played.push_back(NameOf(LoopCurrent()));
    }
    ASSERT_GT(played.size(), 100u);
    std::map<std::string, int> seen;
    for (size_t i = 0; i < played.size(); ++i)
    {
        ++seen[played[i]];
        EXPECT_NE(played[i], "Intro");
    }
    EXPECT_EQ(seen.size(), 3u);
    // Each pick is a different clip from the one before: with 0.2 s clips and 0.1 s frames a new
    // clip starts every second frame, so the picks are the changes of the current clip.
    ASSERT_NE(m_Player->sequence, nullptr);
    int picks = 0;
    ManagedClip* previous = LoopCurrent();
    for (int i = 0; i < 400; ++i)
    {
        const float before = m_Player->timeLeft;
        Step(1);
        // The time left falls while a clip runs and rises only when a new one is started. That
        // makes a pick visible even if it were the same clip again.
        if (m_Player->timeLeft > before)
        {
            ++picks;
            EXPECT_NE(LoopCurrent(), previous) << "pick " << picks;
            previous = LoopCurrent();
        }
    }
    // At one pick every second frame, 400 frames give about 200. The lower limit ensures that the
    // comparison in the loop really ran many times.
    EXPECT_GT(picks, 100);
    // Cleared: the clip playing ends the sequence.
    m_Player->playing = false;
    // Three frames last 0.3 s, longer than any of the 0.2 s clips, so the current one is sure to
    // have run out.
    Step(3);
    ManagedClip* last = LoopCurrent();
    // Setting the flag again must not revive the sequence. The five frames that follow would be
    // enough for at least two further picks.
    m_Player->playing = true;
    Step(5);
    EXPECT_EQ(LoopCurrent(), last) << "the ended sequence picks nothing more";
}

TEST_F(AnimationClipPlayerTest, ASingleLoopClipPlaysAgainAndClipsWithoutLengthTakeAFrameEach)
{
    ManagedClip* only = NewClip("Only", 0.2f);
    // With one clip in the list the rule against repeats cannot be kept, so the same clip has to
    // start again instead of the loop stopping or searching for another.
    ClipOps::Add(m_Player->loopClips, only);
    Skarrow_AnimationClipPlayer_PlayLooping(m_Player, nullptr);
    int restarts = 0;
    for (int i = 0; i < 20; ++i)
    {
        const float before = m_Player->timeLeft;
        Step(1);
        EXPECT_EQ(LoopCurrent(), only);
        restarts += m_Player->timeLeft > before ? 1 : 0;
    }
    // A 0.2 s clip restarts about every second frame, or some ten times in 20 frames. Six leaves a
    // margin for rounding.
    EXPECT_GE(restarts, 6);
    // Clips of length 0 (and no intro): one new clip per frame, never a step that does not end.
    ClipOps::Clear(m_Player->loopClips);
    ManagedClip* still[] = {NewClip("StillA", 0.0f), NewClip("StillB", 0.0f)};
    for (ManagedClip* clip : still)
        ClipOps::Add(m_Player->loopClips, clip);
    m_Player->introClip = nullptr;
    Skarrow_AnimationClipPlayer_PlayLooping(m_Player, nullptr);
    ManagedClip* previous = LoopCurrent();
    for (int i = 0; i < 6; ++i)
    {
        Step(1);
        EXPECT_NE(LoopCurrent(), nullptr);
        // With two clips and no repeats the picks must alternate. A frame without a pick would
        // leave the same clip in place, and so would a frame with two picks; both fail here.
        EXPECT_NE(LoopCurrent(), previous) << "two clips alternate, one per frame";
        previous = LoopCurrent();
    }
}

TEST_F(AnimationClipPlayerTest, NothingToPlayOrNoAnimationIsLoggedAndEndsCleanly)
{
    // An empty once list: logged, and the waiting caller still hears the end.
    Subscribe();
    // Cleared so that the message looked for can only come from the play that follows.
    m_Log.Clear();
    Skarrow_AnimationClipPlayer_PlayRandomOnce(m_Player, nullptr);
    EXPECT_TRUE(m_Log.Contains("AnimationClipPlayer: nothing to play"));
    // No frame has run since the play, so the event is raised inside the call itself. A caller has
    // to subscribe before it plays, or it misses this end.
    EXPECT_EQ(SkarrowTestRecord::Calls(), "finished;");
    EXPECT_FALSE(m_Player->playing);
    // A weighted list of weight 0 only is the same.
    SkarrowTestRecord::Calls().clear();
    AddWeighted(NewClip("Zero", 1.0f), 0);
    // An entry of weight 0 adds nothing to the expanded list, so the draw finds it empty although
    // the weighted list has an entry.
    Skarrow_AnimationClipPlayer_PlayWeightedOnce(m_Player, nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "finished;");
    // A player with no animation anywhere above it: logged at Awake; plays start and end without one.
    m_Log.Clear();
    // This object has no parent and no animation of its own, so the upward search comes to
    // nothing.
    auto* lone = AddScript<Player>(Make("LonePlayer"), GameClass("AnimationClipPlayer"));
    EXPECT_TRUE(m_Log.Contains("AnimationClipPlayer: no animation in the hierarchy"));
    EXPECT_EQ(lone->animation, nullptr);
    ClipOps::Add(lone->randomClips, NewClip("Unheard", 1.0f));
    Skarrow_AnimationClipPlayer_add_Finished(lone, SkarrowTests_ClipPlayerHandlers_Finished(nullptr), nullptr);
    SkarrowTestRecord::Calls().clear();
    Skarrow_AnimationClipPlayer_PlayRandomOnce(lone, nullptr);
    // The clip lasts a second, yet the end is reported within the call, because there is no
    // animation to wait for.
    EXPECT_EQ(SkarrowTestRecord::Calls(), "finished;");
    lone->introClip = NewClip("UnheardIntro", 1.0f);
    Skarrow_AnimationClipPlayer_PlayLooping(lone, nullptr);
    // Nothing is compared after these frames; the looping mode only has to get through them
    // without an animation.
    Step(3);
}

// Subscriptions racing on Finished, half of them taken back again: the compare-and-swap of the event
// field loses none and keeps none too many. The threads start together.
TEST_F(AnimationClipPlayerTest, ConcurrentSubscriptionsToFinishedAreAllKept)
{
    constexpr int kThreads = 4;
    constexpr int kAdds = 100;
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&, t]
            {
                // A native thread must be attached to the managed runtime before it creates
                // managed objects such as the handlers, and detached with the same handle before
                // it ends.
                QorvThread* attached = qorv::vm::Thread::Attach(qorv::vm::Domain::GetCurrent());
                ready.fetch_add(1);
                // Each thread waits here until all four are attached. Otherwise the first could
                // finish its subscriptions before the last had begun, and nothing would race.
                while (ready.load() < kThreads)
                {
                }
                for (int i = 0; i < kAdds; ++i)
                {
                    Skarrow_AnimationClipPlayer_add_Finished(m_Player, SkarrowTests_ClipPlayerHandlers_Finished(nullptr),
                                                             nullptr);
                    // The odd threads take back a handler after each one they add. The handlers
                    // are alike, so it does not matter whose is removed: every removal still
                    // cancels one addition.
                    if (t % 2 == 1)
                        Skarrow_AnimationClipPlayer_remove_Finished(
                            m_Player, SkarrowTests_ClipPlayerHandlers_Finished(nullptr), nullptr);
                }
                qorv::vm::Thread::Detach(attached);
            });
    // All threads must have ended before the event is raised, so that the list is complete and no
    // longer changing.
    for (std::thread& thread : threads)
        thread.join();
    Skarrow_AnimationClipPlayer_RaiseFinished(m_Player, nullptr);
    // Two of the four threads keep 100 handlers each, which gives 200 entries of 9 characters, or
    // 1800 in all. A lost subscription makes the record shorter and a lost removal makes it
    // longer.
    EXPECT_EQ(SkarrowTestRecord::Calls().size(), std::string("finished;").size() * (kThreads / 2) * kAdds);
}
} // namespace AnimationClipPlayerTesting
