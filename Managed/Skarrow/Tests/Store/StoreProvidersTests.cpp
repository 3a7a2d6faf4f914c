// The purchase providers beside the iPhone's in the running engine: the Android provider with its
// pending records in the player preferences, driven by messages posted to its receiver as the
// store plug-in posts them; the editor's simulator with its one-frame answers; the Windows store
// provider; the second store's provider. Reports reach a recording listener
// (Tests/Managed/PurchaseRecorder.decl), which exempts the product ids starting with "exempt" from
// pending records. Each test keeps the player preferences in a device folder of its own.
#include <gtest/gtest.h>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Platform/Device/DeviceFolders.h"
#include "Runtime/Cil/SendMessageQueue.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "Skarrow/PurchaseLayer.h"
#include "Skarrow/AndroidPurchaseProvider.h"
#include "Skarrow/EditorPurchaseSimulator.h"
#include "Skarrow/IPurchaseProvider.h"
#include "Skarrow/SecondStorePurchaseProvider.h"
#include "Skarrow/StorePurchaseProviders.h"
#include "Skarrow/WindowsStorePurchaseProvider.h"
#include "SkarrowTests/PurchaseRecorder.h"
#include "VexelEngine/GameObject.h"
#include "TestSupport/LogCapture.h"

namespace storeproviders_tests
{
constexpr const char* kAndroidReceiver = "AndroidPurchaseReceiver";
constexpr const char* kSecondReceiver = "SecondStorePurchaseReceiver";

QorvString* Text(const char* text)
{
    return text == nullptr ? nullptr : qorv::codegen::NewString(text);
}

QorvArray* Ids(const std::vector<const char*>& ids)
{
    QorvArray* array = qorv::codegen::NewArray(qorv_defaults.stringClass, int32_t(ids.size()));
    for (size_t index = 0; index < ids.size(); ++index)
        qorv::codegen::ArrayElement<QorvString*>(array, int32_t(index)) = Text(ids[index]);
    return array;
}

class StoreProviders : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        SkarrowEngineTest::SetUp();
        // The preferences of this test alone: the store opens again in the test's device folder.
        PlayerPrefs::Release();
        ASSERT_TRUE(SetDeviceRootFolder((m_Temp.Path() + "/device").c_str()));
        SkarrowTestRecord::Calls().clear();
        SkarrowTestRecord::PurchaseResultHook() = nullptr;
    }
    void TearDown() override
    {
        SkarrowTestRecord::PurchaseResultHook() = nullptr;
        PlayerPrefs::Release();
        SetDeviceRootFolder(nullptr);
        SetRuntimePlatformForTests(-1);
        SkarrowEngineTest::TearDown();
    }

    static std::string PrefsFile() { return std::string(GetLibraryDirectory().c_str()) + "/Preferences/defaults.prefs"; }
    static std::string ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void WriteFile(const std::string& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
    static std::string Pref(const std::string& key) { return PlayerPrefs::GetString(key.c_str(), "").c_str(); }
    static std::string TransactionRecord(const std::string& transaction)
    {
        return Pref("AndroidPendingTransaction." + transaction);
    }
    static std::string TokenRecord(const std::string& token) { return Pref("AndroidPendingToken." + token); }

    QorvObject* NewRecorder()
    {
        auto* recorder = qorv::codegen::New<SkarrowTests_PurchaseRecorder_t>(TestClass("PurchaseRecorder"));
        SkarrowTests_PurchaseRecorder_ctor(recorder, nullptr);
        return &recorder->object;
    }
    // The provider of the platform, initialised with a recording listener.
    QorvObject* MakeProvider(int32_t platform)
    {
        SetRuntimePlatformForTests(platform);
        QorvObject* provider = Skarrow_StorePurchaseProviders_Create(nullptr);
        EXPECT_NE(provider, nullptr) << platform;
        if (provider != nullptr)
            qorv::codegen::CallInterface<void>(provider, GameClass("IPurchaseProvider"),
                                               Skarrow_IPurchaseProvider_Init_Slot, NewRecorder());
        return provider;
    }
    Skarrow_AndroidPurchaseProvider_t* MakeAndroid()
    {
        return reinterpret_cast<Skarrow_AndroidPurchaseProvider_t*>(MakeProvider(11));
    }
    // The reports since the last call, after one frame's delivery.
    static std::string Delivered(int32_t frames = 1)
    {
        RunFrames(frames);
        std::string calls;
        calls.swap(SkarrowTestRecord::Calls());
        return calls;
    }
    static std::string Send(const char* receiver, const char* method, const char* text)
    {
        VexelSendMessage(receiver, method, text);
        return Delivered();
    }
};

