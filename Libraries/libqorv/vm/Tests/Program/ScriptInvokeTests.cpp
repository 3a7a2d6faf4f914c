// The generated script program driven the way the engine drives it: only through the runtime's
// flat entries. A behaviour's Update runs through qorv_runtime_invoke, its effect lands in the
// object, and an exception thrown in its body comes back through the out-parameter; methods
// declared extern reach the functions the engine registered under their names.
#include <gtest/gtest.h>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>
#include "Libraries/libqorv/vm/QorvApi.h"
#include "Scripts/Calls.h"
#include "Scripts/Counter.h"
#include "Scripts/Engine.h"
#include "Scripts/GenericInstances.h"
#include "Scripts/Mover.h"
#include "mscorlib/Exception.h"

void QorvRegisterProgram();

namespace qorv::vm::test
{

namespace
{

std::string Utf8(QorvString* string)
{
    std::string out;
    if (string == nullptr)
        return "(null)";
    for (int32_t i = 0; i < qorv_string_length(string); ++i)
        out += static_cast<char>(qorv_string_chars(string)[i]);
    return out;
}

// The engine's functions: Mover.Boost registered without a parameter list, Engine.Scale with its
// exact one; Engine.Unbound has none.
float EngineBoost(Scripts_Mover_t* self, float factor)
{
    self->speed *= factor;
    return self->speed;
}

int32_t EngineScale(int32_t value, Scripts_Counter_t* counter)
{
    counter->value *= value;
    return counter->value;
}

class ScriptInvokeTest : public ::testing::Test
{
protected:
    // A runtime of its own for each test, started through the flat entries.
    void SetUp() override
    {
        // The metadata lives at "<generated folder>/Metadata/global-metadata.dat".
        const std::filesystem::path metadata(QORV_TEST_METADATA);
        qorv_set_unhandled_exception_policy(0);
        qorv_set_data_dir(metadata.parent_path().parent_path().string().c_str());
        qorv_add_internal_call("Scripts.Mover::Boost", reinterpret_cast<const void*>(&EngineBoost));
        qorv_add_internal_call("Scripts.Engine::Scale(System.Int32,Scripts.Counter&)",
                               reinterpret_cast<const void*>(&EngineScale));
        QorvRegisterProgram();
        ASSERT_TRUE(qorv_init("QORV Root Domain", "v2.0.50727"))
            << "the runtime did not start on the generated metadata";
    }

    void TearDown() override
    {
        qorv_shutdown();
        qorv_set_data_dir("");
    }

    static QorvClass* Scripts(const char* name)
    {
        const QorvAssemblyDefinition* assembly = qorv_domain_assembly_open(qorv_domain_get(), "Scripts.dll");
        return assembly == nullptr ? nullptr
                                   : qorv_class_from_name(qorv_assembly_get_image(assembly), "Scripts", name);
    }

    // The engine's way to a message method: by name over the class's methods.
    static const QorvMethod* Method(QorvClass* klass, const char* name)
    {
        void* cursor = nullptr;
        while (const QorvMethod* method = qorv_class_get_methods(klass, &cursor))
            if (std::strcmp(qorv_method_get_name(method), name) == 0)
                return method;
        return nullptr;
    }

