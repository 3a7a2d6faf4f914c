// The online settings (OnlineSettings.decl): the typed getters, the cache file in the temporary
// user data folder of the game services' fixture, the signature rule and the acceptance of a
// downloaded text; then whole fetches in the running engine against a loopback settings server
// that signs its texts with the tests' own secret.
#include "mscorlib/DateTime.h"

#include <gtest/gtest.h>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cmath>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Data/EnumMapFormat.h"
#include "Managed/Skarrow/Http/OnlineSettingsFormat.h"
#include "Managed/Skarrow/Tests/GameServicesTest.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Runtime/Files/GuardedFile.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Utilities/Digest.h"
#include "Skarrow/DeviceUtility.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/OnlineSettings.h"
#include "SkarrowTests/GenericInstances.h"
#include "SkarrowTests/SettingsHandlers.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/WebServer/LoopbackHttpServer.h"

namespace
{
constexpr char kSecret[] = "signature secret of the settings tests";
constexpr char kCacheKey[] = "cache key of the settings tests";

using Settings = Skarrow_OnlineSettings_t;

// The signature the server writes: SHA-1 of the trimmed body and the secret, lower-case digits.
std::string SignatureOf(const std::string& body, const std::string& secret = kSecret)
{
    size_t begin = body.find_first_not_of(" \t\r\n");
    size_t end = body.find_last_not_of(" \t\r\n");
    const std::string trimmed = begin == std::string::npos ? "" : body.substr(begin, end - begin + 1);
    const std::string bytes = trimmed + secret;
    return ComputeSHA1Hex(bytes.data(), bytes.size()).c_str();
}

std::string Signed(const std::string& body, const std::string& lineBreak = "\n")
{
    return SignatureOf(body) + lineBreak + body;
}

std::string Utf8Of(QorvString* text)
{
    return enummaps::ToUtf8(qorv::codegen::StringView(text));
}

void UseTestSettings()
{
    Skarrow_OnlineSettings_set_SignatureSuffix(qorv::codegen::NewString(kSecret), nullptr);
    Skarrow_OnlineSettings_set_CacheKey(qorv::codegen::NewString(kCacheKey), nullptr);
}

// A new object as a new start of the game makes it: empty, then the cache file.
Settings* FreshSettings(QorvClass* klass)
{
    auto* made = qorv::codegen::New<Settings>(klass);
    Skarrow_OnlineSettings_ctor(made, nullptr);
    return made;
}

std::string CachePath()
{
    return Utf8Of(Skarrow_OnlineSettings_get_CachePath(nullptr));
}

// The verified payload of the cache file, empty when it does not verify.
std::vector<uint8_t> CachePayload()
{
    std::vector<uint8_t> payload;
    std::string error;
    const auto status = guarded::ReadGuardedFile(CachePath(), reinterpret_cast<const uint8_t*>(kCacheKey),
                                                 sizeof(kCacheKey) - 1, payload, error);
    EXPECT_EQ(status, guarded::ReadStatus::kVerified) << error;
    return payload;
}

class OnlineSettingsTest : public GameServicesTest
{
protected:
    void SetUp() override
    {
        GameServicesTest::SetUp();
        UseTestSettings();
    }
    Settings* Fresh() { return FreshSettings(GameClass("OnlineSettings")); }
    static void Set(Settings* settings, const char* key, const char* value)
    {
        Skarrow_OnlineSettings_SetValue(settings, Text(key), value != nullptr ? Text(value) : nullptr,
                                        nullptr);
    }
    static bool Has(Settings* settings, const char* key)
    {
        return Skarrow_OnlineSettings_HasKey(settings, Text(key), nullptr);
    }
    static std::string Value(Settings* settings, const char* key)
    {
        QorvObject* value = Skarrow_OnlineSettings_GetValue(settings, Text(key), nullptr, nullptr);
        return value == nullptr ? "<null>" : Utf8(reinterpret_cast<QorvString*>(value));
    }
    static size_t ErrorsNaming(const LogCapture& log, const std::string& key, const std::string& value)
    {
        size_t count = 0;
        for (const CapturedLog& entry : log.Messages())
            if (entry.type == kLogTypeError && entry.message.find(key) != std::string::npos &&
                entry.message.find(value) != std::string::npos)
                ++count;
        return count;
    }
};

// --- Getters -------------------------------------------------------------------------------------

// Each case stores one text and reads it with one getter: a converted value, or the default with
// exactly one error that names the key and the stored text.
TEST_F(OnlineSettingsTest, TypedGettersConvertInvariantTextsOrGiveTheDefaultWithOneError)
{
    struct Case
    {
        const char* value;
        char getter; // i int, l long, f float, d double, b bool
        double expected;
        bool error;
    };
    const Case cases[] = {
        {" 42 ", 'i', 42, false},
        {"-7", 'i', -7, false},
        {"+8", 'i', 8, false},
        {"4.2", 'i', -1, true},
        {"abc", 'i', -1, true},
        {"2147483648", 'i', -1, true},
        {"", 'i', -1, true},
        {"9000000000", 'l', 9e9, false},
        {"1,000.5", 'f', 1000.5, false},
        {" -2.5e3 ", 'f', -2500, false},
        {"4.2", 'f', 4.2f, false},
        {"1e39", 'f', -1, true},
        {"x1", 'f', -1, true},
        {"1e39", 'd', 1e39, false},
        {"true", 'b', 1, false},
        {"TRUE", 'b', 1, false},
        {" False ", 'b', 0, false},
        {"1", 'b', -1, true},
        {"yes", 'b', -1, true},
    };
    Settings* settings = Fresh();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.value) + " " + c.getter);
        Set(settings, "tuned", c.value);
        LogCapture log;
        double read = 0;
        QorvString* key = Text("tuned");
        switch (c.getter)
        {
        case 'i':
            read = Skarrow_OnlineSettings_GetInt(settings, key, -1, nullptr);
            break;
        case 'l':
            read = double(Skarrow_OnlineSettings_GetLong(settings, key, -1, nullptr));
            break;
        case 'f':
            read = Skarrow_OnlineSettings_GetFloat(settings, key, -1.0f, nullptr);
            EXPECT_EQ(float(read), float(c.expected));
            break;
        case 'd':
            read = Skarrow_OnlineSettings_GetDouble(settings, key, -1.0, nullptr);
            break;
        case 'b':
        {
            // The default is the other value of a bool, so that a fallback shows.
            const bool fallback = c.error ? true : c.expected == 0;
            read = Skarrow_OnlineSettings_GetBool(settings, key, fallback, nullptr) ? 1 : 0;
            if (c.error)
                read = read == 1 ? -1 : 0;
            break;
        }
        }
        if (c.getter != 'f')
        {
            EXPECT_EQ(read, c.expected);
        }
        EXPECT_EQ(log.Count(kLogTypeError), c.error ? 1u : 0u);
        if (c.error)
        {
            EXPECT_EQ(ErrorsNaming(log, "tuned", c.value), 1u);
        }
    }
}

