// Skarrow.SupersonicAds, SupersonicAdsIOSAgent and SupersonicAdsAndroidAgent (SupersonicAds.decl):
// the mediation network's facade and its platform agents over the mediation bridge
// (Platform/Plugins/SupersonicBridge.h).
//
// A message is script code that may destroy anything, the agent's receiver object included: each
// callback reads its event list before it raises it and touches nothing of the agent after.
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Ads/SupersonicAdsRules.h"
#include "Managed/Skarrow/Services/BridgeText.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Platform/Plugins/BridgeEntryFunctions.h"
#include "Skarrow/AgeRestriction.h"
#include "Skarrow/DeviceUtility.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ISupersonicAdsAgent.h"
#include "Skarrow/NativeCallbackRegistry.h"
#include "Skarrow/SupersonicAds.h"
#include "Skarrow/SupersonicAdsAndroidAgent.h"
#include "Skarrow/SupersonicAdsIOSAgent.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/Component.h"
#include "mscorlib/Action.h"
#include "Skarrow/SupersonicAds.usages.h"

using qorv::codegen::CallInterface;
using SkarrowBridgeText::Argument;
using IOSAgent = Skarrow_SupersonicAdsIOSAgent_t;
using AndroidAgent = Skarrow_SupersonicAdsAndroidAgent_t;

namespace
{
// A null managed string becomes an empty one, so the log helpers below can join the result to a
// prefix without a check of their own.
std::string SupersonicUtf8(QorvString* text)
{
    return text == nullptr ? std::string() : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

// Errors raised inside native code take the same road as those of script code: the UTF-8 text
// becomes a managed string and goes through the facade's LogError, which puts "SupersonicAds: " in
// front. No context object is attached.
void LogSupersonicError(const std::string& message)
{
    Skarrow_SupersonicAds_LogError(qorv::codegen::NewString(message.c_str()), nullptr, nullptr);
}

// Runs every handler of the list as it is now, each on its own: a handler that throws is logged
// and the ones after it still run (delegates are immutable, so a handler that subscribes or
// unsubscribes changes the next raise only).
template <class... A> void SupersonicRaiseEach(QorvDelegate* list, A... arguments)
{
    // An event without subscribers is a null list, which is the ordinary case for events the game
    // does not use, so it ends here without a log line.
    if (list == nullptr)
        return;
    // A delegate made of several handlers keeps them in its delegates array; a delegate with one
    // handler has no array and is itself the handler. With three subscribers count is 3 and the
    // elements are called in order; with one subscriber many is null, count is 1 and list is
    // called directly. The cast is only a way to look at that field.
    QorvArray* many = reinterpret_cast<QorvMulticastDelegate*>(list)->delegates;
    const int32_t count = many != nullptr ? int32_t(many->maxLength) : 1;
    for (int32_t index = 0; index < count; ++index)
    {
        QorvDelegate* one =
            many != nullptr ? qorv::vm::Array::Element<QorvDelegate*>(many, size_t(index)) : list;
        // The try stands inside the loop, so a failure ends one handler's turn and not the raise.
        // Around the loop it would let the first throwing handler silence all those after it.
        try
        {
            // Only the one handler is invoked here. Invoking list instead would run the whole
            // chain on each turn.
            qorv::codegen::InvokeSingleDelegate<void, A...>(one, arguments...);
        }
        catch (const QorvExceptionWrapper& failure)
        {
            // The wrapper may carry no exception object, and the exception may have no message;
            // both give an empty text after the colon. Only managed exceptions are caught, so any
            // other C++ exception leaves the loop and reaches the caller.
            LogSupersonicError(std::string("a handler of an ad event failed: ") +
                               SupersonicUtf8(failure.ex != nullptr ? failure.ex->message : nullptr));
        }
    }
}

// The facade's statics; the class is the calling body's usage of Skarrow.SupersonicAds.
Skarrow_SupersonicAds_StaticFields* FacadeOf(QorvClass* facadeClass)
{
    return Skarrow_SupersonicAds_Statics(facadeClass);
}

// Raises the facade's event list as it is now (see SupersonicRaiseEach).
template <class D, class... A> void RaiseFacadeEvent(D*& list, A... arguments)
{
    // The cast drops the delegate's own type so that one loop serves the handlers without an
    // argument, with a string and with a bool. From here on the compiler no longer checks the
    // arguments against the delegate: the caller must pass what the event's delegate type
    // declares, a bool for System_Action_1_Boolean_t and a QorvString* for
    // System_Action_1_String_t.
    SupersonicRaiseEach(reinterpret_cast<QorvDelegate*>(SkarrowEvents::Read(list)), arguments...);
}

// The null target makes the delegate one over a static method: the Forward methods take no self,
// so there is no object to bind. The delegate class must match the method's parameters, which
// nothing here checks.
template <class D> D* SupersonicHandler(QorvClass* delegateClass, const QorvMethod* method)
{
    auto* handler = qorv::codegen::New<D>(delegateClass);
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(handler), nullptr, method);
    return handler;
}

// Subscribes the facade's forwarding handler to the agent's event through the contract's add_ slot,
// making the handler (a delegate of the class over the target method) on first use.
template <class D>
void SubscribeForwarder(QorvObject* agent, QorvClass* contract, uint16_t addSlot, D*& forwarder,
                        QorvClass* delegateClass, const QorvMethod* target)
{
    // The forwarder lives in a facade static and holds no agent, so the same delegate can be given
    // to a later agent. ResetForTests leaves it in place, and the next subscription then skips
    // this step.
    if (forwarder == nullptr)
        forwarder = SupersonicHandler<D>(delegateClass, target);
    // The agent is known only as an object that implements the contract, so the add accessor is
    // found by slot number. One call therefore serves the iOS and the Android agent alike.
    CallInterface<void>(agent, contract, addSlot, forwarder);
}

// A new hidden receiver carrying a new component of the agent class.
template <class A> A* CreateSupersonicAgent(QorvClass* agentClass)
{
    // The component is asked for by its managed type object, so the class pointer is first turned
    // into its type and then into the reflection object for it.
    auto* type = reinterpret_cast<System_Type_t*>(
        qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(agentClass)));
    // Both agents are created under this same object name; which component the object carries is
    // decided by type alone.
    VexelEngine_Component_t* added = Skarrow_NativeCallbackRegistry_CreateHiddenComponent(
        type, qorv::codegen::NewString("SupersonicBridgeReceiver"), true, nullptr);
    // The registry returns a plain component, so the cast checks that it really is of the agent
    // class. A null result travels through the agent's Create method to Init, which logs it as a
    // receiver that could not be made.
    return qorv::codegen::IsInst<A>(added, agentClass);
}
// A bridge message to an agent raises the handlers of its event as they are when read: with the
// message's text where the event carries one.
void RaiseAgentNotice(System_Action_t* handlers, QorvString*)
{
    // The message's text is dropped, since this kind of event carries none. The parameter stays so
    // that both overloads can be called alike: the static type of the handler list picks the
    // overload, which lets SUPERSONIC_AGENT_NOTICE be written once for both kinds of event.
    SkarrowCallbacks::SafeInvoke<void>(handlers);
}

void RaiseAgentNotice(System_Action_1_String_t* handlers, QorvString* text)
{
    // The text goes on as it came from the bridge, neither parsed nor checked, so a handler has to
    // be ready for whatever the message held.
    SkarrowCallbacks::SafeInvoke<void>(handlers, text);
}

