// The purchase providers in the running engine: the iOS provider over the store purchase bridge
// and its stand-in store, answers delivered through the engine's messages to the receiver object
// and reported to a recording listener (Tests/Managed/PurchaseRecorder.decl); the answers' text
// rules as plain functions.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Plugins/PurchaseMessages.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Platform/Plugins/BridgeProtocol.h"
#include "Platform/Plugins/StorePurchaseBridge.h"
#include "Runtime/Cil/SendMessageQueue.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "TestSupport/LogCapture.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Skarrow/IOSPurchaseBridgeReceiver.h"
#include "Skarrow/IOSPurchaseProvider.h"
#include "Skarrow/ProductInfo.h"
#include "Skarrow/PurchaseProviders.h"
#include "Skarrow/PurchaseResultCallback.h"
#include "VexelEngine/GameObject.h"
#include "SkarrowTests/PurchaseRecorder.h"

namespace PurchaseProviderTesting
{
// Messages find their receiver by the name of its game object, so this text must equal the name
// the provider gives to the object it makes.
constexpr const char* kPurchaseReceiver = "IOSPurchaseBridge_callback";

// Null becomes the word "null", so that a comparison with "" passes only for a string that exists
// and is empty.
std::string Utf8(QorvString* text)
{
    return text == nullptr ? "null" : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

QorvArray* Ids(const std::vector<const char*>& ids)
{
    QorvArray* array = qorv::codegen::NewArray(qorv_defaults.stringClass, int32_t(ids.size()));
    for (size_t index = 0; index < ids.size(); ++index)
        qorv::codegen::ArrayElement<QorvString*>(array, int32_t(index)) = qorv::codegen::NewString(ids[index]);
    return array;
}

class PurchaseProviderTest : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        SkarrowEngineTest::SetUp();
        SetRuntimePlatformForTests(8);
        StorePurchaseStandIn::Reset();
        bridge::SetMessageSink(nullptr);
        // The prices are in hundredths: 99 is reported as $0.99 and 250 as $2.50. The second
        // product has semicolons and a percent sign in its texts, the characters with a meaning of
        // their own in the bridge's messages, so it comes through whole only if the fields are
        // escaped.
        StorePurchaseStandIn::SetProducts({
            {"coins.small", 99, "$", "Pouch of coins", "A few coins"},
            {"coins.odd", 250, "$", "Coins; many", "50% more; free"},
        });
        SkarrowTestRecord::Calls().clear();
    }
    void TearDown() override
    {
        StorePurchaseStandIn::Reset();
        SetRuntimePlatformForTests(-1);
        SkarrowEngineTest::TearDown();
    }
    // A provider made by platform and initialised with a recording listener.
    Skarrow_IOSPurchaseProvider_t* MakeProvider()
    {
        QorvObject* made = Skarrow_PurchaseProviders_Create(nullptr);
        // Platform 8 makes the iOS provider.
        auto* provider = reinterpret_cast<Skarrow_IOSPurchaseProvider_t*>(made);
        // An ASSERT cannot be used in a function that returns a value, so a failure is noted here,
        // Init is skipped and null is returned. That is why the callers assert the result
        // themselves.
        EXPECT_NE(provider, nullptr);
        // The recorder writes to the shared record and not to itself, so the tests need no pointer
        // to it.
        auto* recorder =
            qorv::codegen::New<SkarrowTests_PurchaseRecorder_t>(TestClass("PurchaseRecorder"));
        SkarrowTests_PurchaseRecorder_ctor(recorder, nullptr);
        if (provider != nullptr)
            Skarrow_IOSPurchaseProvider_Init(provider, &recorder->object, nullptr);
        return provider;
    }
    // The record of the reports since the last call, after one frame's delivery.
    static std::string Delivered()
    {
        // The frame has to run before the record is taken, because messages wait in a queue until
        // the next delivery. Swapping then leaves the record empty for the next step.
        RunFrames(1);
        std::string calls;
        calls.swap(SkarrowTestRecord::Calls());
        return calls;
    }
    // The receiver component on the provider's receiver object.
    Skarrow_IOSPurchaseBridgeReceiver_t* ReceiverOf(Skarrow_IOSPurchaseProvider_t* provider)
    {
        // The provider holds the script object, while the components hang on the native one behind
        // it. The cast gives null when there is no such native game object.
        GameObject* object = dynamic_cast<GameObject*>(Native(&provider->receiver->object));
        if (object == nullptr)
            return nullptr;
        // Every game object has a Transform, so the first component of another type is taken to be
        // the receiver. This holds only while the receiver object carries no further component,
        // because the cast below does not check the type.
        for (size_t i = 0; i < object->GetComponentCount(); ++i)
            if (!object->GetComponentAtIndex(i).Is<Transform>())
                return reinterpret_cast<Skarrow_IOSPurchaseBridgeReceiver_t*>(
                    Scripting::GetOrCreateManagedObject(&object->GetComponentAtIndex(i)));
        return nullptr;
    }
    // One message of each kind to the receiver of that name.
    static void SendEveryMessage(const char* receiver)
    {
        // The order of these calls is the order of the expected reports, so a message added or
        // moved here needs the same change in the texts the tests put together. The purchase
        // messages use different ids (a, b and c), so that each report can be traced to its
        // message.
        VexelSendMessage(receiver, "IOSPurchaseProvider_ProductRequestSuccessful", "0");
        VexelSendMessage(receiver, "IOSPurchaseProvider_ProductRequestFailed", "");
        VexelSendMessage(receiver, "IOSPurchaseProvider_PurchasePurchased", "a;t;r");
        VexelSendMessage(receiver, "IOSPurchaseProvider_PurchaseRestored", "b;u;r");
        VexelSendMessage(receiver, "IOSPurchaseProvider_PurchaseFailed", "c;v;;2");
        VexelSendMessage(receiver, "IOSPurchaseProvider_RestoreFinished", "2");
    }
    // What SendEveryMessage brings to the recording listener, report by report.
    static constexpr const char* kProductsReports = "products1:;products0:;";
    // Both the purchased and the failed message end in a purchase result: "a;t;r" gives code 0,
    // and "c;v;;2" gives code 2 with an empty receipt. They are kept apart because the restored
    // report comes between them.
    static constexpr const char* kPurchaseReports[2] = {"resulta|t|r|null|0;", "resultc|v||null|2;"};
    // The receipt "r" of the message "b;u;r" does not appear in the report.
    static constexpr const char* kRestoredReport = "restoredb|u|null;";
    static constexpr const char* kRestoreFinishedReport = "restoreFinished2;";
    // This returns the text between the first two bars, so "resultcoins.small|T1||null|2;" gives
    // "T1". The store makes up the transaction ids, so the tests have to read them from a report.
    // The report must contain at least two bars.
    static std::string TransactionOf(const std::string& report)
    {
        const size_t first = report.find('|');
        return report.substr(first + 1, report.find('|', first + 1) - first - 1);
    }
};
} // namespace PurchaseProviderTesting

