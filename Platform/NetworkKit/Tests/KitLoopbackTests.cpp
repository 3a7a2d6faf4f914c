// The kit peer over the in-process loopback network: connection outcomes as packets, sends in
// order, loss of unreliable sends only, named RPCs with their relay envelope, and typed values in
// network byte order.
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include "Platform/NetworkKit/KitBitStream.h"
#include "Platform/NetworkKit/KitPeer.h"

namespace
{

// Takes one packet off the queue, so successive calls also check the order of arrival. An empty
// queue and an empty packet both give 0, which is none of the kit's message ids, so a missing
// packet fails the comparison.
uint8_t KitLoopbackFirstByte(KitPeer& peer)
{
    std::unique_ptr<KitPacket> packet = peer.Receive();
    return packet != nullptr && packet->length() > 0 ? packet->data[0] : 0;
}

TEST(KitLoopback, ConnectionOutcomesArriveAsPackets)
{
    // The network is declared before the peers because they keep a reference to it; locals are
    // destroyed in reverse order, so it outlives them. Having its own network also keeps this
    // test's ports apart from those of other tests.
    KitLoopbackNetwork network;
    KitPeer server(network), client(network), other(network);
    // Room for a single connection is what later makes the server answer that it is full.
    ASSERT_TRUE(server.Startup(1, 25000));
    EXPECT_FALSE(other.Startup(4, 25000)) << "the port is taken";
    ASSERT_TRUE(client.Startup(1, 0));
    // The Startup that failed on the taken port leaves the peer able to start on another.
    ASSERT_TRUE(other.Startup(4, 0));
    EXPECT_FALSE(KitPeer(network).Connect("127.0.0.1", 25000, "")) << "a peer that is not active";
    EXPECT_FALSE(client.Connect("not an address", 25000, ""));

    server.SetIncomingPassword("secret");
    // Connect returns true even for a wrong password: the result only says that the attempt was
    // made, and the refusal comes as a packet.
    ASSERT_TRUE(client.Connect("127.0.0.1", 25000, "wrong"));
    EXPECT_EQ(KitLoopbackFirstByte(client), kIdInvalidPassword);
    ASSERT_TRUE(client.Connect("127.0.0.1", 25000, "secret"));
    EXPECT_EQ(KitLoopbackFirstByte(client), kIdConnectionRequestAccepted);
    std::unique_ptr<KitPacket> incoming = server.Receive();
    ASSERT_NE(incoming, nullptr);
    EXPECT_EQ(incoming->data[0], kIdNewIncomingConnection);
    EXPECT_EQ(incoming->systemAddress, client.GetInternalID());
    EXPECT_EQ(incoming->guid, client.GetGuid());
    EXPECT_EQ(server.GetGuidFromSystemAddress(client.GetInternalID()), client.GetGuid());
    // The server is full at this point too, yet the answer is kIdAlreadyConnected, so a repeated
    // connect is recognised ahead of the connection limit.
    ASSERT_TRUE(client.Connect("127.0.0.1", 25000, "secret"));
    EXPECT_EQ(KitLoopbackFirstByte(client), kIdAlreadyConnected);
    // The password is right here, which leaves the limit as the only reason to refuse.
    ASSERT_TRUE(other.Connect("127.0.0.1", 25000, "secret"));
    EXPECT_EQ(KitLoopbackFirstByte(other), kIdNoFreeIncomingConnections) << "one connection at most";
    ASSERT_TRUE(other.Connect("10.0.0.1", 25000, ""));
    EXPECT_EQ(KitLoopbackFirstByte(other), kIdConnectionAttemptFailed) << "nothing leaves the process";

    client.CloseConnection(server.GetInternalID(), true);
    // This is the next packet in the server's queue, so the repeated and refused connects before
    // it queued nothing there.
    EXPECT_EQ(KitLoopbackFirstByte(server), kIdDisconnectionNotification);
    EXPECT_FALSE(server.IsConnected(client.GetInternalID()));
    // Connecting again works only because the close gave the server's one place back.
    ASSERT_TRUE(client.Connect("127.0.0.1", 25000, "secret"));
    // Both sides' connection packets are taken off first, so that the next byte read from the
    // client is the result of the shutdown.
    client.Receive();
    server.Receive();
    // A duration of 0 selects kIdConnectionLost; a positive one would send
    // kIdDisconnectionNotification. The client's own entry for the server goes as well.
    server.Shutdown(0);
    EXPECT_EQ(KitLoopbackFirstByte(client), kIdConnectionLost);
    EXPECT_EQ(client.GetConnectionCount(), 0u);
}

TEST(KitLoopback, SendsArriveInOrderAndOnlyUnreliableOnesAreLost)
{
    KitLoopbackNetwork network;
    KitPeer server(network), a(network), b(network);
    ASSERT_TRUE(server.Startup(4, 25001));
    ASSERT_TRUE(a.Startup(1, 0));
    ASSERT_TRUE(b.Startup(1, 0));
    a.Connect("127.0.0.1", 25001, "");
    b.Connect("127.0.0.1", 25001, "");
    a.Receive();
    b.Receive();
    // Two clients connected, so the server has two kIdNewIncomingConnection packets to clear
    // before the sends are checked.
    server.Receive();
    server.Receive();
    // The filter matches on the first byte alone, so the same byte 2 can be sent once unreliably
    // and once reliably to show that only the first is lost.
    network.SetDropFilter([](const KitSystemAddress&, const KitSystemAddress&,
                             const std::vector<uint8_t>& data) { return data[0] == 2; });
    // Send returns true for the dropped packet as well; a sender cannot tell from the result that
    // it was lost.
    for (uint8_t id : {1, 2, 3})
        EXPECT_TRUE(server.Send(&id, 1, kKitHighPriority, kUnreliableSequenced, 0, a.GetInternalID(), false));
    uint8_t reliable = 2;
    EXPECT_TRUE(server.Send(&reliable, 1, kKitHighPriority, kReliableOrdered, 0, a.GetInternalID(), false));
    EXPECT_EQ(KitLoopbackFirstByte(a), 1);
    EXPECT_EQ(KitLoopbackFirstByte(a), 3) << "the unreliable 2 was lost";
    EXPECT_EQ(KitLoopbackFirstByte(a), 2) << "the reliable 2 was not";
    EXPECT_EQ(a.Receive(), nullptr);

    uint8_t all = 9;
    // With broadcast set the address names the peer to leave out, so of the two clients only b
    // gets the 9.
    EXPECT_TRUE(server.Send(&all, 1, kKitHighPriority, kReliable, 0, a.GetInternalID(), true));
    EXPECT_EQ(a.Receive(), nullptr) << "broadcast leaves the target out";
    EXPECT_EQ(KitLoopbackFirstByte(b), 9);
    // Both clients are connected to the server but not to each other, and the server does not pass
    // packets between them.
    EXPECT_FALSE(a.Send(&all, 1, kKitHighPriority, kReliable, 0, b.GetInternalID(), false))
        << "not connected";
}

TEST(KitLoopback, NamedCallsRunThroughTheRegistry)
{
    KitLoopbackNetwork network;
    KitPeer server(network), client(network);
    ASSERT_TRUE(server.Startup(4, 25002));
    ASSERT_TRUE(client.Startup(1, 0));
    client.Connect("127.0.0.1", 25002, "");
    client.Receive();
    server.Receive();

    std::vector<std::string> calls;
    int32_t argument = 0;
    uint64_t stamp = 0;
    // The receiver captures locals by reference, which is fine because it runs inside
    // HandleRPCPacket, while they are alive. Receive alone does not run it.
    server.RegisterAsRemoteProcedureCall("Hit",
                                         [&](const KitRPCParameters& parameters)
                                         {
                                             calls.push_back(parameters.functionName);
                                             // The bit count is rounded up to whole bytes: 32 bits
                                             // give (32 + 7) / 8 = 4.
                                             KitBitStream input(parameters.input,
                                                                (parameters.numberOfBitsOfData + 7) / 8);
                                             input.Read(argument);
                                             stamp = parameters.remoteTimestamp;
                                             EXPECT_EQ(parameters.sender, client.GetInternalID());
                                             EXPECT_EQ(parameters.numberOfBitsOfData, 32u);
                                         });
    KitBitStream data;
    data.Write(int32_t(-77));
    ASSERT_TRUE(
        client.RPC("Hit", data, kKitHighPriority, kReliableOrdered, 0, server.GetInternalID(), false, 1234));
    std::unique_ptr<KitPacket> packet = server.Receive();
    ASSERT_NE(packet, nullptr);
    EXPECT_EQ(packet->data[0], kIdRPC);
    EXPECT_EQ(server.HandleRPCPacket(packet->data.data(), packet->length(), packet->systemAddress), nullptr);
    EXPECT_EQ(calls, std::vector<std::string>{"Hit"});
    EXPECT_EQ(argument, -77);
    EXPECT_EQ(stamp, 1234u);

    // The sender does not check the name against a registry; the call travels as usual and fails
    // only when the server handles it.
    client.RPC("Miss", data, kKitHighPriority, kReliableOrdered, 0, server.GetInternalID(), false, 0);
    packet = server.Receive();
    ASSERT_NE(packet, nullptr);
    const char* error = server.HandleRPCPacket(packet->data.data(), packet->length(), packet->systemAddress);
    ASSERT_NE(error, nullptr);
    EXPECT_NE(std::string(error).find("Miss"), std::string::npos);
    // Tries each shorter length from 0 to one byte less than the whole, and each must give an
    // error text.
    for (size_t cut = 0; cut < packet->length(); ++cut)
        EXPECT_NE(server.HandleRPCPacket(packet->data.data(), cut, packet->systemAddress), nullptr) << cut;

    // The relay envelope: [134][complemented address][port] before the call.
    KitSystemAddress target = KitSystemAddress::Loopback(4321);
    ASSERT_TRUE(client.RPCRelayed("Hit", data, kKitHighPriority, kReliableOrdered, 0, server.GetInternalID(),
                                  0, 134, target));
    packet = server.Receive();
    ASSERT_NE(packet, nullptr);
    KitBitStream envelope(packet->data.data(), packet->length());
    uint8_t relay = 0;
    uint32_t complemented = 0;
    uint16_t port = 0;
    envelope.Read(relay);
    envelope.Read(complemented);
    envelope.Read(port);
    EXPECT_EQ(relay, 134);
    EXPECT_EQ(complemented, ~0x7F000001u);
    EXPECT_EQ(port, 4321);
    // The envelope takes 1 + 4 + 2 = 7 whole bytes, so the call behind it starts on a byte
    // boundary and the ordinary handler can run it from there.
    EXPECT_EQ(server.HandleRPCPacket(packet->data.data() + 7, packet->length() - 7, packet->systemAddress),
              nullptr);
    // The direct call and the relayed one ran; the unknown name and its cut packets added nothing.
    EXPECT_EQ(calls.size(), 2u);
}

TEST(KitLoopback, TypedValuesGoInNetworkByteOrder)
{
    KitBitStream stream;
    stream.Write(uint32_t(0x01020304));
    stream.Write(uint16_t(0x0A0B));
    ASSERT_EQ(stream.GetBytes().size(), 6u);
    EXPECT_EQ(stream.GetBytes()[0], 0x01);
    EXPECT_EQ(stream.GetBytes()[3], 0x04);
    // The second value starts at byte 4, right after the four bytes of the first, with no padding
    // between them.
    EXPECT_EQ(stream.GetBytes()[4], 0x0A);
    EXPECT_EQ(KitSystemAddress::Loopback(80).ToString(), "127.0.0.1:80");
    EXPECT_EQ(KitSystemAddress::Loopback(80).ToString(false), "127.0.0.1");
    EXPECT_EQ(KitSystemAddress().ToString(), "UNASSIGNED_SYSTEM_ADDRESS");
}

} // namespace
