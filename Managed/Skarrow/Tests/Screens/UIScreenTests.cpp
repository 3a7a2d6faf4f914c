// The screen base, its navigation bar and the menus' button look in the running engine
// (Managed/Skarrow/Screens/Common/UIScreen.decl, GameButton.decl): screens are the tests' logging screen
// (Tests/Managed/ScreenProbes.decl) on objects of the scene, the bar "prefab" an object the screen
// copies, analytics read from the recording client.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/AnalyticsRecording.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Player/ScreenManagerIPhone.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Managers/ResourceManager.h"
#include "Runtime/Math/Vector3f.h"
#include "TestSupport/LogCapture.h"
#include "Skarrow/CurrencyBar.h"
#include "Skarrow/GameButton.h"
#include "Skarrow/NavigationBar.h"
#include "Skarrow/UIScreen.h"
#include "Skarrow/UIWidget.h"
#include "TestSupport/FakeScreenManager.h"
#include "VexelEngine/Collider.h"
#include "VexelEngine/GameObject.h"
#include "Runtime/Objects/AddComponent.h"

namespace SkarrowUIScreenTests
{
using Screen = Skarrow_UIScreen_t;
using Button = Skarrow_GameButton_t;

// Checks the screen base, its navigation bar, the buttons' locked and pressed looks and the shared
// currency bar. The helpers build small prefabs and probe screens, the tests call Show and Hide on
// them, and the results are read back as child counts, collider states, widget colours, recorded
// calls and analytics events. Calls through a virtual slot reach the probe screen's logging
// override, while direct calls run the base method alone. The call record and the analytics
// recording are shared between tests, so the setup restarts both before each one.
class ScreenBase : public SkarrowUIScreenTest
{
protected:
    // The base setup runs first. Clearing the calls matters because a test compares the whole
    // recorded string, so an entry left by an earlier test would fail it.
    void SetUp() override
    {
        SkarrowUIScreenTest::SetUp();
        SkarrowTestRecord::Calls().clear();
        SkarrowAnalyticsRecording::Start();
    }

    // A button object with a collider, a widget of the colour and the button on it.
    Button* MakeButton(const char* name, GameObject* parent, ColorRGBA32 colour = ColorRGBA32(20, 200, 40, 255))
    {
        // The collider is part of the object from the start because ColliderOn reads it to tell
        // whether the button takes input.
        GameObject* go = CreateGameObject(name, "Transform", "BoxCollider", nullptr);
        if (parent != nullptr)
            SetParent(*go->GetTransform(), parent->GetTransform(), kSetParentKeepLocal);
        auto* widget = AddScript<Skarrow_UIWidget_t>(go, TestClass("ProbeWidget"));
        // The widget takes float channels, so each byte is divided by 255; ColourOf turns them
        // back into bytes with rounding.
        Skarrow_UIWidget_set_color(widget, ColorRGBAf(colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f,
                                                      colour.a / 255.0f),
                                   nullptr);
        auto* button = AddScript<Button>(go, GameClass("GameButton"));
        // Widget and duration are set before Init. The tests read a colour straight after the call
        // that changes it, without running a frame, so the duration is zero.
        button->mainWidget = widget;
        button->duration = 0.0f;
        Skarrow_GameButton_Init(button, nullptr);
        return button;
    }

    // The navigation bar the screens copy: a bar with three buttons.
    GameObject* MakeBarPrefab()
    {
        GameObject* bar = Make("NavBar");
        auto* navigation = AddScript<Skarrow_NavigationBar_t>(bar, GameClass("NavigationBar"));
        navigation->button1 = MakeButton("Tab1", bar);
        navigation->button2 = MakeButton("Tab2", bar);
        navigation->button3 = MakeButton("Tab3", bar);
        return bar;
    }

    // The name serves both as the object's name and as ScreenName, the text that the call record
    // and the analytics event are searched for. A null prefab leaves navBarPrefab unset, which
    // gives a screen without a bar. The tab is stored as given, so tests can pass numbers that
    // match no button.
    Screen* MakeScreen(const char* name, GameObject* barPrefab, int32_t tab)
    {
        GameObject* go = Make(name);
        auto* screen = AddScript<Screen>(go, TestClass("ProbeScreen"));
        screen->ScreenName = qorv::codegen::NewString(name);
        if (barPrefab != nullptr)
            screen->navBarPrefab = Managed<VexelEngine_GameObject_t>(barPrefab);
        screen->navBarTab = tab;
        return screen;
    }

