// Bodies of VexelEngine.Event's internal calls. The managed event holds the native InputEvent's
// address in its one field; Init makes one (under kMemEditorGui) and Cleanup frees it. Type
// queries and the current event go through the GUI state of the event's own display (the
// immediate-mode GUI module); without the module the stored type is answered and nothing is made
// current.
//
// The events that Init made are kept in a list: Internal_SetNativeEvent accepts only those, so a
// script cannot hand the GUI state an arbitrary address. Script calls run on the main thread, but
// Cleanup also runs from the collector's finalizer thread.
//
// Invariant: the list, and the step that makes a listed event current (or takes a freed one out of
// its GUI state), change only under s_EventsLock, so an event is never made current after Cleanup
// has begun to free it.
#include <algorithm>
#include <cstdint>
#include <mutex>
#include <new>
#include "Runtime/Cil/Bindings/EventBindings.h"
#include "Runtime/Cil/Bindings/EventBindingsTesting.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Input/IMGUIInterface.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Input/InputEvent.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Player/ModuleInterfaces.h"

namespace
{
constexpr size_t kEventAlignment = 16;

std::mutex s_EventsLock;
void (*s_SetNativeEventTestHook)() = nullptr;

dynamic_array<InputEvent*>& EngineEvents()
{
    static dynamic_array<InputEvent*> events(kMemEditorGui);
    return events;
}

bool IsEngineEvent(const InputEvent* event)
{
    const dynamic_array<InputEvent*>& events = EngineEvents();
    return std::find(events.begin(), events.end(), event) != events.end();
}

InputEvent*& EventSlot(QorvObject* event)
{
    return *reinterpret_cast<InputEvent**>(reinterpret_cast<char*>(event) + kNativePointerOffset);
}

InputEvent& GetRef(QorvObject* event)
{
    if (event == nullptr || EventSlot(event) == nullptr)
        Scripting::RaiseNullReferenceException("GetRef");
    return *EventSlot(event);
}

GUIState* StateOfDisplay(IIMGUI* gui, const InputEvent& event)
{
    return gui != nullptr ? gui->GetGUIState(event.displayIndex) : nullptr;
}

// Whether Init made the event and Cleanup has not freed it.
bool IsEngineMadeInputEvent(const InputEvent* event)
{
    return event != nullptr && IsEngineEvent(event);
}
} // namespace

void SetNativeEventTestHook(void (*hook)())
{
    s_SetNativeEventTestHook = hook;
}

void ReleaseEngineEventsAfterRuntimeEnd()
{
    std::lock_guard<std::mutex> lock(s_EventsLock);
    dynamic_array<InputEvent*>& events = EngineEvents();
    IIMGUI* gui = GetIIMGUI();
    for (InputEvent* event : events)
    {
        if (gui != nullptr)
            if (GUIState* state = gui->GetGUIState(event->displayIndex))
                if (state->currentEvent == event && !state->ownsCurrentEvent)
                    state->currentEvent = nullptr;
        event->~InputEvent();
        SK_FREE(kMemEditorGui, event);
    }
    events.clear();
}

// Bodies named after their internal calls; the generated registrar binds them.
extern "C"
{

    void VexelEngine_Event_Init(QorvObject* self, int32_t displayIndex)
    {
        InputEvent*& slot = EventSlot(Scripting::RaiseIfNull(self));
        void* block = SK_MALLOC_ALIGNED(kMemEditorGui, sizeof(InputEvent), kEventAlignment);
        InputEvent* event = new (block) InputEvent(displayIndex);
        {
            std::lock_guard<std::mutex> lock(s_EventsLock);
            EngineEvents().push_back(event);
        }
        slot = event;
    }

    void VexelEngine_Event_Cleanup(QorvObject* self)
    {
        if (self == nullptr || EventSlot(self) == nullptr)
            return;
        InputEvent* event = EventSlot(self);
        {
            std::lock_guard<std::mutex> lock(s_EventsLock);
            dynamic_array<InputEvent*>& events = EngineEvents();
            events.erase(std::remove(events.begin(), events.end(), event), events.end());
            // A GUI state that still shows the event forgets it rather than keep a freed address.
            if (IIMGUI* gui = GetIIMGUI())
                if (GUIState* state = gui->GetGUIState(event->displayIndex))
                    if (state->currentEvent == event && !state->ownsCurrentEvent)
                        state->currentEvent = nullptr;
        }
        event->~InputEvent();
        SK_FREE(kMemEditorGui, event);
        EventSlot(self) = nullptr;
    }

    int32_t VexelEngine_Event_get_rawType(QorvObject* self)
    {
        return GetRef(self).type;
    }

    int32_t VexelEngine_Event_get_type(QorvObject* self)
    {
        const InputEvent& event = GetRef(self);
        IIMGUI* gui = GetIIMGUI();
        const GUIState* state = StateOfDisplay(gui, event);
        return state != nullptr ? gui->FilterEventType(*state, event) : event.type;
    }

    int32_t VexelEngine_Event_GetTypeForControl(QorvObject* self, int32_t controlID)
    {
        const InputEvent& event = GetRef(self);
        IIMGUI* gui = GetIIMGUI();
        const GUIState* state = StateOfDisplay(gui, event);
        return state != nullptr ? gui->FilterEventTypeForControl(*state, event, controlID) : event.type;
    }

    void VexelEngine_Event_Internal_GetMousePosition(QorvObject* self, Vector2f* value)
    {
        *value = GetRef(self).mousePosition;
    }

    void VexelEngine_Event_Internal_GetMouseDelta(QorvObject* self, Vector2f* value)
    {
        *value = GetRef(self).delta;
    }

    int32_t VexelEngine_Event_get_modifiers(QorvObject* self)
    {
        return GetRef(self).modifiers;
    }

    uint16_t VexelEngine_Event_get_character(QorvObject* self)
    {
        return GetRef(self).character;
    }

    QorvString* VexelEngine_Event_get_commandName(QorvObject* self)
    {
        const InputEvent& event = GetRef(self);
        return Scripting::NewStringFromUTF8(event.commandName != nullptr ? event.commandName : "");
    }

    int32_t VexelEngine_Event_get_keyCode(QorvObject* self)
    {
        return GetRef(self).keyCode;
    }

    // Only events made by Init are accepted; the display's GUI state then shows the event.
    void VexelEngine_Event_Internal_SetNativeEvent(intptr_t pointer)
    {
        InputEvent* event = reinterpret_cast<InputEvent*>(pointer);
        std::unique_lock<std::mutex> lock(s_EventsLock);
        if (!IsEngineMadeInputEvent(event))
        {
            lock.unlock();
            Scripting::RaiseArgumentException(
                "Internal_SetNativeEvent: 0x%llx is not an event the engine made",
                static_cast<unsigned long long>(pointer));
        }
        if (s_SetNativeEventTestHook != nullptr)
            s_SetNativeEventTestHook();
        IIMGUI* gui = GetIIMGUI();
        if (gui == nullptr)
            return;
        GUIState* state = gui->GetGUIState(event->displayIndex);
        if (state == nullptr)
        {
            const int32_t display = event->displayIndex;
            lock.unlock();
            SK_REFUSE_VOID("Internal_SetNativeEvent: the event's display %d has no GUI state", display);
        }
        gui->SetCurrentEvent(*state, event);
    }

    void VexelEngine_Event_set_displayIndex(QorvObject* self, int32_t value)
    {
        GetRef(self).displayIndex = value;
    }

    void VexelEngine_Event_Internal_Use(QorvObject* self)
    {
        GetRef(self).type = kInputEventUsed;
    }
}
