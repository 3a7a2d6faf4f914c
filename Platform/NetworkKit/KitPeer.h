#pragma once
// The legacy networking kit's peer over an in-process loopback network (KitLoopbackNetwork): peers
// of one process start on ports of the loopback address 127.0.0.1, connect to one another, and
// exchange packets that are delivered at once, in send order, into the receiver's queue. Reliable
// sends are never lost; unreliable ones pass the network's drop filter, which tests set to lose
// chosen packets. There are no sockets: a connect to any other host starts and then fails with
// kIdConnectionAttemptFailed, and nothing leaves the process.
//
// Connection events arrive as packets of one byte, as the kit reports them: the connecting peer
// gets kIdConnectionRequestAccepted (or kIdConnectionAttemptFailed, kIdAlreadyConnected,
// kIdNoFreeIncomingConnections, kIdInvalidPassword), the accepting one kIdNewIncomingConnection;
// a closed connection gives the other side kIdDisconnectionNotification, a peer shut down without
// waiting gives its remotes kIdConnectionLost.
//
// Named remote procedure calls: RegisterAsRemoteProcedureCall binds a name to a receiver; RPC
// sends the packet [kIdRPC][1 bit: timestamp][u64 time when set][name (compressed string)]
// [u32 bit count][the data's bytes]; Receive hands RPC packets to the caller like any other, and
// HandleRPCPacket runs one through the registry. The relayed form puts the relay envelope
// [relay id (8)][the final target's complemented IPv4 address (32)][its port (16)] in front and
// sends the whole to the relay (the proxy), which forwards it.
//
// Thread rules: main thread; the loopback network runs no thread of its own.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class KitBitStream;

// The kit's text of an address that is no address.
constexpr const char* kUnassignedSystemAddressText = "UNASSIGNED_SYSTEM_ADDRESS";
constexpr uint16_t kUnassignedPort = 0xFFFF;

// Message ids the kit itself uses.
enum KitMessageID : uint8_t
{
    kIdRPC = 11,
    kIdConnectionRequestAccepted = 14,
    kIdConnectionAttemptFailed = 15,
    kIdAlreadyConnected = 16,
    kIdNewIncomingConnection = 17,
    kIdNoFreeIncomingConnections = 18,
    kIdDisconnectionNotification = 19,
    kIdConnectionLost = 20,
    kIdInvalidPassword = 23,
    kIdTimestamp = 27,
    kIdPong = 28,
};

// Send priorities and reliabilities as the engine passes them.
enum KitPriority : int32_t
{
    kKitSystemPriority = 0,
    kKitHighPriority = 1,
    kKitMediumPriority = 2,
    kKitLowPriority = 3,
};
enum KitReliability : int32_t
{
    kUnreliable = 0,
    kUnreliableSequenced = 1,
    kReliable = 2,
    kReliableOrdered = 3,
};

// An IPv4 address (its four bytes in network order, as stored in memory) and a port.
struct KitSystemAddress
{
    uint32_t binaryAddress = 0xFFFFFFFFu;
    uint16_t port = kUnassignedPort;

    bool IsUnassigned() const { return binaryAddress == 0xFFFFFFFFu && port == kUnassignedPort; }
    // "a.b.c.d" or "a.b.c.d:port"; the unassigned address gives kUnassignedSystemAddressText.
    std::string ToString(bool withPort = true) const;
    // From a dotted IPv4 text (or "localhost") and a port; false when the text is no such address.
    static bool FromString(const std::string& host, uint16_t port, KitSystemAddress& address);
    static KitSystemAddress Loopback(uint16_t port);

    friend bool operator==(const KitSystemAddress& a, const KitSystemAddress& b)
    {
        return a.binaryAddress == b.binaryAddress && a.port == b.port;
    }
    friend bool operator!=(const KitSystemAddress& a, const KitSystemAddress& b) { return !(a == b); }
    friend bool operator<(const KitSystemAddress& a, const KitSystemAddress& b)
    {
        return a.binaryAddress != b.binaryAddress ? a.binaryAddress < b.binaryAddress : a.port < b.port;
    }
};

struct KitPacket
{
    KitSystemAddress systemAddress;
    uint64_t guid = 0;
    std::vector<uint8_t> data;

    size_t length() const { return data.size(); }
};

class KitPeer;

// What an RPC receiver gets: the call's data (bytes and bit count), who sent it, its remote
// timestamp in milliseconds (0 without one), its name and the peer that received it.
struct KitRPCParameters
{
    const uint8_t* input = nullptr;
    size_t numberOfBitsOfData = 0;
    KitSystemAddress sender;
    uint64_t remoteTimestamp = 0;
    const char* functionName = nullptr;
    KitPeer* recipient = nullptr;
};
using KitRPCFunction = std::function<void(const KitRPCParameters&)>;

// The kit's clock: 64-bit milliseconds of the monotonic clock, or of the override tests set.
uint64_t KitGetTime();
// Null restores the monotonic clock.
void SetKitTimeOverride(uint64_t (*now)());

class KitLoopbackNetwork
{
public:
    // The network peers of this process join.
    static KitLoopbackNetwork& Default();

    // Called for every unreliable send: true drops the packet.
    using DropFilter = std::function<bool(const KitSystemAddress& from, const KitSystemAddress& to,
                                          const std::vector<uint8_t>& data)>;
    void SetDropFilter(DropFilter filter) { m_DropFilter = std::move(filter); }
    // Sees every packet that reaches a peer's queue (after the drop filter).
    using DeliveryObserver = std::function<void(const KitSystemAddress& from, const KitSystemAddress& to,
                                                const std::vector<uint8_t>& data)>;
    void SetDeliveryObserver(DeliveryObserver observer) { m_DeliveryObserver = std::move(observer); }

