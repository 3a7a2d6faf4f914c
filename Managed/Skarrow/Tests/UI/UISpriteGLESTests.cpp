// The sprite widgets drawn on Mesa through an orthographic camera of one unit per pixel into a render
// texture and compared with a golden image within 1 per channel: the data builder's synthetic atlas
// (256 x 256, loaded through the resources) drawn simple, sliced (borders 8), tiled, radial 90, 180
// and 360 at 0.25 and 0.75 and flipped horizontally, and a texture widget showing the right half of
// the atlas's texture; and a sliced-sprite button in its normal, hover, pressed and disabled states
// side by side. SKARROW_WRITE_GOLDEN_IMAGES=1 writes the images instead.
#include <gtest/gtest.h>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/UIFrameCapture.h"
#include "Managed/Skarrow/Tests/UIGLESTest.h"
#include "Managed/Skarrow/Tests/UISyntheticAtlas.h"
#include "Managed/Skarrow/UI/UIShaderNames.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Cil/AddComponentFromScripting.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/UIAtlas.h"
#include "Skarrow/UIButton.h"
#include "Skarrow/UIButtonColor.h"
#include "Skarrow/UIBasicSprite.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UITexture.h"
#include "Skarrow/UIWidget.h"
#include "TestSupport/GoldenImage.h"
#include "VexelEngine/Texture.h"

