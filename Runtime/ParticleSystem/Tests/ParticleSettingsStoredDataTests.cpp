// The main settings and the initial module read from stored data: each stored value in, the
// clamped or upgraded value out, over data of the current and of older versions. The fixture data
// are written with the engine's own writer from small records shaped as each version stored them,
// and read through the converting reader into a real particle system.
#include <gtest/gtest.h>
#include <functional>
#include <vector>
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/ParticleSystem/Modules/EmissionModule.h"
#include "Runtime/ParticleSystem/Modules/InheritVelocityModule.h"
#include "Runtime/ParticleSystem/Modules/InitialModule.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "TestSupport/TestRuntime.h"
#include "TestSupport/TransferRoundTrip.h"

namespace
{
// The scalar and the state are set before BuildOptimizedCurves runs, so that call works on the
// final values. The records below keep plain floats and wrap them here when a version stored a
// curve.
MinMaxCurve Constant(float value)
{
    MinMaxCurve curve;
    curve.scalar = value;
    curve.minMaxState = kMMCScalar;
    curve.BuildOptimizedCurves();
    return curve;
}

// The initial module as versions 1 to 3 stored it (only the fields the cases need).
struct StoredInitialModule
{
    // Selects the layout that Transfer writes: 1 adds inheritVelocity, 1 and 2 store gravity as a
    // bare float, 3 stores it as a curve. It is independent of the version of the component record
    // that holds this one.
    int16_t version = 3;
    float startLifetime = 5.0f;
    float startSize = 1.0f;
    float randomizeRotationDirection = 0.0f;
    // When false, the field is left out of the type tree as well as the bytes, so the reader meets
    // data in which the name does not exist rather than a zero.
    bool writeMaxNumParticles = true;
    int32_t maxNumParticles = 1000;
    float gravityModifier = 0.0f;
    float inheritVelocity = 0.0f;

    static const char* GetTypeString() { return "InitialModule"; }
    // Runs once to build the type tree and once to write the bytes. Both passes must take the same
    // branches, or the tree would describe a layout the bytes do not have, so nothing here changes
    // the version or the write flags.
    template <class T> void Transfer(T& transfer)
    {
        transfer.SetVersion(version);
        bool enabled = true;
        transfer.Transfer(enabled, "enabled");
        // The bool before this takes less than an aligned word, so the padding has to be part of
        // the stored layout for the curve that follows to start where the reader looks.
        transfer.Align();
        // Curves are built in locals from the record's floats, so this Transfer is only good for
        // writing: a value read into the local would be lost.
        MinMaxCurve lifetime = Constant(startLifetime);
        transfer.Transfer(lifetime, "startLifetime");
        MinMaxCurve size = Constant(startSize);
        transfer.Transfer(size, "startSize");
        transfer.Transfer(randomizeRotationDirection, "randomizeRotationDirection");
        // Setting inheritVelocity in a record of version 2 or 3 has no effect, because the value
        // never reaches the data.
        if (version <= 1)
            transfer.Transfer(inheritVelocity, "inheritVelocity");
        if (writeMaxNumParticles)
            transfer.Transfer(maxNumParticles, "maxNumParticles");
        if (version <= 2)
            transfer.Transfer(gravityModifier, "gravityModifier");
        else
        {
            // The name is the same as in the older layout but the type differs, a curve instead of
            // a float. The reader has to tell the two apart and end with the same constant.
            MinMaxCurve gravity = Constant(gravityModifier);
            transfer.Transfer(gravity, "gravityModifier");
        }
    }
};

// The emission module as versions 1 to 3 stored it.
struct StoredEmissionModule
{
    int16_t version = 3;
    // Written for versions 1 and 2 only, where it says what the single rate means: 0 is a rate
    // over time, 1 a rate over distance.
    int32_t type = 0;
    float rate = 10.0f;
    int32_t minCount = 30;
    int32_t maxCount = 30;
    // Stored exactly as set, without a clamp, so that a case can put a count such as 7 or -3 into
    // the data and watch the reader bring it to 4 or 0.
    int32_t burstCount = 0;

