#pragma once
// NetworkManager: the project-wide manager of the legacy multiplayer networking (global manager
// slot 13, persistent type id 149). It owns one kit peer and defines the engine's protocol on it:
// the handshake that gives a client its player index and view-id batches, the players table of a
// server, the groups that filter what is sent and accepted, the state sending of network views,
// the relay and buffer of remote procedure calls, the internal calls that hand out view ids, and
// the script messages ("OnPlayerConnected" and the others) about connection events.
//
// Engine messages (first byte; [27][u64 time] may come first): 127 state update, 128 initial
// state, 129 client init, 130 remove RPCs, 131 request client init, 132 proxy client init,
// 133 proxied client message, 134 relay envelope, 135 relayed from the proxy, 136 proxy server
// init. Integers go in network byte order through the kit's typed writes; an address inside a
// message is its complemented IPv4 address (32 bits) and its port (16 bits).
//
// Serialized: m_DebugLevel, m_Sendrate and m_AssetToPrefab (asset GUID to prefab).
//
// Every script message (and script RPC) may destroy objects: views are walked over copies of
// their instance ids and looked up again after each call.
//
// Thread rules: main thread; the kit peer runs no thread of its own.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "Platform/NetworkKit/KitBitStream.h"
#include "Platform/NetworkKit/KitPeer.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Network/ViewIDBatchAllocator.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Threads/Thread.h"

class GameObject;
class ConnectionTester;
class MasterServerInterface;
class NetworkView;
class PingTime;
struct MessageIdentifier;

enum NetworkMessageID : uint8_t
{
    kMsgStateUpdate = 127,
    kMsgInitialState = 128,
    kMsgClientInit = 129,
    kMsgRemoveRPCs = 130,
    kMsgRequestClientInit = 131,
    kMsgProxyClientInit = 132,
    kMsgProxiedClientMessage = 133,
    kMsgProxyRelay = 134,
    kMsgRelayed = 135,
    kMsgProxyServerInit = 136,
};

enum NetworkPeerType : int32_t
{
    kDisconnected = 0,
    kServer = 1,
    kClient = 2,
};

// The protocol version a client sends with its init request.
constexpr int32_t kNetworkProtocolVersion = 1;
constexpr uint16_t kDefaultFacilitatorPort = 50005;
constexpr uint16_t kDefaultConnectionTesterPort = 10737;
constexpr uint16_t kDefaultProxyPort = 10746;
// The player index that stands for the server's own public relay address.
constexpr int32_t kProxiedServerPlayer = -2;

struct ConnectedPlayer
{
    int32_t playerIndex = -1;
    // The player's bit in every view's scope and initial-state bits.
    int32_t initIndex = 0;
    KitSystemAddress address;
    // Groups whose state, RPCs and instantiations are accepted from this player.
    uint32_t receiveGroups = 0xFFFFFFFFu;
    // Groups whose state and RPCs are sent to this player.
    uint32_t sendGroups = 0xFFFFFFFFu;
    bool disconnected = false;
    bool relayed = false;
    std::string guid;
};

// One call of the server's RPC buffer; `data` is the call's whole bit stream as received.
struct BufferedRPC
{
    std::string name;
    NetworkViewID viewID;
    int32_t playerIndex = -1;
    int32_t group = 0;
    KitBitStream data;
};