using namespace PurchaseProviderTesting;

// Products, a purchase, a cancel, a lookup of an unknown id and a restore, from the provider's call
// to the listener's report.
TEST_F(PurchaseProviderTest, AFullRoundThroughTheStandInStore)
{
    Skarrow_IOSPurchaseProvider_t* provider = MakeProvider();
    ASSERT_NE(provider, nullptr);
    // No frame has run yet, so the readiness report comes straight from Init and not through the
    // message queue.
    EXPECT_EQ(SkarrowTestRecord::Calls(), "init1;");
    SkarrowTestRecord::Calls().clear();
    EXPECT_TRUE(Skarrow_IOSPurchaseProvider_CanMakePayments(provider, nullptr));

    Skarrow_IOSPurchaseProvider_RequestProducts(provider, Ids({"coins.small", "coins.odd"}), nullptr);
    // The digit after "products" is the success flag. Each product follows with its fields between
    // bars and a comma at its end, and the semicolons and the percent sign arrive as they were
    // set.
    EXPECT_EQ(Delivered(), "products1:coins.small|$0.99|Pouch of coins|A few coins,"
                           "coins.odd|$2.50|Coins; many|50% more; free,;");

    EXPECT_TRUE(Skarrow_IOSPurchaseProvider_Purchase_String(provider, qorv::codegen::NewString("coins.small"), nullptr));
    std::string report = Delivered();
    // The transaction id is not known beforehand, so only the beginning and the closing code 0 are
    // compared.
    ASSERT_EQ(report.rfind("resultcoins.small|", 0), 0u) << report;
    EXPECT_NE(report.find("|null|0;"), std::string::npos) << report;
    const std::string bought = TransactionOf(report);
    // The last text has no influence on the result; the restart test passes null in its place.
    Skarrow_IOSPurchaseProvider_FinishTransaction(provider, qorv::codegen::NewString("coins.small"),
                                                  qorv::codegen::NewString(bought.c_str()),
                                                  qorv::codegen::NewString("ignored"), nullptr);
    // A paid transaction stays in the store's queue until it is finished, so an empty queue shows
    // that the id reached the store unchanged.
    EXPECT_TRUE(StorePurchaseStandIn::QueuedTransactions().empty());

    // The outcome must be scripted before the purchase call that is to meet it.
    StorePurchaseStandIn::ScriptPayment("coins.small", StoreTransactionState::kFailed, kStoreErrorPaymentCancelled);
    EXPECT_TRUE(Skarrow_IOSPurchaseProvider_Purchase_String_String(provider, qorv::codegen::NewString("coins.small"),
                                                                   qorv::codegen::NewString("payload"), nullptr));
    report = Delivered();
    const std::string cancelled = TransactionOf(report);
    // A cancelled payment still has a transaction id, but its receipt is empty, and its code is 2.
    // The payload given with the purchase does not appear in the report.
    EXPECT_EQ(report, "resultcoins.small|" + cancelled + "||null|2;");

    // An unknown product does not make the call itself fail: it returns true, and the failure
    // follows as a report with code 4 and an empty transaction id, since no payment was made.
    EXPECT_TRUE(Skarrow_IOSPurchaseProvider_Purchase_String(provider, qorv::codegen::NewString("gone"), nullptr));
    EXPECT_EQ(Delivered(), "resultgone|||null|4;");

    EXPECT_TRUE(Skarrow_IOSPurchaseProvider_RestorePurchases(provider, Ids({}), nullptr));
    // Code 1 ends a restore that found nothing. Once there is something to restore, code 2 comes
    // instead, after the reports of the restored products.
    EXPECT_EQ(Delivered(), "restoreFinished1;");
    StorePurchaseStandIn::SetRestorable({"coins.odd"});
    EXPECT_TRUE(Skarrow_IOSPurchaseProvider_RestorePurchases(provider, nullptr, nullptr));
    report = Delivered();
    EXPECT_EQ(report.rfind("restoredcoins.odd|", 0), 0u) << report;
    EXPECT_NE(report.find("|null;restoreFinished2;"), std::string::npos) << report;

    // A second Init keeps the living receiver object.
    auto* recorder = qorv::codegen::New<SkarrowTests_PurchaseRecorder_t>(TestClass("PurchaseRecorder"));
    Skarrow_IOSPurchaseProvider_Init(provider, &recorder->object, nullptr);
    EXPECT_EQ(CountGameObjectsNamed(kPurchaseReceiver), 1);
}

