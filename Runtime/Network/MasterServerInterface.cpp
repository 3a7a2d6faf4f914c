// The master server interface (MasterServerInterface.h).
#include "Runtime/Network/MasterServerInterface.h"
#include <arpa/inet.h>
#include <cstring>
#include "Platform/NetworkKit/KitBitStream.h"
#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkPing.h"
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Transform/GameObjectUtility.h"

namespace
{
time_t (*g_MasterClock)() = nullptr;

time_t MasterNow()
{
    return g_MasterClock != nullptr ? g_MasterClock() : std::time(nullptr);
}

constexpr size_t kAddressTextBytes = 16;
constexpr time_t kRegistrationInterval = 2;
constexpr time_t kQueryPeerIdleSeconds = 20;

void MasterError(const char* text)
{
    LogMessage(text, 0, __FILE__, __LINE__, kLogModeError);
}

bool ReadMasterAddress(KitBitStream& stream, KitSystemAddress& address)
{
    uint32_t complemented = 0;
    uint16_t port = 0;
    if (!stream.Read(complemented) || !stream.Read(port))
        return false;
    address.binaryAddress = htonl(~complemented);
    address.port = port;
    return true;
}

const char* kResolveError =
    "Cannot resolve master server address, you must be connected to the internet before "
    "using it or set the address to something accessible to you.";
} // namespace

void MasterServerInterface::SetClock(time_t (*now)())
{
    g_MasterClock = now;
}

bool SplitHostAddresses(const std::vector<uint8_t>& cell, std::vector<std::string>& addresses)
{
    addresses.clear();
    if (cell.size() % kAddressTextBytes != 0)
        return false;
    for (size_t at = 0; at < cell.size(); at += kAddressTextBytes)
    {
        const char* text = reinterpret_cast<const char*>(cell.data() + at);
        const size_t length = strnlen(text, kAddressTextBytes);
        if (length == 0)
            break;
        addresses.emplace_back(text, length);
    }
    return true;
}

MasterServerInterface::MasterServerInterface(NetworkManager& manager) : m_Manager(manager)
{
    m_MasterServerAddress.port = kMasterServerPort;
    m_Manager.SetMasterServerInterface(this);
}

MasterServerInterface::~MasterServerInterface()
{
    m_Manager.SetMasterServerInterface(nullptr);
    m_Peer.Shutdown(0);
}

void MasterServerInterface::SendScriptMessage(const MessageIdentifier& message, int32_t value)
{
    if (m_MessageObserver)
        m_MessageObserver(message, value);
    MessageData data;
    data.SetData(value, message.parameterType);
    SendMessageToEverything(message, data);
}

bool MasterServerInterface::EnsureRegistrationConnection()
{
    if (m_MasterServerAddress.IsUnassigned() || m_MasterServerAddress.binaryAddress == 0xFFFFFFFFu)
    {
        MasterError(kResolveError);
        return false;
    }
    KitPeer& peer = m_Manager.GetPeer();
    if (peer.IsActive() && peer.IsConnected(m_MasterServerAddress))
        return true;
    if (!peer.Connect(m_MasterServerAddress.ToString(false), m_MasterServerAddress.port, std::string()))
    {
        MasterError("Internal error while attempting to connect to master server\n");
        SendScriptMessage(kOnFailedToConnectToMasterServer, -5);
        return false;
    }
    m_Manager.NetworkInfo("Attempting to connect to master server at %s:%d",
                          m_MasterServerAddress.ToString(false).c_str(), int(m_MasterServerAddress.port));
    m_Connecting = true;
    return false;
}

void MasterServerInterface::ConnectQueryPeer()
{
    if (m_MasterServerAddress.binaryAddress == 0xFFFFFFFFu)
    {
        MasterError(kResolveError);
        return;
    }
    if (!m_Peer.IsActive() && !m_Peer.Startup(1, 0))
    {
        SendScriptMessage(kOnFailedToConnectToMasterServer, -2);
        return;
    }
    if (!m_Peer.Connect(m_MasterServerAddress.ToString(false), m_MasterServerAddress.port, std::string()))
    {
        if (m_Peer.GetConnectionCount() < m_Peer.GetMaximumNumberOfPeers())
        {
            MasterError("Internal error while attempting to connect to master server.");
            SendScriptMessage(kOnFailedToConnectToMasterServer, -3);
        }
        else
        {
            MasterError("Internal error while connecting to master server. Too many connected peers.");
        }
    }
}

