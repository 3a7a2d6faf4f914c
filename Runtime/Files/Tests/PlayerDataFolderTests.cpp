#include <gtest/gtest.h>
#include <fstream>
#include <string>
#include <vector>
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Files/LocalFileSystemHandler.h"
#include "Runtime/Files/PlayerDataFolder.h"
#include "Runtime/Utilities/CommandLine.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TempFolder.h"

namespace
{
// Runs with the given command line and puts back the process's own, and its data folder.
class PlayerDataFolderTest : public TempFolderTest
{
protected:
    PlayerDataFolderTest()
        : m_Argc(GetArgc()), m_Argv(GetArgv()), m_DataFolder(GetFileSystem()->GetCurrentDirectory())
    {
    }
    ~PlayerDataFolderTest() override
    {
        SetupArgv(m_Argc, m_Argv);
        GetFileSystem()->SetDataFolder(m_DataFolder);
    }
    void CommandLine(std::vector<std::string> arguments)
    {
        m_Arguments = std::move(arguments);
        m_Pointers.clear();
        for (const std::string& argument : m_Arguments)
            m_Pointers.push_back(argument.c_str());
        SetupArgv(int32_t(m_Pointers.size()), m_Pointers.data());
    }

    int32_t m_Argc;
    const char* const* m_Argv;
    EngineString m_DataFolder;
    std::vector<std::string> m_Arguments;
    std::vector<const char*> m_Pointers;
};

TEST_F(PlayerDataFolderTest, TheOptionNamesTheDataFolder)
{
    const std::string data = m_Temp / "GameData";
    ASSERT_TRUE(CreateDirectoryRecursive(data.c_str()));
    CommandLine({"skarrow-player", "-data-folder", data + "/"});
    EXPECT_STREQ(ChoosePlayerDataFolder().c_str(), data.c_str());
    LogCapture log;
    ASSERT_TRUE(SetUpPlayerDataFolder());
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_STREQ(GetFileSystem()->GetCurrentDirectory().c_str(), data.c_str());
    EXPECT_STREQ(GetFileSystem()->ToAbsolutePath("level0").c_str(), (data + "/level0").c_str());
}

TEST_F(PlayerDataFolderTest, AMissingFolderIsReportedAndNothingChanges)
{
    GetFileSystem()->SetDataFolder("/before");
    std::ofstream(m_Temp / "file") << "x";
    struct Case
    {
        std::vector<std::string> arguments;
        const char* message;
    };
    const Case cases[] = {
        {{"skarrow-player", "-data-folder", m_Temp / "missing"},
         "not found (the game's data is looked for there; give another folder with -data-folder <folder>)"},
        {{"skarrow-player", "-DATA-FOLDER", m_Temp / "file"}, "is not a folder"},
        {{"skarrow-player", "-data-folder"}, "The option -data-folder needs a folder"},
        {{"skarrow-player", "-data-folder", "-batchmode"}, "The option -data-folder needs a folder"},
    };
    for (const Case& c : cases)
    {
        CommandLine(c.arguments);
        LogCapture log;
        EXPECT_FALSE(SetUpPlayerDataFolder()) << c.message;
        EXPECT_TRUE(log.Contains(c.message)) << c.message;
        EXPECT_STREQ(GetFileSystem()->GetCurrentDirectory().c_str(), "/before");
    }
}

TEST_F(PlayerDataFolderTest, WithoutTheOptionTheDataBesideThePlayerIsChosen)
{
    CommandLine({"skarrow-player"});
    const EngineString expected = GetFileSystem()->GetLocalFileSystem().GetDataPath();
    EXPECT_STREQ(ChoosePlayerDataFolder().c_str(), expected.c_str());
    // The test executable has no data beside it: reported by name.
    LogCapture log;
    EXPECT_FALSE(CheckPlayerDataFolder(expected));
    EXPECT_TRUE(log.Contains(std::string("Data folder '") + expected.c_str() + "' not found"));

    // A relative folder is taken from the working folder.
    CommandLine({"skarrow-player", "-data-folder", "relative/Data"});
    const EngineString chosen = ChoosePlayerDataFolder();
    EXPECT_EQ(chosen[0], '/');
    EXPECT_NE(std::string(chosen.c_str()).find("/relative/Data"), std::string::npos);
}
} // namespace
