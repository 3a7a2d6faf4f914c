// The start-up loading screen in the running engine: tip selection from the online settings, the
// warm-up progress, and the waiting routine's hold of the first screen with and without a social
// service (on a test clock, so the sign-in grace is measured in the clock's seconds).
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Transform/Transform.h"
#include "Skarrow/LevelLoader.h"
#include "Skarrow/LevelLoaderWait.h"
#include "Skarrow/ObjectPool.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/Strings.h"
#include "Skarrow/UILabel.h"
#include "VexelEngine/Behaviour.h"

namespace
{
double g_LoaderClock = 0.0;

double LoaderClock()
{
    return g_LoaderClock;
}

class LevelLoading : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        g_LoaderClock = 500.0;
        TimeManager::SetClock(&LoaderClock);
        SkarrowUIScreenTest::SetUp();
        if (HasFatalFailure())
            return;
        Skarrow_OnlineSettings_Clear(Skarrow_OnlineSettings_get_Instance(nullptr), nullptr);
        // The loader's own Start would begin loading at the next frame: the tests drive it.
        GameObject* host = MakeWithPanel("Loading Screen");
        m_Title = AddScript<Skarrow_UILabel_t>(Make("Title", host), GameClass("UILabel"));
        m_Body = AddScript<Skarrow_UILabel_t>(Make("Body", host), GameClass("UILabel"));
        m_Heading = AddScript<Skarrow_UILabel_t>(Make("Heading", host), GameClass("UILabel"));
        m_Loader = AddScript<Skarrow_LevelLoader_t>(host, GameClass("LevelLoader"));
        ASSERT_NE(m_Loader, nullptr);
        VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(m_Loader), false, nullptr);
        m_Loader->TitleLabel = m_Title;
        m_Loader->BodyLabel = m_Body;
        m_Loader->HeadingLabel = m_Heading;
    }
    void TearDown() override
    {
        Skarrow_SocialManager_Discard(nullptr);
        SkarrowUIScreenTest::TearDown();
        TimeManager::SetClock(nullptr);
    }
    static QorvString* S(const std::string& text) { return qorv::vm::String::New(text.c_str()); }
    static std::string Text(QorvString* text)
    {
        if (text == nullptr)
            return "(null)";
        std::string out;
        for (int32_t i = 0; i < text->length; ++i)
            out += char(text->chars[i]);
        return out;
    }
    static void Setting(const char* key, const char* value)
    {
        Skarrow_OnlineSettings_SetValue(Skarrow_OnlineSettings_get_Instance(nullptr), S(key), S(value), nullptr);
    }
    static float Hold() { return Skarrow_LevelLoader_Statics(GameClass("LevelLoader"))->HoldScreensUntil; }
    static std::string LabelText(Skarrow_UILabel_t* label) { return Text(Skarrow_UILabel_get_text(label, nullptr)); }
    static float LocalY(Skarrow_UILabel_t* label)
    {
        return GameObjectOf(reinterpret_cast<QorvObject*>(label))->GetTransform()->GetLocalPosition().y;
    }
    static bool Enabled(Skarrow_UILabel_t* label)
    {
        return VexelEngine_Behaviour_get_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(label), nullptr);
    }
    // The label shows the localized text 701, or nothing when the test data has no text table.
    static std::string LocalTitle()
    {
        QorvString* title = Skarrow_Strings_Get(701, nullptr);
        return title != nullptr ? Text(title) : "";
    }
    bool IsLocalTip() const
    {
        QorvArray* tips = m_Loader->Tips;
        for (int32_t i = 0; i < qorv::codegen::ArrayLength(tips); ++i)
            if (Text(qorv::codegen::ArrayElement<QorvString*>(tips, i)) == LabelText(m_Body))
                return LabelText(m_Title) == LocalTitle() && LocalY(m_Title) == 133.0f &&
                       !Enabled(m_Heading);
        return false;
    }
    Skarrow_LevelLoaderWait_t* NewWait()
    {
        return reinterpret_cast<Skarrow_LevelLoaderWait_t*>(Skarrow_LevelLoader_WaitForLevel(m_Loader, nullptr));
    }

    Skarrow_LevelLoader_t* m_Loader = nullptr;
    Skarrow_UILabel_t* m_Title = nullptr;
    Skarrow_UILabel_t* m_Body = nullptr;
    Skarrow_UILabel_t* m_Heading = nullptr;
};

