// The countdown and counter labels (Managed/Skarrow/Screens/Common/CountdownLabels.decl) in the running
// engine, on a frame clock and a date clock set by hand, with a language of the event texts.
#include <gtest/gtest.h>
#include <cctype>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Managers/ResourceManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/SerializedFile/TextAsset.h"
#include "Runtime/Utilities/UtcClock.h"
#include "Skarrow/CountdownNeighbours.h"
#include "Skarrow/DeadlineCountdownLabel.h"
#include "Skarrow/EndTimeCountdownLabel.h"
#include "Skarrow/EventPanel.h"
#include "Skarrow/EventTimerLabel.h"
#include "Skarrow/FloatingEffect.h"
#include "Skarrow/HoverboardCounter.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/Strings.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIWidget.h"
#include "Skarrow/WordCompleteLabel.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/GenericInstances.h"

namespace CountdownLabelsTesting
{
using Texts = System_Collections_Generic_List_1_String_t;
using TextOps = qorv::corlib::ListOps<Texts, QorvString*>;

constexpr int64_t kSecond = 1000000000;
// Holds the date clock at namespace scope because the override takes a plain function without
// state.
int64_t g_UtcNanoseconds = 0;
int64_t UtcClock()
{
    return g_UtcNanoseconds;
}
double g_FrameClock = 0.0;
double FrameClock()
{
    return g_FrameClock;
}
// 2027-01-01 00:00:00 UTC in ticks of 100 ns.
constexpr int64_t kStartTicks = 638712864000000000;

// Keeps two independent clocks: Step moves only the frame clock and Advance only the date clock. A
// test can therefore run frames while the remaining time stands still, or let time pass and then
// look at the single frame that notices it.
class CountdownLabels : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        // Turns ticks counted from year 1 into nanoseconds counted from 1970: the difference is
        // 17356896000000000 ticks, which times 100 is 1735689600 s in nanoseconds.
        g_UtcNanoseconds = (kStartTicks - 621355968000000000) * 100;
        SetUtcClockOverride(&UtcClock);
        g_FrameClock = 300.0;
        // Both clocks are in place before the base SetUp, so nothing it starts reads the real
        // time.
        TimeManager::SetClock(&FrameClock);
        SkarrowUIScreenTest::SetUp();
        Step(0.05, 2);
        auto* asset = static_cast<TextAsset*>(
            Object::Produce(TextAsset::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        // One text per line, with its number in brackets. The day count has separate entries for
        // plural and singular, which is what the "1 day" and "2 days" cases rest on.
        const std::string table = "[1077] Event\n[1080] Ended\n[1081] days\n[1085] day\n";
        asset->SetScript(table.data(), table.size(), false);
        // Registered before SetLanguage is called below, since the table must be there to be
        // loaded. The end of the path matches the language name "Countdowns" in lower case.
        GetResourceManager().AddResource("localization/strings_countdowns", PPtr<Object>(asset));
        auto* strings = Skarrow_Strings_Statics(GameClass("Strings"));
        // The language is static and shared with other suites. Whether there was one is kept apart
        // from its name, because TearDown treats the two cases differently.
        m_HadLanguage = strings->currentLanguage != nullptr;
        m_Language = Utf8(strings->currentLanguage);
        Skarrow_Strings_SetLanguage(qorv::codegen::NewString("Countdowns"), nullptr);
        m_Neighbours = Skarrow_CountdownNeighbours_Statics(GameClass("CountdownNeighbours"));
    }
    void TearDown() override
    {
        // The neighbours are static too, so an event left active would reach the tests that
        // follow.
        m_Neighbours->EventActive = false;
        // The language of the suite before: loaded again, or none, which the next text read loads.
        auto* strings = Skarrow_Strings_Statics(GameClass("Strings"));
        if (m_HadLanguage)
            Skarrow_Strings_SetLanguage(qorv::codegen::NewString(m_Language.c_str()), nullptr);
        else
        {
            // The tables are dropped together with the language name; otherwise the texts of
            // "Countdowns" would stay loaded under no name.
            strings->currentLanguage = nullptr;
            strings->keys = strings->values = strings->slotOfId = nullptr;
            strings->tableCount = 0;
        }
        SkarrowUIScreenTest::TearDown();
        // The clocks are removed only after the scene is torn down, in case its shutdown still
        // asks for the time.
        TimeManager::SetClock(nullptr);
        SetUtcClockOverride(nullptr);
    }
    static void Step(double seconds, int32_t frames = 1)
    {
        for (int32_t i = 0; i < frames; ++i)
        {
            // Leaves the date clock alone, so a Step without an Advance redraws the same remaining
            // time.
            g_FrameClock += seconds;
            RunFrames(1);
        }
    }
    static System_DateTime_t In(int64_t seconds)
    {
        // Reverses the conversion in SetUp: nanoseconds back to ticks, then back to counting from
        // year 1. In(2) is 20000000 ticks after now, and a negative argument gives a time already
        // past.
        const int64_t nowTicks = g_UtcNanoseconds / 100 + 621355968000000000;
        return System_DateTime_t{nowTicks + seconds * 10000000, 1, {}};
    }
    // Takes a double so that parts of a second can pass: Advance(0.4) adds 400000000 ns.
    static void Advance(double seconds) { g_UtcNanoseconds += int64_t(seconds * double(kSecond)); }
    static QorvString* S(const char* text) { return qorv::codegen::NewString(text); }
    static std::string Utf8(QorvString* text)
    {
        std::string out;
        for (char16_t c : qorv::codegen::StringView(text))
            out += char(c);
        return out;
    }
    Skarrow_UILabel_t* NewLabel(GameObject* go) { return AddScript<Skarrow_UILabel_t>(go, GameClass("UILabel")); }

    Skarrow_CountdownNeighbours_StaticFields* m_Neighbours = nullptr;
    bool m_HadLanguage = false;
    std::string m_Language;
};

TEST_F(CountdownLabels, EventTimerShowsDaysOrTheClock)
{
    GameObject* go = MakeWithPanel("Event");
    auto* timer = AddScript<Skarrow_EventTimerLabel_t>(go, GameClass("EventTimerLabel"));
    timer->timeLabel = NewLabel(Make("Time", go));
    timer->titleLabel = NewLabel(Make("Title", go));
    timer->prefix = S("");
    m_Neighbours->EventActive = true;
    m_Neighbours->EventNumber = 7;
    struct Case
    {
        int64_t seconds;
        const char* text;
        bool clock;
        int32_t size;
    };
    // 86400 + 3 * 3600 s is 27 h, and the odd hours are dropped to give "1 day". Below one day the
    // clock takes over, so 18000 s reads "05:00:00". At zero the ended text appears in the smaller
    // size 15.
    const Case cases[] = {{86400 + 3 * 3600, "1 day", false, 24},
                          {2 * 86400, "2 days", false, 24},
                          {5 * 3600, "05:00:00", true, 24},
                          {0, "Ended", false, 15}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.seconds);
        m_Neighbours->EventEndTime = In(c.seconds);
        // One timer serves all the cases. -1 equals none of their remaining times, so a value left
        // by the previous case cannot pass for the current second.
        timer->lastSeconds = -1;
        // No frame is stepped inside the loop, so both functions are called by hand.
        Skarrow_EventTimerLabel_Refresh(timer, nullptr);
        Skarrow_EventTimerLabel_UpdateClock(timer, nullptr);
        EXPECT_EQ(timer->showClock, c.clock);
        EXPECT_EQ(Utf8(Skarrow_UILabel_get_text(timer->timeLabel, nullptr)), c.text);
        EXPECT_EQ(Skarrow_UILabel_get_fontSize(timer->timeLabel, nullptr), c.size);
        EXPECT_EQ(Utf8(Skarrow_UILabel_get_text(timer->titleLabel, nullptr)), "Event 7");
    }
    // The clock ticks each second and gives way to the ended text.
    m_Neighbours->EventEndTime = In(2);
    Skarrow_EventTimerLabel_Refresh(timer, nullptr);
    // Only the frame clock moves here, so the full 2 s are still left.
    Step(0.05);
    EXPECT_EQ(Utf8(Skarrow_UILabel_get_text(timer->timeLabel, nullptr)), "00:00:02");
    Advance(1.0);
    Step(0.05);
    EXPECT_EQ(Utf8(Skarrow_UILabel_get_text(timer->timeLabel, nullptr)), "00:00:01");
    // 1.0 + 1.5 s have now passed of the 2 s, so the end lies half a second back and the next
    // frame has to leave the clock mode by itself.
    Advance(1.5);
    Step(0.05);
    EXPECT_FALSE(timer->showClock);
    EXPECT_EQ(Utf8(Skarrow_UILabel_get_text(timer->timeLabel, nullptr)), "Ended");

