// Skarrow.RouteSection, TrackedRouteSection, BuilderRouteSection, BuilderRouteSection2,
// TrackedBuilderRouteSection and the section events' arguments (RouteSection.decl).
#include <cstdint>
#include <string>
#include "Managed/Skarrow/Track/RouteSteps.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/BuilderRouteSection.h"
#include "Skarrow/BuilderRouteSection2.h"
#include "Skarrow/Character.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/RandomGenerator.h"
#include "Skarrow/RouteBuilder.h"
#include "Skarrow/RouteEventHandler.h"
#include "Skarrow/RouteManager.h"
#include "Skarrow/RouteSection.h"
#include "Skarrow/SectionEnteredEventArgs.h"
#include "Skarrow/SectionEnteredHandler.h"
#include "Skarrow/SectionExitedEventArgs.h"
#include "Skarrow/SectionExitedHandler.h"
#include "Skarrow/SectionPassedEventArgs.h"
#include "Skarrow/SectionPassedHandler.h"
#include "Skarrow/SectionRouteBuilder.h"
#include "Skarrow/SectionSignalEventArgs.h"
#include "Skarrow/SectionSignalHandler.h"
#include "Skarrow/TrackedBuilderRouteSection.h"
#include "Skarrow/TrackedRouteSection.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/EventArgs.h"
#include "Skarrow/RouteSection.usages.h"

using qorv::codegen::CallVirtual;
using qorv::codegen::NullCheck;
using SkarrowRoute::Alive;

namespace
{
using Section = Skarrow_RouteSection_t;

// RouteSection.LaneWidth.
constexpr int32_t kLaneWidth = 20;

// Fetches the session anew on each call and falls back to 0 when there is none, so Enter and Exit
// also work without a session. Both take their times from here, which keeps the two on one clock.
float RunTime()
{
    Skarrow_GameSession_t* session = Skarrow_GameSession_get_Instance(nullptr);
    return Alive(session) ? Skarrow_GameSession_get_RunTime(session, nullptr) : 0.0f;
}

// Asks through the virtual slot, so the concrete section type decides which builder is used. The
// result can be null and callers here test it. The section itself must not be null, so callers
// check it before calling.
Skarrow_RouteBuilder_t* BuilderOf(Section* self)
{
    return CallVirtual<Skarrow_RouteBuilder_t*>(self, Skarrow_RouteSection_get_Builder_Slot);
}

// Makes a new object for each event and runs no constructor on it. Handlers therefore cannot
// recognise it by comparing it with the shared EventArgs.Empty instance.
System_EventArgs_t* EmptyArguments(QorvClass* argsClass)
{
    return qorv::codegen::New<System_EventArgs_t>(argsClass);
}
} // namespace

// --- Event arguments ---------------------------------------------------------------------------------

extern "C" void Skarrow_SectionSignalEventArgs_ctor(Skarrow_SectionSignalEventArgs_t* self, int32_t a,
                                                    int32_t b, const QorvMethod*)
{
    NullCheck(self)->A = a;
    self->B = b;
}

// Takes a copy of the flag, so a handler that keeps the arguments still sees the state at the time
// of passing, even if the section's flag changes later.
extern "C" void Skarrow_SectionPassedEventArgs_ctor(Skarrow_SectionPassedEventArgs_t* self, bool wasSignalled,
                                                    const QorvMethod*)
{
    NullCheck(self)->WasSignalled = wasSignalled;
}

// The pointer is stored unchecked, so a null previous section given to Enter reaches the handlers
// as null.
extern "C" void Skarrow_SectionEnteredEventArgs_ctor(Skarrow_SectionEnteredEventArgs_t* self,
                                                     Section* previous, const QorvMethod*)
{
    NullCheck(self)->Previous = previous;
}

// Mirrors the entered arguments: a null next section given to Exit is passed on to the handlers as
// null.
extern "C" void Skarrow_SectionExitedEventArgs_ctor(Skarrow_SectionExitedEventArgs_t* self, Section* next,
                                                    const QorvMethod*)
{
    NullCheck(self)->Next = next;
}

// --- RouteSection ------------------------------------------------------------------------------------

