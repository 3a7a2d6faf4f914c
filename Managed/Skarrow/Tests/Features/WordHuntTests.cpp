// The word hunt (WordHunt.decl) in the running engine against a loopback word service with the
// tests' secret: a correctly signed word is stored with its start date and days; a wrong
// signature, a short answer, a word with a digit, a lower-case word and one of 17 letters are
// refused and keep the old word; a build without a secret accepts nothing; two screens shown
// within two minutes after expiry make one request; the streak reward table clamps at its last
// entry; the request code's form.
#include <gtest/gtest.h>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Managed/Skarrow/Features/WordHuntConfig.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Skarrow/Clock.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/WordHunt.h"
#include "Skarrow/WordHuntDownload.h"
#include "Skarrow/WordHuntReward.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/WebServer/LoopbackHttpServer.h"
#include "Skarrow/GenericInstances.h"
#include "mscorlib/Action.h"
#include "mscorlib/DateTime.h"

namespace
{
constexpr const char* kTestSecret = "word-hunt-test-secret";
constexpr int64_t kTicksPerSecond = 10000000;
constexpr int64_t kTicksPerDay = 86400 * kTicksPerSecond;

std::string Utf8Of(QorvString* text)
{
    return text == nullptr ? "" : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

std::u16string Wide(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

System_DateTime_t UtcDate(int32_t year, int32_t month, int32_t day)
{
    System_DateTime_t date{};
    System_DateTime_ctor_Int32_Int32_Int32_Int32_Int32_Int32_System_DateTimeKind(&date, year, month, day, 0, 0, 0, 1,
                                                                                 nullptr);
    return date;
}

// The answer's fields for a word: id, word, year, signature, month 6, day 1, 00:00:00, days.
std::vector<std::u16string> AnswerFields(const std::string& word, const std::string& days)
{
    return {u"7", Wide(word), u"2026", u"", u"6", u"1", u"0", u"0", u"0", Wide(days)};
}

std::string Joined(const std::vector<std::u16string>& fields)
{
    std::string text;
    for (size_t i = 0; i < fields.size(); ++i)
        text += (i == 0 ? "" : ";") + std::string(fields[i].begin(), fields[i].end());
    return text;
}

class WordHuntTest : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        SkarrowEngineTest::SetUp();
        m_Server.Route("/word", [this](const LoopbackRequest& request, LoopbackResponse& response) {
            std::lock_guard<std::mutex> lock(m_Lock);
            const size_t at = request.body.find("code=");
            const std::string code = at == std::string::npos ? "" : request.body.substr(at + 5);
            response.status = m_Status;
            response.body = m_Answer(code);
            response.headers.push_back({"Connection", "close"});
        });
        m_Server.Start();
        wordhunt::SetForTests(m_Server.Url("/word"), kTestSecret);
        m_Profile = Skarrow_PlayerProfile_get_Instance(nullptr);
        Skarrow_PlayerProfile_SetDailyWord(m_Profile, qorv::codegen::NewString("OLD"), 1, nullptr);
        Skarrow_WordHunt_ForgetInstance(nullptr);
    }
    void TearDown() override
    {
        wordhunt::ResetForTests();
        Skarrow_WordHunt_ForgetInstance(nullptr);
        SkarrowEngineTest::TearDown();
    }
    // The service answers with these fields, signed for the request's code with the secret.
    void Serve(std::vector<std::u16string> fields, const std::string& secret = kTestSecret)
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Status = 200;
        m_Answer = [fields, secret](const std::string& code) {
            std::vector<std::u16string> signedFields = fields;
            if (signedFields.size() >= 10)
                signedFields[3] = Wide(wordhunt::Digest(signedFields, Wide(code), secret));
            return Joined(signedFields);
        };
    }
    void ServeStatus(int status)
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Status = status;
        m_Answer = [](const std::string&) { return std::string("no word"); };
    }
    // A word hunt in the scene; its Start fetches once the frame runs.
    Skarrow_WordHunt_t* NewHunt()
    {
        return reinterpret_cast<Skarrow_WordHunt_t*>(NewObjectWith("WordHunt", GameClass("WordHunt")));
    }
    // Runs one download's steps a frame apart until it ends (or ten seconds pass).
    static bool Run(Skarrow_WordHunt_t* hunt)
    {
        auto* routine = reinterpret_cast<Skarrow_WordHuntDownload_t*>(Skarrow_WordHunt_DownloadWord(hunt, nullptr));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (Skarrow_WordHuntDownload_MoveNext(routine, nullptr))
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    // Frames until the server has seen that many requests and the hunt's downloads have ended.
    void RunUntilRequests(size_t count)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (m_Server.RequestCount() < count && std::chrono::steady_clock::now() < deadline)
        {
            RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        for (int i = 0; i < 20; ++i)
            RunFrames(1);
    }
    std::string Word() const { return Utf8Of(m_Profile->key2); }

    LoopbackHttpServer m_Server;
    std::mutex m_Lock;
    int m_Status = 200;
    std::function<std::string(const std::string&)> m_Answer = [](const std::string&) { return std::string(); };
    Skarrow_PlayerProfile_t* m_Profile = nullptr;
};
} // namespace

