// The Game Center stand-in's configuration file: every field read, missing keys keep their
// defaults, and a file with any fault is refused whole.
#include <gtest/gtest.h>
#include <string>
#include "Platform/GameCenter/GameCenterScriptFile.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TempFolder.h"

// Gives most fields a value that differs from the default, so a field that was skipped would show,
// and leaves a few keys out on purpose to check the other half of the rule.
TEST(GameCenterScriptFile, EveryFieldIsReadAndMissingKeysKeepTheirDefaults)
{
    const std::string json = R"({
        "localPlayer": {"alias": "Ann", "id": "G:1", "underage": true, "photoFails": true},
        "friends": [{"alias": "Bo", "id": "G:2"}, {"alias": "Cy", "id": "G:3", "photoFails": true}],
        "users": [{"alias": "Di", "id": "G:4"}],
        "descriptions": [{"id": "first", "title": "First", "achievedText": "Done", "unachievedText": "Not yet",
                          "hidden": true, "points": 10, "imageFails": true}],
        "achievements": [{"id": "first", "percentCompleted": 50, "completed": false, "hidden": true,
                          "lastReportedDate": 1700000000}],
        "boards": [{"id": "laps", "title": "Laps", "maxRange": 100,
                    "scores": [{"category": "laps", "value": 5000000000, "date": 7, "formattedValue": "5",
                                "playerID": "G:2", "rank": 1}],
                    "localPlayerScore": {"category": "laps", "value": 9, "rank": 2}}],
        "signInShowsView": true, "reportsSucceed": false, "scoresError": "no scores",
        "answerOnThreads": true, "answerDelay": 0.25})";
    GameCenterScript script;
    std::string error;
    // An assertion, since the indexed checks below make no sense after a refused text; the
    // reader's message is printed with the failure.
    ASSERT_TRUE(ReadGameCenterScript(json, script, error)) << error;
    EXPECT_EQ(script.localPlayer.alias, "Ann");
    EXPECT_EQ(script.localPlayer.id, "G:1");
    EXPECT_TRUE(script.localPlayer.underage);
    EXPECT_TRUE(script.localPlayer.photoFails);
    ASSERT_EQ(script.friends.size(), 2u);
    EXPECT_EQ(script.friends[1].alias, "Cy");
    EXPECT_TRUE(script.friends[1].photoFails);
    // The first friend has no "photoFails" while the second sets it, so this also shows that one
    // item's value does not leak into another.
    EXPECT_FALSE(script.friends[0].photoFails);
    ASSERT_EQ(script.users.size(), 1u);
    ASSERT_EQ(script.descriptions.size(), 1u);
    const GameCenterAchievementDescription& description = script.descriptions[0];
    EXPECT_EQ(description.unachievedText, "Not yet");
    EXPECT_EQ(description.points, 10);
    EXPECT_TRUE(description.hidden && description.imageFails);
    ASSERT_EQ(script.achievements.size(), 1u);
    // The text has 50 without a fraction, so this covers a whole number read into a double.
    EXPECT_EQ(script.achievements[0].percentCompleted, 50.0);
    EXPECT_EQ(script.achievements[0].lastReportedDate, 1700000000);
    ASSERT_EQ(script.boards.size(), 1u);
    EXPECT_EQ(script.boards[0].maxRange, 100u);
    ASSERT_EQ(script.boards[0].scores.size(), 1u);
    // 5000000000 does not fit in 32 bits; a score narrowed on its way would come out as another
    // number.
    EXPECT_EQ(script.boards[0].scores[0].value, 5000000000);
    EXPECT_EQ(script.boards[0].scores[0].playerID, "G:2");
    EXPECT_EQ(script.boards[0].localPlayerScore.rank, 2);
    EXPECT_TRUE(script.signInShowsView);
    EXPECT_FALSE(script.reportsSucceed);
    EXPECT_EQ(script.scoresError, "no scores");
    EXPECT_TRUE(script.answerOnThreads);
    // 0.25 is exact in binary, so comparing doubles for equality is sound here.
    EXPECT_EQ(script.answerDelay, 0.25);
    // Keys the file lacks keep the defaults.
    const GameCenterScript defaults;
    EXPECT_TRUE(script.supported);
    EXPECT_TRUE(script.authenticationSucceeds);
    // Compared with a fresh script instead of a copied text, so the check holds when the default
    // wording changes.
    EXPECT_EQ(script.authenticationError, defaults.authenticationError);
    EXPECT_TRUE(script.resetSucceeds);
    EXPECT_FALSE(script.holdAnswers);

    GameCenterScript empty;
    // An empty object is the smallest valid file: it has no unknown key and changes nothing.
    ASSERT_TRUE(ReadGameCenterScript("{}", empty, error));
    EXPECT_EQ(empty.localPlayer.alias, "Player");
}

