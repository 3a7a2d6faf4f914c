// Skarrow.OfferWallManager (OfferWallManager.decl): the offer wall's service, offers and credits.
#include <climits>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/AnalyticsTracker.h"
#include "Skarrow/CurrencyClaimedHandler.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/OfferListHandler.h"
#include "Skarrow/OfferWallConfig.h"
#include "Skarrow/OfferWallManager.h"
#include "Skarrow/OfferWallPlacement.h"
#include "Skarrow/OfferWallService.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/PopupRequest.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/TapjoyOffer.h"
#include "VexelEngine/GenericInstances.h"
#include "mscorlib/Action.h"
#include "mscorlib/Object.h"
#include "Skarrow/OfferWallManager.usages.h"

using qorv::codegen::NullCheck;

namespace
{
using OwManager = Skarrow_OfferWallManager_t;
using OwmOfferList = System_Collections_Generic_List_1_Skarrow_TapjoyOffer_t;
using OwmOfferListOps = qorv::corlib::ListOps<OwmOfferList, Skarrow_TapjoyOffer_t*>;
using OwPlacements = System_Collections_Generic_List_1_Skarrow_OfferWallPlacement_t;
using OwPlacementOps = qorv::corlib::ListOps<OwPlacements, Skarrow_OfferWallPlacement_t*>;
using OwmTextMap = System_Collections_Generic_Dictionary_2_String_String_t;
using OwmTextMapOps = qorv::corlib::DictionaryOps<OwmTextMap, QorvString*, QorvString*>;

// The screens whose showing asks the service for fresh offers.
constexpr const char* kContentScreens[] = {"MainScreen",      "RunEnd",        "StoreScreen",
                                           "CharacterScreen", "BoardScreen",   "MissionsScreen",
                                           "SettingsScreen",  "FriendsScreen", "OfferWallScreen"};

QorvString* WallText(const std::string& text)
{
    return qorv::codegen::NewString(text.c_str());
}

std::string WallUtf8(QorvString* text)
{
    return text == nullptr ? std::string() : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

// Decimal digits with an optional minus sign within the int range.
bool WallParseInt(const std::string& text, int32_t& value)
{
    size_t i = text.empty() || text[0] != '-' ? 0 : 1;
    if (i == text.size())
        return false;
    int64_t number = 0;
    for (; i < text.size(); ++i)
    {
        if (text[i] < '0' || text[i] > '9')
            return false;
        number = number * 10 + (text[i] - '0');
        if (number > int64_t(INT32_MAX) + 1)
            return false;
    }
    number = text[0] == '-' ? -number : number;
    if (number < INT32_MIN || number > INT32_MAX)
        return false;
    value = int32_t(number);
    return true;
}

template <class D> D* WallDelegate(QorvClass* delegateClass, OwManager* self, const QorvMethod* target)
{
    auto* handler = qorv::codegen::New<D>(delegateClass);
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(handler), reinterpret_cast<QorvObject*>(self),
                                     target);
    return handler;
}
} // namespace

extern "C" void Skarrow_OfferWallManager_ctor(OwManager* self, const QorvMethod*)
{
    NullCheck(self);
}

extern "C" OwManager* Skarrow_OfferWallManager_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OfferWallManager_get_Instance);
    auto* statics = Skarrow_OfferWallManager_Statics(QORV_CLASS("Skarrow.OfferWallManager"));
    if (statics->instance == nullptr)
    {
        auto* made = qorv::codegen::New<OwManager>(QORV_CLASS("Skarrow.OfferWallManager"));
        Skarrow_OfferWallManager_ctor(made, nullptr);
        statics = Skarrow_OfferWallManager_Statics(QORV_CLASS("Skarrow.OfferWallManager"));
        statics->instance = made;
    }
    return statics->instance;
}

extern "C" Skarrow_OfferWallService_t* Skarrow_OfferWallManager_get_Service(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OfferWallManager_get_Service);
    return Skarrow_OfferWallManager_Statics(QORV_CLASS("Skarrow.OfferWallManager"))->service;
}

extern "C" void Skarrow_OfferWallManager_Discard(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OfferWallManager_Discard);
    auto* statics = Skarrow_OfferWallManager_Statics(QORV_CLASS("Skarrow.OfferWallManager"));
    if (OwManager* instance = statics->instance; instance != nullptr && instance->screenShownHandler != nullptr)
        Skarrow_ScreenController_remove_ScreenShown(instance->screenShownHandler, nullptr);
    statics->instance = nullptr;
    statics->service = nullptr;
}

