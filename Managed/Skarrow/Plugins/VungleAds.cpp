// Skarrow.VungleAds and VungleAdsIOSAgent (VungleAds.decl), the stand-in of the video ad network's
// wrapper, and the scripted network behind it (VungleStandIn.h).
//
// A message is script code that may destroy anything, the receiver object included: each message
// method reads the facade's event list and raises it as its last step.
#include <deque>
#include <string>
#include <utility>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Managed/Skarrow/Plugins/VungleStandIn.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Platform/Plugins/BridgeProtocol.h"
#include "Skarrow/Json.h"
#include "Skarrow/NativeCallbackRegistry.h"
#include "Skarrow/VungleAds.h"
#include "Skarrow/VungleAdsIOSAgent.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/Component.h"
#include "mscorlib/Action.h"
#include "Skarrow/VungleAds.usages.h"

namespace
{
constexpr const char* kVungleReceiverName = "VungleIOSReceiver";

struct VungleNetwork
{
    bool cached = true;
    std::deque<VungleStandIn::PlayScript> plays;
    std::vector<std::string> calls;
};

VungleNetwork& Network()
{
    static VungleNetwork network;
    return network;
}

std::string VungleUtf8(QorvString* text)
{
    return text == nullptr ? std::string() : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

Skarrow_VungleAds_StaticFields* VungleFacade(QorvClass* facadeClass)
{
    return Skarrow_VungleAds_Statics(facadeClass);
}

void VungleNotInitialised()
{
    Skarrow_VungleAds_LogError(qorv::codegen::NewString("the network is not initialised"), nullptr, nullptr);
}
} // namespace

// --- the scripted network ----------------------------------------------------------------------------

void VungleStandIn::Reset()
{
    VungleNetwork& network = Network();
    network.cached = true;
    network.plays.clear();
    network.calls.clear();
}

void VungleStandIn::SetCached(bool cached, bool announce)
{
    VungleNetwork& network = Network();
    bool announced = false;
    {
        announced = cached && announce;
        network.cached = cached;
    }
    if (announced)
        bridge::PostMessage(kVungleReceiverName, "_callback_onCachedAdAvailable", "");
}

bool VungleStandIn::IsCached()
{
    VungleNetwork& network = Network();
    return network.cached;
}

void VungleStandIn::ScriptPlay(const PlayScript& play)
{
    VungleNetwork& network = Network();
    network.plays.push_back(play);
}

std::vector<std::string> VungleStandIn::Calls()
{
    VungleNetwork& network = Network();
    return network.calls;
}

void VungleStandIn::Record(const std::string& call)
{
    VungleNetwork& network = Network();
    network.calls.push_back(call);
}

void VungleStandIn::Init(const std::string& appId)
{
    Record("init " + appId);
}

void VungleStandIn::Play(const std::string& optionsJson)
{
    VungleNetwork& network = Network();
    PlayScript play;
    bool shown = false;
    {
        network.calls.push_back("play " + optionsJson);
        shown = network.cached;
        if (shown && !network.plays.empty())
        {
            play = network.plays.front();
            network.plays.pop_front();
        }
    }
    if (!shown)
        return;
    if (play.started)
        bridge::PostMessage(kVungleReceiverName, "_callback_onAdStart", "");
    bridge::PostMessage(kVungleReceiverName, "_callback_onVideoViewFinished", play.finishedText.c_str());
}

// --- VungleAds ---------------------------------------------------------------------------------------

extern "C" bool Skarrow_VungleAds_IsSupported(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VungleAds_IsSupported);
    const int32_t platform = VexelEngine_Application_get_platform_Wrapper(nullptr);
    return platform == 8 || platform == 11;
}

