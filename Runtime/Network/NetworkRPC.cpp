// Remote procedure calls of the network manager: the script RPC receiver, relaying, the server's
// buffer, the internal calls that hand out view-id batches and instantiate and destroy objects
// across the network (NetworkRPC.h, NetworkManager.h).
#include "Runtime/Network/NetworkRPC.h"
#include <cstdarg>
#include "Platform/NetworkKit/KitBitStream.h"
#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/StateStreamPacker.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/CloneObject.h"
#include "Runtime/Transform/Transform.h"

namespace
{
// A function-local static is built on first use, so an invoker can be set from another file's
// static initialisation. It starts empty, and ReceiveScriptRPC tests it before calling.
RPCInvoker& Invoker()
{
    static RPCInvoker invoker;
    return invoker;
}

NetworkScriptCalls& ScriptCalls()
{
    static NetworkScriptCalls calls;
    return calls;
}

// Width of the mode on the wire. SendRPC and ReceiveScriptRPC must use the same width, or
// everything after the mode is read shifted. The low two bits select the receivers and
// kRPCBuffered is tested separately.
constexpr uint32_t kModeBits = 3;
// The component index that stands for the prefab's game object itself, so a component at position
// 255 cannot be addressed on its own.
constexpr uint8_t kWholePrefab = 255;

// The range test comes first because shifting a 32-bit value by a negative amount or by 32 or more
// is undefined. With mask 5, groups 0 and 2 pass and group 1 does not.
bool GroupBit(uint32_t mask, int32_t group)
{
    return group >= 0 && group < 32 && (mask & (1u << group)) != 0;
}

// Reads a count and then the elements as raw bytes. With 40 bits left and 4-byte elements, 40 / 8
// / 4 gives 1, so a count of 2 is refused. elementSize must not be 0, as it is a divisor.
template <class T> bool ReadArray(StateStreamPacker& packer, RPCArgument& argument, size_t elementSize)
{
    int32_t count = 0;
    packer.SerializeInt(count);
    KitBitStream& stream = packer.GetStream();
    // A count the rest of the data cannot describe fails before anything is allocated.
    if (!packer.IsOk() || count < 0 || size_t(count) > stream.GetBitsLeft() / 8 / elementSize)
        return false;
    argument.arrayCount = count;
    argument.arrayBytes.resize(size_t(count) * elementSize);
    packer.SerializeBytes(argument.arrayBytes.data(), argument.arrayBytes.size());
    return packer.IsOk();
}
} // namespace

namespace
{
std::vector<std::string>& ScriptRPCNames()
{
    static std::vector<std::string> names;
    return names;
}
} // namespace

// Keeps each name once, in order of first registration; null and empty names are ignored. Names
// that arrive before a manager exists are only stored, and RegisterInternalRPCs hands them to the
// peer later.
void RegisterScriptRPCName(const char* name)
{
    if (name == nullptr || *name == '\0')
        return;
    std::vector<std::string>& names = ScriptRPCNames();
    for (const std::string& known : names)
        if (known == name)
            return;
    names.emplace_back(name);
    if (NetworkManager* manager = GetNetworkManagerPtr())
        manager->RegisterRPC(name);
}

const std::vector<std::string>& GetScriptRPCNames()
{
    return ScriptRPCNames();
}

void SetRPCInvoker(RPCInvoker invoker)
{
    Invoker() = std::move(invoker);
}

const RPCInvoker& GetRPCInvoker()
{
    return Invoker();
}

void SetNetworkScriptCalls(NetworkScriptCalls calls)
{
    ScriptCalls() = std::move(calls);
}

const NetworkScriptCalls& GetNetworkScriptCalls()
{
    return ScriptCalls();
}

// Bytes per element on the wire. Elements travel as raw memory, so a change to the layout of
// NetworkViewID, Vector3f or Quaternionf changes the format and both ends must agree on it. A new
// array kind needs a case here: the 0 of the default would make ReadArray divide by zero.
size_t RPCArrayElementSize(RPCParameterKind kind)
{
    switch (kind)
    {
    case RPCParameterKind::kBoolArray:
    case RPCParameterKind::kByteArray:
        return 1;
    case RPCParameterKind::kIntArray:
    case RPCParameterKind::kFloatArray:
    case RPCParameterKind::kNetworkPlayerArray:
        return 4;
    case RPCParameterKind::kNetworkViewIDArray:
        return sizeof(NetworkViewID);
    case RPCParameterKind::kVector3Array:
        return sizeof(Vector3f);
    case RPCParameterKind::kQuaternionArray:
        return sizeof(Quaternionf);
    default:
        return 0;
    }
}

