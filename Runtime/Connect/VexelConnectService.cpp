#include "Runtime/Connect/VexelConnectService.h"
#include <sys/random.h>
#include <sys/time.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include "Platform/Device/DeviceInfo.h"
#include "Runtime/Connect/ConnectSettings.h"
#include "Runtime/Connect/ConnectTestHooks.h"
#include "Runtime/Connect/HardwareReport.h"
#include "Runtime/Managers/PlayerSettings.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/EngineCallbacks.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/WebRequest/WWW.h"

namespace
{
ConnectClock s_Clock = nullptr;

// A preference holding an unsigned decimal; missing, empty or not a number reads 0.
uint64_t ReadUInt64Pref(const char* key)
{
    const EngineString text = PlayerPrefs::GetString(key, "");
    if (text.empty())
        return 0;
    for (char c : text)
        if (c < '0' || c > '9')
            return 0;
    errno = 0;
    const unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
    return errno == 0 ? uint64_t(value) : 0;
}

void WriteUInt64Pref(const char* key, uint64_t value)
{
    char text[24];
    std::snprintf(text, sizeof(text), "%llu", static_cast<unsigned long long>(value));
    PlayerPrefs::SetString(key, text);
}
} // namespace

void SetConnectClock(ConnectClock clock)
{
    s_Clock = clock;
}

int64_t NowMilliseconds()
{
    if (s_Clock != nullptr)
        return s_Clock();
    timeval now;
    if (gettimeofday(&now, nullptr) != 0)
        return 0;
    return int64_t(now.tv_sec) * 1000 + now.tv_usec / 1000;
}

uint64_t NewSessionId()
{
    for (;;)
    {
        uint64_t random = 0;
        if (getrandom(&random, sizeof(random), 0) == ssize_t(sizeof(random)))
        {
            random &= 0x7FFFFFFFFFFFFFFFull;
            if (random != 0)
                return random;
        }
        else if (errno != EINTR)
        {
            // No random source: the clock stands in, so that sessions still differ.
            const uint64_t clock =
                uint64_t(NowMilliseconds()) * 6364136223846793005ull + 1442695040888963407ull;
            return (clock & 0x7FFFFFFFFFFFFFFFull) | 1;
        }
    }
}

bool HardwareStatisticsPermitted()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr && settings->GetSubmitAnalytics() && IsInteractiveRun();
}

VexelConnectService::VexelConnectService()
{
    EngineCallbacks& callbacks = EngineCallbacks::Get();
    m_Registered = true;
    callbacks.pauseChanged.Register(&OnPauseChanged, this);
    GlobalCallbacks::Get().engineCleanup.Register(&OnStop, this);
    callbacks.exitPlayMode.Register(&OnStop, this);
    callbacks.beforeWorldDestroyed.Register(&OnStop, this);
    callbacks.sceneLoaded.Register(&OnSceneLoaded, this);
}

VexelConnectService::~VexelConnectService()
{
    if (m_PendingUpdate != nullptr)
    {
        WWW* pending = m_PendingUpdate;
        m_PendingUpdate = nullptr;
        DestroyWWW(pending, true);
    }
    if (!m_Registered)
        return;
    EngineCallbacks& callbacks = EngineCallbacks::Get();
    callbacks.pauseChanged.Unregister(&OnPauseChanged, this);
    GlobalCallbacks::Get().engineCleanup.Unregister(&OnStop, this);
    callbacks.exitPlayMode.Unregister(&OnStop, this);
    callbacks.beforeWorldDestroyed.Unregister(&OnStop, this);
    callbacks.sceneLoaded.Unregister(&OnSceneLoaded, this);
    m_Registered = false;
}

void VexelConnectService::OnPauseChanged(void* service, bool paused)
{
    static_cast<VexelConnectService*>(service)->ChangeSessionState(paused ? kSessionPaused : kSessionResumed);
}

void VexelConnectService::OnStop(void* service)
{
    static_cast<VexelConnectService*>(service)->ChangeSessionState(kSessionStopped);
}

void VexelConnectService::OnSceneLoaded(void* service, int32_t, AwakeFromLoadQueue&, int32_t loadKind)
{
    if (loadKind == 2 || loadKind == 4)
        static_cast<VexelConnectService*>(service)->ChangeSessionState(kSessionStarted);
}

void VexelConnectService::AdsIdReceived(const EngineString& identifier, bool trackingEnabled, const EngineString&)
{
    m_AdvertisingIdentifier = identifier;
    m_AdvertisingTracking = trackingEnabled;
}

void VexelConnectService::RunHardwareUpdateCheck(int64_t nowMs)
{
    if (!HardwareStatisticsPermitted())
        return;
    const int64_t nowSeconds = nowMs / 1000;
    if (nowSeconds - int64_t(m_HardwareUpdateTime) <= int64_t(kHardwareUpdateIntervalSeconds))
        return;
    m_HardwareUpdateTime = 0;
    const VexelConnectSettings* settings = GetConnectSettings();
    if (settings != nullptr && settings->advertisingIdentifierEnabled &&
        !DeviceAdvertisingIdentifier().empty())
        if (AdsIdRequestQueue* queue = GetAdsIdRequestQueue())
            queue->RequestForListener(this);
    WWW* previous = m_PendingUpdate;
    m_PendingUpdate = nullptr;
    m_PendingUpdate = SendHardwareUpdate(previous, m_AdvertisingIdentifier, m_AdvertisingTracking);
}

void VexelConnectService::ChangeSessionState(int32_t newState)
{
    if (newState == m_State || (m_State == kSessionStopped && newState != kSessionStarted))
        return;
    const int64_t now = NowMilliseconds();
    m_State = newState;
    if (newState == kSessionStarted || newState == kSessionResumed)
    {
        if (newState == kSessionStarted)
        {
            m_SessionId = ReadUInt64Pref(kSessionIdKey);
            m_ElapsedTime = ReadUInt64Pref(kSessionElapsedTimeKey);
            m_BackgroundTime = int64_t(ReadUInt64Pref(kSessionBackgroundTimeKey));
        }
        else
            RunHardwareUpdateCheck(now);
        m_ResumeTime = now;
        if (m_SessionId == 0 || now - m_BackgroundTime >= kSessionResumeLimitMs || m_ElapsedTime == 0)
        {
            m_ElapsedTime = 0;
            m_SessionId = NewSessionId();
            WriteUInt64Pref(kSessionIdKey, m_SessionId);
            WriteUInt64Pref(kSessionElapsedTimeKey, m_ElapsedTime);
        }
    }
    else
    {
        const int64_t foreground = now - m_ResumeTime;
        m_ElapsedTime += foreground > 0 ? uint64_t(foreground) : 0;
        m_BackgroundTime = now;
        WriteUInt64Pref(kSessionElapsedTimeKey, m_ElapsedTime);
        WriteUInt64Pref(kSessionBackgroundTimeKey, uint64_t(m_BackgroundTime));
        if (HardwareStatisticsPermitted())
            m_HardwareUpdateTime = uint32_t(now / 1000);
    }
    EngineCallbacks::Get().sessionStateChanged.Invoke(newState, m_SessionId, m_ElapsedTime);
}
