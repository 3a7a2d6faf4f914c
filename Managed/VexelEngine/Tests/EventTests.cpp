// VexelEngine.Events: the call list's firing order and snapshot, the typed calls' argument checks,
// destroyed targets, and serializable events whose stored listeners are found by reflection in
// each mode, once per deserialization.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "EngineTests/ListenerLog.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/VexelEngine/Tests/EngineScriptsTest.h"
#include "Runtime/Cil/CilManager.h"
#include "Runtime/Cil/CilScript.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "TestSupport/ScriptRuntime/ManagedValues.h"
#include "VexelEngine/DelegateCall.h"
#include "VexelEngine/EventAction.h"
#include "VexelEngine/EventCallArray.h"
#include "VexelEngine/EventCallList.h"
#include "VexelEngine/GenericInstances.h"
#include "VexelEngine/PersistentArguments.h"
#include "VexelEngine/ScriptEvent.h"
#include "VexelEngine/ScriptEventBase.h"
#include "VexelEngine/StoredListener.h"
#include "VexelEngine/StoredListenerGroup.h"

namespace
{
using qorv::test::Utf8;

// An assembly-qualified name with version, culture and key parts. It serves as a stored type that
// a ListenerTarget does not match, and as the longest input of the trimming test.
constexpr const char* kTransformTypeName =
    "VexelEngine.Transform, VexelEngine, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// Adds to the base fixture the listener scripts, a reset call log and builders for events,
// delegates and stored listeners. Most tests fire an event and compare the log, to which each
// listener adds its own letter or digit.
class Events : public EngineScriptsTest
{
protected:
    void SetUp() override
    {
        EngineScriptsTest::SetUp();
        // These two are not among the script assets the base fixture registers; NewTarget makes
        // its objects from ListenerTarget by name.
        for (const char* name : {"ListenerBase", "ListenerTarget"})
        {
            CilScript* script = CreateCilScriptForClass(TestClass(name));
            ASSERT_NE(script, nullptr) << name;
            m_Manager->AddScript(*script);
        }
        // The log's fields are static, so they are reset before each test. The fields lastString
        // and growing are not touched here; the tests that use them set them first.
        Log()->calls = nullptr;
        Log()->lastInt = 0;
        Log()->lastObject = nullptr;
        Log()->objectCalls = 0;
    }

