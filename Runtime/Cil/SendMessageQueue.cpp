/*
 * Turns messages from native callers into heap-owned records, holds them in a locked list and
 * later hands them to scripts. VexelSendMessage wraps the caller's strings without copying, Push
 * deep-copies them into the pending list, and Deliver swaps that list out, passes each record to
 * DeliverToScripts and then frees it. The records hold raw pointers and have no destructors, so a
 * plain struct copy shares the memory: exactly one holder must pass each record to FreeMessage.
 */
#include "Runtime/Cil/SendMessageQueue.h"
#include <cstring>
#include <utility>
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/String.h"
#include "Runtime/Cil/ScriptingMessages.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformPath.h"

namespace
{
// Nesting of MakeArgument (main thread only).
int32_t s_ArgumentDepth = 0;

// An empty text carries a null pointer, which neither "%s" nor the path lookup should be handed.
const char* TextOrEmpty(const SendMessageText& text)
{
    return text.data != nullptr ? text.data : "";
}
} // namespace

SendMessageText SendMessageQueue::CopyText(const char* text, uint32_t length)
{
    SendMessageText copy;
    if (text == nullptr || length == 0)
        return copy;
    copy.length = length;
    // One extra byte holds the terminator: a length of 5 allocates 6. The cast comes before the
    // addition so that the sum is made in size_t, not in 32 bits.
    copy.data = static_cast<char*>(SK_MALLOC(kMemScriptManager, size_t(length) + 1));
    std::memcpy(copy.data, text, length);
    copy.data[length] = '\0';
    return copy;
}

SendMessageArgument SendMessageQueue::CopyArgument(const SendMessageArgument& argument)
{
    SendMessageArgument copy;
    copy.kind = argument.kind;
    copy.intValue = argument.intValue;
    copy.floatValue = argument.floatValue;
    copy.stringValue = CopyText(argument.stringValue.data, argument.stringValue.length);
    // A count without items is copied as 0 items, so the loops in FreeArgument and MakeArgument
    // never index a null pointer.
    if (argument.itemCount > 0 && argument.items != nullptr)
    {
        copy.itemCount = argument.itemCount;
        copy.items = static_cast<SendMessageArgument*>(
            SK_MALLOC(kMemScriptManager, sizeof(SendMessageArgument) * argument.itemCount));
        for (uint32_t i = 0; i < argument.itemCount; ++i)
            new (&copy.items[i]) SendMessageArgument(CopyArgument(argument.items[i]));
    }
    return copy;
}

// Goes depth first: an item's own text and items must be released before the block that holds the
// item. The fields are reset afterwards, so a second call on the same argument does nothing.
void SendMessageQueue::FreeArgument(SendMessageArgument& argument)
{
    if (argument.stringValue.data != nullptr)
        SK_FREE(kMemScriptManager, argument.stringValue.data);
    argument.stringValue = SendMessageText();
    for (uint32_t i = 0; i < argument.itemCount; ++i)
        FreeArgument(argument.items[i]);
    if (argument.items != nullptr)
        SK_FREE(kMemScriptManager, argument.items);
    argument.items = nullptr;
    argument.itemCount = 0;
}

void SendMessageQueue::FreeMessage(QueuedSendMessage& message)
{
    for (SendMessageText* text : {&message.objectName, &message.methodName})
    {
        if (text->data != nullptr)
            SK_FREE(kMemScriptManager, text->data);
        *text = SendMessageText();
    }
    FreeArgument(message.argument);
}

// Takes no lock, so no other thread may still be using the queue.
SendMessageQueue::~SendMessageQueue()
{
    for (QueuedSendMessage& message : m_Pending)
        FreeMessage(message);
}

void SendMessageQueue::Push(size_t count, const QueuedSendMessage* messages)
{
    // The copies are made before the lock is taken: the lock guards the list alone.
    std::vector<QueuedSendMessage> copies;
    copies.reserve(count);
    for (size_t i = 0; i < count; ++i)
    {
        QueuedSendMessage copy;
        copy.objectName = CopyText(messages[i].objectName.data, messages[i].objectName.length);
        copy.methodName = CopyText(messages[i].methodName.data, messages[i].methodName.length);
        copy.argument = CopyArgument(messages[i].argument);
        // Hands the pointers over to the list; the local copy going out of scope frees nothing.
        copies.push_back(copy);
    }
    Mutex::AutoLock lock(m_Mutex);
    // A single insert under one lock keeps the messages of one call adjacent, even when other
    // threads push at the same time.
    m_Pending.insert(m_Pending.end(), copies.begin(), copies.end());
}

// Messages that Deliver has already taken out are not counted: a receiver that asks sees just
// those queued since its batch began.
size_t SendMessageQueue::GetPendingCount()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Pending.size();
}

