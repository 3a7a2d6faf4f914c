// The serialized form of fonts: round trips, the dynamic font's empty table and the upgrades of
// older versions.
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/Tests/TextRenderingTestSupport.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ObjectTransferTest.h"

using namespace TextRendering;
using namespace TextTest;

namespace
{
// The version is the same for every element: the type tree describes them all.
struct StoredCharacterInfo
{
    // Shared by all elements and by the whole process: a test that sets it to 1 must put it back
    // to 2 before it ends, or later tests would store their characters in the old layout.
    static inline int16_t version = 2;
    uint32_t index = 0;
    Rectf uv{0, 0, 0, 0};
    Rectf vert{0, 0, 0, 0};
    // Reaches the stream at version 1 only; at version 2 the value held here is not stored.
    float width = 0.0f;
    static const char* GetTypeString() { return "CharacterInfo"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(index, "index");
        transfer.Transfer(uv, "uv");
        transfer.Transfer(vert, "vert");
        if (version == 1)
            transfer.Transfer(width, "width");
    }
};

// The fields of older fonts that the upgrades read.
struct StoredFont
{
    int16_t version = 5;
    EngineString m_Name{kMemTest};
    float m_LineSpacing = 13.0f;
    // Stored as a float, while the tests compare the size they read with whole numbers: 12.7 comes
    // back as 12.
    float m_FontSize = 16.0f;
    int32_t m_ConvertCase = 0;
    std::vector<StoredCharacterInfo> m_CharacterRects;
    float m_Ascent = 10.0f;
    float m_Descent = -2.0f;
    bool m_GridFont = false;
    int32_t m_FontCountX = 0, m_FontCountY = 0;
    std::vector<std::pair<int32_t, float>> m_PerCharacterKerning;
    static const char* GetTypeString() { return "Font"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The same number also picks the fields below, so a test selects a layout by assigning the
        // version before the read.
        transfer.SetVersion(version);
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(m_LineSpacing, "m_LineSpacing");
        transfer.Transfer(m_FontSize, "m_FontSize");
        transfer.Transfer(m_ConvertCase, "m_ConvertCase");
        transfer.Transfer(m_CharacterRects, "m_CharacterRects");
        transfer.Transfer(m_Ascent, "m_Ascent");
        // Below version 5 the descent is not in the stream and the reader has to work it out: with
        // ascent 10 and line spacing 13 it gets 10 - 13 = -3.
        if (version >= 5)
            transfer.Transfer(m_Descent, "m_Descent");
        if (version <= 3)
        {
            transfer.Transfer(m_GridFont, "m_GridFont");
            // The bool takes one byte, so padding comes before the integers. The writing and the
            // reading side must agree on it, or the counts would be taken from the wrong bytes.
            transfer.Align();
            transfer.Transfer(m_FontCountX, "m_FontCountX");
            transfer.Transfer(m_FontCountY, "m_FontCountY");
            transfer.Transfer(m_PerCharacterKerning, "m_PerCharacterKerning");
        }
    }
};

class FontStoredFormTest : public TextRenderingTest
{
};
} // namespace

TEST_F(FontStoredFormTest, AStaticFontRoundTripsInEveryReader)
{
    Font* font = Make<Font>();
    font->SetName("Pixel");
    font->m_FontSize = 12;
    font->m_LineSpacing = 14.5f;
    FontImpl& impl = font->GetImpl();
    impl.m_AsciiStartOffset = 32;
    impl.m_CharacterPadding = 2;
    impl.m_KerningValues[{65, 86}] = -1.5f;
    impl.m_FontNames = {"Pixel", "Pixel Bold"};
    impl.m_FontData = {'a', 'b', 'c'};
    impl.m_Ascent = 9.0f;
    impl.m_Descent = -3.0f;
    impl.m_FontRenderingMode = 1;
    CharacterInfo info;
    info.index = 33;
    // These fractions are exact in binary (0.0625 is 1/16), so the rectangle survives a round trip
    // bit for bit and can be compared without a tolerance.
    info.uv = Rectf(0.5f, 0.25f, 0.125f, -0.0625f);
    info.vert = Rectf(1, 9, 7, -10);
    info.advance = 8.0f;
    info.flipped = true;
    impl.m_CharacterRects.push_back(info);
    Font* copy = Make<Font>();
    Font* swapped = Make<Font>();
    // Both targets are filled from the one source. A failure ends the test here, since the loop
    // below would otherwise compare fonts that were not read.
    ASSERT_TRUE(ObjectsTest::ObjectTransferRoundTrips(*font, *copy, *swapped));
    for (Font* read : {copy, swapped})
    {
        FontImpl& r = read->GetImpl();
        EXPECT_EQ(read->m_FontSize, 12);
        EXPECT_EQ(read->m_LineSpacing, 14.5f);
        EXPECT_EQ(r.m_AsciiStartOffset, 32);
        EXPECT_EQ(r.m_KerningValues, impl.m_KerningValues);
        EXPECT_EQ(r.m_FontNames, impl.m_FontNames);
        EXPECT_EQ(r.m_FontData, impl.m_FontData);
        ASSERT_EQ(r.m_CharacterRects.size(), 1u);
        EXPECT_EQ(r.m_CharacterRects[0].vert, info.vert);
        EXPECT_TRUE(r.m_CharacterRects[0].flipped);
        // The test never assigns a scale to the source character, so the 1 expected here is not a
        // value it wrote.
        EXPECT_EQ(r.m_CharacterRects[0].scale, 1.0f);
    }
}

