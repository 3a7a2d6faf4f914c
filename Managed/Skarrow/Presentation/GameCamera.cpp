// The follow camera, its settings record and its smoothed value (GameCamera.decl), on the rules of
// RunRules.h.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Run/RunRules.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Skarrow/CameraBackdrop.h"
#include "Skarrow/CameraData.h"
#include "Skarrow/CameraDataUsage.h"
#include "Skarrow/Character.h"
#include "Skarrow/GameCamera.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/MovementVariants.h"
#include "Skarrow/Powerup.h"
#include "Skarrow/PowerupController.h"
#include "Skarrow/PowerupsChangedEventArgs.h"
#include "Skarrow/PowerupsChangedHandler.h"
#include "Skarrow/Ride.h"
#include "Skarrow/RideChangedEventArgs.h"
#include "Skarrow/RideChangedHandler.h"
#include "Skarrow/SmoothFloat.h"
#include "Skarrow/SmoothVector3.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/Mathf.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Quaternion.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/Transform.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/GameCamera.usages.h"

using qorv::codegen::NullCheck;

namespace
{
// Asks the engine's own comparison instead of testing the pointer, so a non-null pointer can still
// count as not alive. The methods below use it before they touch a camera, character, session or
// ride.
bool CameraAlive(const void* target)
{
    return !IsNullByEngineComparison(static_cast<const VexelEngine_Object_t*>(target));
}

VexelEngine_Transform_t* CameraTransformOf(void* component)
{
    return VexelEngine_Component_get_transform_Wrapper(static_cast<VexelEngine_Component_t*>(component),
                                                       nullptr);
}

// Pitch in degrees, read from the x Euler angle of the transform's rotation. It is stored as the
// start of a transition, which LateUpdate later blends with LerpAngle.
float CameraPitch(VexelEngine_Transform_t* transform)
{
    Quaternionf rotation = VexelEngine_Transform_get_rotation(transform, nullptr);
    return VexelEngine_Quaternion_get_eulerAngles(&rotation, nullptr).x;
}

// A ride without a camera record counts as Ignore, so callers need no null test of their own.
int32_t CameraUsageOf(Skarrow_CameraData_t* data)
{
    return data != nullptr ? data->usage : int32_t(runrules::CameraUsage::Ignore);
}
} // namespace


// --- CameraData -------------------------------------------------------------------------------------

extern "C" void Skarrow_CameraData_ctor(Skarrow_CameraData_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_CameraData_ctor);
    NullCheck(self);
    self->usage = int32_t(runrules::CameraUsage::Ignore);
    auto* fieldOfView = qorv::codegen::New<Skarrow_SmoothFloat_t>(QORV_CLASS("Skarrow.SmoothFloat"));
    Skarrow_SmoothFloat_ctor(fieldOfView, 40.0f, 0.2f, nullptr);
    self->fieldOfView = fieldOfView;
    self->lookAtOffset = Vector3f(0.0f, 20.0f, 0.0f);
    self->lookAtSmoothing = Vector3f(0.05f, 0.1f, 0.0f);
    self->positionOffset = Vector3f(0.0f, 33.0f, -33.0f);
    self->positionSmoothing = Vector3f(0.0f, 0.0f, 0.0f);
    self->transitionDuration = 0.5f;
}

// --- GameCamera: statics ----------------------------------------------------------------------------

extern "C" void Skarrow_GameCamera_ctor(Skarrow_GameCamera_t* self, const QorvMethod*)
{
    NullCheck(self);
    // Negative, as it is handed to the dip as its depth, next to heights that are measured
    // upwards.
    self->dipDepth = -20.0f;
    self->dipLookFactor = runrules::kDipLookFactor;
    self->lateralFollow = runrules::kLateralFollow;
    self->moveFactor = 1.0f;
    self->bumpHeight = 3.0f;
}

// Searches the scene when the cached instance is not alive, then runs Init on the result, so a
// caller may get a working camera even before its Awake has run. While no camera is found, each
// call searches again.
extern "C" Skarrow_GameCamera_t* Skarrow_GameCamera_get_Instance(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameCamera_get_Instance);
    QorvClass* klass = QORV_CLASS("Skarrow.GameCamera");
    auto* statics = Skarrow_GameCamera_Statics(klass);
    if (!CameraAlive(statics->instance))
        statics->instance =
            reinterpret_cast<Skarrow_GameCamera_t*>(VexelEngine_Object_FindObjectOfType_System_Type(
                reinterpret_cast<System_Type_t*>(
                    qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass))),
                nullptr));
    Skarrow_GameCamera_t* camera = statics->instance;
    if (CameraAlive(camera))
        Skarrow_GameCamera_Init(camera, nullptr);
    // Turns a pointer that is not alive into a plain nullptr, so callers can use an ordinary null
    // test.
    return CameraAlive(camera) ? camera : nullptr;
}

