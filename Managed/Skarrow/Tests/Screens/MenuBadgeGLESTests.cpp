// The menu button badge in its rewards state and the tier rewards panel of a code-built tier with
// five reward categories as they draw through the OpenGL ES device, over the data builder's
// synthetic atlas and a dynamic font, on a clock set by hand; compared with golden images within 1
// per channel.
#include <gtest/gtest.h>
#include <fstream>
#include <iterator>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Managed/Skarrow/Tests/UIFrameCapture.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Managed/Skarrow/Tests/UISyntheticAtlas.h"
#include "Managed/Skarrow/UI/UIShaderNames.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/MenuBadgeNeighbours.h"
#include "Skarrow/MenuButtonBadge.h"
#include "Skarrow/TierRecord.h"
#include "Skarrow/TierRewardsNeighbours.h"
#include "Skarrow/TierRewardsPanel.h"
#include "Skarrow/TimedEventManager.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UIWidget.h"
#include "TestSupport/GoldenImage.h"
#include "VexelEngine/Font.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Material.h"

namespace MenuBadgeGLESTesting
{
constexpr int32_t kFrameWidth = 240;
constexpr int32_t kFrameHeight = 160;

double g_Clock = 0.0;
double Clock()
{
    return g_Clock;
}

class MenuBadgeGLES : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        g_Clock = 700.0;
        TimeManager::SetClock(&Clock);
        SkarrowUIScreenTest::SetUp();
        Skarrow_MenuBadgeNeighbours_Reset(nullptr);
        Skarrow_TierRewardsNeighbours_Reset(nullptr);
        GfxDevice* device = GetRealGfxDevice();
        if (device == nullptr || device->GetRenderer() != kGfxRendererOpenGLES3x)
            GTEST_SKIP() << "no OpenGL ES device";
        LoadScene(SkarrowUIFrames::kSceneWithoutDrawings);
        m_TextShader = GetScriptMapper()->FindShader(SkarrowUIShaders::kTextShaderName);
        ASSERT_NE(m_TextShader, nullptr) << "the player data has no UI text shader";
        m_Atlas = SkarrowUISyntheticAtlas::Load(m_Temp.Path().c_str());
        ASSERT_NE(m_Atlas, nullptr);
    }
    void TearDown() override
    {
        Skarrow_TimedEventManager_Discard(nullptr);
        Skarrow_MenuBadgeNeighbours_Reset(nullptr);
        Skarrow_TierRewardsNeighbours_Reset(nullptr);
        SkarrowUIScreenTest::TearDown();
        TimeManager::SetClock(nullptr);
    }
    static void Step(double seconds, int32_t frames = 1)
    {
        for (int32_t i = 0; i < frames; ++i)
        {
            g_Clock += seconds;
            RunFrames(1);
        }
    }
    Skarrow_UISprite_t* AddSprite(GameObject* parent, const char* name, const char* sprite, float x, float y,
                                  int32_t w, int32_t h, int32_t depth)
    {
        auto* made = AddScript<Skarrow_UISprite_t>(Make(name, parent), GameClass("UISprite"));
        Skarrow_UISprite_set_atlas(made, m_Atlas, nullptr);
        Skarrow_UISprite_set_spriteName(made, qorv::codegen::NewString(sprite), nullptr);
        auto* widget = reinterpret_cast<Skarrow_UIWidget_t*>(made);
        Skarrow_UIWidget_SetDimensions(widget, w, h, nullptr);
        Skarrow_UIWidget_set_depth(widget, depth, nullptr);
        SetLocalPosition(*GameObjectOf(reinterpret_cast<QorvObject*>(made))->GetTransform(), Vector3f(x, y, 0));
        return made;
    }
    // A dynamic font over Liberation Sans at size 16, with its own glyph texture.
    static TextRendering::Font* MakeDynamicFont()
    {
        auto* font = static_cast<TextRendering::Font*>(
            Object::Produce(TextRendering::Font::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        font->Reset();
        font->m_FontSize = 16;
        TextRendering::FontImpl& impl = font->GetImpl();
        impl.m_ConvertCase = TextRendering::kDynamicFontConvertCase;
        std::ifstream file("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf", std::ios::binary);
        impl.m_FontData.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        impl.m_FontNames = {"Liberation Sans"};
        auto* texture = static_cast<Texture2D*>(
            Object::Produce(Texture2D::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        texture->Reset();
        font->m_Texture = PPtr<Texture>(texture);
        font->AwakeFromLoad(kAwakeFromLoadDefault);
        return font;
    }
    Skarrow_UILabel_t* AddLabel(GameObject* parent, const char* name, TextRendering::Font* font, float x, float y,
                                int32_t w, int32_t depth)
    {
        auto* label = AddScript<Skarrow_UILabel_t>(Make(name, parent), GameClass("UILabel"));
        Skarrow_UILabel_set_trueTypeFont(label, Managed<VexelEngine_Font_t>(font), nullptr);
        auto* material = static_cast<Material*>(
            Object::Produce(Material::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        material->SetShader(m_TextShader);
        material->SetTexture(FastPropertyName("_MainTex").index, font->GetTexture());
        Skarrow_UILabel_set_material(label, Managed<VexelEngine_Material_t>(material), nullptr);
        auto* widget = reinterpret_cast<Skarrow_UIWidget_t*>(label);
        Skarrow_UIWidget_SetDimensions(widget, w, 20, nullptr);
        Skarrow_UIWidget_set_depth(widget, depth, nullptr);
        SetLocalPosition(*GameObjectOf(reinterpret_cast<QorvObject*>(label))->GetTransform(), Vector3f(x, y, 0));
        return label;
    }
    static std::string Utf8Of(QorvString* text)
    {
        std::string out;
        for (char16_t c : qorv::codegen::StringView(text))
            out += char(c);
        return out;
    }
    static VexelEngine_GameObject_t* M(GameObject* go) { return Managed<VexelEngine_GameObject_t>(go); }

    Shader* m_TextShader = nullptr;
    Skarrow_UIAtlas_t* m_Atlas = nullptr;
};

TEST_F(MenuBadgeGLES, AMainMenuButtonWithItsTurningRewardsBadge)
{
    Skarrow_MenuBadgeNeighbours_set_RewardsWaiting(true, nullptr);
    GameObject* root = MakeWithPanel("UI");
    GameObject* button = Make("Button", root);
    button->SetActive(false);
    AddSprite(button, "Body", "Framed", 0, 0, 160, 60, 0);
    GameObject* normal = Make("Normal", button);
    AddSprite(normal, "Plain", "Tile", -50, 0, 20, 20, 1);
    auto* badge = AddScript<Skarrow_MenuButtonBadge_t>(button, GameClass("MenuButtonBadge"));
    badge->kind = 0;
    badge->glow = reinterpret_cast<Skarrow_UIWidget_t*>(AddSprite(button, "Glow", "Odd", 60, 24, 44, 44, 2));
    badge->background = reinterpret_cast<Skarrow_UIWidget_t*>(AddSprite(button, "Badge", "Frame", 60, 24, 32, 32, 3));
    badge->rewardsIcon = reinterpret_cast<Skarrow_UIWidget_t*>(AddSprite(button, "Rewards", "Disc", 60, 24, 16, 16, 4));
    badge->eventIcon = reinterpret_cast<Skarrow_UIWidget_t*>(AddSprite(button, "Event", "Padded", 60, 24, 16, 16, 4));
    badge->contentIcon = reinterpret_cast<Skarrow_UIWidget_t*>(AddSprite(button, "Content", "Tile", 60, 24, 16, 16, 4));
    TextRendering::Font* font = MakeDynamicFont();
    badge->captionLabel = AddLabel(button, "Caption", font, 0, -10, 100, 5);
    badge->detailLabel = AddLabel(button, "Detail", font, 0, 10, 100, 5);
    badge->normalObject = M(normal);
    button->SetActive(true);
    ASSERT_EQ(badge->state, 7);
    // Half a second of turning: 30 degrees at 60 degrees per second.
    Step(0.0);
    Step(0.1, 5);
    Step(0.0);
    Image frame(kFrameWidth, kFrameHeight, kTexFormatRGBA32);
    SkarrowUIFrames::CaptureUIFrame(frame, kFrameWidth, kFrameHeight);
    EXPECT_EQ(CompareWithGoldenImage(frame, SkarrowUIFrames::GoldenFile("MenuButtonBadgeGLES.png")), 0);
}

TEST_F(MenuBadgeGLES, TheTierPanelOfACodeBuiltTierWithFiveCategories)
{
    auto* record = qorv::codegen::New<Skarrow_TierRecord_t>(GameClass("TierRecord"));
    record->displayName = qorv::codegen::NewString("Gold tier");
    record->hasDescription = true;
    record->description = qorv::codegen::NewString("Five rewards");
    record->amounts = qorv::codegen::NewArray(qorv_defaults.int32Class, 12);
    const int32_t amounts[][2] = {{5, 12345}, {9, 9999}, {6, 250}, {10, 10000}, {11, 3}};
    for (const auto& a : amounts)
        qorv::codegen::ArrayElement<int32_t>(record->amounts, a[0]) = a[1];
    Skarrow_TierRewardsNeighbours_SetTier(4, record, nullptr);
    Skarrow_TierRewardsNeighbours_set_TierType(3, nullptr);

    GameObject* root = MakeWithPanel("UI");
    GameObject* panelObject = Make("TierPanel", root);
    panelObject->SetActive(false);
    GameObject* content = Make("Content", panelObject);
    GameObject* empty = Make("Empty", panelObject);
    AddSprite(empty, "EmptyFrame", "Framed", 0, 0, 200, 120, 0);
    AddSprite(content, "Frame", "Framed", 0, 0, 220, 140, 0);
    auto* panel = AddScript<Skarrow_TierRewardsPanel_t>(panelObject, GameClass("TierRewardsPanel"));
    panel->contentRoot = M(content);
    panel->emptyRoot = M(empty);
    TextRendering::Font* font = MakeDynamicFont();
    panel->nameLabel = AddLabel(content, "Name", font, 0, 50, 180, 2);
    panel->descriptionLabel = AddLabel(content, "Description", font, 0, 28, 180, 2);
    panel->tierDecorations = qorv::codegen::NewArray(reinterpret_cast<QorvObject*>(M(content))->klass, 5);
    panel->countBadges = qorv::codegen::NewArray(GameClass("UILabel"), 5);
    const char* decorationSprites[5] = {"Tile", "Disc", "Odd", "Padded", "Frame"};
    for (int32_t i = 0; i < 5; ++i)
    {
        Skarrow_UISprite_t* decoration = AddSprite(content, ("Decoration" + std::to_string(i)).c_str(),
                                                   decorationSprites[i], -80, 50, 24, 24, 1);
        qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(panel->tierDecorations, i) =
            M(GameObjectOf(reinterpret_cast<QorvObject*>(decoration)));
        AddSprite(content, ("Slot" + std::to_string(i)).c_str(), "Disc", -84.0f + 42.0f * float(i), -20, 36, 36, 1);
        qorv::codegen::ArrayElement<Skarrow_UILabel_t*>(panel->countBadges, i) =
            AddLabel(content, ("Count" + std::to_string(i)).c_str(), font, -84.0f + 42.0f * float(i), -46, 44, 2);
    }
    panelObject->SetActive(true);
    Step(0.05, 2);
    ASSERT_EQ(Utf8Of(Skarrow_UILabel_get_text(panel->nameLabel, nullptr)), "Gold tier");
    Image frame(kFrameWidth, kFrameHeight, kTexFormatRGBA32);
    SkarrowUIFrames::CaptureUIFrame(frame, kFrameWidth, kFrameHeight);
    EXPECT_EQ(CompareWithGoldenImage(frame, SkarrowUIFrames::GoldenFile("TierRewardsPanelGLES.png")), 0);
}
} // namespace MenuBadgeGLESTesting
