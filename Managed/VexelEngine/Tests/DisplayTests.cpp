// VexelEngine.Display's list as the engine rebuilds it, and the mouse messages SendMouseEvents
// sends to the game objects it hit.
#include <gtest/gtest.h>
#include <array>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>
#include "Libraries/libqorv/gc/GCHandle.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/InternalCalls.h"
#include "Managed/VexelEngine/Tests/EngineScriptsTest.h"
#include "Managed/VexelEngine/Tests/Managed/TestScripts.h"
#include "Platform/Shell/DisplayManager.h"
#include "Platform/Shell/ShellApplication.h"
#include "Player/Display/DisplayListScripting.h"
#include "Player/Display/PlayerDisplayEngine.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Player/PlatformEvents.h"
#include "TestSupport/LogCapture.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/ManagerContext.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/Display.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Ray.h"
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

// A shell engine that starts at once; like the player, it makes the display manager over the
// application's screens when its graphics start. Its frames run the platform events (which fire the
// scripts' displays-updated event) and then let the watcher script look at the display list; it
// never pauses or quits and ignores every notice.
class DisplayWatchingEngine : public ShellEngine
{
public:
    DisplayWatchingEngine(const QorvMethod* look, DisplayEngine& displays)
        : m_Look(look), m_Displays(displays)
    {
    }
    void SetScreens(ShellScreenList& screens) { m_Screens = &screens; }
    const char* StartGraphics(int32_t) override
    {
        return m_Screens != nullptr && DisplayManager::Initialize(*m_Screens, m_Displays) != nullptr
                   ? nullptr
                   : "no display manager";
    }
    void RunPlayerFrame() override
    {
        ProcessPlatformEvents();
        qorv::codegen::CallMethod<void>(m_Look);
    }
    const char* StartWithoutGraphics(const std::string&) override { return nullptr; }
    std::vector<int32_t> GetGraphicsAPIs() override { return {}; }
    bool TryRenderingAPI(int32_t) override { return true; }
    const char* StartFirstScene() override { return nullptr; }
    int32_t GetTargetFrameRate() override { return 60; }
    int32_t GetProcessorCount() override { return 1; }
    int32_t GetBackgroundBehavior() override { return 0; }
    void ResetInputState() override {}
    void ReadSensorInput() override {}
    bool IsQuitRequested() override { return false; }
    bool IsUnloadRequested() override { return false; }
    bool IsPlayerPaused() override { return false; }
    void SetPlayerPauseState(bool) override {}
    void SendPauseMessage(bool) override {}
    void SendFocusMessage(bool) override {}
    void MarkResignForPlatformEvents() override {}
    void MarkBecomeActiveForPlatformEvents() override {}
    void SyncPlayerPrefs() override {}
    void ShutdownEngine() override {}
    void OpenURL(const std::string&) override {}

private:
    const QorvMethod* m_Look;
    DisplayEngine& m_Displays;
    ShellScreenList* m_Screens = nullptr;
};

std::vector<ShellEvent> ParseEvents(const char* text)
{
    std::vector<ShellEvent> events;
    EXPECT_TRUE(ParseShellEvents(text, events)) << text;
    return events;
}

