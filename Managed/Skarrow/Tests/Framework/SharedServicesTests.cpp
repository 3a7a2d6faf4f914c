// The shared game services in the running engine: the hierarchy containers, the object pool and
// its preload, the smoothed vector, the animation player over a legacy Animation, the trigger
// sensor over real physics, the automated run, and mesh combining with its cache and scheduler
// (Managed/Skarrow/Framework/Hierarchy.decl, ObjectPool.decl, Smoothing.decl, AnimationPlayer.decl,
// Sensors.decl, MeshCombiner.decl).
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Cil/AddComponentFromScripting.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Meshes/MeshFilter.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/AnimationHelper.h"
#include "Skarrow/AnimationPlayer.h"
#include "Skarrow/AutomatedRunMode.h"
#include "Skarrow/AutomatedScenario.h"
#include "Skarrow/AutomatedScenarioSettings.h"
#include "Skarrow/CollisionSensor.h"
#include "Skarrow/CombinePart.h"
#include "Skarrow/CombineRoutine.h"
#include "Skarrow/CombineScheduler.h"
#include "Skarrow/CombinedMeshCache.h"
#include "Skarrow/ComponentExtensions.h"
#include "Skarrow/CoroutineHost.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/HierarchyOrganizer.h"
#include "Skarrow/HierarchyUtil.h"
#include "Skarrow/MeshCombiner.h"
#include "Skarrow/ModelInfo.h"
#include "Skarrow/ObjectPool.h"
#include "Skarrow/ObjectUtility.h"
#include "Skarrow/PooledInstanceInfo.h"
#include "Skarrow/PopupCloser.h"
#include "Skarrow/PrefabPool.h"
#include "Skarrow/RouteManager.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/SmoothVector3.h"
#include "Skarrow/VertexAnimation.h"
#include "SkarrowTests/CommandListener.h"
#include "SkarrowTests/ObjectServiceHandlers.h"
#include "TestSupport/ScriptRuntime/ManagedValues.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Mesh.h"
#include "VexelEngine/MeshFilter.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Physics.h"
#include "VexelEngine/Renderer.h"
#include "VexelEngine/Screen.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/GenericInstances.h"
#include "mscorlib/IEnumerator.h"

namespace
{
using ComponentList = qorv::corlib::ListOps<System_Collections_Generic_List_1_VexelEngine_Component_t,
                                            VexelEngine_Component_t*>;
using PartList =
    qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_CombinePart_t, Skarrow_CombinePart_t*>;

// Fetches the managed counterpart of a native object, making it on first use, and relabels the
// pointer as T. The cast is unchecked, so the caller has to name the T that matches the object's
// real class.
template <class T> T* Managed(Object* object)
{
    return reinterpret_cast<T*>(Scripting::GetOrCreateManagedObject(object));
}

VexelEngine_Transform_t* ManagedTransform(GameObject* gameObject)
{
    return Managed<VexelEngine_Transform_t>(gameObject->GetTransform());
}

// The reverse of ManagedTransform: reads the native pointer cached in the managed object. The
// static_cast checks nothing, so only a managed Transform may be passed. Tests use it to compare
// native hierarchy pointers with what the scripts return.
Transform* NativeTransform(VexelEngine_Transform_t* transform)
{
    return static_cast<Transform*>(
        ScriptingWrapper::GetCachedPointer(reinterpret_cast<QorvObject*>(transform)));
}

// Goes from the runtime class to its type and then to the System.Type object, the form in which
// the script methods below take a component type.
System_Type_t* TypeObjectOf(QorvClass* klass)
{
    return reinterpret_cast<System_Type_t*>(
        qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass)));
}

QorvString* Text(const char* utf8)
{
    return qorv::codegen::NewString(utf8);
}

class GameSharedServices : public SkarrowEngineTest
{
protected:
    // The call record is static and outlives a single test, so it is emptied here. Without that,
    // the exact string comparisons on Calls() would also see entries left by an earlier test.
    void SetUp() override
    {
        SkarrowEngineTest::SetUp();
        SkarrowTestRecord::Calls().clear();
    }
    static std::string& Calls() { return SkarrowTestRecord::Calls(); }
    // A running total of error logs, not a count since the last check. Tests therefore compare
    // against growing numbers, such as 1, then 2, then 4.
    size_t Errors() const { return m_Log.Count(kLogTypeError); }
    // A new game object with a component of the game's script class.
    QorvObject* WithGameScript(GameObject& gameObject, const char* className)
    {
        // A failed add is reported through the error text, which fails the test but does not stop
        // it. The method then returns null, so callers assert on the result before using it.
        EngineString error;
        Vexel::Component* added = AddComponentFromScripting(gameObject, GameClass(className), &error);
        EXPECT_TRUE(error.empty()) << error.c_str();
        return added != nullptr ? Scripting::GetOrCreateManagedObject(added) : nullptr;
    }
};

// --- Hierarchy ------------------------------------------------------------------------------------------

TEST_F(GameSharedServices, SetParentTwiceWithOneKindMakesOneContainer)
{
    // Two transforms go under kind 3 through the two SetParent overloads. The container count of 1
    // shows that the second call found the container the first one made.
    GameObject* first = CreateGameObject("First", "Transform", nullptr);
    GameObject* second = CreateGameObject("Second", "Transform", nullptr);
    SetPosition(*first->GetTransform(), Vector3f(5, 0, 0));
    // The longer overload carries the keep-world-position choice. First stands at x = 5
    // beforehand, so the position check further down can tell a kept position from a reset one.
    Skarrow_HierarchyOrganizer_SetParent_VexelEngine_Transform_Int32_Boolean(ManagedTransform(first), 3, true,
                                                                             nullptr);
    Skarrow_HierarchyOrganizer_SetParent_VexelEngine_Transform_Int32(ManagedTransform(second), 3, nullptr);
    EXPECT_EQ(CountGameObjectsNamed("Container 3"), 1);
    Transform* container = NativeTransform(Skarrow_HierarchyOrganizer_GetContainer(3, nullptr));
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(first->GetTransform()->GetParent(), container);
    EXPECT_EQ(second->GetTransform()->GetParent(), container);
    EXPECT_EQ(first->GetTransform()->GetPosition().x, 5.0f) << "the world position was kept";
    // Children sit in the order they were parented: First at index 0, Second at index 1. Moving
    // First to the end swaps them, which is why index 1 is read again afterwards.
    EXPECT_EQ(&container->GetChild(1), second->GetTransform());
    Skarrow_HierarchyOrganizer_MoveToLastSibling(ManagedTransform(first), nullptr);
    EXPECT_EQ(&container->GetChild(1), first->GetTransform());

    // Another kind has a container of its own; SetParentAt places the transform in the world.
    GameObject* third = CreateGameObject("Third", "Transform", nullptr);
    Skarrow_HierarchyOrganizer_SetParentAt(ManagedTransform(third), 2, Vector3f(1, 2, 3), nullptr);
    EXPECT_EQ(CountGameObjectsNamed("Container 2"), 1);
    EXPECT_EQ(CountGameObjectsNamed("Container 3"), 1);
    EXPECT_EQ(third->GetTransform()->GetParent(),
              NativeTransform(Skarrow_HierarchyOrganizer_GetContainer(2, nullptr)));
    EXPECT_EQ(third->GetTransform()->GetPosition(), Vector3f(1, 2, 3));

    // A kind out of range is refused with an error; a destroyed container is made again.
    EXPECT_EQ(Errors(), 0u);
    Skarrow_HierarchyOrganizer_SetParent_VexelEngine_Transform_Int32(ManagedTransform(third), 32, nullptr);
    // The refused call must also leave the old parent in place: Third stays under the container of
    // kind 2 and is not detached.
    EXPECT_EQ(Errors(), 1u);
    EXPECT_EQ(third->GetTransform()->GetParent(),
              NativeTransform(Skarrow_HierarchyOrganizer_GetContainer(2, nullptr)));
    // Destruction is immediate, so the count drops to 0 on the next line without running a frame.
    // The raw container pointer is dead from here on, and GetContainer has to notice that its
    // stored container is gone instead of returning it.
    DestroyObjectImmediate(container->GetGameObjectPtr());
    EXPECT_EQ(CountGameObjectsNamed("Container 3"), 0);
    EXPECT_NE(Skarrow_HierarchyOrganizer_GetContainer(3, nullptr), nullptr);
    EXPECT_EQ(CountGameObjectsNamed("Container 3"), 1);
    // A missing transform changes nothing.
    Skarrow_HierarchyOrganizer_SetParent_VexelEngine_Transform_Int32(nullptr, 3, nullptr);
    Skarrow_HierarchyOrganizer_MoveToLastSibling(nullptr, nullptr);
    EXPECT_EQ(CountGameObjectsNamed("Container 3"), 1);
}

