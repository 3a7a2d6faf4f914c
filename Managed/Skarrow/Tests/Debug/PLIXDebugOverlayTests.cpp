// The toolkit's debug overlay (PLIXDebugOverlay) in the running engine with the immediate-mode GUI
// module: the kept lines, logging only in play, the one hidden overlay object, the shadowed labels
// and their rows with and without the event system's readout, recorded from the GUI manager's
// repaint; and the overlay with the readout drawn on the OpenGL ES device and compared with a
// golden image within 1 per channel. SKARROW_WRITE_GOLDEN_IMAGES=1 writes the image instead.
#include <gtest/gtest.h>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/IMGUISkinTest.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/ScriptingThreads.h"
#include "Runtime/IMGUI/GUIClip.h"
#include "Runtime/IMGUI/GUIStyleLayout.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/IMGUIModule.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Input/GUIStyle.h"
#include "Runtime/Input/IMGUIInterface.h"
#include "Runtime/Input/InputEvent.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Player/ModuleInterfaces.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/TextRendering/Font.h"
#include "Skarrow/PLIXDebugOverlay.h"
#include "Skarrow/UICamera.h"
#include "TestSupport/GoldenImage.h"
#include "TestSupport/IMGUI/RecordingIMGUI.h"
#include "Tools/DataBuilder/ShaderBuilder.h"
#include "VexelEngine/GUISkin.h"
#include "VexelEngine/GUIStyle.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/GenericInstances.h"

namespace PLIXDebugOverlayTests
{
// The labels of repaints, with the GUI colour each was drawn in.
class OverlayRecorder : public RecordingIMGUI
{
public:
    explicit OverlayRecorder(IIMGUI& module) : RecordingIMGUI(module) {}

    // Repaint clears this together with the recorded calls, so entry i is the colour of the i-th
    // label that Repaint returns.
    std::vector<ColorRGBAf> labelColours;

protected:
    // GUI code runs once for each event it is sent, so a layout pass would otherwise add second
    // copies of the labels. A state without a current event records nothing.
    bool Records(const GUIState& state) const override
    {
        return state.currentEvent != nullptr && state.currentEvent->type == kInputEventRepaint;
    }
    // The overlay changes the GUI colour between a shadow and its text, so the colour has to be
    // copied at the moment of each label.
    void RecordedLabel(const GUIState& state) override { labelColours.push_back(state.color); }
};

class PLIXDebugOverlayTest : public SkarrowIMGUISkinTest<OverlayRecorder>
{
protected:
    void SetUp() override
    {
        // A fatal failure or a skip in the base set-up only returns from that function, so it is
        // checked here before the skin is used.
        SkarrowIMGUISkinTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        // With a white text colour the style adds no tint of its own to the black and white that
        // the overlay sets.
        reinterpret_cast<GUIStyle*>(m_Skin->m_label->m_Ptr)->states[kGUIStateNormal].textColor = ColorRGBAf(1, 1, 1, 1);
    }
    static QorvString* S(const std::string& text) { return qorv::codegen::NewString(text.c_str()); }
    // Narrows each UTF-16 unit to one char, which is right for ASCII text only. Null gives the
    // same empty result as an empty string.
    static std::string Text(QorvString* s)
    {
        std::string out;
        for (int32_t i = 0; s != nullptr && i < s->length; ++i)
            out += char(s->chars[i]);
        return out;
    }
    // Gives direct access to the overlay's static fields, the kept lines and the one instance,
    // without calling its methods, which could create the overlay.
    static Skarrow_PLIXDebugOverlay_StaticFields* Statics()
    {
        return Skarrow_PLIXDebugOverlay_Statics(GameClass("PLIXDebugOverlay"));
    }
    // Copies the managed list into native strings, so a result stays as it was when later calls
    // add or clear lines.
    static std::vector<std::string> Lines()
    {
        std::vector<std::string> lines;
        System_Collections_Generic_List_1_String_t* list = Statics()->mLines;
        // The bound is the count of items in use, not the length of the list's backing array,
        // which can be longer.
        for (int32_t i = 0; i < list->_size; ++i)
            lines.push_back(Text(qorv::corlib::ListOps<System_Collections_Generic_List_1_String_t, QorvString*>::Get(list, i)));
        return lines;
    }
    static void Dispatch(int32_t type)
    {
        InputEvent event(0);
        event.type = type;
        GetGUIManagerPtr()->DoGUIEvent(event, true);
    }
    // The labels of one repaint of every GUI behaviour.
    std::vector<RecordingIMGUI::Call> Repaint()
    {
        // Both records are emptied first, so the counts and indices in the tests belong to this
        // one repaint.
        m_Recorder->calls.clear();
        m_Recorder->labelColours.clear();
        GetGUIManagerPtr()->RepaintGUIForDisplay(0);
        std::vector<RecordingIMGUI::Call> labels;
        for (const RecordingIMGUI::Call& call : m_Recorder->calls)
            if (call.name == "Label")
                labels.push_back(call);
        return labels;
    }
    // The readout's hovered object: a prefab copy under a root.
    void HoverAPrefabCopy()
    {
        // The parent and the "(Clone)" suffix both matter: the readout is expected to show the
        // path from the root with the suffix dropped, "UI Root\Play".
        GameObject* root = Make("UI Root");
        GameObject* button = Make("Play(Clone)", root);
        Skarrow_UICamera_set_hoveredObject(Managed<VexelEngine_GameObject_t>(button), nullptr);
    }
};

TEST_F(PLIXDebugOverlayTest, KeepsTheLast21LinesOnOneHiddenOverlay)
{
    EXPECT_EQ(CountGameObjectsNamed("_PLIX Debug"), 0) << "made on demand";
    for (int32_t i = 1; i <= 25; ++i)
        Skarrow_PLIXDebugOverlay_AddLine(S("line " + std::to_string(i)), nullptr);
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 21u);
    EXPECT_EQ(lines.front(), "line 5");
    EXPECT_EQ(lines.back(), "line 25");
    // All 25 calls share one object; a new overlay for each line would give a higher count here.
    EXPECT_EQ(CountGameObjectsNamed("_PLIX Debug"), 1);
    Skarrow_PLIXDebugOverlay_t* overlay = Statics()->mInstance;
    ASSERT_NE(overlay, nullptr);
    EXPECT_NE(GameObjectOf(reinterpret_cast<QorvObject*>(overlay))->GetHideFlags() & 1, 0u) << "hidden";
    Skarrow_PLIXDebugOverlay_ClearLines(nullptr);
    EXPECT_TRUE(Lines().empty());
    // Comparing the pointer shows that the same instance lives on, not that a new one took its
    // place.
    EXPECT_EQ(Statics()->mInstance, overlay) << "clearing leaves the overlay";
}