// The choice by platform: 11, 0, 7 and 20 have their providers here; 8 the iPhone's; others none.
TEST_F(StoreProviders, TheProviderIsChosenByPlatform)
{
    const struct
    {
        int32_t platform;
        const char* className;
    } rows[] = {{11, "AndroidPurchaseProvider"},
                {0, "EditorPurchaseSimulator"},
                {7, "EditorPurchaseSimulator"},
                {20, "WindowsStorePurchaseProvider"},
                {8, "IOSPurchaseProvider"}};
    for (const auto& row : rows)
    {
        SetRuntimePlatformForTests(row.platform);
        QorvObject* provider = Skarrow_StorePurchaseProviders_Create(nullptr);
        ASSERT_NE(provider, nullptr) << row.platform;
        EXPECT_EQ(provider->klass, GameClass(row.className)) << row.platform;
    }
    SetRuntimePlatformForTests(3);
    LogCapture capture;
    EXPECT_EQ(Skarrow_StorePurchaseProviders_Create(nullptr), nullptr);
    EXPECT_TRUE(capture.Contains("PurchaseProviders: no store provider for the platform 3"));
}

// The plug-in's messages, each to the listener's report, with the pending records they leave.
TEST_F(StoreProviders, AndroidMessagesAndTheirPendingRecords)
{
    Skarrow_AndroidPurchaseProvider_t* provider = MakeAndroid();
    ASSERT_NE(provider, nullptr);
    EXPECT_EQ(Delivered(), "");
    EXPECT_EQ(std::string(qorv::utils::StringUtils::Utf16ToUtf8(provider->configuration->chars,
                                                                provider->configuration->length)),
              "");
    EXPECT_FALSE(Skarrow_AndroidPurchaseProvider_CanMakePayments(provider, nullptr));
    EXPECT_FALSE(Skarrow_AndroidPurchaseProvider_Purchase_String(provider, Text("a"), nullptr));
    EXPECT_FALSE(Skarrow_AndroidPurchaseProvider_RestorePurchases(provider, Ids({}), nullptr));

    struct Case
    {
        const char* method;
        const char* text;
        const char* report;
        // The pending records afterwards: of the transaction t1 and of the token k1.
        const char* transactionRecord;
        const char* tokenRecord;
    };
    const Case cases[] = {
        {"OnInitSucceeded", "", "init1;", "", ""},
        {"OnInitFailed", "", "init0;", "", ""},
        {"OnProductsReceived", "1;p;$1;T;D", "products1:p|$1|T|D,;", "", ""},
        {"OnProductsFailed", "", "products0:;", "", ""},
        // A purchase is recorded before it is reported, and reported again while recorded.
        {"OnPurchased", "p;t1;x;data;k1", "resultp|t1|k1|data|0;", "p", "p"},
        {"OnPurchased", "p;t1;x;data;k1", "resultp|t1|k1|data|0;", "p", "p"},
        // A failure of a recorded purchase is swallowed; a cancel is reported.
        {"OnPurchaseResult", "p;t1;x;data;k1;4", "", "p", "p"},
        {"OnPurchaseResult", "p;t1;x;data;k1;2", "resultp|t1|k1|data|2;", "p", "p"},
        {"OnNotice", "p;t1;x;data;k1", "noticep|t1|data;", "p", "p"},
        // Consumed: both records go.
        {"OnConsumeFinished", "t1;k1", "", "", ""},
        {"OnPurchaseResult", "p;t1;x;data;k1;4", "resultp|t1|k1|data|4;", "", ""},
        {"OnPurchaseResult", "p;t1;x;data;k1;9", "resultp|t1|k1|data|1;", "", ""},
        {"OnPurchaseResult", "p;t1;x;data;k1", "resultp|t1|k1|data|1;", "", ""},
        // An exempt product is reported and leaves no record.
        {"OnPurchased", "exempt.p;t1;x;data;k1", "resultexempt.p|t1|k1|data|0;", "", ""},
        {"OnRestored", "exempt.p;t1;x;data;k1", "restoredexempt.p|t1|data;", "", ""},
        {"OnRestored", "p;t1;x;data;k1", "restoredp|t1|data;", "p", "p"},
        {"OnRestoreFinished", "1", "restoreFinished1;", "p", "p"},
        {"OnRestoreFinished", "2", "restoreFinished2;", "p", "p"},
        {"OnRestoreFinished", "3", "restoreFinished0;", "p", "p"},
        {"OnRestoreFinished", "x", "restoreFinished0;", "p", "p"},
    };
    for (const Case& c : cases)
    {
        LogCapture capture;
        EXPECT_EQ(Send(kAndroidReceiver, c.method, c.text), c.report) << c.method << " " << c.text;
        EXPECT_EQ(TransactionRecord("t1"), c.transactionRecord) << c.method << " " << c.text;
        EXPECT_EQ(TokenRecord("k1"), c.tokenRecord) << c.method << " " << c.text;
        EXPECT_EQ(capture.Count(kLogTypeError), 0u) << c.method << " " << c.text;
    }
}

