// Skarrow.AdColonyVideoProvider and AdColonyWaitRoutine (AdColonyVideoProvider.decl).
//
// The wrapper's events and the provider's events are script code that may destroy anything; the
// provider is a plain object kept by its class, so only the routine's own fields are read again
// after a raise, and the routine ends after it raises.
#include <string>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/Ads/AdLoadTiming.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Skarrow/AdColonyPlugin.h"
#include "Skarrow/AdColonyVideoProvider.h"
#include "Skarrow/AdColonyWaitRoutine.h"
#include "Skarrow/AdConfig.h"
#include "Skarrow/AnalyticsTracker.h"
#include "Skarrow/CoroutineHost.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/RealtimeWait.h"
#include "Skarrow/VideoAdProvider.h"
#include "VexelEngine/Time.h"
#include "mscorlib/Action.h"
#include "Skarrow/AdColonyVideoProvider.usages.h"

using ZoneVideo = Skarrow_AdColonyVideoProvider_t;
using ZoneVideoWait = Skarrow_AdColonyWaitRoutine_t;

namespace
{
// The lowest finite float, used as "no load is being timed". ReportDuration tests for a start
// above it, so any real clock reading, 0 included, counts as a started timer.
constexpr float kZoneVideoNoLoad = -3.4028235e38f;

// The cast is unchecked and relies on the provider's layout beginning with the fields of its base.
Skarrow_VideoAdProvider_t* ZoneVideoBase(ZoneVideo* self)
{
    return reinterpret_cast<Skarrow_VideoAdProvider_t*>(self);
}

// Every time stamp of the load timer comes from this one clock, so the stamps can be subtracted
// from each other.
float ZoneVideoNow()
{
    return VexelEngine_Time_get_realtimeSinceStartup_Wrapper(nullptr);
}

// Null becomes an empty text, which lets callers join or log strings without a test of their own.
// The length is passed along, so no closing zero is needed.
std::string ZoneVideoUtf8(QorvString* text)
{
    return text == nullptr ? std::string() : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

// Asked of the configuration on each call and not kept here, so a configuration made anew after
// AdConfig's Forget is used from the next call on.
QorvString* ZoneVideoAppId()
{
    return Skarrow_AdConfig_get_AdColonyAppId(Skarrow_AdConfig_get_Instance(nullptr), nullptr);
}

QorvString* ZoneVideoZoneId()
{
    return Skarrow_AdConfig_get_AdColonyZoneId(Skarrow_AdConfig_get_Instance(nullptr), nullptr);
}

// Binds a method of the provider as an event handler. The class, H and the target's parameters
// must agree, since nothing here checks them: the plain action for methods without a parameter,
// the bool action for OnRewardResult.
template <class H> H* ZoneVideoHandler(QorvClass* handlerClass, ZoneVideo* self, const QorvMethod* target)
{
    auto* handler = qorv::codegen::New<H>(handlerClass);
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(handler), reinterpret_cast<QorvObject*>(self),
                                     target);
    return handler;
}

// Stops a running wait; the routine that raises marks its end first.
void ZoneVideoStopWait(ZoneVideo* self)
{
    // A routine calls EndWait before it calls OnAdLoaded or OnAdUnavailable. Both of those come
    // through here, and this test keeps them from asking the host to stop the very routine that is
    // running the call.
    if (!self->waiting)
        return;
    // Cleared before the host is called, so a nested call returns at the test above, and a routine
    // that is resumed all the same sees the flag and ends itself. The routine pointer stays set;
    // only this flag says whether a wait runs.
    self->waiting = false;
    if (QorvObject* routine = self->waitRoutine)
        Skarrow_CoroutineHost_Stop(routine, nullptr);
}
} // namespace

extern "C" void Skarrow_AdColonyVideoProvider_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdColonyVideoProvider_cctor);
    // Handed to the settings lookup in MoveNext together with the setting's name. As each wait
    // lasts one second, a limit of 10 means ten waits.
    Skarrow_AdColonyVideoProvider_Statics(QORV_CLASS("Skarrow.AdColonyVideoProvider"))->DefaultMaxWaitSeconds = 10;
}

