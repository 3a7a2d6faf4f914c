/*
 * Holds a reference to one module and answers each call with that module's own result, keeping no
 * cache or count of its own. A derived class overrides a method, does its extra work and calls the
 * same method on m_Module, as RecordingIMGUI does for labels and style drawing. Such an override
 * sees only calls made through this object: when the module calls one of its own methods directly,
 * the override does not run.
 */
#pragma once
// An immediate-mode GUI module that hands every call on to another module: the base of test
// recorders, which override the calls they record and keep the rest as the module answers them.
#include <cstdint>
#include "Runtime/Input/IMGUIInterface.h"
#include "Runtime/Math/Matrix4x4f.h"

// The forwards are marked override, so a signature changed in IIMGUI stops the build here. A
// method added there with a default body would still compile without a forward, and its callers
// would get that default instead of the module's answer.
class ForwardingIMGUI : public IIMGUI
{
public:
    // The module is borrowed and has to outlive this object. It must not lead back to this object,
    // or a forwarded call would recurse without end.
    explicit ForwardingIMGUI(IIMGUI& module) : m_Module(module) {}

    GUIState* GetGUIState(int32_t displayIndex) override { return m_Module.GetGUIState(displayIndex); }
    GUIState& GetCurrentGUIState() override { return m_Module.GetCurrentGUIState(); }
    int32_t FilterEventType(const GUIState& state, const InputEvent& event) override
    {
        return m_Module.FilterEventType(state, event);
    }
    int32_t FilterEventTypeForControl(const GUIState& state, const InputEvent& event,
                                      int32_t controlID) override
    {
        return m_Module.FilterEventTypeForControl(state, event, controlID);
    }
    // The same state object goes through, so what the module changes in it is visible to an
    // override afterwards; RecordingIMGUI compares the event and its ownership flag before and
    // after the call.
    void SetCurrentEvent(GUIState& state, InputEvent* event) override
    {
        m_Module.SetCurrentEvent(state, event);
    }
    // rect is handed on as a pointer without being read, so a null one reaches the module as null.
    int32_t GetControlID(GUIState& state, int32_t hint, int32_t focusType, const Rectf* rect) override
    {
        return m_Module.GetControlID(state, hint, focusType, rect);
    }
    void DoLabel(GUIState& state, const Rectf& position, const GUIContentRecord& content,
                 GUIStyle& style) override
    {
        m_Module.DoLabel(state, position, content, style);
    }
    bool DoButton(GUIState& state, const Rectf& position, const GUIContentRecord& content, GUIStyle& style,
                  int32_t controlID) override
    {
        return m_Module.DoButton(state, position, content, style, controlID);
    }
    bool DoToggle(GUIState& state, const Rectf& position, bool value, const GUIContentRecord& content,
                  GUIStyle& style, int32_t controlID) override
    {
        return m_Module.DoToggle(state, position, value, content, style, controlID);
    }
    Rectf DoWindow(GUIState& state, int32_t id, const Rectf& clientRect, QorvObject* windowFunction,
                   const GUIContentRecord& title, GUIStyle& style, QorvObject* styleObject, QorvObject* skin,
                   bool forceRectOnLayout) override
    {
        return m_Module.DoWindow(state, id, clientRect, windowFunction, title, style, styleObject, skin,
                                 forceRectOnLayout);
    }
    void DragWindow(GUIState& state, const Rectf& position) override { m_Module.DragWindow(state, position); }
    // rect is the caller's own variable, so whatever the module writes goes straight into it.
    bool GetWindowRect(GUIState& state, int32_t id, Rectf& rect) override
    {
        return m_Module.GetWindowRect(state, id, rect);
    }
    void MoveWindow(GUIState& state, int32_t id, const Rectf& rect) override
    {
        m_Module.MoveWindow(state, id, rect);
    }
    // Push and pop are forwarded separately and not counted here, so an override has to let both
    // through, or neither, to keep the module's clip stack paired.
    void GUIClipPush(GUIState& state, const Rectf& screenRect, const Vector2f& scrollOffset,
                     const Vector2f& renderOffset, bool resetOffset) override
    {
        m_Module.GUIClipPush(state, screenRect, scrollOffset, renderOffset, resetOffset);
    }
    void GUIClipPop(GUIState& state) override { m_Module.GUIClipPop(state); }
    void GUIClipSetMatrix(GUIState& state, const Matrix4x4f& matrix) override
    {
        m_Module.GUIClipSetMatrix(state, matrix);
    }
    // RecordingIMGUI answers number 0 with the test's skin when one is set and leaves other
    // numbers to the module.
    Object* GetBuiltinSkin(int32_t number) override { return m_Module.GetBuiltinSkin(number); }
    void DrawStyle(GUIState& state, GUIStyle& style, const Rectf& position, const GUIContentRecord& content,
                   const GUIStyleDrawFlags& flags) override
    {
        m_Module.DrawStyle(state, style, position, content, flags);
    }
    // Forwarded as a call of its own, not turned into DrawStyle with flags, so a recorder can tell
    // the two apart: RecordingIMGUI notes them as "DrawForControl" and "Draw".
    void DrawStyleForControl(GUIState& state, GUIStyle& style, const Rectf& position,
                             const GUIContentRecord& content, int32_t controlID, bool on) override
    {
        m_Module.DrawStyleForControl(state, style, position, content, controlID, on);
    }
    void DrawCursor(GUIState& state, GUIStyle& style, const Rectf& position, const GUIContentRecord& content,
                    int32_t index, const ColorRGBAf& cursorColor) override
    {
        m_Module.DrawCursor(state, style, position, content, index, cursorColor);
    }
    void DrawWithTextSelection(GUIState& state, GUIStyle& style, const Rectf& position,
                               const GUIContentRecord& content, const GUIStyleDrawFlags& flags,
                               const GUITextSelection& selection) override
    {
        m_Module.DrawWithTextSelection(state, style, position, content, flags, selection);
    }
    // count travels with text and no terminator is looked for here, so an override that reads text
    // has to stay within count.
    void SetMouseTooltip(GUIState& state, const char16_t* text, int32_t count) override
    {
        m_Module.SetMouseTooltip(state, text, count);
    }
    float GetCursorFlashOffset() override { return m_Module.GetCursorFlashOffset(); }
    Vector2f GetCursorPixelPosition(GUIStyle& style, const Rectf& position, const GUIContentRecord& content,
                                    int32_t index) override
    {
        return m_Module.GetCursorPixelPosition(style, position, content, index);
    }
    int32_t GetCursorStringIndex(GUIStyle& style, const Rectf& position, const GUIContentRecord& content,
                                 const Vector2f& pixelPosition) override
    {
        return m_Module.GetCursorStringIndex(style, position, content, pixelPosition);
    }
    int32_t GetNumCharactersThatFitWithinWidth(GUIStyle& style, const char16_t* text, int32_t count,
                                               float width) override
    {
        return m_Module.GetNumCharactersThatFitWithinWidth(style, text, count, width);
    }
    Vector2f CalcSize(GUIStyle& style, const GUIContentRecord& content) override
    {
        return m_Module.CalcSize(style, content);
    }
    Vector2f CalcSizeWithConstraints(GUIStyle& style, const GUIContentRecord& content,
                                     const Vector2f& constraints) override
    {
        return m_Module.CalcSizeWithConstraints(style, content, constraints);
    }
    float CalcHeight(GUIStyle& style, const GUIContentRecord& content, float width) override
    {
        return m_Module.CalcHeight(style, content, width);
    }
    void CalcMinMaxWidth(GUIStyle& style, const GUIContentRecord& content, float& minWidth,
                         float& maxWidth) override
    {
        m_Module.CalcMinMaxWidth(style, content, minWidth, maxWidth);
    }
    float GetLineHeight(GUIStyle& style) override { return m_Module.GetLineHeight(style); }
    void SetDefaultFont(Object* font) override { m_Module.SetDefaultFont(font); }

protected:
    // Protected so that overrides can call the module directly. Being a reference, it cannot be
    // pointed at another module later, and it leaves the class without copy assignment.
    IIMGUI& m_Module;
};
