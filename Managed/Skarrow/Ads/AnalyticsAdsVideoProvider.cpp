// Skarrow.AnalyticsAdsVideoProvider and AnalyticsAdsLoadRoutine (AnalyticsAdsVideoProvider.decl).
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
#include "Skarrow/AdConfig.h"
#include "Skarrow/AnalyticsAdsLoadRoutine.h"
#include "Skarrow/AnalyticsAdsVideoProvider.h"
#include "Skarrow/AnalyticsTracker.h"
#include "Skarrow/CoroutineHost.h"
#include "Skarrow/FlurryAdsPlugin.h"
#include "Skarrow/FlurryAdsPluginHandler.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/RealtimeWait.h"
#include "Skarrow/VideoAdProvider.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/Time.h"
#include "Skarrow/AnalyticsAdsVideoProvider.usages.h"

using AnalyticsProvider = Skarrow_AnalyticsAdsVideoProvider_t;
using AnalyticsLoad = Skarrow_AnalyticsAdsLoadRoutine_t;

namespace
{
// Marks startTime as "no load is being timed". It lies below any clock reading, so the
// greater-than test in ReportDuration fails for it and passes for a real start time, even 0.
constexpr float kNoLoadMeasured = -3.4028235e38f;

Skarrow_VideoAdProvider_t* AnalyticsBase(AnalyticsProvider* self)
{
    return reinterpret_cast<Skarrow_VideoAdProvider_t*>(self);
}

float AnalyticsRealtime()
{
    return VexelEngine_Time_get_realtimeSinceStartup_Wrapper(nullptr);
}

// A null string becomes an empty one, so callers can join the result without a test of their own.
std::string AnalyticsUtf8(QorvString* text)
{
    return text == nullptr ? std::string() : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

// Binds the provider as the delegate's target, so the plugin's static events come back to instance
// methods of that provider.
Skarrow_FlurryAdsPluginHandler_t* AnalyticsHandler(QorvClass* delegateClass, AnalyticsProvider* self,
                                                   const QorvMethod* target)
{
    auto* handler = qorv::codegen::New<Skarrow_FlurryAdsPluginHandler_t>(delegateClass);
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(handler),
                                     reinterpret_cast<QorvObject*>(self), target);
    return handler;
}

// The result can be null or empty, which IsAvailable takes to mean that no ad space is configured.
QorvString* AnalyticsAdSpace()
{
    return Skarrow_AdConfig_get_FlurryAdsKey(Skarrow_AdConfig_get_Instance(nullptr), nullptr);
}
} // namespace

// Number of one-second waits a load makes when the online settings give no other count.
extern "C" void Skarrow_AnalyticsAdsVideoProvider_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsAdsVideoProvider_cctor);
    Skarrow_AnalyticsAdsVideoProvider_Statics(QORV_CLASS("Skarrow.AnalyticsAdsVideoProvider"))
        ->DefaultPollCount = 10;
}

extern "C" void Skarrow_AnalyticsAdsVideoProvider_ctor(AnalyticsProvider* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsAdsVideoProvider_ctor);
    Skarrow_VideoAdProvider_ctor(AnalyticsBase(qorv::codegen::NullCheck(self)), nullptr);
    // Set explicitly because a start time of 0 would count as a running measurement, and the first
    // ReportDuration would then log a load that never began.
    self->startTime = kNoLoadMeasured;
    Skarrow_VideoAdProvider_GetIntPairSetting(QORV_STRING("FlurryVideoOrder"), 4, 10, &self->priority,
                                              &self->weight, nullptr);
}