// The clone must be a different native transform at the same position. GetOrAddComponent is then
// called twice with one type: the first call adds the collider and the second must find it.
TEST_F(GameSharedServices, CloneTransformAndGetOrAddComponent)
{
    GameObject* original = CreateGameObject("Original", "Transform", nullptr);
    SetPosition(*original->GetTransform(), Vector3f(0, 4, 0));
    VexelEngine_Transform_t* copy = Skarrow_ObjectUtility_CloneTransform(
        reinterpret_cast<VexelEngine_Component_t*>(ManagedTransform(original)), nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(NativeTransform(copy), original->GetTransform());
    EXPECT_EQ(NativeTransform(copy)->GetPosition(), Vector3f(0, 4, 0));
    EXPECT_EQ(Skarrow_ObjectUtility_CloneTransform(nullptr, nullptr), nullptr);

    auto* component = reinterpret_cast<VexelEngine_Component_t*>(ManagedTransform(original));
    System_Type_t* boxType =
        TypeObjectOf(Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "BoxCollider"));
    VexelEngine_Component_t* added =
        Skarrow_ComponentExtensions_GetOrAddComponent(component, boxType, nullptr);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(Skarrow_ComponentExtensions_GetOrAddComponent(component, boxType, nullptr), added);
    // Two components are the Transform and a single BoxCollider; a second add would have made
    // three.
    EXPECT_EQ(original->GetComponentCount(), 2u);
    // RaisedBy runs the lambda and gives the managed exception as "type: message", or an empty
    // string when nothing was raised. Here the whole text is compared.
    EXPECT_EQ(RaisedBy([&] { Skarrow_ComponentExtensions_GetOrAddComponent(nullptr, boxType, nullptr); }),
              "System.NullReferenceException: Object reference not set to an instance of an object.");
}

// The non-generic depth search itself: a null root raises, a null list does nothing.
TEST_F(GameSharedServices, CollectComponentsByDepthRefusesANullRootAndIgnoresANullList)
{
    GameObject* root = CreateGameObject("Root", "Transform", nullptr);
    System_Type_t* transformType =
        TypeObjectOf(Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "Transform"));
    // Only the exception's type name is searched for, so this check does not depend on the
    // message. The list is null here too, which means the root must be checked even when there is
    // no list to fill.
    EXPECT_NE(RaisedBy(
                  [&] {
                      Skarrow_HierarchyUtil_CollectComponentsByDepth(nullptr, transformType, true, nullptr,
                                                                     true, 5, nullptr);
                  })
                  .find("System.NullReferenceException"),
              std::string::npos);
    // An empty result from RaisedBy means that no exception was raised. The root is valid this
    // time, so the null list is the only unusual argument.
    EXPECT_EQ(RaisedBy(
                  [&]
                  {
                      Skarrow_HierarchyUtil_CollectComponentsByDepth(Managed<VexelEngine_GameObject_t>(root),
                                                                     transformType, true, nullptr, true, 5,
                                                                     nullptr);
                  }),
              "");
}

// --- Object pool ----------------------------------------------------------------------------------------

class GameObjectPool : public GameSharedServices
{
protected:
    // Prepares one inactive scene object to serve as the prefab for the pool tests. The base SetUp
    // has to come first because it clears the record and brings up the engine that
    // CreateGameObject needs.
    void SetUp() override
    {
        GameSharedServices::SetUp();
        m_Prefab = CreateGameObject("Piece", "Transform", nullptr);
        m_Prefab->SetActive(false);
    }
    VexelEngine_Transform_t* Prefab() { return ManagedTransform(m_Prefab); }
    static GameObject* OwnerOf(VexelEngine_Transform_t* instance)
    {
        return NativeTransform(instance)->GetGameObjectPtr();
    }
    // The pool's instance records are looked up by this id. It is read from the managed object, so
    // a test that needs the id after destroying an instance must take it beforehand.
    static int32_t IdOf(VexelEngine_Transform_t* instance)
    {
        return VexelEngine_Object_GetInstanceID(reinterpret_cast<VexelEngine_Object_t*>(instance), nullptr);
    }
    GameObject* m_Prefab = nullptr;
};

// Follows one instance through spawn, change, despawn and a second spawn. The same transform must
// come back with its position reset and its record marked as spawned again.
TEST_F(GameObjectPool, ADespawnedInstanceIsSpawnedAgainAtTheOrigin)
{
    // The preload test writes 0 to this same static field, so the check for 5 also relies on
    // script statics starting afresh for each test.
    EXPECT_EQ(Skarrow_ObjectPool_Statics(GameClass("ObjectPool"))->FrameBudgetMs, 5);
    VexelEngine_Transform_t* first = Skarrow_ObjectPool_Spawn(Prefab(), nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(NativeTransform(first), m_Prefab->GetTransform());
    EXPECT_FALSE(OwnerOf(first)->IsSelfActive()) << "the caller activates";
    // The record is fetched once and read again after the despawn and the second spawn. The pool
    // therefore has to update this object in place; a replacement record would leave the later
    // checks reading old state.
    Skarrow_PooledInstanceInfo_t* info = Skarrow_ObjectPool_GetInstanceInfo(IdOf(first), nullptr);
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->isSpawned);
    OwnerOf(first)->SetActive(true);
    // A position away from the origin makes the reset visible; otherwise the check for (0, 0, 0)
    // after the second spawn would pass with no reset at all.
    SetPosition(*NativeTransform(first), Vector3f(7, 8, 9));
    Skarrow_ObjectPool_Despawn(first, nullptr);
    EXPECT_FALSE(OwnerOf(first)->IsSelfActive());
    EXPECT_FALSE(info->isSpawned);
    VexelEngine_Transform_t* again = Skarrow_ObjectPool_Spawn(Prefab(), nullptr);
    EXPECT_EQ(again, first);
    EXPECT_EQ(NativeTransform(again)->GetPosition(), Vector3f(0, 0, 0));
    EXPECT_TRUE(info->isSpawned);
    // The created count stays at 1 because the second spawn took the returned instance rather than
    // cloning the prefab again.
    EXPECT_EQ(Skarrow_ObjectPool_GetPool(Prefab(), nullptr)->created, 1);
    // The prefab is not an instance of its own pool, so looking up its id gives null and not a
    // record.
    EXPECT_EQ(Skarrow_ObjectPool_GetInstanceInfo(IdOf(Prefab()), nullptr), nullptr);
    EXPECT_EQ(Errors(), 0u);
}

// A transform the pool did not make, and an instance given back twice, log one error each and
// change nothing: the instance is handed out once.
TEST_F(GameObjectPool, AForeignOrTwiceDespawnedInstanceLogsOnceAndIsHandedOutOnce)
{
    // The foreign object starts active, so the later check can show that the refused despawn did
    // not switch it off.
    GameObject* foreign = CreateGameObject("Foreign", "Transform", nullptr);
    Skarrow_ObjectPool_Despawn(ManagedTransform(foreign), nullptr);
    EXPECT_EQ(Errors(), 1u);
    EXPECT_TRUE(foreign->IsSelfActive());
    EXPECT_TRUE(m_Log.Contains("\"Foreign\" is not a spawned pool instance"));

    // The first despawn puts the instance back and the second only logs. Of the next two spawns,
    // one takes the returned instance and the other must clone, so created ends at 2. Had the
    // second despawn stored the instance again, both spawns would return the same transform and
    // created would stay at 1.
    VexelEngine_Transform_t* instance = Skarrow_ObjectPool_Spawn(Prefab(), nullptr);
    Skarrow_ObjectPool_Despawn(instance, nullptr);
    EXPECT_EQ(Errors(), 1u);
    Skarrow_ObjectPool_Despawn(instance, nullptr);
    EXPECT_EQ(Errors(), 2u);
    VexelEngine_Transform_t* first = Skarrow_ObjectPool_Spawn(Prefab(), nullptr);
    VexelEngine_Transform_t* second = Skarrow_ObjectPool_Spawn(Prefab(), nullptr);
    EXPECT_EQ(first, instance);
    EXPECT_NE(second, instance);
    EXPECT_EQ(Skarrow_ObjectPool_GetPool(Prefab(), nullptr)->created, 2);
    // A missing prefab or instance is refused with an error.
    EXPECT_EQ(Skarrow_ObjectPool_Spawn(nullptr, nullptr), nullptr);
    Skarrow_ObjectPool_Despawn(nullptr, nullptr);
    // The null spawn and the null despawn add one error each to the two already counted: 2 + 2 =
    // 4.
    EXPECT_EQ(Errors(), 4u);
}

