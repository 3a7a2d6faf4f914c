// Skarrow.TapjoyOfferProvider's jobs, TapjoyClaimRoutine and TapjoyOffersRoutine
// (TapjoyOfferProvider.decl): the connection, the currency claim and the offers load with their
// intervals. The backend requests and the offer list are in TapjoyOffers.cpp.
//
// Every raise runs script code that may drop the provider: a routine marks itself over before the
// raise that ends it and reads nothing of the provider afterwards.
#include <string>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Plugins/TapjoyOfferRules.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/Clock.h"
#include "Skarrow/CoroutineHost.h"
#include "Skarrow/CurrencyClaimedHandler.h"
#include "Skarrow/DeviceUtility.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/IOfferSettings.h"
#include "Skarrow/ITapjoyCurrencyLink.h"
#include "Skarrow/OfferConnectionGate.h"
#include "Skarrow/OfferFailedHandler.h"
#include "Skarrow/OffersLoadedHandler.h"
#include "Skarrow/OffersStatisticsHandler.h"
#include "Skarrow/TapjoyClaimRoutine.h"
#include "Skarrow/TapjoyNoticeHandler.h"
#include "Skarrow/TapjoyOffer.h"
#include "Skarrow/TapjoyOfferProvider.h"
#include "Skarrow/TapjoyOffersRoutine.h"
#include "Skarrow/TapjoyPlugin.h"
#include "Skarrow/TapjoyPluginLink.h"
#include "Skarrow/TapjoyTextHandler.h"
#include "VexelEngine/Application.h"
#include "Skarrow/TapjoyOfferProvider.usages.h"

using qorv::codegen::CallInterface;
using qorv::codegen::NullCheck;

namespace
{
using Provider = Skarrow_TapjoyOfferProvider_t;
using OfferList = System_Collections_Generic_List_1_Skarrow_TapjoyOffer_t;
using OfferListOps = qorv::corlib::ListOps<OfferList, Skarrow_TapjoyOffer_t*>;

// A DateTime tick is 100 nanoseconds, which makes ten million ticks in a second.
constexpr int64_t kTapjoyTicksPerSecond = 10000000;

// Both routines share these steps. The first wait is for the balance in the claim routine and for
// the token in the offers routine; the second is for the spend answer and for the offers answer.
// The routine constructors set no step, so a new object relies on zeroed memory and the start has
// to stay 0.
enum TapjoyRoutineStep : int32_t
{
    kTapjoyStart = 0,
    kTapjoyWaitConnection = 1,
    kTapjoyWaitFirst = 2,
    kTapjoyWaitSecond = 3,
    kTapjoyOver = 4,
};

// Null and empty text give the same result here, so a caller that must tell them apart tests the
// pointer itself, as OnConnect does.
std::string OfferWallUtf8(QorvString* text)
{
    return text == nullptr ? std::string() : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

// LogError adds the class prefix, so messages passed in are written without it.
void OfferWallLog(const std::string& message)
{
    Skarrow_TapjoyOfferProvider_LogError(qorv::codegen::NewString(message.c_str()), nullptr);
}

// An amount of -5 is logged as "TapjoyOfferProvider: the claimed amount -5 is negative". This logs
// and nothing more; the caller still has to end the claim and raise the failure.
void AmountError(int32_t amount)
{
    OfferWallLog("the claimed amount " + std::to_string(amount) + " is negative");
}

// Settings are not tested here. ClaimCurrency and RequestOffers return early when they are null,
// and a new caller needs the same check.
int32_t SettingsInt(Provider* self, QorvClass* contract, uint16_t slot)
{
    return CallInterface<int32_t>(self->settings, contract, slot);
}

// The list is emptied in place and not replaced, so whoever holds the list from get_Offers or from
// an OffersLoaded event sees it become empty too.
void EmptyOffers(Provider* self)
{
    if (self->offers != nullptr)
        OfferListOps::Clear(self->offers);
}

// Builds the delegate on first use and keeps it in the provider's field, so Shutdown can hand the
// link the same delegates that Connect registered. The kept reference is the field itself, which
// is why it is passed by reference.
template <class D> D* OfferWallHandler(D*& kept, QorvClass* delegateClass, Provider* self, const QorvMethod* target)
{
    if (kept == nullptr)
    {
        auto* handler = qorv::codegen::New<D>(delegateClass);
        qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(handler), &self->object, target);
        kept = handler;
    }
    return kept;
}
} // namespace

// The link is injected, so another implementation of the interface can take the plugin's place. It
// may be null: Connect then returns without starting, and Shutdown does nothing.
extern "C" void Skarrow_TapjoyOfferProvider_ctor_Skarrow_ITapjoyCurrencyLink(Provider* self, QorvObject* link,
                                                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TapjoyOfferProvider_ctor_Skarrow_ITapjoyCurrencyLink);
    NullCheck(self);
    self->offers = OfferListOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.TapjoyOffer>"));
    self->token = qorv::codegen::NewString("");
    self->link = link;
}