extern "C" Skarrow_CameraData_t* Skarrow_GameCamera_CreateCameraData(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameCamera_CreateCameraData);
    auto* data = qorv::codegen::New<Skarrow_CameraData_t>(QORV_CLASS("Skarrow.CameraData"));
    Skarrow_CameraData_ctor(data, nullptr);
    return data;
}

extern "C" Skarrow_CameraData_t* Skarrow_GameCamera_CreateDefaultCameraData(const QorvMethod*)
{
    Skarrow_CameraData_t* data = Skarrow_GameCamera_CreateCameraData(nullptr);
    // LateUpdate returns early for Fixed, so under this record the camera stays where it was put.
    data->usage = int32_t(runrules::CameraUsage::Fixed);
    // Target and current are both 71, so the smoother starts at rest and does not glide up from
    // the constructor's 40.
    data->fieldOfView->target = 71.0f;
    data->fieldOfView->current = 71.0f;
    data->fieldOfView->smoothTime = 1.0f;
    return data;
}

// --- GameCamera: start-up ---------------------------------------------------------------------------

extern "C" void Skarrow_GameCamera_Init(Skarrow_GameCamera_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameCamera_Init);
    NullCheck(self);
    // Both get_Instance and Awake come here, in either order. The flag makes the second call a
    // no-op, which keeps it from replacing smoothers that are already in use.
    if (self->initialized)
        return;
    // CameraForwardSpeed subtracts this from the position's z, so it is seeded with where the
    // camera stands and not left at zero.
    self->lastZ = VexelEngine_Transform_get_position(CameraTransformOf(self), nullptr).z;
    self->camera = reinterpret_cast<VexelEngine_Camera_t*>(VexelEngine_Component_GetComponent_System_Type(
        reinterpret_cast<VexelEngine_Component_t*>(self),
        reinterpret_cast<System_Type_t*>(
            qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(QORV_CLASS("VexelEngine.Camera")))),
        nullptr));
    self->backdrop = reinterpret_cast<Skarrow_CameraBackdrop_t*>(VexelEngine_Component_GetComponent_System_Type(
        reinterpret_cast<VexelEngine_Component_t*>(self),
        reinterpret_cast<System_Type_t*>(
            qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(QORV_CLASS("Skarrow.CameraBackdrop")))),
        nullptr));
    auto* statics = Skarrow_GameCamera_Statics(QORV_CLASS("Skarrow.GameCamera"));
    // A live instance is kept: a second camera sets up its own fields but does not take over the
    // static.
    if (!CameraAlive(statics->instance))
        statics->instance = self;
    // These smoothers are placeholders until a record is applied. ApplyCameraData replaces the two
    // vector ones, but writes its target and smoothing time into this float one, which therefore
    // has to exist first.
    auto* fieldOfView = qorv::codegen::New<Skarrow_SmoothFloat_t>(QORV_CLASS("Skarrow.SmoothFloat"));
    Skarrow_SmoothFloat_ctor(fieldOfView, 40.0f, 0.2f, nullptr);
    self->fieldOfViewSmoother = fieldOfView;
    auto* lookAt = qorv::codegen::New<Skarrow_SmoothVector3_t>(QORV_CLASS("Skarrow.SmoothVector3"));
    Skarrow_SmoothVector3_ctor(lookAt, Vector3f(0.0f, 20.0f, 0.0f), Vector3f(0.05f, 0.1f, 0.0f), nullptr);
    self->lookAtSmoother = lookAt;
    auto* position = qorv::codegen::New<Skarrow_SmoothVector3_t>(QORV_CLASS("Skarrow.SmoothVector3"));
    Skarrow_SmoothVector3_ctor(position, Vector3f(0.0f, 33.0f, -33.0f), Vector3f(0.0f, 0.0f, 0.0f), nullptr);
    self->positionSmoother = position;
    // Set last, once the components and smoothers are in place.
    self->initialized = true;
}

extern "C" void Skarrow_GameCamera_Awake(Skarrow_GameCamera_t* self, const QorvMethod*)
{
    Skarrow_GameCamera_Init(NullCheck(self), nullptr);
}

