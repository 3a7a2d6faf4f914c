// The smoothed values, the rotator, the mouse orbit and the object sequence in the running engine,
// on frames of 1/60 s of a clock the tests move.
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Runtime/Cil/AddComponentFromScripting.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/MouseOrbit.h"
#include "Skarrow/ObjectSequence.h"
#include "Skarrow/Rotator.h"
#include "Skarrow/SmoothFloat.h"
#include "Skarrow/SmoothedValues.h"

namespace
{
// The time in seconds that the engine reads. It is a global because TimeManager takes a plain
// function pointer, which can't carry a fixture's member along.
double g_MotionClock = 0.0;

double MotionClock()
{
    return g_MotionClock;
}

// Runs the engine on a clock that moves only when a test calls Frames, so elapsed time depends on
// the number of frames and not on the speed of the machine. Components created with Make are
// stepped by those frames, while plain objects such as SmoothFloat move only when the test calls
// their Update.
class GameMotionHelpers : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        // The clock gets its start value and is installed before the base class sets up, so the
        // engine's set-up already runs on test time. The two frames afterwards put ordinary 1/60 s
        // steps behind each test before it begins.
        g_MotionClock = 1000.0;
        TimeManager::SetClock(&MotionClock);
        SkarrowEngineTest::SetUp();
        Frames(2);
    }
    void TearDown() override
    {
        // Tests leave the time scale at 0 or a mouse button pressed, and these managers outlive
        // the fixture, so both are put back for the next test. The test clock is removed last,
        // which keeps it in place while the base class tears down.
        GetTimeManager().SetTimeScale(1.0f);
        GetInputManager().ResetInputState();
        SkarrowEngineTest::TearDown();
        TimeManager::SetClock(nullptr);
    }
    static void Frames(int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            // The clock moves before each single frame, so the engine sees many small steps and
            // not one large jump. Frames(60) is 60 steps of 1/60 s, one second in all.
            g_MotionClock += 1.0 / 60.0;
            RunFrames(1);
        }
    }
    // A new game object of that name with the game's component of the class.
    static QorvObject* Make(const char* name, const char* script, GameObject** made = nullptr)
    {
        GameObject* host = CreateGameObject(name, "Transform", nullptr);
        // The host is handed out before the component is added, so the caller has it even if
        // adding fails. In that case the result is null, which the rotator and orbit tests check
        // with ASSERT_NE.
        if (made != nullptr)
            *made = host;
        EngineString error;
        Vexel::Component* component = AddComponentFromScripting(*host, GameClass(script), &error);
        EXPECT_TRUE(error.empty()) << error.c_str();
        return component != nullptr ? Scripting::GetOrCreateManagedObject(component) : nullptr;
    }
    // The object is allocated and then constructed with its start value, which is also its first
    // target. That is why an Update straight after construction leaves it where it is.
    static Skarrow_SmoothFloat_t* NewSmoothFloat(float initial, float smoothTime)
    {
        auto* value = reinterpret_cast<Skarrow_SmoothFloat_t*>(qorv::codegen::New(GameClass("SmoothFloat")));
        Skarrow_SmoothFloat_ctor(value, initial, smoothTime, nullptr);
        return value;
    }
};

