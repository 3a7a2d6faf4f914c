/*
 * Keeps the listeners in a ring closed by a static sentinel: adding links a node just before the
 * sentinel, and notifying walks from the node after it, which gives the order of addition. An
 * empty ring is the sentinel pointing at itself. No lock guards the links.
 */
#include "Runtime/Logging/LogListeners.h"
#include "Runtime/Memory/Memory.h"

namespace
{
// A circular doubly linked ring; the sentinel is static so the ring works before the memory
// manager is up and needs no set-up.
struct LogListenerNode
{
    LogListenerNode* previous;
    LogListenerNode* next;
    LogListenerCallback callback;
};

LogListenerNode s_Sentinel = {&s_Sentinel, &s_Sentinel, nullptr};

// Needs no case for first or last, since both neighbours exist, if only as the sentinel. The node
// is freed, so callers must not read it afterwards.
void Unlink(LogListenerNode* node)
{
    node->previous->next = node->next;
    node->next->previous = node->previous;
    FreeWithLabel(node, kMemLog);
}
} // namespace

bool AddLogListener(LogListenerCallback callback)
{
    if (callback == nullptr)
        return false;
    void* memory = AllocateWithLabel(sizeof(LogListenerNode), alignof(LogListenerNode), kMemLog,
                                     kAllocateMayFail, __FILE__, __LINE__);
    if (memory == nullptr)
        return false;
    LogListenerNode* node = new (memory) LogListenerNode{s_Sentinel.previous, &s_Sentinel, callback};
    // The old last node must be linked before the sentinel's `previous` is overwritten, as it is
    // found through that pointer.
    s_Sentinel.previous->next = node;
    s_Sentinel.previous = node;
    return true;
}

void RemoveLogListener(LogListenerCallback callback)
{
    for (LogListenerNode* node = s_Sentinel.next; node != &s_Sentinel; node = node->next)
    {
        if (node->callback == callback)
        {
            Unlink(node);
            return;
        }
    }
}

void NotifyLogListeners(LogType type, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    for (LogListenerNode* node = s_Sentinel.next; node != &s_Sentinel;)
    {
        // Read before the call, so a listener may remove itself.
        LogListenerNode* next = node->next;
        // A va_list that a listener has consumed cannot be read again, hence a new copy per call.
        va_list listenerArgs;
        va_copy(listenerArgs, args);
        node->callback(type, format, listenerArgs);
        va_end(listenerArgs);
        node = next;
    }
    va_end(args);
}

void CleanupLog()
{
    while (s_Sentinel.next != &s_Sentinel)
        Unlink(s_Sentinel.next);
}