// The records of destroyed instances are dropped when the table fills, so it does not grow with them.
TEST_F(GameObjectPool, TheRecordsOfDestroyedInstancesAreDroppedWhenTheTableFills)
{
    // Works on the pool's static id table directly. Its array length is the capacity, not the
    // number of records, so an unchanged length shows that no growth took place.
    auto* statics = Skarrow_ObjectPool_Statics(GameClass("ObjectPool"));
    std::vector<VexelEngine_Transform_t*> spawned;
    for (int i = 0; i < 40; ++i)
        spawned.push_back(Skarrow_ObjectPool_Spawn(Prefab(), nullptr));
    const int32_t length = qorv::codegen::ArrayLength(statics->infoIds);
    EXPECT_EQ(length, 128) << "40 live records doubled the first 64 slots";
    // Taken while the instance is alive, for the lookup made after it has been destroyed.
    const int32_t firstId = IdOf(spawned[0]);
    // The objects are destroyed directly and not despawned, so the pool is not told. It has to
    // find out by itself that these 40 records belong to dead instances.
    for (VexelEngine_Transform_t* instance : spawned)
        DestroyObjectImmediate(OwnerOf(instance));
    // Each instance is destroyed before the next is spawned, so at most one is alive at a time.
    // Together with the first 40, 240 ids pass through a table of 128 slots, which only fits if
    // dead records make room.
    for (int i = 0; i < 200; ++i)
        DestroyObjectImmediate(OwnerOf(Skarrow_ObjectPool_Spawn(Prefab(), nullptr)));
    EXPECT_EQ(qorv::codegen::ArrayLength(statics->infoIds), length);
    EXPECT_EQ(Skarrow_ObjectPool_GetInstanceInfo(firstId, nullptr), nullptr);
    EXPECT_EQ(Errors(), 0u);
}

// Two pools ask for 3 and 5 instances, so the whole is 8 and each instance moves the progress by
// 1/8 = 0.125. The preload returns at once and does its work in later frames, so the test has to
// run frames to see it finish.
TEST_F(GameObjectPool, PreloadFillsThePoolsAFrameSliceAtATimeAndRunsOnce)
{
    GameObject* other = CreateGameObject("Other", "Transform", nullptr);
    // GetPool makes the pool when the prefab has none yet, so the count can be set before anything
    // was spawned. It has to be set before the preload starts.
    Skarrow_ObjectPool_GetPool(Prefab(), nullptr)->PreloadCount = 3;
    Skarrow_ObjectPool_GetPool(ManagedTransform(other), nullptr)->PreloadCount = 5;
    // No time left after the first instance of each frame: one instance per frame.
    Skarrow_ObjectPool_Statics(GameClass("ObjectPool"))->FrameBudgetMs = 0;
    EXPECT_FALSE(Skarrow_ObjectPool_get_IsPreloading(nullptr));
    Skarrow_ObjectPool_PreloadWithProgress(SkarrowTests_ObjectServiceHandlers_ProgressHandler(nullptr),
                                           nullptr);
    EXPECT_TRUE(Skarrow_ObjectPool_get_IsPreloading(nullptr));
    // At one instance per frame, eight instances need far fewer than 20 frames. The limit keeps a
    // preload that never ends from hanging the test; the check after the loop then fails instead.
    for (int frame = 0; frame < 20 && Skarrow_ObjectPool_get_IsPreloading(nullptr); ++frame)
        RunFrames(1);
    EXPECT_FALSE(Skarrow_ObjectPool_get_IsPreloading(nullptr));
    // The exact string pins three things: one report per instance, rising order, and a last report
    // of exactly 1.
    EXPECT_EQ(Calls(), "progress0.125;progress0.250;progress0.375;progress0.500;progress0.625;progress0.750;"
                       "progress0.875;progress1.000;");
    EXPECT_EQ(Skarrow_ObjectPool_GetPool(Prefab(), nullptr)->created, 3);
    EXPECT_EQ(Skarrow_ObjectPool_GetPool(ManagedTransform(other), nullptr)->created, 5);
    EXPECT_EQ(CountGameObjectsNamed("Piece(Clone)") + CountGameObjectsNamed("Other(Clone)"), 8);

    // A second preload starts nothing; spawning takes the preloaded instances.
    Calls().clear();
    // Both entry points are tried, as either one could start the work again. The empty record and
    // the idle state after two frames show that neither did.
    Skarrow_ObjectPool_Preload(nullptr, nullptr);
    Skarrow_ObjectPool_PreloadWithProgress(SkarrowTests_ObjectServiceHandlers_ProgressHandler(nullptr),
                                           nullptr);
    RunFrames(2);
    EXPECT_FALSE(Skarrow_ObjectPool_get_IsPreloading(nullptr));
    EXPECT_EQ(Calls(), "");
    for (int i = 0; i < 3; ++i)
        Skarrow_ObjectPool_Spawn(Prefab(), nullptr);
    // Created is still 3 because the three spawns used up the three preloaded instances. A fourth
    // spawn would have to clone.
    EXPECT_EQ(Skarrow_ObjectPool_GetPool(Prefab(), nullptr)->created, 3);
    EXPECT_EQ(Errors(), 0u);
}

// --- Smoothing ------------------------------------------------------------------------------------------

TEST_F(GameSharedServices, SmoothingTimeZeroSnapsAndANaNTargetKeepsTheValue)
{
    // New only allocates the object; the constructor is a separate call and has to come before any
    // other use.
    auto* smooth = qorv::codegen::New<Skarrow_SmoothVector3_t>(GameClass("SmoothVector3"));
    // The second vector holds a smoothing time for each axis: 0 for x, 1 for y and z. After one
    // update of 0.1 towards 10, x is already exactly 10, while y and z lie somewhere between 0 and
    // 10 and agree because their inputs are the same.
    Skarrow_SmoothVector3_ctor(smooth, Vector3f(0, 0, 0), Vector3f(0, 1, 1), nullptr);
    Skarrow_SmoothVector3_set_Target(smooth, Vector3f(10, 10, 10), nullptr);
    Skarrow_SmoothVector3_Update_Single(smooth, 0.1f, nullptr);
    const Vector3f moved = Skarrow_SmoothVector3_get_Current(smooth, nullptr);
    EXPECT_EQ(moved.x, 10.0f);
    EXPECT_GT(moved.y, 0.0f);
    EXPECT_LT(moved.y, 10.0f);
    EXPECT_EQ(moved.y, moved.z);
    EXPECT_EQ(Skarrow_SmoothVector3_get_TargetY(smooth, nullptr), 10.0f);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Only y gets a target that is not a number. It must keep its value exactly while z goes on
    // moving, so each axis has to be handled by itself.
    Skarrow_SmoothVector3_set_Target(smooth, Vector3f(10, nan, 10), nullptr);
    Skarrow_SmoothVector3_Update_Single(smooth, 0.1f, nullptr);
    const Vector3f kept = Skarrow_SmoothVector3_get_Current(smooth, nullptr);
    EXPECT_EQ(kept.y, moved.y);
    EXPECT_GT(kept.z, moved.z);
    // The axis carries on from where it was once the target is a number again.
    Skarrow_SmoothVector3_set_Target(smooth, Vector3f(10, 10, 10), nullptr);
    Skarrow_SmoothVector3_Update_Single(smooth, 0.1f, nullptr);
    // NaN spreads through any arithmetic it enters. If the bad target had reached the axis's
    // stored state, y would stay NaN even with a good target, so this update shows that nothing of
    // it was kept.
    EXPECT_FALSE(std::isnan(Skarrow_SmoothVector3_get_Current(smooth, nullptr).y));
    EXPECT_GT(Skarrow_SmoothVector3_get_Current(smooth, nullptr).y, moved.y);
}

