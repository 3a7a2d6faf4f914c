// Skarrow.SocialAds and SocialAdsReceiver (SocialAds.decl), the stand-in of the social network's ad
// wrapper, over the fake ad network "socialads" (SocialAdsStandIn.h).
//
// A message is script code that may destroy anything, the receiver object included: each message
// method reads the facade's event list and raises it as its last step.
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Managed/Skarrow/Plugins/SocialAdsStandIn.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Platform/Plugins/FakeAdNetwork.h"
#include "Skarrow/NativeCallbackRegistry.h"
#include "Skarrow/SocialAds.h"
#include "Skarrow/SocialAdsReceiver.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/Component.h"
#include "mscorlib/Action.h"
#include "Skarrow/SocialAds.usages.h"

namespace
{
using SocialAdsFacade = Skarrow_SocialAds_StaticFields;

// A null string gives an empty result, so callers can join it to other text without a check of
// their own.
std::string SocialAdsUtf8(QorvString* text)
{
    return text == nullptr ? std::string() : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

// The network is configured before the entry is recorded, so the message table is in place from
// the wrapper's first call on. Init, Load, Show and Hide all report through here.
void SocialAdsCall(const std::string& call)
{
    SocialAdsStandIn::EnsureConfigured();
    fakeads::Record(SocialAdsStandIn::kNetwork, call);
}
} // namespace

void SocialAdsStandIn::EnsureConfigured()
{
    // Repeated calls are harmless: a network that already has a table keeps it, so a table set
    // earlier is not replaced by the one below.
    if (fakeads::IsConfigured(kNetwork))
        return;
    fakeads::MessageTable table;
    // This name has to match the object name that Init gives the hidden component, and the names
    // below have to match the receiver's message methods. They are plain strings, so a rename on
    // one side still compiles but no longer connects the two.
    table.receiver = "SocialAdsReceiver";
    table.interstitialReady = "OnAdLoaded";
    table.interstitialLoadFailed = "OnAdFailed";
    // Load and show failures share one message, so a subscriber to AdFailed cannot tell from the
    // event which of the two happened.
    table.interstitialShowFailed = "OnAdFailed";
    table.interstitialClose = "OnAdClosed";
    fakeads::Configure(kNetwork, table);
}

std::vector<std::string> SocialAdsStandIn::Calls()
{
    return fakeads::Calls(kNetwork);
}

// --- SocialAds ---------------------------------------------------------------------------------------

extern "C" bool Skarrow_SocialAds_IsAvailable(const QorvMethod*)
{
    const int32_t platform = VexelEngine_Application_get_platform_Wrapper(nullptr);
    return platform == 8 || platform == 11;
}

// The guards run before anything is created or recorded. Each early return for an error leaves
// initialised false, so a later call can try again, while a call after success returns at once and
// keeps the first placement.
extern "C" void Skarrow_SocialAds_Init(QorvString* placement, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialAds_Init);
    SocialAdsFacade* facade = Skarrow_SocialAds_Statics(QORV_CLASS("Skarrow.SocialAds"));
    if (facade->initialised)
        return;
    if (!Skarrow_SocialAds_IsAvailable(nullptr))
    {
        Skarrow_SocialAds_LogError(qorv::codegen::NewString("the network does not serve this platform"),
                                   nullptr, nullptr);
        return;
    }
    if (placement == nullptr || placement->length == 0)
    {
        Skarrow_SocialAds_LogError(qorv::codegen::NewString("no placement is configured"), nullptr, nullptr);
        return;
    }
    // The field may still refer to an engine object that has been destroyed, so it is tested for
    // life and not just for null. A live receiver is used again, which avoids a second one.
    if (!SkarrowTools::Alive(facade->receiver))
    {
        QorvClass* receiverClass = QORV_CLASS("Skarrow.SocialAdsReceiver");
        auto* type = reinterpret_cast<System_Type_t*>(
            qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(receiverClass)));
        // The object name is the receiver name from the message table, which is how the fake
        // network's answers reach this component.
        VexelEngine_Component_t* added = Skarrow_NativeCallbackRegistry_CreateHiddenComponent(
            type, QORV_STRING("SocialAdsReceiver"), true,
            QORV_METHOD("Skarrow.NativeCallbackRegistry::CreateHiddenComponent"));
        facade = Skarrow_SocialAds_Statics(QORV_CLASS("Skarrow.SocialAds"));
        // The type test gives null both for a missing component and for one of another class, so
        // the single check below covers both failures.
        facade->receiver = qorv::codegen::IsInst<Skarrow_SocialAdsReceiver_t>(added, receiverClass);
        if (facade->receiver == nullptr)
        {
            Skarrow_SocialAds_LogError(qorv::codegen::NewString("the receiver object could not be made"),
                                       nullptr, nullptr);
            return;
        }
    }
    // A placement "main" is recorded as "init main". The flag is set last, so Load, Show and Hide
    // stay inactive until the whole setup has succeeded.
    SocialAdsCall("init " + SocialAdsUtf8(placement));
    facade->placement = placement;
    facade->initialised = true;
}

