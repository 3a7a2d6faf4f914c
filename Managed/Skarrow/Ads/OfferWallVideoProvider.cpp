// Skarrow.OfferWallVideoProvider and OfferWallWaitRoutine (OfferWallVideoProvider.decl).
//
// The wrapper's events and the provider's events are script code that may destroy anything; the
// provider is a plain object kept by its class, so only the routine's own fields are read again
// after a raise, and the routine ends after it raises.
#include <string>
#include <string_view>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/Ads/AdLoadTiming.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Skarrow/AdConfig.h"
#include "Skarrow/AnalyticsTracker.h"
#include "Skarrow/CoroutineHost.h"
#include "Skarrow/OfferWallVideoProvider.h"
#include "Skarrow/OfferWallWaitRoutine.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/RealtimeWait.h"
#include "Skarrow/TapjoyNoticeHandler.h"
#include "Skarrow/TapjoyPlugin.h"
#include "Skarrow/TapjoyTextHandler.h"
#include "Skarrow/VideoAdProvider.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/Time.h"
#include "Skarrow/OfferWallVideoProvider.usages.h"

using OfferWallProvider = Skarrow_OfferWallVideoProvider_t;
using OfferWallWait = Skarrow_OfferWallWaitRoutine_t;

namespace
{
// Marks that no load is being timed. It is the lowest finite float, so a real start time compares
// greater, even 0.0 for a load begun right at startup.
constexpr float kOfferWallNoLoad = -3.4028235e38f;

// The provider is used as its base type through this cast, which needs the base's fields to come
// first in the layout.
Skarrow_VideoAdProvider_t* OfferWallBase(OfferWallProvider* self)
{
    return reinterpret_cast<Skarrow_VideoAdProvider_t*>(self);
}

// The one clock behind the load, pause and resume stamps. Their differences make sense only as
// long as they come from the same source.
float OfferWallNow()
{
    return VexelEngine_Time_get_realtimeSinceStartup_Wrapper(nullptr);
}

// Null becomes an empty string, so log and analytics texts can be joined without a test.
std::string OfferWallUtf8(QorvString* text)
{
    return text == nullptr ? std::string() : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

// The match is exact and case-sensitive: "Success", an empty text and null all count as failure.
bool OfferWallSuccess(QorvString* text)
{
    return text != nullptr && std::u16string_view(text->chars, size_t(text->length)) == u"success";
}

bool OfferWallEmpty(QorvString* text)
{
    return text == nullptr || text->length == 0;
}

// Despite its name, this returns the ad configuration, not the offer wall's settings class.
Skarrow_AdConfig_t* OfferWallConfig()
{
    return Skarrow_AdConfig_get_Instance(nullptr);
}

// Creates a delegate bound to the provider. H must fit the target's parameters, a string for the
// text handler and none for the notice handler, because the casts remove the compiler's check.
template <class H> H* OfferWallHandler(QorvClass* handlerClass, OfferWallProvider* self, const QorvMethod* target)
{
    auto* handler = qorv::codegen::New<H>(handlerClass);
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(handler), reinterpret_cast<QorvObject*>(self),
                                     target);
    return handler;
}

// Stops a running wait; the routine that raises marks its end first.
void OfferWallStopWait(OfferWallProvider* self)
{
    if (!self->waiting)
        return;
    // Cleared before the stop, so a nested call finds no wait to stop. The routine tests this flag
    // too, and would end without raising if it were still resumed.
    self->waiting = false;
    if (QorvObject* routine = self->waitRoutine)
        Skarrow_CoroutineHost_Stop(routine, nullptr);
}
} // namespace

// The number of one-second waits a load is given when the online setting is absent; the routine
// passes it as the default.
extern "C" void Skarrow_OfferWallVideoProvider_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OfferWallVideoProvider_cctor);
    Skarrow_OfferWallVideoProvider_Statics(QORV_CLASS("Skarrow.OfferWallVideoProvider"))->DefaultWaitSeconds = 10;
}

