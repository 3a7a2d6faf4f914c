// Skarrow.VungleAds, VungleAdsIOSAgent and VungleAdsAndroidAgent (VungleAds.decl), the video ad
// network's wrapper over the video ad bridge (_vunglebridge_*).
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
#include "Platform/Plugins/BridgeEntryFunctions.h"
#include "Platform/Plugins/VideoAdBridge.h"
#include "Skarrow/IVungleAdsAgent.h"
#include "Skarrow/Json.h"
#include "Skarrow/NativeCallbackRegistry.h"
#include "Skarrow/VungleAds.h"
#include "Skarrow/VungleAdsAndroidAgent.h"
#include "Skarrow/VungleAdsIOSAgent.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/Component.h"
#include "mscorlib/Action.h"
#include "Skarrow/VungleAds.usages.h"

using qorv::codegen::CallInterface;
using VungleFacade = Skarrow_VungleAds_StaticFields;
using VungleIOS = Skarrow_VungleAdsIOSAgent_t;
using VungleAndroid = Skarrow_VungleAdsAndroidAgent_t;
using VungleOptions = System_Collections_Generic_Dictionary_2_String_Object_t;

namespace
{
// A null string comes back as an empty std::string, so callers can append it or take c_str()
// without a test of their own. The length comes from the string object, not from a terminator. The
// result is a temporary: a pointer from c_str() on it is valid only until the end of the full
// expression it is used in.
std::string VungleUtf8(QorvString* text)
{
    return text == nullptr ? std::string() : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

// Handlers of the text events receive a string object even when the message carried none, so
// script code can read the argument without a null test.
QorvString* VungleTextOrEmpty(QorvString* text)
{
    return text != nullptr ? text : qorv::codegen::NewString("");
}

// The template argument and agentClass must name the same type, because the cast is checked
// against agentClass while the result is typed as A. Null comes back when no component of that
// class was obtained, and the facade's Init turns that into a logged error.
template <class A> A* VungleMakeAgent(QorvClass* agentClass, QorvString* name)
{
    // Component creation takes a System.Type object rather than a class pointer, hence the two
    // steps from class to type and from type to its reflection object.
    auto* type = reinterpret_cast<System_Type_t*>(
        qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(agentClass)));
    VexelEngine_Component_t* added = Skarrow_NativeCallbackRegistry_CreateHiddenComponent(type, name, true, nullptr);
    return qorv::codegen::IsInst<A>(added, agentClass);
}
} // namespace

// The two accepted values are the ones for which Init below has an agent: 8 selects the iOS agent
// and 11 the Android agent. A platform added to one of the two methods has to be added to the
// other. The answer needs no agent, so it can be asked before Init.
extern "C" bool Skarrow_VungleAds_IsSupported(const QorvMethod*)
{
    const int32_t platform = VexelEngine_Application_get_platform_Wrapper(nullptr);
    return platform == 8 || platform == 11;
}

