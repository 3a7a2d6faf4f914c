#include <gtest/gtest.h>
#include <algorithm>
#include <vector>
#include "Runtime/Objects/ListNode.h"

namespace
{
std::vector<const ListNode*> Members(const BehaviourList& list)
{
    std::vector<const ListNode*> nodes;
    for (const ListElement* e = &list.Front(); e != list.End(); e = e->GetNext())
        nodes.push_back(static_cast<const ListNode*>(e));
    return nodes;
}

// The list's head as an insertion position (a list's head lives in the list).
ListElement& HeadOf(const BehaviourList& list)
{
    return *const_cast<ListElement*>(list.End());
}
} // namespace

TEST(ListNode, InsertBeforeTheHeadAppends)
{
    BehaviourList list;
    ListNode a, b;
    ListElement::InsertBefore(HeadOf(list), a);
    EXPECT_EQ(list.End()->GetNext(), &a);
    EXPECT_EQ(list.End()->GetPrev(), &a);
    EXPECT_EQ(a.GetPrev(), list.End());
    EXPECT_EQ(a.GetNext(), list.End());
    ListNode::InsertBefore(HeadOf(list), b);
    EXPECT_EQ(Members(list), (std::vector<const ListNode*>{&a, &b}));

    ListNode c;
    ListNode::InsertBefore(b, c);
    EXPECT_EQ(Members(list), (std::vector<const ListNode*>{&a, &c, &b}));
    ListNode::InsertBefore(c, c);
    EXPECT_EQ(Members(list), (std::vector<const ListNode*>{&a, &c, &b})) << "a node before itself: nothing";
}

TEST(ListNode, InsertingANodeOfAnotherListMovesIt)
{
    BehaviourList first, second;
    ListNode a, b, c, d;
    first.PushBack(a);
    first.PushBack(b);
    first.PushBack(c);
    second.PushBack(d);
    ListNode::InsertBefore(d, b);
    EXPECT_EQ(Members(first), (std::vector<const ListNode*>{&a, &c})) << "the gap is closed";
    EXPECT_EQ(Members(second), (std::vector<const ListNode*>{&b, &d}));
    ListNode::InsertBefore(HeadOf(second), a);
    EXPECT_EQ(Members(first), (std::vector<const ListNode*>{&c}));
    EXPECT_EQ(Members(second), (std::vector<const ListNode*>{&b, &d, &a}));
}

TEST(OwnerList, NewestFirstAndANodeMayLeaveWhileItIsVisited)
{
    int owners[3] = {0, 1, 2};
    OwnerListNode<int> a(&owners[0]), b(&owners[1]), c(&owners[2]);
    OwnerList<int> list;
    EXPECT_TRUE(list.IsEmpty());
    list.PushFront(a);
    list.PushFront(b);
    list.PushFront(c);
    EXPECT_EQ(list.Size(), 3u);
    EXPECT_EQ(&list.Front(), &c);
    std::vector<int> seen;
    list.ForEach(
        [&](OwnerListNode<int>& node)
        {
            seen.push_back(*node.owner);
            if (*node.owner == 1)
                node.Unlink();
        });
    EXPECT_EQ(seen, (std::vector<int>{2, 1, 0}));
    EXPECT_FALSE(b.IsInList());
    EXPECT_EQ(list.Size(), 2u);
    list.PushFront(a);
    EXPECT_EQ(&list.Front(), &a) << "a node pushed again moves to the front";
    EXPECT_EQ(list.Size(), 2u);
}

TEST(OwnerList, ANodeOrAListDestroyedFirstLeavesTheOtherSafe)
{
    OwnerListNode<int> kept;
    {
        OwnerList<int> list;
        {
            OwnerListNode<int> gone;
            list.PushFront(gone);
            list.PushFront(kept);
        }
        EXPECT_EQ(list.Size(), 1u) << "a destroyed node left its list";
    }
    EXPECT_FALSE(kept.IsInList()) << "a destroyed list detached its nodes";
}

