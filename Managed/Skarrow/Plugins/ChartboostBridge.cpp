// Skarrow.ChartboostBridge and ChartboostBridgeIOS (ChartboostBridge.decl), the location ad
// network's wrapper over the location bridge (_chartboostbridge_*).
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
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Platform/Plugins/InterstitialAdBridges.h"
#include "Skarrow/ChartboostBridge.h"
#include "Skarrow/ChartboostBridgeHandler.h"
#include "Skarrow/ChartboostBridgeIOS.h"
#include "Skarrow/NativeCallbackRegistry.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/Component.h"
#include "Skarrow/ChartboostBridge.usages.h"

namespace
{
using LocationHandler = Skarrow_ChartboostBridgeHandler_t;

// A null location or id becomes an empty string, so the bridge calls get a valid C string. In
// those calls the result is a temporary that lives until the call returns.
std::string LocationUtf8(QorvString* text)
{
    return text == nullptr ? std::string() : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

// Used at both stops of a message, the receiver's list and the facade's. A null location becomes
// an empty script string, so handlers can read its length without a null test.
void LocationRaise(LocationHandler*& field, QorvString* location)
{
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(field),
                                       location != nullptr ? location : qorv::codegen::NewString(""));
}

// Makes the delegate on first use and keeps it in the facade's static field. ResetForTests leaves
// that field alone, so the Init after a reset subscribes the same object to the new receiver.
LocationHandler* LocationRelay(LocationHandler*& kept, QorvClass* handlerClass, const QorvMethod* target)
{
    if (kept == nullptr)
    {
        auto* handler = qorv::codegen::New<LocationHandler>(handlerClass);
        // The null target fits the static relay methods, which find their listener list through
        // the facade's class and not through an instance.
        qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(handler), nullptr, target);
        kept = handler;
    }
    return kept;
}
} // namespace

// True on four platforms, though Init starts a session on 8 alone. On 0, 7 and 11 the facade
// reports support, stays uninitialized and logs nothing.
extern "C" bool Skarrow_ChartboostBridge_IsSupported(const QorvMethod*)
{
    const int32_t platform = VexelEngine_Application_get_platform_Wrapper(nullptr);
    return platform == 0 || platform == 7 || platform == 8 || platform == 11;
}

// The implementation pointer is the single sign of a started wrapper, and the commands and queries
// below test it through this method. It turns true inside Init and goes back to false in
// ResetForTests.
extern "C" bool Skarrow_ChartboostBridge_IsInitialized(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ChartboostBridge_IsInitialized);
    return Skarrow_ChartboostBridge_Statics(QORV_CLASS("Skarrow.ChartboostBridge"))->implementation !=
           nullptr;
}

