// Skarrow.PLIXTools (ComponentQueries.decl): widget and panel depths, the activation step that
// lets widgets find their panels, and pixel snapping of whole subtrees.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/Skarrow/UI/UIWidgetPanelLink.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/UIRect.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Object.h"
#include "Skarrow/PLIXToolsDepth.usages.h"

namespace
{
using GameObject = VexelEngine_GameObject_t;
using TransformRef = VexelEngine_Transform_t;
using Widget = Skarrow_UIWidget_t;

// The result covers go itself as well as its descendants. go is not tested here, so callers check
// it first.
QorvArray* WidgetsBelow(GameObject* go, QorvClass* widgetClass, bool includeInactive)
{
    return VexelEngine_GameObject_GetComponentsInChildren_System_Type_Boolean(go, SkarrowUI::TypeOf(widgetClass),
                                                                              includeInactive, nullptr);
}

// The entry can be null or destroyed, and the index is expected to lie below Count(list).
Widget* WidgetAt(QorvArray* list, int32_t i)
{
    return qorv::codegen::ArrayElement<Widget*>(list, i);
}

// A null array counts as empty, which spares the loops in these methods a test of their own.
int32_t Count(QorvArray* list)
{
    return list == nullptr ? 0 : qorv::codegen::ArrayLength(list);
}

// Either kind of collider is enough, and both are looked up on go itself, not on its children.
bool HasCollider(GameObject* go, QorvClass* collider, QorvClass* collider2D)
{
    auto* t = VexelEngine_GameObject_get_transform_Wrapper(go, nullptr);
    return SkarrowUI::Alive(SkarrowUI::ComponentOf<QorvObject>(t, collider)) ||
           SkarrowUI::Alive(SkarrowUI::ComponentOf<QorvObject>(t, collider2D));
}

// Depth order within and across panels, as UIWidget.FullCompareFunc orders them.
void SortByFullOrder(std::vector<Widget*>& widgets)
{
    // The comparison must be strict, hence less than zero and not less or equal. Being stable, the
    // sort leaves widgets that compare equal in the order they came in.
    std::stable_sort(widgets.begin(), widgets.end(), [](Widget* a, Widget* b) {
        return Skarrow_UIWidget_FullCompareFunc(a, b, nullptr) < 0;
    });
}

// Renumbers the widgets from 0 in their order; equal neighbours share a number. The list's owner
// keeps the widgets reachable while the vector holds them. A depth setter runs the panel's code,
// so each widget is checked again before it is set.
void Renumber(std::vector<Widget*>& widgets)
{
    // front() on an empty vector is undefined, so this test has to come first.
    if (widgets.empty())
        return;
    SortByFullOrder(widgets);
    int32_t counter = 0;
    // Holds the old depth of the run being numbered. Depths 3, 3, 7, 9 become 0, 0, 1, 2. The
    // counter does not restart at a panel boundary; it moves on when the depth differs from that
    // of the widget before.
    int32_t current = widgets.front()->mDepth;
    for (Widget* w : widgets)
    {
        if (!SkarrowUI::Alive(w))
            continue;
        // The old depth has to be compared before the setter below overwrites it.
        if (w->mDepth != current)
        {
            current = w->mDepth;
            ++counter;
        }
        Skarrow_UIWidget_set_depth(w, counter, nullptr);
    }
}

// Copies the live entries as raw pointers. The array stays the owner, so it must outlive the use
// of the vector.
std::vector<Widget*> Live(QorvArray* list)
{
    std::vector<Widget*> out;
    for (int32_t i = 0; i < Count(list); ++i)
        if (Widget* w = WidgetAt(list, i); SkarrowUI::Alive(w))
            out.push_back(w);
    return out;
}

// Shifts the panel on t and the panels below it by the same amount, which keeps their order among
// themselves. The recursion goes as deep as the hierarchy.
void AdjustPanelsBelow(const SkarrowUIPanelLink::Calls* link, TransformRef* t, int32_t adjustment)
{
    if (!SkarrowUI::Alive(t))
        return;
    if (Skarrow_UIRect_t* panel = link->panelOn(t); SkarrowUI::Alive(panel))
        link->setDepth(panel, link->depth(panel) + adjustment);
    // Setting a depth can run other code, so t and the child count are checked again on each pass.
    for (int32_t i = 0; SkarrowUI::Alive(t) && i < VexelEngine_Transform_get_childCount_Wrapper(t, nullptr); ++i)
        AdjustPanelsBelow(link, VexelEngine_Transform_GetChild_Wrapper(t, i, nullptr), adjustment);
}
} // namespace

