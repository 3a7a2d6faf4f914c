/*
 * Exercises the graphics settings object, the helper that fills a built-in shader's material slot,
 * and the places that read the settings through the manager context: a camera's rendering path,
 * the start-up warm-up and a new sprite renderer. The fixture produces settings and shaders
 * directly and records them in one list that TearDown deletes. A settings object from NewSettings
 * is not yet visible to the engine; a test that needs that puts it in the kGraphicsSettings slot
 * itself. TearDown empties that slot before deleting, so the slot does not outlive what it points
 * to.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/ShaderVariantCollection.h"
#include "Runtime/Graphics/SpriteRenderer.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/EngineCallbacks.h"
#include "TestSupport/ObjectTransferTest.h"

namespace
{
class GraphicsSettingsTest : public CameraTest
{
protected:
    // The base set-up runs first, then the capability is switched on. The grab passes that
    // NewShader builds depend on it, so a shader made without it could count as unsupported and
    // fail for a reason other than the one under test.
    void SetUp() override
    {
        CameraTest::SetUp();
        GetGraphicsCaps().supportsRenderTextures = true;
    }
    // The order matters: the manager slot is cleared while the settings still exist, then the
    // recorded objects go, then the default runtime shader, and the base fixture comes last
    // because it was set up first.
    void TearDown() override
    {
        SetManagerPtrInContext(ManagerContext::kGraphicsSettings, nullptr);
        for (Object* object : m_Objects)
            Object::DeleteObjectInternal(object);
        m_Objects.clear();
        Shader::DestroyDefaultRuntimeShader();
        CameraTest::TearDown();
    }

    // Produces the object and calls Reset by hand, so a test starts from default values. The
    // fixture owns the result; the returned reference is valid until TearDown.
    GraphicsSettings& NewSettings()
    {
        auto* settings = static_cast<GraphicsSettings*>(
            Object::Produce(GraphicsSettings::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        settings->Reset();
        m_Objects.push_back(settings);
        return *settings;
    }
    // A shader whose one sub-shader has `passCount` grab passes (they run wherever render textures
    // do), built.
    Shader& NewShader(const char* name, int32_t passCount)
    {
        auto* shader = static_cast<Shader*>(
            Object::Produce(Shader::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        shader->Reset();
        shader->SetName(name);
        shader->GetParsedForm().m_Name = name;
        // The reference into m_SubShaders stays valid because no further sub-shader is added while
        // the passes are filled in.
        SerializedSubShader& subShader = shader->GetParsedForm().m_SubShaders.emplace_back();
        for (int32_t i = 0; i < passCount; ++i)
            subShader.m_Passes.emplace_back().m_Type = Shadrix::kPassGrab;
        // The parsed form was filled in by hand after the object was produced, so it is marked for
        // a rebuild before the build is requested. Callers can then use the shader at once.
        shader->MarkForRebuild();
        shader->EnsureRuntimeShader();
        m_Objects.push_back(shader);
        return *shader;
    }
    // Hands an object made outside the two factories to the fixture. Pass each object once only:
    // TearDown deletes every entry of the list, so a duplicate would be deleted twice.
    void Keep(Object* object) { m_Objects.push_back(object); }

    std::vector<Object*> m_Objects;
};

// The stored layout without the tier records.
struct GraphicsSettingsWithoutTiers
{
    // Carries the type name that the real object has at the root of its type tree, so that the
    // data reads as an older GraphicsSettings.
    static const char* GetTypeString() { return "GraphicsSettings"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(9);
        // The two names match fields of the real layout. The fields between them are left out as
        // well as the tiers, which lets the test see how a missing shader record is handled.
        transfer.Transfer(deferred, "m_Deferred");
        transfer.Transfer(motionVectors, "m_MotionVectors");
    }
    BuiltinShaderSettings deferred;
    BuiltinShaderSettings motionVectors;
};
} // namespace

// Fresh records hold equal values, so identity is checked by address: distinct types must give
// distinct records, while an index outside the range must give the deferred one.
TEST_F(GraphicsSettingsTest, RecordsByTypeWithTheDeferredOneBeyondTheRangeAndTheMaterialByKind)
{
    GraphicsSettings& settings = NewSettings();
    for (int32_t a = 0; a < kBuiltinShaderTypeCount; ++a)
    {
        EXPECT_EQ(settings.GetBuiltinShaderSettings(a).m_Mode, 1);
        EXPECT_TRUE(settings.GetBuiltinShaderSettings(a).m_Shader.IsNull());
        // Starting at a + 1 compares each pair once and never a record with itself.
        for (int32_t b = a + 1; b < kBuiltinShaderTypeCount; ++b)
            EXPECT_NE(&settings.GetBuiltinShaderSettings(a), &settings.GetBuiltinShaderSettings(b));
    }
    // Both ends are tried: 8 lies just past the last type and -1 just before the first, and both
    // fall back to the deferred record.
    EXPECT_EQ(&settings.GetBuiltinShaderSettings(8),
              &settings.GetBuiltinShaderSettings(kBuiltinShaderDeferred));
    EXPECT_EQ(&settings.GetBuiltinShaderSettings(-1),
              &settings.GetBuiltinShaderSettings(kBuiltinShaderDeferred));

    // The id 1234 needs no material behind it, since only the stored instance id is read back and
    // the reference is never resolved.
    settings.SetSpritesDefaultMaterial(PPtr<Material>(1234));
    EXPECT_EQ(settings.GetDefaultMaterial(0).GetInstanceID(), 1234);
    EXPECT_TRUE(settings.GetDefaultMaterial(1).IsNull()) << "only kind 0 has a default material";
    for (int32_t tier = 0; tier < kGraphicsTierCount; ++tier)
    {
        EXPECT_EQ(settings.GetTierSettings(tier).renderingPath, 0);
        EXPECT_FALSE(settings.GetTierSettings(tier).useCascadedShadowMaps);
    }
    // A tier index that is too high gives the last tier, so 7 and 2 share one record.
    EXPECT_EQ(&settings.GetTierSettings(7), &settings.GetTierSettings(2));
}

// Sets everything away from its default, calls ResetDefaults and then sorts the outcome in two:
// modes and tiers return to their defaults, while shader references, the always included list and
// the sprite material survive.
TEST_F(GraphicsSettingsTest, TheResetHookResetsModesAndTiersButKeepsTheReferences)
{
    GraphicsSettings& settings = NewSettings();
    for (int32_t type = 0; type < kBuiltinShaderTypeCount; ++type)
    {
        settings.GetBuiltinShaderSettings(type).m_Mode = 0;
        // Each type gets its own id, 100 upwards, so a reference that ended up in another type's
        // record would show.
        settings.GetBuiltinShaderSettings(type).m_Shader = PPtr<Shader>(100 + type);
    }
    settings.GetTierSettings(1) = TierGraphicsSettings{3, true};
    settings.GetAlwaysIncludedShaders().push_back(PPtr<Shader>(77));
    settings.SetSpritesDefaultMaterial(PPtr<Material>(55));
    settings.ResetDefaults();
    for (int32_t type = 0; type < kBuiltinShaderTypeCount; ++type)
    {
        EXPECT_EQ(settings.GetBuiltinShaderSettings(type).m_Mode, 1);
        EXPECT_EQ(settings.GetBuiltinShaderSettings(type).m_Shader.GetInstanceID(), 100 + type);
    }
    EXPECT_EQ(settings.GetTierSettings(1).renderingPath, 0);
    EXPECT_FALSE(settings.GetTierSettings(1).useCascadedShadowMaps);
    EXPECT_EQ(settings.GetAlwaysIncludedShaders().size(), 1u);
    EXPECT_EQ(settings.GetDefaultMaterial(0).GetInstanceID(), 55);
}

// Two checks on one source object: the field order in its generated type tree, then a transfer
// into other objects that must bring the changed values back.
TEST_F(GraphicsSettingsTest, TheStoredFormListsDepthNormalsBeforeMotionVectorsAndRoundTrips)
{
    GraphicsSettings& source = NewSettings();
    // The two neighbours get different modes, 0 and 5, both unlike the default 1. Swapping them or
    // failing to read one would therefore fail the checks on the copy.
    source.GetBuiltinShaderSettings(kBuiltinShaderDepthNormals).m_Mode = 0;
    source.GetBuiltinShaderSettings(kBuiltinShaderMotionVectors).m_Mode = 5;
    source.GetTierSettings(2) = TierGraphicsSettings{1, true};

    TypeTree tree(kMemTest);
    ObjectsTest::GenerateObjectTypeTree(source, tree);
    std::vector<std::string> names;
    // Only the root's direct children are walked, so nested fields such as m_Mode do not appear
    // among the names.
    for (TypeTreeIterator child = TypeTreeIterator(&tree, 0).Children(); child; child = child.Next())
        names.push_back(child.Name());
    // The comparison is on the whole list, so a field that is added, renamed or moved fails here
    // and has to be entered at its stored position.
    const std::vector<std::string> expected = {"m_Deferred",
                                               "m_DeferredReflections",
                                               "m_ScreenSpaceShadows",
                                               "m_LegacyDeferred",
                                               "m_DepthNormals",
                                               "m_MotionVectors",
                                               "m_LightHalo",
                                               "m_LensFlare",
                                               "m_AlwaysIncludedShaders",
                                               "m_PreloadedShaders",
                                               "m_SpritesDefaultMaterial",
                                               "m_TierSettings_Tier1",
                                               "m_TierSettings_Tier2",
                                               "m_TierSettings_Tier3"};
    EXPECT_EQ(names, expected);
    EXPECT_STREQ(TypeTreeIterator(&tree, 0).Type(), "GraphicsSettings");
    EXPECT_STREQ(TypeTreeIterator(&tree, 0).FindChild("m_Deferred").Children().Name(), "m_Mode");
    // The path goes through the array's data node to reach the element type, which shows that the
    // list holds references to variant collections.
    EXPECT_STREQ(TypeTreeIterator(&tree, 0).FindChild("m_PreloadedShaders.Array.data").Type(),
                 "PPtr<ShaderVariantCollection>");

    GraphicsSettings& copy = NewSettings();
    GraphicsSettings& swapped = NewSettings();
    EXPECT_TRUE(ObjectsTest::ObjectTransferRoundTrips(source, copy, swapped));
    EXPECT_EQ(copy.GetBuiltinShaderSettings(kBuiltinShaderDepthNormals).m_Mode, 0);
    EXPECT_EQ(copy.GetBuiltinShaderSettings(kBuiltinShaderMotionVectors).m_Mode, 5);
    EXPECT_EQ(copy.GetTierSettings(2).renderingPath, 1);
    EXPECT_TRUE(copy.GetTierSettings(2).useCascadedShadowMaps);
}

// Reads the reduced layout into fresh settings. Fields that are present overwrite, here with modes
// 0 and 7; fields that are absent keep what NewSettings left, so the light halo mode stays 1 and
// the tier paths stay 0.
TEST_F(GraphicsSettingsTest, StoredDataWithoutTiersLeavesTheConstructedTiers)
{
    GraphicsSettingsWithoutTiers stored;
    stored.deferred.m_Mode = 0;
    stored.motionVectors.m_Mode = 7;
    GraphicsSettings& settings = NewSettings();
    // An assertion, because the checks below would say nothing about missing fields if the read
    // itself had failed.
    ASSERT_TRUE(ObjectsTest::ReadObjectFromStoredLayout(stored, settings));
    EXPECT_EQ(settings.GetBuiltinShaderSettings(kBuiltinShaderDeferred).m_Mode, 0);
    EXPECT_EQ(settings.GetBuiltinShaderSettings(kBuiltinShaderMotionVectors).m_Mode, 7);
    EXPECT_EQ(settings.GetBuiltinShaderSettings(kBuiltinShaderLightHalo).m_Mode, 1)
        << "missing fields keep theirs";
    for (int32_t tier = 0; tier < kGraphicsTierCount; ++tier)
        EXPECT_EQ(settings.GetTierSettings(tier).renderingPath, 0);
}

// Covers two refusals that both return false and leave the slot null: a resolved shader with too
// few passes, which logs an error, and an unresolved reference, which does so silently.
TEST_F(GraphicsSettingsTest, AShaderWithTooFewPassesLogsTheCountAndLeavesTheSlotEmpty)
{
    Shader& onePass = NewShader("Hidden/Deferred", 1);
    // Rules out an unsupported shader as the cause, so the refusal below comes from the pass
    // count: 1 present, 2 needed.
    ASSERT_TRUE(onePass.IsSupported());
    Material* slot = nullptr;
    for (int call = 0; call < 2; ++call)
    {
        // A new capture for each round means the second call must log the message again; the first
        // round's text cannot satisfy it.
        LogCapture log;
        EXPECT_FALSE(EnsureBuiltinShaderMaterial(PPtr<Shader>(&onePass), slot, kDeferredShaderPassCount));
        EXPECT_TRUE(log.Contains("This custom render path shader needs to have at least 2 passes."))
            << "logged at every call";
        EXPECT_EQ(slot, nullptr);
    }

    LogCapture log;
    EXPECT_FALSE(EnsureBuiltinShaderMaterial(PPtr<Shader>(987654), slot, 1))
        << "a reference that does not resolve";
    EXPECT_EQ(log.Count(kLogTypeError), 0u);
    EXPECT_EQ(slot, nullptr);
}

// Follows one slot through creation, reuse, re-pointing and refusal. The pointer saved in `made`
// shows that the material object stays the same throughout and only its shader changes.
TEST_F(GraphicsSettingsTest, OneMaterialPerSlotIsMadeAndRepointedWhenTheShaderChanges)
{
    Shader& first = NewShader("Hidden/Halo", 2);
    Shader& second = NewShader("Hidden/Other Halo", 3);
    Material* slot = nullptr;
    ASSERT_TRUE(EnsureBuiltinShaderMaterial(PPtr<Shader>(&first), slot, kLightHaloShaderPassCount));
    ASSERT_NE(slot, nullptr);
    // The slot is a bare pointer, so the fixture takes over the new material. Once is enough, as
    // the later calls return the same object.
    Keep(slot);
    Material* const made = slot;
    EXPECT_EQ(made->GetHideFlags(), 61u);
    EXPECT_STREQ(made->GetName(), "Hidden/Halo");
    EXPECT_EQ(made->GetShaderInstanceID(), first.GetInstanceID());

    ASSERT_TRUE(EnsureBuiltinShaderMaterial(PPtr<Shader>(&first), slot, kLightHaloShaderPassCount));
    EXPECT_EQ(slot, made) << "the second call keeps the material";
    ASSERT_TRUE(EnsureBuiltinShaderMaterial(PPtr<Shader>(&second), slot, kLightHaloShaderPassCount));
    EXPECT_EQ(slot, made) << "a changed shader re-points the same material";
    EXPECT_EQ(made->GetShaderInstanceID(), second.GetInstanceID());

    LogCapture log;
    // The first shader's 2 passes are too few for motion vectors. The material points at the
    // second shader by now, so an early re-point before the count check would show as a change
    // back to the first.
    EXPECT_FALSE(EnsureBuiltinShaderMaterial(PPtr<Shader>(&first), slot, kMotionVectorsShaderPassCount));
    EXPECT_EQ(made->GetShaderInstanceID(), second.GetInstanceID())
        << "too few passes keep the material as it was";
}

// A camera whose stored path defers to the settings is asked again after each change, without
// being touched itself: the path is worked out at the call from the slot, the active tier and that
// tier's record.
TEST_F(GraphicsSettingsTest, CamerasThatFollowTheSettingsTakeTheActiveTiersPath)
{
    Camera* camera = AddedCamera();
    ASSERT_EQ(camera->GetStoredRenderingPath(), Camera::kRenderPathUseGraphicsSettings);
    EXPECT_EQ(camera->GetRenderingPath(), Camera::kRenderPathForward) << "forward without settings";

    GraphicsSettings& settings = NewSettings();
    SetManagerPtrInContext(ManagerContext::kGraphicsSettings, &settings);
    ASSERT_EQ(GetGraphicsSettingsPtr(), &settings);
    GetGraphicsCaps().activeTier = 1;
    // Tiers 1 and 2 are given different paths, so the answer tells which record was read.
    settings.GetTierSettings(1).renderingPath = Camera::kRenderPathVertexLit;
    settings.GetTierSettings(2).renderingPath = Camera::kRenderPathForward;
    EXPECT_EQ(camera->GetRenderingPath(), Camera::kRenderPathVertexLit);
    settings.GetTierSettings(1).renderingPath = Camera::kRenderPathDeferred;
    EXPECT_EQ(camera->GetRenderingPath(), Camera::kRenderPathForward) << "downgraded like the camera's own";
    GetGraphicsCaps().activeTier = 2;
    EXPECT_EQ(camera->GetRenderingPath(), Camera::kRenderPathForward);
}

// The deferred paths stay with the device's support of each and a perspective, centred
// projection.
TEST_F(GraphicsSettingsTest, DeferredShadingStaysOnDevicesThatSupportItForPerspectiveCameras)
{
    Camera* camera = AddedCamera();
    camera->SetRenderingPath(Camera::kRenderPathDeferred);
    GraphicsCaps& caps = GetGraphicsCaps();
    // The capabilities are shared state, so both flags are saved and restored by hand. The checks
    // in between are EXPECT and not ASSERT, because a failed ASSERT would leave the test before
    // the restoring lines.
    const bool saved = caps.supportsDeferredShading;
    caps.supportsDeferredShading = false;
    EXPECT_EQ(camera->GetRenderingPath(), Camera::kRenderPathForward) << "without the device's support";
    caps.supportsDeferredShading = true;
    EXPECT_EQ(camera->GetRenderingPath(), Camera::kRenderPathDeferred);
    camera->SetRenderingPath(Camera::kRenderPathLegacyDeferred);
    const bool savedLegacy = caps.supportsLegacyDeferred;
    caps.supportsLegacyDeferred = true;
    EXPECT_EQ(camera->GetRenderingPath(), Camera::kRenderPathLegacyDeferred);
    camera->SetOrthographic(true);
    EXPECT_EQ(camera->GetRenderingPath(), Camera::kRenderPathForward) << "an orthographic legacy deferred camera";
    // Back to perspective before the capability is removed; otherwise the orthographic projection
    // alone would already explain the forward path.
    camera->SetOrthographic(false);
    caps.supportsLegacyDeferred = false;
    EXPECT_EQ(camera->GetRenderingPath(), Camera::kRenderPathForward) << "without the device's support";
    caps.supportsLegacyDeferred = savedLegacy;
    camera->SetRenderingPath(Camera::kRenderPathDeferred);
    Matrix4x4f oblique = camera->GetProjectionMatrix();
    // One changed element in the camera's own perspective matrix is enough. Deferred support is
    // still on from above, so the fallback comes from the projection.
    oblique.Get(2, 0) = 0.25f;
    camera->SetProjectionMatrix(oblique);
    EXPECT_EQ(camera->GetRenderingPath(), Camera::kRenderPathForward) << "an oblique projection";
    // Drops the custom matrix first, so that the last check is about the orthographic setting and
    // not the oblique matrix.
    camera->ResetProjectionMatrix();
    camera->SetOrthographic(true);
    EXPECT_EQ(camera->GetRenderingPath(), Camera::kRenderPathForward) << "an orthographic camera";
    caps.supportsDeferredShading = saved;
}

// Fires the before-first-scene callback twice, first with an empty manager slot and then with the
// settings in it, and reads the warmed-up state of each collection.
TEST_F(GraphicsSettingsTest, TheStartUpWarmsUpEachPreloadedCollectionThatResolves)
{
    GraphicsSettings& settings = NewSettings();
    auto newCollection = [this]
    {
        auto* collection = static_cast<ShaderVariantCollection*>(Object::Produce(
            ShaderVariantCollection::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        Keep(collection);
        return collection;
    };
    ShaderVariantCollection* first = newCollection();
    ShaderVariantCollection* second = newCollection();
    // The control case: it exists but is not in the preloaded list, so it must stay cold.
    ShaderVariantCollection* unlisted = newCollection();
    settings.GetPreloadedShaders().push_back(PPtr<ShaderVariantCollection>(first));
    // The dead reference sits between two live ones on purpose. The second collection is warmed up
    // only if the loop carries on past it.
    settings.GetPreloadedShaders().push_back(PPtr<ShaderVariantCollection>(987654));
    settings.GetPreloadedShaders().push_back(PPtr<ShaderVariantCollection>(second));

    // Without graphics settings in the manager slot the start-up has nothing to warm up.
    EngineCallbacks::Get().beforeFirstScene.Invoke();
    EXPECT_FALSE(first->IsWarmedUp());

    SetManagerPtrInContext(ManagerContext::kGraphicsSettings, &settings);
    EngineCallbacks::Get().beforeFirstScene.Invoke();
    EXPECT_TRUE(first->IsWarmedUp());
    EXPECT_TRUE(second->IsWarmedUp()) << "a reference that does not resolve is passed over";
    EXPECT_FALSE(unlisted->IsWarmedUp());
}

// A sprite renderer added by code starts with one slot holding the settings' default sprite
// material; without settings the slot is empty.
TEST_F(GraphicsSettingsTest, ASpriteRendererMadeByCodeGetsTheDefaultSpriteMaterial)
{
    // Makes a renderer, reads the id of its one material and destroys the object again, so that
    // the two calls do not affect each other. The id is taken before the destruction because the
    // renderer is gone afterwards. The checks are EXPECT, as ASSERT cannot be used in a function
    // that returns a value.
    const auto materialOf = [](const char* name)
    {
        GameObject* gameObject =
            CreateGameObjectWithHideFlags(name, true, 0, "Transform", "SpriteRenderer", nullptr);
        SpriteRenderer* renderer = gameObject->QueryComponent<SpriteRenderer>();
        EXPECT_EQ(renderer->GetMaterialCount(), 1);
        const int32_t id = renderer->GetMaterial(0).GetInstanceID();
        DestroyGameObjectHierarchy(*gameObject);
        return id;
    };
    EXPECT_EQ(materialOf("Without settings"), 0);
    GraphicsSettings& settings = NewSettings();
    Material* material = Material::CreateMaterial(nullptr, 0);
    m_Objects.push_back(material);
    settings.SetSpritesDefaultMaterial(PPtr<Material>(material));
    // The slot must be filled before the next renderer is made, since the default material is
    // assigned at creation.
    SetManagerPtrInContext(ManagerContext::kGraphicsSettings, &settings);
    EXPECT_EQ(materialOf("With settings"), material->GetInstanceID());
}
