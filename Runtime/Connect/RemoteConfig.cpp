/*
 * Parses the remote configuration and hands its sections to the parts that use them.
 * RemoteConfigDocument checks size and nesting before it parses and keeps a tree whose root is an
 * object; ReadConnectConfig copies the "connect" section over existing defaults, and
 * RemoteSettingsStore replaces its values from "prefs" under a mutex, then notifies.
 * PersistentValues writes its own JSON and reads it back through the same document class. The
 * cloud user id is looked up in the settings cache, the preferences and a legacy file before a new
 * one is generated.
 */
#include "Runtime/Connect/RemoteConfig.h"
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include "Platform/Device/DeviceFolders.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/ScriptingInvocation.h"
#include "Runtime/Connect/ApplicationInfo.h"
#include "Runtime/Connect/ConnectSettings.h"
#include "Runtime/Jobs/BackgroundWorker.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "Runtime/Utilities/Guid.h"

namespace
{
// RapidJSON's allocator concept over the services client's label.
class CloudAllocator
{
public:
    // Read by RapidJSON's containers to decide whether to free what they took.
    [[maybe_unused]] static const bool kNeedFree = true;
    // RapidJSON's allocator concept expects null for a request of zero bytes.
    void* Malloc(size_t size) { return size == 0 ? nullptr : SK_MALLOC(kMemCloudService, size); }
    void* Realloc(void* original, size_t, size_t newSize)
    {
        // A new size of zero means free, and null is returned so the old pointer is not used
        // again. The old size, which RapidJSON passes second, is not needed.
        if (newSize == 0)
        {
            Free(original);
            return nullptr;
        }
        return SK_REALLOC(kMemCloudService, original, newSize);
    }
    // The concept calls Free without an allocator object, so it must stay static.
    static void Free(void* pointer)
    {
        if (pointer != nullptr)
            SK_FREE(kMemCloudService, pointer);
    }
};

using CloudPool = rapidjson::MemoryPoolAllocator<CloudAllocator>;
using CloudDocument = rapidjson::GenericDocument<rapidjson::UTF8<char>, CloudPool, CloudAllocator>;
using CloudValue = rapidjson::GenericValue<rapidjson::UTF8<char>, CloudPool>;

// Nesting deeper than this is refused, so that no walk over the tree exhausts the stack.
constexpr int kMaxNestingDepth = 64;

// The deepest nesting of arrays and objects in the text (strings skipped); stops counting at limit.
int NestingDepth(const char* text, size_t length, int limit)
{
    int depth = 0, deepest = 0;
    bool inString = false;
    // Counting ends one level past the limit: with a limit of 64, a deeper text returns 65, which
    // is enough for the caller's comparison.
    for (size_t i = 0; i < length && deepest <= limit; ++i)
    {
        const char c = text[i];
        if (inString)
        {
            // The byte after a backslash is skipped, so an escaped quote does not end the string
            // and brackets after it are still taken as text.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        }
        else if (c == '"')
            inString = true;
        else if (c == '{' || c == '[')
            deepest = std::max(deepest, ++depth);
        else if (c == '}' || c == ']')
            --depth;
    }
    return deepest;
}

const CloudValue* FindMember(const CloudValue& object, const char* name)
{
    // RapidJSON's own FindMember requires an object, so other kinds are answered here with null.
    // The returned pointer belongs to the document and lasts as long as that tree is unchanged.
    if (!object.IsObject())
        return nullptr;
    const auto it = object.FindMember(name);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

void ReadBool(const CloudValue& object, const char* name, bool& field)
{
    // A missing member or one of another type leaves the field as it was; the three readers below
    // do the same, which is how defaults survive a partial document.
    if (const CloudValue* value = FindMember(object, name); value != nullptr && value->IsBool())
        field = value->GetBool();
}

void ReadString(const CloudValue& object, const char* name, EngineString& field)
{
    // The length is passed along, so a text with an embedded zero character is not cut short.
    if (const CloudValue* value = FindMember(object, name); value != nullptr && value->IsString())
        field.assign(value->GetString(), value->GetStringLength());
}

void ReadUnsigned(const CloudValue& object, const char* name, uint32_t& field)
{
    // Negative numbers, fractions and values above 32 bits are not unsigned integers to RapidJSON,
    // so -1 or 5.0 leaves the field alone.
    if (const CloudValue* value = FindMember(object, name); value != nullptr && value->IsUint())
        field = value->GetUint();
}

void ReadUnsigned64(const CloudValue& object, const char* name, uint64_t& field)
{
    if (const CloudValue* value = FindMember(object, name); value != nullptr && value->IsUint64())
        field = value->GetUint64();
}

// An integer, a floating number (truncated, within 32 bits) or a text of decimal digits.
bool ReadProtocolVersion(const CloudValue& value, int32_t& out)
{
    // An integer outside 32 bits, such as 3000000000, is neither Int nor Double for RapidJSON and
    // falls through to the final refusal.
    if (value.IsInt())
    {
        out = value.GetInt();
        return true;
    }
    if (value.IsDouble())
    {
        const double real = value.GetDouble();
        // The range is tested before the cast, since converting a double that does not fit an
        // int32_t is undefined. 2.9 passes and becomes 2.
        if (!std::isfinite(real) || real < double(std::numeric_limits<int32_t>::min()) ||
            real > double(std::numeric_limits<int32_t>::max()))
            return false;
        out = int32_t(real);
        return true;
    }
    if (value.IsString())
    {
        const char* text = value.GetString();
        const size_t length = value.GetStringLength();
        // Nine digits reach at most 999999999, which fits an int32_t, so the sum below cannot
        // overflow. Signs and spaces are refused by the digit test.
        if (length == 0 || length > 9)
            return false;
        int32_t number = 0;
        for (size_t i = 0; i < length; ++i)
        {
            if (text[i] < '0' || text[i] > '9')
                return false;
            number = number * 10 + (text[i] - '0');
        }
        out = number;
        return true;
    }
    return false;
}

void LogRefusal(const char* what, const EngineString& reason)
{
    FormatBuffer text("Remote configuration: %s refused: %s", what, reason.c_str());
    LogMessage(text.Text(), 0, __FILE__, __LINE__, kLogModeError);
}

void QueueScriptUpdate(void*)
{
    const ScriptingMethodHandle method =
        Scripting::FindMethodOptional("VexelEngine.dll", "VexelEngine", "RemoteSettings", "CallOnUpdate");
    // The script class or method may be absent from the game's assemblies; the update is then
    // dropped silently.
    if (method.method == nullptr)
        return;
    ScriptingInvocation invocation(method);
    QorvException* exception = nullptr;
    invocation.Invoke(&exception);
}

void NotifyScripts(void*)
{
    // The script call is posted to the main thread and not made here, so the thread that delivers
    // a section does not run script code.
    GetBackgroundWorker().PostMainThreadCallback(&QueueScriptUpdate, nullptr);
}

// The text "<a>/<b>/<c>/values".
std::string JoinValuesPath(const char* root, const char* project, const char* folder)
{
    // With root "/data", project "p1" and folder "Analytics" the result is
    // "/data/Vexel/p1/Analytics/values".
    return std::string(root) + "/Vexel/" + project + "/" + folder + "/values";
}

bool ReadWholeFile(const std::string& path, std::string& out)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    char buffer[4096];
    size_t got = 0;
    out.clear();
    // Reading stops once the text has passed the size limit, so it exceeds that limit by at most
    // one buffer. The result is still true, and an empty file also gives true with an empty text.
    while ((got = std::fread(buffer, 1, sizeof(buffer), file)) > 0 && out.size() <= kMaxRemoteConfigBytes)
        out.append(buffer, got);
    std::fclose(file);
    return true;
}
} // namespace

struct RemoteConfigDocument::Tree
{
    CloudDocument document;
};

RemoteConfigDocument::RemoteConfigDocument() : m_Tree(new Tree) {}
RemoteConfigDocument::~RemoteConfigDocument() = default;

bool RemoteConfigDocument::Parse(const char* text, size_t length, EngineString& error)
{
    // The old tree is dropped first, so after a failed parse the document is an empty object and
    // lookups find nothing from an earlier text.
    m_Tree->document.SetObject();
    // Null is treated as an empty text, which the parser then reports as an error like any other.
    if (text == nullptr)
        length = 0;
    if (length > kMaxRemoteConfigBytes)
    {
        FormatBuffer message("the document holds %zu bytes, more than %zu", length, kMaxRemoteConfigBytes);
        error.assign(message.Text());
        return false;
    }
    // This scan runs ahead of the parser so that an over-deep text is turned away before a tree is
    // built from it.
    if (NestingDepth(text, length, kMaxNestingDepth) > kMaxNestingDepth)
    {
        FormatBuffer message("the document nests deeper than %d levels", kMaxNestingDepth);
        error.assign(message.Text());
        return false;
    }
    CloudDocument parsed;
    // The iterative flag keeps the parser from recursing once per nesting level.
    parsed.Parse<rapidjson::kParseIterativeFlag>(length == 0 ? "" : text, length);
    if (parsed.HasParseError())
    {
        FormatBuffer message("no JSON (%s at byte %zu)", rapidjson::GetParseError_En(parsed.GetParseError()),
                             parsed.GetErrorOffset());
        error.assign(message.Text());
        return false;
    }
    if (!parsed.IsObject())
    {
        error.assign("its root is no object");
        return false;
    }
    // Parsing went into a local document, so the member changes only after all checks pass. Swap
    // exchanges the memory pools along with the values, so the tree stays valid when the local one
    // is destroyed.
    m_Tree->document.Swap(parsed);
    return true;
}

bool RemoteConfigDocument::HasMember(const char* section) const
{
    // A member whose value is JSON null still counts as present.
    return FindMember(m_Tree->document, section) != nullptr;
}

// Returns true once the "connect" object exists, even if the session or grouping parts are
// missing. Fields the document does not supply keep the values the caller passed in.
bool ReadConnectConfig(const RemoteConfigDocument& document, ConnectConfig& config)
{
    const CloudValue* connect = FindMember(document.GetTree().document, "connect");
    if (connect == nullptr || !connect->IsObject())
        return false;
    ReadBool(*connect, "enabled", config.enabled);
    ReadString(*connect, "events_end_point", config.eventsEndPoint);
    ReadString(*connect, "events_new_end_point", config.eventsNewEndPoint);
    // The result is ignored on purpose of the default: an unreadable version leaves the current
    // one standing.
    if (const CloudValue* version = FindMember(*connect, "protocol_version"))
        ReadProtocolVersion(*version, config.protocolVersion);
    ReadUnsigned(*connect, "app_running_event_timeout_in_sec", config.appRunningEventTimeoutInSec);

    const CloudValue* session = FindMember(*connect, "session");
    if (session == nullptr || !session->IsObject())
        return true;
    // Zero is treated as not given and keeps the earlier timeout.
    if (const CloudValue* timeout = FindMember(*session, "resume_timeout_in_sec");
        timeout != nullptr && timeout->IsInt() && timeout->GetInt() != 0)
        config.session.resumeTimeoutInSec = timeout->GetInt();
    if (const CloudValue* retries = FindMember(*session, "dispatch_retry_in_sec");
        retries != nullptr && retries->IsArray())
    {
        std::vector<uint32_t> kept;
        const rapidjson::SizeType count = retries->Size();
        // The cap counts the elements looked at, not those kept. Within it, [0, 5, "x", 10] yields
        // 5 and 10.
        for (rapidjson::SizeType i = 0; i < count && i < kMaxDispatchRetries; ++i)
        {
            const CloudValue& element = (*retries)[i];
            if (element.IsUint() && element.GetUint() != 0)
                kept.push_back(element.GetUint());
        }
        // The new list replaces the old one as a whole, but a list without a usable entry leaves
        // the old one in force.
        if (!kept.empty())
            config.session.dispatchRetryInSec = std::move(kept);
    }
    const CloudValue* grouping = FindMember(*session, "grouping");
    if (grouping == nullptr || !grouping->IsObject())
        return true;
    GroupingConfig& g = config.session.grouping;
    ReadUnsigned(*grouping, "max_num_in_queue", g.maxNumInQueue);
    ReadUnsigned(*grouping, "max_num_in_group", g.maxNumInGroup);
    ReadUnsigned(*grouping, "min_wait_num_in_group", g.minWaitNumInGroup);
    ReadUnsigned(*grouping, "max_timeout_in_sec", g.maxTimeoutInSec);
    ReadUnsigned(*grouping, "archived_session_expiry_time_in_sec", g.archivedSessionExpiryTimeInSec);
    ReadUnsigned(*grouping, "max_continuous_request", g.maxContinuousRequest);
    ReadUnsigned(*grouping, "max_continuous_request_timeout_in_sec", g.maxContinuousRequestTimeoutInSec);
    return true;
}

void RemoteSettingsStore::SetNotify(Notify notify, void* userData)
{
    // OnPrefsSection reads this pair without the mutex, so it must not change while a section may
    // arrive. A null function selects NotifyScripts.
    m_Notify = notify;
    m_NotifyData = userData;
}

// A missing section changes nothing and notifies nobody; an empty object clears all values and
// still notifies.
bool RemoteSettingsStore::OnPrefsSection(const RemoteConfigDocument& document)
{
    const CloudValue* prefs = FindMember(document.GetTree().document, "prefs");
    if (prefs == nullptr || !prefs->IsObject())
        return false;
    {
        // The lock covers just this block. The notification follows after it is released, so a
        // callback can call Find or GetEntries, which take the same mutex.
        Mutex::AutoLock lock(m_Mutex);
        m_Values.clear();
        for (auto it = prefs->MemberBegin(); it != prefs->MemberEnd(); ++it)
        {
            // Each member gets a value of its own: nothing of an earlier member is reused.
            RemoteSettingValue value;
            const CloudValue& member = it->value;
            // Integers must be tested before IsNumber, which is true for them too: 3 is stored as
            // kInt, 3.5 as kDouble, and 18446744073709551615, being beyond int64_t, also as
            // kDouble.
            if (member.IsInt64())
            {
                value.kind = RemoteSettingValue::kInt;
                value.integer = member.GetInt64();
            }
            else if (member.IsNumber())
            {
                value.kind = RemoteSettingValue::kDouble;
                value.real = member.GetDouble();
            }
            else if (member.IsBool())
            {
                value.kind = RemoteSettingValue::kBool;
                // Booleans share the integer field, as 1 or 0; the kind tells them apart.
                value.integer = member.GetBool() ? 1 : 0;
            }
            else if (member.IsString())
            {
                value.kind = RemoteSettingValue::kString;
                value.text.assign(member.GetString(), member.GetStringLength());
            }
            else
            {
                FormatBuffer text(
                    "Remote configuration: the setting \"%s\" is left out: its value is no number, "
                    "boolean or text",
                    it->name.GetString());
                LogMessage(text.Text(), 0, __FILE__, __LINE__, kLogModeWarning);
                continue;
            }
            // If a name occurs twice, the later member wins.
            m_Values[std::string(it->name.GetString(), it->name.GetStringLength())] = std::move(value);
        }
    }
    (m_Notify != nullptr ? m_Notify : &NotifyScripts)(m_NotifyData);
    return true;
}

bool RemoteSettingsStore::Find(const std::string& key, RemoteSettingValue& value) const
{
    Mutex::AutoLock lock(m_Mutex);
    const auto it = m_Values.find(key);
    if (it == m_Values.end())
        return false;
    // The value is copied out under the lock, so the caller keeps it even if a new section clears
    // the map. On a miss it is left untouched.
    value = it->second;
    return true;
}

size_t RemoteSettingsStore::GetCount() const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Values.size();
}

