/*
 * Exercises the transform hierarchy record: parallel arrays with one entry per transform, chained
 * in pre-order, plus a chain of free entries. The fixture links seven transforms into a tree;
 * awaking or building it creates the record, which is checked against the parent and child links.
 * From then on values live in the entries, until a teardown or the destruction of the root hands
 * them back to the transforms. Rebuilding, growing or moving to another tree can replace a
 * transform's record, so it is fetched again after such calls.
 */
#include <gtest/gtest.h>
#include <cmath>
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Transform/Tests/TransformTestSupport.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "TestSupport/LogCapture.h"

using namespace TransformTest;

namespace
{
// MakeTree only links parents and children: no record exists until a transform is awoken or a
// build call runs, so stored values can still be set in between. In pre-order the entries come out
// as root 0, a 1, a1 2, a11 3, a2 4, b 5, b1 6, which makes a's subtree the run 1 to 4.
class Hierarchies : public TransformModelTest
{
protected:
    // root -> a -> (a1 -> a11, a2), b -> b1: three levels below the root, 7 transforms.
    void MakeTree()
    {
        root = &NewTransform("root");
        a = &NewTransform("a");
        a1 = &NewTransform("a1");
        a11 = &NewTransform("a11");
        a2 = &NewTransform("a2");
        b = &NewTransform("b");
        b1 = &NewTransform("b1");
        Attach(*root, *a);
        Attach(*a, *a1);
        Attach(*a1, *a11);
        Attach(*a, *a2);
        Attach(*root, *b);
        Attach(*b, *b1);
    }

    Transform* root = nullptr;
    Transform *a = nullptr, *a1 = nullptr, *a11 = nullptr, *a2 = nullptr, *b = nullptr, *b1 = nullptr;
};

struct ScaleCase
{
    Vector3f scale;
    uint32_t type;
};
} // namespace

// A component that differs from 1 by only 0.00005 still counts as 1. Equal components are uniform,
// even at zero, unless they are negative; two equal ones out of three are not enough. The
// odd-negative bit follows the number of minus signs: (-1, -1, -1) has three and gets it, (-2, -2,
// 2) has two and does not. The sign bit itself is counted, so -0.0f is a minus sign although it
// compares equal to 0.
TEST(TransformTypes, ScaleClassification)
{
    const ScaleCase cases[] = {
        {{1, 1, 1}, kNoScaleTransform},
        {{2, 2, 2}, kUniformScaleTransform},
        {{0, 0, 0}, kUniformScaleTransform},
        {{1, 2, 1}, kNonUniformScaleTransform},
        {{-1, 1, 1}, kNonUniformScaleTransform | kOddNegativeScaleTransform},
        {{-1, -1, -1}, kNonUniformScaleTransform | kOddNegativeScaleTransform},
        {{-2, -2, 2}, kNonUniformScaleTransform},
        {{1.00005f, 1, 1}, kNoScaleTransform},
        {{-0.0f, 0, 0}, kNonUniformScaleTransform | kOddNegativeScaleTransform},
        {{2, 1, 2}, kNonUniformScaleTransform},
        {{1, 2.00005f, 2}, kNonUniformScaleTransform},
    };
    for (const ScaleCase& c : cases)
        EXPECT_EQ(uint32_t(ComputeTransformType(c.scale)), c.type)
            << c.scale.x << ", " << c.scale.y << ", " << c.scale.z;
}

TEST(TransformTypes, AncestorsAccumulateScaleAndTheParityOfReflections)
{
    const uint32_t mirrored = kNonUniformScaleTransform | kOddNegativeScaleTransform;
    // Scale bits are merged as a union, while the odd-negative bit toggles: two mirrored levels
    // cancel out and leave only the non-uniform bit.
    EXPECT_EQ(CombineTransformTypes(mirrored, mirrored), uint32_t(kNonUniformScaleTransform));
    EXPECT_EQ(CombineTransformTypes(kNoScaleTransform, mirrored), mirrored);
    EXPECT_EQ(CombineTransformTypes(kUniformScaleTransform, kNonUniformScaleTransform),
              uint32_t(kUniformScaleTransform | kNonUniformScaleTransform));
}

