#include "Runtime/Connect/VexelConnectClient.h"
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <sys/stat.h>
#include <strings.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include "Platform/Device/DeviceFolders.h"
#include "Runtime/Connect/ApplicationInfo.h"
#include "Runtime/Connect/ConnectSettings.h"
#include "Runtime/Connect/VexelConnectService.h"
#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/EngineCallbacks.h"
#include "Runtime/WebRequest/HeaderHelper.h"
#include "Runtime/WebRequest/WWW.h"

namespace
{
// The platform code from which the identifier is asked for without the switch.
constexpr int32_t kAlwaysAskAdsIdPlatform = 11;

bool MayEnter(int32_t from, int32_t to)
{
    switch (to)
    {
    case kClientInitialized:
        return from == kClientNone || from == kClientStopped;
    case kClientConfigured:
        return from == kClientInitialized;
    case kClientRunning:
        return from == kClientInitialized || from == kClientConfigured || from == kClientPaused;
    case kClientPaused:
        return from == kClientRunning;
    case kClientStopped:
        return from != kClientNone && from != kClientStopped;
    default:
        return false;
    }
}

void LogConfigError(const char* format, const char* a, const char* b = "")
{
    FormatBuffer text(format, a, b);
    LogMessage(text.Text(), 0, __FILE__, __LINE__, kLogModeError);
}

// The value of a response header in the "Name: value\r\n" text (names without letter case); empty
// when absent.
std::string ResponseHeader(const std::string& headers, const char* name)
{
    const size_t nameLength = std::strlen(name);
    size_t line = 0;
    while (line < headers.size())
    {
        size_t end = headers.find("\r\n", line);
        if (end == std::string::npos)
            end = headers.size();
        if (end - line > nameLength + 1 && strncasecmp(headers.c_str() + line, name, nameLength) == 0 &&
            headers[line + nameLength] == ':')
        {
            size_t from = line + nameLength + 1;
            while (from < end && headers[from] == ' ')
                ++from;
            return headers.substr(from, end - from);
        }
        line = end + 2;
    }
    return std::string();
}

// The status code of the "Status: HTTP/1.1 <code> ..." line; 0 without one.
int ResponseStatus(const std::string& headers)
{
    const std::string status = ResponseHeader(headers, "Status");
    const size_t space = status.find(' ');
    return space == std::string::npos ? 0 : std::atoi(status.c_str() + space + 1);
}

bool MakeFolders(const std::string& path)
{
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        ::mkdir(path.substr(0, slash).c_str(), 0755);
    return ::mkdir(path.c_str(), 0755) == 0 || errno == EEXIST;
}
} // namespace

VexelConnectClient::VexelConnectClient()
{
    LoadPersistentValues();
    m_Registered = EngineCallbacks::Get().sessionStateChanged.Register(&OnSessionStateChanged, this);
    RegisterSectionListener("prefs", &OnPrefsSection, &m_RemoteSettings);
    m_RemoteSettings.registered = true;
}

VexelConnectClient::~VexelConnectClient()
{
    if (m_Registered)
        EngineCallbacks::Get().sessionStateChanged.Unregister(&OnSessionStateChanged, this);
    if (m_RemoteSettings.registered)
        UnregisterSectionListener("prefs", &OnPrefsSection, &m_RemoteSettings);
    Stop();
    if (m_ConfigRequest != nullptr)
        DestroyWWW(m_ConfigRequest, true);
    m_ConfigRequest = nullptr;
}

void VexelConnectClient::OnPrefsSection(void* store, const RemoteConfigDocument& document)
{
    static_cast<RemoteSettingsStore*>(store)->OnPrefsSection(document);
}

void VexelConnectClient::OnConnectSection(void* client, const RemoteConfigDocument& document)
{
    VexelConnectClient& self = *static_cast<VexelConnectClient*>(client);
    if (!ReadConnectConfig(document, self.m_Config))
        return;
    if (!self.m_Config.enabled)
        self.m_PendingEvents.clear();
    if (self.m_Config.protocolVersion >= 0)
        self.m_ProtocolVersion = self.m_Config.protocolVersion;
    if (!self.m_Config.eventsEndPoint.empty())
        self.m_EventsUrl = self.m_Config.eventsEndPoint;
    if (self.GetState() == kClientInitialized)
        self.ChangeState(kClientConfigured);
}

