// The golden game: the data builder's game played by the headless player with the touch script
// GoldenGame.txt on the 1136 x 640 screen, its store stand-in selling the packs of
// GoldenGameStore.txt. From the main menu the goals, shop, currency shop and missions screens open
// by their buttons and close by the top bar's back button; the play button starts a run; its
// crashes bring the continue offer: paid with keys twice, then with too few keys the store's key
// offer opens and its buy button buys a pack, which revives the run, and the last offer counts
// down; each revive clears the obstacle the character hit, so that the run goes on past it; the reward popup closes under the back key, the results count the run's coins and its
// continue button returns to the menu, from which a second run starts with the profile the first
// one saved and is paused and resumed, then paused again and quit by the pause screen's quit
// button to the results and the menu. Between the runs the friends leaderboard (with its test
// friends), the tournament and the timed-event screens open from the menu's buttons, and each logs
// the texts its labels show; after the quit the currency shop buys its pouch of coins through the
// store stand-in, the character screen buys the dancer for coins and selects it (the newest saved
// profile holds the selection and the coins left), and the settings turn the sound off (the saved
// preferences hold it); then the board selection (the menu's "Boards" button) browses its carousel,
// a tap on a board the profile does not own selects nothing and one on the classic board selects
// it, and the character screen opens from the menu's "Characters" group; then the menu's board and
// character offer popups and the missions tip open by their buttons and close by their close and
// decline buttons, and the offer wall opens and closes under the top bar, each logging the game's
// texts its labels show; then the currency shop buys a second pouch and the board selection's
// buy button buys a board for coins, which selects it (the newest saved profile owns and selects
// it, with the coins left); last the character offer popup opens again, shows its card (made from
// the card prefab at its set-up) and takes a tap on its outfit selector without starting a run
// under it; the character's purchase earns a badge, whose request popup shows its texts over the
// reward and closes by itself; the settings' language dropdown opens the option list popup, whose
// German row and OK button make the texts German (the notice below the page says so in German)
// and the same with English brings them back, kept in the preferences. The screen controller's
// log ("ScreenFlow: frame N show|hide
// <screen>") shows each screen opened and closed; the frames of each screen, of the continue popup
// and of the store's popup match their golden images within 1 per channel (the comparison of the
// other golden images), and the continue popup's countdown bar is shorter a second and a half
// into the countdown than at its start; each frame of those screens holds their labels (text pixels
// in each label's box). Two runs at once on fresh device roots write the same
// frames and the same lines of the game's log.
#include <gtest/gtest.h>
#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <utility>
#include <string>
#include <vector>
#include "Platform/GLES/PlatformGLES.h"
#include "Player/Tests/GroundUnderTheCharacter.h"
#include "Player/Tests/PlayerDataFolders.h"
#include "Runtime/Image/Image.h"
#include "TestSupport/GoldenImage.h"
#include "TestSupport/ProgramRun.h"
#include "TestSupport/RequireGLESDisplay.h"
#include "TestSupport/TempFolder.h"

