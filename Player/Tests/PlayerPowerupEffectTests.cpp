// What the power-ups and rides do in a run, read from the run trace of the golden run's script
// (GoldenRun.txt, played in batch mode): the trace of every frame (lane, distance, height, coins,
// score, multiplier) and the event lines that say when each power-up, ride and effect starts and
// ends. A second run taps the in-run headstart button at the run's start; another stumbles off the
// track's side, which calls the pursuer.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>
#include "Player/Tests/PlayerDataFolders.h"
#include "TestSupport/ProgramRun.h"
#include "TestSupport/TempFolder.h"

namespace
{
// A new player's run: the tap on the main menu's play button (the middle of the 284 x 160 screen)
// starts it in frame 15.
constexpr const char* kPlayTap = "0 active\n10 touch began 9 142 82\n12 touch ended 9 142 82\n";

struct Frame
{
    int lane = 0;
    float distance = 0.0f;
    float height = 0.0f;
    int coins = 0;
    int score = 0;
    int multiplier = 0;
};

// A run's trace by frame and its event lines without their frame ("<what> ..." by frame).
struct TracedRun
{
    std::string failure;
    std::map<int, Frame> frames;
    std::vector<std::pair<int, std::string>> events;

    // The first frame at or after `from` whose event line is `what`; -1 without one.
    int FrameOf(const std::string& what, int from = 0) const
    {
        for (const auto& [frame, line] : events)
            if (frame >= from && line == what)
                return frame;
        return -1;
    }
    // The event lines that start with `what`.
    std::vector<std::pair<int, std::string>> Starting(const std::string& what) const
    {
        std::vector<std::pair<int, std::string>> found;
        for (const auto& event : events)
            if (event.second.rfind(what, 0) == 0)
                found.push_back(event);
        return found;
    }
    // The frames of the first event line `first` and of the next `then` after it; {-1, -1} when
    // either is missing.
    std::pair<int, int> Span(const std::string& first, const std::string& then) const
    {
        const int from = FrameOf(first);
        const int to = from < 0 ? -1 : FrameOf(then, from);
        return to < 0 ? std::make_pair(-1, -1) : std::make_pair(from, to);
    }
    float MaxHeight(int from, int to) const
    {
        float top = 0.0f;
        for (auto it = frames.lower_bound(from); it != frames.end() && it->first <= to; ++it)
            top = std::max(top, it->second.height);
        return top;
    }
};

TracedRun Play(const std::string& data, const std::string& script, const char* ticks)
{
    TracedRun run;
    TempFolder device;
    const ProgramRunResult result = RunProgramCapturingOutput(
        SKARROW_PLAYER_PATH, {"-batchmode", "-device-root", device.Path(), "-data-folder", data, "-frames", ticks,
                              "-events", script, "-screen-width", "284", "-screen-height", "160"});
    if (result.exitCode != 0)
    {
        run.failure = result.output.substr(0, 3000);
        return run;
    }
    for (const std::string& line : PlayerDataFolders::LinesStartingWith(result.output, "RunTrace: "))
    {
        int frame = 0;
        Frame f;
        if (std::sscanf(line.c_str(),
                        "RunTrace: frame %d time %*f lane %d distance %f height %f speed %*f coins %d score %d "
                        "multiplier %d",
                        &frame, &f.lane, &f.distance, &f.height, &f.coins, &f.score, &f.multiplier) == 7)
            run.frames[frame] = f;
    }
    for (std::string line : PlayerDataFolders::LinesStartingWith(result.output, "RunEvent: frame "))
    {
        line = line.substr(0, line.find(" (Filename:"));
        int frame = 0, length = 0;
        if (std::sscanf(line.c_str(), "RunEvent: frame %d %n", &frame, &length) == 1 && length > 0)
            run.events.emplace_back(frame, line.substr(size_t(length)));
    }
    return run;
}

class PlayerPowerupEffects : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Data = new TempFolder();
        const ProgramRunResult built =
            RunProgramCapturingOutput(SKARROW_DATABUILDER_PATH, {s_Data->Path(), "--game-scene"});
        ASSERT_EQ(built.exitCode, 0) << built.output;
        ASSERT_EQ(PlayerDataFolders::CopyPlayerScriptMetadata(s_Data->Path()), "");
        s_Golden = new TracedRun(Play(s_Data->Path(), SKARROW_GOLDEN_RUN_EVENTS, "11000"));
    }
    static void TearDownTestSuite()
    {
        delete s_Golden;
        delete s_Data;
        s_Golden = nullptr;
        s_Data = nullptr;
    }
    void SetUp() override
    {
        ASSERT_NE(s_Golden, nullptr);
        ASSERT_EQ(s_Golden->failure, "");
        ASSERT_GT(s_Golden->frames.size(), 10000u);
    }
    static TempFolder* s_Data;
    static TracedRun* s_Golden;
};
TempFolder* PlayerPowerupEffects::s_Data = nullptr;
TracedRun* PlayerPowerupEffects::s_Golden = nullptr;

