/*
 * Finds game objects and components, broadcasts messages, and builds readable descriptions of
 * objects. Component queries turn a persistent class id into runtime type information first and
 * give null when the class is unknown; script classes are matched through the scripting bridge,
 * which may be absent. Searches go through one game object, up its parents or down its children,
 * while tag searches walk a linked list of tagged objects. Path and description functions treat a
 * component as standing for its game object.
 */
#include "Runtime/Transform/GameObjectUtility.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/RTTI.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/Engine/ClassIDs.h"

namespace
{

// The built-in tag of the main camera.
constexpr uint32_t kMainCameraTag = 5;

// Checked cast: null or an object of another class gives null, so callers can pass unchecked
// lookup results.
GameObject* AsGameObject(Object* object)
{
    if (object == nullptr || !object->IsDerivedFrom(*GameObject::GetTypeStatic()))
        return nullptr;
    return static_cast<GameObject*>(object);
}

Vexel::Component* AsComponent(Object* object)
{
    if (object == nullptr || !object->IsDerivedFrom(*Vexel::Component::GetTypeStatic()))
        return nullptr;
    return static_cast<Vexel::Component*>(object);
}

// The game object an object stands for in paths: itself, or a component's game object.
GameObject* OwningGameObject(Object* object)
{
    if (GameObject* gameObject = AsGameObject(object))
        return gameObject;
    if (Vexel::Component* component = AsComponent(object))
        return component->GetGameObjectPtr();
    return nullptr;
}

// Matches in two stages: the native type must be a script behaviour, then its managed class must
// be the wanted class or a subclass. Asking for a class Enemy therefore also finds a component of
// a subclass Boss. The first match in component order wins.
Vexel::Component* QueryScriptComponent(const GameObject& gameObject, const RTTI& scriptType, Object& script)
{
    IGameObjectScriptingBridge* bridge = GetGameObjectScriptingBridge();
    if (bridge == nullptr)
        return nullptr;
    QorvClass* scriptClass = bridge->GetScriptClass(script);
    if (scriptClass == nullptr)
        return nullptr;
    for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        // Filters by type index first, so the bridge is asked only about script components.
        if (!IsDerivedFrom(gameObject.GetComponentTypeIndexAtIndex(i), scriptType))
            continue;
        Vexel::Component& component = gameObject.GetComponentAtIndex(i);
        QorvClass* managedClass = bridge->GetManagedClass(component);
        // A component can have no managed class; it is then passed over and the search goes on.
        if (managedClass != nullptr && bridge->IsClassOrSubclassOf(managedClass, scriptClass))
            return &component;
    }
    return nullptr;
}

// Depth first, parent before children, so results follow hierarchy order. The recursion goes as
// deep as the hierarchy.
void CollectInChildren(const Transform& transform, bool includeInactive, const RTTI& type,
                       dynamic_array<Vexel::Component*>& out)
{
    if (const GameObject* gameObject = transform.GetGameObjectPtr())
    {
        if (includeInactive || gameObject->IsActive())
        {
            for (size_t i = 0; i < gameObject->GetComponentCount(); ++i)
                if (IsDerivedFrom(gameObject->GetComponentTypeIndexAtIndex(i), type))
                    out.push_back(&gameObject->GetComponentAtIndex(i));
        }
    }
    // Children are visited even when this transform has no game object or its game object was
    // skipped as inactive; each one is tested on its own.
    for (const Transform* child : transform.GetChildren())
        CollectInChildren(*child, includeInactive, type, out);
}
} // namespace

void SendMessageToEverything(const MessageIdentifier& message, MessageData& data)
{
    // Ids, not pointers: a handler may destroy any game object, and the id then no longer
    // resolves.
    dynamic_array<int32_t> ids(kMemTempAlloc);
    // The list is taken once up front, so game objects created by a handler during the broadcast
    // do not receive this message.
    Object::FindAllObjectIDsOfType(*GameObject::GetTypeStatic(), ids);
    for (int32_t id : ids)
    {
        GameObject* gameObject = AsGameObject(Object::IDToPointer(id));
        // Checked at delivery time: an object that an earlier handler deactivated or began to
        // destroy is skipped.
        if (gameObject == nullptr || gameObject->IsDestroying() || !gameObject->IsActive())
            continue;
        gameObject->SendMessageAny(message, data);
    }
}

