#include "Runtime/Connect/BaseVexelConnectClient.h"
#include "Platform/Device/DeviceInfo.h"
#include "Runtime/Connect/ApplicationInfo.h"
#include "Runtime/Connect/ConnectSettings.h"
#include "Runtime/Connect/VexelConnectService.h"
#include "Runtime/Files/ApplicationFolders.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Managers/BuildSettings.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "Runtime/Utilities/Version.h"

BaseVexelConnectClient::BaseVexelConnectClient() = default;

BaseVexelConnectClient::~BaseVexelConnectClient()
{
    if (m_Handler != nullptr)
    {
        m_Handler->SetListener(nullptr);
        m_Handler->Release();
        m_Handler = nullptr;
    }
    m_Pending.Drop();
}

const char* BaseVexelConnectClient::GetEngineVersion()
{
    return kEngineVersionText;
}

EngineString BaseVexelConnectClient::GetDeviceIdentifier()
{
    return GetDeviceUniqueIdentifier();
}

EngineString BaseVexelConnectClient::GetAdvertisingIdentifier()
{
    return DeviceAdvertisingTrackingEnabled() ? DeviceAdvertisingIdentifier() : EngineString();
}

void BaseVexelConnectClient::LogConfigError(const std::string& text) const
{
    LogMessage(text.c_str(), 0, __FILE__, __LINE__, kLogModeError);
}

int BaseVexelConnectClient::Initialize(const std::string& projectId, const std::string& applicationId,
                                       uint32_t initFlags)
{
    m_ProjectKey = ConnectProjectKey(projectId, applicationId);
    m_ProjectId = projectId;
    m_ApplicationId = applicationId;
    m_InitFlags = initFlags;
    Transition(kClientInitialized);
    return 1;
}

int BaseVexelConnectClient::Shutdown()
{
    if (GetState() == kClientNone || m_Handler == nullptr || m_Busy)
        return 0;
    Transition(kClientStopped);
    UnregisterConfigCallback("connect", &OnConnectMember, this);
    m_Handler->SetListener(nullptr);
    m_Handler->Release();
    m_Handler = nullptr;
    return 1;
}

int BaseVexelConnectClient::Transition(int32_t target)
{
    if (m_Busy)
        return 0;
    m_Busy = true;
    const int32_t from = GetState();
    ConnectTransitionFacts facts;
    facts.analyticsEnabled = m_AnalyticsEnabled;
    facts.configReceived = m_ConfigReceived;
    facts.newSessionPending = m_NewSessionPending;
    const int32_t entered = ValidateConnectTransition(from, target, facts);
    switch (entered)
    {
    case kClientInitialized:
        OnEnterInitialized();
        break;
    case kClientConfiguring:
        OnEnterConfiguring(from);
        break;
    case kClientRunning:
        OnEnterRunning();
        break;
    case kClientPaused:
        OnEnterPaused();
        break;
    case kClientStopped:
        OnEnterStopped(from);
        break;
    default:
        break;
    }
    m_Busy = false;
    return entered > 0 ? 1 : 0;
}

void BaseVexelConnectClient::OnEnterInitialized()
{
    int32_t current = GetState();
    while (!m_State.compare_exchange_weak(current, kClientInitialized))
    {
    }
    m_ConfigReceived = false;
    const EngineString engineVersion = EngineString("u") + GetEngineVersion();
    m_CommonHeader.applicationId.assign(m_ProjectKey.c_str(), m_ProjectKey.size());
    if (VexelConnectSettings* settings = GetConnectSettings())
        m_CommonHeader.cloudUserId = GetCloudUserId(*settings);
    m_CommonHeader.userId = m_CommonHeader.cloudUserId;
    m_CommonHeader.sdkVersion = engineVersion;
    m_CommonHeader.platform = GetPlatformName();
    m_CommonHeader.platformId = GetPlatformCode();
    m_CommonHeader.cloudProjectId.assign(m_ProjectId.c_str(), m_ProjectId.size());
    m_CommonHeader.localProjectId.assign(m_ApplicationId.c_str(), m_ApplicationId.size());
    m_CommonHeader.deviceId = GetDeviceIdentifier();
    m_DataPathAvailable = !GetPersistentDataPath().empty();
    if (m_Handler == nullptr)
    {
        m_Handler = CreateServiceHandler();
        if (m_Handler != nullptr)
            m_Handler->AddRef();
    }
    if (!m_ConfigCallbacks.count("connect") ||
        !m_ConfigCallbacks["connect"]->IsRegistered(&OnConnectMember, this))
        RegisterConfigCallback("connect", &OnConnectMember, this);
    if (m_Handler == nullptr)
        return;
    if (!m_Handler->IsInitialized())
        m_Handler->Initialize(m_ProjectKey, m_InitFlags);
    m_Handler->SetListener(this);
}

