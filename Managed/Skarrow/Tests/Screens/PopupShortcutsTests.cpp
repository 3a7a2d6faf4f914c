// The popup shortcut button, the popup switcher and the model preview popup
// (Managed/Skarrow/Screens/Popups/PopupShortcuts.cpp, ModelPreviewPopup.cpp) on the screen controller's
// scene: the popups they open are the scene's logging screens under the popup prefix; analytics
// goes to the recording bridge.
#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Screens/Common/ScreenTexts.h"
#include "Managed/Skarrow/Tests/AnalyticsRecording.h"
#include "Managed/Skarrow/Tests/Screens/ControllerSceneTest.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Platform/Analytics/AnalyticsBridge.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Transform/Transform.h"
#include "Skarrow/ModelPreviewPopup.h"
#include "Skarrow/PopupShortcutButton.h"
#include "Skarrow/PopupSwitcher.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/UIManager.h"
#include "Skarrow/UIScreen.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Transform.h"

namespace SkarrowPopupShortcutsTests
{
namespace Texts = SkarrowScreenTexts;

// Each test brings the controller to a known popup list, calls a handler directly and then
// compares the controller's state with exact expected values. Where the analytics matter, the
// recording is cleared between the preparation and the handler, so the comparison sees the
// handler's own events. Queued and pushed popups are looked at after a further Step. ModelPreview
// builds on this fixture and adds two cameras and a popup with an anchor, while ModelPreviewAlone
// leaves the controller out to test the handlers without one.
class PopupShortcuts : public SkarrowControllerScene::ControllerScene
{
protected:
    // The base SetUp must come first, because the prefabs are added to the scene it makes. The
    // recording starts last, after the scene has been stepped, so the tests begin without the
    // events of the start-up.
    void SetUp() override
    {
        ControllerScene::SetUp();
        for (const char* name : {"TournamentPopup", "TournamentInfoPopup", "OtherPopup"})
            AddPrefab(Texts::kPopupPrefix, name);
        Step(0.02, 4);
        SkarrowAnalyticsRecording::Start();
    }
    void TearDown() override
    {
        // The record is not part of the scene, so it is emptied here and the next test does not
        // find this one's events.
        AnalyticsBridgeRecord::Clear();
        ControllerScene::TearDown();
    }
    // The controller's popup list, front first, as "A,B".
    std::string Popups() const
    {
        std::string out;
        auto* popups = m_Controller->popups;
        // The loop is bounded by _size and not by the length of _items, since a list's backing
        // array can be longer than the list and its spare slots hold no names.
        for (int32_t i = 0; i < popups->_size; ++i)
            out += (i ? "," : "") + Utf8(qorv::codegen::ArrayElement<QorvString*>(popups->_items, i));
        return out;
    }
    std::string Front() { return Utf8(Skarrow_ScreenController_get_CurrentPopupName(nullptr)); }
    // The events recorded since the last clear, without the shows' own screen reports.
    static std::vector<std::string> Reports()
    {
        std::vector<std::string> out;
        for (const std::string& each : SkarrowAnalyticsRecording::Events())
            if (each.rfind("LogEvent(Screen_", 0) != 0)
                out.push_back(each);
        return out;
    }
    // Queuing puts a popup behind those already listed, unlike PushPopup, which the continue test
    // uses to get one in front.
    void Queue(const char* name) { Skarrow_ScreenController_QueuePopup(m_Controller, Text(name), nullptr); }
    template <class T> T* Button(const char* klass)
    {
        return AddScript<T>(Make(klass), GameClass(klass));
    }
};

// Over the tournament popup the information popup goes in front of it; over any other popup (or
// none) it waits behind; the tap is reported with the way it opened.
TEST_F(PopupShortcuts, TheShortcutPushesOverItsPopupAndQueuesOtherwiseAndReportsWhich)
{
    struct Case
    {
        // Null stands for a case with no popup open before the tap.
        const char* shown;
        const char* popups;
        // The expected text of the report's "source" parameter.
        const char* value;
    };
    const Case cases[] = {
        {"TournamentPopup", "TournamentInfoPopup,TournamentPopup", "tournament_popup"},
        {"OtherPopup", "OtherPopup,TournamentInfoPopup", "menu"},
        {nullptr, "TournamentInfoPopup", "menu"},
    };
    // One button serves all the cases, so a tap has to go by the popup in front at that moment and
    // not by what an earlier tap found.
    auto* button = Button<Skarrow_PopupShortcutButton_t>("PopupShortcutButton");
    for (const Case& each : cases)
    {
        SCOPED_TRACE(each.shown != nullptr ? each.shown : "no popup");
        // The case before leaves its popups open. Without this the second case would start with
        // TournamentInfoPopup,TournamentPopup in front of OtherPopup.
        Skarrow_ScreenController_CloseAllPopups(m_Controller, nullptr);
        Step(0.02);
        if (each.shown != nullptr)
            Queue(each.shown);
        Step(0.02);
        // Cleared after the popup has come up and before the tap, so that what follows belongs to
        // the tap.
        AnalyticsBridgeRecord::Clear();
        Skarrow_PopupShortcutButton_OnClick(button, nullptr);
        Step(0.02);
        EXPECT_EQ(Popups(), each.popups);
        // The whole vector is compared, so a second report from the same tap fails as well as a
        // wrong source.
        EXPECT_EQ(Reports(),
                  std::vector<std::string>{std::string("LogEvent(tournament_info_opened, {\"source\":\"") + each.value +
                                           "\"})"});
    }
}

// The switcher reports the top screen, closes the shown popup and queues the two tournament
// popups, the second behind the first; with an empty stack the report has no parameter and the two
// popups still come.
TEST_F(PopupShortcuts, TheSwitcherReportsTheTopScreenClosesTheShownPopupAndQueuesBothInOrder)
{
    auto* switcher = Button<Skarrow_PopupSwitcher_t>("PopupSwitcher");
    // The report without a parameter depends on this state, so the test stops here if a screen is
    // already on the stack.
    ASSERT_EQ(Skarrow_ScreenController_get_TopScreen(m_Controller, nullptr), nullptr) << "an empty stack";
    Queue("OtherPopup");
    Step(0.02);
    ASSERT_EQ(Front(), "OtherPopup");
    AnalyticsBridgeRecord::Clear();
    Skarrow_PopupSwitcher_SwitchPopups(switcher, nullptr);
    Step(0.02);
    EXPECT_EQ(Reports(), std::vector<std::string>{"LogEvent(tournament_popups_opened)"});
    // OtherPopup is missing from the list, which shows that it was closed and not just covered.
    // The order shows that the information popup was queued first.
    EXPECT_EQ(Popups(), "TournamentInfoPopup,TournamentPopup");
    EXPECT_EQ(Front(), "TournamentInfoPopup");

    // The second half starts over with a named top screen. The two popups of the first half have
    // to go first, or OtherPopup would wait behind them and not be the one shown.
    Skarrow_ScreenController_CloseAllPopups(m_Controller, nullptr);
    Switch(Texts::kMainScreenName);
    Step(0.02);
    Queue("OtherPopup");
    Step(0.02);
    AnalyticsBridgeRecord::Clear();
    Skarrow_PopupSwitcher_SwitchPopups(switcher, nullptr);
    Step(0.02);
    EXPECT_EQ(Reports(),
              std::vector<std::string>{std::string("LogEvent(tournament_popups_opened, {\"screen\":\"") +
                                       Texts::kMainScreenName + "\"})"});
    EXPECT_EQ(Popups(), "TournamentInfoPopup,TournamentPopup");
}

// The model preview popup: a UI manager with its model container (layer 8), the controller's UI
// camera (place 9) and 3D model camera (place 5) at different places, and a popup over an anchor.
class ModelPreview : public PopupShortcuts
{
protected:
    static VexelEngine_Camera_t* AddCamera(const char* name, const Vector3f& position)
    {
        GameObject* made = CreateGameObject(name, "Transform", "Camera", nullptr);
        SetLocalPosition(*made->GetTransform(), position);
        // The object is made with a Transform and a Camera, so the first component that is not a
        // Transform is the camera. The caller gets its managed object, the form the controller's
        // camera array holds.
        for (size_t i = 0; i < made->GetComponentCount(); ++i)
            if (!made->GetComponentAtIndex(i).Is<Transform>())
                return reinterpret_cast<VexelEngine_Camera_t*>(
                    Scripting::GetOrCreateManagedObject(&made->GetComponentAtIndex(i)));
        return nullptr;
    }
    void SetUp() override
    {
        PopupShortcuts::SetUp();
        GameObject* managerObject = Make("UIManager");
        m_Manager = AddScript<Skarrow_UIManager_t>(managerObject, GameClass("UIManager"));
        m_Container = Make("Models", managerObject);
        // A distinct layer on the container lets the test see that the model and its child take
        // their layer from it.
        m_Container->SetLayer(8);
        m_Manager->modelContainer = Managed<VexelEngine_GameObject_t>(m_Container);
        m_UICamera = AddCamera("UICamera", Vector3f(0.0f, 0.0f, -10.0f));
        // The two cameras stand far apart, so a model placed through the wrong one ends up at a
        // clearly different position.
        m_ModelCamera = AddCamera("ModelCamera", Vector3f(50.0f, 5.0f, -10.0f));
        // The array's element class is read from a live camera object. Its 12 slots cover both
        // places used, 5 and 9, and the others stay null.
        m_Controller->cameras = qorv::codegen::NewArray(reinterpret_cast<QorvObject*>(m_UICamera)->klass, 12);
        qorv::codegen::ArrayElement<VexelEngine_Camera_t*>(m_Controller->cameras, 5) = m_ModelCamera;
        qorv::codegen::ArrayElement<VexelEngine_Camera_t*>(m_Controller->cameras, 9) = m_UICamera;

        GameObject* go = Make("ModelPreviewPopup");
        m_Popup = AddScript<Skarrow_ModelPreviewPopup_t>(go, GameClass("ModelPreviewPopup"));
        GameObject* anchor = Make("Anchor", go);
        // Well off the UI camera's middle in the UI's pixel units.
        SetLocalPosition(*anchor->GetTransform(), Vector3f(300.0f, -150.0f, 0.0f));
        m_Popup->anchor = AddScript<Skarrow_UIWidget_t>(anchor, GameClass("UIWidget"));
        GameObject* prefab = Make("PreviewModel");
        // The child shows whether the layer reaches the whole model and not just its root.
        Make("Part", prefab);
        // The prefab is inactive, so a copy that is active after Show must have been switched on
        // by the popup.
        prefab->SetActive(false);
        m_Popup->modelPrefab = Managed<VexelEngine_GameObject_t>(prefab);
    }
    GameObject* Model() const
    {
        // The field is null until a model has been made, and Native is not called in that case.
        return m_Popup->model != nullptr ? static_cast<GameObject*>(Native(reinterpret_cast<QorvObject*>(m_Popup->model)))
                                         : nullptr;
    }