    // Without an event the panel closes.
    auto* panel = AddScript<Skarrow_EventPanel_t>(Make("Panel"), GameClass("EventPanel"));
    // Linked only now, because the checks before need no panel. With no event active, Refresh
    // switches off the panel's object.
    timer->ownerPanel = panel;
    m_Neighbours->EventActive = false;
    Skarrow_EventTimerLabel_Refresh(timer, nullptr);
    EXPECT_FALSE(GameObjectOf(reinterpret_cast<QorvObject*>(panel))->IsActive());
}

// 26 h 5 min: hours within the day; the label is written once per whole second.
TEST_F(CountdownLabels, DeadlineCountdownWritesOncePerSecond)
{
    GameObject* go = MakeWithPanel("Deadline");
    auto* countdown = AddScript<Skarrow_DeadlineCountdownLabel_t>(go, GameClass("DeadlineCountdownLabel"));
    countdown->label = NewLabel(go);
    countdown->prefix = S("Ends in ");
    // The first deadline is already past, so the label has to count towards the second one.
    m_Neighbours->FirstDeadline = In(-10);
    // 93900 s are 26 h 5 min. The whole day is left out and 2 h remain, hence "02:05:00".
    m_Neighbours->SecondDeadline = In(26 * 3600 + 5 * 60);
    // The extra half second keeps the checks away from a second's edge. After 0.4 s there are
    // 93900.1 s left, the same whole second; after 0.6 s there are 93899.9 s, which shows as
    // "02:04:59".
    m_Neighbours->SecondDeadline.ticks += 5000000; // half a second more
    Step(0.05);
    EXPECT_EQ(Utf8(Skarrow_UILabel_get_text(countdown->label, nullptr)), "Ends in 02:05:00");
    // A marker the countdown would never write itself: if it survives the next frame, the label
    // was not written.
    Skarrow_UILabel_set_text(countdown->label, S("untouched"), nullptr);
    Advance(0.4);
    Step(0.05);
    EXPECT_EQ(Utf8(Skarrow_UILabel_get_text(countdown->label, nullptr)), "untouched") << "the same whole second";
    Advance(0.2);
    Step(0.05);
    EXPECT_EQ(Utf8(Skarrow_UILabel_get_text(countdown->label, nullptr)), "Ends in 02:04:59");
    // Now both deadlines are past, and the text has to stop at zero instead of going negative.
    m_Neighbours->SecondDeadline = In(-5);
    Step(0.05);
    EXPECT_EQ(Utf8(Skarrow_UILabel_get_text(countdown->label, nullptr)), "Ends in 00:00:00");
}

