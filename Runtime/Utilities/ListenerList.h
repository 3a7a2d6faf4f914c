#pragma once
// Who uses a shared object (for example the animators and playables that use one controller or
// clip), kept in both directions so that either side can go away without a dangling reference and
// the shared object can notify every user:
//
//   ListenerList users(controller);         // on the shared object
//   ListenerLink link(animator);            // on each user
//   users.AddLink(link);
//   users.NotifyOwners(&Deliver, &message); // last entry first; receivers may unlink meanwhile
//   link.Unlink();                          // or users.Clear() when the shared object goes
//
// Each entry knows its position in the other side and each side knows the entry's position in
// it, so adding, removing and notifying cost constant time per entry and never search.
//
// An entry of a list is either a link (back index -1) or another list connected with Connect
// (back index: the position of the matching entry in that list).
//
// Thread rules: main thread only, like the objects that own them.
#include <cstdint>
#include "Runtime/Memory/DynamicArray.h"

class Object;
class ListenerList;

class ListenerLink
{
public:
    explicit ListenerLink(Object* owner = nullptr) : m_Owner(owner) {}
    // Unlinks.
    ~ListenerLink();
    ListenerLink(const ListenerLink&) = delete;
    ListenerLink& operator=(const ListenerLink&) = delete;

    // Removes the link's entry from its list; nothing when it is in none.
    void Unlink();

    Object* GetOwner() const { return m_Owner; }
    ListenerList* GetList() const { return m_List; }
    int32_t GetIndex() const { return m_Index; }
    bool IsLinked() const { return m_List != nullptr; }

private:
    friend class ListenerList;
    Object* m_Owner;
    ListenerList* m_List = nullptr;
    int32_t m_Index = -1;
};

class ListenerList
{
public:
    struct Entry
    {
        void* target;      // ListenerLink* (backIndex -1) or ListenerList*
        int32_t backIndex; // -1, or the matching entry's position in the target list
    };

    explicit ListenerList(Object* owner = nullptr, MemLabelId label = kMemBaseObject);
    // Clears.
    ~ListenerList();
    ListenerList(const ListenerList&) = delete;
    ListenerList& operator=(const ListenerList&) = delete;

    // Moves the link here (out of the list it is in, if any), at the end.
    void AddLink(ListenerLink& link);
    // Connects two lists: each gets an entry for the other, pointing at each other.
    static void Connect(ListenerList& a, ListenerList& b);
    // Removes entry `index`: the last entry moves into its place and its counterpart learns the
    // new position. An index out of range is refused (logged).
    void RemoveAt(int32_t index);
    // Resets every link, removes this list's entries from every connected list, frees the entries.
    void Clear();
    void Reserve(uint32_t count);

    // Calls deliver(owner, context) for the owner of every entry (the link's or the connected
    // list's owner), from the last entry to the first. A receiver may remove itself or other
    // entries meanwhile: nobody is called twice and no entry still present is skipped. (While a
    // walk is under way, removing an entry it has not reached yet fills the hole with the nearest
    // entry not reached either, instead of an entry it already called.) The engine message
    // dispatch delivers a message this way.
    using DeliverFunction = void (*)(Object* owner, void* context);
    void NotifyOwners(DeliverFunction deliver, void* context);

    Object* GetOwner() const { return m_Owner; }
    uint32_t GetCount() const { return uint32_t(m_Entries.size()); }
    const Entry& GetEntry(uint32_t index) const { return m_Entries[index]; }

private:
    // Appends an entry and answers its position.
    int32_t Append(void* target, int32_t backIndex);
    // Tells the counterpart of the entry now at `index` its new position.
    void UpdateBackReference(int32_t index);

    Object* m_Owner;
    dynamic_array<Entry> m_Entries;
    // Position of the entry last delivered by a walk under way; entries at and above it have been
    // called, those below not yet. -1 while no walk runs.
    int32_t m_NotifyPosition = -1;
};
