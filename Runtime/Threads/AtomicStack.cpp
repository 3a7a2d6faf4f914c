#include "Runtime/Threads/AtomicStack.h"
#include "Runtime/Memory/Memory.h"

void AtomicStack::Push(AtomicNode* node)
{
    PushAll(node, node);
}

void AtomicStack::PushAll(AtomicNode* first, AtomicNode* last)
{
    TaggedPointer top = m_Top.Load();
    do
    {
        last->next = static_cast<AtomicNode*>(top.pointer);
    } while (!m_Top.CompareExchange(top, TaggedPointer{first, top.tag + 1}));
}

AtomicNode* AtomicStack::Pop()
{
    TaggedPointer top = m_Top.Load();
    while (top.pointer != nullptr)
    {
        // The top may be popped and reused by another thread right now; its link is then
        // stale, but the tag has moved on and the compare-and-swap fails.
        AtomicNode* node = static_cast<AtomicNode*>(top.pointer);
        AtomicNode* next = AtomicNodeDetail::ReadLinkUnchecked(node);
        if (m_Top.CompareExchange(top, TaggedPointer{next, top.tag + 1}))
            return node;
    }
    return nullptr;
}

AtomicNode* AtomicStack::PopAll()
{
    TaggedPointer top = m_Top.Load();
    while (top.pointer != nullptr)
    {
        if (m_Top.CompareExchange(top, TaggedPointer{nullptr, top.tag + 1}))
            return static_cast<AtomicNode*>(top.pointer);
    }
    return nullptr;
}

bool AtomicStack::IsEmpty() const
{
    return m_Top.LoadPointer() == nullptr;
}

AtomicStack* CreateAtomicStack()
{
    return SK_NEW(AtomicStack, kMemThread)();
}

void DestroyAtomicStack(AtomicStack* stack)
{
    SK_DELETE(stack, kMemThread);
}
