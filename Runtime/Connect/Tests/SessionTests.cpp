// The player session of VexelConnectService: the 30-minute rule, the states it takes, what it keeps
// in the preferences, and the engine events that drive it.
#include <string>
#include <vector>
#include "Runtime/Connect/Tests/ConnectTestFixture.h"
#include "Runtime/Connect/VexelConnectService.h"
#include "Runtime/SerializedFile/AwakeFromLoadQueue.h"
#include "Runtime/Utilities/EngineCallbacks.h"
#include "TestSupport/LogCapture.h"

namespace
{
struct Change
{
    int32_t state;
    uint64_t sessionId;
    uint64_t elapsed;
};

class Session : public ConnectTest
{
protected:
    void SetUp() override
    {
        ConnectTest::SetUp();
        EngineCallbacks::Get().sessionStateChanged.Register(&Record, this);
        m_Service = GetVexelConnectService();
        ASSERT_NE(m_Service, nullptr);
    }
    void TearDown() override
    {
        EngineCallbacks::Get().sessionStateChanged.Unregister(&Record, this);
        ConnectTest::TearDown();
    }
    static void Record(void* self, int32_t state, uint64_t sessionId, uint64_t elapsed)
    {
        static_cast<Session*>(self)->m_Changes.push_back({state, sessionId, elapsed});
    }
    static std::string Pref(const char* key) { return PlayerPrefs::GetString(key, "<none>").c_str(); }
    void LoadScene(int32_t kind)
    {
        AwakeFromLoadQueue queue(kMemTempAlloc);
        EngineCallbacks::Get().sceneLoaded.Invoke(1, queue, kind);
    }

