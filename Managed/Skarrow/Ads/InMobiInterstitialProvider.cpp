// Skarrow.InMobiInterstitialProvider (InMobiInterstitialProvider.decl).
//
// The base's events are script code that may destroy anything; the adapter is a plain object kept
// by its class, so only its own fields are read after a raise.
#include <string>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Skarrow/AdConfig.h"
#include "Skarrow/InMobiInterstitialProvider.h"
#include "Skarrow/InmobiAdHandler.h"
#include "Skarrow/InmobiAds.h"
#include "Skarrow/InterstitialProvider.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/InMobiInterstitialProvider.usages.h"

using InMobiAdapter = Skarrow_InMobiInterstitialProvider_t;

namespace
{
// A plain cast to the base, which needs the adapter's layout to begin with the base's fields.
// Callers check for null first.
Skarrow_InterstitialProvider_t* InMobiBase(InMobiAdapter* self)
{
    return reinterpret_cast<Skarrow_InterstitialProvider_t*>(self);
}

// Builds a delegate that calls the given method on this adapter. The method must accept what the
// event passes, here the key text, as the method pointer carries no type to check.
Skarrow_InmobiAdHandler_t* InMobiHandler(QorvClass* handlerClass, InMobiAdapter* self,
                                         const QorvMethod* target)
{
    auto* handler = qorv::codegen::New<Skarrow_InmobiAdHandler_t>(handlerClass);
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(handler),
                                     reinterpret_cast<QorvObject*>(self), target);
    return handler;
}

// Null and zero length are treated alike, so a missing setting and a blank one lead to the same
// choice. A text of spaces is not empty.
bool InMobiEmpty(QorvString* text)
{
    return text == nullptr || text->length == 0;
}

// Read from the configuration on each call and not kept, so callers see its present value.
QorvString* InMobiPlacement()
{
    return Skarrow_AdConfig_get_InMobiInterstitialPlacementId(Skarrow_AdConfig_get_Instance(nullptr),
                                                              nullptr);
}

QorvString* InMobiAccount()
{
    return Skarrow_AdConfig_get_InMobiAccountId(Skarrow_AdConfig_get_Instance(nullptr), nullptr);
}

// Whether the event's key is this adapter's.
bool InMobiOwnKind(QorvString* kind)
{
    // Must match the key passed to the wrapper when caching, testing and showing. The video
    // provider hooks the same wrapper's events with the key "InMobiVideo", so without this test
    // its ads would raise interstitial events and clear busy.
    static const std::u16string own = u"InMobiInterstitial";
    return kind != nullptr && std::u16string(kind->chars, size_t(kind->length)) == own;
}
} // namespace

extern "C" void Skarrow_InMobiInterstitialProvider_ctor(InMobiAdapter* self, const QorvMethod*)
{
    Skarrow_InterstitialProvider_ctor(InMobiBase(qorv::codegen::NullCheck(self)), nullptr);
    self->placementOverride = qorv::codegen::NewString("");
}

// Creates the adapter on first use and returns the same one until ResetForTests clears it.
extern "C" InMobiAdapter* Skarrow_InMobiInterstitialProvider_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_InMobiInterstitialProvider_get_Instance);
    QorvClass* klass = QORV_CLASS("Skarrow.InMobiInterstitialProvider");
    auto* statics = Skarrow_InMobiInterstitialProvider_Statics(klass);
    if (statics->instance == nullptr)
    {
        auto* made = qorv::codegen::New<InMobiAdapter>(klass);
        Skarrow_InMobiInterstitialProvider_ctor(made, nullptr);
        // Stored after construction, so a constructor that raised would leave the static null and
        // the next call would start over.
        statics->instance = made;
    }
    return statics->instance;
}

// Drops the static reference alone; the next get_Instance constructs a new adapter.
extern "C" void Skarrow_InMobiInterstitialProvider_ResetForTests(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_InMobiInterstitialProvider_ResetForTests);
    Skarrow_InMobiInterstitialProvider_Statics(QORV_CLASS("Skarrow.InMobiInterstitialProvider"))->instance =
        nullptr;
}

