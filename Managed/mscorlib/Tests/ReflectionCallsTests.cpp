// The reflection calls over members: field values read and stored (types checked first, class
// constructors run first), methods invoked with their exceptions passed on, and the frames of an
// exception's trace.
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Libraries/libqorv/vm/String.h"
#include "Libraries/libqorv/vm/Assembly.h"
#include "Libraries/libqorv/vm/GlobalMetadataFileInternals.h"
#include "mscorlib/Assembly.h"
#include "mscorlib/AssemblyName.h"
#include "mscorlib/CilCustomAttrs.h"
#include "Libraries/libqorv/vm/Field.h"
#include "TestSupport/LogCapture.h"
#include "mscorlib/CilField.h"
#include "mscorlib/CilMethod.h"
#include "mscorlib/CilMethodInfo.h"
#include "mscorlib/CustomAttributeData.h"
#include "mscorlib/DllImportAttribute.h"
#include "mscorlib/CilPropertyInfo.h"
#include "mscorlib/FieldInfo.h"
#include "mscorlib/MethodBase.h"
#include "mscorlib/Exception.h"
#include "mscorlib/Module.h"
#include "mscorlib/Version.h"
#include "mscorlib/StackFrame.h"
#include "mscorlib/StackTrace.h"
#include "TestSupport/ScriptRuntime/ManagedValues.h"
#include "TestSupport/ScriptRuntime/ScriptRuntimeTest.h"

// Drives the reflection entry points straight from native code against a core library that is
// really loaded, and checks what they answer. The tests share one fixture, whose helpers turn
// names into runtime classes and member objects; those are then handed to the generated functions,
// with casts between the runtime's view of an object and the generated one. Where an exception is
// expected, the call runs inside Raised, which hands the exception back for its class and text to
// be compared. Many checks compare object addresses, because the runtime is expected to give the
// same reflection object for the same member or type.
void QorvRegisterProgram();

namespace qorv::corlib::test
{

namespace
{

using qorv::test::Raised;
using qorv::test::Utf8;

// The fixture gives its base class the core library's metadata and the registration function
// declared above. The helpers are static and keep no state, so a test may call them in any order
// once the fixture is built.
class ReflectionCallsTest : public qorv::test::ScriptRuntimeTest
{
protected:
    ReflectionCallsTest() : ScriptRuntimeTest(MSCORLIB_METADATA, &QorvRegisterProgram) {}

    // Looks the class up in the core library's image and initialises it before handing it out, so
    // callers can go straight to its fields and methods. The name has to exist: the macro is
    // EXPECT_NE because ASSERT macros cannot be used in a function that returns a value, so a
    // wrong name is recorded but does not end the helper.
    static QorvClass* CoreClass(const char* namespaceName, const char* name)
    {
        QorvClass* klass = vm::Class::FromName(qorv_defaults.corlib, namespaceName, name);
        EXPECT_NE(klass, nullptr) << name;
        vm::Class::Init(klass);
        return klass;
    }

    // The class searched is also passed on as the class the field is reflected through. The cast
    // changes only the static type: the result is the runtime's own field object seen through the
    // generated struct.
    static System_Reflection_CilField_t* FieldObject(QorvClass* klass, const char* name)
    {
        QorvField* field = vm::Class::GetFieldFromName(klass, name);
        EXPECT_NE(field, nullptr) << name;
        return reinterpret_cast<System_Reflection_CilField_t*>(vm::Reflection::GetFieldObject(klass, field));
    }

