// Signed requests to the social backend in the running engine against a loopback server with the
// tests' secret: the form with the nonce, the signature over nonce and values (a null value sent as
// ""), the payload between the markers, an answer without them, a transport error, an address that
// is not https, and a log that never holds identifiers in full.
#include <gtest/gtest.h>
#include <cctype>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Managed/Skarrow/Social/SocialBackendConfig.h"
#include "Managed/Skarrow/Social/SocialBackendRules.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/SocialRequest.h"
#include "SkarrowTests/SocialHandlers.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/WebServer/LoopbackHttpServer.h"

namespace
{
constexpr const char* kTestSecret = "social-test-secret";

std::string RequestText(QorvString* text)
{
    return text == nullptr ? "null" : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

// "a=1&b=%20x" as a map, with '+' and "%XX" decoded.
std::map<std::string, std::string> FormFields(const std::string& body)
{
    auto decode = [](const std::string& text) {
        std::string out;
        for (size_t i = 0; i < text.size(); ++i)
        {
            if (text[i] == '+')
                out += ' ';
            else if (text[i] == '%' && i + 2 < text.size())
            {
                out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
                i += 2;
            }
            else
                out += text[i];
        }
        return out;
    };
    std::map<std::string, std::string> fields;
    size_t start = 0;
    while (start <= body.size())
    {
        size_t end = body.find('&', start);
        if (end == std::string::npos)
            end = body.size();
        const std::string pair = body.substr(start, end - start);
        const size_t equals = pair.find('=');
        if (equals != std::string::npos)
            fields[decode(pair.substr(0, equals))] = decode(pair.substr(equals + 1));
        start = end + 1;
    }
    return fields;
}

class SocialRequestTest : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        SkarrowEngineTest::SetUp();
        SkarrowTestRecord::Calls().clear();
        m_Server.Route("/social/info", [this](const LoopbackRequest&, LoopbackResponse& response) {
            std::lock_guard<std::mutex> lock(m_Lock);
            response.status = m_Status;
            response.body = m_Body;
            response.headers.push_back({"Connection", "close"});
        });
        m_Server.Start();
        socialbackend::SetForTests(m_Server.Url("/social"), kTestSecret);
    }
    void TearDown() override
    {
        socialbackend::ResetForTests();
        SkarrowEngineTest::TearDown();
    }
    void Serve(int status, const std::string& body)
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Status = status;
        m_Body = body;
    }
    static QorvArray* Parts(const std::vector<const char*>& parts)
    {
        QorvArray* array = qorv::codegen::NewArray(qorv_defaults.stringClass, int32_t(parts.size()));
        for (size_t i = 0; i < parts.size(); ++i)
            qorv::codegen::ArrayElement<QorvString*>(array, int32_t(i)) =
                parts[i] == nullptr ? nullptr : qorv::codegen::NewString(parts[i]);
        return array;
    }
    // Runs the request's steps a frame apart until it ends (or ten seconds pass).
    static bool Run(Skarrow_SocialRequest_t* request)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (Skarrow_SocialRequest_MoveNext(request, nullptr))
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    static Skarrow_SocialRequest_t* Send(const char* path, const std::vector<const char*>& parts)
    {
        return Skarrow_SocialManager_SendRequest(qorv::codegen::NewString(path), Parts(parts),
                                                 SkarrowTests_SocialHandlers_Answer(nullptr),
                                                 reinterpret_cast<QorvObject*>(qorv::codegen::NewString("cb")),
                                                 nullptr);
    }

    LoopbackHttpServer m_Server;
    std::mutex m_Lock;
    int m_Status = 200;
    std::string m_Body;
};
} // namespace

// The request table: what the server answers and what the answer handler gets.
TEST_F(SocialRequestTest, AnswersReachTheHandlerOnce)
{
    struct Case
    {
        int status;
        std::string body;
        std::string calls;
    };
    const Case cases[] = {
        {200, "x<social>{\"id\":1}</social>y", "answerfalse:{\"id\":1}:cb;"},
        {200, "<SOCIAL></Social>", "answerfalse::cb;"},
        {200, "no markers at all", "answertrue:null:cb;"},
        {200, "<social>never closed", "answertrue:null:cb;"},
        {500, "<social>x</social>", "answertrue:null:cb;"},
    };
    for (const Case& c : cases)
    {
        Serve(c.status, c.body);
        SkarrowTestRecord::Calls().clear();
        LogCapture log;
        ASSERT_TRUE(Run(Send("/info", {"k", "v"}))) << c.body;
        EXPECT_EQ(SkarrowTestRecord::Calls(), c.calls) << c.body;
        EXPECT_EQ(log.Contains("SocialRequest: the exchange failed"), c.calls.find("true") != std::string::npos)
            << c.body;
    }
}