void BaseVexelConnectClient::OnEnterConfiguring(int32_t from)
{
    m_State.store(kClientConfiguring, std::memory_order_release);
    if (from == kClientPaused && !m_ConfigReceived)
        return;
    m_ConfigReceived = false;
    if (m_CachedConfigRead)
        RequestRemoteConfig();
    else
        ReadFileLater(kConnectConfigFile);
}

bool BaseVexelConnectClient::ReadFileLater(const char* fileName)
{
    if (m_Handler == nullptr || !m_Handler->ReadFileAsync(fileName))
        return false;
    ++m_ReadsOutstanding;
    return true;
}

bool BaseVexelConnectClient::RequestRemoteConfig()
{
    if (m_ConfigUrl.empty())
        m_ConfigUrl.assign(m_RemoteConfig.configBaseUrl.c_str(), m_RemoteConfig.configBaseUrl.size());
    if (m_ConfigUrl.empty())
    {
        LogConfigError("Remote configuration: no request is made: the configuration URL is not set");
        return false;
    }
    if (m_Handler == nullptr)
        return false;
    m_RequestedConfigUrl = m_ConfigUrl + "/" + m_ProjectKey + ".json";
    std::map<std::string, std::string> headers;
    headers["platform"] = GetPlatformName();
    headers["userid"] = m_CommonHeader.cloudUserId.c_str();
    if (!m_Persistent.configEtag.empty())
        headers["If-None-Match"] = m_Persistent.configEtag.c_str();
    if (!m_Handler->DownloadFile(kConnectConfigFile, m_RequestedConfigUrl, headers))
    {
        LogConfigError("Remote configuration: the request to " + m_RequestedConfigUrl + " could not be made");
        return false;
    }
    return true;
}

void BaseVexelConnectClient::OnFileDownloaded(CloudServiceHandler&, const std::string& fileName, bool ok,
                                              int32_t status, const std::string& entityTag)
{
    if (GetState() == kClientStopped || fileName != kConnectConfigFile)
        return;
    // 304: the cached configuration holds.
    const bool unchanged = !ok && status == 304;
    if (!ok && !unchanged)
    {
        LogConfigError("Remote configuration: the request to " + m_RequestedConfigUrl + " failed (status " +
                       std::to_string(status) + ")");
        return;
    }
    if (!entityTag.empty())
        m_Persistent.configEtag.assign(entityTag.c_str(), entityTag.size());
    ReadFileLater(kConnectConfigFile);
}

void BaseVexelConnectClient::OnFileRead(const std::string& fileName, const std::string& bytes, bool ok)
{
    Mutex::AutoLock lock(m_ReadLock);
    m_FileReads.push_back(FileRead{fileName, bytes, ok});
}

void BaseVexelConnectClient::Update()
{
    if (m_Handler != nullptr)
        m_Handler->Update();
    std::vector<FileRead> reads;
    {
        Mutex::AutoLock lock(m_ReadLock);
        reads.swap(m_FileReads);
    }
    for (const FileRead& read : reads)
    {
        --m_ReadsOutstanding;
        HandleFileRead(read);
    }
}

bool BaseVexelConnectClient::IsConfigWorkPending() const
{
    return m_ReadsOutstanding > 0 || (m_Handler != nullptr && m_Handler->GetPendingDownloads() > 0);
}

bool BaseVexelConnectClient::ReadConfigDocument(const char* text, size_t length,
                                                RemoteConfigDocument& document)
{
    EngineString reason;
    if (!document.Parse(text, length, reason))
    {
        LogConfigError(std::string("Remote configuration: the document is refused: ") + reason.c_str());
        return false;
    }
    return true;
}

void BaseVexelConnectClient::CallConfigCallbacks(const RemoteConfigDocument& document)
{
    // A callback may register or unregister others: the members are taken first, each array is
    // looked up again before it is invoked.
    std::vector<std::string> members;
    for (const auto& [member, callbacks] : m_ConfigCallbacks)
        if (document.HasMember(member.c_str()))
            members.push_back(member);
    for (const std::string& member : members)
    {
        const auto found = m_ConfigCallbacks.find(member);
        if (found != m_ConfigCallbacks.end())
            found->second->Invoke(member.c_str(), document);
    }
}

