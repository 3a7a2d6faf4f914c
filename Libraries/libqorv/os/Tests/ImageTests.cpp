// The extent of functions in the loaded images, read from their symbols.
#include <gtest/gtest.h>
#include <dlfcn.h>
#include <algorithm>
#include <cstdint>
#include <vector>
#include "Libraries/libqorv/os/Image.h"

using namespace qorv::os;

namespace
{
int g_Calls = 0;

__attribute__((noinline)) int FunctionWithAKnownEnd(int value)
{
    ++g_Calls;
    asm volatile("");
    return value * 3 + g_Calls;
}

TEST(ImageTest, FunctionsOfTheExecutableAndOfSharedLibrariesHaveTheirEnds)
{
    const int result = FunctionWithAKnownEnd(1);
    EXPECT_EQ(result, 3 + g_Calls);
    const uintptr_t own = reinterpret_cast<uintptr_t>(&FunctionWithAKnownEnd);
    // std::chrono::steady_clock::now() of the shared C++ library (its dynamic symbols).
    const uintptr_t library =
        reinterpret_cast<uintptr_t>(dlsym(RTLD_DEFAULT, "_ZNSt6chrono3_V212steady_clock3nowEv"));
    ASSERT_NE(library, 0u);
    std::vector<uint8_t> data(64);
    const uintptr_t notCode = reinterpret_cast<uintptr_t>(data.data());
    // Sorted, as the starts must be; the entry inside a function and the one in data keep 7.
    std::vector<std::pair<uintptr_t, int>> starts = {{own, 0}, {own + 1, 1}, {library, 2}, {notCode, 3}};
    std::sort(starts.begin(), starts.end());
    std::vector<uintptr_t> addresses, ends(starts.size(), 7);
    for (const auto& start : starts)
        addresses.push_back(start.first);
    Image::GetFunctionEnds(addresses.data(), addresses.size(), ends.data());
    for (size_t i = 0; i < starts.size(); ++i)
    {
        SCOPED_TRACE(starts[i].second);
        if (starts[i].second == 0 || starts[i].second == 2)
        {
            EXPECT_GT(ends[i], starts[i].first);
            EXPECT_LT(ends[i], starts[i].first + 0x100000);
        }
        else
        {
            EXPECT_EQ(ends[i], 7u);
        }
    }
}

TEST(ImageTest, NoStartsReadNothing)
{
    Image::GetFunctionEnds(nullptr, 0, nullptr);
}
} // namespace
