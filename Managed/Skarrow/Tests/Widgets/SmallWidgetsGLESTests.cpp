// A generated screen of one-job widget behaviours as it draws through the OpenGL ES device: a
// four-tab bar on its third tab, a fading button pair faded in on the iPhone and a sprite that the
// high-resolution doubler swapped for its high-resolution sprite under a halved parent, with
// sprites of the data builder's synthetic atlas and labels of a dynamic font, on a clock set by
// hand; compared with a golden image within 1 per channel.
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Screens/ScreenGLESTest.h"
#include "Managed/Skarrow/Tests/UIFrameCapture.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/Transform/Transform.h"
#include "Skarrow/DeviceInfo.h"
#include "Skarrow/FadingButtonPair.h"
#include "Skarrow/HighResolutionDoubler.h"
#include "Skarrow/TabBar.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UIWidget.h"
#include "TestSupport/GoldenImage.h"
#include "VexelEngine/CilBehaviour.h"

namespace SmallWidgetsGLESTesting
{
constexpr int32_t kFrameWidth = 240;
constexpr int32_t kFrameHeight = 160;

class SmallWidgetsGLES : public SkarrowScreenGLESTest
{
protected:
    SmallWidgetsGLES() : SkarrowScreenGLESTest(500.0) {}
    void SetUp() override
    {
        SkarrowScreenGLESTest::SetUp();
        if (SetUpStopped())
            return;
        m_DeviceInfo = Skarrow_DeviceInfo_get_Instance(nullptr);
        m_WasHighResolution = Skarrow_DeviceInfo_get_IsHighResolution(m_DeviceInfo, nullptr);
        m_Changed = true;
    }
    void TearDown() override
    {
        if (m_Changed)
        {
            Skarrow_DeviceInfo_set_IsHighResolution(m_DeviceInfo, m_WasHighResolution, nullptr);
            SetRuntimePlatformForTests(-1);
        }
        SkarrowScreenGLESTest::TearDown();
    }

    Skarrow_DeviceInfo_t* m_DeviceInfo = nullptr;
    bool m_WasHighResolution = false;
    bool m_Changed = false;
};

TEST_F(SmallWidgetsGLES, ATabBarAFadedButtonPairAndADoubledSprite)
{
    SetRuntimePlatformForTests(8);
    Skarrow_DeviceInfo_set_IsHighResolution(m_DeviceInfo, true, nullptr);
    TextRendering::Font* font = MakeDynamicFont();
    GameObject* root = MakeWithPanel("UI");
    AddSprite(root, "Background", "Framed", 0, 0, 230, 150, 0);

    // The tab bar: four tabs across the top, each a selected and a normal look and a label.
    GameObject* barObject = Make("Tabs", root);
    barObject->SetActive(false);
    auto* bar = AddScript<Skarrow_TabBar_t>(barObject, GameClass("TabBar"));
    VexelEngine_GameObject_t** selected[] = {&bar->tab0Selected, &bar->tab1Selected, &bar->tab2Selected,
                                             &bar->tab3Selected};
    VexelEngine_GameObject_t** normal[] = {&bar->tab0Normal, &bar->tab1Normal, &bar->tab2Normal,
                                           &bar->tab3Normal};
    Skarrow_UILabel_t** labels[] = {&bar->tab0Label, &bar->tab1Label, &bar->tab2Label, &bar->tab3Label};
    const char* names[] = {"Run", "Shop", "Team", "Info"};
    for (int32_t i = 0; i < 4; ++i)
    {
        const std::string n = std::to_string(i);
        const float x = -84.0f + 56.0f * float(i);
        Skarrow_UISprite_t* on = AddSprite(barObject, ("Selected" + n).c_str(), "Tile", x, 52, 54, 26, 1);
        Skarrow_UISprite_t* off = AddSprite(barObject, ("Normal" + n).c_str(), "Odd", x, 52, 54, 26, 1);
        *selected[i] = M(GameObjectOf(reinterpret_cast<QorvObject*>(on)));
        *normal[i] = M(GameObjectOf(reinterpret_cast<QorvObject*>(off)));
        Skarrow_UILabel_t* label = AddLabel(barObject, ("Label" + n).c_str(), font, x, 52, 52, 2);
        Skarrow_UILabel_set_text(label, qorv::codegen::NewString(names[i]), nullptr);
        *labels[i] = label;
    }
    barObject->SetActive(true);
    Step(0.1, 1);
    Skarrow_TabBar_Select(bar, 2, nullptr);

    // The button pair, kept whole on the iPhone, fading in from transparent over half a second.
    GameObject* pairObject = Make("ButtonPair", root);
    Skarrow_UISprite_t* first = AddSprite(root, "FirstButton", "Padded", -50, 0, 84, 30, 1);
    Skarrow_UISprite_t* second = AddSprite(root, "SecondButton", "Padded", 50, 0, 84, 30, 1);
    Skarrow_UILabel_set_text(
        AddLabel(GameObjectOf(reinterpret_cast<QorvObject*>(first)), "FirstText", font, 0, 0, 80, 2),
        qorv::codegen::NewString("Go"), nullptr);
    Skarrow_UILabel_set_text(
        AddLabel(GameObjectOf(reinterpret_cast<QorvObject*>(second)), "SecondText", font, 0, 0, 80, 2),
        qorv::codegen::NewString("Later"), nullptr);
    auto* pair = AddScript<Skarrow_FadingButtonPair_t>(pairObject, GameClass("FadingButtonPair"));
    pair->first = M(GameObjectOf(reinterpret_cast<QorvObject*>(first)));
    pair->second = M(GameObjectOf(reinterpret_cast<QorvObject*>(second)));
    auto* firstWidget = reinterpret_cast<Skarrow_UIWidget_t*>(first);
    auto* secondWidget = reinterpret_cast<Skarrow_UIWidget_t*>(second);
    Skarrow_UIWidget_set_alpha(firstWidget, 0.0f, nullptr);
    Skarrow_UIWidget_set_alpha(secondWidget, 0.0f, nullptr);
    Step(0.1, 1);
    VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
        reinterpret_cast<VexelEngine_CilBehaviour_t*>(pair),
        Skarrow_FadingButtonPair_FadeIn(pair, firstWidget, secondWidget, 0.5f, 1.0f, nullptr), nullptr);

