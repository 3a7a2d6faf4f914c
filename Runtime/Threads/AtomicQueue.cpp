#include "Runtime/Threads/AtomicQueue.h"
#include "Runtime/Memory/Memory.h"

AtomicQueue::AtomicQueue()
{
    AtomicNode* dummy = NewAtomicNode();
    m_Head.Store(dummy, 0);
    m_Tail = dummy;
}

AtomicQueue::~AtomicQueue()
{
    DeleteAtomicNode(static_cast<AtomicNode*>(m_Head.Load().pointer));
}

void AtomicQueue::Enqueue(AtomicNode* node)
{
    EnqueueAll(node, node);
}

void AtomicQueue::EnqueueAll(AtomicNode* first, AtomicNode* last)
{
    __atomic_store_n(&last->next, nullptr, __ATOMIC_RELAXED);
    AtomicNode* previous = __atomic_exchange_n(&m_Tail, last, __ATOMIC_SEQ_CST);
    // Until this store the chain is invisible to consumers: the queue reads as ending at
    // `previous`.
    __atomic_store_n(&previous->next, first, __ATOMIC_RELEASE);
}

AtomicNode* AtomicQueue::Dequeue()
{
    TaggedPointer head = m_Head.Load();
    for (;;)
    {
        AtomicNode* dummy = static_cast<AtomicNode*>(head.pointer);
        // Both reads may see a node that another consumer already took and its caller reused;
        // the compare-and-swap below then fails because the tag moved on.
        AtomicNode* next = AtomicNodeDetail::ReadLinkUnchecked(dummy);
        if (next == nullptr)
        {
            // Empty, unless the dummy was replaced while we looked at it.
            const TaggedPointer now = m_Head.Load();
            if (now == head)
                return nullptr;
            head = now;
            continue;
        }
        void* payload[3];
        AtomicNodeDetail::ReadPayloadUnchecked(next, payload);
        if (m_Head.CompareExchange(head, TaggedPointer{next, head.tag + 1}))
        {
            // The old dummy is ours now. This acquiring read pairs with the producer's
            // releasing store of the link, so the payload written before it is visible here.
            (void)__atomic_load_n(&dummy->next, __ATOMIC_ACQUIRE);
            dummy->next = nullptr;
            for (int i = 0; i < 3; ++i)
                dummy->data[i] = payload[i];
            // The node after the new dummy is what the next Dequeue reads: ask for it now.
            if (AtomicNode* following = AtomicNodeDetail::ReadLinkUnchecked(next))
                __builtin_prefetch(following);
            return dummy;
        }
    }
}

bool AtomicQueue::IsEmpty() const
{
    const AtomicNode* dummy = static_cast<const AtomicNode*>(m_Head.LoadPointer());
    return AtomicNodeDetail::ReadLinkUnchecked(dummy) == nullptr;
}

AtomicQueue* CreateAtomicQueue()
{
    return SK_NEW(AtomicQueue, kMemThread)();
}

void DestroyAtomicQueue(AtomicQueue* queue)
{
    SK_DELETE(queue, kMemThread);
}
