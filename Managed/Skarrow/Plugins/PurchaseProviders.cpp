// Skarrow.PurchaseListenerCallbacks, PurchaseProviders, IOSPurchaseProvider and
// IOSPurchaseBridgeReceiver (PurchaseProviders.decl): the listener's report callbacks that every
// provider binds, the provider by platform and the iOS provider over the store purchase
// bridge (Platform/Plugins/StorePurchaseBridge.h), whose answers' text rules are PurchaseMessages.h.
//
// Every report but the readiness one goes through the callbacks Init binds to the listener; a
// report whose callback is null (no listener, or before Init) is skipped. A report is script code
// that may destroy anything, the receiver object included: every handler reads what it needs, the
// callback too, before it reports and touches nothing of the provider after.
#include <cstdint>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Managed/Skarrow/Plugins/PurchaseMessages.h"
#include "Managed/Skarrow/Services/BridgeText.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Platform/Plugins/BridgeEntryFunctions.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/IOSPurchaseBridgeReceiver.h"
#include "Skarrow/IOSPurchaseProvider.h"
#include "Skarrow/IPurchaseListener.h"
#include "Skarrow/IPurchaseProvider.h"
#include "Skarrow/NativeCallbackRegistry.h"
#include "Skarrow/ProductInfo.h"
#include "Skarrow/PurchaseListenerCallbacks.h"
#include "Skarrow/PurchaseProviders.h"
#include "Skarrow/PurchaseRestoredCallback.h"
#include "Skarrow/PurchaseResultCallback.h"
#include "VexelEngine/Component.h"
#include "mscorlib/Action.h"
#include "VexelEngine/GameObject.h"
#include "Skarrow/PurchaseProviders.usages.h"

using qorv::codegen::CallInterface;
using qorv::codegen::CallMethod;
using SkarrowBridgeText::Argument;
using Provider = Skarrow_IOSPurchaseProvider_t;
using Receiver = Skarrow_IOSPurchaseBridgeReceiver_t;

namespace
{
// Null and an empty string both give "", so handlers that must tell them apart test the managed
// pointer themselves.
std::string Utf8(QorvString* text)
{
    return text == nullptr ? std::string() : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

QorvString* Managed(const std::string& text)
{
    return qorv::codegen::NewString(text.c_str());
}

void LogError(const std::string& message)
{
    GAME_LOG_ERROR(Managed("IOSPurchaseProvider: " + message), nullptr);
}

// The error line names the answer without its receipt: the first two fields at most.
void LogBadAnswer(const std::string& text)
{
    std::vector<std::string> fields = purchasemessages::SplitFields(text);
    // SplitFields returns at least one field, so the first index holds even for an empty answer.
    // "a;b;c;d" is shown as "a;b;... (4 fields)".
    std::string shown = fields[0];
    if (fields.size() > 1)
        shown += ";" + fields[1];
    if (fields.size() > 2)
        shown += ";... (" + std::to_string(fields.size()) + " fields)";
    LogError("a store answer that does not parse: " + shown);
}

// A null array counts as an empty one. A null element becomes "" and keeps its place, so the ids
// "a", null, "b" are later joined as "a;;b".
std::vector<std::string> Texts(QorvArray* array)
{
    std::vector<std::string> texts;
    if (array == nullptr)
        return texts;
    for (int32_t index = 0; index < qorv::codegen::ArrayLength(array); ++index)
        texts.push_back(Utf8(qorv::codegen::ArrayElement<QorvString*>(array, index)));
    return texts;
}

// Builds a managed array with one record for each parsed product, in the same order. No products
// give an array of length zero rather than null, which is what the failure reports hand to the
// listener.
QorvArray* ProductArray(QorvClass* productClass, const std::vector<purchasemessages::Product>& products)
{
    QorvArray* array = qorv::codegen::NewArray(productClass, int32_t(products.size()));
    for (size_t index = 0; index < products.size(); ++index)
    {
        // The records lie in the array itself, so this must stay a reference; filling a copy would
        // leave the array element unset.
        Skarrow_ProductInfo_t& record = qorv::codegen::ArrayElement<Skarrow_ProductInfo_t>(array, int32_t(index));
        record.id = Managed(products[index].id);
        record.price = Managed(products[index].price);
        record.title = Managed(products[index].title);
        record.description = Managed(products[index].description);
    }
    return array;
}

using ProductsCallback = System_Action_2_Boolean_Skarrow_ProductInfoArray_t;

// Shared end of the good and the failed product answers. The class comes in as an argument because
// the QORV_CLASS lookups here sit in methods that open with QORV_METHOD_PROLOGUE, which this
// helper does not.
void ReportProducts(Provider* self, QorvClass* productClass, bool success,
                    const std::vector<purchasemessages::Product>& products)
{
    // Tested before the array is built, so an unbound provider creates no managed objects for a
    // report that goes nowhere.
    ProductsCallback* callback = self->productsCallback;
    if (callback == nullptr)
        return;
    System_Action_2_Invoke_Boolean_Skarrow_ProductInfoArray(callback, success, ProductArray(productClass, products),
                                                           nullptr);
}

// A new delegate of the class over `method` of `target` (an interface method runs the target's
// implementation).
template <class D> D* Bound(QorvClass* delegateClass, QorvObject* target, const QorvMethod* method)
{
    auto* callback = qorv::codegen::New<D>(delegateClass);
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(callback), target, method);
    return callback;
}
} // namespace

