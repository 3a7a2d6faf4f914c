// The engine's flat entries over a started runtime: the entries that do more than forward, and
// the iteration and ownership conventions.
#include <gtest/gtest.h>
#include <string>
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/InternalCalls.h"
#include "Libraries/libqorv/vm/QorvApi.h"
#include "Libraries/libqorv/vm/Tests/RuntimeProgram.h"

namespace qorv::vm::test
{

namespace
{

using QorvApiTest = StartedRuntimeTest;

// Its address is all the registration test needs; the body never runs there.
void EngineFunction() {}

TEST_F(QorvApiTest, NewObjectOfAClassWhoseConstructorThrowsIsNullEachTime)
{
    QorvClass* broken = ClassOf(m_Program->broken);
    // The counter is read first and compared as a difference, so class constructor runs from
    // before this test do not disturb the check.
    const int runs = RuntimeProgramBrokenCctorCount();
    EXPECT_EQ(qorv_object_new(broken), nullptr);
    EXPECT_EQ(qorv_object_new(broken), nullptr);
    EXPECT_EQ(RuntimeProgramBrokenCctorCount(), runs + 1) << "the class constructor is not retried";
    // A class whose constructor succeeds still allocates after the failures above, which ties the
    // null results to the broken class and not to the allocator.
    QorvObject* config = qorv_object_new(ClassOf(m_Program->config));
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(qorv_object_get_class(config), ClassOf(m_Program->config));
}

TEST_F(QorvApiTest, InvokeHandsTheExceptionBackInsteadOfRaisingIt)
{
    QorvClass* broken = ClassOf(m_Program->broken);
    const QorvMethod* cctor = Class::GetCCtor(broken);
    ASSERT_NE(cctor, nullptr);
    QorvException* exception = nullptr;
    // The class constructor is invoked like an ordinary static method, with no object and no
    // arguments. The thrown exception arrives through the fourth argument and the result is null.
    EXPECT_EQ(qorv_runtime_invoke(cctor, nullptr, nullptr, &exception), nullptr);
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(ClassName(exception), "InvalidOperationException");
    // Without an out-parameter the exception is dropped.
    EXPECT_EQ(Raised([&] { qorv_runtime_invoke(cctor, nullptr, nullptr, nullptr); }), nullptr);
    // A method without code: System.ExecutionEngineException naming it.
    const QorvMethod* speak = Class::GetMethodFromName(ClassOf(m_Program->animal), "Speak", 1);
    ASSERT_NE(speak, nullptr);
    ASSERT_EQ(speak->methodPointer, nullptr);
    // The out-parameter still holds the InvalidOperationException from the first call, so the
    // class name check below is what proves that this call replaced it.
    qorv_runtime_invoke(speak, nullptr, nullptr, &exception);
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(ClassName(exception), "ExecutionEngineException");
    EXPECT_EQ(Utf8(exception->message), "Attempting to call method 'Game.Animal::Speak' for which no ahead "
                                        "of time (AOT) code was generated.");
}

TEST_F(QorvApiTest, ParametersPastTheCountAreNull)
{
    const QorvMethod* configure = Class::GetMethodFromName(ClassOf(m_Program->marked), "Configure", 4);
    ASSERT_NE(configure, nullptr);
    EXPECT_EQ(qorv_method_get_param_count(configure), 4u);
    // Parameter indices start at zero: with four parameters, 3 is the last valid index and 4 is
    // the first that answers null.
    EXPECT_NE(qorv_method_get_param(configure, 3), nullptr);
    EXPECT_EQ(qorv_method_get_param(configure, 4), nullptr);
    EXPECT_EQ(qorv_method_is_instance(configure), 1);
}

TEST_F(QorvApiTest, TypeNamesAreCopiesTheCallerFrees)
{
    QorvClass* dog = ClassOf(m_Program->dog);
    char* name = qorv_type_get_name(qorv_class_get_type(dog));
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, "Game.Dog");
    // The type name is the caller's own buffer and goes back through qorv_free. The name and
    // namespace read from the class below are not freed.
    qorv_free(name);
    EXPECT_STREQ(qorv_class_get_name(dog), "Dog");
    EXPECT_STREQ(qorv_class_get_namespace(dog), "Game");
    // The round trip from class to type to reflection object and back must end at the same class
    // record.
    EXPECT_EQ(qorv_class_from_system_type(qorv_type_get_object(qorv_class_get_type(dog))), dog);
}

TEST_F(QorvApiTest, IteratorsEndWithNull)
{
    QorvClass* holder = ClassOf(m_Program->holder);
    Class::Init(holder);
    // The cursor carries the position between calls, so a walk starts from null and passes the
    // same variable until the end.
    void* cursor = nullptr;
    std::string names;
    while (QorvField* field = qorv_class_get_fields(holder, &cursor))
        names += std::string(qorv_field_get_name(field)) + ";";
    EXPECT_EQ(names, "a;named;");
    // A finished cursor keeps answering null and does not start the walk over.
    EXPECT_EQ(qorv_class_get_fields(holder, &cursor), nullptr);
}

TEST_F(QorvApiTest, InternalCallsRegisterThroughTheEntry)
{
    const void* function = reinterpret_cast<const void*>(&EngineFunction);
    qorv_add_internal_call("ApiTest.Engine::Call", function);
    // The function was registered without a parameter list, so resolving the name with its
    // signature must still find it.
    EXPECT_EQ(InternalCalls::Resolve("ApiTest.Engine::Call(System.Int32)"), function);
}

} // namespace

} // namespace qorv::vm::test