// The stream carries values without their kinds, so the declared parameters alone decide how the
// bits are read, and they have to follow the order the sender wrote. On false, arguments may hold
// the values decoded before the failure.
bool DecodeRPCArguments(KitBitStream& data, const std::vector<RPCParameterKind>& kinds,
                        const NetworkMessageInfoRecord& info, std::vector<RPCArgument>& arguments)
{
    arguments.clear();
    StateStreamPacker packer(data, true);
    for (RPCParameterKind kind : kinds)
    {
        RPCArgument argument;
        argument.kind = kind;
        switch (kind)
        {
        case RPCParameterKind::kBool:
            packer.SerializeBool(argument.boolValue);
            break;
        case RPCParameterKind::kInt:
        case RPCParameterKind::kNetworkPlayer:
            packer.SerializeInt(argument.intValue);
            break;
        case RPCParameterKind::kFloat:
            packer.SerializeFloat(argument.floatValue, 0.0f);
            break;
        case RPCParameterKind::kString:
            // Read from the stream itself rather than through the packer, so a failed string read
            // marks the argument null instead of failing at the check below.
            argument.stringIsNull = !data.ReadCompressedString(argument.stringValue);
            break;
        case RPCParameterKind::kNetworkViewID:
            packer.SerializeViewID(argument.viewID);
            break;
        case RPCParameterKind::kVector3:
            packer.SerializeVector3(argument.vector, 0.0f);
            break;
        case RPCParameterKind::kQuaternion:
            packer.SerializeQuaternion(argument.quaternion, 0.0f);
            break;
        case RPCParameterKind::kMessageInfo:
            // Consumes no bits: the record comes from the receiver, and EncodeRPCArguments writes
            // nothing for this kind either.
            argument.info = info;
            break;
        case RPCParameterKind::kUnsupported:
            return false;
        // The array kinds end up here. A new kind that is not an array needs its own case, here
        // and in EncodeRPCArguments.
        default:
            if (!ReadArray<uint8_t>(packer, argument, RPCArrayElementSize(kind)))
                return false;
            break;
        }
        if (!packer.IsOk())
            return false;
        arguments.push_back(std::move(argument));
    }
    return true;
}

void EncodeRPCArguments(KitBitStream& data, const std::vector<RPCArgument>& arguments)
{
    StateStreamPacker packer(data, false);
    // Each argument is copied because the packer uses the same calls for reading and writing and
    // takes the value by modifiable reference, which the const vector cannot give.
    for (RPCArgument argument : arguments)
    {
        switch (argument.kind)
        {
        case RPCParameterKind::kBool:
            packer.SerializeBool(argument.boolValue);
            break;
        case RPCParameterKind::kInt:
        case RPCParameterKind::kNetworkPlayer:
            packer.SerializeInt(argument.intValue);
            break;
        case RPCParameterKind::kFloat:
            packer.SerializeFloat(argument.floatValue, 0.0f);
            break;
        case RPCParameterKind::kString:
            data.WriteCompressedString(argument.stringValue);
            break;
        case RPCParameterKind::kNetworkViewID:
            packer.SerializeViewID(argument.viewID);
            break;
        case RPCParameterKind::kVector3:
            packer.SerializeVector3(argument.vector, 0.0f);
            break;
        case RPCParameterKind::kQuaternion:
            packer.SerializeQuaternion(argument.quaternion, 0.0f);
            break;
        case RPCParameterKind::kMessageInfo:
        case RPCParameterKind::kUnsupported:
            break;
        default:
            // Count first, then the raw elements, as ReadArray expects. arrayBytes must hold
            // arrayCount elements, or the receiver reads what follows from the wrong place.
            packer.SerializeInt(argument.arrayCount);
            packer.SerializeBytes(argument.arrayBytes.data(), argument.arrayBytes.size());
            break;
        }
    }
}

namespace
{
void RPCError(int32_t context, const char* format, ...) __attribute__((format(printf, 2, 3)));
void RPCError(int32_t context, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatBuffer text;
    text.VFormat(format, args);
    va_end(args);
    LogMessage(text.Text(), 0, __FILE__, __LINE__, kLogModeError, context);
}
} // namespace