// --- Animation player -----------------------------------------------------------------------------------

TEST_F(GameSharedServices, TheAnimationPlayerReportsEachCommandAndAnswersFalseWithoutAnAnimation)
{
    // The rig supplies an animation with the clips run, jump and roll that this test names. The
    // test has to destroy it itself, which it does near the end so as to check the player
    // afterwards.
    CharacterRig rig;
    ASSERT_TRUE(MakeCharacterRig(rig));
    auto* animation = Managed<VexelEngine_Animation_t>(rig.animation);
    auto* player = qorv::codegen::New<Skarrow_AnimationPlayer_t>(GameClass("AnimationPlayer"));
    // The constructor's boolean comes back as Flag, read a few lines below. The second player in
    // this test is built with false and a null animation.
    Skarrow_AnimationPlayer_ctor(player, animation, true, nullptr);
    auto* listener = qorv::codegen::New<SkarrowTests_CommandListener_t>(TestClass("CommandListener"));
    // The listener writes each command into the shared record as "command:name;". Stop has no clip
    // name and is written with null.
    Skarrow_AnimationPlayer_set_Listener(player, reinterpret_cast<QorvObject*>(listener), nullptr);
    EXPECT_TRUE(Skarrow_AnimationPlayer_get_HasAnimation(player, nullptr));
    EXPECT_TRUE(Skarrow_AnimationPlayer_get_Flag(player, nullptr));
    EXPECT_TRUE(Skarrow_AnimationPlayer_Play(player, Text("run"), nullptr));
    EXPECT_TRUE(Skarrow_AnimationPlayer_IsPlaying(player, Text("run"), nullptr));
    Skarrow_AnimationPlayer_CrossFade_String(player, Text("jump"), nullptr);
    Skarrow_AnimationPlayer_Stop(player, nullptr);
    EXPECT_EQ(Calls(), "Play:run;CrossFade:jump;Stop:null;");
    EXPECT_FALSE(Skarrow_AnimationPlayer_IsPlaying(player, Text("run"), nullptr));
    EXPECT_TRUE(Skarrow_AnimationPlayer_HasClip(player, Text("roll"), nullptr));
    EXPECT_FALSE(Skarrow_AnimationPlayer_HasClip(player, Text("fly"), nullptr));
    EXPECT_TRUE(Skarrow_AnimationPlayer_HasState(player, Text("jump"), nullptr));
    Skarrow_AnimationPlayer_SetSpeed(player, Text("jump"), 2.0f, nullptr);
    // Read from the native animation state and not through the player, so it shows that the speed
    // really reached the engine.
    EXPECT_EQ(rig.animation->GetState("jump")->GetSpeed(), 2.0f);

    // The clip-event helper adds to the named clip; a missing clip is logged.
    const size_t events = rig.jump->m_Events.size();
    // The event count is taken just before this call, so the check allows for events the clip may
    // already have had.
    Skarrow_AnimationHelper_AddClipEvent(animation, Text("jump"), 0.1f, Text("OnTakeOff"), nullptr);
    EXPECT_EQ(rig.jump->m_Events.size(), events + 1);
    Skarrow_AnimationHelper_AddClipEvent(animation, Text("fly"), 0.1f, Text("OnTakeOff"), nullptr);
    EXPECT_EQ(Errors(), 1u);

    // Without an animation every command is still reported, and nothing is played.
    Calls().clear();
    auto* empty = qorv::codegen::New<Skarrow_AnimationPlayer_t>(GameClass("AnimationPlayer"));
    Skarrow_AnimationPlayer_ctor(empty, nullptr, false, nullptr);
    Skarrow_AnimationPlayer_set_Listener(empty, reinterpret_cast<QorvObject*>(listener), nullptr);
    EXPECT_FALSE(Skarrow_AnimationPlayer_get_HasAnimation(empty, nullptr));
    // The false result only says that nothing was played. The listener still hears of the command,
    // as the record checked below shows.
    EXPECT_FALSE(Skarrow_AnimationPlayer_Play(empty, Text("run"), nullptr));
    EXPECT_EQ(Skarrow_AnimationPlayer_PlayQueued(empty, Text("run"), nullptr), nullptr);
    EXPECT_EQ(Skarrow_AnimationPlayer_GetState(empty, Text("run"), nullptr), nullptr);
    EXPECT_FALSE(Skarrow_AnimationPlayer_HasClip(empty, Text("run"), nullptr));
    Skarrow_AnimationPlayer_Stop(empty, nullptr);
    // Only Play, PlayQueued and Stop appear. GetState, HasClip and HasAnimation were called on
    // this player too, but queries are not reported.
    EXPECT_EQ(Calls(), "Play:run;PlayQueued:run;Stop:null;");
    // A destroyed animation counts as none.
    DestroyCharacterRig(rig);
    // The player still holds its managed reference, which is not null; only the native animation
    // behind it is gone. HasAnimation therefore has to look at whether the native object is alive,
    // as a plain null test on the reference would still answer true.
    EXPECT_FALSE(Skarrow_AnimationPlayer_get_HasAnimation(player, nullptr));
    EXPECT_FALSE(Skarrow_AnimationPlayer_Play(player, Text("run"), nullptr));
}

// --- Sensor and automated run ---------------------------------------------------------------------------

TEST_F(GameSharedServices, ASensorReportsABoxMovedThroughItAndForgetsItAfterReset)
{
    // Stops at once if there is no physics manager, because everything below depends on real
    // simulation steps.
    ASSERT_NE(GetPhysicsManagerPtr(), nullptr);
    GameObject* zone = CreateGameObject("Sensor", "Transform", "BoxCollider", nullptr);
    // The zone sits at the origin with size 2, so it reaches from -1 to 1 on each axis. The box
    // positions 10 and -10 lie well outside it, and 0 lies in its centre.
    zone->QueryComponent<BoxCollider>()->SetSize(Vector3f(2, 2, 2));
    zone->QueryComponent<BoxCollider>()->SetIsTrigger(true);
    auto* sensor = reinterpret_cast<Skarrow_CollisionSensor_t*>(WithGameScript(*zone, "CollisionSensor"));
    ASSERT_NE(sensor, nullptr);
    Skarrow_CollisionSensor_add_Entered(sensor, SkarrowTests_ObjectServiceHandlers_EnteredHandler(nullptr),
                                        nullptr);
    Skarrow_CollisionSensor_add_Exited(sensor, SkarrowTests_ObjectServiceHandlers_ExitedHandler(nullptr),
                                       nullptr);
    EXPECT_EQ(Skarrow_CollisionSensor_get_Collider(sensor, nullptr),
              Managed<VexelEngine_Collider_t>(zone->QueryComponent<BoxCollider>()));

    GameObject* box = CreateGameObject("Box", "Transform", "BoxCollider", "Rigidbody", nullptr);
    Rigidbody* body = box->QueryComponent<Rigidbody>();
    // Without gravity a step does not pull the box away from where MoveBox put it, so the moves
    // alone decide whether it overlaps the zone.
    body->SetUseGravity(false);
    // Sets both the transform and the physics body, so the two agree on the new place before the
    // next step. Moving only one would leave the other at the old position.
    auto MoveBox = [&](const Vector3f& position)
    {
        SetPosition(*box->GetTransform(), position);
        body->SetPosition(position);
    };
    MoveBox(Vector3f(10, 0, 0));
    PhysicsManager& physics = GetPhysicsManager();
    // A step with the box outside gives the simulation a starting state and shows that the sensor
    // stays silent without an overlap.
    physics.SimulateStep();
    EXPECT_EQ(Calls(), "");
    MoveBox(Vector3f(0, 0, 0));
    physics.SimulateStep();
    EXPECT_EQ(Calls(), "enteredBox;");
    using ColliderList = qorv::corlib::ListOps<System_Collections_Generic_List_1_VexelEngine_Collider_t,
                                               VexelEngine_Collider_t*>;
    EXPECT_EQ(ColliderList::Count(Skarrow_CollisionSensor_get_Inside(sensor, nullptr)), 1);
    // Stepping physics directly does not end a frame, so the entry is still listed as this
    // frame's. Inside, in contrast, holds the collider until it leaves or the sensor is reset.
    EXPECT_EQ(ColliderList::Count(Skarrow_CollisionSensor_get_EnteredThisFrame(sensor, nullptr)), 1);
    MoveBox(Vector3f(-10, 0, 0));
    physics.SimulateStep();
    EXPECT_EQ(Calls(), "enteredBox;exitedBox;");
    EXPECT_EQ(ColliderList::Count(Skarrow_CollisionSensor_get_Inside(sensor, nullptr)), 0);
    EXPECT_EQ(ColliderList::Count(Skarrow_CollisionSensor_get_ExitedThisFrame(sensor, nullptr)), 1);
    // The frame's end clears the frame's lists.
    RunFrames(1);
    EXPECT_EQ(ColliderList::Count(Skarrow_CollisionSensor_get_EnteredThisFrame(sensor, nullptr)), 0);
    EXPECT_EQ(ColliderList::Count(Skarrow_CollisionSensor_get_ExitedThisFrame(sensor, nullptr)), 0);

    // Back inside, then reset: the sensor holds nothing.
    MoveBox(Vector3f(0, 0, 0));
    physics.SimulateStep();
    EXPECT_EQ(ColliderList::Count(Skarrow_CollisionSensor_get_Inside(sensor, nullptr)), 1);
    // The box has not moved out, so the empty lists that follow come from the reset and not from
    // an exit event.
    Skarrow_CollisionSensor_ResetSensor(sensor, nullptr);
    EXPECT_EQ(ColliderList::Count(Skarrow_CollisionSensor_get_Inside(sensor, nullptr)), 0);
    EXPECT_EQ(ColliderList::Count(Skarrow_CollisionSensor_get_EnteredThisFrame(sensor, nullptr)), 0);
    EXPECT_EQ(ColliderList::Count(Skarrow_CollisionSensor_get_ExitedThisFrame(sensor, nullptr)), 0);
}

