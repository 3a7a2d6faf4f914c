// Skarrow.InputManager, its records (InputManager.decl) and the closed Singleton<InputManager> it
// derives from, whose bodies take the steps of Singleton.h.
//
// The handlers of InputManager.Input are script code and may destroy the manager: the fields are
// written after a raise only while it is alive.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Framework/Singleton.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/HierarchyOrganizer.h"
#include "Skarrow/InputEvent.h"
#include "Skarrow/InputHandler.h"
#include "Skarrow/InputKind.h"
#include "Skarrow/InputManager.h"
#include "Skarrow/InputSettings.h"
#include "Skarrow/SwipeDirection.h"
#include "Skarrow/TouchTrack.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Input.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/Touch.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/InputManager.usages.h"

using namespace SkarrowSingleton;
using qorv::codegen::CallMethod;
using qorv::codegen::NullCheck;

namespace
{
// Turns touch and key state into InputEvent objects and hands them to the handlers of one
// InputManager, reached through the singleton entry points at the top. Update and PollTouch lead
// to DetectTouch, which keeps the current finger's track, has ClassifySwipe judge it and ends in
// RaiseSwipe or RaiseTap; PollKey joins them at RaiseInputKind. Every event goes through
// RaiseInput, which sets currentEvent before the handlers run and lastEvent after them, and
// PollKey depends on that lastEvent to recognise a held key. The singleton's state lives in the
// static fields of the closed Singleton class, so the wrappers pass that class here and name
// InputManager separately where a step needs it.
template <class S> S* Statics(QorvClass* closed)
{
    return static_cast<S*>(qorv::codegen::StaticFields(closed));
}
} // namespace

// --- Singleton<InputManager> ---------------------------------------------------------------------

extern "C" Skarrow_InputManager_t* Skarrow_Singleton_1_get_Instance_Skarrow_InputManager(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_get_Instance_Skarrow_InputManager);
    return GetInstance(Statics<Skarrow_Singleton_1_Skarrow_InputManager_StaticFields>(
                           QORV_CLASS("Skarrow.Singleton<Skarrow.InputManager>")),
                       QORV_CLASS("Skarrow.InputManager"),
                       Skarrow_Singleton_1_Skarrow_InputManager_OnInitialize_Slot);
}

// Passes the static fields alone, without the InputManager class or the OnInitialize slot that
// get_Instance hands over.
extern "C" bool Skarrow_Singleton_1_get_HasInstance_Skarrow_InputManager(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_get_HasInstance_Skarrow_InputManager);
    return HasInstance(Statics<Skarrow_Singleton_1_Skarrow_InputManager_StaticFields>(
        QORV_CLASS("Skarrow.Singleton<Skarrow.InputManager>")));
}

// Takes the same steps as get_Instance with the same arguments and drops the result, for callers
// that need the instance to exist but have no use for the pointer.
extern "C" void Skarrow_Singleton_1_EnsureInstance_Skarrow_InputManager(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_EnsureInstance_Skarrow_InputManager);
    GetInstance(Statics<Skarrow_Singleton_1_Skarrow_InputManager_StaticFields>(
                    QORV_CLASS("Skarrow.Singleton<Skarrow.InputManager>")),
                QORV_CLASS("Skarrow.InputManager"),
                Skarrow_Singleton_1_Skarrow_InputManager_OnInitialize_Slot);
}

// Unlike get_Instance, this passes no OnInitialize slot; the slot goes to InitializeInstance,
// which is a separate step.
extern "C" Skarrow_InputManager_t* Skarrow_Singleton_1_CreateInstance_Skarrow_InputManager(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_CreateInstance_Skarrow_InputManager);
    return CreateInstance(Statics<Skarrow_Singleton_1_Skarrow_InputManager_StaticFields>(
                              QORV_CLASS("Skarrow.Singleton<Skarrow.InputManager>")),
                          QORV_CLASS("Skarrow.InputManager"));
}

extern "C" void Skarrow_Singleton_1_InitializeInstance_Skarrow_InputManager(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_InitializeInstance_Skarrow_InputManager);
    InitializeInstance(Statics<Skarrow_Singleton_1_Skarrow_InputManager_StaticFields>(
                           QORV_CLASS("Skarrow.Singleton<Skarrow.InputManager>")),
                       Skarrow_Singleton_1_Skarrow_InputManager_OnInitialize_Slot);
}

