// Skarrow.AdColonyPlugin and AdColonyPluginIOS (AdColonyPlugin.decl), the zone ad network's video
// wrapper over the zone bridge (_adcolonyplugin_*).
//
// A message is script code that may destroy anything, the receiver object included: each message
// method reads its handler lists before it raises, and the close reads both before its first raise.
#include <cstdlib>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Platform/Plugins/BridgeEntryFunctions.h"
#include "Skarrow/AdColonyPlugin.h"
#include "Skarrow/AdColonyPluginIOS.h"
#include "Skarrow/NativeCallbackRegistry.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/Component.h"
#include "mscorlib/Action.h"
#include "Skarrow/AdColonyPlugin.usages.h"

namespace
{
using ZoneFacade = Skarrow_AdColonyPlugin_StaticFields;
using ZoneIOS = Skarrow_AdColonyPluginIOS_t;

// A null string becomes the empty text, so the callers can take c_str() without a test of their
// own.
std::string ZoneUtf8(QorvString* text)
{
    return text == nullptr ? std::string() : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

// Makes a relay delegate on first use and keeps it in the facade's static field, which is passed
// by reference. Later calls return the same delegate, also after ResetForTests, which leaves the
// relay fields alone. The null target fits the static relay methods, and handlerClass must be the
// class that matches H.
template <class H> H* ZoneRelay(H*& kept, QorvClass* handlerClass, const QorvMethod* target)
{
    if (kept == nullptr)
    {
        auto* handler = qorv::codegen::New<H>(handlerClass);
        qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(handler), nullptr, target);
        kept = handler;
    }
    return kept;
}
} // namespace

// True for four platform values, while Configure makes a receiver for 8 alone. A true answer
// therefore does not mean that implementation will be set.
extern "C" bool Skarrow_AdColonyPlugin_IsSupported(const QorvMethod*)
{
    const int32_t platform = VexelEngine_Application_get_platform_Wrapper(nullptr);
    return platform == 0 || platform == 7 || platform == 8 || platform == 11;
}

// The gate in front of load, play and the availability question. Each failed check logs an error,
// so a caller that asks repeatedly before Configure logs repeatedly.
extern "C" bool Skarrow_AdColonyPlugin_CheckInitialized(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdColonyPlugin_CheckInitialized);
    // A set implementation is the only mark of being configured: Configure sets it and
    // ResetForTests takes it away.
    if (Skarrow_AdColonyPlugin_Statics(QORV_CLASS("Skarrow.AdColonyPlugin"))->implementation != nullptr)
        return true;
    Skarrow_AdColonyPlugin_LogError(QORV_STRING("the zone ad network is not configured"), nullptr, nullptr);
    return false;
}

