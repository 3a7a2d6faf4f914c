/*
 * Keeps links between lists in pairs, so either end can disappear without leaving a dangling
 * pointer in the other. Link, Unlink and Clear edit both vectors, and Notify finishes reading its
 * own vector before it sends the first message.
 */
#include "Runtime/Animation/DependentList.h"
#include <algorithm>
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/Object.h"

void DependentList::Link(DependentList& other)
{
    // Looking on this side is enough, because links are made and removed in pairs. A self link
    // would enter the list into its own vector twice.
    if (&other == this || IsLinkedWith(other))
        return;
    m_Links.push_back(&other);
    other.m_Links.push_back(this);
}

void DependentList::Unlink(DependentList& other)
{
    RemoveLink(&other);
    other.RemoveLink(this);
}

void DependentList::Clear()
{
    while (!m_Links.empty())
    {
        // Taking the link off first shortens the vector on each pass, so the loop ends whatever
        // the other side holds.
        DependentList* other = m_Links.back();
        m_Links.pop_back();
        other->RemoveLink(this);
    }
}

bool DependentList::IsLinkedWith(const DependentList& other) const
{
    return std::find(m_Links.begin(), m_Links.end(), &other) != m_Links.end();
}

void DependentList::RemoveLink(DependentList* other)
{
    auto found = std::find(m_Links.begin(), m_Links.end(), other);
    // A missing link is ignored, so unlinking a pair that was not linked changes nothing.
    if (found != m_Links.end())
        m_Links.erase(found);
}

void DependentList::Notify(const MessageIdentifier& message) const
{
    dynamic_array<int32_t> receivers(kMemTempAlloc);
    for (const DependentList* link : m_Links)
        if (link->m_Owner != nullptr)
            receivers.push_back(link->m_Owner->GetInstanceID());
    for (int32_t id : receivers)
    {
        Object* receiver = Object::IDToPointer(id);
        // If the first receiver's handler destroys the second receiver, the second id no longer
        // resolves and is skipped.
        if (receiver == nullptr)
            continue;
        MessageData data;
        GetMessageHandler().HandleMessage(*receiver, receiver->GetRuntimeTypeIndex(), message.messageID,
                                          data);
    }
}
