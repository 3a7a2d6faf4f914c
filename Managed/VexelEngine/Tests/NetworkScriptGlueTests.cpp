// The legacy networking's calls into scripts, with a server and a client in one process over the
// kit's loopback network: RPCs reaching the first script whose declared parameters match the data,
// "OnSerializeNetworkView" packing a script's state on the server and reading it on the client,
// "OnNetworkInstantiate" on a network-instantiated prefab, the connection messages, scripts that
// destroy what called them, and legacy Animation states synchronized through the animation module's provider.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <map>
#include <string>
#include <vector>
#include "EngineTests/NetInstantiateListener.h"
#include "EngineTests/NetStateScript.h"
#include "EngineTests/YieldsOnce.h"
#include "Managed/VexelEngine/Tests/EngineScriptsTest.h"
#include "Managed/VexelEngine/Tests/Managed/NetworkScripts.h"
#include "Managed/VexelEngine/Tests/Managed/StressScripts.h"
#include "Platform/NetworkKit/KitBitStream.h"
#include "Platform/NetworkKit/KitPeer.h"
#include "Runtime/Cil/AddComponentFromScripting.h"
#include "Runtime/Cil/CilBehaviour.h"
#include "Runtime/Cil/NetworkScriptBridge.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkRPC.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/StateStreamPacker.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Player/AnimationInterface.h"
#include "Runtime/Player/ModuleInterfaces.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "TestSupport/LogCapture.h"
#include "VexelEngine/BitStream.h"

namespace NetScriptGlueTests
{
uint64_t g_GlueNow = 5000000;
uint64_t GlueNow()
{
    return g_GlueNow;
}

constexpr uint16_t kGlueServerPort = 27101;
const char* const kGlueRPCNames[] = {"Hit",    "Narrow", "Bytes", "Place",  "Unmarked",
                                     "Vanish", "Steps",  "Fails", "Nowhere"};

// `count` animation states kept per Animation object: what the provider reads from and writes to.
class GlueAnimationProvider final : public IAnimationStateNetworkProvider
{
public:
    explicit GlueAnimationProvider(int32_t count) : count(count) {}
    int32_t GetStateCount(Object&) override { return count; }
    void ReadStates(Object& animation, AnimationStateNetworkRecord* destination, int32_t read) override
    {
        std::memcpy(destination, Of(animation).data(), size_t(read) * sizeof(AnimationStateNetworkRecord));
    }
    void WriteStates(Object& animation, const AnimationStateNetworkRecord* source, int32_t written) override
    {
        std::memcpy(Of(animation).data(), source, size_t(written) * sizeof(AnimationStateNetworkRecord));
        ++writes;
    }
    std::vector<AnimationStateNetworkRecord>& Of(Object& animation)
    {
        std::vector<AnimationStateNetworkRecord>& records = states[animation.GetInstanceID()];
        records.resize(size_t(count));
        return records;
    }

    int32_t count;
    std::map<int32_t, std::vector<AnimationStateNetworkRecord>> states;
    int32_t writes = 0;
};

class NetScriptGlue : public EngineScriptsTest
{
protected:
    void SetUp() override
    {
        EngineScriptsTest::SetUp();
        InstallNetworkScriptBridge();
        SetKitTimeOverride(&GlueNow);
        NetworkScriptRecords().clear();
        NetworkScriptHook() = nullptr;
        for (const char* name : kGlueRPCNames)
            RegisterScriptRPCName(name);
        server = Make();
        client = Make();
        Use(server);
        ASSERT_EQ(server->InitializeServer(8, kGlueServerPort), 0);
        Use(client);
        ASSERT_EQ(client->Connect("127.0.0.1", kGlueServerPort, ""), 0);
        Pump();
        ASSERT_EQ(client->GetPlayerIndex(), 1);
    }
    void TearDown() override
    {
        NetworkScriptHook() = nullptr;
        for (NetworkManager* manager : {server, client, extra})
            if (manager != nullptr)
            {
                Use(manager);
                manager->Disconnect(0, true);
            }
        SetManagerPtrInContext(ManagerContext::kNetworkManager, nullptr);
        RemoveNetworkScriptBridge();
        SetKitTimeOverride(nullptr);
        EngineScriptsTest::TearDown();
    }

