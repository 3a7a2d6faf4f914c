// The automated run scenarios: the catalogue's order and selection, the timed and event-test
// definitions' measures and texts, and the event test's start.
#include <gtest/gtest.h>
#include <cctype>
#include <string>
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Managed/Skarrow/Tests/Store/PendingRewardSteps.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/AutomatedRunMode.h"
#include "Skarrow/AutomatedScenarioStep.h"
#include "Skarrow/EventTestScenario.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PendingRewards.h"
#include "Skarrow/RunScenario.h"
#include "Skarrow/RunScenarioCatalogue.h"
#include "Skarrow/RunScenarioEntry.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/TimedRunScenario.h"

namespace
{
using EntryList = System_Collections_Generic_List_1_Skarrow_RunScenarioEntry_t;
using EntryListOps = qorv::corlib::ListOps<EntryList, Skarrow_RunScenarioEntry_t*>;
using StepList = System_Collections_Generic_List_1_Skarrow_AutomatedScenarioStep_t;
using StepListOps = qorv::corlib::ListOps<StepList, Skarrow_AutomatedScenarioStep_t*>;

std::string Utf8(QorvString* text)
{
    return text != nullptr ? qorv::utils::StringUtils::Utf16ToUtf8(qorv::codegen::StringView(text)) : "";
}

QorvString* Text(const char* utf8)
{
    return qorv::codegen::NewString(utf8);
}

// The engine fixture: the scenarios' start enters the automated run, which sets the physics' layer
// collisions and the screen's sleep time-out.
class RunScenarios : public SkarrowEngineTest
{
protected:
    static Skarrow_RunScenarioEntry_t* EntryAt(int32_t index)
    {
        return EntryListOps::Get(Skarrow_RunScenarioCatalogue_get_Entries(nullptr), index);
    }
    static Skarrow_TimedRunScenario_t* Timed(int32_t index)
    {
        return reinterpret_cast<Skarrow_TimedRunScenario_t*>(EntryAt(index)->scenario);
    }
    static void Select(const char* key) { Skarrow_RunScenarioCatalogue_Select(key ? Text(key) : nullptr, nullptr); }
    static std::string Virtual(Skarrow_RunScenario_t* scenario, int32_t slot)
    {
        return Utf8(qorv::codegen::CallVirtual<QorvString*>(scenario, slot));
    }
};

// Four entries: the two timed runs, then the event test without and with its switches.
TEST_F(RunScenarios, TheCatalogueHoldsItsFourScenariosInOrder)
{
    ASSERT_EQ(EntryListOps::Count(Skarrow_RunScenarioCatalogue_get_Entries(nullptr)), 4);
    QorvClass* timed = GameClass("TimedRunScenario");
    QorvClass* events = GameClass("EventTestScenario");
    EXPECT_EQ(EntryAt(0)->scenario->object.klass, timed);
    EXPECT_EQ(EntryAt(1)->scenario->object.klass, timed);
    EXPECT_EQ(EntryAt(2)->scenario->object.klass, events);
    EXPECT_EQ(EntryAt(3)->scenario->object.klass, events);
    EXPECT_FLOAT_EQ(Timed(0)->duration, 600.0f);
    EXPECT_FLOAT_EQ(Timed(0)->interval, 0.5f);
    EXPECT_FLOAT_EQ(Timed(1)->duration, 7200.0f);
    EXPECT_FLOAT_EQ(Timed(1)->interval, 6.0f);
    auto* plain = reinterpret_cast<Skarrow_EventTestScenario_t*>(EntryAt(2)->scenario);
    auto* both = reinterpret_cast<Skarrow_EventTestScenario_t*>(EntryAt(3)->scenario);
    EXPECT_FALSE(plain->switchA || plain->switchB);
    EXPECT_TRUE(both->switchA && both->switchB);
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_FALSE(Utf8(EntryAt(i)->key).empty()) << i;
}

// A known key makes its entry current; an unknown, empty or null key makes entry 0 current, also
// after another entry was.
TEST_F(RunScenarios, SelectTakesTheFirstEqualKeyOrEntryZero)
{
    EXPECT_EQ(Skarrow_RunScenarioCatalogue_get_CurrentIndex(nullptr), 0);
    for (int32_t i = 0; i < 4; ++i)
    {
        const std::string key = Utf8(EntryAt(i)->key);
        Select(key.c_str());
        EXPECT_EQ(Skarrow_RunScenarioCatalogue_get_CurrentIndex(nullptr), i);
        EXPECT_EQ(Utf8(Skarrow_RunScenarioCatalogue_get_CurrentKey(nullptr)), key);
        EXPECT_EQ(Skarrow_RunScenarioCatalogue_get_CurrentScenario(nullptr), EntryAt(i)->scenario);
    }
    const std::string upper = [&] {
        std::string text = Utf8(EntryAt(2)->key);
        for (char& c : text)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        return text;
    }();
    for (const char* key : {"no such scenario", "", static_cast<const char*>(nullptr), upper.c_str()})
    {
        Select(Utf8(EntryAt(3)->key).c_str());
        Select(key);
        EXPECT_EQ(Skarrow_RunScenarioCatalogue_get_CurrentIndex(nullptr), 0) << (key ? key : "null");
        EXPECT_EQ(Skarrow_RunScenarioCatalogue_get_CurrentScenario(nullptr), EntryAt(0)->scenario);
    }
}

// Both timed runs measure 1200 intervals; only the two-hour one is long; their descriptions name
// 10 and 120 whole minutes.
TEST_F(RunScenarios, TimedRunsMeasureTheirIntervals)
{
    for (int32_t i = 0; i < 2; ++i)
    {
        auto* scenario = reinterpret_cast<Skarrow_RunScenario_t*>(Timed(i));
        EXPECT_EQ(Skarrow_RunScenario_get_Length(scenario, nullptr), 1200) << i;
        EXPECT_EQ(StepListOps::Count(scenario->firstPart), 1);
        EXPECT_FLOAT_EQ(StepListOps::Get(scenario->firstPart, 0)->duration, Timed(i)->duration);
        EXPECT_EQ(StepListOps::Count(scenario->secondPart), 8);
        ASSERT_EQ(StepListOps::Count(scenario->thirdPart), 1);
        EXPECT_FLOAT_EQ(StepListOps::Get(scenario->thirdPart, 0)->duration, Timed(i)->interval);
        EXPECT_TRUE(qorv::codegen::CallVirtual<bool>(scenario, Skarrow_RunScenario_get_IsAvailable_Slot));
    }
    EXPECT_FALSE(Skarrow_TimedRunScenario_get_IsLong(Timed(0), nullptr));
    EXPECT_TRUE(Skarrow_TimedRunScenario_get_IsLong(Timed(1), nullptr));
    const std::string ten = Virtual(reinterpret_cast<Skarrow_RunScenario_t*>(Timed(0)),
                                    Skarrow_RunScenario_get_Description_Slot);
    const std::string hours = Virtual(reinterpret_cast<Skarrow_RunScenario_t*>(Timed(1)),
                                      Skarrow_RunScenario_get_Description_Slot);
    EXPECT_NE(ten.find(" 10 "), std::string::npos) << ten;
    EXPECT_NE(hours.find(" 120 "), std::string::npos) << hours;
}

// A timed run of exactly ten minutes is not long, a second more is; a zero interval measures 0.
TEST_F(RunScenarios, TimedRunEdges)
{
    QorvClass* timed = GameClass("TimedRunScenario");
    struct Case
    {
        float duration;
        float interval;
        int32_t length;
        bool isLong;
    };
    const Case cases[] = {{600.0f, 0.5f, 1200, false}, {601.0f, 1.0f, 601, true}, {90.0f, 0.0f, 0, false},
                          {45.0f, 2.0f, 22, false}};
    for (const Case& c : cases)
    {
        auto* made = qorv::codegen::New<Skarrow_TimedRunScenario_t>(timed);
        Skarrow_TimedRunScenario_ctor(made, c.duration, c.interval, nullptr);
        EXPECT_EQ(Skarrow_RunScenario_get_Length(reinterpret_cast<Skarrow_RunScenario_t*>(made), nullptr), c.length)
            << c.duration;
        EXPECT_EQ(Skarrow_TimedRunScenario_get_IsLong(made, nullptr), c.isLong) << c.duration;
    }
}

// The event test: 12 and 10 events, three passes of ten rounds each closed by a 180-second run,
// a length of 750; it is available and named, and its settings name the screen it ends on.
TEST_F(RunScenarios, TheEventTestCyclesItsTwoEventLists)
{
    EXPECT_EQ(qorv::codegen::ArrayLength(Skarrow_EventTestScenario_get_EventsA(nullptr)), 12);
    EXPECT_EQ(qorv::codegen::ArrayLength(Skarrow_EventTestScenario_get_EventsB(nullptr)), 10);
    Skarrow_RunScenario_t* scenario = EntryAt(2)->scenario;
    EXPECT_EQ(Skarrow_RunScenario_get_Length(scenario, nullptr), 750);
    ASSERT_EQ(StepListOps::Count(scenario->firstPart), 3 * (10 * 22 + 1));
    for (int32_t pass = 0; pass < 3; ++pass)
    {
        Skarrow_AutomatedScenarioStep_t* run = StepListOps::Get(scenario->firstPart, pass * 221 + 220);
        EXPECT_EQ(Utf8(run->action), "run");
        EXPECT_FLOAT_EQ(run->duration, 180.0f);
    }
    EXPECT_EQ(StepListOps::Count(scenario->secondPart), 1);
    EXPECT_EQ(StepListOps::Count(scenario->thirdPart), 2);
    EXPECT_FLOAT_EQ(StepListOps::Get(scenario->thirdPart, 0)->duration, 6.0f);
    EXPECT_TRUE(qorv::codegen::CallVirtual<bool>(scenario, Skarrow_RunScenario_get_IsAvailable_Slot));
    EXPECT_FALSE(Virtual(scenario, Skarrow_RunScenario_get_Name_Slot).empty());
    // It ends on the main menu; the timed runs name no exit screen.
    EXPECT_EQ(Utf8(Skarrow_RunScenario_get_ExitScreen(scenario, nullptr)), "MainScreen");
    EXPECT_EQ(Skarrow_RunScenario_get_ExitScreen(EntryAt(0)->scenario, nullptr), nullptr);
}

// Start sets the switches from the definition, adds one pending reward when none is pending (and
// no second one on a second start), and enters the automated run; End leaves it on the main menu.
TEST_F(RunScenarios, EventTestStartSetsItsSwitchesAndOneReward)
{
    // The profile is the process's: a start from no pending rewards.
    SkarrowTestPendingRewards::RemoveAll(GameClass("PendingRewards"));
    ASSERT_EQ(Skarrow_PendingRewards_get_Count(nullptr), 0);
    auto* statics = Skarrow_EventTestScenario_Statics(GameClass("EventTestScenario"));
    auto* both = reinterpret_cast<Skarrow_EventTestScenario_t*>(EntryAt(3)->scenario);
    qorv::codegen::CallVirtual<void>(reinterpret_cast<Skarrow_RunScenario_t*>(both), Skarrow_RunScenario_Start_Slot);
    EXPECT_TRUE(statics->eventSwitchA && statics->eventSwitchB && statics->testSwitch && statics->componentSwitch);
    EXPECT_EQ(Skarrow_PendingRewards_get_Count(nullptr), 1);
    EXPECT_TRUE(Skarrow_AutomatedRunMode_get_IsActive(nullptr));
    auto* plain = reinterpret_cast<Skarrow_EventTestScenario_t*>(EntryAt(2)->scenario);
    qorv::codegen::CallVirtual<void>(reinterpret_cast<Skarrow_RunScenario_t*>(plain), Skarrow_RunScenario_Start_Slot);
    EXPECT_FALSE(statics->eventSwitchA || statics->eventSwitchB);
    EXPECT_EQ(Skarrow_PendingRewards_get_Count(nullptr), 1);
    // The end shows the exit screen (recorded as shown: the test has no screen controller).
    auto* screens = Skarrow_ScreenController_Statics(GameClass("ScreenController"));
    QorvString* shownBefore = screens->shownScreen;
    Skarrow_RunScenario_End(reinterpret_cast<Skarrow_RunScenario_t*>(plain), nullptr);
    EXPECT_FALSE(Skarrow_AutomatedRunMode_get_IsActive(nullptr));
    EXPECT_EQ(Utf8(screens->shownScreen), "MainScreen");
    screens->shownScreen = shownBefore;
}
} // namespace