extern "C" void Skarrow_Singleton_1_DestroyInstance_Skarrow_InputManager(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_DestroyInstance_Skarrow_InputManager);
    DestroyInstance(Statics<Skarrow_Singleton_1_Skarrow_InputManager_StaticFields>(
        QORV_CLASS("Skarrow.Singleton<Skarrow.InputManager>")));
}

extern "C" void Skarrow_Singleton_1_RaiseInitialized_Skarrow_InputManager(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_RaiseInitialized_Skarrow_InputManager);
    RaiseInitialized(Statics<Skarrow_Singleton_1_Skarrow_InputManager_StaticFields>(
        QORV_CLASS("Skarrow.Singleton<Skarrow.InputManager>")));
}

extern "C" void
Skarrow_Singleton_1_add_Initialized_Skarrow_InputManager(System_Action_1_Skarrow_InputManager_t* handler,
                                                         const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_add_Initialized_Skarrow_InputManager);
    AddInitialized(Statics<Skarrow_Singleton_1_Skarrow_InputManager_StaticFields>(
                       QORV_CLASS("Skarrow.Singleton<Skarrow.InputManager>")),
                   handler);
}

extern "C" void
Skarrow_Singleton_1_remove_Initialized_Skarrow_InputManager(System_Action_1_Skarrow_InputManager_t* handler,
                                                            const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_remove_Initialized_Skarrow_InputManager);
    RemoveInitialized(Statics<Skarrow_Singleton_1_Skarrow_InputManager_StaticFields>(
                          QORV_CLASS("Skarrow.Singleton<Skarrow.InputManager>")),
                      handler);
}

extern "C" void
Skarrow_Singleton_1_Awake_Skarrow_InputManager(Skarrow_Singleton_1_Skarrow_InputManager_t* self,
                                               const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_Awake_Skarrow_InputManager);
    Awake(Statics<Skarrow_Singleton_1_Skarrow_InputManager_StaticFields>(
              QORV_CLASS("Skarrow.Singleton<Skarrow.InputManager>")),
          self);
}

extern "C" void
Skarrow_Singleton_1_OnDestroy_Skarrow_InputManager(Skarrow_Singleton_1_Skarrow_InputManager_t* self,
                                                   const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_OnDestroy_Skarrow_InputManager);
    OnDestroy(Statics<Skarrow_Singleton_1_Skarrow_InputManager_StaticFields>(
                  QORV_CLASS("Skarrow.Singleton<Skarrow.InputManager>")),
              self);
}

// Empty default body for OnInitialize, so a class without its own override adds nothing to
// initialization.
extern "C" void
Skarrow_Singleton_1_OnInitialize_Skarrow_InputManager(Skarrow_Singleton_1_Skarrow_InputManager_t*,
                                                      const QorvMethod*)
{
}

// --- InputSettings, InputEvent, TouchTrack --------------------------------------------------------

extern "C" void Skarrow_InputSettings_ctor(Skarrow_InputSettings_t* self, const QorvMethod*)
{
    NullCheck(self);
    // The swipe distance is compared in ClassifySwipe with a world-space length, not with pixels.
    // The tap interval is added to Time.time in RaiseTap, so it is in seconds.
    self->minSwipeDistance = 0.1f;
    self->doubleTapInterval = 0.3f;
}

extern "C" void Skarrow_InputEvent_ctor_Int32_Int32(Skarrow_InputEvent_t* self, int32_t kind, int32_t key,
                                                    const QorvMethod*)
{
    NullCheck(self);
    self->kind = kind;
    // Event times count from the level load, while lastTapTime and the touch track use Time.time.
    // Do not compare the two: after a level change they differ by the time that passed before the
    // load.
    self->time = VexelEngine_Time_get_timeSinceLevelLoad_Wrapper(nullptr);
    self->key = key;
}

// For events that concern no key; key is stored as 0.
extern "C" void Skarrow_InputEvent_ctor_Int32(Skarrow_InputEvent_t* self, int32_t kind, const QorvMethod*)
{
    Skarrow_InputEvent_ctor_Int32_Int32(self, kind, 0, nullptr);
}