TEST_F(Hierarchies, BuildingNumbersTheTreeInPreOrderWithContiguousSubtrees)
{
    MakeTree();
    AwakeTree(*root);
    ExpectHierarchyMatchesTree(*root);
    TransformHierarchy* h = root->GetHierarchy();
    // The build sizes the record to the tree exactly, so no entry is spare and the free chain is
    // empty. A queueIndex of -1 means the record is not in the dispatch queue.
    EXPECT_EQ(h->capacity, 7u);
    EXPECT_EQ(h->firstFree, -1);
    EXPECT_EQ(h->queueIndex, -1);
    // Every transform of the tree shares the one record.
    for (Transform* t : {a, a1, a11, a2, b, b1})
        EXPECT_EQ(t->GetHierarchy(), h);
    // New entries start with the hasChanged system interested and changed.
    const uint32_t hasChanged = GetTransformChangeDispatch()->GetHasChangedSystemBit();
    EXPECT_NE(hasChanged, 0u);
    for (int32_t e = 0; e < 7; ++e)
    {
        EXPECT_EQ(h->systemChanged[e], hasChanged);
        EXPECT_EQ(h->systemInterested[e], hasChanged);
        EXPECT_EQ(h->pendingFlags[e], 0);
    }
}

TEST_F(Hierarchies, AwakingAnyTransformBuildsTheWholeTreeFromItsStoredValues)
{
    MakeTree();
    // No record exists yet, so the values go into a2 itself. The build is started from a11, in
    // another branch, and must still collect them.
    a2->SetLocalTRSWithoutNotification(Vector3f(1, 2, 3), AxisAngle(Vector3f::yAxis, 30), Vector3f(2, 2, 2));
    EXPECT_EQ(a2->GetHierarchy(), nullptr);
    a11->AwakeFromLoad(kAwakeFromLoadAfterLoading);
    ExpectHierarchyMatchesTree(*root);
    TransformHierarchy* h = root->GetHierarchy();
    const int32_t e = a2->GetHierarchyIndex();
    EXPECT_EQ(h->localTransforms[e].position, Vector3f(1, 2, 3));
    EXPECT_EQ(h->transformTypes[e], uint32_t(kUniformScaleTransform));
}

TEST_F(Hierarchies, RebuildingKeepsEntryValuesAndMasksAndReplacesTheRecord)
{
    MakeTree();
    AwakeTree(*root);
    TransformHierarchy* old = root->GetHierarchy();
    // Values now live in the entry only; the stored copy is stale.
    b1->SetLocalTRSWithoutNotification(Vector3f(4, 5, 6), Quaternionf::identity, Vector3f(1, 3, 1));
    // 0x30 lacks the hasChanged bit that a new entry starts with, so finding it afterwards shows
    // that the mask was carried over and not initialised afresh.
    old->systemInterested[b1->GetHierarchyIndex()] = 0x30;
    BuildTransformHierarchy(*b1);
    ExpectHierarchyMatchesTree(*root);
    TransformHierarchy* rebuilt = root->GetHierarchy();
    EXPECT_NE(rebuilt, old);
    EXPECT_EQ(b1->GetLocalPosition(), Vector3f(4, 5, 6));
    EXPECT_EQ(rebuilt->transformTypes[b1->GetHierarchyIndex()], uint32_t(kNonUniformScaleTransform));
    EXPECT_EQ(rebuilt->systemInterested[b1->GetHierarchyIndex()], 0x30u);
}

