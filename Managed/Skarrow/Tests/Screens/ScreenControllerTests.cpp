// The screen controller's stack, top bar, popups and menu buttons in the running engine
// (Managed/Skarrow/Screens/Common/ScreenController.decl): the screens are inactive objects carrying the
// tests' logging screen, entered in the resources under the screen and popup prefixes, which the
// controller copies on first use; the screen events are read from the test record.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Screens/Common/ScreenTexts.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Managers/ResourceManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Skarrow/BackKeyHandler.h"
#include "Skarrow/ButtonMessageCenter.h"
#include "Skarrow/LevelLoader.h"
#include "Skarrow/ObjectPool.h"
#include "Skarrow/MessageLabel.h"
#include "Skarrow/UILabel.h"
#include "SkarrowTests/ProbeScreen.h"
#include "mscorlib/Action.h"
#include "Skarrow/ChangeScreenButton.h"
#include "Skarrow/CharacterModel.h"
#include "Skarrow/MissionNeighbours.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/ScreenHistory.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIScreen.h"
#include "Skarrow/UIManager.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/GenericInstances.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/GameObject.h"
#include "Runtime/Objects/AddComponent.h"

namespace SkarrowScreenControllerTests
{
using Controller = Skarrow_ScreenController_t;
using Screen = Skarrow_UIScreen_t;
namespace Texts = SkarrowScreenTexts;

// Fixture for the tests below: a controller with its parents, a message centre, a world camera and
// a set of registered prefabs. Tests act through the controller's methods and then compare three
// texts: Stack for the screens, Popups for the popup list and Events for what the logging screens
// recorded since the last read. Reading Events empties the record, so a bare call to it drops the
// events of the preparation steps.
class ScreenStack : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        SkarrowUIScreenTest::SetUp();
        // The names registered here are the ones a test can use at once. Others, such as the
        // section screens a test needs, are added with AddPrefab first, and names like
        // NoSuchScreen must stay out of these lists because tests rely on them being missing.
        for (const char* name : {"MainScreen", "ShopScreen", "SettingsScreen", "GameScreen", "RunEnd", "TopBar",
                                 "PauseScreen"})
            AddPrefab(Texts::kScreenPrefix, name);
        for (const char* name : {"PopupA", "PopupB", "RewardPopup"})
            AddPrefab(Texts::kPopupPrefix, name);
        GameObject* root = Make("ScreenController");
        m_Controller = AddScript<Controller>(root, GameClass("ScreenController"));
        // The buttons without a target send to the message centre, on the controller's object.
        AddScript<QorvObject>(root, GameClass("MessageCenter"));
        m_Controller->screenParent = Managed<VexelEngine_GameObject_t>(Make("Screens", root));
        m_Controller->popupParent = Managed<VexelEngine_GameObject_t>(Make("Popups", root));
        m_Controller->topBarParent = Managed<VexelEngine_GameObject_t>(Make("TopBarParent", root));
        GameObject* camera = CreateGameObject("World Camera", "Transform", "Camera", nullptr);
        // The camera is made on the engine side, so its managed object is fetched through the
        // transform. That object is what the controller takes and what CameraOn reads.
        m_Camera = reinterpret_cast<VexelEngine_Camera_t*>(
            SkarrowUI::ComponentOf<VexelEngine_Camera_t>(Managed<VexelEngine_Transform_t>(camera->GetTransform()),
                                                         Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine",
                                                                                      "Camera")));
        m_Controller->mainCamera = m_Camera;
        // Cleared last, so that nothing recorded while the objects above were built shows up in a
        // test's first Events.
        SkarrowTestRecord::Calls().clear();
    }

    // An inactive object with the logging screen under the resource path of the name, with that
    // many panels under it (the last of several inactive).
    GameObject* AddPrefab(const char* prefix, const char* name, size_t panels = 0)
    {
        GameObject* go = Make(name);
        AddScript<Screen>(go, TestClass("ProbeScreen"));
        for (size_t i = 0; i < panels; ++i)
        {
            GameObject* child = Make(("Panel" + std::to_string(i)).c_str(), go);
            AddScript<Skarrow_UIPanel_t>(child, GameClass("UIPanel"));
            // The condition i > 0 keeps a single panel active. With 3 panels Panel2 is inactive,
            // with 2 it is Panel1, and with 1 none is.
            if (i + 1 == panels && i > 0)
                child->SetActive(false);
        }
        go->SetActive(false);
        // The resource path is entered in lower case, though tests and log messages use the names
        // in mixed case.
        std::string path = std::string(prefix) + name;
        for (char& c : path)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        GetResourceManager().AddResource(path.c_str(), PPtr<Object>(go));
        return go;
    }

    static QorvString* Text(const char* text) { return qorv::codegen::NewString(text); }
    // Each UTF-16 unit is cut to one char, which leaves ASCII names unchanged and is enough for
    // comparing them.
    static std::string Utf8(QorvString* text)
    {
        std::string out;
        for (char16_t c : qorv::codegen::StringView(text))
            out += char(c);
        return out;
    }
    // The stack, bottom first, as "A,B".
    std::string Stack() const
    {
        std::string out;
        auto* stack = m_Controller->screenStack;
        // The loop runs to _size and not to the array's length, because a list's backing array can
        // be longer than the number of names in it. An empty stack gives "".
        for (int32_t i = 0; i < stack->_size; ++i)
            out += (i ? "," : "") + Utf8(qorv::codegen::ArrayElement<QorvString*>(stack->_items, i));
        return out;
    }
    // The popup names from front to back: the first is the one that shows on top, the rest are
    // covered or wait. Pushing puts a name at the start, queueing at the end.
    std::string Popups() const
    {
        std::string out;
        auto* popups = m_Controller->popups;
        for (int32_t i = 0; i < popups->_size; ++i)
            out += (i ? "," : "") + Utf8(qorv::codegen::ArrayElement<QorvString*>(popups->_items, i));
        return out;
    }
    // The screen events since the last call, without the set-up calls and the top bar's.
    static std::string Events()
    {
        // The record is copied and cleared before it is filtered, so the events left out here are
        // consumed as well and do not return in the next call.
        std::string out, all = SkarrowTestRecord::Calls();
        SkarrowTestRecord::Calls().clear();
        size_t start = 0;
        while (start < all.size())
        {
            // Each record ends with ';', and that is what moves start on to the next one. For
            // "Hide:A;Show:B;" the first call is "Hide:A" and start becomes 7.
            const size_t end = all.find(';', start);
            const std::string call = all.substr(start, end - start);
            start = end + 1;
            // Set-up and layout calls are dropped by their prefix, the top bar's by its name after
            // the colon, since the bar shows and hides along with many screens and would clutter
            // the expected texts.
            if (call.rfind("Setup:", 0) == 0 || call.rfind("Layout:", 0) == 0 || call.find(":TopBar") != std::string::npos)
                continue;
            out += call + ";";
        }
        return out;
    }
    // The depths of the screen's panels, inactive ones included, in order; set first when given.
    std::vector<int32_t> Depths(Screen* screen, const std::vector<int32_t>& set = {})
    {
        std::vector<int32_t> depths;
        // The true asks for inactive panels too, so the result lines up with the Panel0, Panel1
        // order of AddPrefab. When set is shorter than the list, the remaining panels keep their
        // depth and are just read.
        QorvArray* panels = VexelEngine_GameObject_GetComponentsInChildren_System_Type_Boolean(
            SkarrowUI::GameObjectOf(screen), SkarrowUI::TypeOf(GameClass("UIPanel")), true, nullptr);
        for (int32_t i = 0; i < qorv::codegen::ArrayLength(panels); ++i)
        {
            auto* panel = qorv::codegen::ArrayElement<Skarrow_UIPanel_t*>(panels, i);
            if (size_t(i) < set.size())
                Skarrow_UIPanel_set_depth(panel, set[size_t(i)], nullptr);
            depths.push_back(Skarrow_UIPanel_get_depth(panel, nullptr));
        }
        return depths;
    }
    // Answers the controller's loaded copy, not the prefab, and null for a screen that has not
    // been loaded yet. It does not load one itself.
    Screen* Get(const char* name) { return Skarrow_ScreenController_GetScreen(m_Controller, Text(name), nullptr); }
    // Passes a name and no sender, so the name alone decides the screen.
    void Switch(const char* name) { Skarrow_ScreenController_ShowScreenFrom(m_Controller, nullptr, Text(name), nullptr); }
    bool CameraOn() const
    {
        return VexelEngine_Behaviour_get_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(m_Camera), nullptr);
    }

    Controller* m_Controller = nullptr;
    VexelEngine_Camera_t* m_Camera = nullptr;
};

