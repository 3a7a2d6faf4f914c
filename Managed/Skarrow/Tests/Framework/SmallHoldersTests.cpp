// The integer holder, the operation base, the target adapter, the type converter and the
// component's position record (Holders.decl).
#include <gtest/gtest.h>
#include <cstdint>
#include <functional>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/QorvApi.h"
#include "Managed/Skarrow/Tests/GameServicesTest.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/ComponentPosition.h"
#include "Skarrow/ComponentPositionHolder.h"
#include "Skarrow/IntHolder.h"
#include "Skarrow/OperationBase.h"
#include "Skarrow/TypeConverter.h"
#include "SkarrowTests/ContainerHandlers.h"
#include "SkarrowTests/GenericInstances.h"
#include "SkarrowTests/Handlers.h"
#include "mscorlib/ArrayList.h"
#include "VexelEngine/Component.h"

namespace SmallHoldersTesting
{
// Checks a group of small game types by calling their generated functions directly: a holder, an
// operation and its adapter, a value converter, and a position record. Objects are made in two
// steps, an allocation and then a constructor call. Callbacks report through the shared static
// record, and raised errors are caught with RaisedBy and compared as text. The position record
// needs real transforms and so runs on the engine fixture, while the other types use the game
// services fixture.
class SmallHoldersTest : public GameServicesTest
{
};

TEST_F(SmallHoldersTest, IntHolderKeepsItsValue)
{
    auto* holder = qorv::codegen::New<Skarrow_IntHolder_t>(GameClass("IntHolder"));
    Skarrow_IntHolder_ctor(holder, -5, nullptr);
    EXPECT_EQ(Skarrow_IntHolder_get_Value(holder, nullptr), -5);
    Skarrow_IntHolder_set_Value(holder, 7, nullptr);
    EXPECT_EQ(Skarrow_IntHolder_get_Value(holder, nullptr), 7);
}

// Without a callback Complete does nothing; with one, the callback gets exactly the result.
TEST_F(SmallHoldersTest, OperationCompletionTellsTheCallbackTheResult)
{
    // This fixture has no set-up of its own, so the tests that use the record empty it before and
    // after.
    SkarrowTestRecord::Calls().clear();
    auto* operation = qorv::codegen::New<Skarrow_OperationBase_t>(GameClass("OperationBase"));
    Skarrow_OperationBase_ctor(operation, nullptr);
    EXPECT_EQ(operation->completed, nullptr);
    Skarrow_OperationBase_Complete(operation, 0, nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "");
    operation->completed = SkarrowTests_Handlers_IntHandler(0, nullptr);
    // Zero and negative results must reach the callback like any other, with no value taken for a
    // missing result; the three calls append in order, giving first0, first-1 and first2147483647.
    for (int32_t result : {0, -1, 2147483647})
        Skarrow_OperationBase_Complete(operation, result, nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "first0;first-1;first2147483647;");
    SkarrowTestRecord::Calls().clear();
}

// The defaults of an operation without work of its own.
TEST_F(SmallHoldersTest, OperationDefaultsAnswerTheirTrivialValues)
{
    auto* operation = qorv::codegen::New<Skarrow_OperationBase_t>(GameClass("OperationBase"));
    Skarrow_OperationBase_ctor(operation, nullptr);
    EXPECT_EQ(RaisedBy([&] { Skarrow_OperationBase_Run(operation, nullptr); }),
              "System.NotSupportedException: The operation has no work of its own.");
    EXPECT_EQ(Skarrow_OperationBase_GetStatus(operation, nullptr), 0);
    EXPECT_EQ(Skarrow_OperationBase_GetProgress(operation, nullptr), 0);
    // Widening keeps the sign: -1 stays -1 in 64 bits, not 4294967295, and INT32_MIN stays
    // -2147483648.
    for (int32_t value : {0, -1, INT32_MIN, INT32_MAX})
        EXPECT_EQ(Skarrow_OperationBase_Widen(operation, value, nullptr), int64_t(value));
}

// The adapter is an operation over its target: it completes like one, keeps the target it was given
// or set, and forwards the target's count; a null target's count is the null-reference error.
TEST_F(SmallHoldersTest, TargetAdapterKeepsItsTargetAndForwardsItsCount)
{
    SkarrowTestRecord::Calls().clear();
    auto newList = [](int32_t items)
    {
        auto* list = qorv::codegen::New<System_Collections_ArrayList_t>(
            qorv::codegen::ClassFromName("System.Collections.ArrayList, mscorlib"));
        System_Collections_ArrayList_ctor(list, nullptr);
        // Null items count as well, so a list of any size needs no item objects.
        for (int32_t i = 0; i < items; ++i)
            System_Collections_ArrayList_Add(list, nullptr, nullptr);
        return list;
    };
    System_Collections_ArrayList_t* three = newList(3);
    auto* adapter = SkarrowTests_ContainerHandlers_NewListAdapter(three, nullptr);
    EXPECT_EQ(adapter->completed, nullptr);
    EXPECT_EQ(Skarrow_TargetAdapter_1_get_Target_System_Collections_ArrayList(adapter, nullptr), three);
    EXPECT_EQ(Skarrow_TargetAdapter_1_get_Count_System_Collections_ArrayList(adapter, nullptr), 3);
    // The count is read from the target at each call.
    System_Collections_ArrayList_Add(three, nullptr, nullptr);
    // The list grew from 3 to 4 without the adapter being told; a count stored at construction
    // would still say 3.
    EXPECT_EQ(Skarrow_TargetAdapter_1_get_Count_System_Collections_ArrayList(adapter, nullptr), 4);

    System_Collections_ArrayList_t* empty = newList(0);
    // A new target replaces the old one fully: the count becomes the empty list's 0, not 4.
    Skarrow_TargetAdapter_1_set_Target_System_Collections_ArrayList(adapter, empty, nullptr);
    EXPECT_EQ(Skarrow_TargetAdapter_1_get_Target_System_Collections_ArrayList(adapter, nullptr), empty);
    EXPECT_EQ(Skarrow_TargetAdapter_1_get_Count_System_Collections_ArrayList(adapter, nullptr), 0);

    // The adapter's generated struct is a separate C++ type, so the base functions need a cast; it
    // holds because the adapter's object begins with the operation's fields.
    auto* operation = reinterpret_cast<Skarrow_OperationBase_t*>(adapter);
    operation->completed = SkarrowTests_Handlers_IntHandler(0, nullptr);
    Skarrow_OperationBase_Complete(operation, 5, nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "first5;");
    SkarrowTestRecord::Calls().clear();

    // A null target is accepted by the constructor and returned as null; only reading the count
    // goes through it and raises.
    auto* unset = SkarrowTests_ContainerHandlers_NewListAdapter(nullptr, nullptr);
    EXPECT_EQ(Skarrow_TargetAdapter_1_get_Target_System_Collections_ArrayList(unset, nullptr), nullptr);
    EXPECT_EQ(
        RaisedBy([&] { Skarrow_TargetAdapter_1_get_Count_System_Collections_ArrayList(unset, nullptr); })
            .rfind("System.NullReferenceException", 0),
        0u);
}

// The converter's answer for a value: "int:42", "string:True", "null", or the raised exception's
// class.
class TypeConverterTest : public GameServicesTest
{
protected:
    // A null name gives a converter with a null target type, which the case table uses as well.
    static Skarrow_TypeConverter_t* To(const char* typeName)
    {
        auto* converter = qorv::codegen::New<Skarrow_TypeConverter_t>(GameClass("TypeConverter"));
        System_Type_t* type = typeName == nullptr ? nullptr
                                                  : reinterpret_cast<System_Type_t*>(qorv_type_get_object(
                                                        qorv::codegen::TypeFromName(typeName)));
        Skarrow_TypeConverter_ctor(converter, type, nullptr);
        return converter;
    }
    // T has to be the C++ type that matches the named class: Int64 needs int64_t(3), because a
    // plain 3 would be deduced as int, and Char needs char16_t.
    template <class T> static QorvObject* Boxed(const char* typeName, T value)
    {
        return qorv::codegen::Box(qorv::codegen::ClassFromName(typeName), value);
    }
    // Turns a conversion into one comparable text. The work happens inside the callable given to
    // RaisedBy; if it raises, answer is left empty and the exception's text is used instead.
    static std::string Answer(Skarrow_TypeConverter_t* converter, QorvObject* value)
    {
        std::string answer;
        const std::string raised = RaisedBy(
            [&]
            {
                QorvObject* result = Skarrow_TypeConverter_Convert(converter, value, nullptr);
                if (result == nullptr)
                {
                    answer = "null";
                    return;
                }
                // The short class name, without its namespace, so the comparisons below are with
                // "Int32" and not "System.Int32".
                const std::string name = result->klass->name;
                // std::to_string prints six decimals for reals: a Single of 2.5 answers
                // "float:2.500000".
                if (name == "Int32")
                    answer = "int:" + std::to_string(qorv::codegen::Unbox<int32_t>(result, result->klass));
                else if (name == "Int64")
                    answer = "long:" + std::to_string(qorv::codegen::Unbox<int64_t>(result, result->klass));
                else if (name == "Single")
                    answer = "float:" + std::to_string(qorv::codegen::Unbox<float>(result, result->klass));
                else if (name == "Double")
                    answer = "double:" + std::to_string(qorv::codegen::Unbox<double>(result, result->klass));
                else if (name == "Boolean")
                    answer = qorv::codegen::Unbox<bool>(result, result->klass) ? "bool:true" : "bool:false";
                else if (name == "String")
                    answer = "string:" + Utf8(reinterpret_cast<QorvString*>(result));
                else
                    answer = name;
            });
        // Keeps the part before the first colon, so an exception's message does not enter the
        // comparison. Without a colon find gives npos and the whole text stays.
        return raised.empty() ? answer : raised.substr(0, raised.find(':'));
    }
};

TEST_F(TypeConverterTest, ConvertsBetweenTheGamesPrimitiveTypes)
{
    constexpr const char* kInt = "System.Int32, mscorlib";
    constexpr const char* kLong = "System.Int64, mscorlib";
    constexpr const char* kFloat = "System.Single, mscorlib";
    constexpr const char* kDouble = "System.Double, mscorlib";
    constexpr const char* kBool = "System.Boolean, mscorlib";
    constexpr const char* kString = "System.String, mscorlib";
    struct Case
    {
        const char* target;
        // A function and not an object, so each managed value is made in its own turn of the loop
        // rather than all together when the table is built.
        std::function<QorvObject*()> value;
        const char* answer;
    };
    // Texts may carry outer blanks: " -7 " gives -7. Bad form and bad size are different errors:
    // "abc" is a format error, while 99999999999, above 2147483647, overflows, as do 1 shifted by
    // 40 (1099511627776) for Int32 and 256 for Byte, whose largest value is 255. A number converts
    // to true unless it is zero, so 0.1 is true. Null passes for String but not for Int32, and a
    // null target type lets null through but raises for a value.
    const Case cases[] = {
        {kInt, [] { return reinterpret_cast<QorvObject*>(Text("42")); }, "int:42"},
        {kLong, [] { return reinterpret_cast<QorvObject*>(Text(" -7 ")); }, "long:-7"},
        {kFloat, [] { return reinterpret_cast<QorvObject*>(Text("2.5")); }, "float:2.500000"},
        {kDouble, [] { return reinterpret_cast<QorvObject*>(Text("-0.25")); }, "double:-0.250000"},
        {kBool, [] { return reinterpret_cast<QorvObject*>(Text("true")); }, "bool:true"},
        {kBool, [] { return reinterpret_cast<QorvObject*>(Text("yes")); }, "System.FormatException"},
        {kInt, [] { return reinterpret_cast<QorvObject*>(Text("abc")); }, "System.FormatException"},
        {kInt, [] { return reinterpret_cast<QorvObject*>(Text("99999999999")); }, "System.OverflowException"},
        // Reals to integers round half to even.
        {kInt, [] { return Boxed(kDouble, 2.5); }, "int:2"},
        {kInt, [] { return Boxed(kDouble, 3.5); }, "int:4"},
        {kInt, [] { return Boxed(kFloat, -2.5f); }, "int:-2"},
        {kLong, [] { return Boxed(kDouble, 1e12); }, "long:1000000000000"},
        {kInt, [] { return Boxed(kDouble, 1e10); }, "System.OverflowException"},
        {kInt, [] { return Boxed(kLong, int64_t(1) << 40); }, "System.OverflowException"},
        {kInt, [] { return Boxed(kBool, true); }, "int:1"},
        {kDouble, [] { return Boxed(kInt, 7); }, "double:7.000000"},
        {kFloat, [] { return Boxed(kLong, int64_t(3)); }, "float:3.000000"},
        {kBool, [] { return Boxed(kInt, 0); }, "bool:false"},
        {kBool, [] { return Boxed(kDouble, 0.1); }, "bool:true"},
        // Texts of values.
        {kString, [] { return Boxed(kInt, -5); }, "string:-5"},
        {kString, [] { return Boxed(kFloat, 1.5f); }, "string:1.5"},
        {kString, [] { return Boxed(kBool, true); }, "string:True"},
        {kString, [] { return Boxed("System.Char, mscorlib", char16_t(u'x')); }, "string:x"},
        {"System.Byte, mscorlib", [] { return reinterpret_cast<QorvObject*>(Text("256")); },
         "System.OverflowException"},
        // Nulls and types the converter does not know.
        {kInt, [] { return static_cast<QorvObject*>(nullptr); }, "System.InvalidCastException"},
        {kString, [] { return static_cast<QorvObject*>(nullptr); }, "null"},
        {nullptr, [] { return Boxed(kInt, 1); }, "System.ArgumentNullException"},
        {nullptr, [] { return static_cast<QorvObject*>(nullptr); }, "null"},
        {kInt, [] { return reinterpret_cast<QorvObject*>(To(kInt)); }, "System.InvalidCastException"},
        {"VexelEngine.Vector3, VexelEngine", [] { return Boxed(kInt, 1); }, "System.InvalidCastException"},
    };
    for (const Case& c : cases)
    {
        QorvObject* value = c.value();
        EXPECT_EQ(Answer(To(c.target), value), c.answer)
            << (c.target != nullptr ? c.target : "null") << " <- " << c.answer;
    }
    // A value of the target type comes back as it is.
    QorvObject* same = Boxed(kInt, 9);
    // This compares pointers: a new box holding 9 would be equal in value and still fail.
    EXPECT_EQ(Skarrow_TypeConverter_Convert(To(kInt), same, nullptr), same);
    // The constructor accepts a null type; only converting a value with it raises.
    EXPECT_EQ(Skarrow_TypeConverter_get_TargetType(To(nullptr), nullptr), nullptr);
}

class ComponentPositionTest : public SkarrowEngineTest
{
};

// The record holds the component and its transform's world position at the time of the fill.
TEST_F(ComponentPositionTest, FillStoresTheComponentAndItsWorldPosition)
{
    GameObject* parent = CreateGameObject("Parent", "Transform", nullptr);
    GameObject* child = CreateGameObject("Child", "Transform", nullptr);
    SetParent(*child->GetTransform(), parent->GetTransform(), kSetParentKeepLocal);
    SetPosition(*parent->GetTransform(), Vector3f(1, 2, 3));
    // No rotation or scale is set, so the world position is the plain sum (1, 2, 3) + (10, 0, 0) =
    // (11, 2, 3); a fill that took the local position would give x = 10 and fail.
    SetLocalPosition(*child->GetTransform(), Vector3f(10, 0, 0));
    auto* component = reinterpret_cast<VexelEngine_Component_t*>(
        Scripting::GetOrCreateManagedObject(child->GetTransform()));

    Skarrow_ComponentPosition_t record{};
    Skarrow_ComponentPosition_Fill(&record, component, nullptr);
    EXPECT_EQ(record.component, component);
    EXPECT_FLOAT_EQ(record.position.x, 11);
    EXPECT_FLOAT_EQ(record.position.y, 2);
    EXPECT_FLOAT_EQ(record.position.z, 3);

    auto* holder =
        qorv::codegen::New<Skarrow_ComponentPositionHolder_t>(GameClass("ComponentPositionHolder"));
    Skarrow_ComponentPositionHolder_ctor(holder, nullptr);
    // Moving the parent to the origin makes the next expected x 0 + 10 = 10, so the two records
    // differ and a value shared between them would show.
    SetPosition(*parent->GetTransform(), Vector3f(0, 0, 0));
    Skarrow_ComponentPositionHolder_Fill(holder, component, nullptr);
    EXPECT_EQ(holder->record.component, component);
    EXPECT_FLOAT_EQ(holder->record.position.x, 10);
    // A moved object changes no record filled before.
    EXPECT_FLOAT_EQ(record.position.x, 11);

    EXPECT_EQ(RaisedBy([&] { Skarrow_ComponentPosition_Fill(&record, nullptr, nullptr); })
                  .rfind("System.NullReferenceException", 0),
              0u);
    // Destroying the parent takes the child with it. The managed component pointer is still
    // non-null, but its transform is gone, and Fill must raise the same error as for null. This
    // comes last because it ends the objects the checks above use.
    DestroyObjectImmediate(parent);
    EXPECT_EQ(RaisedBy([&] { Skarrow_ComponentPositionHolder_Fill(holder, component, nullptr); })
                  .rfind("System.NullReferenceException", 0),
              0u);
}
} // namespace SmallHoldersTesting