// Each coin magnet pulls coins while it runs, some of them from a lane beside the character's: the
// magnet's trigger reaches the neighbouring lanes at the character's height.
TEST_F(PlayerPowerupEffects, TheCoinMagnetPullsCoinsFromTheNeighbouringLanes)
{
    const TracedRun& run = *s_Golden;
    const auto offs = run.Starting("magnet off pulled ");
    ASSERT_GE(offs.size(), 2u);
    for (const auto& [frame, line] : offs)
    {
        int pulled = 0, aside = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "magnet off pulled %d aside %d", &pulled, &aside), 2) << line;
        EXPECT_GT(aside, 0) << frame;
        EXPECT_GE(pulled, aside) << frame;
        // The magnet's record ended in the same frame.
        EXPECT_EQ(run.FrameOf("powerup end kind 8", frame), frame);
    }
    // The pulled coins reach the character: the run's coins grow while the magnet is on.
    const int on = run.FrameOf("magnet on");
    ASSERT_GT(on, 0);
    EXPECT_GT(run.frames.at(offs[0].first).coins, run.frames.at(on).coins + 10);
}

// With super sneakers a jump rises to the high jump's 40, twice a plain jump's 20 (the run session's
// swipes jump to 18.x); the character boost's air jump rises a second time before the first jump
// lands.
TEST_F(PlayerPowerupEffects, SuperSneakersJumpHighAndTheCharacterBoostJumpsInTheAir)
{
    const TracedRun& run = *s_Golden;
    const auto [boost, boostEnd] = run.Span("powerup start kind 27", "powerup end kind 27");
    ASSERT_GT(boost, 0);
    // The sneakers' spans without the character boost: each jump tops at 40.
    size_t plain = 0;
    for (const auto& [on, line] : run.Starting("high jump on"))
    {
        const int off = run.FrameOf("high jump off", on);
        ASSERT_GT(off, on);
        if (on <= boostEnd && boost <= off)
            continue;
        ++plain;
        EXPECT_NEAR(run.MaxHeight(on, off), 40.0f, 0.5f) << on;
    }
    EXPECT_GE(plain, 1u);
    // The sneakers and the character boost (kind 27) together: the jump's height falls, then rises
    // again before it reaches the ground, above the high jump's top.
    bool fell = false, roseAgain = false;
    float last = 0.0f;
    for (auto it = run.frames.lower_bound(boost); it != run.frames.end() && it->first <= boostEnd; ++it)
    {
        const float h = it->second.height;
        if (h < last - 0.01f && h > 5.0f)
            fell = true;
        if (fell && h > last + 0.01f && last > 5.0f)
            roseAgain = true;
        last = h;
    }
    EXPECT_TRUE(fell);
    EXPECT_TRUE(roseAgain);
}

// A jetpack pickup's ride climbs to the flight height of 95, flies there and lands back on the
// track when the ride ends.
TEST_F(PlayerPowerupEffects, TheJetpackFliesAtItsHeightAndLands)
{
    const TracedRun& run = *s_Golden;
    const auto flights = run.Starting("ride Jetpack");
    ASSERT_EQ(flights.size(), 2u);
    for (const auto& [start, line] : flights)
    {
        const int end = run.FrameOf("ride RunningRide", start);
        ASSERT_GT(end, start);
        // The take-off lasts 1.5 s; then the flight holds its height.
        for (int frame = start + 120; frame < end - 60; frame += 30)
            EXPECT_NEAR(run.frames.at(frame).height, 95.0f, 0.01f) << frame;
        // Landed within two seconds of the ride's end.
        EXPECT_LT(run.frames.at(end + 120).height, 1.0f) << end;
    }
    // The first flight's coin trail: coins collected at the flight's height.
    const int start = flights[0].first;
    const int end = run.FrameOf("ride RunningRide", start);
    EXPECT_GT(run.frames.at(end).coins, run.frames.at(start + 120).coins);
}

// The pogo's long bounce: 800 along the track, its top 95 above it halfway.
TEST_F(PlayerPowerupEffects, ThePogoBouncesOnceAlongItsArc)
{
    const TracedRun& run = *s_Golden;
    const auto [start, end] = run.Span("ride SecondRide", "ride RunningRide");
    ASSERT_GT(start, 0);
    EXPECT_NEAR(run.frames.at(end).distance - run.frames.at(start).distance, 800.0f, 8.0f);
    EXPECT_NEAR(run.MaxHeight(start, end), 95.0f, 1.0f);
    // Its top lies halfway along.
    int top = start;
    for (int frame = start; frame <= end; ++frame)
        if (run.frames.at(frame).height > run.frames.at(top).height)
            top = frame;
    EXPECT_NEAR(run.frames.at(top).distance - run.frames.at(start).distance, 400.0f, 10.0f);
}

