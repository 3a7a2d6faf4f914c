#pragma once
// What every native plug-in bridge shares: the fixed receiver objects, the payload shapes of the
// messages, the two kinds of text results, the bridges' log lines and the posting of answers.
//
// Entry functions have C linkage; a boolean is a 32-bit integer (0 false, anything else true) and a
// boolean result is 0 or 1. A text result is either owned (a malloc copy that the script side
// frees with free after converting it) or borrowed (valid until the current main-thread run-loop
// turn ends; the script side copies it at once and never frees it). An entry function that writes
// into a caller's buffer takes the buffer's size in bytes and refuses a buffer that is too short.
//
// Answers travel as VexelSendMessage(receiver, method, text) of the engine; the text is never
// null. A stand-in may answer from worker threads, as completion handlers do: those threads only
// post the message, they never call script code.
//
// Invariant: the borrowed texts, the log record and the list of answer threads are each read and
// changed only under their own mutex; an answer thread touches nothing but the message sink.
//
// Thread rules: entry functions on the main thread; BridgePostMessage from any thread.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bridge
{
// The receiver objects the bridges send to.
constexpr const char* kFlurryAdsReceiver = "FlurryAdsBridgeReceiver";
constexpr const char* kAdColonyReceiver = "AdColonyBridgeReceiver";
constexpr const char* kChartboostReceiver = "ChartboostBridgeReceiver";
constexpr const char* kInmobiReceiver = "InmobiBridgeReceiver";
constexpr const char* kTapJoyReceiver = "TapJoyIOSReceiver";
constexpr const char* kSupersonicReceiver = "SupersonicBridgeReceiver";
constexpr const char* kVungleReceiver = "VungleIOSReceiver";
constexpr const char* kDeviceUtilityReceiver = "DeviceUtility Receiver";
constexpr const char* kStorePurchaseReceiver = "IOSPurchaseBridge_callback";

// --- payloads ---------------------------------------------------------------------------------

// A free text inside a '|' record: each '|' becomes "&#124;"; null becomes "".
std::string EscapeRecordField(const char* text);
std::string EscapeRecordField(std::string_view text);

// A '|' record that starts with the request's cookie and the escaped error description (an empty
// field without an error): "7|" for a clean completion, never "7".
class BridgeRecord
{
public:
    BridgeRecord(int32_t cookie, const char* error);
    // A free text, escaped.
    BridgeRecord& Text(const char* text);
    // A field written as it comes (player ids, identifiers, numbers).
    BridgeRecord& Raw(std::string_view field);
    BridgeRecord& Number(int64_t value);
    const std::string& Payload() const { return m_Payload; }

private:
    std::string m_Payload;
};

// The interstitial error payload: the kind ("RENDER" for SDK kind 0, "FETCH" for 1, "CLICK" for any
// other) immediately followed by the decimal code: "FETCH104".
std::string AdErrorPayload(int32_t sdkKind, int32_t code);
// The native alert's answer: tag ";" button index, both decimal, no blanks.
std::string AlertAnswerPayload(int32_t tag, int32_t buttonIndex);
// The pair words.
inline const char* YesNo(bool value)
{
    return value ? "YES" : "NO";
}
inline const char* TrueFalse(bool value)
{
    return value ? "true" : "false";
}
inline const char* SuccessFail(bool value)
{
    return value ? "success" : "fail";
}

// --- text results -----------------------------------------------------------------------------

// An owned text result: a malloc copy (null stays null) that the caller releases with free.
char* OwnedText(const char* text);
// A borrowed text result: kept by the bridge until the current run-loop turn ends.
const char* BorrowedText(std::string text);
// The run loop's turn ends: every borrowed text goes, and the fake ad networks advance one frame.
void EndRunLoopTurn();
size_t BorrowedTextCount();
// Copies `size` bytes into the caller's buffer of `capacity` bytes; false, logged with the entry
// function's name and nothing written, when the buffer is null or too short.
bool CopyToCallerBuffer(const char* function, void* buffer, size_t capacity, const void* bytes, size_t size);

// --- log lines --------------------------------------------------------------------------------

// The bridges with a log switch of their own.
enum class BridgeLog
{
    kSupersonic,
    kTapJoy,
    kChartboost,
    kInmobi,
    kVungle,
    kAdColony,
    kDeviceUtility,
    kFlurryAds,
    kStorePurchase,
    kSocial,
};

// The line a bridge writes for a diagnostic: "SupersonicBridgeIOS: text", ..., the text alone for
// the device utility, "FlurryIOSAdsBridge text\n" for the FlurryAds bridge (standard output),
// "IOSPurchaseBridge: text" for the store purchase bridge, the text alone for the social network
// plug-in.
std::string FormatBridgeLogLine(BridgeLog bridge, const char* text);
// Writes the line to the console (the device's system log) and keeps it in the bridges' record.
void WriteBridgeLog(BridgeLog bridge, const char* text);
// The lines written, oldest first (at most 1,024).
std::vector<std::string> BridgeLogLines();
void ClearBridgeLogLines();

// --- answers ----------------------------------------------------------------------------------

// Where answers go; null (the default) is the engine's VexelSendMessage.
using MessageSink = void (*)(const char* receiver, const char* method, const char* text);
void SetMessageSink(MessageSink sink);

// Sends an answer; a null text goes as "". With answers on threads, a new worker thread posts it and
// the call returns at once.
void PostMessage(const char* receiver, const char* method, const char* text);
// Answers from worker threads (as completion handlers run) or on the calling thread (the default).
void SetAnswersOnThreads(bool onThreads);
bool AnswersOnThreads();
// Joins every answer thread started before the call.
void WaitForAnswers();
} // namespace bridge
