// The store purchase bridge over its stand-in store: product lists, lookups keyed by product id,
// failure reasons, restores, receipts in base64, unfinished transactions kept across a killed
// process, logs free of receipts, and the language code.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>
#include "Platform/Device/DeviceFolders.h"
#include "Platform/Plugins/BridgeProtocol.h"
#include "Platform/Plugins/DeviceUtilityBridge.h"
#include "Platform/Plugins/StorePurchaseBridge.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TempFolder.h"

namespace StorePurchaseBridgeTesting
{
struct StoreAnswer
{
    std::string method;
    std::string text;
};
std::vector<StoreAnswer> s_StoreAnswers;

void RecordStoreAnswer(const char* receiver, const char* method, const char* text)
{
    ASSERT_STREQ(receiver, "IOSPurchaseBridge_callback");
    s_StoreAnswers.push_back({method, text});
}

std::vector<std::string> Split(const std::string& text)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;)
    {
        const size_t end = text.find(';', start);
        fields.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return fields;
        start = end + 1;
    }
}

std::string Unescape(const std::string& field)
{
    std::string text;
    for (size_t at = 0; at < field.size(); ++at)
    {
        if (field.compare(at, 3, "%3B") == 0)
            text += ';', at += 2;
        else if (field.compare(at, 3, "%25") == 0)
            text += '%', at += 2;
        else
            text += field[at];
    }
    return text;
}

class StorePurchaseBridgeTest : public TempFolderTest
{
protected:
    void SetUp() override
    {
        SetDeviceRootFolder((m_Temp.Path() + "/device").c_str());
        StorePurchaseStandIn::Reset();
        s_StoreAnswers.clear();
        bridge::SetMessageSink(&RecordStoreAnswer);
        bridge::ClearBridgeLogLines();
        StorePurchaseStandIn::SetProducts({
            {"coins.small", 99, "$", "Pouch of coins", "A few coins"},
            {"coins.large", 1999, "$", "Chest of coins", "Many coins"},
            {"unlock.board", 450, "\xe2\x82\xac", "Board", "A board for good"},
        });
    }
    void TearDown() override
    {
        bridge::SetMessageSink(nullptr);
        StorePurchaseStandIn::Reset();
        DeviceUtilityStandIn::Reset();
        SetDeviceRootFolder(nullptr);
    }
    // The answers since the last call.
    std::vector<StoreAnswer> Take()
    {
        std::vector<StoreAnswer> answers;
        answers.swap(s_StoreAnswers);
        return answers;
    }
    // A purchase answered as purchased: its transaction id.
    std::string Buy(const char* productId)
    {
        EXPECT_EQ(IOSPurchaseBridge_StartPurchase(productId), 1);
        const std::vector<StoreAnswer> answers = Take();
        EXPECT_EQ(answers.size(), 1u);
        if (answers.size() != 1)
            return std::string();
        EXPECT_EQ(answers[0].method, "IOSPurchaseProvider_PurchasePurchased");
        const std::vector<std::string> fields = Split(answers[0].text);
        EXPECT_EQ(fields.size(), 3u);
        return fields.size() == 3 ? fields[1] : std::string();
    }
};
} // namespace StorePurchaseBridgeTesting

using namespace StorePurchaseBridgeTesting;