    Skarrow_UIManager_t* m_Manager = nullptr;
    GameObject* m_Container = nullptr;
    VexelEngine_Camera_t* m_UICamera = nullptr;
    VexelEngine_Camera_t* m_ModelCamera = nullptr;
    Skarrow_ModelPreviewPopup_t* m_Popup = nullptr;
};

// Where the model camera sees, 3 units along its view, the point the UI camera draws the world point
// at: from the two cameras' matrices and pixel rects alone.
Vector3f ThroughTheMatrices(const Camera& ui, const Camera& model, const Vector3f& world)
{
    const Vector4f clip = ui.GetWorldToClipMatrix().MultiplyVector4(Vector4f(world.x, world.y, world.z, 1.0f));
    const Rectf uiRect = ui.GetPixelRect();
    // Dividing by w gives -1 to 1 across the rect, which is mapped to pixels: in a rect 800 wide
    // starting at 0, 0.5 becomes (0.5 + 1) * 0.5 * 800 = 600. The lines for nx and ny run the same
    // mapping backwards with the model camera's rect.
    const float sx = uiRect.x + (clip.x / clip.w + 1.0f) * 0.5f * uiRect.width;
    const float sy = uiRect.y + (clip.y / clip.w + 1.0f) * 0.5f * uiRect.height;
    const Rectf modelRect = model.GetPixelRect();
    const float nx = (sx - modelRect.x) / modelRect.width * 2.0f - 1.0f;
    const float ny = (sy - modelRect.y) / modelRect.height * 2.0f - 1.0f;
    Matrix4x4f inverse;
    // An ASSERT cannot stand here, because it returns without a value and this function returns a
    // Vector3f.
    EXPECT_TRUE(InvertMatrix4x4Full(model.GetProjectionMatrix(), inverse));
    // Depth 1 is just some point on the pixel's ray. The division by w and the scaling below bring
    // it to the wanted depth.
    Vector4f ray = inverse.MultiplyVector4(Vector4f(nx, ny, 1.0f, 1.0f));
    const Vector3f onRay(ray.x / ray.w, ray.y / ray.w, ray.z / ray.w);
    // Scaling a view-space point moves it along the line through the camera, which is the pixel's
    // ray in a perspective view. The absolute value keeps the direction whatever the sign of z: a
    // z of -600 gives 0.005, and so a final z of -3.
    const float scale = 3.0f / std::fabs(onRay.z);
    return model.GetCameraToWorldMatrix().MultiplyPoint3(Vector3f(onRay.x * scale, onRay.y * scale, onRay.z * scale));
}

TEST_F(ModelPreview, TwoShowsMakeOneModelOnTheContainersLayerAndAHideKeepsIt)
{
    Skarrow_ModelPreviewPopup_Show(m_Popup, nullptr);
    GameObject* first = Model();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetTransform()->GetParent(), m_Container->GetTransform());
    EXPECT_TRUE(first->IsSelfActive()) << "made from an inactive prefab, switched on";
    EXPECT_EQ(first->GetLayer(), 8u);
    EXPECT_EQ(first->GetTransform()->GetChild(0).GetGameObject().GetLayer(), 8u);
    Skarrow_ModelPreviewPopup_Hide(m_Popup, nullptr);
    EXPECT_FALSE(first->IsSelfActive());
    Skarrow_ModelPreviewPopup_Show(m_Popup, nullptr);
    // The same pointer means the second Show reused the model. The child count below would be 2 if
    // another copy had been made beside it.
    EXPECT_EQ(Model(), first);
    EXPECT_TRUE(first->IsSelfActive());
    EXPECT_EQ(m_Container->GetTransform()->GetChildrenCount(), 1u);
}

