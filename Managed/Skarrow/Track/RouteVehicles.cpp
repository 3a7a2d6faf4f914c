// Skarrow.VehicleTrigger, the spawners, VehicleTurnTrigger, VehicleBase, RouteVehicle and
// SimpleRouteVehicle (RouteVehicles.decl).
//
// Fired and reset events, chunk changes, sensor events and the carried placeholder's fills and
// clears are script code that may destroy the trigger, the vehicle or the chunk: each is checked
// alive again after such a call.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Track/RouteSteps.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/Chunk.h"
#include "Skarrow/ChunkChangedHandler.h"
#include "Skarrow/CollisionSensor.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ObjectPool.h"
#include "Skarrow/Placeholder.h"
#include "Skarrow/RouteVehicle.h"
#include "Skarrow/TrackObject.h"
#include "Skarrow/Character.h"
#include "Skarrow/RouteEventHandler.h"
#include "Skarrow/SimpleRouteVehicle.h"
#include "Skarrow/SimpleVehicleSpawner.h"
#include "Skarrow/VehicleBase.h"
#include "Skarrow/TriggerRelay.h"
#include "Skarrow/VehicleSpawner.h"
#include "Skarrow/ZoneVehicleTrigger.h"
#include "Skarrow/VehicleTrigger.h"
#include "Skarrow/VehicleTriggerPlaceholder.h"
#include "Skarrow/VehicleTurnTrigger.h"
#include "VexelEngine/BoxCollider.h"
#include "VexelEngine/Collider.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Quaternion.h"
#include "VexelEngine/Random.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/Action.h"
#include "mscorlib/GenericInstances.h"
#include "Skarrow/RouteVehicles.usages.h"

using qorv::codegen::CallVirtual;
using qorv::codegen::NullCheck;

namespace SkarrowRouteVehicles
{
using SkarrowRoute::Alive;
using VehicleList = System_Collections_Generic_List_1_Skarrow_RouteVehicle_t;

// The component lookups below take a System.Type, not a class record, so the class first goes
// through its type record to the reflection object.
System_Type_t* TypeOf(QorvClass* klass)
{
    return reinterpret_cast<System_Type_t*>(
        qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass)));
}

VexelEngine_Component_t* AsComponent(void* self)
{
    return static_cast<VexelEngine_Component_t*>(self);
}

// Looks for a component of the class on the component's own object. A destroyed one comes back as
// null, so callers need only a null test before using the result. The cast to T is unchecked:
// klass has to name the class whose struct T is, or the caller reads the wrong fields.
template <class T> T* Find(void* component, QorvClass* klass)
{
    VexelEngine_Component_t* found =
        VexelEngine_Component_GetComponent_System_Type(AsComponent(component), TypeOf(klass), nullptr);
    return Alive(found) ? reinterpret_cast<T*>(found) : nullptr;
}

// An event without handlers reads as null, and raising it does nothing. Handlers may destroy the
// object whose event this is, so a caller that goes on using that object tests Alive first, as
// Fire does.
void Raise(System_Action_t* handlers)
{
    if (handlers != nullptr)
        System_Action_Invoke(handlers, nullptr);
}

float Length(const Vector3f& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// A vector of length 1e-5 or less gives the zero vector instead of a division by nearly zero; (0,
// 0, 5) gives (0, 0, 1). A caller that gets zero back has no direction to work with, which is why
// Turn tests the length itself.
Vector3f Normalised(const Vector3f& v)
{
    const float length = Length(v);
    return length > 1e-5f ? v / length : Vector3f(0.0f, 0.0f, 0.0f);
}

float DotOf(const Vector3f& a, const Vector3f& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Half the collider's length and its centre along the running axis; zero without a collider.
void ColliderSpan(Skarrow_RouteVehicle_t* vehicle, float& half, float& centre)
{
    // Both outputs are set before the liveness test, so a vehicle without a collider is measured
    // from its own position, as if it had no length.
    half = 0.0f;
    centre = 0.0f;
    if (!Alive(vehicle->boxCollider))
        return;
    half = VexelEngine_BoxCollider_get_size(vehicle->boxCollider, nullptr).z * 0.5f;
    centre = VexelEngine_BoxCollider_get_center(vehicle->boxCollider, nullptr).z;
}

// The distance from the vehicle's front point to the leader's back point (its front when it
// drives the other way).
float FrontToBack(Skarrow_RouteVehicle_t* self)
{
    // The leader is read without a test. FollowLeader sets it and initialises both vehicles before
    // calling here, and FollowStep checks that it is alive, so ownTransform is set on both sides.
    Skarrow_RouteVehicle_t* leader = self->leader;
    float half = 0.0f;
    float centre = 0.0f;
    ColliderSpan(self, half, centre);
    // The front lies at centre + half along the vehicle's own forward. A vehicle at z 10 facing
    // along z, with centre 0 and a collider 4 long, has its front at 12.
    const Vector3f front = VexelEngine_Transform_get_position(self->ownTransform, nullptr) +
                           VexelEngine_Transform_get_forward(self->ownTransform, nullptr) * (centre + half);
    float leaderHalf = 0.0f;
    float leaderCentre = 0.0f;
    ColliderSpan(leader, leaderHalf, leaderCentre);
    const Vector3f leaderForward = VexelEngine_Transform_get_forward(leader->ownTransform, nullptr);
    // A leader driving the same way is met at its rear, centre - half: at z 30 with a collider 6
    // long that is 27, so a front at 12 gives a gap of 15. An oncoming leader shows its front
    // instead, so there the half is added along its own forward. The flag opposite must therefore
    // be set before this runs.
    const Vector3f back = VexelEngine_Transform_get_position(leader->ownTransform, nullptr) +
                          leaderForward * (self->opposite ? leaderCentre + leaderHalf : leaderCentre - leaderHalf);
    return Length(back - front);
}

// Subscribing and unsubscribing each build a new delegate here. The removal relies on delegates
// comparing by target and method, so both calls have to pass the same object and the same method
// record.
Skarrow_ChunkChangedHandler_t* ChunkHandler(void* self, QorvClass* handlerClass,
                                            const QorvMethod* method)
{
    return SkarrowRoute::Handler<Skarrow_ChunkChangedHandler_t>(handlerClass, self, method);
}
} // namespace SkarrowRouteVehicles

// --- VehicleTrigger --------------------------------------------------------------------------------

extern "C" void Skarrow_VehicleTrigger_ctor(Skarrow_VehicleTrigger_t* self, const QorvMethod*)
{
    // Random draws do not go above 1, so with this default each call of Fire passes the draw until
    // the field is lowered.
    NullCheck(self)->Chance = 1.0f;
}

extern "C" bool Skarrow_VehicleTrigger_get_Fired(Skarrow_VehicleTrigger_t* self, const QorvMethod*)
{
    return NullCheck(self)->fired;
}

extern "C" void Skarrow_VehicleTrigger_add_FiredEvent(Skarrow_VehicleTrigger_t* self, System_Action_t* handler,
                                                      const QorvMethod*)
{
    SkarrowEvents::Add(NullCheck(self)->firedEvent, handler);
}

extern "C" void Skarrow_VehicleTrigger_remove_FiredEvent(Skarrow_VehicleTrigger_t* self, System_Action_t* handler,
                                                         const QorvMethod*)
{
    SkarrowEvents::Remove(NullCheck(self)->firedEvent, handler);
}

extern "C" void Skarrow_VehicleTrigger_add_ResetEvent(Skarrow_VehicleTrigger_t* self, System_Action_t* handler,
                                                      const QorvMethod*)
{
    SkarrowEvents::Add(NullCheck(self)->resetEvent, handler);
}

extern "C" void Skarrow_VehicleTrigger_remove_ResetEvent(Skarrow_VehicleTrigger_t* self, System_Action_t* handler,
                                                         const QorvMethod*)
{
    SkarrowEvents::Remove(NullCheck(self)->resetEvent, handler);
}

// Finds the track object beside the trigger and listens for its activation and deactivation.
// Without one the trigger gets neither call from here, and Fire runs only when something else
// calls it, such as a zone.
extern "C" void Skarrow_VehicleTrigger_Awake(Skarrow_VehicleTrigger_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_VehicleTrigger_Awake);
    NullCheck(self)->ownTransform =
        VexelEngine_Component_get_transform_Wrapper(SkarrowRouteVehicles::AsComponent(self), nullptr);
    self->track = SkarrowRouteVehicles::Find<Skarrow_TrackObject_t>(self, QORV_CLASS("Skarrow.TrackObject"));
    if (self->track == nullptr)
        return;
    // The delegate is bound to HandleActivated, not to OnActivated: HandleActivated makes the
    // virtual call, so a derived trigger such as the spawner receives the event through its own
    // override.
    Skarrow_TrackObject_add_Activated(
        self->track,
        SkarrowRoute::Handler<System_Action_t>(QORV_CLASS("System.Action"), self,
                                               QORV_METHOD("Skarrow.VehicleTrigger::HandleActivated")),
        nullptr);
    Skarrow_TrackObject_add_Deactivated(
        self->track,
        SkarrowRoute::Handler<System_Action_t>(QORV_CLASS("System.Action"), self,
                                               QORV_METHOD("Skarrow.VehicleTrigger::HandleDeactivated")),
        nullptr);
}