extern "C" bool Skarrow_SocialAds_get_IsInitialised(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialAds_get_IsInitialised);
    return Skarrow_SocialAds_Statics(QORV_CLASS("Skarrow.SocialAds"))->initialised;
}

extern "C" bool Skarrow_SocialAds_IsLoaded(const QorvMethod*)
{
    // Before Init has succeeded the answer is false and the fake network is not asked.
    if (!Skarrow_SocialAds_get_IsInitialised(nullptr))
        return false;
    SocialAdsStandIn::EnsureConfigured();
    return fakeads::IsInterstitialReady(SocialAdsStandIn::kNetwork);
}

extern "C" bool Skarrow_SocialAds_IsValid(const QorvMethod*)
{
    return Skarrow_SocialAds_IsLoaded(nullptr);
}

// Without a successful Init this does nothing and raises no failure event. The outcome is not
// returned: it arrives as a message to OnAdLoaded or OnAdFailed.
extern "C" void Skarrow_SocialAds_Load(const QorvMethod*)
{
    if (!Skarrow_SocialAds_get_IsInitialised(nullptr))
        return;
    // Recorded before the network acts, so "load" stands ahead of entries that the load itself
    // adds to the call list.
    SocialAdsCall("load");
    fakeads::LoadInterstitial(SocialAdsStandIn::kNetwork);
}

// Readiness is not tested here, so a show without a loaded ad still goes to the network.
// ShowLoaded is the variant that checks first.
extern "C" void Skarrow_SocialAds_Show(const QorvMethod*)
{
    if (!Skarrow_SocialAds_get_IsInitialised(nullptr))
        return;
    SocialAdsCall("show");
    fakeads::ShowInterstitial(SocialAdsStandIn::kNetwork);
}

// IsLoaded already covers the case before Init, and an ad that is not ready makes this a silent
// no-op with no "show" entry.
extern "C" void Skarrow_SocialAds_ShowLoaded(const QorvMethod*)
{
    if (Skarrow_SocialAds_IsLoaded(nullptr))
        Skarrow_SocialAds_Show(nullptr);
}

// Just the request is recorded. The fake network is not told to close anything, so this call
// raises no AdClosed by itself.
extern "C" void Skarrow_SocialAds_Hide(const QorvMethod*)
{
    if (Skarrow_SocialAds_get_IsInitialised(nullptr))
        SocialAdsCall("hide");
}

extern "C" void Skarrow_SocialAds_LogError(QorvString* message, VexelEngine_Object_t* context,
                                           const QorvMethod*)
{
    // A null message still logs the bare prefix, and a null context is accepted from the callers
    // above.
    GAME_LOG_ERROR(qorv::codegen::NewString(("SocialAds: " + SocialAdsUtf8(message)).c_str()), context);
}

