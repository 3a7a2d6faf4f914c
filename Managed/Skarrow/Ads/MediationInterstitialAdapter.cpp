// Skarrow.MediationInterstitialAdapter (MediationInterstitialAdapter.decl).
#include <string>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Skarrow/AdConfig.h"
#include "Skarrow/DeviceUtility.h"
#include "Skarrow/InterstitialProvider.h"
#include "Skarrow/MediationInterstitialAdapter.h"
#include "Skarrow/SupersonicAds.h"
#include "mscorlib/Action.h"
#include "Skarrow/MediationInterstitialAdapter.usages.h"

using MediationAdapter = Skarrow_MediationInterstitialAdapter_t;

namespace
{
// The cast converts and checks nothing. It relies on the adapter's layout beginning with the
// provider's fields, so that busy and the event fields are the same memory through either pointer.
Skarrow_InterstitialProvider_t* MediationBase(MediationAdapter* self)
{
    return reinterpret_cast<Skarrow_InterstitialProvider_t*>(self);
}

// The key is fetched anew on each call. Null and empty both count as not configured, and the null
// test must come first because length is read through the pointer. The key's format is not
// examined.
bool MediationKeyConfigured()
{
    QorvString* key = Skarrow_AdConfig_get_SupersonicAppKey(Skarrow_AdConfig_get_Instance(nullptr), nullptr);
    return key != nullptr && key->length > 0;
}

// Builds a new delegate bound to this adapter. The caller must keep three things in step: D, the
// class passed in and the target's parameters. OnReady goes with System.Action, while OnLoadFailed
// takes a string and needs System.Action<System.String>.
template <class D>
D* MediationHandler(QorvClass* delegateClass, MediationAdapter* self, const QorvMethod* target)
{
    auto* handler = qorv::codegen::New<D>(delegateClass);
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(handler),
                                     reinterpret_cast<QorvObject*>(self), target);
    return handler;
}
} // namespace

extern "C" void Skarrow_MediationInterstitialAdapter_ctor(MediationAdapter* self, const QorvMethod*)
{
    // Neither constructor writes initialized, busy or fetchPending, so they start with whatever
    // New leaves in them.
    Skarrow_InterstitialProvider_ctor(MediationBase(qorv::codegen::NullCheck(self)), nullptr);
}

extern "C" MediationAdapter* Skarrow_MediationInterstitialAdapter_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MediationInterstitialAdapter_get_Instance);
    QorvClass* klass = QORV_CLASS("Skarrow.MediationInterstitialAdapter");
    auto* statics = Skarrow_MediationInterstitialAdapter_Statics(klass);
    if (statics->instance == nullptr)
    {
        auto* made = qorv::codegen::New<MediationAdapter>(klass);
        Skarrow_MediationInterstitialAdapter_ctor(made, nullptr);
        // Stored only after the constructor has run, so the static never refers to an adapter
        // still being built.
        statics->instance = made;
    }
    return statics->instance;
}

// Only the static reference is dropped. The next get_Instance makes another adapter, which has to
// go through Initialize itself; handlers subscribed by the earlier one are not removed here.
extern "C" void Skarrow_MediationInterstitialAdapter_ResetForTests(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MediationInterstitialAdapter_ResetForTests);
    Skarrow_MediationInterstitialAdapter_Statics(QORV_CLASS("Skarrow.MediationInterstitialAdapter"))
        ->instance = nullptr;
}

extern "C" bool Skarrow_MediationInterstitialAdapter_get_IsInitialized(MediationAdapter* self,
                                                                       const QorvMethod*)
{
    // True once Initialize has made its Init call; it does not say that the network has answered.
    return qorv::codegen::NullCheck(self)->initialized;
}

extern "C" bool Skarrow_MediationInterstitialAdapter_get_IsAdReady(MediationAdapter* self, const QorvMethod*)
{
    // The plugin is not asked before initialization; until then the answer is simply false.
    return qorv::codegen::NullCheck(self)->initialized && Skarrow_SupersonicAds_IsInterstitialReady(nullptr);
}

