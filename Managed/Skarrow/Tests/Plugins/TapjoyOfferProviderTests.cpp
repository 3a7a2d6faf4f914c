// The offer-wall offer provider in the running engine: the currency claim over a scripted network
// link, the offers load against the loopback server (a token, then the signed offers request), the
// offer list read from the response and its filter. The platform number is the tests' setting:
// Android (11), where the provider connects, and the iPhone (8), where every job fails.
#include <gtest/gtest.h>
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Platform/Plugins/BridgeProtocol.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Runtime/Utilities/Digest.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/TapjoyOffer.h"
#include "Skarrow/TapjoyOfferProvider.h"
#include "Skarrow/TapjoyPlugin.h"
#include "SkarrowTests/OfferEventProbe.h"
#include "SkarrowTests/ProbeOfferSettings.h"
#include "SkarrowTests/ProbeTapjoyLink.h"
#include "TestSupport/WebServer/LoopbackHttpServer.h"

namespace
{
using OfferList = System_Collections_Generic_List_1_Skarrow_TapjoyOffer_t;
using OfferListOps = qorv::corlib::ListOps<OfferList, Skarrow_TapjoyOffer_t*>;
using Provider = Skarrow_TapjoyOfferProvider_t;

// Goes through c_str(), so the managed text would end at the first NUL character inside the
// argument.
QorvString* TapjoyText(const std::string& text)
{
    return qorv::codegen::NewString(text.c_str());
}

// Turns a managed string into one that gtest can compare and print. Each character is cut to a
// single char, so only ASCII text comes out unchanged, which is all these tests use. A null string
// becomes "null", which keeps it distinct from the empty text.
std::string TapjoyUtf8(QorvString* text)
{
    if (text == nullptr)
        return "null";
    std::string out;
    for (int32_t i = 0; i < text->length; ++i)
        out += char(text->chars[i]);
    return out;
}

// The value of a query parameter ("" when absent), percent escapes left as they are.
std::string QueryValue(const std::string& query, const std::string& name)
{
    // The equals sign is part of the key and the comparison is made only where a parameter begins,
    // so a name is matched whole. For "token=a&value=14" and the name "value", the second round
    // starts at 8 with its end at 16 and returns the 2 characters from 14 on, "14".
    const std::string key = name + "=";
    for (size_t at = 0; at < query.size();)
    {
        size_t end = query.find('&', at);
        // The last parameter has no '&' after it. Its end becomes the size of the query, and the
        // step to end + 1 then finishes the loop.
        if (end == std::string::npos)
            end = query.size();
        if (query.compare(at, key.size(), key) == 0)
            return query.substr(at + key.size(), end - at - key.size());
        at = end + 1;
    }
    return "";
}

// The digest as two capital hex digits per byte, leading zeros kept (a byte of 10 gives "0A"). The
// verifier is compared as text, so both the letter case and the padding matter.
std::string UpperHexSha256(const std::string& text)
{
    uint8_t digest[kSHA256DigestSize];
    ComputeSHA256(text.data(), text.size(), digest);
    std::string out;
    // Room for two digits and the terminator that snprintf writes.
    char pair[3];
    for (uint8_t byte : digest)
    {
        std::snprintf(pair, sizeof(pair), "%02X", byte);
        out += pair;
    }
    return out;
}

// One offer's JSON object with the seven required members and the extra ones given.
std::string OfferJson(const std::string& id, const std::string& amount, const std::string& type,
                      const std::string& category, const std::string& extra = "")
{
    // The arguments are pasted in without JSON escaping, so they must hold no quotes or
    // backslashes. The extra text follows the last member directly and therefore has to begin with
    // its own comma, as in ",\"rank\":7".
    return "{\"id\":\"" + id + "\",\"type\":\"" + type + "\",\"amount\":\"" + amount +
           "\",\"title\":\"Title " + id + "\",\"description\":\"Play\",\"url\":\"http://offer/" + id +
           "\",\"category\":\"" + category + "\"" + extra + "}";
}

// Builds a provider whose surroundings are all replaceable: a probe link for the currency calls,
// probe settings, and a loopback server for the token and the offers. Link calls and provider
// events are appended to one shared record as "name;" entries, so a test checks what happened and
// in which order with a single string comparison.
class TapjoyOfferProviderTest : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        SkarrowEngineTest::SetUp();
        SkarrowTestRecord::Calls().clear();
        SetRuntimePlatformForTests(11);
        // Neither the gate nor the platform number is set through a provider object, so both
        // outlast the test's provider. TearDown has to put them back.
        Skarrow_TapjoyOfferProvider_SetConnectionGate(SkarrowTests_OfferEventProbe_Gate(true, nullptr), nullptr);
        // The route handlers read m_Token and m_Offers when a request arrives, not now. A test can
        // therefore set its offers after SetUp, as long as it does so before it requests them.
        m_Server.Route("/token", [this](const LoopbackRequest&, LoopbackResponse& response)
                       {
                           response.body = m_Token;
                           response.headers.push_back({"Connection", "close"});
                       });
        m_Server.Route("/offers", [this](const LoopbackRequest&, LoopbackResponse& response)
                       {
                           response.body = m_Offers;
                           response.contentType = "application/json";
                           response.headers.push_back({"Connection", "close"});
                       });
        m_Server.Start();
        m_Settings = qorv::codegen::New<SkarrowTests_ProbeOfferSettings_t>(TestClass("ProbeOfferSettings"));
        SkarrowTests_ProbeOfferSettings_ctor(m_Settings, nullptr);
        m_Settings->tokenUrl = TapjoyText(m_Server.Url("/token"));
        m_Settings->offersUrl = TapjoyText(m_Server.Url("/offers"));
        m_Settings->secret = TapjoyText("s3cret");
        // The default filter: entry 1 is the lowest amount, entry 2 the highest, entry 3 the kind
        // and entry 4 the category. Tests that need another filter call SetFilter again.
        SetFilter({{1, "10"}, {2, "10000"}, {3, "t"}, {4, "u"}});
        m_Link = qorv::codegen::New<SkarrowTests_ProbeTapjoyLink_t>(TestClass("ProbeTapjoyLink"));
        SkarrowTests_ProbeTapjoyLink_ctor(m_Link, nullptr);
        m_Provider = qorv::codegen::New<Provider>(GameClass("TapjoyOfferProvider"));
        Skarrow_TapjoyOfferProvider_ctor_Skarrow_ITapjoyCurrencyLink(m_Provider, &m_Link->object, nullptr);
        Skarrow_TapjoyOfferProvider_SetSettings(m_Provider, &m_Settings->object, nullptr);
        // Every event gets a probe handler with its own label. The two failure events share one
        // kind of handler, so only the labels "offersFailed" and "currencyFailed" tell them apart
        // in the record.
        Skarrow_TapjoyOfferProvider_add_OffersLoaded(m_Provider, SkarrowTests_OfferEventProbe_Loaded(TapjoyText("loaded"), nullptr),
                                                     nullptr);
        Skarrow_TapjoyOfferProvider_add_OffersFailed(m_Provider, SkarrowTests_OfferEventProbe_Failed(TapjoyText("offersFailed"), nullptr),
                                                     nullptr);
        Skarrow_TapjoyOfferProvider_add_CurrencyClaimed(
            m_Provider, SkarrowTests_OfferEventProbe_Claimed(TapjoyText("claimed"), nullptr), nullptr);
        Skarrow_TapjoyOfferProvider_add_CurrencyFailed(
            m_Provider, SkarrowTests_OfferEventProbe_Failed(TapjoyText("currencyFailed"), nullptr), nullptr);
        Skarrow_TapjoyOfferProvider_add_OffersStatistics(
            m_Provider, SkarrowTests_OfferEventProbe_Statistics(TapjoyText("statistics"), nullptr), nullptr);
    }
    void TearDown() override
    {
        Skarrow_TapjoyOfferProvider_SetConnectionGate(nullptr, nullptr);
        SkarrowTestRecord::Calls().clear();
        SetRuntimePlatformForTests(-1);
        SkarrowEngineTest::TearDown();
    }
    // Makes the filter hold exactly the given entries. All four are removed first, because
    // otherwise an entry left out of the map would survive from SetUp and the tests for a missing
    // entry would not test one.
    void SetFilter(const std::map<int32_t, std::string>& entries)
    {
        for (int32_t entry = 1; entry <= 4; ++entry)
            SkarrowTests_ProbeOfferSettings_RemoveFilter(m_Settings, entry, nullptr);
        for (const auto& [entry, text] : entries)
            SkarrowTests_ProbeOfferSettings_SetFilter(m_Settings, entry, TapjoyText(text), nullptr);
    }
    // Reading the record also empties it, so each expectation covers only what happened since the
    // previous TakeCalls. An expectation of "" therefore means that nothing at all was recorded in
    // between.
    static std::string TakeCalls()
    {
        std::string calls;
        calls.swap(SkarrowTestRecord::Calls());
        return calls;
    }
    // Frames until the condition holds or ten seconds pass.
    static bool RunUntil(const std::function<bool()>& condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The condition is checked before the clock and before any frame, so one that already
        // holds costs no frame, and one that became true in the last frame still counts after the
        // deadline.
        while (!condition())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            RunFrames(1);
            // The server answers in real time rather than in frames. The pause keeps the loop from
            // spinning through frames while an answer is on its way.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    // A claim over a connected link, answered with the balance text; the spend answered when asked.
    void Connect()
    {
        // Starts the connection and answers it at once, with no frame in between: the answer alone
        // makes the provider connected.
        Skarrow_TapjoyOfferProvider_Connect(m_Provider, nullptr);
        SkarrowTests_ProbeTapjoyLink_AnswerConnect(m_Link, TapjoyText("success"), nullptr);
        // A fatal assertion inside a helper leaves only the helper. The calling test would
        // continue after a failure here.
        ASSERT_TRUE(Skarrow_TapjoyOfferProvider_IsConnected(m_Provider, nullptr));
        // Drops the AddHandlers and Init entries, so the caller begins with an empty record.
        TakeCalls();
    }
    int32_t Offers() const { return OfferListOps::Count(Skarrow_TapjoyOfferProvider_get_Offers(m_Provider, nullptr)); }

    LoopbackHttpServer m_Server;
    std::string m_Token = "tok-9";
    std::string m_Offers;
    SkarrowTests_ProbeOfferSettings_t* m_Settings = nullptr;
    SkarrowTests_ProbeTapjoyLink_t* m_Link = nullptr;
    Provider* m_Provider = nullptr;
};
} // namespace