// Screens come and go as the shell's event script says, the first before the engine starts. The
// scripts' list starts from the screens there are when the engine starts, and from the first frame
// after a change the script sees the engine's rebuilt list (one display per available screen, the
// first the main one); there its displays-updated handlers run once before the frame's scripts,
// however many changes came before. A handler that raises is logged and the later changes still
// reach the handlers.
TEST_F(DisplayApi, ScriptsSeeTheDisplayListFollowTheShellsScreens)
{
    DisplayNotes().clear();
    Call<void>(Member("EngineTests.DisplayWatcher", "Watch", {}));
    Call<void>(Member("EngineTests.DisplayWatcher", "WatchThrowing", {}));
    ScopedEngineService<void (*)()> fire(&EngineServices::displaysUpdated, &FireScriptDisplaysUpdated);
    PlayerDisplayEngine displays;
    DisplayWatchingEngine engine(Member("EngineTests.DisplayWatcher", "Look", {}), displays);
    ShellOptions options;
    options.tickLimit = 6;
    options.events = ParseEvents("0 active\n"
                                 "0 screen connect 4 1920 1080 1\n"
                                 "1 screen connect 5 800 600 1\n"
                                 "3 screen connect 6 1024 768 2\n"
                                 "3 screen connect 7 640 480 1\n"
                                 "4 screen disconnect 5\n"
                                 "4 screen disconnect 7\n");
    HeadlessApplication app(engine, options);
    engine.SetScreens(app.GetScreens());
    LogCapture log;
    testing::internal::CaptureStdout();
    app.Run();
    testing::internal::GetCapturedStdout();
    ASSERT_NE(DisplayManager::Instance(), nullptr);
    DisplayManager::Shutdown();

    // Frame by frame: 1 after the start; 2 after the second connect; 3 without change; 4 after two
    // connects; 5 after two disconnects; 6 without change.
    const std::vector<std::string> expected = {
        "updated 2 displays, handles 0 1, main 0",
        "thrown",
        "look 2 displays, handles 0 1, main 0",
        "updated 3 displays, handles 0 1 2, main 0",
        "thrown",
        "look 3 displays, handles 0 1 2, main 0",
        "look 3 displays, handles 0 1 2, main 0",
        "updated 5 displays, handles 0 1 2 3 4, main 0",
        "thrown",
        "look 5 displays, handles 0 1 2 3 4, main 0",
        "updated 3 displays, handles 0 1 2, main 0",
        "thrown",
        "look 3 displays, handles 0 1 2, main 0",
        "look 3 displays, handles 0 1 2, main 0",
    };
    EXPECT_EQ(DisplayNotes(), expected);
    EXPECT_EQ(displays.DisplayListUpdates(), 6);
    EXPECT_EQ(displays.DisplayList().size(), 3u);
    EXPECT_EQ(log.Count(kLogTypeException), 4u);
    EXPECT_TRUE(log.Contains("the handler failed"));
    DisplayNotes().clear();
}

// A list made while the script assemblies are not open (the player's start makes its list before
// it loads the scripts) is kept, and reaches the scripts just before the first displays-updated
// event that finds their classes.
TEST_F(DisplayApi, AListMadeBeforeTheScriptsAreLoadedReachesThemAtTheNextUpdate)
{
    DisplayNotes().clear();
    Call<void>(Member("EngineTests.DisplayWatcher", "Watch", {}));
    const ShellScreen screens[3] = {MakeShellScreen(0, 320, 200, 1.0f), MakeShellScreen(3, 320, 200, 1.0f),
                                    MakeShellScreen(4, 320, 200, 1.0f)};
    CilAssemblyImages& images = GetCilAssemblyImages();
    dynamic_array<EngineString> names(kMemString);
    for (size_t i = 0; i < images.GetCount(); ++i)
        names.push_back(images.GetName(i));
    images.Clear();
    EXPECT_FALSE(RecreateScriptDisplayList({&screens[0], &screens[1], &screens[2]}));
    EXPECT_TRUE(HasPendingScriptDisplayList());
    FireScriptDisplaysUpdated();
    EXPECT_TRUE(DisplayNotes().empty()) << "no script classes: nothing is called";
    EXPECT_TRUE(HasPendingScriptDisplayList());
    images.Open(names);

    Call<void>(Member("EngineTests.DisplayWatcher", "Look", {}));
    FireScriptDisplaysUpdated();
    EXPECT_FALSE(HasPendingScriptDisplayList());
    FireScriptDisplaysUpdated();
    const std::vector<std::string> expected = {
        "look 1 displays, handles 0, main 0",
        "updated 3 displays, handles 0 1 2, main 0",
        "updated 3 displays, handles 0 1 2, main 0",
    };
    EXPECT_EQ(DisplayNotes(), expected);
    DisplayNotes().clear();
}

// The fakes of the camera calls the pass makes, for every test of this file: the wrappers keep the
// first body they resolve, so all tests share these bodies and set their state. The pointer and its
// button are the input manager's.
// One camera of the pass as the camera fakes report it.
struct FakeCamera
{
    QorvObject* wrapper = nullptr;
    uint32_t handle = 0;
    Rectf pixelRect{0.0f, 0.0f, 100.0f, 100.0f};
    int32_t eventMask = -1;
    int32_t cullingMask = 0x0F;
    int32_t clearFlags = 1;
    float nearClip = 1.0f;
    float farClip = 11.0f;
    Vector3f rayDirection{0.0f, 0.0f, 0.5f};
    bool rendersIntoTexture = false;
    QorvObject* hit3D = nullptr;
    QorvObject* hit2D = nullptr;
    // What the 3D ray cast was asked.
    int32_t casts = 0;
    float distance = 0.0f;
    int32_t mask = 0;
};

struct CameraPassState
{
    std::vector<FakeCamera> cameras;
    QorvObject* texture = nullptr;
};
CameraPassState* s_Pass = nullptr;

