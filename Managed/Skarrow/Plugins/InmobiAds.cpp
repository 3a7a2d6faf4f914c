// Skarrow.InmobiAds and InmobiAdsIOS (InmobiAds.decl), the keyed interstitial network's wrapper
// over the keyed bridge (_inmobibridge_*).
//
// A message is script code that may destroy anything, the receiver object included: each message
// method reads its handler list and raises it as its last step.
#include <string>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Platform/Plugins/KeyedInterstitialBridge.h"
#include "Skarrow/InmobiAdHandler.h"
#include "Skarrow/InmobiAds.h"
#include "Skarrow/InmobiAdsIOS.h"
#include "Skarrow/NativeCallbackRegistry.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/Component.h"
#include "Skarrow/InmobiAds.usages.h"

namespace
{
using InmobiFacade = Skarrow_InmobiAds_StaticFields;
using InmobiHandler = Skarrow_InmobiAdHandler_t;

// Gives the bridge calls a UTF-8 text from a managed string. Null becomes an empty std::string, so
// callers can take c_str() without a null test of their own. The conversion goes by the stored
// length, not by a terminator.
std::string InmobiUtf8(QorvString* text)
{
    return text == nullptr ? std::string() : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

// Serves both legs of an event: the receiver's callbacks raise the receiver's lists through it,
// and the relays raise the facade's. The field comes in by reference so that its list is read at
// the moment of the raise. Nothing may follow the raise, as a handler may have destroyed the
// object that holds the field.
void InmobiRaise(InmobiHandler*& field, QorvString* key)
{
    // A null key is swapped for a new string object, so handlers get a string either way and need
    // no pointer test.
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(field),
                                       key != nullptr ? key : qorv::codegen::NewString(""));
}

// Creates a relay delegate on first need and hands back the same one afterwards. The facade's
// static field passed as kept holds it, so an Init after a reset reuses the delegate instead of
// building another.
InmobiHandler* InmobiRelay(InmobiHandler*& kept, QorvClass* handlerClass, const QorvMethod* target)
{
    if (kept == nullptr)
    {
        auto* handler = qorv::codegen::New<InmobiHandler>(handlerClass);
        // The target object is null because the relays are static methods that take just the key.
        qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(handler), nullptr, target);
        kept = handler;
    }
    return kept;
}

} // namespace

// Answers from the platform number alone. It is wider than what Init sets up: on 7 it returns
// true, yet Init returns there without making a receiver, so IsInitialized stays false and CacheAd
// does nothing.
extern "C" bool Skarrow_InmobiAds_IsSupported(const QorvMethod*)
{
    const int32_t platform = VexelEngine_Application_get_platform_Wrapper(nullptr);
    return platform == 0 || platform == 7 || platform == 8 || platform == 11;
}

// The stored receiver doubles as the initialized flag. True does not mean that the bridge has
// finished starting, since Init stores the receiver before it calls _inmobibridge_init.
extern "C" bool Skarrow_InmobiAds_IsInitialized(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_InmobiAds_IsInitialized);
    return Skarrow_InmobiAds_Statics(QORV_CLASS("Skarrow.InmobiAds"))->implementation != nullptr;
}