// A missing key is not an error; a stored absent value is a key: GetValue gives it as it is and
// the typed getters fall back with an error.
TEST_F(OnlineSettingsTest, MissingKeysAndStoredAbsentValues)
{
    Settings* settings = Fresh();
    LogCapture log;
    EXPECT_FALSE(Has(settings, "missing"));
    EXPECT_EQ(Skarrow_OnlineSettings_GetInt(settings, Text("missing"), 5, nullptr), 5);
    EXPECT_TRUE(Skarrow_OnlineSettings_GetBool(settings, Text("missing"), true, nullptr));
    EXPECT_EQ(Value(settings, "missing"), "<null>");
    QorvObject* fallback = reinterpret_cast<QorvObject*>(Text("fallback"));
    EXPECT_EQ(Skarrow_OnlineSettings_GetValue(settings, Text("missing"), fallback, nullptr), fallback);
    EXPECT_EQ(log.Count(kLogTypeError), 0u);

    Set(settings, "absent", nullptr);
    EXPECT_TRUE(Has(settings, "absent"));
    EXPECT_EQ(Skarrow_OnlineSettings_GetValue(settings, Text("absent"), fallback, nullptr), nullptr)
        << "the stored value, not the default";
    QorvString* out = Text("before");
    EXPECT_TRUE(Skarrow_OnlineSettings_TryGetValue(settings, Text("absent"), &out, nullptr));
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(Skarrow_OnlineSettings_GetInt(settings, Text("absent"), 9, nullptr), 9);
    EXPECT_EQ(log.Count(kLogTypeError), 1u);
    EXPECT_EQ(Skarrow_OnlineSettings_GetInt(settings, nullptr, 3, nullptr), 3) << "a null key is missing";
}

