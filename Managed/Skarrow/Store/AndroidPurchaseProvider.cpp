// Skarrow.StorePurchaseProviders, AndroidPurchaseProvider and AndroidPurchaseReceiver
// (StoreProviders.decl): the provider by platform and the Android provider over the messages of its
// store plug-in, with the pending records of unconsumed purchases in the player preferences.
//
// A report is script code that may destroy anything, the receiver object and the provider's
// listener included: every handler reads what it needs before it reports and touches nothing of the
// provider after. The pending records of a purchase are saved before its report, so that no crash
// between the two loses a paid purchase.
#include <cstdint>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Managed/Skarrow/Plugins/PurchaseMessages.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Managed/Skarrow/Store/StoreProviderCalls.h"
#include "Skarrow/AndroidPurchaseProvider.h"
#include "Skarrow/PurchaseLayer.h"
#include "Skarrow/AndroidPurchaseReceiver.h"
#include "Skarrow/EditorPurchaseSimulator.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/IPurchaseListener.h"
#include "Skarrow/IPurchaseProvider.h"
#include "Skarrow/NativeCallbackRegistry.h"
#include "Skarrow/PurchaseProviders.h"
#include "Skarrow/PurchaseListenerCallbacks.h"
#include "Skarrow/PurchaseRestoredCallback.h"
#include "Skarrow/PurchaseResultCallback.h"
#include "Skarrow/StorePurchaseProviders.h"
#include "Skarrow/WindowsStorePurchaseProvider.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/PlayerPrefs.h"
#include "mscorlib/Action.h"
#include "mscorlib/String.h"
#include "Skarrow/AndroidPurchaseProvider.usages.h"

using qorv::codegen::CallInterface;
using qorv::codegen::CallMethod;
using Android = Skarrow_AndroidPurchaseProvider_t;
using AndroidReceiver = Skarrow_AndroidPurchaseReceiver_t;


namespace
{

// Every error of the provider goes out through here, so each one carries the same prefix in the
// game log.
void AndroidLog(const std::string& message)
{
    GAME_LOG_ERROR(storeproviders::Managed("AndroidPurchaseProvider: " + message), nullptr);
}

void AndroidLogBadMessage(const std::string& text)
{
    AndroidLog("a store message that does not parse: " + storeproviders::Shown(text));
}

// Whether the listener exempts the product from pending records; without a listener nothing is
// exempt.
bool AndroidSkips(QorvObject* listener, QorvClass* listenerClass, QorvString* productId)
{
    if (listener == nullptr)
        return false;
    return CallInterface<bool>(listener, listenerClass, Skarrow_IPurchaseListener_SkipsPendingRecord_Slot, productId);
}

// Holds four of the five fields of a transaction message as its own UTF-8 copies, so they do not
// depend on the script string they were parsed from.
struct AndroidTransaction
{
    std::string productId;
    std::string transactionId;
    std::string storeData;
    std::string token;
};

// Fills the transaction only when the text splits into exactly five fields; otherwise it returns
// false and leaves it as it was. The field at index 2 is not kept: "p;t;x;d;k" gives productId p,
// transactionId t, storeData d and token k.
bool AndroidParseTransaction(const std::string& text, AndroidTransaction& transaction)
{
    const std::vector<std::string> fields = purchasemessages::SplitFields(text);
    if (fields.size() != 5)
        return false;
    transaction = {fields[0], fields[1], fields[3], fields[4]};
    return true;
}

// Builds the key of a pending record. Writing, lookup and removal all go through here, so the
// prefix "AndroidPendingTransaction." and the id "T1" give "AndroidPendingTransaction.T1" in each
// of them.
std::string AndroidPreference(const char* prefix, const std::string& id)
{
    return prefix + id;
}

QorvString* AndroidRead(const std::string& key)
{
    return VexelEngine_PlayerPrefs_GetString_String_String_Wrapper(storeproviders::Managed(key), storeproviders::Managed(""), nullptr);
}

// A record counts as present only when its value has at least one character; a null or zero-length
// value is the same as no record.
bool AndroidHasEntry(const std::string& key)
{
    QorvString* value = AndroidRead(key);
    return value != nullptr && value->length > 0;
}
} // namespace

