// Class set-up beyond the records: field layout of inflated generic classes on the 64-bit host,
// static and thread-static storage, which classes hold references, mark descriptors, the nesting
// limit of generic method references, and finalisers reached through the class's vtable.
#include <gtest/gtest.h>
#include <algorithm>
#include <thread>
#include <vector>
#include "Libraries/libqorv/gc/GarbageCollector.h"
#include "Libraries/libqorv/gc/Tests/CollectionSupport.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/ClassLayout.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Generics.h"
#include "Libraries/libqorv/vm/MetadataCache.h"
#include "Libraries/libqorv/vm/Tests/RuntimeProgram.h"

namespace qorv::vm::test
{

namespace
{

class ClassSetupTest : public StartedRuntimeTest
{
protected:
    QorvClass* Inflated(meta::TypeId id)
    {
        QorvClass* klass = Class::FromType(TypeOf(id));
        EXPECT_NE(klass, nullptr);
        if (klass != nullptr)
        {
            EXPECT_TRUE(Class::Init(klass));
        }
        return klass;
    }
    // Bit `word` of a bitmap mark descriptor (the collector stores word 0 in the highest bit).
    static bool DescriptorMarksWord(uintptr_t descriptor, unsigned word)
    {
        return (descriptor & 3) == 1 && ((descriptor >> (sizeof(uintptr_t) * 8 - 1 - word)) & 1) != 0;
    }
};

TEST_F(ClassSetupTest, InflatedStructLayoutsOnThe64BitHost)
{
    struct Case
    {
        const char* name;
        meta::TypeId type;
        std::vector<int32_t> offsets;
        uint32_t actualSize, minimumAlignment, instanceSize;
    };
    const Case cases[] = {
        // byte at 16 (after the 16-byte header), the long aligned to 8.
        {"Pair<long>", m_Program->pairOfLong, {16, 24}, 32, 8, 32},
        // the double at 16, the byte right after it; the size rounds up to 8.
        {"Swapped<double>", m_Program->swappedOfDouble, {16, 24}, 25, 8, 32},
        // a reference takes one 8-byte word.
        {"Pair<string>", m_Program->pairOfString, {16, 24}, 32, 8, 32},
        // a struct with only a static field still has one byte.
        {"OnlyStatic<int>", m_Program->onlyStaticOfInt, {0}, 16, 1, kObjectHeaderSize + 1},
        // a struct without fields is as large as its parent (the header).
        {"Empty<int>", m_Program->emptyOfInt, {}, 16, 1, 16},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        QorvClass* klass = Inflated(c.type);
        ASSERT_NE(klass, nullptr);
        EXPECT_TRUE(klass->fieldsSetUp);
        EXPECT_TRUE(klass->valueType);
        ASSERT_EQ(klass->fieldCount, c.offsets.size());
        for (size_t i = 0; i < c.offsets.size(); ++i)
        {
            if (klass->fields[i].type->attrs & kFieldAttributeStatic)
                continue;
            EXPECT_EQ(klass->fields[i].offset, c.offsets[i]) << "field " << i;
        }
        EXPECT_EQ(klass->actualSize, c.actualSize);
        EXPECT_EQ(klass->minimumAlignment, c.minimumAlignment);
        EXPECT_EQ(klass->instanceSize, c.instanceSize);
        EXPECT_EQ(Class::GetValueSize(klass), c.instanceSize - kObjectHeaderSize);
    }
    // The builder computed the same layouts for the converted code.
    for (meta::TypeId id : {m_Program->pairOfLong, m_Program->swappedOfDouble, m_Program->pairOfString})
    {
        const meta::ClassLayoutInfo* expected = m_Built->LayoutOf(id);
        ASSERT_NE(expected, nullptr);
        EXPECT_EQ(Inflated(id)->instanceSize, expected->instanceSize);
    }
    // Fields of the inflated class name the argument's type.
    EXPECT_EQ(Inflated(m_Program->pairOfLong)->fields[1].type->type, kQorvTypeI8);
    EXPECT_FALSE(Inflated(m_Program->pairOfLong)->hasReferences);
    EXPECT_TRUE(Inflated(m_Program->pairOfString)->hasReferences);
}

TEST_F(ClassSetupTest, StaticAndThreadStaticStorage)
{
    QorvClass* statics = Inflated(m_Program->staticsOfInt);
    ASSERT_NE(statics, nullptr);
    EXPECT_EQ(statics->staticFieldsSize, 4u);
    ASSERT_NE(statics->staticFields, nullptr);
    EXPECT_EQ(static_cast<int32_t*>(statics->staticFields)[0], 0);
    EXPECT_EQ(statics->fields[0].offset, 0);
    EXPECT_EQ(statics->fields[1].offset, kThreadStaticFieldOffset);
    EXPECT_EQ(statics->threadStaticFieldsSize, 4u);
    EXPECT_GE(statics->threadStaticFieldsOffset, 0);
    size_t count = 0;
    const QorvClass* const* owners = Class::GetStaticFieldClasses(&count);
    EXPECT_NE(std::find(owners, owners + count, statics), owners + count);
    EXPECT_GE(Class::GetStaticFieldBytes(), 4u);
}

TEST_F(ClassSetupTest, ReferencesAndMarkDescriptors)
{
    QorvClass* holder = ClassOf(m_Program->holder);
    ASSERT_TRUE(Class::Init(holder));
    EXPECT_TRUE(holder->hasReferences);
    EXPECT_TRUE(ClassOf(m_Program->named)->hasReferences);
    // int a at 16, the struct at 24 holds its string in its first word: word 3 of the object.
    EXPECT_EQ(holder->fields[1].offset, 24);
    EXPECT_TRUE(DescriptorMarksWord(holder->gcDescriptor, 3));
    EXPECT_FALSE(DescriptorMarksWord(holder->gcDescriptor, 2));

    QorvClass* vec = ClassOf(m_Program->vec);
    ASSERT_TRUE(Class::Init(vec));
    EXPECT_FALSE(vec->hasReferences);

    // The last reference at word 60 still fits a bitmap descriptor; at word 61 there is none.
    QorvClass* wide = ClassOf(m_Program->wide);
    QorvClass* wider = ClassOf(m_Program->wider);
    ASSERT_TRUE(Class::Init(wide));
    ASSERT_TRUE(Class::Init(wider));
    EXPECT_EQ(wide->fields[wide->fieldCount - 1].offset, 60 * 8);
    EXPECT_EQ(wider->fields[wider->fieldCount - 1].offset, 61 * 8);
    EXPECT_TRUE(DescriptorMarksWord(wide->gcDescriptor, 60));
    EXPECT_EQ(wider->gcDescriptor, 0u);
    EXPECT_TRUE(wider->hasReferences);
    EXPECT_EQ(qorv_defaults.stringClass->gcDescriptor, 0u);
}

TEST_F(ClassSetupTest, GenericMethodReferencesNestedBeyondTheLimitGiveNull)
{
    const QorvMethod* identity =
        MetadataCache::GetMethodFromDefinition(m_Built->MethodIndex(m_Program->utilIdentity));
    QorvClass* box = ClassOf(m_Program->box);
    // Box<Box<...<int>>> nested `depth` times, as a one-argument instantiation.
    auto nested = [&](int depth)
    {
        const QorvType* type = qorv_defaults.int32Class->byValueType;
        for (int i = 0; i < depth; ++i)
            type = MetadataCache::GetGenericInstanceClass(box, &type, 1)->byValueType;
        return MetadataCache::GetGenericInst(&type, 1);
    };
    EXPECT_EQ(Generics::GetNestingWeight(nested(7)), 7u);
    const QorvGenericContext none = {nullptr, nullptr};
    const QorvGenericMethod* seven = MetadataCache::GetGenericMethod(identity, nullptr, nested(7));
    const QorvGenericMethod* eight = MetadataCache::GetGenericMethod(identity, nullptr, nested(8));
    EXPECT_NE(Generics::InflateGenericMethodRef(seven, &none), nullptr);
    EXPECT_EQ(Generics::InflateGenericMethodRef(eight, &none), nullptr);
}

TEST_F(ClassSetupTest, ObjectsWithFinalisersRunFinalizeOnTheFinalizerThread)
{
    SKARROW_SKIP_COLLECTIONS_UNDER_THREAD_SANITIZER();
    QorvClass* dog = ClassOf(m_Program->dog);
    ASSERT_TRUE(Class::Init(dog));
    ASSERT_GE(Class::GetFinalizerSlot(), 0);
    const int before = RuntimeProgramFinalizeOnFinalizerThreadCount();
    constexpr int kCount = 16;
    std::thread maker(
        [&]
        {
            int position;
            ASSERT_TRUE(gc::GarbageCollector::RegisterThread(&position));
            for (int i = 0; i < kCount; ++i)
            {
                auto* object = static_cast<QorvObject*>(
                    dog->gcDescriptor != 0 ? gc::GarbageCollector::AllocateTyped(dog->instanceSize, dog)
                                           : gc::GarbageCollector::Allocate(dog->instanceSize));
                object->klass = dog;
                gc::GarbageCollector::RegisterFinalizerForNewObject(object);
            }
            gc::GarbageCollector::UnregisterThread();
        });
    maker.join();
    for (int round = 0; round < 3 && RuntimeProgramFinalizeOnFinalizerThreadCount() - before < kCount - 2;
         ++round)
    {
        gc::GarbageCollector::Collect();
        gc::GarbageCollector::WaitForPendingFinalizers();
    }
    EXPECT_GE(RuntimeProgramFinalizeOnFinalizerThreadCount() - before, kCount - 2);
    EXPECT_EQ(RuntimeProgramFinalizeCount(), RuntimeProgramFinalizeOnFinalizerThreadCount());
}

} // namespace

} // namespace qorv::vm::test
