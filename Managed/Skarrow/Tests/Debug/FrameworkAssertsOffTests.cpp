// The assertion macros in a build without ASSERTS_ENABLED: each is an empty statement whose
// arguments are never evaluated.
#undef ASSERTS_ENABLED
#include <gtest/gtest.h>
#include "Managed/Skarrow/Debug/GameAssertCalls.h"

TEST(FrameworkAssertsOff, ChecksVanishWithTheirArguments)
{
    int evaluated = 0;
    auto sideEffect = [&evaluated] {
        ++evaluated;
        return false;
    };
    GAME_ASSERT_IS_TRUE(sideEffect());
    GAME_ASSERT_IS_TRUE(sideEffect(), nullptr);
    GAME_ASSERT_IS_FALSE(!sideEffect(), nullptr, nullptr);
    GAME_ASSERT_IS_NOT_NULL((sideEffect(), nullptr), nullptr);
    static_cast<void>(sideEffect);  // the checks above compile to nothing
    EXPECT_EQ(evaluated, 0);
}