// Builds the chain that messages travel: the hidden receiver, its five events hooked to the
// relays, and the bridge start at the end. Only platform 8 gets that far. For example, 11 returns
// silently and 2 logs an error; in both cases implementation stays null, so later ad calls are
// dropped.
extern "C" void Skarrow_InmobiAds_Init(QorvString* accountId, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_InmobiAds_Init);
    // A repeated call does nothing, even with another accountId. Without this return a second
    // receiver would be made and hooked to the same relays, and the facade would lose its
    // reference to the first.
    if (Skarrow_InmobiAds_Statics(QORV_CLASS("Skarrow.InmobiAds"))->implementation != nullptr)
        return;
    const int32_t platform = VexelEngine_Application_get_platform_Wrapper(nullptr);
    if (platform == 0 || platform == 7 || platform == 11)
        return;
    if (platform != 8)
    {
        Skarrow_InmobiAds_LogError(QORV_STRING("the keyed ad network does not serve this platform"), nullptr,
                                   nullptr);
        return;
    }
    // The receiver component on its hidden object, kept across scene loads; the bridge's own log
    // goes off first.
    _inmobibridge_setDebugLogsEnabled(0);
    QorvClass* receiverClass = QORV_CLASS("Skarrow.InmobiAdsIOS");
    // The component is asked for by a managed Type object, so the class pointer is turned into its
    // type first and then into the reflection object.
    auto* type = reinterpret_cast<System_Type_t*>(
        qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(receiverClass)));
    VexelEngine_Component_t* added = Skarrow_NativeCallbackRegistry_CreateHiddenComponent(
        type, QORV_STRING("InmobiBridgeReceiver"), true,
        QORV_METHOD("Skarrow.NativeCallbackRegistry::CreateHiddenComponent"));
    // If no InmobiAdsIOS comes out of this, Init ends with implementation still null, so a later
    // Init can try again.
    Skarrow_InmobiAdsIOS_t* made = qorv::codegen::IsInst<Skarrow_InmobiAdsIOS_t>(added, receiverClass);
    if (made == nullptr)
    {
        Skarrow_InmobiAds_LogError(QORV_STRING("the receiver object could not be made"), nullptr, nullptr);
        return;
    }
    InmobiFacade* facade = Skarrow_InmobiAds_Statics(QORV_CLASS("Skarrow.InmobiAds"));
    // Stored before the relays are hooked and the bridge starts, so a handler run by an early
    // message already finds IsInitialized true, and its own CacheAd or ShowAd goes through.
    facade->implementation = made;
    QorvClass* handlerClass = QORV_CLASS("Skarrow.InmobiAdHandler");
    // Each receiver event gets the relay that raises the facade's event of the same name. Script
    // code subscribes on the facade, so its listeners do not depend on the receiver. All five
    // events share one handler type, so a swapped pair would still compile.
    SkarrowEvents::Add(made->didCacheAd, InmobiRelay(facade->relayDidCacheAd, handlerClass,
                                                     QORV_METHOD("Skarrow.InmobiAds::RelayCached")));
    SkarrowEvents::Add(made->didFailToLoadAd, InmobiRelay(facade->relayDidFailToLoadAd, handlerClass,
                                                          QORV_METHOD("Skarrow.InmobiAds::RelayFailed")));
    SkarrowEvents::Add(made->didDismissAd, InmobiRelay(facade->relayDidDismissAd, handlerClass,
                                                       QORV_METHOD("Skarrow.InmobiAds::RelayDismissed")));
    SkarrowEvents::Add(made->willShowAd, InmobiRelay(facade->relayWillShowAd, handlerClass,
                                                     QORV_METHOD("Skarrow.InmobiAds::RelayWillShow")));
    SkarrowEvents::Add(made->didCompleteIncentive,
                       InmobiRelay(facade->relayDidCompleteIncentive, handlerClass,
                                   QORV_METHOD("Skarrow.InmobiAds::RelayIncentive")));
    // This has to stay last: the receiver and its relays are in place by now, so a message sent
    // while the bridge starts finds its listeners. The converted string lives until the end of the
    // statement, so the pointer holds for the duration of the call only.
    _inmobibridge_init(InmobiUtf8(accountId).c_str());
}

// Until Init has succeeded the request is dropped without a log line, so a caller who needs to
// know must ask IsInitialized. Both converted strings are temporaries that end with the bridge
// call.
extern "C" void Skarrow_InmobiAds_CacheAd(QorvString* key, QorvString* placementId, const QorvMethod*)
{
    if (Skarrow_InmobiAds_IsInitialized(nullptr))
        _inmobibridge_cacheAd(InmobiUtf8(key).c_str(), InmobiUtf8(placementId).c_str());
}

// Does not check that an ad is cached; that is left to the caller, who can ask HasCachedAd with
// the same key and placementId. Before a successful Init the call is dropped, as in CacheAd.
extern "C" void Skarrow_InmobiAds_ShowAd(QorvString* key, QorvString* placementId, const QorvMethod*)
{
    if (Skarrow_InmobiAds_IsInitialized(nullptr))
        _inmobibridge_showAd(InmobiUtf8(key).c_str(), InmobiUtf8(placementId).c_str());
}

// False covers two cases: Init has not succeeded, or the bridge answered zero. Any other number
// from the bridge counts as true.
extern "C" bool Skarrow_InmobiAds_HasCachedAd(QorvString* key, QorvString* placementId, const QorvMethod*)
{
    if (!Skarrow_InmobiAds_IsInitialized(nullptr))
        return false;
    return _inmobibridge_hasCachedAd(InmobiUtf8(key).c_str(), InmobiUtf8(placementId).c_str()) != 0;
}