extern "C" void Skarrow_OfferWallVideoProvider_ctor(OfferWallProvider* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OfferWallVideoProvider_ctor);
    // The timer fields are set before the base constructor runs, so whatever it calls already
    // finds the timer marked as idle.
    qorv::codegen::NullCheck(self)->loadStart = kOfferWallNoLoad;
    self->pausedTotal = 0.0f;
    Skarrow_VideoAdProvider_ctor(OfferWallBase(self), nullptr);
    Skarrow_VideoAdProvider_GetIntPairSetting(QORV_STRING("TapjoyVideoOrder"), 2, 0, &self->priority, &self->weight,
                                              nullptr);
}

extern "C" OfferWallProvider* Skarrow_OfferWallVideoProvider_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OfferWallVideoProvider_get_Instance);
    QorvClass* klass = QORV_CLASS("Skarrow.OfferWallVideoProvider");
    if (Skarrow_OfferWallVideoProvider_Statics(klass)->instance == nullptr)
    {
        auto* made = qorv::codegen::New<OfferWallProvider>(klass);
        Skarrow_OfferWallVideoProvider_ctor(made, nullptr);
        // Stored after the constructor has returned. If construction raised an exception, the
        // field would stay null and the next call would try again.
        Skarrow_OfferWallVideoProvider_Statics(klass)->instance = made;
    }
    return Skarrow_OfferWallVideoProvider_Statics(klass)->instance;
}

// The wait is stopped before the instance is dropped; otherwise its routine would keep testing,
// and could raise events on, a provider that get_Instance no longer returns.
extern "C" void Skarrow_OfferWallVideoProvider_ResetForTests(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OfferWallVideoProvider_ResetForTests);
    auto* statics = Skarrow_OfferWallVideoProvider_Statics(QORV_CLASS("Skarrow.OfferWallVideoProvider"));
    if (OfferWallProvider* kept = statics->instance)
        OfferWallStopWait(kept);
    statics->instance = nullptr;
}

// Requires platform 8 or 11, the iPhone and Android, and the first two offer wall values. The
// third is passed to the plugin as well but may be empty, so it isn't tested.
extern "C" bool Skarrow_OfferWallVideoProvider_CanInitialize(const QorvMethod*)
{
    const int32_t platform = VexelEngine_Application_get_platform_Wrapper(nullptr);
    if (platform != 8 && platform != 11)
        return false;
    return !OfferWallEmpty(Skarrow_AdConfig_get_OfferWallValue1(OfferWallConfig(), nullptr)) &&
           !OfferWallEmpty(Skarrow_AdConfig_get_OfferWallValue2(OfferWallConfig(), nullptr));
}

extern "C" void Skarrow_OfferWallVideoProvider_LogError(QorvString* message, VexelEngine_Object_t* context,
                                                        const QorvMethod*)
{
    GAME_LOG_ERROR(qorv::codegen::NewString(("OfferWallVideoProvider: " + OfferWallUtf8(message)).c_str()), context);
}

// The states are 0 for not connected, 1 for waiting for the connect answer and 2 for connected.
// Initialize moves 0 to 1, and OnConnectResult moves 1 to 2, or back to 0 on failure.
extern "C" bool Skarrow_OfferWallVideoProvider_get_IsInitialized(OfferWallProvider* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->initState == 2;
}

// A constant answer; a null instance still raises through the check.
extern "C" bool Skarrow_OfferWallVideoProvider_get_AllowedWhenRestricted(OfferWallProvider* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    return false;
}

