// The achievement table (Managed/Skarrow/Presentation/AchievementTable.decl): its goal kinds, the
// character-table target of goal kind 65 and the profile value read for goal kind 45.
#include <gtest/gtest.h>
#include <cstdint>
#include <set>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Managed/Skarrow/Tests/GameServicesTest.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/AchievementGoal.h"
#include "Skarrow/AchievementTable.h"
#include "Skarrow/CharacterCatalog.h"
#include "Skarrow/CharacterEntry.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PlayerProfile.h"
#include "TestSupport/LogCapture.h"

namespace AchievementTableTesting
{
using Table = Skarrow_AchievementTable_t;
using EntryMap = System_Collections_Generic_Dictionary_2_Int32_Skarrow_CharacterEntry_t;
using EntryMapOps = qorv::corlib::DictionaryOps<EntryMap, int32_t, Skarrow_CharacterEntry_t*>;

// The tests read the shared table where its contents are enough, and build one with Fresh where
// the constructor has to run against a changed character catalog.
class AchievementTableTest : public GameServicesTest
{
protected:
    // Runs the constructor on a new object instead of taking the shared instance, so the targets
    // are looked up again in the catalog as it stands at the call.
    static Table* Fresh()
    {
        auto* table = qorv::codegen::New<Table>(GameClass("AchievementTable"));
        Skarrow_AchievementTable_ctor(table, nullptr);
        return table;
    }
    // The goals are stored in the array by value, so this returns a copy: changing it does not
    // change the table. The index must be within the 41 rows.
    static Skarrow_AchievementGoal_t Goal(Table* table, int32_t index)
    {
        return qorv::codegen::ArrayElement<Skarrow_AchievementGoal_t>(Skarrow_AchievementTable_get_Goals(table, nullptr),
                                                                      index);
    }
};

TEST_F(AchievementTableTest, GoalKindsAreFoundByTheirIndexAndEachOccursOnce)
{
    Table* table = Skarrow_AchievementTable_get_Instance(nullptr);
    ASSERT_EQ(table, Skarrow_AchievementTable_get_Instance(nullptr));
    struct Case
    {
        int32_t kind, index;
    };
    // The cases cover the first row, the last row, two in between and two kinds that no row has,
    // which answer -1. Kind 0 is among these, so a row left with a zero kind would be found and
    // fail the case.
    for (const Case& c : {Case{1, 0}, Case{65, 40}, Case{2, -1}, Case{45, 10}, Case{79, 37}, Case{0, -1}})
        EXPECT_EQ(Skarrow_AchievementTable_IndexOfKind(table, c.kind, nullptr), c.index) << c.kind;

    QorvArray* goals = Skarrow_AchievementTable_get_Goals(table, nullptr);
    QorvArray* identifiers = Skarrow_AchievementTable_get_Identifiers(table, nullptr);
    // The two arrays run in parallel, with row i of one belonging to row i of the other, so their
    // lengths have to agree.
    ASSERT_EQ(qorv::codegen::ArrayLength(goals), 41);
    ASSERT_EQ(qorv::codegen::ArrayLength(identifiers), 41);
    // The arrays themselves, not copies.
    EXPECT_EQ(goals, Skarrow_AchievementTable_get_Goals(table, nullptr));
    EXPECT_EQ(identifiers, Skarrow_AchievementTable_get_Identifiers(table, nullptr));
    std::set<std::string> names;
    for (int32_t i = 0; i < 41; ++i)
    {
        // This also proves that no kind occurs twice. If rows 3 and 20 shared a kind, the search
        // could give only one answer for both, and one of the two rows would fail.
        EXPECT_EQ(Skarrow_AchievementTable_IndexOfKind(table, Goal(table, i).Kind, nullptr), i) << i;
        names.insert(Utf8(qorv::codegen::ArrayElement<QorvString*>(identifiers, i)));
    }
    // The set drops duplicates, so 41 names mean 41 different identifiers.
    EXPECT_EQ(names.size(), 41u);
    EXPECT_EQ(Goal(table, 0).Target, 50000);
    EXPECT_EQ(Goal(table, 37).Target, 200000);
    Skarrow_CharacterEntry_t* fourth = Skarrow_CharacterCatalog_Get(4, nullptr);
    ASSERT_NE(fourth, nullptr);
    // The expected target is read from the catalog instead of being written as a number, so a new
    // amount for the character does not break the test.
    EXPECT_EQ(Goal(table, 40).Target, fourth->requiredAmount);
}

TEST_F(AchievementTableTest, AMissingCharacterLeavesOneGoalOpenInsteadOfFailingTheTable)
{
    // The live dictionary is needed here, because the table's constructor must find the entry
    // gone.
    EntryMap* entries = Skarrow_CharacterCatalog_Statics(GameClass("CharacterCatalog"))->entries;
    ASSERT_NE(entries, nullptr);
    Skarrow_CharacterEntry_t* fourth = Skarrow_CharacterCatalog_Get(4, nullptr);
    ASSERT_NE(fourth, nullptr);
    ASSERT_TRUE(EntryMapOps::Remove(entries, 4));
    Table* table = nullptr;
    LogCapture log;
    const std::string raised = RaisedBy([&] { table = Fresh(); });
    // The entry is put back before anything is checked. An ASSERT that failed between the removal
    // and this line would leave the test at once, and later tests would run without character 4.
    EntryMapOps::Add(entries, 4, fourth);
    EXPECT_EQ(raised, "");
    ASSERT_NE(table, nullptr);
    // The row keeps its place and its kind and only its target falls back to 0. The row before it
    // is checked as well, to show that the failed lookup did not disturb its neighbour.
    EXPECT_EQ(Goal(table, 40).Kind, 65);
    EXPECT_EQ(Goal(table, 40).Target, 0);
    EXPECT_EQ(Goal(table, 39).Target, 1);
    EXPECT_TRUE(log.Contains("character 4 is missing")) << log.Messages().size();
}

TEST_F(AchievementTableTest, TheShownValueIsTheProfilesProgressOfKind45AndAShortArrayAnswersZero)
{
    Skarrow_PlayerProfile_set_ChecksumKey(Text("checksum key of the achievement tests"), nullptr);
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    ASSERT_NE(profile, nullptr);
    Table* table = Skarrow_AchievementTable_get_Instance(nullptr);
    // The goal of kind 45 is row 10 of the table, and its progress lies three places further on in
    // the profile's array: 3 + 10 = 13. The 17 written there is the value the table must answer.
    Skarrow_PlayerProfile_SetMissionProgress(profile, 3 + 10, 17, nullptr);
    EXPECT_EQ(Skarrow_AchievementTable_GetKind45Value(table, nullptr), 17);

    QorvArray* kept = profile->key22;
    // Five elements end at index 4, so index 13 is out of range and the bounds check has to answer
    // instead of an exception.
    profile->key22 = qorv::codegen::NewArray(qorv_defaults.int32Class, 5);
    LogCapture log;
    // Starts at -1, so the 0 expected below can only have come from the call.
    int32_t value = -1;
    const std::string raised = RaisedBy([&] { value = Skarrow_AchievementTable_GetKind45Value(table, nullptr); });
    // The full array goes back before the checks, so whatever uses the profile afterwards does not
    // meet the short one.
    profile->key22 = kept;
    EXPECT_EQ(raised, "");
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(log.Contains("too short"));
}
} // namespace AchievementTableTesting