// --- PurchaseProviders ------------------------------------------------------------------------------

extern "C" QorvObject* Skarrow_PurchaseProviders_Create(const QorvMethod* method)
{
    // Chooses the provider by the platform number: 8 gives the iOS provider, any other number logs
    // an error and returns null, so a caller has to be ready for no provider. The provider
    // returned here still needs Init before it can report anything.
    QORV_METHOD_PROLOGUE(Skarrow_PurchaseProviders_Create);
    const int32_t platform = CallMethod<int32_t>(QORV_METHOD("VexelEngine.Application::get_platform"));
    if (platform == 8)
    {
        auto* provider = qorv::codegen::New<Provider>(QORV_CLASS("Skarrow.IOSPurchaseProvider"));
        // New is followed by an explicit constructor call, as script code would do with a new
        // object.
        Skarrow_IOSPurchaseProvider_ctor(provider, nullptr);
        return &provider->object;
    }
    GAME_LOG_ERROR(Managed("PurchaseProviders: no store provider for the platform " + std::to_string(platform)),
                   nullptr);
    return nullptr;
}

// --- IOSPurchaseProvider ----------------------------------------------------------------------------

extern "C" void Skarrow_PurchaseListenerCallbacks_Bind(QorvObject* listener, Skarrow_PurchaseResultCallback_t** purchase,
                                                       Skarrow_PurchaseRestoredCallback_t** restored,
                                                       Skarrow_PurchaseRestoredCallback_t** notice,
                                                       ProductsCallback** products,
                                                       System_Action_1_Int32_t** restoreFinished,
                                                       const QorvMethod* method)
{
    // Fills the five outputs with delegates over the listener's interface methods. They are
    // cleared first, so a null listener leaves five nulls instead of callbacks to an earlier
    // listener; the handlers take a null as "do not report".
    QORV_METHOD_PROLOGUE(Skarrow_PurchaseListenerCallbacks_Bind);
    *purchase = nullptr;
    *restored = nullptr;
    *notice = nullptr;
    *products = nullptr;
    *restoreFinished = nullptr;
    if (listener == nullptr)
        return;
    // Restored purchases and notices share one delegate type and differ just in the listener
    // method they are bound to, so the compiler would not notice if the two outputs were swapped.
    QorvClass* restoredClass = QORV_CLASS("Skarrow.PurchaseRestoredCallback");
    *purchase = Bound<Skarrow_PurchaseResultCallback_t>(QORV_CLASS("Skarrow.PurchaseResultCallback"), listener,
                                                        QORV_METHOD("Skarrow.IPurchaseListener::OnPurchaseResult"));
    *restored = Bound<Skarrow_PurchaseRestoredCallback_t>(restoredClass, listener,
                                                          QORV_METHOD("Skarrow.IPurchaseListener::OnPurchaseRestored"));
    *notice = Bound<Skarrow_PurchaseRestoredCallback_t>(restoredClass, listener,
                                                        QORV_METHOD("Skarrow.IPurchaseListener::OnPurchaseNotice"));
    *products = Bound<ProductsCallback>(QORV_CLASS("System.Action<System.Boolean, Skarrow.ProductInfo[]>"), listener,
                                        QORV_METHOD("Skarrow.IPurchaseListener::OnProductsReceived"));
    *restoreFinished = Bound<System_Action_1_Int32_t>(QORV_CLASS("System.Action<System.Int32>"), listener,
                                                      QORV_METHOD("Skarrow.IPurchaseListener::OnRestoreFinished"));
}

