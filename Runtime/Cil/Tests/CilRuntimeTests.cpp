// The Cil module's calls into the script runtime, with the runtime started on the tests' engine
// assembly (Tests/Managed/VexelEngine), and before the runtime runs.
#include <gtest/gtest.h>
#include <csignal>
#include <cstdio>
#include <unistd.h>
#include "Libraries/libqorv/vm/Assembly.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Field.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/ObjectRecords.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Libraries/libqorv/vm/Runtime.h"
#include "Runtime/Cil/CilBehaviour.h"
#include "Runtime/Cil/CoreScriptingClasses.h"
#include "Runtime/Cil/CreatedObjects.h"
#include "Runtime/Cil/ManagedAttributes.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/ScriptingInvocation.h"
#include "Runtime/Cil/RequiredComponents.h"
#include "Runtime/Cil/Tests/CilTestRuntime.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Logging/LogDispatch.h"
#include "Runtime/Objects/Object.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TestRuntime.h"

namespace
{
using qorv::vm::Class;
using qorv::vm::Runtime;

// The elements start kArrayDataOffset bytes after the start of the array object and are read as
// object pointers, so this fits only arrays of reference types. The index is not checked; callers
// compare maxLength first.
QorvObject* ElementAt(QorvArray* array, int32_t index)
{
    return reinterpret_cast<QorvObject**>(reinterpret_cast<char*>(array) + kArrayDataOffset)[index];
}

TEST(CilWithoutRuntime, TheRequiredComponentsQueryAnswersNull)
{
    // Nothing here starts the runtime. If an earlier test in the same process had done so, the
    // null below would no longer show the early exit, so the precondition is asserted.
    ASSERT_FALSE(Runtime::IsReady());
    EXPECT_EQ(GetRequiredComponentTypes(nullptr), nullptr);
}

// The script runtime is started before the engine, and TearDown stops only the engine. SetUp
// therefore asks for the runtime before every test, including when an earlier test has already
// started it.
class CilWithRuntime : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartCilTestRuntime()) << "the runtime did not start on the test assembly";
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
    }
    void TearDown() override
    {
        // Some tests switch the playing flag off. It is put back here, also after a failed
        // assertion, so that the next test does not inherit it.
        SetIsWorldPlaying(true);
        StopTestEngine();
    }

    // Gives null when the assembly does not load, so tests assert on the class before using it
    // where a null would hide the cause of a failure.
    static QorvClass* EngineClass(const char* name)
    {
        const QorvAssembly* assembly = qorv::vm::Assembly::Load("VexelEngine");
        return assembly == nullptr
                   ? nullptr
                   : Class::FromName(qorv::vm::Assembly::GetImage(assembly), "VexelEngine", name);
    }

    // The int field "resets" of a Resettable.
    static int32_t Resets(QorvObject* instance)
    {
        // Starts at -1, which no count of resets can be, so a field that was not read is not
        // mistaken for zero resets.
        int32_t value = -1;
        qorv::vm::Field::GetValue(instance, Class::GetFieldFromName(instance->klass, "resets"), &value);
        return value;
    }

    static CilBehaviour* ProduceBehaviour()
    {
        return static_cast<CilBehaviour*>(Object::Produce(Object::ClassIDToRTTI(ClassID::CilBehaviour), 0,
                                                          kMemBaseObject, kCreateObjectDefault));
    }
};

TEST_F(CilWithRuntime, TheRequiredComponentsQueryGetsTheClassesTypeObject)
{
    QorvClass* mover = EngineClass("Mover");
    ASSERT_NE(mover, nullptr);
    QorvArray* required = GetRequiredComponentTypes(mover);
    ASSERT_NE(required, nullptr);
    ASSERT_EQ(required->maxLength, 1);
    // Compares object identity, not just equal types: the element must be the very type object
    // that reflection hands out for the class.
    EXPECT_EQ(ElementAt(required, 0),
              reinterpret_cast<QorvObject*>(qorv::vm::Reflection::GetTypeObject(Class::GetType(mover))));

    // No class: the query runs with a null type object (the test body answers an empty array).
    QorvArray* none = GetRequiredComponentTypes(nullptr);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->maxLength, 0);
}

TEST_F(CilWithRuntime, AManagedExceptionOfTheRequiredComponentsQueryIsLoggedAndGivesNull)
{
    QorvClass* refusing = EngineClass("Refusing");
    ASSERT_NE(refusing, nullptr);
    LogCapture log;
    // A failed query gives null, whereas a query without results gives an empty array, so callers
    // can tell the two apart.
    EXPECT_EQ(GetRequiredComponentTypes(refusing), nullptr);
    EXPECT_TRUE(log.Contains("System.InvalidOperationException: Refusing cannot be required"));
    // Exactly one entry, so the exception is not reported a second time on its way out.
    EXPECT_EQ(log.Count(kLogTypeException), 1u);
}

