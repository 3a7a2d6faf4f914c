// The offer-wall provider's backend side (TapjoyOfferProvider.decl): the token request, the signed
// offers request, the offers response read into TapjoyOffer records and filtered, and the record.
//
// The response is outside input: anything that is not the expected shape is skipped element by
// element, and a response without a single kept offer fails the load. The signing secret is the
// settings' (configuration); without one the offers request is refused, never sent unsigned.
#include <string>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Plugins/TapjoyOfferRules.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/Clock.h"
#include "Skarrow/DeviceUtility.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/Http.h"
#include "Skarrow/HttpCompletedHandler.h"
#include "Skarrow/HttpRequest.h"
#include "Skarrow/HttpResponse.h"
#include "Skarrow/IOfferSettings.h"
#include "Skarrow/Json.h"
#include "Skarrow/OfferRequest.h"
#include "Skarrow/OffersStatisticsHandler.h"
#include "Skarrow/SendOptions.h"
#include "Skarrow/TapjoyOffer.h"
#include "Skarrow/TapjoyOfferChanged.h"
#include "Skarrow/TapjoyOfferProvider.h"
#include "Skarrow/TimeUtil.h"
#include "mscorlib/Object.h"
#include "Skarrow/TapjoyOffers.usages.h"

using qorv::codegen::CallInterface;
using qorv::codegen::NullCheck;