// No agent is kept on another platform, so the next Init tries again.
extern "C" bool Skarrow_VungleAds_Init(QorvString* appId, const QorvMethod* method)
{
    // Methods here that use QORV_CLASS, QORV_STRING or QORV_METHOD open with this prologue,
    // carrying their own name, and name their method parameter. Keep to that pattern when such a
    // lookup is added to a method that has none so far.
    QORV_METHOD_PROLOGUE(Skarrow_VungleAds_Init);
    QorvClass* contract = QORV_CLASS("Skarrow.IVungleAdsAgent");
    VungleFacade* facade = Skarrow_VungleAds_Statics(QORV_CLASS("Skarrow.VungleAds"));
    // The agent is made once and then reused. If an earlier Init made the agent but the agent's
    // own Init returned false, this block is skipped and only the start is tried again.
    if (facade->agent == nullptr)
    {
        const int32_t platform = VexelEngine_Application_get_platform_Wrapper(nullptr);
        QorvObject* made = nullptr;
        // For example, platform 8 fails the first test, passes the second and gets the iOS agent.
        // Platform 7 matches neither, so the error reads "VungleAds: the network has no agent for
        // the platform 7", false is returned and the facade's fields stay as they were.
        if (platform == 11)
            made = reinterpret_cast<QorvObject*>(Skarrow_VungleAdsAndroidAgent_Create(nullptr));
        else if (platform == 8)
            made = reinterpret_cast<QorvObject*>(Skarrow_VungleAdsIOSAgent_Create(nullptr));
        else
        {
            Skarrow_VungleAds_LogError(
                qorv::codegen::NewString(("the network has no agent for the platform " + std::to_string(platform)).c_str()),
                nullptr, nullptr);
            return false;
        }
        // The facade's agent field is still null here, so a later Init makes another attempt at
        // creation.
        if (made == nullptr)
        {
            Skarrow_VungleAds_LogError(QORV_STRING("the receiver object could not be made"), nullptr, nullptr);
            return false;
        }
        // The agent is stored before it is started, so it is kept whether or not the start below
        // succeeds.
        facade->agent = made;
    }
    // After one successful start, further calls return true without reaching the agent, and an
    // appId that differs from the first one is ignored.
    if (facade->initialised)
        return true;
    QorvObject* agent = facade->agent;
    // Passing on the handlers has its own flag, apart from initialised, because a start can fail
    // and be repeated. Without it, a second Init after a failed first one would add the same lists
    // to the agent again.
    if (!facade->handlersHandedOver)
    {
        // Set ahead of the calls below, so that an Init entered while they run does not pass the
        // lists on a second time.
        facade->handlersHandedOver = true;
        // A whole handler list travels as one delegate value, so three subscribers to the event
        // still mean one call to the agent. An event nobody has subscribed to reads as null and is
        // skipped.
        if (auto* list = SkarrowEvents::Read(facade->viewFinished))
            CallInterface<void>(agent, contract, Skarrow_IVungleAdsAgent_add_ViewFinished_Slot, list);
        if (auto* list = SkarrowEvents::Read(facade->noticeA))
            CallInterface<void>(agent, contract, Skarrow_IVungleAdsAgent_add_NoticeA_Slot, list);
        if (auto* list = SkarrowEvents::Read(facade->noticeB))
            CallInterface<void>(agent, contract, Skarrow_IVungleAdsAgent_add_NoticeB_Slot, list);
        if (auto* list = SkarrowEvents::Read(facade->textNotice))
            CallInterface<void>(agent, contract, Skarrow_IVungleAdsAgent_add_TextNotice_Slot, list);
        if (auto* list = SkarrowEvents::Read(facade->noticeC))
            CallInterface<void>(agent, contract, Skarrow_IVungleAdsAgent_add_NoticeC_Slot, list);
    }
    // The handlers are already on the agent at this point, so a message that arrives as soon as
    // the network starts finds them there.
    const bool started = CallInterface<bool>(agent, contract, Skarrow_IVungleAdsAgent_Init_Slot, appId);
    // The agent's answer is stored as it is. False leaves the agent in place but not initialised,
    // so play and availability calls are turned away and the next Init asks the same agent again.
    Skarrow_VungleAds_Statics(QORV_CLASS("Skarrow.VungleAds"))->initialised = started;
    return started;
}

// Gate for the facade methods that call the agent. A true result guarantees a non-null agent,
// which those methods rely on when they read the field again. A false result has already been
// logged, so callers just leave without a message of their own.
extern "C" bool Skarrow_VungleAds_CheckInitialised(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VungleAds_CheckInitialised);
    VungleFacade* facade = Skarrow_VungleAds_Statics(QORV_CLASS("Skarrow.VungleAds"));
    if (facade->agent != nullptr && facade->initialised)
        return true;
    Skarrow_VungleAds_LogError(QORV_STRING("the network is not initialised"), nullptr, nullptr);
    return false;
}

// Before a successful Init the request is dropped with a logged error. It is not queued, so it has
// to be made again afterwards.
extern "C" void Skarrow_VungleAds_PlayAd(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VungleAds_PlayAd);
    if (Skarrow_VungleAds_CheckInitialised(nullptr))
        CallInterface<void>(Skarrow_VungleAds_Statics(QORV_CLASS("Skarrow.VungleAds"))->agent,
                            QORV_CLASS("Skarrow.IVungleAdsAgent"), Skarrow_IVungleAdsAgent_PlayAd_Slot);
}