extern "C" bool Skarrow_VungleAds_Init(QorvString* appId, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VungleAds_Init);
    const int32_t platform = VexelEngine_Application_get_platform_Wrapper(nullptr);
    // The Android agent starts nothing on this system.
    if (platform == 11)
        return false;
    if (platform != 8)
    {
        Skarrow_VungleAds_LogError(qorv::codegen::NewString("the network has no agent for this platform"),
                                   nullptr, QORV_METHOD("Skarrow.VungleAds::LogError"));
        return false;
    }
    Skarrow_VungleAds_StaticFields* facade = VungleFacade(QORV_CLASS("Skarrow.VungleAds"));
    if (facade->initialised)
        return true;
    if (!SkarrowTools::Alive(facade->agent))
    {
        QorvClass* agentClass = QORV_CLASS("Skarrow.VungleAdsIOSAgent");
        auto* type = reinterpret_cast<System_Type_t*>(
            qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(agentClass)));
        VexelEngine_Component_t* added = Skarrow_NativeCallbackRegistry_CreateHiddenComponent(
            type, QORV_STRING("VungleIOSReceiver"), true,
            QORV_METHOD("Skarrow.NativeCallbackRegistry::CreateHiddenComponent"));
        facade = VungleFacade(QORV_CLASS("Skarrow.VungleAds"));
        facade->agent = qorv::codegen::IsInst<Skarrow_VungleAdsIOSAgent_t>(added, agentClass);
        if (facade->agent == nullptr)
        {
            Skarrow_VungleAds_LogError(qorv::codegen::NewString("the receiver object could not be made"),
                                       nullptr, QORV_METHOD("Skarrow.VungleAds::LogError"));
            return false;
        }
    }
    VungleStandIn::Init(VungleUtf8(appId));
    facade->initialised = true;
    return true;
}

extern "C" bool Skarrow_VungleAds_IsAdAvailable(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VungleAds_IsAdAvailable);
    if (!VungleFacade(QORV_CLASS("Skarrow.VungleAds"))->initialised)
    {
        VungleNotInitialised();
        return false;
    }
    return VungleStandIn::IsCached();
}

extern "C" void
Skarrow_VungleAds_PlayAdWithOptions(System_Collections_Generic_Dictionary_2_String_Object_t* options,
                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VungleAds_PlayAdWithOptions);
    if (!VungleFacade(QORV_CLASS("Skarrow.VungleAds"))->initialised)
    {
        VungleNotInitialised();
        return;
    }
    QorvString* json = Skarrow_Json_Serialize(reinterpret_cast<QorvObject*>(options),
                                              QORV_METHOD("Skarrow.Json::Serialize"));
    VungleStandIn::Play(VungleUtf8(json));
}

extern "C" void Skarrow_VungleAds_OnPause(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VungleAds_OnPause);
    if (VungleFacade(QORV_CLASS("Skarrow.VungleAds"))->initialised)
        VungleStandIn::Record("pause");
}

extern "C" void Skarrow_VungleAds_OnResume(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VungleAds_OnResume);
    if (VungleFacade(QORV_CLASS("Skarrow.VungleAds"))->initialised)
        VungleStandIn::Record("resume");
}

extern "C" void Skarrow_VungleAds_LogError(QorvString* message, VexelEngine_Object_t* context,
                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VungleAds_LogError);
    GAME_LOG_ERROR(qorv::codegen::NewString(("VungleAds: " + VungleUtf8(message)).c_str()), context);
}

extern "C" void Skarrow_VungleAds_ResetForTests(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VungleAds_ResetForTests);
    Skarrow_VungleAds_StaticFields* facade = VungleFacade(QORV_CLASS("Skarrow.VungleAds"));
    facade->agent = nullptr;
    facade->initialised = false;
    facade->noticeA = nullptr;
    facade->noticeB = nullptr;
    facade->viewFinished = nullptr;
    facade->textNotice = nullptr;
    facade->noticeC = nullptr;
}

extern "C" void Skarrow_VungleAds_add_NoticeA(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VungleAds_add_NoticeA);
    SkarrowEvents::Add(VungleFacade(QORV_CLASS("Skarrow.VungleAds"))->noticeA, value);
}

