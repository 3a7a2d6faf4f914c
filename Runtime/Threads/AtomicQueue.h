#pragma once
// A lock-free first-in, first-out queue for several producers and several consumers, whose
// nodes carry three payload words moved by value.
//
// The head always points at a dummy node; the node after it holds the first payload.
// Dequeue copies that payload into the old dummy and hands the old dummy to the caller, so
// the node a caller gets back is generally not the one it enqueued. The queue therefore owns
// exactly one node at any time, and every node passed in must come from NewAtomicNode (the
// queue frees its last dummy with DeleteAtomicNode when destroyed). As with AtomicStack, a
// concurrent Dequeue may still read a node for a moment after it was handed out: free nodes
// only once no other thread can be dequeuing.
#include "Runtime/Threads/AtomicNode.h"
#include "Runtime/Threads/AtomicTaggedCell.h"

class AtomicQueue
{
public:
    // Allocates the first dummy node under the "Thread" label.
    AtomicQueue();
    ~AtomicQueue();
    AtomicQueue(const AtomicQueue&) = delete;
    AtomicQueue& operator=(const AtomicQueue&) = delete;

    void Enqueue(AtomicNode* node);
    // Enqueues a chain that the caller linked from first to last through their links.
    void EnqueueAll(AtomicNode* first, AtomicNode* last);
    // A node carrying the oldest payload, or null when the queue is empty.
    AtomicNode* Dequeue();
    bool IsEmpty() const;

private:
    // Consumers update the head and producers the tail: each on a cache line of its own, so
    // that neither side's updates evict the other's.
    alignas(64) AtomicTaggedCell m_Head;
    // Exchanged atomically by producers.
    alignas(64) AtomicNode* m_Tail;
};

// Heap instances under the "Thread" label.
AtomicQueue* CreateAtomicQueue();
void DestroyAtomicQueue(AtomicQueue* queue);
