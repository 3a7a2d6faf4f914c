// Skarrow.ChartboostVideoProvider and Skarrow.ChartboostWaitRoutine (ChartboostVideoProvider.decl).
//
// The wrapper's events and the provider's events are script code that may destroy anything; the
// provider is a plain object kept by its class, so only the wait routine's own fields are read
// again after a raise, and the routine ends after it raises.
#include <string>
#include <string_view>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Skarrow/AdConfig.h"
#include "Skarrow/ChartboostBridge.h"
#include "Skarrow/ChartboostBridgeHandler.h"
#include "Skarrow/ChartboostVideoProvider.h"
#include "Skarrow/ChartboostWaitRoutine.h"
#include "Skarrow/CoroutineHost.h"
#include "Skarrow/DeviceUtility.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/RealtimeWait.h"
#include "Skarrow/VideoAdProvider.h"
#include "Skarrow/ChartboostVideoProvider.usages.h"

using ChartboostProviderObject = Skarrow_ChartboostVideoProvider_t;
using ChartboostWait = Skarrow_ChartboostWaitRoutine_t;

namespace
{
// The base's functions take the provider through a plain pointer cast, so its layout must begin
// with the base's fields. Nothing is tested for null here; callers check the pointer first.
Skarrow_VideoAdProvider_t* ChartboostBase(ChartboostProviderObject* self)
{
    return reinterpret_cast<Skarrow_VideoAdProvider_t*>(self);
}

// The location the wrapper reported is the provider's own.
bool ChartboostOwnLocation(QorvString* location)
{
    // This text must stay the same as the location passed to the bridge when caching, testing and
    // showing. If they differed, the handlers below would drop every event of this provider's own
    // videos. The comparison is exact, so "rewardedvideo" does not match.
    constexpr std::u16string_view kOwn = u"RewardedVideo";
    // A null location counts as foreign and is turned away before a view of it is built.
    return location != nullptr && qorv::codegen::StringView(location) == kOwn;
}

// Binds one of the provider's instance methods to a bridge event. The method must take the
// arguments the event passes, here the location text, because the delegate is built from an
// untyped method pointer.
Skarrow_ChartboostBridgeHandler_t* ChartboostHandler(ChartboostProviderObject* target, const QorvMethod* method,
                                                     QorvClass* handlerClass)
{
    auto* handler = qorv::codegen::New<Skarrow_ChartboostBridgeHandler_t>(handlerClass);
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(handler), reinterpret_cast<QorvObject*>(target),
                                     method);
    return handler;
}

// Stops a running wait routine on the host; the routine also sees that it no longer runs.
void StopChartboostWait(ChartboostProviderObject* self)
{
    // With no wait running there is nothing to stop, so the callers need not test first and a
    // repeated call has no effect.
    if (!self->waiting)
        return;
    // The flag is cleared before the host is asked to stop. Should the routine be resumed once
    // more, its MoveNext sees waiting as false and ends without raising.
    self->waiting = false;
    // The pointer stays set afterwards; waiting, not waitRoutine, tells whether a wait is running.
    if (QorvObject* routine = self->waitRoutine)
        Skarrow_CoroutineHost_Stop(routine, nullptr);
}
} // namespace

// Sets the fallback for the number of one-second waits. The wait routine reads it on its first
// step and passes it along with the ChartboostVideoWaitSeconds setting.
extern "C" void Skarrow_ChartboostVideoProvider_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ChartboostVideoProvider_cctor);
    Skarrow_ChartboostVideoProvider_Statics(QORV_CLASS("Skarrow.ChartboostVideoProvider"))->DefaultWaitSeconds = 10;
}

extern "C" void Skarrow_ChartboostVideoProvider_ctor(ChartboostProviderObject* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ChartboostVideoProvider_ctor);
    // The base part is constructed first, so it is in place before the setting is read into this
    // object's fields.
    Skarrow_VideoAdProvider_ctor(ChartboostBase(qorv::codegen::NullCheck(self)), QORV_METHOD("Skarrow.VideoAdProvider::.ctor"));
    // One call fills both fields through their addresses, priority first and weight second; 5 and
    // 50 are passed in the same order. Swapping either pair would exchange the two meanings.
    Skarrow_VideoAdProvider_GetIntPairSetting(QORV_STRING("ChartboostVideoOrder"), 5, 50, &self->priority, &self->weight,
                                              QORV_METHOD("Skarrow.VideoAdProvider::GetIntPairSetting"));
}