// The default provider talks to the real plugin through a fresh TapjoyPluginLink; the rest of the
// setup is left to the other constructor.
extern "C" void Skarrow_TapjoyOfferProvider_ctor(Provider* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TapjoyOfferProvider_ctor);
    auto* link = qorv::codegen::New<Skarrow_TapjoyPluginLink_t>(QORV_CLASS("Skarrow.TapjoyPluginLink"));
    Skarrow_TapjoyPluginLink_ctor(link, nullptr);
    Skarrow_TapjoyOfferProvider_ctor_Skarrow_ITapjoyCurrencyLink(self, &link->object, nullptr);
}

// --- TapjoyPluginLink -----------------------------------------------------------------------------

extern "C" void Skarrow_TapjoyPluginLink_ctor(Skarrow_TapjoyPluginLink_t* self, const QorvMethod*)
{
    NullCheck(self);
}

// The link object is ignored and the static plugin is asked, so every TapjoyPluginLink reports the
// same connection. That is how a new provider can find the plugin connected already.
extern "C" bool Skarrow_TapjoyPluginLink_IsConnected(Skarrow_TapjoyPluginLink_t*, const QorvMethod*)
{
    return Skarrow_TapjoyPlugin_IsConnected(nullptr);
}

extern "C" void Skarrow_TapjoyPluginLink_Init(Skarrow_TapjoyPluginLink_t*, QorvString* appId, QorvString* sdkKey,
                                              QorvString* videoPlacement, const QorvMethod*)
{
    Skarrow_TapjoyPlugin_Init(appId, sdkKey, videoPlacement, nullptr);
}

extern "C" void Skarrow_TapjoyPluginLink_GetCurrencyBalance(Skarrow_TapjoyPluginLink_t*, const QorvMethod*)
{
    Skarrow_TapjoyPlugin_GetCurrencyBalance(nullptr);
}

extern "C" void Skarrow_TapjoyPluginLink_SpendCurrency(Skarrow_TapjoyPluginLink_t*, int32_t amount, const QorvMethod*)
{
    Skarrow_TapjoyPlugin_SpendCurrency(amount, nullptr);
}

// The argument order has to match RemoveHandlers as well as the calls in Connect and Shutdown.
// Four of the six handlers have the same type, so a swap among them in this body would compile and
// send answers to the wrong method.
extern "C" void Skarrow_TapjoyPluginLink_AddHandlers(Skarrow_TapjoyPluginLink_t*, Skarrow_TapjoyTextHandler_t* onConnect,
                                                     Skarrow_TapjoyTextHandler_t* onCurrencyNotice,
                                                     Skarrow_TapjoyTextHandler_t* onBalanceResponse,
                                                     Skarrow_TapjoyNoticeHandler_t* onBalanceFailure,
                                                     Skarrow_TapjoyTextHandler_t* onSpendResponse,
                                                     Skarrow_TapjoyNoticeHandler_t* onSpendFailure, const QorvMethod*)
{
    Skarrow_TapjoyPlugin_add_OnConnect(onConnect, nullptr);
    Skarrow_TapjoyPlugin_add_OnCurrencyNotice(onCurrencyNotice, nullptr);
    Skarrow_TapjoyPlugin_add_OnBalanceResponse(onBalanceResponse, nullptr);
    Skarrow_TapjoyPlugin_add_OnBalanceFailure(onBalanceFailure, nullptr);
    Skarrow_TapjoyPlugin_add_OnSpendResponse(onSpendResponse, nullptr);
    Skarrow_TapjoyPlugin_add_OnSpendFailure(onSpendFailure, nullptr);
}

extern "C" void Skarrow_TapjoyPluginLink_RemoveHandlers(Skarrow_TapjoyPluginLink_t*,
                                                        Skarrow_TapjoyTextHandler_t* onConnect,
                                                        Skarrow_TapjoyTextHandler_t* onCurrencyNotice,
                                                        Skarrow_TapjoyTextHandler_t* onBalanceResponse,
                                                        Skarrow_TapjoyNoticeHandler_t* onBalanceFailure,
                                                        Skarrow_TapjoyTextHandler_t* onSpendResponse,
                                                        Skarrow_TapjoyNoticeHandler_t* onSpendFailure, const QorvMethod*)
{
    // Mirrors AddHandlers one for one. A handler added there but left out here would keep the
    // plugin calling a provider that has been shut down.
    Skarrow_TapjoyPlugin_remove_OnConnect(onConnect, nullptr);
    Skarrow_TapjoyPlugin_remove_OnCurrencyNotice(onCurrencyNotice, nullptr);
    Skarrow_TapjoyPlugin_remove_OnBalanceResponse(onBalanceResponse, nullptr);
    Skarrow_TapjoyPlugin_remove_OnBalanceFailure(onBalanceFailure, nullptr);
    Skarrow_TapjoyPlugin_remove_OnSpendResponse(onSpendResponse, nullptr);
    Skarrow_TapjoyPlugin_remove_OnSpendFailure(onSpendFailure, nullptr);
}