// Tries the scripts in order until one call returns true. A script without the method is passed
// over, while one that could not be loaded or lacks the RPC attribute ends the search with an
// error. headerBits is the position in data where the parameters begin.
void InvokeRPCOnScripts(const std::vector<RPCScriptCandidate>& scripts, const std::string& name,
                        const std::string& gameObjectName, KitBitStream& data, size_t headerBits,
                        const NetworkMessageInfoRecord& info, int32_t contextInstanceID)
{
    bool declared = false;
    for (const RPCScriptCandidate& script : scripts)
    {
        if (!script.hasMethod)
        {
            if (script.scriptMissing)
            {
                RPCError(contextInstanceID,
                         "RPC call failed because the script couldn't be loaded. The function was '%s'.",
                         name.c_str());
                return;
            }
            continue;
        }
        // Set before the attribute and the parameters are checked, so a mismatch is reported as
        // such and not a second time as a function that does not exist.
        declared = true;
        if (!script.hasRPCAttribute)
        {
            RPCError(contextInstanceID,
                     "RPC call failed because the function '%s' in '%s' does not have the RPC attribute. You "
                     "need to "
                     "add the RPC attribute in front of the function declaration",
                     name.c_str(), script.className.c_str());
            return;
        }
        // Goes back to the first parameter for each candidate; otherwise a second script would
        // start reading where the decoding for the first one stopped.
        data.SetReadBits(headerBits);
        std::vector<RPCArgument> arguments;
        if (!DecodeRPCArguments(data, script.parameters, info, arguments))
        {
            RPCError(contextInstanceID,
                     "Failed to invoke arriving RPC method because the parameters didn't match the function "
                     "declaration. '%s' of '%s'.",
                     name.c_str(), script.className.c_str());
            // The search goes on, since a later script may declare a method of the same name whose
            // parameters fit.
            continue;
        }
        if (script.call && script.call(arguments))
            return;
    }
    if (!declared)
        RPCError(contextInstanceID,
                 "RPC call failed because the function '%s' does not exist in any script attached "
                 "to'%s'",
                 name.c_str(), gameObjectName.c_str());
}

// --- Registration -----------------------------------------------------------------------------------

void NetworkManager::RegisterInternalRPCs()
{
    // The handlers registered here capture this, so the manager has to outlive any call the peer
    // makes to them.
    m_Peer->RegisterAsRemoteProcedureCall("__RPCNetworkInstantiate",
                                          [this](const KitRPCParameters& parameters)
                                          { NetworkInstantiateReceived(parameters); });
    m_Peer->RegisterAsRemoteProcedureCall("__RPCReceiveViewIDBatch",
                                          [this](const KitRPCParameters& parameters)
                                          { ReceiveViewIDBatchReceived(parameters); });
    m_Peer->RegisterAsRemoteProcedureCall("__RPCRequestViewIDBatch",
                                          [this](const KitRPCParameters& parameters)
                                          { RequestViewIDBatchReceived(parameters); });
    m_Peer->RegisterAsRemoteProcedureCall("__RPCNetworkDestroy", [this](const KitRPCParameters& parameters)
                                          { NetworkDestroyReceived(parameters); });
    // Picks up the script names registered before this manager had a peer; later ones come in
    // through RegisterScriptRPCName.
    for (const std::string& name : GetScriptRPCNames())
        RegisterRPC(name);
}

void NetworkManager::RegisterRPC(const std::string& name)
{
    // All script RPCs share one handler, which finds out from the packet's functionName which one
    // was called.
    m_Peer->RegisterAsRemoteProcedureCall(name, [this](const KitRPCParameters& parameters)
                                          { ReceiveScriptRPC(parameters); });
}

// --- Script RPCs --------------------------------------------------------------------------------------

void NetworkManager::ReceiveScriptRPC(const KitRPCParameters& parameters)
{
    // The packet holds the view id, the mode bits, for a targeted call one relay bit and, if that
    // is set, the target's player index, and then the parameters. SendRPC writes the same order.
    const std::string name = parameters.functionName;
    // Rounds up to whole bytes: 13 bits occupy 2 bytes. The exact bit count goes to the stream as
    // well, so the padding is not taken for data.
    const size_t byteCount = (parameters.numberOfBitsOfData + 7) / 8;
    KitBitStream data(parameters.input, byteCount, parameters.numberOfBitsOfData);
    StateStreamPacker header(data, true);
    NetworkViewID viewID;
    header.SerializeViewID(viewID);
    uint32_t mode = 0;
    data.ReadBits(mode, kModeBits);
    NetworkLog("Received RPC '%s'- mode %d - sender %s", name.c_str(), int(mode & 3),
               parameters.sender.ToString().c_str());
    // A set relay bit means a client asked for the call to be forwarded. For a call to player 5
    // the header ends in 1 and 5; it is rebuilt ending in 0, and nothing is invoked on this host.
    if ((mode & 3) == kRPCTarget)
    {
        bool relay = false;
        data.ReadBit(relay);
        if (relay)
        {
            int32_t target = -1;
            data.Read(target);
            KitBitStream forwarded;
            StateStreamPacker writer(forwarded, false);
            writer.SerializeViewID(viewID);
            forwarded.WriteBits(mode, kModeBits);
            // The cleared bit tells the target that the call is for itself and that no player
            // index follows; the parameters are then appended unchanged.
            forwarded.WriteBit(false);
            forwarded.WriteUnreadBitsOf(data);
            RelayToTarget(name, forwarded, target);
            return;
        }
    }
    if (!header.IsOk())
        return;
    NetworkView* view = FindView(viewID);
    if (view == nullptr)
    {
        NetworkWarning("Could't invoke RPC function '%s' because the networkView '%s' doesn't exist",
                       name.c_str(), NetworkViewIDToString(viewID).c_str());
        return;
    }
    const ConnectedPlayer* player = GetPlayerByAddress(parameters.sender);
    // A sender that is not in the player list, or whose receive groups exclude the view's group,
    // stops the call here, before it is relayed, buffered or run.
    if (player == nullptr || !GroupBit(player->receiveGroups, view->GetGroup()))
    {
        NetworkInfo("RPC %s is ignored since the group of the network view is disabled.", name.c_str());
        return;
    }
    // The view is passed on by instance id, which can be looked up again later, unlike a pointer
    // to an object that may be destroyed.
    const int32_t viewInstance = view->GetInstanceID();
    // A second stream over the same input, because data has already been read past the header and
    // the relayed copy must contain the header too.
    KitBitStream whole(parameters.input, byteCount, parameters.numberOfBitsOfData);
    RelayRPC(name, int32_t(mode), viewID, view->GetGroup(), parameters.remoteTimestamp, parameters.sender,
             whole);

    NetworkMessageInfoRecord info;
    // The remote timestamp is in milliseconds and scripts get seconds: 2500 becomes 2.5.
    info.timestamp = double(parameters.remoteTimestamp) / 1000.0;
    info.sender = FindPlayerIndex(parameters.sender);
    info.viewID = viewID;
    // This comes last: the scripts it runs may destroy the view or the manager, so neither is
    // touched afterwards. data now stands at the first parameter.
    if (GetRPCInvoker())
        GetRPCInvoker()(viewInstance, name, data, info);
}