TEST_F(StorePurchaseBridgeTest, ProductListsHaveFourFieldsPerProductAndEscapeTheirTexts)
{
    IOSPurchaseBridge_Init();
    IOSPurchaseBridge_RunProductsRequest("unlock.board;coins.small;coins.large;coins.small;unknown");
    std::vector<StoreAnswer> answers = Take();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].method, "IOSPurchaseProvider_ProductRequestSuccessful");
    EXPECT_EQ(answers[0].text, "3;coins.small;$0.99;Pouch of coins;A few coins;coins.large;$19.99;Chest of coins;"
                               "Many coins;unlock.board;\xe2\x82\xac" "4.50;Board;A board for good");
    EXPECT_EQ(Split(answers[0].text).size(), 13u);

    IOSPurchaseBridge_RunProductsRequest("");
    answers = Take();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].text, "0");

    StorePurchaseStandIn::SetProducts({{"odd;id", 5, "$", "Coins; many", "50% more; free"}});
    IOSPurchaseBridge_RunProductsRequest("odd;id");  // splits into "odd" and "id": nothing matches
    IOSPurchaseBridge_RunProductsRequest("coins.small");
    EXPECT_EQ(Take()[0].text, "0");
    StorePurchaseStandIn::SetProducts({{"coins.odd", 5, "$", "Coins; many", "50% more; free"}});
    IOSPurchaseBridge_RunProductsRequest("coins.odd");
    answers = Take();
    ASSERT_EQ(answers.size(), 1u);
    const std::vector<std::string> fields = Split(answers[0].text);
    ASSERT_EQ(fields.size(), 5u);
    EXPECT_EQ(fields[2], "$0.05");
    EXPECT_EQ(Unescape(fields[3]), "Coins; many");
    EXPECT_EQ(Unescape(fields[4]), "50% more; free");
}

TEST_F(StorePurchaseBridgeTest, FailedProductsRequestAnswersEmptyAndKeepsTheCache)
{
    IOSPurchaseBridge_RunProductsRequest("coins.small");
    EXPECT_TRUE(Take().empty()) << "no bridge, no answer";
    IOSPurchaseBridge_Init();
    IOSPurchaseBridge_RunProductsRequest("coins.small");
    Take();
    StorePurchaseStandIn::ScriptProductsRequestFailure();
    IOSPurchaseBridge_RunProductsRequest("coins.large");
    std::vector<StoreAnswer> answers = Take();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].method, "IOSPurchaseProvider_ProductRequestFailed");
    EXPECT_EQ(answers[0].text, "");
    EXPECT_FALSE(Buy("coins.small").empty()) << "the cached product is bought at once";
}

TEST_F(StorePurchaseBridgeTest, PurchasesWithoutACachedProductLookItUpByItsOwnId)
{
    EXPECT_EQ(IOSPurchaseBridge_StartPurchase("coins.small"), 0);
    std::vector<StoreAnswer> answers = Take();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].method, "IOSPurchaseProvider_PurchaseFailed");
    EXPECT_EQ(answers[0].text, "coins.small;;;4");

    IOSPurchaseBridge_Init();
    // Never requested: a lookup; the store has no such product.
    EXPECT_EQ(IOSPurchaseBridge_StartPurchase("gone"), 1);
    answers = Take();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].method, "IOSPurchaseProvider_PurchaseFailed");
    EXPECT_EQ(answers[0].text, "gone;;;4");

    // A store answering a lookup with another product: that one is not bought for this purchase.
    StorePurchaseStandIn::ScriptLookupAnswer("coins.large", {"coins.small"});
    EXPECT_EQ(IOSPurchaseBridge_StartPurchase("coins.large"), 1);
    answers = Take();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].text, "coins.large;;;4");
    StorePurchaseStandIn::ScriptLookupAnswer("coins.large", {"coins.large", "coins.small"});
    EXPECT_EQ(IOSPurchaseBridge_StartPurchase("coins.large"), 1);
    EXPECT_EQ(Take()[0].text, "coins.large;;;4");
    EXPECT_TRUE(StorePurchaseStandIn::QueuedTransactions().empty());

    // Two lookups in flight, answered newest first: each buys its own product.
    StorePurchaseStandIn::HoldProductAnswers(true);
    EXPECT_EQ(IOSPurchaseBridge_StartPurchase("coins.small"), 1);
    EXPECT_EQ(IOSPurchaseBridge_StartPurchase("unlock.board"), 1);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(StorePurchaseStandIn::DeliverHeldAnswers(true), 2u);
    answers = Take();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(Split(answers[0].text)[0], "unlock.board");
    EXPECT_EQ(Split(answers[1].text)[0], "coins.small");
    EXPECT_EQ(StorePurchaseStandIn::QueuedTransactions().size(), 2u);

    StorePurchaseStandIn::SetCanMakePayments(false);
    EXPECT_EQ(IOSPurchaseBridge_CanMakePayments(), 0);
    EXPECT_EQ(IOSPurchaseBridge_StartPurchase("coins.small"), 0);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(IOSPurchaseBridge_StartPurchase(nullptr), 0);
}

