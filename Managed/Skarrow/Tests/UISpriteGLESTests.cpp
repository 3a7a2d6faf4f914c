// The sprite widgets drawn on Mesa through an orthographic camera of one unit per pixel into a render
// texture and compared with a golden image within 1 per channel: one 256 x 256 atlas drawn simple,
// sliced (borders 8), tiled, radial 90, 180 and 360 at 0.25 and 0.75 and flipped horizontally, and
// a texture widget showing the right half of its texture; and a sliced-sprite button in its normal,
// hover, pressed and disabled states side by side. SKARROW_WRITE_GOLDEN_IMAGES=1 writes the images
// instead.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/UIFrameCapture.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Managed/Skarrow/UI/UIShaderNames.h"
#include "Managed/mscorlib/GenericCollections.h"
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
#include "Skarrow/UISpriteData.h"
#include "Skarrow/UITexture.h"
#include "Skarrow/UIWidget.h"
#include "TestSupport/GoldenImage.h"
#include "VexelEngine/Material.h"
#include "VexelEngine/Texture.h"

namespace
{
// Builds a small textured atlas in code, lays sprite widgets over it under one panel and compares
// the rendered frame with a stored picture. The fixture takes each test along one path: pixels
// become a texture, the texture and the shader found at set-up become an atlas with named records,
// and sprites refer to those records by name. Drawing comes last, because it first runs engine
// frames for the panel and then captures through a camera made for the picture. That camera shows
// one unit per pixel around the origin, so a 320 x 160 frame covers x from -160 to 160 and y from
// -80 to 80.
constexpr int32_t kFrameWidth = 320;
constexpr int32_t kFrameHeight = 160;
// The rectangles in AtlasPixel and MakeAtlas are fixed pixel numbers and do not scale with this
// size. The texture widget also relies on it: its half starts at 256 / 2 = 128, the left edge of
// the disc's rectangle.
constexpr int kAtlasSize = 256;

using SpriteData = Skarrow_UISpriteData_t;
using SpriteList = System_Collections_Generic_List_1_Skarrow_UISpriteData_t;
using SpriteListOps = qorv::corlib::ListOps<SpriteList, SpriteData*>;

class UIToolkitSpritesGLES : public SkarrowUIScreenTest
{
protected:
    // A skip or a fatal failure here keeps the test body from running, so the bodies may use
    // m_Shader without checking it.
    void SetUp() override
    {
        SkarrowUIScreenTest::SetUp();
        GfxDevice* device = GetRealGfxDevice();
        // The null test comes first because the renderer can only be asked of an existing device.
        // GTEST_SKIP also returns from SetUp, so the shader is not looked up on another device.
        if (device == nullptr || device->GetRenderer() != kGfxRendererOpenGLES3x)
            GTEST_SKIP() << "no OpenGL ES device";
        m_Shader = GetScriptMapper()->FindShader(SkarrowUIShaders::kDefaultShaderName);
        ASSERT_NE(m_Shader, nullptr) << "the player data has no UI shader";
    }