// Both ways that create the overlay during play are tried here, adding a line and switching on the
// readout.
TEST_F(PLIXDebugOverlayTest, OutsidePlayNothingIsLoggedOrMade)
{
    SetIsWorldPlaying(false);
    Skarrow_PLIXDebugOverlay_AddLine(S("ignored"), nullptr);
    Skarrow_PLIXDebugOverlay_set_raycastDebug(true, nullptr);
    // Play is switched on again before the checks, so the rest of the test and the teardown run in
    // the usual state.
    SetIsWorldPlaying(true);
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(Statics()->mInstance, nullptr);
    EXPECT_TRUE(Skarrow_PLIXDebugOverlay_get_raycastDebug(nullptr)) << "the flag is stored anyway";
}

TEST_F(PLIXDebugOverlayTest, ValuesAreJoinedIntoOneLine)
{
    // The third element is never assigned. A new managed array starts out zeroed, so it is a null
    // reference and must appear as "null".
    QorvArray* values = qorv::codegen::NewArray(Scripting::FindClassOptional("mscorlib.dll", "System", "Object"), 3);
    // An object array holds references, so the integer has to be boxed before it can be stored.
    qorv::codegen::ArrayElement<QorvObject*>(values, 0) =
        qorv::codegen::Box(Scripting::FindClassOptional("mscorlib.dll", "System", "Int32"), int32_t(7));
    qorv::codegen::ArrayElement<QorvObject*>(values, 1) = reinterpret_cast<QorvObject*>(S("two"));
    Skarrow_PLIXDebugOverlay_LogValues(values, nullptr);
    // Comparing the whole list also proves that the three values made a single line, not one line
    // each.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"7, two, null"}));
}

