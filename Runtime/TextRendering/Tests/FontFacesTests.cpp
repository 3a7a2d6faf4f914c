// Font faces: the embedded face, style suffixes, the system font registry with its missing keys and
// aliases, and the fallback name list.
#include <gtest/gtest.h>
#include <string>
#include "Platform/Fonts/SystemFonts.h"
#include "Runtime/TextRendering/FontFaces.h"
#include "Runtime/TextRendering/Tests/TextRenderingTestSupport.h"
#include "Runtime/TextRendering/FreeTypeLibrary.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ObjectTransferTest.h"

using namespace TextRendering;
using namespace TextTest;

namespace
{
// Calls to the scripted provider since SetUp. Tests compare it before and after a step to tell an
// answer from the registry from a new question to the platform.
int s_Asked = 0;
std::vector<std::string> s_Questions;

// The platform as the tests script it: "DejaVu Sans" in its four styles (its bold and oblique
// files), "Family Alias" answered with DejaVu Sans' regular face, nothing else.
SystemFontInfo ScriptedFonts(const char* family, bool bold, bool italic)
{
    ++s_Asked;
    s_Questions.push_back(std::string(family) + (bold ? " +b" : "") + (italic ? " +i" : ""));
    SystemFontInfo info;
    const std::string name = family;
    if (name == "DejaVu Sans" || name == "Family Alias")
    {
        info.familyName = "DejaVu Sans";
        // The alias ignores the style: asked for bold, it still answers the regular file and
        // reports bold as false.
        const bool useBold = name == "DejaVu Sans" && bold;
        const bool useItalic = name == "DejaVu Sans" && italic;
        info.path = useBold && useItalic ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-BoldOblique.ttf"
                    : useBold            ? kDejaVuSansBold
                    : useItalic          ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf"
                                         : kDejaVuSans;
        info.bold = useBold;
        info.italic = useItalic;
    }
    else if (name == "DejaVu Sans Mono")
    {
        // Asked for bold, the platform answers the regular file of the same family.
        info.familyName = "DejaVu Sans Mono";
        info.path = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
    }
    // For an unknown family the path stays empty, which is how the registry marks a missing key.
    return info;
}

class FontFacesTest : public TextRenderingTest
{
protected:
    void SetUp() override
    {
        TextRenderingTest::SetUp();
        m_Previous = SetOSFontInfoProvider(&ScriptedFonts);
        // Cleared after the base set-up, so each test counts only its own questions.
        s_Asked = 0;
        s_Questions.clear();
    }
    void TearDown() override
    {
        // The provider is process-wide, so the previous one is put back for the tests that follow.
        SetOSFontInfoProvider(m_Previous);
        TextRenderingTest::TearDown();
    }
    OSFontInfoProvider m_Previous = nullptr;
};
} // namespace

TEST_F(FontFacesTest, AnEmbeddedBoldFaceServesBoldAndPlainRequests)
{
    // The embedded file is the bold face, while the font's only given name is one the scripted
    // platform does not know.
    Font* font = MakeDynamicFont(kDejaVuSansBold, 16, "Body");
    FontImpl& impl = font->GetImpl();
    ASSERT_EQ(impl.m_FontNames.size(), 2u);
    EXPECT_EQ(impl.m_FontNames[0], "DejaVu Sans") << "the family goes first";
    EXPECT_EQ(impl.m_FontNames[1], "Body");
    const FaceMap& faces = impl.GetFaceMap();
    EXPECT_NE(faces.Get({"DejaVu Sans", kFontStyleBold}), nullptr);
    // One bold face fills both keys: with no plain face in the file, a plain request gets the bold
    // one.
    EXPECT_NE(faces.Get({"DejaVu Sans", kFontStyleNormal}), nullptr);
    EXPECT_EQ(faces.Faces().size(), 2u);
    EXPECT_EQ(s_Asked, 0) << "the embedded face answers without the system";
    // Ascent and line spacing from the face at the font's size.
    EXPECT_GT(impl.m_Ascent, 14.0f);
    EXPECT_LT(impl.m_Ascent, 16.0f);
    EXPECT_GT(font->m_LineSpacing, 18.0f);
}

TEST_F(FontFacesTest, UnreadableEmbeddedDataIsLoggedAndTheSystemAnswers)
{
    Font* font = Make<Font>();
    font->m_FontSize = 16;
    FontImpl& impl = font->GetImpl();
    impl.m_ConvertCase = kDynamicFontConvertCase;
    // Ten bytes of text that no font driver accepts, so the embedded face cannot open and only the
    // name below is left to find one.
    impl.m_FontData = {'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'};
    impl.m_FontNames = {"DejaVu Sans"};
    font->m_Texture = PPtr<Texture>(Make<Texture2D>());
    LogCapture log;
    font->AwakeFromLoad(kAwakeFromLoadDefault);
    EXPECT_TRUE(log.Contains("Failed to load font from memory"));
    const char16_t text[] = u"Q";
    // The count of 1 leaves out the terminating zero of the literal.
    ASSERT_TRUE(impl.RequestCharacters(text, 1, 0, 1.0f, 0));
    EXPECT_GT(impl.GetCharacterAdvance(u'Q', 0, 0, 1.0f), 0.0f);
}

