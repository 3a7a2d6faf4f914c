// Calling managed methods through ScriptingInvocation, the method search flags, and the reporting
// of managed exceptions and stack traces, on the tests' engine assembly (Tests/Managed/VexelEngine:
// Receiver, Finder, StackTraceUtility in Invocation.decl).
#include <gtest/gtest.h>
#include <csignal>
#include <cstdio>
#include <new>
#include <string>
#include <thread>
#include <type_traits>
#include <unistd.h>
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Field.h"
#include "Libraries/libqorv/vm/Method.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/Runtime.h"
#include "Libraries/libqorv/vm/String.h"
#include "Runtime/Cil/CoreScriptingClasses.h"
#include "Runtime/Cil/ManagedExceptionLog.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/ScriptingInvocation.h"
#include "Runtime/Cil/ScriptingThreads.h"
#include "Runtime/Cil/Tests/CilTestRuntime.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Logging/LogDispatch.h"
#include "Runtime/Utilities/CommandLine.h"
#include "TestSupport/ConsoleCapture.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TestRuntime.h"

// Defined with the test assembly's bodies: StackTraceUtility.SetProjectFolder calls it first.
extern "C" void (*CilTestSetProjectFolderHook)();

namespace
{
using qorv::vm::Class;

constexpr const char* kEngineAssembly = "VexelEngine.dll";

// Starts the runtime and the engine for each test and rebuilds the native tables on top of them.
// Managed state, such as the call counters of Receiver and StackTraceUtility, therefore starts
// fresh, while native switches have to be reset by hand.
class ScriptingInvocationTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartCilTestRuntime()) << "the runtime did not start on the test assembly";
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
        dynamic_array<EngineString> names(kMemString);
        names.push_back(EngineString(kEngineAssembly));
        GetCilAssemblyImages().Open(names);
        // The core table made against the assemblies open now (the runtime is new for every test);
        // the test assembly lacks most of its classes, which is logged.
        LogCapture missing;
        GetCoreScriptingClasses();
        Scripting::RebuildScriptingClassTables();
        // Whether the project folder was handed to the managed utility is remembered natively.
        // Without the reset, the tests that expect exactly one SetProjectFolder call would depend
        // on which tests ran before them.
        Scripting::ResetStackTraceProjectFolder();
    }
    void TearDown() override
    {
        // The switch is native state too. Left on, it would make the next test that raises a
        // script exception end the whole test process.
        Scripting::SetAbortOnScriptException(false);
        GetCilAssemblyImages().Clear();
        StopTestEngine();
    }

    static QorvClass* EngineClass(const char* name)
    {
        return Scripting::FindClassOptional(kEngineAssembly, "VexelEngine", name);
    }
    // Reads an int field of the object by name; the field must exist and be 32 bits wide. The
    // start value of -1 matches none of the counts the tests expect, so a read that wrote nothing
    // shows up as a mismatch.
    static int32_t IntField(QorvObject* object, const char* name)
    {
        int32_t value = -1;
        qorv::vm::Field::GetValue(object, Class::GetFieldFromName(object->klass, name), &value);
        return value;
    }

    // Static fields of VexelEngine.StackTraceUtility.
    static QorvField* UtilityField(const char* name)
    {
        QorvClass* utility = EngineClass("StackTraceUtility");
        // The class is initialised before its field is handed out, because the callers go straight
        // on to read or write static storage.
        Class::Init(utility);
        qorv::vm::Runtime::ClassInit(utility);
        return Class::GetFieldFromName(utility, name);
    }
    // T has to match the managed field's type in size: the runtime gets only the address of value
    // and copies the field there. A managed bool is handled as uint8_t, a string as QorvString*.
    template <class T> static T UtilityValue(const char* name)
    {
        T value{};
        qorv::vm::Field::StaticGetValue(UtilityField(name), &value);
        return value;
    }
    // The runtime stores a reference field from the object itself, a value from its address.
    template <class T> static void SetUtilityValue(const char* name, T value)
    {
        if constexpr (std::is_pointer_v<T>)
            qorv::vm::Field::StaticSetValue(UtilityField(name), value);
        else
            qorv::vm::Field::StaticSetValue(UtilityField(name), &value);
    }
    // A null managed string becomes an empty one, so a comparison made through this helper does
    // not tell null from empty.
    static std::string Utf8(const QorvString* string)
    {
        return string == nullptr ? std::string() : Scripting::StringToNative(string).c_str();
    }
};

