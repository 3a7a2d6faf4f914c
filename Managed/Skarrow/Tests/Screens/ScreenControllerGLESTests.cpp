// The screen controller's screens as they draw through the OpenGL ES device: a menu screen of the
// data builder's synthetic atlas with its navigation bar (the second button selected), the shared
// currency bar with the profile's counts on a dynamic font, the top bar, and a popup pushed over a
// queued one; compared with a golden image within 1 per channel.
#include <gtest/gtest.h>
#include <cctype>
#include <fstream>
#include <iterator>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Screens/Common/ScreenTexts.h"
#include "Managed/Skarrow/Tests/UIFrameCapture.h"
#include "Managed/Skarrow/Tests/UIGLESTest.h"
#include "Managed/Skarrow/Tests/UISyntheticAtlas.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/Skarrow/UI/UIShaderNames.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Managers/ResourceManager.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/CurrencyBar.h"
#include "Skarrow/GameButton.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/NavigationBar.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/UIBasicSprite.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIScreen.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UIWidget.h"
#include "TestSupport/GoldenImage.h"
#include "VexelEngine/Font.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Material.h"

namespace ScreenControllerGLESTesting
{
namespace Texts = SkarrowScreenTexts;
// The sprites below are laid out for this size. The background is 220 x 150 around the centre, the
// top bar's tile is 240 wide, and its centre at 80 with height 16 gives 72 to 88, just inside the
// half height of 90. The captured frame has this size too, so a change here also needs a new
// golden image.
constexpr int32_t kFrameWidth = 240;
constexpr int32_t kFrameHeight = 180;

// The fixture builds by hand what the controller would otherwise load from the game's data:
// sprites on the synthetic atlas, labels on a dynamic font, and screen and popup prefabs entered
// in the resource manager. The test then drives the controller by name, so what is drawn are the
// copies it makes, not the objects built here.
class ScreensGLES : public SkarrowUIGLESTest
{
protected:
    void SetUp() override
    {
        // The base set-up can stop early. The atlas is then not loaded and m_Atlas stays null, so
        // the check comes before anything that needs the device or the temporary folder.
        SkarrowUIGLESTest::SetUp();
        if (SetUpStopped())
            return;
        m_Atlas = SkarrowUISyntheticAtlas::Load(m_Temp.Path().c_str());
        ASSERT_NE(m_Atlas, nullptr);
    }