    template <class T> static T Unboxed(QorvObject* boxed)
    {
        return *static_cast<T*>(qorv_object_unbox(boxed));
    }
};

TEST_F(ScriptInvokeTest, UpdateRunsThroughTheEngineEntryAndHandsItsExceptionBack)
{
    QorvClass* moverClass = Scripts("Mover");
    ASSERT_NE(moverClass, nullptr);
    QorvObject* object = qorv_object_new(moverClass);
    ASSERT_NE(object, nullptr);
    QorvException* exception = nullptr;
    qorv_runtime_object_init_exception(object, &exception);
    EXPECT_EQ(exception, nullptr);
    Scripts_Mover_t* mover = reinterpret_cast<Scripts_Mover_t*>(object);
    EXPECT_EQ(mover->speed, 2.5f) << "the constructor ran";

    const QorvMethod* update = Method(moverClass, "Update");
    ASSERT_NE(update, nullptr);
    EXPECT_EQ(qorv_method_get_param_count(update), 0u);
    for (int frame = 0; frame < 3; ++frame)
    {
        EXPECT_EQ(qorv_runtime_invoke(update, object, nullptr, &exception), nullptr);
        EXPECT_EQ(exception, nullptr);
    }
    EXPECT_EQ(mover->frames, 3);
    EXPECT_EQ(mover->position, 7.5f);
    // The engine reads fields by name and offset.
    QorvField* frames = qorv_class_get_field_from_name(moverClass, "frames");
    ASSERT_NE(frames, nullptr);
    EXPECT_EQ(*reinterpret_cast<int32_t*>(reinterpret_cast<uint8_t*>(object) + qorv_field_get_offset(frames)),
              3);

    // A throwing body: the exception comes back, nothing propagates, the frame did not count.
    mover->failWith = qorv_string_new("the mover is blocked");
    EXPECT_EQ(qorv_runtime_invoke(update, object, nullptr, &exception), nullptr);
    ASSERT_NE(exception, nullptr);
    EXPECT_STREQ(qorv_class_get_name(qorv_object_get_class(&exception->object)), "Exception");
    EXPECT_EQ(Utf8(exception->message), "the mover is blocked");
    EXPECT_EQ(mover->frames, 3);
    // Without an out-parameter the exception is dropped.
    EXPECT_NO_THROW(qorv_runtime_invoke(update, object, nullptr, nullptr));

    mover->failWith = nullptr;
    qorv_runtime_invoke(update, object, nullptr, &exception);
    EXPECT_EQ(exception, nullptr) << "a call after a failure starts without an exception";
    EXPECT_EQ(mover->frames, 4);
}

TEST_F(ScriptInvokeTest, AValueTypeMethodRunsOnAValueInANativeBuffer)
{
    Scripts_Counter_t counter = {40};
    int32_t amount = 2;
    void* arguments[] = {&amount};
    QorvException* exception = nullptr;
    QorvObject* result =
        qorv_runtime_invoke(Method(Scripts("Counter"), "Add"), &counter, arguments, &exception);
    EXPECT_EQ(exception, nullptr);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(Unboxed<int32_t>(result), 42);
    EXPECT_EQ(counter.value, 42) << "the method ran on the buffer itself";
}

TEST_F(ScriptInvokeTest, BoxedArgumentsAreConvertedAndByReferenceOnesWrittenBack)
{
    QorvClass* calls = Scripts("Calls");
    QorvException* exception = nullptr;

    int32_t twentyOne = 21;
    QorvObject* twice[] = {
        qorv_value_box(qorv_class_from_type(qorv_method_get_param(Method(calls, "Twice"), 0)), &twentyOne)};
    QorvObject* doubled =
        qorv_runtime_invoke_convert_args(Method(calls, "Twice"), nullptr, twice, 1, &exception);
    ASSERT_NE(doubled, nullptr);
    EXPECT_EQ(Unboxed<int32_t>(doubled), 42);

    // A null value-type argument passed by value reads as the default value.
    QorvObject* none[] = {nullptr};
    EXPECT_EQ(Unboxed<int32_t>(
                  qorv_runtime_invoke_convert_args(Method(calls, "Twice"), nullptr, none, 1, &exception)),
              0);

    // A by-reference value type given as null receives a new default-valued object.
    int32_t five = 5;
    QorvObject* bump[] = {
        nullptr,
        qorv_value_box(qorv_class_from_type(qorv_method_get_param(Method(calls, "Bump"), 1)), &five)};
    qorv_runtime_invoke_convert_args(Method(calls, "Bump"), nullptr, bump, 2, &exception);
    ASSERT_NE(bump[0], nullptr);
    EXPECT_EQ(qorv_object_get_class(bump[0]), Scripts("Counter"));
    EXPECT_EQ(Unboxed<Scripts_Counter_t>(bump[0]).value, 5);
    qorv_runtime_invoke_convert_args(Method(calls, "Bump"), nullptr, bump, 2, &exception);
    EXPECT_EQ(Unboxed<Scripts_Counter_t>(bump[0]).value, 10) << "the boxed value itself was updated";

    // A by-reference nullable: an empty one goes in, the filled value comes back boxed.
    QorvObject* fill[] = {nullptr, bump[1]};
    qorv_runtime_invoke_convert_args(Method(calls, "Fill"), nullptr, fill, 2, &exception);
    EXPECT_EQ(exception, nullptr);
    ASSERT_NE(fill[0], nullptr);
    EXPECT_STREQ(qorv_class_get_name(qorv_object_get_class(fill[0])), "Int32");
    EXPECT_EQ(Unboxed<int32_t>(fill[0]), 5);
    qorv_runtime_invoke_convert_args(Method(calls, "Fill"), nullptr, fill, 2, &exception);
    EXPECT_EQ(Unboxed<int32_t>(fill[0]), 10);

    // References pass through.
    QorvObject* text[] = {&qorv_string_new("echo")->object};
    EXPECT_EQ(qorv_runtime_invoke_convert_args(Method(calls, "Echo"), nullptr, text, 1, &exception), text[0]);
}

// A boxed argument of a class the parameter does not take is never read as the parameter: not as
// a value of another size (by reference or not), nor as a reference of another class.
TEST_F(ScriptInvokeTest, AnArgumentOfAnotherClassRaisesInsteadOfBeingReinterpreted)
{
    QorvClass* calls = Scripts("Calls");
    QorvClass* int32 = qorv_class_from_type(qorv_method_get_param(Method(calls, "Twice"), 0));
    int32_t seven = 7;
    QorvObject* number = qorv_value_box(int32, &seven);
    Scripts_Counter_t counter{};
    counter.value = 3;
    QorvObject* boxedCounter = qorv_value_box(Scripts("Counter"), &counter);
    QorvObject* text = &qorv_string_new("seven")->object;
    struct Case
    {
        const char* method;
        std::vector<QorvObject*> arguments;
        const char* message;
    };
    const Case cases[] = {
        {"Twice",
         {boxedCounter},
         "Object of type 'Scripts.Counter' cannot be converted to type 'System.Int32'."},
        {"Twice", {text}, "Object of type 'System.String' cannot be converted to type 'System.Int32'."},
        {"Bump",
         {number, number},
         "Object of type 'System.Int32' cannot be converted to type 'Scripts.Counter'."},
        {"Echo", {number}, "Object of type 'System.Int32' cannot be converted to type 'System.String'."},
    };
    for (const Case& c : cases)
    {
        std::vector<QorvObject*> arguments = c.arguments;
        QorvException* exception = nullptr;
        EXPECT_EQ(qorv_runtime_invoke_convert_args(Method(calls, c.method), nullptr, arguments.data(),
                                                   int32_t(arguments.size()), &exception),
                  nullptr)
            << c.method;
        ASSERT_NE(exception, nullptr) << c.method;
        EXPECT_STREQ(qorv_class_get_name(qorv_object_get_class(&exception->object)), "ArgumentException");
        EXPECT_EQ(Utf8(exception->message), c.message);
    }
    EXPECT_EQ(Unboxed<int32_t>(number), 7) << "the boxed number was not written as a counter";
}

TEST_F(ScriptInvokeTest, AConstructorWithoutAnObjectMakesOne)
{
    QorvClass* moverClass = Scripts("Mover");
    QorvException* exception = nullptr;
    QorvObject* made =
        qorv_runtime_invoke_convert_args(Method(moverClass, ".ctor"), nullptr, nullptr, 0, &exception);
    EXPECT_EQ(exception, nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(qorv_object_get_class(made), moverClass);
    EXPECT_EQ(reinterpret_cast<Scripts_Mover_t*>(made)->speed, 2.5f);
}

TEST_F(ScriptInvokeTest, AConstructorRunOnAnExistingObjectAnswersThatObject)
{
    QorvClass* moverClass = Scripts("Mover");
    QorvObject* object = qorv_object_new(moverClass);
    ASSERT_NE(object, nullptr);
    QorvException* exception = nullptr;
    QorvObject* result =
        qorv_runtime_invoke_convert_args(Method(moverClass, ".ctor"), object, nullptr, 0, &exception);
    EXPECT_EQ(exception, nullptr);
    EXPECT_EQ(result, object);
    EXPECT_EQ(reinterpret_cast<Scripts_Mover_t*>(object)->speed, 2.5f) << "the constructor ran on it";
}

TEST_F(ScriptInvokeTest, ExternMethodsCallTheEngineFunctionsRegisteredUnderTheirNames)
{
    QorvException* exception = nullptr;
    QorvObject* object = qorv_object_new(Scripts("Mover"));
    qorv_runtime_object_init(object);
    float factor = 4.0f;
    void* boostArguments[] = {&factor};
    QorvObject* boosted =
        qorv_runtime_invoke(Method(Scripts("Mover"), "Boost"), object, boostArguments, &exception);
    EXPECT_EQ(exception, nullptr);
    ASSERT_NE(boosted, nullptr);
    EXPECT_EQ(Unboxed<float>(boosted), 10.0f);
    EXPECT_EQ(reinterpret_cast<Scripts_Mover_t*>(object)->speed, 10.0f);

    // Called from converted code directly, with a by-reference struct.
    Scripts_Counter_t counter = {6};
    EXPECT_EQ(Scripts_Engine_Scale_Wrapper(7, &counter, nullptr), 42);
    EXPECT_EQ(counter.value, 42);

    // No function under the name: System.MissingMethodException with the name as its message
    // (this core library has no such class; System.Exception stands in), on every call.
    for (int call = 0; call < 2; ++call)
    {
        qorv_runtime_invoke(Method(Scripts("Engine"), "Unbound"), nullptr, nullptr, &exception);
        ASSERT_NE(exception, nullptr);
        EXPECT_EQ(Utf8(exception->message), "Scripts.Engine::Unbound()");
    }
}

TEST_F(ScriptInvokeTest, ThreadsEnteringAMethodForTheFirstTimeTogetherSeeItsUsages)
{
    // A fresh start clears the method's initialised flag and its slots.
    qorv_shutdown();
    QorvRegisterProgram();
    ASSERT_TRUE(qorv_init("QORV Root Domain", "v2.0.50727"));

    constexpr int kThreads = 8;
    std::atomic<int> ready{0};
    QorvString* results[kThreads] = {};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back(
            [&, i]
            {
                QorvThread* thread = qorv_thread_attach(qorv_domain_get());
                ++ready;
                while (ready.load() < kThreads)
                    std::this_thread::yield();
                results[i] = Scripts_Calls_Label(nullptr);
                qorv_thread_detach(thread);
            });
    for (std::thread& thread : threads)
        thread.join();
    for (int i = 0; i < kThreads; ++i)
    {
        EXPECT_EQ(Utf8(results[i]), "Scripts.Calls") << "thread " << i;
        EXPECT_EQ(results[i], results[0]) << "one string object per literal";
    }
}

} // namespace

} // namespace qorv::vm::test