    // Counts direct children only. MakeScreen adds none, so after a show the count is the number
    // of bars made.
    static int32_t ChildCount(Screen* screen)
    {
        return int32_t(GameObjectOf(screen)->GetTransform()->GetChildrenCount());
    }
    static GameObject* GameObjectOf(void* component)
    {
        return SkarrowEngineTest::GameObjectOf(reinterpret_cast<QorvObject*>(component));
    }
    // The lookup asks for the base Collider class, which also matches the BoxCollider that
    // MakeButton adds. The object must have a collider, since the result goes through NullCheck
    // before its enabled state is read.
    static bool ColliderOn(Button* button)
    {
        auto* collider = SkarrowUI::ComponentOf<VexelEngine_Collider_t>(
            button, Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "Collider"));
        return VexelEngine_Collider_get_enabled_Wrapper(qorv::codegen::NullCheck(collider), nullptr);
    }
    // Adding 0.5 before the cast rounds to the nearest byte. Without it a channel such as 20 / 255
    // * 255 that comes out a hair under 20 would be cut to 19 and the exact comparisons would
    // fail.
    static ColorRGBA32 ColourOf(Skarrow_UIWidget_t* widget)
    {
        ColorRGBAf c = Skarrow_UIWidget_get_color(widget, nullptr);
        auto byte = [](float v) { return uint8_t(v * 255.0f + 0.5f); };
        return ColorRGBA32(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
    }
};

// A hide before any show must leave the screen unbuilt. The first show then builds the bar, and
// hiding and showing again must reuse it, so the child count stays at one.
TEST_F(ScreenBase, FirstShowMakesOneNavigationBarAndLaterShowsNone)
{
    GameObject* prefab = MakeBarPrefab();
    Screen* screen = MakeScreen("ShopScreen", prefab, 2);
    // Called directly rather than through the slot, so the probe does not record it; the string
    // expected at the end therefore begins with a Show.
    Skarrow_UIScreen_Hide(screen, nullptr);
    EXPECT_FALSE(screen->isInitialised) << "a hide before any show builds nothing";
    EXPECT_EQ(ChildCount(screen), 0);

    qorv::codegen::CallVirtual<void>(screen, Skarrow_UIScreen_Show_Slot);
    EXPECT_TRUE(screen->isVisible);
    EXPECT_TRUE(screen->isInitialised);
    EXPECT_EQ(ChildCount(screen), 1);
    ASSERT_NE(screen->navBar, nullptr);
    // The prefab must stay untouched by the screen, as other screens may copy it too.
    EXPECT_NE(GameObjectOf(screen->navBar), prefab) << "the bar is a copy of the prefab";

    qorv::codegen::CallVirtual<void>(screen, Skarrow_UIScreen_Hide_Slot);
    EXPECT_FALSE(screen->isVisible);
    qorv::codegen::CallVirtual<void>(screen, Skarrow_UIScreen_Show_Slot);
    // Showing a screen that is already visible is allowed: it is recorded a second time but adds
    // no further bar.
    qorv::codegen::CallVirtual<void>(screen, Skarrow_UIScreen_Show_Slot);
    EXPECT_EQ(ChildCount(screen), 1);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "Show:ShopScreen;Hide:ShopScreen;Show:ShopScreen;Show:ShopScreen;");
}

// Tabs count from 1. Both 0 and the out-of-range 4 select nothing, yet the bar is still made. The
// selected button is locked and its collider is off, so the current tab cannot be pressed again;
// the other two stay unlocked with their colliders on.
TEST_F(ScreenBase, TabSelectsAndLocksOnlyItsButton)
{
    struct Case
    {
        int32_t tab;
        int32_t selected; // 0 for none
    };
    const Case cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 0}};
    GameObject* prefab = MakeBarPrefab();
    for (const Case& c : cases)
    {
        SCOPED_TRACE("navBarTab " + std::to_string(c.tab));
        Screen* screen = MakeScreen("TabScreen", prefab, c.tab);
        Skarrow_UIScreen_Show(screen, nullptr);
        ASSERT_NE(screen->navBar, nullptr) << "the bar is kept for every tab";
        // These are the buttons of the screen's own copy, not those of the prefab that all five
        // cases share.
        Button* buttons[] = {screen->navBar->button1, screen->navBar->button2, screen->navBar->button3};
        for (int32_t i = 0; i < 3; ++i)
        {
            // The index counts from 0 and the tab from 1: tab 2 matches i == 1, and selected == 0
            // matches no index.
            const bool chosen = c.selected == i + 1;
            EXPECT_EQ(buttons[i]->locked, chosen) << "button " << i + 1;
            EXPECT_EQ(ColliderOn(buttons[i]), !chosen) << "button " << i + 1;
        }
    }
}

