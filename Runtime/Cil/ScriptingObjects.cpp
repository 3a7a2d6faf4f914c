/*
 * Ties native engine objects to their managed wrappers and serves the script-side calls that find,
 * fetch, destroy and unload them. ScriptingClassMaps::Build fills two tables, from native type
 * index to managed class and from managed class to native type; until it has run, look-ups find
 * nothing and no wrapper can be made for an object that lacks one. Wrapper creation reads the
 * first table, while component searches use the second to choose between a native type test, a
 * script class test and an interface test. Searches collect native pointers first and turn them
 * into wrappers only when the result is written. Destruction works with instance ids, because the
 * script callbacks it triggers may destroy the objects involved.
 */
#include "Runtime/Cil/ScriptingObjects.h"
#include <cmath>
#include <algorithm>
#include <cstring>
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/QorvApi.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/TransformLink.h"
#include "Runtime/Cil/CilBehaviour.h"
#include "Runtime/Cil/CilManager.h"
#include "Runtime/Cil/CilScript.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/ScriptingThreads.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/RTTI.h"

// The values messages carry, named by their type records (Runtime/Objects/BuiltinMessages.h).
class Collision;
class Collision2D;
#include "Runtime/Objects/TypeManager.h"

class Transform;

namespace
{
constexpr const char* kEngineAssembly = "VexelEngine.dll";
// OwnClassOf tries these in order, so a class name that occurs in two of them is taken from the
// earlier one, provided that class derives from the managed Object class.
constexpr const char* kClassNamespaces[] = {
    "VexelEngine",    "VexelEngine.Audio",     "VexelEngine.Experimental.Director",
    "VexelEngine.AI", "VexelEngine.Profiling", "VexelEngine.VR",
};

QorvClass* OwnClassOf(const RTTI& type, QorvClass* objectClass)
{
    for (const char* namespaceName : kClassNamespaces)
    {
        QorvClass* klass = GetCilAssemblyImages().FindClass(kEngineAssembly, namespaceName, type.className);
        // The parent test rejects a class that merely shares the type's name; the search then goes
        // on with the next namespace.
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
    // Tested as a bit, not as a whole value: flags of 5 (4 + 1) contain it and the object is
    // dropped, flags of 3 do not and it is kept.
    if ((object.GetHideFlags() & kHideFlagHiddenFromFinds) != 0)
        return false;
    if (mode != Scripting::kFindObjectsSceneObjects)
        return true;
    if (object.IsPersistent())
        return false;
    if (object.Is<GameObject>())
        return static_cast<GameObject&>(object).IsActive();
    // Scriptable objects are kept; script behaviours, like every other component, only on a game
    // object active in the hierarchy.
    if (object.Is<CilBehaviour>() &&
        static_cast<CilBehaviour&>(object).GetScriptType() == kCilScriptTypeScriptableObject)
        return true;
    if (object.Is<Vexel::Component>())
    {
        GameObject* owner = static_cast<Vexel::Component&>(object).GetGameObjectPtr();
        return owner != nullptr && owner->IsActive();
    }
    return true;
}

// Script kinds 1 and 2 both stand for scriptable objects.
constexpr int32_t kScriptTypeScriptableObjectAlso = 2;
bool IsScriptableObjectKind(const CilBehaviour& behaviour)
{
    const int32_t kind = behaviour.GetScriptType();
    return kind == kCilScriptTypeScriptableObject || kind == kScriptTypeScriptableObjectAlso;
}

QorvClass* ClassOfSystemType(QorvObject* systemType)
{
    // The managed System.Type object is itself the runtime's reflection record, so the cast only
    // changes the static type.
    return systemType != nullptr
               ? qorv_class_from_system_type(reinterpret_cast<QorvReflectionType*>(systemType))
               : nullptr;
}

// The script class bound to a script behaviour, or null.
QorvClass* ScriptClassOf(const CilBehaviour& behaviour)
{
    const CilScriptCache* cache = behaviour.GetScriptCache();
    return cache != nullptr ? cache->klass : nullptr;
}

// The core library's generic list of reference elements as the runtime lays it out: the object
// header, then its item array, its size and its version.
struct ManagedListRecord
{
    // Field order and widths must match the runtime's own list, since SearchComponents reads and
    // writes a live list through this view.
    QorvObject object;
    QorvArray* items;
    int32_t size;
    int32_t version;
};

enum class SearchKind
{
    kEngineType,
    kScriptClass,
    kInterface,
};

struct SearchPattern
{
    SearchKind kind;
    QorvClass* klass;
    const RTTI* type; // kEngineType only
};

bool Matches(const SearchPattern& pattern, uint32_t typeIndex, Vexel::Component& component)
{
    switch (pattern.kind)
    {
    case SearchKind::kEngineType:
        return IsDerivedFrom(typeIndex, *pattern.type);
    case SearchKind::kScriptClass:
    {
        if (!component.Is<CilBehaviour>())
            return false;
        QorvClass* script = ScriptClassOf(static_cast<CilBehaviour&>(component));
        return script != nullptr && qorv::vm::Class::HasParent(script, pattern.klass);
    }
    case SearchKind::kInterface:
    {
        // A script behaviour is judged by its own script class, any other component by the class
        // mapped to its native type. Without such a class the component matches no interface.
        QorvClass* standing = component.Is<CilBehaviour>()
                                  ? ScriptClassOf(static_cast<CilBehaviour&>(component))
                                  : GetScriptingClassMaps().GetClassForTypeIndex(typeIndex);
        return standing != nullptr && qorv::vm::Class::IsSubclassOf(standing, pattern.klass, true);
    }
    }
    return false;
}

// Tests the game object's components in list order; false once a single search has its match.
bool CollectMatches(const SearchPattern& pattern, const GameObject& gameObject, bool single,
                    dynamic_array<Vexel::Component*>& matches)
{
    for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Vexel::Component& component = gameObject.GetComponentAtIndex(i);
        if (!Matches(pattern, gameObject.GetComponentTypeIndexAtIndex(i), component))
            continue;
        matches.push_back(&component);
        if (single)
            return false;
    }
    return true;
}

// The game object's transform (the object model reaches transforms through the transform
// module's link functions; without them every game object is a root without children).
Vexel::Component* TransformOf(const GameObject& gameObject)
{
    return gameObject.QueryComponentByType(TypeContainer<Transform>::rtti);
}

void WalkTowardsRoot(const SearchPattern& pattern, GameObject& start, bool includeInactive, bool single,
                     dynamic_array<Vexel::Component*>& matches)
{
    const TransformLinkFunctions* link = GetTransformLinkFunctions();
    for (GameObject* gameObject = &start; gameObject != nullptr;)
    {
        // An inactive game object is skipped but does not end the walk; its parent is still looked
        // at. Only a completed single search returns here.
        if ((includeInactive || gameObject->IsActive()) &&
            !CollectMatches(pattern, *gameObject, single, matches))
            return;
        Vexel::Component* transform = link != nullptr ? TransformOf(*gameObject) : nullptr;
        Vexel::Component* parent = transform != nullptr ? link->getFather(*transform) : nullptr;
        gameObject = parent != nullptr ? parent->GetGameObjectPtr() : nullptr;
    }
}

// Depth first without recursion: hierarchies of any depth walk in constant native stack.
void WalkIntoChildren(const SearchPattern& pattern, GameObject& start, bool includeInactive, bool single,
                      dynamic_array<Vexel::Component*>& matches)
{
    // The start is tested whatever its active state; includeInactive filters only the objects
    // below it.
    if (!CollectMatches(pattern, start, single, matches))
        return;
    const TransformLinkFunctions* link = GetTransformLinkFunctions();
    Vexel::Component* transform = link != nullptr ? TransformOf(start) : nullptr;
    if (transform == nullptr)
        return;
    // One level of the descent: the transform whose children are being visited and the index of
    // the next one. Objects are tested before their children, so a start S with children A (which
    // has a child A1) and B is visited as S, A, A1, B.
    struct Step
    {
        Vexel::Component* parent;
        size_t next;
    };
    dynamic_array<Step> stack(kMemTempAlloc);
    stack.push_back({transform, 0});
    while (!stack.empty())
    {
        // This reference points into the stack's storage and may dangle once push_back grows it.
        // That is why the index is advanced before the push and the reference is fetched anew on
        // each turn.
        Step& step = stack.back();
        if (step.next >= link->getChildCount(*step.parent))
        {
            stack.pop_back();
            continue;
        }
        Vexel::Component* child = link->getChild(*step.parent, step.next++);
        GameObject* gameObject = child != nullptr ? child->GetGameObjectPtr() : nullptr;
        // The object's own flag is enough here: a child that is switched off is never pushed, so
        // nothing beneath it is reached.
        if (gameObject == nullptr || !(includeInactive || gameObject->IsSelfActive()))
            continue;
        if (!CollectMatches(pattern, *gameObject, single, matches))
            return;
        stack.push_back({child, 0});
    }
}

// Sorting and look-up must share this order. It ignores the type, which lets GetTypeForClass
// search with a key whose type is null.
bool ClassAddressLess(const std::pair<const QorvClass*, const RTTI*>& a,
                      const std::pair<const QorvClass*, const RTTI*>& b)
{
    return a.first < b.first;
}
} // namespace

