#pragma once
// A stand-in of the immediate-mode GUI module's controls, windows, style drawing and measuring for
// the script bindings' tests (the GUI state, ids, event filters and clips are the module's own,
// Runtime/IMGUI), installed in the module slot
// (SetIIMGUI) for the fake's lifetime. It keeps eight display states sharing one control-id
// counter and hot control, filters event types, keeps the current event, hands out control ids
// (from the counter outside a pass; from an id list inside BeginPass / EndPass, -1 in the Used
// event), keeps windows and a clip stack, and records every control, drawing and measuring call.
// Measurements and control results come from the answer table `answers`.
//
//   FakeIMGUI gui;
//   gui.BeginPass(0);                       // as the engine does around a GUI callback
//   gui.answers.lineHeight = 12.5f;
//
// Main thread only, like the module slot.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Input/IMGUIInterface.h"
#include "Runtime/Input/InputEvent.h"

class FakeIMGUI : public IIMGUI
{
public:
    static constexpr int32_t kDisplayCount = 8;

    // What the measuring and control calls answer.
    struct Answers
    {
        float lineHeight = 0.0f;
        Vector2f size{0.0f, 0.0f};
        float height = 0.0f;
        float minWidth = 0.0f;
        float maxWidth = 0.0f;
        Vector2f cursorPixelPosition{0.0f, 0.0f};
        int32_t cursorStringIndex = 0;
        int32_t charactersThatFit = 0;
        bool button = false;
        float cursorFlashOffset = 0.0f;
        Object* builtinSkin = nullptr;
    };

    // One recorded call: its name, the rectangle, the content's text and the control id.
    struct Call
    {
        std::string name;
        Rectf position;
        std::string text;
        int32_t controlID = 0;
        GUIStyleDrawFlags flags;
    };

    struct Window
    {
        Rectf rect;
        bool moved = false;
    };

    FakeIMGUI();
    ~FakeIMGUI() override;
    FakeIMGUI(const FakeIMGUI&) = delete;
    FakeIMGUI& operator=(const FakeIMGUI&) = delete;

    // A GUI callback on the display: its state becomes current, the depth rises, ids come from the
    // display's id list (its position back at the start).
    void BeginPass(int32_t displayIndex);
    void EndPass();

    GUIState* GetGUIState(int32_t displayIndex) override;
    GUIState& GetCurrentGUIState() override;
    int32_t FilterEventType(const GUIState& state, const InputEvent& event) override;
    int32_t FilterEventTypeForControl(const GUIState& state, const InputEvent& event,
                                      int32_t controlID) override;
    void SetCurrentEvent(GUIState& state, InputEvent* event) override;
    int32_t GetControlID(GUIState& state, int32_t hint, int32_t focusType, const Rectf* rect) override;
    void DoLabel(GUIState& state, const Rectf& position, const GUIContentRecord& content,
                 GUIStyle& style) override;
    bool DoButton(GUIState& state, const Rectf& position, const GUIContentRecord& content, GUIStyle& style,
                  int32_t controlID) override;
    bool DoToggle(GUIState& state, const Rectf& position, bool value, const GUIContentRecord& content,
                  GUIStyle& style, int32_t controlID) override;
    Rectf DoWindow(GUIState& state, int32_t id, const Rectf& clientRect, QorvObject* windowFunction,
                   const GUIContentRecord& title, GUIStyle& style, QorvObject* styleObject, QorvObject* skin,
                   bool forceRectOnLayout) override;
    void DragWindow(GUIState& state, const Rectf& position) override;
    bool GetWindowRect(GUIState& state, int32_t id, Rectf& rect) override;
    void MoveWindow(GUIState& state, int32_t id, const Rectf& rect) override;
    void GUIClipPush(GUIState& state, const Rectf& screenRect, const Vector2f& scrollOffset,
                     const Vector2f& renderOffset, bool resetOffset) override;
    void GUIClipPop(GUIState& state) override;
    void GUIClipSetMatrix(GUIState& state, const Matrix4x4f& matrix) override;
    Object* GetBuiltinSkin(int32_t number) override;
    void DrawStyle(GUIState& state, GUIStyle& style, const Rectf& position, const GUIContentRecord& content,
                   const GUIStyleDrawFlags& flags) override;
    void DrawStyleForControl(GUIState& state, GUIStyle& style, const Rectf& position,
                             const GUIContentRecord& content, int32_t controlID, bool on) override;
    void DrawCursor(GUIState& state, GUIStyle& style, const Rectf& position, const GUIContentRecord& content,
                    int32_t index, const ColorRGBAf& cursorColor) override;
    void DrawWithTextSelection(GUIState& state, GUIStyle& style, const Rectf& position,
                               const GUIContentRecord& content, const GUIStyleDrawFlags& flags,
                               const GUITextSelection& selection) override;
    void SetMouseTooltip(GUIState& state, const char16_t* text, int32_t count) override;
    float GetCursorFlashOffset() override { return answers.cursorFlashOffset; }
    Vector2f GetCursorPixelPosition(GUIStyle& style, const Rectf& position, const GUIContentRecord& content,
                                    int32_t index) override;
    int32_t GetCursorStringIndex(GUIStyle& style, const Rectf& position, const GUIContentRecord& content,
                                 const Vector2f& pixelPosition) override;
    int32_t GetNumCharactersThatFitWithinWidth(GUIStyle& style, const char16_t* text, int32_t count,
                                               float width) override;
    Vector2f CalcSize(GUIStyle& style, const GUIContentRecord& content) override;
    Vector2f CalcSizeWithConstraints(GUIStyle& style, const GUIContentRecord& content,
                                     const Vector2f& constraints) override;
    float CalcHeight(GUIStyle& style, const GUIContentRecord& content, float width) override;
    void CalcMinMaxWidth(GUIStyle& style, const GUIContentRecord& content, float& minWidth,
                         float& maxWidth) override;
    float GetLineHeight(GUIStyle& style) override;
    void SetDefaultFont(Object* font) override { defaultFont = font; }

    Answers answers;
    std::vector<Call> calls;
    std::map<int32_t, Window> windows;       // the current display's windows, by id
    std::vector<Rectf> clips;                // above the base entry
    std::vector<Vector2f> clipScrollOffsets; // the scroll offset of each entry of clips
    // When set, CalcHeight answers it for the width instead of answers.height.
    std::function<float(float width)> heightForWidth;
    std::u16string mouseTooltip;
    Object* defaultFont = nullptr;
    int32_t matrixSets = 0;
    // Runs for a window's contents, as the engine's window code calls GUI.CallWindowDelegate.
    std::function<void(int32_t id, QorvObject* windowFunction, QorvObject* skin)> windowContents;
    int32_t freedEvents = 0; // owned events SetCurrentEvent freed

private:
    struct IDEntry
    {
        int32_t hint;
        int32_t id;
    };
    struct Display
    {
        GUIState state;
        bool mouseInside = true;
        std::vector<IDEntry> ids;
        size_t position = 0;
        bool inPass = false;
    };

    Display m_Displays[kDisplayCount];
    GUISharedState m_Shared;
    int32_t m_Current = 0;
    int32_t m_CurrentWindow = -1; // the window whose function runs, -1 for none
    Vector2f m_DragStart{0.0f, 0.0f};
    Rectf m_DragWindowStart;
    // The slot holds this fake for its lifetime.
    ScopedEngineService<IIMGUI*> m_Slot{&EngineServices::imgui, this};
};
