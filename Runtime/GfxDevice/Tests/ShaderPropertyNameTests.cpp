/*
 * Checks the table that turns shader property names into integer ids and back. Ordinary names get
 * consecutive numbers, built-in names get a tag combined with their own index, and -1 stands for
 * an unset name. The fixture starts the engine, and with it the table, before each test and stops
 * it afterwards. Some tests restart the engine to see names resolved in a new table, and two use
 * the insert hook to make a pair of threads miss the same name together.
 */
#include <gtest/gtest.h>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/Internal/ShaderPropertyNameHooks.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "TestSupport/Gate.h"
#include "TestSupport/TestRuntime.h"

namespace
{
class ShaderPropertyNameTest : public testing::Test
{
protected:
    // A failed assertion here keeps the test body from running without a name table.
    void SetUp() override { ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel)); }
    void TearDown() override
    {
        // Cleared first, so that a test that ended early cannot leave its hook to the next one.
        SetPropertyNameInsertHook(nullptr);
        StopTestEngine();
    }
};

// A name that is not found records a failure and returns -1, but the calling test goes on.
int32_t BuiltinIndex(bool (*find)(const char*, int32_t*), const char* name)
{
    int32_t index = -1;
    EXPECT_TRUE(find(name, &index)) << name;
    return index;
}
} // namespace

TEST_F(ShaderPropertyNameTest, UnsetNamesAndIdsReadNoninit)
{
    const int32_t before = GetPropertyNameCount();
    EXPECT_EQ(FastPropertyName("<noninit>").index, -1);
    EXPECT_FALSE(IsPropertyNameInTable("<noninit>"));
    EXPECT_EQ(GetPropertyNameCount(), before);

    // None of these has a name: the unset id, a tagged index without an entry for each built-in
    // kind, the next number to be handed out, and one far beyond the count.
    const int32_t ids[] = {-1,
                           int32_t(kBuiltinVectorTag | 110u),
                           int32_t(kBuiltinMatrixTag | 19u),
                           int32_t(kBuiltinTextureTag | 22u),
                           GetPropertyNameCount(),
                           0x3FFFFFFF};
    for (int32_t id : ids)
    {
        FastPropertyName name;
        name.index = id;
        EXPECT_STREQ(name.GetName(), "<noninit>") << std::hex << id;
    }
}

TEST_F(ShaderPropertyNameTest, NamesResolveOnceAndNewNamesGetConsecutiveIds)
{
    const FastPropertyName first("_PropertyNameTestA");
    const FastPropertyName again("_PropertyNameTestA");
    const FastPropertyName second("_PropertyNameTestB");
    EXPECT_EQ(first, again);
    EXPECT_FALSE(first.IsBuiltin());
    // Holds because nothing else interns a name between the two constructions. Ids count from 0,
    // so the total is always the newest id plus one.
    EXPECT_EQ(second.index, first.index + 1);
    EXPECT_EQ(GetPropertyNameCount(), second.index + 1);
    EXPECT_STREQ(first.GetName(), "_PropertyNameTestA");
    EXPECT_STREQ(second.GetName(), "_PropertyNameTestB");

    // The empty name and long names are names like any other.
    const FastPropertyName empty("");
    EXPECT_EQ(empty.index, second.index + 1);
    EXPECT_STREQ(empty.GetName(), "");
    std::string longName(5000, 'x');
    const FastPropertyName long1(longName.c_str());
    EXPECT_EQ(std::strlen(long1.GetName()), 5000u);
}

TEST_F(ShaderPropertyNameTest, BuiltinNamesGetTaggedIdsAndNoNumber)
{
    struct Case
    {
        const char* name;
        uint32_t tag;
        bool (*find)(const char*, int32_t*);
    } cases[] = {
        {"_ProjectionParams", kBuiltinVectorTag, &FindBuiltinVectorParam},
        {GetBuiltinMatrixName(0), kBuiltinMatrixTag, &FindBuiltinMatrixParam},
        {"white", kBuiltinTextureTag, &FindBuiltinTextureParam},
        {"bump", kBuiltinTextureTag, &FindBuiltinTextureParam},
    };
    for (const Case& c : cases)
    {
        const int32_t before = GetPropertyNameCount();
        const FastPropertyName name(c.name);
        // The tag marks the kind and the remaining bits hold the index its finder reports, so the
        // two are joined with a bitwise or.
        EXPECT_EQ(uint32_t(name.index), c.tag | uint32_t(BuiltinIndex(c.find, c.name))) << c.name;
        EXPECT_TRUE(name.IsBuiltin());
        EXPECT_STREQ(name.GetName(), c.name);
        EXPECT_TRUE(IsPropertyNameInTable(c.name)) << c.name;
        EXPECT_EQ(GetPropertyNameCount(), before) << c.name << " took no number";
    }
    // This texture has index 0, so its id is the bare tag.
    EXPECT_EQ(FastPropertyName("white").index, int32_t(kBuiltinTextureTag | 0u));
}

