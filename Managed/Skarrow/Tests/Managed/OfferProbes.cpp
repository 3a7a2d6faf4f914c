// SkarrowTests.ProbeOfferSettings, ProbeTapjoyLink, ProbeOfferProvider and OfferEventProbe
// (OfferProbes.decl).
#include <string>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Skarrow/AndroidAdNetworkHandler.h"
#include "Skarrow/AudienceNetworkHandler.h"
#include "Skarrow/CurrencyClaimedHandler.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/OfferConnectionGate.h"
#include "Skarrow/OfferFailedHandler.h"
#include "Skarrow/OffersLoadedHandler.h"
#include "Skarrow/OffersStatisticsHandler.h"
#include "Skarrow/TapjoyNoticeHandler.h"
#include "Skarrow/TapjoyOffer.h"
#include "Skarrow/TapjoyOfferChanged.h"
#include "Skarrow/TapjoyTextHandler.h"
#include "SkarrowTests/OfferEventProbe.h"
#include "SkarrowTests/ProbeOfferProvider.h"
#include "SkarrowTests/ProbeOfferSettings.h"
#include "SkarrowTests/ProbeTapjoyLink.h"
#include "SkarrowTests/OfferProbes.usages.h"

using qorv::codegen::NullCheck;

namespace
{
using Settings = SkarrowTests_ProbeOfferSettings_t;
using Link = SkarrowTests_ProbeTapjoyLink_t;
using FakeProvider = SkarrowTests_ProbeOfferProvider_t;
using FilterTable = System_Collections_Generic_Dictionary_2_Int32_String_t;
using FilterTableOps = qorv::corlib::DictionaryOps<FilterTable, int32_t, QorvString*>;
using TapjoyOfferList = System_Collections_Generic_List_1_Skarrow_TapjoyOffer_t;
using TapjoyOfferListOps = qorv::corlib::ListOps<TapjoyOfferList, Skarrow_TapjoyOffer_t*>;

// Null is spelled out as "null", so a missing argument remains visible in entries such as the one
// from Init.
std::string ProbeUtf8(QorvString* text)
{
    return text == nullptr ? "null" : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

// Makes a runtime string from a C string, for fields that hold QorvString pointers.
QorvString* ProbeText(const char* text)
{
    return qorv::codegen::NewString(text);
}

// The common way into the record for all the probes below. It adds the semicolon, so callers leave
// it off.
void Write(const std::string& text)
{
    SkarrowTestRecord::Calls() += text + ";";
}

// Builds any of the delegate types used below through the generic ConstructDelegate instead of a
// constructor per type. This relies on D being usable as a QorvDelegate, which the cast does not
// verify. The method must also match the signature D is invoked with, since nothing here compares
// them. Pass a probe as target for an instance method and null for one without self, as Gate does.
template <class D> D* ProbeDelegate(QorvClass* delegateClass, QorvObject* target, const QorvMethod* method)
{
    auto* handler = qorv::codegen::New<D>(delegateClass);
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(handler), target, method);
    return handler;
}

// Creates the object that a delegate will be bound to and stores the label its entries start with.
// The name is set directly, without going through SkarrowTests_OfferEventProbe_ctor, so work added
// to that constructor would have to be repeated here.
QorvObject* NewOfferProbe(QorvClass* probeClass, QorvString* name)
{
    auto* probe = qorv::codegen::New<SkarrowTests_OfferEventProbe_t>(probeClass);
    probe->name = name;
    // The embedded object header is what ConstructDelegate takes as its target.
    return &probe->object;
}
} // namespace

// --- ProbeOfferSettings ---------------------------------------------------------------------------

extern "C" void SkarrowTests_ProbeOfferSettings_ctor(Settings* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_ProbeOfferSettings_ctor);
    NullCheck(self);
    // Both failure intervals start at 30, so that value alone does not tell which of the two
    // getters was read; the success intervals, 3600 and 120, do differ. Tests that need other
    // numbers can overwrite the fields, because the getters read them on each call.
    self->offersAfterSuccess = 3600;
    self->offersAfterFailure = 30;
    self->currencyAfterSuccess = 120;
    self->currencyAfterFailure = 30;
    self->requestTimeout = 10;
    self->requestValue = 14;
    // These three are recognisable in the record: passed on to the link's Init in this order they
    // give "link:Init(app-1,key-1,video-1);".
    self->appId = ProbeText("app-1");
    self->sdkKey = ProbeText("key-1");
    self->placement = ProbeText("video-1");
    self->tokenUrl = ProbeText("");
    self->offersUrl = ProbeText("");
    self->secret = ProbeText("");
    // SetFilter and RemoveFilter work on this table without testing it for null, so it has to
    // exist once construction is done.
    self->filter = FilterTableOps::New(QORV_CLASS("System.Collections.Generic.Dictionary<System.Int32,System.String>"), 0,
                                       nullptr);
}