// Clears the facade's static fields, subscribers included, so the next Init runs its full path
// again. The receiver object is not destroyed here, and the fake network's table and call list are
// left as they are.
extern "C" void Skarrow_SocialAds_ResetForTests(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialAds_ResetForTests);
    SocialAdsFacade* facade = Skarrow_SocialAds_Statics(QORV_CLASS("Skarrow.SocialAds"));
    facade->receiver = nullptr;
    facade->initialised = false;
    facade->placement = nullptr;
    facade->adLoaded = nullptr;
    facade->adClosed = nullptr;
    facade->adFailed = nullptr;
}

// The handler list is a static field of the facade, not part of the receiver, so handlers may
// subscribe before Init and stay subscribed when the receiver object is destroyed.
extern "C" void Skarrow_SocialAds_add_AdLoaded(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialAds_add_AdLoaded);
    SkarrowEvents::Add(Skarrow_SocialAds_Statics(QORV_CLASS("Skarrow.SocialAds"))->adLoaded, value);
}

extern "C" void Skarrow_SocialAds_remove_AdLoaded(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialAds_remove_AdLoaded);
    SkarrowEvents::Remove(Skarrow_SocialAds_Statics(QORV_CLASS("Skarrow.SocialAds"))->adLoaded, value);
}

extern "C" void Skarrow_SocialAds_add_AdClosed(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialAds_add_AdClosed);
    SkarrowEvents::Add(Skarrow_SocialAds_Statics(QORV_CLASS("Skarrow.SocialAds"))->adClosed, value);
}

extern "C" void Skarrow_SocialAds_remove_AdClosed(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialAds_remove_AdClosed);
    SkarrowEvents::Remove(Skarrow_SocialAds_Statics(QORV_CLASS("Skarrow.SocialAds"))->adClosed, value);
}

extern "C" void Skarrow_SocialAds_add_AdFailed(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialAds_add_AdFailed);
    SkarrowEvents::Add(Skarrow_SocialAds_Statics(QORV_CLASS("Skarrow.SocialAds"))->adFailed, value);
}

extern "C" void Skarrow_SocialAds_remove_AdFailed(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialAds_remove_AdFailed);
    SkarrowEvents::Remove(Skarrow_SocialAds_Statics(QORV_CLASS("Skarrow.SocialAds"))->adFailed, value);
}

// --- SocialAdsReceiver -------------------------------------------------------------------------------

extern "C" void Skarrow_SocialAdsReceiver_OnAdLoaded(Skarrow_SocialAdsReceiver_t*, QorvString*,
                                                     const QorvMethod* method)
{
    // The receiver and the message text are ignored. The static list is all that is needed, so the
    // raise does not depend on the state of the receiver object.
    QORV_METHOD_PROLOGUE(Skarrow_SocialAdsReceiver_OnAdLoaded);
    SkarrowCallbacks::SafeInvoke<void>(
        SkarrowEvents::Read(Skarrow_SocialAds_Statics(QORV_CLASS("Skarrow.SocialAds"))->adLoaded));
}

extern "C" void Skarrow_SocialAdsReceiver_OnAdClosed(Skarrow_SocialAdsReceiver_t*, QorvString*,
                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialAdsReceiver_OnAdClosed);
    SkarrowCallbacks::SafeInvoke<void>(
        SkarrowEvents::Read(Skarrow_SocialAds_Statics(QORV_CLASS("Skarrow.SocialAds"))->adClosed));
}

extern "C" void Skarrow_SocialAdsReceiver_OnAdFailed(Skarrow_SocialAdsReceiver_t*, QorvString*,
                                                     const QorvMethod* method)
{
    // Reached for failed loads and failed shows alike. The text of the message is dropped, so
    // handlers learn that something failed but not why.
    QORV_METHOD_PROLOGUE(Skarrow_SocialAdsReceiver_OnAdFailed);
    SkarrowCallbacks::SafeInvoke<void>(
        SkarrowEvents::Read(Skarrow_SocialAds_Statics(QORV_CLASS("Skarrow.SocialAds"))->adFailed));
}
