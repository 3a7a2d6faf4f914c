// Skarrow.AdPlacementTimers (AdPlacementTimers.decl).
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Skarrow/AdPlacementTimers.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/GenericInstances.h"
#include "VexelEngine/Time.h"
#include "mscorlib/Action.h"
#include "mscorlib/Action_1.h"
#include "Skarrow/AdPlacementTimers.usages.h"

namespace
{
// AdLocations.LocationCount: the start, the friend lists, the end of a run.
constexpr int32_t kTimerPlaceCount = 3;
// The session-ready handler marks this slot and the run-finished handler marks the next constant's
// slot. Index 1 has no constant because neither handler touches it; it changes only when a caller
// passes 1 to MarkReached.
constexpr int32_t kTimerStartPlace = 0;
constexpr int32_t kTimerRunEndPlace = 2;

// Makes the array on first use, so marking and reading both work before Initialize or after
// Discard.
QorvArray* PlacementTimes(Skarrow_AdPlacementTimers_StaticFields* statics)
{
    if (statics->reachedAt == nullptr)
    {
        statics->reachedAt = qorv::codegen::NewArray(qorv_defaults.singleClass, kTimerPlaceCount);
        // Each slot starts at -1, meaning "not reached yet". A slot left at 0 would pass for a
        // place reached at second 0, because SecondsSinceReached treats only negative values as
        // unset.
        for (int32_t i = 0; i < kTimerPlaceCount; ++i)
            qorv::codegen::ArrayElement<float>(statics->reachedAt, i) = -1.0f;
    }
    return statics->reachedAt;
}
} // namespace

// The stored session-ready handler doubles as the initialised flag, so a repeated call returns
// before it could subscribe a second pair of handlers.
extern "C" void Skarrow_AdPlacementTimers_Initialize(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdPlacementTimers_Initialize);
    auto* statics = Skarrow_AdPlacementTimers_Statics(QORV_CLASS("Skarrow.AdPlacementTimers"));
    if (statics->sessionReadyHandler != nullptr)
        return;
    auto* ready = qorv::codegen::New<System_Action_t>(QORV_CLASS("System.Action"));
    // The target is null because both handlers are static methods.
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(ready), nullptr,
                                     QORV_METHOD("Skarrow.AdPlacementTimers::OnSessionReady"));
    auto* finished = qorv::codegen::New<System_Action_1_Int32_t>(QORV_CLASS("System.Action<System.Int32>"));
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(finished), nullptr,
                                     QORV_METHOD("Skarrow.AdPlacementTimers::OnRunFinished"));
    // Both delegates are kept because Discard hands these same objects back to the remove calls.
    statics->sessionReadyHandler = ready;
    statics->runFinishedHandler = finished;
    Skarrow_GameSession_add_Initialized(ready, nullptr);
    Skarrow_GameSession_add_RunFinished(finished, nullptr);
}

extern "C" bool Skarrow_AdPlacementTimers_get_IsInitialized(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdPlacementTimers_get_IsInitialized);
    return Skarrow_AdPlacementTimers_Statics(QORV_CLASS("Skarrow.AdPlacementTimers"))->sessionReadyHandler != nullptr;
}

// Valid locations are 0 to 2. Any other value is logged and changes nothing, and marking a place
// again overwrites its earlier time.
extern "C" void Skarrow_AdPlacementTimers_MarkReached(int32_t location, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdPlacementTimers_MarkReached);
    if (location < 0 || location >= kTimerPlaceCount)
    {
        const std::string line = "AdPlacementTimers: no ad place " + std::to_string(location);
        GAME_LOG_ERROR(qorv::codegen::NewString(line.c_str()), nullptr);
        return;
    }
    QorvArray* times = PlacementTimes(Skarrow_AdPlacementTimers_Statics(QORV_CLASS("Skarrow.AdPlacementTimers")));
    qorv::codegen::ArrayElement<float>(times, location) = VexelEngine_Time_get_realtimeSinceStartup_Wrapper(nullptr);
}

// Returns -1 both for a location out of range and for a place not reached yet, without logging
// either. For a place marked at 12.5 and read at 20.0 the result is 7.5.
extern "C" float Skarrow_AdPlacementTimers_SecondsSinceReached(int32_t location, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdPlacementTimers_SecondsSinceReached);
    if (location < 0 || location >= kTimerPlaceCount)
        return -1.0f;
    QorvArray* times = PlacementTimes(Skarrow_AdPlacementTimers_Statics(QORV_CLASS("Skarrow.AdPlacementTimers")));
    const float reached = qorv::codegen::ArrayElement<float>(times, location);
    if (reached < 0.0f)
        return -1.0f;
    return VexelEngine_Time_get_realtimeSinceStartup_Wrapper(nullptr) - reached;
}

extern "C" void Skarrow_AdPlacementTimers_OnSessionReady(const QorvMethod*)
{
    Skarrow_AdPlacementTimers_MarkReached(kTimerStartPlace, nullptr);
}

// The run's integer argument is ignored; only the moment it finished matters here.
extern "C" void Skarrow_AdPlacementTimers_OnRunFinished(int32_t, const QorvMethod*)
{
    Skarrow_AdPlacementTimers_MarkReached(kTimerRunEndPlace, nullptr);
}

// Unsubscribes before clearing the fields, since the remove calls need the stored delegates.
// Dropping the array makes all places unreached again, and the cleared handler lets Initialize
// subscribe afresh.
extern "C" void Skarrow_AdPlacementTimers_Discard(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdPlacementTimers_Discard);
    auto* statics = Skarrow_AdPlacementTimers_Statics(QORV_CLASS("Skarrow.AdPlacementTimers"));
    if (statics->sessionReadyHandler != nullptr)
    {
        Skarrow_GameSession_remove_Initialized(statics->sessionReadyHandler, nullptr);
        Skarrow_GameSession_remove_RunFinished(statics->runFinishedHandler, nullptr);
    }
    statics->sessionReadyHandler = nullptr;
    statics->runFinishedHandler = nullptr;
    statics->reachedAt = nullptr;
}
