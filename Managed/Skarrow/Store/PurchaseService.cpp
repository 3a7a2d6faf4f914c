// Skarrow.PurchaseService (PurchaseService.decl): the platform-neutral front of in-app purchases
// over the platform's provider. A report forwarded to the listener is script code that may
// destroy anything; nothing of the service is touched after it but through the instance.
#include <cstdint>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Store/StoreText.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/GenericInstances.h"
#include "VexelEngine/GenericInstances.h"
#include "Skarrow/IPurchaseListener.h"
#include "Skarrow/IPurchaseProvider.h"
#include "Skarrow/ProductInfo.h"
#include "Skarrow/PurchaseProviders.h"
#include "Skarrow/StorePurchaseProviders.h"
#include "Skarrow/PurchaseService.h"
#include "Skarrow/PurchaseService.usages.h"

namespace
{
using namespace SkarrowStore;
using qorv::codegen::CallInterface;
using Service = Skarrow_PurchaseService_t;
using InfoMap = System_Collections_Generic_Dictionary_2_String_Skarrow_ProductInfo_t;
using InfoMapOps = qorv::corlib::DictionaryOps<InfoMap, QorvString*, Skarrow_ProductInfo_t>;
using TextList = System_Collections_Generic_List_1_String_t;
using TextListOps = qorv::corlib::ListOps<TextList, QorvString*>;

// The constructor assigns no state, so a new service counts as uninitialized through its zeroed
// field; this value has to stay 0. Initialize moves it to 1, and OnInitialized moves it to 2 on
// success or back to 0 on failure.
constexpr int32_t kNotInitialized = 0;
constexpr int32_t kInitializing = 1;
constexpr int32_t kReady = 2;
// Purchase and restore results are separate code sets: failure is 1 for a purchase but 0 for a
// restore, so the two constants can't be swapped.
constexpr int32_t kPurchaseFailed = 1;
constexpr int32_t kRestoreFailed = 0;

Service* Self(Service* self)
{
    return qorv::codegen::NullCheck(self);
}
} // namespace

extern "C" Service* Skarrow_PurchaseService_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PurchaseService_get_Instance);
    auto* statics = Skarrow_PurchaseService_Statics(QORV_CLASS("Skarrow.PurchaseService"));
    if (statics->instance == nullptr)
    {
        auto* made = qorv::codegen::New<Service>(QORV_CLASS("Skarrow.PurchaseService"));
        // Stored before the constructor runs, so a nested get_Instance during construction returns
        // this object instead of making a second one. Such a caller may find fields that are not
        // set yet.
        statics->instance = made;
        Skarrow_PurchaseService_ctor(made, nullptr);
    }
    return statics->instance;
}

// Lets a caller test for the service without creating it, which get_Instance would do.
extern "C" bool Skarrow_PurchaseService_get_HasInstance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PurchaseService_get_HasInstance);
    return Skarrow_PurchaseService_Statics(QORV_CLASS("Skarrow.PurchaseService"))->instance != nullptr;
}

// Only the static reference is dropped; neither provider nor listener is told. The next
// get_Instance builds a new service with no products and no listener, which must be initialized
// again.
extern "C" void Skarrow_PurchaseService_Discard(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PurchaseService_Discard);
    Skarrow_PurchaseService_Statics(QORV_CLASS("Skarrow.PurchaseService"))->instance = nullptr;
}

// The provider may end up null. Initialize then returns early and IsReady stays false, which keeps
// the provider calls in the other methods from being reached.
extern "C" void Skarrow_PurchaseService_ctor(Service* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PurchaseService_ctor);
    Self(self)->productInfos = InfoMapOps::New(
        QORV_CLASS("System.Collections.Generic.Dictionary<System.String,Skarrow.ProductInfo>"), 0, nullptr);
    // The provider of the platform; an unsupported platform is logged by the choice itself.
    self->provider = Skarrow_StorePurchaseProviders_Create(nullptr);
}

extern "C" int32_t Skarrow_PurchaseService_get_State(Service* self, const QorvMethod*)
{
    return Self(self)->state;
}

extern "C" void Skarrow_PurchaseService_LogError(QorvString* text, const QorvMethod*)
{
    LogError("PurchaseService: " + Utf8(text));
}

extern "C" bool Skarrow_PurchaseService_get_IsProviderSupported(Service* self, const QorvMethod*)
{
    return Self(self)->provider != nullptr;
}

