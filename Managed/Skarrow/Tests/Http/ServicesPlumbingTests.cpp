// The game's services plumbing in the running engine: number, random, colour and text utilities,
// the request factory with its client context and tags, the JSON post against a loopback server
// and the analytics client facade over the recording analytics bridge.
#include "mscorlib/DateTime.h"
#include "mscorlib/TimeSpan.h"

#include <gtest/gtest.h>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Managed/Skarrow/Http/HostBackoffTable.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Platform/Analytics/AnalyticsBridge.h"
#include "Skarrow/AnalyticsClient.h"
#include "Skarrow/GenericInstances.h"
#include "VexelEngine/GenericInstances.h"
#include "Skarrow/HttpHeaders.h"
#include "Skarrow/HttpRequest.h"
#include "Skarrow/HttpRequestExtensions.h"
#include "Skarrow/JsonApiCall.h"
#include "Skarrow/JsonApiClient.h"
#include "Skarrow/JsonApiError.h"
#include "Skarrow/JsonApiResult.h"
#include "Skarrow/JsonObject.h"
#include "Skarrow/MiscUtil.h"
#include "Skarrow/NumberUtil.h"
#include "Skarrow/RandomUtil.h"
#include "Skarrow/RequestFactory.h"
#include "Skarrow/StringUtil.h"
#include "SkarrowTests/ServicesHandlers.h"
#include "TestSupport/WebServer/LoopbackHttpServer.h"
#include "VexelEngine/PlayerPrefs.h"
#include "VexelEngine/Application.h"
#include "Skarrow/HttpResponse.h"
#include "Skarrow/JsonApiDone.h"
#include "VexelEngine/Color.h"
#include "VexelEngine/Color32.h"