// Gives the depth at which a new widget lies above the active ones under go. Depths 0, 4 and 2
// give 5. Without widgets, or with negative depths alone, the start value of -1 leads to 0.
extern "C" int32_t Skarrow_PLIXTools_CalculateNextDepth_VexelEngine_GameObject(GameObject* go, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_PLIXTools_CalculateNextDepth_VexelEngine_GameObject);
    if (!SkarrowUI::Alive(go))
        return 0;
    QorvArray* widgets = WidgetsBelow(go, QORV_CLASS("Skarrow.UIWidget"), false);
    int32_t depth = -1;
    for (int32_t i = 0; i < Count(widgets); ++i)
        if (Widget* w = WidgetAt(widgets, i); w != nullptr && w->mDepth > depth)
            depth = w->mDepth;
    return depth + 1;
}

extern "C" int32_t Skarrow_PLIXTools_CalculateNextDepth_VexelEngine_GameObject_Boolean(GameObject* go,
                                                                                      bool ignoreChildrenWithColliders,
                                                                                      const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_PLIXTools_CalculateNextDepth_VexelEngine_GameObject_Boolean);
    // Without the flag the result is that of the simple overload, which also handles a dead go by
    // returning 0.
    if (!SkarrowUI::Alive(go) || !ignoreChildrenWithColliders)
        return Skarrow_PLIXTools_CalculateNextDepth_VexelEngine_GameObject(go, nullptr);
    QorvArray* widgets = WidgetsBelow(go, QORV_CLASS("Skarrow.UIWidget"), false);
    QorvClass* collider = QORV_CLASS("VexelEngine.Collider");
    QorvClass* collider2D = QORV_CLASS("VexelEngine.Collider2D");
    int32_t depth = -1;
    for (int32_t i = 0; i < Count(widgets); ++i)
    {
        Widget* w = WidgetAt(widgets, i);
        if (w == nullptr)
            continue;
        GameObject* owner = SkarrowUI::GameObjectOf(w);
        // A widget on go counts even if go has a collider. Below it, a widget whose own object has
        // one is skipped, but widgets further down are still judged on their own. With 2 on go, 9
        // on a child with a collider and 4 on a plain child, the result is 5.
        if (owner != go && HasCollider(owner, collider, collider2D))
            continue;
        depth = std::max(depth, w->mDepth);
    }
    return depth + 1;
}

// A widget on go itself decides alone; otherwise the lowest raycast depth among the enabled
// widgets below it is used. Unlike the depth methods above, a null go raises an exception here
// instead of giving 0.
extern "C" int32_t Skarrow_PLIXTools_CalculateRaycastDepth(GameObject* go, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_PLIXTools_CalculateRaycastDepth);
    QorvClass* widgetClass = QORV_CLASS("Skarrow.UIWidget");
    auto* own = SkarrowUI::ComponentOf<Widget>(VexelEngine_GameObject_get_transform_Wrapper(qorv::codegen::NullCheck(go), nullptr),
                                              widgetClass);
    if (SkarrowUI::Alive(own))
        return Skarrow_UIWidget_get_raycastDepth(own, nullptr);
    QorvArray* widgets = WidgetsBelow(go, widgetClass, false);
    if (Count(widgets) == 0)
        return 0;
    // Starts at the largest value so that the first enabled widget replaces it. If there are
    // widgets but none is enabled, this value is what the caller gets.
    int32_t depth = std::numeric_limits<int32_t>::max();
    for (int32_t i = 0; i < Count(widgets); ++i)
    {
        Widget* w = WidgetAt(widgets, i);
        if (SkarrowUI::Alive(w) && VexelEngine_Behaviour_get_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(w), nullptr))
            depth = std::min(depth, Skarrow_UIWidget_get_raycastDepth(w, nullptr));
    }
    return depth;
}

