// The game's small widgets in the running engine: the sound and reminder toggles and the fixed
// labels (texts from the player data's language table), the floating label over a replaced clock,
// the texture scroller's material copies and the scroll view's pixel snap.
#include <gtest/gtest.h>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Platform/Device/PlatformClock.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/FixedTextLabels.h"
#include "Skarrow/FloatingLabel.h"
#include "Skarrow/LocalPlayerNameLabel.h"
#include "Skarrow/NotificationToggleButton.h"
#include "Skarrow/ScrollPixelSnap.h"
#include "Skarrow/SoundToggleButton.h"
#include "Skarrow/Strings.h"
#include "Skarrow/TextureScroller.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIScrollView.h"
#include "Skarrow/UIWidget.h"
#include "Skarrow/UserSettings.h"
#include "TestSupport/LogCapture.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Material.h"
#include "VexelEngine/Renderer.h"
#include "VexelEngine/Transform.h"

namespace WidgetBehaviourTesting
{
// Runs small widget scripts on a clock that the tests step by hand. GameWidgets replaces the
// engine's time source with this variable, and Frames advances it before each engine frame, so
// fades and scrolling depend on the steps and not on real time. Scripts are added to an inactive
// object, their fields are filled and the object is then activated, because activation runs
// start-up code that reads those fields. Expected texts are looked up by id and not written out.
double g_WidgetClock = 100.0;
// The engine gets this function without any further argument, so the time it returns has to live
// in a global.
double WidgetClock()
{
    return g_WidgetClock;
}

// A null string becomes "<null>", so a label without a string fails a comparison with a readable
// value and does not match an empty text.
std::string Utf8(QorvString* text)
{
    return text != nullptr ? qorv::utils::StringUtils::Utf16ToUtf8(qorv::codegen::StringView(text)) : "<null>";
}

// Holds the replaced clock for the length of one test and provides the panel under which most
// widgets are made. User settings changed by a test are put back at its end.
class GameWidgets : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        SkarrowUIScreenTest::SetUp();
        // The platform clock has to be in use while the next line reads the engine's real time;
        // otherwise the difference would mix two clocks.
        TimeManager::SetClock(nullptr);
        // Platform time minus time since startup is the moment the engine's time began. With 500
        // and 20 that is 480, so the test clock starts at 490, ten seconds after that moment,
        // however long the process has been running.
        g_WidgetClock = PlatformClock::SecondsSinceStartup() - GetTimeManager().GetRealtimeSinceStartup() + 10.0;
        TimeManager::SetClock(&WidgetClock);
        m_Root = MakeWithPanel("UI");
    }
    // The settings and the clock are static, so they would carry over into later tests. The real
    // clock is back in place before the base class tears the screen down.
    void TearDown() override
    {
        Skarrow_UserSettings_set_SoundEnabled(true, nullptr);
        Skarrow_UserSettings_set_MutedForOtherAudio(false, nullptr);
        Skarrow_UserSettings_set_LocalNotificationsEnabled(false, nullptr);
        TimeManager::SetClock(nullptr);
        SkarrowUIScreenTest::TearDown();
    }
    // Frames(4) with the default step passes 0.4 seconds of engine time, however long the frames
    // really take.
    static void Frames(int32_t frames, double step = 0.1)
    {
        for (int32_t i = 0; i < frames; ++i)
        {
            // The clock moves before the frame, so the frame that follows already sees the step.
            // The other order would leave the last step unseen.
            g_WidgetClock += step;
            RunFrames(1);
        }
    }
    Skarrow_UILabel_t* Label(const char* name, GameObject* parent)
    {
        return AddScript<Skarrow_UILabel_t>(Make(name, parent), GameClass("UILabel"));
    }
    static std::string Text(Skarrow_UILabel_t* label) { return Utf8(Skarrow_UILabel_get_text(label, nullptr)); }
    // Fetches the text by id from the same table as the widgets, so the expectations hold in
    // whichever language is loaded.
    static std::string Localized(int32_t id) { return Utf8(Skarrow_Strings_Get(id, nullptr)); }
    // Reads the behaviour's own enabled flag, which is separate from its object's active state.
    // The pointer must be a managed behaviour, as the cast is unchecked.
    static bool Enabled(void* behaviour)
    {
        return VexelEngine_Behaviour_get_enabled_Wrapper(static_cast<VexelEngine_Behaviour_t*>(behaviour), nullptr);
    }
    // An inactive toggle object with a state label and an off marker widget.
    template <class Toggle> Toggle* MakeToggle(const char* klass, GameObject*& object)
    {
        object = Make(klass, m_Root);
        // Inactive before the script is added, so that stateLabel and offMarker are set by the
        // time its start-up code runs. The caller activates the object through the reference
        // parameter.
        object->SetActive(false);
        auto* toggle = AddScript<Toggle>(object, GameClass(klass));
        toggle->stateLabel = Label("State", object);
        // Any behaviour can serve as the marker, since the tests look only at its enabled flag; a
        // probe widget stands in for a drawn one.
        toggle->offMarker = reinterpret_cast<VexelEngine_Behaviour_t*>(
            AddScript<Skarrow_UIWidget_t>(Make("Off", object), TestClass("ProbeWidget")));
        return toggle;
    }

    GameObject* m_Root = nullptr;
};