    KitPeer* FindPeer(uint16_t port) const;

private:
    friend class KitPeer;
    bool Attach(KitPeer& peer, uint16_t& port);
    void Detach(KitPeer& peer);
    // Into the queue of the peer at `to`; false when no active peer listens there.
    bool Deliver(const KitSystemAddress& from, uint64_t guid, const KitSystemAddress& to,
                 std::vector<uint8_t> data, int32_t reliability);

    std::map<uint16_t, KitPeer*> m_Peers;
    uint16_t m_NextPort = 40000;
    DropFilter m_DropFilter;
    DeliveryObserver m_DeliveryObserver;
};

class KitPeer
{
public:
    KitPeer();
    explicit KitPeer(KitLoopbackNetwork& network);
    ~KitPeer();
    KitPeer(const KitPeer&) = delete;
    KitPeer& operator=(const KitPeer&) = delete;

    // Starts on a port of the loopback address (0 picks a free one); false when the port is taken
    // or the peer already runs.
    bool Startup(uint32_t maxConnections, uint16_t port);
    // Closes every connection (the remotes get 19 when blockDurationMs is above 0, else 20) and
    // empties the queue.
    void Shutdown(uint32_t blockDurationMs);
    bool IsActive() const { return m_Active; }

    // False when the peer is not active or the host text is no address; otherwise the outcome
    // arrives as a packet.
    bool Connect(const std::string& host, uint16_t port, const std::string& password);
    void CloseConnection(const KitSystemAddress& address, bool sendNotification);
    bool IsConnected(const KitSystemAddress& address) const;
    size_t GetConnectionCount() const { return m_Connections.size(); }
    uint32_t GetMaximumNumberOfPeers() const { return m_MaxConnections; }
    std::vector<KitSystemAddress> GetConnections() const;

    void SetIncomingPassword(const std::string& password) { m_IncomingPassword = password; }
    bool HasIncomingPassword() const { return !m_IncomingPassword.empty(); }

    // To `target`, or with broadcast to every connection but `target`. False when nothing could be
    // queued (inactive peer, no connection to the target).
    bool Send(const KitBitStream& stream, int32_t priority, int32_t reliability, int32_t channel,
              const KitSystemAddress& target, bool broadcast);
    bool Send(const uint8_t* data, size_t length, int32_t priority, int32_t reliability, int32_t channel,
              const KitSystemAddress& target, bool broadcast);
    // The next packet or null.
    std::unique_ptr<KitPacket> Receive();

    void RegisterAsRemoteProcedureCall(const std::string& name, KitRPCFunction function);
    void UnregisterAsRemoteProcedureCall(const std::string& name);
    bool IsRegisteredRPC(const std::string& name) const { return m_RPCs.count(name) != 0; }
    // `bitCount` bits of `data`; timestamp 0 sends none.
    bool RPC(const std::string& name, const uint8_t* data, size_t bitCount, int32_t priority,
             int32_t reliability, int32_t channel, const KitSystemAddress& target, bool broadcast,
             uint64_t timestamp);
    bool RPC(const std::string& name, const KitBitStream& stream, int32_t priority, int32_t reliability,
             int32_t channel, const KitSystemAddress& target, bool broadcast, uint64_t timestamp);
    // The call wrapped in the relay envelope for `finalTarget`, sent to `relay`.
    bool RPCRelayed(const std::string& name, const KitBitStream& stream, int32_t priority,
                    int32_t reliability, int32_t channel, const KitSystemAddress& relay, uint64_t timestamp,
                    uint8_t relayID, const KitSystemAddress& finalTarget);
    // The kIdRPC packet of a call.
    static std::vector<uint8_t> BuildRPCPacket(const std::string& name, const uint8_t* data, size_t bitCount,
                                               uint64_t timestamp);
    // Runs a kIdRPC packet through the registry; an error text, or null when the call ran.
    const char* HandleRPCPacket(const uint8_t* data, size_t length, const KitSystemAddress& sender);

    // Own address; the same as the remote side sees it (no address translation on loopback).
    KitSystemAddress GetInternalID() const;
    KitSystemAddress GetExternalID() const { return GetInternalID(); }
    uint16_t GetLocalPort() const { return m_Active ? m_Port : 0; }
    uint64_t GetGuid() const { return m_Guid; }
    // The decimal text of the id.
    std::string GetGuidText() const;
    // Own id for the unassigned address, the connection's id for a connected one, else 0.
    uint64_t GetGuidFromSystemAddress(const KitSystemAddress& address) const;

private:
    friend class KitLoopbackNetwork;
    struct Connection
    {
        KitSystemAddress address;
        uint64_t guid = 0;
    };
    void Enqueue(const KitSystemAddress& from, uint64_t guid, std::vector<uint8_t> data);
    // Handles a connection request from `from`; the answer id for the connecting side.
    uint8_t Accept(KitPeer& from, const std::string& password);
    void Drop(const KitSystemAddress& address);

    KitLoopbackNetwork& m_Network;
    uint64_t m_Guid = 0;
    bool m_Active = false;
    uint16_t m_Port = 0;
    uint32_t m_MaxConnections = 0;
    std::string m_IncomingPassword;
    std::vector<Connection> m_Connections;
    std::deque<std::unique_ptr<KitPacket>> m_Queue;
    std::map<std::string, KitRPCFunction> m_RPCs;
    std::string m_RPCError;
};

// The device's own IPv4 address text: the first interface that is up and not the loopback one,
// else "127.0.0.1".
std::string GetLocalAddress();
