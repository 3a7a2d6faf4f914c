/*
 * Drives the engine's start and stop with small test modules whose stages append "start X" or
 * "stop X" to one shared list, so each test compares the exact order of calls. The fixture stops
 * the engine and resets that list around its tests, because engine state and the recorders outlive
 * a single test. Further modules read the start options, fail on request, need each other or share
 * a name. The last tests cover refusal and assertion macros and the scoped replacement of a
 * service slot.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/Engine/Engine.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Logging/Check.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TestRuntime.h"

namespace
{
std::vector<std::string>& Calls()
{
    static std::vector<std::string> s_Calls;
    return s_Calls;
}

bool s_FailStart = false;

// The name is a template argument because ModuleStage holds plain function pointers, which cannot
// carry state: each instantiation is its own bool() or void() function with the name built in.
template <const char* Name> bool StartRecorded()
{
    Calls().push_back(std::string("start ") + Name);
    return true;
}

template <const char* Name> void StopRecorded()
{
    Calls().push_back(std::string("stop ") + Name);
}

// Records the call before failing, so a failed start still shows up in Calls().
template <const char* Name> bool StartMayFail()
{
    Calls().push_back(std::string("start ") + Name);
    return !s_FailStart;
}

// Named arrays rather than literals, since a string literal cannot be a template argument.
constexpr char kBase[] = "Base";
constexpr char kMiddle[] = "Middle";
constexpr char kTop[] = "Top";
constexpr char kFragile[] = "Fragile";

} // namespace

// Declared outside the unnamed namespace: inside it, these would name different variables from the
// ones SK_DEFINE_MODULE defines below. They are needed early because the dependency arrays take
// their addresses.
SK_DECLARE_MODULE(TestBase);
SK_DECLARE_MODULE(TestMiddle);

namespace
{
// Stages at two levels that are not adjacent: Base must start first at ObjectModel, yet run its
// Game stage after Top's Services stage.
const ModuleStage kBaseStages[] = {
    {kEngineLevelObjectModel, &StartRecorded<kBase>, &StopRecorded<kBase>},
    {kEngineLevelGame, &StartRecorded<kBase>, &StopRecorded<kBase>},
};
const ModuleStage kMiddleStages[] = {
    {kEngineLevelObjectModel, &StartRecorded<kMiddle>, &StopRecorded<kMiddle>}};
const ModuleStage kTopStages[] = {
    {kEngineLevelObjectModel, &StartRecorded<kTop>, &StopRecorded<kTop>},
    {kEngineLevelServices, &StartRecorded<kTop>, &StopRecorded<kTop>},
};
const ModuleStage kFragileStages[] = {
    {kEngineLevelServices, &StartMayFail<kFragile>, &StopRecorded<kFragile>}};

const ModuleDescriptor* const kMiddleNeeds[] = {&kTestBaseModule};
const ModuleDescriptor* const kTopNeeds[] = {&kTestMiddleModule, &kTestBaseModule};
} // namespace

SK_DEFINE_MODULE(TestBase, {}, nullptr, kBaseStages);
SK_DEFINE_MODULE(TestMiddle, kMiddleNeeds, nullptr, kMiddleStages);
SK_DEFINE_MODULE(TestTop, kTopNeeds, nullptr, kTopStages);
SK_DEFINE_MODULE(TestFragile, {}, nullptr, kFragileStages);

// Reads the start options of the start that runs it.
namespace
{
std::string s_SeenDataFolder;
std::string s_SeenDeviceRoot;
// -1 tells "the stage never ran" from a start with no arguments, which gives 0.
int s_SeenArgc = -1;
bool StartReadingOptions()
{
    const EngineStartOptions& options = GetEngineStartOptions();
    // Copies the text, as the options are reset once the start is over; the null check is needed
    // because a std::string cannot be built from a null pointer.
    s_SeenDataFolder = options.dataFolder != nullptr ? options.dataFolder : "(none)";
    s_SeenDeviceRoot = options.deviceRoot != nullptr ? options.deviceRoot : "(none)";
    s_SeenArgc = options.argc;
    return true;
}
const ModuleStage kReaderStages[] = {{kEngineLevelObjectModel, &StartReadingOptions, nullptr}};
} // namespace
SK_DEFINE_MODULE(TestOptionsReader, {}, nullptr, kReaderStages);

// Two modules that need each other, and two modules of one name.
SK_DECLARE_MODULE(TestLoopB);
namespace
{
const ModuleDescriptor* const kLoopANeeds[] = {&kTestLoopBModule};
}
SK_DEFINE_MODULE(TestLoopA, kLoopANeeds, nullptr, {});
namespace
{
const ModuleDescriptor* const kLoopBNeeds[] = {&kTestLoopAModule};
// Written without SK_DEFINE_MODULE, which would derive the variable name kTestBaseModule a second
// time. Its address differs from that module's, so only the equal name makes the two clash.
const ModuleDescriptor kTwin{"TestBase", {}, nullptr, {}};
} // namespace
SK_DEFINE_MODULE(TestLoopB, kLoopBNeeds, nullptr, {});

namespace
{
class Engine : public testing::Test
{
protected:
    void SetUp() override
    {
        // Stop before clearing: modules still running would record their stops, and those entries
        // must not leak into the new test's list.
        StopTestEngine();
        Calls().clear();
        s_FailStart = false;
    }
    void TearDown() override { StopTestEngine(); }

    // The span only points at the caller's array, so the array has to live until StartEngine
    // returns.
    static bool Start(EngineLevel level, ModuleSpan<const ModuleDescriptor*> modules)
    {
        EngineStartOptions options;
        options.level = level;
        options.extraModules = modules;
        return StartEngine(options);
    }
};

TEST_F(Engine, ModulesStartAfterWhatTheyNeedLevelByLevelAndStopInReverse)
{
    // Listed top first: the engine still starts each module after the modules it needs.
    const ModuleDescriptor* const modules[] = {&kTestTopModule};
    ASSERT_TRUE(Start(kEngineLevelGame, modules));
    EXPECT_EQ(GetEngineLevel(), kEngineLevelGame);
    // ObjectModel gives Base, Middle, Top; Services gives the second Top; Game gives the second
    // Base.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"start Base", "start Middle", "start Top", "start Top",
                                                 "start Base"}));
    ASSERT_NE(FindEngineModule("TestMiddle"), nullptr);
    EXPECT_EQ(FindEngineModule("Foundation"), GetEngineModules().data[0]) << "the foundation is first";

    Calls().clear();
    // The level passed in stays running: only Game and Services are stopped here, highest first.
    StopEngine(kEngineLevelObjectModel);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"stop Base", "stop Top"}));
    EXPECT_EQ(GetEngineLevel(), kEngineLevelObjectModel);
    Calls().clear();
    StopEngine(kEngineLevelFoundation);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"stop Top", "stop Middle", "stop Base"}));
    EXPECT_EQ(GetEngineLevel(), kEngineLevelFoundation);
}

TEST_F(Engine, StagesReadTheOptionsOfTheStartThatRunsThem)
{
    const char* const arguments[] = {"player", "-batchmode"};
    EngineStartOptions options;
    options.level = kEngineLevelObjectModel;
    const ModuleDescriptor* const modules[] = {&kTestOptionsReaderModule};
    options.extraModules = modules;
    options.dataFolder = "/games/runner/Data";
    options.deviceRoot = "/devices/phone";
    options.argc = 2;
    options.argv = arguments;
    ASSERT_TRUE(StartEngine(options));
    EXPECT_EQ(s_SeenDataFolder, "/games/runner/Data");
    EXPECT_EQ(s_SeenDeviceRoot, "/devices/phone");
    EXPECT_EQ(s_SeenArgc, 2);
    // Outside a start the options are the defaults: nothing keeps pointing at the caller's texts.
    EXPECT_EQ(GetEngineStartOptions().dataFolder, nullptr);
    EXPECT_EQ(GetEngineStartOptions().argv, nullptr);
}

TEST_F(Engine, StartsAgainAfterAStop)
{
    const ModuleDescriptor* const modules[] = {&kTestTopModule};
    for (int round = 0; round < 3; ++round)
    {
        Calls().clear();
        ASSERT_TRUE(Start(kEngineLevelServices, modules)) << "round " << round;
        // Three ObjectModel stages plus Top's Services stage make 4; the matching stops bring the
        // list to 8.
        EXPECT_EQ(Calls().size(), 4u);
        StopEngine(kEngineLevelFoundation);
        EXPECT_EQ(Calls().size(), 8u);
    }
}

TEST_F(Engine, AStartThatFailsStopsTheStartUpAndIsStoppedWithTheRest)
{
    // Neither module needs the other, so the list order decides: Top's Services stage runs before
    // Fragile's.
    const ModuleDescriptor* const modules[] = {&kTestTopModule, &kTestFragileModule};
    s_FailStart = true;
    LogCapture log;
    EXPECT_FALSE(Start(kEngineLevelGame, modules));
    EXPECT_TRUE(log.Contains("StartEngine: module 'TestFragile' failed to start at level Services"));
    // The level that failed counts as reached, so the later stop covers it. Fragile's stop
    // therefore runs although its start returned false; a stage's stop function must cope with a
    // start that did not finish.
    EXPECT_EQ(GetEngineLevel(), kEngineLevelServices);
    EXPECT_EQ(Calls().back(), "start Fragile") << "nothing starts after the failure";
    Calls().clear();
    StopEngine(kEngineLevelFoundation);
    EXPECT_EQ(Calls(),
              (std::vector<std::string>{"stop Fragile", "stop Top", "stop Top", "stop Middle", "stop Base"}));
}

TEST_F(Engine, ModulesThatNeedEachOtherOrShareANameAreRefused)
{
    {
        const ModuleDescriptor* const modules[] = {&kTestLoopAModule};
        LogCapture log;
        EXPECT_FALSE(Start(kEngineLevelObjectModel, modules));
        EXPECT_TRUE(log.Contains("depends on itself"));
    }
    {
        const ModuleDescriptor* const modules[] = {&kTestBaseModule, &kTwin};
        LogCapture log;
        EXPECT_FALSE(Start(kEngineLevelObjectModel, modules));
        EXPECT_TRUE(log.Contains("StartEngine: two modules are named 'TestBase'"));
    }
    // TestBase has an ObjectModel stage that would have recorded a call, so an empty list shows
    // that names are checked before any stage runs.
    EXPECT_TRUE(Calls().empty()) << "no module started";
    EXPECT_EQ(GetEngineLevel(), kEngineLevelFoundation);
}

TEST_F(Engine, UnknownLevelsAreRefused)
{
    LogCapture log;
    EngineStartOptions options;
    // The enum has a fixed underlying type, so casting a value without an enumerator is well
    // defined; 7 lies above kEngineLevelCount.
    options.level = EngineLevel(7);
    EXPECT_FALSE(StartEngine(options));
    EXPECT_TRUE(log.Contains("there is no engine level 7"));
    EXPECT_STREQ(GetEngineLevelName(kEngineLevelScene), "Scene");
    EXPECT_STREQ(GetEngineLevelName(EngineLevel(12)), "?");
}

TEST(EngineDeathTest, AStoppedFoundationDoesNotStartAgain)
{
    // The threadsafe style runs the statement in a freshly executed child process, so stopping the
    // foundation there leaves this process's engine untouched for other tests. Exit code 7 means
    // the start was refused, 1 that it succeeded.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            StopEngine();
            EngineStartOptions options;
            options.level = kEngineLevelFoundation;
            std::exit(StartEngine(options) ? 1 : 7);
        },
        testing::ExitedWithCode(7), "");
}

TEST(Checks, RefusalsLogAndReturnAssertionsCallTheHandler)
{
    // The macros return from the enclosing function, so they need a function of their own whose
    // result can be checked. For 400 the first check passes and the second returns -2.
    struct Refuser
    {
        static int Parse(int value)
        {
            SK_REFUSE_IF(value < 0, -1, "negative value %d refused", value);
            SK_REFUSE_UNLESS(value < 100, -2, "value %d is too large", value);
            return value * 2;
        }
    };
    LogCapture log;
    EXPECT_EQ(Refuser::Parse(4), 8);
    EXPECT_EQ(Refuser::Parse(-3), -1);
    EXPECT_EQ(Refuser::Parse(400), -2);
    // ASSERT rather than EXPECT: the lines below index both messages.
    ASSERT_EQ(log.Messages().size(), 2u);
    EXPECT_EQ(log.Messages()[0].message, "negative value -3 refused");
    EXPECT_EQ(log.Messages()[1].message, "value 400 is too large");

    // Static so that the lambda can use it without a capture; a capturing lambda would not convert
    // to a plain function pointer. The separate reset matters when the test is repeated in one
    // process.
    static int s_Handled;
    s_Handled = 0;
    AssertHandler previous =
        SetAssertHandler([](const char*, const char*, const char*, int) { ++s_Handled; });
    // The handler returns, so execution goes on to the next assertion. Two of the three conditions
    // are false, hence a count of 2.
    SK_ASSERT(1 + 1 == 3);
    SK_ASSERT_MSG(false, "with %s", "detail");
    SK_ASSERT(true);
    // Put back before the expectations, so that later assertions reach the earlier handler again
    // instead of this counter.
    SetAssertHandler(previous);
    EXPECT_EQ(s_Handled, 2);
    EXPECT_TRUE(log.Contains("Assertion failed: 1 + 1 == 3"));
    EXPECT_TRUE(log.Contains("Assertion failed: false: with detail"));
}

TEST(EngineServicesTest, ScopedServicesRestoreTheSlot)
{
    auto before = GetEngineServices().platformRefresh;
    {
        // The explicit template argument lets the captureless lambda convert to the slot's pointer
        // type. The inner block ends the object's lifetime, and with it the replacement, before
        // the last check.
        ScopedEngineService<void (*)()> refresh(&EngineServices::platformRefresh, [] {});
        EXPECT_NE(GetEngineServices().platformRefresh, before);
    }
    EXPECT_EQ(GetEngineServices().platformRefresh, before);
}
} // namespace