void VexelConnectClient::OnSessionStateChanged(void* client, int32_t state, uint64_t sessionId,
                                               uint64_t elapsedMs)
{
    VexelConnectClient& self = *static_cast<VexelConnectClient*>(client);
    const bool changed = sessionId != self.m_LastSessionId;
    self.m_SessionChanged = changed;
    self.m_LastSessionId = sessionId;
    self.m_LastElapsedTime = elapsedMs;
    if (state == kSessionPaused)
    {
        self.ChangeState(kClientPaused);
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
        self.ChangeState(kClientRunning);
        return;
    }
    if (self.ChangeState(kClientRunning) == 1)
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
    rapidjson::StringBuffer keys;
    rapidjson::Writer<rapidjson::StringBuffer> writer(keys);
    writer.StartObject();
    writer.Key("ts");
    writer.Uint64(uint64_t(NowMilliseconds()));
    writer.Key("adsid");
    writer.String(identifier.c_str(), rapidjson::SizeType(identifier.size()));
    writer.Key("ads_tracking");
    writer.Bool(trackingEnabled);
    writer.EndObject();
    QueueEvent("deviceInfo", std::string(keys.GetString(), keys.GetSize()));
}

void VexelConnectClient::QueueEvent(const char* name, const std::string& keys)
{
    std::string text;
    if (m_ProtocolVersion == 0)
    {
        // {"type":"<name>", <keys>}: the keys' object opened after the type.
        text = std::string("{\"type\":\"") + name + "\"";
        if (keys.size() > 2)
            text += "," + keys.substr(1);
        else
            text += "}";
    }
    else
    {
        char type[256];
        std::snprintf(type, sizeof(type), "%s.%s.v%u", kConnectEventPrefix, name,
                      unsigned(m_ProtocolVersion));
        text = std::string("{\"type\":\"") + type + "\",\"msg\":" + keys + "}";
    }
    m_PendingEvents.emplace_back(text.c_str(), text.size());
}

int VexelConnectClient::ChangeState(int32_t requested)
{
    const int32_t current = GetState();
    if (!MayEnter(current, requested))
        return 0;
    m_State.store(requested, std::memory_order_release);
    EnterState(requested);
    return 1;
}

void VexelConnectClient::EnterState(int32_t state)
{
    if (state == kClientInitialized)
    {
        RegisterSectionListener("connect", &OnConnectSection, this);
        if (!m_ConfigBaseUrl.empty())
            FetchRemoteConfig();
    }
    else if (state == kClientStopped)
    {
        UnregisterSectionListener("connect", &OnConnectSection, this);
        if (m_ConfigRequest != nullptr)
        {
            DestroyWWW(m_ConfigRequest, true);
            m_ConfigRequest = nullptr;
        }
    }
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
        m_ConfigBaseUrl = configUrl;
    if (!eventUrl.empty())
        m_EventsUrl = eventUrl;
    ChangeState(kClientInitialized);
    return 1;
}

void VexelConnectClient::Stop()
{
    ChangeState(kClientStopped);
}

void VexelConnectClient::RegisterSectionListener(const char* section, SectionHandler handler, void* userData)
{
    auto& listeners = m_SectionListeners[section];
    for (const auto& entry : listeners)
        if (entry.first == handler && entry.second == userData)
            return;
    listeners.emplace_back(handler, userData);
}

void VexelConnectClient::UnregisterSectionListener(const char* section, SectionHandler handler,
                                                   void* userData)
{
    const auto it = m_SectionListeners.find(section);
    if (it == m_SectionListeners.end())
        return;
    auto& listeners = it->second;
    for (auto entry = listeners.begin(); entry != listeners.end(); ++entry)
        if (entry->first == handler && entry->second == userData)
        {
            listeners.erase(entry);
            return;
        }
}

bool VexelConnectClient::FetchRemoteConfig()
{
    if (m_ConfigBaseUrl.empty())
    {
        LogConfigError("Remote configuration: no request is made: %s%s", "the configuration URL is not set");
        return false;
    }
    if (m_ConfigRequest != nullptr)
        return false;
    const EngineString project = GetCloudProjectId();
    const std::string url = std::string(m_ConfigBaseUrl.c_str()) + "/" + project.c_str() + ".json";
    HeaderHelper headers;
    headers.SetHeader("platform", GetPlatformName(), true);
    if (VexelConnectSettings* settings = GetConnectSettings())
        headers.SetHeader("userid", GetCloudUserId(*settings).c_str(), true);
    if (!m_PersistentValues.configEtag.empty())
        headers.SetHeader("If-None-Match", m_PersistentValues.configEtag.c_str(), true);
    m_ConfigRequest = WWW::Create(url.c_str(), nullptr, -1, headers.GetHeaders());
    return m_ConfigRequest != nullptr;
}