TEST_F(ScreenStack, SwitchesFollowTheStackTable)
{
    struct Step
    {
        const char* what;
        const char* name;
        const char* events;
        const char* stack;
    };
    // The rows share one controller and build on each other, so their order matters. Going back to
    // MainScreen from three entries hides the two above it from the lower to the upper, ShopScreen
    // before SettingsScreen, although ShopScreen was already hidden, and cuts the stack back to
    // one entry. The last two rows leave that stack as it is.
    const Step steps[] = {
        {"the first switch hides nothing", "MainScreen", "Show:MainScreen;", "MainScreen"},
        {"a new screen is pushed over the top", "ShopScreen", "Hide:MainScreen;Show:ShopScreen;", "MainScreen,ShopScreen"},
        {"", "SettingsScreen", "Hide:ShopScreen;Show:SettingsScreen;", "MainScreen,ShopScreen,SettingsScreen"},
        {"the top screen is shown again and not pushed", "SettingsScreen", "Show:SettingsScreen;",
         "MainScreen,ShopScreen,SettingsScreen"},
        {"a lower screen hides everything above it", "MainScreen", "Hide:ShopScreen;Hide:SettingsScreen;Show:MainScreen;",
         "MainScreen"},
        {"the pause screen without a session shows nothing", "PauseScreen", "", "MainScreen"},
        {"a name without a prefab changes nothing", "NoSuchScreen", "", "MainScreen"},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(std::string(step.name) + ": " + step.what);
        Switch(step.name);
        EXPECT_EQ(Events(), step.events);
        EXPECT_EQ(Stack(), step.stack);
    }
    // The log gives the path with the name as it was asked for, in mixed case.
    EXPECT_TRUE(m_Log.Contains("UI/Screens/NoSuchScreen")) << "the missing prefab's path is logged";
}