TEST_F(ScriptingInvocationTest, ExtraArgumentsCallNothingUntilTheCountIsAdjusted)
{
    QorvObject* receiver = qorv::vm::Object::New(EngineClass("Receiver"));
    // A parameter count of -1 accepts any count and flags of 0 restrict nothing, so the name alone
    // picks the method.
    const ScriptingMethodHandle pair = Scripting::FindMethod(receiver->klass, "Pair", -1, 0);
    ASSERT_NE(pair.method, nullptr);

    ScriptingInvocation invocation(receiver, pair);
    invocation.AddInt(2);
    invocation.AddInt(3);
    invocation.AddInt(4);
    QorvException* exception = nullptr;
    // A null result would also come from a call that returned nothing, so the receiver's own
    // counter is what proves that Pair did not run.
    EXPECT_EQ(invocation.InvokeIfArgumentCountMatches(&exception), nullptr);
    EXPECT_EQ(IntField(receiver, "pairCalls"), 0) << "three arguments for two parameters call nothing";

    // Cuts the surplus from the end: of 2, 3 and 4 the last is dropped, and Pair adds 2 + 3 = 5.
    invocation.AdjustArgumentCount();
    EXPECT_EQ(invocation.GetArgumentCount(), 2);
    invocation.InvokeIfArgumentCountMatches(&exception);
    EXPECT_EQ(exception, nullptr);
    EXPECT_EQ(IntField(receiver, "pairCalls"), 1);
    EXPECT_EQ(IntField(receiver, "pairSum"), 5);

    // Too few arguments are never made up.
    ScriptingInvocation short_(receiver, pair);
    short_.AddInt(1);
    short_.AdjustArgumentCount();
    // Adjusting only ever lowers the count. One argument for two parameters stays one, the call is
    // refused, and pairCalls keeps the 1 from the call above.
    EXPECT_EQ(short_.GetArgumentCount(), 1);
    EXPECT_EQ(short_.InvokeIfArgumentCountMatches(&exception), nullptr);
    EXPECT_EQ(IntField(receiver, "pairCalls"), 1);
}

// A record's slots are not cleared when it is made; a call hands null to each parameter that got
// no argument, whatever the record's memory held before.
TEST_F(ScriptingInvocationTest, AParameterWithoutAnArgumentReceivesNull)
{
    QorvObject* receiver = qorv::vm::Object::New(EngineClass("Receiver"));
    const ScriptingMethodHandle take = Scripting::FindMethod(receiver->klass, "Take", 1, 0);
    ASSERT_NE(take.method, nullptr);
    alignas(ScriptingInvocation) unsigned char storage[sizeof(ScriptingInvocation)];
    // Fills the memory with a pattern before the record is built in it, so a slot passed on unset
    // would reach Take as a wild pointer and not as a lucky null. The volatile write keeps the
    // compiler from dropping stores that the placement new would make look dead.
    for (unsigned char& byte : storage)
        *static_cast<volatile unsigned char*>(&byte) = 0xA5;
    auto* invocation = new (storage) ScriptingInvocation(receiver, take);
    QorvException* exception = nullptr;
    invocation->Invoke(&exception);
    // The record was built by placement new in a local buffer, so its destructor is called by hand
    // and nothing is deleted.
    invocation->~ScriptingInvocation();
    EXPECT_EQ(exception, nullptr);
    EXPECT_EQ(IntField(receiver, "takes"), 1);
    // Starts as a non-null pattern that is never dereferenced; the null seen afterwards must
    // therefore have been read from the field.
    QorvObject* taken = reinterpret_cast<QorvObject*>(uintptr_t(1));
    qorv::vm::Field::GetValue(receiver, Class::GetFieldFromName(receiver->klass, "taken"), &taken);
    EXPECT_EQ(taken, nullptr);

    // The call without a record does the same.
    Scripting::InvokeWithoutArguments(receiver, take, 0, &exception);
    EXPECT_EQ(IntField(receiver, "takes"), 2);
    EXPECT_EQ(exception, nullptr);
}

