// The kit peer over the in-process loopback network (KitPeer.h).
#include "Platform/NetworkKit/KitPeer.h"
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/random.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include "Platform/NetworkKit/KitBitStream.h"

namespace
{
// Connects peers inside one process: KitLoopbackNetwork maps ports to the running peers, and a
// send, connect or close is a direct call that puts a packet in a peer's queue, where it waits
// until Receive takes it. A connection is an entry in both peers' lists, so Connect,
// CloseConnection and Shutdown change both sides. Startup must succeed before Connect or Send does
// anything. Remote procedure calls are ordinary packets built by BuildRPCPacket; Receive does not
// run them, HandleRPCPacket does.
constexpr uint16_t kFirstDynamicPort = 40000;
uint64_t (*g_TimeOverride)() = nullptr;

uint64_t RandomGuid()
{
    // A peer without a random id still works; its id is then 0.
    uint64_t guid = 0;
    ssize_t got = 0;
    // A signal can interrupt the call before any byte arrives, so it is tried again; any other
    // error gives up.
    do
        got = getrandom(&guid, sizeof guid, 0);
    while (got < 0 && errno == EINTR);
    return got == ssize_t(sizeof guid) ? guid : 0;
}

std::vector<uint8_t> OneByte(uint8_t id)
{
    return std::vector<uint8_t>{id};
}
} // namespace

// The steady clock does not jump when the wall clock is set, but its starting point is arbitrary,
// so only differences between two values mean something.
uint64_t KitGetTime()
{
    if (g_TimeOverride != nullptr)
        return g_TimeOverride();
    return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count());
}

void SetKitTimeOverride(uint64_t (*now)())
{
    g_TimeOverride = now;
}

std::string KitSystemAddress::ToString(bool withPort) const
{
    if (IsUnassigned())
        return kUnassignedSystemAddressText;
    char text[INET_ADDRSTRLEN] = {};
    in_addr ipv4{};
    ipv4.s_addr = binaryAddress;
    inet_ntop(AF_INET, &ipv4, text, sizeof text);
    std::string result = text;
    if (withPort)
        result += ":" + std::to_string(port);
    return result;
}

// Takes dotted IPv4 text or the word localhost and looks up no other names; on failure the address
// argument is untouched. The address is stored in network byte order, the port as given.
bool KitSystemAddress::FromString(const std::string& host, uint16_t port, KitSystemAddress& address)
{
    in_addr ipv4{};
    if (host == "localhost")
        ipv4.s_addr = htonl(INADDR_LOOPBACK);
    else if (inet_pton(AF_INET, host.c_str(), &ipv4) != 1)
        return false;
    address.binaryAddress = ipv4.s_addr;
    address.port = port;
    return true;
}

KitSystemAddress KitSystemAddress::Loopback(uint16_t port)
{
    KitSystemAddress address;
    address.binaryAddress = htonl(INADDR_LOOPBACK);
    address.port = port;
    return address;
}

KitLoopbackNetwork& KitLoopbackNetwork::Default()
{
    // Never destroyed: peers of static objects may detach during exit.
    static KitLoopbackNetwork* network = new KitLoopbackNetwork();
    return *network;
}

KitPeer* KitLoopbackNetwork::FindPeer(uint16_t port) const
{
    const auto found = m_Peers.find(port);
    return found != m_Peers.end() ? found->second : nullptr;
}

bool KitLoopbackNetwork::Attach(KitPeer& peer, uint16_t& port)
{
    // Port 0 asks for any port and comes back holding the one chosen. The search steps past ports
    // in use and wraps from 65534 to 40000; if every try hits a used port, the check below
    // refuses.
    if (port == 0)
    {
        for (uint32_t tries = 0; tries < 0x10000u && m_Peers.count(m_NextPort) != 0; ++tries)
            m_NextPort = uint16_t(m_NextPort == 0xFFFEu ? kFirstDynamicPort : m_NextPort + 1);
        port = m_NextPort;
        m_NextPort = uint16_t(m_NextPort == 0xFFFEu ? kFirstDynamicPort : m_NextPort + 1);
    }
    if (m_Peers.count(port) != 0)
        return false;
    // The map borrows the pointer, so a peer has to be detached before it goes away; ~KitPeer does
    // that through Shutdown.
    m_Peers[port] = &peer;
    return true;
}

void KitLoopbackNetwork::Detach(KitPeer& peer)
{
    for (auto it = m_Peers.begin(); it != m_Peers.end(); ++it)
    {
        if (it->second == &peer)
        {
            m_Peers.erase(it);
            return;
        }
    }
}

