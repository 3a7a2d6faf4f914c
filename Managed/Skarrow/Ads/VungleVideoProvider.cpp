// Skarrow.VungleVideoProvider and Skarrow.VungleWaitRoutine (VungleVideoProvider.decl).
//
// The network's notices and the provider's events are script code that may destroy anything; the
// provider is a plain object kept by its class, so only the wait routine's own fields are read
// again after a raise, and the routine ends after it raises.
#include <string_view>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/AdConfig.h"
#include "Skarrow/CoroutineHost.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/RealtimeWait.h"
#include "Skarrow/VideoAdProvider.h"
#include "Skarrow/VungleAds.h"
#include "Skarrow/VungleVideoProvider.h"
#include "Skarrow/VungleWaitRoutine.h"
#include "mscorlib/Action.h"
#include "Skarrow/VungleVideoProvider.usages.h"

using VungleProviderObject = Skarrow_VungleVideoProvider_t;
using VungleWait = Skarrow_VungleWaitRoutine_t;
using VungleOptions = System_Collections_Generic_Dictionary_2_String_Object_t;
using VungleOptionOps = qorv::corlib::DictionaryOps<VungleOptions, QorvString*, QorvObject*>;

namespace
{
// Only these six ASCII characters count as blank. Other Unicode spaces, such as the no-break
// space, are not trimmed, so text padded with them does not read as true.
bool VungleBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f';
}

// "true" in any letter case with white space around it; "false", any other text and null are not.
bool VungleViewCompleted(QorvString* text)
{
    // A null string has no characters to view, so it is answered before the view is built.
    if (text == nullptr)
        return false;
    std::u16string_view view(text->chars, size_t(text->length));
    // front() and back() need a non-empty view, so emptiness is tested first in both loops. Text
    // made only of blanks shrinks to an empty view and then fails the length test.
    while (!view.empty() && VungleBlank(view.front()))
        view.remove_prefix(1);
    while (!view.empty() && VungleBlank(view.back()))
        view.remove_suffix(1);
    constexpr std::u16string_view kTrue = u"true";
    // Equal lengths keep the index into kTrue in range below, and also reject longer text: "true1"
    // has 5 characters against 4.
    if (view.size() != kTrue.size())
        return false;
    for (size_t i = 0; i < view.size(); ++i)
    {
        // Folds the letters A to Z only, with no locale involved. For " TRUE\n" the trimmed view
        // is "TRUE", and 'T' - 'A' + 'a' gives 't', which matches the first letter of kTrue.
        const char16_t c = view[i] >= u'A' && view[i] <= u'Z' ? char16_t(view[i] - u'A' + u'a') : view[i];
        if (c != kTrue[i])
            return false;
    }
    return true;
}

// Builds a delegate that calls the given provider method on target. The casts hide the types from
// the compiler, so the caller must see to it that D, delegateClass and the method's signature
// belong together.
template <class D>
D* VungleHandler(QorvClass* delegateClass, VungleProviderObject* target, const QorvMethod* method)
{
    auto* handler = qorv::codegen::New<D>(delegateClass);
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(handler),
                                     reinterpret_cast<QorvObject*>(target), method);
    return handler;
}

// Stops a running wait routine on the host; the routine also sees that it no longer runs.
void StopVungleWait(VungleProviderObject* self)
{
    // With no wait running there is nothing to stop. waitRoutine may still point to a routine that
    // has already ended, and that one must not be handed to the host again.
    if (!self->waiting)
        return;
    // Cleared before the host is called, so the provider already counts as idle during the stop.
    // waitRoutine keeps its value: the flag alone says whether a wait is running.
    self->waiting = false;
    QorvObject* routine = self->waitRoutine;
    if (routine != nullptr)
        Skarrow_CoroutineHost_Stop(routine, nullptr);
}
} // namespace

