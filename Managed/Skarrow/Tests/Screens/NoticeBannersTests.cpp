// The notices' texts and sizes, the spinner notice's steps, the sprite spinner and the screen that
// toggles a behaviour (Managed/Skarrow/Screens/Popups/NoticeBanners.decl) in the running engine.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/GameObject.h"
#include "Skarrow/IconLabelNotice.h"
#include "Skarrow/LetterProgressNotice.h"
#include "Skarrow/SpelledTextNotice.h"
#include "Skarrow/SpinnerNotice.h"
#include "Skarrow/ToggledBehaviourScreen.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIScreen.h"
#include "Skarrow/UISpinner.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UIWidget.h"
#include "TestSupport/LogCapture.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Transform.h"

namespace notice_banners_tests
{
// The tests build the notices, the spinner and the toggled screen as scripts on objects in the
// engine, call their functions directly and read the results back from fields, labels and
// transforms. Helpers without state (coloured letters, spelled text, background width) are checked
// with plain inputs and outputs. Scripts that move with time get their seconds as an argument, so
// no frame has to run and the angles are exact to a small tolerance. Order counts in two places:
// colours are encoded before letters are set, and a spinner is added after the sprite it looks
// for.
class NoticeBanners : public SkarrowUIScreenTest
{
protected:
    static QorvString* S(const char* text) { return qorv::codegen::NewString(text); }
    // Keeps the low byte of each UTF-16 unit, which is the same as UTF-8 only for ASCII. The texts
    // compared here are all ASCII; others would need a real conversion.
    static std::string Utf8(QorvString* text)
    {
        std::string out;
        for (char16_t c : qorv::codegen::StringView(text))
            out += char(c);
        return out;
    }
    // Takes any script pointer because the script structs are not related in C++. The cast is
    // unchecked, so pass only components that are behaviours.
    static bool Enabled(void* behaviour)
    {
        return VexelEngine_Behaviour_get_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(behaviour), nullptr);
    }
    // The z angle of the object's local rotation in [0, 360).
    static float TurnOf(void* component)
    {
        const float z = VexelEngine_Transform_get_localEulerAngles(SkarrowUI::TransformOf(component), nullptr).z;
        // Adding two full turns first keeps the fmod argument positive for a negative angle: -135
        // + 720 = 585, which leaves 225.
        return std::fmod(z + 720.0f, 360.0f);
    }
};