// The one settings getter that leaves an entry, which lets a test see when the switch was
// consulted. The entry is written before self is checked.
extern "C" bool SkarrowTests_ProbeOfferSettings_IsDisabled(Settings* self, const QorvMethod*)
{
    Write("settings:IsDisabled");
    return NullCheck(self)->disabled;
}

// This getter and the ones after it stay silent, so reading settings adds no noise between the
// entries a test compares.
extern "C" int32_t SkarrowTests_ProbeOfferSettings_OffersIntervalAfterSuccess(Settings* self, const QorvMethod*)
{
    return NullCheck(self)->offersAfterSuccess;
}

extern "C" int32_t SkarrowTests_ProbeOfferSettings_OffersIntervalAfterFailure(Settings* self, const QorvMethod*)
{
    return NullCheck(self)->offersAfterFailure;
}

extern "C" int32_t SkarrowTests_ProbeOfferSettings_CurrencyIntervalAfterSuccess(Settings* self, const QorvMethod*)
{
    return NullCheck(self)->currencyAfterSuccess;
}

extern "C" int32_t SkarrowTests_ProbeOfferSettings_CurrencyIntervalAfterFailure(Settings* self, const QorvMethod*)
{
    return NullCheck(self)->currencyAfterFailure;
}

extern "C" int32_t SkarrowTests_ProbeOfferSettings_RequestTimeout(Settings* self, const QorvMethod*)
{
    return NullCheck(self)->requestTimeout;
}

extern "C" int32_t SkarrowTests_ProbeOfferSettings_RequestValue(Settings* self, const QorvMethod*)
{
    return NullCheck(self)->requestValue;
}

// The bool is ignored here and in the next two getters: both values return the same string.
extern "C" QorvString* SkarrowTests_ProbeOfferSettings_GetAppId(Settings* self, bool, const QorvMethod*)
{
    return NullCheck(self)->appId;
}

extern "C" QorvString* SkarrowTests_ProbeOfferSettings_GetSdkKey(Settings* self, bool, const QorvMethod*)
{
    return NullCheck(self)->sdkKey;
}

extern "C" QorvString* SkarrowTests_ProbeOfferSettings_GetVideoPlacement(Settings* self, bool, const QorvMethod*)
{
    return NullCheck(self)->placement;
}

extern "C" QorvString* SkarrowTests_ProbeOfferSettings_TokenUrl(Settings* self, const QorvMethod*)
{
    return NullCheck(self)->tokenUrl;
}

extern "C" QorvString* SkarrowTests_ProbeOfferSettings_OffersUrl(Settings* self, const QorvMethod*)
{
    return NullCheck(self)->offersUrl;
}

// Hands out the table itself, not a copy, so a caller that keeps it sees later changes made
// through SetFilter and RemoveFilter.
extern "C" FilterTable* SkarrowTests_ProbeOfferSettings_GetOfferFilter(Settings* self, const QorvMethod*)
{
    return NullCheck(self)->filter;
}

extern "C" QorvString* SkarrowTests_ProbeOfferSettings_GetSigningSecret(Settings* self, const QorvMethod*)
{
    return NullCheck(self)->secret;
}

// Changes the table in place, so filter keeps pointing at the same object that GetOfferFilter has
// already returned.
extern "C" void SkarrowTests_ProbeOfferSettings_SetFilter(Settings* self, int32_t entry, QorvString* text,
                                                          const QorvMethod*)
{
    FilterTableOps::Set(NullCheck(self)->filter, entry, text);
}

extern "C" void SkarrowTests_ProbeOfferSettings_RemoveFilter(Settings* self, int32_t entry, const QorvMethod*)
{
    FilterTableOps::Remove(NullCheck(self)->filter, entry);
}

// --- ProbeTapjoyLink ------------------------------------------------------------------------------