namespace
{
using Provider = Skarrow_TapjoyOfferProvider_t;
using Offer = Skarrow_TapjoyOffer_t;
using OfferList = System_Collections_Generic_List_1_Skarrow_TapjoyOffer_t;
using OfferListOps = qorv::corlib::ListOps<OfferList, Offer*>;
using ObjectMap = System_Collections_Generic_Dictionary_2_String_Object_t;
using ObjectMapOps = qorv::corlib::DictionaryOps<ObjectMap, QorvString*, QorvObject*>;
using ObjectList = System_Collections_Generic_List_1_Object_t;
using ObjectListOps = qorv::corlib::ListOps<ObjectList, QorvObject*>;
using FilterMap = System_Collections_Generic_Dictionary_2_Int32_String_t;
using FilterMapOps = qorv::corlib::DictionaryOps<FilterMap, int32_t, QorvString*>;

// Null reads as an empty text, so log lines and ToString can join fields without testing them
// first. The length comes from the string object, not from a terminator.
std::string OffersUtf8(QorvString* text)
{
    return text == nullptr ? std::string() : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

// Makes a new managed string on each call. The text goes over as a C string, so a zero byte inside
// it would end it early.
QorvString* OffersText(const std::string& text)
{
    return qorv::codegen::NewString(text.c_str());
}

// Takes UTF-8 text so that callers can join their pieces with + and convert once, here.
void OffersLog(const std::string& message)
{
    Skarrow_TapjoyOfferProvider_LogError(OffersText(message), nullptr);
}

// Null and empty count alike as no text. A string of blanks does count as text, since nothing is
// trimmed here.
bool OfferHasText(QorvString* text)
{
    return text != nullptr && text->length > 0;
}

// Gives a view into the managed string's own characters without copying them, so it must not
// outlive the string. Null becomes an empty view, which equals the view of an empty string;
// FilterMatches therefore tests for null before it compares.
std::u16string_view OfferView(QorvString* text)
{
    return text == nullptr ? std::u16string_view() : std::u16string_view(reinterpret_cast<const char16_t*>(text->chars),
                                                                         size_t(text->length));
}

// The request's error text for the log: what the layer says about it.
std::string OfferRequestError(Skarrow_HttpRequest_t* request)
{
    // Accepts null because both response handlers pass on the result of a type test, which is null
    // when the object is no HttpRequest.
    return request == nullptr ? std::string("no request") : OffersUtf8(Skarrow_HttpRequest_Describe(request, nullptr));
}

// The response's body text when the request succeeded with one; null otherwise.
QorvString* OfferSuccessfulBody(Skarrow_HttpRequest_t* request)
{
    // The order matters: the request is tested before its response is read, and the response
    // before the success flag is asked for. The body that comes back can still be empty;
    // OnTokenResponse refuses an empty one, while OnOffersResponse refuses null alone.
    if (request == nullptr || request->response == nullptr || !Skarrow_HttpRequest_get_IsSuccess(request, nullptr))
        return nullptr;
    return Skarrow_HttpResponse_get_Text(request->response, nullptr);
}

// The settings' time-out applied, the flag on, no extra; then sent with the completion handler.
void SendOfferRequest(Provider* self, Skarrow_HttpRequest_t* request, Skarrow_HttpCompletedHandler_t* handler,
                 int32_t timeoutSeconds)
{
    // Both the token and the offers request are set up here, so a change to these settings reaches
    // both. An exception thrown by any of these calls ends in the caller's TryCatch, which then
    // records the failure.
    Skarrow_HttpRequest_set_IsBackground(request, true, nullptr);
    Skarrow_HttpRequest_set_Timeout(request, float(timeoutSeconds), nullptr);
    request->userData = nullptr;
    // Value initialisation zeroes each option, so the request goes out with no option set.
    Skarrow_SendOptions_t options{};
    Skarrow_Http_SendAsync(request, handler, options, nullptr);
    (void)self;
}

// The integer a filter entry holds, when the entry exists and parses.
bool FilterNumber(FilterMap* filter, int32_t entry, int32_t& value)
{
    // The result is false when the entry is missing, null or not a whole 32-bit number, and then
    // `value` stays as the caller set it. For example " 50 " gives 50, while "1,000" and "2.5" are
    // refused at their first character that is not a digit.
    QorvString* text = nullptr;
    return FilterMapOps::TryGetValue(filter, entry, &text) && text != nullptr &&
           tapjoyrules::ParseInt32(OffersUtf8(text), value);
}

// A missing or null entry matches nothing; it does not stand for "any value". With the entry
// "Video" an offer text of "VIDEO" matches and "Video " does not, because the lengths differ
// before letter case is looked at.
bool FilterMatches(FilterMap* filter, int32_t entry, QorvString* text)
{
    QorvString* wanted = nullptr;
    return FilterMapOps::TryGetValue(filter, entry, &wanted) && wanted != nullptr && text != nullptr &&
           tapjoyrules::EqualsIgnoringCase(OfferView(text), OfferView(wanted));
}
} // namespace

// --- TapjoyOffer ----------------------------------------------------------------------------------

extern "C" void Skarrow_TapjoyOffer_ctor(Offer* self, QorvString* textA, QorvString* textC, QorvString* textB,
                                         QorvString* numberText, QorvString* textE, QorvString* textF,
                                         QorvString* textD, QorvString* textH, QorvString* textG, const QorvMethod*)
{
    // The parameters do not run in alphabetical order: they are A, C, B, the number, E, F, D, H,
    // G. All nine have the same type, so two swapped arguments would compile and end up in the
    // wrong fields; ParseOfferList has to follow this order exactly.
    NullCheck(self);
    self->textA = textA;
    self->textC = textC;
    self->textB = textB;
    self->numberText = numberText;
    self->textE = textE;
    self->textF = textF;
    self->textD = textD;
    self->textH = textH;
    self->textG = textG;
}

// Generates one getter for each text field. The field is returned as stored, so it can be null, as
// textH is when the response holds an image entry that is not a string.
#define SK_TAPJOY_OFFER_TEXT(Name, field)                                                                      \
    extern "C" QorvString* Skarrow_TapjoyOffer_get_##Name(Offer* self, const QorvMethod*)                     \
    {                                                                                                         \
        return NullCheck(self)->field;                                                                        \
    }

// What each letter carries can be read from ToString and ParseOfferList: A is the id, B the type,
// C the amount, D the title, E the description, F the url, G the category, H the image, and the
// number text is the rank.
SK_TAPJOY_OFFER_TEXT(TextA, textA)
SK_TAPJOY_OFFER_TEXT(TextC, textC)
SK_TAPJOY_OFFER_TEXT(TextF, textF)
SK_TAPJOY_OFFER_TEXT(TextD, textD)
SK_TAPJOY_OFFER_TEXT(TextB, textB)
SK_TAPJOY_OFFER_TEXT(TextG, textG)
SK_TAPJOY_OFFER_TEXT(NumberText, numberText)
SK_TAPJOY_OFFER_TEXT(TextE, textE)
SK_TAPJOY_OFFER_TEXT(TextH, textH)
#undef SK_TAPJOY_OFFER_TEXT

extern "C" VexelEngine_Object_t* Skarrow_TapjoyOffer_get_Picture(Offer* self, const QorvMethod*)
{
    // The constructor does not set a picture, so this gives null until set_Picture has stored one.
    return NullCheck(self)->picture;
}

// The handlers are script code: nothing of the offer is touched after them.
extern "C" void Skarrow_TapjoyOffer_set_Picture(Offer* self, VexelEngine_Object_t* value, const QorvMethod*)
{
    NullCheck(self);
    // Whether a picture is missing is asked of the engine's comparison and not of the pointer, so
    // two different pointers can both count as null.
    const bool storedNull = IsNullByEngineComparison(self->picture);
    const bool valueNull = IsNullByEngineComparison(value);
    // Nothing changes, and no handler runs, when both sides count as null or when both are present
    // and the same object. In the first case the stored pointer is left as it is, even if the new
    // one differs.
    if ((storedNull && valueNull) || (!storedNull && !valueNull && self->picture == value))
        return;
    // Stored before the event is raised, so that a handler which reads the picture gets the new
    // one.
    self->picture = value;
    if (Skarrow_TapjoyOfferChanged_t* handlers = SkarrowEvents::Read(self->pictureChanged))
        Skarrow_TapjoyOfferChanged_Invoke(handlers, nullptr);
}

extern "C" void Skarrow_TapjoyOffer_add_PictureChanged(Offer* self, Skarrow_TapjoyOfferChanged_t* value,
                                                       const QorvMethod*)
{
    // The field itself is handed over, since adding a handler replaces the stored handler list.
    SkarrowEvents::Add(NullCheck(self)->pictureChanged, value);
}

extern "C" void Skarrow_TapjoyOffer_remove_PictureChanged(Offer* self, Skarrow_TapjoyOfferChanged_t* value,
                                                          const QorvMethod*)
{
    SkarrowEvents::Remove(NullCheck(self)->pictureChanged, value);
}

extern "C" QorvString* Skarrow_TapjoyOffer_ToString(Offer* self, const QorvMethod*)
{
    // Fields that are null print as nothing between their label and the comma, so a partly filled
    // offer can still be printed. The labels follow the keys of the response, except that the
    // image and the rank may hold defaults chosen by ParseOfferList.
    NullCheck(self);
    return OffersText("TapjoyOffer(id " + OffersUtf8(self->textA) + ", type " + OffersUtf8(self->textB) + ", amount " +
                      OffersUtf8(self->textC) + ", rank " + OffersUtf8(self->numberText) + ", title " +
                      OffersUtf8(self->textD) + ", description " + OffersUtf8(self->textE) + ", url " +
                      OffersUtf8(self->textF) + ", image " + OffersUtf8(self->textH) + ", category " +
                      OffersUtf8(self->textG) + ")");
}

// --- the token request ----------------------------------------------------------------------------

extern "C" void Skarrow_TapjoyOfferProvider_RequestToken(Provider* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TapjoyOfferProvider_RequestToken);
    NullCheck(self);
    QorvClass* settingsContract = QORV_CLASS("Skarrow.IOfferSettings");
    // The address and the time-out are read before the state changes and outside the TryCatch, so
    // an exception from the settings reaches the caller and leaves tokenState untouched.
    QorvString* url = CallInterface<QorvString*>(self->settings, settingsContract, Skarrow_IOfferSettings_TokenUrl_Slot);
    const int32_t timeout =
        CallInterface<int32_t>(self->settings, settingsContract, Skarrow_IOfferSettings_RequestTimeout_Slot);
    // State 1 means the request is under way, 2 that a token is stored and 3 that it failed. It is
    // set before sending, so that a completion arriving during the send is not overwritten by it.
    self->tokenState = 1;
    auto* handler = qorv::codegen::New<Skarrow_HttpCompletedHandler_t>(QORV_CLASS("Skarrow.HttpCompletedHandler"));
    // The delegate is bound to this provider, so the answer comes back to OnTokenResponse on the
    // same object.
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(handler), &self->object,
                                     QORV_METHOD("Skarrow.TapjoyOfferProvider::OnTokenResponse"));
    // Set as the last step of the protected block. An exception while the request is made or sent
    // skips that step, which is how the code below learns of the failure although the catch block
    // is empty.
    bool sent = false;
    qorv::codegen::TryCatch(
        qorv_defaults.exceptionClass,
        [&]
        {
            Skarrow_HttpRequest_t* request = Skarrow_Http_Get(url, nullptr, nullptr);
            SendOfferRequest(self, request, handler, timeout);
            sent = true;
        },
        [&](QorvException*) {});
    if (!sent)
    {
        // The address is logged because a malformed one is a likely reason for an exception here.
        // The state is set to 3 at this point since no completion is expected for a request that
        // was not sent.
        OffersLog("the token address cannot be requested: " + OffersUtf8(url));
        self->tokenState = 3;
    }
}

