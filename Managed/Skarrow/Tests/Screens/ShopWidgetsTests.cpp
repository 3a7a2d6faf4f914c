// The shop's upgrade level indicator over the data builder's synthetic atlas, the tournament
// countdown on a UTC clock set by hand, the content fitters and the refresh-mode base, in the
// running engine.
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Services/TextUtil.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Managed/Skarrow/Tests/UISyntheticAtlas.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/UtcClock.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/HeightFitter.h"
#include "Skarrow/ItemCatalog.h"
#include "Skarrow/ItemCatalogEntry.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/RefreshModeBehaviour.h"
#include "Skarrow/Strings.h"
#include "Skarrow/Tournament.h"
#include "Skarrow/TournamentCountdown.h"
#include "Skarrow/TournamentService.h"
#include "Skarrow/TournamentServiceHolder.h"
#include "Skarrow/TournamentStreakPanel.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIWidget.h"
#include "Skarrow/UpgradeLevelIndicator.h"
#include "Skarrow/WidthFitter.h"
#include "SkarrowTests/RefreshProbe.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/DateTime.h"

namespace ShopWidgetsTesting
{
// Fixtures and tests that run the shop's UI scripts in the engine with both time sources in the
// test's hands. g_Clock feeds the engine's frame time and, once set up, moves only through Step;
// g_UtcNanoseconds feeds the calendar time and moves only when a test adds to it, so frames can
// pass without any tournament time passing. The base fixture installs both clocks, and the
// countdown fixture builds a panel with two labels on top of it. The profile's levels, the
// catalogue entry and the tournament holder are shared state, which the tests put back or discard.
double g_Clock = 0.0;
// SetClock takes a plain function pointer, so the time has to live in a namespace variable and not
// in the fixture.
double Clock()
{
    return g_Clock;
}
// Nanoseconds since the Unix epoch; NowPlus adds the epoch's ticks to it to get a date.
int64_t g_UtcNanoseconds = 0;
int64_t UtcClock()
{
    return g_UtcNanoseconds;
}

// Each UTF-16 unit becomes one char, so the result equals the managed text only for ASCII. A null
// string gives an empty one.
std::string Utf8(QorvString* text)
{
    std::string out;
    if (text != nullptr)
        for (char16_t c : qorv::codegen::StringView(text))
            out += char(c);
    return out;
}
// Expected wording is looked up by id, so the tests depend on which text is shown and not on how
// it reads.
std::string Text(int32_t id)
{
    return Utf8(Skarrow_Strings_Get(id, nullptr));
}
std::string LabelText(Skarrow_UILabel_t* label)
{
    return Utf8(Skarrow_UILabel_get_text(label, nullptr));
}

// Adds the two hand-driven clocks and the builders for labels, widgets, levels and tournaments to
// the UI screen fixture.
class ShopWidgets : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        g_Clock = 300.0;
        // The clock goes in before the base fixture starts, so its first frame already reads 300
        // and not real time.
        TimeManager::SetClock(&Clock);
        SkarrowUIScreenTest::SetUp();
        // That is 1.8e18 nanoseconds, which fits int64_t (about 9.2e18). The tests add at most
        // about a day to it.
        g_UtcNanoseconds = int64_t(1800000000) * kNanosecondsPerSecond;
        SetUtcClockOverride(&UtcClock);
        // The holder is static and may still carry a service from earlier; the test without a
        // tournament relies on finding none.
        Skarrow_TournamentServiceHolder_Discard(nullptr);
        Step(0.05, 2);
    }
    // Undoes SetUp in reverse. The engine's clock goes last because the base TearDown still runs
    // under it.
    void TearDown() override
    {
        Skarrow_TournamentServiceHolder_Discard(nullptr);
        SetUtcClockOverride(nullptr);
        SkarrowUIScreenTest::TearDown();
        TimeManager::SetClock(nullptr);
    }
    static void Step(double seconds, int32_t frames = 1)
    {
        for (int32_t i = 0; i < frames; ++i)
        {
            // Time moves before the frame runs, so the frame sees the new value: Step(0.05, 2)
            // runs frames at +0.05 and +0.10 seconds. The UTC clock stays where it is.
            g_Clock += seconds;
            RunFrames(1);
        }
    }
    Skarrow_UILabel_t* Label(const char* name, GameObject* parent)
    {
        return AddScript<Skarrow_UILabel_t>(Make(name, parent), GameClass("UILabel"));
    }
    // The position is local to the parent. The fitter tests count on a widget reaching half its
    // size to each side of it, so height 50 at y 0 covers -25 to 25.
    Skarrow_UIWidget_t* Widget(const char* name, GameObject* parent, int32_t width, int32_t height, float x, float y)
    {
        auto* widget = AddScript<Skarrow_UIWidget_t>(Make(name, parent), GameClass("UIWidget"));
        Skarrow_UIWidget_set_width(widget, width, nullptr);
        Skarrow_UIWidget_set_height(widget, height, nullptr);
        VexelEngine_Transform_set_localPosition(SkarrowUI::TransformOf(widget), Vector3f(x, y, 0.0f), nullptr);
        return widget;
    }
    // Writes straight into the profile's dictionary, replacing the type's earlier level. This
    // alone redraws nothing: an indicator takes up the new level at its next rebuild.
    static void SetLevel(int32_t type, int32_t level)
    {
        using Levels = System_Collections_Generic_Dictionary_2_Skarrow_ItemKind_Int32_t;
        using LevelOps = qorv::corlib::DictionaryOps<Levels, int32_t, int32_t>;
        LevelOps::Set(Skarrow_PlayerProfile_get_UpgradeLevels(Skarrow_PlayerProfile_get_Instance(nullptr), nullptr), type,
                      level);
    }
    static Vector3f PositionOf(Transform& t)
    {
        return t.GetLocalPosition();
    }
    // The indicator's children carry UISprite components; the cast lets the UIWidget getters read
    // their size, depth and pivot.
    static Skarrow_UIWidget_t* WidgetOf(Transform& t)
    {
        return reinterpret_cast<Skarrow_UIWidget_t*>(VexelEngine_GameObject_GetComponent_System_Type_Wrapper(
            Managed<VexelEngine_GameObject_t>(&t.GetGameObject()), SkarrowUI::TypeOf(GameClass("UISprite")), nullptr));
    }
    // The UTC clock's now in date ticks, plus the offset.
    static System_DateTime_t NowPlus(int64_t ticks)
    {
        System_DateTime_t date{};
        // A tick is 100 nanoseconds, hence the division: 1.8e18 nanoseconds become 1.8e16 ticks
        // since the Unix epoch, and kEpochTicks moves them to the count a DateTime uses.
        date.ticks = SkarrowTimeText::kEpochTicks + g_UtcNanoseconds / 100 + ticks;
        // Kind 1 is Utc in .NET's DateTimeKind, matching the clock the date is built from.
        date.kind = 1;
        return date;
    }
    // A service holding tournament 7, which ends after the given ticks.
    static Skarrow_Tournament_t* HoldTournament(int64_t ticksLeft)
    {
        auto* service = qorv::codegen::New<Skarrow_TournamentService_t>(GameClass("TournamentService"));
        Skarrow_TournamentService_ctor(service, qorv::codegen::NewString("P1"), nullptr, nullptr);
        auto* tournament = qorv::codegen::New<Skarrow_Tournament_t>(GameClass("Tournament"));
        Skarrow_Tournament_ctor(tournament, qorv::codegen::NewString("T7"), 7, nullptr);
        // The end is fixed from the UTC clock at this call, so later additions to g_UtcNanoseconds
        // shorten the time left. A negative offset makes a tournament that is already over.
        Skarrow_Tournament_set_EndTime(tournament, NowPlus(ticksLeft), nullptr);
        Skarrow_TournamentService_set_CurrentTournament(service, tournament, nullptr);
        Skarrow_TournamentServiceHolder_Initialize(service, nullptr);
        return tournament;
    }
};