// On the iPhone the provider never connects: each job fails on its first resumption.
TEST_F(TapjoyOfferProviderTest, OnTheIPhoneEveryJobFailsInTheNextFrame)
{
    // Replaces the Android number from SetUp and has to come before the jobs are started.
    SetRuntimePlatformForTests(8);
    Skarrow_TapjoyOfferProvider_ClaimCurrency(m_Provider, false, nullptr);
    Skarrow_TapjoyOfferProvider_RequestOffers(m_Provider, false, nullptr);
    // The calls themselves report nothing, even though the failure is certain. Callers get the
    // event from the frame after, in the order in which the jobs were started.
    EXPECT_EQ(TakeCalls(), "");
    RunFrames(1);
    EXPECT_EQ(TakeCalls(), "currencyFailed;offersFailed;");
    // State 3 is the failed state for the balance and the offers alike.
    EXPECT_EQ(Skarrow_TapjoyOfferProvider_get_BalanceState(m_Provider, nullptr), 3);
    EXPECT_EQ(Skarrow_TapjoyOfferProvider_get_OffersState(m_Provider, nullptr), 3);
    EXPECT_EQ(Offers(), 0);
    EXPECT_EQ(m_Server.RequestCount(), 0u);
}

// Balance 250, then the spend: the claim reports 250; the next claim within the interval after a
// successful one reports 0 without asking the network.
TEST_F(TapjoyOfferProviderTest, ABalanceSpentIsClaimedOnceAndTheIntervalAsksNothing)
{
    Skarrow_TapjoyOfferProvider_ClaimCurrency(m_Provider, false, nullptr);
    // A claim on an unconnected provider opens the connection itself, within the call. The balance
    // is not asked for until the connection is answered.
    EXPECT_EQ(TakeCalls(), "link:AddHandlers;link:Init(app-1,key-1,video-1);");
    EXPECT_TRUE(Skarrow_TapjoyOfferProvider_IsConnecting(m_Provider, nullptr));
    // Two frames pass without an answer. Had the waiting claim recorded anything in them, the next
    // comparison would show it.
    RunFrames(2);
    SkarrowTests_ProbeTapjoyLink_AnswerConnect(m_Link, TapjoyText("success"), nullptr);
    RunFrames(1);
    EXPECT_EQ(TakeCalls(), "link:GetCurrencyBalance;");
    SkarrowTests_ProbeTapjoyLink_AnswerBalance(m_Link, TapjoyText("250"), nullptr);
    RunFrames(1);
    // The whole balance is spent before anything is reported, so the claimed event follows only
    // once the spend has been answered.
    EXPECT_EQ(TakeCalls(), "link:SpendCurrency(250);");
    SkarrowTests_ProbeTapjoyLink_AnswerSpend(m_Link, TapjoyText("{}"), nullptr);
    EXPECT_EQ(TakeCalls(), "") << "an answer is acted on in the next frame";
    RunFrames(1);
    EXPECT_EQ(TakeCalls(), "claimed(250);");
    // The amount is back at 0 after the report, so the same 250 cannot be handed out a second
    // time.
    EXPECT_EQ(Skarrow_TapjoyOfferProvider_get_ClaimedAmount(m_Provider, nullptr), 0);

    Skarrow_TapjoyOfferProvider_ClaimCurrency(m_Provider, false, nullptr);
    // This answer comes inside the call, without a frame, unlike the first claim.
    EXPECT_EQ(TakeCalls(), "claimed(0);");
    RunFrames(2);
    EXPECT_EQ(TakeCalls(), "") << "nothing reached the network";
}