extern "C" void Skarrow_AdColonyVideoProvider_ctor(ZoneVideo* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdColonyVideoProvider_ctor);
    // Must be set before any report: a start left at 0 lies above the marker and would be taken
    // for a running timer.
    qorv::codegen::NullCheck(self)->timerStart = kZoneVideoNoLoad;
    Skarrow_VideoAdProvider_ctor(ZoneVideoBase(self), nullptr);
    // Both fields are passed by address and filled by the call. This comes after the base
    // constructor, so nothing set there can replace the values.
    Skarrow_VideoAdProvider_GetIntPairSetting(QORV_STRING("AdColonyVideoOrder"), 1, 10, &self->priority,
                                              &self->weight, nullptr);
}

extern "C" ZoneVideo* Skarrow_AdColonyVideoProvider_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdColonyVideoProvider_get_Instance);
    QorvClass* klass = QORV_CLASS("Skarrow.AdColonyVideoProvider");
    // Made on first use. The object is stored only after its constructor has returned, so a
    // constructor that raises leaves the field null and the next call tries again.
    if (Skarrow_AdColonyVideoProvider_Statics(klass)->instance == nullptr)
    {
        auto* made = qorv::codegen::New<ZoneVideo>(klass);
        Skarrow_AdColonyVideoProvider_ctor(made, nullptr);
        Skarrow_AdColonyVideoProvider_Statics(klass)->instance = made;
    }
    return Skarrow_AdColonyVideoProvider_Statics(klass)->instance;
}

extern "C" void Skarrow_AdColonyVideoProvider_ResetForTests(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdColonyVideoProvider_ResetForTests);
    auto* statics = Skarrow_AdColonyVideoProvider_Statics(QORV_CLASS("Skarrow.AdColonyVideoProvider"));
    // The wait is stopped before the object is dropped; otherwise its routine would go on holding
    // the old provider and could still raise events from it.
    if (ZoneVideo* kept = statics->instance)
        ZoneVideoStopWait(kept);
    statics->instance = nullptr;
}

// The zone id is read only when the application id is set.
extern "C" bool Skarrow_AdColonyVideoProvider_IsAvailable(const QorvMethod*)
{
    // Asked first, so that an unsupported platform does not cause the ad configuration to be
    // created from here.
    if (!Skarrow_AdColonyPlugin_IsSupported(nullptr))
        return false;
    QorvString* appId = ZoneVideoAppId();
    if (appId == nullptr || appId->length == 0)
        return false;
    QorvString* zoneId = ZoneVideoZoneId();
    // Null and empty text both mean "not configured". This answers only whether the network can be
    // used; whether a video is there to play is get_IsReady's question.
    return zoneId != nullptr && zoneId->length > 0;
}

extern "C" void Skarrow_AdColonyVideoProvider_LogError(QorvString* message, VexelEngine_Object_t* context,
                                                       const QorvMethod*)
{
    // The message is turned into UTF-8 and back into a new string, so a null message is logged as
    // an empty one.
    GAME_LOG_ERROR(qorv::codegen::NewString(ZoneVideoUtf8(message).c_str()), context);
}

extern "C" bool Skarrow_AdColonyVideoProvider_get_IsInitialized(ZoneVideo* self, const QorvMethod*)
{
    // Becomes true in OnInitFinished, when the network reports back, and not when Initialize is
    // called.
    return qorv::codegen::NullCheck(self)->initialised;
}

// The answer is the same for every provider and does not depend on its state.
extern "C" bool Skarrow_AdColonyVideoProvider_get_AllowedWhenRestricted(ZoneVideo* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    return true;
}

