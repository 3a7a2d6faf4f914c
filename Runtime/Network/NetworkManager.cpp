// The network manager: peer lifecycle, the update loop, message dispatch, the handshake and the
// players table (NetworkManager.h). RPCs are in NetworkRPC.cpp, view-id batches and network
// instantiation in NetworkInstantiate.cpp.
#include "Runtime/Network/NetworkManager.h"
#include <arpa/inet.h>
#include <cstdarg>
#include <string>
#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Network/ConnectionTester.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkPing.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/StateStreamPacker.h"
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Transform/GameObjectUtility.h"

namespace
{
// State sends per second. NetworkUpdate turns it into an interval of 1 / 15 s, about 67 ms between
// SendStates calls.
constexpr float kDefaultSendRate = 15.0f;
// One bit for each of the groups 0 to 31. InitializeServer and ClientInit open them all, and
// Disconnect closes them by setting the mask to 0.
constexpr uint32_t kAllGroups = 0xFFFFFFFFu;
constexpr int32_t kConnectionAttempts = 12;
constexpr int32_t kAttemptIntervalMs = 500;
// A timestamped packet: [27][u64 time][id].
constexpr size_t kTimestampedHeader = 9;

EngineString Text(const std::string& text)
{
    return EngineString(text.c_str());
}

// Yields address 0 with just the port filled in, for service endpoints whose host has not been set
// yet.
KitSystemAddress AnyAddressWithPort(uint16_t port)
{
    KitSystemAddress address;
    address.binaryAddress = 0;
    address.port = port;
    return address;
}

// The range test must come before the shift, because shifting a 32-bit value by a negative amount
// or by 32 and more is undefined. With mask 0x8, group 3 gives true, group 2 gives false, and
// group 32 gives false without shifting.
bool GroupInMask(uint32_t mask, int32_t group)
{
    return group >= 0 && group < 32 && (mask & (1u << group)) != 0;
}

// Shared end of the variadic helpers below. It consumes the va_list, so each caller pairs its own
// va_start and va_end around the call.
void Log(int mode, int32_t instanceID, const char* format, va_list args)
{
    FormatBuffer text;
    text.VFormat(format, args);
    LogMessage(text.Text(), 0, __FILE__, __LINE__, mode, instanceID);
}
} // namespace

// Addresses inside engine messages: the complemented IPv4 address (32 bits) and the port.
void WriteNetworkAddress(KitBitStream& stream, const KitSystemAddress& address)
{
    stream.Write(uint32_t(~ntohl(address.binaryAddress)));
    stream.Write(address.port);
}

// Undoes WriteNetworkAddress. The output is assigned only after both reads succeed, so a truncated
// stream returns false and leaves the caller's address as it was.
bool ReadNetworkAddress(KitBitStream& stream, KitSystemAddress& address)
{
    uint32_t complemented = 0;
    uint16_t port = 0;
    if (!stream.Read(complemented) || !stream.Read(port))
        return false;
    address.binaryAddress = htonl(~complemented);
    address.port = port;
    return true;
}

NetworkManager::NetworkManager(MemLabelId label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    m_ViewIDAllocator.Initialize(kBatchSize, kDefaultMinimumViewIDs, kServerPlayer, kUnassignedPlayer);
    m_Peer = std::make_unique<KitPeer>();
    m_PeerType = kDisconnected;
    m_MessageQueueRunning = true;
    RegisterInternalRPCs();
    m_NATPluginAttached = false;
    m_MinimumAllocatableViewIDs = kDefaultMinimumViewIDs;
    // Used here to bring the session fields to their idle values. It needs m_Peer to exist, and
    // because m_PeerType is already kDisconnected it sends no script message.
    Disconnect(0, true);
    m_ServerAddress = KitSystemAddress();
    m_ServerPassword.clear();
    m_FacilitatorAddress = AnyAddressWithPort(kDefaultFacilitatorPort);
    m_ConnectionTesterAddress = AnyAddressWithPort(kDefaultConnectionTesterPort);
    m_ConnectionTesterStatus = -1;
    m_MaxConnections = 0;
    m_ProxyAddress = AnyAddressWithPort(kDefaultProxyPort);
    m_UseProxy = false;
    m_ProxyPassword.clear();
}

NetworkManager::~NetworkManager() = default;

// Resets the same three fields that Transfer serializes. Connection state is left alone here and
// belongs to Disconnect and NetworkOnApplicationQuit.
void NetworkManager::Reset()
{
    Super::Reset();
    m_DebugLevel = 0;
    m_Sendrate = kDefaultSendRate;
    m_AssetToPrefab.clear();
}

void NetworkManager::ResetNetworkState()
{
    NetworkOnApplicationQuit();
}

void NetworkManager::AwakeFromLoad(int32_t mode)
{
    Super::AwakeFromLoad(mode);
    // The reverse map is not serialized, so it is rebuilt from m_AssetToPrefab after loading. If
    // two assets name the same prefab instance, the one visited last wins.
    m_PrefabToAsset.clear();
    for (const auto& entry : m_AssetToPrefab)
        m_PrefabToAsset[entry.second.GetInstanceID()] = entry.first;
}

void NetworkManager::CleanupBeforeDestroy()
{
    if (m_Peer != nullptr)
        m_Peer->Shutdown(0);
    m_ConnectionTester.reset();
    // StartNextPing takes a ping off the queue once its thread has started, so waiting here covers
    // the running ping and the loop below covers those that never ran.
    m_PingThread.WaitForExit();
    while (!m_PingQueue.empty())
    {
        // Gives back the reference taken in QueuePing.
        m_PingQueue.front()->Release();
        m_PingQueue.pop_front();
    }
    // The views outlive their lists only as ids: nothing is left to unlink.
    m_SyncedViews.clear();
    m_UnsyncedViews.clear();
    m_AllViews.clear();
    Super::CleanupBeforeDestroy();
}

void NetworkManager::NetworkOnApplicationQuit()
{
    // Ends the session first, giving the peer up to 100 ms to shut down. The lines below then
    // restore the service addresses and settings that Disconnect deliberately keeps between
    // sessions.
    Disconnect(100, true);
    m_MinimumAllocatableViewIDs = kDefaultMinimumViewIDs;
    m_NATPluginAttached = false;
    m_FacilitatorAddress = AnyAddressWithPort(kDefaultFacilitatorPort);
    m_ConnectionTesterAddress = AnyAddressWithPort(kDefaultConnectionTesterPort);
    m_ConnectionTester.reset();
    m_ConnectionTesterStatus = -1;
    m_MaxConnections = 0;
    m_PingThread.WaitForExit();
    m_ProxyAddress = AnyAddressWithPort(kDefaultProxyPort);
    m_UseProxy = false;
    m_ProxyPassword.clear();
}