std::vector<std::pair<std::string, RemoteSettingValue>> RemoteSettingsStore::GetEntries() const
{
    Mutex::AutoLock lock(m_Mutex);
    // The entries are a copy in the map's order, detached from later changes.
    return {m_Values.begin(), m_Values.end()};
}

void PersistentValues::Reset()
{
    // The engine and application versions are not reset; they keep their last values.
    appInfoHash = 0;
    appInstalled = false;
    configEtag.clear();
    customEventTime = 0;
    customEventCount = 0;
}

EngineString PersistentValues::Write() const
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    // Read looks for these exact key names, so a renamed key must change in both methods or its
    // value is lost on the next load.
    writer.Key("config_etag");
    writer.String(configEtag.c_str(), rapidjson::SizeType(configEtag.size()));
    writer.Key("app_info_hash");
    writer.Uint(appInfoHash);
    writer.Key("app_installed");
    writer.Bool(appInstalled);
    writer.Key("engine_ver");
    writer.String(engineVersion.c_str(), rapidjson::SizeType(engineVersion.size()));
    writer.Key("app_ver");
    writer.String(appVersion.c_str(), rapidjson::SizeType(appVersion.size()));
    writer.Key("custom_event_time");
    writer.Uint64(customEventTime);
    writer.Key("custom_event_count");
    writer.Uint(customEventCount);
    writer.EndObject();
    return EngineString(buffer.GetString(), buffer.GetSize());
}

