// The run session tests' handlers (RunSessionHandlers.decl).
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include <cstdio>
#include "Skarrow/Character.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/JumpedHandler.h"
#include "Skarrow/LandedHandler.h"
#include "Skarrow/LaneChangeStartedHandler.h"
#include "Skarrow/LaneLeanHandler.h"
#include "Skarrow/ReturnStartedHandler.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/Ride.h"
#include "Skarrow/RideChangedEventArgs.h"
#include "Skarrow/RideChangedHandler.h"
#include "SkarrowTests/RunSessionHandlers.h"
#include "Skarrow/GenericInstances.h"
#include "mscorlib/Action.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/Object.h"
#include "SkarrowTests/RunSessionHandlers.usages.h"

namespace
{
// Rounds to one decimal, so that tests can compare text without tripping over small float
// differences: 1.96 and 2.04 both give "2.0". The sign survives rounding, so -0.04 gives "-0.0"
// and not "0.0".
std::string RunSessionNumber(float value)
{
    char text[32];
    // snprintf is bounded by the buffer, so a very large value is cut to 31 characters and does
    // not run past the end.
    std::snprintf(text, sizeof text, "%.1f", double(value));
    return text;
}

// Makes a delegate of any type whose constructor takes a target and a method pointer. The compiler
// ties D to ctor, but klass and method are untyped handles: klass must be the class of D, and the
// parameters of method must match what D is invoked with. The target is null, so the method has to
// be a static one.
template <class D> D* RunSessionRecorder(QorvClass* klass, const QorvMethod* method,
                                         void (*ctor)(D*, QorvObject*, intptr_t, const QorvMethod*))
{
    auto* made = qorv::codegen::New<D>(klass);
    ctor(made, nullptr, reinterpret_cast<intptr_t>(method), nullptr);
    return made;
}
} // namespace

namespace
{
std::string RunSessionRideName(Skarrow_Ride_t* ride)
{
    // Asks the engine's null comparison and not just the pointer, and must stay ahead of the calls
    // below, which need a ride they can query.
    if (IsNullByEngineComparison(reinterpret_cast<const VexelEngine_Object_t*>(ride)))
        return "null";
    // A ride is a component, so the recorded name is that of the game object it sits on.
    VexelEngine_GameObject_t* owner = VexelEngine_Component_get_gameObject_Wrapper(
        reinterpret_cast<VexelEngine_Component_t*>(ride), nullptr);
    return qorv::utils::StringUtils::Utf16ToUtf8(qorv::codegen::StringView(
        VexelEngine_Object_get_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(owner), nullptr)));
}
} // namespace

extern "C" void SkarrowTests_RunSessionHandlers_OnRideChanged(QorvObject*,
                                                              Skarrow_RideChangedEventArgs_t* args,
                                                              const QorvMethod*)
{
    // The result is not used: this one check stands for both reads of args below.
    qorv::codegen::NullCheck(args);
    // Previous comes first and then current. Moving from no ride to one on an object named Board
    // gives "ride null -> Board;".
    SkarrowTestRecord::Calls() +=
        "ride " + RunSessionRideName(args->previous) + " -> " + RunSessionRideName(args->current) + ";";
}

extern "C" Skarrow_RideChangedHandler_t*
SkarrowTests_RunSessionHandlers_RideChangedRecorder(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_RunSessionHandlers_RideChangedRecorder);
    // Spells out the same steps as RunSessionRecorder: allocate, then construct over a static
    // handler with a null target.
    auto* made = qorv::codegen::New<Skarrow_RideChangedHandler_t>(QORV_CLASS("Skarrow.RideChangedHandler"));
    Skarrow_RideChangedHandler_ctor(
        made, nullptr,
        reinterpret_cast<intptr_t>(QORV_METHOD("SkarrowTests.RunSessionHandlers::OnRideChanged")), nullptr);
    return made;
}

