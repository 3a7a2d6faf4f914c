// The shared bodies of the generic members (GenericMembers.h). They reach the non-generic members
// through their method records, looked up once by name.
#include "Managed/VexelEngine/GenericMembers.h"
#include <atomic>
#include <string_view>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Method.h"
#include "Libraries/libqorv/vm/Reflection.h"

using qorv::codegen::CallMethod;

namespace
{
QorvClass* EngineClass(const char* qualifiedName)
{
    return qorv::codegen::ClassFromName(qualifiedName);
}

// The method record of a member, resolved on first use; every thread resolves the same record.
class MemberRef
{
public:
    // `firstIsString`: -1 any first parameter, 0 one that is not a string, 1 a string.
    MemberRef(const char* qualifiedClass, const char* name, int32_t parameterCount,
              int32_t firstIsString = -1)
        : m_Class(qualifiedClass), m_Name(name), m_Count(parameterCount), m_FirstIsString(firstIsString)
    {
    }
    const QorvMethod* Get()
    {
        if (const QorvMethod* known = m_Method.load(std::memory_order_acquire))
            return known;
        QorvClass* klass = EngineClass(m_Class);
        void* cursor = nullptr;
        const QorvMethod* found = nullptr;
        while (const QorvMethod* method = qorv::vm::Class::GetMethods(klass, &cursor))
        {
            if (std::string_view(method->name) != m_Name || method->parameterCount != m_Count)
                continue;
            if (m_FirstIsString >= 0 && m_Count > 0 &&
                (method->parameters[0].parameterType->type == kQorvTypeString) != (m_FirstIsString == 1))
                continue;
            if (qorv::vm::Method::IsGeneric(method))
                continue;
            found = method;
            break;
        }
        if (found == nullptr)
            qorv::vm::Exception::Raise(qorv::vm::Exception::GetMissingMethodException(m_Name));
        m_Method.store(found, std::memory_order_release);
        return found;
    }

private:
    const char* m_Class;
    const char* m_Name;
    int32_t m_Count;
    int32_t m_FirstIsString;
    std::atomic<const QorvMethod*> m_Method{nullptr};
};

constexpr const char* kObject = "VexelEngine.Object, VexelEngine";
constexpr const char* kComponent = "VexelEngine.Component, VexelEngine";
constexpr const char* kGameObject = "VexelEngine.GameObject, VexelEngine";
constexpr const char* kScriptableObject = "VexelEngine.ScriptableObject, VexelEngine";

MemberRef s_ComponentFastPath(kComponent, "GetComponentFastPath", 2);
MemberRef s_GameObjectFastPath(kGameObject, "GetComponentFastPath", 2);
MemberRef s_GetComponentsInternal(kGameObject, "GetComponentsInternal", 6);
MemberRef s_AddComponent(kGameObject, "AddComponent", 1);
MemberRef s_GameObjectOfComponent(kComponent, "get_gameObject", 0);
MemberRef s_ComponentInChildren(kGameObject, "GetComponentInChildren", 2);
MemberRef s_ComponentInParent(kGameObject, "GetComponentInParent", 1);
MemberRef s_CloneSingle(kObject, "Instantiate", 1);
MemberRef s_CloneUnder(kObject, "Instantiate", 3);
MemberRef s_FindObjectsOfType(kObject, "FindObjectsOfType", 1);
MemberRef s_FindObjectOfType(kObject, "FindObjectOfType", 1);
MemberRef s_CreateInstance(kScriptableObject, "CreateInstance", 1, 0);

QorvObject* TypeObject(QorvClass* klass)
{
    return reinterpret_cast<QorvObject*>(
        qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass)));
}

QorvObject* CastTo(QorvObject* object, QorvClass* t)
{
    return qorv::codegen::CastClass<QorvObject>(object, t);
}

// The game object itself, or a component's game object (null raises).
QorvObject* GameObjectOf(QorvObject* self)
{
    if (self != nullptr && qorv::vm::Object::IsInst(self, EngineClass(kGameObject)) != nullptr)
        return self;
    return qorv::codegen::NullCheck(CallMethod<QorvObject*>(s_GameObjectOfComponent.Get(), self));
}

