// The generic creation helpers in the running engine: hosted components on new game objects with
// unique names, kept across scene loads or not.
#include <gtest/gtest.h>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "SkarrowTests/GenericInstances.h"
#include "SkarrowTests/Marker.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/HostedCreation.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/AvailabilityManager.h"
#include "Skarrow/PrefabSpawner.h"
#include "Runtime/Cil/AddComponentFromScripting.h"
#include "Runtime/Memory/EngineString.h"

namespace
{
class GameHostedCreation : public SkarrowEngineTest
{
protected:
    static QorvObject* Create(const char* name, bool dontDestroyOnLoad)
    {
        return reinterpret_cast<QorvObject*>(Skarrow_GameObjectUtil_CreateHosted__SkarrowTests_Marker(
            name != nullptr ? qorv::codegen::NewString(name) : nullptr, dontDestroyOnLoad, nullptr));
    }
    static std::string HostName(QorvObject* component)
    {
        GameObject* host = GameObjectOf(component);
        return host != nullptr ? std::string(host->GetName()) : std::string("<none>");
    }
};

TEST_F(GameHostedCreation, NamelessHostsGetTheTypeNameThenNumberedOnes)
{
    QorvObject* first = Create(nullptr, true);
    QorvObject* second = Create(nullptr, true);
    QorvObject* third = Create(nullptr, true);
    EXPECT_EQ(HostName(first), "Marker");
    EXPECT_EQ(HostName(second), "Marker 1");
    EXPECT_EQ(HostName(third), "Marker 2");
    ASSERT_NE(GameObjectOf(first), nullptr);
    EXPECT_EQ(GameObjectOf(first)->GetHideFlags(), 52u);
    // A given name is used as it is, even when another object has it.
    EXPECT_EQ(HostName(Create("Marker", false)), "Marker");
    EXPECT_EQ(CountGameObjectsNamed("Marker"), 2);
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
}

// Hosted objects carry hide flag 4, with which the engine keeps an object through its teardown of
// a scene load; the host made without dontDestroyOnLoad goes right after the next load all the
// same, also when an earlier one of its kind was destroyed before.
TEST_F(GameHostedCreation, OnlyKeptHostsSurviveTheNextSceneLoad)
{
    QorvObject* kept = Create("Kept", true);
    QorvObject* hidden = Create("Hidden", false);
    QorvObject* gone = Create("Gone", false);
    ASSERT_NE(GameObjectOf(kept), nullptr);
    ASSERT_NE(GameObjectOf(hidden), nullptr);
    ASSERT_NE(GameObjectOf(gone), nullptr);
    EXPECT_EQ(GameObjectOf(hidden)->GetHideFlags(), 52u);
    DestroyObjectImmediate(GameObjectOf(gone));
    LoadScene(1);
    EXPECT_EQ(CountGameObjectsNamed("Kept"), 1);
    EXPECT_EQ(CountGameObjectsNamed("Hidden"), 0);
    EXPECT_EQ(GameObjectOf(kept)->GetHideFlags(), 52u);
    // A host made in the new scene stays until the load after.
    Create("Later", false);
    RunFrames(2);
    EXPECT_EQ(CountGameObjectsNamed("Later"), 1);
    LoadScene(1);
    EXPECT_EQ(CountGameObjectsNamed("Later"), 0);
    EXPECT_EQ(CountGameObjectsNamed("Kept"), 1);
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
}

// A host destroyed by the load makes a new host in its OnDestroy: the new one belongs to the new
// scene and goes with the load after.
TEST_F(GameHostedCreation, AHostMadeWhileTheLoadDestroysHostsStaysForTheNextLoad)
{
    ASSERT_NE(Skarrow_GameObjectUtil_CreateHosted__SkarrowTests_SuccessorOnDestroy(
                  qorv::codegen::NewString("Predecessor"), false, nullptr),
              nullptr);
    LoadScene(1);
    EXPECT_EQ(CountGameObjectsNamed("Predecessor"), 0);
    EXPECT_EQ(CountGameObjectsNamed("Successor"), 1);
    LoadScene(1);
    EXPECT_EQ(CountGameObjectsNamed("Successor"), 0);
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
}

std::string CreationText(QorvString* text)
{
    if (text == nullptr)
        return "<null>";
    std::string out;
    for (char16_t c : qorv::codegen::StringView(text))
        out += char(c);
    return out;
}

TEST_F(GameHostedCreation, TypeNamesDropTheKitPrefix)
{
    EXPECT_EQ(CreationText(Skarrow_PLIXTools_GetTypeName__SkarrowTests_Marker(nullptr)), "SkarrowTests.Marker");
    auto typeOf = [](const char* name)
    {
        return reinterpret_cast<System_Type_t*>(
            qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(GameClass(name))));
    };
    EXPECT_EQ(CreationText(Skarrow_HostedCreation_TypeName(typeOf("PLIXTools"), nullptr)), "Tools");
    EXPECT_EQ(CreationText(Skarrow_HostedCreation_TypeName(typeOf("HostedCreation"), nullptr)),
              "Skarrow.HostedCreation");
}

