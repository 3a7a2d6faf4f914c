// Skarrow.SocialAdsInterstitialProvider and SocialAdsShowWait (SocialAdsInterstitialProvider.decl).
//
// The base's events and the wrapper's show are script code that may destroy anything; the adapter
// is a plain object kept by its class, so only its own fields are read after a raise, and the wait
// routine ends after it shows.
#include <string>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Skarrow/AdConfig.h"
#include "Skarrow/CoroutineHost.h"
#include "Skarrow/InterstitialProvider.h"
#include "Skarrow/SocialAds.h"
#include "Skarrow/SocialAdsInterstitialProvider.h"
#include "Skarrow/SocialAdsShowWait.h"
#include "Skarrow/TimeUtil.h"
#include "mscorlib/Action.h"
#include "Skarrow/SocialAdsInterstitialProvider.usages.h"

using SocialAdapter = Skarrow_SocialAdsInterstitialProvider_t;
using SocialShowWait = Skarrow_SocialAdsShowWait_t;

namespace
{
// Adapts the static SocialAds interface to the game's interstitial provider, with one shared
// adapter that tracks its ad in the flags busy, loaded and showing. Initialize must come first: it
// subscribes the adapter to the network's loaded, closed and failed events, and until then CacheAd
// does nothing. CacheAd starts a load, OnLoaded records it, Show uses it up, and a close while
// showing starts the next load; the results go out as events of the base provider. ShowWhenLoaded
// takes another path, through a coroutine that polls the loaded flag for a limited time and then
// shows the ad.
Skarrow_InterstitialProvider_t* SocialBase(SocialAdapter* self)
{
    return reinterpret_cast<Skarrow_InterstitialProvider_t*>(self);
}

System_Action_t* SocialHandler(QorvClass* delegateClass, SocialAdapter* self, const QorvMethod* target)
{
    auto* handler = qorv::codegen::New<System_Action_t>(delegateClass);
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(handler),
                                     reinterpret_cast<QorvObject*>(self), target);
    return handler;
}
} // namespace

extern "C" void Skarrow_SocialAdsInterstitialProvider_ctor(SocialAdapter* self, const QorvMethod*)
{
    Skarrow_InterstitialProvider_ctor(SocialBase(qorv::codegen::NullCheck(self)), nullptr);
}

extern "C" SocialAdapter* Skarrow_SocialAdsInterstitialProvider_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialAdsInterstitialProvider_get_Instance);
    QorvClass* klass = QORV_CLASS("Skarrow.SocialAdsInterstitialProvider");
    auto* statics = Skarrow_SocialAdsInterstitialProvider_Statics(klass);
    if (statics->instance == nullptr)
    {
        auto* made = qorv::codegen::New<SocialAdapter>(klass);
        Skarrow_SocialAdsInterstitialProvider_ctor(made, nullptr);
        statics->instance = made;
    }
    return statics->instance;
}

extern "C" void Skarrow_SocialAdsInterstitialProvider_ResetForTests(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialAdsInterstitialProvider_ResetForTests);
    Skarrow_SocialAdsInterstitialProvider_Statics(QORV_CLASS("Skarrow.SocialAdsInterstitialProvider"))
        ->instance = nullptr;
}

extern "C" bool Skarrow_SocialAdsInterstitialProvider_IsAvailable(const QorvMethod*)
{
    return Skarrow_SocialAds_IsAvailable(nullptr);
}

// Asks the network alone and ignores the adapter's own flags. An ad that is loaded but no longer
// valid doesn't count as ready.
extern "C" bool Skarrow_SocialAdsInterstitialProvider_IsReady(const QorvMethod*)
{
    return Skarrow_SocialAds_IsLoaded(nullptr) && Skarrow_SocialAds_IsValid(nullptr);
}

extern "C" void Skarrow_SocialAdsInterstitialProvider_Load(const QorvMethod*)
{
    Skarrow_SocialAds_Load(nullptr);
}

extern "C" bool Skarrow_SocialAdsInterstitialProvider_get_IsInitialized(SocialAdapter* self,
                                                                        const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->initialised;
}