extern "C" void Skarrow_PurchaseService_Initialize(Service* self, QorvObject* listener,
                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PurchaseService_Initialize);
    // Without a provider the listener is not even stored, so it receives no OnInitialized report;
    // callers can ask get_IsProviderSupported beforehand.
    if (Self(self)->provider == nullptr)
        return;
    // A call made while initializing or ready is ignored, including its listener, so the first
    // listener stays. After a failed start the state is 0 again, and a new call may bring a
    // different listener.
    if (self->state == kNotInitialized)
    {
        // State and listener are set before Init because a provider may report from inside that
        // call. Were the state written afterwards, it would overwrite the 2 set by OnInitialized,
        // and the service would stay stuck at 1.
        self->state = kInitializing;
        self->listener = listener;
        // The service passes itself along as the object the provider is given to work with.
        CallInterface<void>(self->provider, QORV_CLASS("Skarrow.IPurchaseProvider"),
                            Skarrow_IPurchaseProvider_Init_Slot, &self->object);
    }
    if (!Skarrow_PurchaseService_get_IsProviderSupported(self, nullptr))
        LogError("PurchaseService: the store is not supported on this device");
}

extern "C" bool Skarrow_PurchaseService_IsReady(Service* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PurchaseService_IsReady);
    // The order matters: the null test guards the interface call, and the provider is asked only
    // in state 2. Its answer is not cached, so readiness can change from one call to the next
    // without a state change.
    return Self(self)->state == kReady && self->provider != nullptr &&
           CallInterface<bool>(self->provider, QORV_CLASS("Skarrow.IPurchaseProvider"),
                               Skarrow_IPurchaseProvider_CanMakePayments_Slot);
}

extern "C" void Skarrow_PurchaseService_RequestProducts(Service* self, TextList* productIds,
                                                        const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PurchaseService_RequestProducts);
    // Unlike Purchase and RestorePurchases, a request made too early ends silently, with no report
    // to the listener.
    if (!Skarrow_PurchaseService_IsReady(self, nullptr))
        return;
    // Duplicates are dropped, the first place kept.
    std::vector<QorvString*> ids;
    // A null list is treated as an empty one: the loop is skipped and the provider still gets a
    // request, with a zero-length array.
    for (int32_t i = 0; productIds != nullptr && i < TextListOps::Count(productIds); ++i)
    {
        QorvString* id = TextListOps::Get(productIds, i);
        bool seen = false;
        // Each id is compared with those already kept, so a, b, a becomes a, b. The cost grows
        // with the square of the list length, which matters only for long lists.
        for (QorvString* kept : ids)
            seen = seen || Same(kept, id);
        if (!seen)
            ids.push_back(id);
    }
    // The array has a fixed length, so it is made only after the duplicates are gone and the final
    // count is known.
    QorvArray* array = qorv::codegen::NewArray(QORV_CLASS("System.String"), int32_t(ids.size()));
    for (size_t i = 0; i < ids.size(); ++i)
        qorv::codegen::ArrayElement<QorvString*>(array, int32_t(i)) = ids[i];
    CallInterface<void>(self->provider, QORV_CLASS("Skarrow.IPurchaseProvider"),
                        Skarrow_IPurchaseProvider_RequestProducts_Slot, array);
}

extern "C" void Skarrow_PurchaseService_Purchase_String_String(Service* self, QorvString* productId,
                                                               QorvString* payload, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PurchaseService_Purchase_String_String);
    if (Skarrow_PurchaseService_IsReady(self, nullptr))
    {
        // The returned bool is dropped. Once the provider has the call, the outcome reaches the
        // listener through OnPurchaseResult.
        CallInterface<bool>(self->provider, QORV_CLASS("Skarrow.IPurchaseProvider"),
                            Skarrow_IPurchaseProvider_Purchase_String_String_Slot, productId, payload);
        // Leaving here keeps the failure report below from following a call the provider has
        // already received.
        return;
    }
    // Not ready: the listener hears of the failure before this method returns, with empty
    // transaction id and receipt and the payload in the place of the store data. Before the first
    // accepted Initialize there is no listener, and the call has no effect.
    if (self->listener != nullptr)
        CallInterface<void>(self->listener, QORV_CLASS("Skarrow.IPurchaseListener"),
                            Skarrow_IPurchaseListener_OnPurchaseResult_Slot, productId, Text(""), Text(""),
                            payload, kPurchaseFailed);
}

extern "C" void Skarrow_PurchaseService_Purchase_String(Service* self, QorvString* productId,
                                                        const QorvMethod*)
{
    // No payload is passed as null, not as an empty text, and it reaches the provider or the
    // failure report in that form.
    Skarrow_PurchaseService_Purchase_String_String(self, productId, nullptr, nullptr);
}