// --- Cache file ----------------------------------------------------------------------------------

TEST_F(OnlineSettingsTest, TheCacheOfAnEmptySetIsEightBytesOfPayload)
{
    Settings* settings = Fresh();
    Skarrow_OnlineSettings_Save(settings, nullptr);
    EXPECT_EQ(CachePayload(), (std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 0, 0}));
}

// What was saved loads into a new object, its texts exact (an absent value as an empty text); a
// missing or damaged cache leaves the new object empty without a word.
TEST_F(OnlineSettingsTest, TheCacheLoadsIntoANewObjectAndADamagedOneIsIgnored)
{
    Settings* settings = Fresh();
    Set(settings, "speed", "12");
    Set(settings, "name", "Grüße [x]");
    Set(settings, "absent", nullptr);
    Skarrow_OnlineSettings_Save(settings, nullptr);
    std::vector<settingsformat::Entry> entries;
    const std::vector<uint8_t> payload = CachePayload();
    ASSERT_TRUE(settingsformat::DecodeCache(payload.data(), payload.size(), entries));
    EXPECT_EQ(entries.size(), 3u);

    Settings* loaded = Fresh();
    EXPECT_EQ(Value(loaded, "speed"), "12");
    EXPECT_EQ(Value(loaded, "name"), "Grüße [x]");
    EXPECT_EQ(Value(loaded, "absent"), "");

    // A block that promises more entries than it holds, under a valid digest.
    std::vector<uint8_t> cut = payload;
    cut.resize(cut.size() - 3);
    uint8_t digest[guarded::kDigestSize];
    guarded::ComputeDigest(reinterpret_cast<const uint8_t*>(kCacheKey), sizeof(kCacheKey) - 1, cut.data(),
                           cut.size(), digest);
    std::string error;
    ASSERT_TRUE(guarded::WriteGuardedFile(CachePath(), digest, cut.data(), cut.size(), error)) << error;
    LogCapture log;
    EXPECT_FALSE(Has(Fresh(), "speed"));
    std::remove(CachePath().c_str());
    EXPECT_FALSE(Has(Fresh(), "speed"));
    EXPECT_EQ(log.Count(kLogTypeError), 0u);
}

// --- Signature and acceptance --------------------------------------------------------------------

TEST_F(OnlineSettingsTest, TheSignatureCoversTheTrimmedBodyAndTheSecret)
{
    const std::string body = "[speed] 12\n[name] x";
    std::string upper = SignatureOf(body);
    for (char& c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    struct Case
    {
        std::string text;
        bool holds;
    };
    const Case cases[] = {
        {Signed(body), true},
        {upper + "\n" + body, true},
        {Signed(body, "\r\n"), true},
        {SignatureOf(body) + "\r\n  \t" + body + " \n", true},
        {"\n" + Signed(body), false},
        {SignatureOf(body) + body, false},
        {SignatureOf(body + "!") + "\n" + body, false},
        {SignatureOf(body, "another secret") + "\n" + body, false},
        {SignatureOf(body).substr(1) + "\n" + body, false},
        {"", false},
    };
    Settings* settings = Fresh();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        QorvString* text = qorv::codegen::NewString(c.text.c_str());
        EXPECT_EQ(Skarrow_OnlineSettings_VerifySignature(settings, text, nullptr), c.holds);
    }
}