// Sound on but silent for another application's audio: the button shows off (185 with the
// marker); a tap turns the sound really off and clears the flag (185 again); a second tap shows 184.
TEST_F(GameWidgets, TheSoundToggleShowsOffWhileMutedForOtherAudioUntilTapped)
{
    // If both ids gave the same text, the label checks below would pass without proving anything.
    ASSERT_NE(Localized(184), Localized(185));
    Skarrow_UserSettings_set_SoundEnabled(true, nullptr);
    Skarrow_UserSettings_set_MutedForOtherAudio(true, nullptr);
    GameObject* object = nullptr;
    auto* button = MakeToggle<Skarrow_SoundToggleButton_t>("SoundToggleButton", object);
    // Activation alone brings the label and the marker up to date; no frame is run before they are
    // checked.
    object->SetActive(true);
    EXPECT_EQ(Text(button->stateLabel), Localized(185));
    EXPECT_TRUE(Enabled(button->offMarker));

    // The tap flips the stored setting, not the state shown. Stored on and shown off becomes
    // stored off, so the button looks the same while the mute flag is gone.
    Skarrow_SoundToggleButton_OnClick(button, nullptr);
    EXPECT_FALSE(Skarrow_UserSettings_get_SoundEnabled(nullptr));
    EXPECT_FALSE(Skarrow_UserSettings_get_MutedForOtherAudio(nullptr));
    EXPECT_EQ(Text(button->stateLabel), Localized(185));
    EXPECT_TRUE(Enabled(button->offMarker));

    // With the flag cleared, the stored setting and the button agree again, and this tap switches
    // both to on.
    Skarrow_SoundToggleButton_OnClick(button, nullptr);
    EXPECT_TRUE(Skarrow_UserSettings_get_SoundEnabled(nullptr));
    EXPECT_EQ(Text(button->stateLabel), Localized(184));
    EXPECT_FALSE(Enabled(button->offMarker));
}

// Reminders off: 194 with the marker; a tap stores them on and shows 193.
TEST_F(GameWidgets, TheNotificationToggleStoresTheOtherValueAndShowsIt)
{
    Skarrow_UserSettings_set_LocalNotificationsEnabled(false, nullptr);
    GameObject* object = nullptr;
    auto* button = MakeToggle<Skarrow_NotificationToggleButton_t>("NotificationToggleButton", object);
    // The stored value is read on activation, so it has to be set before this line.
    object->SetActive(true);
    EXPECT_EQ(Text(button->stateLabel), Localized(194));
    EXPECT_TRUE(Enabled(button->offMarker));
    // One tap must do two things: write the opposite value to the settings and refresh the label
    // and the marker in the same call.
    Skarrow_NotificationToggleButton_OnClick(button, nullptr);
    EXPECT_TRUE(Skarrow_UserSettings_get_LocalNotificationsEnabled(nullptr));
    EXPECT_EQ(Text(button->stateLabel), Localized(193));
    EXPECT_FALSE(Enabled(button->offMarker));
}

// The six labels get texts 237, 238, 242, 239, 240 and 242 in their order, logging nothing.
TEST_F(GameWidgets, TheFixedLabelsGetTheirTextsInOrder)
{
    // Capturing starts before the script is added, so errors from its start-up are counted too.
    LogCapture log;
    GameObject* object = Make("Info", m_Root);
    object->SetActive(false);
    auto* labels = AddScript<Skarrow_FixedTextLabels_t>(object, GameClass("FixedTextLabels"));
    Skarrow_UILabel_t* made[6];
    for (int32_t i = 0; i < 6; ++i)
        made[i] = Label(("Label" + std::to_string(i)).c_str(), object);
    labels->firstLabel = made[0];
    labels->secondLabel = made[1];
    labels->thirdLabel = made[2];
    labels->fourthLabel = made[3];
    labels->fifthLabel = made[4];
    labels->sixthLabel = made[5];
    object->SetActive(true);
    RunFrames(1);
    // 242 appears twice because the third and the sixth label share one text. The ids are not in
    // rising order, so this list has to follow the order of the label fields.
    const int32_t ids[] = {237, 238, 242, 239, 240, 242};
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(Text(made[i]), Localized(ids[i])) << "label " << i;
    EXPECT_EQ(log.Count(kLogTypeError), 0u);
}

