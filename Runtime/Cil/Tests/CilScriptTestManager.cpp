/*
 * Brings up a script environment for each test and takes it down again. SetUp starts the script
 * runtime and then the engine's object model, registers an internal call that counts its calls,
 * then produces a manager, names its one assembly and puts it in the context slot before waking
 * it. TearDown deletes the manager while the engine still runs.
 */
#include "Runtime/Cil/Tests/CilScriptTestManager.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/Tests/CilTestRuntime.h"
#include "Runtime/Objects/ManagerContext.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TestRuntime.h"

namespace
{
int s_RegisterUECatcherCalls = 0;

void RegisterUECatcher()
{
    ++s_RegisterUECatcherCalls;
}
} // namespace

void CilScriptTestManager::SetUp()
{
    ASSERT_TRUE(StartCilTestRuntime());
    ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
    s_RegisterUECatcherCalls = 0;
    Scripting::RegisterInternalCall("VexelEngine.UnhandledExceptionHandler::RegisterUECatcher",
                                    reinterpret_cast<const void*>(&RegisterUECatcher));
    Object* object = Object::Produce(CilManager::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(object, nullptr);
    m_Manager = static_cast<CilManager*>(object);
    dynamic_array<EngineString> names(kMemString);
    names.push_back(EngineString("VexelEngine.dll"));
    m_Manager->SetAssemblyNames(names);
    SetManagerPtrInContext(ManagerContext::kCilManager, m_Manager);
    LogCapture quiet;
    m_Manager->AwakeFromLoad(0);
}

void CilScriptTestManager::TearDown()
{
    // TearDown runs even after a fatal failure in SetUp, so the manager may not have been
    // produced.
    if (m_Manager != nullptr)
        Object::DeleteObjectInternal(m_Manager);
    m_Manager = nullptr;
    StopTestEngine();
}

QorvClass* CilScriptTestManager::Script(const char* name)
{
    return Scripting::FindClassOptional("VexelEngine.dll", "Scripts", name);
}

int CilScriptTestManager::RegisterUECatcherCalls()
{
    return s_RegisterUECatcherCalls;
}
