// The track hint trigger and its hint routine (TrackHintTrigger.decl). Queuing the popup and
// starting the hint run script code that may destroy the trigger: it is checked again after each.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/Hoverboard.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/RunHintState.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/TrackHintRoutine.h"
#include "Skarrow/TrackHintTrigger.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/Collider.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Material.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Quaternion.h"
#include "VexelEngine/Renderer.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/Transform.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/TrackHintTrigger.usages.h"

using qorv::codegen::NullCheck;

namespace
{
using HintTriggerSelf = Skarrow_TrackHintTrigger_t;

// In seconds, since the routine compares it with differences of the engine's unscaled time.
constexpr float kHintDefaultDuration = 1.0f;
// Distance travelled on each side of the base point, so the whole slide is 10 units long. With an
// up direction of (0, 1, 0) the hint moves from (0, -5, 20) to (0, 5, 20).
constexpr float kHintSlide = 5.0f;
// Horizontal texture offset reached at full progress; halfway through the hint it is -0.0175.
constexpr float kHintScroll = -0.035f;
// A local position, so it is relative to the hint's parent. The hint is looked up below the main
// camera and therefore follows the view.
const Vector3f kHintBase(0.0f, 0.0f, 20.0f);
// Local position where the hint is parked while the session is not running. Moving it away instead
// of deactivating it leaves the active state to the routine's start and end.
const Vector3f kHintOutOfView(2000.0f, 2000.0f, 0.0f);

// Uses the engine's own null comparison, because the pointer to a destroyed object can still be
// non-null. A plain pointer test would let such an object through after script code has run.
bool HintAlive(const void* target)
{
    return !IsNullByEngineComparison(static_cast<const VexelEngine_Object_t*>(target));
}

void HintLog(const char* text, HintTriggerSelf* self)
{
    Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(qorv::codegen::NewString(text)),
                          reinterpret_cast<VexelEngine_Object_t*>(self), nullptr);
}

// Compares UTF-16 text with a plain ASCII literal, unit by unit. The sizes are compared first,
// which keeps std::equal from reading past the shorter text. The match is exact and
// case-sensitive: "player" or "Player2" does not equal "Player", and a null text equals nothing.
bool HintTextEquals(QorvString* text, const char* expected)
{
    if (text == nullptr)
        return false;
    const std::u16string_view view = qorv::codegen::StringView(text);
    const std::string_view want(expected);
    return view.size() == want.size() && std::equal(view.begin(), view.end(), want.begin());
}

// Reads the hint state from the session once. The flag is set only after a live session was found,
// so calls made before that try again. Having a flag, rather than testing runState, also means
// that a null state is accepted as the answer and not requested every frame.
void FetchRunState(HintTriggerSelf* self)
{
    if (self->runStateFetched || !HintAlive(self->gameSession))
        return;
    self->runState = Skarrow_GameSession_get_HintState(self->gameSession, nullptr);
    self->runStateFetched = true;
}
} // namespace

extern "C" void Skarrow_TrackHintTrigger_ctor(HintTriggerSelf* self, const QorvMethod*)
{
    NullCheck(self)->hintDuration = kHintDefaultDuration;
}

// Caches the session and the hoverboard for the later steps. Neither is looked up again by Update
// or OnTriggerEnter; if one is missing, the steps that need it are skipped.
extern "C" void Skarrow_TrackHintTrigger_Start(HintTriggerSelf* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_TrackHintTrigger_Start);
    NullCheck(self);
    self->gameSession = Skarrow_GameSession_get_Instance(nullptr);
    self->hoverboard = Skarrow_Hoverboard_get_Instance(nullptr);
}

// Polls each frame until the session has delivered its state; from then on the call returns at the
// flag.
extern "C" void Skarrow_TrackHintTrigger_Update(HintTriggerSelf* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_TrackHintTrigger_Update);
    FetchRunState(NullCheck(self));
}

// Returns the cached hint while it is alive and otherwise searches for a child named "TrackHint"
// under the main camera. A hint lost together with its camera is thus found again under the next
// one. The result is null when there is no main camera or no such child.
extern "C" VexelEngine_GameObject_t* Skarrow_TrackHintTrigger_GetHintObject(HintTriggerSelf* self,
                                                                            const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_TrackHintTrigger_GetHintObject);
    NullCheck(self);
    if (HintAlive(self->hintObject))
        return self->hintObject;
    // Drops the reference to a destroyed hint first, so that a failed search leaves null in the
    // field and not a dead object.
    self->hintObject = nullptr;
    VexelEngine_Camera_t* camera = VexelEngine_Camera_get_main_Wrapper(nullptr);
    if (!HintAlive(camera))
        return nullptr;
    VexelEngine_Transform_t* child =
        VexelEngine_Transform_Find_Wrapper(VexelEngine_Component_get_transform_Wrapper(
                                               reinterpret_cast<VexelEngine_Component_t*>(camera), nullptr),
                                           qorv::codegen::NewString("TrackHint"), nullptr);
    if (!HintAlive(child))
        return nullptr;
    self->hintObject = VexelEngine_Component_get_gameObject_Wrapper(
        reinterpret_cast<VexelEngine_Component_t*>(child), nullptr);
    return self->hintObject;
}

