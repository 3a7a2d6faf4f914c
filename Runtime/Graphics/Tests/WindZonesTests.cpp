// Wind zones: one zone's wind at a box, the sums by mode, the cached global wind and the no-wind
// property sets.
#include <gtest/gtest.h>
#include <cmath>
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Graphics/WindZones.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "TestSupport/ManualClocks.h"
#include "TestSupport/TestRuntime.h"

namespace
{
class WindZonesTest : public testing::Test
{
protected:
    void TearDown() override
    {
        while (!GetWindZones().empty())
            UnregisterWindZone(GetWindZones().back());
    }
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
    const Case cases[] = {
        {"radius short of the box", Spherical(Vector3f(3, 0, 0), 2.4f), false, Vector3f(0, 0, 0)},
        {"radius just past the box", Spherical(Vector3f(3, 0, 0), 2.51f), true,
         Normalize(Vector3f(-3, 0.25f, 0))},
        {"inside the box", Spherical(Vector3f(0.1f, 0, 0), 1.0f), true, Normalize(Vector3f(-0.1f, 0.25f, 0))},
        {"on the point above the centre", Spherical(Vector3f(0, 0.25f, 0), 1.0f), false, Vector3f(0, 0, 0)},
    };
    for (const Case& c : cases)
    {
        Vector4f wind(9, 9, 9, 9);
        EXPECT_EQ(ComputeZoneWind(c.zone, Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f), wind), c.wind)
            << c.name;
        if (!c.wind)
            continue;
        EXPECT_NEAR(wind.x, c.direction.x, 1e-5f) << c.name;
        EXPECT_NEAR(wind.y, c.direction.y, 1e-5f) << c.name;
        EXPECT_NEAR(wind.z, c.direction.z, 1e-5f) << c.name;
        EXPECT_EQ(wind.w, 2.0f) << c.name << ": full strength inside the radius";
    }
}

TEST_F(WindZonesTest, SumsTakeOnlyTheirModeAndTheGlobalWindIsCachedPerStep)
{
    TreeWindManager manager;
    EXPECT_EQ(Magnitude(manager.GetGlobalWind()), 0.0f) << "an empty registry";
    manager.GetGlobalWind();
    EXPECT_EQ(manager.GetGlobalWindComputations(), 1) << "cached within the frame";

    WindZoneRecord directional;
    directional.forward = Vector3f(0, 0, 2);
    directional.strength = 3.0f;
    WindZoneRecord sphere = Spherical(Vector3f(3, 0, 0), 10.0f);
    RegisterWindZone(&directional);
    RegisterWindZone(&sphere);
    const Vector3f global = ComputeWindFromZones(Vector3f(0, 0, 0), Vector3f(0, 0, 0), 0);
    EXPECT_NEAR(global.z, 3.0f, 1e-6f);
    EXPECT_EQ(global.x, 0.0f) << "the spherical zone is of the other mode";
    const Vector3f local = ComputeWindFromZones(Vector3f(0, 0, 0), Vector3f(0, 0, 0), 1);
    EXPECT_NEAR(local.x, -2.0f, 1e-6f);
    EXPECT_EQ(local.z, 0.0f);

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
    sheet.SetFloat(FastPropertyName("_Old").index, 1.0f);
    FillNoWindProperties(sheet, false);
    EXPECT_EQ(sheet.GetPropertyCount(), 16);
    EXPECT_LT(sheet.FindPropertyIndex(FastPropertyName("_Old").index, kShaderPropFloat), 0);
    FillNoWindProperties(sheet, true);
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
    const PlayerLoopFunction phase = GetPlayerLoopCallbacks().slots[kPlayerLoopTreeWind];
    ASSERT_EQ(phase, &TreeWindPhase);
    ManualClocks clocks;
    ScopedEngineService<ITimeClocks*> time(&EngineServices::timeClocks, &clocks);
    for (double now : {0.25, 1.5})
    {
        clocks.now = now;
        phase();
        EXPECT_EQ(manager->GetStepTime(), float(now));
    }
    StopTestEngine();
    EXPECT_EQ(GetTreeWindManager(), nullptr);
    EXPECT_EQ(GetPlayerLoopCallbacks().slots[kPlayerLoopTreeWind], nullptr);
}
