// Skarrow.TournamentStatusBanner (Managed/Skarrow/Screens/Events/TournamentStatusBanner.decl) over the
// held service's tournament on a fixed clock: the note and time of the end's countdown (days, one
// day, hours:minutes:seconds with the left pivot), the next tournament's countdown and the waiting
// text, the server's end flag before the end time, the pending results, the switch once the end
// passes, and the labels' side anchors.
#include <gtest/gtest.h>
#include <atomic>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Utilities/UtcClock.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/Strings.h"
#include "Skarrow/Tournament.h"
#include "Skarrow/TournamentService.h"
#include "Skarrow/TournamentServiceHolder.h"
#include "Skarrow/TournamentStatusBanner.h"
#include "Skarrow/TournamentUser.h"
#include "Skarrow/UIAnchor.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/GenericInstances.h"
#include "mscorlib/TimeSpan.h"

namespace TournamentStatusBannerTests
{
using Banner = Skarrow_TournamentStatusBanner_t;

constexpr int64_t kEpochTicks = 621355968000000000;
constexpr int64_t kTicksPerSecond = 10'000'000;
constexpr int64_t kNowSeconds = 1'800'000'000LL;
std::atomic<int64_t> gNow{kNowSeconds};
int64_t BannerNow()
{
    return gNow.load() * 1'000'000'000LL;
}

System_DateTime_t In(int64_t seconds)
{
    return System_DateTime_t{kEpochTicks + (gNow.load() + seconds) * kTicksPerSecond, 1, {}};
}

std::string TsbUtf8(QorvString* text)
{
    std::string out;
    if (text == nullptr)
        return "null";
    for (char16_t c : qorv::codegen::StringView(text))
        out += char(c);
    return out;
}

class TournamentStatusBannerTest : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        SkarrowUIScreenTest::SetUp();
        gNow = kNowSeconds;
        SetUtcClockOverride(&BannerNow);
        Skarrow_TournamentServiceHolder_Discard(nullptr);
        m_Service = qorv::codegen::New<Skarrow_TournamentService_t>(GameClass("TournamentService"));
        Skarrow_TournamentService_ctor(m_Service, qorv::codegen::NewString("me"), nullptr, nullptr);
        m_Tournament = qorv::codegen::New<Skarrow_Tournament_t>(GameClass("Tournament"));
        Skarrow_Tournament_ctor(m_Tournament, qorv::codegen::NewString("T-7"), 7, nullptr);
        Skarrow_TournamentService_set_CurrentTournament(m_Service, m_Tournament, nullptr);
        Skarrow_TournamentServiceHolder_Initialize(m_Service, nullptr);

        GameObject* root = MakeWithPanel("Banner");
        m_Banner = AddScript<Banner>(root, GameClass("TournamentStatusBanner"));
        m_Banner->anchorWidget = reinterpret_cast<Skarrow_UIWidget_t*>(
            AddScript<Skarrow_UISprite_t>(Make("Anchor", root), GameClass("UISprite")));
        m_Banner->titleLabel = Label("Title", root);
        m_Banner->noteLabel = Label("Note", root);
        m_Banner->timeLabel = Label("Time", root);
        m_Banner->waitingLabel = Label("Waiting", root);
    }
    void TearDown() override
    {
        Skarrow_TournamentServiceHolder_Discard(nullptr);
        SetUtcClockOverride(nullptr);
        SkarrowUIScreenTest::TearDown();
    }
    // A label with a side anchor on its object.
    static Skarrow_UILabel_t* Label(const char* name, GameObject* parent)
    {
        GameObject* go = Make(name, parent);
        auto* label = AddScript<Skarrow_UILabel_t>(go, GameClass("UILabel"));
        AddScript<Skarrow_UIAnchor_t>(go, GameClass("UIAnchor"));
        return label;
    }
    static std::string Text(Skarrow_UILabel_t* label) { return TsbUtf8(Skarrow_UILabel_get_text(label, nullptr)); }
    static std::string TextOf(int32_t id) { return TsbUtf8(Skarrow_Strings_Get(id, nullptr)); }
    static bool Shown(Skarrow_UILabel_t* label)
    {
        auto* go = VexelEngine_Component_get_gameObject_Wrapper(reinterpret_cast<VexelEngine_Component_t*>(label), nullptr);
        return VexelEngine_GameObject_get_activeSelf_Wrapper(go, nullptr);
    }
    static int32_t PivotOf(Skarrow_UILabel_t* label)
    {
        return Skarrow_UIWidget_get_pivot(reinterpret_cast<Skarrow_UIWidget_t*>(label), nullptr);
    }
    static Skarrow_UIAnchor_t* AnchorOf(Skarrow_UILabel_t* label)
    {
        return SkarrowUI::ComponentOf<Skarrow_UIAnchor_t>(label, GameClass("UIAnchor"));
    }
    static VexelEngine_GameObject_t* ObjectOf(void* component)
    {
        return VexelEngine_Component_get_gameObject_Wrapper(reinterpret_cast<VexelEngine_Component_t*>(component),
                                                            nullptr);
    }

    Skarrow_TournamentService_t* m_Service = nullptr;
    Skarrow_Tournament_t* m_Tournament = nullptr;
    Banner* m_Banner = nullptr;
};

