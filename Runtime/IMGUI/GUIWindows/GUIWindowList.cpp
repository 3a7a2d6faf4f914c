/*
 * Keeps the GUI windows between events: ordinary ones in a list ordered by depth, front first, and
 * at most one modal window in its own slot. A layout pass runs BeginLayout, then a Declare for
 * each live window, then EndLayout, which drops windows that were not declared. MoveWindow and
 * Drag change a stored rectangle and flag it, so the next Declare returns it instead of the
 * caller's. Declare, BeginDrag and Drag depend on current, the window whose function is running.
 */
#include "Runtime/IMGUI/GUIWindows/GUIWindowList.h"
#include <algorithm>
#include "Runtime/Logging/LogAssert.h"

namespace
{
// The right and bottom edges are outside, so windows that touch never both claim a point, and an
// empty rectangle contains nothing.
bool Contains(const Rectf& r, const Vector2f& p)
{
    return r.x <= p.x && p.x < r.x + r.width && r.y <= p.y && p.y < r.y + r.height;
}

Vector2f Transformed(const Matrix4x4f& m, const Vector2f& p)
{
    const Vector3f q = m.MultiplyPoint3(Vector3f(p.x, p.y, 0.0f));
    return Vector2f(q.x, q.y);
}
} // namespace

// The list keeps ownership. Records are held by unique_ptr, so the pointer survives sorting and
// growth of the list, but not an EndLayout that drops the window.
GUIWindowRecord* GUIWindowList::Find(int32_t id)
{
    for (const std::unique_ptr<GUIWindowRecord>& window : m_Windows)
        if (window->id == id)
            return window.get();
    return m_Modal != nullptr && m_Modal->id == id ? m_Modal.get() : nullptr;
}

Rectf GUIWindowList::Declare(int32_t id, const Rectf& clientRect, const Matrix4x4f& matrix, bool forceRect,
                             bool isModal)
{
    if (current != nullptr)
    {
        SK_LOG_ERROR(kGUIWindowInWindowMessage);
        return Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    }
    GUIWindowRecord* window = Find(id);
    if (window == nullptr)
    {
        // A second new modal window gets its own rectangle back but no record is made for it.
        if (isModal && m_Modal != nullptr)
        {
            SK_LOG_ERROR(kGUITwoModalWindowsMessage);
            return clientRect;
        }
        auto made = std::make_unique<GUIWindowRecord>();
        made->id = id;
        // Taken before the move; moving the unique_ptr doesn't relocate the record.
        window = made.get();
        if (isModal)
            m_Modal = std::move(made);
        else
        {
            m_Windows.push_back(std::move(made));
            m_NeedsSort = true;
        }
    }
    else if (isModal && window != m_Modal.get())
    {
        if (m_Modal == nullptr)
        {
            // The existing record is promoted, keeping its state, and its emptied list slot is
            // erased. When the modal slot is occupied, the window stays ordinary and is still
            // updated below.
            auto it = std::find_if(m_Windows.begin(), m_Windows.end(),
                                   [window](const std::unique_ptr<GUIWindowRecord>& w)
                                   { return w.get() == window; });
            m_Modal = std::move(*it);
            m_Windows.erase(it);
            m_NeedsSort = true;
        }
        else
            SK_LOG_ERROR(kGUIModalWindowsAtOnceMessage);
    }
    // A move wins over the caller's rectangle once. After MoveWindow to x 50, a Declare passing x
    // 10 returns 50 and clears the flag; the next Declare follows the caller again.
    if (window->moved)
        window->moved = false;
    else
        window->rect = clientRect;
    window->used = true;
    window->matrix = matrix;
    window->forceRect = forceRect;
    return window->rect;
}

bool GUIWindowList::GetWindowRect(int32_t id, Rectf& rect)
{
    const GUIWindowRecord* window = Find(id);
    rect = window != nullptr ? window->rect : Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    return window != nullptr;
}

void GUIWindowList::MoveWindow(int32_t id, const Rectf& rect)
{
    GUIWindowRecord* window = Find(id);
    if (window == nullptr)
        return;
    const Rectf& old = window->rect;
    // An unchanged rectangle must not set moved, or the next Declare would ignore the caller's.
    if (old.x == rect.x && old.y == rect.y && old.width == rect.width && old.height == rect.height)
        return;
    window->rect = rect;
    window->moved = true;
}