// The answer table: which answers store their word (with its start date and days) and which are
// refused with the old word kept.
TEST_F(WordHuntTest, OnlyACorrectlySignedWordOfCapitalLettersIsStored)
{
    struct Case
    {
        const char* name;
        std::vector<std::u16string> fields;
        std::string secret;
        bool stored;
    };
    std::vector<std::u16string> shortAnswer = AnswerFields("WORD", "2");
    shortAnswer.pop_back();
    const Case cases[] = {
        {"signed", AnswerFields("WORD", "2"), kTestSecret, true},
        {"sixteen letters", AnswerFields("ABCDEFGHIJKLMNOP", "3"), kTestSecret, true},
        {"another secret", AnswerFields("WORD", "2"), "not the secret", false},
        {"nine fields", shortAnswer, kTestSecret, false},
        {"a digit", AnswerFields("W0RD", "2"), kTestSecret, false},
        {"seventeen letters", AnswerFields("ABCDEFGHIJKLMNOPQ", "2"), kTestSecret, false},
        {"lower case", AnswerFields("word", "2"), kTestSecret, false},
        {"empty word", AnswerFields("", "2"), kTestSecret, false},
        {"a space", AnswerFields("TWO WORDS", "2"), kTestSecret, false},
    };
    Skarrow_WordHunt_t* hunt = NewHunt();
    for (const Case& c : cases)
    {
        Skarrow_PlayerProfile_SetDailyWord(m_Profile, qorv::codegen::NewString("OLD"), 1, nullptr);
        m_Profile->key99 = UtcDate(2020, 1, 1);
        Serve(c.fields, c.secret);
        Skarrow_WordHunt_set_LastRequestTime(hunt, System_DateTime_get_MinValue(nullptr), nullptr);
        const size_t before = m_Server.RequestCount();
        LogCapture log;
        ASSERT_TRUE(Run(hunt)) << c.name;
        EXPECT_EQ(m_Server.RequestCount(), before + 1) << c.name;
        const std::string word(c.fields.size() > 1 ? std::string(c.fields[1].begin(), c.fields[1].end()) : "");
        EXPECT_EQ(Word(), c.stored ? word : "OLD") << c.name;
        EXPECT_EQ(log.Contains("WordHunt: the word service's answer is not signed for this request"), !c.stored)
            << c.name;
        if (c.stored)
        {
            EXPECT_EQ(m_Profile->key99.ticks, UtcDate(2026, 6, 1).ticks) << c.name;
            const int64_t days = std::stoll(std::string(c.fields[9].begin(), c.fields[9].end()));
            EXPECT_EQ(m_Profile->key4.ticks, UtcDate(2026, 6, 1).ticks + days * kTicksPerDay) << c.name;
        }
        else
            EXPECT_EQ(m_Profile->key99.ticks, UtcDate(2020, 1, 1).ticks) << c.name;
    }
    // The form carries the request code: four letters, the number, two letters.
    const std::vector<LoopbackRequest> requests = m_Server.Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().method, "POST");
    EXPECT_EQ(requests.back().body.rfind("code=", 0), 0u) << requests.back().body;
}

