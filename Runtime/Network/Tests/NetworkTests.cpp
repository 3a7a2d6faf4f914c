// Legacy networking: view-id texts, the state stream packer's values and view-id forms on the kit
// stream (and its refusal of short streams), and the disconnected network manager's answers and
// serialized settings.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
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

// The kind picks the wording: kScene prints the id and then the level prefix, while the allocated
// form leaves the prefix out. The braces hold prefix, id and kind in that order, so {2, 3, kScene}
// gives id 3 and prefix 2.
TEST(NetworkViewID, TextsNameTheKindAndTheNumbers)
{
    EXPECT_EQ(std::string(NetworkViewIDToString({0, 5, NetworkViewID::kAllocated}).c_str()),
              "AllocatedID: 5");
    EXPECT_EQ(std::string(NetworkViewIDToString({2, 3, NetworkViewID::kScene}).c_str()),
              "SceneID: 3 Level Prefix: 2");
    // 4294967295 is the largest 32-bit unsigned value; a signed conversion in the formatting would
    // print -1 here.
    EXPECT_EQ(std::string(NetworkViewIDToString({0, 4294967295u, 7}).c_str()), "AllocatedID: 4294967295")
        << "any kind but 1 is allocated";
    // Equality covers the kind too: the second pair differs in nothing else. The extra parentheses
    // keep the commas inside the braces from splitting the macro's arguments.
    EXPECT_TRUE((NetworkViewID{1, 2, 1} == NetworkViewID{1, 2, 1}));
    EXPECT_FALSE((NetworkViewID{1, 2, 1} == NetworkViewID{1, 2, 0}));
}

// Written values read back; a bool takes one bit and a char 8 (its low byte).
TEST(StateStreamPacker, ValuesReadBackAsWritten)
{
    // One stream serves both directions. The packer's second constructor argument picks the
    // direction, false to write and true to read, and the reader starts at the first written bit.
    KitBitStream stream;
    StateStreamPacker writer(stream, false);
    bool yes = true;
    char letter = 'Q';
    int16_t shortValue = -300;
    int32_t whole = 123456789;
    float real = 2.5f;
    Vector3f position(1.0f, -2.0f, 3.0f);
    Quaternionf rotation(0.0f, 0.5f, 0.5f, 0.7071f);
    // Two of these six bytes lie outside ASCII, so the text has to travel as raw bytes. The hex
    // escape ends at 'v' because that is not a hex digit.
    std::string text = "na\xc3\xafve";
    writer.Serialize(yes);
    EXPECT_EQ(stream.GetWrittenBits(), 1u);
    writer.Serialize(letter);
    // 1 + 8 = 9: the char follows the bool's single bit directly, with no padding to a byte
    // boundary.
    EXPECT_EQ(stream.GetWrittenBits(), 9u);
    writer.Serialize(shortValue);
    writer.Serialize(whole);
    writer.Serialize(real, 1e-5f);
    writer.Serialize(position, 1e-5f);
    writer.Serialize(rotation, 1e-5f);
    writer.Serialize(text);
    EXPECT_TRUE(writer.HasChanged());

    StateStreamPacker reader(stream, true);
    // The targets start at values other than the written ones, so a read that did nothing would
    // show up below.
    bool readYes = false;
    char readLetter = 0;
    int16_t readShort = 0;
    int32_t readWhole = 0;
    float readReal = 0;
    Vector3f readPosition;
    Quaternionf readRotation;
    std::string readText;
    // The reads must repeat the order and types of the writes: a bool is one bare bit and a char
    // eight, so nothing in the stream says which value comes next.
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
    // Exact comparison is right here: without a previous state, the 1e-5 tolerance does not round
    // or drop the value.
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
        // Expected size of the whole written form; 0 marks an id that the packer refuses to write.
        size_t bits;
    };
    // Most cases sit at or near a limit. A scene id with prefix 15 (4 bits) and id 1023 (10 bits)
    // fits in 16 bits with two to spare; prefix 20 needs a fifth bit and moves to 32. Allocated id
    // 16383 takes 14 bits and stays at 16, while 20000 needs 15 and takes 32. 0x20000000 needs 30
    // bits and prefix 40000 exceeds 15 bits, so neither is written.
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
        // Serialize takes the same argument for reading and writing, so it needs a modifiable copy
        // of the const case.
        NetworkViewID id = c.id;
        writer.Serialize(id);
        EXPECT_EQ(stream.GetWrittenBits(), c.bits) << c.id.id;
        if (c.bits == 0)
            continue;
        StateStreamPacker reader(stream, true);
        // {9, 9, 9} equals none of the cases, so a match must have come from the stream.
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
    // Three bits are too few for the 32-bit integer read next.
    stream.WriteBits(0x7, 3);
    StateStreamPacker reader(stream, true);
    int32_t whole = 42;
    reader.Serialize(whole);
    EXPECT_FALSE(reader.IsOk());
    EXPECT_EQ(whole, 42);
    NetworkViewID id{1, 2, 1};
    // The same reader goes on after its failure; later reads must leave their arguments alone as
    // well.
    reader.Serialize(id);
    EXPECT_TRUE((id == NetworkViewID{1, 2, 1}));
    std::string text = "kept";
    reader.Serialize(text);
    EXPECT_EQ(text, "kept");

    // The 64-bit view-id form is skipped whole and gives the zero id; without its 62 bits it fails.
    KitBitStream wide;
    // The two set bits select the wide form, and the 30 + 32 zero bits after them complete its 64.
    wide.WriteBits(0b11, 2);
    wide.WriteBits(0, 30);
    wide.WriteBits(0, 32);
    StateStreamPacker wideReader(wide, true);
    wideReader.Serialize(id);
    EXPECT_TRUE(wideReader.IsOk());
    // The id went in as {1, 2, 1}, so the zero id shows that the read assigned it rather than left
    // it.
    EXPECT_TRUE((id == NetworkViewID{}));
    EXPECT_EQ(wide.GetBitsLeft(), 0u);
    KitBitStream cutWide;
    // 2 + 20 = 22 bits: the form is recognisable, but 42 of its 64 bits are absent.
    cutWide.WriteBits(0b11, 2);
    cutWide.WriteBits(0, 20);
    StateStreamPacker cutReader(cutWide, true);
    cutReader.Serialize(id);
    EXPECT_FALSE(cutReader.IsOk());
}