// A purchase the game never finished comes again to a new provider after a restart, and stays until
// the provider finishes it; a restore meanwhile does not finish it.
TEST_F(PurchaseProviderTest, AnUnfinishedPurchaseIsReportedAgainAfterARestart)
{
    Skarrow_IOSPurchaseProvider_t* provider = MakeProvider();
    ASSERT_NE(provider, nullptr);
    Skarrow_IOSPurchaseProvider_RequestProducts(provider, Ids({"coins.small"}), nullptr);
    // The products report is thrown away here, so that the next delivery begins with the purchase.
    Delivered();
    Skarrow_IOSPurchaseProvider_Purchase_String(provider, qorv::codegen::NewString("coins.small"), nullptr);
    StorePurchaseStandIn::SetRestorable({"coins.odd"});
    Skarrow_IOSPurchaseProvider_RestorePurchases(provider, nullptr, nullptr);
    const std::string first = Delivered();
    // The record now holds the purchase followed by the restore. TransactionOf reads the first two
    // bars, so it returns the id of the purchase.
    const std::string bought = TransactionOf(first);
    // Only the unfinished purchase is left in the queue; the restored "coins.odd" does not remain
    // there.
    ASSERT_EQ(StorePurchaseStandIn::QueuedTransactions().size(), 1u);

    // The restart has to come before the new provider is made, whose Init is what leads to the
    // purchase being delivered again.
    StorePurchaseStandIn::SimulateRestart();
    Skarrow_IOSPurchaseProvider_t* again = MakeProvider();
    ASSERT_NE(again, nullptr);
    const std::string redelivered = Delivered();
    // MakeProvider does not clear the record, so the readiness report stands in front. The
    // transaction id is the same as before the restart, which lets a game recognize a purchase it
    // has already seen.
    EXPECT_EQ(redelivered.rfind("init1;resultcoins.small|" + bought + "|", 0), 0u) << redelivered;
    Skarrow_IOSPurchaseProvider_FinishTransaction(again, qorv::codegen::NewString("coins.small"),
                                                  qorv::codegen::NewString(bought.c_str()), nullptr, nullptr);
    EXPECT_TRUE(StorePurchaseStandIn::QueuedTransactions().empty());
}