namespace UISpriteGLESTests
{
constexpr int32_t kFrameWidth = 320;
constexpr int32_t kFrameHeight = 160;

class UIToolkitSpritesGLES : public SkarrowUIGLESTest
{
protected:
    // The data builder's synthetic atlas, loaded through the resources.
    Skarrow_UIAtlas_t* Atlas() { return SkarrowUISyntheticAtlas::Load(m_Temp.Path().c_str()); }
    Skarrow_UISprite_t* AddSprite(GameObject* parent, Skarrow_UIAtlas_t* atlas, const char* name,
                                  int32_t type, float x, float y, int32_t w, int32_t h)
    {
        auto* sprite = AddScript<Skarrow_UISprite_t>(Make(name, parent), GameClass("UISprite"));
        Skarrow_UISprite_set_atlas(sprite, atlas, nullptr);
        Skarrow_UISprite_set_spriteName(sprite, qorv::codegen::NewString(name), nullptr);
        Skarrow_UIBasicSprite_set_type(reinterpret_cast<Skarrow_UIBasicSprite_t*>(sprite), type, nullptr);
        Skarrow_UIWidget_SetDimensions(reinterpret_cast<Skarrow_UIWidget_t*>(sprite), w, h, nullptr);
        SetLocalPosition(*GameObjectOf(reinterpret_cast<QorvObject*>(sprite))->GetTransform(),
                         Vector3f(x, y, 0));
        return sprite;
    }
    // Runs the panels' pass, then draws the UI and reads the frame back.
    void Draw(Image& frame)
    {
        RunFrames(2);
        SkarrowUIFrames::CaptureUIFrame(frame, kFrameWidth, kFrameHeight);
    }
    static std::string GoldenFile(const char* name) { return SkarrowUIFrames::GoldenFile(name); }
};

TEST_F(UIToolkitSpritesGLES, OneAtlasInEveryFillAndATextureHalf)
{
    Skarrow_UIAtlas_t* atlas = Atlas();
    ASSERT_NE(atlas, nullptr);
    VexelEngine_Texture_t* texture = Skarrow_UIAtlas_get_texture(atlas, nullptr);
    ASSERT_NE(texture, nullptr);
    GameObject* root = Make("UI");
    AddScript<Skarrow_UIPanel_t>(root, GameClass("UIPanel"));

    // Top row: simple, sliced, tiled, flipped horizontally.
    AddSprite(root, atlas, "Disc", Skarrow_UIBasicSprite_Type_Simple, -120, 40, 64, 64);
    AddSprite(root, atlas, "Frame", Skarrow_UIBasicSprite_Type_Sliced, -40, 40, 80, 60);
    AddSprite(root, atlas, "Tile", Skarrow_UIBasicSprite_Type_Tiled, 45, 40, 70, 60);
    auto* flipped = AddSprite(root, atlas, "Disc", Skarrow_UIBasicSprite_Type_Simple, 120, 40, 64, 64);
    Skarrow_UIBasicSprite_set_flip(reinterpret_cast<Skarrow_UIBasicSprite_t*>(flipped),
                                   Skarrow_UIBasicSprite_Flip_Horizontally, nullptr);

    // Bottom row: radial 90, 180 and 360 at 0.25 and 0.75.
    struct Radial
    {
        int32_t direction;
        float amount;
    };
    const Radial radials[] = {{Skarrow_UIBasicSprite_FillDirection_Radial90, 0.25f},
                              {Skarrow_UIBasicSprite_FillDirection_Radial90, 0.75f},
                              {Skarrow_UIBasicSprite_FillDirection_Radial180, 0.25f},
                              {Skarrow_UIBasicSprite_FillDirection_Radial180, 0.75f},
                              {Skarrow_UIBasicSprite_FillDirection_Radial360, 0.25f},
                              {Skarrow_UIBasicSprite_FillDirection_Radial360, 0.75f}};
    float x = -140;
    for (const Radial& r : radials)
    {
        auto* sprite = AddSprite(root, atlas, "Disc", Skarrow_UIBasicSprite_Type_Filled, x, -40, 40, 40);
        auto* basic = reinterpret_cast<Skarrow_UIBasicSprite_t*>(sprite);
        Skarrow_UIBasicSprite_set_fillDirection(basic, r.direction, nullptr);
        Skarrow_UIBasicSprite_set_fillAmount(basic, r.amount, nullptr);
        x += 44;
    }

    // The texture widget: the right half of the atlas texture, where the disc and "Odd" lie.
    auto* picture = AddScript<Skarrow_UITexture_t>(Make("Picture", root), GameClass("UITexture"));
    Skarrow_UITexture_set_mainTexture(picture, texture, nullptr);
    Skarrow_UITexture_set_uvRect(picture, Rectf(0.5f, 0, 0.5f, 1), nullptr);
    Skarrow_UIWidget_SetDimensions(reinterpret_cast<Skarrow_UIWidget_t*>(picture), 40, 80, nullptr);
    SetLocalPosition(*GameObjectOf(reinterpret_cast<QorvObject*>(picture))->GetTransform(),
                     Vector3f(130, -40, 0));

    Image frame(kFrameWidth, kFrameHeight, kTexFormatRGBA32);
    Draw(frame);
    EXPECT_EQ(CompareWithGoldenImage(frame, GoldenFile("UISpriteFillsGLES.png")), 0);
}

TEST_F(UIToolkitSpritesGLES, ASlicedButtonInItsFourStates)
{
    Skarrow_UIAtlas_t* atlas = Atlas();
    ASSERT_NE(atlas, nullptr);
    GameObject* root = Make("UI");
    AddScript<Skarrow_UIPanel_t>(root, GameClass("UIPanel"));
    const int32_t states[] = {Skarrow_UIButtonColor_State_Normal, Skarrow_UIButtonColor_State_Hover,
                              Skarrow_UIButtonColor_State_Pressed, Skarrow_UIButtonColor_State_Disabled};
    float x = -117;
    for (int32_t state : states)
    {
        auto* sprite = AddSprite(root, atlas, "Frame", Skarrow_UIBasicSprite_Type_Sliced, x, 0, 70, 50);
        GameObject* go = GameObjectOf(reinterpret_cast<QorvObject*>(sprite));
        // A button is enabled through its collider.
        ASSERT_NE(AddComponentByName(*go, "BoxCollider", nullptr), nullptr);
        auto* button = AddScript<Skarrow_UIButton_t>(go, GameClass("UIButton"));
        // The state's colour at once, without its tween.
        Skarrow_UIButton_SetState(button, state, true, nullptr);
        x += 78;
    }
    Image frame(kFrameWidth, kFrameHeight, kTexFormatRGBA32);
    Draw(frame);
    EXPECT_EQ(CompareWithGoldenImage(frame, GoldenFile("UIButtonStatesGLES.png")), 0);
}
} // namespace UISpriteGLESTests