// The end's countdown by the time left: days above one day, note 1085 and "1" for 25 hours, and
// hours, minutes and seconds below a day with the left pivot and its own offset.
TEST_F(TournamentStatusBannerTest, TheRunningCountdownFollowsTheTimeLeft)
{
    struct Case
    {
        int64_t left;
        int32_t note;
        const char* time;
        int32_t pivot;
        float offsetX;
    };
    const Case cases[] = {
        {3 * 86400 + 5, 1081, "3", 5, -2.0f},
        {25 * 3600, 1085, "1", 5, -2.0f},
        {23 * 3600 + 5 * 60 + 9, 1082, "23:05:09", 3, -66.0f},
        {59, 1082, "00:00:59", 3, -66.0f},
    };
    for (const Case& c : cases)
    {
        Skarrow_Tournament_set_EndTime(m_Tournament, In(c.left), nullptr);
        Skarrow_TournamentStatusBanner_Refresh(m_Banner, nullptr);
        EXPECT_EQ(m_Banner->Mode, 0) << c.left;
        EXPECT_EQ(Text(m_Banner->titleLabel), TextOf(1077) + " 7");
        EXPECT_EQ(Text(m_Banner->noteLabel), TextOf(c.note)) << c.left;
        EXPECT_EQ(Text(m_Banner->timeLabel), c.time) << c.left;
        EXPECT_EQ(PivotOf(m_Banner->timeLabel), c.pivot) << c.left;
        EXPECT_EQ(PivotOf(m_Banner->noteLabel), 5);
        EXPECT_TRUE(Shown(m_Banner->noteLabel));
        EXPECT_TRUE(Shown(m_Banner->timeLabel));
        EXPECT_FALSE(Shown(m_Banner->waitingLabel));
        Skarrow_UIAnchor_t* time = AnchorOf(m_Banner->timeLabel);
        EXPECT_EQ(time->container, ObjectOf(m_Banner->noteLabel));
        EXPECT_EQ(time->side, 1);
        EXPECT_FLOAT_EQ(time->pixelOffset.x, c.offsetX) << c.left;
        Skarrow_UIAnchor_t* note = AnchorOf(m_Banner->noteLabel);
        EXPECT_EQ(note->container, ObjectOf(m_Banner->anchorWidget));
        EXPECT_EQ(note->side, 5);
        EXPECT_FLOAT_EQ(note->pixelOffset.x, -7.0f);
        EXPECT_FLOAT_EQ(note->pixelOffset.y, -1.0f);
    }
}

