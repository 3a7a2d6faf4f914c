// The ad networks by country: the default group, groups from the online settings, the forced
// networks and the reload rule.
#include <gtest/gtest.h>
#include <climits>
#include <string>
#include <tuple>
#include <utility>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/GameServicesTest.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/AdNetworkShare.h"
#include "Skarrow/CountryGroup.h"
#include "Skarrow/CountryGroups.h"
#include "Skarrow/DebugFlags.h"
#include "Skarrow/GenericInstances.h"
#include "VexelEngine/GenericInstances.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/SocialStatus.h"

namespace
{
using ShareList = System_Collections_Generic_List_1_Skarrow_AdNetworkShare_t;
using ShareListOps = qorv::corlib::ListOps<ShareList, Skarrow_AdNetworkShare_t*>;
using GroupList = System_Collections_Generic_List_1_Skarrow_CountryGroup_t;
using GroupListOps = qorv::corlib::ListOps<GroupList, Skarrow_CountryGroup_t*>;
using TextList = System_Collections_Generic_List_1_String_t;
using TextListOps = qorv::corlib::ListOps<TextList, QorvString*>;
using Entry = std::tuple<std::string, int32_t, int32_t>;

// Follows the ad network choice from settings text to the list a locale gets. Serve replaces the
// online settings, Networks asks for a locale's list and flattens it to tuples of name, order and
// share, and the tests compare those. The groups built from the settings are kept between calls,
// so new settings count only after a call with reload true. Each test that asks for networks
// therefore reloads on its first call. The debug flags and the online settings are shared state,
// cleared before and after each test.
class CountryGroupsTest : public GameServicesTest
{
protected:
    void SetUp() override
    {
        GameServicesTest::SetUp();
        Skarrow_DebugFlags_Reset(nullptr);
        m_Settings = Skarrow_OnlineSettings_get_Instance(nullptr);
        Skarrow_OnlineSettings_Clear(m_Settings, nullptr);
    }
    void TearDown() override
    {
        // The flags and settings are managed state, so they are cleared before the base fixture's
        // tear-down, the reverse of the order in SetUp.
        Skarrow_DebugFlags_Reset(nullptr);
        Skarrow_OnlineSettings_Clear(m_Settings, nullptr);
        GameServicesTest::TearDown();
    }
    void Serve(const std::vector<std::pair<const char*, const char*>>& values)
    {
        // Clearing first means keys of an earlier Serve in the same test cannot linger. The groups
        // already built are not touched here.
        Skarrow_OnlineSettings_Clear(m_Settings, nullptr);
        for (const auto& value : values)
            Skarrow_OnlineSettings_SetValue(m_Settings, Text(value.first), Text(value.second), nullptr);
    }
    static std::vector<Entry> Networks(const char* locale, bool reload)
    {
        std::vector<Entry> entries;
        ShareList* list = Skarrow_CountryGroups_GetAdNetworks(Text(locale), reload, nullptr);
        for (int32_t i = 0; i < ShareListOps::Count(list); ++i)
        {
            Skarrow_AdNetworkShare_t* share = ShareListOps::Get(list, i);
            // The entries keep the list's own sequence, so comparing vectors checks the position
            // as well as the order value, which can differ.
            entries.emplace_back(Utf8(share->name), share->order, share->share);
        }
        return entries;
    }
    static const std::vector<Entry>& DefaultNetworks()
    {
        static const std::vector<Entry> entries = {
            {"alpha", 1, 100}, {"bravo", 2, 100}, {"delta", 3, 0}, {"charlie", 4, 0}, {"echo", 5, 100}};
        return entries;
    }