extern "C" void SkarrowTests_ProbeTapjoyLink_ctor(Link* self, const QorvMethod*)
{
    // Nothing is initialised beyond this check; connected and the six handler fields keep the
    // state the allocation gave them.
    NullCheck(self);
}

// Reports the field as it stands. Neither Init nor AnswerConnect changes it, so a test that wants
// a connected link has to set connected separately.
extern "C" bool SkarrowTests_ProbeTapjoyLink_IsConnected(Link* self, const QorvMethod*)
{
    return NullCheck(self)->connected;
}

// Records the arguments and starts nothing. The reply to a connection attempt comes when the test
// calls AnswerConnect.
extern "C" void SkarrowTests_ProbeTapjoyLink_Init(Link*, QorvString* appId, QorvString* sdkKey, QorvString* placement,
                                                  const QorvMethod*)
{
    Write("link:Init(" + ProbeUtf8(appId) + "," + ProbeUtf8(sdkKey) + "," + ProbeUtf8(placement) + ")");
}

// Only notes the request. The test later plays the reply with AnswerBalance or FailBalance, and
// can look at the state in between.
extern "C" void SkarrowTests_ProbeTapjoyLink_GetCurrencyBalance(Link*, const QorvMethod*)
{
    Write("link:GetCurrencyBalance");
}

// Works like GetCurrencyBalance, with AnswerSpend and FailSpend as the replies. An amount of 5 is
// recorded as "link:SpendCurrency(5);".
extern "C" void SkarrowTests_ProbeTapjoyLink_SpendCurrency(Link*, int32_t amount, const QorvMethod*)
{
    Write("link:SpendCurrency(" + std::to_string(amount) + ")");
}

// Subscribes all six handlers in one call and writes a single entry for them, so a second
// subscription shows up as a second "link:AddHandlers;".
extern "C" void SkarrowTests_ProbeTapjoyLink_AddHandlers(Link* self, Skarrow_TapjoyTextHandler_t* onConnect,
                                                         Skarrow_TapjoyTextHandler_t* onCurrencyNotice,
                                                         Skarrow_TapjoyTextHandler_t* onBalanceResponse,
                                                         Skarrow_TapjoyNoticeHandler_t* onBalanceFailure,
                                                         Skarrow_TapjoyTextHandler_t* onSpendResponse,
                                                         Skarrow_TapjoyNoticeHandler_t* onSpendFailure, const QorvMethod*)
{
    NullCheck(self);
    Write("link:AddHandlers");
    // Four of the parameters share the text handler type and the two failure ones share the notice
    // type. A mixed-up pair would therefore still compile, and the reply would reach the wrong
    // handler.
    SkarrowEvents::Add(self->onConnect, onConnect);
    SkarrowEvents::Add(self->onCurrencyNotice, onCurrencyNotice);
    SkarrowEvents::Add(self->onBalanceResponse, onBalanceResponse);
    SkarrowEvents::Add(self->onBalanceFailure, onBalanceFailure);
    SkarrowEvents::Add(self->onSpendResponse, onSpendResponse);
    SkarrowEvents::Add(self->onSpendFailure, onSpendFailure);
}

// Mirror of AddHandlers: the parameters come in the same order, and each must be handed back for
// the event it was added to.
extern "C" void SkarrowTests_ProbeTapjoyLink_RemoveHandlers(Link* self, Skarrow_TapjoyTextHandler_t* onConnect,
                                                            Skarrow_TapjoyTextHandler_t* onCurrencyNotice,
                                                            Skarrow_TapjoyTextHandler_t* onBalanceResponse,
                                                            Skarrow_TapjoyNoticeHandler_t* onBalanceFailure,
                                                            Skarrow_TapjoyTextHandler_t* onSpendResponse,
                                                            Skarrow_TapjoyNoticeHandler_t* onSpendFailure,
                                                            const QorvMethod*)
{
    NullCheck(self);
    Write("link:RemoveHandlers");
    SkarrowEvents::Remove(self->onConnect, onConnect);
    SkarrowEvents::Remove(self->onCurrencyNotice, onCurrencyNotice);
    SkarrowEvents::Remove(self->onBalanceResponse, onBalanceResponse);
    SkarrowEvents::Remove(self->onBalanceFailure, onBalanceFailure);
    SkarrowEvents::Remove(self->onSpendResponse, onSpendResponse);
    SkarrowEvents::Remove(self->onSpendFailure, onSpendFailure);
}

