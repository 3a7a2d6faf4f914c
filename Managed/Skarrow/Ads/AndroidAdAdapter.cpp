// Skarrow.AndroidAdAdapter (AndroidAdAdapter.decl): the Android-only network's interstitials.
#include <string>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Skarrow/AdConfig.h"
#include "Skarrow/AndroidAdAdapter.h"
#include "Skarrow/AndroidAdNetworkHandler.h"
#include "Skarrow/AndroidAdNetworkPlugin.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/InterstitialProvider.h"
#include "VexelEngine/Application.h"
#include "mscorlib/Object.h"
#include "Skarrow/AndroidAdAdapter.usages.h"

using qorv::codegen::NullCheck;

namespace
{
using AaAdapter = Skarrow_AndroidAdAdapter_t;

Skarrow_InterstitialProvider_t* AaBase(AaAdapter* self)
{
    return reinterpret_cast<Skarrow_InterstitialProvider_t*>(self);
}

// Binds the adapter as the delegate's target, so the plugin's static events reach this instance's
// handlers.
Skarrow_AndroidAdNetworkHandler_t* AaHandler(QorvClass* handlerClass, AaAdapter* self, const QorvMethod* target)
{
    auto* handler = qorv::codegen::New<Skarrow_AndroidAdNetworkHandler_t>(handlerClass);
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(handler), reinterpret_cast<QorvObject*>(self),
                                     target);
    return handler;
}
} // namespace

extern "C" void Skarrow_AndroidAdAdapter_ctor(AaAdapter* self, const QorvMethod*)
{
    Skarrow_InterstitialProvider_ctor(AaBase(NullCheck(self)), nullptr);
}

// Creates the adapter on first use. It is stored only after construction, so a constructor that
// raises leaves the field null and the next call tries again.
extern "C" AaAdapter* Skarrow_AndroidAdAdapter_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AndroidAdAdapter_get_Instance);
    auto* statics = Skarrow_AndroidAdAdapter_Statics(QORV_CLASS("Skarrow.AndroidAdAdapter"));
    if (statics->instance == nullptr)
    {
        auto* made = qorv::codegen::New<AaAdapter>(QORV_CLASS("Skarrow.AndroidAdAdapter"));
        Skarrow_AndroidAdAdapter_ctor(made, nullptr);
        // The statics are fetched again after the constructor has run, before the new instance is
        // stored in them.
        statics = Skarrow_AndroidAdAdapter_Statics(QORV_CLASS("Skarrow.AndroidAdAdapter"));
        statics->instance = made;
    }
    return statics->instance;
}

// Forgets the adapter without telling the plugin; the next get_Instance call builds a new one that
// needs its own Initialize.
extern "C" void Skarrow_AndroidAdAdapter_Discard(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AndroidAdAdapter_Discard);
    Skarrow_AndroidAdAdapter_Statics(QORV_CLASS("Skarrow.AndroidAdAdapter"))->instance = nullptr;
}

// Needs the one accepted platform value and a non-empty key. A missing config is treated like a
// missing key, so the answer is false and nothing is raised.
extern "C" bool Skarrow_AndroidAdAdapter_IsAvailable(const QorvMethod*)
{
    if (VexelEngine_Application_get_platform_Wrapper(nullptr) != 11)
        return false;
    Skarrow_AdConfig_t* config = Skarrow_AdConfig_get_Instance(nullptr);
    QorvString* key = config == nullptr ? nullptr : Skarrow_AdConfig_get_MdotMKey(config, nullptr);
    return key != nullptr && key->length > 0;
}

extern "C" bool Skarrow_AndroidAdAdapter_get_IsInitialized(AaAdapter* self, const QorvMethod*)
{
    return NullCheck(self)->initialised;
}

extern "C" bool Skarrow_AndroidAdAdapter_get_IsAdReady(AaAdapter* self, const QorvMethod*)
{
    return Skarrow_AndroidAdAdapter_IsReady(self, nullptr);
}

// Instance form of IsAvailable; the adapter's own state plays no part beyond the null check.
extern "C" bool Skarrow_AndroidAdAdapter_get_IsSupported(AaAdapter* self, const QorvMethod*)
{
    NullCheck(self);
    return Skarrow_AndroidAdAdapter_IsAvailable(nullptr);
}

extern "C" QorvString* Skarrow_AndroidAdAdapter_get_Name(AaAdapter* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AndroidAdAdapter_get_Name);
    NullCheck(self);
    return QORV_STRING("AndroidAds");
}

// The answer is the same for any adapter; the null check only makes a null one raise.
extern "C" bool Skarrow_AndroidAdAdapter_get_AllowedForRestrictedUsers(AaAdapter* self, const QorvMethod*)
{
    NullCheck(self);
    return false;
}