// An accepted text replaces the whole set (a repeated key keeps its last value, a dropped key is
// gone) and is cached; a text that fails keeps the set and logs a fixed text that names neither the
// body nor the digest; the server's failure report is logged whole and changes nothing.
TEST_F(OnlineSettingsTest, AcceptedTextsReplaceTheSetAndFailedOnesKeepIt)
{
    Settings* settings = Fresh();
    const auto accept = [&](const std::string& text)
    { Skarrow_OnlineSettings_Accept(settings, qorv::codegen::NewString(text.c_str()), nullptr); };

    accept(Signed("[speed] 1\n[speed] 2\n[old] gone soon"));
    EXPECT_EQ(Value(settings, "speed"), "2");
    EXPECT_TRUE(Has(settings, "old"));
    EXPECT_EQ(Utf8(Skarrow_OnlineSettings_get_LastSignature(settings, nullptr)),
              SignatureOf("[speed] 1\n[speed] 2\n[old] gone soon"));
    EXPECT_EQ(Value(Fresh(), "speed"), "2") << "cached";

    accept(Signed("[speed] 3"));
    EXPECT_FALSE(Has(settings, "old")) << "replaced whole, never merged";

    LogCapture log;
    const std::string forged = "[speed] 99 secret-body-text";
    accept(SignatureOf("[speed] 3") + "\n" + forged);
    EXPECT_EQ(Value(settings, "speed"), "3");
    ASSERT_EQ(log.Count(kLogTypeError), 1u);
    const std::string& line = log.Messages().front().message;
    EXPECT_NE(line.find("signature check"), std::string::npos) << line;
    EXPECT_EQ(line.find("secret-body-text"), std::string::npos) << line;
    std::string expected = SignatureOf(forged);
    for (char& c : expected)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(line.find(expected), std::string::npos) << line;
    EXPECT_EQ(line.find(SignatureOf(forged)), std::string::npos) << line;

    log.Clear();
    accept("#SETTINGS-FAILURE# maintenance");
    EXPECT_EQ(Value(settings, "speed"), "3");
    EXPECT_TRUE(log.Contains("#SETTINGS-FAILURE# maintenance"));

    // A first line break at the start, or none at all: no signature line.
    for (const std::string& text : {"\n" + Signed("[speed] 4"), std::string("[speed] 4")})
    {
        accept(text);
        EXPECT_EQ(Skarrow_OnlineSettings_get_LastSignature(settings, nullptr), nullptr) << text;
        EXPECT_EQ(Value(settings, "speed"), "3") << text;
    }
}

// With no signing key (the build's default) the body's digest alone is no proof: no download is
// taken, signed or not, the cached set stays, and the reason is logged once.
TEST_F(OnlineSettingsTest, WithoutASigningKeyNoDownloadedTextIsTakenAndTheReasonIsLoggedOnce)
{
    Settings* settings = Fresh();
    Set(settings, "speed", "3");
    Skarrow_OnlineSettings_Save(settings, nullptr);
    Skarrow_OnlineSettings_set_SignatureSuffix(qorv::codegen::NewString(""), nullptr);
    Skarrow_OnlineSettings_Statics(GameClass("OnlineSettings"))->noSigningKeyLogged = false;
    LogCapture log;
    const auto unkeyed = [](const std::string& body)
    {
        const std::string digest = ComputeSHA1Hex(body.data(), body.size()).c_str();
        return digest + "\n" + body;
    };
    for (const std::string& text : {unkeyed("[speed] 9"), Signed("[speed] 8"), Signed("[speed] 7", "\r\n")})
    {
        Skarrow_OnlineSettings_Accept(settings, qorv::codegen::NewString(text.c_str()), nullptr);
        EXPECT_FALSE(Skarrow_OnlineSettings_VerifySignature(settings, qorv::codegen::NewString(text.c_str()), nullptr));
        EXPECT_EQ(Value(settings, "speed"), "3") << text;
    }
    EXPECT_EQ(Value(Fresh(), "speed"), "3") << "the cache is kept";
    ASSERT_EQ(log.Count(kLogTypeError), 1u);
    EXPECT_NE(log.Messages().front().message.find("no settings signing key"), std::string::npos);
    UseTestSettings();
    Skarrow_OnlineSettings_Accept(settings, qorv::codegen::NewString(Signed("[speed] 6").c_str()), nullptr);
    EXPECT_EQ(Value(settings, "speed"), "6") << "a configured key takes signed downloads again";
}

// --- Address -------------------------------------------------------------------------------------