// Reads the assembly images and the registered native types, so both must be in place first. Each
// call starts from empty tables; when the managed Object class cannot be found, every type index
// maps to null and the class table stays empty.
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
        // Climbs the native bases until one has a managed class. With C derived from B, B from A,
        // and a class for A alone, C and B both map to A's class.
        for (const RTTI* step = type; step != nullptr && step != root && found == nullptr; step = step->base)
        {
            found = OwnClassOf(*step, objectClass);
            // Only a type's own class is entered in the reverse table. Otherwise A's class in that
            // example would also be paired with B and C, and a search for it could be narrowed to
            // one of them.
            if (found != nullptr && step == type)
                m_TypeByClass.push_back({found, type});
        }
        if (type->typeIndex < m_ClassByTypeIndex.size())
            m_ClassByTypeIndex[type->typeIndex] = found;
    }
    // The pseudo-types of the values messages carry.
    auto addPseudoType = [&](QorvClass* klass, const RTTI& type)
    {
        if (klass != nullptr)
            m_TypeByClass.push_back({klass, &type});
    };
    addPseudoType(EngineClass("Collision"), TypeContainer<Collision>::rtti);
    addPseudoType(EngineClass("Collision2D"), TypeContainer<Collision2D>::rtti);
    addPseudoType(qorv_defaults.booleanClass, TypeContainer<bool>::rtti);
    addPseudoType(qorv_defaults.int32Class, TypeContainer<int>::rtti);
    addPseudoType(qorv_defaults.singleClass, TypeContainer<float>::rtti);
    // Stability matters: std::unique keeps the first pair of each class, and equal classes stay in
    // the order they were added, so an engine type found above wins over a pseudo-type.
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
    // lower_bound gives the first entry not less than the key, which need not be the class itself:
    // with classes ordered 10, 30, 50, asking for 20 lands on 30, and the equality test turns that
    // into null.
    return it != m_TypeByClass.end() && it->first == klass ? it->second : nullptr;
}