    Skarrow_OnlineSettings_t* m_Settings = nullptr;
};

TEST_F(CountryGroupsTest, WithoutSettingsEveryLocaleGetsTheDefaultNetworks)
{
    // The empty locale has no region at all and must still end at the default group.
    for (const char* locale : {"en-US", "fr_FR", "de-DE", ""})
        EXPECT_EQ(Networks(locale, true), DefaultNetworks()) << locale;
}

TEST_F(CountryGroupsTest, TheFirstGroupListingTheRegionWins)
{
    // The lists are split at ";" with or without a space, and the codes are lower-cased: "DE; fr"
    // becomes "de" and "fr". Both groups list fr, so fr-FR shows which one wins: eu with alpha at
    // 30, not us.
    Serve({{"adGroups", "eu; us"},
           {"adGroups.eu.countries", "DE; fr"},
           {"adGroups.us.countries", "us;fr"},
           {"adGroups.eu.alpha.order", "7"},
           {"adGroups.eu.alpha.share", "30"},
           {"adGroups.us.bravo.order", "1"},
           {"adGroups.us.bravo.share", "50"}});
    const std::vector<Entry> eu = Networks("fr-FR", true);
    ASSERT_EQ(eu.size(), 5u);
    EXPECT_EQ(eu[0], Entry("alpha", 7, 30));
    // A network the group gives no values for stays in the list with order INT32_MAX and share 0,
    // rather than taking the default group's numbers.
    for (size_t i = 1; i < eu.size(); ++i)
        EXPECT_EQ(eu[i], Entry(std::get<0>(eu[i]), INT32_MAX, 0)) << "no default group behind eu";
    EXPECT_EQ(Networks("de_DE", false), eu);
    // In us, bravo has order 1 and alpha has INT32_MAX, yet bravo is at index 1: a configured
    // group's list is not sorted by order.
    EXPECT_EQ(std::get<2>(Networks("en-US", false)[1]), 50);
    // A region no group lists gets the default group.
    EXPECT_EQ(Networks("ja-JP", false), DefaultNetworks());

    GroupList* groups = Skarrow_CountryGroups_BuildGroups(nullptr);
    // Only the two configured groups are built, in the order of "adGroups"; the default group used
    // for ja-JP is not among them.
    ASSERT_EQ(GroupListOps::Count(groups), 2);
    Skarrow_CountryGroup_t* first = GroupListOps::Get(groups, 0);
    EXPECT_EQ(Utf8(first->name), "eu");
    ASSERT_EQ(TextListOps::Count(first->countryCodes), 2);
    EXPECT_EQ(Utf8(TextListOps::Get(first->countryCodes, 0)), "de");
    EXPECT_EQ(Utf8(TextListOps::Get(first->countryCodes, 1)), "fr");
    EXPECT_EQ(Utf8(GroupListOps::Get(groups, 1)->name), "us");
}

TEST_F(CountryGroupsTest, TheDefaultGroupNamedInTheListLendsItsValues)
{
    // Only delta's share is set, so it goes from 0 to 40 while its order 3 and the other networks'
    // numbers come from the defaults.
    Serve({{"adGroups", "default"}, {"adGroups.default.countries", "gb"}, {"adGroups.default.delta.share", "40"}});
    // A configured group lists the networks in the order of the network names.
    const std::vector<Entry> expected = {
        {"alpha", 1, 100}, {"bravo", 2, 100}, {"charlie", 4, 0}, {"delta", 3, 40}, {"echo", 5, 100}};
    EXPECT_EQ(Networks("en-GB", true), expected);
    // The 40 belongs to the configured group alone: an unlisted region still sees delta with share
    // 0.
    EXPECT_EQ(Networks("en-US", false), DefaultNetworks());
}

TEST_F(CountryGroupsTest, ForcedNetworksAnswerWhateverTheLocale)
{
    Serve({{"adGroups", "eu"}, {"adGroups.eu.countries", "fr"}});
    auto* flags = Skarrow_DebugFlags_Statics(GameClass("DebugFlags"));
    // With forcing on and no single network chosen the answer is an empty list, even for fr, which
    // the eu group lists.
    flags->forceAdNetworks = true;
    EXPECT_TRUE(Networks("fr-FR", true).empty());
    flags->forceAdNetwork5 = true;
    for (const char* locale : {"fr-FR", "en-US", ""})
        EXPECT_EQ(Networks(locale, true), (std::vector<Entry>{{"echo", 5, 100}})) << locale;
    // The flag numbers match the order values: 3 is delta, 4 is charlie and 5 is echo. Forced
    // networks get share 100, also delta and charlie, whose default share is 0. The call below
    // passes reload false and still sees the new flags, so they are read apart from the kept
    // groups.
    flags->forceAdNetwork3 = true;
    flags->forceAdNetwork4 = true;
    EXPECT_EQ(Networks("fr-FR", false), (std::vector<Entry>{{"delta", 3, 100}, {"charlie", 4, 100}, {"echo", 5, 100}}));
}

TEST_F(CountryGroupsTest, WithoutReloadTheSettingsAreReadOnce)
{
    Serve({{"adGroups", "eu"}, {"adGroups.eu.countries", "fr"}, {"adGroups.eu.alpha.share", "10"}});
    EXPECT_EQ(std::get<2>(Networks("fr-FR", true)[0]), 10);
    // The share is now 20, but without reload the kept groups still answer 10; only the last call
    // rebuilds them and gives 20.
    Serve({{"adGroups", "eu"}, {"adGroups.eu.countries", "fr"}, {"adGroups.eu.alpha.share", "20"}});
    EXPECT_EQ(std::get<2>(Networks("fr-FR", false)[0]), 10);
    EXPECT_EQ(std::get<2>(Networks("fr-FR", true)[0]), 20);
}

TEST_F(CountryGroupsTest, RegionsComeFromTheLocaleLowerCased)
{
    // The region is the part after the last "-" or "_", so "zh-Hant-TW" gives "tw" and not "hant".
    // A locale without a separator has no region: "en" gives an empty text, not "en".
    const std::pair<const char*, const char*> cases[] = {
        {"en-US", "us"}, {"pt_BR", "br"}, {"zh-Hant-TW", "tw"}, {"en", ""}, {"", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(Utf8(Skarrow_CountryGroups_RegionFromLocale(Text(c.first), nullptr)), c.second) << c.first;
}
} // namespace
