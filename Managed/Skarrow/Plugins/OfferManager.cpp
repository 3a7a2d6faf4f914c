// Skarrow.OfferManager and OfferRequest (OfferManager.decl): the offer framework's provider choice
// and forwarding, and the offers request's address.
//
// The providers' events run script code: the manager reads its handler lists once per raise and
// touches nothing of itself after a handler ran.
#include <string>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/CurrencyClaimedHandler.h"
#include "Skarrow/DeviceUtility.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/IOfferProvider.h"
#include "Skarrow/IOfferSettings.h"
#include "Skarrow/OfferFailedHandler.h"
#include "Skarrow/OfferManager.h"
#include "Skarrow/OfferRequest.h"
#include "Skarrow/OffersLoadedHandler.h"
#include "Skarrow/OffersStatisticsHandler.h"
#include "VexelEngine/Application.h"
#include "Skarrow/OfferManager.usages.h"

using qorv::codegen::CallInterface;
using qorv::codegen::NullCheck;

namespace
{
using OfferManagerObject = Skarrow_OfferManager_t;
using ManagedOfferProvider = QorvObject;
using ManagedProviderList = System_Collections_Generic_List_1_Skarrow_IOfferProvider_t;
using ManagedProviderListOps = qorv::corlib::ListOps<ManagedProviderList, ManagedOfferProvider*>;

// Null becomes empty text. In OfferRequest's ToString this sends the parameter with nothing after
// its equals sign instead of leaving it out.
std::string OfferUtf8(QorvString* text)
{
    return text == nullptr ? std::string() : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

QorvString* OfferText(const std::string& text)
{
    return qorv::codegen::NewString(text.c_str());
}

// Short form for the manager's own messages, which carry no context object.
void OfferManagerLog(const char* message)
{
    Skarrow_OfferManager_LogError(OfferText(message), nullptr, nullptr);
}

// The query value escaped as an address part (letters, digits and "-._~" stay).
std::string EscapeQueryValue(const std::string& value)
{
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    // Walks the UTF-8 bytes, not characters, so "é" (bytes C3 A9) becomes "%C3%A9". The unsigned
    // type matters: as a negative signed char, such a byte would give c >> 4 a negative index into
    // kHex.
    for (unsigned char c : value)
    {
        // Spelled-out ranges keep the test independent of the C locale, which isalnum is not.
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~')
            out += char(c);
        else
        {
            out += '%';
            // The high four bits go first, then the low four. "&" is 0x26, so digits 2 and 6 give
            // "%26", and the value cannot break into a new parameter.
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}
} // namespace

// Gives the manager a list of its own from the start. Init later replaces it with the caller's
// list, even when that is null.
extern "C" void Skarrow_OfferManager_ctor(OfferManagerObject* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OfferManager_ctor);
    NullCheck(self)->providers =
        ManagedProviderListOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.IOfferProvider>"));
}

extern "C" ManagedProviderList* Skarrow_OfferManager_get_Providers(OfferManagerObject* self, const QorvMethod*)
{
    return NullCheck(self)->providers;
}

// Stores the list and chooses nothing; a new first entry takes effect when SelectFirstProvider
// runs.
extern "C" void Skarrow_OfferManager_set_Providers(OfferManagerObject* self, ManagedProviderList* value, const QorvMethod*)
{
    NullCheck(self)->providers = value;
}

extern "C" ManagedOfferProvider* Skarrow_OfferManager_get_CurrentProvider(OfferManagerObject* self, const QorvMethod*)
{
    return NullCheck(self)->currentProvider;
}

// A bare store: no events are hooked and no settings handed over. SetProvider is the call that
// does the wiring.
extern "C" void Skarrow_OfferManager_set_CurrentProvider(OfferManagerObject* self, ManagedOfferProvider* value, const QorvMethod*)
{
    NullCheck(self)->currentProvider = value;
}

extern "C" QorvObject* Skarrow_OfferManager_get_Settings(OfferManagerObject* self, const QorvMethod*)
{
    return NullCheck(self)->settings;
}

// The current provider is not told of the change; it gets the settings when SetProvider hands them
// over.
extern "C" void Skarrow_OfferManager_set_Settings(OfferManagerObject* self, QorvObject* value, const QorvMethod*)
{
    NullCheck(self)->settings = value;
}

// Makes the add and remove pair of one event. Timing differs between events: the OffersLoaded list
// is read at each raise, so its listeners may come late. The other four lists are handed to the
// provider as SetProvider finds them, so their listeners should be added before the provider is
// set.
#define SK_OFFER_EVENT(Name, field, Handler)                                                                    \
    extern "C" void Skarrow_OfferManager_add_##Name(OfferManagerObject* self, Handler* value, const QorvMethod*)         \
    {                                                                                                          \
        SkarrowEvents::Add(NullCheck(self)->field, value);                                                     \
    }                                                                                                          \
    extern "C" void Skarrow_OfferManager_remove_##Name(OfferManagerObject* self, Handler* value, const QorvMethod*)      \
    {                                                                                                          \
        SkarrowEvents::Remove(NullCheck(self)->field, value);                                                  \
    }

SK_OFFER_EVENT(OffersLoaded, offersLoaded, Skarrow_OffersLoadedHandler_t)
SK_OFFER_EVENT(OffersFailed, offersFailed, Skarrow_OfferFailedHandler_t)
SK_OFFER_EVENT(CurrencyClaimed, currencyClaimed, Skarrow_CurrencyClaimedHandler_t)
SK_OFFER_EVENT(CurrencyFailed, currencyFailed, Skarrow_OfferFailedHandler_t)
SK_OFFER_EVENT(OffersStatistics, offersStatistics, Skarrow_OffersStatisticsHandler_t)
#undef SK_OFFER_EVENT

extern "C" bool Skarrow_OfferManager_IsPlatformSupported(const QorvMethod*)
{
    // On platform 11 the device flag alone decides and isEditor is not asked. On the others only a
    // run in the editor counts as supported.
    if (VexelEngine_Application_get_platform_Wrapper(nullptr) == 11)
        return !Skarrow_DeviceUtility_IsAndroidFlagB(nullptr);
    return VexelEngine_Application_get_isEditor_Wrapper(nullptr);
}

// Missing settings are logged and reported as not disabled. IsActive can therefore be true without
// settings, which is why Init tests for null and the request methods ask HasSetup.
extern "C" bool Skarrow_OfferManager_IsSettingsDisabled(OfferManagerObject* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OfferManager_IsSettingsDisabled);
    if (NullCheck(self)->settings == nullptr)
    {
        OfferManagerLog("there are no offer settings");
        return false;
    }
    return CallInterface<bool>(self->settings, QORV_CLASS("Skarrow.IOfferSettings"),
                               Skarrow_IOfferSettings_IsDisabled_Slot);
}

// The platform is asked first. Where it is unsupported the settings are not touched, so the
// message about missing settings is not logged there.
extern "C" bool Skarrow_OfferManager_IsActive(OfferManagerObject* self, const QorvMethod*)
{
    return Skarrow_OfferManager_IsPlatformSupported(nullptr) && !Skarrow_OfferManager_IsSettingsDisabled(self, nullptr);
}

// Both arguments are stored before any check, because IsActive reads the settings from self. When
// the manager is inactive they stay stored, but no provider is chosen and a null argument passes
// without Init's own message.
extern "C" void Skarrow_OfferManager_Init(OfferManagerObject* self, QorvObject* settings, ManagedProviderList* providers,
                                          const QorvMethod*)
{
    NullCheck(self)->settings = settings;
    self->providers = providers;
    if (!Skarrow_OfferManager_IsActive(self, nullptr))
        return;
    // Null settings can get this far, since IsActive treats them as not disabled. The log then
    // holds two lines: one from IsSettingsDisabled and one from here.
    if (settings != nullptr && providers != nullptr)
        Skarrow_OfferManager_SelectFirstProvider(self, nullptr);
    else
        OfferManagerLog("Init needs the settings and the providers");
}

// The list's order is the preference: index 0 is taken and the rest are not looked at. A null or
// empty list leaves the current provider as it is, without a log line.
extern "C" void Skarrow_OfferManager_SelectFirstProvider(OfferManagerObject* self, const QorvMethod*)
{
    ManagedProviderList* providers = NullCheck(self)->providers;
    if (providers != nullptr && ManagedProviderListOps::Count(providers) > 0)
        Skarrow_OfferManager_SetProvider(self, ManagedProviderListOps::Get(providers, 0), nullptr);
}

// Changes the provider in a fixed order: unhook and shut down an old one of another kind, store
// the new one, hook the handlers, then pass the settings. The relay and the given fields remember
// exactly what was hooked, so that a later change can unhook it.
extern "C" void Skarrow_OfferManager_SetProvider(OfferManagerObject* self, ManagedOfferProvider* provider, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OfferManager_SetProvider);
    NullCheck(self);
    QorvClass* contract = QORV_CLASS("Skarrow.IOfferProvider");
    ManagedOfferProvider* current = self->currentProvider;
    if (current != nullptr && provider != nullptr &&
        CallInterface<int32_t>(current, contract, Skarrow_IOfferProvider_GetKind_Slot) !=
            CallInterface<int32_t>(provider, contract, Skarrow_IOfferProvider_GetKind_Slot))
    {
        // Removal has to name the delegates that were added. The given fields hold those, while
        // the manager's live lists may have gained or lost listeners since and would no longer
        // match.
        CallInterface<void>(current, contract, Skarrow_IOfferProvider_remove_OffersLoaded_Slot, self->relay);
        CallInterface<void>(current, contract, Skarrow_IOfferProvider_remove_OffersFailed_Slot, self->givenOffersFailed);
        CallInterface<void>(current, contract, Skarrow_IOfferProvider_remove_CurrencyClaimed_Slot,
                            self->givenCurrencyClaimed);
        CallInterface<void>(current, contract, Skarrow_IOfferProvider_remove_CurrencyFailed_Slot,
                            self->givenCurrencyFailed);
        CallInterface<void>(current, contract, Skarrow_IOfferProvider_remove_OffersStatistics_Slot,
                            self->givenOffersStatistics);
        // Shutdown follows the unhooking, so an event the old provider raises while closing does
        // not reach the handlers removed above.
        CallInterface<void>(current, contract, Skarrow_IOfferProvider_Shutdown_Slot);
    }
    // Stored before the calls into the new provider, so code those calls run already sees it as
    // the current one.
    self->currentProvider = provider;
    // Null leaves nothing to hook. HasSetup is false from here on, so an active manager logs a
    // message when offers are requested.
    if (provider == nullptr)
        return;
    // One relay is made per manager and used for whichever provider is current, so the delegate
    // removed later is the one that was added. It is bound to this manager, whose list
    // RelayOffersLoaded reads.
    if (self->relay == nullptr)
    {
        auto* relay = qorv::codegen::New<Skarrow_OffersLoadedHandler_t>(QORV_CLASS("Skarrow.OffersLoadedHandler"));
        qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(relay), &self->object,
                                         QORV_METHOD("Skarrow.OfferManager::RelayOffersLoaded"));
        self->relay = relay;
    }
    // These reads must come after the removal above, which still needs the old values, and before
    // the adds below, which hand over what is stored here.
    self->givenOffersFailed = SkarrowEvents::Read(self->offersFailed);
    self->givenCurrencyClaimed = SkarrowEvents::Read(self->currencyClaimed);
    self->givenCurrencyFailed = SkarrowEvents::Read(self->currencyFailed);
    self->givenOffersStatistics = SkarrowEvents::Read(self->offersStatistics);
    CallInterface<void>(provider, contract, Skarrow_IOfferProvider_add_OffersLoaded_Slot, self->relay);
    CallInterface<void>(provider, contract, Skarrow_IOfferProvider_add_OffersFailed_Slot, self->givenOffersFailed);
    CallInterface<void>(provider, contract, Skarrow_IOfferProvider_add_CurrencyClaimed_Slot, self->givenCurrencyClaimed);
    CallInterface<void>(provider, contract, Skarrow_IOfferProvider_add_CurrencyFailed_Slot, self->givenCurrencyFailed);
    CallInterface<void>(provider, contract, Skarrow_IOfferProvider_add_OffersStatistics_Slot,
                        self->givenOffersStatistics);
    // The settings come last, so an event the provider raises while taking them already finds its
    // handlers.
    CallInterface<void>(provider, contract, Skarrow_IOfferProvider_SetSettings_Slot, self->settings);
}

