// The game log's calls in a build with ENABLE_LOGGING_LOG and ENABLE_LOGGING_WARNING (set for
// this file alone by the build): both families write.
#include <gtest/gtest.h>
#include "Libraries/libqorv/vm/Defaults.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Managed/Skarrow/Tests/GameServicesTest.h"
#include "TestSupport/LogCapture.h"

#if !defined(ENABLE_LOGGING_LOG) || !defined(ENABLE_LOGGING_WARNING)
#error "this file is built with both logging switches"
#endif

namespace
{
using GameLogSwitches = GameServicesTest;

// Calls the four log and warning macros, plain and formatted, while a capture listens, and counts
// how often their message argument is evaluated. With both switches defined, each call has to
// evaluate its argument and leave one entry, so the captured indices 0 to 3 follow the order of
// the calls.
TEST_F(GameLogSwitches, WithTheSwitchesLogAndWarningCallsWrite)
{
    int evaluated = 0;
    auto message = [&](const char* text)
    {
        // A call that dropped its argument or evaluated it twice would move the total away from 4.
        ++evaluated;
        return Text(text);
    };
    LogCapture log;
    GAME_LOG(message("told"), nullptr);
    GAME_LOG_WARNING(message("warned"), nullptr);
    // An empty argument array is enough, because the text has no placeholder to fill.
    GAME_LOG_FORMAT(message("formatted"), qorv::codegen::NewArray(qorv_defaults.objectClass, 0));
    GAME_LOG_WARNING_FORMAT(message("formatted warning"),
                            qorv::codegen::NewArray(qorv_defaults.objectClass, 0));
    EXPECT_EQ(evaluated, 4);
    ASSERT_EQ(log.Messages().size(), 4u);
    EXPECT_EQ(log.Messages()[0].message, "told");
    EXPECT_EQ(log.Messages()[0].type, kLogTypeLog);
    EXPECT_EQ(log.Messages()[1].type, kLogTypeWarning);
    EXPECT_EQ(log.Messages()[2].message, "formatted");
    EXPECT_EQ(log.Messages()[3].type, kLogTypeWarning);
}
} // namespace