// Messages of the wrong shape are logged and dropped; the line never shows the token.
TEST_F(StoreProviders, AndroidMessagesThatDoNotParseAreLoggedAndDropped)
{
    ASSERT_NE(MakeAndroid(), nullptr);
    const char* const cases[][2] = {
        {"OnPurchased", "p;t1;x;data"},
        {"OnPurchased", "p;t1;x;data;SECRETTOKEN;more"},
        {"OnRestored", "p"},
        {"OnNotice", ""},
        {"OnProductsReceived", "2;a;b;c;d"},
        {"OnPurchaseResult", "p;t1;SECRETTOKEN"},
    };
    for (const auto& c : cases)
    {
        LogCapture capture;
        EXPECT_EQ(Send(kAndroidReceiver, c[0], c[1]), "") << c[0] << " " << c[1];
        EXPECT_TRUE(capture.Contains("AndroidPurchaseProvider: a store message that does not parse: "))
            << c[0] << " " << c[1];
        EXPECT_FALSE(capture.Contains("SECRETTOKEN")) << c[0] << " " << c[1];
        EXPECT_EQ(TransactionRecord("t1"), "");
    }
}

// Finishing writes both records and saves; an exempt product writes and saves nothing. A consume
// removes what it matches and saves only when it removed something.
TEST_F(StoreProviders, AndroidFinishAndConsumeSaveOnlyWhatChanged)
{
    Skarrow_AndroidPurchaseProvider_t* provider = MakeAndroid();
    ASSERT_NE(provider, nullptr);
    Skarrow_AndroidPurchaseProvider_FinishTransaction(provider, Text("p"), Text("t1"), Text("k1"), nullptr);
    EXPECT_EQ(TransactionRecord("t1"), "p");
    EXPECT_EQ(TokenRecord("k1"), "p");
    EXPECT_NE(ReadFile(PrefsFile()).find("AndroidPendingToken.k1"), std::string::npos);

    // An unsaved change shows whether a later step saved the preferences.
    PlayerPrefs::SetString("UnsavedMarker", "1");
    Skarrow_AndroidPurchaseProvider_FinishTransaction(provider, Text("exempt.p"), Text("t2"), Text("k2"), nullptr);
    EXPECT_EQ(TransactionRecord("t2"), "");
    EXPECT_EQ(TokenRecord("k2"), "");
    EXPECT_EQ(Send(kAndroidReceiver, "OnConsumeFinished", "t9;k9"), "");
    EXPECT_EQ(ReadFile(PrefsFile()).find("UnsavedMarker"), std::string::npos);

    // The transaction's entry without the token's: only it goes, and the preferences are saved.
    EXPECT_EQ(Send(kAndroidReceiver, "OnConsumeFinished", "t1;k9"), "");
    EXPECT_EQ(TransactionRecord("t1"), "");
    EXPECT_EQ(TokenRecord("k1"), "p");
    const std::string saved = ReadFile(PrefsFile());
    EXPECT_NE(saved.find("UnsavedMarker"), std::string::npos);
    EXPECT_EQ(saved.find("AndroidPendingTransaction.t1"), std::string::npos);

    LogCapture capture;
    EXPECT_EQ(Send(kAndroidReceiver, "OnConsumeFinished", "k1"), "");
    EXPECT_TRUE(capture.Contains("AndroidPurchaseProvider: a consume message needs 2 fields, not 1"));
    EXPECT_EQ(TokenRecord("k1"), "p");
}

