// The core library's internal calls, through the managed methods that converted code calls:
// refused calls, element stores with widening, copies, range checks, handles and value types.
#include <gtest/gtest.h>
#include <cstring>
#include <functional>
#include <string>
#include <vector>
#include "Libraries/libqorv/gc/GCHandle.h"
#include "Libraries/libqorv/gc/GarbageCollector.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "mscorlib/ActivationServices.h"
#include "mscorlib/Activator.h"
#include "mscorlib/AppDomain.h"
#include "mscorlib/Array.h"
#include "mscorlib/Buffer.h"
#include "mscorlib/CilGenericCMethod.h"
#include "mscorlib/CilGenericMethod.h"
#include "mscorlib/CilPropertyInfo.h"
#include "mscorlib/Exception.h"
#include "mscorlib/GCHandle.h"
#include "mscorlib/Marshal.h"
#include "mscorlib/MethodBuilder.h"
#include "mscorlib/ModuleBuilder.h"
#include "mscorlib/Object.h"
#include "mscorlib/RealProxy.h"
#include "mscorlib/RemotingServices.h"
#include "mscorlib/RuntimeFieldHandle.h"
#include "mscorlib/RuntimeHelpers.h"
#include "mscorlib/SocketException.h"
#include "mscorlib/String.h"
#include "mscorlib/TypeBuilder.h"
#include "mscorlib/ValueType.h"
#include "mscorlib/Version.h"
#include "TestSupport/ScriptRuntime/ManagedValues.h"
#include "TestSupport/ScriptRuntime/ScriptRuntimeTest.h"

// Calls the internal calls directly as C++ functions and checks each result, or the managed
// exception it raises, against a running script runtime. Tests build managed objects with the
// fixture's helpers, pass them through casts to the managed struct types, and read elements and
// boxes back through the vm classes. A raised exception comes out of Raised as an object, or null
// when the body returned, so a test can go on to check that a refused call left its target
// unchanged. EXPECT_RAISES leaves the test at once when nothing was raised, while a wrong
// exception class is recorded and the test continues.
void QorvRegisterProgram();

namespace qorv::corlib::test
{

namespace
{

using qorv::test::ClassName;
using qorv::test::Raised;
using qorv::test::Utf8;

// The managed exception `body` raises, or null.
#define EXPECT_RAISES(body, className)                                                                       \
    do                                                                                                       \
    {                                                                                                        \
        QorvException* raised_ = Raised([&] { body; });                                                      \
        ASSERT_NE(raised_, nullptr) << #body;                                                                \
        EXPECT_EQ(ClassName(&raised_->object), className) << #body << ": " << Utf8(raised_->message);        \
    } while (false)

// Fixture for the tests below. The base class is given the core library's metadata and the
// registration function; the static helpers here need the runtime it starts, since they allocate
// managed objects and look up classes in qorv_defaults.
class InternalCallsTest : public qorv::test::ScriptRuntimeTest
{
protected:
    InternalCallsTest() : ScriptRuntimeTest(MSCORLIB_METADATA, &QorvRegisterProgram) {}

    // Boxing goes through the address of the local copy, so T must have the size and layout of the
    // class's value: 1.5 is a double for Double, 0.25f a float for Single. A plain int passed for
    // an Int16 class would compile as well, which is why callers spell the type out, as in
    // int16_t{-7}.
    template <class T> static QorvObject* Box(QorvClass* klass, T value)
    {
        return vm::Object::Box(klass, &value);
    }

    // Gives the same object under the struct type that converted code uses. Nothing is converted
    // or copied, so a change made through one pointer is seen through the other.
    static System_Array_t* Managed(QorvArray* array) { return reinterpret_cast<System_Array_t*>(array); }

    // Allocates a new one-dimensional Int32 array on the managed heap at each call. It serves both
    // as test data and as the lengths, lower bounds and indices that the array calls take.
    static QorvArray* Ints(std::vector<int32_t> values)
    {
        QorvArray* array =
            vm::Array::NewFromElementClass(qorv_defaults.int32Class, static_cast<int32_t>(values.size()));
        for (size_t i = 0; i < values.size(); ++i)
            vm::Array::Element<int32_t>(array, i) = values[i];
        return array;
    }

    // Copies the elements out, so a whole array can be compared in one EXPECT_EQ. The element type
    // is not checked: pass Int32 arrays only, since the read is done in 4-byte steps.
    static std::vector<int32_t> Values(QorvArray* array)
    {
        std::vector<int32_t> values(static_cast<size_t>(array->maxLength));
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = vm::Array::Element<int32_t>(array, i);
        return values;
    }