TEST_F(Hierarchies, TeardownCopiesValuesBackAndClearsEveryEntry)
{
    MakeTree();
    AwakeTree(*root);
    a1->SetLocalTRSWithoutNotification(Vector3f(7, 8, 9), AxisAngle(Vector3f::xAxis, 90), Vector3f(1, 1, 2));
    // Any transform of the tree stands for the whole record: the teardown is asked of a11, yet
    // root and b lose their entries too.
    TeardownTransformHierarchy(*a11);
    for (Transform* t : {root, a, a1, a11, a2, b, b1})
    {
        EXPECT_EQ(t->GetHierarchy(), nullptr);
        EXPECT_EQ(t->GetHierarchyIndex(), -1);
    }
    EXPECT_EQ(a1->GetLocalPosition(), Vector3f(7, 8, 9));
    EXPECT_EQ(a1->GetLocalScale(), Vector3f(1, 1, 2));
    // And a new record picks the values up again.
    EnsureTransformHierarchy(*a);
    ExpectHierarchyMatchesTree(*root);
    EXPECT_EQ(a1->GetLocalPosition(), Vector3f(7, 8, 9));
}

TEST_F(Hierarchies, GrowingDoublesTheNeededSizeAndKeepsTheChain)
{
    // A record of capacity 3 with all 3 entries in use, asked for a subtree of 2 more.
    Transform& r = NewTransform("r");
    Transform& c1 = NewTransform("c1");
    Transform& c2 = NewTransform("c2");
    Attach(r, c1);
    Attach(r, c2);
    AwakeTree(r);
    c2.SetLocalTRSWithoutNotification(Vector3f(3, 2, 1), Quaternionf::identity, Vector3f::one);
    ASSERT_EQ(r.GetHierarchy()->capacity, 3u);

    // Growth goes to twice the needed size, (3 used + 1 asked) * 2 = 8, not to twice the old
    // capacity, which would give 6.
    ReserveTransformHierarchy(c1, 1); // 3 + 1 does not fit either
    EXPECT_EQ(r.GetHierarchy()->capacity, 8u);
    ReserveTransformHierarchy(c1, 5); // 3 + 5 fits: nothing changes
    TransformHierarchy* h = r.GetHierarchy();
    EXPECT_EQ(h->capacity, 8u);

    // The same start, asked for 2.
    TeardownTransformHierarchy(r);
    // A new build fits the tree exactly, which brings the capacity back from 8 to 3. At 8, two
    // more entries would fit and nothing would grow.
    BuildTransformHierarchy(r);
    ReserveTransformHierarchy(r, 2);
    h = r.GetHierarchy();
    EXPECT_EQ(h->capacity, 10u);
    ExpectHierarchyMatchesTree(r);
    EXPECT_EQ(c2.GetLocalPosition(), Vector3f(3, 2, 1));
    // The spare entries are free, chained from entry 3.
    EXPECT_EQ(h->firstFree, 3);
    EXPECT_EQ(h->prevIndices[3], -1);
    int32_t freeCount = 0;
    // Walks the free chain to its -1 end: 10 entries less the 3 in use leaves 7.
    for (int32_t e = h->firstFree; e >= 0; e = h->nextIndices[e])
        ++freeCount;
    EXPECT_EQ(freeCount, 7);
}