void NetworkManager::StartConnectionTest(int32_t kind)
{
    // Assigning the new tester destroys a test still in progress, so at most one exists. The
    // status stays -1 until the next NetworkUpdate stores a result from the tester.
    m_ConnectionTester = std::make_unique<ConnectionTester>(*this, m_ConnectionTesterAddress, kind);
    m_ConnectionTesterStatus = -1;
}

PingTime* NetworkManager::QueuePing(const std::string& address)
{
    auto* ping = new PingTime(address);
    // This reference keeps the ping alive while it waits in the queue. CleanupBeforeDestroy
    // releases it if the ping never gets a thread.
    ping->Retain();
    m_PingQueue.push_back(ping);
    return ping;
}

namespace
{
void* PingThreadEntry(void* data)
{
    RunPing(static_cast<PingTime*>(data));
    return nullptr;
}
} // namespace

// Runs pings one at a time on a single thread. It is called on each NetworkUpdate, so a waiting
// ping starts on the first update after the previous one has finished.
void NetworkManager::StartNextPing()
{
    if (m_PingQueue.empty() || m_PingThread.IsRunning())
        return;
    // The thread is known not to be running at this point, so this settles the finished run before
    // the thread object is used again and does not wait for a ping in progress.
    m_PingThread.WaitForExit();
    PingTime* ping = m_PingQueue.front();
    m_PingThread.SetName("NetworkPing");
    // When the thread cannot be started, the ping stays at the front of the queue and is tried
    // again on the next update. It is removed only after a successful start.
    if (!m_PingThread.Run(&PingThreadEntry, ping, 0, 2))
        return;
    m_PingQueue.pop_front();
}

// --- Log helpers ------------------------------------------------------------------------------

void NetworkManager::NetworkError(const char* format, ...) const
{
    // m_DebugLevel decides what gets through: errors and warnings need 0 or more, NetworkInfo
    // needs 1 and NetworkLog needs 2. A negative level silences all four.
    if (m_DebugLevel < 0)
        return;
    va_list args;
    va_start(args, format);
    Log(kLogModeError, GetInstanceID(), format, args);
    va_end(args);
}

void NetworkManager::NetworkWarning(const char* format, ...) const
{
    if (m_DebugLevel < 0)
        return;
    va_list args;
    va_start(args, format);
    Log(kLogModeError, GetInstanceID(), format, args);
    va_end(args);
}

void NetworkManager::NetworkInfo(const char* format, ...) const
{
    // At the default level of 0 these messages are dropped before any formatting is done.
    if (m_DebugLevel < 1)
        return;
    va_list args;
    va_start(args, format);
    Log(kLogModeLog, GetInstanceID(), format, args);
    va_end(args);
}

void NetworkManager::NetworkLog(const char* format, ...) const
{
    if (m_DebugLevel < 2)
        return;
    va_list args;
    va_start(args, format);
    Log(kLogModeLog, GetInstanceID(), format, args);
    va_end(args);
}

namespace
{
// Unlike NetworkError, this ignores m_DebugLevel, so the message appears even at a negative level.
// The attribute lets the compiler check the arguments: the format is parameter 2 and its values
// start at parameter 3.
void ErrorText(int32_t instanceID, const char* format, ...) __attribute__((format(printf, 2, 3)));
void ErrorText(int32_t instanceID, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Log(kLogModeError, instanceID, format, args);
    va_end(args);
}
// The counterpart of ErrorText for ordinary log lines, also independent of m_DebugLevel.
void PlainText(int32_t instanceID, const char* format, ...) __attribute__((format(printf, 2, 3)));
void PlainText(int32_t instanceID, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Log(kLogModeLog, instanceID, format, args);
    va_end(args);
}
} // namespace

// --- Lifecycle ----------------------------------------------------------------------------------

int32_t NetworkManager::InitializeServer(int32_t connections, uint16_t port)
{
    // The order matters: Startup runs only if the manager is idle and the count is not negative,
    // which also keeps the cast to uint32_t from turning -1 into a huge number. All three failures
    // share one message and return -1.
    if (m_PeerType != kDisconnected || connections < 0 || !m_Peer->Startup(uint32_t(connections), port))
    {
        ErrorText(GetInstanceID(),
                  "Failed to initialize network interface. Is the listen port already in use?");
        return -1;
    }
    m_MaxConnections = connections;
    m_PeerType = kServer;
    m_PlayerID = kServerPlayer;
    m_SendingGroups = kAllGroups;
    // On a server the last two arguments are the same player, since it both owns the allocation
    // and is the local player. ClientInit passes two different indices.
    m_ViewIDAllocator.Initialize(kBatchSize, m_MinimumAllocatableViewIDs, kServerPlayer, kServerPlayer);
    NetworkInfo("Running as server. Player ID is 0.");
    // Sent after the role, player ID and allocator are in place, so a script reacting to it
    // already sees a working server.
    SendScriptMessage(kOnServerInitialized, m_PlayerID);
    return 0;
}

// Returns 0 when the request was started and -3 when it was not. Success is not yet a connection:
// m_PeerType stays kDisconnected until the server's initialisation reaches ClientInit, and later
// failures arrive as kOnFailedToConnect.
int32_t NetworkManager::Connect(const std::string& host, uint16_t port, const std::string& password)
{
    // A peer that is already active is reused as it is. Otherwise it is started with room for a
    // single connection, the one to the server.
    if (!m_Peer->IsActive() && !m_Peer->Startup(1, 0))
        return -3;
    if (!m_Peer->Connect(host, port, password))
    {
        ErrorText(GetInstanceID(), "Failed to connect. This is caused by an incorrect parameters, internal "
                                   "error or too many existing connections.");
        return -3;
    }
    // Kept because the password is needed again later: for the second connect after a NAT
    // punchthrough and for the request sent through a proxy. An empty argument leaves the stored
    // one in place.
    if (!password.empty())
        m_ServerPassword = password;
    NetworkInfo("Running as client. No player ID set yet.");
    return 0;
}

void NetworkManager::SetIncomingPassword(const std::string& password)
{
    m_Peer->SetIncomingPassword(password);
}