// A balance of 0, a negative one or letters is an answer (state 2) that leaves nothing to spend.
TEST_F(TapjoyOfferProviderTest, ABalanceOfZeroNegativeOrLettersClaimsZero)
{
    Connect();
    // One provider takes all three answers in turn, so each round also shows that the previous
    // claim has finished and left the way free for a new one.
    for (const char* answer : {"0", "-5", "letters"})
    {
        SCOPED_TRACE(answer);
        Skarrow_TapjoyOfferProvider_ClaimCurrency(m_Provider, true, nullptr);
        EXPECT_EQ(TakeCalls(), "link:GetCurrencyBalance;");
        // The second call neither asks the network again nor raises an event of its own. The
        // single claimed(0) at the end of the round belongs to the first claim.
        Skarrow_TapjoyOfferProvider_ClaimCurrency(m_Provider, true, nullptr);
        EXPECT_EQ(TakeCalls(), "") << "a second claim while one waits ends at once";
        SkarrowTests_ProbeTapjoyLink_AnswerBalance(m_Link, TapjoyText(answer), nullptr);
        // State and pending amount are read before any frame runs: the answer sets them directly,
        // and only the event waits for the next frame.
        EXPECT_EQ(Skarrow_TapjoyOfferProvider_get_BalanceState(m_Provider, nullptr), 2);
        EXPECT_EQ(Skarrow_TapjoyOfferProvider_get_PendingAmount(m_Provider, nullptr), 0);
        RunFrames(1);
        // No SpendCurrency entry stands before the event, since there is nothing to spend.
        EXPECT_EQ(TakeCalls(), "claimed(0);");
    }
}