extern "C" void Skarrow_VungleAds_remove_NoticeA(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VungleAds_remove_NoticeA);
    SkarrowEvents::Remove(VungleFacade(QORV_CLASS("Skarrow.VungleAds"))->noticeA, value);
}

extern "C" void Skarrow_VungleAds_add_NoticeB(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VungleAds_add_NoticeB);
    SkarrowEvents::Add(VungleFacade(QORV_CLASS("Skarrow.VungleAds"))->noticeB, value);
}

extern "C" void Skarrow_VungleAds_remove_NoticeB(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VungleAds_remove_NoticeB);
    SkarrowEvents::Remove(VungleFacade(QORV_CLASS("Skarrow.VungleAds"))->noticeB, value);
}

extern "C" void Skarrow_VungleAds_add_ViewFinished(System_Action_1_String_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VungleAds_add_ViewFinished);
    SkarrowEvents::Add(VungleFacade(QORV_CLASS("Skarrow.VungleAds"))->viewFinished, value);
}

extern "C" void Skarrow_VungleAds_remove_ViewFinished(System_Action_1_String_t* value,
                                                      const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VungleAds_remove_ViewFinished);
    SkarrowEvents::Remove(VungleFacade(QORV_CLASS("Skarrow.VungleAds"))->viewFinished, value);
}

extern "C" void Skarrow_VungleAds_add_TextNotice(System_Action_1_String_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VungleAds_add_TextNotice);
    SkarrowEvents::Add(VungleFacade(QORV_CLASS("Skarrow.VungleAds"))->textNotice, value);
}

extern "C" void Skarrow_VungleAds_remove_TextNotice(System_Action_1_String_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VungleAds_remove_TextNotice);
    SkarrowEvents::Remove(VungleFacade(QORV_CLASS("Skarrow.VungleAds"))->textNotice, value);
}

extern "C" void Skarrow_VungleAds_add_NoticeC(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VungleAds_add_NoticeC);
    SkarrowEvents::Add(VungleFacade(QORV_CLASS("Skarrow.VungleAds"))->noticeC, value);
}

extern "C" void Skarrow_VungleAds_remove_NoticeC(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VungleAds_remove_NoticeC);
    SkarrowEvents::Remove(VungleFacade(QORV_CLASS("Skarrow.VungleAds"))->noticeC, value);
}

// --- VungleAdsIOSAgent -------------------------------------------------------------------------------

extern "C" void Skarrow_VungleAdsIOSAgent_callback_onCachedAdAvailable(Skarrow_VungleAdsIOSAgent_t*,
                                                                       QorvString*, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VungleAdsIOSAgent_callback_onCachedAdAvailable);
    SkarrowCallbacks::SafeInvoke<void>(
        SkarrowEvents::Read(VungleFacade(QORV_CLASS("Skarrow.VungleAds"))->noticeA));
}

extern "C" void Skarrow_VungleAdsIOSAgent_callback_onAdStart(Skarrow_VungleAdsIOSAgent_t*, QorvString*,
                                                             const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VungleAdsIOSAgent_callback_onAdStart);
    SkarrowCallbacks::SafeInvoke<void>(
        SkarrowEvents::Read(VungleFacade(QORV_CLASS("Skarrow.VungleAds"))->noticeB));
}

extern "C" void Skarrow_VungleAdsIOSAgent_callback_onVideoViewFinished(Skarrow_VungleAdsIOSAgent_t*,
                                                                       QorvString* text,
                                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VungleAdsIOSAgent_callback_onVideoViewFinished);
    SkarrowCallbacks::SafeInvoke<void>(
        SkarrowEvents::Read(VungleFacade(QORV_CLASS("Skarrow.VungleAds"))->viewFinished),
        text != nullptr ? text : qorv::codegen::NewString(""));
}