namespace ServicesPlumbingTestSupport
{
// A null string becomes "(null)", so an expectation of "" holds for a real empty string and fails
// for a null one. It also keeps null away from StringView.
std::string Utf8(QorvString* text)
{
    return text == nullptr ? std::string("(null)")
                           : qorv::utils::StringUtils::Utf16ToUtf8(qorv::codegen::StringView(text));
}

// Goes through c_str(), so the managed string ends at the first zero byte of the text.
QorvString* Text(const std::string& text)
{
    return qorv::codegen::NewString(text.c_str());
}

// The array is exactly as long as the list and keeps its order. The tag test relies on that order:
// it checks which tags were taken before a refused one and which came after it.
QorvArray* Texts(std::initializer_list<const char*> texts)
{
    QorvArray* array = qorv::codegen::NewArray(qorv_defaults.stringClass, int32_t(texts.size()));
    int32_t i = 0;
    for (const char* text : texts)
        qorv::codegen::ArrayElement<QorvString*>(array, i++) = Text(text);
    return array;
}

// Reads the value back from the request's own headers, so it shows what the factory or a setter
// put there without sending anything.
std::string Header(Skarrow_HttpRequest_t* request, const char* name)
{
    return Utf8(Skarrow_HttpHeaders_Get_String(request->headers, Text(name), nullptr));
}

// Only the offset varies. All the texts are filled in, because an empty one is a reason for
// refusal too, and a refused call must be the fault of the offset alone. The context is static and
// outlives the test that set it.
void SetContext(float offset)
{
    Skarrow_RequestFactory_SetClientContextValues(Text("skarrow"), Text("1.2.3"), Text("ios"), Text("\"Phone\""),
                                                  Text("ios"), Text("17.1"), Text("de"), Text("AT"), offset, nullptr);
}
// The tests sit in the helpers' namespace, so its helpers hide those of other test files built
// in the same batch.

class ServicesPlumbing : public SkarrowEngineTest
{
protected:
    // The backoff table, the call record and the bridge record are reached through static
    // functions, so entries of an earlier test would still be there. They are emptied after the
    // base class has set up the engine and before the test body runs.
    void SetUp() override
    {
        SkarrowEngineTest::SetUp();
        HostBackoffTable::Shared().Clear();
        SkarrowTestRecord::Calls().clear();
        AnalyticsBridgeRecord::Clear();
    }
    // Empties the backoff table again, so that hosts which failed here, such as the closed port of
    // the JSON test, leave no entry for tests of other fixtures.
    void TearDown() override
    {
        HostBackoffTable::Shared().Clear();
        SkarrowEngineTest::TearDown();
    }
    // Counts messages, not occurrences: a message that holds the text twice counts once. The log
    // grows through the whole test, so a test that wants a count for one step clears m_Log first.
    size_t CountLogged(const std::string& text) const
    {
        size_t count = 0;
        for (const CapturedLog& entry : m_Log.Messages())
            count += entry.message.find(text) != std::string::npos ? 1 : 0;
        return count;
    }
    // Returns nothing when time runs out; the expectation after the call is what fails then. The
    // condition is checked before the first frame, so one that already holds runs no frame at all.
    static void RunUntil(const std::function<bool()>& done, double seconds)
    {
        // The steady clock does not jump when the system time is changed, so the limit stays as
        // long as asked.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done() && std::chrono::steady_clock::now() < deadline)
        {
            RunFrames(1);
            // The pause gives the server's side time to work between frames and keeps the loop
            // from spinning.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
};

// Halves go to the even neighbour: 0.5 to 0, 1.5 to 2 and 2.5 back to 2. Every half in the table
// is exact in a float, so the results can be compared without a tolerance. For -0.4 either zero
// passes, since -0.0f equals 0.0f.
TEST_F(ServicesPlumbing, RoundHalfToEvenAndOrdinalsFollowTheirTables)
{
    const std::pair<float, float> rounding[] = {{0.5f, 0.0f},  {1.5f, 2.0f},  {-1.5f, -2.0f}, {2.5f, 2.0f},
                                                {3.5f, 4.0f},  {-2.5f, -2.0f}, {2.4f, 2.0f},  {-2.6f, -3.0f},
                                                {2.6f, 3.0f},  {-0.4f, -0.0f}};
    for (const auto& [x, expected] : rounding)
        EXPECT_EQ(Skarrow_NumberUtil_RoundHalfToEven(x, nullptr), expected) << x;
    EXPECT_EQ(Skarrow_NumberUtil_RoundToMultiple(7.5f, 5.0f, nullptr), 10.0f) << "1.5 steps go to 2";
    EXPECT_EQ(Skarrow_NumberUtil_RoundToMultiple(12.5f, 5.0f, nullptr), 10.0f) << "2.5 steps go to 2";
    // 13 / 5 is 2.6 steps, which rounds to 3, and 3 * 5 gives 15.
    EXPECT_EQ(Skarrow_NumberUtil_RoundToMultipleInt(13.0f, 5.0f, nullptr), 15);
    // The value comes first, then the bounds. The lower bound itself is outside: 3 is not between
    // 3 and 5, but 4 is.
    EXPECT_FALSE(Skarrow_NumberUtil_IsBetween(3, 3, 5, nullptr));
    EXPECT_TRUE(Skarrow_NumberUtil_IsBetween(4, 3, 5, nullptr));

    // The last two digits count before the last one: 111 ends in 11 and takes "th", while 101 ends
    // in 01 and takes "st". Zero and negative numbers stay plain digits without a suffix.
    const std::pair<int32_t, const char*> ordinals[] = {
        {1, "1st"},    {2, "2nd"},    {3, "3rd"},     {4, "4th"},     {11, "11th"}, {12, "12th"}, {13, "13th"},
        {21, "21st"},  {22, "22nd"},  {23, "23rd"},   {101, "101st"}, {111, "111th"}, {112, "112th"},
        {0, "0"},      {-3, "-3"}};
    for (const auto& [n, expected] : ordinals)
        EXPECT_EQ(Utf8(Skarrow_NumberUtil_ToOrdinal(n, nullptr)), expected) << n;
}

// The draws are random, so the loop checks bounds over 200 rounds instead of exact values.
TEST_F(ServicesPlumbing, RandomRangesStayInsideTheirBounds)
{
    for (int i = 0; i < 200; ++i)
    {
        // The bounds come in the wrong order on purpose: 5 and 2 must act as 2 and 5. The upper
        // one is excluded, which leaves 2, 3 and 4.
        const int32_t swapped = Skarrow_RandomUtil_RangeInt_Int32_Int32(5, 2, nullptr);
        EXPECT_GE(swapped, 2);
        EXPECT_LT(swapped, 5);
        const float value = Skarrow_RandomUtil_Range_Single_Single(-1.0f, 3.0f, nullptr);
        EXPECT_GE(value, -1.0f);
        EXPECT_LT(value, 3.0f);
        // The second argument is a fraction of the first: 10 varied by 0.1 may move by 1 either
        // way, so 9 to 11. Both ends are allowed here, unlike in the ranges above.
        const float varied = Skarrow_RandomUtil_Vary(10.0f, 0.1f, nullptr);
        EXPECT_GE(varied, 9.0f);
        EXPECT_LE(varied, 11.0f);
    }
    EXPECT_EQ(Skarrow_RandomUtil_RangeInt_Int32_Int32(4, 4, nullptr), 4) << "an empty range gives its bound";
    // At a chance of 1 or below 0 the outcome must not depend on the draw, so one call of each is
    // enough.
    EXPECT_TRUE(Skarrow_RandomUtil_Chance(1.0f, nullptr));
    EXPECT_FALSE(Skarrow_RandomUtil_Chance(-0.1f, nullptr));
    // The integer form of the process-wide engine range keeps its own overload.
    const int32_t engine = Skarrow_RandomUtil_Range_Int32_Int32(7, 3, nullptr);
    // This overload takes swapped bounds as well: 7 and 3 give a value from 3 to 6.
    EXPECT_GE(engine, 3);
    EXPECT_LT(engine, 7);
}

TEST_F(ServicesPlumbing, TextsOfDurationsColoursAndSpaces)
{
    // A TimeSpan tick is 100 nanoseconds, so ten million of them make a second.
    constexpr int64_t kSecond = 10000000;
    // At most the two largest units are shown and the rest is cut off, not rounded. 26 hours and
    // 120 seconds are 1 day, 2 hours and 2 minutes, and the minutes drop out of "1d 2h". The
    // second unit stays even when it is zero, as in "1h 0m"; half a second and negative spans give
    // "0s".
    const std::pair<int64_t, const char*> durations[] = {{0, "0s"},
                                                        {-5 * kSecond, "0s"},
                                                        {59 * kSecond, "59s"},
                                                        {kSecond / 2, "0s"},
                                                        {61 * kSecond, "1m 1s"},
                                                        {3600 * kSecond, "1h 0m"},
                                                        {(26 * 3600 + 120) * kSecond, "1d 2h"}};
    for (const auto& [ticks, expected] : durations)
    {
        System_TimeSpan_t span{};
        span._ticks = ticks;
        EXPECT_EQ(Utf8(Skarrow_MiscUtil_FormatDuration(span, nullptr)), expected) << ticks;
    }

    // Each channel tests something: 8 needs a leading zero to become "08", 171 is 10 * 16 + 11 and
    // so "AB", and the alpha of 3 must not appear in the text.
    ColorRGBA32 bytes;
    bytes.r = 255;
    bytes.g = 8;
    bytes.b = 171;
    bytes.a = 3;
    EXPECT_EQ(Utf8(Skarrow_MiscUtil_ColorToHex_VexelEngine_Color32(bytes, nullptr)), "#FF08AB");
    ColorRGBAf parsed;
    // A '#' at either end is dropped and both letter cases are read.
    EXPECT_TRUE(Skarrow_MiscUtil_TryParseHexColor(Text("#ff08AB#"), &parsed, nullptr));
    // The channels went to floats and back: 8 became about 0.031 and must return as 08, so a
    // conversion that loses a step would show here.
    EXPECT_EQ(Utf8(Skarrow_MiscUtil_ColorToHex_VexelEngine_Color(parsed, nullptr)), "#FF08AB");
    // Six digits carry no alpha, so the parser has to fill in full opacity itself.
    EXPECT_FLOAT_EQ(parsed.a, 1.0f);
    // Despite the "Try" in its name the parser raises on malformed text. rfind with position 0
    // matches at the start of the string only, so this compares the exception type and leaves the
    // message open. The same form is used further down.
    EXPECT_EQ(RaisedBy([&] { Skarrow_MiscUtil_TryParseHexColor(Text("#12"), &parsed, nullptr); })
                  .rfind("System.ArgumentOutOfRangeException", 0),
              0u);
    // Six characters long, so the length is accepted and it is the letter z that fails.
    EXPECT_EQ(RaisedBy([&] { Skarrow_MiscUtil_TryParseHexColor(Text("zz0000"), &parsed, nullptr); })
                  .rfind("System.FormatException", 0),
              0u);

    EXPECT_EQ(Utf8(Skarrow_StringUtil_CollapseSpaces(Text("  a   b  "), nullptr)), "a b");
    // Null comes back as an empty string and not as null, which Utf8 would show as "(null)".
    EXPECT_EQ(Utf8(Skarrow_StringUtil_CollapseSpaces(nullptr, nullptr)), "");
    // The leading tab is trimmed away with the edge, the two spaces after the a become one, and
    // the tab further in stays with the space behind it.
    EXPECT_EQ(Utf8(Skarrow_StringUtil_CollapseSpaces(Text("\ta  \t b"), nullptr)), "a \t b")
        << "only the space character collapses";
}

// The accepted offsets run from -12 to +14 hours, both ends included; half an hour beyond either
// end is refused. A refused call logs one error and leaves the previous context in place.
TEST_F(ServicesPlumbing, ClientContextChecksItsOffsetAndFormatsHoursAndMinutes)
{
    struct Case
    {
        float offset;
        bool accepted;
        const char* text;
    };
    // The sign belongs to the whole offset and the hours are cut toward zero: -3.5 is 3 hours and
    // 30 minutes with a minus, where rounding down would start from -4. For -0.5 the hour is 0, so
    // the minus has to come from the offset itself. 5.75 gives 0.75 * 60 = 45 minutes.
    const Case cases[] = {{14.0f, true, "+14:00"},  {-12.0f, true, "-12:00"}, {14.5f, false, ""},
                          {-12.5f, false, ""},      {-3.5f, true, "-03:30"},  {5.75f, true, "+05:45"},
                          {-0.5f, true, "-00:30"}};
    for (const Case& c : cases)
    {
        // An offset of 1 is set first as a known state, so that after a refused call "+01:00"
        // proves that the old context survived. The log is cleared after it, to count the errors
        // of the second call alone.
        ServicesPlumbingTestSupport::SetContext(1.0f);
        m_Log.Clear();
        ServicesPlumbingTestSupport::SetContext(c.offset);
        auto* context = Skarrow_RequestFactory_get_ClientContext(nullptr);
        ASSERT_NE(context, nullptr);
        using Ops = qorv::corlib::DictionaryOps<System_Collections_Generic_Dictionary_2_String_String_t, QorvString*,
                                                QorvString*>;
        EXPECT_EQ(Utf8(Ops::Get(context, Text("X-UTC-Offset"))), c.accepted ? c.text : "+01:00") << c.offset;
        EXPECT_EQ(CountLogged("[RequestFactory] The client context is incomplete"), c.accepted ? 0u : 1u) << c.offset;
    }
    m_Log.Clear();
    // The offset of 0 is valid, so the empty version text is the one thing that can cause the
    // refusal.
    Skarrow_RequestFactory_SetClientContextValues(Text("skarrow"), Text(""), Text("ios"), Text("m"), Text("ios"),
                                                  Text("1"), Text("en"), Text("US"), 0.0f, nullptr);
    EXPECT_EQ(CountLogged("[RequestFactory] The client context is incomplete"), 1u) << "an empty text is refused";

    // Every request carries the ten entries as headers, after the option defaults.
    ServicesPlumbingTestSupport::SetContext(5.75f);
    Skarrow_HttpRequest_t* request = Skarrow_RequestFactory_Post(Text("http://backend.test/v1/x"), nullptr);
    EXPECT_EQ(Utf8(request->method_), "POST");
    EXPECT_EQ(Header(request, "X-App-Id"), "skarrow");
    // The quotes in the model name arrive unchanged; the header value is not escaped.
    EXPECT_EQ(Header(request, "X-Device-Model"), "\"Phone\"");
    EXPECT_EQ(Header(request, "X-Country"), "AT");
    EXPECT_EQ(Header(request, "X-UTC-Offset"), "+05:45");
    EXPECT_EQ(request->reservedSeconds, 5.0f);
    EXPECT_EQ(request->backoffMinimum, 1.0f);
    EXPECT_EQ(request->backoffMaximum, 0.0f);
    // Ten is the whole count, so the defaults checked above live in fields of the request and add
    // no headers of their own.
    EXPECT_EQ(Skarrow_HttpHeaders_get_Count(request->headers, nullptr), 10);
}

// The language is lower-cased and the country upper-cased. A locale without a separator, or with
// nothing behind it, gets the country US, and an empty one gives en and US. With three parts the
// second is taken as the country.
TEST_F(ServicesPlumbing, LocalesAndVersionsFallBackToTheirDefaults)
{
    struct Case
    {
        const char* locale;
        const char* language;
        const char* country;
    };
    const Case cases[] = {{"pt-br", "pt", "BR"}, {"DE", "de", "US"}, {"", "en", "US"}, {"fr-", "fr", "US"},
                          {"zh-Hant-TW", "zh", "HANT"}};
    for (const Case& c : cases)
    {
        // Both start as null, so an output that the parser does not write would show up as
        // "(null)".
        QorvString* language = nullptr;
        QorvString* country = nullptr;
        Skarrow_RequestFactory_ParseLocale(Text(c.locale), &language, &country, nullptr);
        EXPECT_EQ(Utf8(language), c.language) << c.locale;
        EXPECT_EQ(Utf8(country), c.country) << c.locale;
    }
    // The first run of digits and dots is taken: it ends at the hyphen of "6.1.0-13", and the
    // digits in x86_64 come too late to matter.
    EXPECT_EQ(Utf8(Skarrow_RequestFactory_ParseOsVersion(Text("Linux 6.1.0-13 x86_64"), nullptr)), "6.1.0");
    EXPECT_EQ(Utf8(Skarrow_RequestFactory_ParseOsVersion(Text("no digits"), nullptr)), "unknown");
    EXPECT_EQ(Utf8(Skarrow_RequestFactory_PlatformName(11, nullptr)), "android");
    EXPECT_EQ(Utf8(Skarrow_RequestFactory_PlatformName(8, nullptr)), "ios");
    EXPECT_EQ(Utf8(Skarrow_RequestFactory_PlatformName(13, nullptr)), "other");

    // The gathered context of this machine: the locale from its language settings.
    setenv("LANGUAGE", "de_AT.UTF-8", 1);
    // LANGUAGE has to be set just for this call, which gathers the values and stores them. The
    // request below is made after the variable is gone and still carries de and AT. The underscore
    // and the encoding suffix must not end up in either header.
    Skarrow_RequestFactory_SetClientContext(Text("skarrow"), nullptr);
    unsetenv("LANGUAGE");
    Skarrow_HttpRequest_t* request = Skarrow_RequestFactory_Get(Text("http://backend.test/"), nullptr);
    EXPECT_EQ(Header(request, "X-Language"), "de");
    EXPECT_EQ(Header(request, "X-Country"), "AT");
    // The expected name is worked out from the platform the test runs on, so the check does not
    // depend on the machine.
    EXPECT_EQ(Header(request, "X-Platform"),
              Utf8(Skarrow_RequestFactory_PlatformName(VexelEngine_Application_get_platform_Wrapper(nullptr), nullptr)));
    EXPECT_EQ(Header(request, "X-OS"), Header(request, "X-Platform"));
    EXPECT_FALSE(Header(request, "X-App-Version").empty());
}

// Tags live in memory and in PlayerPrefs under one key. Setting the context loads them from there,
// and AddTags and RemoveTags write them back once the whole call has succeeded.
TEST_F(ServicesPlumbing, TagsAreStoredCommaJoinedAndValidated)
{
    struct Case
    {
        const char* stored;
        std::vector<const char*> present;
        const char* text;
    };
    // An empty text holds no tags, but nothing between two commas is a tag of its own: "a,,b" has
    // three, the middle one empty, and joining them gives the same text again.
    const Case cases[] = {{"a,b", {"a", "b"}, "a,b"}, {"", {}, ""}, {"a,,b", {"a", "", "b"}, "a,,b"}};
    for (const Case& c : cases)
    {
        // The stored text must be in place before SetContext, which is what reads it; the other
        // way round the checks would see the tags of the round before.
        VexelEngine_PlayerPrefs_SetString(Text("RequestFactory.Tags"), Text(c.stored), nullptr);
        SetContext(0.0f);
        for (const char* tag : c.present)
            EXPECT_TRUE(Skarrow_RequestFactory_HasTag(Text(tag), nullptr)) << c.stored << " holds '" << tag << "'";
        EXPECT_FALSE(Skarrow_RequestFactory_HasTag(Text("c"), nullptr));
        EXPECT_EQ(Utf8(Skarrow_RequestFactory_GetTagsText(nullptr)), c.text);
    }

    // The last case above left "a,,b" stored, so the tags are emptied and loaded again before the
    // add and remove steps build on each other.
    VexelEngine_PlayerPrefs_SetString(Text("RequestFactory.Tags"), Text(""), nullptr);
    SetContext(0.0f);
    // The second "beta" is dropped and the first keeps its place, which gives "beta,vip".
    Skarrow_RequestFactory_AddTags(Texts({"beta", "vip", "beta"}), nullptr);
    EXPECT_EQ(Utf8(Skarrow_RequestFactory_GetTagsText(nullptr)), "beta,vip");
    EXPECT_FALSE(Skarrow_RequestFactory_HasTag(Text("BETA"), nullptr)) << "tags compare with letter case";
    // "?" is the value for a missing key, so it cannot be mistaken for a stored list.
    EXPECT_EQ(Utf8(VexelEngine_PlayerPrefs_GetString_String_String_Wrapper(Text("RequestFactory.Tags"), Text("?"), nullptr)),
              "beta,vip");
    // The array is worked through in order: "ok" is added, "no,comma" raises and "later" is not
    // reached. A comma separates the stored tags, so a tag containing one would be read back as
    // two.
    EXPECT_EQ(RaisedBy([&] { Skarrow_RequestFactory_AddTags(Texts({"ok", "no,comma", "later"}), nullptr); })
                  .rfind("System.ArgumentException", 0),
              0u);
    EXPECT_TRUE(Skarrow_RequestFactory_HasTag(Text("ok"), nullptr)) << "tags before the bad one stay";
    EXPECT_FALSE(Skarrow_RequestFactory_HasTag(Text("later"), nullptr));
    EXPECT_EQ(Utf8(VexelEngine_PlayerPrefs_GetString_String_String_Wrapper(Text("RequestFactory.Tags"), Text("?"), nullptr)),
              "beta,vip")
        << "a refused call saves nothing";
    // An absent tag is ignored. The save writes the whole set in memory, so "ok", which the
    // refused call above had left there unsaved, reaches the stored text now: "beta,ok".
    Skarrow_RequestFactory_RemoveTags(Texts({"vip", "absent"}), nullptr);
    EXPECT_EQ(Utf8(VexelEngine_PlayerPrefs_GetString_String_String_Wrapper(Text("RequestFactory.Tags"), Text("?"), nullptr)),
              "beta,ok");

    Skarrow_HttpRequest_t* request = Skarrow_RequestFactory_Get(Text("http://backend.test/"), nullptr);
    // The header joins the tags with a comma and a space, whereas the stored text uses a bare
    // comma.
    Skarrow_RequestFactory_AddTagsHeader(request, nullptr);
    EXPECT_EQ(Header(request, "X-Client-Tags"), "beta, ok");
}

TEST_F(ServicesPlumbing, RequestsBeforeTheContextLogOneErrorEach)
{
    // No context in this fresh runtime until a test sets one.
    if (Skarrow_RequestFactory_get_ClientContext(nullptr) != nullptr)
        GTEST_SKIP() << "the context was set by an earlier test of this process";
    // A missing context is reported but does not stop the request: Get and Put log one error each,
    // two in all, and the request returned has its option defaults but no headers.
    Skarrow_HttpRequest_t* first = Skarrow_RequestFactory_Get(Text("http://backend.test/a"), nullptr);
    Skarrow_RequestFactory_Put(Text("http://backend.test/b"), nullptr);
    EXPECT_EQ(CountLogged("[RequestFactory] A request was made before the client context was set"), 2u);
    EXPECT_EQ(Skarrow_HttpHeaders_get_Count(first->headers, nullptr), 0);
    EXPECT_EQ(first->reservedSeconds, 5.0f) << "the defaults still apply";
}

TEST_F(ServicesPlumbing, DeviceIdentifiersNeverShowInHeaderListings)
{
    SetContext(0.0f);
    Skarrow_HttpRequest_t* request = Skarrow_RequestFactory_Get(Text("http://backend.test/"), nullptr);
    // Both values contain the word "secret" and neither header name does, so a single search of
    // the listing covers the two of them.
    Skarrow_HttpHeaders_Set_String_String(request->headers, Text("X-Device-Id"), Text("device-secret-1"), nullptr);
    Skarrow_HttpHeaders_Set_String_String(request->headers, Text("X-Account-Token"), Text("token-secret-2"), nullptr);
    const std::string listing = Utf8(Skarrow_HttpHeaders_ToString(request->headers, nullptr));
    EXPECT_EQ(listing.find("secret"), std::string::npos) << listing;
    // Hiding replaces the value and keeps the name, so a listing still tells that the header is
    // set.
    EXPECT_NE(listing.find("X-Device-Id: (hidden)"), std::string::npos) << listing;
}

TEST_F(ServicesPlumbing, BodySettersSkipANullBodyAndAnEmptyMediaType)
{
    Skarrow_HttpRequest_t* request = Skarrow_HttpRequest_Create(Text("POST"), Text("http://backend.test/"), nullptr, nullptr);
    // With a null body the call does nothing at all: the media type given along with it is not set
    // either.
    Skarrow_HttpRequestExtensions_WithBody(request, nullptr, Text("text/plain"), nullptr);
    EXPECT_EQ(request->body, nullptr);
    EXPECT_FALSE(Skarrow_HttpHeaders_Contains(request->headers, Text("Content-Type"), nullptr));
    Skarrow_HttpRequestExtensions_WithBodyText(request, Text("héllo"), Text(""), nullptr, nullptr);
    ASSERT_NE(request->body, nullptr);
    // Five characters, but the é takes two bytes in UTF-8, which makes six.
    EXPECT_EQ(qorv::codegen::ArrayLength(request->body), 6) << "UTF-8 without an encoding";
    EXPECT_FALSE(Skarrow_HttpHeaders_Contains(request->headers, Text("Content-Type"), nullptr));
    Skarrow_HttpRequestExtensions_WithBodyText(request, Text("{}"), Text("application/json"), nullptr, nullptr);
    EXPECT_EQ(Header(request, "Content-Type"), "application/json");
    // The option setters chain; the last value of an option wins.
    Skarrow_HttpRequestExtensions_WithTimeout(Skarrow_HttpRequestExtensions_WithTimeout(request, 3.0f, nullptr), 7.0f,
                                              nullptr);
    Skarrow_HttpRequestExtensions_WithBackoffMaximum(request, 120.0f, nullptr);
    // The inner call set 3 and returned the same request, on which the outer one then set 7.
    EXPECT_EQ(request->timeout, 7.0f);
    EXPECT_EQ(request->backoffMaximum, 120.0f);
}

// The recorded text holds the status number and then the code. A "fail" answer with code 42 is
// status 2 and gives "jsonDone2:42;", while a post that gets no answer ends as status 1 with code
// 0.
TEST_F(ServicesPlumbing, JsonPostsParseTheAnswerOrEndWithAnErrorOnce)
{
    // The context comes first because the posted request is expected to carry its headers, such as
    // X-App-Id.
    SetContext(0.0f);
    LoopbackHttpServer server;
    server.Route("/api/call",
                 [](const LoopbackRequest&, LoopbackResponse& response)
                 {
                     response.contentType = "application/json";
                     response.body = "{\"status\":\"fail\",\"code\":42,\"data\":{\"left\":3}}";
                 });
    server.Start();
    auto* client = qorv::codegen::New<Skarrow_JsonApiClient_t>(GameClass("JsonApiClient"));
    client->BaseUri = Text(server.Url("/"));
    client->SendMarkerHeader = true;
    client->Timeout = 5.0f;
    auto* call = qorv::codegen::New<Skarrow_JsonApiCall_t>(GameClass("JsonApiCall"));
    Skarrow_JsonApiCall_ctor(call, Text("buy"), Text("{\"item\":7}"), nullptr);
    Skarrow_JsonApiClient_Post(client, call, SkarrowTests_ServicesHandlers_JsonDone(nullptr), nullptr);
    RunUntil([&] { return !SkarrowTestRecord::Calls().empty(); }, 10);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "jsonDone2:42;");
    // Asserted, not merely expected, because back() on an empty list of requests would be
    // undefined.
    ASSERT_EQ(server.RequestCount(), 1u);
    const LoopbackRequest sent = server.Requests().back();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.Header("X-Api-Client"), "skarrow");
    EXPECT_EQ(sent.Header("X-App-Id"), "skarrow");
    EXPECT_EQ(sent.Header("Content-Type"), "application/json; charset=utf-8");
    // The arguments travel as a string inside the JSON and not as a nested object, so their quotes
    // arrive escaped.
    EXPECT_EQ(sent.body, "{\"action\":\"buy\",\"arguments\":\"{\\\"item\\\":7}\"}");
    ASSERT_NE(call->Result, nullptr);
    EXPECT_NE(call->Result->Data, nullptr);