// A walk's next element leaving its list, whichever way, hands the walk on to its successor; the
// element being visited and the others may leave as they like, and a nested walk's changes reach
// the walk around it. Each case acts when the walk visits `at`, and holds for the Step loop and for
// VisitInOrder with no order, the list's own order, a stale one (reversed, with a node of another
// list and the one destroyed) and one too short to record the whole walk.
TEST(ListWalk, TheNextElementLeavingItsListHandsTheWalkToItsSuccessor)
{
    enum class Change
    {
        kNone,
        kUnlinkNext,
        kUnlinkVisited,
        kMoveNextToAnotherList,
        kDestroyNext,
        kAppendToTheList,
        kUnlinkNextInANestedWalk,
        kUnlinkTheLast,
    };
    struct Case
    {
        const char* what;
        Change change;
        int at;
        std::vector<int> visited;
    };
    const Case cases[] = {
        {"nothing", Change::kNone, 0, {0, 1, 2, 3}},
        {"the next one unlinked", Change::kUnlinkNext, 0, {0, 2, 3}},
        {"the visited one unlinked", Change::kUnlinkVisited, 1, {0, 1, 2, 3}},
        {"the next one moved to another list", Change::kMoveNextToAnotherList, 1, {0, 1, 3}},
        {"the next one destroyed", Change::kDestroyNext, 2, {0, 1, 2}},
        {"an element appended after the next one", Change::kAppendToTheList, 0, {0, 1, 2, 3, 4}},
        {"the next one unlinked in a nested walk", Change::kUnlinkNextInANestedWalk, 0, {0, 2, 3}},
        {"the last one unlinked by the one before", Change::kUnlinkTheLast, 2, {0, 1, 2}},
    };
    enum class Walker
    {
        kStep,
        kNoOrder,
        kListOrder,
        kStaleOrder,
        kShortOrder,
    };
    for (Walker walker :
         {Walker::kStep, Walker::kNoOrder, Walker::kListOrder, Walker::kStaleOrder, Walker::kShortOrder})
    for (const Case& c : cases)
    {
        BehaviourList list, other;
        ListNode nodes[4];
        auto* destroyed = new ListNode;
        ListNode appended;
        for (int i = 0; i < 4; ++i)
            list.PushBack(i == 3 && c.change == Change::kDestroyNext ? *destroyed : nodes[i]);
        auto index = [&](const ListElement& element)
        {
            if (&element == destroyed)
                return 3;
            if (&element == &appended)
                return 4;
            return int(static_cast<const ListNode*>(&element) - nodes);
        };
        std::vector<ListElement*> order;
        for (ListElement* e = &list.First(); e != list.End(); e = e->GetNext())
            order.push_back(e);
        ListNode foreign;
        other.PushBack(foreign);
        if (walker == Walker::kNoOrder)
            order.clear();
        if (walker == Walker::kStaleOrder)
        {
            std::reverse(order.begin(), order.end());
            order.insert(order.begin() + 1, &foreign);
            order.push_back(destroyed);
        }
        if (walker == Walker::kShortOrder)
            order.resize(2);
        std::vector<int> visited;
        auto visit = [&](ListElement& element)
        {
            visited.push_back(index(element));
            if (visited.back() != c.at)
                return;
            ListElement* next = element.GetNext();
            switch (c.change)
            {
            case Change::kNone:
                break;
            case Change::kUnlinkNext:
            case Change::kUnlinkTheLast:
                next->Unlink();
                break;
            case Change::kUnlinkVisited:
                element.Unlink();
                break;
            case Change::kMoveNextToAnotherList:
                other.PushBack(*static_cast<ListNode*>(next));
                break;
            case Change::kDestroyNext:
                delete destroyed;
                destroyed = nullptr;
                break;
            case Change::kAppendToTheList:
                list.PushBack(appended);
                break;
            case Change::kUnlinkNextInANestedWalk:
                for (ListWalk inner(list.First()); inner.Next() != list.End();)
                    if (&inner.Step() == next)
                        next->Unlink();
                break;
            }
        };
        if (walker == Walker::kStep)
            for (ListWalk walk(list.First()); walk.Next() != list.End();)
                visit(walk.Step());
        else
        {
            const size_t known = order.size();
            const size_t count = ListWalk(list.First()).VisitInOrder(list.End(), order, known, visit);
            EXPECT_EQ(count, c.visited.size()) << c.what;
            // The order now holds the walk's elements, as far as its size goes.
            for (size_t i = 0; i < count && i < order.size(); ++i)
                EXPECT_EQ(index(*order[i]), c.visited[i]) << c.what << " at " << i;
        }
        EXPECT_EQ(visited, c.visited) << c.what << " (walker " << int(walker) << ")";
        delete destroyed;
    }
}
