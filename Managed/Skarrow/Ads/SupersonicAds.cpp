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
std::string SupersonicUtf8(QorvString* text)
{
    return text == nullptr ? std::string() : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

void LogSupersonicError(const std::string& message)
{
    Skarrow_SupersonicAds_LogError(qorv::codegen::NewString(message.c_str()), nullptr, nullptr);
}

// Runs every handler of the list as it is now, each on its own: a handler that throws is logged
// and the ones after it still run (delegates are immutable, so a handler that subscribes or
// unsubscribes changes the next raise only).
template <class... A> void SupersonicRaiseEach(QorvDelegate* list, A... arguments)
{
    if (list == nullptr)
        return;
    QorvArray* many = reinterpret_cast<QorvMulticastDelegate*>(list)->delegates;
    const int32_t count = many != nullptr ? int32_t(many->maxLength) : 1;
    for (int32_t index = 0; index < count; ++index)
    {
        QorvDelegate* one =
            many != nullptr ? qorv::vm::Array::Element<QorvDelegate*>(many, size_t(index)) : list;
        try
        {
            qorv::codegen::InvokeSingleDelegate<void, A...>(one, arguments...);
        }
        catch (const QorvExceptionWrapper& failure)
        {
            LogSupersonicError(std::string("a handler of an ad event failed: ") +
                               SupersonicUtf8(failure.ex != nullptr ? failure.ex->message : nullptr));
        }
    }
}

template <class D> D* SupersonicHandler(QorvClass* delegateClass, const QorvMethod* method)
{
    auto* handler = qorv::codegen::New<D>(delegateClass);
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(handler), nullptr, method);
    return handler;
}

// A new hidden receiver carrying a new component of the agent class.
template <class A> A* CreateSupersonicAgent(QorvClass* agentClass)
{
    auto* type = reinterpret_cast<System_Type_t*>(
        qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(agentClass)));
    VexelEngine_Component_t* added = Skarrow_NativeCallbackRegistry_CreateHiddenComponent(
        type, qorv::codegen::NewString("SupersonicBridgeReceiver"), true, nullptr);
    return qorv::codegen::IsInst<A>(added, agentClass);
}
} // namespace

// --- SupersonicAds ---------------------------------------------------------------------------------

extern "C" bool Skarrow_SupersonicAds_IsSupported(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_IsSupported);
    const int32_t platform = VexelEngine_Application_get_platform_Wrapper(nullptr);
    switch (platform)
    {
    case 0:
    case 7:
        return true;
    case 8:
        return supersonicrules::SupportsSystemVersion(
            SupersonicUtf8(Skarrow_DeviceUtility_GetOSVersion(nullptr)));
    case 11:
        if (Skarrow_DeviceUtility_IsAndroidFlagB(nullptr))
            return false;
        return Skarrow_DeviceUtility_GetAndroidApiLevel(nullptr) > 16;
    default:
        return false;
    }
}

extern "C" void Skarrow_SupersonicAds_Init(QorvString* appKey, QorvString* userId, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_Init);
    if (Skarrow_SupersonicAds_Statics(QORV_CLASS("Skarrow.SupersonicAds"))->agent != nullptr)
        return;
    const int32_t platform = VexelEngine_Application_get_platform_Wrapper(nullptr);
    QorvObject* made = nullptr;
    if (platform == 11)
        made = reinterpret_cast<QorvObject*>(Skarrow_SupersonicAdsAndroidAgent_Create(nullptr));
    else if (platform == 8)
        made = reinterpret_cast<QorvObject*>(Skarrow_SupersonicAdsIOSAgent_Create(nullptr));
    else if (platform == 0 || platform == 7)
        return;
    else
    {
        LogSupersonicError("the mediation network has no agent for this platform: " +
                           std::to_string(platform));
        return;
    }
    if (made == nullptr)
    {
        LogSupersonicError("the receiver object could not be made");
        return;
    }
    Skarrow_SupersonicAds_Statics(QORV_CLASS("Skarrow.SupersonicAds"))->agent = made;
    Skarrow_SupersonicAds_SubscribeAgentEvents(nullptr);
    QorvClass* contract = QORV_CLASS("Skarrow.ISupersonicAdsAgent");
    CallInterface<void>(made, contract, Skarrow_ISupersonicAdsAgent_Init_Slot, appKey, userId);
    CallInterface<void>(made, contract, Skarrow_ISupersonicAdsAgent_SetDebugLogEnabled_Slot, false);
    CallInterface<void>(made, contract, Skarrow_ISupersonicAdsAgent_ShouldTrackNetworkState_Slot, true);
}

extern "C" bool Skarrow_SupersonicAds_get_HasAgent(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_get_HasAgent);
    return Skarrow_SupersonicAds_Statics(QORV_CLASS("Skarrow.SupersonicAds"))->agent != nullptr;
}

extern "C" void Skarrow_SupersonicAds_ValidateIntegration(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_ValidateIntegration);
    QorvObject* agent = Skarrow_SupersonicAds_Statics(QORV_CLASS("Skarrow.SupersonicAds"))->agent;
    if (agent == nullptr)
        return;
    CallInterface<void>(agent, QORV_CLASS("Skarrow.ISupersonicAdsAgent"),
                        Skarrow_ISupersonicAdsAgent_ValidateIntegration_Slot);
}

extern "C" void Skarrow_SupersonicAds_ShouldTrackNetworkState(bool track, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_ShouldTrackNetworkState);
    QorvObject* agent = Skarrow_SupersonicAds_Statics(QORV_CLASS("Skarrow.SupersonicAds"))->agent;
    if (agent == nullptr)
        return;
    CallInterface<void>(agent, QORV_CLASS("Skarrow.ISupersonicAdsAgent"),
                        Skarrow_ISupersonicAdsAgent_ShouldTrackNetworkState_Slot, track);
}

extern "C" bool Skarrow_SupersonicAds_IsRewardedVideoAvailable(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_IsRewardedVideoAvailable);
    QorvObject* agent = Skarrow_SupersonicAds_Statics(QORV_CLASS("Skarrow.SupersonicAds"))->agent;
    if (agent == nullptr ||
        !Skarrow_SupersonicAds_Statics(QORV_CLASS("Skarrow.SupersonicAds"))->rewardedVideoAvailable)
        return false;
    return CallInterface<bool>(agent, QORV_CLASS("Skarrow.ISupersonicAdsAgent"),
                               Skarrow_ISupersonicAdsAgent_IsRewardedVideoAvailable_Slot);
}

extern "C" void Skarrow_SupersonicAds_ShowRewardedVideo(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_ShowRewardedVideo);
    QorvObject* agent = Skarrow_SupersonicAds_Statics(QORV_CLASS("Skarrow.SupersonicAds"))->agent;
    if (agent == nullptr)
        return;
    CallInterface<void>(agent, QORV_CLASS("Skarrow.ISupersonicAdsAgent"),
                        Skarrow_ISupersonicAdsAgent_ShowRewardedVideo_Slot);
}

extern "C" void Skarrow_SupersonicAds_ShowRewardedVideo_String(QorvString* placementName,
                                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_ShowRewardedVideo_String);
    QorvObject* agent = Skarrow_SupersonicAds_Statics(QORV_CLASS("Skarrow.SupersonicAds"))->agent;
    if (agent == nullptr)
        return;
    CallInterface<void>(agent, QORV_CLASS("Skarrow.ISupersonicAdsAgent"),
                        Skarrow_ISupersonicAdsAgent_ShowRewardedVideo_String_Slot, placementName);
}

extern "C" void Skarrow_SupersonicAds_LoadInterstitial(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_LoadInterstitial);
    QorvObject* agent = Skarrow_SupersonicAds_Statics(QORV_CLASS("Skarrow.SupersonicAds"))->agent;
    if (agent == nullptr)
        return;
    CallInterface<void>(agent, QORV_CLASS("Skarrow.ISupersonicAdsAgent"),
                        Skarrow_ISupersonicAdsAgent_LoadInterstitial_Slot);
}

extern "C" bool Skarrow_SupersonicAds_IsInterstitialReady(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_IsInterstitialReady);
    QorvObject* agent = Skarrow_SupersonicAds_Statics(QORV_CLASS("Skarrow.SupersonicAds"))->agent;
    if (agent == nullptr)
        return false;
    return CallInterface<bool>(agent, QORV_CLASS("Skarrow.ISupersonicAdsAgent"),
                               Skarrow_ISupersonicAdsAgent_IsInterstitialReady_Slot);
}

