// Scriptable objects made with new and with CreateInstance, the attribute queries of
// AttributeHelperEngine, and the native end of the unhandled-exception handler.
#include <gtest/gtest.h>
#include <csignal>
#include <thread>
#include <vector>
#include "EngineTests/GenericInstances.h"
#include "EngineTests/Named.h"
#include <cstdio>
#include <unistd.h>
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Runtime/Cil/ScriptingInvocation.h"
#include "Runtime/Logging/LogDispatch.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/Runtime.h"
#include "Runtime/Cil/ScriptingThreads.h"
#include "mscorlib/AppDomain.h"
#include "mscorlib/Exception.h"
#include "mscorlib/MulticastDelegate.h"
#include "Libraries/libqorv/vm/QorvApi.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/VexelEngine/Tests/EngineScriptsTest.h"
#include "Runtime/Cil/Bindings/EngineObjectBindings.h"
#include "Runtime/Cil/CilBehaviour.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "TestSupport/LogCapture.h"

namespace
{
// Calls engine script methods on small test classes and checks both ends of each call: the managed
// result or exception, and the native object or log entry it leaves. Managed members are mostly
// looked up by class, name and parameter types, which picks one overload. Paths that end the
// process run in the child process of a death test, and the same handler runs on a worker thread
// where it has to return. An unhandled exception goes from the runtime to the registered handler
// and from there to the log, so the log shows the order.
constexpr const char* kNewWarning = "EngineTests.Settings must be instantiated using the "
                                    "ScriptableObject.CreateInstance method instead of new Settings.";

class ScriptClasses : public EngineScriptsTest
{
protected:
    // Null means either that the wrapper has no native object or that the object is of another
    // type; the type is tested before the cast.
    static CilBehaviour* NativeOf(QorvObject* wrapper)
    {
        Object* object = ScriptingWrapper::GetCachedPointer(wrapper);
        return object != nullptr && object->Is<CilBehaviour>() ? static_cast<CilBehaviour*>(object) : nullptr;
    }
    // Counts log entries, not occurrences: an entry holding the text twice adds one.
    static size_t Count(const LogCapture& log, const std::string& text)
    {
        size_t count = 0;
        for (const CapturedLog& entry : log.Messages())
            count += entry.message.find(text) != std::string::npos ? 1 : 0;
        return count;
    }
    // The parameter list selects the overload taking a class name, so the lookup of the script by
    // name is part of what is tested.
    QorvObject* CreateInstance(const char* name)
    {
        return Call<QorvObject*>(Member("VexelEngine.ScriptableObject", "CreateInstance", {"System.String"}),
                                 qorv::codegen::NewString(name));
    }
    // The class of each element of a System.Type[] (null entries as null).
    static std::vector<QorvClass*> Classes(QorvArray* types)
    {
        // The array itself must exist. RequiredComponents can return null, and the tests check
        // such a result without passing it here.
        std::vector<QorvClass*> out;
        for (int32_t i = 0; i < qorv::codegen::ArrayLength(types); ++i)
        {
            QorvObject* type = qorv::codegen::ArrayElement<QorvObject*>(types, i);
            out.push_back(type != nullptr
                              ? qorv_class_from_system_type(reinterpret_cast<QorvReflectionType*>(type))
                              : nullptr);
        }
        return out;
    }
    // The result is null when no class on the chain has the attribute, which differs from an empty
    // array.
    QorvArray* RequiredComponents(const char* name)
    {
        return Call<QorvArray*>(
            Member("VexelEngine.AttributeHelperEngine", "GetRequiredComponents", {"System.Type"}),
            TypeOf(TestClass(name)));
    }
};

TEST_F(ScriptClasses, NewWarnsOnceAndGivesAWorkingObjectWhileCreateInstanceDoesNotWarn)
{
    LogCapture log;
    // New only allocates; the warning and the native object come from the constructor called next.
    QorvObject* made = qorv::codegen::New(TestClass("Settings"));
    Call<void>(Member("EngineTests.Settings", ".ctor", {}), made);
    EXPECT_EQ(Count(log, kNewWarning), 1u);
    CilBehaviour* native = NativeOf(made);
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(native->GetCachedScriptingObject(), made) << "the object made by new is the one bound";
    // A scriptable object belongs to no game object, yet it has an instance ID like other engine
    // objects.
    EXPECT_EQ(native->GetGameObjectPtr(), nullptr);
    EXPECT_NE(native->GetInstanceID(), 0);

    // Clears the expected warning, so the count of zero at the end covers just the two
    // CreateInstance forms.
    log.Clear();
    QorvObject* byName = CreateInstance("Settings");
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->klass, TestClass("Settings"));
    ASSERT_NE(NativeOf(byName), nullptr);
    EXPECT_EQ(NativeOf(byName)->GetCachedScriptingObject(), byName);
    auto* generic = reinterpret_cast<QorvObject*>(
        VexelEngine_ScriptableObject_CreateInstance__EngineTests_Settings(nullptr));
    ASSERT_NE(generic, nullptr);
    EXPECT_NE(NativeOf(generic), nullptr);
    EXPECT_EQ(Count(log, "must be instantiated"), 0u);
}

