/*
 * Defines the stored layouts of the test classes and the fixture that starts and stops the engine
 * around a test. The three transfers serve reading and writing alike, so the order of their calls
 * is the stored order of the fields. Static members steer them from the tests: a hook run in
 * mid-read, a read counter and a switch that adds a field. The helpers produce assets whose fields
 * follow from one number and put files into the fixture's temporary folder, returning the path to
 * load them by.
 */
#include "Runtime/PersistentManager/Tests/PersistentManagerTestSupport.h"
#include <cstdio>
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Serialize/Serialize.h"
#include "TestSupport/TestRuntime.h"

namespace PersistentManagerTest
{
template <class TransferFunction> void StoredAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Value, "m_Value");
    if constexpr (TransferFunction::IsReading())
    {
        // An empty std::function throws when called, hence the test. At this point m_Value is in
        // and m_Small, m_Values and m_Other are still to come, so the outer read has to resume
        // correctly after the hook.
        if (s_WhileReading)
            s_WhileReading(*this);
    }
    transfer.Transfer(m_Small, "m_Small");
    // m_Small takes two bytes; the padding brings the stream back to its alignment before the
    // list.
    transfer.Align();
    transfer.Transfer(m_Values, "m_Values");
    transfer.Transfer(m_Other, "m_Other", kMetaDependency);
}
SK_IMPLEMENT_OBJECT_SERIALIZE(StoredAsset)

template <class TransferFunction> void DerivedStoredAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::IsReading())
        ++s_Reads;
}
SK_IMPLEMENT_OBJECT_SERIALIZE(DerivedStoredAsset)

template <class TransferFunction> void ReshapedAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The extra field goes before m_Value, so it also moves m_Value within the stored data.
    if (s_StoresExtra)
        transfer.Transfer(m_Extra, "m_Extra");
    transfer.Transfer(m_Value, "m_Value");
}
SK_IMPLEMENT_OBJECT_SERIALIZE(ReshapedAsset)

void RegisterTestClasses()
{
    RegisterObjectClass<StoredAsset>(kStoredAssetClassID);
    RegisterObjectClass<ReshapedAsset>(kReshapedAssetClassID);
    RegisterObjectClass<DerivedStoredAsset>(kDerivedStoredAssetClassID);
}

void PersistentManagerFixture::SetUp()
{
    ASSERT_TRUE(StartTestEngine(kEngineLevelServices, &RegisterTestClasses));
    ASSERT_NE(GetPersistentManagerInstance(), nullptr);
}

void PersistentManagerFixture::TearDown()
{
    StopTestEngine();
}

// The fields follow from the number: 23 gives m_Small -23, three list values 23, 23.5 and 24, and
// the name "asset23". 0 gives an empty list.
StoredAsset* PersistentManagerFixture::NewAsset(int32_t value)
{
    auto* asset = static_cast<StoredAsset*>(
        Object::Produce(StoredAsset::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    asset->m_Value = value;
    asset->m_Small = int16_t(-value);
    for (int i = 0; i < value % 5; ++i)
        asset->m_Values.push_back(float(value) + 0.5f * float(i));
    asset->SetName(("asset" + std::to_string(value)).c_str());
    return asset;
}

std::string PersistentManagerFixture::WriteFile(SerializedFileWriter& writer, const std::string& name)
{
    const std::string path = m_Temp / name;
    EXPECT_TRUE(writer.WriteToFile(path.c_str(), path.c_str()));
    return path;
}

std::string PersistentManagerFixture::WriteBytes(const dynamic_array<uint8_t>& bytes, const std::string& name)
{
    const std::string path = m_Temp / name;
    FILE* file = std::fopen(path.c_str(), "wb");
    // The ASSERT macros need a function that returns void, so a failed open is recorded here and
    // the path is still returned.
    EXPECT_NE(file, nullptr);
    if (file != nullptr)
    {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    return path;
}
} // namespace PersistentManagerTest