// Two connection attempts add the handlers twice; Shutdown removes one copy, so the link still
// reaches the provider.
TEST_F(TapjoyOfferProviderTest, ShutdownRemovesOneCopyOfTheHandlers)
{
    Skarrow_TapjoyOfferProvider_Connect(m_Provider, nullptr);
    // The failed answer leaves the provider unconnected, which lets the second Connect start a
    // full new attempt, handlers included.
    SkarrowTests_ProbeTapjoyLink_AnswerConnect(m_Link, TapjoyText("fail"), nullptr);
    EXPECT_FALSE(Skarrow_TapjoyOfferProvider_IsConnected(m_Provider, nullptr));
    Skarrow_TapjoyOfferProvider_Connect(m_Provider, nullptr);
    Skarrow_TapjoyOfferProvider_Shutdown(m_Provider, nullptr);
    EXPECT_EQ(TakeCalls(),
              "link:AddHandlers;link:Init(app-1,key-1,video-1);link:AddHandlers;link:Init(app-1,key-1,video-1);"
              "link:RemoveHandlers;");
    // Two additions less one removal leave one handler, so an answer arriving after Shutdown still
    // changes the provider's connection.
    SkarrowTests_ProbeTapjoyLink_AnswerConnect(m_Link, TapjoyText("success"), nullptr);
    EXPECT_TRUE(Skarrow_TapjoyOfferProvider_IsConnected(m_Provider, nullptr));
}