// Enters twice and exits twice to show that the mode is a switch and not a nested count: the
// second Enter and the second Exit do nothing. Exit has to put back the layer collisions, the
// route override and the sleep timeout.
TEST_F(GameSharedServices, TheAutomatedRunIgnoresTheObstacleLayersUntilItsExit)
{
    // Saved to compare with after the exit. If the second Enter stored the current timeout again
    // it would store -1, and Exit would then bring back -1 instead of this value.
    const int32_t sleep = VexelEngine_Screen_get_sleepTimeout_Wrapper(nullptr);
    EXPECT_FALSE(VexelEngine_Physics_GetIgnoreLayerCollision_Wrapper(8, 9, nullptr));
    Skarrow_AutomatedRunMode_Enter(nullptr);
    Skarrow_AutomatedRunMode_Enter(nullptr);
    EXPECT_TRUE(Skarrow_AutomatedRunMode_get_IsActive(nullptr));
    EXPECT_TRUE(VexelEngine_Physics_GetIgnoreLayerCollision_Wrapper(8, 9, nullptr));
    EXPECT_TRUE(VexelEngine_Physics_GetIgnoreLayerCollision_Wrapper(8, 10, nullptr));
    EXPECT_EQ(VexelEngine_Screen_get_sleepTimeout_Wrapper(nullptr), -1);
    EXPECT_TRUE(Skarrow_RouteManager_get_UseOverrideSection(nullptr));
    // The scene has no route manager, and the automated run makes none.
    EXPECT_FALSE(Skarrow_Singleton_1_get_HasInstance_Skarrow_RouteManager(nullptr));
    // Enter was called twice but the popups were closed once, so the second call stopped before
    // doing any work.
    EXPECT_EQ(Skarrow_PopupCloser_get_Closings(nullptr), 1);
    Skarrow_AutomatedRunMode_Exit(Text("MainMenu"), nullptr);
    Skarrow_AutomatedRunMode_Exit(Text("Other"), nullptr);
    EXPECT_FALSE(Skarrow_AutomatedRunMode_get_IsActive(nullptr));
    // The first Exit names MainMenu and the second names Other. MainMenu with a count of one
    // screen shown means the second call was ignored.
    EXPECT_EQ(qorv::test::Utf8(Skarrow_ScreenController_get_ShownScreen(nullptr)), "MainMenu");
    EXPECT_EQ(Skarrow_ScreenController_get_ScreensShown(nullptr), 1);
    EXPECT_FALSE(Skarrow_RouteManager_get_UseOverrideSection(nullptr));
    EXPECT_FALSE(VexelEngine_Physics_GetIgnoreLayerCollision_Wrapper(8, 9, nullptr));
    EXPECT_FALSE(VexelEngine_Physics_GetIgnoreLayerCollision_Wrapper(8, 10, nullptr));
    EXPECT_EQ(VexelEngine_Screen_get_sleepTimeout_Wrapper(nullptr), sleep);
}

// --- Mesh combining -------------------------------------------------------------------------------------