// The connect answer reaches OnConnectResult, so a connection made later makes the provider ready.
extern "C" bool Skarrow_OfferWallVideoProvider_Initialize(OfferWallProvider* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OfferWallVideoProvider_Initialize);
    // A call while connecting returns false and one after connecting returns true, neither
    // starting a second connect. A failed connect returns to state 0, so a later call can try
    // again.
    if (qorv::codegen::NullCheck(self)->initState != 0 || !Skarrow_OfferWallVideoProvider_CanInitialize(nullptr))
        return self->initState == 2;
    // Set before the plugin is contacted, because OnConnectResult ignores an answer in any other
    // state, even one that arrives inside the calls below.
    self->initState = 1;
    // Hooked once per provider. A second attempt after a failed connect would otherwise subscribe
    // again, and each plugin event would then be handled twice.
    if (!self->handlersHooked)
    {
        QorvClass* text = QORV_CLASS("Skarrow.TapjoyTextHandler");
        QorvClass* notice = QORV_CLASS("Skarrow.TapjoyNoticeHandler");
        using T = Skarrow_TapjoyTextHandler_t;
        using N = Skarrow_TapjoyNoticeHandler_t;
        Skarrow_TapjoyPlugin_add_OnConnect(
            OfferWallHandler<T>(text, self, QORV_METHOD("Skarrow.OfferWallVideoProvider::OnConnectResult")), nullptr);
        // The answer to the request that the wait routine makes with GetVideoAd.
        Skarrow_TapjoyPlugin_add_OnFullScreenAdResponse(
            OfferWallHandler<T>(text, self, QORV_METHOD("Skarrow.OfferWallVideoProvider::OnContentResponse")),
            nullptr);
        // Events without a use here get a handler that does nothing.
        Skarrow_TapjoyPlugin_add_OnViewDidAppear(
            OfferWallHandler<T>(text, self, QORV_METHOD("Skarrow.OfferWallVideoProvider::OnIgnoredText")), nullptr);
        // The close is where a reward is paid out, on the evidence that OnVideoCompleted left
        // behind.
        Skarrow_TapjoyPlugin_add_OnViewDidDisappear(
            OfferWallHandler<T>(text, self, QORV_METHOD("Skarrow.OfferWallVideoProvider::OnContentDidDisappear")),
            nullptr);
        Skarrow_TapjoyPlugin_add_OnViewWillAppear(
            OfferWallHandler<T>(text, self, QORV_METHOD("Skarrow.OfferWallVideoProvider::OnContentWillAppear")),
            nullptr);
        Skarrow_TapjoyPlugin_add_OnViewWillDisappear(
            OfferWallHandler<T>(text, self, QORV_METHOD("Skarrow.OfferWallVideoProvider::OnIgnoredText")), nullptr);
        Skarrow_TapjoyPlugin_add_OnVideoAdStart(
            OfferWallHandler<N>(notice, self, QORV_METHOD("Skarrow.OfferWallVideoProvider::OnIgnoredNotice")),
            nullptr);
        Skarrow_TapjoyPlugin_add_OnVideoAdError(
            OfferWallHandler<T>(text, self, QORV_METHOD("Skarrow.OfferWallVideoProvider::OnIgnoredText")), nullptr);
        Skarrow_TapjoyPlugin_add_OnVideoAdCompleted(
            OfferWallHandler<N>(notice, self, QORV_METHOD("Skarrow.OfferWallVideoProvider::OnVideoCompleted")),
            nullptr);
        self->handlersHooked = true;
    }
    // The plugin may have been connected before this provider was hooked. Feeding the result in by
    // hand takes the same path as a real answer, including a load that is pending.
    if (Skarrow_TapjoyPlugin_IsConnected(nullptr))
        Skarrow_OfferWallVideoProvider_OnConnectResult(self, QORV_STRING("success"), nullptr);
    else
        Skarrow_TapjoyPlugin_Init(Skarrow_AdConfig_get_OfferWallValue1(OfferWallConfig(), nullptr),
                                  Skarrow_AdConfig_get_OfferWallValue2(OfferWallConfig(), nullptr),
                                  Skarrow_AdConfig_get_OfferWallValue3(OfferWallConfig(), nullptr), nullptr);
    // True only if the connection already exists or was made during this call; a later answer
    // shows in get_IsInitialized.
    return self->initState == 2;
}

// Ready refers to the connection. Whether a video can be shown is told by get_IsAvailable.
extern "C" bool Skarrow_OfferWallVideoProvider_get_IsReady(OfferWallProvider* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->initState == 2;
}

// Set by a successful content response. It is cleared by a new load, a failed response, a show and
// a completed video.
extern "C" bool Skarrow_OfferWallVideoProvider_get_IsAvailable(OfferWallProvider* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->available;
}