// Sets the class-wide limit that the wait routine passes to the online settings along with its
// key. The routine counts waits of one second, so 10 stands for about ten seconds.
extern "C" void Skarrow_VungleVideoProvider_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VungleVideoProvider_cctor);
    Skarrow_VungleVideoProvider_Statics(QORV_CLASS("Skarrow.VungleVideoProvider"))->DefaultWaitSeconds = 10;
}

// Runs the base constructor first, then has the order setting written straight into priority and
// weight through their addresses. The event hooks and the network start are left to Initialize, so
// making the object does not touch the network.
extern "C" void Skarrow_VungleVideoProvider_ctor(VungleProviderObject* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VungleVideoProvider_ctor);
    Skarrow_VideoAdProvider_ctor(reinterpret_cast<Skarrow_VideoAdProvider_t*>(qorv::codegen::NullCheck(self)),
                                 QORV_METHOD("Skarrow.VideoAdProvider::.ctor"));
    Skarrow_VideoAdProvider_GetIntPairSetting(QORV_STRING("VungleVideoOrder"), 5, 50, &self->priority,
                                              &self->weight,
                                              QORV_METHOD("Skarrow.VideoAdProvider::GetIntPairSetting"));
}

// Needs both a network that reports support and a configured app id; a null or empty id counts as
// unsupported. It takes no provider object, so it can be asked before one exists. Initialize uses
// it as its gate.
extern "C" bool Skarrow_VungleVideoProvider_get_IsSupported(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VungleVideoProvider_get_IsSupported);
    if (!Skarrow_VungleAds_IsSupported(QORV_METHOD("Skarrow.VungleAds::IsSupported")))
        return false;
    QorvString* appId = Skarrow_AdConfig_get_VungleAppId(
        Skarrow_AdConfig_get_Instance(QORV_METHOD("Skarrow.AdConfig::get_Instance")),
        QORV_METHOD("Skarrow.AdConfig::get_VungleAppId"));
    return appId != nullptr && appId->length > 0;
}

// Makes the one shared provider on first use and returns that same object from then on.
extern "C" VungleProviderObject* Skarrow_VungleVideoProvider_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VungleVideoProvider_get_Instance);
    QorvClass* klass = QORV_CLASS("Skarrow.VungleVideoProvider");
    auto* statics = Skarrow_VungleVideoProvider_Statics(klass);
    if (statics->instance == nullptr)
    {
        auto* made = qorv::codegen::New<VungleProviderObject>(klass);
        Skarrow_VungleVideoProvider_ctor(made, QORV_METHOD("Skarrow.VungleVideoProvider::.ctor"));
        // Stored only once the constructor has returned. If the constructor raises, the field
        // stays null and the next call starts again, so no half-built provider is handed out.
        Skarrow_VungleVideoProvider_Statics(klass)->instance = made;
    }
    return Skarrow_VungleVideoProvider_Statics(klass)->instance;
}

// Asks the network anew on each call and keeps no copy of the answer. Show and the wait routine
// both rely on this, since an ad can become ready between two calls.
extern "C" bool Skarrow_VungleVideoProvider_get_IsAdAvailable(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VungleVideoProvider_get_IsAdAvailable);
    return Skarrow_VungleAds_IsAdAvailable(QORV_METHOD("Skarrow.VungleAds::IsAdAvailable"));
}

// Builds a fresh dictionary for each play, with room for its three entries. The value type is
// object, but all three values are strings, including "true" and "4"; none is a boxed bool or
// number.
extern "C" VungleOptions* Skarrow_VungleVideoProvider_GetPlayOptions(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VungleVideoProvider_GetPlayOptions);
    VungleOptions* options = VungleOptionOps::New(
        QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.Object>"), 3, nullptr);
    VungleOptionOps::Add(options, QORV_STRING("incentivized"),
                         reinterpret_cast<QorvObject*>(QORV_STRING("true")));
    VungleOptionOps::Add(options, QORV_STRING("placement"),
                         reinterpret_cast<QorvObject*>(QORV_STRING("rewarded")));
    VungleOptionOps::Add(options, QORV_STRING("orientations"),
                         reinterpret_cast<QorvObject*>(QORV_STRING("4")));
    return options;
}