// The engine's per-frame calls go without a record: the method runs on the target, an escaping
// exception is logged with the context instance id and comes back.
TEST_F(ScriptingInvocationTest, ACallWithoutArgumentsRunsTheMethodAndLogsItsException)
{
    QorvObject* receiver = qorv::vm::Object::New(EngineClass("Receiver"));
    const ScriptingMethodHandle ping = Scripting::FindMethod(receiver->klass, "Ping", 0, 0);
    const ScriptingMethodHandle fail = Scripting::FindMethod(receiver->klass, "Fail", 0, 0);
    ASSERT_NE(ping.method, nullptr);
    ASSERT_NE(fail.method, nullptr);
    // Starts non-null, so the check after the call proves that a successful call writes null
    // instead of leaving the variable alone.
    QorvException* exception = reinterpret_cast<QorvException*>(uintptr_t(1));
    EXPECT_EQ(Scripting::InvokeWithoutArguments(receiver, ping, 77, &exception), nullptr);
    EXPECT_EQ(exception, nullptr);
    EXPECT_EQ(IntField(receiver, "pings"), 1);

    LogCapture log;
    EXPECT_EQ(Scripting::InvokeWithoutArguments(receiver, fail, 77, &exception), nullptr);
    // Has to be an ASSERT: the next line reads through the pointer.
    ASSERT_NE(exception, nullptr);
    EXPECT_STREQ(exception->object.klass->name, "InvalidOperationException");
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].instanceID, 77);
    EXPECT_EQ(log.Messages()[0].type, kLogTypeException);

    // An empty method calls nothing.
    EXPECT_EQ(Scripting::InvokeWithoutArguments(receiver, ScriptingMethodHandle{}, 77, &exception), nullptr);
    // The variable still held Fail's exception, so this shows that an empty method clears it as
    // well.
    EXPECT_EQ(exception, nullptr);
}

// The update passes' direct call: only a parameterless instance method without a result that has
// its code and its invoker gets one. Called, it runs the method on the receiver; an exception
// comes out as the runtime's native exception, and reporting it logs it as the call without a
// record does.
TEST_F(ScriptingInvocationTest, OnlyAParameterlessInstanceMethodWithoutAResultHasADirectCall)
{
    QorvClass* receiverClass = EngineClass("Receiver");
    const QorvMethod* ping = Scripting::FindMethod(receiverClass, "Ping", 0, 0).method;
    const QorvMethod* fail = Scripting::FindMethod(receiverClass, "Fail", 0, 0).method;
    ASSERT_NE(ping, nullptr);
    ASSERT_NE(fail, nullptr);
    // Each copy differs from Ping in one pointer only, so a refusal in its row can be put down to
    // that pointer.
    QorvMethod withoutCode = *ping;
    withoutCode.methodPointer = nullptr;
    QorvMethod withoutInvoker = *ping;
    withoutInvoker.invoker = nullptr;
    struct Case
    {
        const char* what;
        const QorvMethod* method;
        bool direct;
    };
    const Case cases[] = {
        {"Receiver.Ping", ping, true},
        {"Receiver.Fail", fail, true},
        {"one parameter", Scripting::FindMethod(receiverClass, "Take", 1, 0).method, false},
        {"an int result", Scripting::FindMethod(qorv_defaults.objectClass, "GetHashCode", 0, 0).method,
         false},
        {"static",
         Scripting::FindMethod(EngineClass("Finder"), "Find", 0, Scripting::kSearchStaticOnly).method, false},
        {"no code", &withoutCode, false},
        {"no invoker", &withoutInvoker, false},
        {"null", nullptr, false},
    };
    for (const Case& c : cases)
    {
        // Every row except the null one must have found its method. Otherwise a failed look-up
        // would pass null and count as a correct refusal.
        if (c.what != std::string("null"))
        {
            ASSERT_NE(c.method, nullptr) << c.what;
        }
        const ScriptingDirectCall call = Scripting::GetDirectCall(c.method);
        // A refusal leaves both members null, so a caller need test only code before it makes the
        // call.
        EXPECT_EQ(call.code != nullptr, c.direct) << c.what;
        EXPECT_EQ(call.method, c.direct ? c.method : nullptr) << c.what;
    }

    QorvObject* receiver = qorv::vm::Object::New(receiverClass);
    const ScriptingDirectCall pingCall = Scripting::GetDirectCall(ping);
    pingCall.code(receiver, pingCall.method);
    EXPECT_EQ(IntField(receiver, "pings"), 1);

    const ScriptingDirectCall failCall = Scripting::GetDirectCall(fail);
    LogCapture log;
    QorvException* escaped = nullptr;
    // A direct call neither catches nor logs. The exception leaves the managed code as a C++
    // exception, and the caller has to catch the wrapper and report it; escaped lives outside the
    // block so that a call that throws nothing fails the ASSERT below.
    try
    {
        failCall.code(receiver, failCall.method);
    }
    catch (const QorvExceptionWrapper& wrapper)
    {
        escaped = wrapper.ex;
        Scripting::ReportEscapedException(wrapper.ex, 77);
    }
    ASSERT_NE(escaped, nullptr);
    EXPECT_STREQ(escaped->object.klass->name, "InvalidOperationException");
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].instanceID, 77);
    EXPECT_EQ(log.Messages()[0].type, kLogTypeException);
    EXPECT_EQ(log.Messages()[0].mode, Scripting::kLogModeScriptException);
}

