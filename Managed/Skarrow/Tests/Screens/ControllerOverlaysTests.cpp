// The screen controller's overlays, messages and HUD helpers (Managed/Skarrow/Screens/
// ControllerOverlays.cpp) in the running engine on a clock the test advances: the wait panel's
// real-time lock, the message queue, the loading overlay, the overlay panel made once, the flash
// and the notice, the floating text's lifetime and the field of view.
#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Screens/ControllerSceneTest.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Objects/GameObject.h"
#include "Skarrow/DebugFlags.h"
#include "Skarrow/MessageLabel.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Transform.h"
#include "Runtime/Objects/AddComponent.h"

namespace SkarrowControllerOverlaysTests
{
// Adds to the controller scene a short warm-up and two small helpers. The tests below fill only
// the controller fields they need, call the controller's functions directly and step the clock to
// let timed work happen.
class ControllerOverlays : public SkarrowControllerScene::ControllerScene
{
protected:
    void SetUp() override
    {
        ControllerScene::SetUp();
        // Four frames pass before the test body, so the controller has already been through its
        // first updates and the clock stands at 900.08 rather than 900.
        Step(0.02, 4);
    }
    // Makes a plain child of the controller's object, inactive unless told otherwise, so that a
    // later active state can only come from the controller and not from the setup.
    VexelEngine_GameObject_t* Part(const char* name, bool active = false)
    {
        GameObject* go = Make(name, m_Root);
        go->SetActive(active);
        return Managed<VexelEngine_GameObject_t>(go);
    }
    static bool On(VexelEngine_GameObject_t* object)
    {
        // Reads the object's own active flag, which ignores inactive parents; the tests judge what
        // the controller switched, not what is visible in the hierarchy.
        return VexelEngine_GameObject_get_activeSelf_Wrapper(object, nullptr);
    }
};

// The wait panel refuses to hide for 2 s of real time after it showed; then it hides both parts.
TEST_F(ControllerOverlays, TheWaitPanelHidesOnlyAfterTwoSecondsOfRealTime)
{
    m_Controller->waitPanel = Part("WaitPanel");
    // Made active on purpose: the check after the show passes only if ShowWaitPanel itself
    // switches this part off.
    m_Controller->waitPanelExtra = Part("WaitPanelExtra", true);
    Skarrow_ScreenController_ShowWaitPanel(m_Controller, nullptr);
    EXPECT_TRUE(Skarrow_ScreenController_get_IsWaitPanelShown(m_Controller, nullptr));
    EXPECT_FALSE(On(m_Controller->waitPanelExtra)) << "the second part waits";
    // The return value tells whether the panel was hidden. A refusal must leave the panel as it
    // was, which the next check confirms.
    EXPECT_FALSE(Skarrow_ScreenController_HideWaitPanel(m_Controller, nullptr)) << "right after it showed";
    EXPECT_TRUE(On(m_Controller->waitPanel)) << "nothing hidden";
    // Three frames of 0.5 s put the clock 1.5 s past the show, still inside the 2 s lock.
    Step(0.5, 3);
    EXPECT_FALSE(Skarrow_ScreenController_HideWaitPanel(m_Controller, nullptr)) << "1.5 s later";
    // The frame time is clamped by the engine; the real-time wait reads the clock itself.
    Step(0.5, 2);
    // With the two further frames 2.5 s have passed, half a second beyond the limit, so the result
    // does not hang on the exact frame at which 2 s is reached.
    EXPECT_TRUE(On(m_Controller->waitPanelExtra)) << "the second part shows after 2 s";
    EXPECT_TRUE(Skarrow_ScreenController_get_IsWaitPanelClosable(m_Controller, nullptr));
    EXPECT_TRUE(Skarrow_ScreenController_HideWaitPanel(m_Controller, nullptr));
    EXPECT_FALSE(On(m_Controller->waitPanel));
    EXPECT_FALSE(On(m_Controller->waitPanelExtra));
}

TEST_F(ControllerOverlays, SimulatedVideoAdsLetTheWaitPanelHideAtOnce)
{
    m_Controller->waitPanel = Part("WaitPanel");
    // No frame is stepped between opening and hiding, so the clock has not moved and the 2 s wait
    // cannot have run out.
    Skarrow_ScreenController_OpenWaitPanel(m_Controller, nullptr);
    auto* flags = Skarrow_DebugFlags_Statics(GameClass("DebugFlags"));
    flags->simulateVideoAds = true;
    // The flag is static and outlives this test. The result is kept in a local so that the flag
    // can be put back before anything is checked.
    const bool hidden = Skarrow_ScreenController_HideWaitPanel(m_Controller, nullptr);
    flags->simulateVideoAds = false;
    EXPECT_TRUE(hidden);
    EXPECT_FALSE(On(m_Controller->waitPanel));
}

// The second of two messages waits for the label to tell it is done.
TEST_F(ControllerOverlays, TheSecondMessageWaitsForMessageDone)
{
    GameObject* labelObject = Make("MessageLabel", m_Root);
    m_Controller->messageLabel = AddScript<Skarrow_MessageLabel_t>(labelObject, GameClass("MessageLabel"));
    auto* label = AddScript<Skarrow_UILabel_t>(labelObject, GameClass("UILabel"));
    // The message label and the text label sit on the same object, but the link between them is
    // set by hand here, before the first message needs it.
    m_Controller->messageLabel->label = label;
    // Nothing is showing yet, so this message goes straight to the label. The second one finds the
    // label busy and is queued, which is why the waiting count is 1 and not 2.
    Skarrow_ScreenController_EnqueueMessage(m_Controller, reinterpret_cast<QorvObject*>(Text("first")), nullptr);
    Skarrow_ScreenController_EnqueueMessage(m_Controller, reinterpret_cast<QorvObject*>(Text("second")), nullptr);
    EXPECT_TRUE(Skarrow_ScreenController_get_IsMessageShowing(m_Controller, nullptr));
    EXPECT_EQ(LabelText(label), "first");
    EXPECT_EQ(Skarrow_ScreenController_get_MessagesWaiting(m_Controller, nullptr), 1);
    // The test plays the part of the label reporting that its message has ended. This first call
    // takes "second" from the queue; the next call finds the queue empty and ends the showing.
    Skarrow_ScreenController_MessageDone(m_Controller, nullptr);
    EXPECT_EQ(LabelText(label), "second");
    EXPECT_EQ(Skarrow_ScreenController_get_MessagesWaiting(m_Controller, nullptr), 0);
    Skarrow_ScreenController_MessageDone(m_Controller, nullptr);
    EXPECT_FALSE(Skarrow_ScreenController_get_IsMessageShowing(m_Controller, nullptr));
}

TEST_F(ControllerOverlays, TheOverlayPanelIsMadeOnceUnderItsParent)
{
    GameObject* prefab = Make("OverlayPanel");
    AddPlainPanel(prefab);
    // The prefab stays inactive and outside the controller's hierarchy, serving only as a
    // template. Its copy gets the "(Clone)" suffix, so the count by name below does not include
    // the prefab itself.
    prefab->SetActive(false);
    m_Controller->overlayPanelPrefab = Managed<VexelEngine_GameObject_t>(prefab);
    m_Controller->overlayPanelParent = Part("OverlayParent", true);
    Skarrow_UIPanel_t* first = Skarrow_ScreenController_GetOverlayPanel(m_Controller, nullptr);
    ASSERT_NE(first, nullptr);
    // Asking again has to give the same pointer; a second copy would also raise the count of
    // clones to 2.
    EXPECT_EQ(Skarrow_ScreenController_GetOverlayPanel(m_Controller, nullptr), first);
    EXPECT_EQ(CountGameObjectsNamed("OverlayPanel(Clone)"), 1) << "instantiated once";
    EXPECT_EQ(VexelEngine_Transform_get_parent(SkarrowUI::TransformOf(first), nullptr),
              VexelEngine_GameObject_get_transform_Wrapper(m_Controller->overlayPanelParent, nullptr));

    // Both fields are cleared, so the next call has neither a finished panel to return nor a
    // prefab to copy. It then has to give null and leave a line in the log.
    m_Controller->overlayPanelPrefab = nullptr;
    m_Controller->overlayPanel = nullptr;
    EXPECT_EQ(Skarrow_ScreenController_GetOverlayPanel(m_Controller, nullptr), nullptr);
    EXPECT_TRUE(m_Log.Contains("there is no overlay panel prefab")) << "logged, not raised";
}

TEST_F(ControllerOverlays, TheLoadingOverlayTakesItsTextAndHidesTwoSecondsLater)
{
    GameObject* overlay = Make("Loading", m_Root);
    // No controller field is given this label, so the text can reach it only through the overlay
    // object, as one of its children.
    auto* label = AddScript<Skarrow_UILabel_t>(Make("LoadingText", overlay), GameClass("UILabel"));
    overlay->SetActive(false);
    m_Controller->loadingOverlay = Managed<VexelEngine_GameObject_t>(overlay);
    // This request comes while the overlay is still inactive. It must not leave a pending hide
    // behind that would close the overlay shown on the next line.
    Skarrow_ScreenController_HideLoadingOverlayLater(m_Controller, nullptr);
    Skarrow_ScreenController_ShowLoadingOverlay(m_Controller, Text("Loading the shop"), nullptr);
    EXPECT_TRUE(Skarrow_ScreenController_get_IsLoadingOverlayShown(m_Controller, nullptr));
    EXPECT_EQ(LabelText(label), "Loading the shop");
    // Thirty frames of 0.1 s make 3 s, longer than the 2 s delay, so a hide left over from the
    // early request would have struck by now.
    Step(0.1, 30);
    EXPECT_TRUE(Skarrow_ScreenController_get_IsLoadingOverlayShown(m_Controller, nullptr))
        << "a later hide asked while it was hidden does nothing";
    Skarrow_ScreenController_HideLoadingOverlayLater(m_Controller, nullptr);
    Step(0.1, 15);
    EXPECT_TRUE(Skarrow_ScreenController_get_IsLoadingOverlayShown(m_Controller, nullptr)) << "1.5 s";
    // Six more frames bring the total to 2.1 s, one frame past the delay.
    Step(0.1, 6);
    EXPECT_FALSE(Skarrow_ScreenController_get_IsLoadingOverlayShown(m_Controller, nullptr)) << "2 s";
}

TEST_F(ControllerOverlays, TheFlashAndTheNoticeHideThemselves)
{
    m_Controller->flashObject = Part("Flash");
    m_Controller->noticeObject = Part("Notice");
    Skarrow_ScreenController_ShowFlash(m_Controller, nullptr);
    // The flash needs this separate request to go away, while the notice below gets no such call
    // and times itself from ShowNotice. Both start at the same clock time, so the steps below
    // measure them together.
    Skarrow_ScreenController_HideFlashSoon(m_Controller, nullptr);
    Skarrow_ScreenController_ShowNotice(m_Controller, nullptr);
    EXPECT_TRUE(Skarrow_ScreenController_get_IsFlashShown(m_Controller, nullptr));
    EXPECT_TRUE(On(m_Controller->noticeObject));
    Step(0.1, 2);
    EXPECT_TRUE(Skarrow_ScreenController_get_IsFlashShown(m_Controller, nullptr)) << "0.2 s";
    // At 0.4 s the flash is gone and the notice still shows, which proves that the two run on
    // separate delays.
    Step(0.1, 2);
    EXPECT_FALSE(Skarrow_ScreenController_get_IsFlashShown(m_Controller, nullptr)) << "0.4 s";
    EXPECT_TRUE(On(m_Controller->noticeObject));
    Step(0.1, 2);
    EXPECT_FALSE(On(m_Controller->noticeObject)) << "0.6 s";
}

// Fade in 0.1 s, 0.8 s, fade out while 0.25 s pass: the label is gone 1.15 s after it was made.
TEST_F(ControllerOverlays, AFloatingTextIsDestroyedAfterItsSteps)
{
    // The parent is made with a panel because the floating text is a widget, and widgets are drawn
    // through a panel above them.
    m_Controller->floatingTextParent = Managed<VexelEngine_GameObject_t>(MakeWithPanel("FloatingTexts", m_Root));
    Skarrow_UILabel_t* label =
        Skarrow_ScreenController_ShowFloatingText(m_Controller, 10.0f, 20.0f, nullptr, Text("+50"), nullptr);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(LabelText(label), "+50");
    EXPECT_LT(Skarrow_UIWidget_get_alpha(reinterpret_cast<Skarrow_UIWidget_t*>(label), nullptr), 0.5f)
        << "made transparent, the fade in begun";
    // Twelve frames of 0.01 s reach 0.12 s, just past the 0.1 s fade in, where alpha has to rest
    // at exactly 1.
    Step(0.01, 12);
    EXPECT_FLOAT_EQ(Skarrow_UIWidget_get_alpha(reinterpret_cast<Skarrow_UIWidget_t*>(label), nullptr), 1.0f)
        << "faded in after 0.1 s";
    // 12 + 98 frames are 1.10 s, shortly before the end at 1.15 s; the ten frames after that reach
    // 1.20 s, shortly behind it.
    Step(0.01, 98);
    ASSERT_TRUE(SkarrowUI::Alive(label)) << "1.1 s";
    Step(0.01, 10);
    // The local pointer stays non-null after the object is destroyed, so the check has to ask
    // Alive instead of comparing with null.
    EXPECT_FALSE(SkarrowUI::Alive(label)) << "1.2 s";
}

TEST_F(ControllerOverlays, TheFieldOfViewShowsTheWidthAtTheCamerasAspect)
{
    GameObject* go = CreateGameObject("FieldCamera", "Transform", "Camera", nullptr);
    auto* camera = SkarrowUI::ComponentOf<VexelEngine_Camera_t>(
        Managed<VexelEngine_Transform_t>(go->GetTransform()),
        Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "Camera"));
    ASSERT_NE(camera, nullptr);
    Skarrow_ScreenController_SetFieldOfViewFor(m_Controller, camera, 300.0f, 400.0f, nullptr);
    // The aspect comes from the camera's own pixel size, so the expected angle follows whatever
    // window the tests run in. The casts keep the division from being done in integers.
    const float aspect = float(VexelEngine_Camera_get_pixelWidth_Wrapper(camera, nullptr)) /
                         float(VexelEngine_Camera_get_pixelHeight_Wrapper(camera, nullptr));
    // For 300 and 400 the inner arctangent of 0.375 is about 0.3588 rad and the tangent of its
    // half about 0.1813. At an aspect of 1.5 that becomes 0.1209, and twice its arctangent is
    // about 0.2406 rad, or 13.8 degrees.
    const float expected = 2.0f * std::atan(std::tan(0.5f * std::atan(0.5f * 300.0f / 400.0f)) / aspect) * 57.29578f;
    EXPECT_NEAR(VexelEngine_Camera_get_fieldOfView_Wrapper(camera, nullptr), expected, 1e-3f);
    Skarrow_ScreenController_SetOrthographic(m_Controller, camera, true, nullptr);
    EXPECT_TRUE(VexelEngine_Camera_get_orthographic_Wrapper(camera, nullptr));
    // 100 and 100 would give a different angle from 300 and 400, so finding the old value proves
    // that the call left the camera alone.
    Skarrow_ScreenController_SetFieldOfViewFor(m_Controller, camera, 100.0f, 100.0f, nullptr);
    EXPECT_NEAR(VexelEngine_Camera_get_fieldOfView_Wrapper(camera, nullptr), expected, 1e-3f)
        << "an orthographic camera keeps its field of view";
}
TEST_F(ControllerOverlays, SocialFeaturesAreAvailableWhenForcedOrLoggedIn)
{
    auto* flags = Skarrow_DebugFlags_Statics(GameClass("DebugFlags"));
    EXPECT_FALSE(Skarrow_ScreenController_IsSocialAvailable(nullptr)) << "no session and no Game Center log-in";
    flags->forceSocialLogin = true;
    // As with the other debug flag, the answer is stored first and the static flag reset before
    // the check, so that later tests do not inherit the forced log-in.
    const bool forced = Skarrow_ScreenController_IsSocialAvailable(nullptr);
    flags->forceSocialLogin = false;
    EXPECT_TRUE(forced);
}
} // namespace SkarrowControllerOverlaysTests
