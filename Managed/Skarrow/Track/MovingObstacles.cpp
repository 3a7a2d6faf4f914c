// Skarrow.MovingObstacle, MovingObstacleVoice and MovingObstacleAudio (MovingObstacles.decl).
//
// The class-wide list of active obstacles and the manager's list of registered ones may hold
// obstacles destroyed since (a pooled prefab destroyed with its scene): both are walked by index
// over a copy or backwards, and every entry is checked alive before it is used. Activation
// handlers run inside a track object's event next to other script handlers, so the obstacle is
// checked alive again after each engine call that may run script code.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Track/RouteSteps.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/Character.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/MovingObstacle.h"
#include "Skarrow/MovingObstacleAudio.h"
#include "Skarrow/MovingObstacleContainer.h"
#include "Skarrow/PlaceholderContainer.h"
#include "Skarrow/MovingObstacleVoice.h"
#include "Skarrow/TrackObject.h"
#include "Skarrow/UserSettings.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/AudioSource.h"
#include "VexelEngine/BoxCollider.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/Collider.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Random.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/Action.h"
#include "mscorlib/GenericInstances.h"
#include "Skarrow/MovingObstacles.usages.h"

using qorv::codegen::NullCheck;

namespace SkarrowMovingObstacles
{
using SkarrowRoute::Alive;
using ObstacleList = System_Collections_Generic_List_1_Skarrow_MovingObstacle_t;

// Engine calls that look up or add components here take a System.Type object, so the native class
// is first turned into its reflection type.
System_Type_t* TypeOf(QorvClass* klass)
{
    return reinterpret_cast<System_Type_t*>(
        qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass)));
}

// An unchecked cast: self arrives as void*, so the compiler cannot catch a wrong argument. Pass
// only pointers to objects that really are components.
VexelEngine_Component_t* AsComponent(void* self)
{
    return static_cast<VexelEngine_Component_t*>(self);
}

Skarrow_MovingObstacle_StaticFields* Statics(QorvClass* klass)
{
    return static_cast<Skarrow_MovingObstacle_StaticFields*>(qorv::codegen::StaticFields(klass));
}

// The z of the character's body; false without a character.
bool CharacterZ(float& z)
{
    // When it returns false, z is left untouched, so a caller that ignores the result keeps the
    // value it started with.
    Skarrow_Character_t* character = Skarrow_Character_get_Instance(nullptr);
    if (!Alive(character))
        return false;
    z = Skarrow_Character_get_Position(character, nullptr).z;
    return true;
}

// The anchor is the obstacle's own transform, which nothing here moves; only the model child
// travels. Before Init has stored ownTransform the result is 0.
float AnchorZ(Skarrow_MovingObstacle_t* self)
{
    return Alive(self->ownTransform) ? VexelEngine_Transform_get_position(self->ownTransform, nullptr).z : 0.0f;
}

// The position is relative to the obstacle's transform, so a zero vector puts the model on the
// anchor. An obstacle without a model child is skipped silently, which lets callers leave out the
// check.
void PlaceModel(Skarrow_MovingObstacle_t* self, const Vector3f& local)
{
    if (Alive(self->model))
        VexelEngine_Transform_set_localPosition(self->model, local, nullptr);
}

// The entries of the list, copied, so that handlers changing it do not disturb a walk.
std::vector<Skarrow_MovingObstacle_t*> Copy(ObstacleList* list)
{
    std::vector<Skarrow_MovingObstacle_t*> entries;
    for (int32_t i = 0; i < SkarrowRoute::Count(list); ++i)
        entries.push_back(SkarrowRoute::At<Skarrow_MovingObstacle_t*>(list, i));
    return entries;
}
} // namespace SkarrowMovingObstacles

// --- MovingObstacle --------------------------------------------------------------------------------

extern "C" void Skarrow_MovingObstacle_ctor(Skarrow_MovingObstacle_t* self, const QorvMethod*)
{
    // With these defaults UpdateCollider divides by 2, and the collider centre lands at z = (3 *
    // 30 + 1) / 2 = 45.5.
    NullCheck(self)->speed = 1.0f;
    self->reach = 3.0f;
}

extern "C" float Skarrow_MovingObstacle_get_Speed(Skarrow_MovingObstacle_t* self, const QorvMethod*)
{
    return NullCheck(self)->speed;
}

// Changing the speed in play runs the whole of Init again, not just the collider part: the model
// is parked, released is cleared and the track handlers are renewed. Setting the value it already
// has does none of this.
extern "C" void Skarrow_MovingObstacle_set_Speed(Skarrow_MovingObstacle_t* self, float value, const QorvMethod*)
{
    if (NullCheck(self)->speed == value)
        return;
    self->speed = value;
    // Outside play only the number is stored; Start reads it later through Init.
    if (!VexelEngine_Application_get_isPlaying_Wrapper(nullptr))
        return;
    Skarrow_MovingObstacle_Init(self, nullptr);
    // Init resizes the collider itself, but it returns early when no game session exists. This
    // call still applies the new speed to a collider found by an earlier Init.
    if (SkarrowRoute::Alive(self))
        Skarrow_MovingObstacle_UpdateCollider(self, nullptr);
}

extern "C" float Skarrow_MovingObstacle_get_Reach(Skarrow_MovingObstacle_t* self, const QorvMethod*)
{
    return NullCheck(self)->reach;
}

extern "C" void Skarrow_MovingObstacle_set_Reach(Skarrow_MovingObstacle_t* self, float value, const QorvMethod*)
{
    // Only the value is stored. The collider centre follows at the next UpdateCollider, which Init
    // and set_Speed call.
    NullCheck(self)->reach = value;
}

extern "C" bool Skarrow_MovingObstacle_get_IsActive(Skarrow_MovingObstacle_t* self, const QorvMethod*)
{
    return NullCheck(self)->isActive;
}

