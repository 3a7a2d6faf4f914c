// Light halos: the halo manager's entries and handles, a light's entry following the light, the
// strips the vertex jobs write, and one draw of every visible halo.
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <vector>
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/Halos.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Transform/TransformOperations.h"
#include "TestSupport/NullRenderDevice.h"

namespace
{
// Tests either work on the manager and vertex writer directly or call PrepareDrawing first for a
// full RenderHalos. TearDown does not empty the halo list, so a test that adds entries by hand
// removes them itself.
class HaloTest : public CameraTest
{
protected:
    void TearDown() override
    {
        SetManagerPtrInContext(ManagerContext::kGraphicsSettings, nullptr);
        for (Object* object : m_Objects)
            DestroyObjectImmediate(object);
        m_Objects.clear();
        Shader::DestroyDefaultRuntimeShader();
        // Takes the test device out of the engine services before the base fixture shuts down. It
        // is a no-op for tests that never called PrepareDrawing.
        m_Service.reset();
        CameraTest::TearDown();
    }
    HaloManager& Halos()
    {
        EXPECT_NE(GetHaloManager(), nullptr) << "the graphics settings class holds it";
        return *GetHaloManager();
    }
    // Records the game object and not the light, because destroying the object takes its
    // components with it.
    Light& NewLight(const char* name)
    {
        GameObject* object = CreateGameObjectWithHideFlags(name, true, 0, "Transform", "Light", nullptr);
        m_Objects.push_back(object);
        return *object->QueryComponent<Light>();
    }
    // Graphics settings whose halo shader has one (grab) pass, and a device to draw on.
    void PrepareDrawing()
    {
        GetGraphicsCaps().supportsRenderTextures = true;
        auto* shader = static_cast<Shader*>(
            Object::Produce(Shader::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        shader->Reset();
        shader->SetName("Hidden/Internal-Halo");
        shader->GetParsedForm().m_Name = "Hidden/Internal-Halo";
        shader->GetParsedForm().m_SubShaders.emplace_back().m_Passes.emplace_back().m_Type =
            Shadrix::kPassGrab;
        shader->MarkForRebuild();
        shader->EnsureRuntimeShader();
        auto* settings = static_cast<GraphicsSettings*>(
            Object::Produce(GraphicsSettings::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        settings->Reset();
        settings->GetBuiltinShaderSettings(kBuiltinShaderLightHalo).m_Shader = PPtr<Shader>(shader);
        // RenderHalos finds its shader through the settings in this slot, so drawing needs them
        // here and not merely created.
        SetManagerPtrInContext(ManagerContext::kGraphicsSettings, settings);
        m_Objects.push_back(settings);
        m_Objects.push_back(shader);
        m_Service = std::make_unique<ScopedEngineService<GfxDevice*>>(&EngineServices::gfxDevice, &m_Device);
    }
    // Builds an entry for the vertex writer without going through RenderHalos. The view position
    // is set equal to the position, as an identity view matrix would give, so a negative z lies in
    // front of the camera.
    HaloEntry Entry(float x, float y, float z, float size, ColorRGBA32 color = ColorRGBA32(200, 100, 50, 255))
    {
        HaloEntry entry;
        entry.position = Vector3f(x, y, z);
        entry.viewPosition = entry.position;
        entry.size = size;
        entry.color = color;
        entry.handle = 1;
        return entry;
    }
    // Mirrors the bytes that WriteHaloVertices produces: three floats, four colour bytes and two
    // floats, 24 bytes in all. The buffer is reinterpreted as this type, so a change to the
    // written format must be made here too.
    struct Vertex
    {
        float x, y, z;
        ColorRGBA32 color;
        float u, v;
    };
    static std::vector<Vertex> Strip(const HaloJobBlock& block, bool linear)
    {
        std::vector<Vertex> vertices(size_t(block.count) * kHaloVertexCount);
        WriteHaloVertices(block, linear, reinterpret_cast<uint8_t*>(vertices.data()));
        return vertices;
    }

    NullRenderDevice m_Device;
    // Declared after the device it points to, so it is destroyed first.
    std::unique_ptr<ScopedEngineService<GfxDevice*>> m_Service;
    std::vector<Object*> m_Objects;
};
} // namespace

// A new handle is the last entry's plus one, which is why removing 3 from 1, 2, 3 makes the next
// one 3 again. Removing 2 from the middle then leaves 1 and 3 with their handles unchanged, and
// the unknown 42 is ignored.
TEST_F(HaloTest, HandlesFollowTheLastEntryAndRemovalsKeepTheOrder)
{
    HaloManager& halos = Halos();
    EXPECT_EQ(halos.AddHalo(), 1);
    EXPECT_EQ(halos.AddHalo(), 2);
    EXPECT_EQ(halos.AddHalo(), 3);
    // A reference into the list, read before any removal can shift or drop the entry.
    const HaloEntry& fresh = halos.GetHalos()[0];
    EXPECT_EQ(fresh.size, 1.0f);
    EXPECT_EQ(fresh.layerMask, 1u);
    EXPECT_EQ(fresh.color.a, 255);
    halos.RemoveHalo(3);
    EXPECT_EQ(halos.AddHalo(), 3) << "the removed last entry's handle comes back";
    halos.RemoveHalo(2);
    halos.RemoveHalo(42);
    ASSERT_EQ(halos.GetHalos().size(), 2u);
    EXPECT_EQ(halos.GetHalos()[0].handle, 1);
    EXPECT_EQ(halos.GetHalos()[1].handle, 3);
    EXPECT_EQ(halos.FindHalo(2), nullptr);
    // Empties the list, because another test's first handle is 1 only if no entry is left over.
    halos.RemoveHalo(1);
    halos.RemoveHalo(3);
}

// Drives a light through its setters and looks at its entry in the manager. Handle 0 stands for no
// entry.
TEST_F(HaloTest, ALightsEntryFollowsItsValuesAndGoesWhenItStopsDrawing)
{
    Light& light = NewLight("Lamp");
    EXPECT_EQ(light.GetHaloHandle(), 0) << "no halo unless asked";
    light.SetDrawHalo(true);
    ASSERT_NE(light.GetHaloHandle(), 0);
    light.SetRange(10.0f);
    light.SetColor(ColorRGBAf(1.0f, 0.5f, 0.25f, 1.0f));
    SetPosition(*light.GetGameObject().GetTransform(), Vector3f(1, 2, 3));
    const HaloEntry* entry = Halos().FindHalo(light.GetHaloHandle());
    ASSERT_NE(entry, nullptr);
    EXPECT_FLOAT_EQ(entry->size, 5.0f) << "strength 0.5 x range 10";
    EXPECT_EQ(entry->position, Vector3f(1, 2, 3));
    // The strength 0.5 becomes about 0.735 on the gamma curve and scales each channel: green 0.5
    // gives 94 and blue 0.25 gives 47 after rounding.
    const float gamma = LinearToGamma(0.5f);
    EXPECT_EQ(entry->color.r, uint8_t(std::min(1.0f, gamma) * 255.0f + 0.5f));
    EXPECT_EQ(entry->color.g, uint8_t(0.5f * gamma * 255.0f + 0.5f));
    EXPECT_EQ(entry->color.b, uint8_t(0.25f * gamma * 255.0f + 0.5f));

    light.SetLightType(kLightArea);
    light.SetAreaSize(Vector2f(2.0f, 6.0f));
    // Looked up by handle again instead of reusing the old pointer. The size is now 0.5 times the
    // larger side: 0.5 x 6 = 3.
    entry = Halos().FindHalo(light.GetHaloHandle());
    ASSERT_NE(entry, nullptr);
    EXPECT_FLOAT_EQ(entry->size, 3.0f) << "an area light's larger side";

    light.GetGameObject().SetLayer(4);
    // The mask is checked after another setter has run, so the test does not claim that the layer
    // change alone refreshes the entry.
    light.SetIntensity(2.0f);
    EXPECT_EQ(Halos().FindHalo(light.GetHaloHandle())->layerMask, 1u << 4);

    light.SetEnabled(false);
    EXPECT_EQ(light.GetHaloHandle(), 0);
    EXPECT_TRUE(Halos().GetHalos().empty());
    // The wish to draw a halo survives disabling: no second SetDrawHalo call is needed for a new
    // entry.
    light.SetEnabled(true);
    EXPECT_NE(light.GetHaloHandle(), 0) << "enabled again, it draws again";
    light.SetDrawHalo(false);
    EXPECT_EQ(light.GetHaloHandle(), 0);
    EXPECT_TRUE(Halos().GetHalos().empty());
}

TEST_F(HaloTest, HaloColoursScaleWithIntensityAndTheGammaOfTheStrength)
{
    const ColorRGBA32 none = ComputeHaloColor(ColorRGBAf(1, 1, 1, 1), 1.0f, 0.0f);
    EXPECT_EQ(none.r, 0);
    EXPECT_EQ(none.a, 0) << "strength 0 gives black halos";
    // 0.5 x intensity 4 x strength 1 is 2, well above 1, so the channel must stop at 255 and not
    // wrap round.
    const ColorRGBA32 full = ComputeHaloColor(ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f), 4.0f, 1.0f);
    EXPECT_EQ(full.r, 255) << "clamped";
    const ColorRGBA32 low = ComputeHaloColor(ColorRGBAf(1, 1, 1, 1), 1.0f, 0.002f);
    // 0.002 lies below the curve's threshold of about 0.0031, where it is a plain factor: 0.002 x
    // 12.92 x 255 is about 6.6, which rounds to 7.
    EXPECT_EQ(low.g, uint8_t(0.002f * 12.92f * 255.0f + 0.5f)) << "the linear part of the curve";
}

// Feeds hand-made blocks to the vertex writer and compares the 21 vertices with positions worked
// out here, then repeats it nearer to the camera and in linear colour space.
TEST_F(HaloTest, AStripHasACentreAndEightRingPointsAndFadesNearTheCamera)
{
    HaloJobBlock block;
    block.entries[0] = Entry(1, 2, -10, 2);
    block.count = 1;
    std::vector<Vertex> strip = Strip(block, false);
    ASSERT_EQ(strip.size(), 21u);
    // Ring offsets in units of the halo's size, starting at the left middle. The corners use the
    // full size on both axes, so the outline is a square.
    const float ringX[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
    const float ringY[8] = {0, -1, -1, -1, 0, 1, 1, 1};
    for (int i = 0; i < 21; ++i)
    {
        // c, c, r0, c, r1, ..., c, r7, c, r0, c, c
        const bool centre = i % 2 == 1 || i == 0 || i == 20;
        SCOPED_TRACE(i);
        if (centre)
        {
            EXPECT_FLOAT_EQ(strip[i].x, 1.0f);
            // The centre is pulled towards the camera by a third of the size, here from -10 to
            // about -9.33, while the ring stays at the halo's depth.
            EXPECT_FLOAT_EQ(strip[i].z, -10.0f + 0.333f * 2.0f);
            EXPECT_EQ(strip[i].u, 0.5f);
        }
        else
        {
            // Ring points sit at the even indices 2 to 18: index 2 gives 0, index 16 gives 7, and
            // index 18 wraps to 0 and closes the ring.
            const int ring = (i / 2 - 1) % 8;
            EXPECT_FLOAT_EQ(strip[i].x, 1.0f + 2.0f * ringX[ring]);
            EXPECT_FLOAT_EQ(strip[i].y, 2.0f + 2.0f * ringY[ring]);
            EXPECT_FLOAT_EQ(strip[i].z, -10.0f);
        }
        EXPECT_EQ(strip[i].color.r, 200) << "beyond twice its size no fade";
    }
    EXPECT_EQ(strip[2].u, 0.0f);
    EXPECT_EQ(strip[2].v, 0.5f);
    EXPECT_EQ(strip[18].x, strip[2].x) << "the ring closes on r0";

    // 1.5 x size in front: k = 128, each channel x 129 / 256.
    block.entries[0] = Entry(0, 0, -3, 2);
    strip = Strip(block, false);
    // Integer division cuts the fraction off: 25800 / 256 gives 100, and for alpha 32895 / 256
    // gives 128. Alpha fades along with the colour.
    EXPECT_EQ(strip[0].color.r, 200 * 129 / 256);
    EXPECT_EQ(strip[0].color.a, 255 * 129 / 256);
    // Linear colour space: r, g and b converted, alpha kept.
    block.entries[0] = Entry(0, 0, -10, 2, ColorRGBA32(128, 255, 0, 77));
    strip = Strip(block, true);
    EXPECT_EQ(strip[0].color.r, uint8_t(GammaToLinear(128.0f / 255.0f) * 255.0f + 0.5f));
    EXPECT_EQ(strip[0].color.g, 255);
    EXPECT_EQ(strip[0].color.a, 77);
}

// Runs RenderHalos over one list under changing conditions: plain, with a replacement shader, with
// a culling mask and with everything behind the camera. The return value counts the halos drawn,
// and the device's record shows whether a draw was made.
TEST_F(HaloTest, EveryVisibleHaloGoesIntoOneDraw)
{
    PrepareDrawing();
    HaloManager& halos = Halos();
    auto add = [&](float x, float z)
    {
        HaloEntry& entry = *halos.FindHalo(halos.AddHalo());
        entry.position = Vector3f(x, 0, z);
        entry.size = 1.0f;
    };
    for (int i = 0; i < 65; ++i)
        add(float(i), -10.0f);
    add(0.0f, -1.0f); // touches the camera: not drawn
    Matrix4x4f identity;
    identity.SetIdentity();
    CullResults results;
    m_Device.SetViewMatrix(identity);
    Matrix4x4f world;
    world.SetIdentity();
    // Element 12 is the x translation. A value other than identity makes it visible whether the
    // draw puts the caller's world matrix back.
    world[12] = 5.0f;
    m_Device.SetWorldMatrix(world);
    EXPECT_EQ(RenderHalos(results, GetGlobalShaderState(), identity), 65);
    // A reference to the device's own record, so later draws show up in it: the size stays 1 when
    // nothing is drawn and becomes 2 after the single-halo draw.
    const std::vector<NullDynamicVBO::DrawnChunk>& drawn = m_Device.GetNullDynamicVBO().drawn;
    ASSERT_EQ(drawn.size(), 1u) << "one draw call";
    EXPECT_EQ(drawn[0].vertexCount, 65u * 21u);
    EXPECT_EQ(drawn[0].topology, 1u) << "a triangle strip";
    EXPECT_EQ(drawn[0].vertices.size(), 65u * 21u * kHaloVertexStride);
    EXPECT_EQ(m_Device.GetWorldMatrix()[12], 5.0f) << "the world matrix restored";

    CullResults replaced;
    // Any non-null pointer serves here. It does not point to a real shader, so it must not be read
    // through.
    replaced.replacementShader = reinterpret_cast<Shader*>(&replaced);
    EXPECT_EQ(RenderHalos(replaced, GetGlobalShaderState(), identity), 0) << "no halos with a replacement";
    EXPECT_EQ(drawn.size(), 1u);

    // A current camera whose culling mask lacks the halos' layer draws none of them; one on a layer
    // it keeps is drawn.
    Camera* camera = AddedCamera();
    // Clears bit 0, the layer that new entries have by default, and keeps all others. The entry
    // moved to layer 5 below is then the only one to pass.
    camera->SetCullingMask(~1u);
    GetRenderManager().SetCurrentCamera(camera);
    EXPECT_EQ(RenderHalos(results, GetGlobalShaderState(), identity), 0);
    halos.GetHalos()[3].layerMask = 1u << 5;
    EXPECT_EQ(RenderHalos(results, GetGlobalShaderState(), identity), 1);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[1].vertexCount, 21u);
    // The camera stops being current before its object is handed over for destruction, and the
    // last check then runs without a culling mask.
    GetRenderManager().SetCurrentCamera(nullptr);
    m_Objects.push_back(camera->GetGameObjectPtr());

    // Moved 20 units away from the camera, every halo is behind it.
    Matrix4x4f away;
    away.SetIdentity();
    // Element 14 is the z translation: the halos at -10 move to +10 and the one at -1 to +19, and
    // positive z is behind the camera.
    away[14] = 20.0f;
    EXPECT_EQ(RenderHalos(results, GetGlobalShaderState(), away), 0);
    EXPECT_EQ(drawn.size(), 2u);
    // Removes by handle from the back until nothing is left for the next test to find.
    while (!halos.GetHalos().empty())
        halos.RemoveHalo(halos.GetHalos().back().handle);
}