    NetworkManager* Make()
    {
        Object* object =
            Object::Produce(NetworkManager::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault);
        object->Reset();
        return static_cast<NetworkManager*>(object);
    }
    void Use(NetworkManager* manager) { SetManagerPtrInContext(ManagerContext::kNetworkManager, manager); }
    // Every peer updates in turn, 100 ms apart (more than one state send interval).
    void Pump(int rounds = 3)
    {
        for (int i = 0; i < rounds; ++i)
        {
            g_GlueNow += 100;
            for (NetworkManager* manager : {server, client, extra})
                if (manager != nullptr)
                {
                    Use(manager);
                    manager->NetworkUpdate();
                }
        }
    }
    CilBehaviour* AddScript(GameObject& gameObject, const char* className)
    {
        EngineString error;
        Vexel::Component* component = AddComponentFromScripting(gameObject, TestClass(className), &error);
        EXPECT_NE(component, nullptr) << className << ": " << error.c_str();
        return static_cast<CilBehaviour*>(component);
    }
    // A game object "Runner" with a Transform, a NetworkView with the id and the scripts, for the
    // manager; the view observes its Transform.
    NetworkView* MakeView(NetworkManager* manager, const NetworkViewID& id,
                          std::initializer_list<const char*> scripts, int32_t mode = 1)
    {
        Use(manager);
        GameObject* gameObject = CreateGameObject("Runner", "Transform", "NetworkView", nullptr);
        for (const char* script : scripts)
            AddScript(*gameObject, script);
        auto* view = gameObject->QueryComponent<NetworkView>();
        view->SetObserved(gameObject->QueryComponent<Transform>());
        view->SetStateSynchronization(mode);
        view->SetViewID(id);
        return view;
    }
    void CallOnServer(const char* name, const NetworkViewID& id, const KitBitStream& parameters)
    {
        Use(client);
        ASSERT_TRUE(client->SendRPC(name, id, kRPCServer, 0, parameters));
        Pump();
    }
    bool Recorded(const std::string& text) const
    {
        for (const std::string& record : NetworkScriptRecords())
            if (record == text)
                return true;
        return false;
    }
    static EngineTests_NetStateScript_t* StateOf(NetworkView& view)
    {
        auto* script = view.GetGameObject().QueryComponent<CilBehaviour>();
        return script != nullptr
                   ? reinterpret_cast<EngineTests_NetStateScript_t*>(script->GetCachedScriptingObject())
                   : nullptr;
    }

    // The data of "__RPCNetworkInstantiate" for the whole prefab of that asset at the origin, group 0.
    static KitBitStream InstantiateCall(const NetworkAssetGUID& guid, const std::vector<NetworkViewID>& ids)
    {
        KitBitStream data;
        StateStreamPacker writer(data, false);
        int32_t group = 0;
        writer.SerializeInt(group);
        for (uint32_t word : guid.data)
        {
            int32_t value = int32_t(word);
            writer.SerializeInt(value);
        }
        char index = char(255);
        writer.SerializeChar(index);
        Vector3f position(0, 0, 0);
        Quaternionf rotation(0, 0, 0, 1);
        writer.SerializeVector3(position, -1.0f);
        writer.SerializeQuaternion(rotation, -1.0f);
        int32_t count = int32_t(ids.size());
        writer.SerializeInt(count);
        for (NetworkViewID id : ids)
            writer.SerializeViewID(id);
        return data;
    }
    void InstantiateOnServer(const KitBitStream& data)
    {
        Use(client);
        ASSERT_TRUE(client->GetPeer().RPC("__RPCNetworkInstantiate", data, kKitHighPriority, kReliableOrdered,
                                          0, client->GetServerAddress(), false, KitGetTime()));
        Pump();
    }

