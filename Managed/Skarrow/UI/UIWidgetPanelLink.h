#pragma once
// How a widget reaches the panel that draws it: a table of calls, by default the one of UIPanel
// (UIPanel.cpp). A test may install a table of its own in its place. The table holds plain
// functions, never managed objects.
#include <cstdint>
#include "Runtime/Math/Matrix4x4f.h"
#include "Skarrow/UIRect.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Transform.h"

namespace SkarrowUIPanelLink
{
struct Calls
{
    // The panel on the transform or its nearest ancestor; with createIfMissing a panel may be
    // made for the topmost ancestor. Null when there is none.
    Skarrow_UIRect_t* (*find)(VexelEngine_Transform_t* transform, bool createIfMissing, int32_t layer);
    // Inserts the widget at its place in the panel's list ordered by UIWidget.PanelCompareFunc.
    void (*addWidget)(Skarrow_UIRect_t* panel, Skarrow_UIWidget_t* widget);
    void (*removeWidget)(Skarrow_UIRect_t* panel, Skarrow_UIWidget_t* widget);
    void (*sortWidgets)(Skarrow_UIRect_t* panel);
    void (*rebuildAllDrawCalls)(Skarrow_UIRect_t* panel);
    // Whether the widget lies in the panel's visible area.
    bool (*isVisible)(Skarrow_UIRect_t* panel, Skarrow_UIWidget_t* widget);
    bool (*hasCumulativeClipping)(Skarrow_UIRect_t* panel);
    bool (*widgetsAreStatic)(Skarrow_UIRect_t* panel);
    bool (*generateNormals)(Skarrow_UIRect_t* panel);
    int32_t (*depth)(Skarrow_UIRect_t* panel);
    // The panel's world-to-local matrix.
    Matrix4x4f (*worldToLocal)(Skarrow_UIRect_t* panel);
    // A widget asks for its geometry to be written again (its draw call is dirty).
    void (*refill)(Skarrow_UIRect_t* panel, Skarrow_UIWidget_t* widget);
    // The panel on exactly that object, or null.
    Skarrow_UIRect_t* (*panelOn)(VexelEngine_Transform_t* transform);
    // Sets the panel's depth, which re-sorts the panels.
    void (*setDepth)(Skarrow_UIRect_t* panel, int32_t depth);
    // The panel's clipping mode; 0 when the panel does not clip.
    int32_t (*clipping)(Skarrow_UIRect_t* panel);
    // The live panels in depth order (UIPanel.list); the list may change between calls.
    int32_t (*panelCount)();
    Skarrow_UIRect_t* (*panelAt)(int32_t index);
};

// The calls of UIPanel.
const Calls& PanelCalls();
// Null puts UIPanel's calls back. The table must outlive its installation.
void Install(const Calls* calls);
const Calls* Installed();
} // namespace SkarrowUIPanelLink