// Makes the receiver, connects its fourteen events to the facade's relays and then starts the
// session. An Init that fails leaves the implementation null, so it can be called again.
extern "C" void Skarrow_ChartboostBridge_Init(QorvString* appId, QorvString* appSignature,
                                              const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ChartboostBridge_Init);
    // A second Init is ignored together with its arguments: the app id and signature of the first
    // one stay in force. It also keeps the relays from being subscribed twice.
    if (Skarrow_ChartboostBridge_Statics(QORV_CLASS("Skarrow.ChartboostBridge"))->implementation != nullptr)
        return;
    const int32_t platform = VexelEngine_Application_get_platform_Wrapper(nullptr);
    // A quiet return, unlike the logged error below. The commands stay without effect on these
    // platforms because the implementation is still null.
    if (platform == 0 || platform == 7 || platform == 11)
        return;
    // What is left here is 8 or a platform that IsSupported denies; the latter is worth an error
    // in the log.
    if (platform != 8)
    {
        Skarrow_ChartboostBridge_LogError(QORV_STRING("the location ad network does not serve this platform"),
                                          nullptr, nullptr);
        return;
    }
    // The receiver component on its hidden object, kept across scene loads; the bridge's own log
    // goes off first.
    _chartboostbridge_setDebugLogEnabled(0);
    QorvClass* receiverClass = QORV_CLASS("Skarrow.ChartboostBridgeIOS");
    // The helper takes a script type object, so the runtime class is turned into its type and then
    // into the object that represents it.
    auto* type = reinterpret_cast<System_Type_t*>(
        qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(receiverClass)));
    // The component is asked for by type and comes back as the general component type, so the cast
    // below must confirm what was made.
    VexelEngine_Component_t* added = Skarrow_NativeCallbackRegistry_CreateHiddenComponent(
        type, QORV_STRING("ChartboostBridgeReceiver"), true,
        QORV_METHOD("Skarrow.NativeCallbackRegistry::CreateHiddenComponent"));
    Skarrow_ChartboostBridgeIOS_t* made =
        qorv::codegen::IsInst<Skarrow_ChartboostBridgeIOS_t>(added, receiverClass);
    // Covers both a missing component and one of another type. Nothing has been stored or
    // subscribed yet, so the facade is left as it was, apart from the bridge's log being off.
    if (made == nullptr)
    {
        Skarrow_ChartboostBridge_LogError(QORV_STRING("the receiver object could not be made"), nullptr,
                                          nullptr);
        return;
    }
    auto* facade = Skarrow_ChartboostBridge_Statics(QORV_CLASS("Skarrow.ChartboostBridge"));
    // From here on IsInitialized is true. The pointer is stored before the session starts, so
    // script code that runs because of a bridge message finds the wrapper initialized.
    facade->implementation = made;
    QorvClass* handlerClass = QORV_CLASS("Skarrow.ChartboostBridgeHandler");
    // The receiver's lists get the facade's relays, not the game's handlers. A new event needs the
    // same set of parts: a list on the receiver and on the facade, a relay field, this
    // subscription, add and remove methods, a relay method, a receiver callback and both clears in
    // ResetForTests.
    SkarrowEvents::Add(made->didCacheInterstitial,
                       LocationRelay(facade->relayDidCacheInterstitial, handlerClass,
                                     QORV_METHOD("Skarrow.ChartboostBridge::RelayDidCacheInterstitial")));
    // The receiver's field and the relay must belong to the same event. All lists share one
    // handler type, so the compiler would accept a wrong pair and the game would get the event
    // under another name.
    SkarrowEvents::Add(
        made->didFailToLoadInterstitial,
        LocationRelay(facade->relayDidFailToLoadInterstitial, handlerClass,
                      QORV_METHOD("Skarrow.ChartboostBridge::RelayDidFailToLoadInterstitial")));
    SkarrowEvents::Add(made->didDismissInterstitial,
                       LocationRelay(facade->relayDidDismissInterstitial, handlerClass,
                                     QORV_METHOD("Skarrow.ChartboostBridge::RelayDidDismissInterstitial")));
    SkarrowEvents::Add(made->didCloseInterstitial,
                       LocationRelay(facade->relayDidCloseInterstitial, handlerClass,
                                     QORV_METHOD("Skarrow.ChartboostBridge::RelayDidCloseInterstitial")));
    SkarrowEvents::Add(made->didClickInterstitial,
                       LocationRelay(facade->relayDidClickInterstitial, handlerClass,
                                     QORV_METHOD("Skarrow.ChartboostBridge::RelayDidClickInterstitial")));
    // Connected like the named events, so a message to its callback also reaches the facade's
    // listeners.
    SkarrowEvents::Add(made->spareInterstitialEvent,
                       LocationRelay(facade->relaySpareInterstitialEvent, handlerClass,
                                     QORV_METHOD("Skarrow.ChartboostBridge::RelaySpareInterstitialEvent")));
    // The rewarded video events have lists of their own, so a listener need not work out from the
    // location which kind of ad a message is about.
    SkarrowEvents::Add(made->didCacheRewardedVideo,
                       LocationRelay(facade->relayDidCacheRewardedVideo, handlerClass,
                                     QORV_METHOD("Skarrow.ChartboostBridge::RelayDidCacheRewardedVideo")));
    SkarrowEvents::Add(
        made->didFailToLoadRewardedVideo,
        LocationRelay(facade->relayDidFailToLoadRewardedVideo, handlerClass,
                      QORV_METHOD("Skarrow.ChartboostBridge::RelayDidFailToLoadRewardedVideo")));
    SkarrowEvents::Add(made->didDismissRewardedVideo,
                       LocationRelay(facade->relayDidDismissRewardedVideo, handlerClass,
                                     QORV_METHOD("Skarrow.ChartboostBridge::RelayDidDismissRewardedVideo")));
    SkarrowEvents::Add(made->didCloseRewardedVideo,
                       LocationRelay(facade->relayDidCloseRewardedVideo, handlerClass,
                                     QORV_METHOD("Skarrow.ChartboostBridge::RelayDidCloseRewardedVideo")));
    SkarrowEvents::Add(made->didClickRewardedVideo,
                       LocationRelay(facade->relayDidClickRewardedVideo, handlerClass,
                                     QORV_METHOD("Skarrow.ChartboostBridge::RelayDidClickRewardedVideo")));
    SkarrowEvents::Add(made->didCompleteRewardedVideo,
                       LocationRelay(facade->relayDidCompleteRewardedVideo, handlerClass,
                                     QORV_METHOD("Skarrow.ChartboostBridge::RelayDidCompleteRewardedVideo")));
    SkarrowEvents::Add(made->didDisplayRewardedVideo,
                       LocationRelay(facade->relayDidDisplayRewardedVideo, handlerClass,
                                     QORV_METHOD("Skarrow.ChartboostBridge::RelayDidDisplayRewardedVideo")));
    // The last subscription. All the relays must be in place before the session starts below, or
    // an early message would find an empty list on the receiver.
    SkarrowEvents::Add(made->willDisplayVideo,
                       LocationRelay(facade->relayWillDisplayVideo, handlerClass,
                                     QORV_METHOD("Skarrow.ChartboostBridge::RelayWillDisplayVideo")));
    // Comes last in Init, when the receiver exists and is connected. The three UTF-8 copies are
    // temporaries that live until the call returns; the third argument is the engine's version
    // text.
    _chartboostbridge_startSession(
        LocationUtf8(appId).c_str(), LocationUtf8(appSignature).c_str(),
        LocationUtf8(VexelEngine_Application_get_vexelVersion_Wrapper(nullptr)).c_str());
}