TEST_F(Hierarchies, ASubtreeCopiedSplicedAndCountedIntoAnotherRecordKeepsTheInvariants)
{
    // Move a's subtree (a, a1, a11, a2) from the tree under root to under b1 of another tree, the
    // way re-parenting across records does it.
    MakeTree();
    Transform& other = NewTransform("other");
    Transform& leaf = NewTransform("leaf");
    Attach(other, leaf);
    AwakeTree(*root);
    AwakeTree(other);
    TransformHierarchy* source = root->GetHierarchy();
    TransformHierarchy* target = other.GetHierarchy();
    const uint32_t moved = 4;
    // Room has to be made before the copy, as CopySubtree fills only the free entries it finds.
    // Two are in use and four arrive: (2 + 4) * 2 = 12.
    ReserveTransformHierarchy(other, moved);
    target = other.GetHierarchy();
    ASSERT_EQ(target->capacity, 12u);

    // With no change recorded in the source, the copy's changed mask can come only from the kind
    // mask: 0x6 & 0x4 = 0x4.
    source->systemInterested[a1->GetHierarchyIndex()] = 0x6;
    source->systemChanged[a1->GetHierarchyIndex()] = 0x0;
    const TransformEntryRange range = CopySubtree(*source, a->GetHierarchyIndex(), *target, 0x4, false);
    // The copies take free entries in chain order: a 2, a1 3, a11 4, a2 5. They join the target's
    // used chain only with SpliceAfter.
    EXPECT_EQ(range.first, 2);
    EXPECT_EQ(range.last, 5);
    EXPECT_EQ(target->firstFree, 6);
    // Interest kept; the kind mask marks only the interested systems.
    EXPECT_EQ(target->systemInterested[3], 0x6u);
    EXPECT_EQ(target->systemChanged[3], 0x4u);
    EXPECT_EQ(target->combinedSystemChanged & 0x4u, 0x4u);

    // The run leaves the old chain for the head of the old record's free list, and the old
    // ancestors lose its size.
    const int32_t runFirst = a->GetHierarchyIndex();
    const int32_t runLast = a2->GetHierarchyIndex();
    // Both neighbours are read before any link is overwritten. They exist here, root before the
    // run and b after it, so both can serve as subscripts; a run at the end of the chain would
    // have no successor.
    const int32_t before = source->prevIndices[runFirst];
    const int32_t after = source->nextIndices[runLast];
    source->nextIndices[before] = after;
    source->prevIndices[after] = before;
    // Only the ends of the run are relinked, since the links inside it already chain a, a1, a11,
    // a2. The old record was full, so firstFree is still -1 and ends the new free chain.
    source->nextIndices[runLast] = source->firstFree;
    source->prevIndices[runFirst] = -1;
    source->firstFree = runFirst;
    AdjustDeepChildCounts(*source, root->GetHierarchyIndex(), -int32_t(moved));

    // The insertion point is the last deep child of the new father before the move.
    const int32_t insertAfter = FindLastDeepChild(leaf).GetHierarchyIndex();
    root->GetChildrenInternal().erase(root->GetChildrenInternal().begin());
    a->SetFatherInternal(&leaf);
    leaf.GetChildrenInternal().push_back(a);
    SpliceAfter(*target, insertAfter, range.first, range.last);
    AdjustDeepChildCounts(*target, leaf.GetHierarchyIndex(), int32_t(moved));
    // Until this call the moved transforms still name the old record and their old indices, which
    // is why runFirst and runLast could be read from them above.
    RepointTransformEntries(*target, range.first);
    ExpectHierarchyMatchesTree(other);
    ExpectHierarchyMatchesTree(*root);
    EXPECT_EQ(a1->GetHierarchy(), target);

    // Fresh copies take the mask as both interest and change.
    TransformHierarchy* fresh = CreateTransformHierarchy(2);
    // leaf now heads five transforms, but the record holds two, so the copy stops after leaf and
    // a.
    const TransformEntryRange whole = CopySubtree(*target, leaf.GetHierarchyIndex(), *fresh, 0x9, true);
    EXPECT_EQ(whole.first, 0);
    EXPECT_EQ(whole.last, 1); // only as many as there was room for
    EXPECT_EQ(fresh->systemChanged[0], 0x9u);
    EXPECT_EQ(fresh->systemInterested[1], 0x9u);
    FreeTransformHierarchy(fresh);
}

