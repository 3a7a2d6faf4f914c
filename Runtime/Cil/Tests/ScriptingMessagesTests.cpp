// Messages sent by name to the scripts of game objects, their parents and their children. The
// scripts are script behaviours whose managed instances are the test assembly's Receiver (its
// methods count their calls; Vanish calls the hook below). The game objects' hierarchy is made of
// the engine's transforms.
#include <gtest/gtest.h>
#include <algorithm>
#include <vector>
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Field.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Runtime/Cil/CilBehaviour.h"
#include "Runtime/Cil/CoreScriptingClasses.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/ScriptingMessages.h"
#include "Runtime/Cil/Tests/CilTestRuntime.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Runtime/Serialize/Serialize.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TestRuntime.h"

// Defined with the test assembly's bodies: Receiver.Vanish calls it with the receiver.
extern "C" void (*CilTestReceiverVanishHook)(QorvObject* receiver);

namespace
{
// What Receiver.Vanish destroys (then forgets), and how often it ran.
GameObject* s_VanishTarget = nullptr;
int s_Vanishes = 0;

// The target is forgotten before it is destroyed, so a further call, even one made during the
// destruction, finds null and only adds to the count. The receiver argument is ignored: what gets
// destroyed is chosen by the test, not by the script that runs.
void DestroyVanishTarget(QorvObject*)
{
    ++s_Vanishes;
    GameObject* target = s_VanishTarget;
    s_VanishTarget = nullptr;
    if (target != nullptr)
        DestroyObjectImmediate(target);
}

// Runs each test on a started runtime and engine, with the hook behind Receiver.Vanish installed.
// Tests build objects with Make and AddScript, send a message, then read the receivers' counter
// fields back through the runtime's field access.
class ScriptingMessages : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, but TearDown still runs.
        ASSERT_TRUE(StartCilTestRuntime()) << "the runtime did not start on the test assembly";
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
        // AddScript looks Receiver up under this image name, so the image has to be open before
        // any script is added.
        dynamic_array<EngineString> names(kMemString);
        names.push_back(EngineString("VexelEngine.dll"));
        GetCilAssemblyImages().Open(names);
        {
            // A handler's exception is logged through the core table, made anew for this runtime.
            LogCapture missing;
            // The capture lives just for these two calls, so what they log does not reach the
            // captures that tests open later and check for emptiness or exact counts.
            GetCoreScriptingClasses();
            Scripting::RebuildScriptingClassTables();
        }
        // These statics outlive the fixture object. Without the reset, a count or a target left by
        // one test would leak into the next.
        s_VanishTarget = nullptr;
        s_Vanishes = 0;
        CilTestReceiverVanishHook = &DestroyVanishTarget;
    }
    // The hook is taken out first, then the objects are destroyed while the engine still runs, and
    // the images are closed before the engine stops.
    void TearDown() override
    {
        CilTestReceiverVanishHook = nullptr;
        // Roots are kept as instance IDs because a handler may already have destroyed one, as in
        // the Vanish tests. An ID then resolves to null where a stored pointer would dangle.
        for (int32_t id : m_Roots)
            DestroyObjectImmediate(Object::IDToPointer(id));
        GetCilAssemblyImages().Clear();
        StopTestEngine();
    }

    // A game object with a transform under the parent (a root for null); its own active flag set
    // when `active`.
    GameObject* Make(GameObject* parent, bool active = true)
    {
        // The transform is created with the object and takes component index 0, so the first
        // script added later sits at index 1. Tests rely on that when they call
        // GetComponentAtIndex(1).
        GameObject* gameObject = CreateGameObject("", "Transform", nullptr);
        EXPECT_NE(gameObject, nullptr);
        // Only parentless objects are recorded for TearDown, since destroying a parent takes its
        // children along.
        if (parent != nullptr)
            EXPECT_TRUE(SetParent(*gameObject->GetTransform(), parent->GetTransform(), kSetParentKeepLocal));
        else
            m_Roots.push_back(gameObject->GetInstanceID());
        if (!active)
            gameObject->SetActive(false);
        return gameObject;
    }

    // A script behaviour on the game object whose managed instance is a new Receiver.
    QorvObject* AddScript(GameObject& gameObject, bool enabled = true)
    {
        // The link between behaviour and managed instance is made by hand in both directions: the
        // receiver's cached pointer leads to the behaviour, and the behaviour's cached object
        // leads to the receiver. The enabled state is set last, when both exist.
        auto* behaviour = static_cast<CilBehaviour*>(
            Object::Produce(CilBehaviour::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        gameObject.AddComponentInternal(*behaviour);
        QorvObject* receiver =
            qorv::vm::Object::New(Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "Receiver"));
        ScriptingWrapper::SetCachedPointer(receiver, behaviour);
        behaviour->SetCachedScriptingObject(receiver);
        behaviour->SetEnabled(enabled);
        return receiver;
    }

    static int32_t Pings(QorvObject* receiver) { return IntField(receiver, "pings"); }
    // Copies the raw value of a field into a 32-bit local, so the named field must be a 32-bit
    // integer. The local starts at -1, which keeps a read that wrote nothing from passing as a
    // count of zero.
    static int32_t IntField(QorvObject* receiver, const char* name)
    {
        int32_t value = -1;
        qorv::vm::Field::GetValue(receiver, qorv::vm::Class::GetFieldFromName(receiver->klass, name), &value);
        return value;
    }

    // Instance IDs of the parentless objects that Make created, destroyed in TearDown.
    std::vector<int32_t> m_Roots;
};

