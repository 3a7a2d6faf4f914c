/*
 * Runs the operations that change transforms on live trees: re-parenting, sibling order, local,
 * silent, batched and world setters, change dispatch and detaching. MakeTrees links and awakes two
 * trees, so operations start from existing records, and after a structural change the record is
 * compared with the parent and child links. Messages are checked through listener components,
 * whose recorded events ChangesSeen turns back into pairs of transform and change bits; tests
 * clear the shared event log where only later messages matter. Systems that watch for changes are
 * checked through per-entry masks and the dispatch queue.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <map>
#include <string>
#include <vector>
#include "Runtime/Math/Matrix3x3f.h"
#include "Runtime/Transform/Tests/TransformTestSupport.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Runtime/Transform/TransformOperations.h"
#include "TestSupport/LogCapture.h"

using namespace TransformTest;

namespace
{
// root
//   a
//     a1
//     a2
//   b
// other (a separate root)
//   o1
class TransformOperations : public TransformModelTest
{
protected:
    Transform* root = nullptr;
    Transform* a = nullptr;
    Transform* a1 = nullptr;
    Transform* a2 = nullptr;
    Transform* b = nullptr;
    Transform* other = nullptr;
    Transform* o1 = nullptr;
    // Listener instance id -> transform, for reading the recorded messages.
    std::map<int32_t, Transform*> listenerOwners;

    // Takes the addresses of the fixture's pointers, not the pointers themselves, because these
    // get their values only in the body: {&a, &a1} is read after the creation. Listeners are added
    // before AwakeTree so that the records are built with their message bits set, and the final
    // clear drops what the awake recorded. A second call points the members at new trees, while
    // listenerOwners keeps the earlier entries.
    void MakeTrees(std::initializer_list<Transform**> listening = {})
    {
        root = &NewTransform("root");
        a = &NewTransform("a");
        a1 = &NewTransform("a1");
        a2 = &NewTransform("a2");
        b = &NewTransform("b");
        other = &NewTransform("other");
        o1 = &NewTransform("o1");
        for (Transform** t : listening)
        {
            TransformListener* listener = Create<TransformListener>();
            (*t)->GetGameObject().AddComponentNoNotify(*listener);
            listenerOwners[listener->GetInstanceID()] = *t;
        }
        Attach(*root, *a);
        Attach(*a, *a1);
        Attach(*a, *a2);
        Attach(*root, *b);
        Attach(*other, *o1);
        AwakeTree(*root);
        AwakeTree(*other);
        Events().clear();
    }

    // The "OnTransformChanged" values each listening transform received, in order.
    std::vector<std::pair<Transform*, int64_t>> ChangesSeen() const
    {
        // The at() below throws for an unknown listener, so a test that creates its own must also
        // enter it in listenerOwners.
        std::vector<std::pair<Transform*, int64_t>> seen;
        for (const ComponentEvent& event : Events())
            if (event.kind == ComponentEvent::kTransformChanged)
                seen.emplace_back(listenerOwners.at(event.instanceID), event.value);
        return seen;
    }
};

using Seen = std::vector<std::pair<Transform*, int64_t>>;

// For unit quaternions the dot product is the cosine of half the angle between the rotations, so 1
// and -1 both mean equal. Inputs that are not normalised would give a wrong answer.
bool NearlyEqualRotation(const Quaternionf& x, const Quaternionf& y)
{
    // q and -q are the same rotation.
    return std::fabs(std::fabs(Dot(x, y)) - 1.0f) < 1e-5f;
}
} // namespace

// --- Re-parenting -------------------------------------------------------------------------------

struct KeepWorldCase
{
    const char* name;
    Vector3f parentScale;
    Vector3f childScale;
};

class SetParentKeepsWorld : public TransformOperations, public testing::WithParamInterface<KeepWorldCase>
{
};

TEST_P(SetParentKeepsWorld, PositionAndRotationExactlyAndScaleAsTheDiagonal)
{
    MakeTrees();
    const KeepWorldCase& c = GetParam();
    SetLocalTRS(*a, Vector3f(1, 2, 3), AxisAngle(Vector3f(0, 1, 1), 40), c.parentScale);
    SetLocalTRS(*o1, Vector3f(-4, 5, 0.5f), AxisAngle(Vector3f(1, 0, 2), 75), c.childScale);
    SetLocalTRS(*other, Vector3f(0, 1, 0), AxisAngle(Vector3f(0, 0, 1), 30), Vector3f(2, 2, 2));
    // World values are taken before the move, while o1 still hangs under other. Afterwards they
    // are compared with a tolerance, since the local values are recomputed in floats.
    const Vector3f worldPosition = o1->GetPosition();
    const Quaternionf worldRotation = o1->GetRotation();
    Matrix3x3f world;
    world.FromMatrix4x4(o1->GetLocalToWorldMatrix());

    ASSERT_TRUE(SetParent(*o1, a, kSetParentKeepWorld));

    EXPECT_EQ(o1->GetParent(), a);
    // The new child goes to the end: a already has a1 and a2, so o1 becomes number 2.
    EXPECT_EQ(&a->GetChild(2), o1);
    EXPECT_EQ(o1->GetHierarchy(), root->GetHierarchy());
    ExpectHierarchyMatchesTree(*root);
    ExpectHierarchyMatchesTree(*other);
    EXPECT_TRUE(NearlyEqual(o1->GetPosition(), worldPosition, 1e-4f));
    EXPECT_TRUE(NearlyEqualRotation(o1->GetRotation(), worldRotation));

    // Local scale: diag(R^T * parent^-1 * world), R the new local rotation.
    Matrix3x3f parentInverse;
    parentInverse.FromMatrix4x4(a->GetLocalToWorldMatrix());
    ASSERT_TRUE(parentInverse.Invert());
    Matrix3x3f r;
    QuaternionToMatrix3x3(o1->GetLocalRotation(), r);
    // A parent with non-uniform scale can give the child a sheared matrix, which a rotation and
    // three scale factors cannot express. So only the diagonal is kept of what remains once the
    // parent and the new rotation are taken out. The transpose serves as the inverse of the
    // rotation, and the 3x3 parts leave translation aside.
    const Matrix3x3f expected = r.Transpose() * (parentInverse * world);
    EXPECT_TRUE(NearlyEqual(o1->GetLocalScale(),
                            Vector3f(expected.Get(0, 0), expected.Get(1, 1), expected.Get(2, 2)), 1e-4f));
}

// The mirrored cases differ in parity: one minus sign makes the parent a reflection, while two
// cancel out and leave the child's own -1 as the single one.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetParentKeepsWorld,
    testing::Values(KeepWorldCase{"NonUniform", Vector3f(1, 2, 0.5f), Vector3f(1, 1, 1)},
                    KeepWorldCase{"Uniform", Vector3f(3, 3, 3), Vector3f(0.5f, 2, 1)},
                    KeepWorldCase{"MirroredParent", Vector3f(-1, 2, 1), Vector3f(1, 1, 1)},
                    KeepWorldCase{"TwiceMirrored", Vector3f(-1, -2, 1), Vector3f(-1, 1, 1)}),
    [](const testing::TestParamInfo<KeepWorldCase>& info) { return info.param.name; });

TEST_F(TransformOperations, KeepingLocalValuesLetsTheWorldPoseFollowTheNewParent)
{
    MakeTrees();
    // Before the move o1 sits at 10 + 2 * 1 = 12 on the x axis. b and root add no offset or scale,
    // so the same local value then gives world x = 1.
    SetLocalTRS(*other, Vector3f(10, 0, 0), Quaternionf::identity, Vector3f(2, 2, 2));
    SetLocalTRS(*o1, Vector3f(1, 0, 0), AxisAngle(Vector3f(0, 1, 0), 30), Vector3f(1, 3, 1));
    const Quaternionf rotation = o1->GetLocalRotation(); // as normalised when stored
    ASSERT_TRUE(SetParent(*o1, b, kSetParentKeepLocal));
    EXPECT_EQ(o1->GetLocalPosition(), Vector3f(1, 0, 0));
    EXPECT_EQ(o1->GetLocalRotation(), rotation);
    EXPECT_EQ(o1->GetLocalScale(), Vector3f(1, 3, 1));
    EXPECT_TRUE(NearlyEqual(o1->GetPosition(), Vector3f(1, 0, 0)));
    ExpectHierarchyMatchesTree(*root);
}

TEST_F(TransformOperations, DetachingToNullMakesARootWithARecordOfItsOwn)
{
    MakeTrees();
    SetLocalTRS(*root, Vector3f(1, 1, 1), AxisAngle(Vector3f(1, 0, 0), 20), Vector3f(2, 2, 2));
    SetLocalPosition(*a, Vector3f(0, 3, 0));
    const Vector3f worldPosition = a->GetPosition();
    TransformHierarchy* old = root->GetHierarchy();

    ASSERT_TRUE(SetParent(*a, nullptr, kSetParentKeepWorld));

    EXPECT_EQ(a->GetParent(), nullptr);
    EXPECT_EQ(FindChildInArray(*root, *a), root->GetChildrenCount());
    ASSERT_NE(a->GetHierarchy(), old);
    EXPECT_EQ(a->GetHierarchyIndex(), 0);
    // The new record is sized for the moved subtree alone: a, a1 and a2.
    EXPECT_EQ(a->GetHierarchy()->capacity, 3u);
    EXPECT_TRUE(NearlyEqual(a->GetPosition(), worldPosition, 1e-4f));
    ExpectHierarchyMatchesTree(*a);
    ExpectHierarchyMatchesTree(*root);

    // The freed entries are reused: the subtree goes back into the old record.
    ASSERT_TRUE(SetParent(*a, b, kSetParentKeepLocal));
    EXPECT_EQ(a->GetHierarchy(), old);
    ExpectHierarchyMatchesTree(*root);
}

TEST_F(TransformOperations, MovingWithinOneRecordSplicesTheRun)
{
    MakeTrees();
    TransformHierarchy* h = root->GetHierarchy();
    // The record stays and only its chain is reordered: root a a1 a2 b becomes root b a a1 a2, and
    // moving a1 under root then gives root b a a2 a1.
    ASSERT_TRUE(SetParent(*a, b, kSetParentKeepWorld));
    EXPECT_EQ(a->GetHierarchy(), h);
    ExpectHierarchyMatchesTree(*root);
    ASSERT_TRUE(SetParent(*a1, root, kSetParentKeepWorld));
    ExpectHierarchyMatchesTree(*root);
    // root has no father and brings its whole tree along: five entries move into a record built
    // for two, which has to grow.
    ASSERT_TRUE(SetParent(*root, other, kSetParentKeepWorld));
    ExpectHierarchyMatchesTree(*other);
}

TEST_F(TransformOperations, RefusedMovesChangeNothing)
{
    MakeTrees({&a, &a1});
    TransformHierarchy* h = root->GetHierarchy();
    // Its current father: true and silent.
    EXPECT_TRUE(SetParent(*a1, a, kSetParentKeepWorld));
    EXPECT_EQ(&a->GetChild(0), a1);
    // Into its own subtree.
    EXPECT_FALSE(SetParent(*a, a1, kSetParentKeepWorld));
    // A transform counts as part of its own subtree, so it cannot become its own parent.
    EXPECT_FALSE(SetParent(*a, a, kSetParentKeepLocal));
    EXPECT_EQ(a->GetParent(), root);
    EXPECT_EQ(a1->GetParent(), a);
    EXPECT_EQ(a1->GetHierarchy(), h);
    ExpectHierarchyMatchesTree(*root);
    EXPECT_TRUE(ChangesSeen().empty());
    // A game object that is being destroyed.
    o1->GetGameObject().WillDestroyGameObject();
    // Being destroyed blocks both roles: o1 can neither move nor take b as a child.
    EXPECT_FALSE(SetParent(*o1, a, kSetParentKeepWorld));
    EXPECT_FALSE(SetParent(*b, o1, kSetParentKeepWorld));
    EXPECT_EQ(o1->GetParent(), other);
    EXPECT_EQ(b->GetParent(), root);
    ExpectHierarchyMatchesTree(*root);
}

TEST_F(TransformOperations, ReparentingAnnouncesParentChangeToTheWholeSubtree)
{
    MakeTrees({&a, &a1});
    ASSERT_TRUE(SetParent(*a, other, kSetParentKeepWorld));
    // 0x4B | 0x10 = 0x5B: a1, which moved only because its parent did, gets one bit more than a.
    // The parent hears first.
    EXPECT_EQ(ChangesSeen(), (Seen{{a, 0x4B}, {a1, 0x5B}}));
}

// --- Sibling order ------------------------------------------------------------------------------

TEST_F(TransformOperations, SiblingIndexReordersChildrenAndChain)
{
    MakeTrees({&a1, &a2});
    a->GetTransformAccess();
    SetParent(*o1, a, kSetParentKeepLocal); // a: a1 a2 o1
    Events().clear();

    // Its own index: nothing at all.
    SetSiblingIndex(*a2, 1);
    EXPECT_TRUE(ChangesSeen().empty());

    // An index that is too large is clamped to the last place: a1 a2 o1 becomes a2 o1 a1.
    SetSiblingIndex(*a1, 100);
    EXPECT_EQ(&a->GetChild(2), a1);
    ExpectHierarchyMatchesTree(*root);
    SetSiblingIndex(*o1, 0);
    EXPECT_EQ(&a->GetChild(0), o1);
    ExpectHierarchyMatchesTree(*root);
    // A negative index also means last, not first: o1 a2 a1 becomes a2 a1 o1.
    SetSiblingIndex(*o1, -1);
    EXPECT_EQ(&a->GetChild(0), a2);
    EXPECT_EQ(&a->GetChild(1), a1);
    EXPECT_EQ(&a->GetChild(2), o1);
    ExpectHierarchyMatchesTree(*root);

    // The last child set last again: order kept, still announced.
    Events().clear();
    SetSiblingIndex(*a2, 0x7FFFFFFF); // a: a1 o1 a2
    Events().clear();
    // The requested number differs from a2's real index 2, so the call is not dropped like the one
    // with its own index above. a1 listens too but hears nothing.
    SetSiblingIndex(*a2, 0x7FFFFFFF);
    EXPECT_EQ(&a->GetChild(2), a2);
    EXPECT_EQ(ChangesSeen(), (Seen{{a2, 0x100}}));
    ExpectHierarchyMatchesTree(*root);
}

// --- Change bits --------------------------------------------------------------------------------

TEST_F(TransformOperations, LocalSettersAnnounceTheirBitsToTheSubtree)
{
    MakeTrees({&a, &a1, &b});
    SetLocalPosition(*a, a->GetLocalPosition());
    SetLocalRotation(*a, a->GetLocalRotation());
    SetLocalScale(*a, a->GetLocalScale());
    EXPECT_TRUE(ChangesSeen().empty()) << "unchanged values send nothing";

    SetLocalPosition(*a, Vector3f(1, 0, 0));
    // The changed transform gets 0x1 and its descendant the same with 0x10 added. b is only a
    // sibling and hears nothing.
    EXPECT_EQ(ChangesSeen(), (Seen{{a, 0x1}, {a1, 0x11}}));
    Events().clear();
    SetLocalRotation(*root, AxisAngle(Vector3f(0, 1, 0), 10));
    // root has no listener. The others hear in pre-order, with 0x10 set for all three, since none
    // of them is the changed transform itself.
    EXPECT_EQ(ChangesSeen(), (Seen{{a, 0x13}, {a1, 0x13}, {b, 0x13}}));
    Events().clear();
    SetLocalScale(*a, Vector3f(2, 2, 2));
    EXPECT_EQ(ChangesSeen(), (Seen{{a, 0xB}, {a1, 0x1B}}));
    Events().clear();
    SetLocalTRS(*a, Vector3f(1, 0, 0), a->GetLocalRotation(), Vector3f(2, 2, 2));
    EXPECT_TRUE(ChangesSeen().empty());
    // Only the position differs, yet SetLocalTRS announces 0x3 where SetLocalPosition sent 0x1.
    // The unchanged scale is noticed: 0x8, part of the 0xB after a scale change, stays out.
    SetLocalTRS(*a, Vector3f(0, 0, 0), a->GetLocalRotation(), Vector3f(2, 2, 2));
    EXPECT_EQ(ChangesSeen(), (Seen{{a, 0x3}, {a1, 0x13}}));
}

TEST_F(TransformOperations, EveryListenerOfASubtreeLargerThanTheLocalBatchHearsTheChange)
{
    // Twelve listening children: more receivers than an announcement gathers on the stack.
    Transform& top = NewTransform("top");
    std::vector<Transform*> entries{&top};
    for (int i = 0; i < 12; ++i)
        entries.push_back(&NewTransform("child"));
    for (Transform* t : entries)
    {
        // Listeners are added before the awake, as in MakeTrees, which builds only its fixed trees
        // and cannot be used here.
        TransformListener* listener = Create<TransformListener>();
        t->GetGameObject().AddComponentNoNotify(*listener);
        listenerOwners[listener->GetInstanceID()] = t;
    }
    for (size_t i = 1; i < entries.size(); ++i)
        Attach(top, *entries[i]);
    AwakeTree(top);
    Events().clear();
    SetLocalPosition(top, Vector3f(0, 2, 0));
    Seen expected{{&top, 0x1}};
    for (size_t i = 1; i < entries.size(); ++i)
        expected.emplace_back(entries[i], 0x11);
    EXPECT_EQ(ChangesSeen(), expected);
}

TEST_F(TransformOperations, SilentChangesAreAnnouncedLater)
{
    MakeTrees({&a, &a1, &a2});
    SetLocalPositionSilently(*a, Vector3f(0, 1, 0));
    SetLocalScaleSilently(*a2, Vector3f(3, 3, 3));
    EXPECT_TRUE(ChangesSeen().empty());
    SendPendingTransformChanges(*root);
    // Each transform gets one message that merges what happened to it. a1 was changed only through
    // a and carries 0x10; a2 also had its own scale changed and gets 0x9, without that bit.
    EXPECT_EQ(ChangesSeen(), (Seen{{a, 0x1}, {a1, 0x11}, {a2, 0x9}}));
    Events().clear();
    SendPendingTransformChanges(*root);
    EXPECT_TRUE(ChangesSeen().empty()) << "the flags were consumed";
}

// --- Batched local setters ----------------------------------------------------------------------

TEST_F(TransformOperations, BatchedSettersStoreMarkAndLaterSendWhatThePlainSettersWould)
{
    // The same writes through the plain setters and through a batch, on fresh trees with a
    // queueing system: the stored values, the marks, the queue and the messages (bits and order)
    // agree; the batch sends nothing before SendBatchedTransformChanges.
    TransformChangeDispatch& dispatch = *GetTransformChangeDispatch();
    const int32_t system = dispatch.RegisterSystem(TransformChangeKindBit(kTransformChangePosition));
    ASSERT_GE(system, 0);
    const Quaternionf turn = AxisAngle(Vector3f(0, 1, 0), 30);
    // Holds copies of one run's outcome, since the second MakeTrees redirects root, a, a1 and a2
    // and the first tree can then no longer be reached through them.
    struct Run
    {
        // Receivers by their place in the tree (the two runs use two trees).
        std::vector<std::pair<std::string, int64_t>> seen;
        std::vector<TransformTRS> values;
        std::vector<uint32_t> changed;
        size_t queued = 0;
    };
    // Takes the three setters as parameters so that both runs make the same writes in the same
    // order. a2 is written twice and a three times, once with the value it already has.
    auto writes = [&](auto&& position, auto&& rotation, auto&& scale)
    {
        position(*a, Vector3f(0, 1, 0));
        rotation(*a1, turn);
        scale(*a2, Vector3f(3, 3, 3));
        position(*a2, Vector3f(1, 0, 0));
        position(*a, Vector3f(0, 1, 0)); // the stored value: no change, no message
        rotation(*a, turn);
    };
    // The system watches every entry of the tree.
    auto watch = [&]()
    {
        TransformHierarchy& h = *root->GetTransformAccess().hierarchy;
        // The root is entry 0 of a newly built record and the chain ends at -1, so the loop visits
        // the whole tree in pre-order.
        for (int32_t d = 0; d >= 0; d = h.nextIndices[d])
            h.systemInterested[d] |= 1u << system;
    };
    auto observe = [&](Run& run)
    {
        // b listens although nothing writes to it, so a stray message would show up as "other".
        for (const auto& [transform, bits] : ChangesSeen())
            run.seen.emplace_back(transform == a ? "a" : transform == a1 ? "a1" : transform == a2 ? "a2" : "other",
                                  bits);
        run.queued = dispatch.GetQueuedHierarchyCount();
        TransformHierarchy& h = *root->GetHierarchy();
        for (int32_t d = 0; d >= 0; d = h.nextIndices[d])
        {
            run.values.push_back(h.localTransforms[d]);
            run.changed.push_back(h.systemChanged[d]);
            EXPECT_EQ(h.pendingFlags[d], 0u) << "entry " << d;
        }
    };

    MakeTrees({&a, &a1, &a2, &b});
    watch();
    Run plain;
    writes([](Transform& t, const Vector3f& v) { SetLocalPosition(t, v); },
           [](Transform& t, const Quaternionf& q) { SetLocalRotation(t, q); },
           [](Transform& t, const Vector3f& v) { SetLocalScale(t, v); });
    observe(plain);
    Events().clear();

    // A second set of trees of the same shape.
    MakeTrees({&a, &a1, &a2, &b});
    watch();
    TransformChangeBatch batch;
    batch.Begin(root->GetTransformAccess().hierarchy);
    // True means that the batch accepted the transform, not that a value changed: the repeated
    // position write returns it as well.
    writes([&](Transform& t, const Vector3f& v) { EXPECT_TRUE(SetLocalPositionBatched(batch, t, v)); },
           [&](Transform& t, const Quaternionf& q) { EXPECT_TRUE(SetLocalRotationBatched(batch, t, q)); },
           [&](Transform& t, const Vector3f& v) { EXPECT_TRUE(SetLocalScaleBatched(batch, t, v)); });
    EXPECT_TRUE(ChangesSeen().empty());
    EXPECT_EQ(dispatch.GetQueuedHierarchyCount(), 1u) << "only the first tree's record";
    // Up to here the batch has queued and sent nothing. The first call puts the record in the
    // dispatch queue for the watching system, the second sends the messages and empties the
    // batch's list.
    QueueBatchedTransformChanges(batch);
    SendBatchedTransformChanges(batch);
    EXPECT_TRUE(batch.messages.empty());
    Run batched;
    observe(batched);

    EXPECT_FALSE(plain.seen.empty());
    EXPECT_EQ(batched.seen, plain.seen);
    EXPECT_EQ(batched.changed, plain.changed);
    EXPECT_EQ(plain.queued, 1u);
    // The queue is not drained between the runs, so the first tree's record still counts: 1 + 1 =
    // 2.
    EXPECT_EQ(batched.queued, 2u);
    ASSERT_EQ(batched.values.size(), plain.values.size());
    for (size_t i = 0; i < plain.values.size(); ++i)
    {
        EXPECT_EQ(batched.values[i].position, plain.values[i].position) << "entry " << i;
        EXPECT_EQ(batched.values[i].rotation, plain.values[i].rotation) << "entry " << i;
        EXPECT_EQ(batched.values[i].scale, plain.values[i].scale) << "entry " << i;
    }
}

TEST_F(TransformOperations, ABatchRefusesATransformOfAnotherRecordAndStoresNothing)
{
    MakeTrees({&o1});
    TransformChangeBatch batch;
    // A batch is tied to one record, and o1 lives in the record of other. The setters report that
    // only by returning false, so a caller that ignores the result loses the write.
    batch.Begin(root->GetTransformAccess().hierarchy);
    ASSERT_NE(other->GetTransformAccess().hierarchy, batch.hierarchy);
    EXPECT_FALSE(batch.Holds(*o1));
    EXPECT_FALSE(SetLocalPositionBatched(batch, *o1, Vector3f(5, 0, 0)));
    EXPECT_FALSE(SetLocalScaleBatched(batch, *o1, Vector3f(2, 2, 2)));
    EXPECT_EQ(o1->GetLocalPosition(), Vector3f(0, 0, 0));
    EXPECT_FALSE(batch.changed);
    SendBatchedTransformChanges(batch);
    EXPECT_TRUE(ChangesSeen().empty());
    // A batch without a record holds nothing.
    TransformChangeBatch none;
    EXPECT_FALSE(none.Holds(*a));
    EXPECT_FALSE(SetLocalRotationBatched(none, *a, Quaternionf::identity));
}

TEST_F(TransformOperations, RotationsAreNormalisedBeforeTheyAreStored)
{
    MakeTrees();
    // A length of 2 is scaled to 1. An all-zero quaternion has no direction, so identity takes its
    // place. The tiny one must not be mistaken for zero: its squared length, 1e-14 * 1e-14 =
    // 1e-28, is still within float range, and it normalises to (1, 0, 0, 0).
    const struct
    {
        Quaternionf given;
        Quaternionf stored;
    } cases[] = {
        {Quaternionf(0, 0, 0, 2), Quaternionf(0, 0, 0, 1)},
        {Quaternionf(0, 0, 0, 0), Quaternionf(0, 0, 0, 1)},
        {Quaternionf(1e-14f, 0, 0, 0), Quaternionf(1, 0, 0, 0)},
    };
    for (const auto& c : cases)
    {
        SetLocalRotation(*a, c.given);
        EXPECT_EQ(a->GetLocalRotation(), c.stored);
    }
}

TEST_F(TransformOperations, WorldSettersRoundTripUnderMirroredParents)
{
    MakeTrees();
    // a1 ends up below two reflections, x on root and z on a. A reflection reverses some
    // rotations, so the signs of the scales on both levels matter when a world rotation is
    // converted to a local one.
    SetLocalTRS(*root, Vector3f(1, 2, 3), AxisAngle(Vector3f(1, 1, 0), 50), Vector3f(-2, 1, 1));
    SetLocalTRS(*a, Vector3f(0, 1, 0), AxisAngle(Vector3f(0, 0, 1), 20), Vector3f(1, 1, -3));
    const Quaternionf q = AxisAngle(Vector3f(0.3f, 1, -0.2f), 70);
    SetPositionAndRotation(*a1, Vector3f(5, -1, 2), q);
    EXPECT_TRUE(NearlyEqual(a1->GetPosition(), Vector3f(5, -1, 2), 1e-4f));
    EXPECT_TRUE(NearlyEqualRotation(a1->GetRotation(), q));
    // The axis has length 5 and still gives a plain quarter turn, so its length is ignored. The
    // angle is in radians, and the turn applies in world space, which is why it stands to the left
    // of q.
    RotateAround(*a1, Vector3f(0, 0, 5), float(M_PI) / 2);
    EXPECT_TRUE(NearlyEqualRotation(a1->GetRotation(), AxisAngle(Vector3f(0, 0, 1), 90) * q));
}

// --- Change dispatch ----------------------------------------------------------------------------

TEST_F(TransformOperations, HasChangedCoversTheSubtreeWithoutQueuing)
{
    MakeTrees();
    // Entries start out as changed, so the flags are cleared first; otherwise the true results
    // below would need no write at all.
    for (Transform* t : {root, a, a1})
        SetHasChanged(*t, false);
    SetLocalPosition(*a, Vector3f(0, 0, 1));
    EXPECT_FALSE(GetHasChanged(*root));
    EXPECT_TRUE(GetHasChanged(*a));
    EXPECT_TRUE(GetHasChanged(*a1));
    // Only hasChanged is interested here, and its bit alone does not queue a record.
    EXPECT_EQ(GetTransformChangeDispatch()->GetQueuedHierarchyCount(), 0u);
    SetHasChanged(*a, false);
    EXPECT_FALSE(GetHasChanged(*a));
    EXPECT_TRUE(GetHasChanged(*a1));
}

TEST_F(TransformOperations, ARegisteredSystemQueuesTheRecordOnce)
{
    TransformChangeDispatch& dispatch = *GetTransformChangeDispatch();
    const int32_t system = dispatch.RegisterSystem(TransformChangeKindBit(kTransformChangePosition) |
                                                   TransformChangeKindBit(kTransformChangeHierarchy));
    ASSERT_GT(system, 0);
    MakeTrees();
    // Entries start interested in the hasChanged system only: the new system gains interest here.
    TransformHierarchy& h = *root->GetHierarchy();
    // A freshly built record has no gaps, so its used entries are 0 to GetUsedCount() - 1. After
    // entries have been freed the chain would have to be walked instead.
    for (int32_t e = 0; e < int32_t(h.GetUsedCount()); ++e)
        h.systemInterested[e] |= 1u << system;
    SetLocalPosition(*a, Vector3f(0, 0, 1));
    SetLocalPosition(*b, Vector3f(0, 0, 1));
    ASSERT_EQ(dispatch.GetQueuedHierarchyCount(), 1u);
    EXPECT_EQ(dispatch.GetQueuedHierarchy(0), &h);
    EXPECT_NE(h.systemChanged[a1->GetHierarchyIndex()] & (1u << system), 0u);

    // Moving into another record: the copies keep their interest and carry the move as a change.
    for (int32_t e = 0; e < int32_t(h.GetUsedCount()); ++e)
        h.systemChanged[e] = 0;
    // The marks were cleared above, so one found in the target comes from this move, not from the
    // earlier position writes.
    ASSERT_TRUE(SetParent(*a, other, kSetParentKeepLocal));
    // Fetched after the move, as other's record of two entries had to take three more and may have
    // been replaced.
    TransformHierarchy& target = *other->GetHierarchy();
    for (Transform* t : {a, a1, a2})
        EXPECT_NE(target.systemChanged[t->GetHierarchyIndex()] & (1u << system), 0u);
    EXPECT_EQ(target.systemChanged[0] & (1u << system), 0u) << "not interested";
    bool queued = false;
    // The old record may sit in the queue too, so the target is searched for instead of being
    // expected at a fixed index.
    for (size_t i = 0; i < dispatch.GetQueuedHierarchyCount(); ++i)
        queued |= dispatch.GetQueuedHierarchy(i) == &target;
    EXPECT_TRUE(queued);
}

// --- Detaching children -------------------------------------------------------------------------

TEST_F(TransformOperations, DetachChildrenMakesEveryChildARoot)
{
    MakeTrees();
    SetParent(*o1, a, kSetParentKeepLocal);
    DetachChildren(*a);
    EXPECT_EQ(a->GetChildrenCount(), 0u);
    for (Transform* t : {a1, a2, o1})
    {
        EXPECT_EQ(t->GetParent(), nullptr);
        ExpectHierarchyMatchesTree(*t);
    }
    ExpectHierarchyMatchesTree(*root);
}

TEST_F(TransformOperations, DetachChildrenEndsWhenAMoveIsRefused)
{
    MakeTrees();
    // The first child cannot move while it is being destroyed; the call must still end.
    a1->GetGameObject().WillDestroyGameObject();
    // Running until no child is left would never end, as a1 stays. The refused child has to be
    // stepped over, and a2 behind it is still detached.
    DetachChildren(*a);
    ASSERT_EQ(a->GetChildrenCount(), 1u);
    EXPECT_EQ(&a->GetChild(0), a1);
    EXPECT_EQ(a2->GetParent(), nullptr);
    ExpectHierarchyMatchesTree(*root);
    ExpectHierarchyMatchesTree(*a2);
}

TEST_F(TransformOperations, RemoveFromParentFreesTheRun)
{
    MakeTrees();
    TransformHierarchy* h = root->GetHierarchy();
    RemoveFromParent(*a);
    EXPECT_EQ(root->GetChildrenCount(), 1u);
    // The run of a, a1 and a2 is released: 5 - 3 = 2. The father's child list and the record are
    // updated, while a's own parent pointer stays.
    EXPECT_EQ(h->GetUsedCount(), 2u);
    EXPECT_EQ(a->GetParent(), root) << "the destroyed transform keeps its father";
    ExpectHierarchyMatchesTree(*root);
}

TEST_F(TransformOperations, MovesDuringTheParentsDeactivationAreRefusedAndLogged)
{
    GameObject& parent = NewGameObject("parent");
    GameObject& child = NewGameObject("child");
    GameObject& elsewhere = NewGameObject("elsewhere");
    RecordingComponent* component = Create<RecordingComponent>();
    parent.AddComponentNoNotify(*component);
    Attach(*parent.GetTransform(), *child.GetTransform());
    AwakeTree(*parent.GetTransform());
    AwakeTree(*elsewhere.GetTransform());

    LogCapture log;
    // Starts as true, and detachEnded as false, so the checks below fail if the callback does not
    // run.
    bool moved = true;
    bool detachEnded = false;
    // Runs inside SetActive(false), while parent is being deactivated, which is the state in which
    // its children may not move. It captures locals by reference, so it must not outlive this test
    // body.
    component->onDeactivate = [&]
    {
        moved = SetParent(*child.GetTransform(), elsewhere.GetTransform(), kSetParentKeepWorld);
        // Every move of the children is refused now: one pass, then the call ends.
        DetachChildren(*parent.GetTransform());
        detachEnded = true;
    };
    parent.SetActive(false);
    // Dropped so that a later deactivation, during cleanup for instance, cannot call a lambda
    // whose references are dead.
    component->onDeactivate = nullptr;

    EXPECT_FALSE(moved);
    EXPECT_TRUE(detachEnded);
    EXPECT_EQ(child.GetTransform()->GetParent(), parent.GetTransform());
    ASSERT_FALSE(log.Messages().empty());
    EXPECT_EQ(log.Messages()[0].message,
              "Cannot change GameObject hierarchy while activating or deactivating the parent.");
    // The message names the transform that was to move, not the parent being deactivated.
    EXPECT_EQ(log.Messages()[0].instanceID, child.GetTransform()->GetInstanceID());
    ExpectHierarchyMatchesTree(*parent.GetTransform());

    // Once the deactivation is over the move goes through.
    EXPECT_TRUE(SetParent(*child.GetTransform(), elsewhere.GetTransform(), kSetParentKeepWorld));
    ExpectHierarchyMatchesTree(*elsewhere.GetTransform());
}
