// The legacy networking API over its bindings: view-id texts and equality, players and the
// disconnected network manager, message information without a view, and the bit stream over a
// state stream packer (a zero packer raises "CHECK_PTR" on every call).
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>
#include "Managed/VexelEngine/Tests/EngineScriptsTest.h"
#include "Platform/NetworkKit/KitBitStream.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/StateStreamPacker.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Runtime/Objects/ManagerContext.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ScriptRuntime/ManagedValues.h"
#include "VexelEngine/BitStream.h"
#include "VexelEngine/NetworkMessageInfo.h"
#include "VexelEngine/NetworkPlayer.h"
#include "VexelEngine/NetworkView.h"
#include "VexelEngine/NetworkViewID.h"

namespace
{
using qorv::codegen::NewString;
using qorv::test::Utf8;
using Player = VexelEngine_NetworkPlayer_t;
using ViewID = VexelEngine_NetworkViewID_t;

// Fixture that registers a newly produced NetworkManager before each test, so bindings that ask
// for the manager find one that is disconnected. Tests call the binding bodies directly with
// nullptr as the trailing method argument, then compare returned values, raised exceptions or
// captured log text. For stream tests, Stream puts a native packer's address into a managed
// BitStream, and the packer works on a KitBitStream that the test owns.
class LegacyNetwork : public EngineScriptsTest
{
protected:
    void SetUp() override
    {
        EngineScriptsTest::SetUp();
        Object* object =
            Object::Produce(NetworkManager::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault);
        // A fatal failure here leaves SetUp before Reset and the registration, and GoogleTest then
        // skips the test body, so no test runs against a null manager.
        ASSERT_NE(object, nullptr);
        object->Reset();
        // Registered only after Reset, so code that looks the manager up in the context finds it
        // with its default state already set.
        SetManagerPtrInContext(ManagerContext::kNetworkManager, object);
    }
    // The wrapper holds the packer's address as an integer and does not own it: the packer has to
    // outlive each use of the stream. A null packer is accepted and leaves m_Ptr at 0, the state
    // the last test needs.
    VexelEngine_BitStream_t* Stream(StateStreamPacker* packer)
    {
        auto* stream = qorv::codegen::New<VexelEngine_BitStream_t>(EngineClass("BitStream"));
        stream->m_Ptr = reinterpret_cast<intptr_t>(packer);
        return stream;
    }
};

// The second word is the number both texts print, and the first is the level prefix, shown only in
// the scene form. The equality cases then vary one thing at a time: a word, the boxed class, or a
// null object.
TEST_F(LegacyNetwork, ViewIDsReadAsTheirKindAndCompareByAllThreeWords)
{
    ViewID allocated{0, 5, 0};
    ViewID scene{2, 3, 1};
    EXPECT_EQ(Utf8(VexelEngine_NetworkViewID_ToString(&allocated, nullptr)), "AllocatedID: 5");
    EXPECT_EQ(Utf8(VexelEngine_NetworkViewID_ToString(&scene, nullptr)), "SceneID: 3 Level Prefix: 2");

    ViewID unassigned = VexelEngine_NetworkViewID_get_unassigned(nullptr);
    // Or-ing the words gives 0 only when each of the three is 0, so one check covers the whole id.
    EXPECT_EQ(unassigned.a | unassigned.b | unassigned.c, 0);
    EXPECT_TRUE(VexelEngine_NetworkViewID_op_Equality(unassigned, unassigned, nullptr));
    EXPECT_EQ(VexelEngine_NetworkViewID_GetHashCode(&unassigned, nullptr), 0);
    // Differs from the allocated id in the third word alone, so a comparison that stopped after
    // the first two would wrongly report equality.
    EXPECT_FALSE(VexelEngine_NetworkViewID_op_Equality(allocated, ViewID{0, 5, 1}, nullptr));
    EXPECT_TRUE(VexelEngine_NetworkViewID_op_Inequality(allocated, scene, nullptr));
    // 2 ^ 3 is 1 and 1 ^ 1 is 0, so this scene id hashes to 0 just as the unassigned id does:
    // equal hashes do not imply equal ids.
    EXPECT_EQ(VexelEngine_NetworkViewID_GetHashCode(&scene, nullptr), 2 ^ 3 ^ 1);
    ViewID same = scene;
    EXPECT_TRUE(VexelEngine_NetworkViewID_Equals(
        &scene, qorv::codegen::Box(EngineClass("NetworkViewID"), same), nullptr));
    // The boxed player's index equals the scene id's first word, yet the class differs, so the
    // answer has to be false.
    EXPECT_FALSE(VexelEngine_NetworkViewID_Equals(
        &scene, qorv::codegen::Box(EngineClass("NetworkPlayer"), Player{2}), nullptr));
    // A null object compares as unequal instead of raising.
    EXPECT_FALSE(VexelEngine_NetworkViewID_Equals(&scene, nullptr, nullptr));

    // Disconnected: a scene id belongs to the server (0), an allocated one to nobody (-1), which is
    // this peer's own index.
    EXPECT_EQ(VexelEngine_NetworkViewID_get_owner(&scene, nullptr).index, 0);
    EXPECT_FALSE(VexelEngine_NetworkViewID_get_isMine(&scene, nullptr));
    EXPECT_EQ(VexelEngine_NetworkViewID_get_owner(&allocated, nullptr).index, -1);
    EXPECT_TRUE(VexelEngine_NetworkViewID_get_isMine(&allocated, nullptr));
}

// Index 3 stands for a player the disconnected manager does not know, and -1 for the local one.
// The same getters are called on both to show which branch each takes.
TEST_F(LegacyNetwork, PlayersCompareByIndexAndTheUnassignedOneIsMinusOne)
{
    Player unassigned = VexelEngine_NetworkPlayer_get_unassigned(nullptr);
    EXPECT_EQ(unassigned.index, -1);
    EXPECT_EQ(Utf8(VexelEngine_NetworkPlayer_ToString(&unassigned, nullptr)), "-1");
    Player a{3}, b{3}, c{4};
    EXPECT_TRUE(VexelEngine_NetworkPlayer_op_Equality(a, b, nullptr));
    EXPECT_TRUE(VexelEngine_NetworkPlayer_op_Inequality(a, c, nullptr));
    // Players that compare equal must also hash equally, or managed hash tables would fail to find
    // them.
    EXPECT_EQ(VexelEngine_NetworkPlayer_GetHashCode(&a, nullptr),
              VexelEngine_NetworkPlayer_GetHashCode(&b, nullptr));
    EXPECT_TRUE(
        VexelEngine_NetworkPlayer_Equals(&a, qorv::codegen::Box(EngineClass("NetworkPlayer"), b), nullptr));
    // The boxed integer carries the same value, 3, as the player's index, so only the check on the
    // boxed class can make this false.
    EXPECT_FALSE(VexelEngine_NetworkPlayer_Equals(
        &a, qorv::codegen::Box(qorv_defaults.int32Class, int32_t(3)), nullptr))
        << "only a boxed player";

    // The local player (index -1 while disconnected) reads the local calls; others the remote ones.
    EXPECT_EQ(Utf8(VexelEngine_NetworkPlayer_get_ipAddress(&unassigned, nullptr)),
              Utf8(VexelEngine_NetworkPlayer_Internal_GetLocalIP_Wrapper(nullptr)));
    // Needed beside the comparison above, which two empty strings would also satisfy.
    EXPECT_FALSE(Utf8(VexelEngine_NetworkPlayer_get_ipAddress(&unassigned, nullptr)).empty());
    // With no connection at index 3, the remote lookups raise nothing and give fixed fallbacks: an
    // empty address, port 0, guid "0" and, further down, the unassigned address text.
    EXPECT_EQ(Utf8(VexelEngine_NetworkPlayer_get_ipAddress(&a, nullptr)), "");
    EXPECT_EQ(VexelEngine_NetworkPlayer_get_port(&a, nullptr), 0);
    EXPECT_EQ(Utf8(VexelEngine_NetworkPlayer_get_guid(&a, nullptr)), "0");
    EXPECT_NE(Utf8(VexelEngine_NetworkPlayer_get_guid(&unassigned, nullptr)), "") << "this peer's own id";
    EXPECT_EQ(Utf8(VexelEngine_NetworkPlayer_get_externalIP(&a, nullptr)), "UNASSIGNED_SYSTEM_ADDRESS");

    // The capture has to exist before the constructor runs, since the message is logged during
    // that call.
    LogCapture log;
    Player made{};
    VexelEngine_NetworkPlayer_ctor(&made, NewString("10.0.0.1"), 25000, nullptr);
    EXPECT_EQ(made.index, 0);
    EXPECT_TRUE(log.Contains("NetworkPlayer"));
}

// NullNetworkView is null; a message without a view id logs and gives null; finding an id the
// manager does not have logs its text.
TEST_F(LegacyNetwork, MessagesWithoutAViewGiveNull)
{
    // Value-initialised, so the view id is all zeros, which counts as unassigned and takes the
    // first of the two logging paths.
    VexelEngine_NetworkMessageInfo_t info{};
    EXPECT_EQ(VexelEngine_NetworkMessageInfo_NullNetworkView_Wrapper(&info, nullptr), nullptr);
    LogCapture log;
    EXPECT_EQ(VexelEngine_NetworkMessageInfo_get_networkView(&info, nullptr), nullptr);
    EXPECT_TRUE(log.Contains("No NetworkView is assigned"));
    // A non-zero id gets past the unassigned check and reaches the lookup in the manager, which
    // has no such view. The message embeds the id's own text, hence "AllocatedID: 7".
    info.m_ViewID = ViewID{0, 7, 0};
    info.m_TimeStamp = 12.5;
    info.m_Sender = Player{2};
    EXPECT_EQ(VexelEngine_NetworkMessageInfo_get_networkView(&info, nullptr), nullptr);
    EXPECT_TRUE(log.Contains("View ID AllocatedID: 7 not found during lookup. Strange behaviour may occur"));
    // 12.5 has an exact binary form, so the timestamp can be compared without a tolerance.
    EXPECT_EQ(VexelEngine_NetworkMessageInfo_get_timestamp(&info, nullptr), 12.5);
    EXPECT_EQ(VexelEngine_NetworkMessageInfo_get_sender(&info, nullptr).index, 2);
}

// Bool crosses as 1 or 0, char as its low byte; reading overwrites the arguments.
TEST_F(LegacyNetwork, TheBitStreamWritesAndReadsThroughItsPacker)
{
    // One buffer serves both halves of the test: the writer fills it, then a reader is built over
    // the same bits. The reads must repeat the order of the writes, as the two flags and the
    // character take exactly 1 + 1 + 8 bits, with no room for tags.
    KitBitStream bits;
    // The second argument selects the direction: false writes and true reads, as the isWriting and
    // isReading checks confirm.
    StateStreamPacker writer(bits, false);
    VexelEngine_BitStream_t* out = Stream(&writer);
    EXPECT_TRUE(VexelEngine_BitStream_get_isWriting_Wrapper(out, nullptr));
    EXPECT_FALSE(VexelEngine_BitStream_get_isReading_Wrapper(out, nullptr));
    bool yes = true, no = false;
    char16_t wide = u'\u1234';
    int32_t whole = -7;
    float real = 0.25f;
    Player player{5};
    ViewID id{1, 9, 1};
    QorvString* text = NewString("hi");
    VexelEngine_BitStream_Serialize_BooleanRef(out, &yes, nullptr);
    VexelEngine_BitStream_Serialize_BooleanRef(out, &no, nullptr);
    EXPECT_EQ(bits.GetWrittenBits(), 2u) << "one bit each";
    VexelEngine_BitStream_Serialize_CharRef(out, &wide, nullptr);
    EXPECT_EQ(bits.GetWrittenBits(), 10u) << "8 bits of the character";
    VexelEngine_BitStream_Serialize_Int32Ref(out, &whole, nullptr);
    VexelEngine_BitStream_Serialize_SingleRef(out, &real, nullptr);
    VexelEngine_BitStream_Serialize_VexelEngine_NetworkPlayerRef(out, &player, nullptr);
    VexelEngine_BitStream_Serialize_VexelEngine_NetworkViewIDRef(out, &id, nullptr);
    VexelEngine_BitStream_Serialize_StringRef_Wrapper(out, &text, nullptr);
    EXPECT_EQ(wide, u'\u1234') << "writing leaves the argument";

    StateStreamPacker reader(bits, true);
    VexelEngine_BitStream_t* in = Stream(&reader);
    EXPECT_TRUE(VexelEngine_BitStream_get_isReading_Wrapper(in, nullptr));
    // The starting values are the opposite of what was written, so a read that left its argument
    // alone would fail the checks below.
    bool first = false, second = true;
    // A non-zero high byte with an empty low byte shows which half the read replaces: 0x1234 was
    // sent as 0x34, so 0xAB00 becomes 0xAB34.
    char16_t readWide = u'\uAB00';
    int32_t readWhole = 0;
    float readReal = 0;
    Player readPlayer{};
    ViewID readID{};
    // Kept in a second variable so that the pointer can be compared after readText is overwritten.
    QorvString* before = NewString("old");
    QorvString* readText = before;
    VexelEngine_BitStream_Serialize_BooleanRef(in, &first, nullptr);
    VexelEngine_BitStream_Serialize_BooleanRef(in, &second, nullptr);
    VexelEngine_BitStream_Serialize_CharRef(in, &readWide, nullptr);
    VexelEngine_BitStream_Serialize_Int32Ref(in, &readWhole, nullptr);
    VexelEngine_BitStream_Serialize_SingleRef(in, &readReal, nullptr);
    VexelEngine_BitStream_Serialize_VexelEngine_NetworkPlayerRef(in, &readPlayer, nullptr);
    VexelEngine_BitStream_Serialize_VexelEngine_NetworkViewIDRef(in, &readID, nullptr);
    VexelEngine_BitStream_Serialize_StringRef_Wrapper(in, &readText, nullptr);
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
    EXPECT_EQ(readWide, u'\uAB34') << "the low byte overwritten, the high one kept";
    EXPECT_EQ(readWhole, -7);
    EXPECT_EQ(readReal, 0.25f);
    EXPECT_EQ(readPlayer.index, 5);
    EXPECT_TRUE(VexelEngine_NetworkViewID_op_Equality(readID, id, nullptr));
    EXPECT_EQ(Utf8(readText), "hi");
    EXPECT_NE(readText, before) << "a new string";
    // Checked after the last read, so a failure in any of them, such as running out of bits, would
    // show here.
    EXPECT_TRUE(reader.IsOk());

    // The integer form turns any non-zero value into 1.
    KitBitStream flagBits;
    StateStreamPacker flagWriter(flagBits, false);
    int32_t seven = 7;
    VexelEngine_BitStream_Serializeb_Wrapper(Stream(&flagWriter), &seven, nullptr);
    // The normalised value is written back to the caller's variable even though the stream is
    // writing, unlike the character above, which kept its value.
    EXPECT_EQ(seven, 1);
}

// The arguments point at real locals, so the zero packer is the only cause left for the exception.
TEST_F(LegacyNetwork, AStreamWithoutPackerRaisesOnEveryCall)
{
    VexelEngine_BitStream_t* none = Stream(nullptr);
    bool flag = false;
    char16_t letter = 0;
    int16_t shortValue = 0;
    int32_t whole = 0;
    float real = 0;
    Quaternionf rotation(0, 0, 0, 1);
    Vector3f position(0, 0, 0);
    ViewID id{};
    QorvString* text = nullptr;
    // The lambdas capture the locals by reference, which holds because the list is run and
    // destroyed within this same scope.
    const std::vector<std::function<void()>> calls = {
        [&] { VexelEngine_BitStream_Serialize_BooleanRef(none, &flag, nullptr); },
        [&] { VexelEngine_BitStream_Serialize_CharRef(none, &letter, nullptr); },
        [&] { VexelEngine_BitStream_Serialize_Int16Ref(none, &shortValue, nullptr); },
        [&] { VexelEngine_BitStream_Serialize_Int32Ref(none, &whole, nullptr); },
        [&] { VexelEngine_BitStream_Serialize_SingleRef_Single(none, &real, 0.1f, nullptr); },
        [&] { VexelEngine_BitStream_Serialize_VexelEngine_QuaternionRef(none, &rotation, nullptr); },
        [&] { VexelEngine_BitStream_Serialize_VexelEngine_Vector3Ref(none, &position, nullptr); },
        [&] { VexelEngine_BitStream_Serialize_VexelEngine_NetworkViewIDRef(none, &id, nullptr); },
        [&] { VexelEngine_BitStream_Serialize_StringRef_Wrapper(none, &text, nullptr); },
        [&] { VexelEngine_BitStream_get_isReading_Wrapper(none, nullptr); },
        [&] { VexelEngine_BitStream_get_isWriting_Wrapper(none, nullptr); },
    };
    // Type and message are compared together, so a null reference raised elsewhere with another
    // message would not pass.
    for (const auto& call : calls)
        EXPECT_EQ(RaisedBy(call), "System.NullReferenceException: CHECK_PTR");
}
} // namespace