extern "C" bool Skarrow_SupersonicAds_IsInterstitialPlacementCapped(QorvString* placementName,
                                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_IsInterstitialPlacementCapped);
    QorvObject* agent = Skarrow_SupersonicAds_Statics(QORV_CLASS("Skarrow.SupersonicAds"))->agent;
    if (agent == nullptr)
        return false;
    return CallInterface<bool>(agent, QORV_CLASS("Skarrow.ISupersonicAdsAgent"),
                               Skarrow_ISupersonicAdsAgent_IsInterstitialPlacementCapped_Slot, placementName);
}

extern "C" void Skarrow_SupersonicAds_ShowInterstitial(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_ShowInterstitial);
    QorvObject* agent = Skarrow_SupersonicAds_Statics(QORV_CLASS("Skarrow.SupersonicAds"))->agent;
    if (agent == nullptr)
        return;
    CallInterface<void>(agent, QORV_CLASS("Skarrow.ISupersonicAdsAgent"),
                        Skarrow_ISupersonicAdsAgent_ShowInterstitial_Slot);
}

extern "C" void Skarrow_SupersonicAds_ShowInterstitial_String(QorvString* placementName,
                                                              const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_ShowInterstitial_String);
    QorvObject* agent = Skarrow_SupersonicAds_Statics(QORV_CLASS("Skarrow.SupersonicAds"))->agent;
    if (agent == nullptr)
        return;
    CallInterface<void>(agent, QORV_CLASS("Skarrow.ISupersonicAdsAgent"),
                        Skarrow_ISupersonicAdsAgent_ShowInterstitial_String_Slot, placementName);
}

extern "C" void Skarrow_SupersonicAds_LogError(QorvString* message, VexelEngine_Object_t* context,
                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_LogError);
    GAME_LOG_ERROR(qorv::codegen::NewString(("SupersonicAds: " + SupersonicUtf8(message)).c_str()), context);
}

// The build sets neither log switch of the network: these lines are not written.
extern "C" void Skarrow_SupersonicAds_Log(QorvString*, const QorvMethod*) {}

extern "C" void Skarrow_SupersonicAds_LogWarning(QorvString*, const QorvMethod*) {}

// --- the facade's events ----------------------------------------------------------------------------

extern "C" void Skarrow_SupersonicAds_add_RewardedVideoAvailabilityChanged(System_Action_1_Boolean_t* value,
                                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_add_RewardedVideoAvailabilityChanged);
    SkarrowEvents::Add(
        Skarrow_SupersonicAds_Statics(QORV_CLASS("Skarrow.SupersonicAds"))->rewardedVideoAvailabilityChanged,
        value);
}

extern "C" void
Skarrow_SupersonicAds_remove_RewardedVideoAvailabilityChanged(System_Action_1_Boolean_t* value,
                                                              const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_remove_RewardedVideoAvailabilityChanged);
    SkarrowEvents::Remove(
        Skarrow_SupersonicAds_Statics(QORV_CLASS("Skarrow.SupersonicAds"))->rewardedVideoAvailabilityChanged,
        value);
}

extern "C" void Skarrow_SupersonicAds_add_RewardedVideoAdRewarded(System_Action_1_String_t* value,
                                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_add_RewardedVideoAdRewarded);
    SkarrowEvents::Add(
        Skarrow_SupersonicAds_Statics(QORV_CLASS("Skarrow.SupersonicAds"))->rewardedVideoAdRewarded, value);
}

extern "C" void Skarrow_SupersonicAds_remove_RewardedVideoAdRewarded(System_Action_1_String_t* value,
                                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_remove_RewardedVideoAdRewarded);
    SkarrowEvents::Remove(
        Skarrow_SupersonicAds_Statics(QORV_CLASS("Skarrow.SupersonicAds"))->rewardedVideoAdRewarded, value);
}

extern "C" void Skarrow_SupersonicAds_add_RewardedVideoShowFail(System_Action_1_String_t* value,
                                                                const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_add_RewardedVideoShowFail);
    SkarrowEvents::Add(
        Skarrow_SupersonicAds_Statics(QORV_CLASS("Skarrow.SupersonicAds"))->rewardedVideoShowFail, value);
}

extern "C" void Skarrow_SupersonicAds_remove_RewardedVideoShowFail(System_Action_1_String_t* value,
                                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_remove_RewardedVideoShowFail);
    SkarrowEvents::Remove(
        Skarrow_SupersonicAds_Statics(QORV_CLASS("Skarrow.SupersonicAds"))->rewardedVideoShowFail, value);
}

extern "C" void Skarrow_SupersonicAds_add_RewardedVideoAdOpened(System_Action_t* value,
                                                                const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_add_RewardedVideoAdOpened);
    SkarrowEvents::Add(
        Skarrow_SupersonicAds_Statics(QORV_CLASS("Skarrow.SupersonicAds"))->rewardedVideoAdOpened, value);
}

extern "C" void Skarrow_SupersonicAds_remove_RewardedVideoAdOpened(System_Action_t* value,
                                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_remove_RewardedVideoAdOpened);
    SkarrowEvents::Remove(
        Skarrow_SupersonicAds_Statics(QORV_CLASS("Skarrow.SupersonicAds"))->rewardedVideoAdOpened, value);
}

extern "C" void Skarrow_SupersonicAds_add_RewardedVideoAdClosed(System_Action_t* value,
                                                                const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_add_RewardedVideoAdClosed);
    SkarrowEvents::Add(
        Skarrow_SupersonicAds_Statics(QORV_CLASS("Skarrow.SupersonicAds"))->rewardedVideoAdClosed, value);
}

extern "C" void Skarrow_SupersonicAds_remove_RewardedVideoAdClosed(System_Action_t* value,
                                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_remove_RewardedVideoAdClosed);
    SkarrowEvents::Remove(
        Skarrow_SupersonicAds_Statics(QORV_CLASS("Skarrow.SupersonicAds"))->rewardedVideoAdClosed, value);
}

extern "C" void Skarrow_SupersonicAds_add_VideoStart(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_add_VideoStart);
    SkarrowEvents::Add(Skarrow_SupersonicAds_Statics(QORV_CLASS("Skarrow.SupersonicAds"))->videoStart, value);
}

extern "C" void Skarrow_SupersonicAds_remove_VideoStart(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_remove_VideoStart);
    SkarrowEvents::Remove(Skarrow_SupersonicAds_Statics(QORV_CLASS("Skarrow.SupersonicAds"))->videoStart,
                          value);
}

extern "C" void Skarrow_SupersonicAds_add_VideoEnd(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_add_VideoEnd);
    SkarrowEvents::Add(Skarrow_SupersonicAds_Statics(QORV_CLASS("Skarrow.SupersonicAds"))->videoEnd, value);
}

extern "C" void Skarrow_SupersonicAds_remove_VideoEnd(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_remove_VideoEnd);
    SkarrowEvents::Remove(Skarrow_SupersonicAds_Statics(QORV_CLASS("Skarrow.SupersonicAds"))->videoEnd,
                          value);
}

extern "C" void Skarrow_SupersonicAds_add_InterstitialReady(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_add_InterstitialReady);
    SkarrowEvents::Add(Skarrow_SupersonicAds_Statics(QORV_CLASS("Skarrow.SupersonicAds"))->interstitialReady,
                       value);
}

extern "C" void Skarrow_SupersonicAds_remove_InterstitialReady(System_Action_t* value,
                                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_remove_InterstitialReady);
    SkarrowEvents::Remove(
        Skarrow_SupersonicAds_Statics(QORV_CLASS("Skarrow.SupersonicAds"))->interstitialReady, value);
}

extern "C" void Skarrow_SupersonicAds_add_InterstitialLoadFailed(System_Action_1_String_t* value,
                                                                 const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_add_InterstitialLoadFailed);
    SkarrowEvents::Add(
        Skarrow_SupersonicAds_Statics(QORV_CLASS("Skarrow.SupersonicAds"))->interstitialLoadFailed, value);
}

extern "C" void Skarrow_SupersonicAds_remove_InterstitialLoadFailed(System_Action_1_String_t* value,
                                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_remove_InterstitialLoadFailed);
    SkarrowEvents::Remove(
        Skarrow_SupersonicAds_Statics(QORV_CLASS("Skarrow.SupersonicAds"))->interstitialLoadFailed, value);
}