// Ends any session and returns to the idle state. It may be called when nothing is connected, as
// the constructor does. The reset flag only decides whether the incoming password is cleared too;
// everything else is cleared either way.
void NetworkManager::Disconnect(uint32_t blockDurationMs, bool reset)
{
    // The host is unregistered before the manager's peer shuts down, because registration traffic
    // goes through that peer.
    if (m_MasterServer != nullptr)
    {
        m_MasterServer->UnregisterHost();
        m_MasterServer->GetPeer().Shutdown(200);
    }
    if (m_Peer != nullptr)
        m_Peer->Shutdown(blockDurationMs);
    // Taken before m_PeerType is overwritten below, so that an idle manager does not announce a
    // disconnection.
    const bool wasConnected = m_PeerType == kServer || m_PeerType == kClient;
    if (reset && m_Peer != nullptr)
        m_Peer->SetIncomingPassword(std::string());
    m_Players.clear();
    m_PeerType = kDisconnected;
    m_MessageQueueRunning = true;
    m_SendingGroups = 0;
    m_LevelPrefix = 0;
    m_RPCBuffer.clear();
    m_ServerBatchRanges.clear();
    m_ServerAddress = KitSystemAddress();
    m_ServerPassword.clear();
    // NewPlayer increments before use, so the first client of the next session gets player index 1
    // again.
    m_HighestPlayerID = 0;
    m_PlayerID = kUnassignedPlayer;
    // Lies before any clock value, so at the default rate the first update with a player sends at
    // once: -1 + 0.067 is below every non-negative time.
    m_LastSendTime = -1.0;
    m_UsedInitIndices.clear();
    // Walks a copy, so the loop stays valid even if a view's reset changes m_AllViews. Ids whose
    // object is gone fail the cast and are skipped.
    const std::vector<int32_t> views = m_AllViews;
    for (int32_t id : views)
        if (auto* view = dynamic_cast<NetworkView*>(Object::IDToPointer(id)))
            view->ResetOnDisconnect();
    // The message goes last: a script may connect again from it.
    if (wasConnected)
        SendScriptMessage(kOnDisconnectedFromServer, kIdDisconnectionNotification);
}

void NetworkManager::SendScriptMessage(const MessageIdentifier& message, int32_t value, bool hasValue)
{
    // The observer runs before the scripts and sees 0 for a message without a value, whereas the
    // scripts then get empty message data.
    if (m_MessageObserver)
        m_MessageObserver(message, hasValue ? value : 0);
    MessageData data;
    if (hasValue)
        data.SetData(value, message.parameterType);
    SendMessageToEverything(message, data);
}

// --- Update ---------------------------------------------------------------------------------------

void NetworkManager::NetworkUpdate()
{
    m_Packet = nullptr;
    // Runs before packets are received, so a result that a packet brings in during this update is
    // not overwritten until the next one.
    if (m_ConnectionTester != nullptr)
        m_ConnectionTesterStatus = m_ConnectionTester->Update();
    StartNextPing();
    if (m_MessageQueueRunning)
    {
        // Each packet is owned by the loop for one pass and freed at its end. Handlers must copy
        // what they want to keep.
        while (std::unique_ptr<KitPacket> packet = m_Peer->Receive())
        {
            ProcessPacket(*packet);
            // A handler can stop the queue, for instance from a script. The packets not yet
            // received then stay with the peer until the queue runs again.
            if (!m_MessageQueueRunning)
                break;
        }
    }
    m_Packet = nullptr;
    // Checked after the loop because a handler may have called Disconnect and shut the peer down.
    if (!m_Peer->IsActive())
        return;
    const double now = double(KitGetTime()) / 1000.0;
    // A rate of 0 turns sending off, and testing it first avoids the division. At 15 per second, a
    // last send at 10.000 s allows the next one after about 10.067 s. The timer restarts from now,
    // so a long frame is not made up for by extra sends.
    if (m_Sendrate > 0.0f && m_LastSendTime + 1.0 / m_Sendrate < now && !m_Players.empty())
    {
        SendStates();
        m_LastSendTime = now;
    }
}

void NetworkManager::SendStates()
{
    // Sending may call scripts that destroy views: walk a copy of the ids.
    const std::vector<int32_t> views = m_SyncedViews;
    for (int32_t id : views)
    {
        // A view destroyed by an earlier send in this loop comes back as null here and is skipped.
        auto* view = dynamic_cast<NetworkView*>(Object::IDToPointer(id));
        if (view == nullptr || !GroupInMask(m_SendingGroups, view->GetGroup()))
            continue;
        if (m_PeerType == kClient)
        {
            // A client sends only the views it owns, and only to the server.
            if (view->GetOwnerAddress() == m_Peer->GetInternalID())
                view->SendState(m_ServerAddress, false);
        }
        else if (m_PeerType == kServer)
        {
            // The server does not filter by owner, so the state of views owned by clients is
            // passed on as well as its own.
            view->SendState(view->GetOwnerAddress(), true);
        }
    }
}

void NetworkManager::ProcessPacket(const KitPacket& packet)
{
    // An empty packet has no id byte to read.
    if (packet.length() == 0)
        return;
    uint8_t id = packet.data[0];
    // In a timestamped packet byte 0 is the timestamp id, bytes 1 to 8 the time and byte 9 the
    // real id, so at least 10 bytes are needed. A shorter one keeps the timestamp id and ends up
    // as unhandled.
    if (id == kIdTimestamp && packet.length() >= kTimestampedHeader + 1)
        id = packet.data[kTimestampedHeader];
    // m_Packet borrows the caller's packet and is valid only while this packet is being handled.
    // It is cleared again on the way out.
    m_Packet = &packet;
    // The sender's address decides, not the message id, so even connection results from the master
    // server go to its interface and never reach DispatchMessage.
    if (m_MasterServer != nullptr && packet.systemAddress == m_MasterServer->GetMasterServerAddress())
        m_MasterServer->ProcessPacket(packet);
    else
        DispatchMessage(id, packet);
    m_Packet = nullptr;
}