// A bar prefab without the tab's button or without its NavigationBar: the first show logs the
// broken prefab and still finishes, with one bar and no tab chosen, and a later show adds no bar.
TEST_F(ScreenBase, BrokenBarPrefabIsLoggedAndTheScreenStillShows)
{
    struct Case
    {
        const char* name;
        bool withBar;
        const char* error;
    };
    // Both cases ask for tab 2. The first prefab has a NavigationBar with only button1 set, so the
    // tab's button is missing; the second has no NavigationBar at all.
    const Case cases[] = {{"no button for the tab", true, "has no button for the screen's tab"},
                          {"no NavigationBar", false, "has no NavigationBar"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject* prefab = Make("BrokenBar");
        if (c.withBar)
        {
            auto* navigation = AddScript<Skarrow_NavigationBar_t>(prefab, GameClass("NavigationBar"));
            navigation->button1 = MakeButton("Tab1", prefab);
        }
        Screen* screen = MakeScreen("BrokenTabScreen", prefab, 2);
        // A new capture for each case keeps the message of one case from satisfying the check of
        // the next.
        LogCapture log;
        qorv::codegen::CallVirtual<void>(screen, Skarrow_UIScreen_Show_Slot);
        EXPECT_TRUE(log.Contains(c.error));
        EXPECT_TRUE(screen->isVisible);
        EXPECT_TRUE(screen->isInitialised);
        // The copied object stays under the screen even when it has no NavigationBar, so the count
        // is one in both cases.
        EXPECT_EQ(ChildCount(screen), 1);
        qorv::codegen::CallVirtual<void>(screen, Skarrow_UIScreen_Show_Slot);
        EXPECT_EQ(ChildCount(screen), 1) << "a later show adds no second bar";
    }
}

// Tab 2 locks the second button, so neither EnableButton nor DisableButton may change it. The
// unlocked first button goes through the same calls as a counterpart and must switch both its
// collider and its colour.
TEST_F(ScreenBase, SelectedTabStaysSelectedThroughEnableAndDisable)
{
    Screen* screen = MakeScreen("TabScreen", MakeBarPrefab(), 2);
    Skarrow_UIScreen_Show(screen, nullptr);
    Button* second = screen->navBar->button2;
    Button* first = screen->navBar->button1;
    // The copies take their colours on first use; the disabled colour is set after that.
    Skarrow_GameButton_EnsureInit(first, nullptr);
    Skarrow_GameButton_EnsureInit(second, nullptr);
    first->disabledColor = {ColorRGBA32(1, 2, 3, 255), true};
    second->disabledColor = {ColorRGBA32(1, 2, 3, 255), true};

    // The lock has already turned the collider off; an EnableButton that got through would turn it
    // on and make the current tab pressable.
    Skarrow_GameButton_EnableButton(second, nullptr);
    EXPECT_FALSE(ColliderOn(second)) << "a locked button ignores EnableButton";
    // The disabled colour is 1, 2, 3, so a widget still at 20, 200, 40 shows that the call was
    // ignored.
    Skarrow_GameButton_DisableButton(second, nullptr);
    EXPECT_EQ(ColourOf(second->mainWidget), ColorRGBA32(20, 200, 40, 255)) << "a locked button ignores DisableButton";

    Skarrow_GameButton_DisableButton(first, nullptr);
    EXPECT_FALSE(ColliderOn(first));
    EXPECT_EQ(ColourOf(first->mainWidget), ColorRGBA32(1, 2, 3, 255));
    Skarrow_GameButton_EnableButton(first, nullptr);
    EXPECT_TRUE(ColliderOn(first));
    EXPECT_EQ(ColourOf(first->mainWidget), ColorRGBA32(20, 200, 40, 255));
}

// The shop is shown twice, the overlay twice, and the shop hidden once. Only the two shop shows
// are reported, which gives two events: hiding reports nothing, and the screen named OverlayScreen
// is left out.
TEST_F(ScreenBase, EveryShowButTheOverlaysReportsTheScreen)
{
    Screen* shop = MakeScreen("ShopScreen", nullptr, 0);
    Screen* overlay = MakeScreen("OverlayScreen", nullptr, 0);
    Skarrow_UIScreen_Show(shop, nullptr);
    Skarrow_UIScreen_Show(overlay, nullptr);
    Skarrow_UIScreen_Hide(shop, nullptr);
    Skarrow_UIScreen_Show(shop, nullptr);
    Skarrow_UIScreen_Show(overlay, nullptr);
    const std::vector<std::string> events = SkarrowAnalyticsRecording::Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_NE(events[0].find("Screen_ShopScreen"), std::string::npos) << events[0];
    // A repeated show reports exactly the same event as the first one.
    EXPECT_EQ(events[0], events[1]);
    EXPECT_TRUE(shop->isInitialised) << "a screen without a bar prefab is still initialised";
}

TEST_F(ScreenBase, TallScreenIsAboveOneAndAHalf)
{
    struct Case
    {
        int32_t width, height;
        bool tall;
    };
    const Case cases[] = {{640, 960, false}, {640, 1136, true}, {1024, 768, false}};
    for (const Case& c : cases)
    {
        // The size goes straight to the fake manager when that is the one installed; with another
        // manager it is set through the fixture's SetScreenSize.
        if (auto* fake = dynamic_cast<FakeScreenManager*>(GetScreenManagerPtr()))
            fake->SetResolutionImmediate(c.width, c.height, 0, 60);
        else
            SetScreenSize(c.width, c.height);
        EXPECT_EQ(Skarrow_UIScreen_IsTallScreen(nullptr), c.tall) << c.width << " x " << c.height;
    }
}

// Each colour channel drops by 30 and stops at zero: 20 becomes 0, 200 becomes 170 and 40 becomes
// 10, while alpha stays 255. Release must bring back the original 20 and not 0 + 30, so the colour
// cannot be recovered by adding. A locked button darkens in the same way.
TEST_F(ScreenBase, PressDarkensByThirtyAndReleaseRestores)
{
    for (const bool locked : {false, true})
    {
        SCOPED_TRACE(locked ? "locked" : "unlocked");
        Button* button = MakeButton("Press", nullptr);
        button->locked = locked;
        Skarrow_GameButton_SetPressed(button, true, nullptr);
        EXPECT_EQ(ColourOf(button->mainWidget), ColorRGBA32(0, 170, 10, 255));
        Skarrow_GameButton_SetPressed(button, false, nullptr);
        EXPECT_EQ(ColourOf(button->mainWidget), ColorRGBA32(20, 200, 40, 255));
    }
}
} // namespace SkarrowUIScreenTests