// Creates the provider on first use and stores it only after its constructor has returned, so a
// constructor that raises leaves no half-built instance behind.
extern "C" AnalyticsProvider* Skarrow_AnalyticsAdsVideoProvider_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsAdsVideoProvider_get_Instance);
    QorvClass* klass = QORV_CLASS("Skarrow.AnalyticsAdsVideoProvider");
    if (Skarrow_AnalyticsAdsVideoProvider_Statics(klass)->instance == nullptr)
    {
        auto* made = qorv::codegen::New<AnalyticsProvider>(klass);
        Skarrow_AnalyticsAdsVideoProvider_ctor(made, nullptr);
        Skarrow_AnalyticsAdsVideoProvider_Statics(klass)->instance = made;
    }
    return Skarrow_AnalyticsAdsVideoProvider_Statics(klass)->instance;
}

// Drops the reference only; the next get_Instance call builds a new provider, which has to be
// initialised again.
extern "C" void Skarrow_AnalyticsAdsVideoProvider_ResetForTests(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsAdsVideoProvider_ResetForTests);
    Skarrow_AnalyticsAdsVideoProvider_Statics(QORV_CLASS("Skarrow.AnalyticsAdsVideoProvider"))->instance =
        nullptr;
}

// Needs both plugin support and a non-empty ad space. It is static, so it can be asked before any
// provider exists.
extern "C" bool Skarrow_AnalyticsAdsVideoProvider_IsAvailable(const QorvMethod*)
{
    if (!Skarrow_FlurryAdsPlugin_IsSupported(nullptr))
        return false;
    QorvString* adSpace = AnalyticsAdSpace();
    return adSpace != nullptr && adSpace->length > 0;
}

// A null message still logs the class prefix, followed by nothing.
extern "C" void Skarrow_AnalyticsAdsVideoProvider_LogError(QorvString* message, VexelEngine_Object_t* context,
                                                           const QorvMethod*)
{
    GAME_LOG_ERROR(qorv::codegen::NewString(("AnalyticsAdsVideoProvider: " + AnalyticsUtf8(message)).c_str()),
                   context);
}

extern "C" bool Skarrow_AnalyticsAdsVideoProvider_get_IsInitialized(AnalyticsProvider* self,
                                                                    const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->initialised;
}

// The answer is fixed; the null check is there so that a call on a null provider raises as it does
// for the other members.
extern "C" bool Skarrow_AnalyticsAdsVideoProvider_get_AllowedWhenRestricted(AnalyticsProvider* self,
                                                                            const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    return false;
}

// Returns true whether it did the work now or found it done. The early return also keeps the
// handlers from being added twice, which would deliver each plugin event twice to the same
// provider.
extern "C" bool Skarrow_AnalyticsAdsVideoProvider_Initialize(AnalyticsProvider* self,
                                                             const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsAdsVideoProvider_Initialize);
    if (qorv::codegen::NullCheck(self)->initialised)
        return true;
    QorvClass* handlerClass = QORV_CLASS("Skarrow.FlurryAdsPluginHandler");
    Skarrow_FlurryAdsPlugin_add_AdFetched(
        AnalyticsHandler(handlerClass, self, QORV_METHOD("Skarrow.AnalyticsAdsVideoProvider::OnFetched")),
        nullptr);
    Skarrow_FlurryAdsPlugin_add_FetchFailed(
        AnalyticsHandler(handlerClass, self, QORV_METHOD("Skarrow.AnalyticsAdsVideoProvider::OnFetchFailed")),
        nullptr);
    Skarrow_FlurryAdsPlugin_add_AdDisplayed(
        AnalyticsHandler(handlerClass, self, QORV_METHOD("Skarrow.AnalyticsAdsVideoProvider::OnDisplayed")),
        nullptr);
    Skarrow_FlurryAdsPlugin_add_AdClosed(
        AnalyticsHandler(handlerClass, self, QORV_METHOD("Skarrow.AnalyticsAdsVideoProvider::OnClosedAd")),
        nullptr);
    Skarrow_FlurryAdsPlugin_add_VideoCompleted(
        AnalyticsHandler(handlerClass, self,
                         QORV_METHOD("Skarrow.AnalyticsAdsVideoProvider::OnVideoCompleted")),
        nullptr);
    Skarrow_FlurryAdsPlugin_add_RenderFailed(
        AnalyticsHandler(handlerClass, self,
                         QORV_METHOD("Skarrow.AnalyticsAdsVideoProvider::OnRenderFailed")),
        nullptr);
    // Runs after all six handlers are attached, so an event raised during Init already finds its
    // listener.
    Skarrow_FlurryAdsPlugin_Init(AnalyticsAdSpace(), nullptr);
    // Set last; until then Show refuses to run.
    self->initialised = true;
    return true;
}

