#pragma once
// BaseVexelConnectClient: the analytics client's state machine over its analytics service handler
// (CloudServiceHandler.h). It fetches the remote configuration into the service folder's file
// "config", reads it back and hands its members to the configuration callbacks, keeps its
// persistent values in the file "values" (or the preference "vexel.analytics_values" without a
// persistent data path), turns the "connect" member into the dispatcher's settings, and submits
// the engine's analytics events, holding them until the client runs.
//
//   client.Initialize("", "com.example.game", 0);   // project key "local.com.example.game"
//   client.Transition(kClientRunning);             // enters 2: the cached "config" is read, then
//                                                  // "<config URL>/<project key>.json" is asked for
//   ... every frame: client.Update();              // the answer is read back and applied: 3 (or 4
//                                                  // when the configuration disables analytics)
//
// States: 0 none, 1 initialized, 2 configuring, 3 running, 4 paused, 5 stopped; the transition
// table is ValidateConnectTransition (ConnectClientRules.h). Entering 3 starts the handler's
// producer and dispatcher, submits the start, install, update and device-information events as
// they are due, saves the values and hands over the events held until then, in submission order.
// Entering 4 reports the running time and flushes; entering 5 submits the stop event and stops
// the handler.
//
// A configuration download that fails (any answer but 2xx and 304) leaves the client in 2 with its
// events held; a 304 reads the cached "config" again. The download replaces "config" only when it
// arrived whole (CloudServiceHandler::DownloadFile). No host is built in: without a configuration
// URL (the client's or the configuration's) no request is made, logged.
//
// Thread rules: main thread, but for OnFileRead, which the handler calls on its worker. The file
// reads handed from the worker to the main thread go through m_ReadLock: the worker only appends to
// m_FileReads under it, the main thread (Update) only takes the whole list under it and works on
// the taken copy, so a read that arrives while Update works waits for the next Update.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "Runtime/Connect/CloudServiceEvents.h"
#include "Runtime/Connect/CloudServiceHandler.h"
#include "Runtime/Connect/ConnectClientRules.h"
#include "Runtime/Connect/RemoteConfig.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/CallbackArray.h"

enum ConnectClientState : int32_t
{
    kClientNone = 0,
    kClientInitialized = 1,
    kClientConfiguring = 2,
    kClientRunning = 3,
    kClientPaused = 4,
    kClientStopped = 5,
};

constexpr const char* kConnectEventPrefix = "analytics";
constexpr const char* kAnalyticsValuesKey = "vexel.analytics_values";
constexpr const char* kConnectConfigFile = "config";
constexpr const char* kConnectValuesFile = "values";
// The platform code of the session header.
constexpr int32_t kConnectPlatformCode = 8;

class BaseVexelConnectClient : public ICloudServiceHandlerListener
{
public:
    // (member name, the whole document) with the user data first.
    using ConfigCallbacks = CallbackArray<void(const char* memberName, const RemoteConfigDocument& document)>;
    using ConfigCallback = ConfigCallbacks::FunctionWithUserData;

    BaseVexelConnectClient();
    // Releases the handler (Shutdown) and drops the held events.
    ~BaseVexelConnectClient() override;
    BaseVexelConnectClient(const BaseVexelConnectClient&) = delete;
    BaseVexelConnectClient& operator=(const BaseVexelConnectClient&) = delete;

    // Stores the project key (the project id, or "local.<application id>" when it is empty), the
    // ids and the flags (bit 1 deletes the service folder, bit 0 the archive), then Transition (1).
    // 1.
    int Initialize(const std::string& projectId, const std::string& applicationId, uint32_t initFlags);
    // Only when the state is not 0, a handler exists and no transition runs: Transition (5), the
    // "connect" callback goes, the handler is released. 1, else 0.
    int Shutdown();
    // Enters the state the transition table gives; 0 when refused or while another transition runs,
    // 1 when an entry step ran.
    int Transition(int32_t target);
    int32_t GetState() const { return m_State.load(std::memory_order_acquire); }

    // Stamps the event with the wall clock, writes it in the envelope of `version` (kind 2 or 1
    // when that differs from the client's version) and hands it on (QueueOrHold).
    void SubmitEvent(CloudServiceEvent& event, uint32_t version, bool immediate);
    // To the handler when one exists and the record is immediate or the client runs; else held.
    void QueueOrHold(EventRecord* record, bool immediate);

    // At most 64 callbacks a member ("Callback registration failed. Increase kMaxCallback." when
    // full); they are called on the main thread when a read configuration has the member.
    bool RegisterConfigCallback(const char* memberName, ConfigCallback callback, void* userData);
    bool UnregisterConfigCallback(const char* memberName, ConfigCallback callback, void* userData);

    // Asks for "<config URL>/<project key>.json" into "config" with "platform", "userid" and, once
    // an entity tag is stored, "If-None-Match"; false (logged) without a URL or a handler.
    bool RequestRemoteConfig();
    // Parses a configuration text, calls the callbacks of its members and applies it; false
    // (logged, nothing changed) when refused.
    bool ApplyRemoteConfig(const char* text, size_t length);
    // Main thread, each frame: the handler's Update, then the file reads handed over by its worker.
    void Update();
    // A configuration download or file read is still on its way.
    bool IsConfigWorkPending() const;