// The availability message says whether a rewarded video is available in the platform's own word.
void RaiseAvailability(System_Action_1_Boolean_t* handlers, QorvString* text, const char16_t* availableWord)
{
    // A null message is handed to the rule as a null pointer with length 0, so text is not
    // dereferenced in that case. The rule's bool is the only thing handlers see: the raw word
    // stops here.
    SkarrowCallbacks::SafeInvoke<void>(
        handlers, supersonicrules::IsWord(text == nullptr ? nullptr : text->chars,
                                          text == nullptr ? 0 : text->length, availableWord));
}
} // namespace

// --- SupersonicAds ---------------------------------------------------------------------------------

extern "C" bool Skarrow_SupersonicAds_IsSupported(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_IsSupported);
    // The platform decides first, and only the two platforms that have an agent look at the device
    // as well. Init does not ask this method: it picks by platform alone, so the device checks
    // count only for a caller that asks before Init.
    const int32_t platform = VexelEngine_Application_get_platform_Wrapper(nullptr);
    switch (platform)
    {
    // These two platforms report support although Init makes no agent on them and logs nothing. A
    // true result here therefore does not promise that get_HasAgent is true after Init.
    case 0:
    case 7:
        return true;
    // The value for which Init makes the iOS agent. The system version is passed as text, and the
    // limit itself is kept in supersonicrules.
    case 8:
        return supersonicrules::SupportsSystemVersion(
            SupersonicUtf8(Skarrow_DeviceUtility_GetOSVersion(nullptr)));
    // The value for which Init makes the Android agent.
    case 11:
        // The device flag is asked before the API level and outweighs it: a flagged device is
        // refused whatever level it reports.
        if (Skarrow_DeviceUtility_IsAndroidFlagB(nullptr))
            return false;
        // The bound is exclusive: level 16 gives false and level 17 gives true.
        return Skarrow_DeviceUtility_GetAndroidApiLevel(nullptr) > 16;
    default:
        // The platforms that end here are the same ones for which Init logs that the network has
        // no agent.
        return false;
    }
}

// Makes the platform's agent, stores it, connects its events to the facade and only then starts
// the network through it. The agent stays for the rest of the run, as only ResetForTests clears
// it. On each path that makes no agent the facade stays without one, and its other calls do
// nothing or return false.
extern "C" void Skarrow_SupersonicAds_Init(QorvString* appKey, QorvString* userId, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_Init);
    // The first successful call wins: a later one returns at once, even with another appKey or
    // userId. This also keeps the forwarders from being subscribed to the same agent again.
    if (FacadeOf(QORV_CLASS("Skarrow.SupersonicAds"))->agent != nullptr)
        return;
    const int32_t platform = VexelEngine_Application_get_platform_Wrapper(nullptr);
    QorvObject* made = nullptr;
    // The two agent types share no base that is used here, so each is held as a plain object and
    // reached through the contract's slots from now on.
    if (platform == 11)
        made = reinterpret_cast<QorvObject*>(Skarrow_SupersonicAdsAndroidAgent_Create(nullptr));
    else if (platform == 8)
        made = reinterpret_cast<QorvObject*>(Skarrow_SupersonicAdsIOSAgent_Create(nullptr));
    else if (platform == 0 || platform == 7)
        return;
    else
    {
        // The platform's number ends the message, so on a platform numbered 2 it would read
        // "...for this platform: 2". The agent stays null, so a repeated Init logs the line again.
        LogSupersonicError("the mediation network has no agent for this platform: " +
                           std::to_string(platform));
        return;
    }
    // Nothing has been stored yet, so a failed creation leaves the facade as it was and a later
    // Init may try again.
    if (made == nullptr)
    {
        LogSupersonicError("the receiver object could not be made");
        return;
    }
    // Must come before SubscribeAgentEvents, which takes no agent parameter and reads this field
    // instead.
    FacadeOf(QORV_CLASS("Skarrow.SupersonicAds"))->agent = made;
    // The forwarders are in place before the network is started, so a message that arrives during
    // or right after the agent's Init already reaches the facade's handlers and the availability
    // flag.
    Skarrow_SupersonicAds_SubscribeAgentEvents(nullptr);
    QorvClass* contract = QORV_CLASS("Skarrow.ISupersonicAdsAgent");
    // The keys go first and the two settings after, so the settings are applied to a network that
    // has been initialised. They are fixed here: debug log off, network tracking on.
    CallInterface<void>(made, contract, Skarrow_ISupersonicAdsAgent_Init_Slot, appKey, userId);
    CallInterface<void>(made, contract, Skarrow_ISupersonicAdsAgent_SetDebugLogEnabled_Slot, false);
    CallInterface<void>(made, contract, Skarrow_ISupersonicAdsAgent_ShouldTrackNetworkState_Slot, true);
}

extern "C" bool Skarrow_SupersonicAds_get_HasAgent(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_get_HasAgent);
    // True once Init has made an agent. It says nothing about whether the network behind the agent
    // has finished starting or has an ad to show.
    return FacadeOf(QORV_CLASS("Skarrow.SupersonicAds"))->agent != nullptr;
}

extern "C" void Skarrow_SupersonicAds_ValidateIntegration(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_ValidateIntegration);
    // The pattern shared by the facade's calls: read the agent once into a local, return quietly
    // if there is none, else call the contract's slot. A call made before Init is dropped, not
    // kept for later.
    QorvObject* agent = FacadeOf(QORV_CLASS("Skarrow.SupersonicAds"))->agent;
    if (agent == nullptr)
        return;
    CallInterface<void>(agent, QORV_CLASS("Skarrow.ISupersonicAdsAgent"),
                        Skarrow_ISupersonicAdsAgent_ValidateIntegration_Slot);
}

extern "C" void Skarrow_SupersonicAds_ShouldTrackNetworkState(bool track, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_ShouldTrackNetworkState);
    QorvObject* agent = FacadeOf(QORV_CLASS("Skarrow.SupersonicAds"))->agent;
    if (agent == nullptr)
        return;
    // This can change the tracking that Init turned on. It only lasts when called after Init: a
    // false sent earlier finds no agent and is lost, and Init then passes true.
    CallInterface<void>(agent, QORV_CLASS("Skarrow.ISupersonicAdsAgent"),
                        Skarrow_ISupersonicAdsAgent_ShouldTrackNetworkState_Slot, track);
}

extern "C" bool Skarrow_SupersonicAds_IsRewardedVideoAvailable(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_IsRewardedVideoAvailable);
    QorvObject* agent = FacadeOf(QORV_CLASS("Skarrow.SupersonicAds"))->agent;
    // Two answers must agree: the flag kept from the last availability message, and the agent's
    // own answer at this moment. Until the first message arrives the flag is false and the agent
    // is not even asked. If the last message said available but the agent now says no, the result
    // is false.
    if (agent == nullptr || !FacadeOf(QORV_CLASS("Skarrow.SupersonicAds"))->rewardedVideoAvailable)
        return false;
    return CallInterface<bool>(agent, QORV_CLASS("Skarrow.ISupersonicAdsAgent"),
                               Skarrow_ISupersonicAdsAgent_IsRewardedVideoAvailable_Slot);
}

extern "C" void Skarrow_SupersonicAds_ShowRewardedVideo(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_ShowRewardedVideo);
    QorvObject* agent = FacadeOf(QORV_CLASS("Skarrow.SupersonicAds"))->agent;
    if (agent == nullptr)
        return;
    // Availability is not checked on this path, so the request goes to the agent even when
    // IsRewardedVideoAvailable would be false. Nothing is returned; what happens next is told
    // through the rewarded video events.
    CallInterface<void>(agent, QORV_CLASS("Skarrow.ISupersonicAdsAgent"),
                        Skarrow_ISupersonicAdsAgent_ShowRewardedVideo_Slot);
}

