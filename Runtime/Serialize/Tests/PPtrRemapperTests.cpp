/*
 * Runs PPtrRemapper over records and checks which pointer IDs reach its functor, with which meta
 * flags, and what ends up in the pointers. The remapper is passed to a record's Transfer like a
 * reader or writer. For a pointer it calls GenerateInstanceID and, unless built with write-back
 * off, stores the returned ID.
 */
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Serialize/Tests/TransferTestTypes.h"
#include "Runtime/Objects/PPtr.h"

using namespace TransferTestTypes;

namespace
{
// Adds 1000 to every id and records what it saw.
class RecordingFunctor : public GenerateIDFunctor
{
public:
    int32_t GenerateInstanceID(int32_t id, TransferMetaFlags metaFlags) override
    {
        // Holds the ID from before the change, so the list can be compared with the original
        // record.
        seen.push_back({id, metaFlags});
        return id + 1000;
    }
    std::vector<std::pair<int32_t, TransferMetaFlags>> seen;
};

struct KeyedPointers
{
    // The pointers are the keys here, so new IDs can change the order of the entries.
    std::map<PPtr<GameObject>, int32_t> byTarget;
    static const char* GetTypeString() { return "KeyedPointers"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(byTarget, "byTarget");
    }
};
} // namespace

TEST(PPtrRemapper, VisitsEveryPointerWithTheMetaFlagsInForce)
{
    EveryFieldRecord record = MakeEveryFieldRecord();
    RecordingFunctor functor;
    PPtrRemapper remapper(kCopySerializedState, functor);
    record.Transfer(remapper);
    // In transfer order: m_Target (dependency), m_Child's three links, m_Children[1]'s link.
    const std::vector<std::pair<int32_t, TransferMetaFlags>> expected = {
        {-2468, kMetaDependency}, {10, 0}, {0, 0}, {-12, 0}, {77, 0}};
    EXPECT_EQ(functor.seen, expected);
    EXPECT_EQ(record.m_Target.GetInstanceID(), -2468 + 1000);
    // A null pointer is handed over like the others: its ID 0 becomes 1000.
    EXPECT_EQ(record.m_Child.m_Links[1].GetInstanceID(), 1000);
    EXPECT_EQ(record.m_Children[1].m_Links[0].GetInstanceID(), 1077);
    // Nothing else changed.
    EveryFieldRecord untouched = MakeEveryFieldRecord();
    EXPECT_EQ(record.m_Name, untouched.m_Name);
    EXPECT_EQ(record.m_Table, untouched.m_Table);
}

TEST(PPtrRemapper, WithoutWriteBackPointersKeepTheirIds)
{
    EveryFieldRecord record = MakeEveryFieldRecord();
    RecordingFunctor functor;
    PPtrRemapper remapper(0, functor, false);
    record.Transfer(remapper);
    EXPECT_EQ(functor.seen.size(), 5u);
    EXPECT_TRUE(record == MakeEveryFieldRecord());
}

TEST(PPtrRemapper, PopRestoresThePreviousFlagsExactly)
{
    RecordingFunctor functor;
    PPtrRemapper remapper(0, functor);
    EXPECT_EQ(remapper.GetMetaFlags(), 0u);
    remapper.PushMetaFlag(kMetaDependency);
    remapper.PushMetaFlag(kMetaHidden);
    EXPECT_EQ(remapper.GetMetaFlags(), uint32_t(kMetaDependency | kMetaHidden));
    // Pushing a flag already in force leaves the value as it was but still adds a level. The next
    // pop removes just that level, so both flags remain.
    remapper.PushMetaFlag(kMetaDependency);
    remapper.PopMetaFlag();
    EXPECT_EQ(remapper.GetMetaFlags(), uint32_t(kMetaDependency | kMetaHidden));
    remapper.PopMetaFlag();
    EXPECT_EQ(remapper.GetMetaFlags(), uint32_t(kMetaDependency));
    remapper.PopMetaFlag();
    EXPECT_EQ(remapper.GetMetaFlags(), 0u);
    remapper.PopMetaFlag(); // the bottom stays
    EXPECT_EQ(remapper.GetMetaFlags(), 0u);
}

TEST(PPtrRemapper, RemappedMapKeysAreSortedAgain)
{
    KeyedPointers value;
    value.byTarget = {{PPtr<GameObject>(-4), 1}, {PPtr<GameObject>(2), 2}};
    struct Negate : GenerateIDFunctor
    {
        int32_t GenerateInstanceID(int32_t id, TransferMetaFlags) override { return -id; }
    } negate;
    PPtrRemapper remapper(0, negate);
    // The keys -4 and 2 become 4 and -2, which reverses their order: the entry with value 2 must
    // now come first. The lookup of 4 below relies on sorted keys too.
    value.Transfer(remapper);
    ASSERT_EQ(value.byTarget.size(), 2u);
    EXPECT_EQ(value.byTarget.begin()->first.GetInstanceID(), -2);
    EXPECT_EQ(value.byTarget.begin()->second, 2);
    EXPECT_EQ(value.byTarget.at(PPtr<GameObject>(4)), 1);
}