    // The doubled sprite: drawn at 60 by 16 at (-30, -48) on screen, from a sprite twice that size
    // at twice that place under a parent of half scale.
    GameObject* holder = Make("DoubledHolder", root);
    SetLocalPosition(*holder->GetTransform(), Vector3f(0, -48, 0));
    Skarrow_UISprite_t* doubled = AddSprite(holder, "Doubled", "Odd", -30, 0, 60, 16, 1);
    GameObject* doubledObject = GameObjectOf(reinterpret_cast<QorvObject*>(doubled));
    doubledObject->SetActive(false);
    auto* doubler =
        AddScript<Skarrow_HighResolutionDoubler_t>(doubledObject, GameClass("HighResolutionDoubler"));
    doubler->highResolutionSpriteName = qorv::codegen::NewString("Tile");
    doubledObject->SetActive(true);
    AddSprite(holder, "Plain", "Odd", 60, 0, 60, 16, 1);

    Step(0.1, 8);
    ASSERT_FLOAT_EQ(Skarrow_UIWidget_get_alpha(firstWidget, nullptr), 1.0f);
    ASSERT_FLOAT_EQ(Skarrow_UIWidget_get_alpha(secondWidget, nullptr), 1.0f);
    ASSERT_NE(GameObjectOf(reinterpret_cast<QorvObject*>(second))->QueryComponent<BoxCollider>(), nullptr)
        << "touchable after the fade";
    ASSERT_TRUE(doubler->applied);
    ASSERT_EQ(holder->GetTransform()->GetLocalScale(), Vector3f(0.5f, 0.5f, 1.0f));
    ASSERT_EQ(Skarrow_UIWidget_get_width(reinterpret_cast<Skarrow_UIWidget_t*>(doubled), nullptr), 120);
    Image frame(kFrameWidth, kFrameHeight, kTexFormatRGBA32);
    SkarrowUIFrames::CaptureUIFrame(frame, kFrameWidth, kFrameHeight);
    EXPECT_EQ(CompareWithGoldenImage(frame, SkarrowUIFrames::GoldenFile("SmallWidgetsGLES.png")), 0);
}
} // namespace SmallWidgetsGLESTesting