// At the end of the frame the model stands where the model camera sees, at depth 3, the anchor's
// point on the UI camera's screen, moved by the offset, turned and scaled.
TEST_F(ModelPreview, AtTheEndOfTheFrameTheModelStandsOverTheAnchorThroughBothCameras)
{
    Skarrow_ModelPreviewPopup_Show(m_Popup, nullptr);
    RunFrames(1);
    // The popup places its model in the end-of-frame calls, which the test runs itself after the
    // frame. Reading the position before this would not see the placement.
    RunEndOfFrameCalls(false);
    ASSERT_NE(Model(), nullptr);
    Vector3f screen = VexelEngine_Camera_WorldToScreenPoint(
        m_UICamera, VexelEngine_Transform_get_position(SkarrowUI::TransformOf(m_Popup->anchor), nullptr), nullptr);
    // ScreenToWorldPoint takes z as the distance from the camera, so the anchor's distance from
    // the UI camera is replaced by the model's depth.
    screen.z = 3.0f;
    Vector3f expected = VexelEngine_Camera_ScreenToWorldPoint(m_ModelCamera, screen, nullptr);
    expected.y += 20.0f;
    VexelEngine_Transform_t* model = VexelEngine_GameObject_get_transform_Wrapper(m_Popup->model, nullptr);
    const Vector3f at = VexelEngine_Transform_get_position(model, nullptr);
    EXPECT_NEAR(at.x, expected.x, 1e-3f);
    EXPECT_NEAR(at.y, expected.y, 1e-3f);
    EXPECT_NEAR(at.z, expected.z, 1e-3f);
    EXPECT_GT(std::fabs(at.x - 50.0f), 0.2f) << "off the model camera's middle";
    EXPECT_GT(std::fabs(at.x), 40.0f) << "the model camera's world, not the anchor's";
    // The expectation above uses the engine's own screen conversions, so an error in them could
    // hide on both sides. This second one works from matrices and rects without those calls.
    Vector3f fromMatrices = ThroughTheMatrices(*static_cast<Camera*>(Native(reinterpret_cast<QorvObject*>(m_UICamera))),
                                               *static_cast<Camera*>(Native(reinterpret_cast<QorvObject*>(m_ModelCamera))),
                                               VexelEngine_Transform_get_position(SkarrowUI::TransformOf(m_Popup->anchor), nullptr));
    // The helper knows the cameras alone, so the popup's offset of 20 upwards is added here too.
    fromMatrices.y += 20.0f;
    EXPECT_NEAR(at.x, fromMatrices.x, 1e-3f);
    EXPECT_NEAR(at.y, fromMatrices.y, 1e-3f);
    EXPECT_NEAR(at.z, fromMatrices.z, 1e-3f);
    EXPECT_FLOAT_EQ(VexelEngine_Transform_get_localScale(model, nullptr).x, 2000.0f);
    const Vector3f euler = VexelEngine_Transform_get_localEulerAngles(model, nullptr);
    // Euler angles are read back in the range 0 to 360, so a turn of -16 reads as 344 and one of
    // -17 as 343.
    EXPECT_NEAR(euler.x, 360.0f - 16.0f, 1e-2f);
    EXPECT_NEAR(euler.y, 360.0f - 17.0f, 1e-2f);
    EXPECT_NEAR(euler.z, 5.0f, 1e-2f);
}

