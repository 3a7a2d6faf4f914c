// A server and two clients in one process over the kit's loopback network: the handshake and
// player indices, message dispatch, view-id batches, state synchronization of network views
// (initial state, deltas, owners), and remote procedure calls with their relay and buffer.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Platform/NetworkKit/KitBitStream.h"
#include "Platform/NetworkKit/KitPeer.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkRPC.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/StateStreamPacker.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TestRuntime.h"

namespace NetSessionTests
{
uint64_t g_Now = 1000000;
uint64_t Now()
{
    return g_Now;
}

struct Message
{
    std::string name;
    int32_t value;
    bool operator==(const Message& other) const { return name == other.name && value == other.value; }
};

// A delivered state message: who sent it to whom, its id and view id.
struct StateDelivery
{
    uint16_t from;
    uint16_t to;
    uint8_t id;
    NetworkViewID viewID;
};

constexpr uint16_t kServerPort = 27001;

class NetworkSession : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
        SetKitTimeOverride(&Now);
        server = Make(0);
        a = Make(1);
        b = Make(2);
        KitLoopbackNetwork::Default().SetDeliveryObserver(
            [this](const KitSystemAddress& from, const KitSystemAddress& to, const std::vector<uint8_t>& data)
            {
                if (data.size() < 11 || data[0] != kIdTimestamp || (data[9] != 127 && data[9] != 128))
                    return;
                KitBitStream stream(data.data() + 10, data.size() - 10);
                NetworkViewID id;
                StateStreamPacker(stream, true).SerializeViewID(id);
                states.push_back({from.port, to.port, data[9], id});
            });
    }
    void TearDown() override
    {
        KitLoopbackNetwork::Default().SetDeliveryObserver(nullptr);
        SetRPCInvoker(nullptr);
        for (NetworkManager* manager : {server, a, b, c})
            if (manager != nullptr)
                manager->Disconnect(0, true);
        SetKitTimeOverride(nullptr);
        StopTestEngine();
    }

    NetworkManager* Make(int slot)
    {
        Object* object =
            Object::Produce(NetworkManager::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault);
        object->Reset();
        auto* manager = static_cast<NetworkManager*>(object);
        manager->SetMessageObserver(
            [this, slot](const MessageIdentifier& message, int32_t value) {
                messages[slot].push_back({message.messageName, value});
            });
        return manager;
    }
    void Use(NetworkManager* manager) { SetManagerPtrInContext(ManagerContext::kNetworkManager, manager); }
    void Update(NetworkManager* manager)
    {
        if (manager == nullptr)
            return;
        Use(manager);
        manager->NetworkUpdate();
    }
    // Every peer updates in turn, 100 ms apart (more than one state send interval).
    void Pump(int rounds = 3)
    {
        for (int i = 0; i < rounds; ++i)
        {
            g_Now += 100;
            for (NetworkManager* manager : {server, a, b, c})
                Update(manager);
        }
    }
    void StartServer()
    {
        Use(server);
        ASSERT_EQ(server->InitializeServer(8, kServerPort), 0);
    }
    void Join(NetworkManager* client)
    {
        Use(client);
        ASSERT_EQ(client->Connect("127.0.0.1", kServerPort, ""), 0);
        Pump();
    }
    // A game object with a Transform and a NetworkView that observes it, for the manager in use.
    NetworkView* MakeView(NetworkManager* manager, const NetworkViewID& id, int32_t mode = 1)
    {
        Use(manager);
        GameObject* gameObject = CreateGameObject("Runner", "Transform", "NetworkView", nullptr);
        auto* view = gameObject->QueryComponent<NetworkView>();
        view->SetObserved(gameObject->QueryComponent<Transform>());
        view->SetStateSynchronization(mode);
        view->SetViewID(id);
        return view;
    }
    uint16_t PortOf(NetworkManager* manager) { return manager->GetPeer().GetLocalPort(); }
    std::vector<uint8_t> StatesTo(NetworkManager* manager, const NetworkViewID& id)
    {
        std::vector<uint8_t> ids;
        for (const StateDelivery& state : states)
            if (state.to == PortOf(manager) && state.viewID == id)
                ids.push_back(state.id);
        return ids;
    }
    bool Received(int slot, const Message& message)
    {
        for (const Message& m : messages[slot])
            if (m == message)
                return true;
        return false;
    }

    NetworkManager* server = nullptr;
    NetworkManager* a = nullptr;
    NetworkManager* b = nullptr;
    NetworkManager* c = nullptr;
    std::vector<Message> messages[4];
    std::vector<StateDelivery> states;
};