// Takes back both subscriptions of Awake with equal delegates. A track object that is null or
// already destroyed is left alone.
extern "C" void Skarrow_VehicleTrigger_OnDestroy(Skarrow_VehicleTrigger_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_VehicleTrigger_OnDestroy);
    Skarrow_TrackObject_t* track = NullCheck(self)->track;
    if (!SkarrowRoute::Alive(track))
        return;
    Skarrow_TrackObject_remove_Activated(
        track,
        SkarrowRoute::Handler<System_Action_t>(QORV_CLASS("System.Action"), self,
                                               QORV_METHOD("Skarrow.VehicleTrigger::HandleActivated")),
        nullptr);
    Skarrow_TrackObject_remove_Deactivated(
        track,
        SkarrowRoute::Handler<System_Action_t>(QORV_CLASS("System.Action"), self,
                                               QORV_METHOD("Skarrow.VehicleTrigger::HandleDeactivated")),
        nullptr);
}

// Runs the trigger at most once between two deactivations: a chance draw, then the fired event,
// then the class's own Execute. The zone entry and the base OnActivated both come through here;
// the spawner's catch-up in OnActivated does not.
extern "C" void Skarrow_VehicleTrigger_Fire(Skarrow_VehicleTrigger_t* self, const QorvMethod*)
{
    if (NullCheck(self)->fired)
        return;
    const float draw = VexelEngine_Random_get_value_Wrapper(nullptr);
    // The draw has to be no higher than Chance: with Chance 0.5 a draw of 0.7 stops here and one
    // of 0.3 goes on. A failed draw leaves fired false, so a later call draws again.
    if (self->Chance < draw)
        return;
    // The event comes before Execute, so a placeholder listening to it fills before a spawner's
    // vehicle appears. Handlers still read Fired as false at this point.
    SkarrowRouteVehicles::Raise(SkarrowEvents::Read(self->firedEvent));
    if (!SkarrowRoute::Alive(self))
        return;
    self->fired = true;
    CallVirtual<void>(self, Skarrow_VehicleTrigger_Execute_Slot);
}

extern "C" void Skarrow_VehicleTrigger_OnActivated(Skarrow_VehicleTrigger_t* self, const QorvMethod*)
{
    Skarrow_VehicleTrigger_Fire(self, nullptr);
}

// Makes the trigger ready to fire again. The flag is cleared before the event, so a reset handler
// already sees Fired as false; self is not touched after the handlers, which may destroy it.
extern "C" void Skarrow_VehicleTrigger_OnDeactivated(Skarrow_VehicleTrigger_t* self, const QorvMethod*)
{
    NullCheck(self)->fired = false;
    SkarrowRouteVehicles::Raise(SkarrowEvents::Read(self->resetEvent));
}

// The base trigger does nothing here beyond the null check; derived classes such as the spawners
// put their work in this slot.
extern "C" void Skarrow_VehicleTrigger_Execute(Skarrow_VehicleTrigger_t* self, const QorvMethod*)
{
    NullCheck(self);
}

// The subscribed entry point: it turns the track object's event into a virtual call, so overrides
// of OnActivated are reached without a subscription of their own.
extern "C" void Skarrow_VehicleTrigger_HandleActivated(Skarrow_VehicleTrigger_t* self, const QorvMethod*)
{
    CallVirtual<void>(NullCheck(self), Skarrow_VehicleTrigger_OnActivated_Slot);
}

extern "C" void Skarrow_VehicleTrigger_HandleDeactivated(Skarrow_VehicleTrigger_t* self, const QorvMethod*)
{
    CallVirtual<void>(NullCheck(self), Skarrow_VehicleTrigger_OnDeactivated_Slot);
}

// --- ZoneVehicleTrigger ----------------------------------------------------------------------------

extern "C" void Skarrow_ZoneVehicleTrigger_Awake(Skarrow_ZoneVehicleTrigger_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_ZoneVehicleTrigger_Awake);
    // The base part runs first and sets ownTransform and the track subscriptions; the spawned
    // vehicles are later parented to that transform.
    Skarrow_VehicleTrigger_Awake(reinterpret_cast<Skarrow_VehicleTrigger_t*>(NullCheck(self)), nullptr);
    if (SkarrowRoute::Alive(self) && SkarrowRoute::Alive(self->Zone))
        Skarrow_TriggerRelay_add_Triggered(
            self->Zone,
            SkarrowRoute::Handler<Skarrow_RouteEventHandler_t>(QORV_CLASS("Skarrow.RouteEventHandler"), self,
                                                               QORV_METHOD("Skarrow.ZoneVehicleTrigger::OnZoneEntered")),
            nullptr);
}

extern "C" void Skarrow_ZoneVehicleTrigger_OnDestroy(Skarrow_ZoneVehicleTrigger_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_ZoneVehicleTrigger_OnDestroy);
    Skarrow_VehicleTrigger_OnDestroy(reinterpret_cast<Skarrow_VehicleTrigger_t*>(NullCheck(self)), nullptr);
    if (SkarrowRoute::Alive(self->Zone))
        Skarrow_TriggerRelay_remove_Triggered(
            self->Zone,
            SkarrowRoute::Handler<Skarrow_RouteEventHandler_t>(QORV_CLASS("Skarrow.RouteEventHandler"), self,
                                                               QORV_METHOD("Skarrow.ZoneVehicleTrigger::OnZoneEntered")),
            nullptr);
}

// A zone entry goes through Fire and so through the chance draw. After a failed draw the next
// entry can still fire the trigger; after a successful one, entries are ignored until the
// deactivation clears fired.
extern "C" void Skarrow_ZoneVehicleTrigger_OnZoneEntered(Skarrow_ZoneVehicleTrigger_t* self, QorvObject*,
                                                         System_EventArgs_t*, const QorvMethod*)
{
    auto* trigger = reinterpret_cast<Skarrow_VehicleTrigger_t*>(NullCheck(self));
    if (!trigger->fired)
        Skarrow_VehicleTrigger_Fire(trigger, nullptr);
}

// Gives the z of the zone's end: its position plus the box's centre and half its length. A zone at
// z 100 with a box centred at 5 and 20 long ends at 115. The box values are added as they stand,
// with no scale or rotation applied. Without a live zone the result is false and z is 0, so
// callers must test the result before using z.
extern "C" bool Skarrow_ZoneVehicleTrigger_ZoneFarEdge(Skarrow_ZoneVehicleTrigger_t* self, float* z, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_ZoneVehicleTrigger_ZoneFarEdge);
    *z = 0.0f;
    if (!SkarrowRoute::Alive(NullCheck(self)->Zone))
        return false;
    *z = VexelEngine_Transform_get_position(
             VexelEngine_Component_get_transform_Wrapper(SkarrowRouteVehicles::AsComponent(self->Zone), nullptr), nullptr)
             .z;
    auto* box = SkarrowRouteVehicles::Find<VexelEngine_BoxCollider_t>(self->Zone, QORV_CLASS("VexelEngine.BoxCollider"));
    // A zone without a box collider still counts; its edge is then simply its position.
    if (box != nullptr)
        *z += VexelEngine_BoxCollider_get_center(box, nullptr).z + VexelEngine_BoxCollider_get_size(box, nullptr).z * 0.5f;
    return true;
}

