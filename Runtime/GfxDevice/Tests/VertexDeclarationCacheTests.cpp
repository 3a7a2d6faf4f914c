/*
 * Counts how many vertex declarations a cache creates and destroys, through a subclass that
 * overrides both hooks. New declarations are pending until Commit moves them to the committed map,
 * and lookups are answered from both.
 */
#include <gtest/gtest.h>
#include <thread>
#include <vector>
#include "Runtime/GfxDevice/VertexDeclarationCache.h"

namespace
{
class CountingCache : public VertexDeclarationCache
{
public:
    int created = 0;
    int destroyed = 0;

protected:
    VertexDeclaration* CreateVertexDeclaration(const ChannelInfoArray& layout) override
    {
        ++created;
        return new VertexDeclaration(layout);
    }
    void DestroyVertexDeclaration(VertexDeclaration* declaration) override
    {
        ++destroyed;
        delete declaration;
    }
};

ChannelInfoArray Layout(uint8_t offset)
{
    ChannelInfoArray layout;
    layout.channels[kVertexChannelPosition].dimension = 3;
    layout.channels[kVertexChannelNormal].offset = offset;
    layout.channels[kVertexChannelNormal].dimension = 3;
    return layout;
}
} // namespace

TEST(VertexDeclarationCache, EqualLayoutsShareOneDeclarationAndOneByteMakesAnother)
{
    CountingCache cache;
    VertexDeclaration* a = cache.GetVertexDeclaration(Layout(12));
    EXPECT_EQ(cache.GetVertexDeclaration(Layout(12)), a);
    VertexDeclaration* b = cache.GetVertexDeclaration(Layout(13));
    EXPECT_NE(a, b);
    EXPECT_EQ(cache.GetPendingCount(), 2u);
    cache.Commit();
    EXPECT_EQ(cache.GetPendingCount(), 0u);
    EXPECT_EQ(cache.GetCommittedCount(), 2u);
    EXPECT_EQ(cache.GetVertexDeclaration(Layout(12)), a) << "answered from the committed map";
    // This one stays pending, so Clear meets two committed declarations and one pending.
    cache.GetVertexDeclaration(Layout(14));
    cache.Clear();
    EXPECT_EQ(cache.created, 3);
    EXPECT_EQ(cache.destroyed, 3) << "pending and committed declarations are destroyed once each";
}

TEST(VertexDeclarationCache, ConcurrentFirstLookupsCreateOneDeclaration)
{
    CountingCache cache;
    // Sized before the threads start, so each writes its own element and nothing reallocates.
    std::vector<VertexDeclaration*> seen(8);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&cache, &seen, t] { seen[t] = cache.GetVertexDeclaration(Layout(40)); });
    for (std::thread& thread : threads)
        thread.join();
    for (VertexDeclaration* declaration : seen)
        EXPECT_EQ(declaration, seen[0]);
    // Reading the plain counter needs no lock once all threads are joined.
    EXPECT_EQ(cache.created, 1);
    // Clear runs while the subclass is alive; a virtual call from the base destructor would no
    // longer reach its override.
    cache.Clear();
}