bool VexelConnectClient::PollRemoteConfig()
{
    if (m_ConfigRequest == nullptr)
        return false;
    WWW* request = m_ConfigRequest;
    if (!request->IsDone())
    {
        if (request->GetDataSize() <= kMaxRemoteConfigBytes)
            return false;
        LogConfigError("Remote configuration: the answer of %s is refused: it holds more than %s bytes",
                       request->GetUrl().c_str(), std::to_string(kMaxRemoteConfigBytes).c_str());
        m_ConfigRequest = nullptr;
        DestroyWWW(request, true);
        return true;
    }
    m_ConfigRequest = nullptr;
    const std::string headers = request->GetResponseHeaders().c_str();
    const int status = ResponseStatus(headers);
    const EngineString error = request->GetError();
    if (status == 304)
    {
        DestroyWWW(request, false);
        return true;
    }
    if (!error.empty())
    {
        LogConfigError("Remote configuration: the request to %s failed: %s", request->GetUrl().c_str(),
                       error.c_str());
        DestroyWWW(request, false);
        return true;
    }
    std::string body;
    request->ReadData([&](const uint8_t* bytes, uint32_t count)
                      { body.assign(reinterpret_cast<const char*>(bytes), count); });
    if (ApplyRemoteConfig(body.data(), body.size()))
    {
        const std::string etag = ResponseHeader(headers, "ETag");
        if (!etag.empty())
        {
            m_PersistentValues.configEtag.assign(etag.c_str(), etag.size());
            SavePersistentValues();
        }
    }
    DestroyWWW(request, false);
    return true;
}

bool VexelConnectClient::ApplyRemoteConfig(const char* text, size_t length)
{
    RemoteConfigDocument document;
    EngineString reason;
    if (!document.Parse(text, length, reason))
    {
        LogConfigError("Remote configuration: the document is refused: %s%s", reason.c_str());
        return false;
    }
    // A listener may register or unregister others: the handlers are taken first.
    std::vector<std::pair<SectionHandler, void*>> handlers;
    for (const auto& [section, listeners] : m_SectionListeners)
        if (document.HasMember(section.c_str()))
            handlers.insert(handlers.end(), listeners.begin(), listeners.end());
    for (const auto& [handler, userData] : handlers)
        handler(userData, document);
    return true;
}

EngineString VexelConnectClient::PersistentValuesPath() const
{
    const EngineString documents = GetDocumentsDirectory();
    if (documents.empty())
        return EngineString();
    std::string path =
        std::string(documents.c_str()) + "/Vexel/" + GetCloudProjectId().c_str() + "/Analytics";
    return EngineString(path.c_str());
}

bool VexelConnectClient::SavePersistentValues()
{
    const EngineString text = m_PersistentValues.Write();
    const EngineString folder = PersistentValuesPath();
    if (folder.empty())
        return PlayerPrefs::SetString(kAnalyticsValuesKey, text.c_str());
    const std::string path = std::string(folder.c_str()) + "/values";
    const std::string temporary = path + ".tmp";
    FILE* file = MakeFolders(folder.c_str()) ? std::fopen(temporary.c_str(), "wb") : nullptr;
    bool written = file != nullptr && std::fwrite(text.c_str(), 1, text.size(), file) == text.size();
    if (file != nullptr)
        written = std::fclose(file) == 0 && written;
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        std::remove(temporary.c_str());
        LogConfigError("Remote configuration: the persistent values could not be written to %s%s",
                       path.c_str());
        return false;
    }
    return true;
}

void VexelConnectClient::LoadPersistentValues()
{
    const EngineString folder = PersistentValuesPath();
    std::string text;
    if (folder.empty())
        text = PlayerPrefs::GetString(kAnalyticsValuesKey, "").c_str();
    else if (FILE* file = std::fopen((std::string(folder.c_str()) + "/values").c_str(), "rb"))
    {
        char buffer[4096];
        size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof(buffer), file)) > 0 &&
               text.size() <= kMaxRemoteConfigBytes)
            text.append(buffer, got);
        std::fclose(file);
    }
    if (!text.empty())
        m_PersistentValues.Read(text.data(), text.size());
}