// --- VehicleSpawner --------------------------------------------------------------------------------

extern "C" void Skarrow_VehicleSpawner_ctor(Skarrow_VehicleSpawner_t* self, const QorvMethod*)
{
    // The base constructor sets Chance, so it has to run as part of each derived constructor; only
    // the speed range is added here.
    Skarrow_VehicleTrigger_ctor(reinterpret_cast<Skarrow_VehicleTrigger_t*>(NullCheck(self)), nullptr);
    self->MinSpeed = 200.0f;
    self->MaxSpeed = 400.0f;
}

// Written by SpawnFromPool on each successful spawn, from the chunk found above the spawner in the
// hierarchy. It is null when that search finds no live chunk.
extern "C" Skarrow_Chunk_t* Skarrow_VehicleSpawner_get_OwnerChunk(Skarrow_VehicleSpawner_t* self, const QorvMethod*)
{
    return NullCheck(self)->ownerChunk;
}

extern "C" int32_t Skarrow_VehicleSpawner_get_VehicleCount(Skarrow_VehicleSpawner_t* self, const QorvMethod*)
{
    return SkarrowRoute::Count(NullCheck(self)->vehicles);
}

// Without RandomSpeed each vehicle gets MinSpeed and MaxSpeed is not used: with the constructor's
// values that is 200, while RandomSpeed draws between 200 and 400.
extern "C" float Skarrow_VehicleSpawner_NextSpeed(Skarrow_VehicleSpawner_t* self, const QorvMethod*)
{
    NullCheck(self);
    return self->RandomSpeed ? VexelEngine_Random_Range_Single_Single_Wrapper(self->MinSpeed, self->MaxSpeed, nullptr)
                             : self->MinSpeed;
}

namespace SkarrowRouteVehicles
{
// The list is made on first use, so a spawner that has not spawned yet may have none. Count, Clear
// and Remove accept a null list; Add needs a real one, which is why AddVehicle comes through here.
VehicleList* VehiclesOf(Skarrow_VehicleSpawner_t* self, QorvClass* listClass)
{
    if (self->vehicles == nullptr)
        self->vehicles = SkarrowRoute::NewList<Skarrow_RouteVehicle_t*, VehicleList>(listClass);
    return self->vehicles;
}

// One vehicle of the spawner's prefab from the pool, and the chunk the spawner lies in as the
// spawner's owner chunk; null (logged with `missing` when the copy has no vehicle of the class)
// when nothing was spawned or the spawn's scripts destroyed the spawner or the copy.
template <class Vehicle, class Spawner>
Vehicle* SpawnFromPool(Spawner* self, QorvClass* vehicleClass, QorvClass* chunkClass, const char* missing)
{
    // The prefab's transform is cached across spawns and fetched again only when the cached one is
    // null or destroyed. VehiclePrefab itself is not tested here, so callers check it first.
    if (!SkarrowRoute::Alive(self->vehiclePrefabTransform))
        self->vehiclePrefabTransform = VexelEngine_Component_get_transform_Wrapper(AsComponent(self->VehiclePrefab), nullptr);
    VexelEngine_Transform_t* spawned = Skarrow_ObjectPool_Spawn(self->vehiclePrefabTransform, nullptr);
    // Spawning may run scripts, so both the spawner and the new copy are checked before either is
    // used again.
    if (!SkarrowRoute::Alive(self) || !SkarrowRoute::Alive(spawned))
        return nullptr;
    auto* vehicle = Find<Vehicle>(spawned, vehicleClass);
    if (vehicle == nullptr)
    {
        SkarrowRoute::LogError(missing, self);
        return nullptr;
    }
    VexelEngine_Component_t* chunk =
        VexelEngine_Component_GetComponentInParent_System_Type(AsComponent(self), TypeOf(chunkClass), nullptr);
    // The owner chunk is stored before the vehicle is returned because Setup reads it from the
    // spawner to place the vehicle. On the earlier null returns the previous owner chunk stays as
    // it was.
    self->ownerChunk = SkarrowRoute::Alive(chunk) ? reinterpret_cast<Skarrow_Chunk_t*>(chunk) : nullptr;
    return vehicle;
}
} // namespace SkarrowRouteVehicles

extern "C" void Skarrow_VehicleSpawner_AddVehicle(Skarrow_VehicleSpawner_t* self, Skarrow_RouteVehicle_t* vehicle,
                                                  const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_VehicleSpawner_AddVehicle);
    SkarrowRouteVehicles::VehicleList* list = SkarrowRouteVehicles::VehiclesOf(
        NullCheck(self), QORV_CLASS("System.Collections.Generic.List<Skarrow.RouteVehicle>"));
    // A vehicle is listed once, however often it is added. One call of Remove therefore takes it
    // out completely, and VehicleCount counts vehicles, not calls.
    if (SkarrowRoute::IndexOf<Skarrow_RouteVehicle_t*>(list, vehicle) < 0)
        SkarrowRoute::Add<Skarrow_RouteVehicle_t*>(list, vehicle);
}

// Called from the vehicle's Despawn. A vehicle that is not listed, for instance because
// OnActivated cleared the list meanwhile, is ignored, and so is a missing list.
extern "C" void Skarrow_VehicleSpawner_RemoveVehicle(Skarrow_VehicleSpawner_t* self, Skarrow_RouteVehicle_t* vehicle,
                                                     const QorvMethod*)
{
    SkarrowRoute::Remove<Skarrow_RouteVehicle_t*>(NullCheck(self)->vehicles, vehicle);
}

// Replaces the base behaviour of firing at once: on activation the spawner normally waits for the
// zone entry. It acts here only when the runner is already past the zone and so would not enter it
// from the front.
extern "C" void Skarrow_VehicleSpawner_OnActivated(Skarrow_VehicleSpawner_t* self, const QorvMethod*)
{
    // The list is only emptied; the vehicles in it are not despawned. Execute refuses to spawn
    // while the list holds anything, so entries left from an earlier activation would block this
    // one.
    SkarrowRoute::Clear<Skarrow_RouteVehicle_t*>(NullCheck(self)->vehicles);
    Skarrow_Character_t* character = Skarrow_Character_get_Instance(nullptr);
    float farEdge = 0.0f;
    if (!SkarrowRoute::Alive(character) ||
        !Skarrow_ZoneVehicleTrigger_ZoneFarEdge(reinterpret_cast<Skarrow_ZoneVehicleTrigger_t*>(self), &farEdge, nullptr))
        return;
    // With a far edge at 115, a runner at distance 120 gets the vehicle now, while one at 100 is
    // left to trigger it by entering the zone. Execute is called directly, so there is no chance
    // draw and no fired event on this path.
    auto* trigger = reinterpret_cast<Skarrow_VehicleTrigger_t*>(self);
    // The zone lies behind the runner when its far edge is short of the runner's place along the
    // track.
    if (farEdge < character->distance && !trigger->fired)
        CallVirtual<void>(self, Skarrow_VehicleTrigger_Execute_Slot);
}

extern "C" void Skarrow_VehicleSpawner_Execute(Skarrow_VehicleSpawner_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_VehicleSpawner_Execute);
    NullCheck(self);
    // One vehicle at a time: Setup lists the new vehicle, and the spawner stays blocked until
    // Despawn takes it off the list or the next activation clears it.
    if (SkarrowRoute::Count(self->vehicles) > 0 || !SkarrowRoute::Alive(self->VehiclePrefab))
        return;
    auto* vehicle = SkarrowRouteVehicles::SpawnFromPool<Skarrow_RouteVehicle_t>(
        self, QORV_CLASS("Skarrow.RouteVehicle"), QORV_CLASS("Skarrow.Chunk"),
        "VehicleSpawner: the spawned prefab has no RouteVehicle");
    if (vehicle == nullptr)
        return;
    Skarrow_RouteVehicle_Setup(vehicle, self, nullptr);
    // Place sets active to false, so the flag can only be raised after Setup. Setup also wakes the
    // vehicle's scripts, which may destroy it, hence the check. Other vehicles follow a leader
    // only while this flag is set.
    if (SkarrowRoute::Alive(vehicle))
        vehicle->active = true;
}