// Works once until ResetForTests. The order is: refuse a second call, sort out the platform, check
// the zone list, make the receiver, attach the relays, and only then call the native side.
extern "C" void Skarrow_AdColonyPlugin_Configure(QorvString* appId, QorvArray* zoneIds, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdColonyPlugin_Configure);
    ZoneFacade* facade = Skarrow_AdColonyPlugin_Statics(QORV_CLASS("Skarrow.AdColonyPlugin"));
    // A second call changes nothing: the first receiver, its relays and its zones stay in use.
    if (facade->implementation != nullptr)
    {
        Skarrow_AdColonyPlugin_LogError(QORV_STRING("the zone ad network is configured already"), nullptr, nullptr);
        return;
    }
    const int32_t platform = VexelEngine_Application_get_platform_Wrapper(nullptr);
    // These platforms pass IsSupported but get no receiver. The return logs nothing, yet
    // implementation stays null, so a later load or play logs the not configured error and does
    // nothing.
    if (platform == 0 || platform == 7 || platform == 11)
        return;
    if (platform != 8)
    {
        Skarrow_AdColonyPlugin_LogError(QORV_STRING("the zone ad network does not serve this platform"), nullptr,
                                        nullptr);
        return;
    }
    // The zone list is checked before anything is made.
    qorv::codegen::NullCheck(zoneIds);
    // Null here means that no component came back or that it was not of the receiver's class.
    // Implementation is then still null, so Configure may be called again.
    ZoneIOS* made = Skarrow_AdColonyPluginIOS_CreateInstance(nullptr);
    if (made == nullptr)
    {
        Skarrow_AdColonyPlugin_LogError(QORV_STRING("the receiver object could not be made"), nullptr, nullptr);
        return;
    }
    // Stored before the native configure call, so a handler that runs during that call and asks
    // for a video passes CheckInitialized.
    facade->implementation = made;
    // Only VideoFinished carries a flag; the other five events use the plain action. The class
    // given to ZoneRelay has to agree with the type of the field beside it.
    QorvClass* plain = QORV_CLASS("System.Action");
    QorvClass* flag = QORV_CLASS("System.Action<System.Boolean>");

    // Each event takes two steps: the receiver raises its own list, which holds the facade's
    // relay, and the relay raises the facade's list. Game code subscribes to the facade and need
    // not know the receiver.
    Skarrow_AdColonyPluginIOS_AddInitFinished(made, ZoneRelay(facade->relayInitFinished, plain,
                                                     QORV_METHOD("Skarrow.AdColonyPlugin::RelayInitFinished")), nullptr);
    Skarrow_AdColonyPluginIOS_AddVideoFinished(made, ZoneRelay(facade->relayVideoFinished, flag,
                                                     QORV_METHOD("Skarrow.AdColonyPlugin::RelayVideoFinished")), nullptr);
    Skarrow_AdColonyPluginIOS_AddAdLoadedFailed(made, ZoneRelay(facade->relayAdLoadedFailed, plain,
                                                     QORV_METHOD("Skarrow.AdColonyPlugin::RelayAdLoadedFailed")), nullptr);
    Skarrow_AdColonyPluginIOS_AddAdLoadedSuccess(made, ZoneRelay(facade->relayAdLoadedSuccess, plain,
                                                     QORV_METHOD("Skarrow.AdColonyPlugin::RelayAdLoadedSuccess")), nullptr);
    Skarrow_AdColonyPluginIOS_AddAdStarted(made, ZoneRelay(facade->relayAdStarted, plain,
                                                     QORV_METHOD("Skarrow.AdColonyPlugin::RelayAdStarted")), nullptr);
    Skarrow_AdColonyPluginIOS_AddAdClosed(made, ZoneRelay(facade->relayAdClosed, plain,
                                                     QORV_METHOD("Skarrow.AdColonyPlugin::RelayAdClosed")), nullptr);
    // Comes last so that the relays are in place before the network can report anything, the end
    // of its initialisation included.
    Skarrow_AdColonyPluginIOS_Configure(made, appId, zoneIds, nullptr);
}

// Does nothing beyond the logged error when not configured. The outcome is not returned; it
// arrives later through AdLoadedSuccess or AdLoadedFailed.
extern "C" void Skarrow_AdColonyPlugin_LoadVideoAd(QorvString* zoneId, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdColonyPlugin_LoadVideoAd);
    if (Skarrow_AdColonyPlugin_CheckInitialized(nullptr))
        Skarrow_AdColonyPluginIOS_LoadVideoAd(Skarrow_AdColonyPlugin_Statics(QORV_CLASS("Skarrow.AdColonyPlugin"))->implementation,
                                              zoneId, nullptr);
}

// Does not ask IsVideoAvailable first; that is left to the caller. The result comes back through
// the AdStarted, VideoFinished and AdClosed events.
extern "C" void Skarrow_AdColonyPlugin_PlayVideoAd(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdColonyPlugin_PlayVideoAd);
    if (Skarrow_AdColonyPlugin_CheckInitialized(nullptr))
        Skarrow_AdColonyPluginIOS_PlayVideoAd(Skarrow_AdColonyPlugin_Statics(QORV_CLASS("Skarrow.AdColonyPlugin"))->implementation,
                                              nullptr);
}