extern "C" void Skarrow_GameCamera_Start(Skarrow_GameCamera_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameCamera_Start);
    NullCheck(self);
    Skarrow_Character_t* character = Skarrow_Character_get_Instance(nullptr);
    // A character that is not alive is stored as nullptr, so the next line can test the pointer
    // alone. If there is none yet, CameraCharacterPosition looks again later.
    self->character = CameraAlive(character) ? character : nullptr;
    self->characterTransform = self->character != nullptr ? CameraTransformOf(self->character) : nullptr;
    Skarrow_GameSession_t* session = Skarrow_GameSession_get_Instance(nullptr);
    // Without a live session neither handler is registered, so the camera then hears of no ride or
    // powerup changes.
    if (!CameraAlive(session) || !CameraAlive(self))
        return;
    auto* handler =
        qorv::codegen::New<Skarrow_RideChangedHandler_t>(QORV_CLASS("Skarrow.RideChangedHandler"));
    Skarrow_RideChangedHandler_ctor(
        handler, reinterpret_cast<QorvObject*>(self),
        reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.GameCamera::OnRideChanged")), nullptr);
    Skarrow_GameSession_add_RideChanged(session, handler, nullptr);
    auto* powerups =
        qorv::codegen::New<Skarrow_PowerupsChangedHandler_t>(QORV_CLASS("Skarrow.PowerupsChangedHandler"));
    Skarrow_PowerupsChangedHandler_ctor(
        powerups, reinterpret_cast<QorvObject*>(self),
        reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.GameCamera::OnPowerupsChanged")), nullptr);
    Skarrow_PowerupController_add_PowerupsChanged(Skarrow_GameSession_get_Powerups(nullptr), powerups, nullptr);
}

extern "C" void Skarrow_GameCamera_OnDestroy(Skarrow_GameCamera_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameCamera_OnDestroy);
    NullCheck(self);
    auto* statics = Skarrow_GameCamera_Statics(QORV_CLASS("Skarrow.GameCamera"));
    // Only the camera that owns the static clears it, so destroying a second camera leaves the
    // first one reachable.
    if (reinterpret_cast<void*>(statics->instance) == reinterpret_cast<void*>(self))
        statics->instance = nullptr;
    // Removal uses a new handler over the same target and method as in Start, so it relies on
    // handlers being matched by those two and not by identity. Keep both pairs the same if a
    // handler method is renamed.
    auto* powerups =
        qorv::codegen::New<Skarrow_PowerupsChangedHandler_t>(QORV_CLASS("Skarrow.PowerupsChangedHandler"));
    Skarrow_PowerupsChangedHandler_ctor(
        powerups, reinterpret_cast<QorvObject*>(self),
        reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.GameCamera::OnPowerupsChanged")), nullptr);
    Skarrow_PowerupController_remove_PowerupsChanged(Skarrow_GameSession_get_Powerups(nullptr), powerups, nullptr);
    // Existence is asked before get_Instance, so teardown does not request a session that is
    // already gone.
    if (!Skarrow_GameSession_get_Exists(nullptr))
        return;
    Skarrow_GameSession_t* session = Skarrow_GameSession_get_Instance(nullptr);
    if (!CameraAlive(session))
        return;
    auto* handler =
        qorv::codegen::New<Skarrow_RideChangedHandler_t>(QORV_CLASS("Skarrow.RideChangedHandler"));
    Skarrow_RideChangedHandler_ctor(
        handler, reinterpret_cast<QorvObject*>(self),
        reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.GameCamera::OnRideChanged")), nullptr);
    Skarrow_GameSession_remove_RideChanged(session, handler, nullptr);
}

// --- GameCamera: records ----------------------------------------------------------------------------

namespace
{
// Returns the character's position and, as a side effect, refreshes the cached character and
// transform when the transform is no longer alive. LateUpdate and OnRideChanged call it before
// they go on for that reason too. With no character it gives the origin.
Vector3f CameraCharacterPosition(Skarrow_GameCamera_t* self)
{
    if (!CameraAlive(self->characterTransform))
    {
        Skarrow_Character_t* character = Skarrow_Character_get_Instance(nullptr);
        self->character = CameraAlive(character) ? character : nullptr;
        self->characterTransform = self->character != nullptr ? CameraTransformOf(self->character) : nullptr;
    }
    return self->characterTransform != nullptr
               ? VexelEngine_Transform_get_position(self->characterTransform, nullptr)
               : Vector3f(0.0f, 0.0f, 0.0f);
}
} // namespace

// Makes the record current without a jump: new smoothers start from the camera's present aim and
// position and take only the smoothing times from the record. The offsets come into play later, as
// LateUpdate sets new targets.
extern "C" void Skarrow_GameCamera_ApplyCameraData(Skarrow_GameCamera_t* self, Skarrow_CameraData_t* data,
                                                   const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameCamera_ApplyCameraData);
    NullCheck(self);
    // Stored even when null. A null record is how following is switched off, as LateUpdate returns
    // at once without one.
    self->cameraData = data;
    if (data == nullptr)
        return;
    auto* lookAt = qorv::codegen::New<Skarrow_SmoothVector3_t>(QORV_CLASS("Skarrow.SmoothVector3"));
    Skarrow_SmoothVector3_ctor(lookAt, self->lookAtPoint, data->lookAtSmoothing, nullptr);
    self->lookAtSmoother = lookAt;
    auto* position = qorv::codegen::New<Skarrow_SmoothVector3_t>(QORV_CLASS("Skarrow.SmoothVector3"));
    Skarrow_SmoothVector3_ctor(position, self->position, data->positionSmoothing, nullptr);
    self->positionSmoother = position;
    // Target and smoothing time are copied, but not the current value, so the field of view moves
    // on from where it is instead of jumping to the record's own.
    if (data->fieldOfView != nullptr && self->fieldOfViewSmoother != nullptr)
    {
        self->fieldOfViewSmoother->target = data->fieldOfView->target;
        self->fieldOfViewSmoother->smoothTime = data->fieldOfView->smoothTime;
    }
    VexelEngine_Transform_t* transform = CameraTransformOf(self);
    // Height and pitch are taken from the transform as it stands, and time goes back to zero.
    // LateUpdate blends from these values to the newly computed pose over the record's
    // transitionDuration.
    self->transitionStartHeight = VexelEngine_Transform_get_position(transform, nullptr).y;
    self->transitionStartPitch = CameraPitch(transform);
    self->transitionTime = 0.0f;
}

namespace
{
// Both smoothers snapped at the character + the record's offsets.
void CameraSnapSmoothers(Skarrow_GameCamera_t* self, Skarrow_CameraData_t* data, QorvClass* smootherClass)
{
    // The record must not be null here; both callers test it first. With the character at (0, 0,
    // 100) and a new record's offsets, the aim smoother starts at (0, 20, 100) and the position
    // smoother at (0, 33, 67). Starting on the goal is what removes the glide.
    const Vector3f c = CameraCharacterPosition(self);
    auto* lookAt = qorv::codegen::New<Skarrow_SmoothVector3_t>(smootherClass);
    Skarrow_SmoothVector3_ctor(lookAt, c + data->lookAtOffset, data->lookAtSmoothing, nullptr);
    self->lookAtSmoother = lookAt;
    auto* position = qorv::codegen::New<Skarrow_SmoothVector3_t>(smootherClass);
    Skarrow_SmoothVector3_ctor(position, c + data->positionOffset, data->positionSmoothing, nullptr);
    self->positionSmoother = position;
}
} // namespace

extern "C" void Skarrow_GameCamera_ApplyCameraDataImmediatelyAt(Skarrow_GameCamera_t* self,
                                                                Skarrow_CameraData_t* data,
                                                                Vector3f localPosition,
                                                                Quaternionf localRotation, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameCamera_ApplyCameraDataImmediatelyAt);
    NullCheck(self);
    // Has to come first: it stores the record and builds smoothers from the old pose, and the snap
    // at the end then replaces those. In the other order the snapped smoothers would be lost.
    Skarrow_GameCamera_ApplyCameraData(self, data, nullptr);
    // With a null record the call above has already stored it, and the given pose is not applied.
    if (!CameraAlive(self) || data == nullptr)
        return;
    VexelEngine_Transform_t* transform = CameraTransformOf(self);
    VexelEngine_Transform_set_localPosition(transform, localPosition, nullptr);
    VexelEngine_Transform_set_localRotation(transform, localRotation, nullptr);
    // Written straight to the camera, as ApplyCameraData only sets a target to be approached over
    // time.
    if (CameraAlive(self->camera) && data->fieldOfView != nullptr)
        VexelEngine_Camera_set_fieldOfView_Wrapper(self->camera, data->fieldOfView->target, nullptr);
    CameraSnapSmoothers(self, data, QORV_CLASS("Skarrow.SmoothVector3"));
}

