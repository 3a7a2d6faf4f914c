// The debug information screen (Managed/Skarrow/Debug/DebugInfoScreen.decl) in the running engine:
// a screen with its table view of 200 x 90 (three rows of 30 in view) over the four row prefabs,
// set up and shown as the screen controller does, the scripted device utility as the clipboard and
// disk, and a replaced real-time clock.
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Platform/Device/PlatformClock.h"
#include "Runtime/Cil/Bindings/ApplicationBindings.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Skarrow/DebugFlags.h"
#include "Skarrow/DebugInfoDataSource.h"
#include "Skarrow/DebugInfoRowItem.h"
#include "Skarrow/DebugInfoScreen.h"
#include "Skarrow/DebugInfoTabButton.h"
#include "Skarrow/DebugRowView.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ListCell.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/TableView.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIScreen.h"
#include "Skarrow/UIScrollView.h"
#include "Skarrow/UIWidget.h"
#include "Skarrow/DebugReportTrigger.h"
#include "SkarrowTests/ScriptedDevice.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/GenericInstances.h"
#include "mscorlib/GenericInstances.h"

namespace DebugInfoScreenTesting
{
double g_DebugClock = 100.0;
double DebugClock()
{
    return g_DebugClock;
}

// The application's facts as the services client answers them, with an identifier request that
// the platform may refuse.
bool g_AdvertisingSupported = true;
bool RequestIdentifier(QorvObject*)
{
    return g_AdvertisingSupported;
}
const char* BundleIdentifier()
{
    return "com.example.tests";
}
const char* Version()
{
    return "1.2.3";
}
const char* InstallerName()
{
    return "";
}
int32_t InstallMode()
{
    return 2;
}

std::string Utf8(QorvString* text)
{
    return text != nullptr ? qorv::utils::StringUtils::Utf16ToUtf8(qorv::codegen::StringView(text)) : "<null>";
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

using Screen = Skarrow_DebugInfoScreen_t;
using Item = Skarrow_DebugInfoRowItem_t;

class DebugInfoScreens : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        SkarrowUIScreenTest::SetUp();
        SetRuntimePlatformForTests(7);
        TimeManager::SetClock(nullptr);
        g_DebugClock = PlatformClock::SecondsSinceStartup() - GetTimeManager().GetRealtimeSinceStartup() + 10.0;
        TimeManager::SetClock(&DebugClock);
        SkarrowTests_ScriptedDevice_Install(nullptr);
        m_SavedHooks = GetEngineServices().applicationScripting;
        m_Hooks.bundleIdentifier = &BundleIdentifier;
        m_Hooks.version = &Version;
        m_Hooks.installerName = &InstallerName;
        m_Hooks.installMode = &InstallMode;
        m_Hooks.requestAdvertisingIdentifier = &RequestIdentifier;
        g_AdvertisingSupported = true;
        GetEngineServices().applicationScripting = &m_Hooks;
        Skarrow_DebugFlags_Reset(nullptr);
    }
    void TearDown() override
    {
        GetEngineServices().applicationScripting = m_SavedHooks;
        SkarrowTests_ScriptedDevice_Remove(nullptr);
        Skarrow_DebugFlags_Reset(nullptr);
        TimeManager::SetClock(nullptr);
        SetRuntimePlatformForTests(-1);
        SkarrowUIScreenTest::TearDown();
    }

