#pragma once
// VexelConnectService: the player session, kept across pauses and launches in the player
// preferences ("vexel.player_sessionid", "vexel.player_session_elapsed_time",
// "vexel.player_session_background_time", decimal texts). Engine events become session states:
// a scene load of kind 2 or 4 starts (1), pausing the player pauses (2), resuming resumes (3), and
// exit play mode, the world's teardown and the engine's clean-up stop (0). Each change is announced
// on EngineCallbacks::sessionStateChanged with the session identifier and the foreground time.
//
// The 30-minute rule: a start or resume more than 30 minutes (1,800,001 ms or more) after the last
// pause or stop, or without a session identifier, or without play time, begins a new session (a
// new random 63-bit identifier, elapsed 0).
//
// Thread rules: main thread (the engine events it hears are raised there).
#include <cstdint>
#include "Runtime/Connect/AdsIdRequestQueue.h"
#include "Runtime/Memory/EngineString.h"

class AwakeFromLoadQueue;
class WWW;

enum SessionState : int32_t
{
    kSessionStopped = 0,
    kSessionStarted = 1,
    kSessionPaused = 2,
    kSessionResumed = 3,
};

constexpr const char* kSessionIdKey = "vexel.player_sessionid";
constexpr const char* kSessionElapsedTimeKey = "vexel.player_session_elapsed_time";
constexpr const char* kSessionBackgroundTimeKey = "vexel.player_session_background_time";
// A resume this long or longer after the pause (milliseconds) starts a new session.
constexpr int64_t kSessionResumeLimitMs = 1800001;
// Seconds after a pause from which a resume runs the hardware-statistics update check, which then
// posts the update (HardwareReport.h).
constexpr uint32_t kHardwareUpdateIntervalSeconds = 1800;

class VexelConnectService : public IAdsIdListener
{
public:
    // Registers its handlers with the engine's callback arrays.
    VexelConnectService();
    // Unregisters them.
    ~VexelConnectService() override;
    VexelConnectService(const VexelConnectService&) = delete;
    VexelConnectService& operator=(const VexelConnectService&) = delete;

    // The state machine: a repeated state is ignored, and from state 0 only 1 is taken.
    void ChangeSessionState(int32_t newState);

    // Stores the identifier and its tracking flag (the error is not used).
    void AdsIdReceived(const EngineString& identifier, bool trackingEnabled,
                       const EngineString& errorText) override;

    int32_t GetSessionState() const { return m_State; }
    uint64_t GetSessionId() const { return m_SessionId; }
    uint64_t GetElapsedTime() const { return m_ElapsedTime; }
    int64_t GetBackgroundTime() const { return m_BackgroundTime; }
    const EngineString& GetAdvertisingIdentifier() const { return m_AdvertisingIdentifier; }
    bool IsAdvertisingTrackingEnabled() const { return m_AdvertisingTracking; }
    // The last hardware-statistics update posted on a resume (HardwareReport.h); null when none.
    WWW* GetPendingHardwareUpdate() const { return m_PendingUpdate; }
    // Seconds since the epoch of the last pause while hardware statistics are permitted; 0 none.
    uint32_t GetHardwareUpdateTime() const { return m_HardwareUpdateTime; }
    bool IsRegistered() const { return m_Registered; }

    // The engine's event handlers (registered by the constructor).
    static void OnPauseChanged(void* service, bool paused);
    static void OnStop(void* service);
    static void OnSceneLoaded(void* service, int32_t sceneHandle, AwakeFromLoadQueue& queue,
                              int32_t loadKind);

private:
    void RunHardwareUpdateCheck(int64_t nowMs);

    bool m_Registered = false;
    int32_t m_State = kSessionStopped;
    uint64_t m_SessionId = 0;
    uint64_t m_ElapsedTime = 0;
    int64_t m_ResumeTime = 0;
    int64_t m_BackgroundTime = 0;
    EngineString m_AdvertisingIdentifier;
    bool m_AdvertisingTracking = false;
    WWW* m_PendingUpdate = nullptr;
    uint32_t m_HardwareUpdateTime = 0;
};

// The process-wide service while the Connect module runs; null otherwise.
VexelConnectService* GetVexelConnectService();

// Wall-clock milliseconds (gettimeofday), 0 on failure; tests may set the clock
// (ConnectTestHooks.h).
int64_t NowMilliseconds();
// A random identifier of 63 bits, never 0.
uint64_t NewSessionId();
// Whether the hardware-statistics report may run: the player settings' submitAnalytics and an
// interactive run.
bool HardwareStatisticsPermitted();