// The form holds the nonce, the signature and every pair in order; a null value is sent as "" with
// one error and the signature covers it; a pair without key is left out with an error.
TEST_F(SocialRequestTest, TheFormIsSignedOverTheNonceAndTheValues)
{
    Serve(200, "<social>ok</social>");
    LogCapture log;
    ASSERT_TRUE(Run(Send("/info", {"fb", "F123456789", "token", nullptr, nullptr, "dropped", "score", "42"})));
    EXPECT_EQ(SkarrowTestRecord::Calls(), "answerfalse:ok:cb;");
    EXPECT_TRUE(log.Contains("Social request: the value of token is null"));
    EXPECT_TRUE(log.Contains("Social request: the key of pair 2 is null"));
    const std::vector<LoopbackRequest> requests = m_Server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/social/info");
    const std::string& body = requests[0].body;
    EXPECT_LT(body.find("nonce="), body.find("sig=")) << body;
    EXPECT_LT(body.find("sig="), body.find("fb=")) << body;
    EXPECT_LT(body.find("fb="), body.find("token=")) << body;
    EXPECT_LT(body.find("token="), body.find("score=")) << body;
    std::map<std::string, std::string> fields = FormFields(body);
    EXPECT_EQ(fields.count("dropped"), 0u);
    EXPECT_EQ(fields["token"], "");
    ASSERT_EQ(fields["nonce"].size(), 36u) << fields["nonce"];
    const std::string signedText = fields["nonce"] + "F123456789" + "" + "42";
    EXPECT_EQ(fields["sig"], socialrules::Sign(std::u16string(signedText.begin(), signedText.end()), kTestSecret));
}

// The diagnostic text never holds the identifiers in full, nor the signature.
TEST_F(SocialRequestTest, TheLogMasksIdentifiers)
{
    Serve(200, "no markers");
    LogCapture log;
    Skarrow_SocialRequest_t* request = Send("/info", {"gc", "G:1000000001", "token", "5C1A7E00932BD461"});
    ASSERT_TRUE(Run(request));
    bool any = false;
    for (const CapturedLog& entry : log.Messages())
    {
        EXPECT_EQ(entry.message.find("G:1000000001"), std::string::npos) << entry.message;
        EXPECT_EQ(entry.message.find("5C1A7E00932BD461"), std::string::npos) << entry.message;
        EXPECT_EQ(entry.message.find("sig="), std::string::npos) << entry.message;
        any = any || entry.message.find("token=...D461") != std::string::npos;
    }
    EXPECT_TRUE(any) << "the masked token is in the exchange's log";
}

// An address that is not https (nor loopback) is refused without a request.
TEST_F(SocialRequestTest, APlainHttpAddressIsRefused)
{
    socialbackend::SetForTests("http://backend.example", kTestSecret);
    LogCapture log;
    ASSERT_TRUE(Run(Send("/info", {"k", "v"})));
    EXPECT_EQ(SkarrowTestRecord::Calls(), "answertrue:null:cb;");
    EXPECT_TRUE(log.Contains("SocialRequest: the backend address is not an https address: http://backend.example"));
    EXPECT_EQ(m_Server.RequestCount(), 0u);
    EXPECT_TRUE(socialbackend::IsAllowedAddress("https://social.example"));
    EXPECT_FALSE(socialbackend::IsAllowedAddress("https://"));
    EXPECT_FALSE(socialbackend::IsAllowedAddress("http://127.0.0.1.example.com"));
}

// Answer signatures: the expected one over the joined parts, compared without case; a wrong or
// missing one is refused.
TEST_F(SocialRequestTest, SignPartsAndTheSignatureCheck)
{
    QorvString* expected = Skarrow_SocialManager_SignParts(Parts({"7", "1", nullptr, "3"}), nullptr);
    EXPECT_EQ(std::string(RequestText(expected)), socialrules::Sign(u"713", kTestSecret));
    std::string upper = RequestText(expected);
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_TRUE(Skarrow_SocialManager_SameSignature(expected, qorv::codegen::NewString(upper.c_str()), nullptr));
    EXPECT_FALSE(Skarrow_SocialManager_SameSignature(
        expected, Skarrow_SocialManager_Sign(qorv::codegen::NewString("714"), nullptr), nullptr));
    EXPECT_FALSE(Skarrow_SocialManager_SameSignature(expected, nullptr, nullptr));
}
