// A particle system in stored form: the 21 module nodes with their checks, what a read changes in
// the playback state, the colours of min-max gradients, and whole systems written and read back
// through the binary and the text functors.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/ParticleSystem/MinMaxGradient.h"
#include "Runtime/ParticleSystem/Modules/ClampVelocityModule.h"
#include "Runtime/ParticleSystem/Modules/CollisionModule.h"
#include "Runtime/ParticleSystem/Modules/ColorBySpeedModule.h"
#include "Runtime/ParticleSystem/Modules/ColorModule.h"
#include "Runtime/ParticleSystem/Modules/EmissionModule.h"
#include "Runtime/ParticleSystem/Modules/ExternalForcesModule.h"
#include "Runtime/ParticleSystem/Modules/ForceModule.h"
#include "Runtime/ParticleSystem/Modules/InheritVelocityModule.h"
#include "Runtime/ParticleSystem/Modules/InitialModule.h"
#include "Runtime/ParticleSystem/Modules/LightsModule.h"
#include "Runtime/ParticleSystem/Modules/NoiseModule.h"
#include "Runtime/ParticleSystem/Modules/RotationBySpeedModule.h"
#include "Runtime/ParticleSystem/Modules/RotationModule.h"
#include "Runtime/ParticleSystem/Modules/ShapeModule.h"
#include "Runtime/ParticleSystem/Modules/SizeModule.h"
#include "Runtime/ParticleSystem/Modules/SubModule.h"
#include "Runtime/ParticleSystem/Modules/TrailModule.h"
#include "Runtime/ParticleSystem/Modules/TriggerModule.h"
#include "Runtime/ParticleSystem/Modules/UVModule.h"
#include "Runtime/ParticleSystem/Modules/VelocityModule.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/Modules/SizeBySpeedModule.h"
#include "TestSupport/TestRuntime.h"
#include "TestSupport/TransferRoundTrip.h"

namespace
{
// Changes the curve in place to a constant. The build call comes last because it has to work from
// the new state and value; a caller that sets the fields by hand must call it too.
void ScalarCurve(MinMaxCurve& curve, float value)
{
    curve.minMaxState = kMMCScalar;
    curve.scalar = value;
    curve.BuildOptimizedCurves();
}

// A min-max gradient as version 1 (32-bit colours) or 2 (float colours) stored it.
struct StoredGradientColors
{
    // Selects the branch taken in Transfer, so one struct can write either layout. Because it is a
    // value of the object and not of the type, a type tree fits only objects with the same
    // version.
    int16_t version = 2;
    ColorRGBAf low{0.0f, 0.0f, 0.0f, 0.0f};
    ColorRGBAf high{1.0f, 1.0f, 1.0f, 1.0f};
    ColorRGBA32 lowBytes{0, 0, 0, 0};
    ColorRGBA32 highBytes{255, 255, 255, 255};
    int16_t state = kMMGRandomBetweenTwoColors;

    static const char* GetTypeString() { return "MinMaxGradient"; }
    template <class T> void Transfer(T& transfer)
    {
        transfer.SetVersion(version);
        // One default gradient is written under both names, since the tests using this struct look
        // only at the colours and the state.
        Gradient gradient;
        transfer.Transfer(gradient, "maxGradient");
        transfer.Transfer(gradient, "minGradient");
        if (version <= 1)
        {
            // The field names are the same in both versions and only the colour type differs, so
            // the reader has to convert by version or stored type, not by name.
            transfer.Transfer(lowBytes, "minColor");
            transfer.Transfer(highBytes, "maxColor");
        }
        else
        {
            transfer.Transfer(low, "minColor");
            transfer.Transfer(high, "maxColor");
        }
        transfer.Transfer(state, "minMaxState");
        // The state takes two bytes, so padding is needed to bring the stream back to its
        // alignment before whatever follows.
        transfer.Align();
    }
};

// A particle system whose stored data end after its initial module (data older than the modules
// after it), with main settings as given (the settings' check does not run on this writer).
struct StoredShortSystem
{
    // These defaults lie inside the accepted ranges and come through a read unchanged, so a test
    // that alters one value sees only the effect of that one.
    int32_t scalingMode = 1;
    float lengthInSec = 5.0f;
    float simulationSpeed = 1.0f;