bool KitLoopbackNetwork::Deliver(const KitSystemAddress& from, uint64_t guid, const KitSystemAddress& to,
                                 std::vector<uint8_t> data, int32_t reliability)
{
    if (to.binaryAddress != KitSystemAddress::Loopback(0).binaryAddress)
        return false;
    KitPeer* peer = FindPeer(to.port);
    if (peer == nullptr || !peer->IsActive())
        return false;
    // Only reliabilities below kReliable can be dropped. A dropped packet still reports success,
    // so the sender cannot tell the loss, and the observer does not see it.
    if (reliability < kReliable && m_DropFilter && m_DropFilter(from, to, data))
        return true;
    if (m_DeliveryObserver)
        m_DeliveryObserver(from, to, data);
    peer->Enqueue(from, guid, std::move(data));
    return true;
}

KitPeer::KitPeer() : KitPeer(KitLoopbackNetwork::Default()) {}

KitPeer::KitPeer(KitLoopbackNetwork& network) : m_Network(network), m_Guid(RandomGuid()) {}

KitPeer::~KitPeer()
{
    Shutdown(0);
}

// The active check comes first, so a second Startup leaves the network untouched. Attach writes
// the chosen port back into the parameter when 0 was passed, so m_Port is set only afterwards.
bool KitPeer::Startup(uint32_t maxConnections, uint16_t port)
{
    if (m_Active || !m_Network.Attach(*this, port))
        return false;
    m_Port = port;
    m_MaxConnections = maxConnections;
    m_Active = true;
    return true;
}

// The duration causes no waiting here; it only picks the id the remotes receive: a disconnection
// notification above 0, connection lost for 0, as from the destructor. Unread packets are thrown
// away, while registered functions and the guid stay for a later Startup.
void KitPeer::Shutdown(uint32_t blockDurationMs)
{
    if (!m_Active)
        return;
    const std::vector<Connection> connections = m_Connections;
    // Taken while the peer is still active: once m_Active is false GetInternalID answers a default
    // address, which the remotes could not match to their entry.
    const KitSystemAddress self = GetInternalID();
    m_Connections.clear();
    for (const Connection& connection : connections)
    {
        KitPeer* remote = m_Network.FindPeer(connection.address.port);
        if (remote == nullptr)
            continue;
        remote->Drop(self);
        remote->Enqueue(self, m_Guid,
                        OneByte(blockDurationMs > 0 ? kIdDisconnectionNotification : kIdConnectionLost));
    }
    m_Network.Detach(*this);
    m_Active = false;
    m_Port = 0;
    m_Queue.clear();
}

// True means only that an attempt was made; its outcome is a packet in this peer's own queue.
// False means the peer is inactive or the host text cannot be parsed, and then no packet comes.
bool KitPeer::Connect(const std::string& host, uint16_t port, const std::string& password)
{
    KitSystemAddress target;
    if (!m_Active || !KitSystemAddress::FromString(host, port, target))
        return false;
    KitPeer* remote = target.binaryAddress == KitSystemAddress::Loopback(0).binaryAddress
                          ? m_Network.FindPeer(port)
                          : nullptr;
    if (remote == nullptr || remote == this || !remote->IsActive())
    {
        Enqueue(target, 0, OneByte(kIdConnectionAttemptFailed));
        return true;
    }
    if (IsConnected(target))
    {
        Enqueue(target, remote->m_Guid, OneByte(kIdAlreadyConnected));
        return true;
    }
    // Accept enters this peer in the remote's list, and this side adds its entry only on
    // acceptance, so a refusal leaves both lists as they were.
    const uint8_t answer = remote->Accept(*this, password);
    if (answer == kIdConnectionRequestAccepted)
        m_Connections.push_back({target, remote->m_Guid});
    Enqueue(target, remote->m_Guid, OneByte(answer));
    return true;
}

// The password is checked before the room, so a wrong one is reported even by a full peer. The
// limit counts every entry in the list, including connections this peer opened itself.
uint8_t KitPeer::Accept(KitPeer& from, const std::string& password)
{
    if (password != m_IncomingPassword)
        return kIdInvalidPassword;
    if (m_Connections.size() >= m_MaxConnections)
        return kIdNoFreeIncomingConnections;
    const KitSystemAddress address = from.GetInternalID();
    m_Connections.push_back({address, from.m_Guid});
    Enqueue(address, from.m_Guid, OneByte(kIdNewIncomingConnection));
    return kIdConnectionRequestAccepted;
}

void KitPeer::Drop(const KitSystemAddress& address)
{
    m_Connections.erase(std::remove_if(m_Connections.begin(), m_Connections.end(),
                                       [&](const Connection& c) { return c.address == address; }),
                        m_Connections.end());
}

