// Skarrow.StoreManager (StoreManager.decl): its life cycle on the hidden host, its events, the
// product list with the store's prices and the offer settings; StoreSoundHost and StorePopupData.
// The purchases are in StorePurchases.cpp. Main thread only; a raised event is script code that may
// destroy anything, the manager included.
#include "mscorlib/DateTime.h"

#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Managed/Skarrow/Store/StoreText.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/DebugFlags.h"
#include "Skarrow/GenericInstances.h"
#include "VexelEngine/GenericInstances.h"
#include "Skarrow/HierarchyOrganizer.h"
#include "Skarrow/Clock.h"
#include "Skarrow/NativeCallbackRegistry.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/ProductCatalogue.h"
#include "Skarrow/ProductInfo.h"
#include "Skarrow/PurchaseHandler.h"
#include "Skarrow/PurchaseService.h"
#include "Skarrow/PurchaseSucceededHandler.h"
#include "Skarrow/RunProfile.h"
#include "Skarrow/StoreManager.h"
#include "Skarrow/StorePopupData.h"
#include "Skarrow/StoreProduct.h"
#include "Skarrow/StoreSoundHost.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/Action.h"
#include "Skarrow/StoreManager.usages.h"

namespace
{
using namespace SkarrowStore;
using qorv::codegen::CallMethod;
using Manager = Skarrow_StoreManager_t;
using Product = Skarrow_StoreProduct_t;
using ProductMap = System_Collections_Generic_Dictionary_2_String_Skarrow_StoreProduct_t;
using ProductMapOps = qorv::corlib::DictionaryOps<ProductMap, QorvString*, Product*>;
using OverrideMap = System_Collections_Generic_Dictionary_2_String_Int32_t;
using OverrideMapOps = qorv::corlib::DictionaryOps<OverrideMap, QorvString*, int32_t>;

// In .NET ticks of 100 nanoseconds, the time from the start of year 1 to the start of 1970. The
// clock counts ticks from year 1 while the offer end is kept in seconds from 1970, so this and
// kTicksPerSecond convert between the two.
constexpr int64_t kUnixEpochTicks = 621355968000000000LL;
constexpr int64_t kTicksPerSecond = 10000000LL;
constexpr int32_t kManagerContainer = 2;
// The debug values of the ten offer settings: the nine packs' and the double-coins unlock's.
constexpr int32_t kOverrideValues[] = {2500, 15000, -40, 250000, -30, -3, -3, -3, -3, -5};
// Paired with kOverrideValues by index: entry 2 makes "store_offer_coins_3" read as -40. The
// static constructor loops over the keys and indexes the values, so a key added here needs a value
// at the same place. The sign matters to GetShopPacks: a negative value swaps in the alternative
// pack, a positive one is an amount to add.
constexpr const char* kOverrideKeys[] = {
    "store_offer_coins_1", "store_offer_coins_2",    "store_offer_coins_3", "store_offer_coins_4",
    "store_offer_coins_5", "store_offer_keys_1",     "store_offer_keys_2",  "store_offer_keys_3",
    "store_offer_keys_4",  "store_offer_doublecoins"};

// Instance methods make their first field access through this check; later accesses in the same
// method use the plain pointer, which has passed it by then.
Manager* Self(Manager* self)
{
    return qorv::codegen::NullCheck(self);
}

// The class is handed in by the caller, so the QORV_CLASS lookup stays in methods that open with
// QORV_METHOD_PROLOGUE.
bool UseOverrides(QorvClass* flagsClass)
{
    return Skarrow_DebugFlags_Statics(flagsClass)->useSettingOverrides;
}

// Seconds since the start of 1970 with the fraction kept, as the division is done in double: a
// clock 15000000 ticks past the epoch gives 1.5.
double NowSeconds()
{
    const System_DateTime_t now = Skarrow_Clock_get_UtcNow(nullptr);
    return double(now.ticks - kUnixEpochTicks) / double(kTicksPerSecond);
}
} // namespace

// --- Life cycle --------------------------------------------------------------------------------------

extern "C" void Skarrow_StoreManager_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_StoreManager_cctor);
    auto* statics =
        static_cast<Skarrow_StoreManager_StaticFields*>(QORV_CLASS("Skarrow.StoreManager")->staticFields);
    statics->settingOverrides = OverrideMapOps::New(
        QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.Int32>"), 0, nullptr);
    for (size_t i = 0; i < std::size(kOverrideKeys); ++i)
        OverrideMapOps::Add(statics->settingOverrides, Text(kOverrideKeys[i]), kOverrideValues[i]);
    statics->restoreInProgress = false;
    statics->isReady = false;
}

