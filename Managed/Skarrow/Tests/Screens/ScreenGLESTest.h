#pragma once
// The fixture of the screens' picture tests: the toolkit's picture fixture (the OpenGL ES device,
// skipped without one) with the data builder's synthetic atlas, on a clock the test sets and
// advances by hand, which drives the frame time and the real time; code-built sprites of the atlas
// and labels of a dynamic font. A derived SetUp returns when this one skipped or failed. Main
// thread only.
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/UIGLESTest.h"
#include "Managed/Skarrow/Tests/UISyntheticAtlas.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/UICamera.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIScreen.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/Font.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Material.h"

namespace SkarrowScreenGLES
{
inline double g_Clock = 0.0;
inline double Clock()
{
    return g_Clock;
}
} // namespace SkarrowScreenGLES

class SkarrowScreenGLESTest : public SkarrowUIGLESTest
{
protected:
    // The clock starts at the given seconds.
    explicit SkarrowScreenGLESTest(double startSeconds) : m_StartSeconds(startSeconds) {}

    void SetUp() override
    {
        SkarrowScreenGLES::g_Clock = m_StartSeconds;
        TimeManager::SetClock(&SkarrowScreenGLES::Clock);
        SkarrowUIGLESTest::SetUp();
        if (SetUpStopped())
            return;
        m_Atlas = SkarrowUISyntheticAtlas::Load(m_Temp.Path().c_str());
        ASSERT_NE(m_Atlas, nullptr);
    }
    void TearDown() override
    {
        SkarrowUIGLESTest::TearDown();
        TimeManager::SetClock(nullptr);
    }
    // Advances the clock by the seconds before each of the frames.
    static void Step(double seconds, int32_t frames = 1)
    {
        for (int32_t i = 0; i < frames; ++i)
        {
            SkarrowScreenGLES::g_Clock += seconds;
            RunFrames(1);
        }
    }
    // A sprite of the synthetic atlas on a new child, w by h at (x, y), at the depth.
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
    // A label of the font on a new child, w by 20 at (x, y), at the depth.
    Skarrow_UILabel_t* AddLabel(GameObject* parent, const char* name, TextRendering::Font* font, float x, float y,
                                int32_t w, int32_t depth)
    {
        auto* label = AddScript<Skarrow_UILabel_t>(Make(name, parent), GameClass("UILabel"));
        Skarrow_UILabel_set_trueTypeFont(label, Managed<VexelEngine_Font_t>(font), nullptr);
        Skarrow_UILabel_set_material(label, Managed<VexelEngine_Material_t>(TextMaterial(font)), nullptr);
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
    // A screen controller (with its message centre) under a new UI root at the origin, with its
    // screen, popup and top-bar parents.
    Skarrow_ScreenController_t* MakeScreenController()
    {
        GameObject* root = MakeWithPanel("UI Root");
        GameObject* holder = Make("ScreenController", root);
        auto* controller = AddScript<Skarrow_ScreenController_t>(holder, GameClass("ScreenController"));
        AddScript<QorvObject>(holder, GameClass("MessageCenter"));
        controller->screenParent = M(Make("Screens", root));
        controller->popupParent = M(Make("Popups", root));
        controller->topBarParent = M(Make("Top", root));
        return controller;
    }
    // The controller switched to the named screen (loaded from its prefab), four frames later.
    static Skarrow_UIScreen_t* ShowScreenOf(Skarrow_ScreenController_t* controller, const char* name)
    {
        Skarrow_UIScreen_t* shown =
            Skarrow_ScreenController_SwitchTo(controller, qorv::codegen::NewString(name), nullptr);
        EXPECT_NE(shown, nullptr);
        Step(0.05, 4);
        return shown;
    }

    Skarrow_UIAtlas_t* m_Atlas = nullptr;

private:
    double m_StartSeconds;
};
