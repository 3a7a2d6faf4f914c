// Skarrow.OfferWallService and OfferWallPlacement (OfferWallService.decl): the offer framework
// with the offer-wall provider behind the offer wall's events.
#include <cstdint>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/CurrencyClaimedHandler.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/OfferFailedHandler.h"
#include "Skarrow/OfferListHandler.h"
#include "Skarrow/OfferManager.h"
#include "Skarrow/OfferWallConfig.h"
#include "Skarrow/OfferWallPlacement.h"
#include "Skarrow/OfferWallService.h"
#include "Skarrow/OffersLoadedHandler.h"
#include "Skarrow/TapjoyOfferProvider.h"
#include "mscorlib/Action.h"
#include "mscorlib/Object.h"
#include "Skarrow/OfferWallService.usages.h"

using qorv::codegen::NullCheck;

namespace
{
using OwService = Skarrow_OfferWallService_t;
using OwProviders = System_Collections_Generic_List_1_Skarrow_IOfferProvider_t;
using OwProviderOps = qorv::corlib::ListOps<OwProviders, QorvObject*>;

// Binds a delegate to this service and one of its relay methods. The casts hide the types from the
// compiler, so D must be a delegate type whose signature matches the target; nothing here checks
// that.
template <class D> D* OwServiceDelegate(QorvClass* delegateClass, OwService* self, const QorvMethod* target)
{
    auto* handler = qorv::codegen::New<D>(delegateClass);
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(handler), reinterpret_cast<QorvObject*>(self),
                                     target);
    return handler;
}
} // namespace

// Stores both values as given; a null name is accepted.
extern "C" void Skarrow_OfferWallPlacement_ctor(Skarrow_OfferWallPlacement_t* self, int32_t number, QorvString* name,
                                                const QorvMethod*)
{
    NullCheck(self)->number = number;
    self->name = name;
}

// Creates the manager and connects its four events to the relay methods. This happens here and not
// in Initialise, so the relays are in place before the manager's Init runs, and a repeated
// Initialise doesn't subscribe them twice.
extern "C" void Skarrow_OfferWallService_ctor(OwService* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OfferWallService_ctor);
    NullCheck(self);
    auto* manager = qorv::codegen::New<Skarrow_OfferManager_t>(QORV_CLASS("Skarrow.OfferManager"));
    Skarrow_OfferManager_ctor(manager, nullptr);
    self->manager = manager;
    // RelayOffers passes the list on to the subscribers of OffersReceived.
    Skarrow_OfferManager_add_OffersLoaded(
        manager,
        OwServiceDelegate<Skarrow_OffersLoadedHandler_t>(QORV_CLASS("Skarrow.OffersLoadedHandler"), self,
                                                       QORV_METHOD("Skarrow.OfferWallService::RelayOffers")),
        nullptr);
    // Both failure events use the same delegate type; just the target tells them apart. This one
    // ends in ContentEventA and the next in ContentEventB, so swapping the targets would compile
    // and report the wrong failure.
    Skarrow_OfferManager_add_OffersFailed(
        manager,
        OwServiceDelegate<Skarrow_OfferFailedHandler_t>(QORV_CLASS("Skarrow.OfferFailedHandler"), self,
                                                      QORV_METHOD("Skarrow.OfferWallService::RelayOffersFailed")),
        nullptr);
    Skarrow_OfferManager_add_CurrencyFailed(
        manager,
        OwServiceDelegate<Skarrow_OfferFailedHandler_t>(QORV_CLASS("Skarrow.OfferFailedHandler"), self,
                                                      QORV_METHOD("Skarrow.OfferWallService::RelayCurrencyFailed")),
        nullptr);
    // A claimed amount goes through RelayReward to the subscribers of RewardEarned.
    Skarrow_OfferManager_add_CurrencyClaimed(
        manager,
        OwServiceDelegate<Skarrow_CurrencyClaimedHandler_t>(QORV_CLASS("Skarrow.CurrencyClaimedHandler"), self,
                                                          QORV_METHOD("Skarrow.OfferWallService::RelayReward")),
        nullptr);
}

// Hands out the object the service itself listens to. A request made directly on it skips the
// IsAvailable test, but the events it raises still pass through the relays.
extern "C" Skarrow_OfferManager_t* Skarrow_OfferWallService_get_Manager(OwService* self, const QorvMethod*)
{
    return NullCheck(self)->manager;
}

// Generates the add and remove pair for one event. The handler type must be that of the field,
// since the matching relay method reads the field and invokes it as that type.
#define SK_OFFER_WALL_EVENT(Name, field, Type)                                                                 \
    extern "C" void Skarrow_OfferWallService_add_##Name(OwService* self, Type* handler, const QorvMethod*)       \
    {                                                                                                         \
        SkarrowEvents::Add(NullCheck(self)->field, handler);                                                  \
    }                                                                                                         \
    extern "C" void Skarrow_OfferWallService_remove_##Name(OwService* self, Type* handler, const QorvMethod*)    \
    {                                                                                                         \
        SkarrowEvents::Remove(NullCheck(self)->field, handler);                                               \
    }