#define SK_OFFER_MANAGER_EVENT(Name, field, Type)                                                              \
    extern "C" void Skarrow_OfferWallManager_add_##Name(OwManager* self, Type* handler, const QorvMethod*)       \
    {                                                                                                         \
        SkarrowEvents::Add(NullCheck(self)->field, handler);                                                  \
    }                                                                                                         \
    extern "C" void Skarrow_OfferWallManager_remove_##Name(OwManager* self, Type* handler, const QorvMethod*)    \
    {                                                                                                         \
        SkarrowEvents::Remove(NullCheck(self)->field, handler);                                               \
    }

SK_OFFER_MANAGER_EVENT(OffersUpdated, offersUpdated, Skarrow_OfferListHandler_t)
SK_OFFER_MANAGER_EVENT(ContentEventA, contentEventA, System_Action_t)
SK_OFFER_MANAGER_EVENT(ContentEventB, contentEventB, System_Action_t)
SK_OFFER_MANAGER_EVENT(CurrencyEarned, currencyEarned, Skarrow_CurrencyClaimedHandler_t)
#undef SK_OFFER_MANAGER_EVENT

extern "C" bool Skarrow_OfferWallManager_get_IsInitialised(OwManager* self, const QorvMethod*)
{
    return NullCheck(self)->isInitialised;
}

extern "C" void Skarrow_OfferWallManager_Initialise(OwManager* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OfferWallManager_Initialise);
    if (NullCheck(self)->isInitialised)
        return;
    // Set first: a handler the steps below reach may ask again.
    self->isInitialised = true;
    auto* service = qorv::codegen::New<Skarrow_OfferWallService_t>(QORV_CLASS("Skarrow.OfferWallService"));
    Skarrow_OfferWallService_ctor(service, nullptr);
    Skarrow_OfferWallManager_Statics(QORV_CLASS("Skarrow.OfferWallManager"))->service = service;
    Skarrow_OfferWallService_add_OffersReceived(
        service,
        WallDelegate<Skarrow_OfferListHandler_t>(QORV_CLASS("Skarrow.OfferListHandler"), self,
                                                 QORV_METHOD("Skarrow.OfferWallManager::OnOffersReceived")),
        nullptr);
    Skarrow_OfferWallService_add_ContentEventA(service, SkarrowEvents::Read(self->contentEventA), nullptr);
    Skarrow_OfferWallService_add_RewardEarned(
        service,
        WallDelegate<Skarrow_CurrencyClaimedHandler_t>(QORV_CLASS("Skarrow.CurrencyClaimedHandler"), self,
                                                       QORV_METHOD("Skarrow.OfferWallManager::OnCurrencyEarned")),
        nullptr);
    Skarrow_OfferWallService_add_ContentEventB(service, SkarrowEvents::Read(self->contentEventB), nullptr);
    self->screenShownHandler = WallDelegate<System_Action_1_String_t>(
        QORV_CLASS("System.Action<System.String>"), self, QORV_METHOD("Skarrow.OfferWallManager::OnScreenShown"));
    Skarrow_ScreenController_add_ScreenShown(self->screenShownHandler, nullptr);
    auto* config = qorv::codegen::New<Skarrow_OfferWallConfig_t>(QORV_CLASS("Skarrow.OfferWallConfig"));
    Skarrow_OfferWallConfig_ctor(config, nullptr);
    OwPlacements* placements = OwPlacementOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.OfferWallPlacement>"));
    auto* placement = qorv::codegen::New<Skarrow_OfferWallPlacement_t>(QORV_CLASS("Skarrow.OfferWallPlacement"));
    Skarrow_OfferWallPlacement_ctor(placement, 0, WallText("offerwall"), nullptr);
    OwPlacementOps::Add(placements, placement);
    Skarrow_OfferWallService_Initialise(service, config, placements, nullptr);
}

extern "C" OwmOfferList* Skarrow_OfferWallManager_get_Offers(OwManager* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OfferWallManager_get_Offers);
    if (NullCheck(self)->offers != nullptr)
        return self->offers;
    return OwmOfferListOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.TapjoyOffer>"));
}

extern "C" bool Skarrow_OfferWallManager_IsAvailable(OwManager* self, const QorvMethod*)
{
    if (!NullCheck(self)->isInitialised)
        return false;
    Skarrow_OfferWallService_t* service = Skarrow_OfferWallManager_get_Service(nullptr);
    return service != nullptr && Skarrow_OfferWallService_IsAvailable(service, nullptr);
}

extern "C" bool Skarrow_OfferWallManager_OpenPlacement(OwManager* self, int32_t placement, const QorvMethod*)
{
    Skarrow_OfferWallService_t* service = Skarrow_OfferWallManager_get_Service(nullptr);
    if (!NullCheck(self)->isInitialised || service == nullptr)
        return false;
    return Skarrow_OfferWallService_OpenPlacement(service, placement, nullptr);
}

