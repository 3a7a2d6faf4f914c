// Route vehicles in the running engine (RouteVehicles.decl): triggers firing by chance once per
// activation, the spawner's pooled vehicle on its chunk, chunk hopping with the despawn on an
// unbuilt chunk, the turn through the mid rotation, and following a leader.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Field.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Runtime/Cil/AddComponentFromScripting.h"
#include "Runtime/Cil/CilBehaviour.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Managers/TagManager.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/Chunk.h"
#include "Skarrow/Character.h"
#include "Skarrow/ChunkChangedHandler.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/RouteVehicle.h"
#include "Skarrow/TrackObject.h"
#include "Skarrow/SimpleRouteVehicle.h"
#include "Skarrow/SimpleVehicleSpawner.h"
#include "Skarrow/Placeholder.h"
#include "Skarrow/TriggerRelay.h"
#include "Skarrow/VehicleBase.h"
#include "Skarrow/VehicleSpawner.h"
#include "Skarrow/ZoneVehicleTrigger.h"
#include "Skarrow/VehicleTrigger.h"
#include "Skarrow/VehicleTriggerPlaceholder.h"
#include "Skarrow/VehicleTurnTrigger.h"
#include "Skarrow/PlaceholderContainer.h"
#include "Skarrow/SinglePrefabSource.h"
#include "Skarrow/DeviceInfo.h"

namespace SkarrowRouteVehiclesTests
{
// Drives the game's vehicle scripts in a running engine and checks speed, chunk, active state and
// logged errors after each step. Helpers build chunks, vehicles and triggers by hand, and the
// tests call script functions directly, so each result follows from one known call rather than
// from physics or elapsed frames. Control mostly runs from a track object's activation or a zone
// entry to a trigger, from there to a spawner that places a vehicle, and ends with a despawn when
// the chunk changes or runs out. Objects that need their links before they become active are built
// inactive and switched on last.
class RouteVehicles : public SkarrowEngineTest
{
protected:
    // Counts logged errors and exceptions together. Tests that provoke an expected error compare
    // the count before and after a call; the others require it to be zero at the end.
    size_t Errors() const { return m_Log.Count(kLogTypeError) + m_Log.Count(kLogTypeException); }

    // Adds a game script by class name and returns its managed object as T, or null when the
    // engine adds nothing. The cast is unchecked, so T has to be the named class or one of its
    // bases; QorvObject serves where the class name varies.
    template <class T> T* Add(GameObject& object, const char* className)
    {
        EngineString error;
        Vexel::Component* added = AddComponentFromScripting(object, GameClass(className), &error);
        EXPECT_TRUE(error.empty()) << className << ": " << error.c_str();
        return added != nullptr ? reinterpret_cast<T*>(Scripting::GetOrCreateManagedObject(added)) : nullptr;
    }

    // Makes a chunk that starts at the given z. The built flag matters to vehicles that drive onto
    // it: they stay on a built chunk and despawn on an unbuilt one.
    Skarrow_Chunk_t* NewChunk(float z, int32_t blocks, bool built)
    {
        GameObject* made = CreateGameObject("Chunk", "Transform", nullptr);
        SetPosition(*made->GetTransform(), Vector3f(0.0f, 0.0f, z));
        auto* chunk = Add<Skarrow_Chunk_t>(*made, "Chunk");
        chunk->numBlocks = blocks;
        chunk->environmentBuilt = built;
        return chunk;
    }

    // A vehicle with a box collider of length 10 centred on it, initialised.
    Skarrow_RouteVehicle_t* NewVehicle(const char* name, const Vector3f& position, float yaw = 0.0f)
    {
        GameObject* made = CreateGameObject(name, "Transform", "BoxCollider", nullptr);
        // Length 10 along z puts the two ends 5 units from the vehicle's position. The leader test
        // counts its gaps from these ends, so its expected speeds change with this size.
        made->QueryComponent<BoxCollider>()->SetSize(Vector3f(4.0f, 4.0f, 10.0f));
        SetPosition(*made->GetTransform(), position);
        // The yaw comes in degrees and is turned into radians here: 180 * 0.017453292 is about
        // 3.1416, which faces the vehicle back along z.
        SetRotation(*made->GetTransform(), EulerToQuaternion(Vector3f(0.0f, yaw * 0.017453292f, 0.0f)));
        auto* vehicle = Add<Skarrow_RouteVehicle_t>(*made, "RouteVehicle");
        Skarrow_RouteVehicle_Init(vehicle, nullptr);
        return vehicle;
    }

    // Takes a void pointer so that any of the script structs can be passed without a cast at the
    // call. Nothing is checked: the argument has to be the managed object of a live component.
    static Transform* TransformOf(void* component)
    {
        return static_cast<Vexel::Component*>(Native(static_cast<QorvObject*>(component)))->GetGameObject().GetTransform();
    }

