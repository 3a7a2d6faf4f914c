// Skarrow.TapjoyPlugin and TapjoyPluginIOS (TapjoyPlugin.decl), the offer-wall network's wrapper
// over the offer-wall video bridge (_tapjoybridge_*).
//
// A message is script code that may destroy anything, the receiver object included: each message
// method reads its handler list and raises it as its last step; the connect relay sets the state
// before it raises.
#include <string>
#include <string_view>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Platform/Plugins/BridgeEntryFunctions.h"
#include "Platform/Plugins/OfferWallVideoBridge.h"
#include "Skarrow/NativeCallbackRegistry.h"
#include "Skarrow/TapjoyNoticeHandler.h"
#include "Skarrow/TapjoyPlugin.h"
#include "Skarrow/TapjoyPluginIOS.h"
#include "Skarrow/TapjoyTextHandler.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/Component.h"
#include "Skarrow/TapjoyPlugin.usages.h"

namespace
{
using TapjoyFacade = Skarrow_TapjoyPlugin_StaticFields;
using TapjoyText = Skarrow_TapjoyTextHandler_t;
using TapjoyNotice = Skarrow_TapjoyNoticeHandler_t;
using TapjoyIOS = Skarrow_TapjoyPluginIOS_t;

// Null becomes an empty text, so the bridge call in Init gets a valid pointer for each argument
// and log messages can be joined without a test.
std::string TapjoyUtf8(QorvString* text)
{
    return text == nullptr ? std::string() : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

// Raises an event that carries text. Handlers get an empty string in place of null, so they need
// no null test of their own. The field is taken by reference and read at the moment of raising, so
// the handler list is the current one.
void TapjoyRaise(TapjoyText*& field, QorvString* text)
{
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(field), text != nullptr ? text : qorv::codegen::NewString(""));
}

// The form for events without text. Which of the two overloads runs is decided by the field's
// handler type, so a field declared with the wrong type would not compile with the call made here.
void TapjoyRaise(TapjoyNotice*& field)
{
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(field));
}

// Makes the delegate for a relay method on first use and hands out the same one afterwards. `kept`
// is a static field of the facade, which holds on to the delegate between calls.
template <class H> H* TapjoyRelay(H*& kept, QorvClass* handlerClass, const QorvMethod* target)
{
    if (kept == nullptr)
    {
        auto* handler = qorv::codegen::New<H>(handlerClass);
        // There is no target object because the relay methods are static; they find their state
        // through the class's static fields.
        qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(handler), nullptr, target);
        kept = handler;
    }
    return kept;
}
} // namespace

// The connection state is 0 while connecting, 1 when connected and 2 when not connected. It has to
// start at 2: a field left at zero would read as connecting, and Init would refuse the very first
// call.
extern "C" void Skarrow_TapjoyPlugin_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TapjoyPlugin_cctor);
    Skarrow_TapjoyPlugin_Statics(QORV_CLASS("Skarrow.TapjoyPlugin"))->connectionState = 2;
}

// True for 8, the platform for which Init makes a TapjoyPluginIOS, and for 11, on which Init
// returns without making an implementation. A true result therefore does not promise that a
// connection can be reached.
extern "C" bool Skarrow_TapjoyPlugin_IsSupportedPlatform(const QorvMethod*)
{
    const int32_t platform = VexelEngine_Application_get_platform_Wrapper(nullptr);
    return platform == 8 || platform == 11;
}

// Needs both a receiver and state 1. The operations below rely on this: once it is true they pass
// the implementation on without a null test of their own.
extern "C" bool Skarrow_TapjoyPlugin_IsConnected(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TapjoyPlugin_IsConnected);
    TapjoyFacade* facade = Skarrow_TapjoyPlugin_Statics(QORV_CLASS("Skarrow.TapjoyPlugin"));
    return facade->implementation != nullptr && facade->connectionState == 1;
}

// Gives the raw state, which tells connecting (0) from not connected (2); IsConnected is false for
// both.
extern "C" int32_t Skarrow_TapjoyPlugin_get_ConnectionState(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TapjoyPlugin_get_ConnectionState);
    return Skarrow_TapjoyPlugin_Statics(QORV_CLASS("Skarrow.TapjoyPlugin"))->connectionState;
}