TEST_F(ModelPreview, ContinueClosesThePopupsDownToItAndShowsTheMainScreen)
{
    // The controller opens its popup from this prefab. m_Popup is a separate object that stands
    // for it once it is given the same ScreenName below.
    AddPrefab(Texts::kPopupPrefix, "ModelPreviewPopup");
    Queue("OtherPopup");
    Step(0.02);
    Skarrow_ScreenController_PushPopup(m_Controller, Text("ModelPreviewPopup"), nullptr);
    Step(0.02);
    ASSERT_EQ(Front(), "ModelPreviewPopup");
    m_Popup->ScreenName = Text("ModelPreviewPopup");
    // Taken after both popups are up, so the one further show expected later is the main screen's.
    const int32_t shows = Skarrow_ScreenController_get_ScreensShown(nullptr);
    Skarrow_ModelPreviewPopup_OnContinue(m_Popup, nullptr);
    Step(0.02);
    EXPECT_EQ(Utf8(Skarrow_ScreenController_get_ShownScreen(nullptr)), Texts::kMainScreenName);
    EXPECT_EQ(Skarrow_ScreenController_get_ScreensShown(nullptr), shows + 1);
    EXPECT_EQ(Popups().find("ModelPreviewPopup"), std::string::npos);

}

// Derives from the plain screen test and not from the controller scene, so no screen controller
// exists here.
class ModelPreviewAlone : public SkarrowUIScreenTest
{
};