TEST_F(FontFacesTest, BoldAndItalicSuffixesBecomeStyleBits)
{
    // The platform does not know this full name. A face can be found only if both suffixes are cut
    // off and turned into style bits for the family \"DejaVu Sans\".
    Font* font = MakeDynamicFont(nullptr, 16, "DejaVu Sans Bold Italic");
    FontImpl& impl = font->GetImpl();
    // The style asked for is 0, so the bold and italic flags on the result can come only from the
    // name.
    FT_Face face = FindFaceForNames(impl.GetFaceMap(), impl.m_FontNames, impl.m_FallbackFonts, 0, 'A');
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(FontStyleFromFaceFlags(face->style_flags), int32_t(kFontStyleBoldAndItalic));
    EXPECT_NE(impl.GetFaceMap().Get({"DejaVu Sans", kFontStyleBoldAndItalic}), nullptr);
}

TEST_F(FontFacesTest, AKeyTheSystemLacksIsAskedOnce)
{
    Font* font = MakeDynamicFont(nullptr, 16, "Nowhere Sans");
    FaceMap& faces = font->GetImpl().GetFaceMap();
    // Read after the font is made, since making it may already ask the platform about its own
    // name.
    const int asked = s_Asked;
    EXPECT_EQ(LoadOSFont(faces, {"Nowhere Sans Two", 0}), nullptr);
    // The first call stores an entry with an empty path under this key; the second finds it and
    // asks nothing.
    EXPECT_EQ(LoadOSFont(faces, {"Nowhere Sans Two", 0}), nullptr);
    EXPECT_EQ(s_Asked, asked + 1);
    const auto& registry = *GetOSFontRegistry();
    ASSERT_EQ(registry.count({"Nowhere Sans Two", 0}), 1u);
    EXPECT_TRUE(registry.at({"Nowhere Sans Two", 0}).path.empty());
    EXPECT_FALSE(faces.Contains({"Nowhere Sans Two", 0})) << "the face map is not touched";
}

TEST_F(FontFacesTest, AFileWithoutTheWantedStyleMarksTheKeyMissing)
{
    Font* font = MakeDynamicFont(nullptr, 16, "Body");
    FaceMap& faces = font->GetImpl().GetFaceMap();
    // The platform answers with the regular file. It is scanned, but no bold face turns up in it,
    // so the bold key is recorded as missing.
    EXPECT_EQ(LoadOSFont(faces, {"DejaVu Sans Mono", kFontStyleBold}), nullptr);
    EXPECT_EQ(GetScannedFontFiles()->count("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"), 1u);
    // Scanning registered the plain face, which now answers without another question.
    const int asked = s_Asked;
    EXPECT_NE(LoadOSFont(faces, {"DejaVu Sans Mono", 0}), nullptr);
    // The bold key stays missing even though the plain face of the family is open by now.
    EXPECT_EQ(LoadOSFont(faces, {"DejaVu Sans Mono", kFontStyleBold}), nullptr);
    EXPECT_EQ(s_Asked, asked);
}

TEST_F(FontFacesTest, AFamilyAnsweredWithAnotherIsAliased)
{
    Font* font = MakeDynamicFont(nullptr, 16, "Body");
    FaceMap& faces = font->GetImpl().GetFaceMap();
    // The platform answers this name with the family \"DejaVu Sans\", and the registry then holds
    // the same path under both names.
    FT_Face face = LoadOSFont(faces, {"Family Alias", 0});
    ASSERT_NE(face, nullptr);
    EXPECT_STREQ(face->family_name, "DejaVu Sans");
    const auto& registry = *GetOSFontRegistry();
    EXPECT_EQ(registry.at({"Family Alias", 0}).path, registry.at({"DejaVu Sans", 0}).path);
    EXPECT_EQ(registry.at({"Family Alias", 0}).path, kDejaVuSans);
}

TEST_F(FontFacesTest, FallbackFontsLendOnlyTheFacesTheyOpened)
{
    // The lender opens its bold face from its own embedded data, without the platform.
    Font* lender = MakeDynamicFont(kDejaVuSansBold, 16, "Lender");
    Font* font = MakeDynamicFont(nullptr, 16, "DejaVu Sans");
    FontImpl& impl = font->GetImpl();
    impl.m_FallbackFonts = {PPtr<Font>(lender)};
    const int asked = s_Asked;
    FT_Face face = FindFace(impl.GetFaceMap(), {"DejaVu Sans", kFontStyleBold}, impl.m_FallbackFonts);
    // The same pointer as in the lender's map: the face is lent, not opened a second time. The
    // scripted platform could have supplied a bold file, so the unchanged count shows that the
    // fallback fonts come first.
    EXPECT_EQ(face, lender->GetImpl().GetFaceMap().Get({"DejaVu Sans", kFontStyleBold}));
    EXPECT_EQ(s_Asked, asked);
}