extern "C" bool Skarrow_SocialAdsInterstitialProvider_get_IsAdReady(SocialAdapter* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    return Skarrow_SocialAdsInterstitialProvider_IsReady(nullptr);
}

// Needs both the network's availability and a configured placement id; a null or empty id makes
// the provider unsupported. The configuration is read only once availability is confirmed.
extern "C" bool Skarrow_SocialAdsInterstitialProvider_get_IsSupported(SocialAdapter* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (!Skarrow_SocialAdsInterstitialProvider_IsAvailable(nullptr))
        return false;
    QorvString* placement =
        Skarrow_AdConfig_get_AudienceNetworkPlacementId(Skarrow_AdConfig_get_Instance(nullptr), nullptr);
    return placement != nullptr && placement->length > 0;
}

extern "C" QorvString* Skarrow_SocialAdsInterstitialProvider_get_Name(SocialAdapter* self,
                                                                      const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialAdsInterstitialProvider_get_Name);
    qorv::codegen::NullCheck(self);
    return QORV_STRING("SocialAds");
}

// A fixed refusal that depends on neither the configuration nor the state of the adapter.
extern "C" bool Skarrow_SocialAdsInterstitialProvider_get_AllowedForRestrictedUsers(SocialAdapter* self,
                                                                                    const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    return false;
}

extern "C" bool Skarrow_SocialAdsInterstitialProvider_get_IsShowing(SocialAdapter* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->showing;
}

extern "C" void Skarrow_SocialAdsInterstitialProvider_CacheAd(SocialAdapter* self, const QorvMethod*)
{
    // One load at a time: busy stays set until OnLoaded, OnFailed, OnClosed or Hide clears it, so
    // a second call during a load is dropped. Before Initialize has finished there are no handlers
    // to clear busy, hence the networkSetUp test.
    if (qorv::codegen::NullCheck(self)->busy || !self->networkSetUp)
        return;
    // Set before the load starts, because a result reported during the Load call would clear it,
    // and setting it afterwards would leave the adapter busy with no load running.
    self->busy = true;
    Skarrow_SocialAdsInterstitialProvider_Load(nullptr);
}

extern "C" void Skarrow_SocialAdsInterstitialProvider_Initialize(SocialAdapter* self,
                                                                 const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialAdsInterstitialProvider_Initialize);
    // Set on each call, while the guard below lets the subscriptions and the network's Init
    // through only once. Without that guard a repeated call would add the handlers again and each
    // network event would be handled twice.
    qorv::codegen::NullCheck(self)->initialised = true;
    if (self->networkSetUp)
        return;
    QorvClass* plain = QORV_CLASS("System.Action");
    Skarrow_SocialAds_add_AdLoaded(
        SocialHandler(plain, self, QORV_METHOD("Skarrow.SocialAdsInterstitialProvider::OnLoaded")), nullptr);
    Skarrow_SocialAds_add_AdClosed(
        SocialHandler(plain, self, QORV_METHOD("Skarrow.SocialAdsInterstitialProvider::OnClosedByNetwork")),
        nullptr);
    Skarrow_SocialAds_add_AdFailed(
        SocialHandler(plain, self, QORV_METHOD("Skarrow.SocialAdsInterstitialProvider::OnFailed")), nullptr);
    // Comes after the three subscriptions, so events raised during Init already find their
    // handlers.
    Skarrow_SocialAds_Init(
        Skarrow_AdConfig_get_AudienceNetworkPlacementId(Skarrow_AdConfig_get_Instance(nullptr), nullptr),
        nullptr);
    // Set last, so a CacheAd call made by script code during Init is ignored instead of loading
    // from a network still being set up.
    self->networkSetUp = true;
}

extern "C" void Skarrow_SocialAdsInterstitialProvider_ShowAd(SocialAdapter* self, const QorvMethod*)
{
    Skarrow_SocialAdsInterstitialProvider_Show(self, nullptr);
}

// Stricter than get_HasLoadedAd, which reads only the adapter's flag: here the network must
// confirm that the ad is still loaded.
extern "C" bool Skarrow_SocialAdsInterstitialProvider_IsLoaded(SocialAdapter* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->loaded && Skarrow_SocialAds_IsLoaded(nullptr);
}