extern "C" bool Skarrow_MovingObstacle_get_Released(Skarrow_MovingObstacle_t* self, const QorvMethod*)
{
    return NullCheck(self)->released;
}

extern "C" float Skarrow_MovingObstacle_get_Distance(Skarrow_MovingObstacle_t* self, const QorvMethod*)
{
    return NullCheck(self)->distance;
}

extern "C" VexelEngine_Transform_t* Skarrow_MovingObstacle_get_Model(Skarrow_MovingObstacle_t* self, const QorvMethod*)
{
    return NullCheck(self)->model;
}

// World position of the moving model, not of the anchor. Without a live model it is the world
// origin, and that is where a voice following this obstacle would be put.
extern "C" Vector3f Skarrow_MovingObstacle_get_ModelPosition(Skarrow_MovingObstacle_t* self, const QorvMethod*)
{
    NullCheck(self);
    return SkarrowRoute::Alive(self->model) ? VexelEngine_Transform_get_position(self->model, nullptr)
                                            : Vector3f(0.0f, 0.0f, 0.0f);
}

extern "C" Skarrow_MovingObstacleAudio_t* Skarrow_MovingObstacle_get_Audio(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_MovingObstacle_get_Audio);
    Skarrow_MovingObstacleAudio_t* audio =
        SkarrowMovingObstacles::Statics(QORV_CLASS("Skarrow.MovingObstacle"))->audio;
    // A destroyed manager is still a non-null pointer, so it is turned into nullptr here and
    // callers can use a plain null test.
    return SkarrowRoute::Alive(audio) ? audio : nullptr;
}

// Init may have run already if the speed was set before Start. It is written to be repeated: the
// handlers are not doubled and the original collider size is kept.
extern "C" void Skarrow_MovingObstacle_Start(Skarrow_MovingObstacle_t* self, const QorvMethod*)
{
    Skarrow_MovingObstacle_Init(self, nullptr);
}

namespace SkarrowMovingObstacles
{
// Adds or removes the obstacle's two track handlers. The delegates are built anew on each call;
// removal still finds the earlier ones because delegates compare equal when target and method are
// the same.
void Subscribe(Skarrow_MovingObstacle_t* self, bool add, QorvClass* actionClass, const QorvMethod* onActivated,
               const QorvMethod* onDeactivated)
{
    Skarrow_TrackObject_t* track = self->track;
    if (!Alive(track))
        return;
    auto* activated = SkarrowRoute::Handler<System_Action_t>(actionClass, self, onActivated);
    auto* deactivated = SkarrowRoute::Handler<System_Action_t>(actionClass, self, onDeactivated);
    // Removing before adding keeps one subscription however often Init runs. Without it a second
    // Init would make every activation call OnActivated twice.
    Skarrow_TrackObject_remove_Activated(track, activated, nullptr);
    Skarrow_TrackObject_remove_Deactivated(track, deactivated, nullptr);
    if (!add)
        return;
    Skarrow_TrackObject_add_Activated(track, activated, nullptr);
    Skarrow_TrackObject_add_Deactivated(track, deactivated, nullptr);
}
} // namespace SkarrowMovingObstacles

// Finds the parts the other methods rely on (ownTransform, model, boxCollider, track), creates the
// shared audio manager if there is none, and subscribes to the track object. It can run more than
// once, from Start and from each change of Speed.
extern "C" void Skarrow_MovingObstacle_Init(Skarrow_MovingObstacle_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_MovingObstacle_Init);
    NullCheck(self);
    // Without a session nothing is looked up or subscribed, and initialised stays as it was, so
    // the obstacle stays inert until a later Init succeeds.
    if (!Skarrow_GameSession_get_Exists(nullptr))
        return;
    auto* statics = SkarrowMovingObstacles::Statics(QORV_CLASS("Skarrow.MovingObstacle"));
    // The manager is shared by the whole class. The first obstacle to find it missing or destroyed
    // builds a new one, and that obstacle's LoopClip becomes the clip of all the voices.
    if (!SkarrowRoute::Alive(statics->audio))
    {
        auto* host = qorv::codegen::New<VexelEngine_GameObject_t>(QORV_CLASS("VexelEngine.GameObject"));
        VexelEngine_GameObject_ctor_String(host, QORV_STRING("MovingObstacleAudio"),
                                           QORV_METHOD("VexelEngine.GameObject::.ctor(System.String)"));
        statics->audio = reinterpret_cast<Skarrow_MovingObstacleAudio_t*>(VexelEngine_GameObject_AddComponent_System_Type(
            host, SkarrowMovingObstacles::TypeOf(QORV_CLASS("Skarrow.MovingObstacleAudio")),
            QORV_METHOD("VexelEngine.GameObject::AddComponent(System.Type)")));
        if (!SkarrowRoute::Alive(self))
            return;
        // SetClip reaches only voices that exist, so it has an effect only once the manager's
        // Awake has built them.
        if (SkarrowRoute::Alive(statics->audio))
            Skarrow_MovingObstacleAudio_SetClip(statics->audio, self->LoopClip, nullptr);
    }
    self->ownTransform = VexelEngine_Component_get_transform_Wrapper(SkarrowMovingObstacles::AsComponent(self), nullptr);
    // The model must be the first child of the obstacle. With no children model is null, and the
    // obstacle then works with its collider alone.
    self->model = VexelEngine_Transform_get_childCount_Wrapper(self->ownTransform, nullptr) > 0
                      ? VexelEngine_Transform_GetChild_Wrapper(self->ownTransform, 0, nullptr)
                      : nullptr;
    // Parked 200 units below the anchor until an activation or a Tick gives the model its real
    // place. On a repeated Init of an active obstacle the next Tick brings it back.
    SkarrowMovingObstacles::PlaceModel(self, Vector3f(0.0f, -200.0f, 0.0f));
    auto* collider = reinterpret_cast<VexelEngine_BoxCollider_t*>(VexelEngine_Component_GetComponent_System_Type(
        SkarrowMovingObstacles::AsComponent(self), SkarrowMovingObstacles::TypeOf(QORV_CLASS("VexelEngine.BoxCollider")),
        nullptr));
    // Storing nullptr for a dead or absent collider lets the size test below use a plain null
    // comparison.
    self->boxCollider = SkarrowRoute::Alive(collider) ? collider : nullptr;
    // The size is the one the collider was built with: a second Init (a new Speed) must not read
    // back the size the first one shortened.
    if (!self->initialised && self->boxCollider != nullptr)
        self->colliderSize = VexelEngine_BoxCollider_get_size(self->boxCollider, nullptr);
    // From here Tick again ties the model to the anchor and the runner instead of letting it run
    // free.
    self->released = false;
    auto* track = reinterpret_cast<Skarrow_TrackObject_t*>(VexelEngine_Component_GetComponent_System_Type(
        SkarrowMovingObstacles::AsComponent(self), SkarrowMovingObstacles::TypeOf(QORV_CLASS("Skarrow.TrackObject")),
        nullptr));
    self->track = SkarrowRoute::Alive(track) ? track : nullptr;
    SkarrowMovingObstacles::Subscribe(self, true, QORV_CLASS("System.Action"),
                                      QORV_METHOD("Skarrow.MovingObstacle::OnActivated"),
                                      QORV_METHOD("Skarrow.MovingObstacle::OnDeactivated"));
    // Must come after colliderSize has been read, since the shortened size is computed from it.
    Skarrow_MovingObstacle_UpdateCollider(self, nullptr);
    self->initialised = true;
    // A track object switched on before the obstacle started (a chunk activated in the frame it was
    // placed, before its scripts' Start) raised its Activated before the subscription.
    if (!self->isActive && self->track != nullptr && Skarrow_TrackObject_get_IsActive(self->track, nullptr))
        Skarrow_MovingObstacle_OnActivated(self, nullptr);
}