// The process ends while the listener hears of the purchase (what is on the disk then is all a
// new process has): the record is there after the restart, and the store's delivery of the
// unconsumed purchase is reported again.
TEST_F(StoreProviders, AndroidPurchaseSurvivesAnEndBetweenRecordAndReport)
{
    Skarrow_AndroidPurchaseProvider_t* provider = MakeAndroid();
    ASSERT_NE(provider, nullptr);
    std::string onDiskAtReport;
    SkarrowTestRecord::PurchaseResultHook() = [&] { onDiskAtReport = ReadFile(PrefsFile()); };
    EXPECT_EQ(Send(kAndroidReceiver, "OnPurchased", "coins;GPA.1;x;data;token1"), "resultcoins|GPA.1|token1|data|0;");
    SkarrowTestRecord::PurchaseResultHook() = nullptr;

    // The restart: the store as the ended process left it on the disk, a new receiver and provider.
    PlayerPrefs::Release();
    WriteFile(PrefsFile(), onDiskAtReport);
    DestroyObjectImmediate(Native(&provider->receiver->object));
    EXPECT_EQ(CountGameObjectsNamed(kAndroidReceiver), 0);
    ASSERT_NE(MakeAndroid(), nullptr);
    EXPECT_EQ(TransactionRecord("GPA.1"), "coins");
    EXPECT_EQ(TokenRecord("token1"), "coins");
    EXPECT_EQ(Send(kAndroidReceiver, "OnPurchased", "coins;GPA.1;x;data;token1"), "resultcoins|GPA.1|token1|data|0;");
    EXPECT_EQ(Send(kAndroidReceiver, "OnConsumeFinished", "GPA.1;token1"), "");
    EXPECT_EQ(TransactionRecord("GPA.1"), "");
}

// Product requests start nothing; every id that is not all lower case is logged.
TEST_F(StoreProviders, AndroidProductIdsMustBeLowerCase)
{
    Skarrow_AndroidPurchaseProvider_t* provider = MakeAndroid();
    ASSERT_NE(provider, nullptr);
    LogCapture capture;
    Skarrow_AndroidPurchaseProvider_RequestProducts(provider, Ids({"coins.small", "Coins.Big", "exempt.x"}), nullptr);
    EXPECT_EQ(capture.Count(kLogTypeError), 1u);
    EXPECT_TRUE(capture.Contains("Coins.Big"));
    EXPECT_EQ(Delivered(), "");
    // A second Init reuses the receiver object.
    Skarrow_AndroidPurchaseProvider_Init(provider, NewRecorder(), nullptr);
    EXPECT_EQ(CountGameObjectsNamed(kAndroidReceiver), 1);
}