// Leaving the results for the main screen records Show twice in a row, yet the stack holds
// MainScreen once: the second show finds it on top and pushes nothing.
TEST_F(ScreenStack, ResultsToMainShowsMainTwiceAndPushesItOnce)
{
    Switch("MainScreen");
    Skarrow_ScreenController_ShowResultsScreen(m_Controller, nullptr);
    EXPECT_EQ(Stack(), "MainScreen,RunEnd");
    Events();
    Switch("MainScreen");
    EXPECT_EQ(Events(), "Hide:RunEnd;Show:MainScreen;Show:MainScreen;");
    EXPECT_EQ(Stack(), "MainScreen");
}

// Back needs a screen below the top one. With one entry it logs and leaves the screen showing.
// With two it hides the top one and shows the one below, which is not pushed again.
TEST_F(ScreenStack, BackWithOneScreenLogsAndChangesNothing)
{
    Switch("MainScreen");
    Events();
    Skarrow_ScreenController_Back(m_Controller, nullptr);
    EXPECT_EQ(Events(), "");
    EXPECT_EQ(Stack(), "MainScreen");
    EXPECT_TRUE(m_Log.Contains(Texts::kBackError));

    Switch("ShopScreen");
    Events();
    Skarrow_ScreenController_Back(m_Controller, nullptr);
    EXPECT_EQ(Events(), "Hide:ShopScreen;Show:MainScreen;");
    EXPECT_EQ(Stack(), "MainScreen");
}

TEST_F(ScreenStack, TopBarAndWorldCameraFollowTheScreen)
{
    Switch("ShopScreen");
    // The switch itself loaded the top bar. The same copy is kept across switches, so this pointer
    // still gives its state after the change to MainScreen.
    Screen* bar = Get("TopBar");
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible);
    EXPECT_TRUE(CameraOn()) << "the camera goes off one frame later";
    RunFrames(1);
    EXPECT_FALSE(CameraOn());

    Switch("MainScreen");
    EXPECT_FALSE(bar->isVisible) << "the main screen shows without the top bar";
    EXPECT_TRUE(CameraOn());
    // The camera goes off with a delay but comes on at once. The extra frame shows that no late
    // switch-off from ShopScreen's turn reaches it.
    RunFrames(1);
    EXPECT_TRUE(CameraOn());
}

TEST_F(ScreenStack, ShowScreenFromWithoutNameOrSenderLogsAndDoesNothing)
{
    Switch("MainScreen");
    Events();
    // An empty name counts as no name, and with a null sender there is nothing left to take a
    // screen from.
    Skarrow_ScreenController_ShowScreenFrom(m_Controller, nullptr, Text(""), nullptr);
    EXPECT_EQ(Events(), "");
    EXPECT_EQ(Stack(), "MainScreen");
    EXPECT_TRUE(m_Log.Contains("neither a screen name nor a sender"));
}

TEST_F(ScreenStack, QueuedPopupsShowOneAfterAnother)
{
    Switch("ShopScreen");
    Events();
    // The first queued popup shows immediately because none is open. The second joins the list
    // behind it and records nothing until the front one closes.
    Skarrow_ScreenController_QueuePopup(m_Controller, Text("PopupA"), nullptr);
    Skarrow_ScreenController_QueuePopup(m_Controller, Text("PopupB"), nullptr);
    EXPECT_EQ(Events(), "Show:PopupA;");
    EXPECT_EQ(Popups(), "PopupA,PopupB");
    EXPECT_EQ(Utf8(Skarrow_ScreenController_get_CurrentPopupName(nullptr)), "PopupA");

    // An empty name closes the front popup, and the next in the list then shows by itself. Its
    // parameter is empty because it was queued; a pushed popup gets the name of the one it covers.
    Skarrow_ScreenController_ClosePopup(m_Controller, Text(""), nullptr);
    EXPECT_EQ(Events(), "Hide:PopupA;Show:PopupB;");
    EXPECT_TRUE(qorv::codegen::StringView(Skarrow_UIScreen_get_Parameter(Get("PopupB"), nullptr)).empty());
    Skarrow_ScreenController_ClosePopup(m_Controller, Text(""), nullptr);
    EXPECT_EQ(Popups(), "");
    EXPECT_EQ(Utf8(Skarrow_ScreenController_get_CurrentPopupName(nullptr)), "");

    // The record was not read after the previous close, so Events still holds PopupB's Hide. A
    // single Hide there shows that this extra close added none.
    Skarrow_ScreenController_ClosePopup(m_Controller, Text(""), nullptr);
    EXPECT_EQ(Events(), "Hide:PopupB;") << "closing with no popup open does nothing";
}