TEST_F(StorePurchaseBridgeTest, FailedPaymentsGiveTheirReasonAndDeferredOnesWait)
{
    IOSPurchaseBridge_Init();
    IOSPurchaseBridge_RunProductsRequest("coins.small");
    Take();
    struct Case
    {
        int32_t errorCode;
        const char* reason;
    };
    const Case cases[] = {{kStoreErrorPaymentCancelled, "2"}, {kStoreErrorProductNotAvailable, "4"},
                          {kStoreErrorUnknown, "1"}, {3, "1"}, {-1, "1"}};
    for (const Case& c : cases)
    {
        StorePurchaseStandIn::ScriptPayment("coins.small", StoreTransactionState::kFailed, c.errorCode);
        EXPECT_EQ(IOSPurchaseBridge_StartPurchase("coins.small"), 1);
        const std::vector<StoreAnswer> answers = Take();
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].method, "IOSPurchaseProvider_PurchaseFailed");
        const std::vector<std::string> fields = Split(answers[0].text);
        ASSERT_EQ(fields.size(), 4u) << answers[0].text;
        EXPECT_EQ(fields[0], "coins.small");
        EXPECT_FALSE(fields[1].empty());
        EXPECT_EQ(fields[2], "");
        EXPECT_EQ(fields[3], c.reason) << c.errorCode;
        IOSPurchaseBridge_FinishTransaction("coins.small", fields[1].c_str());
    }
    EXPECT_TRUE(StorePurchaseStandIn::QueuedTransactions().empty());

    StorePurchaseStandIn::ScriptPayment("coins.small", StoreTransactionState::kDeferred);
    EXPECT_EQ(IOSPurchaseBridge_StartPurchase("coins.small"), 1);
    EXPECT_TRUE(Take().empty());
    const std::vector<StoreTransaction> queued = StorePurchaseStandIn::QueuedTransactions();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_TRUE(StorePurchaseStandIn::ResolveDeferred(queued[0].transactionId, StoreTransactionState::kPurchased));
    const std::vector<StoreAnswer> answers = Take();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].method, "IOSPurchaseProvider_PurchasePurchased");
    EXPECT_FALSE(StorePurchaseStandIn::ResolveDeferred(queued[0].transactionId, StoreTransactionState::kPurchased));
}

TEST_F(StorePurchaseBridgeTest, FinishingMatchesTheTransactionIdOnly)
{
    IOSPurchaseBridge_RunProductsRequest("x");
    IOSPurchaseBridge_Init();
    IOSPurchaseBridge_RunProductsRequest("coins.small");
    Take();
    const std::string transaction = Buy("coins.small");
    IOSPurchaseBridge_FinishTransaction("coins.small", "");
    IOSPurchaseBridge_FinishTransaction("coins.small", nullptr);
    IOSPurchaseBridge_FinishTransaction("coins.small", "404");
    EXPECT_EQ(StorePurchaseStandIn::QueuedTransactions().size(), 1u);
    IOSPurchaseBridge_FinishTransaction("another.product", transaction.c_str());
    EXPECT_TRUE(StorePurchaseStandIn::QueuedTransactions().empty());
}

