/*
 * Checks a list whose entries are tied to a counterpart: either a link object, which sits in one
 * list at a time, or an entry in another, connected list. Both sides store the other's position,
 * so adding, moving or removing an entry has to update its counterpart too, and ExpectConsistent
 * follows the entries there and back to prove it. The notification tests walk a list from its last
 * entry to its first while Deliver records the owners told and unlinks entries on the way.
 */
#include <gtest/gtest.h>
#include <cstdint>
#include <vector>
#include "Runtime/Utilities/ListenerList.h"
#include "TestSupport/LogCapture.h"

namespace
{
// Owners are only compared, never dereferenced.
Object* FakeOwner(int i)
{
    // Values 16 apart from 0x1000 on, so owners 0 to 5 are distinct and not null: owner 1 is
    // 0x1010.
    return reinterpret_cast<Object*>(uintptr_t(0x1000 + 16 * i));
}

// Every entry of both lists agrees with its counterpart.
void ExpectConsistent(const ListenerList& list)
{
    for (uint32_t i = 0; i < list.GetCount(); ++i)
    {
        const ListenerList::Entry& entry = list.GetEntry(i);
        // A negative backIndex marks the target as a ListenerLink. Otherwise the target is another
        // ListenerList and backIndex is the place of the matching entry in it. The casts below
        // rely on this rule.
        if (entry.backIndex < 0)
        {
            const ListenerLink* link = static_cast<const ListenerLink*>(entry.target);
            EXPECT_EQ(link->GetList(), &list);
            EXPECT_EQ(link->GetIndex(), int32_t(i));
        }
        else
        {
            const ListenerList* other = static_cast<const ListenerList*>(entry.target);
            // Checked first, so that a bad index fails the test before GetEntry is called with it.
            ASSERT_LT(uint32_t(entry.backIndex), other->GetCount());
            const ListenerList::Entry& back = other->GetEntry(uint32_t(entry.backIndex));
            EXPECT_EQ(back.target, &list);
            EXPECT_EQ(back.backIndex, int32_t(i));
        }
    }
}
} // namespace

TEST(ListenerListTests, RemovingTheMiddleEntryMovesTheLastIntoItsPlace)
{
    ListenerList list(FakeOwner(0));
    ListenerLink a(FakeOwner(1)), b(FakeOwner(2)), c(FakeOwner(3));
    list.AddLink(a);
    list.AddLink(b);
    list.AddLink(c);
    // b leaves index 1 of three, so c moves from 2 to 1 and its stored index has to follow.
    b.Unlink();
    EXPECT_FALSE(b.IsLinked());
    EXPECT_EQ(b.GetIndex(), -1);
    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list.GetEntry(1).target, &c);
    EXPECT_EQ(c.GetIndex(), 1);
    ExpectConsistent(list);
}

TEST(ListenerListTests, AddingALinkFromAnotherListMovesIt)
{
    ListenerList first, second;
    ListenerLink a, b;
    first.AddLink(a);
    first.AddLink(b);
    second.AddLink(a);
    EXPECT_EQ(a.GetList(), &second);
    EXPECT_EQ(a.GetIndex(), 0);
    EXPECT_EQ(first.GetCount(), 1u);
    EXPECT_EQ(b.GetIndex(), 0);
    ExpectConsistent(first);
    ExpectConsistent(second);
    second.AddLink(a); // again into the same list: still one entry
    EXPECT_EQ(second.GetCount(), 1u);
}

TEST(ListenerListTests, ClearingAConnectedListLeavesTheOtherConsistent)
{
    ListenerList a(FakeOwner(1)), b(FakeOwner(2)), c(FakeOwner(3));
    ListenerLink link;
    b.AddLink(link);
    // A connection puts one entry into each of the two lists. Connecting a and b a second time,
    // the other way round, makes a second pair, so b holds four entries: the link, two for a and
    // one for c.
    ListenerList::Connect(a, b);
    ListenerList::Connect(c, b);
    ListenerList::Connect(b, a);
    ExpectConsistent(a);
    ExpectConsistent(b);
    ExpectConsistent(c);
    ASSERT_EQ(b.GetCount(), 4u);

    // Both of a's entries in b must go, which leaves the link and the connection to c at valid
    // positions.
    a.Clear();
    EXPECT_EQ(a.GetCount(), 0u);
    ASSERT_EQ(b.GetCount(), 2u);
    ExpectConsistent(b);
    ExpectConsistent(c);
    EXPECT_EQ(link.GetList(), &b);

    b.Clear();
    EXPECT_FALSE(link.IsLinked());
    EXPECT_EQ(c.GetCount(), 0u);
}