// --- SimpleVehicleSpawner --------------------------------------------------------------------------

extern "C" void Skarrow_SimpleVehicleSpawner_ctor(Skarrow_SimpleVehicleSpawner_t* self, const QorvMethod*)
{
    Skarrow_VehicleTrigger_ctor(reinterpret_cast<Skarrow_VehicleTrigger_t*>(NullCheck(self)), nullptr);
    self->MinSpeed = 200.0f;
    self->MaxSpeed = 400.0f;
}

extern "C" Skarrow_Chunk_t* Skarrow_SimpleVehicleSpawner_get_OwnerChunk(Skarrow_SimpleVehicleSpawner_t* self,
                                                                        const QorvMethod*)
{
    return NullCheck(self)->ownerChunk;
}

extern "C" float Skarrow_SimpleVehicleSpawner_NextSpeed(Skarrow_SimpleVehicleSpawner_t* self, const QorvMethod*)
{
    NullCheck(self);
    return self->RandomSpeed ? VexelEngine_Random_Range_Single_Single_Wrapper(self->MinSpeed, self->MaxSpeed, nullptr)
                             : self->MinSpeed;
}

// Unlike VehicleSpawner, this one keeps no list of its vehicles, so an earlier vehicle still on
// the track does not stop the next spawn.
extern "C" void Skarrow_SimpleVehicleSpawner_Execute(Skarrow_SimpleVehicleSpawner_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_SimpleVehicleSpawner_Execute);
    NullCheck(self);
    if (!SkarrowRoute::Alive(self->VehiclePrefab))
        return;
    auto* vehicle = SkarrowRouteVehicles::SpawnFromPool<Skarrow_SimpleRouteVehicle_t>(
        self, QORV_CLASS("Skarrow.SimpleRouteVehicle"), QORV_CLASS("Skarrow.Chunk"),
        "SimpleVehicleSpawner: the spawned prefab has no SimpleRouteVehicle");
    if (vehicle == nullptr)
        return;
    Skarrow_SimpleRouteVehicle_Setup(vehicle, self, nullptr);
    // As with the other spawner, Setup clears active and may run scripts that destroy the vehicle,
    // so the flag is raised last and only on a live one.
    if (SkarrowRoute::Alive(vehicle))
        vehicle->active = true;
}

// --- RouteVehicle ----------------------------------------------------------------------------------

extern "C" bool Skarrow_VehicleBase_get_Initialised(Skarrow_VehicleBase_t* self, const QorvMethod*)
{
    return NullCheck(self)->initialised;
}

extern "C" bool Skarrow_VehicleBase_get_Active(Skarrow_VehicleBase_t* self, const QorvMethod*)
{
    return NullCheck(self)->active;
}

// The flag matters to followers: FollowStep gives up on a leader that is not active. The vehicle's
// own Update does not read it and goes by initialised and despawned instead.
extern "C" void Skarrow_VehicleBase_set_Active(Skarrow_VehicleBase_t* self, bool value, const QorvMethod*)
{
    NullCheck(self)->active = value;
}

extern "C" float Skarrow_RouteVehicle_get_Speed(Skarrow_RouteVehicle_t* self, const QorvMethod*)
{
    return NullCheck(self)->speed;
}

// While the vehicle is following, the next Update works the speed out again from startSpeed and
// leaderSpeed, so a value set here lasts only until then.
extern "C" void Skarrow_RouteVehicle_set_Speed(Skarrow_RouteVehicle_t* self, float value, const QorvMethod*)
{
    NullCheck(self)->speed = value;
}

extern "C" bool Skarrow_RouteVehicle_get_Turning(Skarrow_RouteVehicle_t* self, const QorvMethod*)
{
    return NullCheck(self)->turning;
}

extern "C" bool Skarrow_RouteVehicle_get_Following(Skarrow_RouteVehicle_t* self, const QorvMethod*)
{
    return NullCheck(self)->following;
}

// Despawn ends the chunk subscription but does not clear this field, so a pooled vehicle can still
// name its last chunk until Place sets a new one.
extern "C" Skarrow_Chunk_t* Skarrow_RouteVehicle_get_Chunk(Skarrow_RouteVehicle_t* self, const QorvMethod*)
{
    return NullCheck(self)->chunk;
}

// Set by StartTurn and left as it is when the turn ends, so it describes the current turn only
// while Turning is true. The same holds for TargetRotation.
extern "C" Quaternionf Skarrow_RouteVehicle_get_MidRotation(Skarrow_RouteVehicle_t* self, const QorvMethod*)
{
    return NullCheck(self)->midRotation;
}

extern "C" Quaternionf Skarrow_RouteVehicle_get_TargetRotation(Skarrow_RouteVehicle_t* self, const QorvMethod*)
{
    return NullCheck(self)->targetRotation;
}

// True from Despawn until Place prepares the vehicle again. Update checks it both before and after
// the chunk step, since that step can despawn the vehicle.
extern "C" bool Skarrow_RouteVehicle_get_Despawned(Skarrow_RouteVehicle_t* self, const QorvMethod*)
{
    return NullCheck(self)->despawned;
}

// Caches the transform and the collider and subscribes to the sensor. There is no guard inside:
// callers test initialised first, because a second run would add the sensor handlers again. Pooled
// vehicles stay initialised, so their subscriptions last over reuse and are taken back only in
// OnDestroy.
extern "C" void Skarrow_RouteVehicle_Init(Skarrow_RouteVehicle_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_RouteVehicle_Init);
    NullCheck(self)->ownTransform =
        VexelEngine_Component_get_transform_Wrapper(SkarrowRouteVehicles::AsComponent(self), nullptr);
    self->initialised = true;
    self->boxCollider = SkarrowRouteVehicles::Find<VexelEngine_BoxCollider_t>(self, QORV_CLASS("VexelEngine.BoxCollider"));
    // A sensor is optional. Without one the vehicle drives and turns as usual but is not told
    // about vehicles ahead.
    if (!SkarrowRoute::Alive(self->Sensor))
        return;
    Skarrow_CollisionSensor_add_Entered(
        self->Sensor,
        SkarrowRoute::Handler<System_Action_1_VexelEngine_Collider_t>(
            QORV_CLASS("System.Action<VexelEngine.Collider>"), self, QORV_METHOD("Skarrow.RouteVehicle::OnSensorEnter")),
        nullptr);
    Skarrow_CollisionSensor_add_Exited(
        self->Sensor,
        SkarrowRoute::Handler<System_Action_1_VexelEngine_Collider_t>(
            QORV_CLASS("System.Action<VexelEngine.Collider>"), self, QORV_METHOD("Skarrow.RouteVehicle::OnSensorExit")),
        nullptr);
}