// The simulator answers a frame later: eight products (the eighth with the first price again),
// purchases with its fixed data and a preference per id, restores of its two restorable ids.
TEST_F(StoreProviders, TheEditorSimulatorAnswersAFrameLater)
{
    QorvObject* provider = MakeProvider(0);
    ASSERT_NE(provider, nullptr);
    auto* simulator = reinterpret_cast<Skarrow_EditorPurchaseSimulator_t*>(provider);
    EXPECT_EQ(Delivered(), "init1;");
    EXPECT_EQ(CountGameObjectsNamed("EditorPurchaseSimulator"), 1);
    EXPECT_TRUE(Skarrow_EditorPurchaseSimulator_CanMakePayments(simulator, nullptr));

    Skarrow_EditorPurchaseSimulator_RequestProducts(simulator, Ids({"a", "b", "c", "d", "e", "f", "g", "h"}), nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "");
    std::string products = Delivered(3);
    const char* kTexts = "|Simulated product|A product of the editor's purchase simulator,";
    EXPECT_EQ(products, std::string("products1:a|$0.99") + kTexts + "b|$1.99" + kTexts + "c|$4.99" + kTexts +
                            "d|$9.99" + kTexts + "e|$0.99" + kTexts + "f|$19.99" + kTexts + "g|$49.99" + kTexts +
                            "h|$0.99" + kTexts + ";");

    EXPECT_TRUE(Skarrow_EditorPurchaseSimulator_Purchase_String(simulator, Text("a"), nullptr));
    EXPECT_EQ(SkarrowTestRecord::Calls(), "");
    EXPECT_EQ(Delivered(3), "resulta|editor-transaction|editor-receipt|editor-store-data|0;");
    EXPECT_EQ(Pref("EditorPurchase.a"), "a");

    EXPECT_TRUE(Skarrow_EditorPurchaseSimulator_RestorePurchases(simulator, Ids({"a", "b"}), nullptr));
    EXPECT_EQ(Delivered(3), "restoreFinished1;");
    EXPECT_TRUE(Skarrow_EditorPurchaseSimulator_RestorePurchases(
        simulator, Ids({"skarrow.doublecoins", "a", "skarrow.character.unlock"}), nullptr));
    EXPECT_EQ(Delivered(3), "restoredskarrow.doublecoins|editor-transaction|editor-store-data;"
                            "restoredskarrow.character.unlock|editor-transaction|editor-store-data;"
                            "restoreFinished2;");

    // Without a purchase callback a purchase answers false and starts nothing.
    Skarrow_EditorPurchaseSimulator_Init(simulator, nullptr, nullptr);
    EXPECT_FALSE(Skarrow_EditorPurchaseSimulator_Purchase_String(simulator, Text("b"), nullptr));
    EXPECT_EQ(Delivered(3), "");
    EXPECT_EQ(Pref("EditorPurchase.b"), "");
}

// The Windows store: ready, refusing payments, and silent on purchases and restores.
TEST_F(StoreProviders, TheWindowsStoreProviderRefusesPayments)
{
    QorvObject* provider = MakeProvider(20);
    ASSERT_NE(provider, nullptr);
    auto* windows = reinterpret_cast<Skarrow_WindowsStorePurchaseProvider_t*>(provider);
    EXPECT_EQ(Delivered(), "init1;");
    EXPECT_FALSE(Skarrow_WindowsStorePurchaseProvider_CanMakePayments(windows, nullptr));
    EXPECT_TRUE(Skarrow_WindowsStorePurchaseProvider_Purchase_String(windows, Text("a"), nullptr));
    EXPECT_TRUE(Skarrow_WindowsStorePurchaseProvider_Purchase_String_String(windows, Text("a"), Text("x"), nullptr));
    EXPECT_TRUE(Skarrow_WindowsStorePurchaseProvider_RestorePurchases(windows, Ids({"a"}), nullptr));
    Skarrow_WindowsStorePurchaseProvider_RequestProducts(windows, Ids({"a"}), nullptr);
    EXPECT_EQ(Delivered(3), "");
    Skarrow_WindowsStorePurchaseProvider_Init(windows, NewRecorder(), nullptr);
    EXPECT_EQ(Delivered(), "init1;");
    EXPECT_EQ(CountGameObjectsNamed("WindowsStorePurchaseReceiver"), 1);
}

