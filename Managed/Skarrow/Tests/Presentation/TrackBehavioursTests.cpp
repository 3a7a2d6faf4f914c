// The small track and scene behaviours in the running engine: the two-state switch and its
// refused values, the position followers, the wrapping texture scroller and the reset of a piece's
// look
// (Managed/Skarrow/Presentation/TrackBehaviours.decl).
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/Character.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/PieceVisualReset.h"
#include "Skarrow/RunEffect.h"
#include "Skarrow/ComponentListCache.h"
#include "Skarrow/TrackObject.h"
#include "Skarrow/TrackObjectRelay.h"
#include "Skarrow/TrackTextureScroller.h"
#include "Skarrow/TwoStateSwitch.h"
#include "Skarrow/XPositionFollower.h"
#include "Skarrow/ZPositionFollower.h"
#include "TestSupport/LogCapture.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/ParticleSystem.h"
#include "VexelEngine/Renderer.h"
#include "mscorlib/Action.h"

namespace TrackBehavioursTesting
{
// Drives the small track and scene behaviours through single frames on a clock set by hand, and
// checks the state they leave behind. A test builds its objects, wires the script's fields, calls
// Step to let the script start and update, then reads positions, flags or event delegates. The
// behaviours that join events are also destroyed, to see that their handlers are gone. Every Step
// moves the shared clock, so the frame time is the number of seconds passed in.
double g_Clock = 0.0;

double Clock()
{
    return g_Clock;
}

class TrackBehaviours : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        g_Clock = 3000.0;
        // Set before the base set-up, so the first frame already runs on the test clock and later
        // steps are measured from 3000.
        TimeManager::SetClock(&Clock);
        SkarrowUIScreenTest::SetUp();
        RunFrames(1);
    }
    void TearDown() override
    {
        // The base teardown runs while the test clock is still in place; the clock is taken out
        // afterwards, so the next test does not inherit it.
        SkarrowUIScreenTest::TearDown();
        TimeManager::SetClock(nullptr);
    }
    static void Step(double seconds)
    {
        g_Clock += seconds;
        RunFrames(1);
    }
    template <class C> static VexelEngine_Component_t* AsComponent(C* component)
    {
        // The cast checks nothing, so the argument has to be a managed component already.
        return reinterpret_cast<VexelEngine_Component_t*>(component);
    }
};

TEST_F(TrackBehaviours, TheSwitchShowsOneObjectPerStateAndRefusesOtherValuesBeforeStoringThem)
{
    GameObject* owner = Make("Switch");
    GameObject* first = Make("First", owner);
    GameObject* second = Make("Second", owner);
    auto* sw = AddScript<Skarrow_TwoStateSwitch_t>(owner, GameClass("TwoStateSwitch"));
    sw->objectA = Managed<VexelEngine_GameObject_t>(first);
    sw->objectB = Managed<VexelEngine_GameObject_t>(second);

    Skarrow_TwoStateSwitch_SetState(sw, 0, nullptr);
    EXPECT_TRUE(first->IsActive());
    EXPECT_FALSE(second->IsActive());
    // The switch flips the state it has, so after state 0 it shows the second object.
    Skarrow_TwoStateSwitch_OnSwitch(sw, nullptr);
    EXPECT_EQ(1, sw->state);
    EXPECT_FALSE(first->IsActive());
    EXPECT_TRUE(second->IsActive());

    // 2 and -1 are the nearest values outside the two states. The state is 1 at this point, and
    // both the number and the visible object must still match it after the error.
    for (const int32_t value : {2, -1})
    {
        EXPECT_EQ("Skarrow.InvalidValueError: Unexpected value '" + std::to_string(value) + "'.",
                  RaisedBy([&] { Skarrow_TwoStateSwitch_SetState(sw, value, nullptr); }));
        EXPECT_EQ(1, sw->state) << "the refused value " << value << " is not stored";
        EXPECT_FALSE(first->IsActive());
        EXPECT_TRUE(second->IsActive());
    }
    // A refused value must not leave the switch stuck, so a valid one is set once more.
    Skarrow_TwoStateSwitch_SetState(sw, 0, nullptr);
    EXPECT_EQ(0, sw->state);
    EXPECT_TRUE(first->IsActive());
}