TEST_F(ScriptingMessages, OnlyActiveGameObjectsReceiveAndThereDisabledScriptsToo)
{
    // The script itself is enabled here; the game object's own inactive flag alone makes the send
    // return false and leaves the count at 0.
    GameObject* inactive = Make(nullptr, false);
    QorvObject* sleeping = AddScript(*inactive);
    EXPECT_FALSE(Scripting::SendScriptingMessage(*inactive, "Ping", nullptr));
    EXPECT_EQ(Pings(sleeping), 0);

    GameObject* active = Make(nullptr);
    // Both scripts sit on one game object, so a single send has to reach the two of them.
    QorvObject* enabled = AddScript(*active);
    QorvObject* disabled = AddScript(*active, false);
    EXPECT_TRUE(Scripting::SendScriptingMessage(*active, "Ping", nullptr));
    EXPECT_EQ(Pings(enabled), 1);
    EXPECT_EQ(Pings(disabled), 1) << "the enabled state is not looked at";

    // A missing receiver and a method of two parameters are no receivers; nothing is logged.
    LogCapture log;
    EXPECT_FALSE(Scripting::SendScriptingMessage(*active, "Nobody", nullptr));
    EXPECT_FALSE(Scripting::SendScriptingMessage(*active, "Pair", nullptr));
    EXPECT_EQ(IntField(enabled, "pairCalls"), 0);
    EXPECT_TRUE(log.Messages().empty());
}

TEST_F(ScriptingMessages, TheArgumentReachesAOneParameterMethodAndIsDroppedForAParameterlessOne)
{
    GameObject* gameObject = Make(nullptr);
    QorvObject* receiver = AddScript(*gameObject);
    // The payload is just another Receiver instance with no behaviour behind it. The test needs
    // its identity only, to compare it with what the method stored.
    QorvObject* payload = qorv::vm::Object::New(receiver->klass);
    EXPECT_TRUE(Scripting::SendScriptingMessage(*gameObject, EngineString("Take"), payload));
    QorvObject* taken = nullptr;
    qorv::vm::Field::GetValue(receiver, qorv::vm::Class::GetFieldFromName(receiver->klass, "taken"), &taken);
    EXPECT_EQ(taken, payload);
    // Ping takes no parameter, yet passing a payload neither hides the method nor fails the call;
    // it runs once.
    EXPECT_TRUE(Scripting::SendScriptingMessage(*gameObject, "Ping", payload));
    EXPECT_EQ(Pings(receiver), 1);
}