TEST_F(ScriptingInvocationTest, ValuesGoThroughTheirSlotsAndResultsComeBackUnboxed)
{
    QorvObject* receiver = qorv::vm::Object::New(EngineClass("Receiver"));
    ScriptingInvocation twice(receiver, "Twice");
    twice.AddInt(21);
    EXPECT_EQ(twice.GetArgumentType(0), kScriptingArgumentInt);
    // Null is accepted for the exception pointer when the caller does not want the exception back.
    // Twice turns 21 into 42, and the reader unboxes it.
    EXPECT_EQ(twice.InvokeReturningInt(nullptr), 42);

    for (const auto& [value, positive] : {std::pair{5, true}, std::pair{-1, false}})
    {
        ScriptingInvocation isPositive(receiver, "IsPositive");
        isPositive.AddInt(value);
        EXPECT_EQ(isPositive.InvokeReturningBool(nullptr), positive) << value;
    }

    // Static methods by assembly, namespace, class and name, and by class and name.
    ScriptingInvocation byName(kEngineAssembly, "VexelEngine", "Receiver", "Sum");
    EXPECT_EQ(byName.klass, EngineClass("Receiver"));
    byName.AddInt(3);
    byName.AddInt(4);
    EXPECT_EQ(byName.InvokeReturningInt(nullptr), 7);
    ScriptingInvocation byClass(EngineClass("Receiver"), "Sum");
    byClass.AddInt(-3);
    byClass.AddInt(1);
    // Plain Invoke returns the result as the runtime gives it, a boxed object, so the caller
    // unboxes it: -3 + 1 = -2.
    QorvObject* boxed = byClass.Invoke();
    ASSERT_NE(boxed, nullptr);
    EXPECT_EQ(*static_cast<int32_t*>(qorv::vm::Object::Unbox(boxed)), -2);

    // A method that is not there calls nothing.
    ScriptingInvocation missing(receiver, "Missing");
    // A name that is not found leaves the record without a method. Building and invoking it are
    // still allowed, and Invoke just answers null.
    EXPECT_EQ(missing.GetMethod(), nullptr);
    EXPECT_EQ(missing.Invoke(), nullptr);
    ScriptingInvocation noClass(kEngineAssembly, "VexelEngine", "Nowhere", "Sum");
    EXPECT_EQ(noClass.GetMethod(), nullptr);
}

TEST_F(ScriptingInvocationTest, EachArgumentKindPointsWhereTheRuntimeReadsIt)
{
    // The record keeps the addresses of these two locals and not copies of them, so they must live
    // as long as it is used.
    int32_t out = 0;
    int32_t structure = 9;
    QorvObject* object = qorv::vm::Object::New(EngineClass("Receiver"));
    // Has no target and no method: it is never invoked, only its slots are looked at.
    ScriptingInvocation invocation;
    invocation.AddBoolean(true);
    invocation.AddFloat(1.5f);
    invocation.AddInt64(-2);
    invocation.AddIntPtr(-3);
    invocation.AddEnum(4);
    invocation.AddString("text");
    invocation.AddObject(object);
    invocation.AddStruct(&structure);
    invocation.AddOutParameter(&out);
    invocation.AddString(static_cast<const char*>(nullptr));
    // The pointers come in two kinds. For a value the entry is the address where the value is held
    // and is read through; for a string or an object the entry is the reference itself.
    void* const* pointers = invocation.GetArgumentPointers();
    EXPECT_EQ(*static_cast<const uint8_t*>(pointers[0]), 1);
    EXPECT_EQ(*static_cast<const float*>(pointers[1]), 1.5f);
    EXPECT_EQ(*static_cast<const int64_t*>(pointers[2]), -2);
    EXPECT_EQ(*static_cast<const intptr_t*>(pointers[3]), -3);
    EXPECT_EQ(*static_cast<const int32_t*>(pointers[4]), 4);
    EXPECT_EQ(Utf8(static_cast<const QorvString*>(pointers[5])), "text");
    EXPECT_EQ(pointers[6], object);
    // For a struct and an out parameter the entry is the caller's own address, so what the callee
    // writes to it lands in the caller's variable.
    EXPECT_EQ(pointers[7], &structure);
    EXPECT_EQ(pointers[8], &out);
    // A null C string becomes a null reference, not an empty managed string, yet its slot is still
    // recorded as a string in the type list below.
    EXPECT_EQ(pointers[9], nullptr);
    const ScriptingArgumentType expected[] = {kScriptingArgumentBoolean,  kScriptingArgumentFloat,
                                              kScriptingArgumentInt64,    kScriptingArgumentIntPtr,
                                              kScriptingArgumentEnum,     kScriptingArgumentString,
                                              kScriptingArgumentObject,   kScriptingArgumentStruct,
                                              kScriptingArgumentOutParam, kScriptingArgumentString};
    // Checked with ASSERT before the loop, so that the loop does not read the types of slots that
    // were never filled.
    ASSERT_EQ(invocation.GetArgumentCount(), 10);
    for (int32_t i = 0; i < 10; ++i)
        EXPECT_EQ(invocation.GetArgumentType(i), expected[i]) << i;
}

