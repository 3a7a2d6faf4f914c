// What stack traces are made of: the frames of the calling thread and of an exception's trace,
// and the names, declaring types and parameters of the methods and types in them.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Libraries/libqorv/vm/Runtime.h"
#include "mscorlib/Exception.h"
#include "mscorlib/MemberInfo.h"
#include "mscorlib/MethodBase.h"
#include "mscorlib/ParameterInfo.h"
#include "mscorlib/StackFrame.h"
#include "mscorlib/StackTrace.h"
#include "mscorlib/Type.h"
#include "TestSupport/ScriptRuntime/ManagedValues.h"
#include "TestSupport/ScriptRuntime/ScriptRuntimeTest.h"

// Runs the reflection and stack trace functions against a live runtime and compares their answers
// with the runtime's own class and method records. A test finds a class or method by name, wraps
// it in its managed object, and queries that object through virtual slots, so the override of the
// object's real class is what runs. Traces are built in two ways: from an exception whose trace
// array is filled by hand, which gives exact expectations, and from the running thread, where the
// checks compare one capture with another because the depth is not known in advance.
void QorvRegisterProgram();

namespace qorv::corlib::test
{

namespace
{

using qorv::test::ClassName;
using qorv::test::Raised;
using qorv::test::Utf8;

class StackTraceMembersTest : public qorv::test::ScriptRuntimeTest
{
protected:
    StackTraceMembersTest() : ScriptRuntimeTest(MSCORLIB_METADATA, &QorvRegisterProgram) {}

    // The class is initialised before it is handed out, because callers go on to create objects of
    // it or look up its methods.
    static QorvClass* CoreClass(const char* namespaceName, const char* name)
    {
        QorvClass* klass = vm::Class::FromName(qorv_defaults.corlib, namespaceName, name);
        EXPECT_NE(klass, nullptr) << name;
        vm::Class::Init(klass);
        return klass;
    }

    // The method object, reached as a MemberInfo (its members are called through their slots).
    static QorvObject* MethodObject(QorvClass* klass, const char* name, int32_t parameters)
    {
        // The parameter count selects the overload: Substring with 2 is the (startIndex, length)
        // form, not the one that takes a start alone.
        const QorvMethod* method = vm::Class::GetMethodFromName(klass, name, parameters);
        EXPECT_NE(method, nullptr) << name;
        return reinterpret_cast<QorvObject*>(vm::Reflection::GetMethodObject(method, nullptr));
    }

    // The call dispatches on the member's own class, so this one helper serves methods,
    // constructors and types alike.
    static std::string Name(QorvObject* member)
    {
        return Utf8(codegen::CallVirtual<QorvString*>(member, System_Reflection_MemberInfo_get_Name_Slot));
    }
    static QorvObject* DeclaringType(QorvObject* member)
    {
        return codegen::CallVirtual<QorvObject*>(member, System_Reflection_MemberInfo_get_DeclaringType_Slot);
    }
    // Tests compare the result by address, which relies on the runtime giving the same type object
    // for a class on every request.
    static QorvObject* TypeObject(QorvClass* klass)
    {
        return reinterpret_cast<QorvObject*>(vm::Reflection::GetTypeObject(klass->byValueType));
    }

