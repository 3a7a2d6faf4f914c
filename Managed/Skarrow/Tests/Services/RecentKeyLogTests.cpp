// The recent key log (RecentKeyLog.decl): eviction of the earliest key when full, a key added again
// to a full log, capacity 0, the pair key, and the Added hook of a subclass.
#include <gtest/gtest.h>
#include <cstdint>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/GameServicesTest.h"
#include "Skarrow/IntPair.h"
#include "SkarrowTests/ContainerHandlers.h"
#include "SkarrowTests/CountingKeyLog.h"
#include "SkarrowTests/GenericInstances.h"

namespace RecentKeyLogTesting
{
using IntKeyLog = Skarrow_RecentKeyLog_1_Int32_t;

class RecentKeyLogTest : public GameServicesTest
{
protected:
    static IntKeyLog* WithCapacity(int32_t capacity)
    {
        IntKeyLog* log = SkarrowTests_ContainerHandlers_NewIntKeyLog(nullptr);
        Skarrow_RecentKeyLog_1_set_Capacity_Int32(log, capacity, nullptr);
        return log;
    }
    static std::vector<int32_t> Keys(IntKeyLog* log)
    {
        std::vector<int32_t> keys;
        for (int32_t i = 0; i < Skarrow_RecentKeyLog_1_get_Count_Int32(log, nullptr); ++i)
            keys.push_back(Skarrow_RecentKeyLog_1_KeyAt_Int32(log, i, nullptr));
        return keys;
    }
    static void Add(IntKeyLog* log, int32_t key) { Skarrow_RecentKeyLog_1_Add_Int32(log, key, nullptr); }
};

TEST_F(RecentKeyLogTest, AFullLogEvictsTheEarliestKeyFirst)
{
    struct Case
    {
        int32_t capacity;
        std::vector<int32_t> added;
        std::vector<int32_t> kept;
    };
    // Keys 1, 2, 3 stand for A, B, C.
    for (const Case& c : {Case{2, {1, 2, 3}, {2, 3}}, Case{3, {1, 2, 3}, {1, 2, 3}}, Case{1, {1, 2, 3}, {3}},
                          // A present key in a full log: the earliest other key goes, the log shrinks.
                          Case{2, {1, 2, 2}, {2}},
                          // The earliest is the added key itself: it comes back with the new time.
                          Case{2, {1, 2, 1}, {2, 1}},
                          // Capacity 0 with an empty log stores the key; the next add evicts it.
                          Case{0, {5}, {5}}, Case{0, {5, 6}, {6}}})
    {
        IntKeyLog* log = WithCapacity(c.capacity);
        for (int32_t key : c.added)
            Add(log, key);
        EXPECT_EQ(Keys(log), c.kept) << "capacity " << c.capacity << ", " << c.added.size() << " adds";
    }
    IntKeyLog* log = WithCapacity(2);
    Add(log, 4);
    EXPECT_TRUE(Skarrow_RecentKeyLog_1_Contains_Int32(log, 4, nullptr));
    EXPECT_FALSE(Skarrow_RecentKeyLog_1_Contains_Int32(log, 5, nullptr));
    EXPECT_EQ(Skarrow_RecentKeyLog_1_get_Capacity_Int32(log, nullptr), 2);
}

TEST_F(RecentKeyLogTest, PairKeysCompareAsPairs)
{
    auto* log = SkarrowTests_ContainerHandlers_NewPairKeyLog(nullptr);
    Skarrow_RecentKeyLog_1_set_Capacity_Skarrow_IntPair(log, 2, nullptr);
    Skarrow_RecentKeyLog_1_Add_Skarrow_IntPair(log, Skarrow_IntPair_t{1, 2}, nullptr);
    Skarrow_RecentKeyLog_1_Add_Skarrow_IntPair(log, Skarrow_IntPair_t{2, 1}, nullptr);
    EXPECT_EQ(Skarrow_RecentKeyLog_1_get_Count_Skarrow_IntPair(log, nullptr), 2);
    EXPECT_TRUE(Skarrow_RecentKeyLog_1_Contains_Skarrow_IntPair(log, Skarrow_IntPair_t{2, 1}, nullptr));
    EXPECT_FALSE(Skarrow_RecentKeyLog_1_Contains_Skarrow_IntPair(log, Skarrow_IntPair_t{2, 2}, nullptr));
    Skarrow_RecentKeyLog_1_Add_Skarrow_IntPair(log, Skarrow_IntPair_t{3, 3}, nullptr);
    EXPECT_FALSE(Skarrow_RecentKeyLog_1_Contains_Skarrow_IntPair(log, Skarrow_IntPair_t{1, 2}, nullptr));
    EXPECT_EQ(Skarrow_RecentKeyLog_1_KeyAt_Skarrow_IntPair(log, 1, nullptr).first, 3);
}

TEST_F(RecentKeyLogTest, TheAddedHookOfASubclassRunsAfterEveryAdd)
{
    SkarrowTests_CountingKeyLog_t* log = SkarrowTests_ContainerHandlers_NewCountingKeyLog(nullptr);
    auto* base = reinterpret_cast<IntKeyLog*>(log);
    Skarrow_RecentKeyLog_1_set_Capacity_Int32(base, 1, nullptr);
    Add(base, 8);
    Add(base, 9);
    Add(base, 9);
    EXPECT_EQ(log->added, 3);
    EXPECT_EQ(log->lastAdded, 9);
    EXPECT_EQ(Keys(base), std::vector<int32_t>{9});
}
} // namespace RecentKeyLogTesting