extern "C" void Skarrow_VungleVideoProvider_OnPauseForward(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VungleVideoProvider_OnPauseForward);
    // The agent's hooks log when the network has not started: only a started network hears them.
    if (Skarrow_VungleAds_Statics(QORV_CLASS("Skarrow.VungleAds"))->initialised)
        Skarrow_VungleAds_AgentHookA(QORV_METHOD("Skarrow.VungleAds::AgentHookA"));
}

// Counterpart of the pause forward, under the same condition. The flag tested is the network
// class's own and not the provider's initialized field, so no provider object is needed here.
extern "C" void Skarrow_VungleVideoProvider_OnResumeForward(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VungleVideoProvider_OnResumeForward);
    if (Skarrow_VungleAds_Statics(QORV_CLASS("Skarrow.VungleAds"))->initialised)
        Skarrow_VungleAds_AgentHookB(QORV_METHOD("Skarrow.VungleAds::AgentHookB"));
}

// Puts the class prefix before the message by way of UTF-8 and logs the result with the given
// context object. A null message does not raise; it logs the prefix alone.
extern "C" void Skarrow_VungleVideoProvider_LogError(QorvString* message, VexelEngine_Object_t* context,
                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VungleVideoProvider_LogError);
    const std::string text = message == nullptr
                                 ? std::string()
                                 : qorv::utils::StringUtils::Utf16ToUtf8(message->chars, message->length);
    GAME_LOG_ERROR(qorv::codegen::NewString(("VungleVideoProvider: " + text).c_str()), context);
}

// Holds the result of the last network start. It is what Show and Load test before they do any
// work.
extern "C" bool Skarrow_VungleVideoProvider_get_IsInitialized(VungleProviderObject* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->initialized;
}

// A fixed answer that does not depend on the provider's state; self is not even read.
extern "C" bool Skarrow_VungleVideoProvider_get_AllowedWhenRestricted(VungleProviderObject*,
                                                                      const QorvMethod*)
{
    return true;
}

// Hooks the network's notices once, then starts the network if it is not yet running. It may be
// called again after a failure: the hooks are not repeated, but the support test and the start
// are. Once a start has succeeded, further calls return true at once.
extern "C" bool Skarrow_VungleVideoProvider_Initialize(VungleProviderObject* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VungleVideoProvider_Initialize);
    qorv::codegen::NullCheck(self);
    if (!self->eventsHooked)
    {
        // Set before the handlers are added, so that a later or nested call does not add them
        // again. A second set would raise each provider event twice for one notice.
        self->eventsHooked = true;
        QorvClass* plain = QORV_CLASS("System.Action");
        Skarrow_VungleAds_add_NoticeA(
            VungleHandler<System_Action_t>(plain, self,
                                           QORV_METHOD("Skarrow.VungleVideoProvider::OnCachedAd")),
            QORV_METHOD("Skarrow.VungleAds::add_NoticeA"));
        Skarrow_VungleAds_add_NoticeB(
            VungleHandler<System_Action_t>(plain, self,
                                           QORV_METHOD("Skarrow.VungleVideoProvider::OnAdStarted")),
            QORV_METHOD("Skarrow.VungleAds::add_NoticeB"));
        // This notice carries a string, so it needs the one-argument delegate class; the other
        // three share the plain one.
        Skarrow_VungleAds_add_ViewFinished(VungleHandler<System_Action_1_String_t>(
                                               QORV_CLASS("System.Action<System.String>"), self,
                                               QORV_METHOD("Skarrow.VungleVideoProvider::OnViewFinished")),
                                           QORV_METHOD("Skarrow.VungleAds::add_ViewFinished"));
        Skarrow_VungleAds_add_NoticeC(
            VungleHandler<System_Action_t>(plain, self,
                                           QORV_METHOD("Skarrow.VungleVideoProvider::OnLoadFailed")),
            QORV_METHOD("Skarrow.VungleAds::add_NoticeC"));
    }
    // Tested after the hooks, so the handlers are in place before the network starts and a notice
    // raised during Init already reaches the provider.
    if (self->initialized)
        return true;
    // On an unsupported device or without an app id, initialized stays false. Show then returns
    // false and Load raises the failed event.
    if (!Skarrow_VungleVideoProvider_get_IsSupported(
            QORV_METHOD("Skarrow.VungleVideoProvider::get_IsSupported")))
        return false;
    QorvString* appId = Skarrow_AdConfig_get_VungleAppId(
        Skarrow_AdConfig_get_Instance(QORV_METHOD("Skarrow.AdConfig::get_Instance")),
        QORV_METHOD("Skarrow.AdConfig::get_VungleAppId"));
    // A failed start stores false, which lets the next Initialize try again.
    self->initialized = Skarrow_VungleAds_Init(appId, QORV_METHOD("Skarrow.VungleAds::Init"));
    return self->initialized;
}