// The provider's handling of answers as the bridge could send them.
TEST_F(PurchaseProviderTest, AnswersWithTheWrongShapeAreLoggedAndDroppedOrReportedAsFailures)
{
    ASSERT_NE(MakeProvider(), nullptr);
    SkarrowTestRecord::Calls().clear();
    struct Case
    {
        const char* method;
        const char* text;
        const char* report;
        bool logged;
    };
    // A purchase or a restored product needs exactly three fields, and a failure takes three or
    // four. Any other count is logged and dropped. An unreadable, missing or unknown failure code
    // does not lose the report: 9, 7, -1 and "x" all become 1. The end of a restore keeps 2 and 3,
    // while 4, "x" and the empty text become 0. In the first field "a%3Bb" is one value, "a;b",
    // because the text is split before it is unescaped.
    const Case cases[] = {
        {"IOSPurchaseProvider_ProductRequestSuccessful", "0", "products1:;", false},
        // A list that does not parse still ends the manager's wait.
        {"IOSPurchaseProvider_ProductRequestSuccessful", "1;a;b;c", "products0:;", true},
        {"IOSPurchaseProvider_ProductRequestSuccessful", "x", "products0:;", true},
        {"IOSPurchaseProvider_ProductRequestFailed", "", "products0:;", false},
        {"IOSPurchaseProvider_PurchaseFailed", "a;t;;2", "resulta|t||null|2;", false},
        {"IOSPurchaseProvider_PurchaseFailed", "a;t;;9", "resulta|t||null|1;", false},
        {"IOSPurchaseProvider_PurchaseFailed", "a;t;;7", "resulta|t||null|1;", false},
        {"IOSPurchaseProvider_PurchaseFailed", "a;t;;-1", "resulta|t||null|1;", false},
        {"IOSPurchaseProvider_PurchaseFailed", "a;t;;x", "resulta|t||null|1;", false},
        {"IOSPurchaseProvider_PurchaseFailed", "a;t;", "resulta|t||null|1;", false},
        {"IOSPurchaseProvider_PurchaseFailed", "a;t;;2;5", "", true},
        {"IOSPurchaseProvider_PurchasePurchased", "a%3Bb;t;UkVD", "resulta;b|t|UkVD|null|0;", false},
        {"IOSPurchaseProvider_PurchasePurchased", "a;t", "", true},
        {"IOSPurchaseProvider_PurchaseRestored", "a;t;UkVD", "restoreda|t|null;", false},
        {"IOSPurchaseProvider_PurchaseRestored", "a;t;;2", "", true},
        {"IOSPurchaseProvider_RestoreFinished", "2", "restoreFinished2;", false},
        {"IOSPurchaseProvider_RestoreFinished", "3", "restoreFinished3;", false},
        {"IOSPurchaseProvider_RestoreFinished", "0", "restoreFinished0;", false},
        {"IOSPurchaseProvider_RestoreFinished", "4", "restoreFinished0;", false},
        {"IOSPurchaseProvider_RestoreFinished", "x", "restoreFinished0;", false},
        {"IOSPurchaseProvider_RestoreFinished", "", "restoreFinished0;", false},
    };
    for (const Case& c : cases)
    {
        // A new capture for each row keeps an error line of one row from counting for the next.
        LogCapture capture;
        VexelSendMessage(kPurchaseReceiver, c.method, c.text);
        // Delivered runs the frame in which the message is handled, so it must come before the log
        // is checked.
        EXPECT_EQ(Delivered(), c.report) << c.method << " " << c.text;
        EXPECT_EQ(capture.Contains("IOSPurchaseProvider: a store answer that does not parse: "), c.logged)
            << c.method << " " << c.text;
    }
}

