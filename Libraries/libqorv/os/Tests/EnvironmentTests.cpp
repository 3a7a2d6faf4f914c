/*
 * Tests environment variables, system facts, and the choice and use of the process locale.
 * Variables belong to the whole process, so each test that changes them first creates a
 * SavedVariables object, whose destructor puts the old state back. The locale tests steer the code
 * under test through LC_ALL and LANG.
 */
#include <clocale>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include "Libraries/libqorv/os/Encoding.h"
#include "Libraries/libqorv/os/Environment.h"
#include "Libraries/libqorv/os/Locale.h"
#include "TestSupport/LogCapture.h"

using namespace qorv::os;

namespace
{
// Remembers variables and puts them back when the test ends.
class SavedVariables
{
public:
    // Create this before the first change, since it records the state it finds. The names are kept
    // as bare pointers and must outlive the object, as string literals do.
    explicit SavedVariables(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
        {
            const char* value = getenv(name);
            // Presence is kept apart from the value so that a variable set to empty text is not
            // confused with an absent one. The value is copied because later setenv calls may
            // invalidate what getenv returned.
            m_Saved.push_back({name, value != nullptr, value != nullptr ? value : ""});
        }
    }
    ~SavedVariables()
    {
        for (const Saved& s : m_Saved)
        {
            if (s.present)
                setenv(s.name, s.value.c_str(), 1);
            else
                unsetenv(s.name);
        }
    }

private:
    struct Saved
    {
        const char* name;
        bool present;
        std::string value;
    };
    std::vector<Saved> m_Saved;
};
} // namespace

TEST(Environment, SetsReadsAndRemovesVariables)
{
    SavedVariables saved({"QORV_OS_TEST_VARIABLE"});
    Environment::SetEnvironmentVariable("QORV_OS_TEST_VARIABLE", "value 1");
    EXPECT_EQ("value 1", Environment::GetEnvironmentVariable("QORV_OS_TEST_VARIABLE"));
    Environment::SetEnvironmentVariable("QORV_OS_TEST_VARIABLE", "value 2");
    EXPECT_EQ("value 2", Environment::GetEnvironmentVariable("QORV_OS_TEST_VARIABLE"));
    // Setting empty text removes the variable, which getenv confirms with null; the library's
    // getter answers empty text for an absent variable.
    Environment::SetEnvironmentVariable("QORV_OS_TEST_VARIABLE", "");
    EXPECT_EQ(nullptr, getenv("QORV_OS_TEST_VARIABLE"));
    EXPECT_EQ("", Environment::GetEnvironmentVariable("QORV_OS_TEST_VARIABLE"));
}

TEST(Environment, AnswersSystemFacts)
{
    EXPECT_GE(Environment::GetProcessorCount(), 1);
    EXPECT_FALSE(Environment::GetOsVersionString().empty());
    EXPECT_EQ("", Environment::GetFolderPath(5));
    EXPECT_STREQ("UTF-8", Encoding::GetCharSet());
    EXPECT_FALSE(Environment::GetHomeDirectory().empty());
}

TEST(Locale, NameComesFromLcAllThenLangAndDropsTheCLocale)
{
    SavedVariables saved({"LC_ALL", "LANG"});
    unsetenv("LC_ALL");
    setenv("LANG", "en_US.UTF-8", 1);
    EXPECT_EQ("en_US.UTF-8", Locale::GetLocale());

    setenv("LC_ALL", "de_DE.UTF-8", 1);
    EXPECT_EQ("de_DE.UTF-8", Locale::GetLocale());

    // LANG still holds en_US.UTF-8 here, so the empty answers below also show that a rejected
    // LC_ALL does not fall back to LANG.
    setenv("LC_ALL", "C", 1);
    EXPECT_EQ("", Locale::GetLocale());
    setenv("LC_ALL", "odd name", 1);
    EXPECT_EQ("", Locale::GetLocale());
    setenv("LC_ALL", "/path/like", 1);
    EXPECT_EQ("", Locale::GetLocale());
}

TEST(Locale, LocaleMissingOnThisMachineFallsBackToC)
{
    SavedVariables saved({"LC_ALL", "LANG"});
    setenv("LC_ALL", "xx_NOWHERE.UTF-8", 1);
    // Drops any locale set up earlier in the process, so that Initialize works from the value set
    // above.
    Locale::Uninitialize();
    // Has to exist before Initialize runs in order to catch its message.
    LogCapture log;
    Locale::Initialize();
    EXPECT_TRUE(log.Contains("locale is not installed"));
    char* end = nullptr;
    const char* text = "1.5rest";
    // Parsing takes the longest number at the start, 1.5, and leaves end at the first character
    // after it.
    EXPECT_DOUBLE_EQ(1.5, Locale::ParseDouble(text, &end));
    EXPECT_STREQ("rest", end);
    Locale::Uninitialize();
    // Before initialisation the "C" locale parses.
    EXPECT_DOUBLE_EQ(2.25, Locale::ParseDouble("2.25", &end));
}
