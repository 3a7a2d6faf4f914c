// Skarrow.InMobiVideoProvider and InMobiVideoWaitRoutine (InMobiVideoProvider.decl).
//
// The wrapper's events and the provider's events are script code that may destroy anything; the
// provider is a plain object kept by its class, so only the routine's own fields are read again
// after a raise, and the routine ends after it raises.
#include <cstdint>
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
#include "Skarrow/DeviceUtility.h"
#include "Skarrow/InMobiVideoProvider.h"
#include "Skarrow/InMobiVideoWaitRoutine.h"
#include "Skarrow/InmobiAdHandler.h"
#include "Skarrow/InmobiAds.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/RealtimeWait.h"
#include "Skarrow/VideoAdProvider.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/Time.h"
#include "Skarrow/InMobiVideoProvider.usages.h"

using InMobiVideo = Skarrow_InMobiVideoProvider_t;
using InMobiVideoWait = Skarrow_InMobiVideoWaitRoutine_t;

namespace
{
// The lowest finite float marks a timer that is not running. Any clock reading is greater, so
// ReportDuration can tell the two apart with one comparison, and a start at time 0 still counts as
// measured.
constexpr float kInMobiNoLoad = -3.4028235e38f;
// Must spell the same text as InMobiVideoKindText, because the provider passes that text to its
// own handlers, which compare it with this one.
constexpr std::u16string_view kInMobiVideoKind = u"InMobiVideo";

// Casts without a test; the provider's layout must begin with the base's fields, and callers check
// for null.
Skarrow_VideoAdProvider_t* InMobiVideoBase(InMobiVideo* self)
{
    return reinterpret_cast<Skarrow_VideoAdProvider_t*>(self);
}

// The one clock for start, pause, resume and end, so their differences can be added and
// subtracted.
float InMobiVideoNow()
{
    return VexelEngine_Time_get_realtimeSinceStartup_Wrapper(nullptr);
}

// Null becomes an empty text, so log lines and event keys can be joined without further tests.
std::string InMobiVideoUtf8(QorvString* text)
{
    return text == nullptr ? std::string() : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

bool InMobiVideoEmpty(QorvString* text)
{
    return text == nullptr || text->length == 0;
}

// The interstitial adapter listens to the same wrapper events with the key "InMobiInterstitial";
// this exact comparison keeps its ads out of the video handlers. A null key is foreign.
bool InMobiVideoOwnKind(QorvString* kind)
{
    return kind != nullptr && std::u16string_view(kind->chars, size_t(kind->length)) == kInMobiVideoKind;
}

QorvString* InMobiVideoAccount()
{
    return Skarrow_AdConfig_get_InMobiAccountId(Skarrow_AdConfig_get_Instance(nullptr), nullptr);
}

// Makes a new runtime string on each call. It serves as the key for the wrapper and as the
// argument when the provider calls its own handlers.
QorvString* InMobiVideoKindText()
{
    return qorv::codegen::NewString("InMobiVideo");
}

// Ties a provider method to a wrapper event. The method has to take the event's key text, as the
// untyped method pointer is not checked against the event.
Skarrow_InmobiAdHandler_t* InMobiVideoHandler(QorvClass* handlerClass, InMobiVideo* self,
                                              const QorvMethod* target)
{
    auto* handler = qorv::codegen::New<Skarrow_InmobiAdHandler_t>(handlerClass);
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(handler),
                                     reinterpret_cast<QorvObject*>(self), target);
    return handler;
}

// These six characters are the whole set; other Unicode spaces, such as the no-break space, make
// the number unreadable.
bool InMobiVideoBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f';
}