// Durations are in DateTime ticks, ten million to the second. The type must stay 64-bit, as one
// hour is already 36,000,000,000 ticks.
constexpr int64_t kSecond = 10000000;
constexpr int64_t kHour = 3600 * kSecond;

// Each case: the catalogue's levels and the profile's level; the bar has the background, one slot
// per buyable level at x 5, 25, ... and one owned mark per level at x 4, 24, ..., and reports the
// maximum at levels - 1.
TEST_F(ShopWidgets, TheLevelIndicatorDrawsSlotsAndOwnedMarks)
{
    constexpr int32_t kMagnet = 6;
    Skarrow_ItemCatalogEntry_t* entry = Skarrow_ItemCatalog_Get(kMagnet, nullptr);
    // The indicator reads this same entry from the catalogue, so the count is kept here and
    // written back after the cases.
    const int32_t savedCount = entry->LevelCount;
    struct Case
    {
        int32_t levels, level;
        bool atMaximum;
    };
    // The cases cover a level in the middle, the last level, the one just below it, an item with a
    // single level and so no slots, and the smallest bar with a slot.
    for (const Case& c : {Case{6, 2, false}, Case{6, 5, true}, Case{6, 4, false}, Case{1, 0, true}, Case{2, 1, true}})
    {
        SCOPED_TRACE(std::to_string(c.levels) + " levels at level " + std::to_string(c.level));
        entry->LevelCount = c.levels;
        SetLevel(kMagnet, c.level);
        GameObject* go = MakeWithPanel("Levels");
        auto* indicator = AddScript<Skarrow_UpgradeLevelIndicator_t>(go, GameClass("UpgradeLevelIndicator"));
        // The atlas must be set before SetItemType, because that call builds the sprites.
        indicator->atlas = SkarrowUISyntheticAtlas::Load(m_Temp.Path().c_str());
        Skarrow_UpgradeLevelIndicator_SetItemType(indicator, kMagnet, nullptr);
        Transform* transform = go->GetTransform();
        // One background, levels - 1 slots and one mark per owned level: 6 levels at level 2 give
        // 1 + 5 + 2 = 8 children. It is asserted because the lookups below index into them.
        ASSERT_EQ(transform->GetChildrenCount(), size_t(c.levels + c.level));
        EXPECT_EQ(transform->GetChild(0).GetGameObject().GetName(), std::string("Background"));
        Skarrow_UIWidget_t* background = WidgetOf(transform->GetChild(0));
        // The slots are 20 apart and the last one adds only 10: 6 levels give 110, and a single
        // level gives 10.
        EXPECT_EQ(Skarrow_UIWidget_get_width(background, nullptr), 20 * c.levels - 10);
        EXPECT_EQ(Skarrow_UIWidget_get_height(background, nullptr), 16);
        EXPECT_EQ(Skarrow_UIWidget_get_depth(background, nullptr), 11);
        EXPECT_EQ(Skarrow_UIWidget_get_pivot(background, nullptr), 6);
        // Slots follow the background, so they take the indices 1 to levels - 1. With one level
        // the loop does not run.
        for (int32_t i = 0; i < c.levels - 1; ++i)
        {
            Transform& slot = transform->GetChild(1 + i);
            EXPECT_EQ(slot.GetGameObject().GetName(), "Slot" + std::to_string(i + 1));
            EXPECT_EQ(PositionOf(slot).x, float(20 * i + 5));
            EXPECT_EQ(PositionOf(slot).y, 3.0f);
            EXPECT_EQ(Skarrow_UIWidget_get_depth(WidgetOf(slot), nullptr), 12);
        }
        for (int32_t i = 0; i < c.level; ++i)
        {
            // The marks come after the background and the slots, which together number c.levels.
            // Each mark sits 1 to the left of its slot and one depth above it.
            Transform& mark = transform->GetChild(c.levels + i);
            EXPECT_EQ(mark.GetGameObject().GetName(), "Owned" + std::to_string(i + 1));
            EXPECT_EQ(PositionOf(mark).x, float(20 * i + 4));
            EXPECT_EQ(Skarrow_UIWidget_get_depth(WidgetOf(mark), nullptr), 13);
        }
        // This call rebuilds the bar and leaves the old sprites until the frame ends, so it has to
        // come after the checks on the children.
        EXPECT_EQ(Skarrow_UpgradeLevelIndicator_IsAtMaximum(indicator, nullptr), c.atMaximum);
        // No frame runs between the cases, so the bar is destroyed at once and the next case
        // starts with its own object.
        DestroyObjectImmediate(go);
    }
    entry->LevelCount = savedCount;
    SetLevel(kMagnet, 0);
}