    // A StackTrace made by its (skip, need file information) constructor.
    static System_Diagnostics_StackTrace_t* CurrentTrace(int32_t skip)
    {
        QorvClass* traceClass = CoreClass("System.Diagnostics", "StackTrace");
        // Object::New does not run a constructor, so the one under test is called explicitly on
        // the next line.
        auto* trace = reinterpret_cast<System_Diagnostics_StackTrace_t*>(vm::Object::New(traceClass));
        System_Diagnostics_StackTrace_ctor_Int32_Boolean(trace, skip, true, nullptr);
        return trace;
    }
};

TEST_F(StackTraceMembersTest, MethodsAnswerTheirNamesOwnersAndParameters)
{
    QorvObject* substring = MethodObject(qorv_defaults.stringClass, "Substring", 2);
    EXPECT_EQ(Name(substring), "Substring");
    EXPECT_EQ(DeclaringType(substring), TypeObject(qorv_defaults.stringClass));

    QorvArray* parameters =
        codegen::CallVirtual<QorvArray*>(substring, System_Reflection_MethodBase_GetParameters_Slot);
    ASSERT_NE(parameters, nullptr);
    // Fatal on a mismatch, since the loop below indexes two elements.
    ASSERT_EQ(parameters->maxLength, 2);
    const char* const names[] = {"startIndex", "length"};
    for (int32_t i = 0; i < 2; ++i)
    {
        auto* parameter =
            vm::Array::Element<System_Reflection_ParameterInfo_t*>(parameters, static_cast<size_t>(i));
        ASSERT_NE(parameter, nullptr);
        EXPECT_EQ(reinterpret_cast<QorvObject*>(codegen::CallVirtual<System_Type_t*>(
                      parameter, System_Reflection_ParameterInfo_get_ParameterType_Slot)),
                  TypeObject(qorv_defaults.int32Class));
        EXPECT_EQ(
            Utf8(codegen::CallVirtual<QorvString*>(parameter, System_Reflection_ParameterInfo_get_Name_Slot)),
            names[i]);
        EXPECT_EQ(codegen::CallVirtual<int32_t>(parameter, System_Reflection_ParameterInfo_get_Position_Slot),
                  i);
    }
    // The runtime keeps one parameter array per method: what a caller does to the answer must not
    // reach the next caller.
    vm::Array::Element<QorvObject*>(parameters, 0) = nullptr;
    // If the getter handed out the runtime's own array, the null just stored in element 0 would
    // show up in this second answer.
    QorvArray* again =
        codegen::CallVirtual<QorvArray*>(substring, System_Reflection_MethodBase_GetParameters_Slot);
    ASSERT_EQ(again->maxLength, 2);
    EXPECT_NE(vm::Array::Element<QorvObject*>(again, 0), nullptr);

    // The checks cover name, owner and parameter count but not the parameter's type, so they hold
    // whichever one-parameter constructor the lookup finds.
    QorvObject* constructor = MethodObject(CoreClass("System.Text", "StringBuilder"), ".ctor", 1);
    // The slot calls below dispatch on this class, so the check pins down whose overrides they
    // exercise.
    EXPECT_STREQ(constructor->klass->name, "CilCMethod");
    EXPECT_EQ(Name(constructor), ".ctor");
    EXPECT_EQ(DeclaringType(constructor), TypeObject(CoreClass("System.Text", "StringBuilder")));
    EXPECT_EQ(codegen::CallVirtual<QorvArray*>(constructor, System_Reflection_MethodBase_GetParameters_Slot)
                  ->maxLength,
              1);
}

TEST_F(StackTraceMembersTest, TypesAnswerTheirNamesThroughTheBaseMembers)
{
    QorvObject* builder = TypeObject(CoreClass("System.Text", "StringBuilder"));
    EXPECT_EQ(Name(builder), "StringBuilder");
    EXPECT_EQ(Utf8(codegen::CallVirtual<QorvString*>(builder, System_Type_get_Namespace_Slot)),
              "System.Text");

    // A type object that is not the runtime's own cannot answer.
    QorvObject* typeBuilder = vm::Object::New(CoreClass("System.Reflection.Emit", "TypeBuilder"));
    // No constructor has run on the TypeBuilder; the call is expected to be refused because of the
    // object's class. Raised returns the exception, or null when the body finishes normally, hence
    // the ASSERT before its class is read.
    QorvException* refused = Raised(
        [&] { codegen::CallVirtual<QorvString*>(typeBuilder, System_Reflection_MemberInfo_get_Name_Slot); });
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(ClassName(&refused->object), "System.NotSupportedException");
    refused = Raised([&] { codegen::CallVirtual<QorvString*>(typeBuilder, System_Type_get_Namespace_Slot); });
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(ClassName(&refused->object), "System.NotSupportedException");
}

TEST_F(StackTraceMembersTest, ExceptionTracesListTheirFramesInnermostFirst)
{
    // The exception is never thrown here, so the trace it carries is exactly the array stored
    // below.
    QorvException* exception = vm::Exception::GetSystemException();
    const QorvMethod* methods[] = {vm::Class::GetMethodFromName(qorv_defaults.stringClass, "Trim", 0),
                                   vm::Class::GetMethodFromName(qorv_defaults.stringClass, "Insert", 2)};
    // The elements are native method pointers rather than managed objects, which is why the array
    // is one of pointer-sized integers.
    QorvArray* trace = vm::Array::NewFromElementClass(qorv_defaults.intPtrClass, 2);
    for (size_t i = 0; i < 2; ++i)
        vm::Array::Element<const QorvMethod*>(trace, i) = methods[i];
    exception->trace = trace;

    QorvClass* traceClass = CoreClass("System.Diagnostics", "StackTrace");
    auto* stack = reinterpret_cast<System_Diagnostics_StackTrace_t*>(vm::Object::New(traceClass));
    System_Diagnostics_StackTrace_ctor_System_Exception_Boolean(
        stack, reinterpret_cast<System_Exception_t*>(exception), true, nullptr);
    ASSERT_EQ(System_Diagnostics_StackTrace_get_FrameCount(stack, nullptr), 2);
    // Frame i must come from array element i: frame 0 is Trim, the innermost, and frame 1 is
    // Insert, its caller. The order is kept, not reversed.
    for (int32_t i = 0; i < 2; ++i)
    {
        System_Diagnostics_StackFrame_t* frame = System_Diagnostics_StackTrace_GetFrame(stack, i, nullptr);
        ASSERT_NE(frame, nullptr);
        QorvObject* method =
            reinterpret_cast<QorvObject*>(System_Diagnostics_StackFrame_GetMethod(frame, nullptr));
        EXPECT_EQ(Name(method), methods[i]->name);
        EXPECT_EQ(System_Diagnostics_StackFrame_GetFileName(frame, nullptr), nullptr)
            << "no file is recorded";
        EXPECT_EQ(System_Diagnostics_StackFrame_GetFileLineNumber(frame, nullptr), 0);
    }
    // With two frames the valid indexes are 0 and 1. One past the end and a negative index both
    // answer null instead of raising.
    EXPECT_EQ(System_Diagnostics_StackTrace_GetFrame(stack, 2, nullptr), nullptr);
    EXPECT_EQ(System_Diagnostics_StackTrace_GetFrame(stack, -1, nullptr), nullptr);

    QorvException* refused = Raised(
        [&] { System_Diagnostics_StackTrace_ctor_System_Exception_Boolean(stack, nullptr, true, nullptr); });
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(ClassName(&refused->object), "System.ArgumentNullException");

    // Made without frames, a trace has none to give.
    auto* empty = reinterpret_cast<System_Diagnostics_StackTrace_t*>(vm::Object::New(traceClass));
    // No constructor has filled this object, so the getters must cope with fields as Object::New
    // leaves them.
    EXPECT_EQ(System_Diagnostics_StackTrace_get_FrameCount(empty, nullptr), 0);
    EXPECT_EQ(System_Diagnostics_StackTrace_GetFrame(empty, 0, nullptr), nullptr);
}

TEST_F(StackTraceMembersTest, CurrentTracesLeaveOutTheirOwnFramesAndTheSkippedOnes)
{
    System_Diagnostics_StackTrace_t* all = CurrentTrace(0);
    // The count may be zero, so nothing here demands a frame: the loop is then skipped, and so is
    // the skip-one check after it.
    const int32_t count = System_Diagnostics_StackTrace_get_FrameCount(all, nullptr);
    for (int32_t i = 0; i < count; ++i)
    {
        auto* method = reinterpret_cast<QorvReflectionMethod*>(System_Diagnostics_StackFrame_GetMethod(
            System_Diagnostics_StackTrace_GetFrame(all, i, nullptr), nullptr));
        // Fatal on null, because the next check reads through the pointer.
        ASSERT_NE(method, nullptr);
        // Both the class name and the namespace must match to fail, so a StackTrace class in some
        // other namespace would be accepted.
        EXPECT_FALSE(std::strcmp(method->method->declaringClass->name, "StackTrace") == 0 &&
                     std::strcmp(method->method->declaringClass->namespaceName, "System.Diagnostics") == 0)
            << "frame " << i << " is the trace's own";
    }
    if (count > 0)
    {
        // This capture is made from the same test body as the first, so the stack is equally deep
        // and skipping one frame must cost exactly one: 6 frames would become 5.
        EXPECT_EQ(System_Diagnostics_StackTrace_get_FrameCount(CurrentTrace(1), nullptr), count - 1);
    }
    // A skip larger than the depth must give an empty trace, not a negative count or an exception.
    EXPECT_EQ(System_Diagnostics_StackTrace_get_FrameCount(CurrentTrace(count + 5), nullptr), 0)
        << "skipping past the outermost frame leaves none";
}

} // namespace

} // namespace qorv::corlib::test