// The collider stands still while the model moves, so it is scaled to where the runner would meet
// the model. The gap between them closes at speed + 1 times the runner's pace, so a point x beyond
// the model's origin is met x / (speed + 1) beyond the anchor. At speed 1, a point 10 ahead is met
// 5 ahead, and a collider 20 long becomes 10 long.
extern "C" void Skarrow_MovingObstacle_UpdateCollider(Skarrow_MovingObstacle_t* self, const QorvMethod*)
{
    NullCheck(self);
    if (!SkarrowRoute::Alive(self->boxCollider))
        return;
    const float divisor = self->speed + 1.0f;
    // Starts from the stored original size, not the collider's current one, so repeated calls do
    // not shrink it further.
    const Vector3f size = self->colliderSize;
    // Only z is scaled, as the model moves along z alone. At speed 0 the divisor is 1 and the full
    // length is kept.
    VexelEngine_BoxCollider_set_size(self->boxCollider, Vector3f(size.x, size.y, size.z / divisor), nullptr);
    VexelEngine_BoxCollider_set_center(self->boxCollider,
                                       Vector3f(0.0f, 15.2f, (self->reach * 30.0f + 1.0f) / divisor), nullptr);
}

// Runs from the track object's Activated event, or directly from Init when that event was raised
// before the subscription. It enters the obstacle in both lists, and from then on the manager's
// Step ticks it.
extern "C" void Skarrow_MovingObstacle_OnActivated(Skarrow_MovingObstacle_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_MovingObstacle_OnActivated);
    NullCheck(self);
    // ReleaseNearby switches the collider off, so a reused obstacle needs it switched on again
    // here.
    if (SkarrowRoute::Alive(self->boxCollider))
        VexelEngine_Collider_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Collider_t*>(self->boxCollider), true,
                                                 nullptr);
    auto* statics = SkarrowMovingObstacles::Statics(QORV_CLASS("Skarrow.MovingObstacle"));
    // The list is created on the first activation, so the static field is null until then.
    if (statics->active == nullptr)
        statics->active = SkarrowRoute::NewList<Skarrow_MovingObstacle_t*, SkarrowMovingObstacles::ObstacleList>(
            QORV_CLASS("System.Collections.Generic.List<Skarrow.MovingObstacle>"));
    // The membership test keeps a repeated activation from entering the obstacle twice, which
    // would also make ActiveCount too high.
    if (SkarrowRoute::IndexOf<Skarrow_MovingObstacle_t*>(statics->active, self) < 0)
        SkarrowRoute::Add<Skarrow_MovingObstacle_t*>(statics->active, self);
    if (SkarrowRoute::Alive(statics->audio))
        Skarrow_MovingObstacleAudio_Register(statics->audio, self, nullptr);
    self->isActive = true;
    float runnerZ = 0.0f;
    // The model is placed at once with the formula of Tick, so it does not stay parked until the
    // next Step. Without a character it stays where it is for now.
    if (SkarrowMovingObstacles::CharacterZ(runnerZ))
        SkarrowMovingObstacles::PlaceModel(
            self, Vector3f(0.0f, 0.0f, self->speed * (SkarrowMovingObstacles::AnchorZ(self) - runnerZ)));
}

// Undoes OnActivated: out of the class-wide list, out of the manager's list and its voice given
// back. The collider is left as it is.
extern "C" void Skarrow_MovingObstacle_OnDeactivated(Skarrow_MovingObstacle_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_MovingObstacle_OnDeactivated);
    NullCheck(self);
    auto* statics = SkarrowMovingObstacles::Statics(QORV_CLASS("Skarrow.MovingObstacle"));
    SkarrowRoute::Remove<Skarrow_MovingObstacle_t*>(statics->active, self);
    if (SkarrowRoute::Alive(statics->audio))
        Skarrow_MovingObstacleAudio_Unregister(statics->audio, self, nullptr);
    self->isActive = false;
    // Parked 100 units below the anchor. The model stays there because the obstacle is no longer
    // registered, so Step does not tick it and overwrite the position.
    SkarrowMovingObstacles::PlaceModel(self, Vector3f(0.0f, -100.0f, 0.0f));
}