TEST_F(CountdownLabels, EndTimeCountdownUsesTheSingularForOneDay)
{
    struct Case
    {
        int64_t seconds;
        const char* text;
    };
    // 3723 s are 1 h 2 min 3 s. With two days in front the hours still count within the day, and
    // with no whole day the day part is left out altogether.
    const Case cases[] = {{86400, "1 day 00:00:00"}, {2 * 86400 + 3723, "2 days 01:02:03"}, {3723, "01:02:03"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.seconds);
        // A time span counts ticks of 100 ns, ten million to the second.
        System_TimeSpan_t span{c.seconds * 10000000};
        EXPECT_EQ(Utf8(Skarrow_EndTimeCountdownLabel_RemainingText(span, nullptr)), c.text);
    }
    // This field is a double in seconds since 1970, so the tick difference is divided by ten
    // million before the offset is added. 90061 s are 86400 + 3661, that is one day, one hour, one
    // minute and one second.
    m_Neighbours->EventEndTimestamp = double((kStartTicks - 621355968000000000) / 10000000 + 90061);
    GameObject* go = MakeWithPanel("End Time");
    Skarrow_UILabel_t* label = NewLabel(go);
    // The script is given no label, so it has to find the one on its own object, which is why the
    // label is added first.
    AddScript<Skarrow_EndTimeCountdownLabel_t>(go, GameClass("EndTimeCountdownLabel"));
    Step(0.05);
    EXPECT_EQ(Utf8(Skarrow_UILabel_get_text(label, nullptr)), "1 day 01:01:01");
}

