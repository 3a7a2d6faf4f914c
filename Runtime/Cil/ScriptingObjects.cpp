#include "Runtime/Cil/ScriptingObjects.h"
#include <algorithm>
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Runtime/Cil/CilBehaviour.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/TypeManager.h"

namespace
{
constexpr const char* kEngineAssembly = "VexelEngine.dll";
constexpr const char* kClassNamespaces[] = {
    "VexelEngine",    "VexelEngine.Audio",     "VexelEngine.Experimental.Director",
    "VexelEngine.AI", "VexelEngine.Profiling", "VexelEngine.VR",
};

QorvClass* OwnClassOf(const RTTI& type, QorvClass* objectClass)
{
    for (const char* namespaceName : kClassNamespaces)
    {
        QorvClass* klass = GetCilAssemblyImages().FindClass(kEngineAssembly, namespaceName, type.className);
        if (klass != nullptr && qorv::vm::Class::HasParent(klass, objectClass))
            return klass;
    }
    return nullptr;
}

bool ClassAddressLess(const std::pair<const QorvClass*, const RTTI*>& a,
                      const std::pair<const QorvClass*, const RTTI*>& b)
{
    return a.first < b.first;
}
} // namespace

void ScriptingClassMaps::Build()
{
    Clear();
    const TypeManager& types = GetTypeManager();
    const RTTI* root = Object::GetTypeStatic();
    m_ClassByTypeIndex.resize_initialized(types.GetTypeCount(), nullptr);
    QorvClass* objectClass = GetCilAssemblyImages().FindClass(kEngineAssembly, "VexelEngine", "Object");
    if (objectClass == nullptr)
        return;
    dynamic_array<const RTTI*> derived(kMemTempAlloc);
    types.FindAllDerivedClasses(*root, derived, false);
    for (const RTTI* type : derived)
    {
        QorvClass* found = nullptr;
        for (const RTTI* step = type; step != nullptr && step != root && found == nullptr; step = step->base)
        {
            found = OwnClassOf(*step, objectClass);
            if (found != nullptr && step == type)
                m_TypeByClass.push_back({found, type});
        }
        if (type->typeIndex < m_ClassByTypeIndex.size())
            m_ClassByTypeIndex[type->typeIndex] = found;
    }
    std::stable_sort(m_TypeByClass.begin(), m_TypeByClass.end(), &ClassAddressLess);
    auto last = std::unique(m_TypeByClass.begin(), m_TypeByClass.end(),
                            [](const auto& a, const auto& b) { return a.first == b.first; });
    m_TypeByClass.resize(size_t(last - m_TypeByClass.begin()));
}

void ScriptingClassMaps::Clear()
{
    m_ClassByTypeIndex.clear();
    m_TypeByClass.clear();
}

QorvClass* ScriptingClassMaps::GetClassForTypeIndex(uint32_t typeIndex) const
{
    return typeIndex < m_ClassByTypeIndex.size() ? m_ClassByTypeIndex[typeIndex] : nullptr;
}

const RTTI* ScriptingClassMaps::GetTypeForClass(const QorvClass* klass) const
{
    const std::pair<const QorvClass*, const RTTI*> key{klass, nullptr};
    auto it = std::lower_bound(m_TypeByClass.begin(), m_TypeByClass.end(), key, &ClassAddressLess);
    return it != m_TypeByClass.end() && it->first == klass ? it->second : nullptr;
}

ScriptingClassMaps& GetScriptingClassMaps()
{
    static ScriptingClassMaps* maps = new ScriptingClassMaps();
    return *maps;
}

namespace Scripting
{
QorvClass* ClassForNativeType(const RTTI* type)
{
    const RTTI* root = Object::GetTypeStatic();
    for (const RTTI* step = type; step != nullptr && step != root; step = step->base)
        if (QorvClass* klass = GetScriptingClassMaps().GetClassForTypeIndex(step->typeIndex))
            return klass;
    return nullptr;
}

QorvObject* GetOrCreateManagedObject(Object* object)
{
    if (object == nullptr)
        return nullptr;
    if (QorvObject* cached = object->GetCachedScriptingObject())
        return cached;
    if (object->Is<CilBehaviour>())
        return nullptr;
    QorvClass* klass = ClassForNativeType(object->GetType());
    if (klass == nullptr)
        return nullptr;
    QorvObject* wrapper = qorv::vm::Object::New(klass);
    if (wrapper == nullptr)
        return nullptr;
    return ConnectScriptingWrapper(wrapper, object);
}

QorvObject* ConnectScriptingWrapper(QorvObject* wrapper, Object* object)
{
    ObjectCreationLock lock;
    if (QorvObject* cached = object->GetCachedScriptingObject())
        return cached;
    ScriptingWrapper::SetCachedPointer(wrapper, object);
    object->SetCachedScriptingObject(wrapper);
    return wrapper;
}

QorvObject* InstanceIDToManagedObject(int32_t instanceID)
{
    if (instanceID == 0)
        return nullptr;
    return GetOrCreateManagedObject(Object::InstanceIDToPointer(instanceID));
}
} // namespace Scripting