// A second Init after a failed connection reuses the implementation and its relays and connects
// again. The Android implementation is not part of this system: on platform 11 the state stays
// Connecting.
extern "C" void Skarrow_TapjoyPlugin_Init(QorvString* appId, QorvString* sdkKey, QorvString* videoPlacement,
                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TapjoyPlugin_Init);
    TapjoyFacade* facade = Skarrow_TapjoyPlugin_Statics(QORV_CLASS("Skarrow.TapjoyPlugin"));
    // State 0 refuses a second Init while the first still waits for its answer. State 2, the start
    // value and the one RelayConnect sets after a failure, lets the call through.
    if (facade->connectionState == 0 || Skarrow_TapjoyPlugin_IsConnected(nullptr))
    {
        Skarrow_TapjoyPlugin_LogError(QORV_STRING("a connection is under way or made"), nullptr, nullptr);
        return;
    }
    // Set before the bridge is called, so that an answer arriving during that call is not
    // overwritten afterwards and an Init made from inside it is refused.
    facade->connectionState = 0;
    // The receiver is made once. A later Init skips this whole block and goes straight to the
    // connect call at the end.
    if (facade->implementation == nullptr)
    {
        const int32_t platform = VexelEngine_Application_get_platform_Wrapper(nullptr);
        if (platform == 11)
            return;
        // The platform is logged as its number: on platform 7 the message ends with "this
        // platform: 7".
        if (platform != 8)
        {
            QorvString* platformName = qorv::codegen::NewString(std::to_string(platform).c_str());
            Skarrow_TapjoyPlugin_LogError(
                qorv::codegen::NewString(
                    ("the offer-wall network does not serve this platform: " + TapjoyUtf8(platformName)).c_str()),
                nullptr, nullptr);
            return;
        }
        TapjoyIOS* made = Skarrow_TapjoyPluginIOS_CreateInstance(nullptr);
        // CreateInstance gives null when the component it got back is not a TapjoyPluginIOS.
        // Nothing is stored then, so the implementation stays null.
        if (made == nullptr)
        {
            Skarrow_TapjoyPlugin_LogError(QORV_STRING("the receiver object could not be made"), nullptr, nullptr);
            return;
        }
        facade->implementation = made;
    // From here on each event of the receiver is joined to the facade method that passes it on.
    // This belongs inside the block for a new receiver: done on every Init, it would add the same
    // relay again and one message would reach the game's handlers twice. It also comes before the
    // connect call, since an answer that arrived earlier would find no relay and the state would
    // stay at 0.
    Skarrow_TapjoyPluginIOS_AddConnect(made, TapjoyRelay(facade->relayConnect, QORV_CLASS("Skarrow.TapjoyTextHandler"),
                                                     QORV_METHOD("Skarrow.TapjoyPlugin::RelayConnect")), nullptr);
    // The handler class, the relay field and the relay method must agree: a text handler goes with
    // a relay that takes a string, a notice handler with one that takes nothing. The compiler
    // checks the field's type, but not the class and method looked up by name.
    Skarrow_TapjoyPluginIOS_AddFullScreenAdResponse(made, TapjoyRelay(facade->relayFullScreenAdResponse, QORV_CLASS("Skarrow.TapjoyTextHandler"),
                                                     QORV_METHOD("Skarrow.TapjoyPlugin::RelayFullScreenAdResponse")), nullptr);
    Skarrow_TapjoyPluginIOS_AddCurrencyNotice(made, TapjoyRelay(facade->relayCurrencyNotice, QORV_CLASS("Skarrow.TapjoyTextHandler"),
                                                     QORV_METHOD("Skarrow.TapjoyPlugin::RelayCurrencyNotice")), nullptr);
    Skarrow_TapjoyPluginIOS_AddBalanceResponse(made, TapjoyRelay(facade->relayBalanceResponse, QORV_CLASS("Skarrow.TapjoyTextHandler"),
                                                     QORV_METHOD("Skarrow.TapjoyPlugin::RelayBalanceResponse")), nullptr);
    // A balance failure is a notice without text, hence the other handler class.
    Skarrow_TapjoyPluginIOS_AddBalanceFailure(made, TapjoyRelay(facade->relayBalanceFailure, QORV_CLASS("Skarrow.TapjoyNoticeHandler"),
                                                     QORV_METHOD("Skarrow.TapjoyPlugin::RelayBalanceFailure")), nullptr);
    Skarrow_TapjoyPluginIOS_AddSpendResponse(made, TapjoyRelay(facade->relaySpendResponse, QORV_CLASS("Skarrow.TapjoyTextHandler"),
                                                     QORV_METHOD("Skarrow.TapjoyPlugin::RelaySpendResponse")), nullptr);
    // Spending follows the same split as the balance: the response carries text and the failure
    // does not.
    Skarrow_TapjoyPluginIOS_AddSpendFailure(made, TapjoyRelay(facade->relaySpendFailure, QORV_CLASS("Skarrow.TapjoyNoticeHandler"),
                                                     QORV_METHOD("Skarrow.TapjoyPlugin::RelaySpendFailure")), nullptr);
    // The four view events, will appear, did appear, will disappear and did disappear, all carry
    // text.
    Skarrow_TapjoyPluginIOS_AddViewWillAppear(made, TapjoyRelay(facade->relayViewWillAppear, QORV_CLASS("Skarrow.TapjoyTextHandler"),
                                                     QORV_METHOD("Skarrow.TapjoyPlugin::RelayViewWillAppear")), nullptr);
    Skarrow_TapjoyPluginIOS_AddViewDidAppear(made, TapjoyRelay(facade->relayViewDidAppear, QORV_CLASS("Skarrow.TapjoyTextHandler"),
                                                     QORV_METHOD("Skarrow.TapjoyPlugin::RelayViewDidAppear")), nullptr);
    Skarrow_TapjoyPluginIOS_AddViewWillDisappear(made, TapjoyRelay(facade->relayViewWillDisappear, QORV_CLASS("Skarrow.TapjoyTextHandler"),
                                                     QORV_METHOD("Skarrow.TapjoyPlugin::RelayViewWillDisappear")), nullptr);
    Skarrow_TapjoyPluginIOS_AddViewDidDisappear(made, TapjoyRelay(facade->relayViewDidDisappear, QORV_CLASS("Skarrow.TapjoyTextHandler"),
                                                     QORV_METHOD("Skarrow.TapjoyPlugin::RelayViewDidDisappear")), nullptr);
    // Of the three video events the start and the completion are notices, while the error between
    // them carries text.
    Skarrow_TapjoyPluginIOS_AddVideoAdStart(made, TapjoyRelay(facade->relayVideoAdStart, QORV_CLASS("Skarrow.TapjoyNoticeHandler"),
                                                     QORV_METHOD("Skarrow.TapjoyPlugin::RelayVideoAdStart")), nullptr);
    Skarrow_TapjoyPluginIOS_AddVideoAdError(made, TapjoyRelay(facade->relayVideoAdError, QORV_CLASS("Skarrow.TapjoyTextHandler"),
                                                     QORV_METHOD("Skarrow.TapjoyPlugin::RelayVideoAdError")), nullptr);
    Skarrow_TapjoyPluginIOS_AddVideoAdCompleted(made, TapjoyRelay(facade->relayVideoAdCompleted, QORV_CLASS("Skarrow.TapjoyNoticeHandler"),
                                                     QORV_METHOD("Skarrow.TapjoyPlugin::RelayVideoAdCompleted")), nullptr);
    }
    // Reached with a new receiver as well as a kept one. The call gives no result; the outcome
    // comes back as a message to callback_onConnect, which raises the receiver's event and so runs
    // RelayConnect.
    Skarrow_TapjoyPluginIOS_Init(facade->implementation, appId, sdkKey, videoPlacement, nullptr);
}