TEST_F(ScriptClasses, CreateInstanceRefusesBehaviourScriptsAndUnknownNames)
{
    LogCapture log;
    // Enemy exists but is a behaviour script, so the refusal names the wrong base class; an
    // unknown name gets a text of its own. The two texts differ, so one capture serves both.
    EXPECT_EQ(CreateInstance("Enemy"), nullptr);
    EXPECT_TRUE(log.Contains("Instance of Enemy couldn't be created. The the script class needs to derive "
                             "from ScriptableObject."));
    EXPECT_EQ(CreateInstance("Nothing"), nullptr);
    EXPECT_TRUE(
        log.Contains("Instance of Nothing couldn't be created because there is no script with that name."));
}

// The generic form hands the refusal on: null, not an invalid-cast exception.
TEST_F(ScriptClasses, TheGenericCreateInstanceOfARefusedClassIsNull)
{
    LogCapture log;
    QorvObject* made = nullptr;
    // The variable starts as null and would also be null after an exception. The empty text from
    // RaisedBy is what proves that the call completed.
    EXPECT_EQ(RaisedBy(
                  [&]
                  {
                      made = reinterpret_cast<QorvObject*>(
                          VexelEngine_ScriptableObject_CreateInstance__EngineTests_AbstractSettings(nullptr));
                  }),
              "");
    EXPECT_EQ(made, nullptr);
    // The generic form logs the class with its namespace, while the form by name logs the name as
    // it was passed.
    EXPECT_TRUE(log.Contains("Instance of EngineTests.AbstractSettings couldn't be created."));
}

TEST_F(ScriptClasses, RequiredComponentsFollowTheClassChain)
{
    QorvClass* transform = EngineClass("Transform");
    // Derived directly from the script base with one attribute: its three entries as they stand.
    EXPECT_EQ(Classes(RequiredComponents("NeedsTransform")),
              (std::vector<QorvClass*>{transform, nullptr, nullptr}));
    // The class's own non-null requirements first, then its bases'.
    EXPECT_EQ(Classes(RequiredComponents("DerivedNeeds")),
              (std::vector<QorvClass*>{EngineClass("Behaviour"), transform, TestClass("Enemy")}));
    // No attribute anywhere gives null; an attribute that names nothing gives an array of length
    // 0. Code that reads the length has to handle null first.
    EXPECT_EQ(RequiredComponents("NeedsNothing"), nullptr);
    QorvArray* onlyNull = RequiredComponents("NeedsOnlyNull");
    ASSERT_NE(onlyNull, nullptr) << "an attribute on the chain makes a list even when it names nothing";
    EXPECT_EQ(qorv::codegen::ArrayLength(onlyNull), 0);
}

TEST_F(ScriptClasses, TheOtherAttributeQueries)
{
    const QorvMethod* unique = Member("VexelEngine.AttributeHelperEngine",
                                      "GetParentTypeDisallowingMultipleInclusion", {"System.Type"});
    // The answer is the class that carries the attribute, not the one asked about. Comparing
    // pointers works because a class has a single type object.
    EXPECT_EQ(Call<QorvObject*>(unique, TypeOf(TestClass("UniqueLeaf"))), TypeOf(TestClass("UniqueBase")));
    EXPECT_EQ(Call<QorvObject*>(unique, TypeOf(TestClass("Enemy"))), nullptr);
    const QorvMethod* editor =
        Member("VexelEngine.AttributeHelperEngine", "CheckIsEditorScript", {"System.Type"});
    // The classes that answer no, null or 0 in this test are all Enemy, which shows the results
    // without an attribute.
    EXPECT_TRUE(Call<bool>(editor, TypeOf(TestClass("OrderedChild"))));
    EXPECT_FALSE(Call<bool>(editor, TypeOf(TestClass("Enemy"))));
    const QorvMethod* order =
        Member("VexelEngine.AttributeHelperEngine", "GetDefaultExecutionOrderFor", {"System.Type"});
    // The order 7 comes from a base of OrderedChild; a class without one gets 0.
    EXPECT_EQ(Call<int32_t>(order, TypeOf(TestClass("OrderedChild"))), 7) << "the order is inherited";
    EXPECT_EQ(Call<int32_t>(order, TypeOf(TestClass("Enemy"))), 0);
}

