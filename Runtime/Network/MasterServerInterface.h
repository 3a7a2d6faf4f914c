#pragma once
// MasterServerInterface: announces a running server to a master server and lists the hosts of a
// game type. The host is a row of the lightweight-database table named after the game type,
// registered and updated through the network manager's peer (so the master server sees the game's
// own address and port); host list queries go through a peer of its own. Outcomes reach scripts as
// "OnFailedToConnectToMasterServer" (-2, -3, -5, 15, 16, 22), "OnDisconnectedFromMasterServer"
// (19, 20) and "OnMasterServerEvent" (0 empty game type, 1 empty game name, 2 host not running,
// 3 registered, 4 host list received).
//
// Master server messages: 200 [u32 row id]; 201 [two complemented addresses and ports: host
// updates, facilitator]; 202 [u32 length][text]. The master server port is 23466; its host is a
// setting (the address is unset until one is given).
//
// The interface works with the manager it is made with; the manager hands it every packet its
// peer receives from the master server's address.
//
// Thread rules: main thread.
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>
#include "Platform/NetworkKit/KitLightweightDatabase.h"
#include "Platform/NetworkKit/KitPeer.h"

class NetworkManager;
struct MessageIdentifier;

constexpr uint16_t kMasterServerPort = 23466;

enum MasterServerMessageID : uint8_t
{
    kMsgMasterServerRowID = 200,
    kMsgMasterServerNewLocations = 201,
    kMsgMasterServerText = 202,
};

struct HostData
{
    int32_t useNat = 0;
    std::string gameType;
    std::string gameName;
    int32_t connectedPlayers = 0;
    int32_t playerLimit = 0;
    std::vector<std::string> ip;
    int32_t port = 0;
    bool passwordProtected = false;
    std::string comment;
    std::string guid;
};

class MasterServerInterface
{
public:
    static constexpr int32_t kDefaultUpdateRate = 10;

    explicit MasterServerInterface(NetworkManager& manager);
    ~MasterServerInterface();
    MasterServerInterface(const MasterServerInterface&) = delete;
    MasterServerInterface& operator=(const MasterServerInterface&) = delete;

    void RegisterHost(const std::string& gameType, const std::string& gameName, const std::string& comment);
    void UnregisterHost();
    void QueryHostList(const std::string& gameType);
    void SendHostUpdate();
    // The per-frame update of phase 63.
    void Update();
    void ProcessPacket(const KitPacket& packet);
    // Every setting back to its default (the application-quit step).
    void ResetMasterServerState();

    const std::vector<HostData>& GetHostList() const { return m_HostList; }
    const KitSystemAddress& GetMasterServerAddress() const { return m_MasterServerAddress; }
    void SetMasterServerAddress(const KitSystemAddress& address) { m_MasterServerAddress = address; }
    int32_t GetRowID() const { return m_RowID; }
    bool IsRegistered() const { return m_Registered; }
    bool IsConnecting() const { return m_Connecting; }
    bool IsQueryPending() const { return m_QueryPending; }
    void SetUpdateRate(int32_t seconds) { m_UpdateRate = seconds; }
    void SetDedicatedServer(bool dedicated) { m_DedicatedServer = dedicated; }
    KitPeer& GetPeer() { return m_Peer; }

    using MessageObserver = std::function<void(const MessageIdentifier& message, int32_t value)>;
    void SetMessageObserver(MessageObserver observer) { m_MessageObserver = std::move(observer); }
    // The wall clock (seconds) tests replace; null restores time().
    static void SetClock(time_t (*now)());

private:
    bool EnsureRegistrationConnection();
    void ConnectQueryPeer();
    bool BuildRow();
    void SendRowUpdate(bool withRowID);
    void ReceiveHostList(const KitPacket& packet);
    void SendScriptMessage(const MessageIdentifier& message, int32_t value);

    NetworkManager& m_Manager;
    KitPeer m_Peer;
    bool m_Connecting = false;
    bool m_QueryPending = false;
    std::string m_GameType;
    std::string m_GameName;
    std::string m_Comment;
    std::vector<HostData> m_HostList;
    int32_t m_RowID = -1;
    bool m_Registered = false;
    time_t m_LastUpdateTime = 0;
    KitSystemAddress m_MasterServerAddress;
    uint8_t m_RowPrefix[3] = {2, 0, 0};
    std::vector<KitTableCell> m_Row;
    bool m_RowNat = false;
    int32_t m_UpdateRate = kDefaultUpdateRate;
    bool m_DedicatedServer = false;
    time_t m_LastQueryTime = 0;
    MessageObserver m_MessageObserver;
};

// Dotted texts of 16 characters each, back to back: the "IP address" cell of a host row. A size
// that is not a multiple of 16 gives no addresses (false).
bool SplitHostAddresses(const std::vector<uint8_t>& cell, std::vector<std::string>& addresses);
