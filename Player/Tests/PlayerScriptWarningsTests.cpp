// The player tests' reading of script warnings: the same output in the form a build with
// VexelEngine.Debug's frames prints (the sanitizer player's, as it prints it) and in the optimised
// form without them.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Player/Tests/PlayerScriptWarnings.h"

namespace
{
// The warning's message stands on the second line, with four logging frames between it and the
// LogWarning frame, so the reader has to walk back over them. The unrelated first line shows that
// the walk stops at the message.
const char kExpectedWithFrame[] = "GameBootstrap: the game's services are started\n"
                                  "SupersonicAds: no app key is configured for this build, the mediation "
                                  "network stays off\n"
                                  "VexelEngine.DebugLogHandler:Internal_Log(LogType, String, Object)\n"
                                  "VexelEngine.DebugLogHandler:LogFormat(LogType, Object, String, Object[])\n"
                                  "VexelEngine.Logger:Log(LogType, Object, Object)\n"
                                  "VexelEngine.Logger:Log(LogType, Object)\n"
                                  "VexelEngine.Debug:LogWarning(Object)\n"
                                  "Skarrow.SupersonicAdsAdapter:Start()\n"
                                  "Skarrow.SupersonicAdsAdapter:Awake()\n"
                                  " \n"
                                  "(Filename: artifacts/generated/common/runtime/DebugBindings.gen Line: 51)\n";
const char kExpectedWithoutFrame[] = "SupersonicAds: no app key is configured for this build, the mediation "
                                     "network stays off\n"
                                     "Skarrow.SupersonicAdsAdapter:Start()\n"
                                     " \n"
                                     "(Filename: artifacts/generated/common/runtime/DebugBindings.gen Line: 51)\n";
// The message itself ends in a parenthesis and has a colon before it, as a frame does. Only the
// spaces before "(x 2)" keep IsFrame from taking it for one, which would give the "Screens:" line
// as the message.
const char kOtherWarning[] = "Screens: frame 3 Show GameScreen\n"
                             "Skarrow.Screen: no layout for RunEnd (x 2)\n"
                             "VexelEngine.Debug:LogWarning(Object, Object)\n"
                             "Skarrow.ScreenController:Show(String)\n"
                             "Skarrow.ScreenController:Update()\n"
                             " \n"
                             "(Filename: artifacts/generated/common/runtime/DebugBindings.gen Line: 51)\n";

TEST(PlayerScriptWarnings, TheExpectedWarningIsNoFaultWithOrWithoutTheDebugFrame)
{
    EXPECT_EQ(PlayerScriptWarnings::Unexpected(kExpectedWithFrame), std::vector<std::string>{});
    // No line starts with the LogWarning frame here, so the result is empty before the list of
    // expected messages is consulted.
    EXPECT_EQ(PlayerScriptWarnings::Unexpected(kExpectedWithoutFrame), std::vector<std::string>{});
}

TEST(PlayerScriptWarnings, AnyOtherWarningIsNamedByItsMessage)
{
    // Each text ends in a newline, so the next one's first line stays separate.
    const std::string output = std::string(kExpectedWithFrame) + kOtherWarning + kOtherWarning;
    // Repeats are kept, one entry for each LogWarning frame.
    EXPECT_EQ(PlayerScriptWarnings::Unexpected(output),
              (std::vector<std::string>{"Skarrow.Screen: no layout for RunEnd (x 2)",
                                        "Skarrow.Screen: no layout for RunEnd (x 2)"}));
    // The empty list replaces the default one instead of adding to it, so the usual warning is now
    // reported.
    EXPECT_EQ(PlayerScriptWarnings::Unexpected(kExpectedWithFrame, {}),
              (std::vector<std::string>{"SupersonicAds: no app key is configured for this build, the mediation "
                                        "network stays off"}))
        << "expected by the caller only";
}
} // namespace