TEST_F(CilWithRuntime, TheScriptResetRunsOnlyWhileTheWorldIsNotPlaying)
{
    QorvClass* resettable = EngineClass("Resettable");
    ASSERT_NE(resettable, nullptr);
    // Kept on the stack as well, where the collector sees it.
    QorvObject* instance = qorv::vm::Object::New(resettable);
    ASSERT_NE(instance, nullptr);
    CilBehaviour* behaviour = ProduceBehaviour();
    ASSERT_NE(behaviour, nullptr);

    // The script's Reset needs both a managed instance and a world that is not playing. The calls
    // below add one condition at a time, and the count stays 0 until both hold.
    ResetAndAwakeCreatedObject(*behaviour, 1);
    EXPECT_EQ(Resets(instance), 0) << "no managed instance yet";
    behaviour->SetCachedScriptingObject(instance);
    ResetAndAwakeCreatedObject(*behaviour, 1);
    EXPECT_EQ(Resets(instance), 0) << "the world plays";
    SetIsWorldPlaying(false);
    ResetAndAwakeCreatedObject(*behaviour, 1);
    ResetAndAwakeCreatedObject(*behaviour, 0);
    // One reset from the call with awake 1 and one from the call with awake 0 give 2; the two
    // earlier calls added nothing.
    EXPECT_EQ(Resets(instance), 2) << "the reset hook runs whatever the awake argument";

    // The instance is unbound first, so the behaviour is deleted with no managed object attached.
    behaviour->SetCachedScriptingObject(nullptr);
    Object::DeleteObjectInternal(behaviour);
}

TEST_F(CilWithRuntime, AFailingScriptResetIsLoggedAndAStaticResetIsNotCalled)
{
    // With the world playing, the script's Reset would be skipped and neither half of this test
    // would show anything.
    SetIsWorldPlaying(false);
    CilBehaviour* behaviour = ProduceBehaviour();
    ASSERT_NE(behaviour, nullptr);

    QorvObject* failing = qorv::vm::Object::New(EngineClass("FailingReset"));
    behaviour->SetCachedScriptingObject(failing);
    LogCapture log;
    // Called directly, without the creation step. The exception must not leave this call, because
    // the same behaviour is used again below.
    behaviour->ResetDefaults();
    EXPECT_TRUE(log.Contains("System.InvalidOperationException: Reset failed"));

    QorvClass* staticReset = EngineClass("StaticReset");
    QorvObject* holder = qorv::vm::Object::New(staticReset);
    behaviour->SetCachedScriptingObject(holder);
    // The class does have a Reset, but a static one, so its static counter has to stay at 0.
    behaviour->ResetDefaults();
    QorvField* resets = Class::GetFieldFromName(staticReset, "resets");
    int32_t value = -1;
    qorv::vm::Field::StaticGetValue(resets, &value);
    EXPECT_EQ(value, 0);

    behaviour->SetCachedScriptingObject(nullptr);
    Object::DeleteObjectInternal(behaviour);
}
// A death test compares its pattern with what the child process writes to standard error, so the
// log has to go there. Only the text is used; the other parameters are there to fit the handler's
// signature.
void WriteLogToStandardError(const char* text, int, const char*, int, int, int, int, int)
{
    std::fprintf(stderr, "%s\n", text);
}

// The script's Reset and the attribute helper's queries are script calls like any other: with the
// abort switch on, an exception they raise is logged and ends the process.
TEST_F(CilWithRuntime, WithTheAbortSwitchOnAnExceptionOfResetOrOfTheAttributeQueriesEndsTheProcess)
{
    // In this style the child runs the test program again from the start up to the death test,
    // instead of going on from a fork in the middle of a process that may have other threads.
    // SetUp therefore runs in the child too.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case
    {
        const char* name;
        // A plain function pointer takes only lambdas without captures, so the fixture is passed
        // as an argument.
        void (*call)(CilWithRuntime& test);
        const char* logged;
    };
    const Case cases[] = {
        {"Reset",
         [](CilWithRuntime& test)
         {
             // Needed in the child as well: while the world plays, Reset would not run and no
             // exception would be raised.
             SetIsWorldPlaying(false);
             CilBehaviour* behaviour = test.ProduceBehaviour();
             behaviour->SetCachedScriptingObject(qorv::vm::Object::New(EngineClass("FailingReset")));
             behaviour->ResetDefaults();
         },
         "Reset failed"},
        {"required components", [](CilWithRuntime&) { GetRequiredComponentTypes(EngineClass("Refusing")); },
         "Refusing cannot be required"},
        {"execution order",
         [](CilWithRuntime&)
         {
             // The query's method comes from the core class table of the engine assembly.
             dynamic_array<EngineString> names(kMemString);
             names.push_back(EngineString("VexelEngine.dll"));
             // The order matters: the images are opened first, then the core classes are fetched
             // and the class tables rebuilt from them, and only then can the query find its
             // method.
             GetCilAssemblyImages().Open(names);
             GetCoreScriptingClasses();
             Scripting::RebuildScriptingClassTables();
             ManagedAttributeManager::GetDefaultExecutionOrderFor(EngineClass("Refusing"));
         },
         "no order for Refusing"},
    };
    // The handler and the abort switch are set inside the child, so this process keeps its own
    // settings. If the call returns, the child exits with 0, which is not a death by SIGABRT, and
    // the case fails with its name. Using _exit skips static destructors and exit handlers while
    // the runtime is still up.
    for (const Case& c : cases)
        EXPECT_EXIT(
            {
                SetLogHandler(&WriteLogToStandardError);
                Scripting::SetAbortOnScriptException(true);
                c.call(*this);
                std::fprintf(stderr, "the call returned\n");
                _exit(0);
            },
            testing::KilledBySignal(SIGABRT), c.logged)
            << c.name;
}
} // namespace