    static SkarrowTests_ScriptedDevice_StaticFields* Device()
    {
        return SkarrowTests_ScriptedDevice_Statics(TestClass("ScriptedDevice"));
    }
    static Skarrow_UILabel_t* Label(const char* name, GameObject* parent)
    {
        auto* label = AddScript<Skarrow_UILabel_t>(Make(name, parent), GameClass("UILabel"));
        Skarrow_UIWidget_SetDimensions(reinterpret_cast<Skarrow_UIWidget_t*>(label), 90, 20, nullptr);
        return label;
    }
    // A row prefab of 200 x 30 with its view; `labels` 0 none, 1 the header, 2 a pair, 4 two pairs.
    GameObject* RowPrefab(const char* name, int32_t labels)
    {
        GameObject* prefab = Make(name);
        auto* back = AddScript<Skarrow_UIWidget_t>(Make("Back", prefab), TestClass("ProbeWidget"));
        Skarrow_UIWidget_SetDimensions(back, 200, 30, nullptr);
        auto* view = AddScript<Skarrow_DebugRowView_t>(prefab, GameClass("DebugRowView"));
        if (labels == 1)
            view->headerLabel = Label("Header", prefab);
        if (labels >= 2)
        {
            view->labelLabel = Label("Label", prefab);
            view->valueLabel = Label("Value", prefab);
        }
        if (labels == 4)
        {
            view->secondLabelLabel = Label("Label2", prefab);
            view->secondValueLabel = Label("Value2", prefab);
        }
        prefab->SetActive(false);
        return prefab;
    }
    Screen* MakeScreen()
    {
        GameObject* root = MakeWithPanel("UI");
        GameObject* go = Make("DebugInfoScreen", root);
        auto* screen = AddScript<Screen>(go, GameClass("DebugInfoScreen"));
        screen->pairRowPrefab = Managed<VexelEngine_GameObject_t>(RowPrefab("Pair", 2));
        screen->headerRowPrefab = Managed<VexelEngine_GameObject_t>(RowPrefab("Header", 1));
        screen->endRowPrefab = Managed<VexelEngine_GameObject_t>(RowPrefab("End", 0));
        screen->doublePairRowPrefab = Managed<VexelEngine_GameObject_t>(RowPrefab("DoublePair", 4));
        screen->copyButton = Managed<VexelEngine_GameObject_t>(Make("Copy", go));
        GameObject* notice = Make("Copied", go);
        screen->copiedNotice = Managed<VexelEngine_GameObject_t>(notice);
        screen->copiedNoticeWidget = AddScript<Skarrow_UIWidget_t>(notice, TestClass("ProbeWidget"));
        GameObject* tableObject = Make("Table", go);
        auto* panel = AddScript<Skarrow_UIPanel_t>(tableObject, GameClass("UIPanel"));
        Skarrow_UIPanel_set_clipping(panel, Skarrow_UIPanel_Clipping_ConstrainOnly, nullptr);
        Skarrow_UIPanel_set_baseClipRegion(panel, Vector4f(0, 0, 200, 90), nullptr);
        auto* view = AddScript<Skarrow_UIScrollView_t>(tableObject, GameClass("TableScrollView"));
        view->releaseMotion = Skarrow_UIScrollView_ReleaseMotion_None;
        screen->tableView = AddScript<Skarrow_TableView_t>(tableObject, GameClass("TableView"));
        qorv::codegen::CallVirtual<void>(screen, Skarrow_UIScreen_Setup_Slot);
        m_Screen = screen;
        return screen;
    }
    void Show() { qorv::codegen::CallVirtual<void>(m_Screen, Skarrow_UIScreen_Show_Slot); }
    void Hide() { qorv::codegen::CallVirtual<void>(m_Screen, Skarrow_UIScreen_Hide_Slot); }
    int32_t FirstRow() const { return Skarrow_DebugInfoScreen_FirstVisibleRow(m_Screen, nullptr); }
    // The current tab's value of the row with the label (the second value of a double row when
    // the label is its second one); "<none>" without such a row.
    std::string Value(const std::string& label) const
    {
        for (int32_t i = 0; i < m_Screen->rows->_size; ++i)
        {
            Item* item = qorv::codegen::ArrayElement<Item*>(m_Screen->rows->_items, i);
            if (Utf8(item->label) == label)
                return Utf8(item->value);
            if (item->kind == 3 && Utf8(item->secondLabel) == label)
                return Utf8(item->secondValue);
        }
        return "<none>";
    }
    bool Active(VexelEngine_GameObject_t* object) const
    {
        return VexelEngine_GameObject_get_activeSelf_Wrapper(object, nullptr);
    }

    ApplicationScriptingHooks m_Hooks;
    const ApplicationScriptingHooks* m_SavedHooks = nullptr;
    Screen* m_Screen = nullptr;
};

// Each tab keeps the first row that was in view when it was left, also across a hide and show.
TEST_F(DebugInfoScreens, TabChangesKeepEachTabsScroll)
{
    MakeScreen();
    Show();
    Skarrow_DebugInfoScreen_SelectTab(m_Screen, 1, nullptr);
    EXPECT_EQ(FirstRow(), 0);
    Skarrow_TableView_ScrollToIndex(m_Screen->tableView, 5, 0, 0.0f, nullptr);
    RunFrames(1);
    ASSERT_EQ(FirstRow(), 5);
    Skarrow_DebugInfoScreen_SelectTab(m_Screen, 3, nullptr);
    EXPECT_EQ(FirstRow(), 0) << "a tab not scrolled before starts at its top";
    Skarrow_TableView_ScrollToIndex(m_Screen->tableView, 2, 0, 0.0f, nullptr);
    RunFrames(1);
    Skarrow_DebugInfoScreen_SelectTab(m_Screen, 1, nullptr);
    EXPECT_EQ(FirstRow(), 5);
    Hide();
    Show();
    EXPECT_EQ(m_Screen->currentTab, 1);
    EXPECT_EQ(FirstRow(), 5) << "a show selects the current tab again where it was";
    Skarrow_DebugInfoScreen_SelectTab(m_Screen, 3, nullptr);
    EXPECT_EQ(FirstRow(), 2);
    Skarrow_DebugInfoScreen_SelectTab(m_Screen, 7, nullptr);
    EXPECT_EQ(m_Screen->currentTab, 3) << "a tab outside 0 to 3 is ignored";
}