extern "C" void Skarrow_MovingObstacle_OnDestroy(Skarrow_MovingObstacle_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_MovingObstacle_OnDestroy);
    NullCheck(self);
    // The handlers hold this obstacle as their target, so they must go before the track object can
    // raise its events again.
    SkarrowMovingObstacles::Subscribe(self, false, QORV_CLASS("System.Action"),
                                      QORV_METHOD("Skarrow.MovingObstacle::OnActivated"),
                                      QORV_METHOD("Skarrow.MovingObstacle::OnDeactivated"));
    // A destroyed obstacle neither counts as active nor keeps a voice.
    auto* statics = SkarrowMovingObstacles::Statics(QORV_CLASS("Skarrow.MovingObstacle"));
    SkarrowRoute::Remove<Skarrow_MovingObstacle_t*>(statics->active, self);
    if (SkarrowRoute::Alive(statics->audio))
        Skarrow_MovingObstacleAudio_Unregister(statics->audio, self, nullptr);
}

// One step of movement, called by the manager's Step for each live registered obstacle. The
// arguments are the same for all obstacles in a step, so their distances can be compared.
extern "C" void Skarrow_MovingObstacle_Tick(Skarrow_MovingObstacle_t* self, float runSpeed, float runnerZ,
                                            float cameraZ, const QorvMethod*)
{
    NullCheck(self);
    const float anchorZ = SkarrowMovingObstacles::AnchorZ(self);
    // Measured to the anchor, not to the moving model, and before the released branch, so released
    // obstacles are ranked for voices as well. Step sorts by this value.
    self->distance = std::fabs(anchorZ - cameraZ);
    if (self->released)
    {
        if (SkarrowRoute::Alive(self->model))
        {
            Vector3f position = VexelEngine_Transform_get_position(self->model, nullptr);
            // A released model no longer depends on where the runner is; it travels towards lower
            // z in world space at its own pace. With a frame of 0.02 s, runSpeed 30 and speed 1 it
            // moves 0.6 units.
            position.z -= VexelEngine_Time_get_deltaTime_Wrapper(nullptr) * runSpeed * self->speed;
            VexelEngine_Transform_set_position(self->model, position, nullptr);
        }
        return;
    }
    // The offset shrinks as the runner nears the anchor and is 0 when both are level, so the model
    // arrives exactly then. At speed 1 with the anchor at 300, a runner at 100 gives offset 200
    // and a runner at 200 gives 100: the runner gained 100 and the model came 100 closer. This
    // assumes an unrotated, unscaled obstacle.
    SkarrowMovingObstacles::PlaceModel(self, Vector3f(0.0f, 0.0f, self->speed * (anchorZ - runnerZ)));
}

// Frees the active obstacles close to the character: their colliders stop blocking and their
// models run on by themselves in Tick. Obstacles further ahead are left alone.
extern "C" void Skarrow_MovingObstacle_ReleaseNearby(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_MovingObstacle_ReleaseNearby);
    auto* statics = SkarrowMovingObstacles::Statics(QORV_CLASS("Skarrow.MovingObstacle"));
    for (Skarrow_MovingObstacle_t* obstacle : SkarrowMovingObstacles::Copy(statics->active))
    {
        if (!SkarrowRoute::Alive(obstacle))
        {
            SkarrowRoute::LogError("MovingObstacle: a released obstacle is missing");
            continue;
        }
        float bodyZ = 0.0f;
        // Asked again for every obstacle, since the calls made for the previous one may have run
        // script code that removed the character.
        if (!SkarrowMovingObstacles::CharacterZ(bodyZ))
        {
            SkarrowRoute::LogError("MovingObstacle: no character body to release obstacles near", obstacle);
            continue;
        }
        if (!SkarrowRoute::Alive(obstacle->boxCollider))
            continue;
        auto* collider = reinterpret_cast<VexelEngine_Collider_t*>(obstacle->boxCollider);
        const AABB bounds = VexelEngine_Collider_get_bounds(collider, nullptr);
        // Compares the collider's near face with the body. With centre 260, half-length 10 and the
        // body at 60 the gap is 190, so it is released; with the centre at 280 the gap is 210 and
        // it is not. Obstacles already passed give a negative gap and are released too.
        if (bounds.m_Center.z - bounds.m_Extent.z - bodyZ < 200.0f)
        {
            // The collider stays off until the next OnActivated.
            VexelEngine_Collider_set_enabled_Wrapper(collider, false, nullptr);
            obstacle->released = true;
        }
    }
}

extern "C" int32_t Skarrow_MovingObstacle_ActiveCount(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_MovingObstacle_ActiveCount);
    // Counts list entries without checking that they are alive.
    return SkarrowRoute::Count(SkarrowMovingObstacles::Statics(QORV_CLASS("Skarrow.MovingObstacle"))->active);
}

// --- MovingObstacleVoice ---------------------------------------------------------------------------