// The score multiplier doubles the profile's multiplier while it runs, and the score grows twice as
// fast for the distance run; the score bonus adds 10 to it.
TEST_F(PlayerPowerupEffects, TheScoreMultiplierDoublesTheMultiplierAndTheScoreGain)
{
    const TracedRun& run = *s_Golden;
    const auto [start, end] = run.Span("powerup start kind 10", "powerup end kind 10");
    ASSERT_GT(end, start + 120);
    EXPECT_EQ(run.frames.at(start - 10).multiplier, 1);
    EXPECT_EQ(run.frames.at(start + 10).multiplier, 2);
    EXPECT_EQ(run.frames.at(end + 10).multiplier, 1);
    // Score per distance, over a second before and a second inside.
    auto rate = [&run](int from, int to)
    {
        const Frame& a = run.frames.at(from);
        const Frame& b = run.frames.at(to);
        return float(b.score - a.score) / (b.distance - a.distance);
    };
    EXPECT_NEAR(rate(start + 30, start + 90) / rate(start - 70, start - 10), 2.0f, 0.25f);
    const int bonus = run.FrameOf("powerup start kind 28");
    ASSERT_GT(bonus, 0);
    EXPECT_EQ(run.frames.at(bonus + 10).multiplier, 11);
}

// The coin booster (the doubling power-up, drawn by a mystery power-up) counts every coin twice.
TEST_F(PlayerPowerupEffects, TheCoinBoosterCountsEachCoinTwice)
{
    const TracedRun& run = *s_Golden;
    const auto [start, end] = run.Span("powerup start kind 26", "powerup end kind 26");
    ASSERT_GT(start, 0);
    int boosted = 0;
    int previous = run.frames.at(start).coins;
    for (const auto& [frame, line] : run.Starting("pickup coins "))
    {
        if (frame <= start || frame > end)
            continue;
        int coins = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "pickup coins %d", &coins), 1);
        EXPECT_EQ((coins - previous) % 2, 0) << frame;
        boosted += coins - previous;
        previous = coins;
    }
    EXPECT_GT(boosted, 10);
    // Outside it a coin counts once: some collection adds an odd number.
    bool odd = false;
    previous = 0;
    for (const auto& [frame, line] : run.Starting("pickup coins "))
    {
        int coins = 0;
        std::sscanf(line.c_str(), "pickup coins %d", &coins);
        if (frame < start && (coins - previous) % 2 == 1)
            odd = true;
        previous = coins;
    }
    EXPECT_TRUE(odd);
}

// A hoverboard (a double tap) saves the crash into the middle lane's first block: the character
// runs on through it; without the board that block ends the run.
TEST_F(PlayerPowerupEffects, TheHoverboardSavesACrash)
{
    TempFolder scripts;
    const std::string board = scripts.WriteFile(
        "board.txt", std::string(kPlayTap) + "33 touch began 1 568 320\n35 touch ended 1 568 320\n"
                                            "41 touch began 1 568 320\n43 touch ended 1 568 320\n");
    const TracedRun run = Play(s_Data->Path(), board, "600");
    ASSERT_EQ(run.failure, "");
    const int ride = run.FrameOf("powerup start kind 1");
    ASSERT_GT(ride, 0);
    const auto crashes = run.Starting("crash cause ");
    const TracedRun plain = Play(s_Data->Path(), scripts.WriteFile("plain.txt", kPlayTap), "600");
    ASSERT_EQ(plain.failure, "");
    const auto plainCrashes = plain.Starting("crash cause ");
    ASSERT_FALSE(plainCrashes.empty());
    const float block = plain.frames.at(plainCrashes[0].first).distance;
    // Well beyond the block, and no crash before.
    for (const auto& [frame, line] : crashes)
        EXPECT_GT(run.frames.at(frame).distance, block + 100.0f) << line;
    EXPECT_GT(run.frames.rbegin()->second.distance, block + 100.0f);
}

