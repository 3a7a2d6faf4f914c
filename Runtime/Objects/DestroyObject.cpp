#include "Runtime/Objects/DestroyObject.h"
#include <cstring>
#include "Runtime/Logging/Check.h"
#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Objects/ComponentRules.h"
#include "Runtime/Objects/DeleteBatch.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/TransformLink.h"
#include "Runtime/Engine/EngineServices.h"

namespace
{
constexpr int32_t kTransformTypeID = 4;
constexpr int32_t kRectTransformTypeID = 224;

const char kDestroyedTwice[] = "Destroying object multiple times. Don't use DestroyImmediate on the same "
                               "object in OnDisable or OnDestroy.";
const char kGameObjectInActivation[] =
    "Cannot destroy GameObject while it is being activated or deactivated.";

bool InActivationPass(const GameObject& gameObject)
{
    return (gameObject.GetActivationState() & GameObject::kActivationInProgress) != 0;
}

Vexel::Component* GetTransformOf(const GameObject& gameObject)
{
    const RTTI* transformType = Object::ClassIDToRTTI(kTransformTypeID);
    return transformType != nullptr ? gameObject.QueryComponentByType(*transformType) : nullptr;
}

Vexel::Component* GetFather(Vexel::Component* transform)
{
    const TransformLinkFunctions* link = GetTransformLinkFunctions();
    return transform != nullptr && link != nullptr ? link->getFather(*transform) : nullptr;
}

// Calls visit(gameObject) for each game object of the subtree, parents first; visit returns
// false to leave out what lies below.
template <class Visit> void WalkParentsFirst(GameObject& gameObject, Visit& visit)
{
    if (!visit(gameObject))
        return;
    const TransformLinkFunctions* link = GetTransformLinkFunctions();
    Vexel::Component* transform = GetTransformOf(gameObject);
    if (link == nullptr || transform == nullptr)
        return;
    for (size_t i = 0; i < link->getChildCount(*transform); ++i)
        if (Vexel::Component* child = link->getChild(*transform, i))
            if (GameObject* childObject = child->GetGameObjectPtr())
                WalkParentsFirst(*childObject, visit);
}

// The first game object of the subtree that is in an activation pass, or null.
GameObject* FindGameObjectInActivationPass(GameObject& root)
{
    GameObject* found = nullptr;
    auto visit = [&found](GameObject& gameObject)
    {
        if (found == nullptr && InActivationPass(gameObject))
            found = &gameObject;
        return found == nullptr;
    };
    WalkParentsFirst(root, visit);
    return found;
}

GameObject* GameObjectOfID(int32_t instanceID)
{
    Object* object = Object::IDToPointer(instanceID);
    return object != nullptr && object->Is<GameObject>() ? static_cast<GameObject*>(object) : nullptr;
}

// The instance ids of the game objects whose transforms are the children of the game object's
// transform, in sibling order.
void ChildIDs(const GameObject& gameObject, dynamic_array<int32_t>& ids)
{
    ids.clear();
    const TransformLinkFunctions* link = GetTransformLinkFunctions();
    Vexel::Component* transform = GetTransformOf(gameObject);
    if (link == nullptr || transform == nullptr)
        return;
    for (size_t i = 0; i < link->getChildCount(*transform); ++i)
        if (Vexel::Component* child = link->getChild(*transform, i))
            if (GameObject* childObject = child->GetGameObjectPtr())
                ids.push_back(childObject->GetInstanceID());
}

// True when the game object's transform is a child of the parent's transform.
bool IsChildOf(const GameObject& child, const GameObject& parent)
{
    Vexel::Component* father = GetFather(GetTransformOf(child));
    return father != nullptr && father->GetGameObjectPtr() == &parent;
}

// Runs WillDestroyGameObject on each game object of the subtree, parents first. The scripts it
// calls may destroy or move game objects (moving one into a hierarchy that is being destroyed is
// refused): the children are walked over their ids taken after their parent's scripts ran, and
// each is looked up again and left out when it is gone or no longer the parent's child.
void PrepareSubtree(int32_t instanceID)
{
    GameObject* node = GameObjectOfID(instanceID);
    if (node == nullptr)
        return;
    if (!node->IsDestroying())
        node->WillDestroyGameObject();
    node = GameObjectOfID(instanceID);
    if (node == nullptr)
        return;
    dynamic_array<int32_t> children(kMemTempAlloc);
    ChildIDs(*node, children);
    for (int32_t childID : children)
    {
        node = GameObjectOfID(instanceID);
        if (node == nullptr)
            return;
        const GameObject* child = GameObjectOfID(childID);
        if (child != nullptr && IsChildOf(*child, *node))
            PrepareSubtree(childID);
    }
}

// The instance ids of the subtree's objects in deletion order: children first, each game object
// after its components. Component entries that are empty (links a file did not resolve) are left
// out. Nothing here calls scripts.
void CollectChildrenFirst(const GameObject& gameObject, dynamic_array<int32_t>& ids)
{
    dynamic_array<int32_t> children(kMemTempAlloc);
    ChildIDs(gameObject, children);
    for (int32_t childID : children)
        if (const GameObject* child = GameObjectOfID(childID))
            CollectChildrenFirst(*child, ids);
    for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
        if (const Vexel::Component* component = gameObject.GetComponentPtrAtIndex(i))
            ids.push_back(component->GetInstanceID());
    ids.push_back(gameObject.GetInstanceID());
}

void DestroyComponentImmediate(Vexel::Component& component, bool skipDependencyCheck)
{
    // Refused while the component's own destruction is under way (from its OnDisable or
    // OnDestroy): that destruction deletes it once the script has returned.
    SK_REFUSE_IF_VOID(component.IsBeingDestroyed(), "%s", kDestroyedTwice);
    GameObject* gameObject = component.GetGameObjectPtr();
    if (gameObject == nullptr)
    {
        component.WillDestroyComponent();
        Object::DeleteObjectInternal(&component);
        return;
    }
    const int32_t instanceID = component.GetInstanceID();
    SK_REFUSE_IF_OBJ_VOID(
        GetDisableImmediateDestruction(), instanceID,
        "Destroying components immediately is not permitted during physics trigger/contact, "
        "animation event callbacks or OnValidate. You must use Destroy instead.");
    SK_REFUSE_IF_VOID(gameObject->IsDestroying(), "%s", kDestroyedTwice);
    SK_REFUSE_IF_OBJ_VOID(InActivationPass(*gameObject), gameObject->GetInstanceID(),
                          "Cannot destroy Component while GameObject is being activated or deactivated.");
    if (!skipDependencyCheck)
    {
        EngineString error(kMemTempAlloc);
        SK_REFUSE_IF_OBJ_VOID(!CanRemoveComponent(component, &error), instanceID, "%s", error.c_str());
    }
    const int32_t typeID = component.GetType()->persistentTypeID;
    SK_REFUSE_IF_OBJ_VOID(
        typeID == kTransformTypeID || typeID == kRectTransformTypeID, instanceID,
        "Can't destroy %s component of '%s'. If you want to destroy the game object, please call "
        "'Destroy' on the game object instead. Destroying the %s component is not allowed.",
        component.GetType()->className, gameObject->GetName(), component.GetType()->className);
    // Either callback may destroy the component itself; it must not be deleted twice.
    if (gameObject->IsActive())
    {
        component.Deactivate(1);
        if (Object::IDToPointer(instanceID) != &component)
            return;
    }
    component.WillDestroyComponent();
    if (Object::IDToPointer(instanceID) != &component)
        return;
    const int32_t index = gameObject->GetComponentIndex(component);
    if (index < 0)
        SK_LOG_ERROR("Component Removing internal failure");
    else
        gameObject->RemoveComponentAtIndex(size_t(index));
    Object::DeleteObjectInternal(&component);
}

void DestroyGameObjectImmediate(GameObject& gameObject)
{
    const int32_t instanceID = gameObject.GetInstanceID();
    SK_REFUSE_IF_OBJ_VOID(
        GetDisableImmediateDestruction(), instanceID,
        "Destroying GameObjects immediately is not permitted during physics trigger/contact, "
        "animation event callbacks or OnValidate. You must use Destroy instead.");
    SK_REFUSE_IF_VOID(gameObject.IsDestroying(), "%s", kDestroyedTwice);
    SK_REFUSE_IF_OBJ_VOID(InActivationPass(gameObject), instanceID, "%s", kGameObjectInActivation);
    if (Vexel::Component* father = GetFather(GetTransformOf(gameObject)))
    {
        GameObject* parent = father->GetGameObjectPtr();
        const uint32_t deciding = GameObject::kDecidingActivation | GameObject::kDecidingDeactivation;
        SK_REFUSE_IF_OBJ_VOID(
            parent != nullptr && (parent->GetActivationState() & deciding) != 0, instanceID,
            "Cannot destroy GameObject while it's parent is being activated or deactivated.");
    }
    DestroyGameObjectHierarchy(gameObject);
}
} // namespace

