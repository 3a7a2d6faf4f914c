// The toolkit's small behaviours in the running engine, on a clock set by hand: the tooltip (its
// visibility, the fade on unscaled time, the pointer leaving its object, staying on screen), the
// sprite flip-book on an atlas (frame choice and order, rate, one step per update, the end without
// loop, a paused game clock), visibility by control scheme and the touch position relay.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Skarrow/BitmapFontData.h"
#include "Skarrow/BitmapGlyph.h"
#include "Skarrow/GenericInstances.h"
#include "VexelEngine/GenericInstances.h"
#include "Skarrow/UIAtlas.h"
#include "Skarrow/UICamera.h"
#include "Skarrow/UIFont.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UISchemeVisibility.h"
#include "Skarrow/UIScrollTouchRelay.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UISpriteAnimation.h"
#include "Skarrow/UISpriteData.h"
#include "Skarrow/UITooltip.h"
#include "Skarrow/UIWidget.h"
#include "SkarrowTests/TouchRelayProbe.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Time.h"
#include "Runtime/Objects/AddComponent.h"

namespace UISmallBehaviourTests
{
// The time in seconds that the engine reads through Clock. Frame moves it on by the amount a test
// names, and 0 is allowed: the frame then runs without any time passing.
double g_Clock = 0.0;

double Clock()
{
    return g_Clock;
}

// Narrows each 16-bit character to a char, which is enough for the plain ASCII names and texts
// used here. A null string gives an empty one, so the two look alike to a caller.
std::string Text(QorvString* s)
{
    std::string out;
    for (int32_t i = 0; s != nullptr && i < s->length; ++i)
        out += char(s->chars[i]);
    return out;
}

// Base for all the fixtures here: it supplies the scripted clock, frames of a chosen length and
// short ways to add toolkit components. A behaviour is added, its fields are set, and the next
// Frame lets it start.
class UIToolkitSmallBehaviours : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        // Set and installed before the base SetUp, so the first frames already use this clock.
        // TearDown works the other way round and hands the clock back last.
        g_Clock = 1000.0;
        TimeManager::SetClock(&Clock);
        SkarrowUIScreenTest::SetUp();
    }
    void TearDown() override
    {
        SkarrowUIScreenTest::TearDown();
        TimeManager::SetClock(nullptr);
    }
    static void Frame(double seconds)
    {
        g_Clock += seconds;
        RunFrames(1);
    }
    // The class is looked up by name, so the compiler can't check that it matches T; the caller
    // has to name the same type twice.
    template <class T> static T* Add(GameObject* go, const char* klass) { return AddScript<T>(go, GameClass(klass)); }
    static Skarrow_UICamera_StaticFields* Camera() { return Skarrow_UICamera_Statics(GameClass("UICamera")); }
    static VexelEngine_GameObject_t* ManagedObject(GameObject* go) { return Managed<VexelEngine_GameObject_t>(go); }
    // Goes through the managed SetActive call, so components on the object get their enable and
    // disable messages as they would from a script.
    static void SetActive(GameObject* go, bool active)
    {
        VexelEngine_GameObject_SetActive_Wrapper(ManagedObject(go), active, nullptr);
    }

    // A bitmap font whose printable characters are 6 x 16 glyphs with an advance of 8.
    static Skarrow_UIFont_t* NewFont()
    {
        auto* font = Add<Skarrow_UIFont_t>(Make("Font"), "UIFont");
        // The font supplies the data object; filling it in place is all that is needed.
        Skarrow_BitmapFontData_t* data = Skarrow_UIFont_get_fontData(font, nullptr);
        Skarrow_BitmapFontData_set_charSize(data, 16, nullptr);
        Skarrow_BitmapFontData_set_baseOffset(data, 16, nullptr);
        Skarrow_BitmapFontData_set_texWidth(data, 256, nullptr);
        Skarrow_BitmapFontData_set_texHeight(data, 256, nullptr);
        // Codes 32 to 126, the printable ASCII range. The highest cell starts at (112, 112), well
        // inside the 256 x 256 texture.
        for (int32_t ch = 32; ch < 127; ++ch)
        {
            // The true asks for a glyph to be made where none exists, so a font that starts empty
            // still gives one to fill in.
            Skarrow_BitmapGlyph_t* g = Skarrow_BitmapFontData_GetGlyph_Int32_Boolean(data, ch, true, nullptr);
            // Sixteen glyphs to a row in cells of 8 x 16: 'A' is 65, so column 1 and row 4, at (8,
            // 64).
            g->x = (ch % 16) * 8;
            g->y = (ch / 16) * 16;
            // A space has no picture but keeps its advance of 8, so it still takes up room in a
            // line.
            g->width = ch == 32 ? 0 : 6;
            g->height = ch == 32 ? 0 : 16;
            // The advance, not the glyph width, decides the size of a text: "Hello" is 5 x 8 = 40
            // wide.
            g->advance = 8;
        }
        return font;
    }
};