// The search with the search type as the array's element type, cast to T[].
QorvArray* ComponentsInternal(QorvObject* self, bool recursive, bool includeInactive, bool searchParents,
                              QorvClass* t)
{
    QorvObject* found =
        CallMethod<QorvObject*>(s_GetComponentsInternal.Get(), GameObjectOf(self), TypeObject(t), true,
                                recursive, includeInactive, searchParents, static_cast<QorvObject*>(nullptr));
    return reinterpret_cast<QorvArray*>(CastTo(found, qorv::vm::Class::GetArrayClass(t, 1)));
}
} // namespace

namespace VexelEngineGenerics
{
QorvObject* GetComponentOf(QorvObject* self, QorvClass* t)
{
    // The result word, then the word whose address the native body is given.
    struct
    {
        QorvObject* result;
        intptr_t oneFurther;
    } slot = {nullptr, 0};
    const bool isGameObject =
        self != nullptr && qorv::vm::Object::IsInst(self, EngineClass(kGameObject)) != nullptr;
    const QorvMethod* fastPath = isGameObject ? s_GameObjectFastPath.Get() : s_ComponentFastPath.Get();
    CallMethod<void>(fastPath, self, TypeObject(t), reinterpret_cast<intptr_t>(&slot.oneFurther));
    return slot.result;
}

QorvObject* GetComponentInChildrenOf(QorvObject* self, bool includeInactive, QorvClass* t)
{
    return CastTo(CallMethod<QorvObject*>(s_ComponentInChildren.Get(), GameObjectOf(self), TypeObject(t),
                                          includeInactive),
                  t);
}

QorvObject* GetComponentInParentOf(QorvObject* self, QorvClass* t)
{
    return CastTo(CallMethod<QorvObject*>(s_ComponentInParent.Get(), GameObjectOf(self), TypeObject(t)), t);
}

QorvArray* GetComponentsOf(QorvObject* self, QorvClass* t)
{
    return ComponentsInternal(self, false, true, false, t);
}

QorvArray* GetComponentsInChildrenOf(QorvObject* self, bool includeInactive, QorvClass* t)
{
    return ComponentsInternal(self, true, includeInactive, false, t);
}

QorvArray* GetComponentsInParentOf(QorvObject* self, bool includeInactive, QorvClass* t)
{
    return ComponentsInternal(self, true, includeInactive, true, t);
}

QorvObject* AddComponentOf(QorvObject* gameObject, QorvClass* t)
{
    QorvObject* added = CallMethod<QorvObject*>(s_AddComponent.Get(), gameObject, TypeObject(t));
    return qorv::vm::Object::IsInst(added, t);
}

QorvObject* InstantiateOf(QorvObject* original, QorvClass* t)
{
    return CastTo(CallMethod<QorvObject*>(s_CloneSingle.Get(), original), t);
}

QorvObject* InstantiateUnderOf(QorvObject* original, QorvObject* parent, bool worldPositionStays,
                               QorvClass* t)
{
    return CastTo(CallMethod<QorvObject*>(s_CloneUnder.Get(), original, parent, worldPositionStays), t);
}

QorvArray* FindObjectsOfTypeOf(QorvClass* t)
{
    QorvArray* found = CallMethod<QorvArray*>(s_FindObjectsOfType.Get(), TypeObject(t));
    const int32_t count = found != nullptr ? qorv::codegen::ArrayLength(found) : 0;
    QorvArray* typed = qorv::codegen::NewArray(t, count);
    for (int32_t i = 0; i < count; ++i)
        qorv::codegen::ArrayElement<QorvObject*>(typed, i) =
            CastTo(qorv::codegen::ArrayElement<QorvObject*>(found, i), t);
    return typed;
}

QorvObject* FindObjectOfTypeOf(QorvClass* t)
{
    return CastTo(CallMethod<QorvObject*>(s_FindObjectOfType.Get(), TypeObject(t)), t);
}

QorvObject* CreateInstanceOf(QorvClass* t)
{
    return CastTo(CallMethod<QorvObject*>(s_CreateInstance.Get(), TypeObject(t)), t);
}
} // namespace VexelEngineGenerics
