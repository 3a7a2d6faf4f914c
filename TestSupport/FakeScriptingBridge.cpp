#include "TestSupport/FakeScriptingBridge.h"
#include "Runtime/Logging/LogAssert.h"

FakeScriptingBridge::FakeScriptingBridge() = default;
FakeScriptingBridge::~FakeScriptingBridge() = default;

void FakeScriptingBridge::AddClass(const std::string& assembly, const std::string& namespaceName,
                                   const std::string& className, const std::vector<std::string>& methods,
                                   const std::string& baseClass)
{
    auto klass = std::make_unique<Class>();
    klass->assembly = assembly;
    klass->namespaceName = namespaceName;
    klass->name = className;
    const std::string prefix = namespaceName.empty() ? className : namespaceName + "." + className;
    for (const std::string& method : methods)
    {
        auto record = std::make_unique<Method>();
        record->fullName = prefix + "::" + method;
        klass->methods.push_back(std::move(record));
        klass->methodNames.push_back(method);
    }
    for (const auto& other : m_Classes)
        if (!baseClass.empty() && other->name == baseClass && other->assembly == assembly &&
            other->namespaceName == namespaceName)
            klass->base = other.get();
    m_Classes.push_back(std::move(klass));
}

void FakeScriptingBridge::SetThrows(const std::string& className, const std::string& method)
{
    for (const auto& klass : m_Classes)
        if (klass->name == className)
            for (size_t i = 0; i < klass->methodNames.size(); ++i)
                if (klass->methodNames[i] == method)
                    klass->methods[i]->throws = true;
}

IRuntimeInitializeScripting::ClassHandle
FakeScriptingBridge::FindClass(const char* assemblyName, const char* namespaceName, const char* className)
{
    ++m_ClassLookups;
    for (const auto& klass : m_Classes)
        if (klass->assembly == assemblyName && klass->namespaceName == namespaceName &&
            klass->name == className)
            return klass.get();
    return nullptr;
}

IRuntimeInitializeScripting::MethodHandle FakeScriptingBridge::FindMethod(ClassHandle handle,
                                                                          const char* methodName, int32_t)
{
    ++m_MethodLookups;
    for (const Class* klass = static_cast<const Class*>(handle); klass != nullptr; klass = klass->base)
        for (size_t i = 0; i < klass->methodNames.size(); ++i)
            if (klass->methodNames[i] == methodName)
                return klass->methods[i].get();
    return nullptr;
}

void FakeScriptingBridge::InvokeStatic(MethodHandle handle)
{
    const Method* method = static_cast<const Method*>(handle);
    m_Calls.push_back(method->fullName);
    if (method->throws)
    {
        const std::string text = "InvalidOperationException: thrown by " + method->fullName;
        LogMessage(text.c_str(), 0, __FILE__, __LINE__, kLogModeException);
    }
}