// --- tooltip -------------------------------------------------------------------------------------

class UIToolkitTooltip : public UIToolkitSmallBehaviours
{
protected:
    // Chosen so that one frame covers half of what is left of the fade: speed 10 x 0.05 = 0.5.
    static constexpr double kFrame = 0.05;

    // A started tooltip on a layer no camera draws (placed in screen pixels) with a label and a
    // background below it.
    void SetUp() override
    {
        UIToolkitSmallBehaviours::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so the failure has
        // to be asked for here before going on.
        if (HasFatalFailure())
            return;
        const int32_t layer = LayerNoCameraDraws();
        ASSERT_GE(layer, 0);
        m_Root = Make("Tooltip");
        // With no camera drawing this layer, the tooltip finds none to convert through and works
        // in screen pixels. The camera test assigns one explicitly.
        m_Root->SetLayer(uint32_t(layer));
        AddPlainPanel(m_Root);
        m_Label = Add<Skarrow_UILabel_t>(Make("Label", m_Root), "UILabel");
        Skarrow_UILabel_set_bitmapFont(m_Label, NewFont(), nullptr);
        m_Background = Add<Skarrow_UISprite_t>(Make("Background", m_Root), "UISprite");
        m_Tooltip = Add<Skarrow_UITooltip_t>(m_Root, "UITooltip");
        // Label and background are linked before the frame below, in which the tooltip starts and
        // hides them.
        m_Tooltip->textLabel = m_Label;
        m_Tooltip->backgroundSprite = m_Background;
        m_Hovered = Make("Button");
        // There has to be a hovered object before a text is shown, since the tooltip hides once
        // the pointer is over something else.
        Skarrow_UICamera_set_hoveredObject(ManagedObject(m_Hovered), nullptr);
        // Runs the start, so every test begins with a tooltip that exists and is invisible.
        Frame(kFrame);
    }
    bool Visible() { return Skarrow_UITooltip_get_isVisible(nullptr); }
    void Show(const char* text, Vector2f at = Vector2f(100.0f, 400.0f))
    {
        // The pointer position is stored first, because Show takes the text alone and places the
        // tooltip at the last event.
        Skarrow_UICamera_set_lastEventPosition(at, nullptr);
        Skarrow_UITooltip_Show(qorv::codegen::NewString(text), nullptr);
    }
    // Takes a void pointer because the generated label and sprite structs are separate C++ types;
    // the caller must pass an object that really is a widget.
    float Alpha(void* widget) { return Skarrow_UIWidget_get_color(static_cast<Skarrow_UIWidget_t*>(widget), nullptr).a; }
    Vector3f LocalPosition() { return m_Root->GetTransform()->GetLocalPosition(); }

    GameObject* m_Root = nullptr;
    GameObject* m_Hovered = nullptr;
    Skarrow_UILabel_t* m_Label = nullptr;
    Skarrow_UISprite_t* m_Background = nullptr;
    Skarrow_UITooltip_t* m_Tooltip = nullptr;
};