// Delta mode against a previous float of 1.0 with maxDelta 0.1: 1.05 is the single bit 0 and keeps
// 1.0 in the new state; 1.2 is bit 1 and the value, and 1.2 is kept.
TEST(StateStreamPackerDelta, FloatsWithinMaxDeltaCostOneBit)
{
    const float previousValue = 1.0f;
    uint8_t previous[sizeof(float)];
    // In the state buffer a float is just its four raw bytes, so copying them builds a valid
    // previous state by hand.
    std::memcpy(previous, &previousValue, sizeof previous);
    struct Case
    {
        float value;
        // 33 is the changed bit plus the 32 bits of the float.
        size_t bits;
        float kept;
        bool changed;
    };
    // 1.05 is 0.05 away from the previous 1.0 and within 0.1; 1.2 is 0.2 away and is sent. Keeping
    // 1.0 instead of 1.05 stops small steps from adding up unseen: a following 1.12 would be
    // measured from 1.0 and sent.
    for (const Case& c : {Case{1.05f, 1, 1.0f, false}, Case{1.2f, 33, 1.2f, true}})
    {
        KitBitStream stream;
        std::vector<uint8_t> state;
        StateStreamPacker writer(stream, false, previous, sizeof previous, &state);
        float value = c.value;
        writer.SerializeFloat(value, 0.1f);
        EXPECT_EQ(stream.GetWrittenBits(), c.bits) << c.value;
        // This has to stop the test on failure, because the memcpy below reads four bytes from the
        // vector.
        ASSERT_EQ(state.size(), sizeof(float));
        float kept = 0;
        std::memcpy(&kept, state.data(), sizeof kept);
        EXPECT_EQ(kept, c.kept);
        EXPECT_EQ(writer.HasChanged(), c.changed);
        EXPECT_EQ(value, c.value) << "writing leaves the argument";

        std::vector<uint8_t> received;
        StateStreamPacker reader(stream, true, previous, sizeof previous, &received);
        float read = -5.0f;
        reader.SerializeFloat(read, 0.1f);
        EXPECT_TRUE(reader.IsOk());
        // The receiver gets the kept value, not the sender's: for 1.05 it reads 1.0, an error
        // within maxDelta.
        EXPECT_EQ(read, c.kept);
        EXPECT_EQ(received, state) << "both sides keep the same state";
    }
}