// Before Init the request is dropped, not stored for later, so the game must ask again once
// IsInitialized is true. The outcome comes back through the receiver's messages and not as a
// result.
extern "C" void Skarrow_ChartboostBridge_CacheInterstitial(QorvString* location, const QorvMethod*)
{
    if (Skarrow_ChartboostBridge_IsInitialized(nullptr))
        _chartboostbridge_cacheInterstitial(LocationUtf8(location).c_str());
}

// Returns nothing and does not look at the cache itself. A caller that wants to know beforehand
// asks HasCachedInterstitial with the same location.
extern "C" void Skarrow_ChartboostBridge_ShowInterstitial(QorvString* location, const QorvMethod*)
{
    if (Skarrow_ChartboostBridge_IsInitialized(nullptr))
        _chartboostbridge_showInterstitial(LocationUtf8(location).c_str());
}

// A null location is sent on as an empty string, like in the other commands that take one.
extern "C" void Skarrow_ChartboostBridge_CacheRewardedVideo(QorvString* location, const QorvMethod*)
{
    if (Skarrow_ChartboostBridge_IsInitialized(nullptr))
        _chartboostbridge_cacheRewardedVideo(LocationUtf8(location).c_str());
}

// What happens to the video is reported through the rewarded video events; this call gives no sign
// of success.
extern "C" void Skarrow_ChartboostBridge_ShowRewardedVideo(QorvString* location, const QorvMethod*)
{
    if (Skarrow_ChartboostBridge_IsInitialized(nullptr))
        _chartboostbridge_showRewardedVideo(LocationUtf8(location).c_str());
}

extern "C" bool Skarrow_ChartboostBridge_HasCachedInterstitial(QorvString* location, const QorvMethod*)
{
    // The test for an implementation comes first, and && then skips the bridge, so the answer
    // before Init is false. The bridge answers with an integer, and anything other than 0 counts
    // as true.
    return Skarrow_ChartboostBridge_IsInitialized(nullptr) &&
           _chartboostbridge_hasCachedInterstitial(LocationUtf8(location).c_str()) != 0;
}

extern "C" bool Skarrow_ChartboostBridge_HasCachedRewardedVideo(QorvString* location, const QorvMethod*)
{
    // Asks the bridge anew on each call; the facade keeps no copy of the cache state that could
    // grow stale.
    return Skarrow_ChartboostBridge_IsInitialized(nullptr) &&
           _chartboostbridge_hasCachedRewardedVideo(LocationUtf8(location).c_str()) != 0;
}

// The switch goes straight to the bridge as 1 or 0. A value set before Init is lost, because the
// facade does not remember it, so the game must set it after Init.
extern "C" void Skarrow_ChartboostBridge_SetShouldRequestInterstitial(bool value, const QorvMethod*)
{
    if (Skarrow_ChartboostBridge_IsInitialized(nullptr))
        _chartboostbridge_setShouldRequestInterstitial(value ? 1 : 0);
}

// Separate from the request switch above: neither call changes the other's value on this side.
extern "C" void Skarrow_ChartboostBridge_SetShouldDisplayInterstitial(bool value, const QorvMethod*)
{
    if (Skarrow_ChartboostBridge_IsInitialized(nullptr))
        _chartboostbridge_setShouldDisplayInterstitial(value ? 1 : 0);
}

// Init starts the session as its last step, and this call has no effect before Init, so through
// this facade the value reaches the bridge after the session start call.
extern "C" void Skarrow_ChartboostBridge_SetShouldRequestInterstitialsInFirstSession(bool value,
                                                                                     const QorvMethod*)
{
    if (Skarrow_ChartboostBridge_IsInitialized(nullptr))
        _chartboostbridge_setShouldRequestInterstitialsInFirstSession(value ? 1 : 0);
}

// The optional context object goes to the log with the message; Init passes null for it. A null
// message logs the prefix alone.
extern "C" void Skarrow_ChartboostBridge_LogError(QorvString* message, VexelEngine_Object_t* context,
                                                  const QorvMethod*)
{
    GAME_LOG_ERROR(qorv::codegen::NewString(("ChartboostBridge: " + LocationUtf8(message)).c_str()), context);
}