// False means nothing was shown: the call came before Initialize, which is logged, or no ad is
// ready, which is not. True means only that the plugin was asked to show; how the show went
// arrives later through OnDisplayed, OnVideoCompleted, OnClosedAd or OnRenderFailed.
extern "C" bool Skarrow_AnalyticsAdsVideoProvider_Show(AnalyticsProvider* self, const QorvMethod*)
{
    if (!qorv::codegen::NullCheck(self)->initialised)
    {
        Skarrow_AnalyticsAdsVideoProvider_LogError(qorv::codegen::NewString("Show before Initialize"),
                                                   nullptr, nullptr);
        return false;
    }
    if (!Skarrow_FlurryAdsPlugin_IsReady(nullptr))
        return false;
    Skarrow_FlurryAdsPlugin_Show(nullptr);
    return true;
}

// A cancelled load ends quietly: StopLoading raises none of the provider's events.
extern "C" void Skarrow_AnalyticsAdsVideoProvider_CancelLoad(AnalyticsProvider* self, const QorvMethod*)
{
    Skarrow_AnalyticsAdsVideoProvider_StopLoading(self, nullptr);
}

// This provider has no preparation step, so the answer is fixed and Prepare below does nothing
// beyond its null check.
extern "C" bool Skarrow_AnalyticsAdsVideoProvider_get_NeedsPreparation(AnalyticsProvider* self,
                                                                       const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    return false;
}

extern "C" void Skarrow_AnalyticsAdsVideoProvider_Prepare(AnalyticsProvider* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

// Drops the result of StartLoading, so a caller can't tell from here whether a load was already
// running.
extern "C" void Skarrow_AnalyticsAdsVideoProvider_Load(AnalyticsProvider* self, const QorvMethod*)
{
    Skarrow_AnalyticsAdsVideoProvider_StartLoading(self, nullptr);
}

extern "C" QorvString* Skarrow_AnalyticsAdsVideoProvider_get_Name(AnalyticsProvider* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->name;
}

extern "C" void Skarrow_AnalyticsAdsVideoProvider_set_Name(AnalyticsProvider* self, QorvString* value,
                                                           const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->name = value;
}

extern "C" int32_t Skarrow_AnalyticsAdsVideoProvider_get_Weight(AnalyticsProvider* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->weight;
}

extern "C" void Skarrow_AnalyticsAdsVideoProvider_set_Weight(AnalyticsProvider* self, int32_t value,
                                                             const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->weight = value;
}

extern "C" int32_t Skarrow_AnalyticsAdsVideoProvider_get_Priority(AnalyticsProvider* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->priority;
}

extern "C" void Skarrow_AnalyticsAdsVideoProvider_set_Priority(AnalyticsProvider* self, int32_t value,
                                                               const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->priority = value;
}

// Pause and resume exist for the load timer: together they measure time that ReportDuration passes
// on as paused time.
extern "C" void Skarrow_AnalyticsAdsVideoProvider_OnPause(AnalyticsProvider* self, const QorvMethod*)
{
    Skarrow_AnalyticsAdsVideoProvider_MarkPause(self, nullptr);
}

extern "C" void Skarrow_AnalyticsAdsVideoProvider_OnResume(AnalyticsProvider* self, const QorvMethod*)
{
    Skarrow_AnalyticsAdsVideoProvider_EndPause(self, nullptr);
}

// The result tells whether a load was already running: true means this call started nothing, false
// means it started a new routine. The loading flag is not set here but by the routine's first
// step.
extern "C" bool Skarrow_AnalyticsAdsVideoProvider_StartLoading(AnalyticsProvider* self,
                                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsAdsVideoProvider_StartLoading);
    if (qorv::codegen::NullCheck(self)->loading)
        return true;
    auto* routine = qorv::codegen::New<AnalyticsLoad>(QORV_CLASS("Skarrow.AnalyticsAdsLoadRoutine"));
    Skarrow_AnalyticsAdsLoadRoutine_ctor(routine, self, nullptr);
    // Must be stored before the host starts the routine. The first step already compares
    // loadRoutine with itself, and with an older value there EndLoad would leave the loading flag
    // set.
    self->loadRoutine = reinterpret_cast<QorvObject*>(routine);
    // The host runs the first step at once, inside this call.
    Skarrow_CoroutineHost_Start(reinterpret_cast<QorvObject*>(routine), nullptr);
    return false;
}

