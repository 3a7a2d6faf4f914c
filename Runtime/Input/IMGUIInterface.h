#pragma once
// IIMGUI: what the immediate-mode GUI module offers the script bindings (the module slot
// GetIIMGUI / SetIIMGUI, Runtime/Player/ModuleInterfaces.h): the GUI state of each display with
// its event filters and current event, control ids, the basic controls, windows, the clip stack,
// the built-in skin, style drawing and text measuring. GUIState holds the fields the bindings read
// and write directly; the module keeps everything else of a display (windows, clips) itself. The
// id list records (GUIIDList) are the module's, held by the behaviours and windows they belong to.
//
// Main thread only; the slot is set while the engine starts or stops.
#include <cstdint>
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Memory/DynamicArray.h"

struct GUIStyle;
struct InputEvent;
class Matrix4x4f;
class Object;
struct QorvObject;

// Shared by every display: the control-id counter and the control that has captured the mouse.
struct GUISharedState
{
    int32_t nextControlId = 1;
    int32_t hotControl = 0; // 0 for none
};

// One control of an id list: the hint it was asked with, its id, whether the tab key can focus
// it, and its rectangle ((-1, -1, -1, -1) until one is given outside layout and used events).
struct GUIIDEntry
{
    int32_t hint = 0;
    int32_t id = 0;
    bool focusable = false;
    Rectf rect{-1.0f, -1.0f, -1.0f, -1.0f};
};

// The controls of one behaviour or window in declaration order, matched by hint in every event so
// that a control keeps its id across events and frames; and the tab state of the current event.
struct GUIIDList
{
    int32_t tabState = 1; // 1 looking for the keyboard control, 2 seen it, 3 seen the one after it
    int32_t first = -1, last = -1, previous = -1, next = -1; // focusable ids, -1 for none
    bool hasFocus = false;                                   // the keyboard control is in the list
    dynamic_array<GUIIDEntry> entries{kMemEditorGui};
    int32_t position = 0; // the next entry to match
};

struct GUIState
{
    int32_t keyboardControl = 0; // 0 for none
    ColorRGBAf color{1.0f, 1.0f, 1.0f, 1.0f};
    ColorRGBAf backgroundColor{1.0f, 1.0f, 1.0f, 1.0f};
    ColorRGBAf contentColor{1.0f, 1.0f, 1.0f, 1.0f};
    bool enabled = true;
    bool changed = false;
    GUISharedState* shared = nullptr;
    InputEvent* currentEvent = nullptr;
    bool ownsCurrentEvent = false; // freed under kMemEditorGui when replaced
    int32_t guiDepth = 0;          // positive inside a GUI callback
    float pixelsPerPoint = 1.0f;
    int32_t displayIndex = 0;
};

// What a control shows, converted from the script's content: texts as UTF-8, the image's object.
struct GUIContentRecord
{
    const char* text = "";
    const char* tooltip = "";
    Object* image = nullptr;
};

// The flags of one style drawing.
struct GUIStyleDrawFlags
{
    bool isHover = false;
    bool isActive = false;
    bool on = false;
    bool hasKeyboardFocus = false;
};

// A text selection drawn with a style.
struct GUITextSelection
{
    int32_t firstPos = 0;
    int32_t lastPos = 0;
    ColorRGBAf cursorColor{0.0f, 0.0f, 0.0f, 0.0f};
    ColorRGBAf selectionColor{0.0f, 0.0f, 0.0f, 0.0f};
    bool drawSelectionAsComposition = false;
};

class IIMGUI
{
public:
    virtual ~IIMGUI() = default;

    // The state of display 0 to 7, null outside; the current one is that of the GUI pass running.
    virtual GUIState* GetGUIState(int32_t displayIndex) = 0;
    virtual GUIState& GetCurrentGUIState() = 0;

    // The event type as GUI code on the state's display sees it, for any control or for one.
    virtual int32_t FilterEventType(const GUIState& state, const InputEvent& event) = 0;
    virtual int32_t FilterEventTypeForControl(const GUIState& state, const InputEvent& event,
                                              int32_t controlID) = 0;
    // Makes event current: nothing when it already is; a previous owned event is destroyed and
    // freed under kMemEditorGui; the state does not own the new one.
    virtual void SetCurrentEvent(GUIState& state, InputEvent* event) = 0;