extern "C" void Skarrow_GameCamera_ApplyCameraDataImmediately(Skarrow_GameCamera_t* self,
                                                              Skarrow_CameraData_t* data, const QorvMethod*)
{
    NullCheck(self);
    // Passes the camera's own local pose back in, so the transform stays put, while the field of
    // view and the smoothers jump to the record.
    VexelEngine_Transform_t* transform = CameraTransformOf(self);
    Skarrow_GameCamera_ApplyCameraDataImmediatelyAt(
        self, data, VexelEngine_Transform_get_localPosition(transform, nullptr),
        VexelEngine_Transform_get_localRotation(transform, nullptr), nullptr);
}

extern "C" void Skarrow_GameCamera_SetCameraState(Skarrow_GameCamera_t* self, Skarrow_Ride_t* state,
                                                  const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameCamera_SetCameraState);
    NullCheck(self);
    // Read before it is overwritten, as the last step depends on whether there was a live ride
    // before this one.
    Skarrow_Ride_t* previous = self->cameraState;
    self->cameraState = state;
    // A null or dead ride is stored as nullptr and the default Fixed record goes in at once, so
    // the camera halts where it is with a field of view of 71.
    if (!CameraAlive(state))
    {
        self->cameraState = nullptr;
        Skarrow_GameCamera_ApplyCameraDataImmediately(
            self, Skarrow_GameCamera_CreateDefaultCameraData(nullptr), nullptr);
        return;
    }
    Skarrow_CameraData_t* data = state->cameraData;
    Skarrow_GameCamera_ApplyCameraData(self, data, nullptr);
    // Coming from no ride, there is no earlier view worth gliding from, so the smoothers start on
    // the goal. Between two live rides this is skipped, and the smoothers set up by
    // ApplyCameraData carry on from the present view.
    if (!CameraAlive(previous) && data != nullptr)
        CameraSnapSmoothers(self, data, QORV_CLASS("Skarrow.SmoothVector3"));
}

