// VexelEngine.Object: equality and truth of live and dead wrappers, the instance id read from the
// engine object, the Instantiate shapes, object texts, finds, and the missing-body error.
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>
#include "EngineTests/GenericInstances.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/InternalCalls.h"
#include "Managed/VexelEngine/Tests/EngineScriptsTest.h"
#include "Runtime/Cil/Bindings/EngineObjectBindings.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/ScriptingThreads.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ScriptRuntime/ManagedValues.h"

namespace
{
using qorv::test::Utf8;

// The helpers look up a managed method by type, name and parameter type names through Member and
// run it with Call. Null arguments go through unchecked, because several tests pass null on
// purpose. Native and TransformOf are the exception: they dereference the engine pointer and need
// a live wrapper.
class ObjectApi : public EngineScriptsTest
{
protected:
    QorvObject* NewGameObject(const char* name)
    {
        // New allocates the object and the constructor is run as a separate call. The native
        // object that Native reads is not asked for until that call has returned.
        QorvObject* gameObject = qorv::codegen::New(EngineClass("GameObject"));
        Call<void>(Member("VexelEngine.GameObject", ".ctor", {"System.String"}), gameObject,
                   qorv::codegen::NewString(name));
        return gameObject;
    }
    static GameObject& Native(QorvObject* gameObject)
    {
        // The cached pointer is dereferenced without a check, so this must not be used on a
        // wrapper that has gone through DestroyImmediate. The reference it returns lasts as long
        // as the engine object, not as long as the wrapper.
        return *static_cast<GameObject*>(ScriptingWrapper::GetCachedPointer(gameObject));
    }
    static Transform& TransformOf(QorvObject* gameObject) { return *Native(gameObject).GetTransform(); }
    void DestroyImmediate(QorvObject* object)
    {
        Call<void>(Member("VexelEngine.Object", "DestroyImmediate", {"VexelEngine.Object"}), object);
    }
    bool Equal(QorvObject* a, QorvObject* b)
    {
        // The operator is static and takes both sides as plain arguments, so either side may be
        // null. Equals below is an instance call and needs a non-null self.
        return Call<bool>(
            Member("VexelEngine.Object", "op_Equality", {"VexelEngine.Object", "VexelEngine.Object"}), a, b);
    }
    bool Truth(QorvObject* a)
    {
        return Call<bool>(Member("VexelEngine.Object", "op_Implicit", {"VexelEngine.Object"}), a);
    }
    bool Equals(QorvObject* self, QorvObject* other)
    {
        return Call<bool>(Member("VexelEngine.Object", "Equals", {"System.Object"}), self, other);
    }
    int32_t InstanceID(QorvObject* object)
    {
        return Call<int32_t>(Member("VexelEngine.Object", "GetInstanceID", {}), object);
    }
    std::string Name(QorvObject* object)
    {
        return Utf8(Call<QorvString*>(Member("VexelEngine.Object", "get_name", {}), object));
    }
};

TEST_F(ObjectApi, ADestroyedWrapperEqualsNullAndIsFalseWhileTheReferenceStaysNonNull)
{
    QorvObject* enemy = NewGameObject("Enemy");
    QorvObject* other = NewGameObject("Other");
    EXPECT_TRUE(Truth(enemy));
    EXPECT_FALSE(Equal(enemy, nullptr));
    EXPECT_FALSE(Equals(enemy, nullptr)) << "a live object does not equal null";
    EXPECT_FALSE(Equal(enemy, other)) << "two live wrappers are never equal";
    EXPECT_FALSE(Equals(enemy, other));
    EXPECT_TRUE(Equal(enemy, enemy));
    EXPECT_TRUE(Equal(nullptr, nullptr));

    DestroyImmediate(enemy);
    // The pointer was passed by value, so destroying the object cannot have cleared it. The
    // comparisons with null that follow therefore succeed through the operator's own rule for dead
    // objects, not because the reference became null.
    ASSERT_NE(enemy, nullptr);
    EXPECT_TRUE(Equal(enemy, nullptr));
    // The dead wrapper is tried on both sides, since the operator has to recognise it as either
    // operand.
    EXPECT_TRUE(Equal(nullptr, enemy));
    EXPECT_FALSE(Truth(enemy));
    EXPECT_TRUE(Equals(enemy, nullptr));
    EXPECT_TRUE(Equal(enemy, enemy)) << "a dead wrapper still equals itself";
    // Zero is what a dead wrapper reports. Live objects have a non-zero id, which
    // TheInstanceIdIsTheEngineObjectsOwn asserts.
    EXPECT_EQ(InstanceID(enemy), 0);
    EXPECT_FALSE(Truth(nullptr));
}

TEST_F(ObjectApi, EqualsWithSomethingThatIsNoEngineObjectIsFalse)
{
    QorvObject* enemy = NewGameObject("Enemy");
    int32_t seven = 7;
    QorvObject* boxed = qorv::vm::Object::Box(qorv_defaults.int32Class, &seven);
    // The string holds the same text as the object's name, so a comparison by name would fail
    // here. The boxed integer is an argument with no relation to engine objects at all.
    for (QorvObject* other : {reinterpret_cast<QorvObject*>(qorv::codegen::NewString("Enemy")), boxed})
        EXPECT_FALSE(Equals(enemy, other));
    QorvObject* dead = NewGameObject("Dead");
    DestroyImmediate(dead);
    // A body that casts the argument to an engine object and then compares the result as if it
    // were the argument would see dead against null and answer true. The type has to be tested
    // before null equality is applied.
    EXPECT_FALSE(Equals(dead, boxed)) << "a dead wrapper equals null, but not a boxed integer";
}

TEST_F(ObjectApi, TheInstanceIdIsTheEngineObjectsOwn)
{
    QorvObject* first = NewGameObject("First");
    QorvObject* second = NewGameObject("Second");
    // The managed side reads the id out of the engine object at this offset, so both sides must
    // agree on it. With a different offset, GetInstanceID would return whatever bytes lie there.
    EXPECT_EQ(Call<int32_t>(Member("VexelEngine.Object", "GetOffsetOfInstanceIDInCPlusPlusObject", {})),
              Object::GetOffsetOfInstanceIDInNativeObject());
    for (QorvObject* object : {first, second})
    {
        // This guards the next line: without it, two zeros would count as a match.
        ASSERT_NE(Native(object).GetInstanceID(), 0);
        EXPECT_EQ(InstanceID(object), Native(object).GetInstanceID());
    }
}

TEST_F(ObjectApi, InstantiateChecksItsSourceOnlyWhereTheShapeDoes)
{
    QorvObject* parent = NewGameObject("Parent");
    QorvObject* parentTransform = Wrap(&TransformOf(parent));
    const QorvMethod* single = Member("VexelEngine.Object", "Instantiate", {"VexelEngine.Object"});
    const QorvMethod* underParent =
        Member("VexelEngine.Object", "Instantiate", {"VexelEngine.Object", "VexelEngine.Transform"});
    const QorvMethod* withFlag = Member("VexelEngine.Object", "Instantiate",
                                        {"VexelEngine.Object", "VexelEngine.Transform", "System.Boolean"});
    // RaisedBy gives the exception's type name, a colon and the message. An exception with an
    // empty message therefore ends in a colon and a space, as in the expectations further down.
    const std::string argument = "System.ArgumentException: The Object you want to instantiate is null.";
    // The cast gives the null the type QorvObject* instead of std::nullptr_t, so the argument has
    // the pointer type that the managed method takes.
    EXPECT_EQ(RaisedBy([&] { Call<QorvObject*>(single, static_cast<QorvObject*>(nullptr)); }), argument);
    EXPECT_EQ(
        RaisedBy([&] { Call<QorvObject*>(underParent, static_cast<QorvObject*>(nullptr), parentTransform); }),
        argument);
    // Without a parent the check is skipped and the native body refuses the null source.
    EXPECT_EQ(RaisedBy(
                  [&]
                  {
                      Call<QorvObject*>(withFlag, static_cast<QorvObject*>(nullptr),
                                        static_cast<QorvObject*>(nullptr), false);
                  }),
              "System.NullReferenceException: ");
    // A destroyed source passes the reference check and fails in the native body.
    QorvObject* dead = NewGameObject("Dead");
    // The null check inside Instantiate has to look at the bare reference. The equality operator
    // would call this dead wrapper null, and the result would be the ArgumentException instead of
    // the native body's error.
    DestroyImmediate(dead);
    EXPECT_EQ(RaisedBy([&] { Call<QorvObject*>(single, dead); }), "System.NullReferenceException: ");
}

TEST_F(ObjectApi, ACloneIsNamedAfterItsSourceWithTheCloneSuffix)
{
    QorvObject* enemy = NewGameObject("Enemy");
    QorvObject* copy =
        Call<QorvObject*>(Member("VexelEngine.Object", "Instantiate", {"VexelEngine.Object"}), enemy);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, enemy);
    // The managed signature returns the base type, so the class is checked on the object itself:
    // the clone must be a GameObject wrapper like its source.
    EXPECT_EQ(copy->klass, EngineClass("GameObject"));
    EXPECT_EQ(Name(copy), "Enemy(Clone)");
    // The suffix belongs to the copy, and naming the copy must leave the source's name as it was.
    EXPECT_EQ(Name(enemy), "Enemy");
}

