#pragma once
// The fixture of the engine script API's tests: the script runtime on the engine assembly with the
// tests' scripts ("EngineTests.dll"), the engine's object model with the engine bindings
// registered, a scripting manager that knows the tests' script classes, a tag manager, the
// delayed-call manager, and the world playing. Managed members are called through their method
// records, found by class, name and parameter types.
#include <gtest/gtest.h>
#include <functional>
#include <initializer_list>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Runtime/Engine/ModuleDescriptor.h"
#include "Runtime/Objects/TimeClocks.h"

class CilManager;
class DelayedCallManager;
class GameObject;
class Object;
class TagManager;

class EngineScriptsTest : public testing::Test
{
protected:
    EngineScriptsTest() = default;
    // A fixture whose suites need stand-ins of engine classes registers them here.
    explicit EngineScriptsTest(void (*registerExtraClasses)()) : m_ExtraClasses(registerExtraClasses) {}
    void SetUp() override;
    void TearDown() override;

    // A class of "VexelEngine.dll" (namespace VexelEngine) or of the tests' "EngineTests.dll".
    static QorvClass* EngineClass(const char* name);
    static QorvClass* TestClass(const char* name);
    static QorvObject* TypeOf(QorvClass* klass);
    // The non-generic member of the class ("VexelEngine.Object" or "EngineTests.Enemy") with that
    // name and those parameter types (full names, "System.Single"); fails the test when missing.
    static const QorvMethod* Member(const char* className, const char* name,
                                    std::initializer_list<const char*> parameterTypes);
    // The first method of the class with that name, whatever its parameters (for members of other
    // namespaces and nested classes); fails the test when missing.
    static const QorvMethod* MethodNamed(QorvClass* klass, const char* name);
    template <class R, class... A> static R Call(const QorvMethod* method, A... arguments)
    {
        return qorv::codegen::CallMethod<R>(method, arguments...);
    }
    // The managed wrapper of an engine object (made on first request).
    static QorvObject* Wrap(Object* object);
    // A managed exception the body raised, as "Namespace.Class: message"; empty when none.
    static std::string RaisedBy(const std::function<void()>& body);

    // The engine level SetUp starts; a suite that needs the services (the job system, web
    // requests) raises it in its constructor.
    EngineLevel m_Level = kEngineLevelObjectModel;
    // Registers a suite's stand-in engine classes when the engine starts; set it in the suite's
    // constructor.
    void (*m_ExtraClasses)() = nullptr;
    CilManager* m_Manager = nullptr;
    TagManager* m_Tags = nullptr;
    DelayedCallManager* m_Delayed = nullptr;

private:
    class StillClocks : public ITimeClocks
    {
    public:
        double GetFixedStepTime() const override { return 0.0; }
        double GetFrameTime() const override { return 0.0; }
        double GetActiveTime() const override { return 0.0; }
        int32_t GetFrameCount() const override { return 0; }
    };
    StillClocks m_Clocks;
};
