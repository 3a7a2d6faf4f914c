// The menu preview stage and the ring spawner in the running engine
// (Managed/Skarrow/Presentation/PreviewStage.decl, RingSpawner.decl), with a replaced frame clock.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/PreviewStage.h"
#include "Skarrow/RingSpawner.h"
#include "VexelEngine/AnimationCurve.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Transform.h"

namespace PreviewStageTests
{
// Moves the stage and the spawner through engine frames whose time comes from this variable and
// not from a real clock. The fixture installs StageClock as the time source, Step adds seconds
// here and runs a frame, and the tests then read the native transforms and particle settings that
// the scripts changed. A spin's angle therefore depends on the steps asked for, not on the speed
// of the machine.
double g_StageClock = 0.0;

double StageClock()
{
    return g_StageClock;
}

// m_Stage, m_Root and m_Platform stay null until NewStage runs, so a test that reads them must
// call it first. The ring tests build their own objects and leave them null.
class StageAndRing : public SkarrowUIScreenTest
{
protected:
    // The order matters: the clock gets its start value, is installed, and only then does the base
    // set-up run, so any time read there already comes from it. The closing Step moves it from
    // 6000.0 to 6000.1 before the test body starts.
    void SetUp() override
    {
        g_StageClock = 6000.0;
        TimeManager::SetClock(&StageClock);
        SkarrowUIScreenTest::SetUp();
        Step(0.1);
    }
    // Reverse order of SetUp: the base tears down while the replaced clock is still in place, and
    // StageClock does not stay installed for later tests.
    void TearDown() override
    {
        SkarrowUIScreenTest::TearDown();
        TimeManager::SetClock(nullptr);
    }
    // The seconds are the length of each frame, not of the whole call: Step(0.25, 4) moves the
    // clock by one second. The clock advances before the frame runs, so the frame sees the new
    // time.
    static void Step(double seconds, int32_t frames = 1)
    {
        for (int32_t i = 0; i < frames; ++i)
        {
            g_StageClock += seconds;
            RunFrames(1);
        }
    }
    static VexelEngine_Transform_t* ManagedTransform(GameObject* go)
    {
        return Managed<VexelEngine_Transform_t>(go->GetTransform());
    }
    // A stage object with a root and a platform under the root.
    Skarrow_PreviewStage_t* NewStage()
    {
        m_Stage = Make("Stage");
        m_Root = Make("Root", m_Stage);
        m_Platform = Make("Platform", m_Root);
        auto* stage = AddScript<Skarrow_PreviewStage_t>(m_Stage, GameClass("PreviewStage"));
        // The script's references are filled by hand. Show turns the root and the spin goes on
        // turning it, while the platform is the part that is raised and lowered.
        stage->root = ManagedTransform(m_Root);
        stage->platform = ManagedTransform(m_Platform);
        return stage;
    }
    // Both inputs must have unit length. The absolute dot product is then the cosine of half the
    // angle between the rotations, so the tolerance of 1e-4 lets through a difference of about 1.6
    // degrees.
    static void ExpectSameRotation(const Quaternionf& a, const Quaternionf& b, const std::string& what)
    {
        // q and -q are the same rotation.
        const float dot = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
        EXPECT_NEAR(dot, 1.0f, 1e-4f) << what;
    }
    static ParticleSystem* AddParticles(GameObject* parent, const char* name)
    {
        GameObject* go = CreateGameObject(name, "Transform", "ParticleSystem", nullptr);
        SetParent(*go->GetTransform(), parent->GetTransform(), kSetParentKeepLocal);
        return go->QueryComponent<ParticleSystem>();
    }