TEST_F(Hierarchies, ClonedEntriesAreBoundToTheirRecordFatherAndChildren)
{
    MakeTree();
    AwakeTree(*root);
    // Clones of a's subtree: four new transforms, copied into a fresh record.
    Transform* clones[4];
    for (Transform*& clone : clones)
        clone = Create<Transform>();
    TransformHierarchy* source = root->GetHierarchy();
    TransformHierarchy* record = CreateTransformHierarchy(4);
    CopySubtree(*source, a->GetHierarchyIndex(), *record, 0, true);
    Transform* sourceByTarget[4];
    int32_t targetBySource[7] = {-1, -1, -1, -1, -1, -1, -1};
    int32_t target = 0;
    // Pre-order puts a parent ahead of its children, so its target index is known when a child
    // looks it up. Source entries 1, 2, 3, 4 become 0, 1, 2, 3 with parents -1, 0, 1, 0; a's own
    // parent lies outside the copy and becomes -1.
    for (int32_t e = a->GetHierarchyIndex(), n = 0; n < 4; ++n, e = source->nextIndices[e], ++target)
    {
        sourceByTarget[target] = source->transforms[e];
        targetBySource[e] = target;
        record->transforms[target] = clones[target];
        record->parentIndices[target] = source->parentIndices[e] == a->GetParent()->GetHierarchyIndex()
                                            ? -1
                                            : targetBySource[source->parentIndices[e]];
    }
    RebindClonedEntries(*record, sourceByTarget, targetBySource, 0);
    ExpectHierarchyMatchesTree(*clones[0]);
    EXPECT_EQ(clones[0]->GetParent(), nullptr);
    ASSERT_EQ(clones[0]->GetChildrenCount(), 2u);
    EXPECT_EQ(&clones[0]->GetChild(0), clones[1]);
    EXPECT_EQ(&clones[0]->GetChild(1), clones[3]);
    EXPECT_EQ(clones[2]->GetParent(), clones[1]);
    TeardownTransformHierarchy(*clones[0]);
}

TEST_F(Hierarchies, TheMessageBitFollowsTheGameObjectsListeners)
{
    MakeTree();
    GameObject& listening = a1->GetGameObject();
    TransformListener* listener = Create<TransformListener>();
    // Added without notification and before the awake, so the bit has to come from the build
    // reading the supported messages.
    listening.AddComponentNoNotify(*listener);
    AwakeTree(*root);
    TransformHierarchy* h = root->GetHierarchy();
    EXPECT_TRUE(h->GetMessageBit(a1->GetHierarchyIndex()));
    EXPECT_FALSE(h->GetMessageBit(a->GetHierarchyIndex()));
    EXPECT_EQ(listening.GetSupportedMessages(), Transform::kSupportsTransformChanged);

    // The listener leaves: the mask changes and the transform clears its bit.
    listening.RemoveComponentAtIndex(size_t(listening.GetComponentIndex(*listener)));
    EXPECT_EQ(listening.GetSupportedMessages(), 0u);
    EXPECT_FALSE(h->GetMessageBit(a1->GetHierarchyIndex()));
    // And comes back through the game object's own attach.
    listening.AddComponentInternal(*listener);
    EXPECT_TRUE(h->GetMessageBit(a1->GetHierarchyIndex()));
}

TEST_F(Hierarchies, DestroyingTheRootFreesTheRecordAndLeavesChildrenTheirValues)
{
    MakeTree();
    AwakeTree(*root);
    b->SetLocalTRSWithoutNotification(Vector3f(0, 1, 0), Quaternionf::identity, Vector3f(5, 5, 5));
    // A child destroyed first only leaves its entry; the record stays with the root.
    TransformHierarchy* h = root->GetHierarchy();
    const int32_t b1Entry = b1->GetHierarchyIndex();
    Object::DeleteObjectInternal(b1);
    EXPECT_EQ(h->transforms[b1Entry], nullptr);
    EXPECT_EQ(root->GetHierarchy(), h);

    // h must not be read after this line. b's scale was written after the awake and so was held
    // only in its entry; it survives because destroying the root copies the values back.
    Object::DeleteObjectInternal(root);
    for (Transform* t : {a, a1, a11, a2, b})
        EXPECT_EQ(t->GetHierarchy(), nullptr);
    EXPECT_EQ(b->GetLocalScale(), Vector3f(5, 5, 5));
}