// Plays the service's reply by invoking whatever is subscribed to onConnect. With no subscriber it
// does nothing, and it writes no entry of its own, so what appears in the record comes from the
// handlers. The text is passed on as it is, null included.
extern "C" void SkarrowTests_ProbeTapjoyLink_AnswerConnect(Link* self, QorvString* text, const QorvMethod*)
{
    // The field is read once into a local, so the null test and the call use the same delegate
    // even if a handler unsubscribes meanwhile.
    if (auto* handlers = SkarrowEvents::Read(NullCheck(self)->onConnect))
        Skarrow_TapjoyTextHandler_Invoke(handlers, text, nullptr);
}

// The successful end of a GetCurrencyBalance request; the test supplies the raw text that the
// handlers receive.
extern "C" void SkarrowTests_ProbeTapjoyLink_AnswerBalance(Link* self, QorvString* text, const QorvMethod*)
{
    if (auto* handlers = SkarrowEvents::Read(NullCheck(self)->onBalanceResponse))
        Skarrow_TapjoyTextHandler_Invoke(handlers, text, nullptr);
}

// The failing end of the same request. Notice handlers carry no text, so subscribers learn only
// that it failed.
extern "C" void SkarrowTests_ProbeTapjoyLink_FailBalance(Link* self, const QorvMethod*)
{
    if (auto* handlers = SkarrowEvents::Read(NullCheck(self)->onBalanceFailure))
        Skarrow_TapjoyNoticeHandler_Invoke(handlers, nullptr);
}

// Counterpart of SpendCurrency. Nothing ties it to an earlier request, so a test can also send a
// reply nobody asked for.
extern "C" void SkarrowTests_ProbeTapjoyLink_AnswerSpend(Link* self, QorvString* text, const QorvMethod*)
{
    if (auto* handlers = SkarrowEvents::Read(NullCheck(self)->onSpendResponse))
        Skarrow_TapjoyTextHandler_Invoke(handlers, text, nullptr);
}

// Raises onSpendFailure alone; the handlers of onSpendResponse are not called.
extern "C" void SkarrowTests_ProbeTapjoyLink_FailSpend(Link* self, const QorvMethod*)
{
    if (auto* handlers = SkarrowEvents::Read(NullCheck(self)->onSpendFailure))
        Skarrow_TapjoyNoticeHandler_Invoke(handlers, nullptr);
}

// --- ProbeOfferProvider ---------------------------------------------------------------------------

extern "C" void SkarrowTests_ProbeOfferProvider_ctor(FakeProvider* self, QorvString* name, int32_t kind,
                                                     const QorvMethod*)
{
    // The name becomes the prefix of this provider's entries, which is how a test with several
    // providers tells them apart. Give each one its own.
    NullCheck(self)->name = name;
    self->kind = kind;
}

// Of the five events only OffersLoaded has its subscriptions recorded. One entry is enough to show
// that a provider was hooked up, for example "p1:add OffersLoaded;" for a provider named p1.
extern "C" void SkarrowTests_ProbeOfferProvider_add_OffersLoaded(FakeProvider* self, Skarrow_OffersLoadedHandler_t* value,
                                                                 const QorvMethod*)
{
    Write(ProbeUtf8(NullCheck(self)->name) + ":add OffersLoaded");
    // The entry is already written at this point, so it is there even when value is null.
    SkarrowEvents::Add(self->offersLoaded, value);
}

// Recorded like the matching add, so a test can check that each provider is released, and in which
// order relative to Shutdown.
extern "C" void SkarrowTests_ProbeOfferProvider_remove_OffersLoaded(FakeProvider* self,
                                                                    Skarrow_OffersLoadedHandler_t* value, const QorvMethod*)
{
    Write(ProbeUtf8(NullCheck(self)->name) + ":remove OffersLoaded");
    SkarrowEvents::Remove(self->offersLoaded, value);
}

// Silent, like the remaining add and remove functions below: adding an entry here would change the
// text that tests compare.
extern "C" void SkarrowTests_ProbeOfferProvider_add_OffersFailed(FakeProvider* self, Skarrow_OfferFailedHandler_t* value,
                                                                 const QorvMethod*)
{
    SkarrowEvents::Add(NullCheck(self)->offersFailed, value);
}