// The settings are read once, here. A change of the receipt settings after construction does not
// reach this manager; a new one has to be made to pick it up.
extern "C" void Skarrow_StoreManager_ctor(Manager* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_StoreManager_ctor);
    CallMethod<void>(QORV_METHOD("VexelEngine.CilBehaviour::.ctor"), Self(self));
    self->purchaseSource = Text("");
    self->suggestedProductId = Text("");
    self->validationAddress = Text("");
    self->purchasePayload = nullptr;
    Skarrow_OnlineSettings_t* settings = Skarrow_OnlineSettings_get_Instance(nullptr);
    // The default is true, so without this setting the validation address is still looked up. With
    // the setting off, validationAddress keeps the text given to it above.
    if (Skarrow_OnlineSettings_GetBool(settings, Text("store_receipt_validation"), true, nullptr))
    {
        QorvObject* address = Skarrow_OnlineSettings_GetValue(
            settings, Text("store_receipt_validation_address"),
            reinterpret_cast<QorvObject*>(Text("https://receipts.skarrow.invalid/validate")), nullptr);
        // The setting comes back as a plain object. IsInst yields null for a value that is not a
        // string, and the test below then puts a text back, so that GetProviderConfiguration does
        // not hand out null because of a setting of the wrong type.
        self->validationAddress = qorv::codegen::IsInst<QorvString>(address, QORV_CLASS("System.String"));
        if (self->validationAddress == nullptr)
            self->validationAddress = Text("");
    }
}

// Makes the manager on first use. It can still return null, during shutdown or when the host could
// not be made, so callers have to test the result as StoreSoundHost does.
extern "C" Manager* Skarrow_StoreManager_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_StoreManager_get_Instance);
    Skarrow_StoreManager_EnsureCreated(nullptr);
    Manager* instance = Skarrow_StoreManager_Statics(QORV_CLASS("Skarrow.StoreManager"))->instance;
    return SkarrowTools::Alive(instance) ? instance : nullptr;
}

// Asks without creating anything, unlike get_Instance, so it suits code that must not bring the
// store up as a side effect.
extern "C" bool Skarrow_StoreManager_get_HasInstance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_StoreManager_get_HasInstance);
    return SkarrowTools::Alive(Skarrow_StoreManager_Statics(QORV_CLASS("Skarrow.StoreManager"))->instance);
}

// Adds the component but does not record it: Awake stores the instance. get_Instance reads that
// static directly after this call, so it relies on Awake having run by then. Calling this
// repeatedly is harmless while a live instance exists.
extern "C" void Skarrow_StoreManager_EnsureCreated(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_StoreManager_EnsureCreated);
    QorvClass* managerClass = QORV_CLASS("Skarrow.StoreManager");
    auto* statics = Skarrow_StoreManager_Statics(managerClass);
    // After OnApplicationQuit the shutdown flag blocks any new host until Discard clears it.
    if (SkarrowTools::Alive(statics->instance) || statics->isShuttingDown)
        return;
    auto* type = reinterpret_cast<System_Type_t*>(
        qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(managerClass)));
    VexelEngine_Component_t* added =
        Skarrow_NativeCallbackRegistry_CreateHiddenComponent(type, Text("StoreManager"), true, nullptr);
    // Nothing is recorded on failure, so the next call to EnsureCreated or get_Instance tries
    // again.
    if (added == nullptr)
    {
        LogError("StoreManager: the store's host could not be made");
        return;
    }
    auto* transform =
        CallMethod<VexelEngine_Transform_t*>(QORV_METHOD("VexelEngine.Component::get_transform"), added);
    Skarrow_HierarchyOrganizer_SetParent_VexelEngine_Transform_Int32(transform, kManagerContainer, nullptr);
    Skarrow_HierarchyOrganizer_MoveToLastSibling(transform, nullptr);
}