// The second store: two-field transactions by kind, products and the three restore ends.
TEST_F(StoreProviders, TheSecondStoreProviderReportsItsMessages)
{
    auto* provider = qorv::codegen::New<Skarrow_SecondStorePurchaseProvider_t>(GameClass("SecondStorePurchaseProvider"));
    Skarrow_SecondStorePurchaseProvider_ctor(provider, nullptr);
    Skarrow_SecondStorePurchaseProvider_Init(provider, NewRecorder(), nullptr);
    EXPECT_EQ(Delivered(), "");
    EXPECT_FALSE(Skarrow_SecondStorePurchaseProvider_CanMakePayments(provider, nullptr));
    EXPECT_FALSE(Skarrow_SecondStorePurchaseProvider_Purchase_String(provider, Text("a"), nullptr));
    EXPECT_FALSE(Skarrow_SecondStorePurchaseProvider_RestorePurchases(provider, Ids({}), nullptr));
    struct Case
    {
        const char* method;
        const char* text;
        const char* report;
        bool logged;
    };
    const Case cases[] = {
        {"OnProducts", "1;p;$1;T;D", "products1:p|$1|T|D,;", false},
        {"OnProducts", "1;p", "", true},
        {"OnProductsFailed", "ignored", "products0:;", false},
        {"OnPurchased", "p;t", "resultp|t|||0;", false},
        {"OnCancelled", "p;t", "resultp|t|||2;", false},
        {"OnUnavailable", "p;t", "resultp|t|||4;", false},
        {"OnRestored", "p;t", "restoredp|t|null;", false},
        {"OnNotice", "p;t", "noticep|t|;", false},
        {"OnPurchased", "p;t;r", "", true},
        {"OnPurchased", "p", "", true},
        {"OnRestoreDoneWithPurchases", "", "restoreFinished2;", false},
        {"OnRestoreFailed", "", "restoreFinished0;", false},
        {"OnRestoreDoneWithoutPurchases", "", "restoreFinished1;", false},
    };
    for (const Case& c : cases)
    {
        LogCapture capture;
        EXPECT_EQ(Send(kSecondReceiver, c.method, c.text), c.report) << c.method << " " << c.text;
        EXPECT_EQ(capture.Contains("SecondStorePurchaseProvider: a store message that does not parse: "), c.logged)
            << c.method << " " << c.text;
    }
    Skarrow_SecondStorePurchaseProvider_Init(provider, NewRecorder(), nullptr);
    EXPECT_EQ(CountGameObjectsNamed(kSecondReceiver), 1);
}
} // namespace storeproviders_tests

namespace storeproviders_tests
{
// The purchase layer makes the Android store provider once, on Android only, and the providers'
// choice hands that one out there; the layer's switch starts clear.
TEST_F(StoreProviders, ThePurchaseLayerMakesTheAndroidProviderOnceOnAndroidOnly)
{
    Skarrow_PurchaseLayer_ResetForTests(nullptr);
    EXPECT_FALSE(Skarrow_PurchaseLayer_get_StaticFlag(nullptr));
    SetRuntimePlatformForTests(8);
    Skarrow_PurchaseLayer_SetUpAndroidStore(nullptr);
    EXPECT_EQ(Skarrow_PurchaseLayer_get_AndroidProvider(nullptr), nullptr) << "the iPhone has its own provider";

    SetRuntimePlatformForTests(11);
    Skarrow_PurchaseLayer_SetUpAndroidStore(nullptr);
    Skarrow_AndroidPurchaseProvider_t* provider = Skarrow_PurchaseLayer_get_AndroidProvider(nullptr);
    ASSERT_NE(provider, nullptr);
    Skarrow_PurchaseLayer_SetUpAndroidStore(nullptr);
    EXPECT_EQ(Skarrow_PurchaseLayer_get_AndroidProvider(nullptr), provider) << "made once";
    EXPECT_EQ(Skarrow_StorePurchaseProviders_Create(nullptr), &provider->object) << "the front gets the same one";

    Skarrow_PurchaseLayer_ResetForTests(nullptr);
    QorvObject* own = Skarrow_StorePurchaseProviders_Create(nullptr);
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, &provider->object) << "without the layer's provider the choice makes its own";
}
} // namespace storeproviders_tests