TEST_F(Hierarchies, DispatchRegistersUpTo32SystemsAndQueuesEachRecordOnce)
{
    TransformChangeDispatch& dispatch = *GetTransformChangeDispatch();
    // The hasChanged system took the first bit at initialisation.
    EXPECT_EQ(dispatch.GetHasChangedSystemBit(), 1u);
    EXPECT_EQ(dispatch.GetInterestMask(TransformChangeKindBit(kTransformChangeScale)), 1u);
    EXPECT_EQ(dispatch.GetInterestMask(TransformChangeKindBit(kTransformChangeHierarchy)), 0u);
    // The returned number is the system's bit position, so system 1 owns 0x2. An interest mask is
    // the union over the kinds asked for: 0x2 for hierarchy and hasChanged's 0x1 for position give
    // 3.
    const int32_t moved = dispatch.RegisterSystem(TransformChangeKindBit(kTransformChangeHierarchy));
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(dispatch.GetInterestMask(TransformChangeKindBit(kTransformChangeHierarchy) |
                                       TransformChangeKindBit(kTransformChangePosition)),
              3u);
    for (int32_t system = 2; system < 32; ++system)
        EXPECT_EQ(dispatch.RegisterSystem(TransformChangeKindBit(kTransformChangeReserved)), system);
    LogCapture log;
    EXPECT_EQ(dispatch.RegisterSystem(TransformChangeKindBit(kTransformChangePosition)), -1);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].message, "Only up to 32 subystems are supported in TransformChangeDispatch");
    EXPECT_EQ(log.Messages()[0].type, kLogTypeError);

    TransformHierarchy* records[3];
    for (TransformHierarchy*& record : records)
    {
        record = CreateTransformHierarchy(1);
        record->combinedSystemChanged = 1u; // hasChanged only: never queued
        dispatch.QueueHierarchyIfNeeded(*record);
        EXPECT_EQ(record->queueIndex, -1);
        record->combinedSystemChanged |= 2u;
        dispatch.QueueHierarchyIfNeeded(*record);
        dispatch.QueueHierarchyIfNeeded(*record);
    }
    ASSERT_EQ(dispatch.GetQueuedHierarchyCount(), 3u);
    // Freeing the middle one moves the last into its place.
    FreeTransformHierarchy(records[1]);
    ASSERT_EQ(dispatch.GetQueuedHierarchyCount(), 2u);
    EXPECT_EQ(dispatch.GetQueuedHierarchy(1), records[2]);
    // The moved record must learn its new place, 2 becoming 1, or freeing it later would take the
    // wrong slot out of the queue.
    EXPECT_EQ(records[2]->queueIndex, 1);
    FreeTransformHierarchy(records[0]);
    FreeTransformHierarchy(records[2]);
    EXPECT_EQ(dispatch.GetQueuedHierarchyCount(), 0u);
}

TEST_F(Hierarchies, StructuralQueries)
{
    MakeTree();
    EXPECT_EQ(CountNodesDeep(*root), 7u);
    EXPECT_EQ(CountNodesDeep(*a), 4u);
    EXPECT_EQ(GetDepth(*a11), 3u);
    EXPECT_EQ(GetDepth(*root), 0u);
    EXPECT_TRUE(IsChildOf(*a11, *a));
    // A transform counts as its own child, so a caller that needs a true descendant has to rule
    // out equality itself.
    EXPECT_TRUE(IsChildOf(*a, *a));
    EXPECT_FALSE(IsChildOf(*a, *a11));
    EXPECT_FALSE(IsChildOf(*b1, *a));
    EXPECT_EQ(&FindLastDeepChild(*root), b1);
    EXPECT_EQ(&FindLastDeepChild(*a), a2);
    EXPECT_EQ(FindChildInArray(*a, *a2), 1u);
    // Not found is reported as the number of children, 2 for a. That is one past the last valid
    // index, so check it before using it as a subscript.
    EXPECT_EQ(FindChildInArray(*a, *b), 2u);
    EXPECT_EQ(&a11->GetRoot(), root);
    EXPECT_EQ(GetTransformScene(*a11), nullptr);
}