TEST_F(ScriptingInvocationTest, AThirteenthArgumentIsAnAssertAndIsDropped)
{
    // Static because the handler is a plain function pointer and its lambda can capture nothing.
    // It is zeroed on a separate line because the initialisation of a static runs only once, even
    // if the test is repeated.
    static int s_Asserts;
    s_Asserts = 0;
    const AssertHandler previous =
        SetAssertHandler([](const char*, const char*, const char*, int) { ++s_Asserts; });
    ScriptingInvocation invocation;
    for (int32_t i = 0; i < ScriptingArguments::kMaxArguments + 1; ++i)
        invocation.AddInt(i);
    // The previous handler goes back before the checks, so later asserts reach it again and do not
    // add to this counter.
    SetAssertHandler(previous);
    EXPECT_EQ(s_Asserts, 1);
    EXPECT_EQ(invocation.GetArgumentCount(), ScriptingArguments::kMaxArguments);
    // The loop adds 0 to 12. Slot 11 still holds 11, so the dropped argument, 12, did not
    // overwrite the last one kept.
    EXPECT_EQ(*static_cast<const int32_t*>(invocation.GetArgumentPointers()[11]), 11);
}

// Finder declares, in this order: Find<T>() (open generic), static Find(), Find(int); its base
// FinderBase declares the instance Find().
TEST_F(ScriptingInvocationTest, TheSearchFlagsChooseAmongOverloadsAndBases)
{
    QorvClass* finder = EngineClass("Finder");
    QorvClass* base = EngineClass("FinderBase");
    ASSERT_NE(finder, nullptr);
    ASSERT_NE(base, nullptr);
    // Names the method a search should find. Since the overloads share one name, the switch below
    // tells them apart by declaring class, by static or instance, and by parameter count.
    enum Expected
    {
        kNone,
        kStaticFind,
        kFindInt,
        kBaseFind,
    };
    struct Case
    {
        const char* name;
        int32_t parameterCount;
        int32_t flags;
        Expected expected;
    };
    // With a count of -1, each flag added narrows the choice. 1 passes over the static Find() and
    // gives Find(int); 1 | 4 passes over that too and reaches the base's Find(); 1 | 4 | 8 no
    // longer reaches the base and finds nothing. The row for "find" shows that case matters.
    const Case cases[] = {
        {"Find", -1, 0, kStaticFind}, // the open generic method is passed over
        {"Find", -1, 1, kFindInt},      {"Find", -1, 1 | 4, kBaseFind}, {"Find", 0, 1, kBaseFind},
        {"Find", -1, 1 | 4 | 8, kNone}, {"Find", -1, 2, kStaticFind},   {"Find", -1, 2 | 4, kStaticFind},
        {"Find", 1, 0, kFindInt},       {"Find", 1, 2, kNone},          {"Find", 2, 0, kNone},
        {"find", -1, 0, kNone},         {"Missing", -1, 0, kNone},
    };
    for (const Case& c : cases)
    {
        const QorvMethod* found = Scripting::FindMethod(finder, c.name, c.parameterCount, c.flags).method;
        // Many rows share the name "Find", so the count and flags are added to a failure's text to
        // tell which row broke.
        SCOPED_TRACE(testing::Message() << c.name << " count " << c.parameterCount << " flags " << c.flags);
        switch (c.expected)
        {
        case kNone:
            EXPECT_EQ(found, nullptr);
            break;
        case kStaticFind:
            ASSERT_NE(found, nullptr);
            // The class alone would not do, because Find(int) is declared by Finder too; being
            // static is what sets this one apart.
            EXPECT_EQ(found->declaringClass, finder);
            EXPECT_FALSE(qorv::vm::Method::IsInstance(found));
            break;
        case kFindInt:
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(found->declaringClass, finder);
            EXPECT_EQ(qorv::vm::Method::GetParamCount(found), 1u);
            break;
        case kBaseFind:
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(found->declaringClass, base);
            break;
        }
    }

    // Class ranges stop before the stop class.
    EXPECT_EQ(Scripting::FindMethodInClassRange("Find", finder, base).method->declaringClass, finder);
    // A range whose start is also its stop is empty, even though the class declares the method
    // itself. A null stop, as in the next check, lets the walk run to the root.
    EXPECT_EQ(Scripting::FindMethodInClassRange("Find", base, base).method, nullptr);
    EXPECT_EQ(Scripting::FindMethodInClassRange("Find", base, nullptr).method->declaringClass, base);

    QorvClass* genericList = EngineClass("List`1");
    ASSERT_NE(genericList, nullptr);
    ASSERT_TRUE(Class::IsGeneric(genericList));
    // The walk starts at the class itself and moves to the parent while the class is generic, so a
    // generic class with a plain parent gives the parent. The next check reaches the stop class
    // and gets the stop class back, not null. Finder is not generic and comes back unchanged.
    EXPECT_EQ(Scripting::FirstNonGenericClassUpTo(genericList, nullptr), Class::GetParent(genericList));
    EXPECT_EQ(Scripting::FirstNonGenericClassUpTo(genericList, Class::GetParent(genericList)),
              Class::GetParent(genericList));
    EXPECT_EQ(Scripting::FirstNonGenericClassUpTo(finder, base), finder);
}