extern "C" void Skarrow_MovingObstacleVoice_ctor(Skarrow_MovingObstacleVoice_t* self, VexelEngine_Transform_t* parent,
                                                 const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_MovingObstacleVoice_ctor);
    // Unmute may run before any Mute, as when the manager starts with sound switched on, so there
    // has to be a usable volume to restore.
    NullCheck(self)->savedVolume = 1.0f;
    auto* host = qorv::codegen::New<VexelEngine_GameObject_t>(QORV_CLASS("VexelEngine.GameObject"));
    VexelEngine_GameObject_ctor_String(host, QORV_STRING("MovingObstacleVoice"),
                                       QORV_METHOD("VexelEngine.GameObject::.ctor(System.String)"));
    self->host = host;
    self->hostTransform = VexelEngine_GameObject_get_transform_Wrapper(host, nullptr);
    if (SkarrowRoute::Alive(parent))
        VexelEngine_Transform_SetParent_VexelEngine_Transform_Boolean_Wrapper(self->hostTransform, parent, false,
                                                                              nullptr);
    auto* source = reinterpret_cast<VexelEngine_AudioSource_t*>(VexelEngine_GameObject_AddComponent_System_Type(
        host, SkarrowMovingObstacles::TypeOf(QORV_CLASS("VexelEngine.AudioSource")),
        QORV_METHOD("VexelEngine.GameObject::AddComponent(System.Type)")));
    self->source = SkarrowRoute::Alive(source) ? source : nullptr;
    // A voice without a source is still a valid object; the other methods test source and skip the
    // sound.
    if (self->source == nullptr)
        return;
    VexelEngine_AudioSource_set_minDistance_Wrapper(source, 20.0f, nullptr);
    VexelEngine_AudioSource_set_maxDistance_Wrapper(source, 50.0f, nullptr);
    // The source must stay silent until Play gives the voice a target.
    VexelEngine_AudioSource_set_playOnAwake_Wrapper(source, false, nullptr);
    // A voice sounds for as long as its obstacle keeps it, so the clip repeats until Stop.
    VexelEngine_AudioSource_set_loop_Wrapper(source, true, nullptr);
    VexelEngine_AudioSource_set_spatialBlend_Wrapper(source, 1.0f, nullptr);
}

extern "C" Skarrow_MovingObstacle_t* Skarrow_MovingObstacleVoice_get_Target(Skarrow_MovingObstacleVoice_t* self,
                                                                            const QorvMethod*)
{
    return NullCheck(self)->target;
}

extern "C" VexelEngine_AudioSource_t* Skarrow_MovingObstacleVoice_get_Source(Skarrow_MovingObstacleVoice_t* self,
                                                                             const QorvMethod*)
{
    return NullCheck(self)->source;
}

// A null target is what marks a voice as free, so Stop both silences the voice and hands it back
// for Step to give out.
extern "C" void Skarrow_MovingObstacleVoice_Stop(Skarrow_MovingObstacleVoice_t* self, const QorvMethod*)
{
    NullCheck(self)->target = nullptr;
    if (SkarrowRoute::Alive(self->source))
        VexelEngine_AudioSource_Stop_Wrapper(self->source, nullptr);
}

extern "C" void Skarrow_MovingObstacleVoice_Play(Skarrow_MovingObstacleVoice_t* self, Skarrow_MovingObstacle_t* obstacle,
                                                 const QorvMethod*)
{
    // A voice already on this obstacle plays on undisturbed instead of starting over with a new
    // pitch and volume.
    if (NullCheck(self)->target == obstacle)
        return;
    // Set even when the source is dead. The voice then counts as taken, and Step does not try to
    // assign it again on each frame.
    self->target = obstacle;
    if (!SkarrowRoute::Alive(self->source))
        return;
    // Pitch and volume are drawn afresh for each new target, so obstacles sharing one clip do not
    // sound identical.
    VexelEngine_AudioSource_set_pitch_Wrapper(self->source, VexelEngine_Random_Range_Single_Single_Wrapper(0.8f, 1.1f, nullptr),
                                              nullptr);
    VexelEngine_AudioSource_set_volume_Wrapper(self->source,
                                               VexelEngine_Random_Range_Single_Single_Wrapper(0.1f, 0.6f, nullptr), nullptr);
    // Has to follow the volume draw: Mute saves the drawn volume, say 0.4, and sets 0, so
    // switching sound on later brings back 0.4. In the other order the draw would make a muted
    // voice audible.
    if (!Skarrow_UserSettings_get_SoundEnabled(nullptr))
        Skarrow_MovingObstacleVoice_Mute(self, nullptr);
    const int32_t position = VexelEngine_AudioSource_get_timeSamples_Wrapper(self->source, nullptr);
    VexelEngine_AudioSource_set_timeSamples_Wrapper(
        self->source, VexelEngine_Random_Range_Int32_Int32(0, position, nullptr), nullptr);
    VexelEngine_AudioSource_Play_UInt64_Wrapper(self->source, 0, nullptr);
}

// Pausing keeps the target, so the voice goes back to the same obstacle afterwards.
extern "C" void Skarrow_MovingObstacleVoice_SetPaused(Skarrow_MovingObstacleVoice_t* self, bool paused,
                                                      const QorvMethod*)
{
    NullCheck(self);
    if (!SkarrowRoute::Alive(self->source))
        return;
    if (paused)
    {
        if (VexelEngine_AudioSource_get_isPlaying_Wrapper(self->source, nullptr))
            VexelEngine_AudioSource_INTERNAL_CALL_Pause_Wrapper(self->source, nullptr);
        return;
    }
    // A free voice must not start sounding just because the game resumes.
    if (self->target == nullptr)
        return;
    VexelEngine_AudioSource_INTERNAL_CALL_UnPause_Wrapper(self->source, nullptr);
    // UnPause resumes only a source that was paused. One that has a target but still is not
    // playing is started here.
    if (!VexelEngine_AudioSource_get_isPlaying_Wrapper(self->source, nullptr))
        VexelEngine_AudioSource_Play_UInt64_Wrapper(self->source, 0, nullptr);
}

// Silences by volume, not by stopping, so the loop keeps its place and Unmute needs only the saved
// number.
extern "C" void Skarrow_MovingObstacleVoice_Mute(Skarrow_MovingObstacleVoice_t* self, const QorvMethod*)
{
    NullCheck(self);
    if (!SkarrowRoute::Alive(self->source))
        return;
    self->savedVolume = VexelEngine_AudioSource_get_volume_Wrapper(self->source, nullptr);
    VexelEngine_AudioSource_set_volume_Wrapper(self->source, 0.0f, nullptr);
}

extern "C" void Skarrow_MovingObstacleVoice_Unmute(Skarrow_MovingObstacleVoice_t* self, const QorvMethod*)
{
    NullCheck(self);
    if (SkarrowRoute::Alive(self->source))
        VexelEngine_AudioSource_set_volume_Wrapper(self->source, self->savedVolume, nullptr);
}