// Clears both ends of the event chain and the implementation, so the next Init runs in full. The
// relay delegates stay, since they are bound to no receiver.
extern "C" void Skarrow_ChartboostBridge_ResetForTests(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ChartboostBridge_ResetForTests);
    auto* facade = Skarrow_ChartboostBridge_Statics(QORV_CLASS("Skarrow.ChartboostBridge"));
    // Without a successful Init there is no receiver to clean, but the facade's lists are still
    // cleared below, because the game can subscribe without Init.
    if (Skarrow_ChartboostBridgeIOS_t* receiver = facade->implementation)
    {
        // The receiver object is not destroyed here. With its lists empty, a message that still
        // reaches it has no relay to run, and nothing comes through to the facade.
        receiver->didCacheInterstitial = nullptr;
        receiver->didFailToLoadInterstitial = nullptr;
        receiver->didDismissInterstitial = nullptr;
        receiver->didCloseInterstitial = nullptr;
        receiver->didClickInterstitial = nullptr;
        receiver->spareInterstitialEvent = nullptr;
        receiver->didCacheRewardedVideo = nullptr;
        receiver->didFailToLoadRewardedVideo = nullptr;
        receiver->didDismissRewardedVideo = nullptr;
        receiver->didCloseRewardedVideo = nullptr;
        receiver->didClickRewardedVideo = nullptr;
        receiver->didCompleteRewardedVideo = nullptr;
        receiver->didDisplayRewardedVideo = nullptr;
        // The last of the fourteen lists. One left out here would keep its relay, and messages to
        // the old receiver would still reach listeners added after the reset.
        receiver->willDisplayVideo = nullptr;
    }
    LocationStandIn::Reset();
    // Makes IsInitialized false again, which is what lets the next Init pass its first test.
    facade->implementation = nullptr;
    // From here on the game's own listeners are dropped, so handlers of one test do not hear the
    // events of the next.
    facade->didCacheInterstitial = nullptr;
    facade->didFailToLoadInterstitial = nullptr;
    facade->didDismissInterstitial = nullptr;
    facade->didCloseInterstitial = nullptr;
    facade->didClickInterstitial = nullptr;
    facade->spareInterstitialEvent = nullptr;
    facade->didCacheRewardedVideo = nullptr;
    facade->didFailToLoadRewardedVideo = nullptr;
    facade->didDismissRewardedVideo = nullptr;
    facade->didCloseRewardedVideo = nullptr;
    facade->didClickRewardedVideo = nullptr;
    facade->didCompleteRewardedVideo = nullptr;
    facade->didDisplayRewardedVideo = nullptr;
    facade->willDisplayVideo = nullptr;
}

// The list lives in the facade's static fields, so the game can subscribe before Init and on
// platforms where Init makes no receiver. Init does not touch these lists.
extern "C" void Skarrow_ChartboostBridge_add_DidCacheInterstitial(LocationHandler* value,
                                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ChartboostBridge_add_DidCacheInterstitial);
    // The field itself is handed over by reference, because adding a handler changes what the
    // field holds.
    SkarrowEvents::Add(
        Skarrow_ChartboostBridge_Statics(QORV_CLASS("Skarrow.ChartboostBridge"))->didCacheInterstitial,
        value);
}

// Affects the facade's list alone. The relay stays on the receiver, so a handler added later is
// heard without another Init.
extern "C" void Skarrow_ChartboostBridge_remove_DidCacheInterstitial(LocationHandler* value,
                                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ChartboostBridge_remove_DidCacheInterstitial);
    SkarrowEvents::Remove(
        Skarrow_ChartboostBridge_Statics(QORV_CLASS("Skarrow.ChartboostBridge"))->didCacheInterstitial,
        value);
}

// The handler type carries a single string, the location, so a listener learns where a load failed
// and gets no separate error value.
extern "C" void Skarrow_ChartboostBridge_add_DidFailToLoadInterstitial(LocationHandler* value,
                                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ChartboostBridge_add_DidFailToLoadInterstitial);
    SkarrowEvents::Add(
        Skarrow_ChartboostBridge_Statics(QORV_CLASS("Skarrow.ChartboostBridge"))->didFailToLoadInterstitial,
        value);
}

extern "C" void Skarrow_ChartboostBridge_remove_DidFailToLoadInterstitial(LocationHandler* value,
                                                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ChartboostBridge_remove_DidFailToLoadInterstitial);
    SkarrowEvents::Remove(
        Skarrow_ChartboostBridge_Statics(QORV_CLASS("Skarrow.ChartboostBridge"))->didFailToLoadInterstitial,
        value);
}

// Dismiss has a list apart from close and click. A game that needs to react to more than one of
// them must subscribe to each.
extern "C" void Skarrow_ChartboostBridge_add_DidDismissInterstitial(LocationHandler* value,
                                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ChartboostBridge_add_DidDismissInterstitial);
    SkarrowEvents::Add(
        Skarrow_ChartboostBridge_Statics(QORV_CLASS("Skarrow.ChartboostBridge"))->didDismissInterstitial,
        value);
}

extern "C" void Skarrow_ChartboostBridge_remove_DidDismissInterstitial(LocationHandler* value,
                                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ChartboostBridge_remove_DidDismissInterstitial);
    SkarrowEvents::Remove(
        Skarrow_ChartboostBridge_Statics(QORV_CLASS("Skarrow.ChartboostBridge"))->didDismissInterstitial,
        value);
}

// Fed by callback_didCloseInterstitial through RelayDidCloseInterstitial, independently of the
// dismiss event; nothing here orders the two or joins them.
extern "C" void Skarrow_ChartboostBridge_add_DidCloseInterstitial(LocationHandler* value,
                                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ChartboostBridge_add_DidCloseInterstitial);
    SkarrowEvents::Add(
        Skarrow_ChartboostBridge_Statics(QORV_CLASS("Skarrow.ChartboostBridge"))->didCloseInterstitial,
        value);
}

extern "C" void Skarrow_ChartboostBridge_remove_DidCloseInterstitial(LocationHandler* value,
                                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ChartboostBridge_remove_DidCloseInterstitial);
    SkarrowEvents::Remove(
        Skarrow_ChartboostBridge_Statics(QORV_CLASS("Skarrow.ChartboostBridge"))->didCloseInterstitial,
        value);
}