// False has two meanings: no video is ready, or the network is not configured. Only the second
// also logs an error.
extern "C" bool Skarrow_AdColonyPlugin_IsVideoAvailable(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdColonyPlugin_IsVideoAvailable);
    if (!Skarrow_AdColonyPlugin_CheckInitialized(nullptr))
        return false;
    return Skarrow_AdColonyPluginIOS_IsVideoAvailable(
        Skarrow_AdColonyPlugin_Statics(QORV_CLASS("Skarrow.AdColonyPlugin"))->implementation, nullptr);
}

// A null message logs the prefix alone, because ZoneUtf8 turns it into the empty text.
extern "C" void Skarrow_AdColonyPlugin_LogError(QorvString* message, VexelEngine_Object_t* context, const QorvMethod*)
{
    GAME_LOG_ERROR(qorv::codegen::NewString(("AdColonyPlugin: " + ZoneUtf8(message)).c_str()), context);
}

// Returns the facade to its unconfigured state so that Configure can run again. The cached relay
// delegates stay and are attached to the next receiver.
extern "C" void Skarrow_AdColonyPlugin_ResetForTests(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdColonyPlugin_ResetForTests);
    ZoneFacade* facade = Skarrow_AdColonyPlugin_Statics(QORV_CLASS("Skarrow.AdColonyPlugin"));
    // The receiver object is not destroyed here and may still get messages. Without its handlers
    // cleared, they would go through the old relays to subscribers added after the reset.
    if (ZoneIOS* receiver = facade->implementation)
        Skarrow_AdColonyPluginIOS_ClearHandlers(receiver, nullptr);
    // Must follow the clearing above, which finds the receiver through this field.
    facade->implementation = nullptr;
    facade->videoFinished = nullptr;
    facade->adClosed = nullptr;
    facade->adLoadedFailed = nullptr;
    facade->adLoadedSuccess = nullptr;
    facade->adStarted = nullptr;
    facade->initFinished = nullptr;
}

// Passes the receiver's flag on unchanged: true only for a view watched to its end. The subscriber
// list is read at the time of the raise, so handlers added after Configure are reached as well.
extern "C" void Skarrow_AdColonyPlugin_RelayVideoFinished(bool value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdColonyPlugin_RelayVideoFinished);
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(Skarrow_AdColonyPlugin_Statics(QORV_CLASS("Skarrow.AdColonyPlugin"))->videoFinished), value);
}

// The list is a static field of the facade, so subscribing works before Configure and needs no
// receiver. ResetForTests drops every subscription.
extern "C" void Skarrow_AdColonyPlugin_add_VideoFinished(System_Action_1_Boolean_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdColonyPlugin_add_VideoFinished);
    SkarrowEvents::Add(Skarrow_AdColonyPlugin_Statics(QORV_CLASS("Skarrow.AdColonyPlugin"))->videoFinished, value);
}

// Touches only the facade's list; the relay attached to the receiver stays in place even when no
// subscriber is left.
extern "C" void Skarrow_AdColonyPlugin_remove_VideoFinished(System_Action_1_Boolean_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdColonyPlugin_remove_VideoFinished);
    SkarrowEvents::Remove(Skarrow_AdColonyPlugin_Statics(QORV_CLASS("Skarrow.AdColonyPlugin"))->videoFinished, value);
}

// For one close this runs after RelayVideoFinished, the order in which the receiver raises its two
// lists.
extern "C" void Skarrow_AdColonyPlugin_RelayAdClosed(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdColonyPlugin_RelayAdClosed);
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(Skarrow_AdColonyPlugin_Statics(QORV_CLASS("Skarrow.AdColonyPlugin"))->adClosed));
}

// Tells of the close only. A handler that needs to know whether the video was watched to its end
// must use VideoFinished.
extern "C" void Skarrow_AdColonyPlugin_add_AdClosed(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdColonyPlugin_add_AdClosed);
    SkarrowEvents::Add(Skarrow_AdColonyPlugin_Statics(QORV_CLASS("Skarrow.AdColonyPlugin"))->adClosed, value);
}

extern "C" void Skarrow_AdColonyPlugin_remove_AdClosed(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdColonyPlugin_remove_AdClosed);
    SkarrowEvents::Remove(Skarrow_AdColonyPlugin_Statics(QORV_CLASS("Skarrow.AdColonyPlugin"))->adClosed, value);
}

