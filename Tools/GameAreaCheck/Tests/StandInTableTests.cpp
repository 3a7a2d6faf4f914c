// The stand-ins table check on a planted assembly folder: a marked file the table leaves out and a
// named file that is gone each fail with their place; rows naming several files and unmarked
// files holding a stand-in class pass.
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include "Tools/GameAreaCheck/StandInTable.h"

namespace
{

namespace fs = std::filesystem;

// Plants three marked files in Track, an unmarked one in Run and a marked one under Tests, which
// the check passes over. A table therefore has to name just the three in Track.
class StandInTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = fs::temp_directory_path() /
               ("StandInTable-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root);
        Write("Track/TrackLayout.decl", "// Stand-in for TrackLayout: the lanes.\nnamespace Skarrow { }\n");
        Write("Track/PickupDefinition.decl", "// Stand-in for PickupDefinition.\n");
        Write("Track/PickupPlaced.decl", "// Stand-in for the placed event.\n");
        // The words occur in this first line but do not start it, so the file is unmarked and may
        // be named or left out.
        Write("Run/Jetpack.decl", "// The jetpack, with the stand-in TrackRoute beside it.\n");
        Write("Tests/Run/Fixture.decl", "// Stand-in for a test fixture: not a game file.\n");
    }
    void TearDown() override { fs::remove_all(root); }

    void Write(const std::string& path, const std::string& text)
    {
        fs::create_directories((root / path).parent_path());
        std::ofstream(root / path) << text;
    }
    std::vector<std::string> Check(const std::string& table)
    {
        Write("README.md", "# The game\n\n| stand-in | where | what | brought by |\n|---|---|---|---|\n" + table);
        std::vector<std::string> texts;
        for (const gameareas::Finding& fault : gameareas::CheckStandInTable(root.string(), (root / "README.md").string()))
            texts.push_back(fs::path(fault.path).filename().string() + ":" + std::to_string(fault.line) + ": " +
                            fault.message);
        return texts;
    }

    fs::path root;
};

// Covers a row that names two files in one cell, and a row for an existing file without the mark.
TEST_F(StandInTableTest, ATableNamingEveryMarkedFilePasses)
{
    EXPECT_TRUE(Check("| `TrackLayout` | `Track/TrackLayout.decl` | lanes | none |\n"
                      "| `PickupDefinition`, `PickupPlaced` | `Track/PickupDefinition.decl`, `Track/PickupPlaced.decl` | "
                      "pickups | none |\n"
                      "| `TrackRoute` | `Run/Jetpack.decl` | the route | none |\n")
                    .empty());
}

TEST_F(StandInTableTest, AMarkedFileLeftOutAndANamedFileGoneFail)
{
    const std::vector<std::string> faults =
        Check("| `TrackLayout` | `Track/TrackLayout.decl` | lanes | none |\n"
              "| `NoticeManager` | `Screens/NoticeNeighbours.decl` | notices | none |\n"
              "| `PickupDefinition` | `Track/PickupDefinition.decl` | pickups | none |\n");
    EXPECT_EQ(faults, (std::vector<std::string>{
                          "README.md:6: the stand-ins table names Screens/NoticeNeighbours.decl, which does not exist",
                          "PickupPlaced.decl:1: a stand-in that the README's stand-ins table does not name"}));
}

// The check stops at the unreadable README, so there is one fault and not one more for each marked
// file.
TEST_F(StandInTableTest, AMissingReadmeIsAFault)
{
    const auto faults = gameareas::CheckStandInTable(root.string(), (root / "none.md").string());
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].message, "the README cannot be read");
}

} // namespace