// The text as a 32-bit integer the way the script runtime's integer parse reads it (blanks around,
// an optional sign, decimal digits); false for anything else or a number out of range.
bool InMobiVideoParseInt(std::u16string_view text, int64_t& value)
{
    while (!text.empty() && InMobiVideoBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && InMobiVideoBlank(text.back()))
        text.remove_suffix(1);
    bool negative = false;
    // One sign at most is taken. In "--5" the second sign fails the digit test, and so does the
    // blank in "- 5".
    if (!text.empty() && (text.front() == u'-' || text.front() == u'+'))
    {
        negative = text.front() == u'-';
        text.remove_prefix(1);
    }
    // Catches an empty text, one of blanks only and a sign with no digits, which would otherwise
    // read as 0.
    if (text.empty())
        return false;
    int64_t result = 0;
    for (char16_t c : text)
    {
        if (c < u'0' || c > u'9')
            return false;
        result = result * 10 + (c - u'0');
        // The bound is 2147483648, one above the largest positive value, because the sign is
        // applied later and -2147483648 is valid. Leaving here also keeps a long run of digits
        // from overflowing the 64-bit result.
        if (result > int64_t(INT32_MAX) + 1)
            return false;
    }
    // The range is settled once the sign is known: "-2147483648" passes and "2147483648" fails.
    // The value may be written even when false is returned, so use it only after true.
    value = negative ? -result : result;
    return value >= INT32_MIN && value <= INT32_MAX;
}

// The system version's first dot-separated part is a number below 8.
bool InMobiVideoSystemTooOld()
{
    QorvString* version = Skarrow_DeviceUtility_GetOSVersion(nullptr);
    if (version == nullptr)
        return false;
    std::u16string_view text(version->chars, size_t(version->length));
    const size_t dot = text.find(u'.');
    int64_t major = 0;
    // Without a dot the whole text is the first part. "7.1.2" gives 7 and is too old, "10" gives
    // 10 and is not, and "v7.0" cannot be read and so is not called too old either.
    return InMobiVideoParseInt(dot == std::u16string_view::npos ? text : text.substr(0, dot), major) &&
           major < 8;
}
} // namespace

// Sets the fallback number of one-second waits, passed along when the wait routine reads
// InMobiVideoWaitSeconds.
extern "C" void Skarrow_InMobiVideoProvider_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_InMobiVideoProvider_cctor);
    Skarrow_InMobiVideoProvider_Statics(QORV_CLASS("Skarrow.InMobiVideoProvider"))->DefaultMaxWaitSeconds = 10;
}

extern "C" void Skarrow_InMobiVideoProvider_ctor(InMobiVideo* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_InMobiVideoProvider_ctor);
    Skarrow_VideoAdProvider_ctor(InMobiVideoBase(qorv::codegen::NullCheck(self)), nullptr);
    // Needed before any load: a start of 0 would look like a running timer, and a failure raised
    // before initialization would then log a false load time.
    self->timerStart = kInMobiNoLoad;
    // Fills priority and weight through their addresses in one call, with 3 and 50 passed in the
    // same order.
    Skarrow_VideoAdProvider_GetIntPairSetting(QORV_STRING("InMobiVideoOrder"), 3, 50, &self->priority,
                                              &self->weight, nullptr);
}

// Builds the provider on first use and stores it only when its constructor has returned, so a
// constructor that raised leaves nothing half made in the static.
extern "C" InMobiVideo* Skarrow_InMobiVideoProvider_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_InMobiVideoProvider_get_Instance);
    QorvClass* klass = QORV_CLASS("Skarrow.InMobiVideoProvider");
    if (Skarrow_InMobiVideoProvider_Statics(klass)->instance == nullptr)
    {
        auto* made = qorv::codegen::New<InMobiVideo>(klass);
        Skarrow_InMobiVideoProvider_ctor(made, nullptr);
        Skarrow_InMobiVideoProvider_Statics(klass)->instance = made;
    }
    return Skarrow_InMobiVideoProvider_Statics(klass)->instance;
}

extern "C" void Skarrow_InMobiVideoProvider_ResetForTests(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_InMobiVideoProvider_ResetForTests);
    auto* statics = Skarrow_InMobiVideoProvider_Statics(QORV_CLASS("Skarrow.InMobiVideoProvider"));
    // A running wait is cancelled first; otherwise its routine would go on testing and raise
    // events on a provider that get_Instance no longer returns.
    if (InMobiVideo* kept = statics->instance)
        Skarrow_InMobiVideoProvider_CancelLoad(kept, nullptr);
    statics->instance = nullptr;
}