extern "C" bool Skarrow_OfferWallManager_RefreshPlacement(OwManager* self, int32_t placement, const QorvMethod*)
{
    Skarrow_OfferWallService_t* service = Skarrow_OfferWallManager_get_Service(nullptr);
    if (!NullCheck(self)->isInitialised || service == nullptr)
        return false;
    return Skarrow_OfferWallService_RefreshPlacement(service, placement, nullptr);
}

extern "C" QorvString* Skarrow_OfferWallManager_BucketText(QorvString* amount, const QorvMethod*)
{
    int32_t n = 0;
    if (!WallParseInt(WallUtf8(amount), n))
        return WallText("");
    const int64_t low = int64_t(n) / 100 * 100;
    const int64_t high = int64_t(n) - int64_t(n) % 100 + 99;
    return WallText(std::to_string(low) + " to " + std::to_string(high));
}

extern "C" void Skarrow_OfferWallManager_ReportOfferEvent(Skarrow_TapjoyOffer_t* offer, bool flag, int32_t value,
                                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OfferWallManager_ReportOfferEvent);
    OwmTextMap* parameters =
        OwmTextMapOps::New(QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.String>"), 0, nullptr);
    QorvString* bucket =
        Skarrow_OfferWallManager_BucketText(offer == nullptr ? nullptr : Skarrow_TapjoyOffer_get_TextC(offer, nullptr),
                                            nullptr);
    OwmTextMapOps::Set(parameters, WallText(flag ? "shown_amount" : "opened_amount"), bucket);
    OwmTextMapOps::Set(parameters, WallText("position"), WallText(std::to_string(value)));
    Skarrow_AnalyticsTracker_LogEventWithDictionary(WallText(flag ? "offerwall_offer_shown" : "offerwall_offer_opened"),
                                                    parameters, nullptr);
}

extern "C" bool Skarrow_OfferWallManager_IsContentScreen(QorvString* name, const QorvMethod*)
{
    const std::string text = WallUtf8(name);
    for (const char* screen : kContentScreens)
        if (name != nullptr && text == screen)
            return true;
    return false;
}

extern "C" void Skarrow_OfferWallManager_OnOffersReceived(OwManager* self, OwmOfferList* offers, int32_t count,
                                                          const QorvMethod*)
{
    if (offers != nullptr && OwmOfferListOps::Count(offers) > 0)
        NullCheck(self)->offers = offers;
    if (Skarrow_OfferListHandler_t* handlers = SkarrowEvents::Read(NullCheck(self)->offersUpdated))
        Skarrow_OfferListHandler_Invoke(handlers, offers, count, nullptr);
}

extern "C" void Skarrow_OfferWallManager_OnCurrencyEarned(OwManager* self, int32_t amount, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OfferWallManager_OnCurrencyEarned);
    NullCheck(self);
    if (amount < 1)
        return;
    auto* config = qorv::codegen::New<Skarrow_OfferWallConfig_t>(QORV_CLASS("Skarrow.OfferWallConfig"));
    Skarrow_OfferWallConfig_ctor(config, nullptr);
    const int32_t maximum = Skarrow_OfferWallConfig_GetMaximumCredit(config, nullptr);
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    const int32_t coins = Skarrow_PlayerProfile_get_Coins(profile, nullptr);
    if (amount > maximum || coins > INT32_MAX - amount)
    {
        Skarrow_GameLog_Error(
            reinterpret_cast<QorvObject*>(WallText("OfferWallManager: a credit above the allowed maximum is refused: " +
                                                   std::to_string(amount))),
            nullptr, nullptr);
        return;
    }
    Skarrow_PlayerProfile_set_Coins(profile, coins + amount, nullptr);
    QorvString* amountText = WallText(std::to_string(amount));
    Skarrow_AnalyticsTracker_LogEvent(WallText("offerwall_reward"), WallText("amount"),
                                      Skarrow_OfferWallManager_BucketText(amountText, nullptr), nullptr);
    if (Skarrow_ScreenController_get_InstanceExists(nullptr))
        if (Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr))
        {
            auto* request = qorv::codegen::New<Skarrow_PopupRequest_t>(QORV_CLASS("Skarrow.PopupRequest"));
            Skarrow_PopupRequest_ctor_Int32_Object(request, 9, reinterpret_cast<QorvObject*>(amountText), nullptr);
            Skarrow_ScreenController_EnqueuePopupRequest(controller, request, nullptr);
        }
    if (Skarrow_CurrencyClaimedHandler_t* handlers = SkarrowEvents::Read(self->currencyEarned))
        Skarrow_CurrencyClaimedHandler_Invoke(handlers, amount, nullptr);
}

extern "C" void Skarrow_OfferWallManager_OnScreenShown(OwManager* self, QorvString* name, const QorvMethod*)
{
    if (Skarrow_OfferWallManager_IsContentScreen(name, nullptr))
        Skarrow_OfferWallManager_RefreshPlacement(NullCheck(self), 0, nullptr);
}