// The manager asks again while the configuration runs: the handlers are subscribed and the network
// configured only once, so no event is heard twice.
extern "C" bool Skarrow_AdColonyVideoProvider_Initialize(ZoneVideo* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdColonyVideoProvider_Initialize);
    // While the configuration runs this returns false and does nothing else; once OnInitFinished
    // has run it returns true. A caller can therefore keep asking until the answer changes.
    if (qorv::codegen::NullCheck(self)->initialised || self->configuring)
        return self->initialised;
    // Set before the first subscription, so that a call arriving from inside the steps below
    // returns at the guard above.
    self->configuring = true;
    QorvClass* plain = QORV_CLASS("System.Action");
    QorvClass* flag = QORV_CLASS("System.Action<System.Boolean>");
    // All handlers are added before Configure is called; a finish or load event raised during that
    // call would otherwise be missed.
    Skarrow_AdColonyPlugin_add_InitFinished(
        ZoneVideoHandler<System_Action_t>(plain, self, QORV_METHOD("Skarrow.AdColonyVideoProvider::OnInitFinished")),
        nullptr);
    Skarrow_AdColonyPlugin_add_AdLoadedSuccess(
        ZoneVideoHandler<System_Action_t>(plain, self, QORV_METHOD("Skarrow.AdColonyVideoProvider::OnAdLoaded")),
        nullptr);
    Skarrow_AdColonyPlugin_add_AdLoadedFailed(
        ZoneVideoHandler<System_Action_t>(plain, self, QORV_METHOD("Skarrow.AdColonyVideoProvider::OnAdLoadFailed")),
        nullptr);
    Skarrow_AdColonyPlugin_add_AdStarted(
        ZoneVideoHandler<System_Action_t>(plain, self, QORV_METHOD("Skarrow.AdColonyVideoProvider::OnAdStarted")),
        nullptr);
    Skarrow_AdColonyPlugin_add_AdClosed(
        ZoneVideoHandler<System_Action_t>(plain, self, QORV_METHOD("Skarrow.AdColonyVideoProvider::OnAdClosed")),
        nullptr);
    // The only event here that carries a value, so it needs the bool action class and a handler
    // with a bool parameter.
    Skarrow_AdColonyPlugin_add_VideoFinished(
        ZoneVideoHandler<System_Action_1_Boolean_t>(flag, self,
                                                    QORV_METHOD("Skarrow.AdColonyVideoProvider::OnRewardResult")),
        nullptr);
    // The network takes a list of zones. This provider uses a single one, the same zone that Load
    // asks for later.
    QorvArray* zones = qorv::codegen::NewArray(QORV_CLASS("System.String"), 1);
    qorv::codegen::ArrayElement<QorvString*>(zones, 0) = ZoneVideoZoneId();
    Skarrow_AdColonyPlugin_Configure(ZoneVideoAppId(), zones, nullptr);
    // Read again rather than returned as false: it is already true when the network finished
    // inside Configure.
    return self->initialised;
}

// The plugin is asked each time and nothing is remembered, so a video that arrives after the wait
// gave up still counts as ready.
extern "C" bool Skarrow_AdColonyVideoProvider_get_IsReady(ZoneVideo* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    return Skarrow_AdColonyPlugin_IsVideoAvailable(nullptr);
}

// Set by the routine's first step, not by Load itself, and cleared by ZoneVideoStopWait or
// EndWait.
extern "C" bool Skarrow_AdColonyVideoProvider_get_IsWaiting(ZoneVideo* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->waiting;
}

// The result tells whether playing was asked for, not how it went. That arrives later through
// OnAdStarted, OnAdClosed and OnRewardResult.
extern "C" bool Skarrow_AdColonyVideoProvider_Show(ZoneVideo* self, const QorvMethod*)
{
    if (!Skarrow_AdColonyVideoProvider_get_IsReady(self, nullptr))
        return false;
    Skarrow_AdColonyPlugin_PlayVideoAd(nullptr);
    return true;
}

// Ends only the wait. The request already sent to the network is not withdrawn and no event is
// raised, so a later load event from the plugin still reaches OnAdLoaded.
extern "C" void Skarrow_AdColonyVideoProvider_CancelLoad(ZoneVideo* self, const QorvMethod*)
{
    ZoneVideoStopWait(qorv::codegen::NullCheck(self));
}

// The constant answer goes with Prepare below, which has no work to do.
extern "C" bool Skarrow_AdColonyVideoProvider_get_NeedsPreparation(ZoneVideo* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    return false;
}

extern "C" void Skarrow_AdColonyVideoProvider_Prepare(ZoneVideo* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

extern "C" void Skarrow_AdColonyVideoProvider_Load(ZoneVideo* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdColonyVideoProvider_Load);
    // Sent before the test for a running wait, so each call repeats the request while the timer
    // and the routine stay single. OnInitFinished depends on this order.
    Skarrow_AdColonyPlugin_LoadVideoAd(ZoneVideoZoneId(), nullptr);
    if (qorv::codegen::NullCheck(self)->waiting)
        return;
    auto* routine = qorv::codegen::New<ZoneVideoWait>(QORV_CLASS("Skarrow.AdColonyWaitRoutine"));
    Skarrow_AdColonyWaitRoutine_ctor(routine, self, nullptr);
    // Must be stored before the host starts the routine. The first step may already find a video
    // and call EndWait, which compares this field with the routine; with an older value here the
    // waiting flag would stay set.
    self->waitRoutine = reinterpret_cast<QorvObject*>(routine);
    // The host runs the first step at once, inside this call.
    Skarrow_CoroutineHost_Start(reinterpret_cast<QorvObject*>(routine), nullptr);
}