// The screen's tab buttons: each selects its tab with that tab's rows; a button of a tab outside
// 0 to 3 leaves the tab, one without a screen does nothing.
TEST_F(DebugInfoScreens, TabButtonsSelectTheirTabs)
{
    MakeScreen();
    Show();
    ASSERT_EQ(m_Screen->currentTab, 0);
    ASSERT_NE(Value("Application"), "<none>");
    auto* button = AddScript<Skarrow_DebugInfoTabButton_t>(Make("Tab Button"), GameClass("DebugInfoTabButton"));
    ASSERT_NE(button, nullptr);
    button->screen = m_Screen;
    button->tab = 2;
    Skarrow_DebugInfoTabButton_OnClick(button, nullptr);
    EXPECT_EQ(m_Screen->currentTab, 2);
    EXPECT_NE(Value("Battery"), "<none>") << "tab 2's rows";
    EXPECT_EQ(Value("Application"), "<none>") << "tab 0's rows are gone";
    button->tab = 9;
    Skarrow_DebugInfoTabButton_OnClick(button, nullptr);
    EXPECT_EQ(m_Screen->currentTab, 2);
    button->screen = nullptr;
    button->tab = 1;
    Skarrow_DebugInfoTabButton_OnClick(button, nullptr);
    EXPECT_EQ(m_Screen->currentTab, 2);
}

// The report lists every row of tab 0, then 1, 2 and 3, as "label: value", a double row as two
// lines; it reaches the clipboard. Rows of the debug switches come and go with them.
TEST_F(DebugInfoScreens, TheReportListsTheTabsInOrderWithTwoLinesPerDoubleRow)
{
    MakeScreen();
    Show();
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    ASSERT_NE(profile, nullptr);
    Skarrow_DebugInfoScreen_BuildTextReport(m_Screen, nullptr);
    const std::vector<std::string> lines = Lines(Utf8(Device()->Clipboard));
    ASSERT_EQ(Utf8(m_Screen->report), Utf8(Device()->Clipboard));
    // Tab 0: 14 rows, tab 1: 10 (5 double), tab 2: 8 (6 double), tab 3: 12 (4 double) with no switch
    // on and a platform other than the three named ones.
    EXPECT_EQ(lines.size(), size_t(14 + 15 + 14 + 16));
    ASSERT_GE(lines.size(), size_t(20));
    EXPECT_EQ(lines[0], "Application: com.example.tests");
    EXPECT_EQ(lines[2], "Install mode: DeveloperBuild");
    EXPECT_EQ(lines[14].rfind("User id: ", 0), 0u) << "tab 1 follows tab 0: " << lines[14];
    const auto at = [&](const std::string& prefix) {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].rfind(prefix, 0) == 0)
                return int(i);
        return -1;
    };
    const int coins = at("Coins: ");
    ASSERT_GE(coins, 0);
    EXPECT_EQ(lines[coins], "Coins: " + std::to_string(Skarrow_PlayerProfile_get_Coins(profile, nullptr)));
    EXPECT_EQ(lines[coins + 1], "Keys: " + std::to_string(Skarrow_PlayerProfile_get_Keys(profile, nullptr)));
    EXPECT_LT(at("User id: "), at("System memory: "));
    EXPECT_LT(at("System memory: "), at("Debug overrides: "));
    EXPECT_EQ(at("Level: "), -1);

    auto* flags = Skarrow_DebugFlags_Statics(GameClass("DebugFlags"));
    flags->useDebugOverrides = true;
    flags->showDebugInfo = true;
    Skarrow_DebugInfoScreen_BuildRowDefinitions(m_Screen, nullptr);
    Skarrow_DebugInfoScreen_BuildTextReport(m_Screen, nullptr);
    const std::vector<std::string> more = Lines(Utf8(Device()->Clipboard));
    EXPECT_EQ(more.size(), lines.size() + 1 + 1 + 4) << "the level, the debug step and four debug values";
    flags->useDebugOverrides = false;
    flags->showDebugInfo = false;

    // The platform's rows: the iPhone adds a memory row, its generation and a double row; Android
    // its level and two double rows; the Windows store one row.
    struct Case
    {
        int32_t platform;
        size_t added;
    };
    for (const Case& c : {Case{8, 4}, Case{11, 5}, Case{20, 1}})
    {
        SCOPED_TRACE("platform " + std::to_string(c.platform));
        SetRuntimePlatformForTests(c.platform);
        Skarrow_DebugInfoScreen_BuildRowDefinitions(m_Screen, nullptr);
        Skarrow_DebugInfoScreen_BuildTextReport(m_Screen, nullptr);
        EXPECT_EQ(Lines(Utf8(Device()->Clipboard)).size(), lines.size() + c.added);
    }
}

