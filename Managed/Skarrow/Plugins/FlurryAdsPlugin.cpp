// Skarrow.FlurryAdsPlugin and FlurryAdsPluginIOS (FlurryAdsPlugin.decl), the analytics network's
// ad wrapper over the ad-space bridge (fcbridge_*).
//
// A message is script code that may destroy anything, the receiver object included: each message
// method reads its own handler list and raises it as its last step.
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Platform/Plugins/InterstitialAdBridges.h"
#include "Skarrow/FlurryAdsPlugin.h"
#include "Skarrow/FlurryAdsPluginHandler.h"
#include "Skarrow/FlurryAdsPluginIOS.h"
#include "Skarrow/NativeCallbackRegistry.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/Component.h"
#include "Skarrow/FlurryAdsPlugin.usages.h"

namespace
{
using FlurryFacade = Skarrow_FlurryAdsPlugin_StaticFields;
using FlurryHandler = Skarrow_FlurryAdsPluginHandler_t;

// A null string becomes an empty one, so a script argument can be passed on unchecked. The result
// owns its bytes, so a c_str() taken from the temporary lasts until the end of the full
// expression, long enough for the calls made with it here.
std::string FlurryUtf8(QorvString* text)
{
    return text == nullptr ? std::string() : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

// The reference points into the receiver object, so it can be trusted only until the handlers
// start. The list is read while the arguments are made, and nothing uses the field after that.
// Null text reaches the handlers as an empty string.
void FlurryRaise(FlurryHandler*& field, QorvString* text)
{
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(field),
                                       text != nullptr ? text : qorv::codegen::NewString(""));
}
} // namespace

// --- FlurryAdsPlugin ---------------------------------------------------------------------------------

extern "C" bool Skarrow_FlurryAdsPlugin_IsSupported(const QorvMethod*)
{
    const int32_t platform = VexelEngine_Application_get_platform_Wrapper(nullptr);
    // This answer is wider than what Init acts on: Init goes on only for 8, so on 11 this returns
    // true while IsInitialized stays false.
    return platform == 8 || platform == 11;
}

// The gate for every call that asks the bridge for something. It stays false before Init, on
// platforms Init does not serve, and after an Init that could not make its receiver.
extern "C" bool Skarrow_FlurryAdsPlugin_IsInitialized(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FlurryAdsPlugin_IsInitialized);
    FlurryFacade* facade = Skarrow_FlurryAdsPlugin_Statics(QORV_CLASS("Skarrow.FlurryAdsPlugin"));
    return facade->initialised && facade->receiver != nullptr;
}

// Makes or reuses the receiver, gives it the handlers, starts the bridge and sets the flag, in
// that order. Once it has succeeded, a further call returns at once and its ad space is ignored.
extern "C" void Skarrow_FlurryAdsPlugin_Init(QorvString* adSpace, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FlurryAdsPlugin_Init);
    FlurryFacade* facade = Skarrow_FlurryAdsPlugin_Statics(QORV_CLASS("Skarrow.FlurryAdsPlugin"));
    if (facade->initialised)
        return;
    // The Android side starts nothing on this system; other platforms are not served.
    if (VexelEngine_Application_get_platform_Wrapper(nullptr) != 8)
        return;
    // The receiver is made only when there is no living one.
    if (!SkarrowTools::Alive(facade->receiver))
    {
        // This class serves twice: as the type of component to create and as the type the result
        // must have in the cast below.
        QorvClass* receiverClass = QORV_CLASS("Skarrow.FlurryAdsPluginIOS");
        auto* type = reinterpret_cast<System_Type_t*>(
            qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(receiverClass)));
        // The object's name is part of the contract with the bridge: answers are addressed to
        // "FlurryAdsBridgeReceiver", so renaming it here alone would leave them without a target.
        VexelEngine_Component_t* added = Skarrow_NativeCallbackRegistry_CreateHiddenComponent(
            type, QORV_STRING("FlurryAdsBridgeReceiver"), true,
            QORV_METHOD("Skarrow.NativeCallbackRegistry::CreateHiddenComponent"));
        facade = Skarrow_FlurryAdsPlugin_Statics(QORV_CLASS("Skarrow.FlurryAdsPlugin"));
        facade->receiver = qorv::codegen::IsInst<Skarrow_FlurryAdsPluginIOS_t>(added, receiverClass);
        // Leaving here keeps the flag unset, so a later Init tries again from the start. The
        // bridge has not been started at this point.
        if (facade->receiver == nullptr)
        {
            Skarrow_FlurryAdsPlugin_LogError(
                qorv::codegen::NewString("the receiver object could not be made"), nullptr, nullptr);
            return;
        }
    }
    // The lists go over as they are now; later additions stay on the facade.
    Skarrow_FlurryAdsPluginIOS_t* receiver = facade->receiver;
    // The message methods raise the receiver's own lists and never look at the facade's, so
    // without these six copies no handler added through the facade would be called. Scripts
    // therefore have to subscribe before Init. A new event needs its own line here as well as its
    // line pair in ResetForTests.
    SkarrowEvents::Add(receiver->adDisplayed, SkarrowEvents::Read(facade->adDisplayed));
    SkarrowEvents::Add(receiver->adClosed, SkarrowEvents::Read(facade->adClosed));
    SkarrowEvents::Add(receiver->videoCompleted, SkarrowEvents::Read(facade->videoCompleted));
    SkarrowEvents::Add(receiver->renderFailed, SkarrowEvents::Read(facade->renderFailed));
    SkarrowEvents::Add(receiver->adFetched, SkarrowEvents::Read(facade->adFetched));
    SkarrowEvents::Add(receiver->fetchFailed, SkarrowEvents::Read(facade->fetchFailed));
    // The bridge starts only after the lists are in place, so an answer that comes early already
    // finds its handlers.
    fcbridge_init(FlurryUtf8(adSpace).c_str());
    // Set last, so Fetch, Show and the switches do nothing until the bridge has been started. A
    // handler that ran during the start would still see IsInitialized as false.
    facade->initialised = true;
}

