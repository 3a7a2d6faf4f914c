// The UI toolkit's panels drawn on Mesa through an orthographic camera of one unit per pixel into a
// render texture, each frame compared with a golden image within 1 per channel: coloured quad
// widgets at three depths with two materials; the same under a soft-clip panel (softness 8) with
// one widget half outside; a texture-mask panel; nested soft clips (clip count 2) with the inner
// panel rotated 30 degrees about z. SKARROW_WRITE_GOLDEN_IMAGES=1 writes the images instead.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/UIFrameCapture.h"
#include "Managed/Skarrow/Tests/UIGLESTest.h"
#include "Managed/Skarrow/UI/UIShaderNames.h"
#include "Platform/GLES/PlatformGLES.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Cil/AddComponentFromScripting.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIWidget.h"
#include "SkarrowTests/ProbeWidget.h"
#include "TestSupport/GoldenImage.h"
#include "TestSupport/RequireGLESDisplay.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/Material.h"
#include "VexelEngine/Texture.h"
#include "VexelEngine/Transform.h"

namespace SkarrowUIPanelGLESTests
{
// The stored golden images were rendered at this size, so a change to either constant means
// writing them again.
constexpr int32_t kFrameWidth = 160;
constexpr int32_t kFrameHeight = 120;

// The fixture builds a scene from native objects and managed scripts side by side. A test makes an
// object with a panel, hangs quads below it, lets Draw run the frames and capture the picture, and
// then compares the frame. The quads share one white texture, so differences between them come
// from material, colour, depth and place.
class UIToolkitPanelsGLES : public SkarrowUIGLESTest
{
protected:
    void SetUp() override
    {
        SkarrowUIGLESTest::SetUp();
        // A skip or a fatal assertion in the base SetUp returns only from that function. Without
        // this check the texture would still be made after a set-up that stopped.
        if (SetUpStopped())
            return;
        // A uniform white texture has no detail of its own, so it does not matter which texel a
        // quad samples.
        m_White = MakeTexture([](int, int) { return ColorRGBAf(1, 1, 1, 1); });
    }