    int port = 0;
    {
        // Provides a port that nothing listens on: the server starts, its port is noted, and the
        // end of the block destroys it. The port has to be read while the server still exists.
        LoopbackHttpServer closed;
        closed.Start();
        port = closed.Port();
    }
    // Without this the first answer would still be recorded, and the wait below would end before
    // the offline post has reported anything.
    SkarrowTestRecord::Calls().clear();
    client->BaseUri = Text("http://127.0.0.1:" + std::to_string(port));
    auto* offline = qorv::codegen::New<Skarrow_JsonApiCall_t>(GameClass("JsonApiCall"));
    Skarrow_JsonApiCall_ctor(offline, Text("buy"), Text(""), nullptr);
    Skarrow_JsonApiClient_Post(client, offline, SkarrowTests_ServicesHandlers_JsonDone(nullptr), nullptr);
    RunUntil([&] { return !SkarrowTestRecord::Calls().empty(); }, 10);
    // A few frames more, so that a second call of the handler would have time to show in the
    // record.
    RunFrames(3);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "jsonDone1:0;") << "onDone is called once, with status error";
    // IsInst gives null when the result is of another class, so the assertion checks the type of
    // the result as well as its presence.
    auto* error = qorv::codegen::IsInst<Skarrow_JsonApiError_t>(offline->Result, GameClass("JsonApiError"));
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(Utf8(error->StatusText), "error");
    // The fixed beginning is compared; what follows it is left open.
    EXPECT_EQ(Utf8(error->Message).rfind("JSON post without an answer: ", 0), 0u);
}