// The completion handler of the token request. The flag the layer passes is ignored; success is
// judged from the request object itself.
extern "C" void Skarrow_TapjoyOfferProvider_OnTokenResponse(Provider* self, QorvObject* request, bool,
                                                            const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TapjoyOfferProvider_OnTokenResponse);
    // An object of another type, or null, becomes null here, and both helpers below accept that:
    // the body is then null and the error reads "no request".
    auto* http = qorv::codegen::IsInst<Skarrow_HttpRequest_t>(request, QORV_CLASS("Skarrow.HttpRequest"));
    QorvString* body = OfferSuccessfulBody(http);
    if (OfferHasText(body))
    {
        // The whole body is the token, with no trimming or parsing. It is stored before the state
        // becomes 2, so whoever sees that state also finds the token.
        NullCheck(self)->token = body;
        self->tokenState = 2;
        return;
    }
    OffersLog("the token request failed: " + OfferRequestError(http));
    // A token from an earlier request stays stored on failure, so tokenState and not the token
    // tells whether the last request succeeded.
    NullCheck(self)->tokenState = 3;
}

// --- the offers request ---------------------------------------------------------------------------

extern "C" void Skarrow_TapjoyOfferProvider_SendOffersRequest(Provider* self, int32_t requestValue,
                                                              const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TapjoyOfferProvider_SendOffersRequest);
    NullCheck(self);
    QorvClass* settingsContract = QORV_CLASS("Skarrow.IOfferSettings");
    QorvString* appId =
        CallInterface<QorvString*>(self->settings, settingsContract, Skarrow_IOfferSettings_GetAppId_Slot, true);
    QorvString* sdkKey =
        CallInterface<QorvString*>(self->settings, settingsContract, Skarrow_IOfferSettings_GetSdkKey_Slot, true);
    // The device identifier is read once and handed to the record in two places below, so both
    // carry the same text.
    QorvString* deviceId = Skarrow_DeviceUtility_GetDeviceIdentifier(nullptr);
    QorvString* textB = Skarrow_DeviceUtility_GetAndroidTextB(nullptr);
    // The time is read once and kept as text, because the signature and the record must hold the
    // same digits; a second reading could fall into the next second and the two would disagree.
    const int64_t seconds = Skarrow_TimeUtil_ToEpochSeconds(Skarrow_Clock_get_UtcNow(nullptr), nullptr);
    const std::string epoch = std::to_string(seconds);
    QorvString* secret =
        CallInterface<QorvString*>(self->settings, settingsContract, Skarrow_IOfferSettings_GetSigningSecret_Slot);
    // Checked before the record is made, so a refusal changes nothing but offersState: sentRequest
    // and lastOffersRequest keep their values from the previous request.
    if (!OfferHasText(secret))
    {
        OffersLog("no signing secret is configured: the offers request is not sent");
        self->offersState = 3;
        return;
    }
    // The signed text has a fixed order: app id, textB, epoch, SDK key, secret. With the values a,
    // b, 1000, k and s it is "a:b:1000:k:s", and the result has 64 upper-case hexadecimal digits.
    // Another order or separator gives an entirely different digest. The secret goes into the
    // digest and is not passed to the record.
    const std::string signature = tapjoyrules::SignatureHex(
        tapjoyrules::SignatureInput(OffersUtf8(appId), OffersUtf8(textB), epoch, OffersUtf8(sdkKey), OffersUtf8(secret)));
    auto* record = qorv::codegen::New<Skarrow_OfferRequest_t>(QORV_CLASS("Skarrow.OfferRequest"));
    // The token is passed as it stands and tokenState is not tested here, so a caller that needs a
    // token in the request has to wait for RequestToken to finish first.
    Skarrow_OfferRequest_ctor(record, appId, deviceId, textB, self->token, OffersText(epoch), OffersText(signature),
                              Skarrow_DeviceUtility_GetBundleVersion(nullptr), deviceId,
                              Skarrow_DeviceUtility_GetOSVersion(nullptr), requestValue, nullptr);
    QorvString* base =
        CallInterface<QorvString*>(self->settings, settingsContract, Skarrow_IOfferSettings_OffersUrl_Slot);
    // An address from the settings replaces the one in the record; without one the record keeps
    // what its constructor left there.
    if (OfferHasText(base))
        record->baseAddress = base;
    Skarrow_TapjoyOfferProvider_PostOffersRequest(self, record, nullptr);
}