TEST_F(FontStoredFormTest, ADynamicFontIsStoredWithoutItsGlyphs)
{
    Font* font = MakeDynamicFont(kDejaVuSans, 16);
    FontImpl& impl = font->GetImpl();
    std::u16string text;
    for (char16_t c = u'!'; c < u'!' + 50; ++c)
        text.push_back(c);
    // Size 0 stands for the font's own size, 16. The codes run from 33 to 82, '!' to 'R', so none
    // is a control code that the request would skip.
    ASSERT_TRUE(impl.RequestCharacters(text.data(), int32_t(text.size()), 0, 1.0f, 0));
    ASSERT_EQ(impl.m_CharacterRects.size(), 50u);
    const dynamic_array<uint8_t> bytes = ObjectsTest::WriteObject(*font);
    Font* read = Make<Font>();
    ASSERT_TRUE(ObjectsTest::ReadObject(*read, bytes, false));
    EXPECT_TRUE(read->GetImpl().m_CharacterRects.empty());
    EXPECT_EQ(read->GetImpl().m_FontData.size(), impl.m_FontData.size());
    // Glyphs need a texture to be drawn into, so one is assigned before the font wakes up.
    read->m_Texture = PPtr<Texture>(Make<Texture2D>());
    read->AwakeFromLoad(kAwakeFromLoadDefault);
    // The same 50 codes are asked for again. Leaving the table out of the stream costs a second
    // rasterisation but loses no glyph, because the font data was stored.
    ASSERT_TRUE(read->GetImpl().RequestCharacters(text.data(), int32_t(text.size()), 0, 1.0f, 0));
    EXPECT_EQ(read->GetImpl().m_CharacterRects.size(), 50u) << "rasterised again";
}

TEST_F(FontStoredFormTest, OlderVersionsAreUpgraded)
{
    // Sizes are cut towards zero: 12.7 gives 12, and -3.9 gives -3 where rounding down would give
    // -4. In version 1 the descent follows from the line spacing after its upgrade: 13 + 1 = 14,
    // then 10 - 14 = -4. The other order would give -3.
    struct Case
    {
        int16_t version;
        float fontSize;
        int32_t readSize;
        float lineSpacing;
        float descent;
    };
    // Version 1 adds 1 to the line spacing; up to 4 the descent is ascent - line spacing.
    const Case cases[] = {
        {5, 12.7f, 12, 13.0f, -2.0f}, {4, -3.9f, -3, 13.0f, -3.0f}, {1, 16.0f, 16, 14.0f, -4.0f}};
    for (bool swap : {false, true})
        for (const Case& c : cases)
        {
            // The trace number joins version and byte order: 41 is version 4 with swapped bytes.
            SCOPED_TRACE(c.version * 10 + swap);
            StoredFont stored;
            stored.version = c.version;
            stored.m_FontSize = c.fontSize;
            Font* font = Make<Font>();
            ASSERT_TRUE(ObjectsTest::ReadObjectFromStoredLayout(stored, *font, swap));
            EXPECT_EQ(font->m_FontSize, c.readSize);
            EXPECT_EQ(font->m_LineSpacing, c.lineSpacing);
            EXPECT_EQ(font->GetImpl().m_Descent, c.descent);
        }
}