    GameObject* m_Stage = nullptr;
    GameObject* m_Root = nullptr;
    GameObject* m_Platform = nullptr;
};

TEST_F(StageAndRing, ShowActivatesTheStageLowersThePlatformAndSpinsOnlyWhenAsked)
{
    Skarrow_PreviewStage_t* stage = NewStage();
    Skarrow_PreviewStage_PlacePlatform(stage, true, nullptr);
    EXPECT_EQ(m_Platform->GetTransform()->GetLocalPosition(), Vector3f(0.0f, 100.0f, 0.0f));
    ExpectSameRotation(m_Platform->GetTransform()->GetLocalRotation(), Quaternionf(0.0f, 0.0f, 1.0f, 0.0f),
                       "raised: a half turn about z");
    // Hiding the stage and switching the platform off first gives Show something to undo;
    // otherwise the checks for active objects below could pass without it.
    Skarrow_PreviewStage_Hide(stage, nullptr);
    EXPECT_FALSE(Skarrow_PreviewStage_IsVisible(stage, nullptr));
    m_Platform->SetActive(false);

    // The sine and cosine of 22.5 degrees, which makes a turn of 45 degrees about y.
    const Quaternionf turned(0.0f, 0.38268343f, 0.0f, 0.92387953f);
    // After the rotation come two switches: whether the platform is shown, and whether the root
    // spins.
    Skarrow_PreviewStage_Show(stage, turned, true, false, nullptr);
    EXPECT_TRUE(m_Stage->IsActive());
    EXPECT_TRUE(Skarrow_PreviewStage_IsVisible(stage, nullptr));
    EXPECT_TRUE(m_Platform->IsActive());
    EXPECT_EQ(m_Platform->GetTransform()->GetLocalPosition(), Vector3f(0.0f, -20.0f, 0.0f));
    ExpectSameRotation(m_Root->GetTransform()->GetRotation(), turned, "shown rotation");
    // Two seconds pass, enough for a turn of 90 degrees at the spinning speed measured below, so
    // an unwanted spin would be noticed.
    Step(0.5, 4);
    ExpectSameRotation(m_Root->GetTransform()->GetRotation(), turned, "spin false keeps the last rotation");

    // Starting from the identity leaves the spin as the only source of the rotation checked after
    // the four frames.
    Skarrow_PreviewStage_Show(stage, Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), false, true, nullptr);
    EXPECT_FALSE(m_Platform->IsActive());
    EXPECT_EQ(m_Platform->GetTransform()->GetLocalPosition(), Vector3f(0.0f, -20.0f, 0.0f));
    Step(0.25, 4);
    // 45 degrees about z in one second.
    ExpectSameRotation(m_Root->GetTransform()->GetRotation(), Quaternionf(0.0f, 0.0f, 0.38268343f, 0.92387953f),
                       "spinning");
}

TEST_F(StageAndRing, ParticleSpeedReachesActiveChildrenOnlyAndTheCurveIsEvaluated)
{
    Skarrow_PreviewStage_t* stage = NewStage();
    ParticleSystem* shown = AddParticles(m_Root, "Shown");
    ParticleSystem* hidden = AddParticles(m_Root, "Hidden");
    // Switched off before the speed is set, so its own speed of 1 must survive the call.
    hidden->GetGameObject().SetActive(false);
    Skarrow_PreviewStage_SetParticleSpeed(stage, 3.0f, nullptr);
    EXPECT_FLOAT_EQ(shown->GetSettings().simulationSpeed, 3.0f);
    EXPECT_FLOAT_EQ(hidden->GetSettings().simulationSpeed, 1.0f);

    auto* curve = qorv::codegen::New<VexelEngine_AnimationCurve_t>(
        Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "AnimationCurve"));
    VexelEngine_AnimationCurve_ctor(curve, nullptr);
    stage->speedCurve = curve;
    VexelEngine_AnimationCurve_AddKey_Single_Single_Wrapper(curve, 0.0f, 1.0f, nullptr);
    VexelEngine_AnimationCurve_AddKey_Single_Single_Wrapper(curve, 2.0f, 5.0f, nullptr);
    // Evaluated exactly at the two keys, where the result is the key's value; between them it
    // would also depend on the tangents.
    EXPECT_FLOAT_EQ(Skarrow_PreviewStage_EvaluateSpeedCurve(stage, 0.0f, nullptr), 1.0f);
    EXPECT_FLOAT_EQ(Skarrow_PreviewStage_EvaluateSpeedCurve(stage, 2.0f, nullptr), 5.0f);
}