namespace SkarrowUIScreenTests
{
// The shared currency bar comes from its resource, sits under the screen and shows what it is told.
TEST_F(ScreenBase, CurrencyBarIsAddedUnderTheScreenWithTheChosenElements)
{
    // The prefab carries the two currency elements and the button as children, and its own default
    // position, which the requested offset is added to.
    GameObject* prefab = CreateGameObject("CurrencyBar", "Transform", "BoxCollider", nullptr);
    auto* bar = AddScript<Skarrow_CurrencyBar_t>(prefab, GameClass("CurrencyBar"));
    bar->coinElement = Managed<VexelEngine_GameObject_t>(Make("Coins", prefab));
    bar->keyElement = Managed<VexelEngine_GameObject_t>(Make("Keys", prefab));
    bar->buttonObject = Managed<VexelEngine_GameObject_t>(Make("Button", prefab));
    bar->defaultPosition = Vector3f(10.0f, 20.0f, 0.0f);
    // The bar is found by this resource path, so it has to be registered before AddCurrencyBar is
    // called.
    GetResourceManager().AddResource("ui/shared/currencybar", PPtr<Object>(prefab));

    Screen* screen = MakeScreen("ShopScreen", nullptr, 0);
    // The three numbers are an offset from the default position: 10 + 1, 20 + 2 and 0 + 3 give the
    // 11, 22, 3 expected below. The flags ask for the coins only.
    VexelEngine_GameObject_t* made =
        Skarrow_UIScreen_AddCurrencyBar(screen, nullptr, false, true, false, 1.0f, 2.0f, 3.0f, nullptr);
    ASSERT_NE(made, nullptr);
    // GameObjectOf takes a component, so the returned managed object is first turned into its
    // transform.
    GameObject* copy = SkarrowEngineTest::GameObjectOf(reinterpret_cast<QorvObject*>(
        VexelEngine_GameObject_get_transform_Wrapper(made, nullptr)));
    EXPECT_NE(copy, prefab);
    EXPECT_EQ(copy->GetTransform()->GetParent(), GameObjectOf(screen)->GetTransform());
    EXPECT_EQ(copy->GetTransform()->GetLocalPosition(), Vector3f(11.0f, 22.0f, 3.0f));
    // Looks among the direct children of the copy by name. A child that is not found gives false,
    // just as an inactive one does.
    auto active = [&](const char* name)
    {
        Transform* parent = copy->GetTransform();
        for (size_t i = 0; i < parent->GetChildrenCount(); ++i)
            if (std::string(parent->GetChild(i).GetGameObject().GetName()) == name)
                return parent->GetChild(i).GetGameObject().IsActive();
        return false;
    };
    EXPECT_TRUE(active("Coins"));
    EXPECT_FALSE(active("Keys"));
    EXPECT_FALSE(active("Button")) << "not interactive";
}
} // namespace SkarrowUIScreenTests