// Interstitial clicks arrive here, clicks on rewarded videos in the list of DidClickRewardedVideo.
extern "C" void Skarrow_ChartboostBridge_add_DidClickInterstitial(LocationHandler* value,
                                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ChartboostBridge_add_DidClickInterstitial);
    SkarrowEvents::Add(
        Skarrow_ChartboostBridge_Statics(QORV_CLASS("Skarrow.ChartboostBridge"))->didClickInterstitial,
        value);
}

extern "C" void Skarrow_ChartboostBridge_remove_DidClickInterstitial(LocationHandler* value,
                                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ChartboostBridge_remove_DidClickInterstitial);
    SkarrowEvents::Remove(
        Skarrow_ChartboostBridge_Statics(QORV_CLASS("Skarrow.ChartboostBridge"))->didClickInterstitial,
        value);
}

// An event with the same full route as the others, from receiver callback to facade list.
extern "C" void Skarrow_ChartboostBridge_add_SpareInterstitialEvent(LocationHandler* value,
                                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ChartboostBridge_add_SpareInterstitialEvent);
    SkarrowEvents::Add(
        Skarrow_ChartboostBridge_Statics(QORV_CLASS("Skarrow.ChartboostBridge"))->spareInterstitialEvent,
        value);
}

extern "C" void Skarrow_ChartboostBridge_remove_SpareInterstitialEvent(LocationHandler* value,
                                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ChartboostBridge_remove_SpareInterstitialEvent);
    SkarrowEvents::Remove(
        Skarrow_ChartboostBridge_Statics(QORV_CLASS("Skarrow.ChartboostBridge"))->spareInterstitialEvent,
        value);
}

// The event to wait for after CacheRewardedVideo; HasCachedRewardedVideo gives the same kind of
// answer by asking.
extern "C" void Skarrow_ChartboostBridge_add_DidCacheRewardedVideo(LocationHandler* value,
                                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ChartboostBridge_add_DidCacheRewardedVideo);
    SkarrowEvents::Add(
        Skarrow_ChartboostBridge_Statics(QORV_CLASS("Skarrow.ChartboostBridge"))->didCacheRewardedVideo,
        value);
}

extern "C" void Skarrow_ChartboostBridge_remove_DidCacheRewardedVideo(LocationHandler* value,
                                                                      const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ChartboostBridge_remove_DidCacheRewardedVideo);
    SkarrowEvents::Remove(
        Skarrow_ChartboostBridge_Statics(QORV_CLASS("Skarrow.ChartboostBridge"))->didCacheRewardedVideo,
        value);
}

// Kept apart from the interstitial failure, so a retry in the handler can call CacheRewardedVideo
// with the location it was given.
extern "C" void Skarrow_ChartboostBridge_add_DidFailToLoadRewardedVideo(LocationHandler* value,
                                                                        const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ChartboostBridge_add_DidFailToLoadRewardedVideo);
    SkarrowEvents::Add(
        Skarrow_ChartboostBridge_Statics(QORV_CLASS("Skarrow.ChartboostBridge"))->didFailToLoadRewardedVideo,
        value);
}

extern "C" void Skarrow_ChartboostBridge_remove_DidFailToLoadRewardedVideo(LocationHandler* value,
                                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ChartboostBridge_remove_DidFailToLoadRewardedVideo);
    SkarrowEvents::Remove(
        Skarrow_ChartboostBridge_Statics(QORV_CLASS("Skarrow.ChartboostBridge"))->didFailToLoadRewardedVideo,
        value);
}

// The counterpart of the interstitial dismiss with its own list; a handler added to one does not
// hear the other.
extern "C" void Skarrow_ChartboostBridge_add_DidDismissRewardedVideo(LocationHandler* value,
                                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ChartboostBridge_add_DidDismissRewardedVideo);
    SkarrowEvents::Add(
        Skarrow_ChartboostBridge_Statics(QORV_CLASS("Skarrow.ChartboostBridge"))->didDismissRewardedVideo,
        value);
}

extern "C" void Skarrow_ChartboostBridge_remove_DidDismissRewardedVideo(LocationHandler* value,
                                                                        const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ChartboostBridge_remove_DidDismissRewardedVideo);
    SkarrowEvents::Remove(
        Skarrow_ChartboostBridge_Statics(QORV_CLASS("Skarrow.ChartboostBridge"))->didDismissRewardedVideo,
        value);
}

// Says nothing about whether the video was watched to its end; that is what the separate complete
// event is for.
extern "C" void Skarrow_ChartboostBridge_add_DidCloseRewardedVideo(LocationHandler* value,
                                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ChartboostBridge_add_DidCloseRewardedVideo);
    SkarrowEvents::Add(
        Skarrow_ChartboostBridge_Statics(QORV_CLASS("Skarrow.ChartboostBridge"))->didCloseRewardedVideo,
        value);
}

extern "C" void Skarrow_ChartboostBridge_remove_DidCloseRewardedVideo(LocationHandler* value,
                                                                      const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ChartboostBridge_remove_DidCloseRewardedVideo);
    SkarrowEvents::Remove(
        Skarrow_ChartboostBridge_Statics(QORV_CLASS("Skarrow.ChartboostBridge"))->didCloseRewardedVideo,
        value);
}