TEST_F(ScriptingInvocationTest, AScriptExceptionIsLoggedWithItsContextAndTheEngineGoesOn)
{
    EXPECT_FALSE(Scripting::GetAbortOnScriptException()) << "the abort switch is off by default";
    QorvObject* receiver = qorv::vm::Object::New(EngineClass("Receiver"));

    LogCapture log;
    ScriptingInvocation failing(receiver, "Fail");
    // This id has to be set before the call; it is what ties the log entry to an engine object.
    failing.objectInstanceIDContextForException = 1234;
    QorvException* exception = nullptr;
    EXPECT_EQ(failing.Invoke(&exception), nullptr);
    ASSERT_NE(exception, nullptr);
    EXPECT_STREQ(exception->object.klass->name, "InvalidOperationException");
    ASSERT_EQ(log.Messages().size(), 1u);
    const CapturedLog& entry = log.Messages()[0];
    EXPECT_EQ(entry.mode, Scripting::kLogModeScriptException);
    EXPECT_EQ(entry.type, kLogTypeException);
    EXPECT_EQ(entry.instanceID, 1234);
    // The first line is the exception's class, without its namespace, and its message; the trace
    // follows in the form the managed utility stripped it to.
    EXPECT_EQ(entry.message, "InvalidOperationException: Fail was called\nstripped:   at Game.Script.Run ()");
    EXPECT_EQ(entry.file, Scripting::kExceptionFileUnavailable);
    EXPECT_EQ(entry.line, -1);

    // The process lives on and further calls work.
    ScriptingInvocation ping(receiver, "Ping");
    ping.Invoke();
    EXPECT_EQ(IntField(receiver, "pings"), 1);

    // Without the log flag the exception only comes back; the value readers answer false and 0.
    log.Clear();
    ScriptingInvocation quiet(receiver, "Fail");
    // The flag belongs to the one record, so turning it off here leaves the other invocations
    // logging as before.
    quiet.logException = false;
    EXPECT_EQ(quiet.Invoke(&exception), nullptr);
    EXPECT_NE(exception, nullptr);
    EXPECT_TRUE(log.Messages().empty());
    ScriptingInvocation failingBool(receiver, "Fail");
    // With an exception there is no boxed result to read, so the reader answers false. Only the
    // exception pointer tells that from a method that returned false.
    EXPECT_FALSE(failingBool.InvokeReturningBool(&exception));
    EXPECT_NE(exception, nullptr);
}

// The death test below matches its pattern against the child's standard error, so the child sends
// its log there. The other parameters are needed only to fit the handler type.
void WriteLogToStandardError(const char* text, int, const char*, int, int, int, int, int)
{
    std::fprintf(stderr, "%s\n", text);
}

TEST_F(ScriptingInvocationTest, WithTheAbortSwitchOnAScriptExceptionIsLoggedAndEndsTheProcess)
{
    // In this style gtest runs the test again from the start in a new process, which avoids
    // forking a process that already has runtime threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QorvObject* receiver = qorv::vm::Object::New(EngineClass("Receiver"));
    // The block runs in the child only, so the log handler and the switch set there do not affect
    // this process. Had Invoke returned, _exit(0) would end the child normally, and the test would
    // fail for lack of the SIGABRT.
    EXPECT_EXIT(
        {
            SetLogHandler(&WriteLogToStandardError);
            Scripting::SetAbortOnScriptException(true);
            ScriptingInvocation failing(receiver, "Fail");
            QorvException* exception = nullptr;
            failing.Invoke(&exception);
            std::fprintf(stderr, "the call returned\n");
            _exit(0);
        },
        testing::KilledBySignal(SIGABRT), "InvalidOperationException: Fail was called");
}