namespace SkarrowRouteVehicles
{
// Works on the chunk currently held in self->chunk, so it must run before that field is changed;
// afterwards the old chunk would keep its handler. A null or destroyed chunk is skipped.
template <class V> void Unsubscribe(V* self, QorvClass* handlerClass, const QorvMethod* onReleased)
{
    if (Alive(self->chunk))
        Skarrow_Chunk_remove_Changed(self->chunk, ChunkHandler(self, handlerClass, onReleased), nullptr);
}

template <class V> void Subscribe(V* self, QorvClass* handlerClass, const QorvMethod* onReleased)
{
    if (Alive(self->chunk))
        Skarrow_Chunk_add_Changed(self->chunk, ChunkHandler(self, handlerClass, onReleased), nullptr);
}

// The pool hands out its copies inactive: the placed vehicle's game object is activated (its
// scripts wake and may destroy it), then the carried placeholder fills and shows its content.
template <class V> void Activate(V* self)
{
    VexelEngine_GameObject_SetActive_Wrapper(VexelEngine_Component_get_gameObject_Wrapper(AsComponent(self), nullptr),
                                             true, nullptr);
}

// Filling comes before showing, and the fill may destroy the placeholder, so it is tested again in
// between.
void StartPlaceholder(Skarrow_Placeholder_t* placeholder)
{
    if (!Alive(placeholder))
        return;
    Skarrow_Placeholder_Fill(placeholder, nullptr);
    if (Alive(placeholder))
        Skarrow_Placeholder_ActivateContent(placeholder, nullptr);
}

// On despawn it hides its content and returns it to the pool, so a reused vehicle fills afresh.
void StopPlaceholder(Skarrow_Placeholder_t* placeholder)
{
    if (!Alive(placeholder))
        return;
    Skarrow_Placeholder_DeactivateContent(placeholder, nullptr);
    if (Alive(placeholder))
        Skarrow_Placeholder_Reset(placeholder, nullptr);
}

// Moves the vehicle onto the previous or next chunk when its z left the current one's bounds (the
// end point itself still counts as on it). It is despawned on leaving into no chunk or into one
// whose environment is not built. False when the vehicle was despawned.
template <class V>
bool FollowChunkOf(V* self, QorvClass* handlerClass, const QorvMethod* onReleased,
                   void (*despawn)(V*, const QorvMethod*))
{
    // A vehicle without a live chunk is not bound to any bounds: it stays as it is and keeps
    // driving.
    if (!Alive(self->chunk) || !Alive(self->ownTransform))
        return true;
    // For a chunk from z 100 to z 200, a vehicle at 200 stays, at 200.1 it goes to the next chunk
    // and at 99.9 to the previous one. Each call moves it by one chunk at most.
    const float z = VexelEngine_Transform_get_position(self->ownTransform, nullptr).z;
    Skarrow_Chunk_t* candidate = nullptr;
    if (z < Skarrow_Chunk_get_StartZ(self->chunk, nullptr))
        candidate = Skarrow_Chunk_get_Previous(self->chunk, nullptr);
    else if (z > Skarrow_Chunk_get_EndPoint(self->chunk, nullptr).z)
        candidate = Skarrow_Chunk_get_Next(self->chunk, nullptr);
    else
        return true;
    // There is nowhere to drive on to. The field still holds the old chunk here, so the despawn
    // takes the handler off the right one.
    if (!Alive(candidate))
    {
        despawn(self, nullptr);
        return false;
    }
    // The order matters: the handler leaves the old chunk while self->chunk still names it, and is
    // added to the new one only after the environment test and the reparenting. A vehicle
    // despawned by that test was never subscribed to the new chunk.
    Unsubscribe(self, handlerClass, onReleased);
    self->chunk = candidate;
    if (!Skarrow_Chunk_get_EnvironmentBuilt(candidate, nullptr))
    {
        despawn(self, nullptr);
        return false;
    }
    // Passing true keeps the world position and rotation, so the vehicle does not jump when its
    // parent changes.
    VexelEngine_Transform_SetParent_VexelEngine_Transform_Boolean_Wrapper(
        self->ownTransform, VexelEngine_Component_get_transform_Wrapper(AsComponent(candidate), nullptr), true, nullptr);
    Subscribe(self, handlerClass, onReleased);
    return true;
}
} // namespace SkarrowRouteVehicles

// Brings a new or reused vehicle into its starting state: the parent's origin, fresh speed, the
// given chunk and cleared driving flags. The game object is activated only after that, so its
// waking scripts see none of the previous run's state.
extern "C" void Skarrow_RouteVehicle_Place(Skarrow_RouteVehicle_t* self, VexelEngine_Transform_t* parent,
                                           Skarrow_Chunk_t* onChunk, float startingSpeed, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_RouteVehicle_Place);
    if (!NullCheck(self)->initialised)
        CallVirtual<void>(self, Skarrow_RouteVehicle_Init_Slot);
    if (SkarrowRoute::Alive(parent))
        VexelEngine_Transform_SetParent_VexelEngine_Transform_Boolean_Wrapper(self->ownTransform, parent, false, nullptr);
    // With the parent set and both local values reset, the vehicle stands exactly at the parent's
    // position and rotation. Without a live parent the same values apply to whatever parent it
    // already has.
    VexelEngine_Transform_set_localPosition(self->ownTransform, Vector3f(0.0f, 0.0f, 0.0f), nullptr);
    VexelEngine_Transform_set_localRotation(self->ownTransform, Quaternionf::identity, nullptr);
    self->speed = startingSpeed;
    self->baseSpeed = startingSpeed;
    // The vehicle may still name a chunk from before, so that subscription is removed first.
    // Placing a vehicle twice on the same chunk then leaves one handler, not two.
    SkarrowRouteVehicles::Unsubscribe(self, QORV_CLASS("Skarrow.ChunkChangedHandler"),
                                      QORV_METHOD("Skarrow.RouteVehicle::OnChunkReleased"));
    self->chunk = SkarrowRoute::Alive(onChunk) ? onChunk : nullptr;
    SkarrowRouteVehicles::Subscribe(self, QORV_CLASS("Skarrow.ChunkChangedHandler"),
                                    QORV_METHOD("Skarrow.RouteVehicle::OnChunkReleased"));
    self->active = false;
    self->turning = false;
    self->following = false;
    // Forgetting the last trigger lets a reused vehicle take the same turn again.
    self->lastTurn = nullptr;
    self->leader = nullptr;
    self->despawned = false;
    SkarrowRouteVehicles::Activate(self);
    if (SkarrowRoute::Alive(self))
        SkarrowRouteVehicles::StartPlaceholder(self->Placeholder);
}

// Connects the vehicle to its spawner and places it at the spawner's transform with the spawner's
// chunk and next speed. The spawner must already hold its owner chunk, which SpawnFromPool sees
// to. With a dead owner nothing changes.
extern "C" void Skarrow_RouteVehicle_Setup(Skarrow_RouteVehicle_t* self, Skarrow_VehicleSpawner_t* owner,
                                           const QorvMethod*)
{
    NullCheck(self);
    if (!SkarrowRoute::Alive(owner))
        return;
    self->spawner = owner;
    auto* trigger = reinterpret_cast<Skarrow_VehicleTrigger_t*>(owner);
    Skarrow_RouteVehicle_Place(self, trigger->ownTransform, owner->ownerChunk,
                               Skarrow_VehicleSpawner_NextSpeed(owner, nullptr), nullptr);
    Skarrow_VehicleSpawner_AddVehicle(owner, self, nullptr);
}

extern "C" void Skarrow_RouteVehicle_FollowChunk(Skarrow_RouteVehicle_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_RouteVehicle_FollowChunk);
    SkarrowRouteVehicles::FollowChunkOf(NullCheck(self), QORV_CLASS("Skarrow.ChunkChangedHandler"),
                                        QORV_METHOD("Skarrow.RouteVehicle::OnChunkReleased"),
                                        &Skarrow_RouteVehicle_Despawn);
}