TEST_F(ObjectApi, InstantiateUnderAParentKeepsTheLocalPlacementAndTheGenericFormTheWorldPlacement)
{
    QorvObject* parent = NewGameObject("Parent");
    QorvObject* source = NewGameObject("Source");
    // The parent's offset separates the two placements. Keeping the local position (1, 2, 3) under
    // a parent at x = 10 gives the world position (11, 2, 3), while keeping the world position
    // leaves the clone at (1, 2, 3).
    SetPosition(TransformOf(parent), Vector3f(10.0f, 0.0f, 0.0f));
    SetPosition(TransformOf(source), Vector3f(1.0f, 2.0f, 3.0f));
    QorvObject* parentTransform = Wrap(&TransformOf(parent));

    QorvObject* local = Call<QorvObject*>(
        Member("VexelEngine.Object", "Instantiate", {"VexelEngine.Object", "VexelEngine.Transform"}), source,
        parentTransform);
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(TransformOf(local).GetParent(), &TransformOf(parent));
    EXPECT_TRUE(CompareApproximately(TransformOf(local).GetLocalPosition(), Vector3f(1.0f, 2.0f, 3.0f)));
    EXPECT_TRUE(CompareApproximately(TransformOf(local).GetPosition(), Vector3f(11.0f, 2.0f, 3.0f)));

    // The generic form is a function of its own for the type argument GameObject and is called
    // directly, not through Member. Its typed pointers are cast from and to the plain object
    // pointer.
    QorvObject* world = reinterpret_cast<QorvObject*>(
        VexelEngine_Object_Instantiate_M0_VexelEngine_Transform__VexelEngine_GameObject(
            reinterpret_cast<VexelEngine_GameObject_t*>(source),
            reinterpret_cast<VexelEngine_Transform_t*>(parentTransform), nullptr));
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(TransformOf(world).GetParent(), &TransformOf(parent));
    EXPECT_TRUE(CompareApproximately(TransformOf(world).GetPosition(), Vector3f(1.0f, 2.0f, 3.0f)));
}