// A whole state written against its predecessor reads back to the same values and the same new
// state; unchanged values cost one bit each and a bool always one bit.
TEST(StateStreamPackerDelta, AStateRoundTripsAgainstItsPredecessor)
{
    struct State
    {
        bool flag = false;
        char letter = 'a';
        int16_t shortValue = 3;
        int32_t whole = 4;
        Vector3f position{1, 2, 3};
        Quaternionf rotation{0, 0, 0, 1};
        NetworkViewID id{0, 7, NetworkViewID::kAllocated};
        std::string text = "one";
        uint8_t bytes[4] = {1, 2, 0, 9};
    };
    // One function both writes and reads, so the order of fields cannot differ between the two
    // sides. Delta mode depends on that order twice, for the stream and for the position in the
    // previous state.
    auto pack = [](StateStreamPacker& packer, State& state)
    {
        packer.SerializeBool(state.flag);
        packer.SerializeChar(state.letter);
        packer.SerializeShort(state.shortValue);
        packer.SerializeInt(state.whole);
        packer.SerializeVector3(state.position, 0.001f);
        packer.SerializeQuaternion(state.rotation, 0.001f);
        packer.SerializeViewID(state.id);
        packer.SerializeString(state.text);
        packer.SerializeBytes(state.bytes, sizeof state.bytes);
    };
    State first;
    KitBitStream full;
    std::vector<uint8_t> sentBase;
    // With no previous state everything is written in full, but the new state is still collected
    // and becomes the base for the deltas below.
    StateStreamPacker fullWriter(full, false, nullptr, 0, &sentBase);
    pack(fullWriter, first);
    EXPECT_TRUE(fullWriter.HasChanged());
    std::vector<uint8_t> receivedBase;
    StateStreamPacker fullReader(full, true, nullptr, 0, &receivedBase);
    State firstRead;
    // Letter and text are cleared so that the read must restore them; comparing the two bases
    // covers the remaining fields.
    firstRead.letter = 0;
    firstRead.text.clear();
    pack(fullReader, firstRead);
    EXPECT_TRUE(fullReader.IsOk());
    // The bases must match byte for byte, since each side uses its own to handle the next delta.
    EXPECT_EQ(receivedBase, sentBase);
    EXPECT_EQ(firstRead.text, "one");
    EXPECT_TRUE((firstRead.id == NetworkViewID{0, 7, NetworkViewID::kAllocated}));

    // Unchanged: one bit per value (a Vector3 is three, a Quaternion four), the bool its bit; the
    // bytes compare as text, so the byte after the zero does not count.
    State same = first;
    same.bytes[3] = 77;
    KitBitStream quiet;
    std::vector<uint8_t> quietBase;
    StateStreamPacker quietWriter(quiet, false, sentBase.data(), sentBase.size(), &quietBase);
    pack(quietWriter, same);
    EXPECT_FALSE(quietWriter.HasChanged());
    // The terms follow the order in pack: bool, char, short, int, vector, quaternion, view id,
    // string and bytes, 14 bits in total.
    EXPECT_EQ(quiet.GetWrittenBits(), 1u + 1 + 1 + 1 + 3 + 4 + 1 + 1 + 1);
    // The 77 does not reach the new state: bytes judged unchanged are carried over from the
    // previous one.
    EXPECT_EQ(quietBase, sentBase);

    // Changed and unchanged fields are mixed, and inside the position only y moves. The longer
    // text also makes the new state larger than the old one, so positions in the two buffers drift
    // apart.
    State next = first;
    next.flag = true;
    next.whole = -40;
    next.position.y = 9;
    next.id = {3, 100, NetworkViewID::kScene};
    next.text = "two words";
    next.bytes[0] = 5;
    KitBitStream delta;
    std::vector<uint8_t> nextBase;
    StateStreamPacker deltaWriter(delta, false, sentBase.data(), sentBase.size(), &nextBase);
    pack(deltaWriter, next);
    EXPECT_TRUE(deltaWriter.HasChanged());
    State nextRead = firstRead;
    std::vector<uint8_t> nextReceived;
    // The reader works from the base it received itself, as a remote side would; the letter, not
    // sent this time, comes from there.
    StateStreamPacker deltaReader(delta, true, receivedBase.data(), receivedBase.size(), &nextReceived);
    pack(deltaReader, nextRead);
    EXPECT_TRUE(deltaReader.IsOk());
    EXPECT_EQ(nextReceived, nextBase);
    EXPECT_TRUE(nextRead.flag);
    EXPECT_EQ(nextRead.whole, -40);
    EXPECT_EQ(nextRead.position.y, 9.0f);
    EXPECT_EQ(nextRead.letter, 'a');
    EXPECT_TRUE((nextRead.id == NetworkViewID{3, 100, NetworkViewID::kScene}));
    EXPECT_EQ(nextRead.text, "two words");
    EXPECT_EQ(nextRead.bytes[0], 5);
    EXPECT_EQ(delta.GetBitsLeft(), 0u);
}