// A tap on the in-run headstart button (the profile holds one headstart) starts the headstart
// flight: up to the flight height, and back on the track after it.
TEST_F(PlayerPowerupEffects, TheHeadstartButtonStartsTheHeadstartFlight)
{
    TempFolder scripts;
    const std::string script =
        scripts.WriteFile("headstart.txt", std::string(kPlayTap) + "53 touch began 1 25 50\n55 touch ended 1 25 50\n");
    const TracedRun run = Play(s_Data->Path(), script, "1200");
    ASSERT_EQ(run.failure, "");
    const auto [start, end] = run.Span("ride Jetpack", "ride RunningRide");
    ASSERT_GT(start, 53);
    EXPECT_LT(start, 63);
    ASSERT_GT(end, start + 300);
    EXPECT_NEAR(run.MaxHeight(start, end), 95.0f, 0.01f);
    EXPECT_LT(run.frames.at(end + 120).height, 1.0f);
    // Without the tap the run stays on the ground.
    const std::string none = scripts.WriteFile("none.txt", kPlayTap);
    const TracedRun plain = Play(s_Data->Path(), none, "300");
    ASSERT_EQ(plain.failure, "");
    EXPECT_EQ(plain.FrameOf("ride Jetpack"), -1);
}
// The pursuer chases the character from the run's start, both figures playing their clips, and
// falls back five seconds later; the hit that ends the golden run calls it close. A stumble off the
// track's side calls it close again in the same frame, and five seconds later (unless the run has
// ended) it falls back again.
TEST_F(PlayerPowerupEffects, ThePursuerChasesAtTheStartAndAfterAStumble)
{
    const auto runs = s_Golden->Starting("run start ");
    ASSERT_FALSE(runs.empty());
    const int start = runs[0].first;
    const auto starts = s_Golden->Starting("pursuer ");
    ASSERT_EQ(starts.size(), 4u);
    // The run's intro comes in the frame after its start.
    EXPECT_EQ(starts[0].first, start + 1);
    EXPECT_EQ(starts[0].second.rfind("pursuer start distance 10.00 clip chase", 0), 0u) << starts[0].second;
    EXPECT_NE(starts[0].second.find(" companion dog"), std::string::npos) << starts[0].second;
    EXPECT_EQ(starts[1].second.rfind("pursuer release ", 0), 0u) << starts[1].second;
    EXPECT_NEAR(starts[1].first - starts[0].first, 300, 3);
    // The golden run does not stumble: the pursuer comes again only with the hit of its crash.
    const auto crashes = s_Golden->Starting("crash cause ");
    ASSERT_EQ(crashes.size(), 1u);
    EXPECT_EQ(starts[2].first, crashes[0].first);
    EXPECT_EQ(starts[2].second.rfind("pursuer chase ", 0), 0u) << starts[2].second;
    EXPECT_EQ(starts[3].second.rfind("pursuer release ", 0), 0u) << starts[3].second;

    // The golden run's swipes to the left lane, then one more to the left, off the track.
    TempFolder scripts;
    const std::string script = scripts.WriteFile(
        "stumble.txt", std::string(kPlayTap) + "109 touch began 1 600 300\n111 touch moved 1 400 300\n"
                                              "113 touch ended 1 400 300\n157 touch began 1 500 300\n"
                                              "159 touch moved 1 700 300\n161 touch ended 1 700 300\n"
                                              "254 touch began 1 600 300\n256 touch moved 1 400 300\n"
                                              "258 touch ended 1 400 300\n400 touch began 1 600 300\n"
                                              "402 touch moved 1 400 300\n404 touch ended 1 400 300\n");
    const TracedRun run = Play(s_Data->Path(), script, "900");
    ASSERT_EQ(run.failure, "");
    const int stumble = run.FrameOf("stumble count 1");
    ASSERT_GT(stumble, 400);
    const auto calls = run.Starting("pursuer ");
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[1].second.rfind("pursuer release ", 0), 0u) << calls[1].second;
    EXPECT_LT(calls[1].first, stumble);
    EXPECT_EQ(calls[2].first, stumble);
    EXPECT_EQ(calls[2].second.rfind("pursuer chase distance ", 0), 0u) << calls[2].second;
    EXPECT_NE(calls[2].second.find(" clip chase"), std::string::npos) << calls[2].second;
    EXPECT_NE(calls[2].second.find(" companion dog"), std::string::npos) << calls[2].second;
    const auto ends = run.Starting("run end ");
    const int end = ends.empty() ? -1 : ends[0].first;
    // The release comes the pursuer's time (300 frames) after it was alerted: after the stumble, or,
    // when the character crashes beside it meanwhile, after the crash, whose catch stopped the
    // stumble's timer with the pursuer's other routines.
    const auto crashLines = run.Starting("crash cause ");
    const int crash = crashLines.empty() ? -1 : crashLines[0].first;
    const int alerted = crash > stumble && crash < stumble + 300 ? crash : stumble;
    if (calls.size() > 3)
    {
        EXPECT_EQ(calls[3].second.rfind("pursuer release ", 0), 0u) << calls[3].second;
        EXPECT_NEAR(calls[3].first - alerted, 300, 3);
    }
    else
        EXPECT_TRUE(end > 0 && end < stumble + 303) << "no release and no run end after the stumble";
}
} // namespace
