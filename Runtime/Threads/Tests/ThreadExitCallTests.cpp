#include <gtest/gtest.h>
#include <atomic>
#include <pthread.h>
#include "Runtime/Threads/ThreadExitCall.h"

namespace
{
std::atomic<int> g_Calls{0};
ThreadExitCall g_ExitCall{[] { g_Calls.fetch_add(1); }};

// Where the ending thread arms the call: during its life (twice), from a thread_local's destructor,
// or from a thread-specific key's destructor, which the C library runs after every thread_local
// destructor (a thread_local first reached there would never be destroyed).
enum class ArmedFrom
{
    Life,
    LifeTwice,
    ThreadLocalDestructor,
    KeyDestructor
};

struct ArmsOnDestruction
{
    bool armed = false;
    ~ArmsOnDestruction()
    {
        if (armed)
            g_ExitCall.Arm();
    }
};
thread_local ArmsOnDestruction t_ArmsOnDestruction;

pthread_key_t g_LateKey;

void* ThreadBody(void* argument)
{
    switch (*static_cast<ArmedFrom*>(argument))
    {
    case ArmedFrom::Life:
        EXPECT_TRUE(g_ExitCall.Arm());
        break;
    case ArmedFrom::LifeTwice:
        EXPECT_TRUE(g_ExitCall.Arm());
        EXPECT_TRUE(g_ExitCall.Arm());
        break;
    case ArmedFrom::ThreadLocalDestructor:
        t_ArmsOnDestruction.armed = true;
        break;
    case ArmedFrom::KeyDestructor:
        pthread_setspecific(g_LateKey, argument);
        break;
    }
    EXPECT_EQ(g_Calls.load(), 0) << "not before the thread ends";
    return nullptr;
}
} // namespace

TEST(ThreadExitCall, RunsOnceWhenTheThreadEndsWhereverItWasArmed)
{
    ASSERT_EQ(pthread_key_create(&g_LateKey, [](void*) { g_ExitCall.Arm(); }), 0);
    for (ArmedFrom where :
         {ArmedFrom::Life, ArmedFrom::LifeTwice, ArmedFrom::ThreadLocalDestructor, ArmedFrom::KeyDestructor})
    {
        SCOPED_TRACE(static_cast<int>(where));
        g_Calls = 0;
        pthread_t thread;
        ASSERT_EQ(pthread_create(&thread, nullptr, &ThreadBody, &where), 0);
        pthread_join(thread, nullptr);
        EXPECT_EQ(g_Calls.load(), 1);
    }
    pthread_key_delete(g_LateKey);
}