// Becomes true in the routine's first step and false when the wait ends, is cancelled or gets its
// answer.
extern "C" bool Skarrow_OfferWallVideoProvider_get_IsWaiting(OfferWallProvider* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->waiting;
}

extern "C" int32_t Skarrow_OfferWallVideoProvider_get_InitState(OfferWallProvider* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->initState;
}

// True means that the plugin was asked to show the video, not that it has been watched. The flag
// is dropped afterwards, so another show needs a new successful response.
extern "C" bool Skarrow_OfferWallVideoProvider_Show(OfferWallProvider* self, const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->initState != 2 || !self->available)
        return false;
    Skarrow_TapjoyPlugin_ShowVideoAd(nullptr);
    self->available = false;
    return true;
}

// Covers both forms of a load: one remembered while connecting and one whose routine is running.
// It raises no event.
extern "C" void Skarrow_OfferWallVideoProvider_CancelLoad(OfferWallProvider* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->loadPending = false;
    OfferWallStopWait(self);
}

extern "C" bool Skarrow_OfferWallVideoProvider_get_NeedsPreparation(OfferWallProvider* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    return false;
}

extern "C" void Skarrow_OfferWallVideoProvider_Prepare(OfferWallProvider* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

extern "C" void Skarrow_OfferWallVideoProvider_Load(OfferWallProvider* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OfferWallVideoProvider_Load);
    // While connecting, the request is just remembered; several of them become a single load once
    // OnConnectResult succeeds.
    if (qorv::codegen::NullCheck(self)->initState == 1)
    {
        self->loadPending = true;
        return;
    }
    // Before Initialize, or after a failed connect, the request is dropped without an event. A
    // load during a running wait is dropped too, so there is one routine at a time.
    if (self->initState != 2 || self->waiting)
        return;
    auto* routine = qorv::codegen::New<OfferWallWait>(QORV_CLASS("Skarrow.OfferWallWaitRoutine"));
    Skarrow_OfferWallWaitRoutine_ctor(routine, self, nullptr);
    // Must be set before the routine is started: its first step compares this field with itself
    // and would take itself for a replaced routine if the field still held an older one.
    self->waitRoutine = reinterpret_cast<QorvObject*>(routine);
    // The host runs the first step at once, inside this call.
    Skarrow_CoroutineHost_Start(reinterpret_cast<QorvObject*>(routine), nullptr);
}

extern "C" QorvString* Skarrow_OfferWallVideoProvider_get_Name(OfferWallProvider* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->name;
}

extern "C" void Skarrow_OfferWallVideoProvider_set_Name(OfferWallProvider* self, QorvString* value, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->name = value;
}

extern "C" int32_t Skarrow_OfferWallVideoProvider_get_Weight(OfferWallProvider* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->weight;
}

extern "C" void Skarrow_OfferWallVideoProvider_set_Weight(OfferWallProvider* self, int32_t value, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->weight = value;
}

extern "C" int32_t Skarrow_OfferWallVideoProvider_get_Priority(OfferWallProvider* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->priority;
}

extern "C" void Skarrow_OfferWallVideoProvider_set_Priority(OfferWallProvider* self, int32_t value, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->priority = value;
}

// Takes the stamp that the next OnResume subtracts, so the two calls must come in pairs.
extern "C" void Skarrow_OfferWallVideoProvider_OnPause(OfferWallProvider* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->pauseStart = OfferWallNow();
}

extern "C" void Skarrow_OfferWallVideoProvider_OnResume(OfferWallProvider* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->resumeTime = OfferWallNow();
    // Pauses add up over a load: paused at 20 and resumed at 35 adds 15 seconds, and a later pause
    // of 4 makes 19. ReportLoadTime hands the sum to the time calculation.
    self->pausedTotal += self->resumeTime - self->pauseStart;
}

// The paused total starts at zero with each load, so that earlier pauses don't count towards it.
extern "C" void Skarrow_OfferWallVideoProvider_StartLoadTimer(OfferWallProvider* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->loadStart = OfferWallNow();
    self->pausedTotal = 0.0f;
}