class GameMeshCombining : public GameSharedServices
{
protected:
    // Builds a root with three cubes that share one mesh and one material, two active and one
    // inactive. The material, mesh and root must exist before the Cube calls, because Cube reads
    // all three fields.
    void SetUp() override
    {
        GameSharedServices::SetUp();
        m_Material = static_cast<Material*>(
            Object::Produce(Material::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        m_Material->SetName("Shared");
        m_Mesh = NewCube();
        m_Root = CreateGameObject("Model", "Transform", nullptr);
        m_Cubes[0] = Cube("Cube A", Vector3f(0, 0, 0));
        m_Cubes[1] = Cube("Cube B", Vector3f(2, 0, 0));
        m_Cubes[2] = Cube("Cube C", Vector3f(4, 0, 0));
        // Only the game object is switched off; its renderer stays enabled. Leaving this cube out
        // of a combine thus depends on the object's active state, which the combine tests rely on.
        m_Cubes[2]->SetActive(false);
    }
    void TearDown() override
    {
        // The material was produced here directly and belongs to no game object, so the fixture
        // destroys it, before the base class takes its own state down.
        DestroyObjectImmediate(m_Material);
        GameSharedServices::TearDown();
    }

    // A unit cube: four vertices per face, each face two triangles.
    VexelEngine_Mesh_t* NewCube()
    {
        auto* mesh = qorv::codegen::New<VexelEngine_Mesh_t>(
            Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "Mesh"));
        VexelEngine_Mesh_ctor(mesh, nullptr);
        QorvClass* vectorClass = Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "Vector3");
        QorvClass* intClass = Scripting::FindClassOptional("mscorlib.dll", "System", "Int32");
        // Six faces with four vertices each give 24 vertices, and six faces with two triangles
        // each give 36 indices. Vertices are not shared between faces, since each face needs its
        // own normal.
        QorvArray* vertices = qorv::codegen::NewArray(vectorClass, 24);
        QorvArray* normals = qorv::codegen::NewArray(vectorClass, 24);
        QorvArray* triangles = qorv::codegen::NewArray(intClass, 36);
        const Vector3f axes[3] = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)};
        for (int face = 0; face < 6; ++face)
        {
            // Faces come in pairs for each axis, the even one positive and the odd one negative.
            // Face 3 has 3 / 2 = 1 and an odd remainder, so its normal is (0, -1, 0).
            const Vector3f normal = axes[face / 2] * (face % 2 == 0 ? 1.0f : -1.0f);
            // The other two axes span the face, taken in cyclic order. For face 3 they are
            // axes[2], which is z, and axes[0], which is x.
            const Vector3f u = axes[(face / 2 + 1) % 3];
            const Vector3f v = axes[(face / 2 + 2) % 3];
            for (int corner = 0; corner < 4; ++corner)
            {
                // Corners 0 to 3 go round the square: (-,-), (+,-), (+,+), (-,+). For face 3,
                // corner 1, the parts are (0, -0.5, 0), (0, 0, 0.5) and (-0.5, 0, 0), so vertex 13
                // is (-0.5, -0.5, 0.5).
                const float su = corner == 1 || corner == 2 ? 0.5f : -0.5f;
                const float sv = corner >= 2 ? 0.5f : -0.5f;
                qorv::codegen::ArrayElement<Vector3f>(vertices, face * 4 + corner) =
                    normal * 0.5f + u * su + v * sv;
                qorv::codegen::ArrayElement<Vector3f>(normals, face * 4 + corner) = normal;
            }
            // Two triangles share the diagonal between corners 0 and 2. Each index is shifted by
            // the face's first vertex, so face 3 writes 12, 13, 14, 12, 14, 15 to slots 18 to 23.
            const int order[6] = {0, 1, 2, 0, 2, 3};
            for (int i = 0; i < 6; ++i)
                qorv::codegen::ArrayElement<int32_t>(triangles, face * 6 + i) = face * 4 + order[i];
        }
        // The vertices go in before the triangles because the indices refer to them.
        VexelEngine_Mesh_set_vertices(mesh, vertices, nullptr);
        VexelEngine_Mesh_set_normals(mesh, normals, nullptr);
        VexelEngine_Mesh_SetTriangles_Int32Array_Int32(mesh, triangles, 0, nullptr);
        return mesh;
    }
    GameObject* Cube(const char* name, const Vector3f& position)
    {
        GameObject* cube = CreateGameObject(name, "Transform", "MeshFilter", "MeshRenderer", nullptr);
        // Parenting comes first, so the local position set next is an offset from the root.
        SetParent(*cube->GetTransform(), m_Root->GetTransform(), kSetParentKeepLocal);
        SetLocalPosition(*cube->GetTransform(), position);
        // All three cubes point at the same mesh object. A test that changes vertices needs a mesh
        // of its own from NewCube.
        VexelEngine_MeshFilter_set_sharedMesh_Wrapper(
            Managed<VexelEngine_MeshFilter_t>(cube->QueryComponent<MeshFilter>()), m_Mesh, nullptr);
        MeshRenderer* renderer = cube->QueryComponent<MeshRenderer>();
        // The renderer needs a material slot before slot 0 can be filled.
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(PPtr<Material>(m_Material), 0);
        return cube;
    }
    static bool RendererOn(GameObject* cube)
    {
        return VexelEngine_Renderer_get_enabled_Wrapper(
            Managed<VexelEngine_Renderer_t>(cube->QueryComponent<MeshRenderer>()), nullptr);
    }
    static int32_t VertexCount(Skarrow_ModelInfo_t* model)
    {
        return VexelEngine_Mesh_get_vertexCount_Wrapper(model->mesh, nullptr);
    }
    // Collects parts from the renderers of the first count cubes, so count must lie between 0 and
    // 3. Each call builds a new list, which lets a test give equal but separate lists to two
    // combines. Zero gives an empty array.
    System_Collections_Generic_List_1_Skarrow_CombinePart_t* Parts(int count)
    {
        QorvArray* components = qorv::codegen::NewArray(
            Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "Component"), count);
        for (int i = 0; i < count; ++i)
            qorv::codegen::ArrayElement<QorvObject*>(components, i) =
                Scripting::GetOrCreateManagedObject(m_Cubes[i]->QueryComponent<MeshRenderer>());
        return Skarrow_MeshCombiner_CollectParts(components, nullptr);
    }
    VexelEngine_GameObject_t* Root() { return Managed<VexelEngine_GameObject_t>(m_Root); }

    Material* m_Material = nullptr;
    VexelEngine_Mesh_t* m_Mesh = nullptr;
    GameObject* m_Root = nullptr;
    GameObject* m_Cubes[3] = {};
};

// Each cube has 24 vertices and 36 indices, so the two active cubes give 48 and 72. They share a
// material, so one submesh and one material entry are enough.
TEST_F(GameMeshCombining, TwoCubesOfOneMaterialGiveOneMeshAndRestoreBringsTheRenderersBack)
{
    Skarrow_ModelInfo_t* model = Skarrow_MeshCombiner_Combine(Root(), false, nullptr);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(VertexCount(model), 48);
    ASSERT_EQ(qorv::codegen::ArrayLength(model->materials), 1);
    // The native pointers are compared, so the model has to refer to the same material and not to
    // a copy of it.
    EXPECT_EQ(
        ScriptingWrapper::GetCachedPointer(qorv::codegen::ArrayElement<QorvObject*>(model->materials, 0)),
        m_Material);
    EXPECT_EQ(VexelEngine_Mesh_get_subMeshCount_Wrapper(model->mesh, nullptr), 1);
    EXPECT_EQ(qorv::codegen::ArrayLength(VexelEngine_Mesh_GetTriangles(model->mesh, 0, nullptr)), 72);
    // The second cube's vertices lie two units along x in the model's space.
    QorvArray* vertices = VexelEngine_Mesh_get_vertices(model->mesh, nullptr);
    // Parts are appended in order, so vertex 24 is the second cube's counterpart of vertex 0.
    // Vertex 0 has x = 0.5 and vertex 24 has 2.5, both exact in floating point, so plain equality
    // works.
    EXPECT_EQ(qorv::codegen::ArrayElement<Vector3f>(vertices, 24).x,
              qorv::codegen::ArrayElement<Vector3f>(vertices, 0).x + 2.0f);
    // Combining switches off the renderers it replaced. The third cube took no part, so its
    // renderer is left on.
    EXPECT_FALSE(RendererOn(m_Cubes[0]));
    EXPECT_FALSE(RendererOn(m_Cubes[1]));
    EXPECT_TRUE(RendererOn(m_Cubes[2]));
    EXPECT_EQ(CountGameObjectsNamed("Combined Mesh"), 1);

    Skarrow_MeshCombiner_Restore(Root(), nullptr);
    EXPECT_TRUE(RendererOn(m_Cubes[0]));
    EXPECT_TRUE(RendererOn(m_Cubes[1]));
    // The renderers are back as soon as Restore returns, but the combined object is only counted
    // as gone after a frame has run.
    RunFrames(1);
    EXPECT_EQ(CountGameObjectsNamed("Combined Mesh"), 0);

    // The inactive third cube only when asked.
    Skarrow_ModelInfo_t* all = Skarrow_MeshCombiner_Combine(Root(), true, nullptr);
    ASSERT_NE(all, nullptr);
    // With inactive objects included, all three cubes are merged: 3 * 24 = 72 vertices.
    EXPECT_EQ(VertexCount(all), 72);
}

// Combines the same two parts at once and step by step, then compares the meshes. The test drives
// the routine through IEnumerator itself, so it can count the steps without running frames.
TEST_F(GameMeshCombining, TheAsyncFormGivesTheSameMeshVertexByVertex)
{
    Skarrow_ModelInfo_t* now = Skarrow_MeshCombiner_CombineParts(Root(), Parts(2), nullptr);
    ASSERT_NE(now, nullptr);
    QorvObject* routine = Skarrow_MeshCombiner_CombinePartsAsync(
        Root(), Parts(2), SkarrowTests_ObjectServiceHandlers_ModelHandler(0, nullptr), nullptr);
    int steps = 0;
    QorvClass* enumerator = Scripting::FindClassOptional("mscorlib.dll", "System.Collections", "IEnumerator");
    // MoveNext returns true after each of the two parts. The third call returns false, and only
    // then has the callback run, so the record must still be empty inside the loop.
    while (
        qorv::codegen::CallInterface<bool>(routine, enumerator, System_Collections_IEnumerator_MoveNext_Slot))
    {
        ++steps;
        EXPECT_EQ(Calls(), "");
    }
    EXPECT_EQ(steps, 2) << "one step per part";
    // The handler writes the vertex count of the model it is given, here 2 * 24 = 48.
    EXPECT_EQ(Calls(), "model48;");
    Skarrow_ModelInfo_t* later = reinterpret_cast<Skarrow_CombineRoutine_t*>(routine)->result;
    ASSERT_NE(later, nullptr);
    QorvArray* a = VexelEngine_Mesh_get_vertices(now->mesh, nullptr);
    QorvArray* b = VexelEngine_Mesh_get_vertices(later->mesh, nullptr);
    // The lengths must match before the loop, which is bounded by the first array but indexes
    // both.
    ASSERT_EQ(qorv::codegen::ArrayLength(a), qorv::codegen::ArrayLength(b));
    for (int32_t i = 0; i < qorv::codegen::ArrayLength(a); ++i)
        EXPECT_EQ(qorv::codegen::ArrayElement<Vector3f>(a, i), qorv::codegen::ArrayElement<Vector3f>(b, i))
            << i;
    // Without parts there is nothing to combine.
    EXPECT_EQ(Skarrow_MeshCombiner_CombineParts(Root(), Parts(0), nullptr), nullptr);
}