// Visibility answers for the request, not for the picture: it changes within the Show or Hide
// call, while the alpha follows over later frames.
TEST_F(UIToolkitTooltip, VisibleFromShowToHideWhileTheFadeStillRuns)
{
    EXPECT_FALSE(Visible());
    EXPECT_EQ(Alpha(m_Label), 0.0f) << "started hidden";
    Show("Hello");
    EXPECT_TRUE(Visible());
    EXPECT_EQ(Text(Skarrow_UILabel_get_text(m_Label, nullptr)), "Hello");
    // Speed 10 over 0.05 s: half way, the widgets at the square of it.
    Frame(kFrame);
    EXPECT_NEAR(m_Tooltip->currentAlpha, 0.5f, 1e-4f);
    EXPECT_NEAR(Alpha(m_Label), 0.25f, 1e-4f);
    EXPECT_NEAR(Alpha(m_Background), 0.25f, 1e-4f);
    EXPECT_TRUE(Visible());
    Skarrow_UITooltip_Hide(nullptr);
    EXPECT_FALSE(Visible());
    Frame(kFrame);
    // Half of the remaining 0.5 is gone after one frame. Starting again from 1 would have given
    // 0.5.
    EXPECT_NEAR(m_Tooltip->currentAlpha, 0.25f, 1e-4f) << "fading out from where it was";
}

// With the time scale at 0 the game clock stands, so a fade that used it would stay at 0. The
// exact comparisons with 1 also show that the fade ends on its target instead of creeping towards
// it.
TEST_F(UIToolkitTooltip, RunsOnUnscaledTimeAndSettlesAtTheTarget)
{
    VexelEngine_Time_set_timeScale_Wrapper(0.0f, nullptr);
    Show("Hello");
    for (int32_t i = 0; i < 40; ++i)
        Frame(kFrame);
    // The time scale belongs to the whole engine, so it is put back before the checks and does not
    // leak into later tests.
    VexelEngine_Time_set_timeScale_Wrapper(1.0f, nullptr);
    EXPECT_EQ(m_Tooltip->currentAlpha, 1.0f);
    EXPECT_EQ(Alpha(m_Label), 1.0f);
    const Vector3f scale = m_Root->GetTransform()->GetLocalScale();
    EXPECT_EQ(scale, Vector3f(1.0f, 1.0f, 1.0f));
}

TEST_F(UIToolkitTooltip, LeavingTheHoveredObjectOrAnEmptyTextHides)
{
    Show("Hello");
    Frame(kFrame);
    EXPECT_TRUE(Visible());
    // Only the hovered object changes; nobody calls Hide. The tooltip notices in its own update,
    // which is why a frame has to run first.
    Skarrow_UICamera_set_hoveredObject(ManagedObject(Make("Other")), nullptr);
    Frame(kFrame);
    EXPECT_FALSE(Visible()) << "the pointer left the object the text was shown for";
    // The first frame reached 0.5, so anything lower means the fade has turned round.
    EXPECT_LT(m_Tooltip->currentAlpha, 0.5f);

    // The new text belongs to the object hovered now, so it shows although the last one was
    // dropped.
    Show("Again");
    EXPECT_TRUE(Visible());
    // Empty and null texts count as a request to hide, and both take effect without a frame.
    Show("");
    EXPECT_FALSE(Visible());
    Show("Again");
    Skarrow_UITooltip_Show(nullptr, nullptr);
    EXPECT_FALSE(Visible());
}