// Without a signed-in player the name label shows the directory entry's empty first text.
TEST_F(GameWidgets, TheLocalPlayerNameLabelShowsTheEntrysFirstText)
{
    GameObject* object = Make("PlayerName", m_Root);
    object->SetActive(false);
    auto* name = AddScript<Skarrow_LocalPlayerNameLabel_t>(object, GameClass("LocalPlayerNameLabel"));
    name->label = Label("Name", object);
    // The placeholder makes the result meaningful: a label that the script never touched would
    // still show it.
    Skarrow_UILabel_set_text(name->label, qorv::codegen::NewString("placeholder"), nullptr);
    object->SetActive(true);
    RunFrames(1);
    EXPECT_EQ(Text(name->label), "");
}

class FloatingLabels : public GameWidgets
{
protected:
    // The label gets an alpha of 0.8, not 1, so the tests can tell that a fade scales the label's
    // own alpha: half-way through it is 0.4, not 0.5.
    Skarrow_FloatingLabel_t* MakeFloating(GameObject*& object)
    {
        object = Make("Notice", m_Root);
        object->SetActive(false);
        auto* floating = AddScript<Skarrow_FloatingLabel_t>(object, GameClass("FloatingLabel"));
        floating->label = Label("Text", object);
        Skarrow_UIWidget_set_color(reinterpret_cast<Skarrow_UIWidget_t*>(floating->label), ColorRGBAf(1, 0.5f, 0.25f, 0.8f),
                                   nullptr);
        object->SetActive(true);
        return floating;
    }
    static Skarrow_UIWidget_t* Widget(Skarrow_FloatingLabel_t* floating)
    {
        return reinterpret_cast<Skarrow_UIWidget_t*>(floating->label);
    }
    static float Alpha(Skarrow_FloatingLabel_t* floating) { return Skarrow_UIWidget_get_color(Widget(floating), nullptr).a; }
    // Goes through the transform that the script itself holds, so it can only be used once the
    // object has been activated.
    static Vector3f Where(Skarrow_FloatingLabel_t* floating)
    {
        return VexelEngine_Transform_get_localPosition(floating->cachedTransform, nullptr);
    }
};

// One second with a fade of half a second, frames of 0.1 s: full alpha for the first half, then
// linearly down to 0; the path runs at z 0 whatever the caller gives; a second show while one
// runs changes nothing; at the end the label hides and the object is destroyed.
TEST_F(FloatingLabels, AShowMovesFadesOverItsLastPartAndDestroysTheObjectAtTheEnd)
{
    GameObject* object = nullptr;
    Skarrow_FloatingLabel_t* floating = MakeFloating(object);
    // Activation hides the label, and it stays hidden until a show starts.
    EXPECT_FALSE(Enabled(floating->label));
    // A move from y 0 to y 100 in one second makes y / 100 the progress. The z values 5 and -3 are
    // there to be dropped, and the final true asks for the object to be destroyed at the end.
    Skarrow_FloatingLabel_Show(floating, qorv::codegen::NewString("+1"), Vector3f(0, 0, 5), Vector3f(0, 100, -3), 1.0f,
                               0.5f, true, nullptr);
    EXPECT_TRUE(Skarrow_FloatingLabel_get_IsRunning(floating, nullptr));
    EXPECT_TRUE(Enabled(floating->label));
    EXPECT_EQ(Text(floating->label), "+1");
    // Text, path and the destroy flag all differ from the first show. The old text, x staying at 0
    // and the object still being destroyed show that none of them was taken over.
    Skarrow_FloatingLabel_Show(floating, qorv::codegen::NewString("other"), Vector3f(50, 0, 0), Vector3f(50, 0, 0),
                               1.0f, 0.5f, false, nullptr);
    EXPECT_EQ(Text(floating->label), "+1");
    float progress = 0.0f;
    // Nine steps of 0.1 seconds stay inside the one-second show, so the object is still there to
    // be read in every round.
    for (int32_t frame = 0; frame < 9; ++frame)
    {
        Frames(1);
        // Progress is taken from the position and not from the frame count, so the alpha check
        // holds whichever frame the show counts as its first.
        progress = Where(floating).y / 100.0f;
        SCOPED_TRACE("progress " + std::to_string(progress));
        EXPECT_FLOAT_EQ(Where(floating).z, 0.0f);
        EXPECT_FLOAT_EQ(Where(floating).x, 0.0f);
        // The small margin keeps a progress that lands on one half, give or take rounding, in the
        // full-alpha branch. Later, at 0.7, the expected alpha is 0.8 x (1 - 0.2 / 0.5) = 0.48.
        if (progress <= 0.5f + 1e-4f)
            EXPECT_NEAR(Alpha(floating), 0.8f, 1e-4f);
        else
            EXPECT_NEAR(Alpha(floating), 0.8f * (1.0f - (progress - 0.5f) / 0.5f), 1e-3f);
    }
    // These four frames bring the total to 1.3 seconds, past the duration, so the object must be
    // gone.
    Frames(4);
    EXPECT_FALSE(SkarrowTools::Alive(floating)) << "the object goes with the end of the show";
}