// A key is pending while a model is being made for it, and callbacks wait on it until Add or
// Cancel. The two models have 48 and 24 vertices, so the record shows which one a callback
// received.
TEST_F(GameMeshCombining, TheCacheCallsBackOnceAfterTakingThePendingMarkAway)
{
    Skarrow_ModelInfo_t* model = Skarrow_MeshCombiner_CombineParts(Root(), Parts(2), nullptr);
    Skarrow_ModelInfo_t* other = Skarrow_MeshCombiner_CombineParts(Root(), Parts(1), nullptr);
    ASSERT_NE(model, nullptr);
    ASSERT_NE(other, nullptr);
    Skarrow_ModelInfo_t* found = nullptr;
    // Pending, then added: the callback runs once with the model.
    EXPECT_FALSE(Skarrow_CombinedMeshCache_IsPending(Text("road"), nullptr));
    Skarrow_CombinedMeshCache_MarkPending(Text("road"), nullptr);
    EXPECT_TRUE(Skarrow_CombinedMeshCache_IsPending(Text("road"), nullptr));
    Skarrow_CombinedMeshCache_AddCallback(
        Text("road"), SkarrowTests_ObjectServiceHandlers_ModelHandler(0, nullptr), nullptr);
    // Add stores the model and runs the waiting callbacks before it returns, so the record can be
    // checked straight away.
    Skarrow_CombinedMeshCache_Add(Text("road"), model, nullptr);
    EXPECT_EQ(Calls(), "model48;");
    EXPECT_FALSE(Skarrow_CombinedMeshCache_IsPending(Text("road"), nullptr));
    EXPECT_TRUE(Skarrow_CombinedMeshCache_TryGet(Text("road"), &found, nullptr));
    EXPECT_EQ(found, model);
    // A stored key keeps its first model.
    Skarrow_CombinedMeshCache_Add(Text("road"), other, nullptr);
    // The second Add neither replaces the model nor calls back; a call with the other model would
    // have added a 24 to the record.
    EXPECT_EQ(Calls(), "model48;");
    EXPECT_TRUE(Skarrow_CombinedMeshCache_TryGet(Text("road"), &found, nullptr));
    EXPECT_EQ(found, model);

    // Cancel calls back with none.
    Calls().clear();
    Skarrow_CombinedMeshCache_AddCallback(
        Text("wall"), SkarrowTests_ObjectServiceHandlers_ModelHandler(0, nullptr), nullptr);
    // MarkPending was never called for this key, so adding a callback is enough to make it
    // pending.
    EXPECT_TRUE(Skarrow_CombinedMeshCache_IsPending(Text("wall"), nullptr));
    Skarrow_CombinedMeshCache_Cancel(Text("wall"), nullptr);
    // The first Cancel used up the callback and the mark, so the repeated one has nothing left to
    // call.
    Skarrow_CombinedMeshCache_Cancel(Text("wall"), nullptr);
    EXPECT_EQ(Calls(), "modelnull;");
    EXPECT_FALSE(Skarrow_CombinedMeshCache_IsPending(Text("wall"), nullptr));
    EXPECT_FALSE(Skarrow_CombinedMeshCache_TryGet(Text("wall"), &found, nullptr));
    // Found still held the road model before this lookup, so a failed TryGet has to write null and
    // not just return false.
    EXPECT_EQ(found, nullptr);

    // A callback that marks its key again keeps the new mark, through Cancel and through Add.
    Calls().clear();
    Skarrow_CombinedMeshCache_AddCallback(
        Text("again"), SkarrowTests_ObjectServiceHandlers_ModelHandler(1, nullptr), nullptr);
    // The handler made with 1 marks its key again while it runs. The cache must take the old mark
    // away before it calls back; doing so afterwards would wipe out the new mark, and the next
    // check would fail.
    Skarrow_CombinedMeshCache_Cancel(Text("again"), nullptr);
    EXPECT_EQ(Calls(), "againmodelnull;");
    EXPECT_TRUE(Skarrow_CombinedMeshCache_IsPending(Text("again"), nullptr));
    Skarrow_CombinedMeshCache_AddCallback(
        Text("again"), SkarrowTests_ObjectServiceHandlers_ModelHandler(1, nullptr), nullptr);
    Skarrow_CombinedMeshCache_Add(Text("again"), model, nullptr);
    // The record grows by one entry only. The first callback was used up by Cancel, so Add runs
    // just the one registered after it.
    EXPECT_EQ(Calls(), "againmodelnull;againmodel48;");
    EXPECT_TRUE(Skarrow_CombinedMeshCache_TryGet(Text("again"), &found, nullptr));
    // The key has a model now, so it no longer counts as pending; a later Cancel finds the mark the
    // callback left and takes it away.
    EXPECT_FALSE(Skarrow_CombinedMeshCache_IsPending(Text("again"), nullptr));
    Calls().clear();
    Skarrow_CombinedMeshCache_Cancel(Text("again"), nullptr);
    // The mark left behind has no callback attached, so taking it away records nothing.
    EXPECT_EQ(Calls(), "");
}

// A long wait is queued ahead of a combine, so the combine can only finish if removing the running
// routine lets the queue move on.
TEST_F(GameMeshCombining, TheSchedulerRemovesARunningRoutineAndRunsTheNext)
{
    Skarrow_CombineScheduler_t* scheduler = Skarrow_CombineScheduler_get_Instance(nullptr);
    ASSERT_NE(scheduler, nullptr);
    EXPECT_EQ(Skarrow_CombineScheduler_get_Instance(nullptr), scheduler);
    QorvObject* waiting = Skarrow_CoroutineHost_WaitRealtime(1000.0f, nullptr);
    QorvObject* combining = Skarrow_MeshCombiner_CombinePartsAsync(
        Root(), Parts(2), SkarrowTests_ObjectServiceHandlers_ModelHandler(0, nullptr), nullptr);
    Skarrow_CombineScheduler_Enqueue(scheduler, waiting, nullptr);
    Skarrow_CombineScheduler_Enqueue(scheduler, combining, nullptr);
    RunFrames(2);
    EXPECT_EQ(Skarrow_CombineScheduler_get_Running(scheduler, nullptr), waiting);
    // The count includes the routine that is running: the wait and the queued combine make 2.
    EXPECT_EQ(Skarrow_CombineScheduler_get_QueueCount(scheduler, nullptr), 2);
    Skarrow_CombineScheduler_Remove(scheduler, waiting, nullptr);
    // Removal clears the running routine at once, but the next one is not started in the same
    // call. It begins in one of the frames run below.
    EXPECT_EQ(Skarrow_CombineScheduler_get_Running(scheduler, nullptr), nullptr);
    EXPECT_EQ(Skarrow_CombineScheduler_get_QueueCount(scheduler, nullptr), 1);
    // The combine needs one step for each of its two parts, so ten frames are ample. The limit
    // ends the loop if the queue gets stuck, and the checks after it then fail.
    for (int frame = 0; frame < 10 && Skarrow_CombineScheduler_get_QueueCount(scheduler, nullptr) > 0;
         ++frame)
        RunFrames(1);
    EXPECT_EQ(Calls(), "model48;");
    EXPECT_EQ(Skarrow_CombineScheduler_get_QueueCount(scheduler, nullptr), 0);
    EXPECT_EQ(Skarrow_CombineScheduler_get_Running(scheduler, nullptr), nullptr);
}
} // namespace