extern "C" void Skarrow_TapjoyPlugin_GetVideoAd(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TapjoyPlugin_GetVideoAd);
    // Without a connection the request is dropped with no log entry and no event, so a caller
    // waiting for an answer should ask IsConnected first.
    if (Skarrow_TapjoyPlugin_IsConnected(nullptr))
        Skarrow_TapjoyPluginIOS_GetVideoAd(Skarrow_TapjoyPlugin_Statics(QORV_CLASS("Skarrow.TapjoyPlugin"))->implementation,
                                           nullptr);
}

extern "C" void Skarrow_TapjoyPlugin_ShowVideoAd(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TapjoyPlugin_ShowVideoAd);
    // The same guard as GetVideoAd: a call made too early has no effect and is not repeated once
    // the connection is there.
    if (Skarrow_TapjoyPlugin_IsConnected(nullptr))
        Skarrow_TapjoyPluginIOS_ShowVideoAd(
            Skarrow_TapjoyPlugin_Statics(QORV_CLASS("Skarrow.TapjoyPlugin"))->implementation, nullptr);
}

extern "C" void Skarrow_TapjoyPlugin_GetCurrencyBalance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TapjoyPlugin_GetCurrencyBalance);
    // The balance would come back through OnBalanceResponse or OnBalanceFailure, not as a result.
    // The iPhone implementation does nothing with the call, so neither event follows from it
    // there.
    if (Skarrow_TapjoyPlugin_IsConnected(nullptr))
        Skarrow_TapjoyPluginIOS_GetCurrencyBalance(
            Skarrow_TapjoyPlugin_Statics(QORV_CLASS("Skarrow.TapjoyPlugin"))->implementation, nullptr);
}

extern "C" void Skarrow_TapjoyPlugin_SpendCurrency(int32_t amount, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TapjoyPlugin_SpendCurrency);
    // The amount is handed on as given, with no check on its sign or size. Like the balance
    // request, this ends in an empty operation on the iPhone.
    if (Skarrow_TapjoyPlugin_IsConnected(nullptr))
        Skarrow_TapjoyPluginIOS_SpendCurrency(
            Skarrow_TapjoyPlugin_Statics(QORV_CLASS("Skarrow.TapjoyPlugin"))->implementation, amount, nullptr);
}

// Puts the class name in front, so these lines can be told from those of TapjoyPluginIOS. A null
// message logs the prefix alone.
extern "C" void Skarrow_TapjoyPlugin_LogError(QorvString* message, VexelEngine_Object_t* context, const QorvMethod*)
{
    GAME_LOG_ERROR(qorv::codegen::NewString(("TapjoyPlugin: " + TapjoyUtf8(message)).c_str()), context);
}

extern "C" void Skarrow_TapjoyPlugin_ResetForTests(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TapjoyPlugin_ResetForTests);
    TapjoyFacade* facade = Skarrow_TapjoyPlugin_Statics(QORV_CLASS("Skarrow.TapjoyPlugin"));
    // Done first, while the receiver can still be reached through the facade. The receiver object
    // itself is not destroyed here, so a late message to it could otherwise pass through the
    // relays and change the state of the next test.
    if (TapjoyIOS* receiver = facade->implementation)
        Skarrow_TapjoyPluginIOS_ClearHandlers(receiver, nullptr);
    OfferWallStandIn::Reset();
    // With the implementation gone, the next Init makes a new receiver and joins the relays to it
    // again.
    facade->implementation = nullptr;
    // The same value the static constructor sets, so that Init is accepted again.
    facade->connectionState = 2;
    // All fourteen public events lose their handlers. The relay delegates are left alone: they
    // hold no object and TapjoyRelay reuses them for the next receiver. An event added to the
    // facade needs a line here and one in ClearHandlers.
    facade->onConnect = nullptr;
    facade->onFullScreenAdResponse = nullptr;
    facade->onCurrencyNotice = nullptr;
    facade->onBalanceResponse = nullptr;
    facade->onBalanceFailure = nullptr;
    facade->onSpendResponse = nullptr;
    facade->onSpendFailure = nullptr;
    facade->onViewWillAppear = nullptr;
    facade->onViewDidAppear = nullptr;
    facade->onViewWillDisappear = nullptr;
    facade->onViewDidDisappear = nullptr;
    facade->onVideoAdStart = nullptr;
    facade->onVideoAdError = nullptr;
    facade->onVideoAdCompleted = nullptr;
}

// The state changes before the handlers run, so they see IsConnected already updated.
extern "C" void Skarrow_TapjoyPlugin_RelayConnect(QorvString* text, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TapjoyPlugin_RelayConnect);
    TapjoyFacade* facade = Skarrow_TapjoyPlugin_Statics(QORV_CLASS("Skarrow.TapjoyPlugin"));
    // The comparison is exact: "success" connects, while "Success", "success " and null all count
    // as a failure.
    const bool success = text != nullptr && std::u16string_view(text->chars, size_t(text->length)) == u"success";
    // A failure gives 2 and not 0, which is what allows Init to be called again.
    facade->connectionState = success ? 1 : 2;
    // Handlers get the text for a failure too, so one handler serves both outcomes and can ask
    // IsConnected which it was.
    TapjoyRaise(facade->onConnect, text);
}

extern "C" void Skarrow_TapjoyPlugin_RelayFullScreenAdResponse(QorvString* text, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TapjoyPlugin_RelayFullScreenAdResponse);
    // Like the relays that follow, this passes the receiver's event on to the facade's event of
    // the same name and leaves the connection state alone.
    TapjoyRaise(Skarrow_TapjoyPlugin_Statics(QORV_CLASS("Skarrow.TapjoyPlugin"))->onFullScreenAdResponse, text);
}

extern "C" void Skarrow_TapjoyPlugin_RelayCurrencyNotice(QorvString* text, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TapjoyPlugin_RelayCurrencyNotice);
    // The game's handlers sit on the facade and not on the receiver, so they stay subscribed
    // whichever receiver sent the text.
    TapjoyRaise(Skarrow_TapjoyPlugin_Statics(QORV_CLASS("Skarrow.TapjoyPlugin"))->onCurrencyNotice, text);
}

