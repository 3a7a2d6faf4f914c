// VexelEngine.Transform: placement in both spaces, sibling order, look-at, detaching, child access
// and paths, translation and rotation in both spaces, and the child enumerator.
#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include <vector>
#include "Managed/VexelEngine/Tests/EngineScriptsTest.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ScriptRuntime/ManagedValues.h"

namespace
{
// Calls the managed Transform methods by name and signature and checks them against the native
// transform or against values worked out by hand. Tests build small hierarchies with NewTransform,
// which returns the managed wrapper, and use Native to reach the engine object behind it. Most
// helpers wrap one managed call each, so an exception raised by the script side can be caught
// around them with RaisedBy. The two constants are the values passed for VexelEngine.Space.
constexpr int32_t kWorld = 0;
constexpr int32_t kSelf = 1;

// Compares each component with an absolute tolerance of 1e-4, which leaves room for the rounding
// of sines, cosines and a pi given as a float.
void ExpectNear(const Vector3f& actual, const Vector3f& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

void ExpectSameRotation(const Quaternionf& actual, const Quaternionf& expected, const char* what)
{
    EXPECT_GT(std::fabs(Dot(actual, expected)), 0.99999f)
        << what << ": (" << actual.x << ", " << actual.y << ", " << actual.z << ", " << actual.w << ")";
}

class TransformApi : public EngineScriptsTest
{
protected:
    // The transform wrapper of a new game object, under `parent` when one is given (local
    // placement kept).
    QorvObject* NewTransform(const char* name, QorvObject* parent = nullptr)
    {
        // The object is allocated first and its constructor called separately, as script code
        // does; the constructor creates the native game object with its transform.
        QorvObject* gameObject = qorv::codegen::New(EngineClass("GameObject"));
        Call<void>(Member("VexelEngine.GameObject", ".ctor", {"System.String"}), gameObject,
                   qorv::codegen::NewString(name));
        QorvObject* transform =
            Call<QorvObject*>(Member("VexelEngine.GameObject", "get_transform", {}), gameObject);
        // Parenting goes through the native function and keeps the local values, so a child of a
        // moved parent moves along with it.
        if (parent != nullptr)
            SetParent(Native(transform), &Native(parent), kSetParentKeepLocal);
        return transform;
    }
    // The wrapper must still have its native object, as the pointer is dereferenced unchecked.
    // Tests of a destroyed transform therefore use the managed calls instead.
    static Transform& Native(QorvObject* transform)
    {
        return *static_cast<Transform*>(ScriptingWrapper::GetCachedPointer(transform));
    }
    // Asks the live component, so it has to be called before the game object is destroyed.
    static QorvObject* GameObjectOf(QorvObject* transform)
    {
        return Call<QorvObject*>(Member("VexelEngine.Component", "get_gameObject", {}), transform);
    }

    Vector3f Position(QorvObject* t)
    {
        return Call<Vector3f>(Member("VexelEngine.Transform", "get_position", {}), t);
    }
    Quaternionf Rotation(QorvObject* t)
    {
        return Call<Quaternionf>(Member("VexelEngine.Transform", "get_rotation", {}), t);
    }
    Quaternionf LocalRotation(QorvObject* t)
    {
        return Call<Quaternionf>(Member("VexelEngine.Transform", "get_localRotation", {}), t);
    }
    void SetLocalRotationTo(QorvObject* t, const Quaternionf& q)
    {
        Call<void>(Member("VexelEngine.Transform", "set_localRotation", {"VexelEngine.Quaternion"}), t, q);
    }
    QorvObject* Child(QorvObject* t, int32_t index)
    {
        return Call<QorvObject*>(Member("VexelEngine.Transform", "GetChild", {"System.Int32"}), t, index);
    }
    int32_t ChildCount(QorvObject* t)
    {
        return Call<int32_t>(Member("VexelEngine.Transform", "get_childCount", {}), t);
    }
    QorvObject* Find(QorvObject* t, const char* path)
    {
        return Call<QorvObject*>(Member("VexelEngine.Transform", "Find", {"System.String"}), t,
                                 qorv::codegen::NewString(path));
    }
    // Reads the order from the native child list, so the sibling tests do not depend on the
    // managed GetChild.
    std::vector<std::string> ChildNames(QorvObject* t)
    {
        std::vector<std::string> names;
        for (Transform* child : Native(t).GetChildren())
            names.push_back(child->GetName());
        return names;
    }
    // The objects the managed enumerator yields.
    std::vector<QorvObject*> Enumerate(QorvObject* t)
    {
        QorvObject* enumerator = Call<QorvObject*>(Member("VexelEngine.Transform", "GetEnumerator", {}), t);
        const char* const kEnumerator = "VexelEngine.Transform/Enumerator";
        std::vector<QorvObject*> yielded;
        // Follows the enumerator's protocol: MoveNext comes before the first get_Current, and its
        // false ends the walk.
        while (Call<bool>(Member(kEnumerator, "MoveNext", {}), enumerator))
        {
            yielded.push_back(Call<QorvObject*>(Member(kEnumerator, "get_Current", {}), enumerator));
            // Stops after 17 objects, so an enumerator that never ends makes the comparison fail
            // instead of hanging the test.
            if (yielded.size() > 16)
                break;
        }
        return yielded;
    }
};

TEST_F(TransformApi, WorldAndLocalPlacementGoThroughTheEngineTransform)
{
    QorvObject* parent = NewTransform("Parent");
    QorvObject* child = NewTransform("Child", parent);
    Call<void>(Member("VexelEngine.Transform", "set_position", {"VexelEngine.Vector3"}), parent,
               Vector3f(1.0f, 2.0f, 3.0f));
    Call<void>(Member("VexelEngine.Transform", "set_localScale", {"VexelEngine.Vector3"}), parent,
               Vector3f(2.0f, 2.0f, 2.0f));
    Call<void>(Member("VexelEngine.Transform", "set_localPosition", {"VexelEngine.Vector3"}), child,
               Vector3f(1.0f, 0.0f, 0.0f));
    // The parent's scale applies to the child's offset before the parent's position is added: 1 +
    // 2 * 1 = 3 in x, with y and z taken from the parent.
    ExpectNear(Position(child), Vector3f(3.0f, 2.0f, 3.0f), "the child's world position");
    ExpectNear(Call<Vector3f>(Member("VexelEngine.Transform", "get_lossyScale", {}), child),
               Vector3f(2.0f, 2.0f, 2.0f), "the child's world scale");
    // Same path for a point: (0, 1, 0) is doubled and moved to (1, 2 + 2, 3) = (1, 4, 3). The
    // inverse call below must undo exactly this.
    ExpectNear(Call<Vector3f>(Member("VexelEngine.Transform", "TransformPoint", {"VexelEngine.Vector3"}),
                              parent, Vector3f(0.0f, 1.0f, 0.0f)),
               Vector3f(1.0f, 4.0f, 3.0f), "a point of the parent's space");
    ExpectNear(
        Call<Vector3f>(Member("VexelEngine.Transform", "InverseTransformPoint", {"VexelEngine.Vector3"}),
                       parent, Vector3f(1.0f, 4.0f, 3.0f)),
        Vector3f(0.0f, 1.0f, 0.0f), "back into the parent's space");
    // Compares wrapper pointers: the engine must hand back the same managed object for the parent,
    // not a new one. A root gives null.
    EXPECT_EQ(Call<QorvObject*>(Member("VexelEngine.Transform", "get_parent", {}), child), parent);
    EXPECT_EQ(Call<QorvObject*>(Member("VexelEngine.Transform", "get_parent", {}), parent), nullptr);
}

TEST_F(TransformApi, SiblingIndicesClampToTheLastPlaceAndARootIsNotReordered)
{
    QorvObject* parent = NewTransform("Parent");
    QorvObject* a = NewTransform("a", parent);
    NewTransform("b", parent);
    QorvObject* c = NewTransform("c", parent);
    // The order starts as a, b, c. Taking a out and putting it last gives b, c, a, and each
    // further step works on the result of the one before.
    Call<void>(Member("VexelEngine.Transform", "SetSiblingIndex", {"System.Int32"}), a, -1);
    EXPECT_EQ(ChildNames(parent), (std::vector<std::string>{"b", "c", "a"})) << "-1 means the last place";
    Call<void>(Member("VexelEngine.Transform", "SetAsFirstSibling", {}), c);
    EXPECT_EQ(ChildNames(parent), (std::vector<std::string>{"c", "b", "a"}));
    Call<void>(Member("VexelEngine.Transform", "SetAsLastSibling", {}), c);
    EXPECT_EQ(ChildNames(parent), (std::vector<std::string>{"b", "a", "c"}));
    // The parent has no parent itself, so there is no child list to reorder; the call must simply
    // leave it a root.
    Call<void>(Member("VexelEngine.Transform", "SetAsLastSibling", {}), parent);
    EXPECT_EQ(Native(parent).GetParent(), nullptr) << "a root stays a root";
}

TEST_F(TransformApi, LookAtTurnsTheForwardAxisAndKeepsTheRotationForItsOwnPosition)
{
    QorvObject* t = NewTransform("Looker");
    // A rotation that is not the identity, so keeping it can be told apart from resetting it.
    const Quaternionf turned = AxisAngleToQuaternion(Vector3f(0.0f, 1.0f, 0.0f), 0.5f);
    SetLocalRotationTo(t, turned);
    // The transform stands at the origin, so the direction to this target has no length and gives
    // no rotation to turn to.
    Call<void>(Member("VexelEngine.Transform", "LookAt", {"VexelEngine.Vector3"}), t,
               Vector3f(0.0f, 0.0f, 0.0f));
    ExpectSameRotation(Rotation(t), turned, "a target at the own position");
    Call<void>(Member("VexelEngine.Transform", "LookAt", {"VexelEngine.Vector3"}), t,
               Vector3f(5.0f, 0.0f, 0.0f));
    ExpectNear(Call<Vector3f>(Member("VexelEngine.Transform", "get_forward", {}), t),
               Vector3f(1.0f, 0.0f, 0.0f), "forward towards the target");
    // Straight above with the default up: the look rotation refuses, the from-to rotation turns.
    Call<void>(Member("VexelEngine.Transform", "LookAt", {"VexelEngine.Vector3"}), t,
               Vector3f(0.0f, 3.0f, 0.0f));
    ExpectNear(Call<Vector3f>(Member("VexelEngine.Transform", "get_forward", {}), t),
               Vector3f(0.0f, 1.0f, 0.0f), "forward straight up");
}

TEST_F(TransformApi, DetachChildrenLeavesTheChildrenAsRootsAtTheirWorldPlacement)
{
    QorvObject* parent = NewTransform("Parent");
    QorvObject* first = NewTransform("First", parent);
    QorvObject* second = NewTransform("Second", parent);
    // The parent is moved and turned so that local and world placement differ. The first child, at
    // local (0, 0, 2), stands at about (5.68, 0, 1.08) in the world; keeping the local values on
    // detaching would drop it to (0, 0, 2).
    Call<void>(Member("VexelEngine.Transform", "set_position", {"VexelEngine.Vector3"}), parent,
               Vector3f(4.0f, 0.0f, 0.0f));
    SetLocalRotationTo(parent, AxisAngleToQuaternion(Vector3f(0.0f, 1.0f, 0.0f), 1.0f));
    Call<void>(Member("VexelEngine.Transform", "set_localPosition", {"VexelEngine.Vector3"}), first,
               Vector3f(0.0f, 0.0f, 2.0f));
    // Both are read before the detach, as the expected values come from the hierarchy that the
    // call takes apart.
    const Vector3f worldPosition = Position(first);
    const Quaternionf worldRotation = Rotation(second);
    Call<void>(Member("VexelEngine.Transform", "DetachChildren", {}), parent);
    EXPECT_EQ(ChildCount(parent), 0);
    EXPECT_EQ(Native(first).GetParent(), nullptr);
    EXPECT_EQ(Native(second).GetParent(), nullptr);
    ExpectNear(Position(first), worldPosition, "the first child's world position");
    ExpectSameRotation(Rotation(second), worldRotation, "the second child's world rotation");
}

// While the parent's game object is being deactivated every detach is refused: the call ends after
// one pass with each refusal logged, and the children stay.
TEST_F(TransformApi, DetachChildrenRefusedDuringDeactivationEndsAfterOnePass)
{
    QorvObject* parent = NewTransform("Parent");
    NewTransform("First", parent);
    NewTransform("Second", parent);
    QorvObject* gameObject = GameObjectOf(parent);
    // The component has to be on the object before SetActive, since it acts while the object is
    // being disabled.
    Call<QorvObject*>(Member("VexelEngine.GameObject", "AddComponent", {"System.Type"}), gameObject,
                      TypeOf(TestClass("DetachOnDisable")));
    // Capture starts after the setup, so only messages from the deactivation are counted.
    LogCapture log;
    Call<void>(Member("VexelEngine.GameObject", "SetActive", {"System.Boolean"}), gameObject, false);
    EXPECT_EQ(ChildCount(parent), 2) << "no child could leave while its parent deactivated";
    size_t refusals = 0;
    // A search by rfind from position 0 can match only at the start, so this tests for a prefix
    // and lets more text follow. Each match adds 1.
    for (const CapturedLog& entry : log.Messages())
        refusals +=
            entry.message.rfind(
                "Cannot change GameObject hierarchy while activating or deactivating the parent.", 0) == 0;
    // One refusal for each of the two children. More would mean that the call went round again
    // over children that cannot leave.
    EXPECT_EQ(refusals, 2u);
}

TEST_F(TransformApi, ChildrenOutsideTheRangeRaiseAndPathsFindBelowBesideAndItself)
{
    QorvObject* root = NewTransform("Root");
    QorvObject* a = NewTransform("a", root);
    QorvObject* b = NewTransform("b", a);
    QorvObject* c = NewTransform("c", root);
    // Only direct children count: root has a and c, while b belongs to a, so index 1 is c.
    EXPECT_EQ(Child(root, 1), c);
    const std::string outOfBounds = "VexelEngine.VexelException: Transform child out of bounds";
    // Valid indices run from 0 to the count minus 1, so the count itself, 2 here, is the first one
    // past the end.
    EXPECT_EQ(RaisedBy([&] { Child(root, ChildCount(root)); }), outOfBounds);
    EXPECT_EQ(RaisedBy([&] { Child(root, -1); }), outOfBounds);
    EXPECT_EQ(Find(root, "a/b"), b);
    // Two dots step up to the parent: from a to root, then down to c.
    EXPECT_EQ(Find(a, "../c"), c);
    // An empty path has no step to take and gives the transform itself, while a path that leads
    // nowhere gives null and raises nothing.
    EXPECT_EQ(Find(root, ""), root);
    EXPECT_EQ(Find(root, "a/missing"), nullptr);
    EXPECT_EQ(Call<QorvObject*>(Member("VexelEngine.Transform", "FindChild", {"System.String"}), root,
                                qorv::codegen::NewString("a/b")),
              b);
}

TEST_F(TransformApi, TranslateInSelfSpaceFollowsTheTransformsOwnAxes)
{
    QorvObject* t = NewTransform("Mover");
    // A quarter turn about y carries the local z axis onto the world's x axis, so the two spaces
    // give clearly different moves.
    SetLocalRotationTo(t, AxisAngleToQuaternion(Vector3f(0.0f, 1.0f, 0.0f), 3.14159265f / 2.0f));
    const QorvMethod* translate =
        Member("VexelEngine.Transform", "Translate", {"VexelEngine.Vector3", "VexelEngine.Space"});
    // The moves add up: (1, 0, 0) along the own forward axis, then (1, 0, 1) along the world's z,
    // then (2, 0, 1) with the form that takes no space.
    Call<void>(translate, t, Vector3f(0.0f, 0.0f, 1.0f), kSelf);
    ExpectNear(Position(t), Vector3f(1.0f, 0.0f, 0.0f), "forward of a transform turned 90 degrees");
    Call<void>(translate, t, Vector3f(0.0f, 0.0f, 1.0f), kWorld);
    ExpectNear(Position(t), Vector3f(1.0f, 0.0f, 1.0f), "the world axes");
    Call<void>(Member("VexelEngine.Transform", "Translate", {"VexelEngine.Vector3"}), t,
               Vector3f(0.0f, 0.0f, 1.0f));
    ExpectNear(Position(t), Vector3f(2.0f, 0.0f, 1.0f), "Self is the default");
}

TEST_F(TransformApi, RotationsInDegreesAndRotateAroundInRadians)
{
    QorvObject* t = NewTransform("Turner");
    const QorvMethod* rotate = Member("VexelEngine.Transform", "Rotate", {"VexelEngine.Vector3"});
    // Two equal turns show that Rotate adds to the present rotation and does not set it: 90 + 90
    // degrees is pi radians.
    Call<void>(rotate, t, Vector3f(0.0f, 90.0f, 0.0f));
    Call<void>(rotate, t, Vector3f(0.0f, 90.0f, 0.0f));
    ExpectSameRotation(LocalRotation(t), AxisAngleToQuaternion(Vector3f(0.0f, 1.0f, 0.0f), 3.14159265f),
                       "twice 90 degrees about y");

    QorvObject* world = NewTransform("World");
    // Tilted about x first, because turns about different axes do not commute and the order of the
    // product then matters.
    SetLocalRotationTo(world, AxisAngleToQuaternion(Vector3f(1.0f, 0.0f, 0.0f), 3.14159265f / 2.0f));
    const Quaternionf before = Rotation(world);
    Call<void>(Member("VexelEngine.Transform", "Rotate", {"VexelEngine.Vector3", "VexelEngine.Space"}), world,
               Vector3f(0.0f, 90.0f, 0.0f), kWorld);
    // A turn in world space is multiplied on the left of the old rotation; one in the transform's
    // own space would stand on the right and give another result.
    ExpectSameRotation(Rotation(world),
                       AxisAngleToQuaternion(Vector3f(0.0f, 1.0f, 0.0f), 3.14159265f / 2.0f) * before,
                       "90 degrees about the world's y");

    QorvObject* around = NewTransform("Around");
    // This form takes the number as radians. 90 radians is 14 full turns and about 2.04 radians,
    // or some 117 degrees, so it cannot be mistaken for 90 degrees.
    Call<void>(Member("VexelEngine.Transform", "RotateAround", {"VexelEngine.Vector3", "System.Single"}),
               around, Vector3f(0.0f, 1.0f, 0.0f), 90.0f);
    ExpectSameRotation(Rotation(around), AxisAngleToQuaternion(Vector3f(0.0f, 1.0f, 0.0f), 90.0f),
                       "90 radians");

    // The same axis and number as above, but passed to Rotate, must give a quarter turn.
    QorvObject* axis = NewTransform("Axis");
    Call<void>(Member("VexelEngine.Transform", "Rotate", {"VexelEngine.Vector3", "System.Single"}), axis,
               Vector3f(0.0f, 1.0f, 0.0f), 90.0f);
    ExpectSameRotation(Rotation(axis), AxisAngleToQuaternion(Vector3f(0.0f, 1.0f, 0.0f), 3.14159265f / 2.0f),
                       "Rotate with an axis takes degrees");
}

TEST_F(TransformApi, TheEnumeratorYieldsEachChildInOrderAndNothingWithoutChildren)
{
    QorvObject* parent = NewTransform("Parent");
    QorvObject* a = NewTransform("a", parent);
    QorvObject* b = NewTransform("b", parent);
    QorvObject* c = NewTransform("c", parent);
    // Compares wrapper pointers, so the enumerator must yield the very objects that the script
    // already holds, in sibling order.
    EXPECT_EQ(Enumerate(parent), (std::vector<QorvObject*>{a, b, c}));
    EXPECT_TRUE(Enumerate(a).empty());
}

TEST_F(TransformApi, ADeadTransformRaisesNullReference)
{
    QorvObject* t = NewTransform("Gone");
    // Fetched while the transform is alive, since the destroy call takes the game object and the
    // transform goes with it.
    QorvObject* gameObject = GameObjectOf(t);
    Call<void>(Member("VexelEngine.Object", "DestroyImmediate", {"VexelEngine.Object"}), gameObject);
    // The managed wrapper remains after its native object is gone, and each call on it must raise.
    // The expected text ends after the colon and space because the exception carries no message.
    EXPECT_EQ(RaisedBy([&] { Position(t); }), "System.NullReferenceException: ");
    EXPECT_EQ(RaisedBy([&] { ChildCount(t); }), "System.NullReferenceException: ");
}

} // namespace