// The first player gets index 1 and the next 2, each with two batches of 50 ids; a player that
// leaves is announced, its index is not given out again, and its init index is reused.
TEST_F(NetworkSession, PlayersGetIndicesInOrderAndLeave)
{
    StartServer();
    EXPECT_TRUE(Received(0, {"OnServerInitialized", 0}));
    EXPECT_EQ(server->GetPeerType(), kServer);
    Join(a);
    Join(b);
    EXPECT_EQ(a->GetPlayerID(), 1);
    EXPECT_EQ(b->GetPlayerID(), 2);
    EXPECT_EQ(a->GetPeerType(), kClient);
    EXPECT_TRUE(Received(1, {"OnConnectedToServer", 0}));
    EXPECT_TRUE(Received(0, {"OnPlayerConnected", 1}));
    EXPECT_TRUE(Received(0, {"OnPlayerConnected", 2}));
    ASSERT_EQ(server->GetPlayers().size(), 2u);
    EXPECT_EQ(server->GetPlayers()[0].initIndex, 0);
    EXPECT_EQ(server->GetPlayers()[1].initIndex, 1);
    EXPECT_EQ(a->GetViewIDAllocator().GetOwnBatches(), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(b->GetViewIDAllocator().GetOwnBatches(), (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(server->GetViewIDOwner({0, 120, NetworkViewID::kAllocated}), 2);
    EXPECT_EQ(a->GetViewIDOwner({0, 60, NetworkViewID::kAllocated}), 1);
    EXPECT_EQ(a->GetViewIDOwner({0, 120, NetworkViewID::kAllocated}), 0) << "the server's, seen by a client";
    EXPECT_EQ(std::string(server->GetIPAddress(1).c_str()), "127.0.0.1");
    EXPECT_EQ(server->GetPort(1), PortOf(a));
    EXPECT_EQ(std::string(server->GetGUID(1).c_str()), std::to_string(a->GetPeer().GetGuid()));
    EXPECT_EQ(std::string(a->GetGUID(-2).c_str()), "0") << "-2 is not in a client's table";

    Use(a);
    a->Disconnect(200, true);
    EXPECT_TRUE(Received(1, {"OnDisconnectedFromServer", 19}));
    EXPECT_EQ(a->GetPlayerID(), -1);
    Pump();
    EXPECT_TRUE(Received(0, {"OnPlayerDisconnected", 1}));
    ASSERT_EQ(server->GetPlayers().size(), 1u);
    c = Make(3);
    Join(c);
    EXPECT_EQ(c->GetPlayerID(), 3) << "indices are not reused";
    EXPECT_EQ(server->GetPlayers()[1].initIndex, 0) << "init indices are";

    // A disconnect of a peer that is neither server nor client sends nothing.
    const size_t before = messages[1].size();
    Use(a);
    a->Disconnect(0, true);
    EXPECT_EQ(messages[1].size(), before);
}

// Ids are read after the timestamp prefix only when the packet holds it whole; unknown ids and
// packets from nobody are logged and dropped.
TEST_F(NetworkSession, PacketsAreDispatchedByTheirId)
{
    StartServer();
    LogCapture log;
    KitPacket shortStamp;
    shortStamp.systemAddress = KitSystemAddress::Loopback(999);
    shortStamp.data = {27, 1, 2, 3};
    server->ProcessPacket(shortStamp);
    EXPECT_TRUE(log.Contains("Unhandled message 27 from 127.0.0.1:999"));

    KitPacket longStamp = shortStamp;
    longStamp.data = {27, 0, 0, 0, 0, 0, 0, 0, 0, 19};
    server->ProcessPacket(longStamp);
    EXPECT_TRUE(log.Contains("A client which was not in the connected player list disconnected. ???"))
        << "dispatched by byte 9: a disconnection";

    KitPacket unknown = shortStamp;
    unknown.data = {200, 1};
    server->ProcessPacket(unknown);
    EXPECT_TRUE(log.Contains("Unhandled message 200 from 127.0.0.1:999"));

    // A batch from someone other than the server is refused and changes nothing.
    Join(a);
    const size_t batches = a->GetViewIDAllocator().GetOwnBatches().size();
    KitBitStream data;
    data.Write(int32_t(9));
    KitPacket batch;
    batch.systemAddress = KitSystemAddress::Loopback(999);
    batch.data = KitPeer::BuildRPCPacket("__RPCReceiveViewIDBatch", data.GetBytes().data(), 32, 0);
    Use(a);
    a->ProcessPacket(batch);
    EXPECT_TRUE(log.Contains("Failed receiving RPC batch index"));
    EXPECT_EQ(a->GetViewIDAllocator().GetOwnBatches().size(), batches);
}

// The server's view goes to both clients: the initial state first, then deltas, and a moved
// transform arrives; a client's own view goes only to the server, which passes it to every
// player but the owner; a client never sends a view it does not own.
TEST_F(NetworkSession, ViewsSynchronizeTheirTransforms)
{
    StartServer();
    Join(a);
    Join(b);
    Use(server);
    const NetworkViewID serverID = server->AllocateViewID();
    NetworkView* serverView = MakeView(server, serverID);
    NetworkView* viewOnA = MakeView(a, serverID);
    NetworkView* viewOnB = MakeView(b, serverID);
    EXPECT_EQ(viewOnA->GetOwnerAddress().binaryAddress, 0u) << "not owned by the client";

    Use(a);
    const NetworkViewID clientID = a->AllocateViewID();
    EXPECT_EQ(a->GetViewIDOwner(clientID), 1);
    NetworkView* ownOnA = MakeView(a, clientID);
    NetworkView* ownOnServer = MakeView(server, clientID);
    NetworkView* ownOnB = MakeView(b, clientID);
    EXPECT_EQ(ownOnServer->GetOwnerAddress(), a->GetPeer().GetInternalID());

    Transform* serverTransform = serverView->GetGameObject().QueryComponent<Transform>();
    SetLocalPosition(*serverTransform, Vector3f(5, 0, 0));
    Transform* ownTransform = ownOnA->GetGameObject().QueryComponent<Transform>();
    SetLocalPosition(*ownTransform, Vector3f(0, 3, 0));
    Pump();
    EXPECT_EQ(viewOnA->GetGameObject().QueryComponent<Transform>()->GetLocalPosition().x, 5.0f);
    EXPECT_EQ(viewOnB->GetGameObject().QueryComponent<Transform>()->GetLocalPosition().x, 5.0f);
    EXPECT_EQ(ownOnServer->GetGameObject().QueryComponent<Transform>()->GetLocalPosition().y, 3.0f);
    EXPECT_EQ(ownOnB->GetGameObject().QueryComponent<Transform>()->GetLocalPosition().y, 3.0f);

    SetLocalPosition(*serverTransform, Vector3f(5, 0, -2));
    Pump();
    EXPECT_EQ(viewOnA->GetGameObject().QueryComponent<Transform>()->GetLocalPosition().z, -2.0f);
    const std::vector<uint8_t> toA = StatesTo(a, serverID);
    ASSERT_GE(toA.size(), 2u);
    EXPECT_EQ(toA.front(), 128) << "the initial state first";
    for (size_t i = 1; i < toA.size(); ++i)
        EXPECT_EQ(toA[i], 127);
    EXPECT_TRUE(StatesTo(a, clientID).empty()) << "the server never sends the owner its own view";
    EXPECT_FALSE(StatesTo(b, clientID).empty());
    for (const StateDelivery& state : states)
    {
        EXPECT_FALSE(state.from == PortOf(b)) << "b owns no view";
        if (state.from == PortOf(a))
        {
            EXPECT_TRUE(state.viewID == clientID) << "a sends only its own view";
        }
    }

    // A view in group 5 is not sent to a player whose send groups lack it.
    serverView->SetGroup(5);
    ASSERT_NE(server->GetPlayerByIndex(2), nullptr);
    server->GetPlayerByIndex(2)->sendGroups &= ~(1u << 5);
    const size_t toBBefore = StatesTo(b, serverID).size();
    SetLocalPosition(*serverTransform, Vector3f(1, 1, 1));
    Pump();
    EXPECT_EQ(StatesTo(b, serverID).size(), toBBefore);
    EXPECT_EQ(viewOnA->GetGameObject().QueryComponent<Transform>()->GetLocalPosition().y, 1.0f);
}

// A mode-1 view drops an update that comes before any initial state; a mode-2 view takes it.
TEST_F(NetworkSession, UpdatesBeforeTheInitialStateAreDropped)
{
    StartServer();
    Join(a);
    const NetworkViewID id{0, 300, NetworkViewID::kAllocated};
    NetworkView* sender = MakeView(server, id);
    SetLocalPosition(*sender->GetGameObject().QueryComponent<Transform>(), Vector3f(7, 0, 0));
    KitBitStream message;
    Use(server);
    sender->Pack(message, nullptr, nullptr, kMsgStateUpdate);
    KitPacket packet;
    packet.systemAddress = server->GetPeer().GetInternalID();
    packet.data = message.GetBytes();

    NetworkView* reliable = MakeView(a, id, kNetworkSyncReliableDeltaCompressed);
    LogCapture log;
    a->ProcessPacket(packet);
    EXPECT_TRUE(log.Contains("but no initial state has ever been sent. Ignoring message."));
    EXPECT_EQ(reliable->GetGameObject().QueryComponent<Transform>()->GetLocalPosition().x, 0.0f);

    reliable->SetStateSynchronization(kNetworkSyncUnreliable);
    a->ProcessPacket(packet);
    EXPECT_EQ(reliable->GetGameObject().QueryComponent<Transform>()->GetLocalPosition().x, 7.0f);

    // From someone who is not a player it is ignored.
    a->SetDebugLevel(1);
    KitPacket stranger = packet;
    stranger.systemAddress = KitSystemAddress::Loopback(1);
    a->ProcessPacket(stranger);
    EXPECT_TRUE(
        log.Contains("Received state update for view 'AllocatedID: 300' and ignored it because the channel 0 "
                     "is disabled."));
}

struct RPCCall
{
    NetworkManager* at;
    std::string name;
    int32_t argument;
    int32_t sender;
};

// Mode 5 (others, buffered) from a client: the server relays it to the group, buffers it, then
// runs it; mode 4 is only buffered; a player that joins later gets every buffered call; mode 3
// with the relay flag goes to the one target, and an unknown target is logged.
TEST_F(NetworkSession, CallsAreRelayedBufferedAndReplayed)
{
    StartServer();
    Join(a);
    Join(b);
    const NetworkViewID id{0, 400, NetworkViewID::kAllocated};
    std::vector<RPCCall> calls;
    std::vector<size_t> bufferAtServerCall;
    std::vector<NetworkManager*> managers;
    auto invoker = [&](int32_t viewInstanceID, const std::string& name, KitBitStream& data,
                       const NetworkMessageInfoRecord& info)
    {
        NetworkManager* at = GetNetworkManagerPtr();
        std::vector<RPCArgument> arguments;
        ASSERT_TRUE(DecodeRPCArguments(data, {RPCParameterKind::kInt, RPCParameterKind::kMessageInfo}, info,
                                       arguments));
        EXPECT_NE(Object::IDToPointer(viewInstanceID), nullptr);
        calls.push_back({at, name, arguments[0].intValue, arguments[1].info.sender});
        if (at == server)
            bufferAtServerCall.push_back(server->GetRPCBuffer().size());
    };
    SetRPCInvoker(invoker);
    for (NetworkManager* manager : {server, a, b})
    {
        MakeView(manager, id);
        manager->RegisterRPC("Hit");
    }
    KitBitStream parameters;
    parameters.Write(int32_t(42));
    Use(a);
    ASSERT_TRUE(a->SendRPC("Hit", id, kRPCOthers | kRPCBuffered, 0, parameters));
    Pump();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].at, server);
    EXPECT_EQ(calls[0].argument, 42);
    EXPECT_EQ(calls[0].sender, 1);
    EXPECT_EQ(bufferAtServerCall, std::vector<size_t>{1}) << "buffered before it runs";
    EXPECT_EQ(calls[1].at, b) << "relayed to the other client";
    ASSERT_EQ(server->GetRPCBuffer().size(), 1u);

    calls.clear();
    Use(a);
    parameters = KitBitStream();
    parameters.Write(int32_t(7));
    ASSERT_TRUE(a->SendRPC("Hit", id, kRPCServer | kRPCBuffered, 0, parameters));
    Pump();
    ASSERT_EQ(calls.size(), 1u) << "mode 4 is not relayed";
    EXPECT_EQ(calls[0].at, server);
    EXPECT_EQ(server->GetRPCBuffer().size(), 2u);

    calls.clear();
    c = Make(3);
    Use(c);
    c->RegisterRPC("Hit");
    MakeView(c, id);
    Join(c);
    ASSERT_EQ(calls.size(), 2u) << "the joining player gets every buffered call";
    EXPECT_EQ(calls[0].at, c);
    EXPECT_EQ(calls[0].argument, 42);
    EXPECT_EQ(calls[1].argument, 7);

    calls.clear();
    LogCapture log;
    Use(a);
    ASSERT_TRUE(a->SendRPC("Hit", id, kRPCTarget, 2, parameters));
    ASSERT_TRUE(a->SendRPC("Hit", id, kRPCTarget, 9, parameters));
    Pump();
    ASSERT_EQ(calls.size(), 1u) << "forwarded, not run on the server";
    EXPECT_EQ(calls[0].at, b);
    EXPECT_TRUE(log.Contains("Couldn't relay RPC call 'Hit' because the player 9 is not connected"));

    // Removing everything on a client only asks the server; the server's own removal empties it.
    Use(a);
    a->RemoveRPCs(-1, NetworkViewID(), 0xFFFFFFFFu);
    EXPECT_EQ(server->GetRPCBuffer().size(), 2u);
    Pump(1);
    EXPECT_TRUE(server->GetRPCBuffer().empty());
}

// A short parameter has no encoding; a byte array of 3 reads an int32 3 and exactly 3 bytes.
TEST(NetworkRPCArguments, DecodingFollowsTheDeclaredTypes)
{
    KitBitStream data;
    data.Write(int32_t(3));
    const uint8_t bytes[3] = {9, 8, 7};
    data.WriteBytes(bytes, 3);
    data.Write(int32_t(-1));
    NetworkMessageInfoRecord info;
    info.sender = 4;
    std::vector<RPCArgument> arguments;
    ASSERT_TRUE(DecodeRPCArguments(
        data, {RPCParameterKind::kByteArray, RPCParameterKind::kMessageInfo, RPCParameterKind::kInt}, info,
        arguments));
    ASSERT_EQ(arguments.size(), 3u);
    EXPECT_EQ(arguments[0].arrayCount, 3);
    EXPECT_EQ(arguments[0].arrayBytes, (std::vector<uint8_t>{9, 8, 7}));
    EXPECT_EQ(arguments[1].info.sender, 4);
    EXPECT_EQ(arguments[2].intValue, -1);

    data.ResetReadPosition();
    EXPECT_FALSE(DecodeRPCArguments(data, {RPCParameterKind::kUnsupported}, info, arguments));
    data.ResetReadPosition();
    EXPECT_FALSE(DecodeRPCArguments(data, {RPCParameterKind::kIntArray}, info, arguments))
        << "3 ints need 12 bytes";
    KitBitStream huge;
    huge.Write(int32_t(0x7FFFFFFF));
    EXPECT_FALSE(DecodeRPCArguments(huge, {RPCParameterKind::kVector3Array}, info, arguments));

    KitBitStream round;
    RPCArgument text;
    text.kind = RPCParameterKind::kString;
    text.stringValue = "hello";
    RPCArgument position;
    position.kind = RPCParameterKind::kVector3;
    position.vector = Vector3f(1, 2, 3);
    EncodeRPCArguments(round, {text, position});
    ASSERT_TRUE(
        DecodeRPCArguments(round, {RPCParameterKind::kString, RPCParameterKind::kVector3}, info, arguments));
    EXPECT_EQ(arguments[0].stringValue, "hello");
    EXPECT_EQ(arguments[1].vector.z, 3.0f);
}

// A view without synchronization never sends but is found; a scene id taken by another view is
// renumbered above the highest one.
TEST_F(NetworkSession, UnsyncedViewsAndSceneIDs)
{
    StartServer();
    Join(a);
    const NetworkViewID id{0, 500, NetworkViewID::kAllocated};
    NetworkView* quiet = MakeView(server, id, kNetworkSyncOff);
    Pump();
    EXPECT_TRUE(StatesTo(a, id).empty());
    Use(server);
    EXPECT_EQ(server->FindView(id), quiet);

    // Scene ids are checked only while the world is not playing.
    SetIsWorldPlaying(false);
    LogCapture log;
    NetworkView* first = MakeView(server, NetworkViewID{0, 1, NetworkViewID::kScene});
    NetworkView* second = MakeView(server, NetworkViewID{0, 1, NetworkViewID::kScene});
    second->AwakeFromLoad(kAwakeFromLoadDefault);
    EXPECT_TRUE(log.Contains("Fixing invalid scene view ID SceneID: 1 Level Prefix: 0"));
    EXPECT_TRUE((first->GetViewID() == NetworkViewID{0, 1, NetworkViewID::kScene}));
    EXPECT_TRUE(second->GetViewID().IsSceneID());
    EXPECT_GT(second->GetViewID().id, 1u);
    SetIsWorldPlaying(true);
}

// Network.Instantiate: the prefab's views get the ids depth first; a count that does not match
// the prefab's views is logged either way; an unknown asset or a component index past the prefab
// is refused; the call then goes on to the other players.
TEST_F(NetworkSession, InstantiationAssignsTheIdsInHierarchyOrder)
{
    StartServer();
    Join(a);
    Join(b);
    Use(server);
    GameObject* prefab = CreateGameObject("Prefab", "Transform", "NetworkView", nullptr);
    for (const char* name : {"Left", "Right"})
    {
        GameObject* child = CreateGameObject(name, "Transform", "NetworkView", nullptr);
        SetParent(*child->QueryComponent<Transform>(), prefab->QueryComponent<Transform>(),
                  kSetParentKeepLocal);
    }
    NetworkAssetGUID guid;
    guid.data[0] = 0xA1;
    guid.data[3] = 7;
    for (NetworkManager* manager : {server, a, b})
        manager->SetPrefab(guid, prefab);

    auto call = [&](const NetworkAssetGUID& asset, uint8_t component, int32_t count)
    {
        KitBitStream data;
        StateStreamPacker writer(data, false);
        int32_t group = 0;
        writer.SerializeInt(group);
        for (uint32_t word : asset.data)
        {
            int32_t value = int32_t(word);
            writer.SerializeInt(value);
        }
        char index = char(component);
        writer.SerializeChar(index);
        Vector3f position(1, 2, 3);
        Quaternionf rotation(0, 0, 0, 1);
        writer.SerializeVector3(position, -1.0f);
        writer.SerializeQuaternion(rotation, -1.0f);
        writer.SerializeInt(count);
        for (int32_t i = 0; i < count; ++i)
        {
            NetworkViewID id{0, uint32_t(60 + i), NetworkViewID::kAllocated};
            writer.SerializeViewID(id);
        }
        Use(a);
        ASSERT_TRUE(a->GetPeer().RPC("__RPCNetworkInstantiate", data, kKitHighPriority, kReliableOrdered, 0,
                                     a->GetServerAddress(), false, KitGetTime()));
        Pump();
    };
    LogCapture log;
    call(guid, 255, 3);
    EXPECT_FALSE(log.Contains("non-matching number of view id's"));
    Use(server);
    NetworkView* root = server->FindView({0, 60, NetworkViewID::kAllocated});
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(std::string(root->GetGameObject().GetName()), "Prefab(Clone)");
    EXPECT_EQ(root->GetGameObject().QueryComponent<Transform>()->GetLocalPosition().z, 3.0f);
    NetworkView* right = server->FindView({0, 62, NetworkViewID::kAllocated});
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(std::string(right->GetGameObject().GetName()), "Right");
    EXPECT_EQ(server->GetRPCBuffer().size(), 1u) << "buffered as a call to all";
    Use(b);
    EXPECT_NE(b->FindView({0, 61, NetworkViewID::kAllocated}), nullptr) << "relayed to the other client";

    call(guid, 255, 2);
    EXPECT_TRUE(
        log.Contains("Network.Instantiate received non-matching number of view id's as contained in prefab"));
    LogCapture more;
    call(guid, 255, 4);
    EXPECT_TRUE(more.Contains(
        "Network.Instantiate received non-matching number of view id's as contained in prefab"));
    NetworkAssetGUID unknown;
    call(unknown, 255, 3);
    EXPECT_TRUE(
        more.Contains("Network.Instantiate on the receiving client failed because the asset couldn't be "
                      "found in the project"));
    call(guid, uint8_t(prefab->GetComponentCount()), 3);
    EXPECT_TRUE(more.Contains("Network.Instantiate component index is out of bounds."));

    // Network.Destroy from the client destroys the server's copy and goes on to the others.
    KitBitStream destroy;
    NetworkViewID target{0, 60, NetworkViewID::kAllocated};
    StateStreamPacker(destroy, false).SerializeViewID(target);
    Use(a);
    ASSERT_TRUE(a->GetPeer().RPC("__RPCNetworkDestroy", destroy, kKitHighPriority, kReliableOrdered, 0,
                                 a->GetServerAddress(), false, 0));
    const int32_t rootID = root->GetInstanceID();
    Pump();
    EXPECT_EQ(Object::IDToPointer(rootID), nullptr);
}

// Scripts called from the manager may destroy anything: an RPC that destroys its own view's game
// object, and a disconnect from inside "OnPlayerDisconnected", leave the manager consistent.
TEST_F(NetworkSession, ScriptsThatDestroyWhatCalledThem)
{
    StartServer();
    Join(a);
    Join(b);
    const NetworkViewID id{0, 450, NetworkViewID::kAllocated};
    int32_t runs = 0;
    SetRPCInvoker(
        [&](int32_t viewInstanceID, const std::string&, KitBitStream&, const NetworkMessageInfoRecord&)
        {
            ++runs;
            auto* view = dynamic_cast<NetworkView*>(Object::IDToPointer(viewInstanceID));
            ASSERT_NE(view, nullptr);
            DestroyObjectImmediate(view->GetGameObjectPtr());
        });
    for (NetworkManager* manager : {server, a, b})
    {
        MakeView(manager, id);
        manager->RegisterRPC("Explode");
    }
    KitBitStream none;
    Use(a);
    ASSERT_TRUE(a->SendRPC("Explode", id, kRPCOthers | kRPCBuffered, 0, none));
    ASSERT_TRUE(a->SendRPC("Explode", id, kRPCOthers, 0, none));
    LogCapture log;
    Pump();
    EXPECT_EQ(runs, 2) << "once on the server and once on b; the second call finds no view";
    EXPECT_TRUE(
        log.Contains("Could't invoke RPC function 'Explode' because the networkView 'AllocatedID: 450' "
                     "doesn't exist"));
    EXPECT_EQ(server->GetRPCBuffer().size(), 1u);

    server->SetMessageObserver(
        [this](const MessageIdentifier& message, int32_t)
        {
            if (std::string(message.messageName) == "OnPlayerDisconnected")
                server->Disconnect(0, true);
        });
    Use(b);
    b->Disconnect(200, true);
    Pump();
    EXPECT_EQ(server->GetPeerType(), kDisconnected);
    EXPECT_TRUE(server->GetPlayers().empty());
    EXPECT_TRUE(server->GetRPCBuffer().empty());
}

// Only the first script that accepts the call runs it: a mismatch (a short parameter) logs its
// text and tries the next; a missing script or a method without the attribute stops the call.
TEST(NetworkRPCInvocation, TheFirstMatchingScriptRuns)
{
    KitBitStream data;
    data.WriteBits(0b101, 3);
    data.Write(int32_t(11));
    const size_t header = 3;
    std::vector<std::string> ran;
    auto script = [&](const char* className, std::vector<RPCParameterKind> kinds)
    {
        RPCScriptCandidate candidate;
        candidate.className = className;
        candidate.hasMethod = true;
        candidate.hasRPCAttribute = true;
        candidate.parameters = std::move(kinds);
        candidate.call = [&ran, className](const std::vector<RPCArgument>& arguments)
        {
            ran.push_back(std::string(className) + ":" +
                          std::to_string(arguments.empty() ? 0 : arguments[0].intValue));
            return true;
        };
        return candidate;
    };
    NetworkMessageInfoRecord info;
    {
        LogCapture log;
        InvokeRPCOnScripts({script("ShortTaker", {RPCParameterKind::kUnsupported}),
                            script("IntTaker", {RPCParameterKind::kInt, RPCParameterKind::kMessageInfo}),
                            script("Late", {RPCParameterKind::kInt})},
                           "Hit", "Runner", data, header, info, 0);
        EXPECT_EQ(ran, std::vector<std::string>{"IntTaker:11"});
        EXPECT_TRUE(
            log.Contains("Failed to invoke arriving RPC method because the parameters didn't match the "
                         "function declaration. 'Hit' of 'ShortTaker'."));
    }
    ran.clear();
    {
        LogCapture log;
        RPCScriptCandidate plain = script("Plain", {RPCParameterKind::kInt});
        plain.hasRPCAttribute = false;
        InvokeRPCOnScripts({plain, script("Late", {RPCParameterKind::kInt})}, "Hit", "Runner", data, header,
                           info, 0);
        EXPECT_TRUE(ran.empty());
        EXPECT_TRUE(
            log.Contains("RPC call failed because the function 'Hit' in 'Plain' does not have the RPC "
                         "attribute."));
        RPCScriptCandidate missing;
        missing.scriptMissing = true;
        InvokeRPCOnScripts({missing, script("Late", {RPCParameterKind::kInt})}, "Hit", "Runner", data, header,
                           info, 0);
        EXPECT_TRUE(ran.empty());
        EXPECT_TRUE(
            log.Contains("RPC call failed because the script couldn't be loaded. The function was 'Hit'."));
        RPCScriptCandidate other;
        other.className = "Other";
        InvokeRPCOnScripts({other}, "Hit", "Runner", data, header, info, 0);
        EXPECT_TRUE(
            log.Contains("RPC call failed because the function 'Hit' does not exist in any script attached "
                         "to'Runner'"));
    }
}

// Script RPC names reach every manager: the one in its slot at once, later ones when made.
TEST_F(NetworkSession, ScriptRPCNamesReachEveryManager)
{
    // Registered names stay for the process: a repeated run takes a new one.
    static int runs = 0;
    const std::string name = "NetSessionJump" + std::to_string(++runs);
    Use(a);
    RegisterScriptRPCName(name.c_str());
    EXPECT_TRUE(a->GetPeer().IsRegisteredRPC(name));
    EXPECT_FALSE(b->GetPeer().IsRegisteredRPC(name));
    c = Make(3);
    EXPECT_TRUE(c->GetPeer().IsRegisteredRPC(name));
}

} // namespace NetSessionTests