extern "C" void Skarrow_GameCamera_OnPowerupsChanged(Skarrow_GameCamera_t* self, QorvObject*,
                                                     Skarrow_PowerupsChangedEventArgs_t* args,
                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameCamera_OnPowerupsChanged);
    NullCheck(self);
    // The class is compared exactly, so a subclass of this powerup would not match. Other powerups
    // leave the flag and any running transition alone.
    if (args == nullptr || args->powerup == nullptr ||
        reinterpret_cast<QorvObject*>(args->powerup)->klass != QORV_CLASS("Skarrow.SuperSneakersPowerup"))
        return;
    // Kind 0 sets the flag and kind 1 clears it. Any other kind returns before the transition
    // restarts.
    if (args->kind == 0)
        self->highJumpPowerupActive = true;
    else if (args->kind == 1)
        self->highJumpPowerupActive = false;
    else
        return;
    // The flag feeds the aim's height factor in CameraAimHeight, so the view's height may shift.
    // Restarting the transition from the present height and pitch eases that shift in.
    VexelEngine_Transform_t* transform = CameraTransformOf(self);
    self->transitionStartHeight = VexelEngine_Transform_get_position(transform, nullptr).y;
    self->transitionStartPitch = CameraPitch(transform);
    self->transitionTime = 0.0f;
}

extern "C" void Skarrow_GameCamera_OnRideChanged(Skarrow_GameCamera_t* self, QorvObject*,
                                                 Skarrow_RideChangedEventArgs_t* args, const QorvMethod*)
{
    NullCheck(self);
    NullCheck(args);
    // Called only to refresh the cached character; the position it returns is dropped.
    CameraCharacterPosition(self);
    Skarrow_Ride_t* current = args->current;
    runrules::RideChange change;
    // The facts are gathered into plain values and AcceptRideChange alone decides. The ride's
    // record is read only when the ride is alive, and one without a record is reported as Ignore.
    change.hasState = CameraAlive(self->cameraState);
    change.newIsState = current == self->cameraState;
    change.newIsNull = !CameraAlive(current);
    change.newUsage = runrules::CameraUsage(change.newIsNull ? 0 : CameraUsageOf(current->cameraData));
    change.newIsPrevious = current == args->previous;
    if (!runrules::AcceptRideChange(change))
        return;
    Skarrow_GameCamera_SetCameraState(self, current, nullptr);
}

// --- GameCamera: dips and field of view -------------------------------------------------------------

extern "C" void Skarrow_GameCamera_StartDip(Skarrow_GameCamera_t* self, float distance, const QorvMethod*)
{
    NullCheck(self);
    Skarrow_Character_t* character = Skarrow_Character_get_Instance(nullptr);
    self->dipStartZ = CameraAlive(character) ? character->distance : 0.0f;
    self->dipEndZ = self->dipStartZ + distance;
    self->dipActive = true;
}

extern "C" void Skarrow_GameCamera_ClearDip(Skarrow_GameCamera_t* self, const QorvMethod*)
{
    // Only the flag is dropped; the start and end stay until the next StartDip overwrites them.
    NullCheck(self)->dipActive = false;
}

extern "C" void Skarrow_GameCamera_SetFieldOfViewOverride(Skarrow_GameCamera_t* self, float value,
                                                          const QorvMethod*)
{
    // Stored only. It reaches the smoother when SetFieldOfViewMode next passes it to the rules, so
    // set the override before choosing the mode.
    NullCheck(self)->fieldOfViewOverride = value;
}

