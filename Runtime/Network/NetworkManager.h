#pragma once
// NetworkManager: the project-wide manager of the legacy multiplayer networking (global manager
// slot 13, persistent type id 149). This engine's kit peer is never started (KitPeer.h), so the
// manager stays disconnected: it has no players and no network views, its own player index is -1,
// and it answers the script API's queries the way a disconnected manager does. Serialized: the
// network log level and the state send rate (m_DebugLevel, m_Sendrate); the prefab table of
// network instantiation is not kept, as nothing instantiates over the network.
//
// Thread rules: main thread.
#include <cstdint>
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Objects/GameManager.h"
#include "Platform/NetworkKit/KitPeer.h"

class NetworkManager : public GlobalGameManager
{
    SK_DECLARE_OBJECT_CLASS(NetworkManager, GlobalGameManager)
public:
    static constexpr int32_t kPersistentTypeID = ClassID::NetworkManager;
    // The player index of a peer that is not connected, and the server's.
    static constexpr int32_t kUnassignedPlayer = -1;
    static constexpr int32_t kServerPlayer = 0;

    NetworkManager(MemLabelId label, ObjectCreationMode mode);

    // Log level 0, 15 state sends per second.
    void Reset() override;
    void ResetNetworkState() override;

    // The address text and port of a connected player: "" and 0 for an index not connected (every
    // index here).
    EngineString GetIPAddress(int32_t playerIndex) const;
    int32_t GetPort(int32_t playerIndex) const;
    EngineString GetExternalIP() const;
    int32_t GetExternalPort() const;
    // 0 while the peer is not active.
    int32_t GetLocalPort() const;
    int32_t GetPlayerIndex() const { return m_PlayerID; }
    // "0" for an index not connected.
    EngineString GetGUID(int32_t playerIndex) const;
    EngineString GetLocalGUID() const;
    // A scene id belongs to the server; an allocated id to the owner of its batch, -1 when no batch
    // was handed out (none here).
    int32_t GetViewIDOwner(const NetworkViewID& viewID) const;
    bool WasViewIdAllocatedByMe(const NetworkViewID& viewID) const;
    // The network view of the id; there are none: logs "View ID %s not found during lookup.
    // Strange behaviour may occur" and answers null.
    Object* ViewIDToNetworkView(const NetworkViewID& viewID) const;

    int32_t GetDebugLevel() const { return m_DebugLevel; }
    float GetSendRate() const { return m_Sendrate; }

protected:
    ~NetworkManager() override = default;

private:
    int32_t m_DebugLevel = 0;
    float m_Sendrate = 15.0f;
    int32_t m_PlayerID = kUnassignedPlayer;
    KitPeer m_Peer;
};

// Manager slot 13; null when the global managers hold none.
NetworkManager* GetNetworkManagerPtr();

void RegisterClass_NetworkManager();