extern "C" bool Skarrow_MediationInterstitialAdapter_get_IsSupported(MediationAdapter* self,
                                                                     const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // Both conditions are needed, and the key is looked up only where the plugin supports the
    // platform. Initialize relies on this answer before it passes the key on.
    return Skarrow_SupersonicAds_IsSupported(nullptr) && MediationKeyConfigured();
}

extern "C" QorvString* Skarrow_MediationInterstitialAdapter_get_Name(MediationAdapter* self,
                                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MediationInterstitialAdapter_get_Name);
    qorv::codegen::NullCheck(self);
    return QORV_STRING("Supersonic");
}

extern "C" bool Skarrow_MediationInterstitialAdapter_get_AllowedForRestrictedUsers(MediationAdapter* self,
                                                                                   const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    return true;
}

extern "C" void Skarrow_MediationInterstitialAdapter_CacheAd(MediationAdapter* self, const QorvMethod*)
{
    // A request made during a load is ignored, not remembered; the load already running will
    // report through OnReady or OnLoadFailed.
    if (qorv::codegen::NullCheck(self)->busy)
        return;
    if (self->initialized)
    {
        // Set before the call so that a callback arriving during it can clear the flag for good.
        // Set afterwards, it would overwrite that clearing and later CacheAd calls would return at
        // once.
        self->busy = true;
        Skarrow_SupersonicAds_LoadInterstitial(nullptr);
        return;
    }
    // Must be set before Initialize, which reads it at its end and calls back into CacheAd. A
    // first request thus runs CacheAd, Initialize, CacheAd, and the second pass finds initialized
    // true and loads. If Initialize stops at the support test, the request stays pending until a
    // later Initialize gets through.
    self->fetchPending = true;
    Skarrow_MediationInterstitialAdapter_Initialize(self, nullptr);
}

extern "C" void Skarrow_MediationInterstitialAdapter_Initialize(MediationAdapter* self,
                                                                const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MediationInterstitialAdapter_Initialize);
    // The initialized test also keeps the subscriptions single. Each pass builds new delegates, so
    // a second one would make every plugin callback run its handler twice.
    if (qorv::codegen::NullCheck(self)->initialized ||
        !Skarrow_MediationInterstitialAdapter_get_IsSupported(self, nullptr))
        return;
    QorvClass* plain = QORV_CLASS("System.Action");
    QorvClass* withText = QORV_CLASS("System.Action<System.String>");
    // All handlers are attached before Init, so an event raised during that call already finds
    // them.
    Skarrow_SupersonicAds_add_InterstitialReady(
        MediationHandler<System_Action_t>(plain, self,
                                          QORV_METHOD("Skarrow.MediationInterstitialAdapter::OnReady")),
        nullptr);
    Skarrow_SupersonicAds_add_InterstitialLoadFailed(
        MediationHandler<System_Action_1_String_t>(
            withText, self, QORV_METHOD("Skarrow.MediationInterstitialAdapter::OnLoadFailed")),
        nullptr);
    Skarrow_SupersonicAds_add_InterstitialOpen(
        MediationHandler<System_Action_t>(plain, self,
                                          QORV_METHOD("Skarrow.MediationInterstitialAdapter::OnOpen")),
        nullptr);
    Skarrow_SupersonicAds_add_InterstitialShowSuccess(
        MediationHandler<System_Action_t>(plain, self,
                                          QORV_METHOD("Skarrow.MediationInterstitialAdapter::OnShowSuccess")),
        nullptr);
    Skarrow_SupersonicAds_add_InterstitialShowFailed(
        MediationHandler<System_Action_1_String_t>(
            withText, self, QORV_METHOD("Skarrow.MediationInterstitialAdapter::OnShowFailed")),
        nullptr);
    Skarrow_SupersonicAds_add_InterstitialClick(
        MediationHandler<System_Action_t>(plain, self,
                                          QORV_METHOD("Skarrow.MediationInterstitialAdapter::OnClick")),
        nullptr);
    Skarrow_SupersonicAds_add_InterstitialClose(
        MediationHandler<System_Action_t>(plain, self,
                                          QORV_METHOD("Skarrow.MediationInterstitialAdapter::OnClose")),
        nullptr);
    Skarrow_SupersonicAds_Init(
        Skarrow_AdConfig_get_SupersonicAppKey(Skarrow_AdConfig_get_Instance(nullptr), nullptr),
        Skarrow_DeviceUtility_GetDeviceIdentifier(nullptr), nullptr);
    // Must precede the pending request: CacheAd would otherwise see an uninitialized adapter, set
    // fetchPending again and re-enter Initialize.
    self->initialized = true;
    if (self->fetchPending)
    {
        // Cleared first so the remembered request is used once.
        self->fetchPending = false;
        Skarrow_MediationInterstitialAdapter_CacheAd(self, nullptr);
    }
}