    // The atlas texture: a framed panel (0, 0, 64, 64) with an 8-pixel border, a 40 x 40 checker
    // tile at (64, 0) and a disc of four coloured quarters at (128, 0, 64, 64); rows counted from
    // the top, as the sprite records count them.
    static ColorRGBAf AtlasPixel(int x, int row)
    {
        if (x < 64 && row < 64)
        {
            // The frame is 8 pixels wide on each side (columns 0 to 7 and 56 to 63), leaving a 48
            // x 48 inside. It has to match the border of 8 in the "Frame" record, or slicing would
            // cut through the frame or into the inside.
            if (x < 8 || x >= 56 || row < 8 || row >= 56)
                return ColorRGBAf(1.0f, 0.85f, 0.2f, 1.0f);
            // Green grows with the row, from 0.3 + 8 / 128 = 0.3625 at row 8 to about 0.73 at row
            // 55, so the stretched centre shows which way up it is.
            return ColorRGBAf(0.2f, 0.3f + float(row) / 128.0f, 0.9f, 1.0f);
        }
        if (x >= 64 && x < 104 && row < 40)
        {
            // Cells of 10 pixels make a 4 x 4 board: x = 64 gives 0 and is light, x = 74 gives 1
            // and is dark. The even number of cells lets the pattern carry on across the seam
            // between two tiles.
            const bool light = (((x - 64) / 10) + (row / 10)) % 2 == 0;
            return light ? ColorRGBAf(0.9f, 0.9f, 0.9f, 1.0f) : ColorRGBAf(0.3f, 0.6f, 0.3f, 1.0f);
        }
        if (x >= 128 && x < 192 && row < 64)
        {
            // There is no test for a round edge, so the quarters are full 32 x 32 blocks. Four
            // different colours make a mirrored or wrongly turned sprite visible in the picture.
            const bool left = x < 160, top = row < 32;
            if (top)
                return left ? ColorRGBAf(1, 0.2f, 0.2f, 1) : ColorRGBAf(0.2f, 1, 0.2f, 1);
            return left ? ColorRGBAf(0.2f, 0.4f, 1, 1) : ColorRGBAf(1, 1, 0.2f, 1);
        }
        // The rest of the atlas has zero alpha, including the columns from 104 to 127 between the
        // tile and the disc.
        return ColorRGBAf(0, 0, 0, 0);
    }
    static Texture2D* MakeAtlasTexture()
    {
        auto* texture = static_cast<Texture2D*>(
            Object::Produce(Texture2D::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        texture->Reset();
        texture->InitTexture(kAtlasSize, kAtlasSize, kTexFormatRGBA32, 0);
        std::vector<ColorRGBAf> pixels;
        // SetPixels takes the bottom row first while AtlasPixel counts from the top, hence the
        // reversed row: y = 0 asks for row 255 and y = 255 for row 0. Without it the art would lie
        // at the other end of the texture from the records' rectangles.
        for (int y = 0; y < kAtlasSize; ++y)
            for (int x = 0; x < kAtlasSize; ++x)
                pixels.push_back(AtlasPixel(x, kAtlasSize - 1 - y));
        texture->SetPixels(0, 0, kAtlasSize, kAtlasSize, int32_t(pixels.size()), pixels.data());
        texture->Apply(false, false);
        return texture;
    }
    Skarrow_UIAtlas_t* MakeAtlas(VexelEngine_Texture_t* texture)
    {
        auto* atlas = AddScript<Skarrow_UIAtlas_t>(Make("Atlas"), GameClass("UIAtlas"));
        auto* material = static_cast<Material*>(
            Object::Produce(Material::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        material->SetShader(m_Shader);
        // The material is created as an engine object, but the atlas and the texture setter work
        // on managed objects, so it is wrapped before use.
        auto* managed = Managed<VexelEngine_Material_t>(material);
        VexelEngine_Material_set_mainTexture(managed, texture, nullptr);
        Skarrow_UIAtlas_set_spriteMaterial(atlas, managed, nullptr);
        struct Record
        {
            const char* name;
            int32_t x, y, w, h, border;
        };
        // These rectangles repeat the ones AtlasPixel paints, such as x from 64 to 64 + 40 = 104
        // for the tile; change both together. The names are what AddSprite's callers pass.
        for (const Record& r : {Record{"Frame", 0, 0, 64, 64, 8}, Record{"Tile", 64, 0, 40, 40, 0},
                                Record{"Disc", 128, 0, 64, 64, 0}})
        {
            auto* sd = qorv::codegen::New<SpriteData>(GameClass("UISpriteData"));
            Skarrow_UISpriteData_ctor(sd, nullptr);
            sd->name = qorv::codegen::NewString(r.name);
            Skarrow_UISpriteData_SetRect(sd, r.x, r.y, r.w, r.h, nullptr);
            Skarrow_UISpriteData_SetBorder(sd, r.border, r.border, r.border, r.border, nullptr);
            SpriteListOps::Add(atlas->mSprites, sd);
        }
        return atlas;
    }
    // The name serves both the new object and the sprite record, so it must be one of the names
    // MakeAtlas registers. Position is local to the parent: under a root at the origin, (-120, 40)
    // lies 160 - 120 = 40 pixels from the frame's left edge and 80 + 40 = 120 from its bottom.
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
        // The capture renders a camera directly and runs no engine frame itself, so widgets must
        // be fully set up before Draw is called.
        RunFrames(2);
        SkarrowUIFrames::CaptureUIFrame(frame, kFrameWidth, kFrameHeight);
    }
    static std::string GoldenFile(const char* name) { return SkarrowUIFrames::GoldenFile(name); }

    // Null until SetUp finds it; MakeAtlas gives it to the atlas material.
    Shader* m_Shader = nullptr;
};

TEST_F(UIToolkitSpritesGLES, OneAtlasInEveryFillAndATextureHalf)
{
    Texture2D* native = MakeAtlasTexture();
    auto* texture = Managed<VexelEngine_Texture_t>(native);
    Skarrow_UIAtlas_t* atlas = MakeAtlas(texture);
    GameObject* root = Make("UI");
    AddScript<Skarrow_UIPanel_t>(root, GameClass("UIPanel"));

    // Top row: simple, sliced, tiled, flipped horizontally.
    AddSprite(root, atlas, "Disc", Skarrow_UIBasicSprite_Type_Simple, -120, 40, 64, 64);
    // With 8 kept on each side, the 48 x 48 centre stretches to 64 x 44 while the frame keeps its
    // thickness.
    AddSprite(root, atlas, "Frame", Skarrow_UIBasicSprite_Type_Sliced, -40, 40, 80, 60);
    // The size is deliberately no multiple of the 40 x 40 tile: 70 x 60 holds 1.75 by 1.5 tiles,
    // so cut tiles are in the picture too.
    AddSprite(root, atlas, "Tile", Skarrow_UIBasicSprite_Type_Tiled, 45, 40, 70, 60);
    // The same record and size as the first sprite, so only the flip differs: the red and green
    // quarters on top change places, as do the blue and yellow ones below.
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
    // The six sprites stand at -140, -96, -52, -8, 36 and 80; a step of 44 for a width of 40
    // leaves 4 pixels between neighbours.
    float x = -140;
    for (const Radial& r : radials)
    {
        auto* sprite = AddSprite(root, atlas, "Disc", Skarrow_UIBasicSprite_Type_Filled, x, -40, 40, 40);
        auto* basic = reinterpret_cast<Skarrow_UIBasicSprite_t*>(sprite);
        Skarrow_UIBasicSprite_set_fillDirection(basic, r.direction, nullptr);
        Skarrow_UIBasicSprite_set_fillAmount(basic, r.amount, nullptr);
        x += 44;
    }

    // The texture widget: the right half of the atlas texture, where the disc lies.
    auto* picture = AddScript<Skarrow_UITexture_t>(Make("Picture", root), GameClass("UITexture"));
    Skarrow_UITexture_set_mainTexture(picture, texture, nullptr);
    // The rectangle is in fractions of the texture: u from 0.5 to 1 is columns 128 to 255 at full
    // height. Those 128 x 256 texels shrink to 40 x 80 with their proportions kept, so the disc
    // takes the upper left 20 x 20 and the rest is transparent.
    Skarrow_UITexture_set_uvRect(picture, Rectf(0.5f, 0, 0.5f, 1), nullptr);
    Skarrow_UIWidget_SetDimensions(reinterpret_cast<Skarrow_UIWidget_t*>(picture), 40, 80, nullptr);
    SetLocalPosition(*GameObjectOf(reinterpret_cast<QorvObject*>(picture))->GetTransform(),
                     Vector3f(130, -40, 0));

    // The frame needs the same size as the one Draw passes on, since the readback fills width x
    // height pixels.
    Image frame(kFrameWidth, kFrameHeight, kTexFormatRGBA32);
    Draw(frame);
    EXPECT_EQ(CompareWithGoldenImage(frame, GoldenFile("UISpriteFillsGLES.png")), 0);
}

TEST_F(UIToolkitSpritesGLES, ASlicedButtonInItsFourStates)
{
    Skarrow_UIAtlas_t* atlas = MakeAtlas(Managed<VexelEngine_Texture_t>(MakeAtlasTexture()));
    GameObject* root = Make("UI");
    AddScript<Skarrow_UIPanel_t>(root, GameClass("UIPanel"));
    const int32_t states[] = {Skarrow_UIButtonColor_State_Normal, Skarrow_UIButtonColor_State_Hover,
                              Skarrow_UIButtonColor_State_Pressed, Skarrow_UIButtonColor_State_Disabled};
    // Starting at -117 with a step of 78 gives -117, -39, 39 and 117, evenly placed about the
    // centre, with 8 pixels between buttons 70 wide.
    float x = -117;
    for (int32_t state : states)
    {
        // Each state has its own sprite and button, so all four colours can stand in one frame.
        auto* sprite = AddSprite(root, atlas, "Frame", Skarrow_UIBasicSprite_Type_Sliced, x, 0, 70, 50);
        GameObject* go = GameObjectOf(reinterpret_cast<QorvObject*>(sprite));
        // A button is enabled through its collider.
        ASSERT_NE(AddComponentByName(*go, "BoxCollider", nullptr), nullptr);
        // The script is added after the collider, so the collider is already there when the button
        // is created and its state is set.
        auto* button = AddScript<Skarrow_UIButton_t>(go, GameClass("UIButton"));
        // The state's colour at once, without its tween.
        Skarrow_UIButton_SetState(button, state, true, nullptr);
        x += 78;
    }
    Image frame(kFrameWidth, kFrameHeight, kTexFormatRGBA32);
    Draw(frame);
    EXPECT_EQ(CompareWithGoldenImage(frame, GoldenFile("UIButtonStatesGLES.png")), 0);
}
} // namespace