extern "C" void SkarrowTests_ProbeOfferProvider_remove_OffersFailed(FakeProvider* self,
                                                                    Skarrow_OfferFailedHandler_t* value, const QorvMethod*)
{
    SkarrowEvents::Remove(NullCheck(self)->offersFailed, value);
}

extern "C" void SkarrowTests_ProbeOfferProvider_add_CurrencyClaimed(FakeProvider* self,
                                                                    Skarrow_CurrencyClaimedHandler_t* value, const QorvMethod*)
{
    SkarrowEvents::Add(NullCheck(self)->currencyClaimed, value);
}

extern "C" void SkarrowTests_ProbeOfferProvider_remove_CurrencyClaimed(FakeProvider* self,
                                                                       Skarrow_CurrencyClaimedHandler_t* value,
                                                                       const QorvMethod*)
{
    SkarrowEvents::Remove(NullCheck(self)->currencyClaimed, value);
}

// Uses the same handler type as OffersFailed, so the field name alone keeps the two failures
// separate.
extern "C" void SkarrowTests_ProbeOfferProvider_add_CurrencyFailed(FakeProvider* self, Skarrow_OfferFailedHandler_t* value,
                                                                   const QorvMethod*)
{
    SkarrowEvents::Add(NullCheck(self)->currencyFailed, value);
}

extern "C" void SkarrowTests_ProbeOfferProvider_remove_CurrencyFailed(FakeProvider* self,
                                                                      Skarrow_OfferFailedHandler_t* value, const QorvMethod*)
{
    SkarrowEvents::Remove(NullCheck(self)->currencyFailed, value);
}

extern "C" void SkarrowTests_ProbeOfferProvider_add_OffersStatistics(FakeProvider* self,
                                                                     Skarrow_OffersStatisticsHandler_t* value,
                                                                     const QorvMethod*)
{
    SkarrowEvents::Add(NullCheck(self)->offersStatistics, value);
}

extern "C" void SkarrowTests_ProbeOfferProvider_remove_OffersStatistics(FakeProvider* self,
                                                                        Skarrow_OffersStatisticsHandler_t* value,
                                                                        const QorvMethod*)
{
    SkarrowEvents::Remove(NullCheck(self)->offersStatistics, value);
}

// Returns the number given to the constructor; no function of this provider changes it afterwards.
extern "C" int32_t SkarrowTests_ProbeOfferProvider_GetKind(FakeProvider* self, const QorvMethod*)
{
    return NullCheck(self)->kind;
}

// The settings are not kept; the entry only tells whether an object or null arrived.
extern "C" void SkarrowTests_ProbeOfferProvider_SetSettings(FakeProvider* self, QorvObject* settings, const QorvMethod*)
{
    // The inner parentheses are required, because + binds tighter than ?: and the condition would
    // otherwise take in the name.
    Write(ProbeUtf8(NullCheck(self)->name) + (settings != nullptr ? ":SetSettings" : ":SetSettings(null)"));
}

// Records the request and raises no event, so offersLoaded and offersFailed stay quiet until
// something else invokes them. With force set, p1 gives "p1:RequestOffers(true);".
extern "C" void SkarrowTests_ProbeOfferProvider_RequestOffers(FakeProvider* self, bool force, const QorvMethod*)
{
    Write(ProbeUtf8(NullCheck(self)->name) + ":RequestOffers(" + (force ? "true" : "false") + ")");
}

// Follows RequestOffers: the force flag is spelled out and no currency event is raised in reply.
extern "C" void SkarrowTests_ProbeOfferProvider_ClaimCurrency(FakeProvider* self, bool force, const QorvMethod*)
{
    Write(ProbeUtf8(NullCheck(self)->name) + ":ClaimCurrency(" + (force ? "true" : "false") + ")");
}

// Leaves the event fields as they are, so handlers still attached after this call were not removed
// by their owner.
extern "C" void SkarrowTests_ProbeOfferProvider_Shutdown(FakeProvider* self, const QorvMethod*)
{
    Write(ProbeUtf8(NullCheck(self)->name) + ":Shutdown");
}

// --- OfferEventProbe -----------------------------------------------------------------------------------

extern "C" void SkarrowTests_OfferEventProbe_ctor(SkarrowTests_OfferEventProbe_t* self, QorvString* name, const QorvMethod*)
{
    // Sets the same single field as NewOfferProbe does for probes made by the factories below.
    NullCheck(self)->name = name;
}

