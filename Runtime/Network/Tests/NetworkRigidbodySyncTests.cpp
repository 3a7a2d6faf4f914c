// A network view that observes a rigid body sends its state through the physics module's
// interface: a server's body moved and spun arrives on a client's body.
#include <gtest/gtest.h>
#include "Platform/NetworkKit/KitPeer.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "TestSupport/FakePhysics.h"
#include "TestSupport/TestRuntime.h"

namespace NetRigidbodyTests
{
// Two managers, a server and a client, share one process and take turns in the single manager slot
// of the context. A test changes the server's fake body, calls Pump, and reads the client's body;
// the two are tied together only by network views that carry the same view id. Kit time stands
// still except inside Pump, so nothing is sent or received between the steps of a test.
uint64_t g_Now = 5000000;
uint64_t Now()
{
    return g_Now;
}

class NetworkRigidbodySync : public testing::Test
{
protected:
    void SetUp() override
    {
        // Registers the fake physics classes with the engine, so that MakeBody can create a
        // "Rigidbody" by name.
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel, &FakePhysics::RegisterClasses));
        SetKitTimeOverride(&Now);
        server = Make();
        client = Make();
    }
    void TearDown() override
    {
        server->Disconnect(0, true);
        client->Disconnect(0, true);
        SetKitTimeOverride(nullptr);
        StopTestEngine();
    }
    NetworkManager* Make()
    {
        Object* object =
            Object::Produce(NetworkManager::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault);
        object->Reset();
        return static_cast<NetworkManager*>(object);
    }
    void Use(NetworkManager* manager) { SetManagerPtrInContext(ManagerContext::kNetworkManager, manager); }
    void Pump()
    {
        for (int i = 0; i < 3; ++i)
        {
            // State is sent at intervals, so time has to advance or a changed body would not be
            // due for sending. One Pump adds 300.
            g_Now += 100;
            // The server goes first, so the client can read its packets in the same round.
            for (NetworkManager* manager : {server, client})
            {
                Use(manager);
                manager->NetworkUpdate();
            }
        }
    }
    PhysicsFake::Rigidbody* MakeBody(NetworkManager* manager, const NetworkViewID& id)
    {
        // The slot must hold the right manager before the view is created, or the view would
        // belong to the other side.
        Use(manager);
        GameObject* gameObject = CreateGameObject("Crate", "Transform", "Rigidbody", "NetworkView", nullptr);
        auto* body = gameObject->QueryComponent<PhysicsFake::Rigidbody>();
        auto* view = gameObject->QueryComponent<NetworkView>();
        view->SetObserved(body);
        view->SetViewID(id);
        return body;
    }

    // Lives from before SetUp until after TearDown, so it outlasts the engine that uses it.
    FakePhysics physics;
    NetworkManager* server = nullptr;
    NetworkManager* client = nullptr;
};

TEST_F(NetworkRigidbodySync, ABodysStateArrives)
{
    Use(server);
    ASSERT_EQ(server->InitializeServer(4, 27300), 0);
    Use(client);
    ASSERT_EQ(client->Connect("127.0.0.1", 27300, ""), 0);
    Pump();
    ASSERT_EQ(client->GetPlayerID(), 1);
    Use(server);
    // Allocated by the server, so the server owns the view and the client only receives.
    const NetworkViewID id = server->AllocateViewID();
    PhysicsFake::Rigidbody* sent = MakeBody(server, id);
    PhysicsFake::Rigidbody* received = MakeBody(client, id);
    sent->position = Vector3f(1, 2, 3);
    sent->velocity = Vector3f(0, -9, 0);
    sent->angularVelocity = Vector3f(0, 0, 4);
    // A quarter turn about the y axis: sine and cosine of 45 degrees are both 0.7071068.
    sent->rotation = Quaternionf(0, 0.7071068f, 0, 0.7071068f);
    Pump();
    // Compared exactly, so the values must arrive without rounding.
    EXPECT_EQ(received->position.z, 3.0f);
    EXPECT_EQ(received->velocity.y, -9.0f);
    EXPECT_EQ(received->angularVelocity.z, 4.0f);
    EXPECT_EQ(received->rotation.y, 0.7071068f);

    sent->position.x = 10;
    Pump();
    EXPECT_EQ(received->position.x, 10.0f) << "a delta";
}

} // namespace NetRigidbodyTests