// Does nothing except on a server. The two steps are independent: a call for others or all goes
// out to the other players, and a buffered one is also kept. data must be the complete packet with
// its header, because the receivers parse it again.
void NetworkManager::RelayRPC(const std::string& name, int32_t mode, const NetworkViewID& viewID,
                              int32_t group, uint64_t timestamp, const KitSystemAddress& sender,
                              const KitBitStream& data)
{
    NetworkLog("Relay RPC - name: %s - mode %d - sender %s", name.c_str(), mode & 3,
               sender.ToString().c_str());
    if (m_PeerType != kServer)
        return;
    if ((mode & 3) == kRPCOthers || (mode & 3) == kRPCAll)
        RelayToOthers(name, data, kKitHighPriority, sender, timestamp, group);
    // Stored under the sender's player index, not the server's, so that RemoveRPCs can later find
    // the calls of that player.
    if ((mode & kRPCBuffered) != 0)
        AddToRPCBuffer(name, FindPlayerIndex(sender), viewID, group, data);
}

// Sends to each connected player except the excluded address, those marked disconnected and those
// whose send groups do not include group. A failed send is logged and the loop goes on, so the
// caller does not learn of it.
void NetworkManager::RelayToOthers(const std::string& name, const KitBitStream& data, int32_t priority,
                                   const KitSystemAddress& excluded, uint64_t timestamp, int32_t group)
{
    // Iterates over a copy, so a change to m_Players during the sends cannot invalidate the loop.
    const std::vector<ConnectedPlayer> players = m_Players;
    for (const ConnectedPlayer& player : players)
    {
        if (player.address == excluded || !IsPlayerInSendGroup(player.address, group) || player.disconnected)
            continue;
        // Such a player is reached through the proxy: the packet goes to the proxy's address and
        // carries the player's own address as its final destination.
        if (player.relayed)
        {
            if (!m_Peer->RPCRelayed(name, data, priority, kReliableOrdered, 0, m_ProxyAddress, timestamp,
                                    kMsgProxyRelay, player.address))
                NetworkError("Couldn't send RPC function '%s' through proxy\n", name.c_str());
        }
        else if (!m_Peer->RPC(name, data, priority, kReliableOrdered, 0, player.address, false, timestamp))
        {
            NetworkError("Couldn't send RPC function '%s'\n", name.c_str());
        }
    }
}

void NetworkManager::RelayToTarget(const std::string& name, const KitBitStream& data, int32_t target)
{
    const ConnectedPlayer* player = GetPlayerByIndex(target);
    if (player == nullptr)
    {
        NetworkError("Couldn't relay RPC call '%s' because the player %d is not connected", name.c_str(),
                     target);
        return;
    }
    // Unlike RelayToOthers, which passes on the timestamp it is given, a forwarded targeted call
    // is stamped with the time of forwarding.
    const uint64_t now = KitGetTime();
    bool sent = false;
    if (player->relayed)
    {
        NetworkLog("Server sending proxied relay specific target RPC '%s' to %s", name.c_str(),
                   player->address.ToString().c_str());
        sent = m_Peer->RPCRelayed(name, data, kKitHighPriority, kReliableOrdered, 0, m_ProxyAddress, now,
                                  kMsgProxyRelay, player->address);
    }
    else
    {
        sent = m_Peer->RPC(name, data, kKitHighPriority, kReliableOrdered, 0, player->address, false, now);
    }
    if (!sent)
        NetworkError("Couldn't relay RPC call '%s'", name.c_str());
}

