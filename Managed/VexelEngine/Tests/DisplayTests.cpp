// VexelEngine.Display's list as the engine rebuilds it, and the mouse messages SendMouseEvents
// sends to the game objects it hit.
#include <gtest/gtest.h>
#include <array>
#include <string>
#include <vector>
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/InternalCalls.h"
#include "Managed/VexelEngine/Tests/EngineScriptsTest.h"
#include "Managed/VexelEngine/Tests/Managed/TestScripts.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Objects/ManagerContext.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/Display.h"
#include "VexelEngine/SendMouseEvents.h"

namespace
{
class DisplayApi : public EngineScriptsTest
{
protected:
    VexelEngine_Display_StaticFields* Statics()
    {
        QorvClass* display = EngineClass("Display");
        qorv::vm::Class::Init(display);
        return VexelEngine_Display_Statics(display);
    }
};

TEST_F(DisplayApi, TheEngineRebuildsTheListAndTheFirstDisplayIsTheMainOne)
{
    VexelEngine_Display_StaticFields* statics = Statics();
    ASSERT_EQ(qorv::codegen::ArrayLength(statics->displays), 1);
    EXPECT_EQ(qorv::codegen::ArrayElement<VexelEngine_Display_t*>(statics->displays, 0),
              statics->s_MainDisplay);
    EXPECT_EQ(statics->s_MainDisplay->m_Ptr, 0);

    const QorvMethod* recreate = MethodNamed(EngineClass("Display"), "RecreateDisplayList");
    QorvArray* handles = qorv::codegen::NewArray(qorv_defaults.intPtrClass, 2);
    Call<void>(recreate, handles);
    ASSERT_EQ(qorv::codegen::ArrayLength(statics->displays), 2);
    EXPECT_EQ(qorv::codegen::ArrayElement<VexelEngine_Display_t*>(statics->displays, 1)->m_Ptr, 1);
    EXPECT_EQ(qorv::codegen::ArrayElement<VexelEngine_Display_t*>(statics->displays, 0),
              statics->s_MainDisplay);
    EXPECT_EQ(Call<QorvObject*>(Member("VexelEngine.Display", "get_main", {})),
              reinterpret_cast<QorvObject*>(statics->s_MainDisplay));

    EXPECT_EQ(RaisedBy([&] { Call<void>(recreate, static_cast<QorvArray*>(nullptr)); })
                  .rfind("System.NullReferenceException", 0),
              0u);
    EXPECT_EQ(RaisedBy([&] { Call<void>(recreate, qorv::codegen::NewArray(qorv_defaults.intPtrClass, 0)); })
                  .rfind("System.IndexOutOfRangeException", 0),
              0u);
    Call<void>(MethodNamed(EngineClass("Display"), "FireDisplaysUpdated")); // no handler: nothing
}

int32_t NoCameras()
{
    return 0;
}
int32_t FillNoCameras(QorvArray*)
{
    return 0;
}

class MouseMessages : public DisplayApi
{
protected:
    void SetUp() override
    {
        DisplayApi::SetUp();
        for (size_t i = 0; i < kFakedCalls.size(); ++i)
            m_EngineBodies[i] = qorv::vm::InternalCalls::Resolve(kFakedCalls[i]);
        // The pointer is the input manager's mouse button 0, at (0, 0).
        m_Input = static_cast<InputManager*>(
            Object::Produce(InputManager::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerPtrInContext(ManagerContext::kInputManager, m_Input);
        Scripting::RegisterInternalCall("VexelEngine.Camera::get_allCamerasCount",
                                        reinterpret_cast<const void*>(&NoCameras));
        Scripting::RegisterInternalCall("VexelEngine.Camera::GetAllCameras",
                                        reinterpret_cast<const void*>(&FillNoCameras));
        ReceivedMouseMessages().clear();
        m_Target = qorv::codegen::New(EngineClass("GameObject"));
        Call<void>(Member("VexelEngine.GameObject", ".ctor", {"System.String"}), m_Target,
                   qorv::codegen::NewString("Button"));
        Call<QorvObject*>(Member("VexelEngine.GameObject", "AddComponent", {"System.Type"}), m_Target,
                          TypeOf(TestClass("MouseReceiver")));
        // A camera wrapper that counts as alive; SendEvents reads nothing else of it.
        m_Camera = qorv::codegen::New(EngineClass("Camera"));
        reinterpret_cast<VexelEngine_Camera_t*>(m_Camera)->m_NativePtr =
            reinterpret_cast<intptr_t>(ScriptingWrapper::GetCachedPointer(m_Target));
    }
    // The fakes leave the registry as it was: the engine's bodies, or none, come back.
    void TearDown() override
    {
        for (size_t i = 0; i < kFakedCalls.size(); ++i)
            Scripting::RegisterInternalCall(kFakedCalls[i], m_EngineBodies[i]);
        DisplayApi::TearDown();
    }
    static constexpr std::array<const char*, 2> kFakedCalls = {"VexelEngine.Camera::get_allCamerasCount",
                                                               "VexelEngine.Camera::GetAllCameras"};
    std::array<const void*, 2> m_EngineBodies = {};
    // A new frame in which the button was pressed (down, and held), is still held, or is up.
    void SetButton(bool down, bool held)
    {
        constexpr int32_t kButton0 = kFirstMouseButtonKeyCode;
        m_Input->EndOfFrameInput();
        if (down || !held)
        {
            m_Input->SetKeyState(kButton0, false);
            m_Input->EndOfFrameInput();
        }
        if (down || held)
            m_Input->SetKeyState(kButton0, true);
    }
    // One frame of slot 1 with the button state and, when `over` is set, the target hit.
    std::vector<std::string> Frame(bool down, bool held, bool over)
    {
        SetButton(down, held);
        VexelEngine_SendMouseEvents_HitInfo_t hit{};
        if (over)
            hit = {reinterpret_cast<VexelEngine_GameObject_t*>(m_Target),
                   reinterpret_cast<VexelEngine_Camera_t*>(m_Camera)};
        ReceivedMouseMessages().clear();
        Call<void>(MethodNamed(EngineClass("SendMouseEvents"), "SendEvents"), int32_t(1), hit);
        return ReceivedMouseMessages();
    }

    InputManager* m_Input = nullptr;
    QorvObject* m_Target = nullptr;
    QorvObject* m_Camera = nullptr;
};

using Messages = std::vector<std::string>;

// Pressing, dragging off and releasing elsewhere: down, drags, exit, up and no up-as-button;
// pressing and releasing over the object: up-as-button before up.
TEST_F(MouseMessages, PressDragAndReleaseSendTheirMessagesInOrder)
{
    EXPECT_EQ(Frame(true, true, true), (Messages{"OnMouseDown", "OnMouseEnter", "OnMouseOver"}));
    EXPECT_EQ(Frame(false, true, true), (Messages{"OnMouseDrag", "OnMouseOver"}));
    EXPECT_EQ(Frame(false, true, false), (Messages{"OnMouseDrag", "OnMouseExit"}));
    EXPECT_EQ(Frame(false, false, false), (Messages{"OnMouseUp"}));
    EXPECT_EQ(Frame(false, false, false), (Messages{}));

    EXPECT_EQ(Frame(true, true, true), (Messages{"OnMouseDown", "OnMouseEnter", "OnMouseOver"}));
    EXPECT_EQ(Frame(false, false, true), (Messages{"OnMouseUpAsButton", "OnMouseUp", "OnMouseOver"}));
    EXPECT_EQ(Frame(false, false, false), (Messages{"OnMouseExit"}));
}

// A pass while a GUI has the pointer finds no hits: what was under the pointer is left.
TEST_F(MouseMessages, APassWithThePointerTakenFindsNoHits)
{
    EXPECT_EQ(Frame(false, false, true), (Messages{"OnMouseEnter", "OnMouseOver"}));
    SetButton(false, false);
    ReceivedMouseMessages().clear();
    Call<void>(MethodNamed(EngineClass("SendMouseEvents"), "SetMouseMoved"));
    Call<void>(MethodNamed(EngineClass("SendMouseEvents"), "DoSendMouseEvents"), int32_t(1));
    EXPECT_EQ(ReceivedMouseMessages(), (Messages{"OnMouseExit"}));
    QorvClass* klass = EngineClass("SendMouseEvents");
    EXPECT_FALSE(VexelEngine_SendMouseEvents_Statics(klass)->s_MouseUsed) << "the pass clears the flag";
}
} // namespace
