#pragma once
// The fixture of the GUI API's tests: the engine script runtime started to the services level, where
// the immediate-mode GUI module runs, measuring with DejaVu Sans 16 as its default font, and
// helpers that make events and styles the way scripts do. Every object made here is finalized in
// TearDown (its native record freed) and taken off the collector's list, the master event, the
// styles of the skins made here and the layout caches' margins included.
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/gc/GarbageCollector.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Managed/VexelEngine/Tests/EngineScriptsTest.h"
#include "Runtime/Cil/ScriptingThreads.h"
#include "Runtime/Input/GUIStyle.h"
#include "Runtime/Input/InputEvent.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/GUIClip.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIWindows/GUIWindows.h"
#include "Runtime/IMGUI/IMGUIModule.h"
#include "Runtime/Input/IMGUIInterface.h"
#include "Runtime/Player/ModuleInterfaces.h"
#include "Runtime/TextRendering/Font.h"
#include "TestSupport/DynamicFonts.h"
#include "TestSupport/IMGUI/RecordingIMGUI.h"
#include "TestSupport/LogCapture.h"
#include "VexelEngine/EngineStack.h"
#include "VexelEngine/GUI.h"
#include "VexelEngine/Event.h"
#include "VexelEngine/GUILayoutContainer.h"
#include "VexelEngine/GUILayoutState.h"
#include "VexelEngine/GUILayoutUtility.h"
#include "VexelEngine/GenericInstances.h"
#include "VexelEngine/RectOffset.h"
#include "VexelEngine/GUISkin.h"
#include "VexelEngine/GUIStyle.h"
#include "VexelEngine/GUIStyleState.h"
#include "VexelEngine/WindowFunction.h"
#include "mscorlib/Hashtable.h"

using GUITestModuleRecorder = RecordingIMGUI;

class GUITest : public EngineScriptsTest
{
protected:
    GUITest() { m_Level = kEngineLevelServices; }

    // The layout's class constructor makes containers that the first cache selection replaces: they
    // are kept from the start.
    void SetUp() override
    {
        EngineScriptsTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NE(GetIMGUIModulePtr(), nullptr);
        ASSERT_EQ(GetIIMGUI(), static_cast<IIMGUI*>(GetIMGUIModulePtr())) << "the module's object is in the slot";
        m_Font = MakeDejaVuFont(16);
        GetIMGUIModulePtr()->SetDefaultFont(m_Font);
        m_Recorder = new GUITestModuleRecorder(*GetIMGUIModulePtr());
        QorvClass* utility = EngineClass("GUILayoutUtility");
        qorv::vm::Class::Init(utility);
        VexelEngine_GUILayoutUtility_Statics(utility);
        KeepLayoutCaches();
    }
    void TearDown() override
    {
        if (m_Recorder == nullptr)
        {
            EngineScriptsTest::TearDown();
            return;
        }
        FinalizeLayoutMargins();
        if (VexelEngine_Event_t* master = EventStatics()->s_MasterEvent)
            m_Events.push_back(master);
        for (VexelEngine_Event_t* event : m_Events)
        {
            VexelEngine_Event_Finalize(event, nullptr);
            qorv::gc::GarbageCollector::SuppressFinalize(&event->object);
        }
        std::set<VexelEngine_GUIStyle_t*> styles(m_Styles.begin(), m_Styles.end());
        for (VexelEngine_GUISkin_t* skin : m_Skins)
        {
            for (VexelEngine_GUIStyle_t** slot = &skin->m_box; slot <= &skin->m_ScrollView; ++slot)
                if (*slot != nullptr)
                    styles.insert(*slot);
            for (int32_t i = 0;
                 skin->m_CustomStyles != nullptr && i < qorv::codegen::ArrayLength(skin->m_CustomStyles); ++i)
                if (auto* style =
                        qorv::codegen::ArrayElement<VexelEngine_GUIStyle_t*>(skin->m_CustomStyles, i))
                    styles.insert(style);
        }
        QorvClass* skinClass = EngineClass("GUISkin");
        qorv::vm::Class::Init(skinClass);
        if (VexelEngine_GUIStyle_t* error = VexelEngine_GUISkin_Statics(skinClass)->ms_Error)
            styles.insert(error);
        for (VexelEngine_GUIStyle_t* style : styles)
        {
            VexelEngine_GUIStyle_Finalize(style, nullptr);
            qorv::gc::GarbageCollector::SuppressFinalize(&style->object);
        }
        for (VexelEngine_GUIStyleState_t* state : m_States)
        {
            VexelEngine_GUIStyleState_Finalize(state, nullptr);
            qorv::gc::GarbageCollector::SuppressFinalize(&state->object);
        }
        delete m_Recorder;
        m_Recorder = nullptr;
        GetIMGUIModulePtr()->SetDefaultFont(nullptr);
        EngineScriptsTest::TearDown();
    }