extern "C" void Skarrow_TapjoyPlugin_RelayBalanceResponse(QorvString* text, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TapjoyPlugin_RelayBalanceResponse);
    // The text is passed on unread; turning it into a number is left to the handler.
    TapjoyRaise(Skarrow_TapjoyPlugin_Statics(QORV_CLASS("Skarrow.TapjoyPlugin"))->onBalanceResponse, text);
}

extern "C" void Skarrow_TapjoyPlugin_RelayBalanceFailure(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TapjoyPlugin_RelayBalanceFailure);
    // Carries no reason for the failure, since the notice form takes no text.
    TapjoyRaise(Skarrow_TapjoyPlugin_Statics(QORV_CLASS("Skarrow.TapjoyPlugin"))->onBalanceFailure);
}

extern "C" void Skarrow_TapjoyPlugin_RelaySpendResponse(QorvString* text, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TapjoyPlugin_RelaySpendResponse);
    // Raised for a spend response whatever its text says; the content is not examined here.
    TapjoyRaise(Skarrow_TapjoyPlugin_Statics(QORV_CLASS("Skarrow.TapjoyPlugin"))->onSpendResponse, text);
}

extern "C" void Skarrow_TapjoyPlugin_RelaySpendFailure(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TapjoyPlugin_RelaySpendFailure);
    // The counterpart of RelaySpendResponse; the handler learns that spending failed and nothing
    // more.
    TapjoyRaise(Skarrow_TapjoyPlugin_Statics(QORV_CLASS("Skarrow.TapjoyPlugin"))->onSpendFailure);
}

extern "C" void Skarrow_TapjoyPlugin_RelayViewWillAppear(QorvString* text, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TapjoyPlugin_RelayViewWillAppear);
    // The first of four relays that follow a view through its life. Each is independent: no order
    // among them is enforced or remembered here.
    TapjoyRaise(Skarrow_TapjoyPlugin_Statics(QORV_CLASS("Skarrow.TapjoyPlugin"))->onViewWillAppear, text);
}

extern "C" void Skarrow_TapjoyPlugin_RelayViewDidAppear(QorvString* text, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TapjoyPlugin_RelayViewDidAppear);
    // A null text from the receiver has already become an empty string there, so the same
    // replacement in TapjoyRaise matters here just for a direct call.
    TapjoyRaise(Skarrow_TapjoyPlugin_Statics(QORV_CLASS("Skarrow.TapjoyPlugin"))->onViewDidAppear, text);
}

extern "C" void Skarrow_TapjoyPlugin_RelayViewWillDisappear(QorvString* text, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TapjoyPlugin_RelayViewWillDisappear);
    // Handlers run before this method returns, so slow work in one of them holds up the message
    // that caused it.
    TapjoyRaise(Skarrow_TapjoyPlugin_Statics(QORV_CLASS("Skarrow.TapjoyPlugin"))->onViewWillDisappear, text);
}

extern "C" void Skarrow_TapjoyPlugin_RelayViewDidDisappear(QorvString* text, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TapjoyPlugin_RelayViewDidDisappear);
    // The last of the view events. No state is kept about whether a view is open, so a handler
    // that needs to know has to track it.
    TapjoyRaise(Skarrow_TapjoyPlugin_Statics(QORV_CLASS("Skarrow.TapjoyPlugin"))->onViewDidDisappear, text);
}

extern "C" void Skarrow_TapjoyPlugin_RelayVideoAdStart(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TapjoyPlugin_RelayVideoAdStart);
    // Uses the overload without text, as the field is a notice handler.
    TapjoyRaise(Skarrow_TapjoyPlugin_Statics(QORV_CLASS("Skarrow.TapjoyPlugin"))->onVideoAdStart);
}

extern "C" void Skarrow_TapjoyPlugin_RelayVideoAdError(QorvString* text, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TapjoyPlugin_RelayVideoAdError);
    // The error text is passed on but not logged here, so without a handler it leaves no trace in
    // this class.
    TapjoyRaise(Skarrow_TapjoyPlugin_Statics(QORV_CLASS("Skarrow.TapjoyPlugin"))->onVideoAdError, text);
}

extern "C" void Skarrow_TapjoyPlugin_RelayVideoAdCompleted(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TapjoyPlugin_RelayVideoAdCompleted);
    // Says that the video completed and nothing about a reward; the notice has no data to carry
    // one.
    TapjoyRaise(Skarrow_TapjoyPlugin_Statics(QORV_CLASS("Skarrow.TapjoyPlugin"))->onVideoAdCompleted);
}

// --- the facade's events ---

extern "C" void Skarrow_TapjoyPlugin_add_OnConnect(Skarrow_TapjoyTextHandler_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TapjoyPlugin_add_OnConnect);
    // The handler lists are static, so a handler can be added before Init. For this event it
    // should be: the answer is raised once when it arrives and not repeated for a handler added
    // later, which would have to read the state instead.
    SkarrowEvents::Add(Skarrow_TapjoyPlugin_Statics(QORV_CLASS("Skarrow.TapjoyPlugin"))->onConnect, value);
}

extern "C" void Skarrow_TapjoyPlugin_remove_OnConnect(Skarrow_TapjoyTextHandler_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TapjoyPlugin_remove_OnConnect);
    // Changes the facade's list alone. The relay on the receiver stays in place, so the connection
    // state is still updated when no handler is left.
    SkarrowEvents::Remove(Skarrow_TapjoyPlugin_Statics(QORV_CLASS("Skarrow.TapjoyPlugin"))->onConnect, value);
}

extern "C" void Skarrow_TapjoyPlugin_add_OnFullScreenAdResponse(Skarrow_TapjoyTextHandler_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TapjoyPlugin_add_OnFullScreenAdResponse);
    // Takes a text handler; the text is what the receiver got in
    // callback_onGetFullScreenAdResponse.
    SkarrowEvents::Add(Skarrow_TapjoyPlugin_Statics(QORV_CLASS("Skarrow.TapjoyPlugin"))->onFullScreenAdResponse, value);
}

