// Skarrow.OnlineConfigCache (OnlineConfigCache.decl).
#include <cstdint>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/OfferListHandler.h"
#include "Skarrow/OfferWallConfig.h"
#include "Skarrow/OfferWallService.h"
#include "Skarrow/OnlineConfigCache.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/TapjoyOffer.h"
#include "mscorlib/Action.h"
#include "Skarrow/OnlineConfigCache.usages.h"

using qorv::codegen::NullCheck;

namespace
{
using ConfigCache = Skarrow_OnlineConfigCache_t;
using ConfigOfferList = System_Collections_Generic_List_1_Skarrow_TapjoyOffer_t;
using ConfigOfferListOps = qorv::corlib::ListOps<ConfigOfferList, Skarrow_TapjoyOffer_t*>;
} // namespace

// Keeps one shared cache object that owns an offer wall service and the last list of offers it
// delivered. Initialize has to run on the instance first: it creates the service, subscribes
// OnOffersReceived to it and then starts it. Offers then arrive through that handler, which
// replaces the stored list and raises the changed event. Prepare and get_IsOfferReady work only
// while the cache is enabled and has a service; the list and the event are not tied to the enabled
// flag.
extern "C" void Skarrow_OnlineConfigCache_ctor(ConfigCache* self, const QorvMethod*)
{
    NullCheck(self);
}

extern "C" ConfigCache* Skarrow_OnlineConfigCache_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OnlineConfigCache_get_Instance);
    auto* statics = Skarrow_OnlineConfigCache_Statics(QORV_CLASS("Skarrow.OnlineConfigCache"));
    if (statics->instance == nullptr)
    {
        auto* cache = qorv::codegen::New<ConfigCache>(QORV_CLASS("Skarrow.OnlineConfigCache"));
        Skarrow_OnlineConfigCache_ctor(cache, nullptr);
        statics->instance = cache;
    }
    return statics->instance;
}

// Asks for the instance without making one, which get_Instance would do.
extern "C" bool Skarrow_OnlineConfigCache_get_Exists(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OnlineConfigCache_get_Exists);
    return Skarrow_OnlineConfigCache_Statics(QORV_CLASS("Skarrow.OnlineConfigCache"))->instance != nullptr;
}

// Drops only the static reference. The next get_Instance builds a new cache, and that one has no
// provider until Initialize is called on it.
extern "C" void Skarrow_OnlineConfigCache_Discard(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OnlineConfigCache_Discard);
    Skarrow_OnlineConfigCache_Statics(QORV_CLASS("Skarrow.OnlineConfigCache"))->instance = nullptr;
}

extern "C" void Skarrow_OnlineConfigCache_Initialize(ConfigCache* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OnlineConfigCache_Initialize);
    NullCheck(self);
    if (self->initialized)
        return;
    // Set before any other work, so a second call, even one made from inside the calls below,
    // returns at once and can't create a second service or subscription.
    self->initialized = true;
    // Without an OnlineSettings object the cache is enabled; the settings are asked only when they
    // already exist, so this line doesn't create them. A disabled cache still gets its provider
    // below; the flag is checked later, in Prepare and get_IsOfferReady.
    self->enabled = !Skarrow_OnlineSettings_get_Exists(nullptr) ||
                    Skarrow_OnlineSettings_GetBool(Skarrow_OnlineSettings_get_Instance(nullptr),
                                                   QORV_STRING("OfferCacheEnabled"), true, nullptr);
    auto* provider = qorv::codegen::New<Skarrow_OfferWallService_t>(QORV_CLASS("Skarrow.OfferWallService"));
    Skarrow_OfferWallService_ctor(provider, nullptr);
    self->provider = provider;
    auto* handler = qorv::codegen::New<Skarrow_OfferListHandler_t>(QORV_CLASS("Skarrow.OfferListHandler"));
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(handler), reinterpret_cast<QorvObject*>(self),
                                     QORV_METHOD("Skarrow.OnlineConfigCache::OnOffersReceived"));
    self->offersHandler = handler;
    // Subscribed before Initialise, so offers that the service reports while it starts up already
    // reach OnOffersReceived.
    Skarrow_OfferWallService_add_OffersReceived(provider, handler, nullptr);
    auto* config = qorv::codegen::New<Skarrow_OfferWallConfig_t>(QORV_CLASS("Skarrow.OfferWallConfig"));
    Skarrow_OfferWallConfig_ctor(config, nullptr);
    Skarrow_OfferWallService_Initialise(provider, config, nullptr, nullptr);
}