extern "C" void Skarrow_RouteSection_Init(Section* self, Skarrow_RouteManager_t* manager, Vector3f position,
                                          int32_t buildMode, int32_t activationMode, int32_t firstSectionHint,
                                          Skarrow_RandomGenerator_t* random, const QorvMethod*)
{
    NullCheck(self)->manager = manager;
    // Cached once; ToLocal and get_Root use this field, so neither gives a usable result before
    // Init has run.
    self->root = VexelEngine_Component_get_transform_Wrapper(reinterpret_cast<VexelEngine_Component_t*>(self),
                                                             nullptr);
    // Without a live manager the section keeps the parent it already has, and the rest of the
    // setup still runs.
    if (Alive(manager))
        VexelEngine_Transform_set_parent(self->root,
                                         VexelEngine_Component_get_transform_Wrapper(
                                             reinterpret_cast<VexelEngine_Component_t*>(manager), nullptr),
                                         nullptr);
    // Applied after the parent is assigned, so the position is set with the section already at its
    // final place in the hierarchy.
    VexelEngine_Transform_set_position(self->root, position, nullptr);
    // Puts the section behind the children already under its parent, so sections set up one after
    // another follow each other in that order.
    VexelEngine_Transform_SetAsLastSibling_Wrapper(self->root, nullptr);
    // A missing builder is logged and does not stop Init: the section stays parented and placed,
    // and the flags below are still cleared.
    Skarrow_RouteBuilder_t* builder = BuilderOf(self);
    if (builder == nullptr)
        SkarrowRoute::LogError("RouteSection " + SkarrowRoute::NameOf(self) + " has no builder", self);
    else
        CallVirtual<void>(builder, Skarrow_RouteBuilder_Init_Slot, manager, self, buildMode, activationMode,
                          firstSectionHint, random);
    // Cleared after the builder's Init, so an entry or a signal that occurs during that call does
    // not remain recorded.
    self->hasEntered = false;
    self->hasSignalled = false;
}

extern "C" void Skarrow_RouteSection_OnPassed(Section* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_RouteSection_OnPassed);
    // Set before the handlers run, so a handler that reads get_HasPassed already sees true. There
    // is no guard against repeats: a second call raises the event again.
    NullCheck(self)->hasPassed = true;
    // The handlers are read once into a local, so the null test and the call use the same value.
    // The arguments are created only when somebody listens.
    if (auto* handlers = SkarrowEvents::Read(self->passed))
    {
        auto* args = qorv::codegen::New<Skarrow_SectionPassedEventArgs_t>(
            QORV_CLASS("Skarrow.SectionPassedEventArgs"));
        // Hands on whether Signal has set the flag since Init, unless set_HasSignalled changed it
        // in between. After Init, Signal and OnPassed the handlers get true; without the Signal
        // they get false.
        Skarrow_SectionPassedEventArgs_ctor(args, self->hasSignalled, nullptr);
        Skarrow_SectionPassedHandler_Invoke(handlers, reinterpret_cast<QorvObject*>(self), args, nullptr);
    }
}

// Does nothing by default. End calls it through the virtual slot, so a section type can put its
// own closing work here.
extern "C" void Skarrow_RouteSection_OnEnd(Section*, const QorvMethod*) {}

// Records the time, switches the builder's modes and then announces the exit. Handlers of the
// exited event can therefore already read TimeSpent and find the builder in its new modes.
extern "C" void Skarrow_RouteSection_Exit(Section* self, Section* next, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_RouteSection_Exit);
    NullCheck(self);
    self->exitTime = RunTime();
    if (Skarrow_RouteBuilder_t* builder = BuilderOf(self))
        Skarrow_RouteBuilder_SetModes(builder, 1, 2, nullptr);
    // Created even when nobody listens, unlike in OnPassed, because an override of OnExited
    // receives the arguments whether or not the event has handlers.
    auto* args =
        qorv::codegen::New<Skarrow_SectionExitedEventArgs_t>(QORV_CLASS("Skarrow.SectionExitedEventArgs"));
    Skarrow_SectionExitedEventArgs_ctor(args, next, nullptr);
    CallVirtual<void>(self, Skarrow_RouteSection_OnExited_Slot, args);
}

extern "C" void Skarrow_RouteSection_OnEnteredHook(Section*, const QorvMethod*) {}

// This is where the entered event is raised. An override that does not call it keeps the event
// from reaching its handlers.
extern "C" void Skarrow_RouteSection_OnEntered(Section* self, Skarrow_SectionEnteredEventArgs_t* args,
                                               const QorvMethod*)
{
    if (auto* handlers = SkarrowEvents::Read(NullCheck(self)->entered))
        Skarrow_SectionEnteredHandler_Invoke(handlers, reinterpret_cast<QorvObject*>(self), args, nullptr);
}