bool PersistentValues::Read(const char* text, size_t length)
{
    RemoteConfigDocument document;
    EngineString error;
    // A refused text leaves all fields unchanged, and a missing key leaves its own field
    // unchanged, so values from before the call can remain.
    if (!document.Parse(text, length, error))
    {
        LogRefusal("the persistent values", error);
        return false;
    }
    const CloudValue& root = document.GetTree().document;
    ReadString(root, "config_etag", configEtag);
    ReadUnsigned(root, "app_info_hash", appInfoHash);
    ReadBool(root, "app_installed", appInstalled);
    ReadString(root, "engine_ver", engineVersion);
    ReadString(root, "app_ver", appVersion);
    ReadUnsigned64(root, "custom_event_time", customEventTime);
    ReadUnsigned(root, "custom_event_count", customEventCount);
    return true;
}

EngineString ReadLegacyCloudUserId(const char* persistentDataPath, const char* cloudProjectId)
{
    if (persistentDataPath == nullptr || cloudProjectId == nullptr)
        return EngineString();
    std::string text;
    // The second folder is tried only when the first file cannot be opened; a first file that
    // opens but holds no id ends the search.
    if (!ReadWholeFile(JoinValuesPath(persistentDataPath, cloudProjectId, "Analytics"), text) &&
        !ReadWholeFile(JoinValuesPath(persistentDataPath, cloudProjectId, "Cloud/Analytics"), text))
        return EngineString();
    // The marker is matched byte for byte, so a file with a space after the colon is not
    // recognised.
    static const char kMarker[] = "\"userid\":\"";
    const size_t start = text.find(kMarker);
    if (start == std::string::npos)
        return EngineString();
    // sizeof counts the terminating zero, hence the minus one. In {"userid":"ab12"} the marker
    // starts at 1, the id at 11, and the closing quote is at 15, which gives "ab12".
    const size_t from = start + sizeof(kMarker) - 1;
    const size_t end = text.find('"', from);
    if (end == std::string::npos)
        return EngineString();
    return EngineString(text.data() + from, end - from);
}