extern "C" void Skarrow_MovingObstacleVoice_SetClip(Skarrow_MovingObstacleVoice_t* self, VexelEngine_AudioClip_t* clip,
                                                    const QorvMethod*)
{
    NullCheck(self);
    if (SkarrowRoute::Alive(self->source))
        VexelEngine_AudioSource_set_clip_Wrapper(self->source, clip, nullptr);
}

// Called at the end of each Step to carry the sound along with the model.
extern "C" void Skarrow_MovingObstacleVoice_FollowTarget(Skarrow_MovingObstacleVoice_t* self, const QorvMethod*)
{
    NullCheck(self);
    if (self->target == nullptr)
        return;
    // The target is non-null here but may have been destroyed. Stopping clears it, so the voice
    // becomes free instead of staying tied to a dead obstacle.
    if (!SkarrowRoute::Alive(self->target))
    {
        Skarrow_MovingObstacleVoice_Stop(self, nullptr);
        return;
    }
    if (SkarrowRoute::Alive(self->hostTransform))
        VexelEngine_Transform_set_position(self->hostTransform,
                                           Skarrow_MovingObstacle_get_ModelPosition(self->target, nullptr), nullptr);
}

// --- MovingObstacleAudio ---------------------------------------------------------------------------

extern "C" void Skarrow_MovingObstacleAudio_Awake(Skarrow_MovingObstacleAudio_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_MovingObstacleAudio_Awake);
    NullCheck(self);
    if (self->obstacles == nullptr)
        self->obstacles = qorv::corlib::ListOps<SkarrowMovingObstacles::ObstacleList, Skarrow_MovingObstacle_t*>::New(
            QORV_CLASS("System.Collections.Generic.List<Skarrow.MovingObstacle>"), 20);
    if (self->voices != nullptr)
        return;
    VexelEngine_Transform_t* own =
        VexelEngine_Component_get_transform_Wrapper(SkarrowMovingObstacles::AsComponent(self), nullptr);
    QorvClass* voiceClass = QORV_CLASS("Skarrow.MovingObstacleVoice");
    // Three voices are shared by all obstacles. The loops over voices in the methods below and the
    // i <= 2 limit in Step use the same number, so they must change together.
    self->voices = qorv::codegen::NewArray(voiceClass, 3);
    for (int32_t i = 0; i < 3; ++i)
    {
        auto* voice = qorv::codegen::New<Skarrow_MovingObstacleVoice_t>(voiceClass);
        Skarrow_MovingObstacleVoice_ctor(voice, own, nullptr);
        // Leaves the new voice with a null target and a stopped source, the state in which Step
        // takes it for free.
        Skarrow_MovingObstacleVoice_Stop(voice, nullptr);
        qorv::codegen::ArrayElement<Skarrow_MovingObstacleVoice_t*>(self->voices, i) = voice;
    }
}

extern "C" void Skarrow_MovingObstacleAudio_Start(Skarrow_MovingObstacleAudio_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_MovingObstacleAudio_Start);
    // Brings the voices in line with the current setting, as SoundChanged only reports later
    // changes.
    Skarrow_MovingObstacleAudio_ApplySoundSetting(NullCheck(self), nullptr);
    // The session is kept so that OnDestroy unsubscribes from the very object subscribed to here,
    // even if the current instance is another one by then.
    self->session = Skarrow_GameSession_get_Instance(nullptr);
    if (SkarrowRoute::Alive(self->session))
        Skarrow_GameSession_add_PauseChanged(
            self->session,
            SkarrowRoute::Handler<System_Action_1_Boolean_t>(
                QORV_CLASS("System.Action<System.Boolean>"), self,
                QORV_METHOD("Skarrow.MovingObstacleAudio::OnPauseChanged")),
            nullptr);
    Skarrow_UserSettings_add_SoundChanged(
        SkarrowRoute::Handler<System_Action_t>(QORV_CLASS("System.Action"), self,
                                               QORV_METHOD("Skarrow.MovingObstacleAudio::OnSoundSettingChanged")),
        nullptr);
}

// Mirrors Start. SoundChanged belongs to no instance, so a handler left there would go on calling
// a destroyed manager.
extern "C" void Skarrow_MovingObstacleAudio_OnDestroy(Skarrow_MovingObstacleAudio_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_MovingObstacleAudio_OnDestroy);
    NullCheck(self);
    if (SkarrowRoute::Alive(self->session))
        Skarrow_GameSession_remove_PauseChanged(
            self->session,
            SkarrowRoute::Handler<System_Action_1_Boolean_t>(
                QORV_CLASS("System.Action<System.Boolean>"), self,
                QORV_METHOD("Skarrow.MovingObstacleAudio::OnPauseChanged")),
            nullptr);
    Skarrow_UserSettings_remove_SoundChanged(
        SkarrowRoute::Handler<System_Action_t>(QORV_CLASS("System.Action"), self,
                                               QORV_METHOD("Skarrow.MovingObstacleAudio::OnSoundSettingChanged")),
        nullptr);
}

extern "C" int32_t Skarrow_MovingObstacleAudio_get_RegisteredCount(Skarrow_MovingObstacleAudio_t* self,
                                                                    const QorvMethod*)
{
    return SkarrowRoute::Count(NullCheck(self)->obstacles);
}

// Returns nullptr for an index out of range and before Awake has built the array, so the loops
// over three voices simply do nothing at that stage.
extern "C" Skarrow_MovingObstacleVoice_t* Skarrow_MovingObstacleAudio_GetVoice(Skarrow_MovingObstacleAudio_t* self,
                                                                               int32_t index, const QorvMethod*)
{
    NullCheck(self);
    if (self->voices == nullptr || index < 0 || index >= qorv::codegen::ArrayLength(self->voices))
        return nullptr;
    return qorv::codegen::ArrayElement<Skarrow_MovingObstacleVoice_t*>(self->voices, index);
}

