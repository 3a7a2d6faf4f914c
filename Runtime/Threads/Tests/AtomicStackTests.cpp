/*
 * Tests a stack of caller-owned nodes, linked through their next field, and the pointer-and-tag
 * cell that holds its top. Single-threaded tests fix the order of pushes and pops, the moving of
 * whole chains, and the case where a node leaves and returns between a read of the top and the
 * compare-and-swap. A stress test then lets six threads share sixteen nodes and drains the stack
 * once they have ended.
 */
#include <gtest/gtest.h>
#include <atomic>
#include <set>
#include <vector>
#include "Runtime/Threads/AtomicStack.h"
#include "Runtime/Threads/Thread.h"

// Hands out the stack's own top cell by reference, so a test can do the two halves of a pop by
// hand and run other operations in between.
struct AtomicStackTestAccess
{
    static AtomicTaggedCell& Top(AtomicStack& stack) { return stack.m_Top; }
};

namespace
{
TEST(AtomicStackTest, LastInFirstOut)
{
    AtomicStack stack;
    AtomicNode a{}, b{}, c{};
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_EQ(stack.Pop(), nullptr);
    stack.Push(&a);
    stack.Push(&b);
    stack.Push(&c);
    EXPECT_FALSE(stack.IsEmpty());
    EXPECT_EQ(stack.Pop(), &c);
    EXPECT_EQ(stack.Pop(), &b);
    EXPECT_EQ(stack.Pop(), &a);
    EXPECT_EQ(stack.Pop(), nullptr);
    EXPECT_TRUE(stack.IsEmpty());
}

TEST(AtomicStackTest, PushAllAndPopAllMoveWholeChains)
{
    AtomicStack* stack = CreateAtomicStack();
    AtomicNode a{}, b{}, c{}, d{};
    stack->Push(&d);
    a.next = &b;
    b.next = &c;
    // c.next is still null here; PushAll links the end of the chain to the old top, giving a, b,
    // c, d.
    stack->PushAll(&a, &c);
    EXPECT_EQ(c.next, &d);

    AtomicNode* chain = stack->PopAll();
    EXPECT_TRUE(stack->IsEmpty());
    std::vector<AtomicNode*> order;
    for (AtomicNode* node = chain; node != nullptr; node = node->next)
        order.push_back(node);
    EXPECT_EQ(order, (std::vector<AtomicNode*>{&a, &b, &c, &d}));
    EXPECT_EQ(stack->PopAll(), nullptr);
    DestroyAtomicStack(stack);
}

// A pop that read (A, tag) and A's link B gets delayed; meanwhile A and B are popped and A is
// pushed again. Without the tag its compare-and-swap would succeed and install B, a node that
// is no longer on the stack.
TEST(AtomicStackTest, StalePopFailsAfterThePoppedNodeIsPushedAgain)
{
    AtomicStack stack;
    AtomicNode a{}, b{};
    stack.Push(&b);
    stack.Push(&a);
    AtomicTaggedCell& top = AtomicStackTestAccess::Top(stack);

    TaggedPointer seen = top.Load();
    ASSERT_EQ(seen.pointer, &a);
    AtomicNode* seenNext = a.next;
    ASSERT_EQ(seenNext, &b);

    EXPECT_EQ(stack.Pop(), &a);
    EXPECT_EQ(stack.Pop(), &b);
    stack.Push(&a);
    ASSERT_EQ(top.Load().pointer, &a);

    // The pointer is &a again, so only the tag can make this fail. The failed call also writes the
    // cell's current pointer and tag into seen, which the next two checks read.
    EXPECT_FALSE(top.CompareExchange(seen, TaggedPointer{seenNext, seen.tag + 1}));
    EXPECT_EQ(seen.pointer, &a);
    EXPECT_EQ(seen.tag, top.LoadTag());
    EXPECT_EQ(stack.Pop(), &a);
    EXPECT_EQ(stack.Pop(), nullptr);
}

TEST(AtomicTaggedCellTest, OperationsOnPointerAndTag)
{
    AtomicTaggedCell cell;
    int x = 0, y = 0;
    EXPECT_EQ(cell.Load(), (TaggedPointer{nullptr, 0}));
    cell.Store(&x, 7);
    EXPECT_EQ(cell.Load(), (TaggedPointer{&x, 7}));
    EXPECT_EQ(cell.LoadTag(), 7u);

    EXPECT_EQ(cell.Exchange(nullptr, 8), (TaggedPointer{&x, 7}));
    EXPECT_EQ(cell.Load(), (TaggedPointer{nullptr, 8}));

    TaggedPointer expected{nullptr, 7};
    // The pointer matches but the tag is 7 against 8, so the swap fails and refreshes expected to
    // tag 8; the same call then succeeds.
    EXPECT_FALSE(cell.CompareExchange(expected, TaggedPointer{&y, 9}));
    EXPECT_EQ(expected, (TaggedPointer{nullptr, 8}));
    EXPECT_TRUE(cell.CompareExchange(expected, TaggedPointer{&y, 9}));
    EXPECT_EQ(cell.Load(), (TaggedPointer{&y, 9}));

    // Tags use all 64 bits.
    cell.Store(&x, 0xFFFFFFFFFFFFFFFFull);
    EXPECT_EQ(cell.LoadTag(), 0xFFFFFFFFFFFFFFFFull);
    EXPECT_EQ(cell.Load().pointer, &x);
}

TEST(AtomicTaggedCellTest, SetIfTagUnchangedPrependsUntilTheTagMoves)
{
    AtomicTaggedCell cell;
    AtomicNode first{}, second{};
    cell.Store(&first, 3);
    void* link = nullptr;
    // While the tag is still 3, the old pointer goes into link and the new one into the cell, and
    // the tag stays 3.
    EXPECT_TRUE(cell.SetIfTagUnchanged(&second, &link, 3));
    EXPECT_EQ(link, &first);
    EXPECT_EQ(cell.Load(), (TaggedPointer{&second, 3}));

    cell.Store(nullptr, 4);
    link = nullptr;
    EXPECT_FALSE(cell.SetIfTagUnchanged(&first, &link, 3));
    EXPECT_EQ(link, nullptr);
    EXPECT_EQ(cell.Load(), (TaggedPointer{nullptr, 4}));
}

// Several threads pop nodes and push them back; every node must stay on the stack exactly
// once, and no thread may ever hold a node another thread holds.
struct StackStress
{
    AtomicStack stack;
    std::vector<std::atomic<int>> owners;
    std::atomic<bool> duplicate{false};
    AtomicNode* nodes = nullptr;
    int rounds = 0;
    explicit StackStress(size_t count) : owners(count) {}
};

void* PopAndPushBack(void* argument)
{
    StackStress* stress = static_cast<StackStress*>(argument);
    for (int round = 0; round < stress->rounds; ++round)
    {
        AtomicNode* held[3] = {};
        for (AtomicNode*& node : held)
        {
            node = stress->stack.Pop();
            if (node == nullptr)
                continue;
            const size_t index = size_t(node - stress->nodes);
            // fetch_add returns the count before the addition, so anything but 0 means another
            // thread holds this node.
            if (stress->owners[index].fetch_add(1) != 0)
                stress->duplicate = true;
            node->data[0] = reinterpret_cast<void*>(uintptr_t(round));
        }
        for (AtomicNode* node : held)
        {
            if (node == nullptr)
                continue;
            // The count must drop before the push: afterwards another thread may pop the node at
            // once and would take the leftover 1 for a duplicate.
            stress->owners[size_t(node - stress->nodes)].fetch_sub(1);
            stress->stack.Push(node);
        }
    }
    return nullptr;
}

TEST(AtomicStackTest, ConcurrentPopAndPushKeepEveryNodeExactlyOnce)
{
    // Six threads holding up to three nodes each want 18 of the 16, so Pop can also find the stack
    // empty.
    constexpr int kThreads = 6;
    constexpr size_t kNodes = 16;
    std::vector<AtomicNode> nodes(kNodes);
    StackStress stress(kNodes);
    stress.nodes = nodes.data();
    stress.rounds = 20000;
    for (AtomicNode& node : nodes)
        stress.stack.Push(&node);

    Thread threads[kThreads];
    for (Thread& thread : threads)
        ASSERT_TRUE(thread.Run(&PopAndPushBack, &stress));
    for (Thread& thread : threads)
        thread.WaitForExit();

    EXPECT_FALSE(stress.duplicate.load());
    std::set<AtomicNode*> seen;
    while (AtomicNode* node = stress.stack.Pop())
        EXPECT_TRUE(seen.insert(node).second);
    EXPECT_EQ(seen.size(), kNodes);
}
} // namespace