// The online tip shows only with the switch on and both keys present; a one-piece list always
// shows that heading and body (decorated) with the title at y 141; a piece without ";", with an
// empty heading or body, or an empty list falls back to the local tip at y 133.
TEST_F(LevelLoading, TipsComeOnlineOnlyWhenSwitchedOnAndWhole)
{
    ASSERT_EQ(qorv::codegen::ArrayLength(m_Loader->Tips), 37);
    struct Case
    {
        const char* enabled;
        const char* list;
        const char* title;
        bool online;
    };
    const Case cases[] = {
        {"False", "Run;Fast", "Tip", false},
        {"True", nullptr, "Tip", false},
        {"True", "Run;Fast", nullptr, false},
        {"True", "Run;Fast", "Tip", true},
        {"True", "No separator", "Tip", false},
        {"True", ";Body only", "Tip", false},
        {"True", "Heading only;", "Tip", false},
        {"True", "", "Tip", false},
    };
    for (const Case& c : cases)
    {
        Skarrow_OnlineSettings_Clear(Skarrow_OnlineSettings_get_Instance(nullptr), nullptr);
        Setting("LoadingTipsOnline", c.enabled);
        if (c.list != nullptr)
            Setting("LoadingTips", c.list);
        if (c.title != nullptr)
            Setting("LoadingTipTitle", c.title);
        Skarrow_UILabel_set_text(m_Heading, S(""), nullptr);
        Skarrow_LevelLoader_ShowTip(m_Loader, nullptr);
        const std::string what = std::string(c.enabled) + " " + (c.list ? c.list : "(none)");
        if (!c.online)
        {
            EXPECT_TRUE(IsLocalTip()) << what << ": " << LabelText(m_Title) << " / " << LabelText(m_Body);
            continue;
        }
        EXPECT_EQ(LabelText(m_Title), "Tip") << what;
        EXPECT_EQ(LocalY(m_Title), 141.0f) << what;
        EXPECT_TRUE(Enabled(m_Heading)) << what;
        EXPECT_EQ(LabelText(m_Heading), "[FFD200]Run[-]") << what;
        EXPECT_EQ(LabelText(m_Body), "\"Fast\"") << what;
    }
}

TEST_F(LevelLoading, TheWarmUpFillsTheLastShareAndTheFirstScreenWaitsByDefault)
{
    EXPECT_EQ(Hold(), 99999.0f);
    EXPECT_FLOAT_EQ(Skarrow_LevelLoader_SetWarmUpProgress(m_Loader, 0.0f, nullptr), 0.6f);
    EXPECT_FLOAT_EQ(Skarrow_LevelLoader_SetWarmUpProgress(m_Loader, 0.5f, nullptr), 0.8f);
    EXPECT_FLOAT_EQ(Skarrow_LevelLoader_SetWarmUpProgress(m_Loader, 1.0f, nullptr), 1.0f);
    EXPECT_FLOAT_EQ(m_Loader->Progress, 1.0f);
}

