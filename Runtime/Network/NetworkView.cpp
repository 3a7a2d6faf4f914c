// Network views: ids, owners, scope and initial-state bookkeeping, and the state messages
// (NetworkView.h).
#include "Runtime/Network/NetworkView.h"
#include <cstring>
#include "Platform/NetworkKit/KitBitStream.h"
#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/StateStreamPacker.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Network/NetworkRPC.h"
#include "Runtime/Objects/TypeManager.h"
#include "Runtime/Player/AnimationInterface.h"
#include "Runtime/Player/ModuleInterfaces.h"
#include "Runtime/Player/PhysicsInterface.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"

namespace
{
// Despite its name, this tolerance also goes with scale, velocity and angular velocity. Sending
// and receiving run through the same SerializeObserved code, so both directions pass the same
// value.
constexpr float kPositionDelta = 0.00001f;
constexpr float kRotationDelta = 0.0001f;

constexpr float kAnimationDelta = 0.01f;
// Upper bound in bytes for the animation records staged on the stack; larger sets go to the heap.
constexpr size_t kAnimationStackBytes = 2000;

// Per state of the legacy Animation: the enabled flag (the record's first byte) and the weight
// and time. Small state sets are staged on the stack.
void SerializeAnimationStates(IAnimationStateNetworkProvider& provider, Object& animation,
                              StateStreamPacker& packer, bool packing)
{
    // The count is not written to the stream: each side loops over its own animation's states.
    // Sender and receiver therefore need the same number of states in the same order, or the
    // values land on the wrong ones.
    const int32_t count = provider.GetStateCount(animation);
    if (count <= 0)
        return;
    AnimationStateNetworkRecord small[kAnimationStackBytes / sizeof(AnimationStateNetworkRecord)];
    std::vector<AnimationStateNetworkRecord> large;
    AnimationStateNetworkRecord* records = small;
    // If a record took 12 bytes, the stack array would hold 2000 / 12 = 166 of them: 166 states
    // need 1992 bytes and stay on the stack, while 167 need 2004 and use the vector.
    if (size_t(count) * sizeof(AnimationStateNetworkRecord) >= kAnimationStackBytes)
    {
        large.resize(size_t(count));
        records = large.data();
    }
    // When receiving, ReadStates is skipped, so without this the packer would be handed
    // uninitialised stack memory.
    std::memset(records, 0, size_t(count) * sizeof(AnimationStateNetworkRecord));
    if (packing)
        provider.ReadStates(animation, records, count);
    for (int32_t i = 0; i < count; ++i)
    {
        // The record keeps the flag as a number while the packer works on a bool, so the value
        // goes through a local and is written back for the receiving direction.
        bool enabled = records[i].enabled != 0;
        packer.SerializeBool(enabled);
        records[i].enabled = enabled ? 1 : 0;
        packer.SerializeFloat(records[i].weight, kAnimationDelta);
        packer.SerializeFloat(records[i].time, kAnimationDelta);
    }
    // States are applied together and only after a complete read, so a message that ends early
    // leaves the animation as it was.
    if (!packing && packer.IsOk())
        provider.WriteStates(animation, records, count);
}

template <class Bits> void SetBit(Bits& bits, int32_t index, bool value)
{
    // Growing fills the gap with false: setting index 5 in a container of 2 adds indexes 2 to 5 as
    // false, then writes index 5. A negative index would become a huge size_t, so it has to be
    // ruled out before the call.
    if (size_t(index) >= bits.size())
        bits.resize(size_t(index) + 1, false);
    bits[size_t(index)] = value;
}
} // namespace

NetworkView::NetworkView(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}

NetworkView::~NetworkView() = default;

// A view that observes nothing yet falls back to the Transform of its own game object; an existing
// choice is kept.
void NetworkView::Reset()
{
    Super::Reset();
    if (m_Observed.IsNull() && GetGameObjectPtr() != nullptr)
        m_Observed = PPtr<Vexel::Component>(GetGameObject().QueryComponent<Transform>());
}