// Carries no reason for the failure, since the receiver drops the message text before it raises.
extern "C" void Skarrow_AdColonyPlugin_RelayAdLoadedFailed(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdColonyPlugin_RelayAdLoadedFailed);
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(Skarrow_AdColonyPlugin_Statics(QORV_CLASS("Skarrow.AdColonyPlugin"))->adLoadedFailed));
}

extern "C" void Skarrow_AdColonyPlugin_add_AdLoadedFailed(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdColonyPlugin_add_AdLoadedFailed);
    SkarrowEvents::Add(Skarrow_AdColonyPlugin_Statics(QORV_CLASS("Skarrow.AdColonyPlugin"))->adLoadedFailed, value);
}

extern "C" void Skarrow_AdColonyPlugin_remove_AdLoadedFailed(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdColonyPlugin_remove_AdLoadedFailed);
    SkarrowEvents::Remove(Skarrow_AdColonyPlugin_Statics(QORV_CLASS("Skarrow.AdColonyPlugin"))->adLoadedFailed, value);
}

// Does not say which zone has loaded: the receiver ignores the text that comes with the message.
extern "C" void Skarrow_AdColonyPlugin_RelayAdLoadedSuccess(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdColonyPlugin_RelayAdLoadedSuccess);
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(Skarrow_AdColonyPlugin_Statics(QORV_CLASS("Skarrow.AdColonyPlugin"))->adLoadedSuccess));
}

extern "C" void Skarrow_AdColonyPlugin_add_AdLoadedSuccess(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdColonyPlugin_add_AdLoadedSuccess);
    SkarrowEvents::Add(Skarrow_AdColonyPlugin_Statics(QORV_CLASS("Skarrow.AdColonyPlugin"))->adLoadedSuccess, value);
}

extern "C" void Skarrow_AdColonyPlugin_remove_AdLoadedSuccess(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdColonyPlugin_remove_AdLoadedSuccess);
    SkarrowEvents::Remove(Skarrow_AdColonyPlugin_Statics(QORV_CLASS("Skarrow.AdColonyPlugin"))->adLoadedSuccess, value);
}

// Reached through the relay that Configure attached, so nothing arrives here from a receiver whose
// handlers were cleared.
extern "C" void Skarrow_AdColonyPlugin_RelayAdStarted(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdColonyPlugin_RelayAdStarted);
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(Skarrow_AdColonyPlugin_Statics(QORV_CLASS("Skarrow.AdColonyPlugin"))->adStarted));
}

extern "C" void Skarrow_AdColonyPlugin_add_AdStarted(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdColonyPlugin_add_AdStarted);
    SkarrowEvents::Add(Skarrow_AdColonyPlugin_Statics(QORV_CLASS("Skarrow.AdColonyPlugin"))->adStarted, value);
}

extern "C" void Skarrow_AdColonyPlugin_remove_AdStarted(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdColonyPlugin_remove_AdStarted);
    SkarrowEvents::Remove(Skarrow_AdColonyPlugin_Statics(QORV_CLASS("Skarrow.AdColonyPlugin"))->adStarted, value);
}

// The relay is attached before the native configure call, so a report made during that call also
// arrives here.
extern "C" void Skarrow_AdColonyPlugin_RelayInitFinished(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdColonyPlugin_RelayInitFinished);
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(Skarrow_AdColonyPlugin_Statics(QORV_CLASS("Skarrow.AdColonyPlugin"))->initFinished));
}

// Subscribe before calling Configure: a handler added after the report has come is not called for
// it.
extern "C" void Skarrow_AdColonyPlugin_add_InitFinished(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdColonyPlugin_add_InitFinished);
    SkarrowEvents::Add(Skarrow_AdColonyPlugin_Statics(QORV_CLASS("Skarrow.AdColonyPlugin"))->initFinished, value);
}

extern "C" void Skarrow_AdColonyPlugin_remove_InitFinished(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdColonyPlugin_remove_InitFinished);
    SkarrowEvents::Remove(Skarrow_AdColonyPlugin_Statics(QORV_CLASS("Skarrow.AdColonyPlugin"))->initFinished, value);
}