// The shapes with a position and rotation place the clone in the world: at the root, or under a
// parent; a null source raises where the shape checks it, and a scriptable object cannot be placed.
TEST_F(ObjectApi, InstantiateWithAPositionAndRotationPlacesTheCloneInTheWorld)
{
    QorvObject* parent = NewGameObject("Parent");
    QorvObject* source = NewGameObject("Source");
    // With the parent at x = 10, a position taken as local would put the clone at (11, 2, 3), so
    // the comparison of world positions below tells the two readings apart.
    SetPosition(TransformOf(parent), Vector3f(10.0f, 0.0f, 0.0f));
    QorvObject* parentTransform = Wrap(&TransformOf(parent));
    const QorvMethod* placed =
        Member("VexelEngine.Object", "Instantiate",
               {"VexelEngine.Object", "VexelEngine.Vector3", "VexelEngine.Quaternion"});
    const QorvMethod* placedUnder = Member(
        "VexelEngine.Object", "Instantiate",
        {"VexelEngine.Object", "VexelEngine.Vector3", "VexelEngine.Quaternion", "VexelEngine.Transform"});
    const Vector3f position(1.0f, 2.0f, 3.0f);
    // The rotation is not the identity, so a shape that dropped its rotation argument would fail
    // the check on the clone at the root.
    const Quaternionf rotation = AxisAngleToQuaternion(Vector3f(0.0f, 1.0f, 0.0f), 1.0f);

    QorvObject* root = Call<QorvObject*>(placed, source, position, rotation);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(Name(root), "Source(Clone)");
    EXPECT_EQ(TransformOf(root).GetParent(), nullptr);
    EXPECT_TRUE(CompareApproximately(TransformOf(root).GetPosition(), position));
    EXPECT_TRUE(CompareRotations(TransformOf(root).GetRotation(), rotation));

    QorvObject* under = Call<QorvObject*>(placedUnder, source, position, rotation, parentTransform);
    ASSERT_NE(under, nullptr);
    EXPECT_EQ(TransformOf(under).GetParent(), &TransformOf(parent));
    EXPECT_TRUE(CompareApproximately(TransformOf(under).GetPosition(), position)) << "world placement";
    QorvObject* generic = reinterpret_cast<QorvObject*>(
        VexelEngine_Object_Instantiate_M0_VexelEngine_Vector3_VexelEngine_Quaternion_VexelEngine_Transform__VexelEngine_GameObject(
            reinterpret_cast<VexelEngine_GameObject_t*>(source), position, rotation,
            reinterpret_cast<VexelEngine_Transform_t*>(parentTransform), nullptr));
    ASSERT_NE(generic, nullptr);
    EXPECT_EQ(generic->klass, EngineClass("GameObject"));
    EXPECT_TRUE(CompareApproximately(TransformOf(generic).GetPosition(), position));

    const std::string argument = "System.ArgumentException: The Object you want to instantiate is null.";
    // One typed null serves both as the missing source and, in the last call with the fourth
    // shape, as the missing parent.
    QorvObject* none = nullptr;
    EXPECT_EQ(RaisedBy([&] { Call<QorvObject*>(placed, none, position, rotation); }), argument);
    EXPECT_EQ(RaisedBy([&] { Call<QorvObject*>(placedUnder, none, position, rotation, parentTransform); }),
              argument);
    // Without a parent the fourth shape is the third without its checks: the native body refuses.
    EXPECT_EQ(RaisedBy([&] { Call<QorvObject*>(placedUnder, none, position, rotation, none); }),
              "System.NullReferenceException: ");
    LogCapture quiet; // new on a scriptable object warns
    QorvObject* settings = qorv::codegen::New(TestClass("Settings"));
    Call<void>(Member("VexelEngine.ScriptableObject", ".ctor", {}), settings);
    // The source is not null here, so it passes the null check, and the refusal comes from the
    // kind of object it is.
    EXPECT_EQ(RaisedBy([&] { Call<QorvObject*>(placed, settings, position, rotation); }),
              "System.ArgumentException: Cannot instantiate a ScriptableObject with a position and rotation");
}