// --- StorePurchaseProviders --------------------------------------------------------------------------

extern "C" QorvObject* Skarrow_StorePurchaseProviders_Create(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_StorePurchaseProviders_Create);
    // The platform number alone picks the class: 11 the Android provider, 0 and 7 the simulator,
    // 20 the Windows store provider, and every other number what PurchaseProviders makes.
    const int32_t platform = CallMethod<int32_t>(QORV_METHOD("VexelEngine.Application::get_platform"));
    if (platform == 11)
    {
        // The purchase layer's provider when the start-up made one, so that both share it.
        if (Android* shared = Skarrow_PurchaseLayer_get_AndroidProvider(nullptr))
            return &shared->object;
        auto* provider = qorv::codegen::New<Android>(QORV_CLASS("Skarrow.AndroidPurchaseProvider"));
        Skarrow_AndroidPurchaseProvider_ctor(provider, nullptr);
        return &provider->object;
    }
    if (platform == 0 || platform == 7)
    {
        auto* provider =
            qorv::codegen::New<Skarrow_EditorPurchaseSimulator_t>(QORV_CLASS("Skarrow.EditorPurchaseSimulator"));
        Skarrow_EditorPurchaseSimulator_ctor(provider, nullptr);
        return &provider->object;
    }
    if (platform == 20)
    {
        auto* provider = qorv::codegen::New<Skarrow_WindowsStorePurchaseProvider_t>(
            QORV_CLASS("Skarrow.WindowsStorePurchaseProvider"));
        Skarrow_WindowsStorePurchaseProvider_ctor(provider, nullptr);
        return &provider->object;
    }
    return Skarrow_PurchaseProviders_Create(nullptr);
}

// --- AndroidPurchaseProvider -------------------------------------------------------------------------

