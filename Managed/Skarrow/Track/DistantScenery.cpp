// Skarrow.DistantScenerySettings, DistantSceneryItem, DistantSceneryTrack, DistantScenery and
// DistantSceneryObject (FarEnvironment.decl).
#include <cmath>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Track/RouteSteps.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/Character.h"
#include "Skarrow/DistantScenery.h"
#include "Skarrow/DistantSceneryItem.h"
#include "Skarrow/DistantSceneryObject.h"
#include "Skarrow/DistantScenerySettings.h"
#include "Skarrow/DistantSceneryTrack.h"
#include "Skarrow/DistantSide.h"
#include "Skarrow/EnvironmentKind.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ObjectPool.h"
#include "Skarrow/PrefabPool.h"
#include "Skarrow/RandomGenerator.h"
#include "Skarrow/RouteBuilder.h"
#include "Skarrow/RouteManager.h"
#include "Skarrow/RouteSection.h"
#include "Skarrow/Theme.h"
#include "Skarrow/ThemeManager.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Random.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/Action.h"
#include "mscorlib/GenericInstances.h"
#include "Skarrow/DistantScenery.usages.h"

using qorv::codegen::NullCheck;

namespace SkarrowDistantScenery
{
using DistantTransformList = System_Collections_Generic_List_1_VexelEngine_Transform_t;
using FollowerList = System_Collections_Generic_List_1_Skarrow_DistantSceneryObject_t;
using TrackList = System_Collections_Generic_List_1_Skarrow_DistantSceneryTrack_t;
using Service = Skarrow_DistantScenery_t;

// Attempts are made at points less than this far ahead of the character. Reset replays the same
// distance to fill the start of a run, and Start divides it by an item's spacing to size the
// pools.
constexpr float kSpawnAhead = 1260.0f;
// Distance between two points where spawning is tried. Cleanup also uses it as the margin ahead of
// the camera inside which an instance is taken away.
constexpr float kStep = 90.0f;
// Lateral distance at which ParallaxFactor gives exactly 1; closer gives less, farther gives more.
constexpr float kReference = 250.0f;
// Lateral distance beyond the reference counts a third.
constexpr float kBeyondShare = 0.33333334f;

VexelEngine_Transform_t* DistantTransformOf(void* component)
{
    return VexelEngine_Component_get_transform_Wrapper(static_cast<VexelEngine_Component_t*>(component), nullptr);
}

VexelEngine_GameObject_t* DistantGameObjectOf(void* component)
{
    return VexelEngine_Component_get_gameObject_Wrapper(static_cast<VexelEngine_Component_t*>(component), nullptr);
}

VexelEngine_Camera_t* DistantMainCamera()
{
    // A reference can be non-null while its object no longer lives, so callers get a plain null to
    // test instead.
    VexelEngine_Camera_t* camera = VexelEngine_Camera_get_main_Wrapper(nullptr);
    return SkarrowRoute::Alive(camera) ? camera : nullptr;
}

// Read the id while the object is known to live and keep it across calls that may run scripts;
// DistantSame then needs it to tell whether the caller may go on using its own fields.
int32_t DistantIdOf(void* object)
{
    return VexelEngine_Object_GetInstanceID(static_cast<VexelEngine_Object_t*>(object), nullptr);
}

// The object still lives and is the one with the id (a script may have destroyed it).
bool DistantSame(void* object, int32_t id)
{
    return SkarrowRoute::Alive(object) && DistantIdOf(object) == id;
}
} // namespace SkarrowDistantScenery

// --- DistantSceneryItem ------------------------------------------------------------------------------

extern "C" void Skarrow_DistantSceneryItem_ctor(Skarrow_DistantSceneryItem_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_DistantSceneryItem_ctor);
    NullCheck(self)->Name = qorv::codegen::NewString("");
    self->Side = Skarrow_DistantSide_Either;
    // An empty array places no limit on the kind, as AllowsKind reads it.
    self->AllowedKinds = qorv::codegen::NewArray(QORV_CLASS("Skarrow.EnvironmentKind"), 0);
}

