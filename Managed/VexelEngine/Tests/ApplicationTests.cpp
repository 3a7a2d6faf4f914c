// VexelEngine.Application's forwarding of log entries to the managed log handlers, and the camera
// and scene notifications the engine sends to scripts by name.
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include "EngineTests/EventRecorder.h"
#include "EngineTests/LogRecorder.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Managed/VexelEngine/Tests/EngineScriptsTest.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/ScriptingThreads.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/EngineCallbacks.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ScriptRuntime/ManagedValues.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/CullingGroup.h"
#include "VexelEngine/CullingGroupEvent.h"
#include "VexelEngine/Scene.h"
#include "mscorlib/Delegate.h"

namespace
{
using qorv::test::Utf8;

// The tests raise entries through the engine's native LogMessage and read the result from the
// static fields of the managed LogRecorder class. A test therefore covers the whole way from a
// native log entry to a script handler by comparing the recorder's count around a Log call.
class ApplicationApi : public EngineScriptsTest
{
protected:
    EngineTests_LogRecorder_StaticFields* Recorded()
    {
        QorvClass* recorder = TestClass("LogRecorder");
        // The recorder class is initialised on each call, ahead of taking its statics, so a test
        // may use this before script code has touched the class.
        qorv::vm::Class::Init(recorder);
        return EngineTests_LogRecorder_Statics(recorder);
    }
    // __FILE__ and __LINE__ expand here, so the entries of all tests carry this helper's position
    // and can be told apart by their text alone.
    static void Log(const char* text) { LogMessage(text, 0, __FILE__, __LINE__, kLogModeLog, 0); }
};

// Adding a handler turns the forwarding on: main-thread entries reach it, entries of another
// thread do not; removing it leaves the forwarding on with nothing to call.
TEST_F(ApplicationApi, LogEntriesReachTheMainThreadHandlersOnceOneIsAdded)
{
    auto* handler = qorv::codegen::New<VexelEngine_Application_LogMessageCallback_t>(
        EngineClass("Application/LogMessageCallback"));
    // The constructor takes a target object and the method as an integer. The target is null, and
    // the integer is the runtime's method record, not the address of a native function.
    VexelEngine_Application_LogMessageCallback_ctor(
        handler, nullptr,
        reinterpret_cast<intptr_t>(Member("EngineTests.LogRecorder", "Record",
                                          {"System.String", "System.String", "VexelEngine.LogType"})),
        nullptr);
    // The count is a managed static and may hold a value from earlier, while the checks below
    // expect the absolute counts 0 and 1.
    Recorded()->count = 0;
    LogCapture quiet;
    Log("before any handler");
    EXPECT_EQ(Recorded()->count, 0);

    Call<void>(Member("VexelEngine.Application", "add_messageLogged",
                      {"VexelEngine.Application+LogMessageCallback"}),
               handler);
    Log("hello");
    // A count of 1 also shows that the entry logged before the handler was added is not delivered
    // late; that would give 2.
    EXPECT_EQ(Recorded()->count, 1);
    EXPECT_EQ(Utf8(Recorded()->lastCondition), "hello");

    std::thread worker(
        [&]
        {
            if (Scripting::AttachCurrentThread() == nullptr)
                return;
            Log("from a worker");
            Scripting::DetachCurrentThread();
        });
    // The join comes before the count is read, so the worker's entry has been dealt with by then
    // and the two threads do not touch the count together.
    worker.join();
    EXPECT_EQ(Recorded()->count, 1) << "the main-thread handlers hear the main thread only";

    Call<void>(Member("VexelEngine.Application", "remove_messageLogged",
                      {"VexelEngine.Application+LogMessageCallback"}),
               handler);
    Log("after the handler left");
    EXPECT_EQ(Recorded()->count, 1);
    // The native callback that came with the first add is still registered. The count stayed at 1
    // because the managed event is empty, not because the engine stopped calling into the script.
    EXPECT_GT(EngineCallbacks::Get().logMessage.GetCount(), 0) << "the forwarding stays on";
}
} // namespace

