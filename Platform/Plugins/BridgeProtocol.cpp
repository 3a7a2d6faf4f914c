#include "Platform/Plugins/BridgeProtocol.h"
#include "Platform/Plugins/FakeAdNetwork.h"

#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include "Runtime/Logging/Check.h"
#include "Runtime/Logging/LogAssert.h"

// The engine's send-message entry, found by its plain name in the program that links the engine;
// without it an answer is refused with a logged error.
extern "C" __attribute__((weak)) void VexelSendMessage(const char* objectName, const char* methodName,
                                                       const char* text);

namespace bridge
{
namespace
{
constexpr size_t kLogCapacity = 1024;
// Borrowed texts kept at most in one turn; past it the oldest go (a turn never asks for so many).
constexpr size_t kBorrowedCapacity = 4096;

struct Borrowed
{
    std::mutex lock;
    std::deque<std::string> texts; // under lock; a deque keeps the texts' addresses
};

Borrowed& BorrowedStore()
{
    static Borrowed store;
    return store;
}

struct LogRecord
{
    std::mutex lock;
    std::deque<std::string> lines; // under lock
};

LogRecord& Log()
{
    static LogRecord record;
    return record;
}

struct Answers
{
    std::mutex lock;
    bool onThreads = false;           // under lock
    MessageSink sink = nullptr;       // under lock
    std::vector<std::thread> threads; // under lock
};

Answers& Answering()
{
    static Answers answers;
    return answers;
}

void Deliver(MessageSink sink, const std::string& receiver, const std::string& method,
             const std::string& text)
{
    if (sink != nullptr)
    {
        sink(receiver.c_str(), method.c_str(), text.c_str());
        return;
    }
    SK_REFUSE_IF_VOID(VexelSendMessage == nullptr, "Plug-in bridge: no engine to send '%s' to '%s'",
                      method.c_str(), receiver.c_str());
    VexelSendMessage(receiver.c_str(), method.c_str(), text.c_str());
}
} // namespace

std::string EscapeRecordField(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text)
    {
        if (c == '|')
            escaped += "&#124;";
        else
            escaped += c;
    }
    return escaped;
}

std::string EscapeRecordField(const char* text)
{
    return text != nullptr ? EscapeRecordField(std::string_view(text)) : std::string();
}

BridgeRecord::BridgeRecord(int32_t cookie, const char* error) : m_Payload(std::to_string(cookie))
{
    m_Payload += '|';
    m_Payload += EscapeRecordField(error);
}

BridgeRecord& BridgeRecord::Text(const char* text)
{
    m_Payload += '|';
    m_Payload += EscapeRecordField(text);
    return *this;
}

BridgeRecord& BridgeRecord::Raw(std::string_view field)
{
    m_Payload += '|';
    m_Payload += field;
    return *this;
}

BridgeRecord& BridgeRecord::Number(int64_t value)
{
    return Raw(std::to_string(value));
}

std::string AdErrorPayload(int32_t sdkKind, int32_t code)
{
    const char* kind = sdkKind == 0 ? "RENDER" : sdkKind == 1 ? "FETCH" : "CLICK";
    return kind + std::to_string(code);
}

std::string AlertAnswerPayload(int32_t tag, int32_t buttonIndex)
{
    return std::to_string(tag) + ";" + std::to_string(buttonIndex);
}

char* OwnedText(const char* text)
{
    if (text == nullptr)
        return nullptr;
    const size_t length = std::strlen(text);
    char* copy = static_cast<char*>(std::malloc(length + 1));
    if (copy == nullptr)
        return nullptr;
    std::memcpy(copy, text, length + 1);
    return copy;
}

const char* BorrowedText(std::string text)
{
    Borrowed& store = BorrowedStore();
    std::lock_guard<std::mutex> hold(store.lock);
    if (store.texts.size() >= kBorrowedCapacity)
        store.texts.pop_front();
    store.texts.push_back(std::move(text));
    return store.texts.back().c_str();
}

void EndRunLoopTurn()
{
    {
        Borrowed& store = BorrowedStore();
        std::lock_guard<std::mutex> hold(store.lock);
        store.texts.clear();
    }
    // A turn of the run loop is a frame of the fake ad networks: their due answers go out.
    fakeads::AdvanceFrames(1);
}