    static const char* GetTypeString() { return "EmissionModule"; }
    template <class T> void Transfer(T& transfer)
    {
        transfer.SetVersion(version);
        bool enabled = true;
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
        // Older data hold one rate curve and a type that gives its meaning; version 3 holds two
        // curves and no type. A rate of 3 with type 1 therefore has to come out as 3 over distance
        // and 0 over time.
        if (version <= 2)
        {
            transfer.Transfer(type, "m_Type");
            MinMaxCurve stored = Constant(rate);
            transfer.Transfer(stored, "rate");
        }
        else
        {
            // In a version 3 record the rate is the one over time, and the distance rate is a
            // fixed 0.
            MinMaxCurve overTime = Constant(rate);
            MinMaxCurve overDistance = Constant(0.0f);
            transfer.Transfer(overTime, "rateOverTime");
            transfer.Transfer(overDistance, "rateOverDistance");
        }
        transfer.Transfer(minCount, "cnt0");
        // Version 1 had a single count. The record's maxCount of 30 is not written then, so a
        // maximum of 30 cannot come from the data.
        if (version >= 2)
            transfer.Transfer(maxCount, "cntmax0");
        // Only the first burst's time and counts are written, whatever burstCount says. Cases that
        // look at burst values should therefore look at index 0.
        float time = 0.5f;
        transfer.Transfer(time, "time0");
        transfer.Transfer(burstCount, "m_BurstCount");
        transfer.Align();
    }
};

// A particle system component as versions 1 to 5 stored it.
struct StoredParticleSystem
{
    // Version of the component's own fields alone. The initial and emission records carry their
    // own versions, so a case for old data must lower each one it is about.
    int16_t version = 5;
    float lengthInSec = 5.0f;
    float simulationSpeed = 1.0f;
    bool looping = true;
    bool prewarm = false;
    bool autoRandomSeed = true;
    float startDelay = 0.0f;
    // Holds the version 5 meaning, 0 local, 1 world and 2 custom, when version is 5. For versions
    // up to 4 it is only tested against zero and stored as a bool with the opposite sense.
    int32_t moveWithTransform = 0;
    bool writeScalingMode = true;
    int32_t scalingMode = 1;
    bool writeRandomSeed = true;
    int32_t randomSeed = 0;
    StoredInitialModule initial;
    StoredEmissionModule emission;

    static const char* GetTypeString() { return "ParticleSystem"; }
    template <class T> void Transfer(T& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(lengthInSec, "lengthInSec");
        transfer.Transfer(simulationSpeed, "simulationSpeed");
        transfer.Transfer(looping, "looping");
        transfer.Transfer(prewarm, "prewarm");
        // Versions below 4 have no such field, and the reader has to derive the flag from the
        // seed: 7 gives false, while 0 or a missing seed gives true.
        if (version >= 4)
            transfer.Transfer(autoRandomSeed, "autoRandomSeed");
        // One Align serves both layouts: it follows two bools below version 4 and three from
        // version 4 on.
        transfer.Align();
        if (version <= 1)
            transfer.Transfer(startDelay, "startDelay");
        else
        {
            MinMaxCurve delay = Constant(startDelay);
            transfer.Transfer(delay, "startDelay");
        }
        if (version <= 4)
        {
            // A bool cannot express custom space: a 2 set on a version 4 record would be stored as
            // plain true.
            bool moves = moveWithTransform != 0;
            transfer.Transfer(moves, "moveWithTransform");
            transfer.Align();
        }
        else
            transfer.Transfer(moveWithTransform, "moveWithTransform");
        // Left out when the flag is false, so a case can tell the reader's own choice from this
        // record's default of 1.
        if (writeScalingMode)
            transfer.Transfer(scalingMode, "scalingMode");
        if (writeRandomSeed)
            transfer.Transfer(randomSeed, "randomSeed");
        // The nested records go last, under the names by which the component's modules are looked
        // up in the tree.
        transfer.Transfer(initial, "InitialModule");
        transfer.Transfer(emission, "EmissionModule");
    }
};

// One row of the table below: store edits a record that holds the defaults, check looks at the
// component after the read, and name labels any failure.
struct StoredDataCase
{
    const char* name;
    std::function<void(StoredParticleSystem&)> store;
    std::function<void(ParticleSystem&)> check;
};

class ParticleStoredDataTest : public ::testing::Test
{
protected:
    // A fatal failure here makes gtest skip the test body but still run TearDown.
    void SetUp() override { ASSERT_TRUE(StartTestEngine(kEngineLevelServices)); }
    void TearDown() override
    {
        // The objects go before the engine stops, since destroying them needs the engine's
        // services. Each particle system goes with its game object.
        for (GameObject* gameObject : objects)
            DestroyObjectImmediate(gameObject);
        StopTestEngine();
    }

