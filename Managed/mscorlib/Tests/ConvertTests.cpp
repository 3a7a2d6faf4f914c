// System.Convert.ChangeType: the primitive types and texts among each other, nulls and the refusals.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/mscorlib/Internal/InvariantFormat.h"
#include "mscorlib/Convert.h"
#include "mscorlib/Exception.h"
#include "mscorlib/Type.h"
#include "TestSupport/ScriptRuntime/ManagedValues.h"
#include "TestSupport/ScriptRuntime/ScriptRuntimeTest.h"

// Checks System.Convert.ChangeType by turning the outcome of a conversion into one short text and
// comparing it with the expected one. A table pairs a target class and a value builder with that
// text; the fixture boxes the value, looks up the target's type object, runs the conversion and
// describes either the result or the raised exception. What such a text can't show, namely object
// identity, an exact single-precision value and the exception's message, is checked on the
// returned or raised object directly, through the overload that takes no format provider.
void QorvRegisterProgram();

namespace qorv::corlib::test
{
namespace
{
using qorv::test::ClassName;
using qorv::test::Raised;
using qorv::test::Utf8;

// The helpers are static so that the captureless lambdas in the tests can call them without a
// fixture pointer.
class ConvertTest : public qorv::test::ScriptRuntimeTest
{
protected:
    ConvertTest() : ScriptRuntimeTest(MSCORLIB_METADATA, &QorvRegisterProgram) {}

    // A null class gives a null type object, which is how the table asks for a conversion without
    // a target.
    static System_Type_t* TypeOf(QorvClass* klass)
    {
        return klass == nullptr
                   ? nullptr
                   : reinterpret_cast<System_Type_t*>(vm::Reflection::GetTypeObject(klass->byValueType));
    }
    // Boxing reads the bytes at the address of the parameter, so T must have exactly the size and
    // layout of the class's value. That is why the callers spell out int32_t(255) or 2.5f: a plain
    // 2.5 boxed as a Single would hand over a double's bytes.
    template <class T> static QorvObject* Box(QorvClass* klass, T value)
    {
        return vm::Object::Box(klass, &value);
    }
    static QorvObject* Text(const char* text) { return reinterpret_cast<QorvObject*>(vm::String::New(text)); }

