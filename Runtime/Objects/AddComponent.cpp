/*
 * Adds components to a game object in two phases: a recursive check gathers the type ids to
 * create, then a loop creates and attaches them in that order. Adding by name and the variadic
 * creators end up in AddComponentWithDependencies, while AddComponentUnchecked goes straight to
 * creation. Failures travel as a null result plus an optional text, which the variadic creators
 * log before going on with the next name.
 */
#include "Runtime/Objects/AddComponent.h"
#include <cstdarg>
#include <cstring>
#include "Runtime/Logging/Check.h"
#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/ComponentRules.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/TypeManager.h"
#include "Runtime/Engine/ClassIDs.h"

namespace
{
// Attaching either of these two classes makes CreateAndAttachComponent call EnsureUniqueTransform.
constexpr int32_t kTransformTypeID = 4;
constexpr int32_t kRectTransformTypeID = 224;
// The hide-flag value that marks an asset that may not be edited.
constexpr uint32_t kHideFlagNotEditable = 8;

// The classes accepted so far in one add, and those to create (dependencies first).
using TypeIDArray = dynamic_array<int32_t>;

// A null error drops the text, so the checks can report a refusal without testing the pointer
// first.
void SetError(EngineString* error, const FormatBuffer& text)
{
    if (error != nullptr)
        *error = text.Text();
}

const char* ClassName(int32_t persistentTypeID)
{
    return Object::ClassIDToString(persistentTypeID);
}

// True when some component of the game object derives from the class of the id.
bool HasDerivedComponent(const GameObject& gameObject, int32_t persistentTypeID)
{
    return gameObject.CountDerivedComponents(persistentTypeID) > 0;
}

// An id without a registered type yields false on either side, so an unknown id in a conflict or
// requirement list matches nothing.
bool DerivesFrom(int32_t persistentTypeID, int32_t ancestorTypeID)
{
    const RTTI* type = Object::ClassIDToRTTI(persistentTypeID);
    const RTTI* ancestor = Object::ClassIDToRTTI(ancestorTypeID);
    return type != nullptr && ancestor != nullptr && type->IsDerivedFrom(*ancestor);
}

// A required class must be concrete; otherwise the message lists the concrete ones to add.
bool CheckRequiredIsConcrete(const GameObject& gameObject, int32_t requiredTypeID, EngineString* error)
{
    const RTTI* type = Object::ClassIDToRTTI(requiredTypeID);
    // An unknown class passes here on purpose of the call order: CollectComponentsToAdd runs next
    // on the same id and refuses it with its own message.
    if (type == nullptr || !type->isAbstract)
        return true;
    dynamic_array<int32_t> concrete(kMemTempAlloc);
    Object::FindAllDerivedClasses(requiredTypeID, concrete, true);
    EngineString names(kMemTempAlloc);
    for (size_t i = 0; i < concrete.size(); ++i)
    {
        // Two classes A and B give 'A' or 'B', each already quoted, so the message puts no quotes
        // around the list.
        if (i != 0)
            names += " or ";
        names += "'";
        names += ClassName(concrete[i]);
        names += "'";
    }
    SetError(error,
             FormatBuffer(
                 "Adding component failed. Add required component of type %s to the game object '%s' first.",
                 names.c_str(), gameObject.GetName()));
    return false;
}

// Checks one class, then depth first whatever it requires. A class enters pending before its
// requirements are visited and toAdd after them. If A requires B and B requires C, pending fills
// as A, B, C and toAdd as C, B, A. On failure both lists may be partly filled, so the caller must
// discard them.
bool CollectComponentsToAdd(const GameObject& gameObject, int32_t persistentTypeID, TypeIDArray& toAdd,
                            TypeIDArray& pending, EngineString* error)
{
    const char* name = ClassName(persistentTypeID);
    if (gameObject.IsDestroying())
    {
        SetError(error, FormatBuffer("Can't add component to object that is being destroyed."));
        return false;
    }
    const RTTI* type = Object::ClassIDToRTTI(persistentTypeID);
    // The null test has to come first, and the abstract check further down relies on it too.
    if (type == nullptr || !type->IsDerivedFrom(*Vexel::Component::GetTypeStatic()))
    {
        SetError(error,
                 FormatBuffer("Can't add component because '%s' is not derived from Component.", name));
        return false;
    }
    if (persistentTypeID == ClassID::CilBehaviour)
    {
        SetError(error, FormatBuffer("Can't add script behaviour %s: scripting is not available.", name));
        return false;
    }
    // Only the conflict list of the class being added is read here. The comparison goes through
    // DerivesFrom, so listing a base class also rules out the classes derived from it.
    const TypeIDList conflicts = GetConflictingTypes(persistentTypeID);
    for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        const Vexel::Component& existing = gameObject.GetComponentAtIndex(i);
        const int32_t existingID = existing.GetType()->persistentTypeID;
        for (int32_t conflict : conflicts)
        {
            if (DerivesFrom(existingID, conflict))
            {
                SetError(error, FormatBuffer("Can't add component '%s' to %s because it conflicts with the "
                                             "existing '%s' derived component!",
                                             name, gameObject.GetName(), ClassName(existingID)));
                return false;
            }
        }
    }
    // Classes accepted earlier in this add are not attached yet, so the loop over existing
    // components cannot see them.
    for (int32_t pendingID : pending)
    {
        for (int32_t conflict : conflicts)
        {
            if (DerivesFrom(pendingID, conflict))
            {
                SetError(error, FormatBuffer("Can't add component '%s' to %s because it conflicts with the "
                                             "'%s' derived component!",
                                             name, gameObject.GetName(), ClassName(conflict)));
                return false;
            }
        }
    }
    // The count includes derived classes, so a component of a subclass also blocks a class that
    // may be present only once.
    if (HasDerivedComponent(gameObject, persistentTypeID) && !IsMultipleComponentAllowed(persistentTypeID))
    {
        SetError(error, FormatBuffer("Can't add component '%s' to %s because such a component is already "
                                     "added to the game object!",
                                     name, gameObject.GetName()));
        return false;
    }
    // Both conditions are needed: a persistent game object without the flag passes, and so does
    // one with the flag that is not persistent.
    if (gameObject.IsPersistent() && (gameObject.GetHideFlags() & kHideFlagNotEditable) != 0)
    {
        SetError(error, FormatBuffer("Can't add component '%s' to %s because the game object is a generated "
                                     "prefab and can only be modified through an AssetPostprocessor.",
                                     name, gameObject.GetName()));
        return false;
    }
    // An abstract requirement has already been refused by CheckRequiredIsConcrete, so this message
    // concerns the class the caller asked for.
    if (type->isAbstract)
    {
        SetError(error, FormatBuffer("Cannot add component of type '%s' because it is abstract. Add "
                                     "component of type that is derived from '%s' instead.",
                                     name, name));
        return false;
    }
    // Entered before the requirements are visited, so that two classes requiring each other do not
    // recurse forever: the second finds the first pending and skips it.
    pending.push_back(persistentTypeID);
    for (int32_t required : GetRequiredTypes(persistentTypeID))
    {
        if (HasDerivedComponent(gameObject, required))
            continue;
        // A pending class derived from the required one satisfies the requirement, just as an
        // attached one does above.
        bool alreadyPending = false;
        for (int32_t pendingID : pending)
            alreadyPending = alreadyPending || DerivesFrom(pendingID, required);
        if (alreadyPending)
            continue;
        if (!CheckRequiredIsConcrete(gameObject, required, error))
            return false;
        if (!CollectComponentsToAdd(gameObject, required, toAdd, pending, error))
            return false;
    }
    // Appended only after the requirements, which puts dependencies first and leaves the class
    // asked for as the last entry.
    toAdd.push_back(persistentTypeID);
    return true;
}