    // The stored root carries the type name of a particle system, because the data are read into
    // one.
    static const char* GetTypeString() { return "ParticleSystem"; }
    template <class T> void Transfer(T& transfer)
    {
        transfer.SetVersion(5);
        // A temporary supplies the defaults for every setting not named here.
        ParticleSystemSettings settings;
        settings.scalingMode = scalingMode;
        settings.lengthInSec = lengthInSec;
        settings.simulationSpeed = simulationSpeed;
        // Called directly and not through transfer.Transfer with a name, so the settings become
        // fields of the system itself, not a node of their own.
        settings.Transfer(transfer);
        InitialModule initial;
        transfer.Transfer(initial, "InitialModule");
    }
};

// Starts the engine for each test, since game objects and components are needed, and keeps track
// of the objects the tests create. The helpers cover the common steps: create a system, read
// stored data into it, fill it with recognisable values and turn it into text for comparison.
class ParticleSerialization : public ::testing::Test
{
protected:
    // A failed start is fatal: the test body is skipped, but TearDown still runs.
    void SetUp() override { ASSERT_TRUE(StartTestEngine(kEngineLevelServices)); }
    void TearDown() override
    {
        // The objects have to go while the engine is still running, so this loop comes before
        // StopTestEngine.
        for (GameObject* gameObject : objects)
            DestroyObjectImmediate(gameObject);
        StopTestEngine();
    }
    ParticleSystem& NewSystem(const char* name)
    {
        GameObject* gameObject = CreateGameObject(name, "Transform", nullptr);
        // Recorded at once so that TearDown destroys it. The returned reference belongs to this
        // game object and a test must not destroy it itself.
        objects.push_back(gameObject);
        return *static_cast<ParticleSystem*>(AddComponentWithDependencies(*gameObject, ClassID::ParticleSystem));
    }
    template <class Stored> void ReadStored(Stored& stored, ParticleSystem& into)
    {
        TypeTree tree;
        // The tree describes the layout of the stored struct, not that of ParticleSystem. The
        // converting read needs it to match fields between the two, which is what allows nodes to
        // be absent.
        TransferTest::GenerateTypeTree(stored, tree);
        const dynamic_array<uint8_t> bytes = TransferTest::WriteToBytes(stored);
        // Starts as true so that the check below passes only if the read really reports false.
        bool outOfBounds = true;
        TransferTest::ReadConvertingFromBytes(into, tree, bytes, 0, &outOfBounds);
        EXPECT_FALSE(outOfBounds);
    }
    // Every module changed from its defaults, the main settings too.
    static void Fill(ParticleSystem& system)
    {
        ParticleSystemSettings& settings = system.GetSettings();
        settings.lengthInSec = 3.5f;
        settings.simulationSpeed = 1.5f;
        settings.looping = false;
        settings.playOnAwake = false;
        settings.autoRandomSeed = false;
        settings.randomSeed = 42;
        settings.scalingMode = 2;
        // Curves are set through the helper so that their built form agrees with the scalar; plain
        // fields are simply assigned.
        ScalarCurve(settings.startDelay, 0.25f);
        system.GetInitialModule().maxNumParticles = 321;
        ScalarCurve(system.GetInitialModule().startLifetime, 2.5f);
        system.GetInitialModule().startColor.maxColor = ColorRGBA32(0, 64, 255, 128);
        system.GetShapeModule().radius = 2.0f;
        // The count is set before the time, so that burst 0 is in use when its entry is written.
        system.GetEmissionModule().SetBurstCount(1);
        system.GetEmissionModule().burstTime[0] = 0.75f;
        system.GetSizeModule().SetEnabled(true);
        system.GetSizeModule().separateAxes = true;
        ScalarCurve(system.GetSizeModule().y, 0.5f);
        system.GetRotationModule().SetEnabled(true);
        ScalarCurve(system.GetRotationModule().curve, 1.25f);
        system.GetColorModule().SetEnabled(true);
        // Two colours are selected so that the minimum colour set next has a meaning in this
        // state. Its four channels all differ, which would expose swapped channels.
        system.GetColorModule().gradient.minMaxState = kMMGRandomBetweenTwoColors;
        system.GetColorModule().gradient.minColor = ColorRGBA32(1, 2, 3, 4);
        system.GetUVModule().SetEnabled(true);
        system.GetUVModule().tilesX = 4;
        system.GetUVModule().tilesY = 2;
        system.GetVelocityModule().SetEnabled(true);
        ScalarCurve(system.GetVelocityModule().z, 3.0f);
        system.GetInheritVelocityModule().mode = 1;
        ScalarCurve(system.GetInheritVelocityModule().curve, 0.3f);
        system.GetForceModule().SetEnabled(true);
        system.GetForceModule().randomizePerFrame = true;
        ScalarCurve(system.GetForceModule().y, -2.0f);
        system.GetExternalForcesModule().multiplier = 0.5f;
        ScalarCurve(system.GetClampVelocityModule().magnitude, 7.0f);
        ScalarCurve(system.GetNoiseModule().strength, 0.125f);
        system.GetRotationBySpeedModule().separateAxes = true;
        system.GetColorBySpeedModule().gradient.maxColor = ColorRGBA32(9, 8, 7, 6);
        system.GetCollisionModule().type = 1;
        system.GetCollisionModule().quality = 2;
        system.GetCollisionModule().collisionMessages = true;
        system.GetTriggerModule().radiusScale = 2.0f;
        // Emptied first so that exactly one entry remains, whatever the module held by default;
        // the round trip test expects a size of 1.
        system.GetSubModule().subEmitters.clear();
        system.GetSubModule().subEmitters.push_back(SubEmitterData{0, kSubEmitterDeath, kSubEmitterInheritSize});
        system.GetLightsModule().SetEnabled(true);
        ScalarCurve(system.GetLightsModule().rangeCurve, 4.0f);
        system.GetTrailModule().dieWithParticles = false;
        ScalarCurve(system.GetTrailModule().lifetime, 0.5f);
    }
    // The system's stored form as text (its fields, one by one).
    static std::string Text(ParticleSystem& system) { return TransferTest::WriteToJSON(system); }