// A 5-character text prints 40 x 16; the tooltip hangs right and down from the pointer and is
// pushed back inside the 1024 x 768 screen. Placed in screen pixels, or through a pixel-perfect
// orthographic camera at the origin, it settles at the same centre-origin position.
TEST_F(UIToolkitTooltip, StaysOnScreenNearTheRightAndBottomEdges)
{
    struct Case
    {
        Vector2f pointer;
        Vector3f settled;
    };
    const Case cases[] = {
        {{1020.0f, 10.0f}, {984.0f - 512.0f, 16.0f - 384.0f, 0.0f}},   // right and bottom: pushed back
        {{0.0f, 400.0f}, {-512.0f, 400.0f - 384.0f, 0.0f}},             // exact left edge: stays
        {{500.0f, 768.0f}, {500.0f - 512.0f, 384.0f, 0.0f}},            // top edge: room below
    };
    GameObject* cameraObject = CreateGameObject("Tooltip Camera", "Transform", "Camera", nullptr);
    SetLocalPosition(*cameraObject->GetTransform(), Vector3f(0.0f, 0.0f, -100.0f));
    auto* camera = reinterpret_cast<VexelEngine_Camera_t*>(
        VexelEngine_GameObject_GetComponent_System_Type_Wrapper(ManagedObject(cameraObject),
                                                         SkarrowUI::TypeOf(Scripting::FindClassOptional(
                                                             "VexelEngine.dll", "VexelEngine", "Camera")),
                                                         nullptr));
    // The camera is used right after this, so a failed lookup must end the test.
    ASSERT_NE(camera, nullptr);
    VexelEngine_Camera_set_orthographic_Wrapper(camera, true, nullptr);
    // Half of 768, so one world unit covers one pixel and the same table of positions serves both
    // rounds.
    VexelEngine_Camera_set_orthographicSize_Wrapper(camera, 384.0f, nullptr);
    for (bool withCamera : {false, true})
    {
        m_Tooltip->screenCamera = withCamera ? camera : nullptr;
        for (const Case& c : cases)
        {
            Show("Hello", c.pointer);
            // Two seconds at this frame length, enough for fade and position to settle before they
            // are compared exactly to a thousandth.
            for (int32_t i = 0; i < 40; ++i)
                Frame(kFrame);
            const Vector3f at = LocalPosition();
            EXPECT_NEAR(at.x, c.settled.x, 1e-3f) << c.pointer.x << ", " << c.pointer.y << (withCamera ? " camera" : "");
            EXPECT_NEAR(at.y, c.settled.y, 1e-3f) << c.pointer.x << ", " << c.pointer.y << (withCamera ? " camera" : "");
            EXPECT_EQ(m_Tooltip->tooltipSize, Vector3f(40.0f, 16.0f, 0.0f));
            // The background takes the printed size of the text, 40, so a wrong glyph advance
            // would show here as well as in the tooltip size.
            EXPECT_EQ(Skarrow_UIWidget_get_width(reinterpret_cast<Skarrow_UIWidget_t*>(m_Background), nullptr), 40);
            // Placed in pixels, the tooltip moves only while it fades.
            Skarrow_UITooltip_Hide(nullptr);
            for (int32_t i = 0; i < 40; ++i)
                Frame(kFrame);
        }
    }
}

// Show and Hide are static and look up the current tooltip themselves, so they must cope with
// having none. After the destruction m_Tooltip, m_Label and m_Background no longer point at live
// objects and are left alone.
TEST_F(UIToolkitTooltip, WithoutAnInstanceShowAndHideDoNothing)
{
    VexelEngine_Object_DestroyImmediate_VexelEngine_Object(reinterpret_cast<VexelEngine_Object_t*>(ManagedObject(m_Root)),
                                                          nullptr);
    Frame(kFrame);
    Show("Hello");
    Skarrow_UITooltip_Hide(nullptr);
    EXPECT_FALSE(Visible());
}

// --- sprite animation ----------------------------------------------------------------------------

class UIToolkitSpriteAnimation : public UIToolkitSmallBehaviours
{
protected:
    using SpriteList = System_Collections_Generic_List_1_Skarrow_UISpriteData_t;
    using SpriteListOps = qorv::corlib::ListOps<SpriteList, Skarrow_UISpriteData_t*>;