    static EngineTests_ListenerLog_StaticFields* Log()
    {
        // The class is looked up on every access and not cached, because the runtime is shut down
        // and started again between tests and an old pointer would not survive that.
        QorvClass* log = TestClass("ListenerLog");
        qorv::vm::Class::Init(log);
        return EngineTests_ListenerLog_Statics(log);
    }
    static std::string Calls() { return Log()->calls != nullptr ? Utf8(Log()->calls) : ""; }
    static QorvClass* EventsClass(const char* name)
    {
        return Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine.Events", name);
    }
    // New makes the object without running a constructor, so the constructor is called by hand. It
    // also creates m_PersistentCalls, which Store relies on.
    static VexelEngine_Events_ScriptEvent_t* NewEvent()
    {
        auto* event = qorv::codegen::New<VexelEngine_Events_ScriptEvent_t>(EventsClass("ScriptEvent"));
        VexelEngine_Events_ScriptEvent_ctor(event, nullptr);
        return event;
    }
    // Binds a parameterless method of EventListeners without a target. Each call makes a new
    // delegate, so two Action("First") are different objects that stand for the same method.
    static VexelEngine_Events_EventAction_t* Action(const char* name)
    {
        auto* action = qorv::codegen::New<VexelEngine_Events_EventAction_t>(EventsClass("EventAction"));
        VexelEngine_Events_EventAction_ctor(
            action, nullptr, reinterpret_cast<intptr_t>(Member("EngineTests.EventListeners", name, {})),
            nullptr);
        return action;
    }
    // The target is a ScriptableObject, so it has an engine side that can be destroyed while the
    // managed object is still referenced.
    QorvObject* NewTarget()
    {
        return Call<QorvObject*>(Member("VexelEngine.ScriptableObject", "CreateInstance", {"System.String"}),
                                 qorv::codegen::NewString("ListenerTarget"));
    }
    static System_Reflection_MethodInfo_t* MethodInfo(const char* className, const char* name,
                                                      std::initializer_list<const char*> parameters)
    {
        return reinterpret_cast<System_Reflection_MethodInfo_t*>(
            qorv::vm::Reflection::GetMethodObject(Member(className, name, parameters), nullptr));
    }
    // A stored listener of the mode for the target's method; the event gets it as its only one.
    static VexelEngine_Events_StoredListener_t*
    Store(VexelEngine_Events_ScriptEvent_t* event, QorvObject* target, const char* methodName, int32_t mode)
    {
        auto* listener =
            qorv::codegen::New<VexelEngine_Events_StoredListener_t>(EventsClass("StoredListener"));
        VexelEngine_Events_StoredListener_ctor(listener, nullptr);
        listener->m_Target = reinterpret_cast<VexelEngine_Object_t*>(target);
        listener->m_MethodName = qorv::codegen::NewString(methodName);
        listener->m_Mode = mode;
        // A new array of one replaces whatever the event stored before, so a second Store on the
        // same event drops the first listener.
        QorvArray* calls = qorv::codegen::NewArray(EventsClass("StoredListener"), 1);
        qorv::codegen::ArrayElement<VexelEngine_Events_StoredListener_t*>(calls, 0) = listener;
        event->m_PersistentCalls->m_Calls = calls;
        // Marks the event's calls as out of date, so the next firing resolves the listener anew.
        // Since that happens only at the firing, a test can still fill in m_Arguments or change
        // the state after Store returns.
        VexelEngine_Events_ScriptEventBase_OnAfterDeserialize(
            reinterpret_cast<VexelEngine_Events_ScriptEventBase_t*>(event), nullptr);
        return listener;
    }
    static void Fire(VexelEngine_Events_ScriptEvent_t* event)
    {
        VexelEngine_Events_ScriptEvent_Invoke(event, nullptr);
    }
};
} // namespace

// A stored listener's call fires before a call added by code earlier; each group keeps its order.
TEST_F(Events, StoredCallsFireBeforeRuntimeCallsAddedEarlier)
{
    auto* list = qorv::codegen::New<VexelEngine_Events_EventCallList_t>(EventsClass("EventCallList"));
    VexelEngine_Events_EventCallList_ctor(list, nullptr);
    auto call = [](const char* name)
    {
        auto* made = qorv::codegen::New<VexelEngine_Events_DelegateCall_t>(EventsClass("DelegateCall"));
        VexelEngine_Events_DelegateCall_ctor_VexelEngine_Events_EventAction(made, Action(name), nullptr);
        return reinterpret_cast<VexelEngine_Events_EventCallBase_t*>(made);
    };
    // The runtime call is added first on purpose: the expected "12" can then come only from the
    // grouping, not from the order of adding.
    VexelEngine_Events_EventCallList_AddListener(list, call("Second"), nullptr);
    VexelEngine_Events_EventCallList_AddPersistentCall(list, call("First"), nullptr);
    VexelEngine_Events_EventCallList_Invoke(list, nullptr, nullptr);
    EXPECT_EQ(Calls(), "12");
    VexelEngine_Events_EventCallList_ClearPersistent(list, nullptr);
    VexelEngine_Events_EventCallList_Invoke(list, nullptr, nullptr);
    // The log keeps growing: "12" from the first firing, then "2" alone, because clearing the
    // persistent group leaves the runtime call in place.
    EXPECT_EQ(Calls(), "122");
}

