/*
 * Checks a Light inside a running test engine: the values derived from its settings, the
 * correction of bad input, its link to the light manager, and reading it from older layouts and
 * serialized files. A light keeps its settings in a reference-counted SharedLightData record,
 * which a setter changes in place, or replaces while another holder has a reference. A test that
 * keeps a pointer to the record depends on that rule. Tests change the light first, run the
 * consistency check or a stored read where needed, and look at the result through GetLightData.
 * The colour space is an engine service, swapped for one scope where a result depends on it.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include "Runtime/Camera/Light.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/PersistentManager/SerializedFileWriter.h"
#include "Runtime/SerializedFile/SerializedFile.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "TestSupport/FuzzSeed.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ObjectTransferTest.h"
#include "TestSupport/TestRuntime.h"

namespace
{
// A plain function because EngineServices::activeColorSpace holds an int (*)() pointer; tests
// install it with ScopedEngineService for the length of a block.
int GammaSpace()
{
    return kGammaColorSpace;
}
int LinearSpace()
{
    return kLinearColorSpace;
}

// Each test gets its own engine start and stop, so a count such as the one light expected in the
// manager does not depend on the tests that ran before.
class LightTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(StartTestEngine(kEngineLevelServices)); }
    void TearDown() override { StopTestEngine(); }

    // Makes a light without a game object, for tests that need no transform or manager. The caller
    // must destroy it with DestroyObjectImmediate.
    static Light* NewLight()
    {
        Light* light = static_cast<Light*>(
            Object::Produce(Light::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        // Defaults have to be in place before the awake step, since tests read derived values
        // straight after this helper returns.
        light->Reset();
        light->AwakeFromLoad(0);
        return light;
    }
    // Makes a light on a game object with a Transform, for tests that move it or look for it in
    // the manager. The component names are a variable argument list, so the closing nullptr must
    // stay.
    static Light& NewLightInScene(const char* name)
    {
        GameObject* object = CreateGameObjectWithHideFlags(name, true, 0, "Transform", "Light", nullptr);
        return *object->QueryComponent<Light>();
    }
};

// The fields of a light stored by an older version.
struct StoredLightV5
{
    int32_t m_Type = kLightPoint;
    ColorRGBAf m_Color{1, 1, 1, 1};
    float m_Intensity = 0.5f;
    float m_SpotAngle = 40.0f;
    bool m_ActuallyLightmapped = true;
    // A member and not a constant, so that OlderStoredVersions can store this same layout under
    // version 2 or 6 as well.
    int16_t version = 5;
    static const char* GetTypeString() { return "Light"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(m_Type, "m_Type");
        transfer.Transfer(m_Color, "m_Color");
        transfer.Transfer(m_Intensity, "m_Intensity");
        transfer.Transfer(m_SpotAngle, "m_SpotAngle");
        transfer.Transfer(m_ActuallyLightmapped, "m_ActuallyLightmapped");
        // The bool before this takes a single byte, so the stream is padded to its alignment after
        // it.
        transfer.Align();
    }
};

} // namespace

// The numbers follow from the default settings alone. With a spot angle of 30 degrees the half
// angle is 15, so the cotangent is 1 / tan(15°) = 3.7320508 and the bounds factor is 1 / cos(15°)
// = 1.0352762. Both are filled in although the light is a point light.
TEST_F(LightTest, DefaultsGiveTheDerivedValues)
{
    Light* light = NewLight();
    const SharedLightData& data = light->GetLightData();
    EXPECT_EQ(data.m_Type, kLightPoint);
    EXPECT_FLOAT_EQ(data.areaRange, 7.0533681f);
    EXPECT_FLOAT_EQ(data.spotCotangent, 3.7320508f);
    EXPECT_FLOAT_EQ(data.spotBoundsFactor, 1.0352762f);
    // The consistency check falls back to this same value when it meets 3 or 8.
    EXPECT_EQ(data.m_Lightmapping, 4);
    EXPECT_EQ(data.m_BakedIndex, -1);
    EXPECT_FLOAT_EQ(data.shaderData.attenuation, 0.25f);
    // A point light has no cone and hands the shader -1; a spot light hands over its angle in
    // degrees.
    EXPECT_EQ(data.shaderData.spotAngle, -1.0f);
    EXPECT_EQ(light->GetBounceIntensity(), 1.0f);
    DestroyObjectImmediate(light);
}

TEST_F(LightTest, IntensityIsClampedToZeroToEight)
{
    Light* light = NewLight();
    const struct
    {
        float in, out;
    } cases[] = {{-1.0f, 0.0f}, {9.0f, 8.0f}, {8.0f, 8.0f}, {0.5f, 0.5f}};
    for (const auto& c : cases)
    {
        light->SetIntensity(c.in);
        EXPECT_EQ(light->GetIntensity(), c.out) << c.in;
    }
    DestroyObjectImmediate(light);
}

// Covers both sides of the copy-on-write rule: a setter must not alter a record that somebody else
// still reads, and must not allocate a new one when the light is the sole holder.
TEST_F(LightTest, AChangeWhileAnotherHolderSharesTheRecordGivesTheLightANewOne)
{
    Light* light = NewLight();
    light->SetColor(ColorRGBAf(1, 0, 0, 1));
    SharedLightData* held = light->GetSharedLightData();
    held->AddRef(); // a culling result holds the record
    light->SetColor(ColorRGBAf(0, 1, 0, 1));
    EXPECT_NE(light->GetSharedLightData(), held);
    EXPECT_EQ(held->m_Color.r, 1.0f); // the holder still sees the old colour
    EXPECT_EQ(light->GetColor().g, 1.0f);
    // The light gave up its reference when it moved to the new record, so the one taken by AddRef
    // above is the last.
    EXPECT_EQ(held->GetRefCount(), 1);
    // Without another holder the light changes its record in place.
    SharedLightData* own = light->GetSharedLightData();
    light->SetColor(ColorRGBAf(0, 0, 1, 1));
    EXPECT_EQ(light->GetSharedLightData(), own);
    // Balances the AddRef; as this is the last reference, the old record goes here.
    ThreadSharedObject::Release(held, held->memoryLabel);
    DestroyObjectImmediate(light);
}

TEST_F(LightTest, TheConsistencyCheckCorrectsOutOfRangeValues)
{
    Light* light = NewLight();
    struct Case
    {
        float spotAngle;
        int32_t lightmapping;
        float range;
        float expectedAngle;
        int32_t expectedLightmapping;
        float minimumNearPlane;
    };
    // Angles are held to 1..179 and a negative range ends up no lower than 0. The smallest near
    // plane is a hundredth of the range, capped at 0.1: range 5 gives 0.05, range 50 would give
    // 0.5 and is cut to 0.1, and range -3 gives 0.
    const Case cases[] = {
        {0.0f, 3, 5.0f, 1.0f, 4, 0.05f},
        {200.0f, 8, 50.0f, 179.0f, 4, 0.1f},
        {45.0f, 2, -3.0f, 45.0f, 2, 0.0f},
    };
    for (const Case& c : cases)
    {
        light->SetSpotAngle(c.spotAngle);
        light->SetLightmapping(c.lightmapping);
        light->SetRange(c.range);
        // Written straight into the record, and fetched only after the setters because a setter
        // may replace a shared record. Zero lies below the minimum of the first two cases, so the
        // check has to raise it.
        light->GetSharedLightData()->m_Shadows.m_NearPlane = 0.0f;
        light->CheckConsistency();
        const SharedLightData& data = light->GetLightData();
        EXPECT_EQ(data.m_SpotAngle, c.expectedAngle);
        EXPECT_EQ(data.m_Lightmapping, c.expectedLightmapping);
        EXPECT_GE(data.m_Range, 0.0f);
        EXPECT_FLOAT_EQ(data.m_Shadows.m_NearPlane, c.minimumNearPlane);
    }
    // A type number above the known ones is brought down to the area light.
    light->SetLightType(9);
    light->CheckConsistency();
    EXPECT_EQ(light->GetLightType(), kLightArea);
    DestroyObjectImmediate(light);
}

TEST_F(LightTest, CookiesOfTheWrongKindAreRefused)
{
    Light* light = NewLight();
    Texture2D* wide = static_cast<Texture2D*>(
        Object::Produce(Texture2D::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    // Twice as wide as high, so it is neither a cubemap nor a square 2D cookie.
    wide->InitTexture(64, 32, kTexFormatRGBA32, 0);
    {
        // A point light takes only cubemaps: the 2D cookie goes without a message.
        LogCapture log;
        light->SetCookie(PPtr<Texture>(wide));
        light->CheckConsistency();
        EXPECT_TRUE(light->GetLightData().m_Cookie.IsNull());
        EXPECT_TRUE(log.Messages().empty());
    }
    {
        LogCapture log;
        // The earlier check cleared the cookie, so it is set again after the type change. A spot
        // light does take 2D cookies, so here the refusal is about the shape and is logged against
        // the light.
        light->SetLightType(kLightSpot);
        light->SetCookie(PPtr<Texture>(wide));
        light->CheckConsistency();
        EXPECT_TRUE(light->GetLightData().m_Cookie.IsNull());
        ASSERT_EQ(log.Messages().size(), 1u);
        EXPECT_EQ(log.Messages()[0].message, kSpotCookieNotSquareMessage);
        EXPECT_EQ(log.Messages()[0].instanceID, light->GetInstanceID());
    }
    DestroyObjectImmediate(light);
    DestroyObjectImmediate(wide);
}

// The setter alone reports the type, without a consistency check, and the position computed for
// the previous type stays as it was.
TEST_F(LightTest, AnUnsupportedTypeLogsAndKeepsTheGeometry)
{
    Light* light = NewLight();
    const Vector4f position = light->GetLightData().shaderData.position;
    LogCapture log;
    light->SetLightType(7);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].message, kUnsupportedLightTypeMessage);
    EXPECT_EQ(light->GetLightData().shaderData.position, position);
    DestroyObjectImmediate(light);
}

TEST_F(LightTest, ShaderDataFollowTheTypeAndTheColourSpace)
{
    Light& light = NewLightInScene("Spot");
    SetPosition(*light.GetGameObject().GetTransform(), Vector3f(1, 2, 3));
    light.SetLightType(kLightSpot);
    light.SetRange(5.0f);
    light.SetColor(ColorRGBAf(0.5f, 0.5f, 0.5f, 1));
    const LightShaderData& spot = light.GetLightData().shaderData;
    EXPECT_EQ(spot.position, Vector4f(1, 2, 3, 1));
    EXPECT_FLOAT_EQ(spot.spotDirection.z, 1.0f);
    EXPECT_FLOAT_EQ(spot.attenuation, 1.0f);
    EXPECT_EQ(spot.spotAngle, 30.0f);
    {
        ScopedEngineService<int (*)()> linear(&EngineServices::activeColorSpace, &LinearSpace);
        // Swapping the service does not touch the light, so it is marked dirty to have its colour
        // worked out under the new space. In linear space 0.5 becomes ((0.5 + 0.055) / 1.055)^2.4,
        // about 0.2140; in gamma space it stays 0.5.
        light.SetLightDirty();
        EXPECT_NEAR(light.GetLightData().shaderData.color.x, 0.2140411f, 1e-5f);
    }
    {
        ScopedEngineService<int (*)()> gamma(&EngineServices::activeColorSpace, &GammaSpace);
        light.SetLightDirty();
        EXPECT_EQ(light.GetLightData().shaderData.color.x, 0.5f);
    }
    EXPECT_NEAR(light.GetLightData().linearColor.r, 0.2140411f, 1e-5f); // always converted
    light.SetLightType(kLightDirectional);
    // For a directional light the vector holds the forward axis with w = 0, so the location (1, 2,
    // 3) set above no longer shows. A spot light stores its location with w = 1.
    EXPECT_EQ(light.GetLightData().shaderData.position, Vector4f(0, 0, 1, 0));
    EXPECT_EQ(light.GetLightData().shaderData.attenuation, 0.0f);
}

TEST_F(LightTest, EnabledLightsAreInTheManagerAndFollowTheirTransform)
{
    Light& light = NewLightInScene("Lamp");
    ASSERT_NE(GetLightManagerPtr(), nullptr);
    EXPECT_TRUE(light.IsLinked());
    EXPECT_EQ(GetLightManagerPtr()->GetLights().size(), 1u);
    SetPosition(*light.GetGameObject().GetTransform(), Vector3f(4, 0, 0));
    EXPECT_EQ(light.GetLightData().shaderData.position.x, 4.0f);

    // Disabled: out of the manager, transform changes are ignored until enabled again.
    light.SetEnabled(false);
    EXPECT_FALSE(light.IsLinked());
    EXPECT_TRUE(GetLightManagerPtr()->GetLights().empty());
    SetPosition(*light.GetGameObject().GetTransform(), Vector3f(9, 0, 0));
    EXPECT_EQ(light.GetLightData().localToWorld.GetPosition().x, 4.0f);
    light.SetEnabled(true);
    // Enabling reads the transform again, so the move made while the light was disabled is caught
    // up.
    EXPECT_EQ(light.GetLightData().localToWorld.GetPosition().x, 9.0f);
}

TEST_F(LightTest, OlderStoredVersionsConvert)
{
    Light* light = NewLight();
    StoredLightV5 old;
    {
        ScopedEngineService<int (*)()> gamma(&EngineServices::activeColorSpace, &GammaSpace);
        ASSERT_TRUE(ObjectsTest::ReadObjectFromStoredLayout(old, *light));
        // Version 5 intensities are doubled on reading: 0.5 becomes 1. The layout has no baked
        // index or cookie size, so the index comes from the lightmapped flag (-1 when true, -2
        // when false) and the size is 10.
        EXPECT_EQ(light->GetIntensity(), 1.0f);
        EXPECT_EQ(light->GetLightData().m_BakedIndex, -1);
        EXPECT_EQ(light->GetLightData().m_CookieSize, 10.0f);
    }
    {
        ScopedEngineService<int (*)()> linear(&EngineServices::activeColorSpace, &LinearSpace);
        old.m_Intensity = 0.25f;
        old.m_ActuallyLightmapped = false;
        ASSERT_TRUE(ObjectsTest::ReadObjectFromStoredLayout(old, *light));
        // In linear space the doubled value is also converted: 0.25 becomes 0.5 and then about
        // 0.735.
        EXPECT_NEAR(light->GetIntensity(), LinearToGamma(0.5f), 1e-6f);
        EXPECT_EQ(light->GetLightData().m_BakedIndex, -2);
    }
    // Version 2: the cookie size is twice the spot angle; version 6 keeps the intensity.
    old.version = 2;
    old.m_Intensity = 0.5f;
    ASSERT_TRUE(ObjectsTest::ReadObjectFromStoredLayout(old, *light));
    // The stored spot angle is still 40, hence 80 where version 5 gave 10.
    EXPECT_EQ(light->GetLightData().m_CookieSize, 80.0f);
    old.version = 6;
    ASSERT_TRUE(ObjectsTest::ReadObjectFromStoredLayout(old, *light));
    EXPECT_EQ(light->GetIntensity(), 0.5f);
    DestroyObjectImmediate(light);
}

TEST_F(LightTest, ALightReadsBackFromASerializedFileInEitherByteOrder)
{
    Light* source = NewLight();
    // The type and the angle differ from the defaults, so a read that left the object untouched
    // would fail. The colour parts are exact binary fractions, which lets the check compare
    // without a tolerance.
    source->SetLightType(kLightSpot);
    source->SetColor(ColorRGBAf(0.25f, 0.5f, 0.75f, 1));
    source->SetIntensity(2.0f);
    source->SetSpotAngle(60.0f);
    source->SetAreaSize(Vector2f(3, 4));
    for (bool bigEndian : {false, true})
    {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        SerializedFileWriter writer(bigEndian);
        ASSERT_TRUE(writer.AddObject(*source, 1));
        dynamic_array<uint8_t> bytes(kMemTest);
        ASSERT_TRUE(writer.WriteToMemory("light.assets", bytes));
        WriteFuzzSeed(bigEndian ? "light-big-endian.bin" : "light.bin", bytes);

        SerializedFile* file = SK_NEW(SerializedFile, kMemSerialization)();
        ASSERT_EQ(file->InitializeReadFromMemory(bytes.data(), bytes.size(), 0), SerializedFile::kInitReady);
        Light* read = static_cast<Light*>(
            Object::Produce(Light::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        LogCapture log;
        // The 1 is the identifier passed to AddObject. The target had no Reset, so the settings
        // checked below have to come from the file.
        file->ReadObject(1, 0, false, nullptr, nullptr, *read);
        file->Release();
        EXPECT_TRUE(log.Messages().empty());
        // Must follow the read, as the cotangent checked below belongs to the stored angle: 60
        // degrees gives a half angle of 30 and about 1.732.
        read->AwakeFromLoad(0);
        const SharedLightData& data = read->GetLightData();
        EXPECT_EQ(data.m_Type, kLightSpot);
        EXPECT_EQ(data.m_Color.g, 0.5f);
        EXPECT_EQ(data.m_Intensity, 2.0f);
        EXPECT_EQ(data.m_SpotAngle, 60.0f);
        EXPECT_EQ(data.m_AreaSize.y, 4.0f);
        EXPECT_FLOAT_EQ(data.spotCotangent, 1.0f / std::tan(30.0f * 3.14159265f / 180.0f));
        DestroyObjectImmediate(read);
    }
    DestroyObjectImmediate(source);
}

TEST_F(LightTest, AShadowResolutionOfMinusOneFollowsTheQualityLevel)
{
    Light* light = NewLight();
    // The reference stays valid to the end because no setter runs and nobody else holds the
    // record.
    SharedLightData& data = *light->GetSharedLightData();
    EXPECT_EQ(data.GetShadowResolution(), 0) << "no quality settings";
    QualitySettings* quality = static_cast<QualitySettings*>(
        Object::Produce(QualitySettings::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    quality->Reset();
    // One level, so the current one without choosing it (choosing stores a player preference).
    dynamic_array<QualitySetting> levels(kMemTempAlloc);
    levels.resize_initialized(1, QualitySetting());
    levels[0].shadowResolution = 3;
    quality->SetLevels(levels);
    SetManagerPtrInContext(ManagerContext::kQualitySettings, quality);
    EXPECT_EQ(data.GetShadowResolution(), 3) << "the current level's";
    // Zero is a real choice and not "unset"; only -1 passes the question on to the quality level,
    // which would answer 3 here.
    data.m_Shadows.m_Resolution = 0;
    EXPECT_EQ(data.GetShadowResolution(), 0) << "the light's own";
    data.m_Shadows.m_Resolution = 2;
    EXPECT_EQ(data.GetShadowResolution(), 2);
    // Cleared before the object is destroyed, so that the context does not keep a pointer to a
    // dead manager.
    SetManagerPtrInContext(ManagerContext::kQualitySettings, nullptr);
    DestroyObjectImmediate(quality);
    DestroyObjectImmediate(light);
}
