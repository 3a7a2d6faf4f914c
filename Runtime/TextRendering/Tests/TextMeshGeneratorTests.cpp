// The text mesh generator: anchors, the cache and its trim, rich-text runs, quads and materials,
// wrapping, tabs and the character limit. Layout cases use a static font whose glyphs all advance
// 10 and stand 8 above the base line, so positions are whole numbers.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Player/ModuleInterfaces.h"
#include "Runtime/TextRendering/TextMeshCache.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"
#include "Runtime/TextRendering/Tests/TextRenderingTestSupport.h"
#include "TestSupport/LogCapture.h"

using namespace TextRendering;
using namespace TextTest;

namespace
{
// A whole number, so sums of advances are exact in float and the tests can compare positions with
// EXPECT_EQ.
constexpr float kAdvance = 10.0f;

// Fixture for layout tests that go through the generator cache. It registers a time manager of its
// own, because the cache ages its entries by frame and a test moves to the next frame by calling
// m_Time->Update().
class TextMeshGeneratorTest : public TextRenderingTest
{
protected:
    void SetUp() override
    {
        TextRenderingTest::SetUp();
        m_Time = static_cast<TimeManager*>(
            Object::Produce(TimeManager::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerPtrInContext(ManagerContext::kTimeManager, m_Time);
        m_Time->ResetTime(true);
    }
    void TearDown() override
    {
        // The cache is emptied first, while the objects of the base fixture still exist, so no
        // generator carries over to the next test. The context entry is cleared before the time
        // manager is deleted, so it is not left dangling.
        FlushTextMeshCache();
        SetManagerPtrInContext(ManagerContext::kTimeManager, nullptr);
        Object::DeleteObjectInternal(m_Time);
        TextRenderingTest::TearDown();
    }

    // Size 10, line spacing 12, ascent 8, descent -2; every printable ASCII glyph 8 x 8 on the
    // base line, advancing 10.
    Font* MakeStaticFont()
    {
        Font* font = Make<Font>();
        font->m_FontSize = 10;
        font->m_LineSpacing = 12.0f;
        FontImpl& impl = font->GetImpl();
        impl.m_Ascent = 8.0f;
        impl.m_Descent = -2.0f;
        // Covers codes 32 to 126. Tab and line feed get no glyph, so the layout has to handle them
        // without one.
        for (uint32_t c = 32; c < 127; ++c)
        {
            CharacterInfo info;
            info.index = c;
            info.advance = kAdvance;
            // The negative height makes the rectangle run from 8 above the base line down to it. A
            // space has an empty rectangle but keeps its advance of 10, so it moves the pen and
            // draws nothing.
            info.vert = c == ' ' ? Rectf(0.0f, 0.0f, 0.0f, 0.0f) : Rectf(0.0f, 8.0f, 8.0f, -8.0f);
            info.uv = Rectf(0.0f, 0.0f, 0.125f, 0.125f);
            impl.m_CharacterRects.push_back(info);
        }
        // Runs after the last record is added, so that the look-ups built here cover the whole
        // table.
        impl.RebuildCharacterCache();
        return font;
    }

    // The generator belongs to the cache, so tests do not delete it. The pointer holds until its
    // entry is trimmed or the cache flushed, and asking again for equal text and settings gives
    // the same pointer.
    TextMeshGenerator* Generate(Font* font, const std::u16string& text, const TextMeshSettings& settings = {})
    {
        return GetTextMeshGenerator(text.data(), int32_t(text.size()), font, settings);
    }
    static std::vector<int> Indices(const TextMeshGenerator& generator, uint32_t subMesh)
    {
        std::vector<int> out;
        generator.GetMesh()->GetIndices(out, subMesh);
        return out;
    }
    // Whether any triangle of any sub-mesh uses a vertex of character i.
    static bool Drawn(const TextMeshGenerator& generator, int32_t i)
    {
        // Character i owns vertices 4i to 4i + 3, so dividing an index by 4 gives the character:
        // indices 20 to 23 belong to character 5.
        for (uint32_t s = 0; s < generator.GetMesh()->GetSubMeshCount(); ++s)
            for (int index : Indices(generator, s))
                if (index / 4 == i)
                    return true;
        return false;
    }
    // Compares the corners exactly. Characters of markup keep their four vertices, so that vertex
    // and cursor numbers still match the text, but all four lie on one point.
    static bool CollapsedAtOnePoint(const TextMeshGenerator& generator, int32_t i)
    {
        const TextVertex* v = &generator.GetVertices()[size_t(i) * 4];
        for (int k = 1; k < 4; ++k)
            if (!(v[k].position == v[0].position))
                return false;
        return true;
    }

    TimeManager* m_Time = nullptr;
};

TEST_F(TextMeshGeneratorTest, AnchorsPlaceTheTextBlockInItsRectangle)
{
    const Rectf rect(10.0f, 20.0f, 100.0f, 50.0f);
    struct Case
    {
        int32_t anchor;
        Vector2f expected;
    };
    // Anchors 0 to 8 run row by row: the column is anchor % 3 and the row anchor / 3. With 50 - 30
    // = 20 of free height, anchor 4 gives x = 10 + 100 / 2 = 60 and y = 20 + 20 / 2 = 30. The
    // text's width does not enter, since alignment shifts each line about that x. Anchor 9 gives
    // no offset.
    const Case cases[] = {{0, {10, 20}},  {1, {60, 20}}, {2, {110, 20}}, {3, {10, 30}},  {4, {60, 30}},
                          {5, {110, 30}}, {6, {10, 40}}, {7, {60, 40}},  {8, {110, 40}}, {9, {0, 0}}};
    for (const Case& c : cases)
    {
        const Vector2f offset = GetTextAnchorOffset(rect, 30.0f, c.anchor, false);
        EXPECT_EQ(offset.x, c.expected.x) << c.anchor;
        EXPECT_EQ(offset.y, c.expected.y) << c.anchor;
    }
    // With the last argument true the offset is brought to a whole pixel, 10.4 to 10.
    EXPECT_EQ(GetTextAnchorOffset(Rectf(10.4f, 20.0f, 100.0f, 50.0f), 30.0f, 0, true).x, 10.0f);
}

TEST_F(TextMeshGeneratorTest, TheCacheAnswersRepeatsAndDropsEntriesUnusedForSixFrames)
{
    Font* font = MakeStaticFont();
    TextMeshSettings settings;
    settings.anchor = 4;
    // Replaced by the anchor's column when the settings are stored: 4 % 3 = 1, centred.
    settings.alignment = kTextAlignmentOfAnchor;
    TextMeshGenerator* first = Generate(font, U16("Hello"), settings);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetSettings().alignment, 1) << "the anchor's column";
    // Moves on one frame, so the repeated request below must both find the entry and refresh its
    // lastUsedFrame.
    m_Time->Update();
    EXPECT_EQ(Generate(font, U16("Hello"), settings), first);
    EXPECT_EQ(GetTextMeshCacheSize(), 1u);
    EXPECT_EQ(first->lastUsedFrame, GetTextMeshFrameCount());

    TextMeshSettings any = settings;
    any.anchor = kTextAnchorAny;
    EXPECT_EQ(Generate(font, U16("Hello"), any), first) << "anchor 9 matches any anchor";

    // Alpha alone differs, yet this needs a second entry, because the colour is stored in the
    // vertices.
    TextMeshSettings faded = settings;
    faded.color.a = 128;
    TextMeshGenerator* second = Generate(font, U16("Hello"), faded);
    EXPECT_NE(second, first);
    EXPECT_EQ(GetTextMeshCacheSize(), 2u);

    // The faded entry is used every frame; the first is not used again.
    for (int frame = 1; frame <= 6; ++frame)
    {
        // The first entry was last used in the frame before the loop. After five updates its age
        // is 5 and it stays; after the sixth it is 6 and is trimmed. The faded entry is requested
        // before each trim, so its age there is 0.
        m_Time->Update();
        EXPECT_EQ(Generate(font, U16("Hello"), faded), second);
        TrimTextMeshCache();
        EXPECT_EQ(GetTextMeshCacheSize(), frame < 6 ? 2u : 1u) << frame;
    }
    // The survivor is now found at index 0, which also shows that the right one of the two was
    // dropped.
    EXPECT_EQ(GetTextMeshCacheEntry(0), second);
}

TEST_F(TextMeshGeneratorTest, SizeOverridesOfAStaticFontWarnAndUseItsOwnSize)
{
    Font* font = MakeStaticFont();
    TextMeshSettings settings;
    settings.fontSize = 20;
    LogCapture log;
    TextMeshGenerator* generator = Generate(font, U16("a"), settings);
    EXPECT_TRUE(log.Contains(kTextSizeOverrideWarning));
    // Cursor 1 is the pen after the first character. It stays at 10; scaling the glyph to the
    // requested size of 20 would give 20.
    EXPECT_EQ(generator->GetCursorPositions()[1].x, kAdvance);
}

TEST_F(TextMeshGeneratorTest, BoldTagsAreInvisiblePenQuadsAndTheWordIsDrawnBold)
{
    Font* font = MakeDynamicFont(kDejaVuSans, 16);
    const std::u16string text = U16("a <b>word</b> text");
    ASSERT_EQ(text.size(), 18u);
    TextMeshSettings settings;
    settings.richText = true;
    TextMeshGenerator* generator = Generate(font, text, settings);
    ASSERT_NE(generator, nullptr);
    // In the text, characters 2 to 4 are the opening tag, 5 to 8 the word, 9 to 12 the closing
    // tag, and 14 is the first letter of the last word. Tags keep their places in the numbering.
    const int32_t tags[] = {2, 3, 4, 9, 10, 11, 12};
    for (int32_t i : tags)
    {
        EXPECT_FALSE(Drawn(*generator, i)) << i;
        EXPECT_TRUE(CollapsedAtOnePoint(*generator, i)) << i;
    }
    for (int32_t i : {0, 5, 6, 7, 8, 14})
        EXPECT_TRUE(Drawn(*generator, i)) << i;
    FontImpl& impl = font->GetImpl();
    EXPECT_TRUE(impl.HasCharacter('w', 16, kFontStyleBold, 1.0f)) << "the word was requested bold";
    const auto& cursors = generator->GetCursorPositions();
    // The advance of character i is cursor i + 1 minus cursor i. Checking it against the bold
    // metrics shows that the style reaches the layout as well as the glyph request.
    EXPECT_FLOAT_EQ(cursors[6].x - cursors[5].x, impl.GetCharacterAdvance('w', 16, kFontStyleBold, 1.0f));
    EXPECT_FLOAT_EQ(cursors[15].x - cursors[14].x, impl.GetCharacterAdvance('t', 16, kFontStyleNormal, 1.0f));
    EXPECT_EQ(cursors[9].x, cursors[12].x) << "the closing tag takes no room";
    const float space = impl.GetCharacterAdvance(' ', 16, kFontStyleNormal, 1.0f);
    EXPECT_GT(space, 0.0f) << "a space rasterises to nothing but advances";
    EXPECT_FLOAT_EQ(cursors[2].x - cursors[1].x, space);
}

TEST_F(TextMeshGeneratorTest, BadlyNestedMarkupIsLaidOutAsPlainText)
{
    Font* font = MakeStaticFont();
    TextMeshSettings settings;
    settings.richText = true;
    TextMeshGenerator* generator = Generate(font, U16("<b>a</i>"), settings);
    // One wrong closing tag cancels the markup of the whole text, including the valid opening tag:
    // 3 + 1 + 4 = 8 characters, each with two triangles, and a final pen position of 80.
    EXPECT_EQ(Indices(*generator, 0).size(), 8u * 6u) << "every character drawn";
    EXPECT_EQ(generator->GetCursorPositions()[8].x, 8 * kAdvance);
}

TEST_F(TextMeshGeneratorTest, AQuadTagDrawsItsMaterialsSubMesh)
{
    Font* font = MakeStaticFont();
    TextMeshSettings settings;
    settings.richText = true;
    TextMeshGenerator* generator =
        Generate(font, U16("<quad material=2 size=20 x=0 y=0 width=0.5 height=0.5>a"), settings);
    Mesh* mesh = generator->GetMesh();
    // The material number is the sub-mesh index, so material 2 needs sub-meshes 0 to 2, and number
    // 1 exists but stays empty.
    ASSERT_EQ(mesh->GetSubMeshCount(), 3u);
    EXPECT_TRUE(Indices(*generator, 1).empty());
    // The quad sits on the tag's first character, hence vertices 0 to 3. They go round from the
    // upper left: upper right, lower right, lower left.
    EXPECT_EQ(Indices(*generator, 2), (std::vector<int>{1, 2, 0, 2, 3, 0}));
    const TextVertex* v = &generator->GetVertices()[0];
    EXPECT_EQ(v[1].position.x - v[0].position.x, 20.0f);
    EXPECT_EQ(v[3].position.y - v[0].position.y, 20.0f);
    // Positions grow downwards while v grows upwards, so the upper corners get y + height = 0.5
    // and the lower ones 0.
    EXPECT_EQ(v[0].uv, Vector2f(0.0f, 0.5f));
    EXPECT_EQ(v[1].uv, Vector2f(0.5f, 0.5f));
    EXPECT_EQ(v[2].uv, Vector2f(0.5f, 0.0f));
    EXPECT_EQ(v[3].uv, Vector2f(0.0f, 0.0f));
    EXPECT_EQ(Indices(*generator, 0).size(), 6u) << "the letter after the tag";
}

TEST_F(TextMeshGeneratorTest, AMaterialAboveSevenWarnsAndUsesMaterialZero)
{
    Font* font = MakeStaticFont();
    TextMeshSettings settings;
    settings.richText = true;
    LogCapture log;
    TextMeshGenerator* generator = Generate(font, U16("<material=9>a</material>"), settings);
    EXPECT_TRUE(log.Contains("Only 8 materials are allowed per TextMesh."));
    // Materials 0 to 7 are accepted. Falling back to 0 leaves a single sub-mesh instead of ten,
    // and the letter is still drawn.
    EXPECT_EQ(generator->GetMesh()->GetSubMeshCount(), 1u);
    EXPECT_EQ(Indices(*generator, 0).size(), 6u);
}

TEST_F(TextMeshGeneratorTest, AWordThatCrossesTheWrapWidthStartsTheNextLine)
{
    Font* font = MakeStaticFont();
    TextMeshSettings settings;
    settings.wrapWidth = 50.0f;
    TextMeshGenerator* generator = Generate(font, U16("abc def"), settings);
    const auto& cursors = generator->GetCursorPositions();
    EXPECT_EQ(cursors[0].x, 0.0f);
    EXPECT_EQ(cursors[4].x, 0.0f) << "the second word starts line 2";
    EXPECT_EQ(cursors[5].x, kAdvance);
    EXPECT_EQ(cursors[4].y - cursors[0].y, 12.0f) << "one line further down";
    // Vertex 16 is the first corner of character 4, the d: the quads have to move along with the
    // cursors.
    EXPECT_EQ(generator->GetVertices()[16].position.x, 0.0f);
    EXPECT_EQ(generator->GetVertices()[16].position.y, generator->GetVertices()[0].position.y + 12.0f);

    // Right-aligned, the first line's extent ends at its last letter, not at the space.
    settings.alignment = 2;
    TextMeshGenerator* right = Generate(font, U16("abc def"), settings);
    // Lines are shifted left by their extent. The c starts at 20 and "abc" is 30 wide, which gives
    // -10; counting the space would make it -20. The f ends up at 20 - 30 = -10 in the same way.
    EXPECT_EQ(right->GetCursorPositions()[2].x, -kAdvance);
    EXPECT_EQ(right->GetCursorPositions()[6].x, -kAdvance);
}

TEST_F(TextMeshGeneratorTest, AWordLongerThanTheLineBreaksBeforeTheCrossingCharacter)
{
    Font* font = MakeStaticFont();
    TextMeshSettings settings;
    settings.wrapWidth = 35.0f;
    TextMeshGenerator* generator = Generate(font, U16("abcdef"), settings);
    const auto& cursors = generator->GetCursorPositions();
    // Three letters end at 30 and d would end at 40, beyond 35. There is no space to go back to,
    // so the line breaks right before d, and f follows at 20 on the second line.
    EXPECT_EQ(cursors[3].x, 0.0f);
    EXPECT_EQ(cursors[3].y - cursors[2].y, 12.0f);
    EXPECT_EQ(cursors[5].x, 2 * kAdvance);
}

TEST_F(TextMeshGeneratorTest, TabsMoveThePenToTheNextStop)
{
    Font* font = MakeStaticFont();
    TextMeshSettings settings;
    settings.tabSize = 4.0f; // 4 spaces of 10
    TextMeshGenerator* generator = Generate(font, U16("\t\ta"), settings);
    const auto& cursors = generator->GetCursorPositions();
    EXPECT_EQ(cursors[0].x, 0.0f);
    // Stops lie 4 x 10 = 40 apart. The second tab starts exactly on a stop and must still advance
    // to the next one, 80.
    EXPECT_EQ(cursors[1].x, 40.0f);
    EXPECT_EQ(cursors[2].x, 80.0f);
    EXPECT_FALSE(Drawn(*generator, 0));
}

TEST_F(TextMeshGeneratorTest, LinesOfOneSizeAreTheLineHeightTimesTheSpacingApart)
{
    Font* font = MakeStaticFont();
    TextMeshSettings settings;
    settings.lineSpacing = 1.5f;
    TextMeshGenerator* generator = Generate(font, U16("ab\ncd"), settings);
    const auto& cursors = generator->GetCursorPositions();
    // The line feed is character 2 and has a cursor of its own, so c is character 3.
    EXPECT_EQ(cursors[3].x, 0.0f);
    EXPECT_EQ(cursors[3].y - cursors[0].y, 18.0f) << "12 x 1.5";
    EXPECT_EQ(generator->GetTextRect().y, 0.0f) << "the first line's top";
    // Ascent of the first line, one step between lines, descent of the last. The spacing factor
    // applies to the step alone and adds nothing above or below the block.
    EXPECT_EQ(generator->GetTextRect().height, 8.0f + 18.0f + 2.0f);
}

TEST_F(TextMeshGeneratorTest, PixelCorrectLayoutSnapsToThePixelGrid)
{
    Font* font = MakeDynamicFont(kDejaVuSans, 15);
    TextMeshSettings settings;
    settings.pixelCorrect = true;
    settings.pixelsPerPoint = 2.0f;
    TextMeshGenerator* generator = Generate(font, U16("Wavy text"), settings);
    // At two pixels per point the grid is in halves: 7.5 becomes 15 and passes, 7.25 becomes 14.5
    // and fails.
    for (const Vector2f& cursor : generator->GetCursorPositions())
        EXPECT_EQ(cursor.x * 2.0f, std::floor(cursor.x * 2.0f)) << cursor.x;
    for (const TextVertex& vertex : generator->GetVertices())
        EXPECT_EQ(vertex.position.x * 2.0f, std::floor(vertex.position.x * 2.0f)) << vertex.position.x;
    // Guards the loops above, which a layout collapsed to zero would also pass.
    EXPECT_GT(generator->GetCursorPositions()[1].x, 0.0f);
    EXPECT_EQ(generator->GetTextRect().height * 2.0f, std::floor(generator->GetTextRect().height * 2.0f));
}

TEST_F(TextMeshGeneratorTest, TooLongATextIsCutWithItsError)
{
    Font* font = MakeStaticFont();
    // At four vertices per character this would need 80000, more than 16-bit indices can address.
    // The generator is still returned, with the characters that fit.
    const std::u16string text(20000, u'a');
    LogCapture log;
    TextMeshGenerator* generator = Generate(font, text);
    EXPECT_TRUE(log.Contains(kTextTooLongError));
    EXPECT_EQ(generator->GetMesh()->GetVertexCount(), kTextMeshMaxVertices);
    EXPECT_EQ(Indices(*generator, 0).size(), size_t(kTextMeshMaxCharacters) * 6u);
    EXPECT_FALSE(Drawn(*generator, kTextMeshMaxCharacters));
    // One position before each kept character and one after the last. The count follows the cut
    // text, not the 20000 characters passed in.
    EXPECT_EQ(generator->GetCursorPositions().size(), size_t(kTextMeshMaxCharacters) + 1u);
}

TEST_F(TextMeshGeneratorTest, CursorPositionsAndIndicesFollowTheLayout)
{
    Font* font = MakeStaticFont();
    TextMeshGenerator* generator = Generate(font, U16("abc"));
    const Rectf rect(100.0f, 200.0f, 300.0f, 40.0f);
    EXPECT_EQ(GetTextCursorPosition(*generator, rect, 2), Vector2f(120.0f, 200.0f));
    // The text has cursors 0 to 3, so 99 becomes 3, the end of the text: 100 + 30.
    EXPECT_EQ(GetTextCursorPosition(*generator, rect, 99), Vector2f(130.0f, 200.0f)) << "clamped";
    // The point is taken relative to the rectangle and goes to the nearer edge of the character it
    // hits. An x of 121 is 21, in the first half of c, giving 2. An x of 116 is 16, past the
    // middle of b at 15, also giving 2, while 114 is 14 and gives 1.
    EXPECT_EQ(GetTextCursorIndex(*generator, rect, Vector2f(121.0f, 205.0f)), 2);
    EXPECT_EQ(GetTextCursorIndex(*generator, rect, Vector2f(116.0f, 205.0f)), 2);
    EXPECT_EQ(GetTextCursorIndex(*generator, rect, Vector2f(114.0f, 205.0f)), 1);
}
} // namespace

namespace
{
TEST_F(TextMeshGeneratorTest, TheModuleInterfaceAnswersWithTheCachedGenerator)
{
    Font* font = MakeStaticFont();
    const std::u16string text = U16("abc");
    ITextRendering* module = GetITextRendering();
    ASSERT_NE(module, nullptr);
    TextMeshGenerator* generator = module->GetTextMeshGenerator(text.data(), 3, font, TextMeshSettings());
    ASSERT_NE(generator, nullptr);
    // The interface and the direct call must share one cache: equal text with default settings has
    // to find the generator just made, not a second one.
    EXPECT_EQ(Generate(font, text), generator);
    const Rectf rect(100.0f, 200.0f, 300.0f, 40.0f);
    EXPECT_EQ(module->GetTextCursorPosition(*generator, rect, 1), Vector2f(110.0f, 200.0f));
    EXPECT_EQ(module->GetTextCursorIndex(*generator, rect, Vector2f(121.0f, 205.0f)), 2);
    EXPECT_EQ(module->GetTextMeshGenerator(text.data(), 3, font->GetTexture(), TextMeshSettings()), nullptr)
        << "not a font";
    // Empties that same cache, so the generator pointer must not be used after this call.
    module->FlushTextMeshCache();
    EXPECT_EQ(GetTextMeshCacheSize(), 0u);
}
} // namespace

// A dynamic font's plain text takes its glyphs from the font's stamped table and the prepared
// glyphs kept across layouts, and is placed on each line's base line as it goes; the same text
// behind an empty markup tag is laid out through the per-format glyph look-ups and moved to its
// lines when they end. Both must place every character at the same coordinates to the bit (with
// fractional metrics, another size than the font's, lines that wrap at a character wider than
// the line, tabs and line feeds), also once the font texture was rebuilt and its glyphs moved,
// and a generator reused after a flush carries nothing over.
TEST_F(TextMeshGeneratorTest, ADynamicFontsPlainTextIsLaidOutAsTheSameTextBehindMarkup)
{
    Font* font = MakeDynamicFont(kDejaVuSans, 16);
    const std::u16string plain = U16("ab cd efg hij, KLM. nop\tq\n\nWWW rs  tuvw xyz");
    const std::u16string tag = U16("<i></i>");
    // The tag is 7 characters long, so character i of the plain text is i + 7 in the tagged one,
    // and vertex v is v + 28.
    const int32_t shift = int32_t(tag.size());
    struct Case
    {
        float wrapWidth;
        int32_t alignment;
        bool pixelCorrect;
        float lineSpacing;
        int32_t fontSize; // 0: the font's own
    };
    const Case cases[] = {{0.0f, 0, false, 1.0f, 0},  {60.0f, 0, false, 1.0f, 0}, {60.0f, 1, true, 1.0f, 0},
                          {45.0f, 2, false, 1.0f, 0}, {9.0f, 0, false, 1.3f, 13}, {37.0f, 0, false, 1.3f, 13},
                          {13.0f, 1, false, 1.0f, 0}, {50.0f, 2, true, 1.3f, 13}};
    for (int round = 0; round < 2; ++round)
    {
        if (round == 1)
        {
            // Other glyphs packed first: the text's glyphs land elsewhere in the new texture.
            RebuildAllFontTextures();
            const std::u16string others = U16("WXYZ0123456789@#$%&QRST");
            font->GetImpl().RequestCharacters(others.data(), int32_t(others.size()), 16, 1.0f, 0);
        }
        for (const Case& c : cases)
        {
            TextMeshSettings settings;
            settings.wrapWidth = c.wrapWidth;
            settings.alignment = c.alignment;
            settings.pixelCorrect = c.pixelCorrect;
            settings.lineSpacing = c.lineSpacing;
            settings.fontSize = c.fontSize;
            // Switched on for both texts, so that the settings are equal and the markup itself is
            // the difference between them.
            settings.richText = true;
            const TextMeshGenerator* a = Generate(font, plain, settings);
            const TextMeshGenerator* b = Generate(font, tag + plain, settings);
            ASSERT_NE(a, nullptr);
            ASSERT_NE(b, nullptr);
            SCOPED_TRACE(testing::Message() << "round " << round << ", wrap " << c.wrapWidth);
            // Inclusive, because there is one cursor more than characters: the pen position after
            // the last.
            for (size_t i = 0; i <= plain.size(); ++i)
            {
                EXPECT_EQ(a->GetCursorPositions()[i].x, b->GetCursorPositions()[i + size_t(shift)].x) << i;
                EXPECT_EQ(a->GetCursorPositions()[i].y, b->GetCursorPositions()[i + size_t(shift)].y) << i;
            }
            for (size_t v = 0; v < 4 * plain.size(); ++v)
            {
                const TextVertex& x = a->GetVertices()[v];
                const TextVertex& y = b->GetVertices()[v + 4 * size_t(shift)];
                EXPECT_EQ(x.position.x, y.position.x) << v;
                EXPECT_EQ(x.position.y, y.position.y) << v;
                EXPECT_EQ(x.position.z, y.position.z) << v;
                EXPECT_EQ(x.color, y.color) << v;
                // Texture coordinates may differ in the last bits, as the two ways compute them
                // differently; positions above are held to exact equality.
                EXPECT_FLOAT_EQ(x.uv.x, y.uv.x) << v;
                EXPECT_FLOAT_EQ(x.uv.y, y.uv.y) << v;
            }
            // The tagged text has seven more characters but must not have more triangles.
            EXPECT_EQ(a->GetIndices(0).size(), b->GetIndices(0).size());
            EXPECT_FLOAT_EQ(a->GetTextRect().width, b->GetTextRect().width);
            EXPECT_FLOAT_EQ(a->GetTextRect().height, b->GetTextRect().height);
        }
    }

    // A long text's generator goes back to the free list with its arrays; a short one reusing it
    // has exactly its own vertices, cursors and triangles, and a mesh of its own.
    TextMeshSettings settings;
    // The text is 42 characters long, against 4 in the next one, so anything left in the reused
    // arrays would show in the sizes below. GetMesh is called so that the generator has already
    // handed out a mesh when it is flushed.
    Generate(font, U16("a rather longer line of text than the next"), settings)->GetMesh();
    FlushTextMeshCache();
    const TextMeshGenerator* shorter = Generate(font, U16("ab c"), settings);
    ASSERT_NE(shorter, nullptr);
    // Four vertices for each of the four characters plus one further quad make 20. The cursors are
    // the four starts and the end.
    EXPECT_EQ(shorter->GetVertices().size(), 20u);
    EXPECT_EQ(shorter->GetCursorPositions().size(), 5u);
    EXPECT_EQ(shorter->GetIndices(0).size(), 18u) << "three visible characters";
    ASSERT_NE(shorter->GetMesh(), nullptr);
    EXPECT_EQ(shorter->GetMesh()->GetVertexCount(), 20u);
}