// The placement id is tested first, then the account id.
extern "C" bool Skarrow_InMobiInterstitialProvider_IsAvailable(const QorvMethod*)
{
    // When the wrapper is not supported, the configuration is not read at all.
    return Skarrow_InmobiAds_IsSupported(nullptr) && !InMobiEmpty(InMobiPlacement()) &&
           !InMobiEmpty(InMobiAccount());
}

// Tells that Initialize got past its support test. Nothing in the adapter sets it back to false.
extern "C" bool Skarrow_InMobiInterstitialProvider_get_IsInitialized(InMobiAdapter* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->initialised;
}

extern "C" bool Skarrow_InMobiInterstitialProvider_get_IsAdReady(InMobiAdapter* self,
                                                                 const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_InMobiInterstitialProvider_get_IsAdReady);
    qorv::codegen::NullCheck(self);
    return Skarrow_InmobiAds_HasCachedAd(QORV_STRING("InMobiInterstitial"), InMobiPlacement(), nullptr);
}

// The instance form of IsAvailable. The result does not depend on the adapter's state, but a null
// adapter still raises.
extern "C" bool Skarrow_InMobiInterstitialProvider_get_IsSupported(InMobiAdapter* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    return Skarrow_InMobiInterstitialProvider_IsAvailable(nullptr);
}

extern "C" QorvString* Skarrow_InMobiInterstitialProvider_get_Name(InMobiAdapter* self,
                                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_InMobiInterstitialProvider_get_Name);
    qorv::codegen::NullCheck(self);
    return QORV_STRING("InMobi");
}

extern "C" bool Skarrow_InMobiInterstitialProvider_get_AllowedForRestrictedUsers(InMobiAdapter* self,
                                                                                 const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    return true;
}

extern "C" QorvString* Skarrow_InMobiInterstitialProvider_get_PlacementOverride(InMobiAdapter* self,
                                                                                const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->placementOverride;
}

// Starts the wrapper, hooks its events and reads the placement override, once per adapter.
extern "C" void Skarrow_InMobiInterstitialProvider_Initialize(InMobiAdapter* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_InMobiInterstitialProvider_Initialize);
    // A second call must stop here, or the handlers would be added twice and each ad event would
    // be raised twice. An unsupported device leaves the flag false, so a later call can succeed
    // once the ids are there.
    if (qorv::codegen::NullCheck(self)->initialised ||
        !Skarrow_InMobiInterstitialProvider_get_IsSupported(self, nullptr))
        return;
    // Set before the wrapper is started, so a call to Initialize made from inside that start
    // returns at once.
    self->initialised = true;
    Skarrow_InmobiAds_Init(InMobiAccount(), nullptr);
    QorvClass* handlerClass = QORV_CLASS("Skarrow.InmobiAdHandler");
    Skarrow_InmobiAds_add_DidCacheAd(
        InMobiHandler(handlerClass, self, QORV_METHOD("Skarrow.InMobiInterstitialProvider::OnAdCached")),
        nullptr);
    Skarrow_InmobiAds_add_DidFailToLoadAd(
        InMobiHandler(handlerClass, self, QORV_METHOD("Skarrow.InMobiInterstitialProvider::OnAdFailed")),
        nullptr);
    Skarrow_InmobiAds_add_WillShowAd(
        InMobiHandler(handlerClass, self, QORV_METHOD("Skarrow.InMobiInterstitialProvider::OnWillShowAd")),
        nullptr);
    Skarrow_InmobiAds_add_DidDismissAd(
        InMobiHandler(handlerClass, self, QORV_METHOD("Skarrow.InMobiInterstitialProvider::OnAdDismissed")),
        nullptr);
    Skarrow_OnlineSettings_t* settings = Skarrow_OnlineSettings_get_Instance(nullptr);
    QorvString* key = QORV_STRING("InMobiInterstitialPlacementOverride");
    // The override is read once, at the end of the initialization; a later change of the setting
    // is not seen by this adapter. A missing key or a null value keeps the text the field already
    // holds.
    if (settings != nullptr && Skarrow_OnlineSettings_HasKey(settings, key, nullptr))
    {
        QorvString* value = nullptr;
        if (Skarrow_OnlineSettings_TryGetValue(settings, key, &value, nullptr) && value != nullptr)
            self->placementOverride = value;
    }
}