extern "C" void Skarrow_SupersonicAds_ShowRewardedVideo_String(QorvString* placementName,
                                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_ShowRewardedVideo_String);
    QorvObject* agent = FacadeOf(QORV_CLASS("Skarrow.SupersonicAds"))->agent;
    if (agent == nullptr)
        return;
    // The overload that names a placement has a slot of its own in the contract. The name is
    // passed on as given, null included, and is turned into a C string only by the iOS agent.
    CallInterface<void>(agent, QORV_CLASS("Skarrow.ISupersonicAdsAgent"),
                        Skarrow_ISupersonicAdsAgent_ShowRewardedVideo_String_Slot, placementName);
}

extern "C" void Skarrow_SupersonicAds_LoadInterstitial(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_LoadInterstitial);
    QorvObject* agent = FacadeOf(QORV_CLASS("Skarrow.SupersonicAds"))->agent;
    if (agent == nullptr)
        return;
    // Only hands the request to the agent and returns no outcome. News of the load comes through
    // the InterstitialReady and InterstitialLoadFailed events, so a caller should subscribe to
    // them before calling this.
    CallInterface<void>(agent, QORV_CLASS("Skarrow.ISupersonicAdsAgent"),
                        Skarrow_ISupersonicAdsAgent_LoadInterstitial_Slot);
}

extern "C" bool Skarrow_SupersonicAds_IsInterstitialReady(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_IsInterstitialReady);
    QorvObject* agent = FacadeOf(QORV_CLASS("Skarrow.SupersonicAds"))->agent;
    if (agent == nullptr)
        return false;
    // Unlike the rewarded video, the facade keeps no flag for interstitials:
    // ForwardInterstitialReady only raises its event, so each call here asks the agent anew.
    return CallInterface<bool>(agent, QORV_CLASS("Skarrow.ISupersonicAdsAgent"),
                               Skarrow_ISupersonicAdsAgent_IsInterstitialReady_Slot);
}

extern "C" bool Skarrow_SupersonicAds_IsInterstitialPlacementCapped(QorvString* placementName,
                                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_IsInterstitialPlacementCapped);
    QorvObject* agent = FacadeOf(QORV_CLASS("Skarrow.SupersonicAds"))->agent;
    if (agent == nullptr)
        return false;
    // Without an agent the answer is false, which reads as "not capped". A false result alone is
    // thus no sign that an ad can be shown; IsInterstitialReady answers that question.
    return CallInterface<bool>(agent, QORV_CLASS("Skarrow.ISupersonicAdsAgent"),
                               Skarrow_ISupersonicAdsAgent_IsInterstitialPlacementCapped_Slot, placementName);
}

extern "C" void Skarrow_SupersonicAds_ShowInterstitial(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_ShowInterstitial);
    QorvObject* agent = FacadeOf(QORV_CLASS("Skarrow.SupersonicAds"))->agent;
    if (agent == nullptr)
        return;
    // Neither readiness nor capping is looked at before the request goes out; a caller that cares
    // asks the two methods above first.
    CallInterface<void>(agent, QORV_CLASS("Skarrow.ISupersonicAdsAgent"),
                        Skarrow_ISupersonicAdsAgent_ShowInterstitial_Slot);
}

extern "C" void Skarrow_SupersonicAds_ShowInterstitial_String(QorvString* placementName,
                                                              const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_ShowInterstitial_String);
    QorvObject* agent = FacadeOf(QORV_CLASS("Skarrow.SupersonicAds"))->agent;
    if (agent == nullptr)
        return;
    // The placement is not compared with the one a caller may have given to
    // IsInterstitialPlacementCapped; the two calls are independent.
    CallInterface<void>(agent, QORV_CLASS("Skarrow.ISupersonicAdsAgent"),
                        Skarrow_ISupersonicAdsAgent_ShowInterstitial_String_Slot, placementName);
}

extern "C" void Skarrow_SupersonicAds_LogError(QorvString* message, VexelEngine_Object_t* context,
                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_LogError);
    // The prefix is joined in UTF-8 and the whole is made a managed string again. A null message
    // logs just "SupersonicAds: ", and the context object goes on to the game log as given.
    GAME_LOG_ERROR(qorv::codegen::NewString(("SupersonicAds: " + SupersonicUtf8(message)).c_str()), context);
}

// The build sets neither log switch of the network: these lines are not written.
extern "C" void Skarrow_SupersonicAds_Log(QorvString*, const QorvMethod*) {}

// As with Log, the arguments are never read, so a call with a null message does nothing as well.
extern "C" void Skarrow_SupersonicAds_LogWarning(QorvString*, const QorvMethod*) {}

// --- the facade's events ----------------------------------------------------------------------------

extern "C" void Skarrow_SupersonicAds_add_RewardedVideoAvailabilityChanged(System_Action_1_Boolean_t* value,
                                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_add_RewardedVideoAvailabilityChanged);
    // The list is a static of the facade, not of the agent, so the game may subscribe before Init
    // has made one. A new subscriber is not told the present state: it hears the next message only
    // and has to ask IsRewardedVideoAvailable for what came before.
    SkarrowEvents::Add(FacadeOf(QORV_CLASS("Skarrow.SupersonicAds"))->rewardedVideoAvailabilityChanged,
                       value);
}

extern "C" void
Skarrow_SupersonicAds_remove_RewardedVideoAvailabilityChanged(System_Action_1_Boolean_t* value,
                                                              const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_remove_RewardedVideoAvailabilityChanged);
    // Takes effect from the next raise. A raise already under way walks the list it read at its
    // start, so a handler removed by an earlier handler may still be called once more.
    SkarrowEvents::Remove(FacadeOf(QORV_CLASS("Skarrow.SupersonicAds"))->rewardedVideoAvailabilityChanged,
                          value);
}

extern "C" void Skarrow_SupersonicAds_add_RewardedVideoAdRewarded(System_Action_1_String_t* value,
                                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_add_RewardedVideoAdRewarded);
    // Handlers of this event receive the text of the bridge message as a string, since the list is
    // of the string delegate type. The accessor, the forwarding method and the agents' lists have
    // to agree on that type.
    SkarrowEvents::Add(FacadeOf(QORV_CLASS("Skarrow.SupersonicAds"))->rewardedVideoAdRewarded, value);
}

extern "C" void Skarrow_SupersonicAds_remove_RewardedVideoAdRewarded(System_Action_1_String_t* value,
                                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_remove_RewardedVideoAdRewarded);
    SkarrowEvents::Remove(FacadeOf(QORV_CLASS("Skarrow.SupersonicAds"))->rewardedVideoAdRewarded, value);
}

extern "C" void Skarrow_SupersonicAds_add_RewardedVideoShowFail(System_Action_1_String_t* value,
                                                                const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_add_RewardedVideoShowFail);
    // A string event too, here telling of a failed show. The text is the message as it came, so a
    // handler that needs a code or a reason must read it out of the string itself.
    SkarrowEvents::Add(FacadeOf(QORV_CLASS("Skarrow.SupersonicAds"))->rewardedVideoShowFail, value);
}

