#pragma once
// The social network plug-in (its entry functions FacebookVexelPlugin* are in
// BridgeEntryFunctions.h): the session of the social network's SDK, its token and permissions, web
// dialogs, graph requests and photo uploads, answered as pretty-printed JSON objects to the
// receiver object named at Init:
//   "OnFacebookSessionStateChanged"     {"cookie": Init's cookie, "state": name, "error": {...}}
//   "OnFacebookSessionDialogComplete"   {"cookie", "result": {query of the answer URL}, "error"}
//   "OnFacebookSessionRequestComplete"  {"cookie", "result": the SDK's result, "error"}
// An error object holds "errorcode" and, when the error offers them, "category" (its name),
// "fbshouldnotifyuser" and "useractionmessage". Text results are owned (malloc copies the caller
// frees). Every entry function first asks FacebookVexelPluginIsSupported (system major version
// above 4) and answers its failure value (false, null, -1) when not.
//
// The plug-in's own lines go to the system log by level (lower is more): Init and OpenForRead at
// 2 or lower, Close below 3, the missing-session error at 6 or lower; the state handler's line,
// the parameter errors, the unreadable file and the unhandled deep link at any level. No line and no
// answer ever holds the access token.
//
// On this machine the SDK is a stand-in: a session state machine (CREATED, CREATED_TOKEN_LOADED
// with a cached token, OPENING, OPENED, OPENED_TOKEN_UPDATED, CLOSED_LOGIN_FAILED, CLOSED) whose
// log-ins end as scripted, dialogs answered with a scripted result URL, canned graph answers keyed by
// path, and uploads recorded with their bytes.
//
// Invariant: the module state (log level, receiver name, cookie, version) and the stand-in's
// session, scripts and records are read and changed only under the one stand-in mutex; answers are
// posted after it is released, with the receiver name copied under it.
//
// Thread rules: entry functions on the main thread; the stand-in's set-up and reads from any.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>
#include "Platform/Plugins/BridgeEntryFunctions.h"

// The SDK's session states by number.
enum SocialSessionState : int32_t
{
    kSocialStateCreated = 0,
    kSocialStateCreatedTokenLoaded = 1,
    kSocialStateOpening = 2,
    kSocialStateClosedLoginFailed = 257,
    kSocialStateClosed = 258,
    kSocialStateOpened = 513,
    kSocialStateOpenedTokenUpdated = 514,
};

// An SDK error: its code and what it offers beside it (category 1 AUTHENTICATION_RETRY,
// 2 AUTHENTICATION_REOPEN_SESSION, 3 PERMISSION, 4 SERVER, 5 THROTTLING, 6 CANCELED,
// -2 BAD_REQUEST, -1 OTHER, any other INVALID).
struct SocialNetworkError
{
    int32_t code = 0;
    std::optional<int32_t> category;
    std::optional<bool> shouldNotifyUser;
    std::string userMessage;
};

// What a log-in gives: its token data, or the error that makes it fail.
struct SocialLogin
{
    std::string accessToken = "stand-in-access-token";
    int64_t expirationSeconds = 2000000000;
    // 1 SYSTEM_ACCOUNT, 2 NATIVE_APP, 3 SAFARI, 4 WEB_VIEW, 5 TEST_USER.
    int32_t loginType = 3;
    std::vector<std::string> grantedPermissions;
    std::optional<SocialNetworkError> error;
};

// How a web dialog ends: an answer URL (its query holds the result) and/or an error; neither is a
// dialog closed without a result.
struct SocialDialogOutcome
{
    std::optional<std::string> resultURL;
    std::optional<SocialNetworkError> error;
};

// A canned graph answer: a JSON value for "result" (empty: none) and/or an error.
struct SocialGraphAnswer
{
    std::string resultJson;
    std::optional<SocialNetworkError> error;
};

struct SocialDialogShown
{
    std::string name;
    std::string parametersJson;
};

struct SocialGraphRequest
{
    std::string path;
    std::string parametersJson;
    std::string method;
};

struct SocialUpload
{
    std::string path;
    std::string method;
    // Absent when the caption was null or empty.
    std::optional<std::string> caption;
    std::vector<uint8_t> picture;
};

namespace SocialNetworkStandIn
{
// The system version text the plug-in reads (default: the device's); read once per process.
void SetSystemVersion(const std::string& version);
// A token cached by an earlier process: sessions made by Init start as CREATED_TOKEN_LOADED with it.
void SetCachedToken(const SocialLogin& cached);
bool HasCachedToken();
// The outcome of the next log-in (one script per open, oldest first; without one the default
// SocialLogin succeeds).
void ScriptLogin(const SocialLogin& login);
void ScriptDialog(const std::string& dialogName, const SocialDialogOutcome& outcome);
// The answer of every graph request on the path; a path without one answers error 100, BAD_REQUEST.
void SetGraphAnswer(const std::string& path, const SocialGraphAnswer& answer);
// The active session's state number, -1 without a session.
int32_t SessionState();
// The permissions the last Init asked for, the audience number it kept.
std::vector<std::string> InitPermissions();
int32_t DefaultAudience();
int32_t LogLevel();
// Read and publish permissions asked for, oldest first, each with its audience (0 for read).
std::vector<std::pair<std::string, int32_t>> PermissionRequests();
std::vector<SocialDialogShown> DialogsShown();
std::vector<SocialGraphRequest> GraphRequests();
std::vector<SocialUpload> Uploads();
// The SDK's answer to the application becoming active (counted).
int32_t ActivationCount();
// No session, no scripts or records, no cached token, log level 5, audience 20, version read again.
void Reset();

// The audience number of a name: "ONLY_ME" 10, "FRIENDS" 20, "EVERYONE" 30 (exact case), else 0.
int32_t ParseAudience(const char* name);
// The state name of an SDK state number; "CREATED" for any number outside the table.
const char* StateName(int32_t state);
const char* LoginTypeName(int32_t loginType);
const char* CategoryName(int32_t category);
// The result object of a dialog's answer URL as pretty JSON: its query split at '&', each part at
// the first '=' (a part without one has the empty value), values percent-decoded as UTF-8 (a value
// whose escapes are broken or decode to invalid UTF-8 stays as written); "{}" without a query.
std::string DialogResultJson(const std::string& url);
} // namespace SocialNetworkStandIn

// The application delegate's part in the social network's sign-in: opened URLs go to the SDK, which
// handles those of the application's own scheme ("fb" followed by the application id); any other
// is logged as "Unhandled deep link: <url>". Activation is told to the SDK.
namespace SocialNetworkAppDelegate
{
void SetApplicationId(const std::string& applicationId);
bool OpenURL(const char* url, const char* sourceApplication);
void DidBecomeActive();
} // namespace SocialNetworkAppDelegate