extern "C" void Skarrow_TapjoyPlugin_remove_OnFullScreenAdResponse(Skarrow_TapjoyTextHandler_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TapjoyPlugin_remove_OnFullScreenAdResponse);
    SkarrowEvents::Remove(Skarrow_TapjoyPlugin_Statics(QORV_CLASS("Skarrow.TapjoyPlugin"))->onFullScreenAdResponse, value);
}

extern "C" void Skarrow_TapjoyPlugin_add_OnCurrencyNotice(Skarrow_TapjoyTextHandler_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TapjoyPlugin_add_OnCurrencyNotice);
    // The handler stays until it is removed or ResetForTests clears the list. A second Init does
    // not drop it, as Init leaves the public events alone.
    SkarrowEvents::Add(Skarrow_TapjoyPlugin_Statics(QORV_CLASS("Skarrow.TapjoyPlugin"))->onCurrencyNotice, value);
}

extern "C" void Skarrow_TapjoyPlugin_remove_OnCurrencyNotice(Skarrow_TapjoyTextHandler_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TapjoyPlugin_remove_OnCurrencyNotice);
    SkarrowEvents::Remove(Skarrow_TapjoyPlugin_Statics(QORV_CLASS("Skarrow.TapjoyPlugin"))->onCurrencyNotice, value);
}

extern "C" void Skarrow_TapjoyPlugin_add_OnBalanceResponse(Skarrow_TapjoyTextHandler_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TapjoyPlugin_add_OnBalanceResponse);
    // GetCurrencyBalance returns nothing, so this event is the way to receive a balance.
    SkarrowEvents::Add(Skarrow_TapjoyPlugin_Statics(QORV_CLASS("Skarrow.TapjoyPlugin"))->onBalanceResponse, value);
}

extern "C" void Skarrow_TapjoyPlugin_remove_OnBalanceResponse(Skarrow_TapjoyTextHandler_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TapjoyPlugin_remove_OnBalanceResponse);
    SkarrowEvents::Remove(Skarrow_TapjoyPlugin_Statics(QORV_CLASS("Skarrow.TapjoyPlugin"))->onBalanceResponse, value);
}

extern "C" void Skarrow_TapjoyPlugin_add_OnBalanceFailure(Skarrow_TapjoyNoticeHandler_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TapjoyPlugin_add_OnBalanceFailure);
    // A notice handler, unlike the one for the response; the two cannot share one delegate.
    SkarrowEvents::Add(Skarrow_TapjoyPlugin_Statics(QORV_CLASS("Skarrow.TapjoyPlugin"))->onBalanceFailure, value);
}

extern "C" void Skarrow_TapjoyPlugin_remove_OnBalanceFailure(Skarrow_TapjoyNoticeHandler_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TapjoyPlugin_remove_OnBalanceFailure);
    // Usually paired with removing the OnBalanceResponse handler, as the two outcomes are separate
    // events with separate lists.
    SkarrowEvents::Remove(Skarrow_TapjoyPlugin_Statics(QORV_CLASS("Skarrow.TapjoyPlugin"))->onBalanceFailure, value);
}

extern "C" void Skarrow_TapjoyPlugin_add_OnSpendResponse(Skarrow_TapjoyTextHandler_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TapjoyPlugin_add_OnSpendResponse);
    // The text does not say which SpendCurrency call it belongs to unless the sender put that in;
    // nothing here links a response to a request.
    SkarrowEvents::Add(Skarrow_TapjoyPlugin_Statics(QORV_CLASS("Skarrow.TapjoyPlugin"))->onSpendResponse, value);
}

extern "C" void Skarrow_TapjoyPlugin_remove_OnSpendResponse(Skarrow_TapjoyTextHandler_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TapjoyPlugin_remove_OnSpendResponse);
    SkarrowEvents::Remove(Skarrow_TapjoyPlugin_Statics(QORV_CLASS("Skarrow.TapjoyPlugin"))->onSpendResponse, value);
}

extern "C" void Skarrow_TapjoyPlugin_add_OnSpendFailure(Skarrow_TapjoyNoticeHandler_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TapjoyPlugin_add_OnSpendFailure);
    // Raised from the receiver's callback_onSpendCurrencyFailure, which drops the text it was
    // given.
    SkarrowEvents::Add(Skarrow_TapjoyPlugin_Statics(QORV_CLASS("Skarrow.TapjoyPlugin"))->onSpendFailure, value);
}

extern "C" void Skarrow_TapjoyPlugin_remove_OnSpendFailure(Skarrow_TapjoyNoticeHandler_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TapjoyPlugin_remove_OnSpendFailure);
    SkarrowEvents::Remove(Skarrow_TapjoyPlugin_Statics(QORV_CLASS("Skarrow.TapjoyPlugin"))->onSpendFailure, value);
}

extern "C" void Skarrow_TapjoyPlugin_add_OnViewWillAppear(Skarrow_TapjoyTextHandler_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TapjoyPlugin_add_OnViewWillAppear);
    // Works with or without a connection; adding a handler does not test the state.
    SkarrowEvents::Add(Skarrow_TapjoyPlugin_Statics(QORV_CLASS("Skarrow.TapjoyPlugin"))->onViewWillAppear, value);
}

extern "C" void Skarrow_TapjoyPlugin_remove_OnViewWillAppear(Skarrow_TapjoyTextHandler_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TapjoyPlugin_remove_OnViewWillAppear);
    SkarrowEvents::Remove(Skarrow_TapjoyPlugin_Statics(QORV_CLASS("Skarrow.TapjoyPlugin"))->onViewWillAppear, value);
}

extern "C" void Skarrow_TapjoyPlugin_add_OnViewDidAppear(Skarrow_TapjoyTextHandler_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TapjoyPlugin_add_OnViewDidAppear);
    // Separate from OnViewWillAppear, so a handler that needs both moments has to be added to both
    // events.
    SkarrowEvents::Add(Skarrow_TapjoyPlugin_Statics(QORV_CLASS("Skarrow.TapjoyPlugin"))->onViewDidAppear, value);
}