    // A dynamic font over DejaVu Sans, with its texture, awake.
    static TextRendering::Font* MakeDejaVuFont(int32_t size)
    {
        return TestFonts::MakeDynamicFont(TestFonts::kDejaVuSansFile, "DejaVu Sans", size, "GUI test font");
    }
    // One event on display 0 as the GUI manager runs it for a layout "OnGUI" that declares windows:
    // a Layout event first (the declarations, then the windows' layout pass), then the event itself
    // (an input event goes to the windows before the declarations run again and the windows let go
    // of its script objects; a repaint runs the declarations, then draws the windows).
    void WindowsEvent(VexelEngine_Event_t* event, const std::function<void()>& declare)
    {
        MakeCurrent(event);
        GUIDisplayState& state = *GetGUIDisplayState(Native(event).displayIndex);
        GUIWindows& windows = GetIMGUIModulePtr()->GetWindows();
        InputEvent& current = Native(event);
        const int32_t type = current.type;
        const auto declarations = [&]
        {
            GUI().BeginPass(state.displayIndex);
            declare();
            GUI().EndPass();
        };
        current.type = kInputEventLayout;
        windows.DispatchEvent(state, false);
        declarations();
        StartGUIClip(state.clip, current, state.pixelsPerPoint);
        windows.LayoutPass(state, false);
        EndGUIClip(state.clip, current);
        current.type = type;
        if (type != kInputEventRepaint)
        {
            windows.DispatchEvent(state, false);
            if (current.type != kInputEventUsed)
                declarations();
            windows.ClosingPass(state, false);
            return;
        }
        windows.DispatchEvent(state, false);
        declarations();
        StartGUIClip(state.clip, current, state.pixelsPerPoint);
        windows.RepaintPass(state, false);
        EndGUIClip(state.clip, current);
    }
    // The module's record of the window on display 0, null when there is none.
    static GUIWindowRecord* WindowRecord(int32_t id)
    {
        GUIWindowList* list = GetIMGUIModulePtr()->GetWindows().GetList(0);
        return list != nullptr ? list->Find(id) : nullptr;
    }
    // A GUI.WindowFunction over the tests' LayoutWindow.Contents, which runs LayoutWindowContents.
    VexelEngine_GUI_WindowFunction_t* LayoutWindowFunction()
    {
        auto* function =
            qorv::codegen::New<VexelEngine_GUI_WindowFunction_t>(EngineClass("GUI/WindowFunction"));
        VexelEngine_GUI_WindowFunction_ctor(
            function, nullptr, reinterpret_cast<intptr_t>(MethodNamed(TestClass("LayoutWindow"), "Contents")),
            nullptr);
        return function;
    }

    // What the module measures the text at in the style.
    static Vector2f Measure(VexelEngine_GUIStyle_t* style, const char* text)
    {
        GUIContentRecord content;
        content.text = text;
        return GetIIMGUI()->CalcSize(Native(style), content);
    }

    static VexelEngine_Event_StaticFields* EventStatics()
    {
        QorvClass* klass = EngineClass("Event");
        qorv::vm::Class::Init(klass);
        return VexelEngine_Event_Statics(klass);
    }
    // new Event(display), its native event.
    VexelEngine_Event_t* NewEvent(int32_t display = 0)
    {
        auto* event = qorv::codegen::New<VexelEngine_Event_t>(EngineClass("Event"));
        VexelEngine_Event_ctor(event, display, nullptr);
        m_Events.push_back(event);
        return event;
    }
    static InputEvent& Native(VexelEngine_Event_t* event)
    {
        return *reinterpret_cast<InputEvent*>(event->m_Ptr);
    }
    // An event of that type at that position with those modifiers and key code.
    VexelEngine_Event_t* EventOf(int32_t type, Vector2f position = Vector2f(0.0f, 0.0f),
                                 int32_t modifiers = 0, uint16_t keyCode = 0, int32_t display = 0)
    {
        VexelEngine_Event_t* event = NewEvent(display);
        InputEvent& native = Native(event);
        native.type = type;
        native.mousePosition = position;
        native.modifiers = modifiers;
        native.keyCode = keyCode;
        return event;
    }
    // Makes the event the current one of its display and Event.current, as a GUI pass does.
    void MakeCurrent(VexelEngine_Event_t* event)
    {
        EventStatics()->s_Current = event;
        GUI().SetCurrentEvent(*GUI().GetGUIState(Native(event).displayIndex), &Native(event));
    }

    // new GUIStyle(), its native style.
    VexelEngine_GUIStyle_t* NewStyle()
    {
        auto* style = qorv::codegen::New<VexelEngine_GUIStyle_t>(EngineClass("GUIStyle"));
        VexelEngine_GUIStyle_ctor(style, nullptr);
        m_Styles.push_back(style);
        return style;
    }
    VexelEngine_GUIStyle_t* CopyStyle(VexelEngine_GUIStyle_t* other)
    {
        auto* style = qorv::codegen::New<VexelEngine_GUIStyle_t>(EngineClass("GUIStyle"));
        m_Styles.push_back(style);
        VexelEngine_GUIStyle_ctor_VexelEngine_GUIStyle(style, other, nullptr);
        return style;
    }
    static GUIStyle& Native(VexelEngine_GUIStyle_t* style)
    {
        return *reinterpret_cast<GUIStyle*>(style->m_Ptr);
    }
    VexelEngine_GUIStyleState_t* NewState()
    {
        auto* state = qorv::codegen::New<VexelEngine_GUIStyleState_t>(EngineClass("GUIStyleState"));
        VexelEngine_GUIStyleState_ctor(state, nullptr);
        m_States.push_back(state);
        return state;
    }