extern "C" QorvString* Skarrow_InMobiVideoProvider_get_PlacementId(const QorvMethod*)
{
    return Skarrow_AdConfig_get_InMobiVideoPlacementId(Skarrow_AdConfig_get_Instance(nullptr), nullptr);
}

// An unreadable version counts as new enough.
extern "C" bool Skarrow_InMobiVideoProvider_IsAvailable(const QorvMethod*)
{
    // The tests run from the wrapper's support through the two ids to the device, and the first
    // that fails ends the check.
    if (!Skarrow_InmobiAds_IsSupported(nullptr))
        return false;
    if (InMobiVideoEmpty(Skarrow_InMobiVideoProvider_get_PlacementId(nullptr)) ||
        InMobiVideoEmpty(InMobiVideoAccount()))
        return false;
    // The API level is asked for only on platform 11. There level 15 is refused and 16 is the
    // first accepted.
    if (VexelEngine_Application_get_platform_Wrapper(nullptr) == 11 &&
        Skarrow_DeviceUtility_GetAndroidApiLevel(nullptr) <= 15)
        return false;
    return !InMobiVideoSystemTooOld();
}

extern "C" void Skarrow_InMobiVideoProvider_LogError(QorvString* message, VexelEngine_Object_t* context,
                                                     const QorvMethod*)
{
    GAME_LOG_ERROR(qorv::codegen::NewString(("InMobiVideoProvider: " + InMobiVideoUtf8(message)).c_str()),
                   context);
}

extern "C" bool Skarrow_InMobiVideoProvider_get_IsInitialized(InMobiVideo* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->initialised;
}

extern "C" bool Skarrow_InMobiVideoProvider_get_AllowedWhenRestricted(InMobiVideo* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    return true;
}

// Hooks the events and starts the wrapper once. It does not call IsAvailable, so a caller that
// cares must ask that first; the result is true on both paths.
extern "C" bool Skarrow_InMobiVideoProvider_Initialize(InMobiVideo* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_InMobiVideoProvider_Initialize);
    // The early return also keeps the handlers from being added a second time, which would double
    // each event.
    if (qorv::codegen::NullCheck(self)->initialised)
        return true;
    QorvClass* handlerClass = QORV_CLASS("Skarrow.InmobiAdHandler");
    // The handlers go in before the wrapper is started, so events raised during the start reach
    // them.
    Skarrow_InmobiAds_add_DidCacheAd(
        InMobiVideoHandler(handlerClass, self, QORV_METHOD("Skarrow.InMobiVideoProvider::OnAdCached")), nullptr);
    Skarrow_InmobiAds_add_DidFailToLoadAd(
        InMobiVideoHandler(handlerClass, self, QORV_METHOD("Skarrow.InMobiVideoProvider::OnAdFailed")), nullptr);
    Skarrow_InmobiAds_add_WillShowAd(
        InMobiVideoHandler(handlerClass, self, QORV_METHOD("Skarrow.InMobiVideoProvider::OnWillShowAd")),
        nullptr);
    Skarrow_InmobiAds_add_DidDismissAd(
        InMobiVideoHandler(handlerClass, self, QORV_METHOD("Skarrow.InMobiVideoProvider::OnAdDismissed")),
        nullptr);
    Skarrow_InmobiAds_add_DidCompleteIncentive(
        InMobiVideoHandler(handlerClass, self,
                           QORV_METHOD("Skarrow.InMobiVideoProvider::OnIncentiveCompleted")),
        nullptr);
    Skarrow_InmobiAds_Init(InMobiVideoAccount(), nullptr);
    self->initialised = true;
    self->rewardPending = false;
    return true;
}

extern "C" bool Skarrow_InMobiVideoProvider_get_IsReady(InMobiVideo* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    return Skarrow_InmobiAds_HasCachedAd(InMobiVideoKindText(), Skarrow_InMobiVideoProvider_get_PlacementId(nullptr),
                                         nullptr);
}