// Works without an instance. The device flag is tested first, and when it is set the bridge is not
// asked at all.
extern "C" bool Skarrow_ChartboostVideoProvider_get_IsSupported(const QorvMethod*)
{
    return !Skarrow_DeviceUtility_IsAndroidFlagB(nullptr) && Skarrow_ChartboostBridge_IsSupported(nullptr);
}

// Builds the provider on first use and then hands out the same object until ResetForTests clears
// it.
extern "C" ChartboostProviderObject* Skarrow_ChartboostVideoProvider_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ChartboostVideoProvider_get_Instance);
    QorvClass* klass = QORV_CLASS("Skarrow.ChartboostVideoProvider");
    if (Skarrow_ChartboostVideoProvider_Statics(klass)->instance == nullptr)
    {
        auto* made = qorv::codegen::New<ChartboostProviderObject>(klass);
        Skarrow_ChartboostVideoProvider_ctor(made, nullptr);
        // Stored only after the constructor has returned. If the constructor raised, the static
        // would still be null and the next call would try again.
        Skarrow_ChartboostVideoProvider_Statics(klass)->instance = made;
    }
    return Skarrow_ChartboostVideoProvider_Statics(klass)->instance;
}

// Clears just the static reference, so the next get_Instance runs the constructor on a new object.
extern "C" void Skarrow_ChartboostVideoProvider_ResetForTests(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ChartboostVideoProvider_ResetForTests);
    Skarrow_ChartboostVideoProvider_Statics(QORV_CLASS("Skarrow.ChartboostVideoProvider"))->instance = nullptr;
}

// Asks the bridge afresh on each call and looks at no provider state. Show therefore tests
// initialized separately, and the wait routine can use this as its polling test.
extern "C" bool Skarrow_ChartboostVideoProvider_get_IsAdAvailable(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ChartboostVideoProvider_get_IsAdAvailable);
    return Skarrow_ChartboostBridge_HasCachedRewardedVideo(QORV_STRING("RewardedVideo"), nullptr);
}

// Puts the provider's name before the text and logs it as an error. The message is converted to
// UTF-8 to be joined with the prefix; a null message logs the prefix alone, and "no fill" logs
// "ChartboostVideoProvider: no fill".
extern "C" void Skarrow_ChartboostVideoProvider_LogError(QorvString* message, VexelEngine_Object_t* context,
                                                         const QorvMethod*)
{
    const std::string text =
        message == nullptr ? std::string() : qorv::utils::StringUtils::Utf16ToUtf8(message->chars, message->length);
    GAME_LOG_ERROR(qorv::codegen::NewString(("ChartboostVideoProvider: " + text).c_str()), context);
}

extern "C" bool Skarrow_ChartboostVideoProvider_get_IsInitialized(ChartboostProviderObject* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->initialized;
}

extern "C" bool Skarrow_ChartboostVideoProvider_get_AllowedWhenRestricted(ChartboostProviderObject*, const QorvMethod*)
{
    return true;
}

// Hooks the bridge's events and starts the bridge, returning whether it is ready. It may be called
// again after a false result: the events are not hooked twice, but the support test and the
// bridge's start are tried anew.
extern "C" bool Skarrow_ChartboostVideoProvider_Initialize(ChartboostProviderObject* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ChartboostVideoProvider_Initialize);
    qorv::codegen::NullCheck(self);
    // Hooking has its own flag because initialized can stay false over several calls. Without it,
    // each retry would add the handlers again and one bridge event would run them several times.
    if (!self->eventsHooked)
    {
        self->eventsHooked = true;
        QorvClass* handler = QORV_CLASS("Skarrow.ChartboostBridgeHandler");
        // The handlers are added before the bridge is started below, so an event raised during the
        // start already finds them.
        Skarrow_ChartboostBridge_add_DidCacheRewardedVideo(
            ChartboostHandler(self, QORV_METHOD("Skarrow.ChartboostVideoProvider::OnCached"), handler), nullptr);
        Skarrow_ChartboostBridge_add_DidFailToLoadRewardedVideo(
            ChartboostHandler(self, QORV_METHOD("Skarrow.ChartboostVideoProvider::OnLoadFailed"), handler), nullptr);
        Skarrow_ChartboostBridge_add_DidDisplayRewardedVideo(
            ChartboostHandler(self, QORV_METHOD("Skarrow.ChartboostVideoProvider::OnDisplayed"), handler), nullptr);
        Skarrow_ChartboostBridge_add_DidCompleteRewardedVideo(
            ChartboostHandler(self, QORV_METHOD("Skarrow.ChartboostVideoProvider::OnCompleted"), handler), nullptr);
        // Dismiss and close share one handler. The showing flag lets the first of the two end the
        // view and makes the second do nothing.
        Skarrow_ChartboostBridge_add_DidDismissRewardedVideo(
            ChartboostHandler(self, QORV_METHOD("Skarrow.ChartboostVideoProvider::OnViewEnded"), handler), nullptr);
        Skarrow_ChartboostBridge_add_DidCloseRewardedVideo(
            ChartboostHandler(self, QORV_METHOD("Skarrow.ChartboostVideoProvider::OnViewEnded"), handler), nullptr);
    }
    if (self->initialized)
        return true;
    if (!Skarrow_ChartboostVideoProvider_get_IsSupported(nullptr))
        return false;
    Skarrow_AdConfig_t* config = Skarrow_AdConfig_get_Instance(nullptr);
    Skarrow_ChartboostBridge_Init(Skarrow_AdConfig_get_ChartboostAppId(config, nullptr),
                                  Skarrow_AdConfig_get_ChartboostAppSignature(config, nullptr), nullptr);
    // The bridge's own answer is kept rather than assuming success. While it is false, Show
    // returns false and Load raises a failure.
    self->initialized = Skarrow_ChartboostBridge_IsInitialized(nullptr);
    return self->initialized;
}