TEST_F(OnlineSettingsTest, QueryValuesArePercentEncoded)
{
    struct Case
    {
        std::u16string value;
        const char* encoded;
    };
    const Case cases[] = {{u"en-US", "en-US"},           {u"-5.5", "-5.5"},
                          {u"a b&c=d", "a%20b%26c%3Dd"}, {u"1.2+build/7", "1.2%2Bbuild%2F7"},
                          {u"\u00fc~_", "%C3%BC~_"},     {u"", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(settingsformat::PercentEncode(c.value), c.encoded);

    Skarrow_OnlineSettings_set_ServerAddress(Text("http://settings.invalid"), nullptr);
    const std::string address = Utf8(Skarrow_OnlineSettings_BuildAddress(Fresh(), nullptr));
    const std::string lead = "http://settings.invalid/settings/v1/skarrow?locale=" +
                             settingsformat::PercentEncode(qorv::codegen::StringView(
                                 Skarrow_DeviceUtility_GetLocaleIdentifier(nullptr))) +
                             "&tz=";
    EXPECT_EQ(address.substr(0, lead.size()), lead);
    const std::string query = address.substr(address.find('?') + 1);
    for (char c : query)
        EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) ||
                    std::string("-._~%=&").find(c) != std::string::npos)
            << query;
}
} // namespace

// --- Fetches in the running engine ---------------------------------------------------------------

namespace
{
class OnlineSettingsFetchTest : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        SkarrowEngineTest::SetUp();
        SkarrowTestRecord::Calls().clear();
        UseTestSettings();
        m_Server.Route("/settings/v1/skarrow",
                       [this](const LoopbackRequest&, LoopbackResponse& response)
                       {
                           std::lock_guard<std::mutex> lock(m_Lock);
                           response.status = m_Status;
                           response.body = m_Body;
                           response.headers.push_back({"Connection", "close"});
                       });
        m_Server.Start();
        Skarrow_OnlineSettings_set_ServerAddress(qorv::codegen::NewString(m_Server.Url("").c_str()), nullptr);
        m_Settings = Skarrow_OnlineSettings_get_Instance(nullptr);
        m_Settings->FetchCompleted = SkarrowTests_SettingsHandlers_Fetched(nullptr);
        Skarrow_OnlineSettings_add_Updated(m_Settings, SkarrowTests_SettingsHandlers_Updated(nullptr),
                                           nullptr);
    }

    void Serve(int status, const std::string& body)
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Status = status;
        m_Body = body;
    }
    // Runs frames until the fetch is over (or ten seconds pass), then one more for the host's
    // destruction.
    bool FetchAndWait()
    {
        Skarrow_OnlineSettings_Fetch(m_Settings, nullptr);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (Skarrow_OnlineSettings_get_IsFetching(m_Settings, nullptr))
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        RunFrames(1);
        return true;
    }
    bool Has(const char* key) const
    {
        return Skarrow_OnlineSettings_HasKey(m_Settings, qorv::codegen::NewString(key), nullptr);
    }
    static const std::string& Calls() { return SkarrowTestRecord::Calls(); }

    LoopbackHttpServer m_Server;
    std::mutex m_Lock;
    int m_Status = 200;
    std::string m_Body;
    Settings* m_Settings = nullptr;
};

// A signed text is accepted and cached, and a new start reads it from the cache; the hidden host
// is gone once the fetch is over; the request carries the percent-encoded query.
TEST_F(OnlineSettingsFetchTest, ASignedTextIsAcceptedCachedAndReadAgainFromTheCache)
{
    Serve(200, Signed("[speed] 12\n[name] runner"));
    ASSERT_TRUE(FetchAndWait());
    EXPECT_EQ(Calls(), "fetched1;updated;");
    EXPECT_EQ(Skarrow_OnlineSettings_GetInt(m_Settings, qorv::codegen::NewString("speed"), 0, nullptr), 12);
    EXPECT_EQ(CountGameObjectsNamed("OnlineSettingsFetch"), 0);
    Settings* restarted = FreshSettings(GameClass("OnlineSettings"));
    EXPECT_EQ(Skarrow_OnlineSettings_GetInt(restarted, qorv::codegen::NewString("speed"), 0, nullptr), 12);

    ASSERT_EQ(m_Server.RequestCount(), 1u);
    const LoopbackRequest request = m_Server.Requests().front();
    EXPECT_EQ(request.method, "GET");
    const std::string locale = "locale=" + settingsformat::PercentEncode(qorv::codegen::StringView(
                                               Skarrow_DeviceUtility_GetLocaleIdentifier(nullptr)));
    EXPECT_EQ(request.query.substr(0, locale.size() + 4), locale + "&tz=") << request.query;
}