extern "C" void Skarrow_AndroidPurchaseProvider_ctor(Android* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

// Connects the provider to a listener and makes sure a receiver object exists for the plug-in's
// messages. It may run again: listener and callbacks are replaced each time, while a living
// receiver is kept, because its delegates point at the provider and not at the listener.
extern "C" void Skarrow_AndroidPurchaseProvider_Init(Android* self, QorvObject* listener, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AndroidPurchaseProvider_Init);
    qorv::codegen::NullCheck(self);
    self->listener = listener;
    // Cleared first, so that an Init with a null listener does not leave the previous listener's
    // callback in place.
    self->initCallback = nullptr;
    Skarrow_PurchaseListenerCallbacks_Bind(listener, &self->purchaseCallback, &self->restoredCallback,
                                           &self->noticeCallback, &self->productsCallback,
                                           &self->restoreFinishedCallback, nullptr);
    // OnInitialized is bound here, apart from the five callbacks that Bind fills. With a null
    // listener the configuration keeps the text of an earlier Init.
    if (listener != nullptr)
    {
        self->initCallback = storeproviders::Bound<System_Action_1_Boolean_t>(
            QORV_CLASS("System.Action<System.Boolean>"), listener, QORV_METHOD("Skarrow.IPurchaseListener::OnInitialized"));
        self->configuration = CallInterface<QorvString*>(listener, QORV_CLASS("Skarrow.IPurchaseListener"),
                                                         Skarrow_IPurchaseListener_GetProviderConfiguration_Slot);
    }
    // While the earlier receiver object lives, nothing more is needed: its delegates reach this
    // provider, whose fields were just renewed. If it was destroyed, a new one is made below.
    if (SkarrowTools::Alive(self->receiver))
        return;
    QorvClass* componentClass = QORV_CLASS("Skarrow.AndroidPurchaseReceiver");
    auto* type = reinterpret_cast<System_Type_t*>(
        qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(componentClass)));
    VexelEngine_Component_t* added =
        Skarrow_NativeCallbackRegistry_CreateHiddenComponent(type, QORV_STRING("AndroidPurchaseReceiver"), true, nullptr);
    auto* receiver = qorv::codegen::IsInst<AndroidReceiver>(added, componentClass);
    if (receiver == nullptr)
    {
        // The receiver field is not set on this path, so the next Init tries again; until then no
        // message is forwarded to this provider.
        AndroidLog("the receiver object could not be made");
        return;
    }
    // The game object is stored, not the component; this is the reference that the Alive test
    // above looks at in the next Init.
    self->receiver =
        CallMethod<VexelEngine_GameObject_t*>(QORV_METHOD("VexelEngine.Component::get_gameObject"), added);
    // Two delegate shapes are enough: text for messages whose content is read and plain for those
    // that only signal. Both lambdas bind to the provider itself, so the receiver needs to know
    // nothing of the listener.
    QorvClass* textAction = QORV_CLASS("System.Action<System.String>");
    QorvClass* plainAction = QORV_CLASS("System.Action");
    auto text = [&](const QorvMethod* handler) {
        return storeproviders::Bound<System_Action_1_String_t>(textAction, &self->object, handler);
    };
    auto plain = [&](const QorvMethod* handler) {
        return storeproviders::Bound<System_Action_t>(plainAction, &self->object, handler);
    };
    // The order must match the parameters of SetCallbacks. Many arguments share one type, so two
    // swapped handlers would still compile, and a purchase could be handled as a restore.
    Skarrow_AndroidPurchaseReceiver_SetCallbacks(
        receiver, plain(QORV_METHOD("Skarrow.AndroidPurchaseProvider::OnInitSucceeded")),
        plain(QORV_METHOD("Skarrow.AndroidPurchaseProvider::OnInitFailed")),
        text(QORV_METHOD("Skarrow.AndroidPurchaseProvider::OnProductsReceived")),
        plain(QORV_METHOD("Skarrow.AndroidPurchaseProvider::OnProductsFailed")),
        text(QORV_METHOD("Skarrow.AndroidPurchaseProvider::OnPurchased")),
        text(QORV_METHOD("Skarrow.AndroidPurchaseProvider::OnRestored")),
        text(QORV_METHOD("Skarrow.AndroidPurchaseProvider::OnNotice")),
        text(QORV_METHOD("Skarrow.AndroidPurchaseProvider::OnPurchaseResult")),
        text(QORV_METHOD("Skarrow.AndroidPurchaseProvider::OnRestoreFinished")),
        text(QORV_METHOD("Skarrow.AndroidPurchaseProvider::OnConsumeFinished")), nullptr);
}

extern "C" bool Skarrow_AndroidPurchaseProvider_CanMakePayments(Android*, const QorvMethod*)
{
    return false;
}

// Goes through the ids and logs each one that is not all lower case; such an id is neither changed
// nor removed from the array.
extern "C" void Skarrow_AndroidPurchaseProvider_RequestProducts(Android* self, QorvArray* productIds,
                                                                const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AndroidPurchaseProvider_RequestProducts);
    qorv::codegen::NullCheck(self);
    if (productIds == nullptr)
        return;
    QorvClass* listenerClass = QORV_CLASS("Skarrow.IPurchaseListener");
    for (int32_t index = 0; index < qorv::codegen::ArrayLength(productIds); ++index)
    {
        // The listener is script code: the array and the provider are read again each round.
        QorvString* id = qorv::codegen::ArrayElement<QorvString*>(productIds, index);
        AndroidSkips(self->listener, listenerClass, id);
        if (id == nullptr)
            continue;
        // The two are compared as UTF-8 text: "Gold_1" becomes "gold_1", differs and is logged,
        // while "gold_1" stays equal and passes silently.
        QorvString* lower = System_String_ToLower(id, nullptr);
        if (storeproviders::Utf8(lower) != storeproviders::Utf8(id))
            AndroidLog("the product id \"" + storeproviders::Utf8(id) + "\" is not all lower case; the store knows only lower-case ids");
    }
}