// An argument the parameter cannot take never reaches the method: not as the storage of a value
// type of another size, nor as an object of another class.
TEST_F(ScriptingMessages, AnArgumentOfAnotherClassSkipsTheReceiverWithAnError)
{
    GameObject* gameObject = Make(nullptr);
    QorvObject* receiver = AddScript(*gameObject);
    // Index 0 is the transform and index 1 the script; the errors below must name the script's
    // behaviour, not the game object.
    const int32_t behaviourID = gameObject->GetComponentAtIndex(1).GetInstanceID();
    QorvClass* int32Class = qorv_defaults.int32Class;
    QorvClass* singleClass = qorv_defaults.singleClass;
    int32_t number = 5;
    float real = 2.5f;
    struct Case
    {
        const char* method;
        QorvObject* argument;
        const char* countField;
        const char* error;
    };
    const Case cases[] = {
        {"TakeMatrix", qorv::vm::Object::Box(int32Class, &number), "matrixCalls",
         "TakeMatrix couldn't be called because the expected parameter Matrix4x4 doesn't match Int32."},
        {"TakeGameObject", qorv::vm::Object::Box(singleClass, &real), "gameObjectCalls",
         "TakeGameObject couldn't be called because the expected parameter GameObject doesn't match Single."},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        // The send returns true although the method never runs: a script with a method of that
        // name was found, and the refused argument shows up in the log and in the unchanged
        // counter.
        EXPECT_TRUE(Scripting::SendScriptingMessage(*gameObject, c.method, c.argument)) << c.method;
        EXPECT_EQ(IntField(receiver, c.countField), 0) << c.method;
        ASSERT_EQ(log.Messages().size(), 1u) << c.method;
        EXPECT_EQ(log.Messages()[0].message, c.error);
        EXPECT_EQ(log.Messages()[0].type, kLogTypeError);
        EXPECT_EQ(log.Messages()[0].instanceID, behaviourID);
    }

    // Upwards and broadcast go through the same check.
    GameObject* child = Make(gameObject);
    AddScript(*child);
    LogCapture log;
    // The upward send meets the child's script and then the parent's, the broadcast meets the
    // parent's and then the child's. Each refuses the boxed float with one error, which makes 2 +
    // 2 = 4.
    Scripting::SendScriptingMessageUpwards(*child, "TakeGameObject", cases[1].argument);
    Scripting::BroadcastScriptingMessage(*gameObject, "TakeGameObject", cases[1].argument);
    EXPECT_EQ(log.Count(kLogTypeError), 4u);
    EXPECT_EQ(IntField(receiver, "gameObjectCalls"), 0);

    // A value of the parameter's class reaches it, by reference too.
    QorvClass* gameObjectClass = Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "GameObject");
    QorvClass* matrixClass = Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "Matrix4x4");
    ASSERT_NE(gameObjectClass, nullptr);
    ASSERT_NE(matrixClass, nullptr);
    // Neither object is bound to anything in the engine. The check looks at the argument's class,
    // so fresh instances are enough to pass it.
    QorvObject* wrapper = qorv::vm::Object::New(gameObjectClass);
    QorvObject* matrix = qorv::vm::Object::New(matrixClass);
    // Drops the four errors from above, so that the emptiness check covers just the two accepted
    // sends.
    log.Clear();
    EXPECT_TRUE(Scripting::SendScriptingMessage(*gameObject, "TakeGameObject", wrapper));
    EXPECT_TRUE(Scripting::SendScriptingMessage(*gameObject, "TakeMatrix", matrix));
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_EQ(IntField(receiver, "gameObjectCalls"), 1);
    QorvObject* taken = nullptr;
    qorv::vm::Field::GetValue(receiver, qorv::vm::Class::GetFieldFromName(receiver->klass, "taken"), &taken);
    EXPECT_EQ(taken, wrapper);
    EXPECT_EQ(IntField(receiver, "matrixCalls"), 1);
    // A new object's storage is zeroed, so the 1.0 in the last of the sixteen floats was written
    // during the call. The method therefore worked on the box's own storage and not on a copy.
    EXPECT_EQ(static_cast<float*>(qorv::vm::Object::Unbox(matrix))[15], 1.0f);
}

TEST_F(ScriptingMessages, AHandlerThatDestroysItsGameObjectEndsTheSendWithTrue)
{
    GameObject* gameObject = Make(nullptr);
    AddScript(*gameObject);
    AddScript(*gameObject);
    // The ID is read beforehand because the send leaves the gameObject pointer dangling.
    const int32_t id = gameObject->GetInstanceID();
    // Both scripts have Vanish. The first call destroys the game object that carries them, so
    // going on to the second would touch a destroyed component; a count of 2 would show that.
    s_VanishTarget = gameObject;
    EXPECT_TRUE(Scripting::SendScriptingMessage(*gameObject, "Vanish", nullptr));
    EXPECT_EQ(s_Vanishes, 1) << "the second script is not called";
    EXPECT_EQ(Object::IDToPointer(id), nullptr);
}