extern "C" void Skarrow_GameCamera_SetFieldOfViewMode(Skarrow_GameCamera_t* self, int32_t mode,
                                                      const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameCamera_SetFieldOfViewMode);
    NullCheck(self);
    self->fieldOfViewMode = mode;
    runrules::FieldOfViewTarget target;
    // The rules turn the mode into either a target with a smoothing time or a request to use the
    // record. A mode they do not know raises an argument exception, and the smoother is left
    // unchanged.
    if (!runrules::FieldOfViewModeTarget(mode, self->fieldOfViewOverride, target))
    {
        qorv::vm::Exception::Raise(
            qorv::vm::Exception::GetArgumentException("mode", "A field-of-view mode outside 0 to 3"));
        return;
    }
    if (target.useRecord)
    {
        // The record's smoother is about to be adopted, so its absence is logged and the present
        // smoother stays in use.
        if (self->cameraData == nullptr || self->cameraData->fieldOfView == nullptr)
        {
            Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(qorv::codegen::NewString(
                                      "GameCamera: field-of-view mode 0 without camera data")),
                                  reinterpret_cast<VexelEngine_Object_t*>(self), nullptr);
            return;
        }
        // Adopts the record's smoother object itself and not a copy of its numbers, so the camera
        // and the record share it from here on.
        self->fieldOfViewSmoother = self->cameraData->fieldOfView;
        return;
    }
    self->fieldOfViewSmoother->target = target.target;
    self->fieldOfViewSmoother->smoothTime = target.smoothing;
}

// --- GameCamera: accessors --------------------------------------------------------------------------

extern "C" VexelEngine_Camera_t* Skarrow_GameCamera_get_Camera(Skarrow_GameCamera_t* self, const QorvMethod*)
{
    return NullCheck(self)->camera;
}

extern "C" Vector3f Skarrow_GameCamera_get_Position(Skarrow_GameCamera_t* self, const QorvMethod*)
{
    // The position as computed, before the transition blend, shake and bump, which are applied to
    // the transform alone. It can therefore differ from where the camera is drawn.
    return NullCheck(self)->position;
}

extern "C" void Skarrow_GameCamera_set_Position(Skarrow_GameCamera_t* self, Vector3f value, const QorvMethod*)
{
    // Lasts under UpdateDisabled, where LateUpdate places the camera from this value. Under UseMe
    // it is computed anew on each frame that has a live character.
    NullCheck(self)->position = value;
}

extern "C" Vector3f Skarrow_GameCamera_get_LookAtPoint(Skarrow_GameCamera_t* self, const QorvMethod*)
{
    return NullCheck(self)->lookAtPoint;
}

extern "C" void Skarrow_GameCamera_set_LookAtPoint(Skarrow_GameCamera_t* self, Vector3f value,
                                                   const QorvMethod*)
{
    // As with the position, this drives the view under UpdateDisabled and is overwritten while the
    // camera follows the character.
    NullCheck(self)->lookAtPoint = value;
}

extern "C" float Skarrow_GameCamera_get_ForwardSpeed(Skarrow_GameCamera_t* self, const QorvMethod*)
{
    // Keeps its last value on frames where LateUpdate returns early.
    return NullCheck(self)->forwardSpeed;
}

extern "C" Skarrow_CameraData_t* Skarrow_GameCamera_get_CameraData(Skarrow_GameCamera_t* self,
                                                                   const QorvMethod*)
{
    // May be null, either before a record is applied or after a null one was.
    return NullCheck(self)->cameraData;
}

// --- GameCamera: the late update --------------------------------------------------------------------