void NetworkManager::AddToRPCBuffer(const std::string& name, int32_t playerIndex, const NetworkViewID& viewID,
                                    int32_t group, const KitBitStream& data)
{
    // The entry owns copies of the name and the data, so it stays valid after the packet or the
    // caller's stream is gone. Entries are appended, and SendBufferedRPCs replays them in that
    // order.
    BufferedRPC entry;
    entry.name = name;
    entry.viewID = viewID;
    entry.playerIndex = playerIndex;
    entry.group = group;
    // Rounded up to whole bytes.
    entry.data = KitBitStream(data.GetBytes().data(), data.GetBytes().size());
    m_RPCBuffer.push_back(std::move(entry));
    NetworkInfo("Added RPC '%s' to buffer.", name.c_str());
}

void NetworkManager::SendBufferedRPCs(const ConnectedPlayer& player)
{
    // One timestamp serves the whole replay, so the receiver sees the time of sending and not the
    // time of the original calls.
    const uint64_t now = KitGetTime();
    for (const BufferedRPC& entry : m_RPCBuffer)
    {
        if (player.relayed)
        {
            if (!m_Peer->RPCRelayed(entry.name, entry.data, kKitHighPriority, kReliableOrdered, 0,
                                    m_ProxyAddress, now, kMsgProxyRelay, player.address))
                LogMessage("Couldn't send buffered RPCs to proxied client", 0, __FILE__, __LINE__,
                           kLogModeError, GetInstanceID());
        }
        else if (!m_Peer->RPC(entry.name, entry.data, kKitHighPriority, kReliableOrdered, 0, player.address,
                              false, now))
        {
            LogMessage("Couldn't send buffered RPCs to client", 0, __FILE__, __LINE__, kLogModeError,
                       GetInstanceID());
        }
    }
}

// A client only asks the server; a server filters its own buffer. All three conditions must hold,
// where index -1 and a default view id match anything: (3, default id, 4) removes what player 3
// buffered in group 2, whatever the view.
void NetworkManager::RemoveRPCs(int32_t playerIndex, const NetworkViewID& viewID, uint32_t groupMask)
{
    if (m_PeerType == kClient)
    {
        m_BitStream.Reset();
        // ReceiveRemoveRPCs reads these fields in the same order: message byte, player index, view
        // id and group mask. A change here has to be made there too.
        m_BitStream.Write(uint8_t(kMsgRemoveRPCs));
        m_BitStream.Write(playerIndex);
        NetworkViewID id = viewID;
        StateStreamPacker(m_BitStream, false).SerializeViewID(id);
        m_BitStream.Write(groupMask);
        if (m_Peer->Send(m_BitStream, kKitHighPriority, kReliableOrdered, 0, m_ServerAddress, false))
            NetworkInfo("Sent remove RPCs player command to server");
        else
            NetworkError("Failed to send remove RPCs command to network");
        return;
    }
    const NetworkViewID none;
    int32_t removed = 0;
    // The index advances only when nothing is erased, since erasing moves the next entry into the
    // current position.
    for (size_t i = 0; i < m_RPCBuffer.size();)
    {
        const BufferedRPC& entry = m_RPCBuffer[i];
        if (GroupBit(groupMask, entry.group) && (viewID == none || entry.viewID == viewID) &&
            (playerIndex == -1 || entry.playerIndex == playerIndex))
        {
            // Logged before the erase, because entry is a reference into the vector and would no
            // longer name this element afterwards.
            NetworkInfo("RPC %s with %s, player ID %d and group %d, removed from RPC buffer.",
                        entry.name.c_str(), NetworkViewIDToString(entry.viewID).c_str(), entry.playerIndex,
                        entry.group);
            m_RPCBuffer.erase(m_RPCBuffer.begin() + ptrdiff_t(i));
            ++removed;
            continue;
        }
        ++i;
    }
    NetworkInfo("%d RPC function were removed with RemoveRPC", removed);
}

void NetworkManager::ReceiveRemoveRPCs()
{
    // Skips the message byte that RemoveRPCs writes in front of the fields.
    m_BitStream.IgnoreBytes(1);
    int32_t playerIndex = -1;
    NetworkViewID viewID;
    uint32_t mask = 0;
    m_BitStream.Read(playerIndex);
    StateStreamPacker reader(m_BitStream, true);
    reader.SerializeViewID(viewID);
    m_BitStream.Read(mask);
    // On a client, RemoveRPCs would send the command off again instead of filtering a buffer, so
    // the request is dropped there.
    if (m_PeerType == kServer)
        RemoveRPCs(playerIndex, viewID, mask);
}

