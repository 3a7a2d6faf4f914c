#pragma once
// The node that the lock-free stack and queue link. Nodes belong to their callers; the stack
// and queue only write the link. A record that travels through an AtomicStack may be any
// struct whose first member is an AtomicNode; records for an AtomicQueue are AtomicNodes, whose
// three payload words the queue moves by value (see AtomicQueue.h).
#include <cstddef>

struct AtomicNode
{
    AtomicNode* next;
    void* data[3];
};

// Four words: 16 bytes where pointers are 4 bytes wide, 32 bytes here.
constexpr size_t kAtomicNodeWords = 4;
static_assert(sizeof(AtomicNode) == kAtomicNodeWords * sizeof(void*) && sizeof(AtomicNode) == 32);

// Allocates and frees queue nodes under the "Thread" label. An AtomicQueue hands back a
// different node than it was given (see AtomicQueue.h), so every node that enters a queue must
// come from here.
AtomicNode* NewAtomicNode();
void DeleteAtomicNode(AtomicNode* node);

// Reads of links and payload words that may race with a caller reusing the node. The value is
// only used when a later compare-and-swap proves that nothing changed in between, so a stale
// read is harmless; these reads are kept out of the thread sanitizer's view on purpose.
namespace AtomicNodeDetail
{
AtomicNode* ReadLinkUnchecked(const AtomicNode* node);
void ReadPayloadUnchecked(const AtomicNode* node, void* (&payload)[3]);
} // namespace AtomicNodeDetail