// Routes one packet by its effective id. A case that returns has dealt with the message; one that
// breaks has refused it in the current state and falls through to the unhandled-message error at
// the end.
void NetworkManager::DispatchMessage(uint8_t id, const KitPacket& packet)
{
    const std::string sender = packet.systemAddress.ToString();
    const int32_t self = GetInstanceID();
    auto failed = [&](int32_t code) { SendScriptMessage(kOnFailedToConnect, code); };
    switch (id)
    {
    case 1:
        return;
    case kIdRPC:
    {
        // A null result means the call was handled; otherwise it is the error text. The text is
        // passed as an argument and not as the format, so a percent sign in it does no harm.
        const char* error =
            m_Peer->HandleRPCPacket(packet.data.data(), packet.length(), packet.systemAddress);
        if (error != nullptr)
            NetworkError("%s", error);
        return;
    }
    case kIdConnectionRequestAccepted:
        ConnectionAccepted(packet);
        return;
    case kIdConnectionAttemptFailed:
        ErrorText(self, "The connection request to %s failed. Are you sure the server can be connected to?",
                  sender.c_str());
        failed(15);
        return;
    case kIdAlreadyConnected:
        NetworkError("Failed to connect to %s because this system is already connected. This can occur when "
                     "the network connection is disconnected too quickly for the remote system to receive "
                     "the disconnect notification, for example when using Network.Disconnect(0).",
                     sender.c_str());
        failed(16);
        return;
    case kIdNewIncomingConnection:
        // A connection from the tester's address is the outcome of a connection test and not a
        // player, so it is caught before the server check.
        if (packet.systemAddress == m_ConnectionTesterAddress)
        {
            if (m_ConnectionTester != nullptr)
            {
                m_ConnectionTesterStatus = 2;
                // The status field alone would be replaced by the tester's next Update result, so
                // the tester itself is told as well.
                m_ConnectionTester->Finish(2);
            }
            return;
        }
        // No player record is made yet. That happens in NewPlayer, once the client sends its
        // kMsgRequestClientInit.
        if (m_PeerType == kServer)
        {
            NetworkInfo("New connection established (%s)", sender.c_str());
            return;
        }
        // A peer that is not a server takes no incoming connections, so the link is closed at
        // once.
        m_Peer->CloseConnection(packet.systemAddress, true);
        NetworkError("New incoming connection but not a server.");
        return;
    case kIdNoFreeIncomingConnections:
        ErrorText(self, "The system we attempted to connect to is not accepting new connections.");
        failed(18);
        return;
    case kIdDisconnectionNotification:
    case kIdConnectionLost:
        Disconnection(id, packet);
        return;
    case 21:
        ErrorText(self, "We preset an RSA public key which does not match what the system we connected to is "
                        "using.");
        failed(21);
        return;
    case 22:
        ErrorText(self, "We are banned from the system we attempted to connect to.");
        failed(22);
        return;
    case kIdInvalidPassword:
        if (packet.systemAddress == m_ProxyAddress)
            ErrorText(self, "The proxy server is using a password and has refused our connection because we "
                            "did not set it correctly.");
        else
            ErrorText(self, "The remote system is using a password and has refused our connection because we "
                            "did not set the correct password.");
        failed(23);
        return;
    case 26:
        ErrorText(self, "A packet has been tampered with in transit.");
        return;
    case kIdPong:
        PlainText(self, "Received pong from %s", sender.c_str());
        return;
    case 69:
    case 71:
    {
        // Both messages carry a 64-bit GUID after the id byte. If the packet is too short, the
        // GUID stays 0 and is reported that way.
        KitBitStream stream(packet.data.data(), packet.length());
        uint64_t guid = 0;
        stream.IgnoreBytes(1);
        stream.Read(guid);
        if (id == 69)
            ErrorText(self, "NAT target %s not connected to NAT facilitator %s\n",
                      std::to_string(guid).c_str(), sender.c_str());
        else
            ErrorText(self, "Connection to target %s lost\n", std::to_string(guid).c_str());
        failed(id);
        return;
    }
    case 73:
    {
        // One bit after the id tells which side started the attempt. Only the initiating side
        // reports a failure to scripts, since the other side never asked to connect. The GUID
        // comes from the packet's sender and not from the payload.
        KitBitStream stream(packet.data.data(), packet.length());
        bool initiated = false;
        stream.IgnoreBytes(1);
        stream.ReadBit(initiated);
        const std::string guid = std::to_string(packet.guid);
        if (initiated)
        {
            ErrorText(self, "Initiating NAT punchthrough attempt to target %s failed\n", guid.c_str());
            failed(73);
        }
        else
        {
            ErrorText(self, "Receiving NAT punchthrough attempt from target %s failed\n", guid.c_str());
        }
        return;
    }
    case 74:
        // A non-zero byte after the id marks the side that started the punchthrough. That side now
        // opens the real connection, while the other only logs and waits for it to come in.
        if (packet.length() > 1 && packet.data[1] != 0)
        {
            NetworkInfo("Successfully performed NAT punchthrough to %s\n", sender.c_str());
            // The address that was punched through replaces the one known before, and the stored
            // password from Connect is used again for this second attempt.
            m_ServerAddress = packet.systemAddress;
            if (!m_Peer->Connect(m_ServerAddress.ToString(false), m_ServerAddress.port, m_ServerPassword))
                ErrorText(self,
                          "Failed to connect. This is caused by an incorrect parameters, internal error "
                          "or too many existing connections.");
        }
        else
        {
            NetworkInfo("Successfully accepted NAT punchthrough connection from %s\n", sender.c_str());
        }
        return;
    case kMsgStateUpdate:
    case kMsgInitialState:
        // ReceiveState reads from the shared m_BitStream and expects it at the very start of the
        // message, with the id still unread.
        m_BitStream = KitBitStream(packet.data.data(), packet.length());
        ReceiveState(packet.systemAddress);
        return;
    case kMsgClientInit:
        // Only a peer that asked its server for one takes an initialisation, once, and only from it.
        if (m_PeerType != kDisconnected || (packet.systemAddress != m_ServerAddress && !m_UseProxy))
            break;
        ClientInit(packet);
        return;
    case kMsgRemoveRPCs:
        m_BitStream = KitBitStream(packet.data.data(), packet.length());
        ReceiveRemoveRPCs();
        return;
    case kMsgRequestClientInit:
        if (m_PeerType != kServer)
            break;
        m_BitStream = KitBitStream(packet.data.data(), packet.length());
        // Skips the id so that NewPlayer finds the protocol version next.
        m_BitStream.IgnoreBytes(1);
        NewPlayer(packet, KitSystemAddress(), false);
        return;
    case kMsgRelayed:
        RelayedMessage(packet);
        return;
    case kMsgProxyServerInit:
        ProxyServerInit(packet);
        return;
    default:
        break;
    }
    // Prints the first byte of the packet, so a timestamped message shows up with the timestamp id
    // and not its inner one.
    NetworkError("Unhandled message %d from %s", int(packet.data[0]), sender.c_str());
}