    // The parameter count is part of the lookup, so it picks among overloads that share a name. No
    // reflected class is given here; a test that compares method objects by address has to bear in
    // mind which class was passed when each was made.
    static System_Reflection_CilMethod_t* MethodObject(QorvClass* klass, const char* name, int32_t parameters)
    {
        const QorvMethod* method = vm::Class::GetMethodFromName(klass, name, parameters);
        EXPECT_NE(method, nullptr) << name;
        return reinterpret_cast<System_Reflection_CilMethod_t*>(
            vm::Reflection::GetMethodObject(method, nullptr));
    }
};

// Runs store, read, refused store, read, null store, read on one object. The order matters,
// because the 7 stored first is what shows later that the refused store changed nothing.
TEST_F(ReflectionCallsTest, FieldStoresCheckTheValuesTypeFirst)
{
    QorvClass* version = CoreClass("System", "Version");
    QorvObject* object = vm::Object::New(version);
    System_Reflection_CilField_t* major = FieldObject(version, "_Major");
    // The setter is declared on the FieldInfo type and the getter on CilField, so one object is
    // used through two pointer types.
    auto* asFieldInfo = reinterpret_cast<System_Reflection_FieldInfo_t*>(major);

    int32_t seven = 7;
    // Values cross this interface boxed, so the integer goes in as an Int32 object and the read
    // below has to be unboxed again.
    System_Reflection_CilField_SetValueInternal(asFieldInfo, object,
                                                vm::Object::Box(qorv_defaults.int32Class, &seven), nullptr);
    QorvObject* read = System_Reflection_CilField_GetValueInternal(major, object, nullptr);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(*static_cast<int32_t*>(vm::Object::Unbox(read)), 7);

    // A string offered to an Int32 field is refused by an exception that names both types, the
    // offered one first. The read that follows still gives 7, so the type is checked before
    // anything is written.
    QorvException* refused = Raised(
        [&]
        {
            System_Reflection_CilField_SetValueInternal(
                asFieldInfo, object, reinterpret_cast<QorvObject*>(vm::String::New("text")), nullptr);
        });
    ASSERT_NE(refused, nullptr);
    EXPECT_STREQ(refused->object.klass->name, "ArgumentException");
    EXPECT_EQ(Utf8(refused->message),
              "Object of type 'System.String' cannot be converted to type 'System.Int32'.");
    EXPECT_EQ(Utf8(reinterpret_cast<QorvArgumentException*>(refused)->paramName), "value");
    EXPECT_EQ(*static_cast<int32_t*>(
                  vm::Object::Unbox(System_Reflection_CilField_GetValueInternal(major, object, nullptr))),
              7)
        << "nothing stored";

    // Null is not a type mismatch here. For an Int32 field it means the zero value, so the 7
    // becomes 0 and no exception is raised.
    System_Reflection_CilField_SetValueInternal(asFieldInfo, object, nullptr, nullptr);
    EXPECT_EQ(*static_cast<int32_t*>(
                  vm::Object::Unbox(System_Reflection_CilField_GetValueInternal(major, object, nullptr))),
              0)
        << "null clears a value-type field";
}

// The class constructor sets the field; a store through reflection comes after it and stays.
TEST_F(ReflectionCallsTest, StaticStoresRunTheClassConstructorFirst)
{
    // Null is a telling value to store: the class constructor puts an object into this field, so
    // if it ran after the store, for example on the read below, the read would give that object
    // instead of null.
    QorvClass* missing = CoreClass("System.Reflection", "Missing");
    System_Reflection_CilField_t* value = FieldObject(missing, "Value");
    // The field is static, so no target object is passed to the store or to the read.
    System_Reflection_CilField_SetValueInternal(reinterpret_cast<System_Reflection_FieldInfo_t*>(value),
                                                nullptr, nullptr, nullptr);
    EXPECT_EQ(System_Reflection_CilField_GetValueInternal(value, nullptr, nullptr), nullptr);
}

// A constant has no storage: a store through reflection raises FieldAccessException and the
// runtime's own store refuses with a logged error; reading gives the constant still.
TEST_F(ReflectionCallsTest, StoresIntoAConstantAreRefused)
{
    QorvClass* byteClass = CoreClass("System", "Byte");
    System_Reflection_CilField_t* maxValue = FieldObject(byteClass, "MaxValue");
    // Zero differs from the constant's 255, so a store that got through would show in the last
    // read.
    uint8_t zero = 0;
    QorvException* refused = Raised(
        [&]
        {
            // The boxed value is a Byte, exactly the field's type, so the refusal can only come
            // from the field being a constant and not from the type check.
            System_Reflection_CilField_SetValueInternal(reinterpret_cast<System_Reflection_FieldInfo_t*>(maxValue),
                                                        nullptr, vm::Object::Box(byteClass, &zero), nullptr);
        });
    ASSERT_NE(refused, nullptr);
    EXPECT_STREQ(refused->object.klass->name, "FieldAccessException");
    EXPECT_EQ(Utf8(refused->message), "Cannot set a constant field.");

    // The capture has to exist before the store below, since that call is what logs the message.
    LogCapture log;
    // The runtime's own store takes the address of the raw value, not a box, and reports the
    // refusal by returning false instead of raising.
    EXPECT_FALSE(vm::Field::StaticSetValue(vm::Class::GetFieldFromName(byteClass, "MaxValue"), &zero));
    EXPECT_TRUE(log.Contains("The static field 'MaxValue' of 'System.Byte' is a constant and cannot be set."));
    QorvObject* read = System_Reflection_CilField_GetValueInternal(maxValue, nullptr, nullptr);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(*static_cast<uint8_t*>(vm::Object::Unbox(read)), 255);
}

// Covers four outcomes of an invoke: a boxed result, an exception from the method itself, null for
// a wrong argument count, and an exception for a missing target.
TEST_F(ReflectionCallsTest, InvokedMethodsPassTheirExceptionsOn)
{
    System_Reflection_CilMethod_t* parse = MethodObject(qorv_defaults.int32Class, "Parse", 1);
    // The arguments travel as an object array with one slot per parameter. The array is used again
    // for the failing call below, with only its single slot replaced.
    QorvArray* arguments = vm::Array::NewFromElementClass(qorv_defaults.objectClass, 1);
    vm::Array::Element<QorvObject*>(arguments, 0) = reinterpret_cast<QorvObject*>(vm::String::New("42"));
    // This stays null through the whole test. The check after the failing parse shows that the
    // exception is not reported through this pointer but leaves the call as a raised exception.
    System_Exception_t* out = nullptr;
    QorvObject* result = System_Reflection_CilMethod_InternalInvoke(parse, nullptr, arguments, &out, nullptr);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(*static_cast<int32_t*>(vm::Object::Unbox(result)), 42);

    vm::Array::Element<QorvObject*>(arguments, 0) =
        reinterpret_cast<QorvObject*>(vm::String::New("forty-two"));
    // The FormatException arrives as the method threw it, not wrapped in another exception, so the
    // class name compared below is that of the original.
    QorvException* thrown =
        Raised([&] { System_Reflection_CilMethod_InternalInvoke(parse, nullptr, arguments, &out, nullptr); });
    ASSERT_NE(thrown, nullptr) << "the method's exception leaves the call";
    EXPECT_STREQ(thrown->object.klass->name, "FormatException");
    EXPECT_EQ(out, nullptr);

    // Parse takes one parameter and this array has two slots. The call gives null and raises
    // nothing, so a caller cannot tell this from a method that returned null by the result alone.
    QorvArray* two = vm::Array::NewFromElementClass(qorv_defaults.objectClass, 2);
    EXPECT_EQ(System_Reflection_CilMethod_InternalInvoke(parse, nullptr, two, &out, nullptr), nullptr)
        << "a wrong argument count answers null";

    // ToString is an instance method without parameters, so a null argument array fits it and the
    // null target is the only thing wrong with the call.
    System_Reflection_CilMethod_t* toString = MethodObject(qorv_defaults.objectClass, "ToString", 0);
    QorvException* noTarget = Raised(
        [&] { System_Reflection_CilMethod_InternalInvoke(toString, nullptr, nullptr, &out, nullptr); });
    ASSERT_NE(noTarget, nullptr);
    EXPECT_STREQ(noTarget->object.klass->name, "TargetException");
    EXPECT_EQ(Utf8(noTarget->message), "Non-static method requires a target");
}

// Builds a trace by hand out of five methods, so the frames expected after skipping are known
// exactly.
TEST_F(ReflectionCallsTest, TracesSkipTheirInnermostFrames)
{
    QorvException* exception = vm::Exception::GetSystemException();
    std::vector<const QorvMethod*> methods;
    // The cursor carries the position between calls and has to start as null. The loop takes the
    // first five methods of the string class and relies on that class having at least that many.
    void* cursor = nullptr;
    while (methods.size() < 5)
        methods.push_back(vm::Class::GetMethods(qorv_defaults.stringClass, &cursor));
    // A trace is an array of pointer-sized integers, each the address of a method, with the
    // innermost frame first.
    QorvArray* trace = vm::Array::NewFromElementClass(qorv_defaults.intPtrClass, 5);
    for (size_t i = 0; i < 5; ++i)
        vm::Array::Element<intptr_t>(trace, i) = reinterpret_cast<intptr_t>(methods[i]);
    exception->trace = trace;
    // Skipping 2 of 5 entries leaves 3 frames.
    QorvArray* frames = System_Diagnostics_StackTrace_get_trace(
        reinterpret_cast<System_Exception_t*>(exception), 2, false, nullptr);
    ASSERT_EQ(frames->maxLength, 3);
    for (size_t i = 0; i < 3; ++i)
    {
        auto* frame = vm::Array::Element<System_Diagnostics_StackFrame_t*>(frames, i);
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(frame->methodBase, nullptr);
        // Frame i stands for trace entry i + 2: frame 0 is the third method stored and frame 2 the
        // fifth.
        EXPECT_EQ(reinterpret_cast<QorvReflectionMethod*>(frame->methodBase)->method, methods[i + 2]);
    }
    // Skipping 7 of 5 entries would make the count 5 - 7 = -2; the answer is an empty array,
    // neither null nor an error.
    EXPECT_EQ(System_Diagnostics_StackTrace_get_trace(reinterpret_cast<System_Exception_t*>(exception), 7,
                                                      false, nullptr)
                  ->maxLength,
              0);
    // With the trace cleared, the result is again an empty array, so the length can be read
    // without a null check.
    exception->trace = nullptr;
    EXPECT_EQ(System_Diagnostics_StackTrace_get_trace(reinterpret_cast<System_Exception_t*>(exception), 0,
                                                      false, nullptr)
                  ->maxLength,
              0)
        << "no trace, no frames";
}

TEST_F(ReflectionCallsTest, MembersAnswerTheirOwnersNamesAndOffsets)
{
    QorvClass* version = CoreClass("System", "Version");
    System_Reflection_CilField_t* minor = FieldObject(version, "_Minor");
    // _Major is a 4-byte integer at offset 0 of the object's data, which puts _Minor at 4. An
    // offset counted from the start of the object would be larger by the size of the header.
    EXPECT_EQ(System_Reflection_CilField_GetFieldOffset(minor, nullptr), 4)
        << "after _Major, header excluded";
    // Version both declares the field and is the class it was looked up through, so declaring and
    // reflected type are the same here. The comparison is by address, since a type has one type
    // object.
    EXPECT_EQ(reinterpret_cast<QorvObject*>(System_Reflection_CilField_GetParentType(minor, true, nullptr)),
              reinterpret_cast<QorvObject*>(vm::Reflection::GetTypeObject(version->byValueType)));

    System_Reflection_CilMethod_t* parse = MethodObject(qorv_defaults.int32Class, "Parse", 1);
    EXPECT_EQ(Utf8(System_Reflection_CilMethod_get_name(
                  reinterpret_cast<System_Reflection_MethodBase_t*>(parse), nullptr)),
              "Parse");
    EXPECT_EQ(Utf8(reinterpret_cast<QorvReflectionMethod*>(parse)->name), "Parse")
        << "kept in the method object";
    EXPECT_FALSE(System_Reflection_CilMethod_get_IsGenericMethod(parse, nullptr));
    EXPECT_FALSE(System_Reflection_CilMethod_get_IsGenericMethodDefinition(parse, nullptr));
}

TEST_F(ReflectionCallsTest, AssembliesListTheirModuleAndTypes)
{
    const QorvAssembly* corlib = vm::Assembly::GetLoadedAssembly("mscorlib");
    ASSERT_NE(corlib, nullptr);
    auto* assembly =
        reinterpret_cast<System_Reflection_Assembly_t*>(vm::Reflection::GetAssemblyObject(corlib));
    // Searching backwards from position 0 can only match at the very start, so this tests for a
    // prefix: the full name may go on after the simple name.
    EXPECT_EQ(Utf8(System_Reflection_Assembly_get_fullname(assembly, nullptr)).rfind("mscorlib", 0), 0u);
    EXPECT_EQ(Utf8(System_Reflection_Assembly_get_Location(assembly, nullptr)), "");
    EXPECT_EQ(reinterpret_cast<System_Reflection_Assembly_t*>(
                  System_Reflection_Assembly_GetCallingAssembly(nullptr)),
              assembly)
        << "no managed caller: the core library";
    QorvArray* modules = System_Reflection_Assembly_GetModulesInternal(assembly, nullptr);
    ASSERT_EQ(modules->maxLength, 1);
    auto* module = vm::Array::Element<QorvReflectionModule*>(modules, 0);
    EXPECT_EQ(module->image, qorv_defaults.corlib);
    QorvArray* types = System_Reflection_Module_InternalGetTypes(
        reinterpret_cast<System_Reflection_Module_t*>(module), nullptr);
    // Both flags gather over the whole list: Int32 has to turn up somewhere, and the <Module>
    // pseudo-class that holds global members has to be left out.
    bool int32 = false, moduleClass = false;
    for (int32_t i = 0; i < types->maxLength; ++i)
    {
        const QorvClass* klass =
            vm::Class::FromType(vm::Array::Element<QorvReflectionType*>(types, static_cast<size_t>(i))->type);
        int32 = int32 || klass == qorv_defaults.int32Class;
        moduleClass = moduleClass || std::string(klass->name) == "<Module>";
    }
    EXPECT_TRUE(int32);
    EXPECT_FALSE(moduleClass);
    EXPECT_FALSE(System_Reflection_AssemblyName_ParseName(nullptr, vm::String::New("mscorlib"), nullptr));

    // Looks a type up by text, with no module given. The two flags are independent: the first
    // chooses between an exception and null on failure, the second whether letter case counts.
    auto typeByName = [&](const char* text, bool throwOnError, bool ignoreCase)
    {
        return reinterpret_cast<QorvReflectionType*>(System_Reflection_Assembly_InternalGetType(
            assembly, nullptr, vm::String::New(text), throwOnError, ignoreCase, nullptr));
    };
    ASSERT_NE(typeByName("System.Int32[]", false, false), nullptr);
    // The suffix is parsed as part of the name, so the result is the array class and Int32 is its
    // element class.
    EXPECT_EQ(vm::Class::FromType(typeByName("System.Int32[]", false, false)->type)->elementClass,
              qorv_defaults.int32Class);
    // The same text fails with case respected and succeeds with it ignored. The lower-case
    // "system" further down shows that the namespace is matched the same way as the type name.
    EXPECT_EQ(typeByName("System.int32", false, false), nullptr);
    ASSERT_NE(typeByName("System.int32", false, true), nullptr);
    EXPECT_EQ(vm::Class::FromType(typeByName("system.int32", false, true)->type), qorv_defaults.int32Class);
    QorvException* missing = Raised([&] { typeByName("System.NoSuchType", true, false); });
    ASSERT_NE(missing, nullptr);
    EXPECT_STREQ(missing->object.klass->name, "TypeLoadException");
    // The bracket is never closed. Text that does not parse follows the same flag as a type that
    // is not found: an exception when asked for, otherwise null.
    EXPECT_NE(Raised([&] { typeByName("System.Int32[,", true, false); }), nullptr)
        << "a name that does not parse";
    EXPECT_EQ(typeByName("System.Int32[,", false, false), nullptr);

    QorvClass* nameClass = CoreClass("System.Reflection", "AssemblyName");
    auto* name = reinterpret_cast<System_Reflection_AssemblyName_t*>(vm::Object::New(nameClass));
    // FillName writes into a name object that the caller has made, which is why one is created
    // first.
    System_Reflection_Assembly_FillName(assembly, name, nullptr);
    EXPECT_EQ(Utf8(name->name), "mscorlib");
    const std::string codeBase = Utf8(name->codebase);
    EXPECT_EQ(codeBase.rfind("file:///", 0), 0u) << codeBase;
    // The 13 is the length of "/mscorlib.dll": one slash, eight letters and a four-character
    // extension.
    EXPECT_EQ(codeBase.substr(codeBase.size() - 13), "/mscorlib.dll");
    EXPECT_EQ(Utf8(System_Reflection_Assembly_get_code_base(assembly, false, nullptr)), codeBase);
    // The version is delivered twice, as plain numbers in the name object and as a Version object,
    // and both have to agree with the assembly's own record.
    EXPECT_EQ(name->major, corlib->aname.major);
    EXPECT_EQ(name->revision, corlib->aname.revision);
    ASSERT_NE(name->version, nullptr);
    EXPECT_EQ(name->version->_Major, corlib->aname.major);
    EXPECT_EQ(name->version->_Build, corlib->aname.build);
    // The key array is present with length 0, not null, so code reading it can take its length
    // directly.
    ASSERT_NE(name->publicKey, nullptr);
    EXPECT_EQ(reinterpret_cast<QorvArray*>(name->publicKey)->maxLength, 0);
}

// BindingFlags carries [Flags]: listed whole, by its class or a base class, and not by others.
TEST_F(ReflectionCallsTest, CustomAttributesAreFilteredByType)
{
    auto typeOf = [](QorvClass* klass)
    { return reinterpret_cast<System_Type_t*>(vm::Reflection::GetTypeObject(klass->byValueType)); };
    QorvObject* bindingFlags =
        reinterpret_cast<QorvObject*>(typeOf(CoreClass("System.Reflection", "BindingFlags")));
    QorvClass* flags = CoreClass("System", "FlagsAttribute");
    // A null filter means every attribute. The count of 1 matters as much as the class, since it
    // shows that nothing else is reported for this type.
    QorvArray* all = System_CilCustomAttrs_GetCustomAttributesInternal(bindingFlags, nullptr, false, nullptr);
    ASSERT_EQ(all->maxLength, 1);
    EXPECT_EQ(vm::Array::Element<QorvObject*>(all, 0)->klass, flags);
    // FlagsAttribute derives from Attribute, so filtering by the base class still finds it. An
    // unrelated class, as below, gives an empty array and not null.
    EXPECT_EQ(System_CilCustomAttrs_GetCustomAttributesInternal(
                  bindingFlags, typeOf(CoreClass("System", "Attribute")), false, nullptr)
                  ->maxLength,
              1);
    EXPECT_EQ(System_CilCustomAttrs_GetCustomAttributesInternal(
                  bindingFlags, typeOf(qorv_defaults.stringClass), false, nullptr)
                  ->maxLength,
              0);
    EXPECT_TRUE(System_CilCustomAttrs_IsDefinedInternal(bindingFlags, typeOf(flags), nullptr));
    EXPECT_FALSE(System_CilCustomAttrs_IsDefinedInternal(
        reinterpret_cast<QorvObject*>(typeOf(qorv_defaults.stringClass)), typeOf(flags), nullptr));
}

// One data record per attribute, in order, made by the record's three-parameter constructor with
// the attribute class's parameterless constructor and no argument lists.
TEST_F(ReflectionCallsTest, CustomAttributeDataRecordsNameEachAttributesConstructor)
{
    auto typeOf = [](QorvClass* klass)
    { return reinterpret_cast<QorvObject*>(vm::Reflection::GetTypeObject(klass->byValueType)); };
    QorvClass* flags = CoreClass("System", "FlagsAttribute");
    QorvArray* records = System_CilCustomAttrs_GetCustomAttributesDataInternal(
        typeOf(CoreClass("System.Reflection", "BindingFlags")), nullptr);
    ASSERT_NE(records, nullptr);
    // The array has to be exactly a one-dimensional array of the attribute data class, not an
    // object array that happens to hold such records.
    EXPECT_EQ(records->object.klass, vm::Class::GetArrayClass(qorv_defaults.customAttributeDataClass, 1));
    ASSERT_EQ(records->maxLength, 1);
    auto* record = vm::Array::Element<System_Reflection_CustomAttributeData_t*>(records, 0);
    ASSERT_NE(record, nullptr);
    const QorvMethod* constructor = vm::Class::GetMethodFromName(flags, ".ctor", 0);
    ASSERT_NE(constructor, nullptr);
    // The record holds the very method object that the runtime gives for this constructor when
    // reflected through the attribute's class, so the addresses are compared. Passing another
    // reflected class here would ask for a different object.
    EXPECT_EQ(reinterpret_cast<QorvObject*>(record->ctorInfo),
              reinterpret_cast<QorvObject*>(vm::Reflection::GetMethodObject(constructor, flags)));
    // Missing argument lists are null in the record, unlike the empty arrays used for a missing
    // result.
    EXPECT_EQ(record->ctorArgs, nullptr);
    EXPECT_EQ(record->namedArgs, nullptr);

    // A provider without attributes has none; no provider is refused.
    QorvArray* none =
        System_CilCustomAttrs_GetCustomAttributesDataInternal(typeOf(qorv_defaults.stringClass), nullptr);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->maxLength, 0);
    QorvException* raised =
        Raised([] { System_CilCustomAttrs_GetCustomAttributesDataInternal(nullptr, nullptr); });
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(qorv::test::ClassName(&raised->object), "System.ArgumentNullException");
}

// The native-import attribute of a method comes unconstructed, every field zero; constructed by
// code it carries the library's name as its value.
TEST_F(ReflectionCallsTest, TheNativeImportAttributeComesWithItsFieldsZero)
{
    QorvClass* attributeClass = CoreClass("System.Runtime.InteropServices", "DllImportAttribute");
    ASSERT_NE(attributeClass, nullptr);
    EXPECT_TRUE(vm::Class::HasParent(attributeClass, CoreClass("System", "Attribute")));
    // The method handle passed is 0, so the fields checked below cannot come from any method's
    // import data.
    System_Runtime_InteropServices_DllImportAttribute_t* attribute =
        System_Reflection_CilMethod_GetDllImportAttribute(0, nullptr);
    ASSERT_NE(attribute, nullptr);
    EXPECT_EQ(attribute->object.klass, attributeClass);
    EXPECT_EQ(attribute->Dll, nullptr);
    EXPECT_EQ(attribute->EntryPoint, nullptr);
    EXPECT_EQ(attribute->CallingConvention, 0);
    EXPECT_EQ(attribute->CharSet, 0);
    // The five flags are joined with "or", so a single one that is set fails the check.
    EXPECT_FALSE(attribute->ExactSpelling || attribute->PreserveSig || attribute->SetLastError ||
                 attribute->BestFitMapping || attribute->ThrowOnUnmappableChar);
    EXPECT_EQ(System_Runtime_InteropServices_DllImportAttribute_get_Value(attribute, nullptr), nullptr);
    // The objects have to be distinct because the attribute can be written to, as the constructor
    // call below does: a shared one would carry "libc" over to the next caller.
    EXPECT_NE(System_Reflection_CilMethod_GetDllImportAttribute(0, nullptr), attribute)
        << "a new object each time";

    // Runs the constructor on the object already made, so the same attribute goes from a null
    // value to "libc".
    System_Runtime_InteropServices_DllImportAttribute_ctor(attribute, vm::String::New("libc"), nullptr);
    EXPECT_EQ(Utf8(System_Runtime_InteropServices_DllImportAttribute_get_Value(attribute, nullptr)), "libc");
}

// Handles give their member objects only for the class they belong to (or one deriving from it).
TEST_F(ReflectionCallsTest, MembersComeFromHandlesOfTheirOwnClass)
{
    QorvClass* version = CoreClass("System", "Version");
    QorvField* major = vm::Class::GetFieldFromName(version, "_Major");
    // A field handle is the address of the runtime's field record as an integer; method handles
    // below work the same way.
    const auto handle = reinterpret_cast<intptr_t>(major);
    auto* field = reinterpret_cast<QorvReflectionField*>(
        System_Reflection_FieldInfo_internal_from_handle_type(handle, 0, nullptr));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->field, major);
    EXPECT_EQ(field->klass, version);
    EXPECT_NE(System_Reflection_FieldInfo_internal_from_handle_type(
                  handle, reinterpret_cast<intptr_t>(version->byValueType), nullptr),
              nullptr);
    // The string class has no relation to Version, so the mismatch gives null and no exception.
    // The same rule is checked for methods below.
    EXPECT_EQ(System_Reflection_FieldInfo_internal_from_handle_type(
                  handle, reinterpret_cast<intptr_t>(qorv_defaults.stringClass->byValueType), nullptr),
              nullptr);