extern "C" void Skarrow_SupersonicAds_add_InterstitialOpen(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_add_InterstitialOpen);
    SkarrowEvents::Add(Skarrow_SupersonicAds_Statics(QORV_CLASS("Skarrow.SupersonicAds"))->interstitialOpen,
                       value);
}

extern "C" void Skarrow_SupersonicAds_remove_InterstitialOpen(System_Action_t* value,
                                                              const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_remove_InterstitialOpen);
    SkarrowEvents::Remove(
        Skarrow_SupersonicAds_Statics(QORV_CLASS("Skarrow.SupersonicAds"))->interstitialOpen, value);
}

extern "C" void Skarrow_SupersonicAds_add_InterstitialShowSuccess(System_Action_t* value,
                                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_add_InterstitialShowSuccess);
    SkarrowEvents::Add(
        Skarrow_SupersonicAds_Statics(QORV_CLASS("Skarrow.SupersonicAds"))->interstitialShowSuccess, value);
}

extern "C" void Skarrow_SupersonicAds_remove_InterstitialShowSuccess(System_Action_t* value,
                                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_remove_InterstitialShowSuccess);
    SkarrowEvents::Remove(
        Skarrow_SupersonicAds_Statics(QORV_CLASS("Skarrow.SupersonicAds"))->interstitialShowSuccess, value);
}

extern "C" void Skarrow_SupersonicAds_add_InterstitialShowFailed(System_Action_1_String_t* value,
                                                                 const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_add_InterstitialShowFailed);
    SkarrowEvents::Add(
        Skarrow_SupersonicAds_Statics(QORV_CLASS("Skarrow.SupersonicAds"))->interstitialShowFailed, value);
}

extern "C" void Skarrow_SupersonicAds_remove_InterstitialShowFailed(System_Action_1_String_t* value,
                                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_remove_InterstitialShowFailed);
    SkarrowEvents::Remove(
        Skarrow_SupersonicAds_Statics(QORV_CLASS("Skarrow.SupersonicAds"))->interstitialShowFailed, value);
}

extern "C" void Skarrow_SupersonicAds_add_InterstitialClick(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_add_InterstitialClick);
    SkarrowEvents::Add(Skarrow_SupersonicAds_Statics(QORV_CLASS("Skarrow.SupersonicAds"))->interstitialClick,
                       value);
}

extern "C" void Skarrow_SupersonicAds_remove_InterstitialClick(System_Action_t* value,
                                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_remove_InterstitialClick);
    SkarrowEvents::Remove(
        Skarrow_SupersonicAds_Statics(QORV_CLASS("Skarrow.SupersonicAds"))->interstitialClick, value);
}

extern "C" void Skarrow_SupersonicAds_add_InterstitialClose(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_add_InterstitialClose);
    SkarrowEvents::Add(Skarrow_SupersonicAds_Statics(QORV_CLASS("Skarrow.SupersonicAds"))->interstitialClose,
                       value);
}

extern "C" void Skarrow_SupersonicAds_remove_InterstitialClose(System_Action_t* value,
                                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_remove_InterstitialClose);
    SkarrowEvents::Remove(
        Skarrow_SupersonicAds_Statics(QORV_CLASS("Skarrow.SupersonicAds"))->interstitialClose, value);
}

extern "C" void Skarrow_SupersonicAds_SubscribeAgentEvents(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_SubscribeAgentEvents);
    auto* facade = Skarrow_SupersonicAds_Statics(QORV_CLASS("Skarrow.SupersonicAds"));
    QorvObject* agent = facade->agent;
    QorvClass* contract = QORV_CLASS("Skarrow.ISupersonicAdsAgent");
    if (facade->forwardInterstitialReady == nullptr)
        facade->forwardInterstitialReady = SupersonicHandler<System_Action_t>(
            QORV_CLASS("System.Action"), QORV_METHOD("Skarrow.SupersonicAds::ForwardInterstitialReady"));
    CallInterface<void>(agent, contract, Skarrow_ISupersonicAdsAgent_add_InterstitialReady_Slot,
                        facade->forwardInterstitialReady);
    if (facade->forwardInterstitialLoadFailed == nullptr)
        facade->forwardInterstitialLoadFailed = SupersonicHandler<System_Action_1_String_t>(
            QORV_CLASS("System.Action<System.String>"),
            QORV_METHOD("Skarrow.SupersonicAds::ForwardInterstitialLoadFailed"));
    CallInterface<void>(agent, contract, Skarrow_ISupersonicAdsAgent_add_InterstitialLoadFailed_Slot,
                        facade->forwardInterstitialLoadFailed);
    if (facade->forwardInterstitialOpen == nullptr)
        facade->forwardInterstitialOpen = SupersonicHandler<System_Action_t>(
            QORV_CLASS("System.Action"), QORV_METHOD("Skarrow.SupersonicAds::ForwardInterstitialOpen"));
    CallInterface<void>(agent, contract, Skarrow_ISupersonicAdsAgent_add_InterstitialOpen_Slot,
                        facade->forwardInterstitialOpen);
    if (facade->forwardInterstitialShowSuccess == nullptr)
        facade->forwardInterstitialShowSuccess = SupersonicHandler<System_Action_t>(
            QORV_CLASS("System.Action"),
            QORV_METHOD("Skarrow.SupersonicAds::ForwardInterstitialShowSuccess"));
    CallInterface<void>(agent, contract, Skarrow_ISupersonicAdsAgent_add_InterstitialShowSuccess_Slot,
                        facade->forwardInterstitialShowSuccess);
    if (facade->forwardInterstitialShowFailed == nullptr)
        facade->forwardInterstitialShowFailed = SupersonicHandler<System_Action_1_String_t>(
            QORV_CLASS("System.Action<System.String>"),
            QORV_METHOD("Skarrow.SupersonicAds::ForwardInterstitialShowFailed"));
    CallInterface<void>(agent, contract, Skarrow_ISupersonicAdsAgent_add_InterstitialShowFailed_Slot,
                        facade->forwardInterstitialShowFailed);
    if (facade->forwardInterstitialClick == nullptr)
        facade->forwardInterstitialClick = SupersonicHandler<System_Action_t>(
            QORV_CLASS("System.Action"), QORV_METHOD("Skarrow.SupersonicAds::ForwardInterstitialClick"));
    CallInterface<void>(agent, contract, Skarrow_ISupersonicAdsAgent_add_InterstitialClick_Slot,
                        facade->forwardInterstitialClick);
    if (facade->forwardInterstitialClose == nullptr)
        facade->forwardInterstitialClose = SupersonicHandler<System_Action_t>(
            QORV_CLASS("System.Action"), QORV_METHOD("Skarrow.SupersonicAds::ForwardInterstitialClose"));
    CallInterface<void>(agent, contract, Skarrow_ISupersonicAdsAgent_add_InterstitialClose_Slot,
                        facade->forwardInterstitialClose);
    if (facade->forwardRewardedVideoAvailabilityChanged == nullptr)
        facade->forwardRewardedVideoAvailabilityChanged = SupersonicHandler<System_Action_1_Boolean_t>(
            QORV_CLASS("System.Action<System.Boolean>"),
            QORV_METHOD("Skarrow.SupersonicAds::ForwardRewardedVideoAvailabilityChanged"));
    CallInterface<void>(agent, contract,
                        Skarrow_ISupersonicAdsAgent_add_RewardedVideoAvailabilityChanged_Slot,
                        facade->forwardRewardedVideoAvailabilityChanged);
    if (facade->forwardRewardedVideoAdRewarded == nullptr)
        facade->forwardRewardedVideoAdRewarded = SupersonicHandler<System_Action_1_String_t>(
            QORV_CLASS("System.Action<System.String>"),
            QORV_METHOD("Skarrow.SupersonicAds::ForwardRewardedVideoAdRewarded"));
    CallInterface<void>(agent, contract, Skarrow_ISupersonicAdsAgent_add_RewardedVideoAdRewarded_Slot,
                        facade->forwardRewardedVideoAdRewarded);
    if (facade->forwardRewardedVideoShowFail == nullptr)
        facade->forwardRewardedVideoShowFail = SupersonicHandler<System_Action_1_String_t>(
            QORV_CLASS("System.Action<System.String>"),
            QORV_METHOD("Skarrow.SupersonicAds::ForwardRewardedVideoShowFail"));
    CallInterface<void>(agent, contract, Skarrow_ISupersonicAdsAgent_add_RewardedVideoShowFail_Slot,
                        facade->forwardRewardedVideoShowFail);
    if (facade->forwardRewardedVideoAdOpened == nullptr)
        facade->forwardRewardedVideoAdOpened = SupersonicHandler<System_Action_t>(
            QORV_CLASS("System.Action"), QORV_METHOD("Skarrow.SupersonicAds::ForwardRewardedVideoAdOpened"));
    CallInterface<void>(agent, contract, Skarrow_ISupersonicAdsAgent_add_RewardedVideoAdOpened_Slot,
                        facade->forwardRewardedVideoAdOpened);
    if (facade->forwardRewardedVideoAdClosed == nullptr)
        facade->forwardRewardedVideoAdClosed = SupersonicHandler<System_Action_t>(
            QORV_CLASS("System.Action"), QORV_METHOD("Skarrow.SupersonicAds::ForwardRewardedVideoAdClosed"));
    CallInterface<void>(agent, contract, Skarrow_ISupersonicAdsAgent_add_RewardedVideoAdClosed_Slot,
                        facade->forwardRewardedVideoAdClosed);
    if (facade->forwardVideoStart == nullptr)
        facade->forwardVideoStart = SupersonicHandler<System_Action_t>(
            QORV_CLASS("System.Action"), QORV_METHOD("Skarrow.SupersonicAds::ForwardVideoStart"));
    CallInterface<void>(agent, contract, Skarrow_ISupersonicAdsAgent_add_VideoStart_Slot,
                        facade->forwardVideoStart);
    if (facade->forwardVideoEnd == nullptr)
        facade->forwardVideoEnd = SupersonicHandler<System_Action_t>(
            QORV_CLASS("System.Action"), QORV_METHOD("Skarrow.SupersonicAds::ForwardVideoEnd"));
    CallInterface<void>(agent, contract, Skarrow_ISupersonicAdsAgent_add_VideoEnd_Slot,
                        facade->forwardVideoEnd);
}