namespace
{
// Indexed by the event kind, so the order is fixed. RaiseSwipe relies on the four swipe names
// following "None" in the order up, down, left, right. A new kind needs an entry here and a higher
// bound in InputEvent_ToString.
const char* const kInputKindNames[] = {"None", "SwipeUp",   "SwipeDown", "SwipeLeft", "SwipeRight",
                                       "Tap",  "DoubleTap", "KeyDown",   "KeyHeld",   "KeyUp"};

std::string InputNumberText(float value)
{
    char text[32];
    // snprintf bounds the text to the buffer: a huge float, which can need about 39 digits before
    // the point, is cut to 31 characters instead of running past the end.
    std::snprintf(text, sizeof(text), "%.3f", double(value));
    return text;
}

std::string InputPointText(const Vector3f& point)
{
    return "(" + InputNumberText(point.x) + ", " + InputNumberText(point.y) + ", " +
           InputNumberText(point.z) + ")";
}
} // namespace

extern "C" QorvString* Skarrow_InputEvent_ToString(Skarrow_InputEvent_t* self, const QorvMethod*)
{
    NullCheck(self);
    // A kind outside 0 to 9 has no entry in the table and is printed as its number. Kind 1 at time
    // 2.5 with key 0 gives "SwipeUp at 2.500 key 0"; kind 12 would start with "12 at".
    const std::string kind =
        self->kind >= 0 && self->kind < 10 ? kInputKindNames[self->kind] : std::to_string(self->kind);
    const std::string text =
        kind + " at " + InputNumberText(self->time) + " key " + std::to_string(self->key);
    return qorv::codegen::NewString(text.c_str());
}

// A new track ends where it starts, so it has zero length until DetectTouch moves its end. The
// start stays fixed, which makes each later swipe test measure the whole path from the first
// contact rather than the last step.
extern "C" void Skarrow_TouchTrack_ctor(Skarrow_TouchTrack_t* self, Vector3f start, float startTime,
                                        const QorvMethod*)
{
    NullCheck(self);
    self->start = start;
    self->end = start;
    self->startTime = startTime;
    self->lastTime = startTime;
}

extern "C" QorvString* Skarrow_TouchTrack_ToString(Skarrow_TouchTrack_t* self, const QorvMethod*)
{
    NullCheck(self);
    return qorv::codegen::NewString(
        (InputPointText(self->start) + " -> " + InputPointText(self->end)).c_str());
}

// --- InputManager -----------------------------------------------------------------------------------

extern "C" void Skarrow_InputManager_ctor(Skarrow_InputManager_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_InputManager_ctor);
    NullCheck(self);
    self->detectionEnabled = true;
    // The lowest finite float, so that the first tap cannot count as a double tap: adding the
    // interval leaves it hugely negative, and no real time is below that.
    self->lastTapTime = -3.4028235e38f;
    self->suppressNextTap = false;
    // DetectTouch skips a frame whose number equals this value, so a poll while the frame count is
    // still 0 does nothing.
    self->lastFrame = 0;
    // The prefab supplies the settings; a manager made without it keeps these defaults.
    auto* settings = qorv::codegen::New<Skarrow_InputSettings_t>(QORV_CLASS("Skarrow.InputSettings"));
    Skarrow_InputSettings_ctor(settings, nullptr);
    self->settings = settings;
}

extern "C" void Skarrow_InputManager_add_Input(Skarrow_InputManager_t* self, Skarrow_InputHandler_t* handler,
                                               const QorvMethod*)
{
    SkarrowEvents::Add(NullCheck(self)->input, handler);
}

extern "C" void Skarrow_InputManager_remove_Input(Skarrow_InputManager_t* self,
                                                  Skarrow_InputHandler_t* handler, const QorvMethod*)
{
    SkarrowEvents::Remove(NullCheck(self)->input, handler);
}

extern "C" bool Skarrow_InputManager_get_Enabled(Skarrow_InputManager_t* self, const QorvMethod*)
{
    return NullCheck(self)->detectionEnabled;
}

// Takes effect at the next Update, which then also drops the track in progress. PollTouch and
// PollKey do not consult this flag.
extern "C" void Skarrow_InputManager_set_Enabled(Skarrow_InputManager_t* self, bool value, const QorvMethod*)
{
    NullCheck(self)->detectionEnabled = value;
}

extern "C" bool Skarrow_InputManager_get_SuppressNextTap(Skarrow_InputManager_t* self, const QorvMethod*)
{
    return NullCheck(self)->suppressNextTap;
}