// A listener added while the event fires is called from the next firing on; removing a listener
// removes every registration of it, and removing one never added changes nothing.
TEST_F(Events, ListenersAddedWhileFiringWaitForTheNextFiringAndRemovalTakesEveryCopy)
{
    VexelEngine_Events_ScriptEvent_t* event = NewEvent();
    // AddsSecond adds Second to the event held in growing, which here is the very event being
    // fired.
    Log()->growing = event;
    VexelEngine_Events_ScriptEvent_AddListener(event, Action("AddsSecond"), nullptr);
    Fire(event);
    // Only "A" appears: Second joined the event during this firing, which had already fixed the
    // calls it would make.
    EXPECT_EQ(Calls(), "A");
    Fire(event);
    // The second firing adds "A2": AddsSecond runs again, then the one Second added last time. The
    // copy added during this firing waits in turn, otherwise the log would end in "22".
    EXPECT_EQ(Calls(), "AA2");
    Log()->growing = nullptr;

    VexelEngine_Events_ScriptEvent_t* other = NewEvent();
    VexelEngine_Events_ScriptEvent_AddListener(other, Action("First"), nullptr);
    VexelEngine_Events_ScriptEvent_AddListener(other, Action("Second"), nullptr);
    VexelEngine_Events_ScriptEvent_AddListener(other, Action("First"), nullptr);
    // AddsSecond was never added to this event, so all three registrations stay and fire as "121".
    VexelEngine_Events_ScriptEvent_RemoveListener(other, Action("AddsSecond"), nullptr);
    Log()->calls = nullptr;
    Fire(other);
    EXPECT_EQ(Calls(), "121");
    // This is a fresh delegate, so removal has to go by target and method and not by object
    // identity. Both copies of First go, and the next firing adds only "2".
    VexelEngine_Events_ScriptEvent_RemoveListener(other, Action("First"), nullptr);
    Fire(other);
    EXPECT_EQ(Calls(), "1212");
}

// A one-argument call over int: a null element passes the type test and fails at the call, a
// string fails the type test, two elements fail before any type test; a good one is called.
TEST_F(Events, TypedCallsCheckTheCountThenTheTypesThenCall)
{
    // The name of a generic class carries its number of type parameters after a backtick. This
    // finds the open class; closing it over int below gives the class that can be instantiated.
    QorvClass* open = EventsClass("DelegateCall`1");
    ASSERT_NE(open, nullptr);
    const QorvType* intType = qorv::vm::Class::GetType(qorv_defaults.int32Class);
    QorvClass* closed = qorv::vm::Class::GetInflatedGenericInstanceClass(open, &intType, 1);
    ASSERT_NE(closed, nullptr);
    QorvObject* target = NewTarget();
    // The constructor takes the object and the reflected method and binds them. Counted is
    // declared on ListenerBase, while the target is a ListenerTarget.
    auto* call = qorv::codegen::New<VexelEngine_Events_DelegateCall_1_Int32_t>(closed);
    VexelEngine_Events_DelegateCall_1_ctor_Int32(
        call, target, MethodInfo("EngineTests.ListenerBase", "Counted", {"System.Int32"}), nullptr);
    // Packs the elements into a managed object array, the form in which an event hands its
    // arguments to a call.
    auto invoke = [&](std::vector<QorvObject*> elements)
    {
        QorvArray* args = qorv::codegen::NewArray(qorv_defaults.objectClass, int32_t(elements.size()));
        for (size_t i = 0; i < elements.size(); ++i)
            qorv::codegen::ArrayElement<QorvObject*>(args, int32_t(i)) = elements[i];
        VexelEngine_Events_DelegateCall_1_Invoke_Int32(call, args, nullptr);
    };
    // Null cannot be unboxed to an int, hence a null reference error and not an argument error.
    EXPECT_EQ(RaisedBy([&] { invoke({nullptr}); }).rfind("System.NullReferenceException", 0), 0u);
    EXPECT_EQ(RaisedBy([&] { invoke({reinterpret_cast<QorvObject*>(qorv::codegen::NewString("x"))}); })
                  .rfind("System.ArgumentException", 0),
              0u);
    // The first element also has the wrong type, and both checks raise ArgumentException. Only the
    // words "wrong length" in the message show which check came first.
    const std::string countError = RaisedBy(
        [&] {
            invoke({reinterpret_cast<QorvObject*>(qorv::codegen::NewString("x")), nullptr});
        });
    EXPECT_EQ(countError.rfind("System.ArgumentException", 0), 0u);
    EXPECT_NE(countError.find("wrong length"), std::string::npos) << "the count is checked before the types";
    // None of the three failed invocations reached Counted, so the log is still empty.
    EXPECT_EQ(Calls(), "");
    invoke({qorv::codegen::Box(qorv_defaults.int32Class, int32_t(42))});
    EXPECT_EQ(Calls(), "I");
    EXPECT_EQ(Log()->lastInt, 42);
}