// --- AdColonyPluginIOS ---------------------------------------------------------------------------

// Neither the platform nor an existing receiver object is tested.
extern "C" Skarrow_AdColonyPluginIOS_t* Skarrow_AdColonyPluginIOS_CreateInstance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdColonyPluginIOS_CreateInstance);
    QorvClass* receiverClass = QORV_CLASS("Skarrow.AdColonyPluginIOS");
    // The registry takes a managed type object, so the runtime class is first turned into one.
    auto* type = reinterpret_cast<System_Type_t*>(
        qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(receiverClass)));
    VexelEngine_Component_t* added = Skarrow_NativeCallbackRegistry_CreateHiddenComponent(
        type, QORV_STRING("AdColonyBridgeReceiver"), true,
        QORV_METHOD("Skarrow.NativeCallbackRegistry::CreateHiddenComponent"));
    // A component of another class becomes null, which Configure reports as a receiver that could
    // not be made.
    return qorv::codegen::IsInst<ZoneIOS>(added, receiverClass);
}

// Every zone id is copied for the call and the copies are freed after it; a null zone id goes as
// the empty text.
extern "C" void Skarrow_AdColonyPluginIOS_Configure(ZoneIOS* self, QorvString* appId, QorvArray* zoneIds,
                                                    const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // Repeats the facade's check because this method can also be called directly; the length below
    // is read from the array.
    qorv::codegen::NullCheck(zoneIds);
    const int32_t count = qorv::codegen::ArrayLength(zoneIds);
    std::vector<std::string> copies;
    copies.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i)
        copies.push_back(ZoneUtf8(qorv::codegen::ArrayElement<QorvString*>(zoneIds, i)));
    // Pointers are taken in a second loop, once the copies are complete. Had the vector of strings
    // grown after a pointer was taken, the strings would have moved and the pointer could dangle.
    std::vector<const char*> list;
    list.reserve(size_t(count) + 1);
    for (const std::string& copy : copies)
        list.push_back(copy.c_str());
    // Ends the list with a null that the count leaves out: two zones give three entries and a
    // count of 2, and no zones give a single null and a count of 0.
    list.push_back(nullptr);
    // The temporary app id text lives until this full expression ends, which covers the call but
    // nothing after it.
    _adcolonyplugin_configure(ZoneUtf8(appId).c_str(), count, list.data(), 0);
}

// The receiver holds no state for loading; self is only checked for null. A null zone id reaches
// the bridge as the empty text, which lives just for the call.
extern "C" void Skarrow_AdColonyPluginIOS_LoadVideoAd(ZoneIOS* self, QorvString* zoneId, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    adcolonyplugin_loadVideoAd(ZoneUtf8(zoneId).c_str());
}

extern "C" void Skarrow_AdColonyPluginIOS_PlayVideoAd(ZoneIOS* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    _adcolonyplugin_playVideoAd();
}

// The bridge answers with a number, and any value other than zero counts as available.
extern "C" bool Skarrow_AdColonyPluginIOS_IsVideoAvailable(ZoneIOS* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    return _adcolonyplugin_isVideoAvailable() != 0;
}

// Differs from the facade's log method in its prefix, which tells the two sources apart in the
// log.
extern "C" void Skarrow_AdColonyPluginIOS_LogError(QorvString* message, VexelEngine_Object_t* context, const QorvMethod*)
{
    GAME_LOG_ERROR(qorv::codegen::NewString(("AdColonyPluginIOS: " + ZoneUtf8(message)).c_str()), context);
}

// Empties all six lists but leaves the object itself alive, so messages that still arrive find no
// handler. This is the only way here to take handlers off the receiver, as it has no remove
// methods.
extern "C" void Skarrow_AdColonyPluginIOS_ClearHandlers(ZoneIOS* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    self->initFinished = nullptr;
    self->adLoadedSuccess = nullptr;
    self->adStarted = nullptr;
    self->videoFinished = nullptr;
    self->adClosed = nullptr;
    self->adLoadedFailed = nullptr;
}

