/*
 * Checks what DrawGUIStyle hands to its texture callback, and what the texture used for GUI
 * clipping contains. A test fills a GUIStyle, calls the fixture's Draw, and reads the records that
 * RecordTexture appended to the list behind Drawings. That list is static and outlives a test, so
 * SetUp empties it; within a test the records add up unless it is cleared. The display state is
 * shared in the same way, which is why SetUp gives it known colours and TearDown enables it again.
 * The clip texture is checked directly, by its texels and its global shader property.
 */
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include <vector>
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Graphics/SharedTextureData.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/GUIClip.h"
#include "Runtime/IMGUI/GUIStyleDrawing.h"
#include "Runtime/IMGUI/GUIStyleLayout.h"
#include "Runtime/IMGUI/Tests/IMGUITestSupport.h"
#include "Runtime/Input/GUIStyle.h"
#include "Runtime/Input/InputEvent.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Shaders/GlobalShaderState.h"

namespace GUIStyleDrawingTest
{
std::vector<GUITextureDrawing>& Drawings()
{
    static std::vector<GUITextureDrawing> drawings;
    return drawings;
}

// The callback has no state of its own, so the static list is the only way for its records to
// reach the test.
void RecordTexture(const GUITextureDrawing& drawing)
{
    Drawings().push_back(drawing);
}

// Display 0's state with a visible area of 0..500 and textures for style backgrounds.
class GUIStyleDrawingFixture : public GUITest::GUITestBase
{
protected:
    void SetUp() override
    {
        GUITestBase::SetUp();
        Drawings().clear();
        m_State = GetGUIDisplayState(0);
        ASSERT_NE(m_State, nullptr);
        // Drawing compares the rectangle with this area, so it must be set before Draw. White
        // colours leave a tint as it is, so any change in a recorded tint comes from what the test
        // sets.
        m_State->clip.visibleRect = Rectf(0.0f, 0.0f, 500.0f, 500.0f);
        m_State->enabled = true;
        m_State->color = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
        m_State->backgroundColor = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
        m_State->contentColor = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    }
    void TearDown() override
    {
        // The state belongs to the display and not to the fixture, so a test that disabled GUI
        // must not leave it so. The textures go while the base is still up.
        m_State->enabled = true;
        for (Texture2D* texture : m_Textures)
            Object::DeleteObjectInternal(texture);
        GUITestBase::TearDown();
    }
    Texture2D* NewTexture()
    {
        auto* texture = static_cast<Texture2D*>(
            Object::Produce(Texture2D::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        texture->Reset();
        // Keeping the pointer is what gets the texture deleted in TearDown.
        m_Textures.push_back(texture);
        return texture;
    }
    void Draw(const GUIStyle& style, const Rectf& rect, GUIStyleDrawFlags flags = GUIStyleDrawFlags())
    {
        // The content record is empty, so what gets recorded comes from the style's background
        // alone.
        DrawGUIStyle(*m_State, style, rect, GUIContentRecord(), flags, &RecordTexture);
    }

    GUIDisplayState* m_State = nullptr;
    std::vector<Texture2D*> m_Textures;
};

TEST_F(GUIStyleDrawingFixture, BackgroundIsSnappedGrownByOverflowAndSliced)
{
    GUIStyle style;
    Texture2D* normal = NewTexture();
    style.states[kGUIStateNormal].background = PPtr<Object>(normal);
    style.offsets[kGUIOffsetBorder] = RectOffset{4, 5, 6, 7};
    // Edges are rounded, not the size. Left 10.4 becomes 10 and right 40.6 becomes 41, giving a
    // width of 31 from 30.2; top 20.6 and bottom 30.6 become 21 and 31, so the height stays 10.
    Draw(style, Rectf(10.4f, 20.6f, 30.2f, 10.0f));
    ASSERT_EQ(Drawings().size(), 1u);
    EXPECT_FLOAT_EQ(Drawings()[0].rect.x, 10.0f);
    EXPECT_FLOAT_EQ(Drawings()[0].rect.y, 21.0f);
    EXPECT_FLOAT_EQ(Drawings()[0].rect.width, 31.0f);
    EXPECT_FLOAT_EQ(Drawings()[0].rect.height, 10.0f);
    EXPECT_EQ(Drawings()[0].texture, normal);
    EXPECT_EQ(Drawings()[0].left, 4);
    EXPECT_EQ(Drawings()[0].bottom, 7);

    Drawings().clear();
    style.fixedWidth = 100.0f;
    // Offsets are ordered left, right, top, bottom. The fixed width 100 replaces 7 first, then the
    // overflow moves the origin by -1 and -3 and adds 1 + 2 to the width and 3 + 4 to the height.
    style.offsets[kGUIOffsetOverflow] = RectOffset{1, 2, 3, 4};
    Draw(style, Rectf(0.0f, 0.0f, 7.0f, 10.0f));
    ASSERT_EQ(Drawings().size(), 1u);
    EXPECT_FLOAT_EQ(Drawings()[0].rect.x, -1.0f);
    EXPECT_FLOAT_EQ(Drawings()[0].rect.y, -3.0f);
    EXPECT_FLOAT_EQ(Drawings()[0].rect.width, 100.0f + 3.0f) << "the fixed width, grown by the overflow";
    EXPECT_FLOAT_EQ(Drawings()[0].rect.height, 10.0f + 7.0f);
}

TEST_F(GUIStyleDrawingFixture, StateFollowsFlagsAndDisabledHalvesAlpha)
{
    GUIStyle style;
    Texture2D* normal = NewTexture();
    Texture2D* hover = NewTexture();
    style.states[kGUIStateNormal].background = PPtr<Object>(normal);
    style.states[kGUIStateHover].background = PPtr<Object>(hover);
    GUIStyleDrawFlags focus;
    focus.hasKeyboardFocus = true;
    Draw(style, Rectf(0, 0, 10, 10), focus);
    ASSERT_EQ(Drawings().size(), 1u);
    EXPECT_EQ(Drawings()[0].texture, hover) << "focus without a focused background shows hover";
    EXPECT_EQ(Drawings()[0].tint.a, 255);

    Drawings().clear();
    // Disabling drops the focus look and falls back to the normal background. The alpha of 1 is
    // halved to 127.5, stored as 128; green reaches 128 only through the background colour.
    m_State->enabled = false;
    m_State->backgroundColor = ColorRGBAf(1.0f, 0.5f, 1.0f, 1.0f);
    Draw(style, Rectf(0, 0, 10, 10), focus);
    ASSERT_EQ(Drawings().size(), 1u);
    EXPECT_EQ(Drawings()[0].texture, normal);
    EXPECT_EQ(Drawings()[0].tint.a, 128) << "alpha halved";
    EXPECT_EQ(Drawings()[0].tint.g, 128);
}

TEST_F(GUIStyleDrawingFixture, OnlyVerticallyInvisibleControlsAreSkipped)
{
    GUIStyle style;
    style.states[kGUIStateNormal].background = PPtr<Object>(NewTexture());
    // The visible area ends at 500, so y = 600 is skipped, while x = 900 is equally out of sight
    // and still drawn. The list is not cleared in between, so the count of 1 also has to hold
    // after the bare style.
    Draw(style, Rectf(0, 600, 10, 10));
    EXPECT_TRUE(Drawings().empty()) << "below the visible rectangle";
    Draw(style, Rectf(900, 0, 10, 10));
    EXPECT_EQ(Drawings().size(), 1u) << "right of it still draws";
    GUIStyle bare;
    Draw(bare, Rectf(0, 0, 10, 10));
    EXPECT_EQ(Drawings().size(), 1u) << "no background, nothing drawn";
}
} // namespace GUIStyleDrawingTest

namespace GUIClipTextureTest
{
class GUIClipTextureFixture : public GUITest::GUITestBase
{
};

TEST_F(GUIClipTextureFixture, ClipTextureIsAnOpaqueInteriorInATransparentBorderSetGlobally)
{
    Texture2D* texture = GetGUIClipTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(GetGUIClipTexture(), texture) << "made once";
    EXPECT_EQ(texture->GetName(), std::string("VexelGUIClip"));
    EXPECT_EQ(texture->GetWidth(), 16);
    EXPECT_EQ(texture->GetHeight(), 16);
    EXPECT_EQ(texture->GetSettings().filterMode, kTexFilterNearest);
    EXPECT_EQ(texture->GetSettings().wrapMode, kTexWrapClamp);
    const SharedTextureData* data = texture->GetTextureData();
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->GetFormat(), kTexFormatAlpha8);
    const uint8_t* texels = data->GetData().data();
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x)
        {
            // Only the outermost ring of texels is transparent. Clamping repeats that ring outside
            // the texture, so whatever lies beyond the visible rectangle samples zero, and nearest
            // filtering keeps the step sharp.
            const bool border = x == 0 || x == 15 || y == 0 || y == 15;
            EXPECT_EQ(texels[y * 16 + x], border ? 0 : 255) << x << ", " << y;
        }
    const ShaderPropertySheet& global = GetGlobalShaderState().properties;
    // A missing property gives a negative index, so it is checked before it is used to fetch the
    // texture.
    const int32_t index = global.FindPropertyIndex(FastPropertyName("_GUIClipTexture").index, kShaderPropTexture);
    ASSERT_GE(index, 0);
    EXPECT_EQ(global.GetTexture(index).textureID, texture->GetTextureID());
}
} // namespace GUIClipTextureTest
