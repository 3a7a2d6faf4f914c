// VexelEngine.Application's forwarding of log entries to the managed log handlers.
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include "EngineTests/LogRecorder.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Managed/VexelEngine/Tests/EngineScriptsTest.h"
#include "Runtime/Cil/ScriptingThreads.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/EngineCallbacks.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ScriptRuntime/ManagedValues.h"
#include "VexelEngine/Application.h"

namespace
{
using qorv::test::Utf8;

class ApplicationApi : public EngineScriptsTest
{
protected:
    EngineTests_LogRecorder_StaticFields* Recorded()
    {
        QorvClass* recorder = TestClass("LogRecorder");
        qorv::vm::Class::Init(recorder);
        return EngineTests_LogRecorder_Statics(recorder);
    }
    static void Log(const char* text) { LogMessage(text, 0, __FILE__, __LINE__, kLogModeLog, 0); }
};

// Adding a handler turns the forwarding on: main-thread entries reach it, entries of another
// thread do not; removing it leaves the forwarding on with nothing to call.
TEST_F(ApplicationApi, LogEntriesReachTheMainThreadHandlersOnceOneIsAdded)
{
    auto* handler = qorv::codegen::New<VexelEngine_Application_LogMessageCallback_t>(
        EngineClass("Application/LogMessageCallback"));
    VexelEngine_Application_LogMessageCallback_ctor(
        handler, nullptr,
        reinterpret_cast<intptr_t>(Member("EngineTests.LogRecorder", "Record",
                                          {"System.String", "System.String", "VexelEngine.LogType"})),
        nullptr);
    Recorded()->count = 0;
    LogCapture quiet;
    Log("before any handler");
    EXPECT_EQ(Recorded()->count, 0);

    Call<void>(Member("VexelEngine.Application", "add_messageLogged",
                      {"VexelEngine.Application+LogMessageCallback"}),
               handler);
    Log("hello");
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
    worker.join();
    EXPECT_EQ(Recorded()->count, 1) << "the main-thread handlers hear the main thread only";

    Call<void>(Member("VexelEngine.Application", "remove_messageLogged",
                      {"VexelEngine.Application+LogMessageCallback"}),
               handler);
    Log("after the handler left");
    EXPECT_EQ(Recorded()->count, 1);
    EXPECT_GT(EngineCallbacks::Get().logMessage.GetCount(), 0) << "the forwarding stays on";
}
} // namespace