// Does nothing when no load runs. It leaves the timer alone on purpose of its callers: OnReady and
// OnFailed stop first and still need startTime for their report.
extern "C" void Skarrow_AnalyticsAdsVideoProvider_StopLoading(AnalyticsProvider* self, const QorvMethod*)
{
    if (!qorv::codegen::NullCheck(self)->loading)
        return;
    // Cleared before the host is asked to stop, so a step that still runs sees the flag and ends
    // without raising.
    self->loading = false;
    if (QorvObject* routine = self->loadRoutine)
        Skarrow_CoroutineHost_Stop(routine, nullptr);
}

extern "C" bool Skarrow_AnalyticsAdsVideoProvider_get_IsLoading(AnalyticsProvider* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->loading;
}

extern "C" bool Skarrow_AnalyticsAdsVideoProvider_get_IsLoaded(AnalyticsProvider* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->adFetched;
}

extern "C" float Skarrow_AnalyticsAdsVideoProvider_get_StartTime(AnalyticsProvider* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->startTime;
}

extern "C" float Skarrow_AnalyticsAdsVideoProvider_get_PausedTotal(AnalyticsProvider* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->pausedTotal;
}

// Reached from the plugin's fetch event and from the load routine. The loaded event comes last
// because a listener may start another load, whose ResetTimer would overwrite the times before
// they were reported.
extern "C" void Skarrow_AnalyticsAdsVideoProvider_OnReady(AnalyticsProvider* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsAdsVideoProvider_OnReady);
    Skarrow_AnalyticsAdsVideoProvider_StopLoading(self, nullptr);
    Skarrow_AnalyticsAdsVideoProvider_ReportDuration(self, QORV_STRING("Ready"), nullptr);
    Skarrow_VideoAdProvider_RaiseLoadedEvent(AnalyticsBase(self), nullptr);
}

// Same order as OnReady: stop, report, then raise. Listeners get an empty string instead of a null
// error.
extern "C" void Skarrow_AnalyticsAdsVideoProvider_OnFailed(AnalyticsProvider* self, QorvString* error,
                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsAdsVideoProvider_OnFailed);
    Skarrow_AnalyticsAdsVideoProvider_StopLoading(self, nullptr);
    Skarrow_AnalyticsAdsVideoProvider_ReportDuration(self, QORV_STRING("Failed"), nullptr);
    Skarrow_VideoAdProvider_RaiseFailedEvent(AnalyticsBase(self), error != nullptr ? error : QORV_STRING(""),
                                             nullptr);
}

// A timeout logs no load time: the timer is cleared rather than reported. It also raises the
// unavailable event, not the failed one, so listeners can tell the two apart.
extern "C" void Skarrow_AnalyticsAdsVideoProvider_OnTimeout(AnalyticsProvider* self, const QorvMethod*)
{
    Skarrow_AnalyticsAdsVideoProvider_StopLoading(self, nullptr);
    Skarrow_AnalyticsAdsVideoProvider_ClearTimer(self, nullptr);
    Skarrow_VideoAdProvider_RaiseUnavailableEvent(AnalyticsBase(self), nullptr);
}

