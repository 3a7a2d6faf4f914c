// The on-screen log console (LogConsole) in the running engine with the immediate-mode GUI module:
// the engine's log reaches it while enabled; its window is laid out and drawn by the GUI manager's
// passes, with the module's label and button calls recorded on the way; a click on its hide button
// goes through the GUI manager's event dispatch; and the window with a log, a warning and an
// exception line is drawn on the OpenGL ES device and compared with a golden image within 1 per
// channel. SKARROW_WRITE_GOLDEN_IMAGES=1 writes the image instead.
#include <gtest/gtest.h>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/IMGUISkinTest.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/GUIClip.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIWindows/GUIWindows.h"
#include "Runtime/IMGUI/GUIStyleLayout.h"
#include "Runtime/IMGUI/IMGUIModule.h"
#include "Runtime/Input/GUIStyle.h"
#include "Runtime/Input/IMGUIInterface.h"
#include "Runtime/Input/InputEvent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Player/ModuleInterfaces.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Cil/ScriptingThreads.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Skarrow/GenericInstances.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Skarrow/LogConsole.h"
#include "Skarrow/LogConsoleEntry.h"
#include "TestSupport/IMGUI/RecordingIMGUI.h"
#include "TestSupport/GoldenImage.h"
#include "Tools/DataBuilder/ShaderBuilder.h"
#include "VexelEngine/Color.h"
#include "VexelEngine/Debug.h"
#include "VexelEngine/GUISkin.h"
#include "VexelEngine/GUIStyle.h"

namespace
{
// Controls are recorded as drawn: in the repaint event only.
bool Repainting(const GUIState& state)
{
    // An event pointer can be null when no event is being handled, so it is tested before its type
    // is read; no event counts as not repainting.
    return state.currentEvent != nullptr && state.currentEvent->type == kInputEventRepaint;
}

// The GUI module's recorder for the console: labels, buttons and toggles of repaints only, with the
// content colour of each label.
class ConsoleRecorder : public RecordingIMGUI
{
public:
    explicit ConsoleRecorder(IIMGUI& module) : RecordingIMGUI(module) {}

