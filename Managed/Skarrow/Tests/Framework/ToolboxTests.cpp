// The shared tools of the game's bodies (Managed/Skarrow/Framework/Toolbox.h).
#include <gtest/gtest.h>
#include "Managed/Skarrow/Framework/Toolbox.h"

namespace
{

// Checks two small helpers: a hex digit reader that answers -1 for other characters, and a scope
// object that fills a pointer slot and sets it back to null.
TEST(GameToolbox, HexDigitReadsBothCasesAndRefusesTheRest)
{
    struct Case
    {
        char16_t c;
        int value;
    };
    // The refused ASCII neighbours, such as '/' and ':' around the digits, catch a range that is
    // one too wide.
    const Case cases[] = {{u'0', 0},  {u'9', 9},  {u'a', 10}, {u'f', 15}, {u'A', 10}, {u'F', 15},
                          {u'g', -1}, {u'G', -1}, {u'/', -1}, {u':', -1}, {u'@', -1}, {u'`', -1},
                          {u' ', -1}, {u'\0', -1}, {u'\xFF10', -1}}; // the full-width zero is no digit
    for (const Case& c : cases)
        EXPECT_EQ(SkarrowTools::HexDigit(c.c), c.value) << int(c.c);
}

TEST(GameToolbox, CurrentScopeHoldsTheSlotForItsLifetimeAndClearsIt)
{
    int a = 1;
    int* current = nullptr;
    {
        SkarrowTools::CurrentScope scope(current, &a);
        EXPECT_EQ(current, &a);
    }
    EXPECT_EQ(current, nullptr);
}

} // namespace