// A delta read with no bits left gives the previous values and clears ok.
TEST(StateStreamPackerDelta, AnEmptyStreamGivesThePreviousValues)
{
    // Only the collected state outlives the block; the stream that produced it is dropped.
    std::vector<uint8_t> previous;
    {
        KitBitStream stream;
        StateStreamPacker writer(stream, false, nullptr, 0, &previous);
        int32_t whole = 31;
        float real = 2.5f;
        std::string text = "kept";
        writer.SerializeInt(whole);
        writer.SerializeFloat(real, 0.0f);
        writer.SerializeString(text);
    }
    KitBitStream empty;
    std::vector<uint8_t> state;
    StateStreamPacker reader(empty, true, previous.data(), previous.size(), &state);
    int32_t whole = 0;
    float real = 0;
    std::string text;
    reader.SerializeInt(whole);
    reader.SerializeFloat(real, 0.0f);
    reader.SerializeString(text);
    EXPECT_FALSE(reader.IsOk());
    EXPECT_EQ(whole, 31);
    EXPECT_EQ(real, 2.5f);
    EXPECT_EQ(text, "kept");
    // Even with every read failing, the new state is rebuilt in full from the previous values.
    EXPECT_EQ(state, previous);

    // Past the end of the previous state the values are zero and "".
    KitBitStream none;
    std::vector<uint8_t> fresh;
    // Two bytes are less than an int32 needs, so no part of the stored 31 is used. The result is 0
    // and not the caller's 5, unlike a failed read outside delta mode, which keeps the argument.
    StateStreamPacker shortReader(none, true, previous.data(), 2, &fresh);
    whole = 5;
    shortReader.SerializeInt(whole);
    EXPECT_EQ(whole, 0);
}