// Returns true once the show has been requested; starting, reward and closing are reported by the
// handlers.
extern "C" bool Skarrow_InMobiVideoProvider_Show(InMobiVideo* self, const QorvMethod*)
{
    // Cleared even when the show is then refused, so an old reward is not paid out at the next
    // dismissal.
    qorv::codegen::NullCheck(self)->rewardPending = false;
    if (!self->initialised || !Skarrow_InMobiVideoProvider_get_IsReady(self, nullptr))
        return false;
    Skarrow_InmobiAds_ShowAd(InMobiVideoKindText(), Skarrow_InMobiVideoProvider_get_PlacementId(nullptr), nullptr);
    return true;
}

// Ends a running wait without raising anything. The timer is left alone, because the handlers that
// call this still need its start for ReportDuration.
extern "C" void Skarrow_InMobiVideoProvider_CancelLoad(InMobiVideo* self, const QorvMethod*)
{
    if (!qorv::codegen::NullCheck(self)->waiting)
        return;
    // Cleared before the stop, so a routine that is resumed anyway sees it and ends.
    self->waiting = false;
    if (QorvObject* routine = self->waitRoutine)
        Skarrow_CoroutineHost_Stop(routine, nullptr);
}

extern "C" bool Skarrow_InMobiVideoProvider_get_NeedsPreparation(InMobiVideo* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    return false;
}

// Nothing to prepare, in line with get_NeedsPreparation; only a null provider is caught.
extern "C" void Skarrow_InMobiVideoProvider_Prepare(InMobiVideo* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

extern "C" void Skarrow_InMobiVideoProvider_Load(InMobiVideo* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_InMobiVideoProvider_Load);
    if (!qorv::codegen::NullCheck(self)->initialised)
    {
        // Takes the same path as a failure from the wrapper, using the provider's own key to pass
        // the handler's test. With no timer running, no duration is logged.
        Skarrow_InMobiVideoProvider_OnAdFailed(self, InMobiVideoKindText(), nullptr);
        return;
    }
    // The running wait already covers this load, so there is no second request and no second timer
    // start.
    if (self->waiting)
        return;
    Skarrow_InmobiAds_CacheAd(InMobiVideoKindText(), Skarrow_InMobiVideoProvider_get_PlacementId(nullptr), nullptr);
    auto* routine = qorv::codegen::New<InMobiVideoWait>(QORV_CLASS("Skarrow.InMobiVideoWaitRoutine"));
    Skarrow_InMobiVideoWaitRoutine_ctor(routine, self, nullptr);
    // Stored before the start because the first step may already call EndWait, which clears
    // waiting only for the routine held here. With an old pointer, the flag would stay true and
    // block later loads.
    self->waitRoutine = reinterpret_cast<QorvObject*>(routine);
    // The host runs the first step at once, inside this call.
    Skarrow_CoroutineHost_Start(reinterpret_cast<QorvObject*>(routine), nullptr);
}

extern "C" QorvString* Skarrow_InMobiVideoProvider_get_Name(InMobiVideo* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->name;
}

extern "C" void Skarrow_InMobiVideoProvider_set_Name(InMobiVideo* self, QorvString* value, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->name = value;
}

extern "C" int32_t Skarrow_InMobiVideoProvider_get_Weight(InMobiVideo* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->weight;
}

// Stored unchecked in place of the value read from InMobiVideoOrder; the priority setter does the
// same.
extern "C" void Skarrow_InMobiVideoProvider_set_Weight(InMobiVideo* self, int32_t value, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->weight = value;
}

extern "C" int32_t Skarrow_InMobiVideoProvider_get_Priority(InMobiVideo* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->priority;
}

extern "C" void Skarrow_InMobiVideoProvider_set_Priority(InMobiVideo* self, int32_t value, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->priority = value;
}

extern "C" void Skarrow_InMobiVideoProvider_OnPause(InMobiVideo* self, const QorvMethod*)
{
    Skarrow_InMobiVideoProvider_PauseTimer(self, nullptr);
}