    // "Int32:42", "null", or the class of the raised exception.
    static std::string Answer(QorvClass* target, QorvObject* value)
    {
        // Stays null when the call raises, so null alone doesn't tell a refusal from a null
        // result.
        QorvObject* result = nullptr;
        QorvException* raised = Raised(
            [&]
            {
                result = System_Convert_ChangeType_Object_System_Type_System_IFormatProvider(
                    value, TypeOf(target), nullptr, nullptr);
            });
        // The exception has to be looked at first; otherwise a refused conversion would be
        // reported as "null".
        if (raised != nullptr)
            return ClassName(reinterpret_cast<QorvObject*>(raised));
        if (result == nullptr)
            return "null";
        // The class name is part of the answer, so a result with the right text but the wrong type
        // fails too: a boxed Int64 of 42 gives "Int64:42", not "Int32:42". This name carries no
        // namespace, whereas the exception names in the table do.
        return std::string(result->klass->name) + ":" + Utf8(qorv::corlib::ToString(result));
    }
};

TEST_F(ConvertTest, ChangeTypeConvertsAmongThePrimitivesAndTexts)
{
    const auto& d = qorv_defaults;
    struct Case
    {
        QorvClass* target;
        // A builder rather than an object, so the managed value is created when its case runs and
        // the native table never has to hold managed objects.
        std::function<QorvObject*()> value;
        const char* answer;
    };
    // The limits are tried from both sides. 2147483647.4 rounds down to the largest Int32, while
    // 2147483647.5 is a tie whose even neighbour is 2147483648, one too many. An unsigned 2^63 is
    // one above the largest Int64. -0.4 rounds to zero before the range check and so fits UInt32,
    // and 1e19 lies above Int64 but below 2^64.
    const Case cases[] = {
        // Texts parse as the target's Parse does.
        {d.int32Class, [] { return Text(" 42 "); }, "Int32:42"},
        {d.int64Class, [] { return Text("-9223372036854775808"); }, "Int64:-9223372036854775808"},
        {d.uint64Class, [] { return Text("18446744073709551615"); }, "UInt64:18446744073709551615"},
        {d.byteClass, [] { return Text("256"); }, "System.OverflowException"},
        {d.sbyteClass, [] { return Text("-128"); }, "SByte:-128"},
        {d.int16Class, [] { return Text("1.5"); }, "System.FormatException"},
        {d.doubleClass, [] { return Text("2.5e3"); }, "Double:2500"},
        {d.singleClass, [] { return Text("x"); }, "System.FormatException"},
        {d.booleanClass, [] { return Text(" false "); }, "Boolean:False"},
        {d.booleanClass, [] { return Text("1"); }, "System.FormatException"},
        {d.charClass, [&] { return Text("q"); }, "Char:q"},
        {d.charClass, [&] { return Text("qq"); }, "System.FormatException"},
        // Integers narrow with a range check, in both signs.
        {d.byteClass, [&] { return Box(d.int32Class, int32_t(255)); }, "Byte:255"},
        {d.byteClass, [&] { return Box(d.int32Class, int32_t(-1)); }, "System.OverflowException"},
        {d.uint32Class, [&] { return Box(d.int64Class, int64_t(4294967295)); }, "UInt32:4294967295"},
        {d.int64Class, [&] { return Box(d.uint64Class, uint64_t(1) << 63); }, "System.OverflowException"},
        {d.int32Class, [&] { return Box(d.uint16Class, uint16_t(65535)); }, "Int32:65535"},
        {d.sbyteClass, [&] { return Box(d.int16Class, int16_t(-129)); }, "System.OverflowException"},
        // Reals round half to even, then the range applies.
        {d.int32Class, [&] { return Box(d.doubleClass, 2.5); }, "Int32:2"},
        {d.int32Class, [&] { return Box(d.doubleClass, 3.5); }, "Int32:4"},
        {d.int16Class, [&] { return Box(d.singleClass, -2.5f); }, "Int16:-2"},
        {d.int32Class, [&] { return Box(d.doubleClass, 2147483647.4); }, "Int32:2147483647"},
        {d.int32Class, [&] { return Box(d.doubleClass, 2147483647.5); }, "System.OverflowException"},
        {d.int64Class, [&] { return Box(d.doubleClass, 9223372036854775808.0); }, "System.OverflowException"},
        {d.uint64Class, [&] { return Box(d.doubleClass, 1e19); }, "UInt64:10000000000000000000"},
        {d.uint32Class, [&] { return Box(d.doubleClass, -0.4); }, "UInt32:0"},
        {d.int32Class, [&] { return Box(d.doubleClass, std::nan("")); }, "System.OverflowException"},
        // Booleans are 1 and 0; a number to Boolean is "not 0".
        {d.int64Class, [&] { return Box(d.booleanClass, true); }, "Int64:1"},
        {d.doubleClass, [&] { return Box(d.booleanClass, false); }, "Double:0"},
        {d.booleanClass, [&] { return Box(d.uint64Class, uint64_t(1) << 63); }, "Boolean:True"},
        {d.booleanClass, [&] { return Box(d.singleClass, 0.0f); }, "Boolean:False"},
        // To the reals.
        {d.singleClass, [&] { return Box(d.int32Class, int32_t(-3)); }, "Single:-3"},
        {d.doubleClass, [&] { return Box(d.singleClass, 0.5f); }, "Double:0.5"},
        {d.doubleClass, [&] { return Box(d.uint64Class, UINT64_MAX); }, "Double:1.84467440737096E+19"},
        // A Char meets only the integer types and texts.
        {d.int32Class, [&] { return Box(d.charClass, char16_t(u'A')); }, "Int32:65"},
        {d.charClass, [&] { return Box(d.int32Class, int32_t(97)); }, "Char:a"},
        {d.charClass, [&] { return Box(d.int32Class, int32_t(65536)); }, "System.OverflowException"},
        {d.charClass, [&] { return Box(d.doubleClass, 65.0); }, "System.InvalidCastException"},
        {d.booleanClass, [&] { return Box(d.charClass, char16_t(u'A')); }, "System.InvalidCastException"},
        // Texts of values.
        {d.stringClass, [&] { return Box(d.int32Class, int32_t(-5)); }, "String:-5"},
        {d.stringClass, [&] { return Box(d.booleanClass, true); }, "String:True"},
        {d.stringClass, [&] { return Box(d.charClass, char16_t(u'z')); }, "String:z"},
        // The value itself, nulls and the types outside the conversion.
        {d.objectClass, [&] { return Box(d.int32Class, int32_t(1)); }, "Int32:1"},
        {d.int32Class, [] { return static_cast<QorvObject*>(nullptr); }, "System.InvalidCastException"},
        {d.stringClass, [] { return static_cast<QorvObject*>(nullptr); }, "null"},
        {nullptr, [] { return static_cast<QorvObject*>(nullptr); }, "System.ArgumentNullException"},
        {nullptr, [&] { return Box(d.int32Class, int32_t(1)); }, "System.ArgumentNullException"},
        {d.typeClass, [&] { return Box(d.int32Class, int32_t(1)); }, "System.InvalidCastException"},
        {d.int32Class,
         [] { return reinterpret_cast<QorvObject*>(vm::Object::New(qorv_defaults.objectClass)); },
         "System.InvalidCastException"},
    };
    // The expected text is repeated in the failure message to identify the case, since the loop
    // carries on after a mismatch.
    for (const Case& c : cases)
        EXPECT_EQ(Answer(c.target, c.value()), c.answer) << c.answer;

    // A 64-bit integer is rounded once to single precision: 2^60 + 2^36 + 1 lies above the midpoint
    // of 2^60 and 2^60 + 2^37, which a detour through double precision would make a tie.
    QorvObject* single = System_Convert_ChangeType_Object_System_Type(
        Box(d.int64Class, (int64_t(1) << 60) + (int64_t(1) << 36) + 1), TypeOf(d.singleClass), nullptr);
    // Near 2^60 singles lie 2^37 apart and doubles 2^8 apart. Going through double would drop the
    // final 1, leave the tie 2^60 + 2^36 and round it to the even neighbour 2^60; the direct
    // conversion must give 2^60 + 2^37.
    EXPECT_EQ(*static_cast<float*>(vm::Object::Unbox(single)), std::ldexp(1.0f, 60) + std::ldexp(1.0f, 37));

    QorvObject* same = Box(d.int32Class, int32_t(9));
    // Pointers are compared: a value already of the target type comes back as the same object, not
    // as a new box with an equal value.
    EXPECT_EQ(System_Convert_ChangeType_Object_System_Type(same, TypeOf(d.int32Class), nullptr), same);
    QorvObject* converted =
        System_Convert_ChangeType_Object_System_Type(Text("7"), TypeOf(d.int32Class), nullptr);
    // The class is checked beside the payload because reading the unboxed bytes as int32_t is
    // meaningful just for an Int32.
    EXPECT_EQ(converted->klass, d.int32Class);
    EXPECT_EQ(*static_cast<int32_t*>(vm::Object::Unbox(converted)), 7);
}

TEST_F(ConvertTest, ChangeTypeOverflowNamesTheTargetType)
{
    // 1e10 is a whole number, so rounding plays no part and the range check alone raises: the
    // largest Int32 is 2147483647.
    QorvException* raised = Raised(
        []
        {
            System_Convert_ChangeType_Object_System_Type(Box(qorv_defaults.doubleClass, 1e10),
                                                         TypeOf(qorv_defaults.int32Class), nullptr);
        });
    // Has to stop the test on failure, as the next check reads the exception's message.
    ASSERT_NE(raised, nullptr);
    // The message must name the target, Int32, and not the source type Double.
    EXPECT_EQ(Utf8(raised->message), "Value was either too large or too small for an Int32.");
}
} // namespace
} // namespace qorv::corlib::test