    const QorvMethod* parse = vm::Class::GetMethodFromName(qorv_defaults.int32Class, "Parse", 1);
    const auto methodHandle = reinterpret_cast<intptr_t>(parse);
    auto* method = reinterpret_cast<QorvReflectionMethod*>(
        System_Reflection_MethodBase_GetMethodFromHandleInternalType(methodHandle, 0, nullptr));
    ASSERT_NE(method, nullptr);
    EXPECT_EQ(method->method, parse);
    EXPECT_EQ(System_Reflection_MethodBase_GetMethodFromHandleInternalType(
                  methodHandle, reinterpret_cast<intptr_t>(qorv_defaults.stringClass->byValueType), nullptr),
              nullptr);

    System_Reflection_CilMethodInfo_t info{};
    // Works from the method handle, not from a method object, and fills a struct that the caller
    // owns.
    System_Reflection_CilMethodInfo_get_method_info(methodHandle, &info, nullptr);
    // Parent and return type are both Int32 here, because Parse is declared in Int32 and returns
    // one.
    EXPECT_EQ(
        reinterpret_cast<QorvObject*>(info.parent),
        reinterpret_cast<QorvObject*>(vm::Reflection::GetTypeObject(qorv_defaults.int32Class->byValueType)));
    EXPECT_EQ(
        reinterpret_cast<QorvObject*>(info.ret),
        reinterpret_cast<QorvObject*>(vm::Reflection::GetTypeObject(qorv_defaults.int32Class->byValueType)));
    EXPECT_EQ(info.attrs, parse->flags);
    EXPECT_EQ(System_Reflection_CilMethodInfo_get_parameter_info(methodHandle, nullptr, nullptr)->maxLength,
              1);
}

