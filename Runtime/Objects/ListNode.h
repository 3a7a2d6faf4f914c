#pragma once
// Intrusive doubly linked lists: the behaviour update lists, and lists of owners of any type (the
// users and listeners of meshes and sprites). A list is circular around a head
// element of its own (an empty list's head points to itself); a node that is in no list has null
// links. Nodes are owned by the object that embeds them, never by the list: a list only relinks.
//
// Thread rules: main thread; no lock.
#include <cstddef>
#include <cstdint>

class Behaviour;

// The two links shared by list heads and nodes.
class ListElement
{
public:
    ListElement() = default;
    ListElement(const ListElement&) = delete;
    ListElement& operator=(const ListElement&) = delete;

    bool IsInList() const { return m_Prev != nullptr; }
    // Takes the element out of whatever list holds it; nothing when it is in none.
    void Unlink()
    {
        if (m_Prev == nullptr)
            return;
        m_Prev->m_Next = m_Next;
        m_Next->m_Prev = m_Prev;
        m_Prev = nullptr;
        m_Next = nullptr;
    }

    ListElement* GetPrev() const { return m_Prev; }
    ListElement* GetNext() const { return m_Next; }

    // Links node in front of position, taking it out of whatever list held it first; before a list's
    // head that appends it (a started coroutine joins its behaviour's list so). Nothing when node is
    // position. position must be in a list (a head always is).
    static void InsertBefore(ListElement& position, ListElement& node)
    {
        if (&node == &position)
            return;
        node.Unlink();
        node.m_Prev = position.m_Prev;
        node.m_Next = &position;
        position.m_Prev->m_Next = &node;
        position.m_Prev = &node;
    }

protected:
    ~ListElement() = default;

private:
    friend class BehaviourList;
    template <class Owner> friend class OwnerList;
    ListElement* m_Prev = nullptr;
    ListElement* m_Next = nullptr;
};

// A node naming the behaviour a pass calls. A node destroyed while linked leaves its list first.
class ListNode : public ListElement
{
public:
    explicit ListNode(Behaviour* owner = nullptr) : m_Owner(owner) {}
    ~ListNode() { Unlink(); }

    Behaviour* GetOwner() const { return m_Owner; }
    void SetOwner(Behaviour* owner) { m_Owner = owner; }

private:
    Behaviour* m_Owner;
};

// A circular list of ListNodes around its own head. Destroying a list detaches the nodes still in
// it (their links become null), so their owners can unlink them safely afterwards.
class BehaviourList
{
public:
    BehaviourList() { m_Head.m_Prev = m_Head.m_Next = &m_Head; }
    ~BehaviourList() { Clear(); }
    BehaviourList(const BehaviourList&) = delete;
    BehaviourList& operator=(const BehaviourList&) = delete;

    bool IsEmpty() const { return m_Head.m_Next == &m_Head; }
    ListNode& Front() const { return static_cast<ListNode&>(*m_Head.m_Next); }
    const ListElement* End() const { return &m_Head; }

    // Appends the node at the tail, taking it out of any list it was in first.
    void PushBack(ListNode& node) { ListElement::InsertBefore(m_Head, node); }

    // Moves every node of `other`, in order, to this list's tail; `other` is left empty.
    void SpliceToBack(BehaviourList& other)
    {
        if (other.IsEmpty() || &other == this)
            return;
        ListElement* first = other.m_Head.m_Next;
        ListElement* last = other.m_Head.m_Prev;
        other.m_Head.m_Prev = other.m_Head.m_Next = &other.m_Head;
        first->m_Prev = m_Head.m_Prev;
        m_Head.m_Prev->m_Next = first;
        last->m_Next = &m_Head;
        m_Head.m_Prev = last;
    }

    // Moves the front node to the tail of `other` (another list) and answers it; the list must not
    // be empty. The front's previous element is this list's head, so no other check is needed.
    ListNode& MoveFrontToBackOf(BehaviourList& other)
    {
        ListElement* node = m_Head.m_Next;
        ListElement* next = node->m_Next;
        m_Head.m_Next = next;
        next->m_Prev = &m_Head;
        ListElement* tail = other.m_Head.m_Prev;
        node->m_Prev = tail;
        node->m_Next = &other.m_Head;
        tail->m_Next = node;
        other.m_Head.m_Prev = node;
        return static_cast<ListNode&>(*node);
    }

    // Exchanges the contents of the two lists.
    void Swap(BehaviourList& other)
    {
        BehaviourList temp;
        temp.SpliceToBack(*this);
        SpliceToBack(other);
        other.SpliceToBack(temp);
    }

    // Detaches every node.
    void Clear()
    {
        while (!IsEmpty())
            m_Head.m_Next->Unlink();
    }

    size_t Size() const
    {
        size_t count = 0;
        for (const ListElement* e = m_Head.m_Next; e != &m_Head; e = e->m_Next)
            ++count;
        return count;
    }

private:
    class Head : public ListElement
    {
    };
    Head m_Head;
};

// A node naming an owner of any type. A node destroyed while linked leaves its list first.
template <class Owner> class OwnerListNode : public ListElement
{
public:
    explicit OwnerListNode(Owner* nodeOwner = nullptr) : owner(nodeOwner) {}
    ~OwnerListNode() { Unlink(); }

    Owner* owner;
};

// A circular list of OwnerListNodes around its own head, newest first. Destroying a list detaches
// the nodes still in it.
template <class Owner> class OwnerList
{
public:
    using Node = OwnerListNode<Owner>;

    OwnerList() { m_Head.m_Prev = m_Head.m_Next = &m_Head; }
    ~OwnerList() { Clear(); }
    OwnerList(const OwnerList&) = delete;
    OwnerList& operator=(const OwnerList&) = delete;

    bool IsEmpty() const { return m_Head.m_Next == &m_Head; }
    Node& Front() const { return static_cast<Node&>(*m_Head.m_Next); }
    // Links the node at the front, taking it out of any list it was in first.
    void PushFront(Node& node) { ListElement::InsertBefore(*m_Head.m_Next, node); }
    void Clear()
    {
        while (!IsEmpty())
            m_Head.m_Next->Unlink();
    }
    // Calls f(node) for every node, front to back; f may unlink the node it is given.
    template <class F> void ForEach(F&& f) const
    {
        for (ListElement* e = m_Head.m_Next; e != &m_Head;)
        {
            ListElement* next = e->m_Next;
            f(static_cast<Node&>(*e));
            e = next;
        }
    }
    size_t Size() const
    {
        size_t count = 0;
        for (const ListElement* e = m_Head.m_Next; e != &m_Head; e = e->m_Next)
            ++count;
        return count;
    }

private:
    class Head : public ListElement
    {
    };
    Head m_Head;
};