Vexel::Component* QueryComponentByClassId(const GameObject& gameObject, int32_t persistentTypeID)
{
    const RTTI* type = Object::ClassIDToRTTI(persistentTypeID);
    // A class id can be unknown, or known but without a valid type index; neither can match a
    // component.
    if (type == nullptr || type->typeIndex == kUndefinedTypeIndex)
        return nullptr;
    return gameObject.QueryComponentByType(*type);
}

Vexel::Component* GetComponentOfExactClass(const GameObject& gameObject, int32_t persistentTypeID)
{
    const RTTI* type = Object::ClassIDToRTTI(persistentTypeID);
    if (type == nullptr || type->typeIndex == kUndefinedTypeIndex)
        return nullptr;
    return gameObject.QueryComponentExactType(*type);
}

Vexel::Component* QueryComponentByClassIdOrScript(const GameObject& gameObject, int32_t persistentTypeID,
                                                  Object* script)
{
    // The script matters only for script behaviours. With a null script, the query falls back to
    // any component of the given class.
    if (persistentTypeID != ClassID::CilBehaviour || script == nullptr)
        return QueryComponentByClassId(gameObject, persistentTypeID);
    const RTTI* type = Object::ClassIDToRTTI(persistentTypeID);
    if (type == nullptr || type->typeIndex == kUndefinedTypeIndex)
        return nullptr;
    return QueryScriptComponent(gameObject, *type, *script);
}

// The game object itself is tried first, then its ancestors from the nearest up, so the closest
// match wins. Active state is not considered.
Vexel::Component* QueryComponentInParents(const GameObject& gameObject, int32_t persistentTypeID)
{
    const RTTI* type = Object::ClassIDToRTTI(persistentTypeID);
    if (type == nullptr || type->typeIndex == kUndefinedTypeIndex)
        return nullptr;
    if (Vexel::Component* found = gameObject.QueryComponentByType(*type))
        return found;
    const Transform* transform = gameObject.GetTransform();
    // Without a transform there is no parent to start from, and the loop does not run.
    for (const Transform* parent = transform != nullptr ? transform->GetParent() : nullptr; parent != nullptr;
         parent = parent->GetParent())
    {
        const GameObject* ancestor = parent->GetGameObjectPtr();
        // A transform without a game object does not end the climb; its own parent is tried next.
        if (ancestor == nullptr)
            continue;
        if (Vexel::Component* found = ancestor->QueryComponentByType(*type))
            return found;
    }
    return nullptr;
}

// Appends to the output without clearing it, so results from several calls can be gathered in one
// array.
void CollectComponentsInChildren(const GameObject& gameObject, bool includeInactive, const RTTI& type,
                                 dynamic_array<Vexel::Component*>& out)
{
    const Transform* transform = gameObject.GetTransform();
    if (transform == nullptr)
    {
        // A game object without a transform has no children; its own components still count.
        if (includeInactive || gameObject.IsActive())
            for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
                if (IsDerivedFrom(gameObject.GetComponentTypeIndexAtIndex(i), type))
                    out.push_back(&gameObject.GetComponentAtIndex(i));
        return;
    }
    CollectInChildren(*transform, includeInactive, type, out);
}

Vexel::Component* FindMainCamera()
{
    // The camera type can be null; no main camera can be found then.
    const RTTI* cameraType = GetMainCameraType();
    if (cameraType == nullptr)
        return nullptr;
    dynamic_array<GameObject*> tagged(kMemTempAlloc);
    FindGameObjectsWithTag(kMainCameraTag, tagged);
    for (GameObject* gameObject : tagged)
    {
        Vexel::Component* camera = gameObject->QueryComponentByType(*cameraType);
        // A tagged object with no camera, or with a disabled one, does not end the search; the
        // next tagged object is tried.
        if (camera != nullptr && camera->GetEnabled())
            return camera;
    }
    return nullptr;
}