TEST_F(FontStoredFormTest, AVersionThreeGridBecomesCellsInPixelUnits)
{
    StoredFont stored;
    stored.version = 3;
    // In a grid font this is counted in cells, not pixels. The 1 stays until the font wakes up
    // with a texture and then becomes 16.
    stored.m_LineSpacing = 1.0f;
    stored.m_GridFont = true;
    stored.m_FontCountX = 16;
    stored.m_FontCountY = 8;
    stored.m_PerCharacterKerning = {{17, 0.5f}, {17, 0.75f}, {3, 0.25f}};
    Font* font = Make<Font>();
    ASSERT_TRUE(ObjectsTest::ReadObjectFromStoredLayout(stored, *font));
    FontImpl& impl = font->GetImpl();
    ASSERT_EQ(impl.m_CharacterRects.size(), 128u);
    // With no texture known yet, the scale holds the column count negated, which marks the metrics
    // as still being in cells. AwakeFromLoad replaces it with 16 / 256 = 0.0625.
    EXPECT_EQ(impl.m_PixelScale, -16.0f);
    const CharacterInfo& entry = impl.m_CharacterRects[17];
    EXPECT_EQ(entry.index, 17u);
    // Code 17 is column 17 % 16 = 1 and row 17 / 16 = 1. Rows count down from the top while v
    // counts up, so the lower edge of row 1 lies at 1 - 2/8 = 0.75.
    EXPECT_EQ(entry.uv, Rectf(1.0f / 16.0f, 1.0f - 2.0f / 8.0f, 1.0f / 16.0f, 1.0f / 8.0f));
    EXPECT_EQ(entry.advance, 0.75f) << "the last pair of the code wins";
    // Code 0 has no kerning pair and keeps an advance of one whole cell.
    EXPECT_EQ(impl.m_CharacterRects[0].advance, 1.0f);

    // Waking up over a 256-wide texture: 1/16 of a cell per unit, quads of 16 x 16 pixels.
    Texture2D* texture = Make<Texture2D>();
    ASSERT_TRUE(texture->InitTexture(256, 128, 1, 0));
    font->m_Texture = PPtr<Texture>(texture);
    // The texture has to be assigned before this call, because its width is what turns cells into
    // pixels.
    font->AwakeFromLoad(kAwakeFromLoadDefault);
    EXPECT_EQ(impl.m_PixelScale, 0.0625f);
    EXPECT_EQ(impl.m_CharacterRects[17].vert, Rectf(0, 0, 16, -16));
    // 0.75 of a cell at 16 pixels a cell gives 12.
    EXPECT_EQ(impl.m_CharacterRects[17].advance, 12.0f);
    EXPECT_EQ(font->m_LineSpacing, 16.0f);
}

TEST_F(FontStoredFormTest, AVersionOneCharacterTakesItsAdvanceFromItsQuad)
{
    StoredFont stored;
    stored.version = 5;
    StoredCharacterInfo::version = 1;
    StoredCharacterInfo info;
    info.index = 65;
    info.vert = Rectf(0, 0, 7, -9);
    // Unequal to the quad's width of 7, so the advance checked below tells which of the two was
    // used.
    info.width = 5.0f;
    stored.m_CharacterRects.push_back(info);
    Font* font = Make<Font>();
    const bool read = ObjectsTest::ReadObjectFromStoredLayout(stored, *font);
    // Restored ahead of the assertions: ASSERT_TRUE leaves the test at once on failure and would
    // keep the static at 1 for the tests that follow.
    StoredCharacterInfo::version = 2;
    ASSERT_TRUE(read);
    ASSERT_EQ(font->GetImpl().m_CharacterRects.size(), 1u);
    EXPECT_EQ(font->GetImpl().m_CharacterRects[0].advance, 7.0f);
    EXPECT_EQ(font->GetImpl().m_CharacterRects[0].index, 65u);
}

TEST_F(FontStoredFormTest, AnImpossibleGridIsRefused)
{
    StoredFont stored;
    stored.version = 2;
    stored.m_GridFont = true;
    // The product is 10,000,000,000, which does not fit in 32 bits; there it would wrap to
    // 1,410,065,408 and look like a positive count.
    stored.m_FontCountX = 100000;
    stored.m_FontCountY = 100000;
    Font* font = Make<Font>();
    LogCapture log;
    // The read still succeeds: a refused grid costs the font its characters, not the load.
    ASSERT_TRUE(ObjectsTest::ReadObjectFromStoredLayout(stored, *font));
    EXPECT_TRUE(font->GetImpl().m_CharacterRects.empty());
    EXPECT_TRUE(log.Contains("refused its grid of 100000 x 100000 cells"));
}
