/*
 * Answers the social plug-in's C entry functions from one in-process session, a cached login and
 * scripted logins, dialog outcomes and graph answers. Everything shared sits in one StandIn object
 * that is reached through Locked. An entry function typically checks the system version and the
 * session, changes or records state under the lock, builds a JSON answer, and posts it after the
 * lock is released. Init has to come first, because it names the receiver of the messages and
 * creates the session the other calls work on. The namespace functions queue scripts beforehand
 * and read back what was recorded.
 */
#include "Platform/Plugins/SocialNetworkBridge.h"

#include <sys/stat.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include "Platform/Device/DeviceInfo.h"
#include "Platform/Plugins/BridgeProtocol.h"
#include "Runtime/Logging/Check.h"

namespace
{
constexpr const char* kStateMethod = "OnFacebookSessionStateChanged";
constexpr const char* kDialogMethod = "OnFacebookSessionDialogComplete";
constexpr const char* kRequestMethod = "OnFacebookSessionRequestComplete";
// The largest photo file an upload reads.
constexpr long kMaxPhotoFileBytes = 32l << 20;

// The session Init creates. Its permissions start as the ones asked for at Init and only grow
// afterwards; its token is present after a successful login or when Init found a cached one.
struct Session
{
    int32_t state = kSocialStateCreated;
    std::vector<std::string> permissions;
    // The token data, when the session has one.
    std::optional<SocialLogin> token;
};

// State of the plug-in and of the SDK behind it, guarded by one mutex. A field added here also
// needs a line in Reset, which restores the fields one by one because a mutex cannot be assigned.
struct StandIn
{
    std::mutex lock;
    // Module state of the plug-in.
    int32_t logLevel = 5;
    int32_t defaultAudience = 20;
    // Cached major version of the system; a negative value means it has not been worked out yet.
    int32_t majorVersion = -1;
    std::optional<std::string> systemVersion;
    std::optional<std::string> receiverName;
    // The cookie given at Init, which goes with session state messages. Dialog, graph and upload
    // answers carry the cookie of their own call instead.
    int32_t cookie = 0;
    // The SDK.
    std::optional<Session> session;
    // Outlives the session: Close keeps it unless told to clear it, and the next Init starts the
    // new session from it.
    std::optional<SocialLogin> cachedToken;
    std::deque<SocialLogin> logins;
    std::map<std::string, SocialDialogOutcome> dialogScripts;
    std::map<std::string, SocialGraphAnswer> graphAnswers;
    std::vector<std::string> initPermissions;
    std::vector<std::pair<std::string, int32_t>> permissionRequests;
    std::vector<SocialDialogShown> dialogs;
    std::vector<SocialGraphRequest> graphRequests;
    std::vector<SocialUpload> uploads;
    std::string applicationId = "0";
    int32_t activations = 0;
};

StandIn& Shared()
{
    static StandIn standIn;
    return standIn;
}

// Runs the work with the mutex held and returns its result by value, so getters hand out copies
// that stay valid after the unlock. The mutex is not recursive: work must not call anything that
// uses Locked itself, such as LogAtLevel, HasSession or SessionState, or the thread would
// deadlock.
template <class Work> auto Locked(Work&& work)
{
    StandIn& standIn = Shared();
    std::lock_guard<std::mutex> hold(standIn.lock);
    return work(standIn);
}

// Takes no lock and ignores the log level, so it can be called from work that runs inside Locked.
void LogLine(const std::string& line)
{
    bridge::WriteBridgeLog(bridge::BridgeLog::kSocial, line.c_str());
}

// Writes the line when the plug-in's level is at most `level`.
void LogAtLevel(int32_t level, const std::string& line)
{
    // The level is copied out first and the line written without the lock. With the initial level
    // 5, a line of level 2 is skipped (5 <= 2 is false) and a line of level 6 is written.
    if (Locked([](StandIn& standIn) { return standIn.logLevel; }) <= level)
        LogLine(line);
}

// Cuts at each comma without trimming, and keeps empty parts: "a,,b" gives "a", "" and "b", and
// "a," gives "a" and "". Null and empty text give no parts at all.
std::vector<std::string> SplitPermissions(const char* text)
{
    std::vector<std::string> parts;
    if (text == nullptr || *text == '\0')
        return parts;
    std::string rest(text);
    size_t start = 0;
    for (;;)
    {
        const size_t comma = rest.find(',', start);
        parts.push_back(rest.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return parts;
}

std::string Join(const std::vector<std::string>& parts)
{
    std::string joined;
    for (const std::string& part : parts)
    {
        // The comma depends on the text so far, not on the position, so empty parts at the front
        // leave no trace: "" and "a" give "a", while "a" and "" give "a,".
        if (!joined.empty())
            joined += ',';
        joined += part;
    }
    return joined;
}

using Writer = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

// Writes an "error" member into the object the caller has open. Category, notify flag and user
// message appear only when they are set; "errorcode" is written in each case, so the object is
// never empty.
void WriteError(Writer& writer, const SocialNetworkError& error)
{
    writer.Key("error");
    writer.StartObject();
    if (error.category)
    {
        writer.Key("category");
        writer.String(SocialNetworkStandIn::CategoryName(*error.category));
    }
    if (error.shouldNotifyUser)
    {
        writer.Key("fbshouldnotifyuser");
        writer.Bool(*error.shouldNotifyUser);
    }
    if (!error.userMessage.empty())
    {
        writer.Key("useractionmessage");
        writer.String(error.userMessage.c_str(), rapidjson::SizeType(error.userMessage.size()));
    }
    writer.Key("errorcode");
    writer.Int(error.code);
    writer.EndObject();
}

// An answer object: "cookie", then "result" from a JSON text when there is one (a text that is not
// JSON is left out, logged), then "error".
std::string AnswerJson(int32_t cookie, const std::string& resultJson,
                       const std::optional<SocialNetworkError>& error)
{
    // Callers run this inside Locked, which is why the failure below is reported with LogLine and
    // not LogAtLevel.
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writer.StartObject();
    writer.Key("cookie");
    writer.Int(cookie);
    if (!resultJson.empty())
    {
        rapidjson::Document result;
        result.Parse(resultJson.c_str(), resultJson.size());
        if (result.HasParseError())
            LogLine("FacebookVexelPlugin: a result that is not JSON is left out");
        else
        {
            writer.Key("result");
            // The parsed value is replayed into the writer rather than pasted as text, so the
            // answer stays valid JSON and takes on the writer's layout.
            result.Accept(writer);
        }
    }
    if (error)
        WriteError(writer, *error);
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

// Body of a session state message. The state goes out by name, so a receiver sees "OPENED" and not
// the number.
std::string StateJson(int32_t cookie, int32_t state, const std::optional<SocialNetworkError>& error)
{
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writer.StartObject();
    writer.Key("cookie");
    writer.Int(cookie);
    writer.Key("state");
    writer.String(SocialNetworkStandIn::StateName(state));
    if (error)
        WriteError(writer, *error);
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

// A message to the receiver named at Init; none without a name.
void Post(const std::optional<std::string>& receiver, const char* method, const std::string& payload)
{
    SK_REFUSE_IF_VOID(!receiver.has_value(),
                      "FacebookVexelPlugin: no receiver was named at init, %s is dropped", method);
    // The name can be dereferenced here because the check above has already left the function when
    // there is none.
    bridge::PostMessage(receiver->c_str(), method, payload.c_str());
}

// The state handler: the session moved to `state`; the answer goes to the receiver of Init.
struct StateChange
{
    std::optional<std::string> receiver;
    int32_t cookie = 0;
    int32_t state = 0;
    std::optional<SocialNetworkError> error;
};

// Has to be called with the lock released, after the work that filled the list. Changes go out in
// the order they happened, so a first login is heard as OPENING and then OPENED.
void SendStateChanges(const std::vector<StateChange>& changes)
{
    for (const StateChange& change : changes)
    {
        LogLine("FacebookVexelPlugin onStatusCallback");
        Post(change.receiver, kStateMethod, StateJson(change.cookie, change.state, change.error));
    }
}

// Moves the session (under the lock) and notes the handler's call.
void MoveSession(StandIn& standIn, int32_t state, std::vector<StateChange>& changes,
                 std::optional<SocialNetworkError> error = std::nullopt)
{
    // Needs an existing session, as the optional is dereferenced unchecked. Receiver and cookie
    // are copied with the change, so a later Init cannot redirect a message that is already
    // queued.
    standIn.session->state = state;
    changes.push_back({standIn.receiverName, standIn.cookie, state, std::move(error)});
}

// A session whose permissions were extended counts as open too, so opening it again does nothing
// and further requests are granted.
bool IsOpen(int32_t state)
{
    return state == kSocialStateOpened || state == kSocialStateOpenedTokenUpdated;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Strict check of the whole text: it refuses stray continuation bytes, cut sequences, overlong
// forms, surrogates and code points above 0x10FFFF. Empty text is valid.
bool ValidUtf8(const std::string& text)
{
    size_t at = 0;
    while (at < text.size())
    {
        const unsigned char lead = static_cast<unsigned char>(text[at]);
        // The lead byte tells how many bytes follow and supplies the top bits. For E2 82 AC, extra
        // is 2 and point starts at 2; the following bytes make it 130 and then 8364, which is
        // 0x20AC.
        size_t extra = 0;
        uint32_t point = 0;
        if (lead < 0x80)
            extra = 0, point = lead;
        else if ((lead & 0xE0) == 0xC0)
            extra = 1, point = lead & 0x1F;
        else if ((lead & 0xF0) == 0xE0)
            extra = 2, point = lead & 0x0F;
        else if ((lead & 0xF8) == 0xF0)
            extra = 3, point = lead & 0x07;
        else
            return false;
        // Checked before the inner loop so that it never reads past the end of a sequence cut
        // short.
        if (at + extra >= text.size())
            return false;
        for (size_t next = 1; next <= extra; ++next)
        {
            const unsigned char c = static_cast<unsigned char>(text[at + next]);
            if ((c & 0xC0) != 0x80)
                return false;
            point = (point << 6) | (c & 0x3F);
        }
        // Smallest code point that needs each length, indexed by the number of following bytes. C0
        // 80 decodes to 0, which is below 0x80, and is refused as overlong.
        static constexpr uint32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
        if (point < kSmallest[extra] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
            return false;
        at += extra + 1;
    }
    return true;
}

// Percent escapes decoded; nullopt when an escape is broken or the bytes are not UTF-8.
std::optional<std::string> PercentDecode(const std::string& text)
{
    // A plus sign is left as it is; only percent escapes change. "a%20b" becomes "a b".
    std::string decoded;
    for (size_t at = 0; at < text.size(); ++at)
    {
        if (text[at] != '%')
        {
            decoded += text[at];
            continue;
        }
        // Both digits must exist: in "%4" the index 0 + 2 reaches the size 2 and the text is
        // refused, while "%41" passes and gives "A".
        if (at + 2 >= text.size())
            return std::nullopt;
        const int high = HexDigit(text[at + 1]);
        const int low = HexDigit(text[at + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        decoded += static_cast<char>(high * 16 + low);
        // Skips the two digits; the loop's own increment steps over the percent sign.
        at += 2;
    }
    // Checked on the finished text, because one character may be spread over several escapes and a
    // single decoded byte says nothing about validity.
    if (!ValidUtf8(decoded))
        return std::nullopt;
    return decoded;
}

// The parameters text as a JSON object; false (logged with the function's line) when it does not
// parse, false without a line when it is another JSON value.
bool ParametersAreObject(const char* parametersJson, const char* errorLine)
{
    // The document serves only as a check and is thrown away; callers record the original text. An
    // array such as [1] parses and is therefore refused without a log line.
    rapidjson::Document parameters;
    if (parametersJson != nullptr)
        parameters.Parse(parametersJson);
    if (parametersJson == nullptr || parameters.HasParseError())
    {
        LogLine(errorLine);
        return false;
    }
    return parameters.IsObject();
}

std::string Text(const char* text)
{
    return text != nullptr ? text : "";
}

// Starts a photo request on the active session with the bytes; the caller checked the session.
void StartPhotoRequest(std::vector<uint8_t> picture, const char* graphPath, const char* caption,
                       int32_t cookie)
{
    // Receiver and answer are filled under the lock and used after it, so the message is posted
    // with the mutex free and a receiver that calls back into the plug-in does not block on it.
    std::optional<std::string> receiver;
    std::string answer;
    Locked(
        [&](StandIn& standIn)
        {
            SocialUpload upload;
            upload.path = Text(graphPath);
            upload.method = "POST";
            // A null and an empty caption are treated alike: the upload then carries none.
            if (caption != nullptr && *caption != '\0')
                upload.caption = caption;
            upload.picture = std::move(picture);
            standIn.uploads.push_back(std::move(upload));
            receiver = standIn.receiverName;
            // The id is the number of uploads recorded so far, this one included, so the first
            // upload after a Reset answers with id "1". The push above has to come first.
            answer = AnswerJson(cookie, "{\"id\": \"" + std::to_string(standIn.uploads.size()) + "\"}",
                                std::nullopt);
        });
    Post(receiver, kRequestMethod, answer);
}

bool HasSession()
{
    return Locked([](StandIn& standIn) { return standIn.session.has_value(); });
}
} // namespace

namespace SocialNetworkStandIn
{
void SetSystemVersion(const std::string& version)
{
    Locked(
        [&](StandIn& standIn)
        {
            standIn.systemVersion = version;
            // Drops the cached major version, otherwise a support check made earlier would keep
            // its old result.
            standIn.majorVersion = -1;
        });
}

void SetCachedToken(const SocialLogin& cached)
{
    Locked([&](StandIn& standIn) { standIn.cachedToken = cached; });
}

bool HasCachedToken()
{
    return Locked([](StandIn& standIn) { return standIn.cachedToken.has_value(); });
}

void ScriptLogin(const SocialLogin& login)
{
    Locked([&](StandIn& standIn) { standIn.logins.push_back(login); });
}

void ScriptDialog(const std::string& dialogName, const SocialDialogOutcome& outcome)
{
    // One outcome per dialog name: a later script replaces the earlier one, and showing the dialog
    // does not use it up. Scripted logins, in contrast, are consumed one by one.
    Locked([&](StandIn& standIn) { standIn.dialogScripts[dialogName] = outcome; });
}

void SetGraphAnswer(const std::string& path, const SocialGraphAnswer& answer)
{
    Locked([&](StandIn& standIn) { standIn.graphAnswers[path] = answer; });
}

int32_t SessionState()
{
    // Returns -1 when there is no session, which GetSessionState turns into a null text.
    return Locked([](StandIn& standIn) { return standIn.session ? standIn.session->state : -1; });
}

std::vector<std::string> InitPermissions()
{
    return Locked([](StandIn& standIn) { return standIn.initPermissions; });
}

int32_t DefaultAudience()
{
    return Locked([](StandIn& standIn) { return standIn.defaultAudience; });
}

int32_t LogLevel()
{
    return Locked([](StandIn& standIn) { return standIn.logLevel; });
}

std::vector<std::pair<std::string, int32_t>> PermissionRequests()
{
    return Locked([](StandIn& standIn) { return standIn.permissionRequests; });
}

std::vector<SocialDialogShown> DialogsShown()
{
    return Locked([](StandIn& standIn) { return standIn.dialogs; });
}

std::vector<SocialGraphRequest> GraphRequests()
{
    return Locked([](StandIn& standIn) { return standIn.graphRequests; });
}

std::vector<SocialUpload> Uploads()
{
    return Locked([](StandIn& standIn) { return standIn.uploads; });
}

int32_t ActivationCount()
{
    return Locked([](StandIn& standIn) { return standIn.activations; });
}

void Reset()
{
    // Puts each field back to its initial value from StandIn; the numbers here have to match the
    // initialisers there. The receiver goes too, so messages are dropped until the next Init names
    // one.
    Locked(
        [](StandIn& standIn)
        {
            standIn.logLevel = 5;
            standIn.defaultAudience = 20;
            standIn.majorVersion = -1;
            standIn.systemVersion.reset();
            standIn.receiverName.reset();
            standIn.cookie = 0;
            standIn.session.reset();
            standIn.cachedToken.reset();
            standIn.logins.clear();
            standIn.dialogScripts.clear();
            standIn.graphAnswers.clear();
            standIn.initPermissions.clear();
            standIn.permissionRequests.clear();
            standIn.dialogs.clear();
            standIn.graphRequests.clear();
            standIn.uploads.clear();
            standIn.applicationId = "0";
            standIn.activations = 0;
        });
}

// Exact, case-sensitive match. 0 stands for a missing or unknown name, and RequestPermissions
// relies on that to ignore a publish request without a usable audience.
int32_t ParseAudience(const char* name)
{
    if (name == nullptr)
        return 0;
    if (std::strcmp(name, "ONLY_ME") == 0)
        return 10;
    if (std::strcmp(name, "FRIENDS") == 0)
        return 20;
    if (std::strcmp(name, "EVERYONE") == 0)
        return 30;
    return 0;
}

const char* StateName(int32_t state)
{
    switch (state)
    {
    case kSocialStateCreatedTokenLoaded:
        return "CREATED_TOKEN_LOADED";
    case kSocialStateOpening:
        return "OPENING";
    case kSocialStateClosedLoginFailed:
        return "CLOSED_LOGIN_FAILED";
    case kSocialStateClosed:
        return "CLOSED";
    case kSocialStateOpened:
        return "OPENED";
    case kSocialStateOpenedTokenUpdated:
        return "OPENED_TOKEN_UPDATED";
    // Covers the created state and any number outside the list, so the result is never null.
    default:
        return "CREATED";
    }
}

const char* LoginTypeName(int32_t loginType)
{
    static constexpr const char* kNames[] = {"NONE",   "SYSTEM_ACCOUNT", "NATIVE_APP",
                                             "SAFARI", "WEB_VIEW",       "TEST_USER"};
    // The range check comes before the indexing, so 0, negative and too large numbers all give
    // "NONE"; 3 gives "SAFARI".
    return loginType >= 1 && loginType <= 5 ? kNames[loginType] : "NONE";
}

const char* CategoryName(int32_t category)
{
    switch (category)
    {
    case 1:
        return "AUTHENTICATION_RETRY";
    case 2:
        return "AUTHENTICATION_REOPEN_SESSION";
    case 3:
        return "PERMISSION";
    case 4:
        return "SERVER";
    case 5:
        return "THROTTLING";
    case 6:
        return "CANCELED";
    case -2:
        return "BAD_REQUEST";
    case -1:
        return "OTHER";
    // Zero and unlisted numbers end up here.
    default:
        return "INVALID";
    }
}

// Turns the query part of a dialog's result URL into a JSON object of text values.
// "x?a=1&b=2&a=3#f" is cut to "a=1&b=2&a=3" and gives a as "3" and b as "2". A URL without a
// question mark gives an empty object.
std::string DialogResultJson(const std::string& url)
{
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writer.StartObject();
    const size_t question = url.find('?');
    if (question != std::string::npos)
    {
        std::string query = url.substr(question + 1);
        const size_t fragment = query.find('#');
        if (fragment != std::string::npos)
            query.resize(fragment);
        // Later parts replace earlier ones of the same key, as a dictionary keeps one value per key.
        std::map<std::string, std::string> values;
        // The map sorts its keys, so this list remembers the order in which they first appeared,
        // and the members are written in that order.
        std::vector<std::string> order;
        size_t start = 0;
        // The bound includes the size itself: after a trailing "&" start equals the size, substr
        // returns an empty part, and the loop ends through the missing separator.
        while (start <= query.size())
        {
            const size_t amp = query.find('&', start);
            const std::string part =
                query.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
            if (!part.empty())
            {
                const size_t equals = part.find('=');
                // Only the first equals sign splits, so "a=b=c" gives key "a" and value "b=c". A
                // part without one becomes a key with an empty value.
                const std::string key = part.substr(0, equals);
                const std::string raw = equals == std::string::npos ? std::string() : part.substr(equals + 1);
                const std::optional<std::string> keyText = PercentDecode(key);
                const std::optional<std::string> value = PercentDecode(raw);
                // A key whose escapes cannot be decoded is used as written instead of being lost.
                const std::string name = keyText ? *keyText : key;
                // A key that is not UTF-8 even as written cannot be a JSON key: the part is skipped.
                if (ValidUtf8(name))
                {
                    if (values.find(name) == values.end())
                        order.push_back(name);
                    // Falls back in steps: the decoded value, then the raw text if it is valid
                    // UTF-8, then an empty text. So "a=%zz" gives "%zz".
                    values[name] = value ? *value : (ValidUtf8(raw) ? raw : std::string());
                }
            }
            if (amp == std::string::npos)
                break;
            start = amp + 1;
        }
        for (const std::string& name : order)
        {
            writer.Key(name.c_str(), rapidjson::SizeType(name.size()));
            const std::string& value = values[name];
            writer.String(value.c_str(), rapidjson::SizeType(value.size()));
        }
    }
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}
} // namespace SocialNetworkStandIn

namespace SocialNetworkAppDelegate
{
void SetApplicationId(const std::string& applicationId)
{
    Locked([&](StandIn& standIn) { standIn.applicationId = applicationId; });
}

bool OpenURL(const char* url, const char* sourceApplication)
{
    (void)sourceApplication;
    const std::string text = Text(url);
    // The colon belongs to the prefix so that one id cannot match a longer one: with id "0" the
    // prefix is "fb0:", which "fb01:" does not start with. The id is copied out, so the log line
    // below is written without the lock.
    const std::string scheme = "fb" + Locked([](StandIn& standIn) { return standIn.applicationId; }) + ":";
    if (text.compare(0, scheme.size(), scheme) == 0)
        return true;
    LogLine("Unhandled deep link: " + text);
    return false;
}

void DidBecomeActive()
{
    Locked([](StandIn& standIn) { ++standIn.activations; });
}
} // namespace SocialNetworkAppDelegate

extern "C"
{
    // Gate in front of the session functions: the system's major version must be above 4. "12.1"
    // gives 12 and is supported, "4.3" gives 4 and is not. It takes the lock, so it must not be
    // called from inside Locked.
    int32_t FacebookVexelPluginIsSupported()
    {
        return Locked(
            [](StandIn& standIn)
            {
                if (standIn.majorVersion < 0)
                {
                    const std::string version = standIn.systemVersion
                                                    ? *standIn.systemVersion
                                                    : std::string(DeviceSystemVersion().c_str());
                    standIn.majorVersion = std::atoi(version.substr(0, version.find('.')).c_str());
                    // Text that does not start with a number already gives 0 through atoi. A
                    // negative result is raised to 0 as well, since a negative value would mean
                    // "not worked out" and be parsed again on each call.
                    if (standIn.majorVersion < 0)
                        standIn.majorVersion = 0;
                }
                return standIn.majorVersion > 4 ? 1 : 0;
            });
    }

    void FacebookVexelPluginSetLogLevel(int32_t level)
    {
        if (!FacebookVexelPluginIsSupported())
            return;
        Locked([&](StandIn& standIn) { standIn.logLevel = level; });
    }

    int32_t FacebookVexelPluginInit(const char* permissions, const char* defaultAudience,
                                    const char* receiverName, int32_t cookie)
    {
        if (!FacebookVexelPluginIsSupported())
            return 0;
        // snprintf cuts a longer line at the buffer's size and still terminates it; only the log
        // text is shortened, not the values stored below.
        char line[1024];
        std::snprintf(
            line, sizeof(line),
            "FacebookVexelPluginInit(permissions = \"%s\", gameObjectName = \"%s\", cookie = \"%d\")",
            Text(permissions).c_str(), Text(receiverName).c_str(), cookie);
        LogAtLevel(2, line);
        Locked(
            [&](StandIn& standIn)
            {
                // A null name clears an earlier receiver instead of keeping it, so later messages
                // are dropped rather than sent to the old one.
                if (receiverName != nullptr)
                    standIn.receiverName = receiverName;
                else
                    standIn.receiverName.reset();
                standIn.cookie = cookie;
                standIn.initPermissions = SplitPermissions(permissions);
                standIn.defaultAudience = SocialNetworkStandIn::ParseAudience(defaultAudience);
                // Each Init replaces the session, whatever state it was in, and sends no state
                // message for that.
                Session session;
                session.permissions = standIn.initPermissions;
                if (standIn.cachedToken)
                {
                    // This state lets the next OpenForRead open the session without consuming a
                    // scripted login.
                    session.state = kSocialStateCreatedTokenLoaded;
                    session.token = standIn.cachedToken;
                }
                standIn.session = std::move(session);
            });
        return 1;
    }

    int32_t FacebookVexelPluginOpenForRead()
    {
        if (!FacebookVexelPluginIsSupported())
            return 0;
        LogAtLevel(2, "FacebookVexelPluginOpenForRead()");
        if (!HasSession())
        {
            LogAtLevel(6, "_FacebookVexelPluginOpenForRead error: No session, init must be called first");
            return 0;
        }
        // Collected under the lock and sent after it. The list stays empty when the session is
        // already open, and the call still returns 1.
        std::vector<StateChange> changes;
        Locked(
            [&](StandIn& standIn)
            {
                Session& session = *standIn.session;
                if (IsOpen(session.state))
                    return;
                if (session.state == kSocialStateCreatedTokenLoaded && session.token)
                {
                    // Goes straight to OPENED, with no OPENING message, and keeps the token Init
                    // took from the cache.
                    MoveSession(standIn, kSocialStateOpened, changes);
                    return;
                }
                MoveSession(standIn, kSocialStateOpening, changes);
                // With no login queued, a default-constructed SocialLogin is used.
                SocialLogin login;
                if (!standIn.logins.empty())
                {
                    login = standIn.logins.front();
                    standIn.logins.pop_front();
                }
                if (login.error)
                {
                    // The error travels with the CLOSED_LOGIN_FAILED message. The function still
                    // returns 1, as the return value only says that the attempt was started.
                    session.token.reset();
                    MoveSession(standIn, kSocialStateClosedLoginFailed, changes, login.error);
                    return;
                }
                // Granted permissions are added to those asked for at Init, without removing
                // duplicates.
                for (const std::string& permission : login.grantedPermissions)
                    session.permissions.push_back(permission);
                session.token = login;
                // Saved for the next Init; this is how a login carries over to a new session.
                standIn.cachedToken = login;
                MoveSession(standIn, kSocialStateOpened, changes);
            });
        SendStateChanges(changes);
        return 1;
    }

    void FacebookVexelPluginClose(int32_t clearToken)
    {
        if (!FacebookVexelPluginIsSupported())
            return;
        LogAtLevel(2, std::string("FacebookVexelPluginClose(clearToken = ") +
                          (clearToken == 1 ? "true" : "false") + ")");
        std::vector<StateChange> changes;
        Locked(
            [&](StandIn& standIn)
            {
                if (!standIn.session)
                    return;
                // Only the value 1 clears the cached login; any other number keeps it. A kept
                // login is picked up by the next Init, not by reopening this session, whose state
                // is now CLOSED.
                if (clearToken == 1)
                    standIn.cachedToken.reset();
                standIn.session->token.reset();
                // Closing a session that is already closed sends no second message.
                if (standIn.session->state != kSocialStateClosed)
                    MoveSession(standIn, kSocialStateClosed, changes);
            });
        SendStateChanges(changes);
    }

    char* FacebookVexelPluginGetSessionState()
    {
        if (!FacebookVexelPluginIsSupported())
            return nullptr;
        const int32_t state = SocialNetworkStandIn::SessionState();
        return state < 0 ? nullptr : bridge::OwnedText(SocialNetworkStandIn::StateName(state));
    }

    char* FacebookVexelPluginGetAccessToken()
    {
        if (!FacebookVexelPluginIsSupported())
            return nullptr;
        const std::optional<std::string> token = Locked(
            [](StandIn& standIn) -> std::optional<std::string>
            {
                // No session, no token and an empty token text all give the caller null. The text
                // is copied out under the lock because the session may drop its token at any time
                // afterwards.
                if (!standIn.session || !standIn.session->token ||
                    standIn.session->token->accessToken.empty())
                    return std::nullopt;
                return standIn.session->token->accessToken;
            });
        return token ? bridge::OwnedText(token->c_str()) : nullptr;
    }

    int64_t FacebookVexelPluginGetExpirationDate()
    {
        if (!FacebookVexelPluginIsSupported())
            return -1;
        return Locked(
            [](StandIn& standIn) -> int64_t
            {
                // -1 means there is no token to ask.
                if (!standIn.session || !standIn.session->token)
                    return -1;
                return standIn.session->token->expirationSeconds;
            });
    }

    char* FacebookVexelPluginGetLoginType()
    {
        if (!FacebookVexelPluginIsSupported())
            return nullptr;
        const int32_t type = Locked(
            [](StandIn& standIn)
            { return standIn.session && standIn.session->token ? standIn.session->token->loginType : -1; });
        // Null means no token; a token with login type 0 gives the text "NONE" instead.
        return type < 0 ? nullptr : bridge::OwnedText(SocialNetworkStandIn::LoginTypeName(type));
    }

    char* FacebookVexelPluginGetPermissions()
    {
        if (!FacebookVexelPluginIsSupported())
            return nullptr;
        const std::optional<std::string> joined = Locked(
            [](StandIn& standIn) -> std::optional<std::string>
            {
                // Null is kept for a missing session; a session without permissions gives an empty
                // text.
                if (!standIn.session)
                    return std::nullopt;
                return Join(standIn.session->permissions);
            });
        return joined ? bridge::OwnedText(joined->c_str()) : nullptr;
    }

    // Asks the session for more permissions; an open session grants them at once and reports the
    // refreshed token.
    static int32_t RequestPermissions(const char* permissions, int32_t audience, bool publish)
    {
        if (!FacebookVexelPluginIsSupported())
            return 0;
        std::vector<StateChange> changes;
        const bool hasSession = Locked(
            [&](StandIn& standIn)
            {
                if (!standIn.session)
                    return false;
                // A publish request whose audience is missing or unknown returns 1 but is neither
                // recorded nor granted. Read requests pass 0 as well, which is why the publish
                // flag is tested along with it.
                if (publish && audience == 0)
                    return true;
                const std::vector<std::string> asked = SplitPermissions(permissions);
                for (const std::string& permission : asked)
                    standIn.permissionRequests.emplace_back(permission, audience);
                // On a session that is not open the request is only recorded: nothing is granted,
                // no message is sent, and the result is still 1.
                if (IsOpen(standIn.session->state))
                {
                    for (const std::string& permission : asked)
                        standIn.session->permissions.push_back(permission);
                    MoveSession(standIn, kSocialStateOpenedTokenUpdated, changes);
                }
                return true;
            });
        SendStateChanges(changes);
        return hasSession ? 1 : 0;
    }

    int32_t FacebookVexelPluginRequestReadPermissions(const char* permissions)
    {
        return RequestPermissions(permissions, 0, false);
    }

    int32_t FacebookVexelPluginRequestPublishPermissions(const char* permissions, const char* audience)
    {
        return RequestPermissions(permissions, SocialNetworkStandIn::ParseAudience(audience), true);
    }

    int32_t FacebookVexelPluginCanShowNativeShareDialog()
    {
        // The native dialogs are never offered: this and the two functions below return 0 whatever
        // the session or the arguments.
        return 0;
    }

    int32_t FacebookVexelPluginShowNativeShareDialog(const char*, int32_t)
    {
        return 0;
    }

    int32_t FacebookVexelPluginShowNativeDialog(const char*, int32_t)
    {
        return 0;
    }

    void FacebookVexelPluginLogShareUnsupported()
    {
        // Written whatever the log level and system version are.
        LogLine("Cannot show native share dialog");
    }

    int32_t FacebookVexelPluginShowDialog(const char* dialogName, const char* parametersJson, int32_t cookie)
    {
        if (!FacebookVexelPluginIsSupported() || !HasSession())
            return 0;
        // After a 0 from here or from the check above, nothing was recorded and no message will
        // follow. A 1 means the answer has been handed to Post, even if the dialog itself ended in
        // an error.
        if (!ParametersAreObject(parametersJson, "_FacebookVexelPluginShowDialog: error in params JSON"))
            return 0;
        std::optional<std::string> receiver;
        std::string answer;
        Locked(
            [&](StandIn& standIn)
            {
                standIn.dialogs.push_back({Text(dialogName), Text(parametersJson)});
                // A dialog without a script keeps this default outcome.
                SocialDialogOutcome outcome;
                const auto script = standIn.dialogScripts.find(Text(dialogName));
                if (script != standIn.dialogScripts.end())
                    outcome = script->second;
                receiver = standIn.receiverName;
                // The "result" member is written only when the outcome has a URL; an empty text
                // makes AnswerJson leave it out.
                answer =
                    AnswerJson(cookie,
                               outcome.resultURL ? SocialNetworkStandIn::DialogResultJson(*outcome.resultURL)
                                                 : std::string(),
                               outcome.error);
            });
        Post(receiver, kDialogMethod, answer);
        return 1;
    }

    int32_t FacebookVexelPluginGraphRequest(const char* graphPath, const char* parametersJson,
                                            const char* httpMethod, int32_t cookie)
    {
        if (!FacebookVexelPluginIsSupported() || !HasSession())
            return 0;
        if (!ParametersAreObject(parametersJson, "_FacebookVexelPluginGraphRequest: error in params JSON"))
            return 0;
        std::optional<std::string> receiver;
        std::string answer;
        Locked(
            [&](StandIn& standIn)
            {
                standIn.graphRequests.push_back({Text(graphPath), Text(parametersJson), Text(httpMethod)});
                SocialGraphAnswer canned;
                // The path has to match the scripted one exactly. The HTTP method and the
                // parameters are recorded but do not influence which answer is chosen.
                const auto found = standIn.graphAnswers.find(Text(graphPath));
                if (found != standIn.graphAnswers.end())
                    canned = found->second;
                else
                    canned.error = SocialNetworkError{100, -2, std::nullopt, std::string()};
                receiver = standIn.receiverName;
                answer = AnswerJson(cookie, canned.resultJson, canned.error);
            });
        Post(receiver, kRequestMethod, answer);
        return 1;
    }

    int32_t FacebookVexelPluginUploadPhotoRequestWithData(const void* imageBytes, int32_t byteCount,
                                                          const char* graphPath, const char* caption,
                                                          int32_t cookie)
    {
        if (!FacebookVexelPluginIsSupported() || !HasSession())
            return 0;
        // A null pointer is accepted only with a count of 0, which uploads an empty picture. A
        // negative count would put the end of the range below before its start.
        SK_REFUSE_IF(byteCount < 0 || (imageBytes == nullptr && byteCount > 0), 0,
                     "_FacebookVexelPluginUploadPhotoRequestWithData: %d bytes without image data",
                     byteCount);
        const auto* bytes = static_cast<const uint8_t*>(imageBytes);
        // The bytes are copied here, so the caller may reuse its buffer as soon as the call
        // returns.
        StartPhotoRequest(std::vector<uint8_t>(bytes, bytes + byteCount), graphPath, caption, cookie);
        return 1;
    }

    int32_t FacebookVexelPluginUploadPhotoRequestWithFile(const char* imagePath, const char* graphPath,
                                                          const char* caption, int32_t cookie)
    {
        if (!FacebookVexelPluginIsSupported() || !HasSession())
            return 0;
        std::vector<uint8_t> picture;
        // Stays false through each way of failing: null path, failed stat, wrong kind or size,
        // failed open, short read. They all share the one log line and the 0 result below.
        bool read = false;
        struct stat status = {};
        // Only a regular file of a bounded size is read: a path to a device or a pipe is refused.
        if (imagePath != nullptr && stat(imagePath, &status) == 0 && S_ISREG(status.st_mode) &&
            status.st_size <= kMaxPhotoFileBytes)
        {
            if (FILE* file = std::fopen(imagePath, "rb"))
            {
                picture.resize(static_cast<size_t>(status.st_size));
                // A short read counts as a failure, so a partly read picture is never uploaded. An
                // empty file reads 0 of 0 bytes and is accepted.
                read = std::fread(picture.data(), 1, picture.size(), file) == picture.size();
                std::fclose(file);
            }
        }
        if (!read)
        {
            LogLine("_FacebookVexelPluginUploadPhotoRequestWithFile: Could not read file");
            return 0;
        }
        StartPhotoRequest(std::move(picture), graphPath, caption, cookie);
        return 1;
    }
} // extern "C"