extern "C" void Skarrow_TapjoyPlugin_remove_OnViewDidAppear(Skarrow_TapjoyTextHandler_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TapjoyPlugin_remove_OnViewDidAppear);
    SkarrowEvents::Remove(Skarrow_TapjoyPlugin_Statics(QORV_CLASS("Skarrow.TapjoyPlugin"))->onViewDidAppear, value);
}

extern "C" void Skarrow_TapjoyPlugin_add_OnViewWillDisappear(Skarrow_TapjoyTextHandler_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TapjoyPlugin_add_OnViewWillDisappear);
    // Pairs with OnViewWillAppear: what a handler pauses in one it can resume in the other, or in
    // OnViewDidDisappear.
    SkarrowEvents::Add(Skarrow_TapjoyPlugin_Statics(QORV_CLASS("Skarrow.TapjoyPlugin"))->onViewWillDisappear, value);
}

extern "C" void Skarrow_TapjoyPlugin_remove_OnViewWillDisappear(Skarrow_TapjoyTextHandler_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TapjoyPlugin_remove_OnViewWillDisappear);
    SkarrowEvents::Remove(Skarrow_TapjoyPlugin_Statics(QORV_CLASS("Skarrow.TapjoyPlugin"))->onViewWillDisappear, value);
}

extern "C" void Skarrow_TapjoyPlugin_add_OnViewDidDisappear(Skarrow_TapjoyTextHandler_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TapjoyPlugin_add_OnViewDidDisappear);
    // The handler list outlives the object that added to it, so an object with a shorter life
    // should remove its handler before it goes.
    SkarrowEvents::Add(Skarrow_TapjoyPlugin_Statics(QORV_CLASS("Skarrow.TapjoyPlugin"))->onViewDidDisappear, value);
}

extern "C" void Skarrow_TapjoyPlugin_remove_OnViewDidDisappear(Skarrow_TapjoyTextHandler_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TapjoyPlugin_remove_OnViewDidDisappear);
    SkarrowEvents::Remove(Skarrow_TapjoyPlugin_Statics(QORV_CLASS("Skarrow.TapjoyPlugin"))->onViewDidDisappear, value);
}

extern "C" void Skarrow_TapjoyPlugin_add_OnVideoAdStart(Skarrow_TapjoyNoticeHandler_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TapjoyPlugin_add_OnVideoAdStart);
    // A notice handler: the start of a video comes without text.
    SkarrowEvents::Add(Skarrow_TapjoyPlugin_Statics(QORV_CLASS("Skarrow.TapjoyPlugin"))->onVideoAdStart, value);
}

extern "C" void Skarrow_TapjoyPlugin_remove_OnVideoAdStart(Skarrow_TapjoyNoticeHandler_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TapjoyPlugin_remove_OnVideoAdStart);
    SkarrowEvents::Remove(Skarrow_TapjoyPlugin_Statics(QORV_CLASS("Skarrow.TapjoyPlugin"))->onVideoAdStart, value);
}

extern "C" void Skarrow_TapjoyPlugin_add_OnVideoAdError(Skarrow_TapjoyTextHandler_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TapjoyPlugin_add_OnVideoAdError);
    // The one video event with text, which holds the error as the receiver got it.
    SkarrowEvents::Add(Skarrow_TapjoyPlugin_Statics(QORV_CLASS("Skarrow.TapjoyPlugin"))->onVideoAdError, value);
}

extern "C" void Skarrow_TapjoyPlugin_remove_OnVideoAdError(Skarrow_TapjoyTextHandler_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TapjoyPlugin_remove_OnVideoAdError);
    SkarrowEvents::Remove(Skarrow_TapjoyPlugin_Statics(QORV_CLASS("Skarrow.TapjoyPlugin"))->onVideoAdError, value);
}

extern "C" void Skarrow_TapjoyPlugin_add_OnVideoAdCompleted(Skarrow_TapjoyNoticeHandler_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TapjoyPlugin_add_OnVideoAdCompleted);
    // A notice handler; the receiver drops the text of the completion message before this event is
    // raised.
    SkarrowEvents::Add(Skarrow_TapjoyPlugin_Statics(QORV_CLASS("Skarrow.TapjoyPlugin"))->onVideoAdCompleted, value);
}

extern "C" void Skarrow_TapjoyPlugin_remove_OnVideoAdCompleted(Skarrow_TapjoyNoticeHandler_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TapjoyPlugin_remove_OnVideoAdCompleted);
    SkarrowEvents::Remove(Skarrow_TapjoyPlugin_Statics(QORV_CLASS("Skarrow.TapjoyPlugin"))->onVideoAdCompleted, value);
}

// --- TapjoyPluginIOS ----------------------------------------------------------------------------

// Neither the platform nor an existing receiver object is tested.
extern "C" Skarrow_TapjoyPluginIOS_t* Skarrow_TapjoyPluginIOS_CreateInstance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TapjoyPluginIOS_CreateInstance);
    // Turns the bridge's debug mode off before the receiver exists, and so before any connect call
    // made through Init.
    _tapjoybridge_setDebugEnabled(0);
    QorvClass* receiverClass = QORV_CLASS("Skarrow.TapjoyPluginIOS");
    // The registry takes a managed type object and not the runtime class, hence the two
    // conversions.
    auto* type = reinterpret_cast<System_Type_t*>(
        qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(receiverClass)));
    // The object is named "TapJoyIOSReceiver", with a capital J that the class name does not have.
    // Code that looks the object up by name must use this spelling.
    VexelEngine_Component_t* added = Skarrow_NativeCallbackRegistry_CreateHiddenComponent(
        type, QORV_STRING("TapJoyIOSReceiver"), true, QORV_METHOD("Skarrow.NativeCallbackRegistry::CreateHiddenComponent"));
    // The registry returns a general component. The type test gives null for anything that is not
    // the receiver, and Init reports that as an error.
    return qorv::codegen::IsInst<TapjoyIOS>(added, receiverClass);
}