// The facade raises this as it comes and derives no other event from it.
extern "C" void Skarrow_ChartboostBridge_add_DidClickRewardedVideo(LocationHandler* value,
                                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ChartboostBridge_add_DidClickRewardedVideo);
    SkarrowEvents::Add(
        Skarrow_ChartboostBridge_Statics(QORV_CLASS("Skarrow.ChartboostBridge"))->didClickRewardedVideo,
        value);
}

extern "C" void Skarrow_ChartboostBridge_remove_DidClickRewardedVideo(LocationHandler* value,
                                                                      const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ChartboostBridge_remove_DidClickRewardedVideo);
    SkarrowEvents::Remove(
        Skarrow_ChartboostBridge_Statics(QORV_CLASS("Skarrow.ChartboostBridge"))->didClickRewardedVideo,
        value);
}

// Carries the location and no amount or reward name, so what the player gets for it must be known
// to the listener.
extern "C" void Skarrow_ChartboostBridge_add_DidCompleteRewardedVideo(LocationHandler* value,
                                                                      const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ChartboostBridge_add_DidCompleteRewardedVideo);
    SkarrowEvents::Add(
        Skarrow_ChartboostBridge_Statics(QORV_CLASS("Skarrow.ChartboostBridge"))->didCompleteRewardedVideo,
        value);
}

extern "C" void Skarrow_ChartboostBridge_remove_DidCompleteRewardedVideo(LocationHandler* value,
                                                                         const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ChartboostBridge_remove_DidCompleteRewardedVideo);
    SkarrowEvents::Remove(
        Skarrow_ChartboostBridge_Statics(QORV_CLASS("Skarrow.ChartboostBridge"))->didCompleteRewardedVideo,
        value);
}

// Interstitials have no display event in this wrapper; of the two ad kinds this list serves the
// rewarded video.
extern "C" void Skarrow_ChartboostBridge_add_DidDisplayRewardedVideo(LocationHandler* value,
                                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ChartboostBridge_add_DidDisplayRewardedVideo);
    SkarrowEvents::Add(
        Skarrow_ChartboostBridge_Statics(QORV_CLASS("Skarrow.ChartboostBridge"))->didDisplayRewardedVideo,
        value);
}

extern "C" void Skarrow_ChartboostBridge_remove_DidDisplayRewardedVideo(LocationHandler* value,
                                                                        const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ChartboostBridge_remove_DidDisplayRewardedVideo);
    SkarrowEvents::Remove(
        Skarrow_ChartboostBridge_Statics(QORV_CLASS("Skarrow.ChartboostBridge"))->didDisplayRewardedVideo,
        value);
}

// This event and its callback have no variant for each ad kind, so a listener learns the location
// alone.
extern "C" void Skarrow_ChartboostBridge_add_WillDisplayVideo(LocationHandler* value,
                                                              const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ChartboostBridge_add_WillDisplayVideo);
    SkarrowEvents::Add(
        Skarrow_ChartboostBridge_Statics(QORV_CLASS("Skarrow.ChartboostBridge"))->willDisplayVideo, value);
}

extern "C" void Skarrow_ChartboostBridge_remove_WillDisplayVideo(LocationHandler* value,
                                                                 const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ChartboostBridge_remove_WillDisplayVideo);
    SkarrowEvents::Remove(
        Skarrow_ChartboostBridge_Statics(QORV_CLASS("Skarrow.ChartboostBridge"))->willDisplayVideo, value);
}

// Second stop of a message: the receiver's list holds this relay, and the relay raises the
// facade's list. The list is looked up at the time of the message, so handlers added after Init
// are heard as well.
extern "C" void Skarrow_ChartboostBridge_RelayDidCacheInterstitial(QorvString* location,
                                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ChartboostBridge_RelayDidCacheInterstitial);
    // The location goes on unchanged: "Main" from the bridge is "Main" for the listener. No prefix
    // is added, so it can be passed straight to ShowInterstitial.
    LocationRaise(
        Skarrow_ChartboostBridge_Statics(QORV_CLASS("Skarrow.ChartboostBridge"))->didCacheInterstitial,
        location);
}

// Raises the event and does nothing else: there is no automatic retry and no log entry, so
// reacting to a failed load is up to the listeners.
extern "C" void Skarrow_ChartboostBridge_RelayDidFailToLoadInterstitial(QorvString* location,
                                                                        const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ChartboostBridge_RelayDidFailToLoadInterstitial);
    LocationRaise(
        Skarrow_ChartboostBridge_Statics(QORV_CLASS("Skarrow.ChartboostBridge"))->didFailToLoadInterstitial,
        location);
}

// Keeps no record that an ad was on screen; the facade has no such flag to clear here.
extern "C" void Skarrow_ChartboostBridge_RelayDidDismissInterstitial(QorvString* location,
                                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ChartboostBridge_RelayDidDismissInterstitial);
    LocationRaise(
        Skarrow_ChartboostBridge_Statics(QORV_CLASS("Skarrow.ChartboostBridge"))->didDismissInterstitial,
        location);
}