// Works for one tap: RaiseTap clears the flag after the next tap, whether or not that tap was
// suppressed. Swipes and keys ignore it.
extern "C" void Skarrow_InputManager_set_SuppressNextTap(Skarrow_InputManager_t* self, bool value,
                                                         const QorvMethod*)
{
    NullCheck(self)->suppressNextTap = value;
}

// While handlers run this is still the event before the one being raised, unless a handler has
// raised another; get_CurrentEvent already gives the new one.
extern "C" Skarrow_InputEvent_t* Skarrow_InputManager_get_LastEvent(Skarrow_InputManager_t* self,
                                                                    const QorvMethod*)
{
    return NullCheck(self)->lastEvent;
}

extern "C" Skarrow_InputEvent_t* Skarrow_InputManager_get_CurrentEvent(Skarrow_InputManager_t* self,
                                                                       const QorvMethod*)
{
    return NullCheck(self)->currentEvent;
}

// Null when no touch is being followed: after a swipe was recognised, or after an Update that was
// not allowed to detect. A finished tap leaves its track here until the next touch begins.
extern "C" Skarrow_TouchTrack_t* Skarrow_InputManager_get_Track(Skarrow_InputManager_t* self,
                                                                const QorvMethod*)
{
    return NullCheck(self)->touchTrack;
}

namespace
{
// Finds a camera by its object's name and keeps it in the caller's field, passed by reference. The
// cached camera is tested for life and not just for null, because a scene change can destroy it
// while the field still points to it; the search then runs again. A failed search is not
// remembered, so it is repeated on each call, and callers must be ready for a result that is not
// alive.
VexelEngine_Camera_t* InputCameraNamed(VexelEngine_Camera_t*& cache, const char* name, QorvClass* cameraClass)
{
    if (Alive(cache))
        return cache;
    VexelEngine_GameObject_t* found =
        VexelEngine_GameObject_Find_Wrapper(qorv::codegen::NewString(name), nullptr);
    // Cleared before the lookup so that a dead camera does not stay in the field when no object of
    // that name is found.
    cache = nullptr;
    if (Alive(found))
        cache =
            reinterpret_cast<VexelEngine_Camera_t*>(VexelEngine_GameObject_GetComponent_System_Type_Wrapper(
                found,
                reinterpret_cast<System_Type_t*>(
                    qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(cameraClass))),
                nullptr));
    return cache;
}
} // namespace

extern "C" VexelEngine_Camera_t* Skarrow_InputManager_get_PrimaryCamera(Skarrow_InputManager_t* self,
                                                                        const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_InputManager_get_PrimaryCamera);
    return InputCameraNamed(NullCheck(self)->primaryCamera, "Main Camera", QORV_CLASS("VexelEngine.Camera"));
}

extern "C" VexelEngine_Camera_t* Skarrow_InputManager_get_FallbackCamera(Skarrow_InputManager_t* self,
                                                                         const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_InputManager_get_FallbackCamera);
    return InputCameraNamed(NullCheck(self)->fallbackCamera, "Game Camera", QORV_CLASS("VexelEngine.Camera"));
}

extern "C" void Skarrow_InputManager_RaiseInput(Skarrow_InputManager_t* self, Skarrow_InputEvent_t* e,
                                                const QorvMethod*)
{
    // Set before the handlers so that they can read the event from the manager. With nested
    // raises, if a handler for event A raises B, the inner call leaves both fields at B, and the
    // outer call then copies currentEvent, still B, into lastEvent.
    NullCheck(self)->currentEvent = e;
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(self->input), reinterpret_cast<QorvObject*>(self),
                                       e);
    // Read again after the handlers: an event a handler raised is the last one.
    if (Alive(self))
        self->lastEvent = self->currentEvent;
}

extern "C" void Skarrow_InputManager_Raise(Skarrow_InputManager_t* self, Skarrow_InputEvent_t* e,
                                           const QorvMethod*)
{
    Skarrow_InputManager_RaiseInput(self, e, nullptr);
}

