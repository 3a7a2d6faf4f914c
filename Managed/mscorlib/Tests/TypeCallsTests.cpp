// The core library's type and enumeration calls: lookup by name, member lists under binding
// flags, generic construction and enumerations made from integers.
#include <gtest/gtest.h>
#include <cstring>
#include <functional>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/gc/GarbageCollector.h"
#include "Libraries/libqorv/icalls/mscorlib/System/TypeSupport.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Assembly.h"
#include "Libraries/libqorv/vm/Delegate.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Libraries/libqorv/vm/String.h"
#include "mscorlib/CilEnumInfo.h"
#include "mscorlib/CilType.h"
#include "mscorlib/Delegate.h"
#include "mscorlib/MethodInfo.h"
#include "mscorlib/Enum.h"
#include "mscorlib/Exception.h"
#include "mscorlib/Type.h"
#include "TestSupport/ScriptRuntime/ManagedValues.h"
#include "TestSupport/ScriptRuntime/ScriptRuntimeTest.h"

// Drives the core library's type, enumeration and delegate calls directly from C++ and checks
// their answers against the runtime's own class, field, method and property records. The fixture
// passes the metadata name and this registration function to the script runtime base. A typical
// test takes a class from the core library image, turns it into a type object, casts that to the
// pointer type the call declares and inspects what comes back. Refusals are provoked inside
// Raised, which hands the exception back for inspection. The final test also changes a collector
// setting, which has to be switched back before the test ends.
void QorvRegisterProgram();

namespace qorv::corlib::test
{

namespace
{

using qorv::test::Raised;
using qorv::test::Utf8;

using icalls::TypeObject;

// Changes the pointer's static type and nothing else. The address stays the same, so a result cast
// back to QorvObject can be compared by identity with TypeObject's answer.
System_Type_t* Managed(QorvObject* type)
{
    return reinterpret_cast<System_Type_t*>(type);
}

// The same object seen as the other parameter type. Several calls take both views of one type
// object, so tests keep a plain QorvObject pointer and cast at each call.
System_CilType_t* Cil(QorvObject* type)
{
    return reinterpret_cast<System_CilType_t*>(type);
}

class TypeCallsTest : public qorv::test::ScriptRuntimeTest
{
protected:
    TypeCallsTest() : ScriptRuntimeTest(MSCORLIB_METADATA, &QorvRegisterProgram) {}

    // Searches the core library image alone and initialises the class before handing it out. Names
    // take the metadata form, so a generic type carries its arity: "Nullable`1". The expectation
    // does not stop the caller, and its message gives the name that was not found.
    static QorvClass* CoreClass(const char* namespaceName, const char* name)
    {
        QorvClass* klass = vm::Class::FromName(qorv_defaults.corlib, namespaceName, name);
        EXPECT_NE(klass, nullptr) << name;
        vm::Class::Init(klass);
        return klass;
    }