    static void Register(const char* path, GameObject* go)
    {
        // The path is entered in lower case, prefix included, while the test asks the controller
        // for names such as "PopupA" in mixed case. The cast to unsigned char is needed because
        // tolower is undefined for negative char values.
        std::string lower = path;
        for (char& c : lower)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        GetResourceManager().AddResource(lower.c_str(), PPtr<Object>(go));
    }
    // Adds a child named after its sprite. Without sliced the sprite keeps the type it was created
    // with. The position is local to the parent, so a sprite in a bar or popup moves with it.
    Skarrow_UISprite_t* AddSprite(GameObject* parent, const char* sprite, bool sliced, float x, float y, int32_t w,
                                  int32_t h, int32_t depth)
    {
        auto* made = AddScript<Skarrow_UISprite_t>(Make(sprite, parent), GameClass("UISprite"));
        Skarrow_UISprite_set_atlas(made, m_Atlas, nullptr);
        Skarrow_UISprite_set_spriteName(made, qorv::codegen::NewString(sprite), nullptr);
        if (sliced)
            Skarrow_UIBasicSprite_set_type(reinterpret_cast<Skarrow_UIBasicSprite_t*>(made),
                                           Skarrow_UIBasicSprite_Type_Sliced, nullptr);
        auto* widget = reinterpret_cast<Skarrow_UIWidget_t*>(made);
        Skarrow_UIWidget_SetDimensions(widget, w, h, nullptr);
        Skarrow_UIWidget_set_depth(widget, depth, nullptr);
        SetLocalPosition(*GameObjectOf(reinterpret_cast<QorvObject*>(made))->GetTransform(), Vector3f(x, y, 0));
        return made;
    }
    // Only the font, its material, a 60 x 20 box, the depth and the position are set. The text is
    // left empty here, because the currency bar that receives the label fills in the count.
    Skarrow_UILabel_t* AddLabel(GameObject* parent, TextRendering::Font* font, float x, float y, int32_t depth)
    {
        auto* label = AddScript<Skarrow_UILabel_t>(Make("Count", parent), GameClass("UILabel"));
        Skarrow_UILabel_set_trueTypeFont(label, Managed<VexelEngine_Font_t>(font), nullptr);
        Skarrow_UILabel_set_material(label, Managed<VexelEngine_Material_t>(TextMaterial(font)), nullptr);
        auto* widget = reinterpret_cast<Skarrow_UIWidget_t*>(label);
        Skarrow_UIWidget_SetDimensions(widget, 60, 20, nullptr);
        Skarrow_UIWidget_set_depth(widget, depth, nullptr);
        SetLocalPosition(*GameObjectOf(reinterpret_cast<QorvObject*>(label))->GetTransform(), Vector3f(x, y, 0));
        return label;
    }
    // A screen or popup prefab: an inactive object with the tests' screen, its own panel for popups.
    GameObject* Prefab(const char* prefix, const char* name, bool panel)
    {
        GameObject* go = Make(name);
        AddScript<Skarrow_UIScreen_t>(go, TestClass("ProbeScreen"));
        if (panel)
            AddPlainPanel(go);
        // The original goes inactive so that it does not draw beside its copy. Sprites can still
        // be added after this method returns: the resource entry refers to this same object, so
        // children added before the controller's first use are part of what it copies.
        go->SetActive(false);
        Register((std::string(prefix) + name).c_str(), go);
        return go;
    }
    Skarrow_GameButton_t* Tab(GameObject* bar, float x)
    {
        // The sprite serves as both the button's object and its main widget. With a width of 56
        // and centres at -64, 0 and 64 the three tabs cover -92 to -36, -28 to 28 and 36 to 92,
        // which leaves 8 between neighbours.
        Skarrow_UISprite_t* sprite = AddSprite(bar, "Padded", false, x, -62, 56, 20, 4);
        GameObject* go = GameObjectOf(reinterpret_cast<QorvObject*>(sprite));
        auto* button = AddScript<Skarrow_GameButton_t>(go, GameClass("GameButton"));
        button->mainWidget = reinterpret_cast<Skarrow_UIWidget_t*>(sprite);
        button->selectedColor = ColorRGBA32(255, 150, 40, 255);
        button->hasSelectedColor = true;
        // Init comes after the widget and the selected colour are assigned, so the button is set
        // up with both of them in place.
        Skarrow_GameButton_Init(button, nullptr);
        return button;
    }