// ReportDuration takes the name through the virtual slot and not from this field, so the slot
// decides which name appears in the analytics key.
extern "C" QorvString* Skarrow_AdColonyVideoProvider_get_Name(ZoneVideo* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->name;
}

extern "C" void Skarrow_AdColonyVideoProvider_set_Name(ZoneVideo* self, QorvString* value, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->name = value;
}

// Starts as the second number of the "AdColonyVideoOrder" pair, and a later set_Weight replaces it
// in this object only.
extern "C" int32_t Skarrow_AdColonyVideoProvider_get_Weight(ZoneVideo* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->weight;
}

extern "C" void Skarrow_AdColonyVideoProvider_set_Weight(ZoneVideo* self, int32_t value, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->weight = value;
}

// The first number of the same pair, read once in the constructor; changing the setting later does
// not alter an existing provider.
extern "C" int32_t Skarrow_AdColonyVideoProvider_get_Priority(ZoneVideo* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->priority;
}

extern "C" void Skarrow_AdColonyVideoProvider_set_Priority(ZoneVideo* self, int32_t value, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->priority = value;
}

extern "C" void Skarrow_AdColonyVideoProvider_OnPause(ZoneVideo* self, const QorvMethod*)
{
    // The pause is noted whether or not a load is being timed; StartTimer clears the total, so
    // pauses before a load do not count against it.
    Skarrow_AdColonyVideoProvider_PauseTimer(self, nullptr);
}

extern "C" void Skarrow_AdColonyVideoProvider_OnResume(ZoneVideo* self, const QorvMethod*)
{
    Skarrow_AdColonyVideoProvider_ResumeTimer(self, nullptr);
}

// Called from the first step of the wait routine, so a repeated Load during a wait does not
// restart the measurement.
extern "C" void Skarrow_AdColonyVideoProvider_StartTimer(ZoneVideo* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->timerStart = ZoneVideoNow();
    self->pausedTotal = 0.0f;
}

extern "C" void Skarrow_AdColonyVideoProvider_ResetTimer(ZoneVideo* self, const QorvMethod*)
{
    // Puts the marker back, after which ReportDuration stays silent until StartTimer runs again.
    qorv::codegen::NullCheck(self)->timerStart = kZoneVideoNoLoad;
    self->pausedTotal = 0.0f;
}

extern "C" void Skarrow_AdColonyVideoProvider_PauseTimer(ZoneVideo* self, const QorvMethod*)
{
    // Only the moment is noted; the pause enters the total in ResumeTimer.
    qorv::codegen::NullCheck(self)->pauseStart = ZoneVideoNow();
}

extern "C" void Skarrow_AdColonyVideoProvider_ResumeTimer(ZoneVideo* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->resumeTime = ZoneVideoNow();
    // Added to the total, so several pauses within one load sum up: a pause from 100 to 130 adds
    // 30, and a later one from 140 to 152 brings the total to 42.
    self->pausedTotal += self->resumeTime - self->pauseStart;
}

extern "C" void Skarrow_AdColonyVideoProvider_ReportDuration(ZoneVideo* self, QorvString* outcome,
                                                             const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdColonyVideoProvider_ReportDuration);
    // Both the test and the duration must be taken before ResetTimer below, which overwrites the
    // start and the paused total.
    const bool measured = qorv::codegen::NullCheck(self)->timerStart > kZoneVideoNoLoad;
    const double seconds =
        measured ? adloadtiming::HalfSecondSteps(ZoneVideoNow(), self->timerStart, self->pausedTotal) : 0.0;
    // Reset before anything is logged, so one load is reported at most once. A second OnAdLoaded
    // for the same load finds the marker and logs nothing.
    Skarrow_AdColonyVideoProvider_ResetTimer(self, nullptr);
    if (!measured)
        return;
    QorvString* name =
        qorv::codegen::CallVirtual<QorvString*>(ZoneVideoBase(self), Skarrow_VideoAdProvider_get_Name_Slot);
    // The outcome becomes part of the key, which keeps successes and failures apart: a provider
    // named "X" logs "XReadySeconds" or "XFailedSeconds".
    const std::string key = ZoneVideoUtf8(name) + ZoneVideoUtf8(outcome) + "Seconds";
    Skarrow_AnalyticsTracker_LogEvent(QORV_STRING("VideoAdLoadTime"), qorv::codegen::NewString(key.c_str()),
                                      qorv::codegen::NewString(adloadtiming::SecondsText(seconds).c_str()), nullptr);
}

