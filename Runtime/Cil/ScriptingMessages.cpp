/*
 * Delivers a message, looked up by method name, to the script behaviours of one game object, of
 * its ancestors or of its whole subtree. The single-object send finds a method for each
 * behaviour's class and passes it to CallMessageMethod, which checks the argument, invokes, and
 * then logs the exception or starts a coroutine from the result. Handlers may destroy anything the
 * walk holds, so instance ids are carried across calls and resolved again afterwards. The upward
 * and downward walks are built on that send and combine its answers.
 */
#include "Runtime/Cil/ScriptingMessages.h"
#include <cstring>
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Method.h"
#include "Runtime/Cil/CilBehaviour.h"
#include "Runtime/Cil/Coroutine.h"
#include "Runtime/Cil/LazyScriptCache.h"
#include "Runtime/Cil/ManagedExceptionLog.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectLink.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/RTTI.h"
#include "Runtime/Objects/TransformLink.h"

// Used only as the key of its type record, TypeContainer<Transform>, so a declaration is enough.
class Transform;

namespace
{
GameObject* ResolveGameObject(int32_t instanceID)
{
    return ObjectAsGameObject(Object::IDToPointer(instanceID));
}

Vexel::Component* TransformOf(const GameObject& gameObject)
{
    return gameObject.QueryComponentByType(TypeContainer<Transform>::rtti);
}

// The game object of the transform's father; null at a root, without a transform, or when no
// transform module is there to ask.
GameObject* ParentGameObject(const GameObject& gameObject)
{
    const TransformLinkFunctions* link = GetTransformLinkFunctions();
    Vexel::Component* transform = TransformOf(gameObject);
    if (link == nullptr || transform == nullptr)
        return nullptr;
    Vexel::Component* father = link->getFather(*transform);
    return father != nullptr ? father->GetGameObjectPtr() : nullptr;
}

// Calls the method on one script with the argument converted to its parameter, as StartCoroutine
// by name does; an enumerator it returns runs as a coroutine of the behaviour while that lives.
// An argument the parameter cannot take is not passed: the receiver is skipped with an error.
void CallMessageMethod(CilBehaviour& behaviour, ScriptingMethodHandle method, QorvObject* argument)
{
    // Read before the invocation: the handler may destroy the behaviour, and what follows needs
    // the id without touching the object.
    const int32_t behaviourID = behaviour.GetInstanceID();
    if (!ArgumentFitsMethod(method.method, argument))
    {
        LogArgumentMismatch(method.method, argument, behaviourID);
        return;
    }
    QorvException* exception = nullptr;
    QorvObject* result = InvokeMethodWithArgument(behaviour, method, argument, &exception);
    // An exception takes precedence over a result. Before a coroutine is started the id must still
    // resolve to this same address; the comparison does not read the behaviour, which may be gone
    // by now.
    if (exception != nullptr)
        Scripting::LogException(exception, behaviourID, nullptr);
    else if (result != nullptr && Object::IDToPointer(behaviourID) == &behaviour)
        TryCreateCoroutine(behaviour, method, result);
}

bool BroadcastRecursively(int32_t instanceID, const char* methodName, QorvObject* argument)
{
    GameObject* gameObject = ResolveGameObject(instanceID);
    if (gameObject == nullptr)
        return false;
    bool delivered = Scripting::SendScriptingMessage(*gameObject, methodName, argument);
    // The send may have destroyed the game object, so the pointer from before it must not be used
    // to reach the children.
    gameObject = ResolveGameObject(instanceID);
    if (gameObject == nullptr)
        return delivered;

    // The ids are copied before any child is sent to, because handlers may change the child list.
    // With children A, B and C, if A's handler destroys A, the copy still reaches B and C, while a
    // live index moving from 0 to 1 could pass over B.
    dynamic_array<int32_t> children(kMemTempAlloc);
    const TransformLinkFunctions* link = GetTransformLinkFunctions();
    if (Vexel::Component* transform = link != nullptr ? TransformOf(*gameObject) : nullptr)
    {
        const size_t count = link->getChildCount(*transform);
        for (size_t i = 0; i < count; ++i)
        {
            Vexel::Component* child = link->getChild(*transform, i);
            GameObject* childObject = child != nullptr ? child->GetGameObjectPtr() : nullptr;
            if (childObject != nullptr)
                children.push_back(childObject->GetInstanceID());
        }
    }
    // The |= does not short-circuit, so the remaining children are still sent to after one has
    // delivered.
    for (int32_t child : children)
        delivered |= BroadcastRecursively(child, methodName, argument);
    return delivered;
}
} // namespace