// The prefix is joined on in UTF-8 and the result turned back into a managed string for the
// logger. A null message logs the prefix alone. Init's two failure exits report through here.
extern "C" void Skarrow_InmobiAds_LogError(QorvString* message, VexelEngine_Object_t* context,
                                           const QorvMethod*)
{
    GAME_LOG_ERROR(qorv::codegen::NewString(("InmobiAds: " + InmobiUtf8(message)).c_str()), context);
}

// Takes the facade back to its state before Init, except that the relay delegates stay in their
// static fields for the next Init to reuse.
extern "C" void Skarrow_InmobiAds_ResetForTests(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_InmobiAds_ResetForTests);
    InmobiFacade* facade = Skarrow_InmobiAds_Statics(QORV_CLASS("Skarrow.InmobiAds"));
    // The receiver's lists go first, while implementation still points to it. After that field is
    // cleared the facade cannot reach the receiver, and a late message to it would still run the
    // relays.
    if (Skarrow_InmobiAdsIOS_t* receiver = facade->implementation)
    {
        receiver->didCacheAd = nullptr;
        receiver->didFailToLoadAd = nullptr;
        receiver->didDismissAd = nullptr;
        receiver->willShowAd = nullptr;
        receiver->didCompleteIncentive = nullptr;
    }
    KeyedInterstitialStandIn::Reset();
    // With this null, IsInitialized is false again and the next Init passes its early return and
    // makes a new receiver.
    facade->implementation = nullptr;
    // The script code's own listeners go too, so they must subscribe again after a reset.
    facade->didCacheAd = nullptr;
    facade->didFailToLoadAd = nullptr;
    facade->didDismissAd = nullptr;
    facade->willShowAd = nullptr;
    facade->didCompleteIncentive = nullptr;
}

// Works on the facade's static list and needs no receiver, so a listener may be added before Init
// and is kept through it: Init hooks the receiver's lists and leaves these alone. The other add
// and remove methods below work the same way.
extern "C" void Skarrow_InmobiAds_add_DidCacheAd(InmobiHandler* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_InmobiAds_add_DidCacheAd);
    SkarrowEvents::Add(Skarrow_InmobiAds_Statics(QORV_CLASS("Skarrow.InmobiAds"))->didCacheAd, value);
}

// Takes the listener off the facade's list only. The relay stays hooked to the receiver and raises
// whatever the list then holds.
extern "C" void Skarrow_InmobiAds_remove_DidCacheAd(InmobiHandler* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_InmobiAds_remove_DidCacheAd);
    SkarrowEvents::Remove(Skarrow_InmobiAds_Statics(QORV_CLASS("Skarrow.InmobiAds"))->didCacheAd, value);
}

extern "C" void Skarrow_InmobiAds_add_DidFailToLoadAd(InmobiHandler* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_InmobiAds_add_DidFailToLoadAd);
    SkarrowEvents::Add(Skarrow_InmobiAds_Statics(QORV_CLASS("Skarrow.InmobiAds"))->didFailToLoadAd, value);
}

extern "C" void Skarrow_InmobiAds_remove_DidFailToLoadAd(InmobiHandler* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_InmobiAds_remove_DidFailToLoadAd);
    SkarrowEvents::Remove(Skarrow_InmobiAds_Statics(QORV_CLASS("Skarrow.InmobiAds"))->didFailToLoadAd, value);
}

extern "C" void Skarrow_InmobiAds_add_DidDismissAd(InmobiHandler* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_InmobiAds_add_DidDismissAd);
    SkarrowEvents::Add(Skarrow_InmobiAds_Statics(QORV_CLASS("Skarrow.InmobiAds"))->didDismissAd, value);
}

extern "C" void Skarrow_InmobiAds_remove_DidDismissAd(InmobiHandler* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_InmobiAds_remove_DidDismissAd);
    SkarrowEvents::Remove(Skarrow_InmobiAds_Statics(QORV_CLASS("Skarrow.InmobiAds"))->didDismissAd, value);
}

extern "C" void Skarrow_InmobiAds_add_WillShowAd(InmobiHandler* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_InmobiAds_add_WillShowAd);
    SkarrowEvents::Add(Skarrow_InmobiAds_Statics(QORV_CLASS("Skarrow.InmobiAds"))->willShowAd, value);
}

extern "C" void Skarrow_InmobiAds_remove_WillShowAd(InmobiHandler* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_InmobiAds_remove_WillShowAd);
    SkarrowEvents::Remove(Skarrow_InmobiAds_Statics(QORV_CLASS("Skarrow.InmobiAds"))->willShowAd, value);
}