FakeCamera& CameraOf(QorvObject* wrapper)
{
    for (FakeCamera& camera : s_Pass->cameras)
        if (camera.wrapper == wrapper)
            return camera;
    ADD_FAILURE() << "a camera the fakes do not know";
    return s_Pass->cameras.front();
}

int32_t PassCameraCount()
{
    return int32_t(s_Pass->cameras.size());
}
int32_t FillPassCameras(QorvArray* cameras)
{
    for (size_t i = 0; i < s_Pass->cameras.size(); ++i)
        qorv::codegen::ArrayElement<QorvObject*>(cameras, int32_t(i)) = s_Pass->cameras[i].wrapper;
    return int32_t(s_Pass->cameras.size());
}
QorvObject* TargetTexture(QorvObject* self)
{
    return CameraOf(self).rendersIntoTexture ? s_Pass->texture : nullptr;
}
void PixelRect(QorvObject* self, Rectf* rect)
{
    *rect = CameraOf(self).pixelRect;
}
int32_t EventMask(QorvObject* self)
{
    return CameraOf(self).eventMask;
}
int32_t CullingMask(QorvObject* self)
{
    return CameraOf(self).cullingMask;
}
int32_t ClearFlags(QorvObject* self)
{
    return CameraOf(self).clearFlags;
}
float NearClip(QorvObject* self)
{
    return CameraOf(self).nearClip;
}
float FarClip(QorvObject* self)
{
    return CameraOf(self).farClip;
}
void ScreenPointToRay(QorvObject* self, Vector3f* position, VexelEngine_Ray_t* ray)
{
    *ray = VexelEngine_Ray_t{*position, CameraOf(self).rayDirection};
}
QorvObject* RaycastTry(QorvObject* self, VexelEngine_Ray_t*, float distance, int32_t mask, int32_t)
{
    FakeCamera& camera = CameraOf(self);
    ++camera.casts;
    camera.distance = distance;
    camera.mask = mask;
    return camera.hit3D;
}
QorvObject* RaycastTry2D(QorvObject* self, VexelEngine_Ray_t*, float, int32_t)
{
    return CameraOf(self).hit2D;
}

const std::pair<const char*, const void*> kCameraPassFakes[] = {
    {"VexelEngine.Camera::get_allCamerasCount", reinterpret_cast<const void*>(&PassCameraCount)},
    {"VexelEngine.Camera::GetAllCameras", reinterpret_cast<const void*>(&FillPassCameras)},
    {"VexelEngine.Camera::get_targetTexture", reinterpret_cast<const void*>(&TargetTexture)},
    {"VexelEngine.Camera::INTERNAL_get_pixelRect", reinterpret_cast<const void*>(&PixelRect)},
    {"VexelEngine.Camera::get_eventMask", reinterpret_cast<const void*>(&EventMask)},
    {"VexelEngine.Camera::get_cullingMask", reinterpret_cast<const void*>(&CullingMask)},
    {"VexelEngine.Camera::get_clearFlags", reinterpret_cast<const void*>(&ClearFlags)},
    {"VexelEngine.Camera::get_nearClipPlane", reinterpret_cast<const void*>(&NearClip)},
    {"VexelEngine.Camera::get_farClipPlane", reinterpret_cast<const void*>(&FarClip)},
    {"VexelEngine.Camera::INTERNAL_CALL_ScreenPointToRay", reinterpret_cast<const void*>(&ScreenPointToRay)},
    {"VexelEngine.Camera::INTERNAL_CALL_RaycastTry", reinterpret_cast<const void*>(&RaycastTry)},
    {"VexelEngine.Camera::INTERNAL_CALL_RaycastTry2D", reinterpret_cast<const void*>(&RaycastTry2D)},
};