// The dictionary goes to the agent untouched, null included. Turning it into text is the agent's
// business, since the form the options take depends on the platform.
extern "C" void Skarrow_VungleAds_PlayAdWithOptions(VungleOptions* options, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VungleAds_PlayAdWithOptions);
    if (Skarrow_VungleAds_CheckInitialised(nullptr))
        CallInterface<void>(Skarrow_VungleAds_Statics(QORV_CLASS("Skarrow.VungleAds"))->agent,
                            QORV_CLASS("Skarrow.IVungleAdsAgent"), Skarrow_IVungleAdsAgent_PlayAdWithOptions_Slot,
                            options);
}

// False has two meanings here: the network is not initialised, or the agent has no ad ready. Only
// the first logs an error, so polling this before Init writes one error per call.
extern "C" bool Skarrow_VungleAds_IsAdAvailable(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VungleAds_IsAdAvailable);
    if (!Skarrow_VungleAds_CheckInitialised(nullptr))
        return false;
    return CallInterface<bool>(Skarrow_VungleAds_Statics(QORV_CLASS("Skarrow.VungleAds"))->agent,
                               QORV_CLASS("Skarrow.IVungleAdsAgent"), Skarrow_IVungleAdsAgent_IsAdAvailable_Slot);
}

// Passes through the same gate as PlayAd, so calling it too early logs an error even though
// neither agent does more in this slot than check self for null.
extern "C" void Skarrow_VungleAds_AgentHookA(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VungleAds_AgentHookA);
    if (Skarrow_VungleAds_CheckInitialised(nullptr))
        CallInterface<void>(Skarrow_VungleAds_Statics(QORV_CLASS("Skarrow.VungleAds"))->agent,
                            QORV_CLASS("Skarrow.IVungleAdsAgent"), Skarrow_IVungleAdsAgent_AgentHookA_Slot);
}

extern "C" void Skarrow_VungleAds_AgentHookB(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VungleAds_AgentHookB);
    if (Skarrow_VungleAds_CheckInitialised(nullptr))
        CallInterface<void>(Skarrow_VungleAds_Statics(QORV_CLASS("Skarrow.VungleAds"))->agent,
                            QORV_CLASS("Skarrow.IVungleAdsAgent"), Skarrow_IVungleAdsAgent_AgentHookB_Slot);
}

// The message is converted to UTF-8 to be joined with the prefix, then made into a managed string
// again for the log. A null message logs the bare prefix. CheckInitialised, for example, produces
// "VungleAds: the network is not initialised".
extern "C" void Skarrow_VungleAds_LogError(QorvString* message, VexelEngine_Object_t* context, const QorvMethod*)
{
    GAME_LOG_ERROR(qorv::codegen::NewString(("VungleAds: " + VungleUtf8(message)).c_str()), context);
}

// Puts the facade's static fields back to their state before the first Init. The statics outlive a
// single test, so without this one test's agent and handlers would carry over into the next. The
// receiver object itself is not destroyed here.
extern "C" void Skarrow_VungleAds_ResetForTests(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VungleAds_ResetForTests);
    VungleFacade* facade = Skarrow_VungleAds_Statics(QORV_CLASS("Skarrow.VungleAds"));
    // Has to come before the agent field is cleared, as that field is the way to the object.
    // Clearing the agent's lists keeps a message that still reaches the old receiver from raising
    // handlers of a finished test.
    if (auto* ios = qorv::codegen::IsInst<VungleIOS>(facade->agent, QORV_CLASS("Skarrow.VungleAdsIOSAgent")))
        Skarrow_VungleAdsIOSAgent_ClearHandlers(ios, nullptr);
    VideoAdStandIn::Reset();
    // These three fields belong together. Were handlersHandedOver left true with the agent gone,
    // the next Init would make a new agent and give it no handlers.
    facade->agent = nullptr;
    facade->initialised = false;
    facade->handlersHandedOver = false;
    // Init would otherwise pass these lists, with the previous test's handlers in them, to the
    // next agent.
    facade->viewFinished = nullptr;
    facade->noticeA = nullptr;
    facade->noticeB = nullptr;
    facade->textNotice = nullptr;
    facade->noticeC = nullptr;
}

// The facade's add and remove methods edit only the facade's own static list and do not call the
// agent. Init passes the lists on once, so a handler has to be subscribed before the first Init
// that obtains an agent in order to be part of what the agent receives.
extern "C" void Skarrow_VungleAds_add_NoticeA(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VungleAds_add_NoticeA);
    SkarrowEvents::Add(Skarrow_VungleAds_Statics(QORV_CLASS("Skarrow.VungleAds"))->noticeA, value);
}