// Puts the static state back to its start so that a new manager can be made, even after a
// shutdown. The override map is kept. Handlers of the instance events go with the old manager,
// while those of ReadyChanged are static and have to be dropped here.
extern "C" void Skarrow_StoreManager_Discard(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_StoreManager_Discard);
    auto* statics = Skarrow_StoreManager_Statics(QORV_CLASS("Skarrow.StoreManager"));
    // The statics are cleared before the host is destroyed, and the local keeps the only reference
    // needed for that. Code run by the destruction thus finds no instance, and OnDestroy, seeing
    // that the static no longer equals its own object, leaves it alone.
    Manager* instance = statics->instance;
    statics->instance = nullptr;
    statics->purchaseHandler = nullptr;
    statics->restoreInProgress = false;
    statics->isReady = false;
    statics->isShuttingDown = false;
    statics->trackNextPurchase = false;
    statics->readyChanged = nullptr;
    if (SkarrowTools::Alive(instance))
    {
        // The whole game object is destroyed, not just the component, since the hidden host was
        // made for the manager.
        auto* host = CallMethod<VexelEngine_GameObject_t*>(
            QORV_METHOD("VexelEngine.Component::get_gameObject"), instance);
        CallMethod<void>(QORV_METHOD("VexelEngine.Object::DestroyImmediate(VexelEngine.Object)"), host);
    }
}

extern "C" bool Skarrow_StoreManager_get_IsReady(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_StoreManager_get_IsReady);
    auto* statics = Skarrow_StoreManager_Statics(QORV_CLASS("Skarrow.StoreManager"));
    // Both tests are needed: OnApplicationQuit and OnDestroy drop the instance but leave isReady
    // as it was, so the flag alone could still be true with no manager behind it.
    return SkarrowTools::Alive(statics->instance) && statics->isReady;
}

extern "C" bool Skarrow_StoreManager_get_ProductsLoaded(Manager* self, const QorvMethod*)
{
    // Tells how the latest product answer went. It returns to false if a later request fails, even
    // though products from an earlier answer remain in the catalogue.
    return Self(self)->productsLoaded;
}

extern "C" bool Skarrow_StoreManager_get_TrackNextPurchase(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_StoreManager_get_TrackNextPurchase);
    return Skarrow_StoreManager_Statics(QORV_CLASS("Skarrow.StoreManager"))->trackNextPurchase;
}

// The flag is static, so it can be set before a manager exists and outlives one that is destroyed.
// CountTrackedPurchase reads it, and Discard resets it.
extern "C" void Skarrow_StoreManager_set_TrackNextPurchase(bool value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_StoreManager_set_TrackNextPurchase);
    Skarrow_StoreManager_Statics(QORV_CLASS("Skarrow.StoreManager"))->trackNextPurchase = value;
}

extern "C" bool Skarrow_StoreManager_get_RestoreInProgress(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_StoreManager_get_RestoreInProgress);
    return Skarrow_StoreManager_Statics(QORV_CLASS("Skarrow.StoreManager"))->restoreInProgress;
}

extern "C" Skarrow_PurchaseHandler_t* Skarrow_StoreManager_get_Handler(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_StoreManager_get_Handler);
    return Skarrow_StoreManager_Statics(QORV_CLASS("Skarrow.StoreManager"))->purchaseHandler;
}

extern "C" OverrideMap* Skarrow_StoreManager_get_SettingOverrides(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_StoreManager_get_SettingOverrides);
    // This is the live map, not a copy. A change made through it shows in the next GetIntSetting
    // or HasSetting while the overrides are switched on.
    return Skarrow_StoreManager_Statics(QORV_CLASS("Skarrow.StoreManager"))->settingOverrides;
}

extern "C" void Skarrow_StoreManager_Awake(Manager* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_StoreManager_Awake);
    auto* statics = Skarrow_StoreManager_Statics(QORV_CLASS("Skarrow.StoreManager"));
    // The first live manager wins. A second one destroys itself, passing the component and not its
    // game object, and must return before it touches the static or initializes the purchase
    // service again.
    if (SkarrowTools::Alive(statics->instance) && statics->instance != self)
    {
        CallMethod<void>(QORV_METHOD("VexelEngine.Object::DestroyImmediate(VexelEngine.Object)"), Self(self));
        return;
    }
    // Stored before the service is initialized, so that code reached from Initialize already finds
    // this manager through get_Instance instead of starting to create another.
    statics->instance = self;
    Skarrow_PurchaseService_Initialize(Skarrow_PurchaseService_get_Instance(nullptr), &Self(self)->object,
                                       nullptr);
}

