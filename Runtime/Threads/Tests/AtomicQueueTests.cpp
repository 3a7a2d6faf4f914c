/*
 * Checks the queue's node exchange and its ordering on one thread, then runs three producers
 * against three consumers. In the threaded test nodes circulate: a producer pops one from the free
 * stack, fills it and enqueues it, and a consumer dequeues a node, checks its payload and pushes
 * it back. The threads share one QueueStress, whose counters are judged after all of them have
 * exited.
 */
#include <gtest/gtest.h>
#include <atomic>
#include <vector>
#include "Runtime/Threads/AtomicQueue.h"
#include "Runtime/Threads/AtomicStack.h"
#include "Runtime/Threads/Thread.h"

namespace
{
void* Word(uintptr_t value)
{
    return reinterpret_cast<void*>(value);
}

AtomicNode* NodeWith(uintptr_t a, uintptr_t b = 0, uintptr_t c = 0)
{
    AtomicNode* node = NewAtomicNode();
    node->data[0] = Word(a);
    node->data[1] = Word(b);
    node->data[2] = Word(c);
    return node;
}

TEST(AtomicQueueTest, DequeueOfOneNodeHandsBackTheOldDummyWithItsPayload)
{
    AtomicQueue queue;
    EXPECT_TRUE(queue.IsEmpty());
    EXPECT_EQ(queue.Dequeue(), nullptr);

    AtomicNode* node = NodeWith(1, 2, 3);
    queue.Enqueue(node);
    EXPECT_FALSE(queue.IsEmpty());
    AtomicNode* out = queue.Dequeue();
    ASSERT_NE(out, nullptr);
    EXPECT_NE(out, node); // the node given in is the queue's dummy now
    EXPECT_EQ(out->data[0], Word(1));
    EXPECT_EQ(out->data[1], Word(2));
    EXPECT_EQ(out->data[2], Word(3));
    EXPECT_TRUE(queue.IsEmpty());
    EXPECT_EQ(queue.Dequeue(), nullptr);
    // Only the node handed back is deleted here; the one given in still serves the queue.
    DeleteAtomicNode(out);
}

TEST(AtomicQueueTest, FirstInFirstOutAcrossEnqueueAll)
{
    AtomicQueue* queue = CreateAtomicQueue();
    queue->Enqueue(NodeWith(1));
    AtomicNode* a = NodeWith(2);
    AtomicNode* b = NodeWith(3);
    AtomicNode* c = NodeWith(4);
    // The caller links the chain itself and passes its first and last node.
    a->next = b;
    b->next = c;
    queue->EnqueueAll(a, c);
    queue->Enqueue(NodeWith(5));

    for (uintptr_t expected = 1; expected <= 5; ++expected)
    {
        AtomicNode* out = queue->Dequeue();
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(out->data[0], Word(expected));
        DeleteAtomicNode(out);
    }
    EXPECT_EQ(queue->Dequeue(), nullptr);
    DestroyAtomicQueue(queue);
}

// Producers enqueue numbered payloads, taking nodes from a shared free stack that the
// consumers refill with the nodes they get back. Every payload must arrive exactly once and,
// per producer, in order as seen by each consumer.
constexpr int kProducers = 3;
constexpr int kConsumers = 3;
constexpr uintptr_t kPerProducer = 20000;

// State shared by all threads of the stress test; it must outlive them, so the test joins them
// before it returns.
struct QueueStress
{
    AtomicQueue queue;
    AtomicStack freeNodes;
    std::atomic<uintptr_t> consumed{0};
    // One slot per payload, at producer * kPerProducer + sequence: producer 2, sequence 5 counts
    // in slot 40005 of 60000.
    std::vector<std::atomic<int>> received = std::vector<std::atomic<int>>(size_t(kProducers) * kPerProducer);
    std::atomic<bool> outOfOrder{false};
    std::atomic<int> nextId{0};
};

// Waits while all nodes are in flight, so it relies on running consumers to return some. This also
// bounds the queue's length by the number of nodes in circulation.
AtomicNode* TakeFreeNode(QueueStress& stress)
{
    for (;;)
    {
        if (AtomicNode* node = stress.freeNodes.Pop())
            return node;
        Thread::Sleep(0);
    }
}

void* Produce(void* argument)
{
    QueueStress& stress = *static_cast<QueueStress*>(argument);
    const uintptr_t producer = uintptr_t(stress.nextId.fetch_add(1));
    for (uintptr_t sequence = 0; sequence < kPerProducer; ++sequence)
    {
        AtomicNode* node = TakeFreeNode(stress);
        node->data[0] = Word(producer);
        node->data[1] = Word(sequence);
        // Ties the other two words together, so that a node mixing two payloads is noticed:
        // producer 2 with sequence 5 must carry 19.
        node->data[2] = Word(producer * 7 + sequence);
        stress.queue.Enqueue(node);
    }
    return nullptr;
}

void* Consume(void* argument)
{
    QueueStress& stress = *static_cast<QueueStress*>(argument);
    // Kept per consumer, since the others take sequences in between: a consumer may see 3, 7, 8
    // from one producer, but never a smaller or equal number after a larger one. UINTPTR_MAX
    // stands for none seen yet, which lets sequence 0 pass.
    uintptr_t lastSeen[kProducers];
    for (uintptr_t& last : lastSeen)
        last = UINTPTR_MAX;
    const uintptr_t total = uintptr_t(kProducers) * kPerProducer;
    while (stress.consumed.load() < total)
    {
        AtomicNode* node = stress.queue.Dequeue();
        if (node == nullptr)
        {
            Thread::Sleep(0);
            continue;
        }
        const uintptr_t producer = reinterpret_cast<uintptr_t>(node->data[0]);
        const uintptr_t sequence = reinterpret_cast<uintptr_t>(node->data[1]);
        const uintptr_t check = reinterpret_cast<uintptr_t>(node->data[2]);
        // The range tests come first because producer and sequence index the arrays below.
        if (producer >= kProducers || sequence >= kPerProducer || check != producer * 7 + sequence ||
            (lastSeen[producer] != UINTPTR_MAX && sequence <= lastSeen[producer]))
        {
            stress.outOfOrder = true;
        }
        else
        {
            lastSeen[producer] = sequence;
            stress.received[producer * kPerProducer + sequence].fetch_add(1);
        }
        // The payload was copied to locals above, because a producer may refill the node as soon
        // as it is pushed. A bad payload is counted as consumed too, or the consumers would never
        // reach the total and stop.
        stress.freeNodes.Push(node);
        stress.consumed.fetch_add(1);
    }
    return nullptr;
}

TEST(AtomicQueueTest, SeveralProducersAndConsumersDeliverEveryPayloadOnce)
{
    QueueStress stress;
    // Far fewer nodes than the 60000 payloads, so each is reused many times, over 900 on average.
    constexpr int kNodes = 64;
    for (int i = 0; i < kNodes; ++i)
        stress.freeNodes.Push(NewAtomicNode());

    Thread producers[kProducers];
    Thread consumers[kConsumers];
    for (Thread& consumer : consumers)
        ASSERT_TRUE(consumer.Run(&Consume, &stress));
    for (Thread& producer : producers)
        ASSERT_TRUE(producer.Run(&Produce, &stress));
    for (Thread& producer : producers)
        producer.WaitForExit();
    for (Thread& consumer : consumers)
        consumer.WaitForExit();

    EXPECT_FALSE(stress.outOfOrder.load());
    int missing = 0;
    // Counts lost payloads (0) as well as those delivered twice (2).
    for (const std::atomic<int>& count : stress.received)
        missing += count.load() != 1;
    EXPECT_EQ(missing, 0);
    EXPECT_TRUE(stress.queue.IsEmpty());

    // The nodes are conserved: the queue holds one as its dummy, the free stack the rest.
    int freed = 0;
    while (AtomicNode* node = stress.freeNodes.Pop())
    {
        DeleteAtomicNode(node);
        ++freed;
    }
    EXPECT_EQ(freed, kNodes);
}
} // namespace