// Puts the marker back, after which ReportLoadTime logs nothing until a new load is started.
extern "C" void Skarrow_OfferWallVideoProvider_ResetLoadTimer(OfferWallProvider* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->loadStart = kOfferWallNoLoad;
    self->pausedTotal = 0.0f;
}

extern "C" void Skarrow_OfferWallVideoProvider_ReportLoadTime(OfferWallProvider* self, QorvString* outcome,
                                                              const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OfferWallVideoProvider_ReportLoadTime);
    // Both this and the seconds must be worked out before the timer is reset below, since they
    // read the fields that the reset overwrites.
    const bool measured = qorv::codegen::NullCheck(self)->loadStart > kOfferWallNoLoad;
    const double seconds =
        measured ? adloadtiming::HalfSecondSteps(OfferWallNow(), self->loadStart, self->pausedTotal) : 0.0;
    // Resetting before logging makes one load produce at most one report: a second response
    // without a new load finds no start time and returns below.
    Skarrow_OfferWallVideoProvider_ResetLoadTimer(self, nullptr);
    if (!measured)
        return;
    // Read through the virtual slot and not from the field, so a class that overrides the name is
    // reported under its own.
    QorvString* name =
        qorv::codegen::CallVirtual<QorvString*>(OfferWallBase(self), Skarrow_VideoAdProvider_get_Name_Slot);
    // A name "Tapjoy" with the outcome "Ready" gives the key "TapjoyReadySeconds"; a null name
    // leaves "ReadySeconds".
    const std::string key = OfferWallUtf8(name) + OfferWallUtf8(outcome) + "Seconds";
    Skarrow_AnalyticsTracker_LogEvent(QORV_STRING("VideoAdLoadTime"), qorv::codegen::NewString(key.c_str()),
                                      qorv::codegen::NewString(adloadtiming::SecondsText(seconds).c_str()), nullptr);
}

// The event comes last because its handlers may ask for the next load. By then the old wait must
// be over, or Load would refuse, and the old time must be reported, or the new load's timer would
// be used up.
extern "C" void Skarrow_OfferWallVideoProvider_OnAdAvailable(OfferWallProvider* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OfferWallVideoProvider_OnAdAvailable);
    OfferWallStopWait(qorv::codegen::NullCheck(self));
    Skarrow_OfferWallVideoProvider_ReportLoadTime(self, QORV_STRING("Ready"), nullptr);
    Skarrow_VideoAdProvider_RaiseLoadedEvent(OfferWallBase(self), nullptr);
}

// Keeps the same order as OnAdAvailable. A failed connect also comes through here; no load is
// being timed then, so the event is raised without a report.
extern "C" void Skarrow_OfferWallVideoProvider_OnAdFailed(OfferWallProvider* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OfferWallVideoProvider_OnAdFailed);
    OfferWallStopWait(qorv::codegen::NullCheck(self));
    Skarrow_OfferWallVideoProvider_ReportLoadTime(self, QORV_STRING("Failed"), nullptr);
    Skarrow_VideoAdProvider_RaiseFailedEvent(OfferWallBase(self), QORV_STRING(""), nullptr);
}

// The timer is reset without a report, so a timeout leaves no load time, and a response that comes
// afterwards has none to report either. Subscribers get the unavailable event, not the failed one.
extern "C" void Skarrow_OfferWallVideoProvider_OnWaitTimedOut(OfferWallProvider* self, const QorvMethod*)
{
    OfferWallStopWait(qorv::codegen::NullCheck(self));
    Skarrow_OfferWallVideoProvider_ResetLoadTimer(self, nullptr);
    Skarrow_VideoAdProvider_RaiseUnavailableEvent(OfferWallBase(self), nullptr);
}

// A failed connect fails the load; a made one starts the load asked for meanwhile.
extern "C" void Skarrow_OfferWallVideoProvider_OnConnectResult(OfferWallProvider* self, QorvString* result,
                                                               const QorvMethod*)
{
    // An answer counts just once, while connecting; a repeated or unexpected one changes nothing.
    if (qorv::codegen::NullCheck(self)->initState != 1)
        return;
    // Taken and cleared before anything else runs, because a handler of the failed event may
    // initialise and load again, and that new request must not be erased.
    const bool pending = self->loadPending;
    self->loadPending = false;
    if (OfferWallSuccess(result))
    {
        // The state has to change before Load is called, which would otherwise see a connect still
        // running and merely remember the request again.
        self->initState = 2;
        if (pending)
            Skarrow_OfferWallVideoProvider_Load(self, nullptr);
        return;
    }
    // Back to the start before the event is raised, so a handler may call Initialize at once.
    self->initState = 0;
    Skarrow_OfferWallVideoProvider_OnAdFailed(self, nullptr);
}