void NetworkView::AwakeFromLoad(int32_t mode)
{
    Super::AwakeFromLoad(mode);
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr)
        return;
    manager->AddView(*this);
    // Scene IDs are only allocated or repaired while the world is not playing, so this step never
    // changes an ID during play.
    if (GetGameObjectPtr() != nullptr && GetGameObject().IsActive() && !IsWorldPlaying())
        CheckSceneViewID(*manager);
    // Runs after CheckSceneViewID so that a scene ID allocated a moment ago receives the current
    // level prefix too.
    if ((mode & 2) != 0 && m_ViewID.IsSceneID())
        m_ViewID.levelPrefix = manager->GetLevelPrefix();
}

// Gives the view a usable scene ID. A default ID is replaced by a new one, a valid and unique ID
// is kept, and an ID that is zero, not a scene ID or already used by another enabled view is
// replaced with a log message.
void NetworkView::CheckSceneViewID(NetworkManager& manager)
{
    const int32_t self = GetInstanceID();
    auto newSceneID = [&]
    {
        // The search covers all registered views, not just the enabled ones, so the new number is
        // above those of disabled views as well. With other scene views at 3 and 7 the result is
        // 8; with none it is 1, which keeps clear of the 0 that the validity test rejects.
        uint32_t highest = 0;
        for (int32_t id : manager.GetAllViews())
        {
            const auto* view = dynamic_cast<NetworkView*>(Object::IDToPointer(id));
            if (view != nullptr && id != self && view->m_ViewID.IsSceneID() && view->m_ViewID.id > highest)
                highest = view->m_ViewID.id;
        }
        return NetworkViewID{0, highest + 1, NetworkViewID::kScene};
    };
    if (m_ViewID == NetworkViewID())
    {
        if (manager.GetDebugLevel() > 0)
            LogMessage("Allocating scene view ID to new object", 0, __FILE__, __LINE__, kLogModeLog, self);
        m_ViewID = newSceneID();
        return;
    }
    // On a duplicate, the view being checked gives way; the view that already holds the ID is not
    // touched.
    bool valid = m_ViewID.id != 0 && m_ViewID.IsSceneID();
    for (const int32_t id : manager.GetEnabledViews())
    {
        const auto* view = dynamic_cast<NetworkView*>(Object::IDToPointer(id));
        if (valid && view != nullptr && id != self && view->m_ViewID == m_ViewID)
            valid = false;
    }
    if (valid)
        return;
    FormatBuffer text("Fixing invalid scene view ID %s", NetworkViewIDToString(m_ViewID).c_str());
    LogMessage(text.Text(), 0, __FILE__, __LINE__, kLogModeLog, self);
    m_ViewID = newSceneID();
}

void NetworkView::CleanupBeforeDestroy()
{
    // The manager receives a reference to this view, so it is told before the base class begins
    // its own cleanup.
    if (NetworkManager* manager = GetNetworkManagerPtr())
        manager->RemoveView(*this);
    m_InManager = false;
    Super::CleanupBeforeDestroy();
}

void NetworkView::AddToManager()
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr)
        return;
    // AwakeFromLoad skips registration when there is no manager yet, so it is repeated here. The
    // same view can therefore reach AddView more than once.
    manager->AddView(*this);
    manager->EnableView(*this, m_StateSynchronization != kNetworkSyncOff);
    m_InManager = true;
}

void NetworkView::RemoveFromManager()
{
    if (NetworkManager* manager = GetNetworkManagerPtr())
        manager->DisableView(*this);
    m_InManager = false;
}

void NetworkView::SetGroup(int32_t group)
{
    // SendState reads the group at the moment of sending, so a change takes effect with the next
    // send.
    m_Group = group;
}

void NetworkView::SetStateSynchronization(int32_t mode)
{
    m_StateSynchronization = mode;
    // A view outside the manager only stores the mode; AddToManager derives the flag from it
    // later.
    if (m_InManager)
        if (NetworkManager* manager = GetNetworkManagerPtr())
            manager->EnableView(*this, mode != kNetworkSyncOff);
}