// An identifier request the platform cannot answer shows the fixed text at once; an answer with
// tracking off shows the other fixed text, with tracking on the identifier.
TEST_F(DebugInfoScreens, TheAdvertisingIdentifierRowFollowsTheAnswer)
{
    g_AdvertisingSupported = false;
    MakeScreen();
    Show();
    EXPECT_EQ(Value("Advertising id"), "not supported");
    Skarrow_DebugInfoScreen_OnAdvertisingIdentifier(m_Screen, qorv::codegen::NewString("ABC-123"), false,
                                                    qorv::codegen::NewString(""), nullptr);
    Skarrow_DebugInfoScreen_SelectTab(m_Screen, 0, nullptr);
    EXPECT_EQ(Value("Advertising id"), "tracking off");
    Skarrow_DebugInfoScreen_OnAdvertisingIdentifier(m_Screen, qorv::codegen::NewString("ABC-123"), true,
                                                    qorv::codegen::NewString(""), nullptr);
    Skarrow_DebugInfoScreen_SelectTab(m_Screen, 0, nullptr);
    EXPECT_EQ(Value("Advertising id"), "ABC-123");
}

// Disk figures of -1 (the device cannot tell) show the fallback, never a negative size.
TEST_F(DebugInfoScreens, StorageTheDeviceCannotTellShowsTheFallback)
{
    MakeScreen();
    Show();
    struct Case
    {
        int32_t total, free;
        const char* disk;
        const char* used;
    };
    for (const Case& c : {Case{2048, -1, "2.00 GB", "n/a"}, Case{-1, 512, "n/a", "n/a"},
                          Case{2048, 512, "2.00 GB", "1.50 GB"}})
    {
        SCOPED_TRACE(std::to_string(c.total) + " / " + std::to_string(c.free));
        Device()->TotalDisk = c.total;
        Device()->FreeDisk = c.free;
        Skarrow_DebugInfoScreen_SelectTab(m_Screen, 2, nullptr);
        EXPECT_EQ(Value("Disk"), c.disk);
        EXPECT_EQ(Value("Disk used"), c.used);
    }
    EXPECT_EQ(Value("Battery"), "n/a");
}

// After a copy the button stays hidden for 0.6 + 0.7 + 0.05 s of real time, while the game is
// paused too; the notice fades out meanwhile and goes away with the button's return.
TEST_F(DebugInfoScreens, TheCopyButtonIsHiddenForTheNoticeAlsoWhilePaused)
{
    MakeScreen();
    Show();
    ASSERT_TRUE(Active(m_Screen->copyButton));
    EXPECT_FALSE(Active(m_Screen->copiedNotice));
    GetTimeManager().SetTimeScale(0.0f);
    RunFrames(1);
    Skarrow_DebugInfoScreen_BuildTextReport(m_Screen, nullptr);
    RunFrames(1);
    EXPECT_FALSE(Active(m_Screen->copyButton));
    EXPECT_TRUE(Active(m_Screen->copiedNotice));
    const double start = g_DebugClock;
    double shownAgain = -1.0;
    float alphaMidway = -1.0f;
    for (int frame = 0; frame < 200 && shownAgain < 0.0; ++frame)
    {
        g_DebugClock += 0.02;
        RunFrames(1);
        if (alphaMidway < 0.0f && g_DebugClock - start >= 0.95)
            alphaMidway = Skarrow_UIWidget_get_alpha(m_Screen->copiedNoticeWidget, nullptr);
        if (Active(m_Screen->copyButton))
            shownAgain = g_DebugClock - start;
    }
    GetTimeManager().SetTimeScale(1.0f);
    EXPECT_GE(shownAgain, 1.35 - 0.001);
    EXPECT_LT(shownAgain, 1.35 + 0.1);
    EXPECT_GT(alphaMidway, 0.0f);
    EXPECT_LT(alphaMidway, 1.0f);
    EXPECT_FALSE(Active(m_Screen->copiedNotice));
}