extern "C" void Skarrow_SupersonicAds_remove_RewardedVideoShowFail(System_Action_1_String_t* value,
                                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_remove_RewardedVideoShowFail);
    SkarrowEvents::Remove(FacadeOf(QORV_CLASS("Skarrow.SupersonicAds"))->rewardedVideoShowFail, value);
}

extern "C" void Skarrow_SupersonicAds_add_RewardedVideoAdOpened(System_Action_t* value,
                                                                const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_add_RewardedVideoAdOpened);
    // An event without an argument: whatever text the bridge message held was dropped in the agent
    // and cannot be had here.
    SkarrowEvents::Add(FacadeOf(QORV_CLASS("Skarrow.SupersonicAds"))->rewardedVideoAdOpened, value);
}

extern "C" void Skarrow_SupersonicAds_remove_RewardedVideoAdOpened(System_Action_t* value,
                                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_remove_RewardedVideoAdOpened);
    SkarrowEvents::Remove(FacadeOf(QORV_CLASS("Skarrow.SupersonicAds"))->rewardedVideoAdOpened, value);
}

extern "C" void Skarrow_SupersonicAds_add_RewardedVideoAdClosed(System_Action_t* value,
                                                                const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_add_RewardedVideoAdClosed);
    // Closing and rewarding are separate events fed by separate messages. The code sets no order
    // between them, so a handler should not take a close without an earlier reward as final.
    SkarrowEvents::Add(FacadeOf(QORV_CLASS("Skarrow.SupersonicAds"))->rewardedVideoAdClosed, value);
}

extern "C" void Skarrow_SupersonicAds_remove_RewardedVideoAdClosed(System_Action_t* value,
                                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_remove_RewardedVideoAdClosed);
    SkarrowEvents::Remove(FacadeOf(QORV_CLASS("Skarrow.SupersonicAds"))->rewardedVideoAdClosed, value);
}

extern "C" void Skarrow_SupersonicAds_add_VideoStart(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_add_VideoStart);
    // Start and end of the video are lists of their own beside opened and closed; none of the four
    // is derived from another.
    SkarrowEvents::Add(FacadeOf(QORV_CLASS("Skarrow.SupersonicAds"))->videoStart, value);
}

extern "C" void Skarrow_SupersonicAds_remove_VideoStart(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_remove_VideoStart);
    SkarrowEvents::Remove(FacadeOf(QORV_CLASS("Skarrow.SupersonicAds"))->videoStart, value);
}

extern "C" void Skarrow_SupersonicAds_add_VideoEnd(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_add_VideoEnd);
    SkarrowEvents::Add(FacadeOf(QORV_CLASS("Skarrow.SupersonicAds"))->videoEnd, value);
}

extern "C" void Skarrow_SupersonicAds_remove_VideoEnd(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_remove_VideoEnd);
    SkarrowEvents::Remove(FacadeOf(QORV_CLASS("Skarrow.SupersonicAds"))->videoEnd, value);
}

extern "C" void Skarrow_SupersonicAds_add_InterstitialReady(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_add_InterstitialReady);
    // This list hears of readiness at the moment it is announced. One who subscribes later gets no
    // replay and has to ask IsInterstitialReady.
    SkarrowEvents::Add(FacadeOf(QORV_CLASS("Skarrow.SupersonicAds"))->interstitialReady, value);
}

extern "C" void Skarrow_SupersonicAds_remove_InterstitialReady(System_Action_t* value,
                                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_remove_InterstitialReady);
    SkarrowEvents::Remove(FacadeOf(QORV_CLASS("Skarrow.SupersonicAds"))->interstitialReady, value);
}

extern "C" void Skarrow_SupersonicAds_add_InterstitialLoadFailed(System_Action_1_String_t* value,
                                                                 const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_add_InterstitialLoadFailed);
    // Fed by the load failure message only; a failure to show goes to the interstitialShowFailed
    // list, so a handler for both has to be added twice.
    SkarrowEvents::Add(FacadeOf(QORV_CLASS("Skarrow.SupersonicAds"))->interstitialLoadFailed, value);
}

extern "C" void Skarrow_SupersonicAds_remove_InterstitialLoadFailed(System_Action_1_String_t* value,
                                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_remove_InterstitialLoadFailed);
    SkarrowEvents::Remove(FacadeOf(QORV_CLASS("Skarrow.SupersonicAds"))->interstitialLoadFailed, value);
}

extern "C" void Skarrow_SupersonicAds_add_InterstitialOpen(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_add_InterstitialOpen);
    // Kept apart from interstitialShowSuccess: the two lists are raised by different messages, and
    // the facade neither merges nor orders them.
    SkarrowEvents::Add(FacadeOf(QORV_CLASS("Skarrow.SupersonicAds"))->interstitialOpen, value);
}

extern "C" void Skarrow_SupersonicAds_remove_InterstitialOpen(System_Action_t* value,
                                                              const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_remove_InterstitialOpen);
    SkarrowEvents::Remove(FacadeOf(QORV_CLASS("Skarrow.SupersonicAds"))->interstitialOpen, value);
}

extern "C" void Skarrow_SupersonicAds_add_InterstitialShowSuccess(System_Action_t* value,
                                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_add_InterstitialShowSuccess);
    SkarrowEvents::Add(FacadeOf(QORV_CLASS("Skarrow.SupersonicAds"))->interstitialShowSuccess, value);
}

extern "C" void Skarrow_SupersonicAds_remove_InterstitialShowSuccess(System_Action_t* value,
                                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_remove_InterstitialShowSuccess);
    SkarrowEvents::Remove(FacadeOf(QORV_CLASS("Skarrow.SupersonicAds"))->interstitialShowSuccess, value);
}

extern "C" void Skarrow_SupersonicAds_add_InterstitialShowFailed(System_Action_1_String_t* value,
                                                                 const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_add_InterstitialShowFailed);
    SkarrowEvents::Add(FacadeOf(QORV_CLASS("Skarrow.SupersonicAds"))->interstitialShowFailed, value);
}

extern "C" void Skarrow_SupersonicAds_remove_InterstitialShowFailed(System_Action_1_String_t* value,
                                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_remove_InterstitialShowFailed);
    SkarrowEvents::Remove(FacadeOf(QORV_CLASS("Skarrow.SupersonicAds"))->interstitialShowFailed, value);
}

extern "C" void Skarrow_SupersonicAds_add_InterstitialClick(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_add_InterstitialClick);
    // Nothing counts or filters clicks on the way, so handlers are called as often as the bridge
    // sends the message.
    SkarrowEvents::Add(FacadeOf(QORV_CLASS("Skarrow.SupersonicAds"))->interstitialClick, value);
}

extern "C" void Skarrow_SupersonicAds_remove_InterstitialClick(System_Action_t* value,
                                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_remove_InterstitialClick);
    SkarrowEvents::Remove(FacadeOf(QORV_CLASS("Skarrow.SupersonicAds"))->interstitialClick, value);
}

extern "C" void Skarrow_SupersonicAds_add_InterstitialClose(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_add_InterstitialClose);
    SkarrowEvents::Add(FacadeOf(QORV_CLASS("Skarrow.SupersonicAds"))->interstitialClose, value);
}

extern "C" void Skarrow_SupersonicAds_remove_InterstitialClose(System_Action_t* value,
                                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_remove_InterstitialClose);
    SkarrowEvents::Remove(FacadeOf(QORV_CLASS("Skarrow.SupersonicAds"))->interstitialClose, value);
}