// While any popup shows, the UI manager's main, detail, spare and shared anchors are inactive (its
// showcase anchor stays as it is) and the character models under inputBlockRoot, however deep,
// stand still; once the last popup closed all of them come back. A model outside the root is left
// alone.
TEST_F(ScreenStack, PopupsHideTheMenuAnchorsAndStopTheModelsUnderTheInputRoot)
{
    GameObject* managerObject = Make("UIManager");
    auto* manager = AddScript<Skarrow_UIManager_t>(managerObject, GameClass("UIManager"));
    // Pointers to the manager's fields, so that one loop can create and assign the four anchors
    // that popups hide. The showcase anchor is assigned separately because it has to stay active.
    VexelEngine_GameObject_t** hidden[] = {&manager->mainAnchor, &manager->detailAnchor, &manager->spareAnchor,
                                           &manager->sharedAnchor};
    std::vector<GameObject*> anchors;
    for (size_t i = 0; i < std::size(hidden); ++i)
    {
        anchors.push_back(Make(("Anchor" + std::to_string(i)).c_str(), managerObject));
        *hidden[i] = Managed<VexelEngine_GameObject_t>(anchors.back());
    }
    GameObject* showcase = Make("Showcase", managerObject);
    manager->showcaseAnchor = Managed<VexelEngine_GameObject_t>(showcase);
    GameObject* blockRoot = Make("InputBlockRoot");
    m_Controller->inputBlockRoot = Managed<VexelEngine_GameObject_t>(blockRoot);
    // Two levels below the root, while Near sits directly under it, so the search for models is
    // tested at both depths.
    GameObject* deep = Make("Deep", Make("Holder", blockRoot));
    auto* near = AddScript<Skarrow_CharacterModel_t>(Make("Near", blockRoot), GameClass("CharacterModel"));
    auto* far = AddScript<Skarrow_CharacterModel_t>(deep, GameClass("CharacterModel"));
    auto* outside = AddScript<Skarrow_CharacterModel_t>(Make("Outside"), GameClass("CharacterModel"));
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(far, nullptr);
    Switch("ShopScreen");
    // Checks the whole state at once: anchors against popupShows, models under the root with it,
    // and the showcase and the outside model unchanged in both cases.
    auto expect = [&](bool popupShows, const char* when)
    {
        for (GameObject* anchor : anchors)
            EXPECT_EQ(anchor->IsActive(), !popupShows) << when << ": " << anchor->GetName();
        EXPECT_TRUE(showcase->IsActive()) << when;
        EXPECT_EQ(near->menuPaused, popupShows) << when;
        EXPECT_EQ(far->menuPaused, popupShows) << when;
        EXPECT_FALSE(outside->menuPaused) << when;
    };
    expect(false, "no popup yet");
    Skarrow_ScreenController_QueuePopup(m_Controller, Text("PopupA"), nullptr);
    expect(true, "a popup shows");
    Skarrow_ScreenController_PushPopup(m_Controller, Text("PopupB"), nullptr);
    expect(true, "a second popup over it");
    // Two popups are open here, so this close leaves one. Anchors and models must wait for the
    // second close and not come back at the first.
    Skarrow_ScreenController_ClosePopup(m_Controller, Text(""), nullptr);
    expect(true, "the first popup still shows");
    Skarrow_ScreenController_ClosePopup(m_Controller, Text(""), nullptr);
    expect(false, "the last popup closed");
}

TEST_F(ScreenStack, PushedPopupCoversTheFrontOneAndSitsAboveItsPanels)
{
    AddPrefab(Texts::kPopupPrefix, "DeepA", 3);
    AddPrefab(Texts::kPopupPrefix, "DeepB", 2);
    Switch("ShopScreen");
    Skarrow_ScreenController_QueuePopup(m_Controller, Text("DeepA"), nullptr);
    // DeepA was loaded by queueing it, so its copy can take depths now. The 7 goes to Panel2,
    // which AddPrefab left inactive.
    Depths(Get("DeepA"), {5, 3, 7});
    // DeepB is loaded ahead of the push just to give its panels known depths: 0 on the active one
    // and 2 on the inactive one. The push then works on this same copy.
    Depths(Skarrow_ScreenController_LoadScreen(m_Controller, Text("DeepB"), true, nullptr), {0, 2});
    Events();
    Skarrow_ScreenController_PushPopup(m_Controller, Text("DeepB"), nullptr);
    // Pushing covers the front popup instead of hiding it: both stay visible, the new name goes to
    // the start of the list, and the new popup's parameter names the one it covers.
    EXPECT_EQ(Events(), "Covered:DeepA;Show:DeepB;");
    EXPECT_TRUE(Get("DeepA")->isVisible);
    EXPECT_TRUE(Get("DeepB")->isVisible);
    EXPECT_EQ(Utf8(Skarrow_UIScreen_get_Parameter(Get("DeepB"), nullptr)), "DeepA");
    EXPECT_EQ(Popups(), "DeepB,DeepA");
    // DeepA's depths are 5, 3 and 7, so the start is 7 + 1 = 8. DeepB's active panel moves from 0
    // to 8, and its inactive panel keeps its 2.
    EXPECT_EQ(Depths(Get("DeepB")), (std::vector<int32_t>{8, 2}))
        << "the active panel starts one above DeepA's highest depth, its inactive 7 included";

    Skarrow_ScreenController_CloseAllPopups(m_Controller, nullptr);
    EXPECT_EQ(Popups(), "");
    // The covered popup is closed first. That brings DeepB to the fore once more, recorded as
    // Again, before it is closed itself.
    EXPECT_EQ(Events(), "Hide:DeepA;Again:DeepB;Hide:DeepB;");
}