TEST_F(StorePurchaseBridgeTest, RestoreDigits)
{
    EXPECT_EQ(IOSPurchaseBridge_RestoreNonConsumablePurchases(), 0);
    ASSERT_EQ(s_StoreAnswers.size(), 1u);
    EXPECT_EQ(Take()[0].text, "0");
    IOSPurchaseBridge_Init();

    EXPECT_EQ(IOSPurchaseBridge_RestoreNonConsumablePurchases(), 1);
    std::vector<StoreAnswer> answers = Take();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].method, "IOSPurchaseProvider_RestoreFinished");
    EXPECT_EQ(answers[0].text, "1");

    StorePurchaseStandIn::SetRestorable({"unlock.board"});
    EXPECT_EQ(IOSPurchaseBridge_RestoreNonConsumablePurchases(), 1);
    answers = Take();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].method, "IOSPurchaseProvider_PurchaseRestored");
    EXPECT_EQ(Split(answers[0].text).size(), 3u);
    EXPECT_EQ(Split(answers[0].text)[0], "unlock.board");
    EXPECT_EQ(answers[1].text, "2");
    EXPECT_TRUE(StorePurchaseStandIn::QueuedTransactions().empty());

    StorePurchaseStandIn::ScriptRestoreFailure(kStoreErrorPaymentCancelled);
    EXPECT_EQ(IOSPurchaseBridge_RestoreNonConsumablePurchases(), 1);
    EXPECT_EQ(Take().back().text, "3");
    StorePurchaseStandIn::ScriptRestoreFailure(kStoreErrorUnknown);
    EXPECT_EQ(IOSPurchaseBridge_RestoreNonConsumablePurchases(), 1);
    EXPECT_EQ(Take().back().text, "0");
}

// A purchase answered but not yet granted (its message still queued for the scripts) survives a
// restore: only the restore's own transactions are finished by it.
TEST_F(StorePurchaseBridgeTest, RestoreLeavesAQueuedPurchaseUnfinished)
{
    IOSPurchaseBridge_Init();
    IOSPurchaseBridge_RunProductsRequest("coins.small");
    Take();
    const std::string bought = Buy("coins.small");
    StorePurchaseStandIn::SetRestorable({"unlock.board"});
    EXPECT_EQ(IOSPurchaseBridge_RestoreNonConsumablePurchases(), 1);
    EXPECT_EQ(Take().back().text, "2");
    const std::vector<StoreTransaction> queued = StorePurchaseStandIn::QueuedTransactions();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].transactionId, bought);
    EXPECT_EQ(queued[0].state, StoreTransactionState::kPurchased);
}

// A payment that fails while a restore is open, or after a failed one, is a failure, never a
// restored purchase.
TEST_F(StorePurchaseBridgeTest, FailuresDuringAndAfterARestoreGoToTheFailureMessage)
{
    IOSPurchaseBridge_Init();
    IOSPurchaseBridge_RunProductsRequest("coins.small");
    Take();
    StorePurchaseStandIn::ScriptPayment("coins.small", StoreTransactionState::kDeferred);
    StorePurchaseStandIn::ScriptPayment("coins.small", StoreTransactionState::kDeferred);
    IOSPurchaseBridge_StartPurchase("coins.small");
    IOSPurchaseBridge_StartPurchase("coins.small");
    const std::vector<StoreTransaction> waiting = StorePurchaseStandIn::QueuedTransactions();
    ASSERT_EQ(waiting.size(), 2u);

    StorePurchaseStandIn::HoldRestore(true);
    EXPECT_EQ(IOSPurchaseBridge_RestoreNonConsumablePurchases(), 1);
    EXPECT_TRUE(StorePurchaseStandIn::ResolveDeferred(waiting[0].transactionId, StoreTransactionState::kFailed,
                                                      kStoreErrorPaymentCancelled));
    std::vector<StoreAnswer> answers = Take();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].method, "IOSPurchaseProvider_PurchaseFailed");
    EXPECT_EQ(answers[0].text, "coins.small;" + waiting[0].transactionId + ";;2");
    EXPECT_TRUE(StorePurchaseStandIn::CompleteHeldRestore());
    EXPECT_EQ(Take().back().text, "1");
    EXPECT_FALSE(StorePurchaseStandIn::CompleteHeldRestore());

    StorePurchaseStandIn::HoldRestore(false);
    StorePurchaseStandIn::ScriptRestoreFailure(kStoreErrorUnknown);
    IOSPurchaseBridge_RestoreNonConsumablePurchases();
    Take();
    EXPECT_TRUE(StorePurchaseStandIn::ResolveDeferred(waiting[1].transactionId, StoreTransactionState::kFailed,
                                                      kStoreErrorUnknown));
    answers = Take();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].method, "IOSPurchaseProvider_PurchaseFailed");
    EXPECT_EQ(answers[0].text, "coins.small;" + waiting[1].transactionId + ";;1");
}