extern "C" void Skarrow_SupersonicAds_SubscribeAgentEvents(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_SubscribeAgentEvents);
    // The agent must already be stored and not null, since no check is made here. Nothing looks
    // for an earlier subscription either, so the method is meant to run once for each agent, as
    // Init does.
    auto* facade = FacadeOf(QORV_CLASS("Skarrow.SupersonicAds"));
    QorvObject* agent = facade->agent;
    QorvClass* contract = QORV_CLASS("Skarrow.ISupersonicAdsAgent");
    // In each of these blocks the slot, the cached field, the delegate class and the target method
    // must belong to the same event. The slot and the class are run-time values, so a wrong
    // pairing, say the slot of InterstitialOpen with the method for InterstitialClick, would
    // compile and send one event's messages to the other's handlers.
    SubscribeForwarder(agent, contract, Skarrow_ISupersonicAdsAgent_add_InterstitialReady_Slot,
                       facade->forwardInterstitialReady, QORV_CLASS("System.Action"),
                       QORV_METHOD("Skarrow.SupersonicAds::ForwardInterstitialReady"));
    // The delegate class changes to the string action, because the agent's list and the forwarding
    // method both carry the message's text. A plain action here would be invoked with an argument
    // it does not declare.
    SubscribeForwarder(agent, contract, Skarrow_ISupersonicAdsAgent_add_InterstitialLoadFailed_Slot,
                       facade->forwardInterstitialLoadFailed, QORV_CLASS("System.Action<System.String>"),
                       QORV_METHOD("Skarrow.SupersonicAds::ForwardInterstitialLoadFailed"));
    SubscribeForwarder(agent, contract, Skarrow_ISupersonicAdsAgent_add_InterstitialOpen_Slot,
                       facade->forwardInterstitialOpen, QORV_CLASS("System.Action"),
                       QORV_METHOD("Skarrow.SupersonicAds::ForwardInterstitialOpen"));
    SubscribeForwarder(agent, contract, Skarrow_ISupersonicAdsAgent_add_InterstitialShowSuccess_Slot,
                       facade->forwardInterstitialShowSuccess, QORV_CLASS("System.Action"),
                       QORV_METHOD("Skarrow.SupersonicAds::ForwardInterstitialShowSuccess"));
    SubscribeForwarder(agent, contract, Skarrow_ISupersonicAdsAgent_add_InterstitialShowFailed_Slot,
                       facade->forwardInterstitialShowFailed, QORV_CLASS("System.Action<System.String>"),
                       QORV_METHOD("Skarrow.SupersonicAds::ForwardInterstitialShowFailed"));
    SubscribeForwarder(agent, contract, Skarrow_ISupersonicAdsAgent_add_InterstitialClick_Slot,
                       facade->forwardInterstitialClick, QORV_CLASS("System.Action"),
                       QORV_METHOD("Skarrow.SupersonicAds::ForwardInterstitialClick"));
    SubscribeForwarder(agent, contract, Skarrow_ISupersonicAdsAgent_add_InterstitialClose_Slot,
                       facade->forwardInterstitialClose, QORV_CLASS("System.Action"),
                       QORV_METHOD("Skarrow.SupersonicAds::ForwardInterstitialClose"));
    // The one event with a bool. The agent has turned the platform's word into true or false
    // before it calls the forwarder, so the facade does not depend on the platform's wording.
    SubscribeForwarder(agent, contract, Skarrow_ISupersonicAdsAgent_add_RewardedVideoAvailabilityChanged_Slot,
                       facade->forwardRewardedVideoAvailabilityChanged,
                       QORV_CLASS("System.Action<System.Boolean>"),
                       QORV_METHOD("Skarrow.SupersonicAds::ForwardRewardedVideoAvailabilityChanged"));
    SubscribeForwarder(agent, contract, Skarrow_ISupersonicAdsAgent_add_RewardedVideoAdRewarded_Slot,
                       facade->forwardRewardedVideoAdRewarded, QORV_CLASS("System.Action<System.String>"),
                       QORV_METHOD("Skarrow.SupersonicAds::ForwardRewardedVideoAdRewarded"));
    SubscribeForwarder(agent, contract, Skarrow_ISupersonicAdsAgent_add_RewardedVideoShowFail_Slot,
                       facade->forwardRewardedVideoShowFail, QORV_CLASS("System.Action<System.String>"),
                       QORV_METHOD("Skarrow.SupersonicAds::ForwardRewardedVideoShowFail"));
    SubscribeForwarder(agent, contract, Skarrow_ISupersonicAdsAgent_add_RewardedVideoAdOpened_Slot,
                       facade->forwardRewardedVideoAdOpened, QORV_CLASS("System.Action"),
                       QORV_METHOD("Skarrow.SupersonicAds::ForwardRewardedVideoAdOpened"));
    SubscribeForwarder(agent, contract, Skarrow_ISupersonicAdsAgent_add_RewardedVideoAdClosed_Slot,
                       facade->forwardRewardedVideoAdClosed, QORV_CLASS("System.Action"),
                       QORV_METHOD("Skarrow.SupersonicAds::ForwardRewardedVideoAdClosed"));
    SubscribeForwarder(agent, contract, Skarrow_ISupersonicAdsAgent_add_VideoStart_Slot,
                       facade->forwardVideoStart, QORV_CLASS("System.Action"),
                       QORV_METHOD("Skarrow.SupersonicAds::ForwardVideoStart"));
    SubscribeForwarder(agent, contract, Skarrow_ISupersonicAdsAgent_add_VideoEnd_Slot,
                       facade->forwardVideoEnd, QORV_CLASS("System.Action"),
                       QORV_METHOD("Skarrow.SupersonicAds::ForwardVideoEnd"));
}

extern "C" void Skarrow_SupersonicAds_ForwardRewardedVideoAvailabilityChanged(bool value,
                                                                              const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_ForwardRewardedVideoAvailabilityChanged);
    // The flag is written before the raise, so a handler that calls IsRewardedVideoAvailable in
    // reply already sees the new value. It is also kept when nobody is subscribed.
    FacadeOf(QORV_CLASS("Skarrow.SupersonicAds"))->rewardedVideoAvailable = value;
    // The value is raised as it came, without a comparison with the one before: two messages in a
    // row that both say available call the handlers twice with true.
    RaiseFacadeEvent(FacadeOf(QORV_CLASS("Skarrow.SupersonicAds"))->rewardedVideoAvailabilityChanged, value);
}

extern "C" void Skarrow_SupersonicAds_ForwardRewardedVideoAdRewarded(QorvString* text,
                                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_ForwardRewardedVideoAdRewarded);
    // The same string object goes to each handler in turn, and it may be null if the bridge
    // message was.
    RaiseFacadeEvent(FacadeOf(QORV_CLASS("Skarrow.SupersonicAds"))->rewardedVideoAdRewarded, text);
}

extern "C" void Skarrow_SupersonicAds_ForwardRewardedVideoShowFail(QorvString* text, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_ForwardRewardedVideoShowFail);
    // The failure is only passed on. The availability flag is left as it was and changes with the
    // next availability message alone.
    RaiseFacadeEvent(FacadeOf(QORV_CLASS("Skarrow.SupersonicAds"))->rewardedVideoShowFail, text);
}

extern "C" void Skarrow_SupersonicAds_ForwardRewardedVideoAdOpened(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_ForwardRewardedVideoAdOpened);
    // The forwarder runs as one handler of the agent's list and in turn runs the game's handlers
    // through the loop that catches their exceptions. A managed exception in game code is
    // therefore logged here and does not travel back into the agent's raise.
    RaiseFacadeEvent(FacadeOf(QORV_CLASS("Skarrow.SupersonicAds"))->rewardedVideoAdOpened);
}