namespace GoldenGameTest
{
constexpr const char* kTicks = "9350";
// The block of the offer popup's card: its ticks and the texts the popup's labels show when it opens
// (the card's last-day texts and price among them).
constexpr int kCardFrom = 9050;
constexpr int kCardTo = 9350;
constexpr const char* kCardTexts[] = {"Character offer", "Scout", "Last day!", "Get it before it is gone", "95000",
                                      "Close"};
// The board the golden game buys on the board selection, as the profile names it, and its price in
// coins.
constexpr const char* kBoughtBoard = "Board13";
constexpr int kBoughtPrice = 4000;
// The frames compared with golden images, each with what it shows.
struct GoldenFrame
{
    int frame;
    const char* name;
};
constexpr GoldenFrame kGoldenFrames[] = {
    {20, "MainMenu"},        {60, "GoalsScreen"},       {180, "ShopScreen"},       {300, "CurrencyShopScreen"},
    {420, "MissionsScreen"}, {845, "ContinuePopup"},    {1772, "StorePopup"},      {2320, "ContinueCountdown"},
    {2470, "ContinueCountdownLate"}, {2920, "Results"}, {3760, "FriendsLeaderboardScreen"},
    {3880, "TournamentScreen"},      {4000, "EventsScreen"}, {4130, "MainMenuAgain"}, {4260, "PauseScreen"},
    {4620, "QuitResults"},   {4720, "MainMenuAfterQuit"}, {4880, "CurrencyShopPackBought"},
    {5265, "CharacterScreen"}, {5320, "CharacterBought"}, {5560, "SettingsScreen"}, {5840, "BoardSelectScreen"},
    // The menu's offers.
    {6250, "BoardOfferPopup"}, {6400, "CharacterOfferPopup"}, {6550, "TipPopupB"}, {6700, "OfferWallScreen"},
    {6960, "SettingsRemindersOn"}, {7100, "DebugMenuFpsOverlay"}, {7160, "DebugMenuOverlayOff"},
    // The settings' friends leaderboard and the tier event screen.
    {7590, "SettingsFriendsScreen"}, {7790, "TierEventScreen"},
    // The board bought on the board selection: its details panel before and after the purchase.
    {8698, "BoardForSale"}, {8718, "BoardBought"},
    // The character screen once more: the selected dancer, then a character four on, each shown by
    // a model of its own; the main menu after it.
    {8890, "CharacterScreenSelected"}, {8950, "CharacterScreenBrowsed"}, {8990, "MainMenuAfterCharacters"},
    // The character offer popup's card, then its second outfit picked in the outfit selector.
    {9100, "CharacterOfferCard"}, {9200, "CharacterOfferOutfit"},
    // The badge's request popup over the character's reward; the language's option list popup and
    // its notices.
    {5340, "BadgeRequestPopup"}, {7990, "OptionListPopup"}, {8020, "OptionListGermanChosen"},
    {8080, "LanguageNoticeGerman"}, {8200, "LanguageNoticeEnglish"}};
// The screens visited from the menu after the first run, each with texts its labels show in this
// order: the titles, the tournament's information block, the timed event's introduction (the
// friends leaderboard's rows follow its titles).
struct LabelledScreen
{
    const char* name;
    std::vector<std::string> texts;
};
// The data builder's test friends (GameMenusSocial.h), best score first.
const std::pair<const char*, int> kTestFriends[] = {{"Mara", 5200}, {"Oskar", 3100}, {"Lena", 1800}, {"Teo", 900},
                                                    {"Ida", 250}};
const LabelledScreen kAfterRunScreens[] = {
    {"FriendsLeaderboardScreen", {"Friends", "Best scores of your friends"}},
    {"TournamentScreen", {"Tournament", "No tournament is running", "Play runs to rank when the next one starts"}},
    {"EventsScreen", {"Events", "Timed events bring rewards of their own"}}};
// The menu's offer popups, tip and offer wall, each with texts its labels show: its caption (the
// game's texts of the data builder's captions), the popup's own texts and its buttons'.
const LabelledScreen kOfferScreens[] = {
    {"BoardOfferPopup", {"Board offer", "Special ability", "Close"}},
    {"CharacterOfferPopup", {"Character offer", "Buy", "Close"}},
    {"TipPopupB", {"Missions", "Every mission set has three goals.", "Good luck!", "OK", "No thanks"}},
    {"OfferWallScreen", {"Earn free coins", "No offers right now"}}};
// The labels the frames of the screens show: a box (pixels, rows from the top) of each label's text.
struct LabelBox
{
    int frame;
    const char* label;
    int left, top, right, bottom;
};
constexpr LabelBox kLabelBoxes[] = {
    {4620, "results: Score", 436, 241, 480, 258},     {4620, "results: Continue", 526, 446, 590, 463},
    {4720, "menu: Goals", 314, 256, 388, 273},       {4720, "menu: Settings", 644, 386, 700, 403},
    {4720, "menu: Characters", 433, 256, 495, 273},
    {5265, "character: Characters", 306, 181, 382, 198}, {5265, "character: Dancer", 306, 211, 356, 228},
    {5265, "character: price", 638, 407, 674, 424},  {5320, "reward: You got Dancer!", 480, 456, 656, 481},
    {5560, "settings: Settings", 406, 211, 462, 228}, {5560, "settings: Sound off", 600, 271, 662, 288},
    {5840, "boards: Boards", 286, 171, 340, 188},      {5840, "boards: Board 2", 286, 199, 342, 216},
    {5840, "boards: carousel Board 2", 516, 351, 570, 368}, {5840, "boards: carousel Classic", 396, 351, 446, 368},
    {5840, "boards: Special ability", 286, 403, 376, 420},
    // The menu's offers.
    {6250, "board offer: Board offer", 393, 201, 470, 219}, {6250, "board offer: Close", 601, 419, 650, 437},
    {6400, "character offer: Character offer", 393, 201, 490, 219},
    {6550, "missions tip: Missions", 403, 191, 460, 209}, {6550, "missions tip: No thanks", 586, 436, 660, 454},
    {6700, "offer wall: Earn free coins", 368, 121, 465, 139},
    {6700, "offer wall: No offers right now", 378, 381, 500, 399},
    {6960, "settings: Reminders on", 598, 341, 690, 358}, {7100, "debug: Debug", 368, 211, 412, 228},
    {7100, "debug: FPS: on", 393, 271, 445, 288},      {7160, "debug: FPS: off", 393, 271, 445, 288},
    // The settings' friends leaderboard and the tier event screen.
    {7590, "settings friends: Friends ranking", 358, 131, 458, 148},
    {7590, "settings friends: Mara", 468, 226, 505, 243},
    {7590, "settings friends: Sample runners", 358, 461, 635, 478},
    {7790, "tier event: Tier event", 358, 131, 422, 148},
    {7790, "tier event: Long run", 368, 260, 425, 277},
    {7790, "tier event: Warm-up run", 368, 180, 452, 197}, {7790, "tier event: Marathon", 368, 380, 430, 397},
    {7790, "tier event: 2 days", 628, 260, 670, 277},
    // The board selection's details panel: the centred board's name, its state line, and the buy
    // button's action and price; after the purchase the state line says it is selected.
    {8698, "board shop: Board 13", 287, 199, 347, 216},
    {8698, "board shop: Not owned: 4000 coins", 608, 181, 755, 198},
    {8698, "board shop: Buy", 681, 211, 708, 228},     {8698, "board shop: 4000", 756, 211, 792, 228},
    {8698, "board shop: Upgrade 18 90 keys", 402, 451, 556, 468},
    {8718, "board shop: Selected", 608, 181, 664, 198}, {8718, "board shop: Selected button", 681, 211, 738, 228},
    {8890, "character: Dancer", 306, 211, 356, 228},    {8950, "character: Pilot", 306, 211, 346, 228},
    // The character offer popup's card (made from its prefab) and the outfit picked.
    {9100, "character card: Last day!", 500, 337, 550, 352},
    {9100, "character card: Get it before it is gone", 500, 351, 646, 369},
    {9100, "character card: 95000", 524, 419, 572, 435}, {9200, "character offer: Night look", 496, 266, 566, 284},
    // The badge's request popup, the option list popup and the language's notices.
    {5340, "badge popup: Crew builder", 534, 15, 622, 33}, {5340, "badge popup: Badge earned!", 528, 35, 629, 53},
    {7990, "option list: Choose", 446, 193, 500, 210}, {7990, "option list: English", 455, 226, 507, 243},
    {7990, "option list: German", 455, 260, 513, 277}, {8080, "settings: German", 598, 236, 652, 253},
    {8080, "notice: Sprache: German", 509, 475, 628, 492}, {8200, "notice: Language: English", 506, 487, 630, 504}};
// Boxes (rows from the top) where the character screen shows the menu character and the screens
// opened from the menu show only their backdrop, each with a point of that backdrop: the menu
// character is drawn on the character screen alone, never over another screen or the main menu.
struct BackdropBox
{
    int frame;
    const char* screen;
    int left, top, right, bottom;
    int x, y;
};
constexpr BackdropBox kNoMenuCharacter[] = {{5560, "settings", 540, 262, 585, 300, 500, 320},
                                            {5840, "board selection", 540, 240, 596, 278, 450, 260},
                                            {6700, "offer wall", 536, 160, 596, 215, 700, 190},
                                            {8990, "main menu", 540, 286, 596, 300, 450, 292}};
// The menu character's body on the character screen, and a point of the screen's backdrop.
constexpr BackdropBox kMenuCharacterBody[] = {{8890, "the dancer", 540, 240, 596, 300, 400, 240},
                                              {8950, "the pilot", 540, 240, 596, 300, 400, 240}};
// The frame-rate overlay's labels, green at 60 frames a second (their green channel counts), and
// their box after the overlay was hidden again: no text there.
constexpr LabelBox kOverlayBoxes[] = {{7100, "overlay: 60.0 FPS", 988, 16, 1048, 33},
                                      {7100, "overlay: 60.0 FPS worst", 988, 36, 1086, 53}};
constexpr LabelBox kHiddenOverlay = {7160, "overlay hidden", 988, 16, 1086, 53};
constexpr int kGreenChannel = 1;
// The continue popup's bar (units of the popup, whose middle is the screen's): 180 x 12 pixels
// 8 pixels below the middle, its fill the atlas's green sprite over the bar's dark frame.
constexpr int kBarLeft = 568 - 92;
constexpr int kBarRight = 568 + 92;
constexpr int kBarTop = 320 + 8 - 8;
constexpr int kBarBottom = 320 + 8 + 8;

// Every frame whose number is a multiple of this is written too; those of a run in progress show the
// ground under the character.
constexpr int kGroundEvery = 100;

std::string FrameNumbers()
{
    std::vector<int> numbers;
    for (const GoldenFrame& golden : kGoldenFrames)
        numbers.push_back(golden.frame);
    for (int frame = kGroundEvery; frame < std::atoi(kTicks); frame += kGroundEvery)
        numbers.push_back(frame);
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    std::string list;
    for (int frame : numbers)
        list += (list.empty() ? "" : ",") + std::to_string(frame);
    return list;
}

std::string FramePath(const std::string& folder, int frame)
{
    char name[32];
    std::snprintf(name, sizeof(name), "/frame-%04d.png", frame);
    return folder + name;
}

std::string GoldenFramePath(const GoldenFrame& golden)
{
    return std::string(SKARROW_GOLDEN_RUN_DATA) + "/GoldenGame" + golden.name + "GLES.png";
}

std::string FileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

ProgramRunResult PlayGoldenGame(const std::string& data, const std::string& device, const std::string& frames)
{
    return RunProgramCapturingOutput(SKARROW_PLAYER_PATH,
                                     {"-device-root", device, "-data-folder", data, "-frames", kTicks, "-events",
                                      SKARROW_GOLDEN_GAME_EVENTS, "-store-products", SKARROW_GOLDEN_GAME_STORE,
                                      "-write-frames", frames, "-write-frame-numbers", FrameNumbers()});
}

// The lines of the log starting with `prefix`, without the place they were logged from.
std::vector<std::string> Lines(const std::string& output, const std::string& prefix)
{
    std::vector<std::string> lines;
    for (const std::string& line : PlayerDataFolders::LinesStartingWith(output, prefix))
        lines.push_back(line.substr(0, line.find(" (Filename:")));
    return lines;
}

// The screen log's calls without their frames ("show ShopScreen").
std::vector<std::string> ScreenCalls(const std::vector<std::string>& flow)
{
    std::vector<std::string> calls;
    for (const std::string& line : flow)
    {
        const size_t call = line.find(' ', std::string("ScreenFlow: frame ").size());
        calls.push_back(call == std::string::npos ? line : line.substr(call + 1));
    }
    return calls;
}

// The lines that end with `ending`.
size_t CountEndings(const std::vector<std::string>& lines, const std::string& ending)
{
    size_t found = 0;
    for (const std::string& line : lines)
        found += line.size() >= ending.size() &&
                         line.compare(line.size() - ending.size(), std::string::npos, ending) == 0
                     ? 1
                     : 0;
    return found;
}

size_t Count(const std::vector<std::string>& lines, const std::string& part)
{
    size_t found = 0;
    for (const std::string& line : lines)
        found += line.find(part) != std::string::npos ? 1 : 0;
    return found;
}

// The frame of the first line holding `part`; -1 without one.
int FrameOf(const std::vector<std::string>& lines, const std::string& part, size_t from = 0)
{
    for (size_t i = from; i < lines.size(); ++i)
        if (int frame = 0; lines[i].find(part) != std::string::npos &&
                           std::sscanf(lines[i].c_str(), "%*s frame %d", &frame) == 1)
            return frame;
    return -1;
}

// The index of the first line holding `part`; -1 without one.
int FrameIndex(const std::vector<std::string>& lines, const std::string& part)
{
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].find(part) != std::string::npos)
            return int(i);
    return -1;
}