// Byte buffers in delta mode read and write at most the caller's length, whatever length the
// previous state recorded.
TEST(StateStreamPackerDelta, ByteBuffersStayWithinTheCallersLength)
{
    std::vector<uint8_t> previous;
    {
        KitBitStream stream;
        StateStreamPacker writer(stream, false, nullptr, 0, &previous);
        uint8_t wide[16];
        std::memset(wide, 'w', sizeof wide);
        writer.SerializeBytes(wide, sizeof wide);
    }
    // Four bytes of recorded length come before the 16 bytes of data.
    ASSERT_EQ(previous.size(), 4u + 16);
    KitBitStream stream;
    // A single 0 bit means unchanged, so the reader must take the bytes from the previous state,
    // which holds 16 where the caller asks for 4.
    stream.WriteBit(false);
    std::vector<uint8_t> state;
    StateStreamPacker reader(stream, true, previous.data(), previous.size(), &state);
    // The fifth element lies beyond the length passed below and shows whether the copy ran over.
    uint8_t small[5] = {0, 0, 0, 0, 0};
    uint8_t guard[4] = {1, 1, 1, 1};
    reader.SerializeBytes(small, 4);
    EXPECT_TRUE(reader.IsOk());
    EXPECT_EQ(small[3], 'w');
    EXPECT_EQ(small[4], 0) << "nothing past the caller's length";
    EXPECT_EQ(guard[0], 1);
    // The new state records the caller's 4 bytes, not the 16 of its predecessor.
    EXPECT_EQ(state.size(), 4u + 4);

    KitBitStream out;
    std::vector<uint8_t> written;
    StateStreamPacker writer(out, false, previous.data(), previous.size(), &written);
    uint8_t changed[3] = {'a', 'b', 'c'};
    writer.SerializeBytes(changed, sizeof changed);
    // One changed bit and 3 * 8 data bits: the length is not sent, so the reader has to pass the
    // same one.
    EXPECT_EQ(out.GetWrittenBits(), 1u + 24);
    EXPECT_EQ(written.size(), 4u + 3);
}

// Starts the test engine for each test and registers a fresh manager in the context, which is
// where GetNetworkManagerPtr finds it.
class NetworkManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, so no test runs with a null
        // m_Manager.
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
    // Negative, zero and positive indices all get the same empty answers; with no players there is
    // none to look up.
    for (int32_t index : {-2, 0, 1, 7})
    {
        EXPECT_STREQ(m_Manager->GetIPAddress(index).c_str(), "");
        EXPECT_EQ(m_Manager->GetPort(index), 0);
        EXPECT_STREQ(m_Manager->GetGUID(index).c_str(), "0");
    }
    EXPECT_STREQ(m_Manager->GetExternalIP().c_str(), "UNASSIGNED_SYSTEM_ADDRESS");
    EXPECT_EQ(m_Manager->GetExternalPort(), 65535);
    EXPECT_EQ(m_Manager->GetLocalPort(), 0);
    // The peer makes up its own id, so the test can only require that there is one.
    EXPECT_FALSE(std::string(m_Manager->GetLocalGUID().c_str()).empty());
    EXPECT_EQ(m_Manager->GetViewIDOwner({0, 12, NetworkViewID::kScene}), 0);
    EXPECT_EQ(m_Manager->GetViewIDOwner({0, 12, NetworkViewID::kAllocated}), -1);
    EXPECT_FALSE(m_Manager->WasViewIdAllocatedByMe({0, 12, NetworkViewID::kScene}));

    // The capture must exist before the lookup that logs. A failed lookup returns null and names
    // the id with the text from NetworkViewIDToString.
    LogCapture log;
    EXPECT_EQ(m_Manager->ViewIDToNetworkView({0, 5, NetworkViewID::kAllocated}), nullptr);
    EXPECT_TRUE(log.Contains("View ID AllocatedID: 5 not found during lookup. Strange behaviour may occur"));
}

TEST_F(NetworkManagerTest, TheSettingsRoundTrip)
{
    // The defaults are checked first, on the manager as Reset left it.
    EXPECT_EQ(m_Manager->GetSendRate(), 15.0f);
    EXPECT_EQ(m_Manager->GetDebugLevel(), 0);
    // Produces managers the way the fixture does but leaves them out of the context, so m_Manager
    // stays the registered one.
    auto make = []
    {
        Object* object =
            Object::Produce(NetworkManager::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault);
        object->Reset();
        return object;
    };
    // The helper needs two separate targets besides the source, so neither result can overwrite
    // the other.
    Object* copy = make();
    Object* swapped = make();
    EXPECT_TRUE(ObjectsTest::ObjectTransferRoundTrips(*m_Manager, *copy, *swapped));
}

} // namespace