    NetworkManager* server = nullptr;
    NetworkManager* client = nullptr;
    // A third peer some tests connect.
    NetworkManager* extra = nullptr;
};

// Puts a stand-in animation provider in place for a scope.
struct ProviderInPlace
{
    explicit ProviderInPlace(IAnimationStateNetworkProvider* provider)
        : previous(GetIAnimationStateNetworkProvider())
    {
        SetIAnimationStateNetworkProvider(provider);
    }
    ~ProviderInPlace() { SetIAnimationStateNetworkProvider(previous); }
    IAnimationStateNetworkProvider* previous;
};

// The first script whose method has the RPC attribute and whose declared parameters match runs the
// call, with the sender and the timestamp in its message info; a parameter no call can carry
// (short) is refused and the next script's method runs, as it does after a method that raised; an
// enumerator the method returns runs as a coroutine; a byte array reads its int32 count and
// exactly that many bytes, other arrays as many elements' bytes; a string and a Vector3 arrive as
// the sending side encoded them.
TEST_F(NetScriptGlue, CallsReachTheFirstScriptWhoseParametersMatch)
{
    const NetworkViewID id{0, 300, NetworkViewID::kAllocated};
    MakeView(server, id, {"NetRpcTarget", "NetRpcSecond"});
    LogCapture log;

    KitBitStream hit;
    hit.Write(int32_t(7));
    const uint64_t sentAt = g_GlueNow;
    CallOnServer("Hit", id, hit);
    ASSERT_EQ(NetworkScriptRecords().size(), 1u) << "only the first script runs the call";
    char expected[64];
    std::snprintf(expected, sizeof expected, "Hit 7 sender 1 time %.3f", double(sentAt) / 1000.0);
    EXPECT_EQ(NetworkScriptRecords()[0], expected);

    NetworkScriptRecords().clear();
    KitBitStream narrow;
    narrow.Write(int32_t(5));
    CallOnServer("Narrow", id, narrow);
    EXPECT_TRUE(log.Contains("Failed to invoke arriving RPC method because the parameters didn't match the "
                             "function declaration. 'Narrow' of 'NetRpcTarget'."));
    EXPECT_FALSE(Recorded("Narrow 5")) << "a short parameter never runs";
    EXPECT_TRUE(Recorded("Second Narrow 5"));

    NetworkScriptRecords().clear();
    KitBitStream bytes;
    bytes.Write(int32_t(3));
    for (uint8_t value : {9, 8, 7, 0xFF})
        bytes.Write(value);
    CallOnServer("Bytes", id, bytes);
    EXPECT_TRUE(Recorded("Bytes 3: 9 8 7"));
    std::vector<RPCArgument> pointArguments(1);
    pointArguments[0].kind = RPCParameterKind::kVector3Array;
    pointArguments[0].arrayCount = 2;
    const Vector3f pointValues[] = {Vector3f(1.5f, -2.0f, 4.0f), Vector3f(0.25f, 8.0f, -1.0f)};
    pointArguments[0].arrayBytes.resize(sizeof pointValues);
    std::memcpy(pointArguments[0].arrayBytes.data(), pointValues, sizeof pointValues);
    KitBitStream points;
    EncodeRPCArguments(points, pointArguments);
    CallOnServer("Points", id, points);
    EXPECT_TRUE(Recorded("Points 2: 1.5 -2 4 0.25 8 -1"));
    KitBitStream flags;
    flags.Write(int32_t(3));
    for (uint8_t value : {1, 0, 1})
        flags.Write(value);
    CallOnServer("Flags", id, flags);
    EXPECT_TRUE(Recorded("Flags 3: 1 0 1"));

    NetworkScriptRecords().clear();
    CallOnServer("Fails", id, hit);
    EXPECT_TRUE(log.Contains("the first script refuses"));
    EXPECT_EQ(NetworkScriptRecords(), (std::vector<std::string>{"Fails 7", "Second Fails 7"}))
        << "a method that raises passes the call on";

    NetworkScriptRecords().clear();
    NetworkScriptEnumerator() = nullptr;
    CallOnServer("Steps", id, hit);
    EXPECT_TRUE(Recorded("Steps 7"));
    ASSERT_NE(NetworkScriptEnumerator(), nullptr);
    EXPECT_EQ(reinterpret_cast<EngineTests_YieldsOnce_t*>(NetworkScriptEnumerator())->moves, 1)
        << "the returned enumerator runs as a coroutine";
    NetworkScriptEnumerator() = nullptr;

    NetworkScriptRecords().clear();
    std::vector<RPCArgument> place(2);
    place[0].kind = RPCParameterKind::kString;
    place[0].stringValue = "lane";
    place[1].kind = RPCParameterKind::kVector3;
    place[1].vector = Vector3f(1.5f, -2.0f, 4.0f);
    KitBitStream placeData;
    EncodeRPCArguments(placeData, place);
    CallOnServer("Place", id, placeData);
    EXPECT_TRUE(Recorded("Place lane 1.5 -2 4"));
}

// Calls no script may take are refused with their messages: a method without the RPC attribute
// stops the call, a name that no script declares names the game object, and data that ends
// before the parameters do counts as a mismatch.
TEST_F(NetScriptGlue, CallsNoScriptTakesAreRefusedWithTheirMessages)
{
    const NetworkViewID id{0, 301, NetworkViewID::kAllocated};
    MakeView(server, id, {"NetRpcTarget"});
    LogCapture log;
    KitBitStream value;
    value.Write(int32_t(1));
    CallOnServer("Unmarked", id, value);
    EXPECT_TRUE(
        log.Contains("RPC call failed because the function 'Unmarked' in 'NetRpcTarget' does not have "
                     "the RPC attribute. You need to add the RPC attribute in front of the function "
                     "declaration"));
    CallOnServer("Nowhere", id, value);
    EXPECT_TRUE(log.Contains(
        "RPC call failed because the function 'Nowhere' does not exist in any script attached to'Runner'"));
    KitBitStream empty;
    CallOnServer("Hit", id, empty);
    EXPECT_TRUE(log.Contains("Failed to invoke arriving RPC method because the parameters didn't match the "
                             "function declaration. 'Hit' of 'NetRpcTarget'."));
    EXPECT_TRUE(NetworkScriptRecords().empty());
}

// An RPC whose script destroys the view's game object: the buffered copy was made first, nothing
// touches the destroyed objects afterwards, and a later call for the view is refused as one for a
// view that no longer exists.
TEST_F(NetScriptGlue, AScriptThatDestroysItsViewInsideTheCall)
{
    const NetworkViewID id{0, 302, NetworkViewID::kAllocated};
    NetworkView* view = MakeView(server, id, {"NetRpcTarget", "NetRpcSecond"});
    const int32_t gameObjectID = view->GetGameObject().GetInstanceID();
    NetworkScriptHook() = [&](const std::string& record)
    {
        if (record == "Vanish 3")
            DestroyObjectImmediate(Object::IDToPointer(gameObjectID));
    };
    KitBitStream value;
    value.Write(int32_t(3));
    Use(client);
    ASSERT_TRUE(client->SendRPC("Vanish", id, kRPCServer | kRPCBuffered, 0, value));
    Pump();
    EXPECT_TRUE(Recorded("Vanish 3"));
    EXPECT_EQ(Object::IDToPointer(gameObjectID), nullptr);
    Use(server);
    EXPECT_EQ(server->GetRPCBuffer().size(), 1u);
    LogCapture log;
    CallOnServer("Vanish", id, value);
    EXPECT_TRUE(log.Contains("Could't invoke RPC function 'Vanish' because the networkView"));
}

// A view that observes a script: the server's script writes its values through
// "OnSerializeNetworkView" (info sender -1), the client's script reads them (sender 0, the server),
// first in the initial state and then in the deltas; a stream the script keeps is unbound after
// the call; an exception after writing keeps what was written; a script that destroys its game
// object while it reads leaves the client consistent.
TEST_F(NetScriptGlue, ScriptStateTravelsThroughOnSerializeNetworkView)
{
    const NetworkViewID scene{0, 7, NetworkViewID::kScene};
    NetworkView* sent = MakeView(server, scene, {"NetStateScript"});
    sent->SetObserved(sent->GetGameObject().QueryComponent<CilBehaviour>());
    NetworkView* received = MakeView(client, scene, {"NetStateScript"});
    received->SetObserved(received->GetGameObject().QueryComponent<CilBehaviour>());
    ASSERT_NE(StateOf(*sent), nullptr);
    StateOf(*sent)->value = 41;
    StateOf(*sent)->scale = 2.5f;
    Pump();
    EXPECT_EQ(StateOf(*received)->value, 41);
    EXPECT_FLOAT_EQ(StateOf(*received)->scale, 2.5f);
    EXPECT_TRUE(Recorded("State writing sender -1"));
    EXPECT_TRUE(Recorded("State reading sender 0"));
    // A stream a script keeps no longer reaches the packer after the call.
    ASSERT_NE(StateOf(*sent)->kept, nullptr);
    int32_t late = 0;
    EXPECT_EQ(
        RaisedBy([&] { VexelEngine_BitStream_Serialize_Int32Ref(StateOf(*sent)->kept, &late, nullptr); }),
        "System.NullReferenceException: CHECK_PTR");

    StateOf(*sent)->value = 42;
    StateOf(*sent)->scale = 2.55f; // inside the maximum delta: the reader keeps 2.5
    Pump();
    EXPECT_EQ(StateOf(*received)->value, 42);
    EXPECT_FLOAT_EQ(StateOf(*received)->scale, 2.5f);

    // A script that raises after writing: the exception is logged and what it wrote is sent.
    {
        LogCapture log;
        StateOf(*sent)->raise = true;
        StateOf(*sent)->value = 50;
        Pump();
        StateOf(*sent)->raise = false;
        EXPECT_TRUE(log.Contains("the state script refuses"));
        EXPECT_EQ(StateOf(*received)->value, 50);
    }

    const int32_t receivedObject = received->GetGameObject().GetInstanceID();
    NetworkScriptHook() = [&](const std::string& record)
    {
        if (record.rfind("State reading", 0) == 0)
            if (Object* object = Object::IDToPointer(receivedObject))
                DestroyObjectImmediate(object);
    };
    StateOf(*sent)->value = 43;
    Pump();
    EXPECT_EQ(Object::IDToPointer(receivedObject), nullptr);
    NetworkScriptHook() = nullptr;
    StateOf(*sent)->value = 44;
    Pump();
    Use(client);
    EXPECT_EQ(client->FindView(scene), nullptr);
}

// A network-instantiated prefab's scripts hear "OnNetworkInstantiate" with the sender's index,
// the root's before its child's; a script that destroys the new object inside the call stops the
// walk (the child went with it) and the call is still buffered for players who join later.
TEST_F(NetScriptGlue, InstantiatedScriptsHearOnNetworkInstantiate)
{
    Use(server);
    GameObject* prefab = CreateGameObject("Ghost", "Transform", "NetworkView", nullptr);
    CilBehaviour* rootListener = AddScript(*prefab, "NetInstantiateListener");
    GameObject* child = CreateGameObject("GhostChild", "Transform", nullptr);
    CilBehaviour* childListener = AddScript(*child, "NetInstantiateListener");
    SetParent(*child->GetTransform(), prefab->GetTransform(), kSetParentKeepLocal);
    reinterpret_cast<EngineTests_NetInstantiateListener_t*>(rootListener->GetCachedScriptingObject())->tag =
        1;
    reinterpret_cast<EngineTests_NetInstantiateListener_t*>(childListener->GetCachedScriptingObject())->tag =
        2;
    NetworkAssetGUID guid;
    guid.data[0] = 0xB2;
    server->SetPrefab(guid, prefab);
    NetworkScriptRecords().clear();

    const NetworkViewID first{0, 120, NetworkViewID::kAllocated};
    InstantiateOnServer(InstantiateCall(guid, {first}));
    const std::vector<std::string> order = {"Instantiated 1 sender 1", "Instantiated 2 sender 1"};
    EXPECT_EQ(NetworkScriptRecords(), order);
    Use(server);
    NetworkView* made = server->FindView(first);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(&made->GetGameObject(), prefab);
    const size_t buffered = server->GetRPCBuffer().size();

    NetworkScriptRecords().clear();
    NetworkScriptHook() = [&](const std::string& record)
    {
        if (record.rfind("Instantiated 1", 0) == 0)
            if (NetworkView* view = server->FindView(NetworkViewID{0, 121, NetworkViewID::kAllocated}))
                DestroyObjectImmediate(&view->GetGameObject());
    };
    InstantiateOnServer(InstantiateCall(guid, {NetworkViewID{0, 121, NetworkViewID::kAllocated}}));
    NetworkScriptHook() = nullptr;
    EXPECT_EQ(NetworkScriptRecords(), std::vector<std::string>{"Instantiated 1 sender 1"});
    Use(server);
    EXPECT_EQ(server->FindView(NetworkViewID{0, 121, NetworkViewID::kAllocated}), nullptr);
    EXPECT_EQ(server->GetRPCBuffer().size(), buffered + 1);
}

// A script component without its script: an RPC for its game object stops there with its error
// (the next script never runs), and a network instantiation names the game object and still
// calls the other scripts.
TEST_F(NetScriptGlue, ScriptComponentsWithoutTheirScriptAreReported)
{
    const NetworkViewID id{0, 303, NetworkViewID::kAllocated};
    NetworkView* view = MakeView(server, id, {});
    ASSERT_NE(AddComponentUnchecked(view->GetGameObject(), ClassID::CilBehaviour), nullptr);
    AddScript(view->GetGameObject(), "NetRpcTarget");
    LogCapture log;
    KitBitStream hit;
    hit.Write(int32_t(7));
    CallOnServer("Hit", id, hit);
    EXPECT_TRUE(
        log.Contains("RPC call failed because the script couldn't be loaded. The function was 'Hit'."));
    EXPECT_TRUE(NetworkScriptRecords().empty());

    Use(server);
    GameObject* prefab = CreateGameObject("Hollow", "Transform", "NetworkView", nullptr);
    ASSERT_NE(AddComponentUnchecked(*prefab, ClassID::CilBehaviour), nullptr);
    AddScript(*prefab, "NetInstantiateListener");
    NetworkAssetGUID guid;
    guid.data[1] = 0xC3;
    server->SetPrefab(guid, prefab);
    InstantiateOnServer(InstantiateCall(guid, {NetworkViewID{0, 122, NetworkViewID::kAllocated}}));
    EXPECT_TRUE(
        log.Contains("Network instantiated object, Hollow(Clone), has a missing script component attached"));
    EXPECT_TRUE(Recorded("Instantiated 0 sender 1"));
}

// The connection messages reach scripts with the player's index as their NetworkPlayer: the
// server hears a new client connect and leave, the client hears it has connected and, as an int,
// why it was disconnected.
TEST_F(NetScriptGlue, ConnectionMessagesReachScripts)
{
    GameObject* listener = CreateGameObject("Listener", "Transform", nullptr);
    AddScript(*listener, "NetConnectionListener");
    NetworkScriptRecords().clear();
    extra = Make();
    Use(extra);
    ASSERT_EQ(extra->Connect("127.0.0.1", kGlueServerPort, ""), 0);
    Pump();
    EXPECT_TRUE(Recorded("OnPlayerConnected 2"));
    EXPECT_TRUE(Recorded("OnConnectedToServer"));
    Use(extra);
    extra->Disconnect(200, true);
    Pump();
    EXPECT_TRUE(Recorded("OnDisconnectedFromServer 19"));
    EXPECT_TRUE(Recorded("OnPlayerDisconnected 2"));
}

// The connection messages go to every game object; a script that destroys (later or at once)
// itself, its game object or the other listener from one of them leaves the delivery to the
// listeners still there, and each message reaches a listener. Listeners are EngineTests.Wrecker
// scripts (the destruction stress test's), acting on the first call of each message.
TEST_F(NetScriptGlue, ConnectionMessagesReachScriptsThatDestroyThemselvesOrOthers)
{
    enum class Target
    {
        kSelf,
        kGameObject,
        kOther,
    };
    struct Case
    {
        const char* name;
        const char* method;
        Target target;
    };
    const Case cases[] = {
        {"Destroy(this)", "Destroy", Target::kSelf},
        {"Destroy(gameObject)", "Destroy", Target::kGameObject},
        {"Destroy(other)", "Destroy", Target::kOther},
        {"DestroyImmediate(this)", "DestroyImmediate", Target::kSelf},
        {"DestroyImmediate(gameObject)", "DestroyImmediate", Target::kGameObject},
        {"DestroyImmediate(other)", "DestroyImmediate", Target::kOther},
    };
    const char* const messages[] = {"OnPlayerConnected", "OnConnectedToServer", "OnPlayerDisconnected",
                                    "OnDisconnectedFromServer"};
    for (const char* message : messages)
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.name) + " in " + message);
            LogCapture log;
            int32_t listeners[2] = {};
            for (int32_t& id : listeners)
            {
                GameObject* listener = CreateGameObject("Listener", "Transform", nullptr);
                AddScript(*listener, "Wrecker");
                id = listener->GetInstanceID();
            }
            const QorvMethod* destroy = Member("VexelEngine.Object", c.method, {"VexelEngine.Object"});
            std::map<std::string, int> heard;
            bool acted = false;
            WreckerHook() = [&](const char* call, QorvObject* wrecker)
            {
                if (std::find_if(std::begin(messages), std::end(messages), [call](const char* m)
                                 { return std::strcmp(m, call) == 0; }) == std::end(messages))
                    return;
                ++heard[call];
                if (acted || std::strcmp(call, message) != 0)
                    return;
                acted = true;
                Object* self = ScriptingWrapper::GetCachedPointer(wrecker);
                ASSERT_NE(self, nullptr) << "a script runs on a behaviour that is gone";
                auto* behaviour = static_cast<CilBehaviour*>(self);
                const int32_t own = behaviour->GetGameObjectInstanceID();
                Object* target = c.target == Target::kSelf         ? self
                                 : c.target == Target::kGameObject ? Object::IDToPointer(own)
                                                                   : Object::IDToPointer(
                                                                         listeners[0] == own ? listeners[1] : listeners[0]);
                if (target != nullptr)
                    Call<void>(destroy, Wrap(target));
            };
            extra = Make();
            Use(extra);
            ASSERT_EQ(extra->Connect("127.0.0.1", kGlueServerPort, ""), 0);
            Pump();
            Use(extra);
            extra->Disconnect(200, true);
            Pump();
            WreckerHook() = nullptr;
            extra->Disconnect(0, true);
            DestroyObjectImmediate(extra);
            extra = nullptr;
            EXPECT_TRUE(acted);
            for (const char* each : messages)
                EXPECT_GT(heard[each], 0) << each;
            for (int32_t id : listeners)
                DestroyObjectImmediate(Object::IDToPointer(id));
        }
}

