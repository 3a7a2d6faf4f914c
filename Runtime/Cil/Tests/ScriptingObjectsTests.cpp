// The class maps between engine types and the tests' engine assembly, and the one wrapper per
// engine object.
#include <gtest/gtest.h>
#include <algorithm>
#include <vector>
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "TestSupport/LogCapture.h"
#include "Runtime/Cil/CilBehaviour.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Cil/ScriptingThreads.h"
#include "Runtime/Cil/Tests/CilTestRuntime.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Object.h"
#include "TestSupport/TestRuntime.h"

namespace
{
class ScriptingObjects : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartCilTestRuntime());
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
        dynamic_array<EngineString> names(kMemString);
        names.push_back(EngineString("VexelEngine.dll"));
        GetCilAssemblyImages().Open(names);
        GetScriptingClassMaps().Build();
    }
    void TearDown() override
    {
        GetScriptingClassMaps().Clear();
        GetCilAssemblyImages().Clear();
        StopTestEngine();
    }

    static QorvClass* EngineClass(const char* name)
    {
        return GetCilAssemblyImages().FindClass("VexelEngine.dll", "VexelEngine", name);
    }
    static Object* Produce(int32_t classID)
    {
        return Object::Produce(Object::ClassIDToRTTI(classID), 0, kMemBaseObject, kCreateObjectDefault);
    }
};

TEST_F(ScriptingObjects, ATypeWithoutAClassOfItsOwnMapsToItsNearestBasesClassButNotBack)
{
    const ScriptingClassMaps& maps = GetScriptingClassMaps();
    const RTTI* behaviour = Object::ClassIDToRTTI(ClassID::Behaviour);
    const RTTI* cilBehaviour = Object::ClassIDToRTTI(ClassID::CilBehaviour);
    ASSERT_NE(EngineClass("Behaviour"), nullptr);
    EXPECT_EQ(maps.GetClassForTypeIndex(behaviour->typeIndex), EngineClass("Behaviour"));
    EXPECT_EQ(maps.GetTypeForClass(EngineClass("Behaviour")), behaviour);
    // The tests' assembly has no CilBehaviour class.
    EXPECT_EQ(maps.GetClassForTypeIndex(cilBehaviour->typeIndex), EngineClass("Behaviour"));
    EXPECT_EQ(Scripting::ClassForNativeType(cilBehaviour), EngineClass("Behaviour"));
    EXPECT_EQ(maps.GetTypeForClass(EngineClass("GameObject")), Object::ClassIDToRTTI(ClassID::GameObject));
    // The root type is never mapped, and a class that is no engine object maps to nothing.
    EXPECT_EQ(Scripting::ClassForNativeType(Object::GetTypeStatic()), nullptr);
    EXPECT_EQ(maps.GetTypeForClass(EngineClass("Mover")), nullptr);
    EXPECT_EQ(maps.GetTypeForClass(EngineClass("Object")), nullptr);
}

TEST_F(ScriptingObjects, AnEngineObjectHasOneWrapperWhichDiesWithIt)
{
    Object* gameObject = Produce(ClassID::GameObject);
    ASSERT_NE(gameObject, nullptr);
    QorvObject* wrapper = Scripting::GetOrCreateManagedObject(gameObject);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->klass, EngineClass("GameObject"));
    EXPECT_EQ(ScriptingWrapperToNativeObject(wrapper), gameObject);
    EXPECT_EQ(Scripting::GetOrCreateManagedObject(gameObject), wrapper);
    EXPECT_EQ(Scripting::InstanceIDToManagedObject(gameObject->GetInstanceID()), wrapper);
    EXPECT_NE(gameObject->GetGCHandle(), 0);
    EXPECT_EQ(Scripting::GetGCHandleTarget(gameObject->GetGCHandle()), wrapper);

    // A second wrapper bound later loses to the first.
    QorvObject* late = qorv::vm::Object::New(EngineClass("GameObject"));
    EXPECT_EQ(Scripting::ConnectScriptingWrapper(late, gameObject), wrapper);
    EXPECT_EQ(ScriptingWrapper::GetCachedPointer(late), nullptr);

    Object::DeleteObjectInternal(gameObject);
    EXPECT_EQ(ScriptingWrapper::GetCachedPointer(wrapper), nullptr);
    bool raised = false;
    try
    {
        ScriptingWrapperToNativeObject(wrapper);
    }
    catch (const QorvExceptionWrapper&)
    {
        raised = true;
    }
    EXPECT_TRUE(raised);
    EXPECT_EQ(Scripting::InstanceIDToManagedObject(0), nullptr);
    EXPECT_EQ(Scripting::GetOrCreateManagedObject(nullptr), nullptr);
}