// An accepted connection can come from a helper service or from the game server, told apart by
// address and role. The facilitator and, on a server, the proxy are dealt with first; whatever
// remains is treated as the answer to Connect, and the client's request for initialisation goes
// out.
void NetworkManager::ConnectionAccepted(const KitPacket& packet)
{
    const KitSystemAddress& sender = packet.systemAddress;
    if (m_NATPluginAttached && sender == m_FacilitatorAddress && m_PeerType != kServer)
    {
        NetworkInfo("Connected to facilitator at %s\n", sender.ToString().c_str());
        return;
    }
    if (sender == m_FacilitatorAddress && m_PeerType == kServer)
    {
        NetworkInfo("Connected to facilitator at %s\n", sender.ToString().c_str());
        return;
    }
    if (sender == m_ProxyAddress && m_PeerType == kServer)
    {
        if (!m_UseProxy)
        {
            ErrorText(GetInstanceID(), "Connected to proxy server but proxy support not enabled.");
            return;
        }
        // m_BitStream is one buffer shared by sending and receiving, so it is emptied before a new
        // message is built.
        m_BitStream.Reset();
        m_BitStream.Write(uint8_t(kMsgProxyServerInit));
        m_BitStream.Write(int32_t(kNetworkProtocolVersion));
        if (!m_Peer->Send(m_BitStream, kKitHighPriority, kReliableOrdered, 0, m_ProxyAddress, false))
            ErrorText(GetInstanceID(), "Failed to send server init to proxy server.");
        else
            NetworkInfo("Sending init req. to proxy server at %s", m_ProxyAddress.ToString().c_str());
        return;
    }
    m_BitStream.Reset();
    KitSystemAddress target = sender;
    if (!m_UseProxy)
    {
        m_BitStream.Write(uint8_t(kMsgRequestClientInit));
        m_BitStream.Write(int32_t(kNetworkProtocolVersion));
        // The address that actually accepted becomes the server address. DispatchMessage compares
        // against it when the initialisation arrives, so without a proxy only this peer can supply
        // one.
        m_ServerAddress = sender;
    }
    else
    {
        // The password travels to the proxy for the server; it is never logged.
        m_BitStream.Write(uint8_t(kMsgProxyClientInit));
        m_BitStream.Write(int32_t(kNetworkProtocolVersion));
        WriteNetworkAddress(m_BitStream, m_ServerAddress);
        // The password is optional in the message: one bit says whether a length and the bytes
        // follow, so without a password nothing but that bit is written.
        m_BitStream.WriteBit(!m_ServerPassword.empty());
        if (!m_ServerPassword.empty())
        {
            m_BitStream.Write(uint32_t(m_ServerPassword.size()));
            m_BitStream.WriteBytes(m_ServerPassword.data(), m_ServerPassword.size());
        }
        m_BitStream.WriteBit(m_NATPluginAttached);
        m_BitStream.Write(int32_t(kNetworkProtocolVersion));
        NetworkInfo("Sending init req. to %s, relayed through proxy", m_ServerAddress.ToString().c_str());
        // The message names the real server but travels to the proxy, which is the peer this
        // client is connected to.
        target = m_ProxyAddress;
    }
    if (!m_Peer->Send(m_BitStream, kKitHighPriority, kReliableOrdered, 0, target, false))
        ErrorText(GetInstanceID(), "Failed to send client init to server.");
    NetworkInfo("Connected to %s\n", sender.ToString().c_str());
}

// Admits a client: gives it a player index and an init index, records it, then sends its
// initialisation and the buffered RPCs. The caller must leave m_BitStream at the client's protocol
// version. For a relayed client the packet's sender is the proxy, so the client is identified by
// proxiedClient.
void NetworkManager::NewPlayer(const KitPacket& packet, const KitSystemAddress& proxiedClient, bool relayed)
{
    // A connected player that asks again keeps its record.
    if (FindPlayerIndex(relayed ? proxiedClient : packet.systemAddress) != -1)
    {
        NetworkError("Ignored a repeated initialization request from %s",
                     packet.systemAddress.ToString().c_str());
        return;
    }
    // Player indices only count up during a session and are not reused after a player leaves. Init
    // indices, in contrast, are handed out again.
    const int32_t playerIndex = ++m_HighestPlayerID;
    int32_t version = 0;
    // Must happen before the Reset below, because the reply is built in the same stream the
    // request is read from.
    m_BitStream.Read(version);
    NetworkLog("Network protocol version %d connected", version);

    ConnectedPlayer player;
    player.playerIndex = playerIndex;
    player.initIndex = GetValidInitIndex();
    player.guid = std::to_string(packet.guid);
    m_BitStream.Reset();
    if (relayed)
    {
        player.address = proxiedClient;
        player.relayed = true;
        NetworkInfo("Registering new proxied client %s", proxiedClient.ToString().c_str());
        // The same prefix that SendToPlayer uses: relay id and client address, followed by the
        // message as a direct client would get it.
        m_BitStream.Write(uint8_t(kMsgProxyRelay));
        WriteNetworkAddress(m_BitStream, proxiedClient);
    }
    else
    {
        player.address = packet.systemAddress;
    }
    // Recorded before anything is sent or any script runs, so lookups made from those calls
    // already find the player.
    m_Players.push_back(player);

    const int32_t batchSize = m_ViewIDAllocator.GetBatchSize();
    // Rounds up to whole batches. With a batch size of 50, a minimum of 100 gives 99 / 50 + 1 = 2
    // batches and 101 gives 100 / 50 + 1 = 3.
    const int32_t batchCount = (m_MinimumAllocatableViewIDs - 1) / batchSize + 1;
    m_BitStream.Write(uint8_t(kMsgClientInit));
    m_BitStream.Write(int32_t(kNetworkProtocolVersion));
    m_BitStream.Write(int32_t(m_PlayerID));
    m_BitStream.Write(int32_t(playerIndex));
    m_BitStream.Write(int32_t(batchSize));
    m_BitStream.Write(int32_t(batchCount));
    // Each batch is allocated in the new player's name and written after the count. ClientInit
    // reads the fields in exactly this order, so both must change together.
    for (int32_t i = 0; i < batchCount; ++i)
        m_BitStream.Write(int32_t(m_ViewIDAllocator.AllocateBatch(playerIndex)));
    NetworkLog("Allocated %d batches of size %d for player %d", batchCount, batchSize, playerIndex);
    // Goes to the packet's sender, which is the client itself or, for a relayed one, the proxy.
    if (!m_Peer->Send(m_BitStream, kKitHighPriority, kReliableOrdered, 0, packet.systemAddress, false))
        NetworkError("Failed to send initialization message to new client");
    else
        NetworkInfo("Sent initalization to player %d", playerIndex);

    // Follows the initialisation, which gives the client its player ID and view-id batches. The
    // script message comes last, when the player is fully set up.
    SendBufferedRPCs(player);
    SendScriptMessage(kOnPlayerConnected, playerIndex);
}

// The client's half of NewPlayer: takes over the player ID and view-id batches the server
// assigned, records the server as a player and switches to the client role.
void NetworkManager::ClientInit(const KitPacket& packet)
{
    m_BitStream = KitBitStream(packet.data.data(), packet.length());
    m_BitStream.IgnoreBytes(1);
    // These values stand if the message is too short. In particular a batch count of 0 skips the
    // loop below.
    int32_t version = 0, serverIndex = 0, ownIndex = kUnassignedPlayer, batchSize = kBatchSize,
            batchCount = 0;
    m_BitStream.Read(version);
    m_BitStream.Read(serverIndex);
    m_BitStream.Read(ownIndex);
    m_BitStream.Read(batchSize);
    m_BitStream.Read(batchCount);
    m_PlayerID = ownIndex;
    // Needs m_PlayerID from the line above. The server's index is passed as the allocator's owner
    // and this client as the local player.
    m_ViewIDAllocator.Initialize(batchSize, m_MinimumAllocatableViewIDs, serverIndex, m_PlayerID);
    for (int32_t i = 0; i < batchCount; ++i)
    {
        int32_t batch = 0;
        // A count larger than the data that follows ends at the first failed read, so no batch is
        // added that the server did not send.
        if (!m_BitStream.Read(batch))
            break;
        m_ViewIDAllocator.AddBatch(batch);
    }
    ConnectedPlayer server;
    server.playerIndex = serverIndex;
    server.initIndex = 0;
    // Through a proxy the sender is the proxy, so the server's record carries the proxy's address.
    // State updates arriving from there are then matched to the server.
    server.address = packet.systemAddress;
    m_Players.push_back(server);
    // Leaving kDisconnected is also what makes DispatchMessage refuse a second initialisation.
    m_PeerType = kClient;
    m_SendingGroups = kAllGroups;
    // From here on m_ServerAddress is used as the destination for state updates, so it has to name
    // the peer this client really talks to.
    if (m_UseProxy)
        m_ServerAddress = m_ProxyAddress;
    SendScriptMessage(kOnConnectedToServer, 0, false);
    NetworkInfo("Set player ID to %d\n", m_PlayerID);
}

