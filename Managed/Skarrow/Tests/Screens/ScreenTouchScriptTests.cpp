// The screen controller driven by a touch script of the shell's event source (Platform/Shell/
// ShellEvents.h): the script's touches reach the UI event system, which clicks the menu buttons,
// and its back key reaches the front popup's back-key handler; the screens' events are compared
// with the expected log.
#include <gtest/gtest.h>
#include <cctype>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Screens/Common/ScreenTexts.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/TouchScriptFeed.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Platform/Device/PlatformClock.h"
#include "Platform/Input/TouchTable.h"
#include "Platform/Shell/ShellEvents.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/PlatformInputStep.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Managers/ResourceManager.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/BackKeyHandler.h"
#include "Skarrow/ChangeScreenButton.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/UICamera.h"
#include "Skarrow/UIScreen.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Camera.h"
#include "Runtime/Objects/AddComponent.h"

namespace ScreenTouchScriptTesting
{
namespace Texts = SkarrowScreenTexts;

double g_Clock = 100.0;
double Clock()
{
    return g_Clock;
}

// Two taps on the main screen's two buttons (queue a popup, then the shop), the back key, a tap
// beside the buttons that hits nothing.
constexpr char kScript[] = "# the screen controller's touch script\n"
                           "2 touch began 1 412 384\n"
                           "3 touch ended 1 412 384\n"
                           "6 key down 27\n"
                           "7 key up 27\n"
                           "9 touch began 2 612 384\n"
                           "10 touch ended 2 612 384\n"
                           "12 touch began 3 900 100\n"
                           "13 touch ended 3 900 100\n";

class ScreenTouchScript : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        SkarrowUIScreenTest::SetUp();
        TimeManager::SetClock(nullptr);
        g_Clock = PlatformClock::SecondsSinceStartup() - GetTimeManager().GetRealtimeSinceStartup() + 10.0;
        TimeManager::SetClock(&Clock);
        ResetTouchInputState();
        SetTouchViewGeometry(0.0f, 0.0f, 0, 0);
        SkarrowTestRecord::Calls().clear();
    }
    void TearDown() override
    {
        ResetTouchInputState();
        TimeManager::SetClock(nullptr);
        SkarrowUIScreenTest::TearDown();
    }
    static void Register(const std::string& path, GameObject* go)
    {
        std::string lower = path;
        for (char& c : lower)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        GetResourceManager().AddResource(lower.c_str(), PPtr<Object>(go));
    }
    GameObject* Prefab(const char* prefix, const char* name)
    {
        GameObject* go = Make(name);
        AddScript<Skarrow_UIScreen_t>(go, TestClass("ProbeScreen"));
        go->SetActive(false);
        Register(std::string(prefix) + name, go);
        return go;
    }
    // A 100 x 40 box at x on the screen's middle row with a change-screen button of that kind.
    void Button(GameObject* screen, const char* name, float x, int32_t kind, const char* target)
    {
        GameObject* go = CreateGameObject(name, "Transform", "BoxCollider", nullptr);
        SetParent(*go->GetTransform(), screen->GetTransform(), kSetParentKeepLocal);
        SetLocalPosition(*go->GetTransform(), Vector3f(x, 0.0f, 0.0f));
        SetLocalScale(*go->GetTransform(), Vector3f(100.0f, 40.0f, 1.0f));
        auto* button = AddScript<Skarrow_ChangeScreenButton_t>(go, GameClass("ChangeScreenButton"));
        button->Kind = kind;
        button->ScreenName = qorv::codegen::NewString(target);
    }
    // Plays the script: each tick delivers its events (touches in view points, which are screen
    // pixels here; keys to the input manager), then runs one frame.
    static void Play(const std::vector<ShellEvent>& events, uint64_t ticks)
    {
        TouchScriptFeed feed(events);
        for (uint64_t tick = 0; tick < ticks; ++tick)
        {
            g_Clock += 0.05;
            feed.Feed(tick);
            RunFrames(1);
        }
    }
    static std::string Events()
    {
        std::string out, all = SkarrowTestRecord::Calls();
        SkarrowTestRecord::Calls().clear();
        size_t start = 0;
        while (start < all.size())
        {
            const size_t end = all.find(';', start);
            const std::string call = all.substr(start, end - start);
            start = end + 1;
            if (call.rfind("Setup:", 0) == 0 || call.rfind("Layout:", 0) == 0 || call.find(":TopBar") != std::string::npos)
                continue;
            out += call + ";";
        }
        return out;
    }
};

TEST_F(ScreenTouchScript, TapsOpenAPopupTheBackKeyClosesItAndATapChangesTheScreen)
{
    GameObject* main = Prefab(Texts::kScreenPrefix, Texts::kMainScreenName);
    Button(main, "Popup Button", -100.0f, 1, "PopupA");
    Button(main, "Shop Button", 100.0f, 0, "ShopScreen");
    Prefab(Texts::kScreenPrefix, "ShopScreen");
    Prefab(Texts::kScreenPrefix, Texts::kTopBarScreenName);
    GameObject* popup = Prefab(Texts::kPopupPrefix, "PopupA");
    // The popup's back key closes it (the controller's action for an ordinary popup).
    auto* back = AddScript<Skarrow_BackKeyHandler_t>(popup, GameClass("BackKeyHandler"));
    back->Action = 4;

    GameObject* root = Make("ScreenController");
    auto* controller = AddScript<Skarrow_ScreenController_t>(root, GameClass("ScreenController"));
    AddScript<QorvObject>(root, GameClass("MessageCenter"));
    controller->screenParent = Managed<VexelEngine_GameObject_t>(Make("Screens", root));
    controller->popupParent = Managed<VexelEngine_GameObject_t>(Make("Popups", root));
    controller->topBarParent = Managed<VexelEngine_GameObject_t>(Make("Top", root));
    AddEventCamera();
    Skarrow_ScreenController_SwitchTo(controller, qorv::codegen::NewString(Texts::kMainScreenName), nullptr);
    RunFrames(1);
    EXPECT_EQ(Events(), "Show:MainScreen;");

    std::vector<ShellEvent> events;
    ASSERT_TRUE(ParseShellEvents(kScript, events));
    Play(events, 16);
    EXPECT_EQ(Events(), "Show:PopupA;Hide:PopupA;Hide:MainScreen;Show:ShopScreen;");
    EXPECT_EQ(qorv::codegen::StringView(Skarrow_ScreenController_get_TopScreen(controller, nullptr)), u"ShopScreen");
    EXPECT_FALSE(Skarrow_ScreenController_get_HasPopups(controller, nullptr));
}
} // namespace ScreenTouchScriptTesting