    // Game objects made by NewSystem, destroyed in TearDown and not before.
    std::vector<GameObject*> objects;
};
} // namespace

// Covers two effects of one read: stored settings outside their range are pulled to the nearest
// limit, and modules without a stored node keep their values except where their own checks correct
// them.
TEST_F(ParticleSerialization, StoredValuesOutOfRangeAreCheckedAndMissingModulesKeepTheirValues)
{
    struct Case
    {
        const char* name;
        float lengthInSec, simulationSpeed;
        float expectedLength, expectedSpeed;
    };
    // Each case puts one value out of range and leaves the other valid, which shows that the two
    // limits work independently. Length is held between 0.1 and 100000, speed between 0 and 100; a
    // speed of -1 therefore becomes 0 while the length stays 5.
    const Case cases[] = {
        {"0 -> 0.1", 0.0f, 1.0f, 0.1f, 1.0f},
        {"1e9 -> 100000", 1e9f, 1.0f, 100000.0f, 1.0f},
        {"speed -1 -> 0", 5.0f, -1.0f, 5.0f, 0.0f},
        {"speed 500 -> 100", 5.0f, 500.0f, 5.0f, 100.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StoredShortSystem stored;
        stored.lengthInSec = c.lengthInSec;
        stored.simulationSpeed = c.simulationSpeed;
        // A new system for each case, so that no value is carried over from the case before.
        ParticleSystem& system = NewSystem("Stored");
        ReadStored(stored, system);
        EXPECT_FLOAT_EQ(system.GetSettings().lengthInSec, c.expectedLength);
        EXPECT_FLOAT_EQ(system.GetSettings().simulationSpeed, c.expectedSpeed);
    }

    // No "TrailModule" (nor any node after the initial module): the modules keep the values they
    // had, and their checks still run.
    ParticleSystem& system = NewSystem("Short");
    // This value is valid and must survive the read. The three set after it are out of range and
    // must come back corrected although nothing was stored for them: lifetime 5 to 1, radius scale
    // 0 to 0.01, tiles 0 to 1.
    system.GetTrailModule().dieWithParticles = false;
    ScalarCurve(system.GetTrailModule().lifetime, 5.0f);
    system.GetTriggerModule().radiusScale = 0.0f;
    system.GetUVModule().tilesX = 0;
    StoredShortSystem stored;
    ReadStored(stored, system);
    EXPECT_FALSE(system.GetTrailModule().dieWithParticles);
    EXPECT_EQ(system.GetTrailModule().lifetime.scalar, 1.0f);
    EXPECT_FLOAT_EQ(system.GetTriggerModule().radiusScale, 0.01f);
    EXPECT_EQ(system.GetUVModule().tilesX, 1);
}

TEST_F(ParticleSerialization, AReadBlocksTheClosedFormAndNotesAChangedScalingMode)
{
    ParticleSystem& system = NewSystem("Read");
    // Matches the stored default of 1, so the first read changes nothing about the scaling mode
    // and must not raise the flag.
    system.GetSettings().scalingMode = 1;
    StoredShortSystem same;
    ReadStored(same, system);
    // The block is set by the read itself, even when the scaling mode stays the same.
    EXPECT_TRUE(system.GetState().proceduralBlocked);
    // The state holds a stored answer; after a read it must agree with one worked out afresh from
    // the new values.
    EXPECT_EQ(system.GetState().canSimulateProcedurally, system.CanSimulateProcedurally());
    EXPECT_FALSE(system.GetState().scalingModeChanged) << "the same scaling mode";
    StoredShortSystem changed;
    // The system holds 1 from the first read, so 0 is a real change and must be noted.
    changed.scalingMode = 0;
    ReadStored(changed, system);
    EXPECT_EQ(system.GetSettings().scalingMode, 0);
    EXPECT_TRUE(system.GetState().scalingModeChanged);
    // Play restarts with the closed form allowed again.
    system.Play();
    EXPECT_FALSE(system.GetState().proceduralBlocked);
}

TEST_F(ParticleSerialization, GradientColoursAreStoredAsFloatsAndReadAsRoundedBytes)
{
    struct Case
    {
        float channel;
        uint8_t byte;
    };
    // The cases cover rounding and clamping. 0.5 * 255 = 127.5 must give 128, where cutting off
    // would give 127; -0.2 and 3.0 are held to 0 and 255; 64 / 255 must return to exactly 64.
    const Case cases[] = {{1.0f, 255}, {0.5f, 128}, {-0.2f, 0}, {3.0f, 255}, {64.0f / 255.0f, 64}};
    for (const Case& c : cases)
    {
        StoredGradientColors stored;
        stored.high = ColorRGBAf(c.channel, c.channel, c.channel, c.channel);
        TypeTree tree;
        // Generated from the object after its fields are set, because the version decides which
        // colour type the tree describes.
        TransferTest::GenerateTypeTree(stored, tree);
        const dynamic_array<uint8_t> bytes = TransferTest::WriteToBytes(stored);
        MinMaxGradient gradient;
        TransferTest::ReadConvertingFromBytes(gradient, tree, bytes, 0);
        EXPECT_EQ(gradient.maxColor, ColorRGBA32(c.byte, c.byte, c.byte, c.byte)) << c.channel;
        EXPECT_EQ(gradient.minMaxState, kMMGRandomBetweenTwoColors);
    }

    // Version 1 kept the bytes themselves.
    StoredGradientColors old;
    // Takes the other branch of Transfer, so the colours are written as 32-bit values and no float
    // is involved on the way in.
    old.version = 1;
    old.lowBytes = ColorRGBA32(0, 64, 255, 128);
    TypeTree tree;
    TransferTest::GenerateTypeTree(old, tree);
    const dynamic_array<uint8_t> bytes = TransferTest::WriteToBytes(old);
    MinMaxGradient gradient;
    TransferTest::ReadConvertingFromBytes(gradient, tree, bytes, 0);
    EXPECT_EQ(gradient.minColor, ColorRGBA32(0, 64, 255, 128));

    // A 32-bit colour goes out as the floats c / 255 and comes back unchanged, in every functor.
    MinMaxGradient written;
    written.minColor = ColorRGBA32(0, 64, 255, 128);
    const std::string text = TransferTest::WriteToJSON(written);
    // 64 / 255 = 0.2509804. The search depends on the exact digits and on text without spaces, and
    // it stops after green; blue and alpha are covered by the reads below.
    EXPECT_NE(text.find("\"minColor\":{\"r\":0.0,\"g\":0.2509804"), std::string::npos) << text;
    MinMaxGradient fromText;
    ASSERT_TRUE(TransferTest::ReadFromJSON(fromText, text));
    EXPECT_EQ(fromText.minColor, written.minColor);
    MinMaxGradient fromBytes;
    const dynamic_array<uint8_t> plain = TransferTest::WriteToBytes(written);
    // Reads without a type tree, so the bytes must be in exactly the order and layout that the
    // gradient's own transfer expects.
    TransferTest::ReadFromBytes(fromBytes, plain, false);
    EXPECT_EQ(fromBytes.minColor, written.minColor);
}

// Text serves as the measure of equality: each system read back is written as text again and
// compared with the text of the original, so a difference in any written field shows up in the
// failure message.
TEST_F(ParticleSerialization, ASystemWrittenAndReadBackIsEqualFieldByFieldInEveryFunctor)
{
    ParticleSystem& written = NewSystem("Written");
    Fill(written);
    const std::string expected = Text(written);
    // Guards the comparisons below, which would prove little if the text lacked the modules.
    ASSERT_NE(expected.find("\"TrailModule\""), std::string::npos);

    TypeTree tree;
    TransferTest::GenerateTypeTree(written, tree);
    // The same bytes feed both binary reads, the one without a tree and the one guided by it.
    const dynamic_array<uint8_t> bytes = TransferTest::WriteToBytes(written);

    ParticleSystem& plain = NewSystem("Plain");
    bool outOfBounds = true;
    const size_t end = TransferTest::ReadFromBytes(plain, bytes, false, &outOfBounds);
    EXPECT_FALSE(outOfBounds);
    // Ending exactly at the last byte shows that reading and writing stay in step; a field handled
    // on one side only would shift the end.
    EXPECT_EQ(end, bytes.size());
    EXPECT_EQ(Text(plain), expected);

    ParticleSystem& checked = NewSystem("Checked");
    TransferTest::ReadConvertingFromBytes(checked, tree, bytes, 0, &outOfBounds);
    EXPECT_FALSE(outOfBounds);
    EXPECT_EQ(Text(checked), expected);

    ParticleSystem& fromText = NewSystem("Text");
    // The expected text is also the input here, so reading it and writing it again must reproduce
    // it exactly.
    ASSERT_TRUE(TransferTest::ReadFromJSON(fromText, expected));
    EXPECT_EQ(Text(fromText), expected);

    // A few fields by name, so that a field lost by every functor alike still shows.
    for (ParticleSystem* read : {&plain, &checked, &fromText})
    {
        // The numbers from here on repeat those in Fill, so the two have to be changed together.
        EXPECT_EQ(read->GetSettings().randomSeed, 42);
        EXPECT_EQ(read->GetInitialModule().maxNumParticles, 321);
        EXPECT_EQ(read->GetUVModule().tilesX, 4);
        EXPECT_EQ(read->GetInheritVelocityModule().mode, 1);
        EXPECT_EQ(read->GetCollisionModule().quality, 2);
        EXPECT_FLOAT_EQ(read->GetTriggerModule().radiusScale, 2.0f);
        // Fatal, because the next line indexes entry 0 and must not run on an empty list.
        ASSERT_EQ(read->GetSubModule().subEmitters.size(), 1u);
        EXPECT_EQ(read->GetSubModule().subEmitters[0].type, kSubEmitterDeath);
        EXPECT_FALSE(read->GetTrailModule().dieWithParticles);
        EXPECT_EQ(read->GetColorModule().gradient.minColor, ColorRGBA32(1, 2, 3, 4));
        EXPECT_FLOAT_EQ(read->GetLightsModule().rangeCurve.scalar, 4.0f);
    }
}
