// Wind zones: one zone's wind at a box, the sums by mode, the cached global wind and the no-wind
// property sets.
#include <gtest/gtest.h>
#include <cmath>
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Graphics/WindZones.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Utilities/BlockPoolAllocator.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ManualClocks.h"
#include "TestSupport/TestRuntime.h"

namespace
{
// Keeps tests apart. The registry is shared by the process and holds pointers to records owned by
// the tests, so whatever a test leaves registered is taken out afterwards.
class WindZonesTest : public testing::Test
{
protected:
    void TearDown() override
    {
        // The list shrinks with each call, so the last entry is asked for anew instead of
        // iterating.
        while (!GetWindZones().empty())
            UnregisterWindZone(GetWindZones().back());
    }
    // Mode 1 marks a spherical zone. Fields not set here keep the record's defaults.
    static WindZoneRecord Spherical(const Vector3f& position, float radius, float strength = 2.0f)
    {
        WindZoneRecord zone;
        zone.mode = 1;
        zone.position = position;
        zone.radius = radius;
        zone.strength = strength;
        return zone;
    }
};
} // namespace

// A unit box at the origin (extents 0.5): the zone at x = 3 is 2.5 from its nearest face.
TEST_F(WindZonesTest, SphericalZonesReachTheBoxOrGiveNothing)
{
    struct Case
    {
        const char* name;
        WindZoneRecord zone;
        bool wind;
        Vector3f direction;
    };
    const Vector3f up(0, 1, 0);
    // The wind points from the zone to a point above the box centre by half the extent, (0, 0.25,
    // 0), so a zone at x = 3 gives (-3, 0.25, 0) before normalising. A zone exactly on that point
    // has no direction and counts as no wind.
    const Case cases[] = {
        {"radius short of the box", Spherical(Vector3f(3, 0, 0), 2.4f), false, Vector3f(0, 0, 0)},
        {"radius just past the box", Spherical(Vector3f(3, 0, 0), 2.51f), true,
         Normalize(Vector3f(-3, 0.25f, 0))},
        {"inside the box", Spherical(Vector3f(0.1f, 0, 0), 1.0f), true, Normalize(Vector3f(-0.1f, 0.25f, 0))},
        {"on the point above the centre", Spherical(Vector3f(0, 0.25f, 0), 1.0f), false, Vector3f(0, 0, 0)},
    };
    for (const Case& c : cases)
    {
        // Filled with 9 so that a component left unwritten fails the checks below.
        Vector4f wind(9, 9, 9, 9);
        EXPECT_EQ(ComputeZoneWind(c.zone, Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f), wind), c.wind)
            << c.name;
        if (!c.wind)
            continue;
        EXPECT_NEAR(wind.x, c.direction.x, 1e-5f) << c.name;
        EXPECT_NEAR(wind.y, c.direction.y, 1e-5f) << c.name;
        EXPECT_NEAR(wind.z, c.direction.z, 1e-5f) << c.name;
        // The strength isn't reduced with distance: with a radius of 2.51 and the box 2.5 away it
        // is still the full 2.0.
        EXPECT_EQ(wind.w, 2.0f) << c.name << ": full strength inside the radius";
    }
}

TEST_F(WindZonesTest, SumsTakeOnlyTheirModeAndTheGlobalWindIsCachedPerStep)
{
    TreeWindManager manager;
    EXPECT_EQ(Magnitude(manager.GetGlobalWind()), 0.0f) << "an empty registry";
    // The second call must not compute again, so the counter below stays at 1 even though the
    // first result was zero.
    manager.GetGlobalWind();
    EXPECT_EQ(manager.GetGlobalWindComputations(), 1) << "cached within the frame";

    WindZoneRecord directional;
    // The length of 2 is deliberate input: the expected z is 3.0, the strength alone, so the
    // direction is normalised before it is scaled.
    directional.forward = Vector3f(0, 0, 2);
    directional.strength = 3.0f;
    WindZoneRecord sphere = Spherical(Vector3f(3, 0, 0), 10.0f);
    RegisterWindZone(&directional);
    RegisterWindZone(&sphere);
    // Mode 0 sums the directional zones. Their wind needs no position, so the box is just the
    // origin.
    const Vector3f global = ComputeWindFromZones(Vector3f(0, 0, 0), Vector3f(0, 0, 0), 0);
    EXPECT_NEAR(global.z, 3.0f, 1e-6f);
    EXPECT_EQ(global.x, 0.0f) << "the spherical zone is of the other mode";
    // With zero extents the target point is the centre itself, so the zone at x = 3 blows along -x
    // with strength 2 and has no upward part.
    const Vector3f local = ComputeWindFromZones(Vector3f(0, 0, 0), Vector3f(0, 0, 0), 1);
    EXPECT_NEAR(local.x, -2.0f, 1e-6f);
    EXPECT_EQ(local.z, 0.0f);

    // Registering zones does not drop the cached value; the next Step does.
    EXPECT_EQ(manager.GetGlobalWind().z, 0.0f) << "still the frame's cached value";
    manager.Step(0.25f);
    EXPECT_EQ(manager.GetStepTime(), 0.25f);
    EXPECT_NEAR(manager.GetGlobalWind().z, 3.0f, 1e-6f);
    manager.Step(0.5f);
    EXPECT_EQ(manager.GetStepTime(), 0.5f) << "each step records the time";
}