TEST_F(ScriptingMessages, AScriptExceptionIsLoggedForItsBehaviourAndTheSendGoesOn)
{
    GameObject* gameObject = Make(nullptr);
    AddScript(*gameObject);
    const int32_t failingBehaviour = gameObject->GetComponentAtIndex(1).GetInstanceID();
    LogCapture log;
    // A handler that throws still counts as a receiver, so the result is true and the exception
    // ends up in the log.
    EXPECT_TRUE(Scripting::SendScriptingMessage(*gameObject, "Fail", nullptr));
    ASSERT_EQ(log.Count(kLogTypeException), 1u);
    EXPECT_EQ(log.Messages()[0].instanceID, failingBehaviour);

    // While objects are woken the send warns and still delivers.
    QorvObject* receiver = AddScript(*gameObject);
    log.Clear();
    // The earlier value is put back straight after the send, so that TearDown destroys objects
    // under the usual setting.
    const bool previous = SetDisableImmediateDestruction(true);
    Scripting::SendScriptingMessage(*gameObject, "Ping", nullptr);
    SetDisableImmediateDestruction(previous);
    EXPECT_TRUE(log.Contains(Scripting::kSendMessageDuringAwakeWarning));
    // The object now carries two scripts, yet one send gives one warning.
    EXPECT_EQ(log.Count(kLogTypeWarning), 1u);
    EXPECT_EQ(Pings(receiver), 1);
}

// root -> active -> grandchild; root -> inactive -> below (own flag set, inactive in the hierarchy).
class ScriptingMessageTree : public ScriptingMessages
{
protected:
    void SetUp() override
    {
        ScriptingMessages::SetUp();
        root = Make(nullptr);
        active = Make(root);
        grandchild = Make(active);
        inactive = Make(root, false);
        // This object's own flag stays on. It is inactive only through its parent, which sets it
        // apart from the object above it.
        below = Make(inactive);
        // AllPings reports in this same order: root, active, grandchild, inactive, below. The
        // expected vectors depend on it.
        for (GameObject* gameObject : {root, active, grandchild, inactive, below})
            receivers.push_back(AddScript(*gameObject));
    }
    std::vector<int32_t> AllPings() const
    {
        std::vector<int32_t> pings;
        for (QorvObject* receiver : receivers)
            pings.push_back(Pings(receiver));
        return pings;
    }

    GameObject *root = nullptr, *active = nullptr, *grandchild = nullptr, *inactive = nullptr,
               *below = nullptr;
    std::vector<QorvObject*> receivers;
};

TEST_F(ScriptingMessageTree, ABroadcastDoesNotEnterAnInactiveChild)
{
    ASSERT_FALSE(below->IsActive());
    EXPECT_TRUE(Scripting::BroadcastScriptingMessage(*root, "Ping", nullptr));
    EXPECT_EQ(AllPings(), (std::vector<int32_t>{1, 1, 1, 0, 0}));
    // A broadcast started on an inactive object delivers nothing, not even to the start itself, so
    // the counts stay as they were.
    EXPECT_FALSE(Scripting::BroadcastScriptingMessage(*inactive, "Ping", nullptr));
    EXPECT_EQ(AllPings(), (std::vector<int32_t>{1, 1, 1, 0, 0}));
}

TEST_F(ScriptingMessageTree, UpwardsReachesEveryActiveAncestor)
{
    // The walk goes grandchild, active, root and adds one to each; the other branch is not on the
    // way.
    EXPECT_TRUE(Scripting::SendScriptingMessageUpwards(*grandchild, "Ping", nullptr));
    EXPECT_EQ(AllPings(), (std::vector<int32_t>{1, 1, 1, 0, 0}));
    // From below an inactive game object only the active root receives.
    EXPECT_TRUE(Scripting::SendScriptingMessageUpwards(*below, EngineString("Ping"), nullptr));
    // Root rises from 1 to 2. The walk passes through below and inactive without delivering and
    // does not stop there.
    EXPECT_EQ(AllPings(), (std::vector<int32_t>{2, 1, 1, 0, 0}));
    EXPECT_FALSE(Scripting::SendScriptingMessageUpwards(*below, "Nobody", nullptr));
}

TEST_F(ScriptingMessages, ABroadcastSkipsAChildDestroyedBeforeItsTurn)
{
    // The first child's handler destroys its sibling after the broadcast listed both.
    GameObject* root = Make(nullptr);
    GameObject* first = Make(root);
    GameObject* second = Make(root);
    AddScript(*first);
    AddScript(*second);
    // Read before the broadcast, which leaves the pointer to the second child dangling.
    const int32_t secondID = second->GetInstanceID();
    s_VanishTarget = second;
    EXPECT_TRUE(Scripting::BroadcastScriptingMessage(*root, "Vanish", nullptr));
    // Root has no script, so the first child's handler accounts for the single call. A call on the
    // destroyed sibling would have raised the count to 2.
    EXPECT_EQ(s_Vanishes, 1);
    EXPECT_EQ(Object::IDToPointer(secondID), nullptr);
}
} // namespace