TEST_F(ReflectionCallsTest, PropertyInformationFillsWhatIsAskedFor)
{
    QorvClass* argumentNull = CoreClass("System", "ArgumentNullException");
    const QorvProperty* message = nullptr;
    // Climbs from ArgumentNullException through its parents and stops at the nearest class that
    // lists a Message property. The property found can therefore belong to a base class, which the
    // last two checks build on.
    for (QorvClass* klass = argumentNull; klass != nullptr && message == nullptr; klass = klass->parent)
    {
        // Each class needs a fresh cursor, as the enumeration starts from null. The break leaves
        // only this inner loop; the outer one ends because message is then set.
        void* cursor = nullptr;
        while (const QorvProperty* property = vm::Class::GetProperties(klass, &cursor))
            if (std::string(property->name) == "Message")
            {
                message = property;
                break;
            }
    }
    ASSERT_NE(message, nullptr);
    // The property object is made with ArgumentNullException as the reflected class, even when the
    // property was found further up.
    auto* object = reinterpret_cast<System_Reflection_CilProperty_t*>(
        vm::Reflection::GetPropertyObject(argumentNull, message));
    System_Reflection_CilPropertyInfo_t info{};
    // The mask selects which members of the struct are filled. These two bits together ask for the
    // name and the getter, so the setter and the parent keep the null they were initialised with.
    System_Reflection_CilPropertyInfo_get_property_info(object, &info, 0x20 | 0x02, nullptr);
    EXPECT_EQ(Utf8(info.name), "Message");
    ASSERT_NE(info.get_method, nullptr);
    EXPECT_EQ(reinterpret_cast<QorvReflectionMethod*>(info.get_method)->method, message->getMethod);
    EXPECT_EQ(info.set_method, nullptr) << "not asked for";
    EXPECT_EQ(info.parent, nullptr) << "not asked for";
    // The struct is used again, and each call writes the parent anew: with both bits it is
    // ArgumentNullException, and with 0x10 alone, below, it is the class that declares the
    // property.
    System_Reflection_CilPropertyInfo_get_property_info(object, &info, 0x08 | 0x10, nullptr);
    EXPECT_EQ(reinterpret_cast<QorvObject*>(info.parent),
              reinterpret_cast<QorvObject*>(vm::Reflection::GetTypeObject(argumentNull->byValueType)))
        << "the reflected type wins over the declaring one";
    System_Reflection_CilPropertyInfo_get_property_info(object, &info, 0x10, nullptr);
    EXPECT_EQ(reinterpret_cast<QorvObject*>(info.parent),
              reinterpret_cast<QorvObject*>(vm::Reflection::GetTypeObject(message->parent->byValueType)));
}