namespace
{
// Shared last step for swipes, taps and keys. The handlers run inside this call, so a caller that
// goes on using the manager must first test that it is alive.
void RaiseInputKind(Skarrow_InputManager_t* self, int32_t kind, int32_t key, QorvClass* eventClass)
{
    auto* made = qorv::codegen::New<Skarrow_InputEvent_t>(eventClass);
    Skarrow_InputEvent_ctor_Int32_Int32(made, kind, key, nullptr);
    Skarrow_InputManager_RaiseInput(self, made, nullptr);
}
} // namespace

extern "C" void Skarrow_InputManager_Update(Skarrow_InputManager_t* self, const QorvMethod*)
{
    NullCheck(self);
    bool allowed = self->detectionEnabled;
    if (allowed)
    {
        // Without a session nothing is paused.
        Skarrow_GameSession_t* session = Skarrow_GameSession_get_Instance(nullptr);
        // Detection is blocked only when a live session is paused and its isRunning value is
        // false. With paused true and isRunning true the last term still allows it. The order
        // matters: the session's fields may be read only once it is known to be alive.
        allowed = !Alive(session) || !session->paused ||
                  Skarrow_ObservableValue_1_get_Value_Boolean(session->isRunning, nullptr);
    }
    if (allowed)
        Skarrow_InputManager_DetectTouch(self, nullptr);
    else
        self->touchTrack = nullptr;
}

// Lets a caller poll without waiting for Update, and without its enabled and pause checks. Both
// share the frame guard in DetectTouch, so whichever comes first in a frame does the work.
extern "C" void Skarrow_InputManager_PollTouch(Skarrow_InputManager_t* self, const QorvMethod*)
{
    Skarrow_InputManager_DetectTouch(self, nullptr);
}

extern "C" void Skarrow_InputManager_DetectTouch(Skarrow_InputManager_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_InputManager_DetectTouch);
    NullCheck(self);
    const int32_t frame = VexelEngine_Time_get_frameCount_Wrapper(nullptr);
    if (frame == self->lastFrame)
        return;
    // Recorded before anything is raised, so a handler that calls PollTouch in the same frame
    // returns at once and the same touch is not handled twice. A frame without touches is used up
    // as well.
    self->lastFrame = frame;
    if (VexelEngine_Input_get_touchCount_Wrapper(nullptr) <= 0)
        return;
    // Only the first touch is followed; further fingers have no effect on the track.
    TouchRecord touch = VexelEngine_Input_GetTouch(0, nullptr);
    const Vector2f position = VexelEngine_Touch_get_position(&touch, nullptr);
    const Vector3f point{position.x, position.y, 0.0f};
    const int32_t phase = VexelEngine_Touch_get_phase(&touch, nullptr);
    const float now = VexelEngine_Time_get_time_Wrapper(nullptr);
    // Phase 0 starts a fresh track and replaces whatever an earlier touch left behind. The other
    // phases work on an existing track, and without one they are ignored.
    if (phase == 0)
    {
        auto* track = qorv::codegen::New<Skarrow_TouchTrack_t>(QORV_CLASS("Skarrow.TouchTrack"));
        Skarrow_TouchTrack_ctor(track, point, now, nullptr);
        self->touchTrack = track;
        return;
    }
    // A swipe is raised as soon as the path is long enough, without waiting for the finger to
    // lift. Phases 3 and 4 are tested too, so that a path which first becomes long enough at its
    // last point still counts. Phase 4 can complete a swipe but not a tap.
    if ((phase == 1 || phase == 3 || phase == 4) && self->touchTrack != nullptr)
    {
        self->touchTrack->lastTime = now;
        self->touchTrack->end = point;
        const int32_t direction = Skarrow_InputManager_ClassifySwipe(self, self->touchTrack, nullptr);
        if (direction != Skarrow_SwipeDirection_None)
        {
            // Dropped before the raise, so one touch gives at most one swipe: its later phases
            // find no track, and its end cannot become a tap. Nothing touches self after the
            // raise, so a handler may destroy the manager here.
            self->touchTrack = nullptr;
            Skarrow_InputManager_RaiseSwipe(self, direction, nullptr);
            return;
        }
    }
    // Reached when the touch ends without having made a swipe. ClassifySwipe also answers None
    // when no camera is alive, so in that case even a long drag ends as a tap.
    if (phase == 3 && self->touchTrack != nullptr)
    {
        self->touchTrack->lastTime = now;
        self->touchTrack->end = point;
        if (Skarrow_InputManager_ClassifySwipe(self, self->touchTrack, nullptr) ==
            Skarrow_SwipeDirection_None)
            Skarrow_InputManager_RaiseTap(self, nullptr);
    }
}