// NullCheck hands the pointer back, so a null receiver raises before its field is reached. Adding
// does not replace: handlers already in the list stay.
extern "C" void Skarrow_AdColonyPluginIOS_AddInitFinished(ZoneIOS* self, System_Action_t* handler, const QorvMethod*)
{
    SkarrowEvents::Add(qorv::codegen::NullCheck(self)->initFinished, handler);
}

extern "C" void Skarrow_AdColonyPluginIOS_AddAdLoadedSuccess(ZoneIOS* self, System_Action_t* handler, const QorvMethod*)
{
    SkarrowEvents::Add(qorv::codegen::NullCheck(self)->adLoadedSuccess, handler);
}

extern "C" void Skarrow_AdColonyPluginIOS_AddAdStarted(ZoneIOS* self, System_Action_t* handler, const QorvMethod*)
{
    SkarrowEvents::Add(qorv::codegen::NullCheck(self)->adStarted, handler);
}

// The one receiver event with a flag, so its handler type differs from that of the other five.
extern "C" void Skarrow_AdColonyPluginIOS_AddVideoFinished(ZoneIOS* self, System_Action_1_Boolean_t* handler, const QorvMethod*)
{
    SkarrowEvents::Add(qorv::codegen::NullCheck(self)->videoFinished, handler);
}

extern "C" void Skarrow_AdColonyPluginIOS_AddAdClosed(ZoneIOS* self, System_Action_t* handler, const QorvMethod*)
{
    SkarrowEvents::Add(qorv::codegen::NullCheck(self)->adClosed, handler);
}

extern "C" void Skarrow_AdColonyPluginIOS_AddAdLoadedFailed(ZoneIOS* self, System_Action_t* handler, const QorvMethod*)
{
    SkarrowEvents::Add(qorv::codegen::NullCheck(self)->adLoadedFailed, handler);
}

// The message text is ignored. The list is read before the raise and self is not used after it, so
// a handler may destroy the receiver.
extern "C" void Skarrow_AdColonyPluginIOS_callback_onInitFinished(ZoneIOS* self, QorvString*, const QorvMethod*)
{
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(qorv::codegen::NullCheck(self)->initFinished));
}

extern "C" void Skarrow_AdColonyPluginIOS_callback_onAdLoadedSuccess(ZoneIOS* self, QorvString*, const QorvMethod*)
{
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(qorv::codegen::NullCheck(self)->adLoadedSuccess));
}

extern "C" void Skarrow_AdColonyPluginIOS_callback_onAdStarted(ZoneIOS* self, QorvString*, const QorvMethod*)
{
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(qorv::codegen::NullCheck(self)->adStarted));
}

// The text is dropped here, so a reason sent with the message does not reach the handlers.
extern "C" void Skarrow_AdColonyPluginIOS_callback_onAdLoadedFailed(ZoneIOS* self, QorvString*, const QorvMethod*)
{
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(qorv::codegen::NullCheck(self)->adLoadedFailed));
}

// VideoFinished carries the network's completion, the close text's first character ('1' for a view
// watched to its end): a close alone does not mean the video was watched, and raising true for
// every close would pay the reward for videos the player closed early. Any other text, or none,
// is a view not completed. Both lists are read before the first raise: a handler of the first may
// destroy the receiver.
extern "C" void Skarrow_AdColonyPluginIOS_callback_onAdClosed(ZoneIOS* self, QorvString* text,
                                                              const QorvMethod*)
{
    // Only the first character counts: "1" and "1abc" give true, while "0", "true", the empty text
    // and null give false. The length is tested before the character is read.
    const bool completed = text != nullptr && text->length > 0 && text->chars[0] == u'1';
    System_Action_1_Boolean_t* finished = SkarrowEvents::Read(qorv::codegen::NullCheck(self)->videoFinished);
    System_Action_t* closed = SkarrowEvents::Read(self->adClosed);
    // VideoFinished is raised before AdClosed, so a handler that grants the reward has run by the
    // time the close is announced. From here on only the local copies are used, not self.
    SkarrowCallbacks::SafeInvoke<void>(finished, completed);
    SkarrowCallbacks::SafeInvoke<void>(closed);
}
