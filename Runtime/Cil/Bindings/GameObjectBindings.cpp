// The internal calls of VexelEngine.GameObject and VexelEngine.Behaviour.
#include <cstring>
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/QorvApi.h"
#include "Runtime/Cil/AddComponentFromScripting.h"
#include "Runtime/Cil/Bindings/ComponentBindingSteps.h"
#include "Runtime/Cil/Bindings/EngineObjectBindings.h"
#include "Runtime/Cil/CilBehaviour.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Managers/TagManager.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/LiveObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformPath.h"

using namespace ComponentBindingSteps;

namespace
{
// Common path of the searching bodies below, apart from the fast path: each turns its call into
// flags and leaves the walk to Scripting::SearchComponents. The five booleans are positional, so
// two swapped at a call still compile but search for something else.
QorvObject* Search(QorvObject* self, QorvObject* type, bool recursive, bool single, bool includeInactive,
                   bool searchParents, bool elementTypeIsSearchType, QorvObject* list)
{
    Scripting::ComponentSearchRequest request;
    // self is resolved before the list is checked, so a call with both arguments bad is answered
    // for self.
    request.gameObject = &GameObjectOfWrapper(self);
    RequireComponentList(list);
    request.systemType = type;
    request.resultList = list;
    request.recursive = recursive;
    request.singleResult = single;
    request.includeInactive = includeInactive;
    request.searchParents = searchParents;
    request.elementTypeIsSearchType = elementTypeIsSearchType;
    return Scripting::SearchComponents(request);
}

// Matches by name and namespace together: a class of the same name in another namespace is not the
// base class, and neither is a script class derived from it, which has its own name.
bool IsScriptBaseClass(QorvClass* klass)
{
    return std::strcmp(qorv::vm::Class::GetName(klass), "CilBehaviour") == 0 &&
           std::strcmp(qorv::vm::Class::GetNamespace(klass), "VexelEngine") == 0;
}

} // namespace

using namespace EngineBindings;