extern "C" void Skarrow_TapjoyPluginIOS_Init(TapjoyIOS* self, QorvString* appId, QorvString* sdkKey,
                                             QorvString* videoPlacement, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // The three converted texts are temporaries that live until the end of this statement, so the
    // pointers are good for the duration of the call and no longer. A null argument reaches the
    // bridge as an empty text, not as a null pointer.
    _tapjoybridge_init(TapjoyUtf8(appId).c_str(), TapjoyUtf8(sdkKey).c_str(), TapjoyUtf8(videoPlacement).c_str());
}

extern "C" void Skarrow_TapjoyPluginIOS_GetVideoAd(TapjoyIOS* self, const QorvMethod*)
{
    // The bridge function takes no receiver, so `self` is tested purely to make a call on a null
    // object fail as an instance method should.
    qorv::codegen::NullCheck(self);
    _tapjoybridge_getVideoAd();
}

extern "C" void Skarrow_TapjoyPluginIOS_ShowVideoAd(TapjoyIOS* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // Nothing comes back from the call itself; what happens to the view and the video is reported
    // through the callback messages.
    _tapjoybridge_showVideoAd();
}

// The currency operations have no bridge function on the iPhone.
extern "C" void Skarrow_TapjoyPluginIOS_GetCurrencyBalance(TapjoyIOS* self, const QorvMethod*)
{
    // The null test is kept so that the method behaves like its neighbours on a null receiver. No
    // response or failure event is raised.
    qorv::codegen::NullCheck(self);
}

extern "C" void Skarrow_TapjoyPluginIOS_SpendCurrency(TapjoyIOS* self, int32_t, const QorvMethod*)
{
    // The amount has no name because it is not used: nothing is spent and no event reports it.
    qorv::codegen::NullCheck(self);
}

// The twin of the facade's LogError with another prefix, which shows in the log which of the two
// classes spoke.
extern "C" void Skarrow_TapjoyPluginIOS_LogError(QorvString* message, VexelEngine_Object_t* context, const QorvMethod*)
{
    GAME_LOG_ERROR(qorv::codegen::NewString(("TapjoyPluginIOS: " + TapjoyUtf8(message)).c_str()), context);
}

extern "C" void Skarrow_TapjoyPluginIOS_ClearHandlers(TapjoyIOS* self, const QorvMethod*)
{
    // Drops the facade's relays together with any other handler, so messages to this receiver no
    // longer reach the facade. Init adds the relays again just for a receiver it has made itself,
    // so whoever calls this should also let go of the implementation, as ResetForTests does.
    qorv::codegen::NullCheck(self);
    self->onConnect = nullptr;
    self->onFullScreenAdResponse = nullptr;
    self->onCurrencyNotice = nullptr;
    self->onBalanceResponse = nullptr;
    self->onBalanceFailure = nullptr;
    self->onSpendResponse = nullptr;
    self->onSpendFailure = nullptr;
    self->onViewWillAppear = nullptr;
    self->onViewDidAppear = nullptr;
    self->onViewWillDisappear = nullptr;
    self->onViewDidDisappear = nullptr;
    self->onVideoAdStart = nullptr;
    self->onVideoAdError = nullptr;
    self->onVideoAdCompleted = nullptr;
}

// The handler joins those already there. Init passes the facade's RelayConnect here, and without
// that relay the connection state would not leave 0.
extern "C" void Skarrow_TapjoyPluginIOS_AddConnect(TapjoyIOS* self, Skarrow_TapjoyTextHandler_t* handler, const QorvMethod*)
{
    SkarrowEvents::Add(qorv::codegen::NullCheck(self)->onConnect, handler);
}

extern "C" void Skarrow_TapjoyPluginIOS_AddFullScreenAdResponse(TapjoyIOS* self, Skarrow_TapjoyTextHandler_t* handler, const QorvMethod*)
{
    // The receiver has its own event fields, with the same names as the facade's. This fills the
    // receiver's field, not the static one.
    SkarrowEvents::Add(qorv::codegen::NullCheck(self)->onFullScreenAdResponse, handler);
}

extern "C" void Skarrow_TapjoyPluginIOS_AddCurrencyNotice(TapjoyIOS* self, Skarrow_TapjoyTextHandler_t* handler, const QorvMethod*)
{
    // Adding does not look for duplicates here, so Init takes care to call these methods once for
    // each receiver.
    SkarrowEvents::Add(qorv::codegen::NullCheck(self)->onCurrencyNotice, handler);
}

extern "C" void Skarrow_TapjoyPluginIOS_AddBalanceResponse(TapjoyIOS* self, Skarrow_TapjoyTextHandler_t* handler, const QorvMethod*)
{
    // A text handler, in line with the string the balance relay takes.
    SkarrowEvents::Add(qorv::codegen::NullCheck(self)->onBalanceResponse, handler);
}

extern "C" void Skarrow_TapjoyPluginIOS_AddBalanceFailure(TapjoyIOS* self, Skarrow_TapjoyNoticeHandler_t* handler, const QorvMethod*)
{
    // A notice handler, since a balance failure has no text to hand on.
    SkarrowEvents::Add(qorv::codegen::NullCheck(self)->onBalanceFailure, handler);
}

extern "C" void Skarrow_TapjoyPluginIOS_AddSpendResponse(TapjoyIOS* self, Skarrow_TapjoyTextHandler_t* handler, const QorvMethod*)
{
    // Joined to callback_onSpendCurrencyResponse, the message that raises this field.
    SkarrowEvents::Add(qorv::codegen::NullCheck(self)->onSpendResponse, handler);
}

extern "C" void Skarrow_TapjoyPluginIOS_AddSpendFailure(TapjoyIOS* self, Skarrow_TapjoyNoticeHandler_t* handler, const QorvMethod*)
{
    // Joined to callback_onSpendCurrencyFailure, which raises this field without text.
    SkarrowEvents::Add(qorv::codegen::NullCheck(self)->onSpendFailure, handler);
}