// The gate is static and so shared by all providers. While it is null, CanConnect refuses, so it
// has to be set before the first job can get a connection.
extern "C" void Skarrow_TapjoyOfferProvider_SetConnectionGate(Skarrow_OfferConnectionGate_t* gate,
                                                             const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TapjoyOfferProvider_SetConnectionGate);
    Skarrow_TapjoyOfferProvider_Statics(QORV_CLASS("Skarrow.TapjoyOfferProvider"))->connectionGate = gate;
}

// Makes the add and remove accessors of one event. The handler type given has to be the type of
// the named field, and a null provider is caught before the field is touched.
#define SK_TAPJOY_EVENT(Name, field, Handler)                                                                  \
    extern "C" void Skarrow_TapjoyOfferProvider_add_##Name(Provider* self, Handler* value, const QorvMethod*)  \
    {                                                                                                         \
        SkarrowEvents::Add(NullCheck(self)->field, value);                                                    \
    }                                                                                                         \
    extern "C" void Skarrow_TapjoyOfferProvider_remove_##Name(Provider* self, Handler* value,                 \
                                                              const QorvMethod*)                              \
    {                                                                                                         \
        SkarrowEvents::Remove(NullCheck(self)->field, value);                                                 \
    }

SK_TAPJOY_EVENT(OffersLoaded, offersLoaded, Skarrow_OffersLoadedHandler_t)
SK_TAPJOY_EVENT(OffersFailed, offersFailed, Skarrow_OfferFailedHandler_t)
SK_TAPJOY_EVENT(CurrencyClaimed, currencyClaimed, Skarrow_CurrencyClaimedHandler_t)
SK_TAPJOY_EVENT(CurrencyFailed, currencyFailed, Skarrow_OfferFailedHandler_t)
SK_TAPJOY_EVENT(OffersStatistics, offersStatistics, Skarrow_OffersStatisticsHandler_t)
#undef SK_TAPJOY_EVENT

extern "C" int32_t Skarrow_TapjoyOfferProvider_GetKind(Provider*, const QorvMethod*)
{
    return 1;
}

extern "C" void Skarrow_TapjoyOfferProvider_SetSettings(Provider* self, QorvObject* settings, const QorvMethod*)
{
    // Null is allowed and makes both jobs fail with a log entry. New settings do not restart a
    // connection, because the app id, key and placement are read when Connect runs.
    NullCheck(self)->settings = settings;
}

extern "C" bool Skarrow_TapjoyOfferProvider_HasSettings(Provider* self, const QorvMethod*)
{
    return NullCheck(self)->settings != nullptr;
}

extern "C" bool Skarrow_TapjoyOfferProvider_IsConnected(Provider* self, const QorvMethod*)
{
    // connectionState is 0 when there is no connection, 1 while one is being made and 2 once it
    // stands. A failed attempt goes back to 0 and has no value of its own.
    return NullCheck(self)->connectionState == 2;
}

extern "C" bool Skarrow_TapjoyOfferProvider_IsConnecting(Provider* self, const QorvMethod*)
{
    return NullCheck(self)->connectionState == 1;
}

// The offers, balance, spend and token states share one scheme in the routines: 1 is waiting for
// an answer, 2 is success and 3 is failure.
extern "C" int32_t Skarrow_TapjoyOfferProvider_get_OffersState(Provider* self, const QorvMethod*)
{
    return NullCheck(self)->offersState;
}

extern "C" int32_t Skarrow_TapjoyOfferProvider_get_BalanceState(Provider* self, const QorvMethod*)
{
    return NullCheck(self)->balanceState;
}

extern "C" int32_t Skarrow_TapjoyOfferProvider_get_SpendState(Provider* self, const QorvMethod*)
{
    return NullCheck(self)->spendState;
}

extern "C" int32_t Skarrow_TapjoyOfferProvider_get_TokenState(Provider* self, const QorvMethod*)
{
    return NullCheck(self)->tokenState;
}

// The balance reported by the link that has not been spent yet. A successful spend moves it into
// claimedAmount.
extern "C" int32_t Skarrow_TapjoyOfferProvider_get_PendingAmount(Provider* self, const QorvMethod*)
{
    return NullCheck(self)->pendingAmount;
}

// Currency that has been spent at the link but not yet handed to the game. It goes back to 0 just
// before CurrencyClaimed is raised with it.
extern "C" int32_t Skarrow_TapjoyOfferProvider_get_ClaimedAmount(Provider* self, const QorvMethod*)
{
    return NullCheck(self)->claimedAmount;
}

extern "C" QorvString* Skarrow_TapjoyOfferProvider_get_Token(Provider* self, const QorvMethod*)
{
    return NullCheck(self)->token;
}

// This is the provider's own list and not a copy: the next load empties it, so a caller that needs
// the offers for longer has to copy them.
extern "C" OfferList* Skarrow_TapjoyOfferProvider_get_Offers(Provider* self, const QorvMethod*)
{
    return NullCheck(self)->offers;
}

extern "C" bool Skarrow_TapjoyOfferProvider_IsPlatformSupported(const QorvMethod*)
{
    if (VexelEngine_Application_get_platform_Wrapper(nullptr) != 11)
        return false;
    return !Skarrow_DeviceUtility_IsAndroidFlagB(nullptr);
}

