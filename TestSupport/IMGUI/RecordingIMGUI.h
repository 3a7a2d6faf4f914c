#pragma once
// The GUI module seen through its service slot: every call goes on to the module; the labels,
// buttons, toggles and style drawing asked for are recorded on the way (not the module's own calls
// back through the slot), and the built-in skin is the test's skin when one is set. A derived
// recorder narrows what it records (Records) and notes more of each label (RecordedLabel).
// Installed in the module slot for its lifetime. Main thread only.
#include <cstdint>
#include <string>
#include <vector>
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/IMGUI/GUIClip.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Input/IMGUIInterface.h"
#include "Runtime/Input/InputEvent.h"
#include "Runtime/Math/Rectf.h"
#include "TestSupport/ForwardingIMGUI.h"

class RecordingIMGUI : public ForwardingIMGUI
{
public:
    struct Call
    {
        std::string name; // "Label", "Button", "Draw", "DrawForControl"
        Rectf position;
        std::string text;
        int32_t controlID = 0;
        GUIStyleDrawFlags flags;
    };

    explicit RecordingIMGUI(IIMGUI& module) : ForwardingIMGUI(module) {}

    // A GUI call on the display as the engine makes one around an OnGUI: the display's state
    // current, its clip stack begun, its id list from the start.
    void BeginPass(int32_t display);
    void EndPass();
    GUIIDList& IDList(int32_t display) { return m_IDLists[display]; }

    // Counts the state's own events the module let go of (the state owned its event before the call
    // and holds another one, not owned, after it).
    void SetCurrentEvent(GUIState& state, InputEvent* event) override
    {
        const InputEvent* before = state.currentEvent;
        const bool owned = state.ownsCurrentEvent && before != nullptr;
        m_Module.SetCurrentEvent(state, event);
        if (owned && !state.ownsCurrentEvent && state.currentEvent != before)
            ++freedEvents;
    }
    void DoLabel(GUIState& state, const Rectf& position, const GUIContentRecord& content, GUIStyle& style) override
    {
        if (Records(state) && Record("Label", position, content) != nullptr)
            RecordedLabel(state);
        const Nested nested(m_Depth);
        m_Module.DoLabel(state, position, content, style);
    }
    bool DoButton(GUIState& state, const Rectf& position, const GUIContentRecord& content, GUIStyle& style,
                  int32_t controlID) override
    {
        if (Records(state))
            Record("Button", position, content, controlID);
        const Nested nested(m_Depth);
        return m_Module.DoButton(state, position, content, style, controlID);
    }
    bool DoToggle(GUIState& state, const Rectf& position, bool value, const GUIContentRecord& content,
                  GUIStyle& style, int32_t controlID) override
    {
        if (Records(state))
            Record("Toggle", position, content, controlID);
        const Nested nested(m_Depth);
        return m_Module.DoToggle(state, position, value, content, style, controlID);
    }
    Object* GetBuiltinSkin(int32_t number) override
    {
        return builtinSkin != nullptr && number == 0 ? builtinSkin : m_Module.GetBuiltinSkin(number);
    }
    void DrawStyle(GUIState& state, GUIStyle& style, const Rectf& position, const GUIContentRecord& content,
                   const GUIStyleDrawFlags& flags) override
    {
        if (Call* call = Record("Draw", position, content))
            call->flags = flags;
        const Nested nested(m_Depth);
        m_Module.DrawStyle(state, style, position, content, flags);
    }
    void DrawStyleForControl(GUIState& state, GUIStyle& style, const Rectf& position,
                             const GUIContentRecord& content, int32_t controlID, bool on) override
    {
        if (Call* call = Record("DrawForControl", position, content, controlID))
            call->flags.on = on;
        const Nested nested(m_Depth);
        m_Module.DrawStyleForControl(state, style, position, content, controlID, on);
    }

    std::vector<Call> calls;
    Object* builtinSkin = nullptr;
    int32_t freedEvents = 0;

protected:
    // Whether labels, buttons and toggles of this state are recorded; every one by default.
    virtual bool Records(const GUIState&) const { return true; }
    // Called for each label recorded.
    virtual void RecordedLabel(const GUIState&) {}

private:
    // The module's own calls through the slot while it runs a recorded one are not recorded.
    struct Nested
    {
        explicit Nested(int32_t& depth) : depth(depth) { ++depth; }
        ~Nested() { --depth; }
        int32_t& depth;
    };
    Call* Record(const char* name, const Rectf& position, const GUIContentRecord& content, int32_t id = 0)
    {
        if (m_Depth != 0)
            return nullptr;
        Call& call = calls.emplace_back();
        call.name = name;
        call.position = position;
        call.text = content.text != nullptr ? content.text : "";
        call.controlID = id;
        return &call;
    }

    int32_t m_Depth = 0;
    GUIIDList m_IDLists[kGUIDisplayCount];
    std::vector<int32_t> m_PassDisplays;
    ScopedEngineService<IIMGUI*> m_Slot{&EngineServices::imgui, this};
};