    // A skin the way scripts make one with new (the warning about new is kept out of the log), its
    // font the tests' DejaVu Sans: a skin made current makes its font the default one.
    VexelEngine_GUISkin_t* NewSkin()
    {
        LogCapture quiet;
        auto* skin = qorv::codegen::New<VexelEngine_GUISkin_t>(EngineClass("GUISkin"));
        VexelEngine_GUISkin_ctor(skin, nullptr);
        skin->m_Font = reinterpret_cast<VexelEngine_Font_t*>(Wrap(m_Font));
        m_Skins.push_back(skin);
        return skin;
    }

    // The automatic layout's containers own a native margin record. Every container reachable from
    // the layout caches is kept by a GC handle (so that one dropped by a later Layout event is not
    // finalized after the runtime stopped) and finalized once when the test ends.
    void KeepLayoutCaches()
    {
        QorvClass* utility = EngineClass("GUILayoutUtility");
        if (utility == nullptr || utility->cctorFinished != kCctorSucceeded)
            return;
        VexelEngine_GUILayoutUtility_StaticFields* statics = VexelEngine_GUILayoutUtility_Statics(utility);
        KeepState(statics->current);
        for (System_Collections_Hashtable_t* table : {statics->s_StoredLayouts, statics->s_StoredWindows})
            for (int32_t i = 0; table != nullptr && table->values != nullptr &&
                                i < qorv::codegen::ArrayLength(table->values);
                 ++i)
                KeepState(qorv::codegen::IsInst<VexelEngine_GUILayoutState_t>(
                    qorv::codegen::ArrayElement<QorvObject*>(table->values, i),
                    EngineClass("GUILayoutState")));
    }
    void KeepState(VexelEngine_GUILayoutState_t* state)
    {
        if (state == nullptr)
            return;
        KeepTree(state->rootContainer);
        KeepTree(state->windowContainer);
        if (VexelEngineInternal_EngineStack_t* stack = state->containerStack)
            for (int32_t i = 0; i < stack->_size; ++i)
                KeepTree(qorv::codegen::IsInst<VexelEngine_GUILayoutContainer_t>(
                    qorv::codegen::ArrayElement<QorvObject*>(stack->_array, i),
                    EngineClass("GUILayoutContainer")));
    }
    void KeepTree(VexelEngine_GUILayoutContainer_t* c)
    {
        if (c == nullptr)
            return;
        if (c->m_Margin != nullptr && m_KeptMargins.insert(c->m_Margin).second)
            m_MarginHandles.push_back(Scripting::NewGCHandle(&c->m_Margin->object));
        for (int32_t i = 0; c->entries != nullptr && i < c->entries->_size; ++i)
            KeepTree(qorv::codegen::IsInst<VexelEngine_GUILayoutContainer_t>(
                qorv::codegen::ArrayElement<QorvObject*>(c->entries->_items, i),
                EngineClass("GUILayoutContainer")));
    }

    GUITestModuleRecorder& GUI() { return *m_Recorder; }

    GUITestModuleRecorder* m_Recorder = nullptr;
    TextRendering::Font* m_Font = nullptr;
    std::vector<VexelEngine_GUISkin_t*> m_Skins;
    std::vector<VexelEngine_Event_t*> m_Events;
    std::vector<VexelEngine_GUIStyle_t*> m_Styles;
    std::vector<VexelEngine_GUIStyleState_t*> m_States;

private:
    // The margins of the layout caches, and the shared styles the layout and the text editor make.
    void FinalizeLayoutMargins()
    {
        KeepLayoutCaches();
        for (int32_t handle : m_MarginHandles)
        {
            auto* margin = reinterpret_cast<VexelEngine_RectOffset_t*>(Scripting::GetGCHandleTarget(handle));
            VexelEngine_RectOffset_Finalize(margin, nullptr);
            qorv::gc::GarbageCollector::SuppressFinalize(&margin->object);
            Scripting::FreeGCHandle(handle);
        }
        m_MarginHandles.clear();
        QorvClass* utility = EngineClass("GUILayoutUtility");
        if (utility != nullptr && utility->cctorFinished == kCctorSucceeded)
            if (VexelEngine_GUIStyle_t* space = VexelEngine_GUILayoutUtility_Statics(utility)->s_SpaceStyle)
                m_Styles.push_back(space);
        QorvClass* styleClass = EngineClass("GUIStyle");
        if (styleClass != nullptr && styleClass->cctorFinished == kCctorSucceeded)
            if (VexelEngine_GUIStyle_t* none = VexelEngine_GUIStyle_Statics(styleClass)->s_None)
                m_Styles.push_back(none);
    }

    std::set<VexelEngine_RectOffset_t*> m_KeptMargins;
    std::vector<int32_t> m_MarginHandles;
};
