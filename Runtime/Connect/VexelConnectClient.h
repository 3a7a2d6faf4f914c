#pragma once
// VexelConnectClient: the analytics client of the engine's services. It follows the player
// session (EngineCallbacks::sessionStateChanged), fetches the remote configuration and hands its
// sections to their listeners ("connect" tunes the client, "prefs" fills the remote settings
// store), keeps its persistent values between runs, and queues its events as JSON texts.
//
// Client states: 0 none, 1 initialised, 2 configured, 3 running, 4 paused, 5 stopped. A session
// start or a resume of a new session requests 3 (initialising first when the client is at 0 or
// 5) and then asks for the advertising identifier; a resume of the same session requests 3; a
// pause 4; a stop stops (5).
//
// The configuration is fetched from "<configuration base URL>/<cloud project id>.json" with the
// request headers "platform", "userid" and, once an entity tag is stored, "If-None-Match"; the
// response's "ETag" is kept with the persistent values. A 304 answer keeps the configuration. A
// failed request, a body larger than kMaxRemoteConfigBytes (the download is cancelled) or a body
// that is no JSON object is logged and changes nothing.
//
// The client runs where the services are wanted: the engine does not make one for the game.
//
// Thread rules: main thread; the state word is atomic.
#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>
#include "Runtime/Connect/AdsIdRequestQueue.h"
#include "Runtime/Connect/RemoteConfig.h"
#include "Runtime/Memory/EngineString.h"

class WWW;

enum ConnectClientState : int32_t
{
    kClientNone = 0,
    kClientInitialized = 1,
    kClientConfigured = 2,
    kClientRunning = 3,
    kClientPaused = 4,
    kClientStopped = 5,
};

constexpr const char* kConnectEventPrefix = "analytics";
constexpr const char* kAnalyticsValuesKey = "vexel.analytics_values";

class VexelConnectClient : public IAdsIdListener
{
public:
    // A section listener: (user data, the parsed document).
    using SectionHandler = void (*)(void* userData, const RemoteConfigDocument& document);

    // Registers OnSessionStateChanged and the "prefs" listener; reads the persistent values.
    VexelConnectClient();
    ~VexelConnectClient() override;
    VexelConnectClient(const VexelConnectClient&) = delete;
    VexelConnectClient& operator=(const VexelConnectClient&) = delete;

    static void OnSessionStateChanged(void* client, int32_t state, uint64_t sessionId, uint64_t elapsedMs);
    // With an empty error, a non-empty identifier and tracking enabled: queues the device-
    // information event of the advertising-identifier form. Otherwise no identifier leaves the
    // device.
    void AdsIdReceived(const EngineString& identifier, bool trackingEnabled,
                       const EngineString& errorText) override;

    // 1 when the transition table lets the client enter the state (its entry step then runs).
    int ChangeState(int32_t requested);
    int32_t GetState() const { return m_State.load(std::memory_order_acquire); }
    // Takes the hosts from the connect settings and enters state 1; 0 without connect settings, or
    // when they are disabled in a run that is not interactive.
    int Initialize();
    // Enters state 5: the "connect" listener goes and a configuration request is cancelled.
    void Stop();
    // Asks the identifier service with the client as listener: the answer of the request, false
    // when it does not ask (the switch off, or no interactive run).
    bool RequestAdvertisingIdentifier();

    void RegisterSectionListener(const char* section, SectionHandler handler, void* userData);
    void UnregisterSectionListener(const char* section, SectionHandler handler, void* userData);

    // Starts the configuration request; false (logged) without a configuration URL or while one
    // runs.
    bool FetchRemoteConfig();
    // Takes the answer of a finished request (logged when refused); true when a request ended.
    bool PollRemoteConfig();
    bool IsFetchingRemoteConfig() const { return m_ConfigRequest != nullptr; }
    // Parses a configuration text and hands it to the section listeners; false (logged) when
    // refused.
    bool ApplyRemoteConfig(const char* text, size_t length);

    // The event's JSON through the envelope: "type" and the keys with protocol version 0, else
    // "type" "<prefix>.<name>.v<version>" and the keys under "msg". Kept until the client runs.
    void QueueEvent(const char* name, const std::string& keys);
    const std::vector<EngineString>& GetPendingEvents() const { return m_PendingEvents; }

    // Writes the persistent values: the file "values" of the client's folder when the application
    // has a persistent data path, else the preference "vexel.analytics_values".
    bool SavePersistentValues();

    ConnectConfig& GetConfig() { return m_Config; }
    PersistentValues& GetPersistentValues() { return m_PersistentValues; }
    RemoteSettingsStore& GetRemoteSettings() { return m_RemoteSettings; }
    int32_t GetProtocolVersion() const { return m_ProtocolVersion; }
    uint64_t GetLastSessionId() const { return m_LastSessionId; }
    uint64_t GetLastElapsedTime() const { return m_LastElapsedTime; }
    const EngineString& GetConfigUrl() const { return m_ConfigBaseUrl; }
    const EngineString& GetEventsUrl() const { return m_EventsUrl; }

private:
    static void OnConnectSection(void* client, const RemoteConfigDocument& document);
    static void OnPrefsSection(void* store, const RemoteConfigDocument& document);
    void EnterState(int32_t state);
    void LoadPersistentValues();
    EngineString PersistentValuesPath() const;

    std::atomic<int32_t> m_State{kClientNone};
    bool m_Registered = false;
    EngineString m_ConfigBaseUrl;
    EngineString m_EventsUrl;
    ConnectConfig m_Config;
    PersistentValues m_PersistentValues;
    RemoteSettingsStore m_RemoteSettings;
    int32_t m_ProtocolVersion = 0;
    uint64_t m_LastSessionId = 0;
    uint64_t m_LastElapsedTime = 0;
    bool m_SessionChanged = false;
    std::map<std::string, std::vector<std::pair<SectionHandler, void*>>> m_SectionListeners;
    std::vector<EngineString> m_PendingEvents;
    WWW* m_ConfigRequest = nullptr;
};