extern "C" VexelEngine_Transform_t* Skarrow_DistantSceneryItem_RandomPrefab(Skarrow_DistantSceneryItem_t* self,
                                                                            const QorvMethod*)
{
    // A missing array and an empty one both end in null, which Spawn reports as an item without a
    // prefab.
    QorvArray* prefabs = NullCheck(self)->Prefabs;
    const int32_t count = prefabs == nullptr ? 0 : qorv::codegen::ArrayLength(prefabs);
    if (count == 0)
        return nullptr;
    // The prefab choice draws from the engine's generator, while position and side in Spawn draw
    // from the session's, so the choice does not advance the session's sequence.
    return qorv::codegen::ArrayElement<VexelEngine_Transform_t*>(prefabs,
                                                                 VexelEngine_Random_Range_Int32_Int32(0, count, nullptr));
}

// --- DistantSceneryTrack -----------------------------------------------------------------------------

extern "C" void Skarrow_DistantSceneryTrack_ctor(Skarrow_DistantSceneryTrack_t* self,
                                                 Skarrow_DistantSceneryItem_t* item, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_DistantSceneryTrack_ctor);
    // The list must exist before Clear runs below, because Clear walks it and then sets the
    // starting value of LastSpawnZ.
    NullCheck(self)->Spawned = SkarrowRoute::NewList<VexelEngine_Transform_t*, SkarrowDistantScenery::DistantTransformList>(
        QORV_CLASS("System.Collections.Generic.List<VexelEngine.Transform>"));
    self->Item = item;
    Skarrow_DistantSceneryTrack_Clear(self, nullptr);
}

extern "C" void Skarrow_DistantSceneryTrack_Clear(Skarrow_DistantSceneryTrack_t* self, const QorvMethod*)
{
    NullCheck(self);
    // Taken out of the list first: a despawn switches the object off, which runs its scripts.
    while (SkarrowRoute::Count(self->Spawned) > 0)
    {
        VexelEngine_Transform_t* instance = SkarrowRoute::At<VexelEngine_Transform_t*>(self->Spawned, 0);
        SkarrowRoute::RemoveAt<VexelEngine_Transform_t*>(self->Spawned, 0);
        if (SkarrowRoute::Alive(instance))
            Skarrow_ObjectPool_Despawn(instance, nullptr);
    }
    // Starting this far back lets an item with a spacing of up to 1260 appear at z 0 already. With
    // a spacing of 2000 the first allowed z is 740, which on the 90 grid from 0 means 810.
    self->LastSpawnZ = -SkarrowDistantScenery::kSpawnAhead;
}

extern "C" bool Skarrow_DistantSceneryTrack_AllowsKind(Skarrow_DistantSceneryTrack_t* self,
                                                       Skarrow_EnvironmentKind_t kind, const QorvMethod*)
{
    // The item is required here: a track without one fails the check, which is why Start puts a
    // substitute in place of null items.
    QorvArray* kinds = NullCheck(NullCheck(self)->Item)->AllowedKinds;
    if (kinds == nullptr || qorv::codegen::ArrayLength(kinds) == 0)
        return true;
    for (int32_t i = 0; i < qorv::codegen::ArrayLength(kinds); ++i)
        if (Skarrow_EnvironmentKind_Same(&qorv::codegen::ArrayElement<Skarrow_EnvironmentKind_t>(kinds, i), kind,
                                         nullptr))
            return true;
    return false;
}

extern "C" bool Skarrow_DistantSceneryTrack_CanSpawnAt(Skarrow_DistantSceneryTrack_t* self, float z,
                                                       Skarrow_EnvironmentKind_t kind, const QorvMethod*)
{
    Skarrow_DistantSceneryItem_t* item = NullCheck(NullCheck(self)->Item);
    // StartDistance is an absolute z, while Spacing counts from this track's own last spawn. The
    // gap between spawns of different tracks is checked separately in UpdateDistance.
    return Skarrow_DistantSceneryTrack_AllowsKind(self, kind, nullptr) && z >= item->StartDistance &&
           z >= self->LastSpawnZ + item->Spacing;
}