    // Returns names in the order the call lists them, so comparing with a vector checks order and
    // count as well as content.
    static std::vector<std::string> FieldNames(QorvClass* klass, int32_t flags)
    {
        QorvObject* type = TypeObject(klass);
        // One type object is passed twice, as the receiver and again as the third argument, so the
        // listing is made for the type itself.
        QorvArray* fields = System_CilType_GetFields_internal(Cil(type), flags, Managed(type), nullptr);
        std::vector<std::string> names;
        // The elements are managed reflection objects; the name is read from the native field
        // record that each one points to.
        for (int32_t i = 0; i < fields->maxLength; ++i)
            names.push_back(reinterpret_cast<QorvReflectionField*>(
                                vm::Array::Element<QorvObject*>(fields, static_cast<size_t>(i)))
                                ->field->name);
        return names;
    }
};

// The calls for a name fail in two ways: the form with a name alone answers null, while the form
// with a flag raises when that flag is true.
TEST_F(TypeCallsTest, TypesAreFoundByNameOrRefused)
{
    QorvString* int32 = vm::String::New("System.Int32");
    // Compares object addresses, not names, so this also requires that a class has one type object
    // which every lookup returns.
    EXPECT_EQ(reinterpret_cast<QorvObject*>(System_Type_internal_from_name(int32, true, false, nullptr)),
              TypeObject(qorv_defaults.int32Class));
    // The name opens an array rank with "[," and never closes it, so it fails as text before any
    // type could be searched for.
    EXPECT_EQ(System_Type_GetType_String(vm::String::New("System.Int32[,"), nullptr), nullptr)
        << "a name that does not parse answers null without raising";
    EXPECT_EQ(System_Type_GetType_String(vm::String::New("System.NoSuchType"), nullptr), nullptr);

    // The exception class tells the two failures apart: a well-formed name that matches nothing
    // raises TypeLoadException, while a name that does not parse raises ArgumentException.
    QorvException* missing = Raised(
        [] { System_Type_GetType_String_Boolean(vm::String::New("System.NoSuchType"), true, nullptr); });
    ASSERT_NE(missing, nullptr);
    EXPECT_STREQ(missing->object.klass->name, "TypeLoadException");
    QorvException* malformed =
        Raised([] { System_Type_GetType_String_Boolean(vm::String::New("System.Int32[,"), true, nullptr); });
    ASSERT_NE(malformed, nullptr);
    EXPECT_STREQ(malformed->object.klass->name, "ArgumentException");
    // The cast to QorvArgumentException relies on the class name just checked, since paramName
    // exists only on that layout and those derived from it.
    EXPECT_EQ(Utf8(reinterpret_cast<QorvArgumentException*>(malformed)->paramName), "typeName");

    // These are System.TypeCode values: Int32 is 9, String is 18 and DBNull is 2.
    EXPECT_EQ(System_Type_GetTypeCodeInternal(Managed(TypeObject(qorv_defaults.int32Class)), nullptr), 9);
    EXPECT_EQ(System_Type_GetTypeCodeInternal(Managed(TypeObject(qorv_defaults.stringClass)), nullptr), 18);
    EXPECT_EQ(System_Type_GetTypeCodeInternal(Managed(TypeObject(CoreClass("System", "DBNull"))), nullptr),
              2);
    EXPECT_EQ(System_Type_GetTypeCodeInternal(
                  Managed(TypeObject(CoreClass("System.Runtime.InteropServices", "GCHandleType"))), nullptr),
              9)
        << "an enumeration answers its underlying type's code";
}

// An override hides the method it overrides: a list by name holds it once.
TEST_F(TypeCallsTest, MethodListsHoldAnOverrideOnce)
{
    QorvObject* string = TypeObject(qorv_defaults.stringClass);
    // Both kinds of flag are needed: one chooses visibility, the other chooses instance or static.
    // Leaving either kind out would select nothing.
    const int32_t publicInstance = icalls::kBindingPublic | icalls::kBindingInstance;
    QorvArray* methods = System_CilType_GetMethodsByName(Cil(string), vm::String::New("ToString"),
                                                         publicInstance, false, Managed(string), nullptr);
    ASSERT_EQ(methods->maxLength, 1);
    const QorvMethod* method =
        reinterpret_cast<QorvReflectionMethod*>(vm::Array::Element<QorvObject*>(methods, 0))->method;
    // A count of one would also hold if the base method had survived and the override been
    // dropped; the declaring class shows which of the two was kept.
    EXPECT_EQ(method->declaringClass, qorv_defaults.stringClass);

    // The fourth argument asks for a match without regard to case, so "tostring" has to find the
    // same single method.
    QorvArray* ignoringCase = System_CilType_GetMethodsByName(Cil(string), vm::String::New("tostring"),
                                                              publicInstance, true, Managed(string), nullptr);
    EXPECT_EQ(ignoringCase->maxLength, 1);
    // A null name applies no name filter. The static flag is added so that the two rules below are
    // tested on the widest public list.
    QorvArray* all = System_CilType_GetMethodsByName(
        Cil(string), nullptr, publicInstance | icalls::kBindingStatic, false, Managed(string), nullptr);
    for (int32_t i = 0; i < all->maxLength; ++i)
    {
        const QorvMethod* each = reinterpret_cast<QorvReflectionMethod*>(
                                     vm::Array::Element<QorvObject*>(all, static_cast<size_t>(i)))
                                     ->method;
        EXPECT_NE(strcmp(each->name, ".ctor"), 0) << "constructors are not methods";
        // Both conditions must hold for a failure. Other methods inherited from Object may still
        // be listed; only its ToString has been replaced by String's.
        EXPECT_FALSE(each->declaringClass == qorv_defaults.objectClass && strcmp(each->name, "ToString") == 0)
            << "the overridden method is hidden";
    }
}

// Private fields of a parent are never listed; a parent's statics only when flattened.
TEST_F(TypeCallsTest, FieldListsFollowTheBindingFlags)
{
    // With every flag set, a field absent from a result was left out by the inheritance rule and
    // not for want of a flag.
    const int32_t every = icalls::kBindingPublic | icalls::kBindingNonPublic | icalls::kBindingInstance |
                          icalls::kBindingStatic | icalls::kBindingFlattenHierarchy;
    QorvClass* argumentException = CoreClass("System", "ArgumentException");
    EXPECT_EQ(FieldNames(argumentException, every), (std::vector<std::string>{"paramName"}))
        << "System.Exception's private fields stay hidden";
    // ArgumentNullException adds no fields of its own, and paramName is private to its parent, so
    // even the widest flags give an empty list.
    EXPECT_TRUE(FieldNames(CoreClass("System", "ArgumentNullException"), every).empty());
    // Asked of Exception itself, the fields hidden above do appear: they are hidden because they
    // are inherited, not because they are private.
    EXPECT_EQ(FieldNames(CoreClass("System", "Exception"), every).size(), 4u);
    EXPECT_TRUE(FieldNames(argumentException, icalls::kBindingPublic | icalls::kBindingNonPublic).empty())
        << "neither instance nor static: nothing";

    // One row for the filter on its own: the member's attribute bits, whether it came from a
    // parent, the flags asked for and the expected answer. This reaches combinations that the
    // classes above do not offer.
    struct Case
    {
        uint32_t attributes;
        bool inherited;
        int32_t flags;
        bool passes;
    };
    // The low three bits hold the access level and 0x10 marks a static member, so a public static
    // field is 0x6 | 0x10 = 0x16. Without 0x10 the member belongs to an instance.
    const uint32_t publicStatic = 0x6 | 0x10, privateInstance = 0x1, familyInstance = 0x4;
    const int32_t publicStatics = icalls::kBindingPublic | icalls::kBindingStatic;
    // Rows differ from a neighbour in one respect where possible. The first two differ only in
    // being inherited, which turns true into false, and the third adds the flatten flag, which
    // turns it back. An inherited private member fails even with every flag, whereas an inherited
    // family member passes as non-public.
    const std::vector<Case> cases = {
        {publicStatic, false, publicStatics, true},
        {publicStatic, true, publicStatics, false},
        {publicStatic, true, publicStatics | icalls::kBindingFlattenHierarchy, true},
        {publicStatic, false, icalls::kBindingPublic | icalls::kBindingInstance, false},
        {privateInstance, false, icalls::kBindingNonPublic | icalls::kBindingInstance, true},
        {privateInstance, true, every, false},
        {familyInstance, true, icalls::kBindingNonPublic | icalls::kBindingInstance, true},
        {familyInstance, true, icalls::kBindingPublic | icalls::kBindingInstance, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(icalls::PassesBindingFlags(c.attributes, c.inherited, c.flags), c.passes)
            << std::hex << c.attributes << " inherited " << c.inherited << " flags " << c.flags;
}

TEST_F(TypeCallsTest, GenericConstructionNamesWhatCouldNotBeMade)
{
    QorvClass* nullable = CoreClass("System", "Nullable`1");
    // The argument array has System.Type as its element class and one slot, matching the single
    // parameter of Nullable`1.
    QorvArray* arguments = vm::Array::NewFromElementClass(CoreClass("System", "Type"), 1);
    // Element yields a reference into the array, so the assignment stores the type object straight
    // into slot 0.
    vm::Array::Element<QorvObject*>(arguments, 0) = TypeObject(qorv_defaults.int32Class);
    QorvObject* made = reinterpret_cast<QorvObject*>(
        System_Type_MakeGenericType(Managed(TypeObject(nullable)), arguments, nullptr));
    ASSERT_NE(made, nullptr);
    // ClassOf goes from the type object back to its class, which shows that a real Nullable
    // instance was built and not merely some non-null object.
    EXPECT_TRUE(vm::Class::IsNullable(icalls::ClassOf(made)));

    // The array is reused with its slot overwritten, which is fine because the checks on the first
    // constructed type are done. Int32 takes no type parameters, so supplying String has to be
    // refused.
    vm::Array::Element<QorvObject*>(arguments, 0) = TypeObject(qorv_defaults.stringClass);
    QorvException* raised = Raised(
        [&]
        { System_Type_MakeGenericType(Managed(TypeObject(qorv_defaults.int32Class)), arguments, nullptr); });
    ASSERT_NE(raised, nullptr);
    EXPECT_STREQ(raised->object.klass->name, "NotSupportedException");
    // The message is built from full names: the type that was asked for, then the arguments inside
    // square brackets.
    EXPECT_EQ(
        Utf8(raised->message),
        "Failed to construct generic type 'System.Int32' with generic arguments [System.String] at runtime.");
}

// Generic definitions, their instances and parameters; names in each form; fields by name.
TEST_F(TypeCallsTest, GenericTypesAndNamesAnswerTheirParts)
{
    QorvClass* nullable = CoreClass("System", "Nullable`1");
    QorvObject* definition = TypeObject(nullable);
    QorvArray* arguments = vm::Array::NewFromElementClass(CoreClass("System", "Type"), 1);
    vm::Array::Element<QorvObject*>(arguments, 0) = TypeObject(qorv_defaults.int32Class);
    QorvObject* instance =
        reinterpret_cast<QorvObject*>(System_Type_MakeGenericType(Managed(definition), arguments, nullptr));
    ASSERT_NE(instance, nullptr);

    // An instance is generic without being a definition; Int32 is neither. The pair of questions
    // is what separates Nullable<int> from Nullable`1.
    EXPECT_TRUE(System_Type_get_IsGenericType(Managed(instance), nullptr));
    EXPECT_FALSE(System_Type_get_IsGenericTypeDefinition(Managed(instance), nullptr));
    EXPECT_TRUE(System_Type_get_IsGenericTypeDefinition(Managed(definition), nullptr));
    EXPECT_FALSE(System_Type_get_IsGenericType(Managed(TypeObject(qorv_defaults.int32Class)), nullptr));
    EXPECT_EQ(
        reinterpret_cast<QorvObject*>(System_Type_GetGenericTypeDefinition_impl(Managed(instance), nullptr)),
        definition);
    // Asking a definition for its definition gives back the same object, so callers need not test
    // which of the two they hold.
    EXPECT_EQ(reinterpret_cast<QorvObject*>(
                  System_Type_GetGenericTypeDefinition_impl(Managed(definition), nullptr)),
              definition);

    // The same call answers differently by kind: an instance lists its concrete arguments, here
    // Int32, and a definition lists its own parameters, here T.
    QorvArray* instanceArguments = System_CilType_GetGenericArguments(Cil(instance), nullptr);
    ASSERT_EQ(instanceArguments->maxLength, 1);
    EXPECT_EQ(vm::Array::Element<QorvObject*>(instanceArguments, 0), TypeObject(qorv_defaults.int32Class));
    QorvArray* parameters = System_CilType_GetGenericArguments(Cil(definition), nullptr);
    ASSERT_EQ(parameters->maxLength, 1);
    QorvObject* t = vm::Array::Element<QorvObject*>(parameters, 0);
    EXPECT_TRUE(System_CilType_get_IsGenericParameter(Cil(t), nullptr));
    // The first flag asks for the full name. With it a parameter answers null; without it the
    // short name "T" comes back.
    EXPECT_EQ(System_CilType_getFullName(Cil(t), true, false, nullptr), nullptr)
        << "a generic parameter has no full name";
    EXPECT_EQ(Utf8(System_CilType_getFullName(Cil(t), false, false, nullptr)), "T");
    EXPECT_EQ(
        Utf8(System_CilType_getFullName(Cil(TypeObject(qorv_defaults.int32Class)), true, false, nullptr)),
        "System.Int32");
    // A type that is not generic gives an empty array and not null, so its length can be read
    // directly.
    EXPECT_EQ(
        System_CilType_GetGenericArguments(Cil(TypeObject(qorv_defaults.int32Class)), nullptr)->maxLength, 0);

    // The array class is made from Int32 with rank 1, and taking its element type must lead back
    // to the very same Int32 type object.
    QorvObject* int32Array = TypeObject(vm::Class::GetArrayClass(qorv_defaults.int32Class, 1));
    EXPECT_TRUE(System_Type_IsArrayImpl(Managed(int32Array), nullptr));
    EXPECT_EQ(reinterpret_cast<QorvObject*>(System_CilType_GetElementType(Cil(int32Array), nullptr)),
              TypeObject(qorv_defaults.int32Class));

    const int32_t nonPublicInstance = icalls::kBindingNonPublic | icalls::kBindingInstance;
    QorvObject* argumentException = TypeObject(CoreClass("System", "ArgumentException"));
    EXPECT_NE(System_CilType_GetField(Cil(argumentException), vm::String::New("paramName"), nonPublicInstance,
                                      nullptr),
              nullptr);
    // Here ignoring case is one of the binding flags, unlike the method and property lists, which
    // take it as a separate argument.
    EXPECT_NE(System_CilType_GetField(Cil(argumentException), vm::String::New("PARAMNAME"),
                                      nonPublicInstance | icalls::kBindingIgnoreCase, nullptr),
              nullptr);
    EXPECT_EQ(System_CilType_GetField(Cil(argumentException), vm::String::New("message"), nonPublicInstance,
                                      nullptr),
              nullptr)
        << "a private field of the parent";
    // The name matches but the field is private, so a public-only search has to miss it.
    EXPECT_EQ(System_CilType_GetField(Cil(argumentException), vm::String::New("paramName"),
                                      icalls::kBindingPublic | icalls::kBindingInstance, nullptr),
              nullptr);
}

// Integers of any width become the enumeration's value, sign- or zero-extended by their own type.
TEST_F(TypeCallsTest, EnumerationsAreMadeFromIntegersOfAnyWidth)
{
    QorvClass* handleType = CoreClass("System.Runtime.InteropServices", "GCHandleType");
    // GCHandleType is a convenient target because its underlying type is Int32, which lets each
    // result be read back as an int32_t.
    System_Type_t* type = Managed(TypeObject(handleType));
    // The value is taken by copy so that it has an address to box from. Its C++ type must agree in
    // size with klass, because Box receives only the address and the class.
    auto make = [&](QorvClass* klass, auto value)
    {
        QorvObject* boxed = vm::Object::Box(klass, &value);
        QorvObject* result = System_Enum_ToObject(type, boxed, nullptr);
        EXPECT_EQ(result->klass, handleType);
        return *static_cast<int32_t*>(vm::Object::Unbox(result));
    };
    // 200 is 0xC8: treated as signed it would come out as -56, so this shows zero extension. The
    // next line shows the opposite case, where 0xFF in a signed byte must stay -1 and not become
    // 255.
    EXPECT_EQ(make(qorv_defaults.byteClass, uint8_t{200}), 200);
    EXPECT_EQ(make(qorv_defaults.sbyteClass, int8_t{-1}), -1);
    // Sign extension of 0xFFFF would give -1, so an unsigned 16-bit source has to be widened with
    // zeros.
    EXPECT_EQ(make(qorv_defaults.uint16Class, uint16_t{65535}), 65535);
    // 0x100000003 does not fit in 32 bits; the upper half is dropped and 3 remains, without an
    // exception.
    EXPECT_EQ(make(qorv_defaults.int64Class, int64_t{0x100000003}), 3) << "the low bytes";
    EXPECT_EQ(reinterpret_cast<QorvObject*>(System_Enum_GetUnderlyingType(type, nullptr)),
              TypeObject(qorv_defaults.int32Class));
    QorvException* notEnum = Raised(
        [&]
        {
            System_Enum_ToObject(Managed(TypeObject(qorv_defaults.int32Class)),
                                 vm::Object::Box(qorv_defaults.int32Class, &notEnum), nullptr);
        });
    ASSERT_NE(notEnum, nullptr);
    EXPECT_EQ(Utf8(notEnum->message), "Type must be a type provided by the runtime.");
    // A null value is refused too. Only the fact that something is raised is checked, not which
    // exception.
    EXPECT_NE(Raised([&] { System_Enum_ToObject(type, nullptr, nullptr); }), nullptr);

    int32_t two = 2, three = 3;
    QorvObject* a = vm::Object::Box(handleType, &two);
    QorvObject* b = vm::Object::Box(handleType, &three);
    // The receiver holds 2 and the argument 3, so the smaller value on the left gives -1.
    EXPECT_EQ(System_Enum_compare_value_to(reinterpret_cast<System_Enum_t*>(a), b, nullptr), -1);
    // The hash code of this enumeration is its integer value, so 3 hashes to 3.
    EXPECT_EQ(System_Enum_get_hashcode(reinterpret_cast<System_Enum_t*>(b), nullptr), 3);
    QorvObject* value = System_Enum_get_value(reinterpret_cast<System_Enum_t*>(a), nullptr);
    // The value is boxed as the underlying Int32 and no longer as GCHandleType.
    EXPECT_EQ(value->klass, qorv_defaults.int32Class);

    // The structure starts zeroed and is filled by the call through its address, so a names
    // pointer that is still null below means nothing was written.
    System_CilEnumInfo_t info{};
    System_CilEnumInfo_get_enum_info(type, &info, nullptr);
    EXPECT_EQ(reinterpret_cast<QorvObject*>(info.utype), TypeObject(qorv_defaults.int32Class));
    ASSERT_NE(info.names, nullptr);
    ASSERT_EQ(info.names->maxLength, 4);
    // Names and values are parallel arrays: index 3 holds "Pinned" in one and 3 in the other. The
    // values are read as int32_t because that is the underlying type's width.
    EXPECT_EQ(Utf8(vm::Array::Element<QorvString*>(info.names, 3)), "Pinned");
    EXPECT_EQ(vm::Array::Element<int32_t>(reinterpret_cast<QorvArray*>(info.values), 3), 3);
}

// A derived property hides the base property of the same name; constructors are listed apart.
TEST_F(TypeCallsTest, PropertyAndConstructorListsFollowTheBindingFlags)
{
    QorvClass* argumentNull = CoreClass("System", "ArgumentNullException");
    QorvObject* type = TypeObject(argumentNull);
    const int32_t publicInstance = icalls::kBindingPublic | icalls::kBindingInstance;
    // Returns the native property records and not the managed wrappers, so that the declaring
    // class can be read through parent.
    auto properties = [&](QorvString* name, int32_t flags, bool ignoreCase)
    {
        QorvArray* list =
            System_CilType_GetPropertiesByName(Cil(type), name, flags, ignoreCase, Managed(type), nullptr);
        std::vector<const QorvProperty*> out;
        for (int32_t i = 0; i < list->maxLength; ++i)
            out.push_back(reinterpret_cast<QorvReflectionProperty*>(
                              vm::Array::Element<QorvObject*>(list, static_cast<size_t>(i)))
                              ->property);
        return out;
    };
    const std::vector<const QorvProperty*> messages =
        properties(vm::String::New("Message"), publicInstance, false);
    ASSERT_EQ(messages.size(), 1u) << "the override hides the base property";
    // ArgumentNullException does not declare Message itself. The nearest declaration up the chain
    // is ArgumentException's, and that one hides Exception's.
    EXPECT_STREQ(messages[0]->parent->name, "ArgumentException");
    EXPECT_EQ(properties(vm::String::New("MESSAGE"), publicInstance, true).size(), 1u);
    // The same upper-case name finds nothing once case counts, which shows that the match above
    // came from the ignoreCase argument.
    EXPECT_TRUE(properties(vm::String::New("MESSAGE"), publicInstance, false).empty());
    // With only declared members allowed, the inherited Message drops out although the other flags
    // are unchanged.
    EXPECT_TRUE(
        properties(vm::String::New("Message"), publicInstance | icalls::kBindingDeclaredOnly, false).empty())
        << "declared by a parent";
    EXPECT_TRUE(properties(nullptr, icalls::kBindingPublic, false).empty()) << "neither instance nor static";
    // A null name lists every property the flags let through. The search looks for one known name
    // and does not fix the count or the order.
    bool paramName = false;
    for (const QorvProperty* property : properties(nullptr, publicInstance, false))
        paramName = paramName || strcmp(property->name, "ParamName") == 0;
    EXPECT_TRUE(paramName);

    QorvArray* constructors =
        System_CilType_GetConstructors_internal(Cil(type), publicInstance, Managed(type), nullptr);
    // These are the constructors that ArgumentNullException declares itself; the loop below
    // confirms that none comes from a parent, since constructors are not inherited.
    EXPECT_EQ(constructors->maxLength, 4);
    // The array's element class is ConstructorInfo, even though the native side reads each entry
    // through the same layout as a method object.
    EXPECT_STREQ(constructors->object.klass->elementClass->name, "ConstructorInfo");
    for (int32_t i = 0; i < constructors->maxLength; ++i)
    {
        auto* method = reinterpret_cast<QorvReflectionMethod*>(
            vm::Array::Element<QorvObject*>(constructors, static_cast<size_t>(i)));
        EXPECT_STREQ(method->method->name, ".ctor");
        EXPECT_EQ(method->method->declaringClass, argumentNull);
    }
    // The result is an empty array and not null, because its length is read without a check.
    EXPECT_EQ(System_CilType_GetConstructors_internal(
                  Cil(type), icalls::kBindingNonPublic | icalls::kBindingStatic, Managed(type), nullptr)
                  ->maxLength,
              0);
    EXPECT_EQ(System_CilType_GetEvent(Cil(type), vm::String::New("Message"), publicInstance, nullptr),
              nullptr)
        << "a property is no event";
}

TEST_F(TypeCallsTest, TypesKnowTheirHandleAssemblyAndModule)
{
    QorvObject* int32 = TypeObject(qorv_defaults.int32Class);
    // A type handle is the address of the class's byValueType record passed as an integer, and it
    // must lead back to the one type object of that class.
    EXPECT_EQ(reinterpret_cast<QorvObject*>(System_Type_internal_from_handle(
                  reinterpret_cast<intptr_t>(qorv_defaults.int32Class->byValueType), nullptr)),
              int32);
    auto* assembly =
        reinterpret_cast<QorvReflectionAssembly*>(System_CilType_get_Assembly(Cil(int32), nullptr));
    ASSERT_NE(assembly, nullptr);
    // Assembly and module are different managed objects, but both must lead to the same core
    // library image.
    EXPECT_EQ(vm::Assembly::GetImage(assembly->assembly), qorv_defaults.corlib);
    auto* module = reinterpret_cast<QorvReflectionModule*>(System_CilType_get_Module(Cil(int32), nullptr));
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->image, qorv_defaults.corlib);
}

// A delegate made from a method object holds the target and the method's code; a type that is
// not a delegate is refused before any object is written.
TEST_F(TypeCallsTest, DelegatesAreMadeFromMethodObjects)
{
    QorvObject* string = TypeObject(qorv_defaults.stringClass);
    QorvArray* methods = System_CilType_GetMethodsByName(Cil(string), vm::String::New("ToString"),
                                                         icalls::kBindingPublic | icalls::kBindingInstance,
                                                         false, Managed(string), nullptr);
    ASSERT_EQ(methods->maxLength, 1);
    QorvObject* info = vm::Array::Element<QorvObject*>(methods, 0);
    QorvString* target = vm::String::New("text");
    // The multicast base class itself serves as the delegate type, so no derived delegate class is
    // needed. The last check depends on this choice.
    QorvObject* delegateType = TypeObject(qorv_defaults.multicastDelegateClass);
    auto* made = reinterpret_cast<QorvDelegate*>(System_Delegate_CreateDelegate_internal(
        Managed(delegateType), reinterpret_cast<QorvObject*>(target),
        reinterpret_cast<System_Reflection_MethodInfo_t*>(info), nullptr));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->object.klass, qorv_defaults.multicastDelegateClass);
    EXPECT_EQ(made->target, reinterpret_cast<QorvObject*>(target));
    const QorvMethod* method = reinterpret_cast<QorvReflectionMethod*>(info)->method;
    EXPECT_EQ(made->method, method);
    // The code pointer is copied from the method record into the delegate, alongside the record
    // itself.
    EXPECT_EQ(made->methodPointer, method->methodPointer);

    // The method object is the valid one used above, so the refusal can only be due to String not
    // being a delegate type.
    QorvException* notDelegate = Raised(
        [&]
        {
            System_Delegate_CreateDelegate_internal(
                Managed(string), nullptr, reinterpret_cast<System_Reflection_MethodInfo_t*>(info), nullptr);
        });
    ASSERT_NE(notDelegate, nullptr);
    EXPECT_STREQ(notDelegate->object.klass->name, "ArgumentException");
    // The delegate made above is valid, but its class is the multicast base, which has no Invoke
    // for the call to use.
    QorvException* noInvoke = Raised(
        [&] { System_Delegate_SetMulticastInvoke(reinterpret_cast<System_Delegate_t*>(made), nullptr); });
    ASSERT_NE(noInvoke, nullptr) << "a delegate class without Invoke";
    EXPECT_STREQ(noInvoke->object.klass->name, "InvalidOperationException");
}

// Combining and removing make new invocation lists: the entries of a delegate that only the call
// refers to (a new handler, a list just made) must outlive the collections while the new list and
// delegate are allocated.
TEST_F(TypeCallsTest, CombinedDelegatesKeepEveryEntryUnderCollections)
{
    constexpr int kHandlers = 6;
    const QorvMethod* toString = vm::Class::GetMethodFromName(qorv_defaults.stringClass, "ToString", 0);
    ASSERT_NE(toString, nullptr);
    // The target strings are held in an array of their own, so the test concerns the survival of
    // the delegates and not of their targets.
    QorvArray* targets = vm::Array::NewFromElementClass(qorv_defaults.stringClass, kHandlers);
    for (int i = 0; i < kHandlers; ++i)
        vm::Array::Element<QorvString*>(targets, size_t(i)) =
            vm::String::New(("t" + std::to_string(i)).c_str());
    // Each call makes a fresh delegate and returns the pointer without storing it elsewhere, which
    // creates the situation described above: the combining call holds the sole reference.
    auto handler = [&](int i)
    {
        auto* made = codegen::New<QorvDelegate>(qorv_defaults.multicastDelegateClass);
        codegen::ConstructDelegate(made, &vm::Array::Element<QorvString*>(targets, size_t(i))->object,
                                   toString);
        return made;
    };

    // Collecting before each allocation makes a missing reference show at once and not by chance.
    // No ASSERT may be placed before the setting is cleared, because its early return would leave
    // it on for later tests.
    gc::GarbageCollector::SetCollectBeforeEachAllocation(true);
    QorvDelegate* combined = nullptr;
    // The first round combines null with handler 0. Each later round appends one handler, so the
    // final order is t0 to t5.
    for (int i = 0; i < kHandlers; ++i)
        combined = codegen::CombineDelegates(combined, handler(i));
    // The last two, combined on their own, removed as one run.
    QorvDelegate* removed = codegen::RemoveDelegate(
        combined, codegen::CombineDelegates(handler(kHandlers - 2), handler(kHandlers - 1)));
    // These 24 discarded delegates force further collections and may reuse freed memory, so an
    // entry released too early is likely to be overwritten before the checks.
    for (int i = 0; i < 4 * kHandlers; ++i)
        codegen::New<QorvDelegate>(qorv_defaults.multicastDelegateClass);
    gc::GarbageCollector::SetCollectBeforeEachAllocation(false);

    // Removal must leave its input alone: combined still has 6 entries, while removed has the
    // first 4.
    const struct
    {
        QorvDelegate* delegate;
        int32_t entries;
    } lists[] = {{combined, kHandlers}, {removed, kHandlers - 2}};
    for (const auto& list : lists)
    {
        QorvArray* entries = reinterpret_cast<QorvMulticastDelegate*>(list.delegate)->delegates;
        ASSERT_NE(entries, nullptr);
        ASSERT_EQ(entries->object.klass->elementClass, qorv_defaults.delegateClass);
        ASSERT_EQ(entries->maxLength, list.entries);
        for (int32_t i = 0; i < list.entries; ++i)
        {
            const QorvDelegate* entry = vm::Array::Element<QorvDelegate*>(entries, size_t(i));
            // The class is checked before the other fields are read, so a reclaimed entry stops
            // the test here with its index.
            ASSERT_EQ(entry->object.klass, qorv_defaults.multicastDelegateClass)
                << "entry " << i << " was collected";
            // Entry i must hold target i in both lists. Since t4 and t5 formed the removed run,
            // the shorter list is t0 to t3 with unchanged indices.
            EXPECT_EQ(entry->target, &vm::Array::Element<QorvString*>(targets, size_t(i))->object);
            EXPECT_EQ(entry->method, toString);
        }
    }
}

} // namespace

} // namespace qorv::corlib::test
