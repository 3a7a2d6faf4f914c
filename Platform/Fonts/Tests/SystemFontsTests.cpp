/*
 * Checks how a font family name plus bold and italic wishes turns into an installed face, which
 * aliases stand in for a family, and which fallback families a language gets. The lookups run
 * against the fonts of the machine: DejaVu Sans must be installed, while the tests for two other
 * families skip themselves when theirs is absent. Paths are compared by their ending, since the
 * font directory differs between installations.
 */
#include <gtest/gtest.h>
#include <string>
#include "Platform/Fonts/SystemFonts.h"

namespace
{
std::string Text(const EngineString& text)
{
    return std::string(text.c_str());
}

// The size test comes first because the subtraction is unsigned: a text shorter than the ending
// would wrap to a huge offset and compare would throw.
bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(SystemFonts, TheFamilysFaceClosestToTheTraitsAnswersWithItsOwnTraits)
{
    // The first two flags are the request, the last two the traits expected of the face that was
    // found.
    struct Case
    {
        bool bold, italic;
        const char* file;
        bool isBold, isItalic;
    };
    // DejaVu Sans has an oblique face, which counts as italic.
    const Case cases[] = {
        {false, false, "/DejaVuSans.ttf", false, false},
        {true, false, "/DejaVuSans-Bold.ttf", true, false},
        {true, true, "/DejaVuSans-BoldOblique.ttf", true, true},
    };
    for (const Case& test : cases)
    {
        const SystemFontInfo info = FindSystemFont("DejaVu Sans", test.bold, test.italic);
        // The leading slash in the expected name makes the whole file name count, not just its
        // tail.
        EXPECT_TRUE(EndsWith(Text(info.path), test.file)) << Text(info.path);
        EXPECT_EQ(Text(info.familyName), "DejaVu Sans");
        EXPECT_EQ(info.bold, test.isBold) << test.file;
        EXPECT_EQ(info.italic, test.isItalic) << test.file;
        EXPECT_FALSE(Text(info.fontName).empty());
        EXPECT_FALSE(Text(info.styleName).empty());
    }
    // Letter case of the family does not matter.
    EXPECT_TRUE(EndsWith(Text(FindSystemFont("dejavu sans", true, false).path), "/DejaVuSans-Bold.ttf"));
}

TEST(SystemFonts, AFamilyWithoutAnItalicFaceAnswersItsBestMatchAndItsRealTraits)
{
    // DejaVu Sans Mono has bold and oblique faces, DejaVu Math TeX Gyre only a regular one.
    const SystemFontInfo info = FindSystemFont("DejaVu Math TeX Gyre", true, true);
    if (Text(info.path).empty())
        GTEST_SKIP() << "DejaVu Math TeX Gyre is not installed";
    EXPECT_EQ(Text(info.familyName), "DejaVu Math TeX Gyre");
    // Italic was requested, so false here shows that the record describes the face found and does
    // not echo the request.
    EXPECT_FALSE(info.italic);
}

TEST(SystemFonts, AFamilyThatIsNotInstalledAnswersTheEmptyRecord)
{
    // The cast gives all three list elements the type const char*; a bare nullptr would stop the
    // list's type from being deduced.
    for (const char* family : {"No Such Family Anywhere", "", static_cast<const char*>(nullptr)})
    {
        // Bold is requested so that the check for false below can catch a record that merely
        // copies the request.
        const SystemFontInfo info = FindSystemFont(family, true, false);
        EXPECT_TRUE(Text(info.fontName).empty());
        EXPECT_TRUE(Text(info.familyName).empty());
        EXPECT_TRUE(Text(info.styleName).empty());
        EXPECT_TRUE(Text(info.path).empty());
        EXPECT_FALSE(info.bold);
        EXPECT_FALSE(info.italic);
    }
}

TEST(SystemFonts, DeviceFamiliesAnswerThroughTheirLinuxAliases)
{
    EXPECT_EQ(SystemFontAliases("Helvetica").front(), "Liberation Sans");
    EXPECT_EQ(SystemFontAliases("heiti sc").front(), "Noto Sans CJK SC");
    // A family without an alias yields a list holding just its own name.
    EXPECT_EQ(SystemFontAliases("DejaVu Sans"), (std::vector<std::string>{"DejaVu Sans"}));
    // Every fallback family answers some installed face.
    for (const char* family : FallbackFontNamesForLanguage("en"))
        EXPECT_FALSE(Text(FindSystemFont(family, false, false).path).empty()) << family;
    const SystemFontInfo helvetica = FindSystemFont("Helvetica", false, false);
    // The alias checks above have run by now, so a skip here drops only the file name check.
    if (Text(helvetica.familyName) != "Liberation Sans")
        GTEST_SKIP() << "Liberation Sans is not installed";
    EXPECT_TRUE(EndsWith(Text(helvetica.path), "LiberationSans-Regular.ttf")) << Text(helvetica.path);
}

TEST(SystemFonts, TheFallbackOrderFollowsTheLanguage)
{
    using Names = std::array<const char*, 4>;
    struct Case
    {
        const char* language;
        Names names;
    };
    const Names chinese = {"Heiti TC", "Heiti SC", "Hiragino Kaku Gothic ProN", "Apple SD Gothic Neo"};
    const Names korean = {"Apple SD Gothic Neo", "Hiragino Kaku Gothic ProN", "Heiti TC", "Heiti SC"};
    const Names other = {"Hiragino Kaku Gothic ProN", "Heiti TC", "Heiti SC", "Apple SD Gothic Neo"};
    // A region or script suffix must not change the order: "ko-KR" expects the same as "ko". Empty
    // and null languages expect the same order as "en".
    const Case cases[] = {{"zh-Hans", chinese}, {"zh", chinese}, {"ko", korean}, {"ko-KR", korean},
                          {"ja-JP", other},     {"en", other},   {"", other},    {nullptr, other}};
    for (const Case& test : cases)
    {
        // The names are compared by content, so equal text at different addresses passes.
        const Names names = FallbackFontNamesForLanguage(test.language);
        for (size_t i = 0; i < names.size(); ++i)
            EXPECT_STREQ(names[i], test.names[i]) << (test.language ? test.language : "(null)") << " " << i;
    }
}
} // namespace
