// The lazy method cache: misses are kept, Clear forgets, the table grows past half full, and the
// name is part of the key, so names with one hash keep their own methods.
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <unordered_map>
#include "Runtime/Cil/LazyScriptCache.h"

namespace
{

// A search that counts its calls and answers, for each (class, name) it knows, a method record
// address of its own; the empty reference for every other pair.
struct FakeSearch
{
    static inline int calls = 0;
    static inline std::map<std::pair<QorvClass*, std::string>, const QorvMethod*> methods;

    static ScriptingMethodRef Search(QorvClass* klass, const char* name)
    {
        ++calls;
        ScriptingMethodRef ref;
        const auto it = methods.find({klass, name});
        if (it != methods.end())
            ref.method = it->second;
        return ref;
    }
};

class LazyScriptCacheTest : public testing::Test
{
protected:
    void SetUp() override
    {
        FakeSearch::calls = 0;
        FakeSearch::methods.clear();
    }

    static QorvClass* Class(uintptr_t n) { return reinterpret_cast<QorvClass*>(0x1000 * n); }
    static const QorvMethod* Method(uintptr_t n) { return reinterpret_cast<const QorvMethod*>(0x10 * n); }

    LazyScriptCache cache{&FakeSearch::Search};
};

TEST_F(LazyScriptCacheTest, AMissIsKeptAndAnsweredWithoutSearchingUntilCleared)
{
    FakeSearch::methods[{Class(1), "OnHit"}] = Method(1);
    EXPECT_TRUE(cache.FindMethod(Class(1), "Missing").IsNull());
    EXPECT_TRUE(cache.FindMethod(Class(1), "Missing").IsNull());
    EXPECT_EQ(cache.FindMethod(Class(1), "OnHit").method, Method(1));
    EXPECT_EQ(cache.FindMethod(Class(1), "OnHit").method, Method(1));
    EXPECT_EQ(FakeSearch::calls, 2) << "one search per pair";

    cache.Clear();
    EXPECT_EQ(cache.GetEntryCount(), 0u);
    EXPECT_TRUE(cache.FindMethod(Class(1), "Missing").IsNull());
    EXPECT_EQ(FakeSearch::calls, 3) << "a cleared cache searches again";
}

TEST_F(LazyScriptCacheTest, MoreThanSixteenPairsGrowTheTableFrom32To64Buckets)
{
    const char* names[] = {"A", "B", "C", "D"};
    for (uintptr_t i = 0; i < 16; ++i)
        cache.FindMethod(Class(1 + i / 4), names[i % 4]);
    EXPECT_EQ(cache.GetBucketCount(), 32u);
    cache.FindMethod(Class(9), "A");
    EXPECT_EQ(cache.GetEntryCount(), 17u);
    EXPECT_EQ(cache.GetBucketCount(), 64u);
    for (uintptr_t i = 0; i < 16; ++i)
        cache.FindMethod(Class(1 + i / 4), names[i % 4]);
    EXPECT_EQ(FakeSearch::calls, 17) << "the entries survive the rebuild";

    cache.Clear();
    EXPECT_EQ(cache.GetBucketCount(), 32u);
}

// Two different names whose 32-bit hashes are equal, found by a search over generated names.
std::pair<std::string, std::string> NamesWithOneHash()
{
    std::unordered_map<uint32_t, std::string> seen;
    for (uint32_t i = 0;; ++i)
    {
        std::string name = "Method" + std::to_string(i);
        const auto [it, added] = seen.emplace(LazyScriptCache::HashName(name.c_str()), name);
        if (!added)
            return {it->second, name};
    }
}

TEST_F(LazyScriptCacheTest, NamesWithEqualHashesResolveToTheirOwnMethods)
{
    const auto [first, second] = NamesWithOneHash();
    ASSERT_NE(first, second);
    ASSERT_EQ(LazyScriptCache::HashName(first.c_str()), LazyScriptCache::HashName(second.c_str()));
    FakeSearch::methods[{Class(1), first}] = Method(1);
    FakeSearch::methods[{Class(1), second}] = Method(2);
    EXPECT_EQ(cache.FindMethod(Class(1), first.c_str()).method, Method(1));
    EXPECT_EQ(cache.FindMethod(Class(1), second.c_str()).method, Method(2)) << first << " / " << second;
    EXPECT_EQ(cache.FindMethod(Class(1), first.c_str()).method, Method(1));
    EXPECT_EQ(FakeSearch::calls, 2);
}

} // namespace
