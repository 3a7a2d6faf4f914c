/*
 * Starts the script runtime and the engine's object model afresh for each test, wakes a scripting
 * manager on the engine assembly, and offers helpers to find and call managed methods. SetUp notes
 * its progress in m_RuntimeStarted and m_Manager, and TearDown reads both to decide what has to be
 * undone. EngineClass and Method report a miss as a non-fatal failure and still return null, so a
 * test that goes on must check the result. Calls run through Invoke, which hands a raised
 * exception to the caller; InvokeOk turns one into a test failure.
 */
#include "Managed/VexelEngine/Tests/EngineApiRuntime.h"
#include <filesystem>
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Runtime.h"
#include "Libraries/libqorv/vm/String.h"
#include "Runtime/Cil/CilManager.h"
#include "Runtime/Cil/CoreScriptingClasses.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Objects/ManagerContext.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TestRuntime.h"

void QorvRegisterProgram();

void EngineApiTest::SetUp()
{
    // The metadata lies at "<generated folder>/Metadata/global-metadata.dat".
    const std::string data =
        std::filesystem::path(ENGINE_SCRIPTS_METADATA).parent_path().parent_path().string();
    const char* const arguments[] = {"EngineScriptsTests"};
    QorvRegisterProgram();
    // The result goes to a member because a failed ASSERT leaves SetUp at once while gtest still
    // runs TearDown, which must know whether there is a runtime to shut down.
    m_RuntimeStarted = InitializeScriptingRuntime(data.c_str(), data.c_str(), 1, arguments);
    ASSERT_TRUE(m_RuntimeStarted);
    ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
    Object* object = Object::Produce(CilManager::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(object, nullptr);
    m_Manager = static_cast<CilManager*>(object);
    dynamic_array<EngineString> names(kMemString);
    names.push_back(EngineString("VexelEngine.dll"));
    m_Manager->SetAssemblyNames(names);
    SetManagerPtrInContext(ManagerContext::kCilManager, m_Manager);
    // The assemblies lack classes of the full tables; their absence is logged here.
    LogCapture quiet;
    m_Manager->AwakeFromLoad(0);
    GetCoreScriptingClasses();
    GetCommonScriptingClasses();
}

void EngineApiTest::TearDown()
{
    // Null when SetUp stopped before the manager was made. The slot is emptied before the deletion
    // so that it never points at a deleted object, and both happen while the engine is still up.
    if (m_Manager != nullptr)
    {
        SetManagerPtrInContext(ManagerContext::kCilManager, nullptr);
        Object::DeleteObjectInternal(m_Manager);
    }
    m_Manager = nullptr;
    StopTestEngine();
    if (m_RuntimeStarted)
        ShutdownScriptingRuntime();
    m_RuntimeStarted = false;
}

QorvClass* EngineApiTest::EngineClass(const char* name)
{
    QorvClass* klass = Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", name);
    EXPECT_NE(klass, nullptr) << name;
    if (klass != nullptr)
        qorv::vm::Class::Init(klass);
    return klass;
}

const QorvMethod* EngineApiTest::Method(QorvClass* klass, const char* name, int32_t parameters)
{
    const QorvMethod* method = nullptr;
    // The search climbs from the class to its bases and stops at the first match, so a derived
    // class's method wins over a base's of the same name and count. A null class skips the loop
    // and ends in the failure below.
    for (QorvClass* at = klass; at != nullptr && method == nullptr; at = at->parent)
        method = qorv::vm::Class::GetMethodFromName(at, name, parameters);
    EXPECT_NE(method, nullptr) << name << "/" << parameters;
    return method;
}

QorvObject* EngineApiTest::Invoke(const QorvMethod* method, void* self, void** arguments,
                                  QorvException** raised)
{
    *raised = nullptr;
    return qorv::vm::Runtime::Invoke(method, self, arguments, raised);
}

QorvObject* EngineApiTest::InvokeOk(const QorvMethod* method, void* self, void** arguments)
{
    QorvException* raised = nullptr;
    QorvObject* result = Invoke(method, self, arguments, &raised);
    EXPECT_EQ(raised, nullptr) << method->name << " raised "
                               << (raised != nullptr ? raised->object.klass->name : "") << ": "
                               << (raised != nullptr ? Utf8(raised->message) : "");
    return result;
}

QorvString* EngineApiTest::Text(const char* utf8)
{
    return qorv::vm::String::New(utf8);
}

std::string EngineApiTest::Utf8(const QorvString* text)
{
    // A null string gets a visible text, which keeps it apart from an empty one in failure
    // messages.
    if (text == nullptr)
        return "(null)";
    return qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}
