// Wait handles over a started runtime: a ManualResetEvent made by its constructor, and the native
// handle read from "os_handle" or from the SafeWaitHandle in "safe_wait_handle".
#include <gtest/gtest.h>
#include "Libraries/libqorv/gc/GCHandle.h"
#include "Libraries/libqorv/gc/GarbageCollector.h"
#include "Libraries/libqorv/gc/Tests/CollectionSupport.h"
#include "Libraries/libqorv/os/Handle.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/WaitHandle.h"
#include "Libraries/libqorv/vm/Tests/RuntimeProgram.h"

namespace qorv::vm::test
{

namespace
{

class WaitHandleTest : public RuntimeProgramTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(WaitHandleTest, TheEventCarriesANativeHandleInItsInitialState)
{
    RuntimeProgramOptions options;
    options.safeWaitHandle = GetParam();
    ASSERT_TRUE(Start(options));
    for (const bool initialState : {true, false})
    {
        QorvObject* event = WaitHandle::NewManualResetEvent(initialState);
        ASSERT_NE(event, nullptr);
        EXPECT_EQ(event->klass, qorv_defaults.manualResetEventClass);
        // The event owns its handle: its finaliser frees it.
        os::Handle* handle = WaitHandle::GetPlatformHandle(event);
        ASSERT_NE(handle, nullptr);
        EXPECT_EQ(handle->Wait(0), initialState);
        handle->Signal();
        EXPECT_TRUE(handle->Wait(0));
        EXPECT_TRUE(handle->Wait(0)) << "a manual-reset event stays signalled";
    }
}

// An event nobody refers to any more is finalised, and its finaliser frees the native event.
TEST_P(WaitHandleTest, AnUnreachableEventIsFinalised)
{
    SKARROW_SKIP_COLLECTIONS_UNDER_THREAD_SANITIZER();
    RuntimeProgramOptions options;
    options.safeWaitHandle = GetParam();
    ASSERT_TRUE(Start(options));
    const int before = RuntimeProgramManualResetEventFinalizeCount();
    uint32_t watch = 0;
    [&watch]
    {
        QorvObject* event = WaitHandle::NewManualResetEvent(false);
        ASSERT_NE(WaitHandle::GetPlatformHandle(event), nullptr);
        watch = gc::GCHandle::NewWeakRef(event, false);
    }();
    for (int round = 0; round < 5 && gc::GCHandle::GetTarget(watch) != nullptr; ++round)
    {
        gc::GarbageCollector::Collect();
        gc::GarbageCollector::WaitForPendingFinalizers();
    }
    const bool collected = gc::GCHandle::GetTarget(watch) == nullptr;
    gc::GCHandle::Free(watch);
    if (!collected)
        GTEST_SKIP() << "a conservative scan kept the event alive";
    gc::GarbageCollector::WaitForPendingFinalizers();
    EXPECT_EQ(RuntimeProgramManualResetEventFinalizeCount(), before + 1);
}

INSTANTIATE_TEST_SUITE_P(HandleField, WaitHandleTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info)
                         { return info.param ? "SafeWaitHandle" : "OsHandle"; });

} // namespace

} // namespace qorv::vm::test
