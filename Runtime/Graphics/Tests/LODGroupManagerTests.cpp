// The LOD group manager: camera records, the level selection with its fade kinds, and renderer fades.
#include <gtest/gtest.h>
#include <bit>
#include "Runtime/Graphics/LODGroupManager.h"

namespace
{
// The manager's time in seconds. It is shared by all tests here, so SetUp puts it back to 10 each
// time.
double s_Now = 0.0;
double FakeClock()
{
    return s_Now;
}

class LODGroupManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        s_Now = 10.0;
        LODGroupManager::SetClock(&FakeClock);
    }
    void TearDown() override { LODGroupManager::SetClock(nullptr); }

    // Two levels below thresholds 10 and 100 with the fade entry of level 0; far cull threshold.
    static LODGroupRecord TwoLevels(uint32_t fadeEntry)
    {
        // Level 0 holds below view height 10 and level 1 below 100. Between 100 and the cull
        // threshold of 1000 no level is left, which the fade test uses with view height 120.
        LODGroupRecord group;
        group.lodCount = 2;
        group.cullThreshold = 1000.0f;
        group.thresholds[0] = 10.0f;
        group.thresholds[1] = 100.0f;
        group.fades[0] = fadeEntry;
        return group;
    }
    // fov 90: view height = 2 x distance.
    static LODCameraParameters At(float distance)
    {
        LODCameraParameters parameters;
        parameters.fieldOfView = 90.0f;
        parameters.position = Vector3f(0, 0, -distance);
        return parameters;
    }

    LODGroupManager m_Manager;
    // No Camera lies behind this pointer; it only serves as the key of a camera record and must
    // not be dereferenced.
    const Camera* m_Camera = reinterpret_cast<const Camera*>(&m_Manager);
};
} // namespace

TEST_F(LODGroupManagerTest, WithoutGroupsOnlyTheReservedEntry)
{
    LODQueryResult result;
    m_Manager.UpdateCameraLODs(result, At(5), m_Camera, 0.0f);
    ASSERT_EQ(result.count, 1);
    EXPECT_EQ(result.fades[0], 0.0f);
    EXPECT_EQ(result.active[0], 0);
}

TEST_F(LODGroupManagerTest, QueriesWithinAMillisecondComputeOnceAndUnusedRecordsExpire)
{
    m_Manager.AddGroupForTesting(TwoLevels(0));
    LODQueryResult result;
    m_Manager.UpdateCameraLODs(result, At(2), m_Camera, 0.0f);
    EXPECT_EQ(result.active[1], 1) << "view height 4: level 0";
    s_Now += 0.0005;
    m_Manager.UpdateCameraLODs(result, At(20), m_Camera, 0.0f);
    EXPECT_EQ(result.active[1], 1) << "within 0.001 s the first result";
    // Now 2.5 ms after the first query, past the 1 ms in which the stored result is reused, so the
    // new distance counts.
    s_Now += 0.002;
    m_Manager.UpdateCameraLODs(result, At(20), m_Camera, 0.0f);
    EXPECT_EQ(result.active[1], 2) << "view height 40: level 1";

    s_Now += 0.4;
    m_Manager.ExpireCameraLODRecords();
    EXPECT_EQ(m_Manager.GetCameraRecordCount(), 1u);
    s_Now += 0.2;
    // The record was last used 0.6 s ago; the check before, at 0.4 s, had to keep it.
    m_Manager.ExpireCameraLODRecords();
    EXPECT_EQ(m_Manager.GetCameraRecordCount(), 0u) << "unused for more than 0.5 s";
}

// fov 90 at distance 4.5: view height 9, one below threshold 10 inside a band of 2.
TEST_F(LODGroupManagerTest, FadeKindsOfTheSelectedLevel)
{
    struct Case
    {
        const char* name;
        uint32_t entry;
        float distance;
        uint8_t active;
        float fade;
    };
    // A band fades by the distance to the threshold: (10 - 9) / 2 = 0.5 with levels 0 and 1 both
    // active, bits 3. With a band of 0.5, height 9 is still outside it. The percentage kind
    // measures over the whole level, 9 / 10 = 0.9.
    const Case cases[] = {
        {"inside a band of 2", std::bit_cast<uint32_t>(2.0f), 4.5f, 3, 0.5f},
        {"above a band of 0.5", std::bit_cast<uint32_t>(0.5f), 4.5f, 1, 0.0f},
        {"percentage from 0", kLODFadePercentage, 4.5f, 1, 0.9f},
        {"beyond every level", 0, 60.0f, 0, 0.0f},
        {"no fade", 0x7f800001u, 4.5f, 1, 0.0f},
    };
    for (const Case& c : cases)
    {
        // A fresh manager for each case, because the clock stands still here and one manager would
        // answer the same camera with its first result.
        LODGroupManager manager;
        manager.AddGroupForTesting(TwoLevels(c.entry));
        LODQueryResult result;
        manager.UpdateCameraLODs(result, At(c.distance), m_Camera, 0.0f);
        ASSERT_EQ(result.count, 2) << c.name;
        EXPECT_EQ(result.active[1], c.active) << c.name;
        EXPECT_NEAR(result.fades[1], c.fade, 1e-5f) << c.name;
    }
}

