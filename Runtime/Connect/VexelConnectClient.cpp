#include "Runtime/Connect/VexelConnectClient.h"
#include <string>
#include "Runtime/Connect/ApplicationInfo.h"
#include "Runtime/Connect/CloudWebServicesManager.h"
#include "Runtime/Connect/ConnectSettings.h"
#include "Runtime/Connect/VexelConnectService.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/EngineCallbacks.h"

namespace
{
// The platform code from which the identifier is asked for without the switch.
constexpr int32_t kAlwaysAskAdsIdPlatform = 11;
} // namespace

VexelConnectClient::VexelConnectClient()
{
    m_Registered = EngineCallbacks::Get().sessionStateChanged.Register(&OnSessionStateChanged, this);
    m_RemoteSettings.registered = RegisterConfigCallback("prefs", &OnPrefsMember, &m_RemoteSettings);
}

VexelConnectClient::~VexelConnectClient()
{
    if (m_Registered)
        EngineCallbacks::Get().sessionStateChanged.Unregister(&OnSessionStateChanged, this);
    if (m_RemoteSettings.registered)
        UnregisterConfigCallback("prefs", &OnPrefsMember, &m_RemoteSettings);
    Stop();
    Shutdown();
}

CloudServiceHandler* VexelConnectClient::CreateServiceHandler()
{
    CloudWebServicesManager* manager = GetCloudWebServicesManager();
    return manager != nullptr ? manager->GetOrCreateCloudServiceHandler(kCloudServiceAnalytics) : nullptr;
}

void VexelConnectClient::OnPrefsMember(void* store, const char*, const RemoteConfigDocument& document)
{
    static_cast<RemoteSettingsStore*>(store)->OnPrefsSection(document);
}

void VexelConnectClient::OnSessionStateChanged(void* client, int32_t state, uint64_t sessionId,
                                               uint64_t elapsedMs)
{
    VexelConnectClient& self = *static_cast<VexelConnectClient*>(client);
    const bool changed = sessionId != self.m_LastSessionId;
    self.m_SessionChanged = changed;
    self.m_LastSessionId = sessionId;
    self.m_LastElapsedTime = elapsedMs;
    self.SetCurrentSessionId(sessionId);
    self.SetRunningTimes(elapsedMs, 0, 0, 0);
    if (state == kSessionPaused)
    {
        self.Transition(kClientPaused);
        return;
    }
    if (state == kSessionStopped)
    {
        self.Stop();
        return;
    }
    const int32_t current = self.GetState();
    if ((current == kClientNone || current == kClientStopped) && self.Initialize() != 1)
        return;
    if (state == kSessionResumed && !changed)
    {
        self.Transition(kClientRunning);
        return;
    }
    self.SetNewSessionPending(changed);
    if (self.Transition(kClientRunning) == 1)
        self.RequestAdvertisingIdentifier();
}

bool VexelConnectClient::RequestAdvertisingIdentifier()
{
    const VexelConnectSettings* settings = GetConnectSettings();
    const bool allowed = settings != nullptr && settings->advertisingIdentifierEnabled;
    if (GetRuntimePlatform() != kAlwaysAskAdsIdPlatform && !allowed)
        return false;
    if (!IsInteractiveRun())
        return false;
    AdsIdRequestQueue* queue = GetAdsIdRequestQueue();
    return queue != nullptr && queue->RequestForListener(this);
}

void VexelConnectClient::AdsIdReceived(const EngineString& identifier, bool trackingEnabled,
                                       const EngineString& errorText)
{
    // With tracking disabled the identifier stays on the device.
    if (!errorText.empty() || identifier.empty() || !trackingEnabled)
        return;
    DeviceInfoEvent event(identifier, trackingEnabled);
    SubmitEvent(event, GetEventVersion(), false);
}

int VexelConnectClient::Initialize()
{
    const VexelConnectSettings* settings = GetConnectSettings();
    if (settings == nullptr)
        return 0;
    EngineString configUrl, eventUrl;
    if (settings->enabled)
    {
        configUrl = settings->configUrl;
        eventUrl = settings->eventUrl;
    }
    else if (!IsInteractiveRun())
        return 0;
    if (!configUrl.empty())
        SetConfigUrl(configUrl.c_str());
    if (!eventUrl.empty())
        SetObjectUrlOverride(eventUrl.c_str());
    return BaseVexelConnectClient::Initialize(GetCloudProjectId().c_str(), GetLocalProjectId().c_str(), 0);
}
