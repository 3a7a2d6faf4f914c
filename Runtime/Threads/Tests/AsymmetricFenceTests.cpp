#include <gtest/gtest.h>
#include <atomic>
#include <thread>
#include "Runtime/Threads/AsymmetricFence.h"

namespace
{
// One round of the store-then-load hand-over: each side stores its flag and then loads the
// other's. Whatever the interleaving, at least one side must see the other's store.
struct Round
{
    std::atomic<int> light{0};
    std::atomic<int> heavy{0};
    int lightSaw = 0;
    int heavySaw = 0;
};
} // namespace

TEST(AsymmetricFenceTests, OneSideAlwaysSeesTheOthersStore)
{
    InitAsymmetricFence();
    constexpr int kRounds = 5000;
    static Round rounds[kRounds];
    // Both threads start each round together, spinning on a shared round number, so that their
    // stores and loads overlap as closely as possible.
    std::atomic<int> started{-1};
    std::atomic<int> doneHeavy{-1};
    std::thread heavySide(
        [&]
        {
            for (int r = 0; r < kRounds; ++r)
            {
                while (started.load(std::memory_order_acquire) < r)
                {
                }
                Round& round = rounds[r];
                round.heavy.store(1, std::memory_order_relaxed);
                AsymmetricFenceHeavy();
                round.heavySaw = round.light.load(std::memory_order_relaxed);
                doneHeavy.store(r, std::memory_order_release);
            }
        });
    int bothMissed = 0;
    for (int r = 0; r < kRounds; ++r)
    {
        Round& round = rounds[r];
        started.store(r, std::memory_order_release);
        round.light.store(1, std::memory_order_relaxed);
        AsymmetricFenceLight();
        round.lightSaw = round.heavy.load(std::memory_order_relaxed);
        while (doneHeavy.load(std::memory_order_acquire) < r)
        {
        }
        if (round.lightSaw == 0 && round.heavySaw == 0)
            ++bothMissed;
    }
    heavySide.join();
    EXPECT_EQ(bothMissed, 0);
}