TEST_F(ScreenStack, ClosingAnUnloadedNameLogsAndKeepsTheQueue)
{
    Switch("ShopScreen");
    Skarrow_ScreenController_QueuePopup(m_Controller, Text("PopupA"), nullptr);
    // This way of queueing takes the name without loading its prefab, so Ghost gets into the list
    // right behind PopupA, ahead of PopupB.
    Skarrow_ScreenController_QueuePopupAfterFront(m_Controller, Text("Ghost"), nullptr);
    Skarrow_ScreenController_QueuePopup(m_Controller, Text("PopupB"), nullptr);
    EXPECT_EQ(Popups(), "PopupA,Ghost,PopupB");
    Events();
    Skarrow_ScreenController_ClosePopup(m_Controller, Text("Ghost"), nullptr);
    EXPECT_TRUE(m_Log.Contains("no popup \"Ghost\""));
    EXPECT_EQ(Popups(), "PopupA,PopupB");
    Skarrow_ScreenController_ClosePopup(m_Controller, Text(""), nullptr);
    // Again:PopupA comes from closing Ghost: the name is removed and the front popup is told that
    // it is in front again. The close with an empty name then gives the other two events.
    EXPECT_EQ(Events(), "Again:PopupA;Hide:PopupA;Show:PopupB;");
    EXPECT_EQ(Popups(), "PopupB");
}

TEST_F(ScreenStack, MissingPopupPrefabChangesNothing)
{
    Switch("ShopScreen");
    Skarrow_ScreenController_QueuePopup(m_Controller, Text("PopupA"), nullptr);
    Events();
    // Neither way of opening accepts a name whose prefab is missing. The push does not cover
    // PopupA first, and the queue does not keep the name for later, even though another popup is
    // open.
    Skarrow_ScreenController_PushPopup(m_Controller, Text("NoSuchPopup"), nullptr);
    Skarrow_ScreenController_QueuePopup(m_Controller, Text("NoSuchPopup"), nullptr);
    EXPECT_EQ(Popups(), "PopupA");
    EXPECT_EQ(Events(), "");
    EXPECT_TRUE(m_Log.Contains("UI/Popups/NoSuchPopup"));
}

TEST_F(ScreenStack, RewardPopupHidesAndRestoresTheScreenUnderIt)
{
    Switch("ShopScreen");
    Events();
    // Unlike a plain queued popup, which leaves the screen showing, this one hides the screen and
    // its close shows it again. The stack's screen is the one restored.
    Skarrow_ScreenController_ShowRewardPopup(m_Controller, nullptr);
    EXPECT_EQ(Events(), "Hide:ShopScreen;Show:RewardPopup;");
    Skarrow_ScreenController_ClosePopup(m_Controller, Text(""), nullptr);
    EXPECT_EQ(Events(), "Hide:RewardPopup;Show:ShopScreen;");
}

TEST_F(ScreenStack, DeferredPopupsWaitWhileTheGameScreenShows)
{
    Switch("GameScreen");
    // The requests only set class-wide flags. While GameScreen shows, ShowDeferredPopups leaves
    // both flags set and opens nothing, so the requests are kept and not lost.
    Skarrow_ScreenController_RequestDeferredPopupA(nullptr);
    Skarrow_ScreenController_RequestDeferredPopupB(nullptr);
    Skarrow_ScreenController_ShowDeferredPopups(m_Controller, nullptr);
    auto* statics = Skarrow_ScreenController_Statics(GameClass("ScreenController"));
    EXPECT_TRUE(statics->deferredFlagA);
    EXPECT_TRUE(statics->deferredFlagB);
    EXPECT_EQ(Popups(), "");
    // The flags belong to the class and outlive this test's controller, so they are cleared to
    // keep the popups out of later tests.
    statics->deferredFlagA = statics->deferredFlagB = false;
}

TEST_F(ScreenStack, ChangeScreenButtonWithoutAScreenNameLogsOnlyForTheKindsThatNeedOne)
{
    // One screen on the stack is what makes the kind 2 row work: its message goes back, and with
    // nothing to go back to the controller logs the back error that shows the arrival.
    Switch("MainScreen");
    struct Case
    {
        int32_t kind;
        bool logs;
        const char* delivered; // a text the receiver logs, showing the message arrived
    };
    // Kinds 0, 1 and 3 need a screen name and report its absence; 2, 4 and 5 do not. The kind also
    // indexes the table of button messages. Kind 4 has no text to look for, so its delivery is not
    // checked.
    const Case cases[] = {{0, true, "the sender names no screen"}, {1, true, "UI/Popups/"}, {2, false, Texts::kBackError},
                          {3, true, "UI/Screens/"},              {4, false, nullptr},     {5, false, "UI/Popups/"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        GameObject* go = Make("Nameless Button");
        auto* button = AddScript<Skarrow_ChangeScreenButton_t>(go, GameClass("ChangeScreenButton"));
        button->Kind = c.kind;
        m_Log.Clear();
        Skarrow_ChangeScreenButton_OnClick(button, nullptr);
        // The report begins with the object's name, so the check also shows that the message is
        // about this button.
        EXPECT_EQ(m_Log.Contains(std::string("Nameless Button") + Texts::kNoScreenNameError), c.logs);
        EXPECT_EQ(Utf8(button->FunctionName), Texts::kButtonMessages[c.kind]);
        if (c.delivered != nullptr)
        {
            EXPECT_TRUE(m_Log.Contains(c.delivered));
        }
        // After AssignScreen a click does nothing: no log, no message and no change of screen, for
        // each of the six kinds.
        Skarrow_ChangeScreenButton_AssignScreen(button, Text("ShopScreen"), nullptr);
        m_Log.Clear();
        Skarrow_ChangeScreenButton_OnClick(button, nullptr);
        EXPECT_TRUE(m_Log.Messages().empty()) << "an assigned button ignores clicks";
        EXPECT_EQ(Stack(), "MainScreen");
    }
}

} // namespace SkarrowScreenControllerTests