// Creates and resets a component without attaching it. With a null error the failure is logged
// against the game object instead of being returned as text.
Vexel::Component* ProduceComponent(GameObject& gameObject, int32_t persistentTypeID, EngineString* error)
{
    const RTTI* type = Object::ClassIDToRTTI(persistentTypeID);
    Object* object =
        type != nullptr ? Object::Produce(type, 0, kMemBaseObject, kCreateObjectDefault) : nullptr;
    if (object == nullptr || !object->Is<Vexel::Component>())
    {
        // The object was produced but is no component, and nothing else will take it over, so it
        // is deleted here.
        if (object != nullptr)
            Object::DeleteObjectInternal(object);
        // The id is printed in hexadecimal as well; type id 114 appears as 0x00000072.
        FormatBuffer text("Failure to create component of type '%s' (0x%08X)", ClassName(persistentTypeID),
                          uint32_t(persistentTypeID));
        if (error != nullptr)
            *error = text.Text();
        else
            SK_LOG_ERROR_OBJ(text.Text(), gameObject.GetInstanceID());
        return nullptr;
    }
    Vexel::Component* component = static_cast<Vexel::Component*>(object);
    component->Reset();
    return component;
}

// Attaches one class that has already passed the checks. The result is null for a second
// Transform, for a failed creation, and also when the component was destroyed while the message
// about its addition was handled.
Vexel::Component* CreateAndAttachComponent(GameObject& gameObject, int32_t persistentTypeID,
                                           EngineString* error)
{
    const RTTI* type = Object::ClassIDToRTTI(persistentTypeID);
    // Looks for the exact class, so a component of a derived class does not stop the add at this
    // point.
    if (persistentTypeID == kTransformTypeID && type != nullptr &&
        gameObject.QueryComponentExactType(*type) != nullptr)
    {
        SetError(error,
                 FormatBuffer("Can't add a %s component because one is already added.", type->className));
        return nullptr;
    }
    Vexel::Component* component = ProduceComponent(gameObject, persistentTypeID, error);
    if (component == nullptr)
        return nullptr;
    gameObject.AddComponentInternal(*component);
    // ProduceComponent has already reset the component once; this second reset runs with it
    // attached to the game object.
    component->Reset();
    component->ResetDefaults();
    // The first argument tells the two classes apart: true for type id 4, false for 224.
    if (persistentTypeID == kTransformTypeID || persistentTypeID == kRectTransformTypeID)
        gameObject.EnsureUniqueTransform(persistentTypeID == kTransformTypeID, true);
    // The component may have been destroyed by one of its own callbacks.
    const int32_t instanceID = component->GetInstanceID();
    MessageData data(component, Vexel::Component::GetTypeStatic());
    gameObject.SendMessageAny(kOnDidAddComponent, data);
    // The pointer may be stale after the message, so it is only compared, never dereferenced, with
    // what the id taken beforehand now resolves to.
    if (Object::IDToPointer(instanceID) != component)
        return nullptr;
    // Waking comes after the message, so handlers of kOnDidAddComponent meet the component before
    // this call.
    component->AwakeFromLoad(kAwakeFromLoadCreatedByCode);
    return component;
}