extern "C" void Skarrow_SupersonicAds_ForwardRewardedVideoAvailabilityChanged(bool value,
                                                                              const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_ForwardRewardedVideoAvailabilityChanged);
    Skarrow_SupersonicAds_Statics(QORV_CLASS("Skarrow.SupersonicAds"))->rewardedVideoAvailable = value;
    SupersonicRaiseEach(reinterpret_cast<QorvDelegate*>(SkarrowEvents::Read(
                            Skarrow_SupersonicAds_Statics(QORV_CLASS("Skarrow.SupersonicAds"))
                                ->rewardedVideoAvailabilityChanged)),
                        value);
}

extern "C" void Skarrow_SupersonicAds_ForwardRewardedVideoAdRewarded(QorvString* text,
                                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_ForwardRewardedVideoAdRewarded);
    SupersonicRaiseEach(
        reinterpret_cast<QorvDelegate*>(SkarrowEvents::Read(
            Skarrow_SupersonicAds_Statics(QORV_CLASS("Skarrow.SupersonicAds"))->rewardedVideoAdRewarded)),
        text);
}

extern "C" void Skarrow_SupersonicAds_ForwardRewardedVideoShowFail(QorvString* text, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_ForwardRewardedVideoShowFail);
    SupersonicRaiseEach(
        reinterpret_cast<QorvDelegate*>(SkarrowEvents::Read(
            Skarrow_SupersonicAds_Statics(QORV_CLASS("Skarrow.SupersonicAds"))->rewardedVideoShowFail)),
        text);
}

extern "C" void Skarrow_SupersonicAds_ForwardRewardedVideoAdOpened(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_ForwardRewardedVideoAdOpened);
    SupersonicRaiseEach(reinterpret_cast<QorvDelegate*>(SkarrowEvents::Read(
        Skarrow_SupersonicAds_Statics(QORV_CLASS("Skarrow.SupersonicAds"))->rewardedVideoAdOpened)));
}

extern "C" void Skarrow_SupersonicAds_ForwardRewardedVideoAdClosed(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_ForwardRewardedVideoAdClosed);
    SupersonicRaiseEach(reinterpret_cast<QorvDelegate*>(SkarrowEvents::Read(
        Skarrow_SupersonicAds_Statics(QORV_CLASS("Skarrow.SupersonicAds"))->rewardedVideoAdClosed)));
}

extern "C" void Skarrow_SupersonicAds_ForwardVideoStart(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_ForwardVideoStart);
    SupersonicRaiseEach(reinterpret_cast<QorvDelegate*>(
        SkarrowEvents::Read(Skarrow_SupersonicAds_Statics(QORV_CLASS("Skarrow.SupersonicAds"))->videoStart)));
}

extern "C" void Skarrow_SupersonicAds_ForwardVideoEnd(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_ForwardVideoEnd);
    SupersonicRaiseEach(reinterpret_cast<QorvDelegate*>(
        SkarrowEvents::Read(Skarrow_SupersonicAds_Statics(QORV_CLASS("Skarrow.SupersonicAds"))->videoEnd)));
}

extern "C" void Skarrow_SupersonicAds_ForwardInterstitialReady(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_ForwardInterstitialReady);
    SupersonicRaiseEach(reinterpret_cast<QorvDelegate*>(SkarrowEvents::Read(
        Skarrow_SupersonicAds_Statics(QORV_CLASS("Skarrow.SupersonicAds"))->interstitialReady)));
}

extern "C" void Skarrow_SupersonicAds_ForwardInterstitialLoadFailed(QorvString* text,
                                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_ForwardInterstitialLoadFailed);
    SupersonicRaiseEach(
        reinterpret_cast<QorvDelegate*>(SkarrowEvents::Read(
            Skarrow_SupersonicAds_Statics(QORV_CLASS("Skarrow.SupersonicAds"))->interstitialLoadFailed)),
        text);
}

extern "C" void Skarrow_SupersonicAds_ForwardInterstitialOpen(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_ForwardInterstitialOpen);
    SupersonicRaiseEach(reinterpret_cast<QorvDelegate*>(SkarrowEvents::Read(
        Skarrow_SupersonicAds_Statics(QORV_CLASS("Skarrow.SupersonicAds"))->interstitialOpen)));
}

extern "C" void Skarrow_SupersonicAds_ForwardInterstitialShowSuccess(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_ForwardInterstitialShowSuccess);
    SupersonicRaiseEach(reinterpret_cast<QorvDelegate*>(SkarrowEvents::Read(
        Skarrow_SupersonicAds_Statics(QORV_CLASS("Skarrow.SupersonicAds"))->interstitialShowSuccess)));
}

extern "C" void Skarrow_SupersonicAds_ForwardInterstitialShowFailed(QorvString* text,
                                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_ForwardInterstitialShowFailed);
    SupersonicRaiseEach(
        reinterpret_cast<QorvDelegate*>(SkarrowEvents::Read(
            Skarrow_SupersonicAds_Statics(QORV_CLASS("Skarrow.SupersonicAds"))->interstitialShowFailed)),
        text);
}

extern "C" void Skarrow_SupersonicAds_ForwardInterstitialClick(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_ForwardInterstitialClick);
    SupersonicRaiseEach(reinterpret_cast<QorvDelegate*>(SkarrowEvents::Read(
        Skarrow_SupersonicAds_Statics(QORV_CLASS("Skarrow.SupersonicAds"))->interstitialClick)));
}

extern "C" void Skarrow_SupersonicAds_ForwardInterstitialClose(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_ForwardInterstitialClose);
    SupersonicRaiseEach(reinterpret_cast<QorvDelegate*>(SkarrowEvents::Read(
        Skarrow_SupersonicAds_Statics(QORV_CLASS("Skarrow.SupersonicAds"))->interstitialClose)));
}

extern "C" void Skarrow_SupersonicAds_ResetForTests(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAds_ResetForTests);
    auto* facade = Skarrow_SupersonicAds_Statics(QORV_CLASS("Skarrow.SupersonicAds"));
    facade->agent = nullptr;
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

// --- SupersonicAdsIOSAgent ---------------------------------------------------------------------

extern "C" Skarrow_SupersonicAdsIOSAgent_t* Skarrow_SupersonicAdsIOSAgent_Create(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAdsIOSAgent_Create);
    return CreateSupersonicAgent<IOSAgent>(QORV_CLASS("Skarrow.SupersonicAdsIOSAgent"));
}