void BaseVexelConnectClient::HandleFileRead(const FileRead& read)
{
    if (GetState() == kClientStopped || read.fileName != kConnectConfigFile)
        return;
    RemoteConfigDocument document;
    bool parsed = false;
    if (read.ok)
    {
        parsed = ReadConfigDocument(read.bytes.data(), read.bytes.size(), document);
        if (parsed)
            CallConfigCallbacks(document);
    }
    if (!m_CachedConfigRead)
    {
        m_CachedConfigRead = true;
        RestoreValues();
        RequestRemoteConfig();
        return;
    }
    // A configuration that cannot be read is not applied.
    if (parsed)
        ApplyConfig();
}

bool BaseVexelConnectClient::ApplyRemoteConfig(const char* text, size_t length)
{
    RemoteConfigDocument document;
    if (!ReadConfigDocument(text, length, document))
        return false;
    CallConfigCallbacks(document);
    ApplyConfig();
    return true;
}

void BaseVexelConnectClient::OnConnectMember(void* client, const char*, const RemoteConfigDocument& document)
{
    ReadConnectConfig(document, static_cast<BaseVexelConnectClient*>(client)->m_RemoteConfig);
}

void BaseVexelConnectClient::ApplyConfig()
{
    m_AnalyticsEnabled = m_RemoteConfig.enabled;
    if (!m_AnalyticsEnabled)
        m_Pending.Drop();
    if (m_RemoteConfig.protocolVersion >= 0)
        m_EventVersion = uint32_t(m_RemoteConfig.protocolVersion);
    m_ConfigReceived = true;
    if (GetState() == kClientConfiguring)
        Transition(kClientRunning);
}

bool BaseVexelConnectClient::RegisterConfigCallback(const char* memberName, ConfigCallback callback,
                                                    void* userData)
{
    std::unique_ptr<ConfigCallbacks>& callbacks = m_ConfigCallbacks[memberName];
    if (callbacks == nullptr)
        callbacks = std::make_unique<ConfigCallbacks>();
    return callbacks->Register(callback, userData);
}

bool BaseVexelConnectClient::UnregisterConfigCallback(const char* memberName, ConfigCallback callback,
                                                      void* userData)
{
    const auto found = m_ConfigCallbacks.find(memberName);
    return found != m_ConfigCallbacks.end() && found->second->Unregister(callback, userData);
}

void BaseVexelConnectClient::SubmitEvent(CloudServiceEvent& event, uint32_t version, bool immediate)
{
    m_Pending.Submit(event, version, m_EventVersion, immediate, GetState() == kClientRunning, m_Handler,
                     uint64_t(NowMilliseconds()));
}

void BaseVexelConnectClient::QueueOrHold(EventRecord* record, bool immediate)
{
    m_Pending.QueueOrHold(record, immediate, GetState() == kClientRunning, m_Handler);
}

void BaseVexelConnectClient::SetRunningTimes(uint64_t total, uint64_t focus, uint64_t play, uint64_t user)
{
    m_RunningTimes[0] = total;
    m_RunningTimes[1] = focus;
    m_RunningTimes[2] = play;
    m_RunningTimes[3] = user;
}

void BaseVexelConnectClient::StartEventHandler()
{
    const EngineString header = SessionHeaderToJson(m_CommonHeader);
    const GroupingConfig& grouping = m_RemoteConfig.session.grouping;
    m_Handler->StartEventHandler(std::string(header.c_str(), header.size()), grouping.maxNumInQueue,
                                 grouping.maxTimeoutInSec);
}

void BaseVexelConnectClient::StartDispatcher()
{
    std::map<std::string, std::string> headers;
    if (m_CommonHeader.debugDevice)
        headers["debug_device"] = "true";
    const GroupingConfig& grouping = m_RemoteConfig.session.grouping;
    m_DispatchConfig.objectUrl = !m_ObjectUrlOverride.empty()
                                     ? m_ObjectUrlOverride
                                     : std::string(m_RemoteConfig.eventsEndPoint.c_str());
    m_DispatchConfig.linesUrl = !m_LinesUrlOverride.empty()
                                    ? m_LinesUrlOverride
                                    : std::string(m_RemoteConfig.eventsNewEndPoint.c_str());
    m_DispatchConfig.mode = m_EventVersion != 0 ? 2 : 1;
    m_DispatchConfig.eventsPerPost = grouping.maxNumInGroup;
    m_DispatchConfig.retryIntervals = m_RemoteConfig.session.dispatchRetryInSec;
    m_DispatchConfig.expirySeconds = grouping.archivedSessionExpiryTimeInSec;
    m_DispatchConfig.postsPerBurst = grouping.maxContinuousRequest;
    m_DispatchConfig.pauseSeconds = grouping.maxContinuousRequestTimeoutInSec;
    m_Handler->StartDataDispatcher(m_DispatchConfig, headers);
}