extern "C" void Skarrow_StoreManager_OnApplicationQuit(Manager*, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_StoreManager_OnApplicationQuit);
    auto* statics = Skarrow_StoreManager_Statics(QORV_CLASS("Skarrow.StoreManager"));
    // Objects torn down after this point may still ask for the manager. With the flag set they get
    // null from get_Instance, where a cleared instance alone would make EnsureCreated build a new
    // host during the quit.
    statics->isShuttingDown = true;
    statics->instance = nullptr;
}

extern "C" void Skarrow_StoreManager_OnDestroy(Manager* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_StoreManager_OnDestroy);
    auto* statics = Skarrow_StoreManager_Statics(QORV_CLASS("Skarrow.StoreManager"));
    // The comparison protects the registered manager: a duplicate destroyed by Awake also comes
    // through here and must not clear the static that belongs to the first one.
    if (statics->instance == self)
        statics->instance = nullptr;
}

// --- Events ------------------------------------------------------------------------------------------

#define SK_STORE_EVENT(NAME, FIELD, TYPE)                                                                    \
    extern "C" void Skarrow_StoreManager_add_##NAME(Manager* self, TYPE* handler, const QorvMethod*)         \
    {                                                                                                        \
        SkarrowEvents::Add(Self(self)->FIELD, handler);                                                      \
    }                                                                                                        \
    extern "C" void Skarrow_StoreManager_remove_##NAME(Manager* self, TYPE* handler, const QorvMethod*)      \
    {                                                                                                        \
        SkarrowEvents::Remove(Self(self)->FIELD, handler);                                                   \
    }

// Each line expands to an add and a remove function for one field; this one gives
// Skarrow_StoreManager_add_ProductsUpdated and its remove counterpart on productsUpdated. The
// handler lists live in the manager object, so subscribers have to register again after it has
// been replaced.
SK_STORE_EVENT(ProductsUpdated, productsUpdated, System_Action_t)
SK_STORE_EVENT(PurchaseSucceeded, purchaseSucceeded, Skarrow_PurchaseSucceededHandler_t)
SK_STORE_EVENT(PurchaseFailed, purchaseFailed, System_Action_2_String_Int32_t)
SK_STORE_EVENT(PurchaseCancelled, purchaseCancelled, System_Action_2_String_Int32_t)
SK_STORE_EVENT(PurchaseUnavailable, purchaseUnavailable, System_Action_2_String_Int32_t)
SK_STORE_EVENT(ProductRestored, productRestored, System_Action_1_String_t)
SK_STORE_EVENT(MessageReceived, messageReceived, System_Action_1_String_t)
SK_STORE_EVENT(RestoreFinished, restoreFinished, System_Action_1_Boolean_t)
#undef SK_STORE_EVENT

extern "C" void Skarrow_StoreManager_add_ReadyChanged(System_Action_1_Boolean_t* handler,
                                                      const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_StoreManager_add_ReadyChanged);
    // Static, unlike the events above: code can subscribe before any manager exists, and the
    // handlers stay when a manager is destroyed by other means than Discard.
    SkarrowEvents::Add(Skarrow_StoreManager_Statics(QORV_CLASS("Skarrow.StoreManager"))->readyChanged,
                       handler);
}

extern "C" void Skarrow_StoreManager_remove_ReadyChanged(System_Action_1_Boolean_t* handler,
                                                         const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_StoreManager_remove_ReadyChanged);
    SkarrowEvents::Remove(Skarrow_StoreManager_Statics(QORV_CLASS("Skarrow.StoreManager"))->readyChanged,
                          handler);
}

// --- Products ----------------------------------------------------------------------------------------

extern "C" void Skarrow_StoreManager_RefreshProducts(Manager* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_StoreManager_RefreshProducts);
    // One request at a time. OnProductsReceived clears the flag, so until an answer arrives
    // further calls do nothing.
    if (Self(self)->productsRequested)
        return;
    // Set before the request goes out. If the service answered within the call, OnProductsReceived
    // would clear the flag, and setting it afterwards would block every later refresh.
    self->productsRequested = true;
    // Marks the known prices as out of date without erasing the texts. Until the new answer sets
    // hasPriceText again, IsAnyPackOfferActive and IsDoubleCoinsOfferAvailable report no offer for
    // these products.
    ProductMapOps::ForEach(Skarrow_ProductCatalogue_get_Products(nullptr),
                           [](QorvString*, Product* product)
                           {
                               if (product != nullptr)
                                   product->hasPriceText = false;
                           });
    QorvArray* ids = Skarrow_ProductCatalogue_GetAllProductIds(nullptr);
    using TextList = System_Collections_Generic_List_1_String_t;
    using TextListOps = qorv::corlib::ListOps<TextList, QorvString*>;
    TextList* list = TextListOps::New(QORV_CLASS("System.Collections.Generic.List<System.String>"));
    for (int32_t i = 0; i < qorv::codegen::ArrayLength(ids); ++i)
        TextListOps::Add(list, qorv::codegen::ArrayElement<QorvString*>(ids, i));
    Skarrow_PurchaseService_RequestProducts(Skarrow_PurchaseService_get_Instance(nullptr), list, nullptr);
}