extern "C" void Skarrow_SupersonicAdsIOSAgent_Init(IOSAgent* self, QorvString* appKey, QorvString* userId,
                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAdsIOSAgent_Init);
    qorv::codegen::NullCheck(self);
    _supersonicbridge_init(Argument(appKey).Get(), Argument(userId).Get());
    // The gate is asked after the SDK is initialised, and only now: a player restricted later gets
    // the segment at the next start.
    if (Skarrow_AgeRestriction_get_IsRestricted(nullptr))
        _supersonicbridge_setMediationSegment("age_restricted");
}

extern "C" void Skarrow_SupersonicAdsIOSAgent_ValidateIntegration(IOSAgent* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    _supersonicbridge_validateIntegration();
}

extern "C" void Skarrow_SupersonicAdsIOSAgent_ShouldTrackNetworkState(IOSAgent* self, bool track,
                                                                      const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    _supersonicbridge_shouldTrackNetworkState(track ? 1 : 0);
}

extern "C" void Skarrow_SupersonicAdsIOSAgent_SetDebugLogEnabled(IOSAgent* self, bool enabled,
                                                                 const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    _supersonicbridge_setDebugLogEnabled(enabled ? 1 : 0);
}

extern "C" bool Skarrow_SupersonicAdsIOSAgent_IsRewardedVideoAvailable(IOSAgent* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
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
    _supersonicbridge_showRewardedVideoWithPlacement(Argument(placementName).Get());
}

extern "C" void Skarrow_SupersonicAdsIOSAgent_LoadInterstitial(IOSAgent* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    _supersonicbridge_loadInterstitial();
}

extern "C" bool Skarrow_SupersonicAdsIOSAgent_IsInterstitialReady(IOSAgent* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    return _supersonicbridge_isInterstitialReady() != 0;
}

extern "C" bool Skarrow_SupersonicAdsIOSAgent_IsInterstitialPlacementCapped(IOSAgent* self,
                                                                            QorvString* placementName,
                                                                            const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    return _supersonicbridge_isInterstitialPlacementCapped(Argument(placementName).Get()) != 0;
}

extern "C" void Skarrow_SupersonicAdsIOSAgent_ShowInterstitial(IOSAgent* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    _supersonicbridge_showInterstitial();
}

extern "C" void Skarrow_SupersonicAdsIOSAgent_ShowInterstitial_String(IOSAgent* self,
                                                                      QorvString* placementName,
                                                                      const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    _supersonicbridge_showInterstitialWithPlacement(Argument(placementName).Get());
}

extern "C" void Skarrow_SupersonicAdsIOSAgent_add_RewardedVideoAvailabilityChanged(
    IOSAgent* self, System_Action_1_Boolean_t* value, const QorvMethod*)
{
    SkarrowEvents::Add(qorv::codegen::NullCheck(self)->rewardedVideoAvailabilityChanged, value);
}

extern "C" void Skarrow_SupersonicAdsIOSAgent_remove_RewardedVideoAvailabilityChanged(
    IOSAgent* self, System_Action_1_Boolean_t* value, const QorvMethod*)
{
    SkarrowEvents::Remove(qorv::codegen::NullCheck(self)->rewardedVideoAvailabilityChanged, value);
}

extern "C" void Skarrow_SupersonicAdsIOSAgent_add_RewardedVideoAdRewarded(IOSAgent* self,
                                                                          System_Action_1_String_t* value,
                                                                          const QorvMethod*)
{
    SkarrowEvents::Add(qorv::codegen::NullCheck(self)->rewardedVideoAdRewarded, value);
}

extern "C" void Skarrow_SupersonicAdsIOSAgent_remove_RewardedVideoAdRewarded(IOSAgent* self,
                                                                             System_Action_1_String_t* value,
                                                                             const QorvMethod*)
{
    SkarrowEvents::Remove(qorv::codegen::NullCheck(self)->rewardedVideoAdRewarded, value);
}

extern "C" void Skarrow_SupersonicAdsIOSAgent_add_RewardedVideoShowFail(IOSAgent* self,
                                                                        System_Action_1_String_t* value,
                                                                        const QorvMethod*)
{
    SkarrowEvents::Add(qorv::codegen::NullCheck(self)->rewardedVideoShowFail, value);
}

extern "C" void Skarrow_SupersonicAdsIOSAgent_remove_RewardedVideoShowFail(IOSAgent* self,
                                                                           System_Action_1_String_t* value,
                                                                           const QorvMethod*)
{
    SkarrowEvents::Remove(qorv::codegen::NullCheck(self)->rewardedVideoShowFail, value);
}

extern "C" void Skarrow_SupersonicAdsIOSAgent_add_RewardedVideoAdOpened(IOSAgent* self,
                                                                        System_Action_t* value,
                                                                        const QorvMethod*)
{
    SkarrowEvents::Add(qorv::codegen::NullCheck(self)->rewardedVideoAdOpened, value);
}

extern "C" void Skarrow_SupersonicAdsIOSAgent_remove_RewardedVideoAdOpened(IOSAgent* self,
                                                                           System_Action_t* value,
                                                                           const QorvMethod*)
{
    SkarrowEvents::Remove(qorv::codegen::NullCheck(self)->rewardedVideoAdOpened, value);
}

extern "C" void Skarrow_SupersonicAdsIOSAgent_add_RewardedVideoAdClosed(IOSAgent* self,
                                                                        System_Action_t* value,
                                                                        const QorvMethod*)
{
    SkarrowEvents::Add(qorv::codegen::NullCheck(self)->rewardedVideoAdClosed, value);
}

extern "C" void Skarrow_SupersonicAdsIOSAgent_remove_RewardedVideoAdClosed(IOSAgent* self,
                                                                           System_Action_t* value,
                                                                           const QorvMethod*)
{
    SkarrowEvents::Remove(qorv::codegen::NullCheck(self)->rewardedVideoAdClosed, value);
}

extern "C" void Skarrow_SupersonicAdsIOSAgent_add_VideoStart(IOSAgent* self, System_Action_t* value,
                                                             const QorvMethod*)
{
    SkarrowEvents::Add(qorv::codegen::NullCheck(self)->videoStart, value);
}

extern "C" void Skarrow_SupersonicAdsIOSAgent_remove_VideoStart(IOSAgent* self, System_Action_t* value,
                                                                const QorvMethod*)
{
    SkarrowEvents::Remove(qorv::codegen::NullCheck(self)->videoStart, value);
}

extern "C" void Skarrow_SupersonicAdsIOSAgent_add_VideoEnd(IOSAgent* self, System_Action_t* value,
                                                           const QorvMethod*)
{
    SkarrowEvents::Add(qorv::codegen::NullCheck(self)->videoEnd, value);
}

extern "C" void Skarrow_SupersonicAdsIOSAgent_remove_VideoEnd(IOSAgent* self, System_Action_t* value,
                                                              const QorvMethod*)
{
    SkarrowEvents::Remove(qorv::codegen::NullCheck(self)->videoEnd, value);
}

extern "C" void Skarrow_SupersonicAdsIOSAgent_add_InterstitialReady(IOSAgent* self, System_Action_t* value,
                                                                    const QorvMethod*)
{
    SkarrowEvents::Add(qorv::codegen::NullCheck(self)->interstitialReady, value);
}

extern "C" void Skarrow_SupersonicAdsIOSAgent_remove_InterstitialReady(IOSAgent* self, System_Action_t* value,
                                                                       const QorvMethod*)
{
    SkarrowEvents::Remove(qorv::codegen::NullCheck(self)->interstitialReady, value);
}

extern "C" void Skarrow_SupersonicAdsIOSAgent_add_InterstitialLoadFailed(IOSAgent* self,
                                                                         System_Action_1_String_t* value,
                                                                         const QorvMethod*)
{
    SkarrowEvents::Add(qorv::codegen::NullCheck(self)->interstitialLoadFailed, value);
}

extern "C" void Skarrow_SupersonicAdsIOSAgent_remove_InterstitialLoadFailed(IOSAgent* self,
                                                                            System_Action_1_String_t* value,
                                                                            const QorvMethod*)
{
    SkarrowEvents::Remove(qorv::codegen::NullCheck(self)->interstitialLoadFailed, value);
}