Vexel::Component* NetworkView::GetObserved() const
{
    return m_Observed;
}

void NetworkView::SetObserved(Vexel::Component* observed)
{
    m_Observed = PPtr<Vexel::Component>(observed);
}

void NetworkView::SetViewID(const NetworkViewID& viewID)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    // Without a manager the owner cannot be resolved, so only the ID is stored and the owner
    // address and scope stay as they were.
    if (manager == nullptr)
    {
        m_ViewID = viewID;
        return;
    }
    manager->NetworkLog("Assigning a view ID: old view ID '%s', new view ID '%s'\n",
                        NetworkViewIDToString(m_ViewID).c_str(), NetworkViewIDToString(viewID).c_str());
    const int32_t owner = manager->GetViewIDOwner(viewID);
    // The address depends on who asks: for its own view a peer uses its own internal ID, the
    // server looks up the owning player, and a client stores 0 for views owned by others. If the
    // server finds no player with that index, the address is a default one.
    if (owner == manager->GetPlayerID())
    {
        m_OwnerAddress = manager->GetPeer().GetInternalID();
    }
    else if (manager->IsServer())
    {
        const ConnectedPlayer* player = manager->GetPlayerByIndex(owner);
        m_OwnerAddress = player != nullptr ? player->address : KitSystemAddress();
    }
    else
    {
        m_OwnerAddress.binaryAddress = 0;
    }
    // Covers the init indices already in use. Only the added entries become true: with 2 flags
    // stored and 5 indices in use, three are appended and the first two keep their values.
    const size_t size = manager->GetUsedInitIndices().size();
    if (m_Scope.size() < size)
        m_Scope.resize(size, true);
    m_ViewID = viewID;
}

// Not a plain getter: an index beyond the stored flags is recorded as in scope and reported as
// true. A negative index is never in scope.
bool NetworkView::GetScope(int32_t initIndex)
{
    if (initIndex < 0)
        return false;
    if (size_t(initIndex) < m_Scope.size())
        return m_Scope[size_t(initIndex)];
    SetScope(initIndex, true);
    return true;
}

void NetworkView::SetScope(int32_t initIndex, bool inScope)
{
    if (initIndex < 0)
        return;
    // Must be taken before SetBit, which grows the container and would make every index look
    // known; it selects the log text.
    const bool inside = size_t(initIndex) < m_Scope.size();
    SetBit(m_Scope, initIndex, inScope);
    if (NetworkManager* manager = GetNetworkManagerPtr())
        manager->NetworkInfo(inside ? "Scope index %d is now %s scope for %s"
                                    : "New scope index %d is now %s scope for %s",
                             initIndex, inScope ? "in" : "out of", NetworkViewIDToString(m_ViewID).c_str());
}

void NetworkView::SetInitialStateSent(int32_t initIndex, bool sent)
{
    if (initIndex < 0)
        return;
    if (size_t(initIndex) < m_InitialStateSent.size())
    {
        m_InitialStateSent[size_t(initIndex)] = sent;
        if (NetworkManager* manager = GetNetworkManagerPtr())
            manager->NetworkInfo("Initial state being sent to index %d", initIndex);
        return;
    }
    // Clearing a flag beyond the end needs no storage, because HasInitialStateBeenSent already
    // reports such indexes as not sent.
    if (sent)
        SetBit(m_InitialStateSent, initIndex, true);
}

bool NetworkView::HasInitialStateBeenSent(int32_t initIndex) const
{
    return initIndex >= 0 && size_t(initIndex) < m_InitialStateSent.size() &&
           m_InitialStateSent[size_t(initIndex)];
}

// A reused index still carries the flag of the player who had it before. Clearing it makes
// SendState give the new player a full initial state, and the scope starts as true whatever the
// previous player had. The index must not be negative.
void NetworkView::InitIndexTaken(int32_t initIndex, bool reused)
{
    if (reused && size_t(initIndex) < m_InitialStateSent.size())
        m_InitialStateSent[size_t(initIndex)] = false;
    SetBit(m_Scope, initIndex, true);
}