// Gives how many times farther away an object should seem than where it is drawn. Up to the
// reference the factor is at most 1; beyond it the divisor grows at a third of the rate, so 500
// gives 500 / 333.3 = 1.5, 1000 gives 2, and the result stays below 3.
extern "C" float Skarrow_DistantSceneryTrack_ParallaxFactor(float x, const QorvMethod*)
{
    using namespace SkarrowDistantScenery;
    const float lateral = std::fabs(x);
    return lateral / ((lateral - kReference) * kBeyondShare + kReference);
}

// Places one instance for the spawn point z and returns whether it did. The early returns leave
// LastSpawnZ as it was, so a failed attempt does not use up the track's spacing. The order inside
// matters: position and follower data are set before the instance is switched on.
extern "C" bool Skarrow_DistantSceneryTrack_Spawn(Skarrow_DistantSceneryTrack_t* self, float z,
                                                  VexelEngine_Transform_t* parent, float cameraZ, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_DistantSceneryTrack_Spawn);
    using namespace SkarrowDistantScenery;
    Skarrow_DistantSceneryItem_t* item = NullCheck(NullCheck(self)->Item);
    VexelEngine_Transform_t* prefab = Skarrow_DistantSceneryItem_RandomPrefab(item, nullptr);
    if (!SkarrowRoute::Alive(prefab))
    {
        SkarrowRoute::LogError("DistantScenery: item " + SkarrowRoute::Utf8(item->Name) + " has no prefab");
        return false;
    }
    QorvClass* objectClass = QORV_CLASS("Skarrow.DistantSceneryObject");
    // Checked on the prefab before anything is taken from the pool, so the lookup on the instance
    // further down can be used without another test.
    if (VexelEngine_Component_GetComponent_System_Type(
            reinterpret_cast<VexelEngine_Component_t*>(prefab),
            reinterpret_cast<System_Type_t*>(qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(objectClass))),
            nullptr) == nullptr)
    {
        SkarrowRoute::LogError("DistantScenery: prefab " + SkarrowRoute::NameOf(prefab) + " of item " +
                                   SkarrowRoute::Utf8(item->Name) + " has no DistantSceneryObject",
                               prefab);
        return false;
    }
    Skarrow_GameSession_t* session = Skarrow_GameSession_get_Instance(nullptr);
    if (!SkarrowRoute::Alive(session))
        return false;
    Skarrow_RandomGenerator_t* random = Skarrow_GameSession_get_Random(session, nullptr);
    // The pool hands out the instance; Clear and Cleanup give it back through Despawn, so it has
    // to end up in Spawned.
    VexelEngine_Transform_t* instance = Skarrow_ObjectPool_Spawn(prefab, nullptr);
    if (!SkarrowRoute::Alive(instance))
        return false;
    VexelEngine_Transform_SetParent_VexelEngine_Transform_Boolean_Wrapper(instance, parent, true, nullptr);
    // MinX and MaxX describe the unmirrored side. A range of 300 to 500 becomes -500 to -300 for
    // Left, and for Either a second draw of 0.5 or more mirrors it. That second draw happens only
    // for Either, so the side setting changes how far the session's sequence advances.
    float x = Skarrow_RandomGenerator_Range_Single_Single(random, item->MinX, item->MaxX, nullptr);
    if (item->Side == Skarrow_DistantSide_Left)
        x = -x;
    else if (item->Side == Skarrow_DistantSide_Either && Skarrow_RandomGenerator_NextFloat(random, nullptr) >= 0.5f)
        x = -x;
    const float factor = Skarrow_DistantSceneryTrack_ParallaxFactor(x, nullptr);
    // FollowCamera divides the distance to the camera by the factor, so z is stretched first to
    // cancel that out. With the camera at 0, z 1260 and factor 1.5, the instance is stored at 1890
    // and drawn at 1260. Factors up to 1 keep z unchanged.
    float placedZ = z;
    if (factor > 1.0f)
        placedZ = cameraZ + factor * (z - cameraZ);
    // Init moves the instance again when there is a main camera; without one, this position
    // remains.
    VexelEngine_Transform_set_position(instance, Vector3f(x, 0.0f, placedZ), nullptr);
    auto* follower = reinterpret_cast<Skarrow_DistantSceneryObject_t*>(VexelEngine_Component_GetComponent_System_Type(
        reinterpret_cast<VexelEngine_Component_t*>(instance),
        reinterpret_cast<System_Type_t*>(qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(objectClass))),
        nullptr));
    Skarrow_DistantSceneryObject_Init(follower, x, 0.0f, placedZ, factor, nullptr);
    // Recorded before the instance wakes, so scripts that run then find the track already up to
    // date. LastSpawnZ takes the requested z, not the stretched one, because CanSpawnAt compares
    // it with spawn points.
    SkarrowRoute::Add<VexelEngine_Transform_t*>(self->Spawned, instance);
    self->LastSpawnZ = z;
    // Waking the instance runs its scripts (the follower registers itself).
    VexelEngine_GameObject_SetActive_Wrapper(DistantGameObjectOf(instance), true, nullptr);
    return true;
}