extern "C" void Skarrow_TapjoyOfferProvider_PostOffersRequest(Provider* self, Skarrow_OfferRequest_t* record,
                                                              const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TapjoyOfferProvider_PostOffersRequest);
    // The record is kept so that OnOffersResponse can report its requestValue to the statistics. A
    // second call replaces it, and an answer to the earlier request would then be reported with
    // the newer value.
    NullCheck(self)->sentRequest = record;
    // The time is taken before sending, so an attempt that fails to go out counts as the last
    // request too.
    self->lastOffersRequest = Skarrow_Clock_get_Now(nullptr);
    const int32_t timeout = CallInterface<int32_t>(self->settings, QORV_CLASS("Skarrow.IOfferSettings"),
                                                   Skarrow_IOfferSettings_RequestTimeout_Slot);
    auto* handler = qorv::codegen::New<Skarrow_HttpCompletedHandler_t>(QORV_CLASS("Skarrow.HttpCompletedHandler"));
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(handler), &self->object,
                                     QORV_METHOD("Skarrow.TapjoyOfferProvider::OnOffersResponse"));
    // The record's text form is the complete address of the request. It is built outside the
    // TryCatch, so an exception from building it reaches the caller and does not become state 3.
    QorvString* address = Skarrow_OfferRequest_ToString(NullCheck(record), nullptr);
    bool sent = false;
    qorv::codegen::TryCatch(
        qorv_defaults.exceptionClass,
        [&]
        {
            // The request is a GET despite the method's name: everything it carries is in the
            // address.
            Skarrow_HttpRequest_t* request = Skarrow_HttpRequest_Create(OffersText("GET"), address, nullptr, nullptr);
            SendOfferRequest(self, request, handler, timeout);
            sent = true;
        },
        [&](QorvException*) {});
    // The same pattern as in RequestToken: no completion is expected for a request that was not
    // sent, so the failure is recorded here.
    if (!sent)
    {
        OffersLog("the offers address cannot be requested");
        self->offersState = 3;
    }
}