TEST_F(TrackBehaviours, TheXFollowerTakesTheSourcesXAndWithoutASourceLogsOnceAndStops)
{
    GameObject* source = Make("Source");
    GameObject* followed = Make("Follower");
    // Y and z differ from the source's 1 and 2, so a follower that copied more than x would be
    // noticed.
    SetPosition(*followed->GetTransform(), Vector3f(0.0f, 4.0f, 9.0f));
    GameObject* owner = Make("XFollower");
    auto* follower = AddScript<Skarrow_XPositionFollower_t>(owner, GameClass("XPositionFollower"));
    follower->source = AsComponent(Managed<VexelEngine_Transform_t>(source->GetTransform()));
    follower->follower = AsComponent(Managed<VexelEngine_Transform_t>(followed->GetTransform()));
    SetPosition(*source->GetTransform(), Vector3f(3.0f, 1.0f, 2.0f));
    Step(1.0 / 60.0);
    Vector3f position = followed->GetTransform()->GetPosition();
    EXPECT_FLOAT_EQ(3.0f, position.x);
    EXPECT_FLOAT_EQ(4.0f, position.y);
    EXPECT_FLOAT_EQ(9.0f, position.z);

    // Capturing begins after the working follower has run, and the count below covers the one
    // without a source.
    LogCapture log;
    GameObject* lonely = Make("Lonely");
    auto* missing = AddScript<Skarrow_XPositionFollower_t>(lonely, GameClass("XPositionFollower"));
    missing->follower = AsComponent(Managed<VexelEngine_Transform_t>(followed->GetTransform()));
    // The first frame logs the error and turns the script off. The second would log it again if
    // the script were still enabled, so a count of 1 needs both steps.
    Step(1.0 / 60.0);
    Step(1.0 / 60.0);
    EXPECT_EQ(1u, log.Count(kLogTypeError));
    EXPECT_TRUE(log.Contains("XPositionFollower: a source and a follower are needed"));
    EXPECT_FALSE(VexelEngine_Behaviour_get_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(missing), nullptr));
}

TEST_F(TrackBehaviours, TheZFollowerKeepsItsXAndYAtTheCharactersZPlusItsOffset)
{
    // The follower is given its target and numbers but no character, so it has to find this one by
    // itself. The character must therefore exist before the frame runs.
    GameObject* player = CreateGameObject("Player", "Transform", "CharacterController", nullptr);
    SetPosition(*player->GetTransform(), Vector3f(4.0f, 0.0f, 120.0f));
    auto* character = AddScript<Skarrow_Character_t>(player, GameClass("Character"));
    GameObject* shadow = Make("Shadow");
    auto* follower = AddScript<Skarrow_ZPositionFollower_t>(Make("ZFollower"), GameClass("ZPositionFollower"));
    follower->target = AsComponent(Managed<VexelEngine_Transform_t>(shadow->GetTransform()));
    follower->zOffset = -6.0f;
    follower->x = 1.5f;
    follower->y = 0.25f;
    Step(1.0 / 60.0);
    // Read after the frame instead of assumed to be 120, so the check also holds if the character
    // moved during that frame.
    const float z = GameObjectOf(reinterpret_cast<QorvObject*>(character))->GetTransform()->GetPosition().z;
    const Vector3f at = shadow->GetTransform()->GetPosition();
    EXPECT_FLOAT_EQ(1.5f, at.x);
    EXPECT_FLOAT_EQ(0.25f, at.y);
    EXPECT_FLOAT_EQ(z - 6.0f, at.z);
}

