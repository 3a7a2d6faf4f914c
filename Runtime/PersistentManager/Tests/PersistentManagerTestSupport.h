#pragma once
// Test classes and the fixture of the persistent-manager tests: the engine up to the services
// (the persistent manager and the asynchronous reader running), a temporary folder, and helpers
// that write serialized files with the writer.
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/PersistentManager/PersistentManager.h"
#include "Runtime/PersistentManager/SerializedFileWriter.h"
#include "TestSupport/TempFolder.h"

namespace PersistentManagerTest
{
// A named asset with a value, a list and a reference to another asset.
class StoredAsset : public NamedObject
{
    SK_DECLARE_OBJECT_CLASS(StoredAsset, NamedObject)
public:
    StoredAsset(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    void AwakeFromLoad(int32_t mode) override { m_AwakeMode = mode; }

    int32_t m_Value = 0;
    int16_t m_Small = 0;
    dynamic_array<float> m_Values{kMemTest};
    PPtr<StoredAsset> m_Other;
    int32_t m_AwakeMode = -1; // not serialized
    // Called by a reading transfer between m_Value and m_Small when set (tests read something else
    // from inside a read with it).
    static inline std::function<void(StoredAsset&)> s_WhileReading;
};

constexpr int32_t kStoredAssetClassID = ClassID::FirstTest + 10;

// A stored asset of a class of its own with the same stored fields; its reading transfer counts
// its reads.
class DerivedStoredAsset : public StoredAsset
{
    SK_DECLARE_OBJECT_CLASS(DerivedStoredAsset, StoredAsset)
public:
    DerivedStoredAsset(MemLabelId label, ObjectCreationMode mode) : StoredAsset(label, mode) {}
    static inline int s_Reads = 0;
};

constexpr int32_t kDerivedStoredAssetClassID = ClassID::FirstTest + 14;

// A named asset whose stored layout tests change: with s_StoresExtra its transfer has one more
// field, so a file written with it set no longer matches the running layout once it is cleared.
class ReshapedAsset : public NamedObject
{
    SK_DECLARE_OBJECT_CLASS(ReshapedAsset, NamedObject)
public:
    ReshapedAsset(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}

    int32_t m_Value = 0;
    int32_t m_Extra = 0;
    static inline bool s_StoresExtra = false;
};

constexpr int32_t kReshapedAssetClassID = ClassID::FirstTest + 11;

void RegisterTestClasses();

class PersistentManagerFixture : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    StoredAsset* NewAsset(int32_t value);
    PersistentManager& Manager() { return *GetPersistentManagerInstance(); }
    // Writes the file under `name` in the temporary folder; the persistent manager knows it by
    // its absolute path.
    std::string WriteFile(SerializedFileWriter& writer, const std::string& name);
    std::string WriteBytes(const dynamic_array<uint8_t>& bytes, const std::string& name);

    TempFolder m_Temp;
};
} // namespace PersistentManagerTest
