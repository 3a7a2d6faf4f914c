/*
 * Drives LightmapSettings inside a small test engine to check how lightmap arrays, per-scene
 * ranges and renderer indices move together when scenes are loaded, appended, unloaded or made
 * active. The fixture starts the engine with the test classes registered, and its helpers produce
 * the settings and renderers that the tests pass to direct calls or to engine callbacks. Some
 * tests hold a second reference to the shared record, so that a write has to go to a copy and the
 * held values can be compared with the new ones. Others write records with older layouts and read
 * them into current objects to check the conversion.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <functional>
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Image/ImageOperations.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/Tests/RendererTestSupport.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Utilities/EngineCallbacks.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Serialize/Serialize.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ObjectTransferTest.h"
#include "TestSupport/TestRuntime.h"

namespace
{
using RendererTest::TestRenderer;

// Adds no state to Texture. It gives the tests a texture type that they can register and produce
// by type, with a name, usage mode and color space set by hand.
class LightmapTestTexture : public Texture
{
    SK_DECLARE_OBJECT_CLASS(LightmapTestTexture, Texture)
public:
    LightmapTestTexture(MemLabelId label, ObjectCreationMode mode) : Texture(label, mode) {}
};
} // namespace

// Forwards to the base alone, so the stored layout holds nothing beyond what Texture itself
// transfers.
template <class TransferFunction> void LightmapTestTexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
SK_IMPLEMENT_OBJECT_SERIALIZE(LightmapTestTexture)

namespace
{
// Handed to StartTestEngine as the registration callback. The renderer test classes are needed
// too, since NewRenderer creates its component by the name "TestRenderer". The offset 20 must not
// collide with a class ID that is registered in the same engine.
void RegisterLightmapTestClasses()
{
    RendererTest::RegisterRendererTestClasses();
    RegisterObjectClass<LightmapTestTexture>(ClassID::FirstTest + 20);
}

class LightmapSettingsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes googletest skip the test body, so no test produces
        // objects without a running engine. TearDown still runs in that case.
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel, &RegisterLightmapTestClasses));
    }
    void TearDown() override
    {
        // Has to come before StopTestEngine, because it works on renderers that belong to the
        // running engine.
        Renderer::ProcessPendingRenderers(true);
        StopTestEngine();
    }

    // Produces an object of T and calls Reset() on it before handing it out. The result is a
    // reference, so the caller holds no pointer to delete.
    template <class T> T& New()
    {
        Object* object = Object::Produce(T::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault);
        // ASSERT_NE returns without a value and so cannot be used in a function that returns a
        // reference; EXPECT_NE records the failure instead.
        EXPECT_NE(object, nullptr);
        object->Reset();
        return static_cast<T&>(*object);
    }

    // Builds a game object with a Transform and a TestRenderer and sets both lightmap indices as
    // raw values. The tests also pass 0xFFFF and 0xFFFE, which loading and unloading must leave
    // unchanged although they are larger than the real indices.
    TestRenderer& NewRenderer(uint16_t baked, uint16_t realtime)
    {
        // The component names form a variable argument list, and the closing nullptr ends it.
        GameObject* gameObject =
            CreateGameObjectWithHideFlags("Lit", true, 0, "Transform", "TestRenderer", nullptr);
        EXPECT_NE(gameObject, nullptr);
        TestRenderer& renderer = *gameObject->QueryComponent<TestRenderer>();
        renderer.SetLightmapIndex(baked);
        renderer.SetLightmapIndexDynamic(realtime);
        return renderer;
    }

    // The entries are default ones without textures, which is enough for tests that look at counts
    // and index shifts.
    static dynamic_array<LightmapData> Lightmaps(size_t count)
    {
        dynamic_array<LightmapData> lightmaps(kMemTempAlloc);
        lightmaps.resize_initialized(count, LightmapData());
        return lightmaps;
    }

    // Settings as a scene stores them: `count` lightmaps and `systems` real-time systems, each in
    // an atlas of its own.
    LightmapSettings& SceneSettings(size_t count, int32_t systems = 0)
    {
        LightmapSettings& settings = New<LightmapSettings>();
        settings.SetLightmaps(Lightmaps(count));
        EnlightenSceneMapping& mapping = settings.GetEnlightenSceneMapping();
        for (int32_t i = 0; i < systems; ++i)
        {
            EnlightenSystemInformation system;
            // System i names atlas i and atlas i names system i as its first, so the two lists
            // stay the same length and refer to each other. With systems = 2 the pairs are 0/0 and
            // 1/1.
            system.atlasIndex = i;
            mapping.GetSystems().push_back(system);
            EnlightenSystemAtlasInformation atlas;
            atlas.firstSystemId = i;
            mapping.GetSystemAtlases().push_back(atlas);
        }
        return settings;
    }
};

// An append is taken whole or not at all: a rejected one changes neither the lightmaps nor the
// scene ranges.
TEST_F(LightmapSettingsTest, AppendingStopsAtTheLightmapLimit)
{
    LightmapSettings& settings = New<LightmapSettings>();
    // Leaves room for exactly nine more: 65524 + 9 = 65533 reaches the limit, while 65524 + 10 =
    // 65534 is one too many.
    settings.SetLightmaps(Lightmaps(65524));
    const dynamic_array<LightmapData> more = Lightmaps(10);
    {
        LogCapture log;
        settings.AppendLightmaps(7, more.data(), 10);
        ASSERT_EQ(log.Messages().size(), 1u);
        EXPECT_EQ(log.Messages()[0].message,
                  "Can't append 10 lightmaps, since that would exceed the 65533 lightmaps limit. ");
        EXPECT_EQ(log.Count(kLogTypeError), 1u);
    }
    EXPECT_EQ(settings.GetLightmaps().size(), 65524u);
    // Empty for two reasons: SetLightmaps records no scene range, and the rejected append must not
    // leave one behind.
    EXPECT_TRUE(settings.GetSceneLightmapRanges().empty());
    settings.AppendLightmaps(7, more.data(), 9);
    EXPECT_EQ(settings.GetLightmaps().size(), 65533u);
    EXPECT_EQ(settings.GetSharedData().textureIDs.size(), 65533u);
    ASSERT_EQ(settings.GetSceneLightmapRanges().size(), 1u);
    // The range of scene 7 starts behind the 65524 lightmaps that were there before it.
    EXPECT_EQ(settings.GetSceneLightmapRanges()[0].first, 65524);
    settings.AppendLightmaps(8, more.data(), 0);
    EXPECT_EQ(settings.GetSceneLightmapRanges().size(), 1u) << "nothing to append";
}

// Baked indices move by the number of lightmaps already held, and real-time indices by the number
// of system atlases. The two offsets differ here (3 and 2), so mixing them up would show.
TEST_F(LightmapSettingsTest, AnAdditiveLoadShiftsTheSceneRenderersBehindTheLoadedLightmaps)
{
    LightmapSettings& active = SceneSettings(3, 2);
    active.OnSceneLoaded(1, dynamic_array<Object*>(kMemTempAlloc), 0);
    // Uses a different special value for each kind of index, so both values are checked against
    // the shift.
    TestRenderer& none = NewRenderer(0xFFFF, 0xFFFE);
    TestRenderer& lit = NewRenderer(2, 1);
    LightmapSettings& loaded = SceneSettings(2, 1);
    // Differs from the mode of the active settings in order to provoke the log message. The active
    // mode wins.
    loaded.SetLightmapsMode(kLightmapsModeNonDirectional);
    dynamic_array<Object*> sceneObjects(kMemTempAlloc);
    sceneObjects.push_back(&none);
    sceneObjects.push_back(&lit);
    // The settings of the loaded scene travel in the same object list as its renderers, and the
    // active settings take the lightmaps and systems from there.
    sceneObjects.push_back(&loaded);

    LogCapture log;
    // The last argument 1 makes this an additive load. The lightmaps grow to 3 + 2 = 5 and the
    // systems to 2 + 1 = 3.
    active.OnSceneLoaded(2, sceneObjects, 1);
    EXPECT_EQ(none.GetLightmapIndex(), 0xFFFF);
    EXPECT_EQ(none.GetLightmapIndexDynamic(), 0xFFFE);
    EXPECT_EQ(lit.GetLightmapIndex(), 5) << "2 plus the three lightmaps already loaded";
    EXPECT_EQ(lit.GetLightmapIndexDynamic(), 3) << "1 plus the two atlases already loaded";
    EXPECT_EQ(active.GetLightmaps().size(), 5u);
    EXPECT_EQ(active.GetEnlightenSceneMapping().GetSystems().size(), 3u);
    EXPECT_TRUE(log.Contains("The loaded level has a different lightmaps mode than the current one. Current: "
                             "Directional. Loaded: Non-Directional. Will use: Directional."));
    EXPECT_EQ(active.GetLightmapsMode(), kLightmapsModeDirectional);

    TestRenderer& other = NewRenderer(2, 1);
    dynamic_array<Object*> singleObjects(kMemTempAlloc);
    singleObjects.push_back(&other);
    singleObjects.push_back(&SceneSettings(2));
    // The list again holds a settings object with two lightmaps, but the last argument is 0, so
    // the index 2 must stay as it is.
    active.OnSceneLoaded(3, singleObjects, 0);
    EXPECT_EQ(other.GetLightmapIndex(), 2) << "only additive loads shift";
}

// Removing a scene's range closes the gap, so indices behind it drop by the number of lightmaps
// removed.
TEST_F(LightmapSettingsTest, UnloadingTheFirstOfTwoScenesMovesTheSecondsRenderersDown)
{
    LightmapSettings& active = New<LightmapSettings>();
    const dynamic_array<LightmapData> first = Lightmaps(3), second = Lightmaps(2);
    // Scene 1 gets the lightmaps 0 to 2 and scene 2 gets 3 and 4. The renderers below point at the
    // two of scene 2.
    active.AppendLightmaps(1, first.data(), 3);
    active.AppendLightmaps(2, second.data(), 2);
    TestRenderer& a = NewRenderer(3, 0xFFFF);
    TestRenderer& b = NewRenderer(4, 0xFFFF);
    TestRenderer& unlit = NewRenderer(0xFFFE, 0xFFFF);

    // Three lightmaps go away, so 3 becomes 0 and 4 becomes 1. The value 0xFFFE is numerically
    // behind the removed range too, but marks no lightmap and must not be lowered.
    active.OnSceneUnloaded(1);
    EXPECT_EQ(active.GetLightmaps().size(), 2u);
    EXPECT_EQ(a.GetLightmapIndex(), 0);
    EXPECT_EQ(b.GetLightmapIndex(), 1);
    EXPECT_EQ(unlit.GetLightmapIndex(), 0xFFFE);
    ASSERT_EQ(active.GetSceneLightmapRanges().size(), 1u);
    // The remaining range has to move along with the renderers; a later unload would otherwise cut
    // out the wrong lightmaps.
    EXPECT_EQ(active.GetSceneLightmapRanges()[0].first, 0);
    EXPECT_EQ(active.GetSceneLightmapRanges()[0].count, 2);

    active.OnSceneUnloaded(9); // no lightmaps of its own
    EXPECT_EQ(a.GetLightmapIndex(), 0);
}

TEST_F(LightmapSettingsTest, UnloadingTheActiveSceneHandsItsLightmapsToTheNextActiveOne)
{
    // Scene 1 is active with 3 lightmaps; scene 2 was loaded next to it with 2 (its renderers
    // then point at 3 and 4). Unloading scene 1 makes scene 2 active first, then unloads 1.
    LightmapSettings& first = New<LightmapSettings>();
    LightmapSettings& second = SceneSettings(2);
    // The context pointer is set before the event is sent, because the event carries scene numbers
    // and no settings object. The same order is kept for the second switch below.
    SetManagerPtrInContext(ManagerContext::kLightmapSettings, &first);
    EngineCallbacks::Get().activeSceneChanged.Invoke(0, 1);
    const dynamic_array<LightmapData> three = Lightmaps(3), two = Lightmaps(2);
    first.AppendLightmaps(1, three.data(), 3);
    first.AppendLightmaps(2, two.data(), 2);
    TestRenderer& a = NewRenderer(3, 0xFFFF);
    TestRenderer& b = NewRenderer(4, 0xFFFF);

    SetManagerPtrInContext(ManagerContext::kLightmapSettings, &second);
    EngineCallbacks::Get().activeSceneChanged.Invoke(0, 2);
    // The second settings started with two lightmaps of their own. The count is 5 and not 2 + 5 =
    // 7, so the handed-over array replaces theirs instead of being added to it.
    EXPECT_EQ(second.GetLightmaps().size(), 5u) << "the new active settings hold every loaded lightmap";
    EXPECT_EQ(second.GetSharedData().textureIDs.size(), 5u);
    // By now the context points at the second settings, so the unload acts on them: 5 - 3 = 2
    // lightmaps stay, and the renderers move from 3 and 4 to 0 and 1.
    EngineCallbacks::Get().sceneUnloaded.Invoke(1);
    EXPECT_EQ(second.GetLightmaps().size(), 2u);
    EXPECT_EQ(a.GetLightmapIndex(), 0);
    EXPECT_EQ(b.GetLightmapIndex(), 1);
    EXPECT_EQ(first.GetLightmaps().size(), 5u) << "the unloaded scene's settings are left as they were";
    // Clears the pointer so that the context does not refer to an object of this test when
    // TearDown stops the engine.
    SetManagerPtrInContext(ManagerContext::kLightmapSettings, nullptr);
}

TEST_F(LightmapSettingsTest, AMissingLightmapTextureIsDrawnBlack)
{
    LightmapTestTexture& black = New<LightmapTestTexture>();
    // The settings find the black texture by this name, so it has to exist before SetLightmaps
    // resolves the texture IDs.
    black.SetName("VexelBlack");
    LightmapTestTexture& baked = New<LightmapTestTexture>();
    dynamic_array<LightmapData> lightmaps(kMemTempAlloc);
    LightmapData data;
    data.lightmap = PPtr<Texture>(&baked);
    data.indirectLightmap.SetInstanceID(123456); // no such texture
    lightmaps.push_back(data);
    LightmapSettings& settings = New<LightmapSettings>();
    settings.SetLightmaps(lightmaps);
    const SharedLightmapSettingsData& shared = settings.GetSharedData();
    ASSERT_EQ(shared.textureIDs.size(), 1u);
    EXPECT_EQ(shared.textureIDs[0].lightmap, baked.GetTextureID());
    EXPECT_EQ(shared.textureIDs[0].indirectLightmap, black.GetTextureID());
    // Guards the comparison above, which would also pass if both IDs were zero.
    EXPECT_NE(black.GetTextureID(), 0);
}

TEST_F(LightmapSettingsTest, AHolderOfTheSharedDataKeepsItsValuesWhileTheSettingsChange)
{
    LightmapSettings& settings = SceneSettings(2);
    // One entry is enough to show that a copy of the record takes the real-time entries along and
    // not just the texture IDs.
    const RealtimeLightmapEntry entry{{1, 2, 3}};
    settings.SetRealtimeLightmapEntries(&entry, 1);
    // Adds a reference for the caller, so the count is 2: one for the settings and one for this
    // test.
    const SharedLightmapSettingsData* held = settings.AcquireSharedData();
    EXPECT_EQ(held->GetRefCount(), 2);

    // Every kind of write that reaches the shared data: it must go to a copy.
    const dynamic_array<LightmapData> more = Lightmaps(1);
    // The record is shared at this point, so the append works on a copy: the copy grows to 2 + 1 =
    // 3 texture IDs while the held record keeps 2.
    settings.AppendLightmaps(4, more.data(), 1);
    EXPECT_EQ(held->textureIDs.size(), 2u);
    EXPECT_EQ(settings.GetSharedData().textureIDs.size(), 3u);
    EXPECT_NE(&settings.GetSharedData(), held);
    EXPECT_EQ(settings.GetSharedData().realtimeEntries.size(), 1u) << "the copy duplicates the entries";
    EXPECT_EQ(held->GetRefCount(), 1) << "the settings dropped their reference to the old record";

    // Takes a reference to the new record, so that it is shared again and the read below has to
    // make a copy as well.
    const SharedLightmapSettingsData* second = settings.AcquireSharedData();
    // Both the count (5 against 3) and the mode differ from the current values, so a read that
    // wrote into the held record would change what is checked below.
    LightmapSettings& stored = SceneSettings(5);
    stored.SetLightmapsMode(kLightmapsModeNonDirectional);
    const dynamic_array<uint8_t> bytes = ObjectsTest::WriteObject(stored);
    ASSERT_TRUE(ObjectsTest::ReadObject(settings, bytes, false));
    EXPECT_EQ(second->textureIDs.size(), 3u) << "the reader made a private copy";
    EXPECT_EQ(second->lightmapsMode, kLightmapsModeDirectional);
    EXPECT_EQ(settings.GetLightmapsMode(), kLightmapsModeNonDirectional);

    // Each acquired reference must be given back by the test. The settings have already moved on
    // to another record, so these are the references left from both acquisitions.
    ThreadSharedObject::Release(held, LightmapSettings::GetSharedDataLabel());
    ThreadSharedObject::Release(second, LightmapSettings::GetSharedDataLabel());
}

TEST_F(LightmapSettingsTest, StreamSizesOfTheStoredSettings)
{
    LightmapSettings& settings = New<LightmapSettings>();
    EXPECT_EQ(ObjectsTest::WriteObject(settings).size(), 68u);
    // One element type of the stored arrays: `add` puts a single element into empty settings, and
    // `bytes` is how much the stream must grow because of it.
    struct Case
    {
        const char* what;
        size_t bytes;
        std::function<void(LightmapSettings&)> add;
    } cases[] = {
        {"renderer", 48,
         [](LightmapSettings& s) { s.GetEnlightenSceneMapping().GetRenderers().emplace_back(); }},
        {"system", 52, [](LightmapSettings& s) { s.GetEnlightenSceneMapping().GetSystems().emplace_back(); }},
        {"probe set", 16,
         [](LightmapSettings& s) { s.GetEnlightenSceneMapping().GetProbesets().emplace_back(); }},
        {"atlas", 24,
         [](LightmapSettings& s) { s.GetEnlightenSceneMapping().GetSystemAtlases().emplace_back(); }},
        {"terrain", 12,
         [](LightmapSettings& s)
         { s.GetEnlightenSceneMapping().GetTerrainChunksInformation().emplace_back(); }},
        {"lightmap", 24, [](LightmapSettings& s) { s.SetLightmaps(Lightmaps(1)); }},
    };
    // Fresh settings for each case keep the sizes from adding up. A renderer gives 68 + 48 = 116
    // bytes and a terrain chunk 68 + 12 = 80.
    for (const Case& c : cases)
    {
        LightmapSettings& one = New<LightmapSettings>();
        c.add(one);
        EXPECT_EQ(ObjectsTest::WriteObject(one).size(), 68u + c.bytes) << c.what;
    }

    LightmapSettings& full = SceneSettings(2, 2);
    full.GetEnlightenSceneMapping().GetRenderers().emplace_back();
    full.GetEnlightenSceneMapping().GetProbesets().emplace_back();
    // Changed from what the other settings hold, so that the comparison of the GI settings below
    // depends on the value having been read.
    full.GetGISettings().albedoBoost = 3.0f;
    LightmapSettings& copy = New<LightmapSettings>();
    LightmapSettings& swapped = New<LightmapSettings>();
    EXPECT_TRUE(ObjectsTest::ObjectTransferRoundTrips(full, copy, swapped));
    EXPECT_TRUE(copy.GetGISettings() == full.GetGISettings());
    EXPECT_EQ(copy.GetEnlightenSceneMapping().GetSystems().size(), 2u);
}

// The layout of version 3, which stored a lightmaps mode the current reader no longer trusts.
struct LightmapSettingsVersion3
{
    // Must equal the type name of the current class, since this record is read into a
    // LightmapSettings.
    static const char* GetTypeString() { return "LightmapSettings"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The version is a field and not a constant, so a test can write the same layout under
        // another version number and see which rule the reader applies.
        transfer.SetVersion(version);
        transfer.Transfer(lightmaps, "m_Lightmaps");
        transfer.Transfer(mode, "m_LightmapsMode");
        transfer.Transfer(gi, "m_GISettings");
    }
    int16_t version = 3;
    dynamic_array<LightmapData> lightmaps{kMemTest};
    int32_t mode = kLightmapsModeNonDirectional;
    GISettings gi;
};

TEST_F(LightmapSettingsTest, OldFilesReadTheLightmapsModeAsDirectional)
{
    LightmapSettingsVersion3 stored;
    stored.lightmaps.resize_initialized(2, LightmapData());
    // Neither the default nor the expected result, so reading it back as Directional shows that
    // the stored value was ignored.
    stored.mode = kLightmapsModeDirectionalSpecular;
    stored.gi.enableRealtimeLightmaps = true;
    LightmapSettings& settings = New<LightmapSettings>();
    ASSERT_TRUE(ObjectsTest::ReadObjectFromStoredLayout(stored, settings));
    EXPECT_EQ(settings.GetLightmapsMode(), kLightmapsModeDirectional);
    EXPECT_EQ(settings.GetLightmaps().size(), 2u);
    EXPECT_TRUE(settings.GetGISettings().enableRealtimeLightmaps);

    // Same fields and values under version 4: from here on the stored mode is kept.
    stored.version = 4;
    LightmapSettings& newer = New<LightmapSettings>();
    ASSERT_TRUE(ObjectsTest::ReadObjectFromStoredLayout(stored, newer));
    EXPECT_EQ(newer.GetLightmapsMode(), kLightmapsModeDirectionalSpecular);

    // The stored flag for real-time lightmaps is still true, yet version 1 must come out with it
    // off and baking on.
    stored.version = 1;
    LightmapSettings& oldest = New<LightmapSettings>();
    ASSERT_TRUE(ObjectsTest::ReadObjectFromStoredLayout(stored, oldest));
    EXPECT_TRUE(oldest.GetGISettings().enableBakedLightmaps);
    EXPECT_FALSE(oldest.GetGISettings().enableRealtimeLightmaps) << "version 1 bakes only";
}

// GISettings of version 1: "m_DynamicEnv" in place of the environment lighting mode.
struct GISettingsVersion1
{
    static const char* GetTypeString() { return "GISettings"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(bounce, "m_BounceScale");
        // The type tree and the bytes both come from this method, so leaving the field out here
        // removes it from the two together and they stay in step.
        if (withDynamicEnvironment)
            transfer.Transfer(dynamicEnvironment, "m_DynamicEnv");
        // The bool takes a single byte, so padding has to follow it.
        transfer.Align();
    }
    float bounce = 2.0f;
    bool withDynamicEnvironment = true;
    bool dynamicEnvironment = false;
};

// The old switch is inverted on reading: on becomes mode 0 and off becomes mode 1. A record
// without the switch gives 0.
TEST_F(LightmapSettingsTest, AnOldDynamicEnvironmentSwitchBecomesTheLightingMode)
{
    struct Case
    {
        bool present, value;
        uint32_t expected;
    } cases[] = {{true, false, 1}, {true, true, 0}, {false, false, 0}};
    for (const Case& c : cases)
    {
        GISettingsVersion1 stored;
        stored.withDynamicEnvironment = c.present;
        stored.dynamicEnvironment = c.value;
        TypeTree tree(kMemTest);
        TransferTest::GenerateTypeTree(stored, tree);
        const dynamic_array<uint8_t> bytes = TransferTest::WriteToBytes(stored);
        GISettings settings;
        // A value that no case expects. It shows that the reader sets the mode even when the
        // stored record has no switch.
        settings.environmentLightingMode = 7;
        TransferTest::ReadConvertingFromBytes(settings, tree, bytes, 0);
        EXPECT_EQ(settings.environmentLightingMode, c.expected) << c.present << c.value;
        // The default is 1.0, so 2.0 shows that the fields that did not change are still read.
        EXPECT_EQ(settings.bounceScale, 2.0f);
    }
}

TEST_F(LightmapSettingsTest, ASecondModeWordOfTwoIsNormalisedByEveryWalk)
{
    LightmapSettings& settings = New<LightmapSettings>();
    // The extra reference makes the record shared, so the correction has to be made in a copy.
    const SharedLightmapSettingsData* held = settings.AcquireSharedData();
    // Writes past the settings, straight into the shared record, because a write through the
    // settings would go to a copy first.
    const_cast<SharedLightmapSettingsData*>(held)->bakedMode = 2; // as another writer left it
    TypeTree tree(kMemTest);
    // Builds a description of the layout and reads no data, but it runs the same transfer code,
    // which turns 2 into 1.
    ObjectsTest::GenerateObjectTypeTree(settings, tree);
    EXPECT_EQ(settings.GetSharedData().bakedMode, 1) << "even a layout description";
    EXPECT_TRUE(settings.GetGISettings().enableBakedLightmaps);
    EXPECT_FALSE(settings.GetGISettings().enableRealtimeLightmaps);
    EXPECT_EQ(held->bakedMode, 2) << "the other holder's record is not written";
    ThreadSharedObject::Release(held, LightmapSettings::GetSharedDataLabel());
}

TEST_F(LightmapSettingsTest, GlobalIlluminationSettingsDefaultsAndRealtimeEnvironment)
{
    GISettings gi;
    EXPECT_EQ(gi.bounceScale, 1.0f);
    EXPECT_EQ(gi.temporalCoherenceThreshold, 1.0f);
    EXPECT_EQ(gi.environmentLightingMode, 0u);
    EXPECT_TRUE(gi.UseRealtimeEnvironmentLighting());
    gi.environmentLightingMode = 1;
    EXPECT_FALSE(gi.UseRealtimeEnvironmentLighting());
    // Mode 1 turns real-time environment lighting off only while baked lightmaps are enabled, so
    // disabling them brings it back.
    gi.enableBakedLightmaps = false;
    EXPECT_TRUE(gi.UseRealtimeEnvironmentLighting());
    // Without real-time lightmaps the answer is false, even with baking off.
    gi.enableRealtimeLightmaps = false;
    EXPECT_FALSE(gi.UseRealtimeEnvironmentLighting());
    LightmapSettings& settings = New<LightmapSettings>();
    EXPECT_EQ(settings.GetRuntimeCPUUsage(), 25);
}
} // namespace

namespace
{
// A plain function, because the engine service slot holds a function pointer of type int (*)().
int LinearColorSpace()
{
    return kLinearColorSpace;
}
int GammaColorSpace()
{
    return kGammaColorSpace;
}

TEST_F(LightmapSettingsTest, DecodeValuesFollowTheFirstLightmapAndTheColorSpace)
{
    LightmapSettings& settings = New<LightmapSettings>();
    // Without a lightmap the values are those of usage mode 0 outside linear space.
    EXPECT_EQ(settings.GetLightmapDecodeValues(), GetTextureDecodeValues(0, false)) << "no lightmap";
    LightmapTestTexture& texture = New<LightmapTestTexture>();
    texture.SetUsageMode(kTexUsageLightmapRGBM);
    texture.SetStoredColorSpace(1);
    dynamic_array<LightmapData> lightmaps(kMemTempAlloc);
    LightmapData data;
    data.lightmap = PPtr<Texture>(&texture);
    lightmaps.push_back(data);
    settings.SetLightmaps(lightmaps);
    {
        // The override lasts for this block. It has to end before the linear one is installed, so
        // that the two do not overlap.
        ScopedEngineService<int (*)()> space(&EngineServices::activeColorSpace, &GammaColorSpace);
        EXPECT_EQ(settings.GetLightmapDecodeValues(), Vector4f(5.0f, 1.0f, 0.0f, 1.0f));
        // The default values come from a static call that sees no texture. They depend on the
        // color space alone, and differ from the texture's own values in gamma space.
        EXPECT_EQ(LightmapSettings::GetDefaultDecodeValues(), Vector4f(5.0f, 0.45454547f, 0.0f, 0.0f));
    }
    ScopedEngineService<int (*)()> space(&EngineServices::activeColorSpace, &LinearColorSpace);
    EXPECT_EQ(settings.GetLightmapDecodeValues(), GetTextureDecodeValues(kTexUsageLightmapRGBM, true));
    EXPECT_EQ(LightmapSettings::GetDefaultDecodeValues(), Vector4f(5.0f, 1.0f, 0.0f, 0.0f));
    // Changed after SetLightmaps and without telling the settings, so the decode values must be
    // worked out from the texture on each call and not kept from earlier.
    texture.SetStoredColorSpace(0);
    EXPECT_EQ(settings.GetLightmapDecodeValues(), GetTextureDecodeValues(kTexUsageLightmapRGBM, false));
}
} // namespace