// Sorts a lost connection by who was at the other end. Helper services are checked before players,
// because losing one of them must not remove a player or end the game session. Only what is left
// counts as a client leaving or as the server going away.
void NetworkManager::Disconnection(uint8_t id, const KitPacket& packet)
{
    const KitSystemAddress& sender = packet.systemAddress;
    if ((m_PeerType == kServer && (sender == m_MasterServerAddress || sender == m_OldFacilitatorAddress)) ||
        sender == m_ConnectionTesterAddress)
        return;
    if (sender == m_FacilitatorAddress && m_PeerType == kServer)
    {
        // A server stays registered with the facilitator by connecting again at once. A successful
        // call only means that the attempt has started.
        if (m_Peer->Connect(sender.ToString(false), sender.port, std::string()))
            PlainText(GetInstanceID(), "Connection lost to NAT facilitator, reconnecting.\n");
        else
            ErrorText(GetInstanceID(), "Failed to reconnect to NAT facilitator at %s\n",
                      sender.ToString().c_str());
        return;
    }
    if (sender == m_ProxyAddress)
    {
        NetworkLog("Lost connection to proxy server at %s", sender.ToString().c_str());
        if (m_PeerType == kClient)
            SendScriptMessage(kOnDisconnectedFromServer, id);
        return;
    }
    if (m_PeerType == kServer)
    {
        // Logged before PlayerLeaves removes the record, since the index could not be found
        // afterwards.
        NetworkInfo("A client has disconnected from this server. Player ID %d, IP %s",
                    FindPlayerIndex(sender), sender.ToString().c_str());
        PlayerLeaves(sender);
        return;
    }
    PlainText(GetInstanceID(),
              "The server has disconnected from the client. Most likely the server has shut down.");
    // The role and the player list are cleared before the message, so a script already sees the
    // manager as disconnected.
    m_PeerType = kDisconnected;
    m_Players.clear();
    SendScriptMessage(kOnDisconnectedFromServer, id);
}

// Removes a player in two steps, so that scripts can still look the player up while
// kOnPlayerDisconnected is being handled.
void NetworkManager::PlayerLeaves(const KitSystemAddress& address)
{
    const int32_t playerIndex = FindPlayerIndex(address);
    if (playerIndex == -1)
    {
        ErrorText(GetInstanceID(), "A client which was not in the connected player list disconnected. ???");
        return;
    }
    // Cannot be null, since the index was just found by the same address. The pointer must not be
    // used after the script message, which may change m_Players and move or drop the record.
    ConnectedPlayer* player = GetPlayerByAddress(address);
    player->disconnected = true;
    SendScriptMessage(kOnPlayerDisconnected, playerIndex);
    // The script may have disconnected everyone: look the record up again.
    for (size_t i = 0; i < m_Players.size(); ++i)
    {
        if (m_Players[i].address == address)
        {
            // Read from the record before it is erased. The index is then free for the next client
            // that joins.
            ReleaseInitIndex(m_Players[i].initIndex);
            m_Players.erase(m_Players.begin() + ptrdiff_t(i));
            break;
        }
    }
}

// Marks the slot free without shrinking the list, so other players keep their indices. The bounds
// check covers a list that Disconnect emptied in the meantime.
void NetworkManager::ReleaseInitIndex(int32_t initIndex)
{
    if (initIndex >= 0 && size_t(initIndex) < m_UsedInitIndices.size())
        m_UsedInitIndices[size_t(initIndex)] = false;
}

void NetworkManager::RelayedMessage(const KitPacket& packet)
{
    // Offset of the wrapped message: 1 byte relay id, 4 bytes address and 2 bytes port.
    constexpr size_t kInner = 7;
    m_BitStream = KitBitStream(packet.data.data(), packet.length());
    m_BitStream.IgnoreBytes(1);
    KitSystemAddress proxied;
    // The length test guarantees that the inner id at byte 7 exists. When it does not, the error
    // reports -1 in place of an id.
    if (!ReadNetworkAddress(m_BitStream, proxied) || packet.length() <= kInner)
    {
        NetworkError("Unhandled relayed message %d from %s", -1, packet.systemAddress.ToString().c_str());
        return;
    }
    m_ProxyAddress = packet.systemAddress;
    uint8_t inner = packet.data[kInner];
    // For a timestamped inner message the real id sits at byte 7 + 9 = 16, so the packet must be
    // at least 17 bytes long.
    if (inner == kIdTimestamp && packet.length() > kInner + kTimestampedHeader)
        inner = packet.data[kInner + kTimestampedHeader];
    switch (inner)
    {
    case kIdRPC:
    {
        // Passes on the inner message with the client's own address, so the RPC is handled as if
        // the client had sent it directly.
        const char* error =
            m_Peer->HandleRPCPacket(packet.data.data() + kInner, packet.length() - kInner, proxied);
        if (error != nullptr)
            NetworkError("Error receiving proxy RPC: %s", error);
        return;
    }
    case kIdDisconnectionNotification:
        NetworkInfo("A proxied client has disconnected from this server. Player ID %d, IP %s",
                    FindPlayerIndex(proxied), proxied.ToString().c_str());
        PlayerLeaves(proxied);
        return;
    case kMsgStateUpdate:
    case kMsgInitialState:
        NetworkLog("State update from client %s, through proxy", proxied.ToString().c_str());
        // A fresh stream that begins at the inner id, because ReceiveState expects the layout of a
        // direct message.
        m_BitStream = KitBitStream(packet.data.data() + kInner, packet.length() - kInner);
        ReceiveState(proxied);
        return;
    case kMsgRequestClientInit:
    {
        if (m_PeerType != kServer)
            break;
        // The stream stands at the inner id after the address was read. Skipping it and then
        // reading the proxy's version leaves the client's version next, as NewPlayer requires.
        m_BitStream.IgnoreBytes(1);
        int32_t proxyVersion = 0;
        m_BitStream.Read(proxyVersion);
        NetworkLog("Proxy version %d", proxyVersion);
        NewPlayer(packet, proxied, true);
        return;
    }
    default:
        break;
    }
    NetworkError("Unhandled relayed message %d from %s", int(inner), packet.systemAddress.ToString().c_str());
}