extern "C" void Skarrow_PurchaseService_RestorePurchases(Service* self, QorvArray* productIds,
                                                         const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PurchaseService_RestorePurchases);
    if (Skarrow_PurchaseService_IsReady(self, nullptr))
    {
        // As with a purchase, the bool is not used; the end of the restore comes back through
        // OnRestoreFinished.
        CallInterface<bool>(self->provider, QORV_CLASS("Skarrow.IPurchaseProvider"),
                            Skarrow_IPurchaseProvider_RestorePurchases_Slot, productIds);
        return;
    }
    // When not ready, the restore is reported as finished with code 0 at once, so a waiting
    // listener isn't left without an answer.
    if (self->listener != nullptr)
        CallInterface<void>(self->listener, QORV_CLASS("Skarrow.IPurchaseListener"),
                            Skarrow_IPurchaseListener_OnRestoreFinished_Slot, kRestoreFailed);
}

extern "C" void Skarrow_PurchaseService_FinishTransaction(Service* self, QorvString* productId,
                                                          QorvString* transactionId, QorvString* receipt,
                                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PurchaseService_FinishTransaction);
    // When not ready the call is dropped without a report or return value, so a caller that
    // depends on it has to check IsReady first.
    if (Skarrow_PurchaseService_IsReady(self, nullptr))
        CallInterface<void>(self->provider, QORV_CLASS("Skarrow.IPurchaseProvider"),
                            Skarrow_IPurchaseProvider_FinishTransaction_Slot, productId, transactionId,
                            receipt);
}

// Copies the cached entry into info and returns whether one was found. It walks the whole cache,
// so the cost is linear in the number of products.
extern "C" bool Skarrow_PurchaseService_TryGetProductInfo(Service* self, QorvString* productId,
                                                          Skarrow_ProductInfo_t* info, const QorvMethod*)
{
    qorv::codegen::NullCheck(info);
    bool found = false;
    InfoMapOps::ForEach(Self(self)->productInfos,
                        [&](QorvString*, Skarrow_ProductInfo_t value)
                        {
                            // Compares the id inside each entry through Same instead of looking up
                            // the key. The callback can't end the walk, so the found flag makes
                            // later entries pass by and the first match stand.
                            if (!found && Same(value.id, productId))
                            {
                                *info = value;
                                found = true;
                            }
                        });
    // On a miss the caller's struct is cleared, so values from an earlier lookup don't linger in
    // it.
    if (!found)
        *info = Skarrow_ProductInfo_t{};
    return found;
}

// Returns a new array of the products cached so far; changing its elements leaves the cache alone.
// With nothing cached it has length 0 and is not null.
extern "C" QorvArray* Skarrow_PurchaseService_GetProductInfos(Service* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PurchaseService_GetProductInfos);
    std::vector<Skarrow_ProductInfo_t> infos;
    // Collected into a vector first because the array needs its length when it is made.
    InfoMapOps::ForEach(Self(self)->productInfos,
                        [&](QorvString*, Skarrow_ProductInfo_t value) { infos.push_back(value); });
    QorvArray* array = qorv::codegen::NewArray(QORV_CLASS("Skarrow.ProductInfo"), int32_t(infos.size()));
    for (size_t i = 0; i < infos.size(); ++i)
        qorv::codegen::ArrayElement<Skarrow_ProductInfo_t>(array, int32_t(i)) = infos[i];
    return array;
}

// Constant for every platform, and independent of state and provider; a true here does not mean
// RestorePurchases would be accepted now.
extern "C" bool Skarrow_PurchaseService_get_SupportsRestore(Service*, const QorvMethod*)
{
    return true;
}

// --- The provider's reports -------------------------------------------------------------------------

extern "C" void Skarrow_PurchaseService_OnInitialized(Service* self, bool success, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PurchaseService_OnInitialized);
    // The state changes before the listener runs, so from inside its callback it can already
    // request products after a success, or call Initialize again after a failure.
    Self(self)->state = success ? kReady : kNotInitialized;
    if (self->listener != nullptr)
        CallInterface<void>(self->listener, QORV_CLASS("Skarrow.IPurchaseListener"),
                            Skarrow_IPurchaseListener_OnInitialized_Slot, success);
}