extern "C" void Skarrow_DistantSceneryTrack_Cleanup(Skarrow_DistantSceneryTrack_t* self, float cameraZ,
                                                    const QorvMethod*)
{
    NullCheck(self);
    // The index moves on only when an entry is kept, since a removal shifts the next entry into
    // the same slot.
    for (int32_t i = 0; i < SkarrowRoute::Count(self->Spawned);)
    {
        VexelEngine_Transform_t* instance = SkarrowRoute::At<VexelEngine_Transform_t*>(self->Spawned, i);
        // An instance destroyed elsewhere is only dropped from the list; there is nothing left to
        // hand back to the pool.
        if (!SkarrowRoute::Alive(instance))
        {
            SkarrowRoute::RemoveAt<VexelEngine_Transform_t*>(self->Spawned, i);
            continue;
        }
        // This compares the drawn position, which FollowCamera has already pulled toward the
        // camera, not the stored Offset. With the camera at 1000, an instance goes once it is
        // drawn below 1090.
        if (VexelEngine_Transform_get_position(instance, nullptr).z < cameraZ + SkarrowDistantScenery::kStep)
        {
            SkarrowRoute::RemoveAt<VexelEngine_Transform_t*>(self->Spawned, i);
            Skarrow_ObjectPool_Despawn(instance, nullptr);
            continue;
        }
        ++i;
    }
}

// --- DistantScenery ----------------------------------------------------------------------------------

extern "C" void Skarrow_DistantScenery_ctor(SkarrowDistantScenery::Service* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_DistantScenery_ctor);
    using namespace SkarrowDistantScenery;
    NullCheck(self)->Followers = SkarrowRoute::NewList<Skarrow_DistantSceneryObject_t*, FollowerList>(
        QORV_CLASS("System.Collections.Generic.List<Skarrow.DistantSceneryObject>"));
    self->Pending = SkarrowRoute::NewList<Skarrow_DistantSceneryTrack_t*, TrackList>(
        QORV_CLASS("System.Collections.Generic.List<Skarrow.DistantSceneryTrack>"));
}

extern "C" SkarrowDistantScenery::Service* Skarrow_DistantScenery_get_Instance(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_DistantScenery_get_Instance);
    auto* statics = Skarrow_DistantScenery_Statics(QORV_CLASS("Skarrow.DistantScenery"));
    // Callers get null both when no service is enabled and when the stored one no longer lives, so
    // one null test covers both.
    return SkarrowRoute::Alive(statics->instance) ? statics->instance : nullptr;
}

extern "C" void Skarrow_DistantScenery_OnEnable(SkarrowDistantScenery::Service* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_DistantScenery_OnEnable);
    Skarrow_DistantScenery_Statics(QORV_CLASS("Skarrow.DistantScenery"))->instance = NullCheck(self);
}

extern "C" void Skarrow_DistantScenery_OnDisable(SkarrowDistantScenery::Service* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_DistantScenery_OnDisable);
    auto* statics = Skarrow_DistantScenery_Statics(QORV_CLASS("Skarrow.DistantScenery"));
    // If another service was enabled in the meantime, it owns the static by now and must stay
    // registered.
    if (statics->instance == self)
        statics->instance = nullptr;
}