size_t BorrowedTextCount()
{
    Borrowed& store = BorrowedStore();
    std::lock_guard<std::mutex> hold(store.lock);
    return store.texts.size();
}

bool CopyToCallerBuffer(const char* function, void* buffer, size_t capacity, const void* bytes, size_t size)
{
    SK_REFUSE_IF(buffer == nullptr, false, "%s: no buffer to write %zu bytes into", function, size);
    SK_REFUSE_IF(capacity < size, false, "%s: the buffer holds %zu bytes but the result needs %zu", function,
                 capacity, size);
    if (size != 0)
        std::memcpy(buffer, bytes, size);
    return true;
}

std::string FormatBridgeLogLine(BridgeLog bridge, const char* text)
{
    const std::string body = text != nullptr ? text : "";
    switch (bridge)
    {
    case BridgeLog::kSupersonic:
        return "SupersonicBridgeIOS: " + body;
    case BridgeLog::kTapJoy:
        return "TapJoyBridgeIOS: " + body;
    case BridgeLog::kChartboost:
        return "ChartboostBridgeIOS: " + body;
    case BridgeLog::kInmobi:
        return "InmobiBridgeIOS: " + body;
    case BridgeLog::kVungle:
        return "VungleBridgeIOS: " + body;
    case BridgeLog::kAdColony:
        return "AdColonyBridgeIOS: " + body;
    case BridgeLog::kDeviceUtility:
    case BridgeLog::kSocial:
        return body;
    case BridgeLog::kFlurryAds:
        return "FlurryIOSAdsBridge " + body + "\n";
    case BridgeLog::kStorePurchase:
        return "IOSPurchaseBridge: " + body;
    }
    return body;
}

void WriteBridgeLog(BridgeLog bridge, const char* text)
{
    std::string line = FormatBridgeLogLine(bridge, text);
    // The system log ends each entry itself; standard output needs the FlurryAds line's own "\n".
    if (bridge == BridgeLog::kFlurryAds)
        ConsolePrintf("%s", line.c_str());
    else
        ConsolePrintf("%s\n", line.c_str());
    LogRecord& record = Log();
    std::lock_guard<std::mutex> hold(record.lock);
    if (record.lines.size() >= kLogCapacity)
        record.lines.pop_front();
    record.lines.push_back(std::move(line));
}

std::vector<std::string> BridgeLogLines()
{
    LogRecord& record = Log();
    std::lock_guard<std::mutex> hold(record.lock);
    return std::vector<std::string>(record.lines.begin(), record.lines.end());
}

void ClearBridgeLogLines()
{
    LogRecord& record = Log();
    std::lock_guard<std::mutex> hold(record.lock);
    record.lines.clear();
}

void SetMessageSink(MessageSink sink)
{
    Answers& answers = Answering();
    std::lock_guard<std::mutex> hold(answers.lock);
    answers.sink = sink;
}

void PostMessage(const char* receiver, const char* method, const char* text)
{
    SK_REFUSE_IF_VOID(receiver == nullptr || method == nullptr,
                      "Plug-in bridge: a message needs a receiver and a method");
    std::string receiverText(receiver);
    std::string methodText(method);
    std::string payload(text != nullptr ? text : "");
    Answers& answers = Answering();
    std::unique_lock<std::mutex> hold(answers.lock);
    const MessageSink sink = answers.sink;
    if (!answers.onThreads)
    {
        hold.unlock();
        Deliver(sink, receiverText, methodText, payload);
        return;
    }
    answers.threads.emplace_back([sink, receiverText = std::move(receiverText),
                                  methodText = std::move(methodText), payload = std::move(payload)]
                                 { Deliver(sink, receiverText, methodText, payload); });
}

void SetAnswersOnThreads(bool onThreads)
{
    Answers& answers = Answering();
    std::lock_guard<std::mutex> hold(answers.lock);
    answers.onThreads = onThreads;
}

bool AnswersOnThreads()
{
    Answers& answers = Answering();
    std::lock_guard<std::mutex> hold(answers.lock);
    return answers.onThreads;
}

void WaitForAnswers()
{
    std::vector<std::thread> threads;
    {
        Answers& answers = Answering();
        std::lock_guard<std::mutex> hold(answers.lock);
        threads.swap(answers.threads);
    }
    for (std::thread& thread : threads)
        thread.join();
}
} // namespace bridge