namespace SkarrowScreenControllerTests
{
// The class-wide entry points the other areas call go through the scene's controller.
TEST_F(ScreenStack, ClassWideShowScreenSwitchesOnTheSceneController)
{
    // The count belongs to the class and may already have grown in earlier tests, so the checks
    // compare with its value at the start.
    const int32_t before = Skarrow_ScreenController_get_ScreensShown(nullptr);
    Skarrow_ScreenController_ShowScreen(Text("ShopScreen"), nullptr);
    EXPECT_EQ(Stack(), "ShopScreen");
    EXPECT_EQ(Utf8(Skarrow_ScreenController_get_ShownScreen(nullptr)), "ShopScreen");
    EXPECT_EQ(Skarrow_ScreenController_get_ScreensShown(nullptr), before + 1);
    EXPECT_TRUE(Skarrow_ScreenController_get_InstanceExists(nullptr));
    EXPECT_EQ(Utf8(Skarrow_MissionNeighbours_get_TopScreen(nullptr)), "ShopScreen");

    Skarrow_ScreenController_ShowScreen(Text("NoSuchScreen"), nullptr);
    EXPECT_EQ(Skarrow_ScreenController_get_ScreensShown(nullptr), before + 1) << "a screen that did not show is not counted";
    EXPECT_EQ(Stack(), "ShopScreen");

    Events();
    // This call has no controller argument either. It reaches the same one, which gives the same
    // events as asking for the reward popup directly.
    Skarrow_MissionNeighbours_ShowRewardPopup(nullptr);
    EXPECT_EQ(Events(), "Hide:ShopScreen;Show:RewardPopup;");
}
} // namespace SkarrowScreenControllerTests

namespace SkarrowScreenControllerTests
{
TEST_F(ScreenStack, MenuOnlyBehavioursAndSectionHistoryFollowTheScreens)
{
    GameObject* menu = CreateGameObject("Menu Camera", "Transform", "Camera", nullptr);
    // A camera is used because it is a behaviour with an enabled flag, which is what the
    // controller switches: off for GameScreen and on again for a menu screen.
    auto* behaviour = SkarrowUI::ComponentOf<VexelEngine_Behaviour_t>(
        Managed<VexelEngine_Transform_t>(menu->GetTransform()),
        Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "Camera"));
    m_Controller->menuOnlyBehaviourC = behaviour;
    Switch("GameScreen");
    EXPECT_FALSE(VexelEngine_Behaviour_get_enabled_Wrapper(behaviour, nullptr));
    Switch("ShopScreen");
    EXPECT_TRUE(VexelEngine_Behaviour_get_enabled_Wrapper(behaviour, nullptr));

    auto* history = Skarrow_ScreenHistory_Statics(GameClass("ScreenHistory"));
    EXPECT_EQ(Utf8(history->SectionB), Texts::kSectionB[0]);
    // This section screen is not among the fixture's prefabs, so it is registered before the
    // switch.
    AddPrefab(Texts::kScreenPrefix, Texts::kSectionB[2]);
    Switch(Texts::kSectionB[2]);
    EXPECT_EQ(Utf8(history->SectionB), Texts::kSectionB[0]) << "recorded only on the way to the main screen";
    // Leaving for the main screen is the moment of recording. Both histories then hold the entry
    // at index 2 of their own table, although the screen was picked from the table of SectionB.
    Switch("MainScreen");
    EXPECT_EQ(Utf8(history->SectionB), Texts::kSectionB[2]);
    EXPECT_EQ(Utf8(history->SectionA), Texts::kSectionA[2]);
    // The history is class-wide, so the first entry is put back: it is what the check at the start
    // of this test expects.
    history->SectionB = Text(Texts::kSectionB[0]);
}
} // namespace SkarrowScreenControllerTests

namespace SkarrowScreenControllerTests
{
TEST_F(ScreenStack, ButtonMessageCenterSendsItsMessageToTheMessageCentre)
{
    // Two screens are needed, since with one the back message would log an error and show nothing.
    Switch("MainScreen");
    Switch("ShopScreen");
    GameObject* go = Make("Back Button");
    auto* button = AddScript<Skarrow_ButtonMessageCenter_t>(go, GameClass("ButtonMessageCenter"));
    // The button has no target, so the message goes to the message centre. That sits on the
    // controller's object, and so the controller's BackFromSender hears it.
    button->FunctionName = Text("BackFromSender");
    Events();
    Skarrow_ButtonMessageCenter_OnClick(button, nullptr);
    EXPECT_EQ(Events(), "Hide:ShopScreen;Show:MainScreen;");
    EXPECT_EQ(Stack(), "MainScreen");
}
} // namespace SkarrowScreenControllerTests