// A 128-bit asset id, compared word by word from the first.
struct NetworkAssetGUID
{
    uint32_t data[4] = {0, 0, 0, 0};
    friend bool operator<(const NetworkAssetGUID& a, const NetworkAssetGUID& b)
    {
        for (int i = 0; i < 4; ++i)
            if (a.data[i] != b.data[i])
                return a.data[i] < b.data[i];
        return false;
    }
    friend bool operator==(const NetworkAssetGUID& a, const NetworkAssetGUID& b)
    {
        return !(a < b) && !(b < a);
    }
    static const char* GetTypeString() { return "GUID"; }
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr bool AllowTransferOptimization() { return true; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

class NetworkManager : public GlobalGameManager
{
    SK_DECLARE_OBJECT_CLASS(NetworkManager, GlobalGameManager)
public:
    static constexpr int32_t kPersistentTypeID = ClassID::NetworkManager;
    // The player index of a peer that is not connected, and the server's.
    static constexpr int32_t kUnassignedPlayer = -1;
    static constexpr int32_t kServerPlayer = 0;
    static constexpr int32_t kBatchSize = 50;
    static constexpr int32_t kDefaultMinimumViewIDs = 100;

    NetworkManager(MemLabelId label, ObjectCreationMode mode);

    // Log level 0, 15 state sends per second, no prefabs.
    void Reset() override;
    void ResetNetworkState() override;
    void AwakeFromLoad(int32_t mode) override;
    void CleanupBeforeDestroy() override;
    // The per-frame update of phase 62.
    void NetworkUpdate() override;
    // Every setting back to its default (the application-quit step).
    void NetworkOnApplicationQuit();

    // --- Entry points the scripts would call --------------------------------------------------
    // Starts the peer on the port as the server (player index 0); 0 on success, -1 when the peer
    // cannot start.
    int32_t InitializeServer(int32_t connections, uint16_t port);
    // Connects as a client: 0 when the request started, -3 when it could not.
    int32_t Connect(const std::string& host, uint16_t port, const std::string& password);
    void Disconnect(uint32_t blockDurationMs, bool reset);
    void SetIncomingPassword(const std::string& password);

    // --- Queries -------------------------------------------------------------------------------
    KitPeer& GetPeer() { return *m_Peer; }
    int32_t GetPeerType() const { return m_PeerType; }
    bool IsServer() const { return m_PeerType == kServer; }
    bool IsClient() const { return m_PeerType == kClient; }
    int32_t GetPlayerID() const { return m_PlayerID; }
    int32_t GetPlayerIndex() const { return m_PlayerID; }
    const KitSystemAddress& GetServerAddress() const { return m_ServerAddress; }
    uint32_t GetLevelPrefix() const { return m_LevelPrefix; }
    void SetLevelPrefix(uint32_t prefix) { m_LevelPrefix = prefix; }
    bool GetUseProxy() const { return m_UseProxy; }
    const KitSystemAddress& GetProxyAddress() const { return m_ProxyAddress; }
    const std::vector<ConnectedPlayer>& GetPlayers() const { return m_Players; }
    int32_t GetMaxConnections() const { return m_MaxConnections; }
    bool GetUseNat() const { return m_NATPluginAttached; }
    const KitSystemAddress& GetFacilitatorAddress() const { return m_FacilitatorAddress; }
    void SetFacilitatorAddress(const KitSystemAddress& address) { m_FacilitatorAddress = address; }
    void SetOldFacilitatorAddress(const KitSystemAddress& address) { m_OldFacilitatorAddress = address; }
    void SetMasterServerAddress(const KitSystemAddress& address) { m_MasterServerAddress = address; }
    const KitSystemAddress& GetConnectionTesterAddress() const { return m_ConnectionTesterAddress; }
    void SetConnectionTesterAddress(const KitSystemAddress& address) { m_ConnectionTesterAddress = address; }
    // Starts a test of the kind (ConnectionTester.h) against the tester address, replacing a
    // running one; the status reads -1 until the first update.
    void StartConnectionTest(int32_t kind);
    ConnectionTester* GetConnectionTester() { return m_ConnectionTester.get(); }
    int32_t GetConnectionTesterStatus() const { return m_ConnectionTesterStatus; }
    void SetConnectionTesterStatus(int32_t status) { m_ConnectionTesterStatus = status; }
    uint32_t GetSendingGroups() const { return m_SendingGroups; }
    void SetSendingGroups(uint32_t groups) { m_SendingGroups = groups; }
    void SetMessageQueueRunning(bool running) { m_MessageQueueRunning = running; }
    void SetMinimumAllocatableViewIDs(int32_t minimum) { m_MinimumAllocatableViewIDs = minimum; }
    ViewIDBatchAllocator& GetViewIDAllocator() { return m_ViewIDAllocator; }
    double GetLastSendTime() const { return m_LastSendTime; }

    int32_t FindPlayerIndex(const KitSystemAddress& address) const;
    ConnectedPlayer* GetPlayerByAddress(const KitSystemAddress& address);
    ConnectedPlayer* GetPlayerByIndex(int32_t playerIndex);
    bool IsPlayerInSendGroup(const KitSystemAddress& address, int32_t group) const;
    // The enabled view with the id, or null after the error "View ID %s not found during lookup.
    // Strange behaviour may occur".
    NetworkView* FindView(const NetworkViewID& viewID) const;
    Object* ViewIDToNetworkView(const NetworkViewID& viewID) const;
    int32_t GetValidInitIndex();
    const std::vector<bool>& GetUsedInitIndices() const { return m_UsedInitIndices; }
    int32_t GetViewIDOwner(const NetworkViewID& viewID) const;
    bool IsViewIDMine(const NetworkViewID& viewID) const;
    bool WasViewIdAllocatedByMe(const NetworkViewID& viewID) const { return IsViewIDMine(viewID); }
    // A new id from this peer's batches (the server allocates batches for itself); the zero id
    // when a client has none left.
    NetworkViewID AllocateViewID();

    // --- Script player queries -----------------------------------------------------------------
    // The address text and port of a connected player: "" and 0 for an index not connected.
    EngineString GetIPAddress(int32_t playerIndex) const;
    int32_t GetPort(int32_t playerIndex) const;
    EngineString GetExternalIP() const;
    int32_t GetExternalPort() const;
    // 0 while the peer is not active.
    int32_t GetLocalPort() const;
    // "0" for an index not connected.
    EngineString GetGUID(int32_t playerIndex) const;
    EngineString GetLocalGUID() const;

    int32_t GetDebugLevel() const { return m_DebugLevel; }
    void SetDebugLevel(int32_t level) { m_DebugLevel = level; }
    float GetSendRate() const { return m_Sendrate; }
    void SetSendRate(float rate) { m_Sendrate = rate; }

    // --- Views (NetworkView.cpp calls these) --------------------------------------------------
    void AddView(NetworkView& view);
    void EnableView(NetworkView& view, bool synced);
    void DisableView(NetworkView& view);
    void RemoveView(NetworkView& view);
    const std::vector<int32_t>& GetAllViews() const { return m_AllViews; }
    // The synced views, then the unsynced ones.
    std::vector<int32_t> GetEnabledViews() const;
    // Sends a state message to a player (through the proxy when it is relayed).
    bool SendToPlayer(const ConnectedPlayer& player, const KitBitStream& message, int32_t reliability,
                      const char* relayTrace, const char* relayFailure, const char* failure);

    // --- Remote procedure calls (NetworkRPC.cpp) ------------------------------------------------
    void RegisterRPC(const std::string& name);
    void RelayRPC(const std::string& name, int32_t mode, const NetworkViewID& viewID, int32_t group,
                  uint64_t timestamp, const KitSystemAddress& sender, const KitBitStream& data);
    void RelayToOthers(const std::string& name, const KitBitStream& data, int32_t priority,
                       const KitSystemAddress& excluded, uint64_t timestamp, int32_t group);
    void RelayToTarget(const std::string& name, const KitBitStream& data, int32_t target);
    void AddToRPCBuffer(const std::string& name, int32_t playerIndex, const NetworkViewID& viewID,
                        int32_t group, const KitBitStream& data);
    void SendBufferedRPCs(const ConnectedPlayer& player);
    void RemoveRPCs(int32_t playerIndex, const NetworkViewID& viewID, uint32_t groupMask);
    const std::vector<BufferedRPC>& GetRPCBuffer() const { return m_RPCBuffer; }
    // Sends a script RPC of the view: [view id][mode (3)][relay flag, target when mode 3]
    // [parameters]; a server runs modes 1 and 2 as their relay; false when nothing was sent.
    bool SendRPC(const std::string& name, const NetworkViewID& viewID, int32_t mode, int32_t target,
                 const KitBitStream& parameters);

    // --- Network instantiation (NetworkInstantiate.cpp) -----------------------------------------
    void SetPrefab(const NetworkAssetGUID& guid, GameObject* prefab);

    // The master server interface that takes the packets from its master server's address.
    void SetMasterServerInterface(MasterServerInterface* masterServer) { m_MasterServer = masterServer; }

    // --- Ping ------------------------------------------------------------------------------------
    // Queues a ping of the address; the record comes with the caller's reference (Release it).
    // The update starts at most one ping per frame, one at a time, on the ping thread.
    PingTime* QueuePing(const std::string& address);
    bool IsPingRunning() const { return m_PingThread.IsRunning(); }
    size_t GetQueuedPingCount() const { return m_PingQueue.size(); }

    // --- Message dispatch ----------------------------------------------------------------------
    // One packet as the update loop hands it over (also the fuzz entry).
    void ProcessPacket(const KitPacket& packet);

    // Observes every script message the manager sends (name, value; value 0 for none). The
    // messages still go to every active game object.
    using MessageObserver = std::function<void(const MessageIdentifier& message, int32_t value)>;
    void SetMessageObserver(MessageObserver observer) { m_MessageObserver = std::move(observer); }

    // The log helpers by debug level: errors and warnings at 0 and above (error mode), infos
    // above 0, traces above 1 (plain log).
    void NetworkError(const char* format, ...) const;
    void NetworkWarning(const char* format, ...) const;
    void NetworkInfo(const char* format, ...) const;
    void NetworkLog(const char* format, ...) const;

protected:
    ~NetworkManager() override;

private:
    friend class NetworkManagerInternals;
    void DispatchMessage(uint8_t id, const KitPacket& packet);
    void ConnectionAccepted(const KitPacket& packet);
    void NewPlayer(const KitPacket& packet, const KitSystemAddress& proxiedClient, bool relayed);
    void ClientInit(const KitPacket& packet);
    void Disconnection(uint8_t id, const KitPacket& packet);
    void PlayerLeaves(const KitSystemAddress& address);
    void RelayedMessage(const KitPacket& packet);
    void ProxyServerInit(const KitPacket& packet);
    void ReceiveState(const KitSystemAddress& sender);
    void ReceiveRemoveRPCs();
    void SendStates();
    void StartNextPing();
    void SendScriptMessage(const MessageIdentifier& message, int32_t value, bool hasValue = true);
    void RegisterInternalRPCs();
    void ReceiveScriptRPC(const KitRPCParameters& parameters);
    void RequestViewIDBatchReceived(const KitRPCParameters& parameters);
    void ReceiveViewIDBatchReceived(const KitRPCParameters& parameters);
    void NetworkInstantiateReceived(const KitRPCParameters& parameters);
    void NetworkDestroyReceived(const KitRPCParameters& parameters);
    void ReleaseInitIndex(int32_t initIndex);

    bool m_MessageQueueRunning = true;
    float m_Sendrate = 15.0f;
    double m_LastSendTime = -1.0;
    int32_t m_PeerType = kDisconnected;
    int32_t m_PlayerID = kUnassignedPlayer;
    int32_t m_HighestPlayerID = 0;
    int32_t m_MinimumAllocatableViewIDs = kDefaultMinimumViewIDs;
    std::unique_ptr<KitPeer> m_Peer;
    const KitPacket* m_Packet = nullptr;
    uint32_t m_LevelPrefix = 0;
    KitBitStream m_BitStream;
    KitSystemAddress m_ServerAddress;
    std::string m_ServerPassword;
    std::vector<BufferedRPC> m_RPCBuffer;
    // Instance ids of the views: enabled with synchronization, enabled without, and all loaded.
    std::vector<int32_t> m_SyncedViews;
    std::vector<int32_t> m_UnsyncedViews;
    std::vector<int32_t> m_AllViews;
    std::vector<ConnectedPlayer> m_Players;
    int32_t m_DebugLevel = 0;
    ViewIDBatchAllocator m_ViewIDAllocator;
    // The server's own id ranges (first id, count) of the batches it took for itself.
    std::vector<std::pair<uint32_t, uint32_t>> m_ServerBatchRanges;
    uint32_t m_SendingGroups = 0;
    bool m_NATPluginAttached = false;
    KitSystemAddress m_FacilitatorAddress;
    KitSystemAddress m_MasterServerAddress;
    KitSystemAddress m_OldFacilitatorAddress;
    std::vector<bool> m_UsedInitIndices;
    std::unique_ptr<ConnectionTester> m_ConnectionTester;
    int32_t m_ConnectionTesterStatus = -1;
    KitSystemAddress m_ConnectionTesterAddress;
    int32_t m_MaxConnections = 0;
    KitSystemAddress m_ProxyAddress;
    bool m_UseProxy = false;
    std::string m_ProxyPassword;
    uint16_t m_RelayPort = 0;
    Thread m_PingThread;
    // Each queued record carries one reference of the queue's.
    std::deque<PingTime*> m_PingQueue;
    std::map<NetworkAssetGUID, PPtr<GameObject>> m_AssetToPrefab;
    std::map<int32_t, NetworkAssetGUID> m_PrefabToAsset;
    MessageObserver m_MessageObserver;
    MasterServerInterface* m_MasterServer = nullptr;
};

// Manager slot 13; null when the global managers hold none.
NetworkManager* GetNetworkManagerPtr();

void RegisterClass_NetworkManager();