extern "C" void Skarrow_SupersonicAds_ForwardRewardedVideoAdClosed(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_ForwardRewardedVideoAdClosed);
    // No state is tied to the close: the flag read by IsRewardedVideoAvailable keeps its value, so
    // whether another video can be shown is settled by later messages and the agent's answer.
    RaiseFacadeEvent(FacadeOf(QORV_CLASS("Skarrow.SupersonicAds"))->rewardedVideoAdClosed);
}

extern "C" void Skarrow_SupersonicAds_ForwardVideoStart(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_ForwardVideoStart);
    RaiseFacadeEvent(FacadeOf(QORV_CLASS("Skarrow.SupersonicAds"))->videoStart);
}

extern "C" void Skarrow_SupersonicAds_ForwardVideoEnd(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_ForwardVideoEnd);
    RaiseFacadeEvent(FacadeOf(QORV_CLASS("Skarrow.SupersonicAds"))->videoEnd);
}

extern "C" void Skarrow_SupersonicAds_ForwardInterstitialReady(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_ForwardInterstitialReady);
    // Nothing is remembered here, in contrast to the availability of the rewarded video.
    RaiseFacadeEvent(FacadeOf(QORV_CLASS("Skarrow.SupersonicAds"))->interstitialReady);
}

extern "C" void Skarrow_SupersonicAds_ForwardInterstitialLoadFailed(QorvString* text,
                                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_ForwardInterstitialLoadFailed);
    // No new load is started after a failure; trying again is left to the game's handlers.
    RaiseFacadeEvent(FacadeOf(QORV_CLASS("Skarrow.SupersonicAds"))->interstitialLoadFailed, text);
}

extern "C" void Skarrow_SupersonicAds_ForwardInterstitialOpen(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_ForwardInterstitialOpen);
    RaiseFacadeEvent(FacadeOf(QORV_CLASS("Skarrow.SupersonicAds"))->interstitialOpen);
}

extern "C" void Skarrow_SupersonicAds_ForwardInterstitialShowSuccess(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_ForwardInterstitialShowSuccess);
    // Raised by its own message, apart from ForwardInterstitialOpen, so a handler that needs both
    // facts has to subscribe to both events.
    RaiseFacadeEvent(FacadeOf(QORV_CLASS("Skarrow.SupersonicAds"))->interstitialShowSuccess);
}

extern "C" void Skarrow_SupersonicAds_ForwardInterstitialShowFailed(QorvString* text,
                                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_ForwardInterstitialShowFailed);
    RaiseFacadeEvent(FacadeOf(QORV_CLASS("Skarrow.SupersonicAds"))->interstitialShowFailed, text);
}

extern "C" void Skarrow_SupersonicAds_ForwardInterstitialClick(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_ForwardInterstitialClick);
    RaiseFacadeEvent(FacadeOf(QORV_CLASS("Skarrow.SupersonicAds"))->interstitialClick);
}

extern "C" void Skarrow_SupersonicAds_ForwardInterstitialClose(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_ForwardInterstitialClose);
    // No further interstitial is loaded here: a game that wants the next one ready calls
    // LoadInterstitial from its handler.
    RaiseFacadeEvent(FacadeOf(QORV_CLASS("Skarrow.SupersonicAds"))->interstitialClose);
}

extern "C" void Skarrow_SupersonicAds_ResetForTests(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_ResetForTests);
    // Puts the facade back to the state before Init: no agent, no known availability and none of
    // the game's fourteen event lists. The cached forward delegates stay, because they are bound
    // to static methods and fit any later agent.
    auto* facade = FacadeOf(QORV_CLASS("Skarrow.SupersonicAds"));
    // With the agent gone Init will make a new one. The old one is merely forgotten here, neither
    // destroyed nor unsubscribed.
    facade->agent = nullptr;
    // Without this a true left by one test would let IsRewardedVideoAvailable ask the next agent
    // before any message had reached it.
    facade->rewardedVideoAvailable = false;
    facade->rewardedVideoAvailabilityChanged = nullptr;
    facade->rewardedVideoAdRewarded = nullptr;
    facade->rewardedVideoShowFail = nullptr;
    facade->rewardedVideoAdOpened = nullptr;
    facade->rewardedVideoAdClosed = nullptr;
    facade->videoStart = nullptr;
    facade->videoEnd = nullptr;
    facade->interstitialReady = nullptr;
    facade->interstitialLoadFailed = nullptr;
    facade->interstitialOpen = nullptr;
    facade->interstitialShowSuccess = nullptr;
    facade->interstitialShowFailed = nullptr;
    facade->interstitialClick = nullptr;
    facade->interstitialClose = nullptr;
}

// --- the agents' events ------------------------------------------------------------------------
// Both agents keep one list per event of the contract, with the add_ and remove_ accessors over it,
// and turn each bridge message but the availability one into a raise of its event's list.

#define SUPERSONIC_AGENT_EVENT(Agent, Name, field, Delegate)                                                 \
    extern "C" void Skarrow_##Agent##_add_##Name(Skarrow_##Agent##_t* self, Delegate* value,                 \
                                                 const QorvMethod*)                                          \
    {                                                                                                        \
        SkarrowEvents::Add(qorv::codegen::NullCheck(self)->field, value);                                    \
    }                                                                                                        \
    extern "C" void Skarrow_##Agent##_remove_##Name(Skarrow_##Agent##_t* self, Delegate* value,              \
                                                    const QorvMethod*)                                       \
    {                                                                                                        \
        SkarrowEvents::Remove(qorv::codegen::NullCheck(self)->field, value);                                 \
    }

// Makes the method that receives one bridge message. With the iOS agent, VideoStart and videoStart
// it gives Skarrow_SupersonicAdsIOSAgent_callback_onVideoStart, which reads self->videoStart. The
// list is read while the argument is evaluated, so RaiseAgentNotice gets only the handlers and the
// text, and self is not used once script code runs.
#define SUPERSONIC_AGENT_NOTICE(Agent, Name, field)                                                          \
    extern "C" void Skarrow_##Agent##_callback_on##Name(Skarrow_##Agent##_t* self, QorvString* text,         \
                                                        const QorvMethod*)                                   \
    {                                                                                                        \
        RaiseAgentNotice(SkarrowEvents::Read(qorv::codegen::NullCheck(self)->field), text);                  \
    }