void NetworkView::ResetOnDisconnect()
{
    // With the flags gone, every player counts as new and is sent an initial state first.
    m_InitialStateSent.clear();
    m_OwnerAddress.binaryAddress = 0;
}

// Sends the observed state to the selected players, split into those who already had an initial
// state and those who did not. The two groups get separately packed messages, and a player is in
// at most one group per call.
void NetworkView::SendState(const KitSystemAddress& target, bool broadcast)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr)
        return;
    const int32_t self = GetInstanceID();
    const std::vector<ConnectedPlayer> players = manager->GetPlayers();
    // These lists hold copies of the player records, so they stay usable after packing has run
    // scripts.
    std::vector<ConnectedPlayer> updates, initials;
    for (const ConnectedPlayer& player : players)
    {
        // The meaning of `target` flips with `broadcast`: with players A, B and C and target A, a
        // broadcast selects B and C, otherwise only A is selected. A client skips this test and
        // the group test, leaving scope as its only filter.
        const bool selected = broadcast ? player.address != target : player.address == target;
        if (!manager->IsClient() && !(selected && manager->IsPlayerInSendGroup(player.address, m_Group)))
            continue;
        if (!GetScope(player.initIndex))
            continue;
        if (HasInitialStateBeenSent(player.initIndex))
        {
            updates.push_back(player);
        }
        else
        {
            initials.push_back(player);
            // Set when the player is queued, before anything is packed, so the next SendState puts
            // this player among the updates.
            SetInitialStateSent(player.initIndex, true);
        }
    }
    // In this mode an update only makes sense on top of the preceding one, hence the reliable
    // ordered channel. Other modes send self-contained updates, where a lost one is superseded by
    // the next.
    const bool delta = m_StateSynchronization == kNetworkSyncReliableDeltaCompressed;
    KitBitStream message;
    if (!updates.empty())
    {
        std::vector<uint8_t> collected;
        // The packer keeps a raw pointer into the baseline while scripts may run and destroy this
        // view, so it works on a local copy.
        const std::vector<uint8_t> baseline = m_SendBaseline;
        const bool written =
            Pack(message, delta ? &baseline : nullptr, delta ? &collected : nullptr, kMsgStateUpdate);
        // Packing may run scripts: the view and the manager are looked up again.
        NetworkView* view = dynamic_cast<NetworkView*>(Object::IDToPointer(self));
        manager = GetNetworkManagerPtr();
        if (view == nullptr || manager == nullptr)
            return;
        // False when the state has not changed or could not be packed: nothing is sent and the old
        // baseline remains.
        if (written)
        {
            for (const ConnectedPlayer& player : updates)
                manager->SendToPlayer(player, message, delta ? kReliableOrdered : kUnreliableSequenced,
                                      "Sending state update relay message through proxy, destination is %s",
                                      "Failed to send relayed state update", "Failed to send state update");
            manager->NetworkLog("Sending generic state update, broadcast %s, view ID '%s'\n",
                                broadcast ? "on" : "off", NetworkViewIDToString(view->m_ViewID).c_str());
            if (delta)
                view->m_SendBaseline = std::move(collected);
        }
        // The rest of the method uses this object's members, so it goes on only if the instance ID
        // still leads to the same object.
        if (view != this)
            return;
    }
    if (!initials.empty())
    {
        std::vector<uint8_t> collected;
        // Packed without a baseline, so that a receiver with no earlier state can read it. In
        // delta mode the collected bytes become the baseline for later updates.
        Pack(message, nullptr, delta ? &collected : nullptr, kMsgInitialState);
        NetworkView* view = dynamic_cast<NetworkView*>(Object::IDToPointer(self));
        manager = GetNetworkManagerPtr();
        if (view == nullptr || manager == nullptr)
            return;
        // Reliable in every mode, because these players are already marked and will be sent
        // updates from now on.
        for (const ConnectedPlayer& player : initials)
            manager->SendToPlayer(player, message, kReliableOrdered,
                                  "Sending initial state relay message through proxy, destination is %s",
                                  "Failed to send relayed initial update", "Failed to send initial update");
        manager->NetworkLog("Sending generic initial state update, broadcast %s, view ID '%s'\n",
                            broadcast ? "on" : "off", NetworkViewIDToString(view->m_ViewID).c_str());
        if (delta)
            view->m_SendBaseline = std::move(collected);
    }
}

