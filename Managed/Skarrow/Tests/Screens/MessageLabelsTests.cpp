// The message, ellipsis and shadow labels (Managed/Skarrow/Screens/Common/MessageLabels.decl) in the
// running engine over a bitmap font of fixed glyphs, on a clock set by hand.
#include <gtest/gtest.h>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Skarrow/BitmapFontData.h"
#include "Skarrow/BitmapGlyph.h"
#include "Skarrow/LabelEllipsis.h"
#include "Skarrow/LabelShadow.h"
#include "Skarrow/MessageLabel.h"
#include "Skarrow/UIFont.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Transform.h"

namespace MessageLabelsTesting
{
// The time in seconds that the engine reads through Clock. SetUp puts it to 500, so tests don't
// depend on the time an earlier one reached, and afterwards only Step moves it, which makes every
// duration below exact.
double g_Clock = 0.0;
double Clock()
{
    return g_Clock;
}

class MessageLabels : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        g_Clock = 500.0;
        // Installed before the base fixture is set up, so that no time is read from another clock
        // first and a jump between the two can't count as elapsed time.
        TimeManager::SetClock(&Clock);
        SkarrowUIScreenTest::SetUp();
        Step(0.05, 2);
        m_Font = NewFont(10);
    }
    void TearDown() override
    {
        // The base fixture is taken down while the hand-set clock still runs, and the clock goes
        // last, in the reverse order of SetUp.
        SkarrowUIScreenTest::TearDown();
        TimeManager::SetClock(nullptr);
    }
    // The time is added before each frame, so that frame already sees it pass. Step(0.1, 19) runs
    // 19 frames and moves the clock 1.9 s in all.
    static void Step(double seconds, int32_t frames = 1)
    {
        for (int32_t i = 0; i < frames; ++i)
        {
            g_Clock += seconds;
            RunFrames(1);
        }
    }
    static QorvString* S(const char* text) { return qorv::codegen::NewString(text); }
    // Each UTF-16 unit is narrowed to one char, which is right for ASCII only, so the texts
    // compared here have to stay ASCII.
    static std::string Utf8(QorvString* text)
    {
        std::string out;
        for (char16_t c : qorv::codegen::StringView(text))
            out += char(c);
        return out;
    }
    static Skarrow_UIWidget_t* W(Skarrow_UILabel_t* label) { return reinterpret_cast<Skarrow_UIWidget_t*>(label); }
    // Each glyph from 32 to 126 advances 8 px, so at the font's own size a text is 8 px wide per
    // character. The widths in the ellipsis test are worked out from this.
    Skarrow_UIFont_t* NewFont(int32_t size)
    {
        auto* font = AddScript<Skarrow_UIFont_t>(Make("Font"), GameClass("UIFont"));
        Skarrow_BitmapFontData_t* data = Skarrow_UIFont_get_fontData(font, nullptr);
        Skarrow_BitmapFontData_set_charSize(data, size, nullptr);
        Skarrow_BitmapFontData_set_baseOffset(data, size, nullptr);
        Skarrow_BitmapFontData_set_texWidth(data, 256, nullptr);
        Skarrow_BitmapFontData_set_texHeight(data, 256, nullptr);
        for (int32_t ch = 32; ch < 127; ++ch)
        {
            Skarrow_BitmapGlyph_t* g = Skarrow_BitmapFontData_GetGlyph_Int32_Boolean(data, ch, true, nullptr);
            // The glyphs lie in a grid of 16 per row. 'A' is 65, so it gets x = 1 * 8 = 8 and y =
            // 4 * 10 = 40 at size 10. The last one, 126, starts at (112, 70), well inside the 256
            // by 256 texture.
            g->x = (ch % 16) * 8;
            g->y = (ch / 16) * size;
            // A space draws nothing but still advances 8 px like the others, so it counts in a
            // text's width.
            g->width = ch == 32 ? 0 : 6;
            g->height = ch == 32 ? 0 : size;
            g->advance = 8;
        }
        return font;
    }
    // Needs m_Font, so it can be called only after SetUp has made the font. The font size is left
    // as it is; a test that depends on widths sets it itself.
    Skarrow_UILabel_t* NewLabel(GameObject* go, const char* text, int32_t width, int32_t height)
    {
        auto* label = AddScript<Skarrow_UILabel_t>(go, GameClass("UILabel"));
        Skarrow_UILabel_set_bitmapFont(label, m_Font, nullptr);
        Skarrow_UIWidget_SetDimensions(W(label), width, height, nullptr);
        Skarrow_UILabel_set_text(label, S(text), nullptr);
        return label;
    }
    static bool Enabled(void* behaviour)
    {
        return VexelEngine_Behaviour_get_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(behaviour), nullptr);
    }

    Skarrow_UIFont_t* m_Font = nullptr;
};