namespace
{
// The scenario base enters the automated run when it starts and leaves it, showing its settings'
// screen, at its end.
TEST_F(GameSharedServices, AScenarioEntersTheAutomatedRunAtItsStartAndLeavesAtItsEnd)
{
    GameObject* host = CreateGameObject("Scenario", "Transform", nullptr);
    auto* scenario =
        reinterpret_cast<Skarrow_AutomatedScenario_t*>(WithGameScript(*host, "AutomatedScenario"));
    ASSERT_NE(scenario, nullptr);
    auto* settings =
        qorv::codegen::New<Skarrow_AutomatedScenarioSettings_t>(GameClass("AutomatedScenarioSettings"));
    settings->exitScreen = Text("Results");
    // Adding the component does not start the scenario yet, as the inactive check below shows. The
    // settings can therefore still be assigned, and this has to happen before the first frame
    // runs.
    scenario->settings = settings;
    EXPECT_FALSE(Skarrow_AutomatedRunMode_get_IsActive(nullptr));
    RunFrames(1);
    EXPECT_TRUE(Skarrow_AutomatedRunMode_get_IsActive(nullptr));
    EXPECT_EQ(Skarrow_PopupCloser_get_Closings(nullptr), 1);
    // End is called directly. It leaves the automated run and passes on the exitScreen set above,
    // so the shown screen must be Results.
    Skarrow_AutomatedScenario_End(scenario, nullptr);
    EXPECT_FALSE(Skarrow_AutomatedRunMode_get_IsActive(nullptr));
    EXPECT_EQ(qorv::test::Utf8(Skarrow_ScreenController_get_ShownScreen(nullptr)), "Results");
}

// Keyframes show on the target's mesh; the reset to the first frame works only while playing.
TEST_F(GameMeshCombining, AVertexAnimationShowsItsFramesAndResetsOnlyWhilePlaying)
{
    GameObject* owner = CreateGameObject("Wave", "Transform", "MeshFilter", nullptr);
    auto* filter = Managed<VexelEngine_MeshFilter_t>(owner->QueryComponent<MeshFilter>());
    // A separate cube mesh, because showing a frame overwrites vertices and the fixture's mesh is
    // shared by the three cubes.
    VexelEngine_Mesh_t* mesh = NewCube();
    VexelEngine_MeshFilter_set_sharedMesh_Wrapper(filter, mesh, nullptr);
    auto* animation = reinterpret_cast<Skarrow_VertexAnimation_t*>(WithGameScript(*owner, "VertexAnimation"));
    ASSERT_NE(animation, nullptr);
    animation->target = filter;
    // Each call returns an array of its own, so moving the second by 1 along x leaves the first
    // and the mesh as they were. The two frames differ only by that shift.
    QorvArray* first = VexelEngine_Mesh_get_vertices(mesh, nullptr);
    QorvArray* second = VexelEngine_Mesh_get_vertices(mesh, nullptr);
    for (int32_t i = 0; i < qorv::codegen::ArrayLength(second); ++i)
        qorv::codegen::ArrayElement<Vector3f>(second, i).x += 1.0f;
    Skarrow_VertexAnimation_AddFrame(animation, first, nullptr);
    Skarrow_VertexAnimation_AddFrame(animation, second, nullptr);
    EXPECT_EQ(Skarrow_VertexAnimation_get_FrameCount(animation, nullptr), 2);
    // Reads the vertices from the mesh anew on each call, so it gives what is shown at that moment
    // and not a saved copy.
    auto firstX = [&]
    { return qorv::codegen::ArrayElement<Vector3f>(VexelEngine_Mesh_get_vertices(mesh, nullptr), 0).x; };
    const float start = firstX();
    // There are two frames, so index 3 is past the end and comes out as 1. Both 3 % 2 and clamping
    // to the last index give 1, so this check fixes the valid range and not which of the two rules
    // applies.
    Skarrow_VertexAnimation_ShowFrame(animation, 3, nullptr);
    EXPECT_EQ(Skarrow_VertexAnimation_get_Frame(animation, nullptr), 1);
    EXPECT_EQ(firstX(), start + 1.0f);
    Skarrow_VertexAnimation_set_IsPlaying(animation, true, nullptr);
    EXPECT_TRUE(Skarrow_VertexAnimation_get_IsPlaying(animation, nullptr));
    // Switched off again before any frame runs, so playback cannot move the current frame and
    // disturb the reset checks.
    Skarrow_VertexAnimation_set_IsPlaying(animation, false, nullptr);

    // With the world not playing, the reset is ignored and frame 1 stays. The same call after the
    // flag is set back goes to frame 0 and restores the starting x.
    SetIsWorldPlaying(false);
    Skarrow_VertexAnimation_ResetToFirstFrame(animation, nullptr);
    EXPECT_EQ(Skarrow_VertexAnimation_get_Frame(animation, nullptr), 1);
    SetIsWorldPlaying(true);
    Skarrow_VertexAnimation_ResetToFirstFrame(animation, nullptr);
    EXPECT_EQ(Skarrow_VertexAnimation_get_Frame(animation, nullptr), 0);
    EXPECT_EQ(firstX(), start);
}
} // namespace

namespace
{
// The queued forms, clips, state switches and the rotation reach the animation and are reported.
TEST_F(GameSharedServices, TheAnimationPlayerQueuesAddsClipsAndTurnsTheAnimationsTransform)
{
    CharacterRig rig;
    ASSERT_TRUE(MakeCharacterRig(rig));
    auto* animation = Managed<VexelEngine_Animation_t>(rig.animation);
    auto* player = qorv::codegen::New<Skarrow_AnimationPlayer_t>(GameClass("AnimationPlayer"));
    Skarrow_AnimationPlayer_ctor(player, animation, false, nullptr);
    auto* listener = qorv::codegen::New<SkarrowTests_CommandListener_t>(TestClass("CommandListener"));
    Skarrow_AnimationPlayer_set_Listener(player, reinterpret_cast<QorvObject*>(listener), nullptr);
    EXPECT_EQ(Skarrow_AnimationPlayer_get_Animation(player, nullptr), animation);

    // Something has to be playing first, so that the queued clips have a clip to wait behind.
    EXPECT_TRUE(Skarrow_AnimationPlayer_Play(player, Text("run"), nullptr));
    EXPECT_NE(Skarrow_AnimationPlayer_PlayQueued(player, Text("jump"), nullptr), nullptr);
    EXPECT_NE(Skarrow_AnimationPlayer_CrossFadeQueued_String_Single(player, Text("roll"), 0.1f, nullptr),
              nullptr);
    // Adds the rig's jump clip a second time under the name hop, so the lookup that follows has to
    // go by the given name.
    Skarrow_AnimationPlayer_AddClip(player, Managed<VexelEngine_AnimationClip_t>(rig.jump), Text("hop"),
                                    nullptr);
    EXPECT_TRUE(Skarrow_AnimationPlayer_HasClip(player, Text("hop"), nullptr));
    Skarrow_AnimationPlayer_SetStateEnabled(player, Text("roll"), false, nullptr);
    EXPECT_FALSE(rig.animation->GetState("roll")->GetEnabled());
    // A quarter turn about y, given as x, y, z, w: the sine and cosine of the half angle of 45
    // degrees are both about 0.7071.
    const Quaternionf turned(0.0f, 0.70710677f, 0.0f, 0.70710677f);
    Skarrow_AnimationPlayer_SetLocalRotation(player, turned, nullptr);
    // The rotation must land on the transform of the rig's root. A small tolerance allows for
    // rounding on the way through the engine.
    EXPECT_NEAR(rig.root->GetTransform()->GetLocalRotation().y, turned.y, 1e-5f);
    // Entries follow the order of the calls. The rotation has no clip name, so it is written with
    // null, and the HasClip query leaves no entry.
    EXPECT_EQ(Calls(), "Play:run;PlayQueued:jump;CrossFadeQueued:roll;AddClip:hop;SetStateEnabled:roll;"
                       "SetLocalRotation:null;");
    // A missing clip for the event is logged and adds nothing.
    Skarrow_AnimationPlayer_AddClipEvent(animation, nullptr, 0.2f, Text("OnLand"), nullptr);
    EXPECT_EQ(Errors(), 1u);
    DestroyCharacterRig(rig);
}
} // namespace