// The error line of a bad answer never holds its receipt.
TEST_F(PurchaseProviderTest, TheBadAnswerLineLeavesTheReceiptOut)
{
    ASSERT_NE(MakeProvider(), nullptr);
    LogCapture capture;
    // Four fields are one too many for a purchase, so the answer is refused although its receipt
    // is in the usual place.
    VexelSendMessage(kPurchaseReceiver, "IOSPurchaseProvider_PurchasePurchased", "a;t;U0VDUkVU;extra");
    Delivered();
    // The line quotes the first two fields and the number of fields, which is enough to find the
    // transaction.
    EXPECT_TRUE(capture.Contains("a;t;... (4 fields)"));
    EXPECT_FALSE(capture.Contains("U0VDUkVU"));
}

// Each report goes through its own callback, bound to the listener by Init: without it that report
// alone is skipped, without an error line, and a later Init binds it again.
TEST_F(PurchaseProviderTest, EachReportGoesThroughItsCallback)
{
    Skarrow_IOSPurchaseProvider_t* provider = MakeProvider();
    ASSERT_NE(provider, nullptr);
    // This takes the readiness report out of the record before the rows begin.
    Delivered();
    const std::string products = kProductsReports;
    const std::string purchase[2] = {kPurchaseReports[0], kPurchaseReports[1]};
    const std::string restored = kRestoredReport, finished = kRestoreFinishedReport;
    struct Case
    {
        const char* cleared;
        std::string expected;
    };
    // The first row clears nothing and shows the full sequence. Clearing the purchase callback
    // removes two reports, because purchased and failed messages both go through it; clearing the
    // products callback likewise removes the successful and the failed list.
    const Case cases[] = {
        {"none", products + purchase[0] + restored + purchase[1] + finished},
        {"purchase", products + restored + finished},
        {"products", purchase[0] + restored + purchase[1] + finished},
        {"restored", products + purchase[0] + purchase[1] + finished},
        {"restoreFinished", products + purchase[0] + restored + purchase[1]},
    };
    for (const Case& c : cases)
    {
        auto* recorder = qorv::codegen::New<SkarrowTests_PurchaseRecorder_t>(TestClass("PurchaseRecorder"));
        SkarrowTests_PurchaseRecorder_ctor(recorder, nullptr);
        // Init binds all four callbacks again, which undoes what the row before has cleared.
        // Without it the missing reports would add up from row to row.
        Skarrow_IOSPurchaseProvider_Init(provider, &recorder->object, nullptr);
        // The callback must point to the new listener; one still bound to the recorder of the row
        // before would write the same text and go unnoticed below.
        EXPECT_EQ(reinterpret_cast<QorvDelegate*>(provider->purchaseCallback)->target, &recorder->object);
        const std::string cleared = c.cleared;
        if (cleared == "purchase")
            provider->purchaseCallback = nullptr;
        if (cleared == "products")
            provider->productsCallback = nullptr;
        if (cleared == "restored")
            provider->restoredCallback = nullptr;
        if (cleared == "restoreFinished")
            provider->restoreFinishedCallback = nullptr;
        // Init has just written its readiness report, so the record is cleared after it and not
        // before.
        SkarrowTestRecord::Calls().clear();
        LogCapture capture;
        SendEveryMessage(kPurchaseReceiver);
        EXPECT_EQ(Delivered(), c.expected) << c.cleared;
        EXPECT_EQ(capture.Count(kLogTypeError), 0u) << c.cleared;
    }
}