// Removes the entry on both sides, but only the remote gets a packet.
void KitPeer::CloseConnection(const KitSystemAddress& address, bool sendNotification)
{
    if (!IsConnected(address))
        return;
    Drop(address);
    KitPeer* remote = m_Network.FindPeer(address.port);
    if (remote == nullptr)
        return;
    const KitSystemAddress self = GetInternalID();
    remote->Drop(self);
    remote->Enqueue(self, m_Guid,
                    OneByte(sendNotification ? kIdDisconnectionNotification : kIdConnectionLost));
}

bool KitPeer::IsConnected(const KitSystemAddress& address) const
{
    return std::any_of(m_Connections.begin(), m_Connections.end(),
                       [&](const Connection& c) { return c.address == address; });
}

std::vector<KitSystemAddress> KitPeer::GetConnections() const
{
    std::vector<KitSystemAddress> addresses;
    for (const Connection& connection : m_Connections)
        addresses.push_back(connection.address);
    return addresses;
}

void KitPeer::Enqueue(const KitSystemAddress& from, uint64_t guid, std::vector<uint8_t> data)
{
    auto packet = std::make_unique<KitPacket>();
    packet->systemAddress = from;
    packet->guid = guid;
    packet->data = std::move(data);
    m_Queue.push_back(std::move(packet));
}

// Sends whole bytes and not the bit count: a 9-bit stream arrives as 16 bits, the last 7 of them
// zero. RPC passes the exact count along.
bool KitPeer::Send(const KitBitStream& stream, int32_t priority, int32_t reliability, int32_t channel,
                   const KitSystemAddress& target, bool broadcast)
{
    return Send(stream.GetBytes().data(), stream.GetBytes().size(), priority, reliability, channel, target,
                broadcast);
}

// Priority and channel are ignored. Without broadcast the target must be connected; with it the
// target is the one connection left out, and the result is true even if a delivery fails or no one
// is connected.
bool KitPeer::Send(const uint8_t* data, size_t length, int32_t, int32_t reliability, int32_t,
                   const KitSystemAddress& target, bool broadcast)
{
    if (!m_Active || length == 0)
        return false;
    const KitSystemAddress self = GetInternalID();
    if (!broadcast)
    {
        if (!IsConnected(target))
            return false;
        return m_Network.Deliver(self, m_Guid, target, std::vector<uint8_t>(data, data + length),
                                 reliability);
    }
    // Deliver runs the filter and observer callbacks; looping over a copy keeps the iteration
    // valid if one of them closes a connection.
    const std::vector<Connection> connections = m_Connections;
    for (const Connection& connection : connections)
    {
        if (connection.address != target)
            m_Network.Deliver(self, m_Guid, connection.address, std::vector<uint8_t>(data, data + length),
                              reliability);
    }
    return true;
}

std::unique_ptr<KitPacket> KitPeer::Receive()
{
    if (m_Queue.empty())
        return nullptr;
    std::unique_ptr<KitPacket> packet = std::move(m_Queue.front());
    m_Queue.pop_front();
    return packet;
}

void KitPeer::RegisterAsRemoteProcedureCall(const std::string& name, KitRPCFunction function)
{
    m_RPCs[name] = std::move(function);
}

void KitPeer::UnregisterAsRemoteProcedureCall(const std::string& name)
{
    m_RPCs.erase(name);
}

// Timestamp 0 means none and costs just the flag bit. The name "Ab" with 11 bits of data and no
// timestamp takes 8 + 1 + 16 + 16 + 32 + 16 = 89 bits, so 12 bytes; the data is rounded up to 2
// bytes, which must be readable.
std::vector<uint8_t> KitPeer::BuildRPCPacket(const std::string& name, const uint8_t* data, size_t bitCount,
                                             uint64_t timestamp)
{
    KitBitStream packet;
    packet.Write(uint8_t(kIdRPC));
    packet.WriteBit(timestamp != 0);
    if (timestamp != 0)
        packet.Write(timestamp);
    packet.WriteCompressedString(name);
    packet.Write(uint32_t(bitCount));
    packet.WriteBytes(data, (bitCount + 7) / 8);
    return packet.GetBytes();
}

bool KitPeer::RPC(const std::string& name, const uint8_t* data, size_t bitCount, int32_t priority,
                  int32_t reliability, int32_t channel, const KitSystemAddress& target, bool broadcast,
                  uint64_t timestamp)
{
    const std::vector<uint8_t> packet = BuildRPCPacket(name, data, bitCount, timestamp);
    return Send(packet.data(), packet.size(), priority, reliability, channel, target, broadcast);
}

