// The character screen driven by a touch script of the shell's event source (Platform/Shell/
// ShellEvents.h): a swipe over the carousel's drag area moves the scroll view two cells, the
// centring settles on the third character, a tap on the buy button buys it for coins and a second
// tap selects it; the profile's selection and the screen events are compared with the expected.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/AnalyticsRecording.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/Screens/ProfileFilesScope.h"
#include "Managed/Skarrow/Tests/TouchScriptFeed.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Platform/Device/PlatformClock.h"
#include "Platform/Input/TouchTable.h"
#include "Platform/Shell/ShellEvents.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/PlatformInputStep.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Managers/ResourceManager.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/CharacterBuyButton.h"
#include "Skarrow/CharacterCatalog.h"
#include "Skarrow/CharacterCell.h"
#include "Skarrow/CharacterEntry.h"
#include "Skarrow/CharacterListEntry.h"
#include "Skarrow/CharacterScreen.h"
#include "Skarrow/CharacterShopFacts.h"
#include "Skarrow/CharacterStore.h"
#include "Skarrow/CurrencyBar.h"
#include "Skarrow/GameButton.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/MissionManager.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/PurchaseHandler.h"
#include "Skarrow/ScrollCenterOnChild.h"
#include "Skarrow/UICamera.h"
#include "Skarrow/UIDragScrollView.h"
#include "Skarrow/UIGrid.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIScrollView.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UIWidget.h"
#include "Tools/DataBuilder/DataBuilderObjects.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/GameObject.h"

namespace CharacterScreenTouchTesting
{
// Drives the carousel and the buy button through the same path as real touches: script lines are
// parsed into shell events, a feed hands them over tick by tick, and one frame runs after each
// delivery. Time comes from a clock that Play alone advances during the test, so the drag speed
// and the centring do not depend on how fast the machine runs. The fixture also reprices the
// skater in the shared catalogue and restores the old price afterwards. Tick numbers, pixel
// positions and the sizes of the boxes in the scene depend on one another, so a change to one of
// them needs a look at the others.
double g_Clock = 100.0;
// Passed to the time manager as a plain function pointer, which cannot carry state of its own;
// that is why the time it returns lives in a global. It stands still between two additions in
// Play.
double Clock()
{
    return g_Clock;
}

constexpr int32_t kSkater = 2;

// A swipe from the right of the drag area to its left (two cells of 100 pixels), then two taps on
// the buy button below the carousel.
constexpr char kScript[] = "# the character screen's touch script\n"
                           "2 touch began 1 612 384\n"
                           "3 touch moved 1 562 384\n"
                           "4 touch moved 1 512 384\n"
                           "5 touch moved 1 462 384\n"
                           "6 touch moved 1 412 384\n"
                           "7 touch ended 1 412 384\n"
                           "40 touch began 2 512 584\n"
                           "41 touch ended 2 512 584\n"
                           "50 touch began 3 512 584\n"
                           "51 touch ended 3 512 584\n";

class CharacterScreenTouch : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        SkarrowUIScreenTest::SetUp();
        TimeManager::SetClock(nullptr);
        // The difference of the two readings is the zero point of the time manager's real time,
        // and adding 10 sets the test clock ten seconds after it. With 50 seconds since startup
        // and a real time of 42, the clock starts at 50 - 42 + 10 = 18. The override is removed on
        // the line before so that both readings come from the platform's clock and not from a test
        // clock left in place.
        g_Clock = PlatformClock::SecondsSinceStartup() - GetTimeManager().GetRealtimeSinceStartup() + 10.0;
        TimeManager::SetClock(&Clock);
        ResetTouchInputState();
        SetTouchViewGeometry(0.0f, 0.0f, 0, 0);
        m_Files = std::make_unique<ProfileFilesScope>();
        Skarrow_PlayerProfile_set_ChecksumKey(
            qorv::codegen::NewString("checksum key of the character touch script"), nullptr);
        Forget();
        Skarrow_CharacterEntry_t* skater = Skarrow_CharacterCatalog_Get(kSkater, nullptr);
        // The catalogue hands out a pointer to its shared entry, so the writes below are seen by
        // the whole process. The old kind and amount must be saved before them, or TearDown would
        // have nothing to restore.
        m_Kind = skater->requirementKind;
        m_Amount = skater->requiredAmount;
        // The skater is sold for 500 coins here.
        skater->requirementKind = 2;
        skater->requiredAmount = 500;
        SkarrowTestRecord::Calls().clear();
    }
    void TearDown() override
    {
        Skarrow_CharacterEntry_t* skater = Skarrow_CharacterCatalog_Get(kSkater, nullptr);
        skater->requirementKind = m_Kind;
        skater->requiredAmount = m_Amount;
        Forget();
        m_Files.reset();
        ResetTouchInputState();
        TimeManager::SetClock(nullptr);
        SkarrowUIScreenTest::TearDown();
    }
    static void Forget()
    {
        Skarrow_CharacterStore_Discard(nullptr);
        Skarrow_PurchaseHandler_Discard(nullptr);
        Skarrow_CharacterShopFacts_Discard(nullptr);
        Skarrow_MissionManager_Replace(nullptr);
        Skarrow_CharacterScreen_ResetFlags(nullptr);
        Skarrow_PlayerProfile_Statics(GameClass("PlayerProfile"))->instance = nullptr;
    }
    // The box has no sprite, so it takes touches without drawing anything. Its size is carried by
    // the local scale, which means that children placed under it would be scaled as well.
    static GameObject* Box(const char* name, GameObject* parent, float x, float y, float w, float h)
    {
        GameObject* go = CreateGameObject(name, "Transform", "BoxCollider", nullptr);
        SetParent(*go->GetTransform(), parent->GetTransform(), kSetParentKeepLocal);
        SetLocalPosition(*go->GetTransform(), Vector3f(x, y, 0.0f));
        SetLocalScale(*go->GetTransform(), Vector3f(w, h, 1.0f));
        return go;
    }
    static Skarrow_UISprite_t* Sprite(GameObject* parent, const char* name, int32_t w, int32_t h)
    {
        auto* sprite = AddScript<Skarrow_UISprite_t>(Make(name, parent), GameClass("UISprite"));
        Skarrow_UIWidget_SetDimensions(reinterpret_cast<Skarrow_UIWidget_t*>(sprite), w, h, nullptr);
        return sprite;
    }
    // Plays the script: each tick delivers its events (touches in view points, which are screen
    // pixels here), then runs one frame.
    static void Play(const std::vector<ShellEvent>& events, uint64_t ticks)
    {
        // Ticks count from 0 in each call, because a new feed is made each time; events meant for
        // a later call therefore need their frame numbers shifted. Within a tick the clock moves
        // first, then the events arrive, then the frame runs, so a touch is handled in the frame
        // that already shows its time. Forty ticks make two seconds.
        TouchScriptFeed feed(events);
        for (uint64_t tick = 0; tick < ticks; ++tick)
        {
            g_Clock += 0.05;
            feed.Feed(tick);
            RunFrames(1);
        }
    }

    std::unique_ptr<ProfileFilesScope> m_Files;
    int32_t m_Kind = 0;
    int32_t m_Amount = 0;
};