    // A quaternion and its negation describe the same rotation, so the sign of the dot product is
    // dropped. For unit quaternions that value is the cosine of half the angle between them; a
    // tolerance of 1e-5 therefore accepts rotations up to about half a degree apart.
    static bool Near(const Quaternionf& a, const Quaternionf& b)
    {
        return std::fabs(std::fabs(Dot(a, b)) - 1.0f) < 1e-5f;
    }
};

// Activating the track object makes the trigger draw its chance, and deactivating clears the fired
// flag. Each case repeats that pair 200 times and counts the activations that fired.
TEST_F(RouteVehicles, TriggersFireByChanceOncePerActivation)
{
    struct Case
    {
        float chance;
        int low;
        int high;
    };
    // The bounds are inclusive. Chances 0 and 1 leave no room for luck, so they need exactly 0 and
    // 200. At 0.5 the mean is 100 with a standard deviation of about 7, so 60 and 140 lie more
    // than five deviations away and a random miss is very unlikely.
    const Case cases[] = {{0.0f, 0, 0}, {1.0f, 200, 200}, {0.5f, 60, 140}};
    for (const Case& entry : cases)
    {
        GameObject* object = CreateGameObject("Trigger", "Transform", nullptr);
        auto* track = Add<Skarrow_TrackObject_t>(*object, "TrackObject");
        // The simple spawner is used here as a concrete trigger; the rest of the test sees it only
        // through its base type.
        auto* trigger =
            reinterpret_cast<Skarrow_VehicleTrigger_t*>(Add<Skarrow_SimpleVehicleSpawner_t>(*object, "SimpleVehicleSpawner"));
        ASSERT_NE(trigger, nullptr);
        // The default has to be read before the case overwrites it. Other tests rely on this 1
        // when they expect every activation to fire.
        EXPECT_EQ(trigger->Chance, 1.0f);
        trigger->Chance = entry.chance;
        int fired = 0;
        for (int i = 0; i < 200; ++i)
        {
            Skarrow_TrackObject_Activate(track, nullptr);
            const bool once = Skarrow_VehicleTrigger_get_Fired(trigger, nullptr);
            // Once fired, a second firing within the activation changes nothing.
            if (once)
            {
                Skarrow_VehicleTrigger_Fire(trigger, nullptr);
                EXPECT_TRUE(Skarrow_VehicleTrigger_get_Fired(trigger, nullptr));
            }
            fired += once ? 1 : 0;
            Skarrow_TrackObject_Deactivate(track, nullptr);
            // Without this reset the flag would carry over into the next round, and the count
            // would no longer measure separate draws.
            EXPECT_FALSE(Skarrow_VehicleTrigger_get_Fired(trigger, nullptr));
        }
        EXPECT_GE(fired, entry.low) << entry.chance;
        EXPECT_LE(fired, entry.high) << entry.chance;
        // The object goes at once, so the next case runs with only its own track object and
        // trigger.
        DestroyObjectImmediate(object);
    }
    EXPECT_EQ(Errors(), 0u);
}

// Follows one vehicle through its life: no spawn on activation alone, a spawn on zone entry, no
// second spawn while it lives, and a despawn when the chunk reports a change.
TEST_F(RouteVehicles, TheSpawnerKeepsOnePooledVehicleOnItsChunkUntilTheChunkChanges)
{
    Skarrow_Chunk_t* chunk = NewChunk(0.0f, 2, true);
    GameObject* prefab = CreateGameObject("CarPrefab", "Transform", nullptr);
    auto* prefabVehicle = Add<Skarrow_RouteVehicle_t>(*prefab, "RouteVehicle");
    GameObject* spawnerObject = CreateGameObject("Spawner", "Transform", nullptr);
    // The test never hands the spawner its chunk; it only places it under the chunk in the
    // hierarchy, and OwnerChunk is later expected to be that chunk. With the chunk at z 0, the
    // local z of 30 is also the world z the vehicle should get.
    SetParent(*spawnerObject->GetTransform(), TransformOf(chunk), kSetParentKeepLocal);
    SetLocalPosition(*spawnerObject->GetTransform(), Vector3f(0.0f, 0.0f, 30.0f));
    auto* track = Add<Skarrow_TrackObject_t>(*spawnerObject, "TrackObject");
    auto* spawner = Add<Skarrow_VehicleSpawner_t>(*spawnerObject, "VehicleSpawner");
    ASSERT_NE(spawner, nullptr);
    EXPECT_EQ(spawner->MinSpeed, 200.0f);
    EXPECT_EQ(spawner->MaxSpeed, 400.0f);
    spawner->VehiclePrefab = prefabVehicle;

    // Without a runner past its zone, activation alone spawns nothing; the zone's entry does.
    Skarrow_TrackObject_Activate(track, nullptr);
    EXPECT_EQ(Skarrow_VehicleSpawner_get_VehicleCount(spawner, nullptr), 0);
    // The zone handler is called directly with null arguments, so the test needs neither a zone
    // collider nor a runner to cross it.
    Skarrow_ZoneVehicleTrigger_OnZoneEntered(reinterpret_cast<Skarrow_ZoneVehicleTrigger_t*>(spawner), nullptr, nullptr,
                                             nullptr);
    ASSERT_EQ(Skarrow_VehicleSpawner_get_VehicleCount(spawner, nullptr), 1);
    EXPECT_EQ(Skarrow_VehicleSpawner_get_OwnerChunk(spawner, nullptr), chunk);
    Skarrow_RouteVehicle_t* vehicle = spawner->vehicles->_items != nullptr
                                          ? qorv::codegen::ArrayElement<Skarrow_RouteVehicle_t*>(spawner->vehicles->_items, 0)
                                          : nullptr;
    ASSERT_NE(vehicle, nullptr);
    // The spawner has to place a copy; driving the prefab itself would alter the source of later
    // vehicles.
    EXPECT_NE(vehicle, prefabVehicle);
    EXPECT_TRUE(Skarrow_VehicleBase_get_Active(reinterpret_cast<Skarrow_VehicleBase_t*>(vehicle), nullptr));
    // The speed is expected to be exactly the lower bound of the 200 to 400 range in this scene,
    // which has no character.
    EXPECT_EQ(Skarrow_RouteVehicle_get_Speed(vehicle, nullptr), 200.0f);
    EXPECT_EQ(Skarrow_RouteVehicle_get_Chunk(vehicle, nullptr), chunk);
    EXPECT_EQ(TransformOf(vehicle)->GetPosition(), Vector3f(0.0f, 0.0f, 30.0f));
    // Firing again while the vehicle lives spawns no second one.
    Skarrow_VehicleTrigger_Execute(reinterpret_cast<Skarrow_VehicleTrigger_t*>(spawner), nullptr);
    // The call above names the base class's function directly, while this one goes through the
    // virtual slot and so reaches the spawner's own version if it has one. Neither may add a
    // vehicle.
    qorv::codegen::CallVirtual<void>(spawner, Skarrow_VehicleTrigger_Execute_Slot);
    EXPECT_EQ(Skarrow_VehicleSpawner_get_VehicleCount(spawner, nullptr), 1);

    // The chunk's change despawns it.
    Skarrow_ChunkChangedHandler_Invoke(chunk->changed, nullptr);
    // The test only raises the chunk's event and never calls Despawn itself. The vehicle object
    // outlives its despawn, so its flags can still be read here.
    EXPECT_TRUE(Skarrow_RouteVehicle_get_Despawned(vehicle, nullptr));
    EXPECT_FALSE(Skarrow_VehicleBase_get_Active(reinterpret_cast<Skarrow_VehicleBase_t*>(vehicle), nullptr));
    EXPECT_EQ(Skarrow_VehicleSpawner_get_VehicleCount(spawner, nullptr), 0);
    EXPECT_EQ(Errors(), 0u);
}

// Covers a spawner activated when the runner has already gone by its zone, so no zone entry will
// come to fire it. Activation then has to spawn the vehicle, and only in that case.
TEST_F(RouteVehicles, ASpawnerWhoseZoneIsBehindTheRunnerSpawnsOnActivation)
{
    struct Case
    {
        float runnerZ;
        int vehicles;
    };
    // The zone's far edge: 100 + 5 + 10 / 2 = 110. The runner's place along the track decides, not
    // its world z (kept far ahead of the zone).
    const Case cases[] = {{111.0f, 1}, {110.0f, 0}, {50.0f, 0}};
    GameObject* player = CreateGameObject("Player", "Transform", "CharacterController", nullptr);
    auto* character = Add<Skarrow_Character_t>(*player, "Character");
    GameObject* prefab = CreateGameObject("CarPrefab", "Transform", nullptr);
    auto* prefabVehicle = Add<Skarrow_RouteVehicle_t>(*prefab, "RouteVehicle");
    for (const Case& entry : cases)
    {
        SetPosition(*player->GetTransform(), Vector3f(0.0f, 0.0f, 1000.0f));
        // The field is written directly, and the test runs no frames between this and the
        // activation that reads it.
        character->distance = entry.runnerZ;
        GameObject* zone = CreateGameObject("Zone", "Transform", "BoxCollider", nullptr);
        SetPosition(*zone->GetTransform(), Vector3f(0.0f, 0.0f, 100.0f));
        zone->QueryComponent<BoxCollider>()->SetSize(Vector3f(10.0f, 10.0f, 10.0f));
        zone->QueryComponent<BoxCollider>()->SetCenter(Vector3f(0.0f, 0.0f, 5.0f));
        auto* relay = Add<Skarrow_TriggerRelay_t>(*zone, "TriggerRelay");
        GameObject* spawnerObject = CreateGameObject("Spawner", "Transform", nullptr);
        // The spawner is put together while inactive, so its prefab and zone are already in place
        // when the object is switched on below.
        spawnerObject->SetActive(false);
        auto* track = Add<Skarrow_TrackObject_t>(*spawnerObject, "TrackObject");
        auto* spawner = Add<Skarrow_VehicleSpawner_t>(*spawnerObject, "VehicleSpawner");
        spawner->VehiclePrefab = prefabVehicle;
        reinterpret_cast<Skarrow_ZoneVehicleTrigger_t*>(spawner)->Zone = relay;
        spawnerObject->SetActive(true);
        Skarrow_TrackObject_Activate(track, nullptr);
        EXPECT_EQ(Skarrow_VehicleSpawner_get_VehicleCount(spawner, nullptr), entry.vehicles) << entry.runnerZ;
        // The player and the prefab are shared by all cases, but spawner and zone are made anew,
        // so a vehicle count never includes an earlier case.
        DestroyObjectImmediate(spawnerObject);
        DestroyObjectImmediate(zone);
    }
}

// Puts a vehicle at a chosen place relative to its chunk, runs one FollowChunk step and checks
// which chunk it ends on and whether it despawned.
TEST_F(RouteVehicles, VehiclesHopChunksAndLeaveOnAnUnbuiltOne)
{
    struct Case
    {
        const char* name;
        // A fraction of the own chunk's length, not a distance: 1.5 is half a length past the end,
        // -0.5 half a length before the start.
        float z;
        bool nextBuilt;
        int onChunk; // 0 previous, 1 own, 2 next
        bool despawned;
        bool linked = true; // the own chunk has a previous and a next one
    };
    // The end point still belongs to the chunk, so exactly 1.0 changes nothing, even on the last
    // chunk. Past it, the vehicle moves to the next chunk first and despawns there if that one is
    // unbuilt. With no neighbour to move to, it despawns and keeps its own chunk.
    const Case cases[] = {
        {"at the end point", 1.0f, false, 1, false},
        {"past the end into a built chunk", 1.5f, true, 2, false},
        {"past the end into an unbuilt chunk", 1.5f, false, 2, true},
        {"before the start", -0.5f, true, 0, false},
        {"past the end of the last chunk", 1.5f, true, 1, true, false},
        {"before the start of the first chunk", -0.5f, true, 1, true, false},
        {"at the end point of the last chunk", 1.0f, true, 1, false, false},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.name);
        Skarrow_Chunk_t* previous = NewChunk(-100.0f, 1, true);
        Skarrow_Chunk_t* own = NewChunk(0.0f, 1, true);
        // The chunk starts at z 0, so the z of its end point is its length. The next chunk is
        // placed exactly there.
        const float length = Skarrow_Chunk_get_EndPoint(own, nullptr).z;
        ASSERT_GT(length, 0.0f);
        Skarrow_Chunk_t* next = NewChunk(length, 1, entry.nextBuilt);
        // Unlinked cases still have both neighbours in the scene, which shows that the links
        // decide and not what happens to lie nearby.
        if (entry.linked)
        {
            Skarrow_Chunk_set_Previous(own, previous, nullptr);
            Skarrow_Chunk_set_Next(own, next, nullptr);
        }
        Skarrow_RouteVehicle_t* vehicle = NewVehicle("Car", Vector3f(0.0f, 0.0f, 0.0f));
        Skarrow_RouteVehicle_Place(vehicle, reinterpret_cast<VexelEngine_Transform_t*>(
                                               Scripting::GetOrCreateManagedObject(TransformOf(own))),
                                   own, 0.0f, nullptr);
        // Placing puts the vehicle at the chunk's start, so the move has to come afterwards or it
        // would be undone.
        SetPosition(*TransformOf(vehicle), Vector3f(0.0f, 0.0f, entry.z * length));
        // Earlier cases in this loop may already have logged refused despawns, so only the
        // difference counts.
        const size_t before = Errors();
        Skarrow_RouteVehicle_FollowChunk(vehicle, nullptr);
        // The vehicle here is no pool instance: the pool reports the despawn it refuses.
        EXPECT_EQ(Errors() - before, entry.despawned ? 1u : 0u);
        Skarrow_Chunk_t* chunks[] = {previous, own, next};
        EXPECT_EQ(Skarrow_RouteVehicle_get_Chunk(vehicle, nullptr), chunks[entry.onChunk]);
        EXPECT_EQ(Skarrow_RouteVehicle_get_Despawned(vehicle, nullptr), entry.despawned);
        if (!entry.despawned)
        {
            // A vehicle that stays alive hangs under the chunk it is on, so a hop has to change
            // its parent along with its chunk.
            EXPECT_EQ(TransformOf(vehicle)->GetParent(), TransformOf(chunks[entry.onChunk]));
        }
    }
}