// Returns false, with no event, when the network has not started or has no ad, so the caller must
// look at the result. True means only that playback was requested; the start and the end of the
// view are reported through OnAdStarted and OnViewFinished.
extern "C" bool Skarrow_VungleVideoProvider_Show(VungleProviderObject* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VungleVideoProvider_Show);
    if (!qorv::codegen::NullCheck(self)->initialized ||
        !Skarrow_VungleVideoProvider_get_IsAdAvailable(
            QORV_METHOD("Skarrow.VungleVideoProvider::get_IsAdAvailable")))
        return false;
    Skarrow_VungleAds_PlayAdWithOptions(Skarrow_VungleVideoProvider_GetPlayOptions(
                                            QORV_METHOD("Skarrow.VungleVideoProvider::GetPlayOptions")),
                                        QORV_METHOD("Skarrow.VungleAds::PlayAdWithOptions"));
    return true;
}

// Ends a running wait without raising any event, and does nothing when none is running. A later
// Load starts a new wait.
extern "C" void Skarrow_VungleVideoProvider_CancelLoad(VungleProviderObject* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VungleVideoProvider_CancelLoad);
    StopVungleWait(qorv::codegen::NullCheck(self));
}

// Goes with the empty Prepare below: Load works without a preparation step.
extern "C" bool Skarrow_VungleVideoProvider_get_NeedsPreparation(VungleProviderObject*, const QorvMethod*)
{
    return false;
}

extern "C" void Skarrow_VungleVideoProvider_Prepare(VungleProviderObject*, const QorvMethod*) {}

// Starts a wait for a cached ad and reports the outcome through events, not a return value. Those
// events can be raised before this call returns: failed when the network has not started, and
// loaded or unavailable when the routine's first step already settles it.
extern "C" void Skarrow_VungleVideoProvider_Load(VungleProviderObject* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VungleVideoProvider_Load);
    if (!qorv::codegen::NullCheck(self)->initialized)
    {
        Skarrow_VungleVideoProvider_RaiseFailed(self,
                                                QORV_METHOD("Skarrow.VungleVideoProvider::RaiseFailed"));
        return;
    }
    // The wait already running will report for this request too. A second Load neither restarts it
    // nor extends its limit.
    if (self->waiting)
        return;
    auto* routine = qorv::codegen::New<VungleWait>(QORV_CLASS("Skarrow.VungleWaitRoutine"));
    Skarrow_VungleWaitRoutine_ctor(routine, self, QORV_METHOD("Skarrow.VungleWaitRoutine::.ctor"));
    // Must be stored before the host starts the routine. The first step may already finish, and
    // EndWait clears waiting only for the routine held here. With an older routine in the field,
    // waiting would stay true and later Loads would return without doing anything.
    self->waitRoutine = reinterpret_cast<QorvObject*>(routine);
    // The host runs the first step at once, inside this call.
    Skarrow_CoroutineHost_Start(reinterpret_cast<QorvObject*>(routine),
                                QORV_METHOD("Skarrow.CoroutineHost::Start"));
}