// Two rebuilds in one frame keep the old sprites until the frame ends; then only the last bar is
// left, with the level of the profile at that moment.
TEST_F(ShopWidgets, TheLevelIndicatorsOldSpritesLastToTheEndOfTheFrame)
{
    constexpr int32_t kMagnet = 6;
    Skarrow_ItemCatalogEntry_t* entry = Skarrow_ItemCatalog_Get(kMagnet, nullptr);
    const int32_t savedCount = entry->LevelCount;
    // Three levels make level 2 the maximum, so the levels 1 and 2 set below fall on either side
    // of the answer.
    entry->LevelCount = 3;
    SetLevel(kMagnet, 0);
    GameObject* go = MakeWithPanel("Levels");
    auto* indicator = AddScript<Skarrow_UpgradeLevelIndicator_t>(go, GameClass("UpgradeLevelIndicator"));
    indicator->atlas = SkarrowUISyntheticAtlas::Load(m_Temp.Path().c_str());
    Skarrow_UpgradeLevelIndicator_SetItemType(indicator, kMagnet, nullptr);
    // The first build, at level 0: the background and two slots.
    EXPECT_EQ(go->GetTransform()->GetChildrenCount(), 3u);
    SetLevel(kMagnet, 1);
    // IsAtMaximum builds the bar again from the profile before it answers, which is why the new
    // level counts without another SetItemType.
    EXPECT_FALSE(Skarrow_UpgradeLevelIndicator_IsAtMaximum(indicator, nullptr));
    SetLevel(kMagnet, 2);
    EXPECT_TRUE(Skarrow_UpgradeLevelIndicator_IsAtMaximum(indicator, nullptr));
    // Levels 0, 1 and 2 gave bars of 3, 4 and 5 children, and all 12 are still attached because no
    // frame has run.
    EXPECT_EQ(go->GetTransform()->GetChildrenCount(), 3u + 4u + 5u) << "three builds until the frame ends";
    Step(0.05);
    ASSERT_EQ(go->GetTransform()->GetChildrenCount(), 5u);
    // The five left are the background, Slot1, Slot2, Owned1 and Owned2, so index 4 is the second
    // mark of the newest bar.
    EXPECT_EQ(go->GetTransform()->GetChild(4).GetGameObject().GetName(), std::string("Owned2"));
    // A type without a catalogue entry draws nothing and is never at its maximum.
    indicator->itemType = 5;
    EXPECT_FALSE(Skarrow_UpgradeLevelIndicator_IsAtMaximum(indicator, nullptr));
    Step(0.05);
    EXPECT_EQ(go->GetTransform()->GetChildrenCount(), 0u);
    entry->LevelCount = savedCount;
    SetLevel(kMagnet, 0);
    DestroyObjectImmediate(go);
}