// The first name arrives as a normal parameter and the rest through va_arg. The list must end with
// a null pointer, or the loop reads past the arguments. A name that fails is logged and the
// remaining ones are still tried.
void AddNamedComponents(GameObject& gameObject, const char* className, va_list names)
{
    for (const char* name = className; name != nullptr; name = va_arg(names, const char*))
    {
        EngineString error(kMemTempAlloc);
        if (AddComponentByName(gameObject, name, &error) == nullptr)
            SK_LOG_ERROR_OBJ(error.c_str(), gameObject.GetInstanceID());
    }
}

// Without setHideFlags the flags stay as the new object has them, and hideFlags is ignored.
// Callers add components after this returns, so with activate set they join a game object that is
// already active.
GameObject* NewGameObject(const char* name, bool setHideFlags, uint32_t hideFlags, bool activate)
{
    GameObject* gameObject = static_cast<GameObject*>(
        Object::Produce(GameObject::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    SK_REFUSE_IF(gameObject == nullptr, nullptr, "Can't create a game object: no instance id is left.");
    if (setHideFlags)
        gameObject->SetHideFlags(hideFlags);
    gameObject->Reset();
    gameObject->SetName(name);
    gameObject->AwakeFromLoad(kAwakeFromLoadCreatedByCode);
    if (activate)
        gameObject->Activate();
    return gameObject;
}
} // namespace

GameObject* CreateGameObject(const char* name, const char* className, ...)
{
    GameObject* gameObject = NewGameObject(name, false, 0, true);
    if (gameObject == nullptr)
        return nullptr;
    va_list names;
    va_start(names, className);
    AddNamedComponents(*gameObject, className, names);
    va_end(names);
    return gameObject;
}

GameObject* CreateGameObjectWithHideFlags(const char* name, bool activate, uint32_t hideFlags,
                                          const char* className, ...)
{
    GameObject* gameObject = NewGameObject(name, true, hideFlags, activate);
    if (gameObject == nullptr)
        return nullptr;
    va_list names;
    va_start(names, className);
    AddNamedComponents(*gameObject, className, names);
    va_end(names);
    return gameObject;
}

GameObject* CreateGameObjectForScripting(const char* name)
{
    // The closing nullptr travels through the ellipsis as a void pointer, which va_arg may read as
    // a const char pointer; a plain 0 would travel as an int.
    return CreateGameObject(name != nullptr ? name : "New Game Object", "Transform", nullptr);
}

Vexel::Component* AddComponentByName(GameObject& gameObject, const char* className, EngineString* error)
{
    static const char kPrefix[] = "VexelEngine.";
    // The comparison below needs a real string, so a null name is handled as an empty one.
    if (className == nullptr)
        className = "";
    // sizeof counts the terminating zero, hence the minus 1: the prefix is 12 characters, and
    // "VexelEngine.Light" becomes "Light".
    if (std::strncmp(className, kPrefix, sizeof(kPrefix) - 1) == 0)
        className += sizeof(kPrefix) - 1;
    const int32_t id = Object::StringToClassID(className);
    if (id == -1)
    {
        SetError(error, FormatBuffer("Can't add component because class '%s' doesn't exist!", className));
        return nullptr;
    }
    if (!DerivesFrom(id, Vexel::Component::GetTypeStatic()->persistentTypeID))
    {
        SetError(error,
                 FormatBuffer("Can't add component because '%s' is not derived from Component.", className));
        return nullptr;
    }
    return AddComponentWithDependencies(gameObject, id, error);
}

Vexel::Component* AddComponentWithDependencies(GameObject& gameObject, int32_t persistentTypeID,
                                               EngineString* error)
{
    TypeIDArray toAdd(kMemTempAlloc);
    TypeIDArray pending(kMemTempAlloc);
    if (!CollectComponentsToAdd(gameObject, persistentTypeID, toAdd, pending, error))
        return nullptr;
    Vexel::Component* component = nullptr;
    // The class asked for is last in toAdd, so the variable ends up holding its component. A
    // dependency that fails to be created does not stop the loop and shows only in the error text,
    // where the messages are appended one after another.
    for (int32_t id : toAdd)
    {
        EngineString creationError(kMemTempAlloc);
        component = CreateAndAttachComponent(gameObject, id, &creationError);
        if (error != nullptr)
            *error += creationError.c_str();
    }
    return component;
}

// Unlike CreateAndAttachComponent, this sends no kOnDidAddComponent message and does not call
// EnsureUniqueTransform. The null error makes ProduceComponent log a failure.
Vexel::Component* AddComponentUnchecked(GameObject& gameObject, int32_t persistentTypeID)
{
    Vexel::Component* component = ProduceComponent(gameObject, persistentTypeID, nullptr);
    if (component == nullptr)
        return nullptr;
    gameObject.AddComponentInternal(*component);
    component->Reset();
    component->ResetDefaults();
    component->AwakeFromLoad(kAwakeFromLoadCreatedByCode);
    return component;
}
