// The social backend's exchange rules as plain values: the request form with missing keys and
// values, the signature over nonce and values, the payload between the markers, the case-blind
// signature check, masked identifiers, the time-zone text, the staleness of the player
// information, the score batches and the achievement reports.
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>
#include "Managed/Skarrow/Social/SocialBackendRules.h"

namespace
{
using socialrules::BuildForm;
using socialrules::ExtractPayload;
using Parts = std::vector<std::optional<std::u16string>>;

constexpr int64_t kSecond = 10000000;
} // namespace

// A null value sends "" with one error naming the key and is covered by the joined values; a null
// key drops its pair with an error naming the pair's index; the pairs keep their order.
TEST(SocialBackendRules, TheFormSendsNullValuesAsEmptyAndDropsNullKeys)
{
    const socialrules::RequestForm form =
        BuildForm(Parts{u"a", u"1", u"b", std::nullopt, std::nullopt, u"x", u"c", u"3"});
    ASSERT_EQ(form.pairs.size(), 3u);
    EXPECT_EQ(form.pairs[0], (std::pair<std::u16string, std::u16string>(u"a", u"1")));
    EXPECT_EQ(form.pairs[1], (std::pair<std::u16string, std::u16string>(u"b", u"")));
    EXPECT_EQ(form.pairs[2], (std::pair<std::u16string, std::u16string>(u"c", u"3")));
    EXPECT_EQ(form.joinedValues, u"13");
    ASSERT_EQ(form.errors.size(), 2u);
    EXPECT_NE(form.errors[0].find("value of b"), std::string::npos) << form.errors[0];
    EXPECT_NE(form.errors[1].find("pair 2"), std::string::npos) << form.errors[1];
    // The signature of the nonce and the joined values is the one over the empty value.
    EXPECT_EQ(socialrules::Sign(u"n-1" + form.joinedValues, "test-secret"),
              socialrules::Sign(u"n-113", "test-secret"));
    EXPECT_NE(socialrules::Sign(u"n-113", "test-secret"), socialrules::Sign(u"n-113", "other-secret"));
}