// A duration of 0 is refused with an error; ResetRunning lets a later show start while one runs.
TEST_F(FloatingLabels, AZeroDurationIsRefusedAndResetRunningLetsAShowStart)
{
    GameObject* object = nullptr;
    Skarrow_FloatingLabel_t* floating = MakeFloating(object);
    // Opened after the label is built, so the single error counted below comes from Show.
    LogCapture log;
    Skarrow_FloatingLabel_Show(floating, qorv::codegen::NewString("x"), Vector3f(0, 0, 0), Vector3f(0, 10, 0), 0.0f,
                               0.0f, false, nullptr);
    EXPECT_EQ(log.Count(kLogTypeError), 1u);
    // The refused call leaves no trace: nothing is running and the label stays hidden, so a later
    // show can start normally.
    EXPECT_FALSE(Skarrow_FloatingLabel_get_IsRunning(floating, nullptr));
    EXPECT_FALSE(Enabled(floating->label));

    Skarrow_FloatingLabel_Show(floating, qorv::codegen::NewString("one"), Vector3f(0, 0, 0), Vector3f(0, 10, 0), 2.0f,
                               0.0f, false, nullptr);
    // 0.2 of the 2 seconds have passed, so the first show is still running when it is reset.
    Frames(2);
    // Without this call the next Show would be ignored, as happens to the second show in the test
    // above.
    Skarrow_FloatingLabel_ResetRunning(floating, nullptr);
    Skarrow_FloatingLabel_Show(floating, qorv::codegen::NewString("two"), Vector3f(0, 0, 0), Vector3f(0, 10, 0), 2.0f,
                               0.0f, false, nullptr);
    EXPECT_EQ(Text(floating->label), "two");
    // Without a fade the colour stays full until the label hides.
    Frames(10);
    // About one second into a two-second show. A fade length of 0 must neither dim the label nor
    // upset the alpha calculation.
    EXPECT_NEAR(Alpha(floating), 0.8f, 1e-4f);
    // Three more seconds carry the show well past its end.
    Frames(30);
    EXPECT_FALSE(Enabled(floating->label));
    // The last argument of Show was false, so the end only hides the label and the object lives
    // on.
    EXPECT_TRUE(SkarrowTools::Alive(floating));
}