TEST_F(TrackBehaviours, TheScrollerAdvancesBySpeedTimesFrameTimeAndWrapsAtOne)
{
    struct Case
    {
        float x, step, expected;
    };
    // The sum wraps when it reaches one in size and keeps its sign. 0.995 plus 0.008333 is
    // 1.003333 and becomes 0.003333; 0.5 plus 0.5 is exactly 1 and becomes 0. -0.25 plus 0.1 stays
    // at -0.15, while -0.95 minus 0.1 is -1.05 and becomes -0.05.
    const Case cases[] = {
        {0.0f, 0.5f / 60.0f, 0.008333f}, {0.995f, 0.5f / 60.0f, 0.003333f},
        {0.5f, 0.5f, 0.0f},             {-0.25f, 0.1f, -0.15f},
        {-0.95f, -0.1f, -0.05f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.expected, Skarrow_TrackTextureScroller_Advance(c.x, c.step, nullptr), 1e-5f)
            << c.x << " + " << c.step;

    GameObject* owner = Make("Scroller");
    auto* scroller = AddScript<Skarrow_TrackTextureScroller_t>(owner, GameClass("TrackTextureScroller"));
    EXPECT_FLOAT_EQ(0.5f, scroller->speed);
    scroller->startOffsetX = 0.25f;
    Step(1.0 / 60.0);
    // Start takes the start offset; the frames after it move on by speed x frame time.
    EXPECT_GT(Skarrow_TrackTextureScroller_get_OffsetX(scroller, nullptr), 0.25f);
    // Placed just below one, so the next frame crosses it: at speed 0.5 a frame of a sixtieth of a
    // second adds 0.008333, which gives 0.003333 after the wrap and 0.011667 one frame later.
    Skarrow_TrackTextureScroller_set_OffsetX(scroller, 0.995f, nullptr);
    Step(1.0 / 60.0);
    EXPECT_NEAR(0.003333f, Skarrow_TrackTextureScroller_get_OffsetX(scroller, nullptr), 1e-4f);
    Step(1.0 / 60.0);
    EXPECT_NEAR(0.011667f, Skarrow_TrackTextureScroller_get_OffsetX(scroller, nullptr), 1e-4f);
}
TEST_F(TrackBehaviours, TheListCacheTakesRenderersAndParticleSystemsOfInactiveChildrenToo)
{
    GameObject* root = Make("Piece");
    GameObject* shown = CreateGameObject("Shown", "Transform", "MeshRenderer", nullptr);
    SetParent(*shown->GetTransform(), root->GetTransform(), kSetParentKeepLocal);
    GameObject* hidden = CreateGameObject("Hidden", "Transform", "MeshRenderer", "ParticleSystem", nullptr);
    SetParent(*hidden->GetTransform(), root->GetTransform(), kSetParentKeepLocal);
    // Hidden before the cache is added, so the cache meets an inactive child when it collects its
    // lists.
    hidden->SetActive(false);
    auto* cache = AddScript<Skarrow_ComponentListCache_t>(root, GameClass("ComponentListCache"));
    Step(1.0 / 60.0);
    ASSERT_NE(nullptr, cache->renderers);
    ASSERT_NE(nullptr, cache->particleSystems);
    // Two mesh renderers and the particle system's own renderer, the hidden child's included.
    EXPECT_EQ(3, qorv::codegen::ArrayLength(cache->renderers));
    EXPECT_EQ(1, qorv::codegen::ArrayLength(cache->particleSystems));
}

TEST_F(TrackBehaviours, TheRelayJoinsItsTrackObjectsEventsAndLeavesThemWhenDestroyed)
{
    GameObject* piece = Make("Piece");
    auto* track = AddScript<Skarrow_TrackObject_t>(piece, GameClass("TrackObject"));
    auto* relay = AddScript<Skarrow_TrackObjectRelay_t>(piece, GameClass("TrackObjectRelay"));
    // The relay finds the track object and joins its two events during this frame, not when it is
    // added.
    Step(1.0 / 60.0);
    EXPECT_EQ(track, relay->trackObject);
    EXPECT_NE(nullptr, track->activated);
    EXPECT_NE(nullptr, track->deactivated);
    // Nothing to combine below the piece: activation and deactivation pass without a model.
    Skarrow_TrackObject_Activate(track, nullptr);
    Skarrow_TrackObject_Deactivate(track, nullptr);
    // Destroys the relay component alone. The track object stays alive, so its delegates can still
    // be read, and null shows that the relay's handlers were the only ones.
    DestroyObjectImmediate(static_cast<Object*>(Native(reinterpret_cast<QorvObject*>(relay))));
    EXPECT_EQ(nullptr, track->activated);
    EXPECT_EQ(nullptr, track->deactivated);

    GameObject* lone = Make("Lone");
    auto* alone = AddScript<Skarrow_TrackObjectRelay_t>(lone, GameClass("TrackObjectRelay"));
    Step(1.0 / 60.0);
    EXPECT_EQ(nullptr, alone->trackObject) << "without a track object the relay waits for nothing";
}
TEST_F(TrackBehaviours, TheRunEffectPlaysAtTheRunsStartStopsAtItsResetAndLeavesTheEventsWhenDestroyed)
{
    GameObject* prefab = CreateGameObject("EffectPrefab", "Transform", "ParticleSystem", nullptr);
    // Prefab and parent stand at different places on purpose. With the world position kept, the
    // clone's x stays 2; taken as an offset from the parent at 10, it would be 12.
    SetPosition(*prefab->GetTransform(), Vector3f(2.0f, 3.0f, 4.0f));
    auto* system = prefab->QueryComponent<ParticleSystem>();
    ASSERT_NE(nullptr, system);
    GameObject* parent = Make("Parent");
    SetPosition(*parent->GetTransform(), Vector3f(10.0f, 0.0f, 0.0f));
    GameObject* owner = Make("RunEffect");
    auto* effect = AddScript<Skarrow_RunEffect_t>(owner, GameClass("RunEffect"));
    effect->effectPrefab = Managed<VexelEngine_ParticleSystem_t>(system);
    auto* statics = Skarrow_GameSession_Statics(GameClass("GameSession"));
    // The event is static and may already have listeners, so the end of the test compares with
    // this value instead of with null.
    System_Action_t* startedBefore = statics->runStarted;
    Skarrow_RunEffect_SetUp(effect, Managed<VexelEngine_Transform_t>(parent->GetTransform()), nullptr);
    ASSERT_NE(nullptr, effect->effect);
    auto* clone = static_cast<ParticleSystem*>(Native(reinterpret_cast<QorvObject*>(effect->effect)));
    // The effect must play its own copy, not the prefab's system, or the checks below would look
    // at the wrong object.
    ASSERT_NE(system, clone);
    EXPECT_EQ(parent->GetTransform(), clone->GetGameObject().GetTransform()->GetParent());
    EXPECT_FLOAT_EQ(2.0f, effect->startPosition.x) << "the world position is kept";
    EXPECT_FLOAT_EQ(4.0f, effect->startPosition.z);

    ASSERT_NE(nullptr, statics->runStarted);
    // Invoking the delegate itself stands for the start of a run, which is why it must not be null
    // here.
    System_Action_Invoke(statics->runStarted, nullptr);
    EXPECT_EQ(kParticleSystemPlaying, clone->GetState().playState);
    Skarrow_GameSession_RaiseRunReset(nullptr);
    // The reset is checked by the end of emission, not by the play state.
    EXPECT_TRUE(clone->GetState().stopEmitting);

    DestroyObjectImmediate(owner);
    EXPECT_EQ(startedBefore, statics->runStarted) << "the destroyed effect left the run's start";
}

// Deactivated, the piece's look goes back (renderer off, animation object at the origin); its own
// rotation is reset at the late step after, even when it is activated again in the same frame.
TEST_F(TrackBehaviours, ThePieceResetHidesTheLookAndResetsTheRotationAtTheNextLateStep)
{
    GameObject* piece = CreateGameObject("Piece", "Transform", "MeshRenderer", nullptr);
    auto* track = AddScript<Skarrow_TrackObject_t>(piece, GameClass("TrackObject"));
    auto* reset = AddScript<Skarrow_PieceVisualReset_t>(piece, GameClass("PieceVisualReset"));
    reset->pieceRenderer = Managed<VexelEngine_Renderer_t>(piece->QueryComponent<MeshRenderer>());
    // The flag starts out set, so a new piece gets its rotation reset once without having been
    // deactivated.
    EXPECT_TRUE(reset->rotationResetPending);
    // A quarter turn about the up axis. After a reset y is 0 and w is 1, so either value tells the
    // two rotations apart.
    const Quaternionf turned(0.0f, 0.7071068f, 0.0f, 0.7071068f);
    SetLocalRotation(*piece->GetTransform(), turned);
    Step(1.0 / 60.0);
    EXPECT_FALSE(reset->rotationResetPending) << "the first late step does the pending reset";
    EXPECT_FLOAT_EQ(1.0f, piece->GetTransform()->GetLocalRotation().w);
    Skarrow_TrackObject_Activate(track, nullptr);
    EXPECT_TRUE(piece->QueryComponent<MeshRenderer>()->GetEnabled());

    // Turned again because the first late step already cleared the rotation; without this the next
    // reset would change nothing visible.
    SetLocalRotation(*piece->GetTransform(), turned);
    Skarrow_TrackObject_Deactivate(track, nullptr);
    EXPECT_FALSE(piece->QueryComponent<MeshRenderer>()->GetEnabled());
    EXPECT_TRUE(reset->rotationResetPending);
    // Activating shows the renderer at once but does not cancel the pending reset, so the piece
    // keeps its turn until the step below.
    Skarrow_TrackObject_Activate(track, nullptr);
    EXPECT_TRUE(piece->QueryComponent<MeshRenderer>()->GetEnabled());
    EXPECT_FLOAT_EQ(turned.y, piece->GetTransform()->GetLocalRotation().y) << "not before the late step";
    Step(1.0 / 60.0);
    EXPECT_FLOAT_EQ(0.0f, piece->GetTransform()->GetLocalRotation().y);
    EXPECT_FALSE(reset->rotationResetPending);

    // Destroyed, it leaves the track object's events.
    DestroyObjectImmediate(static_cast<Object*>(Native(reinterpret_cast<QorvObject*>(reset))));
    // Null, not just shorter: nothing else had joined this track object's events.
    EXPECT_EQ(nullptr, track->activated);
    EXPECT_EQ(nullptr, track->deactivated);
}
} // namespace TrackBehavioursTesting