// Each line is a black label and a white one a pixel up and left of it; rows are 17 apart from
// y = 5, after the five readout rows when the readout is on.
TEST_F(PLIXDebugOverlayTest, LinesAreShadowedLabelsInRowsBelowTheReadout)
{
    Skarrow_PLIXDebugOverlay_AddLine(S("first"), nullptr);
    Skarrow_PLIXDebugOverlay_AddLine(S("second"), nullptr);
    Dispatch(kInputEventLayout);
    std::vector<RecordingIMGUI::Call> labels = Repaint();
    // Two lines with a shadow and a text label each make 4 labels; even indices are shadows, odd
    // ones the white text.
    ASSERT_EQ(labels.size(), 4u);
    EXPECT_EQ(labels[0].position, Rectf(5, 5, 1000, 18));
    EXPECT_EQ(labels[1].position, Rectf(4, 4, 1000, 18));
    // The shadow of the second row: 5 + 17 = 22.
    EXPECT_EQ(labels[2].position, Rectf(5, 22, 1000, 18));
    EXPECT_EQ(labels[3].text, "second");
    EXPECT_EQ(m_Recorder->labelColours[0], ColorRGBAf(0, 0, 0, 1));
    EXPECT_EQ(m_Recorder->labelColours[1], ColorRGBAf(1, 1, 1, 1));

    HoverAPrefabCopy();
    Skarrow_UICamera_set_currentScheme(Skarrow_UICamera_ControlScheme_Touch, nullptr);
    Skarrow_PLIXDebugOverlay_set_raycastDebug(true, nullptr);
    labels = Repaint();
    // Five readout rows and two lines are 7 rows, and 7 * 2 = 14 labels.
    ASSERT_EQ(labels.size(), 14u);
    std::vector<std::string> rows;
    // Starting at 1 in steps of 2 takes the white label of each pair, so every row's text appears
    // once.
    for (size_t i = 1; i < labels.size(); i += 2)
        rows.push_back(labels[i].text);
    EXPECT_EQ(rows, (std::vector<std::string>{"Scheme: Touch", "Hover: UI Root\\Play", "Selection: ", "Controller: ",
                                              "Active events: 0", "first", "second"}));
    // Index 10 is the shadow of the sixth row, since the five readout rows take labels 0 to 9. Its
    // y is 5 + 85 = 90.
    EXPECT_EQ(labels[10].position, Rectf(5, 5 + 5 * 17, 1000, 18)) << "the first line below the readout";
    // Switching the readout off keeps the overlay and its lines.
    Skarrow_PLIXDebugOverlay_set_raycastDebug(false, nullptr);
    EXPECT_EQ(CountGameObjectsNamed("_PLIX Debug"), 1);
    EXPECT_EQ(Repaint().size(), 4u);
}

// The readout and two lines drawn by the GUI manager's repaint into a frame over dark blue with the
// engine's GUI shaders.
TEST_F(PLIXDebugOverlayTest, OverlayWithTheReadoutMatchesItsGoldenImage)
{
    GfxDevice* device = GetRealGfxDevice();
    // A machine without this device skips the test, because the golden image holds only for this
    // renderer.
    if (device == nullptr || device->GetRenderer() != kGfxRendererOpenGLES3x)
        GTEST_SKIP() << "no OpenGL ES device";
    ScriptMapper* mapper = GetScriptMapper();
    ASSERT_NE(mapper, nullptr);
    for (const char* file : {"Internal-GUITexture.json", "Internal-GUITextureClipText.json"})
    {
        // The GUI shaders are built from the engine's shader folder and registered with the script
        // mapper before anything is drawn.
        Shader* shader = BuildShader(std::string(GetEngineShaderFolder()) + "/" + file, nullptr);
        ASSERT_NE(shader, nullptr) << file;
        ASSERT_TRUE(PrepareBuiltShaderForPlatform(*shader, 9)) << file;
        mapper->AddShader(*shader);
    }
    // Tall enough for all 7 rows: the last starts at 5 + 6 * 17 = 107 and ends at 125. The
    // 1000-wide labels are cut off at the right edge.
    constexpr int32_t kWidth = 240, kHeight = 140;
    HoverAPrefabCopy();
    Skarrow_UICamera_set_currentScheme(Skarrow_UICamera_ControlScheme_Mouse, nullptr);
    Skarrow_PLIXDebugOverlay_set_raycastDebug(true, nullptr);
    Skarrow_PLIXDebugOverlay_AddLine(S("Run started"), nullptr);
    Skarrow_PLIXDebugOverlay_AddLine(S("Coins: 120"), nullptr);

    auto* target = static_cast<RenderTexture*>(
        Object::Produce(RenderTexture::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    // Size and depth format have to be set before Create, which allocates the surface from them.
    target->SetWidth(kWidth);
    target->SetHeight(kHeight);
    target->SetDepthFormat(0);
    ASSERT_TRUE(target->Create());
    device->BeginFrame();
    // With the texture active, the repaint below draws into it and not to the screen.
    RenderTexture::SetActive(target);
    device->SetViewport(RectInt{0, 0, kWidth, kHeight});
    // Against dark blue both the black shadows and the white text remain visible in the image.
    const float background[4] = {0.05f, 0.1f, 0.25f, 1.0f};
    device->Clear(kGfxClearAll, background, 1.0f, 0);
    Dispatch(kInputEventLayout);
    // A failed EXPECT carries on, so the target is still released and the frame ended below; an
    // ASSERT would leave both open.
    EXPECT_EQ(Repaint().size(), 14u);
    Image frame(kWidth, kHeight, kTexFormatRGBA32);
    // The pixels are read while the texture is still the active target, before it is unset.
    EXPECT_TRUE(device->ReadbackImage(frame, 0, 0, kWidth, kHeight, 0, 0));
    RenderTexture::SetActive(nullptr);
    device->EndFrame();
    EXPECT_EQ(CompareWithGoldenImage(frame, std::string(SKARROW_TESTS_DATA) + "/PLIXDebugOverlayGLES.png"), 0);
}
} // namespace PLIXDebugOverlayTests