// An override's base definition is the method that introduced its slot.
TEST_F(ReflectionCallsTest, OverridesLeadToTheirFirstDeclaration)
{
    QorvClass* argument = CoreClass("System", "ArgumentException");
    QorvClass* exception = CoreClass("System", "Exception");
    // ArgumentException overrides the getter, so the lookup finds the override and not the method
    // of Exception.
    System_Reflection_CilMethod_t* derived = MethodObject(argument, "get_Message", 0);
    auto* base = reinterpret_cast<QorvReflectionMethod*>(
        System_Reflection_CilMethod_get_base_definition(derived, nullptr));
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->method->declaringClass, exception);
    EXPECT_STREQ(base->method->name, "get_Message");
    // The method object returned is reflected through Exception too; the derived class the search
    // began from leaves no mark on it.
    EXPECT_EQ(base->reflectedType->type, exception->byValueType);

    // Asked about the method that introduced the slot, the call gives back the same object, which
    // is why the addresses are compared.
    System_Reflection_CilMethod_t* introduced = MethodObject(exception, "get_Message", 0);
    EXPECT_EQ(
        reinterpret_cast<QorvObject*>(System_Reflection_CilMethod_get_base_definition(introduced, nullptr)),
        reinterpret_cast<QorvObject*>(introduced));
    System_Reflection_CilMethod_t* parse = MethodObject(qorv_defaults.int32Class, "Parse", 1);
    EXPECT_EQ(reinterpret_cast<QorvObject*>(System_Reflection_CilMethod_get_base_definition(parse, nullptr)),
              reinterpret_cast<QorvObject*>(parse))
        << "not virtual";

    // Called from native code there are no managed frames to answer.
    System_Reflection_MethodBase_t* method = nullptr;
    // The outputs start at zero or null, so the null method checked after the call shows that a
    // false answer comes with no method.
    int32_t il = 0, native = 0, line = 0, column = 0;
    QorvString* file = nullptr;
    EXPECT_FALSE(System_Diagnostics_StackFrame_get_frame_info(5, false, &method, &il, &native, &file, &line,
                                                              &column, nullptr));
    EXPECT_EQ(method, nullptr);
}

} // namespace

} // namespace qorv::corlib::test