// Sets no fields: the callbacks and the receiver get their values in Init.
extern "C" void Skarrow_IOSPurchaseProvider_ctor(Provider* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

// Connects listener, provider and bridge, in an order that matters: the listener's callbacks are
// bound first, then the receiver is made and wired, then the bridge is started, and the listener
// is told last. An answer arriving once the bridge runs thus finds its whole path in place. It may
// be called again with another listener, which replaces the callbacks and keeps a living receiver.
extern "C" void Skarrow_IOSPurchaseProvider_Init(Provider* self, QorvObject* listener, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_IOSPurchaseProvider_Init);
    qorv::codegen::NullCheck(self);
    self->listener = listener;
    // Bind fills five outputs, but this provider raises no notices and has no field for that
    // delegate, so it is dropped when Init returns.
    Skarrow_PurchaseRestoredCallback_t* notice = nullptr;
    Skarrow_PurchaseListenerCallbacks_Bind(listener, &self->purchaseCallback, &self->restoredCallback, &notice,
                                           &self->productsCallback, &self->restoreFinishedCallback, nullptr);
    IOSPurchaseBridge_SetLoggingEnabled("NO");
    // The receiver's delegates point at this provider, not at the listener, so a receiver that is
    // still alive needs no new wiring when the listener changes. One that is gone is made afresh.
    if (!SkarrowTools::Alive(self->receiver))
    {
        QorvClass* componentClass = QORV_CLASS("Skarrow.IOSPurchaseBridgeReceiver");
        auto* type = reinterpret_cast<System_Type_t*>(
            qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(componentClass)));
        VexelEngine_Component_t* added = Skarrow_NativeCallbackRegistry_CreateHiddenComponent(
            type, QORV_STRING("IOSPurchaseBridge_callback"), true, nullptr);
        // One null test covers both a component that was not made and one of another class.
        auto* receiver = qorv::codegen::IsInst<Receiver>(added, componentClass);
        if (receiver == nullptr)
        {
            // Leaves before the bridge is started and before OnInitialized is called, so the
            // listener hears nothing of this failure; the log line is its one trace.
            // self->receiver keeps its old value, so a later Init tries again.
            LogError("the receiver object could not be made");
            return;
        }
        // The field holds the game object and not the component, so the Alive test above asks
        // about the whole object.
        self->receiver = CallMethod<VexelEngine_GameObject_t*>(QORV_METHOD("VexelEngine.Component::get_gameObject"),
                                                               added);
        QorvClass* textAction = QORV_CLASS("System.Action<System.String>");
        // Makes a text delegate over one of this provider's own handlers; the lambda is used just
        // within this call, so capturing by reference is enough.
        auto text = [&](const QorvMethod* handler) {
            return Bound<System_Action_1_String_t>(textAction, &self->object, handler);
        };
        // The order must match the parameters of SetCallbacks: products received, products failed,
        // purchased, restored, failed, restore finished. Five of the six have the same type, so a
        // swap would compile and send answers to the wrong handler.
        Skarrow_IOSPurchaseBridgeReceiver_SetCallbacks(
            receiver, text(QORV_METHOD("Skarrow.IOSPurchaseProvider::OnProductRequestSuccessful")),
            Bound<System_Action_t>(QORV_CLASS("System.Action"), &self->object,
                                   QORV_METHOD("Skarrow.IOSPurchaseProvider::OnProductRequestFailed")),
            text(QORV_METHOD("Skarrow.IOSPurchaseProvider::OnPurchasePurchased")),
            text(QORV_METHOD("Skarrow.IOSPurchaseProvider::OnPurchaseRestored")),
            text(QORV_METHOD("Skarrow.IOSPurchaseProvider::OnPurchaseFailed")),
            text(QORV_METHOD("Skarrow.IOSPurchaseProvider::OnRestoreFinished")), nullptr);
    }
    // Runs on each Init that gets this far, also when the receiver was kept from an earlier one.
    IOSPurchaseBridge_Init();
    // The readiness report has no stored delegate and goes straight to the interface slot, always
    // with true. It stays the last step because the listener's code may destroy the provider's
    // objects; it reads the parameter, not a field of self.
    if (listener != nullptr)
        CallInterface<void>(listener, QORV_CLASS("Skarrow.IPurchaseListener"),
                            Skarrow_IPurchaseListener_OnInitialized_Slot, true);
}

extern "C" bool Skarrow_IOSPurchaseProvider_CanMakePayments(Provider*, const QorvMethod*)
{
    return IOSPurchaseBridge_CanMakePayments() != 0;
}