// The list holds both ends of the red range and their outer neighbours 0 and 6. Red is 1 in either
// colour, so only green and blue tell red from white.
TEST_F(ShopWidgets, TheStateColourIsRedForStatesOneToFive)
{
    GameObject* go = Make("Levels");
    auto* indicator = AddScript<Skarrow_UpgradeLevelIndicator_t>(go, GameClass("UpgradeLevelIndicator"));
    for (int32_t state : {-1, 0, 1, 3, 5, 6, 100})
    {
        const ColorRGBAf c = Skarrow_UpgradeLevelIndicator_GetStateColor(indicator, state, nullptr);
        const bool red = state >= 1 && state <= 5;
        EXPECT_EQ(c.r, 1.0f) << state;
        EXPECT_EQ(c.g, red ? 0.0f : 1.0f) << state;
        EXPECT_EQ(c.b, red ? 0.0f : 1.0f) << state;
        EXPECT_EQ(c.a, 1.0f) << state;
    }
    DestroyObjectImmediate(go);
}

// Hangs a countdown, its two labels and the host panel under one root, so that destroying the root
// removes them all before the base fixture shuts down.
class TournamentCountdownTest : public ShopWidgets
{
protected:
    void SetUp() override
    {
        ShopWidgets::SetUp();
        m_Root = MakeWithPanel("Tournament panel");
        m_Panel = AddScript<Skarrow_TournamentStreakPanel_t>(m_Root, GameClass("TournamentStreakPanel"));
        m_Countdown = AddScript<Skarrow_TournamentCountdown_t>(Make("Countdown", m_Root), GameClass("TournamentCountdown"));
        m_Countdown->titleLabel = Label("Title", m_Root);
        m_Countdown->timeLabel = Label("Time", m_Root);
        // The countdown turns to this panel for the day streak when there is no tournament; its
        // streakViews counts how often.
        m_Countdown->hostPanel = m_Panel;
        for (Skarrow_UILabel_t* label : {m_Countdown->titleLabel, m_Countdown->timeLabel})
        {
            // The text "old" and size 40 are values the countdown does not write itself, so a
            // label it left alone can be told from one it set.
            Skarrow_UILabel_set_text(label, qorv::codegen::NewString("old"), nullptr);
            Skarrow_UILabel_set_fontSize(label, 40, nullptr);
        }
    }
    void TearDown() override
    {
        DestroyObjectImmediate(m_Root);
        ShopWidgets::TearDown();
    }
    std::string TimeText() const { return LabelText(m_Countdown->timeLabel); }
    int32_t TimeSize() const { return Skarrow_UILabel_get_fontSize(m_Countdown->timeLabel, nullptr); }