extern "C" void Skarrow_DistantScenery_Start(SkarrowDistantScenery::Service* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_DistantScenery_Start);
    using namespace SkarrowDistantScenery;
    NullCheck(self);
    if (!VexelEngine_Application_get_isPlaying_Wrapper(nullptr))
        return;
    Skarrow_ThemeManager_t* manager = Skarrow_ThemeManager_get_Instance(nullptr);
    Skarrow_Theme_t* theme = SkarrowRoute::Alive(manager) ? manager->CurrentTheme : nullptr;
    QorvArray* items = SkarrowRoute::Alive(theme) ? theme->DistantEnvironmentGroups : nullptr;
    // Update does nothing while this is false, so a scene without a theme or without items costs
    // no spawning work.
    self->HasItems = items != nullptr && qorv::codegen::ArrayLength(items) > 0;
    if (!self->HasItems)
        return;
    self->Settings = theme->DistantEnvironment;
    if (self->Settings == nullptr)
        self->Settings = qorv::codegen::New<Skarrow_DistantScenerySettings_t>(QORV_CLASS("Skarrow.DistantScenerySettings"));
    const int32_t count = qorv::codegen::ArrayLength(items);
    self->Tracks = qorv::codegen::NewArray(QORV_CLASS("Skarrow.DistantSceneryTrack"), count);
    for (int32_t i = 0; i < count; ++i)
    {
        Skarrow_DistantSceneryItem_t* item = qorv::codegen::ArrayElement<Skarrow_DistantSceneryItem_t*>(items, i);
        // A null entry gets an item with probability 0, which a draw of zero or more never falls
        // below. Tracks thus keeps one non-null entry per theme item, and the loops over it need
        // no null test.
        if (item == nullptr)
        {
            item = qorv::codegen::New<Skarrow_DistantSceneryItem_t>(QORV_CLASS("Skarrow.DistantSceneryItem"));
            Skarrow_DistantSceneryItem_ctor(item, nullptr);
            item->Probability = 0.0f;
        }
        auto* track = qorv::codegen::New<Skarrow_DistantSceneryTrack_t>(QORV_CLASS("Skarrow.DistantSceneryTrack"));
        Skarrow_DistantSceneryTrack_ctor(track, item, nullptr);
        qorv::codegen::ArrayElement<Skarrow_DistantSceneryTrack_t*>(self->Tracks, i) = track;
        if (!(item->Spacing > 0.0f))
        {
            // The preload count would have no bound; the item still spawns, never twice at one point.
            SkarrowRoute::LogError("DistantScenery: item " + SkarrowRoute::Utf8(item->Name) +
                                   " has a spacing of " + std::to_string(item->Spacing) + "; nothing is preloaded");
            continue;
        }
        QorvArray* prefabs = item->Prefabs;
        for (int32_t p = 0; prefabs != nullptr && p < qorv::codegen::ArrayLength(prefabs); ++p)
        {
            VexelEngine_Transform_t* prefab = qorv::codegen::ArrayElement<VexelEngine_Transform_t*>(prefabs, p);
            if (!SkarrowRoute::Alive(prefab))
                continue;
            // Each pool gets the item's full count, because random choice may pick the same prefab
            // every time. A spacing of 200 gives floor(6.3) = 6; a spacing above 1260 gives 0.
            if (Skarrow_PrefabPool_t* pool = Skarrow_ObjectPool_GetPool(prefab, nullptr))
                pool->PreloadCount = int32_t(std::floor(kSpawnAhead / item->Spacing));
        }
    }
    Skarrow_ObjectPool_Preload(nullptr, nullptr);
    // The field doubles as a guard against subscribing twice, and it keeps the handler that
    // OnDestroy must pass to unsubscribe.
    if (self->resetHandler == nullptr)
    {
        self->resetHandler = SkarrowRoute::Handler<System_Action_t>(QORV_CLASS("System.Action"), self,
                                                                   QORV_METHOD("Skarrow.DistantScenery::Reset"));
        Skarrow_GameSession_add_RunReset(self->resetHandler, nullptr);
    }
}