extern "C" void Skarrow_OfferWallVideoProvider_OnContentResponse(OfferWallProvider* self, QorvString* result,
                                                                 const QorvMethod*)
{
    if (OfferWallSuccess(result))
    {
        // Set before the event is raised, so a handler can call Show directly. The response may
        // also arrive inside the routine's own request; OnAdAvailable then ends the wait, and the
        // routine notices that right after the call.
        qorv::codegen::NullCheck(self)->available = true;
        Skarrow_OfferWallVideoProvider_OnAdAvailable(self, nullptr);
        return;
    }
    qorv::codegen::NullCheck(self)->available = false;
    Skarrow_OfferWallVideoProvider_OnAdFailed(self, nullptr);
}

extern "C" void Skarrow_OfferWallVideoProvider_OnContentWillAppear(OfferWallProvider* self, QorvString*,
                                                                   const QorvMethod*)
{
    // Clears a completion left from an earlier video, so a view that is closed early earns no
    // reward.
    qorv::codegen::NullCheck(self)->completed = false;
    Skarrow_VideoAdProvider_RaiseStartedEvent(OfferWallBase(self), nullptr);
}

// The reward is taken before anything is raised, so a second close finds none.
extern "C" void Skarrow_OfferWallVideoProvider_OnContentDidDisappear(OfferWallProvider* self, QorvString*,
                                                                     const QorvMethod*)
{
    const bool rewarded = qorv::codegen::NullCheck(self)->completed;
    self->completed = false;
    // Closed is raised before rewarded. The local copy keeps the reward even if a handler of the
    // closed event starts another video.
    Skarrow_VideoAdProvider_RaiseClosedEvent(OfferWallBase(self), nullptr);
    if (rewarded)
        Skarrow_VideoAdProvider_RaiseRewardedEvent(OfferWallBase(self), nullptr);
}

// Raises nothing itself: the completion is remembered until the view disappears, and the reward is
// raised there.
extern "C" void Skarrow_OfferWallVideoProvider_OnVideoCompleted(OfferWallProvider* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->available = false;
    self->completed = true;
}