// Works on the facade's list alone. Once Init has passed the lists on, the agent holds its own,
// which is changed through the agent's remove methods.
extern "C" void Skarrow_VungleAds_remove_NoticeA(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VungleAds_remove_NoticeA);
    SkarrowEvents::Remove(Skarrow_VungleAds_Statics(QORV_CLASS("Skarrow.VungleAds"))->noticeA, value);
}

extern "C" void Skarrow_VungleAds_add_NoticeB(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VungleAds_add_NoticeB);
    SkarrowEvents::Add(Skarrow_VungleAds_Statics(QORV_CLASS("Skarrow.VungleAds"))->noticeB, value);
}

extern "C" void Skarrow_VungleAds_remove_NoticeB(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VungleAds_remove_NoticeB);
    SkarrowEvents::Remove(Skarrow_VungleAds_Statics(QORV_CLASS("Skarrow.VungleAds"))->noticeB, value);
}

// This event and TextNotice carry a string to their handlers, hence the Action<string> type. The
// other three events have no argument.
extern "C" void Skarrow_VungleAds_add_ViewFinished(System_Action_1_String_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VungleAds_add_ViewFinished);
    SkarrowEvents::Add(Skarrow_VungleAds_Statics(QORV_CLASS("Skarrow.VungleAds"))->viewFinished, value);
}

extern "C" void Skarrow_VungleAds_remove_ViewFinished(System_Action_1_String_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VungleAds_remove_ViewFinished);
    SkarrowEvents::Remove(Skarrow_VungleAds_Statics(QORV_CLASS("Skarrow.VungleAds"))->viewFinished, value);
}

extern "C" void Skarrow_VungleAds_add_TextNotice(System_Action_1_String_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VungleAds_add_TextNotice);
    SkarrowEvents::Add(Skarrow_VungleAds_Statics(QORV_CLASS("Skarrow.VungleAds"))->textNotice, value);
}

extern "C" void Skarrow_VungleAds_remove_TextNotice(System_Action_1_String_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VungleAds_remove_TextNotice);
    SkarrowEvents::Remove(Skarrow_VungleAds_Statics(QORV_CLASS("Skarrow.VungleAds"))->textNotice, value);
}

extern "C" void Skarrow_VungleAds_add_NoticeC(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VungleAds_add_NoticeC);
    SkarrowEvents::Add(Skarrow_VungleAds_Statics(QORV_CLASS("Skarrow.VungleAds"))->noticeC, value);
}

extern "C" void Skarrow_VungleAds_remove_NoticeC(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VungleAds_remove_NoticeC);
    SkarrowEvents::Remove(Skarrow_VungleAds_Statics(QORV_CLASS("Skarrow.VungleAds"))->noticeC, value);
}

// --- VungleAdsIOSAgent ----------------------------------------------------------------------------

extern "C" VungleIOS* Skarrow_VungleAdsIOSAgent_Create(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VungleAdsIOSAgent_Create);
    // Runs before the receiver exists and before _vunglebridge_init, so the setting is already in
    // place when the network starts.
    _vunglebridge_setDebugLogEnabled(0);
    return VungleMakeAgent<VungleIOS>(QORV_CLASS("Skarrow.VungleAdsIOSAgent"), QORV_STRING("VungleIOSReceiver"));
}

extern "C" void Skarrow_VungleAdsIOSAgent_LogError(QorvString* message, VexelEngine_Object_t* context, const QorvMethod*)
{
    GAME_LOG_ERROR(qorv::codegen::NewString(("VungleAdsIOSAgent: " + VungleUtf8(message)).c_str()), context);
}

// True means that the start request was handed to the bridge, not that the network has finished
// starting: the bridge call yields no result that is looked at. A null appId reaches the bridge as
// an empty C string.
extern "C" bool Skarrow_VungleAdsIOSAgent_Init(VungleIOS* self, QorvString* appId, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // The facade makes this agent on platform 8 only, but the method can also be called directly
    // on an agent. The test keeps the bridge from being called elsewhere, and the false result
    // keeps the facade uninitialised.
    if (VexelEngine_Application_get_platform_Wrapper(nullptr) != 8)
        return false;
    _vunglebridge_init(VungleUtf8(appId).c_str());
    return true;
}