// The initialised check comes first so the bridge is not asked about an ad before it has been
// started.
extern "C" bool Skarrow_FlurryAdsPlugin_IsReady(const QorvMethod*)
{
    if (!Skarrow_FlurryAdsPlugin_IsInitialized(nullptr))
        return false;
    return fcbridge_ready() != 0;
}

// The two refusals differ: before Init the call returns silently, while an ad that is already
// ready is logged as an error. An accepted fetch returns no result here; the answer comes later as
// a didFetchAd or adError message to the receiver.
extern "C" void Skarrow_FlurryAdsPlugin_Fetch(const QorvMethod*)
{
    if (!Skarrow_FlurryAdsPlugin_IsInitialized(nullptr))
        return;
    if (Skarrow_FlurryAdsPlugin_IsReady(nullptr))
    {
        Skarrow_FlurryAdsPlugin_LogError(qorv::codegen::NewString("fetch refused: an ad is ready"), nullptr,
                                         nullptr);
        return;
    }
    fcbridge_fetchVideo();
}

// The mirror of Fetch: it needs a ready ad where Fetch needs none. What happens to the ad is told
// through the receiver's messages, not by this call, and a refusal raises no event, only a log
// entry.
extern "C" void Skarrow_FlurryAdsPlugin_Show(const QorvMethod*)
{
    if (!Skarrow_FlurryAdsPlugin_IsInitialized(nullptr))
        return;
    if (!Skarrow_FlurryAdsPlugin_IsReady(nullptr))
    {
        Skarrow_FlurryAdsPlugin_LogError(qorv::codegen::NewString("show refused: no ad is ready"), nullptr,
                                         nullptr);
        return;
    }
    fcbridge_presentWithViewController();
}

// A request made before Init is dropped, not remembered, so it has to follow a successful Init.
// There is no call here to switch logging off again.
extern "C" void Skarrow_FlurryAdsPlugin_EnableLogging(const QorvMethod*)
{
    if (Skarrow_FlurryAdsPlugin_IsInitialized(nullptr))
        fcbridge_enableLogging(1);
}

// Like EnableLogging, this takes effect only after Init and only switches on.
extern "C" void Skarrow_FlurryAdsPlugin_EnableTestAds(const QorvMethod*)
{
    if (Skarrow_FlurryAdsPlugin_IsInitialized(nullptr))
        fcbridge_enableTestAds(1);
}

// The text goes through UTF-8 so the prefix can be joined to it, then back into a managed string
// for the log. A null message logs the bare prefix.
extern "C" void Skarrow_FlurryAdsPlugin_LogError(QorvString* message, VexelEngine_Object_t* context,
                                                 const QorvMethod*)
{
    GAME_LOG_ERROR(qorv::codegen::NewString(("FlurryAdsPlugin: " + FlurryUtf8(message)).c_str()), context);
}

