/*
 * Plays an app store and the purchase bridge in front of it inside one process: requests from the
 * game become catalogue answers, payments and restores, which go back as text messages to one
 * receiver object. The store functions share one StoreStandIn; Run locks it, lets a step change it
 * and fill an Outbox, and sends the collected lines and messages once the lock is free. A purchase
 * goes straight to AddPayment when the latest products answer holds it, else through a lookup
 * whose answer may be held back. Transactions wait in a queue mirrored in a file until they are
 * finished, so a restarted process can report them again. IOSPurchaseBridge_Init has to come
 * before product requests, purchases and restores, which are turned away without it.
 */
#include "Platform/Plugins/StorePurchaseBridge.h"

#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include "Platform/Device/DeviceFolders.h"
#include "Platform/Plugins/BridgeProtocol.h"
#include "Platform/Plugins/DeviceUtilityBridge.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Logging/LogAssert.h"

namespace StorePurchaseInner
{
constexpr const char* kProductsAnswered = "IOSPurchaseProvider_ProductRequestSuccessful";
constexpr const char* kProductsFailed = "IOSPurchaseProvider_ProductRequestFailed";
constexpr const char* kPurchased = "IOSPurchaseProvider_PurchasePurchased";
constexpr const char* kRestored = "IOSPurchaseProvider_PurchaseRestored";
constexpr const char* kFailed = "IOSPurchaseProvider_PurchaseFailed";
constexpr const char* kRestoreFinished = "IOSPurchaseProvider_RestoreFinished";
constexpr const char* kQueueFileName = "StorePaymentQueue.txt";

// A products request whose answer has not come yet.
struct HeldAnswer
{
    // Chooses which of the next two fields counts: true sends the request to AnswerLookup, which
    // reads lookupNumber, false to AnswerList, which reads ids.
    bool lookup = false;
    int64_t lookupNumber = 0;        // a lookup's key into the bridge's lookups
    std::set<std::string> ids;       // a list request's ids
    // Fixed when the request is made, not when it is answered, so a held request keeps the failure
    // scripted for it however late it is delivered.
    bool fails = false;
};

// What a step decided to say once the lock is released: log lines and answers, in order.
struct Outbox
{
    struct Entry
    {
        // True for a message to the receiver, false for a log line; a log line leaves method
        // empty.
        bool post = false;
        std::string method;
        std::string text;
    };
    std::vector<Entry> entries;
};

// One object holds both the store's side and the bridge's side, because a single step often
// changes both, as when a lookup answer turns into a payment.
struct StoreStandIn
{
    std::mutex lock;
    // The store (all under lock).
    std::vector<StoreProduct> products;
    bool canPay = true;
    // Outcomes per product id, taken from the front, one per payment. A product whose list is
    // missing or used up is simply purchased with error code 0.
    std::map<std::string, std::deque<std::pair<StoreTransactionState, int32_t>>> paymentScripts;
    std::vector<std::string> restorable;
    // Used up by the next restore, which then fails with this code and leaves the restorable
    // products for a later call.
    std::optional<int32_t> restoreFailure;
    // Used up by the next request, be it a products list or the lookup of a single purchase.
    bool productsFailure = false;
    // What the store replies when one product is looked up. An entry replaces the search in
    // products and stays in force for later lookups of the same id.
    std::map<std::string, std::vector<std::string>> lookupAnswers;
    bool hold = false;
    std::deque<HeldAnswer> held;
    bool holdRestore = false;
    // True between a restore call made while holdRestore is set and CompleteHeldRestore. It is a
    // flag, not a count, so two held calls are ended by one completion.
    bool restoreOpen = false;
    // Transactions not yet finished, in the order they were added. Code that changes it calls
    // SaveQueue afterwards, so the file follows the memory.
    std::vector<StoreTransaction> queue;
    // The transactions finished, oldest first: the store's own record, which outlives a restart.
    std::vector<StoreTransaction> finished;
    // The id for the next transaction. It is stored with the queue, so ids go on rising after a
    // restart instead of meeting those still queued.
    int64_t nextTransaction = 1000000001;
    // Set by the first LoadQueue. Without it a second load would append the file's transactions to
    // the queue again.
    bool queueLoaded = false;
    // The bridge (all under lock).
    bool bridgeMade = false;
    bool logging = false;
    // 1 from the start of a restore until it ends, fails or a purchase starts. It alters the log
    // line of a failed transaction, not the message.
    int32_t restoring = 0;
    // The products of the latest successful list answer. No value means that no list was answered
    // yet, which differs from an answer that matched nothing.
    std::optional<std::vector<StoreProduct>> cache;
    // Purchases waiting for their lookup, by number. The number rather than the product id is the
    // key, so two purchases of the same product can wait side by side.
    std::map<int64_t, std::string> lookups;
    int64_t nextLookup = 1;
};

StoreStandIn& StoreShared()
{
    // Built on the first call, and C++ makes that construction happen once even if two threads
    // arrive together.
    static StoreStandIn standIn;
    return standIn;
}

// The switch is read when the line is recorded, not when it is flushed, so turning logging on
// affects later steps only. Messages added by Post do not depend on it.
void Log(StoreStandIn& standIn, Outbox& out, std::string line)
{
    if (standIn.logging)
        out.entries.push_back({false, std::string(), std::move(line)});
}

void Post(Outbox& out, const char* method, std::string text)
{
    out.entries.push_back({true, method, std::move(text)});
}

// Runs without the lock. A receiver that calls back into the bridge while handling a message would
// otherwise wait for a mutex its own thread already holds.
void Flush(Outbox& out)
{
    for (const Outbox::Entry& entry : out.entries)
    {
        if (entry.post)
            bridge::PostMessage(bridge::kStorePurchaseReceiver, entry.method.c_str(), entry.text.c_str());
        else
            bridge::WriteBridgeLog(bridge::BridgeLog::kStorePurchase, entry.text.c_str());
    }
}

// Runs `step` under the lock, then says what it decided.
template <class Step> auto Run(Step&& step)
{
    // The mutex is not recursive, so a step must not call Run or a function built on it; the
    // helpers therefore take the StoreStandIn and Outbox they work on. Entries keep their order
    // within one step, but steps on two threads may have their output mixed, since each flushes
    // after unlocking.
    StoreStandIn& standIn = StoreShared();
    Outbox out;
    std::unique_lock<std::mutex> hold(standIn.lock);
    if constexpr (std::is_void_v<decltype(step(standIn, out))>)
    {
        step(standIn, out);
        hold.unlock();
        Flush(out);
    }
    else
    {
        // The result is held by value, so a step that returns the queue or the finished list
        // yields a copy taken under the lock. The void case needs its own branch because there is
        // no value to store.
        auto result = step(standIn, out);
        hold.unlock();
        Flush(out);
        return result;
    }
}

// --- the queue file -----------------------------------------------------------------------------

std::string Hex(const std::string& bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string text;
    for (unsigned char byte : bytes)
    {
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    // Fields in the queue file are separated by spaces, so an empty one would vanish and shift
    // those after it; "-" keeps its place. For example "gem" becomes 67656d and an empty receipt
    // becomes "-".
    return text.empty() ? "-" : text;
}

// Reverses Hex and accepts what Hex writes: lower-case digits in pairs, or "-" for empty. An odd
// length, a capital digit or another character gives no value, which LoadQueue treats as a damaged
// line.
std::optional<std::string> Unhex(const std::string& text)
{
    if (text == "-")
        return std::string();
    if (text.size() % 2 != 0)
        return std::nullopt;
    std::string bytes;
    for (size_t at = 0; at < text.size(); at += 2)
    {
        int value = 0;
        for (size_t digit = at; digit < at + 2; ++digit)
        {
            const char c = text[digit];
            const int nibble = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
            if (nibble < 0)
                return std::nullopt;
            value = value * 16 + nibble;
        }
        bytes += char(value);
    }
    return bytes;
}

std::string QueuePath()
{
    return std::string(GetLibraryDirectory().c_str()) + "/" + kQueueFileName;
}

// Writes the queue beside its file and renames it over the file, so a crash leaves the old or the
// new queue, never a part of one.
void SaveQueue(StoreStandIn& standIn)
{
    const std::string path = QueuePath();
    std::error_code error;
    // The error code is not examined here: if the folder is still missing, the open below fails
    // and reports it.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    std::ostringstream text;
    // One line for the counter, then one per transaction: id, product, state number, error code
    // and receipt. Texts and receipts go through Hex, so a space or line break inside an id cannot
    // split a line.
    text << "next " << standIn.nextTransaction << "\n";
    for (const StoreTransaction& transaction : standIn.queue)
        text << "tx " << Hex(transaction.transactionId) << " " << Hex(transaction.productId) << " "
             << int32_t(transaction.state) << " " << transaction.errorCode << " "
             << Hex(std::string(transaction.receipt.begin(), transaction.receipt.end())) << "\n";
    const std::string body = text.str();
    const std::string temporary = path + ".new";
    const int file = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    SK_REFUSE_IF_VOID(file < 0, "Store stand-in: cannot write the payment queue to %s", temporary.c_str());
    // A short write counts as a failure, just like an error. The flush to disk comes before the
    // rename, so the finished name is not given to contents that the system has yet to store.
    const bool written = ::write(file, body.data(), body.size()) == ssize_t(body.size()) && ::fsync(file) == 0;
    ::close(file);
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        // The failed copy is removed and the older file keeps its name. The queue in memory is not
        // rolled back, so the two differ until a later save succeeds.
        std::remove(temporary.c_str());
        SK_REFUSE_VOID("Store stand-in: the payment queue could not be saved to %s; the previous one stays",
                       path.c_str());
    }
}

// Reads the queue once per process; a damaged line is logged and skipped, the others are kept.
void LoadQueue(StoreStandIn& standIn)
{
    if (standIn.queueLoaded)
        return;
    // Set before reading, so a missing file counts as an empty queue and is not tried again until
    // ForgetProcess clears the flag.
    standIn.queueLoaded = true;
    std::ifstream file(QueuePath());
    std::string line;
    while (std::getline(file, line))
    {
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        if (kind == "next")
        {
            int64_t next = 0;
            // Taking the larger value keeps the counter from going back: with 1000000001 in memory
            // and 1000000005 in the file, the next id is 1000000005. An unreadable number changes
            // nothing.
            if (fields >> next)
                standIn.nextTransaction = std::max(standIn.nextTransaction, next);
            continue;
        }
        std::string transactionId, productId, receipt;
        int32_t state = -1, errorCode = 0;
        fields >> transactionId >> productId >> state >> errorCode >> receipt;
        const auto id = Unhex(transactionId), product = Unhex(productId), bytes = Unhex(receipt);
        // The state must be 0 to 4 before it is cast to the enum below. An empty line fails here
        // too, since it has neither a kind nor fields.
        if (kind != "tx" || fields.fail() || !id || !product || !bytes || state < 0 || state > 4)
        {
            SK_LOG_WARNING("Store stand-in: a damaged line of the payment queue is skipped");
            continue;
        }
        StoreTransaction transaction;
        transaction.transactionId = *id;
        transaction.productId = *product;
        transaction.state = StoreTransactionState(state);
        transaction.errorCode = errorCode;
        transaction.receipt.assign(bytes->begin(), bytes->end());
        standIn.queue.push_back(std::move(transaction));
    }
}

// --- the bridge's side of the queue -------------------------------------------------------------

std::string Escaped(const std::string& text)
{
    return StorePurchaseStandIn::EscapePayloadField(text);
}

// Has the same four fields as a failed transaction, with no transaction id because no payment was
// made. For "gem" it is "gem;;;4", and 4 is also the reason given for an unavailable product.
std::string NotStartedText(const std::string& productId)
{
    return Escaped(productId) + ";;;4";
}

// The observer hears of changed transactions: each becomes its message.
void TransactionsUpdated(StoreStandIn& standIn, Outbox& out, const std::vector<StoreTransaction>& transactions)
{
    Log(standIn, out, "IOSPurchaseBridge.paymentQueueUpdatedTransactions() updatedTransactions");
    for (const StoreTransaction& transaction : transactions)
    {
        Log(standIn, out,
            "IOSPurchaseBridge.paymentQueueUpdatedTransactions()    transaction id: " + transaction.transactionId +
                "  product id: " + transaction.productId + "   state: " + std::to_string(int32_t(transaction.state)));
        // Both ids are escaped, so the receiver can split at ';'. A purchase of "gem" reads
        // "gem;1000000001;" followed by its receipt; the Base64 alphabet has no ';' or '%', so the
        // receipt needs no escaping.
        std::string text = Escaped(transaction.productId) + ";" + Escaped(transaction.transactionId) + ";";
        switch (transaction.state)
        {
        case StoreTransactionState::kPurchased:
        case StoreTransactionState::kRestored:
            text += StorePurchaseStandIn::EncodeBase64(transaction.receipt.data(), transaction.receipt.size());
            Post(out, transaction.state == StoreTransactionState::kPurchased ? kPurchased : kRestored, std::move(text));
            break;
        case StoreTransactionState::kFailed:
        {
            const int32_t code = transaction.errorCode;
            Log(standIn, out, "Errorcode: " + std::to_string(code) + (standIn.restoring ? " during a restore" : ""));
            // Reason 2 is a cancelled payment, 4 an unavailable product and 1 any other code. The
            // field before it stays empty, so a cancelled "gem" gives "gem;1000000001;;2".
            const char* reason = code == kStoreErrorPaymentCancelled       ? "2"
                                 : code == kStoreErrorProductNotAvailable ? "4"
                                                                          : "1";
            // A failure is a failure also during a restore: the provider reads it only from here.
            Post(out, kFailed, text + ";" + reason);
            break;
        }
        // Not settled yet, so the receiver gets no message. A deferred transaction stays queued
        // until ResolveDeferred changes its state and reports it again.
        case StoreTransactionState::kPurchasing:
        case StoreTransactionState::kDeferred:
            break;
        }
    }
}

std::vector<uint8_t> MakeReceipt(const std::string& transactionId, const std::string& productId)
{
    const std::string body = "receipt\x01" + transactionId + "\x02" + productId + "\xff";
    return std::vector<uint8_t>(body.begin(), body.end());
}

// The store takes a payment and ends it as scripted.
void AddPayment(StoreStandIn& standIn, Outbox& out, const std::string& productId)
{
    // Expects the queue to be loaded already; its callers are reached only after
    // IOSPurchaseBridge_Init has done that. Otherwise the save below would replace the file's
    // unfinished transactions.
    StoreTransaction transaction;
    transaction.transactionId = std::to_string(standIn.nextTransaction++);
    transaction.productId = productId;
    std::pair<StoreTransactionState, int32_t> outcome{StoreTransactionState::kPurchased, 0};
    auto script = standIn.paymentScripts.find(productId);
    if (script != standIn.paymentScripts.end() && !script->second.empty())
    {
        outcome = script->second.front();
        script->second.pop_front();
    }
    transaction.state = outcome.first;
    transaction.errorCode = outcome.second;
    if (transaction.state == StoreTransactionState::kPurchased)
        transaction.receipt = MakeReceipt(transaction.transactionId, productId);
    standIn.queue.push_back(transaction);
    // Saved before the step's messages are sent, so a purchase that the receiver hears of has
    // already been written to the queue file unless saving failed.
    SaveQueue(standIn);
    TransactionsUpdated(standIn, out, {transaction});
}

// The pointer leads into the vector passed in and ends with its next change; null means no such
// product.
const StoreProduct* FindProduct(const std::vector<StoreProduct>& products, const std::string& id)
{
    auto found = std::find_if(products.begin(), products.end(), [&](const StoreProduct& p) { return p.id == id; });
    return found == products.end() ? nullptr : &*found;
}

void AnswerList(StoreStandIn& standIn, Outbox& out, const HeldAnswer& request)
{
    // A failed request leaves the cache as it was, so products from an earlier answer can still be
    // bought directly.
    if (request.fails)
    {
        Log(standIn, out, "IOSPurchaseBridge ProductRequest failed: the store did not answer");
        Post(out, kProductsFailed, std::string());
        return;
    }
    std::vector<StoreProduct> answer;
    // Walks the catalogue rather than the request, so the answer follows the store's order and ids
    // it does not know are left out without an error.
    for (const StoreProduct& product : standIn.products)
        if (request.ids.count(product.id) != 0)
            answer.push_back(product);
    // The count comes first, then four fields per product. One product at 199 cents gives, for
    // example, "1;gem;$1.99;Gem;A gem", and no match gives "0".
    std::string text = std::to_string(answer.size());
    for (const StoreProduct& product : answer)
        text += ";" + Escaped(product.id) + ";" +
                Escaped(StorePurchaseStandIn::FormatStorePrice(product.priceCents, product.currencySymbol)) + ";" +
                Escaped(product.title) + ";" + Escaped(product.description);
    // Replaces the earlier cache instead of adding to it. A product from an older list that is
    // missing here goes through a lookup when it is bought.
    standIn.cache = std::move(answer);
    Post(out, kProductsAnswered, std::move(text));
}

void AnswerLookup(StoreStandIn& standIn, Outbox& out, const HeldAnswer& request)
{
    auto lookup = standIn.lookups.find(request.lookupNumber);
    if (lookup == standIn.lookups.end())
        return;
    // Copied first, because erasing the entry destroys the text the iterator points to. With the
    // entry gone, the same number cannot start a second payment.
    const std::string productId = lookup->second;
    standIn.lookups.erase(lookup);
    std::vector<std::string> answerIds;
    auto scripted = standIn.lookupAnswers.find(productId);
    if (scripted != standIn.lookupAnswers.end())
        answerIds = scripted->second;
    else if (FindProduct(standIn.products, productId) != nullptr)
        answerIds.push_back(productId);
    // The payment starts only if the reply is exactly the product asked for: one entry with the
    // same id. No entry, several, or one for another id ends in the failure message below.
    if (!request.fails && answerIds.size() == 1 && answerIds[0] == productId)
    {
        Log(standIn, out, "IOSPurchaseProductRequestHelper query successful: " + productId);
        AddPayment(standIn, out, productId);
        return;
    }
    if (request.fails)
        Log(standIn, out, "IOSPurchaseProductRequestHelper ProductRequest failed: the store did not answer");
    else if (answerIds.size() != 1)
        Log(standIn, out, "IOSPurchaseProductRequestHelper query failed query product count != 1, CurrentCount: " +
                              std::to_string(answerIds.size()));
    else
        Log(standIn, out, "IOSPurchaseProductRequestHelper query of " + productId + " answered for " + answerIds[0]);
    Log(standIn, out, "IOSPurchaseProductRequestHelper Product " + productId +
                          " could not be queried. The purchase will be canceled");
    Post(out, kFailed, NotStartedText(productId));
}

void Answer(StoreStandIn& standIn, Outbox& out, HeldAnswer request)
{
    if (standIn.hold)
        standIn.held.push_back(std::move(request));
    else if (request.lookup)
        AnswerLookup(standIn, out, request);
    else
        AnswerList(standIn, out, request);
}

// The store brings back the restorable products and ends the restore.
void CompleteRestore(StoreStandIn& standIn, Outbox& out)
{
    std::vector<StoreTransaction> restored;
    for (const std::string& productId : standIn.restorable)
    {
        StoreTransaction transaction;
        transaction.transactionId = std::to_string(standIn.nextTransaction++);
        transaction.productId = productId;
        transaction.state = StoreTransactionState::kRestored;
        transaction.receipt = MakeReceipt(transaction.transactionId, productId);
        restored.push_back(transaction);
        standIn.queue.push_back(std::move(transaction));
    }
    // The restored transactions are written out before they are finished, then the queue is saved
    // again without them. A process that stops between the two saves finds them in the file and
    // reports them at its next IOSPurchaseBridge_Init.
    SaveQueue(standIn);
    if (!restored.empty())
        TransactionsUpdated(standIn, out, restored);
    // The end of the restore finishes the restored transactions only: a purchase waiting for
    // its grant stays queued until the game finishes it.
    Log(standIn, out, "received restored transactions: " + std::to_string(restored.size()));
    size_t finished = 0;
    // Covers every restored transaction in the queue, including those loaded from the file. The
    // messages were already turned into text above and go out after the lock is released, so these
    // transactions have left the queue by the time the receiver hears of them.
    for (auto queued = standIn.queue.begin(); queued != standIn.queue.end();)
    {
        if (queued->state != StoreTransactionState::kRestored)
        {
            ++queued;
            continue;
        }
        Log(standIn, out, "product id is " + queued->productId);
        standIn.finished.push_back(*queued);
        queued = standIn.queue.erase(queued);
        ++finished;
    }
    SaveQueue(standIn);
    standIn.restoring = 0;
    // "2" says that at least one transaction was finished, "1" that there was none. Since the
    // count comes from the queue, leftovers from an earlier process give "2" even when nothing is
    // restorable now.
    Post(out, kRestoreFinished, finished != 0 ? "2" : "1");
}

// Drops what a process would hold in memory, but keeps the catalogue, the payment permission, the
// finished list and the queue file. Clearing queueLoaded makes the next LoadQueue read that file,
// which also raises the counter again.
void ForgetProcess(StoreStandIn& standIn)
{
    standIn.paymentScripts.clear();
    standIn.restorable.clear();
    standIn.restoreFailure.reset();
    standIn.productsFailure = false;
    standIn.lookupAnswers.clear();
    standIn.hold = false;
    standIn.held.clear();
    standIn.holdRestore = false;
    standIn.restoreOpen = false;
    standIn.queue.clear();
    standIn.nextTransaction = 1000000001;
    standIn.queueLoaded = false;
    standIn.bridgeMade = false;
    standIn.logging = false;
    standIn.restoring = 0;
    standIn.cache.reset();
    standIn.lookups.clear();
    standIn.nextLookup = 1;
}
} // namespace StorePurchaseInner