    // Finds a core library class that qorv_defaults is not used for here, and initialises it
    // before a test boxes values of it or reads its size.
    static QorvClass* CoreClass(const char* namespaceName, const char* name)
    {
        QorvClass* klass = vm::Class::FromName(qorv_defaults.corlib, namespaceName, name);
        // EXPECT and not ASSERT: a gtest ASSERT returns without a value and cannot stand in a
        // function that returns a pointer. A missing class is therefore recorded as a failure,
        // skips Init and comes back as null.
        EXPECT_NE(klass, nullptr) << name;
        if (klass != nullptr)
            vm::Class::Init(klass);
        return klass;
    }
};

// Each refused call raises System.NotSupportedException whose message is its source position,
// then the fixed text; no call returns.
TEST_F(InternalCallsTest, UnsupportedCallsRaiseNotSupportedWithTheirText)
{
    // One refused call and the end of the message it must give. The arguments are mostly null,
    // which is enough because the call has to raise before it uses them.
    struct Case
    {
        std::function<void()> call;
        // The part after the fixed "Unsupported internal call for QORV:" text, beginning with
        // Class::Method. It is compared exactly, quotes and full stop included.
        const char* tail;
    };
    const std::string emit = " - System.Reflection.Emit is not supported.";
    const std::string remoting = " - System.Runtime.Remoting is not supported.";
    // The rows fall into two kinds: those with a quoted explanation of their own, and those that
    // share one closing sentence for Reflection.Emit or Remoting.
    const std::vector<Case> cases = {
        {[] { System_AppDomain_InternalGetProcessGuid(nullptr, nullptr); },
         "AppDomain::InternalGetProcessGuid - \"This icall is only used in "
         "System.Runtime.Remoting.RemotingConfiguraiton.ProcessId.\""},
        {[] { System_AppDomain_InternalSetContext(nullptr, nullptr); },
         "AppDomain::InternalSetContext - \"This icall is only used in the System.Runtime.Remoting "
         "namespace.\""},
        {[] { System_String_RedirectToCreateString(nullptr, nullptr); },
         "String::RedirectToCreateString - \"All String constructors should be redirected to "
         "String.CreateString.\""},
        {[] { System_Reflection_CilGenericCMethod_get_ReflectedType(nullptr, nullptr); },
         "CilGenericCMethod::get_ReflectedType - \"This icall is not supported by qorv.\""},
        {[] { System_Reflection_CilGenericMethod_get_ReflectedType(nullptr, nullptr); },
         "CilGenericMethod::get_ReflectedType - \"This icall is not supported by qorv.\""},
        {[] { System_Reflection_CilPropertyInfo_GetTypeModifiers(nullptr, false, nullptr); },
         "CilPropertyInfo::GetTypeModifiers - \"This icall is not supported by qorv.\""},
        {[] { System_Reflection_Emit_MethodBuilder_MakeGenericMethod(nullptr, nullptr, nullptr); },
         "MethodBuilder::MakeGenericMethod - System.Reflection.Emit is not supported."},
        {[] { System_Reflection_Emit_ModuleBuilder_RegisterToken(nullptr, nullptr, 0, nullptr); },
         "ModuleBuilder::RegisterToken - System.Reflection.Emit is not supported."},
        {[] { System_Reflection_Emit_ModuleBuilder_getToken(nullptr, nullptr, nullptr); },
         "ModuleBuilder::getToken - System.Reflection.Emit is not supported."},
        {[] { System_Reflection_Emit_TypeBuilder_create_generic_class(nullptr, nullptr); },
         "TypeBuilder::create_generic_class - System.Reflection.Emit is not supported."},
        {[] { System_Reflection_Emit_TypeBuilder_create_runtime_class(nullptr, nullptr, nullptr); },
         "TypeBuilder::create_runtime_class - System.Reflection.Emit is not supported."},
        {[] { System_Reflection_Emit_TypeBuilder_get_IsGenericParameter(nullptr, nullptr); },
         "TypeBuilder::get_IsGenericParameter - System.Reflection.Emit is not supported."},
        {[] { System_Reflection_Emit_TypeBuilder_setup_internal_class(nullptr, nullptr, nullptr); },
         "TypeBuilder::setup_internal_class - System.Reflection.Emit is not supported."},
        {[] { System_Runtime_Remoting_RemotingServices_GetVirtualMethod(nullptr, nullptr, nullptr); },
         "RemotingServices::GetVirtualMethod - System.Runtime.Remoting is not supported."},
        {[] {
             System_Runtime_Remoting_Activation_ActivationServices_EnableProxyActivation(nullptr, true,
                                                                                         nullptr);
         },
         "ActivationServices::EnableProxyActivation - System.Runtime.Remoting is not supported."},
        {[] {
             System_Runtime_Remoting_Proxies_RealProxy_InternalGetTransparentProxy(nullptr, nullptr, nullptr);
         },
         "RealProxy::InternalGetTransparentProxy - System.Runtime.Remoting is not supported."},
        {[] { System_Runtime_Remoting_Proxies_RealProxy_InternalGetProxyType(nullptr, nullptr, nullptr); },
         "RealProxy::InternalGetProxyType - System.Runtime.Remoting is not supported."},
    };
    // Guards the size of the table, so a row cannot be dropped unnoticed. Adding or removing a row
    // means changing this number too.
    EXPECT_EQ(cases.size(), 17u);
    for (const Case& c : cases)
    {
        // Null here means that the call returned normally, which is a failure for each row.
        QorvException* raised = Raised(c.call);
        ASSERT_NE(raised, nullptr) << c.tail;
        EXPECT_EQ(ClassName(&raised->object), "System.NotSupportedException");
        const std::string message = Utf8(raised->message);
        const std::string tail = std::string(" : Unsupported internal call for QORV:") + c.tail;
        // Strictly longer, for two reasons: the sizes are unsigned, so a shorter message would
        // make the subtraction below wrap to a huge position, and one more character must exist in
        // front of the tail for the last check to read.
        ASSERT_GT(message.size(), tail.size()) << message;
        EXPECT_EQ(message.substr(message.size() - tail.size()), tail);
        // The source position changes whenever the calling source is edited, so its text is not
        // compared. Only the closing bracket directly before the tail is checked.
        EXPECT_EQ(message[message.size() - tail.size() - 1], ')')
            << "the source position comes first: " << message;
    }
}

// An extern method the runtime has no function for is resolved by name at each call, and none
// answers.
TEST_F(InternalCallsTest, CallsWithoutARuntimeFunctionRaiseMissingMethod)
{
    // Two rounds, because the lookup happens at each call: the second must fail in the same way as
    // the first, and not go on with something a failed lookup left behind.
    for (int call = 0; call < 2; ++call)
    {
        QorvException* raised =
            Raised([] { System_Net_Sockets_SocketException_WSAGetLastError_internal(nullptr); });
        ASSERT_NE(raised, nullptr) << "call " << call;
        EXPECT_EQ(ClassName(&raised->object), "System.MissingMethodException");
        // Searches for the full method name with its empty parameter list anywhere in the message,
        // so the wording around it is left open.
        EXPECT_NE(
            Utf8(raised->message).find("System.Net.Sockets.SocketException::WSAGetLastError_internal()"),
            std::string::npos)
            << Utf8(raised->message);
    }
}

// Storing a boxed value into an element of another primitive type: stored when every value of
// the source fits, refused otherwise; values that are no numbers are refused with a cast error.
TEST_F(InternalCallsTest, StoresWidenPrimitiveValuesOrRefuseThem)
{
    // The three ways a store can end: the value is written, the two types are both primitive but
    // the conversion could lose values (ArgumentException), or the value does not count as a
    // number for this element (InvalidCastException).
    enum Outcome
    {
        kStored,
        kNotWidening,
        kCast
    };
    struct Case
    {
        const char* what;
        // The boxed source; its class, not a separate column, tells the store what type it
        // converts from.
        QorvObject* value;
        QorvClass* element;
        Outcome outcome;
        // Looked at for kStored rows only; the refused rows put 0 here. The expected numbers are
        // exactly representable as a double, -123456789012 included since it is below 2^53 in
        // size, so an exact comparison works.
        double stored; // read back as a double
    };
    // A structure made from one 32-bit integer. Its bits equal those of an Int32 5, so the cast
    // error in the last row can only come from its class.
    QorvClass* gcHandle = CoreClass("System.Runtime.InteropServices", "GCHandle");
    // The pair of types decides, not the value at hand: UInt32 1 would fit into an Int32 and 1.5
    // into a Single, yet both are refused. UInt16 65535 shows that the source is extended without
    // a sign, as a signed reading would give -1. Boolean and IntPtr sources give the cast error,
    // while a Byte going into a Boolean is a primitive pair that does not widen.
    const std::vector<Case> cases = {
        {"Int16 into Int32", Box(qorv_defaults.int16Class, int16_t{-7}), qorv_defaults.int32Class, kStored,
         -7},
        {"UInt16 into Int32", Box(qorv_defaults.uint16Class, uint16_t{65535}), qorv_defaults.int32Class,
         kStored, 65535},
        {"UInt32 into Int32", Box(qorv_defaults.uint32Class, uint32_t{1}), qorv_defaults.int32Class,
         kNotWidening, 0},
        {"Int32 into UInt32", Box(qorv_defaults.int32Class, int32_t{1}), qorv_defaults.uint32Class,
         kNotWidening, 0},
        {"Double into Single", Box(qorv_defaults.doubleClass, 1.5), qorv_defaults.singleClass, kNotWidening,
         0},
        {"Double into Int32", Box(qorv_defaults.doubleClass, 1.5), qorv_defaults.int32Class, kNotWidening, 0},
        {"Int64 into Double", Box(qorv_defaults.int64Class, int64_t{-123456789012}),
         qorv_defaults.doubleClass, kStored, -123456789012.0},
        {"Single into Double", Box(qorv_defaults.singleClass, 0.25f), qorv_defaults.doubleClass, kStored,
         0.25},
        {"Byte into Boolean", Box(qorv_defaults.byteClass, uint8_t{1}), qorv_defaults.booleanClass,
         kNotWidening, 0},
        {"Boolean into Int32", Box(qorv_defaults.booleanClass, true), qorv_defaults.int32Class, kCast, 0},
        {"IntPtr into Int64", Box(qorv_defaults.intPtrClass, intptr_t{5}), qorv_defaults.int64Class, kCast,
         0},
        {"structure into Int32", Box(gcHandle, int32_t{5}), qorv_defaults.int32Class, kCast, 0},
    };
    for (const Case& c : cases)
    {
        // Adds the row's description to each failure message inside this loop, since all rows
        // share the same checks.
        SCOPED_TRACE(c.what);
        // Element 1 is the target; its neighbours show a store that writes past it.
        QorvArray* array = vm::Array::NewFromElementClass(c.element, 3);
        // The elements only: a class's instance size is its boxed size, header included.
        uint8_t* elements = static_cast<uint8_t*>(vm::Array::GetFirstElementAddress(array));
        // The stride is taken from the array's own class. For an Int32 array it is 4, so the
        // target covers bytes 4 to 7 of the 12 that are filled below.
        const size_t elementSize = vm::Array::GetElementSize(array->object.klass);
        // A non-zero pattern, so that a stray write of zero bytes shows as well. An eight-byte
        // write into a four-byte element, for instance, would change the neighbour after it.
        memset(elements, 0x11, 3 * elementSize);
        // A copy of the bytes rather than a pointer, to compare with after the store has run.
        const std::vector<uint8_t> before(elements, elements + 3 * elementSize);
        QorvException* raised =
            Raised([&] { System_Array_SetValueImpl(Managed(array), c.value, 1, nullptr); });
        if (c.outcome == kStored)
        {
            // gtest evaluates the streamed message only when the check fails, so raised is not
            // dereferenced while it is null.
            ASSERT_EQ(raised, nullptr) << Utf8(raised->message);
            QorvObject* read = System_Array_GetValueImpl(Managed(array), 1, nullptr);
            // The box is read according to the element class. Rows that store use Int32 or Double
            // elements; a stored row with another element type needs its own branch here, or its
            // box would be read as an Int32.
            const double value = c.element == qorv_defaults.doubleClass
                                     ? *static_cast<double*>(vm::Object::Unbox(read))
                                     : *static_cast<int32_t*>(vm::Object::Unbox(read));
            EXPECT_EQ(value, c.stored);
            // The target is element 1, so the first elementSize bytes belong to element 0, and
            // those from 2 * elementSize on to element 2.
            EXPECT_EQ(0, memcmp(before.data(), elements, elementSize)) << "the element before is kept";
            EXPECT_EQ(0, memcmp(before.data() + 2 * elementSize, elements + 2 * elementSize, elementSize))
                << "the element after is kept";
            continue;
        }
        ASSERT_NE(raised, nullptr) << "the element kept its old value";
        if (c.outcome == kNotWidening)
        {
            EXPECT_EQ(ClassName(&raised->object), "System.ArgumentException");
            EXPECT_EQ(Utf8(raised->message), "not a widening conversion");
            // The parameter name is a field of the argument exception's larger struct, hence the
            // cast, which fits because this branch expects System.ArgumentException.
            EXPECT_EQ(Utf8(reinterpret_cast<QorvArgumentException*>(raised)->paramName), "value");
        }
        else
            EXPECT_EQ(ClassName(&raised->object), "System.InvalidCastException");
        // Compares all three elements, the target included: the refusal has to come before the
        // first byte is written.
        EXPECT_EQ(0, memcmp(before.data(), elements, before.size())) << "a refused store writes nothing";
    }

    QorvArray* numbers = Ints({1, 2});
    // A reference type as the source also ends in the cast error. The message names both types
    // without their namespaces.
    QorvException* cast = Raised(
        [&] { System_Array_SetValueImpl(Managed(numbers), &vm::String::New("x")->object, 0, nullptr); });
    ASSERT_NE(cast, nullptr);
    EXPECT_EQ(Utf8(cast->message), "Unable to cast object of type 'String' to type 'Int32'.");
}

// Positions and ranges outside the array raise before anything is read or written; negative
// counts and offsets included.
TEST_F(InternalCallsTest, ReadsClearsAndCopiesCheckTheirRanges)
{
    QorvArray* numbers = Ints({1, 2, 3, 4});
    // One below the start, the first position past the end, and the lowest 32-bit value, which
    // would still be far out of range if it were scaled to an offset.
    for (int32_t position : {-1, 4, INT32_MIN})
    {
        EXPECT_RAISES(System_Array_GetValueImpl(Managed(numbers), position, nullptr),
                      "System.IndexOutOfRangeException");
        // The value is null here and the position is still what gets reported, so the range check
        // does not depend on a usable value.
        EXPECT_RAISES(System_Array_SetValueImpl(Managed(numbers), nullptr, position, nullptr),
                      "System.IndexOutOfRangeException");
    }
    // A start and an element count, either of which may be negative.
    struct Range
    {
        int32_t index, count;
    };
    // With four elements, {3, 2} ends at 5 and {0, 5} starts well but runs over. The two INT32_MAX
    // rows are there for the sum: index + count does not fit into 32 signed bits, and a wrapped,
    // negative end would pass a plain comparison with the length.
    for (Range r : std::vector<Range>{{-1, 2}, {1, -1}, {3, 2}, {0, 5}, {INT32_MAX, 2}, {2, INT32_MAX}})
        EXPECT_RAISES(System_Array_ClearInternal(Managed(numbers), r.index, r.count, nullptr),
                      "System.IndexOutOfRangeException");
    // None of the refused clears has touched an element. The same array then takes a valid clear
    // of elements 1 and 2.
    EXPECT_EQ(Values(numbers), (std::vector<int32_t>{1, 2, 3, 4}));
    System_Array_ClearInternal(Managed(numbers), 1, 2, nullptr);
    EXPECT_EQ(Values(numbers), (std::vector<int32_t>{1, 0, 0, 4}));

    // Marshal copies from native memory into the elements [startIndex, startIndex + length).
    const int32_t native[4] = {7, 8, 9, 10};
    // The managed signature takes the native pointer as an integer of pointer size.
    const intptr_t source = reinterpret_cast<intptr_t>(native);
    QorvArray* target = Ints({0, 0, 0});
    // The exception tells the cause apart: a negative start or length is
    // ArgumentOutOfRangeException, a range that ends past the array (2 + 2 > 3) is
    // ArgumentException, and a null array is ArgumentNullException.
    EXPECT_RAISES(System_Runtime_InteropServices_Marshal_Copy_IntPtr_Int32Array_Int32_Int32(source, target,
                                                                                            -1, 2, nullptr),
                  "System.ArgumentOutOfRangeException");
    EXPECT_RAISES(System_Runtime_InteropServices_Marshal_Copy_IntPtr_Int32Array_Int32_Int32(source, target, 0,
                                                                                            -2, nullptr),
                  "System.ArgumentOutOfRangeException");
    EXPECT_RAISES(System_Runtime_InteropServices_Marshal_Copy_IntPtr_Int32Array_Int32_Int32(source, target, 2,
                                                                                            2, nullptr),
                  "System.ArgumentException");
    EXPECT_RAISES(System_Runtime_InteropServices_Marshal_Copy_IntPtr_Int32Array_Int32_Int32(source, nullptr,
                                                                                            0, 1, nullptr),
                  "System.ArgumentNullException");
    EXPECT_EQ(Values(target), (std::vector<int32_t>{0, 0, 0}));
    // startIndex applies to the array and not to the native side: reading begins at native[0], so
    // 7 and 8 land in elements 1 and 2.
    System_Runtime_InteropServices_Marshal_Copy_IntPtr_Int32Array_Int32_Int32(source, target, 1, 2, nullptr);
    EXPECT_EQ(Values(target), (std::vector<int32_t>{0, 7, 8}));

    // Buffer.BlockCopy counts bytes.
    QorvArray* from = Ints({0x01020304, 0x05060708});
    QorvArray* to = Ints({0, 0});
    // Offsets and count are tested for their sign first, each on its own, and give
    // ArgumentOutOfRangeException.
    EXPECT_RAISES(System_Buffer_BlockCopy(Managed(from), -1, Managed(to), 0, 4, nullptr),
                  "System.ArgumentOutOfRangeException");
    EXPECT_RAISES(System_Buffer_BlockCopy(Managed(from), 0, Managed(to), -4, 4, nullptr),
                  "System.ArgumentOutOfRangeException");
    EXPECT_RAISES(System_Buffer_BlockCopy(Managed(from), 0, Managed(to), 0, -1, nullptr),
                  "System.ArgumentOutOfRangeException");
    // Both arrays are 8 bytes long. Here 4 + 5 = 9 runs past the source, and in the next call 5 +
    // 4 = 9 runs past the target; each is an ArgumentException.
    EXPECT_RAISES(System_Buffer_BlockCopy(Managed(from), 4, Managed(to), 0, 5, nullptr),
                  "System.ArgumentException");
    EXPECT_RAISES(System_Buffer_BlockCopy(Managed(from), 0, Managed(to), 5, 4, nullptr),
                  "System.ArgumentException");
    EXPECT_RAISES(System_Buffer_BlockCopy(nullptr, 0, Managed(to), 0, 4, nullptr),
                  "System.ArgumentNullException");
    EXPECT_EQ(Values(to), (std::vector<int32_t>{0, 0}));
    // The internal form reports a range that does not fit (1 + 8 = 9 of 8 bytes) by returning
    // false, where the public method raises.
    EXPECT_FALSE(System_Buffer_BlockCopyInternal(Managed(from), 1, Managed(to), 0, 8, nullptr));
    // Byte offset 4 is the second Int32, so that element arrives whole in the first one of the
    // target.
    System_Buffer_BlockCopy(Managed(from), 4, Managed(to), 0, 4, nullptr);
    EXPECT_EQ(Values(to), (std::vector<int32_t>{0x05060708, 0}));
    // The source bytes are 04 03 02 01 08 07 06 05 in little-endian order. Moving the first six up
    // by two gives 04 03 04 03 02 01 08 07, which reads as 0x03040304 and 0x07080102. A forward
    // byte copy would read bytes it had already overwritten.
    System_Buffer_BlockCopy(Managed(from), 0, Managed(from), 2, 6, nullptr); // overlapping: moved
    EXPECT_EQ(Values(from), (std::vector<int32_t>{0x03040304, 0x07080102}));
    EXPECT_EQ(System_Buffer_ByteLength(Managed(from), nullptr), 8);

    // Dimensions outside [0, rank).
    EXPECT_RAISES(System_Array_GetLength(Managed(numbers), 1, nullptr), "System.IndexOutOfRangeException");
    EXPECT_RAISES(System_Array_GetLowerBound(Managed(numbers), -1, nullptr),
                  "System.IndexOutOfRangeException");
    EXPECT_EQ(System_Array_GetLength(Managed(numbers), 0, nullptr), 4);
}

// The fast copy unboxes objects into a value-type array, copies between related reference types
// and leaves unrelated ones to the general path.
TEST_F(InternalCallsTest, FastCopyUnboxesAndRefusesUnrelatedClasses)
{
    // Elements 0 and 2 get boxes, and element 1 stays null.
    QorvArray* objects = vm::Array::NewFromElementClass(qorv_defaults.objectClass, 3);
    vm::Array::Element<QorvObject*>(objects, 0) = Box(qorv_defaults.int32Class, int32_t{5});
    vm::Array::Element<QorvObject*>(objects, 2) = Box(qorv_defaults.int32Class, int32_t{-6});
    QorvArray* numbers = Ints({9, 9, 9, 9});
    // Three objects go to positions 1 to 3, so the 9 at position 0 is kept. The null in the middle
    // becomes 0, the zero value of the element type, and does not make the copy fail.
    EXPECT_TRUE(System_Array_FastCopy(Managed(objects), 0, Managed(numbers), 1, 3, nullptr));
    EXPECT_EQ(Values(numbers), (std::vector<int32_t>{9, 5, 0, -6}));

    // Now a string stands between two good boxes, which makes the object array only partly
    // convertible.
    vm::Array::Element<QorvObject*>(objects, 1) = &vm::String::New("no number")->object;
    EXPECT_FALSE(System_Array_FastCopy(Managed(objects), 0, Managed(numbers), 0, 3, nullptr));
    // The target starts at 0 this time, so a copy that stopped at the string would have left 5 in
    // place of the 9. The unchanged array shows that the elements are checked before any is
    // written.
    EXPECT_EQ(Values(numbers), (std::vector<int32_t>{9, 5, 0, -6}));

    QorvArray* strings = vm::Array::NewFromElementClass(qorv_defaults.stringClass, 2);
    QorvArray* exceptions = vm::Array::NewFromElementClass(qorv_defaults.exceptionClass, 2);
    // All elements of both arrays are null, so the refusal comes from the two element classes and
    // not from the contents.
    EXPECT_FALSE(System_Array_FastCopy(Managed(strings), 0, Managed(exceptions), 0, 2, nullptr));
    // 1 + 4 reaches position 5 of a four-element array. Ranges that do not fit return false here
    // too, and raise nothing.
    EXPECT_FALSE(System_Array_FastCopy(Managed(numbers), 0, Managed(numbers), 1, 4, nullptr))
        << "past the end";
    EXPECT_FALSE(System_Array_FastCopy(Managed(numbers), -1, Managed(numbers), 0, 1, nullptr));
    // Source and target overlap by two elements. From {9, 5, 0, -6} the result is {9, 9, 5, 0};
    // copying forward one element at a time would spread the first 9 over the whole array.
    EXPECT_TRUE(System_Array_FastCopy(Managed(numbers), 0, Managed(numbers), 1, 3, nullptr));
    EXPECT_EQ(Values(numbers), (std::vector<int32_t>{9, 9, 5, 0}));
}

// An array class the converter did not emit cannot be made at run time; the message says how to
// have it emitted.
TEST_F(InternalCallsTest, ArraysOfTypesNotEmittedRaiseWithAdvice)
{
    QorvObject* int32Type =
        reinterpret_cast<QorvObject*>(vm::Reflection::GetTypeObject(qorv_defaults.int32Class->byValueType));
    QorvArray* lengths = Ints({2, 3});
    // The counterpart of the refusal below: Int32 arrays exist in the program, so the same call
    // makes one. Null lower bounds ask for an array that starts at 0.
    QorvArray* made = reinterpret_cast<QorvArray*>(System_Array_CreateInstanceImpl(
        reinterpret_cast<System_Type_t*>(int32Type), Ints({3}), nullptr, nullptr));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->maxLength, 3);
    EXPECT_EQ(made->object.klass->elementClass, qorv_defaults.int32Class);