// The result tells callers what was moved: 0 for nothing, 1 for panels, 2 for widgets.
// BringForward and PushBack use it to choose what to normalize, so the codes must stay in step
// with them.
extern "C" int32_t Skarrow_PLIXTools_AdjustDepth(GameObject* go, int32_t adjustment, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_PLIXTools_AdjustDepth);
    const SkarrowUIPanelLink::Calls* link = SkarrowUIPanelLink::Installed();
    if (!SkarrowUI::Alive(go) || link == nullptr)
        return 0;
    TransformRef* t = VexelEngine_GameObject_get_transform_Wrapper(go, nullptr);
    // With a panel on go the whole panel moves, nested panels included, and widget depths are not
    // touched.
    if (SkarrowUI::Alive(link->panelOn(t)))
    {
        AdjustPanelsBelow(link, t, adjustment);
        return 1;
    }
    Skarrow_UIRect_t* panel = link->find(t, false, VexelEngine_GameObject_get_layer_Wrapper(go, nullptr));
    if (!SkarrowUI::Alive(panel))
        return 0;
    // Inactive widgets are included so that they keep their place relative to the active ones when
    // they are shown later.
    QorvArray* widgets = WidgetsBelow(go, QORV_CLASS("Skarrow.UIWidget"), true);
    for (int32_t i = 0; i < Count(widgets); ++i)
    {
        Widget* w = WidgetAt(widgets, i);
        // Widgets below go that belong to a nested panel are left alone, since their depths are
        // ordered within that other panel.
        if (SkarrowUI::Alive(w) && w->panel == panel)
            Skarrow_UIWidget_set_depth(w, w->mDepth + adjustment, nullptr);
    }
    return 2;
}

extern "C" void Skarrow_PLIXTools_BringForward(GameObject* go, const QorvMethod*)
{
    // The large step lifts go past its neighbours, and normalizing then closes the gap. For
    // widgets A, B, C of one panel at 0, 1, 2, bringing B forward gives 0, 1001, 2 and then A 0, C
    // 1, B 2. It relies on the existing depths spanning less than 1000.
    const int32_t moved = Skarrow_PLIXTools_AdjustDepth(go, 1000, nullptr);
    if (moved == 1)
        Skarrow_PLIXTools_NormalizePanelDepths(nullptr);
    else if (moved == 2)
        Skarrow_PLIXTools_NormalizeWidgetDepths(nullptr);
}

extern "C" void Skarrow_PLIXTools_PushBack(GameObject* go, const QorvMethod*)
{
    // The mirror case: B at 1 goes to -999, sorts first and is renumbered to 0, with A at 1 and C
    // at 2.
    const int32_t moved = Skarrow_PLIXTools_AdjustDepth(go, -1000, nullptr);
    if (moved == 1)
        Skarrow_PLIXTools_NormalizePanelDepths(nullptr);
    else if (moved == 2)
        Skarrow_PLIXTools_NormalizeWidgetDepths(nullptr);
}

// Panels and widgets are numbered independently, each from 0. If no panel link is installed, the
// second call returns without a change.
extern "C" void Skarrow_PLIXTools_NormalizeDepths(const QorvMethod*)
{
    Skarrow_PLIXTools_NormalizeWidgetDepths(nullptr);
    Skarrow_PLIXTools_NormalizePanelDepths(nullptr);
}