// Passes two gates before forwarding: an inactive manager returns silently, and an active one
// without setup logs a message. Nothing is returned, so the outcome has to come through the
// events.
extern "C" void Skarrow_OfferManager_RequestOffers(OfferManagerObject* self, bool force, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OfferManager_RequestOffers);
    if (!Skarrow_OfferManager_IsActive(self, nullptr))
        return;
    // If the settings are what is missing, IsActive has already logged that, so the log shows two
    // lines for one call.
    if (!Skarrow_OfferManager_HasSetup(self, nullptr))
    {
        OfferManagerLog("offers requested without settings or provider");
        return;
    }
    // force goes on unchanged; what it does is up to the provider.
    CallInterface<void>(self->currentProvider, QORV_CLASS("Skarrow.IOfferProvider"),
                        Skarrow_IOfferProvider_RequestOffers_Slot, force);
}

// Has the same gates as RequestOffers. The currencyClaimed and currencyFailed handlers were given
// to the provider directly in SetProvider, with no relay of this manager in between.
extern "C" void Skarrow_OfferManager_ClaimCurrency(OfferManagerObject* self, bool force, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OfferManager_ClaimCurrency);
    if (!Skarrow_OfferManager_IsActive(self, nullptr))
        return;
    if (!Skarrow_OfferManager_HasSetup(self, nullptr))
    {
        OfferManagerLog("currency claimed without settings or provider");
        return;
    }
    CallInterface<void>(self->currentProvider, QORV_CLASS("Skarrow.IOfferProvider"),
                        Skarrow_IOfferProvider_ClaimCurrency_Slot, force);
}