    GameObject* m_Root = nullptr;
    Skarrow_TournamentStreakPanel_t* m_Panel = nullptr;
    Skarrow_TournamentCountdown_t* m_Countdown = nullptr;
};

// Each case: the time left, the time text, its font size and whether the countdown runs; the title
// is text 1077, the separator and the number every time.
TEST_F(TournamentCountdownTest, RefreshShowsDaysOneDayOrStartsCounting)
{
    // The state before any Init: -1 matches no whole second that can be left, and the prefix is
    // empty.
    EXPECT_EQ(m_Countdown->lastShownSeconds, -1);
    EXPECT_EQ(Utf8(m_Countdown->timePrefix), "");
    struct Case
    {
        int64_t left;
        std::string text;
        int32_t size;
        bool counting;
    };
    // Whole days are rounded down: 51 hours show 2 and 47 hours show 1, with text 1085 in place of
    // 1081 for a single day. Exactly 24 hours still counts as a day. One minute less starts the
    // countdown, whose text Init leaves for Update to write, hence "old".
    const Case cases[] = {
        {51 * kHour, "2 " + Text(1081), 24, false},
        {30 * 24 * kHour, "30 " + Text(1081), 24, false},
        {47 * kHour, "1 " + Text(1085), 24, false},
        {24 * kHour, "1 " + Text(1085), 24, false},
        {24 * kHour - 60 * kSecond, "old", 24, true},
        {-kSecond, Text(1080), 15, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.left / kSecond) + " seconds left");
        // Each case gets a new service, with an end time measured from the unchanged UTC clock.
        Skarrow_TournamentServiceHolder_Discard(nullptr);
        HoldTournament(c.left);
        Skarrow_UILabel_set_text(m_Countdown->timeLabel, qorv::codegen::NewString("old"), nullptr);
        Skarrow_TournamentCountdown_Init(m_Countdown, nullptr);
        EXPECT_EQ(TimeText(), c.text);
        EXPECT_EQ(TimeSize(), c.size);
        EXPECT_EQ(m_Countdown->isCounting, c.counting);
        // The 7 is the number HoldTournament gives the tournament.
        EXPECT_EQ(LabelText(m_Countdown->titleLabel), Text(1077) + " 7");
    }
    // All the cases had a tournament, so the panel was not asked for its streak.
    EXPECT_EQ(m_Panel->streakViews, 0);
}

