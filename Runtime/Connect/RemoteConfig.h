#pragma once
// The services client's remote configuration: a JSON object of sections fetched as
// "%s/%s.json" (configuration base URL, cloud project id). This header holds its parse, the
// "connect" section that tunes the client (ReadConnectConfig), the "prefs" section that fills the
// remote settings store for scripts (OnPrefsSection), the persistent values kept between runs and
// the cloud user id.
//
// Outside text is refused cleanly: a document larger than kMaxRemoteConfigBytes, one that is no
// JSON or whose root is no object is logged ("Remote configuration: ...") and leaves every value as
// it was; a member of the wrong type is ignored.
//
// Thread rules: parsing and the section readers on any thread; the store under its own mutex;
// GetCloudUserId on the main thread.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Threads/Mutex.h"

struct VexelConnectSettings;

constexpr size_t kMaxRemoteConfigBytes = 1024 * 1024;
// The most "dispatch_retry_in_sec" elements read.
constexpr size_t kMaxDispatchRetries = 20;

struct GroupingConfig
{
    uint32_t maxNumInQueue = 300;
    uint32_t maxNumInGroup = 30;
    uint32_t minWaitNumInGroup = 1;
    uint32_t maxTimeoutInSec = 300;
    uint32_t archivedSessionExpiryTimeInSec = 2592000;
    uint32_t maxContinuousRequest = 20;
    uint32_t maxContinuousRequestTimeoutInSec = 60;
};

struct SessionConfig
{
    int32_t resumeTimeoutInSec = 1800;
    std::vector<uint32_t> dispatchRetryInSec{1, 2, 30, 60, 120, 300};
    GroupingConfig grouping;
};

// The "connect" section. The endpoints are settings with no built-in host: empty until the
// configuration or the connect settings give them.
struct ConnectConfig
{
    bool enabled = true;
    EngineString eventsEndPoint;
    EngineString eventsNewEndPoint;
    EngineString configBaseUrl;   // not read from the section
    int32_t protocolVersion = -1; // -1: keep the client's version
    uint32_t appRunningEventTimeoutInSec = 3600;
    SessionConfig session;
};

// A parsed configuration document (the JSON tree stays inside).
class RemoteConfigDocument
{
public:
    RemoteConfigDocument();
    ~RemoteConfigDocument();
    RemoteConfigDocument(const RemoteConfigDocument&) = delete;
    RemoteConfigDocument& operator=(const RemoteConfigDocument&) = delete;

    // Parses a whole document; false with error set (and the document empty) when it is too large,
    // no JSON, or its root no object. Nothing is logged here.
    bool Parse(const char* text, size_t length, EngineString& error);
    bool HasMember(const char* section) const;

    struct Tree;
    const Tree& GetTree() const { return *m_Tree; }

private:
    std::unique_ptr<Tree> m_Tree;
};

// Reads member "connect" (an object) into config; a missing key or one of the wrong type leaves
// its field. "protocol_version" takes an integer, a floating number (truncated) or a text of
// decimal digits; "resume_timeout_in_sec" 0 keeps the value; "dispatch_retry_in_sec" keeps its
// first 20 elements without zeros and replaces the list only when that is not empty. False when
// the document has no "connect" object.
bool ReadConnectConfig(const RemoteConfigDocument& document, ConnectConfig& config);

// One remote setting: kind 0 integer, 1 floating, 2 boolean, 3 text.
struct RemoteSettingValue
{
    enum Kind : int32_t
    {
        kInt = 0,
        kDouble = 1,
        kBool = 2,
        kString = 3,
    };
    Kind kind = kInt;
    int64_t integer = 0;
    double real = 0.0;
    EngineString text;
};

// The "prefs" settings for scripts. Invariant: the map is read and replaced only under the
// store's mutex; the scripts' notification runs after the mutex is released.
class RemoteSettingsStore
{
public:
    // What tells the scripts that the settings changed; the default queues a call of
    // VexelEngine.RemoteSettings.CallOnUpdate for the main thread (nothing when the script API
    // has no such class).
    using Notify = void (*)(void* userData);
    void SetNotify(Notify notify, void* userData);

    // The "prefs" section listener: with a "prefs" object, replaces the map with its members
    // (integers within 64 bits kind 0, other numbers kind 1, booleans kind 2, texts kind 3; a
    // member of another type is left out, logged) and notifies once. False without one.
    bool OnPrefsSection(const RemoteConfigDocument& document);

    bool Find(const std::string& key, RemoteSettingValue& value) const;
    size_t GetCount() const;
    std::vector<std::pair<std::string, RemoteSettingValue>> GetEntries() const;

    bool registered = false;

private:
    mutable Mutex m_Mutex;
    std::map<std::string, RemoteSettingValue> m_Values;
    Notify m_Notify = nullptr;
    void* m_NotifyData = nullptr;
};

// The client's values kept between runs, as one JSON text.
struct PersistentValues
{
    EngineString configEtag;
    EngineString engineVersion;
    EngineString appVersion;
    uint32_t appInfoHash = 0;
    bool appInstalled = false;
    uint64_t customEventTime = 0;
    uint32_t customEventCount = 0;

    // Clears the hash, the installed flag, the entity tag, the custom-event time and count.
    void Reset();
    // {"config_etag", "app_info_hash", "app_installed", "engine_ver", "app_ver",
    //  "custom_event_time", "custom_event_count"} in that order.
    EngineString Write() const;
    // Takes the keys present with the right type; false (values untouched, logged) for a text that
    // is no JSON object.
    bool Read(const char* text, size_t length);
};

// The cloud user id, cached in the settings: the cache, else the preference "vexel.cloud_userid"
// (empty or 32 zeros count as missing), else the legacy values file, else a new random id (a
// version-4 UUID as 32 lower-case hexadecimal digits), stored in the preference and written out.
constexpr const char* kCloudUserIdKey = "vexel.cloud_userid";
EngineString GetCloudUserId(VexelConnectSettings& settings);
// The "userid" of the legacy values file "values" in "<persistent data path>/Vexel/<cloud project
// id>/Analytics", else in ".../Cloud/Analytics"; empty when neither opens or it has none.
EngineString ReadLegacyCloudUserId(const char* persistentDataPath, const char* cloudProjectId);