// A provider without a listener (never initialised, or initialised with none) has no callbacks and
// skips every report; the readiness report needs a listener too.
TEST_F(PurchaseProviderTest, AProviderWithoutAListenerSkipsEveryReport)
{
    // This provider never ran Init and so has no receiver object to send messages to. Its handlers
    // are called directly instead, which also means that no frame is needed before the record is
    // checked.
    auto* idle = qorv::codegen::New<Skarrow_IOSPurchaseProvider_t>(GameClass("IOSPurchaseProvider"));
    Skarrow_IOSPurchaseProvider_ctor(idle, nullptr);
    LogCapture capture;
    Skarrow_IOSPurchaseProvider_OnProductRequestSuccessful(idle, qorv::codegen::NewString("0"), nullptr);
    Skarrow_IOSPurchaseProvider_OnProductRequestFailed(idle, nullptr);
    Skarrow_IOSPurchaseProvider_OnPurchasePurchased(idle, qorv::codegen::NewString("a;t;r"), nullptr);
    Skarrow_IOSPurchaseProvider_OnPurchaseRestored(idle, qorv::codegen::NewString("a;t;r"), nullptr);
    Skarrow_IOSPurchaseProvider_OnPurchaseFailed(idle, qorv::codegen::NewString("a;t;;2"), nullptr);
    Skarrow_IOSPurchaseProvider_OnRestoreFinished(idle, qorv::codegen::NewString("2"), nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "");

    Skarrow_IOSPurchaseProvider_t* provider = MakeProvider();
    ASSERT_NE(provider, nullptr);
    // The provider already has callbacks from MakeProvider, so Init with no listener must clear
    // them and not just leave them as they are.
    Skarrow_IOSPurchaseProvider_Init(provider, nullptr, nullptr);
    EXPECT_EQ(provider->purchaseCallback, nullptr);
    SkarrowTestRecord::Calls().clear();
    // The receiver object from the first Init still exists, so the messages do arrive and are
    // skipped by the provider, not lost on the way.
    SendEveryMessage(kPurchaseReceiver);
    EXPECT_EQ(Delivered(), "");
    EXPECT_EQ(capture.Count(kLogTypeError), 0u);
    EXPECT_EQ(capture.Count(kLogTypeException), 0u);
}