extern "C" void Skarrow_InMobiVideoProvider_OnResume(InMobiVideo* self, const QorvMethod*)
{
    Skarrow_InMobiVideoProvider_ResumeTimer(self, nullptr);
}

extern "C" bool Skarrow_InMobiVideoProvider_get_IsWaiting(InMobiVideo* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->waiting;
}

extern "C" bool Skarrow_InMobiVideoProvider_get_RewardPending(InMobiVideo* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->rewardPending;
}

// Pauses from before this load are dropped along with the old start, so they do not shorten its
// measured time.
extern "C" void Skarrow_InMobiVideoProvider_StartTimer(InMobiVideo* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->timerStart = InMobiVideoNow();
    self->pausedTotal = 0.0f;
}

// Puts back the marker for no running timer, after which ReportDuration logs nothing until the
// next start.
extern "C" void Skarrow_InMobiVideoProvider_ResetTimer(InMobiVideo* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->timerStart = kInMobiNoLoad;
    self->pausedTotal = 0.0f;
}

// Notes only when the pause began; nothing is added until the matching ResumeTimer. A second pause
// without a resume replaces the first.
extern "C" void Skarrow_InMobiVideoProvider_PauseTimer(InMobiVideo* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->pauseStart = InMobiVideoNow();
}

extern "C" void Skarrow_InMobiVideoProvider_ResumeTimer(InMobiVideo* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->resumeTime = InMobiVideoNow();
    // Adds the length of this pause to those before it. A pause at 12 and a resume at 15 add 3
    // seconds, which ReportDuration hands over to be left out of the load time.
    self->pausedTotal += self->resumeTime - self->pauseStart;
}

// Logs how long the load took, under a key made from the provider's name and the outcome, and
// stops the timer.
extern "C" void Skarrow_InMobiVideoProvider_ReportDuration(InMobiVideo* self, QorvString* outcome,
                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_InMobiVideoProvider_ReportDuration);
    // Kept in a local because the reset below wipes the start it depends on.
    const bool measured = qorv::codegen::NullCheck(self)->timerStart > kInMobiNoLoad;
    const double seconds = measured ? adloadtiming::HalfSecondSteps(InMobiVideoNow(), self->timerStart,
                                                                    self->pausedTotal)
                                    : 0.0;
    // Reset in both cases and before logging, so a second outcome for the same load finds no timer
    // and logs nothing.
    Skarrow_InMobiVideoProvider_ResetTimer(self, nullptr);
    if (!measured)
        return;
    // Called through the virtual slot, so an overriding name is the one used.
    QorvString* name =
        qorv::codegen::CallVirtual<QorvString*>(InMobiVideoBase(self), Skarrow_VideoAdProvider_get_Name_Slot);
    // A name of "Video" and the outcome "Ready" give "VideoReadySeconds"; a null name gives
    // "ReadySeconds".
    const std::string key = InMobiVideoUtf8(name) + InMobiVideoUtf8(outcome) + "Seconds";
    Skarrow_AnalyticsTracker_LogEvent(QORV_STRING("VideoAdLoadTime"), qorv::codegen::NewString(key.c_str()),
                                      qorv::codegen::NewString(adloadtiming::SecondsText(seconds).c_str()),
                                      nullptr);
}

// Reached both from the wrapper's event and from the wait routine. It does not test waiting, so a
// video cached after the wait ended is still reported as loaded.
extern "C" void Skarrow_InMobiVideoProvider_OnAdCached(InMobiVideo* self, QorvString* kind,
                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_InMobiVideoProvider_OnAdCached);
    if (!InMobiVideoOwnKind(kind))
        return;
    // Stops the routine when the wrapper's event came first. When the routine itself calls,
    // waiting is already false and this does nothing.
    Skarrow_InMobiVideoProvider_CancelLoad(self, nullptr);
    // Must come before the raise: a handler may start a new load, which restarts the timer, and
    // the report would then measure that load instead.
    Skarrow_InMobiVideoProvider_ReportDuration(self, QORV_STRING("Ready"), nullptr);
    Skarrow_VideoAdProvider_RaiseLoadedEvent(InMobiVideoBase(self), nullptr);
}

