// The area check on small planted trees: a use against the order fails with its file and line
// unless the allow-list names it, and an allow-list entry that no longer occurs fails too.
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include "Tools/GameAreaCheck/AreaCheck.h"

namespace
{

namespace fs = std::filesystem;

// A throw-away assembly folder with the areas Framework, Track and Run (in that order).
class AreaCheckTest : public ::testing::Test
{
protected:
    // Plants a tree that passes the check, so that a test only has to add the file whose fault it
    // wants to see. The folder carries the running test's name, which keeps tests apart, and is
    // cleared first in case an earlier run left it behind.
    void SetUp() override
    {
        root = fs::temp_directory_path() /
               ("GameAreaCheck-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root);
        Write("Framework/Registry.decl", "namespace Skarrow\n{\n    public class Registry\n    {\n        public class Entry { }\n    }\n}\n");
        Write("Track/Route.decl", "namespace Skarrow\n{\n    public class RouteManager { }\n    public delegate void RouteHandler(int a);\n}\n");
        // Ghost stands in a comment and must not count as declared. Pool has two type parameters,
        // so its header is Pool_2.h, which a later test includes.
        Write("Run/Character.decl", "namespace Skarrow\n{\n    // class Ghost { }\n    public class Character { }\n    public class Pool<T, U> { }\n}\n");
        Write("Run/Character.cpp", "#include \"Skarrow/Character.h\"\n#include \"Skarrow/RouteManager.h\"\n#include \"Skarrow/Registry.h\"\n");
        Write("Tests/Run/CharacterTests.cpp", "#include \"Skarrow/Character.h\"\n");
    }
    void TearDown() override { fs::remove_all(root); }

    void Write(const std::string& path, const std::string& text)
    {
        fs::create_directories((root / path).parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the check reads it.
        std::ofstream(root / path) << text;
    }
    // Runs the check with the three areas in order. With no allow text the path stays empty and no
    // list is written; otherwise the text becomes Uses.allow under the root, so line numbers in
    // faults count from the start of that text.
    gameareas::CheckResult Check(const std::string& allow = "")
    {
        std::string allowPath;
        if (!allow.empty())
        {
            allowPath = (root / "Uses.allow").string();
            std::ofstream(allowPath) << allow;
        }
        return gameareas::CheckAreas(root.string(), {"Framework", "Track", "Run"}, allowPath);
    }
    // Joins each fault as "path:line: message", so that one substring search can test place and
    // wording together.
    static std::vector<std::string> Texts(const gameareas::CheckResult& result)
    {
        std::vector<std::string> texts;
        for (const auto& fault : result.faults)
            texts.push_back(fault.path + ":" + std::to_string(fault.line) + ": " + fault.message);
        return texts;
    }

    fs::path root;
};

// The two uses fit Character.cpp's includes of RouteManager.h (Track) and Registry.h (Framework),
// both from areas before Run. Its include of Character.h stays inside Run.
TEST_F(AreaCheckTest, UsesInTheOrderPass)
{
    const auto result = Check();
    EXPECT_TRUE(result.faults.empty()) << ::testing::PrintToString(Texts(result));
    EXPECT_EQ(result.uses, 2);
    EXPECT_EQ(result.againstOrder, 0);
}

// The include stands on the third line, after a comment and a system header, which shows that the
// line is counted in the file and not among its includes. The entry has the form of an allow-list
// line, "file -> header".
TEST_F(AreaCheckTest, PlantedUseFromFrameworkIntoRunFailsWithFileAndLine)
{
    Write("Framework/Registry.cpp", "// The registry.\n#include <string>\n#include \"Skarrow/Character.h\"\n");
    const auto result = Check();
    ASSERT_EQ(result.faults.size(), 1u) << ::testing::PrintToString(Texts(result));
    EXPECT_EQ(result.faults[0].path, (root / "Framework/Registry.cpp").generic_string());
    EXPECT_EQ(result.faults[0].line, 3);
    EXPECT_NE(result.faults[0].message.find("Framework uses Run (Skarrow/Character.h)"), std::string::npos);
    EXPECT_EQ(result.faults[0].entry, "Framework/Registry.cpp -> Skarrow/Character.h");
}

TEST_F(AreaCheckTest, UsesOfLocalHeadersAndGenericsCountTheirFolder)
{
    Write("Track/Route.cpp", "#include \"Managed/Skarrow/Run/RunRules.h\"\n  #  include \"Skarrow/Pool_2.h\"\n"
                             "#include \"Skarrow/GenericInstances.h\"\n#include \"Skarrow/Route.usages.h\"\n");
    const auto result = Check();
    const auto texts = Texts(result);
    ASSERT_EQ(texts.size(), 2u) << ::testing::PrintToString(texts);
    EXPECT_NE(texts[0].find("Route.cpp:1: Track uses Run (Managed/Skarrow/Run/RunRules.h)"), std::string::npos);
    EXPECT_NE(texts[1].find("Route.cpp:2: Track uses Run (Skarrow/Pool_2.h)"), std::string::npos);
}

TEST_F(AreaCheckTest, AllowListAcceptsItsUsesAndFailsOnAStaleEntry)
{
    Write("Track/Route.cpp", "#include \"Skarrow/Character.h\"\n");
    Write("Track/README.md", "# Track\n\n## Uses of later areas\n\n- `Route.cpp` reads the Character's place.\n");
    EXPECT_TRUE(Check("# Track calls the run.\nTrack/Route.cpp -> Skarrow/Character.h\n").faults.empty());

    const auto stale = Check("Track/Route.cpp -> Skarrow/Character.h\n\nTrack/Route.cpp -> Skarrow/RouteHandler.h\n");
    ASSERT_EQ(stale.faults.size(), 1u) << ::testing::PrintToString(Texts(stale));
    EXPECT_EQ(stale.faults[0].line, 3);
    EXPECT_NE(stale.faults[0].message.find("no longer used"), std::string::npos);
    EXPECT_EQ(stale.allowed, 1);
}

// The allow-list entry is the same in each case and only the area's README changes, so a fault can
// only come from the missing reason.
TEST_F(AreaCheckTest, AUseThatStaysNeedsItsReasonInTheAreaReadme)
{
    Write("Track/Route.cpp", "#include \"Skarrow/Character.h\"\n");
    const std::string allow = "Track/Route.cpp -> Skarrow/Character.h\n";
    struct Case
    {
        const char* readme;
        bool passes;
    };
    // The one passing README has the file and the type's name together under the right heading;
    // each failing one lacks a single part of that. Its extra heading shows that the section may
    // be followed by others.
    const Case cases[] = {
        {nullptr, false},
        {"# Track\n\nThe track's `Route.cpp` reads the Character.\n", false}, // not in the section
        {"# Track\n\n## Uses of later areas\n\n- `Route.cpp` reads the run's state.\n", false}, // no type
        {"# Track\n\n## Uses of later areas\n\n- `Other.cpp` reads the Character.\n", false},   // another file
        {"# Track\n\n## Uses of later areas\n\n- `Route.cpp` reads the Character.\n\n## More\n", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.readme ? c.readme : "(no README)");
        // Clears the README of the case before, so the case with a null text really runs without
        // one wherever it stands in the list.
        fs::remove(root / "Track/README.md");
        if (c.readme)
            Write("Track/README.md", c.readme);
        const auto texts = Texts(Check(allow));
        if (c.passes)
            EXPECT_TRUE(texts.empty()) << ::testing::PrintToString(texts);
        else
        {
            ASSERT_EQ(texts.size(), 1u) << ::testing::PrintToString(texts);
            EXPECT_NE(texts[0].find("no reason for Track/Route.cpp -> Skarrow/Character.h"), std::string::npos) << texts[0];
        }
    }
}

// Each case plants one bad file in the passing tree and takes it away again, so exactly one fault
// is expected each time.
TEST_F(AreaCheckTest, BadInputIsReported)
{
    struct Case
    {
        const char* file;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"Run/Extra.cpp", "#include \"Skarrow/Nowhere.h\"\n", "which no declaration file declares"},
        {"Stray/File.cpp", "\n", "no area of the order"},
        {"Run/Other.cpp", "#include \"Managed/Skarrow/Stray/X.h\"\n", "which is in no area"},
        {"Track/Twice.decl", "namespace Skarrow { public class Character { } }\n", "declares Character"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        Write(c.file, c.text);
        const auto texts = Texts(Check());
        ASSERT_EQ(texts.size(), 1u) << ::testing::PrintToString(texts);
        EXPECT_NE(texts[0].find(c.message), std::string::npos) << texts[0];
        // The planted file has to go before the next case, or its fault would be counted there as
        // well. For Stray the folder goes too, since the tree of SetUp has none.
        fs::remove_all(root / fs::path(c.file).parent_path() / fs::path(c.file).filename());
        if (fs::path(c.file).parent_path() == "Stray")
            fs::remove_all(root / "Stray");
    }
    // A root that does not exist must give a fault, not an empty result that looks like a pass.
    EXPECT_FALSE(gameareas::CheckAreas((root / "missing").string(), {"Run"}, "").faults.empty());
    EXPECT_NE(Texts(Check("not a use\n"))[0].find("Uses.allow:1: not"), std::string::npos);
}

// The names are expected in the order of declaration, with the number of type parameters as a
// suffix: Pair<K, V> becomes Pair_2. The class in the comment, the one inside the string literal
// and the nested types must not appear.
TEST(DeclaredTypes, TopLevelTypesWithTheirGeneratedHeaderNames)
{
    const std::vector<std::string> expected = {"A", "Box_1", "Pair_2", "Kind", "Handler", "Mapper_2"};
    EXPECT_EQ(gameareas::DeclaredTypes("using System;\nnamespace Skarrow\n{\n    // class NotOne { }\n"
                                       "    public class A { public class Nested { } struct S { } }\n"
                                       "    public class Box<T> where T : class { string s = \"class Fake\"; }\n"
                                       "    public struct Pair<K, V> { }\n    public enum Kind { X }\n"
                                       "    public delegate void Handler(object sender, EventArgs args);\n"
                                       "    public delegate R Mapper<T, R>(T value);\n}\n"),
              expected);
}

} // namespace