// Builds a whole message: an optional proxy marker, the timestamp marker and time, the message ID,
// the view ID, then the observed state. Returns true only if the observed component could be
// packed and the packer saw a change. May run scripts that destroy this view, so callers look it
// up again afterwards.
bool NetworkView::Pack(KitBitStream& stream, const std::vector<uint8_t>* baseline,
                       std::vector<uint8_t>* output, uint8_t messageID)
{
    stream.Reset();
    NetworkManager* manager = GetNetworkManagerPtr();
    // The marker has to be the first byte, ahead of the timestamp, and is only written by a client
    // that uses the proxy.
    if (manager != nullptr && manager->IsClient() && manager->GetUseProxy())
        stream.Write(uint8_t(kMsgProxiedClientMessage));
    stream.Write(uint8_t(kIdTimestamp));
    stream.Write(KitGetTime());
    stream.Write(messageID);
    NetworkViewID id = m_ViewID;
    StateStreamPacker(stream, false).SerializeViewID(id);
    const uint8_t* previous = baseline != nullptr ? baseline->data() : nullptr;
    const size_t previousSize = baseline != nullptr ? baseline->size() : 0;
    // Without an output array the packer works plainly.
    StateStreamPacker packer(stream, false, previous, previousSize, output);
    // No message was received here, so time and sender are the -1 defaults of
    // NetworkMessageInfoRecord. An unsupported component ends the test before HasChanged is asked.
    return SerializeObserved(packer, true, -1.0, -1) && packer.HasChanged();
}

void NetworkView::Unpack(KitBitStream& stream, double timestamp, uint8_t messageID, int32_t sender)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    const bool delta = m_StateSynchronization == kNetworkSyncReliableDeltaCompressed;
    if (messageID == kMsgInitialState)
    {
        m_InitialStateReceived = true;
        // An initial state starts a new chain, so bytes from an earlier one must not be used to
        // decode later updates.
        m_ReceiveBaseline.clear();
    }
    else if (delta && !m_InitialStateReceived)
    {
        if (manager != nullptr)
            manager->NetworkError(
                "Received state update for view ID %s but no initial state has ever been sent. "
                "Ignoring message.\n",
                NetworkViewIDToString(m_ViewID).c_str());
        return;
    }
    std::vector<uint8_t> collected;
    // Copied for the same reason as in SendState: reading may run a script that destroys the view
    // while the packer still points at these bytes.
    const std::vector<uint8_t> baseline = m_ReceiveBaseline;
    // In delta mode an initial state is read without a baseline but still collected, and an update
    // is read against the baseline and collected. In the other modes the plain reader is used and
    // nothing is kept.
    const bool updateWithDelta = delta && messageID == kMsgStateUpdate;
    StateStreamPacker packer(stream, true, updateWithDelta ? baseline.data() : nullptr,
                             updateWithDelta ? baseline.size() : 0, delta ? &collected : nullptr);
    StateStreamPacker plain(stream, true);
    StateStreamPacker& reader = delta ? packer : plain;
    if (m_Observed.IsNull() || GetObserved() == nullptr)
    {
        LogMessage("Receiving state for an object whose network view exists but the observed object no "
                   "longer exists",
                   0, __FILE__, __LINE__, kLogModeLog, GetInstanceID());
        return;
    }
    const int32_t self = GetInstanceID();
    const bool supported = SerializeObserved(reader, false, timestamp, sender);
    // A script that read the state may have destroyed the view.
    NetworkView* view = dynamic_cast<NetworkView*>(Object::IDToPointer(self));
    if (view == nullptr)
        return;
    if (!supported)
    {
        LogMessage(
            "Network View synchronization error. Received packet but the observed class is not supported as "
            "a synchronization type",
            0, __FILE__, __LINE__, kLogModeError, self);
        return;
    }
    if ((manager = GetNetworkManagerPtr()) != nullptr)
        manager->NetworkLog("Received state update for view ID %s\n",
                            NetworkViewIDToString(view->m_ViewID).c_str());
    // The bytes of this message become the reference for the next update, matching what SendState
    // does with m_SendBaseline.
    if (delta)
        view->m_ReceiveBaseline = std::move(collected);
}