// The lines ("<Tag>: frame N ...") of frames before `frame`.
std::vector<std::string> Before(const std::vector<std::string>& lines, int frame)
{
    std::vector<std::string> before;
    for (const std::string& line : lines)
        if (int at = 0; std::sscanf(line.c_str(), "%*s frame %d", &at) == 1 && at < frame)
            before.push_back(line);
    return before;
}

// The countdown bar's filled pixels: green ones (much green, little red and blue) in its box (rows
// counted from the top; a loaded image's rows run from the bottom up).
// The text pixels of a label's box in a frame: those brighter by more than 50 (of 255, the mean of
// the three channels) than the box's median, its background. A box without text has none; a label's
// text at the menus' 14 pixels gives some 150 and more. With `channel` 0 to 2 that channel's level
// counts instead of the mean (a coloured text on a dark ground).
int TextPixels(const Image& frame, const LabelBox& box, int channel = -1)
{
    std::vector<int> levels;
    for (int y = box.top; y < box.bottom && y < int(frame.GetHeight()); ++y)
        for (int x = box.left; x < box.right && x < int(frame.GetWidth()); ++x)
        {
            const uint8_t* pixel = frame.GetRowPtr(frame.GetHeight() - 1 - y) + 4 * x;
            levels.push_back(channel >= 0 ? pixel[channel] : (pixel[0] + pixel[1] + pixel[2]) / 3);
        }
    if (levels.empty())
        return 0;
    std::vector<int> sorted = levels;
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    const int background = sorted[sorted.size() / 2];
    return int(std::count_if(levels.begin(), levels.end(), [background](int level) { return level > background + 50; }));
}

// The value of `key` in a saved profile copy: the record's strings are a byte length (all keys and
// the values read here are shorter than 128 bytes) and their bytes. Empty when it has none.
std::string ProfileValue(const std::string& copy, const std::string& key)
{
    const std::string field = std::string(1, char(key.size())) + key;
    const size_t at = copy.find(field);
    if (at == std::string::npos || at + field.size() >= copy.size())
        return "";
    const size_t length = uint8_t(copy[at + field.size()]);
    return copy.substr(at + field.size() + 1, length);
}

// The newest of the device root's saved profile copies (the last one written).
std::string NewestProfile(const std::string& device)
{
    std::string newest;
    std::filesystem::file_time_type when{};
    for (int slot = 0; slot < 5; ++slot)
    {
        const std::string path = device + "/Documents/profile.dat." + std::to_string(slot);
        std::error_code error;
        const auto written = std::filesystem::last_write_time(path, error);
        if (!error && (newest.empty() || written > when))
        {
            newest = FileBytes(path);
            when = written;
        }
    }
    return newest;
}

// The character screen's cells (the atlas's framed sprite in gold): pixels of much red, some green
// and little blue in a box (rows from the top).
int CellPixels(const Image& frame, int left, int top, int right, int bottom)
{
    int cell = 0;
    for (int y = top; y < bottom && y < int(frame.GetHeight()); ++y)
        for (int x = left; x < right && x < int(frame.GetWidth()); ++x)
        {
            const uint8_t* pixel = frame.GetRowPtr(frame.GetHeight() - 1 - y) + 4 * x;
            cell += pixel[0] > 130 && pixel[1] > 90 && pixel[1] < 160 && pixel[2] < 100 ? 1 : 0;
        }
    return cell;
}

// The pixels of a box (rows from the top) that differ from the colour at (x, y) by more than 24 in a
// channel; and the box's mean colour.
int OffBackdropPixels(const Image& frame, const BackdropBox& box)
{
    const uint8_t* reference = frame.GetRowPtr(frame.GetHeight() - 1 - box.y) + 4 * box.x;
    int off = 0;
    for (int y = box.top; y < box.bottom && y < int(frame.GetHeight()); ++y)
        for (int x = box.left; x < box.right && x < int(frame.GetWidth()); ++x)
        {
            const uint8_t* pixel = frame.GetRowPtr(frame.GetHeight() - 1 - y) + 4 * x;
            bool differs = false;
            for (int c = 0; c < 3; ++c)
                differs = differs || std::abs(int(pixel[c]) - int(reference[c])) > 24;
            off += differs ? 1 : 0;
        }
    return off;
}

std::array<int, 3> MeanColour(const Image& frame, const BackdropBox& box)
{
    std::array<long, 3> sum{};
    long count = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x, ++count)
            for (int c = 0; c < 3; ++c)
                sum[size_t(c)] += frame.GetRowPtr(frame.GetHeight() - 1 - y)[4 * x + c];
    return {int(sum[0] / count), int(sum[1] / count), int(sum[2] / count)};
}