    // Writes the record to bytes with a type tree of its own layout, then reads those bytes into a
    // new component through that tree. The returned reference stays valid until TearDown, because
    // the game object is kept in objects.
    ParticleSystem& Read(const StoredParticleSystem& stored)
    {
        // Transfer is not const, so the tree and the bytes are made from a copy. Using one copy
        // for both keeps them in step.
        StoredParticleSystem written = stored;
        TypeTree tree;
        TransferTest::GenerateTypeTree(written, tree);
        const dynamic_array<uint8_t> bytes = TransferTest::WriteToBytes(written);
        GameObject* gameObject = CreateGameObject("Stored", "Transform", nullptr);
        objects.push_back(gameObject);
        auto& system =
            *static_cast<ParticleSystem*>(AddComponentWithDependencies(*gameObject, ClassID::ParticleSystem));
        // Starts as true so that the check below also fails if the reader never sets it.
        bool outOfBounds = true;
        const size_t end = TransferTest::ReadConvertingFromBytes(system, tree, bytes, 0, &outOfBounds);
        EXPECT_FALSE(outOfBounds);
        // The read must end exactly at the last byte; a field skipped or read with the wrong size
        // would shift the end. These are EXPECT checks because gtest's ASSERT macros cannot be
        // used in a function that returns a value.
        EXPECT_EQ(end, bytes.size());
        return system;
    }

    // Grows by one with each Read, so a test that runs many cases keeps all their systems alive
    // until TearDown.
    std::vector<GameObject*> objects;
};
} // namespace