    Skarrow_UIPanel_t* AddPanel(GameObject* go)
    {
        return AddScript<Skarrow_UIPanel_t>(go, GameClass("UIPanel"));
    }
    // colourAt is called once per texel, row by row from y = 0, so texel (x, y) lands at index y *
    // 16 + x of the array: (3, 2) is entry 35 of 256. SetPixels is given the whole square in that
    // order.
    template <class F> Texture2D* MakeTexture(F colourAt)
    {
        constexpr int kSize = 16;
        auto* texture = static_cast<Texture2D*>(
            Object::Produce(Texture2D::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        texture->Reset();
        texture->InitTexture(kSize, kSize, kTexFormatRGBA32, 0);
        std::vector<ColorRGBAf> pixels;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                pixels.push_back(colourAt(x, y));
        texture->SetPixels(0, 0, kSize, kSize, int32_t(pixels.size()), pixels.data());
        texture->Apply(false, false);
        return texture;
    }
    // Each call makes a new material object. Two materials made from the same texture are alike in
    // shader and image and differ only in identity, which is enough to keep their quads in
    // separate draw calls.
    VexelEngine_Material_t* NewMaterial(Texture2D* texture)
    {
        auto* material = static_cast<Material*>(
            Object::Produce(Material::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        material->SetShader(m_Shader);
        auto* managed =
            reinterpret_cast<VexelEngine_Material_t*>(Scripting::GetOrCreateManagedObject(material));
        VexelEngine_Material_set_mainTexture(
            managed, reinterpret_cast<VexelEngine_Texture_t*>(Scripting::GetOrCreateManagedObject(texture)),
            nullptr);
        return managed;
    }
    // A quad widget of that size, colour and depth centred at (x, y) of its parent.
    SkarrowTests_ProbeWidget_t* AddQuad(GameObject* parent, int32_t depth, VexelEngine_Material_t* material,
                                        float x, float y, int32_t w, int32_t h, ColorRGBAf colour)
    {
        // Make has already put the new object under its parent when the script is added, so the
        // widget starts life below the panel's object.
        auto* probe = AddScript<SkarrowTests_ProbeWidget_t>(Make("Quad", parent), TestClass("ProbeWidget"));
        probe->probeMaterial = material;
        probe->probeShader =
            reinterpret_cast<VexelEngine_Shader_t*>(Scripting::GetOrCreateManagedObject(m_Shader));
        // The managed classes are plain structs here, without C++ inheritance between them, so the
        // probe has to be cast to its base widget before the base setters accept it.
        auto* widget = reinterpret_cast<Skarrow_UIWidget_t*>(probe);
        Skarrow_UIWidget_SetDimensions(widget, w, h, nullptr);
        Skarrow_UIWidget_set_depth(widget, depth, nullptr);
        Skarrow_UIWidget_set_color(widget, colour, nullptr);
        SetLocalPosition(*GameObjectOf(reinterpret_cast<QorvObject*>(probe))->GetTransform(),
                         Vector3f(x, y, 0));
        return probe;
    }
    // Runs the panels' pass, then draws the UI and reads the frame back.
    void Draw(Image& frame)
    {
        // The panels build their draw calls during frame updates, so the frames must run before
        // the capture; a capture alone would find no geometry for the new widgets.
        RunFrames(2);
        SkarrowUIFrames::CaptureUIFrame(frame, kFrameWidth, kFrameHeight);
    }
    static std::string GoldenFile(const char* name) { return SkarrowUIFrames::GoldenFile(name); }

    // Red, green and blue quads at depths 1 to 3, the green one of a second material.
    void AddThreeQuads(GameObject* root)
    {
        VexelEngine_Material_t* a = NewMaterial(m_White);
        VexelEngine_Material_t* b = NewMaterial(m_White);
        // The quads are staggered so that all three overlap where x and y both lie between -10 and
        // 10. There the translucent green and blue lie over the opaque red, and a wrong drawing
        // order changes the blended colour.
        AddQuad(root, 1, a, -20, 10, 60, 40, ColorRGBAf(1, 0, 0, 1));
        AddQuad(root, 2, b, 0, 0, 60, 40, ColorRGBAf(0, 1, 0, 0.75f));
        AddQuad(root, 3, a, 20, -10, 60, 40, ColorRGBAf(0, 0, 1, 0.5f));
    }

    Texture2D* m_White = nullptr;
};

TEST_F(UIToolkitPanelsGLES, QuadsAtThreeDepthsWithTwoMaterials)
{
    GameObject* root = Make("UI");
    Skarrow_UIPanel_t* panel = AddPanel(root);
    AddThreeQuads(root);
    Image frame(kFrameWidth, kFrameHeight, kTexFormatRGBA32);
    Draw(frame);
    // By depth the materials run a, b, a. The two quads of material a cannot be joined across the
    // b quad between them, hence three calls rather than two.
    EXPECT_EQ(panel->drawCalls->count, 3);
    EXPECT_EQ(CompareWithGoldenImage(frame, GoldenFile("UIPanelQuadsGLES.png")), 0);
}

TEST_F(UIToolkitPanelsGLES, SoftClipWithOneWidgetHalfOutside)
{
    GameObject* root = Make("UI");
    Skarrow_UIPanel_t* panel = AddPanel(root);
    Skarrow_UIPanel_set_clipping(panel, Skarrow_UIPanel_Clipping_SoftClip, nullptr);
    // The region is centre then size: x runs from -50 to 50 and y from -40 to 40.
    Skarrow_UIPanel_set_baseClipRegion(panel, Vector4f(0, 0, 100, 80), nullptr);
    Skarrow_UIPanel_set_clipSoftness(panel, Vector2f(8, 8), nullptr);
    AddThreeQuads(root);
    // This quad spans x 30 to 70 and is cut in the middle by the region's right side at 50. Its
    // top, at y = 45, also passes the upper side at 40.
    AddQuad(root, 4, NewMaterial(m_White), 50, 30, 40, 30, ColorRGBAf(1, 1, 0, 1));
    Image frame(kFrameWidth, kFrameHeight, kTexFormatRGBA32);
    Draw(frame);
    EXPECT_EQ(CompareWithGoldenImage(frame, GoldenFile("UIPanelSoftClipGLES.png")), 0);
}

TEST_F(UIToolkitPanelsGLES, TextureMaskClipsByTheMasksAlpha)
{
    GameObject* root = Make("UI");
    Skarrow_UIPanel_t* panel = AddPanel(root);
    Skarrow_UIPanel_set_clipping(panel, Skarrow_UIPanel_Clipping_TextureMask, nullptr);
    Skarrow_UIPanel_set_baseClipRegion(panel, Vector4f(0, 0, 120, 90), nullptr);
    // A disc: opaque inside radius 6 of the 16 x 16 mask, clear outside.
    Texture2D* mask = MakeTexture(
        [](int x, int y)
        {
            // 7.5 is the middle of texels 0 to 15, so the disc is symmetric. Texel (7, 2) gives
            // 0.25 + 30.25 = 30.5, below 36, and is opaque; (7, 1) gives 42.5 and is clear.
            const float dx = float(x) - 7.5f, dy = float(y) - 7.5f;
            return ColorRGBAf(1, 1, 1, dx * dx + dy * dy < 36.0f ? 1.0f : 0.0f);
        });
    Skarrow_UIPanel_set_clipTexture(
        panel, reinterpret_cast<VexelEngine_Texture_t*>(Scripting::GetOrCreateManagedObject(mask)), nullptr);
    AddThreeQuads(root);
    Image frame(kFrameWidth, kFrameHeight, kTexFormatRGBA32);
    Draw(frame);
    EXPECT_EQ(CompareWithGoldenImage(frame, GoldenFile("UIPanelTextureMaskGLES.png")), 0);
}

TEST_F(UIToolkitPanelsGLES, NestedSoftClipsRotatedThirtyDegrees)
{
    GameObject* root = Make("UI");
    Skarrow_UIPanel_t* outer = AddPanel(root);
    Skarrow_UIPanel_set_clipping(outer, Skarrow_UIPanel_Clipping_SoftClip, nullptr);
    // The outer region is lower than the turned inner one: it cuts the inner region's corners.
    Skarrow_UIPanel_set_baseClipRegion(outer, Vector4f(0, 0, 120, 60), nullptr);
    Skarrow_UIPanel_set_clipSoftness(outer, Vector2f(4, 4), nullptr);
    GameObject* turned = Make("Turned", root);
    // The factor turns degrees into radians. The rotation sits on the object that carries the
    // inner panel, so its region and its quad turn together while the outer region stays upright.
    SetLocalRotation(*turned->GetTransform(), AxisAngleToQuaternion(Vector3f(0, 0, 1), 30.0f * 0.017453292f));
    Skarrow_UIPanel_t* inner = AddPanel(turned);
    Skarrow_UIPanel_set_clipping(inner, Skarrow_UIPanel_Clipping_SoftClip, nullptr);
    // Turned by 30 degrees, the region reaches 40 * 0.5 + 20 * 0.866 = 37.3 units up and down,
    // beyond the outer half height of 30. Sideways it reaches 44.6, inside the outer 60, so only
    // the upper and lower corners are cut.
    Skarrow_UIPanel_set_baseClipRegion(inner, Vector4f(0, 0, 80, 40), nullptr);
    Skarrow_UIPanel_set_clipSoftness(inner, Vector2f(4, 4), nullptr);
    // The quad is larger than the 80 x 40 region on both axes, so the edges in the picture come
    // from the two clips and not from the quad.
    AddQuad(turned, 1, NewMaterial(m_White), 0, 0, 140, 100, ColorRGBAf(1, 0.5f, 0, 1));
    Image frame(kFrameWidth, kFrameHeight, kTexFormatRGBA32);
    Draw(frame);
    EXPECT_EQ(Skarrow_UIPanel_get_clipCount(inner, nullptr), 2);
    EXPECT_EQ(CompareWithGoldenImage(frame, GoldenFile("UIPanelNestedClipGLES.png")), 0);
}
} // namespace SkarrowUIPanelGLESTests

namespace SkarrowUIPanelGLESTests
{
// A panel without widgets draws nothing: every pixel of the frame is the capture's background.
TEST_F(UIToolkitPanelsGLES, AnEmptyPanelLeavesOnlyTheBackground)
{
    AddPanel(Make("UI"));
    Image frame(kFrameWidth, kFrameHeight, kTexFormatRGBA32);
    Draw(frame);
    int32_t others = 0;
    for (int32_t y = 0; y < kFrameHeight; ++y)
        for (int32_t x = 0; x < kFrameWidth; ++x)
        {
            // A pixel takes four bytes, so x = 10 starts at byte 40 of its row. The fourth byte,
            // alpha, is not compared.
            const uint8_t* c = frame.GetRowPtr(y) + 4 * x;
            // Differing pixels are counted and checked once, so a wrong frame gives one failure
            // with a number instead of up to 19200 of them.
            others += c[0] == 26 && c[1] == 26 && c[2] == 38 ? 0 : 1;
        }
    EXPECT_EQ(others, 0);
}
} // namespace SkarrowUIPanelGLESTests
