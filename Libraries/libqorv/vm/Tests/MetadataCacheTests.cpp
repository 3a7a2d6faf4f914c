// The metadata cache over a started runtime: class records made from type definitions, method
// resolution, unique generic records and the lookup of shared generic code.
#include <gtest/gtest.h>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Generics.h"
#include "Libraries/libqorv/vm/Image.h"
#include "Libraries/libqorv/vm/MetadataCache.h"
#include "Libraries/libqorv/vm/Runtime.h"
#include "Libraries/libqorv/vm/Tests/RuntimeProgram.h"

namespace qorv::vm::test
{

namespace
{

class MetadataCacheTest : public StartedRuntimeTest
{
protected:
    // Turns the builder's id into the index the built program gave that method instance, then asks
    // the cache for the record at that index. The sharing tests start from this record because
    // code lookup takes a QorvGenericMethod, not a QorvMethod.
    const QorvGenericMethod* Instance(meta::MethodInstanceId id) const
    {
        return MetadataCache::GetGenericMethodFromIndex(m_Built->MethodInstanceIndex(id));
    }
};

TEST_F(MetadataCacheTest, ClassesFromTypeDefinitionsCarryNamesSizesAndFlags)
{
    QorvClass* dog = ClassOf(m_Program->dog);
    ASSERT_NE(dog, nullptr);
    // Compares addresses, not contents: a second lookup must hand back the same record, which is
    // what lets the other tests compare classes by pointer.
    EXPECT_EQ(dog, ClassOf(m_Program->dog)) << "made once";
    EXPECT_STREQ(dog->name, "Dog");
    EXPECT_STREQ(dog->namespaceName, "Game");
    ASSERT_NE(dog->image, nullptr);
    EXPECT_STREQ(dog->image->name, "Game.dll");
    EXPECT_EQ(dog->instanceSize, m_Built->Layout(m_Program->dog).instanceSize);
    EXPECT_EQ(dog->actualSize, dog->instanceSize);
    EXPECT_EQ(dog->parent, ClassOf(m_Program->animal));
    EXPECT_TRUE(dog->typeAttributes & kTypeAttributeSealed);
    EXPECT_FALSE(dog->valueType);
    EXPECT_EQ(dog->threadStaticFieldsOffset, -1);
    EXPECT_EQ(dog->methodCount, 1);
    EXPECT_EQ(dog->fieldCount, 1);
    // The link between record and definition must hold both ways: the record points at its
    // definition, and the definition's index can be recovered from the record alone.
    EXPECT_EQ(dog->typeDefinition, MetadataCache::GetTypeDefinition(Def(m_Program->dog)));
    EXPECT_EQ(MetadataCache::GetTypeDefinitionIndex(dog), Def(m_Program->dog));

    // Object header (16) + double.
    QorvClass* vec = ClassOf(m_Program->vec);
    EXPECT_TRUE(vec->valueType);
    // instanceSize counts the boxed form, header included, while GetValueSize leaves the header
    // out: 24 - 16 = 8 bytes for the one double.
    EXPECT_EQ(vec->instanceSize, 24u);
    EXPECT_EQ(Class::GetValueSize(vec), 8u);

    QorvClass* lane = ClassOf(m_Program->lane);
    EXPECT_TRUE(lane->valueType);
    EXPECT_TRUE(lane->enumType);
    // An enum takes its element and cast class from its underlying type, here byte, so its value
    // size is 1.
    EXPECT_EQ(lane->elementClass, qorv_defaults.byteClass);
    EXPECT_EQ(lane->castClass, qorv_defaults.byteClass);
    EXPECT_EQ(Class::GetValueSize(lane), 1u);

    QorvClass* box = ClassOf(m_Program->box);
    EXPECT_TRUE(box->genericDefinition);
    EXPECT_STREQ(box->name, "Box`1");
    // -1 stands for "no generic container", so it must differ here before the container is fetched
    // and its single type argument counted.
    EXPECT_NE(box->genericContainerIndex, -1);
    EXPECT_EQ(Class::GetGenericContainer(box)->typeArgumentCount, 1);

    // The index -1 means "no type" and must give null instead of a read in front of the definition
    // table.
    EXPECT_EQ(MetadataCache::GetClassFromTypeDefinition(-1), nullptr);
    EXPECT_EQ(Class::FromName(dog->image, "Game", "Dog"), dog);
    // Lookup by name is case-sensitive and stays inside the image it is given: "dog" finds nothing
    // in Game.dll, and corlib does not answer for a class that Game.dll defines.
    EXPECT_EQ(Class::FromName(dog->image, "Game", "dog"), nullptr);
    EXPECT_EQ(Class::FromName(Image::GetCorlib(), "Game", "Dog"), nullptr);
}

TEST_F(MetadataCacheTest, MethodUsagesResolveToMethodRecords)
{
    // The bits below the kind are all 0 here, so the word names no entry. Each of the eight kinds
    // must then give null, including kind 6, which resolves to a method further down when an
    // encoded index comes with it.
    for (uint32_t kind = 0; kind < 8; ++kind)
        EXPECT_EQ(MetadataCache::ResolveMethodUsage(kind << kUsageKindShift), nullptr) << kind;

    const int32_t speakIndex = m_Built->MethodIndex(m_Program->dogSpeak);
    const QorvMethod* speak =
        MetadataCache::ResolveMethodUsage(EncodeMetadataUsage(kUsageMethodDef, speakIndex));
    // Stops the test here on null, since the lines below read through the pointer. The usage word
    // and the plain definition index must lead to one and the same record.
    ASSERT_NE(speak, nullptr);
    EXPECT_EQ(speak, MetadataCache::GetMethodFromDefinition(speakIndex));
    EXPECT_STREQ(speak->name, "Speak");
    EXPECT_EQ(speak->declaringClass, ClassOf(m_Program->dog));
    EXPECT_EQ(speak->methodPointer, reinterpret_cast<QorvMethodPointer>(&RuntimeProgram_Dog_Speak));
    EXPECT_EQ(speak->invoker, &RuntimeProgram_Invoker);
    ASSERT_EQ(speak->parameterCount, 1);
    EXPECT_STREQ(speak->parameters[0].name, "times");
    EXPECT_EQ(speak->parameters[0].parameterType->type, kQorvTypeI4);
    EXPECT_FALSE(speak->isGeneric);

    // A method without code keeps a null pointer; a generic method definition has its container.
    const QorvMethod* identity =
        MetadataCache::GetMethodFromDefinition(m_Built->MethodIndex(m_Program->utilIdentity));
    // Utility code for the open definition cannot exist as such; only its instances can carry a
    // pointer, as the sharing tests below show.
    EXPECT_EQ(identity->methodPointer, nullptr);
    EXPECT_TRUE(identity->isGeneric);
    EXPECT_NE(identity->genericData, nullptr);

    // Kind 6 names a method instance: its inflated method.
    const int32_t instance = m_Built->MethodInstanceIndex(m_Program->identityOfString);
    const QorvMethod* inflated =
        MetadataCache::ResolveMethodUsage(EncodeMetadataUsage(kUsageMethodRef, instance));
    ASSERT_NE(inflated, nullptr);
    EXPECT_TRUE(inflated->isInflated);
    EXPECT_EQ(inflated->returnType->type, kQorvTypeString);
    // Resolving the same usage word again must return the record made the first time, not a second
    // inflated copy.
    EXPECT_EQ(inflated, MetadataCache::ResolveMethodUsage(EncodeMetadataUsage(kUsageMethodRef, instance)));
}

TEST_F(MetadataCacheTest, ClassSetUpFillsHierarchyVTableAndMethods)
{
    QorvClass* dog = ClassOf(m_Program->dog);
    // Init comes first because the hierarchy, vtable and method array read below are what class
    // set-up fills in.
    ASSERT_TRUE(Class::Init(dog));
    EXPECT_TRUE(dog->initialized);
    EXPECT_FALSE(dog->initPending);
    // The depth counts the class itself, so Object, Animal and Dog make 3 and the last entry, at
    // depth - 1, is Dog.
    ASSERT_EQ(dog->hierarchyDepth, 3);
    EXPECT_EQ(dog->typeHierarchy[0], qorv_defaults.objectClass);
    EXPECT_EQ(dog->typeHierarchy[1], ClassOf(m_Program->animal));
    EXPECT_EQ(dog->typeHierarchy[2], dog);
    ASSERT_NE(dog->methods, nullptr);
    EXPECT_STREQ(dog->methods[0]->name, "Speak");

    // Object's slots come first; Speak overrides Animal's abstract slot.
    const uint16_t speakSlot = dog->methods[0]->slot;
    // Guards the two vtable reads that follow: a slot at or past vtableCount would index beyond
    // the table.
    ASSERT_LT(speakSlot, dog->vtableCount);
    EXPECT_EQ(dog->VTable()[speakSlot].method, dog->methods[0]);
    EXPECT_EQ(dog->VTable()[speakSlot].methodPointer,
              reinterpret_cast<QorvMethodPointer>(&RuntimeProgram_Dog_Speak));
    // An override keeps the slot number of the method it replaces, so Dog's slot also indexes
    // Animal's vtable. This test calls Init on Dog only, yet reads its parent's table. The
    // abstract method there has no code, hence the null pointer.
    QorvClass* animal = ClassOf(m_Program->animal);
    EXPECT_EQ(animal->VTable()[speakSlot].methodPointer, nullptr);
    // The finalizer slot is looked up once for all classes; Object's own vtable must hold Finalize
    // at that position.
    EXPECT_GE(Class::GetFinalizerSlot(), 0);
    EXPECT_STREQ(qorv_defaults.objectClass->VTable()[Class::GetFinalizerSlot()].method->name, "Finalize");
}

TEST_F(MetadataCacheTest, GenericInstancesAreUniqueAndInflatedClassesAreMadeOnce)
{
    const QorvType* intType = qorv_defaults.int32Class->byValueType;
    const QorvType* stringType = qorv_defaults.stringClass->byValueType;
    // Two arrays with equal contents at different addresses must give one instance, so the cache
    // has to compare the types and not the array pointer. The count is part of the key: the first
    // entry alone, {int}, is a different instance from {int, string}.
    const QorvType* list[] = {intType, stringType};
    const QorvGenericInst* a = MetadataCache::GetGenericInst(list, 2);
    const QorvType* copy[] = {intType, stringType};
    EXPECT_EQ(a, MetadataCache::GetGenericInst(copy, 2));
    EXPECT_NE(a, MetadataCache::GetGenericInst(list, 1));

    const QorvType* boxOfInt = TypeOf(m_Program->boxOfInt);
    ASSERT_EQ(boxOfInt->type, kQorvTypeGenericInst);
    QorvClass* inflated = Class::FromType(boxOfInt);
    ASSERT_NE(inflated, nullptr);
    EXPECT_EQ(inflated, Class::FromType(boxOfInt));
    const QorvType* arguments[] = {intType};
    // A third way to the same class: from the open Box definition and an argument list, with no
    // QorvType for the instance. It must meet the record that FromType made.
    EXPECT_EQ(inflated, MetadataCache::GetGenericInstanceClass(ClassOf(m_Program->box), arguments, 1));
    EXPECT_STREQ(inflated->name, "Box`1");
    EXPECT_TRUE(Class::IsInflated(inflated));
    EXPECT_EQ(inflated->parent, qorv_defaults.objectClass);
    ASSERT_TRUE(Class::Init(inflated));
    ASSERT_NE(inflated->methods, nullptr);
    const QorvMethod* get = inflated->methods[0];
    EXPECT_TRUE(get->isInflated);
    EXPECT_EQ(get->declaringClass, inflated);
    // The method returns Box's type parameter, which inflation has replaced with int, the argument
    // of this instance.
    EXPECT_EQ(get->returnType->type, kQorvTypeI4);
    // The class arguments stay reachable from the inflated method through its context, and are the
    // same unique type records that went in.
    EXPECT_EQ(MetadataCache::GetMethodGenericContext(get)->classInstance->typeArguments[0], intType);
}

TEST_F(MetadataCacheTest, GenericMethodCodeIsFoundForTheExactOrTheSharedForm)
{
    const QorvGenericMethod* ofObject = Instance(m_Program->identityOfObject);
    const QorvGenericMethod* ofString = Instance(m_Program->identityOfString);
    ASSERT_NE(ofObject, nullptr);
    ASSERT_NE(ofString, nullptr);
    EXPECT_NE(ofObject, ofString);
    // Takes the record apart and looks it up again by definition, class instance and method
    // instance. Getting the same address back shows that generic method records are unique for
    // those three parts.
    EXPECT_EQ(ofString,
              MetadataCache::GetGenericMethod(ofString->methodDefinition, ofString->context.classInstance,
                                              ofString->context.methodInstance));
    const auto objectCode = reinterpret_cast<QorvMethodPointer>(&RuntimeProgram_Identity_Object);
    EXPECT_EQ(MetadataCache::GetGenericMethodPointer(ofObject), objectCode);
    // System.String has no code of its own: it shares System.Object's.
    EXPECT_EQ(MetadataCache::GetGenericMethodPointer(ofString), objectCode);
    EXPECT_EQ(MetadataCache::GetGenericMethodInvoker(ofString), &RuntimeProgram_Invoker);
    // A reference-type generic instance shares System.Object's code; a value-type one shares
    // through its own shared arguments: Nullable<string> -> Nullable<object>.
    const QorvType* boxOfString = TypeOf(m_Program->boxOfString);
    // A one-argument instance built on the stack, not taken from the cache. It only points at
    // boxOfString, so that variable has to outlive it. Sharing turns the whole argument
    // Box<string> into object, as Box is a reference type, and does not stop at Box<object>.
    const QorvGenericInst boxArgument = {1, &boxOfString};
    EXPECT_EQ(MetadataCache::GetSharedInst(&boxArgument)->typeArguments[0],
              qorv_defaults.objectClass->byValueType);
    EXPECT_EQ(MetadataCache::GetGenericMethodPointer(Instance(m_Program->identityOfNullableOfString)),
              reinterpret_cast<QorvMethodPointer>(&RuntimeProgram_Identity_NullableOfObject));
    // Without the sharing option an enum keeps its own (missing) code.
    EXPECT_EQ(MetadataCache::GetGenericMethodPointer(Instance(m_Program->identityOfLane)), nullptr);
    // Pointer and invoker are looked up separately, so both must report the missing code.
    EXPECT_EQ(MetadataCache::GetGenericMethodInvoker(Instance(m_Program->identityOfLane)), nullptr);
    // The inflated method carries the shared code.
    EXPECT_EQ(Generics::GetInflatedMethod(ofString)->methodPointer, objectCode);
}

// Derives from RuntimeProgramTest, not StartedRuntimeTest, because the test has to call Start
// itself to pass its code generation options.
class MetadataCacheSharingTest : public RuntimeProgramTest
{
};

TEST_F(MetadataCacheSharingTest, WithTheSharingOptionEnumsShareTheirUnderlyingTypesCode)
{
    // Static storage keeps the options alive after the test body returns, in case the runtime
    // still holds the pointer at shutdown.
    static const QorvCodeGenOptions kShare = {1};
    ASSERT_TRUE(Start({}, &kShare));
    const QorvGenericMethod* ofLane =
        MetadataCache::GetGenericMethodFromIndex(m_Built->MethodInstanceIndex(m_Program->identityOfLane));
    // Lane's underlying type is byte, so with sharing on its instance finds byte's code. The
    // invoker must change along with it: byte has one of its own, different from the one used for
    // object.
    EXPECT_EQ(MetadataCache::GetGenericMethodPointer(ofLane),
              reinterpret_cast<QorvMethodPointer>(&RuntimeProgram_Identity_Byte));
    EXPECT_EQ(MetadataCache::GetGenericMethodInvoker(ofLane), &RuntimeProgram_Invoker_Byte);
}

// Threads that look classes up at once all get the one record of each type definition, and only
// once it is complete: its parent is there whenever the definition names one.
TEST_F(MetadataCacheTest, ConcurrentLookupsSeeOnlyCompleteClasses)
{
    const int32_t count = MetadataCache::File().Count<QorvTypeDefinition>();
    // One row per thread. Each thread writes to its own row only, so the rows need no lock; the
    // failure count is shared by all threads and is therefore atomic.
    std::vector<std::vector<QorvClass*>> seen(8, std::vector<QorvClass*>(count));
    std::atomic<int> incomplete{0};
    std::vector<std::thread> threads;
    for (size_t t = 0; t < seen.size(); ++t)
        threads.emplace_back(
            [&, t]
            {
                for (int32_t k = 0; k < count; ++k)
                {
                    // Even threads walk the definitions upwards and odd ones downwards, so classes
                    // are asked for both before and after their neighbours. With a count of 10,
                    // thread 1 starts at k = 0 with index 9 while thread 0 starts at index 0.
                    const int32_t i = (t % 2 == 0) ? k : count - 1 - k;
                    QorvClass* klass = MetadataCache::GetClassFromTypeDefinition(i);
                    seen[t][i] = klass;
                    // A parentIndex of -1 marks a definition without a parent, for which a null
                    // parent is correct. For the others, a null parent would mean that the record
                    // was handed out before it was filled in.
                    if (klass == nullptr ||
                        (MetadataCache::GetTypeDefinition(i)->parentIndex != -1 && klass->parent == nullptr))
                        incomplete.fetch_add(1);
                }
            });
    // All threads must have ended before the rows are compared, since they hold references to
    // these locals.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(incomplete.load(), 0);
    // Rows compare element by element, so every thread must have got the same address for each
    // definition.
    for (size_t t = 1; t < seen.size(); ++t)
        EXPECT_EQ(seen[t], seen[0]);
}

TEST_F(MetadataCacheTest, CodeRegistrationEntriesAreBoundsChecked)
{
    // An index in front of the table and one past its end must both give null. Index 0 in between
    // shows that the first entry is still accepted.
    EXPECT_EQ(MetadataCache::GetMethodPointer(-1), nullptr);
    EXPECT_EQ(MetadataCache::GetMethodPointer(0),
              reinterpret_cast<QorvMethodPointer>(&RuntimeProgram_Object_ToString));
    EXPECT_EQ(MetadataCache::GetMethodPointer(1000), nullptr);
    EXPECT_EQ(MetadataCache::GetInvoker(0), &RuntimeProgram_Invoker);
    EXPECT_EQ(MetadataCache::GetInvoker(1000), nullptr);
    EXPECT_EQ(MetadataCache::GetImageCount(), 4);
    EXPECT_STREQ(MetadataCache::GetImageFromIndex(0)->name, "mscorlib.dll");
    // With four images the valid indexes are 0 to 3, so 4 is the first one past the end.
    EXPECT_EQ(MetadataCache::GetImageFromIndex(4), nullptr);
    EXPECT_EQ(MetadataCache::GetTypeFromIndex(-1), nullptr);
    EXPECT_EQ(MetadataCache::GetString(-1), nullptr);
}

} // namespace

} // namespace qorv::vm::test