// count + 1 letters in the first colour; a skipped character takes no tag and moves the boundary
// one letter further; every letter is followed by the separator, the last one dropped.
TEST_F(NoticeBanners, LettersTakeTheFirstColourUpToCountPlusOne)
{
    struct Case
    {
        int32_t count;
        const char* word;
        const char* expected;
    };
    // With count 2 the letters at 0 to 2 take F. In "A-BCD" the dash at 1 pushes that limit to 3,
    // so C still takes F, and the dash keeps its separator though it has no tag. Count -1 gives a
    // limit of no letters, and 9 runs past the end of the word without harm.
    const Case cases[] = {
        {2, "ABCDE", "[F]A [F]B [F]C [S]D [S]E"},
        {2, "A-BCD", "[F]A - [F]B [F]C [S]D"},
        {0, "AB", "[F]A [S]B"},
        {-1, "AB", "[S]A [S]B"},
        {9, "AB", "[F]A [F]B"},
        {1, "'", "'"},
        {1, "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.word) + " count " + std::to_string(c.count));
        EXPECT_EQ(Utf8(Skarrow_LetterProgressNotice_ColouredLetters(c.count, S(c.word), S("F"), S("S"), nullptr)),
                  c.expected);
    }
}

// The main and shadow labels each get their own pair of colour codes; an empty word leaves them.
TEST_F(NoticeBanners, LetterNoticeFillsMainAndShadowLabels)
{
    GameObject* go = MakeWithPanel("LetterNotice");
    auto* notice = AddScript<Skarrow_LetterProgressNotice_t>(go, GameClass("LetterProgressNotice"));
    notice->label = AddScript<Skarrow_UILabel_t>(Make("Label", go), GameClass("UILabel"));
    notice->shadowLabel = AddScript<Skarrow_UILabel_t>(Make("Shadow", go), GameClass("UILabel"));
    notice->firstColor = ColorRGBAf(1, 0, 0, 1);
    notice->secondColor = ColorRGBAf(0, 1, 0, 1);
    notice->firstShadowColor = ColorRGBAf(0, 0, 1, 1);
    notice->secondShadowColor = ColorRGBAf(1, 1, 1, 1);
    // Fills the four code fields from the colours, (1, 0, 0) becoming FF0000 with the alpha left
    // out. It comes before SetLetters, whose texts carry these codes.
    Skarrow_LetterProgressNotice_EncodeColors(notice, nullptr);
    // One code of each pair is checked here; the other two, 00FF00 and 0000FF, are seen in the
    // label texts below.
    EXPECT_EQ(Utf8(notice->firstCode), "FF0000");
    EXPECT_EQ(Utf8(notice->secondShadowCode), "FFFFFF");
    Skarrow_LetterProgressNotice_SetLetters(notice, 0, S("GO"), nullptr);
    EXPECT_EQ(Utf8(Skarrow_UILabel_get_text(notice->label, nullptr)), "[FF0000]G [00FF00]O");
    EXPECT_EQ(Utf8(Skarrow_UILabel_get_text(notice->shadowLabel, nullptr)), "[0000FF]G [FFFFFF]O");
    // The label still holds the text of "GO", so an empty word that wrote an empty text would be
    // noticed.
    Skarrow_LetterProgressNotice_SetLetters(notice, 0, S(""), nullptr);
    EXPECT_EQ(Utf8(Skarrow_UILabel_get_text(notice->label, nullptr)), "[FF0000]G [00FF00]O");
}

// Background widths: label + padding, raised to the minimum.
TEST_F(NoticeBanners, BackgroundsFollowTheLabelAboveAMinimum)
{
    struct Case
    {
        int32_t label;
        int32_t padding;
        int32_t minimum;
        int32_t expected;
    };
    // The rows at 133 and 134 stand on the edge: 133 + 22 is exactly the minimum of 155, and 134 +
    // 22 = 156 is the first width above it. 50 + 90 = 140 is raised to 170.
    const Case cases[] = {{100, 22, 155, 155}, {200, 22, 155, 222}, {133, 22, 155, 155}, {134, 22, 155, 156},
                          {50, 90, 170, 170},  {100, 90, 170, 190}};
    for (const Case& c : cases)
        EXPECT_EQ(Skarrow_LetterProgressNotice_BackgroundWidth(c.label, c.padding, c.minimum, nullptr), c.expected)
            << c.label << " + " << c.padding;

    GameObject* go = MakeWithPanel("IconNotice");
    auto* notice = AddScript<Skarrow_IconLabelNotice_t>(go, GameClass("IconLabelNotice"));
    EXPECT_EQ(notice->spacing, 35);
    notice->icon = AddScript<Skarrow_UIWidget_t>(Make("Icon", go), GameClass("UIWidget"));
    notice->background = AddScript<Skarrow_UIWidget_t>(Make("Background", go), GameClass("UIWidget"));
    Skarrow_UIWidget_set_width(notice->icon, 40, nullptr);
    // The notice's label field is still null here, and the width is made of the icon and the
    // spacing alone, 40 + 35 = 75.
    Skarrow_IconLabelNotice_FitWidth(notice, nullptr);
    EXPECT_EQ(Skarrow_UIWidget_get_width(notice->background, nullptr), 40 + 35) << "no label counts 0";
}

// Spaces stand only between the letters, none after the last, so an empty word leaves an empty
// first line before the break.
TEST_F(NoticeBanners, SpelledTextEndsWithTheSecondLine)
{
    EXPECT_EQ(Utf8(Skarrow_SpelledTextNotice_Spelled(S("RUN"), nullptr)), "R U N\nCollected!");
    EXPECT_EQ(Utf8(Skarrow_SpelledTextNotice_Spelled(S(""), nullptr)), "\nCollected!");
}

// At most one 45-degree step a frame; the time past the interval is carried to the next frames.
TEST_F(NoticeBanners, SpinnerNoticeTakesOneStepAFrameAndCarriesTheRest)
{
    GameObject* go = MakeWithPanel("SpinnerNotice");
    auto* notice = AddScript<Skarrow_SpinnerNotice_t>(go, GameClass("SpinnerNotice"));
    // The frames below are worked out from these defaults: a step each 0.1 seconds and eight steps
    // to a turn.
    EXPECT_FLOAT_EQ(notice->stepInterval, 0.1f);
    EXPECT_EQ(notice->stepCount, 8);
    notice->spinner = AddScript<Skarrow_UIWidget_t>(Make("Spinner", go), GameClass("UIWidget"));
    struct Frame
    {
        float seconds;
        int32_t index;
        float carried;
    };
    // 0.35 seconds would be enough for three steps but gives one and carries 0.25. Then 0.26 steps
    // and leaves 0.16, 0.17 steps and leaves 0.07, and 0.08 is short of the interval, so the index
    // stays at 3.
    const Frame frames[] = {{0.35f, 1, 0.25f}, {0.01f, 2, 0.16f}, {0.01f, 3, 0.07f}, {0.01f, 3, 0.08f}};
    for (const Frame& f : frames)
    {
        Skarrow_SpinnerNotice_Advance(notice, f.seconds, nullptr);
        EXPECT_EQ(notice->stepIndex, f.index) << f.seconds;
        EXPECT_NEAR(notice->accumulated, f.carried, 1e-4f) << f.seconds;
    }
    // The steps turn clockwise, towards negative angles: three of them make -135, read as 225.
    EXPECT_NEAR(TurnOf(notice->spinner), 360.0f - 3 * 45.0f, 0.01f);
    // With 0.08 carried in, each call of 0.11 passes the interval and takes one step, so the index
    // goes from 3 through 7 and wraps to 0.
    for (int32_t i = 0; i < 5; ++i)
        Skarrow_SpinnerNotice_Advance(notice, 0.11f, nullptr);
    EXPECT_EQ(notice->stepIndex, 0) << "eight steps make a turn";
}

// 180 degrees a second: half a turn a second, clockwise about the back axis or the other way.
TEST_F(NoticeBanners, SpinnerTurnsByDegreesPerSecondEitherWay)
{
    struct Case
    {
        bool clockwise;
        float seconds;
        float turn;
    };
    // Clockwise for half a second is -90 degrees, read as 270. The row of a whole second ends at
    // 180 in either direction, so the half-second rows are the ones that tell the directions
    // apart.
    const Case cases[] = {{true, 0.5f, 270.0f}, {false, 0.5f, 90.0f}, {true, 1.0f, 180.0f}, {false, 0.25f, 45.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.clockwise ? "clockwise " : "anticlockwise ") + std::to_string(c.seconds));
        GameObject* go = MakeWithPanel("Spinner");
        // The sprite has to be on the object before the spinner is added, as the spinner looks for
        // it when it awakes.
        auto* sprite = AddScript<Skarrow_UISprite_t>(go, GameClass("UISprite"));
        auto* spinner = AddScript<Skarrow_UISpinner_t>(go, GameClass("UISpinner"));
        EXPECT_EQ(spinner->spinSprite, sprite) << "taken from the object at awake";
        EXPECT_TRUE(Skarrow_UISpinner_get_isSpinning(spinner, nullptr));
        spinner->degreesPerSecond = 180.0f;
        spinner->clockwise = c.clockwise;
        Skarrow_UISpinner_Turn(spinner, c.seconds, nullptr);
        EXPECT_FLOAT_EQ(spinner->lastStep, c.seconds);
        EXPECT_NEAR(TurnOf(sprite), c.turn, 0.01f);
    }
}