// Works on the whole scene. Widgets that are not active are left out and keep their old numbers,
// so those may collide with the new ones once they are shown.
extern "C" void Skarrow_PLIXTools_NormalizeWidgetDepths(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_PLIXTools_NormalizeWidgetDepths);
    QorvArray* all =
        VexelEngine_Object_FindObjectsOfType_System_Type_Wrapper(SkarrowUI::TypeOf(QORV_CLASS("Skarrow.UIWidget")), nullptr);
    std::vector<Widget*> widgets;
    for (int32_t i = 0; i < Count(all); ++i)
    {
        auto* w = qorv::codegen::ArrayElement<Widget*>(all, i);
        if (Skarrow_PLIXTools_GetActive_VexelEngine_Behaviour(reinterpret_cast<VexelEngine_Behaviour_t*>(w), nullptr))
            widgets.push_back(w);
    }
    Renumber(widgets);
}

// Numbers the active widgets under go from 0 without regard to widgets elsewhere in the same
// panel. A null go raises an exception.
extern "C" void Skarrow_PLIXTools_NormalizeWidgetDepths_VexelEngine_GameObject(GameObject* go, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_PLIXTools_NormalizeWidgetDepths_VexelEngine_GameObject);
    QorvArray* list = WidgetsBelow(qorv::codegen::NullCheck(go), QORV_CLASS("Skarrow.UIWidget"), false);
    std::vector<Widget*> widgets = Live(list);
    Renumber(widgets);
}

// A null or empty list is accepted: Live returns nothing and Renumber stops at once. The array
// itself is not reordered.
extern "C" void Skarrow_PLIXTools_NormalizeWidgetDepths_Skarrow_UIWidgetArray(QorvArray* list, const QorvMethod*)
{
    std::vector<Widget*> widgets = Live(list);
    Renumber(widgets);
}

extern "C" void Skarrow_PLIXTools_NormalizePanelDepths(const QorvMethod*)
{
    const SkarrowUIPanelLink::Calls* link = SkarrowUIPanelLink::Installed();
    if (link == nullptr)
        return;
    // The panels are kept reachable by the panel list itself; ids make the order total.
    struct Entry
    {
        Skarrow_UIRect_t* panel;
        int32_t depth;
        int32_t id;
    };
    // The panels are collected and sorted before any depth is set, so the panel list is not being
    // walked while its depths change.
    std::vector<Entry> panels;
    for (int32_t i = 0; i < link->panelCount(); ++i)
    {
        Skarrow_UIRect_t* p = link->panelAt(i);
        if (Skarrow_PLIXTools_GetActive_VexelEngine_Behaviour(reinterpret_cast<VexelEngine_Behaviour_t*>(p), nullptr))
            panels.push_back(Entry{p, link->depth(p),
                                   VexelEngine_Object_GetInstanceID(reinterpret_cast<VexelEngine_Object_t*>(p), nullptr)});
    }
    if (panels.empty())
        return;
    // Panels with depth and id of 5 and 20, 5 and 10, 2 and 30 are ordered 30, 10, 20 and numbered
    // 0, 1, 1.
    std::stable_sort(panels.begin(), panels.end(), [](const Entry& a, const Entry& b) {
        return a.depth != b.depth ? a.depth < b.depth : a.id < b.id;
    });
    int32_t counter = 0;
    int32_t current = panels.front().depth;
    for (const Entry& e : panels)
    {
        if (!SkarrowUI::Alive(e.panel))
            continue;
        // Compares the saved depth and not the panel's present one, so a setter that has side
        // effects on other panels cannot upset the numbering.
        if (e.depth != current)
        {
            current = e.depth;
            ++counter;
        }
        link->setDepth(e.panel, counter);
    }
}