// A receiver that finishes a purchase the moment its answer arrives calls the bridge again from
// inside the post: the answer leaves after the stand-in's lock is released, or this would hang.
void FinishAtOnce(const char* receiver, const char* method, const char* text)
{
    RecordStoreAnswer(receiver, method, text);
    if (std::string(method) != "IOSPurchaseProvider_PurchasePurchased")
        return;
    const std::vector<std::string> fields = Split(text);
    IOSPurchaseBridge_FinishTransaction(fields[0].c_str(), fields[1].c_str());
}

TEST_F(StorePurchaseBridgeTest, AReceiverMayCallTheBridgeWhileItsAnswerIsPosted)
{
    bridge::SetMessageSink(&FinishAtOnce);
    IOSPurchaseBridge_Init();
    IOSPurchaseBridge_RunProductsRequest("coins.small");
    EXPECT_EQ(IOSPurchaseBridge_StartPurchase("coins.small"), 1);
    EXPECT_EQ(IOSPurchaseBridge_StartPurchase("coins.large"), 1);  // a lookup, answered at once
    EXPECT_TRUE(StorePurchaseStandIn::QueuedTransactions().empty());
    // Answers from worker threads, as completion handlers post them, meet the same rule.
    bridge::SetAnswersOnThreads(true);
    EXPECT_EQ(IOSPurchaseBridge_StartPurchase("coins.small"), 1);
    bridge::WaitForAnswers();
    bridge::SetAnswersOnThreads(false);
    EXPECT_TRUE(StorePurchaseStandIn::QueuedTransactions().empty());
    EXPECT_EQ(s_StoreAnswers.size(), 4u);
}

TEST_F(StorePurchaseBridgeTest, Base64PadsTheLastGroup)
{
    struct Case
    {
        std::string bytes;
        const char* text;
    };
    const Case cases[] = {
        {"", ""},           {std::string("\0", 1), "AA=="}, {std::string("\0\1", 2), "AAE="},
        {std::string("\0\1\2", 3), "AAEC"}, {"Man", "TWFu"},                {"\xff\xfe\xfd\xfc", "//79/A=="},
    };
    for (const Case& c : cases)
    {
        const std::string text =
            StorePurchaseStandIn::EncodeBase64(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size());
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(text.size(), (c.bytes.size() + 2) / 3 * 4);
    }
    EXPECT_EQ(StorePurchaseStandIn::EncodeBase64(nullptr, 3), "");
}