    // The content colour of each recorded label.
    std::vector<ColorRGBAf> labelColours;

protected:
    // Filters on the event of the moment, so the same controls passed through in a layout or mouse
    // event leave no entry. Without this a control would be listed once per event rather than once
    // per drawing.
    bool Records(const GUIState& state) const override { return Repainting(state); }
    // The colour has to be taken while the label is being made, because the console sets it back
    // to white after its list. Entry i belongs to the i-th recorded label as long as both lists
    // are cleared together.
    void RecordedLabel(const GUIState& state) override { labelColours.push_back(state.contentColor); }
};

// The tests share one rhythm: change the console, send a layout event with Dispatch, then repaint
// with RepaintLabels and compare what the recorder kept. The console's fields are read and written
// directly, so a test can set a state such as collapse without clicking its control.
class LogConsoleTest : public SkarrowIMGUISkinTest<ConsoleRecorder>
{
protected:
    Skarrow_LogConsole_t* NewConsole()
    {
        return reinterpret_cast<Skarrow_LogConsole_t*>(NewObjectWith("Console", GameClass("LogConsole")));
    }
    static int32_t Count(Skarrow_LogConsole_t* console) { return console->entries->_size; }
    // The index must be below Count: the list's backing array can be longer than its size, and
    // slots past the size hold no entry. The entry comes back as a copy, so changing it does not
    // change the list.
    static Skarrow_LogConsoleEntry_t Entry(Skarrow_LogConsole_t* console, int32_t i)
    {
        return qorv::codegen::ArrayElement<Skarrow_LogConsoleEntry_t>(console->entries->_items, i);
    }
    // Narrows each UTF-16 unit to one char, which is right for the ASCII messages used here. A
    // null string gives an empty text, so the two cannot be told apart in a comparison.
    static std::string Text(QorvString* s)
    {
        std::string out;
        if (s != nullptr)
            for (char16_t c : qorv::codegen::StringView(s))
                out.push_back(char(c));
        return out;
    }
    // Calls the console's handler directly instead of logging through the engine, so a test can
    // choose any type number and the result does not depend on the console being subscribed. The
    // stack text is the same for each entry.
    static void Add(Skarrow_LogConsole_t* console, const char* message, int32_t type)
    {
        Skarrow_LogConsole_HandleLog(console, qorv::codegen::NewString(message),
                                     qorv::codegen::NewString("at X"), type, nullptr);
    }
    // A GUI manager pass of the event (its layout pass first), its type written back.
    static int32_t Dispatch(int32_t type, Vector2f position = Vector2f(0.0f, 0.0f))
    {
        InputEvent event(0);
        event.type = type;
        event.mousePosition = position;
        event.clickCount = 1;
        GetGUIManagerPtr()->DoGUIEvent(event, true);
        return event.type;
    }
    // Keeps the order of the calls and any repeats, which is what lets the collapse test count
    // equal messages.
    std::vector<std::string> Drawn(const char* name)
    {
        std::vector<std::string> texts;
        for (const ConsoleRecorder::Call& call : m_Recorder->calls)
            if (call.name == name)
                texts.push_back(call.text);
        return texts;
    }
    // The labels of one repaint of every GUI behaviour and window.
    std::vector<std::string> RepaintLabels()
    {
        // Both lists start empty so that texts and colours come from the same repaint and their
        // indices match.
        m_Recorder->calls.clear();
        m_Recorder->labelColours.clear();
        GetGUIManagerPtr()->RepaintGUIForDisplay(0);
        return Drawn("Label");
    }
};

TEST_F(LogConsoleTest, StartsHiddenAndEmptyWithItsWindowInsideTheScreen)
{
    Skarrow_LogConsole_t* console = NewConsole();
    ASSERT_NE(console, nullptr);
    EXPECT_FALSE(console->visible);
    EXPECT_FALSE(console->collapse);
    EXPECT_EQ(console->toggleKey, 96);
    EXPECT_EQ(Count(console), 0);
    // The window keeps a margin of 20 on each side of a 1024 by 768 screen, which makes it 984 by
    // 728.
    EXPECT_EQ(console->windowRect, Rectf(20, 20, 1024 - 40, 768 - 40));
    // The strip is far wider than the window, so it spans the top 20 units at any window width.
    EXPECT_EQ(console->dragRect, Rectf(0, 0, 10000, 20));
    // With an entry in the list, the absence of labels must come from the console being hidden and
    // not from having nothing to show.
    Add(console, "hidden", 3);
    EXPECT_TRUE(RepaintLabels().empty()) << "nothing is drawn while hidden";
}

TEST_F(LogConsoleTest, CollectsTheEngineLogOnlyWhileEnabled)
{
    Skarrow_LogConsole_t* console = NewConsole();
    ASSERT_NE(console, nullptr);
    // Logs through the engine's Debug calls, not through Add, so this also proves that the console
    // has subscribed to the log event.
    VexelEngine_Debug_Log_Object(reinterpret_cast<QorvObject*>(qorv::codegen::NewString("first")), nullptr);
    VexelEngine_Debug_LogWarning_Object(reinterpret_cast<QorvObject*>(qorv::codegen::NewString("careful")),
                                        nullptr);
    // Stops the test when entries are missing, since the lines below read elements 0 and 1.
    ASSERT_EQ(Count(console), 2);
    EXPECT_EQ(Text(Entry(console, 0).message), "first");
    EXPECT_EQ(Entry(console, 0).type, 3);
    EXPECT_EQ(Text(Entry(console, 1).message), "careful");
    EXPECT_EQ(Entry(console, 1).type, 2);

    // Deactivating the game object disables the console on it. The two entries already collected
    // stay, so the count must remain 2.
    GameObjectOf(reinterpret_cast<QorvObject*>(console))->SetActive(false);
    VexelEngine_Debug_Log_Object(reinterpret_cast<QorvObject*>(qorv::codegen::NewString("unheard")), nullptr);
    EXPECT_EQ(Count(console), 2) << "a disabled console is off the log event";
}

TEST_F(LogConsoleTest, CollapseDrawsARunOfEqualMessagesOnce)
{
    Skarrow_LogConsole_t* console = NewConsole();
    ASSERT_NE(console, nullptr);
    console->visible = true;
    for (int32_t i = 0; i < 3; ++i)
        Add(console, "same", 3);
    Add(console, "other", 3);
    // Repeats the first message after a different one. Its neighbour is "other", so it must
    // survive folding: five entries draw as same, other, same.
    Add(console, "same", 3);
    Dispatch(kInputEventLayout);
    EXPECT_EQ(RepaintLabels(), (std::vector<std::string>{"same", "same", "same", "other", "same"}));
    console->collapse = true;
    // Folding changes the number of labels from five to three, and a repaint needs a layout made
    // for the same set of controls, so the layout pass is run again first.
    Dispatch(kInputEventLayout);
    EXPECT_EQ(RepaintLabels(), (std::vector<std::string>{"same", "other", "same"}))
        << "only consecutive equal messages fold";
    EXPECT_EQ(Count(console), 5) << "collapsing keeps every entry";
}

TEST_F(LogConsoleTest, LabelsAreColouredByLogTypeAndTheColourIsWhiteAfterTheList)
{
    Skarrow_LogConsole_t* console = NewConsole();
    ASSERT_NE(console, nullptr);
    console->visible = true;
    // Types 0 and 4 are expected in red, 2 in yellow, 1 and 3 in white.
    const int32_t types[] = {0, 1, 2, 3, 4};
    for (int32_t type : types)
        Add(console, ("type " + std::to_string(type)).c_str(), type);
    Dispatch(kInputEventLayout);
    ASSERT_EQ(RepaintLabels().size(), 5u);
    const ColorRGBAf red(1, 0, 0, 1), white(1, 1, 1, 1), yellow = VexelEngine_Color_get_yellow(nullptr);
    EXPECT_EQ(m_Recorder->labelColours, (std::vector<ColorRGBAf>{red, white, yellow, white, red}));
    // The content colour belongs to the shared GUI state, so a tint left over from the last red
    // label would colour whatever is drawn next.
    EXPECT_EQ(GetIMGUIModulePtr()->GetGUIState(0)->contentColor, white);
    EXPECT_EQ(Skarrow_LogConsole_ColourOf(99, nullptr), white) << "an unknown type draws white";
}

TEST_F(LogConsoleTest, TheHideButtonClearsVisibleAndTheClearButtonEmptiesTheList)
{
    Skarrow_LogConsole_t* console = NewConsole();
    ASSERT_NE(console, nullptr);
    console->visible = true;
    Add(console, "one", 3);
    Add(console, "two", 2);
    Dispatch(kInputEventLayout);
    // Run for its recording, not its result: the button positions used below come from this
    // repaint.
    RepaintLabels();
    // Recorded positions are relative to the window, while events carry screen positions, so the
    // window's origin is added. With the window at x 20, a button at x 10 and 60 wide has its
    // centre at 20 + 10 + 30 = 60.
    const auto centreOf = [&](const char* text)
    {
        for (const ConsoleRecorder::Call& call : m_Recorder->calls)
            if (call.name == "Button" && call.text == text)
                return Vector2f(console->windowRect.x + call.position.x + call.position.width * 0.5f,
                                console->windowRect.y + call.position.y + call.position.height * 0.5f);
        ADD_FAILURE() << "no button " << text;
        // A point outside the screen, so that the clicks that follow a missing button land on no
        // control.
        return Vector2f(-1.0f, -1.0f);
    };
    // Both centres are looked up before the first click, because the next repaint replaces the
    // recorded calls.
    const Vector2f clear = centreOf("Clear");
    const Vector2f hide = centreOf("Hide");
    EXPECT_EQ(Drawn("Toggle"), (std::vector<std::string>{"Collapse"}));

    // A button reacts when the mouse is released over the control it was pressed on, so a click
    // takes both events at the same point.
    Dispatch(kInputEventMouseDown, clear);
    Dispatch(kInputEventMouseUp, clear);
    EXPECT_EQ(Count(console), 0);
    EXPECT_TRUE(console->visible);
    // The window is still visible here, so no labels means the list itself is empty.
    EXPECT_TRUE(RepaintLabels().empty());

    Dispatch(kInputEventMouseDown, hide);
    Dispatch(kInputEventMouseUp, hide);
    EXPECT_FALSE(console->visible);
    Dispatch(kInputEventLayout);
    RepaintLabels();
    EXPECT_TRUE(Drawn("Button").empty()) << "a hidden console draws nothing";
}

// The window with a log, a warning and an exception line, drawn by the GUI manager's repaint into
// a frame over dark blue with the engine's GUI shaders.
TEST_F(LogConsoleTest, WindowWithThreeLogTypesMatchesItsGoldenImage)
{
    GfxDevice* device = GetRealGfxDevice();
    // The golden image was made for this renderer, so on any other device the test is skipped
    // rather than failed.
    if (device == nullptr || device->GetRenderer() != kGfxRendererOpenGLES3x)
        GTEST_SKIP() << "no OpenGL ES device";
    ScriptMapper* mapper = GetScriptMapper();
    ASSERT_NE(mapper, nullptr);
    for (const char* file : {"Internal-GUITexture.json", "Internal-GUITextureClipText.json"})
    {
        Shader* shader = BuildShader(std::string(GetEngineShaderFolder()) + "/" + file, nullptr);
        ASSERT_NE(shader, nullptr) << file;
        ASSERT_TRUE(PrepareBuiltShaderForPlatform(*shader, 9)) << file;
        mapper->AddShader(*shader);
    }
    // Light text on the controls, and a title band above the window's contents.
    for (VexelEngine_GUIStyle_t* style :
         {m_Skin->m_label, m_Skin->m_button, m_Skin->m_toggle, m_Skin->m_window})
    {
        ASSERT_NE(style, nullptr);
        reinterpret_cast<GUIStyle*>(style->m_Ptr)->states[kGUIStateNormal].textColor = ColorRGBAf(1, 1, 1, 1);
    }
    GUIStyle& window = *reinterpret_cast<GUIStyle*>(m_Skin->m_window->m_Ptr);
    // The top padding of 20 leaves room for the title and equals the height of the console's drag
    // strip.
    window.offsets[kGUIOffsetPadding] = RectOffset{6, 6, 20, 6};
    window.alignment = 1; // upper centre: the title
    constexpr int32_t kWidth = 240, kHeight = 120;
    Skarrow_LogConsole_t* console = NewConsole();
    ASSERT_NE(console, nullptr);
    console->visible = true;
    // Replaces the screen-sized window with one of 224 by 104, leaving 8 pixels of background
    // visible around it in the 240 by 120 frame.
    console->windowRect = Rectf(8, 8, kWidth - 16, kHeight - 16);
    Add(console, "Run started", 3);
    Add(console, "Low on coins", 2);
    Add(console, "NullReferenceException: board", 4);

    auto* target = static_cast<RenderTexture*>(
        Object::Produce(RenderTexture::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    target->SetWidth(kWidth);
    target->SetHeight(kHeight);
    target->SetDepthFormat(0);
    ASSERT_TRUE(target->Create());
    device->BeginFrame();
    // The target is made active before the viewport and the clear, so that both apply to it and
    // the GUI is drawn into it.
    RenderTexture::SetActive(target);
    device->SetViewport(RectInt{0, 0, kWidth, kHeight});
    const float background[4] = {0.05f, 0.1f, 0.25f, 1.0f};
    device->Clear(kGfxClearAll, background, 1.0f, 0);
    Dispatch(kInputEventLayout);
    EXPECT_EQ(RepaintLabels(),
              (std::vector<std::string>{"Run started", "Low on coins", "NullReferenceException: board"}));
    Image frame(kWidth, kHeight, kTexFormatRGBA32);
    // The pixels are read while the target is still active; after the next line the readback would
    // no longer see this frame.
    EXPECT_TRUE(device->ReadbackImage(frame, 0, 0, kWidth, kHeight, 0, 0));
    RenderTexture::SetActive(nullptr);
    device->EndFrame();
    EXPECT_EQ(CompareWithGoldenImage(frame, std::string(SKARROW_TESTS_DATA) + "/LogConsoleGLES.png"), 0);
}
} // namespace