// Logs how long the current load took, under a key that joins the provider's name, the outcome and
// "Seconds". With the name "Demo" and the outcome "Ready" the key is "DemoReadySeconds"; a null
// name gives "ReadySeconds".
extern "C" void Skarrow_AnalyticsAdsVideoProvider_ReportDuration(AnalyticsProvider* self, QorvString* outcome,
                                                                 const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsAdsVideoProvider_ReportDuration);
    // No load is being timed, either because none began or because this one was already reported
    // or cleared.
    if (!(qorv::codegen::NullCheck(self)->startTime > kNoLoadMeasured))
        return;
    // Computed before the fields below are reset, as it needs the start time and the paused total
    // of this load.
    const double seconds =
        adloadtiming::HalfSecondSteps(AnalyticsRealtime(), self->startTime, self->pausedTotal);
    // Resetting here limits each load to one report; a second outcome for the same load returns at
    // the test above.
    self->startTime = kNoLoadMeasured;
    self->pausedTotal = 0.0f;
    // Goes through the virtual slot, so an override of the name in a derived class is the one that
    // ends up in the key.
    QorvString* name =
        qorv::codegen::CallVirtual<QorvString*>(AnalyticsBase(self), Skarrow_VideoAdProvider_get_Name_Slot);
    const std::string key = AnalyticsUtf8(name) + AnalyticsUtf8(outcome) + "Seconds";
    Skarrow_AnalyticsTracker_LogEvent(QORV_STRING("VideoAdLoadTime"), qorv::codegen::NewString(key.c_str()),
                                      qorv::codegen::NewString(adloadtiming::SecondsText(seconds).c_str()),
                                      nullptr);
}

// Starts a new measurement. The paused total goes back to 0 so that pauses from an earlier load
// aren't counted against this one.
extern "C" void Skarrow_AnalyticsAdsVideoProvider_ResetTimer(AnalyticsProvider* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->startTime = AnalyticsRealtime();
    self->pausedTotal = 0.0f;
}

// Ends the measurement without logging it.
extern "C" void Skarrow_AnalyticsAdsVideoProvider_ClearTimer(AnalyticsProvider* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->startTime = kNoLoadMeasured;
    self->pausedTotal = 0.0f;
}

// Only notes the time; the pause counts once EndPause closes it.
extern "C" void Skarrow_AnalyticsAdsVideoProvider_MarkPause(AnalyticsProvider* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->pauseStart = AnalyticsRealtime();
}

// Expects a MarkPause before it, since it measures from the last pauseStart. A pause from 30.0 to
// 42.5 adds 12.5, and several pauses in one load add up.
extern "C" void Skarrow_AnalyticsAdsVideoProvider_EndPause(AnalyticsProvider* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->pauseEnd = AnalyticsRealtime();
    self->pausedTotal += self->pauseEnd - self->pauseStart;
}

// A fetch event finishes the load at once through OnReady, which stops the routine instead of
// leaving it to notice the ad after its current wait.
extern "C" void Skarrow_AnalyticsAdsVideoProvider_OnFetched(AnalyticsProvider* self, QorvString*,
                                                            const QorvMethod*)
{
    Skarrow_AnalyticsAdsVideoProvider_OnReady(self, nullptr);
    qorv::codegen::NullCheck(self)->adFetched = true;
}

// Passes the plugin's text on only if it contains "fetch" in lower case; any other text, or null,
// becomes an empty error. "fetch timed out" goes through unchanged, while "Fetch error" arrives as
// an empty string.
extern "C" void Skarrow_AnalyticsAdsVideoProvider_OnFetchFailed(AnalyticsProvider* self, QorvString* error,
                                                                const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsAdsVideoProvider_OnFetchFailed);
    qorv::codegen::NullCheck(self)->adFetched = false;
    const bool marked =
        error != nullptr &&
        std::u16string_view(error->chars, size_t(error->length)).find(u"fetch") != std::u16string_view::npos;
    Skarrow_AnalyticsAdsVideoProvider_OnFailed(self, marked ? error : QORV_STRING(""), nullptr);
}