// Turns each run of no-break, narrow no-break and figure spaces into one ordinary space. A "1", a
// narrow no-break space, a no-break space and "234" come out as "1 234". Null stays null.
extern "C" QorvString* Skarrow_StoreManager_CleanPriceText(QorvString* text, const QorvMethod*)
{
    if (text == nullptr)
        return nullptr;
    std::u16string out;
    bool inRun = false;
    for (char16_t c : View(text))
    {
        // An ordinary space is not in this list. It is copied like a letter and ends a run, so a
        // no-break space followed by an ordinary one gives two spaces.
        const bool space = c == u'\u00a0' || c == u'\u202f' || c == u'\u2007';
        if (space && !inRun)
            out += u' ';
        else if (!space)
            out += c;
        // Remembers whether the last character was one of the special spaces; only the first of a
        // run then adds to the output.
        inRun = space;
    }
    return Text(std::u16string_view(out));
}

extern "C" void Skarrow_StoreManager_OnInitialized(Manager* self, bool success, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_StoreManager_OnInitialized);
    QorvClass* managerClass = QORV_CLASS("Skarrow.StoreManager");
    // Set before the event is raised, so a handler that asks get_IsReady sees the same state as
    // its argument. A failure is announced too, with false.
    Skarrow_StoreManager_Statics(managerClass)->isReady = success;
    SkarrowCallbacks::SafeInvoke<void>(
        SkarrowEvents::Read(Skarrow_StoreManager_Statics(managerClass)->readyChanged), success);
    // A handler may have destroyed the manager, so it is tested again before use. Products are
    // requested only after a successful start.
    if (success && SkarrowTools::Alive(self))
        Skarrow_StoreManager_RefreshProducts(self, nullptr);
}

extern "C" void Skarrow_StoreManager_OnProductsReceived(Manager* self, bool success, QorvArray* infos,
                                                        const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_StoreManager_OnProductsReceived);
    // Stored before the event, which has no argument: handlers of ProductsUpdated learn from
    // get_ProductsLoaded whether the request worked.
    Self(self)->productsLoaded = success;
    if (success && infos != nullptr)
    {
        ProductMap* products = Skarrow_ProductCatalogue_get_Products(nullptr);
        for (int32_t i = 0; i < qorv::codegen::ArrayLength(infos); ++i)
        {
            const Skarrow_ProductInfo_t info = qorv::codegen::ArrayElement<Skarrow_ProductInfo_t>(infos, i);
            // An entry without an id cannot be a key in the catalogue, so it is passed over and
            // the rest of the answer is still used.
            if (info.id == nullptr)
                continue;
            Product* product = nullptr;
            // The store may name a product that the catalogue lacks, or holds as null. It gets a
            // fresh entry, added to the shared catalogue map itself, so later lookups by that id
            // find it.
            if (!ProductMapOps::TryGetValue(products, info.id, &product) || product == nullptr)
            {
                product = Skarrow_StoreProduct_CreateEmpty(nullptr);
                product->unlocksItem = true;
                product->productId = info.id;
                ProductMapOps::Set(products, info.id, product);
            }
            // Only products named in the answer become priced again. One that RefreshProducts
            // marked and the store left out keeps hasPriceText at false.
            product->hasPriceText = true;
            // The raw text has to be in the product before the test below, which asks the product
            // for its price through the getter. Cleaning then replaces it in place.
            product->priceText = info.price;
            if (!IsEmpty(Skarrow_StoreProduct_get_PriceText(product, nullptr)))
                product->priceText = Skarrow_StoreManager_CleanPriceText(product->priceText, nullptr);
        }
    }
    // Raised after failures as well, so that listeners waiting for the list are released either
    // way.
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(self->productsUpdated));
    // Cleared after the handlers have run, so a RefreshProducts called from one of them returns
    // without a new request. This also stops a handler that always refreshes from looping.
    self->productsRequested = false;
}

