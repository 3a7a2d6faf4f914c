// The immediate-mode GUI drawn on Mesa with the engine's GUI texture and text shaders, compared
// with golden images within 1 per channel: a focused window with its title holding a label, a
// pressed button, an "on" toggle and a text field with a selection and the cursor, all with
// nine-slice skin textures and DejaVu text; the same window declared with GUI disabled (every
// alpha halved); text, backgrounds and images cut at the edge of their clip rectangle.
#include <gtest/gtest.h>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "Platform/GLES/PlatformGLES.h"
#include "Runtime/Camera/GUITexture.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/GUIClip.h"
#include "Runtime/IMGUI/GUIControls.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyleLayout.h"
#include "Runtime/IMGUI/GUIStyleText.h"
#include "Runtime/IMGUI/GUIWindows/GUIWindows.h"
#include "Runtime/IMGUI/IMGUIModule.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Input/GUIStyle.h"
#include "Runtime/Input/InputEvent.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Player/ModuleInterfaces.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/TextMeshCache.h"
#include "TestSupport/GoldenImage.h"
#include "TestSupport/RequireGLESDisplay.h"
#include "TestSupport/TestRuntime.h"
#include "Tools/DataBuilder/ShaderBuilder.h"

namespace GUIWindowGLESTest
{
// The window in DrawWindow ends at x 230 and y 122, so the frame leaves bare background round it,
// where drawing outside its edges would show.
constexpr int32_t kFrameWidth = 240;
constexpr int32_t kFrameHeight = 170;

std::string GoldenFile(const char* name)
{
    return std::string(SKARROW_SHADER_BUILDER_TEST_DATA) + "/" + name;
}

// The window function stands for itself: the window's contents run natively.
std::function<void(GUIDisplayState&)>& Contents()
{
    // The script side table holds plain function pointers, which cannot carry captures, so the
    // drawing code is passed to RunContents through this static. It outlives a test, so TearDown
    // empties it.
    static std::function<void(GUIDisplayState&)> contents;
    return contents;
}
int32_t HoldSelf(QorvObject* object)
{
    // Every object gets the same handle 1 and null gets the no-handle value. Nothing is counted,
    // which is why ReleaseNothing has no work to do.
    return object != nullptr ? 1 : kGUIWindowNoHandle;
}
void ReleaseNothing(int32_t) {}
QorvObject* SelfTarget(int32_t handle)
{
    // Only the address of this byte matters: it gives callers a non-null pointer. There is no real
    // object behind it, so it must not be dereferenced.
    static char self;
    return handle == kGUIWindowNoHandle ? nullptr : reinterpret_cast<QorvObject*>(&self);
}
void RunContents(GUIDisplayState& state, const GUIWindowRecord&)
{
    // Calling an empty std::function throws, so a window painted while no contents are set draws
    // none. The window record is ignored: every window would run the same contents.
    if (Contents())
        Contents()(state);
}
// The initializers are positional, so their order must match the fields of the struct. SetUp hands
// out the address of this table, which therefore has static lifetime.
const GUIWindowScriptSide kNativeWindowSide{&HoldSelf, &ReleaseNothing, &SelfTarget, &RunContents};

// Brings up a real GLES device, the three GUI shaders, a font and a skin for each test. Several of
// these are reached through globals, so TearDown has to withdraw each one before the object behind
// it is destroyed.
class GUIWindowGLESFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        SK_REQUIRE_GLES_DISPLAY(IsGLESDisplayAvailable());
        ASSERT_TRUE(StartTestEngine(kEngineLevelServices));
        m_Device = static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES(kGfxRendererOpenGLES3x));
        ASSERT_NE(m_Device, nullptr);
        // Makes the device the engine's current one for as long as m_Global lives, so m_Global has
        // to go before the device does.
        m_Global = std::make_unique<ScopedEngineService<GfxDevice*>>(&EngineServices::gfxDevice, m_Device);
        SetRealGfxDevice(m_Device);
        ASSERT_NE(GetIMGUIModulePtr(), nullptr);
        SetGUIWindowScriptSide(&kNativeWindowSide);

        m_Mapper = static_cast<ScriptMapper*>(
            Object::Produce(ScriptMapper::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        for (const char* file :
             {"Internal-GUITexture.json", "Internal-GUITextureClip.json", "Internal-GUITextureClipText.json"})
        {
            Shader* shader = BuildShader(std::string(GetEngineShaderFolder()) + "/" + file, nullptr);
            ASSERT_NE(shader, nullptr) << file;
            // Recorded before the next assertion can leave SetUp, so that TearDown still deletes a
            // shader that was built but could not be prepared.
            m_Shaders.push_back(shader);
            ASSERT_TRUE(PrepareBuiltShaderForPlatform(*shader, 9)) << file;
            m_Mapper->AddShader(*shader);
        }
        // The mapper is published once all three shaders are in it, ahead of the textures, font
        // and skin made below.
        SetManagerPtrInContext(ManagerContext::kScriptMapper, m_Mapper);
        // The built-in textures are shared by the process. Remembering who made them keeps
        // TearDown from destroying a set that was there before this test.
        m_MadeBuiltinTextures = !AreBuiltinTexturesInitialized();
        if (m_MadeBuiltinTextures)
            InitializeBuiltinTextures();
        m_Font = MakeFont();
        // MakeSkin gives none of the styles a font, so their text depends on this default.
        SetDefaultGUIFont(m_Font);
        MakeSkin();
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown even after a fatal failure in SetUp, so the device can still
        // be null here.
        if (m_Device == nullptr)
            return;
        // The stored lambda captures the fixture's this pointer, which dangles once the test
        // object is gone.
        Contents() = nullptr;
        // The font is one of m_Objects. The default font pointer and the cached text meshes are
        // dropped first, so neither outlives it.
        SetDefaultGUIFont(nullptr);
        TextRendering::FlushTextMeshCache();
        if (m_MadeBuiltinTextures)
            CleanupBuiltinTextures();
        for (Object* object : m_Objects)
            DestroyObjectImmediate(object);
        // Unregistered before it is deleted, so the manager context does not keep a pointer to a
        // dead mapper. The shaders it lists are deleted after it.
        SetManagerPtrInContext(ManagerContext::kScriptMapper, nullptr);
        if (m_Mapper != nullptr)
            Object::DeleteObjectInternal(m_Mapper);
        for (Shader* shader : m_Shaders)
            Object::DeleteObjectInternal(shader);
        Shader::DestroyDefaultRuntimeShader();
        RenderTexture::ReleaseAll();
        // The windows let go of their stand-in objects with the module.
        StopTestEngine();
        // Has to follow StopTestEngine: while the module shuts down, the windows still release
        // their handles through this table.
        SetGUIWindowScriptSide(nullptr);
        SetRealGfxDevice(nullptr);
        // Both global routes to the device are closed before the device itself is deleted.
        m_Global.reset();
        SK_DELETE(m_Device, kMemGfxDevice);
        m_Device = nullptr;
        // The capabilities are global and the padded texture test overwrites npotSupport, so they
        // are reset along with the device they described.
        ResetGraphicsCaps();
        DestroyMasterGraphicsContext();
    }

    // Creates an engine object and records it in m_Objects. TearDown destroys the recorded objects
    // in creation order, so callers must not delete what they get.
    template <class T> T* Make()
    {
        T* object = static_cast<T*>(Object::Produce(T::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        object->Reset();
        m_Objects.push_back(object);
        return object;
    }
    TextRendering::Font* MakeFont()
    {
        // Builds a dynamic font from the bytes of a font file. Size, data, names and texture are
        // all set before AwakeFromLoad, which comes last so that it sees a complete font.
        auto* font = Make<TextRendering::Font>();
        font->m_FontSize = 13;
        TextRendering::FontImpl& impl = font->GetImpl();
        impl.m_ConvertCase = TextRendering::kDynamicFontConvertCase;
        // Opened as binary and read through stream buffer iterators, which take every byte as it
        // is. If the file cannot be opened the range is empty, and so is m_FontData.
        std::ifstream file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
        impl.m_FontData.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        impl.m_FontNames = {"DejaVu Sans"};
        font->m_Texture = PPtr<Texture>(Make<Texture2D>());
        font->AwakeFromLoad(kAwakeFromLoadDefault);
        return font;
    }
    // A 16 x 16 nine-slice texture: a 3-pixel frame round a fill, with a lighter top row.
    Texture2D* SkinTexture(ColorRGBA32 frame, ColorRGBA32 fill)
    {
        Texture2D* texture = Make<Texture2D>();
        EXPECT_TRUE(texture->InitTexture(16, 16, kTexFormatRGBA32, 0));
        std::vector<ColorRGBA32> pixels(256);
        for (int32_t y = 0; y < 16; ++y)
            for (int32_t x = 0; x < 16; ++x)
            {
                // Columns and rows 0 to 2 and 13 to 15 are frame, which leaves a 10 x 10 fill: x =
                // 2 is frame, x = 3 and x = 12 are fill, x = 13 is frame again.
                const bool edge = x < 3 || y < 3 || x > 12 || y > 12;
                pixels[size_t(y * 16 + x)] = edge ? frame : fill;
                if (y == 15 && !edge)
                    pixels[size_t(y * 16 + x)] = ColorRGBA32(255, 255, 255, 255);
            }
        // The count is in pixels and must match the 16 x 16 size given to InitTexture.
        texture->SetPixels32(0, pixels.data(), 256);
        texture->Apply(false, false);
        return texture;
    }
    static void SetBackground(GUIStyle& style, int32_t state, Texture2D* texture, ColorRGBAf text)
    {
        style.states[state].background = PPtr<Object>(texture);
        style.states[state].textColor = text;
    }
    void MakeSkin()
    {
        const ColorRGBAf light(0.95f, 0.95f, 0.95f, 1.0f), dark(0.1f, 0.1f, 0.1f, 1.0f);
        // One texel wider than the 3-pixel frame, so the corners hold the whole frame and the 8 x
        // 8 middle that gets stretched is pure fill. A 100 x 24 button keeps its 4-pixel corners
        // and stretches the middle to 92 x 16.
        const RectOffset border{4, 4, 4, 4};
        m_Window.offsets[kGUIOffsetBorder] = border;
        m_Window.offsets[kGUIOffsetPadding] = RectOffset{6, 6, 4, 6};
        m_Window.alignment = 1; // upper center: the title
        // The window textures are the only ones with alpha below 255, so the cleared green shows
        // through them and the golden images also cover blending.
        SetBackground(m_Window, kGUIStateNormal, SkinTexture({40, 40, 60, 230}, {70, 70, 90, 220}), light);
        SetBackground(m_Window, kGUIStateOnNormal, SkinTexture({40, 60, 120, 240}, {60, 80, 130, 230}), light);

        // The label gets no background texture, only padding and a text color.
        m_Label.offsets[kGUIOffsetPadding] = RectOffset{2, 2, 2, 2};
        m_Label.states[kGUIStateNormal].textColor = light;

        for (GUIStyle* style : {&m_Button, &m_Toggle, &m_TextField})
        {
            style->offsets[kGUIOffsetBorder] = border;
            style->offsets[kGUIOffsetPadding] = RectOffset{5, 5, 3, 3};
        }
        m_Button.alignment = 4;
        SetBackground(m_Button, kGUIStateNormal, SkinTexture({90, 90, 90, 255}, {160, 160, 160, 255}), dark);
        SetBackground(m_Button, kGUIStateHover, SkinTexture({90, 90, 90, 255}, {190, 190, 190, 255}), dark);
        // The orange fill sets the pressed look clearly apart from the gray normal and hover
        // fills, so a button drawn in the wrong state fails the comparison.
        SetBackground(m_Button, kGUIStateActive, SkinTexture({30, 30, 30, 255}, {230, 170, 60, 255}), dark);
        m_Toggle.alignment = 3;
        SetBackground(m_Toggle, kGUIStateNormal, SkinTexture({90, 90, 90, 255}, {120, 120, 120, 255}), light);
        SetBackground(m_Toggle, kGUIStateOnNormal, SkinTexture({20, 90, 20, 255}, {60, 170, 60, 255}), light);
        m_TextField.alignment = 3;
        SetBackground(m_TextField, kGUIStateNormal, SkinTexture({60, 60, 60, 255}, {250, 250, 250, 255}), dark);
        // Both text field textures have the same fill. Only the frame, gray or blue, tells whether
        // the focused one was used.
        SetBackground(m_TextField, kGUIStateFocused, SkinTexture({40, 90, 200, 255}, {250, 250, 250, 255}),
                      dark);
    }

    // The window with its controls drawn into a frame over dark green; the pixels read back.
    void DrawWindow(bool enabled, Image& frame)
    {
        // The display state and its event belong to the engine, not to this call. The event is a
        // reference, so assigning a fresh InputEvent clears whatever was left in it before the
        // repaint type is set.
        GUIDisplayState& state = *GetGUIDisplayState(0);
        InputEvent& event = *state.currentEvent;
        event = InputEvent(0);
        event.type = kInputEventRepaint;
        // The window's corner is at (10, 10), so this is (50, 62) inside it, within the button's 6
        // to 106 by 46 to 70.
        event.mousePosition = Vector2f(60.0f, 72.0f); // over the button
        GUIWindows& windows = GetIMGUIModulePtr()->GetWindows();
        // Only stored here. It runs later, when RepaintPass paints the window through RunContents.
        Contents() = [this](GUIDisplayState& s)
        {
            IIMGUI& gui = *GetIIMGUI();
            GUIContentRecord label;
            label.text = "Player name";
            gui.DoLabel(s, Rectf(6, 22, 200, 20), label, m_Label);
            GUIContentRecord button;
            button.text = "Pressed";
            const Rectf buttonRect(6, 46, 100, 24);
            const int32_t id = GetControlID(s, kGUIButtonHint, 0, &buttonRect);
            // Naming the button's own id as the hot control before DoButton runs is what makes it
            // draw as pressed, without a mouse-down event. The id must be the one passed to
            // DoButton.
            GetGUISharedState().hotControl = id;
            gui.DoButton(s, buttonRect, button, m_Button, id);
            GUIContentRecord toggle;
            toggle.text = "Sound on";
            gui.DoToggle(s, Rectf(112, 46, 100, 24), true, toggle, m_Toggle, GetControlID(s, 0, 0, nullptr));
            GUIContentRecord field;
            field.text = "Runner one";
            GUITextSelection selection;
            // Positions count from 0 and the last is exclusive: 2 to 6 of "Runner one" selects
            // "nner". The cursor drawn below at 6 stands right after it, before the space.
            selection.firstPos = 2;
            selection.lastPos = 6;
            selection.selectionColor = ColorRGBAf(0.4f, 0.6f, 1.0f, 1.0f);
            GUIStyleDrawFlags flags;
            // Focus is passed in by hand because no control in this test takes the keyboard.
            flags.hasKeyboardFocus = true;
            const Rectf fieldRect(6, 78, 206, 24);
            gui.DrawWithTextSelection(s, m_TextField, fieldRect, field, flags, selection);
            // Drawn after the text, and with the same style, rectangle and content, so that the
            // cursor lies on top and lines up with the glyphs.
            gui.DrawCursor(s, m_TextField, fieldRect, field, 6, ColorRGBAf(0.8f, 0.1f, 0.1f, 1.0f));
        };
        RenderTexture* target = Make<RenderTexture>();
        target->SetWidth(kFrameWidth);
        target->SetHeight(kFrameHeight);
        target->SetDepthFormat(0);
        // A fatal assertion in a helper returns from the helper only; the calling test goes on to
        // its comparison with the frame as it was.
        ASSERT_TRUE(target->Create());
        m_Device->BeginFrame();
        RenderTexture::SetActive(target);
        m_Device->SetViewport(RectInt{0, 0, kFrameWidth, kFrameHeight});
        const float background[4] = {0.1f, 0.25f, 0.15f, 1.0f};
        m_Device->Clear(kGfxClearAll, background, 1.0f, 0);

        StartGUIClip(state.clip, event, state.pixelsPerPoint);
        // The flag is in force only while the window is declared, so DoWindow has to pick it up
        // there.
        state.enabled = enabled;
        GUIWindowDeclaration window;
        window.id = 1;
        window.clientRect = Rectf(10, 10, 220, 112);
        // Any handle other than the no-handle value gives the same non-null pointer, which stands
        // in for both the window function and the style object.
        window.function = SelfTarget(1);
        window.title.text = "Settings";
        window.style = &m_Window;
        window.styleObject = SelfTarget(1);
        windows.DoWindow(state, window);
        GUIWindowList& list = *windows.GetList(0);
        // Find needs the window to be in the list, so focusing has to wait until DoWindow has
        // declared it.
        list.Focus(list.Find(1));
        // Enabled again before painting, so a faded result must come from what the window kept at
        // its declaration and not from the state during the repaint.
        state.enabled = true;
        windows.RepaintPass(state, false);
        EndGUIClip(state.clip, event);
        // The hot control is shared state. Left set, it could make a control with the same id look
        // pressed in a later draw.
        GetGUISharedState().hotControl = 0;

        // Read while the target is still active; afterwards the pixels would come from somewhere
        // else.
        EXPECT_TRUE(m_Device->ReadbackImage(frame, 0, 0, kFrameWidth, kFrameHeight, 0, 0));
        RenderTexture::SetActive(nullptr);
        m_Device->EndFrame();
    }

    // Null until SetUp has created the device; TearDown relies on that to tell how far SetUp got.
    GfxDeviceGLES* m_Device = nullptr;
    std::unique_ptr<ScopedEngineService<GfxDevice*>> m_Global;
    // The mapper and the shaders are not made through Make, so they are not in m_Objects and
    // TearDown deletes them separately.
    ScriptMapper* m_Mapper = nullptr;
    std::vector<Shader*> m_Shaders;
    std::vector<Object*> m_Objects;
    bool m_MadeBuiltinTextures = false;
    // Owned through m_Objects, like the textures the styles below point to.
    TextRendering::Font* m_Font = nullptr;
    GUIStyle m_Window, m_Label, m_Button, m_Toggle, m_TextField;
};

TEST_F(GUIWindowGLESFixture, WindowWithControlsMatchesItsGoldenImage)
{
    Image frame(kFrameWidth, kFrameHeight, kTexFormatRGBA32);
    DrawWindow(true, frame);
    EXPECT_EQ(CompareWithGoldenImage(frame, GoldenFile("GUIWindowGLES.png")), 0);
}

TEST_F(GUIWindowGLESFixture, DisabledWindowDrawsWithHalvedAlpha)
{
    Image frame(kFrameWidth, kFrameHeight, kTexFormatRGBA32);
    // Only the enabled flag differs from the test above, so the layout and states are the same and
    // the fading alone sets the two golden images apart.
    DrawWindow(false, frame);
    EXPECT_EQ(CompareWithGoldenImage(frame, GoldenFile("GUIWindowDisabledGLES.png")), 0);
}
// A label far wider than the group clipping it: its glyphs show inside the clip rectangle and
// nothing of them reaches the frame to its right.
TEST_F(GUIWindowGLESFixture, TextIsCutAtTheEdgeOfItsClipRectangle)
{
    GUIDisplayState& state = *GetGUIDisplayState(0);
    InputEvent& event = *state.currentEvent;
    event = InputEvent(0);
    event.type = kInputEventRepaint;
    RenderTexture* target = Make<RenderTexture>();
    target->SetWidth(kFrameWidth);
    target->SetHeight(kFrameHeight);
    target->SetDepthFormat(0);
    ASSERT_TRUE(target->Create());
    m_Device->BeginFrame();
    RenderTexture::SetActive(target);
    m_Device->SetViewport(RectInt{0, 0, kFrameWidth, kFrameHeight});
    const float background[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    m_Device->Clear(kGfxClearAll, background, 1.0f, 0);

    // The label starts at the clip's left edge and is 220 wide, so unclipped it would reach from x
    // 10 to 230. That is still inside the 240-pixel frame, so text that escaped would land on
    // pixels that are counted.
    constexpr int32_t kClipLeft = 10, kClipRight = 50;
    StartGUIClip(state.clip, event, state.pixelsPerPoint);
    Vector2f scroll(0.0f, 0.0f);
    PushGUIClip(state.clip, event, Rectf(float(kClipLeft), 10.0f, float(kClipRight - kClipLeft), 40.0f), scroll,
                Vector2f(0.0f, 0.0f), false, state.pixelsPerPoint);
    GUIContentRecord label;
    label.text = "WWWWWWWWWWWWWWWW";
    // White on the black clear gives the counting below the strongest contrast. Each test has its
    // own fixture object, so the change stays in this one.
    m_Label.states[kGUIStateNormal].textColor = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    GetIIMGUI()->DoLabel(state, Rectf(0, 0, 220, 30), label, m_Label);
    PopGUIClip(state.clip, event, state.pixelsPerPoint);
    EndGUIClip(state.clip, event);

    Image frame(kFrameWidth, kFrameHeight, kTexFormatRGBA32);
    EXPECT_TRUE(m_Device->ReadbackImage(frame, 0, 0, kFrameWidth, kFrameHeight, 0, 0));
    RenderTexture::SetActive(nullptr);
    m_Device->EndFrame();

    const auto* pixels = reinterpret_cast<const ColorRGBA32*>(frame.GetImageData());
    int32_t inside = 0;
    int32_t outside = 0;
    for (int32_t y = 0; y < kFrameHeight; ++y)
        for (int32_t x = 0; x < kFrameWidth; ++x)
        {
            const ColorRGBA32& p = pixels[size_t(y * kFrameWidth + x)];
            // Nearly black pixels are skipped, so faint glyph edges do not count: (19, 19, 19)
            // sums to 57 and is ignored, (20, 20, 20) sums to 60 and is counted.
            if (p.r + p.g + p.b < 60)
                continue;
            // Half open: x 10 and 49 are inside, 50 is outside. Only columns are tested, so the
            // row order of the readback does not matter here.
            if (x >= kClipLeft && x < kClipRight)
                ++inside;
            else
                ++outside;
        }
    // Without this lower bound a frame with no text at all would pass the check for stray pixels.
    EXPECT_GT(inside, 20) << "the glyphs inside the clip are drawn";
    EXPECT_EQ(outside, 0) << "nothing of the text shows beyond the clip";
}

// A button's nine-slice background and a label's image half outside a group: both are cut at the
// group's right edge by the texture-clip material, and nothing of them reaches the frame beyond.
TEST_F(GUIWindowGLESFixture, BackgroundsAndImagesAreCutAtTheClipRectangle)
{
    GUIDisplayState& state = *GetGUIDisplayState(0);
    InputEvent& event = *state.currentEvent;
    event = InputEvent(0);
    event.type = kInputEventRepaint;
    // Far outside the frame, so the button takes its normal background and not the hover one.
    event.mousePosition = Vector2f(-100.0f, -100.0f);
    RenderTexture* target = Make<RenderTexture>();
    target->SetWidth(kFrameWidth);
    target->SetHeight(kFrameHeight);
    target->SetDepthFormat(0);
    ASSERT_TRUE(target->Create());
    m_Device->BeginFrame();
    RenderTexture::SetActive(target);
    m_Device->SetViewport(RectInt{0, 0, kFrameWidth, kFrameHeight});
    const float background[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    m_Device->Clear(kGfxClearAll, background, 1.0f, 0);

    constexpr int32_t kClipLeft = 20, kClipTop = 20, kClipRight = 120, kClipBottom = 140;
    StartGUIClip(state.clip, event, state.pixelsPerPoint);
    Vector2f scroll(0.0f, 0.0f);
    PushGUIClip(state.clip, event,
                Rectf(float(kClipLeft), float(kClipTop), float(kClipRight - kClipLeft),
                      float(kClipBottom - kClipTop)),
                scroll, Vector2f(0.0f, 0.0f), false, state.pixelsPerPoint);
    GUIContentRecord button;
    // In frame coordinates the button spans x 60 to 180 and the clip ends at 120, so half of its
    // 120 columns remain. Its content is empty, which leaves just the background to draw.
    GetIIMGUI()->DoButton(state, Rectf(40, 10, 120, 30), button, m_Button,
                          GetControlID(state, 0, 0, nullptr));
    GUIStyle imageStyle;
    imageStyle.imagePosition = kGUIImageOnly;
    GUIContentRecord image;
    image.image = SkinTexture({200, 40, 40, 255}, {240, 220, 60, 255});
    GetIIMGUI()->DoLabel(state, Rectf(92, 60, 16, 16), image, imageStyle); // 8 of its 16 columns inside
    PopGUIClip(state.clip, event, state.pixelsPerPoint);
    EndGUIClip(state.clip, event);

    Image frame(kFrameWidth, kFrameHeight, kTexFormatRGBA32);
    EXPECT_TRUE(m_Device->ReadbackImage(frame, 0, 0, kFrameWidth, kFrameHeight, 0, 0));
    RenderTexture::SetActive(nullptr);
    m_Device->EndFrame();

    const auto* pixels = reinterpret_cast<const ColorRGBA32*>(frame.GetImageData());
    int32_t inside = 0;
    int32_t outside = 0;
    for (int32_t y = 0; y < kFrameHeight; ++y)
        for (int32_t x = 0; x < kFrameWidth; ++x)
        {
            const ColorRGBA32& p = pixels[size_t(y * kFrameWidth + x)];
            if (p.r + p.g + p.b == 0)
                continue;
            // The frame is read back bottom row first.
            const int32_t top = kFrameHeight - 1 - y;
            // The flip gives top = 169 - y, so the clip's first row, top 20, is y 149 and its
            // last, top 139, is y 30.
            if (x >= kClipLeft && x < kClipRight && top >= kClipTop && top < kClipBottom)
                ++inside;
            else
                ++outside;
        }
    // The button keeps 60 x 30 = 1800 pixels and the image 8 x 16 = 128, 1928 in all. The button
    // alone cannot exceed 1800, so passing 1900 takes both.
    EXPECT_GT(inside, 1800 + 100) << "the parts inside the clip are drawn";
    EXPECT_EQ(outside, 0) << "nothing of them shows beyond the clip";
    EXPECT_EQ(CompareWithGoldenImage(frame, GoldenFile("GUIClippedTexturesGLES.png")), 0);
}

// On a device without non-power-of-two textures a 12 x 10 image is stored padded to 16 x 16; the
// GUI texture drawing samples only the image's part, so its left (red) and right (blue) halves
// fill the rectangle and nothing of the padding shows.
TEST_F(GUIWindowGLESFixture, APaddedNonPowerOfTwoTextureDrawsOnlyItsImage)
{
    // Must be set before InitTexture, which settles the stored size. TearDown resets the
    // capabilities.
    GetGraphicsCaps().npotSupport = 0;
    Texture2D* texture = Make<Texture2D>();
    ASSERT_TRUE(texture->InitTexture(12, 10, kTexFormatRGBA32, 0));
    // Checks the premise: without padding the rest would pass and prove nothing about it.
    ASSERT_EQ(texture->GetDataWidth(), 16) << "padded on this device";
    std::vector<ColorRGBA32> pixels(120);
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 12; ++x)
            pixels[size_t(y * 12 + x)] =
                x < 6 ? ColorRGBA32(220, 30, 30, 255) : ColorRGBA32(30, 30, 220, 255);
    // The pixels are given in the image's own 12 x 10 layout, not the padded one.
    texture->SetPixels32(0, pixels.data(), 120);
    texture->Apply(false, false);
    // Nearest filtering keeps the red and blue edge sharp and keeps padding texels from blending
    // into the image's border. The changed setting takes effect through ApplySettings.
    texture->GetSettings().filterMode = kTexFilterNearest;
    texture->ApplySettings();

    GUIDisplayState& state = *GetGUIDisplayState(0);
    InputEvent& event = *state.currentEvent;
    event = InputEvent(0);
    event.type = kInputEventRepaint;
    RenderTexture* target = Make<RenderTexture>();
    target->SetWidth(kFrameWidth);
    target->SetHeight(kFrameHeight);
    target->SetDepthFormat(0);
    ASSERT_TRUE(target->Create());
    m_Device->BeginFrame();
    RenderTexture::SetActive(target);
    m_Device->SetViewport(RectInt{0, 0, kFrameWidth, kFrameHeight});
    const float background[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    m_Device->Clear(kGfxClearAll, background, 1.0f, 0);
    StartGUIClip(state.clip, event, state.pixelsPerPoint);
    // Ten times the image's size, so each texel covers 10 x 10 pixels and blue starts at x 100. If
    // the whole 16 x 16 store were drawn, the image would fill only 90 of the 120 columns and blue
    // would start at x 85.
    constexpr int32_t kLeft = 40, kTop = 30, kWidth = 120, kHeight = 100;
    DrawGUITexture(Rectf(float(kLeft), float(kTop), float(kWidth), float(kHeight)), texture, 0xFFFFFFFFu,
                   nullptr, -1);
    EndGUIClip(state.clip, event);
    Image frame(kFrameWidth, kFrameHeight, kTexFormatRGBA32);
    EXPECT_TRUE(m_Device->ReadbackImage(frame, 0, 0, kFrameWidth, kFrameHeight, 0, 0));
    RenderTexture::SetActive(nullptr);
    m_Device->EndFrame();

    const auto* framePixels = reinterpret_cast<const ColorRGBA32*>(frame.GetImageData());
    // Takes a row counted from the top and flips it, since the readback starts with the bottom
    // row: top 30 reads row 139.
    auto at = [&](int32_t x, int32_t top)
    { return framePixels[size_t((kFrameHeight - 1 - top) * kFrameWidth + x)]; };
    int32_t wrong = 0;
    for (int32_t top = kTop; top < kTop + kHeight; ++top)
        for (int32_t x = kLeft; x < kLeft + kWidth; ++x)
        {
            const ColorRGBA32 p = at(x, top);
            const bool left = x < kLeft + kWidth / 2;
            // The limits leave 20 levels of slack round the source values 220 and 30. A black
            // pixel fails on either side, because neither red nor blue exceeds 200.
            if (left ? !(p.r > 200 && p.b < 50) : !(p.b > 200 && p.r < 50))
                ++wrong;
        }
    EXPECT_EQ(wrong, 0) << "every pixel of the rectangle shows the image, none the padding";
    EXPECT_EQ(CompareWithGoldenImage(frame, GoldenFile("GUIPaddedTextureGLES.png")), 0);
}
} // namespace GUIWindowGLESTest