// Does not check that Init has run; that is the facade's part, through CheckInitialised. On
// another platform it returns without a log entry.
extern "C" void Skarrow_VungleAdsIOSAgent_PlayAd(VungleIOS* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (VexelEngine_Application_get_platform_Wrapper(nullptr) == 8)
        _vunglebridge_playAd();
}

// Options cross the bridge as one UTF-8 JSON text, because a C function cannot take the managed
// dictionary. The text exists only for the duration of the call.
extern "C" void Skarrow_VungleAdsIOSAgent_PlayAdWithOptions(VungleIOS* self, VungleOptions* options,
                                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VungleAdsIOSAgent_PlayAdWithOptions);
    qorv::codegen::NullCheck(self);
    // Leaving here also spares the serialisation, whose result would have no receiver on another
    // platform.
    if (VexelEngine_Application_get_platform_Wrapper(nullptr) != 8)
        return;
    QorvString* json = Skarrow_Json_Serialize(reinterpret_cast<QorvObject*>(options), QORV_METHOD("Skarrow.Json::Serialize"));
    // Should the serialiser return null, VungleUtf8 makes it an empty string, so the bridge gets a
    // valid pointer in either case.
    _vunglebridge_playAdWithOptions(VungleUtf8(json).c_str());
}

// The platform test comes first and && stops there, so the bridge is asked on platform 8 only. Its
// integer answer is reduced to a bool: 0 is false and any other value is true.
extern "C" bool Skarrow_VungleAdsIOSAgent_IsAdAvailable(VungleIOS* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    return VexelEngine_Application_get_platform_Wrapper(nullptr) == 8 && _vunglebridge_isCachedAdAvailable() != 0;
}

extern "C" void Skarrow_VungleAdsIOSAgent_AgentHookA(VungleIOS* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

extern "C" void Skarrow_VungleAdsIOSAgent_AgentHookB(VungleIOS* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

// The facade's reset uses this to detach the handlers while the component itself lives on. The
// agent can be given handlers again later through its add methods.
extern "C" void Skarrow_VungleAdsIOSAgent_ClearHandlers(VungleIOS* self, const QorvMethod*)
{
    // The check on this first access covers the lines below, as self does not change in between.
    qorv::codegen::NullCheck(self)->noticeA = nullptr;
    self->noticeB = nullptr;
    self->viewFinished = nullptr;
    self->textNotice = nullptr;
    self->noticeC = nullptr;
}

// Raises NoticeA. The message's text is left unnamed and unused, because handlers of this event
// take no argument.
extern "C" void Skarrow_VungleAdsIOSAgent_callback_onCachedAdAvailable(VungleIOS* self, QorvString*, const QorvMethod*)
{
    // self is read while the argument is evaluated, before the first handler runs. Anything added
    // after this call must not touch self, since a handler may have destroyed it.
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(qorv::codegen::NullCheck(self)->noticeA));
}

// Raises NoticeB and drops the message's text, in the same way as the method above.
extern "C" void Skarrow_VungleAdsIOSAgent_callback_onAdStart(VungleIOS* self, QorvString*, const QorvMethod*)
{
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(qorv::codegen::NullCheck(self)->noticeB));
}

// Raises ViewFinished with the text of the message, passed on unparsed. Making sense of its
// content is left to the handlers.
extern "C" void Skarrow_VungleAdsIOSAgent_callback_onVideoViewFinished(VungleIOS* self, QorvString* text,
                                                                       const QorvMethod*)
{
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(qorv::codegen::NullCheck(self)->viewFinished),
                                       VungleTextOrEmpty(text));
}

// The agent's add and remove methods edit the lists that its message methods raise. The facade's
// Init calls the add methods through the interface slots, each with a complete list as the value;
// a single handler can be added in the same way.
extern "C" void Skarrow_VungleAdsIOSAgent_add_NoticeA(VungleIOS* self, System_Action_t* value, const QorvMethod*)
{
    SkarrowEvents::Add(qorv::codegen::NullCheck(self)->noticeA, value);
}