TEST_F(ParticleStoredDataTest, StoredSettingsAndInitialValuesAreClampedAndUpgraded)
{
    // Rows set only the fields they are about. The rest keep the record's defaults: version 5,
    // looping, no prewarm, no delay, and modules of version 3.
    const StoredDataCase cases[] = {
        {"version 4 moveWithTransform true reads as local space",
         [](StoredParticleSystem& s)
         {
             // The old flag meant that particles move with the emitter, so the upgrade inverts the
             // number: a stored true becomes 0 and a stored false becomes 1.
             s.version = 4;
             s.moveWithTransform = 1;
         },
         [](ParticleSystem& p) { EXPECT_EQ(p.GetSettings().moveWithTransform, 0); }},
        {"version 4 moveWithTransform false reads as world space",
         [](StoredParticleSystem& s)
         {
             s.version = 4;
             s.moveWithTransform = 0;
         },
         [](ParticleSystem& p) { EXPECT_EQ(p.GetSettings().moveWithTransform, 1); }},
        {"version 5 moveWithTransform 2 stays", [](StoredParticleSystem& s) { s.moveWithTransform = 2; },
         [](ParticleSystem& p) { EXPECT_EQ(p.GetSettings().moveWithTransform, 2); }},
        {"looping false clears prewarm",
         [](StoredParticleSystem& s)
         {
             // Prewarm only holds for a looping system, so the stored true must not survive the
             // read.
             s.looping = false;
             s.prewarm = true;
         },
         [](ParticleSystem& p) { EXPECT_FALSE(p.GetSettings().prewarm); }},
        {"a looping prewarmed start delay of 2 becomes constant 0",
         [](StoredParticleSystem& s)
         {
             // Looping is already true by default, so prewarm is kept and the delay is what gives
             // way. Without prewarm a delay is kept, as the version 1 case with 1.5 shows.
             s.prewarm = true;
             s.startDelay = 2.0f;
         },
         [](ParticleSystem& p)
         {
             EXPECT_TRUE(p.GetSettings().prewarm);
             EXPECT_EQ(p.GetSettings().startDelay.minMaxState, kMMCScalar);
             EXPECT_EQ(p.GetSettings().startDelay.scalar, 0.0f);
         }},
        {"a negative start delay becomes 0", [](StoredParticleSystem& s) { s.startDelay = -3.0f; },
         [](ParticleSystem& p) { EXPECT_EQ(p.GetSettings().startDelay.scalar, 0.0f); }},
        {"lengthInSec 0 reads as 0.1", [](StoredParticleSystem& s) { s.lengthInSec = 0.0f; },
         [](ParticleSystem& p) { EXPECT_FLOAT_EQ(p.GetSettings().lengthInSec, 0.1f); }},
        {"lengthInSec 1e9 reads as 100000", [](StoredParticleSystem& s) { s.lengthInSec = 1e9f; },
         [](ParticleSystem& p) { EXPECT_EQ(p.GetSettings().lengthInSec, 100000.0f); }},
        {"simulationSpeed 250 reads as 100", [](StoredParticleSystem& s) { s.simulationSpeed = 250.0f; },
         [](ParticleSystem& p) { EXPECT_EQ(p.GetSettings().simulationSpeed, 100.0f); }},
        {"simulationSpeed -1 reads as 0", [](StoredParticleSystem& s) { s.simulationSpeed = -1.0f; },
         [](ParticleSystem& p) { EXPECT_EQ(p.GetSettings().simulationSpeed, 0.0f); }},
        {"version 3 randomSeed 7 reads without autoRandomSeed",
         [](StoredParticleSystem& s)
         {
             // Version 3 data carry no autoRandomSeed. A seed other than 0 counts as chosen, so
             // the automatic one must be off and the 7 kept.
             s.version = 3;
             s.randomSeed = 7;
         },
         [](ParticleSystem& p)
         {
             EXPECT_FALSE(p.GetSettings().autoRandomSeed);
             EXPECT_EQ(p.GetSettings().randomSeed, 7);
         }},
        {"version 3 randomSeed 0 reads with autoRandomSeed",
         [](StoredParticleSystem& s)
         {
             s.version = 3;
             s.randomSeed = 0;
         },
         [](ParticleSystem& p) { EXPECT_TRUE(p.GetSettings().autoRandomSeed); }},
        {"version 3 without randomSeed reads with autoRandomSeed",
         [](StoredParticleSystem& s)
         {
             s.version = 3;
             // The seed is absent rather than 0, and the result must be the same as for a stored
             // 0.
             s.writeRandomSeed = false;
         },
         [](ParticleSystem& p) { EXPECT_TRUE(p.GetSettings().autoRandomSeed); }},
        {"version 5 keeps a stored autoRandomSeed false beside seed 0",
         [](StoredParticleSystem& s) { s.autoRandomSeed = false; },
         [](ParticleSystem& p) { EXPECT_FALSE(p.GetSettings().autoRandomSeed); }},
        {"version 1 startDelay float becomes the curve's constant, scalingMode 2",
         [](StoredParticleSystem& s)
         {
             // Only the component's own version is lowered. The delay is then a bare float, and
             // with no scalingMode in the data the expected 2 comes from the reader, not from the
             // record's 1.
             s.version = 1;
             s.startDelay = 1.5f;
             s.writeScalingMode = false;
         },
         [](ParticleSystem& p)
         {
             EXPECT_EQ(p.GetSettings().startDelay.minMaxState, kMMCScalar);
             EXPECT_EQ(p.GetSettings().startDelay.scalar, 1.5f);
             EXPECT_EQ(p.GetSettings().scalingMode, 2);
         }},
        {"maxNumParticles -5 reads as 0", [](StoredParticleSystem& s) { s.initial.maxNumParticles = -5; },
         [](ParticleSystem& p) { EXPECT_EQ(p.GetInitialModule().maxNumParticles, 0); }},
        {"a missing maxNumParticles keeps 1000",
         [](StoredParticleSystem& s) { s.initial.writeMaxNumParticles = false; },
         [](ParticleSystem& p) { EXPECT_EQ(p.GetInitialModule().maxNumParticles, 1000); }},
        {"randomizeRotationDirection 1.5 reads as 1",
         [](StoredParticleSystem& s) { s.initial.randomizeRotationDirection = 1.5f; },
         [](ParticleSystem& p) { EXPECT_EQ(p.GetInitialModule().randomizeRotationDirection, 1.0f); }},
        {"startLifetime 0.01 reads as 0.05", [](StoredParticleSystem& s) { s.initial.startLifetime = 0.01f; },
         [](ParticleSystem& p) { EXPECT_FLOAT_EQ(p.GetInitialModule().startLifetime.scalar, 0.05f); }},
        {"startSize -2 reads as 0", [](StoredParticleSystem& s) { s.initial.startSize = -2.0f; },
         [](ParticleSystem& p) { EXPECT_EQ(p.GetInitialModule().startSize.scalar, 0.0f); }},
        {"gravityModifier 1e6 reads as 100000",
         [](StoredParticleSystem& s) { s.initial.gravityModifier = 1e6f; },
         [](ParticleSystem& p) { EXPECT_EQ(p.GetInitialModule().gravityModifier.scalar, 100000.0f); }},
        {"initial version 2 gravityModifier float becomes the curve's constant",
         [](StoredParticleSystem& s)
         {
             // The component stays at version 5, so this exercises the module's own upgrade by
             // itself.
             s.initial.version = 2;
             s.initial.gravityModifier = 0.5f;
         },
         [](ParticleSystem& p)
         {
             EXPECT_EQ(p.GetInitialModule().gravityModifier.minMaxState, kMMCScalar);
             EXPECT_EQ(p.GetInitialModule().gravityModifier.scalar, 0.5f);
         }},
        {"version 1 inheritVelocity 0.5 enables the inherit-velocity module with that constant",
         [](StoredParticleSystem& s)
         {
             s.version = 1;
             s.initial.version = 1;
             s.initial.inheritVelocity = 0.5f;
         },
         [](ParticleSystem& p)
         {
             // The value is read as part of the initial module but takes effect in another one.
             // Both ends are checked: the old field keeps 0.5, and the other module is enabled
             // with a constant of 0.5.
             EXPECT_EQ(p.GetInitialModule().inheritVelocity, 0.5f);
             EXPECT_TRUE(p.GetInheritVelocityModule().GetEnabled());
             EXPECT_EQ(p.GetInheritVelocityModule().curve.minMaxState, kMMCScalar);
             EXPECT_EQ(p.GetInheritVelocityModule().curve.scalar, 0.5f);
         }},
        {"version 1 inheritVelocity 0 leaves the inherit-velocity module as it is",
         [](StoredParticleSystem& s)
         {
             // inheritVelocity stays at its default 0, which is still written in version 1. A zero
             // must not switch the module on.
             s.version = 1;
             s.initial.version = 1;
         },
         [](ParticleSystem& p) { EXPECT_FALSE(p.GetInheritVelocityModule().GetEnabled()); }},
        {"emission version 2 type 1 reads the rate over distance and drops the bursts",
         [](StoredParticleSystem& s)
         {
             // The burst is stored with a count of 1 so that the expected 0 shows it was dropped
             // on reading, not merely absent.
             s.emission.version = 2;
             s.emission.type = 1;
             s.emission.rate = 3.0f;
             s.emission.burstCount = 1;
         },
         [](ParticleSystem& p)
         {
             EXPECT_EQ(p.GetEmissionModule().rateOverDistance.scalar, 3.0f);
             EXPECT_EQ(p.GetEmissionModule().rateOverTime.scalar, 0.0f);
             EXPECT_EQ(p.GetEmissionModule().GetBurstCount(), 0);
         }},
        {"emission version 2 type 0 reads the rate over time",
         [](StoredParticleSystem& s)
         {
             // The counterpart of the case above: type stays 0, so the rate goes to the other
             // curve and the stored burst is kept.
             s.emission.version = 2;
             s.emission.rate = 4.0f;
             s.emission.burstCount = 1;
         },
         [](ParticleSystem& p)
         {
             EXPECT_EQ(p.GetEmissionModule().rateOverTime.scalar, 4.0f);
             EXPECT_EQ(p.GetEmissionModule().rateOverDistance.scalar, 0.0f);
             EXPECT_EQ(p.GetEmissionModule().GetBurstCount(), 1);
         }},
        {"emission version 1 takes the maximum from the one count",
         [](StoredParticleSystem& s)
         {
             // Only cnt0 is in the data, so both limits must become 12. A maximum of 30 would mean
             // that the count was not carried over.
             s.emission.version = 1;
             s.emission.minCount = 12;
             s.emission.burstCount = 1;
         },
         [](ParticleSystem& p)
         {
             EXPECT_EQ(p.GetEmissionModule().burstMinCount[0], 12);
             EXPECT_EQ(p.GetEmissionModule().burstMaxCount[0], 12);
         }},
        {"a burst (40, 30) reads with maximum 40",
         [](StoredParticleSystem& s)
         {
             // The maximum gives way to the minimum: the stored pair (40, 30) is not swapped, the
             // 30 is raised to 40.
             s.emission.minCount = 40;
             s.emission.maxCount = 30;
             s.emission.burstCount = 1;
         },
         [](ParticleSystem& p) { EXPECT_EQ(p.GetEmissionModule().burstMaxCount[0], 40); }},
        {"a burst count of 7 reads as 4", [](StoredParticleSystem& s) { s.emission.burstCount = 7; },
         [](ParticleSystem& p) { EXPECT_EQ(p.GetEmissionModule().burstCount, 4); }},
        {"a burst count of -3 reads as 0", [](StoredParticleSystem& s) { s.emission.burstCount = -3; },
         [](ParticleSystem& p) { EXPECT_EQ(p.GetEmissionModule().burstCount, 0); }},
        {"a negative rate reads as 0", [](StoredParticleSystem& s) { s.emission.rate = -4.0f; },
         [](ParticleSystem& p) { EXPECT_EQ(p.GetEmissionModule().rateOverTime.scalar, 0.0f); }},
    };
    for (const StoredDataCase& c : cases)
    {
        // The name is attached to failures inside this scope, including those raised in Read. A
        // failed EXPECT does not end the loop, so the later rows still run.
        SCOPED_TRACE(c.name);
        StoredParticleSystem stored;
        c.store(stored);
        c.check(Read(stored));
    }
}