extern "C" void Skarrow_TapjoyOfferProvider_OnOffersResponse(Provider* self, QorvObject* request, bool,
                                                             const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TapjoyOfferProvider_OnOffersResponse);
    NullCheck(self);
    auto* http = qorv::codegen::IsInst<Skarrow_HttpRequest_t>(request, QORV_CLASS("Skarrow.HttpRequest"));
    QorvString* body = OfferSuccessfulBody(http);
    // Only a null body ends the handling here, and then the statistics are not raised. An empty
    // body goes on to the parser.
    if (body == nullptr)
    {
        OffersLog("the offers request failed: " + OfferRequestError(http));
        self->offersState = 3;
        return;
    }
    OfferList* parsed = Skarrow_TapjoyOfferProvider_ParseOffersJson(body, nullptr);
    // Parsing and filtering are separate steps because the statistics report both counts: with ten
    // well-formed offers of which three pass the filter, the handlers get 10 and 3.
    OfferList* kept = Skarrow_TapjoyOfferProvider_FilterOffers(self, parsed, nullptr);
    const int32_t parsedCount = parsed != nullptr ? OfferListOps::Count(parsed) : 0;
    const int32_t keptCount = kept != nullptr ? OfferListOps::Count(kept) : 0;
    // Falls back to 0 when no record has been kept, as when this handler is called without
    // PostOffersRequest before it.
    const int32_t requestValue = self->sentRequest != nullptr ? self->sentRequest->requestValue : 0;
    // The statistics' handlers are script code: the provider's states are set after them, so that
    // the routine reads the outcome only when the response is fully handled.
    if (Skarrow_OffersStatisticsHandler_t* handlers = SkarrowEvents::Read(self->offersStatistics))
        Skarrow_OffersStatisticsHandler_Invoke(handlers, requestValue, parsedCount, keptCount, nullptr);
    // The count was taken before the handlers ran, but they receive numbers and not the list, so
    // it still fits `kept`.
    if (keptCount > 0)
    {
        OfferList* stored = OfferListOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.TapjoyOffer>"), keptCount);
        for (int32_t i = 0; i < keptCount; ++i)
            OfferListOps::Add(stored, OfferListOps::Get(kept, i));
        // The list is put in place before the state becomes 2, so a reader that waits for that
        // state finds the new offers. When none is kept the state becomes 3 and the previous list
        // stays where it was.
        self->offers = stored;
        self->offersState = 2;
    }
    else
        self->offersState = 3;
}