// The receiver calls only the callbacks SetCallbacks gave it: a receiver that never got them, or
// whose callbacks were cleared, skips every message without an error; set again, they run again.
TEST_F(PurchaseProviderTest, TheReceiverSkipsMessagesWhileItHasNoCallbacks)
{
    constexpr const char* kProbe = "PurchaseReceiverProbe";
    // The probe carries the same component under another name. Messages go by object name, so
    // those sent to it do not reach the provider's receiver, and nobody has called SetCallbacks on
    // it.
    ASSERT_NE(NewObjectWith(kProbe, GameClass("IOSPurchaseBridgeReceiver")), nullptr);
    Skarrow_IOSPurchaseProvider_t* provider = MakeProvider();
    ASSERT_NE(provider, nullptr);
    Skarrow_IOSPurchaseBridgeReceiver_t* receiver = ReceiverOf(provider);
    ASSERT_NE(receiver, nullptr);
    Delivered();
    // The reports are joined in the order of SendEveryMessage: the restored one stands between the
    // two purchase results.
    const std::string all = std::string(kProductsReports) + kPurchaseReports[0] + kRestoredReport +
                            kPurchaseReports[1] + kRestoreFinishedReport;

    LogCapture capture;
    SendEveryMessage(kProbe);
    EXPECT_EQ(Delivered(), "");

    // These are the callbacks the provider installed, kept so that they can be given back below.
    // The one for a failed products request takes no text and has another type, so it cannot go
    // into the array.
    System_Action_1_String_t* const kept[] = {receiver->productsReceived, receiver->purchased, receiver->restored,
                                              receiver->failed, receiver->restoreFinished};
    System_Action_t* const keptFailed = receiver->productsFailed;
    Skarrow_IOSPurchaseBridgeReceiver_SetCallbacks(receiver, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                   nullptr);
    SendEveryMessage(kPurchaseReceiver);
    EXPECT_EQ(Delivered(), "");
    EXPECT_EQ(capture.Count(kLogTypeError), 0u);
    EXPECT_EQ(capture.Count(kLogTypeException), 0u);

    // SetCallbacks expects the failed products request in second place, so keptFailed goes between
    // kept[0] and kept[1]. The four after it stand in the order purchased, restored, failed and
    // restore finished.
    Skarrow_IOSPurchaseBridgeReceiver_SetCallbacks(receiver, kept[0], keptFailed, kept[1], kept[2], kept[3], kept[4],
                                                   nullptr);
    SendEveryMessage(kPurchaseReceiver);
    EXPECT_EQ(Delivered(), all);
}

TEST_F(PurchaseProviderTest, TheProviderIsChosenByPlatform)
{
    // Platform 8 from SetUp has a provider, which shows that the nulls below come from the
    // platform.
    EXPECT_NE(Skarrow_PurchaseProviders_Create(nullptr), nullptr);
    for (int32_t platform : {0, 7, 11, 20, 3})
    {
        SetRuntimePlatformForTests(platform);
        // The capture has to exist before Create runs, because the line is logged during that
        // call.
        LogCapture capture;
        EXPECT_EQ(Skarrow_PurchaseProviders_Create(nullptr), nullptr) << platform;
        EXPECT_TRUE(capture.Contains("PurchaseProviders: no store provider for the platform " +
                                     std::to_string(platform)));
    }
}