extern "C" void Skarrow_DistantScenery_OnDestroy(SkarrowDistantScenery::Service* self, const QorvMethod*)
{
    NullCheck(self);
    if (self->resetHandler != nullptr)
    {
        Skarrow_GameSession_remove_RunReset(self->resetHandler, nullptr);
        self->resetHandler = nullptr;
    }
}

// Asks the builder of the first route section for the kind at z. If a link in that chain is
// missing the default kind comes back, so tracks without a kind list can still spawn, while the
// others pass only if their list contains that default.
extern "C" Skarrow_EnvironmentKind_t Skarrow_DistantScenery_KindAt(float z, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_DistantScenery_KindAt);
    if (!Skarrow_Singleton_1_get_HasInstance_Skarrow_RouteManager(nullptr))
        return Skarrow_EnvironmentKind_t{};
    Skarrow_RouteSection_t* first =
        Skarrow_RouteManager_get_FirstSection(Skarrow_Singleton_1_get_Instance_Skarrow_RouteManager(nullptr), nullptr);
    if (!SkarrowRoute::Alive(first))
        return Skarrow_EnvironmentKind_t{};
    auto* builder = qorv::codegen::CallVirtual<Skarrow_RouteBuilder_t*>(first, Skarrow_RouteSection_get_Builder_Slot);
    if (!SkarrowRoute::Alive(builder))
        return Skarrow_EnvironmentKind_t{};
    return Skarrow_RouteBuilder_EnvironmentAt(builder, z, nullptr);
}

// Turns forward movement into spawn attempts at evenly spaced points, then lets the tracks drop
// what has been reached. LastCharacterZ must still hold the value from before the movement.
// Spawning and despawning run scripts that may destroy this object, hence the repeated identity
// checks.
extern "C" void Skarrow_DistantScenery_UpdateDistance(SkarrowDistantScenery::Service* self, float delta,
                                                      float cameraZ, const QorvMethod*)
{
    using namespace SkarrowDistantScenery;
    NullCheck(self);
    const int32_t id = DistantIdOf(self);
    self->Travelled += delta;
    Skarrow_GameSession_t* session = Skarrow_GameSession_get_Instance(nullptr);
    while (self->Travelled > kStep)
    {
        // LastCharacterZ + delta is the current character z; taking off Travelled goes back to the
        // oldest step not yet handled. With LastCharacterZ 0 and both delta and Travelled at 200,
        // the loop visits 1260 and 1350 and carries 20 over, so points stay 90 apart whatever the
        // frame length.
        const float spawnZ = self->LastCharacterZ + delta - self->Travelled + kSpawnAhead;
        Skarrow_DistantScenerySettings_t* settings = self->Settings;
        // Judged once per point, before any spawn there, so several tracks may share a point while
        // MinGap holds between points. Without settings there is no limit.
        const bool eligible = settings == nullptr || (spawnZ >= settings->StartDistance &&
                                                      spawnZ >= settings->MinGap + self->LastSpawnZ);
        if (eligible && self->Tracks != nullptr && SkarrowRoute::Alive(session))
        {
            const Skarrow_EnvironmentKind_t kind = Skarrow_DistantScenery_KindAt(spawnZ, nullptr);
            Skarrow_RandomGenerator_t* random = Skarrow_GameSession_get_Random(session, nullptr);
            for (int32_t i = 0; i < qorv::codegen::ArrayLength(self->Tracks); ++i)
            {
                Skarrow_DistantSceneryTrack_t* track =
                    qorv::codegen::ArrayElement<Skarrow_DistantSceneryTrack_t*>(self->Tracks, i);
                // The draw comes last, so tracks that cannot spawn here take no number from the
                // session's sequence. Winners are only collected now; their own draws for position
                // follow after the draws of the whole round.
                if (Skarrow_DistantSceneryTrack_CanSpawnAt(track, spawnZ, kind, nullptr) &&
                    Skarrow_RandomGenerator_NextFloat(random, nullptr) < track->Item->Probability)
                    SkarrowRoute::Add<Skarrow_DistantSceneryTrack_t*>(self->Pending, track);
            }
            for (int32_t i = 0; i < SkarrowRoute::Count(self->Pending); ++i)
            {
                Skarrow_DistantSceneryTrack_t* track = SkarrowRoute::At<Skarrow_DistantSceneryTrack_t*>(self->Pending, i);
                Skarrow_DistantSceneryTrack_Spawn(track, spawnZ, DistantTransformOf(self), cameraZ, nullptr);
                if (!DistantSame(self, id))
                    return;
                self->LastSpawnZ = spawnZ;
            }
            SkarrowRoute::Clear<Skarrow_DistantSceneryTrack_t*>(self->Pending);
        }
        // Taken off even when nothing could spawn, so skipped points are not made up for later and
        // the loop ends.
        self->Travelled -= kStep;
    }
    for (int32_t i = 0; self->Tracks != nullptr && i < qorv::codegen::ArrayLength(self->Tracks); ++i)
    {
        Skarrow_DistantSceneryTrack_Cleanup(qorv::codegen::ArrayElement<Skarrow_DistantSceneryTrack_t*>(self->Tracks, i),
                                            cameraZ, nullptr);
        if (!DistantSame(self, id))
            return;
    }
}