TEST_F(ScriptClasses, TheNativeUnhandledExceptionHandlerEndsTheProcessOnTheMainThreadOnly)
{
    // In this style the child starts the test binary afresh instead of continuing from a bare
    // fork, which matters in a process that may already have other threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The abort happens in the child, so this process carries on and can try the worker thread
    // next.
    EXPECT_EXIT(VexelEngine_UnhandledExceptionHandler_NativeUnhandledExceptionHandler(),
                testing::KilledBySignal(SIGABRT), "");

    // Written by the worker and read after the join, which orders the two accesses, so a plain
    // bool is enough.
    bool returned = false;
    std::thread worker(
        [&returned]
        {
            // If the handler aborted here as well, the whole test program would end, not just this
            // check.
            VexelEngine_UnhandledExceptionHandler_NativeUnhandledExceptionHandler();
            returned = true;
        });
    worker.join();
    EXPECT_TRUE(returned);
}
} // namespace

namespace
{
// What the engine's coroutine steps and calls by name use: MoveNext's result as one byte, and a
// method found by name whose parameter takes the argument (none when the argument is null).
TEST_F(ScriptClasses, SetupCoroutineStepsAnEnumeratorAndCallsAMemberByName)
{
    const QorvMethod* moveNext = Member("VexelEngine.SetupCoroutine", "InvokeMoveNext",
                                        {"System.Collections.IEnumerator", "System.IntPtr"});
    QorvObject* steps = qorv::codegen::New(TestClass("TwoSteps"));
    // 7 is neither result, so a byte that was never written would show up in the list.
    uint8_t moved = 7;
    const intptr_t address = reinterpret_cast<intptr_t>(&moved);
    std::vector<uint8_t> results;
    // The enumerator has two steps, so the third call is the one that reports the end: 1, 1, 0.
    for (int i = 0; i < 3; ++i)
    {
        Call<void>(moveNext, steps, address);
        results.push_back(moved);
    }
    EXPECT_EQ(results, (std::vector<uint8_t>{1, 1, 0}));
    // Address 0 leaves nowhere to put the result and is refused as an argument, whereas a null
    // enumerator below is a null reference.
    EXPECT_EQ(
        RaisedBy([&] { Call<void>(moveNext, steps, intptr_t(0)); }).rfind("System.ArgumentException", 0), 0u);
    EXPECT_EQ(RaisedBy([&] { Call<void>(moveNext, static_cast<QorvObject*>(nullptr), address); }),
              "System.NullReferenceException: Object reference not set to an instance of an object.");

    const QorvMethod* invokeMember = Member("VexelEngine.SetupCoroutine", "InvokeMember",
                                            {"System.Object", "System.String", "System.Object"});
    QorvObject* named = qorv::codegen::New(TestClass("Named"));
    auto* record = reinterpret_cast<EngineTests_Named_t*>(named);
    // Take exists without a parameter and with one. A null argument selects the first, so null
    // cannot be handed to the second this way.
    Call<QorvObject*>(invokeMember, named, qorv::codegen::NewString("Take"),
                      static_cast<QorvObject*>(nullptr));
    EXPECT_EQ(record->plainCalls, 1) << "a null variable calls the parameterless method";
    EXPECT_EQ(record->received, nullptr);
    QorvString* text = qorv::codegen::NewString("coins");
    Call<QorvObject*>(invokeMember, named, qorv::codegen::NewString("Take"),
                      reinterpret_cast<QorvObject*>(text));
    // The very object passed arrives, and the count below stays at 1, so the parameterless method
    // was not called again.
    EXPECT_EQ(record->received, reinterpret_cast<QorvObject*>(text));
    EXPECT_EQ(record->plainCalls, 1);
    int32_t seven = 7;
    // A boxed int fits neither form of Take. The lookup goes by the argument's type and fails as a
    // missing method, where the string matched.
    QorvObject* boxed = qorv::vm::Object::Box(qorv_defaults.int32Class, &seven);
    EXPECT_EQ(
        RaisedBy([&] { Call<QorvObject*>(invokeMember, named, qorv::codegen::NewString("Take"), boxed); }),
        "System.MissingMethodException: Method 'Named.Take' not found.");
    // Even with a null argument the target is needed, so a null one raises before any method is
    // called.
    EXPECT_EQ(RaisedBy(
                  [&]
                  {
                      Call<QorvObject*>(invokeMember, static_cast<QorvObject*>(nullptr),
                                        qorv::codegen::NewString("Take"), static_cast<QorvObject*>(nullptr));
                  }),
              "System.NullReferenceException: Object reference not set to an instance of an object.");
}
} // namespace