TEST_F(WindZonesTest, NoWindSetsHoldSixteenAndFourProperties)
{
    ShaderPropertySheet sheet;
    // An unrelated property put in beforehand. It has to be gone after the fill, which therefore
    // replaces the content of the sheet and doesn't add to it.
    sheet.SetFloat(FastPropertyName("_Old").index, 1.0f);
    FillNoWindProperties(sheet, false);
    EXPECT_EQ(sheet.GetPropertyCount(), 16);
    // A negative index means not found.
    EXPECT_LT(sheet.FindPropertyIndex(FastPropertyName("_Old").index, kShaderPropFloat), 0);
    FillNoWindProperties(sheet, true);
    // 4 and not 20: the second fill drops the sixteen properties of the first.
    EXPECT_EQ(sheet.GetPropertyCount(), 4);
    EXPECT_GE(sheet.FindPropertyIndex(FastPropertyName("_ST_WindBranchAdherences").index, kShaderPropVector),
              0);
    EXPECT_GE(sheet.FindPropertyIndex(FastPropertyName("_WindEnabled").index, kShaderPropFloat), 0);
}

// The services level makes the tree-wind manager and fills its player-loop phase; each frame's
// step records the time manager's current time; the stop clears the phase.
TEST(TreeWindPhase, EachFrameStepRecordsTheTime)
{
    ASSERT_TRUE(StartTestEngine(kEngineLevelServices));
    TreeWindManager* manager = GetTreeWindManager();
    ASSERT_NE(manager, nullptr);
    // The function is taken from the player loop's slot and called directly, as the loop would do
    // it in a frame.
    const PlayerLoopFunction phase = GetPlayerLoopCallbacks().slots[kPlayerLoopTreeWind];
    ASSERT_EQ(phase, &TreeWindPhase);
    ManualClocks clocks;
    // Replaces the time service for this scope. The clocks are declared first and so outlive the
    // replacement.
    ScopedEngineService<ITimeClocks*> time(&EngineServices::timeClocks, &clocks);
    for (double now : {0.25, 1.5})
    {
        clocks.now = now;
        phase();
        EXPECT_EQ(manager->GetStepTime(), float(now));
    }
    StopTestEngine();
    // Asked for again through the getter, because the pointer taken above is no longer valid after
    // the stop.
    EXPECT_EQ(GetTreeWindManager(), nullptr);
    EXPECT_EQ(GetPlayerLoopCallbacks().slots[kPlayerLoopTreeWind], nullptr);
}

namespace
{
// Records what the manager hands it.
class RecordingWindModel final : public ITreeWindModel
{
public:
    Vector3f GetDirection() const override { return stored; }
    void SetWind(const Vector3f& direction, float strength) override
    {
        lastDirection = direction;
        lastStrength = strength;
        ++winds;
    }
    void Advance(float time) override { advancedTo = time; }
    void SetCurrentTime(float time) override { currentTime = time; }
    Vector3f stored = Vector3f(1, 0, 0);
    Vector3f lastDirection = Vector3f(0, 0, 0);
    float lastStrength = -1.0f, advancedTo = -1.0f, currentTime = -1.0f;
    int winds = 0;
};

// Adds the shared tree-wind manager to the zone fixture. The manager goes first on the way down,
// and then the base empties the zone registry.
class TreeWindManagerTest : public WindZonesTest
{
protected:
    void SetUp() override { CreateTreeWindManager(); }
    void TearDown() override
    {
        DestroyTreeWindManager();
        WindZonesTest::TearDown();
    }
};
} // namespace