bool KitPeer::RPC(const std::string& name, const KitBitStream& stream, int32_t priority, int32_t reliability,
                  int32_t channel, const KitSystemAddress& target, bool broadcast, uint64_t timestamp)
{
    return RPC(name, stream.GetBytes().data(), stream.GetWrittenBits(), priority, reliability, channel,
               target, broadcast, timestamp);
}

bool KitPeer::RPCRelayed(const std::string& name, const KitBitStream& stream, int32_t priority,
                         int32_t reliability, int32_t channel, const KitSystemAddress& relay,
                         uint64_t timestamp, uint8_t relayID, const KitSystemAddress& finalTarget)
{
    KitBitStream envelope;
    envelope.Write(relayID);
    // The address goes out in host order with all bits inverted: loopback is 0x7F000001, so
    // 0x80FFFFFE is written.
    envelope.Write(uint32_t(~ntohl(finalTarget.binaryAddress)));
    envelope.Write(finalTarget.port);
    const std::vector<uint8_t> call =
        BuildRPCPacket(name, stream.GetBytes().data(), stream.GetWrittenBits(), timestamp);
    // Only whole-byte fields precede this, so the call packet begins on a byte boundary.
    envelope.WriteBytes(call.data(), call.size());
    return Send(envelope, priority, reliability, channel, relay, false);
}

// Returns null once the function ran, otherwise an error text. The text for an unknown name lives
// in m_RPCError and lasts only until the next such failure or the peer's end.
const char* KitPeer::HandleRPCPacket(const uint8_t* data, size_t length, const KitSystemAddress& sender)
{
    KitBitStream packet(data, length);
    uint8_t id = 0;
    bool hasTimestamp = false;
    uint64_t timestamp = 0;
    std::string name;
    uint32_t bitCount = 0;
    if (!packet.Read(id) || id != kIdRPC || !packet.ReadBit(hasTimestamp) ||
        (hasTimestamp && !packet.Read(timestamp)) || !packet.ReadCompressedString(name) ||
        !packet.Read(bitCount))
        return "Malformed remote procedure call packet";
    std::vector<uint8_t> input((size_t(bitCount) + 7) / 8);
    if (size_t(bitCount) + 7 < size_t(bitCount) || !packet.ReadBytes(input.data(), input.size()))
        return "Malformed remote procedure call packet";
    const auto found = m_RPCs.find(name);
    if (found == m_RPCs.end())
    {
        m_RPCError = "Remote procedure call '" + name + "' is not registered";
        return m_RPCError.c_str();
    }
    // The receiver may unregister names: it runs on a copy.
    const KitRPCFunction function = found->second;
    KitRPCParameters parameters;
    // The input and name pointers lead into locals of this call, so a receiver that needs them
    // later has to copy what they point to.
    parameters.input = input.data();
    parameters.numberOfBitsOfData = bitCount;
    parameters.sender = sender;
    parameters.remoteTimestamp = timestamp;
    parameters.functionName = name.c_str();
    parameters.recipient = this;
    function(parameters);
    return nullptr;
}

KitSystemAddress KitPeer::GetInternalID() const
{
    return m_Active ? KitSystemAddress::Loopback(m_Port) : KitSystemAddress();
}

std::string KitPeer::GetGuidText() const
{
    return std::to_string(m_Guid);
}

// An unassigned address asks for this peer's own guid and an unknown one gives 0, which is also
// the guid of a peer whose random id could not be drawn.
uint64_t KitPeer::GetGuidFromSystemAddress(const KitSystemAddress& address) const
{
    if (address.IsUnassigned())
        return m_Guid;
    for (const Connection& connection : m_Connections)
    {
        if (connection.address == address)
            return connection.guid;
    }
    return 0;
}

std::string GetLocalAddress()
{
    ifaddrs* interfaces = nullptr;
    std::string address = "127.0.0.1";
    if (getifaddrs(&interfaces) != 0)
        return address;
    for (const ifaddrs* entry = interfaces; entry != nullptr; entry = entry->ifa_next)
    {
        // ifa_addr can be null, so it is tested before the family is read. The first running IPv4
        // interface that is not loopback wins.
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET ||
            (entry->ifa_flags & IFF_UP) == 0 || (entry->ifa_flags & IFF_LOOPBACK) != 0)
            continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        if (inet_ntop(AF_INET, &ipv4->sin_addr, text, sizeof text) != nullptr)
        {
            address = text;
            break;
        }
    }
    freeifaddrs(interfaces);
    return address;
}
