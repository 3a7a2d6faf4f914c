/*
 * Tests that CallbackList runs registered callbacks by address, drops duplicates and skips null.
 * Each callback records itself in g_Calls, which then shows the order of the run.
 */
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <vector>
#include "Libraries/libqorv/utils/CallbackList.h"

using namespace qorv::utils;

namespace
{
std::vector<RuntimeInitializeCallback> g_Calls;

void First()
{
    g_Calls.push_back(First);
}

void Second()
{
    g_Calls.push_back(Second);
}
} // namespace

TEST(CallbackList, RunsCallbacksOnceEachInAddressOrder)
{
    std::vector<RuntimeInitializeCallback> byAddress = {First, Second};
    // std::less orders unrelated function pointers consistently, which the built-in comparison
    // does not promise.
    std::sort(byAddress.begin(), byAddress.end(), std::less<RuntimeInitializeCallback>());
    // Registered against address order, and one of them twice.
    CallbackList::RegisterRuntimeInitializeCallback(byAddress[1]);
    CallbackList::RegisterRuntimeInitializeCallback(byAddress[0]);
    CallbackList::RegisterRuntimeInitializeCallback(byAddress[1]);
    CallbackList::RegisterRuntimeInitializeCallback(nullptr);
    g_Calls.clear();
    CallbackList::ExecuteRuntimeInitializeCallbacks();
    EXPECT_EQ(byAddress, g_Calls);
}