extern "C" void Skarrow_SupersonicAdsIOSAgent_add_InterstitialOpen(IOSAgent* self, System_Action_t* value,
                                                                   const QorvMethod*)
{
    SkarrowEvents::Add(qorv::codegen::NullCheck(self)->interstitialOpen, value);
}

extern "C" void Skarrow_SupersonicAdsIOSAgent_remove_InterstitialOpen(IOSAgent* self, System_Action_t* value,
                                                                      const QorvMethod*)
{
    SkarrowEvents::Remove(qorv::codegen::NullCheck(self)->interstitialOpen, value);
}

extern "C" void Skarrow_SupersonicAdsIOSAgent_add_InterstitialShowSuccess(IOSAgent* self,
                                                                          System_Action_t* value,
                                                                          const QorvMethod*)
{
    SkarrowEvents::Add(qorv::codegen::NullCheck(self)->interstitialShowSuccess, value);
}

extern "C" void Skarrow_SupersonicAdsIOSAgent_remove_InterstitialShowSuccess(IOSAgent* self,
                                                                             System_Action_t* value,
                                                                             const QorvMethod*)
{
    SkarrowEvents::Remove(qorv::codegen::NullCheck(self)->interstitialShowSuccess, value);
}

extern "C" void Skarrow_SupersonicAdsIOSAgent_add_InterstitialShowFailed(IOSAgent* self,
                                                                         System_Action_1_String_t* value,
                                                                         const QorvMethod*)
{
    SkarrowEvents::Add(qorv::codegen::NullCheck(self)->interstitialShowFailed, value);
}

extern "C" void Skarrow_SupersonicAdsIOSAgent_remove_InterstitialShowFailed(IOSAgent* self,
                                                                            System_Action_1_String_t* value,
                                                                            const QorvMethod*)
{
    SkarrowEvents::Remove(qorv::codegen::NullCheck(self)->interstitialShowFailed, value);
}

extern "C" void Skarrow_SupersonicAdsIOSAgent_add_InterstitialClick(IOSAgent* self, System_Action_t* value,
                                                                    const QorvMethod*)
{
    SkarrowEvents::Add(qorv::codegen::NullCheck(self)->interstitialClick, value);
}

extern "C" void Skarrow_SupersonicAdsIOSAgent_remove_InterstitialClick(IOSAgent* self, System_Action_t* value,
                                                                       const QorvMethod*)
{
    SkarrowEvents::Remove(qorv::codegen::NullCheck(self)->interstitialClick, value);
}

extern "C" void Skarrow_SupersonicAdsIOSAgent_add_InterstitialClose(IOSAgent* self, System_Action_t* value,
                                                                    const QorvMethod*)
{
    SkarrowEvents::Add(qorv::codegen::NullCheck(self)->interstitialClose, value);
}

extern "C" void Skarrow_SupersonicAdsIOSAgent_remove_InterstitialClose(IOSAgent* self, System_Action_t* value,
                                                                       const QorvMethod*)
{
    SkarrowEvents::Remove(qorv::codegen::NullCheck(self)->interstitialClose, value);
}

extern "C" void Skarrow_SupersonicAdsIOSAgent_callback_onVideoAvailabilityChanged(IOSAgent* self,
                                                                                  QorvString* text,
                                                                                  const QorvMethod*)
{
    System_Action_1_Boolean_t* handlers =
        SkarrowEvents::Read(qorv::codegen::NullCheck(self)->rewardedVideoAvailabilityChanged);
    SkarrowCallbacks::SafeInvoke<void>(handlers,
                                       supersonicrules::IsWord(text == nullptr ? nullptr : text->chars,
                                                               text == nullptr ? 0 : text->length, u"YES"));
}

extern "C" void Skarrow_SupersonicAdsIOSAgent_callback_onRewardedVideoAdRewarded(IOSAgent* self,
                                                                                 QorvString* text,
                                                                                 const QorvMethod*)
{
    SkarrowCallbacks::SafeInvoke<void>(
        SkarrowEvents::Read(qorv::codegen::NullCheck(self)->rewardedVideoAdRewarded), text);
}

extern "C" void Skarrow_SupersonicAdsIOSAgent_callback_onRewardedVideoShowFail(IOSAgent* self,
                                                                               QorvString* text,
                                                                               const QorvMethod*)
{
    SkarrowCallbacks::SafeInvoke<void>(
        SkarrowEvents::Read(qorv::codegen::NullCheck(self)->rewardedVideoShowFail), text);
}

extern "C" void Skarrow_SupersonicAdsIOSAgent_callback_onRewardedVideoAdOpened(IOSAgent* self, QorvString*,
                                                                               const QorvMethod*)
{
    SkarrowCallbacks::SafeInvoke<void>(
        SkarrowEvents::Read(qorv::codegen::NullCheck(self)->rewardedVideoAdOpened));
}

extern "C" void Skarrow_SupersonicAdsIOSAgent_callback_onRewardedVideoAdClosed(IOSAgent* self, QorvString*,
                                                                               const QorvMethod*)
{
    SkarrowCallbacks::SafeInvoke<void>(
        SkarrowEvents::Read(qorv::codegen::NullCheck(self)->rewardedVideoAdClosed));
}

extern "C" void Skarrow_SupersonicAdsIOSAgent_callback_onVideoStart(IOSAgent* self, QorvString*,
                                                                    const QorvMethod*)
{
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(qorv::codegen::NullCheck(self)->videoStart));
}

extern "C" void Skarrow_SupersonicAdsIOSAgent_callback_onVideoEnd(IOSAgent* self, QorvString*,
                                                                  const QorvMethod*)
{
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(qorv::codegen::NullCheck(self)->videoEnd));
}

extern "C" void Skarrow_SupersonicAdsIOSAgent_callback_onInterstitialReady(IOSAgent* self, QorvString*,
                                                                           const QorvMethod*)
{
    SkarrowCallbacks::SafeInvoke<void>(
        SkarrowEvents::Read(qorv::codegen::NullCheck(self)->interstitialReady));
}

extern "C" void Skarrow_SupersonicAdsIOSAgent_callback_onInterstitialLoadFailed(IOSAgent* self,
                                                                                QorvString* text,
                                                                                const QorvMethod*)
{
    SkarrowCallbacks::SafeInvoke<void>(
        SkarrowEvents::Read(qorv::codegen::NullCheck(self)->interstitialLoadFailed), text);
}

extern "C" void Skarrow_SupersonicAdsIOSAgent_callback_onInterstitialOpen(IOSAgent* self, QorvString*,
                                                                          const QorvMethod*)
{
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(qorv::codegen::NullCheck(self)->interstitialOpen));
}

extern "C" void Skarrow_SupersonicAdsIOSAgent_callback_onInterstitialShowSuccess(IOSAgent* self, QorvString*,
                                                                                 const QorvMethod*)
{
    SkarrowCallbacks::SafeInvoke<void>(
        SkarrowEvents::Read(qorv::codegen::NullCheck(self)->interstitialShowSuccess));
}

extern "C" void Skarrow_SupersonicAdsIOSAgent_callback_onInterstitialShowFailed(IOSAgent* self,
                                                                                QorvString* text,
                                                                                const QorvMethod*)
{
    SkarrowCallbacks::SafeInvoke<void>(
        SkarrowEvents::Read(qorv::codegen::NullCheck(self)->interstitialShowFailed), text);
}

extern "C" void Skarrow_SupersonicAdsIOSAgent_callback_onInterstitialClick(IOSAgent* self, QorvString*,
                                                                           const QorvMethod*)
{
    SkarrowCallbacks::SafeInvoke<void>(
        SkarrowEvents::Read(qorv::codegen::NullCheck(self)->interstitialClick));
}

extern "C" void Skarrow_SupersonicAdsIOSAgent_callback_onInterstitialClose(IOSAgent* self, QorvString*,
                                                                           const QorvMethod*)
{
    SkarrowCallbacks::SafeInvoke<void>(
        SkarrowEvents::Read(qorv::codegen::NullCheck(self)->interstitialClose));
}

extern "C" void Skarrow_SupersonicAdsIOSAgent_LogError(QorvString* message, VexelEngine_Object_t* context,
                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAdsIOSAgent_LogError);
    GAME_LOG_ERROR(qorv::codegen::NewString(("SupersonicAdsIOSAgent: " + SupersonicUtf8(message)).c_str()),
                   context);
}

// The build sets neither log switch of the network: these lines are not written.
extern "C" void Skarrow_SupersonicAdsIOSAgent_Log(QorvString*, const QorvMethod*) {}