extern "C" bool Skarrow_AndroidPurchaseProvider_Purchase_String(Android*, QorvString*, const QorvMethod*)
{
    return false;
}

extern "C" bool Skarrow_AndroidPurchaseProvider_Purchase_String_String(Android*, QorvString*, QorvString*,
                                                                       const QorvMethod*)
{
    return false;
}

// Writes the pending records of one purchase, one under its transaction id and one under its
// token, which arrives here as receipt. Product "gem", transaction "T1" and token "K1" give
// AndroidPendingTransaction.T1 = gem and AndroidPendingToken.K1 = gem. Running it twice writes the
// same keys again, and OnConsumeFinished removes them.
extern "C" void Skarrow_AndroidPurchaseProvider_FinishTransaction(Android* self, QorvString* productId,
                                                                  QorvString* transactionId, QorvString* receipt,
                                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AndroidPurchaseProvider_FinishTransaction);
    qorv::codegen::NullCheck(self);
    if (AndroidSkips(self->listener, QORV_CLASS("Skarrow.IPurchaseListener"), productId))
        return;
    QorvString* product = productId != nullptr ? productId : storeproviders::Managed("");
    // Without an id the key would be the bare prefix, shared by all purchases that lack one, so no
    // record is written. The token below follows the same rule.
    if (transactionId != nullptr && transactionId->length > 0)
        VexelEngine_PlayerPrefs_SetString(storeproviders::Managed(AndroidPreference("AndroidPendingTransaction.", storeproviders::Utf8(transactionId))),
                                          product, nullptr);
    if (receipt != nullptr && receipt->length > 0)
        VexelEngine_PlayerPrefs_SetString(storeproviders::Managed(AndroidPreference("AndroidPendingToken.", storeproviders::Utf8(receipt))), product,
                                          nullptr);
    // One save covers both records. HandleTransaction calls this method before it reports, so the
    // save comes first.
    VexelEngine_PlayerPrefs_Save_Wrapper(nullptr);
}

extern "C" bool Skarrow_AndroidPurchaseProvider_RestorePurchases(Android*, QorvArray*, const QorvMethod*)
{
    return false;
}

extern "C" QorvString* Skarrow_AndroidPurchaseProvider_get_Configuration(Android* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->configuration;
}

extern "C" void Skarrow_AndroidPurchaseProvider_LogError(QorvString* text, const QorvMethod*)
{
    AndroidLog(storeproviders::Utf8(text));
}