extern "C" void Skarrow_TapjoyPluginIOS_AddViewWillAppear(TapjoyIOS* self, Skarrow_TapjoyTextHandler_t* handler, const QorvMethod*)
{
    // Raised by callback_onViewWillAppear; the other three view events are joined to their
    // messages in the same way.
    SkarrowEvents::Add(qorv::codegen::NullCheck(self)->onViewWillAppear, handler);
}

extern "C" void Skarrow_TapjoyPluginIOS_AddViewDidAppear(TapjoyIOS* self, Skarrow_TapjoyTextHandler_t* handler, const QorvMethod*)
{
    SkarrowEvents::Add(qorv::codegen::NullCheck(self)->onViewDidAppear, handler);
}

extern "C" void Skarrow_TapjoyPluginIOS_AddViewWillDisappear(TapjoyIOS* self, Skarrow_TapjoyTextHandler_t* handler, const QorvMethod*)
{
    SkarrowEvents::Add(qorv::codegen::NullCheck(self)->onViewWillDisappear, handler);
}

extern "C" void Skarrow_TapjoyPluginIOS_AddViewDidDisappear(TapjoyIOS* self, Skarrow_TapjoyTextHandler_t* handler, const QorvMethod*)
{
    SkarrowEvents::Add(qorv::codegen::NullCheck(self)->onViewDidDisappear, handler);
}

extern "C" void Skarrow_TapjoyPluginIOS_AddVideoAdStart(TapjoyIOS* self, Skarrow_TapjoyNoticeHandler_t* handler, const QorvMethod*)
{
    // Takes a notice handler, so a relay with a string parameter does not fit here.
    SkarrowEvents::Add(qorv::codegen::NullCheck(self)->onVideoAdStart, handler);
}

extern "C" void Skarrow_TapjoyPluginIOS_AddVideoAdError(TapjoyIOS* self, Skarrow_TapjoyTextHandler_t* handler, const QorvMethod*)
{
    // The text given to callback_onVideoAdError reaches the handler added here, with null replaced
    // by an empty string.
    SkarrowEvents::Add(qorv::codegen::NullCheck(self)->onVideoAdError, handler);
}

extern "C" void Skarrow_TapjoyPluginIOS_AddVideoAdCompleted(TapjoyIOS* self, Skarrow_TapjoyNoticeHandler_t* handler, const QorvMethod*)
{
    // The handler gets no text even though the message behind it has a text parameter.
    SkarrowEvents::Add(qorv::codegen::NullCheck(self)->onVideoAdCompleted, handler);
}

// --- the receiver's messages ---

extern "C" void Skarrow_TapjoyPluginIOS_callback_onConnect(TapjoyIOS* self, QorvString* text, const QorvMethod*)
{
    // The first step of the path a message takes: the receiver's event, then the facade's relay,
    // then the game's handlers. The state is not set here but in RelayConnect, so a handler added
    // directly to the receiver before the relay would still see the old state.
    TapjoyRaise(qorv::codegen::NullCheck(self)->onConnect, text);
}

extern "C" void Skarrow_TapjoyPluginIOS_callback_onGetFullScreenAdResponse(TapjoyIOS* self, QorvString* text, const QorvMethod*)
{
    // The message name has a "Get" that the event does not.
    TapjoyRaise(qorv::codegen::NullCheck(self)->onFullScreenAdResponse, text);
}

extern "C" void Skarrow_TapjoyPluginIOS_callback_onViewWillAppear(TapjoyIOS* self, QorvString* text, const QorvMethod*)
{
    // With no handler in the field there is nobody to tell, and the message is not kept for later.
    TapjoyRaise(qorv::codegen::NullCheck(self)->onViewWillAppear, text);
}

extern "C" void Skarrow_TapjoyPluginIOS_callback_onViewDidAppear(TapjoyIOS* self, QorvString* text, const QorvMethod*)
{
    // The text is passed on unread, as in the other view messages.
    TapjoyRaise(qorv::codegen::NullCheck(self)->onViewDidAppear, text);
}

extern "C" void Skarrow_TapjoyPluginIOS_callback_onViewWillDisappear(TapjoyIOS* self, QorvString* text, const QorvMethod*)
{
    TapjoyRaise(qorv::codegen::NullCheck(self)->onViewWillDisappear, text);
}

extern "C" void Skarrow_TapjoyPluginIOS_callback_onViewDidDisappear(TapjoyIOS* self, QorvString* text, const QorvMethod*)
{
    TapjoyRaise(qorv::codegen::NullCheck(self)->onViewDidDisappear, text);
}

// The message form has a text parameter, but the event is a notice, so the parameter is left
// unnamed and ignored.
extern "C" void Skarrow_TapjoyPluginIOS_callback_onVideoAdCompleted(TapjoyIOS* self, QorvString*, const QorvMethod*)
{
    TapjoyRaise(qorv::codegen::NullCheck(self)->onVideoAdCompleted);
}

extern "C" void Skarrow_TapjoyPluginIOS_callback_onVideoAdError(TapjoyIOS* self, QorvString* text, const QorvMethod*)
{
    // Errors keep their text, unlike completions, so a handler can show or log the reason.
    TapjoyRaise(qorv::codegen::NullCheck(self)->onVideoAdError, text);
}

extern "C" void Skarrow_TapjoyPluginIOS_callback_onSpendCurrencyResponse(TapjoyIOS* self, QorvString* text, const QorvMethod*)
{
    // Message and event names differ here: "SpendCurrencyResponse" raises onSpendResponse.
    TapjoyRaise(qorv::codegen::NullCheck(self)->onSpendResponse, text);
}

// The failure text is ignored because the event has no place for it; passing a reason on would
// mean changing the handler type here, in the relay and in the facade's event.
extern "C" void Skarrow_TapjoyPluginIOS_callback_onSpendCurrencyFailure(TapjoyIOS* self, QorvString*, const QorvMethod*)
{
    TapjoyRaise(qorv::codegen::NullCheck(self)->onSpendFailure);
}