// Raises the exited event, so an override has to call it for the handlers to be told.
extern "C" void Skarrow_RouteSection_OnExited(Section* self, Skarrow_SectionExitedEventArgs_t* args,
                                              const QorvMethod*)
{
    if (auto* handlers = SkarrowEvents::Read(NullCheck(self)->exited))
        Skarrow_SectionExitedHandler_Invoke(handlers, reinterpret_cast<QorvObject*>(self), args, nullptr);
}

extern "C" void Skarrow_RouteSection_OnCharacterLanded(Section*, Skarrow_Character_t*, const QorvMethod*) {}

// Stores the character, the time and the flag before dispatching OnEntered, so overrides and
// handlers see the section as entered. Each call overwrites the character and enter time of the
// one before.
extern "C" void Skarrow_RouteSection_Enter(Section* self, Skarrow_Character_t* character, Section* previous,
                                           const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_RouteSection_Enter);
    NullCheck(self)->character = character;
    self->enterTime = RunTime();
    self->hasEntered = true;
    auto* args =
        qorv::codegen::New<Skarrow_SectionEnteredEventArgs_t>(QORV_CLASS("Skarrow.SectionEnteredEventArgs"));
    Skarrow_SectionEnteredEventArgs_ctor(args, previous, nullptr);
    CallVirtual<void>(self, Skarrow_RouteSection_OnEntered_Slot, args);
}

// The flag guards only the OnEnd call. The ended event is raised on each call, so a handler can be
// told more than once about the same section.
extern "C" void Skarrow_RouteSection_End(Section* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_RouteSection_End);
    NullCheck(self);
    if (!self->isEnded)
    {
        // Marked first: a second End from inside OnEnd does not call it again.
        self->isEnded = true;
        CallVirtual<void>(self, Skarrow_RouteSection_OnEnd_Slot);
    }
    // Already true at this point unless an OnEnd override cleared it; setting it again makes sure
    // the handlers below find the section ended.
    self->isEnded = true;
    if (auto* handlers = SkarrowEvents::Read(self->ended))
        Skarrow_RouteEventHandler_Invoke(handlers, reinterpret_cast<QorvObject*>(self),
                                         EmptyArguments(QORV_CLASS("System.EventArgs")), nullptr);
}

// The flag is set even with no listeners, because OnPassed reports it later. The numbers go to the
// handlers only and are not kept in the section, so a second Signal does not affect what OnPassed
// reports.
extern "C" void Skarrow_RouteSection_Signal(Section* self, int32_t a, int32_t b, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_RouteSection_Signal);
    NullCheck(self)->hasSignalled = true;
    if (auto* handlers = SkarrowEvents::Read(self->signalled))
    {
        auto* args = qorv::codegen::New<Skarrow_SectionSignalEventArgs_t>(
            QORV_CLASS("Skarrow.SectionSignalEventArgs"));
        Skarrow_SectionSignalEventArgs_ctor(args, a, b, nullptr);
        Skarrow_SectionSignalHandler_Invoke(handlers, reinterpret_cast<QorvObject*>(self), args, nullptr);
    }
}

// With no builder the call does nothing and logs nothing; Init is where a missing builder is
// reported.
extern "C" void Skarrow_RouteSection_UpdateBuilder(Section* self, float z, const QorvMethod*)
{
    if (Skarrow_RouteBuilder_t* builder = BuilderOf(NullCheck(self)))
        CallVirtual<void>(builder, Skarrow_RouteBuilder_Update_Slot, z);
}

// Leaves the check to the builder and passes the section along as the object concerned. Without a
// builder there is nothing to check.
extern "C" void Skarrow_RouteSection_Validate(Section* self, const QorvMethod*)
{
    if (Skarrow_RouteBuilder_t* builder = BuilderOf(NullCheck(self)))
        CallVirtual<void>(builder, Skarrow_RouteBuilder_CheckMiddleWeights_Slot,
                          reinterpret_cast<VexelEngine_Object_t*>(self));
}

