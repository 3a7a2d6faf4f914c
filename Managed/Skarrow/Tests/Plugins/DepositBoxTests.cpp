// The deposit box of native replies: ids, withdrawals, withdrawals by context, and deposits and
// withdrawals racing from several threads.
#include "Managed/Skarrow/Tests/GameServicesTest.h"
#include <gtest/gtest.h>
#include <atomic>
#include <cstdint>
#include <thread>
#include <utility>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Domain.h"
#include "Libraries/libqorv/vm/Thread.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/DepositBox.h"
#include "Skarrow/GenericInstances.h"

namespace
{
using DepositTakenOps =
    qorv::corlib::DictionaryOps<System_Collections_Generic_Dictionary_2_Int32_Object_t, int32_t, QorvObject*>;

class DepositBoxTest : public GameServicesTest
{
protected:
    static QorvObject* Boxed(int32_t value) { return qorv::codegen::Box(qorv_defaults.int32Class, value); }
    static int32_t Unboxed(QorvObject* value)
    {
        return qorv::codegen::Unbox<int32_t>(value, qorv_defaults.int32Class);
    }
};

TEST_F(DepositBoxTest, DepositsGetConsecutiveIdsAndAreWithdrawnOnce)
{
    QorvObject* first = Boxed(10);
    QorvObject* second = Boxed(20);
    const int32_t a = Skarrow_DepositBox_Deposit(first, nullptr, nullptr);
    const int32_t b = Skarrow_DepositBox_Deposit(second, nullptr, nullptr);
    EXPECT_GT(a, 0);
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(Skarrow_DepositBox_Withdraw(a, nullptr), first);
    EXPECT_EQ(Skarrow_DepositBox_Withdraw(a, nullptr), nullptr);
    EXPECT_EQ(Skarrow_DepositBox_Withdraw(0, nullptr), nullptr);
    EXPECT_EQ(Skarrow_DepositBox_Withdraw(b + 1, nullptr), nullptr);
    EXPECT_EQ(Skarrow_DepositBox_get_Count(nullptr), 1);
}

TEST_F(DepositBoxTest, ANullValueGivesZeroAndUsesNoId)
{
    const int32_t before = Skarrow_DepositBox_Deposit(Boxed(1), nullptr, nullptr);
    EXPECT_EQ(Skarrow_DepositBox_Deposit(nullptr, Boxed(2), nullptr), 0);
    EXPECT_EQ(Skarrow_DepositBox_Deposit(Boxed(3), nullptr, nullptr), before + 1);
    EXPECT_EQ(Skarrow_DepositBox_get_Count(nullptr), 2);
}

// Contexts match by their own equality: two boxed fives are one context; a deposit without a
// context never matches, not even a withdrawal by null.
TEST_F(DepositBoxTest, WithdrawAllTakesTheDepositsOfOneContext)
{
    QorvObject* kept = Boxed(300);
    const int32_t a = Skarrow_DepositBox_Deposit(Boxed(100), Boxed(5), nullptr);
    const int32_t b = Skarrow_DepositBox_Deposit(kept, Boxed(6), nullptr);
    const int32_t c = Skarrow_DepositBox_Deposit(Boxed(200), Boxed(5), nullptr);
    const int32_t d = Skarrow_DepositBox_Deposit(Boxed(400), nullptr, nullptr);

    auto* taken = Skarrow_DepositBox_WithdrawAll(Boxed(5), nullptr);
    std::vector<std::pair<int32_t, int32_t>> got;
    DepositTakenOps::ForEach(taken,
                             [&](int32_t id, QorvObject* value) { got.emplace_back(id, Unboxed(value)); });
    EXPECT_EQ(got, (std::vector<std::pair<int32_t, int32_t>>{{a, 100}, {c, 200}}));
    EXPECT_EQ(Skarrow_DepositBox_Withdraw(a, nullptr), nullptr);
    EXPECT_EQ(Skarrow_DepositBox_Withdraw(c, nullptr), nullptr);

    EXPECT_EQ(DepositTakenOps::Count(Skarrow_DepositBox_WithdrawAll(nullptr, nullptr)), 0);
    EXPECT_EQ(DepositTakenOps::Count(Skarrow_DepositBox_WithdrawAll(Boxed(7), nullptr)), 0);
    EXPECT_EQ(Skarrow_DepositBox_Withdraw(b, nullptr), kept);
    EXPECT_NE(Skarrow_DepositBox_Withdraw(d, nullptr), nullptr);
}

TEST_F(DepositBoxTest, ClearDropsEveryDepositButKeepsCountingIds)
{
    const int32_t a = Skarrow_DepositBox_Deposit(Boxed(1), nullptr, nullptr);
    Skarrow_DepositBox_Deposit(Boxed(2), Boxed(9), nullptr);
    Skarrow_DepositBox_Clear(nullptr);
    EXPECT_EQ(Skarrow_DepositBox_get_Count(nullptr), 0);
    EXPECT_EQ(Skarrow_DepositBox_Withdraw(a, nullptr), nullptr);
    EXPECT_EQ(Skarrow_DepositBox_Deposit(Boxed(3), nullptr, nullptr), a + 2);
}

// Eight threads start together; each deposits 10^5 values and, after every deposit, tries to
// withdraw the two ids just below its own, which other threads usually hold and race for. At the
// end the rest is withdrawn. Every id is handed out once, and every value comes out exactly once.
TEST_F(DepositBoxTest, RacingDepositsAndWithdrawalsLoseAndDuplicateNothing)
{
    constexpr int kThreads = 8;
    constexpr int kRounds = 100000;
    constexpr int kValues = kThreads * kRounds;
    const int32_t firstId = Skarrow_DepositBox_Deposit(Boxed(-1), nullptr, nullptr) + 1;
    Skarrow_DepositBox_Clear(nullptr);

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
                QorvThread* attached = qorv::vm::Thread::Attach(qorv::vm::Domain::GetCurrent());
                ready.fetch_add(1);
                while (ready.load() < kThreads)
                {
                }
                for (int i = 0; i < kRounds; ++i)
                {
                    const int32_t id = Skarrow_DepositBox_Deposit(Boxed(t * kRounds + i), nullptr, nullptr);
                    const int32_t slot = id - firstId;
                    if (slot < 0 || slot > kValues)
                        badValues.fetch_add(1);
                    else
                        idsGiven[slot].fetch_add(1);
                    take(Skarrow_DepositBox_Withdraw(id - 1, nullptr));
                    take(Skarrow_DepositBox_Withdraw(id - 2, nullptr));
                }
                qorv::vm::Thread::Detach(attached);
            });
    for (std::thread& thread : threads)
        thread.join();
    for (int32_t id = firstId; id < firstId + kValues; ++id)
        take(Skarrow_DepositBox_Withdraw(id, nullptr));

    EXPECT_EQ(badValues.load(), 0);
    EXPECT_EQ(Skarrow_DepositBox_get_Count(nullptr), 0);
    int idsNotOnce = 0, valuesNotOnce = 0;
    for (int i = 0; i < kValues; ++i)
    {
        idsNotOnce += idsGiven[i].load() != 1;
        valuesNotOnce += valuesTaken[i].load() != 1;
    }
    EXPECT_EQ(idsNotOnce, 0);
    EXPECT_EQ(valuesNotOnce, 0);
    EXPECT_EQ(Skarrow_DepositBox_Deposit(Boxed(0), nullptr, nullptr), firstId + kValues);
}
} // namespace