// Records the size of the list and where the offers came from, not the offers themselves. Three
// cached offers reported to a probe named loaded give "loaded(3,cached);".
extern "C" void SkarrowTests_OfferEventProbe_OnLoaded(SkarrowTests_OfferEventProbe_t* self, TapjoyOfferList* offers, bool cached,
                                                 const QorvMethod*)
{
    // A null list is kept apart from an empty one: the first is written as "null", the second as
    // 0.
    const std::string count = offers != nullptr ? std::to_string(TapjoyOfferListOps::Count(offers)) : "null";
    Write(ProbeUtf8(NullCheck(self)->name) + "(" + count + "," + (cached ? "cached" : "fresh") + ")");
}

// Takes no event arguments, so it can stand behind two delegate types, those of Failed and
// PictureChanged. The probe's name is the whole entry.
extern "C" void SkarrowTests_OfferEventProbe_OnPlain(SkarrowTests_OfferEventProbe_t* self, const QorvMethod*)
{
    Write(ProbeUtf8(NullCheck(self)->name));
}

// For a probe named claimed and an amount of 25 the entry is "claimed(25);".
extern "C" void SkarrowTests_OfferEventProbe_OnAmount(SkarrowTests_OfferEventProbe_t* self, int32_t amount, const QorvMethod*)
{
    Write(ProbeUtf8(NullCheck(self)->name) + "(" + std::to_string(amount) + ")");
}

// The three numbers are written in parameter order: 14, 5 and 3 on a probe named stats give
// "stats(14,5,3);". Swapping them would go unnoticed by the compiler, as all are int32_t.
extern "C" void SkarrowTests_OfferEventProbe_OnStatistics(SkarrowTests_OfferEventProbe_t* self, int32_t requestValue,
                                                     int32_t parsed, int32_t kept, const QorvMethod*)
{
    Write(ProbeUtf8(NullCheck(self)->name) + "(" + std::to_string(requestValue) + "," + std::to_string(parsed) + "," +
          std::to_string(kept) + ")");
}

// Also checks which thread the callback runs on. On the main thread the entry is just name and
// text, as in "net(abc);", while on another it becomes "net(abc) off the main thread;". A
// comparison with the short form thus fails if the callback was not brought back to the main
// thread.
extern "C" void SkarrowTests_OfferEventProbe_OnText(SkarrowTests_OfferEventProbe_t* self, QorvString* text, const QorvMethod*)
{
    Write(ProbeUtf8(NullCheck(self)->name) + "(" + ProbeUtf8(text) + ")" +
          (CurrentThread::IsMainThread() ? "" : " off the main thread"));
}

// Each call allocates a new probe, so two calls with the same name return delegates with different
// targets. A test that will unsubscribe later should keep the returned delegate and pass that one
// to remove.
extern "C" Skarrow_OffersLoadedHandler_t* SkarrowTests_OfferEventProbe_Loaded(QorvString* name, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_OfferEventProbe_Loaded);
    return ProbeDelegate<Skarrow_OffersLoadedHandler_t>(QORV_CLASS("Skarrow.OffersLoadedHandler"),
                                                        NewOfferProbe(QORV_CLASS("SkarrowTests.OfferEventProbe"), name),
                                                        QORV_METHOD("SkarrowTests.OfferEventProbe::OnLoaded"));
}

// The result fits both OffersFailed and CurrencyFailed. OnPlain writes nothing but the name, so
// use different names when both are watched.
extern "C" Skarrow_OfferFailedHandler_t* SkarrowTests_OfferEventProbe_Failed(QorvString* name, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_OfferEventProbe_Failed);
    return ProbeDelegate<Skarrow_OfferFailedHandler_t>(QORV_CLASS("Skarrow.OfferFailedHandler"),
                                                       NewOfferProbe(QORV_CLASS("SkarrowTests.OfferEventProbe"), name),
                                                       QORV_METHOD("SkarrowTests.OfferEventProbe::OnPlain"));
}

// OnAmount is the match here because the claimed handler delivers one int32_t.
extern "C" Skarrow_CurrencyClaimedHandler_t* SkarrowTests_OfferEventProbe_Claimed(QorvString* name, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_OfferEventProbe_Claimed);
    return ProbeDelegate<Skarrow_CurrencyClaimedHandler_t>(QORV_CLASS("Skarrow.CurrencyClaimedHandler"),
                                                           NewOfferProbe(QORV_CLASS("SkarrowTests.OfferEventProbe"), name),
                                                           QORV_METHOD("SkarrowTests.OfferEventProbe::OnAmount"));
}