namespace
{
// An exception nothing caught reaches the handler the scripting manager registered (once, however
// often it registers): the exception and its inner exceptions are logged outermost first, then
// the engine's handler runs, which on a worker thread returns.
TEST_F(ScriptClasses, AnUnhandledExceptionIsLoggedWithItsInnerExceptionsOutermostFirst)
{
    const QorvMethod* registerCatcher =
        Member("VexelEngine.UnhandledExceptionHandler", "RegisterUECatcher", {});
    Call<void>(registerCatcher);
    // The second registration is the point: a handler added twice would log every exception twice.
    Call<void>(registerCatcher);
    auto* domain = System_AppDomain_get_CurrentDomain(nullptr);
    ASSERT_NE(domain->UnhandledException, nullptr);
    auto* handlers = reinterpret_cast<System_MulticastDelegate_t*>(domain->UnhandledException);
    // A delegate with a single target may have no list at all or a list of one; two registrations
    // would give a length of 2.
    EXPECT_TRUE(handlers->delegates == nullptr || qorv::codegen::ArrayLength(handlers->delegates) <= 1)
        << "registered once";

    // Allocates and then runs the constructor that takes a message and an inner exception; null
    // ends the chain.
    auto make = [](const char* message, System_Exception_t* inner)
    {
        auto* exception = qorv::codegen::New<System_Exception_t>(qorv_defaults.exceptionClass);
        System_Exception_ctor_String_System_Exception(exception, qorv::codegen::NewString(message), inner,
                                                      nullptr);
        return exception;
    };
    // The innermost exception is made first, since each outer one needs it as an argument.
    System_Exception_t* outer = make("outer", make("middle", make("inner", nullptr)));
    LogCapture log;
    // A worker is used because on the main thread the engine's handler would end the process after
    // logging.
    std::thread worker(
        [&]
        {
            // The thread must be attached before it runs managed code. If that fails it returns
            // without logging, and the check for three entries then fails the test.
            if (Scripting::AttachCurrentThread() == nullptr)
                return;
            qorv::vm::Runtime::UnhandledException(reinterpret_cast<QorvException*>(outer));
            // Detached while the thread still runs, as it was attached by this code and is about
            // to end.
            Scripting::DetachCurrentThread();
        });
    worker.join();
    // Each entry names its exception's chain: the first the three, the last the inner one alone.
    ASSERT_EQ(log.Messages().size(), 3u);
    std::vector<std::string> outermost;
    for (const CapturedLog& entry : log.Messages())
    {
        const std::string& text = entry.message;
        // The text of an exception includes its inner ones, so the first entry holds all three
        // names. Testing for outer, then middle, finds the outermost; in the reverse order every
        // entry would count as inner.
        outermost.push_back(text.find("outer") != std::string::npos    ? "outer"
                            : text.find("middle") != std::string::npos ? "middle"
                                                                       : "inner");
        EXPECT_NE(text.find("Exception: inner"), std::string::npos);
    }
    EXPECT_EQ(outermost, (std::vector<std::string>{"outer", "middle", "inner"}));
}
} // namespace

namespace
{
// A death test matches its pattern against the child's standard error, so the log has to be sent
// there. Only the text is used; the other parameters complete the log handler's signature.
void WriteLogToStandardError(const char* text, int, const char*, int, int, int, int, int)
{
    std::fprintf(stderr, "%s\n", text);
}

// With the abort switch on, an exception that escaped a script reaches the domain's
// UnhandledException handlers (here the engine's, which logs it) before the process ends; with the
// switch off nothing is raised and the call returns.
TEST_F(ScriptClasses, WithTheAbortSwitchOnTheDomainsHandlersSeeTheExceptionBeforeTheProcessEnds)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const QorvMethod* registerCatcher =
        Member("VexelEngine.UnhandledExceptionHandler", "RegisterUECatcher", {});
    // Everything in the block happens in the child, so the log handler and the abort switch do not
    // carry over to this process. Should the call return, the child leaves with exit code 0, which
    // is not the expected signal, and the test fails.
    EXPECT_EXIT(
        {
            SetLogHandler(&WriteLogToStandardError);
            Call<void>(registerCatcher);
            Scripting::SetAbortOnScriptException(true);
            Scripting::AbortIfAbortOnScriptException(
                qorv::vm::Exception::GetInvalidOperationException("escaped from a script"));
            std::fprintf(stderr, "the call returned\n");
            _exit(0);
        },
        testing::KilledBySignal(SIGABRT), "InvalidOperationException: escaped from a script");

    // The registration made in the child does not exist here, so it is repeated. Without a
    // handler, the empty log at the end would prove nothing.
    Call<void>(registerCatcher);
    // The second half is about the switch being off, so the test stops if something has left it
    // on.
    ASSERT_FALSE(Scripting::GetAbortOnScriptException());
    LogCapture log;
    Scripting::AbortIfAbortOnScriptException(qorv::vm::Exception::GetInvalidOperationException("kept"));
    // The registered handler would have logged the exception, so an empty log means that it was
    // never raised to the domain.
    EXPECT_TRUE(log.Messages().empty());
}
} // namespace