extern "C" void Skarrow_TapjoyOfferProvider_LogError(QorvString* message, const QorvMethod*)
{
    GAME_LOG_ERROR(qorv::codegen::NewString(("TapjoyOfferProvider: " + OfferWallUtf8(message)).c_str()), nullptr);
}

extern "C" bool Skarrow_TapjoyOfferProvider_HasIntervalPassed(System_DateTime_t date, int32_t seconds,
                                                             const QorvMethod*)
{
    // A zero date means that nothing has been done yet, so the first request does not have to
    // wait.
    if (date.ticks == 0)
        return true;
    const System_DateTime_t now = Skarrow_Clock_get_Now(nullptr);
    // The comparison is strict. With an interval of 30 seconds, a difference of 300000000 ticks is
    // exactly 30.0 and gives false; one tick more gives true. A date ahead of the clock gives a
    // negative difference and so false for an interval of 0 or more.
    return double(now.ticks - date.ticks) / double(kTapjoyTicksPerSecond) > double(seconds);
}

extern "C" bool Skarrow_TapjoyOfferProvider_CanConnect(Provider* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TapjoyOfferProvider_CanConnect);
    // A connection that stands or is being made is refused, which lets both routines call Connect
    // without checking first.
    if (NullCheck(self)->settings == nullptr || self->connectionState == 1 || self->connectionState == 2)
        return false;
    if (!Skarrow_TapjoyOfferProvider_IsPlatformSupported(nullptr))
        return false;
    Skarrow_OfferConnectionGate_t* gate =
        Skarrow_TapjoyOfferProvider_Statics(QORV_CLASS("Skarrow.TapjoyOfferProvider"))->connectionGate;
    // The gate is script code, so it is asked last, once the provider's own conditions hold. No
    // gate counts as a refusal.
    return gate != nullptr && Skarrow_OfferConnectionGate_Invoke(gate, nullptr);
}

// Starts the connection and returns without waiting; the result shows in connectionState. A
// refusal leaves that state unchanged, so a routine finds 0 at its next step and fails, or finds 1
// or 2 and carries on with the existing connection.
extern "C" void Skarrow_TapjoyOfferProvider_Connect(Provider* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TapjoyOfferProvider_Connect);
    if (!Skarrow_TapjoyOfferProvider_CanConnect(self, nullptr))
        return;
    QorvObject* link = self->link;
    // The state is still 0 here, so a provider without a link fails its job at the next step and
    // does not wait for an answer that cannot come.
    if (link == nullptr)
        return;
    // Set before the link is touched, because OnConnect may run inside the calls below and its
    // result must not be overwritten.
    self->connectionState = 1;
    QorvClass* textClass = QORV_CLASS("Skarrow.TapjoyTextHandler");
    QorvClass* noticeClass = QORV_CLASS("Skarrow.TapjoyNoticeHandler");
    OfferWallHandler(self->connectHandler, textClass, self, QORV_METHOD("Skarrow.TapjoyOfferProvider::OnConnect"));
    OfferWallHandler(self->noticeHandler, textClass, self, QORV_METHOD("Skarrow.TapjoyOfferProvider::OnCurrencyNotice"));
    OfferWallHandler(self->balanceHandler, textClass, self, QORV_METHOD("Skarrow.TapjoyOfferProvider::OnBalanceResponse"));
    OfferWallHandler(self->balanceFailureHandler, noticeClass, self,
                  QORV_METHOD("Skarrow.TapjoyOfferProvider::OnBalanceFailure"));
    OfferWallHandler(self->spendHandler, textClass, self, QORV_METHOD("Skarrow.TapjoyOfferProvider::OnSpendResponse"));
    OfferWallHandler(self->spendFailureHandler, noticeClass, self,
                  QORV_METHOD("Skarrow.TapjoyOfferProvider::OnSpendFailure"));
    QorvClass* contract = QORV_CLASS("Skarrow.ITapjoyCurrencyLink");
    // The handlers are registered before Init, so an answer given during Init is not lost.
    CallInterface<void>(link, contract, Skarrow_ITapjoyCurrencyLink_AddHandlers_Slot, self->connectHandler,
                        self->noticeHandler, self->balanceHandler, self->balanceFailureHandler, self->spendHandler,
                        self->spendFailureHandler);
    // A plugin that is already connected may not report it again, so the success is delivered by
    // hand and Init is skipped. The state is 2 on return, and the calling routine goes on in the
    // same step.
    if (CallInterface<bool>(link, contract, Skarrow_ITapjoyCurrencyLink_IsConnected_Slot))
    {
        Skarrow_TapjoyOfferProvider_OnConnect(self, qorv::codegen::NewString("success"), nullptr);
        return;
    }
    QorvClass* settingsContract = QORV_CLASS("Skarrow.IOfferSettings");
    QorvString* appId = CallInterface<QorvString*>(self->settings, settingsContract, Skarrow_IOfferSettings_GetAppId_Slot, true);
    QorvString* sdkKey = CallInterface<QorvString*>(self->settings, settingsContract, Skarrow_IOfferSettings_GetSdkKey_Slot, true);
    QorvString* placement =
        CallInterface<QorvString*>(self->settings, settingsContract, Skarrow_IOfferSettings_GetVideoPlacement_Slot, true);
    CallInterface<void>(link, contract, Skarrow_ITapjoyCurrencyLink_Init_Slot, appId, sdkKey, placement);
}