namespace SkarrowScreenControllerTests
{
// Each screen's role gives its back-key handler's action and target; a second configuration
// reuses the handler it added.
TEST_F(ScreenStack, ConfigureBackKeyFollowsTheScreensRole)
{
    struct Case
    {
        const char* name;
        int32_t action;
        const char* target;
        bool newPrefab;
    };
    // The action indexes the table of back-key messages. The rows with action 0 name a target
    // screen, the others have an empty one because their message needs none. newPrefab marks the
    // names that SetUp did not register.
    const Case cases[] = {{"MainScreen", 5, "", false},
                          {Texts::kSectionA[0], 0, "MainScreen", true},
                          {Texts::kSectionC[2], 0, "MainScreen", true},
                          {"RunEnd", 0, "MainScreen", false},
                          {"PauseScreen", 0, "GameScreen", false},
                          {"GameScreen", 0, "PauseScreen", false},
                          {Texts::kEndOfRunPopupName, 6, "", true},
                          {Texts::kSpecialBackScreenName, 7, "", true},
                          {"SettingsScreen", 4, "", false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A null answer means the screen is not loaded, not that its prefab is missing. Loading it
        // with false takes it from the screens' prefix and does not show it, which is enough for
        // adding a handler.
        if (Get(c.name) == nullptr)
        {
            if (c.newPrefab)
                AddPrefab(Texts::kScreenPrefix, c.name);
            ASSERT_NE(Skarrow_ScreenController_LoadScreen(m_Controller, Text(c.name), false, nullptr), nullptr);
        }
        Skarrow_ScreenController_ConfigureBackKey(m_Controller, Text(c.name), nullptr);
        Skarrow_ScreenController_ConfigureBackKey(m_Controller, Text(c.name), nullptr);
        QorvArray* handlers = VexelEngine_GameObject_GetComponents_System_Type(
            SkarrowUI::GameObjectOf(Get(c.name)), SkarrowUI::TypeOf(GameClass("BackKeyHandler")), nullptr);
        // One handler after two calls shows that the second call reused the first one's component.
        ASSERT_EQ(qorv::codegen::ArrayLength(handlers), 1);
        auto* handler = qorv::codegen::ArrayElement<Skarrow_BackKeyHandler_t*>(handlers, 0);
        EXPECT_EQ(handler->Action, c.action);
        EXPECT_EQ(Utf8(handler->TargetScreen), c.target);
        EXPECT_EQ(Utf8(Skarrow_BackKeyHandler_get_MessageName(handler, nullptr)), Texts::kBackKeyMessages[c.action]);
    }
}

// The back key sends its action's message with the screen's object; the controller answers a
// screen change with the handler's target, whatever button the object carries.
TEST_F(ScreenStack, BackKeyGoesToItsTargetAndClosesPopups)
{
    Switch("MainScreen");
    Switch(Texts::kSectionB[0]);
    Switch("SettingsScreen");
    // Confirms that all three switches took effect. The section screen used here needs no
    // AddPrefab, so its name has to be among those SetUp registers.
    ASSERT_EQ(Stack(), std::string("MainScreen,") + Texts::kSectionB[0] + ",SettingsScreen");
    Skarrow_ScreenController_ConfigureBackKey(m_Controller, Text(Texts::kSectionB[0]), nullptr);
    Skarrow_ScreenController_ConfigureBackKey(m_Controller, Text("SettingsScreen"), nullptr);
    // Finds the handler on the loaded copy of a screen. ConfigureBackKey must have run for that
    // name before, because it is what adds the handler.
    auto handlerOf = [&](const char* name)
    {
        return reinterpret_cast<Skarrow_BackKeyHandler_t*>(VexelEngine_GameObject_GetComponent_System_Type_Wrapper(
            SkarrowUI::GameObjectOf(Get(name)), SkarrowUI::TypeOf(GameClass("BackKeyHandler")), nullptr));
    };
    // A hidden screen's key sends nothing.
    Events();
    Skarrow_BackKeyHandler_OnBackKey(handlerOf(Texts::kSectionB[0]), nullptr);
    EXPECT_EQ(Events(), "");

    Skarrow_ScreenController_QueuePopup(m_Controller, Text("PopupA"), nullptr);
    // Popups get a handler through the same call as screens, and it has to follow the queueing,
    // which loads the copy.
    Skarrow_ScreenController_ConfigureBackKey(m_Controller, Text("PopupA"), nullptr);
    Events();
    Skarrow_BackKeyHandler_OnBackKey(handlerOf("PopupA"), nullptr);
    EXPECT_EQ(Events(), "Hide:PopupA;") << "a popup's key closes the front popup";
    EXPECT_EQ(Popups(), "");

    // A section screen goes back to the main screen, hiding everything above it.
    Switch(Texts::kSectionB[0]);
    Events();
    Skarrow_BackKeyHandler_OnBackKey(handlerOf(Texts::kSectionB[0]), nullptr);
    EXPECT_EQ(Events(), std::string("Hide:") + Texts::kSectionB[0] + ";Show:MainScreen;");
    EXPECT_EQ(Stack(), "MainScreen");
}

// The first screen waits, one frame at a time, until the start-up lets it show and the object
// pool's warm-up is over; the controller's Start begins the wait when the scene asks for it.
TEST_F(ScreenStack, StartupRoutineWaitsForTheStartUp)
{
    auto* loader = Skarrow_LevelLoader_Statics(GameClass("LevelLoader"));
    auto* pool = Skarrow_ObjectPool_Statics(GameClass("ObjectPool"));
    // The hold time is class-wide, so it is saved here and put back at the end; otherwise later
    // tests would start with this test's value.
    const float saved = loader->HoldScreensUntil;
    loader->HoldScreensUntil = 99999.0f;
    // Set before the first frame, because the controller's Start reads it and runs with that
    // frame.
    m_Controller->startWithFirstScreenRoutine = true;
    RunFrames(3);
    EXPECT_EQ(Stack(), "") << "held while the start-up's time has not come";
    // The pool's hold goes on before the time's hold is lifted, so there is no frame in which the
    // routine could pass between the two.
    pool->preloading = true;
    loader->HoldScreensUntil = 0.0f;
    RunFrames(2);
    EXPECT_EQ(Stack(), "") << "held while the pool warms up";
    pool->preloading = false;
    RunFrames(2);
    EXPECT_EQ(Stack(), "MainScreen");
    EXPECT_EQ(Events(), "Show:MainScreen;");
    RunFrames(2);
    EXPECT_EQ(Events(), "") << "the routine ends after the main screen";
    loader->HoldScreensUntil = saved;
}

// A request to start the start-up routine starts one routine however often it comes (the
// controller's own Start and the session's start-up step both ask): the held first screen shows
// once when the start-up lets it.
TEST_F(ScreenStack, TheStartupRoutineStartsOnce)
{
    auto* loader = Skarrow_LevelLoader_Statics(GameClass("LevelLoader"));
    const float saved = loader->HoldScreensUntil;
    loader->HoldScreensUntil = 99999.0f;
    // Lets the controller's Start run with the scene's request unset, so that the routine seen
    // later can only come from the explicit calls.
    RunFrames(1);
    EXPECT_FALSE(m_Controller->startupRoutineStarted) << "the controller's own start was not asked for";
    Skarrow_ScreenController_StartStartupRoutine(m_Controller, nullptr);
    Skarrow_ScreenController_StartStartupRoutine(m_Controller, nullptr);
    EXPECT_TRUE(m_Controller->startupRoutineStarted);
    RunFrames(2);
    EXPECT_EQ(Stack(), "") << "held while the start-up's time has not come";
    loader->HoldScreensUntil = 0.0f;
    // One Show:MainScreen after the hold is lifted shows that a single routine was waiting; a
    // second one would have shown the screen again.
    RunFrames(3);
    EXPECT_EQ(Stack(), "MainScreen");
    EXPECT_EQ(Events(), "Show:MainScreen;");
    loader->HoldScreensUntil = saved;
}

// Every controller's Awake tells the followers of InstanceCreated.
TEST_F(ScreenStack, AwakeRaisesInstanceCreated)
{
    // The handler comes from the tests' screen class and writes "Created:;" to the record, with
    // nothing after the colon.
    System_Action_t* handler = SkarrowTests_ProbeScreen_CreatedHandler(nullptr);
    Skarrow_ScreenController_add_InstanceCreated(handler, nullptr);
    Events();
    AddScript<Controller>(Make("Second Controller"), GameClass("ScreenController"));
    EXPECT_EQ(Events(), "Created:;");
    // The event is class-wide, so the handler is removed again. The third controller proves the
    // removal, and later tests do not get a stray record.
    Skarrow_ScreenController_remove_InstanceCreated(handler, nullptr);
    AddScript<Controller>(Make("Third Controller"), GameClass("ScreenController"));
    EXPECT_EQ(Events(), "");
}
} // namespace SkarrowScreenControllerTests

namespace SkarrowScreenControllerTests
{
// A queued popup and every shown screen but the game screen suspend the message label.
TEST_F(ScreenStack, PopupsAndMenuScreensSuspendTheMessageLabel)
{
    GameObject* go = MakeWithPanel("Message");
    auto* label = AddScript<Skarrow_UILabel_t>(go, GameClass("UILabel"));
    auto* message = AddScript<Skarrow_MessageLabel_t>(go, GameClass("MessageLabel"));
    message->label = label;
    m_Controller->messageLabel = message;
    // Suspending the message is seen as the label component being disabled, so this flag is read
    // and not the text.
    auto enabled = [&] {
        return VexelEngine_Behaviour_get_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(label), nullptr);
    };
    // The message needs a text, so that the label is off because of the suspension and not because
    // there is nothing to show.
    Skarrow_UILabel_set_text(label, Text("Hello"), nullptr);
    Switch("GameScreen");
    EXPECT_TRUE(enabled()) << "the game screen keeps the message";
    Switch("ShopScreen");
    EXPECT_FALSE(enabled());
    // Lifts the suspension by hand, so that the popup's step starts from an enabled label and its
    // effect can be told from that of ShopScreen.
    Skarrow_MessageLabel_SetHidden(message, false, nullptr);
    EXPECT_TRUE(enabled());
    Skarrow_ScreenController_QueuePopup(m_Controller, Text("PopupA"), nullptr);
    EXPECT_FALSE(enabled());
    EXPECT_FALSE(message->wasEmpty);
}
} // namespace SkarrowScreenControllerTests
