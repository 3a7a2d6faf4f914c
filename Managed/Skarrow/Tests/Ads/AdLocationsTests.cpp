// The ad location table and the ad network lists: the table's rows, a shown time that changes only
// the time of the place the record names, the out-of-range index, the five names, and the forced
// list built from the developer switches.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/AdLocation.h"
#include "Skarrow/AdLocations.h"
#include "Skarrow/AdNetworkList.h"
#include "Skarrow/DebugFlags.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/InMobiInterstitialProvider.h"
#include "VexelEngine/GenericInstances.h"
#include "mscorlib/DateTime.h"

namespace AdLocationsTesting
{
using Names = qorv::corlib::ListOps<System_Collections_Generic_List_1_String_t, QorvString*>;

// A null string becomes the text "null", so a missing name shows up as a readable mismatch in an
// expectation instead of a read through a null pointer.
std::string Utf8(QorvString* text)
{
    return text == nullptr ? "null" : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

// The location table and the debug switches are static state that outlives a single test. The
// fixture therefore resets both before a test, so that leftovers cannot change its result, and
// again afterwards, so that a shown time or a forced switch does not reach the next test.
class AdLocationsTest : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        SkarrowEngineTest::SetUp();
        Skarrow_AdLocations_ResetForTests(nullptr);
        ClearSwitches();
    }
    void TearDown() override
    {
        Skarrow_AdLocations_ResetForTests(nullptr);
        ClearSwitches();
        SkarrowEngineTest::TearDown();
    }
    // Gives a pointer to the static storage of the managed class, not a copy, so a write through
    // it is what GetForcedNetworks sees on its next call.
    static Skarrow_DebugFlags_StaticFields* Flags()
    {
        return static_cast<Skarrow_DebugFlags_StaticFields*>(
            qorv::codegen::StaticFields(GameClass("DebugFlags")));
    }
    // The five single switches are cleared along with the main one. A single switch left on has no
    // effect while the main one is off, but it would add its name as soon as a later test turns
    // the main one on.
    static void ClearSwitches()
    {
        Skarrow_DebugFlags_StaticFields* flags = Flags();
        flags->forceAdNetworks = false;
        flags->forceAdNetwork1 = flags->forceAdNetwork2 = flags->forceAdNetwork3 = false;
        flags->forceAdNetwork4 = flags->forceAdNetwork5 = false;
    }
    // Copies the names out of the managed list. GetForcedNetworks hands back the same list object
    // on each call, so a test that kept the pointer would later compare the list with itself; the
    // vector keeps the earlier result.
    static std::vector<std::string> Forced()
    {
        std::vector<std::string> names;
        System_Collections_Generic_List_1_String_t* list = Skarrow_AdNetworkList_GetForcedNetworks(nullptr);
        for (int32_t i = 0; i < list->_size; ++i)
            names.push_back(Utf8(Names::Get(list, i)));
        return names;
    }
};

TEST_F(AdLocationsTest, TheTableHoldsTheThreePlaces)
{
    struct Case
    {
        int32_t index;
        int32_t interval;
        bool enabled;
    };
    // Each row differs from the others in interval or default: place 1 is the one enabled by
    // default, and place 2 the one with a wait, 300 seconds between ads.
    for (const Case& c : {Case{0, 0, false}, Case{1, 0, true}, Case{2, 300, false}})
    {
        const Skarrow_AdLocation_t record = Skarrow_AdLocations_Get(c.index, nullptr);
        EXPECT_EQ(record.location, c.index);
        EXPECT_EQ(record.minSecondsBetweenAds, c.interval) << c.index;
        EXPECT_EQ(record.enabledByDefault, c.enabled) << c.index;
        EXPECT_EQ(record.lastShownAdTimeStamp.ticks, 0) << "never shown: the lowest date";
    }
    EXPECT_EQ(Skarrow_AdLocations_get_AdScreens(nullptr)->_size, 10);
}