namespace
{
class EngineEvents : public EngineScriptsTest
{
protected:
    EngineTests_EventRecorder_StaticFields* Recorded()
    {
        QorvClass* recorder = TestClass("EventRecorder");
        qorv::vm::Class::Init(recorder);
        return EngineTests_EventRecorder_Statics(recorder);
    }
    // A delegate of the class over a static method of the recorder.
    template <class T> T* Handler(QorvClass* delegateClass, const QorvMethod* target)
    {
        auto* handler = qorv::codegen::New<T>(delegateClass);
        // The constructor is found by its name and its two parameters, so one template serves each
        // delegate class. T merely types the returned pointer and has to match delegateClass,
        // since the cast is not checked.
        qorv::codegen::CallMethod<void>(qorv::vm::Class::GetMethodFromName(delegateClass, ".ctor", 2),
                                        handler, static_cast<QorvObject*>(nullptr),
                                        reinterpret_cast<intptr_t>(target));
        return handler;
    }
};

// The camera events invoke what scripts combined into the fields, in the order combined; an empty
// field does nothing.
TEST_F(EngineEvents, CameraEventsInvokeTheirHandlersInTheOrderCombined)
{
    QorvClass* callback = EngineClass("Camera/CameraCallback");
    auto* first = Handler<System_Delegate_t>(
        callback, Member("EngineTests.EventRecorder", "First", {"VexelEngine.Camera"}));
    auto* second = Handler<System_Delegate_t>(
        callback, Member("EngineTests.EventRecorder", "Second", {"VexelEngine.Camera"}));
    Recorded()->order = 0;
    QorvClass* camera = EngineClass("Camera");
    qorv::vm::Class::Init(camera);
    auto* statics = VexelEngine_Camera_Statics(camera);
    // Combine returns a delegate that calls its first argument and then its second, and leaves
    // both as they were. That is why second can also stand alone in onPostRender.
    statics->onPreCull = reinterpret_cast<VexelEngine_Camera_CameraCallback_t*>(
        System_Delegate_Combine(first, second, nullptr));
    statics->onPostRender = reinterpret_cast<VexelEngine_Camera_CameraCallback_t*>(second);
    const QorvObject* none = nullptr;
    Call<void>(Member("VexelEngine.Camera", "FireOnPreCull", {"VexelEngine.Camera"}), none);
    // The recorder's handlers append a decimal digit to order: 0 becomes 1 through First and 12
    // through Second. The opposite order would give 21.
    EXPECT_EQ(Recorded()->order, 12);
    Call<void>(Member("VexelEngine.Camera", "FireOnPreRender", {"VexelEngine.Camera"}), none);
    EXPECT_EQ(Recorded()->order, 12) << "no handler before rendering";
    Call<void>(Member("VexelEngine.Camera", "FireOnPostRender", {"VexelEngine.Camera"}), none);
    EXPECT_EQ(Recorded()->order, 122);
    // The fields are statics and outlive the test, so they are emptied to keep these handlers out
    // of later tests that fire camera events.
    statics->onPreCull = nullptr;
    statics->onPostRender = nullptr;
}

// A scene-loaded handler hears the scene and its mode until it is removed; the other notifications
// without handlers do nothing.
TEST_F(EngineEvents, SceneNotificationsReachTheirHandlersUntilRemoved)
{
    QorvClass* manager =
        Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine.SceneManagement", "SceneManager");
    ASSERT_NE(manager, nullptr);
    const QorvMethod* add = MethodNamed(manager, "add_sceneLoaded");
    const QorvMethod* remove = MethodNamed(manager, "remove_sceneLoaded");
    const QorvMethod* loadedNotice = MethodNamed(manager, "Internal_SceneLoaded");
    const QorvMethod* unloadedNotice = MethodNamed(manager, "Internal_SceneUnloaded");
    // These lookups go by name alone and can give null. The test stops here if one did, because
    // the next line reads the parameters of add.
    ASSERT_TRUE(add != nullptr && remove != nullptr && loadedNotice != nullptr && unloadedNotice != nullptr);
    // The delegate class is taken from the add method's own parameter, so the handler has exactly
    // the type the event accepts without that type being named here.
    QorvClass* action = qorv::vm::Class::FromType(add->parameters[0].parameterType);
    auto* loaded = Handler<System_Delegate_t>(
        action, Member("EngineTests.EventRecorder", "Loaded",
                       {"VexelEngine.SceneManagement.Scene", "VexelEngine.SceneManagement.LoadSceneMode"}));
    Recorded()->lastHandle = 0;
    Call<void>(add, loaded);
    Call<void>(loadedNotice, VexelEngine_SceneManagement_Scene_t{7}, int32_t(1));
    EXPECT_EQ(Recorded()->lastHandle, 7);
    EXPECT_EQ(Recorded()->lastMode, 1);
    Call<void>(remove, loaded);
    Call<void>(loadedNotice, VexelEngine_SceneManagement_Scene_t{9}, int32_t(0));
    // The second notice carries handle 9 and mode 0, values unlike the first, so a handler that
    // was still attached would show at once.
    EXPECT_EQ(Recorded()->lastHandle, 7) << "removed";
    Call<void>(unloadedNotice, VexelEngine_SceneManagement_Scene_t{9});
}
} // namespace

namespace
{
// A culling group's records reach its handler one by one in record order; none for a count of 0.
TEST_F(EngineEvents, CullingGroupEventsReachTheHandlerInRecordOrder)
{
    // New allocates the group without a constructor call, and the handler goes straight into its
    // field. The names group and record are two views of the same object.
    QorvObject* group = qorv::codegen::New(EngineClass("CullingGroup"));
    auto* record = reinterpret_cast<VexelEngine_CullingGroup_t*>(group);
    record->m_OnStateChanged = Handler<VexelEngine_CullingGroup_StateChanged_t>(
        EngineClass("CullingGroup/StateChanged"),
        Member("EngineTests.EventRecorder", "Culled", {"VexelEngine.CullingGroupEvent"}));
    // The indices run from 1 because the recorder appends them as digits: 1, 12, 123. An index of
    // 0 at the front would leave order at 0 and look like a missing call.
    VexelEngine_CullingGroupEvent_t events[3] = {};
    for (int32_t i = 0; i < 3; ++i)
        events[i].m_Index = i + 1;
    const QorvMethod* send = MethodNamed(EngineClass("CullingGroup"), "SendEvents");
    ASSERT_NE(send, nullptr);
    Recorded()->order = 0;
    // The pointer is valid here although the count is 0, so it is the count that keeps the handler
    // from being called.
    Call<void>(send, group, reinterpret_cast<intptr_t>(events), int32_t(0));
    EXPECT_EQ(Recorded()->order, 0);
    Call<void>(send, group, reinterpret_cast<intptr_t>(events), int32_t(3));
    EXPECT_EQ(Recorded()->order, 123);
    EXPECT_EQ(
        RaisedBy(
            [&]
            { Call<void>(send, static_cast<QorvObject*>(nullptr), reinterpret_cast<intptr_t>(events), 1); }),
        "System.NullReferenceException: Object reference not set to an instance of an object.");
    // Without a handler the audio configuration change does nothing.
    Call<void>(Member("VexelEngine.AudioSettings", "InvokeOnAudioConfigurationChanged", {"System.Boolean"}),
               true);
}
} // namespace