// Without a social service the routine goes from the loaded scene to the warm-up, the first
// screen stays held until the warm-up has ended, then the hold drops to 0, the pool's slice is the
// normal 5 ms and the loader's object goes.
TEST_F(LevelLoading, WithoutASocialServiceTheHoldStaysUntilTheWarmUpEnds)
{
    Skarrow_LevelLoaderWait_t* wait = NewWait();
    ASSERT_TRUE(Skarrow_LevelLoaderWait_MoveNext(wait, nullptr));
    EXPECT_EQ(Hold(), 99999.0f);
    int32_t steps = 0;
    while (Hold() != 0.0f && steps++ < 200)
    {
        ASSERT_TRUE(Skarrow_LevelLoaderWait_MoveNext(wait, nullptr));
        if (Hold() != 0.0f)
        {
            EXPECT_EQ(Hold(), 99999.0f);
        }
        g_LoaderClock += 0.02;
        RunFrames(1);
    }
    EXPECT_EQ(Hold(), 0.0f);
    EXPECT_EQ(Skarrow_ObjectPool_Statics(GameClass("ObjectPool"))->FrameBudgetMs, 5);
    EXPECT_FALSE(Skarrow_ObjectPool_get_IsPreloading(nullptr));
    QorvObject* loader = reinterpret_cast<QorvObject*>(m_Loader);
    ASSERT_TRUE(Skarrow_LevelLoaderWait_MoveNext(wait, nullptr));
    RunFrames(1);
    EXPECT_EQ(Native(loader), nullptr) << "the loading screen is gone";
    EXPECT_FALSE(Skarrow_LevelLoaderWait_MoveNext(wait, nullptr));
}

// The warm-up's share starts at 0.6 and the bar is full when it ends, also when the pool's preload
// ran before the loader asked for it (the pool then reports nothing to the loader); the progress
// never falls on the way.
TEST_F(LevelLoading, AnEarlierPoolPreloadStillFillsTheBar)
{
    Skarrow_ObjectPool_Preload(nullptr, nullptr);
    for (int frame = 0; frame < 50 && Skarrow_ObjectPool_get_IsPreloading(nullptr); ++frame)
        RunFrames(1);
    ASSERT_FALSE(Skarrow_ObjectPool_get_IsPreloading(nullptr));
    m_Loader->Progress = 0.2f;
    m_Log.Clear();
    Skarrow_LevelLoaderWait_t* wait = NewWait();
    std::vector<float> seen;
    for (int step = 0; step < 20 && Hold() != 0.0f; ++step)
    {
        ASSERT_TRUE(Skarrow_LevelLoaderWait_MoveNext(wait, nullptr));
        seen.push_back(m_Loader->Progress);
        RunFrames(1);
    }
    ASSERT_EQ(Hold(), 0.0f);
    // The share's start is in the loader's log, the same step's end in its progress.
    EXPECT_TRUE(m_Log.Contains("warming up the object pool, progress 0.60"));
    EXPECT_TRUE(m_Log.Contains("warmed up, the first screen may show, progress 1.00"));
    EXPECT_FLOAT_EQ(seen.back(), 1.0f);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
}

// With a social service whose sign-in stays in progress, the routine waits for it at most 2 s of
// real time after the scene has loaded; a sign-in that ends earlier ends the wait at once.
TEST_F(LevelLoading, ARunningSignInHoldsAtMostTwoSecondsOfRealTime)
{
    struct Case
    {
        double endsAfter;
        double waited;
    };
    const Case cases[] = {{100.0, 2.0}, {0.5, 0.5}};
    for (const Case& c : cases)
    {
        Skarrow_SocialManager_t* social = Skarrow_SocialManager_get_Instance(nullptr);
        ASSERT_TRUE(Skarrow_SocialManager_get_HostExists(nullptr));
        Skarrow_SocialManager_set_GameCenterSignInState(social, 1, nullptr);
        Skarrow_LevelLoaderWait_t* wait = NewWait();
        const double start = g_LoaderClock;
        ASSERT_TRUE(Skarrow_LevelLoaderWait_MoveNext(wait, nullptr));
        EXPECT_NEAR(Hold(), float(start - 500.0 + 2.0), 1e-3f) << "the hold is now + 2 s";
        double waited = 0.0;
        while (Skarrow_LevelLoaderWait_MoveNext(wait, nullptr) && wait->state == 1 && waited < 10.0)
        {
            g_LoaderClock += 0.1;
            waited += 0.1;
            if (waited >= c.endsAfter - 1e-9)
                Skarrow_SocialManager_set_GameCenterSignInState(social, 2, nullptr);
        }
        EXPECT_NEAR(waited, c.waited, 0.11) << c.endsAfter;
    }
}
} // namespace