// Runs opposite to the reports: the question is passed to the listener and its answer returned.
// Since Initialize stores the listener before calling Init, this already works while Init is
// running.
extern "C" QorvString* Skarrow_PurchaseService_GetProviderConfiguration(Service* self,
                                                                        const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PurchaseService_GetProviderConfiguration);
    if (Self(self)->listener == nullptr)
        return nullptr;
    return CallInterface<QorvString*>(self->listener, QORV_CLASS("Skarrow.IPurchaseListener"),
                                      Skarrow_IPurchaseListener_GetProviderConfiguration_Slot);
}

extern "C" bool Skarrow_PurchaseService_SkipsPendingRecord(Service* self, QorvString* productId,
                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PurchaseService_SkipsPendingRecord);
    // Without a listener to decide, the answer is false, meaning no skip.
    if (Self(self)->listener == nullptr)
        return false;
    return CallInterface<bool>(self->listener, QORV_CLASS("Skarrow.IPurchaseListener"),
                               Skarrow_IPurchaseListener_SkipsPendingRecord_Slot, productId);
}

extern "C" void Skarrow_PurchaseService_OnProductsReceived(Service* self, bool success, QorvArray* products,
                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PurchaseService_OnProductsReceived);
    qorv::codegen::NullCheck(self);
    // A failed report leaves the cache as it was. A successful one is merged in: an id seen before
    // is overwritten, and products absent from this batch stay.
    if (success && products != nullptr)
        for (int32_t i = 0; i < qorv::codegen::ArrayLength(products); ++i)
        {
            const Skarrow_ProductInfo_t info =
                qorv::codegen::ArrayElement<Skarrow_ProductInfo_t>(products, i);
            // An entry without an id can't serve as a key and is left out of the cache, though the
            // listener still sees it in the array.
            if (info.id != nullptr)
                InfoMapOps::Set(self->productInfos, info.id, info);
        }
    // Called after the cache is filled, so the listener can use TryGetProductInfo in its callback.
    // It is also called on failure, when products may be null.
    if (self->listener != nullptr)
        CallInterface<void>(self->listener, QORV_CLASS("Skarrow.IPurchaseListener"),
                            Skarrow_IPurchaseListener_OnProductsReceived_Slot, success, products);
}

extern "C" void Skarrow_PurchaseService_OnPurchaseResult(Service* self, QorvString* productId,
                                                         QorvString* transactionId, QorvString* receipt,
                                                         QorvString* storeData, int32_t result,
                                                         const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PurchaseService_OnPurchaseResult);
    // Forwarded whatever the state is, so a result arriving outside state 2 still gets through.
    // The service keeps no record of it; without a listener the report is lost.
    if (Self(self)->listener != nullptr)
        CallInterface<void>(self->listener, QORV_CLASS("Skarrow.IPurchaseListener"),
                            Skarrow_IPurchaseListener_OnPurchaseResult_Slot, productId, transactionId,
                            receipt, storeData, result);
}

// Carries neither receipt nor result code, unlike OnPurchaseResult; a restore's overall code comes
// through OnRestoreFinished.
extern "C" void Skarrow_PurchaseService_OnPurchaseRestored(Service* self, QorvString* productId,
                                                           QorvString* transactionId, QorvString* storeData,
                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PurchaseService_OnPurchaseRestored);
    if (Self(self)->listener != nullptr)
        CallInterface<void>(self->listener, QORV_CLASS("Skarrow.IPurchaseListener"),
                            Skarrow_IPurchaseListener_OnPurchaseRestored_Slot, productId, transactionId,
                            storeData);
}

extern "C" void Skarrow_PurchaseService_OnRestoreFinished(Service* self, int32_t result,
                                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PurchaseService_OnRestoreFinished);
    // The code is passed on unread. A 0 may also come from RestorePurchases itself, when the
    // service wasn't ready.
    if (Self(self)->listener != nullptr)
        CallInterface<void>(self->listener, QORV_CLASS("Skarrow.IPurchaseListener"),
                            Skarrow_IPurchaseListener_OnRestoreFinished_Slot, result);
}

// Takes the same arguments as OnPurchaseRestored but calls its own listener slot, which is how the
// listener tells the two apart.
extern "C" void Skarrow_PurchaseService_OnPurchaseNotice(Service* self, QorvString* productId,
                                                         QorvString* transactionId, QorvString* storeData,
                                                         const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PurchaseService_OnPurchaseNotice);
    if (Self(self)->listener != nullptr)
        CallInterface<void>(self->listener, QORV_CLASS("Skarrow.IPurchaseListener"),
                            Skarrow_IPurchaseListener_OnPurchaseNotice_Slot, productId, transactionId,
                            storeData);
}