namespace
{
void CameraForwardSpeed(Skarrow_GameCamera_t* self, float delta)
{
    // Distance along z since the last call over the frame time: from 12 to 12.5 in 0.02 s gives
    // 25. With no movement and a zero frame time this is 0 / 0, which is NaN, and the test below
    // turns it into 0.
    float speed = (self->position.z - self->lastZ) / delta;
    if (std::isnan(speed))
        speed = 0.0f;
    self->forwardSpeed = speed;
    self->lastZ = self->position.z;
}

// The aim's follow of the character's height this frame.
float CameraAimHeight(Skarrow_GameCamera_t* self, Skarrow_Character_t* character, Skarrow_CameraData_t* data,
                      const Vector3f& c, float delta)
{
    // Returning the smoother's existing target height makes the caller set the same height again,
    // so the aim stays level while x and z still follow. The follow factor is not advanced on such
    // frames.
    if (data->keepLookAtHeight)
        return Skarrow_SmoothVector3_get_Target(self->lookAtSmoother, nullptr).y;
    runrules::AimConditions conditions;
    conditions.highJumpPowerup = self->highJumpPowerupActive;
    Skarrow_MovementVariants_t* variants = character->variants;
    // The order matters: the component must be alive before its enabled state is asked, and its
    // highJump counts only while it is enabled.
    conditions.variantsHighJump = CameraAlive(variants) &&
                                  VexelEngine_Behaviour_get_enabled_Wrapper(
                                      reinterpret_cast<VexelEngine_Behaviour_t*>(variants), nullptr) &&
                                  variants->highJump;
    conditions.airJump = Skarrow_Character_get_AirJump(character, nullptr);
    conditions.highJump = Skarrow_Character_get_HighJump(character, nullptr);
    const float target = runrules::AimTargetFactor(conditions);
    // The factor moves from last frame's value towards the target, depending on whether the
    // character is grounded and on the frame time. It is stored so that the next frame carries on
    // from it.
    const float factor = runrules::BlendAimFactor(
        self->heightFollowFactor, target,
        Skarrow_ObservableValue_1_get_Value_Boolean(character->isGrounded, nullptr), delta);
    self->heightFollowFactor = factor;
    return runrules::AimHeight(c.y, character->groundHeight, factor, data->lookAtOffset.y);
}
} // namespace