// Writes or reads the observed component through one code path, which keeps the field order
// identical on both sides. The first handler that fits wins: transform, rigidbody, animation, then
// script. True means the component type was handled, not that the data was complete; that is the
// packer's IsOk.
bool NetworkView::SerializeObserved(StateStreamPacker& packer, bool packing, double timestamp, int32_t sender)
{
    Vexel::Component* observed = GetObserved();
    if (observed == nullptr)
        return false;
    if (auto* transform = dynamic_cast<Transform*>(observed))
    {
        Vector3f position = transform->GetLocalPosition();
        Quaternionf rotation = transform->GetLocalRotation();
        Vector3f scale = transform->GetLocalScale();
        packer.SerializeVector3(position, kPositionDelta);
        packer.SerializeQuaternion(rotation, kRotationDelta);
        packer.SerializeVector3(scale, kPositionDelta);
        // The three values are set together, and only after all were read, so a short message
        // cannot leave a half-updated transform.
        if (!packing && packer.IsOk())
            SetLocalTRS(*transform, position, rotation, scale);
        return true;
    }
    if (IPhysics* physics = GetEngineServices().physics)
    {
        RigidbodyNetworkState state;
        // Doubles as the type test: false sends the component on to the next handlers. It is also
        // called when receiving, and the values read then overwrite the fetched ones.
        if (physics->GetRigidbodyNetworkState(*observed, state))
        {
            packer.SerializeVector3(state.position, kPositionDelta);
            packer.SerializeQuaternion(state.rotation, kRotationDelta);
            packer.SerializeVector3(state.velocity, kPositionDelta);
            packer.SerializeVector3(state.angularVelocity, kPositionDelta);
            if (!packing && packer.IsOk())
                physics->SetRigidbodyNetworkState(*observed, state);
            return true;
        }
    }
    if (IAnimationStateNetworkProvider* animations = GetIAnimationStateNetworkProvider())
    {
        const RTTI* animationType = GetTypeManager().FindTypeByPersistentID(ClassID::Animation);
        // The type lookup can come back null, in which case the component is treated as no
        // animation.
        if (animationType != nullptr && observed->IsDerivedFrom(*animationType))
        {
            SerializeAnimationStates(*animations, *observed, packer, packing);
            return true;
        }
    }
    if (const auto& serializeView = GetNetworkScriptCalls().serializeView)
    {
        NetworkMessageInfoRecord info;
        info.timestamp = timestamp;
        info.sender = sender;
        info.viewID = m_ViewID;
        // The script may have destroyed this view, so a true result returns at once without
        // touching any member.
        if (serializeView(observed->GetInstanceID(), packer, info))
            return true;
    }
    // Only the sending side reports here; when receiving, Unpack logs its own error on a false
    // result.
    if (packing)
    {
        if (NetworkManager* manager = GetNetworkManagerPtr())
            manager->NetworkError("Network View synchronization of  %s is not supported. Pack the state "
                                  "manually from a script.",
                                  observed->GetClassName());
    }
    return false;
}

// Only these three fields are transferred here besides the base class's. Owner address, scope
// flags and baselines are built up at run time.
template <class TransferFunction> void NetworkView::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_StateSynchronization, "m_StateSynchronization");
    transfer.Transfer(m_Observed, "m_Observed");
    transfer.Transfer(m_ViewID, "m_ViewID");
}

SK_IMPLEMENT_OBJECT_SERIALIZE(NetworkView)

void RegisterClass_NetworkView()
{
    RegisterObjectClass<NetworkView>(NetworkView::kPersistentTypeID);
}