// Tells the handlers of the removed event which section is going away. They get the section while
// it is being destroyed, so they should drop their references to it and not store new ones.
extern "C" void Skarrow_RouteSection_OnDestroy(Section* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_RouteSection_OnDestroy);
    if (auto* handlers = SkarrowEvents::Read(NullCheck(self)->removed))
        Skarrow_RouteEventHandler_Invoke(handlers, reinterpret_cast<QorvObject*>(self),
                                         EmptyArguments(QORV_CLASS("System.EventArgs")), nullptr);
}

// Tests the manager first because it may be unset or gone, in which case the answer is false. The
// comparison is by identity, so an equal-looking copy of the section does not count as current.
extern "C" bool Skarrow_RouteSection_get_IsCurrent(Section* self, const QorvMethod*)
{
    return Alive(NullCheck(self)->manager) &&
           Skarrow_RouteManager_get_CurrentSection(self->manager, nullptr) == self;
}

// Meaningful only once Exit has followed Enter: entered at 12.5 and left at 20 gives 7.5. Until
// then exitTime still holds its earlier value, so callers should wait for the exit.
extern "C" float Skarrow_RouteSection_get_TimeSpent(Section* self, const QorvMethod*)
{
    return NullCheck(self)->exitTime - self->enterTime;
}

extern "C" float Skarrow_RouteSection_get_EnterTime(Section* self, const QorvMethod*)
{
    return NullCheck(self)->enterTime;
}

extern "C" float Skarrow_RouteSection_get_ExitTime(Section* self, const QorvMethod*)
{
    return NullCheck(self)->exitTime;
}

extern "C" bool Skarrow_RouteSection_get_IsEnded(Section* self, const QorvMethod*)
{
    return NullCheck(self)->isEnded;
}

extern "C" Skarrow_RouteManager_t* Skarrow_RouteSection_get_Manager(Section* self, const QorvMethod*)
{
    return NullCheck(self)->manager;
}

extern "C" Skarrow_Character_t* Skarrow_RouteSection_get_Character(Section* self, const QorvMethod*)
{
    return NullCheck(self)->character;
}

// Shifts x by one lane width, which puts lane 1 in the middle. Fed with LaneToX, lanes 0, 1 and 2
// give x = -20, 0 and 20. Height is 0, z passes through, and the section's own transform is not
// applied.
extern "C" Vector3f Skarrow_RouteSection_GetLanePosition(Section*, float x, float z, const QorvMethod*)
{
    return Vector3f(x - float(kLaneWidth), 0.0f, z);
}

// Counts from the edge and not from the middle: lane 2 gives 40. GetLanePosition takes off the
// one-lane offset, so this result must not be shifted before it is passed there. No range check is
// made.
extern "C" int32_t Skarrow_RouteSection_LaneToX(int32_t lane, const QorvMethod*)
{
    return lane * kLaneWidth;
}

// Uses the root cached by Init, so it must not be called earlier. The result follows the root's
// current placement, so it changes if the section is moved.
extern "C" Vector3f Skarrow_RouteSection_ToLocal(Section* self, Vector3f worldPoint, const QorvMethod*)
{
    return VexelEngine_Transform_InverseTransformPoint(NullCheck(self)->root, worldPoint, nullptr);
}

extern "C" VexelEngine_Transform_t* Skarrow_RouteSection_get_Root(Section* self, const QorvMethod*)
{
    return NullCheck(self)->root;
}

extern "C" bool Skarrow_RouteSection_get_HasPassed(Section* self, const QorvMethod*)
{
    return NullCheck(self)->hasPassed;
}
// A plain store: it does not raise the passed event, which only OnPassed does.
extern "C" void Skarrow_RouteSection_set_HasPassed(Section* self, bool value, const QorvMethod*)
{
    NullCheck(self)->hasPassed = value;
}
extern "C" bool Skarrow_RouteSection_get_HasEntered(Section* self, const QorvMethod*)
{
    return NullCheck(self)->hasEntered;
}
// Changes the flag alone; the character, the enter time and the entered event are not touched.
extern "C" void Skarrow_RouteSection_set_HasEntered(Section* self, bool value, const QorvMethod*)
{
    NullCheck(self)->hasEntered = value;
}
extern "C" bool Skarrow_RouteSection_get_HasSignalled(Section* self, const QorvMethod*)
{
    return NullCheck(self)->hasSignalled;
}
// Clearing this before OnPassed makes the passed event report the section as not signalled, even
// if Signal was called.
extern "C" void Skarrow_RouteSection_set_HasSignalled(Section* self, bool value, const QorvMethod*)
{
    NullCheck(self)->hasSignalled = value;
}

