// Legacy networking: view-id texts, the state stream packer's values and view-id forms on the kit
// stream (and its refusal of short streams), and the disconnected network manager's answers and
// serialized settings.
#include <gtest/gtest.h>
#include <string>
#include "Platform/NetworkKit/KitBitStream.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Network/StateStreamPacker.h"
#include "Runtime/Objects/ManagerContext.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ObjectTransferTest.h"
#include "TestSupport/TestRuntime.h"

namespace
{

TEST(NetworkViewID, TextsNameTheKindAndTheNumbers)
{
    EXPECT_EQ(std::string(NetworkViewIDToString({0, 5, NetworkViewID::kAllocated}).c_str()),
              "AllocatedID: 5");
    EXPECT_EQ(std::string(NetworkViewIDToString({2, 3, NetworkViewID::kScene}).c_str()),
              "SceneID: 3 Level Prefix: 2");
    EXPECT_EQ(std::string(NetworkViewIDToString({0, 4294967295u, 7}).c_str()), "AllocatedID: 4294967295")
        << "any kind but 1 is allocated";
    EXPECT_TRUE((NetworkViewID{1, 2, 1} == NetworkViewID{1, 2, 1}));
    EXPECT_FALSE((NetworkViewID{1, 2, 1} == NetworkViewID{1, 2, 0}));
}

// Written values read back; a bool takes one bit and a char 8 (its low byte).
TEST(StateStreamPacker, ValuesReadBackAsWritten)
{
    KitBitStream stream;
    StateStreamPacker writer(stream, false);
    bool yes = true;
    char letter = 'Q';
    int16_t shortValue = -300;
    int32_t whole = 123456789;
    float real = 2.5f;
    Vector3f position(1.0f, -2.0f, 3.0f);
    Quaternionf rotation(0.0f, 0.5f, 0.5f, 0.7071f);
    std::string text = "na\xc3\xafve";
    writer.Serialize(yes);
    EXPECT_EQ(stream.GetWrittenBits(), 1u);
    writer.Serialize(letter);
    EXPECT_EQ(stream.GetWrittenBits(), 9u);
    writer.Serialize(shortValue);
    writer.Serialize(whole);
    writer.Serialize(real, 1e-5f);
    writer.Serialize(position, 1e-5f);
    writer.Serialize(rotation, 1e-5f);
    writer.Serialize(text);
    EXPECT_TRUE(writer.HasChanged());

    StateStreamPacker reader(stream, true);
    bool readYes = false;
    char readLetter = 0;
    int16_t readShort = 0;
    int32_t readWhole = 0;
    float readReal = 0;
    Vector3f readPosition;
    Quaternionf readRotation;
    std::string readText;
    reader.Serialize(readYes);
    reader.Serialize(readLetter);
    reader.Serialize(readShort);
    reader.Serialize(readWhole);
    reader.Serialize(readReal, 1e-5f);
    reader.Serialize(readPosition, 1e-5f);
    reader.Serialize(readRotation, 1e-5f);
    reader.Serialize(readText);
    EXPECT_TRUE(reader.IsOk());
    EXPECT_TRUE(readYes);
    EXPECT_EQ(readLetter, 'Q');
    EXPECT_EQ(readShort, -300);
    EXPECT_EQ(readWhole, 123456789);
    EXPECT_EQ(readReal, 2.5f);
    EXPECT_EQ(readPosition.y, -2.0f);
    EXPECT_EQ(readRotation.w, 0.7071f);
    EXPECT_EQ(readText, text);
    EXPECT_EQ(stream.GetBitsLeft(), 0u);
}

// The view-id forms take the sizes of their ranges; ids beyond them are not written.
TEST(StateStreamPacker, ViewIDsTakeTheirVariableForms)
{
    struct Case
    {
        NetworkViewID id;
        size_t bits;
    };
    const Case cases[] = {
        {{3, 100, NetworkViewID::kScene}, 16},           {{20, 100, NetworkViewID::kScene}, 32},
        {{0, 20000, NetworkViewID::kAllocated}, 32},     {{0, 16383, NetworkViewID::kAllocated}, 16},
        {{15, 1023, NetworkViewID::kScene}, 16},         {{32767, 16383, NetworkViewID::kScene}, 32},
        {{0, 0x20000000, NetworkViewID::kAllocated}, 0}, {{40000, 1, NetworkViewID::kScene}, 0},
    };
    for (const Case& c : cases)
    {
        KitBitStream stream;
        StateStreamPacker writer(stream, false);
        NetworkViewID id = c.id;
        writer.Serialize(id);
        EXPECT_EQ(stream.GetWrittenBits(), c.bits) << c.id.id;
        if (c.bits == 0)
            continue;
        StateStreamPacker reader(stream, true);
        NetworkViewID read{9, 9, 9};
        reader.Serialize(read);
        EXPECT_TRUE(reader.IsOk());
        EXPECT_TRUE(read == c.id) << c.id.id;
    }
}

// A stream that ends early clears IsOk and leaves the values as they were.
TEST(StateStreamPacker, AShortStreamClearsOkAndKeepsTheValues)
{
    KitBitStream stream;
    stream.WriteBits(0x7, 3);
    StateStreamPacker reader(stream, true);
    int32_t whole = 42;
    reader.Serialize(whole);
    EXPECT_FALSE(reader.IsOk());
    EXPECT_EQ(whole, 42);
    NetworkViewID id{1, 2, 1};
    reader.Serialize(id);
    EXPECT_TRUE((id == NetworkViewID{1, 2, 1}));
    std::string text = "kept";
    reader.Serialize(text);
    EXPECT_EQ(text, "kept");

    // The 64-bit view-id form is skipped whole and gives the zero id; without its 62 bits it fails.
    KitBitStream wide;
    wide.WriteBits(0b11, 2);
    wide.WriteBits(0, 30);
    wide.WriteBits(0, 32);
    StateStreamPacker wideReader(wide, true);
    wideReader.Serialize(id);
    EXPECT_TRUE(wideReader.IsOk());
    EXPECT_TRUE((id == NetworkViewID{}));
    EXPECT_EQ(wide.GetBitsLeft(), 0u);
    KitBitStream cutWide;
    cutWide.WriteBits(0b11, 2);
    cutWide.WriteBits(0, 20);
    StateStreamPacker cutReader(cutWide, true);
    cutReader.Serialize(id);
    EXPECT_FALSE(cutReader.IsOk());
}

class NetworkManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
        Object* object =
            Object::Produce(NetworkManager::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault);
        object->Reset();
        m_Manager = static_cast<NetworkManager*>(object);
        SetManagerPtrInContext(ManagerContext::kNetworkManager, m_Manager);
    }
    void TearDown() override { StopTestEngine(); }

    NetworkManager* m_Manager = nullptr;
};