// A call whose target is a destroyed engine object is skipped and stays; a plain script object's
// call always runs.
TEST_F(Events, CallsOfDestroyedTargetsAreSkipped)
{
    VexelEngine_Events_ScriptEvent_t* event = NewEvent();
    QorvObject* target = NewTarget();
    // A runtime call of the target's parameterless method.
    auto add = [&](QorvObject* listener, const char* className, const char* method)
    {
        // Unlike Action, this binds an instance method to an object. AddCall puts the call among
        // the event's runtime calls, in the order of adding.
        auto* call = qorv::codegen::New<VexelEngine_Events_DelegateCall_t>(EventsClass("DelegateCall"));
        VexelEngine_Events_DelegateCall_ctor_Object_System_Reflection_MethodInfo(
            call, listener, MethodInfo(className, method, {}), nullptr);
        VexelEngine_Events_ScriptEventBase_AddCall(
            reinterpret_cast<VexelEngine_Events_ScriptEventBase_t*>(event),
            reinterpret_cast<VexelEngine_Events_EventCallBase_t*>(call), nullptr);
        return call;
    };
    VexelEngine_Events_DelegateCall_t* stored = add(target, "EngineTests.ListenerBase", "Ping");
    // PlainListener is not an engine object, so it has no destroyed state and its call serves as
    // the control.
    add(qorv::codegen::New(TestClass("PlainListener")), "EngineTests.PlainListener", "Quack");
    Fire(event);
    EXPECT_EQ(Calls(), "PQ");
    // Only the engine side goes; the managed object is still referenced by the call. The next
    // firing adds "Q" alone, turning "PQ" into "PQQ".
    Call<void>(Member("VexelEngine.Object", "DestroyImmediate", {"VexelEngine.Object"}), target);
    Fire(event);
    EXPECT_EQ(Calls(), "PQQ");
    QorvException* raised = qorv::test::Raised(
        [&]
        {
            // Runs the constructor again on the existing call with target and method both null.
            // Either could be refused, so the parameter name in the exception tells which one is
            // tested first.
            VexelEngine_Events_DelegateCall_ctor_Object_System_Reflection_MethodInfo(stored, nullptr, nullptr,
                                                                                     nullptr);
        });
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(qorv::test::ClassName(&raised->object), "System.ArgumentNullException");
    EXPECT_EQ(Utf8(reinterpret_cast<QorvArgumentException*>(raised)->paramName), "target") << "tested first";
}

// A stored int listener finds its one-int method on the target's base class and is called with the
// stored value; a method of the name that takes a long, and a static one, get no call.
TEST_F(Events, StoredListenersFindInstanceMethodsOfExactlyTheStoredType)
{
    QorvObject* target = NewTarget();
    // With mode 3, the int argument, just the first name leads to a call. The other three have to
    // leave the event working, not raise an exception.
    const struct
    {
        const char* method;
        const char* calls;
    } cases[] = {{"Counted", "I"}, {"Wide", ""}, {"Shared", ""}, {"Missing", ""}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.method);
        Log()->calls = nullptr;
        VexelEngine_Events_ScriptEvent_t* event = NewEvent();
        VexelEngine_Events_StoredListener_t* listener = Store(event, target, c.method, 3);
        // Set after Store, which is early enough because the listener is resolved at the firing.
        listener->m_Arguments->m_IntArgument = 7;
        // A runtime listener as control: Counted gives "I1", the others "1", so a listener that
        // could not be resolved does not stop the rest.
        VexelEngine_Events_ScriptEvent_AddListener(event, Action("First"), nullptr);
        Fire(event);
        EXPECT_EQ(Calls(), std::string(c.calls) + "1") << "the other listeners still fire";
    }
    // The 7 was written in the first round; the later rounds made no call that could replace it.
    EXPECT_EQ(Log()->lastInt, 7);
}