extern "C" QorvString* Skarrow_StoreManager_GetProviderConfiguration(Manager* self, const QorvMethod*)
{
    return Self(self)->validationAddress;
}

extern "C" bool Skarrow_StoreManager_SkipsPendingRecord(Manager*, QorvString*, const QorvMethod*)
{
    // No record is skipped, whichever id is asked about.
    return false;
}

extern "C" void Skarrow_StoreManager_OnPurchaseNotice(Manager*, QorvString*, QorvString*, QorvString*,
                                                      const QorvMethod*)
{
}

// --- Offer settings ----------------------------------------------------------------------------------

extern "C" bool Skarrow_StoreManager_IsPermanentProduct(QorvString* productId, const QorvMethod*)
{
    Product* product = ProductMapOps::Get(Skarrow_ProductCatalogue_get_Products(nullptr), productId);
    // Permanent means not consumable. The id is expected to be in the catalogue, as there is no
    // separate answer for an unknown product.
    return !qorv::codegen::NullCheck(product)->consumable;
}

// The debug overrides come first, then the online settings. With overrides on,
// "store_offer_coins_3" gives -40 whatever the default; a key absent from the map still falls
// through to the online value. The default is handed on to the online lookup and is not applied to
// overrides.
extern "C" int32_t Skarrow_StoreManager_GetIntSetting(QorvString* key, int32_t defaultValue,
                                                      const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_StoreManager_GetIntSetting);
    int32_t value = 0;
    if (UseOverrides(QORV_CLASS("Skarrow.DebugFlags")) && key != nullptr &&
        OverrideMapOps::TryGetValue(
            Skarrow_StoreManager_Statics(QORV_CLASS("Skarrow.StoreManager"))->settingOverrides, key, &value))
        return value;
    return Skarrow_OnlineSettings_GetInt(Skarrow_OnlineSettings_get_Instance(nullptr), key, defaultValue,
                                         nullptr);
}

// Looks in the same places and order as GetIntSetting, and the two have to stay in step:
// GetShopPacks asks here whether a key exists and then reads its value there. A null key counts as
// absent.
extern "C" bool Skarrow_StoreManager_HasSetting(QorvString* key, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_StoreManager_HasSetting);
    if (UseOverrides(QORV_CLASS("Skarrow.DebugFlags")) && key != nullptr &&
        OverrideMapOps::ContainsKey(
            Skarrow_StoreManager_Statics(QORV_CLASS("Skarrow.StoreManager"))->settingOverrides, key))
        return true;
    return key != nullptr &&
           Skarrow_OnlineSettings_HasKey(Skarrow_OnlineSettings_get_Instance(nullptr), key, nullptr);
}

extern "C" double Skarrow_StoreManager_GetOfferEndTime(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_StoreManager_GetOfferEndTime);
    // With overrides on, the end is worked out anew on each call as one day (86400 seconds) ahead,
    // so debug offers do not run out while the game is open.
    if (UseOverrides(QORV_CLASS("Skarrow.DebugFlags")))
        return NowSeconds() + 86400.0;
    // The default of 0 is the start of 1970, which IsOfferActive treats as long past. Without this
    // setting there is thus no offer.
    return Skarrow_OnlineSettings_GetDouble(Skarrow_OnlineSettings_get_Instance(nullptr),
                                            Text("store_offer_end"), 0.0, nullptr);
}

extern "C" bool Skarrow_StoreManager_IsOfferActive(const QorvMethod*)
{
    const double end = Skarrow_StoreManager_GetOfferEndTime(nullptr);
    const System_DateTime_t now = Skarrow_Clock_get_UtcNow(nullptr);
    // The end is converted to ticks instead of the clock to seconds. For an end of 100, this is
    // the epoch plus 1000000000 ticks.
    const double endTicks = double(kUnixEpochTicks) + end * double(kTicksPerSecond);
    // At least one tick must remain, so an end equal to the present moment already counts as over.
    return endTicks - double(now.ticks) >= 1.0;
}