    void OnFileDownloaded(CloudServiceHandler& handler, const std::string& fileName, bool ok, int32_t status,
                          const std::string& entityTag) override;
    void OnFileRead(const std::string& fileName, const std::string& bytes, bool ok) override;

    // The texts of the events held until the client runs, in submission order.
    std::vector<std::string> GetHeldEventTexts() { return m_Pending.GetHeldTexts(); }
    ConnectConfig& GetConfig() { return m_RemoteConfig; }
    PersistentValues& GetPersistentValues() { return m_Persistent; }
    CloudServiceHandler* GetHandler() const { return m_Handler; }
    const std::string& GetProjectKey() const { return m_ProjectKey; }
    const AnalyticsSessionHeader& GetCommonHeader() const { return m_CommonHeader; }
    const DataDispatcherConfig& GetDispatchConfig() const { return m_DispatchConfig; }
    uint32_t GetEventVersion() const { return m_EventVersion; }
    bool IsAnalyticsEnabled() const { return m_AnalyticsEnabled; }
    bool IsConfigReceived() const { return m_ConfigReceived; }
    const std::string& GetConfigUrl() const { return m_ConfigUrl; }

    // The facts of the session header: the engine version text, the platform code (8), the
    // device's unique identifier; the advertising identifier only while ad tracking is allowed
    // (else empty).
    static const char* GetEngineVersion();
    static int32_t GetPlatformCode() { return kConnectPlatformCode; }
    static EngineString GetDeviceIdentifier();
    static EngineString GetAdvertisingIdentifier();

    // Empty texts take the remote configuration's values.
    void SetConfigUrl(const std::string& url) { m_ConfigUrl = url; }
    void SetObjectUrlOverride(const std::string& url) { m_ObjectUrlOverride = url; }
    void SetLinesUrlOverride(const std::string& url) { m_LinesUrlOverride = url; }
    // The player session the client follows: its id, and whether the next run starts a new one.
    void SetCurrentSessionId(uint64_t sessionId) { m_CurrentSessionId = sessionId; }
    uint64_t GetCurrentSessionId() const { return m_CurrentSessionId; }
    void SetNewSessionPending(bool pending) { m_NewSessionPending = pending; }
    // The session's running times in milliseconds: total, focus, play and user.
    void SetRunningTimes(uint64_t total, uint64_t focus, uint64_t play, uint64_t user);

protected:
    // The handler to use; the client takes a reference on it. Null leaves the client without one.
    virtual CloudServiceHandler* CreateServiceHandler() = 0;
    virtual void OnEnterInitialized();
    virtual void OnEnterConfiguring(int32_t from);
    virtual void OnEnterRunning();
    virtual void ReportRunning();
    virtual void OnEnterPaused();
    virtual void OnEnterStopped(int32_t from);
    virtual void QueueAppRunningEvent();

    void SaveValues();
    void RestoreValues();
    void CheckDeviceInfo(bool installedBefore);
    void StartEventHandler();
    void StartDispatcher();
    void ApplyConfig();

private:
    struct FileRead
    {
        std::string fileName;
        std::string bytes;
        bool ok;
    };
    static void OnConnectMember(void* client, const char* memberName, const RemoteConfigDocument& document);
    void HandleFileRead(const FileRead& read);
    bool ReadConfigDocument(const char* text, size_t length, RemoteConfigDocument& document);
    void CallConfigCallbacks(const RemoteConfigDocument& document);
    void LogConfigError(const std::string& text) const;
    bool ReadFileLater(const char* fileName);

    std::atomic<int32_t> m_State{kClientNone};
    uint32_t m_EventVersion = 0;
    std::string m_ProjectKey, m_ProjectId, m_ApplicationId;
    bool m_NewSessionPending = false;
    bool m_ConfigReceived = false;
    bool m_CachedConfigRead = false;
    bool m_AnalyticsEnabled = true;
    bool m_Busy = false;
    std::string m_ConfigUrl, m_ObjectUrlOverride, m_LinesUrlOverride;
    std::string m_RequestedConfigUrl;
    DataDispatcherConfig m_DispatchConfig;
    CloudServiceHandler* m_Handler = nullptr;
    ConnectEventGate m_Pending;
    uint32_t m_InitFlags = 0;
    AnalyticsSessionHeader m_CommonHeader;
    std::map<std::string, std::unique_ptr<ConfigCallbacks>> m_ConfigCallbacks;
    ConnectConfig m_RemoteConfig;
    PersistentValues m_Persistent;
    bool m_DataPathAvailable = false;
    uint64_t m_RunningTimes[4] = {};
    uint64_t m_CurrentSessionId = 0;

    Mutex m_ReadLock;
    std::vector<FileRead> m_FileReads;
    // Main thread: file reads asked for and not yet worked through.
    int m_ReadsOutstanding = 0;
};