TEST_F(ModelPreviewAlone, ContinueWithoutAScreenControllerDoesNothing)
{
    // Checked first, because the test would say nothing about the missing controller if one were
    // left over.
    ASSERT_FALSE(Skarrow_ScreenController_get_InstanceExists(nullptr));
    auto* popup = AddScript<Skarrow_ModelPreviewPopup_t>(Make("ModelPreviewPopup"), GameClass("ModelPreviewPopup"));
    const int32_t shows = Skarrow_ScreenController_get_ScreensShown(nullptr);
    QorvString* shown = Skarrow_ScreenController_get_ShownScreen(nullptr);
    Skarrow_ModelPreviewPopup_OnContinue(popup, nullptr);
    EXPECT_EQ(Skarrow_ScreenController_get_ScreensShown(nullptr), shows);
    // This compares the string pointers, not their text, so the shown screen must be the very
    // value read before.
    EXPECT_EQ(Skarrow_ScreenController_get_ShownScreen(nullptr), shown);
}

// Without a screen controller neither handler opens or reports anything: both raise.
TEST_F(ModelPreviewAlone, TheShortcutAndTheSwitcherRaiseWithoutAScreenController)
{
    // This fixture has no SetUp or TearDown for the recording, so the test starts it and clears it
    // at the end itself.
    SkarrowAnalyticsRecording::Start();
    auto* button = AddScript<Skarrow_PopupShortcutButton_t>(Make("PopupShortcutButton"), GameClass("PopupShortcutButton"));
    auto* switcher = AddScript<Skarrow_PopupSwitcher_t>(Make("PopupSwitcher"), GameClass("PopupSwitcher"));
    // A result of 0 means the raised text begins with the exception's name, and whatever message
    // follows is left open.
    EXPECT_EQ(RaisedBy([&] { Skarrow_PopupShortcutButton_OnClick(button, nullptr); }).rfind("System.NullReferenceException", 0),
              0u);
    EXPECT_EQ(RaisedBy([&] { Skarrow_PopupSwitcher_SwitchPopups(switcher, nullptr); }).rfind("System.NullReferenceException", 0),
              0u);
    // The unfiltered events are checked, so a screen report would fail this too.
    EXPECT_TRUE(SkarrowAnalyticsRecording::Events().empty());
    AnalyticsBridgeRecord::Clear();
}
} // namespace SkarrowPopupShortcutsTests