extern "C" void SkarrowTests_RunSessionHandlers_OnRunStarted(const QorvMethod*)
{
    SkarrowTestRecord::Calls() += "run;";
}

extern "C" System_Action_t* SkarrowTests_RunSessionHandlers_RunStartedRecorder(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_RunSessionHandlers_RunStartedRecorder);
    auto* made = qorv::codegen::New<System_Action_t>(QORV_CLASS("System.Action"));
    System_Action_ctor(
        made, nullptr,
        reinterpret_cast<intptr_t>(QORV_METHOD("SkarrowTests.RunSessionHandlers::OnRunStarted")), nullptr);
    return made;
}

extern "C" void SkarrowTests_RunSessionHandlers_OnCrashState(const QorvMethod*)
{
    // The session is looked up when the event arrives and not when the recorder is made, so the
    // entry shows the state listeners see at that moment. This reveals whether hasCrashed was set
    // before or after the event was raised.
    Skarrow_GameSession_t* session = Skarrow_GameSession_get_Instance(nullptr);
    // A missing session is recorded as "crashed false;", so that entry alone does not prove that a
    // session existed.
    SkarrowTestRecord::Calls() += session != nullptr && session->hasCrashed ? "crashed true;" : "crashed false;";
}

extern "C" System_Action_t* SkarrowTests_RunSessionHandlers_CrashStateRecorder(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_RunSessionHandlers_CrashStateRecorder);
    auto* made = qorv::codegen::New<System_Action_t>(QORV_CLASS("System.Action"));
    System_Action_ctor(
        made, nullptr,
        reinterpret_cast<intptr_t>(QORV_METHOD("SkarrowTests.RunSessionHandlers::OnCrashState")), nullptr);
    return made;
}

// One slot for the whole program, handed out by reference so that a test can assign to it
// directly. It is untyped, and DestroyDoomed casts it back without a check, so only a pointer to a
// VexelEngine Object may be put here.
void*& SkarrowTestRecord::Doomed()
{
    static void* doomed = nullptr;
    return doomed;
}

extern "C" void SkarrowTests_RunSessionHandlers_DestroyDoomed(const QorvMethod*)
{
    // Written before anything is destroyed and also when the slot is empty, so "destroyed;" proves
    // that the handler ran, not that an object went away.
    SkarrowTestRecord::Calls() += "destroyed;";
    auto* doomed = static_cast<VexelEngine_Object_t*>(SkarrowTestRecord::Doomed());
    // Emptied before the object is destroyed, with the local holding on to it. Should the
    // destruction raise an event that leads back here, the second call finds an empty slot and
    // does not destroy the same object again.
    SkarrowTestRecord::Doomed() = nullptr;
    // Covers the empty slot, which makes a repeated call harmless apart from its entry in the
    // record.
    if (!IsNullByEngineComparison(doomed))
        VexelEngine_Object_DestroyImmediate_VexelEngine_Object(doomed, nullptr);
}

extern "C" System_Action_t* SkarrowTests_RunSessionHandlers_DestroyingHandler(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_RunSessionHandlers_DestroyingHandler);
    // Lets a test destroy an object while an event is still being delivered. Doomed has to be set
    // before the event is raised, and since the slot is emptied on use, it must be set again for
    // every further destruction.
    auto* made = qorv::codegen::New<System_Action_t>(QORV_CLASS("System.Action"));
    System_Action_ctor(
        made, nullptr,
        reinterpret_cast<intptr_t>(QORV_METHOD("SkarrowTests.RunSessionHandlers::DestroyDoomed")), nullptr);
    return made;
}

extern "C" void SkarrowTests_RunSessionHandlers_OnJumped(float height, bool boosted, const QorvMethod*)
{
    // Height with one decimal, then the boost as a digit: a boosted jump of 2.5 gives "jumped 2.5
    // 1;".
    SkarrowTestRecord::Calls() += "jumped " + RunSessionNumber(height) + (boosted ? " 1;" : " 0;");
}

