#pragma once
// The native send-message queue. Native code outside the engine (advertising, social, store and
// game-service bridges) reports to scripts with VexelSendMessage(object, method, text) from any
// thread, at any time; each call appends a message to one process-wide queue, and once per frame
// Deliver hands every queued message, in queue order, on the main thread, to each script of the
// named game object (found by FindGameObjectByPath, so a name with "/" is a path) that has a
// method of that name (Scripting::SendScriptingMessage).
//
// A missing object prints "SendMessage: object %s not found!\n", a message no script received
// "SendMessage: object %s does not have receiver for function %s!\n" (ConsolePrintf); either way
// the message is dropped.
//
// Invariant: the pending list is read and written only under the queue's mutex; Deliver takes the
// whole list out under the lock and runs scripts with the lock released, so a producer never waits
// on script code, and it takes the list out again until it is empty, so a message queued while
// scripts run (by a receiver on the main thread or by a native thread) arrives in the same pass.
//
// Thread rules: VexelSendMessage and Push from any thread; Deliver and MakeArgument on the main
// thread only (MakeArgument's nesting counter is the main thread's).
#include <cstddef>
#include <cstdint>
#include <vector>
#include "Runtime/Threads/Mutex.h"

struct QorvObject;

// A counted UTF-8 text: the length and a terminated copy (null when the length is 0).
struct SendMessageText
{
    uint32_t length = 0;
    char* data = nullptr;
};

enum SendMessageArgumentKind : int32_t
{
    kSendMessageNone = 1,
    kSendMessageInt = 2,
    kSendMessageFloat = 3,
    kSendMessageString = 4,
    kSendMessageArray = 5,
};

struct SendMessageArgument
{
    int32_t kind = kSendMessageNone;
    int32_t intValue = 0;
    float floatValue = 0.0f;
    SendMessageText stringValue;
    uint32_t itemCount = 0;
    SendMessageArgument* items = nullptr; // kSendMessageArray: itemCount items
};

struct QueuedSendMessage
{
    SendMessageText objectName;
    SendMessageText methodName;
    SendMessageArgument argument;
};

class SendMessageQueue
{
public:
    // Delivers one message; the default finds the game object and calls its scripts.
    using DeliverFunction = void (*)(const QueuedSendMessage& message);

    // Deepest nesting MakeArgument converts; deeper values become null.
    static constexpr int32_t kMaxArgumentDepth = 10;

    SendMessageQueue() = default;
    ~SendMessageQueue();
    SendMessageQueue(const SendMessageQueue&) = delete;
    SendMessageQueue& operator=(const SendMessageQueue&) = delete;

    // Appends deep copies of `count` consecutive messages, in order (the caller keeps its own).
    void Push(size_t count, const QueuedSendMessage* messages);
    // Delivers and frees every queued message, including those queued while it runs.
    void Deliver(DeliverFunction deliver = &DeliverToScripts);
    // Frees every queued message undelivered: the messages of a run that ends with the engine go
    // with it, as they would with the process.
    void Discard();
    size_t GetPendingCount();

    // The managed value of an argument: a boxed System.Int32 or System.Single, a System.String, an
    // object[] of the converted items, or null (kind 1 or unknown, or nested deeper than 10).
    static QorvObject* MakeArgument(const SendMessageArgument& argument);
    static void DeliverToScripts(const QueuedSendMessage& message);

    // Deep copies and their release (names, strings, array items).
    static SendMessageText CopyText(const char* text, uint32_t length);
    static SendMessageArgument CopyArgument(const SendMessageArgument& argument);
    static void FreeArgument(SendMessageArgument& argument);
    static void FreeMessage(QueuedSendMessage& message);

private:
    Mutex m_Mutex;
    std::vector<QueuedSendMessage> m_Pending; // under m_Mutex
};

// The process-wide queue, created once on first use (also when two threads ask first together).
SendMessageQueue& GetSendMessageQueue();

// Queues a message whose argument is the text (kind 4; int value -1, float value -1.0). The three
// texts are zero-terminated UTF-8; a null text counts as empty. Exported with its plain name for
// native code.
extern "C" __attribute__((visibility("default"))) void
VexelSendMessage(const char* objectName, const char* methodName, const char* text);