// A token, then the signed offers request: the offers in range whose kind and category match are
// kept and reported fresh; within the interval the kept list comes again, cached, without a request.
TEST_F(TapjoyOfferProviderTest, OffersLoadSignedAndTheKeptListArrivesCachedWithinTheInterval)
{
    // Offer a sits on the upper bound with its kind and category in capitals, b is one above that
    // bound, c sits on the lower bound, and d has the wrong kind. Only a and c should be kept.
    m_Offers = "{\"offers\":[" + OfferJson("a", "10000", "T", "U") + "," + OfferJson("b", "10001", "t", "u") + "," +
               OfferJson("c", "10", "t", "u") + "," + OfferJson("d", "500", "x", "u") + "]}";
    // Marks the probe link as connected already, so the record shows the handlers being added but
    // no Init.
    m_Link->connected = true;
    Skarrow_TapjoyOfferProvider_RequestOffers(m_Provider, false, nullptr);
    ASSERT_TRUE(RunUntil([this] { return !SkarrowTestRecord::Calls().empty() &&
                                         SkarrowTestRecord::Calls().find("loaded") != std::string::npos; }))
        << SkarrowTestRecord::Calls();
    // In the statistics, 4 is the number of offers read and 2 the number kept. They are raised
    // before the loaded event, so waiting for "loaded" is enough to have both in the record.
    EXPECT_EQ(TakeCalls(), "link:AddHandlers;statistics(14,4,2);loaded(2,fresh);");
    EXPECT_EQ(TapjoyUtf8(Skarrow_TapjoyOfferProvider_get_Token(m_Provider, nullptr)), "tok-9");
    const OfferList* offers = Skarrow_TapjoyOfferProvider_get_Offers(m_Provider, nullptr);
    ASSERT_EQ(OfferListOps::Count(const_cast<OfferList*>(offers)), 2);
    EXPECT_EQ(TapjoyUtf8(Skarrow_TapjoyOffer_get_TextA(OfferListOps::Get(const_cast<OfferList*>(offers), 0), nullptr)), "a");
    EXPECT_EQ(TapjoyUtf8(Skarrow_TapjoyOffer_get_TextA(OfferListOps::Get(const_cast<OfferList*>(offers), 1), nullptr)), "c");

    const std::vector<LoopbackRequest> requests = m_Server.Requests();
    // Fatal, because the lines below index both requests.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].path, "/token");
    EXPECT_EQ(requests[1].path, "/offers");
    const std::string& query = requests[1].query;
    EXPECT_EQ(QueryValue(query, "token"), "tok-9");
    EXPECT_EQ(QueryValue(query, "app_id"), "app-1");
    EXPECT_EQ(QueryValue(query, "value"), "14");
    EXPECT_EQ(QueryValue(query, "page"), "1");
    // The time is chosen when the request is made, so the test takes it from the request and
    // computes the digest again with it. The signed text is the app id, two colons, the time, the
    // key and the secret, and any change in order or separators gives a different verifier.
    const std::string epoch = QueryValue(query, "timestamp");
    EXPECT_EQ(QueryValue(query, "verifier"), UpperHexSha256("app-1::" + epoch + ":key-1:s3cret"));
    EXPECT_EQ(query.find("s3cret"), std::string::npos) << "the secret signs the request, it is never sent";

    Skarrow_TapjoyOfferProvider_RequestOffers(m_Provider, false, nullptr);
    EXPECT_EQ(TakeCalls(), "loaded(2,cached);");
    RunFrames(2);
    // Still the token and the offers request of the first load. The cached list also arrived
    // inside the call, without waiting for a frame.
    EXPECT_EQ(m_Server.RequestCount(), 2u);
}