using namespace StorePurchaseInner;

namespace StorePurchaseStandIn
{
void SetProducts(const std::vector<StoreProduct>& products)
{
    Run([&](StoreStandIn& standIn, Outbox&) { standIn.products = products; });
}

void SetCanMakePayments(bool allowed)
{
    Run([&](StoreStandIn& standIn, Outbox&) { standIn.canPay = allowed; });
}

void ScriptPayment(const std::string& productId, StoreTransactionState outcome, int32_t errorCode)
{
    Run([&](StoreStandIn& standIn, Outbox&) { standIn.paymentScripts[productId].push_back({outcome, errorCode}); });
}

bool ResolveDeferred(const std::string& transactionId, StoreTransactionState outcome, int32_t errorCode)
{
    const bool resolved = Run(
        [&](StoreStandIn& standIn, Outbox& out)
        {
            LoadQueue(standIn);
            for (StoreTransaction& transaction : standIn.queue)
            {
                if (transaction.transactionId != transactionId ||
                    transaction.state != StoreTransactionState::kDeferred)
                    continue;
                transaction.state = outcome;
                transaction.errorCode = errorCode;
                if (outcome == StoreTransactionState::kPurchased)
                    transaction.receipt = MakeReceipt(transaction.transactionId, transaction.productId);
                const StoreTransaction changed = transaction;
                // Saved whether or not the bridge exists. Without it nothing is announced now, and
                // IOSPurchaseBridge_Init reports the transaction later if its new state is
                // purchased, restored or failed.
                SaveQueue(standIn);
                if (standIn.bridgeMade)
                    TransactionsUpdated(standIn, out, {changed});
                return true;
            }
            return false;
        });
    SK_REFUSE_UNLESS(resolved, false, "Store stand-in: no deferred transaction %s waits", transactionId.c_str());
    return true;
}

void SetRestorable(const std::vector<std::string>& productIds)
{
    Run([&](StoreStandIn& standIn, Outbox&) { standIn.restorable = productIds; });
}

void ScriptRestoreFailure(int32_t errorCode)
{
    Run([&](StoreStandIn& standIn, Outbox&) { standIn.restoreFailure = errorCode; });
}

void ScriptProductsRequestFailure()
{
    Run([&](StoreStandIn& standIn, Outbox&) { standIn.productsFailure = true; });
}

void ScriptLookupAnswer(const std::string& productId, const std::vector<std::string>& answerIds)
{
    Run([&](StoreStandIn& standIn, Outbox&) { standIn.lookupAnswers[productId] = answerIds; });
}

// Letting go of the hold does not send what is already waiting; DeliverHeldAnswers does that.
void HoldProductAnswers(bool hold)
{
    Run([&](StoreStandIn& standIn, Outbox&) { standIn.hold = hold; });
}

void HoldRestore(bool hold)
{
    Run([&](StoreStandIn& standIn, Outbox&) { standIn.holdRestore = hold; });
}

bool CompleteHeldRestore()
{
    const bool open = Run(
        [](StoreStandIn& standIn, Outbox& out)
        {
            if (!standIn.restoreOpen)
                return false;
            standIn.restoreOpen = false;
            CompleteRestore(standIn, out);
            return true;
        });
    SK_REFUSE_UNLESS(open, false, "Store stand-in: no restore is open");
    return true;
}

size_t DeliverHeldAnswers(bool newestFirst)
{
    return Run(
        [&](StoreStandIn& standIn, Outbox& out)
        {
            std::deque<HeldAnswer> answers;
            // Takes the waiting requests out first, so the loop works on a list that nothing else
            // changes.
            answers.swap(standIn.held);
            if (newestFirst)
                std::reverse(answers.begin(), answers.end());
            const bool hold = standIn.hold;
            // With the hold still on, Answer would put each request straight back into held. The
            // former setting returns after the loop, so later requests are held as before.
            standIn.hold = false;
            for (HeldAnswer& answer : answers)
                Answer(standIn, out, std::move(answer));
            standIn.hold = hold;
            return answers.size();
        });
}

std::vector<StoreTransaction> QueuedTransactions()
{
    return Run(
        [](StoreStandIn& standIn, Outbox&)
        {
            LoadQueue(standIn);
            return standIn.queue;
        });
}

std::vector<StoreTransaction> FinishedTransactions()
{
    return Run([](StoreStandIn& standIn, Outbox&) { return standIn.finished; });
}

std::string QueueFilePath()
{
    return QueuePath();
}

void SimulateRestart()
{
    Run([](StoreStandIn& standIn, Outbox&) { ForgetProcess(standIn); });
}

void Reset()
{
    Run(
        [](StoreStandIn& standIn, Outbox&)
        {
            ForgetProcess(standIn);
            standIn.finished.clear();
            standIn.products.clear();
            standIn.canPay = true;
            // With the file gone, the next load finds an empty queue; SimulateRestart leaves the
            // file in place for the opposite reason.
            std::remove(QueuePath().c_str());
        });
}

std::string FormatStorePrice(int64_t priceCents, const std::string& currencySymbol)
{
    const bool negative = priceCents < 0;
    // Negating in unsigned arithmetic also works for the lowest int64_t, whose positive
    // counterpart does not fit the signed type. The sign goes before the currency: -1250 with "$"
    // gives "-$12.50", and 5 gives "$0.05".
    const uint64_t magnitude = negative ? uint64_t(0) - uint64_t(priceCents) : uint64_t(priceCents);
    char cents[4];
    std::snprintf(cents, sizeof(cents), "%02u", unsigned(magnitude % 100));
    return (negative ? "-" : "") + currencySymbol + std::to_string(magnitude / 100) + "." + cents;
}

std::string EncodeBase64(const uint8_t* bytes, size_t count)
{
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    if (bytes == nullptr)
        return text;
    // Four characters for each started group of three bytes: 4 bytes give (4 + 2) / 3 * 4 = 8.
    text.reserve((count + 2) / 3 * 4);
    for (size_t at = 0; at < count; at += 3)
    {
        const size_t left = count - at;
        // Missing bytes of the last group count as zero, and '=' then takes the place of
        // characters that hold no data. The single byte 0x4D gives the indexes 19 and 16, so the
        // text is "TQ==".
        const uint32_t group = (uint32_t(bytes[at]) << 16) | (left > 1 ? uint32_t(bytes[at + 1]) << 8 : 0) |
                               (left > 2 ? uint32_t(bytes[at + 2]) : 0);
        text += alphabet[(group >> 18) & 63];
        text += alphabet[(group >> 12) & 63];
        text += left > 1 ? alphabet[(group >> 6) & 63] : '=';
        text += left > 2 ? alphabet[group & 63] : '=';
    }
    return text;
}

std::string EscapePayloadField(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text)
    {
        // The percent sign is escaped as well, so a literal "%3B" in a title stays distinct from
        // an escaped semicolon. "a;b%" becomes "a%3Bb%25".
        if (c == '%')
            escaped += "%25";
        else if (c == ';')
            escaped += "%3B";
        else
            escaped += c;
    }
    return escaped;
}

