// The method initialiser over a started runtime: a usage list fills class, type, method, field
// and string-literal slots; method index 0 writes null; a literal is one string object.
#include <gtest/gtest.h>
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Field.h"
#include "Libraries/libqorv/vm/GlobalMetadataFileInternals.h"
#include "Libraries/libqorv/vm/MetadataCache.h"
#include "Libraries/libqorv/vm/Tests/RuntimeProgram.h"

namespace qorv::vm::test
{

namespace
{

// Runs the initialiser over usage lists of the test program and checks what lands in that
// program's usage slots. Each test passes a list to MetadataCache::InitializeMethodMetadata, then
// reads the slots through Slot and compares them with direct lookups or with the properties the
// resolved item must have. The slots belong to the built program, so a value written by one list
// can be compared with that of a later list.
class MethodInitializerTest : public StartedRuntimeTest
{
protected:
    // The value comes back untyped. The caller must cast it to the kind of item that the slot's
    // usage names, since nothing here checks the cast.
    void* Slot(RuntimeProgram::UsageSlotName name) const
    {
        return m_Built->UsageSlotValue(m_Program->usageSlots[name]);
    }
};

TEST_F(MethodInitializerTest, AnEmptyListWritesNothing)
{
    // Null in every slot proves this only if no other list has filled a slot before.
    MetadataCache::InitializeMethodMetadata(m_Program->usageListEmpty);
    for (int32_t i = 0; i < RuntimeProgram::kUsageSlotCount; ++i)
        EXPECT_EQ(Slot(static_cast<RuntimeProgram::UsageSlotName>(i)), nullptr) << "slot " << i;
}

TEST_F(MethodInitializerTest, EachKindFillsItsSlot)
{
    // The field's class has not been used before: resolving the field makes and sets it up.
    QorvClass* finalizable = MetadataCache::GetClassFromTypeDefinition(Def(m_Program->finalizable));
    ASSERT_NE(finalizable, nullptr);
    // This makes the later check of the same flag meaningful: only the run of the list lies
    // between the two.
    EXPECT_FALSE(finalizable->initialized);

    MetadataCache::InitializeMethodMetadata(m_Program->usageListAll);

    QorvClass* config = static_cast<QorvClass*>(Slot(RuntimeProgram::kSlotClass));
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config, ClassOf(m_Program->config));
    EXPECT_TRUE(config->initialized);

    const QorvType* type = static_cast<const QorvType*>(Slot(RuntimeProgram::kSlotType));
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->type, kQorvTypeI4);

    EXPECT_EQ(Slot(RuntimeProgram::kSlotMethod),
              MetadataCache::GetMethodFromDefinition(m_Built->MethodIndex(m_Program->dogSpeak)));
    // A generic method instance is known by its flag and name here, not by pointer as the plain
    // definition above.
    const QorvMethod* inflated = static_cast<const QorvMethod*>(Slot(RuntimeProgram::kSlotMethodRef));
    ASSERT_NE(inflated, nullptr);
    EXPECT_TRUE(inflated->isInflated);
    EXPECT_STREQ(inflated->name, "Identity");

    QorvField* field = static_cast<QorvField*>(Slot(RuntimeProgram::kSlotField));
    ASSERT_NE(field, nullptr);
    EXPECT_STREQ(Field::GetName(field), "payload");
    EXPECT_EQ(field->parent, finalizable);
    EXPECT_TRUE(finalizable->initialized);

    EXPECT_EQ(Utf8(static_cast<QorvString*>(Slot(RuntimeProgram::kSlotLiteral))), "L\xC3\xA4ufer");

    // A second run writes the same values.
    MetadataCache::InitializeMethodMetadata(m_Program->usageListAll);
    // Pointer equality: the rerun must find the existing class and field, not build new ones.
    EXPECT_EQ(Slot(RuntimeProgram::kSlotClass), config);
    EXPECT_EQ(Slot(RuntimeProgram::kSlotField), field);
}

TEST_F(MethodInitializerTest, MethodIndexZeroGivesNullAndALiteralIsOneString)
{
    // Index 0 means no method for both usage kinds, so it must not resolve to the first table
    // entry.
    EXPECT_EQ(MetadataCache::ResolveMethodUsage(EncodeMetadataUsage(kUsageMethodDef, 0)), nullptr);
    EXPECT_EQ(MetadataCache::ResolveMethodUsage(EncodeMetadataUsage(kUsageMethodRef, 0)), nullptr);
    MetadataCache::InitializeMethodMetadata(m_Program->usageListAll);
    MetadataCache::InitializeMethodMetadata(m_Program->usageListLiteralAgain);
    // Checked first because two null slots would also compare equal.
    EXPECT_NE(Slot(RuntimeProgram::kSlotLiteralAgain), nullptr);
    EXPECT_EQ(Slot(RuntimeProgram::kSlotLiteralAgain), Slot(RuntimeProgram::kSlotLiteral));
}

} // namespace

} // namespace qorv::vm::test