TEST_F(ServicesPlumbing, AnswersWithUnknownStatusesRaise)
{
    struct Case
    {
        const char* body;
        const char* raised;
        int32_t status;
    };
    // A status of -1 marks rows where no result is expected and is not a status itself. Status
    // names are matched with letter case, so "Success" is an unknown one. A number as the status
    // fails on its type, and an array fails because the answer has to be an object.
    const Case cases[] = {{"{\"status\":\"success\",\"code\":7}", "", 0},
                          {"{\"status\":\"Success\"}", "System.ArgumentException", -1},
                          {"{\"status\":3}", "System.InvalidCastException", -1},
                          {"[1]", "System.FormatException", -1}};
    for (const Case& c : cases)
    {
        // The response is put together by hand from headers and bytes, so the parser is tested
        // without a server or frames.
        auto* response = qorv::codegen::New<Skarrow_HttpResponse_t>(GameClass("HttpResponse"));
        auto* headers = qorv::codegen::New<Skarrow_HttpHeaders_t>(GameClass("HttpHeaders"));
        Skarrow_HttpHeaders_ctor(headers, nullptr);
        const std::string body = c.body;
        QorvArray* bytes = qorv::codegen::NewArray(qorv_defaults.byteClass, int32_t(body.size()));
        for (size_t i = 0; i < body.size(); ++i)
            qorv::codegen::ArrayElement<uint8_t>(bytes, int32_t(i)) = uint8_t(body[i]);
        Skarrow_HttpResponse_ctor_Skarrow_HttpHeaders_ByteArray(response, headers, bytes, nullptr);
        Skarrow_JsonApiResult_t* result = nullptr;
        const std::string raised = RaisedBy([&] { Skarrow_JsonApiClient_TryParseResult(response, &result, nullptr); });
        // The text is cut to the length of the expected type name, so the message does not matter.
        // For the row without an exception that length is 0, and the checks below decide.
        EXPECT_EQ(raised.substr(0, std::string(c.raised).size()), c.raised) << c.body << ": " << raised;
        if (c.status >= 0)
        {
            ASSERT_NE(result, nullptr);
            EXPECT_EQ(result->Status, c.status);
            EXPECT_EQ(result->Code, 7);
        }
    }
}