// A signature made for another request's code does not pass: each answer is valid only for the
// request that asked for it.
TEST_F(WordHuntTest, ASignatureForAnotherCodeIsRefused)
{
    std::vector<std::u16string> fields = AnswerFields("WORD", "2");
    fields[3] = Wide(wordhunt::Digest(fields, u"ABCD1EF", kTestSecret));
    QorvArray* array = qorv::codegen::NewArray(qorv_defaults.stringClass, int32_t(fields.size()));
    for (size_t i = 0; i < fields.size(); ++i)
        qorv::codegen::ArrayElement<QorvString*>(array, int32_t(i)) = qorv::codegen::NewString(
            std::string(fields[i].begin(), fields[i].end()).c_str());
    EXPECT_TRUE(Skarrow_WordHunt_VerifyResponse(array, qorv::codegen::NewString("ABCD1EF"), nullptr));
    EXPECT_FALSE(Skarrow_WordHunt_VerifyResponse(array, qorv::codegen::NewString("ABCD2EF"), nullptr));
    // The digest is compared without regard to case.
    std::string upper = std::string(fields[3].begin(), fields[3].end());
    for (char& c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    qorv::codegen::ArrayElement<QorvString*>(array, 3) = qorv::codegen::NewString(upper.c_str());
    EXPECT_TRUE(Skarrow_WordHunt_VerifyResponse(array, qorv::codegen::NewString("ABCD1EF"), nullptr));
    // A build without a secret accepts no answer, not even one signed with the empty secret.
    wordhunt::SetForTests(m_Server.Url("/word"), "");
    fields[3] = Wide(wordhunt::Digest(fields, u"ABCD1EF", ""));
    qorv::codegen::ArrayElement<QorvString*>(array, 3) =
        qorv::codegen::NewString(std::string(fields[3].begin(), fields[3].end()).c_str());
    EXPECT_FALSE(Skarrow_WordHunt_VerifyResponse(array, qorv::codegen::NewString("ABCD1EF"), nullptr));
}

// A transport failure keeps the old word; only a missing error text means success, an empty one
// is a failure.
TEST_F(WordHuntTest, AFailedRequestKeepsTheOldWord)
{
    ServeStatus(500);
    Skarrow_WordHunt_t* hunt = NewHunt();
    Skarrow_WordHunt_set_LastRequestTime(hunt, System_DateTime_get_MinValue(nullptr), nullptr);
    LogCapture log;
    ASSERT_TRUE(Run(hunt));
    EXPECT_EQ(Word(), "OLD");
    EXPECT_TRUE(log.Contains("WordHunt: the word request failed"));
    EXPECT_FALSE(Skarrow_WordHunt_RequestFailed(nullptr, nullptr));
    EXPECT_TRUE(Skarrow_WordHunt_RequestFailed(qorv::codegen::NewString(""), nullptr));
    EXPECT_TRUE(Skarrow_WordHunt_RequestFailed(qorv::codegen::NewString("500 Internal Server Error"), nullptr));
}

// Start fetches once; the two screens shown after expiry within two minutes of each other make one
// request; another screen's name checks nothing.
TEST_F(WordHuntTest, TwoScreensWithinTwoMinutesAfterExpiryMakeOneRequest)
{
    ServeStatus(500);
    Skarrow_PlayerProfile_SetDailyWord(m_Profile, qorv::codegen::NewString("OLD"), 0, nullptr);
    m_Profile->key4 = UtcDate(2020, 1, 1);
    Skarrow_WordHunt_t* hunt = NewHunt();
    RunUntilRequests(1);
    ASSERT_EQ(m_Server.RequestCount(), 1u) << "Start fetches the word";
    EXPECT_EQ(Skarrow_WordHunt_get_Instance(nullptr), hunt);

    // Two minutes and a second later the menu is shown: the word has expired.
    const System_DateTime_t now = Skarrow_Clock_get_UtcNow(nullptr);
    Skarrow_WordHunt_set_LastRequestTime(hunt, System_DateTime_t{now.ticks - 121 * kTicksPerSecond, now.kind, {}},
                                         nullptr);
    System_Action_1_String_t* shown =
        Skarrow_ScreenController_Statics(GameClass("ScreenController"))->screenShown;
    ASSERT_NE(shown, nullptr) << "Start subscribes to the shown screens";
    System_Action_1_Invoke_String(shown, qorv::codegen::NewString("SomeOtherScreen"), nullptr);
    RunFrames(3);
    EXPECT_EQ(Skarrow_WordHunt_get_RequestsStarted(hunt, nullptr), 1) << "another screen checks nothing";
    System_Action_1_Invoke_String(shown, qorv::codegen::NewString("MainMenu"), nullptr);
    System_Action_1_Invoke_String(shown, qorv::codegen::NewString("WordHuntPopup"), nullptr);
    RunUntilRequests(2);
    RunFrames(5);
    EXPECT_EQ(m_Server.RequestCount(), 2u);
    EXPECT_EQ(Skarrow_WordHunt_get_RequestsStarted(hunt, nullptr), 2);

    // While the word has time left, a screen starts nothing either.
    Skarrow_WordHunt_set_LastRequestTime(hunt, System_DateTime_get_MinValue(nullptr), nullptr);
    Skarrow_PlayerProfile_SetDailyWord(m_Profile, qorv::codegen::NewString("OLD"), 1, nullptr);
    m_Profile->key4 = System_DateTime_t{now.ticks + kTicksPerDay, now.kind, {}};
    Skarrow_WordHunt_OnScreenShown(hunt, qorv::codegen::NewString("MainMenu"), nullptr);
    RunFrames(5);
    EXPECT_EQ(Skarrow_WordHunt_get_RequestsStarted(hunt, nullptr), 2);
}

// The streak reward table: index 0 a box, 2 and 3 coins, 4 the larger box; 5 and 7 take the last
// entry; a negative index raises the runtime's index error.
TEST_F(WordHuntTest, TheRewardTableClampsAtItsLastEntry)
{
    struct Case
    {
        int32_t index;
        Skarrow_WordHuntReward_t reward;
    };
    const Case cases[] = {{0, {1, 0, 0}}, {1, {1, 0, 0}}, {2, {0, 1050, 0}}, {3, {0, 1500, 0}},
                          {4, {1, 0, 1}}, {5, {1, 0, 1}}, {7, {1, 0, 1}}};
    for (const Case& c : cases)
    {
        const Skarrow_WordHuntReward_t reward = Skarrow_WordHunt_GetReward(c.index, nullptr);
        EXPECT_EQ(reward.kind, c.reward.kind) << c.index;
        EXPECT_EQ(reward.amount, c.reward.amount) << c.index;
        EXPECT_EQ(reward.isSuper, c.reward.isSuper) << c.index;
    }
    EXPECT_EQ(RaisedBy([] { Skarrow_WordHunt_GetReward(-1, nullptr); }).rfind("System.IndexOutOfRangeException", 0),
              0u);
}

// The request code: four capital letters, 0 to 998 without leading zeros, two capital letters.
TEST_F(WordHuntTest, TheRequestCodeHasItsForm)
{
    for (int i = 0; i < 200; ++i)
    {
        const std::string code = Utf8Of(Skarrow_WordHunt_MakeRequestCode(nullptr));
        ASSERT_GE(code.size(), 7u) << code;
        ASSERT_LE(code.size(), 9u) << code;
        auto capital = [](char c) { return c >= 'A' && c <= 'Z'; };
        for (size_t k : {size_t(0), size_t(1), size_t(2), size_t(3), code.size() - 2, code.size() - 1})
            EXPECT_TRUE(capital(code[k])) << code;
        const std::string number = code.substr(4, code.size() - 6);
        for (char c : number)
            EXPECT_TRUE(c >= '0' && c <= '9') << code;
        EXPECT_TRUE(number == "0" || number[0] != '0') << code;
        EXPECT_LE(std::stoi(number), 998) << code;
    }
}