// Common path of the transaction messages. It parses the text, then acts by kind: cancelled and
// kind 6 only report, restored saves the records and reports, purchased does the same through
// another callback, and any other kind is a failure, reported unless the purchase already has a
// record.
extern "C" void Skarrow_AndroidPurchaseProvider_HandleTransaction(Android* self, QorvString* text, int32_t kind,
                                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AndroidPurchaseProvider_HandleTransaction);
    qorv::codegen::NullCheck(self);
    const std::string message = storeproviders::Utf8(text);
    AndroidTransaction parsed;
    // A null text or a wrong number of fields ends in the log; no callback runs, so the listener
    // does not hear of the message.
    if (text == nullptr || !AndroidParseTransaction(message, parsed))
    {
        AndroidLogBadMessage(message);
        return;
    }
    QorvString* productId = storeproviders::Managed(parsed.productId);
    QorvString* transactionId = storeproviders::Managed(parsed.transactionId);
    QorvString* storeData = storeproviders::Managed(parsed.storeData);
    QorvString* token = storeproviders::Managed(parsed.token);
    QorvClass* listenerClass = QORV_CLASS("Skarrow.IPurchaseListener");
    // Handled before any record is looked at: a cancelled purchase writes nothing and is reported
    // even when its transaction id has a record.
    if (kind == purchasemessages::kCancelled)
    {
        if (Skarrow_PurchaseResultCallback_t* purchase = self->purchaseCallback)
            Skarrow_PurchaseResultCallback_Invoke(purchase, productId, transactionId, token, storeData,
                                                  purchasemessages::kCancelled, nullptr);
        return;
    }
    if (kind == 6)
    {
        if (Skarrow_PurchaseRestoredCallback_t* notice = self->noticeCallback)
            Skarrow_PurchaseRestoredCallback_Invoke(notice, productId, transactionId, storeData, nullptr);
        return;
    }
    if (kind == purchasemessages::kRestoredKind)
    {
        // FinishTransaction asks the listener again, so SkipsPendingRecord can run twice for one
        // message; a listener must give the same answer both times.
        if (!AndroidSkips(self->listener, listenerClass, productId))
            Skarrow_AndroidPurchaseProvider_FinishTransaction(self, productId, transactionId, token, nullptr);
        if (Skarrow_PurchaseRestoredCallback_t* restored = self->restoredCallback)
            Skarrow_PurchaseRestoredCallback_Invoke(restored, productId, transactionId, storeData, nullptr);
        return;
    }
    // Asked once for both branches below. It runs for failures too, since a failure of an exempt
    // product skips the record test and is reported.
    const bool exempt = AndroidSkips(self->listener, listenerClass, productId);
    if (kind == purchasemessages::kPurchased)
    {
        // The record is saved before the report; a purchase whose record is there already is
        // reported again (the store delivers an unconsumed purchase again, and the grant keeps its
        // own record of transaction ids, so reporting twice never grants twice).
        if (!exempt)
            Skarrow_AndroidPurchaseProvider_FinishTransaction(self, productId, transactionId, token, nullptr);
    }
    else if (!exempt && AndroidHasEntry(AndroidPreference("AndroidPendingTransaction.", parsed.transactionId)))
    {
        // A failure for a purchase that is paid and being finished: its record is written again
        // and the failure is not reported.
        Skarrow_AndroidPurchaseProvider_FinishTransaction(self, productId, transactionId, token, nullptr);
        return;
    }
    // Reached by a purchase and by a failure that was not held back. For a failed T1, a value
    // under AndroidPendingTransaction.T1 would have ended the method above; without it the
    // listener gets the ResultCode of the kind.
    if (Skarrow_PurchaseResultCallback_t* purchase = self->purchaseCallback)
        Skarrow_PurchaseResultCallback_Invoke(purchase, productId, transactionId, token, storeData,
                                              purchasemessages::ResultCode(kind), nullptr);
}

extern "C" void Skarrow_AndroidPurchaseProvider_OnInitSucceeded(Android* self, const QorvMethod*)
{
    if (System_Action_1_Boolean_t* callback = qorv::codegen::NullCheck(self)->initCallback)
        System_Action_1_Invoke_Boolean(callback, true, nullptr);
}

extern "C" void Skarrow_AndroidPurchaseProvider_OnInitFailed(Android* self, const QorvMethod*)
{
    if (System_Action_1_Boolean_t* callback = qorv::codegen::NullCheck(self)->initCallback)
        System_Action_1_Invoke_Boolean(callback, false, nullptr);
}

// Turns a product message into an array of ProductInfo objects and reports it with true. A text
// that does not parse is logged and reported neither as success nor as failure.
extern "C" void Skarrow_AndroidPurchaseProvider_OnProductsReceived(Android* self, QorvString* text,
                                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AndroidPurchaseProvider_OnProductsReceived);
    qorv::codegen::NullCheck(self);
    std::vector<purchasemessages::Product> products;
    const std::string message = storeproviders::Utf8(text);
    if (text == nullptr || !purchasemessages::TryParseProducts(message, products))
    {
        AndroidLogBadMessage(message);
        return;
    }
    if (auto* callback = self->productsCallback)
        System_Action_2_Invoke_Boolean_Skarrow_ProductInfoArray(
            callback, true, storeproviders::Products(QORV_CLASS("Skarrow.ProductInfo"), products), nullptr);
}

