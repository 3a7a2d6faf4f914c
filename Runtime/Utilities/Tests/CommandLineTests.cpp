/*
 * Checks the process-wide command line: how options are matched, how their values are read, and
 * the batch, automated and stack-trace settings derived from them. Each test replaces the command
 * line through the fixture's Setup, which passes SetupArgv an array that the fixture keeps, and
 * then queries the free functions. Because the command line and the stack-trace types are global,
 * the fixture saves the types before a test, and afterwards installs an empty command line before
 * putting them back.
 */
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/CommandLine.h"

namespace
{
// Sets up a command line for one test and puts back an empty one and the stack-trace settings.
class CommandLineTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Saved because SetupArgv changes these types when the arguments carry -stackTraceLogType
        // with a known value.
        for (int i = 0; i < kStackTraceLogTypeCount; ++i)
            m_SavedStackTraces[i] = GetStackTraceLogType(i);
    }
    void TearDown() override
    {
        // The command line is emptied before the restore, so no handling of arguments can change
        // the types after they are put back.
        SetupArgv(0, nullptr);
        for (int i = 0; i < kStackTraceLogTypeCount; ++i)
            SetStackTraceLogType(i, m_SavedStackTraces[i]);
    }

    void Setup(std::initializer_list<const char*> args)
    {
        // The initializer list's array ends with the calling statement, so the pointers are copied
        // into a member that lasts until the next Setup or the fixture's end.
        m_Args.assign(args.begin(), args.end());
        SetupArgv(int32_t(m_Args.size()), m_Args.data());
    }

    static std::vector<std::string> Values(const char* name)
    {
        // Copied into strings so that EXPECT_EQ compares text and not pointers.
        std::vector<std::string> result;
        for (const char* value : GetValuesForARGV(name))
            result.emplace_back(value);
        return result;
    }

    static void ExpectAllStackTraces(StackTraceLogType expected)
    {
        for (int i = 0; i < kStackTraceLogTypeCount; ++i)
            EXPECT_EQ(GetStackTraceLogType(i), expected) << "log type " << i;
    }

    std::vector<const char*> m_Args;
    StackTraceLogType m_SavedStackTraces[kStackTraceLogTypeCount];
};

TEST_F(CommandLineTest, OptionMatchesWholeArgumentIgnoringASCIICase)
{
    struct Case
    {
        const char* argument;
        const char* option;
        bool matches;
    };
    // The bytes 0xC4 and 0xE4 differ by 0x20, just as 'A' and 'a' do, so a fold that merely sets
    // that bit would wrongly match them.
    const Case cases[] = {
        {"-batchmode", "batchmode", true},
        {"-BatchMode", "batchmode", true},
        {"-BATCHMODE", "BatchMode", true},
        {"-batchmodeX", "batchmode", false}, // whole argument only
        {"-batch", "batchmode", false},
        {"--batchmode", "batchmode", false}, // no double-hyphen form
        {"batchmode", "batchmode", false},   // the hyphen is required
        {"-force-gfx-st", "force-gfx-st", true},
        {"-x=1", "x", false},     // no name=value form
        {"-\xC4", "\xE4", false}, // bytes above 127 are not case-folded
        {"-", "", true},
    };
    for (const Case& c : cases)
    {
        Setup({"app", c.argument});
        EXPECT_EQ(HasARGV(c.option), c.matches) << c.argument << " vs " << c.option;
    }
}

TEST_F(CommandLineTest, ProgramPathIsSearchedToo)
{
    // The option stands at index 0, the usual place of the program path, so the search has to
    // begin with the first entry.
    Setup({"-automated"});
    EXPECT_TRUE(HasARGV("automated"));
}