    // An animation (not snapping to size) on a sprite of an atlas holding the named sprites, the
    // sprite showing the first name, started.
    Skarrow_UISpriteAnimation_t* NewAnimation(const std::vector<const char*>& names, bool loop = true, int32_t fps = 30,
                                              const char* prefix = "")
    {
        // The atlas is filled before the animation exists, because the animation collects its
        // frame names from it at start.
        auto* atlas = Add<Skarrow_UIAtlas_t>(Make("Atlas"), "UIAtlas");
        SpriteList* list = Skarrow_UIAtlas_get_spriteList(atlas, nullptr);
        for (const char* name : names)
        {
            auto* sd = qorv::codegen::New<Skarrow_UISpriteData_t>(GameClass("UISpriteData"));
            Skarrow_UISpriteData_ctor(sd, nullptr);
            sd->name = qorv::codegen::NewString(name);
            // All sprites share one rectangle: the tests tell frames apart by name, so their place
            // in the texture doesn't matter.
            Skarrow_UISpriteData_SetRect(sd, 0, 0, 16, 16, nullptr);
            SpriteListOps::Add(list, sd);
        }
        GameObject* go = Make("Animated");
        // Overwritten by each call, so Shown and Play follow the sprite of the animation built
        // last, even while an earlier one is still running.
        m_Sprite = Add<Skarrow_UISprite_t>(go, "UISprite");
        Skarrow_UISprite_set_atlas(m_Sprite, atlas, nullptr);
        // The animation steps on from its first frame, so the sprite is given the first name to
        // begin with.
        Skarrow_UISprite_set_spriteName(m_Sprite, qorv::codegen::NewString(names.empty() ? "" : names[0]), nullptr);
        auto* animation = Add<Skarrow_UISpriteAnimation_t>(go, "UISpriteAnimation");
        Skarrow_UISpriteAnimation_set_snapToSize(animation, false, nullptr);
        Skarrow_UISpriteAnimation_set_loop(animation, loop, nullptr);
        Skarrow_UISpriteAnimation_set_framesPerSecond(animation, fps, nullptr);
        Skarrow_UISpriteAnimation_set_namePrefix(animation, qorv::codegen::NewString(prefix), nullptr);
        // Start collects the frames; a frame without time shows nothing new.
        Frame(0.0);
        return animation;
    }
    std::string Shown() { return Text(Skarrow_UISprite_get_spriteName(m_Sprite, nullptr)); }
    // The sprite's name after each of the frames.
    std::vector<std::string> Play(int32_t frames, double seconds)
    {
        // One name is recorded after every frame, so a skipped or repeated step shows at its exact
        // place in the list.
        std::vector<std::string> seen;
        for (int32_t i = 0; i < frames; ++i)
        {
            Frame(seconds);
            seen.push_back(Shown());
        }
        return seen;
    }

    Skarrow_UISprite_t* m_Sprite = nullptr;
};

// Time gathers in mDelta and one step takes 1/30 s from it. The second frame is a whole second
// long, yet shows "c" and not a frame thirty steps on, so a hitch does not make the animation
// skip.
TEST_F(UIToolkitSpriteAnimation, AFrameStepPerUpdateKeepsTheRestOfTheTime)
{
    Skarrow_UISpriteAnimation_t* animation = NewAnimation({"a", "b", "c"});
    ASSERT_EQ(Skarrow_UISpriteAnimation_get_frames(animation, nullptr), 3);
    // 30 frames a second: 0.05 s is one step and 0.0167 s towards the next.
    EXPECT_EQ(Play(1, 0.05), (std::vector<std::string>{"b"}));
    EXPECT_NEAR(animation->mDelta, 0.05f - 1.0f / 30.0f, 1e-4f);
    // A long frame still steps once.
    EXPECT_EQ(Play(1, 1.0), (std::vector<std::string>{"c"}));
    EXPECT_EQ(Play(1, 0.05), (std::vector<std::string>{"a"})) << "looping";
}

// At 10 frames a second a step needs 0.1 s, so every frame of 0.15 s is long enough for one: b,
// then c, then no further. Reaching the end also switches playing off, and a reset brings back
// both the first frame and playing.
TEST_F(UIToolkitSpriteAnimation, WithoutLoopTheLastFrameStaysAndPlayingStops)
{
    Skarrow_UISpriteAnimation_t* animation = NewAnimation({"a", "b", "c"}, false, 10);
    EXPECT_EQ(Play(4, 0.15), (std::vector<std::string>{"b", "c", "c", "c"}));
    EXPECT_FALSE(Skarrow_UISpriteAnimation_get_isPlaying(animation, nullptr));
    Skarrow_UISpriteAnimation_ResetToBeginning(animation, nullptr);
    EXPECT_EQ(Shown(), "a");
    EXPECT_TRUE(Skarrow_UISpriteAnimation_get_isPlaying(animation, nullptr));
    EXPECT_EQ(Play(1, 0.15), (std::vector<std::string>{"b"}));
}