// --- the offer list -------------------------------------------------------------------------------

extern "C" OfferList* Skarrow_TapjoyOfferProvider_ParseOffersJson(QorvString* json, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TapjoyOfferProvider_ParseOffersJson);
    QorvObject* value = nullptr;
    // An exception from the JSON reader is treated like a response without a value: the result is
    // null, which ParseOffersValue turns into an empty list.
    qorv::codegen::TryCatch(
        qorv_defaults.exceptionClass, [&] { value = Skarrow_Json_Deserialize(json, nullptr); },
        [&](QorvException*) { value = nullptr; });
    // Null comes back in a single case, a map without an "offers" entry, and that is the case
    // logged below. The caller gets a list either way.
    if (OfferList* offers = Skarrow_TapjoyOfferProvider_ParseOffersValue(value, nullptr))
        return offers;
    OffersLog("the offers response has no offer list");
    return OfferListOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.TapjoyOffer>"));
}

// The result tells two cases apart: null means the map has no "offers" entry, while an empty list
// stands for a value that is no map or an entry that is no list.
extern "C" OfferList* Skarrow_TapjoyOfferProvider_ParseOffersValue(QorvObject* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TapjoyOfferProvider_ParseOffersValue);
    OfferList* empty = OfferListOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.TapjoyOffer>"));
    auto* map = qorv::codegen::IsInst<ObjectMap>(
        value, QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.Object>"));
    if (map == nullptr)
        return empty;
    QorvObject* listValue = nullptr;
    if (!ObjectMapOps::TryGetValue(map, OffersText("offers"), &listValue))
        return nullptr;
    auto* list = qorv::codegen::IsInst<ObjectList>(listValue, QORV_CLASS("System.Collections.Generic.List<System.Object>"));
    OfferList* offers = Skarrow_TapjoyOfferProvider_ParseOfferList(list, nullptr);
    // ParseOfferList gives null when the entry was not a list; the empty list takes its place so
    // that null keeps its one meaning.
    return offers != nullptr ? offers : empty;
}