// Before the session starts, events and page views are dropped, but the user id and gender are
// passed on. After it ends, events are dropped again. The whole record is compared at the end, so
// an extra call or a changed order fails too.
TEST_F(ServicesPlumbing, AnalyticsFacadeGuardsTheSessionAndCallsTheBridgeInOrder)
{
    Skarrow_AnalyticsClient_ChooseFor(8, nullptr);
    Skarrow_AnalyticsClient_LogEvent(Text("Early"), nullptr);
    Skarrow_AnalyticsClient_LogPageView(nullptr);
    Skarrow_AnalyticsClient_SetUserId(Text("player-1"), nullptr);
    Skarrow_AnalyticsClient_SetGender(0, nullptr);
    Skarrow_AnalyticsClient_StartSession(Text("sdk-key"), nullptr);
    Skarrow_AnalyticsClient_LogEvent(Text("Start"), nullptr);
    using Ops =
        qorv::corlib::DictionaryOps<System_Collections_Generic_Dictionary_2_String_String_t, QorvString*, QorvString*>;
    SetContext(0.0f);
    // The dictionary class is borrowed from the client context, which is why SetContext has to
    // come before it; without a context this would read through null.
    QorvClass* mapClass = Skarrow_RequestFactory_get_ClientContext(nullptr)->object.klass;
    auto* parameters = Ops::New(mapClass, 0, nullptr);
    // The entries reach the bridge as JSON in the order they were set, level before mode, and 3
    // appears in quotes because it is a string.
    Ops::Set(parameters, Text("level"), Text("3"));
    Ops::Set(parameters, Text("mode"), Text("daily"));
    Skarrow_AnalyticsClient_LogEventWithParameters(Text("Level"), parameters, nullptr);
    Skarrow_AnalyticsClient_LogTimedEventWithParameters(Text("Timed"), parameters, nullptr);
    Skarrow_AnalyticsClient_LogTimedEvent(Text("Run"), nullptr);
    Skarrow_AnalyticsClient_EndTimedEvent(Text("Run"), nullptr);
    Skarrow_AnalyticsClient_SetGender(1, nullptr);
    // The facade takes milliseconds and the bridge seconds: 30000 / 1000 is recorded as 30.
    Skarrow_AnalyticsClient_SetSessionContinueMilliseconds(30000, nullptr);
    Skarrow_AnalyticsClient_SetDebugLogEnabled(true, nullptr);
    Skarrow_AnalyticsClient_LogError(Text("E1"), Text("broken"), nullptr, nullptr);
    Skarrow_AnalyticsClient_EndSession(nullptr);
    EXPECT_FALSE(Skarrow_AnalyticsClient_get_SessionStarted(nullptr));
    Skarrow_AnalyticsClient_LogEvent(Text("AfterEnd"), nullptr);
    Skarrow_AnalyticsClient_LogTimedEvent(Text("AfterEndTimed"), nullptr);
    // Ending a session twice must do no harm. Neither call has an entry in the expected list, and
    // SessionStarted above is what shows that the first one worked.
    Skarrow_AnalyticsClient_EndSession(nullptr);
    // Early, the page view, AfterEnd and AfterEndTimed are missing because they fell outside the
    // session. The crash handler comes before StartSession, and the two session settings follow it
    // ahead of the first event.
    const std::vector<std::string> expected = {"SetUserId(player-1)",
                                               "SetGender(f)",
                                               "InstallCrashHandler(Uncaught, Crash!)",
                                               "StartSession",
                                               "SetSessionReportsOnPause(1)",
                                               "SetCrashReporting(1)",
                                               "LogEvent(Start)",
                                               "LogEvent(Level, {\"level\":\"3\",\"mode\":\"daily\"})",
                                               "LogTimedEvent(Timed, {\"level\":\"3\",\"mode\":\"daily\"})",
                                               "LogTimedEvent(Run)",
                                               "EndTimedEvent(Run)",
                                               "SetGender(m)",
                                               "SetSessionContinueSeconds(30)",
                                               "SetDebugLogEnabled(1)",
                                               "LogError(E1, broken)"};
    EXPECT_EQ(AnalyticsBridgeRecord::Calls(), expected);
    // The key is kept apart from the list of calls, where StartSession stands without its
    // argument.
    EXPECT_EQ(AnalyticsBridgeRecord::SessionKey(), "sdk-key");
    for (const std::string& call : AnalyticsBridgeRecord::Calls())
        EXPECT_EQ(call.find("sdk-key"), std::string::npos) << "the key is kept out of the record";
}

