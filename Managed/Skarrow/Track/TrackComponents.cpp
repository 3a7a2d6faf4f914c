// Skarrow.OverlayRenderQueue, SceneNames, FlaggedObjectLink, TrackNote, TrackEventSink,
// TrackSignalSink, TriggerRelay, TriggerZMarker, ObstacleLimit, ObstacleRequirement and ObstacleLayout
// (TrackComponents.decl).
#include <cstdint>
#include <limits>
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Skarrow/FlaggedObjectLink.h"
#include "Skarrow/ObstacleLayout.h"
#include "Skarrow/ObstacleLimit.h"
#include "Skarrow/ObstacleRequirement.h"
#include "Skarrow/OverlayRenderQueue.h"
#include "Skarrow/RouteEventHandler.h"
#include "Skarrow/SceneNames.h"
#include "Skarrow/TrackEventSink.h"
#include "Skarrow/TrackNote.h"
#include "Skarrow/TrackSignalSink.h"
#include "Skarrow/TriggerRelay.h"
#include "Skarrow/TriggerZMarker.h"
#include "Skarrow/Character.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Managed/Skarrow/Track/RouteSteps.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Runtime/Math/Vector3f.h"
#include "VexelEngine/Transform.h"
#include "VexelEngine/Collider.h"
#include "VexelEngine/Component.h"
#include "mscorlib/EventArgs.h"
#include "Skarrow/TrackComponents.usages.h"

using qorv::codegen::NullCheck;

namespace
{
constexpr int32_t kOverlayRenderQueue = 3100;
// The obstacle types and the presets their validation applies.
constexpr int32_t kLowObstacle = 1;
constexpr int32_t kLaneObstacle = 2;
// OnValidate knows types 1, 2 and 4 only. A type of 3, or any other value, takes its default case
// and leaves the layout as it stands.
constexpr int32_t kLongObstacle = 4;
// This is also the length a new layout starts with, before any validation has run.
constexpr int32_t kStandardSegment = 2;
constexpr int32_t kLongSegment = 6;
constexpr int32_t kLaneObstacleLanes = 5;
} // namespace

extern "C" void Skarrow_OverlayRenderQueue_cctor(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_OverlayRenderQueue_cctor);
    static_cast<Skarrow_OverlayRenderQueue_StaticFields*>(QORV_CLASS("Skarrow.OverlayRenderQueue")->staticFields)
        ->Value = kOverlayRenderQueue;
}

extern "C" void Skarrow_SceneNames_cctor(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_SceneNames_cctor);
    // The name is a managed string, so it has to be created at run time, when the class is
    // initialised, and cannot be a compile-time constant like the render queue number.
    static_cast<Skarrow_SceneNames_StaticFields*>(QORV_CLASS("Skarrow.SceneNames")->staticFields)->GameScene =
        qorv::codegen::NewString("Main");
}

// A new link starts enabled. The target is not set here.
extern "C" void Skarrow_FlaggedObjectLink_ctor(Skarrow_FlaggedObjectLink_t* self, const QorvMethod*)
{
    NullCheck(self)->enabled = true;
}

// Returns the target whatever the enabled flag says, so a caller that cares about the flag has to
// ask get_Enabled as well.
extern "C" VexelEngine_Object_t* Skarrow_FlaggedObjectLink_get_Target(Skarrow_FlaggedObjectLink_t* self,
                                                                      const QorvMethod*)
{
    return NullCheck(self)->target;
}

extern "C" bool Skarrow_FlaggedObjectLink_get_Enabled(Skarrow_FlaggedObjectLink_t* self, const QorvMethod*)
{
    return NullCheck(self)->enabled;
}

extern "C" void Skarrow_FlaggedObjectLink_set_Enabled(Skarrow_FlaggedObjectLink_t* self, bool value,
                                                      const QorvMethod*)
{
    NullCheck(self)->enabled = value;
}

extern "C" void Skarrow_TrackNote_ctor(Skarrow_TrackNote_t* self, const QorvMethod*)
{
    NullCheck(self)->note = qorv::codegen::NewString("");
}

// An empty receiver: neither the sink nor the event string is read, so a call changes no state.
extern "C" void Skarrow_TrackEventSink_OnTrackEvent(Skarrow_TrackEventSink_t*, QorvString*, const QorvMethod*)
{
}

extern "C" void Skarrow_TrackSignalSink_OnTrackSignal(Skarrow_TrackSignalSink_t*, int32_t, const QorvMethod*)
{
}

