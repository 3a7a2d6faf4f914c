/*
 * Tests the pieces of a request that need neither engine nor network: the header map, the redirect
 * policy, the status classes and the error texts. Header tests go from checking a request header,
 * through storing, joining and parsing, to the serialized form. The redirect and status tests walk
 * tables or short sequences of calls whose order matters, because a limit is judged against the
 * redirects counted so far. Each test builds its own objects, so they share no state but the
 * constant case table.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "Runtime/WebRequest/HeaderHelper.h"
#include "Runtime/WebRequest/RedirectHelper.h"
#include "Runtime/WebRequest/StatusHelper.h"
#include "Runtime/WebRequest/WebRequestError.h"

namespace
{
// One header to set and the code expected for it. The texts are std::string so that their size,
// not a terminator, gives the length; the name with a NUL inside depends on that.
struct HeaderCase
{
    std::string name;
    std::string value;
    uint32_t code;
};

// "Hosts" and "Content-Lengt" are one letter off a system name and pass, which shows that whole
// names are compared and not beginnings. In values, parentheses and an escaped quote pass inside a
// closed quoted string and fail outside one. A line break passes as CR LF followed by a space,
// while a bare LF does not.
const HeaderCase kHeaderCases[] = {
    {"X-Token", "abc def", kWebRequestOK},
    {"User-Agent", "mine", kWebRequestErrorCannotOverrideSystemHeaders},
    // System names are compared exactly: the script API refuses the other spellings itself.
    {"user-agent", "mine", kWebRequestOK},
    {"host", "elsewhere", kWebRequestOK},
    {"TRANSFER-ENCODING", "chunked", kWebRequestOK},
    {"Content-Length", "0", kWebRequestErrorCannotOverrideSystemHeaders},
    {"DNT", "1", kWebRequestErrorCannotOverrideSystemHeaders},
    {"Referer", "x", kWebRequestErrorCannotOverrideSystemHeaders},
    {"Hosts", "elsewhere", kWebRequestOK},
    {"Content-Lengt", "0", kWebRequestOK},
    {"Host", "elsewhere", kWebRequestErrorCannotOverrideSystemHeaders},
    {"X-Vexel-Version", "1", kWebRequestErrorCannotOverrideSystemHeaders},
    {"", "value", kWebRequestErrorHeaderNameContainsInvalidCharacters},
    {"Two Words", "v", kWebRequestErrorHeaderNameContainsInvalidCharacters},
    {"Colon:", "v", kWebRequestErrorHeaderNameContainsInvalidCharacters},
    {"Caf\xC3\xA9", "v", kWebRequestErrorHeaderNameContainsInvalidCharacters},
    {std::string("Nul\0l", 5), "v", kWebRequestErrorHeaderNameContainsInvalidCharacters},
    {"X", "tab\there", kWebRequestErrorHeaderValueContainsInvalidCharacters},
    {"X", "line\nbreak", kWebRequestErrorHeaderValueContainsInvalidCharacters},
    {"X", "\"unclosed", kWebRequestErrorHeaderValueContainsInvalidCharacters},
    {"X", "(comment)", kWebRequestErrorHeaderValueContainsInvalidCharacters},
    {"X", "closing)", kWebRequestErrorHeaderValueContainsInvalidCharacters},
    {"X", "back\\slash", kWebRequestErrorHeaderValueContainsInvalidCharacters},
    {"X", "del\x7F", kWebRequestErrorHeaderValueContainsInvalidCharacters},
    {"X", "caf\xC3\xA9", kWebRequestErrorHeaderValueContainsInvalidCharacters},
    {"X", "\"quoted \\\" (fine)\"", kWebRequestOK},
    {"X", "folded\r\n line", kWebRequestOK},
    {"X", "", kWebRequestOK},
};

TEST(HeaderHelper, RequestHeadersAreCheckedBeforeTheyAreSet)
{
    for (const HeaderCase& c : kHeaderCases)
    {
        // A fresh map per case, so that the count below is this case's result alone.
        HeaderHelper headers;
        EXPECT_EQ(
            headers.SetRequestHeader(c.name.data(), c.name.size(), c.value.data(), c.value.size(), true),
            c.code)
            << "'" << c.name << "': '" << c.value << "'";
        // A refused header must leave no entry behind, not even an empty one.
        EXPECT_EQ(headers.GetCount(), c.code == kWebRequestOK ? 1u : 0u) << c.name;
    }
}

TEST(HeaderHelper, NamesDifferingInLetterCaseAreOneEntry)
{
    HeaderHelper headers;
    EXPECT_EQ(headers.SetRequestHeader("content-type", "text/plain", true), kWebRequestOK);
    // The last argument says whether to replace: true overwrites "text/plain", while the false
    // further down appends after a comma.
    EXPECT_EQ(headers.SetRequestHeader("Content-Type", "application/json", true), kWebRequestOK);
    ASSERT_EQ(headers.GetCount(), 1u);
    EXPECT_STREQ(headers.FindHeader("CONTENT-TYPE")->c_str(), "application/json");
    headers.SetHeader("content-TYPE", "more", false);
    EXPECT_STREQ(headers.FindHeader("Content-Type")->c_str(), "application/json,more");
    // The beginning of a stored name is not a match.
    EXPECT_EQ(headers.FindHeader("Content"), nullptr);
}

TEST(HeaderHelper, ParsingJoinsRepeatedNamesAndKeepsEmptyValues)
{
    HeaderHelper headers;
    // The input mixes a bare LF with CR LF line ends. Spaces before a value are dropped and those
    // after it kept, so the two A lines join to "1,2  ". The name C, which follows a line without
    // a colon, is not stored.
    headers.ParseHeaders(
        "Status: HTTP/1.1 200 no error\nA: 1\r\nB:\r\nA:   2  \r\n\r\nb: \r\nno colon here\nC: never");
    EXPECT_STREQ(headers.FindHeader("Status")->c_str(), "HTTP/1.1 200 no error");
    EXPECT_STREQ(headers.FindHeader("A")->c_str(), "1,2  ");
    // Checked for null first, as an empty value and a missing header are different answers.
    ASSERT_NE(headers.FindHeader("B"), nullptr);
    EXPECT_STREQ(headers.FindHeader("B")->c_str(), "");
    EXPECT_EQ(headers.FindHeader("C"), nullptr);

    HeaderHelper none;
    none.ParseHeaders("");
    none.ParseHeaders(" \r\n ");
    // Null is accepted like an empty text, and a text of nothing but blanks and a line break adds
    // no entry either.
    none.ParseHeaders(nullptr);
    EXPECT_EQ(none.GetCount(), 0u);
}

TEST(HeaderHelper, SerializedHeadersComeInCaseFoldedOrder)
{
    // Folded, "_" (0x5F) comes before "a" (0x61), though it comes after "A" (0x41).
    HeaderHelper headers;
    // Added in an order that is not the sorted one, so insertion order cannot pass for the
    // expected result.
    headers.SetHeader("b-second", "2", true);
    headers.SetHeader("A-First", "1", true);
    headers.SetHeader("_under", "3", true);
    EXPECT_EQ(std::string(HeaderHelper::SerializeHeaders(headers.GetHeaders()).c_str()),
              "_under: 3\r\nA-First: 1\r\nb-second: 2\r\n");
}

TEST(RedirectHelper, LimitsAreCheckedAgainstTheRedirectsFollowed)
{
    RedirectHelper redirects;
    EXPECT_EQ(redirects.GetLimit(), 32);
    EXPECT_EQ(redirects.SetLimit(129), kWebRequestErrorRedirectLimitInvalid);
    EXPECT_EQ(redirects.SetLimit(128), kWebRequestOK);
    // Negative limits are stored as the single no-limit value: -5 reads back as -1.
    EXPECT_EQ(redirects.SetLimit(-5), kWebRequestOK);
    EXPECT_EQ(redirects.GetLimit(), kNoRedirectLimit);
    EXPECT_EQ(redirects.CountRedirect(301), kWebRequestOK);
    EXPECT_EQ(redirects.CountRedirect(200), kWebRequestOK);
    EXPECT_EQ(redirects.CountRedirect(307), kWebRequestOK);
    EXPECT_EQ(redirects.GetCount(), 2u);
    // Two redirects are counted by now (301 and 307; the 200 does not count). Limit 1 is therefore
    // refused and 2 accepted, and the 302 below raises the count to 3, past that limit.
    EXPECT_EQ(redirects.SetLimit(1), kWebRequestErrorRedirectLimitInvalid);
    EXPECT_EQ(redirects.SetLimit(2), kWebRequestOK);
    EXPECT_EQ(redirects.CountRedirect(302), kWebRequestErrorTooManyRedirects);

    RedirectHelper none;
    // Limit 0 is valid and means no redirect at all: the first one makes the count 1, which is
    // above 0.
    ASSERT_EQ(none.SetLimit(0), kWebRequestOK);
    EXPECT_EQ(none.CountRedirect(303), kWebRequestErrorTooManyRedirects);
}

TEST(StatusHelper, RedirectsAreNeitherFinalNorTheProvisionalStatuses)
{
    // 308 lies past the redirect range and so is final. -1004 stands for a platform failure:
    // final, yet no error, because an error starts at 400. A record with its initial status 0 is
    // final as well.
    struct Case
    {
        int32_t status;
        bool redirect, final, error;
    } cases[] = {{100, false, false, false}, {101, false, false, false},  {200, false, true, false},
                 {300, true, false, false},  {301, true, false, false},   {302, true, false, false},
                 {303, true, false, false},  {304, false, true, false},   {305, true, false, false},
                 {306, false, true, false},  {307, true, false, false},   {308, false, true, false},
                 {404, false, true, true},   {-1004, false, true, false}, {0, false, true, false}};
    for (const Case& c : cases)
    {
        StatusHelper record;
        record.SetStatus(c.status);
        EXPECT_EQ(record.IsRedirect(), c.redirect) << c.status;
        EXPECT_EQ(record.IsFinal(), c.final) << c.status;
        EXPECT_EQ(record.IsError(), c.error) << c.status;
    }
    EXPECT_TRUE(IsGetRedirect(302) && IsGetRedirect(303));
    EXPECT_FALSE(IsGetRedirect(301) || IsGetRedirect(307));
}

TEST(WebRequestError, EveryCodeOfTwoToThirtySevenHasItsText)
{
    EXPECT_EQ(GetWebRequestErrorString(0), nullptr);
    EXPECT_EQ(GetWebRequestErrorString(1), nullptr);
    EXPECT_STREQ(GetWebRequestErrorString(2), "Unknown Error");
    EXPECT_STREQ(GetWebRequestErrorString(18), "Redirect limit exceeded");
    EXPECT_STREQ(GetWebRequestErrorString(30), "Encountered invalid redirect (missing Location header?)");
    EXPECT_STREQ(GetWebRequestErrorString(37), "Not implemented");
    EXPECT_EQ(GetWebRequestErrorString(38), nullptr);
    // Both ends of the range are included, and the neighbours 1 and 38 answer null, so a caller
    // with an arbitrary code has to expect a null text.
    for (uint32_t code = 2; code <= 37; ++code)
        EXPECT_GT(std::strlen(GetWebRequestErrorString(code)), 0u) << code;
}
} // namespace