// OnStatistics expects three integers after self, the argument list this delegate type is invoked
// with.
extern "C" Skarrow_OffersStatisticsHandler_t* SkarrowTests_OfferEventProbe_Statistics(QorvString* name,
                                                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_OfferEventProbe_Statistics);
    return ProbeDelegate<Skarrow_OffersStatisticsHandler_t>(QORV_CLASS("Skarrow.OffersStatisticsHandler"),
                                                            NewOfferProbe(QORV_CLASS("SkarrowTests.OfferEventProbe"), name),
                                                            QORV_METHOD("SkarrowTests.OfferEventProbe::OnStatistics"));
}

// Shares OnPlain with Failed, so the record shows that a picture changed but not for which offer,
// unless the name says so.
extern "C" Skarrow_TapjoyOfferChanged_t* SkarrowTests_OfferEventProbe_PictureChanged(QorvString* name,
                                                                                 const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_OfferEventProbe_PictureChanged);
    return ProbeDelegate<Skarrow_TapjoyOfferChanged_t>(QORV_CLASS("Skarrow.TapjoyOfferChanged"),
                                                       NewOfferProbe(QORV_CLASS("SkarrowTests.OfferEventProbe"), name),
                                                       QORV_METHOD("SkarrowTests.OfferEventProbe::OnPlain"));
}

// Bound to OnText, so the entry shows the delivered text and also reveals a call made away from
// the main thread.
extern "C" Skarrow_AudienceNetworkHandler_t* SkarrowTests_OfferEventProbe_Audience(QorvString* name, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_OfferEventProbe_Audience);
    return ProbeDelegate<Skarrow_AudienceNetworkHandler_t>(QORV_CLASS("Skarrow.AudienceNetworkHandler"),
                                                           NewOfferProbe(QORV_CLASS("SkarrowTests.OfferEventProbe"), name),
                                                           QORV_METHOD("SkarrowTests.OfferEventProbe::OnText"));
}

// Same method as Audience under another delegate type; the name is what separates the two in the
// record.
extern "C" Skarrow_AndroidAdNetworkHandler_t* SkarrowTests_OfferEventProbe_Android(QorvString* name, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_OfferEventProbe_Android);
    return ProbeDelegate<Skarrow_AndroidAdNetworkHandler_t>(QORV_CLASS("Skarrow.AndroidAdNetworkHandler"),
                                                            NewOfferProbe(QORV_CLASS("SkarrowTests.OfferEventProbe"), name),
                                                            QORV_METHOD("SkarrowTests.OfferEventProbe::OnText"));
}

// Allow and Deny take no self and write no entry, so the record does not show how often a gate was
// asked.
extern "C" bool SkarrowTests_OfferEventProbe_Allow(const QorvMethod*)
{
    return true;
}

extern "C" bool SkarrowTests_OfferEventProbe_Deny(const QorvMethod*)
{
    return false;
}

// The answer is fixed when the gate is made, by choosing the method and not by storing the flag.
// To change it during a test, create another gate.
extern "C" Skarrow_OfferConnectionGate_t* SkarrowTests_OfferEventProbe_Gate(bool allowed, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_OfferEventProbe_Gate);
    // The target is null because Allow and Deny have no instance argument.
    return ProbeDelegate<Skarrow_OfferConnectionGate_t>(
        QORV_CLASS("Skarrow.OfferConnectionGate"), nullptr,
        allowed ? QORV_METHOD("SkarrowTests.OfferEventProbe::Allow") : QORV_METHOD("SkarrowTests.OfferEventProbe::Deny"));
}

// Gives tests a list of the exact runtime type for Skarrow.IOfferProvider; no provider is added
// here.
extern "C" System_Collections_Generic_List_1_Skarrow_IOfferProvider_t* SkarrowTests_OfferEventProbe_NewProviderList(
    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_OfferEventProbe_NewProviderList);
    using Providers = System_Collections_Generic_List_1_Skarrow_IOfferProvider_t;
    // Elements are handled as plain QorvObject pointers, since the element type is an interface
    // and different provider classes may share the list.
    return qorv::corlib::ListOps<Providers, QorvObject*>::New(
        QORV_CLASS("System.Collections.Generic.List<Skarrow.IOfferProvider>"));
}