// Before initialization the call does nothing and raises no event. Afterwards it neither checks
// readiness nor sets busy; the outcome arrives through the callbacks below.
extern "C" void Skarrow_MediationInterstitialAdapter_ShowAd(MediationAdapter* self, const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->initialized)
        Skarrow_SupersonicAds_ShowInterstitial(nullptr);
}

extern "C" void Skarrow_MediationInterstitialAdapter_LogError(QorvString* message,
                                                              VexelEngine_Object_t* context,
                                                              const QorvMethod*)
{
    // A null message becomes empty text, so the prefix is still logged with its context.
    const std::string text = message == nullptr
                                 ? std::string()
                                 : qorv::utils::StringUtils::Utf16ToUtf8(message->chars, message->length);
    GAME_LOG_ERROR(qorv::codegen::NewString(("MediationInterstitialAdapter: " + text).c_str()), context);
}

extern "C" void Skarrow_MediationInterstitialAdapter_OnReady(MediationAdapter* self, const QorvMethod*)
{
    // Ends the load that CacheAd started. The flag is cleared before the raise here and in the
    // other callbacks, so handlers find the adapter free.
    qorv::codegen::NullCheck(self)->busy = false;
    Skarrow_InterstitialProvider_RaiseAdCached(MediationBase(self), nullptr);
}

// The plugin's error text is not passed on; handlers receive only the adapter. Nothing retries
// here, but a handler may call CacheAd at once.
extern "C" void Skarrow_MediationInterstitialAdapter_OnLoadFailed(MediationAdapter* self, QorvString*,
                                                                  const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->busy = false;
    Skarrow_InterstitialProvider_RaiseAdFailedToCache(MediationBase(self), nullptr);
}

// AdShown comes from this callback alone. OnShowSuccess only clears busy, so a show that reports
// both still raises AdShown once.
extern "C" void Skarrow_MediationInterstitialAdapter_OnOpen(MediationAdapter* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->busy = false;
    Skarrow_InterstitialProvider_RaiseAdShown(MediationBase(self), nullptr);
}

extern "C" void Skarrow_MediationInterstitialAdapter_OnShowSuccess(MediationAdapter* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->busy = false;
}

extern "C" void Skarrow_MediationInterstitialAdapter_OnShowFailed(MediationAdapter* self, QorvString*,
                                                                  const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->busy = false;
    // The failed show is not repeated, and the reason in the unnamed string is dropped here as
    // well.
    Skarrow_InterstitialProvider_RaiseAdFailedToShow(MediationBase(self), nullptr);
}

extern "C" void Skarrow_MediationInterstitialAdapter_OnClick(MediationAdapter* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->busy = false;
    Skarrow_InterstitialProvider_RaiseAdClicked(MediationBase(self), nullptr);
}

extern "C" void Skarrow_MediationInterstitialAdapter_OnClose(MediationAdapter* self, const QorvMethod*)
{
    // The order matters most here. If an AdClosed handler calls CacheAd, busy is false and
    // initialized true, so a load starts and sets busy again; clearing it after the raise would
    // wipe out the mark of that new load.
    qorv::codegen::NullCheck(self)->busy = false;
    Skarrow_InterstitialProvider_RaiseAdClosed(MediationBase(self), nullptr);
}