// A view that observes a legacy Animation sends each state's enabled flag, weight and time
// through the animation module's provider and the client's provider receives them, for a few
// states and for more than fit the records' stack space; a later change inside the maximum delta
// (0.01) keeps the received value.
TEST_F(NetScriptGlue, AnimationStatesTravelThroughTheProvider)
{
    int32_t scene = 9;
    for (int32_t count : {2, 170})
    {
        SCOPED_TRACE(count);
        GlueAnimationProvider provider(count);
        ProviderInPlace inPlace(&provider);
        const NetworkViewID id{0, uint32_t(scene++), NetworkViewID::kScene};
        NetworkView* sent = MakeView(server, id, {});
        Use(server);
        Vexel::Component* sentAnimation = AddComponentByName(sent->GetGameObject(), "Animation");
        ASSERT_NE(sentAnimation, nullptr);
        sent->SetObserved(sentAnimation);
        NetworkView* received = MakeView(client, id, {});
        Use(client);
        Vexel::Component* receivedAnimation = AddComponentByName(received->GetGameObject(), "Animation");
        ASSERT_NE(receivedAnimation, nullptr);
        received->SetObserved(receivedAnimation);
        for (int32_t i = 0; i < count; ++i)
            provider.Of(*sentAnimation)[size_t(i)] = {
                uint8_t(i % 2 == 0 ? 1 : 0), {}, 0.25f * float(i % 4), 1.25f + float(i)};
        LogCapture log;
        Pump();
        EXPECT_FALSE(log.Contains("is not supported"));
        const std::vector<AnimationStateNetworkRecord>& got = provider.Of(*receivedAnimation);
        for (int32_t i = 0; i < count; ++i)
        {
            EXPECT_EQ(got[size_t(i)].enabled, i % 2 == 0 ? 1 : 0) << i;
            EXPECT_FLOAT_EQ(got[size_t(i)].weight, 0.25f * float(i % 4)) << i;
            EXPECT_FLOAT_EQ(got[size_t(i)].time, 1.25f + float(i)) << i;
        }
        EXPECT_GT(provider.writes, 0);

        provider.Of(*sentAnimation)[0].time += 0.005f;
        provider.Of(*sentAnimation)[1].time += 0.5f;
        Pump();
        EXPECT_FLOAT_EQ(provider.Of(*receivedAnimation)[0].time, 1.25f);
        EXPECT_FLOAT_EQ(provider.Of(*receivedAnimation)[1].time, 2.75f);
    }
}
} // namespace NetScriptGlueTests