extern "C" Skarrow_MovingObstacleVoice_t* Skarrow_MovingObstacleAudio_VoiceOf(Skarrow_MovingObstacleAudio_t* self,
                                                                              Skarrow_MovingObstacle_t* obstacle,
                                                                              const QorvMethod*)
{
    NullCheck(self);
    // Ruling out a null obstacle matters: free voices have a null target, so null would match the
    // first of them.
    for (int32_t i = 0; obstacle != nullptr && self->voices != nullptr && i < qorv::codegen::ArrayLength(self->voices);
         ++i)
    {
        auto* voice = qorv::codegen::ArrayElement<Skarrow_MovingObstacleVoice_t*>(self->voices, i);
        // Pointers are compared without asking whether the obstacle is alive, so Step can still
        // find the voice of a destroyed one.
        if (voice != nullptr && voice->target == obstacle)
            return voice;
    }
    return nullptr;
}

extern "C" void Skarrow_MovingObstacleAudio_Register(Skarrow_MovingObstacleAudio_t* self,
                                                     Skarrow_MovingObstacle_t* obstacle, const QorvMethod*)
{
    // Makes sure the list exists even if the engine has not run Awake yet.
    Skarrow_MovingObstacleAudio_Awake(NullCheck(self), nullptr);
    if (obstacle != nullptr && SkarrowRoute::IndexOf<Skarrow_MovingObstacle_t*>(self->obstacles, obstacle) < 0)
        SkarrowRoute::Add<Skarrow_MovingObstacle_t*>(self->obstacles, obstacle);
}

// The voice is given back together with the list entry. Step only looks at listed obstacles, so a
// voice left behind would occupy one of the three for as long as the obstacle lives.
extern "C" void Skarrow_MovingObstacleAudio_Unregister(Skarrow_MovingObstacleAudio_t* self,
                                                       Skarrow_MovingObstacle_t* obstacle, const QorvMethod*)
{
    NullCheck(self);
    SkarrowRoute::Remove<Skarrow_MovingObstacle_t*>(self->obstacles, obstacle);
    if (Skarrow_MovingObstacleVoice_t* voice = Skarrow_MovingObstacleAudio_VoiceOf(self, obstacle, nullptr))
        Skarrow_MovingObstacleVoice_Stop(voice, nullptr);
}

extern "C" void Skarrow_MovingObstacleAudio_SetClip(Skarrow_MovingObstacleAudio_t* self, VexelEngine_AudioClip_t* clip,
                                                    const QorvMethod*)
{
    for (int32_t i = 0; i < 3; ++i)
        if (Skarrow_MovingObstacleVoice_t* voice = Skarrow_MovingObstacleAudio_GetVoice(self, i, nullptr))
            Skarrow_MovingObstacleVoice_SetClip(voice, clip, nullptr);
}

extern "C" void Skarrow_MovingObstacleAudio_OnPauseChanged(Skarrow_MovingObstacleAudio_t* self, bool paused,
                                                           const QorvMethod*)
{
    for (int32_t i = 0; i < 3; ++i)
        if (Skarrow_MovingObstacleVoice_t* voice = Skarrow_MovingObstacleAudio_GetVoice(self, i, nullptr))
            Skarrow_MovingObstacleVoice_SetPaused(voice, paused, nullptr);
}

extern "C" void Skarrow_MovingObstacleAudio_OnSoundSettingChanged(Skarrow_MovingObstacleAudio_t* self, const QorvMethod*)
{
    Skarrow_MovingObstacleAudio_ApplySoundSetting(self, nullptr);
}

// Applies the setting to all three voices, free ones included. Voices started later check it
// themselves in Play.
extern "C" void Skarrow_MovingObstacleAudio_ApplySoundSetting(Skarrow_MovingObstacleAudio_t* self, const QorvMethod*)
{
    const bool on = Skarrow_UserSettings_get_SoundEnabled(nullptr);
    for (int32_t i = 0; i < 3; ++i)
        if (Skarrow_MovingObstacleVoice_t* voice = Skarrow_MovingObstacleAudio_GetVoice(self, i, nullptr))
        {
            if (on)
                Skarrow_MovingObstacleVoice_Unmute(voice, nullptr);
            else
                Skarrow_MovingObstacleVoice_Mute(voice, nullptr);
        }
}

extern "C" void Skarrow_MovingObstacleAudio_Update(Skarrow_MovingObstacleAudio_t* self, const QorvMethod*)
{
    NullCheck(self);
    VexelEngine_Camera_t* camera = VexelEngine_Camera_get_main_Wrapper(nullptr);
    // Distances are measured from the camera, so without one the whole step is left out and the
    // models stay where they are.
    if (!SkarrowRoute::Alive(camera))
        return;
    Skarrow_GameSession_t* session = Skarrow_GameSession_get_Instance(nullptr);
    // Without a session the speed is 0, so released models stand still.
    const float speed = SkarrowRoute::Alive(session) ? Skarrow_GameSession_get_Speed(session, nullptr) : 0.0f;
    float runnerZ = 0.0f;
    SkarrowMovingObstacles::CharacterZ(runnerZ);
    const float cameraZ = VexelEngine_Transform_get_position(
                              VexelEngine_Component_get_transform_Wrapper(SkarrowMovingObstacles::AsComponent(camera), nullptr),
                              nullptr)
                              .z;
    Skarrow_MovingObstacleAudio_Step(self, speed, runnerZ, cameraZ, nullptr);
}