TEST_F(GameMotionHelpers, SmoothFloatApproachesWithoutOvershootAndDiscardsNaN)
{
    Skarrow_SmoothFloat_t* value = NewSmoothFloat(5.0f, 0.3f);
    EXPECT_EQ(Skarrow_SmoothFloat_get_Current(value, nullptr), 5.0f);
    EXPECT_EQ(Skarrow_SmoothFloat_get_Target(value, nullptr), 5.0f);
    // The return value tells whether a step was discarded: false for a normal step, even one that
    // moves nothing, and true when the result was NaN.
    EXPECT_FALSE(Skarrow_SmoothFloat_Update(value, nullptr));
    EXPECT_EQ(Skarrow_SmoothFloat_get_Current(value, nullptr), 5.0f);

    Skarrow_SmoothFloat_set_Target(value, 10.0f, nullptr);
    float previous = 5.0f;
    // 120 frames are 2 seconds, more than six times the smoothing time of 0.3 s, which is long
    // enough to come within 0.05 of the target. Checking each frame against the previous one and
    // against 10 rules out both stepping back and overshooting.
    for (int frame = 0; frame < 120; ++frame)
    {
        Frames(1);
        EXPECT_FALSE(Skarrow_SmoothFloat_Update(value, nullptr));
        const float now = Skarrow_SmoothFloat_get_Current(value, nullptr);
        EXPECT_GE(now, previous);
        EXPECT_LE(now, 10.0f);
        previous = now;
    }
    EXPECT_NEAR(previous, 10.0f, 0.05f);

    // Smoothing time 0 counts as 0.0001: one step reaches the target.
    Skarrow_SmoothFloat_t* snap = NewSmoothFloat(5.0f, 0.0f);
    Skarrow_SmoothFloat_set_Target(snap, 10.0f, nullptr);
    EXPECT_FALSE(Skarrow_SmoothFloat_Update(snap, nullptr));
    EXPECT_NEAR(Skarrow_SmoothFloat_get_Current(snap, nullptr), 10.0f, 1e-3f);

    // A NaN target: the step is discarded, the value and its velocity stay; a number again moves on.
    Skarrow_SmoothFloat_t* nan = NewSmoothFloat(5.0f, 0.3f);
    Skarrow_SmoothFloat_set_Target(nan, std::numeric_limits<float>::quiet_NaN(), nullptr);
    EXPECT_TRUE(Skarrow_SmoothFloat_Update(nan, nullptr));
    EXPECT_EQ(Skarrow_SmoothFloat_get_Current(nan, nullptr), 5.0f);
    // The value recovers only because the NaN never reached the stored value or velocity; once
    // stored, it would spread through each later step.
    Skarrow_SmoothFloat_set_Target(nan, 6.0f, nullptr);
    EXPECT_FALSE(Skarrow_SmoothFloat_Update(nan, nullptr));
    EXPECT_GT(Skarrow_SmoothFloat_get_Current(nan, nullptr), 5.0f);

    // A frame time of 0 does not move the value.
    GetTimeManager().SetTimeScale(0.0f);
    // A frame has to run after the scale is changed, so that the frame time read by Update is 0.
    // The target is still 6 and the value lies above 5, so a normal frame time would move it.
    Frames(1);
    const float before = Skarrow_SmoothFloat_get_Current(nan, nullptr);
    Skarrow_SmoothFloat_Update(nan, nullptr);
    EXPECT_EQ(Skarrow_SmoothFloat_get_Current(nan, nullptr), before);
    QorvString* text = Skarrow_SmoothFloat_ToString(nan, nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_GT(text->length, 0);
}

TEST_F(GameMotionHelpers, SmoothVector3StepsEachAxisAndKeepsANaNAxis)
{
    auto* value = reinterpret_cast<Skarrow_SmoothedValues_SmoothVector3_t*>(
        qorv::codegen::New(GameClass("SmoothedValues/SmoothVector3")));
    Skarrow_SmoothedValues_SmoothVector3_ctor(value, Vector3f(1, 2, 3), 0.3f, nullptr);
    EXPECT_EQ(Skarrow_SmoothedValues_SmoothVector3_get_Velocity(value, nullptr), Vector3f::zero);
    Frames(1);
    // Only y gets a NaN target. The x and z axes must carry on as if it were not there, which
    // shows that the axes are stepped and discarded separately.
    Skarrow_SmoothedValues_SmoothVector3_set_Target(
        value, Vector3f(11, std::numeric_limits<float>::quiet_NaN(), 13), nullptr);
    // The result is false although the y step was discarded, so false does not promise that all
    // three axes moved. A caller that needs to know about y can't rely on this value.
    EXPECT_FALSE(Skarrow_SmoothedValues_SmoothVector3_Update(value, nullptr)) << "the z step is fine";
    const Vector3f moved = Skarrow_SmoothedValues_SmoothVector3_get_Current(value, nullptr);
    EXPECT_GT(moved.x, 1.0f);
    EXPECT_EQ(moved.y, 2.0f);
    EXPECT_GT(moved.z, 3.0f);
    // A jump keeps the velocity; the next step starts from there.
    const Vector3f velocity = Skarrow_SmoothedValues_SmoothVector3_get_Velocity(value, nullptr);
    EXPECT_GT(velocity.x, 0.0f);
    // Sets the position outright from wherever x had got to, up to 20. The velocity must survive,
    // so that a jump does not break up the motion.
    Skarrow_SmoothedValues_SmoothVector3_set_Current(value, Vector3f(20, 2, 3), nullptr);
    EXPECT_EQ(Skarrow_SmoothedValues_SmoothVector3_get_Velocity(value, nullptr), velocity);
    // The y target is a number again and equals the current y, which leaves x as the only axis
    // with a distance to cover. One step must then end strictly between 20 and 30.
    Skarrow_SmoothedValues_SmoothVector3_set_Target(value, Vector3f(30, 2, 3), nullptr);
    Skarrow_SmoothedValues_SmoothVector3_Update(value, nullptr);
    const float x = Skarrow_SmoothedValues_SmoothVector3_get_Current(value, nullptr).x;
    EXPECT_GT(x, 20.0f);
    EXPECT_LT(x, 30.0f);
}

TEST_F(GameMotionHelpers, RotatorTurnsInScaledTime)
{
    GameObject* host = nullptr;
    auto* rotator = reinterpret_cast<Skarrow_Rotator_t*>(Make("Rotating", "Rotator", &host));
    ASSERT_NE(rotator, nullptr);
    rotator->degreesPerSecond = Vector3f(0, 90, 0);
    // 60 frames at 90 degrees per second make a quarter turn. One frame is 1.5 degrees and changes
    // the sine and cosine of the half angle by about 0.009, so the tolerance of 0.02 allows for a
    // frame more or less.
    Frames(60);
    // The checks use absolute values because a quaternion and its negative describe the same
    // rotation.
    const Quaternionf quarter = host->GetTransform()->GetLocalRotation();
    // 90 degrees about y: (0, sin 45, 0, cos 45).
    EXPECT_NEAR(std::fabs(quarter.y), std::sqrt(0.5f), 0.02f);
    EXPECT_NEAR(std::fabs(quarter.w), std::sqrt(0.5f), 0.02f);
    GetTimeManager().SetTimeScale(0.0f);
    // The clock still advances by half a second here, which would be another 45 degrees in
    // unscaled time. The rotation must stay where it was.
    Frames(30);
    const Quaternionf still = host->GetTransform()->GetLocalRotation();
    EXPECT_FLOAT_EQ(still.y, quarter.y);
    EXPECT_FLOAT_EQ(still.w, quarter.w);
}

TEST_F(GameMotionHelpers, MouseOrbitHoldsThePitchWithinEightyNineDegrees)
{
    GameObject* focus = CreateGameObject("Focus", "Transform", nullptr);
    SetLocalPosition(*focus->GetTransform(), Vector3f(0, 0, 10));
    GameObject* camera = nullptr;
    auto* orbit = reinterpret_cast<Skarrow_MouseOrbit_t*>(Make("Orbit", "MouseOrbit", &camera));
    ASSERT_NE(orbit, nullptr);
    // The distance checks further down expect one unit and rely on this default.
    EXPECT_EQ(orbit->distance, 1.0f);
    orbit->target =
        reinterpret_cast<VexelEngine_Transform_t*>(Scripting::GetOrCreateManagedObject(focus->GetTransform()));
    InputManager& input = GetInputManager();
    input.SetKeyState(323, true); // the primary mouse button held
    input.SetMousePosition(100, 100);
    // Update is called directly and not through Frames, so each mouse position produces exactly
    // one step. The first call with the button held only takes the starting point of the drag and
    // must not turn the camera.
    Skarrow_MouseOrbit_Update(orbit, nullptr);
    EXPECT_EQ(orbit->orbitAngles.x, 0.0f) << "the drag starts";
    struct Step
    {
        float y;     // mouse y
        float pitch; // expected pitch after the step
    };
    // Down 50 pixels pitches up 50 degrees, the next 100 stop at 89; up 300 stops at -89.
    for (const Step& step : {Step{50, 50}, Step{-50, 89}, Step{250, -89}})
    {
        input.SetMousePosition(100, step.y);
        Skarrow_MouseOrbit_Update(orbit, nullptr);
        EXPECT_EQ(orbit->orbitAngles.x, step.pitch);
    }
    // The object stands `distance` from the focus and looks at it.
    const Vector3f position = camera->GetTransform()->GetPosition();
    EXPECT_NEAR(Magnitude(position - Vector3f(0, 0, 10)), 1.0f, 1e-4f);
    // A negative distance stands on the other side, still one unit away.
    orbit->distance = -1.0f;
    // Resetting the input releases the button, so the next update applies the new distance without
    // a further drag.
    input.ResetInputState();
    Skarrow_MouseOrbit_Update(orbit, nullptr);
    EXPECT_EQ(orbit->lastMousePosition, Vector3f::zero);
    const Vector3f across = camera->GetTransform()->GetPosition();
    EXPECT_NEAR(Magnitude(across - Vector3f(0, 0, 10)), 1.0f, 1e-4f);
    // Two opposite points on a sphere of radius 1 are 2 apart. This holds only if the angles
    // stayed the same, so it also shows that releasing the button did not turn the orbit.
    EXPECT_NEAR(Magnitude(across - position), 2.0f, 1e-3f);
}

// Adds an object sequence whose frames are separate game objects and reads its progress from which
// of them is active. A test calls Sequence once, then alternates Frames and Shown with the same
// count.
class GameObjectSequence : public GameMotionHelpers
{
protected:
    // A sequence with `count` frames under it (all inactive to start with).
    Skarrow_ObjectSequence_t* Sequence(int32_t count, float duration, bool loop)
    {
        auto* sequence = reinterpret_cast<Skarrow_ObjectSequence_t*>(Make("Sequence", "ObjectSequence", &m_Host));
        // The element class is taken from the host's own managed object, since the array holds
        // game objects as well. The count may be at most 4, the size of m_Frames.
        QorvArray* objects = qorv::codegen::NewArray(Scripting::GetOrCreateManagedObject(m_Host)->klass, count);
        for (int32_t i = 0; i < count; ++i)
        {
            m_Frames[i] = CreateGameObject(("Frame" + std::to_string(i)).c_str(), "Transform", nullptr);
            // The frames start inactive, so an active one later can only have been switched on by
            // the sequence.
            m_Frames[i]->SetActive(false);
            qorv::codegen::ArrayElement<QorvObject*>(objects, i) = Scripting::GetOrCreateManagedObject(m_Frames[i]);
        }
        sequence->objects = objects;
        sequence->minDuration = duration;
        sequence->loop = loop;
        return sequence;
    }
    // Returns the index of the active frame, or -1 if none is. The loop goes on after the first
    // hit so that a second active object is reported as a failure.
    int32_t Shown(int32_t count) const
    {
        int32_t shown = -1;
        for (int32_t i = 0; i < count; ++i)
            if (m_Frames[i]->IsActive())
            {
                EXPECT_EQ(shown, -1) << "one object at a time";
                shown = i;
            }
        return shown;
    }

    GameObject* m_Host = nullptr;
    GameObject* m_Frames[4] = {};
};

TEST_F(GameObjectSequence, OneObjectWithoutLoopShowsForThePassThenSwitchesItselfOff)
{
    Sequence(1, 1.0f, false);
    Frames(1);
    EXPECT_EQ(Shown(1), 0);
    // With the frame before it, this makes 51 frames or 0.85 s, still inside the pass of 1 s. The
    // 20 frames further down bring it to 71, about 1.18 s, which is past the end.
    Frames(50);
    EXPECT_EQ(Shown(1), 0) << "within the pass";
    EXPECT_TRUE(m_Host->IsActive());
    Frames(20);
    EXPECT_EQ(Shown(1), -1);
    // Without a loop the end of the pass switches off the sequence's own game object too, not just
    // the frame it was showing.
    EXPECT_FALSE(m_Host->IsActive());
}

TEST_F(GameObjectSequence, AForcedIndexPinsTheShownObjectUntilCleared)
{
    Skarrow_ObjectSequence_t* sequence = Sequence(3, 3.0f, true);
    Frames(1);
    EXPECT_EQ(Shown(3), 0);
    // Forcing the object already shown changes nothing, however long it stays.
    Skarrow_ObjectSequence_set_ForcedIndex(sequence, 0, nullptr);
    Frames(120);
    EXPECT_EQ(Shown(3), 0);
    // A forced switch shows that object; cleared, the next frame steps on (looping to the first).
    Skarrow_ObjectSequence_set_ForcedIndex(sequence, 2, nullptr);
    // A single frame is enough, so a forced index takes effect at once and does not wait for the
    // current object's time to run out.
    Frames(1);
    EXPECT_EQ(Shown(3), 2);
    // -1 clears the forced index. Object 2 is the last of three, so stepping on wraps round to 0,
    // and this needs the sequence to have been created with loop set to true.
    Skarrow_ObjectSequence_set_ForcedIndex(sequence, -1, nullptr);
    Frames(1);
    EXPECT_EQ(Shown(3), 0);
    EXPECT_FLOAT_EQ(Skarrow_ObjectSequence_get_Duration(sequence, nullptr), 3.0f);
}
} // namespace