extern "C" void Skarrow_FlurryAdsPlugin_ResetForTests(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FlurryAdsPlugin_ResetForTests);
    FlurryFacade* facade = Skarrow_FlurryAdsPlugin_Statics(QORV_CLASS("Skarrow.FlurryAdsPlugin"));
    // Nothing here destroys the receiver object, so its lists are emptied by hand. Otherwise a
    // late message would still call the handlers that Init copied to it.
    if (Skarrow_FlurryAdsPluginIOS_t* receiver = facade->receiver)
    {
        receiver->adDisplayed = nullptr;
        receiver->adClosed = nullptr;
        receiver->videoCompleted = nullptr;
        receiver->renderFailed = nullptr;
        receiver->adFetched = nullptr;
        receiver->fetchFailed = nullptr;
    }
    AdSpaceStandIn::Reset();
    facade->receiver = nullptr;
    // With the flag cleared, the next Init passes its first check and copies the lists afresh, so
    // handlers must be added again before it.
    facade->initialised = false;
    facade->adDisplayed = nullptr;
    facade->adClosed = nullptr;
    facade->videoCompleted = nullptr;
    facade->renderFailed = nullptr;
    facade->adFetched = nullptr;
    facade->fetchFailed = nullptr;
}

// Changes the facade's list, which Init copies to the receiver; the same holds for all the add
// methods below. The event itself comes from the didRender message.
extern "C" void Skarrow_FlurryAdsPlugin_add_AdDisplayed(FlurryHandler* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FlurryAdsPlugin_add_AdDisplayed);
    SkarrowEvents::Add(Skarrow_FlurryAdsPlugin_Statics(QORV_CLASS("Skarrow.FlurryAdsPlugin"))->adDisplayed,
                       value);
}

// Works on the facade's list only, as do the other remove methods, so it decides what a coming
// Init will copy.
extern "C" void Skarrow_FlurryAdsPlugin_remove_AdDisplayed(FlurryHandler* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FlurryAdsPlugin_remove_AdDisplayed);
    SkarrowEvents::Remove(Skarrow_FlurryAdsPlugin_Statics(QORV_CLASS("Skarrow.FlurryAdsPlugin"))->adDisplayed,
                          value);
}

// Raised from willDismiss, so handlers hear of the closing as it begins.
extern "C" void Skarrow_FlurryAdsPlugin_add_AdClosed(FlurryHandler* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FlurryAdsPlugin_add_AdClosed);
    SkarrowEvents::Add(Skarrow_FlurryAdsPlugin_Statics(QORV_CLASS("Skarrow.FlurryAdsPlugin"))->adClosed,
                       value);
}

extern "C" void Skarrow_FlurryAdsPlugin_remove_AdClosed(FlurryHandler* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FlurryAdsPlugin_remove_AdClosed);
    SkarrowEvents::Remove(Skarrow_FlurryAdsPlugin_Statics(QORV_CLASS("Skarrow.FlurryAdsPlugin"))->adClosed,
                          value);
}

// Raised from videoDidFinish, apart from AdClosed: a handler that needs to know the video ran to
// its end has to use this event and not the closing one.
extern "C" void Skarrow_FlurryAdsPlugin_add_VideoCompleted(FlurryHandler* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FlurryAdsPlugin_add_VideoCompleted);
    SkarrowEvents::Add(Skarrow_FlurryAdsPlugin_Statics(QORV_CLASS("Skarrow.FlurryAdsPlugin"))->videoCompleted,
                       value);
}

extern "C" void Skarrow_FlurryAdsPlugin_remove_VideoCompleted(FlurryHandler* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FlurryAdsPlugin_remove_VideoCompleted);
    SkarrowEvents::Remove(
        Skarrow_FlurryAdsPlugin_Statics(QORV_CLASS("Skarrow.FlurryAdsPlugin"))->videoCompleted, value);
}

// Raised from adError when the error text contains "render". Handlers get that text in lower case.
extern "C" void Skarrow_FlurryAdsPlugin_add_RenderFailed(FlurryHandler* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FlurryAdsPlugin_add_RenderFailed);
    SkarrowEvents::Add(Skarrow_FlurryAdsPlugin_Statics(QORV_CLASS("Skarrow.FlurryAdsPlugin"))->renderFailed,
                       value);
}

extern "C" void Skarrow_FlurryAdsPlugin_remove_RenderFailed(FlurryHandler* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FlurryAdsPlugin_remove_RenderFailed);
    SkarrowEvents::Remove(
        Skarrow_FlurryAdsPlugin_Statics(QORV_CLASS("Skarrow.FlurryAdsPlugin"))->renderFailed, value);
}

// Raised from didFetchAd, the good outcome of a Fetch; the bad one goes to FetchFailed.
extern "C" void Skarrow_FlurryAdsPlugin_add_AdFetched(FlurryHandler* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FlurryAdsPlugin_add_AdFetched);
    SkarrowEvents::Add(Skarrow_FlurryAdsPlugin_Statics(QORV_CLASS("Skarrow.FlurryAdsPlugin"))->adFetched,
                       value);
}

extern "C" void Skarrow_FlurryAdsPlugin_remove_AdFetched(FlurryHandler* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FlurryAdsPlugin_remove_AdFetched);
    SkarrowEvents::Remove(Skarrow_FlurryAdsPlugin_Statics(QORV_CLASS("Skarrow.FlurryAdsPlugin"))->adFetched,
                          value);
}

