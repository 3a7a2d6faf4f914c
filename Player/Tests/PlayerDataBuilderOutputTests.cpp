// The data builder as the build runs it: for each of its scene options, two runs on the same inputs
// write the same folder byte for byte (no memory left unset, no clock, no random serial or seed in
// what it writes), and neither prints a line at the log's error or exception level.
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>
#include "Player/Tests/PlayerDataFolders.h"
#include "TestSupport/ProgramRun.h"
#include "TestSupport/TempFolder.h"

namespace DataBuilderOutputTest
{
// Every file of the folder (relative path -> bytes).
std::map<std::string, std::string> FolderBytes(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    {
        if (!entry.is_regular_file())
            continue;
        std::ifstream file(entry.path(), std::ios::binary);
        files[std::filesystem::relative(entry.path(), folder).string()] =
            std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    return files;
}

// The data builder with the console's level tags on.
ProgramRunResult BuildData(const std::string& folder, const std::vector<std::string>& options)
{
    const PlayerDataFolders::ConsoleLevelTagsScope tags;
    std::vector<std::string> arguments = {folder};
    arguments.insert(arguments.end(), options.begin(), options.end());
    return RunProgramCapturingOutput(SKARROW_DATABUILDER_PATH, arguments);
}

struct BuilderCase
{
    const char* name;
    std::vector<std::string> options;
};

class PlayerDataBuilderOutput : public testing::TestWithParam<BuilderCase>
{
};

TEST_P(PlayerDataBuilderOutput, TwoRunsWriteTheSameBytesAndLogNoError)
{
    TempFolder first, second;
    const ProgramRunResult one = BuildData(first.Path(), GetParam().options);
    const ProgramRunResult two = BuildData(second.Path(), GetParam().options);
    ASSERT_EQ(one.exitCode, 0) << one.output;
    ASSERT_EQ(two.exitCode, 0) << two.output;
    EXPECT_EQ(PlayerDataFolders::TaggedErrorLines(one.output), std::vector<std::string>()) << one.output;

    const std::map<std::string, std::string> a = FolderBytes(first.Path());
    const std::map<std::string, std::string> b = FolderBytes(second.Path());
    ASSERT_FALSE(a.empty());
    std::vector<std::string> namesA, namesB;
    for (const auto& [name, bytes] : a)
        namesA.push_back(name);
    for (const auto& [name, bytes] : b)
        namesB.push_back(name);
    ASSERT_EQ(namesA, namesB);
    for (const auto& [name, bytes] : a)
    {
        const std::string& other = b.at(name);
        if (bytes == other)
            continue;
        size_t at = 0;
        while (at < bytes.size() && at < other.size() && bytes[at] == other[at])
            ++at;
        ADD_FAILURE() << name << " differs between the runs from byte " << at << " on (" << bytes.size() << " and "
                      << other.size() << " bytes)";
    }
}

INSTANTIATE_TEST_SUITE_P(
    SceneOptions, PlayerDataBuilderOutput,
    testing::Values(BuilderCase{"GameScene", {"--game-scene"}},
                    BuilderCase{"CharacterModel", {"--game-scene", "--character-model"}},
                    BuilderCase{"AutomatedRun", {"--automated-run"}}, BuilderCase{"Screens", {"--screens"}},
                    BuilderCase{"UIEvents", {"--ui-events"}}, BuilderCase{"GIScene", {"--gi-scene"}},
                    BuilderCase{"ParticleScene", {"--particle-scene"}},
                    BuilderCase{"BootstrapScene", {"--bootstrap-scene"}}, BuilderCase{"Packed", {"--pack"}}),
    [](const testing::TestParamInfo<BuilderCase>& info) { return std::string(info.param.name); });
} // namespace DataBuilderOutputTest