// A child with the component under a moved, scaled parent on layer 5: reset local placement, the
// parent's layer, the type's name; without a parent a root object.
TEST_F(GameHostedCreation, AddChildPlacesANamedChildUnderTheParent)
{
    GameObject* parent = CreateGameObject("Parent", "Transform", nullptr);
    SetLocalPosition(*parent->GetTransform(), Vector3f(3, 4, 5));
    SetLocalScale(*parent->GetTransform(), Vector3f(2, 2, 2));
    parent->SetLayer(5);
    auto* managedParent = reinterpret_cast<VexelEngine_GameObject_t*>(Scripting::GetOrCreateManagedObject(parent));
    for (bool flag : {false, true})
    {
        SCOPED_TRACE(flag);
        QorvObject* child = reinterpret_cast<QorvObject*>(
            flag ? Skarrow_PLIXTools_AddChild_VexelEngine_GameObject_Boolean__SkarrowTests_Marker(managedParent, true,
                                                                                               nullptr)
                 : Skarrow_PLIXTools_AddChild_VexelEngine_GameObject__SkarrowTests_Marker(managedParent, nullptr));
        GameObject* host = GameObjectOf(child);
        ASSERT_NE(host, nullptr);
        EXPECT_EQ(std::string(host->GetName()), "SkarrowTests.Marker");
        EXPECT_EQ(host->GetTransform()->GetParent(), parent->GetTransform());
        EXPECT_EQ(host->GetTransform()->GetLocalPosition(), Vector3f::zero);
        EXPECT_EQ(host->GetTransform()->GetLocalScale(), Vector3f::one);
        EXPECT_EQ(host->GetLayer(), 5u);
    }
    QorvObject* root = reinterpret_cast<QorvObject*>(
        Skarrow_PLIXTools_AddChild_VexelEngine_GameObject__SkarrowTests_Marker(nullptr, nullptr));
    ASSERT_NE(GameObjectOf(root), nullptr);
    EXPECT_EQ(GameObjectOf(root)->GetTransform()->GetParent(), nullptr);
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
}

// The spawner picks the second prefab while its key is available, else the first; the instance
// comes back as T or raises the invalid cast; a missing prefab is logged and nothing is made.
TEST_F(GameHostedCreation, PrefabSpawnerInstantiatesThePrefabOfTheAvailability)
{
    GameObject* first = CreateGameObject("FirstPrefab", "Transform", nullptr);
    GameObject* second = CreateGameObject("SecondPrefab", "Transform", nullptr);
    GameObject* host = CreateGameObject("Spawner", "Transform", nullptr);
    EngineString error;
    auto* spawner = reinterpret_cast<Skarrow_PrefabSpawner_t*>(Scripting::GetOrCreateManagedObject(
        AddComponentFromScripting(*host, GameClass("PrefabSpawner"), &error)));
    ASSERT_NE(spawner, nullptr) << error.c_str();
    spawner->firstPrefab = reinterpret_cast<VexelEngine_Object_t*>(Scripting::GetOrCreateManagedObject(first));
    spawner->secondPrefab = reinterpret_cast<VexelEngine_Object_t*>(Scripting::GetOrCreateManagedObject(second));
    spawner->availabilityKey = qorv::codegen::NewString("SpawnerTestFeature");

    QorvObject* made = reinterpret_cast<QorvObject*>(
        Skarrow_PrefabSpawner_Spawn_VexelEngine_Vector3_VexelEngine_Quaternion__VexelEngine_GameObject(
            spawner, Vector3f(1, 2, 3), Quaternionf(0, 0, 0, 1), nullptr));
    auto* madeObject = dynamic_cast<GameObject*>(Native(made));
    ASSERT_NE(madeObject, nullptr);
    EXPECT_EQ(std::string(madeObject->GetName()), "FirstPrefab(Clone)");
    EXPECT_EQ(madeObject->GetTransform()->GetPosition(), Vector3f(1, 2, 3));

    Skarrow_AvailabilityManager_SetAvailable(Skarrow_AvailabilityManager_get_Instance(nullptr),
                                             spawner->availabilityKey, true, nullptr);
    auto* available = dynamic_cast<GameObject*>(
        Native(reinterpret_cast<QorvObject*>(Skarrow_PrefabSpawner_Spawn__VexelEngine_GameObject(spawner, nullptr))));
    ASSERT_NE(available, nullptr);
    EXPECT_EQ(std::string(available->GetName()), "SecondPrefab(Clone)");
    EXPECT_EQ(available->GetTransform()->GetPosition(), Vector3f::zero);

    EXPECT_EQ(RaisedBy([&] { Skarrow_PrefabSpawner_Spawn__SkarrowTests_Marker(spawner, nullptr); })
                  .rfind("System.InvalidCastException", 0),
              0u);
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);

    spawner->secondPrefab = nullptr;
    const std::string refused =
        RaisedBy([&] { Skarrow_PrefabSpawner_Spawn__VexelEngine_GameObject(spawner, nullptr); });
    EXPECT_EQ(refused.rfind("System.ArgumentException: The Object you want to instantiate is null.", 0), 0u)
        << refused;
    EXPECT_TRUE(m_Log.Contains("PrefabSpawner: no prefab to spawn"));
    Skarrow_AvailabilityManager_SetAvailable(Skarrow_AvailabilityManager_get_Instance(nullptr),
                                             spawner->availabilityKey, false, nullptr);
}
} // namespace