// Hidden at start: the sprite is off and nothing turns until shown; enabling again shows.
TEST_F(NoticeBanners, SpinnerHiddenAtStartDoesNotTurn)
{
    GameObject* go = MakeWithPanel("Spinner");
    // While the object is inactive the added spinner does not awake, which leaves time to set
    // startHidden before it is read.
    go->SetActive(false);
    auto* sprite = AddScript<Skarrow_UISprite_t>(go, GameClass("UISprite"));
    auto* spinner = AddScript<Skarrow_UISpinner_t>(go, GameClass("UISpinner"));
    spinner->startHidden = true;
    spinner->degreesPerSecond = 90.0f;
    go->SetActive(true);
    EXPECT_FALSE(Skarrow_UISpinner_get_isSpinning(spinner, nullptr));
    EXPECT_FALSE(Enabled(sprite));
    Skarrow_UISpinner_Turn(spinner, 1.0f, nullptr);
    EXPECT_NEAR(TurnOf(sprite), 0.0f, 0.01f);
    Skarrow_UISpinner_Show(spinner, nullptr);
    EXPECT_TRUE(Enabled(sprite));
    // One second at 90 degrees gives 90. The second passed while hidden is not made up for, or the
    // angle would be 180.
    Skarrow_UISpinner_Turn(spinner, 1.0f, nullptr);
    EXPECT_NEAR(TurnOf(sprite), 90.0f, 0.01f) << "anticlockwise unless set";
    Skarrow_UISpinner_Hide(spinner, nullptr);
    EXPECT_FALSE(Enabled(sprite));

    // The capture has to exist before the spinner is added, because the message is logged during
    // the adding.
    LogCapture log;
    AddScript<Skarrow_UISpinner_t>(MakeWithPanel("NoSprite"), GameClass("UISpinner"));
    EXPECT_TRUE(log.Contains("UISpinner: no sprite to spin"));
}

// Hide and Show are called through the base screen's virtual slots, so the toggling screen's own
// overrides run. Hide comes first because the widget starts enabled, and each call then makes a
// visible change.
TEST_F(NoticeBanners, ScreenTogglesItsBehaviourWithItsVisibility)
{
    GameObject* go = MakeWithPanel("ToggledScreen");
    auto* screen = AddScript<Skarrow_ToggledBehaviourScreen_t>(go, GameClass("ToggledBehaviourScreen"));
    auto* other = AddScript<Skarrow_UIWidget_t>(Make("Toggled", go), GameClass("UIWidget"));
    screen->behaviour = reinterpret_cast<VexelEngine_Behaviour_t*>(other);
    auto* base = reinterpret_cast<Skarrow_UIScreen_t*>(screen);
    qorv::codegen::CallVirtual<void>(base, Skarrow_UIScreen_Hide_Slot);
    EXPECT_FALSE(Enabled(other));
    qorv::codegen::CallVirtual<void>(base, Skarrow_UIScreen_Show_Slot);
    EXPECT_TRUE(Enabled(other));
    EXPECT_TRUE(base->isVisible);
    qorv::codegen::CallVirtual<void>(base, Skarrow_UIScreen_Hide_Slot);
    EXPECT_FALSE(Enabled(other));
}
} // namespace notice_banners_tests