TEST_F(StorePurchaseBridgeTest, LoggingSwitchReadsTextAsABoolean)
{
    struct Case
    {
        const char* text;
        int32_t on;
    };
    const Case cases[] = {{"YES", 1}, {"true", 1}, {"  +007", 1}, {"1", 1}, {"NO", 0},
                          {"false", 0}, {"0", 0}, {"", 0}, {nullptr, 0}, {"-0", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(IOSPurchaseBridge_SetLoggingEnabled(c.text), c.on) << (c.text ? c.text : "null");
}

// With logging on, a purchase from request to finish and a restore write ids, never a receipt.
TEST_F(StorePurchaseBridgeTest, LogsOfAFullPurchaseHoldNoReceipt)
{
    LogCapture capture;
    EXPECT_EQ(IOSPurchaseBridge_SetLoggingEnabled("YES"), 1);
    IOSPurchaseBridge_Init();
    IOSPurchaseBridge_RunProductsRequest("coins.small");
    Take();
    const std::string transaction = Buy("coins.small");
    IOSPurchaseBridge_FinishTransaction("coins.small", transaction.c_str());
    StorePurchaseStandIn::SetRestorable({"unlock.board"});
    IOSPurchaseBridge_RestoreNonConsumablePurchases();
    const std::vector<std::string> lines = bridge::BridgeLogLines();
    ASSERT_FALSE(lines.empty());
    bool namesTransaction = false;
    for (const std::string& line : lines)
    {
        EXPECT_EQ(line.rfind("IOSPurchaseBridge: ", 0), 0u) << line;
        EXPECT_EQ(line.find("receipt"), std::string::npos) << line;
        EXPECT_EQ(line.find("cmVjZWlwd"), std::string::npos) << line;  // base64 of "receipt"
        namesTransaction |= line.find(transaction) != std::string::npos;
    }
    EXPECT_TRUE(namesTransaction);
    for (const CapturedLog& message : capture.Messages())
    {
        EXPECT_EQ(message.message.find("receipt"), std::string::npos) << message.message;
        EXPECT_EQ(message.message.find("cmVjZWlwd"), std::string::npos) << message.message;
    }
}

// The player is killed between the purchase and its grant: the next process gets the transaction
// again when the bridge starts, and it stays until the game finishes it.
TEST_F(StorePurchaseBridgeTest, PurchaseOfAKilledProcessIsRedeliveredUntilFinished)
{
    fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        bridge::SetMessageSink(nullptr);
        IOSPurchaseBridge_Init();
        IOSPurchaseBridge_RunProductsRequest("coins.large");
        IOSPurchaseBridge_StartPurchase("coins.large");
        raise(SIGKILL);
        _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(WTERMSIG(status), SIGKILL);

    StorePurchaseStandIn::SimulateRestart();
    IOSPurchaseBridge_Init();
    std::vector<StoreAnswer> answers = Take();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].method, "IOSPurchaseProvider_PurchasePurchased");
    const std::vector<std::string> fields = Split(answers[0].text);
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[0], "coins.large");
    EXPECT_FALSE(fields[2].empty());

    // Not acknowledged: a further start delivers it once more.
    StorePurchaseStandIn::SimulateRestart();
    IOSPurchaseBridge_Init();
    answers = Take();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(Split(answers[0].text)[1], fields[1]);
    // A new purchase after the restart gets a transaction id of its own.
    IOSPurchaseBridge_RunProductsRequest("coins.small");
    Take();
    EXPECT_NE(Buy("coins.small"), fields[1]);

    IOSPurchaseBridge_FinishTransaction("coins.large", fields[1].c_str());
    StorePurchaseStandIn::SimulateRestart();
    IOSPurchaseBridge_Init();
    answers = Take();
    ASSERT_EQ(answers.size(), 1u) << "only the second purchase is left";
    EXPECT_EQ(Split(answers[0].text)[0], "coins.small");
}

TEST_F(StorePurchaseBridgeTest, DamagedQueueLinesAreSkippedAndTheOthersKept)
{
    IOSPurchaseBridge_Init();
    IOSPurchaseBridge_RunProductsRequest("coins.small");
    Take();
    Buy("coins.small");
    {
        std::ofstream file(StorePurchaseStandIn::QueueFilePath(), std::ios::app);
        file << "tx zz 61 1 0 -\n" << "garbage\n";
    }
    StorePurchaseStandIn::SimulateRestart();
    LogCapture capture;
    EXPECT_EQ(StorePurchaseStandIn::QueuedTransactions().size(), 1u);
    EXPECT_TRUE(capture.Contains("damaged line"));
}

TEST_F(StorePurchaseBridgeTest, LanguageCodeIsAFreshCopyOrNull)
{
    DeviceUtilityFacts facts = DeviceUtilityStandIn::DefaultFacts();
    facts.languageCode = "de";
    facts.countryCode = "AT";
    DeviceUtilityStandIn::SetFacts(facts);
    char* first = IOSLocale_GetLanguageCode();
    char* second = IOSLocale_GetLanguageCode();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_STREQ(first, "de");
    EXPECT_STREQ(second, "de");
    std::free(first);
    std::free(second);
    facts.languageCode.clear();
    DeviceUtilityStandIn::SetFacts(facts);
    EXPECT_EQ(IOSLocale_GetLanguageCode(), nullptr);
}