extern "C" Skarrow_JumpedHandler_t* SkarrowTests_RunSessionHandlers_JumpedRecorder(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_RunSessionHandlers_JumpedRecorder);
    // The class, the handler and the constructor must all belong to the same delegate type; a
    // mismatch in the first two would not be caught at compile time.
    return RunSessionRecorder<Skarrow_JumpedHandler_t>(QORV_CLASS("Skarrow.JumpedHandler"),
                                                       QORV_METHOD("SkarrowTests.RunSessionHandlers::OnJumped"),
                                                       &Skarrow_JumpedHandler_ctor);
}

extern "C" void SkarrowTests_RunSessionHandlers_OnLanded(Skarrow_Character_t*, const QorvMethod*)
{
    // The character is left out of the entry, so the record cannot tell which one landed.
    SkarrowTestRecord::Calls() += "landed;";
}

extern "C" Skarrow_LandedHandler_t* SkarrowTests_RunSessionHandlers_LandedRecorder(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_RunSessionHandlers_LandedRecorder);
    return RunSessionRecorder<Skarrow_LandedHandler_t>(QORV_CLASS("Skarrow.LandedHandler"),
                                                       QORV_METHOD("SkarrowTests.RunSessionHandlers::OnLanded"),
                                                       &Skarrow_LandedHandler_ctor);
}

extern "C" void SkarrowTests_RunSessionHandlers_OnLaneChangeStarted(bool towardHigherLanes, const QorvMethod*)
{
    // The digit is the direction and not a lane index: 1 means toward higher lanes, 0 the other
    // way.
    SkarrowTestRecord::Calls() += towardHigherLanes ? "lane 1;" : "lane 0;";
}

extern "C" Skarrow_LaneChangeStartedHandler_t* SkarrowTests_RunSessionHandlers_LaneChangeRecorder(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_RunSessionHandlers_LaneChangeRecorder);
    return RunSessionRecorder<Skarrow_LaneChangeStartedHandler_t>(
        QORV_CLASS("Skarrow.LaneChangeStartedHandler"),
        QORV_METHOD("SkarrowTests.RunSessionHandlers::OnLaneChangeStarted"), &Skarrow_LaneChangeStartedHandler_ctor);
}

extern "C" void SkarrowTests_RunSessionHandlers_OnReturnStarted(float duration, const QorvMethod*)
{
    // A duration of 0.25 or so is shown with one decimal only, so tests that depend on finer
    // timing cannot use this entry.
    SkarrowTestRecord::Calls() += "return " + RunSessionNumber(duration) + ";";
}

extern "C" Skarrow_ReturnStartedHandler_t* SkarrowTests_RunSessionHandlers_ReturnStartedRecorder(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_RunSessionHandlers_ReturnStartedRecorder);
    return RunSessionRecorder<Skarrow_ReturnStartedHandler_t>(
        QORV_CLASS("Skarrow.ReturnStartedHandler"), QORV_METHOD("SkarrowTests.RunSessionHandlers::OnReturnStarted"),
        &Skarrow_ReturnStartedHandler_ctor);
}

extern "C" void SkarrowTests_RunSessionHandlers_OnLaneLean(float, Vector3f lean, float, const QorvMethod*)
{
    // Only the x part of the lean is recorded. The two unnamed floats must stay in the signature
    // all the same, because the delegate is invoked with them.
    SkarrowTestRecord::Calls() += "lean " + RunSessionNumber(lean.x) + ";";
}

extern "C" Skarrow_LaneLeanHandler_t* SkarrowTests_RunSessionHandlers_LaneLeanRecorder(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_RunSessionHandlers_LaneLeanRecorder);
    return RunSessionRecorder<Skarrow_LaneLeanHandler_t>(QORV_CLASS("Skarrow.LaneLeanHandler"),
                                                         QORV_METHOD("SkarrowTests.RunSessionHandlers::OnLaneLean"),
                                                         &Skarrow_LaneLeanHandler_ctor);
}