// A load asked for before the configuration finished reached a network that ignored it: it is
// asked again, without a second wait.
extern "C" void Skarrow_AdColonyVideoProvider_OnInitFinished(ZoneVideo* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->initialised = true;
    // Load sends the request and then returns at its test for a running wait. The timer keeps its
    // first start, so the reported duration includes the time spent on the configuration.
    if (self->waiting)
        Skarrow_AdColonyVideoProvider_Load(self, nullptr);
}

// Reached in two ways: from the plugin's event and from the wait routine when a test finds the
// video ready.
extern "C" void Skarrow_AdColonyVideoProvider_OnAdLoaded(ZoneVideo* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdColonyVideoProvider_OnAdLoaded);
    // Stopped first, so the routine cannot run out later and raise the unavailable event for a
    // video that has arrived.
    ZoneVideoStopWait(qorv::codegen::NullCheck(self));
    // Reported before the event is raised, because a listener may start another load, and that
    // would restart the timer.
    Skarrow_AdColonyVideoProvider_ReportDuration(self, QORV_STRING("Ready"), nullptr);
    Skarrow_VideoAdProvider_RaiseLoadedEvent(ZoneVideoBase(self), nullptr);
}

extern "C" void Skarrow_AdColonyVideoProvider_OnAdLoadFailed(ZoneVideo* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdColonyVideoProvider_OnAdLoadFailed);
    // Same order as in OnAdLoaded: end the wait, report, then raise. A failure thus ends the load
    // at once instead of letting the remaining waits pass.
    ZoneVideoStopWait(qorv::codegen::NullCheck(self));
    Skarrow_AdColonyVideoProvider_ReportDuration(self, QORV_STRING("Failed"), nullptr);
    Skarrow_VideoAdProvider_RaiseFailedEvent(ZoneVideoBase(self), QORV_STRING(""), nullptr);
}

// Passes the network's event on to the listeners of the common provider type; the wait and the
// timer are not involved in showing a video.
extern "C" void Skarrow_AdColonyVideoProvider_OnAdStarted(ZoneVideo* self, const QorvMethod*)
{
    Skarrow_VideoAdProvider_RaiseStartedEvent(ZoneVideoBase(qorv::codegen::NullCheck(self)), nullptr);
}

extern "C" void Skarrow_AdColonyVideoProvider_OnAdClosed(ZoneVideo* self, const QorvMethod*)
{
    Skarrow_VideoAdProvider_RaiseClosedEvent(ZoneVideoBase(qorv::codegen::NullCheck(self)), nullptr);
}

extern "C" void Skarrow_AdColonyVideoProvider_OnRewardResult(ZoneVideo* self, bool rewarded, const QorvMethod*)
{
    // A result of false ends here without any event, so listeners are told only of rewards that
    // were granted.
    if (rewarded)
        Skarrow_VideoAdProvider_RaiseRewardedEvent(ZoneVideoBase(qorv::codegen::NullCheck(self)), nullptr);
}

extern "C" void Skarrow_AdColonyVideoProvider_OnAdUnavailable(ZoneVideo* self, const QorvMethod*)
{
    ZoneVideoStopWait(qorv::codegen::NullCheck(self));
    // The timer is dropped without a report, so a load that was given up leaves no entry among the
    // load times. A video that arrives afterwards still raises the loaded event, but without a
    // duration.
    Skarrow_AdColonyVideoProvider_ResetTimer(self, nullptr);
    Skarrow_VideoAdProvider_RaiseUnavailableEvent(ZoneVideoBase(self), nullptr);
}

extern "C" void Skarrow_AdColonyVideoProvider_EndWait(ZoneVideo* self, QorvObject* routine, const QorvMethod*)
{
    // The comparison keeps a routine that has been replaced from clearing the flag that now
    // belongs to its successor.
    if (qorv::codegen::NullCheck(self)->waitRoutine == routine)
        self->waiting = false;
}

// --- AdColonyWaitRoutine --------------------------------------------------------------------------

extern "C" void Skarrow_AdColonyWaitRoutine_ctor(ZoneVideoWait* self, ZoneVideo* provider, const QorvMethod*)
{
    // The state is not set here: MoveNext takes 0 as "not started", which relies on a new object's
    // fields being zero.
    qorv::codegen::NullCheck(self)->provider = provider;
}