// A null array or one without ids still sends a request, with "" as its list. The answer does not
// come back from this call: it reaches the listener through OnProductRequestSuccessful or
// OnProductRequestFailed.
extern "C" void Skarrow_IOSPurchaseProvider_RequestProducts(Provider*, QorvArray* productIds, const QorvMethod*)
{
    const std::string joined = purchasemessages::JoinProductIds(Texts(productIds));
    // The pointer belongs to the local string, which lives until the call has returned.
    IOSPurchaseBridge_RunProductsRequest(joined.c_str());
}

// Both overloads start the same purchase, as the longer one does not use its second string.
extern "C" bool Skarrow_IOSPurchaseProvider_Purchase_String(Provider* self, QorvString* productId,
                                                            const QorvMethod*)
{
    return Skarrow_IOSPurchaseProvider_Purchase_String_String(self, productId, nullptr, nullptr);
}

extern "C" bool Skarrow_IOSPurchaseProvider_Purchase_String_String(Provider*, QorvString* productId, QorvString*,
                                                                   const QorvMethod*)
{
    const Argument id(productId);
    // Without an id the bridge is not called: the caller gets false and a log line, and no
    // purchase report follows from here. A true return means just that the bridge answered
    // non-zero to the start; the outcome comes later through the purchase handlers.
    if (id.Get() == nullptr)
    {
        LogError("a purchase needs a product id");
        return false;
    }
    return IOSPurchaseBridge_StartPurchase(id.Get()) != 0;
}

// The third string, unnamed here, is not passed on: the bridge gets the product id and the
// transaction id alone.
extern "C" void Skarrow_IOSPurchaseProvider_FinishTransaction(Provider*, QorvString* productId,
                                                              QorvString* transactionId, QorvString*,
                                                              const QorvMethod*)
{
    // Both arguments are named locals so that the texts behind Get outlast the bridge call.
    const Argument id(productId), transaction(transactionId);
    IOSPurchaseBridge_FinishTransaction(id.Get(), transaction.Get());
}

// The array argument is ignored, so the restore is not limited to the given products. The restored
// purchases arrive one by one in OnPurchaseRestored, and the closing code in OnRestoreFinished.
extern "C" bool Skarrow_IOSPurchaseProvider_RestorePurchases(Provider*, QorvArray*, const QorvMethod*)
{
    return IOSPurchaseBridge_RestoreNonConsumablePurchases() != 0;
}

// Gives script code the same shortened log line the handlers use; a null text is logged as an
// empty answer.
extern "C" void Skarrow_IOSPurchaseProvider_LogBadMessage(QorvString* text, const QorvMethod*)
{
    LogBadAnswer(Utf8(text));
}

// Script entry to the product parser. The output array is set in both outcomes: after a false it
// is an empty array, not null, so a caller may read its length without a test.
extern "C" bool Skarrow_IOSPurchaseProvider_TryParseProducts(QorvString* text, QorvArray** products,
                                                             const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_IOSPurchaseProvider_TryParseProducts);
    std::vector<purchasemessages::Product> parsed;
    // Null is refused before the conversion, since Utf8 would turn it into "".
    const bool parses = text != nullptr && purchasemessages::TryParseProducts(Utf8(text), parsed);
    if (!parses)
        parsed.clear();
    *qorv::codegen::NullCheck(products) = ProductArray(QORV_CLASS("Skarrow.ProductInfo"), parsed);
    return parses;
}

// Script entry to the transaction parser. The three outputs are written in both outcomes, and
// after a false they are made from empty fields rather than left as the caller had them.
extern "C" bool Skarrow_IOSPurchaseProvider_TryParseTransaction(QorvString* text, QorvString** productId,
                                                                QorvString** transactionId, QorvString** receipt,
                                                                const QorvMethod*)
{
    purchasemessages::Transaction parsed;
    const bool parses = text != nullptr && purchasemessages::TryParseTransaction(Utf8(text), parsed);
    if (!parses)
        parsed = purchasemessages::Transaction();
    *qorv::codegen::NullCheck(productId) = Managed(parsed.productId);
    *qorv::codegen::NullCheck(transactionId) = Managed(parsed.transactionId);
    *qorv::codegen::NullCheck(receipt) = Managed(parsed.receipt);
    return parses;
}

extern "C" QorvString* Skarrow_IOSPurchaseProvider_JoinProductIds(QorvArray* ids, const QorvMethod*)
{
    // Null and empty arrays both give the empty string.
    return Managed(purchasemessages::JoinProductIds(Texts(ids)));
}