// The filter of the provider's settings: bounds 10 and 10,000 inclusive, kind and category compared
// without letter case; letters in the amount fail both bounds; a filter without one of its four
// entries keeps nothing.
TEST_F(TapjoyOfferProviderTest, TheFilterKeepsOffersWithinItsFourEntries)
{
    // "in" and "low" lie exactly on the two bounds and differ from the filter in letter case. Each
    // of the other four breaks one condition only: amount too high, amount not a number, wrong
    // kind, wrong category.
    const std::string json = "{\"offers\":[" + OfferJson("in", "10000", "T", "u") + "," +
                             OfferJson("over", "10001", "t", "u") + "," + OfferJson("letters", "ten", "t", "u") + "," +
                             OfferJson("low", "10", "t", "U") + "," + OfferJson("kind", "20", "v", "u") + "," +
                             OfferJson("category", "20", "t", "w") + "]}";
    OfferList* parsed = Skarrow_TapjoyOfferProvider_ParseOffersJson(TapjoyText(json), nullptr);
    ASSERT_EQ(OfferListOps::Count(parsed), 6) << "an amount of letters is still an offer";
    // Filters the same parsed list anew on each call and joins the ids of the kept offers in list
    // order. The filter entries are read from the settings each time, so a SetFilter between two
    // calls takes effect without a new load.
    const auto keptIds = [&] {
        OfferList* kept = Skarrow_TapjoyOfferProvider_FilterOffers(m_Provider, parsed, nullptr);
        std::string ids;
        for (int32_t i = 0; i < OfferListOps::Count(kept); ++i)
            ids += TapjoyUtf8(Skarrow_TapjoyOffer_get_TextA(OfferListOps::Get(kept, i), nullptr)) + ";";
        return ids;
    };
    EXPECT_EQ(keptIds(), "in;low;");
    for (int32_t missing = 1; missing <= 4; ++missing)
    {
        // Starts from the complete filter in every round, so exactly one entry is missing each
        // time.
        std::map<int32_t, std::string> entries{{1, "10"}, {2, "10000"}, {3, "t"}, {4, "u"}};
        entries.erase(missing);
        SetFilter(entries);
        EXPECT_EQ(keptIds(), "") << "without entry " << missing;
    }
}

// The offer would pass the full filter: 100 lies between 10 and 10,000, and t and u match. With
// entry 3 gone the load still reads it and reports its statistics (1 read, 0 kept), but then ends
// in the failed event instead of a loaded event with an empty list.
TEST_F(TapjoyOfferProviderTest, AFilterWithoutEntryThreeFailsTheLoad)
{
    SetFilter({{1, "10"}, {2, "10000"}, {4, "u"}});
    m_Offers = "{\"offers\":[" + OfferJson("a", "100", "t", "u") + "]}";
    m_Link->connected = true;
    Skarrow_TapjoyOfferProvider_RequestOffers(m_Provider, true, nullptr);
    ASSERT_TRUE(RunUntil([] { return SkarrowTestRecord::Calls().find("offersFailed") != std::string::npos; }));
    EXPECT_EQ(TakeCalls(), "link:AddHandlers;statistics(14,1,0);offersFailed;");
    EXPECT_EQ(Skarrow_TapjoyOfferProvider_get_OffersState(m_Provider, nullptr), 3);
    EXPECT_EQ(Offers(), 0);
}

// Without a configured secret the offers request is refused, never sent unsigned.
TEST_F(TapjoyOfferProviderTest, WithoutASigningSecretNoOffersRequestIsSent)
{
    // The provider already has this settings object from SetUp. Changing its field is enough,
    // because the secret is read when the request is to be signed.
    m_Settings->secret = TapjoyText("");
    m_Offers = "{\"offers\":[" + OfferJson("a", "100", "t", "u") + "]}";
    m_Link->connected = true;
    Skarrow_TapjoyOfferProvider_RequestOffers(m_Provider, true, nullptr);
    ASSERT_TRUE(RunUntil([] { return SkarrowTestRecord::Calls().find("offersFailed") != std::string::npos; }));
    // The token is fetched before signing is attempted, so the refusal comes between the two
    // requests and the load ends as failed.
    EXPECT_EQ(m_Server.RequestCount(), 1u) << "only the token";
    EXPECT_TRUE(m_Log.Contains("TapjoyOfferProvider: no signing secret is configured"));
}