// Never connected: no players, player index -1, the kit's unassigned external address, the
// peer's own id, scene ids owned by the server and allocated ones by nobody (-1).
TEST_F(NetworkManagerTest, ADisconnectedManagerAnswersForNoPlayers)
{
    EXPECT_EQ(GetNetworkManagerPtr(), m_Manager);
    EXPECT_EQ(m_Manager->GetPlayerIndex(), -1);
    for (int32_t index : {-2, 0, 1, 7})
    {
        EXPECT_STREQ(m_Manager->GetIPAddress(index).c_str(), "");
        EXPECT_EQ(m_Manager->GetPort(index), 0);
        EXPECT_STREQ(m_Manager->GetGUID(index).c_str(), "0");
    }
    EXPECT_STREQ(m_Manager->GetExternalIP().c_str(), "UNASSIGNED_SYSTEM_ADDRESS");
    EXPECT_EQ(m_Manager->GetExternalPort(), 65535);
    EXPECT_EQ(m_Manager->GetLocalPort(), 0);
    EXPECT_FALSE(std::string(m_Manager->GetLocalGUID().c_str()).empty());
    EXPECT_EQ(m_Manager->GetViewIDOwner({0, 12, NetworkViewID::kScene}), 0);
    EXPECT_EQ(m_Manager->GetViewIDOwner({0, 12, NetworkViewID::kAllocated}), -1);
    EXPECT_FALSE(m_Manager->WasViewIdAllocatedByMe({0, 12, NetworkViewID::kScene}));

    LogCapture log;
    EXPECT_EQ(m_Manager->ViewIDToNetworkView({0, 5, NetworkViewID::kAllocated}), nullptr);
    EXPECT_TRUE(log.Contains("View ID AllocatedID: 5 not found during lookup. Strange behaviour may occur"));
}

TEST_F(NetworkManagerTest, TheSettingsRoundTrip)
{
    EXPECT_EQ(m_Manager->GetSendRate(), 15.0f);
    EXPECT_EQ(m_Manager->GetDebugLevel(), 0);
    auto make = []
    {
        Object* object =
            Object::Produce(NetworkManager::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault);
        object->Reset();
        return object;
    };
    Object* copy = make();
    Object* swapped = make();
    EXPECT_TRUE(ObjectsTest::ObjectTransferRoundTrips(*m_Manager, *copy, *swapped));
}

} // namespace