// A jump from 3 to 6 counts up 4, 5, 6, each with a flash and a plus-one; a change during the count
// starts no second count.
TEST_F(CountdownLabels, HoverboardCounterCountsUpOneAtATime)
{
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    ASSERT_NE(profile, nullptr);
    // The profile is shared and may hold any count. Adding the difference brings it to 3: from 5,
    // for example, it adds -2.
    Skarrow_PlayerProfile_AddConsumables(profile, 1, 3 - Skarrow_PlayerProfile_GetConsumableCount(profile, 1, nullptr),
                                         nullptr);
    GameObject* prefab = Make("Plus One");
    AddScript<Skarrow_FloatingEffect_t>(prefab, GameClass("FloatingEffect"));
    prefab->SetActive(false);
    GameObject* go = MakeWithPanel("Hoverboards");
    // Kept inactive while its fields are filled, so the counter's enabling work runs only at
    // SetActive(true), when label, flash and prefab are all there.
    go->SetActive(false);
    auto* counter = AddScript<Skarrow_HoverboardCounter_t>(go, GameClass("HoverboardCounter"));
    counter->label = NewLabel(Make("Count", go));
    counter->flash = reinterpret_cast<Skarrow_UIWidget_t*>(NewLabel(Make("Flash", go)));
    counter->plusOnePrefab = Managed<VexelEngine_GameObject_t>(prefab);
    go->SetActive(true);
    EXPECT_EQ(Utf8(Skarrow_UILabel_get_text(counter->label, nullptr)), "3");
    Texts* played = Skarrow_FloatingEffect_get_Played(nullptr);
    // The list of played effects is shared and may not be empty, so only its growth is compared.
    const int32_t before = TextOps::Count(played);

    // The count goes from 3 to 6, but the label shows just the first step, 4, and does so before
    // any frame has run.
    Skarrow_PlayerProfile_AddConsumables(profile, 1, 3, nullptr);
    EXPECT_TRUE(counter->animating);
    EXPECT_EQ(Utf8(Skarrow_UILabel_get_text(counter->label, nullptr)), "4");
    // Two more change notices arrive in the middle of the count: an addition of nothing and a
    // direct call with the count already aimed at. Neither may restart it or add a second one.
    Skarrow_PlayerProfile_AddConsumables(profile, 1, 0, nullptr);
    Skarrow_HoverboardCounter_OnConsumableChanged(counter, 1, 6, nullptr);
    std::string shown = "4";
    // At most 60 frames, or 3 s, so a count that never ends fails the checks below instead of
    // hanging the run.
    for (int32_t frame = 0; frame < 60 && counter->animating; ++frame)
    {
        Step(0.05);
        const std::string now = Utf8(Skarrow_UILabel_get_text(counter->label, nullptr));
        // Compares with the last digit collected, which works because all the counts here have one
        // digit. The string grows from "4" to "45" to "456"; a second count running alongside
        // would leave extra digits in it.
        if (now != shown.substr(shown.size() - 1))
            shown += now;
    }
    EXPECT_EQ(shown, "456");
    EXPECT_FALSE(counter->animating);
    EXPECT_EQ(TextOps::Count(played) - before, 3) << "one plus-one per hoverboard";
    // The flash is switched off through its component's enabled flag, not by deactivating its
    // object.
    EXPECT_FALSE(VexelEngine_Behaviour_get_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(counter->flash),
                                                           nullptr));

    // From 6 down to 4 with no frame stepped, so the new number must be written inside the change
    // notice itself.
    Skarrow_PlayerProfile_AddConsumables(profile, 1, -2, nullptr);
    EXPECT_EQ(Utf8(Skarrow_UILabel_get_text(counter->label, nullptr)), "4") << "a decrease shows at once";
    // Takes the shared profile back to 3, the count this test started from.
    Skarrow_PlayerProfile_AddConsumables(profile, 1, -1, nullptr);
}
} // namespace CountdownLabelsTesting

namespace CountdownLabelsTesting
{
// The label keeps its own text until every letter of the word of the day is collected.
TEST_F(CountdownLabels, WordLabelSaysCompleteOnlyForAWholeWord)
{
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    ASSERT_NE(profile, nullptr);
    GameObject* go = MakeWithPanel("Word");
    Skarrow_UILabel_t* label = NewLabel(go);
    // Set before the script is added, so this is the text the script has to keep and later bring
    // back.
    Skarrow_UILabel_set_text(label, S("Collect the letters"), nullptr);
    auto* word = AddScript<Skarrow_WordCompleteLabel_t>(go, GameClass("WordCompleteLabel"));
    // The word and the collected letters belong to the shared profile, so both are saved here and
    // put back at the end.
    const std::string savedWord = Utf8(profile->key2);
    const int32_t savedLetters = profile->key3;
    profile->key2 = S("RUN");
    // One bit per letter of "RUN": 0b011 has two of the three, so the word is not complete, and
    // 0b111 below has all of them.
    profile->key3 = 0b011;
    Skarrow_WordCompleteLabel_Refresh(word, nullptr);
    EXPECT_EQ(Utf8(Skarrow_UILabel_get_text(label, nullptr)), "Collect the letters");
    profile->key3 = 0b111;
    Skarrow_WordCompleteLabel_Refresh(word, nullptr);
    EXPECT_EQ(Utf8(Skarrow_UILabel_get_text(label, nullptr)), "Word complete!");
    profile->key2 = S("");
    // The letter bits are still 0b111 here, so it is the change of the word alone that brings the
    // first text back.
    Skarrow_WordCompleteLabel_Refresh(word, nullptr);
    EXPECT_EQ(Utf8(Skarrow_UILabel_get_text(label, nullptr)), "Collect the letters") << "no word, nothing complete";
    profile->key2 = S(savedWord.c_str());
    profile->key3 = savedLetters;
}
} // namespace CountdownLabelsTesting