void FindGameObjectsWithTag(uint32_t tag, dynamic_array<GameObject*>& out)
{
    const GameObjectListNode* head = GameObject::GetActiveList(GameObject::kTaggedList);
    if (head == nullptr)
        return;
    // The list is circular and its head is a marker, not an entry, so the walk starts at
    // head->next and ends on returning to the head. In an empty list head->next is the head itself
    // and nothing is added.
    for (const GameObjectListNode* node = head->next; node != nullptr && node != head; node = node->next)
        if (node->owner != nullptr && node->owner->GetTag() == tag)
            out.push_back(node->owner);
}

void ReportNullTagNameToScripting()
{
    if (GetGameObjectScriptingBridge() != nullptr)
        GetGameObjectScriptingBridge()->RaiseNullReferenceException("Tag: tag name is null.");
}

void ReportUndefinedTagToScripting(const char* name)
{
    // The formatted text is a temporary that lives until the end of this statement, so its
    // characters stay valid for the duration of the call. For the name "Foe" the message reads
    // "Tag: Foe is not defined."
    if (GetGameObjectScriptingBridge() != nullptr)
        GetGameObjectScriptingBridge()->RaiseEngineException(Format("Tag: %s is not defined.", name).c_str());
}

Transform* GetTransformOfObject(Object* object)
{
    GameObject* gameObject = OwningGameObject(object);
    // Null, and objects that are neither game objects nor components, end up here without a game
    // object and give null.
    return gameObject != nullptr ? gameObject->GetTransform() : nullptr;
}

EngineString GetHierarchyPath(Object* object)
{
    EngineString path;
    GameObject* gameObject = OwningGameObject(object);
    if (gameObject == nullptr)
        return path;
    Transform* transform = gameObject->GetTransform();
    // Without a transform there are no ancestors to list, so the path is just the name.
    if (transform == nullptr)
        return EngineString(gameObject->GetName());
    // Collected leaf first, written root first.
    dynamic_array<const Transform*> chain(kMemTempAlloc);
    for (const Transform* t = transform; t != nullptr; t = t->GetParent())
        chain.push_back(t);
    // Counts down with an unsigned index: the test happens before the decrement, so the body sees
    // size - 1 down to 0 without wrapping. A chain of Hand, Arm, Body is written as
    // "Body/Arm/Hand", and index 0 gets no slash after it.
    for (size_t i = chain.size(); i-- > 0;)
    {
        path.append(chain[i]->GetName());
        if (i != 0)
            path.append("/");
    }
    return path;
}

EngineString GetHierarchyPathDescription(Object* object)
{
    EngineString path = GetHierarchyPath(object);
    // An empty path is returned as it is, so callers can still tell that there was nothing to
    // describe.
    if (path.empty())
        return path;
    return Format("Scene hierarchy path \"%s\"", path.c_str());
}

EngineString GetObjectDescription(Object* object)
{
    if (object == nullptr)
        return EngineString("null");
    Vexel::Component* component = AsComponent(object);
    if (component != nullptr && GetGameObjectScriptingBridge() != nullptr)
    {
        const RTTI* scriptType = Object::ClassIDToRTTI(ClassID::CilBehaviour);
        EngineString className;
        // The conditions run in order, so the bridge is asked for a name only when the component
        // really is a script behaviour. If it has none to give, the general form at the end is
        // used.
        if (scriptType != nullptr && scriptType->typeIndex != kUndefinedTypeIndex &&
            component->IsDerivedFrom(*scriptType) &&
            GetGameObjectScriptingBridge()->GetScriptClassFullName(*component, className))
            return Format("%s (%s)", object->GetName(), className.c_str());
    }
    // Used for native classes: an object named "Door" whose class name is "Light" gives "Door
    // (VexelEngine.Light)", while a script component shows its script's full class name instead.
    return Format("%s (VexelEngine.%s)", object->GetName(), object->GetClassName());
}