// Key 8 ("rank") as the number 7 or the text 7 gives "7", letters give "0"; key 9 ("image") absent
// gives the empty text and null gives none; elements without a required text, with a text that is
// empty or no text at all, and elements that are no objects are skipped.
TEST_F(TapjoyOfferProviderTest, TheOfferListReadsItsOptionalKeysAndSkipsInvalidElements)
{
    // Nine elements, of which the first three are valid. The rest are an object with only an id,
    // an empty id, an id that is a number, and three elements that are no objects. One bad element
    // must not cost the valid ones their place.
    const std::string json = "{\"offers\":[" + OfferJson("number", "1", "t", "u", ",\"rank\":7") + "," +
                             OfferJson("text", "1", "t", "u", ",\"rank\":\"7\",\"image\":null") + "," +
                             OfferJson("letters", "1", "t", "u", ",\"rank\":\"seven\",\"image\":\"http://p\"") +
                             ",{\"id\":\"missing\"}," + OfferJson("", "1", "t", "u") + "," +
                             "{\"id\":5,\"type\":\"t\",\"amount\":\"1\",\"title\":\"x\",\"description\":\"x\","
                             "\"url\":\"x\",\"category\":\"u\"},7,\"text\",null]}";
    OfferList* parsed = Skarrow_TapjoyOfferProvider_ParseOffersJson(TapjoyText(json), nullptr);
    ASSERT_EQ(OfferListOps::Count(parsed), 3);
    // Both tables follow the order of the kept offers: "number", "text", "letters".
    const char* numbers[] = {"7", "7", "0"};
    // The first offer has no image key and gets the empty text. The second has a JSON null, which
    // gives a null string that TapjoyUtf8 shows as "null".
    const char* images[] = {"", "null", "http://p"};
    for (int32_t i = 0; i < 3; ++i)
    {
        Skarrow_TapjoyOffer_t* offer = OfferListOps::Get(parsed, i);
        EXPECT_EQ(TapjoyUtf8(Skarrow_TapjoyOffer_get_NumberText(offer, nullptr)), numbers[i]) << i;
        EXPECT_EQ(TapjoyUtf8(Skarrow_TapjoyOffer_get_TextH(offer, nullptr)), images[i]) << i;
    }
    // Texts that are no JSON, JSON whose top level is no object, and objects whose "offers" is
    // absent or no array all end as a list of 0 offers.
    for (const char* text : {"[1,2]", "\"offers\"", "not json", "", "{\"other\":[]}", "{\"offers\":{}}"})
        EXPECT_EQ(OfferListOps::Count(Skarrow_TapjoyOfferProvider_ParseOffersJson(TapjoyText(text), nullptr)), 0) << text;
    EXPECT_TRUE(m_Log.Contains("TapjoyOfferProvider: the offers response has no offer list"));
    // The inner reader passes a null list on as null, while ParseOffersJson gave a count of 0 for
    // every text above.
    EXPECT_EQ(Skarrow_TapjoyOfferProvider_ParseOfferList(nullptr, nullptr), nullptr);
}