// Common path of purchased, restored and failed answers. The text must be
// "id;transaction;receipt", still escaped; kind picks the callback and, for a purchase result, the
// code. A text that does not parse is logged and not reported, so the listener gets no call for
// it.
extern "C" void Skarrow_IOSPurchaseProvider_HandleTransaction(Provider* self, QorvString* text, int32_t kind,
                                                              const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    purchasemessages::Transaction parsed;
    // Converted before the test so that the log call below has a text even when the managed one is
    // null.
    const std::string answer = Utf8(text);
    if (text == nullptr || !purchasemessages::TryParseTransaction(answer, parsed))
    {
        LogBadAnswer(answer);
        return;
    }
    // Must be tested before ResultCode is applied: that keeps 0 to 4 only, so a kind of 5 would
    // come out as 1 and a restored purchase would be reported as failed.
    if (kind == purchasemessages::kRestoredKind)
    {
        Skarrow_PurchaseRestoredCallback_t* restored = self->restoredCallback;
        // The receipt is parsed but not handed on here; the callback gets null in its place.
        if (restored != nullptr)
            Skarrow_PurchaseRestoredCallback_Invoke(restored, Managed(parsed.productId),
                                                    Managed(parsed.transactionId), nullptr, nullptr);
        return;
    }
    // Read into a local, so the call does not depend on self once script code runs.
    Skarrow_PurchaseResultCallback_t* purchase = self->purchaseCallback;
    if (purchase != nullptr)
        Skarrow_PurchaseResultCallback_Invoke(purchase, Managed(parsed.productId), Managed(parsed.transactionId),
                                              Managed(parsed.receipt), nullptr, purchasemessages::ResultCode(kind),
                                              nullptr);
}

// An answer that does not parse is logged and also reported as a failure with an empty array, so a
// waiting listener gets its reply either way. The transaction path differs: it just logs.
extern "C" void Skarrow_IOSPurchaseProvider_OnProductRequestSuccessful(Provider* self, QorvString* text,
                                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_IOSPurchaseProvider_OnProductRequestSuccessful);
    qorv::codegen::NullCheck(self);
    QorvClass* productClass = QORV_CLASS("Skarrow.ProductInfo");
    std::vector<purchasemessages::Product> products;
    const std::string answer = Utf8(text);
    if (text == nullptr || !purchasemessages::TryParseProducts(answer, products))
    {
        LogBadAnswer(answer);
        ReportProducts(self, productClass, false, {});
        return;
    }
    ReportProducts(self, productClass, true, products);
}

// Carries no text to parse; the listener sees the same report as for an unreadable answer, false
// with an empty array.
extern "C" void Skarrow_IOSPurchaseProvider_OnProductRequestFailed(Provider* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_IOSPurchaseProvider_OnProductRequestFailed);
    ReportProducts(qorv::codegen::NullCheck(self), QORV_CLASS("Skarrow.ProductInfo"), false, {});
}

extern "C" void Skarrow_IOSPurchaseProvider_OnPurchasePurchased(Provider* self, QorvString* text, const QorvMethod*)
{
    // Passes code 0, which ResultCode keeps, so the listener gets the receipt together with
    // kPurchased.
    Skarrow_IOSPurchaseProvider_HandleTransaction(self, text, purchasemessages::kPurchased, nullptr);
}

extern "C" void Skarrow_IOSPurchaseProvider_OnPurchaseRestored(Provider* self, QorvString* text, const QorvMethod*)
{
    // kRestoredKind is a marker inside the provider, not a result code: it steers
    // HandleTransaction to the restored callback.
    Skarrow_IOSPurchaseProvider_HandleTransaction(self, text, purchasemessages::kRestoredKind, nullptr);
}

// Takes a failure with or without a reason. "p;t;;2" has four fields and is handled as "p;t;" with
// code 2, while "p;t;" alone falls back to code 1. Any other field count also takes the fallback,
// where HandleTransaction logs it.
extern "C" void Skarrow_IOSPurchaseProvider_OnPurchaseFailed(Provider* self, QorvString* text, const QorvMethod*)
{
    std::string transaction;
    int32_t reason = purchasemessages::kFailed;
    if (!purchasemessages::SplitFailure(Utf8(text), transaction, reason))
    {
        Skarrow_IOSPurchaseProvider_HandleTransaction(self, text, purchasemessages::kFailed, nullptr);
        return;
    }
    // The text is still escaped, so it is unescaped once, in HandleTransaction. The reason has
    // been through ResultCode and lies in 0 to 4, so it cannot be mistaken for kRestoredKind.
    Skarrow_IOSPurchaseProvider_HandleTransaction(self, Managed(transaction), reason, nullptr);
}