EngineString GetCloudUserId(VexelConnectSettings& settings)
{
    // Once cached, the id is returned without touching the preferences or files again.
    if (!settings.cloudUserId.empty())
        return settings.cloudUserId;
    settings.cloudUserId = PlayerPrefs::GetString(kCloudUserIdKey, "");
    if (!settings.cloudUserId.empty() && settings.cloudUserId != "00000000000000000000000000000000")
        return settings.cloudUserId;
    settings.cloudUserId =
        ReadLegacyCloudUserId(GetDocumentsDirectory().c_str(), GetCloudProjectId().c_str());
    if (!settings.cloudUserId.empty())
    {
        // The legacy id moves into the preferences, so later runs find it there and need not read
        // the old file.
        PlayerPrefs::SetString(kCloudUserIdKey, settings.cloudUserId.c_str());
        return settings.cloudUserId;
    }
    GUID guid;
    // If no GUID can be made, the cache stays empty and the next call goes through the sources
    // again.
    if (!GenerateGuid(guid))
    {
        settings.cloudUserId.clear();
        return settings.cloudUserId;
    }
    settings.cloudUserId = GuidToString(guid);
    PlayerPrefs::SetString(kCloudUserIdKey, settings.cloudUserId.c_str());
    // A new id exists nowhere else, so it is written out at once; a legacy id could still be read
    // from its file.
    PlayerPrefs::Sync();
    return settings.cloudUserId;
}