// Both parts are needed, since settings and provider have separate setters and either can be null
// while the other is set.
extern "C" bool Skarrow_OfferManager_HasSetup(OfferManagerObject* self, const QorvMethod*)
{
    return NullCheck(self)->settings != nullptr && self->currentProvider != nullptr;
}

extern "C" void Skarrow_OfferManager_LogError(QorvString* message, VexelEngine_Object_t* context, const QorvMethod*)
{
    GAME_LOG_ERROR(OfferText("OfferManager: " + OfferUtf8(message)), context);
}

// The target of the relay that SetProvider hooks to the provider. It reads the list at each raise,
// so a listener added after SetProvider is reached too.
extern "C" void Skarrow_OfferManager_RelayOffersLoaded(OfferManagerObject* self,
                                                       System_Collections_Generic_List_1_Skarrow_TapjoyOffer_t* offers,
                                                       bool cached, const QorvMethod*)
{
    // An event without listeners ends here. The invoke stays the last step because a handler may
    // change or drop the manager.
    if (Skarrow_OffersLoadedHandler_t* handlers = SkarrowEvents::Read(NullCheck(self)->offersLoaded))
        Skarrow_OffersLoadedHandler_Invoke(handlers, offers, cached, nullptr);
}

// --- OfferRequest -----------------------------------------------------------------------------