TEST_F(ScriptingInvocationTest, TheCommandLineArgumentTurnsTheAbortSwitchOn)
{
    const int32_t argc = GetArgc();
    const char* const* argv = GetArgv();
    const char* const arguments[] = {"CilTests", "-abort-on-script-exception"};
    SetupArgv(2, arguments);
    // The argument takes effect when the engine starts, so the engine that SetUp started has to be
    // stopped and started again.
    StopTestEngine();
    const bool started = StartTestEngine(kEngineLevelObjectModel);
    const bool abortOn = Scripting::GetAbortOnScriptException();
    // Arguments and engine are put back before the first ASSERT, which could leave the test early;
    // that is why the two results are kept in locals.
    SetupArgv(argc, argv);
    StopTestEngine();
    ASSERT_TRUE(started);
    EXPECT_TRUE(abortOn);
    // Started again with the usual arguments, the engine has the switch off, so the setting does
    // not outlast the start that asked for it. TearDown then has a running engine to stop, as in
    // the other tests.
    ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
    EXPECT_FALSE(Scripting::GetAbortOnScriptException());
}

TEST_F(ScriptingInvocationTest, AFailureWhileExtractingAnExceptionsTextIsLoggedOnce)
{
    // The test utility throws System.ArgumentException for an exception whose message is "unreadable".
    QorvException* unreadable = qorv::vm::Exception::GetInvalidOperationException("unreadable");
    LogCapture log;
    Scripting::LogException(unreadable, 77, nullptr);
    // Two exceptions were involved, the one being logged and the one its extraction threw, but
    // there is one entry. It names the class of the second, and its type is a plain error, not an
    // exception.
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].message,
              "Couldn't extract exception string from exception (another exception of class "
              "'ArgumentException' was thrown while processing the stack trace)");
    EXPECT_EQ(log.Messages()[0].type, kLogTypeError);
    EXPECT_EQ(UtilityValue<int32_t>("extractCalls"), 1) << "the second exception is not extracted in turn";

    // A readable one with a prefix.
    log.Clear();
    // The exception is created natively and never thrown; LogException needs only the object. The
    // prefix goes in front of the first line and leaves the trace as it is.
    Scripting::LogException(qorv::vm::Exception::GetInvalidOperationException("late"), 5, "In Update: ");
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].message,
              "In Update: InvalidOperationException: late\nstripped:   at Game.Script.Run ()");
    EXPECT_EQ(log.Messages()[0].instanceID, 5);
}

TEST_F(ScriptingInvocationTest, PostprocessingHandsTheProjectFolderOverOnceAndKeepsTheTraceOnFailure)
{
    EXPECT_EQ(Scripting::PostprocessStacktrace("  at A ()"), "stripped:   at A ()");
    EXPECT_EQ(Scripting::PostprocessStacktrace("  at B ()"), "stripped:   at B ()");
    // Two traces were processed but the folder was handed over once, on the first call.
    EXPECT_EQ(UtilityValue<int32_t>("projectFolderCalls"), 1);
    EXPECT_EQ(Utf8(UtilityValue<QorvString*>("projectFolder")), "QORVTOBEIMPLEMENTED");

    SetUtilityValue<uint8_t>("failPostprocess", 1);
    ConsoleCapture console;
    // When the managed side fails, the caller gets its own text back unchanged, so a trace is
    // never lost to a failed clean-up. The failure is looked for in the console output.
    EXPECT_EQ(Scripting::PostprocessStacktrace("  at C ()"), "  at C ()");
    EXPECT_NE(console.Text().find("Failed to postprocess stacktrace\n"), std::string::npos);
}

// A second thread postprocesses while the first is inside SetProjectFolder: it must not hand the
// folder over again.
std::string s_OtherThreadResult;

void PostprocessOnAnotherThread()
{
    // Cleared first, so that a second handover, should one happen on the other thread, would not
    // enter this function again and start thread after thread.
    CilTestSetProjectFolderHook = nullptr;
    // The join keeps the first thread inside SetProjectFolder until the second has finished. A
    // lock held across the handover and wanted by the second thread would therefore hang here.
    std::thread(
        []
        {
            // A thread has to be attached before it runs managed code. If that fails, the result
            // stays empty and the comparison in the test reports it.
            if (Scripting::AttachCurrentThread() == nullptr)
                return;
            s_OtherThreadResult = Scripting::PostprocessStacktrace("  at Other ()");
            Scripting::DetachCurrentThread();
        })
        .join();
}