// Works in a fixed order: move the obstacles and drop dead ones, sort by distance, hand out the
// voices, then move the voices. Each stage uses the results of the one before.
extern "C" void Skarrow_MovingObstacleAudio_Step(Skarrow_MovingObstacleAudio_t* self, float runSpeed, float runnerZ,
                                                 float cameraZ, const QorvMethod*)
{
    NullCheck(self);
    SkarrowMovingObstacles::ObstacleList* list = self->obstacles;
    // Obstacles destroyed while registered leave the list (and their voice) first.
    for (int32_t i = SkarrowRoute::Count(list) - 1; i >= 0; --i)
    {
        Skarrow_MovingObstacle_t* obstacle = SkarrowRoute::At<Skarrow_MovingObstacle_t*>(list, i);
        if (SkarrowRoute::Alive(obstacle))
        {
            Skarrow_MovingObstacle_Tick(obstacle, runSpeed, runnerZ, cameraZ, nullptr);
            continue;
        }
        SkarrowRoute::RemoveAt<Skarrow_MovingObstacle_t*>(list, i);
        if (Skarrow_MovingObstacleVoice_t* voice = Skarrow_MovingObstacleAudio_VoiceOf(self, obstacle, nullptr))
            Skarrow_MovingObstacleVoice_Stop(voice, nullptr);
    }
    // Counted after the removals, so what follows sees only obstacles that Tick has just given a
    // fresh distance.
    const int32_t count = SkarrowRoute::Count(list);
    if (count > 1)
    {
        auto** items = &qorv::codegen::ArrayElement<Skarrow_MovingObstacle_t*>(list->_items, 0);
        // Sorts the list's own storage, so the order carries over to the next step. A stable sort
        // keeps obstacles at equal distance in place, so a voice does not jump back and forth
        // between them.
        std::stable_sort(items, items + count, [](Skarrow_MovingObstacle_t* a, Skarrow_MovingObstacle_t* b) {
            return a->distance < b->distance;
        });
    }
    // Goes from the farthest to the nearest. After sorting, all unwanted obstacles come before the
    // wanted ones, so their voices are freed before a nearer obstacle looks for one.
    for (int32_t i = count - 1; i >= 0; --i)
    {
        Skarrow_MovingObstacle_t* obstacle = SkarrowRoute::At<Skarrow_MovingObstacle_t*>(list, i);
        // Wanted are the three nearest, and only within 300 units. For distances 40, 120, 310 and
        // 500 the first two qualify, the third is too far and the fourth fails both tests.
        const bool wanted = i <= 2 && obstacle->distance < 300.0f;
        Skarrow_MovingObstacleVoice_t* voice = Skarrow_MovingObstacleAudio_VoiceOf(self, obstacle, nullptr);
        if (wanted && voice == nullptr)
        {
            // The first free voice is taken. If a fourth obstacle moves into the nearest three,
            // the one it pushes out now has index 3 and gave its voice back earlier in this walk.
            for (int32_t v = 0; v < 3; ++v)
            {
                Skarrow_MovingObstacleVoice_t* free = Skarrow_MovingObstacleAudio_GetVoice(self, v, nullptr);
                if (free != nullptr && free->target == nullptr)
                {
                    Skarrow_MovingObstacleVoice_Play(free, obstacle, nullptr);
                    break;
                }
            }
        }
        else if (!wanted && voice != nullptr)
            Skarrow_MovingObstacleVoice_Stop(voice, nullptr);
    }
    // Comes last so that a voice handed out in this step is already at its obstacle, and at the
    // position Tick has just set.
    for (int32_t v = 0; v < 3; ++v)
        if (Skarrow_MovingObstacleVoice_t* voice = Skarrow_MovingObstacleAudio_GetVoice(self, v, nullptr))
            Skarrow_MovingObstacleVoice_FollowTarget(voice, nullptr);
}

// --- MovingObstacleContainer -----------------------------------------------------------------------

extern "C" void Skarrow_MovingObstacleContainer_ctor(Skarrow_MovingObstacleContainer_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_MovingObstacleContainer_ctor);
    // The base constructor runs first, so the value set below is not overwritten by it.
    qorv::codegen::CallMethod<void>(QORV_METHOD("Skarrow.PlaceholderContainer::.ctor"), NullCheck(self));
    // The same as an obstacle's own default, so a container left at 1 does not trigger a second
    // Init through set_Speed.
    self->ObstacleSpeed = 1.0f;
}

// Lets the base class place the instance, then passes the container's speed to the obstacle found
// below it. The placed transform is returned in every case, even when no obstacle is found.
extern "C" VexelEngine_Transform_t* Skarrow_MovingObstacleContainer_PlaceInstance(Skarrow_MovingObstacleContainer_t* self,
                                                                                  VexelEngine_Transform_t* instance,
                                                                                  QorvString* name, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_MovingObstacleContainer_PlaceInstance);
    VexelEngine_Transform_t* placed = Skarrow_PlaceholderContainer_PlaceInstance(
        reinterpret_cast<Skarrow_PlaceholderContainer_t*>(NullCheck(self)), instance, name, nullptr);
    // The base call may have run scripts that destroyed this container; its children can then no
    // longer be searched.
    if (!SkarrowRoute::Alive(self))
        return placed;
    QorvArray* found = VexelEngine_Component_GetComponentsInChildren_System_Type_Boolean(
        SkarrowMovingObstacles::AsComponent(self), SkarrowMovingObstacles::TypeOf(QORV_CLASS("Skarrow.MovingObstacle")),
        true, nullptr);
    const int32_t count = found != nullptr ? qorv::codegen::ArrayLength(found) : 0;
    if (count == 0)
    {
        SkarrowRoute::LogError("MovingObstacleContainer: no moving obstacle below " + SkarrowRoute::NameOf(self), self);
        return placed;
    }
    // Reported but not fatal: only the first obstacle found gets the speed, the others keep
    // theirs.
    if (count > 1)
        SkarrowRoute::LogError("MovingObstacleContainer: more than one moving obstacle below " +
                                   SkarrowRoute::NameOf(self),
                               self);
    auto* first = qorv::codegen::ArrayElement<Skarrow_MovingObstacle_t*>(found, 0);
    if (SkarrowRoute::Alive(first))
        Skarrow_MovingObstacle_set_Speed(first, self->ObstacleSpeed, nullptr);
    return placed;
}