// Works on the cached reference only and starts no search, so a hint that was never fetched is
// left alone. A routine already in progress is not marked done by this; it keeps moving the hidden
// object until its time is up.
extern "C" void Skarrow_TrackHintTrigger_HideHint(HintTriggerSelf* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_TrackHintTrigger_HideHint);
    NullCheck(self);
    if (HintAlive(self->hintObject))
        VexelEngine_GameObject_SetActive_Wrapper(self->hintObject, false, nullptr);
}

// Creates the routine but does not run its steps; the caller has to pass it to StartCoroutine.
// Null means that no hint was found. Creating the routine already has a visible effect, since its
// constructor turns and activates the hint.
extern "C" QorvObject* Skarrow_TrackHintTrigger_PlayHintRoutine(HintTriggerSelf* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_TrackHintTrigger_PlayHintRoutine);
    NullCheck(self);
    VexelEngine_GameObject_t* hint = Skarrow_TrackHintTrigger_GetHintObject(self, nullptr);
    if (hint == nullptr)
        return nullptr;
    auto* routine = qorv::codegen::New<Skarrow_TrackHintRoutine_t>(QORV_CLASS("Skarrow.TrackHintRoutine"));
    Skarrow_TrackHintRoutine_ctor(routine, self, hint, self->hintDuration, nullptr);
    return reinterpret_cast<QorvObject*>(routine);
}

// First filters the entry (hints switched off, dead collider, object not named "Player"), then
// runs up to four steps, each behind its own flag: popup, hint, board, profile. A skipped step
// does not stop the next one, but destruction of the trigger during the first two ends the
// sequence, so board and profile are then left unchanged.
extern "C" void Skarrow_TrackHintTrigger_OnTriggerEnter(HintTriggerSelf* self, VexelEngine_Collider_t* other,
                                                        const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_TrackHintTrigger_OnTriggerEnter);
    NullCheck(self);
    // An entry in the very first frame, before Update, fetches the state here.
    FetchRunState(self);
    // A state that is still null counts as hints being on, so a trigger entered without a session
    // goes on working.
    if (self->runState != nullptr && self->runState->hintsOff)
        return;
    if (!HintAlive(other))
        return;
    VexelEngine_GameObject_t* entering = VexelEngine_Component_get_gameObject_Wrapper(
        reinterpret_cast<VexelEngine_Component_t*>(other), nullptr);
    if (!HintAlive(entering) ||
        !HintTextEquals(
            VexelEngine_Object_get_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(entering), nullptr),
            "Player"))
        return;
    if (self->queuePopup)
    {
        // A missing name is only logged; the hint, board and profile steps below still run.
        if (self->popupName == nullptr || qorv::codegen::StringView(self->popupName).empty())
            HintLog("TrackHintTrigger: no popup name to queue", self);
        else if (Skarrow_ScreenController_get_InstanceExists(nullptr))
        {
            Skarrow_ScreenController_QueuePopup(Skarrow_ScreenController_get_Instance(nullptr),
                                                self->popupName, nullptr);
            if (!HintAlive(self))
                return;
        }
    }
    if (self->playHint)
    {
        // A scene whose main camera holds no hint shows none; the other steps still run.
        QorvObject* routine = Skarrow_TrackHintTrigger_PlayHintRoutine(self, nullptr);
        if (routine != nullptr)
        {
            VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
                reinterpret_cast<VexelEngine_CilBehaviour_t*>(self), routine, nullptr);
            if (!HintAlive(self))
                return;
        }
    }
    // The board is only ever switched on here; leaving the trigger or entering it again does not
    // take the permission back.
    if (self->allowBoard && HintAlive(self->hoverboard))
        Skarrow_Hoverboard_set_Allowed(self->hoverboard, true, nullptr);
    if (self->markProfile)
    {
        // The session and the profile are handled separately: without a live session the profile
        // is still marked as completed.
        if (HintAlive(self->gameSession))
            Skarrow_GameSession_set_TutorialMode(self->gameSession, false, nullptr);
        if (Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr))
            Skarrow_PlayerProfile_set_TutorialCompleted(profile, true, nullptr);
    }
}

// --- TrackHintRoutine ---------------------------------------------------------------------------------