extern "C" void Skarrow_VungleAdsIOSAgent_remove_NoticeA(VungleIOS* self, System_Action_t* value, const QorvMethod*)
{
    SkarrowEvents::Remove(qorv::codegen::NullCheck(self)->noticeA, value);
}

extern "C" void Skarrow_VungleAdsIOSAgent_add_NoticeB(VungleIOS* self, System_Action_t* value, const QorvMethod*)
{
    SkarrowEvents::Add(qorv::codegen::NullCheck(self)->noticeB, value);
}

extern "C" void Skarrow_VungleAdsIOSAgent_remove_NoticeB(VungleIOS* self, System_Action_t* value, const QorvMethod*)
{
    SkarrowEvents::Remove(qorv::codegen::NullCheck(self)->noticeB, value);
}

extern "C" void Skarrow_VungleAdsIOSAgent_add_ViewFinished(VungleIOS* self, System_Action_1_String_t* value, const QorvMethod*)
{
    SkarrowEvents::Add(qorv::codegen::NullCheck(self)->viewFinished, value);
}

extern "C" void Skarrow_VungleAdsIOSAgent_remove_ViewFinished(VungleIOS* self, System_Action_1_String_t* value, const QorvMethod*)
{
    SkarrowEvents::Remove(qorv::codegen::NullCheck(self)->viewFinished, value);
}

extern "C" void Skarrow_VungleAdsIOSAgent_add_TextNotice(VungleIOS* self, System_Action_1_String_t* value, const QorvMethod*)
{
    SkarrowEvents::Add(qorv::codegen::NullCheck(self)->textNotice, value);
}

extern "C" void Skarrow_VungleAdsIOSAgent_remove_TextNotice(VungleIOS* self, System_Action_1_String_t* value, const QorvMethod*)
{
    SkarrowEvents::Remove(qorv::codegen::NullCheck(self)->textNotice, value);
}

extern "C" void Skarrow_VungleAdsIOSAgent_add_NoticeC(VungleIOS* self, System_Action_t* value, const QorvMethod*)
{
    SkarrowEvents::Add(qorv::codegen::NullCheck(self)->noticeC, value);
}

extern "C" void Skarrow_VungleAdsIOSAgent_remove_NoticeC(VungleIOS* self, System_Action_t* value, const QorvMethod*)
{
    SkarrowEvents::Remove(qorv::codegen::NullCheck(self)->noticeC, value);
}

// The Android agent has its own five lists, matching the iOS agent's field for field, so the
// facade can pass its handlers on through the same interface slots without knowing which agent it
// holds.
extern "C" void Skarrow_VungleAdsAndroidAgent_add_NoticeA(VungleAndroid* self, System_Action_t* value, const QorvMethod*)
{
    SkarrowEvents::Add(qorv::codegen::NullCheck(self)->noticeA, value);
}

extern "C" void Skarrow_VungleAdsAndroidAgent_remove_NoticeA(VungleAndroid* self, System_Action_t* value, const QorvMethod*)
{
    SkarrowEvents::Remove(qorv::codegen::NullCheck(self)->noticeA, value);
}

extern "C" void Skarrow_VungleAdsAndroidAgent_add_NoticeB(VungleAndroid* self, System_Action_t* value, const QorvMethod*)
{
    SkarrowEvents::Add(qorv::codegen::NullCheck(self)->noticeB, value);
}

extern "C" void Skarrow_VungleAdsAndroidAgent_remove_NoticeB(VungleAndroid* self, System_Action_t* value, const QorvMethod*)
{
    SkarrowEvents::Remove(qorv::codegen::NullCheck(self)->noticeB, value);
}

extern "C" void Skarrow_VungleAdsAndroidAgent_add_ViewFinished(VungleAndroid* self, System_Action_1_String_t* value, const QorvMethod*)
{
    SkarrowEvents::Add(qorv::codegen::NullCheck(self)->viewFinished, value);
}

extern "C" void Skarrow_VungleAdsAndroidAgent_remove_ViewFinished(VungleAndroid* self, System_Action_1_String_t* value, const QorvMethod*)
{
    SkarrowEvents::Remove(qorv::codegen::NullCheck(self)->viewFinished, value);
}

extern "C" void Skarrow_VungleAdsAndroidAgent_add_TextNotice(VungleAndroid* self, System_Action_1_String_t* value, const QorvMethod*)
{
    SkarrowEvents::Add(qorv::codegen::NullCheck(self)->textNotice, value);
}