// Leaves adFetched as it is; the ad counts as loaded until it closes or fails to render.
extern "C" void Skarrow_AnalyticsAdsVideoProvider_OnDisplayed(AnalyticsProvider* self, QorvString*,
                                                              const QorvMethod*)
{
    Skarrow_VideoAdProvider_RaiseStartedEvent(AnalyticsBase(qorv::codegen::NullCheck(self)), nullptr);
}

extern "C" void Skarrow_AnalyticsAdsVideoProvider_OnClosedAd(AnalyticsProvider* self, QorvString*,
                                                             const QorvMethod*)
{
    // Cleared before the raise, so a listener that asks for IsLoaded or starts the next load sees
    // the used ad as gone.
    qorv::codegen::NullCheck(self)->adFetched = false;
    Skarrow_VideoAdProvider_RaiseClosedEvent(AnalyticsBase(self), nullptr);
}

// Raises only the reward. The end of the ad is a separate plugin event, handled by OnClosedAd,
// which also clears adFetched.
extern "C" void Skarrow_AnalyticsAdsVideoProvider_OnVideoCompleted(AnalyticsProvider* self, QorvString*,
                                                                   const QorvMethod*)
{
    Skarrow_VideoAdProvider_RaiseRewardedEvent(AnalyticsBase(qorv::codegen::NullCheck(self)), nullptr);
}

// A show that fails to render ends the ad without a reward.
extern "C" void Skarrow_AnalyticsAdsVideoProvider_OnRenderFailed(AnalyticsProvider* self, QorvString*,
                                                                 const QorvMethod*)
{
    // The closed event is used here as well, so code that waits for a show to end hears of it in
    // the same way as after a normal close.
    qorv::codegen::NullCheck(self)->adFetched = false;
    Skarrow_VideoAdProvider_RaiseClosedEvent(AnalyticsBase(self), nullptr);
}

// Lets a routine clear the loading flag only while it is still the provider's current one; a
// replaced routine must not mark the newer load as finished. Unlike StopLoading it doesn't call
// the host.
extern "C" void Skarrow_AnalyticsAdsVideoProvider_EndLoad(AnalyticsProvider* self, QorvObject* routine,
                                                          const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->loadRoutine == routine)
        self->loading = false;
}

// --- AnalyticsAdsLoadRoutine -------------------------------------------------------------------------

extern "C" void Skarrow_AnalyticsAdsLoadRoutine_ctor(AnalyticsLoad* self, AnalyticsProvider* provider,
                                                     const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->provider = provider;
}

// Holds what the host returned for the last one-second wait, or its initial value before the first
// wait.
extern "C" QorvObject* Skarrow_AnalyticsAdsLoadRoutine_get_Current(AnalyticsLoad* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->current;
}