extern "C" void Skarrow_TapjoyOfferProvider_Shutdown(Provider* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TapjoyOfferProvider_Shutdown);
    // The handlers are created in Connect, so a missing connect handler means that nothing was
    // registered and there is nothing to remove. The states and the kept delegates stay as they
    // are.
    if (NullCheck(self)->link == nullptr || self->connectHandler == nullptr)
        return;
    CallInterface<void>(self->link, QORV_CLASS("Skarrow.ITapjoyCurrencyLink"),
                        Skarrow_ITapjoyCurrencyLink_RemoveHandlers_Slot, self->connectHandler, self->noticeHandler,
                        self->balanceHandler, self->balanceFailureHandler, self->spendHandler,
                        self->spendFailureHandler);
}

// --- the link's answers ---------------------------------------------------------------------------

extern "C" void Skarrow_TapjoyOfferProvider_OnConnect(Provider* self, QorvString* text, const QorvMethod*)
{
    // The match is exact and case-sensitive: "success" gives 2, while "Success", other text or
    // null gives 0. A refusal that arrives later also drops a standing connection to 0, so the
    // next job connects again.
    NullCheck(self)->connectionState = OfferWallUtf8(text) == "success" && text != nullptr ? 2 : 0;
}

// The method exists because the link takes a handler for each answer. Notices change nothing here;
// the amounts come from the balance answer.
extern "C" void Skarrow_TapjoyOfferProvider_OnCurrencyNotice(Provider*, QorvString*, const QorvMethod*)
{
}

extern "C" void Skarrow_TapjoyOfferProvider_OnBalanceResponse(Provider* self, QorvString* text, const QorvMethod*)
{
    int32_t value = 0;
    // Text "5" makes 5 pending. Null, unreadable text or a number below 1 leaves pendingAmount as
    // it was, yet the balance counts as answered, so the claim routine stops waiting.
    if (text != nullptr && tapjoyrules::ParseInt32(OfferWallUtf8(text), value) && value >= 1)
        NullCheck(self)->pendingAmount = value;
    NullCheck(self)->balanceState = 2;
}

extern "C" void Skarrow_TapjoyOfferProvider_OnBalanceFailure(Provider* self, const QorvMethod*)
{
    // The claim routine polls this state and raises the failure itself at its next step, so no
    // event is raised from the link's callback.
    NullCheck(self)->balanceState = 3;
}

// Wraps as the base library's integer addition does; a negative sum is refused by the claim.
extern "C" void Skarrow_TapjoyOfferProvider_OnSpendResponse(Provider* self, QorvString*, const QorvMethod*)
{
    // The sum is made unsigned because signed overflow is undefined in C++. For example 2147483000
    // plus 1000 wraps to -2147483296, which the claim then logs and refuses.
    NullCheck(self)->claimedAmount =
        int32_t(uint32_t(self->claimedAmount) + uint32_t(self->pendingAmount));
    // Cleared once the amount is counted, so a repeated spend answer adds 0 and not the same
    // amount again.
    self->pendingAmount = 0;
    self->spendState = 2;
}

extern "C" void Skarrow_TapjoyOfferProvider_OnSpendFailure(Provider* self, const QorvMethod*)
{
    // pendingAmount is kept, since the currency was not spent.
    NullCheck(self)->spendState = 3;
}

// --- raises ---------------------------------------------------------------------------------------

extern "C" void Skarrow_TapjoyOfferProvider_RaiseCurrencyClaimed(Provider* self, int32_t amount, const QorvMethod*)
{
    // With no subscribers the list is null and nothing is called. The list is read before the
    // call, and the provider is not used after it.
    if (Skarrow_CurrencyClaimedHandler_t* handlers = SkarrowEvents::Read(NullCheck(self)->currencyClaimed))
        Skarrow_CurrencyClaimedHandler_Invoke(handlers, amount, nullptr);
}

extern "C" void Skarrow_TapjoyOfferProvider_RaiseCurrencyFailed(Provider* self, const QorvMethod*)
{
    if (Skarrow_OfferFailedHandler_t* handlers = SkarrowEvents::Read(NullCheck(self)->currencyFailed))
        Skarrow_OfferFailedHandler_Invoke(handlers, nullptr);
}

extern "C" void Skarrow_TapjoyOfferProvider_RaiseOffersLoaded(Provider* self, bool cached, const QorvMethod*)
{
    // Handlers receive the live list. The flag is true when RequestOffers answers from the list it
    // already has, and false when a load has just finished.
    if (Skarrow_OffersLoadedHandler_t* handlers = SkarrowEvents::Read(NullCheck(self)->offersLoaded))
        Skarrow_OffersLoadedHandler_Invoke(handlers, self->offers, cached, nullptr);
}