TEST_F(ScriptingObjects, ACilBehaviourWithoutAScriptObjectGetsNoWrapper)
{
    Object* behaviour = Produce(ClassID::CilBehaviour);
    ASSERT_NE(behaviour, nullptr);
    EXPECT_EQ(Scripting::GetOrCreateManagedObject(behaviour), nullptr);
    EXPECT_EQ(behaviour->GetCachedScriptingObject(), nullptr);
    Object::DeleteObjectInternal(behaviour);
}
QorvObject* TypeObject(QorvClass* klass)
{
    return reinterpret_cast<QorvObject*>(
        qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass)));
}

TEST_F(ScriptingObjects, TheModesOfFindingObjectsKeepWhatTheySay)
{
    GameObject* plain = static_cast<GameObject*>(Produce(ClassID::GameObject));
    GameObject* persistent = static_cast<GameObject*>(Produce(ClassID::GameObject));
    GameObject* hidden = static_cast<GameObject*>(Produce(ClassID::GameObject));
    persistent->SetIsPersistent(true);
    hidden->SetHideFlags(4);
    struct Case
    {
        int32_t mode;
        std::vector<Object*> expected;
    };
    // Game objects without a transform are inactive: scene objects keep none of them.
    const Case cases[] = {
        {Scripting::kFindObjectsIncludingAssets, {plain, persistent}},
        {Scripting::kFindObjectsSceneObjects, {}},
        {Scripting::kFindObjectsEverything, {plain, persistent, hidden}},
    };
    for (const Case& c : cases)
    {
        QorvArray* found = Scripting::FindObjectsOfType(TypeObject(EngineClass("GameObject")), c.mode);
        ASSERT_NE(found, nullptr);
        std::vector<Object*> natives;
        for (int32_t i = 0; i < found->maxLength; ++i)
            natives.push_back(ScriptingWrapperToNativeObject(Scripting::GetArrayElement(found, i)));
        std::sort(natives.begin(), natives.end());
        std::vector<Object*> expected = c.expected;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(natives, expected) << c.mode;
    }
    for (GameObject* object : {plain, persistent, hidden})
        Object::DeleteObjectInternal(object);
}

TEST_F(ScriptingObjects, ARecordKeepsItsManagedObjectWhileItsHandleHasATarget)
{
    struct Record
    {
        int32_t handle = Scripting::kNoGCHandle;
        int32_t value = 7;
    } record;
    QorvObject* first = Scripting::GetOrCreateGCHandleWrapper(&record.handle, EngineClass("Object"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->klass, EngineClass("Object"));
    EXPECT_EQ(reinterpret_cast<void*>(ScriptingWrapper::GetCachedPointer(first)), &record);
    EXPECT_EQ(Scripting::GetGCHandleTarget(record.handle), first);
    EXPECT_EQ(Scripting::GetOrCreateGCHandleWrapper(&record.handle, EngineClass("Object")), first);
    EXPECT_EQ(record.value, 7);

    // A handle without a target (a freed one) is replaced.
    Scripting::FreeGCHandle(record.handle);
    QorvObject* second = Scripting::GetOrCreateGCHandleWrapper(&record.handle, EngineClass("Object"));
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(Scripting::GetGCHandleTarget(record.handle), second);
    Scripting::FreeGCHandle(record.handle);
}

TEST_F(ScriptingObjects, FindingObjectsOfATypeThatIsNoEngineObjectIsLoggedAndGivesNull)
{
    LogCapture log;
    EXPECT_EQ(Scripting::FindObjectsOfType(nullptr, 0), nullptr);
    EXPECT_TRUE(log.Contains("FindAllObjectsOfType: Invalid Type"));
    EXPECT_EQ(Scripting::FindObjectsOfType(TypeObject(EngineClass("Mover")), 0), nullptr);
    EXPECT_TRUE(log.Contains(
        "FindAllObjectsOfType: The type has to be derived from VexelEngine.Object. Type is Mover."));
    EXPECT_EQ(Scripting::NativeTypeForClass(EngineClass("Behaviour")),
              Object::ClassIDToRTTI(ClassID::Behaviour));
}
} // namespace
