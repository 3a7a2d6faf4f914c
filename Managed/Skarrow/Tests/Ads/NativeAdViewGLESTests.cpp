// The native ad's view (Ads/NativeAdView) over the test atlas's bitmap font (10 pixels a
// character): the layout check's size and ratio table, text fitting with the ellipsis and a dropped
// over-wide word, the mirrored layout of a right-to-left title, the escape key, and pictures of a
// fitted view and a mirrored one against their golden files; and the view the screen controller
// makes from its prefab for the interstitial manager, whose adapter hears what the view did.
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Tests/AnalyticsRecording.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/UIBitmapFontTest.h"
#include "Managed/Skarrow/Tests/UIFrameCapture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Managers/ResourceManager.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/InterstitialManager.h"
#include "Skarrow/InterstitialProvider.h"
#include "Skarrow/NativeAdData.h"
#include "Skarrow/NativeAdView.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UITexture.h"
#include "Skarrow/UIWidget.h"
#include "SkarrowTests/AdEventProbe.h"
#include "SkarrowTests/ScriptedInterstitialProvider.h"
#include "TestSupport/GoldenImage.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Texture2D.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/Action.h"

namespace nativeadview_tests
{
constexpr int32_t kFrameWidth = 320;
constexpr int32_t kFrameHeight = 200;

std::string Utf8(QorvString* text)
{
    return text == nullptr ? "null" : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

class NativeAdViewGLES : public SkarrowUIBitmapFontTest
{
protected:
    void SetUp() override
    {
        SkarrowUIBitmapFontTest::SetUp();
        if (IsSkipped())
            return;
        SkarrowTestRecord::Calls().clear();
        SkarrowAnalyticsRecording::Start();
        MakeFont();
        m_Root = MakeWithPanel("Native Ad");
        m_View = AddScript<Skarrow_NativeAdView_t>(m_Root, GameClass("NativeAdView"));
        m_View->titleLabel = AddFontLabel("Title", m_Root, "", 0, 70, 240, 16);
        m_View->bodyLabel = AddFontLabel("Body", m_Root, "", 10, 35, 150, 48);
        m_View->buttonLabel = AddFontLabel("Button", m_Root, "", 110, -80, 96, 16);
        Skarrow_UILabel_set_maxLineCount(m_View->bodyLabel, 3, nullptr);
        // The title's pivot of the unmirrored layout (bottom).
        Skarrow_UIWidget_set_pivot(reinterpret_cast<Skarrow_UIWidget_t*>(m_View->titleLabel), 7, nullptr);
        for (Skarrow_UILabel_t* label : {m_View->titleLabel, m_View->bodyLabel, m_View->buttonLabel})
        {
            Skarrow_UILabel_set_overflowMethod(label, 1, nullptr);
            Skarrow_UIWidget_set_depth(reinterpret_cast<Skarrow_UIWidget_t*>(label), 2, nullptr);
        }
        m_View->iconWidget = AddTexture("Icon", -130, 50, 36, 36);
        m_View->coverWidget = AddTexture("Cover", -20, -35, 152, 80);
        m_View->defaultIcon = Picture(10, 10, ColorRGBAf(0.5f, 0.5f, 0.5f, 1));
        m_View->defaultCover = Picture(19, 10, ColorRGBAf(0.5f, 0.5f, 0.5f, 1));
    }
    void TearDown() override
    {
        AnalyticsBridgeRecord::Clear();
        SkarrowTestRecord::Calls().clear();
        SkarrowUIBitmapFontTest::TearDown();
    }
    Skarrow_UITexture_t* AddTexture(const char* name, float x, float y, int32_t w, int32_t h)
    {
        auto* made = AddScript<Skarrow_UITexture_t>(Make(name, m_Root), GameClass("UITexture"));
        Skarrow_UIWidget_SetDimensions(reinterpret_cast<Skarrow_UIWidget_t*>(made), w, h, nullptr);
        SetLocalPosition(*GameObjectOf(reinterpret_cast<QorvObject*>(made))->GetTransform(), Vector3f(x, y, 0));
        return made;
    }
    // A texture of one colour with a darker left edge, so that a mirrored picture shows.
    static VexelEngine_Texture2D_t* Picture(int32_t width, int32_t height, ColorRGBAf colour)
    {
        auto* texture = static_cast<Texture2D*>(
            Object::Produce(Texture2D::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        texture->Reset();
        texture->InitTexture(width, height, kTexFormatRGBA32, 0);
        std::vector<ColorRGBAf> pixels;
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                pixels.push_back(x < width / 5 ? ColorRGBAf(colour.r * 0.4f, colour.g * 0.4f, colour.b * 0.4f, 1)
                                               : colour);
        texture->SetPixels(0, 0, width, height, int32_t(pixels.size()), pixels.data());
        texture->Apply(false, false);
        return Managed<VexelEngine_Texture2D_t>(texture);
    }
    static Skarrow_NativeAdData_t* Ad(const char* title, const char* body, const char* button,
                                      VexelEngine_Texture2D_t* icon, VexelEngine_Texture2D_t* cover)
    {
        auto* data = qorv::codegen::New<Skarrow_NativeAdData_t>(GameClass("NativeAdData"));
        auto text = [](const char* t) { return t == nullptr ? nullptr : qorv::codegen::NewString(t); };
        Skarrow_NativeAdData_ctor(data, text(title), text("sub"), text(body), text("social"), text(button),
                                  text("icon-url"), text("cover-url"), icon, cover, false, nullptr);
        return data;
    }
    Skarrow_NativeAdData_t* GoodAd(const char* title)
    {
        return Ad(title, "Jump over the trains and collect coins", "PLAY NOW",
                  Picture(100, 111, ColorRGBAf(0.9f, 0.3f, 0.2f, 1)), Picture(95, 50, ColorRGBAf(0.2f, 0.5f, 0.9f, 1)));
    }
    std::vector<std::string> Rejections()
    {
        std::vector<std::string> out;
        for (const std::string& event : SkarrowAnalyticsRecording::Events())
            if (event.find("nativead_layout_rejected") != std::string::npos)
                out.push_back(event);
        return out;
    }
    void Draw(Image& frame)
    {
        RunFrames(2);
        SkarrowUIFrames::CaptureUIFrame(frame, kFrameWidth, kFrameHeight);
    }
    std::string LabelText(Skarrow_UILabel_t* label) { return Utf8(Skarrow_UILabel_get_text(label, nullptr)); }

    GameObject* m_Root = nullptr;
    Skarrow_NativeAdView_t* m_View = nullptr;
};

// The layout check: the icon's width / height strictly between 0.9 and 1.1, the cover's strictly
// between 1.8 and 2.0, a title of at least 20 characters that fits; a refusal sends one analytics
// event naming it and shows nothing. The ad data: a button text of at most 25 characters.
TEST_F(NativeAdViewGLES, TheSizeAndRatioTable)
{
    if (IsSkipped())
        return;
    struct Case
    {
        int32_t iconW, iconH, coverW, coverH;
        const char* title;
        bool shown;
        const char* reason;
    };
    const char* kTitle = "Run faster every day";
    const Case cases[] = {
        {100, 111, 950, 500, kTitle, true, nullptr},        {100, 100, 920, 500, kTitle, true, nullptr},
        {100, 90, 950, 500, kTitle, false, "icon ratio"},   {100, 112, 950, 500, kTitle, false, "icon ratio"},
        {100, 111, 1000, 500, kTitle, false, "cover ratio"}, {100, 111, 900, 500, kTitle, false, "cover ratio"},
        {100, 111, 950, 500, "Run faster", false, "title"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.iconW) + "x" + std::to_string(c.iconH) + " " + std::to_string(c.coverW) + "x" +
                     std::to_string(c.coverH) + " " + c.title);
        AnalyticsBridgeRecord::Clear();
        Skarrow_UILabel_set_text(m_View->titleLabel, qorv::codegen::NewString("before"), nullptr);
        Skarrow_NativeAdData_t* ad = Ad(c.title, "Body", "PLAY", Picture(c.iconW, c.iconH, ColorRGBAf(1, 0, 0, 1)),
                                        Picture(c.coverW, c.coverH, ColorRGBAf(0, 0, 1, 1)));
        EXPECT_EQ(Skarrow_NativeAdView_Show(m_View, ad, nullptr), c.shown);
        const std::vector<std::string> rejected = Rejections();
        if (c.shown)
        {
            EXPECT_TRUE(rejected.empty());
            EXPECT_EQ(LabelText(m_View->titleLabel), c.title);
        }
        else
        {
            ASSERT_EQ(rejected.size(), 1u);
            EXPECT_NE(rejected[0].find(c.reason), std::string::npos) << rejected[0];
            EXPECT_EQ(LabelText(m_View->titleLabel), "before") << "nothing shown";
        }
    }
    const std::string k25(25, 'A');
    EXPECT_TRUE(Skarrow_NativeAdData_get_IsValid(Ad("T", "B", k25.c_str(), Picture(2, 2, ColorRGBAf(1, 1, 1, 1)),
                                                    Picture(2, 1, ColorRGBAf(1, 1, 1, 1))),
                                                 nullptr));
    EXPECT_FALSE(Skarrow_NativeAdData_get_IsValid(Ad("T", "B", (k25 + "A").c_str(), Picture(2, 2, ColorRGBAf(1, 1, 1, 1)),
                                                     Picture(2, 1, ColorRGBAf(1, 1, 1, 1))),
                                                  nullptr));
}

// A text that fits stays as it is; a long one is cut on the label's last line with the ellipsis;
// a word wider than the label on its own is left out. The label's size and overflow stay.
TEST_F(NativeAdViewGLES, TextsAreFittedByWholeWords)
{
    if (IsSkipped())
        return;
    struct Case
    {
        const char* text;
        const char* fitted;
        bool result;
    };
    const Case cases[] = {
        {"Short body", "Short body", true},
        {"Jump over the trains and collect every coin on the way home", "Jump over the\ntrains and\ncollect every...",
         false},
        {"Go ABCDEFGHIJKLMNOPQRSTUVWXYZ now", "Go\nnow", true},
    };
    auto* widget = reinterpret_cast<Skarrow_UIWidget_t*>(m_View->bodyLabel);
    Skarrow_UIWidget_SetDimensions(widget, 150, 48, nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        QorvString* fitted = nullptr;
        EXPECT_EQ(Skarrow_NativeAdView_FitText(m_View, qorv::codegen::NewString(c.text), m_View->bodyLabel, &fitted, 0,
                                               nullptr),
                  c.result);
        EXPECT_EQ(Utf8(fitted), c.fitted);
        EXPECT_EQ(Skarrow_UIWidget_get_width(widget, nullptr), 150);
        EXPECT_EQ(Skarrow_UIWidget_get_height(widget, nullptr), 48);
        EXPECT_EQ(Skarrow_UILabel_get_overflowMethod(m_View->bodyLabel, nullptr), 1);
    }
}

// Open raises opened; the escape key on an open view raises closed then hidden; a click raises
// clicked then hidden.
TEST_F(NativeAdViewGLES, EscapeClosesAnOpenView)
{
    if (IsSkipped())
        return;
    for (const char* which : {"clicked", "closed", "opened", "hidden"})
    {
        System_Action_t* note = SkarrowTests_AdEventProbe_Plain(qorv::codegen::NewString(which), nullptr);
        const std::string name = which;
        if (name == "clicked")
            Skarrow_NativeAdView_add_Clicked(m_View, note, nullptr);
        else if (name == "closed")
            Skarrow_NativeAdView_add_Closed(m_View, note, nullptr);
        else if (name == "opened")
            Skarrow_NativeAdView_add_Opened(m_View, note, nullptr);
        else
            Skarrow_NativeAdView_add_Hidden(m_View, note, nullptr);
    }
    Skarrow_NativeAdView_Open(m_View, nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "opened;");
    SkarrowTestRecord::Calls().clear();
    GetInputManager().SetKeyState(27, true);
    RunFrames(1);
    GetInputManager().SetKeyState(27, false);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "closed;hidden;");
    EXPECT_FALSE(m_Root->IsActive());
    SkarrowTestRecord::Calls().clear();
    Skarrow_NativeAdView_Open(m_View, nullptr);
    Skarrow_NativeAdView_OnClick(m_View, nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "opened;clicked;hidden;");
}

// The fitted view: the title, the body on three lines, the button, the icon and the cover; a body
// that would need cutting fails the check.
TEST_F(NativeAdViewGLES, AFittedView)
{
    if (IsSkipped())
        return;
    ASSERT_TRUE(Skarrow_NativeAdView_Show(m_View, GoodAd("Run faster every day"), nullptr));
    EXPECT_FALSE(Skarrow_NativeAdView_get_IsMirrored(m_View, nullptr));
    EXPECT_EQ(LabelText(m_View->bodyLabel), "Jump over the\ntrains and\ncollect coins");
    Image frame(kFrameWidth, kFrameHeight, kTexFormatRGBA32);
    Draw(frame);
    EXPECT_EQ(CompareWithGoldenImage(frame, SkarrowUIFrames::GoldenFile("NativeAdViewFittedGLES.png")), 0);
}

// A right-to-left title mirrors the title and the icon to the other side, right-aligned; a left-to-
// right title afterwards puts them back.
TEST_F(NativeAdViewGLES, AMirroredView)
{
    if (IsSkipped())
        return;
    auto* title = reinterpret_cast<Skarrow_UIWidget_t*>(m_View->titleLabel);
    const int32_t pivot = Skarrow_UIWidget_get_pivot(title, nullptr);
    ASSERT_TRUE(Skarrow_NativeAdView_Show(m_View, GoodAd("\xd7\xa8\xd7\x95\xd7\xa5 Run faster every day"), nullptr));
    EXPECT_TRUE(Skarrow_NativeAdView_get_IsMirrored(m_View, nullptr));
    EXPECT_EQ(Skarrow_UILabel_get_alignment(m_View->titleLabel, nullptr), 3);
    auto* iconTransform = Managed<VexelEngine_Transform_t>(
        GameObjectOf(reinterpret_cast<QorvObject*>(m_View->iconWidget))->GetTransform());
    EXPECT_NEAR(VexelEngine_Transform_get_localPosition(iconTransform, nullptr).x, 130.0f, 1e-4f);
    Image frame(kFrameWidth, kFrameHeight, kTexFormatRGBA32);
    Draw(frame);
    EXPECT_EQ(CompareWithGoldenImage(frame, SkarrowUIFrames::GoldenFile("NativeAdViewMirroredGLES.png")), 0);

    ASSERT_TRUE(Skarrow_NativeAdView_Show(m_View, GoodAd("Run faster every day"), nullptr));
    EXPECT_FALSE(Skarrow_NativeAdView_get_IsMirrored(m_View, nullptr));
    EXPECT_EQ(Skarrow_UIWidget_get_pivot(title, nullptr), pivot);
    EXPECT_NEAR(VexelEngine_Transform_get_localPosition(iconTransform, nullptr).x, -130.0f, 1e-4f);
}
// The interstitial manager shows a network's native ad in the view the screen controller makes, on
// first use, from its popup prefab "UI/Popups/NativeAdView" under its popups: a content the view
// takes opens it and the adapter hears it shown; a click hides it (clicked, then closed); a content
// the view refuses hides it and tells the adapter it failed. The view is made once. Without a
// screen controller nothing is shown and the adapter hears nothing.
TEST_F(NativeAdViewGLES, TheScreenControllerHostsTheViewOfANativeAd)
{
    if (IsSkipped())
        return;
    Skarrow_InterstitialManager_ResetForTests(nullptr);
    auto* adapter = qorv::codegen::New<SkarrowTests_ScriptedInterstitialProvider_t>(
        TestClass("ScriptedInterstitialProvider"));
    SkarrowTests_ScriptedInterstitialProvider_ctor(adapter, qorv::codegen::NewString("N"), nullptr);
    adapter->nativeView = true;
    auto* base = reinterpret_cast<Skarrow_InterstitialProvider_t*>(adapter);
    Skarrow_InterstitialManager_t* manager = Skarrow_InterstitialManager_get_Instance(nullptr);
    auto take = []
    {
        std::string calls;
        calls.swap(SkarrowTestRecord::Calls());
        return calls;
    };
    Skarrow_InterstitialManager_ShowInNativeView(
        manager, reinterpret_cast<QorvObject*>(GoodAd("Run faster every day")), base, nullptr);
    EXPECT_EQ(take(), "") << "no screen controller, no view";

    m_Root->SetActive(false);
    GetResourceManager().AddResource("ui/popups/nativeadview", PPtr<Object>(m_Root));
    GameObject* holder = MakeWithPanel("ScreenController");
    auto* controller = AddScript<Skarrow_ScreenController_t>(holder, GameClass("ScreenController"));
    GameObject* popups = Make("Popups", holder);
    controller->popupParent = Managed<VexelEngine_GameObject_t>(popups);
    Skarrow_InterstitialManager_ShowInNativeView(
        manager, reinterpret_cast<QorvObject*>(GoodAd("Run faster every day")), base, nullptr);
    Skarrow_NativeAdView_t* view = Skarrow_ScreenController_GetNativeAdView(controller, nullptr);
    ASSERT_NE(view, nullptr);
    GameObject* shown = GameObjectOf(reinterpret_cast<QorvObject*>(view));
    EXPECT_NE(shown, m_Root) << "the view is a copy of the prefab";
    EXPECT_EQ(shown->GetTransform()->GetParent(), popups->GetTransform());
    EXPECT_TRUE(shown->IsActive());
    EXPECT_EQ(LabelText(view->titleLabel), "Run faster every day");
    EXPECT_EQ(take(), "N.nativeShown;");
    Skarrow_NativeAdView_OnClick(view, nullptr);
    EXPECT_FALSE(shown->IsActive());
    EXPECT_EQ(take(), "N.nativeClicked;N.nativeClosed;");

    Skarrow_InterstitialManager_ShowInNativeView(manager, reinterpret_cast<QorvObject*>(GoodAd("Too short")),
                                                 base, nullptr);
    EXPECT_FALSE(shown->IsActive());
    EXPECT_EQ(take(), "N.nativeClosed;N.nativeFailed;");
    EXPECT_EQ(Skarrow_ScreenController_GetNativeAdView(controller, nullptr), view);
    EXPECT_EQ(popups->GetTransform()->GetChildrenCount(), 1u) << "the view is made once";
    Skarrow_InterstitialManager_ResetForTests(nullptr);
}
} // namespace nativeadview_tests