// Each case breaks one rule, in the root, in a list item or in a nested object, and must leave the
// script as it was.
TEST(GameCenterScriptFile, AFileWithAnyFaultIsRefusedWhole)
{
    struct Case
    {
        const char* json;
        // A part of the expected error. It is empty where the text is not valid JSON, since the
        // wording is then the parser's own.
        const char* message;
    };
    // The two "points" cases fail for different reasons: 1.5 has the wrong type, while 3000000000
    // is whole but above the int32_t maximum of 2147483647. In the same way -1 fails for
    // "maxRange" because that field is unsigned.
    const Case cases[] = {
        {"", ""},
        {"[1]", "takes an object"},
        {R"({"friends": [{"alias": "Bo"}], "secret": "x"})", "has the unknown key \"secret\""},
        {R"({"friends": [{"alias": "Bo", "nick": "B"}]})", "friends[0]: has the unknown key \"nick\""},
        {R"({"friends": {"alias": "Bo"}})", "\"friends\" takes an array"},
        {R"({"supported": 1})", "\"supported\" takes true or false"},
        {R"({"authenticationError": 5})", "\"authenticationError\" takes a text"},
        {R"({"descriptions": [{"points": 1.5}]})", "\"points\" takes a whole number"},
        {R"({"descriptions": [{"points": 3000000000}]})", "\"points\" takes a whole number"},
        {R"({"boards": [{"maxRange": -1}]})", "\"maxRange\" takes a whole number"},
        {R"({"boards": [{"localPlayerScore": {"rank": "1"}}]})",
         "localPlayerScore: \"rank\" takes a whole number"},
        {R"({"achievements": [{"percentCompleted": "half"}]})", "\"percentCompleted\" takes a number"},
        {R"({"answerDelay": -1})", "\"answerDelay\" takes a number in its range"},
        {R"({"localPlayer": "Ann"})", "localPlayer: takes an object"},
        {R"({"friends": [{"alias": "Bo"}], "users": [)", ""},
    };
    for (const Case& c : cases)
    {
        GameCenterScript script;
        // The default list of friends is empty, so a named friend is put in first: a refusal that
        // cleared or replaced the list would then be noticed.
        script.friends = {{"Kept", "G:9", false}};
        std::string error;
        EXPECT_FALSE(ReadGameCenterScript(c.json, script, error)) << c.json;
        // Needed beside the next check, because an empty `message` is found in any string, even in
        // an empty error.
        EXPECT_FALSE(error.empty()) << c.json;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.json << ": " << error;
        // Stops the test before the index below could reach into an empty list; the checks above
        // only note a failure and go on.
        ASSERT_EQ(script.friends.size(), 1u) << c.json;
        EXPECT_EQ(script.friends[0].alias, "Kept") << "nothing of a refused file is taken: " << c.json;
    }
}

// One script goes through all three loads: the good file gives it one friend, and the two failures
// after it must not change that.
TEST(GameCenterScriptFile, TheFileIsLoadedOrRefusedWithItsPath)
{
    TempFolder folder;
    GameCenterScript script;
    const std::string good = folder.WriteFile("gc.json", R"({"friends": [{"alias": "Bo", "id": "G:2"}]})");
    ASSERT_TRUE(LoadGameCenterScriptFile(good.c_str(), script));
    ASSERT_EQ(script.friends.size(), 1u);

    const std::string bad = folder.WriteFile("bad.json", R"({"friends": 3})");
    {
        LogCapture log;
        EXPECT_FALSE(LoadGameCenterScriptFile(bad.c_str(), script));
        // The root has no place prefix, so the reader's message follows "is refused: " directly
        // with the quoted key.
        EXPECT_TRUE(
            log.Contains("The Game Center file '" + bad + "' is refused: \"friends\" takes an array"));
    }
    {
        LogCapture log;
        // This name is never written to the folder, so the load fails on opening and logs the
        // other message, with no reason from the reader.
        const std::string missing = folder / "missing.json";
        EXPECT_FALSE(LoadGameCenterScriptFile(missing.c_str(), script));
        EXPECT_TRUE(log.Contains("The Game Center file '" + missing + "' cannot be read"));
    }
    // Still the friend from the good file, after one refused and one unreadable file.
    EXPECT_EQ(script.friends.size(), 1u);
}