// Gives the plugin events without a use here a valid target.
extern "C" void Skarrow_OfferWallVideoProvider_OnIgnoredText(OfferWallProvider* self, QorvString*, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

extern "C" void Skarrow_OfferWallVideoProvider_OnIgnoredNotice(OfferWallProvider* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

// The comparison keeps a replaced routine from ending the wait of its successor. The routine calls
// this before it raises, so that OfferWallStopWait finds nothing running and doesn't stop the
// routine from within its own step.
extern "C" void Skarrow_OfferWallVideoProvider_EndWait(OfferWallProvider* self, QorvObject* routine,
                                                       const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->waitRoutine == routine)
        self->waiting = false;
}

// --- OfferWallWaitRoutine -------------------------------------------------------------------------

extern "C" void Skarrow_OfferWallWaitRoutine_ctor(OfferWallWait* self, OfferWallProvider* provider, const QorvMethod*)
{
    // The state is not set here; the first MoveNext relies on it being 0.
    qorv::codegen::NullCheck(self)->provider = provider;
}

// Holds what the last step yielded, the started one-second wait.
extern "C" QorvObject* Skarrow_OfferWallWaitRoutine_get_Current(OfferWallWait* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->current;
}

// One step per resume: the timer's start, the content request and a first test, then a test after
// each second's wait while the count of waits is below the limit. A routine that was stopped or
// replaced meanwhile ends without raising.
extern "C" bool Skarrow_OfferWallWaitRoutine_MoveNext(OfferWallWait* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OfferWallWaitRoutine_MoveNext);
    // The value -1 means finished, 0 not yet run and 1 resumed after a wait. The test comes before
    // the provider is touched, so a finished or disposed routine just returns false.
    if (qorv::codegen::NullCheck(self)->state == -1)
        return false;
    OfferWallProvider* provider = qorv::codegen::NullCheck(self->provider);
    QorvObject* me = reinterpret_cast<QorvObject*>(self);
    if (self->state == 0)
    {
        Skarrow_OfferWallVideoProvider_StartLoadTimer(provider, nullptr);
        // Both flags are set before the request because the response may arrive inside it. Set
        // afterwards, they would wipe out a video just received and revive a wait already ended.
        provider->available = false;
        provider->waiting = true;
        Skarrow_TapjoyPlugin_GetVideoAd(nullptr);
        // Both tests are needed. A handler that loads again during the request leaves the flag
        // true, but for another routine; the comparison detects that.
        if (!provider->waiting || provider->waitRoutine != me)
        {
            self->state = -1;
            return false;
        }
        if (provider->available)
        {
            // The order is fixed: the routine ends, then the wait, and only then the event is
            // raised, since its handlers may start a new load on this provider.
            self->state = -1;
            Skarrow_OfferWallVideoProvider_EndWait(provider, me, nullptr);
            Skarrow_OfferWallVideoProvider_OnAdAvailable(provider, nullptr);
            return false;
        }
        // Read once per load, so a changed setting applies from the next one. With a limit of 0 or
        // less the count test below fails at once, and the load times out in this first step.
        self->limit = Skarrow_OnlineSettings_GetInt(
            Skarrow_OnlineSettings_get_Instance(nullptr), QORV_STRING("TapjoyVideoWaitSeconds"),
            Skarrow_OfferWallVideoProvider_Statics(QORV_CLASS("Skarrow.OfferWallVideoProvider"))->DefaultWaitSeconds,
            nullptr);
        self->count = 0;
    }
    else
    {
        // Between two steps the load may have been cancelled, answered or replaced; whoever did
        // that has seen to the events, so the routine leaves quietly.
        if (!provider->waiting || provider->waitRoutine != me)
        {
            self->state = -1;
            return false;
        }
        if (provider->available)
        {
            self->state = -1;
            Skarrow_OfferWallVideoProvider_EndWait(provider, me, nullptr);
            Skarrow_OfferWallVideoProvider_OnAdAvailable(provider, nullptr);
            return false;
        }
        // Counts the waits that have finished, so it is raised on a resume and not when a wait is
        // started.
        ++self->count;
    }
    // With a limit of 10, the first step waits at count 0 and the resumes at 1 to 9 wait again.
    // The tenth resume makes the count 10 and times out, after ten waits of one second.
    if (self->count < self->limit)
    {
        auto* wait = qorv::codegen::New<Skarrow_RealtimeWait_t>(QORV_CLASS("Skarrow.RealtimeWait"));
        Skarrow_RealtimeWait_ctor(wait, 1.0f, nullptr);
        // The wait is started as a coroutine of its own, and what the host returns for it is
        // yielded as the current value.
        self->current =
            reinterpret_cast<QorvObject*>(Skarrow_CoroutineHost_Start(reinterpret_cast<QorvObject*>(wait), nullptr));
        // Sends the next call into the branch for resumes, so the request is made once per
        // routine.
        self->state = 1;
        return true;
    }
    // The same closing order as for an available video: the routine and its wait are over before
    // the timeout is raised.
    self->state = -1;
    Skarrow_OfferWallVideoProvider_EndWait(provider, me, nullptr);
    Skarrow_OfferWallVideoProvider_OnWaitTimedOut(provider, nullptr);
    return false;
}

// A routine can't be rewound; Load creates a new one each time.
extern "C" void Skarrow_OfferWallWaitRoutine_Reset(OfferWallWait*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

// Ends the routine alone. The provider's waiting flag isn't touched here; OfferWallStopWait and
// EndWait clear it.
extern "C" void Skarrow_OfferWallWaitRoutine_Dispose(OfferWallWait* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->state = -1;
}