// Returns true when a show was requested; what happens to the video afterwards is told through the
// started, closed and rewarded events.
extern "C" bool Skarrow_ChartboostVideoProvider_Show(ChartboostProviderObject* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ChartboostVideoProvider_Show);
    if (!qorv::codegen::NullCheck(self)->initialized || !Skarrow_ChartboostVideoProvider_get_IsAdAvailable(nullptr))
        return false;
    // Both flags are set before the bridge is called. OnCompleted and OnViewEnded ignore events
    // while showing is false, so an event raised inside the call would otherwise be lost, and a
    // reward left from an earlier view must not carry over.
    self->showing = true;
    self->rewardPending = false;
    Skarrow_ChartboostBridge_ShowRewardedVideo(QORV_STRING("RewardedVideo"), nullptr);
    return true;
}

// Ends the wait without raising an event. The bridge's request is not withdrawn; if its video
// arrives later, OnCached ignores it because nothing waits, and the next load's first test can
// find it.
extern "C" void Skarrow_ChartboostVideoProvider_CancelLoad(ChartboostProviderObject* self, const QorvMethod*)
{
    StopChartboostWait(qorv::codegen::NullCheck(self));
}

// Goes with the empty Prepare below: this provider has no step between Initialize and Load.
extern "C" bool Skarrow_ChartboostVideoProvider_get_NeedsPreparation(ChartboostProviderObject*, const QorvMethod*)
{
    return false;
}

extern "C" void Skarrow_ChartboostVideoProvider_Prepare(ChartboostProviderObject*, const QorvMethod*) {}

extern "C" void Skarrow_ChartboostVideoProvider_Load(ChartboostProviderObject* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ChartboostVideoProvider_Load);
    if (!qorv::codegen::NullCheck(self)->initialized)
    {
        // The failure is raised inside this call, so a caller must have its handlers in place
        // before it calls Load.
        Skarrow_ChartboostVideoProvider_RaiseFailed(self, nullptr);
        return;
    }
    // A load during a running wait sends no second request and starts no second routine; the
    // outcome of the first serves both.
    if (self->waiting)
        return;
    // The waiting flag is still false here, so a cached event raised within this call would be
    // ignored; the routine's first step then finds the video by its own test.
    Skarrow_ChartboostBridge_CacheRewardedVideo(QORV_STRING("RewardedVideo"), nullptr);
    auto* routine = qorv::codegen::New<ChartboostWait>(QORV_CLASS("Skarrow.ChartboostWaitRoutine"));
    Skarrow_ChartboostWaitRoutine_ctor(routine, self, nullptr);
    // Must be stored before the start. The first step may already finish and call EndWait, which
    // compares against this field; with an old value there, waiting would stay true and later
    // loads would be turned away.
    self->waitRoutine = reinterpret_cast<QorvObject*>(routine);
    // The host runs the first step at once, inside this call.
    Skarrow_CoroutineHost_Start(reinterpret_cast<QorvObject*>(routine), nullptr);
}

extern "C" QorvString* Skarrow_ChartboostVideoProvider_get_Name(ChartboostProviderObject* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->name;
}

extern "C" void Skarrow_ChartboostVideoProvider_set_Name(ChartboostProviderObject* self, QorvString* value,
                                                         const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->name = value;
}

extern "C" int32_t Skarrow_ChartboostVideoProvider_get_Weight(ChartboostProviderObject* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->weight;
}