extern "C" QorvString* Skarrow_VungleVideoProvider_get_Name(VungleProviderObject* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->name;
}

extern "C" void Skarrow_VungleVideoProvider_set_Name(VungleProviderObject* self, QorvString* value,
                                                     const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->name = value;
}

extern "C" int32_t Skarrow_VungleVideoProvider_get_Weight(VungleProviderObject* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->weight;
}

// Replaces the weight taken from the order setting in the constructor. Only this object changes;
// the setting is not written back.
extern "C" void Skarrow_VungleVideoProvider_set_Weight(VungleProviderObject* self, int32_t value,
                                                       const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->weight = value;
}

extern "C" int32_t Skarrow_VungleVideoProvider_get_Priority(VungleProviderObject* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->priority;
}

// Overrides the constructor's value for this object only, as with the weight.
extern "C" void Skarrow_VungleVideoProvider_set_Priority(VungleProviderObject* self, int32_t value,
                                                         const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->priority = value;
}

extern "C" void Skarrow_VungleVideoProvider_OnPause(VungleProviderObject*, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VungleVideoProvider_OnPause);
    Skarrow_VungleVideoProvider_OnPauseForward(QORV_METHOD("Skarrow.VungleVideoProvider::OnPauseForward"));
}

extern "C" void Skarrow_VungleVideoProvider_OnResume(VungleProviderObject*, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VungleVideoProvider_OnResume);
    Skarrow_VungleVideoProvider_OnResumeForward(QORV_METHOD("Skarrow.VungleVideoProvider::OnResumeForward"));
}

// True from the first step of a wait routine until it ends or is stopped.
extern "C" bool Skarrow_VungleVideoProvider_get_IsWaiting(VungleProviderObject* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->waiting;
}

// Reports a loaded ad from outside the wait routine, on the network's own notice. The routine
// raises the base event itself when its own test finds an ad.
extern "C" void Skarrow_VungleVideoProvider_RaiseLoaded(VungleProviderObject* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VungleVideoProvider_RaiseLoaded);
    // Stopped before the event, for two reasons: the routine cannot report the same load again,
    // and a handler may call Load at once. Stopping afterwards would end the new wait that handler
    // had just begun.
    StopVungleWait(qorv::codegen::NullCheck(self));
    Skarrow_VideoAdProvider_RaiseLoadedEvent(reinterpret_cast<Skarrow_VideoAdProvider_t*>(self),
                                             QORV_METHOD("Skarrow.VideoAdProvider::RaiseLoadedEvent"));
}

// Shared by Load, when the network has not started, and by the network's failure notice. The wait
// is stopped first, so a handler is free to call Load again.
extern "C" void Skarrow_VungleVideoProvider_RaiseFailed(VungleProviderObject* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VungleVideoProvider_RaiseFailed);
    StopVungleWait(qorv::codegen::NullCheck(self));
    Skarrow_VideoAdProvider_RaiseFailedEvent(reinterpret_cast<Skarrow_VideoAdProvider_t*>(self),
                                             QORV_STRING(""),
                                             QORV_METHOD("Skarrow.VideoAdProvider::RaiseFailedEvent"));
}

// Stops the wait and then reports that no ad came. The routine does not come through here when its
// limit is reached, because this would ask the host to stop the routine in the middle of its own
// step.
extern "C" void Skarrow_VungleVideoProvider_RaiseUnavailable(VungleProviderObject* self,
                                                             const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VungleVideoProvider_RaiseUnavailable);
    StopVungleWait(qorv::codegen::NullCheck(self));
    Skarrow_VideoAdProvider_RaiseUnavailableEvent(
        reinterpret_cast<Skarrow_VideoAdProvider_t*>(self),
        QORV_METHOD("Skarrow.VideoAdProvider::RaiseUnavailableEvent"));
}