bool CheckDestructionAllowed(const Object& object)
{
    SK_REFUSE_IF_OBJ((object.GetHideFlags() & kHideFlagDontAllowDestruction) != 0, object.GetInstanceID(),
                     false, "Destroying object \"%s\" is not allowed at this time.", object.GetName());
    return true;
}

bool CanRemoveComponent(const Vexel::Component& component, EngineString* error)
{
    const GameObject* gameObject = component.GetGameObjectPtr();
    if (gameObject == nullptr || gameObject->GetComponentIndex(component) < 0)
        return false;
    const int32_t removedID = component.GetType()->persistentTypeID;
    if (removedID == kTransformTypeID)
    {
        if (error != nullptr)
        {
            FormatBuffer text(
                "Can't destroy Transform component of '%s'. If you want to destroy the game object, "
                "please call 'Destroy' on the game object instead. Destroying the transform "
                "component is not allowed.",
                gameObject->GetName());
            *error = text.Text();
        }
        return false;
    }
    EngineString dependents(kMemTempAlloc);
    size_t sameKind = 0;
    for (size_t i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        const Vexel::Component* other = gameObject->GetComponentPtrAtIndex(i);
        if (other == nullptr)
            continue;
        const int32_t id = other->GetType()->persistentTypeID;
        if (GetRequiredTypes(id).Contains(removedID))
        {
            if (!dependents.empty())
                dependents += ", ";
            dependents += Object::ClassIDToString(id);
        }
        if (id == removedID)
            ++sameKind;
    }
    if (sameKind < 2 && !dependents.empty())
    {
        if (error != nullptr)
        {
            FormatBuffer text("Can't remove %s because %s depends on it", component.GetType()->className,
                              dependents.c_str());
            *error = text.Text();
        }
        return false;
    }
    if (error != nullptr)
        *error = "";
    return true;
}