// A message shows for 2 s, folds its height to nothing over 0.2 s and goes 0.5 s later with its
// scale restored; a large one uses the large size.
TEST_F(MessageLabels, MessageShowsFoldsAndGoes)
{
    GameObject* go = MakeWithPanel("Message");
    Skarrow_UILabel_t* label = NewLabel(go, "", 200, 30);
    auto* message = AddScript<Skarrow_MessageLabel_t>(go, GameClass("MessageLabel"));
    // Start runs in this frame and hides the object. It has to be over before ShowMessage, or the
    // message could be hidden again right after it is shown.
    Step(0.05);
    EXPECT_FALSE(go->IsActive()) << "Start hides the label";
    // Both rounds use the same label and component. The second one therefore also shows that a
    // finished message can be followed by another, and that the size goes back from 30 to 20.
    for (bool large : {true, false})
    {
        SCOPED_TRACE(large ? "large" : "normal");
        Skarrow_MessageLabel_ShowMessage(message, S("Two coins!"), large, nullptr);
        EXPECT_TRUE(go->IsActive());
        EXPECT_EQ(Skarrow_UILabel_get_fontSize(label, nullptr), large ? 30 : 20);
        EXPECT_EQ(Utf8(Skarrow_UILabel_get_text(label, nullptr)), "Two coins!");
        VexelEngine_Transform_t* transform = SkarrowUI::TransformOf(label);
        // 19 * 0.1 = 1.9 s, just short of the 2 s, so the scale must still be whole.
        Step(0.1, 19);
        EXPECT_FLOAT_EQ(VexelEngine_Transform_get_localScale(transform, nullptr).y, 1.0f) << "shown for 2 s";
        // Four more frames of 0.05 s reach 2.1 s, the middle of the fold that runs from 2.0 to 2.2
        // s.
        Step(0.05, 4);
        const float mid = VexelEngine_Transform_get_localScale(transform, nullptr).y;
        EXPECT_GT(mid, 0.0f);
        EXPECT_LT(mid, 1.0f) << "folding";
        // At 2.25 s the fold is over, but the object stays active until about 2.7 s. The six
        // frames further down reach 2.85 s, past that point.
        Step(0.05, 3);
        EXPECT_FLOAT_EQ(VexelEngine_Transform_get_localScale(transform, nullptr).y, 0.0f) << "folded after 0.2 s";
        EXPECT_TRUE(go->IsActive());
        Step(0.1, 6);
        EXPECT_FALSE(go->IsActive()) << "gone 0.5 s later";
        EXPECT_FLOAT_EQ(VexelEngine_Transform_get_localScale(transform, nullptr).y, 1.0f) << "scale restored";
        EXPECT_TRUE(qorv::codegen::StringView(Skarrow_UILabel_get_text(label, nullptr)).empty());
    }
}

TEST_F(MessageLabels, SuspendingAnEmptyLabelKeepsItHidden)
{
    GameObject* go = MakeWithPanel("Message");
    Skarrow_UILabel_t* label = NewLabel(go, "", 200, 30);
    auto* message = AddScript<Skarrow_MessageLabel_t>(go, GameClass("MessageLabel"));
    // No frame runs in this test, so the label is handed over directly.
    message->label = label;
    Skarrow_MessageLabel_Suspend(message, nullptr);
    // Ending the hidden state isn't enough to enable a label: with an empty text it stays off. The
    // second half repeats the steps with a text, and there the same call turns it on.
    Skarrow_MessageLabel_SetHidden(message, false, nullptr);
    EXPECT_FALSE(Enabled(label));

    Skarrow_UILabel_set_text(label, S("Keys!"), nullptr);
    Skarrow_MessageLabel_Suspend(message, nullptr);
    EXPECT_FALSE(Enabled(label));
    Skarrow_MessageLabel_SetHidden(message, true, nullptr);
    EXPECT_FALSE(Enabled(label));
    Skarrow_MessageLabel_SetHidden(message, false, nullptr);
    EXPECT_TRUE(Enabled(label)) << "a label with text shows again";
}