TEST_F(ServicesPlumbing, AnalyticsPlatformsWithoutAClientStaySilentOrLogOnce)
{
    struct Case
    {
        int32_t platform;
        size_t errors;
        bool supported;
    };
    // Three outcomes: 20 is unsupported and silent, 1 is unsupported and logs an error, and 0, 7
    // and 11 count as supported. In none of them does a call reach the bridge.
    const Case cases[] = {{20, 0, false}, {0, 0, true}, {7, 0, true}, {11, 0, true}, {1, 1, false}};
    for (const Case& c : cases)
    {
        // Log and record are cleared for each platform, so the counts belong to this round. Three
        // facade calls follow, and the expected 1 shows that the error is not repeated for each of
        // them.
        m_Log.Clear();
        AnalyticsBridgeRecord::Clear();
        Skarrow_AnalyticsClient_ChooseFor(c.platform, nullptr);
        Skarrow_AnalyticsClient_StartSession(Text("k"), nullptr);
        Skarrow_AnalyticsClient_LogEvent(Text("E"), nullptr);
        Skarrow_AnalyticsClient_SetAge(30, nullptr);
        EXPECT_TRUE(AnalyticsBridgeRecord::Calls().empty()) << c.platform;
        EXPECT_EQ(CountLogged("no analytics client for this platform"), c.errors) << c.platform;
        EXPECT_EQ(Skarrow_AnalyticsClient_IsSupportedPlatform(c.platform, nullptr), c.supported) << c.platform;
    }
}