extern "C" {
QorvObject* VexelEngine_GameObject_GetComponent(QorvObject* self, QorvObject* type)
{
    // One result from this object alone (not recursive), with inactive ones included and no result
    // list.
    return Search(self, type, false, true, true, false, false, nullptr);
}

void VexelEngine_GameObject_GetComponentFastPath(QorvObject* self, QorvObject* type,
                                                 intptr_t oneFurtherThanResult)
{
    // Reads the cached pointer instead of going through GameObjectOfWrapper. A missing object, or
    // one that is not a GameObject, becomes a null gameObject, and FastPath is called with it all
    // the same. The body itself returns nothing; the address argument goes on unchanged.
    Object* object = ScriptingWrapper::GetCachedPointer(self);
    GameObject* gameObject =
        object != nullptr && object->Is<GameObject>() ? static_cast<GameObject*>(object) : nullptr;
    FastPath(gameObject, type, oneFurtherThanResult);
}

QorvObject* VexelEngine_GameObject_GetComponentInChildren(QorvObject* self, QorvObject* type,
                                                          bool includeInactive)
{
    return Search(self, type, true, true, includeInactive, false, false, nullptr);
}

QorvObject* VexelEngine_GameObject_GetComponentInParent(QorvObject* self, QorvObject* type)
{
    // recursive and searchParents are both set, and inactive objects are left out: unlike
    // GetComponentInChildren, the caller has no flag to ask for them.
    return Search(self, type, true, true, false, true, false, nullptr);
}

QorvObject* VexelEngine_GameObject_GetComponentsInternal(QorvObject* self, QorvObject* type,
                                                         bool useSearchTypeAsArrayReturnType, bool recursive,
                                                         bool includeInactive, bool reverse, QorvObject* list)
{
    // The arguments change places here: reverse becomes searchParents, and
    // useSearchTypeAsArrayReturnType moves from third to the elementTypeIsSearchType position just
    // before the list.
    return Search(self, type, recursive, false, includeInactive, reverse, useSearchTypeAsArrayReturnType,
                  list);
}

QorvObject* VexelEngine_GameObject_get_transform(QorvObject* self)
{
    GameObject& gameObject = GameObjectOfWrapper(self);
    // The transform is taken to be the component at index 0, with no type test, so code that
    // reorders components must keep it first. An object with no components answers null instead of
    // indexing an empty list.
    if (gameObject.GetComponentCount() == 0)
        return nullptr;
    return Scripting::GetOrCreateManagedObject(&gameObject.GetComponentAtIndex(0));
}

int32_t VexelEngine_GameObject_get_layer(QorvObject* self)
{
    return static_cast<int32_t>(GameObjectOfWrapper(self).GetLayer());
}

void VexelEngine_GameObject_set_layer(QorvObject* self, int32_t layer)
{
    GameObject& gameObject = GameObjectOfWrapper(self);
    // The unsigned cast lets one comparison refuse both ends: a layer of -1 becomes 4294967295,
    // which is above any valid layer. A refused value is logged against this object and the old
    // layer stays.
    if (static_cast<uint32_t>(layer) >= GameObject::kLayerCount)
    {
        LogMessage(kLayerRangeError, 0, __FILE__, __LINE__, kLogModeErrorAndScript,
                   gameObject.GetInstanceID());
        return;
    }
    gameObject.SetLayer(static_cast<uint32_t>(layer));
}

void VexelEngine_GameObject_SetActive(QorvObject* self, bool value)
{
    GameObjectOfWrapper(self).SetActive(value);
}

bool VexelEngine_GameObject_get_activeSelf(QorvObject* self)
{
    return GameObjectOfWrapper(self).IsSelfActive();
}

bool VexelEngine_GameObject_get_activeInHierarchy(QorvObject* self)
{
    return GameObjectOfWrapper(self).IsActive();
}

QorvString* VexelEngine_GameObject_get_tag(QorvObject* self)
{
    GameObject& gameObject = GameObjectOfWrapper(self);
    const TagManager* tags = GetTagManagerPtr();
    const char* text = tags != nullptr ? tags->NameOfTag(gameObject.GetTag()).c_str() : "";
    // A missing tag manager and a tag without a name both arrive here as empty text and raise the
    // same exception, so script code gets no empty tag back.
    if (text[0] == '\0')
        Scripting::RaiseVexelException("%s", kUndefinedTagIdError);
    return Scripting::NewStringFromUTF8(text);
}

void VexelEngine_GameObject_set_tag(QorvObject* self, QorvString* tag)
{
    GameObject& gameObject = GameObjectOfWrapper(self);
    // Tested before the conversion so that null gets its own message and is not reported as an
    // undefined tag. Each refusal in this body leaves the current tag in place.
    if (tag == nullptr)
    {
        LogMessage(kNullTagError, 0, __FILE__, __LINE__, kLogModeErrorAndScript, gameObject.GetInstanceID());
        return;
    }
    const EngineString text = Scripting::StringToNative(tag);
    const TagManager* tags = GetTagManagerPtr();
    // Without a tag manager every name counts as undefined. Only -1 is refused, so an ID of 0 is
    // set like any other.
    const int32_t id = tags != nullptr ? tags->TagFromName(text.c_str()) : -1;
    if (id == -1)
    {
        const FormatBuffer message(kUndefinedTagError, text.c_str());
        LogMessage(message.Text(), 0, __FILE__, __LINE__, kLogModeErrorAndScript, gameObject.GetInstanceID());
        return;
    }
    gameObject.SetTag(static_cast<uint16_t>(id));
}

bool VexelEngine_GameObject_CompareTag(QorvObject* self, QorvString* tag)
{
    return CompareTag(GameObjectOfWrapper(self), tag);
}

void VexelEngine_GameObject_SendMessage(QorvObject* self, QorvString* name, QorvObject* value, int32_t)
{
    SendMessage(MessageKind::kSelf, GameObjectOfWrapper(self), name, value);
}

void VexelEngine_GameObject_BroadcastMessage(QorvObject* self, QorvString* name, QorvObject* value, int32_t)
{
    // Takes the same path as SendMessage above; only the kind differs.
    SendMessage(MessageKind::kBroadcast, GameObjectOfWrapper(self), name, value);
}

QorvObject* VexelEngine_GameObject_Internal_AddComponentWithType(QorvObject* self, QorvObject* type)
{
    GameObject& gameObject = GameObjectOfWrapper(self);
    // A null type and a type that yields no class share the refusal below.
    QorvClass* klass =
        type != nullptr ? qorv_class_from_system_type(reinterpret_cast<QorvReflectionType*>(type)) : nullptr;
    if (klass == nullptr)
    {
        LogMessage(kAddInvalidTypeWarning, 0, __FILE__, __LINE__, kLogModeWarning,
                   gameObject.GetInstanceID());
        return nullptr;
    }
    // Only the base class itself is refused; a class derived from it goes on to the checks below.
    if (IsScriptBaseClass(klass))
    {
        LogMessage(kAddScriptBaseError, 0, __FILE__, __LINE__, kLogModeErrorAndScript,
                   gameObject.GetInstanceID());
        return nullptr;
    }
    // Used only as a test that the class has a native engine type; the add itself is given klass.
    const RTTI* nativeType = Scripting::NativeTypeForClass(klass);
    if (nativeType == nullptr)
    {
        const FormatBuffer message(kAddNotEngineTypeWarning, qorv::vm::Class::GetName(klass));
        LogMessage(message.Text(), 0, __FILE__, __LINE__, kLogModeWarning, gameObject.GetInstanceID());
        return nullptr;
    }
    // Read before the add, so that the error log below needs nothing from gameObject once
    // AddComponentFromScripting has run.
    const int32_t instanceID = gameObject.GetInstanceID();
    EngineString error(kMemTempAlloc);
    Vexel::Component* component = AddComponentFromScripting(gameObject, klass, &error);
    // A failed add is logged only when it left an error text; otherwise the caller just gets null.
    if (component == nullptr && !error.empty())
        LogMessage(error.c_str(), 0, __FILE__, __LINE__, kLogModeErrorAndScript, instanceID);
    return component != nullptr ? Scripting::GetOrCreateManagedObject(component) : nullptr;
}

void VexelEngine_GameObject_Internal_CreateGameObject(QorvObject* self, QorvString* name)
{
    const EngineString text = Scripting::StringToNative(name);
    // Null is passed on as null, not as the converted text, so the callee can tell a missing name
    // from an empty one.
    GameObject* gameObject = CreateGameObjectForScripting(name != nullptr ? text.c_str() : nullptr);
    // The managed object already exists here, so it is connected to the new native one; no second
    // wrapper is made through GetOrCreateManagedObject.
    if (gameObject != nullptr && self != nullptr)
        Scripting::ConnectScriptingWrapper(self, gameObject);
}

QorvObject* VexelEngine_GameObject_Find(QorvString* name)
{
    // The converted string is a temporary that lives until the end of this statement, so its
    // characters stay valid for the whole search. The search yields a Transform; the script gets
    // its GameObject.
    Transform* found = FindGameObjectByPath(Scripting::StringToNative(name).c_str());
    return found != nullptr ? Scripting::GetOrCreateManagedObject(found->GetGameObjectPtr()) : nullptr;
}

bool VexelEngine_Behaviour_get_enabled(QorvObject* self)
{
    Object* object = ScriptingWrapperToNativeObject(self);
    // The type is tested before the static_cast, since the cast itself checks nothing; a native
    // object of another type raises the null reference exception.
    if (!object->Is<Behaviour>())
        RaiseNullReferenceException();
    return static_cast<Behaviour*>(object)->GetEnabled();
}

void VexelEngine_Behaviour_set_enabled(QorvObject* self, bool value)
{
    Object* object = ScriptingWrapperToNativeObject(self);
    if (!object->Is<Behaviour>())
        RaiseNullReferenceException();
    // The native setter is given exactly 1 or 0.
    static_cast<Behaviour*>(object)->SetEnabled(value ? 1 : 0);
}
} // extern "C"