TEST(ListenerListTests, DestroyingEitherSideUnhooksTheOther)
{
    ListenerList list;
    {
        // The link dies before the list, so its destructor has to take its entry out, or the list
        // would keep a dangling target.
        ListenerLink link;
        list.AddLink(link);
    }
    EXPECT_EQ(list.GetCount(), 0u);
    ListenerLink survivor;
    {
        // Now the list dies first, holding both kinds of entry: it has to release the link and
        // remove its counterpart from the surviving list.
        ListenerList shortLived;
        shortLived.AddLink(survivor);
        ListenerList::Connect(shortLived, list);
    }
    EXPECT_FALSE(survivor.IsLinked());
    EXPECT_EQ(list.GetCount(), 0u);
}

namespace
{
struct Notification
{
    ListenerList* list;
    std::vector<Object*> delivered;
    // Owner -> links to unlink when that owner is told.
    std::vector<std::pair<Object*, ListenerLink*>> unlinkOnDelivery;
};

// The context is the Notification handed to NotifyOwners. The owner is recorded before anything is
// unlinked, so one that unlinks itself still appears in delivered.
void Deliver(Object* owner, void* context)
{
    Notification* n = static_cast<Notification*>(context);
    n->delivered.push_back(owner);
    for (auto& [who, link] : n->unlinkOnDelivery)
        if (who == owner)
            link->Unlink();
}
} // namespace

TEST(ListenerListTests, NotifiesFromLastToFirstWhileReceiversUnlink)
{
    ListenerList list(FakeOwner(0));
    ListenerLink links[5] = {ListenerLink(FakeOwner(1)), ListenerLink(FakeOwner(2)),
                             ListenerLink(FakeOwner(3)), ListenerLink(FakeOwner(4)),
                             ListenerLink(FakeOwner(5))};
    for (ListenerLink& link : links)
        list.AddLink(link);

    Notification plain{&list, {}, {}};
    list.NotifyOwners(&Deliver, &plain);
    EXPECT_EQ(plain.delivered,
              (std::vector<Object*>{FakeOwner(5), FakeOwner(4), FakeOwner(3), FakeOwner(2), FakeOwner(1)}));

    // Owner 4 unlinks itself; owner 2 unlinks itself and owner 1.
    Notification changing{
        &list, {}, {{FakeOwner(4), &links[3]}, {FakeOwner(2), &links[1]}, {FakeOwner(2), &links[0]}}};
    list.NotifyOwners(&Deliver, &changing);
    // Owner 1 was unlinked before the walk got to it and is not told. Owner 5 is not told twice
    // although the list shrank behind the walk. Owners 3 and 5 remain.
    EXPECT_EQ(changing.delivered,
              (std::vector<Object*>{FakeOwner(5), FakeOwner(4), FakeOwner(3), FakeOwner(2)}));
    EXPECT_EQ(list.GetCount(), 2u);
    ExpectConsistent(list);
}

TEST(ListenerListTests, ConnectedListsDeliverToTheOtherListsOwner)
{
    ListenerList a(FakeOwner(1)), b(FakeOwner(2));
    ListenerList::Connect(a, b);
    Notification n{&a, {}, {}};
    // For a connection, the owner told is that of the list at the other end, not that of the list
    // being walked.
    a.NotifyOwners(&Deliver, &n);
    EXPECT_EQ(n.delivered, std::vector<Object*>{FakeOwner(2)});
}

TEST(ListenerListTests, RemovingOutsideTheListIsRefused)
{
    ListenerList list;
    ListenerLink link;
    list.AddLink(link);
    LogCapture capture;
    // The only entry has index 0, so 1 and -1 lie just outside on either side. Each call logs an
    // error and removes nothing.
    list.RemoveAt(1);
    list.RemoveAt(-1);
    EXPECT_EQ(capture.Count(kLogTypeError), 2u);
    EXPECT_EQ(list.GetCount(), 1u);
}

TEST(ListenerListTests, AReceiverRemovingAnEntryNotYetReachedSkipsOnlyThatOne)
{
    ListenerList list;
    ListenerLink links[5] = {ListenerLink(FakeOwner(1)), ListenerLink(FakeOwner(2)),
                             ListenerLink(FakeOwner(3)), ListenerLink(FakeOwner(4)),
                             ListenerLink(FakeOwner(5))};
    for (ListenerLink& link : links)
        list.AddLink(link);
    // Owner 4 removes index 0 while indices 2, 1 and 0 are still to come. Filling the hole with
    // owner 5, the last entry, would tell that owner twice.
    Notification n{&list, {}, {{FakeOwner(4), &links[0]}}};
    list.NotifyOwners(&Deliver, &n);
    // Owner 3 moved into the hole, so it comes after owner 2; each remaining owner comes once.
    EXPECT_EQ(n.delivered, (std::vector<Object*>{FakeOwner(5), FakeOwner(4), FakeOwner(2), FakeOwner(3)}));
    ExpectConsistent(list);
    // Outside a walk the last entry fills the hole again.
    links[2].Unlink();
    EXPECT_EQ(list.GetEntry(links[1].GetIndex()).target, &links[1]);
    ExpectConsistent(list);
}