// Turns a physics trigger entry into the managed Triggered event. Only colliders tagged "Player"
// raise it, and the relay itself is passed to the handlers as the sender.
extern "C" void Skarrow_TriggerRelay_OnTriggerEnter(Skarrow_TriggerRelay_t* self, VexelEngine_Collider_t* other,
                                                    const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_TriggerRelay_OnTriggerEnter);
    NullCheck(self);
    // With no subscriber or no collider there is nothing to report, so the tag string is not even
    // created.
    if (SkarrowEvents::Read(self->triggered) == nullptr || other == nullptr)
        return;
    if (!VexelEngine_Component_CompareTag_Wrapper(reinterpret_cast<VexelEngine_Component_t*>(other),
                                          qorv::codegen::NewString("Player"), nullptr))
        return;
    // The tag check is engine code; the handlers are read again after it.
    if (auto* handlers = SkarrowEvents::Read(self->triggered))
        Skarrow_RouteEventHandler_Invoke(handlers, reinterpret_cast<QorvObject*>(self),
                                         qorv::codegen::New<System_EventArgs_t>(QORV_CLASS("System.EventArgs")),
                                         nullptr);
}

// Every access to the triggered field in this class goes through SkarrowEvents: Read when raising,
// Add here and Remove below. Keep to that helper instead of assigning the field.
extern "C" void Skarrow_TriggerRelay_add_Triggered(Skarrow_TriggerRelay_t* self, Skarrow_RouteEventHandler_t* handler,
                                                   const QorvMethod*)
{
    SkarrowEvents::Add(NullCheck(self)->triggered, handler);
}

// The handler passed in has to stand for the same object and method as the one that was added.
// TriggerZMarker meets this by building both through one function.
extern "C" void Skarrow_TriggerRelay_remove_Triggered(Skarrow_TriggerRelay_t* self,
                                                      Skarrow_RouteEventHandler_t* handler, const QorvMethod*)
{
    SkarrowEvents::Remove(NullCheck(self)->triggered, handler);
}

// The relay's handler bound to this marker.
namespace SkarrowZMarker
{
// Start and OnDestroy both build their delegate here from the same marker and method. Each call
// asks for a handler anew, so the marker does not need a field to remember the one it subscribed.
Skarrow_RouteEventHandler_t* Handler(Skarrow_TriggerZMarker_t* self, QorvClass* handlerClass, const QorvMethod* target)
{
    return SkarrowRoute::Handler<Skarrow_RouteEventHandler_t>(handlerClass, self, target);
}
} // namespace SkarrowZMarker

// Subscribes the marker to the TriggerRelay on its own object. From then on a player entering the
// trigger reaches OnRelayTriggered, which records this marker's z on the character.
extern "C" void Skarrow_TriggerZMarker_Start(Skarrow_TriggerZMarker_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_TriggerZMarker_Start);
    NullCheck(self);
    auto* relay = reinterpret_cast<Skarrow_TriggerRelay_t*>(VexelEngine_Component_GetComponent_System_Type(
        reinterpret_cast<VexelEngine_Component_t*>(self),
        reinterpret_cast<System_Type_t*>(
            qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(QORV_CLASS("Skarrow.TriggerRelay")))),
        nullptr));
    // A marker without a relay could never fire, so this is logged as an error. The relay field is
    // left unset and OnDestroy then finds nothing to detach from.
    if (!SkarrowRoute::Alive(relay))
    {
        GAME_LOG_ERROR(qorv::codegen::NewString("TriggerZMarker: no TriggerRelay on its object"), self);
        return;
    }
    // The relay is remembered so that OnDestroy can unsubscribe from exactly this one without
    // looking the component up again.
    self->relay = relay;
    Skarrow_TriggerRelay_add_Triggered(
        relay, SkarrowZMarker::Handler(self, QORV_CLASS("Skarrow.RouteEventHandler"),
                                       QORV_METHOD("Skarrow.TriggerZMarker::OnRelayTriggered")), nullptr);
}

// Undoes the subscription made in Start, so that the relay does not keep calling a marker that is
// gone.
extern "C" void Skarrow_TriggerZMarker_OnDestroy(Skarrow_TriggerZMarker_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_TriggerZMarker_OnDestroy);
    NullCheck(self);
    Skarrow_TriggerRelay_t* relay = self->relay;
    // The field is cleared before unsubscribing, so a second call finds null and does nothing.
    self->relay = nullptr;
    // The relay may have been destroyed before the marker, or Start may have found none. In both
    // cases there is nothing to remove.
    if (SkarrowRoute::Alive(relay))
        Skarrow_TriggerRelay_remove_Triggered(
            relay, SkarrowZMarker::Handler(self, QORV_CLASS("Skarrow.RouteEventHandler"),
                                       QORV_METHOD("Skarrow.TriggerZMarker::OnRelayTriggered")), nullptr);
}

// Runs as the relay's handler. The sender and the event arguments are ignored, because the value
// recorded is the marker's own position and not the relay's or the player's.
extern "C" void Skarrow_TriggerZMarker_OnRelayTriggered(Skarrow_TriggerZMarker_t* self, QorvObject*,
                                                         System_EventArgs_t*, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_TriggerZMarker_OnRelayTriggered);
    NullCheck(self);
    // The character is fetched on each trigger and not cached, so the mark goes to whichever
    // instance is current. With none, the trigger is dropped.
    Skarrow_Character_t* character = Skarrow_Character_get_Instance(nullptr);
    if (character == nullptr)
        return;
    // This is the world position, not the local one, so the mark does not depend on how the marker
    // is parented. A marker at (1, 0, 250) sets MarkZ to 250.
    const Vector3f position = VexelEngine_Transform_get_position(
        VexelEngine_Component_get_transform_Wrapper(reinterpret_cast<VexelEngine_Component_t*>(self), nullptr),
        nullptr);
    Skarrow_Character_set_MarkZ(character, position.z, nullptr);
}