extern "C" void Skarrow_OfferRequest_ctor(Skarrow_OfferRequest_t* self, QorvString* appId, QorvString* deviceId,
                                          QorvString* textB, QorvString* token, QorvString* epoch,
                                          QorvString* signature, QorvString* bundleVersion, QorvString* deviceId2,
                                          QorvString* osVersion, int32_t requestValue, const QorvMethod*)
{
    NullCheck(self);
    self->appId = appId;
    self->deviceId = deviceId;
    self->textB = textB;
    // This text, the platform name, the format and the base address are filled in here and not
    // taken as arguments; the setters below can still change them.
    self->fixedA = OfferText("offerwall");
    self->token = token;
    self->epoch = epoch;
    self->signature = signature;
    self->platformName = OfferText("Android");
    self->fixedB = OfferText("json");
    self->bundleVersion = bundleVersion;
    self->deviceId2 = deviceId2;
    self->osVersion = osVersion;
    self->requestValue = requestValue;
    self->baseAddress = OfferText("https://offers.skarrow.example/v1/offers");
}

// Makes a getter and setter for one text field. A setter touches no other field, so signature
// stays as it was given when token or epoch is changed. The new value shows in the next ToString.
#define SK_OFFER_REQUEST_TEXT(Name, field)                                                                      \
    extern "C" QorvString* Skarrow_OfferRequest_get_##Name(Skarrow_OfferRequest_t* self, const QorvMethod*)    \
    {                                                                                                          \
        return NullCheck(self)->field;                                                                         \
    }                                                                                                          \
    extern "C" void Skarrow_OfferRequest_set_##Name(Skarrow_OfferRequest_t* self, QorvString* value,           \
                                                    const QorvMethod*)                                         \
    {                                                                                                          \
        NullCheck(self)->field = value;                                                                        \
    }