// Usually cuts the wait short between two of its tests. The notice may also come when no wait is
// running; the stop then does nothing, but the loaded event is still raised.
extern "C" void Skarrow_VungleVideoProvider_OnCachedAd(VungleProviderObject* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VungleVideoProvider_OnCachedAd);
    Skarrow_VungleVideoProvider_RaiseLoaded(self, QORV_METHOD("Skarrow.VungleVideoProvider::RaiseLoaded"));
}

extern "C" void Skarrow_VungleVideoProvider_OnAdStarted(VungleProviderObject* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VungleVideoProvider_OnAdStarted);
    Skarrow_VideoAdProvider_RaiseStartedEvent(reinterpret_cast<Skarrow_VideoAdProvider_t*>(self),
                                              QORV_METHOD("Skarrow.VideoAdProvider::RaiseStartedEvent"));
}

// Each finished view raises closed; rewarded follows only when the network's text reads as true.
// Listeners therefore get closed first and cannot take it to mean that no reward is coming.
extern "C" void Skarrow_VungleVideoProvider_OnViewFinished(VungleProviderObject* self, QorvString* completed,
                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VungleVideoProvider_OnViewFinished);
    // Worked out before the first raise, so the string is not read again after handlers have run.
    const bool rewarded = VungleViewCompleted(completed);
    Skarrow_VideoAdProvider_RaiseClosedEvent(reinterpret_cast<Skarrow_VideoAdProvider_t*>(self),
                                             QORV_METHOD("Skarrow.VideoAdProvider::RaiseClosedEvent"));
    if (rewarded)
        Skarrow_VideoAdProvider_RaiseRewardedEvent(
            reinterpret_cast<Skarrow_VideoAdProvider_t*>(self),
            QORV_METHOD("Skarrow.VideoAdProvider::RaiseRewardedEvent"));
}

// Ends the wait before its limit is reached. As with the cached notice, the event is raised even
// when no wait is running.
extern "C" void Skarrow_VungleVideoProvider_OnLoadFailed(VungleProviderObject* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VungleVideoProvider_OnLoadFailed);
    Skarrow_VungleVideoProvider_RaiseFailed(self, QORV_METHOD("Skarrow.VungleVideoProvider::RaiseFailed"));
}

// Lets a routine mark its own wait as over. One that has been replaced leaves the flag alone,
// since it now belongs to the newer wait. The host is not told, because the caller ends by
// returning false from its step.
extern "C" void Skarrow_VungleVideoProvider_EndWait(VungleProviderObject* self, QorvObject* routine,
                                                    const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->waitRoutine == routine)
        self->waiting = false;
}

// --- VungleWaitRoutine -------------------------------------------------------------------------------

extern "C" void Skarrow_VungleWaitRoutine_ctor(VungleWait* self, VungleProviderObject* provider,
                                               const QorvMethod*)
{
    // Only the provider is set. The other fields keep the zeros of a new object, and MoveNext
    // takes state 0 as its first step.
    qorv::codegen::NullCheck(self)->provider = provider;
}

// What the host is to wait on after a MoveNext that returned true.
extern "C" QorvObject* Skarrow_VungleWaitRoutine_get_Current(VungleWait* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->current;
}

