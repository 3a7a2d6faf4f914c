#pragma once
// FakeScriptingBridge: the scripting bridge as the runtime-initialize-on-load manager sees it,
// for tests, until the scripting bridge provides the real one. A test declares managed classes by
// (assembly, namespace, name) with their static methods and, optionally, a base class whose
// methods they inherit; calling a method records "Namespace.Class::Method" and, for a method
// marked as throwing, logs an exception (as the bridge's invocation does) instead of failing.
// The test installs it in EngineServices::runtimeInitializeScripting.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "Runtime/Managers/RuntimeInitializeScripting.h"

class FakeScriptingBridge : public IRuntimeInitializeScripting
{
public:
    FakeScriptingBridge();
    ~FakeScriptingBridge() override;
    FakeScriptingBridge(const FakeScriptingBridge&) = delete;
    FakeScriptingBridge& operator=(const FakeScriptingBridge&) = delete;

    // Declares a class with its own static methods; `baseClass` (a class declared earlier in the
    // same assembly and namespace, or empty) lends its methods to lookups.
    void AddClass(const std::string& assembly, const std::string& namespaceName, const std::string& className,
                  const std::vector<std::string>& methods, const std::string& baseClass = std::string());
    // Calling this method logs a managed exception instead of completing.
    void SetThrows(const std::string& className, const std::string& method);

    // "Namespace.Class::Method" (or "Class::Method" without namespace) of every completed or
    // throwing call, in call order; the declaring class is named, also for inherited methods.
    const std::vector<std::string>& GetCalls() const { return m_Calls; }
    int GetClassLookups() const { return m_ClassLookups; }
    int GetMethodLookups() const { return m_MethodLookups; }

    ClassHandle FindClass(const char* assemblyName, const char* namespaceName,
                          const char* className) override;
    MethodHandle FindMethod(ClassHandle klass, const char* methodName, int32_t parameterCount) override;
    void InvokeStatic(MethodHandle method) override;

private:
    struct Method
    {
        std::string fullName;
        bool throws = false;
    };
    struct Class
    {
        std::string assembly;
        std::string namespaceName;
        std::string name;
        std::vector<std::unique_ptr<Method>> methods;
        std::vector<std::string> methodNames;
        const Class* base = nullptr;
    };

    std::vector<std::unique_ptr<Class>> m_Classes;
    std::vector<std::string> m_Calls;
    int m_ClassLookups = 0;
    int m_MethodLookups = 0;
};