namespace Scripting
{
ScriptingMethodHandle FindMessageMethod(QorvClass* klass, const char* methodName)
{
    ScriptingMethodHandle handle;
    if (methodName == nullptr)
        return handle;
    for (QorvClass* current = klass; current != nullptr; current = qorv::vm::Class::GetParent(current))
    {
        void* cursor = nullptr;
        while (const QorvMethod* method = qorv::vm::Class::GetMethods(current, &cursor))
        {
            // Overloads with two or more parameters are passed over rather than ending the search:
            // with OnHit(a, b) declared before OnHit(a), the second is found.
            if (qorv::vm::Method::GetParamCount(method) > 1 || std::strcmp(method->name, methodName) != 0)
                continue;
            if (qorv::vm::Method::IsGeneric(method) && !qorv::vm::Method::IsInflated(method))
                continue;
            handle.method = method;
            return handle;
        }
    }
    return handle;
}

bool SendScriptingMessage(GameObject& gameObject, const char* methodName, QorvObject* argument)
{
    if (!gameObject.IsActive())
        return false;
    // Immediate destruction is held off exactly while loaded or activated objects are woken.
    if (GetDisableImmediateDestruction())
        LogMessage(kSendMessageDuringAwakeWarning, 0, __FILE__, __LINE__, kLogModeWarning,
                   gameObject.GetInstanceID());

    const int32_t instanceID = gameObject.GetInstanceID();
    // The type index is compared for equality, which is also what makes the cast to CilBehaviour
    // below valid.
    const uint32_t scriptTypeIndex = CilBehaviour::GetTypeStatic()->typeIndex;
    bool delivered = false;
    // The list is read afresh at every step: a handler may add or remove components.
    for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (gameObject.GetComponentTypeIndexAtIndex(i) != scriptTypeIndex)
            continue;
        CilBehaviour& behaviour = static_cast<CilBehaviour&>(gameObject.GetComponentAtIndex(i));
        QorvObject* instance = behaviour.GetCachedScriptingObject();
        if (instance == nullptr)
            continue;
        if (methodName == nullptr)
            continue;
        const ScriptingMethodRef found = FindScriptMethodCached(instance->klass, methodName);
        if (found.IsNull())
            continue;
        ScriptingMethodHandle method;
        method.method = found.method;
        method.flags = found.tag;
        // Set before the call, so a receiver that is skipped because its argument does not fit
        // still counts as delivered.
        delivered = true;
        CallMessageMethod(behaviour, method, argument);
        // Must come before the loop condition runs again, since that reads the game object.
        if (ResolveGameObject(instanceID) == nullptr)
            return true;
    }
    return delivered;
}

bool SendScriptingMessage(GameObject& gameObject, const EngineString& methodName, QorvObject* argument)
{
    return SendScriptingMessage(gameObject, methodName.c_str(), argument);
}

bool SendScriptingMessageUpwards(GameObject& gameObject, const char* methodName, QorvObject* argument)
{
    int32_t instanceID = gameObject.GetInstanceID();
    bool delivered = SendScriptingMessage(gameObject, methodName, argument);
    // The parent is read only after the send to the current object, so a handler that moves the
    // object to another parent changes the rest of the path. A false answer does not end the walk.
    while (GameObject* current = ResolveGameObject(instanceID))
    {
        GameObject* parent = ParentGameObject(*current);
        if (parent == nullptr)
            break;
        instanceID = parent->GetInstanceID();
        delivered |= SendScriptingMessage(*parent, methodName, argument);
    }
    return delivered;
}

bool SendScriptingMessageUpwards(GameObject& gameObject, const EngineString& methodName, QorvObject* argument)
{
    return SendScriptingMessageUpwards(gameObject, methodName.c_str(), argument);
}

bool BroadcastScriptingMessage(GameObject& gameObject, const char* methodName, QorvObject* argument)
{
    return BroadcastRecursively(gameObject.GetInstanceID(), methodName, argument);
}

bool BroadcastScriptingMessage(GameObject& gameObject, const EngineString& methodName, QorvObject* argument)
{
    return BroadcastScriptingMessage(gameObject, methodName.c_str(), argument);
}
} // namespace Scripting