    // A class that exists in the metadata but has no array class to go with it, so the call gets
    // as far as looking for one.
    QorvClass* voidClass = CoreClass("System", "Void");
    QorvObject* type = reinterpret_cast<QorvObject*>(vm::Reflection::GetTypeObject(voidClass->byValueType));
    QorvException* raised = Raised(
        [&] {
            System_Array_CreateInstanceImpl(reinterpret_cast<System_Type_t*>(type), lengths, nullptr,
                                            nullptr);
        });
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(ClassName(&raised->object), "System.InvalidOperationException");
    const std::string message = Utf8(raised->message);
    // rfind with position 0 can match only at the very start, so this tests the prefix without
    // scanning the rest of the message.
    EXPECT_EQ(message.rfind("Unable to create an array of type 'System.Void'.", 0), 0u) << message;
    EXPECT_NE(message.find("so please define a private static field like this:\n\nprivate static "
                           "System.Void[] _unused;\n\n"),
              std::string::npos)
        << message;
}

// Arrays with bounds: indices are checked per dimension and turned into the storage position
// (the last dimension varies fastest); clones keep the bounds.
TEST_F(InternalCallsTest, IndicesOfArraysWithBoundsMapToTheirElements)
{
    QorvObject* int32Type =
        reinterpret_cast<QorvObject*>(vm::Reflection::GetTypeObject(qorv_defaults.int32Class->byValueType));
    // Two dimensions of lengths 2 and 3 with lower bounds 1 and -1: the first index runs from 1 to
    // 2, the second from -1 to 1, for six elements in all.
    QorvArray* grid = reinterpret_cast<QorvArray*>(System_Array_CreateInstanceImpl(
        reinterpret_cast<System_Type_t*>(int32Type), Ints({2, 3}), Ints({1, -1}), nullptr));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(System_Array_get_Rank(Managed(grid), nullptr), 2);
    EXPECT_EQ(System_Array_GetLength(Managed(grid), 1, nullptr), 3);
    EXPECT_EQ(System_Array_GetLowerBound(Managed(grid), 1, nullptr), -1);
    // The rank is 2, so dimension 2 is the first one that does not exist.
    EXPECT_RAISES(System_Array_GetLength(Managed(grid), 2, nullptr), "System.IndexOutOfRangeException");

    System_Array_SetValue_Object_Int32Array(Managed(grid), Box(qorv_defaults.int32Class, int32_t{42}),
                                            Ints({2, 0}), nullptr);
    // Reads the storage directly, past the index calculation. Each index has its lower bound
    // subtracted, and the first is then multiplied by the length of the second dimension: 1 * 3 +
    // 1 = 4.
    EXPECT_EQ(vm::Array::Element<int32_t>(grid, 4), 42) << "(2 - 1) * 3 + (0 + 1)";
    QorvObject* read = System_Array_GetValue_Int32Array(Managed(grid), Ints({2, 0}), nullptr);
    EXPECT_EQ(*static_cast<int32_t*>(vm::Object::Unbox(read)), 42);
    // One index at a time is just outside, below and above, in each dimension. {1, 2} has to be
    // caught per dimension: it works out to 0 * 3 + 3 = 3, a valid storage position that belongs
    // to {2, -1}.
    for (std::vector<int32_t> outside : {std::vector<int32_t>{0, 0}, {3, 0}, {1, -2}, {1, 2}})
        EXPECT_RAISES(System_Array_GetValue_Int32Array(Managed(grid), Ints(outside), nullptr),
                      "System.IndexOutOfRangeException");
    // The number of indices must equal the rank; a single index is not taken as a position in
    // storage.
    EXPECT_RAISES(System_Array_GetValue_Int32Array(Managed(grid), Ints({1}), nullptr),
                  "System.ArgumentException");
    EXPECT_RAISES(System_Array_GetValue_Int32Array(Managed(grid), nullptr, nullptr),
                  "System.ArgumentNullException");
    EXPECT_RAISES(System_Array_SetValue_Object_Int32Array(Managed(grid), nullptr, nullptr, nullptr),
                  "System.ArgumentNullException");

    // A new object with the same class, bounds and contents. The storage position of the 42 is the
    // same because the bounds were copied with it.
    QorvArray* copy = reinterpret_cast<QorvArray*>(System_Array_Clone(Managed(grid), nullptr));
    ASSERT_NE(copy, grid);
    EXPECT_EQ(copy->object.klass, grid->object.klass);
    EXPECT_EQ(System_Array_GetLowerBound(Managed(copy), 0, nullptr), 1);
    EXPECT_EQ(vm::Array::Element<int32_t>(copy, 4), 42);
}

// Native text and bytes, and instances made without their constructor.
TEST_F(InternalCallsTest, MarshalReadsNativeMemoryAndActivatorSkipsConstructors)
{
    // Five bytes before the terminator. The last two are one character in UTF-8, so the managed
    // string has length 4; reading each byte as a character would give 5.
    const char narrow[] = "caf\xC3\xA9";
    const char16_t wide[] = u"wide";
    EXPECT_EQ(
        System_Runtime_InteropServices_Marshal_PtrToStringAnsi(reinterpret_cast<intptr_t>(narrow), nullptr)
            ->length,
        4);
    EXPECT_EQ(Utf8(System_Runtime_InteropServices_Marshal_PtrToStringUni(reinterpret_cast<intptr_t>(wide),
                                                                         nullptr)),
              "wide");
    // A zero pointer gives a null string and not an exception or an empty string.
    EXPECT_EQ(System_Runtime_InteropServices_Marshal_PtrToStringAnsi(0, nullptr), nullptr);
    EXPECT_EQ(System_Runtime_InteropServices_Marshal_PtrToStringUni(0, nullptr), nullptr);
    uint8_t bytes[4] = {1, 2, 3, 4};
    // The second argument is a byte offset added to the pointer; reading back through the same
    // offset must give the 9.
    System_Runtime_InteropServices_Marshal_WriteByte(reinterpret_cast<intptr_t>(bytes), 2, 9, nullptr);
    EXPECT_EQ(System_Runtime_InteropServices_Marshal_ReadByte(reinterpret_cast<intptr_t>(bytes), 2, nullptr),
              9);
    EXPECT_EQ(System_Runtime_InteropServices_Marshal_GetLastWin32Error(nullptr), 0);
    EXPECT_FALSE(
        System_Runtime_Remoting_RemotingServices_IsTransparentProxy(&vm::String::New("x")->object, nullptr));

    QorvClass* version = CoreClass("System", "Version");
    QorvObject* type = reinterpret_cast<QorvObject*>(vm::Reflection::GetTypeObject(version->byValueType));
    // The type object is all the call gets. The instance must have exactly that class.
    QorvObject* made =
        System_Activator_CreateInstanceInternal(reinterpret_cast<System_Type_t*>(type), nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->klass, version);
    EXPECT_EQ(reinterpret_cast<System_Version_t*>(made)->_Major, 0) << "no constructor ran";
    QorvObject* uninitialised =
        System_Runtime_Remoting_Activation_ActivationServices_AllocateUninitializedClassInstance(
            reinterpret_cast<System_Type_t*>(type), nullptr);
    ASSERT_NE(uninitialised, nullptr);
    // Each way of making an instance returns a fresh object, not a shared one.
    EXPECT_NE(uninitialised, made);
}

// A pinned handle answers the address of the data; other handles answer -2.
TEST_F(InternalCallsTest, PinnedHandlesAnswerTheAddressOfTheData)
{
    QorvArray* numbers = Ints({1, 2});
    // The third argument chooses the kind of handle: 2 makes the normal one and 3, further down,
    // the pinned one. The array is the same in both cases, so the different answers come from the
    // handle alone.
    const int32_t normal =
        System_Runtime_InteropServices_GCHandle_GetTargetHandle(&numbers->object, 0, 2, nullptr);
    EXPECT_EQ(System_Runtime_InteropServices_GCHandle_GetAddrOfPinnedObject(normal, nullptr), -2);
    // Although it has no address to give, the handle still leads to its object.
    EXPECT_EQ(System_Runtime_InteropServices_GCHandle_GetTarget(normal, nullptr), &numbers->object);
    System_Runtime_InteropServices_GCHandle_FreeHandle(normal, nullptr);

    const int32_t pinned =
        System_Runtime_InteropServices_GCHandle_GetTargetHandle(&numbers->object, 0, 3, nullptr);
    // For an array the address is that of the first element, not of the object with its header.
    // Native code can use it directly as a pointer to the data.
    EXPECT_EQ(System_Runtime_InteropServices_GCHandle_GetAddrOfPinnedObject(pinned, nullptr),
              reinterpret_cast<intptr_t>(vm::Array::GetFirstElementAddress(numbers)));
    System_Runtime_InteropServices_GCHandle_FreeHandle(pinned, nullptr);

    QorvString* text = vm::String::New("pin");
    const int32_t pinnedText =
        System_Runtime_InteropServices_GCHandle_GetTargetHandle(&text->object, 0, 3, nullptr);
    // For a string it is the address of the first character.
    EXPECT_EQ(System_Runtime_InteropServices_GCHandle_GetAddrOfPinnedObject(pinnedText, nullptr),
              reinterpret_cast<intptr_t>(text->chars));
    // The offset must agree with the layout of the string struct, because code that adds it to a
    // string reference expects to arrive at the characters.
    EXPECT_EQ(System_Runtime_CompilerServices_RuntimeHelpers_get_OffsetToStringData(nullptr),
              reinterpret_cast<intptr_t>(text->chars) - reinterpret_cast<intptr_t>(text));
    System_Runtime_InteropServices_GCHandle_FreeHandle(pinnedText, nullptr);

    QorvArray* objects = vm::Array::NewFromElementClass(qorv_defaults.objectClass, 1);
    // The elements of this array are references, and the request to pin it is refused although its
    // only element is null: the class decides.
    EXPECT_RAISES(System_Runtime_InteropServices_GCHandle_GetTargetHandle(&objects->object, 0, 3, nullptr),
                  "System.ArgumentException");
}

// Boxed structures compare and hash field by field; fields the runtime does not compare itself
// come back in pairs.
TEST_F(InternalCallsTest, ValueTypesCompareTheirFields)
{
    QorvClass* gcHandle = CoreClass("System.Runtime.InteropServices", "GCHandle");
    QorvObject* a = Box(gcHandle, int32_t{7});
    // A separate box with the same value, so equality cannot come from comparing the two
    // references.
    QorvObject* b = Box(gcHandle, int32_t{7});
    QorvObject* c = Box(gcHandle, int32_t{8});
    EXPECT_TRUE(System_ValueType_Equals(reinterpret_cast<System_ValueType_t*>(a), b, nullptr));
    EXPECT_FALSE(System_ValueType_Equals(reinterpret_cast<System_ValueType_t*>(a), c, nullptr));
    // The same number in a box of another class is not equal: the classes are compared as well as
    // the contents.
    EXPECT_FALSE(System_ValueType_Equals(reinterpret_cast<System_ValueType_t*>(a),
                                         Box(qorv_defaults.int32Class, 7), nullptr));
    QorvArray* fields = nullptr;
    // The structure's only integer is its hash code. The runtime can read such a field itself, so
    // the output array stays null and nothing is left for the managed side to add.
    EXPECT_EQ(System_ValueType_InternalGetHashCode(a, &fields, nullptr), 7);
    EXPECT_EQ(fields, nullptr);
    EXPECT_RAISES(System_ValueType_InternalEquals(a, nullptr, &fields, nullptr),
                  "System.ArgumentNullException");

    // CilEnumInfo holds a type, an array and a string array: references handed back in pairs.
    QorvClass* info = CoreClass("System", "CilEnumInfo");
    // instanceSize counts the object header too, so this buffer is somewhat larger than the value
    // that gets boxed. Zero bytes make the three references null.
    std::vector<uint8_t> value(info->instanceSize, 0);
    QorvObject* x = vm::Object::Box(info, value.data());
    QorvObject* y = vm::Object::Box(info, value.data());
    // False together with an array means undecided, not unequal. Three fields, each with its value
    // from x and from y, make six entries; the managed Equals then compares the pairs and here
    // answers true.
    EXPECT_FALSE(System_ValueType_InternalEquals(x, y, &fields, nullptr));
    ASSERT_NE(fields, nullptr);
    EXPECT_EQ(fields->maxLength, 6);
    EXPECT_TRUE(System_ValueType_Equals(reinterpret_cast<System_ValueType_t*>(x), y, nullptr));
}

// The boxes of fields the runtime does not compare itself are new objects: a collection while the
// later ones (or the array) are allocated must not take the earlier ones.
TEST_F(InternalCallsTest, BoxedFieldsSurviveCollectionsWhileTheyAreMade)
{
    // TypedReference: three IntPtr fields, boxed as they are handed back.
    QorvClass* reference = CoreClass("System", "TypedReference");
    intptr_t words[] = {11, 22, 33};
    // Boxing reads as many bytes as the value has. If the structure were larger than the three
    // words, it would read past the end of the array.
    ASSERT_EQ(reference->instanceSize - vm::kObjectHeaderSize, sizeof(words));
    QorvObject* x = vm::Object::Box(reference, words);
    QorvObject* y = vm::Object::Box(reference, words);
    QorvArray* equalFields = nullptr;
    QorvArray* hashFields = nullptr;
    // With this switch on, each new box or array starts a collection, so an earlier box that
    // nothing keeps reachable is lost right away and not by chance. Only plain calls stand before
    // the switch is turned off again: an ASSERT in between could leave the test and keep it on for
    // later ones.
    gc::GarbageCollector::SetCollectBeforeEachAllocation(true);
    const bool equal = System_ValueType_InternalEquals(x, y, &equalFields, nullptr);
    System_ValueType_InternalGetHashCode(x, &hashFields, nullptr);
    // Boxes of the same size take the blocks of any box that was collected.
    for (int i = 0; i < 12; ++i)
        Box(qorv_defaults.intPtrClass, intptr_t{-1});
    // The checks come after this line, which is why the result of the comparison was kept in a
    // variable.
    gc::GarbageCollector::SetCollectBeforeEachAllocation(false);

    EXPECT_FALSE(equal) << "the pairs are handed back to be compared";
    // The comparison hands back each field twice, once from each object, and the hash code hands
    // it back once, both in field order.
    const struct
    {
        QorvArray* fields;
        std::vector<intptr_t> values;
    } results[] = {{equalFields, {11, 11, 22, 22, 33, 33}}, {hashFields, {11, 22, 33}}};
    for (const auto& result : results)
    {
        ASSERT_NE(result.fields, nullptr);
        ASSERT_EQ(result.fields->maxLength, static_cast<int32_t>(result.values.size()));
        for (size_t i = 0; i < result.values.size(); ++i)
        {
            QorvObject* box = vm::Array::Element<QorvObject*>(result.fields, i);
            ASSERT_EQ(box->klass, qorv_defaults.intPtrClass) << "box " << i << " was collected";
            // A block that was freed and used again by a filler box would still have the IntPtr
            // class and pass the check above, but would hold -1 here.
            EXPECT_EQ(*static_cast<intptr_t*>(vm::Object::Unbox(box)), result.values[i]);
        }
    }
}

// An array of values without references is filled from the field's data; arrays of references and
// fields without data are refused before anything is written.
TEST_F(InternalCallsTest, ArraysAreInitialisedFromFieldData)
{
    // A constant field, chosen because its value is known and is eight bytes long, as much as the
    // two-element Int32 array holds.
    QorvField* maxValue = vm::Class::GetFieldFromName(qorv_defaults.int64Class, "MaxValue");
    ASSERT_NE(maxValue, nullptr);
    QorvArray* ints = Ints({1, 2});
    // The handle is just the field pointer in a struct. Without the attribute that marks a field
    // as having data, the call refuses it.
    EXPECT_RAISES(
        System_Runtime_CompilerServices_RuntimeHelpers_InitializeArray(
            Managed(ints), System_RuntimeFieldHandle_t{reinterpret_cast<intptr_t>(maxValue)}, nullptr),
        "System.ArgumentException");
    EXPECT_EQ(Values(ints), (std::vector<int32_t>{1, 2})) << "a constant without data is not copied";

    QorvArray* strings = vm::Array::NewFromElementClass(qorv_defaults.stringClass, 1);
    // The field is the same one that was refused above, yet the message is about references: the
    // array's element type is checked before the field is.
    QorvException* references = Raised(
        [&]
        {
            System_Runtime_CompilerServices_RuntimeHelpers_InitializeArray(
                Managed(strings), System_RuntimeFieldHandle_t{reinterpret_cast<intptr_t>(maxValue)}, nullptr);
        });
    ASSERT_NE(references, nullptr);
    EXPECT_EQ(Utf8(references->message), "Cannot initialize array containing references");
    EXPECT_EQ(Utf8(reinterpret_cast<QorvArgumentException*>(references)->paramName), "array");

    // The same constant, seen as data of the field: its eight bytes fill two 32-bit elements.
    QorvType withData = *maxValue->type;
    withData.attrs |= kFieldAttributeHasFieldRVA;
    const QorvType* original = maxValue->type;
    maxValue->type = &withData;
    QorvException* raised = Raised(
        [&]
        {
            System_Runtime_CompilerServices_RuntimeHelpers_InitializeArray(
                Managed(ints), System_RuntimeFieldHandle_t{reinterpret_cast<intptr_t>(maxValue)}, nullptr);
        });
    // Put back before the checks: the field belongs to the runtime and outlives this test, while
    // withData is gone when the function ends. Raised hands an exception back as a value, so this
    // line runs even if the call is refused.
    maxValue->type = original;
    EXPECT_EQ(raised, nullptr);
    // Int64.MaxValue is 0x7FFFFFFFFFFFFFFF. In little-endian order its low half, 0xFFFFFFFF, comes
    // first and reads as -1; the high half is 0x7FFFFFFF.
    EXPECT_EQ(Values(ints), (std::vector<int32_t>{-1, 0x7FFFFFFF}));
}

} // namespace

} // namespace qorv::corlib::test