// The server's end flag shows the next start although the end time is ahead: a start two hours
// away is counted down with note 1079; one 120 days away shows the waiting text at once, as does
// one beyond the counted hours.
TEST_F(TournamentStatusBannerTest, TheNextStartIsCountedDownOrWaitedFor)
{
    Skarrow_Tournament_set_EndTime(m_Tournament, In(3600), nullptr);
    Skarrow_Tournament_set_HasEnded(m_Tournament, true, nullptr);
    struct Case
    {
        int64_t start;
        bool waiting;
        const char* time;
    };
    const Case cases[] = {
        {2 * 3600, false, "02:00:00"},
        {120LL * 86400, true, nullptr},
        {101 * 3600, true, nullptr},
        {-5, true, nullptr},
    };
    for (const Case& c : cases)
    {
        Skarrow_TournamentService_set_NextTournamentStart(m_Service, In(c.start), nullptr);
        Skarrow_TournamentStatusBanner_Refresh(m_Banner, nullptr);
        EXPECT_EQ(m_Banner->Mode, 2) << c.start;
        EXPECT_EQ(Shown(m_Banner->waitingLabel), c.waiting) << c.start;
        EXPECT_EQ(Shown(m_Banner->timeLabel), !c.waiting) << c.start;
        EXPECT_EQ(Shown(m_Banner->noteLabel), !c.waiting) << c.start;
        if (c.waiting)
        {
            EXPECT_EQ(Text(m_Banner->waitingLabel), TextOf(1080));
            continue;
        }
        EXPECT_EQ(Text(m_Banner->timeLabel), c.time);
        EXPECT_EQ(Text(m_Banner->noteLabel), TextOf(1079));
        EXPECT_EQ(PivotOf(m_Banner->timeLabel), 3);
        EXPECT_FLOAT_EQ(AnchorOf(m_Banner->timeLabel)->pixelOffset.x, -68.0f);
        EXPECT_FLOAT_EQ(AnchorOf(m_Banner->noteLabel)->pixelOffset.x, -74.0f);
    }
}

// Past the end with a score and no final results: the pending note; the frame's update switches a
// running banner once the end passes (to pending with a score).
TEST_F(TournamentStatusBannerTest, ThePassedEndShowsPendingResults)
{
    auto* user = qorv::codegen::New<Skarrow_TournamentUser_t>(GameClass("TournamentUser"));
    Skarrow_TournamentUser_ctor(user, qorv::codegen::NewString("me"), qorv::codegen::NewString("me"), nullptr);
    Skarrow_Tournament_AddParticipant(m_Tournament, user, 400, nullptr);
    Skarrow_Tournament_set_EndTime(m_Tournament, In(10), nullptr);
    Skarrow_TournamentStatusBanner_Refresh(m_Banner, nullptr);
    EXPECT_EQ(m_Banner->Mode, 0);
    EXPECT_EQ(Text(m_Banner->timeLabel), "00:00:10");

    gNow += 11;
    RunFrames(1);
    EXPECT_EQ(m_Banner->Mode, 1) << "the update saw the end pass";
    EXPECT_EQ(Text(m_Banner->noteLabel), TextOf(1078));
    EXPECT_FALSE(Shown(m_Banner->timeLabel));

    Skarrow_TournamentStatusBanner_Refresh(m_Banner, nullptr);
    EXPECT_EQ(m_Banner->Mode, 1);
}

// Without a tournament the banner logs an error and changes nothing.
TEST_F(TournamentStatusBannerTest, NoTournamentIsAnError)
{
    Skarrow_TournamentService_set_CurrentTournament(m_Service, nullptr, nullptr);
    m_Banner->Mode = 5;
    Skarrow_TournamentStatusBanner_Refresh(m_Banner, nullptr);
    EXPECT_TRUE(m_Log.Contains("TournamentStatusBanner: no tournament to show"));
    EXPECT_EQ(m_Banner->Mode, 5);
}

// The time text of a span: whole hours with the days, then minutes and seconds, two digits each.
TEST_F(TournamentStatusBannerTest, FormatTimeCountsTheDaysIntoTheHours)
{
    auto format = [](int64_t seconds) {
        return TsbUtf8(Skarrow_TournamentStatusBanner_FormatTime(System_TimeSpan_t{seconds * kTicksPerSecond}, nullptr));
    };
    EXPECT_EQ(format(0), "00:00:00");
    EXPECT_EQ(format(9), "00:00:09");
    EXPECT_EQ(format(2 * 86400 + 3 * 3600 + 4 * 60 + 5), "51:04:05");
}
} // namespace TournamentStatusBannerTests