    VexelConnectService* m_Service = nullptr;
    std::vector<Change> m_Changes;
};

TEST_F(Session, APauseAndResumeWithinThirtyMinutesKeepTheSessionAndAddTheForegroundTime)
{
    LoadScene(2);
    ASSERT_EQ(m_Service->GetSessionState(), kSessionStarted);
    const uint64_t id = m_Service->GetSessionId();
    EXPECT_NE(id, 0u);
    EXPECT_EQ(Pref(kSessionIdKey), std::to_string(id));
    EXPECT_EQ(Pref(kSessionElapsedTimeKey), "0");

    s_Now += 10000;
    EngineCallbacks::Get().pauseChanged.Invoke(true);
    EXPECT_EQ(m_Service->GetSessionState(), kSessionPaused);
    EXPECT_EQ(m_Service->GetElapsedTime(), 10000u);
    EXPECT_EQ(Pref(kSessionElapsedTimeKey), "10000");
    EXPECT_EQ(Pref(kSessionBackgroundTimeKey), std::to_string(s_Now));

    s_Now += 1800000; // exactly 30 minutes in the background: still the same session
    EngineCallbacks::Get().pauseChanged.Invoke(false);
    EXPECT_EQ(m_Service->GetSessionState(), kSessionResumed);
    EXPECT_EQ(m_Service->GetSessionId(), id);
    s_Now += 5000;
    m_Service->ChangeSessionState(kSessionPaused);
    EXPECT_EQ(m_Service->GetElapsedTime(), 15000u);
    EXPECT_EQ(Pref(kSessionElapsedTimeKey), "15000");

    ASSERT_EQ(m_Changes.size(), 4u);
    EXPECT_EQ(m_Changes[0].state, kSessionStarted);
    EXPECT_EQ(m_Changes[3].state, kSessionPaused);
    EXPECT_EQ(m_Changes[3].sessionId, id);
    EXPECT_EQ(m_Changes[3].elapsed, 15000u);
}

TEST_F(Session, AResumeMoreThanThirtyMinutesAfterThePauseStartsANewSession)
{
    m_Service->ChangeSessionState(kSessionStarted);
    const uint64_t first = m_Service->GetSessionId();
    s_Now += 60000;
    m_Service->ChangeSessionState(kSessionPaused);
    ASSERT_EQ(Pref(kSessionElapsedTimeKey), "60000");
    s_Now += kSessionResumeLimitMs;
    m_Service->ChangeSessionState(kSessionResumed);
    const uint64_t second = m_Service->GetSessionId();
    EXPECT_NE(second, first);
    EXPECT_EQ(m_Service->GetElapsedTime(), 0u);
    EXPECT_EQ(Pref(kSessionIdKey), std::to_string(second));
    EXPECT_EQ(Pref(kSessionElapsedTimeKey), "0");
    ASSERT_EQ(m_Changes.size(), 3u);
    EXPECT_EQ(m_Changes[2].sessionId, second);
    EXPECT_EQ(m_Changes[2].elapsed, 0u);
}

TEST_F(Session, ALaunchWithinThirtyMinutesOfTheLastStopGoesOnWithTheStoredSession)
{
    m_Service->ChangeSessionState(kSessionStarted);
    const uint64_t id = m_Service->GetSessionId();
    s_Now += 20000;
    m_Service->ChangeSessionState(kSessionStopped);
    EXPECT_EQ(Pref(kSessionElapsedTimeKey), "20000");

    // The next launch (a service of its own) reads the session back from the preferences.
    VexelConnectService relaunched;
    s_Now += 600000;
    relaunched.ChangeSessionState(kSessionStarted);
    EXPECT_EQ(relaunched.GetSessionId(), id);
    EXPECT_EQ(relaunched.GetElapsedTime(), 20000u);

    // Preferences that are no numbers read as 0: a new session.
    relaunched.ChangeSessionState(kSessionStopped);
    PlayerPrefs::SetString(kSessionIdKey, "12x");
    relaunched.ChangeSessionState(kSessionStarted);
    EXPECT_NE(relaunched.GetSessionId(), id);
    EXPECT_EQ(relaunched.GetElapsedTime(), 0u);
}

TEST_F(Session, RepeatedStatesAndStatesOtherThanAStartWhileStoppedAreIgnored)
{
    for (int32_t state : {kSessionPaused, kSessionResumed, kSessionStopped})
        m_Service->ChangeSessionState(state);
    EXPECT_TRUE(m_Changes.empty());
    EXPECT_EQ(m_Service->GetSessionState(), kSessionStopped);

    m_Service->ChangeSessionState(kSessionStarted);
    m_Service->ChangeSessionState(kSessionStarted);
    s_Now += 1000;
    m_Service->ChangeSessionState(kSessionPaused);
    s_Now += 1000;
    m_Service->ChangeSessionState(kSessionPaused);
    EXPECT_EQ(m_Changes.size(), 2u);
    EXPECT_EQ(m_Service->GetElapsedTime(), 1000u);
}

TEST_F(Session, OnlySceneLoadsOfKindTwoOrFourStartTheSession)
{
    for (int32_t kind : {0, 1, 3, 5, -1})
    {
        LoadScene(kind);
        EXPECT_EQ(m_Service->GetSessionState(), kSessionStopped) << kind;
    }
    LoadScene(4);
    EXPECT_EQ(m_Service->GetSessionState(), kSessionStarted);
    // Exit play mode and the world's teardown stop it.
    EngineCallbacks::Get().exitPlayMode.Invoke();
    EXPECT_EQ(m_Service->GetSessionState(), kSessionStopped);
    LoadScene(2);
    EngineCallbacks::Get().beforeWorldDestroyed.Invoke();
    EXPECT_EQ(m_Service->GetSessionState(), kSessionStopped);
}
void IgnorePause(void*, bool) {}

// A full callback array refuses the service's handler with the engine's message; the service then
// does not hear that event.
TEST_F(Session, AFullCallbackArrayLogsTheRegistrationFailure)
{
    auto& pause = EngineCallbacks::Get().pauseChanged;
    std::vector<int> owners(CallbackArrayBase::kMaxCallback);
    size_t added = 0;
    for (int& owner : owners)
        if (pause.GetCount() < CallbackArrayBase::kMaxCallback && pause.Register(&IgnorePause, &owner))
            ++added;
    {
        LogCapture log;
        VexelConnectService service;
        EXPECT_TRUE(log.Contains("Callback registration failed. Increase kMaxCallback."));
        service.ChangeSessionState(kSessionStarted);
        pause.Invoke(true);
        EXPECT_EQ(service.GetSessionState(), kSessionStarted);
    }
    for (size_t i = 0; i < added; ++i)
        pause.Unregister(&IgnorePause, &owners[i]);
}
} // namespace