// Gives the same name that Init prints in its missing-builder message, so the two can be matched
// in a log.
extern "C" QorvString* Skarrow_RouteSection_ToString(Section* self, const QorvMethod*)
{
    return qorv::codegen::NewString(SkarrowRoute::NameOf(self).c_str());
}

// Defines the subscribe and unsubscribe functions for one event. Name becomes part of both
// function names, field is the member that holds the handlers, and Handler must be the type that
// the raising code invokes. The backslashes join the lines into one, so a line comment inside the
// body would swallow the rest.
#define SKARROW_SECTION_EVENT(Name, field, Handler)                                                          \
    extern "C" void Skarrow_RouteSection_add_##Name(Section* self, Handler* handler, const QorvMethod*)      \
    {                                                                                                        \
        SkarrowEvents::Add(NullCheck(self)->field, handler);                                                 \
    }                                                                                                        \
    extern "C" void Skarrow_RouteSection_remove_##Name(Section* self, Handler* handler, const QorvMethod*)   \
    {                                                                                                        \
        SkarrowEvents::Remove(NullCheck(self)->field, handler);                                              \
    }

// Ended and Removed share the plain route event handler because they carry no data of their own;
// the other four have argument types. Each field listed here is the one its raising method reads,
// so a swapped name would connect subscribers to the wrong event.
SKARROW_SECTION_EVENT(Signalled, signalled, Skarrow_SectionSignalHandler_t)
SKARROW_SECTION_EVENT(Passed, passed, Skarrow_SectionPassedHandler_t)
SKARROW_SECTION_EVENT(Entered, entered, Skarrow_SectionEnteredHandler_t)
SKARROW_SECTION_EVENT(Ended, ended, Skarrow_RouteEventHandler_t)
SKARROW_SECTION_EVENT(Exited, exited, Skarrow_SectionExitedHandler_t)
SKARROW_SECTION_EVENT(Removed, removed, Skarrow_RouteEventHandler_t)

// --- TrackedRouteSection -----------------------------------------------------------------------------

extern "C" void Skarrow_TrackedRouteSection_Init(Skarrow_TrackedRouteSection_t* self,
                                                 Skarrow_RouteManager_t* manager, Vector3f position,
                                                 int32_t buildMode, int32_t activationMode,
                                                 int32_t firstSectionHint, Skarrow_RandomGenerator_t* random,
                                                 const QorvMethod*)
{
    // The base setup runs first and includes the builder's Init, so code called from there does
    // not yet see the session stored below.
    Skarrow_RouteSection_Init(reinterpret_cast<Section*>(self), manager, position, buildMode, activationMode,
                              firstSectionHint, random, nullptr);
    // Taken once and kept, whereas RunTime asks for the instance each time. If the session is
    // replaced later, this field still points to the earlier one until Init runs again.
    NullCheck(self)->session = Skarrow_GameSession_get_Instance(nullptr);
}

extern "C" Skarrow_GameSession_t* Skarrow_TrackedRouteSection_get_Session(Skarrow_TrackedRouteSection_t* self,
                                                                          const QorvMethod*)
{
    return NullCheck(self)->session;
}

// --- The concrete sections ---------------------------------------------------------------------------

#define SKARROW_BUILDER_SECTION(Type)                                                                        \
    extern "C" Skarrow_RouteBuilder_t* Skarrow_##Type##_get_Builder(Skarrow_##Type##_t* self,                \
                                                                    const QorvMethod*)                       \
    {                                                                                                        \
        return reinterpret_cast<Skarrow_RouteBuilder_t*>(NullCheck(self)->configuredBuilder);                \
    }                                                                                                        \
    extern "C" int32_t Skarrow_##Type##_get_Kind(Skarrow_##Type##_t*, const QorvMethod*)                     \
    {                                                                                                        \
        return 1;                                                                                            \
    }

// Each line supplies the get_Builder and get_Kind functions of one type. The builder is the type's
// own configuredBuilder, and a null there passes through unchanged until Init logs it. All three
// types report kind 1, so the kind cannot tell them apart.
SKARROW_BUILDER_SECTION(BuilderRouteSection)
SKARROW_BUILDER_SECTION(BuilderRouteSection2)
SKARROW_BUILDER_SECTION(TrackedBuilderRouteSection)
