#pragma once
// Intrusive doubly linked lists: the behaviour update lists, and lists of owners of any type (the
// users and listeners of meshes and sprites). A list is circular around a head
// element of its own (an empty list's head points to itself); a node that is in no list has null
// links. Nodes are owned by the object that embeds them, never by the list: a list only relinks.
//
// A ListWalk visits a list in place while the calls it makes change the list: the element it
// visits next, when it leaves its list, hands that place to its successor.
//
// Thread rules: main thread; no lock. Walks belong to the thread that makes them.
#include <cstddef>
#include <cstdint>
#include <vector>

class Behaviour;
class ListWalk;
struct QorvMethod;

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
        if (s_Walks != nullptr) [[unlikely]]
            PassWalks();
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
    friend class ListWalk;
    template <class Owner> friend class OwnerList;
    // Every walk of this thread whose next element this is moves on to the successor.
    inline void PassWalks();

    // The innermost walk of this thread, or null.
    static inline thread_local ListWalk* s_Walks = nullptr;
    ListElement* m_Prev = nullptr;
    ListElement* m_Next = nullptr;
};

// A walk over one list that the calls it makes may change (their own element or any other may
// leave the list or join another). It holds the element to visit next; while the walk lives, that
// element leaving its list makes its successor the next one, so a walk never reaches an element
// that left, nor an element that was freed. An element that joins the list after the next one is
// visited when the walk gets there; one that joins before it is not. Splicing moves elements
// without their leaving one by one, so a walked list is not spliced away while its walk lives.
// Walks nest (a walk made during another's call); each is made and ended on one thread, innermost
// first.
//
//   for (ListWalk walk(list.First()); walk.Next() != list.End();)
//       Call(walk.Step());
//
// or, the same visits for a pass's loop, ListWalk(list.First()).VisitInOrder(list.End(), order, known, Call).
class ListWalk
{
public:
    explicit ListWalk(ListElement& first) : m_Next(&first), m_Outer(ListElement::s_Walks)
    {
        ListElement::s_Walks = this;
    }
    ~ListWalk() { ListElement::s_Walks = m_Outer; }
    ListWalk(const ListWalk&) = delete;
    ListWalk& operator=(const ListWalk&) = delete;

    const ListElement* Next() const { return m_Next; }
    // Answers the next element and moves on to its successor; Next() must not be the list's end.
    ListElement& Step()
    {
        ListElement& element = *m_Next;
        m_Next = element.m_Next;
        return element;
    }

    // Steps until `end`, calling visit(element) for each element, as the Step loop does, steered by
    // `order`: the elements a walk of the list visited before,
    // the first `known` of them valid. The order is a hint that may be stale: its entries are only
    // compared with the walk's next element, never followed before they equal it. While they do,
    // the next element's address comes from the order instead of from the element before, so the
    // visits do not wait on each other's link loads (a list whose nodes lie far apart costs a cache
    // miss per element otherwise). The elements visited are written over the order as far as its
    // size goes (the entry after the last may then name the list's end); the order may grow (not
    // shrink) during the calls. Answers the number visited.
    template <class F>
    size_t VisitInOrder(const ListElement* end, std::vector<ListElement*>& order, size_t known, F&& visit)
    {
        if (known > order.size())
            known = order.size();
        if (!order.empty() && (known == 0 || order[0] != m_Next))
            order[0] = m_Next;
        size_t count = 0;
        ListElement* next = m_Next;
        while (next != end)
        {
            ListElement& element = *next;
            m_Next = element.m_Next;
            ++count;
            visit(element);
            // An entry that matches is already the element; only a mismatch is written over.
            ListElement* hinted = nullptr;
            if (count < known) [[likely]]
                hinted = order.data()[count];
            // The comparison's outcome is hidden from the optimiser, so that it does not take the
            // equal link for the hint, and the mismatch is a branch, not a conditional move.
            uintptr_t differs = reinterpret_cast<uintptr_t>(hinted) ^ reinterpret_cast<uintptr_t>(m_Next);
            __asm__("" : "+r"(differs));
            if (differs != 0) [[unlikely]]
            {
                __asm__ volatile("");
                hinted = m_Next;
                if (count < order.size())
                    order[count] = hinted;
            }
            next = hinted;
        }
        return count;
    }

private:
    friend class ListElement;
    ListElement* m_Next;
    ListWalk* m_Outer;
};

inline void ListElement::PassWalks()
{
    for (ListWalk* walk = s_Walks; walk != nullptr; walk = walk->m_Outer)
        if (walk->m_Next == this)
            walk->m_Next = m_Next;
}

// A node naming the behaviour a pass calls, and optionally the function the pass calls it with
// (the owner's own pass entry, called directly instead of through the pass's virtual call). A node
// destroyed while linked leaves its list first.
class ListNode : public ListElement
{
public:
    using PassCall = void (*)(Behaviour& owner);

    explicit ListNode(Behaviour* owner = nullptr, PassCall call = nullptr) : m_Owner(owner), m_Call(call) {}
    ~ListNode() { Unlink(); }

    Behaviour* GetOwner() const { return m_Owner; }
    void SetOwner(Behaviour* owner) { m_Owner = owner; }
    // Null: the pass calls the owner's virtual entry.
    PassCall GetCall() const { return m_Call; }

private:
    Behaviour* m_Owner;
    PassCall m_Call;
};

// A node of the behaviour passes (BehaviourManager.h). Besides its owner's pass entry it may carry
// a direct call that the pass makes instead: code(self, method), the owner's script method with
// its managed instance, so that a pass reads the node alone and makes one call per behaviour. The
// owner keeps it set exactly while that call is what its entry would do (the method bound, Start
// called, the instance alive), and clears it otherwise; the instance id names the owner in the
// report of an exception that escapes the call, which may have destroyed the owner.
class PassNode : public ListNode
{
public:
    using DirectCode = void (*)(void* self, const QorvMethod* method);

    using ListNode::ListNode;

    void SetDirectCall(DirectCode code, void* self, const QorvMethod* method, int32_t instanceID)
    {
        m_Code = code;
        m_Self = self;
        m_Method = method;
        m_InstanceID = instanceID;
    }
    void ClearDirectCall() { m_Code = nullptr; }

    // Null: the pass calls the owner's entry.
    DirectCode GetDirectCode() const { return m_Code; }
    void* GetDirectSelf() const { return m_Self; }
    const QorvMethod* GetDirectMethod() const { return m_Method; }
    int32_t GetOwnerInstanceID() const { return m_InstanceID; }

private:
    DirectCode m_Code = nullptr;
    void* m_Self = nullptr;
    const QorvMethod* m_Method = nullptr;
    int32_t m_InstanceID = 0;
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
    // The first element: the front node, or the head (End) when the list is empty.
    ListElement& First() { return *m_Head.m_Next; }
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
