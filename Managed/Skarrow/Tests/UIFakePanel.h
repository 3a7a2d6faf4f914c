/*
 * Replaces the table of calls through which widgets reach their panel with functions that work on
 * one shared State. A test creates a Scope, registers its panel rectangles and then exercises the
 * widgets; their calls arrive through the installed table, look up the Panel record by id, and
 * change it or log an Event. The test then reads the outcome through Count and Widgets. Calls
 * about an unregistered panel are answered with defaults rather than failing.
 */
#pragma once
// A stand-in for the UI toolkit's panel in the widget tests: any registered ProbeRect is a panel;
// it keeps its widgets in UIWidget.PanelCompareFunc order and records what the widgets ask of it
// (AddWidget, RemoveWidget, sorts, rebuilds and refills). Everything is kept by instance id, so the
// fake holds no managed references. Install one Scope per test.
#include <algorithm>
#include <cstdint>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/Skarrow/UI/UIWidgetPanelLink.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Objects/Object.h"
#include "Skarrow/UIRect.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Transform.h"

namespace SkarrowUIFakePanel
{
enum class Kind
{
    Add,
    Remove,
    Sort,
    Rebuild,
    Refill
};

// The widget id is 0 for Sort and Rebuild, which concern a panel as a whole.
struct Event
{
    Kind kind;
    int32_t panel;
    int32_t widget;
};

// Tests set these fields through the reference from Register to choose what the fake answers;
// widgets can change depth through the table as well.
struct Panel
{
    int32_t id = 0;
    int32_t depth = 0;
    std::vector<int32_t> widgets;
    bool cumulativeClipping = false;
    bool showsWidgets = true;
    int32_t clipping = 0;
};

struct State
{
    QorvClass* panelClass = nullptr;
    std::vector<Panel> panels;
    std::vector<Event> events;
};

// One instance shared by all files that include this header, since the function is inline. Scope
// clears it at both ends, so nothing carries over between tests.
inline State& Current()
{
    static State state;
    return state;
}

inline int32_t IdOf(void* managed)
{
    return managed == nullptr ? 0 : VexelEngine_Object_GetInstanceID(static_cast<VexelEngine_Object_t*>(managed), nullptr);
}

// Gives null when no native object has this id any more, so callers must check the result.
template <class T> T* ManagedOf(int32_t id)
{
    Object* native = Object::IDToPointer(id);
    return native == nullptr ? nullptr : reinterpret_cast<T*>(Scripting::GetOrCreateManagedObject(native));
}

// The pointer goes into the panels vector, so a later Register can invalidate it.
inline Panel* PanelOf(void* managed)
{
    const int32_t id = IdOf(managed);
    for (Panel& p : Current().panels)
        if (p.id == id)
            return &p;
    return nullptr;
}

inline Skarrow_UIRect_t* PanelOnTransform(VexelEngine_Transform_t* t)
{
    if (!SkarrowUI::Alive(t))
        return nullptr;
    auto* rect = SkarrowUI::ComponentOf<Skarrow_UIRect_t>(t, Current().panelClass);
    // A component of the right class still does not count until it is registered; Find then goes
    // on to the parent.
    return SkarrowUI::Alive(rect) && PanelOf(rect) != nullptr ? rect : nullptr;
}

// Starts at t itself and climbs, so the nearest registered panel wins. The other two arguments are
// ignored, and no panel is ever created.
inline Skarrow_UIRect_t* Find(VexelEngine_Transform_t* t, bool, int32_t)
{
    for (; SkarrowUI::Alive(t); t = VexelEngine_Transform_get_parent(t, nullptr))
        if (Skarrow_UIRect_t* found = PanelOnTransform(t))
            return found;
    return nullptr;
}

inline void Record(Kind kind, void* panel, void* widget)
{
    Current().events.push_back(Event{kind, IdOf(panel), IdOf(widget)});
}

inline void AddWidget(Skarrow_UIRect_t* panel, Skarrow_UIWidget_t* widget)
{
    // Logged before the lookup, so requests to unregistered panels are counted too.
    Record(Kind::Add, panel, widget);
    Panel* p = PanelOf(panel);
    if (p == nullptr)
        return;
    auto at = p->widgets.begin();
    while (at != p->widgets.end())
    {
        auto* other = ManagedOf<Skarrow_UIWidget_t>(*at);
        // Stops at the first widget that must come after the new one. A result of 0 moves on, so
        // equal widgets keep the order in which they were added; ids whose object is gone are
        // stepped over.
        if (other != nullptr && Skarrow_UIWidget_PanelCompareFunc(widget, other, nullptr) < 0)
            break;
        ++at;
    }
    p->widgets.insert(at, IdOf(widget));
}

inline void RemoveWidget(Skarrow_UIRect_t* panel, Skarrow_UIWidget_t* widget)
{
    Record(Kind::Remove, panel, widget);
    // Takes out every entry with this id, so a widget that was added twice is gone after one call.
    if (Panel* p = PanelOf(panel))
        p->widgets.erase(std::remove(p->widgets.begin(), p->widgets.end(), IdOf(widget)), p->widgets.end());
}

inline const SkarrowUIPanelLink::Calls& Calls()
{
    // The entries are matched to the members of Calls by position, so their order must follow that
    // struct. Being static, the table outlives each Scope that installs its address. Sort and
    // Rebuild requests are only logged and leave the widget list as it is.
    static const SkarrowUIPanelLink::Calls calls{
        &Find,
        &AddWidget,
        &RemoveWidget,
        [](Skarrow_UIRect_t* panel) { Record(Kind::Sort, panel, nullptr); },
        [](Skarrow_UIRect_t* panel) { Record(Kind::Rebuild, panel, nullptr); },
        [](Skarrow_UIRect_t* panel, Skarrow_UIWidget_t*) {
            Panel* p = PanelOf(panel);
            // An unregistered panel counts as showing its widgets, the same as the default in
            // Panel.
            return p == nullptr || p->showsWidgets;
        },
        [](Skarrow_UIRect_t* panel) {
            Panel* p = PanelOf(panel);
            return p != nullptr && p->cumulativeClipping;
        },
        [](Skarrow_UIRect_t*) { return false; },
        [](Skarrow_UIRect_t*) { return false; },
        [](Skarrow_UIRect_t* panel) {
            Panel* p = PanelOf(panel);
            return p == nullptr ? 0 : p->depth;
        },
        [](Skarrow_UIRect_t* panel) {
            return VexelEngine_Transform_get_worldToLocalMatrix(SkarrowUI::TransformOf(panel), nullptr);
        },
        [](Skarrow_UIRect_t* panel, Skarrow_UIWidget_t* widget) { Record(Kind::Refill, panel, widget); },
        &PanelOnTransform,
        [](Skarrow_UIRect_t* panel, int32_t depth) {
            if (Panel* p = PanelOf(panel))
                p->depth = depth;
        },
        [](Skarrow_UIRect_t* panel) {
            Panel* p = PanelOf(panel);
            return p == nullptr ? 0 : p->clipping;
        },
        []() { return int32_t(Current().panels.size()); },
        [](int32_t i) { return ManagedOf<Skarrow_UIRect_t>(Current().panels[size_t(i)].id); },
    };
    return calls;
}

// Installs the fake for the scope; panels are rectangles of panelClass that are registered.
struct Scope
{
    // State is reset before the table goes in, so the first call already sees the new panelClass.
    // Scopes must not overlap: a second one would wipe the panels of the first and, on leaving,
    // uninstall the table.
    explicit Scope(QorvClass* panelClass)
    {
        Current() = State{};
        Current().panelClass = panelClass;
        SkarrowUIPanelLink::Install(&Calls());
    }
    ~Scope()
    {
        // Uninstalled first, so no widget call can reach the fake after its state is cleared.
        SkarrowUIPanelLink::Install(nullptr);
        Current() = State{};
    }
    // A copy would uninstall the fake when destroyed while the original was still in use.
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

    // The panel record, valid until the next Register.
    Panel& Register(void* rect)
    {
        Current().panels.push_back(Panel{});
        Current().panels.back().id = IdOf(rect);
        return Current().panels.back();
    }
    // Counts over all panels. A null widget has id 0, so Count(Kind::Sort, nullptr) gives the
    // number of sort requests.
    int32_t Count(Kind kind, void* widget) const
    {
        const int32_t id = IdOf(widget);
        return int32_t(std::count_if(Current().events.begin(), Current().events.end(),
                                     [&](const Event& e) { return e.kind == kind && e.widget == id; }));
    }
    // Returns a copy in panel order, which later adds and removes do not change; it is empty for
    // an unregistered panel.
    std::vector<int32_t> Widgets(void* panel) const
    {
        Panel* p = PanelOf(panel);
        return p == nullptr ? std::vector<int32_t>{} : p->widgets;
    }
};
} // namespace SkarrowUIFakePanel