TEST_F(ScriptingInvocationTest, AThreadThatPostprocessesWhileTheFolderIsHandedOverDoesNotHandItOverAgain)
{
    s_OtherThreadResult.clear();
    CilTestSetProjectFolderHook = &PostprocessOnAnotherThread;
    EXPECT_EQ(Scripting::PostprocessStacktrace("  at Main ()"), "stripped:   at Main ()");
    // The hook normally clears itself; this covers the case where it was never called, so that it
    // does not fire in a later test.
    CilTestSetProjectFolderHook = nullptr;
    EXPECT_EQ(s_OtherThreadResult, "stripped:   at Other ()");
    EXPECT_EQ(UtilityValue<int32_t>("projectFolderCalls"), 1);
}

TEST_F(ScriptingInvocationTest, TheStackTraceHookAddsTheManagedStackWithFileAndLine)
{
    SetUtilityValue<QorvString*>("stackTrace", qorv::vm::String::New("  at Game.Runner.Update ()"));
    struct Case
    {
        int mode;
        const char* stacktrace;
        const char* stripped;
    };
    // In the first two rows the managed stack replaces "given", and the native file and line are
    // appended unless the mode forbids it. In the third row the hook leaves both texts as they
    // were.
    const Case cases[] = {
        {kLogModeError, "  at Game.Runner.Update ()\n[Player.cpp line 12]",
         "stripped:   at Game.Runner.Update ()\n[Player.cpp line 12]"},
        {kLogModeError | Scripting::kLogModeNoFileAndLineInStackTrace, "  at Game.Runner.Update ()",
         "stripped:   at Game.Runner.Update ()"},
        {kLogModeError | Scripting::kLogModeNoManagedStackTrace, "given", "given stripped"},
    };
    for (const Case& c : cases)
    {
        // The hook edits these strings in place, so each row needs fresh ones; otherwise one row's
        // output would be the next row's input.
        std::string stripped = "given stripped", stacktrace = "given", file = "Player.cpp";
        int line = 12;
        Scripting::ScriptStackTraceHook("message", stripped, stacktrace, 0, file, line, c.mode, 0);
        EXPECT_EQ(stacktrace, c.stacktrace) << c.mode;
        EXPECT_EQ(stripped, c.stripped) << c.mode;
    }

    // A thread the runtime does not know gets nothing.
    std::string stripped, stacktrace, file = "Player.cpp";
    int line = 1;
    // This thread is never attached, unlike the one in the postprocessing test. Both texts start
    // empty, so anything the hook added would show.
    std::thread([&] { Scripting::ScriptStackTraceHook("m", stripped, stacktrace, 0, file, line, 1, 0); })
        .join();
    EXPECT_TRUE(stacktrace.empty());

    // A failing extraction is reported on the console and leaves the entry as it was.
    SetUtilityValue<uint8_t>("failStackTrace", 1);
    ConsoleCapture console;
    // Given a value again, because the check above left it empty and an untouched text could not
    // be told from a cleared one.
    stacktrace = "given";
    Scripting::ScriptStackTraceHook("m", stripped, stacktrace, 0, file, line, 1, 0);
    EXPECT_EQ(stacktrace, "given");
    EXPECT_NE(console.Text().find("Failed to extract qorv stacktrace from Log message\n"), std::string::npos);
}

TEST_F(ScriptingInvocationTest, InstalledInTheLogTheHookGivesErrorsTheirManagedStackTrace)
{
    SetUtilityValue<QorvString*>("stackTrace", qorv::vm::String::New("  at Game.Runner.Update ()"));
    const ScriptStackTraceCallback previous = GetScriptStackTraceCallback();
    SetScriptStackTraceCallback(&Scripting::ScriptStackTraceHook);
    LogCapture log;
    LogMessage("broken", 0, "Runner.cpp", 7, kLogModeError);
    // The callback is shared by the whole process, so the earlier one is restored before an ASSERT
    // can leave the test.
    SetScriptStackTraceCallback(previous);
    ASSERT_EQ(log.Messages().size(), 1u);
    // The log joins the message and the stripped trace with a line break, and the file and line
    // passed to LogMessage close the entry.
    EXPECT_EQ(log.Messages()[0].message, "broken\nstripped:   at Game.Runner.Update ()\n[Runner.cpp line 7]");
}
} // namespace