void SendMessageQueue::Discard()
{
    std::vector<QueuedSendMessage> dropped;
    {
        Mutex::AutoLock lock(m_Mutex);
        // Swapping keeps the locked section short; the texts are freed after the lock is released.
        dropped.swap(m_Pending);
    }
    for (auto it = dropped.rbegin(); it != dropped.rend(); ++it)
        FreeMessage(*it);
}

void SendMessageQueue::Deliver(DeliverFunction deliver)
{
    std::vector<QueuedSendMessage> batch;
    for (;;)
    {
        {
            Mutex::AutoLock lock(m_Mutex);
            if (m_Pending.empty())
                return;
            // The batch is empty here, so the swap leaves the pending list empty. With A and B
            // queued, a C sent by A's receiver lands in the pending list and is delivered in the
            // next round, after B.
            batch.swap(m_Pending);
        }
        for (const QueuedSendMessage& message : batch)
            deliver(message);
        // Texts live until the whole batch has been delivered; a deliver function that needs one
        // for longer must copy it.
        for (auto it = batch.rbegin(); it != batch.rend(); ++it)
            FreeMessage(*it);
        batch.clear();
    }
}

QorvObject* SendMessageQueue::MakeArgument(const SendMessageArgument& argument)
{
    // Raises the nesting count for this call and lowers it on every return path. The outermost
    // value runs at depth 1, so with a limit of 10 a value inside nine arrays is converted, while
    // one inside ten arrays is at depth 11 and becomes null.
    struct Depth
    {
        Depth() { ++s_ArgumentDepth; }
        ~Depth() { --s_ArgumentDepth; }
    } depth;
    if (s_ArgumentDepth > kMaxArgumentDepth)
        return nullptr;
    switch (argument.kind)
    {
    case kSendMessageInt:
        return qorv::vm::Object::Box(qorv_defaults.int32Class, const_cast<int32_t*>(&argument.intValue));
    case kSendMessageFloat:
        return qorv::vm::Object::Box(qorv_defaults.singleClass, const_cast<float*>(&argument.floatValue));
    case kSendMessageString:
        return reinterpret_cast<QorvObject*>(
            qorv::vm::String::NewLen(TextOrEmpty(argument.stringValue), argument.stringValue.length));
    case kSendMessageArray:
    {
        QorvArray* array =
            qorv::vm::Array::NewFromElementClass(qorv_defaults.objectClass, int32_t(argument.itemCount));
        for (uint32_t i = 0; i < argument.itemCount; ++i)
            qorv::vm::Array::Element<QorvObject*>(array, i) = MakeArgument(argument.items[i]);
        return reinterpret_cast<QorvObject*>(array);
    }
    default:
        return nullptr;
    }
}

void SendMessageQueue::DeliverToScripts(const QueuedSendMessage& message)
{
    const char* objectName = TextOrEmpty(message.objectName);
    const char* methodName = TextOrEmpty(message.methodName);
    // The lookup happens at delivery, not when the message was sent, so what counts is whether the
    // object exists now. It also comes before MakeArgument, so a missing object costs no managed
    // allocation.
    Transform* transform = FindGameObjectByPath(objectName);
    if (transform == nullptr)
    {
        ConsolePrintf("SendMessage: object %s not found!\n", objectName);
        return;
    }
    QorvObject* value = MakeArgument(message.argument);
    if (!Scripting::SendScriptingMessage(transform->GetGameObject(), methodName, value))
        ConsolePrintf("SendMessage: object %s does not have receiver for function %s!\n", objectName,
                      methodName);
}

SendMessageQueue& GetSendMessageQueue()
{
    // Initialising a local static is thread-safe in C++. Holding a pointer means no destructor
    // runs at exit, so a late native call still finds a live queue.
    static SendMessageQueue* const queue = SK_NEW(SendMessageQueue, kMemScriptManager)();
    return *queue;
}

extern "C" void VexelSendMessage(const char* objectName, const char* methodName, const char* text)
{
    // Borrows the caller's memory. The const_cast is only needed to fit the struct, since Push
    // just reads the text.
    auto borrowed = [](const char* s)
    {
        SendMessageText t;
        if (s != nullptr && s[0] != '\0')
        {
            t.length = static_cast<uint32_t>(std::strlen(s));
            t.data = const_cast<char*>(s);
        }
        return t;
    };
    QueuedSendMessage message;
    message.objectName = borrowed(objectName);
    message.methodName = borrowed(methodName);
    message.argument.kind = kSendMessageString;
    message.argument.stringValue = borrowed(text);
    message.argument.intValue = -1;
    message.argument.floatValue = -1.0f;
    // Push has copied the texts by the time it returns, so the caller may release its strings
    // straight afterwards.
    GetSendMessageQueue().Push(1, &message);
}
