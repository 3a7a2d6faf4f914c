#pragma once
// NetworkView: the component that gives a game object a network identity (class "NetworkView",
// persistent id 148, base Behaviour): a view id, an owner, one observed component whose state goes
// to the other players, a synchronization mode (0 off, 1 reliable delta-compressed, any other
// value unreliable) and a group (0 to 31, one bit of the players' group masks).
//
// Per player, by its init index: whether it is in scope (gets state) and whether it has had the
// view's initial state. A player in scope without it gets message 128 (full state, reliable);
// after it, 127 (updates; deltas against one send baseline per view in mode 1). A receiving view
// in mode 1 accepts 127 only after its first 128.
//
// State message: [133 on a client that uses the proxy][27][u64 time, ms][127 or 128][view id]
// [the observed component's values]. Observed types: Transform (local position, rotation and
// scale), a rigid body of the physics module (position, rotation, velocity, angular velocity),
// a legacy Animation through the animation module's network-state provider (per state its enabled
// flag, weight and time), a script behaviour through its "OnSerializeNetworkView"; any other type
// is not synchronized and logs "Network View synchronization of  %s is not supported. Pack the
// state manually from a script.".
//
// Stored form: Behaviour's "m_Enabled", "m_StateSynchronization", "m_Observed", "m_ViewID"
// ("m_ID", "m_Type").
//
// Thread rules: main thread.
#include <cstdint>
#include <vector>
#include "Platform/NetworkKit/KitPeer.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/PPtr.h"

class KitBitStream;
class NetworkManager;
class StateStreamPacker;

enum NetworkStateSynchronization : int32_t
{
    kNetworkSyncOff = 0,
    kNetworkSyncReliableDeltaCompressed = 1,
    kNetworkSyncUnreliable = 2,
};

class NetworkView : public Behaviour
{
    SK_DECLARE_OBJECT_CLASS(NetworkView, Behaviour)
public:
    static constexpr int32_t kPersistentTypeID = ClassID::NetworkView;

    NetworkView(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;
    void AwakeFromLoad(int32_t mode) override;
    void CleanupBeforeDestroy() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    const NetworkViewID& GetViewID() const { return m_ViewID; }
    // Assigns the id and its owner: own ids get this peer's address, a server looks the owner up
    // in its players, a client keeps another owner's port with the IPv4 part 0.
    void SetViewID(const NetworkViewID& viewID);
    const KitSystemAddress& GetOwnerAddress() const { return m_OwnerAddress; }
    int32_t GetGroup() const { return m_Group; }
    void SetGroup(int32_t group);
    int32_t GetStateSynchronization() const { return m_StateSynchronization; }
    // Moves the view between the manager's synced and unsynced lists while enabled.
    void SetStateSynchronization(int32_t mode);
    Vexel::Component* GetObserved() const;
    void SetObserved(Vexel::Component* observed);

    bool GetScope(int32_t initIndex);
    void SetScope(int32_t initIndex, bool inScope);
    void SetInitialStateSent(int32_t initIndex, bool sent);
    bool HasInitialStateBeenSent(int32_t initIndex) const;
    bool IsInitialStateReceived() const { return m_InitialStateReceived; }
    // An init index handed to a player: reused ones need the initial state again; both are in
    // scope.
    void InitIndexTaken(int32_t initIndex, bool reused);

    // Sends the state to the players: to `target` alone, or with broadcast to all but `target`
    // (a client always sends to its server).
    void SendState(const KitSystemAddress& target, bool broadcast);
    // Writes the state message; whether any value was written.
    bool Pack(KitBitStream& stream, const std::vector<uint8_t>* baseline, std::vector<uint8_t>* output,
              uint8_t messageID);
    // Reads the state from a message positioned after the view id.
    // The sender is the player index of the message's sender (-1 when not in the table).
    void Unpack(KitBitStream& stream, double timestamp, uint8_t messageID, int32_t sender = -1);
    void ResetOnDisconnect();

protected:
    ~NetworkView() override;

private:
    // While the world is not playing: a view without an id gets a new scene id (one above the
    // highest); a scene id that is invalid or taken by another enabled view is renumbered.
    void CheckSceneViewID(NetworkManager& manager);
    // Packs or unpacks the observed component; false when its type is not synchronized.
    // May run a script, which may destroy this view: callers look it up again by instance id.
    bool SerializeObserved(StateStreamPacker& packer, bool packing, double timestamp, int32_t sender);

    NetworkViewID m_ViewID;
    PPtr<Vexel::Component> m_Observed;
    KitSystemAddress m_OwnerAddress;
    int32_t m_Group = 0;
    int32_t m_StateSynchronization = kNetworkSyncReliableDeltaCompressed;
    std::vector<uint8_t> m_SendBaseline;
    std::vector<uint8_t> m_ReceiveBaseline;
    std::vector<bool> m_InitialStateSent;
    std::vector<bool> m_Scope;
    bool m_InitialStateReceived = false;
    bool m_InManager = false;
};

void RegisterClass_NetworkView();
