/*
 * Keeps the test runtime up for the whole GoogleTest run and returns its result.
 */
#include <gtest/gtest.h>
#include "TestSupport/TestRuntime.h"

int main(int argc, char** argv)
{
    InitializeTestRuntime();
    testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    CleanupTestRuntime();
    return result;
}
