#include "Runtime/Threads/AtomicNode.h"
#include "Runtime/Memory/Memory.h"

AtomicNode* NewAtomicNode()
{
    void* memory = NewWithLabel(sizeof(AtomicNode), kMemThread, 16, __FILE__, __LINE__);
    if (memory == nullptr)
        throw std::bad_alloc();
    return new (memory) AtomicNode{nullptr, {nullptr, nullptr, nullptr}};
}

void DeleteAtomicNode(AtomicNode* node)
{
    DeleteWithLabel(node, kMemThread);
}

namespace AtomicNodeDetail
{
// Volatile keeps the compiler from caching or tearing the word; no_sanitize_thread keeps the
// thread sanitizer from reporting the deliberate, validated race.
__attribute__((no_sanitize_thread, noinline)) AtomicNode* ReadLinkUnchecked(const AtomicNode* node)
{
    AtomicNode* next = *static_cast<AtomicNode* const volatile*>(&node->next);
    // Orders the payload reads that follow after the link read on weakly ordered processors.
    __atomic_thread_fence(__ATOMIC_ACQUIRE);
    return next;
}

__attribute__((no_sanitize_thread, noinline)) void ReadPayloadUnchecked(const AtomicNode* node,
                                                                        void* (&payload)[3])
{
    void* const volatile* words = node->data;
    for (int i = 0; i < 3; ++i)
        payload[i] = words[i];
}
} // namespace AtomicNodeDetail
