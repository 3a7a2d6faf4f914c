/*
 * Builds the full environment for the script API tests and finds managed classes and methods by
 * name. SetUp works in order of dependence: runtime, engine, scripting manager with both
 * assemblies, script assets, the other managers, and last the clocks and the playing state.
 * TearDown takes back the playing state and the clocks before it stops the engine and then the
 * runtime. Member and MethodNamed supply the method records that tests pass to Call, and RaisedBy
 * turns a managed exception into text that can be compared.
 */
#include "Managed/VexelEngine/Tests/EngineScriptsTest.h"
#include <filesystem>
#include <vector>
#include "Libraries/libqorv/vm/Method.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Libraries/libqorv/vm/Type.h"
#include "Runtime/Cil/CilManager.h"
#include "Runtime/Cil/CilScript.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Managers/TagManager.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/Object.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ScriptRuntime/ManagedValues.h"
#include "TestSupport/TestRuntime.h"

void QorvRegisterProgram();

namespace
{
// The test scripts the scripting manager knows as script assets.
constexpr const char* kScriptClasses[] = {"Enemy", "NeedsTransform", "Settings", "AbstractSettings",
                                          "UniqueBase", "AnimatedFields"};

// Makes an engine object of type T and puts it in the context slot. A null from Produce would be
// stored and returned as well, so callers assert on the result.
template <class T> T* ProduceManager(int32_t slot)
{
    Object* object = Object::Produce(T::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault);
    SetManagerPtrInContext(slot, object);
    return static_cast<T*>(object);
}
} // namespace

void EngineScriptsTest::SetUp()
{
    const std::string data =
        std::filesystem::path(ENGINE_SCRIPTS_METADATA).parent_path().parent_path().string();
    const char* const arguments[] = {"EngineScriptsTests"};
    QorvRegisterProgram();
    ASSERT_TRUE(InitializeScriptingRuntime(data.c_str(), data.c_str(), 1, arguments));
    ASSERT_TRUE(StartTestEngine(m_Level, m_ExtraClasses));
    m_Manager = ProduceManager<CilManager>(ManagerContext::kCilManager);
    ASSERT_NE(m_Manager, nullptr);
    dynamic_array<EngineString> names(kMemString);
    names.push_back(EngineString("VexelEngine.dll"));
    names.push_back(EngineString("EngineTests.dll"));
    m_Manager->SetAssemblyNames(names);
    // What the engine assembly lacks of the core class table is logged here, outside the tests.
    LogCapture quiet;
    // The LogCapture object lives until SetUp returns, so it also spans the making of the script
    // assets and managers below.
    m_Manager->AwakeFromLoad(0);
    for (const char* name : kScriptClasses)
    {
        CilScript* script = CreateCilScriptForClass(TestClass(name));
        ASSERT_NE(script, nullptr) << name;
        m_Manager->AddScript(*script);
    }
    m_Tags = ProduceManager<TagManager>(ManagerContext::kTagManager);
    ASSERT_NE(m_Tags, nullptr);
    m_Delayed = ProduceManager<DelayedCallManager>(ManagerContext::kDelayedCallManager);
    ASSERT_NE(m_Delayed, nullptr);
    // The services keep a plain pointer to a member of this fixture, so TearDown must clear it
    // before the fixture goes away. These clocks stand still at 0, which keeps time out of the
    // test results.
    GetEngineServices().timeClocks = &m_Clocks;
    SetIsWorldPlaying(true);
}

void EngineScriptsTest::TearDown()
{
    SetIsWorldPlaying(false);
    GetEngineServices().timeClocks = nullptr;
    StopTestEngine();
    ShutdownScriptingRuntime();
}

// A missing class gives null without failing the test, here and in TestClass; callers check where
// it matters.
QorvClass* EngineScriptsTest::EngineClass(const char* name)
{
    return Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", name);
}

QorvClass* EngineScriptsTest::TestClass(const char* name)
{
    return Scripting::FindClassOptional("EngineTests.dll", "EngineTests", name);
}

QorvObject* EngineScriptsTest::TypeOf(QorvClass* klass)
{
    return reinterpret_cast<QorvObject*>(
        qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass)));
}

const QorvMethod* EngineScriptsTest::Member(const char* className, const char* name,
                                            std::initializer_list<const char*> parameterTypes)
{
    const std::string full(className);
    // Splits at the last dot: "EngineTests.Enemy" gives "EngineTests" and "Enemy". Only the exact
    // namespace "VexelEngine" leads to the engine assembly; any other, "VexelEngine.Events"
    // included, is searched as a test class, so such classes need MethodNamed instead.
    const size_t dot = full.rfind('.');
    const std::string space = full.substr(0, dot);
    const std::string simple = full.substr(dot + 1);
    QorvClass* klass = space == "VexelEngine" ? EngineClass(simple.c_str()) : TestClass(simple.c_str());
    EXPECT_NE(klass, nullptr) << className;
    if (klass == nullptr)
        return nullptr;
    const std::vector<const char*> wanted(parameterTypes);
    // GetMethods keeps its place in the cursor, which must start as null; a null result ends the
    // walk.
    void* cursor = nullptr;
    while (const QorvMethod* method = qorv::vm::Class::GetMethods(klass, &cursor))
    {
        // The count is compared before the types, so the index loop below stays inside the
        // method's parameter array.
        if (std::string(method->name) != name || method->parameterCount != wanted.size() ||
            qorv::vm::Method::IsGeneric(method))
            continue;
        bool same = true;
        // Full type names must match exactly and in order, which tells overloads apart: a method
        // taking System.Int64 is passed over when System.Int32 is wanted.
        for (size_t i = 0; i < wanted.size() && same; ++i)
            same = qorv::vm::Type::GetName(method->parameters[i].parameterType,
                                           QorvTypeNameFormat::FullName) == wanted[i];
        if (same)
            return method;
    }
    // ADD_FAILURE does not stop the test, so the caller receives null and goes on.
    ADD_FAILURE() << "no member " << className << "::" << name;
    return nullptr;
}

QorvObject* EngineScriptsTest::Wrap(Object* object)
{
    return Scripting::GetOrCreateManagedObject(object);
}

std::string EngineScriptsTest::RaisedBy(const std::function<void()>& body)
{
    QorvException* raised = qorv::test::Raised(body);
    if (raised == nullptr)
        return "";
    return qorv::test::ClassName(&raised->object) + ": " + qorv::test::Utf8(raised->message);
}

const QorvMethod* EngineScriptsTest::MethodNamed(QorvClass* klass, const char* name)
{
    void* cursor = nullptr;
    // With a null class the condition is null at once, so the loop is skipped and the miss is
    // reported like any other.
    while (const QorvMethod* method =
               klass != nullptr ? qorv::vm::Class::GetMethods(klass, &cursor) : nullptr)
    {
        if (std::string(method->name) == name)
            return method;
    }
    ADD_FAILURE() << "no method " << name;
    return nullptr;
}