extern "C" void Skarrow_TrackHintRoutine_ctor(Skarrow_TrackHintRoutine_t* self, HintTriggerSelf* trigger,
                                              VexelEngine_GameObject_t* hint, float duration,
                                              const QorvMethod*)
{
    // All of this happens when the routine is created, before its first step. The position is not
    // set here; the first MoveNext places the hint at the point that matches the elapsed time.
    QORV_METHOD_PROLOGUE(Skarrow_TrackHintRoutine_ctor);
    NullCheck(self);
    self->trigger = trigger;
    self->hint = hint;
    self->duration = duration;
    // Unscaled time keeps the hint's length independent of the game's time scale. MoveNext must
    // read the same clock, or the difference would be meaningless.
    self->startTime = VexelEngine_Time_get_unscaledTime_Wrapper(nullptr);
    // The half turn applies to the hint first, then the turn about the view axis.
    const Quaternionf turn = VexelEngine_Quaternion_op_Multiply_VexelEngine_Quaternion_VexelEngine_Quaternion(
        VexelEngine_Quaternion_AngleAxis(trigger != nullptr ? trigger->hintAngle : 0.0f,
                                         Vector3f(0.0f, 0.0f, 1.0f), nullptr),
        VexelEngine_Quaternion_AngleAxis(180.0f, Vector3f(0.0f, 1.0f, 0.0f), nullptr), nullptr);
    // With a dead hint the routine is still built, and its first MoveNext returns false.
    if (HintAlive(hint))
    {
        // The rotation also decides the slide direction, because MoveNext moves along the hint's
        // up. With hintAngle 90 the half turn leaves up at (0, 1, 0) and the second turn makes it
        // (-1, 0, 0), so the hint slides from x = 5 to x = -5.
        VexelEngine_Transform_set_rotation(VexelEngine_GameObject_get_transform_Wrapper(hint, nullptr), turn,
                                           nullptr);
        // Activated after the rotation is set, so the hint does not appear with the angle of its
        // previous use.
        VexelEngine_GameObject_SetActive_Wrapper(hint, true, nullptr);
    }
}

// Each step yields null, so no wait object is handed out; the pace comes from the clock read in
// MoveNext.
extern "C" QorvObject* Skarrow_TrackHintRoutine_get_Current(Skarrow_TrackHintRoutine_t* self,
                                                            const QorvMethod*)
{
    NullCheck(self);
    return nullptr;
}

// The routine cannot be rewound. Playing the hint again takes a new object from PlayHintRoutine,
// which also records a new start time.
extern "C" void Skarrow_TrackHintRoutine_Reset(Skarrow_TrackHintRoutine_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

// One step of the hint: works out the progress from the clock, places the hint, scrolls its
// texture, parks it if the session is not running and hides it at the end. Progress depends on
// elapsed time and not on the number of calls, so the frame rate does not change the duration.
extern "C" bool Skarrow_TrackHintRoutine_MoveNext(Skarrow_TrackHintRoutine_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_TrackHintRoutine_MoveNext);
    NullCheck(self);
    VexelEngine_GameObject_t* hint = self->hint;
    // Covers a hint destroyed between two steps as well as calls made after the end; in both cases
    // nothing is touched.
    if (self->done || !HintAlive(hint))
        return false;
    // Progress starts out as complete, so a duration of zero or less finishes in a single step and
    // never divides by zero. With duration 2 and 0.5 seconds elapsed, v is 0.25 and the hint
    // stands at -5 + 10 * 0.25 = -2.5 along its up direction.
    float v = 1.0f;
    if (self->duration > 0.0f)
        v = std::clamp((VexelEngine_Time_get_unscaledTime_Wrapper(nullptr) - self->startTime) /
                           self->duration,
                       0.0f, 1.0f);
    VexelEngine_Transform_t* transform = VexelEngine_GameObject_get_transform_Wrapper(hint, nullptr);
    // Read again at each step, so a hint rotated while it is showing continues along its new
    // direction.
    const Vector3f up = VexelEngine_Transform_get_up(transform, nullptr);
    const Vector3f from = kHintBase - up * kHintSlide;
    const Vector3f to = kHintBase + up * kHintSlide;
    VexelEngine_Transform_set_localPosition(transform, from + (to - from) * v, nullptr);
    auto* renderer =
        reinterpret_cast<VexelEngine_Renderer_t*>(VexelEngine_GameObject_GetComponent_System_Type_Wrapper(
            hint,
            reinterpret_cast<System_Type_t*>(qorv::vm::Reflection::GetTypeObject(
                qorv::vm::Class::GetType(QORV_CLASS("VexelEngine.Renderer")))),
            nullptr));
    // The renderer and its material are optional; a hint without them slides but does not scroll.
    if (HintAlive(renderer))
    {
        VexelEngine_Material_t* material = VexelEngine_Renderer_get_material_Wrapper(renderer, nullptr);
        if (HintAlive(material))
            VexelEngine_Material_set_mainTextureOffset(material, Vector2f(kHintScroll * v, 0.0f), nullptr);
    }
    HintTriggerSelf* trigger = self->trigger;
    Skarrow_GameSession_t* session = trigger != nullptr ? trigger->gameSession : nullptr;
    // Has to come after the slide position is set, because it replaces it. The clock keeps running
    // meanwhile: once the session runs again, the hint reappears further along its path, not where
    // it left off.
    if (!HintAlive(session) || !Skarrow_GameSession_get_IsRunning(session, nullptr))
        VexelEngine_Transform_set_localPosition(transform, kHintOutOfView, nullptr);
    // The clamp yields exactly 1 when time is up, so the end position has been applied before the
    // hint is hidden. Setting done makes every later call return false, even if something else
    // activates the hint again.
    if (v >= 1.0f)
    {
        self->done = true;
        VexelEngine_GameObject_SetActive_Wrapper(hint, false, nullptr);
        return false;
    }
    return true;
}