// The turn's progress depends on where the vehicle is, so the test moves it by hand and calls
// Update at the half-way point and at the target.
TEST_F(RouteVehicles, ATurnHoldsTheMidRotationHalfWayAndTheTargetRotationAtTheEnd)
{
    Skarrow_RouteVehicle_t* vehicle = NewVehicle("Car", Vector3f(0.0f, 0.0f, 0.0f));
    GameObject* target = CreateGameObject("TurnTarget", "Transform", nullptr);
    SetPosition(*target->GetTransform(), Vector3f(40.0f, 0.0f, 100.0f));
    // This angle is in radians, about 28.6 degrees, unlike the degrees that NewVehicle takes.
    SetRotation(*target->GetTransform(), EulerToQuaternion(Vector3f(0.0f, 0.5f, 0.0f)));
    Skarrow_RouteVehicle_StartTurn(
        vehicle, nullptr,
        reinterpret_cast<VexelEngine_Transform_t*>(Scripting::GetOrCreateManagedObject(target->GetTransform())), nullptr);
    ASSERT_TRUE(Skarrow_RouteVehicle_get_Turning(vehicle, nullptr));

    // Half of the straight way from (0, 0, 0) to (40, 0, 100).
    SetPosition(*TransformOf(vehicle), Vector3f(20.0f, 0.0f, 50.0f));
    Skarrow_RouteVehicle_Update(vehicle, nullptr);
    EXPECT_TRUE(Near(TransformOf(vehicle)->GetRotation(), Skarrow_RouteVehicle_get_MidRotation(vehicle, nullptr)));
    EXPECT_TRUE(Skarrow_RouteVehicle_get_Turning(vehicle, nullptr));

    SetPosition(*TransformOf(vehicle), Vector3f(40.0f, 0.0f, 100.0f));
    Skarrow_RouteVehicle_Update(vehicle, nullptr);
    // The Update that reaches the target both sets the final rotation and ends the turn.
    EXPECT_TRUE(Near(TransformOf(vehicle)->GetRotation(), target->GetTransform()->GetRotation()));
    EXPECT_FALSE(Skarrow_RouteVehicle_get_Turning(vehicle, nullptr));
}