// Decides in two stages. The length is measured in world space, through the camera, against
// minSwipeDistance; the direction comes from the raw screen difference. Without a live camera no
// length can be measured and the answer is None.
extern "C" int32_t Skarrow_InputManager_ClassifySwipe(Skarrow_InputManager_t* self,
                                                      Skarrow_TouchTrack_t* track, const QorvMethod*)
{
    NullCheck(self);
    NullCheck(track);
    VexelEngine_Camera_t* camera = Skarrow_InputManager_get_PrimaryCamera(self, nullptr);
    if (!Alive(camera))
        camera = Skarrow_InputManager_get_FallbackCamera(self, nullptr);
    if (!Alive(camera))
        return Skarrow_SwipeDirection_None;
    // Both points are projected at the same depth of 2, so the distance reflects the finger's
    // movement across the screen and not a difference in depth. The world length therefore depends
    // on the camera's projection, and changing this depth can change how long a swipe must be.
    const Vector3f from = VexelEngine_Camera_ScreenToWorldPoint(
        camera, Vector3f(track->start.x, track->start.y, 2.0f), nullptr);
    const Vector3f to =
        VexelEngine_Camera_ScreenToWorldPoint(camera, Vector3f(track->end.x, track->end.y, 2.0f), nullptr);
    const float dx3 = to.x - from.x, dy3 = to.y - from.y, dz3 = to.z - from.z;
    // The comparison is strict, so a path of exactly the minimum length counts as a swipe.
    if (std::sqrt(dx3 * dx3 + dy3 * dy3 + dz3 * dz3) < NullCheck(self->settings)->minSwipeDistance)
        return Skarrow_SwipeDirection_None;
    const float dx = track->end.x - track->start.x;
    const float dy = track->end.y - track->start.y;
    // The four values are the movement along each direction, and the largest positive one wins. A
    // move of dx 60, dy 30 gives right 60 against a maximum of 30, so Right. On an exact diagonal
    // the strict tests let the vertical direction win: dx 50, dy 50 fails right, since 50 is not
    // above 50, then left and down, and ends as Up; dx 50, dy -50 ends as Down.
    const float up = dy, down = -dy, left = -dx, right = dx;
    if (right > std::max({left, down, up, 0.0f}))
        return Skarrow_SwipeDirection_Right;
    if (left > std::max({down, up, 0.0f}))
        return Skarrow_SwipeDirection_Left;
    if (down > std::max(up, 0.0f))
        return Skarrow_SwipeDirection_Down;
    if (up > 0.0f)
        return Skarrow_SwipeDirection_Up;
    // Reached with no screen movement at all, which passes the length test when minSwipeDistance
    // is 0 or less.
    return Skarrow_SwipeDirection_None;
}

// Accepts directions 0 to 3; None must be filtered out by the caller, as DetectTouch does.
// Anything else raises an argument exception that carries the direction's name or number.
extern "C" void Skarrow_InputManager_RaiseSwipe(Skarrow_InputManager_t* self, int32_t direction,
                                                const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_InputManager_RaiseSwipe);
    NullCheck(self);
    if (direction > 3 || direction < 0)
    {
        static const char* const kNames[] = {"Up", "Down", "Left", "Right", "None"};
        const std::string name = direction == 4 ? kNames[4] : std::to_string(direction);
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentException(nullptr, name.c_str()));
    }
    // The swipe kinds follow the direction order, shifted by one because kind 0 is "None": Up 0
    // becomes 1, SwipeUp, and Right 3 becomes 4, SwipeRight.
    RaiseInputKind(self, direction + 1, 0, QORV_CLASS("Skarrow.InputEvent"));
}