// Raises the close list whether or not a dismiss came before it.
extern "C" void Skarrow_ChartboostBridge_RelayDidCloseInterstitial(QorvString* location,
                                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ChartboostBridge_RelayDidCloseInterstitial);
    LocationRaise(
        Skarrow_ChartboostBridge_Statics(QORV_CLASS("Skarrow.ChartboostBridge"))->didCloseInterstitial,
        location);
}

extern "C" void Skarrow_ChartboostBridge_RelayDidClickInterstitial(QorvString* location,
                                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ChartboostBridge_RelayDidClickInterstitial);
    LocationRaise(
        Skarrow_ChartboostBridge_Statics(QORV_CLASS("Skarrow.ChartboostBridge"))->didClickInterstitial,
        location);
}

// Bound in Init like the other relays. If the bridge never sends the message, the kept delegate
// simply stays unused.
extern "C" void Skarrow_ChartboostBridge_RelaySpareInterstitialEvent(QorvString* location,
                                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ChartboostBridge_RelaySpareInterstitialEvent);
    LocationRaise(
        Skarrow_ChartboostBridge_Statics(QORV_CLASS("Skarrow.ChartboostBridge"))->spareInterstitialEvent,
        location);
}

// Like the interstitial relay it changes no state, so HasCachedRewardedVideo goes on asking the
// bridge and cannot disagree with a flag kept here.
extern "C" void Skarrow_ChartboostBridge_RelayDidCacheRewardedVideo(QorvString* location,
                                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ChartboostBridge_RelayDidCacheRewardedVideo);
    LocationRaise(
        Skarrow_ChartboostBridge_Statics(QORV_CLASS("Skarrow.ChartboostBridge"))->didCacheRewardedVideo,
        location);
}

// The name in QORV_METHOD in Init must match this relay's script name, since the delegate is built
// from that text.
extern "C" void Skarrow_ChartboostBridge_RelayDidFailToLoadRewardedVideo(QorvString* location,
                                                                         const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ChartboostBridge_RelayDidFailToLoadRewardedVideo);
    LocationRaise(
        Skarrow_ChartboostBridge_Statics(QORV_CLASS("Skarrow.ChartboostBridge"))->didFailToLoadRewardedVideo,
        location);
}

// The null test inside LocationRaise matters little on this path, as the receiver has already
// replaced a null location by an empty string; it covers a direct call from script.
extern "C" void Skarrow_ChartboostBridge_RelayDidDismissRewardedVideo(QorvString* location,
                                                                      const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ChartboostBridge_RelayDidDismissRewardedVideo);
    LocationRaise(
        Skarrow_ChartboostBridge_Statics(QORV_CLASS("Skarrow.ChartboostBridge"))->didDismissRewardedVideo,
        location);
}

extern "C" void Skarrow_ChartboostBridge_RelayDidCloseRewardedVideo(QorvString* location,
                                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ChartboostBridge_RelayDidCloseRewardedVideo);
    LocationRaise(
        Skarrow_ChartboostBridge_Statics(QORV_CLASS("Skarrow.ChartboostBridge"))->didCloseRewardedVideo,
        location);
}

extern "C" void Skarrow_ChartboostBridge_RelayDidClickRewardedVideo(QorvString* location,
                                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ChartboostBridge_RelayDidClickRewardedVideo);
    LocationRaise(
        Skarrow_ChartboostBridge_Statics(QORV_CLASS("Skarrow.ChartboostBridge"))->didClickRewardedVideo,
        location);
}

// Runs once for each message that arrives. Repeats are not filtered out, so a listener that gives
// a reward is called again if the message comes again.
extern "C" void Skarrow_ChartboostBridge_RelayDidCompleteRewardedVideo(QorvString* location,
                                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ChartboostBridge_RelayDidCompleteRewardedVideo);
    LocationRaise(
        Skarrow_ChartboostBridge_Statics(QORV_CLASS("Skarrow.ChartboostBridge"))->didCompleteRewardedVideo,
        location);
}

extern "C" void Skarrow_ChartboostBridge_RelayDidDisplayRewardedVideo(QorvString* location,
                                                                      const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ChartboostBridge_RelayDidDisplayRewardedVideo);
    LocationRaise(
        Skarrow_ChartboostBridge_Statics(QORV_CLASS("Skarrow.ChartboostBridge"))->didDisplayRewardedVideo,
        location);
}

// Without listeners on the facade the message ends here without effect, even though the relay
// itself was subscribed by Init.
extern "C" void Skarrow_ChartboostBridge_RelayWillDisplayVideo(QorvString* location, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ChartboostBridge_RelayWillDisplayVideo);
    LocationRaise(Skarrow_ChartboostBridge_Statics(QORV_CLASS("Skarrow.ChartboostBridge"))->willDisplayVideo,
                  location);
}

// First stop of a bridge message. The receiver's list normally holds the facade's relay, so the
// route is callback, receiver list, RelayDidCacheInterstitial, facade list, game. After
// ResetForTests the receiver's list is empty and the route ends here.
extern "C" void Skarrow_ChartboostBridgeIOS_callback_didCacheInterstitial(Skarrow_ChartboostBridgeIOS_t* self,
                                                                          QorvString* location,
                                                                          const QorvMethod*)
{
    // The null check runs before the field is reached, because LocationRaise takes a reference
    // into the receiver.
    LocationRaise(qorv::codegen::NullCheck(self)->didCacheInterstitial, location);
}