// One step per resume: a test for a cached ad, then a second's wait while the count of waits is
// below the limit. A routine that was stopped or replaced meanwhile ends without raising.
extern "C" bool Skarrow_VungleWaitRoutine_MoveNext(VungleWait* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VungleWaitRoutine_MoveNext);
    qorv::codegen::NullCheck(self);
    VungleProviderObject* provider = qorv::codegen::NullCheck(self->provider);
    // The states are 0 for not yet started, 1 for waiting between tests and -1 for ended. An ended
    // routine stays ended however often it is resumed.
    if (self->state == -1)
        return false;
    // The first step claims the wait; later ones check that it is still theirs. The flag alone is
    // not enough: after CancelLoad and a new Load within the same second, waiting is true again,
    // but waitRoutine points to the newer routine, so the old one ends here.
    if (self->state == 0)
        provider->waiting = true;
    else if (!provider->waiting || provider->waitRoutine != reinterpret_cast<QorvObject*>(self))
    {
        self->state = -1;
        return false;
    }
    const bool available = Skarrow_VungleVideoProvider_get_IsAdAvailable(
        QORV_METHOD("Skarrow.VungleVideoProvider::get_IsAdAvailable"));
    if (available)
    {
        // Both the routine and the provider's wait are closed before the raise. A handler can then
        // call Load and get a new wait, and nothing needs to be read from this object afterwards.
        self->state = -1;
        Skarrow_VungleVideoProvider_EndWait(provider, reinterpret_cast<QorvObject*>(self),
                                            QORV_METHOD("Skarrow.VungleVideoProvider::EndWait"));
        Skarrow_VideoAdProvider_RaiseLoadedEvent(reinterpret_cast<Skarrow_VideoAdProvider_t*>(provider),
                                                 QORV_METHOD("Skarrow.VideoAdProvider::RaiseLoadedEvent"));
        return false;
    }
    // The limit is read once per wait, and only when the first test found no ad. A changed setting
    // takes effect with the next Load.
    if (self->state == 0)
    {
        const int32_t defaultLimit =
            Skarrow_VungleVideoProvider_Statics(QORV_CLASS("Skarrow.VungleVideoProvider"))
                ->DefaultWaitSeconds;
        self->limit = Skarrow_OnlineSettings_GetInt(
            Skarrow_OnlineSettings_get_Instance(QORV_METHOD("Skarrow.OnlineSettings::get_Instance")),
            QORV_STRING("VungleVideoWaitSeconds"), defaultLimit,
            QORV_METHOD("Skarrow.OnlineSettings::GetInt"));
        self->count = 0;
    }
    else
        ++self->count;
    // With a limit of 10, the first step leaves count at 0 and waits; the resumes with counts 1 to
    // 9 wait again. The tenth resume tests once more, reaches 10 and gives up, which makes 11
    // tests and 10 waits. A limit of 0 or less gives a single test and reports unavailable inside
    // Load.
    if (self->count < self->limit)
    {
        auto* wait = qorv::codegen::New<Skarrow_RealtimeWait_t>(QORV_CLASS("Skarrow.RealtimeWait"));
        Skarrow_RealtimeWait_ctor(wait, 1.0f, QORV_METHOD("Skarrow.RealtimeWait::.ctor"));
        // Hands out what the host returns for the started one-second wait, not the wait object
        // itself.
        self->current = reinterpret_cast<QorvObject*>(Skarrow_CoroutineHost_Start(
            reinterpret_cast<QorvObject*>(wait), QORV_METHOD("Skarrow.CoroutineHost::Start")));
        // From now on each resume checks that the wait is still current and adds one to the count.
        self->state = 1;
        return true;
    }
    self->state = -1;
    // Clears the flag directly and raises the base event, so the host is not asked to stop the
    // routine that is running. As in the branch for a found ad, the raise comes last.
    Skarrow_VungleVideoProvider_EndWait(provider, reinterpret_cast<QorvObject*>(self),
                                        QORV_METHOD("Skarrow.VungleVideoProvider::EndWait"));
    Skarrow_VideoAdProvider_RaiseUnavailableEvent(
        reinterpret_cast<Skarrow_VideoAdProvider_t*>(provider),
        QORV_METHOD("Skarrow.VideoAdProvider::RaiseUnavailableEvent"));
    return false;
}

// A routine cannot be rewound; Load makes a new one for each wait.
extern "C" void Skarrow_VungleWaitRoutine_Reset(VungleWait*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

// Puts the routine in its ended state, so a later MoveNext returns false without testing for an ad
// or raising an event.
extern "C" void Skarrow_VungleWaitRoutine_Dispose(VungleWait* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->state = -1;
}
