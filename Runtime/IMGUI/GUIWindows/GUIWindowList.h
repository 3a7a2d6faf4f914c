#pragma once
// The windows of one display without their script side: the records declared by "OnGUI" (id,
// rectangle, depth, used and moved flags, the declaring GUI matrix), kept front to back, the
// focused id, the modal window kept apart, and the window whose function runs. It answers the
// declaration (the rectangle the window takes), moves and rectangle queries, brings a clicked
// window to the front with the focus, drops the windows a layout pass finds undeclared, and
// drags a window's rectangle under its matrix. Running the window functions is the dispatcher's.
//
// Invariant: no id appears twice among the array and the modal window.
//
// Thread rules: main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "Runtime/Input/IMGUIInterface.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"

constexpr const char* kGUIWindowInWindowMessage =
    "GUI Error: You called GUI.Window inside a another window's function. Ensure to call it in a OnGUI code "
    "path.";
constexpr const char* kGUITwoModalWindowsMessage = "You cannot show two modal windows at once";
constexpr const char* kGUIModalWindowsAtOnceMessage =
    "Attempting to show modal windows at once; the newer windows will not be modal";

struct GUIStyle;

constexpr int32_t kGUIWindowNoHandle = -1;

struct GUIWindowRecord
{
    GUIWindowRecord() = default;
    GUIWindowRecord(const GUIWindowRecord&) = delete;
    GUIWindowRecord& operator=(const GUIWindowRecord&) = delete;
    // Lets go of the script objects still held (GUIWindows.cpp).
    ~GUIWindowRecord();

    int32_t id = 0;
    GUIIDList idList;
    Rectf rect{0.0f, 0.0f, 0.0f, 0.0f};
    int32_t depth = -1; // -1 new or freshly focused; else the index after the last sort
    bool used = false;  // declared in this frame's layout
    bool moved = false; // the rectangle changed natively since the last declaration
    bool forceRect = false;
    int32_t running = 0; // runs of the window's function under way (nested events nest them)
    Matrix4x4f matrix = Matrix4x4f::identity;

    // What the declaring "OnGUI" handed over: the title, the GUI colours and enabled flag, and the
    // script's window function, skin and style, held from the declaration to the end of the event
    // (kGUIWindowNoHandle when not held). style is the native record of the style object; it is
    // used only while styleHandle is held.
    std::string titleText;
    std::string titleTooltip;
    int32_t titleImage = 0; // instance id
    ColorRGBAf color{1.0f, 1.0f, 1.0f, 1.0f};
    ColorRGBAf backgroundColor{1.0f, 1.0f, 1.0f, 1.0f};
    ColorRGBAf contentColor{1.0f, 1.0f, 1.0f, 1.0f};
    bool enabled = true;
    int32_t functionHandle = kGUIWindowNoHandle;
    int32_t skinHandle = kGUIWindowNoHandle;
    int32_t styleHandle = kGUIWindowNoHandle;
    GUIStyle* style = nullptr;
};

class GUIWindowList
{
public:
    // The declaration of a window: its rectangle, (0, 0, 0, 0) with an error inside another
    // window's function. A moved window keeps its rectangle once.
    Rectf Declare(int32_t id, const Rectf& clientRect, const Matrix4x4f& matrix, bool forceRect,
                  bool isModal);
    // In the array, then as the modal window; null for none.
    GUIWindowRecord* Find(int32_t id);
    // False with (0, 0, 0, 0) for an id without a window.
    bool GetWindowRect(int32_t id, Rectf& rect);
    void MoveWindow(int32_t id, const Rectf& rect);

    // The modal window when the absolute mouse is inside it, else the front-most window whose
    // rectangle holds the mouse under the window's matrix; null for none.
    GUIWindowRecord* FindUnderMouse(const Vector2f& absoluteMouse);
    // A mouse down on a window (or on none): the focus goes to it and it comes to the front.
    void Focus(GUIWindowRecord* window);
    void SortIfNeeded();

    // A layout pass: BeginLayout clears the used flags; EndLayout drops the windows not declared
    // since, and the focus when its window went.
    void BeginLayout();
    void EndLayout();

    // Dragging the current window: a press inside dragRect starts it (true: the caller makes the
    // control hot and uses the event), a drag moves the rectangle.
    bool BeginDrag(const Rectf& dragRect, const Vector2f& localMouse, const Vector2f& absoluteMouse);
    void Drag(const Vector2f& absoluteMouse);

    int32_t GetFocusedID() const { return m_FocusedID; }
    GUIWindowRecord* GetModal() { return m_Modal.get(); }
    const std::vector<std::unique_ptr<GUIWindowRecord>>& GetWindows() const { return m_Windows; }
    // The window with the focused id in the array or as the modal window; null for none.
    GUIWindowRecord* GetFocused() { return m_FocusedID != -1 ? Find(m_FocusedID) : nullptr; }
    // The window whose function runs, null outside.
    GUIWindowRecord* current = nullptr;

private:
    std::vector<std::unique_ptr<GUIWindowRecord>> m_Windows; // front to back after a sort
    std::unique_ptr<GUIWindowRecord> m_Modal;
    int32_t m_FocusedID = -1;
    bool m_NeedsSort = false;
    Vector2f m_DragStart{0.0f, 0.0f};
    Vector2f m_DragSize{0.0f, 0.0f};
};