// A new offer has no picture, so setting null first changes nothing. Of the first three calls only
// the second brings a different object and raises the event, and going back to null counts as a
// change again.
TEST_F(TapjoyOfferProviderTest, APictureChangeIsRaisedOnlyForADifferentObject)
{
    auto* offer = qorv::codegen::New<Skarrow_TapjoyOffer_t>(GameClass("TapjoyOffer"));
    Skarrow_TapjoyOffer_ctor(offer, TapjoyText("a"), TapjoyText("1"), TapjoyText("t"), TapjoyText("0"), TapjoyText("e"),
                             TapjoyText("f"), TapjoyText("d"), TapjoyText(""), TapjoyText("u"), nullptr);
    Skarrow_TapjoyOffer_add_PictureChanged(offer, SkarrowTests_OfferEventProbe_PictureChanged(TapjoyText("picture"), nullptr),
                                           nullptr);
    // Any engine object will do as the picture, since the setter only compares which object it is
    // given.
    QorvObject* first = NewObjectWith("PictureA", TestClass("CenteringProbe"));
    ASSERT_NE(first, nullptr);
    auto* picture = reinterpret_cast<VexelEngine_Object_t*>(first);
    Skarrow_TapjoyOffer_set_Picture(offer, nullptr, nullptr);
    Skarrow_TapjoyOffer_set_Picture(offer, picture, nullptr);
    Skarrow_TapjoyOffer_set_Picture(offer, picture, nullptr);
    EXPECT_EQ(TakeCalls(), "picture;");
    Skarrow_TapjoyOffer_set_Picture(offer, nullptr, nullptr);
    EXPECT_EQ(TakeCalls(), "picture;");
}

// The provider made without a link reaches the network through the offer-wall wrapper's events:
// its connect answer (here the iPhone bridge's, after the wrapper's own Init) sets the provider's
// connection; after Shutdown the wrapper's answers no longer reach it.
TEST_F(TapjoyOfferProviderTest, TheDefaultLinkHearsTheWrappersConnectAnswer)
{
    // The wrapper keeps its connection in static fields shared by all tests, so it is reset here
    // and again at the end.
    Skarrow_TapjoyPlugin_ResetForTests(nullptr);
    // A second provider beside the fixture's, because m_Provider is tied to the probe link and
    // would not hear the wrapper.
    auto* provider = qorv::codegen::New<Provider>(GameClass("TapjoyOfferProvider"));
    Skarrow_TapjoyOfferProvider_ctor(provider, nullptr);
    Skarrow_TapjoyOfferProvider_SetSettings(provider, &m_Settings->object, nullptr);
    Skarrow_TapjoyOfferProvider_Connect(provider, nullptr);
    EXPECT_TRUE(Skarrow_TapjoyOfferProvider_IsConnecting(provider, nullptr));

    // Android has no wrapper implementation here: the wrapper's connection stays under way. The
    // iPhone bridge answers instead once the wrapper may connect again.
    SetRuntimePlatformForTests(8);
    QorvClass* wrapper = GameClass("TapjoyPlugin");
    Skarrow_TapjoyPlugin_Statics(wrapper)->connectionState = 2;
    Skarrow_TapjoyPlugin_Init(TapjoyText("app-1"), TapjoyText("key-1"), TapjoyText("video-1"), nullptr);
    // The condition does work as well as checking: each round ends a turn of the bridge's run
    // loop, which lets the bridge's answer through, and RunUntil then runs a frame.
    ASSERT_TRUE(RunUntil([provider] { bridge::EndRunLoopTurn(); return Skarrow_TapjoyOfferProvider_IsConnected(provider, nullptr); }));

    Skarrow_TapjoyOfferProvider_Shutdown(provider, nullptr);
    // Calls the provider's handler directly to set it back to unconnected. Without this it would
    // still be connected from before, and the last expectation could not tell whether the
    // wrapper's next answer had reached it.
    Skarrow_TapjoyOfferProvider_OnConnect(provider, TapjoyText("fail"), nullptr);
    Skarrow_TapjoyPlugin_Statics(wrapper)->connectionState = 2;
    Skarrow_TapjoyPlugin_Init(TapjoyText("app-1"), TapjoyText("key-1"), TapjoyText("video-1"), nullptr);
    // A fixed number of rounds, since the test expects the provider not to change and there is no
    // event to wait for. The check that the wrapper is connected proves that an answer did come
    // within these rounds.
    for (int i = 0; i < 5; ++i)
    {
        bridge::EndRunLoopTurn();
        RunFrames(1);
    }
    EXPECT_TRUE(Skarrow_TapjoyPlugin_IsConnected(nullptr)) << "the wrapper connected again";
    EXPECT_FALSE(Skarrow_TapjoyOfferProvider_IsConnected(provider, nullptr)) << "no handler of the provider is left";
    Skarrow_TapjoyPlugin_ResetForTests(nullptr);
}