// A JsonObject is a handle on a map. Building one from another, or storing one inside another,
// passes on the map itself and not a copy, so a change through one handle is seen through the
// other.
TEST_F(ServicesPlumbing, JsonObjectsShareTheirMapsAndStoreOnlySerialisableValues)
{
    using ObjectMap = System_Collections_Generic_Dictionary_2_String_Object_t;
    using ObjectMapOps = qorv::corlib::DictionaryOps<ObjectMap, QorvString*, QorvObject*>;
    auto* outer = qorv::codegen::New<Skarrow_JsonObject_t>(GameClass("JsonObject"));
    Skarrow_JsonObject_ctor(outer, nullptr);
    auto* inner = qorv::codegen::New<Skarrow_JsonObject_t>(GameClass("JsonObject"));
    Skarrow_JsonObject_ctor(inner, nullptr);
    Skarrow_JsonObject_Set(inner, Text("n"), qorv::codegen::Box(qorv_defaults.int32Class, int32_t(3)), nullptr);
    Skarrow_JsonObject_Set(outer, Text("inner"), &inner->object, nullptr);
    // Compares addresses: the item must be the inner map itself, neither the JsonObject around it
    // nor a copy with equal entries.
    EXPECT_EQ(Skarrow_JsonObject_get_Item(outer, Text("inner"), nullptr), &inner->map->object)
        << "a nested object is stored as its map";
    auto* shared = qorv::codegen::New<Skarrow_JsonObject_t>(GameClass("JsonObject"));
    Skarrow_JsonObject_ctor_Object(shared, &outer->object, nullptr);
    Skarrow_JsonObject_Set(shared, Text("s"), &Text("x")->object, nullptr);
    EXPECT_TRUE(Skarrow_JsonObject_ContainsKey(outer, Text("s"), nullptr)) << "handles built from one another share";
    // The keys come out in the order they were set, and "s" is there although it was set through
    // the other handle.
    EXPECT_EQ(Utf8(Skarrow_JsonObject_ToString(outer, nullptr)), "{\"inner\":{\"n\":3},\"s\":\"x\"}");
    EXPECT_TRUE(Skarrow_JsonObject_IsValid(outer, nullptr));

    // Dates as UTC text, other objects as their text form.
    System_DateTime_t date{};
    date.ticks = 638355968001230000LL; // 2023-11-14 22:13:20.123 UTC
    // Kind 1 is UTC, so the text ends in Z and the time zone of the machine does not shift it. The
    // last 1230000 ticks are 0.123 seconds, the ".123" in the text.
    date.kind = 1;
    Skarrow_JsonObject_Set(outer, Text("at"), qorv::codegen::Box(qorv::codegen::ClassFromName("System.DateTime, mscorlib"), date),
                           nullptr);
    // The item is read back as a string, so the date was converted when it was set and not when
    // the object is written out.
    EXPECT_EQ(Utf8(reinterpret_cast<QorvString*>(Skarrow_JsonObject_get_Item(outer, Text("at"), nullptr))),
              "2023-11-14T22:13:20.123Z");
    auto* headers = qorv::codegen::New<Skarrow_HttpHeaders_t>(GameClass("HttpHeaders"));
    Skarrow_HttpHeaders_ctor(headers, nullptr);
    Skarrow_HttpHeaders_Set_String_String(headers, Text("A"), Text("b"), nullptr);
    // Headers are not a JSON value, as the check below confirms, so Set stores their text form,
    // "A: b", in place of the object.
    Skarrow_JsonObject_Set(outer, Text("headers"), &headers->object, nullptr);
    EXPECT_EQ(Utf8(reinterpret_cast<QorvString*>(Skarrow_JsonObject_get_Item(outer, Text("headers"), nullptr))), "A: b");
    EXPECT_FALSE(Skarrow_JsonObject_IsJsonCompatible(&headers->object, nullptr));

    // Parsing: objects only; a null text gives an empty object.
    Skarrow_JsonObject_t* parsed = Skarrow_JsonObject_Parse(Text("{\"a\":[1,\"b\",null]}"), nullptr);
    EXPECT_TRUE(Skarrow_JsonObject_IsValid(parsed, nullptr));
    EXPECT_NE(Skarrow_JsonObject_Get(&parsed->object, Text("a"), nullptr), nullptr);
    // Looking up a key in something that is not a map gives null and raises nothing.
    EXPECT_EQ(Skarrow_JsonObject_Get(&Text("not a map")->object, Text("a"), nullptr), nullptr);
    EXPECT_EQ(ObjectMapOps::Count(Skarrow_JsonObject_Parse(nullptr, nullptr)->map), 0);
    // "[1]" is well-formed JSON, so the failure is about its type: Parse raises an invalid cast
    // here, whereas TryParseResult answers the same text with a format error.
    EXPECT_EQ(RaisedBy([&] { Skarrow_JsonObject_Parse(Text("[1]"), nullptr); }).rfind("System.InvalidCastException", 0),
              0u);
}
} // namespace ServicesPlumbingTestSupport