extern "C" QorvObject* Skarrow_AdColonyWaitRoutine_get_Current(ZoneVideoWait* self, const QorvMethod*)
{
    // After a step that returned true this holds what the host gave back for the one-second wait.
    return qorv::codegen::NullCheck(self)->current;
}

// One step per resume: the timer's start and a first test, then a test after each second's wait
// while the count of waits is below the limit. A routine that was stopped or replaced meanwhile
// ends without raising.
extern "C" bool Skarrow_AdColonyWaitRoutine_MoveNext(ZoneVideoWait* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdColonyWaitRoutine_MoveNext);
    // -1 marks the end, reached by a finished step or by Dispose; every further resume stops here.
    if (qorv::codegen::NullCheck(self)->state == -1)
        return false;
    ZoneVideo* provider = qorv::codegen::NullCheck(self->provider);
    QorvObject* me = reinterpret_cast<QorvObject*>(self);
    if (self->state == 0)
    {
        // Started before the first test, so that a video which is ready at once still gets a
        // duration, close to zero.
        Skarrow_AdColonyVideoProvider_StartTimer(provider, nullptr);
        provider->waiting = true;
        if (Skarrow_AdColonyVideoProvider_get_IsReady(provider, nullptr))
        {
            // Marked as ended before the event is raised: listeners are script code, and a resume
            // coming from them must not raise a second time.
            self->state = -1;
            Skarrow_AdColonyVideoProvider_EndWait(provider, me, nullptr);
            Skarrow_AdColonyVideoProvider_OnAdLoaded(provider, nullptr);
            return false;
        }
        // Read once per wait, so a changed setting takes effect with the next load.
        self->limit = Skarrow_OnlineSettings_GetInt(
            Skarrow_OnlineSettings_get_Instance(nullptr), QORV_STRING("AdColonyVideoWaitSeconds"),
            Skarrow_AdColonyVideoProvider_Statics(QORV_CLASS("Skarrow.AdColonyVideoProvider"))->DefaultMaxWaitSeconds,
            nullptr);
        self->count = 0;
    }
    else
    {
        // Both tests are needed. After a cancel the flag is false; after a cancel followed by a
        // new Load it is true again, but the provider then holds another routine.
        if (!provider->waiting || provider->waitRoutine != me)
        {
            self->state = -1;
            return false;
        }
        // Tested before the count is looked at, so a video that arrives during the last wait is
        // still accepted.
        if (Skarrow_AdColonyVideoProvider_get_IsReady(provider, nullptr))
        {
            self->state = -1;
            Skarrow_AdColonyVideoProvider_EndWait(provider, me, nullptr);
            Skarrow_AdColonyVideoProvider_OnAdLoaded(provider, nullptr);
            return false;
        }
        ++self->count;
    }
    // With a limit of 10 the count goes from 0 to 10: ten waits and eleven tests, then the wait
    // gives up. A limit of 0 or less gives up in the first step after a single test.
    if (self->count < self->limit)
    {
        auto* wait = qorv::codegen::New<Skarrow_RealtimeWait_t>(QORV_CLASS("Skarrow.RealtimeWait"));
        Skarrow_RealtimeWait_ctor(wait, 1.0f, nullptr);
        // The one-second wait is itself a routine run by the host; what Start returns is handed
        // out as the current value for the host to wait on.
        self->current =
            reinterpret_cast<QorvObject*>(Skarrow_CoroutineHost_Start(reinterpret_cast<QorvObject*>(wait), nullptr));
        // The same state serves every wait; only the count tells them apart.
        self->state = 1;
        return true;
    }
    self->state = -1;
    // Ends the wait first, so OnAdUnavailable finds the flag already cleared and does not stop the
    // running routine.
    Skarrow_AdColonyVideoProvider_EndWait(provider, me, nullptr);
    Skarrow_AdColonyVideoProvider_OnAdUnavailable(provider, nullptr);
    return false;
}

extern "C" void Skarrow_AdColonyWaitRoutine_Reset(ZoneVideoWait*, const QorvMethod*)
{
    // A routine cannot be run again from the start; Load makes a new one for each wait.
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

extern "C" void Skarrow_AdColonyWaitRoutine_Dispose(ZoneVideoWait* self, const QorvMethod*)
{
    // Affects only the routine. The provider's waiting flag is left as it is; ZoneVideoStopWait is
    // what clears that one.
    qorv::codegen::NullCheck(self)->state = -1;
}