// Builds the packet that ReceiveScriptRPC parses. It never runs the call on this host, not even
// for kRPCAll. A server returns true for untargeted calls even if single sends fail, as
// RelayToOthers only logs those.
bool NetworkManager::SendRPC(const std::string& name, const NetworkViewID& viewID, int32_t mode,
                             int32_t target, const KitBitStream& parameters)
{
    if (m_PeerType == kDisconnected)
        return false;
    KitBitStream call;
    NetworkViewID id = viewID;
    StateStreamPacker(call, false).SerializeViewID(id);
    call.WriteBits(uint32_t(mode), kModeBits);
    const bool toTarget = (mode & 3) == kRPCTarget;
    if (toTarget)
    {
        // A client asks the server to forward; a server sends to the target itself.
        call.WriteBit(m_PeerType == kClient);
        if (m_PeerType == kClient)
            call.Write(target);
    }
    // Reading would move the position of the const parameters, so a fresh stream over their bytes
    // is used. It is given the written bit count, which keeps the padding of the last byte out of
    // the packet.
    KitBitStream copy(parameters.GetBytes().data(), parameters.GetBytes().size(),
                      parameters.GetWrittenBits());
    call.WriteUnreadBitsOf(copy);
    const uint64_t now = KitGetTime();
    // A client sends untargeted and buffered calls to the server as well; relaying and buffering
    // them happens there, in RelayRPC.
    if (m_PeerType == kClient)
        return m_Peer->RPC(name, call, kKitHighPriority, kReliableOrdered, 0, m_ServerAddress, false, now);
    if (toTarget)
    {
        const ConnectedPlayer* player = GetPlayerByIndex(target);
        if (player == nullptr)
        {
            NetworkError("Couldn't relay RPC call '%s' because the player %d is not connected", name.c_str(),
                         target);
            return false;
        }
        return m_Peer->RPC(name, call, kKitHighPriority, kReliableOrdered, 0, player->address, false, now);
    }
    // A view that does not exist on the server is no failure: the call then goes out in group 0.
    NetworkView* view = FindView(viewID);
    const int32_t group = view != nullptr ? view->GetGroup() : 0;
    // The default address is passed as the excluded one because the call starts here and has no
    // sending player to leave out.
    if ((mode & 3) == kRPCOthers || (mode & 3) == kRPCAll)
        RelayToOthers(name, call, kKitHighPriority, KitSystemAddress(), now, group);
    if ((mode & kRPCBuffered) != 0)
        AddToRPCBuffer(name, m_PlayerID, viewID, group, call);
    return true;
}

// --- View-id batches -------------------------------------------------------------------------------

NetworkViewID NetworkManager::AllocateViewID()
{
    NetworkViewID viewID;
    uint32_t id = 0;
    if (m_PeerType == kServer)
    {
        // The server takes batches of its own from the owners table; id 0 is the unassigned id.
        for (;;)
        {
            // Drops used-up ranges from the front, so that the range taken below has at least one
            // id left.
            while (!m_ServerBatchRanges.empty() && m_ServerBatchRanges.front().second == 0)
                m_ServerBatchRanges.erase(m_ServerBatchRanges.begin());
            if (m_ServerBatchRanges.empty())
            {
                const uint32_t size = uint32_t(m_ViewIDAllocator.GetBatchSize());
                const int32_t batch = m_ViewIDAllocator.AllocateBatch(m_PlayerID);
                // A range is stored as its first id and the number of ids left. With a batch size
                // of 100, batch 2 becomes (200, 100) and covers ids 200 to 299.
                m_ServerBatchRanges.emplace_back(uint32_t(batch) * size, size);
            }
            auto& range = m_ServerBatchRanges.front();
            id = range.first++;
            --range.second;
            // Batch 0 starts with id 0, which is used up here but not handed out; the loop then
            // takes 1.
            if (id != 0)
            {
                viewID.id = id;
                return viewID;
            }
        }
    }
    // Without a server or client role there is no source of ids, and the caller gets the default
    // view id.
    if (m_PeerType != kClient)
        return viewID;
    // Runs until a nonzero id turns up or the allocator is empty. In the second case the client
    // returns the default view id, so callers have to be ready for it.
    while (m_ViewIDAllocator.AllocateViewID(id))
    {
        if (id != 0)
        {
            viewID.id = id;
            break;
        }
    }
    // Counts the batches already asked for as if they had arrived, so that each allocation does
    // not send another request. With 40 ids available, one request open and batches of 50 the
    // result is 90; a minimum of 100 would trigger one more request. The 64-bit product avoids
    // overflow.
    const int64_t expected =
        m_ViewIDAllocator.GetAvailableCount() +
        int64_t(m_ViewIDAllocator.GetOutstandingRequests()) * m_ViewIDAllocator.GetBatchSize();
    if (expected < m_ViewIDAllocator.GetMinimumAvailable())
    {
        KitBitStream none;
        // Only a request that was really sent is counted as outstanding; a failed one is tried
        // again at the next allocation.
        if (m_Peer->RPC("__RPCRequestViewIDBatch", none, kKitHighPriority, kReliableOrdered, 0,
                        m_ServerAddress, false, 0))
            m_ViewIDAllocator.AddOutstandingRequest();
    }
    return viewID;
}