    Skarrow_UIAtlas_t* m_Atlas = nullptr;
};

TEST_F(ScreensGLES, AScreenWithItsBarsAndAPushedPopup)
{
    TextRendering::Font* font = MakeDynamicFont();
    // The menu screen with its navigation bar.
    GameObject* screen = Prefab(Texts::kScreenPrefix, "ShopScreen", false);
    // The depths rise from the background at 1 through the top bar's tile at 2, the tabs at 4 and
    // the coin's disc at 5 to the count at 6, so nothing overlapping shares a depth.
    AddSprite(screen, "Framed", true, 0, 0, 220, 150, 1);
    // The bars are copied active, as prefabs are: their templates wait under an inactive holder.
    GameObject* holder = Make("Templates");
    holder->SetActive(false);
    GameObject* bar = Make("NavBar", holder);
    auto* navigation = AddScript<Skarrow_NavigationBar_t>(bar, GameClass("NavigationBar"));
    navigation->button1 = Tab(bar, -64);
    navigation->button2 = Tab(bar, 0);
    navigation->button3 = Tab(bar, 64);
    // The component was added as the tests' ProbeScreen and is looked up here as UIScreen, so the
    // search has to match a derived class as well.
    auto* shop = reinterpret_cast<Skarrow_UIScreen_t*>(
        SkarrowUI::ComponentOf<Skarrow_UIScreen_t>(Managed<VexelEngine_Transform_t>(screen->GetTransform()),
                                                   GameClass("UIScreen")));
    shop->navBarPrefab = Managed<VexelEngine_GameObject_t>(bar);
    // Tabs are counted from one: 2 selects button2, whose colour is checked further down.
    shop->navBarTab = 2;
    // The top bar and the shared currency bar.
    GameObject* top = Prefab(Texts::kScreenPrefix, Texts::kTopBarScreenName, false);
    AddSprite(top, "Tile", false, 0, 80, 240, 16, 2);
    GameObject* currency = Make("CurrencyBar", holder);
    auto* counts = AddScript<Skarrow_CurrencyBar_t>(currency, GameClass("CurrencyBar"));
    GameObject* coins = Make("Coins", currency);
    AddSprite(coins, "Disc", false, -20, 0, 16, 16, 5);
    counts->coinElement = Managed<VexelEngine_GameObject_t>(coins);
    counts->coinLabel = AddLabel(coins, font, 20, 0, 6);
    counts->defaultPosition = Vector3f(60, 56, 0);
    Register(Texts::kCurrencyBarPath, currency);
    // Two popups, each on its panel in front of the screens' (the second pushed one above the first).
    GameObject* lower = Prefab(Texts::kPopupPrefix, "PopupA", true);
    AddSprite(lower, "Frame", true, -20, 10, 110, 70, 0);
    GameObject* upper = Prefab(Texts::kPopupPrefix, "PopupB", true);
    AddSprite(upper, "Odd", false, 20, -10, 62, 32, 0);

    // The screens bring no panel of their own, so the root supplies one above the three parents.
    // The popups carry their own panels and are ordered by panel depth instead.
    GameObject* root = MakeWithPanel("UI Root");
    auto* controller = AddScript<Skarrow_ScreenController_t>(Make("ScreenController", root), GameClass("ScreenController"));
    controller->screenParent = Managed<VexelEngine_GameObject_t>(Make("Screens", root));
    controller->popupParent = Managed<VexelEngine_GameObject_t>(Make("Popups", root));
    controller->topBarParent = Managed<VexelEngine_GameObject_t>(Make("Top", root));
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    ASSERT_NE(profile, nullptr);
    // The coins are set before the currency bar is added to the screen, so the bar finds 1250 when
    // it first shows its count.
    Skarrow_PlayerProfile_set_Coins(profile, 1250, nullptr);

    Skarrow_UIScreen_t* shown = Skarrow_ScreenController_SwitchTo(controller, qorv::codegen::NewString("ShopScreen"), nullptr);
    ASSERT_NE(shown, nullptr);
    Skarrow_UIScreen_AddCurrencyBar(shown, nullptr, true, true, false, 0, 0, 0, nullptr);
    // PopupA is loaded before it is queued so that its copy exists and its panel can be given
    // depth 10. PopupB, pushed afterwards, takes its panel depth from the popup in front at that
    // moment and comes out above 10.
    Skarrow_UIScreen_t* popup = Skarrow_ScreenController_LoadScreen(controller, qorv::codegen::NewString("PopupA"), true,
                                                                    nullptr);
    ASSERT_NE(popup, nullptr);
    Skarrow_UIPanel_set_depth(SkarrowUI::ComponentOf<Skarrow_UIPanel_t>(popup, GameClass("UIPanel")), 10, nullptr);
    Skarrow_ScreenController_QueuePopup(controller, qorv::codegen::NewString("PopupA"), nullptr);
    Skarrow_ScreenController_PushPopup(controller, qorv::codegen::NewString("PopupB"), nullptr);
    // The copy of the bar keeps its selected colour: the second tab shows it.
    ASSERT_NE(shown->navBar, nullptr);
    // Green tells the two tabs apart: 150 / 255 is about 0.588 on the selected one and 1.0 on the
    // other, while red is 1.0 on both. The tolerance of 0.001 is smaller than one colour step of 1
    // / 255.
    const ColorRGBAf selected = Skarrow_UIWidget_get_color(shown->navBar->button2->mainWidget, nullptr);
    EXPECT_NEAR(selected.g, 150.0f / 255.0f, 1e-3f);
    EXPECT_NEAR(Skarrow_UIWidget_get_color(shown->navBar->button1->mainWidget, nullptr).g, 1.0f, 1e-3f);
    RunFrames(2);

    Image frame(kFrameWidth, kFrameHeight, kTexFormatRGBA32);
    SkarrowUIFrames::CaptureUIFrame(frame, kFrameWidth, kFrameHeight);
    EXPECT_EQ(CompareWithGoldenImage(frame, SkarrowUIFrames::GoldenFile("ScreenWithPopupsGLES.png")), 0);
}
} // namespace ScreenControllerGLESTesting
