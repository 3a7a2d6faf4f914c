// The game's seeded generators (Random.decl): the sequence and its seed, the integer draw with
// its rejection of the incomplete block, its spans beyond 32 bits, the float draws and the shuffle.
#include <gtest/gtest.h>
#include <climits>
#include <cstdint>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Field.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Managed/Skarrow/Tests/GameServicesTest.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/LoggingRandomGenerator.h"
#include "Skarrow/RandomGenerator.h"
#include "SkarrowTests/GenericInstances.h"

namespace
{
// Draws from the two seeded generator classes and checks their output against fixed numbers,
// bounds and counts. Seeded and SeededSecond build a generator from a seed, and since its state
// moves on with the draws, a test that expects particular values starts from a freshly built one.
// Range wraps the integer draw, whose lower bound is included and upper bound is not. Counting and
// Items turn a managed list into something a shuffle can reorder and a test can compare. With
// fixed seeds the statistical checks give the same counts on every run.
class RandomGeneratorTest : public GameServicesTest
{
protected:
    static Skarrow_RandomGenerator_t* Seeded(uint32_t seed)
    {
        // New only makes the object here; the constructor is called by hand and puts the seed in
        // place, so no draw may come before it.
        auto* generator = qorv::codegen::New<Skarrow_RandomGenerator_t>(GameClass("RandomGenerator"));
        Skarrow_RandomGenerator_ctor(generator, seed, nullptr);
        return generator;
    }
    static Skarrow_LoggingRandomGenerator_t* SeededSecond(uint32_t seed)
    {
        auto* generator =
            qorv::codegen::New<Skarrow_LoggingRandomGenerator_t>(GameClass("LoggingRandomGenerator"));
        Skarrow_LoggingRandomGenerator_ctor_UInt32(generator, seed, nullptr);
        return generator;
    }
    static int32_t Range(Skarrow_RandomGenerator_t* generator, int32_t min, int32_t max)
    {
        return Skarrow_RandomGenerator_Range_Int32_Int32(generator, min, max, nullptr);
    }
    using IntList = System_Collections_Generic_List_1_Int32_t;
    using IntListOps = qorv::corlib::ListOps<IntList, int32_t>;
    static IntList* Counting(int32_t count)
    {
        // The closed List<int> of the tests' record's field.
        QorvClass* record = Scripting::FindClassOptional("SkarrowTests.dll", "SkarrowTests", "SaveRecord");
        // The list has to be created with its closed generic class, which is read from the type of
        // the field "levels".
        IntList* list = IntListOps::New(qorv::vm::Class::FromType(
            qorv::vm::Field::GetType(qorv::vm::Class::GetFieldFromName(record, "levels"))));
        for (int32_t i = 0; i < count; ++i)
            IntListOps::Add(list, i);
        return list;
    }
    static std::vector<int32_t> Items(IntList* list)
    {
        std::vector<int32_t> items;
        for (int32_t i = 0; i < IntListOps::Count(list); ++i)
            items.push_back(IntListOps::Get(list, i));
        return items;
    }
};

TEST_F(RandomGeneratorTest, SeedZeroIsSeed1337AndTheSequenceIsXorshift)
{
    // Zero needs a replacement seed because xorshift maps 0 to 0: without it, each draw would
    // return 0. Two separate generators advance in step here, so ten equal pairs show equal state.
    Skarrow_RandomGenerator_t* zero = Seeded(0);
    Skarrow_RandomGenerator_t* named = Seeded(1337);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(Skarrow_RandomGenerator_NextUInt(zero, nullptr),
                  Skarrow_RandomGenerator_NextUInt(named, nullptr));
    // The generators above are already ten draws on, so the first outputs need a new one.
    Skarrow_RandomGenerator_t* fresh = Seeded(1337);
    // Worked from the seed with shifts of 13 left, 17 right and 5 left: 1337 is 0x539, then
    // 0xA72539, 0xA7256A and finally 0x1443882A, which is 339970090.
    EXPECT_EQ(Skarrow_RandomGenerator_NextUInt(fresh, nullptr), 339970090u);
    EXPECT_EQ(Skarrow_RandomGenerator_NextUInt(fresh, nullptr), 3449400233u);
    EXPECT_EQ(Skarrow_RandomGenerator_NextUInt(fresh, nullptr), 3849456703u);
}

TEST_F(RandomGeneratorTest, RangeCases)
{
    Skarrow_RandomGenerator_t* generator = Seeded(99);
    EXPECT_EQ(Range(generator, 5, 5), 5);
    // An empty or reversed range raises nothing and answers min, even for the widest reversed pair
    // below.
    EXPECT_EQ(Range(generator, 7, 3), 7);
    EXPECT_EQ(Range(generator, INT_MAX, INT_MIN), INT_MAX);
    for (int i = 0; i < 1000; ++i)
        EXPECT_EQ(Range(generator, 0, 1), 0);
    for (int i = 0; i < 1000; ++i)
    {
        // Seven values are possible, -3 to 3; a remainder taken with the wrong sign would show up
        // below -3.
        const int32_t value = Range(generator, -3, 4);
        EXPECT_GE(value, -3);
        EXPECT_LT(value, 4);
    }
}

// A span of up to 2^32 - 1 is computed in 64 bits: in 32 bits it wraps negative, and the draws
// leave [min, max) or the rejection never ends.
TEST_F(RandomGeneratorTest, SpansBeyondThirtyTwoBitsStayInRangeAndCoverBothSigns)
{
    struct Case
    {
        int32_t min, max;
    };
    // The spans are 2^32 - 2, 2^32 - 1 and 4000000000. The last, for example, would wrap to
    // -294967296 in a signed 32-bit integer.
    for (const Case c : {Case{INT_MIN + 1, INT_MAX}, Case{INT_MIN, INT_MAX}, Case{-2000000000, 2000000000}})
    {
        Skarrow_RandomGenerator_t* generator = Seeded(7);
        int negative = 0, positive = 0;
        for (int i = 0; i < 2000; ++i)
        {
            const int32_t value = Range(generator, c.min, c.max);
            EXPECT_GE(value, c.min);
            EXPECT_LT(value, c.max);
            (value < 0 ? negative : positive) += 1;
        }
        // The ranges are symmetric or nearly so, so about 1000 of the 2000 draws fall on each
        // side, with zero counted as positive. The bound of 800 leaves wide room for chance but
        // catches draws stuck on one sign.
        EXPECT_GT(negative, 800) << c.min << ".." << c.max;
        EXPECT_GT(positive, 800) << c.min << ".." << c.max;
    }
}

TEST_F(RandomGeneratorTest, AMillionDrawsOfSixValuesAreEvenWithinOnePercent)
{
    Skarrow_RandomGenerator_t* generator = Seeded(2024);
    constexpr int kDraws = 1000000;
    int64_t counts[6] = {};
    for (int i = 0; i < kDraws; ++i)
    {
        const int32_t value = Range(generator, 0, 6);
        // These are assertions because the value indexes counts next: one outside 0 to 5 must end
        // the test before the write.
        ASSERT_GE(value, 0);
        ASSERT_LT(value, 6);
        ++counts[value];
    }
    // About 166667 draws per value, so each count may differ by about 1667.
    const double expected = kDraws / 6.0;
    for (int64_t count : counts)
        EXPECT_NEAR(double(count), expected, expected * 0.01);
}

TEST_F(RandomGeneratorTest, FloatDrawsStayInTheirRange)
{
    Skarrow_RandomGenerator_t* generator = Seeded(5);
    for (int i = 0; i < 10000; ++i)
    {
        const float unit = Skarrow_RandomGenerator_NextFloat(generator, nullptr);
        EXPECT_GE(unit, 0.0f);
        // The upper bound is the delicate one: a float has 24 significant bits, so a large 32-bit
        // draw simply scaled down could round up to 1.0.
        EXPECT_LT(unit, 1.0f);
        const float ranged = Skarrow_RandomGenerator_Range_Single_Single(generator, -2.0f, 3.0f, nullptr);
        EXPECT_GE(ranged, -2.0f);
        EXPECT_LT(ranged, 3.0f);
    }
    // As with integers, a reversed float range answers min.
    EXPECT_EQ(Skarrow_RandomGenerator_Range_Single_Single(generator, 4.0f, 1.0f, nullptr), 4.0f);
}

// Both classes draw the same sequence and shuffle alike; the golden order is seed 42's.
TEST_F(RandomGeneratorTest, ShuffleOfASeededListIsTheGoldenOrder)
{
    // Counting fills the list with its own indices, so each number here also tells the position
    // the element came from.
    const std::vector<int32_t> golden = {8, 9, 1, 5, 4, 0, 6, 3, 7, 2};
    IntList* first = Counting(10);
    Skarrow_RandomGenerator_Shuffle__Int32(Seeded(42), first, nullptr);
    EXPECT_EQ(Items(first), golden);
    IntList* second = Counting(10);
    Skarrow_LoggingRandomGenerator_Shuffle__Int32(SeededSecond(42), second, nullptr);
    EXPECT_EQ(Items(second), golden);

    // A list of one element draws nothing: the next draw is the sequence's first.
    Skarrow_RandomGenerator_t* generator = Seeded(1337);
    Skarrow_RandomGenerator_Shuffle__Int32(generator, Counting(1), nullptr);
    EXPECT_EQ(Skarrow_RandomGenerator_NextUInt(generator, nullptr), 339970090u);
    // The second class also answers min for a reversed range.
    EXPECT_EQ(Skarrow_LoggingRandomGenerator_Range_Int32_Int32(SeededSecond(3), 9, 2, nullptr), 9);
}
} // namespace