// The data source: kinds 1 to 3 are their own cell kinds, any other 0; a row of an unknown kind
// logs its kind and leaves its cell as it is; the end row fills nothing.
TEST_F(DebugInfoScreens, RowsOfUnknownKindAreLoggedAndLeftEmpty)
{
    MakeScreen();
    auto* source = m_Screen->dataSource;
    ASSERT_NE(source, nullptr);
    auto* rows = m_Screen->rows;
    qorv::corlib::ListOps<std::remove_pointer_t<decltype(rows)>, Item*>::Clear(rows);
    for (int32_t kind : {0, 1, 2, 3, 9})
    {
        auto* item = qorv::codegen::New<Item>(GameClass("DebugInfoRowItem"));
        Skarrow_DebugInfoRowItem_ctor(item, kind, qorv::codegen::NewString("L"), qorv::codegen::NewString("V"),
                                      qorv::codegen::NewString("L2"), qorv::codegen::NewString("V2"), nullptr);
        item->headerText = qorv::codegen::NewString("H");
        qorv::corlib::ListOps<std::remove_pointer_t<decltype(rows)>, Item*>::Add(rows, item);
    }
    std::vector<int32_t> kinds;
    for (int32_t row = 0; row < 5; ++row)
        kinds.push_back(Skarrow_DebugInfoDataSource_GetCellKind(source, row, nullptr));
    EXPECT_EQ(kinds, (std::vector<int32_t>{0, 1, 2, 3, 0}));
    m_Log.Clear();
    Skarrow_ListCell_t* cell = Skarrow_DebugInfoDataSource_GetCell(source, nullptr, 4, false, nullptr);
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(m_Log.Contains("a row of unknown kind 9"));
    auto* view = reinterpret_cast<Skarrow_DebugRowView_t*>(cell->content);
    ASSERT_NE(view, nullptr);
    EXPECT_NE(Utf8(Skarrow_UILabel_get_text(view->labelLabel, nullptr)), "L");
    Skarrow_ListCell_t* pair = Skarrow_DebugInfoDataSource_GetCell(source, nullptr, 0, false, nullptr);
    auto* pairView = reinterpret_cast<Skarrow_DebugRowView_t*>(pair->content);
    EXPECT_EQ(Utf8(Skarrow_UILabel_get_text(pairView->valueLabel, nullptr)), "V");
    Skarrow_ListCell_t* both = Skarrow_DebugInfoDataSource_GetCell(source, nullptr, 3, false, nullptr);
    auto* bothView = reinterpret_cast<Skarrow_DebugRowView_t*>(both->content);
    EXPECT_EQ(Utf8(Skarrow_UILabel_get_text(bothView->secondValueLabel, nullptr)), "V2");
    Skarrow_ListCell_t* header = Skarrow_DebugInfoDataSource_GetCell(source, nullptr, 1, false, nullptr);
    auto* headerView = reinterpret_cast<Skarrow_DebugRowView_t*>(header->content);
    EXPECT_EQ(Utf8(Skarrow_UILabel_get_text(headerView->headerLabel, nullptr)), "H");
}

// The trigger puts the screen's report on the clipboard; without a screen it does nothing.
TEST_F(DebugInfoScreens, TheReportTriggerCopiesTheScreensReport)
{
    MakeScreen();
    Show();
    GameObject* go = CreateGameObject("Trigger", "Transform", nullptr);
    auto* trigger = AddScript<Skarrow_DebugReportTrigger_t>(go, GameClass("DebugReportTrigger"));
    Device()->Clipboard = qorv::codegen::NewString("before");
    Skarrow_DebugReportTrigger_Trigger(trigger, nullptr);
    EXPECT_EQ(Utf8(Device()->Clipboard), "before");
    trigger->screen = m_Screen;
    Skarrow_DebugReportTrigger_Trigger(trigger, nullptr);
    ASSERT_NE(m_Screen->report, nullptr);
    EXPECT_FALSE(Utf8(m_Screen->report).empty());
    EXPECT_EQ(Utf8(m_Screen->report), Utf8(Device()->Clipboard));
}
} // namespace DebugInfoScreenTesting