void BaseVexelConnectClient::OnEnterRunning()
{
    m_State.store(kClientRunning, std::memory_order_release);
    const bool newSession = m_NewSessionPending || m_CurrentSessionId != m_CommonHeader.sessionId;
    if (newSession)
    {
        if (m_Handler != nullptr)
            m_Handler->ResetDispatchRetry();
        m_CommonHeader.sessionId = m_CurrentSessionId;
    }
    const BuildSettings* build = GetBuildSettingsPtr();
    m_CommonHeader.debugDevice = build != nullptr && build->isDebugBuild;
    if (m_Handler != nullptr)
    {
        StartEventHandler();
        StartDispatcher();
    }
    const bool installedBefore = m_Persistent.appInstalled;
    if (newSession)
    {
        AppStartEvent start;
        SubmitEvent(start, m_EventVersion, true);
        if (!m_Persistent.appInstalled)
        {
            AppInstallEvent install;
            install.engineVersion = kEngineVersionText;
            install.applicationVersion = GetBundleVersion();
            SubmitEvent(install, m_EventVersion, true);
            m_Persistent.appInstalled = true;
        }
    }
    CheckDeviceInfo(installedBefore);
    SaveValues();
    if (m_Handler != nullptr)
        m_Pending.Release(*m_Handler);
    m_NewSessionPending = false;
}

void BaseVexelConnectClient::CheckDeviceInfo(bool installedBefore)
{
    DeviceInfoEvent info;
    if (info.deviceInfoHash == m_Persistent.appInfoHash)
        return;
    m_Persistent.appInfoHash = info.deviceInfoHash;
    bool updated = false;
    if (installedBefore)
    {
        const bool engineChanged = m_Persistent.engineVersion != info.engineVersion;
        const bool appChanged = m_Persistent.appVersion != info.applicationVersion;
        if (engineChanged || appChanged)
        {
            // The update carries the previous values that differ.
            AppUpdateEvent update;
            if (engineChanged)
                update.engineVersion = m_Persistent.engineVersion;
            if (appChanged)
                update.applicationVersion = m_Persistent.appVersion;
            SubmitEvent(update, m_EventVersion, true);
            updated = true;
        }
    }
    info.FillDetails();
    SubmitEvent(info, m_EventVersion, true);
    if (updated || !installedBefore)
    {
        m_Persistent.engineVersion = info.engineVersion;
        m_Persistent.appVersion = info.applicationVersion;
    }
}

void BaseVexelConnectClient::ReportRunning()
{
    QueueAppRunningEvent();
    SaveValues();
}

void BaseVexelConnectClient::OnEnterPaused()
{
    ReportRunning();
    m_State.store(kClientPaused, std::memory_order_release);
    if (m_Handler == nullptr)
        return;
    m_Handler->Flush();
    m_Handler->PauseEventHandler(true);
}

void BaseVexelConnectClient::OnEnterStopped(int32_t from)
{
    if (from == kClientRunning)
        ReportRunning();
    AppStopEvent stop;
    SubmitEvent(stop, m_EventVersion, true);
    if (m_Handler != nullptr)
        m_Handler->Flush();
    m_State.store(kClientStopped, std::memory_order_release);
    if (m_Handler == nullptr)
        return;
    m_Handler->StopEventHandler();
    m_Handler->StopDataDispatcher();
}

void BaseVexelConnectClient::QueueAppRunningEvent()
{
    if (m_RunningTimes[0] / 1000 == 0)
        return;
    AppRunningEvent running(uint32_t(m_RunningTimes[0] / 1000), uint32_t(m_RunningTimes[1] / 1000),
                            uint32_t(m_RunningTimes[2] / 1000), uint32_t(m_RunningTimes[3] / 1000));
    running.localTimeOffset = GetTimeZoneOffsetMilliseconds();
    SubmitEvent(running, m_EventVersion, false);
}

void BaseVexelConnectClient::SaveValues()
{
    const EngineString text = m_Persistent.Write();
    if (!m_DataPathAvailable)
    {
        PlayerPrefs::SetString(kAnalyticsValuesKey, text.c_str());
        return;
    }
    if (m_Handler == nullptr ||
        !m_Handler->SaveFile(kConnectValuesFile, std::string(text.c_str(), text.size())))
        LogConfigError("Remote configuration: the persistent values could not be written");
}

void BaseVexelConnectClient::RestoreValues()
{
    std::string text;
    if (m_DataPathAvailable)
    {
        if (m_Handler == nullptr || !m_Handler->ReadFile(kConnectValuesFile, text))
            return;
    }
    else
        text = PlayerPrefs::GetString(kAnalyticsValuesKey, "").c_str();
    if (!text.empty())
        m_Persistent.Read(text.data(), text.size());
}