// The network's own failure text is not passed on.
extern "C" void Skarrow_InMobiVideoProvider_OnAdFailed(InMobiVideo* self, QorvString* kind,
                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_InMobiVideoProvider_OnAdFailed);
    if (!InMobiVideoOwnKind(kind))
        return;
    // The same order as for a cached video: end the wait, log the time, then raise, so that a
    // handler can load again at once.
    Skarrow_InMobiVideoProvider_CancelLoad(self, nullptr);
    Skarrow_InMobiVideoProvider_ReportDuration(self, QORV_STRING("Failed"), nullptr);
    Skarrow_VideoAdProvider_RaiseFailedEvent(InMobiVideoBase(self), QORV_STRING(""), nullptr);
}

extern "C" void Skarrow_InMobiVideoProvider_OnWillShowAd(InMobiVideo* self, QorvString* kind, const QorvMethod*)
{
    if (InMobiVideoOwnKind(kind))
        Skarrow_VideoAdProvider_RaiseStartedEvent(InMobiVideoBase(qorv::codegen::NullCheck(self)), nullptr);
}

// The pending reward is taken before anything is raised, so a handler's new show starts clean.
extern "C" void Skarrow_InMobiVideoProvider_OnAdDismissed(InMobiVideo* self, QorvString* kind, const QorvMethod*)
{
    if (!InMobiVideoOwnKind(kind))
        return;
    const bool rewarded = qorv::codegen::NullCheck(self)->rewardPending;
    self->rewardPending = false;
    // The reward is raised before the closing, the reverse of the Chartboost provider, so
    // listeners shared by both must not rely on one order.
    if (rewarded)
        Skarrow_VideoAdProvider_RaiseRewardedEvent(InMobiVideoBase(self), nullptr);
    Skarrow_VideoAdProvider_RaiseClosedEvent(InMobiVideoBase(self), nullptr);
}

// Only notes that the reward was earned; it is raised when the ad is dismissed. A new show clears
// it.
extern "C" void Skarrow_InMobiVideoProvider_OnIncentiveCompleted(InMobiVideo* self, QorvString* kind,
                                                                 const QorvMethod*)
{
    if (InMobiVideoOwnKind(kind))
        qorv::codegen::NullCheck(self)->rewardPending = true;
}

// The wait routine calls this with the provider's own key when its waits run out; Initialize does
// not hook it to a wrapper event.
extern "C" void Skarrow_InMobiVideoProvider_OnAdUnavailable(InMobiVideo* self, QorvString* kind,
                                                            const QorvMethod*)
{
    if (!InMobiVideoOwnKind(kind))
        return;
    Skarrow_InMobiVideoProvider_CancelLoad(self, nullptr);
    // Reset without a report, so a wait that ran out is not logged as a load time.
    Skarrow_InMobiVideoProvider_ResetTimer(self, nullptr);
    Skarrow_VideoAdProvider_RaiseUnavailableEvent(InMobiVideoBase(self), nullptr);
}

extern "C" void Skarrow_InMobiVideoProvider_EndWait(InMobiVideo* self, QorvObject* routine, const QorvMethod*)
{
    // Only the current routine may end the wait; one that was replaced must not clear its
    // successor's flag.
    if (qorv::codegen::NullCheck(self)->waitRoutine == routine)
        self->waiting = false;
}

// --- InMobiVideoWaitRoutine ------------------------------------------------------------------------

extern "C" void Skarrow_InMobiVideoWaitRoutine_ctor(InMobiVideoWait* self, InMobiVideo* provider,
                                                    const QorvMethod*)
{
    // The timer and the waiting flag are left to the first MoveNext, so creating a routine alone
    // changes nothing in the provider.
    qorv::codegen::NullCheck(self)->provider = provider;
}

extern "C" QorvObject* Skarrow_InMobiVideoWaitRoutine_get_Current(InMobiVideoWait* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->current;
}