TEST_F(ShaderPropertyNameTest, HashesAreTheLow28BitsOfTheCRC)
{
    EXPECT_EQ(PropertyNameHash(""), 0u);
    // CRC-32 of "123456789" is 0xCBF43926.
    EXPECT_EQ(PropertyNameHash("123456789"), 0x0BF43926u);
    for (const char* text : {"_MainTex", "_Color", "vexel_SHAr", "x"})
        EXPECT_LT(PropertyNameHash(text), 0x10000000u) << text;

    const FastPropertyName name("_HashedByTheTest");
    EXPECT_EQ(FindPropertyNameByHash(PropertyNameHash("_HashedByTheTest")), name.index);
    EXPECT_EQ(FindPropertyNameByHash(PropertyNameHash("_NeverInterned_1234")), -1);
}

TEST_F(ShaderPropertyNameTest, NamesDeclaredBeforeTheTableResolveWhenItIsCreated)
{
    // The fixture has already started the engine, so it must be stopped to reach the state without
    // a table.
    StopTestEngine();
    ASSERT_FALSE(PropertyNameTableExists());
    // Creating the table fills these in without another call, so Init has to remember where they
    // are. Static storage keeps those places valid beyond the test body.
    static FastPropertyName declared, builtin;
    declared.Init("_DeclaredBeforeStartUp");
    builtin.Init("_ProjectionParams");
    EXPECT_EQ(declared.index, -1);
    EXPECT_EQ(builtin.index, -1);

    ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
    EXPECT_NE(declared.index, -1);
    EXPECT_STREQ(declared.GetName(), "_DeclaredBeforeStartUp");
    EXPECT_EQ(declared, FastPropertyName("_DeclaredBeforeStartUp"));
    EXPECT_EQ(builtin.index, int32_t(kBuiltinVectorTag | uint32_t(kBuiltinVectorProjectionParams)));
}

namespace
{
// Both threads must have missed the string under the read lock before either inserts it.
Rendezvous* s_BothMissed = nullptr;
// Runs on the interning thread between its failed lookup and the insertion, and holds it there
// until the other thread arrives.
void WaitForTheOtherMiss()
{
    s_BothMissed->Arrive();
}
} // namespace

TEST_F(ShaderPropertyNameTest, TwoThreadsInterningOneNewNameGetOneId)
{
    Rendezvous bothMissed(2);
    s_BothMissed = &bothMissed;
    SetPropertyNameInsertHook(&WaitForTheOtherMiss);
    const int32_t before = GetPropertyNameCount();
    int32_t ids[2] = {-1, -1};
    // Each thread writes its own element, and both are joined before the results are read, so the
    // test adds no race of its own.
    std::thread first([&] { ids[0] = FastPropertyName("_RacedName").index; });
    std::thread second([&] { ids[1] = FastPropertyName("_RacedName").index; });
    first.join();
    second.join();
    SetPropertyNameInsertHook(nullptr);
    // Two arrivals prove that both threads really missed the name; otherwise one id would prove
    // nothing about the race.
    EXPECT_EQ(bothMissed.Arrived(), 2);
    EXPECT_EQ(ids[0], ids[1]);
    EXPECT_EQ(ids[0], before);
    // The thread that inserts second must find the first one's entry and take no number.
    EXPECT_EQ(GetPropertyNameCount(), before + 1);
    s_BothMissed = nullptr;
}

// Two threads both missing a cached name resolve it at once: one id, stored with its table's
// generation; a new table (an engine restart) resolves the name again to its new id.
TEST_F(ShaderPropertyNameTest, ACachedNameResolvedByTwoThreadsHasOneIdAndFollowsANewTable)
{
    CachedPropertyName cached("_CachedRacedName");
    Rendezvous bothMissed(2);
    s_BothMissed = &bothMissed;
    SetPropertyNameInsertHook(&WaitForTheOtherMiss);
    int32_t ids[2] = {-1, -1};
    std::thread first([&] { ids[0] = cached.Get(); });
    std::thread second([&] { ids[1] = cached.Get(); });
    first.join();
    second.join();
    // Has to be removed before more names are interned below, because the hook would then use the
    // null rendezvous pointer.
    SetPropertyNameInsertHook(nullptr);
    s_BothMissed = nullptr;
    EXPECT_EQ(bothMissed.Arrived(), 2);
    EXPECT_EQ(ids[0], ids[1]);
    EXPECT_EQ(cached.Get(), ids[0]);
    EXPECT_EQ(FastPropertyName("_CachedRacedName").index, ids[0]);

    StopTestEngine();
    ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
    // Interns ids[0] + 1 names, enough to use up every number from 0 to the old id. The cached
    // name must therefore get a larger one, and returning the old id would show that the cache
    // ignored the new table.
    for (int i = 0; i <= ids[0]; ++i)
        FastPropertyName(("_TakesAnEarlierId" + std::to_string(i)).c_str());
    const int32_t renumbered = cached.Get();
    EXPECT_NE(renumbered, ids[0]);
    EXPECT_EQ(renumbered, FastPropertyName("_CachedRacedName").index);
}
