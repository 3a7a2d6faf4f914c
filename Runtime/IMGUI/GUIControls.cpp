/*
 * Turns a display's current event into the behaviour of labels, buttons and toggles. A button or
 * toggle branches on the type GetEventTypeForControl gives it: a repaint goes through
 * DrawGUIStyleWithControlId to the caller's drawer, other types go to GUIButtonEvent. A press and
 * its release arrive in separate calls and are linked by the hot control in the shared state, so
 * the caller must pass the same id for both. The default skin lookup at the end keeps its own
 * small cache.
 */
#include "Runtime/IMGUI/GUIControls.h"
#include "Runtime/Cil/CilBehaviour.h"
#include "Runtime/Managers/BuiltinResourceManager.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Utilities/UTF16String.h"

namespace
{
bool Contains(const Rectf& r, const Vector2f& p)
{
    // The right and bottom edges lie outside: with x 10 and width 20, 10 is inside and 30 is not,
    // so two adjoining rectangles do not both claim the point on their border.
    return r.x <= p.x && p.x < r.x + r.width && r.y <= p.y && p.y < r.y + r.height;
}

bool HasTooltip(const GUIContentRecord& content)
{
    return content.tooltip != nullptr && content.tooltip[0] != '\0';
}

std::u16string Tooltip(const GUIContentRecord& content)
{
    const UTF16String units(content.tooltip);
    return std::u16string(reinterpret_cast<const char16_t*>(units.GetUnits()), size_t(units.GetLength()));
}

int32_t& HotControl(GUIDisplayState& state)
{
    // CreateGUIStates gives the displays one common shared state, so a control held on one display
    // counts as hot on the others too.
    return state.shared->hotControl;
}

void UseEvent(GUIDisplayState& state)
{
    state.currentEvent->type = kInputEventUsed;
}
} // namespace

bool GUIButtonEvent(GUIDisplayState& state, const Rectf& rect, int32_t id)
{
    InputEvent& event = *state.currentEvent;
    switch (GetEventTypeForControl(state, event, id))
    {
    case kInputEventMouseDown:
        if (Contains(rect, event.mousePosition))
        {
            HotControl(state) = id;
            UseEvent(state);
        }
        return false;
    case kInputEventMouseDrag:
        if (HotControl(state) == id)
            UseEvent(state);
        return false;
    case kInputEventMouseUp:
        if (HotControl(state) != id)
            return false;
        // Cleared before the position test, so a release outside the rectangle also lets go of the
        // control. Otherwise it would stay hot and keep filtering what other controls receive.
        HotControl(state) = 0;
        UseEvent(state);
        if (!Contains(rect, event.mousePosition))
            return false;
        state.changed = true;
        return true;
    case kInputEventKeyDown:
        if (event.character != 32 || state.keyboardControl != id)
            return false;
        UseEvent(state);
        state.changed = true;
        return true;
    default:
        return false;
    }
}

GUIStyleDrawFlags GUIControlDrawFlags(GUIDisplayState& state, const Rectf& rect, int32_t id, bool on,
                                      bool& mayShowTooltip)
{
    const int32_t hot = HotControl(state);
    const bool inside = Contains(rect, state.currentEvent->mousePosition);
    GUIStyleDrawFlags flags;
    flags.on = on;
    mayShowTooltip = false;
    // The mouse-over flag is set even while another control is hot, hover and tooltip are not:
    // with the mouse over control 5 and control 9 hot, mouseOver becomes 1 but isHover stays
    // false.
    if (inside && state.clip.mouseInsideClip != 0)
    {
        state.mouseOver = 1;
        flags.isHover = hot == 0 || hot == id;
        mayShowTooltip = flags.isHover;
    }
    flags.isActive = inside && state.enabled && hot == id;
    flags.hasKeyboardFocus = state.keyboardControl == id && state.enabled && state.keyboardFocusAllowed != 0;
    return flags;
}

void DrawGUIStyleWithControlId(GUIDisplayState& state, GUIStyle& style, const Rectf& rect,
                               const GUIContentRecord& content, int32_t id, bool on, GUIStyleDrawer draw)
{
    bool mayShowTooltip = false;
    const GUIStyleDrawFlags flags = GUIControlDrawFlags(state, rect, id, on, mayShowTooltip);
    if (draw != nullptr)
        draw(state, style, rect, content, flags);
    if (!HasTooltip(content))
        return;
    // Being hot is enough, so a held control keeps showing its tooltip after the mouse has been
    // dragged off it.
    if (HotControl(state) == id || mayShowTooltip)
        state.mouseTooltip = Tooltip(content);
    if (flags.hasKeyboardFocus)
        state.keyboardTooltip = Tooltip(content);
}

void DoGUILabel(GUIDisplayState& state, const Rectf& rect, const GUIContentRecord& content, GUIStyle& style,
                GUIStyleDrawer draw)
{
    // A label has no id, so the type is read straight from the event and neither the hot control
    // nor the enabled flag filters it.
    if (state.currentEvent->type != kInputEventRepaint)
        return;
    if (draw != nullptr)
        draw(state, style, rect, content, GUIStyleDrawFlags());
    const Vector2f mouse = state.currentEvent->mousePosition;
    if (HasTooltip(content) && Contains(rect, mouse) && Contains(state.clip.visibleRect, mouse))
        state.mouseTooltip = Tooltip(content);
}

bool DoGUIButton(GUIDisplayState& state, const Rectf& rect, const GUIContentRecord& content, GUIStyle& style,
                 int32_t id, GUIStyleDrawer draw)
{
    if (GetEventTypeForControl(state, *state.currentEvent, id) == kInputEventRepaint)
    {
        DrawGUIStyleWithControlId(state, style, rect, content, id, false, draw);
        return false;
    }
    return GUIButtonEvent(state, rect, id);
}

bool DoGUIToggle(GUIDisplayState& state, const Rectf& rect, bool value, const GUIContentRecord& content,
                 GUIStyle& style, int32_t id, GUIStyleDrawer draw)
{
    if (GetEventTypeForControl(state, *state.currentEvent, id) == kInputEventRepaint)
    {
        DrawGUIStyleWithControlId(state, style, rect, content, id, value, draw);
        return value;
    }
    return GUIButtonEvent(state, rect, id) ? !value : value;
}

namespace
{
int32_t s_DefaultSkin = 0; // instance id of skin mode 0
bool s_DefaultSkinMissing = false;
} // namespace

Object* GetDefaultGUISkin(int32_t skinMode)
{
    if (skinMode != 0)
        return nullptr;
    // An id that no longer resolves falls through to a new lookup, so no pointer to a destroyed
    // skin is kept.
    if (Object* kept = s_DefaultSkin != 0 ? Object::IDToPointer(s_DefaultSkin) : nullptr)
        return kept;
    BuiltinResourceManager* resources = GetBuiltinResourceManager();
    // Returning because the resources are not ready leaves the missing flag alone, so a later
    // request tries again. The flag is set by a lookup that ran and found nothing.
    if (s_DefaultSkinMissing || resources == nullptr || !resources->IsReady())
        return nullptr;
    CilBehaviour* skin = resources->GetResource<CilBehaviour>(kGUIDefaultSkinResource);
    s_DefaultSkin = skin != nullptr ? skin->GetInstanceID() : 0;
    s_DefaultSkinMissing = skin == nullptr;
    return skin;
}

void ResetDefaultGUISkin()
{
    s_DefaultSkin = 0;
    s_DefaultSkinMissing = false;
}