// Doesn't check for a loaded ad and returns true in each case, so the result isn't proof that an
// ad appeared; a failed show is reported later through OnFailed.
extern "C" bool Skarrow_SocialAdsInterstitialProvider_Show(SocialAdapter* self, const QorvMethod*)
{
    // Both flags change before the raise and the network's show. Handlers of the shown event then
    // see the ad as showing and used up, and a failure reported from within the show is recognised
    // by OnFailed as a failed show.
    qorv::codegen::NullCheck(self)->showing = true;
    self->loaded = false;
    Skarrow_InterstitialProvider_RaiseAdShown(SocialBase(self), nullptr);
    Skarrow_SocialAds_Show(nullptr);
    return true;
}

extern "C" void Skarrow_SocialAdsInterstitialProvider_ShowWhenLoaded(SocialAdapter* self,
                                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialAdsInterstitialProvider_ShowWhenLoaded);
    // A call before Initialize is dropped silently, with no event and no wait started.
    if (!qorv::codegen::NullCheck(self)->initialised)
        return;
    auto* wait = qorv::codegen::New<SocialShowWait>(QORV_CLASS("Skarrow.SocialAdsShowWait"));
    Skarrow_SocialAdsShowWait_ctor(wait, self, nullptr);
    Skarrow_CoroutineHost_Start(reinterpret_cast<QorvObject*>(wait), nullptr);
}

// Runs for a close reported by the network. The closed event is raised whether or not an ad was
// showing, but only a real showing leads to a new load.
extern "C" void Skarrow_SocialAdsInterstitialProvider_OnClosed(SocialAdapter* self, const QorvMethod*)
{
    const bool wasShowing = qorv::codegen::NullCheck(self)->showing;
    self->showing = false;
    self->busy = false;
    // The shown ad is spent, so the next one is fetched right away. Setting busy again before Load
    // keeps a CacheAd call from a closed-event handler from starting a second load while this one
    // runs. If showing was already false, as after Hide, loaded stays as it was and nothing is
    // fetched.
    if (wasShowing)
    {
        self->loaded = false;
        self->busy = true;
        Skarrow_SocialAdsInterstitialProvider_Load(nullptr);
    }
    Skarrow_InterstitialProvider_RaiseAdClosed(SocialBase(self), nullptr);
}

extern "C" void Skarrow_SocialAdsInterstitialProvider_Hide(SocialAdapter* self, const QorvMethod*)
{
    // Cleared before the network is told to hide: a close that it reports during that call then
    // finds showing false, and OnClosed doesn't start a new load.
    qorv::codegen::NullCheck(self)->showing = false;
    self->busy = false;
    Skarrow_SocialAds_Hide(nullptr);
    Skarrow_InterstitialProvider_RaiseAdClosed(SocialBase(self), nullptr);
}

extern "C" void Skarrow_SocialAdsInterstitialProvider_LogError(QorvString* message,
                                                               VexelEngine_Object_t* context,
                                                               const QorvMethod*)
{
    // A null message is logged as an empty text after the prefix. The UTF-16 characters are
    // converted to UTF-8 to join them to the prefix; "timeout" is logged as
    // "SocialAdsInterstitialProvider: timeout".
    const std::string text = message == nullptr
                                 ? std::string()
                                 : qorv::utils::StringUtils::Utf16ToUtf8(message->chars, message->length);
    GAME_LOG_ERROR(qorv::codegen::NewString(("SocialAdsInterstitialProvider: " + text).c_str()), context);
}

extern "C" void Skarrow_SocialAdsInterstitialProvider_OnLoaded(SocialAdapter* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->loaded = true;
    // Released before the cached event goes out, so a handler may call CacheAd or Show and find
    // the adapter in its settled state.
    self->busy = false;
    Skarrow_InterstitialProvider_RaiseAdCached(SocialBase(self), nullptr);
}