namespace SkarrowRouteVehicles
{
// Turns the vehicle in two halves, from its start rotation to the middle one and from there to the
// target's. Progress is the distance covered along the line to the target, not time, so a faster
// vehicle turns faster and a standing one stops turning. Only the rotation is set; Update moves
// the vehicle along its new forward.
void Turn(Skarrow_RouteVehicle_t* self)
{
    const Vector3f position = VexelEngine_Transform_get_position(self->ownTransform, nullptr);
    const float length = Length(self->turnDirection);
    // The way driven since the start is projected on the turn line and divided by its length: on a
    // line of 20, 5 covered gives 0.25. A line too short to divide by counts as finished.
    float m = length > 1e-5f ? DotOf(position - self->startPosition, Normalised(self->turnDirection)) / length : 1.0f;
    // The last hundredth is rounded up, so the turn ends exactly on the target rotation instead of
    // waiting for the vehicle to reach the exact end point.
    if (m > 0.99f)
        m = 1.0f;
    // Each half is stretched to the full range 0 to 1: at m 0.25 the rotation is halfway from
    // start to middle, at 0.75 halfway from middle to target. At 0.5 both formulas give the middle
    // rotation, so there is no jump.
    const Quaternionf rotation =
        m < 0.5f ? VexelEngine_Quaternion_Lerp(self->startRotation, self->midRotation, 2.0f * m, nullptr)
                 : VexelEngine_Quaternion_Lerp(self->midRotation, self->targetRotation, 2.0f * m - 1.0f, nullptr);
    VexelEngine_Transform_set_rotation(self->ownTransform, rotation, nullptr);
    if (m >= 1.0f)
    {
        self->turning = false;
        self->lastTurn = nullptr;
    }
}

// Blends the speed from what it was when the following began towards the leader's as the gap
// closes. Following ends, with the speed reached so far, once the two match or the vehicle has
// stopped.
void FollowStep(Skarrow_RouteVehicle_t* self)
{
    Skarrow_RouteVehicle_t* leader = self->leader;
    // A leader that went back to the pool is still a live object, but its Despawn cleared active,
    // so both tests are needed. The follower keeps its current speed.
    if (!Alive(leader) || !leader->active)
    {
        self->following = false;
        return;
    }
    const float d = FrontToBack(self);
    // The share is the part of the first gap that is left. A gap that has grown is held at 1, and
    // a first gap of zero gives 0, so the vehicle takes the leader's speed without a division by
    // zero.
    const float share = self->followDistance > 0.0f ? std::clamp(d / self->followDistance, 0.0f, 1.0f) : 0.0f;
    // From 300 behind a leader at 100, with a first gap of 40 and 10 left, the share is 0.25 and
    // the speed 150.
    self->speed = self->leaderSpeed + (self->startSpeed - self->leaderSpeed) * share;
    // Mostly reached behind an oncoming or standing leader, whose speed counts as 0: below 1 the
    // vehicle is stopped outright instead of creeping on ever more slowly.
    if (self->speed < 1.0f)
    {
        self->speed = 0.0f;
        self->following = false;
    }
    else if (d < 1.0f || std::fabs(self->speed - self->leaderSpeed) < 0.01f)
    {
        self->speed = self->leaderSpeed;
        self->following = false;
    }
}
} // namespace SkarrowRouteVehicles

// One frame: change chunk if needed, then turn, then adapt the speed, then move. The move comes
// last so that it uses this frame's rotation and speed.
extern "C" void Skarrow_RouteVehicle_Update(Skarrow_RouteVehicle_t* self, const QorvMethod*)
{
    NullCheck(self);
    if (!self->initialised || self->despawned)
        return;
    Skarrow_RouteVehicle_FollowChunk(self, nullptr);
    // The chunk step can despawn the vehicle, and the scripts this runs can even destroy it;
    // moving on would push a pooled copy or touch a dead one.
    if (!SkarrowRoute::Alive(self) || self->despawned)
        return;
    if (self->turning)
        SkarrowRouteVehicles::Turn(self);
    if (self->following)
        SkarrowRouteVehicles::FollowStep(self);
    const Vector3f forward = VexelEngine_Transform_get_forward(self->ownTransform, nullptr);
    // Speed is in units per second: at 200 and a frame of 0.02 seconds the vehicle moves 4 units.
    VexelEngine_Transform_set_position(self->ownTransform,
                                       VexelEngine_Transform_get_position(self->ownTransform, nullptr) +
                                           forward * (self->speed * VexelEngine_Time_get_deltaTime_Wrapper(nullptr)),
                                       nullptr);
}

extern "C" void Skarrow_RouteVehicle_OnTriggerEnter(Skarrow_RouteVehicle_t* self, VexelEngine_Collider_t* other,
                                                    const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_RouteVehicle_OnTriggerEnter);
    NullCheck(self);
    // The tag is tested before the component lookup, so other colliders are dropped early. The
    // collider needs both the tag and a VehicleTurnTrigger on its own object to start a turn.
    if (!SkarrowRoute::Alive(other) ||
        !VexelEngine_Component_CompareTag_Wrapper(SkarrowRouteVehicles::AsComponent(other),
                                                  qorv::codegen::NewString("TurnTrigger"), nullptr))
        return;
    auto* trigger = SkarrowRouteVehicles::Find<Skarrow_VehicleTurnTrigger_t>(other, QORV_CLASS("Skarrow.VehicleTurnTrigger"));
    if (trigger != nullptr)
        Skarrow_RouteVehicle_StartTurn(self, other, trigger->Target, nullptr);
}

// Records where the turn starts and ends and works out the middle rotation; Turn then does the
// rest frame by frame. A request during a running turn, or without a live target, is ignored. A
// null trigger is allowed and skips the comparison with the last one.
extern "C" void Skarrow_RouteVehicle_StartTurn(Skarrow_RouteVehicle_t* self, VexelEngine_Collider_t* trigger,
                                               VexelEngine_Transform_t* target, const QorvMethod*)
{
    NullCheck(self);
    if (!SkarrowRoute::Alive(target) || self->turning || (trigger != nullptr && trigger == self->lastTurn))
        return;
    if (!self->initialised)
        CallVirtual<void>(self, Skarrow_RouteVehicle_Init_Slot);
    self->turning = true;
    self->lastTurn = trigger;
    self->startPosition = VexelEngine_Transform_get_position(self->ownTransform, nullptr);
    self->startRotation = VexelEngine_Transform_get_rotation(self->ownTransform, nullptr);
    self->targetPosition = VexelEngine_Transform_get_position(target, nullptr);
    const Vector3f targetForward = VexelEngine_Transform_get_forward(target, nullptr);
    const Vector3f targetUp = VexelEngine_Transform_get_up(target, nullptr);
    self->targetRotation = VexelEngine_Transform_get_rotation(target, nullptr);
    // This difference keeps its full length, because Turn divides by it to get the progress. If it
    // is nearly zero, Turn finishes at once and the middle rotation is not used.
    self->turnDirection = self->targetPosition - self->startPosition;
    const Vector3f d = SkarrowRouteVehicles::Normalised(self->turnDirection);
    // Adding the two up vectors and normalising gives the direction halfway between them, so the
    // vehicle banks evenly from one to the other.
    const Vector3f midUp =
        SkarrowRouteVehicles::Normalised(VexelEngine_Transform_get_up(self->ownTransform, nullptr) + targetUp);
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // dropped. The cap at 1 keeps rounding errors out of acos, which has no result above 1.
    const float dot = std::min(std::fabs(Dot(self->startRotation, self->targetRotation)), 1.0f);
    // The dot product is the cosine of half the angle, hence the factor 2; 57.29578 turns radians
    // into degrees. A dot of 0.5 gives 120 degrees, one of 1 gives 0.
    const float angle = 2.0f * std::acos(dot) * 57.29578f;
    const Vector3f forward = VexelEngine_Transform_get_forward(self->ownTransform, nullptr);
    // For a turn of more than 90 degrees to a target behind the vehicle, the middle rotation faces
    // the target directly. Otherwise it leans a little away from the exit direction, for a wider
    // curve: with d (0.71, 0, 0.71) and an exit along x it is (0.51, 0, 0.71) before normalising,
    // still facing more along z than x.
    const Vector3f midDirection = angle > 90.0f && SkarrowRouteVehicles::DotOf(forward, d) < 0.0f
                                      ? d
                                      : SkarrowRouteVehicles::Normalised(d - targetForward * 0.2f);
    self->midRotation = VexelEngine_Quaternion_LookRotation_VexelEngine_Vector3_VexelEngine_Vector3(midDirection, midUp,
                                                                                                    nullptr);
}

extern "C" void Skarrow_RouteVehicle_OnSensorEnter(Skarrow_RouteVehicle_t* self, VexelEngine_Collider_t* other,
                                                   const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_RouteVehicle_OnSensorEnter);
    NullCheck(self);
    if (!SkarrowRoute::Alive(other))
        return;
    auto* ahead = SkarrowRouteVehicles::Find<Skarrow_RouteVehicle_t>(other, QORV_CLASS("Skarrow.RouteVehicle"));
    // Both are cleared together, so the vehicle can turn again, at this trigger too if it enters
    // it anew.
    if (ahead != nullptr && ahead != self)
        Skarrow_RouteVehicle_FollowLeader(self, ahead, nullptr);
}