// Here the component writes itself, so the tree is that of the current layout and no stored record
// stands between writer and reader.
TEST_F(ParticleStoredDataTest, WrittenSystemsReadBackWithTheirModules)
{
    GameObject* gameObject = CreateGameObject("Written", "Transform", nullptr);
    objects.push_back(gameObject);
    auto& written =
        *static_cast<ParticleSystem*>(AddComponentWithDependencies(*gameObject, ClassID::ParticleSystem));
    // The values differ from the defaults, 77 against 1000 for instance, so a field lost on the
    // way would show.
    written.GetInitialModule().maxNumParticles = 77;
    written.GetInitialModule().startColor.maxColor = ColorRGBA32(10, 20, 30, 40);
    written.GetInitialModule().startColor.minMaxState = kMMGRandomBetweenTwoColors;
    // The count is set first so that the burst at index 1 is in use when its time is written.
    written.GetEmissionModule().SetBurstCount(2);
    written.GetEmissionModule().burstTime[1] = 1.5f;
    TypeTree tree;
    TransferTest::GenerateTypeTree(written, tree);
    const dynamic_array<uint8_t> bytes = TransferTest::WriteToBytes(written);

    // The data are read into a second component, which has none of the values set above; reading
    // back into the first would prove nothing.
    GameObject* other = CreateGameObject("Read", "Transform", nullptr);
    objects.push_back(other);
    auto& read = *static_cast<ParticleSystem*>(AddComponentWithDependencies(*other, ClassID::ParticleSystem));
    TransferTest::ReadConvertingFromBytes(read, tree, bytes, 0);
    EXPECT_EQ(read.GetInitialModule().maxNumParticles, 77);
    EXPECT_EQ(read.GetInitialModule().startColor.maxColor, ColorRGBA32(10, 20, 30, 40));
    EXPECT_EQ(read.GetInitialModule().startColor.minMaxState, kMMGRandomBetweenTwoColors);
    EXPECT_EQ(read.GetEmissionModule().GetBurstCount(), 2);
    EXPECT_EQ(read.GetEmissionModule().burstTime[1], 1.5f);
    EXPECT_TRUE(read.GetInitialModule().GetEnabled());
}