// Gives an agent its fourteen pairs of accessors and thirteen message receivers, so both agents
// offer the same events under the same names. The missing receiver is that of the availability
// change, which each agent defines itself because the word to compare differs. A new event needs a
// line in both groups here, a field in each agent, and its accessors, forwarder and subscription
// in the facade.
#define SUPERSONIC_AGENT_EVENTS(Agent)                                                                       \
    SUPERSONIC_AGENT_EVENT(Agent, RewardedVideoAvailabilityChanged, rewardedVideoAvailabilityChanged,        \
                           System_Action_1_Boolean_t)                                                        \
    SUPERSONIC_AGENT_EVENT(Agent, RewardedVideoAdRewarded, rewardedVideoAdRewarded,                          \
                           System_Action_1_String_t)                                                         \
    SUPERSONIC_AGENT_EVENT(Agent, RewardedVideoShowFail, rewardedVideoShowFail, System_Action_1_String_t)    \
    SUPERSONIC_AGENT_EVENT(Agent, RewardedVideoAdOpened, rewardedVideoAdOpened, System_Action_t)             \
    SUPERSONIC_AGENT_EVENT(Agent, RewardedVideoAdClosed, rewardedVideoAdClosed, System_Action_t)             \
    SUPERSONIC_AGENT_EVENT(Agent, VideoStart, videoStart, System_Action_t)                                   \
    SUPERSONIC_AGENT_EVENT(Agent, VideoEnd, videoEnd, System_Action_t)                                       \
    SUPERSONIC_AGENT_EVENT(Agent, InterstitialReady, interstitialReady, System_Action_t)                     \
    SUPERSONIC_AGENT_EVENT(Agent, InterstitialLoadFailed, interstitialLoadFailed, System_Action_1_String_t)  \
    SUPERSONIC_AGENT_EVENT(Agent, InterstitialOpen, interstitialOpen, System_Action_t)                       \
    SUPERSONIC_AGENT_EVENT(Agent, InterstitialShowSuccess, interstitialShowSuccess, System_Action_t)         \
    SUPERSONIC_AGENT_EVENT(Agent, InterstitialShowFailed, interstitialShowFailed, System_Action_1_String_t)  \
    SUPERSONIC_AGENT_EVENT(Agent, InterstitialClick, interstitialClick, System_Action_t)                     \
    SUPERSONIC_AGENT_EVENT(Agent, InterstitialClose, interstitialClose, System_Action_t)                     \
    SUPERSONIC_AGENT_NOTICE(Agent, RewardedVideoAdRewarded, rewardedVideoAdRewarded)                         \
    SUPERSONIC_AGENT_NOTICE(Agent, RewardedVideoShowFail, rewardedVideoShowFail)                             \
    SUPERSONIC_AGENT_NOTICE(Agent, RewardedVideoAdOpened, rewardedVideoAdOpened)                             \
    SUPERSONIC_AGENT_NOTICE(Agent, RewardedVideoAdClosed, rewardedVideoAdClosed)                             \
    SUPERSONIC_AGENT_NOTICE(Agent, VideoStart, videoStart)                                                   \
    SUPERSONIC_AGENT_NOTICE(Agent, VideoEnd, videoEnd)                                                       \
    SUPERSONIC_AGENT_NOTICE(Agent, InterstitialReady, interstitialReady)                                     \
    SUPERSONIC_AGENT_NOTICE(Agent, InterstitialLoadFailed, interstitialLoadFailed)                           \
    SUPERSONIC_AGENT_NOTICE(Agent, InterstitialOpen, interstitialOpen)                                       \
    SUPERSONIC_AGENT_NOTICE(Agent, InterstitialShowSuccess, interstitialShowSuccess)                         \
    SUPERSONIC_AGENT_NOTICE(Agent, InterstitialShowFailed, interstitialShowFailed)                           \
    SUPERSONIC_AGENT_NOTICE(Agent, InterstitialClick, interstitialClick)                                     \
    SUPERSONIC_AGENT_NOTICE(Agent, InterstitialClose, interstitialClose)

// --- SupersonicAdsIOSAgent ---------------------------------------------------------------------

extern "C" Skarrow_SupersonicAdsIOSAgent_t* Skarrow_SupersonicAdsIOSAgent_Create(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAdsIOSAgent_Create);
    // Returns null when no component of this class could be made; the log line for that is written
    // by Init and not here.
    return CreateSupersonicAgent<IOSAgent>(QORV_CLASS("Skarrow.SupersonicAdsIOSAgent"));
}

extern "C" void Skarrow_SupersonicAdsIOSAgent_Init(IOSAgent* self, QorvString* appKey, QorvString* userId,
                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAdsIOSAgent_Init);
    qorv::codegen::NullCheck(self);
    // The Argument temporaries live until the end of this full statement, which covers the call.
    // The pointers from Get() should not be stored in variables for use on a later line, when the
    // temporaries are gone.
    _supersonicbridge_init(Argument(appKey).Get(), Argument(userId).Get());
    // The gate is asked after the SDK is initialised, and only now: a player restricted later gets
    // the segment at the next start.
    if (Skarrow_AgeRestriction_get_IsRestricted(nullptr))
        _supersonicbridge_setMediationSegment("age_restricted");
}

extern "C" void Skarrow_SupersonicAdsIOSAgent_ValidateIntegration(IOSAgent* self, const QorvMethod*)
{
    // The bridge functions are global and need no object, so self is checked only to keep the rule
    // that an instance method called on null fails before it has any effect. The same holds for
    // the other methods of this agent that call the bridge.
    qorv::codegen::NullCheck(self);
    _supersonicbridge_validateIntegration();
}

extern "C" void Skarrow_SupersonicAdsIOSAgent_ShouldTrackNetworkState(IOSAgent* self, bool track,
                                                                      const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // The bridge is a C interface that takes the switch as an integer, so true is sent as 1 and
    // false as 0. The facade's Init sends 1 through here.
    _supersonicbridge_shouldTrackNetworkState(track ? 1 : 0);
}

extern "C" void Skarrow_SupersonicAdsIOSAgent_SetDebugLogEnabled(IOSAgent* self, bool enabled,
                                                                 const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // Reached from the facade's Init with false, so the bridge gets 0. The facade offers no method
    // of its own to turn the debug log on later.
    _supersonicbridge_setDebugLogEnabled(enabled ? 1 : 0);
}

extern "C" bool Skarrow_SupersonicAdsIOSAgent_IsRewardedVideoAvailable(IOSAgent* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // The bridge answers with an integer and anything other than 0 counts as true. The facade
    // comes here only when its flag is set as well, so before the first availability message the
    // bridge is not asked.
    return _supersonicbridge_isRewardedVideoAvailable() != 0;
}

extern "C" void Skarrow_SupersonicAdsIOSAgent_ShowRewardedVideo(IOSAgent* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    _supersonicbridge_showRewardedVideo();
}

extern "C" void Skarrow_SupersonicAdsIOSAgent_ShowRewardedVideo_String(IOSAgent* self,
                                                                       QorvString* placementName,
                                                                       const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // As in Init, the temporary holding the converted name must outlive the call, which it does by
    // being made inside the call's own argument.
    _supersonicbridge_showRewardedVideoWithPlacement(Argument(placementName).Get());
}

extern "C" void Skarrow_SupersonicAdsIOSAgent_LoadInterstitial(IOSAgent* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // The bridge reports nothing back from this call. Messages about the load arrive later at the
    // callback_on methods, which raise this agent's lists.
    _supersonicbridge_loadInterstitial();
}

extern "C" bool Skarrow_SupersonicAdsIOSAgent_IsInterstitialReady(IOSAgent* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // Asked of the bridge on each call, with nothing kept between calls, so two calls close
    // together may differ.
    return _supersonicbridge_isInterstitialReady() != 0;
}

extern "C" bool Skarrow_SupersonicAdsIOSAgent_IsInterstitialPlacementCapped(IOSAgent* self,
                                                                            QorvString* placementName,
                                                                            const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // The answer holds for the named placement alone; 0 from the bridge means not capped.
    return _supersonicbridge_isInterstitialPlacementCapped(Argument(placementName).Get()) != 0;
}

extern "C" void Skarrow_SupersonicAdsIOSAgent_ShowInterstitial(IOSAgent* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // Goes to a different bridge function from the one that takes a placement, so a missing name
    // is expressed by calling this method and not by passing null to the other.
    _supersonicbridge_showInterstitial();
}