ScriptingClassMaps& GetScriptingClassMaps()
{
    // Allocated on first use and not deleted here, so the maps are not torn down with the static
    // objects at process exit.
    static ScriptingClassMaps* maps = new ScriptingClassMaps();
    return *maps;
}

namespace Scripting
{
QorvClass* ClassForNativeType(const RTTI* type)
{
    const RTTI* root = Object::GetTypeStatic();
    // An index past the end of the table reads as null, and the climb then goes on to the base
    // type, so such a type can still get a class.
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
    // The managed side of a script behaviour is its script instance, not a wrapper this function
    // could make; a behaviour without an instance therefore answers null.
    if (object->Is<CilBehaviour>())
        return nullptr;
    QorvClass* klass = ClassForNativeType(object->GetType());
    if (klass == nullptr)
        return nullptr;
    QorvObject* wrapper = qorv::vm::Object::New(klass);
    if (wrapper == nullptr)
        return nullptr;
    // The answer may be a different wrapper from the one just made, when another thread connected
    // its own first. Callers must use the returned one.
    return ConnectScriptingWrapper(wrapper, object);
}

QorvObject* ConnectScriptingWrapper(QorvObject* wrapper, Object* object)
{
    ObjectCreationLock lock;
    // Checked again under the lock. If two threads each made a wrapper for the same object, the
    // first to get here connects its own; the second receives that one and leaves its own
    // unconnected.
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

// The slot at record holds a GC handle to the wrapper, and the wrapper's native pointer holds the
// address of that slot. The slot must therefore stay at its address for as long as the wrapper may
// be used.
QorvObject* GetOrCreateGCHandleWrapper(int32_t* record, QorvClass* klass)
{
    if (QorvObject* target = GetGCHandleTarget(*record))
        return target;
    // The old handle no longer has a target. The slot is emptied before the allocation, so a
    // failed one leaves no freed handle behind.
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
    // Says whether the class belongs to a script. The loop below accepts only a native type that
    // agrees with it.
    const bool scriptClass =
        (cilBehaviourClass != nullptr && qorv::vm::Class::HasParent(klass, cilBehaviourClass)) ||
        (scriptableObjectClass != nullptr && qorv::vm::Class::HasParent(klass, scriptableObjectClass));
    const RTTI* cilBehaviourType = CilBehaviour::GetTypeStatic();
    for (QorvClass* step = klass; step != nullptr && qorv::vm::Class::HasParent(step, objectClass);
         step = qorv::vm::Class::GetParent(step))
    {
        const char* name = qorv::vm::Class::GetName(step);
        // Scriptable objects have no native type of their own in this look-up; they are stored as
        // script behaviours, so that type's name is searched instead.
        if (step == scriptableObjectClass)
            name = cilBehaviourType->className;
        const RTTI* type = GetTypeManager().FindTypeByName(name);
        // A name alone may mislead. If a script class is called Camera and a native type has the
        // same name, that type is not a script type, so the hit is refused and the climb continues
        // to the script's base class.
        if (type != nullptr && type->IsDerivedFrom(*cilBehaviourType) == scriptClass)
            return type;
    }
    return nullptr;
}

QorvArray* FindObjectsOfType(QorvObject* systemType, int32_t mode)
{
    QorvClass* klass = ClassOfSystemType(systemType);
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
        // The native type is only a coarse filter, because different script classes share one
        // native type; the wrapper's managed class decides. Objects without a managed object are
        // left out.
        if (wrapper != nullptr && qorv::vm::Class::HasParent(wrapper->klass, klass))
            SetArrayElement(kept, count++, wrapper);
    }
    // The first array has room for every candidate; this one has the exact length. With five
    // candidates and two kept, the caller receives an array of two.
    QorvArray* result = NewArray(klass, count);
    for (int32_t i = 0; i < count; ++i)
        SetArrayElement(result, i, GetArrayElement(kept, i));
    return result;
}

QorvObject* SearchComponents(const ComponentSearchRequest& request)
{
    QorvClass* klass = ClassOfSystemType(request.systemType);
    if (klass == nullptr)
        RaiseArgumentException("Type cannot be null.");
    // Script class is the starting assumption. An entry in the class map turns the search into a
    // native type test, which takes precedence; failing that, an interface gets its own test.
    SearchPattern pattern{SearchKind::kScriptClass, klass, GetScriptingClassMaps().GetTypeForClass(klass)};
    if (pattern.type != nullptr)
        pattern.kind = SearchKind::kEngineType;
    else if (qorv::vm::Class::IsInterface(klass))
        pattern.kind = SearchKind::kInterface;

    // Native component pointers only: the wrappers go straight into managed memory below.
    dynamic_array<Vexel::Component*> matches(kMemTempAlloc);
    matches.reserve(10);
    if (request.gameObject != nullptr)
    {
        GameObject& start = *request.gameObject;
        // Without recursion only this game object's components are tested, and neither the active
        // state nor the direction is considered.
        if (!request.recursive)
            CollectMatches(pattern, start, request.singleResult, matches);
        else if (request.searchParents)
            WalkTowardsRoot(pattern, start, request.includeInactive, request.singleResult, matches);
        else
            WalkIntoChildren(pattern, start, request.includeInactive, request.singleResult, matches);
    }

    if (request.singleResult)
        return matches.empty() ? nullptr : GetOrCreateManagedObject(matches[0]);

    QorvClass* elementClass = request.elementTypeIsSearchType ? klass : EngineClass("Component");
    const int32_t count = int32_t(matches.size());
    if (request.resultList == nullptr)
    {
        // No match gives an empty array rather than null.
        QorvArray* result = NewArray(elementClass, count);
        for (int32_t i = 0; i < count; ++i)
            SetArrayElement(result, i, GetOrCreateManagedObject(matches[size_t(i)]));
        return reinterpret_cast<QorvObject*>(result);
    }
    ManagedListRecord* list = reinterpret_cast<ManagedListRecord*>(request.resultList);
    // A longer array replaces the list's storage with one of the list's own element class (a
    // List<T> keeps a T[]), whatever the class the search answers in.
    if (list->items == nullptr || list->items->maxLength < count)
        list->items =
            NewArray(list->items != nullptr ? qorv::vm::Class::GetElementClass(list->items->object.klass)
                                            : elementClass,
                     count);
    QorvArray* items = list->items;
    // A match that has no managed object stores null but keeps its slot, so the list's size equals
    // the number of matches.
    for (int32_t i = 0; i < count; ++i)
        SetArrayElement(items, i, GetOrCreateManagedObject(matches[size_t(i)]));
    // Clears what an earlier, longer result left behind, so the list does not keep those objects
    // reachable. With eight slots and three matches, slots 3 to 7 become null.
    for (int32_t i = count; i < items->maxLength; ++i)
        SetArrayElement(items, i, nullptr);
    list->size = count;
    // The list's enumerators compare this number, so a loop running over the list notices that its
    // contents were replaced.
    ++list->version;
    return nullptr;
}

QorvObject* GetComponentFastPath(GameObject* gameObject, QorvObject* systemType)
{
    QorvClass* klass = ClassOfSystemType(systemType);
    // A class with a native type is answered by one direct query. A null class falls through to
    // SearchComponents, which raises the argument exception for it.
    if (const RTTI* type = klass != nullptr ? GetScriptingClassMaps().GetTypeForClass(klass) : nullptr)
        return gameObject != nullptr ? GetOrCreateManagedObject(gameObject->QueryComponentByType(*type))
                                     : nullptr;
    ComponentSearchRequest request;
    request.gameObject = gameObject;
    request.systemType = systemType;
    request.singleResult = true;
    request.includeInactive = true;
    request.elementTypeIsSearchType = true;
    return SearchComponents(request);
}

QorvObject* GetComponentByName(GameObject* gameObject, const char* name)
{
    if (gameObject == nullptr || name == nullptr)
        return nullptr;
    const RTTI* type = GetTypeManager().FindTypeByName(name);
    // Native component types take precedence over scripts. A name that belongs to a native type
    // which is no component is still tried as a script class.
    if (type != nullptr && type->IsDerivedFrom(*Vexel::Component::GetTypeStatic()))
        return GetOrCreateManagedObject(gameObject->QueryComponentByType(*type));

    // The scripting manager's scripts name their classes first; the game object's own script
    // components are the fall-back.
    QorvClass* scriptClass = nullptr;
    if (const CilManager* manager = GetCilManagerPtr())
        if (const CilScript* script = FindScriptByClassName(manager->GetScripts(), name))
            scriptClass = script->GetClass();
    if (scriptClass == nullptr && name[0] != '\0')
    {
        for (size_t i = 0; i < gameObject->GetComponentCount(); ++i)
        {
            Vexel::Component& component = gameObject->GetComponentAtIndex(i);
            if (!component.Is<CilBehaviour>())
                continue;
            QorvClass* klass = ScriptClassOf(static_cast<CilBehaviour&>(component));
            if (klass == nullptr)
                continue;
            const char* namespaceName = qorv::vm::Class::GetNamespace(klass);
            const char* className = qorv::vm::Class::GetName(klass);
            const size_t namespaceLength = namespaceName != nullptr ? std::strlen(namespaceName) : 0;
            // Compares the qualified name without building it. For "Game.Player" and namespace
            // "Game", the first 4 characters match, index 4 is the dot and the rest equals
            // "Player". The prefix must match first, as that proves the name is long enough for
            // index 4 to be read. A class in a namespace is not found by its bare name here.
            const bool same = namespaceLength == 0
                                  ? std::strcmp(name, className) == 0
                                  : std::strncmp(name, namespaceName, namespaceLength) == 0 &&
                                        name[namespaceLength] == '.' &&
                                        std::strcmp(name + namespaceLength + 1, className) == 0;
            if (same)
                scriptClass = klass;
        }
    }
    if (scriptClass == nullptr)
        return nullptr;
    for (size_t i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Vexel::Component& component = gameObject->GetComponentAtIndex(i);
        if (!component.Is<CilBehaviour>())
            continue;
        QorvObject* instance;
        {
            // The same lock under which ConnectScriptingWrapper stores an object's managed side.
            ObjectCreationLock lock;
            instance = component.GetCachedScriptingObject();
        }
        // Derived classes count too, so the first component whose script class is the named one or
        // derives from it is returned.
        if (instance != nullptr && qorv::vm::Class::HasParent(instance->klass, scriptClass))
            return instance;
    }
    return nullptr;
}

void DestroyObjectFromScripting(int32_t instanceID, float delay)
{
    SK_REFUSE_IF_VOID(
        !IsWorldPlaying(),
        "Destroy may not be called from edit mode! Use DestroyImmediate instead.\nAlso think twice if "
        "you really want to destroy something in edit mode. Since this will destroy objects "
        "permanently.");
    Object* object = Object::InstanceIDToPointer(instanceID);
    if (object == nullptr)
        return;
    // A NaN delay would never fall due: it destroys as no delay does.
    if (std::isnan(delay))
        delay = 0.0f;
    // Zero and negative delays both take this path. With a positive delay nothing is disabled
    // here, and the behaviours keep running until the destruction falls due.
    if (!(delay > 0.0f))
    {
        // Disabling runs script callbacks, which may change or destroy these objects: the
        // behaviours are gathered by id first and each is looked up again before it is disabled.
        dynamic_array<int32_t> behaviours(kMemTempAlloc);
        auto gather = [&behaviours](const GameObject& gameObject)
        {
            for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
                if (gameObject.GetComponentAtIndex(i).Is<Behaviour>())
                    behaviours.push_back(gameObject.GetComponentAtIndex(i).GetInstanceID());
        };
        if (object->Is<Behaviour>())
            behaviours.push_back(instanceID);
        else if (object->Is<GameObject>())
        {
            const GameObject& gameObject = static_cast<GameObject&>(*object);
            gather(gameObject);
            // Only direct children are gathered in addition to the game object itself; deeper
            // descendants are not disabled here.
            const TransformLinkFunctions* link = GetTransformLinkFunctions();
            if (Vexel::Component* transform = link != nullptr ? TransformOf(gameObject) : nullptr)
                for (size_t i = 0; i < link->getChildCount(*transform); ++i)
                    if (Vexel::Component* child = link->getChild(*transform, i))
                        if (const GameObject* childObject = child->GetGameObjectPtr())
                            gather(*childObject);
        }
        for (int32_t id : behaviours)
        {
            // A callback of a behaviour disabled earlier in this loop may have destroyed this one,
            // in which case the id resolves to null and is passed over.
            Object* behaviour = Object::IDToPointer(id);
            if (behaviour != nullptr && behaviour->Is<Behaviour>())
                static_cast<Behaviour*>(behaviour)->SetEnabled(false);
        }
        // The callbacks may also have destroyed the target itself; then nothing is left to do.
        object = Object::IDToPointer(instanceID);
        if (object == nullptr)
            return;
    }
    DestroyObjectDelayed(object, delay);
}

void DestroyObjectImmediateFromScripting(Object* object, bool)
{
    DestroyObjectImmediate(object, false);
}

void UnloadAssetFromScripting(Object* object)
{
    if (object == nullptr)
        return;
    const int32_t instanceID = object->GetInstanceID();
    SK_REFUSE_IF_OBJ_VOID(!object->IsPersistent(), instanceID, "UnloadAsset can only be used on assets;");
    // The type is found by class id and may be null; the test below then excludes nothing on its
    // account.
    const RTTI* assetBundle = Object::ClassIDToRTTI(ClassID::AssetBundle);
    // Script behaviours are components natively, so scriptable objects need the exception in the
    // last clause. A texture passes, a scriptable object passes, while a game object, an ordinary
    // component or a script on a game object is refused.
    const bool individualAsset =
        !object->Is<GameObject>() &&
        !(assetBundle != nullptr && object->GetType()->IsDerivedFrom(*assetBundle)) &&
        (!object->Is<Vexel::Component>() ||
         (object->Is<CilBehaviour>() && IsScriptableObjectKind(static_cast<CilBehaviour&>(*object))));
    SK_REFUSE_IF_OBJ_VOID(
        !individualAsset, instanceID,
        "UnloadAsset may only be used on individual assets and can not be used on GameObject's "
        "/ Components or AssetBundles");
    // Deleted without telling the persistent manager, which can load the asset again.
    Object::DeleteWithLock(object);
}
} // namespace Scripting