// Changed tree-wind objects get the directional wind and advance; the others only take the time.
TEST_F(TreeWindManagerTest, TreeWindObjectsTakeTheDirectionalWindWhenChanged)
{
    TreeWindManager& manager = *GetTreeWindManager();
    WindZoneRecord zone;
    zone.forward = Vector3f(0, 0, 2);
    zone.strength = 3.0f;
    RegisterWindZone(&zone);
    RecordingWindModel a, b;
    manager.RegisterTreeWind(&a);
    manager.RegisterTreeWind(&b);
    // Registering the same object twice keeps one entry, so it is not stepped twice.
    manager.RegisterTreeWind(&a);
    EXPECT_EQ(manager.GetTreeWindCount(), 2u) << "listed once";
    // No object was marked, yet both get the wind: a newly registered one counts as changed.
    manager.Step(1.0f);
    for (const RecordingWindModel* model : {&a, &b})
    {
        EXPECT_EQ(model->winds, 1);
        // Direction and strength are handed over separately: forward (0, 0, 2) arrives as (0, 0,
        // 1) with the zone's strength of 3.
        EXPECT_EQ(model->lastDirection, Vector3f(0, 0, 1));
        EXPECT_FLOAT_EQ(model->lastStrength, 3.0f);
        EXPECT_EQ(model->advancedTo, 1.0f);
    }
    // The mark lasts for one step, so of the two objects just b is updated in the next one.
    manager.MarkTreeWindChanged(&b);
    manager.Step(2.0f);
    EXPECT_EQ(a.winds, 1);
    EXPECT_EQ(a.currentTime, 2.0f) << "unchanged: only the time";
    EXPECT_EQ(a.advancedTo, 1.0f);
    EXPECT_EQ(b.winds, 2);
    EXPECT_EQ(b.advancedTo, 2.0f);

    // Without wind a changed object keeps its own direction with strength 0.
    UnregisterWindZone(&zone);
    manager.MarkTreeWindChanged(&a);
    manager.Step(3.0f);
    EXPECT_EQ(a.lastDirection, a.stored);
    EXPECT_EQ(a.lastStrength, 0.0f);
    // The models live on this test's stack, while the manager lives until TearDown, so they are
    // taken off its list before they go out of scope.
    manager.UnregisterTreeWind(&a);
    manager.UnregisterTreeWind(&b);
    EXPECT_EQ(manager.GetTreeWindCount(), 0u);
}

// Local-wind records come from their pool and get the spherical wind at their box.
TEST_F(TreeWindManagerTest, LocalWindRecordsTakeTheSphericalWindAtTheirBox)
{
    TreeWindManager& manager = *GetTreeWindManager();
    BlockPoolAllocator* pool = GetSpeedTreeLocalWindPool();
    ASSERT_NE(pool, nullptr);
    EXPECT_STREQ(pool->GetName(), "SpeedTreeLocalWind");
    WindZoneRecord zone = Spherical(Vector3f(3, 0, 0), 10.0f, 2.0f);
    WindZoneRecord directional;
    RegisterWindZone(&zone);
    // Registered only to show that it is left out of the local sum.
    RegisterWindZone(&directional);
    RecordingWindModel model, far;
    // The first box is 2.5 from the zone and within its radius of 10; the second has its nearest
    // face at x = 99.5 and is far outside.
    LocalWindRecord* near = manager.CreateLocalWind(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f), &model);
    LocalWindRecord* away = manager.CreateLocalWind(Vector3f(100, 0, 0), Vector3f(0.5f, 0.5f, 0.5f), &far);
    ASSERT_NE(near, nullptr);
    ASSERT_NE(away, nullptr);
    // The pool hands out blocks aligned to 16 bytes.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(near) % 16, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(away) % 16, 0u);
    manager.Step(1.0f);
    // Towards (0, 0.25, 0) from (3, 0, 0); the directional zone is not summed here.
    const Vector3f expected = Normalize(Vector3f(-3, 0.25f, 0));
    EXPECT_NEAR(model.lastDirection.x, expected.x, 1e-6f);
    EXPECT_NEAR(model.lastDirection.y, expected.y, 1e-6f);
    EXPECT_FLOAT_EQ(model.lastStrength, 2.0f);
    EXPECT_EQ(model.advancedTo, 1.0f);
    EXPECT_EQ(far.lastStrength, 0.0f) << "out of reach: its own direction with strength 0";
    EXPECT_EQ(far.lastDirection, far.stored);

    manager.Step(2.0f);
    // The record has not changed since the first step, so the model gets the new time but no new
    // wind.
    EXPECT_EQ(model.winds, 1);
    EXPECT_EQ(model.currentTime, 2.0f);
    // Setting the box also marks the record as changed. Its nearest face is now at x = 4.5, 1.5
    // from the zone, so the next step finds wind.
    manager.SetLocalWindBox(*away, Vector3f(5, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    manager.Step(3.0f);
    EXPECT_FLOAT_EQ(far.lastStrength, 2.0f) << "moved into reach";
    manager.DestroyLocalWind(near);
    EXPECT_EQ(manager.GetLocalWindCount(), 1u);
    LocalWindRecord* reused = manager.CreateLocalWind(Vector3f(0, 0, 0), Vector3f(1, 1, 1), &model);
    // Compares addresses only; the old record itself is no longer used.
    EXPECT_EQ(reused, near) << "the freed block is handed out again";
    {
        LogCapture log;
        // A record without a model is refused with a null result and a logged message, and nothing
        // is added.
        EXPECT_EQ(manager.CreateLocalWind(Vector3f(0, 0, 0), Vector3f(1, 1, 1), nullptr), nullptr);
        EXPECT_TRUE(log.Contains("Local wind refused: it has no wind model"));
    }
    // Records still listed when the manager goes are given back with it.
}
