// Class and type queries and the generic key rules, over a started runtime.
#include <gtest/gtest.h>
#include <chrono>
#include <future>
#include <string>
#include <vector>
#include "Libraries/libqorv/os/FastMutex.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/GenericKeys.h"
#include "Libraries/libqorv/vm/Generics.h"
#include "Libraries/libqorv/vm/MetadataCache.h"
#include "Libraries/libqorv/vm/QorvApi.h"
#include "Libraries/libqorv/vm/Tests/RuntimeProgram.h"
#include "Libraries/libqorv/vm/Type.h"
#include "TestSupport/LogCapture.h"

namespace qorv::vm::test
{

namespace
{

class ClassQueryTest : public StartedRuntimeTest
{
protected:
    static QorvType Make(QorvTypeEnum element, bool byref = false)
    {
        QorvType t{};
        t.type = element;
        t.byref = byref;
        return t;
    }
};

TEST_F(ClassQueryTest, ClassesOfTypes)
{
    const QorvType intByRef = Make(kQorvTypeI4, true);
    EXPECT_EQ(Class::FromType(&intByRef), qorv_defaults.int32Class);
    const QorvType object = Make(kQorvTypeObject), typedRef = Make(kQorvTypeTypedByRef),
                   fnptr = Make(kQorvTypeFnPtr);
    EXPECT_EQ(Class::FromType(&object), qorv_defaults.objectClass);
    EXPECT_EQ(Class::FromType(&typedRef), qorv_defaults.typedReferenceClass);
    EXPECT_EQ(Class::FromType(&fnptr), nullptr);
    EXPECT_EQ(Class::FromType(nullptr), nullptr);
    // The by-reference `this` type of a class names the same class.
    QorvClass* dog = ClassOf(m_Program->dog);
    EXPECT_EQ(Class::FromType(dog->thisType), dog);
}

// Pointer types and generic parameters have the classes the pointer and generic-parameter class
// makers build, through the class query and its flat entry alike.
TEST_F(ClassQueryTest, PointerAndGenericParameterTypesGiveTheirMadeClasses)
{
    QorvClass* int32 = qorv_defaults.int32Class;
    QorvType pointer = Make(kQorvTypePtr);
    pointer.data.elementType = int32->byValueType;
    QorvType pointerToPointer = Make(kQorvTypePtr);
    pointerToPointer.data.elementType = &pointer;
    QorvClass* box = ClassOf(m_Program->box);
    Class::SetupFields(box);
    const QorvType* classParameter = box->fields[0].type; // T of Box`1
    const QorvMethod* identity = Class::GetMethodFromName(ClassOf(m_Program->util), "Identity", 1);
    ASSERT_NE(identity, nullptr);
    const QorvType* methodParameter = identity->parameters[0].parameterType; // T of Identity<T>
    ASSERT_EQ(classParameter->type, kQorvTypeVar);
    ASSERT_EQ(methodParameter->type, kQorvTypeMVar);

    const struct
    {
        const char* name;
        const QorvType* type;
        QorvClass* made;
        const char* className;
    } cases[] = {
        {"int*", &pointer, Class::GetPtrClass(int32), "Int32*"},
        {"int**", &pointerToPointer, Class::GetPtrClass(Class::GetPtrClass(int32)), "Int32**"},
        {"T of Box`1", classParameter, Class::FromGenericParameter(Type::GetGenericParameter(classParameter)),
         "T"},
        {"T of Identity<T>", methodParameter,
         Class::FromGenericParameter(Type::GetGenericParameter(methodParameter)), "T"},
    };
    for (const auto& c : cases)
    {
        ASSERT_NE(c.made, nullptr) << c.name;
        EXPECT_EQ(Class::FromType(c.type), c.made) << c.name;
        EXPECT_EQ(qorv_class_from_type(c.type), c.made) << c.name;
        EXPECT_STREQ(c.made->name, c.className) << c.name;
        EXPECT_EQ(c.made->byValueType->type, c.type->type) << c.name;
    }
}

// A subclass query with interfaces finds an interface that only a base class declares, before
// the derived class is set up (its interface offsets, counted from the metadata, exist only once
// the vtable step has filled them) and after it.
TEST_F(ClassQueryTest, SubclassQueriesFindABaseClassInterfaceWhateverSetUpHasRun)
{
    QorvClass* sprinter = ClassOf(m_Program->sprinter);
    QorvClass* runner = ClassOf(m_Program->runner);
    QorvClass* iRunner = ClassOf(m_Program->iRunner);
    ASSERT_FALSE(sprinter->initialized);
    ASSERT_GT(sprinter->interfaceOffsetCount, 0) << "the inherited interface has its offset entry";
    for (const char* stage : {"before set-up", "after set-up"})
    {
        EXPECT_TRUE(qorv_class_is_subclass_of(sprinter, iRunner, 1)) << stage;
        EXPECT_TRUE(qorv_class_is_subclass_of(runner, iRunner, 1)) << stage;
        EXPECT_FALSE(qorv_class_is_subclass_of(sprinter, iRunner, 0)) << stage;
        EXPECT_FALSE(qorv_class_is_subclass_of(ClassOf(m_Program->dog), iRunner, 1)) << stage;
        EXPECT_TRUE(qorv_class_is_subclass_of(sprinter, runner, 1)) << stage;
        ASSERT_TRUE(Class::Init(sprinter));
    }
    EXPECT_TRUE(Class::IsAssignableFrom(iRunner, sprinter));
}

// Casts give the same answers whether the classes are set up or not: set-up plain classes take the
// hierarchy look, the rest (and classes before set-up) the general walk.
TEST_F(ClassQueryTest, CastsAnswerTheSameBeforeAndAfterSetUp)
{
    QorvClass* object = qorv_defaults.objectClass;
    QorvClass* animal = ClassOf(m_Program->animal);
    QorvClass* dog = ClassOf(m_Program->dog);
    QorvClass* runner = ClassOf(m_Program->runner);
    QorvClass* sprinter = ClassOf(m_Program->sprinter);
    QorvClass* iRunner = ClassOf(m_Program->iRunner);
    struct Case
    {
        QorvClass* target;
        QorvClass* source;
        bool assignable;
    };
    const Case cases[] = {
        {runner, sprinter, true}, {sprinter, runner, false}, {animal, dog, true},   {dog, animal, false},
        {runner, dog, false},     {dog, sprinter, false},    {object, dog, true},   {object, iRunner, true},
        {iRunner, sprinter, true}, {iRunner, dog, false},    {sprinter, sprinter, true}, {dog, object, false},
    };
    for (const char* stage : {"before set-up", "after set-up"})
    {
        for (const Case& c : cases)
            EXPECT_EQ(Class::IsAssignableFrom(c.target, c.source), c.assignable)
                << stage << ": " << c.target->name << " from " << c.source->name;
        for (QorvClass* klass : {animal, dog, runner, sprinter, iRunner})
            ASSERT_TRUE(Class::Init(klass));
    }
}

// Hostile metadata: a chain of bases deeper than the one-byte depth holds. The class at depth 255
// is the deepest set up; the one below it is refused with a logged error instead of wrapping to a
// hierarchy of no classes, and subclass queries on it answer false.
TEST_F(ClassQueryTest, AHierarchyDeeperThanItsDepthByteIsRefused)
{
    std::vector<QorvClass> chain(300);
    std::vector<std::string> names(chain.size());
    for (size_t i = 0; i < chain.size(); ++i)
    {
        names[i] = "Level" + std::to_string(i);
        chain[i].name = names[i].c_str();
        chain[i].parent = i == 0 ? nullptr : &chain[i - 1];
    }
    ASSERT_TRUE(Class::SetupTypeHierarchy(&chain[254]));
    EXPECT_EQ(chain[254].hierarchyDepth, 255);
    EXPECT_TRUE(Class::HasParent(&chain[254], &chain[0]));

    LogCapture log;
    EXPECT_FALSE(Class::SetupTypeHierarchy(&chain[299]));
    EXPECT_TRUE(log.Contains("The class 'Level255' derives through more than 255 classes and is refused."));
    EXPECT_EQ(log.Count(kLogTypeError), 1u);
    EXPECT_EQ(chain[255].hierarchyDepth, 0);
    EXPECT_EQ(chain[255].typeHierarchy, nullptr);
    EXPECT_EQ(chain[299].typeHierarchy, nullptr);
    EXPECT_FALSE(Class::HasParent(&chain[299], &chain[0]));
    EXPECT_FALSE(Class::HasParent(&chain[299], &chain[298]));
    EXPECT_TRUE(Class::HasParent(&chain[254], &chain[253]));
}

// A hierarchy set up once is read without the metadata lock: while another thread holds the lock
// (a set-up in progress), a subclass test on a set-up class answers at once, and one on a class
// still being set up waits for the lock and then answers from the hierarchy built under it.
TEST_F(ClassQueryTest, APublishedHierarchyIsReadWithoutTheMetadataLock)
{
    std::vector<QorvClass> chain(4);
    const char* names[4] = {"Root", "Middle", "Leaf", "OtherLeaf"};
    for (size_t i = 0; i < chain.size(); ++i)
    {
        chain[i].name = names[i];
        chain[i].parent = i == 0 ? nullptr : &chain[i == 3 ? 1 : i - 1];
    }
    ASSERT_TRUE(Class::SetupTypeHierarchy(&chain[2]));
    os::FastMutex& lock = MetadataCache::MetadataLock();
    lock.Lock();
    auto published = std::async(std::launch::async, [&] { return Class::HasParent(&chain[2], &chain[0]); });
    const bool answeredUnderTheLock = published.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    auto unpublished = std::async(std::launch::async, [&] { return Class::HasParent(&chain[3], &chain[1]); });
    const bool waited = unpublished.wait_for(std::chrono::milliseconds(50)) == std::future_status::timeout;
    lock.Unlock();
    EXPECT_TRUE(answeredUnderTheLock) << "a set-up class's subclass test waited for the metadata lock";
    EXPECT_TRUE(published.get());
    EXPECT_TRUE(waited) << "a class not set up was read before its hierarchy was built";
    EXPECT_TRUE(unpublished.get());
    EXPECT_EQ(chain[3].hierarchyDepth, 3);
}

TEST_F(ClassQueryTest, ValueSizes)
{
    const struct
    {
        const char* name;
        QorvClass* klass;
        uint32_t size;
    } cases[] = {
        {"enum over byte", ClassOf(m_Program->lane), 1},
        {"System.Object: one reference", qorv_defaults.objectClass, sizeof(void*)},
        {"System.String", qorv_defaults.stringClass, sizeof(void*)},
        {"struct of one double", ClassOf(m_Program->vec), 8},
        {"System.Int32", qorv_defaults.int32Class, 4},
        {"System.Int64", qorv_defaults.int64Class, 8},
        {"System.IntPtr", qorv_defaults.intPtrClass, sizeof(void*)},
        {"System.Void", qorv_defaults.voidClass, 0},
        {"System.TypedReference", qorv_defaults.typedReferenceClass, 0xFFFFFFFFu},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Class::GetValueSize(c.klass), c.size) << c.name;
}

TEST_F(ClassQueryTest, TypeKinds)
{
    QorvType parameter = Make(kQorvTypeVar);
    EXPECT_FALSE(Type::IsReference(&parameter));
    EXPECT_FALSE(Type::IsReference(nullptr));
    const QorvType* boxOfInt = TypeOf(m_Program->boxOfInt);
    EXPECT_TRUE(Type::IsReference(boxOfInt));
    EXPECT_FALSE(Type::IsGenericInstanceValueType(boxOfInt));
    EXPECT_FALSE(Type::IsMissingGenericInstance(boxOfInt));

    const QorvType* lane = ClassOf(m_Program->lane)->byValueType;
    EXPECT_TRUE(Type::IsEnum(lane));
    EXPECT_FALSE(Type::IsStruct(lane));
    EXPECT_EQ(Type::GetUnderlyingType(lane)->type, kQorvTypeU1);
    const QorvType* vec = ClassOf(m_Program->vec)->byValueType;
    EXPECT_TRUE(Type::IsStruct(vec));
    EXPECT_FALSE(Type::IsStruct(ClassOf(m_Program->vec)->thisType))
        << "a by-reference type is never a struct";
    const QorvType typedRef = Make(kQorvTypeTypedByRef);
    EXPECT_TRUE(Type::IsStruct(&typedRef));
}

TEST_F(ClassQueryTest, NullableAndEnumElementClasses)
{
    const QorvType* intType = qorv_defaults.int32Class->byValueType;
    QorvClass* nullableOfInt =
        MetadataCache::GetGenericInstanceClass(qorv_defaults.genericNullableClass, &intType, 1);
    ASSERT_NE(nullableOfInt, nullptr);
    EXPECT_TRUE(Class::IsNullable(nullableOfInt));
    EXPECT_TRUE(Class::IsValueType(nullableOfInt));
    EXPECT_EQ(nullableOfInt->elementClass, qorv_defaults.int32Class);
    EXPECT_EQ(nullableOfInt->castClass, qorv_defaults.int32Class);
    EXPECT_EQ(Class::GetNullableArgument(nullableOfInt), qorv_defaults.int32Class);
    EXPECT_FALSE(Class::IsNullable(qorv_defaults.int32Class));
    EXPECT_EQ(Class::GetElementType(nullableOfInt), intType);
    EXPECT_EQ(Class::GetElementType(qorv_defaults.objectClass), nullptr);
    EXPECT_EQ(ClassOf(m_Program->lane)->elementClass, qorv_defaults.byteClass);
}

TEST_F(ClassQueryTest, GenericKeyRules)
{
    const QorvType* intType = qorv_defaults.int32Class->byValueType;
    const QorvGenericInst empty = {0, nullptr};
    EXPECT_EQ(GenericKeys::HashInst(&empty), 0u);
    EXPECT_EQ(GenericKeys::HashTypeList(nullptr, 0), 0u);
    const QorvGenericInst one = {1, &intType};
    EXPECT_NE(GenericKeys::HashInst(&one), GenericKeys::HashTypeList(&intType, 1));
    const QorvType fnptr = Make(kQorvTypeFnPtr);
    EXPECT_FALSE(GenericKeys::TypesEqual(&fnptr, &fnptr));
    // attrs take no part in hash or equality; byref does.
    QorvType withAttrs = *intType;
    withAttrs.attrs = kFieldAttributeStatic;
    EXPECT_TRUE(GenericKeys::TypesEqual(&withAttrs, intType));
    EXPECT_EQ(GenericKeys::HashType(&withAttrs), GenericKeys::HashType(intType));
    const QorvType intByRef = Make(kQorvTypeI4, true);
    EXPECT_FALSE(GenericKeys::TypesEqual(&intByRef, intType));
}

// Inflating the same generic type again gives the same record and class and allocates nothing.
TEST_F(ClassQueryTest, RepeatedInflationReusesItsRecords)
{
    const QorvType* intType = qorv_defaults.int32Class->byValueType;
    const QorvGenericInst one = {1, &intType};
    const QorvGenericContext context = {MetadataCache::GetGenericInst(&one), nullptr};
    const QorvType* boxOfT = ClassOf(m_Program->box)->byValueType; // CLASS of the definition
    const QorvType* boxOfInt = TypeOf(m_Program->boxOfInt);
    const QorvType* a = Generics::InflateType(boxOfInt, &context);
    EXPECT_TRUE(GenericKeys::TypesEqual(a, boxOfInt));
    EXPECT_EQ(Class::FromType(a), Class::FromType(boxOfInt));
    ASSERT_TRUE(Class::Init(Class::FromType(boxOfInt)));
    Class::SetupFields(ClassOf(m_Program->box));
    const QorvMethod* get = Class::FromType(boxOfInt)->methods[0];
    const QorvType* field = ClassOf(m_Program->box)->fields[0].type; // T, with the field's attributes
    const QorvType* inflatedField = Generics::InflateType(field, &context);
    EXPECT_EQ(inflatedField->type, kQorvTypeI4);
    EXPECT_EQ(inflatedField->attrs, field->attrs);

    const uint64_t before = MetadataCache::GetAllocatedBytes();
    for (int i = 0; i < 1000; ++i)
    {
        EXPECT_EQ(Generics::InflateType(boxOfInt, &context), a);
        EXPECT_EQ(Generics::InflateType(field, &context), inflatedField);
        EXPECT_EQ(Class::FromType(Generics::InflateType(boxOfInt, &context)), Class::FromType(boxOfInt));
        EXPECT_EQ(
            Generics::InflateMethod(
                MetadataCache::GetMethodFromDefinition(m_Built->MethodIndex(m_Program->boxGet)), &context),
            get);
    }
    EXPECT_EQ(MetadataCache::GetAllocatedBytes(), before);
    EXPECT_EQ(Generics::InflateType(boxOfT, &context), boxOfT) << "a CLASS type holds no parameter";
}

} // namespace

} // namespace qorv::vm::test