extern "C" void Skarrow_GameCamera_LateUpdate(Skarrow_GameCamera_t* self, const QorvMethod*)
{
    NullCheck(self);
    Skarrow_CameraData_t* data = self->cameraData;
    if (data == nullptr)
        return;
    const float delta = VexelEngine_Time_get_deltaTime_Wrapper(nullptr);
    VexelEngine_Transform_t* transform = CameraTransformOf(self);
    // Here other code owns the view by setting Position and LookAtPoint, and this branch only
    // places the transform. The smoothers and the speed are still fed, so they hold recent values
    // when following resumes.
    if (data->usage == int32_t(runrules::CameraUsage::UpdateDisabled))
    {
        VexelEngine_Transform_set_position(transform, self->position, nullptr);
        VexelEngine_Transform_LookAt_VexelEngine_Vector3(transform, self->lookAtPoint, nullptr);
        Skarrow_SmoothVector3_set_Current(self->lookAtSmoother, self->lookAtPoint, nullptr);
        Skarrow_SmoothVector3_Update_Single(self->lookAtSmoother, delta, nullptr);
        Skarrow_SmoothVector3_set_Target(self->positionSmoother, self->position, nullptr);
        Skarrow_SmoothVector3_Update_Single(self->positionSmoother, delta, nullptr);
        CameraForwardSpeed(self, delta);
        return;
    }
    // Any remaining usage, such as Fixed or Ignore, leaves the transform, the smoothers and the
    // forward speed untouched.
    if (data->usage != int32_t(runrules::CameraUsage::UseMe))
        return;
    // Must run before the cached character is read on the next line, as it may replace it.
    const Vector3f c = CameraCharacterPosition(self);
    Skarrow_Character_t* character = self->character;
    if (!CameraAlive(character))
        return;
    runrules::CameraDip dip;
    dip.startZ = self->dipStartZ;
    // StartDip stores both ends, while the rule wants a length, so 100 and 150 go in as start 100
    // and distance 50.
    dip.distance = self->dipEndZ - self->dipStartZ;
    dip.depth = self->dipDepth;
    dip.active = self->dipActive;
    const float dipY = dip.Height(character->distance);
    const float lookY = CameraAimHeight(self, character, data, c, delta);
    // Only x is scaled by lateralFollow; z keeps its full offset from the character.
    Skarrow_SmoothVector3_set_Target(
        self->lookAtSmoother,
        Vector3f((c.x + data->lookAtOffset.x) * self->lateralFollow, lookY, c.z + data->lookAtOffset.z),
        nullptr);
    Skarrow_SmoothVector3_Update_Single(self->lookAtSmoother, delta, nullptr);
    Vector3f aim = Skarrow_SmoothVector3_get_Current(self->lookAtSmoother, nullptr);
    // The clamped height is written back into the smoother, so next frame starts from the allowed
    // value and not from one outside the range.
    aim.y = runrules::ClampAimHeight(aim.y, c.y);
    Skarrow_SmoothVector3_set_Current(self->lookAtSmoother, aim, nullptr);
    // The dip is added after smoothing and never stored in the smoother, so the aim's share of it
    // follows the dip directly and does not build up from frame to frame.
    self->lookAtPoint = aim + Vector3f(0.0f, dipY * self->dipLookFactor, 0.0f);
    // The height hangs on the aim and not on the character: with offsets of 33 and 20 the camera
    // seeks a point 13 above the aim, so an aim at 20 gives a goal of 33.
    const Vector3f goal(runrules::CameraTargetX(c.x, data->positionOffset.x, self->lookAtPoint.x),
                        self->lookAtPoint.y + data->positionOffset.y - data->lookAtOffset.y,
                        c.z + data->positionOffset.z);
    Skarrow_SmoothVector3_set_Target(self->positionSmoother, goal, nullptr);
    Skarrow_SmoothVector3_Update_Single(self->positionSmoother, delta, nullptr);
    const Vector3f current = Skarrow_SmoothVector3_get_Current(self->positionSmoother, nullptr);
    // The full dip is added after smoothing, on top of the aim's share already inside the goal.
    self->position = Vector3f(current.x, current.y + dipY, current.z);
    // Under a roof the camera stays below the roof, and the aim keeps its place relative to it.
    if (character->roofTriggers > 0)
    {
        // With a roof at 30 and offsets of 33 and 20, a camera at 33 comes down to 30 and the aim
        // goes to 30 - 33 + 20 = 17, still 13 below it. Lowering the camera alone would change the
        // viewing angle.
        self->position.y = std::min(character->roofHeight, self->position.y);
        self->lookAtPoint = self->position - data->positionOffset + data->lookAtOffset;
    }
    VexelEngine_Transform_set_position(transform, self->position, nullptr);
    VexelEngine_Transform_LookAt_VexelEngine_Vector3(transform, self->lookAtPoint, nullptr);
    float progress = 0.0f;
    if (runrules::TransitionProgress(self->transitionTime, data->transitionDuration, progress))
    {
        // Blends from the stored start to this frame's height, so the end of the blend moves along
        // with the character.
        const float y =
            VexelEngine_Mathf_SmoothStep(self->transitionStartHeight, self->position.y, progress, nullptr);
        // Read after LookAt, which has just set the rotation to blend towards. Only pitch is
        // blended; yaw and roll are kept as LookAt left them.
        Quaternionf rotation = VexelEngine_Transform_get_rotation(transform, nullptr);
        const Vector3f euler = VexelEngine_Quaternion_get_eulerAngles(&rotation, nullptr);
        // An angle blend takes the short way round: from 350 to 10 degrees it passes through 0 and
        // not back through 180.
        const float pitch =
            VexelEngine_Mathf_LerpAngle(self->transitionStartPitch, euler.x, progress, nullptr);
        Vector3f placed = VexelEngine_Transform_get_position(transform, nullptr);
        placed.y = y;
        VexelEngine_Transform_set_position(transform, placed, nullptr);
        VexelEngine_Transform_set_rotation(
            transform, VexelEngine_Quaternion_Euler_Single_Single_Single(pitch, euler.y, euler.z, nullptr),
            nullptr);
        // Advanced after use, so the first frame after a restart is worked out with time 0.
        self->transitionTime += delta;
    }
    // Goes onto the transform only. As the transform is placed afresh from the computed position
    // each following frame, shake does not add up, and it stays out of the forward speed.
    if (self->shakeOffset.x != 0.0f || self->shakeOffset.y != 0.0f || self->shakeOffset.z != 0.0f)
        VexelEngine_Transform_set_position(
            transform, VexelEngine_Transform_get_position(transform, nullptr) + self->shakeOffset, nullptr);
    if (self->bumpDuration > 0.0f)
    {
        // The frame on which the elapsed time reaches the duration clears the bump and adds no
        // lift. Before that the lift runs along the camera's own up direction, so the rotation has
        // to be final by this point.
        self->bumpElapsed += delta;
        const float lift = Skarrow_GameCamera_BumpLift(self, self->bumpElapsed, nullptr);
        if (self->bumpElapsed >= self->bumpDuration)
            Skarrow_GameCamera_ClearBump(self, nullptr);
        else
            VexelEngine_Transform_set_position(transform,
                                               VexelEngine_Transform_get_position(transform, nullptr) +
                                                   VexelEngine_Transform_get_up(transform, nullptr) * lift,
                                               nullptr);
    }
    if (CameraAlive(self->camera) && self->fieldOfViewSmoother != nullptr &&
        std::fabs(VexelEngine_Camera_get_fieldOfView_Wrapper(self->camera, nullptr) -
                  self->fieldOfViewSmoother->target) > 0.5f)
        Skarrow_SmoothFloat_Update_Single(self->fieldOfViewSmoother, delta, nullptr);
    CameraForwardSpeed(self, delta);
}

extern "C" Skarrow_CameraBackdrop_t* Skarrow_GameCamera_get_Backdrop(Skarrow_GameCamera_t* self, const QorvMethod*)
{
    // Holds what Init looked up on the camera's own object; nothing is searched for here.
    return NullCheck(self)->backdrop;
}