namespace UISpriteGLESTests
{
// A simple sprite made pixel-perfect at a whole-pixel position draws its texels one to a pixel:
// the 64 x 64 disc shows its four quarters in their pure colours, 32 x 32 pixels each, with no
// blended pixel at its edges or between its quarters, and nothing else is drawn.
TEST_F(UIToolkitSpritesGLES, AOneToOneSpriteDrawsItsTexelsExactly)
{
    Skarrow_UIAtlas_t* atlas = Atlas();
    ASSERT_NE(atlas, nullptr);
    GameObject* root = Make("UI");
    AddScript<Skarrow_UIPanel_t>(root, GameClass("UIPanel"));
    auto* disc = AddSprite(root, atlas, "Disc", Skarrow_UIBasicSprite_Type_Simple, -100, 0, 10, 10);
    Skarrow_UISprite_MakePixelPerfect(disc, nullptr);
    EXPECT_EQ(Skarrow_UIWidget_get_width(reinterpret_cast<Skarrow_UIWidget_t*>(disc), nullptr), 64);
    Image frame(kFrameWidth, kFrameHeight, kTexFormatRGBA32);
    Draw(frame);
    EXPECT_EQ(CompareWithGoldenImage(frame, GoldenFile("UISpriteOneToOneGLES.png")), 0);

    struct Count
    {
        uint8_t r, g, b;
        int32_t pixels;
    };
    Count counts[] = {{255, 51, 51, 0}, {51, 255, 51, 0}, {51, 102, 255, 0}, {255, 255, 51, 0}, {26, 26, 38, 0}};
    int32_t others = 0;
    for (int32_t y = 0; y < kFrameHeight; ++y)
        for (int32_t x = 0; x < kFrameWidth; ++x)
        {
            const uint8_t* c = frame.GetRowPtr(y) + 4 * x;
            bool known = false;
            for (Count& k : counts)
                if (c[0] == k.r && c[1] == k.g && c[2] == k.b)
                {
                    ++k.pixels;
                    known = true;
                }
            others += known ? 0 : 1;
        }
    EXPECT_EQ(others, 0) << "blended pixels";
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(counts[i].pixels, 32 * 32) << i;
}
} // namespace UISpriteGLESTests

namespace UISpriteGLESTests
{
// The UI that PLIXTools.CreateUI builds, seen through its own camera on the 1024 x 768 screen: the
// root scales its pixels by 2 / 768 and the orthographic camera of size 1 spans the screen's
// height, so a pixel-perfect 64 x 64 disc at the root's centre covers 64 x 64 screen pixels in its
// four pure colours on the camera's grey.
TEST_F(UIToolkitSpritesGLES, TheUIThatCreateUIBuildsShowsItsSpritesOneToOne)
{
    Skarrow_UIAtlas_t* atlas = Atlas();
    ASSERT_NE(atlas, nullptr);
    Skarrow_UIPanel_t* panel = Skarrow_PLIXTools_CreateUI_Boolean(false, nullptr);
    ASSERT_NE(panel, nullptr);
    GameObject* root = GameObjectOf(reinterpret_cast<QorvObject*>(panel));
    ASSERT_NE(root, nullptr);
    auto* disc = AddSprite(root, atlas, "Disc", Skarrow_UIBasicSprite_Type_Simple, 100, 50, 10, 10);
    Skarrow_UISprite_MakePixelPerfect(disc, nullptr);
    RunFrames(2);
    auto* made = Skarrow_PLIXTools_CameraForLayer(root->GetLayer(), nullptr);
    ASSERT_NE(made, nullptr);
    auto* camera = dynamic_cast<Camera*>(ScriptingWrapper::GetCachedPointer(reinterpret_cast<QorvObject*>(made)));
    ASSERT_NE(camera, nullptr);
    constexpr int32_t kScreenWidth = 1024, kScreenHeight = 768;
    Image frame(kScreenWidth, kScreenHeight, kTexFormatRGBA32);
    SkarrowUIFrames::RenderCameraFrame(*camera, frame, kScreenWidth, kScreenHeight);
    EXPECT_EQ(CompareWithGoldenImage(frame, GoldenFile("UICreateUIGLES.png")), 0);

    const uint8_t colours[4][3] = {{255, 51, 51}, {51, 255, 51}, {51, 102, 255}, {255, 255, 51}};
    int32_t counts[4] = {}, grey = 0;
    for (int32_t y = 0; y < kScreenHeight; ++y)
        for (int32_t x = 0; x < kScreenWidth; ++x)
        {
            const uint8_t* c = frame.GetRowPtr(y) + 4 * x;
            for (int32_t i = 0; i < 4; ++i)
                counts[i] += c[0] == colours[i][0] && c[1] == colours[i][1] && c[2] == colours[i][2] ? 1 : 0;
            grey += c[0] == c[1] && c[1] == c[2] && c[0] >= 127 && c[0] <= 128 ? 1 : 0;
        }
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(counts[i], 32 * 32) << i;
    EXPECT_EQ(grey, kScreenWidth * kScreenHeight - 64 * 64);
}
} // namespace UISpriteGLESTests