// Requests an ad, one at a time. A call while busy is dropped without an event, and the answer to
// the running request serves both callers.
extern "C" void Skarrow_InMobiInterstitialProvider_CacheAd(InMobiAdapter* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_InMobiInterstitialProvider_CacheAd);
    if (qorv::codegen::NullCheck(self)->busy)
        return;
    // Set before the request. If the wrapper answered inside the call, the handler would clear the
    // flag; setting it afterwards would leave it true with nothing pending and block later
    // requests.
    self->busy = true;
    // The override wins when it has text; otherwise the configured placement is used.
    QorvString* placement =
        InMobiEmpty(self->placementOverride) ? InMobiPlacement() : self->placementOverride;
    Skarrow_InmobiAds_CacheAd(QORV_STRING("InMobiInterstitial"), placement, nullptr);
}

// Returns nothing and leaves busy alone; the course of the show is reported through OnWillShowAd
// and OnAdDismissed.
extern "C" void Skarrow_InMobiInterstitialProvider_ShowAd(InMobiAdapter* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_InMobiInterstitialProvider_ShowAd);
    qorv::codegen::NullCheck(self);
    Skarrow_InmobiAds_ShowAd(QORV_STRING("InMobiInterstitial"), InMobiPlacement(), nullptr);
}

extern "C" void Skarrow_InMobiInterstitialProvider_OnAdCached(InMobiAdapter* self, QorvString* kind,
                                                              const QorvMethod*)
{
    if (!InMobiOwnKind(kind))
        return;
    // Cleared before the event is raised, so that a handler which calls CacheAd at once is not
    // turned away. The failure and dismissal handlers keep the same order.
    qorv::codegen::NullCheck(self)->busy = false;
    Skarrow_InterstitialProvider_RaiseAdCached(InMobiBase(self), nullptr);
}

// Frees the adapter for another request and reports the failure without a reason. No retry is made
// here; that is left to whoever handles the event.
extern "C" void Skarrow_InMobiInterstitialProvider_OnAdFailed(InMobiAdapter* self, QorvString* kind,
                                                              const QorvMethod*)
{
    if (!InMobiOwnKind(kind))
        return;
    qorv::codegen::NullCheck(self)->busy = false;
    Skarrow_InterstitialProvider_RaiseAdFailedToCache(InMobiBase(self), nullptr);
}

// Only passes the event on. Busy follows the cache request, and the start of a show does not
// change it.
extern "C" void Skarrow_InMobiInterstitialProvider_OnWillShowAd(InMobiAdapter* self, QorvString* kind,
                                                                const QorvMethod*)
{
    if (!InMobiOwnKind(kind))
        return;
    Skarrow_InterstitialProvider_RaiseAdShown(InMobiBase(qorv::codegen::NullCheck(self)), nullptr);
}

// Dismissal also clears busy, so the closed handler can request the next ad directly.
extern "C" void Skarrow_InMobiInterstitialProvider_OnAdDismissed(InMobiAdapter* self, QorvString* kind,
                                                                 const QorvMethod*)
{
    if (!InMobiOwnKind(kind))
        return;
    qorv::codegen::NullCheck(self)->busy = false;
    Skarrow_InterstitialProvider_RaiseAdClosed(InMobiBase(self), nullptr);
}

extern "C" void Skarrow_InMobiInterstitialProvider_OnAdClicked(InMobiAdapter* self, QorvString* kind,
                                                               const QorvMethod*)
{
    if (!InMobiOwnKind(kind))
        return;
    qorv::codegen::NullCheck(self)->busy = false;
    Skarrow_InterstitialProvider_RaiseAdClicked(InMobiBase(self), nullptr);
}

// Logs an error with the adapter's name in front. A null message gives just the prefix, and
// "timeout" gives "InMobiInterstitialProvider: timeout".
extern "C" void Skarrow_InMobiInterstitialProvider_LogError(QorvString* message,
                                                            VexelEngine_Object_t* context, const QorvMethod*)
{
    const std::string text = message == nullptr
                                 ? std::string()
                                 : qorv::utils::StringUtils::Utf16ToUtf8(message->chars, message->length);
    GAME_LOG_ERROR(qorv::codegen::NewString(("InMobiInterstitialProvider: " + text).c_str()), context);
}