// Three reasons to stand still are kept apart. A single frame leaves the animation playing, a rate
// of 0 must not be divided by, and a pause holds the frame although the rate is valid again.
TEST_F(UIToolkitSpriteAnimation, NothingMovesWithOneFrameNoRateOrPaused)
{
    Skarrow_UISpriteAnimation_t* single = NewAnimation({"a"});
    EXPECT_EQ(Play(3, 0.1), (std::vector<std::string>{"a", "a", "a"})) << "one frame never animates";
    EXPECT_TRUE(Skarrow_UISpriteAnimation_get_isPlaying(single, nullptr));

    Skarrow_UISpriteAnimation_t* frozen = NewAnimation({"a", "b"}, true, 0);
    EXPECT_EQ(Play(3, 0.1), (std::vector<std::string>{"a", "a", "a"})) << "0 frames a second";
    Skarrow_UISpriteAnimation_set_framesPerSecond(frozen, 30, nullptr);
    Skarrow_UISpriteAnimation_Pause(frozen, nullptr);
    EXPECT_EQ(Play(2, 0.1), (std::vector<std::string>{"a", "a"})) << "paused";
    Skarrow_UISpriteAnimation_Play(frozen, nullptr);
    // The 0.2 s spent paused do not make it run ahead: the first frame after Play shows the very
    // next sprite.
    EXPECT_EQ(Play(1, 0.1), (std::vector<std::string>{"b"}));
}

// Names are compared character by character, not as numbers, so "run10" comes before "run2".
// Sprites that need their numeric order have to be numbered with leading zeros.
TEST_F(UIToolkitSpriteAnimation, ThePrefixChoosesTheFramesInTextOrder)
{
    Skarrow_UISpriteAnimation_t* animation = NewAnimation({"run2", "jump1", "run10", "run1"}, true, 30, "run");
    ASSERT_EQ(Skarrow_UISpriteAnimation_get_frames(animation, nullptr), 3);
    std::vector<std::string> frames;
    for (int32_t i = 0; i < 3; ++i)
        frames.push_back(Text(qorv::corlib::ListOps<System_Collections_Generic_List_1_String_t, QorvString*>::Get(
            animation->mSpriteNames, i)));
    EXPECT_EQ(frames, (std::vector<std::string>{"run1", "run10", "run2"}));
    // No frame runs between the setter and the count, so the list has to be rebuilt within the
    // call.
    Skarrow_UISpriteAnimation_set_namePrefix(animation, qorv::codegen::NewString("jump"), nullptr);
    EXPECT_EQ(Skarrow_UISpriteAnimation_get_frames(animation, nullptr), 1) << "a new prefix rebuilds at once";
    Skarrow_UISpriteAnimation_set_namePrefix(animation, qorv::codegen::NewString(""), nullptr);
    EXPECT_EQ(Skarrow_UISpriteAnimation_get_frames(animation, nullptr), 4) << "no prefix takes every sprite";
}

// Two frames of 0.05 s give two steps although the time scale is 0, so the animation takes its
// time from the unscaled clock.
TEST_F(UIToolkitSpriteAnimation, RunsWhileTheGameClockStands)
{
    NewAnimation({"a", "b", "c"});
    VexelEngine_Time_set_timeScale_Wrapper(0.0f, nullptr);
    const std::vector<std::string> seen = Play(2, 0.05);
    // Put back before the check, so the engine's time scale is normal again whatever the result.
    VexelEngine_Time_set_timeScale_Wrapper(1.0f, nullptr);
    EXPECT_EQ(seen, (std::vector<std::string>{"b", "c"}));
}

// --- control scheme and touch relay --------------------------------------------------------------