extern "C" void Skarrow_DistantScenery_Update(SkarrowDistantScenery::Service* self, const QorvMethod*)
{
    using namespace SkarrowDistantScenery;
    NullCheck(self);
    VexelEngine_Camera_t* camera = DistantMainCamera();
    // Leaving here keeps LastCharacterZ, so the next complete update sees the missed distance as
    // one larger delta, which UpdateDistance splits into steps.
    if (!self->HasItems || camera == nullptr)
        return;
    Skarrow_Character_t* character = Skarrow_Character_get_Instance(nullptr);
    if (!SkarrowRoute::Alive(character))
        return;
    const int32_t id = DistantIdOf(self);
    const float characterZ = VexelEngine_Transform_get_position(DistantTransformOf(character), nullptr).z;
    const float delta = characterZ - self->LastCharacterZ;
    const Vector3f cameraPosition = VexelEngine_Transform_get_position(DistantTransformOf(camera), nullptr);
    // Standing still or moving back spawns and removes nothing, but the followers below are still
    // moved with the camera.
    if (delta > 0.0f)
    {
        Skarrow_DistantScenery_UpdateDistance(self, delta, cameraPosition.z, nullptr);
        if (!DistantSame(self, id))
            return;
    }
    // Runs after spawning, so instances that registered during this update are placed with the
    // same camera position as the others.
    for (int32_t i = 0; i < SkarrowRoute::Count(self->Followers); ++i)
    {
        Skarrow_DistantSceneryObject_t* follower = SkarrowRoute::At<Skarrow_DistantSceneryObject_t*>(self->Followers, i);
        if (SkarrowRoute::Alive(follower))
            Skarrow_DistantSceneryObject_FollowCamera(follower, cameraPosition, nullptr);
    }
    // Stored last, because UpdateDistance works from the previous value.
    self->LastCharacterZ = characterZ;
}

// Empties the tracks and fills the stretch ahead again by pretending the character ran from -1260
// to 0. With Travelled at 0 beforehand, points 0, 90 and on to 1080 are tried and 90 is left over,
// so the next point, 1170, follows with the first movement.
extern "C" void Skarrow_DistantScenery_Reset(SkarrowDistantScenery::Service* self, const QorvMethod*)
{
    using namespace SkarrowDistantScenery;
    NullCheck(self);
    const int32_t id = DistantIdOf(self);
    for (int32_t i = 0; self->Tracks != nullptr && i < qorv::codegen::ArrayLength(self->Tracks); ++i)
    {
        Skarrow_DistantSceneryTrack_Clear(qorv::codegen::ArrayElement<Skarrow_DistantSceneryTrack_t*>(self->Tracks, i),
                                          nullptr);
        if (!DistantSame(self, id))
            return;
    }
    // With 0 here, the first point that passes the gap check lies at MinGap or beyond.
    self->LastSpawnZ = 0.0f;
    self->LastCharacterZ = -kSpawnAhead;
    Skarrow_DistantScenery_UpdateDistance(self, kSpawnAhead, 0.0f, nullptr);
    // The pretended run ends at z 0, where the next Update starts measuring.
    if (DistantSame(self, id))
        self->LastCharacterZ = 0.0f;
}