// DontDestroyOnLoad hands the live engine object to the scene manager, which decides; null and dead
// targets reach nothing, and without a scene manager the call does nothing.
std::vector<Object*> s_KeptAcrossLoads;
// The service slot holds a plain function pointer, which can carry no captured state, so the calls
// are recorded in a vector at namespace scope. It keeps addresses and owns nothing.
bool RecordKept(Object& object)
{
    s_KeptAcrossLoads.push_back(&object);
    return true;
}

TEST_F(ObjectApi, DontDestroyOnLoadHandsTheEngineObjectToTheSceneManager)
{
    QorvObject* player = NewGameObject("Player");
    QorvObject* transform = Wrap(&TransformOf(player));
    QorvObject* dead = NewGameObject("Dead");
    DestroyImmediate(dead);
    const QorvMethod* keep = Member("VexelEngine.Object", "DontDestroyOnLoad", {"VexelEngine.Object"});
    Call<void>(keep, player);
    // The vector outlives the test, so it is emptied before recording starts. A repeated run in
    // the same process would otherwise begin with pointers from the run before.
    s_KeptAcrossLoads.clear();
    ScopedEngineService<bool (*)(Object&)> scenes(&EngineServices::dontDestroyOnLoad, &RecordKept);
    Call<void>(keep, player);
    Call<void>(keep, transform);
    Call<void>(keep, dead);
    Call<void>(keep, static_cast<QorvObject*>(nullptr));
    // Two of the four calls arrive, in call order. The transform is handed over as itself and is
    // not replaced by its game object.
    EXPECT_EQ(s_KeptAcrossLoads,
              (std::vector<Object*>{static_cast<Object*>(&Native(player)), &TransformOf(player)}));
}

TEST_F(ObjectApi, ObjectTextsNameTheClassAndADeadWrapperIsNull)
{
    QorvObject* enemy = NewGameObject("Enemy");
    EXPECT_EQ(Utf8(VexelEngine_Object_ToString(enemy)), "Enemy (VexelEngine.GameObject)");
    DestroyImmediate(enemy);
    EXPECT_EQ(Utf8(VexelEngine_Object_ToString(enemy)), "null");
    EXPECT_EQ(Utf8(VexelEngine_Object_ToString(nullptr)), "null");
}