bool ParseBoolText(const char* text)
{
    if (text == nullptr)
        return false;
    const char* at = text;
    // Skips blanks, one sign and leading zeros, then decides by a single character. " 007" and
    // "Yes" are true, while "0", "no", an empty text and null are false.
    while (*at == ' ' || *at == '\t' || *at == '\n' || *at == '\r')
        ++at;
    if (*at == '+' || *at == '-')
        ++at;
    while (*at == '0')
        ++at;
    return *at == 'Y' || *at == 'y' || *at == 'T' || *at == 't' || (*at >= '1' && *at <= '9');
}
} // namespace StorePurchaseStandIn

extern "C"
{
void IOSPurchaseBridge_Init()
{
    Run(
        [](StoreStandIn& standIn, Outbox& out)
        {
            Log(standIn, out, "IOSPurchaseBridge_Init");
            // A second call changes nothing, so unfinished transactions are reported once per
            // process rather than on each call.
            if (standIn.bridgeMade)
                return;
            standIn.bridgeMade = true;
            // Observing the queue: what an earlier process left unfinished comes again.
            LoadQueue(standIn);
            std::vector<StoreTransaction> unfinished;
            // Transactions still purchasing or deferred are left out, because they have no result
            // to report yet.
            for (const StoreTransaction& transaction : standIn.queue)
                if (transaction.state == StoreTransactionState::kPurchased ||
                    transaction.state == StoreTransactionState::kRestored ||
                    transaction.state == StoreTransactionState::kFailed)
                    unfinished.push_back(transaction);
            if (!unfinished.empty())
                TransactionsUpdated(standIn, out, unfinished);
        });
}

int32_t IOSPurchaseBridge_CanMakePayments()
{
    return Run(
        [](StoreStandIn& standIn, Outbox& out)
        {
            Log(standIn, out, "IOSPurchaseBridge_CanMakePayments");
            return standIn.canPay ? 1 : 0;
        });
}

void IOSPurchaseBridge_RunProductsRequest(const char* productIds)
{
    const std::string ids = productIds != nullptr ? productIds : "";
    Run(
        [&](StoreStandIn& standIn, Outbox& out)
        {
            Log(standIn, out, "IOSPurchaseBridge_RunProductsRequest " + ids);
            if (!standIn.bridgeMade)
            {
                Log(standIn, out, "IOSPurchaseBridge_RunProductsRequest ERROR: Bridge not initialized");
                return;
            }
            HeldAnswer request;
            size_t start = 0;
            for (;;)
            {
                const size_t end = ids.find(';', start);
                // The set drops duplicates: "a;b;a" asks for a and b. Null or empty text still
                // makes a request, with one empty id, so the receiver gets an answer either way.
                request.ids.insert(ids.substr(start, end == std::string::npos ? std::string::npos : end - start));
                if (end == std::string::npos)
                    break;
                start = end + 1;
            }
            // The scripted failure is taken now and cleared, so it strikes this request even if
            // its answer is held, and not the one after.
            request.fails = standIn.productsFailure;
            standIn.productsFailure = false;
            Answer(standIn, out, std::move(request));
        });
}

int32_t IOSPurchaseBridge_StartPurchase(const char* productId)
{
    SK_REFUSE_IF(productId == nullptr, 0, "IOSPurchaseBridge_StartPurchase: no product id");
    const std::string id = productId;
    ConsolePrintf("IOSPurchaseBridge_StartPurchase %s\n", id.c_str());
    return Run(
        [&](StoreStandIn& standIn, Outbox& out)
        {
            if (!standIn.bridgeMade)
            {
                Log(standIn, out, "IOSPurchaseBridge_StartPurchase ERROR: Bridge not initialized");
                Post(out, kFailed, NotStartedText(id));
                return 0;
            }
            // Returns 0 without a message, unlike the uninitialized case above, so the caller
            // learns of it from the return value alone.
            if (!standIn.canPay)
                return 0;
            standIn.restoring = 0;
            if (!standIn.cache)
                Log(standIn, out,
                    "No products has been queried yet. You need to query the product before the purchase can be made");
            else if (FindProduct(*standIn.cache, id) != nullptr)
            {
                // Decided by the cached answer, not the current catalogue. The result of 1 means
                // the purchase is under way; how it ended comes in a message, even when the
                // payment fails.
                AddPayment(standIn, out, id);
                return 1;
            }
            HeldAnswer request;
            request.lookup = true;
            // Not in the cache, so the store is asked for this one product first. The id has to be
            // in lookups before Answer runs, since without a hold AnswerLookup searches for it at
            // once.
            request.lookupNumber = standIn.nextLookup++;
            standIn.lookups[request.lookupNumber] = id;
            request.fails = standIn.productsFailure;
            standIn.productsFailure = false;
            Answer(standIn, out, std::move(request));
            return 1;
        });
}

void IOSPurchaseBridge_FinishTransaction(const char* productId, const char* transactionId)
{
    const std::string product = productId != nullptr ? productId : "";
    const std::string transaction = transactionId != nullptr ? transactionId : "";
    Run(
        [&](StoreStandIn& standIn, Outbox& out)
        {
            // Loads the queue itself, so a transaction can be finished before
            // IOSPurchaseBridge_Init was called.
            LoadQueue(standIn);
            Log(standIn, out, "IOSPurchaseBridge_FinishTransaction " + product + " " + transaction);
            Log(standIn, out, "IOSPurchaseBridge_FinishTransaction Printing queue:");
            for (const StoreTransaction& queued : standIn.queue)
                Log(standIn, out, "IOSPurchaseBridge_FinishTransaction    transaction in queue: " +
                                      queued.transactionId + "    " + queued.productId);
            if (transaction.empty())
            {
                Log(standIn, out, "IOSPurchaseBridge_FinishTransaction Transaction id is empty - nothing to finish");
                return;
            }
            for (auto queued = standIn.queue.begin(); queued != standIn.queue.end(); ++queued)
            {
                // The transaction id alone decides; the product id appears in the log but is not
                // compared, and the state is not checked either.
                if (queued->transactionId != transaction)
                    continue;
                Log(standIn, out, "IOSPurchaseBridge_FinishTransaction       Found transaction - finishing it!");
                // Copied to the finished list before the erase, which makes the iterator invalid;
                // the return below ends the loop before it could be used again.
                standIn.finished.push_back(*queued);
                standIn.queue.erase(queued);
                SaveQueue(standIn);
                return;
            }
            Log(standIn, out, "IOSPurchaseBridge_FinishTransaction ERROR Unable to find the transaction to finish");
        });
}

int32_t IOSPurchaseBridge_RestoreNonConsumablePurchases()
{
    return Run(
        [](StoreStandIn& standIn, Outbox& out)
        {
            Log(standIn, out, "IOSPurchaseBridge_RestoreNonConsumablePurchases");
            if (!standIn.bridgeMade)
            {
                Post(out, kRestoreFinished, "0");
                Log(standIn, out, "IOSPurchaseBridge_RestoreNonConsumablePurchases ERROR: Bridge not initialized");
                return 0;
            }
            LoadQueue(standIn);
            standIn.restoring = 1;
            if (standIn.restoreFailure)
            {
                const int32_t code = *standIn.restoreFailure;
                // Cleared here, so the next restore runs normally. The call still returns 1, as
                // the request was accepted; the message carries the failure, "3" for a cancelled
                // one and "0" for other codes.
                standIn.restoreFailure.reset();
                standIn.restoring = 0;
                Log(standIn, out, "IOSPurchaseBridge Restore failed: error " + std::to_string(code));
                Post(out, kRestoreFinished, code == kStoreErrorPaymentCancelled ? "3" : "0");
                return 1;
            }
            if (standIn.holdRestore)
            {
                // Nothing is restored yet: the restorable products are read when
                // CompleteHeldRestore runs, so changes made until then count.
                standIn.restoreOpen = true;
                return 1;
            }
            CompleteRestore(standIn, out);
            return 1;
        });
}

int32_t IOSPurchaseBridge_SetLoggingEnabled(const char* enabled)
{
    const bool on = StorePurchaseStandIn::ParseBoolText(enabled);
    Run([&](StoreStandIn& standIn, Outbox&) { standIn.logging = on; });
    return on ? 1 : 0;
}

// Independent of the store's state and lock. An empty language code is answered with null rather
// than an empty text, so callers have to check for it.
char* IOSLocale_GetLanguageCode()
{
    const std::string language = DeviceUtilityStandIn::Facts().languageCode;
    return language.empty() ? nullptr : bridge::OwnedText(language.c_str());
}
}