// Builds a new map on each call from the catalogue's pack ids. Each pack is left out, listed as it
// is, or replaced by its alternative under the alternative's id, depending on the settings and the
// offer time. Callers looking for a pack by its ordinary id must allow for that replacement.
extern "C" ProductMap* Skarrow_StoreManager_GetShopPacks(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_StoreManager_GetShopPacks);
    ProductMap* shop = ProductMapOps::New(
        QORV_CLASS("System.Collections.Generic.Dictionary<System.String,Skarrow.StoreProduct>"), 0, nullptr);
    ProductMap* products = Skarrow_ProductCatalogue_get_Products(nullptr);
    QorvArray* packs = Skarrow_ProductCatalogue_get_PackIds(nullptr);
    Skarrow_OnlineSettings_t* settings = Skarrow_OnlineSettings_get_Instance(nullptr);
    for (int32_t i = 0; i < qorv::codegen::ArrayLength(packs); ++i)
    {
        QorvString* packId = qorv::codegen::ArrayElement<QorvString*>(packs, i);
        QorvString* secondKey = Skarrow_ProductCatalogue_GetSecondSettingKey(packId, nullptr);
        if (secondKey == nullptr)
        {
            LogError("StoreManager: no second setting key for pack " + Utf8(packId));
            secondKey = Text("");
        }
        // The presence of the second key removes the pack from the shop; its value is not read.
        // This asks the online settings directly, so the debug overrides cannot hide a pack.
        if (Skarrow_OnlineSettings_HasKey(settings, secondKey, nullptr))
            continue;
        QorvString* key = Skarrow_ProductCatalogue_GetSettingKey(packId, nullptr);
        if (key == nullptr)
        {
            LogError("StoreManager: no setting key for pack " + Utf8(packId));
            key = Text("");
        }
        // A copy, so that changes to shop entries do not reach the catalogue. This is the result
        // unless an offer below replaces it.
        Product* entry = Skarrow_StoreProduct_Copy(ProductMapOps::Get(products, packId), nullptr);
        QorvString* entryId = packId;
        // Both are needed: a setting left in place after the offer's end has no effect, and a
        // running offer touches just the packs whose key is set.
        if (Skarrow_StoreManager_HasSetting(key, nullptr) && Skarrow_StoreManager_IsOfferActive(nullptr))
        {
            QorvString* alternativeId = Skarrow_ProductCatalogue_FindAlternativePackId(packId, nullptr);
            Product* alternative =
                Skarrow_StoreProduct_Copy(ProductMapOps::Get(products, alternativeId), nullptr);
            const int32_t value = Skarrow_StoreManager_GetIntSetting(key, 0, nullptr);
            // The sign picks the kind of offer. With -40 the alternative is listed unchanged, as
            // the size of a negative number is not used here. With 2500 the alternative is listed
            // with 2500 added to its amount, if its kind allows it. With 0 the error is logged and
            // the ordinary pack stays.
            if (value < 0)
            {
                entry = alternative;
                entryId = alternativeId;
            }
            else if (value == 0)
                LogError("StoreManager: an offer value of 0 for pack " + Utf8(packId));
            else if (alternative->kind == 5 || alternative->kind == 6)
            {
                // The amount is added to the copy made above. On the catalogue's own product it
                // would grow with every call: 2500, then 5000, and so on.
                Skarrow_StoreProduct_AddAmount(alternative, value, nullptr);
                entry = alternative;
                entryId = alternativeId;
            }
            else
                LogError("StoreManager: an offer amount for a product of kind " +
                         std::to_string(alternative->kind));
        }
        // Set, not Add, so if two packs lead to the same id the later one replaces the earlier
        // without an error.
        ProductMapOps::Set(shop, entryId, entry);
    }
    return shop;
}

extern "C" bool Skarrow_StoreManager_IsAnyPackOfferActive(const QorvMethod*)
{
    ProductMap* products = Skarrow_ProductCatalogue_get_Products(nullptr);
    QorvArray* packs = Skarrow_ProductCatalogue_get_PackIds(nullptr);
    for (int32_t i = 0; i < qorv::codegen::ArrayLength(packs); ++i)
    {
        QorvString* packId = qorv::codegen::ArrayElement<QorvString*>(packs, i);
        QorvString* key = Skarrow_ProductCatalogue_GetSettingKey(packId, nullptr);
        // The offer time, the key and its setting are all required; a pack that fails one is
        // passed over and the search goes on.
        if (!Skarrow_StoreManager_IsOfferActive(nullptr) || IsEmpty(key) ||
            !Skarrow_StoreManager_HasSetting(key, nullptr))
            continue;
        // An offer counts only if its alternative pack is in the catalogue and the store has
        // priced it. Before the first answer, or during a refresh, the result can therefore be
        // false although the offer is running.
        Product* alternative = nullptr;
        if (ProductMapOps::TryGetValue(
                products, Skarrow_ProductCatalogue_FindAlternativePackId(packId, nullptr), &alternative) &&
            alternative != nullptr && alternative->hasPriceText)
            return true;
    }
    return false;
}