// Under a day the label counts down once per whole second and stops with text 1080 at the end.
TEST_F(TournamentCountdownTest, TheLastDayCountsEachSecondAndStopsAtTheEnd)
{
    // 23:59:00.5 left: under a day, so it counts, and half a second off the boundary, so the two
    // small clock moves below fall on either side of a change.
    HoldTournament(23 * kHour + 59 * 60 * kSecond + kSecond / 2);
    m_Countdown->timePrefix = qorv::codegen::NewString("-");
    Skarrow_TournamentCountdown_Init(m_Countdown, nullptr);
    ASSERT_TRUE(m_Countdown->isCounting);
    // Update is called by hand because no frame has run since Init. The half second is cut off,
    // not rounded up.
    Skarrow_TournamentCountdown_Update(m_Countdown, nullptr);
    EXPECT_EQ(TimeText(), "-23:59:00");
    // Within the same whole second nothing is written.
    Skarrow_UILabel_set_text(m_Countdown->timeLabel, qorv::codegen::NewString("kept"), nullptr);
    // Now 23:59:00.1 is left, still the same whole second.
    g_UtcNanoseconds += kNanosecondsPerSecond * 4 / 10;
    Skarrow_TournamentCountdown_Update(m_Countdown, nullptr);
    EXPECT_EQ(TimeText(), "kept");
    // Now 23:58:59.9 is left, so the shown second changes.
    g_UtcNanoseconds += kNanosecondsPerSecond * 2 / 10;
    Skarrow_TournamentCountdown_Update(m_Countdown, nullptr);
    EXPECT_EQ(TimeText(), "-23:58:59");
    // The engine's frames run it too.
    g_UtcNanoseconds += int64_t(3 * 3600 + 125) * kNanosecondsPerSecond;
    Step(0.05);
    EXPECT_EQ(TimeText(), "-20:56:54");
    // The end passes: text 1080 at size 15, and counting stops.
    g_UtcNanoseconds += int64_t(21 * 3600) * kNanosecondsPerSecond;
    Step(0.05);
    EXPECT_EQ(TimeText(), Text(1080));
    EXPECT_EQ(TimeSize(), 15);
    EXPECT_FALSE(m_Countdown->isCounting);
    Skarrow_UILabel_set_text(m_Countdown->timeLabel, qorv::codegen::NewString("kept"), nullptr);
    // With isCounting off, more time and another frame write nothing.
    g_UtcNanoseconds += 5 * kNanosecondsPerSecond;
    Step(0.05);
    EXPECT_EQ(TimeText(), "kept");
    // A refresh after the end gives the same.
    Skarrow_TournamentCountdown_Refresh(m_Countdown, nullptr);
    EXPECT_EQ(TimeText(), Text(1080));
    EXPECT_EQ(TimeSize(), 15);
}

// Without a service, or with one that has no current tournament, the panel shows its day streak
// and the labels stay as they were.
TEST_F(TournamentCountdownTest, WithoutATournamentThePanelShowsTheStreak)
{
    // No service exists yet, since SetUp discarded the holder's.
    Skarrow_TournamentCountdown_Init(m_Countdown, nullptr);
    EXPECT_EQ(m_Panel->streakViews, 1);
    HoldTournament(51 * kHour);
    // The service stays in the holder and only its tournament goes, which is the second way to
    // have none.
    Skarrow_TournamentService_set_CurrentTournament(Skarrow_TournamentServiceHolder_get_Instance(nullptr), nullptr,
                                                    nullptr);
    Skarrow_TournamentCountdown_Init(m_Countdown, nullptr);
    EXPECT_EQ(m_Panel->streakViews, 2);
    // Refresh takes the same way as Init here, so the count rises once more.
    Skarrow_TournamentCountdown_Refresh(m_Countdown, nullptr);
    EXPECT_EQ(m_Panel->streakViews, 3);
    EXPECT_EQ(TimeText(), "old");
    EXPECT_EQ(LabelText(m_Countdown->titleLabel), "old");
    EXPECT_EQ(TimeSize(), 40);
    // Without a host panel nothing raises.
    m_Countdown->hostPanel = nullptr;
    Skarrow_TournamentCountdown_Refresh(m_Countdown, nullptr);
    EXPECT_FALSE(m_Log.Contains("Exception"));
}

