/*
 * Exercises Remapper's two-way mapping between pairs of file index and path id and even instance
 * ids. Each test starts with a fresh Remapper, so expected ids follow from the order of calls: the
 * first is 2 and each new one adds 2. The tests cover lookup, reserved runs, file removal and
 * exhaustion.
 */
#include <gtest/gtest.h>
#include "Runtime/PersistentManager/Remapper.h"
#include "TestSupport/LogCapture.h"

TEST(Remapper, HandsOutPositiveEvenIDsAndFindsThemAgain)
{
    Remapper remapper;
    EXPECT_EQ(remapper.FileObjectIDToInstanceID({0, 1}), 2);
    EXPECT_EQ(remapper.FileObjectIDToInstanceID({0, 5}), 4);
    EXPECT_EQ(remapper.FileObjectIDToInstanceID({0, 1}), 2);
    EXPECT_EQ(remapper.FileObjectIDToInstanceID({-1, 1}), 0);
    FileObjectID back;
    ASSERT_TRUE(remapper.InstanceIDToFileObjectID(4, back));
    EXPECT_EQ(back, (FileObjectID{0, 5}));
    // A failed lookup also resets the output, so the pair found for 4 does not linger.
    EXPECT_FALSE(remapper.InstanceIDToFileObjectID(6, back));
    EXPECT_EQ(back, FileObjectID());

    remapper.RemoveInstanceID(2);
    EXPECT_FALSE(remapper.InstanceIDToFileObjectID(2, back));
    EXPECT_EQ(remapper.FileObjectIDToInstanceID({0, 1}), 6); // a new id above every earlier one
}

TEST(Remapper, ReservedRunsAreComputedFromPathIDs)
{
    Remapper remapper;
    for (int i = 0; i < 5; ++i)
        remapper.FileObjectIDToInstanceID({7, i}); // ids 2 to 10
    EXPECT_EQ(remapper.SetPreallocatedRange(3, 5), 12);
    // Path id 5 is included in the run: 12 + 5 * 2 = 22.
    EXPECT_EQ(remapper.GetHighestInstanceID(), 22);
    EXPECT_EQ(remapper.FileObjectIDToInstanceID({3, 2}), 16);
    FileObjectID back;
    ASSERT_TRUE(remapper.InstanceIDToFileObjectID(16, back));
    EXPECT_EQ(back, (FileObjectID{3, 2}));
    // Path ids the run cannot express go through the maps.
    EXPECT_EQ(remapper.FileObjectIDToInstanceID({3, 0x100000000ll}), 24);
    EXPECT_EQ(remapper.FileObjectIDToInstanceID({3, -1}), 26);
    remapper.ClearPreallocatedRange();
    EXPECT_FALSE(remapper.InstanceIDToFileObjectID(16, back));
    // Clearing the run drops its computed pairs without lowering the highest id, so the pair gets
    // 28 instead of 16.
    EXPECT_EQ(remapper.FileObjectIDToInstanceID({3, 2}), 28);
}

TEST(Remapper, RemovingAFileForgetsOnlyItsPairsInPathIDOrder)
{
    Remapper remapper;
    remapper.FileObjectIDToInstanceID({1, 1});  // 2
    remapper.FileObjectIDToInstanceID({2, 5});  // 4
    remapper.FileObjectIDToInstanceID({2, -1}); // 6: sorts first
    remapper.FileObjectIDToInstanceID({3, 1});  // 8
    dynamic_array<int32_t> removed(kMemTest);
    remapper.RemoveFile(9, removed);
    EXPECT_TRUE(removed.empty());
    remapper.RemoveFile(2, removed);
    // Ids come back by ascending path id, -1 before 5, not in order of creation.
    ASSERT_EQ(removed.size(), 2u);
    EXPECT_EQ(removed[0], 6);
    EXPECT_EQ(removed[1], 4);
    FileObjectID back;
    EXPECT_FALSE(remapper.InstanceIDToFileObjectID(4, back));
    EXPECT_TRUE(remapper.InstanceIDToFileObjectID(8, back));
}

TEST(Remapper, RunningOutOfIDsIsAnErrorNotAWrap)
{
    Remapper remapper;
    remapper.SetHighestInstanceIDForTesting(Remapper::kHighestInstanceID - 2);
    EXPECT_EQ(remapper.FileObjectIDToInstanceID({0, 1}), Remapper::kHighestInstanceID);
    LogCapture log;
    EXPECT_EQ(remapper.FileObjectIDToInstanceID({0, 2}), 0);
    EXPECT_EQ(log.Messages().size(), 1u);
    // A run that does not fit returns 0 and leaves the highest id unchanged.
    EXPECT_EQ(remapper.SetPreallocatedRange(0, 10), 0);
    EXPECT_EQ(remapper.GetHighestInstanceID(), Remapper::kHighestInstanceID);
}
