#pragma once
// A lock-free last-in, first-out stack of caller-owned nodes (see AtomicNode.h), on one tagged
// cell. Any thread may push and pop at any time; operations never block, they retry when
// another thread changed the top in between.
//
// A concurrent Pop may still read the link of a node for a moment after another thread popped
// it: recycle popped nodes, and free them only when no other thread can be popping from the
// stack any more.
#include "Runtime/Threads/AtomicNode.h"
#include "Runtime/Threads/AtomicTaggedCell.h"

class AtomicStack
{
public:
    constexpr AtomicStack() = default;
    AtomicStack(const AtomicStack&) = delete;
    AtomicStack& operator=(const AtomicStack&) = delete;

    void Push(AtomicNode* node);
    // Pushes a chain that the caller linked from first to last through their links.
    void PushAll(AtomicNode* first, AtomicNode* last);
    // The top node, or null when the stack is empty.
    AtomicNode* Pop();
    // Takes the whole chain at once (top first, ending in a null link), or null.
    AtomicNode* PopAll();
    bool IsEmpty() const;

private:
    friend struct AtomicStackTestAccess;
    AtomicTaggedCell m_Top;
};

// Heap instances under the "Thread" label.
AtomicStack* CreateAtomicStack();
void DestroyAtomicStack(AtomicStack* stack);