// The counterpart of the sensor's enter event. A turn trigger leaving the sensor says nothing
// about traffic and is skipped before the vehicle lookup. Only the flag is cleared, so the vehicle
// drives on at the speed it had reached.
extern "C" void Skarrow_RouteVehicle_OnSensorExit(Skarrow_RouteVehicle_t* self, VexelEngine_Collider_t* other,
                                                  const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_RouteVehicle_OnSensorExit);
    NullCheck(self);
    if (!SkarrowRoute::Alive(other) ||
        SkarrowRouteVehicles::Find<Skarrow_VehicleTurnTrigger_t>(other, QORV_CLASS("Skarrow.VehicleTurnTrigger")) != nullptr)
        return;
    auto* ahead = SkarrowRouteVehicles::Find<Skarrow_RouteVehicle_t>(other, QORV_CLASS("Skarrow.RouteVehicle"));
    if (ahead != nullptr && ahead != self)
        self->following = false;
}

// Takes the vehicle ahead as leader and records the starting values from which FollowStep blends.
// A new call replaces an earlier leader and starts the blend afresh from the current speed.
extern "C" void Skarrow_RouteVehicle_FollowLeader(Skarrow_RouteVehicle_t* self, Skarrow_RouteVehicle_t* ahead,
                                                  const QorvMethod*)
{
    NullCheck(self);
    if (!SkarrowRoute::Alive(ahead) || ahead == self)
        return;
    // The measurement below reads the transform and collider of both vehicles, so both have to be
    // initialised, the leader included.
    if (!self->initialised)
        CallVirtual<void>(self, Skarrow_RouteVehicle_Init_Slot);
    if (!ahead->initialised)
        CallVirtual<void>(ahead, Skarrow_RouteVehicle_Init_Slot);
    self->leader = ahead;
    // A negative dot product means the two forwards are more than 90 degrees apart. This and the
    // leader are set before FrontToBack, which reads both.
    self->opposite = SkarrowRouteVehicles::DotOf(VexelEngine_Transform_get_forward(self->ownTransform, nullptr),
                                                 VexelEngine_Transform_get_forward(ahead->ownTransform, nullptr)) < 0.0f;
    self->following = true;
    self->followDistance = SkarrowRouteVehicles::FrontToBack(self);
    self->startSpeed = self->speed;
    // The leader's speed is a copy taken now; later changes to it do not reach this follower. An
    // oncoming leader counts as standing, so the vehicle brakes towards a stop.
    self->leaderSpeed = self->opposite ? 0.0f : ahead->speed;
}

// The handler on the chunk's Changed event: when the chunk raises it, the vehicle goes back to the
// pool.
extern "C" void Skarrow_RouteVehicle_OnChunkReleased(Skarrow_RouteVehicle_t* self, const QorvMethod*)
{
    Skarrow_RouteVehicle_Despawn(self, nullptr);
}

// Undoes what Place and the drive set up and returns the vehicle to the pool. It is reached from
// the chunk's event and from the chunk step when there is no usable chunk to go to. The flags and
// links are cleared first, the script-running placeholder calls come near the end and the pool
// comes last.
extern "C" void Skarrow_RouteVehicle_Despawn(Skarrow_RouteVehicle_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_RouteVehicle_Despawn);
    NullCheck(self);
    // Without Init there is no cached transform to give to the pool, so the call is logged and
    // nothing is changed.
    if (!self->initialised)
    {
        SkarrowRoute::LogError("RouteVehicle: despawn of a vehicle that was never set up", self);
        return;
    }
    self->active = false;
    self->turning = false;
    self->following = false;
    self->lastTurn = nullptr;
    self->leader = nullptr;
    if (SkarrowRoute::Alive(self->Sensor))
        Skarrow_CollisionSensor_ResetSensor(self->Sensor, nullptr);
    SkarrowRouteVehicles::Unsubscribe(self, QORV_CLASS("Skarrow.ChunkChangedHandler"),
                                      QORV_METHOD("Skarrow.RouteVehicle::OnChunkReleased"));
    // Leaving the spawner's list is what lets its Execute spawn again.
    if (SkarrowRoute::Alive(self->spawner))
        Skarrow_VehicleSpawner_RemoveVehicle(self->spawner, self, nullptr);
    // Set before the placeholder's scripts run, so anything they call already sees the vehicle as
    // despawned, and Update stops after the chunk step.
    self->despawned = true;
    SkarrowRouteVehicles::StopPlaceholder(self->Placeholder);
    // Clearing the placeholder may have destroyed the vehicle, so it and its transform are tested
    // before the pool gets them.
    if (SkarrowRoute::Alive(self) && SkarrowRoute::Alive(self->ownTransform))
        Skarrow_ObjectPool_Despawn(self->ownTransform, nullptr);
}

// Takes back the chunk and sensor subscriptions, so that neither calls into a destroyed vehicle.
// The chunk comes first because a missing sensor ends the method early.
extern "C" void Skarrow_RouteVehicle_OnDestroy(Skarrow_RouteVehicle_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_RouteVehicle_OnDestroy);
    NullCheck(self);
    SkarrowRouteVehicles::Unsubscribe(self, QORV_CLASS("Skarrow.ChunkChangedHandler"),
                                      QORV_METHOD("Skarrow.RouteVehicle::OnChunkReleased"));
    if (!SkarrowRoute::Alive(self->Sensor))
        return;
    Skarrow_CollisionSensor_remove_Entered(
        self->Sensor,
        SkarrowRoute::Handler<System_Action_1_VexelEngine_Collider_t>(
            QORV_CLASS("System.Action<VexelEngine.Collider>"), self, QORV_METHOD("Skarrow.RouteVehicle::OnSensorEnter")),
        nullptr);
    Skarrow_CollisionSensor_remove_Exited(
        self->Sensor,
        SkarrowRoute::Handler<System_Action_1_VexelEngine_Collider_t>(
            QORV_CLASS("System.Action<VexelEngine.Collider>"), self, QORV_METHOD("Skarrow.RouteVehicle::OnSensorExit")),
        nullptr);
}

// --- SimpleRouteVehicle ----------------------------------------------------------------------------

extern "C" float Skarrow_SimpleRouteVehicle_get_Speed(Skarrow_SimpleRouteVehicle_t* self, const QorvMethod*)
{
    return NullCheck(self)->speed;
}

extern "C" void Skarrow_SimpleRouteVehicle_set_Speed(Skarrow_SimpleRouteVehicle_t* self, float value, const QorvMethod*)
{
    NullCheck(self)->speed = value;
}

extern "C" Skarrow_Chunk_t* Skarrow_SimpleRouteVehicle_get_Chunk(Skarrow_SimpleRouteVehicle_t* self, const QorvMethod*)
{
    return NullCheck(self)->chunk;
}

extern "C" bool Skarrow_SimpleRouteVehicle_get_Despawned(Skarrow_SimpleRouteVehicle_t* self, const QorvMethod*)
{
    return NullCheck(self)->despawned;
}

// Only the transform is needed: this kind of vehicle has no sensor subscription, no turns and no
// leader.
extern "C" void Skarrow_SimpleRouteVehicle_Init(Skarrow_SimpleRouteVehicle_t* self, const QorvMethod*)
{
    NullCheck(self)->ownTransform =
        VexelEngine_Component_get_transform_Wrapper(SkarrowRouteVehicles::AsComponent(self), nullptr);
    self->initialised = true;
}