int BarPixels(const Image& frame)
{
    int filled = 0;
    for (int y = kBarTop; y < kBarBottom && y < int(frame.GetHeight()); ++y)
        for (int x = kBarLeft; x < kBarRight && x < int(frame.GetWidth()); ++x)
        {
            const uint8_t* pixel = frame.GetRowPtr(frame.GetHeight() - 1 - y) + 4 * x;
            filled += pixel[1] > 130 && pixel[0] < 110 && pixel[2] < 110 ? 1 : 0;
        }
    return filled;
}

TEST(PlayerGoldenGame, TheGameFromTheMenuThroughThreeContinuesToASecondRunPlaysTheSameEveryTime)
{
    SK_REQUIRE_GLES_DISPLAY(IsGLESDisplayAvailable());
    TempFolder data;
    TempFolder devices[2];
    TempFolder frames[2];
    ASSERT_EQ(PlayerDataFolders::BuildGameScenes(data.Path()), "");
    // The console tags every line at the error or exception level: the game logs none.
    const PlayerDataFolders::ConsoleLevelTagsScope tags;
    const auto [run, again] = PlayerDataFolders::PlayTwiceAtOnce(
        [&](int i) { return PlayGoldenGame(data.Path(), devices[i].Path(), frames[i].Path()); });
    ASSERT_EQ(run.exitCode, 0) << run.output.substr(0, 4000);
    ASSERT_EQ(again.exitCode, 0) << again.output.substr(0, 4000);
    EXPECT_EQ(run.output.find("Exception"), std::string::npos);
    EXPECT_EQ(PlayerDataFolders::TaggedErrorLines(run.output), std::vector<std::string>());

    // Every menu screen opened from the menu and closed back to it, the top bar with each.
    const std::vector<std::string> flow = Lines(run.output, "ScreenFlow: ");
    const std::vector<std::string> calls = ScreenCalls(flow);
    const std::vector<std::string> menuVisits(calls.begin(), calls.begin() + std::min<size_t>(calls.size(), 25));
    std::vector<std::string> expected = {"show MainScreen"};
    for (const char* screen : {"GoalsScreen", "ShopScreen", "CurrencyShopScreen", "MissionsScreen"})
        for (const std::string& call : std::vector<std::string>{"hide MainScreen", "show TopBar",
                                                                 std::string("show ") + screen,
                                                                 std::string("hide ") + screen, "hide TopBar",
                                                                 "show MainScreen"})
            expected.push_back(call);
    EXPECT_EQ(menuVisits, expected);

    // The first run: four crashes, each with its continue offer; two paid with keys (1, then 2 of the
    // new profile's 5), the third opening the store's key offer, whose pack revives, the fourth
    // counted down. (The second run, from the frame of its start, crashes once more.)
    const std::vector<std::string> allEvents = Lines(run.output, "RunEvent: ");
    const int secondRun = FrameOf(allEvents, " run start ", size_t(FrameIndex(allEvents, " run start ") + 1));
    ASSERT_GT(secondRun, 0);
    const std::vector<std::string> events = Before(allEvents, secondRun);
    const std::vector<std::string> firstFlow = Before(flow, secondRun);
    const std::vector<std::string> firstCalls = ScreenCalls(firstFlow);
    EXPECT_EQ(Count(events, " run start coins 250 highscore 0 keys 5"), 1u);
    EXPECT_EQ(Count(events, " crash cause "), 4u);
    EXPECT_EQ(Count(firstCalls, "show ContinuePopup"), 4u);
    EXPECT_EQ(CountEndings(events, " revived keys 4"), 1u);
    EXPECT_EQ(CountEndings(events, " revived keys 2"), 1u);
    EXPECT_EQ(Count(calls, "show StorePopup"), 1u);
    EXPECT_EQ(Count(calls, "hide StorePopup"), 1u);
    EXPECT_NE(run.output.find("IOSPurchaseBridge_StartPurchase com.skarrow.keys.1"), std::string::npos);
    // The pack's 25 keys, less the offer's price of 4.
    EXPECT_EQ(CountEndings(events, " revived keys 23"), 1u);
    EXPECT_EQ(Count(events, " revived "), 3u);
    // Each revive clears the obstacle the character hit and those ahead of it: the run goes on for
    // over a second and past that obstacle before its next crash.
    int lastCrashFrame = -1, revivedFrame = -1;
    float lastCrash = -1.0f;
    for (const std::string& line : events)
    {
        int frame = 0;
        float distance = 0.0f;
        if (std::sscanf(line.c_str(), "RunEvent: frame %d crash cause %*d distance %f", &frame, &distance) == 2)
        {
            if (revivedFrame >= 0)
            {
                EXPECT_GT(frame, revivedFrame + 60) << line;
                EXPECT_GT(distance, lastCrash + 100.0f) << line;
            }
            lastCrashFrame = frame;
            lastCrash = distance;
            revivedFrame = -1;
        }
        else if (line.find(" revived keys ") != std::string::npos &&
                 std::sscanf(line.c_str(), "RunEvent: frame %d", &frame) == 1)
        {
            EXPECT_GT(lastCrashFrame, 0) << line;
            revivedFrame = frame;
        }
    }
    // At each crash after a revive the pursuer, back beside the character, catches it from the
    // ground in the crash's frame: it closes in and both figures play their grab clips.
    std::vector<int> crashFrames;
    for (const std::string& line : events)
        if (int frame = 0; std::sscanf(line.c_str(), "RunEvent: frame %d crash cause", &frame) == 1)
            crashFrames.push_back(frame);
    size_t catches = 0;
    for (const std::string& line : events)
        if (int frame = 0; line.find(" pursuer chase ") != std::string::npos &&
                           std::sscanf(line.c_str(), "RunEvent: frame %d", &frame) == 1)
        {
            ++catches;
            EXPECT_NE(std::find(crashFrames.begin(), crashFrames.end(), frame), crashFrames.end()) << line;
            EXPECT_NE(line.find("clip chaseGrab companion dogGrab"), std::string::npos) << line;
        }
    EXPECT_EQ(catches, 3u);
    // The last popup counted down its 3.2 seconds and the results came in the next frame.
    std::vector<int> popupShows, popupHides;
    for (const std::string& line : firstFlow)
        if (int frame = 0; std::sscanf(line.c_str(), "ScreenFlow: frame %d", &frame) == 1)
        {
            if (line.find(" show ContinuePopup") != std::string::npos)
                popupShows.push_back(frame);
            if (line.find(" hide ContinuePopup") != std::string::npos)
                popupHides.push_back(frame);
        }
    ASSERT_EQ(popupShows.size(), 4u);
    ASSERT_EQ(popupHides.size(), 4u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_LT(popupHides[i] - popupShows[i], 120) << "offer " << i << " was answered";
    EXPECT_GE(popupHides[3] - popupShows[3], 190) << "the last offer counted down";
    EXPECT_EQ(FrameOf(flow, " show RunEnd"), popupHides[3] + 1);

    // The reward popup closed by the player, the results with the run's score and coins, back to
    // the menu by the results' continue button.
    // The run's reward popup (the character screen's purchase shows the other one).
    EXPECT_EQ(Count(calls, "show RewardPopup"), 2u);
    EXPECT_EQ(Count(calls, "hide RewardPopup"), 2u);
    EXPECT_LT(FrameOf(flow, " hide RewardPopup"), FrameOf(flow, " hide RunEnd"));
    int score = 0, coins = 0, savedCoins = 0, savedBest = 0, counted = 0, balance = 0;
    // The first run's end and saved profile (the second run's come after them).
    for (const std::string& line : events)
    {
        if (score == 0)
            std::sscanf(line.c_str(), "RunEvent: frame %*d run end distance %*f score %d coins %d", &score, &coins);
        if (savedCoins == 0)
            std::sscanf(line.c_str(), "RunEvent: frame %*d profile saved coins %d highscore %d", &savedCoins,
                        &savedBest);
    }
    ASSERT_GT(score, 0);
    ASSERT_GT(coins, 0);
    const std::vector<std::string> results = Before(Lines(run.output, "Screens: "), secondRun);
    EXPECT_EQ(Count(results, " Count RunEnd coins " + std::to_string(coins) + " balance 250 to " +
                                 std::to_string(250 + coins)),
              1u);
    for (const std::string& line : results)
        if (counted == 0)
            std::sscanf(line.c_str(), "Screens: frame %*d Counted RunEnd score %d balance %d", &counted, &balance);
    EXPECT_GE(counted, score);
    EXPECT_EQ(balance, 250 + coins);
    EXPECT_EQ(savedCoins, 250 + coins);
    EXPECT_EQ(savedBest, counted);
    const int left = FrameOf(flow, " hide RunEnd");
    ASSERT_GT(left, 0);
    EXPECT_EQ(FrameOf(flow, " show MainScreen", 26), left);

    // From the menu after the first run, the friends leaderboard, the tournament and the timed-event
    // screens, each opened by its button and closed by the top bar's back button; each logged its
    // labels' texts once as it showed (the friends in the order of their scores, the player's row at
    // its place below them).
    std::vector<std::string> afterRun;
    const size_t firstVisit = size_t(
        std::find(calls.begin(), calls.end(), std::string("show ") + kAfterRunScreens[0].name) - calls.begin());
    ASSERT_GE(firstVisit, 2u);
    ASSERT_LT(firstVisit, calls.size());
    EXPECT_GT(FrameOf(flow, std::string(" show ") + kAfterRunScreens[0].name), left)
        << "the visits follow the return to the menu";
    afterRun.assign(calls.begin() + long(firstVisit - 2),
                    calls.begin() + long(std::min(calls.size(), firstVisit - 2 + 6 * std::size(kAfterRunScreens))));
    std::vector<std::string> visits;
    for (const LabelledScreen& screen : kAfterRunScreens)
        for (const std::string& call : std::vector<std::string>{"hide MainScreen", "show TopBar",
                                                                 std::string("show ") + screen.name,
                                                                 std::string("hide ") + screen.name, "hide TopBar",
                                                                 "show MainScreen"})
            visits.push_back(call);
    EXPECT_EQ(afterRun, visits);
    const std::vector<std::string> labelled = Lines(run.output, "Screens: ");
    for (const LabelledScreen& screen : kAfterRunScreens)
    {
        const std::string mark = std::string(" Labels ") + screen.name + ": ";
        ASSERT_EQ(Count(labelled, mark), 1u) << screen.name;
        std::string texts;
        for (const std::string& line : labelled)
            if (line.find(mark) != std::string::npos)
                texts = " | " + line.substr(line.find(mark) + mark.size()) + " | ";
        // The friends' rows: place, name and score, with the player's row (place and best score, no
        // name off every social service) before the first friend the best score reaches.
        std::vector<std::string> expected = screen.texts;
        if (std::string(screen.name) == "FriendsLeaderboardScreen")
        {
            int place = 1;
            bool own = false;
            for (const auto& [name, best] : kTestFriends)
            {
                if (!own && savedBest >= best)
                {
                    expected.insert(expected.end(), {std::to_string(place++), std::to_string(savedBest)});
                    own = true;
                }
                expected.insert(expected.end(), {std::to_string(place++), name, std::to_string(best)});
            }
            if (!own)
                expected.insert(expected.end(), {std::to_string(place), std::to_string(savedBest)});
        }
        size_t from = 0;
        for (const std::string& text : expected)
        {
            const size_t at = texts.find(" | " + text + " | ", from);
            EXPECT_NE(at, std::string::npos) << screen.name << " shows \"" << text << "\" in order: " << texts;
            from = at == std::string::npos ? from : at + 1;
        }
    }

    // The second run from the menu reads the first one's saved coins and best score (and the keys
    // the continues left); it is paused and resumed.
    EXPECT_EQ(Count(allEvents, " run start coins " + std::to_string(savedCoins) + " highscore " +
                                std::to_string(savedBest) + " keys 23"),
              1u);
    EXPECT_EQ(Count(calls, "show PauseScreen"), 2u);
    EXPECT_EQ(Count(allEvents, " paused"), 2u);
    EXPECT_EQ(Count(allEvents, " resumed"), 2u) << "the resume button's, then the quit's";

    // The second pause quits: the pause screen's quit button ends the run, the results show it and
    // their continue button returns to the menu; then the currency shop, the character screen (its
    // purchase's reward popup over it) and the settings each open from the menu and close by the
    // top bar's back button.
    const auto quit = std::find(calls.rbegin(), calls.rend(), "show PauseScreen");
    ASSERT_NE(quit, calls.rend());
    const std::vector<std::string> afterQuit(quit.base() - 1, calls.end());
    const std::vector<std::string> quitVisits = {
        "show PauseScreen",   "hide PauseScreen",           "show RunEnd",
        "hide RunEnd",        "show MainScreen",            "hide MainScreen",
        "show CurrencyShopScreen", "hide CurrencyShopScreen", "show MainScreen",
        "hide MainScreen",    "show CharacterScreen",       "show RewardPopup",
        "hide RewardPopup",   "hide CharacterScreen",       "show MainScreen",
        "hide MainScreen",    "show SettingsScreen",        "hide SettingsScreen",
        "show MainScreen"};
    size_t next = 0;
    for (const std::string& call : afterQuit)
        if (next < quitVisits.size() && call == quitVisits[next])
            ++next;
    EXPECT_EQ(next, quitVisits.size()) << "the visits after the quit stop before \"" << quitVisits[std::min(next, quitVisits.size() - 1)]
                                   << "\"";
    // The game ends on the main menu: the last screen shown is the menu (popups come and go over it).
    const auto lastScreen = std::find_if(afterQuit.rbegin(), afterQuit.rend(), [](const std::string& call)
                                         { return call.rfind("show ", 0) == 0 && call.find("Popup") == std::string::npos; });
    ASSERT_NE(lastScreen, afterQuit.rend());
    EXPECT_EQ(*lastScreen, "show MainScreen");
    // After the settings, the board selection opens from the menu's "Boards" button, and the
    // character screen from group 1 ("Characters"); each closes by the top bar's back button.
    const auto settings = std::find(calls.begin(), calls.end(), "hide SettingsScreen");
    ASSERT_NE(settings, calls.end());
    const std::vector<std::string> boardVisits = {
        "hide SettingsScreen", "hide TopBar",       "show MainScreen",      "hide MainScreen",
        "show TopBar",         "show BoardSelectScreen", "hide BoardSelectScreen", "hide TopBar",
        "show MainScreen",     "hide MainScreen",   "show TopBar",          "show CharacterScreen",
        "hide CharacterScreen", "hide TopBar",      "show MainScreen"};
    ASSERT_GE(static_cast<size_t>(calls.end() - settings), boardVisits.size());
    const std::vector<std::string> afterSettings(settings, settings + static_cast<std::ptrdiff_t>(boardVisits.size()));
    EXPECT_EQ(afterSettings, boardVisits);

    // Then the settings once more: the reminders' toggle turns them on (the preferences keep it), a
    // double tap on the version label opens the debug menu, whose frame-rate button shows the
    // overlay (the overlay's labels traced as it showed) and hides it again, and the top bar's back
    // button closes the menu, back to the main menu.
    const auto debugMenu = std::find(calls.begin(), calls.end(), "show DebugMenu");
    ASSERT_NE(debugMenu, calls.end());
    EXPECT_EQ(Count(calls, "show DebugMenu"), 1u);
    EXPECT_EQ(Count(calls, "hide DebugMenu"), 1u);
    // The debug menu opens from the settings: the last screen shown before it is the settings.
    const auto before = std::find_if(std::make_reverse_iterator(debugMenu), calls.rend(), [](const std::string& call)
                                     { return call.rfind("show ", 0) == 0 && call != "show TopBar"; });
    ASSERT_NE(before, calls.rend());
    EXPECT_EQ(*before, "show SettingsScreen");
    const auto debugClosed = std::find(debugMenu, calls.end(), "hide DebugMenu");
    ASSERT_NE(debugClosed, calls.end());
    EXPECT_NE(std::find(debugClosed, calls.end(), "show MainScreen"), calls.end());
    EXPECT_GE(FrameOf(flow, " show DebugMenu"), 6980);
    const std::vector<std::string> screenLines = Lines(run.output, "Screens: ");
    EXPECT_EQ(Count(screenLines, " Labels DebugMenu: Debug | FPS: off | Memory: off | Device information | Frame-rate test | "
                                       "Collisions: on | Flag: off"), 1u);
    EXPECT_EQ(Count(screenLines, " Labels FpsOverlay(Clone): "), 1u);
    EXPECT_EQ(Count(screenLines, " Labels MemoryOverlay(Clone): "), 0u);
    // The settings' info area: its six fixed texts follow one another on the page's first labels
    // line, then the local player's name (the game's player entry in the golden game).
    const auto settingsLabels = std::find_if(screenLines.begin(), screenLines.end(), [](const std::string& line)
                                             { return line.find(" Labels SettingsScreen: ") != std::string::npos; });
    ASSERT_NE(settingsLabels, screenLines.end());
    EXPECT_NE((*settingsLabels + " | ")
                  .find(" | About the game | Version | Support | Made by the Skarrow team | Thanks for playing | "
                        "Support | Player | "),
              std::string::npos)
        << *settingsLabels;
    EXPECT_EQ(Count(allEvents, " run end "), 2u) << "the quit ended the second run";
    EXPECT_NE(run.output.find("IOSPurchaseBridge_StartPurchase com.skarrow.coins.1"), std::string::npos);

    // Read back from the device root: the dancer (8) selected, its 7000 coins paid from the pouch's
    // 7500 over what the second run's results saved, and the sound off in the preferences.
    int quitCoins = 0;
    for (const std::string& line : allEvents)
        std::sscanf(line.c_str(), "RunEvent: frame %*d profile saved coins %d", &quitCoins);
    ASSERT_GT(quitCoins, savedCoins);
    const std::string profile = NewestProfile(devices[0].Path());
    ASSERT_FALSE(profile.empty());
    EXPECT_EQ(ProfileValue(profile, "SelectedCharacter"), "8");
    // The board selection's second visit bought the board for coins of a second pouch of 7500 with
    // the details panel's buy button, which selected it: the profile owns it and has it selected.
    EXPECT_EQ(ProfileValue(profile, "SelectedBoard"), kBoughtBoard);
    EXPECT_NE(ProfileValue(profile, "OwnedBoards").find(kBoughtBoard), std::string::npos)
        << ProfileValue(profile, "OwnedBoards");
    EXPECT_EQ(ProfileValue(profile, "Coins"), std::to_string(quitCoins + 7500 - 7000 + 7500 - kBoughtPrice));
    const std::string preferences = FileBytes(devices[0].Path() + "/Library/Preferences/defaults.prefs");
    EXPECT_NE(preferences.find("\nSoundEnabled0"), std::string::npos);
    EXPECT_EQ(preferences.find("\nSoundEnabled1"), std::string::npos);
    EXPECT_NE(preferences.find("\nLocalNotificationsEnabled1"), std::string::npos);

    // The menu's offers: the board and character offer popups and the missions tip each opened by
    // their menu buttons over the menu and closed by their close and decline buttons, then the offer
    // wall opened as a screen under the top bar and closed by its back button; each logged the game's
    // texts its labels show (the captions and the popups' own texts).
    const int offersFrom = 6200;
    const int offersTo = 6800;
    std::vector<std::string> offerCalls;
    for (const std::string& line : flow)
        if (int frame = 0; std::sscanf(line.c_str(), "ScreenFlow: frame %d", &frame) == 1 &&
                           frame >= offersFrom && frame < offersTo)
            offerCalls.push_back(ScreenCalls({line})[0]);
    EXPECT_EQ(offerCalls, (std::vector<std::string>{
                              "show BoardOfferPopup", "hide BoardOfferPopup", "show CharacterOfferPopup",
                              "hide CharacterOfferPopup", "show TipPopupB", "hide TipPopupB",
                              "hide MainScreen", "show TopBar", "show OfferWallScreen",
                              "hide OfferWallScreen", "hide TopBar", "show MainScreen"}));
    std::vector<std::string> offerLabels;
    for (const std::string& line : Lines(run.output, "Screens: "))
        if (int frame = 0; std::sscanf(line.c_str(), "Screens: frame %d", &frame) == 1 && frame >= offersFrom &&
                           frame < offersTo)
            offerLabels.push_back(line);
    for (const LabelledScreen& screen : kOfferScreens)
    {
        const std::string mark = std::string(" Labels ") + screen.name + ": ";
        ASSERT_EQ(Count(offerLabels, mark), 1u) << screen.name;
        std::string texts;
        for (const std::string& line : offerLabels)
            if (line.find(mark) != std::string::npos)
                texts = " | " + line.substr(line.find(mark) + mark.size()) + " | ";
        for (const std::string& text : screen.texts)
            EXPECT_NE(texts.find(" | " + text + " | "), std::string::npos)
                << screen.name << " shows \"" << text << "\": " << texts;
    }

    // From the main menu, the settings' friends button opens their friends leaderboard, which lists
    // the test friends (no social service is logged in) ranked with the player's best score, and the
    // top bar's back button closes it and the settings; then the menu's tier event button opens the
    // tier event screen over the game's tiers (the first over, the second running with its progress
    // and days left, the third to come), closed by the back button, back on the main menu.
    std::vector<std::string> friendsCalls;
    int bestBefore = 0;
    for (const std::string& line : allEvents)
        if (int frame = 0, best = 0;
            std::sscanf(line.c_str(), "RunEvent: frame %d profile saved coins %*d highscore %d", &frame, &best) == 2 &&
            frame < 7450)
            bestBefore = best;
    for (const std::string& line : flow)
        if (int frame = 0; std::sscanf(line.c_str(), "ScreenFlow: frame %d", &frame) == 1 && frame >= 7450 &&
                           frame < 7850)
            friendsCalls.push_back(ScreenCalls({line})[0]);
    EXPECT_EQ(friendsCalls, (std::vector<std::string>{
                                "hide MainScreen", "show TopBar", "show SettingsScreen", "hide SettingsScreen",
                                "show TopBar", "show SettingsFriendsScreen", "hide SettingsScreen",
                                "hide SettingsFriendsScreen", "hide TopBar", "show MainScreen", "hide MainScreen",
                                "show TopBar", "show TierEventScreen", "hide TierEventScreen", "hide TopBar",
                                "show MainScreen"}));
    // The table view makes and reuses its row cells in an order of its own, so each row of the
    // ranking is checked whole (place, name and score together) and in any order.
    std::vector<std::string> rankedRows;
    {
        int place = 1;
        bool own = false;
        const auto row = [&place](const std::string& name, int best)
        { return std::to_string(place++) + " | " + name + " | " + std::to_string(best); };
        for (const auto& [name, best] : kTestFriends)
        {
            if (!own && bestBefore >= best)
            {
                rankedRows.push_back(row("Player", bestBefore));
                own = true;
            }
            rankedRows.push_back(row(name, best));
        }
        if (!own)
            rankedRows.push_back(row("Player", bestBefore));
    }
    const LabelledScreen friendsTierScreens[] = {
        {"SettingsFriendsScreen", {"Friends ranking", "Sample runners: sign in to race your friends"}},
        {"TierEventScreen",
         {"Tier event", "Reach every goal before the tier ends", "Warm-up run", "Coins won 500", "500/500", "Long run",
          "Keys 3", "1200/2000", "2 days", "left", "Marathon", "Mystery reward ahead", "Goal: 5000"}}};
    std::vector<std::string> friendsLabels;
    for (const std::string& line : Lines(run.output, "Screens: "))
        if (int frame = 0; std::sscanf(line.c_str(), "Screens: frame %d", &frame) == 1 && frame >= 7450 &&
                           frame < 7850)
            friendsLabels.push_back(line);
    for (const LabelledScreen& screen : friendsTierScreens)
    {
        const std::string mark = std::string(" Labels ") + screen.name + ": ";
        ASSERT_EQ(Count(friendsLabels, mark), 1u) << screen.name;
        std::string texts;
        for (const std::string& line : friendsLabels)
            if (line.find(mark) != std::string::npos)
                texts = " | " + line.substr(line.find(mark) + mark.size()) + " | ";
        size_t from = 0;
        for (const std::string& text : screen.texts)
        {
            const size_t at = texts.find(" | " + text + " | ", from);
            EXPECT_NE(at, std::string::npos) << screen.name << " shows \"" << text << "\" in order: " << texts;
            from = at == std::string::npos ? from : at + 1;
        }
        if (std::string(screen.name) != "SettingsFriendsScreen")
            continue;
        for (const std::string& row : rankedRows)
        {
            EXPECT_NE(texts.find(" | " + row + " | "), std::string::npos)
                << "the friends ranking shows the row \"" << row << "\": " << texts;
        }
    }
    // The character offer popup again: opened by its menu button and closed by its close button, its
    // outfit selector's button in between taking the tap and then its backdrop a tap on an empty spot
    // over the menu's play button (no run starts under the popup); the card made at the popup's
    // set-up shows the offer's last-day texts and the price.
    std::vector<std::string> cardCalls;
    for (const std::string& line : flow)
        if (int frame = 0; std::sscanf(line.c_str(), "ScreenFlow: frame %d", &frame) == 1 && frame >= kCardFrom &&
                           frame < kCardTo)
            cardCalls.push_back(ScreenCalls({line})[0]);
    EXPECT_EQ(cardCalls, (std::vector<std::string>{"show CharacterOfferPopup", "hide CharacterOfferPopup"}));
    std::string cardTexts;
    for (const std::string& line : Lines(run.output, "Screens: "))
        if (int frame = 0; std::sscanf(line.c_str(), "Screens: frame %d", &frame) == 1 && frame >= kCardFrom &&
                           frame < kCardTo && line.find(" Labels CharacterOfferPopup: ") != std::string::npos)
            cardTexts = " | " + line.substr(line.find(": ", line.find(" Labels ")) + 2) + " | ";
    for (const char* text : kCardTexts)
        EXPECT_NE(cardTexts.find(std::string(" | ") + text + " | "), std::string::npos)
            << "the card shows \"" << text << "\": " << cardTexts;
    // The board purchase: the currency shop buys a second pouch of coins, the board selection opens
    // from the menu and its buy button buys the centred board (no not-enough-coins popup), and the
    // top bar's back button returns to the menu.
    std::vector<std::string> shopCalls;
    for (const std::string& line : flow)
        if (int frame = 0; std::sscanf(line.c_str(), "ScreenFlow: frame %d", &frame) == 1 && frame >= 8350 &&
                           frame <= 8750)
            shopCalls.push_back(ScreenCalls({line})[0]);
    EXPECT_EQ(shopCalls, (std::vector<std::string>{"hide MainScreen", "show TopBar", "show CurrencyShopScreen",
                                                   "hide CurrencyShopScreen", "hide TopBar", "show MainScreen",
                                                   "hide MainScreen", "show TopBar", "show BoardSelectScreen",
                                                   "hide BoardSelectScreen", "hide TopBar", "show MainScreen"}));
    size_t pouches = 0;
    for (size_t at = run.output.find("IOSPurchaseBridge_StartPurchase com.skarrow.coins.1"); at != std::string::npos;
         at = run.output.find("IOSPurchaseBridge_StartPurchase com.skarrow.coins.1", at + 1))
        ++pouches;
    EXPECT_EQ(pouches, 2u);
    // The request popups: the character's purchase earned a badge, whose popup opened with its
    // labels' texts and closed by itself; a new profile's first mission set opened none.
    const std::vector<std::string> popupLines = Lines(run.output, "Screens: ");
    EXPECT_EQ(Count(popupLines, " Open RequestPopup10: Crew builder | Badge earned!"), 1u);
    EXPECT_GT(FrameOf(popupLines, " Closed RequestPopup10"), FrameOf(popupLines, " Open RequestPopup10"));
    EXPECT_EQ(Count(popupLines, " Open RequestPopup2"), 0u) << "the first mission set is no completed one";

    // The settings' language: the dropdown opened the option list popup (once a tap) over the
    // settings; German chosen and the notice in German, then English again with its notice; the
    // preferences keep the last choice; back to the menu.
    const int languageFrom = 7900;
    const int languageTo = 8300;
    std::vector<std::string> languageCalls;
    for (const std::string& line : flow)
        if (int frame = 0; std::sscanf(line.c_str(), "ScreenFlow: frame %d", &frame) == 1 && frame >= languageFrom &&
                           frame < languageTo)
            languageCalls.push_back(ScreenCalls({line})[0]);
    EXPECT_EQ(languageCalls, (std::vector<std::string>{
                                 "hide MainScreen", "show TopBar", "show SettingsScreen", "show OptionListPopup",
                                 "hide OptionListPopup", "show OptionListPopup", "hide OptionListPopup",
                                 "hide SettingsScreen", "hide TopBar", "show MainScreen"}));
    EXPECT_EQ(Count(popupLines, " Labels OptionListPopup: Choose | "), 2u);
    const int german = FrameOf(popupLines, " Labels Language Notice(Clone): Sprache: German");
    const int english = FrameOf(popupLines, " Labels Language Notice(Clone): Language: English");
    EXPECT_GT(german, languageFrom);
    EXPECT_GT(english, german);
    EXPECT_EQ(Count(popupLines, " Labels Language Notice(Clone): "), 2u);
    EXPECT_NE(preferences.find("GameLanguageEnglish"), std::string::npos);

    // The golden frames, the countdown bar shrinking, and the second run's the same byte for byte.
    // Each golden frame within 1 per channel of its image (CompareWithGoldenImage's tolerance).
    for (const GoldenFrame& golden : kGoldenFrames)
    {
        Image drawn;
        ASSERT_TRUE(LoadImageFile(FramePath(frames[0].Path(), golden.frame), drawn)) << golden.name;
        EXPECT_EQ(CompareWithGoldenImage(drawn, GoldenFramePath(golden)), 0) << golden.name;
        EXPECT_EQ(FileBytes(FramePath(frames[0].Path(), golden.frame)),
                  FileBytes(FramePath(frames[1].Path(), golden.frame)))
            << golden.name << " differs between the runs";
    }
    for (const LabelBox& box : kLabelBoxes)
    {
        Image drawn;
        ASSERT_TRUE(LoadImageFile(FramePath(frames[0].Path(), box.frame), drawn)) << box.label;
        EXPECT_GT(TextPixels(drawn, box), 60) << box.label << " in frame " << box.frame;
    }
    // The character screen browses the dancer in the carousel's middle: the cells right of it (the
    // next one 100 pixels on) are drawn as well as those left of it.
    Image characters;
    ASSERT_TRUE(LoadImageFile(FramePath(frames[0].Path(), 5265), characters));
    EXPECT_GT(CellPixels(characters, 632, 266, 704, 334), 2000) << "the cell right of the centred one";
    EXPECT_GT(CellPixels(characters, 432, 266, 504, 334), 2000) << "the cell left of the centred one";
    {
        Image drawn;
        ASSERT_TRUE(LoadImageFile(FramePath(frames[0].Path(), kHiddenOverlay.frame), drawn));
        EXPECT_EQ(TextPixels(drawn, kHiddenOverlay, kGreenChannel), 0) << "the frame-rate overlay is hidden again";
    }
    for (const LabelBox& box : kOverlayBoxes)
    {
        Image drawn;
        ASSERT_TRUE(LoadImageFile(FramePath(frames[0].Path(), box.frame), drawn)) << box.label;
        EXPECT_GT(TextPixels(drawn, box, kGreenChannel), 60) << box.label << " in frame " << box.frame;
    }
    // The menu character: over no screen opened from the menu nor the main menu; on the character
    // screen whole (no camera drawn after the screen's covers it), each character in colours of its
    // own.
    for (const BackdropBox& box : kNoMenuCharacter)
    {
        Image drawn;
        ASSERT_TRUE(LoadImageFile(FramePath(frames[0].Path(), box.frame), drawn)) << box.screen;
        EXPECT_EQ(OffBackdropPixels(drawn, box), 0) << "the menu character is drawn over the " << box.screen;
    }
    std::vector<std::array<int, 3>> bodies;
    for (const BackdropBox& box : kMenuCharacterBody)
    {
        Image drawn;
        ASSERT_TRUE(LoadImageFile(FramePath(frames[0].Path(), box.frame), drawn)) << box.screen;
        const int area = (box.right - box.left) * (box.bottom - box.top);
        EXPECT_EQ(OffBackdropPixels(drawn, box), area) << box.screen << "'s body is covered";
        bodies.push_back(MeanColour(drawn, box));
    }
    ASSERT_EQ(bodies.size(), 2u);
    int apart = 0;
    for (size_t c = 0; c < 3; ++c)
        apart = std::max(apart, std::abs(bodies[0][c] - bodies[1][c]));
    EXPECT_GT(apart, 40) << "the dancer and the pilot look alike";
    // The block's flow: the character screen opened from the menu and closed back to it.
    std::vector<std::string> lastCalls;
    for (const std::string& line : flow)
        if (int frame = 0;
            std::sscanf(line.c_str(), "ScreenFlow: frame %d", &frame) == 1 && frame >= 8800 && frame < 9000)
            lastCalls.push_back(ScreenCalls({line})[0]);
    EXPECT_EQ(lastCalls, (std::vector<std::string>{"hide MainScreen", "show TopBar", "show CharacterScreen",
                                                   "hide CharacterScreen", "hide TopBar", "show MainScreen"}));
    Image early, late;
    ASSERT_TRUE(LoadImageFile(FramePath(frames[0].Path(), 2320), early));
    ASSERT_TRUE(LoadImageFile(FramePath(frames[0].Path(), 2470), late));
    const int earlyBar = BarPixels(early), lateBar = BarPixels(late);
    EXPECT_GT(earlyBar, 1000) << "the bar near the countdown's start";
    EXPECT_GT(lateBar, 50) << "the bar near the countdown's end";
    EXPECT_LT(lateBar * 3, earlyBar) << "the bar shrinks";
    // While a run is in progress (from its start, revive or resume to its next crash or pause) the
    // frames show the ground under the character.
    std::vector<int> ground;
    int runningFrom = -1;
    for (const std::string& line : allEvents)
    {
        int frame = 0;
        if (std::sscanf(line.c_str(), "RunEvent: frame %d", &frame) != 1)
            continue;
        if (line.find(" run start ") != std::string::npos || line.find(" revived keys ") != std::string::npos ||
            line.find(" resumed") != std::string::npos)
            runningFrom = frame;
        else if ((line.find(" crash cause ") != std::string::npos || line.find(" paused") != std::string::npos) &&
                 runningFrom >= 0)
        {
            for (int f = (runningFrom / kGroundEvery + 1) * kGroundEvery; f < frame; f += kGroundEvery)
                ground.push_back(f);
            runningFrom = -1;
        }
    }
    EXPECT_GE(ground.size(), 8u);
    for (int frame : ground)
    {
        Image drawn;
        ASSERT_TRUE(LoadImageFile(FramePath(frames[0].Path(), frame), drawn)) << frame;
        EXPECT_EQ(GroundUnderTheCharacter::SkyPixels(drawn), 0) << "frame " << frame << " shows sky under the character";
    }
    // The game's own log the same line by line: the screens, the run's events and trace, the
    // results' count. (The rest of the output also holds lines of the loading and audio threads
    // whose places and values vary between runs beyond those docs/PLAYER.md lists.)
    for (const char* prefix : {"ScreenFlow: ", "RunEvent: ", "RunTrace: ", "Screens: "})
        EXPECT_EQ(Lines(again.output, prefix), Lines(run.output, prefix)) << prefix;
}
} // namespace GoldenGameTest