// Goes from parent to child, so a widget higher up has joined its panel before those below it are
// handled.
extern "C" void Skarrow_PLIXTools_CreatePanelsBelow(TransformRef* t, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_PLIXTools_CreatePanelsBelow);
    if (!SkarrowUI::Alive(t))
        return;
    if (auto* w = SkarrowUI::ComponentOf<Widget>(t, QORV_CLASS("Skarrow.UIWidget")); SkarrowUI::Alive(w))
        Skarrow_UIWidget_CreatePanel(w, nullptr);
    // Joining a panel may run game code: the child count is read again for every child.
    for (int32_t i = 0; SkarrowUI::Alive(t) && i < VexelEngine_Transform_get_childCount_Wrapper(t, nullptr); ++i)
        Skarrow_PLIXTools_CreatePanelsBelow(VexelEngine_Transform_GetChild_Wrapper(t, i, nullptr), nullptr);
}

// Switching off goes straight to Deactivate. Switching on activates first and then lets the
// widgets find their panels, as they have to be active before they join one.
extern "C" void Skarrow_PLIXTools_SetActive_VexelEngine_GameObject_Boolean_Boolean(GameObject* go, bool state,
                                                                                  bool compatibilityMode,
                                                                                  const QorvMethod*)
{
    if (!SkarrowUI::Alive(go))
        return;
    TransformRef* t = VexelEngine_GameObject_get_transform_Wrapper(go, nullptr);
    if (!state)
    {
        Skarrow_PLIXTools_Deactivate(t, nullptr);
        return;
    }
    Skarrow_PLIXTools_Activate_VexelEngine_Transform_Boolean(t, compatibilityMode, nullptr);
    // Activation can run code that destroys the object, so t is tested again before it is walked.
    if (SkarrowUI::Alive(t))
        Skarrow_PLIXTools_CreatePanelsBelow(t, nullptr);
}

extern "C" void Skarrow_PLIXTools_SetActive_VexelEngine_GameObject_Boolean(GameObject* go, bool state,
                                                                          const QorvMethod*)
{
    // The short form turns compatibilityMode on.
    Skarrow_PLIXTools_SetActive_VexelEngine_GameObject_Boolean_Boolean(go, state, true, nullptr);
}

extern "C" void Skarrow_PLIXTools_MakePixelPerfect(TransformRef* t, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_PLIXTools_MakePixelPerfect);
    if (!SkarrowUI::Alive(t))
        return;
    if (auto* w = SkarrowUI::ComponentOf<Widget>(t, QORV_CLASS("Skarrow.UIWidget")); SkarrowUI::Alive(w))
    {
        // The virtual call lets a derived widget apply its own snapping. That code may destroy the
        // object, which is why t is tested again afterwards.
        qorv::codegen::CallVirtual<void>(w, Skarrow_UIWidget_MakePixelPerfect_Slot);
        if (!SkarrowUI::Alive(t))
            return;
    }
    // The transform of a UI root is left alone because its scale fits the UI to the screen. A
    // scale of 0.002 rounded to a whole number would be 0 and the UI would vanish. The children
    // are still visited.
    const bool keep = SkarrowUI::Alive(SkarrowUI::ComponentOf<QorvObject>(t, QORV_CLASS("Skarrow.UIRoot")));
    if (!keep)
    {
        VexelEngine_Transform_set_localPosition(
            t, Skarrow_PLIXTools_Round(VexelEngine_Transform_get_localPosition(t, nullptr), nullptr), nullptr);
        VexelEngine_Transform_set_localScale(
            t, Skarrow_PLIXTools_Round(VexelEngine_Transform_get_localScale(t, nullptr), nullptr), nullptr);
    }
    // The children come after their parent, and the count is read anew on each pass because a
    // widget's own snapping may change the hierarchy.
    for (int32_t i = 0; SkarrowUI::Alive(t) && i < VexelEngine_Transform_get_childCount_Wrapper(t, nullptr); ++i)
        Skarrow_PLIXTools_MakePixelPerfect(VexelEngine_Transform_GetChild_Wrapper(t, i, nullptr), nullptr);
}
