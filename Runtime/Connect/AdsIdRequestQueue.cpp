#include "Runtime/Connect/AdsIdRequestQueue.h"
#include "Platform/Device/DeviceInfo.h"
#include "Platform/Device/PlatformClock.h"
#include "Runtime/Cil/ScriptingInvocation.h"
#include "Runtime/Cil/ScriptingThreads.h"
#include "Runtime/Connect/ConnectTestHooks.h"
#include "Runtime/Memory/Memory.h"

namespace
{
AdsIdRequestQueue* s_Queue = nullptr;
ApplicationInfoCache* s_Cache = nullptr;
AdsIdRefreshHook s_RefreshHook = nullptr;
// Seconds a refreshed identifier stays valid.
constexpr float kAdsIdResultLifetime = 120.0f;
} // namespace

AdsIdRequestQueue::~AdsIdRequestQueue()
{
    for (int32_t handle : m_ScriptListeners)
        Scripting::FreeGCHandle(handle);
}

bool AdsIdRequestQueue::RefreshAdvertisingIdentifier()
{
    m_Identifier = DeviceAdvertisingIdentifier();
    m_TrackingEnabled = DeviceAdvertisingTrackingEnabled();
    return s_RefreshHook == nullptr || s_RefreshHook();
}

void SetAdsIdRefreshHook(AdsIdRefreshHook hook)
{
    s_RefreshHook = hook;
}

bool AdsIdRequestQueue::NeedsRefresh()
{
    if (!m_ResultValid)
        return true;
    const float now = float(PlatformClock::SecondsSinceStartup());
    if (now - m_ResultTime > kAdsIdResultLifetime)
    {
        m_ResultValid = false;
        return true;
    }
    return false;
}

bool AdsIdRequestQueue::RefreshIfNeeded()
{
    return !NeedsRefresh() || RefreshAdvertisingIdentifier();
}

void AdsIdRequestQueue::NotifyScripts()
{
    // A delegate may request again: the walk takes the handles queued so far and leaves new ones.
    std::list<int32_t> handles;
    handles.swap(m_ScriptListeners);
    for (int32_t handle : handles)
    {
        if (QorvObject* target = Scripting::GetGCHandleTarget(handle))
        {
            ScriptingInvocation invocation(target, "Invoke");
            if (invocation.GetMethod() != nullptr)
            {
                invocation.AddString(m_Identifier.c_str());
                invocation.AddBoolean(m_TrackingEnabled);
                invocation.AddString(m_ErrorText.c_str());
                QorvException* exception = nullptr;
                invocation.Invoke(&exception); // logged by the invocation; the walk goes on
            }
        }
        Scripting::FreeGCHandle(handle);
    }
}

bool AdsIdRequestQueue::RequestForScript(QorvObject* delegate)
{
    m_ScriptListeners.push_back(Scripting::NewGCHandle(delegate));
    if (RefreshIfNeeded())
        NotifyScripts();
    return m_Status != 1;
}

bool AdsIdRequestQueue::RequestForListener(IAdsIdListener* listener)
{
    {
        Mutex::AutoLock lock(m_Lock);
        m_NativeListeners.push_back(listener);
    }
    if (RefreshIfNeeded())
    {
        Mutex::AutoLock lock(m_Lock);
        for (IAdsIdListener* queued : m_NativeListeners)
            if (queued != nullptr)
                queued->AdsIdReceived(m_Identifier, m_TrackingEnabled, m_ErrorText);
        m_NativeListeners.clear();
    }
    return m_Status != 1;
}

size_t AdsIdRequestQueue::GetQueuedListenerCount()
{
    Mutex::AutoLock lock(m_Lock);
    return m_NativeListeners.size();
}

AdsIdRequestQueue* GetAdsIdRequestQueue()
{
    return s_Queue;
}

ApplicationInfoCache* GetApplicationInfoCache()
{
    return s_Cache;
}

void CreateAdsIdRequestQueue()
{
    if (s_Queue == nullptr)
        s_Queue = SK_NEW(AdsIdRequestQueue, kMemManager)();
    if (s_Cache == nullptr)
        s_Cache = SK_NEW(ApplicationInfoCache, kMemManager)();
}

void DestroyAdsIdRequestQueue()
{
    if (s_Queue != nullptr)
    {
        SK_DELETE(s_Queue, kMemManager);
        s_Queue = nullptr;
    }
    if (s_Cache != nullptr)
    {
        SK_DELETE(s_Cache, kMemManager);
        s_Cache = nullptr;
    }
}
