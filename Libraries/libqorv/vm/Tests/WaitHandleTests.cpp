// Wait handles over a started runtime: a ManualResetEvent made by its constructor, and the native
// handle read from "os_handle" or from the SafeWaitHandle in "safe_wait_handle".
#include <gtest/gtest.h>
#include <memory>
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
        std::unique_ptr<os::Handle> handle(WaitHandle::GetPlatformHandle(event));
        ASSERT_NE(handle, nullptr);
        EXPECT_EQ(handle->Wait(0), initialState);
        handle->Signal();
        EXPECT_TRUE(handle->Wait(0));
        EXPECT_TRUE(handle->Wait(0)) << "a manual-reset event stays signalled";
    }
}

INSTANTIATE_TEST_SUITE_P(HandleField, WaitHandleTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info)
                         { return info.param ? "SafeWaitHandle" : "OsHandle"; });

} // namespace

} // namespace qorv::vm::test