// Raised from adError when the text contains "fetch" but not "render".
extern "C" void Skarrow_FlurryAdsPlugin_add_FetchFailed(FlurryHandler* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FlurryAdsPlugin_add_FetchFailed);
    SkarrowEvents::Add(Skarrow_FlurryAdsPlugin_Statics(QORV_CLASS("Skarrow.FlurryAdsPlugin"))->fetchFailed,
                       value);
}

extern "C" void Skarrow_FlurryAdsPlugin_remove_FetchFailed(FlurryHandler* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FlurryAdsPlugin_remove_FetchFailed);
    SkarrowEvents::Remove(Skarrow_FlurryAdsPlugin_Statics(QORV_CLASS("Skarrow.FlurryAdsPlugin"))->fetchFailed,
                          value);
}

// --- FlurryAdsPluginIOS ------------------------------------------------------------------------------

extern "C" void Skarrow_FlurryAdsPluginIOS_fcbridge_didFetchAd(Skarrow_FlurryAdsPluginIOS_t* self,
                                                               QorvString* text, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FlurryAdsPluginIOS_fcbridge_didFetchAd);
    // The field must be the receiver's, filled by Init, and the raise must stay the last
    // statement, since self may be gone when it returns.
    FlurryRaise(self->adFetched, text);
}

extern "C" void Skarrow_FlurryAdsPluginIOS_fcbridge_didRender(Skarrow_FlurryAdsPluginIOS_t* self,
                                                              QorvString* text, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FlurryAdsPluginIOS_fcbridge_didRender);
    // The display is reported on this message and not on willPresent, which is left empty, so one
    // showing does not raise the event twice.
    FlurryRaise(self->adDisplayed, text);
}

extern "C" void Skarrow_FlurryAdsPluginIOS_fcbridge_willDismiss(Skarrow_FlurryAdsPluginIOS_t* self,
                                                                QorvString* text, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FlurryAdsPluginIOS_fcbridge_willDismiss);
    FlurryRaise(self->adClosed, text);
}

extern "C" void Skarrow_FlurryAdsPluginIOS_fcbridge_videoDidFinish(Skarrow_FlurryAdsPluginIOS_t* self,
                                                                   QorvString* text, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FlurryAdsPluginIOS_fcbridge_videoDidFinish);
    FlurryRaise(self->videoCompleted, text);
}

// One message carries both kinds of failure, and only its wording tells them apart. The text is
// lowered first so the search ignores case: "FETCH2" becomes "fetch2" and raises fetchFailed. Text
// with neither word, null included, raises nothing.
extern "C" void Skarrow_FlurryAdsPluginIOS_fcbridge_adError(Skarrow_FlurryAdsPluginIOS_t* self,
                                                            QorvString* text, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FlurryAdsPluginIOS_fcbridge_adError);
    // Works on a copy, so the managed string that was passed in keeps its case.
    std::u16string lower =
        text == nullptr ? std::u16string() : std::u16string(text->chars, size_t(text->length));
    // Only A to Z are changed; digits and letters outside ASCII stay as they are, which is enough
    // for the two search words.
    for (char16_t& c : lower)
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c - u'A' + u'a');
    QorvString* lowered = qorv::codegen::NewString(
        qorv::utils::StringUtils::Utf16ToUtf8(lower.data(), int32_t(lower.size())).c_str());
    // The order matters: text with both words, such as "render failed after fetch", counts as a
    // render failure and raises one event only.
    if (lower.find(u"render") != std::u16string::npos)
        FlurryRaise(self->renderFailed, lowered);
    else if (lower.find(u"fetch") != std::u16string::npos)
        FlurryRaise(self->fetchFailed, lowered);
}

// The bridge's other messages raise nothing.
extern "C" void Skarrow_FlurryAdsPluginIOS_fcbridge_willPresent(Skarrow_FlurryAdsPluginIOS_t*, QorvString*,
                                                                const QorvMethod*)
{
}

// Empty because willDismiss has already raised adClosed; raising it here too would report one
// closing twice.
extern "C" void Skarrow_FlurryAdsPluginIOS_fcbridge_didDismiss(Skarrow_FlurryAdsPluginIOS_t*, QorvString*,
                                                               const QorvMethod*)
{
}

extern "C" void Skarrow_FlurryAdsPluginIOS_fcbridge_didRecieveClick(Skarrow_FlurryAdsPluginIOS_t*,
                                                                    QorvString*, const QorvMethod*)
{
}

extern "C" void Skarrow_FlurryAdsPluginIOS_fcbridge_willLeaveApplication(Skarrow_FlurryAdsPluginIOS_t*,
                                                                         QorvString*, const QorvMethod*)
{
}
