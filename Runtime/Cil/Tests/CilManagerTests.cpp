// The scripting manager: its serialized form, and what waking opens and builds.
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>
#include "Libraries/libqorv/vm/Image.h"
#include "Libraries/libqorv/vm/Runtime.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Runtime/Cil/CilBehaviour.h"
#include "Runtime/Cil/CilManager.h"
#include "Runtime/Cil/CilScript.h"
#include "Runtime/Cil/ManagedExceptionLog.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Cil/Tests/CilScriptTestManager.h"
#include "Runtime/Logging/LogDispatch.h"
#include "Runtime/Serialize/TypeTree.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ObjectTransferTest.h"
#include "TestSupport/TestRuntime.h"

namespace
{
using namespace ObjectsTest;

class ScriptingManager : public CilScriptTestManager
{
protected:
    static dynamic_array<EngineString> Names(std::initializer_list<const char*> names)
    {
        dynamic_array<EngineString> list(kMemString);
        for (const char* name : names)
            list.push_back(EngineString(name));
        return list;
    }
    static CilManager* NewManager()
    {
        return static_cast<CilManager*>(
            Object::Produce(CilManager::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    }
};

TEST_F(ScriptingManager, RoundTripsItsScriptsAndAssemblyNames)
{
    CilScript* first = CreateCilScriptForClass(Script("PlainStart"));
    CilScript* second = CreateCilScriptForClass(Script("Settings"));
    ASSERT_EQ(Manager().GetScripts().size(), 2u);
    Manager().SetAssemblyNames(Names({"VexelEngine.dll", "Game.dll"}));
    // The list is sorted by instance id.
    const int32_t low = std::min(first->GetInstanceID(), second->GetInstanceID());
    const int32_t high = std::max(first->GetInstanceID(), second->GetInstanceID());

    CilManager* copy = NewManager();
    CilManager* swapped = NewManager();
    ASSERT_TRUE(ObjectTransferRoundTrips(Manager(), *copy, *swapped));
    for (CilManager* read : {copy, swapped})
    {
        ASSERT_EQ(read->GetScripts().size(), 2u);
        EXPECT_EQ(read->GetScripts()[0].GetInstanceID(), low);
        EXPECT_EQ(read->GetScripts()[1].GetInstanceID(), high);
        ASSERT_EQ(read->GetAssemblyNames().size(), 2u);
        EXPECT_EQ(read->GetAssemblyNames()[1], "Game.dll");
    }

    TypeTree tree(kMemTest);
    GenerateObjectTypeTree(Manager(), tree);
    EXPECT_EQ(tree.GetNode(0).m_Version, CilManager::kSerializationVersion);
    ASSERT_GE(tree.GetNodeCount(), 2u);
    EXPECT_STREQ(tree.GetName(1), "m_Scripts");
    EXPECT_STREQ(tree.GetTypeName(1), "set");

    // Adding a script twice lists it once.
    Manager().AddScript(*first);
    EXPECT_EQ(Manager().GetScripts().size(), 2u);
    Object::DeleteObjectInternal(copy);
    Object::DeleteObjectInternal(swapped);
}

// Data with the script list out of order and a script twice, as a tool might write it.
struct StoredManager
{
    struct ScriptTarget
    {
        static const char* GetTypeString() { return "CilScript"; }
    };
    std::vector<PPtr<ScriptTarget>> m_Scripts;
    std::vector<std::string> m_AssemblyNames;

    static const char* GetTypeString() { return "CilManager"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.TransferWithTypeString(m_Scripts, "m_Scripts", "set");
        transfer.Transfer(m_AssemblyNames, "m_AssemblyNames");
    }
};

TEST_F(ScriptingManager, AStoredScriptListIsReadSortedAndWithoutDuplicates)
{
    CilScript* first = CreateCilScriptForClass(Script("PlainStart"));
    CilScript* second = CreateCilScriptForClass(Script("Settings"));
    const int32_t low = std::min(first->GetInstanceID(), second->GetInstanceID());
    const int32_t high = std::max(first->GetInstanceID(), second->GetInstanceID());
    StoredManager stored;
    stored.m_Scripts = {PPtr<StoredManager::ScriptTarget>(high), PPtr<StoredManager::ScriptTarget>(low),
                        PPtr<StoredManager::ScriptTarget>(high)};
    stored.m_AssemblyNames = {"VexelEngine.dll"};
    for (bool swap : {false, true})
    {
        CilManager* read = NewManager();
        ASSERT_TRUE(ReadObjectFromStoredLayout(stored, *read, swap));
        ASSERT_EQ(read->GetScripts().size(), 2u);
        EXPECT_EQ(read->GetScripts()[0].GetInstanceID(), low);
        EXPECT_EQ(read->GetScripts()[1].GetInstanceID(), high);
        // A script added later keeps the list in order.
        read->AddScript(*first);
        read->AddScript(*second);
        EXPECT_EQ(read->GetScripts().size(), 2u);
        EXPECT_EQ(FindScriptByClass(read->GetScripts(), Script("Settings")), second);
        // Destroying a manager that did not wake leaves the woken one's assemblies open.
        Object::DeleteObjectInternal(read);
        EXPECT_EQ(GetCilAssemblyImages().GetCount(), 1u);
        EXPECT_NE(Script("Settings"), nullptr);
    }
}

TEST_F(ScriptingManager, ABareAssemblyNameOpensTheDllAndEveryWakeBuildsTheCoreTableOnce)
{
    Manager().SetAssemblyNames(Names({"VexelEngine", "", "Missing.dll"}));
    LogCapture log;
    const int callsBefore = RegisterUECatcherCalls();
    Manager().AwakeFromLoad(0);
    const CilAssemblyImages& images = GetCilAssemblyImages();
    ASSERT_EQ(images.GetCount(), 3u);
    ASSERT_NE(images.GetImage(0), nullptr);
    EXPECT_STREQ(qorv::vm::Image::GetName(images.GetImage(0)), "VexelEngine.dll");
    EXPECT_EQ(images.GetImage(1), nullptr);
    EXPECT_EQ(images.GetImage(2), nullptr);
    EXPECT_EQ(Manager().GetCommonClasses().engineImage, images.GetImage(0));
    EXPECT_EQ(RegisterUECatcherCalls(), callsBefore + 1);

    size_t keyframeErrors = 0;
    for (const CapturedLog& entry : log.Messages())
        keyframeErrors +=
            entry.message == "Unable to find type [VexelEngine.dll]VexelEngine.Keyframe" ? 1 : 0;
    EXPECT_EQ(keyframeErrors, 1u);
    // The core library has every common class, the object collections among them.
    EXPECT_FALSE(log.Contains("[mscorlib.dll]"));
    EXPECT_NE(Manager().GetCommonClasses().hashtable, nullptr);
    EXPECT_NE(Manager().GetCommonClasses().arrayList, nullptr);
}

// The log's script stack traces come from the engine's manager that woke last, and go with it.
TEST_F(ScriptingManager, TheWokenManagerHoldsTheLogsStackTraceHook)
{
    LogCapture log;
    Manager().SetAssemblyNames(Names({"VexelEngine.dll"}));
    Manager().AwakeFromLoad(0);
    EXPECT_EQ(GetScriptStackTraceCallback(), &Scripting::ScriptStackTraceHook);

    CilManager* idle = NewManager();
    Object::DeleteObjectInternal(idle);
    EXPECT_EQ(GetScriptStackTraceCallback(), &Scripting::ScriptStackTraceHook)
        << "a manager that never woke leaves the hook alone";

    // A copy woken beside the engine's manager (a tool reading back the managers it wrote) takes
    // nothing: once it is gone the engine's manager still finds its classes and keeps the hook.
    CilManager* copy = NewManager();
    copy->SetAssemblyNames(Names({"VexelEngine.dll"}));
    copy->AwakeFromLoad(0);
    Object::DeleteObjectInternal(copy);
    EXPECT_EQ(GetScriptStackTraceCallback(), &Scripting::ScriptStackTraceHook);
    EXPECT_NE(Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "Walker"), nullptr);

    // A manager woken in the engine's place takes the hook, and it goes with that manager.
    CilManager* later = NewManager();
    later->SetAssemblyNames(Names({"VexelEngine.dll"}));
    SetManagerPtrInContext(ManagerContext::kCilManager, later);
    later->AwakeFromLoad(0);
    SetManagerPtrInContext(ManagerContext::kCilManager, &Manager());
    Object::DeleteObjectInternal(later);
    EXPECT_EQ(GetScriptStackTraceCallback(), nullptr);
}

// A search by name takes the class of the manager's script of that name, so a component of a
// derived script class answers for its base's name.
TEST_F(ScriptingManager, ASearchByNameTakesTheClassOfTheManagersScript)
{
    QorvClass* walker = Manager().FindClass("VexelEngine.dll", "VexelEngine", "Walker");
    QorvClass* sprinter = Manager().FindClass("VexelEngine.dll", "VexelEngine", "Sprinter");
    ASSERT_NE(walker, nullptr);
    ASSERT_NE(sprinter, nullptr);
    GameObject* gameObject = CreateGameObject("runner", "Transform", nullptr);
    ASSERT_NE(gameObject, nullptr);
    auto* behaviour = static_cast<CilBehaviour*>(
        Object::Produce(CilBehaviour::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    gameObject->AddComponentInternal(*behaviour);
    QorvObject* instance = qorv::vm::Object::New(sprinter);
    Scripting::ConnectScriptingWrapper(instance, behaviour);

    EXPECT_EQ(Scripting::GetComponentByName(gameObject, "Walker"), nullptr)
        << "without a script of that name the components' own class names decide";
    CilScript* script = CreateCilScriptForClass(walker);
    ASSERT_NE(script, nullptr);
    Manager().AddScript(*script);
    EXPECT_EQ(Scripting::GetComponentByName(gameObject, "Walker"), instance);

    DestroyObjectImmediate(gameObject);
    DestroyObjectImmediate(script);
}

// The player's data tools load the manager without a script runtime.
TEST(ScriptingManagerWithoutRuntime, WakingOpensNothing)
{
    ASSERT_FALSE(qorv::vm::Runtime::IsReady());
    ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
    CilManager* idle = static_cast<CilManager*>(
        Object::Produce(CilManager::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(idle, nullptr);
    dynamic_array<EngineString> names(kMemString);
    names.push_back(EngineString("VexelEngine.dll"));
    idle->SetAssemblyNames(names);
    idle->AwakeFromLoad(0);
    EXPECT_EQ(GetCilAssemblyImages().GetCount(), 0u);
    EXPECT_EQ(idle->GetCommonClasses().systemObject, nullptr);
    EXPECT_EQ(idle->FindClass("VexelEngine.dll", "VexelEngine", "Object"), nullptr);
    Object::DeleteObjectInternal(idle);
    StopTestEngine();
}
} // namespace