TEST_F(StageAndRing, TheRingPlacesItsCopiesOnTheCircleOfItsAxes)
{
    struct Case
    {
        int32_t count;
        int32_t axes;
        std::vector<Vector3f> offsets;
    };
    // Copies are 360 / count degrees apart. With 4 copies on axes 2, copy 1 is at 90 degrees:
    // cosine 0 on x and sine 1 on y give (0, 1, 0). Axes 0 uses y and z in the same way. An
    // unknown value such as 5 leaves the copies at the centre, and a count of zero or less makes
    // none.
    const Case cases[] = {
        {4, 2, {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}}},
        {2, 1, {{1, 0, 0}, {-1, 0, 0}}},
        {4, 0, {{0, 1, 0}, {0, 0, 1}, {0, -1, 0}, {0, 0, -1}}},
        {3, 5, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
        {0, 2, {}},
        {-2, 2, {}},
    };
    // Away from the origin, so copies placed around the world's origin instead of the spawner
    // would fail.
    const Vector3f centre(5.0f, 2.0f, -1.0f);
    for (const Case& c : cases)
    {
        const std::string what = std::to_string(c.count) + " on axes " + std::to_string(c.axes);
        GameObject* original = Make("Copied");
        SetLocalScale(*original->GetTransform(), Vector3f(2.0f, 2.0f, 2.0f));
        GameObject* ring = Make("Ring");
        SetPosition(*ring->GetTransform(), centre);
        auto* spawner = AddScript<Skarrow_RingSpawner_t>(ring, GameClass("RingSpawner"));
        // The defaults are read before they are overwritten. The next test relies on them for its
        // four copies at radius 1 in the x-y plane.
        EXPECT_EQ(spawner->count, 4);
        EXPECT_FLOAT_EQ(spawner->radius, 1.0f);
        EXPECT_EQ(spawner->ringAxes, 2);
        EXPECT_TRUE(spawner->destroyTemplate);
        EXPECT_TRUE(spawner->orientCopies);
        // These values must be in place before the Step below, because the copies are expected
        // after that single frame.
        spawner->template_ = Managed<VexelEngine_GameObject_t>(original);
        spawner->count = c.count;
        spawner->ringAxes = c.axes;
        spawner->destroyTemplate = false;
        Step(0.1);
        ASSERT_EQ(ring->GetTransform()->GetChildrenCount(), c.offsets.size()) << what;
        for (size_t i = 0; i < c.offsets.size(); ++i)
        {
            const Transform& copy = ring->GetTransform()->GetChild(int32_t(i));
            const Vector3f at = copy.GetPosition() - centre;
            EXPECT_NEAR(at.x, c.offsets[i].x, 1e-5f) << what << " copy " << i;
            EXPECT_NEAR(at.y, c.offsets[i].y, 1e-5f) << what << " copy " << i;
            EXPECT_NEAR(at.z, c.offsets[i].z, 1e-5f) << what << " copy " << i;
            EXPECT_EQ(copy.GetLocalScale(), Vector3f(2.0f, 2.0f, 2.0f)) << what;
        }
        EXPECT_TRUE(original->IsActive()) << "destroyTemplate false leaves the template";
        EXPECT_NE(spawner->template_, nullptr);
    }
}

TEST_F(StageAndRing, OrientedCopiesFaceTheSpawnersUpAndTheTemplateGoesWhenAsked)
{
    GameObject* original = Make("Copied");
    SetRotation(*original->GetTransform(), Quaternionf(0.0f, 0.70710677f, 0.0f, 0.70710677f));
    // Both passes share one template, so the order counts: the oriented pass keeps it, and the
    // second destroys it. Reversed, the later spawner would have nothing to copy.
    const struct
    {
        bool orient;
    } cases[] = {{true}, {false}};
    for (const auto& c : cases)
    {
        GameObject* ring = Make("Ring");
        auto* spawner = AddScript<Skarrow_RingSpawner_t>(ring, GameClass("RingSpawner"));
        spawner->template_ = Managed<VexelEngine_GameObject_t>(original);
        spawner->orientCopies = c.orient;
        spawner->destroyTemplate = !c.orient;
        Step(0.1);
        ASSERT_EQ(ring->GetTransform()->GetChildrenCount(), 4u);
        // Copy 0 sits at (1, 0, 0): facing the world's up, its own up pointing at the centre.
        const Quaternionf rotation = ring->GetTransform()->GetChild(0).GetRotation();
        if (c.orient)
        {
            // The copy's own z and y axes, brought into world space. One component of each is
            // enough, since a unit vector with 1 or -1 in one component has zeros in the others.
            const Vector3f forward = RotateVectorByQuat(rotation, Vector3f(0.0f, 0.0f, 1.0f));
            const Vector3f up = RotateVectorByQuat(rotation, Vector3f(0.0f, 1.0f, 0.0f));
            EXPECT_NEAR(forward.y, 1.0f, 1e-5f);
            EXPECT_NEAR(up.x, -1.0f, 1e-5f);
        }
        else
        {
            ExpectSameRotation(rotation, Quaternionf(0.0f, 0.70710677f, 0.0f, 0.70710677f), "the template's rotation");
            EXPECT_EQ(spawner->template_, nullptr) << "the template is destroyed and forgotten";
        }
    }
}
} // namespace PreviewStageTests
