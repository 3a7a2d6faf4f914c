// The native callback registry: cookies, taking once, removal by context, and registrations and
// takes racing from several threads.
#include "Managed/Skarrow/Tests/GameServicesTest.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <utility>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Domain.h"
#include "Libraries/libqorv/vm/Monitor.h"
#include "Libraries/libqorv/vm/Thread.h"
#include "Skarrow/NativeCallbackRegistry.h"

namespace
{
class NativeCallbackRegistryTest : public GameServicesTest
{
protected:
    // The registry only keeps and hands back the reference it is given: a boxed number stands for a
    // callback, so that each one is told apart by its value.
    static System_Delegate_t* Callback(int32_t value)
    {
        return reinterpret_cast<System_Delegate_t*>(qorv::codegen::Box(qorv_defaults.int32Class, value));
    }
    static QorvObject* Boxed(int32_t value) { return qorv::codegen::Box(qorv_defaults.int32Class, value); }
    static int32_t Unboxed(QorvObject* value)
    {
        return qorv::codegen::Unbox<int32_t>(value, qorv_defaults.int32Class);
    }
    static QorvObject* Withdraw(int32_t cookie)
    {
        return reinterpret_cast<QorvObject*>(Skarrow_NativeCallbackRegistry_Take(cookie, nullptr));
    }
    static int32_t Register(int32_t value, QorvObject* context)
    {
        return Skarrow_NativeCallbackRegistry_Register(Callback(value), context, nullptr);
    }
};

// The counter is the process's, so the first cookie is the one the registry hands out next: after
// it come the next two, and a cookie drawn by a plug-in's receiver (NextCookie) leaves a gap.
TEST_F(NativeCallbackRegistryTest, CookiesCountUpAndADrawnCookieLeavesAGap)
{
    const int32_t first = Register(1, nullptr);
    EXPECT_GE(first, 1);
    EXPECT_EQ(Register(2, nullptr), first + 1);
    EXPECT_EQ(Skarrow_NativeCallbackRegistry_NextCookie(nullptr), first + 2);
    EXPECT_EQ(Register(4, nullptr), first + 3);
    EXPECT_EQ(Skarrow_NativeCallbackRegistry_get_Count(nullptr), 3);
}

TEST_F(NativeCallbackRegistryTest, ANullCallbackGivesZeroAndACookieIsTakenOnce)
{
    const int32_t before = Register(1, nullptr);
    EXPECT_EQ(Skarrow_NativeCallbackRegistry_Register(nullptr, Boxed(2), nullptr), 0);
    const int32_t cookie = Register(3, nullptr);
    EXPECT_EQ(cookie, before + 1);
    EXPECT_EQ(Unboxed(Withdraw(cookie)), 3);
    EXPECT_EQ(Withdraw(cookie), nullptr);
    EXPECT_EQ(Withdraw(0), nullptr);
    EXPECT_EQ(Withdraw(cookie + 100), nullptr);
    EXPECT_EQ(Skarrow_NativeCallbackRegistry_get_Count(nullptr), 1);
}

// Contexts match by their own equality: two boxed fives are one context; a registration without a
// context never matches, not even a removal by null.
TEST_F(NativeCallbackRegistryTest, RemovingByContextKeepsTheOthers)
{
    const int32_t a = Register(100, Boxed(5));
    const int32_t b = Register(300, Boxed(6));
    const int32_t c = Register(200, Boxed(5));
    const int32_t d = Register(400, nullptr);
    Skarrow_NativeCallbackRegistry_RemoveAllForContext(Boxed(5), nullptr);
    EXPECT_EQ(Withdraw(a), nullptr);
    EXPECT_EQ(Withdraw(c), nullptr);
    Skarrow_NativeCallbackRegistry_RemoveAllForContext(nullptr, nullptr);
    Skarrow_NativeCallbackRegistry_RemoveAllForContext(Boxed(7), nullptr);
    EXPECT_EQ(Skarrow_NativeCallbackRegistry_get_Count(nullptr), 2);
    EXPECT_EQ(Unboxed(Withdraw(b)), 300);
    EXPECT_EQ(Unboxed(Withdraw(d)), 400);
}

TEST_F(NativeCallbackRegistryTest, ClearDropsEveryRegistrationButKeepsCounting)
{
    const int32_t a = Register(1, nullptr);
    Register(2, Boxed(9));
    Skarrow_NativeCallbackRegistry_Clear(nullptr);
    EXPECT_EQ(Skarrow_NativeCallbackRegistry_get_Count(nullptr), 0);
    EXPECT_EQ(Withdraw(a), nullptr);
    EXPECT_EQ(Register(3, nullptr), a + 2);
}

// A plug-in draws a receiver's cookie outside any registration while another thread holds the
// registry's lock in the middle of one: the draw waits for the lock, so the counter never moves
// under a registration and no cookie is handed out twice.
TEST_F(NativeCallbackRegistryTest, ADrawnCookieWaitsForTheLockOfARegistration)
{
    Register(1, nullptr);
    auto* statics = Skarrow_NativeCallbackRegistry_Statics(GameClass("NativeCallbackRegistry"));
    QorvObject* lock = reinterpret_cast<QorvObject*>(statics->pending);
    qorv::vm::Monitor::Enter(lock);
    const int32_t before = statics->nextCookie;
    std::atomic<bool> done{false};
    int32_t drawn = 0;
    std::thread drawer(
        [&]
        {
            QorvThread* attached = qorv::vm::Thread::Attach(qorv::vm::Domain::GetCurrent());
            drawn = Skarrow_NativeCallbackRegistry_NextCookie(nullptr);
            done.store(true);
            qorv::vm::Thread::Detach(attached);
        });
    for (int i = 0; i < 200 && !done.load(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(done.load());
    EXPECT_EQ(statics->nextCookie, before);
    qorv::vm::Monitor::Exit(lock);
    drawer.join();
    EXPECT_EQ(drawn, before);
    EXPECT_EQ(Register(2, nullptr), before + 1);
}

// Eight threads start together; each registers 10^5 callbacks and, after every registration, tries to
// take the two cookies just below its own, which other threads usually hold and race for. At the
// end the rest is taken. Every cookie is handed out once, and every callback comes out exactly once.
TEST_F(NativeCallbackRegistryTest, RacingRegistrationsAndTakesLoseAndDuplicateNothing)
{
    constexpr int kThreads = 8;
    constexpr int kRounds = 25000;
    constexpr int kValues = kThreads * kRounds;
    const int32_t firstId = Skarrow_NativeCallbackRegistry_Register(Callback(-1), nullptr, nullptr) + 1;
    Skarrow_NativeCallbackRegistry_Clear(nullptr);

    std::vector<std::atomic<uint8_t>> idsGiven(kValues + 1);
    std::vector<std::atomic<uint8_t>> valuesTaken(kValues);
    std::atomic<int> badValues{0};
    auto take = [&](QorvObject* value)
    {
        if (value == nullptr)
            return;
        const int32_t index = Unboxed(value);
        if (index < 0 || index >= kValues)
            badValues.fetch_add(1);
        else
            valuesTaken[index].fetch_add(1);
    };
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&, t]
            {
                // The threads meet before they attach: an attached thread spinning here would hold
                // off a collection that another thread's attach or allocation waits for.
                ready.fetch_add(1);
                while (ready.load() < kThreads)
                    std::this_thread::yield();
                QorvThread* attached = qorv::vm::Thread::Attach(qorv::vm::Domain::GetCurrent());
                for (int i = 0; i < kRounds; ++i)
                {
                    const int32_t id =
                        Skarrow_NativeCallbackRegistry_Register(Callback(t * kRounds + i), nullptr, nullptr);
                    const int32_t slot = id - firstId;
                    if (slot < 0 || slot > kValues)
                        badValues.fetch_add(1);
                    else
                        idsGiven[slot].fetch_add(1);
                    take(Withdraw(id - 1));
                    take(Withdraw(id - 2));
                }
                qorv::vm::Thread::Detach(attached);
            });
    for (std::thread& thread : threads)
        thread.join();
    for (int32_t id = firstId; id < firstId + kValues; ++id)
        take(Withdraw(id));

    EXPECT_EQ(badValues.load(), 0);
    EXPECT_EQ(Skarrow_NativeCallbackRegistry_get_Count(nullptr), 0);
    int idsNotOnce = 0, valuesNotOnce = 0;
    for (int i = 0; i < kValues; ++i)
    {
        idsNotOnce += idsGiven[i].load() != 1;
        valuesNotOnce += valuesTaken[i].load() != 1;
    }
    EXPECT_EQ(idsNotOnce, 0);
    EXPECT_EQ(valuesNotOnce, 0);
    EXPECT_EQ(Skarrow_NativeCallbackRegistry_Register(Callback(0), nullptr, nullptr), firstId + kValues);
}
} // namespace