extern "C" void Skarrow_SupersonicAdsIOSAgent_ShowInterstitial_String(IOSAgent* self,
                                                                      QorvString* placementName,
                                                                      const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // The name is converted for this one call; the agent keeps no copy of it.
    _supersonicbridge_showInterstitialWithPlacement(Argument(placementName).Get());
}

// Expands to complete function definitions for this agent, which is why no semicolon follows. The
// fields it names must exist in the iOS agent with matching delegate types, or the expansion does
// not compile.
SUPERSONIC_AGENT_EVENTS(SupersonicAdsIOSAgent)

extern "C" void Skarrow_SupersonicAdsIOSAgent_callback_onVideoAvailabilityChanged(IOSAgent* self,
                                                                                  QorvString* text,
                                                                                  const QorvMethod*)
{
    // On this platform the word for available is YES. Such a message makes RaiseAvailability call
    // this agent's list with true; the facade's forwarder, being in that list, sets
    // rewardedVideoAvailable to true and then calls the game's handlers with true. The list is
    // read before the raise, so self is not needed afterwards.
    RaiseAvailability(SkarrowEvents::Read(qorv::codegen::NullCheck(self)->rewardedVideoAvailabilityChanged),
                      text, u"YES");
}

extern "C" void Skarrow_SupersonicAdsIOSAgent_LogError(QorvString* message, VexelEngine_Object_t* context,
                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAdsIOSAgent_LogError);
    // The prefix names the agent and not the facade, so the origin of a line can be told in the
    // log. A null message leaves only the prefix.
    GAME_LOG_ERROR(qorv::codegen::NewString(("SupersonicAdsIOSAgent: " + SupersonicUtf8(message)).c_str()),
                   context);
}

// The build sets neither log switch of the network: these lines are not written.
extern "C" void Skarrow_SupersonicAdsIOSAgent_Log(QorvString*, const QorvMethod*) {}

// Takes the same arguments as Log and ignores them in the same way.
extern "C" void Skarrow_SupersonicAdsIOSAgent_LogWarning(QorvString*, const QorvMethod*) {}

// --- SupersonicAdsAndroidAgent -----------------------------------------------------------------

extern "C" Skarrow_SupersonicAdsAndroidAgent_t*
Skarrow_SupersonicAdsAndroidAgent_Create(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAdsAndroidAgent_Create);
    // Goes through the same helper as the iOS agent and differs only in the class, so a failure
    // shows as null here too.
    return CreateSupersonicAgent<AndroidAgent>(QORV_CLASS("Skarrow.SupersonicAdsAndroidAgent"));
}

extern "C" void Skarrow_SupersonicAdsAndroidAgent_Init(AndroidAgent* self, QorvString*, QorvString*,
                                                       const QorvMethod*)
{
    // Both keys are left unnamed because they are not used: this agent makes no bridge call. The
    // facade still counts it as a present agent, so get_HasAgent is true after Init on this
    // platform.
    qorv::codegen::NullCheck(self);
}

extern "C" void Skarrow_SupersonicAdsAndroidAgent_ValidateIntegration(AndroidAgent* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

extern "C" void Skarrow_SupersonicAdsAndroidAgent_ShouldTrackNetworkState(AndroidAgent* self, bool,
                                                                          const QorvMethod*)
{
    // The switch is ignored, so the true sent by the facade's Init has no effect here beyond the
    // check of self.
    qorv::codegen::NullCheck(self);
}

extern "C" void Skarrow_SupersonicAdsAndroidAgent_SetDebugLogEnabled(AndroidAgent* self, bool,
                                                                     const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

extern "C" bool Skarrow_SupersonicAdsAndroidAgent_IsRewardedVideoAvailable(AndroidAgent* self,
                                                                           const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // Makes the facade's IsRewardedVideoAvailable false on this platform in all cases: even when a
    // message has set the flag to true, the agent's answer is needed as well.
    return false;
}

extern "C" void Skarrow_SupersonicAdsAndroidAgent_ShowRewardedVideo(AndroidAgent* self, const QorvMethod*)
{
    // The request ends here and raises no event, so a caller waiting for opened, closed or failed
    // gets none from this call.
    qorv::codegen::NullCheck(self);
}

extern "C" void Skarrow_SupersonicAdsAndroidAgent_ShowRewardedVideo_String(AndroidAgent* self, QorvString*,
                                                                           const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

extern "C" void Skarrow_SupersonicAdsAndroidAgent_LoadInterstitial(AndroidAgent* self, const QorvMethod*)
{
    // Likewise without effect: neither InterstitialReady nor InterstitialLoadFailed follows from
    // this call.
    qorv::codegen::NullCheck(self);
}

extern "C" bool Skarrow_SupersonicAdsAndroidAgent_IsInterstitialReady(AndroidAgent* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // Matches LoadInterstitial, which loads nothing, so a caller that waits for readiness does not
    // go on to show.
    return false;
}

extern "C" bool Skarrow_SupersonicAdsAndroidAgent_IsInterstitialPlacementCapped(AndroidAgent* self,
                                                                                QorvString*,
                                                                                const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // The same answer as the facade gives without an agent: not capped, whatever the placement.
    return false;
}

extern "C" void Skarrow_SupersonicAdsAndroidAgent_ShowInterstitial(AndroidAgent* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

extern "C" void Skarrow_SupersonicAdsAndroidAgent_ShowInterstitial_String(AndroidAgent* self, QorvString*,
                                                                          const QorvMethod*)
{
    // The placement name is not read, so null and unknown names are treated alike.
    qorv::codegen::NullCheck(self);
}

// Although the methods above do nothing, the event side is complete: the lists, their accessors
// and the message receivers work as on iOS, and a message delivered to this agent is still raised
// through the forwarders to the facade.
SUPERSONIC_AGENT_EVENTS(SupersonicAdsAndroidAgent)

extern "C" void Skarrow_SupersonicAdsAndroidAgent_callback_onVideoAvailabilityChanged(AndroidAgent* self,
                                                                                      QorvString* text,
                                                                                      const QorvMethod*)
{
    // The word for available is "true" here, where the iOS agent expects "YES". The words must not
    // be shared: each receiver has to name its own platform's, or a message that says available
    // would not be matched. The handlers are read first, as in the iOS agent.
    RaiseAvailability(SkarrowEvents::Read(qorv::codegen::NullCheck(self)->rewardedVideoAvailabilityChanged),
                      text, u"true");
}

#undef SUPERSONIC_AGENT_EVENTS
#undef SUPERSONIC_AGENT_NOTICE
#undef SUPERSONIC_AGENT_EVENT

extern "C" void Skarrow_SupersonicAdsAndroidAgent_LogError(QorvString* message, VexelEngine_Object_t* context,
                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAdsAndroidAgent_LogError);
    // The agent's own prefix again, joined in UTF-8 before the text becomes a managed string for
    // the game log; a null message is logged as the prefix alone.
    GAME_LOG_ERROR(
        qorv::codegen::NewString(("SupersonicAdsAndroidAgent: " + SupersonicUtf8(message)).c_str()), context);
}

// The build sets neither log switch of the network: these lines are not written.
extern "C" void Skarrow_SupersonicAdsAndroidAgent_Log(QorvString*, const QorvMethod*) {}

// Ignores its arguments like the other silent log methods; LogError is the one of the three that
// writes.
extern "C" void Skarrow_SupersonicAdsAndroidAgent_LogWarning(QorvString*, const QorvMethod*) {}