extern "C" bool Skarrow_OnlineConfigCache_get_IsInitialized(ConfigCache* self, const QorvMethod*)
{
    return NullCheck(self)->initialized;
}

extern "C" bool Skarrow_OnlineConfigCache_get_IsEnabled(ConfigCache* self, const QorvMethod*)
{
    return NullCheck(self)->enabled;
}

extern "C" Skarrow_OfferWallService_t* Skarrow_OnlineConfigCache_get_Provider(ConfigCache* self, const QorvMethod*)
{
    return NullCheck(self)->provider;
}

// The provider test also covers the time before Initialize, when there is no service to ask.
extern "C" bool Skarrow_OnlineConfigCache_get_IsOfferReady(ConfigCache* self, const QorvMethod*)
{
    NullCheck(self);
    return self->enabled && self->provider != nullptr && Skarrow_OfferWallService_IsAvailable(self->provider, nullptr);
}

// Doesn't return null: before any offers arrive it creates an empty list and keeps it, so repeated
// calls return the same object. OnOffersReceived swaps in another list, so a caller that held on
// to the earlier one doesn't see the new offers.
extern "C" ConfigOfferList* Skarrow_OnlineConfigCache_get_Offers(ConfigCache* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OnlineConfigCache_get_Offers);
    NullCheck(self);
    if (self->offers == nullptr)
        self->offers = ConfigOfferListOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.TapjoyOffer>"));
    return self->offers;
}

extern "C" void Skarrow_OnlineConfigCache_Prepare(ConfigCache* self, bool flag, const QorvMethod*)
{
    NullCheck(self);
    if (!self->enabled || self->provider == nullptr)
        return;
    // Counts only requests that passed the guard above and go on to the service. Three calls of
    // which one came before Initialize leave the count at 2.
    ++self->preparations;
    Skarrow_OfferWallService_RefreshPlacement(self->provider, flag ? 1 : 0, nullptr);
}

extern "C" int32_t Skarrow_OnlineConfigCache_get_Preparations(ConfigCache* self, const QorvMethod*)
{
    return NullCheck(self)->preparations;
}

extern "C" void Skarrow_OnlineConfigCache_OnOffersReceived(ConfigCache* self, ConfigOfferList* received, int32_t,
                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OnlineConfigCache_OnOffersReceived);
    NullCheck(self);
    // The received list itself is stored, not a copy. A null delivery becomes a new empty list, so
    // the offers of an earlier delivery don't linger. The assignment comes before the raise
    // because handlers that call get_Offers must find the new list.
    self->offers = received != nullptr
                       ? received
                       : ConfigOfferListOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.TapjoyOffer>"));
    if (System_Action_t* handlers = SkarrowEvents::Read(self->changed))
        SkarrowCallbacks::SafeInvoke<void>(handlers);
}

extern "C" void Skarrow_OnlineConfigCache_add_Changed(ConfigCache* self, System_Action_t* handler, const QorvMethod*)
{
    SkarrowEvents::Add(NullCheck(self)->changed, handler);
}

extern "C" void Skarrow_OnlineConfigCache_remove_Changed(ConfigCache* self, System_Action_t* handler, const QorvMethod*)
{
    SkarrowEvents::Remove(NullCheck(self)->changed, handler);
}