void NetworkManager::RequestViewIDBatchReceived(const KitRPCParameters& parameters)
{
    const int32_t playerIndex = FindPlayerIndex(parameters.sender);
    if (playerIndex == -1)
    {
        NetworkError("Failed to send RPC batch to because he is not in the player list!");
        return;
    }
    // The batch is allocated under the requesting player's index, which is why a sender missing
    // from the player list was turned away above.
    const int32_t batch = m_ViewIDAllocator.AllocateBatch(playerIndex);
    KitBitStream data;
    // Only the batch index travels. The client works out the ids from it with its own batch size,
    // so both sides must use the same size or their ids would overlap.
    data.Write(int32_t(batch));
    if (m_Peer->RPC("__RPCReceiveViewIDBatch", data, kKitHighPriority, kReliableOrdered, 0, parameters.sender,
                    false, 0))
        NetworkLog("Sent batch %d of size %d to %d\n", batch, m_ViewIDAllocator.GetBatchSize(), playerIndex);
    else
        NetworkError("Failed to send RPC batch to client!");
}

void NetworkManager::ReceiveViewIDBatchReceived(const KitRPCParameters& parameters)
{
    KitBitStream data(parameters.input, (parameters.numberOfBitsOfData + 7) / 8,
                      parameters.numberOfBitsOfData);
    int32_t batch = 0;
    // Batches are accepted only from the server's address and with an index of at least 0. A
    // refused one leaves the allocator and its count of open requests unchanged.
    if (!data.Read(batch) || batch < 0 || parameters.sender != m_ServerAddress)
    {
        NetworkError("Failed receiving RPC batch index");
        return;
    }
    m_ViewIDAllocator.AddBatch(batch);
    // Closes one request counted in AllocateViewID. Without it the expected supply there would
    // stay too high and new requests would come too late.
    m_ViewIDAllocator.ReceivedRequestedBatch();
}

// --- Network instantiate and destroy --------------------------------------------------------------------

void NetworkManager::SetPrefab(const NetworkAssetGUID& guid, GameObject* prefab)
{
    // Both directions are kept in step here. A null prefab is filed under instance id 0, and a
    // lookup of its guid then yields null, which NetworkInstantiateReceived reports.
    m_AssetToPrefab[guid] = PPtr<GameObject>(prefab);
    m_PrefabToAsset[prefab != nullptr ? prefab->GetInstanceID() : 0] = guid;
}

namespace
{
// The network views of a hierarchy: depth first, a game object's views in component order before
// its children in child order.
void CollectViews(GameObject& gameObject, std::vector<int32_t>& views)
{
    // View ids are matched to views by position alone, so the sender must have listed its ids in
    // this same order. Instance ids are collected rather than pointers, so that each view can be
    // looked up afresh when its id is assigned.
    for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
        if (auto* view = dynamic_cast<NetworkView*>(&gameObject.GetComponentAtIndex(i)))
            views.push_back(view->GetInstanceID());
    Transform* transform = gameObject.QueryComponent<Transform>();
    if (transform == nullptr)
        return;
    for (size_t i = 0; i < transform->GetChildrenCount(); ++i)
        CollectViews(transform->GetChild(i).GetGameObject(), views);
}
} // namespace

