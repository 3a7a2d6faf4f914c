#pragma once
// DependentList: the dependency links of one object. Two lists are linked symmetrically (each
// holds the other); Notify sends an engine message to the owner of every list linked with this one;
// clearing a list (or destroying it) removes its links from both sides. A clip's dependents are
// linked with the motion links of each controller that uses it, a controller's dependents with the
// lists of its animators.
//
// Thread rules: main thread.
#include "Runtime/Memory/DynamicArray.h"

class Object;
struct MessageIdentifier;

class DependentList
{
public:
    explicit DependentList(Object* owner) : m_Owner(owner) {}
    ~DependentList() { Clear(); }
    DependentList(const DependentList&) = delete;
    DependentList& operator=(const DependentList&) = delete;

    // Links both ways; a second link of the same pair is not made.
    void Link(DependentList& other);
    void Unlink(DependentList& other);
    // Unlinks every link on both sides.
    void Clear();
    void Reserve(size_t count) { m_Links.reserve(count); }
    // The message to the owner of every linked list. The receivers are taken by instance id before
    // the first message, and each one is looked up again before it is told: a receiver may destroy
    // objects and change links.
    void Notify(const MessageIdentifier& message) const;

    size_t GetLinkCount() const { return m_Links.size(); }
    bool IsLinkedWith(const DependentList& other) const;
    Object* GetOwner() const { return m_Owner; }

private:
    void RemoveLink(DependentList* other);
    Object* m_Owner;
    dynamic_array<DependentList*> m_Links{kMemDynamicArray};
};