extern "C" float Skarrow_Character_get_MarkZ(Skarrow_Character_t* self, const QorvMethod*)
{
    return NullCheck(self)->markZ;
}

extern "C" void Skarrow_Character_set_MarkZ(Skarrow_Character_t* self, float value, const QorvMethod*)
{
    NullCheck(self)->markZ = value;
}

// The starting limit is the largest int32, 2147483647, which no int32 count can exceed. In effect
// there is no limit until one is set.
extern "C" void Skarrow_ObstacleLimit_ctor(Skarrow_ObstacleLimit_t* self, const QorvMethod*)
{
    NullCheck(self)->limit = std::numeric_limits<int32_t>::max();
    self->active = false;
}

// A limit of zero cannot stay active. Any other limit, negative ones included, leaves the flag as
// it was, and the flag is never switched on here.
extern "C" void Skarrow_ObstacleLimit_OnValidate(Skarrow_ObstacleLimit_t* self, const QorvMethod*)
{
    if (NullCheck(self)->limit == 0)
        self->active = false;
}

extern "C" int32_t Skarrow_ObstacleLimit_get_Limit(Skarrow_ObstacleLimit_t* self, const QorvMethod*)
{
    return NullCheck(self)->limit;
}

extern "C" bool Skarrow_ObstacleLimit_get_Active(Skarrow_ObstacleLimit_t* self, const QorvMethod*)
{
    return NullCheck(self)->active;
}

// Fills all three fields, so no part of the value is left over from earlier contents. OnValidate
// builds the same struct by aggregate initialisation, in which the order of the three numbers is
// first, second, length.
extern "C" void Skarrow_ObstacleRequirement_ctor(Skarrow_ObstacleRequirement_t* self, int32_t first, int32_t second,
                                                 int32_t length, const QorvMethod*)
{
    self->first = first;
    self->second = second;
    self->length = length;
}

// Type, lanes and length match the low obstacle preset, so validating an untouched layout changes
// nothing but its requirement, which is filled in by OnValidate.
extern "C" void Skarrow_ObstacleLayout_ctor(Skarrow_ObstacleLayout_t* self, const QorvMethod*)
{
    NullCheck(self)->obstacleType = kLowObstacle;
    self->blockedLanes = 0;
    self->segmentLength = kStandardSegment;
}

// Brings the dependent fields in line with the obstacle type. Each case overwrites what its preset
// fixes, so values entered by hand for those fields do not survive validation.
extern "C" void Skarrow_ObstacleLayout_OnValidate(Skarrow_ObstacleLayout_t* self, const QorvMethod*)
{
    NullCheck(self);
    switch (self->obstacleType)
    {
    case kLowObstacle:
        self->blockedLanes = 0;
        self->segmentLength = kStandardSegment;
        // The requirement's length repeats the segment length set just above, so a low obstacle
        // ends with a length of 2 in both places.
        self->requirement = Skarrow_ObstacleRequirement_t{4, 0, kStandardSegment};
        break;
    case kLaneObstacle:
        self->blockedLanes = kLaneObstacleLanes;
        // This preset does not fix the segment length. It copies the current one: a layout of
        // length 2 gets {16, 0, 2}, and one of length 6 gets {16, 0, 6}.
        self->requirement = Skarrow_ObstacleRequirement_t{16, 0, self->segmentLength};
        break;
    case kLongObstacle:
        self->segmentLength = kLongSegment;
        self->requirement = Skarrow_ObstacleRequirement_t{8, 0, kLongSegment};
        break;
    // Unknown types keep all their fields, including the requirement from an earlier validation.
    default:
        break;
    }
}

extern "C" int32_t Skarrow_ObstacleLayout_get_ObstacleType(Skarrow_ObstacleLayout_t* self, const QorvMethod*)
{
    return NullCheck(self)->obstacleType;
}

extern "C" int32_t Skarrow_ObstacleLayout_get_BlockedLanes(Skarrow_ObstacleLayout_t* self, const QorvMethod*)
{
    return NullCheck(self)->blockedLanes;
}

extern "C" int32_t Skarrow_ObstacleLayout_get_SegmentLength(Skarrow_ObstacleLayout_t* self, const QorvMethod*)
{
    return NullCheck(self)->segmentLength;
}

extern "C" Skarrow_ObstacleRequirement_t Skarrow_ObstacleLayout_get_Requirement(Skarrow_ObstacleLayout_t* self,
                                                                                const QorvMethod*)
{
    return NullCheck(self)->requirement;
}