TEST_F(ObjectApi, TheTextOfAScriptComponentNamesItsScriptClass)
{
    QorvObject* player = NewGameObject("Player");
    QorvObject* enemy = Call<QorvObject*>(Member("VexelEngine.GameObject", "AddComponent", {"System.Type"}),
                                          player, TypeOf(TestClass("Enemy")));
    ASSERT_NE(enemy, nullptr);
    // A component's text starts with the name of the game object it sits on, here Player, and the
    // class in parentheses is the script class with its namespace.
    EXPECT_EQ(Utf8(VexelEngine_Object_ToString(enemy)), "Player (EngineTests.Enemy)");
}

TEST_F(ObjectApi, FindObjectOfTypeIsNullWithoutALoadedInstance)
{
    const QorvMethod* findOne = Member("VexelEngine.Object", "FindObjectOfType", {"System.Type"});
    EXPECT_EQ(Call<QorvObject*>(findOne, TypeOf(TestClass("Enemy"))), nullptr);
    QorvObject* enemy = NewGameObject("Enemy");
    // The pointers are compared, so the find must return the wrapper that already exists for the
    // engine object and not make a second one.
    EXPECT_EQ(Call<QorvObject*>(findOne, TypeOf(EngineClass("GameObject"))), enemy);
    QorvArray* typed = VexelEngine_Object_FindObjectsOfType__VexelEngine_GameObject(nullptr);
    ASSERT_NE(typed, nullptr);
    // The generic form must return an array whose element class is GameObject, not an array of the
    // base class. The length of one also relies on no other game object being loaded.
    EXPECT_EQ(typed->object.klass, qorv::vm::Class::GetArrayClass(EngineClass("GameObject"), 1));
    EXPECT_EQ(qorv::codegen::ArrayLength(typed), 1);
}

TEST_F(ObjectApi, ACallWithoutARegisteredBodyRaisesMissingMethodWithTheFullName)
{
    QorvObject* enemy = NewGameObject("Enemy");
    const QorvMethod* toString = Member("VexelEngine.Object", "ToString", {});
    // The registered body is fetched first, because it is needed to put the call back at the end
    // of the test.
    const void* engineBody = qorv::vm::InternalCalls::Resolve("VexelEngine.Object::ToString");
    ASSERT_NE(engineBody, nullptr);
    // The text is copied into a string of its own, so the comparison at the end does not depend on
    // the managed string staying where it is.
    const std::u16string described(qorv::codegen::StringView(Call<QorvString*>(toString, enemy)));
    EXPECT_NE(described.find(u"Enemy"), std::u16string::npos) << "resolved and kept";
    Scripting::RegisterInternalCall("VexelEngine.Object::ToString", nullptr);
    // The second attempt shows that a failed lookup raises again and that the first failure leaves
    // nothing behind that could be called.
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_EQ(RaisedBy([&] { Call<QorvString*>(toString, enemy); }),
                  "System.MissingMethodException: VexelEngine.Object::ToString()");
    // This undoes the null registration. Without it the test would end with ToString still lacking
    // a body.
    Scripting::RegisterInternalCall("VexelEngine.Object::ToString", engineBody);
    EXPECT_EQ(qorv::codegen::StringView(Call<QorvString*>(toString, enemy)), described)
        << "the body registered again takes effect at the next call";
}

TEST_F(ObjectApi, TheMainThreadCheckRaisesOnOtherThreadsOnly)
{
    const QorvMethod* check = Member("VexelEngine.Object", "EnsureRunningOnMainThread", {});
    EXPECT_EQ(RaisedBy([&] { Call<void>(check); }), "");
    // The starting text tells a worker that could not attach and returned early from one whose
    // call raised nothing, which would leave an empty string.
    std::string raised = "not run";
    std::thread worker(
        [&]
        {
            // The thread has to be attached to the runtime before it runs managed code, and it
            // detaches again before it ends.
            if (Scripting::AttachCurrentThread() == nullptr)
                return;
            raised = RaisedBy([&] { Call<void>(check); });
            Scripting::DetachCurrentThread();
        });
    // The join comes before the read of raised, so the worker's write is complete and visible.
    // Destroying a thread that is still joinable would end the process.
    worker.join();
    EXPECT_EQ(
        raised,
        "VexelEngine.VexelException: EnsureRunningOnMainThread can only be called from the main thread");
}
} // namespace
