/*
 * Checks the 2D physics settings object from three sides: its layer matrix and value clamping, its
 * effect on the solver and the world, and its stored form. The fixture gives each test a reset
 * settings object that already sits in its manager slot, and the tests for behaviour change that
 * one directly. The tests for stored data leave it alone and work on extra objects from a local
 * helper, which they destroy themselves before the fixture tears the engine down.
 */
#include <gtest/gtest.h>
#include <box2d/b2_body.h>
#include <box2d/b2_world.h>
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Physics2D/Tests/Physics2DTestSupport.h"
#include "TestSupport/ConsoleCapture.h"
#include "TestSupport/ObjectTransferTest.h"

using namespace Physics2DTest;

namespace
{
using Physics2DSettingsTest = World2DTest;

TEST_F(Physics2DSettingsTest, ResetManagerReportsNoIgnoredPair)
{
    // Walks the full square, so each pair is asked in both orders and the diagonal is covered too.
    for (int32_t a = 0; a < kPhysics2DLayerCount; ++a)
        for (int32_t b = 0; b < kPhysics2DLayerCount; ++b)
            ASSERT_FALSE(settings->GetIgnoreLayerCollision(a, b)) << a << "," << b;
}

TEST_F(Physics2DSettingsTest, LayerOutsideRangeLogsAndCountsAsColliding)
{
    // Set as (3, 4) but read as (4, 3): a pair has no order, so one call must serve both
    // directions.
    settings->IgnoreLayerCollision(3, 4, true);
    EXPECT_TRUE(settings->GetIgnoreLayerCollision(4, 3));
    ConsoleCapture console;
    // 32 is the first index past the end. The answer is false, meaning the pair is not ignored,
    // and the console must carry the error.
    EXPECT_FALSE(settings->GetIgnoreLayerCollision(32, 3));
    EXPECT_NE(console.Text().find("Failed GetIgnoreLayerCollision : layer numbers must be between 0 and 31"),
              std::string::npos);
}

TEST_F(Physics2DSettingsTest, ConsistencyClampsLoadedValues)
{
    struct Case
    {
        // A pointer to member lets one loop drive a different field per row.
        float Physics2DSettings::*field;
        float loaded;
        float expected;
    };
    const Case cases[] = {
        {&Physics2DSettings::m_MinPenetrationForPenalty, 5.0f, 1.0f},
        {&Physics2DSettings::m_TimeToSleep, 0.0f, 0.0001f},
        {&Physics2DSettings::m_MaxRotationSpeed, 2e6f, 1e6f},
        {&Physics2DSettings::m_BaumgarteScale, -3.0f, 0.0001f},
    };
    for (const Case& c : cases)
    {
        // Starts each row from defaults, so a value left by the row before cannot affect the next
        // one.
        settings->Reset();
        settings->*c.field = c.loaded;
        settings->CheckConsistency();
        EXPECT_FLOAT_EQ(settings->*c.field, c.expected);
    }
    // The iteration counts are integers and do not fit the float table. Both zero and a negative
    // count must rise to 1.
    settings->m_VelocityIterations = 0;
    settings->m_PositionIterations = -4;
    settings->CheckConsistency();
    EXPECT_EQ(settings->m_VelocityIterations, 1);
    EXPECT_EQ(settings->m_PositionIterations, 1);
}

TEST_F(Physics2DSettingsTest, SolverSettingsConvertDegreesPerStep)
{
    // 360 degrees is 2π = 6.2831855 radians, and its square is 39.47842. The solver holds both, so
    // they must change together.
    settings->m_MaxRotationSpeed = 360.0f;
    settings->ApplySolverSettings();
    EXPECT_FLOAT_EQ(GetPhysics2DSolverTunables().maxRotation, 6.2831855f);
    EXPECT_FLOAT_EQ(GetPhysics2DSolverTunables().maxRotationSquared, 39.47842f);
}

TEST_F(Physics2DSettingsTest, ZeroGravityWakesNobodyOtherGravityWakesDynamicBodies)
{
    GameObject& dynamic = MakeObject("dynamic", Vector3f(0, 0, 0));
    Rigidbody2D& dynamicBody = Add<Rigidbody2D>(dynamic);
    GameObject& kinematic = MakeObject("kinematic", Vector3f(5, 0, 0));
    Rigidbody2D& kinematicBody = Add<Rigidbody2D>(kinematic);
    kinematicBody.SetBodyType(Rigidbody2D::kKinematic);
    // Both bodies must sleep first; otherwise being awake later would not show that the gravity
    // change woke them.
    dynamicBody.SetSleeping(true);
    kinematicBody.SetSleeping(true);

    // The zero case has to run first: it leaves the dynamic body asleep, which the second half
    // needs as its starting state.
    settings->m_Gravity = Vector2f(0, 0);
    settings->AwakeFromLoad(0);
    EXPECT_EQ(GetWorld2D()->GetGravity().y, 0.0f);
    EXPECT_FALSE(dynamicBody.GetBody()->IsAwake());

    settings->m_Gravity = Vector2f(0, -9.81f);
    settings->AwakeFromLoad(0);
    EXPECT_TRUE(dynamicBody.GetBody()->IsAwake());
    EXPECT_FALSE(kinematicBody.GetBody()->IsAwake());
}

// Makes a settings object apart from the one in the manager slot. The caller owns it and must
// destroy it.
Physics2DSettings* ProduceSettings()
{
    auto* produced = static_cast<Physics2DSettings*>(
        Object::Produce(Physics2DSettings::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    produced->Reset();
    return produced;
}

TEST_F(Physics2DSettingsTest, RoundTripsInBothByteOrders)
{
    Physics2DSettings* source = ProduceSettings();
    source->m_Gravity = Vector2f(1, -2);
    source->m_ChangeStopsCallbacks = true;
    source->IgnoreLayerCollision(2, 9, true);
    Physics2DSettings* copy = ProduceSettings();
    Physics2DSettings* swapped = ProduceSettings();
    ASSERT_TRUE(ObjectsTest::ObjectTransferRoundTrips(*source, *copy, *swapped));
    for (Physics2DSettings* read : {copy, swapped})
    {
        EXPECT_EQ(read->m_Gravity, Vector2f(1, -2));
        EXPECT_TRUE(read->m_ChangeStopsCallbacks);
        EXPECT_TRUE(read->GetIgnoreLayerCollision(9, 2));
    }
    for (Physics2DSettings* object : {source, copy, swapped})
        DestroyObjectImmediate(object);
}

TEST_F(Physics2DSettingsTest, ShortLoadedMatrixIsPaddedWithCollidingWords)
{
    Physics2DSettings* source = ProduceSettings();
    // A zero word means its layer ignores all others. Words 0 to 2 are loaded as zero and words 3
    // to 31 must be filled in on reading. So (1, 2) finds a zero bit in word 1 and is ignored,
    // while (31, 2) finds a set bit in the padded word 31 and collides.
    source->m_LayerCollisionMatrix.resize_initialized(3, 0u);
    // Overwrites the words that were there before the resize, so that all three are zero.
    std::fill(source->m_LayerCollisionMatrix.begin(), source->m_LayerCollisionMatrix.end(), 0u);
    Physics2DSettings* copy = ProduceSettings();
    ASSERT_TRUE(ObjectsTest::ReadObject(*copy, ObjectsTest::WriteObject(*source), false));
    ASSERT_EQ(copy->m_LayerCollisionMatrix.size(), 32u);
    EXPECT_TRUE(copy->GetIgnoreLayerCollision(1, 2));
    EXPECT_FALSE(copy->GetIgnoreLayerCollision(31, 2));
    DestroyObjectImmediate(source);
    DestroyObjectImmediate(copy);
}

// The stored layout of older settings: the version and the names of the renamed fields.
struct StoredSettings
{
    int16_t version = 1;
    // The field names are data rather than literals in the transfer, so one struct can write the
    // layout of either version.
    const char* hitTriggersName = "m_RaycastsHitTriggers";
    const char* stopsName = "m_ChangeStopsCallbacks";
    bool hitTriggers = false;
    bool stops = false;
    static const char* GetTypeString() { return "Physics2DSettings"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(hitTriggers, hitTriggersName);
        transfer.Transfer(stops, stopsName);
        transfer.Align();
    }
};

TEST_F(Physics2DSettingsTest, OlderNamesFillTheirFields)
{
    // The defaults describe version 1, whose trigger flag is stored as m_RaycastsHitTriggers and
    // must arrive in m_QueriesHitTriggers.
    StoredSettings versionOne;
    Physics2DSettings* one = ProduceSettings();
    ASSERT_TRUE(ObjectsTest::ReadObjectFromStoredLayout(versionOne, *one));
    EXPECT_FALSE(one->m_QueriesHitTriggers);

    StoredSettings versionTwo;
    versionTwo.version = 2;
    versionTwo.hitTriggersName = "m_QueriesHitTriggers";
    versionTwo.hitTriggers = true;
    // In version 2 the other flag has the differing name: true stored as m_DeleteStopsCallbacks
    // must arrive in m_ChangeStopsCallbacks.
    versionTwo.stopsName = "m_DeleteStopsCallbacks";
    versionTwo.stops = true;
    Physics2DSettings* two = ProduceSettings();
    ASSERT_TRUE(ObjectsTest::ReadObjectFromStoredLayout(versionTwo, *two));
    EXPECT_TRUE(two->m_ChangeStopsCallbacks);
    DestroyObjectImmediate(one);
    DestroyObjectImmediate(two);
}
} // namespace