// The signature is the lower-case SHA-1 of the text followed by the secret.
TEST(SocialBackendRules, TheSignatureIsTheLowerCaseDigestOfTextAndSecret)
{
    // SHA-1("abc").
    EXPECT_EQ(socialrules::Sign(u"ab", "c"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(socialrules::Sign(u"", "abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
}

TEST(SocialBackendRules, ThePayloadLiesBetweenTheMarkersFoundWithoutCase)
{
    struct Case
    {
        std::u16string answer;
        std::optional<std::u16string> payload;
    };
    const Case cases[] = {
        {u"junk<social>{\"a\":1}</social>tail", u"{\"a\":1}"},
        {u"<SOCIAL>x</Social>", u"x"},
        {u"<social></social>", u""},
        {u"no markers", std::nullopt},
        {u"<social>never ends", std::nullopt},
        {u"</social><social>", std::nullopt},
        {u"<social>a</social>b</social>", u"a"},
        {u"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExtractPayload(c.answer), c.payload) << std::string(c.answer.begin(), c.answer.end());
}

TEST(SocialBackendRules, AnswerSignaturesCompareWithoutCaseAndByLength)
{
    EXPECT_TRUE(socialrules::SameSignature(u"a9993e36", u"A9993E36"));
    EXPECT_FALSE(socialrules::SameSignature(u"a9993e36", u"a9993e37"));
    EXPECT_FALSE(socialrules::SameSignature(u"a9993e36", u"a9993e3"));
    EXPECT_FALSE(socialrules::SameSignature(u"a9993e36", u""));
    EXPECT_TRUE(socialrules::SameSignature(u"", u""));
}

TEST(SocialBackendRules, IdentifiersKeepOnlyTheirLastFourCharacters)
{
    EXPECT_EQ(socialrules::Mask(u"5C1A7E00932BD461"), "...D461");
    EXPECT_EQ(socialrules::Mask(u"G:12"), "****");
    EXPECT_EQ(socialrules::Mask(u""), "");
}

TEST(SocialBackendRules, HoursAreWrittenInTheGeneralFormat)
{
    EXPECT_EQ(socialrules::HoursText(-4), u"-4");
    EXPECT_EQ(socialrules::HoursText(5.5), u"5.5");
    EXPECT_EQ(socialrules::HoursText(5.75), u"5.75");
    EXPECT_EQ(socialrules::HoursText(0), u"0");
    EXPECT_EQ(socialrules::HoursText(-0.0), u"0");
}

// Never uploaded, an unreadable time, the interval passed, an identified player without backend
// id and a changed fingerprint (a new push token or best score) each make the information stale.
TEST(SocialBackendRules, PlayerInformationStaleness)
{
    socialrules::StaleInputs fresh;
    fresh.storedTime = u"1000";
    fresh.nowTicks = 1000 + 10 * kSecond;
    fresh.facebookId = u"fb1";
    fresh.backendPlayerId = 7;
    fresh.storedFingerprint = u"fb1TOKEN1.0500";
    fresh.fingerprint = u"fb1TOKEN1.0500";
    std::string error;
    EXPECT_FALSE(socialrules::IsPlayerInfoStale(fresh, error));
    EXPECT_EQ(error, "");

    struct Case
    {
        const char* name;
        void (*change)(socialrules::StaleInputs&);
        bool logs;
    };
    const Case cases[] = {
        {"never uploaded", [](socialrules::StaleInputs& in) { in.storedTime.reset(); }, false},
        {"unreadable time", [](socialrules::StaleInputs& in) { in.storedTime = u"12x"; }, true},
        {"overflowing time", [](socialrules::StaleInputs& in) { in.storedTime = u"99999999999999999999"; }, true},
        {"interval passed", [](socialrules::StaleInputs& in) { in.nowTicks = 1000 + 3600 * kSecond; }, false},
        {"no backend id", [](socialrules::StaleInputs& in) { in.backendPlayerId = 0; }, false},
        {"new push token", [](socialrules::StaleInputs& in) { in.fingerprint = u"fb1TOKEN21.0500"; }, false},
        {"new best score", [](socialrules::StaleInputs& in) { in.fingerprint = u"fb1TOKEN1.0501"; }, false},
    };
    for (const Case& c : cases)
    {
        socialrules::StaleInputs in = fresh;
        c.change(in);
        error.clear();
        EXPECT_TRUE(socialrules::IsPlayerInfoStale(in, error)) << c.name;
        EXPECT_EQ(!error.empty(), c.logs) << c.name << ": " << error;
    }
    socialrules::StaleInputs anonymous = fresh;
    anonymous.facebookId.clear();
    anonymous.backendPlayerId = 0;
    EXPECT_FALSE(socialrules::IsPlayerInfoStale(anonymous, error)) << "nothing identifies the player";
}

// With the default batch of 5: the first score is never sent alone, the second after 1200 s, the
// fifth always; a forced send sends the first; a negative interval counts as 1200 s.
TEST(SocialBackendRules, ScoreBatches)
{
    const int64_t first = 100 * kSecond;
    struct Case
    {
        int32_t count;
        bool force;
        int64_t after;
        double interval;
        bool sent;
    };
    const Case cases[] = {
        {1, false, 5000 * kSecond, 1200, false}, {2, false, 1200 * kSecond, 1200, false},
        {2, false, 1201 * kSecond, 1200, true},  {4, false, 10 * kSecond, 1200, false},
        {5, false, 0, 1200, true},               {1, true, 0, 1200, true},
        {2, false, 1201 * kSecond, -1, true},    {2, false, 1100 * kSecond, -5, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(socialrules::ShouldSubmitScores(c.count, 5, c.force, first + c.after, first, c.interval), c.sent)
            << c.count << " force " << c.force << " after " << c.after / kSecond;
}

// At today's date-time ticks (about 6.38e17, where doubles are 128 ticks apart) one tick before
// the upload interval is still fresh and the interval's own tick is stale; one tick after the
// score interval sends the second score and its own tick does not. Far intervals and times are
// held to the tick range instead of wrapping.
TEST(SocialBackendRules, TimeRulesCompareWholeTicksAtTheBoundaries)
{
    const int64_t today = 638000000000000000;
    socialrules::StaleInputs in;
    in.storedTime = u"638000000000000000";
    in.intervalSeconds = 3600;
    const struct
    {
        int64_t now;
        bool stale;
    } staleCases[] = {{today + 3600 * kSecond - 1, false},
                      {today + 3600 * kSecond, true},
                      {today + 3600 * kSecond + 1, true},
                      {today, false}};
    std::string error;
    for (const auto& c : staleCases)
    {
        in.nowTicks = c.now;
        EXPECT_EQ(socialrules::IsPlayerInfoStale(in, error), c.stale) << "now - stored " << c.now - today;
    }
    EXPECT_EQ(error, "");

    const struct
    {
        int64_t after;
        double interval;
        bool sent;
    } submitCases[] = {{1200 * kSecond - 1, 1200, false},
                       {1200 * kSecond, 1200, false},
                       {1200 * kSecond + 1, 1200, true},
                       {1200 * kSecond + 1, -1, true},
                       {1200 * kSecond, -1, false},
                       {1200 * kSecond + 1, std::nan(""), true},
                       {2, 0.0000001, true},
                       {1, 0.0000001, false}};
    for (const auto& c : submitCases)
        EXPECT_EQ(socialrules::ShouldSubmitScores(2, 5, false, today + c.after, today, c.interval), c.sent)
            << "after " << c.after << " ticks, interval " << c.interval;

    EXPECT_EQ(socialrules::IntervalTicks(1e300), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(socialrules::IntervalTicks(-1e300), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(socialrules::AddTicks(today, std::numeric_limits<int64_t>::max()),
              std::numeric_limits<int64_t>::max());
    in.intervalSeconds = 1e300;
    in.nowTicks = std::numeric_limits<int64_t>::max() - 1;
    EXPECT_FALSE(socialrules::IsPlayerInfoStale(in, error)) << "an interval past the tick range never passes";
    EXPECT_FALSE(
        socialrules::ShouldSubmitScores(2, 5, false, std::numeric_limits<int64_t>::max(), today, 1e300));
}

TEST(SocialBackendRules, AchievementsAreReportedOnlyWhenTheyRise)
{
    EXPECT_FALSE(socialrules::AchievementRises(true, 100, 100));
    EXPECT_TRUE(socialrules::AchievementRises(true, 40, 50));
    EXPECT_FALSE(socialrules::AchievementRises(true, 60, 50));
    EXPECT_TRUE(socialrules::AchievementRises(false, 0, 0));
}