// The fitter measures the children with their widgets, sizes the target to the rounded
// Max(measured + extra, minimum) and places it by mode.
TEST_F(ShopWidgets, TheHeightFitterSizesAndPlacesItsTarget)
{
    struct Case
    {
        int32_t mode;
        float extra, minimum;
        int32_t height;
        float y;
    };
    // The children span 101.4 (from -76.4 to 25); their heights sum to 70.
    const Case cases[] = {
        {2, 10.0f, 0.0f, 111, -55.7f}, {2, 10.0f, 150.0f, 150, -75.0f}, {1, 10.0f, 0.0f, 88, 44.0f},
        {0, 10.0f, 0.0f, 84, 3.0f},    {5, 10.0f, 0.0f, 10, 3.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " minimum " + std::to_string(c.minimum));
        GameObject* root = MakeWithPanel("Content");
        Widget("First", root, 30, 50, 0.0f, 0.0f);
        // Covers -76.4 to -56.4, while the first child covers -25 to 25; the gap between them
        // counts in the span but not in the sum of heights.
        Widget("Second", root, 30, 20, 0.0f, -66.4f);
        GameObject* hidden = Make("Hidden", root);
        AddScript<Skarrow_UIWidget_t>(hidden, GameClass("UIWidget"));
        // An inactive child has a widget too, but must add nothing to either measure.
        hidden->SetActive(false);
        auto* fitter = AddScript<Skarrow_HeightFitter_t>(root, GameClass("HeightFitter"));
        // The target sits under its own root, so it is not measured as one of the children.
        GameObject* outside = MakeWithPanel("Frame");
        fitter->target = Widget("Target", outside, 40, 40, 7.0f, 3.0f);
        fitter->applySize = true;
        fitter->extra = c.extra;
        fitter->minimum = c.minimum;
        fitter->spacing = 4;
        fitter->mode = c.mode;
        Skarrow_HeightFitter_Fit(fitter, nullptr);
        EXPECT_EQ(Skarrow_UIWidget_get_height(fitter->target, nullptr), c.height);
        const Vector3f at = VexelEngine_Transform_get_localPosition(SkarrowUI::TransformOf(fitter->target), nullptr);
        EXPECT_NEAR(at.y, c.y, 1e-4f);
        EXPECT_EQ(at.x, 7.0f) << "the other axis stays";
        // Without applySize the target keeps its size.
        fitter->applySize = false;
        // The height is set back to 40 first, because the fit above has changed it.
        Skarrow_UIWidget_set_height(fitter->target, 40, nullptr);
        Skarrow_HeightFitter_Fit(fitter, nullptr);
        EXPECT_EQ(Skarrow_UIWidget_get_height(fitter->target, nullptr), 40);
        DestroyObjectImmediate(root);
        DestroyObjectImmediate(outside);
    }
}

// The width fitter in mode 2 without a target sizes its own widget, places it and warns; without
// any widget it stops quietly.
TEST_F(ShopWidgets, TheWidthFitterFallsBackToItsOwnWidget)
{
    GameObject* root = MakeWithPanel("Row");
    Widget("A", root, 40, 10, 0.0f, 0.0f);
    // Covers 40 to 60, while A covers -20 to 20. The space between them belongs to the span.
    Widget("B", root, 20, 10, 50.0f, 0.0f);
    auto* own = AddScript<Skarrow_UIWidget_t>(root, GameClass("UIWidget"));
    auto* fitter = AddScript<Skarrow_WidthFitter_t>(root, GameClass("WidthFitter"));
    // No target is set, and the widget on the fitter's own object takes its place.
    fitter->applySize = true;
    fitter->mode = 2;
    Skarrow_WidthFitter_Fit(fitter, nullptr);
    // The children span from -20 to 60.
    EXPECT_EQ(Skarrow_UIWidget_get_width(own, nullptr), 80);
    // Mode 2 places the widget at minus half its width: -80 / 2.
    EXPECT_EQ(VexelEngine_Transform_get_localPosition(SkarrowUI::TransformOf(own), nullptr).x, -40.0f);
    EXPECT_TRUE(m_Log.Contains("WidthFitter: no target in mode 2"));
    DestroyObjectImmediate(root);

    GameObject* bare = MakeWithPanel("Bare");
    // Neither a target nor a widget on the object itself, and no children to measure.
    auto* alone = AddScript<Skarrow_WidthFitter_t>(bare, GameClass("WidthFitter"));
    alone->applySize = true;
    alone->mode = 1;
    Skarrow_WidthFitter_Fit(alone, nullptr);
    EXPECT_FALSE(m_Log.Contains("Exception"));
    DestroyObjectImmediate(bare);
}