GUIWindowRecord* GUIWindowList::FindUnderMouse(const Vector2f& absoluteMouse)
{
    if (m_Modal != nullptr && Contains(m_Modal->rect, absoluteMouse))
        return m_Modal.get();
    for (const std::unique_ptr<GUIWindowRecord>& window : m_Windows)
    {
        Matrix4x4f inverse;
        // Mouse positions are absolute while rectangles are in the space before the window's
        // matrix; a matrix without an inverse can't be hit.
        if (!InvertMatrix4x4Full(window->matrix, inverse))
            continue;
        if (Contains(window->rect, Transformed(inverse, absoluteMouse)))
            return window.get();
    }
    return nullptr;
}

void GUIWindowList::Focus(GUIWindowRecord* window)
{
    m_FocusedID = -1;
    if (window == nullptr)
        return;
    // Sorted depths start at 0, so -1 puts the window first. Focusing the last of depths 0, 1, 2
    // makes it 0 and the others 1 and 2.
    window->depth = -1;
    m_FocusedID = window->id;
    m_NeedsSort = true;
    SortIfNeeded();
}

void GUIWindowList::SortIfNeeded()
{
    if (!m_NeedsSort)
        return;
    // Stability keeps windows of equal depth in their existing order; renumbering then makes
    // depths match list positions.
    std::stable_sort(m_Windows.begin(), m_Windows.end(),
                     [](const std::unique_ptr<GUIWindowRecord>& a, const std::unique_ptr<GUIWindowRecord>& b)
                     { return a->depth < b->depth; });
    for (size_t i = 0; i < m_Windows.size(); ++i)
        m_Windows[i]->depth = int32_t(i);
    m_NeedsSort = false;
}

void GUIWindowList::BeginLayout()
{
    for (const std::unique_ptr<GUIWindowRecord>& window : m_Windows)
        window->used = false;
    if (m_Modal != nullptr)
        m_Modal->used = false;
}

void GUIWindowList::EndLayout()
{
    // A window whose function runs (the layout of a nested event) stays until a later layout: the
    // running function still uses its id list.
    auto dropped = [](const std::unique_ptr<GUIWindowRecord>& w) { return !w->used && w->running == 0; };
    const size_t before = m_Windows.size();
    m_Windows.erase(std::remove_if(m_Windows.begin(), m_Windows.end(), dropped), m_Windows.end());
    if (m_Windows.size() != before)
        m_NeedsSort = true;
    if (m_Modal != nullptr && dropped(m_Modal))
        m_Modal.reset();
    // Runs after the removals so that focus doesn't keep naming a dropped window.
    if (Find(m_FocusedID) == nullptr)
        m_FocusedID = -1;
    SortIfNeeded();
}

bool GUIWindowList::BeginDrag(const Rectf& dragRect, const Vector2f& localMouse,
                              const Vector2f& absoluteMouse)
{
    if (current == nullptr || !Contains(dragRect, localMouse))
        return false;
    // The grab offset is kept in absolute units: a corner at (100, 50) and a mouse at (110, 55)
    // store (10, 5).
    const Vector2f corner = Transformed(current->matrix, Vector2f(current->rect.x, current->rect.y));
    m_DragStart = Vector2f(absoluteMouse.x - corner.x, absoluteMouse.y - corner.y);
    m_DragSize = Vector2f(current->rect.width, current->rect.height);
    return true;
}

void GUIWindowList::Drag(const Vector2f& absoluteMouse)
{
    if (current == nullptr)
        return;
    Matrix4x4f inverse;
    if (!InvertMatrix4x4Full(current->matrix, inverse))
        return;
    // With an identity matrix and a grab offset of (10, 5), a mouse at (130, 75) puts the corner
    // at (120, 70). The size comes from the start of the drag, so it stays constant throughout.
    const Vector2f corner =
        Transformed(inverse, Vector2f(absoluteMouse.x - m_DragStart.x, absoluteMouse.y - m_DragStart.y));
    current->rect = Rectf(corner.x, corner.y, m_DragSize.x, m_DragSize.y);
    current->moved = true;
}