class MouseMessages : public DisplayApi
{
protected:
    void SetUp() override
    {
        DisplayApi::SetUp();
        s_Pass = &m_NoCameras;
        for (size_t i = 0; i < std::size(kCameraPassFakes); ++i)
            m_EngineBodies[i] = qorv::vm::InternalCalls::Resolve(kCameraPassFakes[i].first);
        // The pointer is the input manager's mouse button 0, at (0, 0).
        m_Input = static_cast<InputManager*>(
            Object::Produce(InputManager::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerPtrInContext(ManagerContext::kInputManager, m_Input);
        for (const auto& [name, body] : kCameraPassFakes)
            Scripting::RegisterInternalCall(name, body);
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
        for (size_t i = 0; i < std::size(kCameraPassFakes); ++i)
            Scripting::RegisterInternalCall(kCameraPassFakes[i].first, m_EngineBodies[i]);
        s_Pass = nullptr;
        DisplayApi::TearDown();
    }
    std::array<const void*, std::size(kCameraPassFakes)> m_EngineBodies = {};
    CameraPassState m_NoCameras;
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

// A hit is true only with both a live target and a live camera; two hits compare by engine
// equality (a dead wrapper equals null); sending to an empty hit raises.
TEST_F(MouseMessages, HitsAreTrueWithBothPartsAndCompareByEngineEquality)
{
    using Hit = VexelEngine_SendMouseEvents_HitInfo_t;
    auto* target = reinterpret_cast<VexelEngine_GameObject_t*>(m_Target);
    auto* camera = reinterpret_cast<VexelEngine_Camera_t*>(m_Camera);
    auto* dead = qorv::codegen::New<VexelEngine_Camera_t>(EngineClass("Camera"));
    EXPECT_TRUE(VexelEngine_SendMouseEvents_HitInfo_op_Implicit(Hit{target, camera}, nullptr));
    EXPECT_FALSE(VexelEngine_SendMouseEvents_HitInfo_op_Implicit(Hit{target, nullptr}, nullptr));
    EXPECT_FALSE(VexelEngine_SendMouseEvents_HitInfo_op_Implicit(Hit{target, dead}, nullptr));
    EXPECT_FALSE(VexelEngine_SendMouseEvents_HitInfo_op_Implicit(Hit{}, nullptr));
    EXPECT_TRUE(VexelEngine_SendMouseEvents_HitInfo_Compare(Hit{nullptr, dead}, Hit{}, nullptr));
    EXPECT_FALSE(
        VexelEngine_SendMouseEvents_HitInfo_Compare(Hit{target, camera}, Hit{target, nullptr}, nullptr));
    Hit empty{};
    EXPECT_EQ(RaisedBy(
                  [&]
                  {
                      VexelEngine_SendMouseEvents_HitInfo_SendMessage(
                          &empty, qorv::codegen::NewString("OnMouseOver"), nullptr);
                  })
                  .rfind("System.NullReferenceException", 0),
              0u);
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

namespace
{
// The whole pass over two cameras (A first, then B) whose ray casts the test sets; the pointer's
// button stays up, so only the enter, over and exit messages go out.
class MouseCameraPass : public DisplayApi
{
protected:
    void SetUp() override
    {
        DisplayApi::SetUp();
        // The pointer at (10, 10), its button up: the input manager's.
        auto* input = static_cast<InputManager*>(
            Object::Produce(InputManager::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerPtrInContext(ManagerContext::kInputManager, input);
        input->SetMousePosition(10.0f, 10.0f);
        s_Pass = &m_State;
        for (size_t i = 0; i < std::size(kCameraPassFakes); ++i)
            m_EngineBodies[i] = qorv::vm::InternalCalls::Resolve(kCameraPassFakes[i].first);
        for (const auto& [name, body] : kCameraPassFakes)
            Scripting::RegisterInternalCall(name, body);
        for (const char* name : {"First", "Second", "Third"})
            m_Targets.push_back(NewReceiver(name));
        for (const char* name : {"Camera A", "Camera B"})
        {
            FakeCamera camera;
            camera.wrapper = qorv::codegen::New(EngineClass("Camera"));
            camera.handle = qorv::gc::GCHandle::New(camera.wrapper, true);
            // A live wrapper whose component calls reach a real transform.
            QorvObject* holder = NewGameObject(name);
            QorvObject* transform =
                Call<QorvObject*>(Member("VexelEngine.GameObject", "get_transform", {}), holder);
            reinterpret_cast<VexelEngine_Camera_t*>(camera.wrapper)->m_NativePtr =
                reinterpret_cast<VexelEngine_Object_t*>(transform)->m_NativePtr;
            m_State.cameras.push_back(camera);
        }
        m_State.texture = m_State.cameras[0].wrapper;
        ReceivedMouseMessages().clear();
        MouseMessageReceivers().clear();
    }
    void TearDown() override
    {
        for (size_t i = 0; i < std::size(kCameraPassFakes); ++i)
            Scripting::RegisterInternalCall(kCameraPassFakes[i].first, m_EngineBodies[i]);
        for (FakeCamera& camera : m_State.cameras)
            qorv::gc::GCHandle::Free(camera.handle);
        s_Pass = nullptr;
        DisplayApi::TearDown();
    }
    QorvObject* NewGameObject(const char* name)
    {
        QorvObject* gameObject = qorv::codegen::New(EngineClass("GameObject"));
        Call<void>(Member("VexelEngine.GameObject", ".ctor", {"System.String"}), gameObject,
                   qorv::codegen::NewString(name));
        return gameObject;
    }
    QorvObject* NewReceiver(const char* name)
    {
        QorvObject* gameObject = NewGameObject(name);
        QorvObject* receiver =
            Call<QorvObject*>(Member("VexelEngine.GameObject", "AddComponent", {"System.Type"}), gameObject,
                              TypeOf(TestClass("MouseReceiver")));
        m_Names[reinterpret_cast<VexelEngine_Object_t*>(receiver)->m_NativePtr] = name;
        return gameObject;
    }
    // One pass; the messages as "receiver message".
    std::vector<std::string> Pass(int32_t skipTextureCameras = 1)
    {
        ReceivedMouseMessages().clear();
        MouseMessageReceivers().clear();
        Call<void>(MethodNamed(EngineClass("SendMouseEvents"), "DoSendMouseEvents"), skipTextureCameras);
        std::vector<std::string> out;
        for (size_t i = 0; i < ReceivedMouseMessages().size(); ++i)
            out.push_back(m_Names[MouseMessageReceivers()[i]] + " " + ReceivedMouseMessages()[i]);
        return out;
    }
    FakeCamera& A() { return m_State.cameras[0]; }
    FakeCamera& B() { return m_State.cameras[1]; }

    CameraPassState m_State;
    std::array<const void*, std::size(kCameraPassFakes)> m_EngineBodies = {};
    std::vector<QorvObject*> m_Targets;
    std::map<intptr_t, std::string> m_Names;
};

// Camera A hits the first object with its 3D ray and the second with its 2D ray; camera B,
// drawn later, hits nothing: with clear flags 3 (depth only) the earlier hits stay, with clear
// flags 2 (solid colour) its miss clears both slots, and a hit of B replaces A's.
TEST_F(MouseCameraPass, AnEarlierCamerasHitsSurviveALaterCameraThatHitsNothing)
{
    A().hit3D = m_Targets[0];
    A().hit2D = m_Targets[1];
    B().clearFlags = 3;
    EXPECT_EQ(Pass(), (Messages{"First OnMouseEnter", "First OnMouseOver", "Second OnMouseEnter",
                                "Second OnMouseOver"}));
    EXPECT_EQ(Pass(), (Messages{"First OnMouseOver", "Second OnMouseOver"}));

    B().clearFlags = 2;
    EXPECT_EQ(Pass(), (Messages{"First OnMouseExit", "Second OnMouseExit"}));

    B().hit3D = m_Targets[2];
    EXPECT_EQ(Pass(), (Messages{"Third OnMouseEnter", "Third OnMouseOver"}));
    EXPECT_EQ(A().mask, 0x0F) << "the culling mask AND the event mask";
}

// The 3D ray reaches |far - near| / z, or infinity when z is about 0; cameras without event mask
// cast nothing, nor do cameras the pointer is outside of or, when asked, those that draw into a
// texture.
TEST_F(MouseCameraPass, CamerasCastOnlyWhenThePointerIsInsideThem)
{
    A().hit3D = m_Targets[0];
    A().eventMask = 0x05;
    B().clearFlags = 3;
    EXPECT_EQ(Pass(), (Messages{"First OnMouseEnter", "First OnMouseOver"}));
    EXPECT_EQ(A().casts, 1);
    EXPECT_FLOAT_EQ(A().distance, 20.0f);
    EXPECT_EQ(A().mask, 0x05);

    A().rayDirection = Vector3f(1.0f, 0.0f, 0.0f);
    Pass();
    EXPECT_EQ(A().distance, std::numeric_limits<float>::infinity());
    const int32_t castsOfB = B().casts;

    A().pixelRect = Rectf(10.5f, 0.0f, 50.0f, 50.0f); // the pointer's x 10 lies left of it
    B().pixelRect = Rectf(0.0f, 0.0f, 10.0f, 10.0f);  // x and y 10 lie on its far edges
    EXPECT_EQ(Pass(), (Messages{"First OnMouseExit"}));
    EXPECT_EQ(A().casts, 2);
    EXPECT_EQ(B().casts, castsOfB);

    A().pixelRect = B().pixelRect = Rectf(0.0f, 0.0f, 100.0f, 100.0f);
    B().eventMask = 0;
    A().rendersIntoTexture = true;
    Pass();
    EXPECT_EQ(A().casts, 2) << "a camera that draws into a texture is skipped";
    EXPECT_EQ(B().casts, castsOfB) << "a camera without event mask casts no ray";
    EXPECT_EQ(Pass(0), (Messages{"First OnMouseEnter", "First OnMouseOver"}))
        << "without skipping it hits again";
    EXPECT_EQ(A().casts, 3);
}
} // namespace