void MasterServerInterface::RegisterHost(const std::string& gameType, const std::string& gameName,
                                         const std::string& comment)
{
    if (m_Connecting || (m_LastUpdateTime != 0 && MasterNow() - m_LastUpdateTime < kRegistrationInterval))
        return;
    if (gameType.empty())
    {
        MasterError("Empty game type given during host registration, aborting");
        SendScriptMessage(kOnMasterServerEvent, 0);
        return;
    }
    if (gameName.empty())
    {
        MasterError("Empty game name given during host registration, aborting");
        SendScriptMessage(kOnMasterServerEvent, 1);
        return;
    }
    if (!m_Manager.GetPeer().IsActive() || m_Manager.GetPeer().GetLocalPort() == 0)
    {
        MasterError("It's not possible to register a host until it is running.");
        SendScriptMessage(kOnMasterServerEvent, 2);
        return;
    }
    m_GameType = gameType;
    m_GameName = gameName;
    m_Comment = comment;
    if (!EnsureRegistrationConnection())
        return;
    BuildRow();
    m_LastUpdateTime = MasterNow();
    SendRowUpdate(false);
    m_Manager.NetworkLog("Sent host registration to master server, registering a %sNAT assisted game as\n "
                         "\"%s\", %d, %d, %s, \"%s\"",
                         m_RowNat ? "" : "non-", m_GameName.c_str(), int(m_Row[2].number),
                         int(m_Row[3].number), m_Row[4].number != 0 ? "1" : "0", m_Comment.c_str());
    m_Registered = true;
}

void MasterServerInterface::SendHostUpdate()
{
    if (!EnsureRegistrationConnection() || !BuildRow())
        return;
    m_LastUpdateTime = MasterNow();
    if (m_RowID != -1)
        m_Manager.NetworkInfo("Sent host update to master server with identifier %d", m_RowID);
    else
        m_Manager.NetworkInfo("Sent new host update to master server");
    SendRowUpdate(m_RowID != -1);
    m_Registered = true;
}

void MasterServerInterface::SendRowUpdate(bool withRowID)
{
    KitRowUpdate update;
    std::memcpy(update.prefix, m_RowPrefix, sizeof update.prefix);
    update.table = m_GameType;
    update.mode = 1;
    update.hasRowId = withRowID;
    update.rowId = withRowID ? uint32_t(m_RowID) : 0;
    update.cells = m_Row;
    KitBitStream stream;
    WriteRowUpdate(stream, update);
    m_Manager.GetPeer().Send(stream, kKitHighPriority, kReliable, 0, m_MasterServerAddress, false);
}

bool MasterServerInterface::BuildRow()
{
    char addresses[10][16];
    const int count = GetLocalIPv4Addresses(addresses);
    if (count == 0)
        MasterError("Could not retrieve internal IP address. Host registration failed.");
    const int32_t self = m_DedicatedServer ? 0 : 1;
    const bool nat = m_Manager.GetUseNat();
    const double players = double(int32_t(m_Manager.GetPlayers().size()) + self);
    const double limit = double(m_Manager.GetMaxConnections() + self);
    const double password = m_Manager.GetPeer().HasIncomingPassword() ? 1.0 : 0.0;
    std::vector<uint8_t> addressBytes(size_t(count) * kAddressTextBytes);
    if (count > 0)
        std::memcpy(addressBytes.data(), addresses, addressBytes.size());
    const double port = double(m_Manager.GetPeer().IsActive() ? m_Manager.GetPeer().GetLocalPort() : 0);
    std::vector<KitTableCell> row = {
        KitTableCell::Numeric("NAT", nat ? 1.0 : 0.0),
        KitTableCell::Text("Game name", m_GameName),
        KitTableCell::Numeric("Connected players", players),
        KitTableCell::Numeric("Player limit", limit),
        KitTableCell::Numeric("Password protected", password),
        KitTableCell::Binary("IP address", addressBytes),
        KitTableCell::Numeric("Port", port),
        KitTableCell::Text("Comment", m_Comment),
    };
    bool same = m_Row.size() == row.size() && m_RowNat == nat;
    for (size_t i = 0; same && i < row.size(); ++i)
        same = m_Row[i].SameValue(row[i]);
    if (same)
        return false;
    m_Row = std::move(row);
    m_RowNat = nat;
    return true;
}

void MasterServerInterface::UnregisterHost()
{
    KitPeer& peer = m_Manager.GetPeer();
    if (peer.IsActive() && peer.IsConnected(m_MasterServerAddress) && m_RowID != -1)
    {
        KitBitStream stream;
        stream.Write(uint8_t(kIdDatabaseRemoveRow));
        stream.WriteCompressedString(m_GameType.substr(0, kMaxTableNameLength));
        stream.WriteCompressedString(std::string());
        stream.Write(uint32_t(m_RowID));
        peer.Send(stream, kKitHighPriority, kReliable, 0, m_MasterServerAddress, false);
    }
    m_RowID = -1;
    m_GameType.clear();
    m_GameName.clear();
    m_Comment.clear();
    m_Registered = false;
}