// Fired, deserialized and fired again: the stored listeners are resolved again, and every listener
// runs once per firing.
TEST_F(Events, EachListenerRunsOncePerFiringAcrossADeserialization)
{
    VexelEngine_Events_ScriptEvent_t* event = NewEvent();
    // Mode 1 calls the method without arguments.
    Store(event, NewTarget(), "Ping", 1);
    VexelEngine_Events_ScriptEvent_AddListener(event, Action("First"), nullptr);
    Fire(event);
    EXPECT_EQ(Calls(), "P1");
    // Nothing stored has changed, yet the calls must be rebuilt. The rebuild has to replace the
    // resolved calls and not add to them, or the second firing would log "PP1".
    VexelEngine_Events_ScriptEventBase_OnAfterDeserialize(
        reinterpret_cast<VexelEngine_Events_ScriptEventBase_t*>(event), nullptr);
    EXPECT_TRUE(event->m_CallsDirty);
    Fire(event);
    EXPECT_EQ(Calls(), "P1P1");
    // Checks the same on the list itself: one resolved stored call after two resolutions.
    EXPECT_EQ(event->m_Calls->m_PersistentCalls->m_Count, 1);
    // The type name is assembly-qualified, so the check looks for its leading part and leaves the
    // version and what follows open.
    EXPECT_NE(Utf8(event->m_TypeName).find("VexelEngine.Events.ScriptEvent, VexelEngine"), std::string::npos);
    const std::string text = Utf8(VexelEngine_Events_ScriptEventBase_ToString(
        reinterpret_cast<VexelEngine_Events_ScriptEventBase_t*>(event), nullptr));
    EXPECT_EQ(text.substr(text.size() - std::string("VexelEngine.Events.ScriptEvent").size()),
              "VexelEngine.Events.ScriptEvent");
}

// An object argument of another class than the stored type is passed as null; with no stored type
// any engine object is passed; a stored string of null is passed as null.
TEST_F(Events, ObjectAndStringArgumentsFollowTheStoredTypeAndValue)
{
    QorvObject* target = NewTarget();
    QorvObject* argument = NewTarget();
    VexelEngine_Events_ScriptEvent_t* event = NewEvent();
    // Mode 2 passes the stored object argument. The argument here is a ListenerTarget and the
    // stored type is Transform, so TakeTransform is still called but receives null.
    VexelEngine_Events_StoredListener_t* listener = Store(event, target, "TakeTransform", 2);
    listener->m_Arguments->m_ObjectArgument = reinterpret_cast<VexelEngine_Object_t*>(argument);
    listener->m_Arguments->m_ObjectArgumentAssemblyTypeName = qorv::codegen::NewString(kTransformTypeName);
    Fire(event);
    EXPECT_EQ(Calls(), "T");
    EXPECT_EQ(Log()->lastObject, nullptr) << "not a transform";

    // The listener is edited in place, so the event must be told through OnAfterDeserialize;
    // without it the firing would still use the call resolved for TakeTransform.
    listener->m_MethodName = qorv::codegen::NewString("TakeObject");
    listener->m_Arguments->m_ObjectArgumentAssemblyTypeName = qorv::codegen::NewString("");
    VexelEngine_Events_ScriptEventBase_OnAfterDeserialize(
        reinterpret_cast<VexelEngine_Events_ScriptEventBase_t*>(event), nullptr);
    Fire(event);
    EXPECT_EQ(Calls(), "TO");
    EXPECT_EQ(reinterpret_cast<QorvObject*>(Log()->lastObject), argument);

    listener->m_Arguments->m_ObjectArgumentAssemblyTypeName = qorv::codegen::NewString("No.Such.Type");
    VexelEngine_Events_ScriptEventBase_OnAfterDeserialize(
        reinterpret_cast<VexelEngine_Events_ScriptEventBase_t*>(event), nullptr);
    Fire(event);
    // TakeObject is found and called once more, which adds the second "O".
    EXPECT_EQ(Calls(), "TOO") << "an unknown type name falls back to VexelEngine.Object";

    // Store replaces the earlier listener, so the two firings below add "SS" and no further "O".
    // Mode 5 passes the stored string.
    VexelEngine_Events_StoredListener_t* named = Store(event, target, "Named", 5);
    named->m_Arguments->m_StringArgument = nullptr;
    // Starts from a value that is not null, so the null found at the end proves that the call
    // wrote it.
    Log()->lastString = qorv::codegen::NewString("before");
    Fire(event);
    Fire(event);
    EXPECT_EQ(Calls(), "TOOSS");
    EXPECT_EQ(Log()->lastString, nullptr);
}