// A vehicle turns only at a tagged collider carrying a turn trigger with a target.
TEST_F(RouteVehicles, VehiclesTurnOnlyAtTaggedTurnTriggersWithATarget)
{
    GameObject* target = CreateGameObject("TurnTarget", "Transform", nullptr);
    SetPosition(*target->GetTransform(), Vector3f(40.0f, 0.0f, 100.0f));
    auto makeTrigger = [&](bool tagged, bool withTarget) {
        // Builds a turn trigger that can lack its tag or its target, to test each condition alone.
        GameObject* object = CreateGameObject("Turn", "Transform", "BoxCollider", nullptr);
        if (tagged)
            object->SetTag(uint16_t(GetTagManager().TagFromName("TurnTrigger")));
        auto* turn = Add<Skarrow_VehicleTurnTrigger_t>(*object, "VehicleTurnTrigger");
        if (withTarget)
            turn->Target = reinterpret_cast<VexelEngine_Transform_t*>(
                Scripting::GetOrCreateManagedObject(target->GetTransform()));
        // The vehicle's handler receives the collider, as it would from physics, and has to find
        // the turn script on the collider's object itself.
        return reinterpret_cast<VexelEngine_Collider_t*>(
            Scripting::GetOrCreateManagedObject(object->QueryComponent<BoxCollider>()));
    };
    struct Case
    {
        const char* name;
        bool tagged;
        bool withTarget;
        bool turns;
    };
    // Each failing case misses just one of the two conditions.
    const Case cases[] = {{"tagged with a target", true, true, true},
                          {"untagged", false, true, false},
                          {"without a target", true, false, false}};
    for (const Case& entry : cases)
    {
        Skarrow_RouteVehicle_t* vehicle = NewVehicle("Car", Vector3f(0.0f, 0.0f, 0.0f));
        VexelEngine_Collider_t* trigger = makeTrigger(entry.tagged, entry.withTarget);
        // Called directly, so the outcome does not depend on whether the physics engine sees an
        // overlap.
        Skarrow_RouteVehicle_OnTriggerEnter(vehicle, trigger, nullptr);
        EXPECT_EQ(Skarrow_RouteVehicle_get_Turning(vehicle, nullptr), entry.turns) << entry.name;
        if (!entry.turns)
            continue;
        // At the target the turn ends and forgets its trigger: a new entry turns again.
        SetPosition(*TransformOf(vehicle), Vector3f(40.0f, 0.0f, 100.0f));
        Skarrow_RouteVehicle_Update(vehicle, nullptr);
        ASSERT_FALSE(Skarrow_RouteVehicle_get_Turning(vehicle, nullptr));
        Skarrow_RouteVehicle_OnTriggerEnter(vehicle, trigger, nullptr);
        EXPECT_TRUE(Skarrow_RouteVehicle_get_Turning(vehicle, nullptr));
    }
    EXPECT_EQ(Errors(), 0u);
}