// Returns true when a double tap was raised, and false for a single or a suppressed tap.
extern "C" bool Skarrow_InputManager_RaiseTap(Skarrow_InputManager_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_InputManager_RaiseTap);
    NullCheck(self);
    const float now = VexelEngine_Time_get_time_Wrapper(nullptr);
    // Measured from the previous tap. With the last tap at 10.0 and an interval of 0.3, a tap at
    // 10.2 is a double tap and one at 10.5 is single. It must be decided before lastTapTime is
    // overwritten below.
    const bool doubleTap = now < self->lastTapTime + NullCheck(self->settings)->doubleTapInterval;
    const bool raised = !self->suppressNextTap;
    if (raised)
    {
        RaiseInputKind(self, doubleTap ? Skarrow_InputKind_DoubleTap : Skarrow_InputKind_Tap, 0,
                       QORV_CLASS("Skarrow.InputEvent"));
        // The handlers are script code.
        if (!Alive(self))
            return doubleTap;
    }
    // These updates also run for a suppressed tap, so it still counts as the first half of a
    // double tap. A double tap sets the time as well, so a third quick tap is again a double tap.
    // The flag is cleared after the handlers, so a value they set during this tap does not carry
    // over to the next one.
    self->suppressNextTap = false;
    self->lastTapTime = VexelEngine_Time_get_time_Wrapper(nullptr);
    return doubleTap && raised;
}

// Raises the events of one key for the current frame and is meant to be called once per frame for
// each key. A press gives KeyDown, later frames give KeyHeld while the key stays down, and the
// release gives KeyUp.
extern "C" void Skarrow_InputManager_PollKey(Skarrow_InputManager_t* self, int32_t key, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_InputManager_PollKey);
    NullCheck(self);
    QorvClass* eventClass = QORV_CLASS("Skarrow.InputEvent");
    Skarrow_InputEvent_t* last = self->lastEvent;
    // A key counts as held only while the manager's last event is a KeyDown or KeyHeld of this
    // same key. A tap, a swipe or another key's event in between therefore ends the KeyHeld events
    // until the key is pressed again. This test comes before the KeyDown test, so that the frame
    // of the press does not report KeyHeld right after its own KeyDown.
    if (last != nullptr &&
        (last->kind == Skarrow_InputKind_KeyDown || last->kind == Skarrow_InputKind_KeyHeld) &&
        last->key == key && VexelEngine_Input_GetKey(key, nullptr))
    {
        RaiseInputKind(self, Skarrow_InputKind_KeyHeld, key, eventClass);
        if (!Alive(self))
            return;
    }
    if (VexelEngine_Input_GetKeyDown_VexelEngine_KeyCode(key, nullptr))
    {
        RaiseInputKind(self, Skarrow_InputKind_KeyDown, key, eventClass);
        if (!Alive(self))
            return;
    }
    // Tested independently of KeyDown, so if both are reported in one frame the handlers get the
    // press first and then the release. Nothing uses self afterwards, so no life test is needed.
    if (VexelEngine_Input_GetKeyUp(key, nullptr))
        RaiseInputKind(self, Skarrow_InputKind_KeyUp, key, eventClass);
}

extern "C" void Skarrow_InputManager_Awake(Skarrow_InputManager_t* self, const QorvMethod*)
{
    NullCheck(self);
    // The base steps must be called explicitly, because this Awake stands in for the base one;
    // without the call the singleton would not learn of a manager placed in a scene.
    Skarrow_Singleton_1_Awake_Skarrow_InputManager(
        reinterpret_cast<Skarrow_Singleton_1_Skarrow_InputManager_t*>(self), nullptr);
    VexelEngine_Transform_t* transform = VexelEngine_Component_get_transform_Wrapper(
        reinterpret_cast<VexelEngine_Component_t*>(self), nullptr);
    Skarrow_HierarchyOrganizer_SetParent_VexelEngine_Transform_Int32(transform, 3, nullptr);
}

extern "C" void Skarrow_InputManager_Start(Skarrow_InputManager_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_InputManager_Start);
    NullCheck(self);
    QorvClass* eventClass = QORV_CLASS("Skarrow.InputEvent");
    // Placeholder events of kind 0, "None", let readers of both properties find an object before
    // any input. They are two objects, so a change to one does not show in the other. PollKey
    // still tests lastEvent for null, since it may be called before Start.
    auto* current = qorv::codegen::New<Skarrow_InputEvent_t>(eventClass);
    Skarrow_InputEvent_ctor_Int32_Int32(current, 0, 0, nullptr);
    auto* last = qorv::codegen::New<Skarrow_InputEvent_t>(eventClass);
    Skarrow_InputEvent_ctor_Int32_Int32(last, 0, 0, nullptr);
    self->currentEvent = current;
    self->lastEvent = last;
}