// The fitted text is cut to its first n - 3 characters and the suffix; a short or unchanged fit is
// left as it is; without a label the error is logged once and Apply does nothing.
TEST_F(MessageLabels, EllipsisShortensOnlyWhatDidNotFit)
{
    struct Case
    {
        const char* text;
        int32_t width;
        const char* result;
    };
    // At 8 px a character, 72 px hold nine: "abcdefghi" is cut to its first 9 - 3 = 6 letters and
    // gets "...". In 24 px only three fit, which leaves no letter before the suffix, so the whole
    // text is kept.
    const Case cases[] = {{"abcdefghijklmnop", 72, "abcdef..."}, {"abc", 72, "abc"}, {"abcdefghijklmnop", 24, "abcdefghijklmnop"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.width));
        GameObject* go = MakeWithPanel("Ellipsis");
        Skarrow_UILabel_t* label = NewLabel(go, c.text, c.width, 20);
        // The font's own size, so the 8 px advance isn't scaled.
        Skarrow_UILabel_set_fontSize(label, 10, nullptr);
        Skarrow_UILabel_set_overflowMethod(label, 1, nullptr);
        // The height of 20 has room for two rows of size 10. If the text could wrap, its sixteen
        // letters would fit into two rows of nine and nothing would be cut.
        Skarrow_UILabel_set_multiLine(label, false, nullptr);
        auto* ellipsis = AddScript<Skarrow_LabelEllipsis_t>(go, GameClass("LabelEllipsis"));
        Step(0.05);
        Skarrow_LabelEllipsis_Apply(ellipsis, nullptr);
        EXPECT_EQ(Utf8(Skarrow_UILabel_get_text(label, nullptr)), c.result)
            << "fitted: " << Utf8(Skarrow_UILabel_get_processedText(label, nullptr));
    }
    // Emptied so that the count below covers just the two Apply calls that follow.
    m_Log.Clear();
    auto* bare = AddScript<Skarrow_LabelEllipsis_t>(Make("No Label"), GameClass("LabelEllipsis"));
    Skarrow_LabelEllipsis_Apply(bare, nullptr);
    Skarrow_LabelEllipsis_Apply(bare, nullptr);
    size_t errors = 0;
    // Counts the entries instead of looking for one, since a second error from the second Apply is
    // what must not happen.
    for (const CapturedLog& entry : m_Log.Messages())
        errors += entry.message.find("LabelEllipsis: the object has no UILabel") != std::string::npos ? 1 : 0;
    EXPECT_EQ(errors, 1u);
}

TEST_F(MessageLabels, ShadowStaysOneDepthBelowAtItsOffset)
{
    GameObject* panel = MakeWithPanel("Panel");
    GameObject* go = Make("Title", panel);
    GameObject* shadowObject = Make("Shadow", panel);
    Skarrow_UILabel_t* label = NewLabel(go, "Run!", 100, 10);
    Skarrow_UILabel_t* shadowLabel = NewLabel(shadowObject, "", 100, 10);
    Skarrow_UIWidget_set_depth(W(label), 5, nullptr);
    // Switched off while the component is added, so that its shadow label and offset are in place
    // before it first becomes active.
    go->SetActive(false);
    auto* shadow = AddScript<Skarrow_LabelShadow_t>(go, GameClass("LabelShadow"));
    shadow->shadowLabel = shadowLabel;
    shadow->offset = Vector3f(2.0f, -2.0f, 0.0f);
    go->SetActive(true);
    Skarrow_LabelShadow_Init(shadow, nullptr);
    EXPECT_EQ(Skarrow_UIWidget_get_depth(W(shadowLabel), nullptr), 4);
    EXPECT_EQ(Utf8(Skarrow_UILabel_get_text(shadowLabel, nullptr)), "Run!");
    EXPECT_EQ(shadowObject->GetName(), std::string("Title Shadow"));
    const ColorRGBAf magenta = Skarrow_UIWidget_get_color(W(shadowLabel), nullptr);
    EXPECT_EQ(magenta.r, 1.0f);
    EXPECT_EQ(magenta.g, 0.0f);

    // Changes made after Init have to reach the shadow within one frame, without another call:
    // depth 12 gives 12 - 1 = 11, and the new text is copied.
    Skarrow_UIWidget_set_depth(W(label), 12, nullptr);
    Skarrow_UILabel_set_text(label, S("Go!"), nullptr);
    Step(0.05);
    EXPECT_EQ(Skarrow_UIWidget_get_depth(W(shadowLabel), nullptr), 11);
    EXPECT_EQ(Utf8(Skarrow_UILabel_get_text(shadowLabel, nullptr)), "Go!");
    // The title and its shadow hang on the same panel and the title isn't moved, so the shadow's
    // local position is the offset itself.
    const Vector3f at = VexelEngine_Transform_get_localPosition(SkarrowUI::TransformOf(shadowLabel), nullptr);
    EXPECT_FLOAT_EQ(at.x, 2.0f);
    EXPECT_FLOAT_EQ(at.y, -2.0f);

    // A label that is its own shadow would have to lie one depth below itself, so Init drops the
    // reference and logs it.
    shadow->shadowLabel = label;
    Skarrow_LabelShadow_Init(shadow, nullptr);
    EXPECT_EQ(shadow->shadowLabel, nullptr);
    EXPECT_TRUE(m_Log.Contains("LabelShadow: the shadow label is the label itself"));
}
} // namespace MessageLabelsTesting