// The answer decides what FetchCompleted gets: a server error gives false, a text that fails its
// check gives true; either way Updated is raised and the set stays as it was. A later download that
// drops a key removes it.
TEST_F(OnlineSettingsFetchTest, FailedFetchesKeepTheSetAndStillRaiseUpdated)
{
    Serve(200, Signed("[speed] 12\n[old] 1"));
    ASSERT_TRUE(FetchAndWait());
    struct Case
    {
        int status;
        std::string body;
        const char* calls;
    };
    const Case cases[] = {{500, "broken", "fetched0;updated;"},
                          {200, SignatureOf("[speed] 12") + "\n[speed] 99", "fetched1;updated;"},
                          {200, "\n" + Signed("[speed] 98"), "fetched1;updated;"},
                          {200, "#SETTINGS-FAILURE#", "fetched1;updated;"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.body);
        SkarrowTestRecord::Calls().clear();
        Serve(c.status, c.body);
        ASSERT_TRUE(FetchAndWait());
        EXPECT_EQ(Calls(), c.calls);
        EXPECT_EQ(Skarrow_OnlineSettings_GetInt(m_Settings, qorv::codegen::NewString("speed"), 0, nullptr),
                  12);
        EXPECT_TRUE(Has("old"));
    }
    Serve(200, Signed("[speed] 13"));
    ASSERT_TRUE(FetchAndWait());
    EXPECT_FALSE(Has("old"));
    EXPECT_EQ(Skarrow_OnlineSettings_GetInt(m_Settings, qorv::codegen::NewString("speed"), 0, nullptr), 13);
}

TEST_F(OnlineSettingsFetchTest, TwoFetchesInOneFrameMakeOneRequest)
{
    Serve(200, Signed("[speed] 12"));
    Skarrow_OnlineSettings_Fetch(m_Settings, nullptr);
    EXPECT_TRUE(Skarrow_OnlineSettings_get_IsFetching(m_Settings, nullptr));
    ASSERT_TRUE(FetchAndWait());
    EXPECT_EQ(m_Server.RequestCount(), 1u);
    EXPECT_EQ(Calls(), "fetched1;updated;");
    EXPECT_EQ(CountGameObjectsNamed("OnlineSettingsFetch"), 0);
}
// A fetch whose hidden host is destroyed from outside never ends by itself; the next Fetch starts
// a new one instead of waiting for it forever.
TEST_F(OnlineSettingsFetchTest, AFetchWhoseHostWasDestroyedDoesNotBlockTheNext)
{
    Serve(200, Signed("[speed] 12"));
    Skarrow_OnlineSettings_Fetch(m_Settings, nullptr);
    Object* host = Native(reinterpret_cast<QorvObject*>(m_Settings->fetchHost));
    ASSERT_NE(host, nullptr);
    DestroyObjectImmediate(host);
    EXPECT_TRUE(Skarrow_OnlineSettings_get_IsFetching(m_Settings, nullptr));
    ASSERT_TRUE(FetchAndWait());
    EXPECT_EQ(Calls(), "fetched1;updated;");
    EXPECT_FALSE(Skarrow_OnlineSettings_get_IsFetching(m_Settings, nullptr));
    EXPECT_TRUE(Has("speed"));
}
// A FetchCompleted handler that raises does not leave the fetch running: Updated is raised, the
// host goes, and the next fetch starts.
TEST_F(OnlineSettingsFetchTest, AHandlerThatRaisesStillEndsTheFetch)
{
    Serve(200, Signed("[speed] 12"));
    m_Settings->FetchCompleted = SkarrowTests_SettingsHandlers_FetchedRaises(nullptr);
    {
        LogCapture quiet;
        ASSERT_TRUE(FetchAndWait());
    }
    EXPECT_EQ(Calls(), "raised;updated;");
    EXPECT_EQ(CountGameObjectsNamed("OnlineSettingsFetch"), 0);
    m_Settings->FetchCompleted = SkarrowTests_SettingsHandlers_Fetched(nullptr);
    SkarrowTestRecord::Calls().clear();
    ASSERT_TRUE(FetchAndWait());
    EXPECT_EQ(Calls(), "fetched1;updated;");
    EXPECT_EQ(m_Server.RequestCount(), 2u);
}
} // namespace