// One step per resume: the timer's start and a first test, then a test after each second's wait
// while the count of waits is below the limit. A routine that was stopped or replaced meanwhile
// ends without raising. Before it raises, the routine marks the wait ended, so the handler's stop
// does not stop the routine that runs it.
extern "C" bool Skarrow_InMobiVideoWaitRoutine_MoveNext(InMobiVideoWait* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_InMobiVideoWaitRoutine_MoveNext);
    // State -1 means ended, 0 not yet started and 1 waiting. An ended routine returns here without
    // looking at its provider.
    if (qorv::codegen::NullCheck(self)->state == -1)
        return false;
    InMobiVideo* provider = qorv::codegen::NullCheck(self->provider);
    QorvObject* me = reinterpret_cast<QorvObject*>(self);
    if (self->state == 0)
    {
        // The timer starts before the first test, so a video that is already cached is also
        // reported, with a time close to zero.
        Skarrow_InMobiVideoProvider_StartTimer(provider, nullptr);
        provider->waiting = true;
        if (Skarrow_InMobiVideoProvider_get_IsReady(provider, nullptr))
        {
            // The state is set before the handler runs. Its listeners may load again and put a new
            // routine in this one's place, and this one must not take another step.
            self->state = -1;
            Skarrow_InMobiVideoProvider_EndWait(provider, me, nullptr);
            Skarrow_InMobiVideoProvider_OnAdCached(provider, InMobiVideoKindText(), nullptr);
            return false;
        }
        // The limit is fixed for the whole wait; a changed setting applies from the next load.
        self->limit = Skarrow_OnlineSettings_GetInt(
            Skarrow_OnlineSettings_get_Instance(nullptr), QORV_STRING("InMobiVideoWaitSeconds"),
            Skarrow_InMobiVideoProvider_Statics(QORV_CLASS("Skarrow.InMobiVideoProvider"))->DefaultMaxWaitSeconds,
            nullptr);
        self->count = 0;
    }
    else
    {
        if (!provider->waiting || provider->waitRoutine != me)
        {
            // The flag is left as it is: it is already false or belongs to a newer routine.
            self->state = -1;
            return false;
        }
        // Comes before the count is raised, so a video that arrived during the last wait is still
        // accepted.
        if (Skarrow_InMobiVideoProvider_get_IsReady(provider, nullptr))
        {
            self->state = -1;
            Skarrow_InMobiVideoProvider_EndWait(provider, me, nullptr);
            Skarrow_InMobiVideoProvider_OnAdCached(provider, InMobiVideoKindText(), nullptr);
            return false;
        }
        ++self->count;
    }
    // With a limit of 3 the counts 0, 1 and 2 each start a wait, and at 3 the wait is over: four
    // tests in about three seconds. A limit of 0 or less gives up on the first step.
    if (self->count < self->limit)
    {
        auto* wait = qorv::codegen::New<Skarrow_RealtimeWait_t>(QORV_CLASS("Skarrow.RealtimeWait"));
        Skarrow_RealtimeWait_ctor(wait, 1.0f, nullptr);
        // The host runs the one-second wait as a routine of its own; what it returns is offered
        // through get_Current.
        self->current = reinterpret_cast<QorvObject*>(
            Skarrow_CoroutineHost_Start(reinterpret_cast<QorvObject*>(wait), nullptr));
        self->state = 1;
        return true;
    }
    self->state = -1;
    Skarrow_InMobiVideoProvider_EndWait(provider, me, nullptr);
    // The handler resets the timer and raises unavailable. Since waiting is already false, its
    // CancelLoad does not stop this routine while it is still running.
    Skarrow_InMobiVideoProvider_OnAdUnavailable(provider, InMobiVideoKindText(), nullptr);
    return false;
}

// Rewinding is not supported; Load makes a new routine for each wait.
extern "C" void Skarrow_InMobiVideoWaitRoutine_Reset(InMobiVideoWait*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

// Later steps return false at once. The provider's waiting flag is not changed; CancelLoad clears
// it itself.
extern "C" void Skarrow_InMobiVideoWaitRoutine_Dispose(InMobiVideoWait* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->state = -1;
}
