#pragma once
// The store purchase bridge (its entry functions are in BridgeEntryFunctions.h): in-app purchases
// for the iOS purchase provider, answered as ";"-joined texts to "IOSPurchaseBridge_callback":
//   "IOSPurchaseProvider_ProductRequestSuccessful"  count;id;price;title;description... ("0" empty)
//   "IOSPurchaseProvider_ProductRequestFailed"      ""
//   "IOSPurchaseProvider_PurchasePurchased"         id;transaction;receipt (base64)
//   "IOSPurchaseProvider_PurchaseRestored"          id;transaction;receipt
//   "IOSPurchaseProvider_PurchaseFailed"            id;transaction;;reason (2 cancelled, 4 not
//                                                   available, 1 any other) or id;;;4 (no product)
//   "IOSPurchaseProvider_RestoreFinished"           0 failed, 1 nothing, 2 restored, 3 cancelled
// Every id, title, description and price field is escaped by EscapePayloadField ('%' as "%25", ';' as
// "%3B"), so no field can shift the others; receipts are base64 and never need it. Receipts never
// reach the log, whatever the log switch says: lines name product and transaction ids only.
//
// The bridge finishes a transaction only when the scripts ask (IOSPurchaseBridge_FinishTransaction)
// or, at the end of a restore, the restored transactions of that restore; a purchased transaction
// stays queued until the game has granted it. Each purchase whose product is not cached starts its
// own lookup, keyed by the product id; an answer naming another product fails that purchase.
//
// On this machine the store is a stand-in: a product table with localized titles and prices
// formatted by FormatStorePrice, a payment queue whose outcomes are scripted per product
// (purchased by default, failed with an error code, deferred), a restore list, and receipts as
// bytes. The unfinished transactions live in a file in the device's Library folder, written
// atomically at every change of the queue, so a new process redelivers them when the bridge
// starts observing the queue.
//
// Invariant: the store's table, queue, finished list, scripts and held requests and the bridge's
// cache, flags and lookups are read and changed only under the one stand-in mutex; answers are
// posted after it is released, and the queue file always matches the queue as it was last changed
// under the mutex.
//
// Thread rules: entry functions on the main thread; the stand-in's set-up from any thread.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>
#include "Platform/Plugins/BridgeEntryFunctions.h"

// A product of the stand-in store. The price is in hundredths of the currency unit.
struct StoreProduct
{
    std::string id;
    int64_t priceCents = 0;
    std::string currencySymbol;
    std::string title;
    std::string description;
};

// The transaction states of the payment queue.
enum class StoreTransactionState : int32_t
{
    kPurchasing = 0,
    kPurchased = 1,
    kFailed = 2,
    kRestored = 3,
    kDeferred = 4,
};

// The store's error codes that the bridge tells apart.
constexpr int32_t kStoreErrorUnknown = 0;
constexpr int32_t kStoreErrorPaymentCancelled = 2;
constexpr int32_t kStoreErrorProductNotAvailable = 5;

struct StoreTransaction
{
    std::string transactionId;
    std::string productId;
    StoreTransactionState state = StoreTransactionState::kPurchasing;
    int32_t errorCode = 0;
    std::vector<uint8_t> receipt;
};

namespace StorePurchaseStandIn
{
// The products the store knows, in answer order.
void SetProducts(const std::vector<StoreProduct>& products);
void SetCanMakePayments(bool allowed);
// The next payment for the product ends so (one script per payment, oldest first; without one a
// payment is purchased). A deferred payment waits for ResolveDeferred.
void ScriptPayment(const std::string& productId, StoreTransactionState outcome, int32_t errorCode = 0);
// A deferred transaction ends as purchased or failed; false, logged, when no such one waits.
bool ResolveDeferred(const std::string& transactionId, StoreTransactionState outcome, int32_t errorCode = 0);
// The products a restore brings back, and whether the next restore fails with an error code.
void SetRestorable(const std::vector<std::string>& productIds);
void ScriptRestoreFailure(int32_t errorCode);
// A restore stays open after its request until CompleteHeldRestore (as a slow store keeps it); off
// by default. CompleteHeldRestore is false, logged, when no restore is open.
void HoldRestore(bool hold);
bool CompleteHeldRestore();
// The next products request fails.
void ScriptProductsRequestFailure();
// A store that answers a lookup of `productId` with these products instead of the table's.
void ScriptLookupAnswer(const std::string& productId, const std::vector<std::string>& answerIds);
// Products answers wait until delivered (as a slow network keeps them); off by default.
void HoldProductAnswers(bool hold);
// Delivers the held answers, oldest first or newest first; their count.
size_t DeliverHeldAnswers(bool newestFirst = false);
// The unfinished transactions, oldest first.
std::vector<StoreTransaction> QueuedTransactions();
// The transactions finished since the last Reset, oldest first (a restart keeps them).
std::vector<StoreTransaction> FinishedTransactions();
// Where the unfinished transactions are kept.
std::string QueueFilePath();
// Forgets everything a process holds (bridge, cache, queue, scripts) as a new process starts; the
// queue file stays and is read again when the bridge starts.
void SimulateRestart();
// SimulateRestart, the queue file removed, the finished list emptied and the default store: no
// products, payments allowed.
void Reset();

// The fixed price rule: the symbol, the whole units, "." and two digits ("$0.99", "-€1.05").
std::string FormatStorePrice(int64_t priceCents, const std::string& currencySymbol);
// RFC 4648 base64 with "=" padding and no line breaks: 4 * ceil(n / 3) characters.
std::string EncodeBase64(const uint8_t* bytes, size_t count);
// '%' as "%25", ';' as "%3B"; everything else as it is.
std::string EscapePayloadField(std::string_view text);
// NSString's boolValue: after blanks and an optional sign and zeros, "Y", "y", "T", "t" or a digit
// 1 to 9 is true; null and anything else false.
bool ParseBoolText(const char* text);
} // namespace StorePurchaseStandIn