extern "C" void SkarrowTests_RunSessionHandlers_OnMotionStopped(const QorvMethod*)
{
    SkarrowTestRecord::Calls() += "stopped;";
}

extern "C" void SkarrowTests_RunSessionHandlers_OnRolled(const QorvMethod*)
{
    SkarrowTestRecord::Calls() += "rolled;";
}

extern "C" void SkarrowTests_RunSessionHandlers_OnFallStarted(const QorvMethod*)
{
    SkarrowTestRecord::Calls() += "fall;";
}

extern "C" void SkarrowTests_RunSessionHandlers_OnReturnEnded(const QorvMethod*)
{
    SkarrowTestRecord::Calls() += "returned;";
}

extern "C" void SkarrowTests_RunSessionHandlers_OnAirJumped(const QorvMethod*)
{
    SkarrowTestRecord::Calls() += "airjump;";
}

extern "C" System_Action_t* SkarrowTests_RunSessionHandlers_MotionRecorder(int32_t kind, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_RunSessionHandlers_MotionRecorder);
    // The order is the contract with the tests, which choose by number: 0 stopped, 1 rolled, 2
    // fall, 3 returned, 4 airjump. Reordering would silently change what they record.
    const QorvMethod* methods[] = {QORV_METHOD("SkarrowTests.RunSessionHandlers::OnMotionStopped"),
                                   QORV_METHOD("SkarrowTests.RunSessionHandlers::OnRolled"),
                                   QORV_METHOD("SkarrowTests.RunSessionHandlers::OnFallStarted"),
                                   QORV_METHOD("SkarrowTests.RunSessionHandlers::OnReturnEnded"),
                                   QORV_METHOD("SkarrowTests.RunSessionHandlers::OnAirJumped")};
    // A kind outside 0 to 4 falls back to entry 0, so 7 yields a recorder that writes "stopped;"
    // and not a null delegate. The upper bound is a literal and has to grow together with the
    // array.
    return RunSessionRecorder<System_Action_t>(QORV_CLASS("System.Action"), methods[kind < 0 || kind > 4 ? 0 : kind],
                                               &System_Action_ctor);
}

extern "C" void SkarrowTests_RunSessionHandlers_OnRouteState(bool flag, const QorvMethod*)
{
    SkarrowTestRecord::Calls() += flag ? "route 1;" : "route 0;";
}

extern "C" System_Action_1_Boolean_t* SkarrowTests_RunSessionHandlers_RouteStateRecorder(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_RunSessionHandlers_RouteStateRecorder);
    return RunSessionRecorder<System_Action_1_Boolean_t>(QORV_CLASS("System.Action<System.Boolean>"),
                                                         QORV_METHOD("SkarrowTests.RunSessionHandlers::OnRouteState"),
                                                         &System_Action_1_ctor_Boolean);
}

extern "C" void SkarrowTests_RunSessionHandlers_OnRouteStateDestroying(bool flag, const QorvMethod*)
{
    // Records the flag before destroying, so the entries read "route 1;destroyed;" in that order.
    // Both handlers are called directly as functions, and neither uses its method argument, so
    // null will do.
    SkarrowTests_RunSessionHandlers_OnRouteState(flag, nullptr);
    SkarrowTests_RunSessionHandlers_DestroyDoomed(nullptr);
}

extern "C" System_Action_1_Boolean_t* SkarrowTests_RunSessionHandlers_DestroyingRouteStateHandler(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_RunSessionHandlers_DestroyingRouteStateHandler);
    // Same delegate type as RouteStateRecorder, so it can be subscribed wherever that one can.
    // Doomed must be set beforehand here too.
    return RunSessionRecorder<System_Action_1_Boolean_t>(
        QORV_CLASS("System.Action<System.Boolean>"),
        QORV_METHOD("SkarrowTests.RunSessionHandlers::OnRouteStateDestroying"), &System_Action_1_ctor_Boolean);
}