// Subscribes the five plugin events once per adapter. On an unsupported platform or without a key
// it returns silently and leaves initialised false, so a later call can try again.
extern "C" void Skarrow_AndroidAdAdapter_Initialize(AaAdapter* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AndroidAdAdapter_Initialize);
    if (NullCheck(self)->initialised || !Skarrow_AndroidAdAdapter_get_IsSupported(self, nullptr))
        return;
    // Set before the plugin is called, so an Initialize call made from inside these steps returns
    // at once and can't add the handlers twice.
    self->initialised = true;
    // The support test above has just found a config with a non-empty key, so this lookup isn't
    // tested again.
    QorvString* key = Skarrow_AdConfig_get_MdotMKey(Skarrow_AdConfig_get_Instance(nullptr), nullptr);
    Skarrow_AndroidAdNetworkPlugin_Init(reinterpret_cast<QorvObject*>(key), nullptr);
    QorvClass* handler = QORV_CLASS("Skarrow.AndroidAdNetworkHandler");
    Skarrow_AndroidAdNetworkPlugin_add_EventA(
        AaHandler(handler, self, QORV_METHOD("Skarrow.AndroidAdAdapter::OnEventA")), nullptr);
    Skarrow_AndroidAdNetworkPlugin_add_EventB(
        AaHandler(handler, self, QORV_METHOD("Skarrow.AndroidAdAdapter::OnEventB")), nullptr);
    Skarrow_AndroidAdNetworkPlugin_add_EventC(
        AaHandler(handler, self, QORV_METHOD("Skarrow.AndroidAdAdapter::OnEventC")), nullptr);
    Skarrow_AndroidAdNetworkPlugin_add_EventD(
        AaHandler(handler, self, QORV_METHOD("Skarrow.AndroidAdAdapter::OnEventD")), nullptr);
    Skarrow_AndroidAdNetworkPlugin_add_EventE(
        AaHandler(handler, self, QORV_METHOD("Skarrow.AndroidAdAdapter::OnEventE")), nullptr);
}

// Asks the plugin about an ad only once both this adapter and the plugin are initialised; before
// that the answer is false.
extern "C" bool Skarrow_AndroidAdAdapter_IsReady(AaAdapter* self, const QorvMethod*)
{
    if (!NullCheck(self)->initialised || !Skarrow_AndroidAdNetworkPlugin_IsInitialized(nullptr))
        return false;
    return Skarrow_AndroidAdNetworkPlugin_QueryB(nullptr);
}

// Doesn't ask IsReady first; the result is the plugin's own answer to the show request.
extern "C" bool Skarrow_AndroidAdAdapter_Show(AaAdapter* self, const QorvMethod*)
{
    if (!NullCheck(self)->initialised || !Skarrow_AndroidAdNetworkPlugin_IsInitialized(nullptr))
        return false;
    return Skarrow_AndroidAdNetworkPlugin_ActionA(nullptr);
}

// Starts at most one request at a time. A call made while one is pending, or before both sides are
// initialised, is dropped without a log line or an event.
extern "C" void Skarrow_AndroidAdAdapter_Load(AaAdapter* self, const QorvMethod*)
{
    if (NullCheck(self)->busy || !self->initialised || !Skarrow_AndroidAdNetworkPlugin_IsInitialized(nullptr))
        return;
    // Set before the plugin call, so an event raised inside that call can clear it; set
    // afterwards, it would stay true and block later loads.
    self->busy = true;
    Skarrow_AndroidAdNetworkPlugin_SetD(1, nullptr);
}

extern "C" void Skarrow_AndroidAdAdapter_CacheAd(AaAdapter* self, const QorvMethod*)
{
    Skarrow_AndroidAdAdapter_Load(self, nullptr);
}

// Same as Show, but the result is dropped, so the caller can't see a refusal.
extern "C" void Skarrow_AndroidAdAdapter_ShowAd(AaAdapter* self, const QorvMethod*)
{
    Skarrow_AndroidAdAdapter_Show(self, nullptr);
}

extern "C" bool Skarrow_AndroidAdAdapter_get_HasSecondFlag(AaAdapter* self, const QorvMethod*)
{
    return NullCheck(self)->secondFlag;
}

// A null message logs just the class prefix.
extern "C" void Skarrow_AndroidAdAdapter_LogError(QorvString* message, const QorvMethod*)
{
    const std::string text =
        message == nullptr ? std::string() : qorv::utils::StringUtils::Utf16ToUtf8(message->chars, message->length);
    Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(qorv::codegen::NewString(("AndroidAdAdapter: " + text).c_str())),
                          nullptr, nullptr);
}

// Plain messages and the warnings below are discarded; only LogError writes to the game log.
extern "C" void Skarrow_AndroidAdAdapter_Log(QorvString*, const QorvMethod*)
{
}

extern "C" void Skarrow_AndroidAdAdapter_LogWarning(QorvString*, const QorvMethod*)
{
}

// Events A to D each clear busy before raising, so a listener may call Load from inside the event
// and have it accepted.
extern "C" void Skarrow_AndroidAdAdapter_OnEventA(AaAdapter* self, QorvString*, const QorvMethod*)
{
    NullCheck(self)->busy = false;
    Skarrow_InterstitialProvider_RaiseAdClicked(AaBase(self), nullptr);
}

// The usual end of a Load: the request is over and listeners learn that an ad is cached.
extern "C" void Skarrow_AndroidAdAdapter_OnEventB(AaAdapter* self, QorvString*, const QorvMethod*)
{
    NullCheck(self)->busy = false;
    Skarrow_InterstitialProvider_RaiseAdCached(AaBase(self), nullptr);
}

// A failed request also frees the adapter for another Load; no retry is made here, so that is up
// to the listeners.
extern "C" void Skarrow_AndroidAdAdapter_OnEventC(AaAdapter* self, QorvString*, const QorvMethod*)
{
    NullCheck(self)->busy = false;
    Skarrow_InterstitialProvider_RaiseAdFailedToCache(AaBase(self), nullptr);
}

// Clearing busy here lets a listener request the next interstitial as soon as this one closes.
extern "C" void Skarrow_AndroidAdAdapter_OnEventD(AaAdapter* self, QorvString*, const QorvMethod*)
{
    NullCheck(self)->busy = false;
    Skarrow_InterstitialProvider_RaiseAdClosed(AaBase(self), nullptr);
}

// The one handler that leaves busy alone, so a request still pending when an ad appears stays
// pending.
extern "C" void Skarrow_AndroidAdAdapter_OnEventE(AaAdapter* self, QorvString*, const QorvMethod*)
{
    Skarrow_InterstitialProvider_RaiseAdShown(AaBase(NullCheck(self)), nullptr);
}