void MasterServerInterface::QueryHostList(const std::string& gameType)
{
    m_LastQueryTime = MasterNow();
    if (m_QueryPending)
        return;
    if (gameType.empty())
    {
        MasterError("Empty game type given in QueryHostList(), aborting query.");
        return;
    }
    m_GameType = gameType;
    if (m_Peer.IsActive() && m_Peer.IsConnected(m_MasterServerAddress))
    {
        KitBitStream stream;
        stream.Write(uint8_t(kIdDatabaseQuery));
        stream.WriteCompressedString(m_GameType.substr(0, kMaxTableNameLength));
        stream.WriteCompressedString(std::string());
        m_Peer.Send(stream, kKitHighPriority, kReliable, 0, m_MasterServerAddress, false);
        return;
    }
    ConnectQueryPeer();
    m_QueryPending = true;
}

void MasterServerInterface::Update()
{
    if (m_UpdateRate >= 1 && m_Registered && MasterNow() - m_LastUpdateTime > m_UpdateRate &&
        m_GameName.size() >= 2 && !m_Connecting)
        SendHostUpdate();
    if (!m_Peer.IsActive())
        return;
    if (!m_Registered && !m_Connecting && MasterNow() - m_LastQueryTime > kQueryPeerIdleSeconds)
    {
        m_Peer.Shutdown(50);
        return;
    }
    while (std::unique_ptr<KitPacket> packet = m_Peer.Receive())
        ProcessPacket(*packet);
}

void MasterServerInterface::ReceiveHostList(const KitPacket& packet)
{
    m_Manager.NetworkInfo("Incoming host list query response from master server.");
    KitBitStream stream(packet.data.data(), packet.length());
    stream.IgnoreBytes(1);
    std::vector<KitTableRow> rows;
    m_HostList.clear();
    if (ReadTable(stream, rows))
    {
        for (const KitTableRow& row : rows)
        {
            const KitTableCell* name = row.Find("Game name");
            const KitTableCell* address = row.Find("IP address");
            const KitTableCell* port = row.Find("Port");
            const KitTableCell* guid = row.Find("guid");
            if (name == nullptr || address == nullptr || address->binary.empty() || port == nullptr ||
                port->number == 0 || guid == nullptr)
            {
                MasterError("Received malformed data in the host list from the master server\n");
                continue;
            }
            HostData host;
            const KitTableCell* cell = nullptr;
            host.useNat = (cell = row.Find("NAT")) != nullptr ? int32_t(cell->number) : 0;
            host.gameName = name->text;
            host.connectedPlayers =
                (cell = row.Find("Connected players")) != nullptr ? int32_t(cell->number) : 0;
            host.playerLimit = (cell = row.Find("Player limit")) != nullptr ? int32_t(cell->number) : 0;
            host.passwordProtected = (cell = row.Find("Password protected")) != nullptr && cell->number != 0;
            host.port = int32_t(port->number);
            host.comment = (cell = row.Find("Comment")) != nullptr ? cell->text : std::string();
            host.guid =
                guid->type == KitCellType::kString ? guid->text : std::to_string(uint64_t(guid->number));
            host.gameType = m_GameType;
            if (!SplitHostAddresses(address->binary, host.ip))
            {
                FormatBuffer text("Malformed data inside IP information packet. Size was %f",
                                  double(address->binary.size()));
                MasterError(text.Text());
            }
            m_HostList.push_back(std::move(host));
        }
    }
    SendScriptMessage(kOnMasterServerEvent, 4);
}