extern "C" void Skarrow_TapjoyOfferProvider_RaiseOffersFailed(Provider* self, const QorvMethod*)
{
    if (Skarrow_OfferFailedHandler_t* handlers = SkarrowEvents::Read(NullCheck(self)->offersFailed))
        Skarrow_OfferFailedHandler_Invoke(handlers, nullptr);
}

// --- the two jobs ---------------------------------------------------------------------------------

extern "C" void Skarrow_TapjoyOfferProvider_ClaimCurrency(Provider* self, bool force, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TapjoyOfferProvider_ClaimCurrency);
    // There are three outcomes: missing settings fail at once, a due check starts a routine that
    // raises its event later, and a check that is not due is answered at once from claimedAmount.
    if (NullCheck(self)->settings == nullptr)
    {
        OfferWallLog("a currency claim without offer settings");
        Skarrow_TapjoyOfferProvider_RaiseCurrencyFailed(self, nullptr);
        return;
    }
    // Without a connection the interval does not matter, and the routine is started so that it can
    // try to connect.
    const bool start = force || self->connectionState == 0;
    // Both the balance and the spend must have succeeded for the after-success interval; any other
    // pair of states uses the after-failure one.
    const int32_t interval = self->balanceState == 2 && self->spendState == 2
                                 ? SettingsInt(self, QORV_CLASS("Skarrow.IOfferSettings"), Skarrow_IOfferSettings_CurrencyIntervalAfterSuccess_Slot)
                                 : SettingsInt(self, QORV_CLASS("Skarrow.IOfferSettings"), Skarrow_IOfferSettings_CurrencyIntervalAfterFailure_Slot);
    if (start || Skarrow_TapjoyOfferProvider_HasIntervalPassed(self->lastCurrencyCheck, interval, nullptr))
    {
        // The routine checks for a claim already under way itself, so starting one here during a
        // claim ends quietly without an event.
        auto* routine = qorv::codegen::New<Skarrow_TapjoyClaimRoutine_t>(QORV_CLASS("Skarrow.TapjoyClaimRoutine"));
        Skarrow_TapjoyClaimRoutine_ctor(routine, self, nullptr);
        Skarrow_CoroutineHost_Start(reinterpret_cast<QorvObject*>(routine), nullptr);
        return;
    }
    // Here the last check is still recent. Currency whose spend answer has come in but has not
    // been handed out yet is delivered; otherwise the event carries 0.
    const int32_t claimed = self->claimedAmount;
    if (claimed >= 0)
    {
        // Zeroed before the raise, because a handler may call ClaimCurrency again and must not
        // receive the same amount twice.
        self->claimedAmount = 0;
        Skarrow_TapjoyOfferProvider_RaiseCurrencyClaimed(self, claimed, nullptr);
        return;
    }
    AmountError(claimed);
    Skarrow_TapjoyOfferProvider_RaiseCurrencyFailed(self, nullptr);
}

extern "C" void Skarrow_TapjoyOfferProvider_RequestOffers(Provider* self, bool force, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TapjoyOfferProvider_RequestOffers);
    if (NullCheck(self)->settings == nullptr)
    {
        OfferWallLog("an offers request without offer settings");
        // The list is emptied before the failure is raised, so a handler that looks at the offers
        // does not find old ones.
        EmptyOffers(self);
        Skarrow_TapjoyOfferProvider_RaiseOffersFailed(self, nullptr);
        return;
    }
    const bool start = force || self->connectionState == 0;
    // Only a finished, successful load earns the after-success interval; a failed, running or not
    // yet started one uses the other.
    const int32_t interval = self->offersState == 2
                                 ? SettingsInt(self, QORV_CLASS("Skarrow.IOfferSettings"), Skarrow_IOfferSettings_OffersIntervalAfterSuccess_Slot)
                                 : SettingsInt(self, QORV_CLASS("Skarrow.IOfferSettings"), Skarrow_IOfferSettings_OffersIntervalAfterFailure_Slot);
    if (start || Skarrow_TapjoyOfferProvider_HasIntervalPassed(self->lastOffersRequest, interval, nullptr))
    {
        // The request value is read now and stored in the routine, so a change of settings while
        // it waits does not affect this load.
        const int32_t value = SettingsInt(self, QORV_CLASS("Skarrow.IOfferSettings"), Skarrow_IOfferSettings_RequestValue_Slot);
        auto* routine = qorv::codegen::New<Skarrow_TapjoyOffersRoutine_t>(QORV_CLASS("Skarrow.TapjoyOffersRoutine"));
        Skarrow_TapjoyOffersRoutine_ctor(routine, self, value, nullptr);
        Skarrow_CoroutineHost_Start(reinterpret_cast<QorvObject*>(routine), nullptr);
        return;
    }
    // The request came too early for a new load, so the present list serves as the answer. An
    // empty one is reported as a failure, so each handler of OffersLoaded gets at least one offer
    // from here.
    if (self->offers != nullptr && OfferListOps::Count(self->offers) > 0)
        Skarrow_TapjoyOfferProvider_RaiseOffersLoaded(self, true, nullptr);
    else
        Skarrow_TapjoyOfferProvider_RaiseOffersFailed(self, nullptr);
}