// One step per resume: the start of the load and the fetch, then a test for a fetched ad after
// each second's wait while the count of waits is below the limit. A routine that was stopped or
// replaced meanwhile ends without raising.
extern "C" bool Skarrow_AnalyticsAdsLoadRoutine_MoveNext(AnalyticsLoad* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsAdsLoadRoutine_MoveNext);
    // State 0 is a routine not yet started, 1 one that has waited at least once, and -1 one that
    // has ended and stays ended.
    if (qorv::codegen::NullCheck(self)->state == -1)
        return false;
    AnalyticsProvider* provider = qorv::codegen::NullCheck(self->provider);
    QorvObject* me = reinterpret_cast<QorvObject*>(self);
    if (self->state == 0)
    {
        // Timer and flags are set before anything below can raise an event, so listeners see a
        // load in progress and can cancel it.
        Skarrow_AnalyticsAdsVideoProvider_ResetTimer(provider, nullptr);
        provider->loading = true;
        provider->adFetched = false;
        const int32_t platform = VexelEngine_Application_get_platform_Wrapper(nullptr);
        if (platform == 7 || platform == 0)
        {
            // The failure is raised directly, not through OnFailed, so the load isn't stopped and
            // no time is logged. Unless a listener ends or replaces the load, the step carries on
            // below.
            Skarrow_VideoAdProvider_RaiseFailedEvent(AnalyticsBase(provider), QORV_STRING(""), nullptr);
            // Both tests are needed. A listener that cancels clears loading, but one that cancels
            // and then loads again leaves it true with a different routine in loadRoutine.
            if (!provider->loading || provider->loadRoutine != me)
            {
                self->state = -1;
                return false;
            }
        }
        // An ad is already there, so the load ends in its first step, without a fetch or a wait.
        if (Skarrow_FlurryAdsPlugin_IsReady(nullptr))
        {
            self->state = -1;
            // EndLoad comes before OnReady so that the StopLoading inside OnReady finds nothing to
            // stop; otherwise it would ask the host to stop the routine that is running this very
            // step.
            Skarrow_AnalyticsAdsVideoProvider_EndLoad(provider, me, nullptr);
            Skarrow_AnalyticsAdsVideoProvider_OnReady(provider, nullptr);
            return false;
        }
        Skarrow_FlurryAdsPlugin_Fetch(nullptr);
        // Read once per load, so a changed setting takes effect with the next load. With a limit
        // of 0 or less the routine makes no wait and times out in this same step, right after the
        // fetch.
        self->limit = Skarrow_OnlineSettings_GetInt(
            Skarrow_OnlineSettings_get_Instance(nullptr), QORV_STRING("FlurryVideoPolls"),
            Skarrow_AnalyticsAdsVideoProvider_Statics(QORV_CLASS("Skarrow.AnalyticsAdsVideoProvider"))
                ->DefaultPollCount,
            nullptr);
        self->count = 0;
    }
    else
    {
        if (!provider->loading || provider->loadRoutine != me)
        {
            self->state = -1;
            return false;
        }
        // Tested before the count goes up, so an ad that arrives during the last allowed wait
        // still counts as loaded and not as a timeout.
        if (provider->adFetched)
        {
            self->state = -1;
            Skarrow_AnalyticsAdsVideoProvider_EndLoad(provider, me, nullptr);
            Skarrow_AnalyticsAdsVideoProvider_OnReady(provider, nullptr);
            return false;
        }
        // Counts finished waits. With a limit of 10, waits begin at counts 0 to 9; the resume
        // after the tenth makes it 10, and the load times out after about ten seconds.
        ++self->count;
    }
    if (self->count < self->limit)
    {
        auto* wait = qorv::codegen::New<Skarrow_RealtimeWait_t>(QORV_CLASS("Skarrow.RealtimeWait"));
        Skarrow_RealtimeWait_ctor(wait, 1.0f, nullptr);
        // The wait is itself a routine on the host, and what Start returns for it becomes the
        // value that get_Current hands out.
        self->current = reinterpret_cast<QorvObject*>(
            Skarrow_CoroutineHost_Start(reinterpret_cast<QorvObject*>(wait), nullptr));
        self->state = 1;
        return true;
    }
    self->state = -1;
    // Same order as in the ready case: the flag is cleared first, so OnTimeout has no routine left
    // to stop.
    Skarrow_AnalyticsAdsVideoProvider_EndLoad(provider, me, nullptr);
    Skarrow_AnalyticsAdsVideoProvider_OnTimeout(provider, nullptr);
    return false;
}

// A load routine can't be rewound; a new load gets a new routine from StartLoading.
extern "C" void Skarrow_AnalyticsAdsLoadRoutine_Reset(AnalyticsLoad*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

// Makes later MoveNext calls return false. The provider's loading flag isn't touched, which is
// left to StopLoading and EndLoad.
extern "C" void Skarrow_AnalyticsAdsLoadRoutine_Dispose(AnalyticsLoad* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->state = -1;
}