extern "C" OfferList* Skarrow_TapjoyOfferProvider_ParseOfferList(ObjectList* values, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TapjoyOfferProvider_ParseOfferList);
    if (values == nullptr)
        return nullptr;
    QorvClass* mapClass = QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.Object>");
    QorvClass* stringClass = QORV_CLASS("System.String");
    OfferList* offers = OfferListOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.TapjoyOffer>"));
    // The position of each key is its index in `texts`, and the constructor call below relies on
    // it: 0 id, 1 type, 2 amount, 3 title, 4 description, 5 url, 6 category. A key added here also
    // needs the array size and the loop bound of 7 changed.
    static const char* const kRequired[] = {"id", "type", "amount", "title", "description", "url", "category"};
    const int32_t count = ObjectListOps::Count(values);
    for (int32_t i = 0; i < count; ++i)
    {
        auto* element = qorv::codegen::IsInst<ObjectMap>(ObjectListOps::Get(values, i), mapClass);
        // An element that is no map is passed over and the rest of the list is still read.
        if (element == nullptr)
            continue;
        QorvString* texts[7] = {};
        bool complete = true;
        // Stops at the first key that is absent, empty or not a string, and the element is then
        // dropped. The amount must be text as well: an amount held as a number object costs the
        // whole offer.
        for (int32_t key = 0; key < 7 && complete; ++key)
        {
            QorvObject* field = nullptr;
            if (!ObjectMapOps::TryGetValue(element, OffersText(kRequired[key]), &field))
                complete = false;
            else if (auto* text = qorv::codegen::IsInst<QorvString>(field, stringClass); OfferHasText(text))
                texts[key] = text;
            else
                complete = false;
        }
        if (!complete)
            continue;
        // The rank is optional, unlike the seven keys above. It goes through ToString, so a number
        // and a text are both accepted, and it is written back as plain digits: " 07 " becomes
        // "7", while "2.5" or a missing rank becomes "0".
        int32_t number = 0;
        QorvObject* numberValue = nullptr;
        if (ObjectMapOps::TryGetValue(element, OffersText("rank"), &numberValue) && numberValue != nullptr)
        {
            auto* numberText = qorv::codegen::CallVirtual<QorvString*>(numberValue, System_Object_ToString_Slot);
            if (!tapjoyrules::ParseInt32(OffersUtf8(numberText), number))
                number = 0;
        }
        // Three outcomes are possible: without an image entry the string made here stays, with a
        // string entry that string is used, and with null or any other type textH becomes null.
        // None of them drops the offer.
        QorvString* textH = OffersText("");
        QorvObject* imageValue = nullptr;
        if (ObjectMapOps::TryGetValue(element, OffersText("image"), &imageValue))
            textH = qorv::codegen::IsInst<QorvString>(imageValue, stringClass);
        auto* offer = qorv::codegen::New<Offer>(QORV_CLASS("Skarrow.TapjoyOffer"));
        // The indexes jump because the constructor takes the amount before the type, and the
        // description and url before the title.
        Skarrow_TapjoyOffer_ctor(offer, texts[0], texts[2], texts[1], OffersText(std::to_string(number)), texts[4],
                                 texts[5], texts[3], textH, texts[6], nullptr);
        OfferListOps::Add(offers, offer);
    }
    return offers;
}

// An offer has to pass every test, and the result is a list even when nothing passes. Without a
// list, settings or a filter it is empty, which OnOffersResponse treats as a failed load.
extern "C" OfferList* Skarrow_TapjoyOfferProvider_FilterOffers(Provider* self, OfferList* list, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TapjoyOfferProvider_FilterOffers);
    OfferList* kept = OfferListOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.TapjoyOffer>"));
    if (list == nullptr || NullCheck(self)->settings == nullptr)
        return kept;
    // The settings hand the filter over as a plain object and the cast is not checked, so an
    // implementation must return a Dictionary<int, string>.
    auto* filter = reinterpret_cast<FilterMap*>(CallInterface<QorvObject*>(
        self->settings, QORV_CLASS("Skarrow.IOfferSettings"), Skarrow_IOfferSettings_GetOfferFilter_Slot));
    if (filter == nullptr)
        return kept;
    // Entries 1 and 2 of the filter are the lowest and highest amount, entry 3 is the type and
    // entry 4 the category. They are read once before the loop, as they are the same for each
    // offer.
    int32_t minimum = 0, maximum = 0;
    const bool hasMinimum = FilterNumber(filter, 1, minimum);
    const bool hasMaximum = FilterNumber(filter, 2, maximum);
    const int32_t count = OfferListOps::Count(list);
    for (int32_t i = 0; i < count; ++i)
    {
        Offer* offer = OfferListOps::Get(list, i);
        if (offer == nullptr)
            continue;
        int32_t amount = 0;
        const bool hasAmount = offer->textC != nullptr && tapjoyrules::ParseInt32(OffersUtf8(offer->textC), amount);
        // Both ends of the range belong to it. With entries "10" and "100" the amounts "10" and
        // "100" stay, while "9", "101" and "12.5" go. If either bound is missing or unreadable no
        // offer passes, and the same holds for a missing type or category entry.
        if (hasMinimum && hasMaximum && hasAmount && amount >= minimum && amount <= maximum &&
            FilterMatches(filter, 3, offer->textB) && FilterMatches(filter, 4, offer->textG))
            OfferListOps::Add(kept, offer);
    }
    // Holds the same offer objects as the input, in the same order; nothing is copied or sorted.
    return kept;
}
