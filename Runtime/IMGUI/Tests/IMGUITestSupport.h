#pragma once
// What the GUI tests share: an engine started to the services level (the module up), and native
// behaviours whose GUI call runs a native "OnGUI" in the module's GUI-call frame, the way a
// script behaviour's OnGUI runs between BeginGUI and EndGUI. Calls are recorded as
// "<name>:<event type>".
#include <gtest/gtest.h>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include "Runtime/Cil/CilBehaviour.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/IMGUIModule.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Player/ModuleInterfaces.h"
#include "TestSupport/TestRuntime.h"

namespace GUITest
{
inline std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}

class NativeGUIBehaviour : public CilBehaviour
{
    SK_DECLARE_OBJECT_CLASS(NativeGUIBehaviour, CilBehaviour)
public:
    NativeGUIBehaviour(MemLabelId label, ObjectCreationMode mode) : CilBehaviour(label, mode) {}

    bool DoGUI(int32_t useLayout, int32_t, int32_t display) override
    {
        lastUseLayout = useLayout;
        return RunGUICall(display, GetGUIIDList(), &Body, this);
    }

    std::string name;
    int32_t depth = 1; // the sort depth set in every call
    int32_t lastUseLayout = -1;
    // Runs inside the call, after the record.
    std::function<void(GUIDisplayState&)> onGUI;

private:
    static bool Body(void* context, GUIDisplayState& state)
    {
        auto& self = *static_cast<NativeGUIBehaviour*>(context);
        Calls().push_back(self.name + ":" + std::to_string(state.currentEvent->type));
        state.sortDepth = self.depth;
        if (self.onGUI)
            self.onGUI(state);
        return true;
    }
};

inline void RegisterNativeGUIBehaviour()
{
    RegisterObjectClass<NativeGUIBehaviour>(ClassID::FirstTest);
}

class GUITestBase : public testing::Test
{
protected:
    void SetUp() override
    {
        Calls().clear();
        ASSERT_TRUE(StartTestEngine(kEngineLevelServices, &RegisterNativeGUIBehaviour));
        ASSERT_NE(GetGUIManagerPtr(), nullptr);
    }
    void TearDown() override
    {
        for (NativeGUIBehaviour* behaviour : m_Behaviours)
            Object::DeleteObjectInternal(behaviour);
        m_Behaviours.clear();
        StopTestEngine();
    }

    // A behaviour in the GUI manager's list, on the displays of the mask.
    NativeGUIBehaviour* AddBehaviour(const char* name, int32_t depth = 1, bool useLayout = true,
                                     int32_t mask = 1)
    {
        auto* behaviour = static_cast<NativeGUIBehaviour*>(
            Object::Produce(NativeGUIBehaviour::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        behaviour->name = name;
        behaviour->depth = depth;
        behaviour->SetUseGUILayout(useLayout);
        behaviour->SetGUIOwnerID(mask);
        GetEngineServices().imguiBehaviours->AddGUIBehaviour(behaviour->GetGUINode(), mask);
        m_Behaviours.push_back(behaviour);
        return behaviour;
    }

    static InputEvent Event(int32_t type, Vector2f mouse = Vector2f(0.0f, 0.0f), int32_t display = 0)
    {
        InputEvent event(display);
        event.type = type;
        event.mousePosition = mouse;
        return event;
    }
    static std::vector<std::string> TakeCalls()
    {
        std::vector<std::string> out;
        out.swap(Calls());
        return out;
    }
    static GUIManager& Manager() { return *GetGUIManagerPtr(); }

    std::vector<NativeGUIBehaviour*> m_Behaviours;
};
} // namespace GUITest