void DestroyGameObjectHierarchy(GameObject& gameObject)
{
    // Refused up front: a game object in an activation pass cannot be prepared, and leaving its
    // subtree behind would keep it linked to transforms that are freed.
    const GameObject* busy = FindGameObjectInActivationPass(gameObject);
    SK_REFUSE_IF_OBJ_VOID(busy != nullptr, busy->GetInstanceID(), "%s", kGameObjectInActivation);
    Vexel::Component* transform = GetTransformOf(gameObject);
    SK_REFUSE_IF_OBJ_VOID(GetFather(transform) != nullptr && GetEngineServices().detachTransform == nullptr,
                          gameObject.GetInstanceID(),
                          "Cannot destroy a GameObject that has a parent: transforms cannot be detached.");

    const int32_t rootID = gameObject.GetInstanceID();
    gameObject.Deactivate(2);
    // The deactivation callbacks may have started another pass somewhere below.
    GameObject* root = GameObjectOfID(rootID);
    if (root == nullptr)
        return;
    busy = FindGameObjectInActivationPass(*root);
    SK_REFUSE_IF_OBJ_VOID(busy != nullptr, busy->GetInstanceID(), "%s", kGameObjectInActivation);

    PrepareSubtree(rootID);
    root = GameObjectOfID(rootID);
    if (root == nullptr)
        return;

    transform = GetTransformOf(*root);
    if (transform != nullptr && GetFather(transform) != nullptr &&
        GetEngineServices().detachTransform != nullptr)
        GetEngineServices().detachTransform(*transform);

    dynamic_array<int32_t> ids(kMemTempAlloc);
    CollectChildrenFirst(*root, ids);
    DeleteBatch batch(ids.size());
    for (int32_t id : ids)
    {
        Object* object = Object::IDToPointer(id);
        // Reported only: a hierarchy that is being destroyed goes as a whole. The report may reach
        // a log listener's script, so the object is looked up again afterwards.
        if (object != nullptr)
            CheckDestructionAllowed(*object);
        if ((object = Object::IDToPointer(id)) != nullptr)
            batch.Add(object);
    }
    batch.Commit();
}

void DestroyObjectImmediate(Object* object, bool skipDependencyCheck)
{
    if (object == nullptr || !CheckDestructionAllowed(*object))
        return;
    if (object->Is<Vexel::Component>())
    {
        DestroyComponentImmediate(*static_cast<Vexel::Component*>(object), skipDependencyCheck);
        return;
    }
    if (object->Is<GameObject>())
    {
        DestroyGameObjectImmediate(*static_cast<GameObject*>(object));
        return;
    }
    SK_REFUSE_IF_OBJ_VOID(
        std::strcmp(object->GetType()->className, "AssetBundle") == 0, object->GetInstanceID(),
        "Destroying AssetBundle directly is not permitted.\nUse AssetBundle.UnloadBundle to destroy "
        "an AssetBundle.");
    Object::DeleteObjectInternal(object);
}