    // A control id; -1 in the Used event inside a pass; rect may be null.
    virtual int32_t GetControlID(GUIState& state, int32_t hint, int32_t focusType, const Rectf* rect) = 0;

    virtual void DoLabel(GUIState& state, const Rectf& position, const GUIContentRecord& content,
                         GUIStyle& style) = 0;
    virtual bool DoButton(GUIState& state, const Rectf& position, const GUIContentRecord& content,
                          GUIStyle& style, int32_t controlID) = 0;
    virtual bool DoToggle(GUIState& state, const Rectf& position, bool value, const GUIContentRecord& content,
                          GUIStyle& style, int32_t controlID) = 0;

    // Windows: the window function (a GUI.WindowFunction), the skin and the style object (whose
    // native record is style) are the script's objects, handed back to GUI.CallWindowDelegate for
    // the window's contents. (0, 0, 0, 0) when refused.
    virtual Rectf DoWindow(GUIState& state, int32_t id, const Rectf& clientRect, QorvObject* windowFunction,
                           const GUIContentRecord& title, GUIStyle& style, QorvObject* styleObject,
                           QorvObject* skin, bool forceRectOnLayout) = 0;
    virtual void DragWindow(GUIState& state, const Rectf& position) = 0;
    // False, with (0, 0, 0, 0), when the state has no window with that id.
    virtual bool GetWindowRect(GUIState& state, int32_t id, Rectf& rect) = 0;
    virtual void MoveWindow(GUIState& state, int32_t id, const Rectf& rect) = 0;

    virtual void GUIClipPush(GUIState& state, const Rectf& screenRect, const Vector2f& scrollOffset,
                             const Vector2f& renderOffset, bool resetOffset) = 0;
    virtual void GUIClipPop(GUIState& state) = 0;
    virtual void GUIClipSetMatrix(GUIState& state, const Matrix4x4f& matrix) = 0;

    // The built-in skin (number 0 is the one the bindings ask for), loaded on first use.
    virtual Object* GetBuiltinSkin(int32_t number) = 0;

    virtual void DrawStyle(GUIState& state, GUIStyle& style, const Rectf& position,
                           const GUIContentRecord& content, const GUIStyleDrawFlags& flags) = 0;
    virtual void DrawStyleForControl(GUIState& state, GUIStyle& style, const Rectf& position,
                                     const GUIContentRecord& content, int32_t controlID, bool on) = 0;
    virtual void DrawCursor(GUIState& state, GUIStyle& style, const Rectf& position,
                            const GUIContentRecord& content, int32_t index,
                            const ColorRGBAf& cursorColor) = 0;
    virtual void DrawWithTextSelection(GUIState& state, GUIStyle& style, const Rectf& position,
                                       const GUIContentRecord& content, const GUIStyleDrawFlags& flags,
                                       const GUITextSelection& selection) = 0;
    // text is UTF-16; count code units.
    virtual void SetMouseTooltip(GUIState& state, const char16_t* text, int32_t count) = 0;
    virtual float GetCursorFlashOffset() = 0;

    virtual Vector2f GetCursorPixelPosition(GUIStyle& style, const Rectf& position,
                                            const GUIContentRecord& content, int32_t index) = 0;
    virtual int32_t GetCursorStringIndex(GUIStyle& style, const Rectf& position,
                                         const GUIContentRecord& content, const Vector2f& pixelPosition) = 0;
    virtual int32_t GetNumCharactersThatFitWithinWidth(GUIStyle& style, const char16_t* text, int32_t count,
                                                       float width) = 0;
    virtual Vector2f CalcSize(GUIStyle& style, const GUIContentRecord& content) = 0;
    virtual Vector2f CalcSizeWithConstraints(GUIStyle& style, const GUIContentRecord& content,
                                             const Vector2f& constraints) = 0;
    virtual float CalcHeight(GUIStyle& style, const GUIContentRecord& content, float width) = 0;
    virtual void CalcMinMaxWidth(GUIStyle& style, const GUIContentRecord& content, float& minWidth,
                                 float& maxWidth) = 0;
    virtual float GetLineHeight(GUIStyle& style) = 0;
    // The font of styles without one; null for the built-in default.
    virtual void SetDefaultFont(Object* font) = 0;
};