TEST_F(UIToolkitSmallBehaviours, ADefaultSchemeVisibilityShowsItsTargetForAControllerOnly)
{
    GameObject* target = Make("Prompt");
    Skarrow_UICamera_set_currentScheme(Skarrow_UICamera_ControlScheme_Controller, nullptr);
    GameObject* holder = Make("Holder");
    // Inactive while the component is added, so it is not enabled before its target has been set.
    SetActive(holder, false);
    auto* visibility = Add<Skarrow_UISchemeVisibility_t>(holder, "UISchemeVisibility");
    visibility->schemeTarget = ManagedObject(target);
    // Changed while the holder is inactive and can't hear it, so the target can be hidden only by
    // the enabling itself.
    Skarrow_UICamera_set_currentScheme(Skarrow_UICamera_ControlScheme_Mouse, nullptr);
    SetActive(holder, true);
    EXPECT_FALSE(target->IsActive()) << "enabling applies the current scheme at once";
    const struct
    {
        int32_t scheme;
        bool shown;
    } cases[] = {{Skarrow_UICamera_ControlScheme_Controller, true},
                 {Skarrow_UICamera_ControlScheme_Touch, false},
                 {Skarrow_UICamera_ControlScheme_Controller, true},
                 {Skarrow_UICamera_ControlScheme_Mouse, false}};
    // Each row differs from the scheme before it, so every pass is a real change: mouse,
    // controller, touch, controller, mouse.
    for (const auto& c : cases)
    {
        Skarrow_UICamera_set_currentScheme(c.scheme, nullptr);
        EXPECT_EQ(target->IsActive(), c.shown) << "scheme " << c.scheme;
    }
    // Disabled, it stops following; enabled twice, it is listed once.
    SetActive(holder, false);
    Skarrow_UICamera_set_currentScheme(Skarrow_UICamera_ControlScheme_Controller, nullptr);
    // The target stays hidden although the scheme is now the one that shows it, because the
    // disabled component no longer listens.
    EXPECT_FALSE(target->IsActive());
    SetActive(holder, true);
    EXPECT_TRUE(target->IsActive());
    // A second enable without a disable between. If it were added twice, the single OnDisable
    // below would leave one entry behind and the list would not be null.
    Skarrow_UISchemeVisibility_OnEnable(visibility, nullptr);
    Skarrow_UICamera_set_currentScheme(Skarrow_UICamera_ControlScheme_Mouse, nullptr);
    EXPECT_FALSE(target->IsActive());
    Skarrow_UISchemeVisibility_OnDisable(visibility, nullptr);
    EXPECT_EQ(Camera()->onSchemeChange, nullptr);
}

// The probe counts what it gets and keeps the last position, so the test sees both that something
// was sent and what. Each of the two conditions, a current touch and a target, is taken away once
// while the other is present.
TEST_F(UIToolkitSmallBehaviours, TheRelaySendsTheCurrentTouchPositionToItsTarget)
{
    GameObject* view = Make("View");
    auto* probe = AddScript<SkarrowTests_TouchRelayProbe_t>(view, TestClass("TouchRelayProbe"));
    auto* relay = Add<Skarrow_UIScrollTouchRelay_t>(Make("Row"), "UIScrollTouchRelay");
    // Outside a touch's processing, or with no target, nothing is sent.
    Camera()->currentTouch = nullptr;
    relay->relayTarget = ManagedObject(view);
    Skarrow_UIScrollTouchRelay_HandleEvent(relay, nullptr);
    EXPECT_EQ(probe->count, 0);
    auto* touch = qorv::codegen::New<Skarrow_UICamera_MouseOrTouch_t>(GameClass("UICamera/MouseOrTouch"));
    Skarrow_UICamera_MouseOrTouch_ctor(touch, nullptr);
    touch->pos = Vector2f(120.0f, 45.0f);
    Camera()->currentTouch = touch;
    Skarrow_UIScrollTouchRelay_HandleEvent(relay, nullptr);
    EXPECT_EQ(probe->count, 1);
    EXPECT_EQ(probe->received, Vector2f(120.0f, 45.0f));
    // The event system's press and drag notifications relay too.
    touch->pos = Vector2f(130.0f, 50.0f);
    // The relay passes on the touch's position, not the delta it is handed: the probe gets (130,
    // 50), not (10, 5).
    Skarrow_UIScrollTouchRelay_OnDrag(relay, Vector2f(10.0f, 5.0f), nullptr);
    relay->relayTarget = nullptr;
    Skarrow_UIScrollTouchRelay_HandleEvent(relay, nullptr);
    Camera()->currentTouch = nullptr;
    // Two in all: one from the first event with a touch and one from the drag. The call without a
    // target added nothing.
    EXPECT_EQ(probe->count, 2);
    EXPECT_EQ(probe->received, Vector2f(130.0f, 50.0f));
}
} // namespace UISmallBehaviourTests
