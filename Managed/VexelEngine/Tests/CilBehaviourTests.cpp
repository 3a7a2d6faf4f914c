// VexelEngine.CilBehaviour and VexelEngine.Coroutine over the engine's behaviours: delayed invokes
// by name, starting and stopping coroutines with their argument checks, and the coroutine handle's
// hold on the engine's record.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include "Libraries/libqorv/gc/GarbageCollector.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/Type.h"
#include "Managed/VexelEngine/Tests/EngineApiRuntime.h"
#include "Runtime/Cil/CilBehaviour.h"
#include "Runtime/Cil/Coroutine.h"
#include "Runtime/Cil/DelayedInvokes.h"
#include "Runtime/Cil/ManagedExceptionLog.h"
#include "Runtime/Cil/ScriptingInvocation.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ScriptRuntime/ManagedValues.h"

namespace
{
using qorv::test::ClassName;

// Each test starts with one plain CilBehaviour on one active game object and a managed wrapper
// bound to it. The tests call the managed methods on that wrapper through Call and Answer, then
// compare the outcome with the engine's side: the behaviour, the delayed call queue, the coroutine
// records and the captured log.
class CilBehaviourTest : public EngineApiTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first and the base tear-down last, so the fixture's engine objects
        // and managed wrappers exist only between the two.
        EngineApiTest::SetUp();
        m_Calls = static_cast<DelayedCallManager*>(
            Object::Produce(DelayedCallManager::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        // The fixture owns this manager and lends it to the context. TearDown empties the slot
        // before it deletes the manager, so the context is not left with a pointer to a deleted
        // object.
        SetManagerPtrInContext(ManagerContext::kDelayedCallManager, m_Calls);
        m_Class = EngineClass("CilBehaviour");
        m_Behaviour = MakeBehaviour();
        m_Script = m_Behaviour->GetCachedScriptingObject();
    }
    void TearDown() override
    {
        // The behaviours go while the manager is still in its slot, so whatever their destruction
        // asks of the delayed calls finds one. Only then are the remaining calls cleared, the slot
        // emptied and the manager deleted.
        for (GameObject* gameObject : m_GameObjects)
            DestroyObjectImmediate(gameObject);
        m_Calls->Clear();
        SetManagerPtrInContext(ManagerContext::kDelayedCallManager, nullptr);
        Object::DeleteObjectInternal(m_Calls);
        EngineApiTest::TearDown();
    }

    // A behaviour on an active game object, with a managed CilBehaviour bound to it.
    CilBehaviour* MakeBehaviour()
    {
        // The object is recorded as soon as it exists, so TearDown destroys it together with the
        // behaviour added below.
        GameObject* gameObject = CreateGameObject("Runner", "Transform", nullptr);
        m_GameObjects.push_back(gameObject);
        auto* behaviour = static_cast<CilBehaviour*>(
            Object::Produce(CilBehaviour::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        gameObject->AddComponentInternal(*behaviour);
        QorvObject* wrapper = qorv::vm::Object::New(m_Class);
        // The link has two directions, and both are needed. The wrapper's pointer lets a managed
        // call reach the behaviour; without it the wrapper is like the unbound one in the argument
        // test. The behaviour's cached object is what SetUp reads back as m_Script.
        ScriptingWrapper::SetCachedPointer(wrapper, behaviour);
        behaviour->SetCachedScriptingObject(wrapper);
        return behaviour;
    }
    // A wrapper whose engine object is a game object, not a behaviour.
    QorvObject* GameObjectWrapper()
    {
        // Only the wrapper is linked here; the game object's own cached scripting object is left
        // as it was. The front entry exists because SetUp has already made a behaviour.
        QorvObject* wrapper = qorv::vm::Object::New(EngineClass("GameObject"));
        ScriptingWrapper::SetCachedPointer(wrapper, m_GameObjects.front());
        return wrapper;
    }

    // The member of that name of the class (CilBehaviour when null) whose parameters have these
    // types (reflection names).
    const QorvMethod* Member(const char* name, std::vector<std::string> parameters,
                             QorvClass* klass = nullptr)
    {
        void* iterator = nullptr;
        while (const QorvMethod* method =
                   qorv::vm::Class::GetMethods(klass != nullptr ? klass : m_Class, &iterator))
        {
            if (std::strcmp(method->name, name) != 0 || method->parameterCount != parameters.size())
                continue;
            bool same = true;
            for (size_t i = 0; i < parameters.size() && same; ++i)
                same = qorv::vm::Type::GetName(method->parameters[i].parameterType,
                                               QorvTypeNameFormat::Reflection) == parameters[i];
            if (same)
                return method;
        }
        ADD_FAILURE() << "no member " << name;
        return nullptr;
    }
    // Calls the member on `self`; the exception it raised, or null.
    QorvException* Call(QorvObject* self, const char* name, std::vector<std::string> parameters,
                        std::vector<void*> arguments, QorvObject** result = nullptr)
    {
        QorvException* raised = nullptr;
        QorvObject* answer = Invoke(Member(name, std::move(parameters)), self, arguments.data(), &raised);
        if (result != nullptr)
            *result = answer;
        return raised;
    }
    // An exception fails the test here, so an expected false cannot be met by a call that raised.
    // A null result also reads as false; otherwise the boxed bool is unboxed.
    bool Answer(QorvObject* self, const char* name, std::vector<std::string> parameters,
                std::vector<void*> arguments)
    {
        QorvObject* result = nullptr;
        EXPECT_EQ(Call(self, name, std::move(parameters), std::move(arguments), &result), nullptr) << name;
        return result != nullptr && *static_cast<bool*>(qorv::vm::Object::Unbox(result));
    }

    // Runs a coroutine handle's finalizer now and takes it off the collector's list: the runtime
    // stops after each test, and a finalizer left registered would run in the next one's runtime.
    void Finalize(QorvObject* handle)
    {
        QorvException* raised = nullptr;
        Invoke(Method(EngineClass("Coroutine"), "Finalize", 0), handle, nullptr, &raised);
        EXPECT_EQ(raised, nullptr);
        qorv::gc::GarbageCollector::SuppressFinalize(handle);
    }

    DelayedCallManager* m_Calls = nullptr;
    QorvClass* m_Class = nullptr;
    CilBehaviour* m_Behaviour = nullptr;
    QorvObject* m_Script = nullptr;
    // Filled by MakeBehaviour and destroyed in TearDown. The first entry is the object of
    // m_Behaviour.
    std::vector<GameObject*> m_GameObjects;
};

const std::vector<std::string> kNone;
const std::vector<std::string> kName = {"System.String"};

// The queued names are methods CilBehaviour itself has, because the wrapper is of that class and
// not of a derived script. Nothing in the test advances time, so a queued call stays until it is
// cancelled.
TEST_F(CilBehaviourTest, InvokesAreQueuedAskedForAndCancelledByName)
{
    float time = 2.0f;
    float repeat = 0.0f;
    EXPECT_EQ(
        Call(m_Script, "Invoke", {"System.String", "System.Single"}, {Text("StopAllCoroutines"), &time}),
        nullptr);
    EXPECT_EQ(Call(m_Script, "InvokeRepeating", {"System.String", "System.Single", "System.Single"},
                   {Text("StopCoroutine"), &time, &repeat}),
              nullptr)
        << "a repeat rate of 0 calls once";
    EXPECT_TRUE(Answer(m_Script, "IsInvoking", kName, {Text("StopAllCoroutines")}));
    // CancelInvoke is a method of the class that nothing has queued: the answer depends on the
    // name, not on whether the queue holds anything.
    EXPECT_FALSE(Answer(m_Script, "IsInvoking", kName, {Text("CancelInvoke")}));
    EXPECT_TRUE(Answer(m_Script, "IsInvoking", kNone, {}));

    EXPECT_EQ(Call(m_Script, "CancelInvoke", kName, {Text("StopAllCoroutines")}), nullptr);
    EXPECT_FALSE(Answer(m_Script, "IsInvoking", kName, {Text("StopAllCoroutines")}));
    EXPECT_TRUE(Answer(m_Script, "IsInvoking", kName, {Text("StopCoroutine")}))
        << "only that name is cancelled";

    // A repeat rate must be above 0.00001 (or exactly 0): the call raises and queues nothing.
    for (float refused : {0.00001f, -1.0f})
    {
        QorvException* raised =
            Call(m_Script, "InvokeRepeating", {"System.String", "System.Single", "System.Single"},
                 {Text("StopAllCoroutines"), &time, &refused});
        ASSERT_NE(raised, nullptr) << refused;
        EXPECT_EQ(Utf8(raised->message), Scripting::kInvokeRepeatRateMessage);
        // The question has to name the method. StopCoroutine is still queued from above, so
        // IsInvoking without a name would be true here whether or not the refused call had been
        // queued.
        EXPECT_FALSE(Answer(m_Script, "IsInvoking", kName, {Text("StopAllCoroutines")})) << refused;
    }

    // The form without a name also removes StopCoroutine, the one call left, and so the last
    // question can be put without a name.
    EXPECT_EQ(Call(m_Script, "CancelInvoke", kNone, {}), nullptr);
    EXPECT_FALSE(Answer(m_Script, "IsInvoking", kNone, {}));
}

TEST_F(CilBehaviourTest, StartingByNameWithoutAValueRefusesAMethodWithAParameter)
{
    LogCapture log;
    QorvObject* coroutine = nullptr;
    // The refusal is no exception: the call returns normally with a null coroutine, and the reason
    // goes to the log with the behaviour's instance ID.
    EXPECT_EQ(Call(m_Script, "StartCoroutine", kName, {Text("StopCoroutine_Auto")}, &coroutine), nullptr);
    EXPECT_EQ(coroutine, nullptr);
    ASSERT_EQ(log.Messages().size(), 1u);
    // The search for the line end starts at 80 to step over the first one. The first line is 64
    // characters long, so its break is at index 64; the next break found ends the second line, and
    // whatever follows is left out of the comparison.
    EXPECT_EQ(log.Messages()[0].message.substr(0, log.Messages()[0].message.find('\n', 80)),
              "Failed to call function StopCoroutine_Auto of class CilBehaviour\n"
              "Calling function StopCoroutine_Auto with no parameters but the function requires 1.");
    EXPECT_EQ(log.Messages()[0].instanceID, m_Behaviour->GetInstanceID());

    log.Clear();
    EXPECT_EQ(Call(m_Script, "StartCoroutine", kName, {Text("NoSuchMethod")}, &coroutine), nullptr);
    EXPECT_EQ(coroutine, nullptr);
    EXPECT_TRUE(log.Contains("Coroutine 'NoSuchMethod' couldn't be started!"));
}

// Arguments are checked before the receiver: a null routine is a NullReferenceException even on a
// receiver that is no behaviour.
TEST_F(CilBehaviourTest, CoroutineCallsCheckTheirArgumentsThenTheReceiver)
{
    // The test holds the record from its creation, and the wrapper made next takes a hold of its
    // own. The record has no enumerator and an empty method handle, since these cases need only
    // its identity.
    Coroutine* record = SK_NEW(Coroutine, kMemNewDelete)(m_Behaviour, nullptr, ScriptingMethodHandle());
    QorvObject* handle = CreateCoroutineWrapper(record);
    ASSERT_NE(handle, nullptr);
    // A managed Coroutine that was given no record. StopCoroutine must treat it like a null
    // routine, which the third case checks.
    QorvObject* emptyHandle = qorv::vm::Object::New(EngineClass("Coroutine"));
    QorvObject* notABehaviour = GameObjectWrapper();
    QorvObject* unbound = qorv::vm::Object::New(m_Class);
    const char* const kCoroutine = "VexelEngine.Coroutine";
    const char* const kEnumerator = "System.Collections.IEnumerator";
    // The cases come in pairs that show the order of the checks. On the game object's wrapper,
    // StopCoroutine(null) gives NullReferenceException, while the same call with a valid handle
    // gets as far as the receiver and gives ArgumentException. A null `message` leaves the
    // exception's text unchecked.
    const struct
    {
        QorvObject* self;
        const char* member;
        std::vector<std::string> parameters;
        std::vector<void*> arguments;
        const char* exception;
        const char* message;
    } cases[] = {
        {m_Script, "StopCoroutine", {kCoroutine}, {nullptr}, "System.NullReferenceException", "(null)"},
        {notABehaviour, "StopCoroutine", {kCoroutine}, {nullptr}, "System.NullReferenceException", "(null)"},
        {m_Script, "StopCoroutine", {kCoroutine}, {emptyHandle}, "System.NullReferenceException", "(null)"},
        {notABehaviour,
         "StopCoroutine",
         {kCoroutine},
         {handle},
         "System.ArgumentException",
         "Coroutines can only be stopped on a CilBehaviour"},
        {m_Script, "StopCoroutine", {kEnumerator}, {nullptr}, "System.NullReferenceException", "(null)"},
        {m_Script, "StartCoroutine", {kEnumerator}, {nullptr}, "System.NullReferenceException", "(null)"},
        {notABehaviour,
         "StartCoroutine",
         {"System.String", "System.Object"},
         {nullptr, nullptr},
         "System.NullReferenceException",
         "(null)"},
        {notABehaviour,
         "StartCoroutine",
         {"System.String", "System.Object"},
         {Text("Walk"), nullptr},
         "System.ArgumentException",
         "Coroutines can only be started from a CilBehaviour"},
        {unbound,
         "Invoke",
         {"System.String", "System.Single"},
         {Text("Walk"), nullptr},
         "System.NullReferenceException",
         nullptr},
    };
    float time = 1.0f;
    for (const auto& c : cases)
    {
        // The table is const and its Invoke row has null in the place of the delay, so a copy is
        // made and the address of `time` put in. A float argument is passed by address.
        std::vector<void*> arguments = c.arguments;
        if (std::strcmp(c.member, "Invoke") == 0)
            arguments[1] = &time;
        QorvException* raised = Call(c.self, c.member, c.parameters, arguments);
        ASSERT_NE(raised, nullptr) << c.member << " " << c.parameters[0];
        EXPECT_EQ(ClassName(&raised->object), c.exception) << c.member << " " << c.parameters[0];
        if (c.message != nullptr)
        {
            EXPECT_EQ(Utf8(raised->message), c.message) << c.member << " " << c.parameters[0];
        }
    }
    // The record is stopped, then the test's hold is released; true means the handle still keeps
    // it. The handle's finalizer drops that last hold. The empty handle is finalized too and must
    // get through without raising.
    StopCoroutine(*m_Behaviour, record);
    EXPECT_TRUE(Coroutine::Release(record));
    Finalize(handle);
    Finalize(emptyHandle);
}

// A script may keep the handle of a coroutine that has ended and stop it later: the record then
// belongs to the handle alone, and stopping must not free it under the handle.
TEST_F(CilBehaviourTest, StoppingAnEndedCoroutineLeavesItsRecordToTheHandle)
{
    // The count is compared with this starting value, so records that were alive before the test
    // do not matter.
    const int32_t before = Coroutine::GetLiveCount();
    Coroutine* record = SK_NEW(Coroutine, kMemNewDelete)(m_Behaviour, nullptr, ScriptingMethodHandle());
    QorvObject* handle = CreateCoroutineWrapper(record);
    ASSERT_NE(handle, nullptr);
    EXPECT_TRUE(Coroutine::Release(record)) << "the handle keeps the ended record";
    ASSERT_TRUE(record->IsDone());

    EXPECT_EQ(Call(m_Script, "StopCoroutine", {"VexelEngine.Coroutine"}, {handle}), nullptr);
    EXPECT_EQ(Coroutine::GetLiveCount(), before + 1) << "the record was freed under its handle";

    // The handle's finalizer lets go of the record, once.
    Finalize(handle);
    EXPECT_EQ(Coroutine::GetLiveCount(), before);
    // A second run must find nothing left to release: the count stays at `before` instead of
    // falling below it.
    Finalize(handle);
    EXPECT_EQ(Coroutine::GetLiveCount(), before);
}

// What a script method raises when the engine calls it reaches the log with the exception's managed
// stack trace (frame lines "Namespace.Class::Method ()") and the behaviour as context. The method is
// Component.tag's getter on a behaviour without a game object: it raises from its own code (the null
// check of the game object), so its frame is on the stack whatever the compiler makes of its calls.
TEST_F(CilBehaviourTest, AnExceptionOfAScriptCallIsLoggedWithItsManagedStackTrace)
{
    // This behaviour is added to no game object, which makes the getter raise. It is not in
    // m_GameObjects either, so the test deletes it itself at the end.
    auto* detached = static_cast<CilBehaviour*>(
        Object::Produce(CilBehaviour::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    QorvObject* script = qorv::vm::Object::New(m_Class);
    ScriptingWrapper::SetCachedPointer(script, detached);
    detached->SetCachedScriptingObject(script);
    ScriptingInvocation invocation(script,
                                   ScriptingMethodHandle{Member("get_tag", {}, EngineClass("Component")), 0});
    // The context is the fixture's behaviour and not the one the method runs on. The instance ID
    // checked below can therefore only have come from this field, not from the receiver.
    invocation.objectInstanceIDContextForException = m_Behaviour->GetInstanceID();
    LogCapture log;
    QorvException* raised = nullptr;
    invocation.Invoke(&raised);
    ASSERT_NE(raised, nullptr);
    ASSERT_EQ(log.Messages().size(), 1u);
    const CapturedLog& entry = log.Messages()[0];
    EXPECT_EQ(entry.message.substr(0, entry.message.find('\n')),
              "NullReferenceException: Object reference not set to an instance of an object.");
    const size_t trace = entry.message.find('\n');
    ASSERT_NE(trace, std::string::npos) << "no stack trace";
    // This cuts out the second line. The first is 77 characters long, so `trace` is 77 and the
    // frame starts at 78; with the next break at 111 the length is 111 - 77 - 1 = 33. If there is
    // no further break, substr stops at the end of the message.
    EXPECT_EQ(entry.message.substr(trace + 1, entry.message.find('\n', trace + 1) - trace - 1),
              "VexelEngine.Component::get_tag ()")
        << entry.message;
    EXPECT_EQ(entry.mode, Scripting::kLogModeScriptException);
    EXPECT_EQ(entry.instanceID, m_Behaviour->GetInstanceID());
    Object::DeleteObjectInternal(detached);
}

TEST_F(CilBehaviourTest, TheGUILayoutSwitchAndPrintReachTheEngine)
{
    EXPECT_TRUE(Answer(m_Script, "get_useGUILayout", kNone, {}));
    bool off = false;
    EXPECT_EQ(Call(m_Script, "set_useGUILayout", {"System.Boolean"}, {&off}), nullptr);
    EXPECT_FALSE(m_Behaviour->GetUseGUILayout());

    LogCapture log;
    // print is static, so there is no receiver to pass. The log entry may carry more after the
    // text, which is why only its first 7 characters are compared, while the mode must match in
    // full.
    EXPECT_EQ(Call(nullptr, "print", {"System.Object"}, {Text("printed")}), nullptr);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].message.substr(0, 7), "printed");
    EXPECT_EQ(log.Messages()[0].mode, 1024 | 0x4000);
}

} // namespace