// --- TapjoyClaimRoutine ---------------------------------------------------------------------------

extern "C" void Skarrow_TapjoyClaimRoutine_ctor(Skarrow_TapjoyClaimRoutine_t* self, Provider* provider,
                                               const QorvMethod*)
{
    NullCheck(self)->provider = provider;
}

// There is nothing to yield: the routine waits by returning true from MoveNext and testing the
// provider's states again at the next step.
extern "C" QorvObject* Skarrow_TapjoyClaimRoutine_get_Current(Skarrow_TapjoyClaimRoutine_t*, const QorvMethod*)
{
    return nullptr;
}

// One step per frame. A routine that ends with a raise is over before it.
extern "C" bool Skarrow_TapjoyClaimRoutine_MoveNext(Skarrow_TapjoyClaimRoutine_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TapjoyClaimRoutine_MoveNext);
    Provider* provider = NullCheck(NullCheck(self)->provider);
    QorvClass* contract = QORV_CLASS("Skarrow.ITapjoyCurrencyLink");
    // Common end for failures. The step is set first because the raise runs script code, and the
    // returned false tells the host that the routine is finished.
    const auto fail = [&](bool markBalance)
    {
        self->step = kTapjoyOver;
        // Needed when the balance state is not 3 yet. Left at 1, it would make later claim
        // routines stop at their first step; left at 2 after a good balance, it could choose the
        // after-success interval.
        if (markBalance)
            provider->balanceState = 3;
        Skarrow_TapjoyOfferProvider_RaiseCurrencyFailed(provider, nullptr);
        return false;
    };
    switch (self->step)
    {
    case kTapjoyStart:
        // Two states are tested because a claim passes through both: the balance state is 1 up to
        // the balance answer, and the spend state is 1 during the spend. The second routine ends
        // without an event, since the first one will raise it.
        if (provider->balanceState == 1 || provider->spendState == 1)
        {
            self->step = kTapjoyOver;
            return false;
        }
        // Marks the claim as running before Connect, which may call the gate and so script code
        // that asks for another claim.
        provider->balanceState = 1;
        Skarrow_TapjoyOfferProvider_Connect(provider, nullptr);
        self->step = kTapjoyWaitConnection;
        // A connection that already stands goes straight on to the balance request, which saves a
        // frame.
        if (provider->connectionState != 2)
            return true;
        [[fallthrough]];
    case kTapjoyWaitConnection:
        // Zero means that Connect was refused or that the link answered with something other than
        // success.
        if (provider->connectionState == 0)
            return fail(true);
        if (provider->connectionState == 1)
            return true;
        // The time is taken when the balance is requested, so an attempt that got no connection
        // does not count as a check.
        provider->lastCurrencyCheck = Skarrow_Clock_get_Now(nullptr);
        // The step is moved on before the call, and the balance state has been 1 since the start,
        // so an answer given inside the call is kept and seen at the next step.
        self->step = kTapjoyWaitFirst;
        CallInterface<void>(provider->link, contract, Skarrow_ITapjoyCurrencyLink_GetCurrencyBalance_Slot);
        return true;
    case kTapjoyWaitFirst:
    {
        if (provider->balanceState == 1)
            return true;
        // OnBalanceFailure has already set the state to 3, so it need not be marked again.
        if (provider->balanceState == 3)
            return fail(false);
        const int32_t pending = provider->pendingAmount;
        // Nothing to spend is a success with amount 0, not a failure: the handlers get
        // CurrencyClaimed, and the link is not asked to spend.
        if (pending == 0)
        {
            self->step = kTapjoyOver;
            Skarrow_TapjoyOfferProvider_RaiseCurrencyClaimed(provider, 0, nullptr);
            return false;
        }
        if (pending < 0)
        {
            AmountError(pending);
            return fail(true);
        }
        // Set before the call for the same reason as the balance: an answer that arrives inside
        // SpendCurrency would otherwise be overwritten by 1, and the routine would wait for good.
        provider->spendState = 1;
        self->step = kTapjoyWaitSecond;
        CallInterface<void>(provider->link, contract, Skarrow_ITapjoyCurrencyLink_SpendCurrency_Slot, pending);
        return true;
    }
    case kTapjoyWaitSecond:
    {
        if (provider->spendState == 1)
            return true;
        // The balance had succeeded, so it is marked as failed here to make the next claim use the
        // after-failure interval.
        if (provider->spendState == 3)
            return fail(true);
        // The total is read and not the pending amount, which OnSpendResponse has already cleared.
        // With 10 left over from before and 5 pending, the handlers receive 15.
        const int32_t claimed = provider->claimedAmount;
        // Negative after the addition has wrapped around.
        if (claimed < 0)
        {
            AmountError(claimed);
            return fail(true);
        }
        // Cleared before the raise, so a claim made by a handler cannot pay out this amount again.
        provider->claimedAmount = 0;
        self->step = kTapjoyOver;
        Skarrow_TapjoyOfferProvider_RaiseCurrencyClaimed(provider, claimed, nullptr);
        return false;
    }
    // A routine that is over, by its own end or by Dispose, stays over however often the host
    // calls it.
    default:
        return false;
    }
}