extern "C" void Skarrow_IOSPurchaseProvider_OnRestoreFinished(Provider* self, QorvString* text,
                                                              const QorvMethod*)
{
    // Reports even when the text is unreadable: null, "" and "7" all give code 0, while "2" gives
    // 2. The listener thus learns that the restore has ended whatever the text says.
    System_Action_1_Int32_t* callback = qorv::codegen::NullCheck(self)->restoreFinishedCallback;
    if (callback != nullptr)
        System_Action_1_Invoke_Int32(callback, purchasemessages::RestoreCode(Utf8(text)), nullptr);
}

// --- IOSPurchaseBridgeReceiver ---------------------------------------------------------------------

extern "C" void Skarrow_IOSPurchaseBridgeReceiver_SetCallbacks(Receiver* self, System_Action_1_String_t* productsReceived,
                                                               System_Action_t* productsFailed,
                                                               System_Action_1_String_t* purchased,
                                                               System_Action_1_String_t* restored,
                                                               System_Action_1_String_t* failed,
                                                               System_Action_1_String_t* restoreFinished,
                                                               const QorvMethod*)
{
    // Stores the six delegates Init makes over the provider's handlers. Until this has run, the
    // entry points below find null callbacks and drop what they receive.
    qorv::codegen::NullCheck(self);
    self->productsReceived = productsReceived;
    self->productsFailed = productsFailed;
    self->purchased = purchased;
    self->restored = restored;
    self->failed = failed;
    self->restoreFinished = restoreFinished;
}

namespace
{
// Takes the delegate by value, so nothing of the receiver is read after script code starts; that
// code may destroy the receiver. An unset callback drops the message.
void Forward(System_Action_1_String_t* callback, QorvString* text)
{
    if (callback != nullptr)
        System_Action_1_Invoke_String(callback, text, nullptr);
}
} // namespace

extern "C" void Skarrow_IOSPurchaseBridgeReceiver_IOSPurchaseProvider_ProductRequestSuccessful(Receiver* self,
                                                                                                QorvString* text,
                                                                                                const QorvMethod*)
{
    // The text goes on as received; parsing and logging happen in the provider's
    // OnProductRequestSuccessful.
    Forward(qorv::codegen::NullCheck(self)->productsReceived, text);
}

extern "C" void Skarrow_IOSPurchaseBridgeReceiver_IOSPurchaseProvider_ProductRequestFailed(Receiver* self,
                                                                                            QorvString*,
                                                                                            const QorvMethod*)
{
    // The text argument is dropped because this delegate takes none, which is also why Forward
    // does not fit here.
    System_Action_t* callback = qorv::codegen::NullCheck(self)->productsFailed;
    if (callback != nullptr)
        System_Action_Invoke(callback, nullptr);
}

extern "C" void Skarrow_IOSPurchaseBridgeReceiver_IOSPurchaseProvider_PurchasePurchased(Receiver* self,
                                                                                         QorvString* text,
                                                                                         const QorvMethod*)
{
    // Continues in OnPurchasePurchased, which reports code 0.
    Forward(qorv::codegen::NullCheck(self)->purchased, text);
}

extern "C" void Skarrow_IOSPurchaseBridgeReceiver_IOSPurchaseProvider_PurchaseRestored(Receiver* self,
                                                                                        QorvString* text,
                                                                                        const QorvMethod*)
{
    // Ends in the restored callback, not in the purchase result one.
    Forward(qorv::codegen::NullCheck(self)->restored, text);
}

extern "C" void Skarrow_IOSPurchaseBridgeReceiver_IOSPurchaseProvider_PurchaseFailed(Receiver* self,
                                                                                      QorvString* text,
                                                                                      const QorvMethod*)
{
    // The provider, not the receiver, works out whether the text carries a fourth field with the
    // reason.
    Forward(qorv::codegen::NullCheck(self)->failed, text);
}

extern "C" void Skarrow_IOSPurchaseBridgeReceiver_IOSPurchaseProvider_RestoreFinished(Receiver* self,
                                                                                       QorvString* text,
                                                                                       const QorvMethod*)
{
    // Passes the code on as text; RestoreCode turns it into a number in the provider.
    Forward(qorv::codegen::NullCheck(self)->restoreFinished, text);
}