void MasterServerInterface::ProcessPacket(const KitPacket& packet)
{
    if (packet.length() == 0)
        return;
    const std::string sender = packet.systemAddress.ToString();
    KitBitStream stream(packet.data.data(), packet.length());
    stream.IgnoreBytes(1);
    switch (packet.data[0])
    {
    case kIdConnectionRequestAccepted:
        m_Manager.NetworkInfo("Connected to master server at %s", sender.c_str());
        if (m_Connecting)
        {
            m_Connecting = false;
            const std::string type = m_GameType, name = m_GameName, comment = m_Comment;
            m_LastUpdateTime = 0;
            RegisterHost(type, name, comment);
        }
        if (m_QueryPending)
        {
            m_QueryPending = false;
            const std::string type = m_GameType;
            QueryHostList(type);
        }
        return;
    case kIdConnectionAttemptFailed:
    {
        FormatBuffer text("Failed to connect to master server at %s", sender.c_str());
        MasterError(text.Text());
        SendScriptMessage(kOnFailedToConnectToMasterServer, 15);
        m_Connecting = false;
        m_Registered = false;
        return;
    }
    case kIdAlreadyConnected:
        m_Manager.NetworkError(
            "Already connected to the master server, the server probably hasn't cleaned up "
            "because of an abrupt disconnection.");
        SendScriptMessage(kOnFailedToConnectToMasterServer, 16);
        m_QueryPending = false;
        return;
    case kIdDisconnectionNotification:
        m_Manager.NetworkInfo("Disconnected from master server");
        SendScriptMessage(kOnDisconnectedFromMasterServer, 19);
        m_QueryPending = false;
        return;
    case kIdConnectionLost:
        if (m_Manager.IsServer())
        {
            m_Manager.NetworkInfo("Lost connection to master server, reconnecting and resending host info");
            m_Connecting = false;
            m_Registered = false;
            SendHostUpdate();
            return;
        }
        MasterError("Connection with master server lost");
        SendScriptMessage(kOnDisconnectedFromMasterServer, 20);
        m_QueryPending = false;
        return;
    case 22:
        MasterError("Temporarily banned from the master server");
        SendScriptMessage(kOnFailedToConnectToMasterServer, 22);
        return;
    case kIdDatabaseQueryReply:
        ReceiveHostList(packet);
        return;
    case kIdDatabaseUnknownTable:
        MasterError("Unkown game type");
        return;
    case kIdDatabaseIncorrectPassword:
        MasterError("Incorrect master server password");
        return;
    case kMsgMasterServerRowID:
    {
        uint32_t id = 0;
        if (!stream.Read(id))
            break;
        m_Manager.NetworkInfo("Received identifier %u from master server", id);
        SendScriptMessage(kOnMasterServerEvent, 3);
        m_RowID = int32_t(id);
        return;
    }
    case kMsgMasterServerNewLocations:
    {
        KitSystemAddress updates, facilitator;
        if (!ReadMasterAddress(stream, updates) || !ReadMasterAddress(stream, facilitator))
            break;
        const KitSystemAddress previous = m_MasterServerAddress;
        KitPeer& peer = m_Manager.GetPeer();
        const KitSystemAddress oldFacilitator = m_Manager.GetFacilitatorAddress();
        const bool wasConnected = peer.IsConnected(oldFacilitator);
        peer.CloseConnection(oldFacilitator, true);
        m_Manager.SetOldFacilitatorAddress(oldFacilitator);
        m_Manager.SetFacilitatorAddress(facilitator);
        if (wasConnected && !peer.Connect(facilitator.ToString(false), facilitator.port, std::string()))
            MasterError("Internal problem connecting to new facilitator address");
        m_Manager.SetMasterServerAddress(previous);
        m_MasterServerAddress = updates;
        m_Connecting = false;
        m_Registered = false;
        if (m_Manager.IsServer())
        {
            peer.CloseConnection(previous, true);
            m_Manager.NetworkInfo("Redirecting master server host updates to %s", updates.ToString().c_str());
            m_Manager.NetworkInfo("Changing facilitator location to %s", facilitator.ToString().c_str());
            SendHostUpdate();
        }
        else
        {
            m_Manager.NetworkInfo("Redirecting master server host list queries to %s",
                                  updates.ToString().c_str());
            m_Manager.NetworkInfo("Changing facilitator location to %s", facilitator.ToString().c_str());
            m_Peer.Shutdown(200);
            const std::string type = m_GameType;
            m_QueryPending = false;
            QueryHostList(type);
        }
        return;
    }
    case kMsgMasterServerText:
    {
        int32_t length = 0;
        if (!stream.Read(length))
            break;
        if (length > 0 && size_t(length) <= stream.GetBitsLeft() / 8)
        {
            std::string text(size_t(length), '\0');
            stream.ReadBytes(text.data(), text.size());
            FormatBuffer message("Message from master server: %s", text.c_str());
            LogMessage(message.Text(), 0, __FILE__, __LINE__, kLogModeLog);
        }
        return;
    }
    default:
        break;
    }
    m_Manager.NetworkError("Unknown message from master server (%s) %d", sender.c_str(), int(packet.data[0]));
}

void MasterServerInterface::ResetMasterServerState()
{
    m_Peer.Shutdown(100);
    m_HostList.clear();
    m_RowID = -1;
    m_MasterServerAddress.port = kMasterServerPort;
    m_GameType.clear();
    m_GameName.clear();
    m_Comment.clear();
    m_Connecting = false;
    m_QueryPending = false;
    m_Registered = false;
    m_DedicatedServer = false;
    m_UpdateRate = kDefaultUpdateRate;
}