extern "C" void Skarrow_TapjoyClaimRoutine_Reset(Skarrow_TapjoyClaimRoutine_t*, const QorvMethod*)
{
    // C# iterators refuse a reset in the same way; a new claim takes a new routine object.
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

extern "C" void Skarrow_TapjoyClaimRoutine_Dispose(Skarrow_TapjoyClaimRoutine_t* self, const QorvMethod*)
{
    // Moves to the final step, so a later MoveNext returns false without touching the link or
    // raising an event. The provider's states are not changed.
    NullCheck(self)->step = kTapjoyOver;
}

// --- TapjoyOffersRoutine --------------------------------------------------------------------------

extern "C" void Skarrow_TapjoyOffersRoutine_ctor(Skarrow_TapjoyOffersRoutine_t* self, Provider* provider,
                                                int32_t requestValue, const QorvMethod*)
{
    NullCheck(self)->provider = provider;
    self->requestValue = requestValue;
}

extern "C" QorvObject* Skarrow_TapjoyOffersRoutine_get_Current(Skarrow_TapjoyOffersRoutine_t*, const QorvMethod*)
{
    return nullptr;
}

extern "C" bool Skarrow_TapjoyOffersRoutine_MoveNext(Skarrow_TapjoyOffersRoutine_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TapjoyOffersRoutine_MoveNext);
    Provider* provider = NullCheck(NullCheck(self)->provider);
    // Common end for failed loads. The list is emptied and the state set before the raise, so
    // handlers see a provider that has finished and may request offers again at once.
    const auto fail = [&]
    {
        self->step = kTapjoyOver;
        EmptyOffers(provider);
        // A connection or token failure arrives here with the state still at 1. If it stayed so,
        // later offers routines would take this load for a running one and stop.
        provider->offersState = 3;
        Skarrow_TapjoyOfferProvider_RaiseOffersFailed(provider, nullptr);
        return false;
    };
    switch (self->step)
    {
    case kTapjoyStart:
        // Another load is under way and will raise the event, so this one ends silently and leaves
        // its list alone.
        if (provider->offersState == 1)
        {
            self->step = kTapjoyOver;
            return false;
        }
        // Emptied at the start, so offers from the last load cannot pass for the result of this
        // one when they are counted at the end.
        EmptyOffers(provider);
        provider->offersState = 1;
        Skarrow_TapjoyOfferProvider_Connect(provider, nullptr);
        self->step = kTapjoyWaitConnection;
        if (provider->connectionState != 2)
            return true;
        [[fallthrough]];
    case kTapjoyWaitConnection:
        // The connection is shared with the claim routine: if that one is already connecting, this
        // routine waits for the same answer.
        if (provider->connectionState == 0)
            return fail();
        if (provider->connectionState == 1)
            return true;
        // The offers request needs a token, so that is fetched first and the offers are not asked
        // for until a later step.
        self->step = kTapjoyWaitFirst;
        Skarrow_TapjoyOfferProvider_RequestToken(provider, nullptr);
        return true;
    case kTapjoyWaitFirst:
        if (provider->tokenState == 1)
            return true;
        // A token that is reported as fetched but is null or empty is treated like a failed
        // request, so no offers request goes out without one.
        if (provider->tokenState == 3 || provider->token == nullptr || provider->token->length == 0)
            return fail();
        self->step = kTapjoyWaitSecond;
        Skarrow_TapjoyOfferProvider_SendOffersRequest(provider, self->requestValue, nullptr);
        return true;
    case kTapjoyWaitSecond:
        // The state has been 1 since the start of the load and serves as the signal for the whole
        // job, token step included; the answer to the offers request ends the wait.
        if (provider->offersState == 1)
            return true;
        if (provider->offersState == 3)
            return fail();
        // An answer without offers counts as a failure. State 3 makes the next request use the
        // after-failure interval, and the list needs no clearing because it is null or empty
        // already.
        if (provider->offers == nullptr || OfferListOps::Count(provider->offers) == 0)
        {
            self->step = kTapjoyOver;
            provider->offersState = 3;
            Skarrow_TapjoyOfferProvider_RaiseOffersFailed(provider, nullptr);
            return false;
        }
        // The step is closed before the raise because a handler may drop the provider or ask for
        // offers again. The flag false tells handlers that the list is fresh.
        self->step = kTapjoyOver;
        Skarrow_TapjoyOfferProvider_RaiseOffersLoaded(provider, false, nullptr);
        return false;
    default:
        return false;
    }
}

extern "C" void Skarrow_TapjoyOffersRoutine_Reset(Skarrow_TapjoyOffersRoutine_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

extern "C" void Skarrow_TapjoyOffersRoutine_Dispose(Skarrow_TapjoyOffersRoutine_t* self, const QorvMethod*)
{
    // Stops the routine without an event; the provider's offers state and list stay as they are.
    NullCheck(self)->step = kTapjoyOver;
}
