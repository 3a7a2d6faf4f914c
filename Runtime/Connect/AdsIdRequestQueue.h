#pragma once
// The advertising-identifier requests of scripts and of the services client, and the cache of the
// application facts. Both records live while the Connect module runs (made at its start, destroyed
// at its stop: receivers still queued then are dropped without being told).
//
// A request queues its receiver (a script delegate through a strong GC handle, or a native
// IAdsIdListener the queue does not own), refreshes the identifier from the platform, then tells
// every queued receiver of its kind, oldest first and once, (identifier, tracking enabled, error
// text) and forgets them; receivers of earlier requests still waiting are told with the new one.
// A null delegate target is skipped; an exception a delegate raises is logged and the walk goes
// on. Every request answers true.
//
//   GetAdsIdRequestQueue()->RequestForListener(this);   // this: an IAdsIdListener
//
// Invariant: the lock guards the native listener list, its appends and its whole notification
// walk; the identifier, the tracking flag and the script list belong to the main thread, so
// requests must not overlap in time, and a listener must not make a request from inside
// AdsIdReceived (the walk holds the lock).
#include <cstdint>
#include <list>
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Threads/Mutex.h"

struct QorvObject;

class IAdsIdListener
{
public:
    virtual void AdsIdReceived(const EngineString& identifier, bool trackingEnabled,
                               const EngineString& errorText) = 0;

protected:
    virtual ~IAdsIdListener() = default;
};

class AdsIdRequestQueue
{
public:
    AdsIdRequestQueue() = default;
    // Delegates still queued are dropped with their handles, listeners without a word.
    ~AdsIdRequestQueue();
    AdsIdRequestQueue(const AdsIdRequestQueue&) = delete;
    AdsIdRequestQueue& operator=(const AdsIdRequestQueue&) = delete;

    // A delegate of VexelEngine.Application/AdvertisingIdentifierCallback (null is queued and
    // skipped). Main thread.
    bool RequestForScript(QorvObject* delegate);
    bool RequestForListener(IAdsIdListener* listener);

    // Reads the identifier and the tracking flag from the platform (DeviceInfo.h); succeeds (tests may
    // make it fail, ConnectTestHooks.h). After a failure the receivers stay queued.
    bool RefreshAdvertisingIdentifier();
    // True while no refreshed result is valid, or the last is more than 120 s old (no refresh here
    // marks its result valid, so every request refreshes).
    bool NeedsRefresh();

    const EngineString& GetIdentifier() const { return m_Identifier; }
    bool IsTrackingEnabled() const { return m_TrackingEnabled; }
    size_t GetQueuedScriptCount() const { return m_ScriptListeners.size(); }
    size_t GetQueuedListenerCount();

private:
    bool RefreshIfNeeded();
    void NotifyScripts();

    EngineString m_Identifier;
    bool m_TrackingEnabled = false;
    EngineString m_ErrorText; // no operation writes it: receivers get ""
    float m_ResultTime = 0.0f;
    bool m_ResultValid = false;
    int32_t m_Status = 0;
    std::list<int32_t> m_ScriptListeners;         // GC handles, oldest first
    std::list<IAdsIdListener*> m_NativeListeners; // oldest first
    Mutex m_Lock;
};

// Application facts the accessors of ApplicationInfo.h fill on first use; empty strings and an
// unknown mode mean not yet asked.
struct ApplicationInfoCache
{
    EngineString bundleIdentifier;
    EngineString version;
    EngineString installerName;
    int32_t installMode = 0;
    bool installModeKnown = false;
};

// The module's records; null before its start and after its stop.
AdsIdRequestQueue* GetAdsIdRequestQueue();
ApplicationInfoCache* GetApplicationInfoCache();
// The module's start and stop.
void CreateAdsIdRequestQueue();
void DestroyAdsIdRequestQueue();