TEST_F(PurchaseProviderTest, ScriptParsersAndTheJoinOfIds)
{
    QorvArray* products = nullptr;
    EXPECT_TRUE(Skarrow_IOSPurchaseProvider_TryParseProducts(qorv::codegen::NewString("0"), &products, nullptr));
    // A list of no products is a success with an empty array, so the caller can tell it from a
    // failure only by the return value.
    ASSERT_NE(products, nullptr);
    EXPECT_EQ(qorv::codegen::ArrayLength(products), 0);
    EXPECT_TRUE(Skarrow_IOSPurchaseProvider_TryParseProducts(
        qorv::codegen::NewString("1;a;$1.00;T%3Bx;D"), &products, nullptr));
    ASSERT_EQ(qorv::codegen::ArrayLength(products), 1);
    EXPECT_EQ(Utf8(qorv::codegen::ArrayElement<Skarrow_ProductInfo_t>(products, 0).title), "T;x");
    // The variable still holds the array with one product. A failed parse replaces it with an
    // empty array, so the caller gets neither old products nor null.
    EXPECT_FALSE(Skarrow_IOSPurchaseProvider_TryParseProducts(nullptr, &products, nullptr));
    ASSERT_NE(products, nullptr);
    EXPECT_EQ(qorv::codegen::ArrayLength(products), 0);

    QorvString *id = nullptr, *transaction = nullptr, *receipt = nullptr;
    // "a;;" has three fields, of which two are empty. Only the count is checked, so an empty
    // transaction and an empty receipt are accepted.
    EXPECT_TRUE(Skarrow_IOSPurchaseProvider_TryParseTransaction(qorv::codegen::NewString("a;;"), &id, &transaction,
                                                                &receipt, nullptr));
    EXPECT_EQ(Utf8(id), "a");
    EXPECT_EQ(Utf8(transaction), "");
    EXPECT_FALSE(Skarrow_IOSPurchaseProvider_TryParseTransaction(qorv::codegen::NewString("a;b;c;d"), &id,
                                                                 &transaction, &receipt, nullptr));
    // The id held "a" before this call, so the failure has reset it. Utf8 would write "null" for a
    // null string, so all three are empty strings.
    EXPECT_EQ(Utf8(id) + Utf8(transaction) + Utf8(receipt), "");

    EXPECT_EQ(Utf8(Skarrow_IOSPurchaseProvider_JoinProductIds(Ids({"a", "b"}), nullptr)), "a;b");
    EXPECT_EQ(Utf8(Skarrow_IOSPurchaseProvider_JoinProductIds(Ids({"a"}), nullptr)), "a");
    EXPECT_EQ(Utf8(Skarrow_IOSPurchaseProvider_JoinProductIds(Ids({}), nullptr)), "");
    // A null array is joined like an empty one, which lets RestorePurchases be called without ids.
    EXPECT_EQ(Utf8(Skarrow_IOSPurchaseProvider_JoinProductIds(nullptr, nullptr)), "");
}

TEST(PurchaseMessages, ProductListsNeedTheirExactFieldCount)
{
    struct Case
    {
        const char* text;
        bool parses;
        size_t count;
    };
    // A list of n products has exactly 1 + 4 * n fields: "1;a;b;c;d" has the five it needs, one
    // field fewer or more is refused, and "0;" fails because of its empty second field. Blanks
    // around the count are accepted. 99999999999 does not fit into 32 bits. 1073741824 does, but
    // four times that is 2^32, which wraps to 0 in 32 bits and would make the text look like a
    // complete list.
    const Case cases[] = {
        {"0", true, 0},          {"", false, 0},           {"0;", false, 0},         {"1;a;b;c", false, 0},
        {"1;a;b;c;d", true, 1},  {"1;a;b;c;d;e", false, 0}, {"-1", false, 0},         {" 1 ;a;b;c;d", true, 1},
        {"2;a;b;c;d", false, 0}, {"99999999999;a", false, 0}, {"1073741824", false, 0}, {"x", false, 0},
    };
    for (const Case& c : cases)
    {
        std::vector<purchasemessages::Product> products;
        EXPECT_EQ(purchasemessages::TryParseProducts(c.text, products), c.parses) << c.text;
        // A refused text leaves no products behind, not even those that could be read before the
        // error.
        EXPECT_EQ(products.size(), c.count) << c.text;
    }
    std::vector<purchasemessages::Product> products;
    // The percent sign has to be escaped as well as the semicolon. Otherwise the description
    // "%3B", meant literally, would come back as ";".
    const std::string listed = "1;" + purchasemessages::EscapeField("id%;") + ";p;" +
                               purchasemessages::EscapeField("a;b;c") + ";" + purchasemessages::EscapeField("%3B");
    ASSERT_TRUE(purchasemessages::TryParseProducts(listed, products));
    EXPECT_EQ(products[0].id, "id%;");
    EXPECT_EQ(products[0].title, "a;b;c");
    EXPECT_EQ(products[0].description, "%3B");
}