// Does in one method what RouteVehicle splits into Setup and Place. Init comes before the owner
// test, so the vehicle is initialised even when a dead owner stops the rest. The spawner gets no
// list entry back.
extern "C" void Skarrow_SimpleRouteVehicle_Setup(Skarrow_SimpleRouteVehicle_t* self, Skarrow_SimpleVehicleSpawner_t* owner,
                                                 const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_SimpleRouteVehicle_Setup);
    if (!NullCheck(self)->initialised)
        CallVirtual<void>(self, Skarrow_SimpleRouteVehicle_Init_Slot);
    if (!SkarrowRoute::Alive(owner))
        return;
    self->spawner = owner;
    VexelEngine_Transform_t* parent = reinterpret_cast<Skarrow_VehicleTrigger_t*>(owner)->ownTransform;
    if (SkarrowRoute::Alive(parent))
        VexelEngine_Transform_SetParent_VexelEngine_Transform_Boolean_Wrapper(self->ownTransform, parent, false, nullptr);
    VexelEngine_Transform_set_localPosition(self->ownTransform, Vector3f(0.0f, 0.0f, 0.0f), nullptr);
    VexelEngine_Transform_set_localRotation(self->ownTransform, Quaternionf::identity, nullptr);
    self->speed = Skarrow_SimpleVehicleSpawner_NextSpeed(owner, nullptr);
    self->baseSpeed = self->speed;
    // The old chunk is released before the field changes, as in RouteVehicle's Place; a pooled
    // vehicle may still name one.
    SkarrowRouteVehicles::Unsubscribe(self, QORV_CLASS("Skarrow.ChunkChangedHandler"),
                                      QORV_METHOD("Skarrow.SimpleRouteVehicle::OnChunkReleased"));
    self->chunk = SkarrowRoute::Alive(owner->ownerChunk) ? owner->ownerChunk : nullptr;
    SkarrowRouteVehicles::Subscribe(self, QORV_CLASS("Skarrow.ChunkChangedHandler"),
                                    QORV_METHOD("Skarrow.SimpleRouteVehicle::OnChunkReleased"));
    self->active = false;
    self->despawned = false;
    // Activation comes after all fields are set, because it wakes scripts that may read them or
    // destroy the vehicle; the placeholder is started only if the vehicle is still there.
    SkarrowRouteVehicles::Activate(self);
    if (SkarrowRoute::Alive(self))
        SkarrowRouteVehicles::StartPlaceholder(self->Placeholder);
}

extern "C" void Skarrow_SimpleRouteVehicle_FollowChunk(Skarrow_SimpleRouteVehicle_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_SimpleRouteVehicle_FollowChunk);
    SkarrowRouteVehicles::FollowChunkOf(NullCheck(self), QORV_CLASS("Skarrow.ChunkChangedHandler"),
                                        QORV_METHOD("Skarrow.SimpleRouteVehicle::OnChunkReleased"),
                                        &Skarrow_SimpleRouteVehicle_Despawn);
}

// The chunk step runs first and may despawn or destroy the vehicle, so both are tested before it
// is moved.
extern "C" void Skarrow_SimpleRouteVehicle_Update(Skarrow_SimpleRouteVehicle_t* self, const QorvMethod*)
{
    NullCheck(self);
    if (!self->initialised || self->despawned)
        return;
    Skarrow_SimpleRouteVehicle_FollowChunk(self, nullptr);
    if (!SkarrowRoute::Alive(self) || self->despawned)
        return;
    const Vector3f forward = VexelEngine_Transform_get_forward(self->ownTransform, nullptr);
    VexelEngine_Transform_set_localPosition(
        self->ownTransform,
        VexelEngine_Transform_get_localPosition(self->ownTransform, nullptr) +
            forward * (self->speed * VexelEngine_Time_get_deltaTime_Wrapper(nullptr)),
        nullptr);
}

extern "C" void Skarrow_SimpleRouteVehicle_OnChunkReleased(Skarrow_SimpleRouteVehicle_t* self, const QorvMethod*)
{
    Skarrow_SimpleRouteVehicle_Despawn(self, nullptr);
}

// The same order as RouteVehicle's Despawn, without a sensor, a leader or a spawner list:
// unsubscribe, mark as despawned, clear the placeholder, then return to the pool if the scripts
// left the vehicle alive.
extern "C" void Skarrow_SimpleRouteVehicle_Despawn(Skarrow_SimpleRouteVehicle_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_SimpleRouteVehicle_Despawn);
    NullCheck(self);
    if (!self->initialised)
    {
        SkarrowRoute::LogError("SimpleRouteVehicle: despawn of a vehicle that was never set up", self);
        return;
    }
    self->active = false;
    SkarrowRouteVehicles::Unsubscribe(self, QORV_CLASS("Skarrow.ChunkChangedHandler"),
                                      QORV_METHOD("Skarrow.SimpleRouteVehicle::OnChunkReleased"));
    self->despawned = true;
    SkarrowRouteVehicles::StopPlaceholder(self->Placeholder);
    if (SkarrowRoute::Alive(self) && SkarrowRoute::Alive(self->ownTransform))
        Skarrow_ObjectPool_Despawn(self->ownTransform, nullptr);
}

extern "C" void Skarrow_SimpleRouteVehicle_OnDestroy(Skarrow_SimpleRouteVehicle_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_SimpleRouteVehicle_OnDestroy);
    SkarrowRouteVehicles::Unsubscribe(NullCheck(self), QORV_CLASS("Skarrow.ChunkChangedHandler"),
                                      QORV_METHOD("Skarrow.SimpleRouteVehicle::OnChunkReleased"));
}

// --- VehicleTriggerPlaceholder ---------------------------------------------------------------------

namespace SkarrowRouteVehicles
{
// Connects the placeholder to its trigger's two events, or disconnects it when listen is false.
// Without a live trigger nothing happens.
void ListenToTrigger(Skarrow_VehicleTriggerPlaceholder_t* self, bool listen, QorvClass* actionClass,
                     const QorvMethod* onFired, const QorvMethod* onReset)
{
    Skarrow_VehicleTrigger_t* trigger = self->Trigger;
    if (!Alive(trigger))
        return;
    auto* fired = SkarrowRoute::Handler<System_Action_t>(actionClass, self, onFired);
    auto* reset = SkarrowRoute::Handler<System_Action_t>(actionClass, self, onReset);
    // Removing first in both cases means that a repeated Initialize leaves one subscription per
    // event, so a firing does not fill the placeholder twice.
    Skarrow_VehicleTrigger_remove_FiredEvent(trigger, fired, nullptr);
    Skarrow_VehicleTrigger_remove_ResetEvent(trigger, reset, nullptr);
    if (!listen)
        return;
    Skarrow_VehicleTrigger_add_FiredEvent(trigger, fired, nullptr);
    Skarrow_VehicleTrigger_add_ResetEvent(trigger, reset, nullptr);
}
} // namespace SkarrowRouteVehicles

extern "C" void Skarrow_VehicleTriggerPlaceholder_Initialize(Skarrow_VehicleTriggerPlaceholder_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_VehicleTriggerPlaceholder_Initialize);
    Skarrow_Placeholder_Initialize(reinterpret_cast<Skarrow_Placeholder_t*>(NullCheck(self)), nullptr);
    // The base initialisation may run scripts that destroy the placeholder, so it is tested before
    // it subscribes.
    if (!SkarrowRoute::Alive(self))
        return;
    SkarrowRouteVehicles::ListenToTrigger(self, true, QORV_CLASS("System.Action"),
                                          QORV_METHOD("Skarrow.VehicleTriggerPlaceholder::OnFired"),
                                          QORV_METHOD("Skarrow.VehicleTriggerPlaceholder::OnReset"));
}

// Runs inside the trigger's Fire, before Execute, and so only after a passed chance draw.
extern "C" void Skarrow_VehicleTriggerPlaceholder_OnFired(Skarrow_VehicleTriggerPlaceholder_t* self, const QorvMethod*)
{
    Skarrow_Placeholder_Fill(reinterpret_cast<Skarrow_Placeholder_t*>(NullCheck(self)), nullptr);
}

// Runs when the trigger is deactivated and empties the placeholder for the next firing.
// Initialisation is ensured first, because a reset can come without a firing before it; it may run
// scripts, hence the test before the content is cleared.
extern "C" void Skarrow_VehicleTriggerPlaceholder_OnReset(Skarrow_VehicleTriggerPlaceholder_t* self, const QorvMethod*)
{
    auto* placeholder = reinterpret_cast<Skarrow_Placeholder_t*>(NullCheck(self));
    CallVirtual<void>(placeholder, Skarrow_Placeholder_EnsureInitialized_Slot);
    if (SkarrowRoute::Alive(self))
        CallVirtual<void>(placeholder, Skarrow_Placeholder_ClearContent_Slot);
}

extern "C" void Skarrow_VehicleTriggerPlaceholder_OnDestroy(Skarrow_VehicleTriggerPlaceholder_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_VehicleTriggerPlaceholder_OnDestroy);
    SkarrowRouteVehicles::ListenToTrigger(NullCheck(self), false, QORV_CLASS("System.Action"),
                                          QORV_METHOD("Skarrow.VehicleTriggerPlaceholder::OnFired"),
                                          QORV_METHOD("Skarrow.VehicleTriggerPlaceholder::OnReset"));
}
