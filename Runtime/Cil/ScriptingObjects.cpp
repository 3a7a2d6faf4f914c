#include "Runtime/Cil/ScriptingObjects.h"
#include <algorithm>
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/QorvApi.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Cil/CilBehaviour.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/ScriptingThreads.h"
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

QorvClass* EngineClass(const char* name)
{
    return GetCilAssemblyImages().FindClass(kEngineAssembly, "VexelEngine", name);
}

// Hide-flag value 4 (bit 15 of the flags word).
constexpr uint32_t kHideFlagHiddenFromFinds = 4;

bool KeptByMode(Object& object, int32_t mode)
{
    if (mode == Scripting::kFindObjectsEverything)
        return true;
    if ((object.GetHideFlags() & kHideFlagHiddenFromFinds) != 0)
        return false;
    if (mode != Scripting::kFindObjectsSceneObjects)
        return true;
    if (object.IsPersistent())
        return false;
    if (object.Is<GameObject>())
        return static_cast<GameObject&>(object).IsActive();
    if (object.Is<CilBehaviour>())
        return static_cast<CilBehaviour&>(object).GetScriptType() == kCilScriptTypeScriptableObject;
    if (object.Is<Vexel::Component>())
    {
        GameObject* owner = static_cast<Vexel::Component&>(object).GetGameObjectPtr();
        return owner != nullptr && owner->IsActive();
    }
    return true;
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

QorvObject* GetOrCreateGCHandleWrapper(int32_t* record, QorvClass* klass)
{
    if (QorvObject* target = GetGCHandleTarget(*record))
        return target;
    FreeGCHandle(*record);
    *record = kNoGCHandle;
    QorvObject* wrapper = qorv::vm::Object::New(klass);
    if (wrapper == nullptr)
        return nullptr;
    *reinterpret_cast<void**>(reinterpret_cast<char*>(wrapper) + kNativePointerOffset) = record;
    *record = NewGCHandle(wrapper);
    return wrapper;
}

const RTTI* NativeTypeForClass(QorvClass* klass)
{
    QorvClass* objectClass = EngineClass("Object");
    if (klass == nullptr || objectClass == nullptr)
        return nullptr;
    QorvClass* cilBehaviourClass = EngineClass("CilBehaviour");
    QorvClass* scriptableObjectClass = EngineClass("ScriptableObject");
    const bool scriptClass =
        (cilBehaviourClass != nullptr && qorv::vm::Class::HasParent(klass, cilBehaviourClass)) ||
        (scriptableObjectClass != nullptr && qorv::vm::Class::HasParent(klass, scriptableObjectClass));
    const RTTI* cilBehaviourType = CilBehaviour::GetTypeStatic();
    for (QorvClass* step = klass; step != nullptr && qorv::vm::Class::HasParent(step, objectClass);
         step = qorv::vm::Class::GetParent(step))
    {
        const char* name = qorv::vm::Class::GetName(step);
        if (step == scriptableObjectClass)
            name = cilBehaviourType->className;
        const RTTI* type = GetTypeManager().FindTypeByName(name);
        if (type != nullptr && type->IsDerivedFrom(*cilBehaviourType) == scriptClass)
            return type;
    }
    return nullptr;
}

QorvArray* FindObjectsOfType(QorvObject* systemType, int32_t mode)
{
    QorvClass* klass = systemType != nullptr
                           ? qorv_class_from_system_type(reinterpret_cast<QorvReflectionType*>(systemType))
                           : nullptr;
    if (klass == nullptr)
    {
        LogMessage("FindAllObjectsOfType: Invalid Type", 0, __FILE__, __LINE__, kLogModeError);
        return nullptr;
    }
    const RTTI* type = NativeTypeForClass(klass);
    if (type == nullptr)
    {
        FormatBuffer text(
            "FindAllObjectsOfType: The type has to be derived from VexelEngine.Object. Type is %s.",
            qorv::vm::Class::GetName(klass));
        LogMessage(text.Text(), 0, __FILE__, __LINE__, kLogModeError);
        return nullptr;
    }
    dynamic_array<Object*> objects(kMemTempAlloc);
    Object::FindObjectsOfType(*type, objects);
    // Wrappers made here are referenced only from this array until the result holds them.
    QorvArray* kept = NewArray(klass, int32_t(objects.size()));
    int32_t count = 0;
    for (Object* object : objects)
    {
        if (!KeptByMode(*object, mode))
            continue;
        QorvObject* wrapper = GetOrCreateManagedObject(object);
        if (wrapper != nullptr && qorv::vm::Class::HasParent(wrapper->klass, klass))
            SetArrayElement(kept, count++, wrapper);
    }
    QorvArray* result = NewArray(klass, count);
    for (int32_t i = 0; i < count; ++i)
        SetArrayElement(result, i, GetArrayElement(kept, i));
    return result;
}
} // namespace Scripting