extern "C" void Skarrow_AndroidPurchaseProvider_OnProductsFailed(Android* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AndroidPurchaseProvider_OnProductsFailed);
    if (auto* callback = qorv::codegen::NullCheck(self)->productsCallback)
        System_Action_2_Invoke_Boolean_Skarrow_ProductInfoArray(
            callback, false, storeproviders::Products(QORV_CLASS("Skarrow.ProductInfo"), {}), nullptr);
}

extern "C" void Skarrow_AndroidPurchaseProvider_OnPurchased(Android* self, QorvString* text, const QorvMethod*)
{
    Skarrow_AndroidPurchaseProvider_HandleTransaction(self, text, purchasemessages::kPurchased, nullptr);
}

extern "C" void Skarrow_AndroidPurchaseProvider_OnRestored(Android* self, QorvString* text, const QorvMethod*)
{
    Skarrow_AndroidPurchaseProvider_HandleTransaction(self, text, purchasemessages::kRestoredKind, nullptr);
}

extern "C" void Skarrow_AndroidPurchaseProvider_OnNotice(Android* self, QorvString* text, const QorvMethod*)
{
    // The 6 must stay equal to the number HandleTransaction compares with; a kind it does not test
    // for would take the failure path there.
    Skarrow_AndroidPurchaseProvider_HandleTransaction(self, text, 6, nullptr);
}

// Takes six fields, a transaction message with a result code at its end, and hands the first five
// on in the usual form. "p;t;x;d;k;2" becomes "p;t;x;d;k" with the code made from 2.
extern "C" void Skarrow_AndroidPurchaseProvider_OnPurchaseResult(Android* self, QorvString* text, const QorvMethod*)
{
    const std::vector<std::string> fields = purchasemessages::SplitFields(storeproviders::Utf8(text));
    // Any other field count goes on as a failure: five fields are handled as a failed transaction,
    // and the rest are logged as bad by HandleTransaction.
    if (text == nullptr || fields.size() != 6)
    {
        Skarrow_AndroidPurchaseProvider_HandleTransaction(self, text, purchasemessages::kFailed, nullptr);
        return;
    }
    int32_t code = purchasemessages::kFailed;
    // A code that is no number counts as failed. It is set again so that the result does not
    // depend on what a failed parse left in it.
    if (!purchasemessages::TryParseInt(fields[5], code))
        code = purchasemessages::kFailed;
    // HandleTransaction puts the kind through ResultCode again before its last report, so
    // ResultCode has to map its own results to themselves.
    code = purchasemessages::ResultCode(code);
    std::string joined = fields[0];
    for (size_t index = 1; index < 5; ++index)
        joined += ";" + fields[index];
    Skarrow_AndroidPurchaseProvider_HandleTransaction(self, storeproviders::Managed(joined), code, nullptr);
}

// Only 1 and 2 pass unchanged: "2" gives 2, while "7", "abc" or a null text give 0. A message of
// any content is reported when there is a callback.
extern "C" void Skarrow_AndroidPurchaseProvider_OnRestoreFinished(Android* self, QorvString* text,
                                                                  const QorvMethod*)
{
    int32_t code = 0;
    if (text == nullptr || !purchasemessages::TryParseInt(storeproviders::Utf8(text), code) || (code != 1 && code != 2))
        code = 0;
    if (System_Action_1_Int32_t* callback = qorv::codegen::NullCheck(self)->restoreFinishedCallback)
        System_Action_1_Invoke_Int32(callback, code, nullptr);
}