TEST_F(CharacterScreenTouch, ASwipeOfTwoCellsThenBuyingAndSelectingTheCentredCharacter)
{
    ASSERT_TRUE(WriteCharacterModelPrefabs(m_Temp.Path().c_str()));
    const GameDataFile* file = FindGameDataFile(kCharacterModelPrefabsFile);
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(ListGameDataFile(m_Temp.Path().c_str(), *file));
    ASSERT_NE(NewObjectWith("Loader", GameClass("CharacterModelLoader")), nullptr);
    GameObject* bar = Make("CurrencyBar");
    AddScript<Skarrow_CurrencyBar_t>(bar, GameClass("CurrencyBar"));
    bar->SetActive(false);
    GetResourceManager().AddResource("ui/shared/currencybar", PPtr<Object>(bar));
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    ASSERT_NE(profile, nullptr);
    // 800 coins cover the price of 500 and leave 300, the balance that is checked in the profile
    // and again in the purchase event.
    Skarrow_PlayerProfile_set_Coins(profile, 800, nullptr);
    Skarrow_PlayerProfile_set_SelectedCharacter(profile, 0, nullptr);
    using EntryOps = qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_CharacterListEntry_t,
                                           Skarrow_CharacterListEntry_t>;
    Skarrow_CharacterStore_t* store = Skarrow_CharacterStore_get_Instance(nullptr);
    auto* list = Skarrow_CharacterStore_GetCharacterList(store, nullptr);
    // The carousel is cut down to three characters before Setup, which makes the skater the third
    // cell and puts it exactly two cells away from the selected runner.
    EntryOps::Clear(list);
    for (int32_t character : {0, 1, 2})
    {
        Skarrow_CharacterListEntry_t entry{};
        entry.Character = character;
        entry.Entry = Skarrow_CharacterCatalog_Get(character, nullptr);
        EntryOps::Add(list, entry);
    }
    AddEventCamera();

    GameObject* root = MakeWithPanel("CharacterScreen");
    auto* screen = AddScript<Skarrow_CharacterScreen_t>(root, GameClass("CharacterScreen"));
    screen->modelStrip = Managed<VexelEngine_GameObject_t>(Make("ModelStrip", root));
    // The clipped scroll view holds the slots' grid and the cells, 100 pixels apart.
    GameObject* scroll = Make("Scroll", root);
    auto* panel = AddPlainPanel(scroll);
    Skarrow_UIPanel_set_clipping(panel, 3, nullptr);
    // The clip rectangle is as wide as one cell, and the swipe starts and ends outside it. The
    // touches are therefore caught by the wider drag area made below and not by the cells.
    Skarrow_UIPanel_SetRect(panel, 0.0f, 0.0f, 100.0f, 100.0f, nullptr);
    screen->scrollPanel = panel;
    auto* view = AddScript<Skarrow_UIScrollView_t>(scroll, GameClass("UIScrollView"));
    view->scrollAxes = 0;
    GameObject* grid = Make("Grid", scroll);
    screen->cellGrid = AddScript<Skarrow_UIGrid_t>(grid, GameClass("UIGrid"));
    screen->cellGrid->cellWidth = 100.0f;
    AddScript<Skarrow_ScrollCenterOnChild_t>(grid, GameClass("ScrollCenterOnChild"));
    screen->cellRow = Managed<VexelEngine_GameObject_t>(Make("CellRow", scroll));
    GameObject* cell = Make("CellPrefab");
    AddScript<Skarrow_CharacterCell_t>(cell, GameClass("CharacterCell"));
    Sprite(cell, "Frame", 80, 80);
    cell->SetActive(false);
    screen->cellPrefab = Managed<VexelEngine_GameObject_t>(cell);
    GameObject* slot = Make("SlotPrefab");
    slot->SetActive(false);
    screen->slotPrefab = Managed<VexelEngine_GameObject_t>(slot);
    // The drag area over the carousel.
    GameObject* drag = Box("DragArea", root, 0.0f, 0.0f, 400.0f, 100.0f);
    AddScript<Skarrow_UIDragScrollView_t>(drag, GameClass("UIDragScrollView"))->scrollView = view;
    // The buy button's prefab: a 200 x 60 box 200 pixels below the centre with its game button.
    GameObject* buyParent = Make("BuyParent", root);
    // The taps land at 512, 584, which is 0 across and 200 below the centre. Measured from this
    // parent's origin, the 200 by 60 box spans -162 to 38 across and -244 to -184 in height, so it
    // holds that point. Moving the parent or the taps means doing this sum again.
    SetLocalPosition(*buyParent->GetTransform(), Vector3f(-62.0f, -214.0f, 0.0f));
    screen->buyPanelParent = Managed<VexelEngine_GameObject_t>(buyParent);
    GameObject* buy = CreateGameObject("BuyPrefab", "Transform", "BoxCollider", nullptr);
    SetLocalScale(*buy->GetTransform(), Vector3f(200.0f, 60.0f, 1.0f));
    auto* button = AddScript<Skarrow_GameButton_t>(buy, GameClass("GameButton"));
    button->mainWidget = reinterpret_cast<Skarrow_UIWidget_t*>(Sprite(buy, "Face", 10, 10));
    AddScript<Skarrow_CharacterBuyButton_t>(buy, GameClass("CharacterBuyButton"));
    buy->SetActive(false);
    screen->buyPanelPrefab = Managed<VexelEngine_GameObject_t>(buy);

    SkarrowAnalyticsRecording::Start();
    Skarrow_CharacterScreen_Setup(screen, nullptr);
    // Three empty ticks after Setup and three more after Show let the models and cells arrive. The
    // two asserts that follow stop the test here if the carousel is not complete or does not start
    // on the runner, since the swipe would then prove nothing.
    Play({}, 3);
    Skarrow_CharacterScreen_Show(screen, nullptr);
    Play({}, 3);
    ASSERT_EQ(screen->models->_size, 3);
    ASSERT_EQ(Skarrow_CharacterStore_get_BrowsedCharacter(store, nullptr), 0);

    std::vector<ShellEvent> events;
    ASSERT_TRUE(ParseShellEvents(kScript, events));
    // Plays ticks 0 to 38. The finger lifts at tick 7, which leaves 31 ticks, or about 1.5
    // seconds, for the centring to settle, and the first tap at 40 is not reached yet.
    Play(events, 39);
    EXPECT_EQ(Skarrow_CharacterStore_get_BrowsedCharacter(store, nullptr), kSkater)
        << "centred after the swipe";
    // The taps, on ticks counted from here.
    std::vector<ShellEvent> taps(events.begin() + 6, events.end());
    for (ShellEvent& tap : taps)
        tap.frame -= 39;
    Play(taps, 20);
    EXPECT_TRUE(Skarrow_PlayerProfile_IsCharacterUnlocked(profile, kSkater, nullptr));
    EXPECT_EQ(Skarrow_PlayerProfile_get_Coins(profile, nullptr), 300);
    EXPECT_EQ(Skarrow_PlayerProfile_get_SelectedCharacter(profile, nullptr), kSkater);
    // The screen events: the screen's show, then the purchase for 500 coins (balance 300).
    std::string log;
    for (const std::string& event : SkarrowAnalyticsRecording::Events())
        log += event.substr(0, event.find(", {")) + ";";
    EXPECT_EQ(log, "LogEvent(Screen_CharacterScreen);LogEvent(InGamePurchase;");
    const std::vector<std::string> all = SkarrowAnalyticsRecording::Events();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_NE(all[1].find("\"item_name\":\"SKATER\""), std::string::npos) << all[1];
    EXPECT_NE(all[1].find("\"balance_after\":\"300\""), std::string::npos) << all[1];
}
} // namespace CharacterScreenTouchTesting
