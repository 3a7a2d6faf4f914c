/*
 * Keeps two-way references between a list and its links or connected lists. Entries are stored
 * densely: a removal fills its hole from elsewhere in the array, and every moved entry goes
 * through UpdateBackReference so that its counterpart's stored position stays right. NotifyOwners
 * publishes its position in m_NotifyPosition, which RemoveAt reads and lowers when a receiver
 * removes entries during the walk.
 */
#include "Runtime/Utilities/ListenerList.h"
#include <algorithm>
#include "Runtime/Logging/Check.h"

ListenerLink::~ListenerLink()
{
    Unlink();
}

void ListenerLink::Unlink()
{
    // RemoveAt also resets this link, so a second Unlink, or the destructor after one, does
    // nothing.
    if (m_List != nullptr)
        m_List->RemoveAt(m_Index);
}

ListenerList::ListenerList(Object* owner, MemLabelId label) : m_Owner(owner), m_Entries(label) {}

ListenerList::~ListenerList()
{
    Clear();
}

int32_t ListenerList::Append(void* target, int32_t backIndex)
{
    const int32_t index = int32_t(m_Entries.size());
    m_Entries.push_back(Entry{target, backIndex});
    return index;
}

void ListenerList::AddLink(ListenerLink& link)
{
    // Must come before Append: the link may already be in this list, and removing it changes the
    // position the new entry gets.
    link.Unlink();
    link.m_List = this;
    link.m_Index = Append(&link, -1);
}

void ListenerList::Connect(ListenerList& a, ListenerList& b)
{
    // Both positions are taken before either append, because each entry stores where the other is
    // about to land.
    const int32_t indexInA = int32_t(a.m_Entries.size());
    const int32_t indexInB = int32_t(b.m_Entries.size());
    a.Append(&b, indexInB);
    b.Append(&a, indexInA);
}

void ListenerList::UpdateBackReference(int32_t index)
{
    const Entry& entry = m_Entries[index];
    if (entry.backIndex < 0)
        static_cast<ListenerLink*>(entry.target)->m_Index = index;
    else
        static_cast<ListenerList*>(entry.target)->m_Entries[entry.backIndex].backIndex = index;
}

void ListenerList::RemoveAt(int32_t index)
{
    const int32_t count = int32_t(m_Entries.size());
    SK_REFUSE_IF_VOID(index < 0 || index >= count,
                      "ListenerList::RemoveAt: index %d is outside the list of %d entries", index, count);
    // A copy, because the slot may be overwritten below.
    const Entry removed = m_Entries[index];
    if (removed.backIndex < 0)
    {
        ListenerLink* link = static_cast<ListenerLink*>(removed.target);
        link->m_List = nullptr;
        link->m_Index = -1;
    }
    const int32_t walk = m_NotifyPosition;
    // Example: entries A B C D E with D being delivered (walk 3). Removing B moves C to 1 and E to
    // 2, and the walk drops to 2, leaving A C E D. The next entries delivered are C and A, while E
    // is not called again.
    if (walk >= 0 && index < walk)
    {
        // The hole is below a walk's position: the nearest entry not yet reached fills it, and an
        // entry already called fills that one's place, just above the walk, which moves down.
        if (index != walk - 1)
        {
            // Has to precede the move of the last entry, which overwrites position walk - 1.
            m_Entries[index] = m_Entries[walk - 1];
            UpdateBackReference(index);
        }
        m_Entries[walk - 1] = m_Entries[count - 1];
        UpdateBackReference(walk - 1);
        m_NotifyPosition = walk - 1;
    }
    else if (index != count - 1)
    {
        m_Entries[index] = m_Entries[count - 1];
        UpdateBackReference(index);
    }
    m_Entries.pop_back();
}

void ListenerList::Clear()
{
    // Taken out first: removing our entries from connected lists must not reach back into ours.
    while (!m_Entries.empty())
    {
        const Entry entry = m_Entries.back();
        m_Entries.pop_back();
        if (entry.backIndex < 0)
        {
            ListenerLink* link = static_cast<ListenerLink*>(entry.target);
            link->m_List = nullptr;
            link->m_Index = -1;
        }
        else
        {
            static_cast<ListenerList*>(entry.target)->RemoveAt(entry.backIndex);
        }
    }
    m_Entries.clear_dealloc();
}

void ListenerList::Reserve(uint32_t count)
{
    m_Entries.reserve(count);
}

void ListenerList::NotifyOwners(DeliverFunction deliver, void* context)
{
    // A receiver may start another walk over this list; the outer one resumes afterwards.
    const int32_t outer = m_NotifyPosition;
    int32_t position = int32_t(m_Entries.size());
    while (true)
    {
        // The size is read again on each round because a receiver may have shortened the list;
        // after a Clear this gives -1 and the walk ends.
        position = std::min(position, int32_t(m_Entries.size())) - 1;
        if (position < 0)
            break;
        m_NotifyPosition = position;
        const Entry& entry = m_Entries[position];
        // The owner is fetched before deliver runs, since a receiver that changes the list can
        // leave the entry reference stale.
        Object* owner = entry.backIndex < 0 ? static_cast<ListenerLink*>(entry.target)->GetOwner()
                                            : static_cast<ListenerList*>(entry.target)->GetOwner();
        deliver(owner, context);
        // Removals below the position moved it down.
        position = m_NotifyPosition;
    }
    m_NotifyPosition = outer;
}