extern "C" void Skarrow_SocialAdsInterstitialProvider_OnClosedByNetwork(SocialAdapter* self,
                                                                        const QorvMethod*)
{
    Skarrow_SocialAdsInterstitialProvider_OnClosed(self, nullptr);
}

// A failure while an ad shows is a failed show; any other is a failed fetch.
extern "C" void Skarrow_SocialAdsInterstitialProvider_OnFailed(SocialAdapter* self, const QorvMethod*)
{
    // Copied first because the next line clears the flag that selects the event. With showing
    // true, the listeners get AdFailedToShow; a load started by CacheAd that fails while nothing
    // shows gives AdFailedToCache. Both cases end with all three flags false, so CacheAd can try
    // again.
    const bool wasShowing = qorv::codegen::NullCheck(self)->showing;
    self->showing = false;
    self->busy = false;
    self->loaded = false;
    if (wasShowing)
        Skarrow_InterstitialProvider_RaiseAdFailedToShow(SocialBase(self), nullptr);
    else
        Skarrow_InterstitialProvider_RaiseAdFailedToCache(SocialBase(self), nullptr);
}

extern "C" bool Skarrow_SocialAdsInterstitialProvider_get_HasLoadedAd(SocialAdapter* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->loaded;
}

extern "C" void Skarrow_SocialAdsInterstitialProvider_ShowLoadedAd(SocialAdapter* self, const QorvMethod*)
{
    // Marks the ad as showing and used up before the network call, as Show does, so a close or
    // failure reported from inside it is treated as belonging to a shown ad. This path doesn't
    // raise the shown event itself.
    qorv::codegen::NullCheck(self)->showing = true;
    self->loaded = false;
    Skarrow_SocialAds_ShowLoaded(nullptr);
}

// --- SocialAdsShowWait -------------------------------------------------------------------------------

extern "C" void Skarrow_SocialAdsShowWait_ctor(SocialShowWait* self, SocialAdapter* provider,
                                               const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->provider = provider;
}

// Yields no wait object at any step; the wait's progress lies only in its state and the time it
// has counted.
extern "C" QorvObject* Skarrow_SocialAdsShowWait_get_Current(SocialShowWait* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    return nullptr;
}

// One step per frame: a fetched ad is shown and ends the wait; past the longest wait it ends
// without a show; else the frame's unscaled time is counted.
extern "C" bool Skarrow_SocialAdsShowWait_MoveNext(SocialShowWait* self, const QorvMethod*)
{
    // State -1 means finished, whether by a show, by running out of time or by Dispose. Further
    // calls return false and can't show a second ad.
    if (qorv::codegen::NullCheck(self)->state == -1)
        return false;
    SocialAdapter* provider = qorv::codegen::NullCheck(self->provider);
    // Tested before the time limit, so an ad that is already loaded is shown on the first step,
    // and one that arrives on the very step where the limit is passed is still shown.
    if (provider->loaded)
    {
        // Marked finished before the show, since script code run by it could step or dispose this
        // wait again; nothing in the wait is read afterwards.
        self->state = -1;
        Skarrow_SocialAdsInterstitialProvider_ShowLoadedAd(provider, nullptr);
        return false;
    }
    // The limit is checked before the current frame is added, and it must be exceeded. With frames
    // of 0.5 seconds the sixth call brings the count to exactly 3.0, the seventh still passes and
    // makes it 3.5, and the eighth ends the wait.
    if (self->waited > 3.0f)
    {
        self->state = -1;
        return false;
    }
    // Unscaled time keeps counting when the game's time scale is slowed or set to zero, so a
    // paused game can't hold the wait open.
    self->waited += Skarrow_TimeUtil_get_UnscaledDeltaTime(nullptr);
    return true;
}

// A finished or running wait can't be restarted; ShowWhenLoaded makes a new one for each request.
extern "C" void Skarrow_SocialAdsShowWait_Reset(SocialShowWait*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

// Cancels a pending wait: the next MoveNext returns false without showing, even if an ad has
// loaded by then. The adapter's flags and any load in progress are left alone.
extern "C" void Skarrow_SocialAdsShowWait_Dispose(SocialShowWait* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->state = -1;
}