// The value is stored as given, with no range test, and replaces what the constructor read from
// ChartboostVideoOrder. The priority setter works the same way.
extern "C" void Skarrow_ChartboostVideoProvider_set_Weight(ChartboostProviderObject* self, int32_t value,
                                                           const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->weight = value;
}

extern "C" int32_t Skarrow_ChartboostVideoProvider_get_Priority(ChartboostProviderObject* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->priority;
}

extern "C" void Skarrow_ChartboostVideoProvider_set_Priority(ChartboostProviderObject* self, int32_t value,
                                                             const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->priority = value;
}

// True from the routine's first step until EndWait or StopChartboostWait clears it.
extern "C" bool Skarrow_ChartboostVideoProvider_get_IsWaiting(ChartboostProviderObject* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->waiting;
}

// True from the completed event until the view ends or a new show begins.
extern "C" bool Skarrow_ChartboostVideoProvider_get_RewardPending(ChartboostProviderObject* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->rewardPending;
}

extern "C" void Skarrow_ChartboostVideoProvider_RaiseLoaded(ChartboostProviderObject* self, const QorvMethod*)
{
    // The wait is ended before the event is raised. A handler that calls Load at once would
    // otherwise find waiting still true and be ignored.
    StopChartboostWait(qorv::codegen::NullCheck(self));
    Skarrow_VideoAdProvider_RaiseLoadedEvent(ChartboostBase(self), nullptr);
}

// Ends the wait and then raises the failure, in the same order as RaiseLoaded. Load also comes
// here before initialization, when there is no wait to stop.
extern "C" void Skarrow_ChartboostVideoProvider_RaiseFailed(ChartboostProviderObject* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ChartboostVideoProvider_RaiseFailed);
    StopChartboostWait(qorv::codegen::NullCheck(self));
    Skarrow_VideoAdProvider_RaiseFailedEvent(ChartboostBase(self), QORV_STRING(""), nullptr);
}

extern "C" void Skarrow_ChartboostVideoProvider_OnCached(ChartboostProviderObject* self, QorvString* location,
                                                         const QorvMethod*)
{
    // A cached video ends a running wait; one cached while nothing waits is found by the next load.
    if (ChartboostOwnLocation(location) && qorv::codegen::NullCheck(self)->waiting)
        Skarrow_ChartboostVideoProvider_RaiseLoaded(self, nullptr);
}

// A failure counts only while a wait runs, so one that arrives after a cancel or after the wait
// ran out raises nothing.
extern "C" void Skarrow_ChartboostVideoProvider_OnLoadFailed(ChartboostProviderObject* self, QorvString* location,
                                                             const QorvMethod*)
{
    if (ChartboostOwnLocation(location) && qorv::codegen::NullCheck(self)->waiting)
        Skarrow_ChartboostVideoProvider_RaiseFailed(self, nullptr);
}

extern "C" void Skarrow_ChartboostVideoProvider_OnDisplayed(ChartboostProviderObject* self, QorvString* location,
                                                            const QorvMethod*)
{
    if (ChartboostOwnLocation(location))
        Skarrow_VideoAdProvider_RaiseStartedEvent(ChartboostBase(qorv::codegen::NullCheck(self)), nullptr);
}

// Only notes the reward; OnViewEnded raises it. Requiring showing keeps a completion that arrives
// after the view ended from being credited to a later one.
extern "C" void Skarrow_ChartboostVideoProvider_OnCompleted(ChartboostProviderObject* self, QorvString* location,
                                                            const QorvMethod*)
{
    if (ChartboostOwnLocation(location) && qorv::codegen::NullCheck(self)->showing)
        self->rewardPending = true;
}

extern "C" void Skarrow_ChartboostVideoProvider_OnViewEnded(ChartboostProviderObject* self, QorvString* location,
                                                            const QorvMethod*)
{
    if (!ChartboostOwnLocation(location) || !qorv::codegen::NullCheck(self)->showing)
        return;
    // All view state is taken and cleared before anything is raised. A handler may call Show, and
    // its new flags must not be overwritten afterwards.
    self->showing = false;
    const bool rewarded = self->rewardPending;
    self->rewardPending = false;
    // Closed comes first, then rewarded. For show, completed, dismissed, closed from the bridge,
    // listeners get closed and rewarded once, and the bridge's last event is ignored. The local
    // copy keeps the reward even if the closed handler starts a new show, which clears
    // rewardPending.
    Skarrow_VideoAdProvider_RaiseClosedEvent(ChartboostBase(self), nullptr);
    if (rewarded)
        Skarrow_VideoAdProvider_RaiseRewardedEvent(ChartboostBase(self), nullptr);
}