// Two objects on one material: each scrolls its own copy, one at speed (0, 0) keeps offset zero
// on a copy of its own, and the shared material stays as it was.
TEST_F(GameWidgets, TextureScrollersScrollTheirOwnCopiesOfASharedMaterial)
{
    auto* shared = static_cast<Material*>(
        Object::Produce(Material::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    shared->SetShader(GetScriptMapper()->FindShader("Unlit/Texture"));
    auto* sharedManaged = Managed<VexelEngine_Material_t>(shared);
    Skarrow_TextureScroller_t* scrollers[2];
    // The speeds have different signs and sizes per axis, so mixed-up axes would show. The zero
    // speed checks that a copy is made even when nothing moves.
    const Vector2f speeds[] = {Vector2f(0.5f, -0.25f), Vector2f(0.0f, 0.0f)};
    for (int32_t i = 0; i < 2; ++i)
    {
        GameObject* go = CreateGameObject(("Strip" + std::to_string(i)).c_str(), "Transform", "MeshFilter", "MeshRenderer",
                                          nullptr);
        // The renderer needs a material slot before a material can be put at index 0.
        go->QueryComponent<MeshRenderer>()->SetMaterialCount(1);
        go->QueryComponent<MeshRenderer>()->SetMaterial(PPtr<Material>(shared), 0);
        // The object is switched off before the scroller is added, so the speed and the material
        // are in place when the script starts.
        go->SetActive(false);
        scrollers[i] = AddScript<Skarrow_TextureScroller_t>(go, GameClass("TextureScroller"));
        scrollers[i]->speed = speeds[i];
        go->SetActive(true);
    }
    Frames(4, 0.1);
    VexelEngine_Material_t* copies[2] = {Skarrow_TextureScroller_get_MaterialCopy(scrollers[0], nullptr),
                                         Skarrow_TextureScroller_get_MaterialCopy(scrollers[1], nullptr)};
    ASSERT_NE(copies[0], nullptr);
    ASSERT_NE(copies[1], nullptr);
    // The pointers are compared, not the contents: two copies of the same material look alike but
    // must be separate objects.
    EXPECT_NE(copies[0], copies[1]);
    EXPECT_NE(copies[0], sharedManaged);
    EXPECT_NE(copies[1], sharedManaged);
    const Vector2f moved = VexelEngine_Material_get_mainTextureOffset(copies[0], nullptr);
    EXPECT_GT(moved.x, 0.0f);
    EXPECT_LT(moved.y, 0.0f);
    // The speeds 0.5 and -0.25 have a ratio of -2, and so have the offsets. After 0.4 seconds they
    // would be 0.2 and -0.1. Checking the ratio makes the exact time counted unimportant.
    EXPECT_NEAR(moved.x, -2.0f * moved.y, 1e-4f);
    EXPECT_EQ(VexelEngine_Material_get_mainTextureOffset(copies[1], nullptr), Vector2f(0, 0));
    // The shared material must not move, or everything else drawn with it would scroll as well.
    EXPECT_EQ(VexelEngine_Material_get_mainTextureOffset(sharedManaged, nullptr), Vector2f(0, 0));
}

// The snap moves the view onto the nearest whole pixel: nothing when it stands on one, else by
// the rounded offset minus the offset (halves to the even pixel).
TEST_F(GameWidgets, ThePixelSnapMovesAViewOntoTheNearestWholePixel)
{
    struct Case
    {
        float y, expected;
    };
    // At 10.3 the rounded value 10 minus 10.3 gives a move of -0.3. The ties 2.5 and 3.5 go to 2
    // and 4, so rounding halves upwards would fail the first of them.
    for (const Case& c : {Case{10.0f, 10.0f}, Case{-3.0f, -3.0f}, Case{10.3f, 10.0f}, Case{10.7f, 11.0f},
                          Case{2.5f, 2.0f}, Case{3.5f, 4.0f}})
    {
        SCOPED_TRACE(std::to_string(c.y));
        GameObject* go = Make("View", m_Root);
        go->SetActive(false);
        auto* panel = AddScript<Skarrow_UIPanel_t>(go, GameClass("UIPanel"));
        Skarrow_UIPanel_set_clipping(panel, Skarrow_UIPanel_Clipping_ConstrainOnly, nullptr);
        Skarrow_UIPanel_set_baseClipRegion(panel, Vector4f(0, 0, 100, 100), nullptr);
        auto* view = AddScript<Skarrow_UIScrollView_t>(go, GameClass("UIScrollView"));
        // Without a release motion the scroll view adds no movement of its own, so a change in
        // position comes from the snap.
        view->releaseMotion = Skarrow_UIScrollView_ReleaseMotion_None;
        auto* snap = AddScript<Skarrow_ScrollPixelSnap_t>(go, GameClass("ScrollPixelSnap"));
        // Placed while still inactive, so the off-pixel position is there from the snap's first
        // frame on.
        SetLocalPosition(*go->GetTransform(), Vector3f(0.0f, c.y, 0.0f));
        go->SetActive(true);
        EXPECT_FLOAT_EQ(Skarrow_ScrollPixelSnap_get_Ratio(snap, nullptr), 1.0f) << "no UI root: one unit per pixel";
        Frames(1);
        EXPECT_FLOAT_EQ(go->GetTransform()->GetLocalPosition().y, c.expected);
        // Two more frames must change nothing: a view that stands on a whole pixel is left alone
        // and does not creep.
        Frames(2);
        EXPECT_FLOAT_EQ(go->GetTransform()->GetLocalPosition().y, c.expected);
        // Removed at once, so the next case starts without the previous view under the same root.
        DestroyObjectImmediate(go);
    }
}
} // namespace WidgetBehaviourTesting