extern "C" void Skarrow_DistantScenery_AddFollower(SkarrowDistantScenery::Service* self,
                                                   Skarrow_DistantSceneryObject_t* follower, const QorvMethod*)
{
    // Registering twice has no effect, so one Remove is enough to take a follower out.
    if (SkarrowRoute::IndexOf<Skarrow_DistantSceneryObject_t*>(NullCheck(self)->Followers, follower) < 0)
        SkarrowRoute::Add<Skarrow_DistantSceneryObject_t*>(self->Followers, follower);
}

extern "C" void Skarrow_DistantScenery_RemoveFollower(SkarrowDistantScenery::Service* self,
                                                      Skarrow_DistantSceneryObject_t* follower, const QorvMethod*)
{
    SkarrowRoute::Remove<Skarrow_DistantSceneryObject_t*>(NullCheck(self)->Followers, follower);
}

// --- DistantSceneryObject ----------------------------------------------------------------------------

extern "C" void Skarrow_DistantSceneryObject_Init(Skarrow_DistantSceneryObject_t* self, float x, float y, float z,
                                                  float factor, const QorvMethod*)
{
    using namespace SkarrowDistantScenery;
    // Must be set before FollowCamera runs below, which scales by it.
    NullCheck(self)->InverseScale = 1.0f / factor;
    self->Offset = Vector3f(x, y, z);
    if (VexelEngine_Camera_t* camera = DistantMainCamera())
        Skarrow_DistantSceneryObject_FollowCamera(
            self, VexelEngine_Transform_get_position(DistantTransformOf(camera), nullptr), nullptr);
    const float scale = self->InverseScale;
    // Size shrinks by the same factor as the distance: at factor 1.5 the object is drawn at two
    // thirds of both, so it takes up about the same part of the view as a full-sized one at
    // Offset.
    VexelEngine_Transform_set_localScale(DistantTransformOf(self), Vector3f(scale, scale, scale), nullptr);
}

// Draws the object on the line from the camera to Offset, seen from above, at InverseScale of the
// distance; y is not scaled. With Offset at x 500, z 1890 and factor 1.5, a camera at 0 gives x
// 333.3, z 1260. Once the camera reaches z 90 the object is at 1290, having moved 30 along with
// it, so it seems to pass more slowly.
extern "C" void Skarrow_DistantSceneryObject_FollowCamera(Skarrow_DistantSceneryObject_t* self, Vector3f camera,
                                                          const QorvMethod*)
{
    NullCheck(self);
    const Vector3f offset = self->Offset;
    const float inverse = self->InverseScale;
    // An inverse of zero, as before Init has set it, would put the object on the camera, so the
    // plain Offset is used instead.
    const Vector3f position = inverse > 0.0f ? Vector3f(camera.x + (offset.x - camera.x) * inverse, offset.y,
                                                        camera.z + (offset.z - camera.z) * inverse)
                                             : offset;
    VexelEngine_Transform_set_position(SkarrowDistantScenery::DistantTransformOf(self), position, nullptr);
}

extern "C" void Skarrow_DistantSceneryObject_OnEnable(Skarrow_DistantSceneryObject_t* self, const QorvMethod*)
{
    // Without an enabled service the object is not registered and keeps the position it has.
    if (SkarrowDistantScenery::Service* service = Skarrow_DistantScenery_get_Instance(nullptr))
        Skarrow_DistantScenery_AddFollower(service, self, nullptr);
}

extern "C" void Skarrow_DistantSceneryObject_OnDisable(Skarrow_DistantSceneryObject_t* self, const QorvMethod*)
{
    // With no service there is no list to leave; Update skips followers that no longer live.
    if (SkarrowDistantScenery::Service* service = Skarrow_DistantScenery_get_Instance(nullptr))
        Skarrow_DistantScenery_RemoveFollower(service, self, nullptr);
}