// An incentive listener gets the key alone, as with the other four events; no reward amount passes
// along this chain.
extern "C" void Skarrow_InmobiAds_add_DidCompleteIncentive(InmobiHandler* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_InmobiAds_add_DidCompleteIncentive);
    SkarrowEvents::Add(Skarrow_InmobiAds_Statics(QORV_CLASS("Skarrow.InmobiAds"))->didCompleteIncentive,
                       value);
}

extern "C" void Skarrow_InmobiAds_remove_DidCompleteIncentive(InmobiHandler* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_InmobiAds_remove_DidCompleteIncentive);
    SkarrowEvents::Remove(Skarrow_InmobiAds_Statics(QORV_CLASS("Skarrow.InmobiAds"))->didCompleteIncentive,
                          value);
}

// --- relays: each raises the facade's event of its row ------------------------------------------

extern "C" void Skarrow_InmobiAds_RelayCached(QorvString* key, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_InmobiAds_RelayCached);
    // Second leg of a message, run from inside the receiver's raise. It uses static state only, so
    // it does not need the receiver to be alive still.
    InmobiRaise(Skarrow_InmobiAds_Statics(QORV_CLASS("Skarrow.InmobiAds"))->didCacheAd, key);
}

// The key is the only thing passed on, so a listener learns which request failed but not the
// cause.
extern "C" void Skarrow_InmobiAds_RelayFailed(QorvString* key, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_InmobiAds_RelayFailed);
    InmobiRaise(Skarrow_InmobiAds_Statics(QORV_CLASS("Skarrow.InmobiAds"))->didFailToLoadAd, key);
}

extern "C" void Skarrow_InmobiAds_RelayDismissed(QorvString* key, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_InmobiAds_RelayDismissed);
    InmobiRaise(Skarrow_InmobiAds_Statics(QORV_CLASS("Skarrow.InmobiAds"))->didDismissAd, key);
}

extern "C" void Skarrow_InmobiAds_RelayWillShow(QorvString* key, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_InmobiAds_RelayWillShow);
    InmobiRaise(Skarrow_InmobiAds_Statics(QORV_CLASS("Skarrow.InmobiAds"))->willShowAd, key);
}

extern "C" void Skarrow_InmobiAds_RelayIncentive(QorvString* key, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_InmobiAds_RelayIncentive);
    InmobiRaise(Skarrow_InmobiAds_Statics(QORV_CLASS("Skarrow.InmobiAds"))->didCompleteIncentive, key);
}

// --- InmobiAdsIOS ------------------------------------------------------------------------------

extern "C" void Skarrow_InmobiAdsIOS_callback_didCacheAd(Skarrow_InmobiAdsIOS_t* self, QorvString* key,
                                                         const QorvMethod*)
{
    // First leg of a message: the receiver raises its own event, and the relay hooked by Init
    // raises the facade's. With key "k1" the path is this callback, RelayCached, then the facade's
    // didCacheAd listeners. self serves to find the field and must not be used after the raise.
    InmobiRaise(qorv::codegen::NullCheck(self)->didCacheAd, key);
}

extern "C" void Skarrow_InmobiAdsIOS_callback_didFailToLoadAd(Skarrow_InmobiAdsIOS_t* self, QorvString* key,
                                                              const QorvMethod*)
{
    InmobiRaise(qorv::codegen::NullCheck(self)->didFailToLoadAd, key);
}

extern "C" void Skarrow_InmobiAdsIOS_callback_didDismissAd(Skarrow_InmobiAdsIOS_t* self, QorvString* key,
                                                           const QorvMethod*)
{
    InmobiRaise(qorv::codegen::NullCheck(self)->didDismissAd, key);
}

extern "C" void Skarrow_InmobiAdsIOS_callback_willShowAd(Skarrow_InmobiAdsIOS_t* self, QorvString* key,
                                                         const QorvMethod*)
{
    InmobiRaise(qorv::codegen::NullCheck(self)->willShowAd, key);
}

// Follows the same path through RelayIncentive. If the receiver's list was emptied by
// ResetForTests, the message no longer reaches the facade.
extern "C" void Skarrow_InmobiAdsIOS_callback_didCompleteIncentive(Skarrow_InmobiAdsIOS_t* self,
                                                                   QorvString* key, const QorvMethod*)
{
    InmobiRaise(qorv::codegen::NullCheck(self)->didCompleteIncentive, key);
}