// Lets a routine end its own wait. The comparison keeps an older routine from clearing the flag of
// a newer wait. The host is not told to stop it, because the routine ends by returning false.
extern "C" void Skarrow_ChartboostVideoProvider_EndWait(ChartboostProviderObject* self, QorvObject* routine,
                                                        const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->waitRoutine == routine)
        self->waiting = false;
}

// --- ChartboostWaitRoutine -------------------------------------------------------------------------

extern "C" void Skarrow_ChartboostWaitRoutine_ctor(ChartboostWait* self, ChartboostProviderObject* provider,
                                                   const QorvMethod*)
{
    // Only the provider is stored here; the wait begins with the first MoveNext, which sees state
    // 0.
    qorv::codegen::NullCheck(self)->provider = provider;
}

extern "C" QorvObject* Skarrow_ChartboostWaitRoutine_get_Current(ChartboostWait* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->current;
}

// One step per resume: a test for a cached video, then a second's wait while the count of waits
// is below the limit. A routine that was stopped or replaced meanwhile ends without raising.
extern "C" bool Skarrow_ChartboostWaitRoutine_MoveNext(ChartboostWait* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ChartboostWaitRoutine_MoveNext);
    qorv::codegen::NullCheck(self);
    ChartboostProviderObject* provider = qorv::codegen::NullCheck(self->provider);
    // The states are 0 before the first step, 1 while waiting and -1 once ended or disposed.
    if (self->state == -1)
        return false;
    // The first step claims the wait. The test for a stopped or replaced routine applies only to
    // later steps, since the flag is not yet set on this one.
    if (self->state == 0)
        provider->waiting = true;
    else if (!provider->waiting || provider->waitRoutine != reinterpret_cast<QorvObject*>(self))
    {
        // EndWait is not called here: the flag is either already false or belongs to the routine
        // that took this one's place.
        self->state = -1;
        return false;
    }
    // Tested before the count is raised, so a video that arrived during the last second still
    // counts as loaded. One that was cached already is reported on the first step, inside Load.
    if (Skarrow_ChartboostVideoProvider_get_IsAdAvailable(nullptr))
    {
        // The routine and its wait are both marked ended before the raise, so a handler may start
        // a new load with a new routine.
        self->state = -1;
        Skarrow_ChartboostVideoProvider_EndWait(provider, reinterpret_cast<QorvObject*>(self), nullptr);
        Skarrow_VideoAdProvider_RaiseLoadedEvent(ChartboostBase(provider), nullptr);
        return false;
    }
    if (self->state == 0)
    {
        const int32_t defaultLimit =
            Skarrow_ChartboostVideoProvider_Statics(QORV_CLASS("Skarrow.ChartboostVideoProvider"))->DefaultWaitSeconds;
        // Read once per wait, so a setting that changes in the meantime takes effect with the next
        // load.
        self->limit = Skarrow_OnlineSettings_GetInt(Skarrow_OnlineSettings_get_Instance(nullptr),
                                                    QORV_STRING("ChartboostVideoWaitSeconds"), defaultLimit, nullptr);
        self->count = 0;
    }
    else
        ++self->count;
    // With a limit of 10, the first step waits at count 0 and the tenth resume brings the count to
    // 10, which ends the wait: ten waits and eleven tests. A limit of 0 or less ends it on the
    // first step.
    if (self->count < self->limit)
    {
        auto* wait = qorv::codegen::New<Skarrow_RealtimeWait_t>(QORV_CLASS("Skarrow.RealtimeWait"));
        Skarrow_RealtimeWait_ctor(wait, 1.0f, nullptr);
        // The one-second wait is itself started on the host, and what the host returns becomes
        // current for the caller of MoveNext.
        self->current =
            reinterpret_cast<QorvObject*>(Skarrow_CoroutineHost_Start(reinterpret_cast<QorvObject*>(wait), nullptr));
        self->state = 1;
        return true;
    }
    // Running out of time is reported as unavailable, not as failed.
    self->state = -1;
    Skarrow_ChartboostVideoProvider_EndWait(provider, reinterpret_cast<QorvObject*>(self), nullptr);
    Skarrow_VideoAdProvider_RaiseUnavailableEvent(ChartboostBase(provider), nullptr);
    return false;
}

// The routine cannot be rewound; each load creates a new one instead.
extern "C" void Skarrow_ChartboostWaitRoutine_Reset(ChartboostWait*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

// Marks the routine ended, so a later MoveNext returns false. The provider's waiting flag is not
// touched.
extern "C" void Skarrow_ChartboostWaitRoutine_Dispose(ChartboostWait* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->state = -1;
}
