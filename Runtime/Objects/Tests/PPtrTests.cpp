#include <gtest/gtest.h>
#include <cstring>
#include "Runtime/Objects/Tests/ObjectTestClasses.h"
#include "TestSupport/ObjectTransferTest.h"
#include "TestSupport/FakePersistentManager.h"

using namespace ObjectsTest;

using PersistentPointers = ObjectModelTest;

TEST_F(PersistentPointers, DereferenceFindsLiveObjectsAndLoadsPersistentOnes)
{
    TestAsset* asset = Create<TestAsset>();
    PPtr<TestAsset> pointer(asset);
    EXPECT_EQ(pointer.GetInstanceID(), asset->GetInstanceID());
    EXPECT_EQ(static_cast<TestAsset*>(pointer), asset);
    pointer->m_Value = 5;
    EXPECT_EQ(asset->m_Value, 5);

    FakePersistentManager files;
    const int32_t id = files.AddObject("sharedassets0.assets", 3, TestAsset::GetTypeStatic());
    PPtr<TestAsset> persistent(id);
    TestAsset* loaded = persistent;
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetInstanceID(), id);
    EXPECT_EQ(persistent.Dereference(), loaded); // loaded once
    EXPECT_EQ(files.GetObjectsLoaded(), 1);

    // Null, unknown positive ids and in-memory ids that are gone give null; ids below 1 are never
    // asked of the persistent manager.
    EXPECT_EQ(PPtr<TestAsset>().Dereference(), nullptr);
    EXPECT_EQ(PPtr<TestAsset>(4711).Dereference(), nullptr);
    EXPECT_EQ(PPtr<TestAsset>(-400).Dereference(), nullptr);
    pointer = static_cast<TestAsset*>(nullptr);
    EXPECT_TRUE(pointer.IsNull());
}

TEST_F(PersistentPointers, AnObjectOfAnotherClassDereferencesToNull)
{
    TestAsset* asset = Create<TestAsset>();
    TestSpecialAsset* special = Create<TestSpecialAsset>();
    EXPECT_EQ(PPtr<TestSpecialAsset>(asset->GetInstanceID()).Dereference(), nullptr);
    EXPECT_EQ(PPtr<TestAsset>(special->GetInstanceID()).Dereference(), special);
    EXPECT_EQ(PPtr<Object>(asset->GetInstanceID()).Dereference(), asset);
    EXPECT_EQ(PPtr<TestOtherAsset>(asset->GetInstanceID()).Dereference(), nullptr);
}

namespace
{
struct PointerFields
{
    int32_t fileID;
    int64_t pathID;
};

// m_Target is the last field of a TestAsset stream.
PointerFields TargetFields(const dynamic_array<uint8_t>& bytes)
{
    PointerFields fields;
    std::memcpy(&fields.fileID, bytes.data() + bytes.size() - 12, 4);
    std::memcpy(&fields.pathID, bytes.data() + bytes.size() - 8, 8);
    return fields;
}
} // namespace

TEST_F(PersistentPointers, InMemoryFormCarriesTheInstanceIdInTheFileId)
{
    TestAsset* source = Create<TestAsset>();
    TestAsset* target = Create<TestAsset>();
    source->m_Target = target;
    dynamic_array<uint8_t> bytes = WriteObject(*source);
    EXPECT_EQ(TargetFields(bytes).fileID, target->GetInstanceID());
    EXPECT_EQ(TargetFields(bytes).pathID, 0);

    // Read back without the file-form flag, the path id is ignored.
    const int64_t noise = 77;
    std::memcpy(bytes.data() + bytes.size() - 8, &noise, 8);
    TestAsset* copy = Create<TestAsset>();
    ASSERT_TRUE(ReadObject(*copy, bytes, false));
    EXPECT_EQ(copy->m_Target.GetInstanceID(), target->GetInstanceID());

    source->m_Target = static_cast<TestAsset*>(nullptr);
    bytes = WriteObject(*source);
    EXPECT_EQ(TargetFields(bytes).fileID, 0);
    EXPECT_EQ(TargetFields(bytes).pathID, 0);
}

TEST_F(PersistentPointers, FileFormStoresTheLocalIdentifierOfTheTargetsFile)
{
    FakePersistentManager files;
    files.SetCurrentFile("level0");
    const int32_t sameFile = files.AddObject("level0", 14, TestAsset::GetTypeStatic());
    const int32_t otherFile = files.AddObject("sharedassets0.assets", 9, TestAsset::GetTypeStatic());
    TestAsset* source = Create<TestAsset>();

    struct Case
    {
        int32_t target;
        PointerFields stored;
    };
    // File ids: 0 the file itself, 1 + the order the fake first saw a file.
    const Case cases[] = {
        {sameFile, {0, 14}}, {otherFile, {2, 9}}, {0, {0, 0}}, {source->GetInstanceID(), {0, 0}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.target);
        source->m_Target.SetInstanceID(c.target);
        const dynamic_array<uint8_t> bytes = WriteObject(*source, kPersistentPointersInFileForm);
        EXPECT_EQ(TargetFields(bytes).fileID, c.stored.fileID);
        EXPECT_EQ(TargetFields(bytes).pathID, c.stored.pathID);
        TestAsset* copy = Create<TestAsset>();
        ASSERT_TRUE(ReadObject(*copy, bytes, false, kPersistentPointersInFileForm));
        // An object that is not in a file writes (0, 0) and reads back as null.
        EXPECT_EQ(copy->m_Target.GetInstanceID(), c.target == source->GetInstanceID() ? 0 : c.target);
    }
}