// Moving from level 0 to level 1 with the both-ways marker shows both and fades by step / 0.5.
TEST_F(LODGroupManagerTest, AnAnimatedCrossFadeAdvancesByTheTimeStep)
{
    LODGroupRecord group = TwoLevels(0);
    group.fades[1] = kLODFadeAnimatedBothWays;
    m_Manager.AddGroupForTesting(group);
    LODQueryResult result;
    m_Manager.UpdateCameraLODs(result, At(2), m_Camera, 0.1f);
    EXPECT_EQ(result.active[1], 1);
    s_Now += 0.1;
    m_Manager.UpdateCameraLODs(result, At(20), m_Camera, 0.1f);
    EXPECT_EQ(result.active[1], 3);
    EXPECT_FLOAT_EQ(result.fades[1], 1.0f);
    s_Now += 0.1;
    // The query that switches the level starts the fade at 1; each later one takes off 0.1 / 0.5 =
    // 0.2. From 0.8 four more steps reach 0, and the loop's fifth leaves room for rounding.
    m_Manager.UpdateCameraLODs(result, At(20), m_Camera, 0.1f);
    EXPECT_EQ(result.active[1], 3);
    EXPECT_NEAR(result.fades[1], 0.8f, 1e-6f);
    for (int i = 0; i < 5; ++i)
    {
        s_Now += 0.1;
        m_Manager.UpdateCameraLODs(result, At(20), m_Camera, 0.1f);
    }
    EXPECT_EQ(result.active[1], 2) << "the fade ended on level 1";
    EXPECT_EQ(result.fades[1], 0.0f);
}

// A record made before a group was added grows to the group count instead of writing past its ends.
TEST_F(LODGroupManagerTest, AGroupAddedAfterARecordExistsIsServed)
{
    LODQueryResult result;
    m_Manager.UpdateCameraLODs(result, At(2), m_Camera, 0.0f);
    ASSERT_EQ(result.count, 1);
    m_Manager.AddGroupForTesting(TwoLevels(0));
    m_Manager.AddGroupForTesting(TwoLevels(0));
    // Ten milliseconds on, so the record is computed again and has to grow from 1 entry to 3, the
    // reserved one and two groups.
    s_Now += 0.01;
    m_Manager.UpdateCameraLODs(result, At(2), m_Camera, 0.0f);
    ASSERT_EQ(result.count, 3);
    EXPECT_EQ(result.active[1], 1);
    EXPECT_EQ(result.active[2], 1);
}

TEST(LODRendererFadeTests, TheRendererFadeTable)
{
    struct Case
    {
        uint8_t active, levels;
        float fade, expected;
    };
    // Bit i stands for level i in both masks. With two levels the renderer of the lower one gets
    // the fade and the other the rest, 0.3 and 1 - 0.3 = 0.7. The clamp to 0.0001 keeps a tiny
    // fade apart from 0, which is the answer without a fade.
    const Case cases[] = {
        {1, 1, 0.3f, -0.3f},       // one level
        {3, 3, 0.3f, 0.0f},        // levels 0 and 1 both active
        {1, 3, 0.3f, 0.3f},        // only level 0 active
        {1, 3, 0.00001f, 0.0001f}, // clamped up
        {2, 3, 0.3f, 0.7f},        // only level 1 active
        {1, 0, 0.3f, 0.0f},        // no level
        {1, 7, 0.3f, 0.0f},        // three levels
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ComputeRendererLODFade(c.active, c.levels, c.fade), c.expected, 1e-6f)
            << int(c.active) << "/" << int(c.levels) << " at " << c.fade;
}