SK_OFFER_REQUEST_TEXT(AppId, appId)
SK_OFFER_REQUEST_TEXT(DeviceId, deviceId)
SK_OFFER_REQUEST_TEXT(TextB, textB)
SK_OFFER_REQUEST_TEXT(FixedAText, fixedA)
SK_OFFER_REQUEST_TEXT(Token, token)
SK_OFFER_REQUEST_TEXT(Epoch, epoch)
SK_OFFER_REQUEST_TEXT(Signature, signature)
SK_OFFER_REQUEST_TEXT(PlatformName, platformName)
SK_OFFER_REQUEST_TEXT(FixedBText, fixedB)
SK_OFFER_REQUEST_TEXT(BundleVersion, bundleVersion)
SK_OFFER_REQUEST_TEXT(DeviceId2, deviceId2)
SK_OFFER_REQUEST_TEXT(OsVersion, osVersion)

SK_OFFER_REQUEST_TEXT(BaseAddressText, baseAddress)
#undef SK_OFFER_REQUEST_TEXT

extern "C" int32_t Skarrow_OfferRequest_get_RequestValue(Skarrow_OfferRequest_t* self, const QorvMethod*)
{
    return NullCheck(self)->requestValue;
}

extern "C" void Skarrow_OfferRequest_set_RequestValue(Skarrow_OfferRequest_t* self, int32_t value, const QorvMethod*)
{
    NullCheck(self)->requestValue = value;
}

// Builds the whole address anew on each call, from the base address and fourteen parameters in the
// order of the table. Nothing is cached, so the result follows the fields as they stand.
extern "C" QorvString* Skarrow_OfferRequest_ToString(Skarrow_OfferRequest_t* self, const QorvMethod*)
{
    NullCheck(self);
    // The names sent differ from the field names: textB goes out as advertising_id, epoch as
    // timestamp, signature as verifier and deviceId2 as udid. The page is fixed at 1. Each value
    // is copied into a std::string first, so the loop reads no managed string.
    const std::pair<const char*, std::string> parameters[] = {
        {"app_id", OfferUtf8(self->appId)},
        {"device_id", OfferUtf8(self->deviceId)},
        {"advertising_id", OfferUtf8(self->textB)},
        {"source", OfferUtf8(self->fixedA)},
        {"token", OfferUtf8(self->token)},
        {"timestamp", OfferUtf8(self->epoch)},
        {"verifier", OfferUtf8(self->signature)},
        {"platform", OfferUtf8(self->platformName)},
        {"format", OfferUtf8(self->fixedB)},
        {"app_version", OfferUtf8(self->bundleVersion)},
        {"udid", OfferUtf8(self->deviceId2)},
        {"os_version", OfferUtf8(self->osVersion)},
        {"value", std::to_string(self->requestValue)},
        {"page", "1"},
    };
    std::string address = OfferUtf8(self->baseAddress);
    // The first parameter takes "?" and the later ones "&", so appId "a1" and deviceId "d2" give
    // "?app_id=a1&device_id=d2" and so on. baseAddress must therefore carry no query of its own.
    char separator = '?';
    for (const auto& [name, value] : parameters)
    {
        address += separator;
        address += name;
        address += '=';
        // Only the value needs escaping, as the names are literals of letters and underscores. A
        // value "a b&c" is sent as "a%20b%26c", and a requestValue of -5 keeps its minus sign.
        address += EscapeQueryValue(value);
        separator = '&';
    }
    return OfferText(address);
}