void NetworkManager::ProxyServerInit(const KitPacket& packet)
{
    m_BitStream = KitBitStream(packet.data.data(), packet.length());
    m_BitStream.IgnoreBytes(1);
    // Both values start at 0, so a message without a readable port is treated like a reported
    // failure.
    int32_t version = 0;
    uint16_t port = 0;
    m_BitStream.Read(version);
    m_BitStream.Read(port);
    NetworkLog("Proxy version %d", version);
    if (port != 0)
    {
        // GetPort returns this for kProxiedServerPlayer, as the port under which the proxied
        // server can be reached.
        m_RelayPort = port;
        NetworkLog("Successfully initialized relay service from proxy server. Using port %u.",
                   unsigned(port));
        // The value tells scripts how the server can be reached: kProxiedServerPlayer for a
        // working relay, -1 for a failed one, and the server's own player ID when it comes from
        // InitializeServer.
        SendScriptMessage(kOnServerInitialized, kProxiedServerPlayer);
    }
    else
    {
        NetworkLog("Failed to initialize relay service from proxy server. No available ports reported.");
        SendScriptMessage(kOnServerInitialized, -1);
    }
}

// Applies one state update from m_BitStream, which must stand at the message id. The checks run
// from cheap to specific: the view exists, the sender is a known player whose group is open, and
// on a client the update comes from the server for a view it does not own.
void NetworkManager::ReceiveState(const KitSystemAddress& sender)
{
    uint8_t id = 0;
    // Stays -1 for a message without a timestamp. Otherwise milliseconds become seconds, so 1500
    // gives 1.5.
    double timestamp = -1.0;
    m_BitStream.Read(id);
    if (id == kIdTimestamp)
    {
        uint64_t time = 0;
        m_BitStream.Read(time);
        timestamp = double(time) / 1000.0;
        m_BitStream.Read(id);
    }
    NetworkViewID viewID;
    // Reads through the same m_BitStream, so afterwards the stream stands just behind the view id,
    // where Unpack continues.
    StateStreamPacker header(m_BitStream, true);
    header.SerializeViewID(viewID);
    NetworkView* view = FindView(viewID);
    if (view == nullptr)
    {
        NetworkWarning("Received state update for view id' %s' but the NetworkView doesn't exist",
                       NetworkViewIDToString(viewID).c_str());
        return;
    }
    const ConnectedPlayer* player = GetPlayerByAddress(sender);
    // An unknown sender is dropped the same way as a closed group. The mask belongs to the sending
    // player, so groups can be shut off for one player alone.
    if (player == nullptr || !GroupInMask(player->receiveGroups, view->GetGroup()))
    {
        if (m_DebugLevel >= 1)
        {
            FormatBuffer text("Received state update for view '%s' and ignored it because the channel %d is "
                              "disabled.\n",
                              NetworkViewIDToString(viewID).c_str(), view->GetGroup());
            LogMessage(text.Text(), 0, __FILE__, __LINE__, kLogModeLog, view->GetInstanceID());
        }
        return;
    }
    if (m_PeerType == kClient)
    {
        // The owner's copy is the source of the state, so an update for it must not overwrite
        // local values.
        if (view->GetOwnerAddress().binaryAddress != 0 && !view->GetOwnerAddress().IsUnassigned())
        {
            NetworkError(
                "State update for an object this players owns has been received. Packet was ignored.");
            return;
        }
        const KitSystemAddress& server = m_UseProxy ? m_ProxyAddress : m_ServerAddress;
        if (sender != server)
        {
            NetworkError("State update was received from someone else than the server. Packet was ignored. "
                         "Sender was %s",
                         sender.ToString().c_str());
            return;
        }
    }
    // The sender was found in m_Players above, so the index passed here is a real one and not -1.
    view->Unpack(m_BitStream, timestamp, id, FindPlayerIndex(sender));
}

// --- Players and views ------------------------------------------------------------------------------

int32_t NetworkManager::FindPlayerIndex(const KitSystemAddress& address) const
{
    for (const ConnectedPlayer& player : m_Players)
        if (player.address == address)
            return player.playerIndex;
    return -1;
}

// The pointer refers into m_Players and is valid only until a player is added or removed.
ConnectedPlayer* NetworkManager::GetPlayerByAddress(const KitSystemAddress& address)
{
    for (ConnectedPlayer& player : m_Players)
        if (player.address == address)
            return &player;
    return nullptr;
}

ConnectedPlayer* NetworkManager::GetPlayerByIndex(int32_t playerIndex)
{
    for (ConnectedPlayer& player : m_Players)
        if (player.playerIndex == playerIndex)
            return &player;
    return nullptr;
}

// An address that is not in the list counts as outside every group, so nothing is sent to it.
bool NetworkManager::IsPlayerInSendGroup(const KitSystemAddress& address, int32_t group) const
{
    for (const ConnectedPlayer& player : m_Players)
        if (player.address == address)
            return GroupInMask(player.sendGroups, group);
    NetworkInfo("NetworkPlayer instance not found for address %s, probably not connected",
                address.ToString().c_str());
    return false;
}

// Searches the enabled views only, synchronised ones first; a disabled view is still in m_AllViews
// but is not found here. A miss is logged as an error whatever the debug level and returns null,
// which callers must handle.
NetworkView* NetworkManager::FindView(const NetworkViewID& viewID) const
{
    for (const std::vector<int32_t>* list : {&m_SyncedViews, &m_UnsyncedViews})
    {
        for (int32_t id : *list)
        {
            auto* view = dynamic_cast<NetworkView*>(Object::IDToPointer(id));
            if (view != nullptr && view->GetViewID() == viewID)
                return view;
        }
    }
    FormatBuffer text("View ID %s not found during lookup. Strange behaviour may occur",
                      NetworkViewIDToString(viewID).c_str());
    LogMessage(text.Text(), 0, __FILE__, __LINE__, kLogModeError, GetInstanceID());
    return nullptr;
}

Object* NetworkManager::ViewIDToNetworkView(const NetworkViewID& viewID) const
{
    return FindView(viewID);
}

// Hands out the lowest free init index and tells every view about it. With slots used, free, used
// it returns 1 and passes true, because the slot had an earlier player; with all three used it
// appends slot 3 and passes false.
int32_t NetworkManager::GetValidInitIndex()
{
    // A copy, so views may enter or leave m_AllViews while they are being notified.
    const std::vector<int32_t> views = m_AllViews;
    for (size_t i = 0; i < m_UsedInitIndices.size(); ++i)
    {
        if (m_UsedInitIndices[i])
            continue;
        m_UsedInitIndices[i] = true;
        for (int32_t id : views)
            if (auto* view = dynamic_cast<NetworkView*>(Object::IDToPointer(id)))
                view->InitIndexTaken(int32_t(i), true);
        return int32_t(i);
    }
    const int32_t index = int32_t(m_UsedInitIndices.size());
    m_UsedInitIndices.push_back(true);
    for (int32_t id : views)
        if (auto* view = dynamic_cast<NetworkView*>(Object::IDToPointer(id)))
            view->InitIndexTaken(index, false);
    return index;
}