extern "C" void Skarrow_SupersonicAdsIOSAgent_LogWarning(QorvString*, const QorvMethod*) {}

// --- SupersonicAdsAndroidAgent -----------------------------------------------------------------

extern "C" Skarrow_SupersonicAdsAndroidAgent_t*
Skarrow_SupersonicAdsAndroidAgent_Create(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAdsAndroidAgent_Create);
    return CreateSupersonicAgent<AndroidAgent>(QORV_CLASS("Skarrow.SupersonicAdsAndroidAgent"));
}

extern "C" void Skarrow_SupersonicAdsAndroidAgent_Init(AndroidAgent* self, QorvString*, QorvString*,
                                                       const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

extern "C" void Skarrow_SupersonicAdsAndroidAgent_ValidateIntegration(AndroidAgent* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

extern "C" void Skarrow_SupersonicAdsAndroidAgent_ShouldTrackNetworkState(AndroidAgent* self, bool,
                                                                          const QorvMethod*)
{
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
    return false;
}

extern "C" void Skarrow_SupersonicAdsAndroidAgent_ShowRewardedVideo(AndroidAgent* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

extern "C" void Skarrow_SupersonicAdsAndroidAgent_ShowRewardedVideo_String(AndroidAgent* self, QorvString*,
                                                                           const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

extern "C" void Skarrow_SupersonicAdsAndroidAgent_LoadInterstitial(AndroidAgent* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

extern "C" bool Skarrow_SupersonicAdsAndroidAgent_IsInterstitialReady(AndroidAgent* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    return false;
}

extern "C" bool Skarrow_SupersonicAdsAndroidAgent_IsInterstitialPlacementCapped(AndroidAgent* self,
                                                                                QorvString*,
                                                                                const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    return false;
}

extern "C" void Skarrow_SupersonicAdsAndroidAgent_ShowInterstitial(AndroidAgent* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

extern "C" void Skarrow_SupersonicAdsAndroidAgent_ShowInterstitial_String(AndroidAgent* self, QorvString*,
                                                                          const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

extern "C" void Skarrow_SupersonicAdsAndroidAgent_add_RewardedVideoAvailabilityChanged(
    AndroidAgent* self, System_Action_1_Boolean_t* value, const QorvMethod*)
{
    SkarrowEvents::Add(qorv::codegen::NullCheck(self)->rewardedVideoAvailabilityChanged, value);
}

extern "C" void Skarrow_SupersonicAdsAndroidAgent_remove_RewardedVideoAvailabilityChanged(
    AndroidAgent* self, System_Action_1_Boolean_t* value, const QorvMethod*)
{
    SkarrowEvents::Remove(qorv::codegen::NullCheck(self)->rewardedVideoAvailabilityChanged, value);
}

extern "C" void Skarrow_SupersonicAdsAndroidAgent_add_RewardedVideoAdRewarded(AndroidAgent* self,
                                                                              System_Action_1_String_t* value,
                                                                              const QorvMethod*)
{
    SkarrowEvents::Add(qorv::codegen::NullCheck(self)->rewardedVideoAdRewarded, value);
}

extern "C" void Skarrow_SupersonicAdsAndroidAgent_remove_RewardedVideoAdRewarded(
    AndroidAgent* self, System_Action_1_String_t* value, const QorvMethod*)
{
    SkarrowEvents::Remove(qorv::codegen::NullCheck(self)->rewardedVideoAdRewarded, value);
}

extern "C" void Skarrow_SupersonicAdsAndroidAgent_add_RewardedVideoShowFail(AndroidAgent* self,
                                                                            System_Action_1_String_t* value,
                                                                            const QorvMethod*)
{
    SkarrowEvents::Add(qorv::codegen::NullCheck(self)->rewardedVideoShowFail, value);
}

extern "C" void Skarrow_SupersonicAdsAndroidAgent_remove_RewardedVideoShowFail(
    AndroidAgent* self, System_Action_1_String_t* value, const QorvMethod*)
{
    SkarrowEvents::Remove(qorv::codegen::NullCheck(self)->rewardedVideoShowFail, value);
}

extern "C" void Skarrow_SupersonicAdsAndroidAgent_add_RewardedVideoAdOpened(AndroidAgent* self,
                                                                            System_Action_t* value,
                                                                            const QorvMethod*)
{
    SkarrowEvents::Add(qorv::codegen::NullCheck(self)->rewardedVideoAdOpened, value);
}

extern "C" void Skarrow_SupersonicAdsAndroidAgent_remove_RewardedVideoAdOpened(AndroidAgent* self,
                                                                               System_Action_t* value,
                                                                               const QorvMethod*)
{
    SkarrowEvents::Remove(qorv::codegen::NullCheck(self)->rewardedVideoAdOpened, value);
}

extern "C" void Skarrow_SupersonicAdsAndroidAgent_add_RewardedVideoAdClosed(AndroidAgent* self,
                                                                            System_Action_t* value,
                                                                            const QorvMethod*)
{
    SkarrowEvents::Add(qorv::codegen::NullCheck(self)->rewardedVideoAdClosed, value);
}

extern "C" void Skarrow_SupersonicAdsAndroidAgent_remove_RewardedVideoAdClosed(AndroidAgent* self,
                                                                               System_Action_t* value,
                                                                               const QorvMethod*)
{
    SkarrowEvents::Remove(qorv::codegen::NullCheck(self)->rewardedVideoAdClosed, value);
}

extern "C" void Skarrow_SupersonicAdsAndroidAgent_add_VideoStart(AndroidAgent* self, System_Action_t* value,
                                                                 const QorvMethod*)
{
    SkarrowEvents::Add(qorv::codegen::NullCheck(self)->videoStart, value);
}

extern "C" void Skarrow_SupersonicAdsAndroidAgent_remove_VideoStart(AndroidAgent* self,
                                                                    System_Action_t* value, const QorvMethod*)
{
    SkarrowEvents::Remove(qorv::codegen::NullCheck(self)->videoStart, value);
}

extern "C" void Skarrow_SupersonicAdsAndroidAgent_add_VideoEnd(AndroidAgent* self, System_Action_t* value,
                                                               const QorvMethod*)
{
    SkarrowEvents::Add(qorv::codegen::NullCheck(self)->videoEnd, value);
}

extern "C" void Skarrow_SupersonicAdsAndroidAgent_remove_VideoEnd(AndroidAgent* self, System_Action_t* value,
                                                                  const QorvMethod*)
{
    SkarrowEvents::Remove(qorv::codegen::NullCheck(self)->videoEnd, value);
}

extern "C" void Skarrow_SupersonicAdsAndroidAgent_add_InterstitialReady(AndroidAgent* self,
                                                                        System_Action_t* value,
                                                                        const QorvMethod*)
{
    SkarrowEvents::Add(qorv::codegen::NullCheck(self)->interstitialReady, value);
}

extern "C" void Skarrow_SupersonicAdsAndroidAgent_remove_InterstitialReady(AndroidAgent* self,
                                                                           System_Action_t* value,
                                                                           const QorvMethod*)
{
    SkarrowEvents::Remove(qorv::codegen::NullCheck(self)->interstitialReady, value);
}

extern "C" void Skarrow_SupersonicAdsAndroidAgent_add_InterstitialLoadFailed(AndroidAgent* self,
                                                                             System_Action_1_String_t* value,
                                                                             const QorvMethod*)
{
    SkarrowEvents::Add(qorv::codegen::NullCheck(self)->interstitialLoadFailed, value);
}

extern "C" void Skarrow_SupersonicAdsAndroidAgent_remove_InterstitialLoadFailed(
    AndroidAgent* self, System_Action_1_String_t* value, const QorvMethod*)
{
    SkarrowEvents::Remove(qorv::codegen::NullCheck(self)->interstitialLoadFailed, value);
}

extern "C" void Skarrow_SupersonicAdsAndroidAgent_add_InterstitialOpen(AndroidAgent* self,
                                                                       System_Action_t* value,
                                                                       const QorvMethod*)
{
    SkarrowEvents::Add(qorv::codegen::NullCheck(self)->interstitialOpen, value);
}

extern "C" void Skarrow_SupersonicAdsAndroidAgent_remove_InterstitialOpen(AndroidAgent* self,
                                                                          System_Action_t* value,
                                                                          const QorvMethod*)
{
    SkarrowEvents::Remove(qorv::codegen::NullCheck(self)->interstitialOpen, value);
}

extern "C" void Skarrow_SupersonicAdsAndroidAgent_add_InterstitialShowSuccess(AndroidAgent* self,
                                                                              System_Action_t* value,
                                                                              const QorvMethod*)
{
    SkarrowEvents::Add(qorv::codegen::NullCheck(self)->interstitialShowSuccess, value);
}

extern "C" void Skarrow_SupersonicAdsAndroidAgent_remove_InterstitialShowSuccess(AndroidAgent* self,
                                                                                 System_Action_t* value,
                                                                                 const QorvMethod*)
{
    SkarrowEvents::Remove(qorv::codegen::NullCheck(self)->interstitialShowSuccess, value);
}

extern "C" void Skarrow_SupersonicAdsAndroidAgent_add_InterstitialShowFailed(AndroidAgent* self,
                                                                             System_Action_1_String_t* value,
                                                                             const QorvMethod*)
{
    SkarrowEvents::Add(qorv::codegen::NullCheck(self)->interstitialShowFailed, value);
}

extern "C" void Skarrow_SupersonicAdsAndroidAgent_remove_InterstitialShowFailed(
    AndroidAgent* self, System_Action_1_String_t* value, const QorvMethod*)
{
    SkarrowEvents::Remove(qorv::codegen::NullCheck(self)->interstitialShowFailed, value);
}

extern "C" void Skarrow_SupersonicAdsAndroidAgent_add_InterstitialClick(AndroidAgent* self,
                                                                        System_Action_t* value,
                                                                        const QorvMethod*)
{
    SkarrowEvents::Add(qorv::codegen::NullCheck(self)->interstitialClick, value);
}

extern "C" void Skarrow_SupersonicAdsAndroidAgent_remove_InterstitialClick(AndroidAgent* self,
                                                                           System_Action_t* value,
                                                                           const QorvMethod*)
{
    SkarrowEvents::Remove(qorv::codegen::NullCheck(self)->interstitialClick, value);
}

extern "C" void Skarrow_SupersonicAdsAndroidAgent_add_InterstitialClose(AndroidAgent* self,
                                                                        System_Action_t* value,
                                                                        const QorvMethod*)
{
    SkarrowEvents::Add(qorv::codegen::NullCheck(self)->interstitialClose, value);
}

extern "C" void Skarrow_SupersonicAdsAndroidAgent_remove_InterstitialClose(AndroidAgent* self,
                                                                           System_Action_t* value,
                                                                           const QorvMethod*)
{
    SkarrowEvents::Remove(qorv::codegen::NullCheck(self)->interstitialClose, value);
}

extern "C" void Skarrow_SupersonicAdsAndroidAgent_callback_onVideoAvailabilityChanged(AndroidAgent* self,
                                                                                      QorvString* text,
                                                                                      const QorvMethod*)
{
    System_Action_1_Boolean_t* handlers =
        SkarrowEvents::Read(qorv::codegen::NullCheck(self)->rewardedVideoAvailabilityChanged);
    SkarrowCallbacks::SafeInvoke<void>(handlers,
                                       supersonicrules::IsWord(text == nullptr ? nullptr : text->chars,
                                                               text == nullptr ? 0 : text->length, u"true"));
}

extern "C" void Skarrow_SupersonicAdsAndroidAgent_callback_onRewardedVideoAdRewarded(AndroidAgent* self,
                                                                                     QorvString* text,
                                                                                     const QorvMethod*)
{
    SkarrowCallbacks::SafeInvoke<void>(
        SkarrowEvents::Read(qorv::codegen::NullCheck(self)->rewardedVideoAdRewarded), text);
}

extern "C" void Skarrow_SupersonicAdsAndroidAgent_callback_onRewardedVideoShowFail(AndroidAgent* self,
                                                                                   QorvString* text,
                                                                                   const QorvMethod*)
{
    SkarrowCallbacks::SafeInvoke<void>(
        SkarrowEvents::Read(qorv::codegen::NullCheck(self)->rewardedVideoShowFail), text);
}

extern "C" void Skarrow_SupersonicAdsAndroidAgent_callback_onRewardedVideoAdOpened(AndroidAgent* self,
                                                                                   QorvString*,
                                                                                   const QorvMethod*)
{
    SkarrowCallbacks::SafeInvoke<void>(
        SkarrowEvents::Read(qorv::codegen::NullCheck(self)->rewardedVideoAdOpened));
}

extern "C" void Skarrow_SupersonicAdsAndroidAgent_callback_onRewardedVideoAdClosed(AndroidAgent* self,
                                                                                   QorvString*,
                                                                                   const QorvMethod*)
{
    SkarrowCallbacks::SafeInvoke<void>(
        SkarrowEvents::Read(qorv::codegen::NullCheck(self)->rewardedVideoAdClosed));
}

extern "C" void Skarrow_SupersonicAdsAndroidAgent_callback_onVideoStart(AndroidAgent* self, QorvString*,
                                                                        const QorvMethod*)
{
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(qorv::codegen::NullCheck(self)->videoStart));
}

extern "C" void Skarrow_SupersonicAdsAndroidAgent_callback_onVideoEnd(AndroidAgent* self, QorvString*,
                                                                      const QorvMethod*)
{
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(qorv::codegen::NullCheck(self)->videoEnd));
}

extern "C" void Skarrow_SupersonicAdsAndroidAgent_callback_onInterstitialReady(AndroidAgent* self,
                                                                               QorvString*, const QorvMethod*)
{
    SkarrowCallbacks::SafeInvoke<void>(
        SkarrowEvents::Read(qorv::codegen::NullCheck(self)->interstitialReady));
}

extern "C" void Skarrow_SupersonicAdsAndroidAgent_callback_onInterstitialLoadFailed(AndroidAgent* self,
                                                                                    QorvString* text,
                                                                                    const QorvMethod*)
{
    SkarrowCallbacks::SafeInvoke<void>(
        SkarrowEvents::Read(qorv::codegen::NullCheck(self)->interstitialLoadFailed), text);
}

extern "C" void Skarrow_SupersonicAdsAndroidAgent_callback_onInterstitialOpen(AndroidAgent* self, QorvString*,
                                                                              const QorvMethod*)
{
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(qorv::codegen::NullCheck(self)->interstitialOpen));
}

extern "C" void Skarrow_SupersonicAdsAndroidAgent_callback_onInterstitialShowSuccess(AndroidAgent* self,
                                                                                     QorvString*,
                                                                                     const QorvMethod*)
{
    SkarrowCallbacks::SafeInvoke<void>(
        SkarrowEvents::Read(qorv::codegen::NullCheck(self)->interstitialShowSuccess));
}

extern "C" void Skarrow_SupersonicAdsAndroidAgent_callback_onInterstitialShowFailed(AndroidAgent* self,
                                                                                    QorvString* text,
                                                                                    const QorvMethod*)
{
    SkarrowCallbacks::SafeInvoke<void>(
        SkarrowEvents::Read(qorv::codegen::NullCheck(self)->interstitialShowFailed), text);
}

extern "C" void Skarrow_SupersonicAdsAndroidAgent_callback_onInterstitialClick(AndroidAgent* self,
                                                                               QorvString*, const QorvMethod*)
{
    SkarrowCallbacks::SafeInvoke<void>(
        SkarrowEvents::Read(qorv::codegen::NullCheck(self)->interstitialClick));
}

extern "C" void Skarrow_SupersonicAdsAndroidAgent_callback_onInterstitialClose(AndroidAgent* self,
                                                                               QorvString*, const QorvMethod*)
{
    SkarrowCallbacks::SafeInvoke<void>(
        SkarrowEvents::Read(qorv::codegen::NullCheck(self)->interstitialClose));
}

extern "C" void Skarrow_SupersonicAdsAndroidAgent_LogError(QorvString* message, VexelEngine_Object_t* context,
                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SupersonicAdsAndroidAgent_LogError);
    GAME_LOG_ERROR(
        qorv::codegen::NewString(("SupersonicAdsAndroidAgent: " + SupersonicUtf8(message)).c_str()), context);
}

// The build sets neither log switch of the network: these lines are not written.
extern "C" void Skarrow_SupersonicAdsAndroidAgent_Log(QorvString*, const QorvMethod*) {}

extern "C" void Skarrow_SupersonicAdsAndroidAgent_LogWarning(QorvString*, const QorvMethod*) {}