// The record passed in names the place; its other fields are not written back.
TEST_F(AdLocationsTest, MarkShownChangesOnlyTheTime)
{
    Skarrow_AdLocation_t changed = Skarrow_AdLocations_Get(2, nullptr);
    // Both values differ from the row's own 300 and false, so a write-back of the whole record
    // would show in the checks below.
    changed.minSecondsBetweenAds = 5;
    changed.enabledByDefault = true;
    System_DateTime_t when{};
    // Any tick count other than 0 would do, since 0 is what a place that was never shown holds.
    when.ticks = 638000000000000000;
    const Skarrow_AdLocation_t returned = Skarrow_AdLocations_MarkShown(changed, when, nullptr);
    EXPECT_EQ(returned.lastShownAdTimeStamp.ticks, when.ticks);
    EXPECT_EQ(returned.minSecondsBetweenAds, 300);
    EXPECT_FALSE(returned.enabledByDefault);
    // Read again from the table, because the returned record could carry the new time while the
    // stored row kept the old one.
    const Skarrow_AdLocation_t stored = Skarrow_AdLocations_Get(2, nullptr);
    EXPECT_EQ(stored.lastShownAdTimeStamp.ticks, when.ticks);
    EXPECT_EQ(stored.minSecondsBetweenAds, 300);
    // The neighbouring row still has its lowest date, so the time went to the row that the
    // record's location names.
    EXPECT_EQ(Skarrow_AdLocations_Get(1, nullptr).lastShownAdTimeStamp.ticks, 0);
}

TEST_F(AdLocationsTest, AnIndexOutsideTheTableRaises)
{
    // The table has rows 0 to 2, so 3 is the first index past the end and -1 the first below it.
    // Searching backwards from position 0 can match at the very start and nowhere else, which
    // makes this a test of the prefix: the exception's type must come first, and its message is
    // left open.
    for (int32_t index : {3, -1})
        EXPECT_EQ(RaisedBy([index] { Skarrow_AdLocations_Get(index, nullptr); })
                      .rfind("System.IndexOutOfRangeException", 0),
                  0u)
            << index;
}

TEST_F(AdLocationsTest, FiveForcedSwitchesGiveFiveNamesWithTheKeyedNetworkFirst)
{
    QorvArray* all = Skarrow_AdNetworkList_get_AllNetworks(nullptr);
    // An assertion, not an expectation: the read of element 0 below needs a filled array.
    ASSERT_EQ(qorv::codegen::ArrayLength(all), 5);
    EXPECT_EQ(Utf8(qorv::codegen::ArrayElement<QorvString*>(all, 0)), "InMobi");
    Skarrow_DebugFlags_StaticFields* flags = Flags();
    flags->forceAdNetwork1 = flags->forceAdNetwork2 = flags->forceAdNetwork3 = true;
    flags->forceAdNetwork4 = flags->forceAdNetwork5 = true;
    EXPECT_TRUE(Forced().empty()) << "the force switch is off";
    flags->forceAdNetworks = true;
    const std::vector<std::string> forced = Forced();
    EXPECT_EQ(forced,
              (std::vector<std::string>{"InMobi", "Supersonic", "SocialAds", "Chartboost", "AdColony"}));
    EXPECT_EQ(Forced(), forced) << "rebuilt, not appended";
    // Two calls return the same list object. A caller that keeps it will see its content change
    // after a later call.
    EXPECT_EQ(Skarrow_AdNetworkList_GetForcedNetworks(nullptr),
              Skarrow_AdNetworkList_GetForcedNetworks(nullptr));
    // Turning off the second switch takes out the second name and leaves the order of the other
    // four as it was.
    flags->forceAdNetwork2 = false;
    EXPECT_EQ(Forced(), (std::vector<std::string>{"InMobi", "SocialAds", "Chartboost", "AdColony"}));
}
} // namespace AdLocationsTesting