extern "C" void Skarrow_VungleAdsAndroidAgent_remove_TextNotice(VungleAndroid* self, System_Action_1_String_t* value, const QorvMethod*)
{
    SkarrowEvents::Remove(qorv::codegen::NullCheck(self)->textNotice, value);
}

extern "C" void Skarrow_VungleAdsAndroidAgent_add_NoticeC(VungleAndroid* self, System_Action_t* value, const QorvMethod*)
{
    SkarrowEvents::Add(qorv::codegen::NullCheck(self)->noticeC, value);
}

extern "C" void Skarrow_VungleAdsAndroidAgent_remove_NoticeC(VungleAndroid* self, System_Action_t* value, const QorvMethod*)
{
    SkarrowEvents::Remove(qorv::codegen::NullCheck(self)->noticeC, value);
}

// --- VungleAdsAndroidAgent ------------------------------------------------------------------------

extern "C" VungleAndroid* Skarrow_VungleAdsAndroidAgent_Create(const QorvMethod* method)
{
    // Unlike the iOS counterpart, this makes no bridge call before creating the receiver.
    QORV_METHOD_PROLOGUE(Skarrow_VungleAdsAndroidAgent_Create);
    return VungleMakeAgent<VungleAndroid>(QORV_CLASS("Skarrow.VungleAdsAndroidAgent"),
                                          QORV_STRING("VungleAndroidReceiver"));
}

extern "C" void Skarrow_VungleAdsAndroidAgent_LogError(QorvString* message, VexelEngine_Object_t* context,
                                                      const QorvMethod*)
{
    GAME_LOG_ERROR(qorv::codegen::NewString(("VungleAdsAndroidAgent: " + VungleUtf8(message)).c_str()), context);
}

// Returns false for every appId, so the facade keeps this agent but does not count as initialised.
// CheckInitialised then logs an error and turns play and availability calls away before they get
// here, and each further Init asks this method again.
extern "C" bool Skarrow_VungleAdsAndroidAgent_Init(VungleAndroid* self, QorvString*, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    return false;
}

// Makes no bridge call; a null self is still caught, as in the iOS agent's method.
extern "C" void Skarrow_VungleAdsAndroidAgent_PlayAd(VungleAndroid* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

extern "C" void Skarrow_VungleAdsAndroidAgent_PlayAdWithOptions(VungleAndroid* self, VungleOptions*, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

// Answers false whatever the state of the agent, the same value the facade gives when it is not
// initialised.
extern "C" bool Skarrow_VungleAdsAndroidAgent_IsAdAvailable(VungleAndroid* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    return false;
}

extern "C" void Skarrow_VungleAdsAndroidAgent_AgentHookA(VungleAndroid* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

extern "C" void Skarrow_VungleAdsAndroidAgent_AgentHookB(VungleAndroid* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

// Counterpart of the iOS agent's callback_onVideoViewFinished, with the same treatment of the
// text: null becomes an empty string before the handlers see it.
extern "C" void Skarrow_VungleAdsAndroidAgent_onVideoViewFinished(VungleAndroid* self, QorvString* text, const QorvMethod*)
{
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(qorv::codegen::NullCheck(self)->viewFinished),
                                       VungleTextOrEmpty(text));
}

// Independent of Init's result: a message that arrives raises whatever handlers the agent holds,
// without consulting the facade's initialised flag.
extern "C" void Skarrow_VungleAdsAndroidAgent_onCachedAdAvailable(VungleAndroid* self, QorvString*, const QorvMethod*)
{
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(qorv::codegen::NullCheck(self)->noticeA));
}

extern "C" void Skarrow_VungleAdsAndroidAgent_onAdStart(VungleAndroid* self, QorvString*, const QorvMethod*)
{
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(qorv::codegen::NullCheck(self)->noticeB));
}

// Raises TextNotice with the message's text, again with an empty string in place of null. As in
// the other message methods, the raise has to remain the last use of self.
extern "C" void Skarrow_VungleAdsAndroidAgent_onTextNotice(VungleAndroid* self, QorvString* text, const QorvMethod*)
{
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(qorv::codegen::NullCheck(self)->textNotice),
                                       VungleTextOrEmpty(text));
}