// Refresh(false) applies now and once more on the next frame; Refresh(true) only now; a behaviour
// destroyed before the next frame is not applied.
TEST_F(ShopWidgets, RefreshAppliesNowAndOnTheNextFrame)
{
    GameObject* go = Make("Refreshing");
    // The probe counts its applies in applied, so the tests read how often the base class applied
    // it.
    auto* probe = AddScript<SkarrowTests_RefreshProbe_t>(go, TestClass("RefreshProbe"));
    Step(0.05);
    ASSERT_EQ(probe->applied, 0) << "mode 0 applies at no hook";
    Skarrow_RefreshModeBehaviour_Refresh(reinterpret_cast<Skarrow_RefreshModeBehaviour_t*>(probe), false, nullptr);
    EXPECT_EQ(probe->applied, 1);
    // Two frames show that the repeat comes once: the first brings the count to 2 and the second
    // adds nothing.
    Step(0.05, 2);
    EXPECT_EQ(probe->applied, 2);
    Skarrow_RefreshModeBehaviour_Refresh(reinterpret_cast<Skarrow_RefreshModeBehaviour_t*>(probe), true, nullptr);
    // The same two frames after Refresh(true) leave the count at 3, so no repeat was queued.
    Step(0.05, 2);
    EXPECT_EQ(probe->applied, 3);

    GameObject* gone = Make("Gone");
    auto* short_lived = AddScript<SkarrowTests_RefreshProbe_t>(gone, TestClass("RefreshProbe"));
    Skarrow_RefreshModeBehaviour_Refresh(reinterpret_cast<Skarrow_RefreshModeBehaviour_t*>(short_lived), false, nullptr);
    // Destroyed while its second apply is still due; the frames after it must pass over the dead
    // behaviour without raising.
    DestroyObjectImmediate(gone);
    Step(0.05, 2);
    EXPECT_FALSE(m_Log.Contains("Exception"));
    DestroyObjectImmediate(go);
}

// Each mode: the applies of the four hooks called once each (mode 2 with pending set), and whether
// the enable hook warns.
TEST_F(ShopWidgets, TheRefreshHooksApplyInTheirModes)
{
    struct Case
    {
        int32_t mode, applied;
        bool warns;
    };
    // No frame runs inside a case, so the counts hold only what the hooks apply at once.
    for (const Case& c : {Case{0, 0, false}, Case{1, 2, false}, Case{2, 3, true}, Case{3, 2, true}})
    {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        // The log is cleared for each case, or the warning from mode 2 would also satisfy mode 3.
        m_Log.Clear();
        GameObject* go = Make("Hooked");
        auto* probe = AddScript<SkarrowTests_RefreshProbe_t>(go, TestClass("RefreshProbe"));
        auto* base = reinterpret_cast<Skarrow_RefreshModeBehaviour_t*>(probe);
        // Set after AddScript, so the probe is added in mode 0, where no hook applies, and the
        // count starts from 0.
        base->mode = c.mode;
        base->pending = true;
        Skarrow_RefreshModeBehaviour_RefreshOnEnable(base, nullptr);
        Skarrow_RefreshModeBehaviour_RefreshIfModeOne(base, nullptr);
        Skarrow_RefreshModeBehaviour_RefreshIfModeTwo(base, nullptr);
        Skarrow_RefreshModeBehaviour_RefreshIfModeThree(base, nullptr);
        EXPECT_EQ(probe->applied, c.applied);
        EXPECT_EQ(base->pending, c.mode != 2) << "mode 2 clears pending";
        EXPECT_EQ(m_Log.Contains("Hooked applies on enable"), c.warns);
        DestroyObjectImmediate(go);
    }
}
} // namespace ShopWidgetsTesting
