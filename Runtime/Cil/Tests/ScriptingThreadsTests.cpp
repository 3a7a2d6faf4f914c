// GC handles and the thread attachment table, with the runtime started on the tests' engine
// assembly.
#include <gtest/gtest.h>
#include <future>
#include <thread>
#include <vector>
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/Thread.h"
#include "Runtime/Cil/ScriptingThreads.h"
#include "Runtime/Cil/Tests/CilTestRuntime.h"
#include "TestSupport/LogCapture.h"

namespace
{
class ScriptingThreads : public testing::Test
{
protected:
    // A fatal failure here makes gtest skip the test body, so no test runs without a started
    // runtime.
    void SetUp() override { ASSERT_TRUE(StartCilTestRuntime()); }
};

// A thread that attaches, reports its record, and holds its slot until told to detach.
class HoldingThread
{
public:
    HoldingThread()
        : m_Thread(
              [this]
              {
                  // Attach and detach both run on this thread, because both calls act on the
                  // calling thread. The record goes out through a promise even when it is null, so
                  // Attached() cannot hang on a refused attach.
                  QorvThread* record = Scripting::AttachCurrentThread();
                  m_Attached.set_value(record);
                  m_Release.get_future().wait();
                  if (record != nullptr)
                      m_Detached.set_value(Scripting::DetachCurrentThread());
                  else
                      m_Detached.set_value(false);
              })
    {
    }
    // The order matters: the thread waits on m_Release, so joining before Release() would never
    // return.
    ~HoldingThread()
    {
        Release();
        m_Thread.join();
    }
    // Blocks until the thread has tried to attach. A std::future gives up its value once, so call
    // this at most once per holder.
    QorvThread* Attached() { return m_AttachedFuture.get(); }
    // Returns only after the thread has detached, so the slot is already free for the caller. The
    // flag makes repeat calls return the stored result; a second set_value would throw, and the
    // destructor calls this again after an explicit release.
    bool Release()
    {
        if (!m_Released)
        {
            m_Released = true;
            m_Release.set_value();
            m_DetachedResult = m_Detached.get_future().get();
        }
        return m_DetachedResult;
    }

private:
    std::promise<QorvThread*> m_Attached;
    std::future<QorvThread*> m_AttachedFuture = m_Attached.get_future();
    std::promise<void> m_Release;
    std::promise<bool> m_Detached;
    bool m_Released = false;
    bool m_DetachedResult = false;
    // Must stay the last member: members are initialised in declaration order, and the thread uses
    // the promises as soon as it starts.
    std::thread m_Thread;
};

TEST_F(ScriptingThreads, AFifthThreadGetsNullLoggedOnceUntilASlotIsFree)
{
    LogCapture log;
    std::vector<std::unique_ptr<HoldingThread>> holders;
    for (int i = 0; i < Scripting::kMaxAttachedThreads; ++i)
    {
        holders.push_back(std::make_unique<HoldingThread>());
        // Waiting for each attach before starting the next holder ensures every slot is taken when
        // the count is checked.
        EXPECT_NE(holders.back()->Attached(), nullptr) << i;
    }
    EXPECT_EQ(Scripting::GetAttachedThreadCount(), Scripting::kMaxAttachedThreads);

    // The fifth thread asks twice while the four hold their slots, then again after one left.
    std::promise<void> secondTry;
    std::promise<void> oneLeft;
    // The non-null start values make the null checks below prove that both attaches really
    // returned null; third starts null for the opposite reason.
    QorvThread* first = reinterpret_cast<QorvThread*>(1);
    QorvThread* second = reinterpret_cast<QorvThread*>(1);
    QorvThread* third = nullptr;
    std::promise<void> firstDone;
    std::promise<void> secondDone;
    std::thread fifth(
        [&]
        {
            first = Scripting::AttachCurrentThread();
            firstDone.set_value();
            secondTry.get_future().wait();
            second = Scripting::AttachCurrentThread();
            secondDone.set_value();
            oneLeft.get_future().wait();
            third = Scripting::AttachCurrentThread();
            if (third != nullptr)
                Scripting::DetachCurrentThread();
        });
    firstDone.get_future().wait();
    secondTry.set_value();
    secondDone.get_future().wait();
    // Release() waits for the detach, so the slot is free before the fifth thread is told to try
    // again.
    EXPECT_TRUE(holders[2]->Release());
    oneLeft.set_value();
    // The join also makes the fifth thread's plain writes to first, second and third visible here.
    fifth.join();

    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(second, nullptr);
    EXPECT_NE(third, nullptr);
    EXPECT_EQ(log.Count(kLogTypeError), 1u) << "logged once per thread";
    // Holder 2 returns its stored result, while the others detach and join here, bringing the
    // count to 0.
    holders.clear();
    EXPECT_EQ(Scripting::GetAttachedThreadCount(), 0);
}

TEST_F(ScriptingThreads, NestedAttachesNeedMatchingDetachesAndAKnownThreadTakesNoSlot)
{
    std::thread worker(
        []
        {
            QorvThread* record = Scripting::AttachCurrentThread();
            // A failed ASSERT inside the lambda leaves only the lambda, so the join below still
            // happens.
            ASSERT_NE(record, nullptr);
            EXPECT_EQ(qorv::vm::Thread::Current(), record);
            EXPECT_EQ(Scripting::AttachCurrentThread(), record);
            EXPECT_TRUE(Scripting::DetachCurrentThread());
            // Two attaches minus one detach leaves one, and the nested pair used a single slot:
            // the count is 1, not 2.
            EXPECT_EQ(Scripting::GetAttachedThreadCount(), 1);
            EXPECT_EQ(qorv::vm::Thread::Current(), record) << "still attached after the inner detach";
            EXPECT_TRUE(Scripting::DetachCurrentThread());
            EXPECT_EQ(Scripting::GetAttachedThreadCount(), 0);
            EXPECT_EQ(qorv::vm::Thread::Current(), nullptr);
            EXPECT_FALSE(Scripting::DetachCurrentThread());
        });
    worker.join();

    // The main thread runs the runtime: it gets its record and keeps it.
    QorvThread* main = qorv::vm::Thread::Current();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(Scripting::AttachCurrentThread(), main);
    // The attach succeeded yet the count stays 0, so the detach below has nothing to undo and
    // returns false.
    EXPECT_EQ(Scripting::GetAttachedThreadCount(), 0);
    EXPECT_FALSE(Scripting::DetachCurrentThread());
    EXPECT_EQ(qorv::vm::Thread::Current(), main);
}

TEST_F(ScriptingThreads, APinnedHandleKeepsItsTargetAndNoHandleNamesNothing)
{
    EXPECT_EQ(Scripting::NewGCHandle(nullptr), Scripting::kNoGCHandle);
    EXPECT_EQ(Scripting::GetGCHandleTarget(Scripting::kNoGCHandle), nullptr);
    // Neither call has a result to check; the test only needs both to return normally.
    Scripting::FreeGCHandle(Scripting::kNoGCHandle);
    Scripting::FreeGCHandle(0);

    QorvObject* object = qorv::vm::Object::New(qorv_defaults.objectClass);
    const int32_t handle = Scripting::NewGCHandle(object);
    EXPECT_NE(handle, Scripting::kNoGCHandle);
    EXPECT_NE(handle, 0);
    EXPECT_EQ(Scripting::GetGCHandleTarget(handle), object);
    Scripting::FreeGCHandle(handle);
}
} // namespace