// Trimming cuts the stored type name at its version, culture or key part, and leaves a name
// without them as it is; an invalid stored listener gives no call.
TEST_F(Events, StoredTypeNamesAreTrimmedAndInvalidListenersSkipped)
{
    auto* arguments =
        qorv::codegen::New<VexelEngine_Events_PersistentArguments_t>(EventsClass("PersistentArguments"));
    // The cut falls at the first of those parts: the long name ends before ", Version=", while
    // "Game.Coin, Game, Culture=neutral" ends before ", Culture=". The assembly name always stays.
    const struct
    {
        const char* stored;
        const char* trimmed;
    } cases[] = {{kTransformTypeName, "VexelEngine.Transform, VexelEngine"},
                 {"Game.Coin, Game, Culture=neutral", "Game.Coin, Game"},
                 {"Game.Coin, Game", "Game.Coin, Game"},
                 {"", ""}};
    for (const auto& c : cases)
    {
        arguments->m_ObjectArgumentAssemblyTypeName = qorv::codegen::NewString(c.stored);
        VexelEngine_Events_PersistentArguments_OnBeforeSerialize(arguments, nullptr);
        EXPECT_EQ(Utf8(arguments->m_ObjectArgumentAssemblyTypeName), c.trimmed);
    }
    // A null name must pass through the trimming without an exception and stay null.
    arguments->m_ObjectArgumentAssemblyTypeName = nullptr;
    VexelEngine_Events_PersistentArguments_OnAfterDeserialize(arguments, nullptr);
    EXPECT_EQ(arguments->m_ObjectArgumentAssemblyTypeName, nullptr);

    VexelEngine_Events_ScriptEvent_t* event = NewEvent();
    QorvObject* target = NewTarget();
    VexelEngine_Events_StoredListener_t* listener = Store(event, target, "Ping", 1);
    // The listener has not been resolved yet, so the first firing sees state 0 and makes no call.
    listener->m_CallState = 0;
    Fire(event);
    // The state is changed along with the mode so that state 0 cannot be what keeps the second
    // firing silent. Mode 9 belongs to none of the argument kinds used by the other tests.
    listener->m_CallState = 2;
    listener->m_Mode = 9;
    VexelEngine_Events_ScriptEventBase_OnAfterDeserialize(
        reinterpret_cast<VexelEngine_Events_ScriptEventBase_t*>(event), nullptr);
    Fire(event);
    Store(event, target, "", 1);
    Fire(event);
    // One check covers all three firings, since any call would have left its mark.
    EXPECT_EQ(Calls(), "");
    // Also the control for the silence above: the same event, target and method do fire once the
    // listener is valid.
    Store(event, target, "Ping", 0);
    Fire(event);
    EXPECT_EQ(Calls(), "P") << "mode 0 of a parameterless event: the method without parameters";
}
