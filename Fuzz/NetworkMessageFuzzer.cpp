// Feeds arbitrary packets to the network managers' message dispatch (a server with one player and
// its connected client, each with a network view) and arbitrary previous states and streams to
// the state packer's delta reader. The first byte picks the receiver and the sender; the rest is
// the packet.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>
#include "Platform/NetworkKit/KitBitStream.h"
#include "Platform/NetworkKit/KitPeer.h"
#include "Runtime/Engine/Engine.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/StateStreamPacker.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Transform/Transform.h"

namespace
{
// Unlike assert, this still stops the run when NDEBUG is defined.
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// Made once in LLVMFuzzerInitialize and reused for every input, so whatever a packet changes in a
// manager carries over to the next one.
NetworkManager* g_Server = nullptr;
NetworkManager* g_Client = nullptr;

NetworkManager* MakeManager()
{
    Object* object =
        Object::Produce(NetworkManager::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault);
    object->Reset();
    return static_cast<NetworkManager*>(object);
}

// Both ends live in one process but the context has a single network manager slot, so the end
// about to act has to be put there first.
void Use(NetworkManager* manager)
{
    SetManagerPtrInContext(ManagerContext::kNetworkManager, manager);
}

void MakeView(NetworkManager* manager, uint32_t id)
{
    Use(manager);
    GameObject* gameObject = CreateGameObject("Fuzzed", "Transform", "NetworkView", nullptr);
    auto* view = gameObject->QueryComponent<NetworkView>();
    view->SetObserved(gameObject->QueryComponent<Transform>());
    view->SetViewID(NetworkViewID{0, id, NetworkViewID::kAllocated});
}

// Cuts the input into a previous state and a delta stream. With size 10 and data[0] 4, split is 4:
// bytes 1 to 3 are the previous state and bytes 4 to 9 the stream. A split of 0 leaves the
// previous state empty and the stream starts at data[0] itself; a split equal to size leaves the
// stream empty.
void FuzzDeltaReader(const uint8_t* data, size_t size)
{
    const size_t split = size > 0 ? data[0] % (size + 1) : 0;
    const uint8_t* previous = size > 1 ? data + 1 : nullptr;
    const size_t previousSize = split > 0 ? split - 1 : 0;
    KitBitStream stream(data + (split < size ? split : size), size - (split < size ? split : size));
    std::vector<uint8_t> state;
    StateStreamPacker reader(stream, true, previous, previousSize, &state);
    bool flag = false;
    int32_t whole = 0;
    float real = 0;
    Vector3f position(0, 0, 0);
    NetworkViewID viewID;
    std::string text;
    uint8_t bytes[7] = {};
    // These calls and the sum checked below go together: an empty text gives 48 bytes, and a call
    // added or removed here needs its term changed there.
    reader.SerializeBool(flag);
    reader.SerializeInt(whole);
    reader.SerializeFloat(real, 0.01f);
    reader.SerializeVector3(position, 0.0f);
    reader.SerializeViewID(viewID);
    reader.SerializeString(text);
    reader.SerializeBytes(bytes, sizeof bytes);
    // Every step appends its whole value to the new state.
    Check(state.size() == 1 + 4 + 4 + 12 + 12 + 4 + text.size() + 4 + sizeof bytes);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    EngineStartOptions options;
    options.level = kEngineLevelObjectModel;
    Check(StartEngine(options));
    g_Server = MakeManager();
    g_Client = MakeManager();
    Use(g_Server);
    Check(g_Server->InitializeServer(4, 0) == 0);
    Use(g_Client);
    // The server has to be initialized by now, since its local port is read back here.
    Check(g_Client->Connect("127.0.0.1", g_Server->GetPeer().GetLocalPort(), "") == 0);
    // Connecting takes several exchanges, so both ends are updated in turn, each in the context
    // slot for its own update.
    for (int i = 0; i < 3; ++i)
    {
        Use(g_Client);
        g_Client->NetworkUpdate();
        Use(g_Server);
        g_Server->NetworkUpdate();
    }
    Check(g_Client->IsClient());
    // Both views get the same ID, one under each manager.
    MakeView(g_Server, 1);
    MakeView(g_Client, 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    FuzzDeltaReader(data + 1, size - 1);
    // Bit 0 picks the receiver and bit 1 the sender: 3 gives the client a packet from the server's
    // address, 0 gives the server one from Loopback(7).
    NetworkManager* receiver = (data[0] & 1) != 0 ? g_Client : g_Server;
    NetworkManager* other = receiver == g_Client ? g_Server : g_Client;
    KitPacket packet;
    packet.systemAddress =
        (data[0] & 2) != 0 ? other->GetPeer().GetInternalID() : KitSystemAddress::Loopback(7);
    packet.guid = 5;
    // A one-byte input gives an empty packet.
    packet.data.assign(data + 1, data + size);
    Use(receiver);
    receiver->ProcessPacket(packet);
    // What the managers answered is dropped, so the queues stay short.
    while (g_Server->GetPeer().Receive() != nullptr)
    {
    }
    while (g_Client->GetPeer().Receive() != nullptr)
    {
    }
    return 0;
}