TEST_F(FontFacesTest, TheFallbackListPutsThePlatformsFamiliesBeforeLastResort)
{
    const std::vector<std::string> korean = BuildSystemFallbackFontNames(FallbackFontNamesForLanguage("ko"));
    ASSERT_GT(korean.size(), 10u);
    EXPECT_EQ(korean[0], "Arial");
    // Index 8 is the last name before the Korean family at 9, and with 14 names LastResort sits at
    // index 13.
    EXPECT_EQ(korean[8], "Nirmala UI");
    EXPECT_EQ(korean[9], "Apple SD Gothic Neo");
    EXPECT_EQ(korean.back(), "LastResort");
    EXPECT_EQ(korean.size(), 14u);
    const std::vector<std::string>& process = GetSystemFallbackFontNames();
    // Comparing addresses shows that both calls return the same list, not merely equal ones.
    EXPECT_EQ(&process, &GetSystemFallbackFontNames()) << "built once";
}

TEST_F(FontFacesTest, ALoadedAscentIsKept)
{
    Font* font = Make<Font>();
    font->m_FontSize = 16;
    // The spacing of 42 and the ascent of 7 below are far from what a face gives at size 16, where
    // the first test expects an ascent between 14 and 16, so recomputed values would be noticed.
    font->m_LineSpacing = 42.0f;
    FontImpl& impl = font->GetImpl();
    impl.m_ConvertCase = kDynamicFontConvertCase;
    impl.m_FontData = ReadFile(kDejaVuSans);
    impl.m_FontNames = {"DejaVu Sans"};
    impl.m_Ascent = 7.0f;
    font->m_Texture = PPtr<Texture>(Make<Texture2D>());
    font->AwakeFromLoad(kAwakeFromLoadDefault);
    EXPECT_EQ(impl.m_Ascent, 7.0f);
    EXPECT_EQ(font->m_LineSpacing, 42.0f);
}

TEST_F(FontFacesTest, FacesOfAStoppedLibraryAreForgotten)
{
    Font* font = MakeDynamicFont(kDejaVuSansBold, 16, "DejaVu Sans");
    // Without an open face at this point, the empty map after the restart would prove nothing.
    ASSERT_FALSE(font->GetImpl().GetFaceMap().Empty());
    // The class clean-up and start-up of an engine restart, with the font still alive.
    CleanupTextRendering();
    InitializeTextRendering();
    // Set again so that questions after the restart go to the script.
    SetOSFontInfoProvider(&ScriptedFonts);
    // The faces were closed with the old library. The map sees the changed generation and drops
    // them without closing them again.
    EXPECT_TRUE(font->GetImpl().GetFaceMap().Empty());
    const char16_t text[] = u"K";
    ASSERT_TRUE(font->GetImpl().RequestCharacters(text, 1, 0, 1.0f, 0));
    EXPECT_GT(font->GetImpl().GetCharacterAdvance(u'K', 0, 0, 1.0f), 0.0f) << "answered by a system face";
}

TEST_F(FontFacesTest, ReadingAFontAgainClosesTheFacesOverItsOldBytes)
{
    Font* font = MakeDynamicFont(kDejaVuSansBold, 16, "DejaVu Sans");
    // The font is written out and read back into the same object, which replaces the bytes its
    // open face was made from.
    const dynamic_array<uint8_t> bytes = ObjectsTest::WriteObject(*font);
    ASSERT_TRUE(ObjectsTest::ReadObject(*font, bytes, false));
    // FreeType does not copy the memory of a face opened from it, so the face has to be closed
    // when those bytes are replaced. AwakeFromLoad then prepares the font again from the new ones.
    EXPECT_TRUE(font->GetImpl().GetFaceMap().Empty());
    font->AwakeFromLoad(kAwakeFromLoadDefault);
    const char16_t text[] = u"K";
    // Bold is requested because the embedded file is the bold face; the platform has a bold file
    // too, so only the count of 0 tells the two apart.
    ASSERT_TRUE(font->GetImpl().RequestCharacters(text, 1, 0, 1.0f, kFontStyleBold));
    EXPECT_GT(font->GetImpl().GetCharacterAdvance(u'K', 0, kFontStyleBold, 1.0f), 0.0f);
    EXPECT_EQ(s_Asked, 0) << "the embedded face opened again";
}