extern "C" bool Skarrow_StoreManager_IsDoubleCoinsOfferAvailable(const QorvMethod*)
{
    // Nothing is offered to a player who already has the doubling, nor outside the offer time.
    if (Skarrow_RunProfile_get_DoubleCoins(nullptr) || !Skarrow_StoreManager_IsOfferActive(nullptr))
        return false;
    auto* singles = Skarrow_ProductCatalogue_get_SinglePurchaseIds(nullptr);
    using TextListOps = qorv::corlib::ListOps<System_Collections_Generic_List_1_String_t, QorvString*>;
    // The order of this list matters: entry 0 supplies the setting key and entry 1 is the product
    // whose price is checked, so the list needs at least two ids.
    QorvString* key = Skarrow_ProductCatalogue_GetSettingKey(TextListOps::Get(singles, 0), nullptr);
    // Only a negative value switches this offer on. The default of 0 means that a missing setting
    // leaves it off, while a value such as the debug -5 lets it through.
    if (Skarrow_StoreManager_GetIntSetting(key, 0, nullptr) >= 0)
        return false;
    Product* second =
        ProductMapOps::Get(Skarrow_ProductCatalogue_get_Products(nullptr), TextListOps::Get(singles, 1));
    return qorv::codegen::NullCheck(second)->hasPriceText;
}

// Whether to count depends only on the flag set through set_TrackNextPurchase; the product id is
// not looked at, and the flag is not changed here.
extern "C" void Skarrow_StoreManager_CountTrackedPurchase(QorvString*, const QorvMethod*)
{
    if (Skarrow_StoreManager_get_TrackNextPurchase(nullptr))
        Skarrow_PlayerProfile_IncrementKey129(Skarrow_PlayerProfile_get_Instance(nullptr), nullptr);
}

extern "C" void Skarrow_StoreManager_PlayPurchaseSound(Manager* self, const QorvMethod*)
{
    // The clip arrives from StoreSoundHost, which may start later than the first purchase or be
    // gone already. Without a live clip the purchase simply stays silent.
    if (SkarrowTools::Alive(Self(self)->purchaseSound))
        Skarrow_PLIXTools_PlaySound_VexelEngine_AudioClip_Single_Single(self->purchaseSound, 1.0f, 1.0f,
                                                                        nullptr);
}

// Reading does not consume the popup. It is returned again on each call until ClearPendingPopup is
// called, so whoever shows it has to clear it.
extern "C" Skarrow_StorePopupData_t* Skarrow_StoreManager_get_PendingPopup(Manager* self, const QorvMethod*)
{
    return Self(self)->pendingPopup;
}

extern "C" void Skarrow_StoreManager_ClearPendingPopup(Manager* self, const QorvMethod*)
{
    Self(self)->pendingPopup = nullptr;
}

extern "C" void Skarrow_StoreManager_LogError(QorvString* text, VexelEngine_Object_t* context,
                                              const QorvMethod*)
{
    GAME_LOG_ERROR(text, context);
}

// --- StorePopupData, StoreSoundHost -----------------------------------------------------------------

extern "C" void Skarrow_StorePopupData_ctor(Skarrow_StorePopupData_t* self, QorvString* title,
                                            QorvString* text, bool showBuyButton, bool isCoins,
                                            bool showOkButton, const QorvMethod*)
{
    // The caller allocates the object; this only fills it. The texts are stored as given, so a
    // null title or text stays null for whoever shows the popup.
    qorv::codegen::NullCheck(self);
    self->title = title;
    self->text = text;
    self->showBuyButton = showBuyButton;
    self->isCoins = isCoins;
    self->showOkButton = showOkButton;
}

// Carries the clip set on this component over to the manager, whose hidden host is built in code.
// Asking for the instance can create the manager. If several hosts start, the last one's clip is
// kept.
extern "C" void Skarrow_StoreSoundHost_Start(Skarrow_StoreSoundHost_t* self, const QorvMethod*)
{
    VexelEngine_AudioClip_t* sound = qorv::codegen::NullCheck(self)->purchaseSound;
    // Null here means that the game is quitting or the host could not be made; the sound is then
    // dropped.
    if (Manager* manager = Skarrow_StoreManager_get_Instance(nullptr))
        manager->purchaseSound = sound;
}