// The follower has to slow to a stop in proportion to the gap left, as it would behind a standing
// vehicle. The leader's own speed of 250 plays no part in the expected values.
TEST_F(RouteVehicles, ALeaderDrivingTheOtherWayCountsAsStanding)
{
    Skarrow_RouteVehicle_t* follower = NewVehicle("Follower", Vector3f(0.0f, 0.0f, 0.0f));
    // Yaw 180 turns the leader towards the follower. Its box is centred, so the near end is still
    // at 50 - 5 = 45.
    Skarrow_RouteVehicle_t* leader = NewVehicle("Leader", Vector3f(0.0f, 0.0f, 50.0f), 180.0f);
    Skarrow_RouteVehicle_set_Speed(follower, 300.0f, nullptr);
    Skarrow_RouteVehicle_set_Speed(leader, 250.0f, nullptr);
    // No spawner places this leader, so the test marks it active by hand before the following
    // starts.
    Skarrow_VehicleBase_set_Active(reinterpret_cast<Skarrow_VehicleBase_t*>(leader), true, nullptr);
    Skarrow_RouteVehicle_FollowLeader(follower, leader, nullptr);
    ASSERT_TRUE(Skarrow_RouteVehicle_get_Following(follower, nullptr));
    // Front at 5, the leader's facing end at 45: a gap of 40.
    SetPosition(*TransformOf(follower), Vector3f(0.0f, 0.0f, 20.0f));
    Skarrow_RouteVehicle_Update(follower, nullptr);
    // At z 20 the follower's front is at 25 and the gap to 45 is 20, half of the starting 40, so
    // the speed is half of 300, which is 150.
    EXPECT_NEAR(Skarrow_RouteVehicle_get_Speed(follower, nullptr), 300.0f * 20.0f / 40.0f, 0.01f);
    // The front is now at 44.99, leaving a gap of 0.01. Scaling alone would still give 0.075, but
    // so small a gap counts as arrived: the speed becomes exactly 0 and the following ends.
    SetPosition(*TransformOf(follower), Vector3f(0.0f, 0.0f, 39.99f));
    Skarrow_RouteVehicle_Update(follower, nullptr);
    EXPECT_EQ(Skarrow_RouteVehicle_get_Speed(follower, nullptr), 0.0f);
    EXPECT_FALSE(Skarrow_RouteVehicle_get_Following(follower, nullptr));
}
// The placeholder sits on a different object from the trigger, so its content can come and go only
// through the Trigger link.
TEST_F(RouteVehicles, ATriggerPlaceholderFillsOnFiringAndEmptiesOnReset)
{
    Skarrow_DeviceInfo_OverrideCategory(2, nullptr);
    GameObject* triggerObject = CreateGameObject("Trigger", "Transform", nullptr);
    auto* track = Add<Skarrow_TrackObject_t>(*triggerObject, "TrackObject");
    // Chance stays at its default of 1, so every activation below fires.
    auto* trigger =
        reinterpret_cast<Skarrow_VehicleTrigger_t*>(Add<Skarrow_SimpleVehicleSpawner_t>(*triggerObject, "SimpleVehicleSpawner"));
    GameObject* prefab = CreateGameObject("Cargo", "Transform", nullptr);
    Add<Skarrow_TrackObject_t>(*prefab, "TrackObject");

    GameObject* holder = CreateGameObject("Holder", "Transform", nullptr);
    // Kept inactive until the prefab source and the trigger link are set, so the placeholder does
    // not start without them.
    holder->SetActive(false);
    auto* source = Add<Skarrow_SinglePrefabSource_t>(*holder, "SinglePrefabSource");
    Skarrow_SinglePrefabSource_set_Prefab(
        source, reinterpret_cast<VexelEngine_Transform_t*>(Scripting::GetOrCreateManagedObject(prefab->GetTransform())),
        nullptr);
    Add<Skarrow_PlaceholderContainer_t>(*holder, "PlaceholderContainer");
    auto* placeholder = Add<Skarrow_VehicleTriggerPlaceholder_t>(*holder, "VehicleTriggerPlaceholder");
    ASSERT_NE(placeholder, nullptr);
    placeholder->Trigger = trigger;
    holder->SetActive(true);

    // The second round shows that an emptied placeholder fills again and holds one child, not two.
    for (int round = 0; round < 2; ++round)
    {
        Skarrow_TrackObject_Activate(track, nullptr);
        EXPECT_EQ(holder->GetTransform()->GetChildrenCount(), 1) << round;
        Skarrow_TrackObject_Deactivate(track, nullptr);
        EXPECT_EQ(holder->GetTransform()->GetChildrenCount(), 0) << round;
    }
    EXPECT_EQ(Errors(), 0u);
}
// The placeholder a vehicle carries fills and shows its content when the spawner places the vehicle
// and empties when the vehicle is despawned, for both kinds of vehicle; the simple spawner places a
// SimpleRouteVehicle, which moves its local position forward on its chunk.
TEST_F(RouteVehicles, VehiclesCarryTheirPlaceholderFromPlacingToDespawn)
{
    Skarrow_DeviceInfo_OverrideCategory(2, nullptr);
    GameObject* cargo = CreateGameObject("Cargo", "Transform", nullptr);
    // The cargo's only script, which lets the check on the loaded content below fetch it as the
    // first behaviour found.
    Add<Skarrow_TrackObject_t>(*cargo, "TrackObject");
    // A vehicle prefab whose child "Load" is a placeholder of the cargo.
    auto makePrefab = [&](const char* className) -> QorvObject* {
        GameObject* prefab = CreateGameObject(className, "Transform", nullptr);
        auto* vehicle = Add<QorvObject>(*prefab, className);
        GameObject* load = CreateGameObject("Load", "Transform", nullptr);
        // The child stays inactive until its source has a prefab and the placeholder is added.
        load->SetActive(false);
        SetParent(*load->GetTransform(), prefab->GetTransform(), kSetParentKeepLocal);
        auto* source = Add<Skarrow_SinglePrefabSource_t>(*load, "SinglePrefabSource");
        Skarrow_SinglePrefabSource_set_Prefab(
            source, reinterpret_cast<VexelEngine_Transform_t*>(Scripting::GetOrCreateManagedObject(cargo->GetTransform())),
            nullptr);
        Add<Skarrow_PlaceholderContainer_t>(*load, "PlaceholderContainer");
        auto* placeholder = Add<Skarrow_Placeholder_t>(*load, "StartPlaceholder");
        load->SetActive(true);
        // The two vehicle classes pass through here as plain objects, so the field is looked up by
        // name in the class at hand. The prefab has to hold this link before a spawner copies it.
        qorv::vm::Field::SetValue(vehicle, qorv::vm::Class::GetFieldFromName(vehicle->klass, "Placeholder"), placeholder);
        return vehicle;
    };
    // This chunk gets no next one, so driving past its end means leaving the last chunk.
    Skarrow_Chunk_t* chunk = NewChunk(0.0f, 2, true);
    const float end = Skarrow_Chunk_get_EndPoint(chunk, nullptr).z;

    // The load is the only child a prefab is given, so it is the first child of the placed
    // vehicle; null means the vehicle has none.
    auto loadOf = [](QorvObject* vehicle) {
        return TransformOf(vehicle)->GetChildrenCount() > 0 ? &TransformOf(vehicle)->GetChild(0) : nullptr;
    };

    // The zone spawner and its RouteVehicle.
    GameObject* spawnerObject = CreateGameObject("Spawner", "Transform", nullptr);
    SetParent(*spawnerObject->GetTransform(), TransformOf(chunk), kSetParentKeepLocal);
    Add<Skarrow_TrackObject_t>(*spawnerObject, "TrackObject");
    auto* spawner = Add<Skarrow_VehicleSpawner_t>(*spawnerObject, "VehicleSpawner");
    spawner->VehiclePrefab = reinterpret_cast<Skarrow_RouteVehicle_t*>(makePrefab("RouteVehicle"));
    // The zone entry alone fires this spawner; its track object is never activated.
    Skarrow_ZoneVehicleTrigger_OnZoneEntered(reinterpret_cast<Skarrow_ZoneVehicleTrigger_t*>(spawner), nullptr, nullptr,
                                             nullptr);
    ASSERT_EQ(Skarrow_VehicleSpawner_get_VehicleCount(spawner, nullptr), 1);
    auto* routeVehicle = reinterpret_cast<QorvObject*>(
        qorv::codegen::ArrayElement<Skarrow_RouteVehicle_t*>(spawner->vehicles->_items, 0));

    // The simple spawner and its SimpleRouteVehicle.
    GameObject* simpleObject = CreateGameObject("SimpleSpawner", "Transform", nullptr);
    SetParent(*simpleObject->GetTransform(), TransformOf(chunk), kSetParentKeepLocal);
    SetLocalPosition(*simpleObject->GetTransform(), Vector3f(10.0f, 0.0f, 20.0f));
    auto* simpleTrack = Add<Skarrow_TrackObject_t>(*simpleObject, "TrackObject");
    auto* simple = Add<Skarrow_SimpleVehicleSpawner_t>(*simpleObject, "SimpleVehicleSpawner");
    simple->VehiclePrefab = reinterpret_cast<Skarrow_SimpleRouteVehicle_t*>(makePrefab("SimpleRouteVehicle"));
    simple->MinSpeed = 50.0f;
    // The deactivation between the two activations clears the fired flag, so the trigger fires
    // twice. The vehicle from the first firing remains in place through it.
    Skarrow_TrackObject_Activate(simpleTrack, nullptr);
    Skarrow_TrackObject_Deactivate(simpleTrack, nullptr);
    Skarrow_TrackObject_Activate(simpleTrack, nullptr);
    // No count is kept: every firing places one more.
    EXPECT_EQ(TransformOf(simple)->GetChildrenCount(), 2);
    // The placed vehicles hang under the spawner. The prefab's root carries one script, so the
    // first behaviour found is the vehicle.
    auto* simpleVehicle = reinterpret_cast<Skarrow_SimpleRouteVehicle_t*>(
        Scripting::GetOrCreateManagedObject(TransformOf(simple)->GetChild(0).GetGameObject().QueryComponent<CilBehaviour>()));
    ASSERT_NE(simpleVehicle, nullptr);
    EXPECT_EQ(Skarrow_SimpleRouteVehicle_get_Chunk(simpleVehicle, nullptr), chunk);
    EXPECT_EQ(Skarrow_SimpleRouteVehicle_get_Speed(simpleVehicle, nullptr), 50.0f);
    EXPECT_TRUE(Skarrow_VehicleBase_get_Active(reinterpret_cast<Skarrow_VehicleBase_t*>(simpleVehicle), nullptr));
    // The chunk stands at the origin, so the spawner's local position is also the world position
    // expected here.
    EXPECT_EQ(TransformOf(simpleVehicle)->GetPosition(), Vector3f(10.0f, 0.0f, 20.0f));
    // The pool's inactive copies are placed active, so that they update.
    EXPECT_TRUE(TransformOf(simpleVehicle)->GetGameObject().IsActive());
    EXPECT_TRUE(TransformOf(routeVehicle)->GetGameObject().IsActive());

    // Both kinds of vehicle must carry one piece of content, and it must be active as well as
    // present.
    for (QorvObject* vehicle : {routeVehicle, reinterpret_cast<QorvObject*>(simpleVehicle)})
    {
        Transform* load = loadOf(vehicle);
        ASSERT_NE(load, nullptr);
        ASSERT_EQ(load->GetChildrenCount(), 1) << vehicle->klass->name;
        auto* content = reinterpret_cast<Skarrow_TrackObject_t*>(
            Scripting::GetOrCreateManagedObject(load->GetChild(0).GetGameObject().QueryComponent<CilBehaviour>()));
        EXPECT_TRUE(Skarrow_TrackObject_get_IsActive(content, nullptr)) << vehicle->klass->name;
    }

    // Driving past the end of the last chunk despawns the simple vehicle and empties its load.
    SetPosition(*TransformOf(simpleVehicle), Vector3f(10.0f, 0.0f, end + 1.0f));
    Skarrow_SimpleRouteVehicle_Update(simpleVehicle, nullptr);
    EXPECT_TRUE(Skarrow_SimpleRouteVehicle_get_Despawned(simpleVehicle, nullptr));
    EXPECT_FALSE(Skarrow_VehicleBase_get_Active(reinterpret_cast<Skarrow_VehicleBase_t*>(simpleVehicle), nullptr));
    // The load object stays on the despawned vehicle; only its content is gone.
    EXPECT_EQ(loadOf(reinterpret_cast<QorvObject*>(simpleVehicle))->GetChildrenCount(), 0);

    // The chunk's change despawns the route vehicle and empties its load.
    Skarrow_ChunkChangedHandler_Invoke(chunk->changed, nullptr);
    EXPECT_TRUE(Skarrow_RouteVehicle_get_Despawned(reinterpret_cast<Skarrow_RouteVehicle_t*>(routeVehicle), nullptr));
    EXPECT_EQ(loadOf(routeVehicle)->GetChildrenCount(), 0);
    EXPECT_EQ(Errors(), 0u);
}
// Despawning a vehicle that was never set up only logs: it stays where it is, active.
TEST_F(RouteVehicles, DespawningAVehicleNeverSetUpOnlyLogs)
{
    for (const char* className : {"RouteVehicle", "SimpleRouteVehicle"})
    {
        GameObject* object = CreateGameObject(className, "Transform", nullptr);
        auto* vehicle = Add<QorvObject>(*object, className);
        ASSERT_NE(vehicle, nullptr);
        // The second class runs after the first has logged its error, so each is judged by the
        // difference: exactly one new error.
        const size_t before = Errors();
        if (std::string(className) == "RouteVehicle")
            Skarrow_RouteVehicle_Despawn(reinterpret_cast<Skarrow_RouteVehicle_t*>(vehicle), nullptr);
        else
            Skarrow_SimpleRouteVehicle_Despawn(reinterpret_cast<Skarrow_SimpleRouteVehicle_t*>(vehicle), nullptr);
        EXPECT_EQ(Errors() - before, 1u) << className;
        EXPECT_TRUE(object->IsActive()) << className;
        EXPECT_FALSE(Skarrow_VehicleBase_get_Initialised(reinterpret_cast<Skarrow_VehicleBase_t*>(vehicle), nullptr));
    }
}
} // namespace SkarrowRouteVehiclesTests