void NetworkManager::NetworkInstantiateReceived(const KitRPCParameters& parameters)
{
    const size_t byteCount = (parameters.numberOfBitsOfData + 7) / 8;
    KitBitStream data(parameters.input, byteCount, parameters.numberOfBitsOfData);
    StateStreamPacker reader(data, true);
    // The group is the first field, so a call from an unknown player or for a disabled group is
    // dropped before the rest is parsed.
    int32_t group = 0;
    reader.SerializeInt(group);
    const ConnectedPlayer* player = GetPlayerByAddress(parameters.sender);
    if (!reader.IsOk() || player == nullptr || !GroupBit(player->receiveGroups, group))
    {
        NetworkInfo("Network.Instantiate was ignored since the group of the network view is disabled.");
        return;
    }
    // Reading restarts at the first bit, so the group is read a second time below before the
    // fields that follow it.
    data.ResetReadPosition();
    NetworkAssetGUID guid;
    char componentIndex = 0;
    Vector3f position(0, 0, 0);
    Quaternionf rotation(0, 0, 0, 1);
    int32_t count = 0;
    reader.SerializeInt(group);
    // The packer has no unsigned call in use here, so each word travels as a signed integer and is
    // cast back with its bits unchanged.
    for (uint32_t& word : guid.data)
    {
        int32_t value = 0;
        reader.SerializeInt(value);
        word = uint32_t(value);
    }
    reader.SerializeChar(componentIndex);
    reader.SerializeVector3(position, -1.0f);
    reader.SerializeQuaternion(rotation, -1.0f);
    reader.SerializeInt(count);
    std::vector<NetworkViewID> ids;
    // The list grows only with ids that were really read, so a large count does not reserve
    // memory, and a negative one gives no ids. Data that ends early leaves a shorter list, which
    // is compared with the views below.
    for (int32_t i = 0; i < count && reader.IsOk(); ++i)
    {
        NetworkViewID id;
        reader.SerializeViewID(id);
        if (reader.IsOk())
            ids.push_back(id);
    }
    const auto found = m_AssetToPrefab.find(guid);
    if (found == m_AssetToPrefab.end())
    {
        NetworkError(
            "Network.Instantiate on the receiving client failed because the asset couldn't be found in the "
            "project");
        return;
    }
    GameObject* prefab = found->second;
    // The guid may be known while its object is missing, so the stored pointer has to be tested as
    // well.
    if (prefab == nullptr)
    {
        NetworkError("Network.Instantiate sent component but found asset is not a prefab.");
        return;
    }
    // char may be signed, in which case 255 arrives as -1; the cast restores the value before it
    // is compared.
    const uint8_t index = uint8_t(componentIndex);
    if (index != kWholePrefab && size_t(index) >= prefab->GetComponentCount())
    {
        NetworkError("Network.Instantiate component index is out of bounds.");
        return;
    }
    Object& source = index == kWholePrefab ? static_cast<Object&>(*prefab)
                                           : static_cast<Object&>(prefab->GetComponentAtIndex(index));
    Object* clone = InstantiateObject(source, position, rotation);
    // The clone is a game object or a component, depending on the source. For a component its game
    // object becomes the root, so that the views of the whole hierarchy are found.
    GameObject* root = dynamic_cast<GameObject*>(clone);
    if (root == nullptr)
        if (auto* component = dynamic_cast<Vexel::Component*>(clone))
            root = component->GetGameObjectPtr();
    if (root == nullptr)
        return;
    std::vector<int32_t> views;
    CollectViews(*root, views);
    size_t assigned = 0;
    for (int32_t id : views)
    {
        // With fewer ids than views, the remaining views keep the id they were cloned with.
        if (assigned == ids.size())
            break;
        if (auto* view = dynamic_cast<NetworkView*>(Object::IDToPointer(id)))
            view->SetViewID(ids[assigned]);
        // Advances even if the view can no longer be found, so the later views still get the ids
        // meant for them.
        ++assigned;
    }
    // A mismatch is reported, but the new object stays, the scripts are told and the call is
    // relayed.
    if (views.size() != ids.size())
        NetworkError("Network.Instantiate received non-matching number of view id's as contained in prefab");

    if (const auto& instantiated = GetNetworkScriptCalls().networkInstantiate)
    {
        NetworkMessageInfoRecord info;
        info.timestamp = double(parameters.remoteTimestamp) / 1000.0;
        info.sender = FindPlayerIndex(parameters.sender);
        instantiated(root->GetInstanceID(), info);
        // The scripts may have shut the networking down.
        if (GetNetworkManagerPtr() != this)
            return;
    }

    // Relayed from the start of the packet, since data has been consumed. It goes to the others
    // and into the server's buffer, so that players who join later create the object as well. It
    // is filed under the default view id, so removal by a specific view does not match it.
    KitBitStream whole(parameters.input, byteCount, parameters.numberOfBitsOfData);
    RelayRPC("__RPCNetworkInstantiate", kRPCAll | kRPCBuffered, NetworkViewID(), group,
             parameters.remoteTimestamp, parameters.sender, whole);
}

void NetworkManager::NetworkDestroyReceived(const KitRPCParameters& parameters)
{
    const size_t byteCount = (parameters.numberOfBitsOfData + 7) / 8;
    KitBitStream data(parameters.input, byteCount, parameters.numberOfBitsOfData);
    NetworkViewID viewID;
    StateStreamPacker(data, true).SerializeViewID(viewID);
    NetworkLog("Network destroying view ID '%s'", NetworkViewIDToString(viewID).c_str());
    // Used for relaying when the view does not exist here.
    int32_t group = 0;
    if (NetworkView* view = FindView(viewID))
    {
        // The group has to be read first, because destroying the game object takes the view with
        // it.
        group = view->GetGroup();
        if (GameObject* gameObject = view->GetGameObjectPtr())
            DestroyObjectImmediate(gameObject);
    }
    else
    {
        NetworkError(
            "Couldn't perform remote Network.Destroy because the network view '%s' could not be located.",
            NetworkViewIDToString(viewID).c_str());
    }
    // The server passes the call on even if it could not find the view itself, as other players
    // may still have the object. The sender is left out.
    if (m_PeerType == kServer)
    {
        KitBitStream whole(parameters.input, byteCount, parameters.numberOfBitsOfData);
        RelayToOthers("__RPCNetworkDestroy", whole, kKitHighPriority, parameters.sender,
                      parameters.remoteTimestamp, group);
    }
}