int32_t NetworkManager::GetViewIDOwner(const NetworkViewID& viewID) const
{
    return m_ViewIDAllocator.FindOwner(viewID);
}

// Ownership follows from which player the id's batch was allocated to, and not from any address
// stored in the view.
bool NetworkManager::IsViewIDMine(const NetworkViewID& viewID) const
{
    return GetViewIDOwner(viewID) == m_PlayerID;
}

namespace
{
// Stops at the first match, which is enough because AddView and EnableView unlink an id before
// adding it. Erasing keeps the order of the rest, and an id that is not there is ignored.
void Unlink(std::vector<int32_t>& list, int32_t id)
{
    for (size_t i = 0; i < list.size(); ++i)
    {
        if (list[i] == id)
        {
            list.erase(list.begin() + ptrdiff_t(i));
            return;
        }
    }
}
} // namespace

std::vector<int32_t> NetworkManager::GetEnabledViews() const
{
    // Synchronised views come first. The result is a copy, so the caller may enable or disable
    // views while walking it.
    std::vector<int32_t> views = m_SyncedViews;
    views.insert(views.end(), m_UnsyncedViews.begin(), m_UnsyncedViews.end());
    return views;
}

void NetworkManager::AddView(NetworkView& view)
{
    const int32_t id = view.GetInstanceID();
    // Adding a view again moves it to the end of the list and does not list it twice.
    Unlink(m_AllViews, id);
    m_AllViews.push_back(id);
}

void NetworkManager::EnableView(NetworkView& view, bool synced)
{
    const int32_t id = view.GetInstanceID();
    // Taken out of both lists first, so a view is in at most one of them. This also makes the call
    // usable for switching a view between synchronised and not.
    Unlink(m_SyncedViews, id);
    Unlink(m_UnsyncedViews, id);
    (synced ? m_SyncedViews : m_UnsyncedViews).push_back(id);
}

void NetworkManager::DisableView(NetworkView& view)
{
    Unlink(m_SyncedViews, view.GetInstanceID());
    Unlink(m_UnsyncedViews, view.GetInstanceID());
}

// Clears all three lists, so no id of the view is left behind when it goes away.
void NetworkManager::RemoveView(NetworkView& view)
{
    DisableView(view);
    Unlink(m_AllViews, view.GetInstanceID());
}

// Sends a finished message to one player, directly or wrapped for the proxy, and returns whether
// the peer accepted it. The message itself is not changed, so one stream can be sent to several
// players in turn.
bool NetworkManager::SendToPlayer(const ConnectedPlayer& player, const KitBitStream& message,
                                  int32_t reliability, const char* relayTrace, const char* relayFailure,
                                  const char* failure)
{
    if (player.relayed)
    {
        KitBitStream relayed;
        relayed.Write(uint8_t(kMsgProxyRelay));
        WriteNetworkAddress(relayed, player.address);
        relayed.WriteBytes(message.GetBytes().data(), message.GetBytes().size());
        // relayTrace is used as the format string and gets one string argument, the address, so it
        // may contain one %s and nothing else to fill in. The two failure texts are passed as
        // plain arguments.
        NetworkLog(relayTrace, player.address.ToString().c_str());
        if (!m_Peer->Send(relayed, kKitHighPriority, reliability, 0, m_ProxyAddress, false))
        {
            NetworkError("%s", relayFailure);
            return false;
        }
        return true;
    }
    if (!m_Peer->Send(message, kKitHighPriority, reliability, 0, player.address, false))
    {
        NetworkError("%s", failure);
        return false;
    }
    return true;
}

// --- Script player queries ---------------------------------------------------------------------------

EngineString NetworkManager::GetIPAddress(int32_t playerIndex) const
{
    // kProxiedServerPlayer is an index without a record in m_Players. It stands for this server as
    // seen through the proxy, so it is answered before the list is searched.
    if (playerIndex == kProxiedServerPlayer && m_PeerType == kServer && m_UseProxy)
        return Text(m_ProxyAddress.ToString(false));
    for (const ConnectedPlayer& player : m_Players)
        if (player.playerIndex == playerIndex)
            return Text(player.address.ToString(false));
    return EngineString();
}

int32_t NetworkManager::GetPort(int32_t playerIndex) const
{
    if (playerIndex == kProxiedServerPlayer && m_PeerType == kServer && m_UseProxy)
        return m_RelayPort;
    for (const ConnectedPlayer& player : m_Players)
        if (player.playerIndex == playerIndex)
            return player.address.port;
    return 0;
}

EngineString NetworkManager::GetExternalIP() const
{
    return Text(m_Peer->GetExternalID().ToString(false));
}

int32_t NetworkManager::GetExternalPort() const
{
    return m_Peer->GetExternalID().port;
}

int32_t NetworkManager::GetLocalPort() const
{
    // Gives 0 while the peer is not started.
    return m_Peer->IsActive() ? m_Peer->GetLocalPort() : 0;
}

EngineString NetworkManager::GetGUID(int32_t playerIndex) const
{
    if (playerIndex == kProxiedServerPlayer && m_PeerType == kServer && m_UseProxy)
        return Text(std::to_string(m_Peer->GetGuidFromSystemAddress(m_ProxyAddress)));
    for (const ConnectedPlayer& player : m_Players)
        if (player.playerIndex == playerIndex)
            return Text(player.guid.empty() ? std::string("0") : player.guid);
    return EngineString("0");
}

EngineString NetworkManager::GetLocalGUID() const
{
    // The default-constructed address is how the peer is asked for its own GUID.
    return Text(std::to_string(m_Peer->GetGuidFromSystemAddress(KitSystemAddress())));
}

// --- Serialization -------------------------------------------------------------------------------------

template <class TransferFunction> void NetworkAssetGUID::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(data[0], "data[0]");
    transfer.Transfer(data[1], "data[1]");
    transfer.Transfer(data[2], "data[2]");
    transfer.Transfer(data[3], "data[3]");
}

template <class TransferFunction> void NetworkManager::Transfer(TransferFunction& transfer)
{
    // Fields are transferred in a fixed order with the base class first, and reading and writing
    // share this code. Only settings are stored; session state such as players and views is not.
    Super::Transfer(transfer);
    transfer.Transfer(m_DebugLevel, "m_DebugLevel");
    transfer.Transfer(m_Sendrate, "m_Sendrate");
    transfer.Transfer(m_AssetToPrefab, "m_AssetToPrefab", 1);
}

SK_IMPLEMENT_OBJECT_SERIALIZE(NetworkManager)

NetworkManager* GetNetworkManagerPtr()
{
    return static_cast<NetworkManager*>(GetManagerPtrFromContext(ManagerContext::kNetworkManager));
}

void RegisterClass_NetworkManager()
{
    RegisterObjectClass<NetworkManager>(NetworkManager::kPersistentTypeID);
}