TEST_F(CommandLineTest, ValuesRunToTheNextHyphenArgument)
{
    Setup({"app", "-x", "a", "b", "-y", "c", "-x", "later"});
    EXPECT_EQ(Values("x"), (std::vector<std::string>{"a", "b"})); // later repetition not looked at
    EXPECT_EQ(Values("y"), (std::vector<std::string>{"c"}));
    EXPECT_TRUE(Values("z").empty());
    // The single-value form gives the first of the values, and an empty string rather than null
    // when the option is absent.
    EXPECT_STREQ(GetValueForARGV("x"), "a");
    EXPECT_STREQ(GetValueForARGV("y"), "c");
    EXPECT_STREQ(GetValueForARGV("z"), "");
}

TEST_F(CommandLineTest, OptionAtTheEndHasNoValue)
{
    Setup({"app", "-stackTraceLogType"});
    // HasARGV is what tells an option without a value from one that is absent: the two value
    // functions answer the same for both.
    EXPECT_TRUE(HasARGV("stackTraceLogType"));
    EXPECT_STREQ(GetValueForARGV("stackTraceLogType"), "");
    EXPECT_TRUE(Values("stackTraceLogType").empty());
}

TEST_F(CommandLineTest, EmptyOrInvalidCommandLineHasNoOptions)
{
    SetupArgv(0, nullptr);
    EXPECT_FALSE(HasARGV("batchmode"));
    EXPECT_STREQ(GetValueForARGV("batchmode"), "");
    const char* args[] = {"app", "-batchmode"};
    // Each bad pair has one good half: a negative count with a usable array, then a count of 2
    // with a null array. Both are taken as no arguments, and GetArgc gives 0 rather than the 2
    // passed in.
    SetupArgv(-3, args);
    EXPECT_FALSE(HasARGV("batchmode"));
    SetupArgv(2, nullptr);
    EXPECT_FALSE(HasARGV("batchmode"));
    EXPECT_EQ(GetArgc(), 0);
}

TEST_F(CommandLineTest, NullEntriesAndNamesAreSkipped)
{
    Setup({"app", nullptr, "-x", nullptr, "v"});
    // The null at index 1 does not end the search for options, which still reaches -x at index 2.
    EXPECT_TRUE(HasARGV("x"));
    EXPECT_STREQ(GetValueForARGV("x"), ""); // a null entry ends the values
    EXPECT_FALSE(HasARGV(nullptr));
}

TEST_F(CommandLineTest, BatchmodeAndAutomatedDecideInteractiveRun)
{
    Setup({"app"});
    EXPECT_FALSE(IsBatchmode());
    EXPECT_TRUE(IsInteractiveRun());

    Setup({"app", "-BatchMode"});
    EXPECT_TRUE(IsBatchmode());
    EXPECT_FALSE(IsInteractiveRun());

    Setup({"app", "-automated", "-unknownOption", "value"}); // unknown options are ignored
    EXPECT_FALSE(IsBatchmode());
    EXPECT_TRUE(IsAutomated());
    EXPECT_FALSE(IsInteractiveRun());

    SetIsBatchmode(true); // the frame entry's per-frame overwrite
    // The arguments still hold no -batchmode, so this answer comes from the flag just set and not
    // from a new search.
    EXPECT_TRUE(IsBatchmode());
}

TEST_F(CommandLineTest, StackTraceLogTypeValueIsCaseSensitive)
{
    // A known starting type makes a refused or missing value visible as no change.
    SetAllStackTraceLogTypes(kStackTraceLogScriptOnly);

    Setup({"app", "-stackTraceLogType", "full"});
    ExpectAllStackTraces(kStackTraceLogScriptOnly);
    Setup({"app", "-stackTraceLogType"});
    ExpectAllStackTraces(kStackTraceLogScriptOnly);

    Setup({"app", "-stackTraceLogType", "Full"});
    ExpectAllStackTraces(kStackTraceLogFull);
    Setup({"app", "-STACKTRACELOGTYPE", "None"}); // the option name itself ignores case
    ExpectAllStackTraces(kStackTraceLogNone);
    Setup({"app", "-stackTraceLogType", "ScriptOnly"});
    ExpectAllStackTraces(kStackTraceLogScriptOnly);
}
} // namespace