// Ends the life of the pending records: the message names a transaction id and a token, and
// whichever of the two records exists is deleted. After that a failure for the same transaction id
// is reported again.
extern "C" void Skarrow_AndroidPurchaseProvider_OnConsumeFinished(Android* self, QorvString* text, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    const std::vector<std::string> fields = purchasemessages::SplitFields(storeproviders::Utf8(text));
    // Both stay empty after a bad message. The keys are then the bare prefixes, under which
    // FinishTransaction writes nothing, so no purchase loses its record.
    std::string transactionId, token;
    if (text != nullptr && fields.size() == 2)
    {
        transactionId = fields[0];
        token = fields[1];
    }
    else
        AndroidLog("a consume message needs 2 fields, not " + std::to_string(text == nullptr ? 0 : fields.size()));
    bool deleted = false;
    for (const std::string& key : {AndroidPreference("AndroidPendingTransaction.", transactionId),
                                   AndroidPreference("AndroidPendingToken.", token)})
        if (AndroidHasEntry(key))
        {
            VexelEngine_PlayerPrefs_DeleteKey_Wrapper(storeproviders::Managed(key), nullptr);
            deleted = true;
        }
    if (deleted)
        VexelEngine_PlayerPrefs_Save_Wrapper(nullptr);
}

// --- AndroidPurchaseReceiver ------------------------------------------------------------------------

extern "C" void Skarrow_AndroidPurchaseReceiver_SetCallbacks(
    AndroidReceiver* self, System_Action_t* initSucceeded, System_Action_t* initFailed,
    System_Action_1_String_t* productsReceived, System_Action_t* productsFailed, System_Action_1_String_t* purchased,
    System_Action_1_String_t* restored, System_Action_1_String_t* notice, System_Action_1_String_t* purchaseResult,
    System_Action_1_String_t* restoreFinished, System_Action_1_String_t* consumeFinished, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // Each field is read by the one message method of the same name below. The object only stores
    // the delegates and leaves the meaning of a message to the provider.
    self->initSucceeded = initSucceeded;
    self->initFailed = initFailed;
    self->productsReceived = productsReceived;
    self->productsFailed = productsFailed;
    self->purchased = purchased;
    self->restored = restored;
    self->notice = notice;
    self->purchaseResult = purchaseResult;
    self->restoreFinished = restoreFinished;
    self->consumeFinished = consumeFinished;
}

// Defines one receiver method that forwards its text to the delegate in the given field.
// OnPurchased with the field purchased becomes Skarrow_AndroidPurchaseReceiver_OnPurchased, and
// Init has bound that field to the provider's OnPurchased.
#define SKARROW_ANDROID_TEXT_MESSAGE(Name, field)                                                                \
    extern "C" void Skarrow_AndroidPurchaseReceiver_##Name(AndroidReceiver* self, QorvString* text,              \
                                                           const QorvMethod*)                                    \
    {                                                                                                            \
        storeproviders::Forward(qorv::codegen::NullCheck(self)->field, text);                                    \
    }
// The message text is accepted but dropped, so these methods keep the same signature as the text
// ones while calling a delegate without arguments.
#define SKARROW_ANDROID_PLAIN_MESSAGE(Name, field)                                                               \
    extern "C" void Skarrow_AndroidPurchaseReceiver_##Name(AndroidReceiver* self, QorvString*, const QorvMethod*) \
    {                                                                                                            \
        storeproviders::Forward(qorv::codegen::NullCheck(self)->field);                                          \
    }

SKARROW_ANDROID_PLAIN_MESSAGE(OnInitSucceeded, initSucceeded)
SKARROW_ANDROID_PLAIN_MESSAGE(OnInitFailed, initFailed)
SKARROW_ANDROID_TEXT_MESSAGE(OnProductsReceived, productsReceived)
SKARROW_ANDROID_PLAIN_MESSAGE(OnProductsFailed, productsFailed)
SKARROW_ANDROID_TEXT_MESSAGE(OnPurchased, purchased)
SKARROW_ANDROID_TEXT_MESSAGE(OnRestored, restored)
SKARROW_ANDROID_TEXT_MESSAGE(OnNotice, notice)
SKARROW_ANDROID_TEXT_MESSAGE(OnPurchaseResult, purchaseResult)
SKARROW_ANDROID_TEXT_MESSAGE(OnRestoreFinished, restoreFinished)
SKARROW_ANDROID_TEXT_MESSAGE(OnConsumeFinished, consumeFinished)

#undef SKARROW_ANDROID_TEXT_MESSAGE
#undef SKARROW_ANDROID_PLAIN_MESSAGE