// The location is taken as it comes; no part of the text is parsed, unlike a payload made of
// several parts.
extern "C" void
Skarrow_ChartboostBridgeIOS_callback_didFailToLoadInterstitial(Skarrow_ChartboostBridgeIOS_t* self,
                                                               QorvString* location, const QorvMethod*)
{
    LocationRaise(qorv::codegen::NullCheck(self)->didFailToLoadInterstitial, location);
}

// Each callback raises the list of its own name. The lists share one type, so a wrong field here
// would compile and deliver the message as another event.
extern "C" void
Skarrow_ChartboostBridgeIOS_callback_didDismissInterstitial(Skarrow_ChartboostBridgeIOS_t* self,
                                                            QorvString* location, const QorvMethod*)
{
    LocationRaise(qorv::codegen::NullCheck(self)->didDismissInterstitial, location);
}

extern "C" void Skarrow_ChartboostBridgeIOS_callback_didCloseInterstitial(Skarrow_ChartboostBridgeIOS_t* self,
                                                                          QorvString* location,
                                                                          const QorvMethod*)
{
    LocationRaise(qorv::codegen::NullCheck(self)->didCloseInterstitial, location);
}

// Only raises: the click is not reported back to the bridge from here.
extern "C" void Skarrow_ChartboostBridgeIOS_callback_didClickInterstitial(Skarrow_ChartboostBridgeIOS_t* self,
                                                                          QorvString* location,
                                                                          const QorvMethod*)
{
    LocationRaise(qorv::codegen::NullCheck(self)->didClickInterstitial, location);
}

// Handled like the named callbacks, including the empty string in place of a null location.
extern "C" void
Skarrow_ChartboostBridgeIOS_callback_spareInterstitialEvent(Skarrow_ChartboostBridgeIOS_t* self,
                                                            QorvString* location, const QorvMethod*)
{
    LocationRaise(qorv::codegen::NullCheck(self)->spareInterstitialEvent, location);
}

// The rewarded video callbacks start here. They follow the interstitial ones step by step but use
// lists that the interstitial messages do not touch.
extern "C" void
Skarrow_ChartboostBridgeIOS_callback_didCacheRewardedVideo(Skarrow_ChartboostBridgeIOS_t* self,
                                                           QorvString* location, const QorvMethod*)
{
    LocationRaise(qorv::codegen::NullCheck(self)->didCacheRewardedVideo, location);
}

// A failure does not change the implementation pointer, so the commands keep working and the game
// may ask for the same location again.
extern "C" void
Skarrow_ChartboostBridgeIOS_callback_didFailToLoadRewardedVideo(Skarrow_ChartboostBridgeIOS_t* self,
                                                                QorvString* location, const QorvMethod*)
{
    LocationRaise(qorv::codegen::NullCheck(self)->didFailToLoadRewardedVideo, location);
}

extern "C" void
Skarrow_ChartboostBridgeIOS_callback_didDismissRewardedVideo(Skarrow_ChartboostBridgeIOS_t* self,
                                                             QorvString* location, const QorvMethod*)
{
    LocationRaise(qorv::codegen::NullCheck(self)->didDismissRewardedVideo, location);
}

// Does not wait for or check a complete message; the order in which listeners hear the two is the
// order in which the messages arrive.
extern "C" void
Skarrow_ChartboostBridgeIOS_callback_didCloseRewardedVideo(Skarrow_ChartboostBridgeIOS_t* self,
                                                           QorvString* location, const QorvMethod*)
{
    LocationRaise(qorv::codegen::NullCheck(self)->didCloseRewardedVideo, location);
}

extern "C" void
Skarrow_ChartboostBridgeIOS_callback_didClickRewardedVideo(Skarrow_ChartboostBridgeIOS_t* self,
                                                           QorvString* location, const QorvMethod*)
{
    LocationRaise(qorv::codegen::NullCheck(self)->didClickRewardedVideo, location);
}

// Reaches the game through RelayDidCompleteRewardedVideo within this same call, so a listener's
// work is done before the callback returns.
extern "C" void
Skarrow_ChartboostBridgeIOS_callback_didCompleteRewardedVideo(Skarrow_ChartboostBridgeIOS_t* self,
                                                              QorvString* location, const QorvMethod*)
{
    LocationRaise(qorv::codegen::NullCheck(self)->didCompleteRewardedVideo, location);
}

extern "C" void
Skarrow_ChartboostBridgeIOS_callback_didDisplayRewardedVideo(Skarrow_ChartboostBridgeIOS_t* self,
                                                             QorvString* location, const QorvMethod*)
{
    LocationRaise(qorv::codegen::NullCheck(self)->didDisplayRewardedVideo, location);
}

// Has no kind of ad in its message route either: it ends in the single willDisplayVideo list of
// the facade.
extern "C" void Skarrow_ChartboostBridgeIOS_callback_willDisplayVideo(Skarrow_ChartboostBridgeIOS_t* self,
                                                                      QorvString* location, const QorvMethod*)
{
    LocationRaise(qorv::codegen::NullCheck(self)->willDisplayVideo, location);
}
