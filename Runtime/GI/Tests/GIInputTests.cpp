// What reaches the GI solver: the meta images' dilation within charts and downsampling, the sRGB
// curves, the sky environment from the ambient settings, and the scene's lights (which take part,
// their hashes, what is sent).
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GI/GIDataStore.h"
#include "Runtime/GI/GIEnvironmentInput.h"
#include "Runtime/GI/GILightInput.h"
#include "Runtime/GI/GIMetaImage.h"
#include "Runtime/GI/GIRuntimeManager.h"
#include "Runtime/GI/GISystemRegistration.h"
#include "Platform/GIKit/CpuSystem.h"
#include "Runtime/GI/HLRTManager.h"
#include "Runtime/GI/Tests/GITestEngine.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/GI/GIAlbedoEmission.h"
#include "Runtime/GI/GIFixtureWriter.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshFilter.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TempFolder.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"

namespace
{
// Four bytes in the order of the image data with no padding between them. The tests depend on
// that: they pass an array as a byte pointer through its first r, and compare whole texels with
// memcmp.
struct Texel
{
    uint8_t r, g, b, a;
};

TEST(GIMetaImage, DilationFillsEmptyTexelsFromTheirChartOnly)
{
    // 3 x 1: an opaque red texel, an empty one, an empty one.
    const Texel source[3] = {{255, 0, 0, 255}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    Texel out[3] = {};
    DilateCharts(&source[0].r, &out[0].r, 3, 1, nullptr);
    const Texel red = {255, 0, 0, 255};
    EXPECT_EQ(std::memcmp(&out[1], &red, 4), 0) << "spreads to its empty neighbour";
    // The pass reads its neighbours from the source, not from its own output. Texel 1 has just
    // been filled in the output; if that counted, the red would run on into texel 2 within the
    // same pass.
    EXPECT_EQ(out[2].a, 0) << "an empty texel among empty ones stays empty";

    // Half opaque and half grey: the alpha-weighted colour and the mean alpha of the covered.
    const Texel mixed[3] = {{200, 100, 0, 255}, {0, 0, 0, 0}, {0, 200, 100, 51}};
    // Weights 255 and 51 out of 255, that is 1 and 0.2: red is 200 x 1 / 1.2 = 166.67, truncated
    // to 166, and alpha is (255 + 51) / 2 = 153.
    DilateCharts(&mixed[0].r, &out[0].r, 3, 1, nullptr);
    EXPECT_EQ(out[1].r, uint8_t(255.0f * (200.0f / 255.0f) / (1.0f + 0.2f)));
    EXPECT_EQ(out[1].a, uint8_t(255.0f * 1.2f / 2.0f));

    // With a chart mask the neighbour of another chart does not count.
    ChartMask mask;
    mask.width = 3;
    mask.height = 1;
    // The red texel is in chart 1 and both empty ones are in chart 2, so texel 1 has a covered
    // neighbour but none in its own chart.
    mask.texels = {1, 2, 2};
    // Texel 1 still has alpha 153 from the call before; cleared, so that the zero checked below
    // cannot be mixed up with old contents.
    std::memset(out, 0, sizeof(out));
    DilateCharts(&source[0].r, &out[0].r, 3, 1, &mask);
    EXPECT_EQ(out[1].a, 0);
}

// The dilated colour is sum(R x A) / sum(A) and the alpha sum(A) / n, exactly, then truncated: a
// texel filled from one neighbour takes that neighbour's colour and alpha unchanged, whatever
// they are.
TEST(GIMetaImage, DilationFromOneNeighbourKeepsItsColourExactly)
{
    // Alpha starts at 1 because a texel of alpha 0 counts as empty and would spread nothing. All
    // 255 x 256 pairs are run because the result is truncated: a rounding error that puts one
    // quotient just below a whole number would lose a full step, and only for some of the pairs.
    for (int alpha = 1; alpha < 256; ++alpha)
        for (int value = 0; value < 256; ++value)
        {
            const Texel source[2] = {
                {uint8_t(value), uint8_t(255 - value), uint8_t(value / 2), uint8_t(alpha)}, {0, 0, 0, 0}};
            Texel out[2] = {};
            DilateCharts(&source[0].r, &out[0].r, 2, 1, nullptr);
            ASSERT_EQ(std::memcmp(&out[1], &source[0], 4), 0) << "value " << value << ", alpha " << alpha;
        }
    const Texel one[2] = {{255, 254, 253, 128}, {0, 0, 0, 0}};
    Texel out[2] = {};
    DilateCharts(&one[0].r, &out[0].r, 2, 1, nullptr);
    const Texel same = {255, 254, 253, 128};
    EXPECT_EQ(std::memcmp(&out[1], &same, 4), 0);

    // Two neighbours: (255 x 128) / 192 = 170, (254 x 128) / 192 = 169.33, (253 x 128) / 192 =
    // 168.67, alpha 192 / 2 = 96, each truncated.
    const Texel two[3] = {{255, 254, 253, 128}, {0, 0, 0, 0}, {0, 0, 0, 64}};
    // The third texel is black but not empty, so it pulls the colour down by its weight of 64
    // against 128 and also counts in the mean alpha.
    Texel mixed[3] = {};
    DilateCharts(&two[0].r, &mixed[0].r, 3, 1, nullptr);
    const Texel expected = {170, 169, 168, 96};
    EXPECT_EQ(std::memcmp(&mixed[1], &expected, 4), 0);
}

// A chart mask of another size than the image is not used, and never read beyond its texels.
TEST(GIMetaImage, AMaskOfTheWrongSizeIsIgnored)
{
    const Texel source[4] = {{255, 0, 0, 255}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    ChartMask small;
    small.width = 1;
    small.height = 1;
    small.texels = {7};
    Texel withMask[4] = {}, without[4] = {};
    DilateCharts(&source[0].r, &withMask[0].r, 2, 2, &small);
    DilateCharts(&source[0].r, &without[0].r, 2, 2, nullptr);
    EXPECT_EQ(std::memcmp(withMask, without, sizeof(without)), 0);
    ChartMask wrongCount; // claims 2 x 2 but holds one texel
    // The sides match the image this time, so comparing width and height is not enough: the number
    // of texels has to be checked too, or the pass would read three texels past the end of the
    // vector.
    wrongCount.width = 2;
    wrongCount.height = 2;
    wrongCount.texels = {7};
    DilateCharts(&source[0].r, &withMask[0].r, 2, 2, &wrongCount);
    EXPECT_EQ(std::memcmp(withMask, without, sizeof(without)), 0);
}

TEST(GIMetaImage, DownsamplingAveragesTwoByTwoBlocks)
{
    Texel block[4] = {{0, 0, 0, 0}, {255, 255, 255, 255}, {0, 0, 0, 0}, {255, 255, 255, 255}};
    // Works in place and leaves the result at the front of the same buffer. Two texels of 255 and
    // two of 0 average 127.5, truncated to 127.
    DownsampleHalf(&block[0].r, 2, 2);
    const Texel expected = {127, 127, 127, 127};
    EXPECT_EQ(std::memcmp(&block[0], &expected, 4), 0);

    // The whole clean-up: a 4 x 2 image with one opaque texel becomes 2 x 1.
    Texel image[8] = {};
    image[0] = {255, 0, 0, 255};
    const std::vector<uint8_t> result = ProcessMetaImage(&image[0].r, 4, 2, 1, 1, nullptr);
    ASSERT_EQ(result.size(), 2u * 4u);
    // A full 255 after averaging means that all four texels of the block were filled, including
    // the one diagonal to the opaque texel. Dilation therefore counts diagonal neighbours; without
    // them the average would be 191.
    EXPECT_EQ(result[0], 255); // the dilated 2 x 2 block is all red
    EXPECT_EQ(result[3], 255);
    EXPECT_EQ(result[4 + 3], 0); // one pass reaches one texel: the second block stays empty
}

TEST(GIMetaImage, SwizzleTurnsARGBIntoRGBA)
{
    // The alpha comes first and has to end up last. The texel is changed in place, so its first
    // byte must be kept aside while the other three move down.
    uint8_t texel[4] = {1, 2, 3, 4};
    SwizzleARGBToRGBA(texel, 1);
    const uint8_t expected[4] = {2, 3, 4, 1};
    EXPECT_EQ(std::memcmp(texel, expected, 4), 0);
}

TEST(GIColour, SRGBCurves)
{
    // The sRGB curve has a straight part near black, and its end point 0.04045 still belongs to
    // it.
    EXPECT_FLOAT_EQ(GIGammaToLinear(0.04045f), 0.04045f / 12.92f);
    // Above 1 a plain power takes over: 2^2.2 is about 4.59. Both parts give exactly 1 at 1, so
    // there is no jump between them.
    EXPECT_FLOAT_EQ(GIGammaToLinear(2.0f), std::pow(2.0f, 2.2f));
    EXPECT_FLOAT_EQ(GIGammaToLinear(1.0f), 1.0f);
    EXPECT_NEAR(GIGammaToLinear(0.5f), 0.214041f, 1e-5f);
    EXPECT_FLOAT_EQ(GILinearToGamma(0.002f), 12.92f * 0.002f);
    // Negative input gives 0, not a negative colour.
    EXPECT_FLOAT_EQ(GILinearToGamma(-1.0f), 0.0f);
    EXPECT_NEAR(GILinearToGamma(GIGammaToLinear(0.7f)), 0.7f, 1e-5f);
}

TEST(GILightFalloff, MatchesTheEngineAttenuationAtTheKitsSamples)
{
    // Entry 0 is where the light has faded out and entry 15 is its full strength. A table filled
    // the other way round would be brightest at the edge of the range.
    const float expected[kGILightFalloffSamples] = {0,        0,        0.0793201f, 0.122807f, 0.169184f, 0.21875f,
                                                    0.271845f, 0.328859f, 0.390244f, 0.456522f, 0.528302f, 0.606299f,
                                                    0.691358f, 0.784483f, 0.886878f, 1};
    const float* table = GILightFalloffTable();
    for (int i = 0; i < kGILightFalloffSamples; ++i)
        EXPECT_NEAR(table[i], expected[i], 1e-5f) << i;
}

class GIInputTest : public GITestEngine
{
protected:
    // The runtime manager is made last: its update calls take no settings as arguments, so the
    // lightmap and render settings must already be in the manager context when it works.
    void SetUp() override
    {
        GITestEngine::SetUp();
        m_Settings = static_cast<LightmapSettings*>(
            Object::Produce(LightmapSettings::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        m_Settings->Reset();
        SetManagerPtrInContext(ManagerContext::kLightmapSettings, m_Settings);
        m_Render = static_cast<RenderSettings*>(
            Object::Produce(RenderSettings::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        m_Render->Reset();
        SetManagerPtrInContext(ManagerContext::kRenderSettings, m_Render);
        m_GI = std::make_unique<GIRuntimeManager>(2);
        m_GI->CreateUpdateManager();
    }
    void TearDown() override
    {
        // The runtime manager goes first, while the lights and settings it reads still exist. The
        // context pointers are then cleared before the two settings objects are destroyed, so the
        // context does not point at a destroyed object in between.
        m_GI.reset();
        for (GameObject* object : m_Objects)
            DestroyGameObjectHierarchy(*object);
        SetManagerPtrInContext(ManagerContext::kRenderSettings, nullptr);
        SetManagerPtrInContext(ManagerContext::kLightmapSettings, nullptr);
        DestroyObjectImmediate(m_Render);
        DestroyObjectImmediate(m_Settings);
        GITestEngine::TearDown();
    }
    // The object is noted in m_Objects, and TearDown destroys it from there; the reference
    // returned is good until then.
    Light& NewLight(int32_t type)
    {
        GameObject* object = CreateGameObjectWithHideFlags("GI light", true, 0, "Transform", "Light", nullptr);
        m_Objects.push_back(object);
        Light& light = *object->QueryComponent<Light>();
        light.SetLightType(type);
        return light;
    }
    // Usable from CreateUpdateManager in SetUp until m_GI is reset in TearDown.
    HLRTManager& Manager() { return *m_GI->GetUpdateManager(); }

    LightmapSettings* m_Settings = nullptr;
    RenderSettings* m_Render = nullptr;
    std::unique_ptr<GIRuntimeManager> m_GI;
    std::vector<GameObject*> m_Objects;
};

TEST_F(GIInputTest, FlatAndGradientAmbientBuildTheEnvironment)
{
    m_Render->m_AmbientMode = 3;
    m_Render->m_AmbientSkyColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
    std::vector<float> texels;
    ASSERT_TRUE(BuildEnvironment(*m_Render, kGIEnvironmentResolution, texels));
    // Six cube faces of 8 x 8 texels with four floats each, 1536 floats.
    ASSERT_EQ(texels.size(), size_t(8 * 8 * 6 * 4));
    for (size_t t = 0; t < texels.size() / 4; ++t)
    {
        // The ambient colour is given in gamma space and the solver gets it linear: 0.5 becomes
        // 0.214.
        EXPECT_NEAR(texels[t * 4], 0.214f, 1e-3f);
        EXPECT_EQ(texels[t * 4 + 3], 1.0f);
    }

    m_Render->m_AmbientMode = 1;
    // Channels of 0 and 1 come through the gamma conversion unchanged, so the checks below can ask
    // for exact values.
    m_Render->m_AmbientSkyColor = ColorRGBAf(0, 0, 1, 1);
    m_Render->m_AmbientEquatorColor = ColorRGBAf(0, 1, 0, 1);
    m_Render->m_AmbientGroundColor = ColorRGBAf(1, 0, 0, 1);
    ASSERT_TRUE(BuildEnvironment(*m_Render, kGIEnvironmentResolution, texels));
    // Floats per face, 256. The faces follow one another in the order +X, -X, +Y, -Y, +Z, -Z, so
    // +Y starts at 512 and -Y at 768.
    const size_t face = 8 * 8 * 4;
    const float* plusY = &texels[2 * face];
    const float* minusY = &texels[3 * face];
    // The first texel is a corner of the face, the place furthest from straight up, and it is
    // already pure sky with nothing of the equator in it.
    EXPECT_EQ(plusY[2], 1.0f);
    EXPECT_EQ(plusY[0], 0.0f);
    EXPECT_EQ(minusY[0], 1.0f);
    EXPECT_EQ(minusY[2], 0.0f);
    EXPECT_EQ(texels[1], 1.0f); // +X is the equator
}

TEST_F(GIInputTest, TheEnvironmentIsSentOnlyWhenItChanges)
{
    m_Render->m_AmbientMode = 3;
    m_Render->m_AmbientSkyColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
    m_GI->UpdateEnvironment();
    // Nothing changed since the call before, so this one must send nothing.
    m_GI->UpdateEnvironment();
    // The sent data is taken in on the manager's side; Flush waits for that, so the counter read
    // next is up to date.
    Manager().Flush();
    EXPECT_EQ(Manager().EnvironmentSetsReceived(), 1);
    EXPECT_TRUE(Manager().HasEnvironment());
    m_Render->m_AmbientIntensity = 2.0f; // the intensity does not change a flat sky
    m_GI->UpdateEnvironment();
    m_Render->m_AmbientSkyColor.r = 1.0f;
    m_GI->UpdateEnvironment();
    Manager().Flush();
    // Four updates so far, but only the first one and the change of colour were sent.
    EXPECT_EQ(Manager().EnvironmentSetsReceived(), 2);

    // Baked environment lighting with baked lightmaps on: the hash is zero, the sky is cleared.
    m_Settings->GetGISettings().environmentLightingMode = 1;
    // A zero hash does not mean nothing to do: the update that follows has to take the sky sent
    // earlier out of the solver again.
    EXPECT_TRUE(EnvironmentHash(m_Render, &m_Settings->GetGISettings()).IsZero());
    m_GI->UpdateEnvironment();
    Manager().Flush();
    EXPECT_FALSE(Manager().HasEnvironment());
}

TEST_F(GIInputTest, OnlyRealtimeLightsThatBounceAreSent)
{
    Light& sun = NewLight(kLightDirectional);
    Light& baked = NewLight(kLightDirectional);
    baked.SetLightmapping(2);
    Light& dark = NewLight(kLightDirectional);
    dark.SetBounceIntensity(0.0f);
    std::vector<Light*> collected;
    // The light without bounce is still collected; it is held back later, when the lights are
    // sent.
    CollectGILights(kGILightBakeMask, collected);
    EXPECT_EQ(collected.size(), 2u) << "the baked light never takes part";

    m_GI->UpdateLights();
    Manager().Flush();
    EXPECT_EQ(Manager().LightCount(), 1u) << "the light without bounce is not sent";
    EXPECT_EQ(m_GI->GetLightSet().Size(), 2u) << "but its hash is kept";
    EXPECT_TRUE(m_GI->GetLightSet().Contains(LightHash(sun)));

    m_GI->UpdateLights(); // nothing changed
    // The intensity is part of the light's hash, so the kept set changes although nothing the
    // solver holds does.
    dark.SetIntensity(2.0f);
    m_GI->UpdateLights(); // a new hash, still no bounce
    Manager().Flush();
    // Three updates, one message. A new hash alone is no reason to send while the light does not
    // bounce.
    EXPECT_EQ(Manager().LightUpdatesReceived(), 1);
    dark.SetBounceIntensity(1.0f);
    m_GI->UpdateLights();
    Manager().Flush();
    EXPECT_EQ(Manager().LightCount(), 2u);

    // Turning the light's game object off takes it out of the solver on the next update.
    sun.GetGameObject().Deactivate(0);
    m_GI->UpdateLights();
    Manager().Flush();
    // The sun is gone; the light that was given its bounce back is the one left.
    EXPECT_EQ(Manager().LightCount(), 1u);
}

TEST_F(GIInputTest, AMovedPointLightChangesItsHashInTheSameUpdate)
{
    Light& point = NewLight(kLightPoint);
    m_GI->UpdateLights();
    const Hash128 before = LightHash(point);
    EXPECT_TRUE(m_GI->GetLightSet().Contains(before));
    SetPosition(*point.GetGameObject().QueryComponent<Transform>(), Vector3f(0.0f, 3.0f, 0.0f));
    // No update runs between the move and this call: the hash is worked out from the light's
    // present position.
    const Hash128 after = LightHash(point);
    ASSERT_NE(before, after);
    m_GI->UpdateLights();
    EXPECT_FALSE(m_GI->GetLightSet().Contains(before));
    EXPECT_TRUE(m_GI->GetLightSet().Contains(after));
    // The old hash is replaced. Were it kept, the set would grow by one with each move of the
    // light.
    EXPECT_EQ(m_GI->GetLightSet().Size(), 1u);

    GILightValues values;
    ASSERT_TRUE(MakeGILightValues(point, values));
    EXPECT_FLOAT_EQ(values.position[1], 3.0f);
    EXPECT_FLOAT_EQ(values.position[3], 1.0f);
}

TEST_F(GIInputTest, SpotAnglesAndColourReachTheLightValues)
{
    Light& spot = NewLight(kLightSpot);
    spot.SetSpotAngle(90.0f);
    spot.SetColor(ColorRGBAf(0.5f, 1.0f, 0.25f, 1.0f));
    spot.SetIntensity(1.0f);
    GILightValues values;
    ASSERT_TRUE(MakeGILightValues(spot, values));
    // The angle passed on is the full cone in radians, not the half angle: 90 degrees gives pi /
    // 2.
    EXPECT_NEAR(values.outerAngle, 3.14159265f / 2.0f, 1e-5f);
    // Half of 90 degrees has a tangent of 1, so the expected inner half angle is simply
    // atan(0.71875) = 0.6232, and the full one 1.2464, about 71 degrees.
    EXPECT_NEAR(values.innerAngle, 2.0f * std::atan(0.71875f), 1e-5f);
    EXPECT_NEAR(values.innerAngle, 1.2464f, 1e-4f);
    // With an intensity of 1 the colour is changed by the gamma conversion alone, 0.5 to 0.214.
    EXPECT_NEAR(values.colour[0], GIGammaToLinear(0.5f), 1e-6f);
    Light& area = NewLight(kLightArea);
    // An area light has no values to give: the call reports false and the light cannot be passed
    // on.
    EXPECT_FALSE(MakeGILightValues(area, values));
}

// Spot and point lights reach the solver with their position, range and falloff table, the spot
// light with its cone angles as well.
TEST_F(GIInputTest, SpotAndPointLightsAreSentWithTheirPlaceRangeAndFalloff)
{
    Light& spot = NewLight(kLightSpot);
    spot.SetSpotAngle(90.0f);
    spot.SetRange(4.0f);
    SetPosition(*spot.GetGameObject().QueryComponent<Transform>(), Vector3f(1.0f, 2.0f, 3.0f));
    Light& point = NewLight(kLightPoint);
    point.SetRange(2.5f);
    m_GI->UpdateLights();
    Manager().Flush();
    EXPECT_EQ(Manager().LightCount(), 2u);

    const struct
    {
        Light* light;
        int32_t type;
        float range;
    } cases[] = {{&spot, gikit::kLightTypeSpot, 4.0f}, {&point, gikit::kLightTypePoint, 2.5f}};
    for (const auto& c : cases)
    {
        GILightValues values;
        gikit::Light kit;
        // The same two steps as for a light that is sent: the engine light gives plain values, and
        // those together with the light's hash give the kit's light.
        ASSERT_TRUE(MakeGILightValues(*c.light, values));
        ASSERT_TRUE(MakeGIKitLight(LightHash(*c.light), values, kit));
        EXPECT_EQ(kit.type, c.type);
        EXPECT_FLOAT_EQ(kit.range, c.range);
        for (int k = 0; k < 3; ++k)
            EXPECT_FLOAT_EQ(kit.position[k], values.position[k]) << k;
        EXPECT_FLOAT_EQ(kit.falloff[0], 0.0f);
        // The same entries as in the falloff table test above, so the table reaches the kit's
        // light in the same order.
        EXPECT_NEAR(kit.falloff[2], 0.0793201f, 1e-6f);
        EXPECT_FLOAT_EQ(kit.falloff[15], 1.0f);
        const Hash128 hash = LightHash(*c.light);
        // The kit's id is the light's hash byte for byte, so a light that has moved or changed
        // arrives under a new id.
        EXPECT_EQ(std::memcmp(kit.id.bytes, hash.bytes, 16), 0);
    }
    GILightValues values;
    gikit::Light kit;
    ASSERT_TRUE(MakeGILightValues(spot, values));
    ASSERT_TRUE(MakeGIKitLight(LightHash(spot), values, kit));
    EXPECT_FLOAT_EQ(kit.position[1], 2.0f);
    EXPECT_NEAR(kit.outerAngle, 3.14159265f / 2.0f, 1e-5f);
    EXPECT_NEAR(kit.innerAngle, 1.2464f, 1e-4f);
}
// A quad that fills its system's lightmap, lit by a material of albedo (0.5, 0.25, 1) and an
// emissive one of (0.8, 0, 0).
class GIAlbedoTest : public GIInputTest
{
protected:
    // Everything the runtime manager reads is put in place before UpdateGIData at the end: the
    // atlas and system in the mapping, the data files on disk, and the renderer with its mesh and
    // material.
    void SetUp() override
    {
        GIInputTest::SetUp();
        m_System = TestHash(0x80, 3);
        EnlightenSceneMapping& mapping = m_Settings->GetEnlightenSceneMapping();
        EnlightenSystemAtlasInformation atlas;
        atlas.atlasSize = 8;
        atlas.atlasHash = TestHash(0x80, 1);
        mapping.GetSystemAtlases().push_back(atlas);
        EnlightenSystemInformation system;
        system.inputSystemHash = m_System;
        system.radiositySystemHash = m_System;
        // The system owns the stretch of the renderer list that starts at index 0 and is one long.
        // It has to agree with the record pushed further down, which names system 0 in return.
        system.rendererIndex = 0;
        system.rendererSize = 1;
        mapping.GetSystems().push_back(system);
        ASSERT_TRUE(WriteFixtureSystem(EngineString(m_Temp.Path().c_str()), m_System, 4, 4));

        m_Object = CreateGameObjectWithHideFlags("Quad", true, 0, "Transform", "MeshFilter", "MeshRenderer", nullptr);
        m_Objects.push_back(m_Object);
        m_Mesh = static_cast<Mesh*>(Object::Produce(Mesh::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        m_Mesh->Reset();
        const Vector3f positions[4] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 0, 1), Vector3f(0, 0, 1)};
        m_Mesh->SetVertices(positions, 4);
        // Channel 2 places the corners of the quad on the corners of the unit square, so every
        // texel of the system is covered and the tests can expect the same value in all of them.
        const float uv[8] = {0, 0, 1, 0, 1, 1, 0, 1};
        m_Mesh->SetUv(2, uv, 2, 4);
        const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
        m_Mesh->SetIndices(indices, 6, 0, kMeshTopologyTriangles, kMeshIndices16Bit);
        m_Object->QueryComponent<MeshFilter>()->SetSharedMesh(m_Mesh);
        m_Material = Material::CreateMaterial(nullptr, 0);
        m_Material->GetSavedProperties().colors[FastPropertyName("_Color").index] = ColorRGBAf(0.5f, 0.25f, 1.0f, 1.0f);
        m_Material->GetSavedProperties().colors[FastPropertyName("_EmissionColor").index] =
            ColorRGBAf(0.8f, 0.0f, 0.0f, 1.0f);
        m_Material->SetLightmapFlags(1);
        MeshRenderer& renderer = *m_Object->QueryComponent<MeshRenderer>();
        renderer.SetMaterialCount(1);
        renderer.SetMaterial(PPtr<Material>(m_Material), 0);
        EnlightenRendererInformation record;
        record.renderer = PPtr<Object>(&renderer);
        record.systemId = 0;
        record.instanceHash = TestHash(0x81, 5);
        mapping.GetRenderers().push_back(record);
        // Built once the record is in the list; a renderer added after this would not be found by
        // the calls that take a renderer.
        mapping.BuildRendererLookup();
        m_GI->UpdateGIData(m_Temp.Path().c_str());
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so the tests can
        // take one registered system for granted.
        ASSERT_EQ(m_GI->RegisteredSystemCount(), 1u);
    }
    void TearDown() override
    {
        // The base class resets it again, which does nothing on an empty pointer. It goes here
        // already because the material and mesh it draws are destroyed next.
        m_GI.reset();
        DestroyObjectImmediate(m_Material);
        for (GameObject* object : m_Objects)
            DestroyGameObjectHierarchy(*object);
        // The base TearDown goes through the same list, so it must find it empty or it would
        // destroy the objects a second time.
        m_Objects.clear();
        DestroyObjectImmediate(m_Mesh);
        GIInputTest::TearDown();
    }

    TempFolder m_Temp;
    LogCapture m_Log;
    Hash128 m_System;
    GameObject* m_Object = nullptr;
    Mesh* m_Mesh = nullptr;
    Material* m_Material = nullptr;
};

TEST_F(GIAlbedoTest, TheFrameRendersAlbedoAndEmissionAndSendsThem)
{
    // Registering the system already marked its materials as pending, so the first Update has
    // something to draw without being asked.
    EXPECT_EQ(m_GI->GetPendingMaterialUpdates().count(m_System), 1u);
    m_GI->Update();
    EXPECT_TRUE(m_GI->GetPendingMaterialUpdates().empty());
    EXPECT_EQ(m_GI->GetAlbedoUploadCount(), 1);
    const std::vector<uint8_t>* albedo = m_GI->GetSystemAlbedo(m_System);
    const std::vector<uint8_t>* emission = m_GI->GetSystemEmission(m_System);
    ASSERT_NE(albedo, nullptr);
    ASSERT_NE(emission, nullptr);
    ASSERT_EQ(albedo->size(), 4u * 4u * 4u);
    for (size_t t = 0; t < 16; ++t)
    {
        // The bytes hold the gamma colour, rounded to the nearest: 0.5 x 255 = 127.5 gives 128,
        // 0.25 x 255 = 63.75 gives 64. The third channel stops at 0.97 x 255 = 247.35, so 247, and
        // the emission's 0.8 gives 204.
        EXPECT_EQ((*albedo)[t * 4 + 0], 128) << t;
        EXPECT_EQ((*albedo)[t * 4 + 1], 64) << t;
        EXPECT_EQ((*albedo)[t * 4 + 2], uint8_t(0.97f * 255.0f + 0.5f)) << t << ": channels stop at 0.97";
        EXPECT_EQ((*albedo)[t * 4 + 3], 255) << t;
        EXPECT_EQ((*emission)[t * 4 + 0], 204) << t;
    }
    // The fixture's chart mask has the albedo's size, not the render's: reported once.
    EXPECT_TRUE(m_Log.Contains("its chart mask is 4x4, not the 8x8 of its albedo render"));
    // Marks all systems again so that the next Update draws a second time; the warning count must
    // still be 1 after it.
    m_GI->UpdateAllSystemMaterials();
    m_GI->Update();
    EXPECT_EQ(m_Log.Count(kLogTypeWarning), 1u);
}

// The albedo is the material's colour times its main texture where the mesh has texture
// coordinates: a texture white on its left half and black on its right darkens the right half of
// the system's albedo only; the emission takes no texture.
TEST_F(GIAlbedoTest, TheAlbedoTakesTheMainTextureAtTheMeshsTextureCoordinates)
{
    // The same corners as in channel 2, so the texture lies straight across the system: its left
    // pixel covers columns 0 and 1, its right pixel columns 2 and 3.
    const float uv[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    m_Mesh->SetUv(0, uv, 2, 4);
    auto* texture = static_cast<Texture2D*>(
        Object::Produce(Texture2D::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    texture->Reset();
    ASSERT_TRUE(texture->InitTexture(2, 1, kTexFormatRGBA32));
    texture->SetPixel(0, 0, 0, ColorRGBAf(1, 1, 1, 1));
    texture->SetPixel(0, 1, 0, ColorRGBAf(0, 0, 0, 1));
    m_Material->GetSavedProperties().textures[FastPropertyName("_MainTex").index].texture =
        PPtr<Texture>(texture);
    m_GI->Update();
    const std::vector<uint8_t>* albedo = m_GI->GetSystemAlbedo(m_System);
    const std::vector<uint8_t>* emission = m_GI->GetSystemEmission(m_System);
    ASSERT_NE(albedo, nullptr);
    ASSERT_NE(emission, nullptr);
    for (size_t y = 0; y < 4; ++y)
        for (size_t x = 0; x < 4; ++x)
        {
            const uint8_t* texel = &(*albedo)[(y * 4 + x) * 4];
            // White leaves the material's colour as it was and black makes it 0. No column lies in
            // between, so the edge of the texture must fall exactly between columns 1 and 2.
            const uint8_t expected[3] = {uint8_t(x < 2 ? 128 : 0), uint8_t(x < 2 ? 64 : 0),
                                         uint8_t(x < 2 ? uint8_t(0.97f * 255.0f + 0.5f) : 0)};
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(texel[c], expected[c]) << x << "," << y << " " << c;
            EXPECT_EQ((*emission)[(y * 4 + x) * 4], 204) << x << "," << y;
        }
    // Taken out of the material before the texture is destroyed, so the material is not left
    // naming a texture that is gone.
    m_Material->GetSavedProperties().textures.erase(FastPropertyName("_MainTex").index);
    DestroyObjectImmediate(texture);
}

TEST_F(GIAlbedoTest, AnAnimatedEmissionColourReachesTheSolver)
{
    // Works off the update pending from SetUp first, so that what is pending below comes from the
    // emission colour alone.
    m_GI->Update();
    MeshRenderer& renderer = *m_Object->QueryComponent<MeshRenderer>();
    EXPECT_TRUE(m_GI->SetRendererEmissive(renderer, ColorRGBAf(0.0f, 0.5f, 0.0f, 1.0f)));
    EXPECT_EQ(m_GI->GetPendingAlbedoUploads().count(m_System), 1u);
    // The stored bytes change within the call itself, before any Update. The new colour replaces
    // the material's: red falls from 204 to 0 and green becomes 128.
    const std::vector<uint8_t>& emission = *m_GI->GetSystemEmission(m_System);
    EXPECT_EQ(emission[0], 0);
    EXPECT_EQ(emission[1], 128);
    m_GI->Update();
    EXPECT_TRUE(m_GI->GetPendingAlbedoUploads().empty());
    // A renderer the mapping does not know changes nothing.
    GameObject* other = CreateGameObjectWithHideFlags("Other", true, 0, "Transform", "MeshFilter", "MeshRenderer", nullptr);
    m_Objects.push_back(other);
    // Both calls tell a renderer without a record in the mapping by returning false; the mapped
    // one on the last line gives true.
    EXPECT_FALSE(m_GI->SetRendererEmissive(*other->QueryComponent<MeshRenderer>(), ColorRGBAf(1, 1, 1, 1)));
    EXPECT_FALSE(m_GI->UpdateRendererMaterials(*other->QueryComponent<MeshRenderer>()));
    EXPECT_TRUE(m_GI->UpdateRendererMaterials(renderer));
}

// An animated emission colour reaches the solver converted from gamma to linear on its own, not
// through the meta image's bytes (which stop at 0.97): above 1 it gives c^2.2, so 2.0 is brighter
// than 1.0; below 1 the sRGB curve of the exact value.
TEST_F(GIAlbedoTest, AnAnimatedEmissionAboveOneKeepsItsStrengthInTheSolver)
{
    // One value above 1, the two ends and one between: the solver should hold about 4.59, 1, 0.214
    // and 0. Through the bytes, 1 and 2 would both have come out as the same value.
    const float cases[] = {2.0f, 1.0f, 0.5f, 0.0f};
    m_GI->Update();
    MeshRenderer& renderer = *m_Object->QueryComponent<MeshRenderer>();
    for (float red : cases)
    {
        ASSERT_TRUE(m_GI->SetRendererEmissive(renderer, ColorRGBAf(red, 0.25f, 0.0f, 1.0f)));
        m_GI->Update();
        // The solver's side takes the colour in on its own thread; waiting here is what allows
        // this thread to read the system afterwards.
        m_GI->GetUpdateManager()->Flush();
        const gikit::CpuSystem* system = m_GI->GetUpdateManager()->FindSystem(ToGuid(m_System));
        ASSERT_NE(system, nullptr);
        const float expected = red > 1.0f ? std::pow(red, 2.2f) : GIGammaToLinear(red);
        size_t checked = 0;
        // One entry per albedo texel, negative where the texel belongs to no cluster. Several
        // texels can name the same cluster, which is then simply checked again.
        for (int32_t cluster : system->GetData().albedoTexelClusters)
        {
            if (cluster < 0)
                continue;
            const float* emission = system->ClusterEmission(uint32_t(cluster));
            EXPECT_NEAR(emission[0], expected, 1e-4f) << "red " << red << ", cluster " << cluster;
            // The green stays at 0.25, about 0.051 linear, whatever the red is, so each channel is
            // converted for itself.
            EXPECT_NEAR(emission[1], GIGammaToLinear(0.25f), 1e-4f)
                << "red " << red << ", cluster " << cluster;
            EXPECT_EQ(emission[2], 0.0f);
            ++checked;
        }
        // Without this, a system whose texels all lacked a cluster would pass with nothing
        // compared.
        EXPECT_GT(checked, 0u);
    }
}

// Clearing the manager forgets the emission colours set through the renderers: the same scene
// loaded again draws its material's own emission.
TEST_F(GIAlbedoTest, ClearForgetsTheAnimatedEmissionColours)
{
    m_GI->Update();
    MeshRenderer& renderer = *m_Object->QueryComponent<MeshRenderer>();
    ASSERT_TRUE(m_GI->SetRendererEmissive(renderer, ColorRGBAf(0.0f, 0.5f, 0.0f, 1.0f)));
    // Makes sure the colour really was in force, otherwise the checks after Clear would prove
    // nothing.
    ASSERT_EQ((*m_GI->GetSystemEmission(m_System))[1], 128);
    m_GI->Clear();
    // Clear has dropped the system as well, so it is loaded and registered again from the same
    // files and mapping.
    m_GI->UpdateGIData(m_Temp.Path().c_str());
    ASSERT_EQ(m_GI->RegisteredSystemCount(), 1u);
    m_GI->Update();
    const std::vector<uint8_t>* emission = m_GI->GetSystemEmission(m_System);
    ASSERT_NE(emission, nullptr);
    for (size_t t = 0; t < 16; ++t)
    {
        EXPECT_EQ((*emission)[t * 4 + 0], 204) << t << ": the material's own (0.8, 0, 0)";
        EXPECT_EQ((*emission)[t * 4 + 1], 0) << t;
    }
}

TEST_F(GIAlbedoTest, WithoutARenderDeviceNothingIsRenderedOrSent)
{
    // The device is taken away in both places it can be reached from. The scoped one returns by
    // itself at the end of the test; this one is put back by hand in the last line.
    SetRealGfxDevice(nullptr);
    ScopedEngineService<GfxDevice*> noDevice(&EngineServices::gfxDevice, nullptr);
    m_GI->Update();
    EXPECT_TRUE(m_Log.Contains("Error: Global Illumination requires a graphics device to render albedo."));
    // No buffer is made at all, rather than a black one that could be taken for a drawn albedo.
    EXPECT_EQ(m_GI->GetSystemAlbedo(m_System), nullptr);
    EXPECT_EQ(m_GI->GetAlbedoUploadCount(), 0);
    SetRealGfxDevice(m_Device);
}
} // namespace