// OffersReceived and ContentEventA are the two outcomes of an offers request, RewardEarned and
// ContentEventB those of a currency claim. The two content events carry no data.
SK_OFFER_WALL_EVENT(OffersReceived, offersReceived, Skarrow_OfferListHandler_t)
SK_OFFER_WALL_EVENT(ContentEventA, contentEventA, System_Action_t)
SK_OFFER_WALL_EVENT(ContentEventB, contentEventB, System_Action_t)
SK_OFFER_WALL_EVENT(RewardEarned, rewardEarned, Skarrow_CurrencyClaimedHandler_t)
#undef SK_OFFER_WALL_EVENT

extern "C" bool Skarrow_OfferWallService_IsAvailable(OwService* self, const QorvMethod*)
{
    NullCheck(self);
    // The order matters: IsActive is asked only once the manager reports that it has been set up.
    return Skarrow_OfferManager_HasSetup(self->manager, nullptr) && Skarrow_OfferManager_IsActive(self->manager, nullptr);
}

// Without a configuration the call does nothing, and the earlier placements stay. With one, it
// builds a new provider and provider list on each call and runs Init on the manager made by the
// constructor.
extern "C" void Skarrow_OfferWallService_Initialise(OwService* self, Skarrow_OfferWallConfig_t* config,
                                                    System_Collections_Generic_List_1_Skarrow_OfferWallPlacement_t* placements,
                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OfferWallService_Initialise);
    NullCheck(self);
    if (config == nullptr)
        return;
    self->placements = placements;
    auto* provider = qorv::codegen::New<Skarrow_TapjoyOfferProvider_t>(QORV_CLASS("Skarrow.TapjoyOfferProvider"));
    Skarrow_TapjoyOfferProvider_ctor(provider, nullptr);
    OwProviders* providers = OwProviderOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.IOfferProvider>"));
    // The list is typed by the provider interface and this is its sole entry; a further provider
    // would be added here, before Init receives the list.
    OwProviderOps::Add(providers, reinterpret_cast<QorvObject*>(provider));
    Skarrow_OfferManager_Init(self->manager, reinterpret_cast<QorvObject*>(config), providers, nullptr);
}

// The placement number is ignored: the action is a currency claim. True means that the claim was
// handed to the manager, not that it succeeded; its outcome comes later through RewardEarned or
// ContentEventB.
extern "C" bool Skarrow_OfferWallService_OpenPlacement(OwService* self, int32_t, const QorvMethod*)
{
    if (!Skarrow_OfferWallService_IsAvailable(self, nullptr))
        return false;
    Skarrow_OfferManager_ClaimCurrency(self->manager, false, nullptr);
    return true;
}

// Works like OpenPlacement but asks for offers, again whatever the number. The outcome reaches
// subscribers through OffersReceived or ContentEventA.
extern "C" bool Skarrow_OfferWallService_RefreshPlacement(OwService* self, int32_t, const QorvMethod*)
{
    if (!Skarrow_OfferWallService_IsAvailable(self, nullptr))
        return false;
    Skarrow_OfferManager_RequestOffers(self->manager, false, nullptr);
    return true;
}

// The field is read once into a local, so the delegate tested is the one invoked even if a
// subscriber is removed meanwhile. Without subscribers the offers are dropped. The handler takes
// the cached flag as an integer, 1 or 0.
extern "C" void Skarrow_OfferWallService_RelayOffers(OwService* self, System_Collections_Generic_List_1_Skarrow_TapjoyOffer_t* offers,
                                                     bool cached, const QorvMethod*)
{
    if (Skarrow_OfferListHandler_t* handlers = SkarrowEvents::Read(NullCheck(self)->offersReceived))
        Skarrow_OfferListHandler_Invoke(handlers, offers, cached ? 1 : 0, nullptr);
}

// The manager's event has its own delegate type, while subscribers here use a plain action, so
// this method translates between the two.
extern "C" void Skarrow_OfferWallService_RelayOffersFailed(OwService* self, const QorvMethod*)
{
    if (System_Action_t* handlers = SkarrowEvents::Read(NullCheck(self)->contentEventA))
        System_Action_Invoke(handlers, nullptr);
}

// The same translation for a failed currency claim.
extern "C" void Skarrow_OfferWallService_RelayCurrencyFailed(OwService* self, const QorvMethod*)
{
    if (System_Action_t* handlers = SkarrowEvents::Read(NullCheck(self)->contentEventB))
        System_Action_Invoke(handlers, nullptr);
}

// The amount is passed on unchecked, so a subscriber must be ready for 0.
extern "C" void Skarrow_OfferWallService_RelayReward(OwService* self, int32_t amount, const QorvMethod*)
{
    if (Skarrow_CurrencyClaimedHandler_t* handlers = SkarrowEvents::Read(NullCheck(self)->rewardEarned))
        Skarrow_CurrencyClaimedHandler_Invoke(handlers, amount, nullptr);
}
