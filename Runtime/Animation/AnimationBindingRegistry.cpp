/*
 * Turns the name of an animated property into a hashed key, binds that key to a value on a live
 * object, and reads or writes the value through the resulting record. MakeAnimatedPropertyKey
 * makes the key, BindAnimatedProperty picks a registered binding, a script field, a game object
 * flag or a native field for it, and the Get and Set functions then work on the BoundProperty
 * alone. Field offsets come from tables built from type trees on first use and cached in the
 * single registry. Records hold raw pointers, so their targets are watched for destruction and the
 * records are blanked when one goes.
 */
#include "Runtime/Animation/AnimationBindingRegistry.h"

#include <algorithm>
#include <cstring>
#include "Libraries/libqorv/vm/QorvApi.h"
#include "Runtime/Animation/Runtime/AnimatorValueNames.h"
#include "Runtime/Cil/CilBehaviour.h"
#include "Runtime/Cil/CoreScriptingClasses.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/AnimationBinding.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/TypeManager.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"
#include "Runtime/SerializedFile/ObjectSerialization.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/CRC32.h"

namespace
{
// Owned from CreateAnimationBindingRegistry to DestroyAnimationBindingRegistry and null outside
// that span, so users in this file test it first.
AnimationBindingRegistry* s_Registry = nullptr;

// Meta flags of the type tree nodes that the table reads.
constexpr uint32_t kNotAnimatableMetaFlag = 0x800000u;
constexpr uint32_t kTreatAsBoolMetaFlag = 0x100u;

// The flag that forbids animation wins over the type. A vector node gives none itself, but its
// float members are judged on their own when the walk reaches them.
int32_t GetBindableValueType(const TypeTreeIterator& node)
{
    const uint32_t flags = node.GetNode().m_MetaFlags;
    if ((flags & kNotAnimatableMetaFlag) != 0)
        return kBoundValueNone;
    const char* type = node.Type();
    if (std::strcmp(type, "float") == 0)
        return kBoundValueFloat;
    if (std::strcmp(type, "bool") == 0)
        return kBoundValueBool;
    // A plain UInt8 is not bindable; only the flag makes it a bool, which is then read and written
    // as one byte.
    if (std::strcmp(type, "UInt8") == 0 && (flags & kTreatAsBoolMetaFlag) != 0)
        return kBoundValueBool;
    return kBoundValueNone;
}

// What a table walk takes its offsets from: the native object (no script class), or the script
// instance of a script component, whose offsets the type tree marks with the script-data bit.
struct BindableFieldSource
{
    // Upper limit for native field offsets. It is not consulted when scriptClass is set.
    uint32_t objectSize = 0;
    QorvClass* scriptClass = nullptr;
};

// The engine class id of an object-reference field of the script class named `name`, or -1 when
// the field is not one (no such field, not a class of an engine type, a script component class).
int32_t GetScriptReferenceClassID(QorvClass* scriptClass, const char* name, uint32_t& outOffset)
{
    QorvField* field = qorv_class_get_field_from_name(scriptClass, name);
    if (field == nullptr)
        return -1;
    const QorvType* type = qorv_field_get_type(field);
    QorvClass* fieldClass = type != nullptr ? qorv_class_from_type(type) : nullptr;
    const RTTI* engineType = fieldClass != nullptr ? Scripting::NativeTypeForClass(fieldClass) : nullptr;
    const int32_t classID = engineType != nullptr ? engineType->persistentTypeID : -1;
    if (classID == -1 || classID == 0 || classID == ClassID::CilBehaviour)
        return -1;
    // Written only on success, so the caller must test the result for -1 before using the offset.
    outOffset = uint32_t(qorv_field_get_offset(field));
    return classID;
}

// Pre-order walk: the entry hash of a node is the CRC-32 of its dotted path from the top level.
void CollectBindableFields(const TypeTreeIterator& node, uint32_t state, const BindableFieldSource& source,
                           std::vector<AnimationBindingRegistry::TableEntry>& entries)
{
    // The state is passed by value, so siblings do not disturb each other, and an untouched state
    // marks the top level, which gets no leading dot. A child "x" of "m_Offset" hashes
    // "m_Offset.x", the same text that MakeAnimatedPropertyKey hashes from a curve's attribute
    // name.
    if (state != CRC32Begin())
        state = CRC32Update(state, ".", 1);
    const char* name = node.Name();
    state = CRC32Update(state, name, std::strlen(name));
    const uint32_t recorded = uint32_t(node.GetByteOffset());
    bool taken = false;
    uint32_t offset = 0;
    if (source.scriptClass == nullptr)
    {
        // Native objects take the fields that live in the object itself.
        taken = node.GetByteOffset() >= 0 && recorded < source.objectSize;
        offset = recorded;
    }
    else if (node.GetByteOffset() != -1 && (recorded & TypeTree::kScriptDataOffsetBit) != 0)
    {
        // The offset -1 is turned away before the bit test because, taken as unsigned, it has
        // every bit set and would pass as script data. With the mark removed, the offset counts
        // from the start of the script instance.
        taken = true;
        offset = recorded & ~TypeTree::kScriptDataOffsetBit;
    }
    if (taken)
    {
        const int32_t type = GetBindableValueType(node);
        if (type != kBoundValueNone)
            entries.push_back({CRC32End(state), offset, type, -1});
    }
    // A script field whose first child is a leaf (a reference's file and path ids) may reference
    // an engine object.
    TypeTreeIterator first = node.Children();
    // A struct whose first member is a plain value passes this test as well; the class lookup then
    // refuses it unless its type maps to an engine class.
    if (source.scriptClass != nullptr && GetBindableValueType(node) == kBoundValueNone && first &&
        !first.Children())
    {
        uint32_t fieldOffset = 0;
        const int32_t referenced = GetScriptReferenceClassID(source.scriptClass, name, fieldOffset);
        if (referenced != -1)
            entries.push_back({CRC32End(state), fieldOffset, kBoundValueObjectReference, referenced});
    }
    // Children are walked whether or not this node gave an entry, since a struct is not bindable
    // itself but its members may be.
    for (TypeTreeIterator child = node.Children(); child; child = child.Next())
        CollectBindableFields(child, state, source, entries);
}

// The caller takes ownership of the table. The owner is null for a native class and the script
// class for a script table, which is what FindScriptTable compares.
AnimationBindingRegistry::BindingTable* MakeBindingTable(int32_t classID, const void* owner, TypeTree& tree,
                                                         const BindableFieldSource& source)
{
    auto* table = SK_NEW(AnimationBindingRegistry::BindingTable, kMemAnimation)();
    table->owner = owner;
    table->classID = classID;
    for (TypeTreeIterator field = tree.Root().Children(); field; field = field.Next())
        CollectBindableFields(field, CRC32Begin(), source, table->entries);
    // ResolveInBindingTable does a binary search, so the entries must be in hash order. The stable
    // sort keeps entries of equal hash in walk order, which makes the first one walked the one
    // that is found.
    std::stable_sort(table->entries.begin(), table->entries.end(),
                     [](const auto& a, const auto& b) { return a.hash < b.hash; });
    return table;
}

AnimationBindingRegistry::BindingTable* BuildBindingTable(int32_t classID, Object& object)
{
    // The tree is needed only while the table is built: the entries hold hashes and offsets and
    // keep nothing that points into it.
    TypeTree tree(kMemTempAlloc);
    GenerateTypeTree(object, tree);
    const RTTI* type = object.GetType();
    BindableFieldSource source;
    // A type without a positive size gives 0, and then no native field passes the range test and
    // the table stays empty.
    source.objectSize = type != nullptr && type->size > 0 ? uint32_t(type->size) : 0;
    return MakeBindingTable(classID, nullptr, tree, source);
}

// The table of a script class, from the component's type tree with the instance as script data.
AnimationBindingRegistry::BindingTable* BuildScriptBindingTable(int32_t classID, CilBehaviour& component,
                                                                QorvObject& instance, QorvClass& scriptClass)
{
    TypeTree tree(kMemTempAlloc);
    const RTTI* type = component.GetType();
    const size_t objectSize = type != nullptr && type->size > 0 ? size_t(type->size) : 0;
    // The generator is given the extent of both the component and its script instance, because the
    // fields of one component can live in either block of memory.
    TypeTreeGenerator generator(kNoTransferInstructionFlags, tree, &component, objectSize, &instance,
                                qorv_class_instance_size(&scriptClass));
    component.VirtualRedirectTransfer(generator);
    BindableFieldSource source;
    source.scriptClass = &scriptClass;
    return MakeBindingTable(classID, &scriptClass, tree, source);
}

// The script component on the transform's game object that runs the script with that instance
// id; null for id 0 or when none does.
CilBehaviour* FindScriptComponent(Transform& transform, int32_t script)
{
    // When several components run the same script, the first in component order is taken; the key
    // holds nothing that could tell them apart.
    GameObject* gameObject = transform.GetGameObjectPtr();
    if (gameObject == nullptr || script == 0)
        return nullptr;
    for (size_t i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Object& component = gameObject->GetComponentAtIndex(i);
        if (component.Is<CilBehaviour>() && static_cast<CilBehaviour&>(component).GetScript().GetInstanceID() == script)
            return &static_cast<CilBehaviour&>(component);
    }
    return nullptr;
}

void ClearBound(BoundProperty& out)
{
    out = BoundProperty{};
}

// The target is the object that the record names and that gets watched, while base is where the
// offsets count from: the component itself for native fields, the script instance for script
// fields. The result is the class id of the value, or -1 with the record cleared.
int32_t ResolveInBindingTable(const AnimationBindingRegistry::BindingTable& table, const AnimatedPropertyKey& key,
                              Object& target, void* base, BoundProperty& out)
{
    // The search gives the first entry whose hash is not below the key's. With hashes 10, 20, 20,
    // 30, key 20 finds the first 20, while key 25 lands on 30 and the equality test below rejects
    // it.
    auto found = std::lower_bound(table.entries.begin(), table.entries.end(), key.attribute,
                                  [](const auto& entry, uint32_t hash) { return entry.hash < hash; });
    if (found == table.entries.end() || found->hash != key.attribute)
    {
        ClearBound(out);
        return -1;
    }
    out.target = &target;
    out.valueAddress = static_cast<uint8_t*>(base) + found->offset;
    out.valueType = found->type;
    out.attribute = key.attribute;
    if (key.isObjectReferenceCurve == 0)
    {
        if (found->type == kBoundValueBool)
            return kAnimatedBoolValueClass;
        if (found->type == kBoundValueFloat)
            return kAnimatedFloatValueClass;
    }
    else if (found->type == kBoundValueObjectReference)
    {
        out.isObjectReferenceCurve = 1;
        return found->referencedClassID;
    }
    // Reached when the key and the entry disagree, such as a float curve on an object reference.
    // The record was already filled above, so it has to be wiped before reporting failure.
    ClearBound(out);
    return -1;
}

// The first component of the class (or a class derived from it) on the transform's game object.
Object* FindComponentOfClass(Transform& transform, int32_t classID)
{
    GameObject* gameObject = transform.GetGameObjectPtr();
    const RTTI* type = Object::ClassIDToRTTI(classID);
    if (gameObject == nullptr || type == nullptr)
        return nullptr;
    // A game object is not among its own components, so a component query would not find it.
    if (classID == ClassID::GameObject)
        return gameObject;
    return gameObject->QueryComponentByType(*type);
}
} // namespace

// --- Registry ------------------------------------------------------------------------------------

AnimationBindingRegistry::AnimationBindingRegistry() = default;

// Only the tables belong to the registry. Registered bindings are not deleted here, so whoever
// registers one keeps its ownership.
AnimationBindingRegistry::~AnimationBindingRegistry()
{
    FlushScriptTables();
    for (BindingTable*& table : m_ClassTables)
    {
        if (table != nullptr)
            SK_DELETE(table, kMemAnimation);
        table = nullptr;
    }
}

// The slot is per index, not per class: two classes registered with index 5 share one binding, and
// the later call replaces it for both. Repeating a pair replaces the binding without adding a
// second registration.
void AnimationBindingRegistry::RegisterBinding(int32_t classID, int32_t index, IAnimationBinding* binding)
{
    SK_REFUSE_IF_VOID(index < 0 || size_t(index) >= kCustomBindingCount,
                      "Animation binding index %d of class %d is outside the binding table", index, classID);
    const bool known = std::any_of(m_CustomClasses.begin(), m_CustomClasses.end(), [&](const Registration& r) {
        return r.classID == classID && r.index == index;
    });
    if (!known)
        m_CustomClasses.push_back({classID, index});
    m_CustomBindings[index] = binding;
}

void AnimationBindingRegistry::UnregisterBinding(int32_t classID, int32_t index)
{
    auto found = std::find_if(m_CustomClasses.begin(), m_CustomClasses.end(), [&](const Registration& r) {
        return r.classID == classID && r.index == index;
    });
    if (found == m_CustomClasses.end())
        return;
    m_CustomClasses.erase(found);
    // Another class may still be registered with this index, so the slot is emptied only when the
    // last such registration has gone.
    const bool stillUsed = std::any_of(m_CustomClasses.begin(), m_CustomClasses.end(),
                                       [&](const Registration& r) { return r.index == index; });
    if (!stillUsed)
        m_CustomBindings[index] = nullptr;
}

IAnimationBinding* AnimationBindingRegistry::GetBinding(int32_t index) const
{
    return index >= 0 && size_t(index) < kCustomBindingCount ? m_CustomBindings[index] : nullptr;
}

// The class must match exactly. ClaimKey, in contrast, also accepts a registration made for a base
// class.
IAnimationBinding* AnimationBindingRegistry::FindBinding(int32_t classID, int32_t index) const
{
    for (const Registration& r : m_CustomClasses)
        if (r.classID == classID && r.index == index)
            return m_CustomBindings[index];
    return nullptr;
}

// Registrations are tried in the order they were made, and the first binding that accepts the
// attribute wins. On success the key's attribute is replaced by the one the binding chose, which
// BindCustomProperty later hands back to it. When none accepts, the key is left as it was.
uint8_t AnimationBindingRegistry::ClaimKey(const char* attributeName, AnimatedPropertyKey& key) const
{
    const RTTI* keyType = Object::ClassIDToRTTI(key.classID);
    if (keyType == nullptr)
        return 0;
    for (const Registration& r : m_CustomClasses)
    {
        const RTTI* registered = Object::ClassIDToRTTI(r.classID);
        IAnimationBinding* binding = m_CustomBindings[r.index];
        if (registered == nullptr || binding == nullptr || !keyType->IsDerivedFrom(*registered))
            continue;
        // Made anew for each candidate, so that whatever a refusing binding wrote into it reaches
        // neither the next binding nor the key.
        GenericBinding generic;
        generic.attribute = key.attribute;
        generic.isPPtrCurve = key.isObjectReferenceCurve != 0;
        if (binding->GenerateBinding(attributeName != nullptr ? attributeName : "", generic.isPPtrCurve, generic) !=
            0)
        {
            key.attribute = generic.attribute;
            return uint8_t(r.index);
        }
    }
    return 0;
}

// Table pointers obtained from FindScriptTable or AddScriptTable callers must not be used after
// this. The tables are built again when a script property is next bound.
void AnimationBindingRegistry::FlushScriptTables()
{
    for (BindingTable* table : m_ScriptTables)
        SK_DELETE(table, kMemAnimation);
    m_ScriptTables.clear();
}

const AnimationBindingRegistry::BindingTable* AnimationBindingRegistry::FindScriptTable(const void* owner) const
{
    for (const BindingTable* table : m_ScriptTables)
        if (table->owner == owner)
            return table;
    return nullptr;
}

const AnimationBindingRegistry::BindingTable* AnimationBindingRegistry::GetClassTable(int32_t classID, Object& object)
{
    // Ids without a slot get no table: their properties stay unbound.
    if (classID < 0 || classID >= kClassTableSize)
        return nullptr;
    // The object matters only for the first request of a class id; afterwards the cached table is
    // returned, and it lives as long as the registry.
    if (m_ClassTables[classID] == nullptr)
        m_ClassTables[classID] = BuildBindingTable(classID, object);
    return m_ClassTables[classID];
}

AnimationBindingRegistry* GetAnimationBindingRegistry()
{
    return s_Registry;
}

namespace
{
// Script tables are keyed by the script class: when the scripting manager makes its class tables
// anew (the assemblies it then opens may hold other classes at the same addresses), they go.
void FlushRegistryScriptTables()
{
    // DestroyAnimationBindingRegistry does not take this callback back, so it can run while there
    // is no registry.
    if (s_Registry != nullptr)
        s_Registry->FlushScriptTables();
}
} // namespace

void CreateAnimationBindingRegistry()
{
    // A repeated call keeps the existing registry with its registrations and tables.
    if (s_Registry == nullptr)
        s_Registry = SK_NEW(AnimationBindingRegistry, kMemAnimation)();
    Scripting::RegisterScriptingClassTable(&FlushRegistryScriptTables, &FlushRegistryScriptTables);
}

void DestroyAnimationBindingRegistry()
{
    if (s_Registry != nullptr)
        SK_DELETE(s_Registry, kMemAnimation);
    // Lets key making go on without registered bindings, and lets a later create call build a
    // fresh registry.
    s_Registry = nullptr;
}

// --- Keys ------------------------------------------------------------------------------------------

void MakeAnimatedPropertyKey(const char* path, int32_t classID, int32_t script, const char* attributeName,
                             bool isObjectReferenceCurve, AnimatedPropertyKey& outKey)
{
    outKey = AnimatedPropertyKey{};
    outKey.path = ComputeCRC32(path);
    outKey.attribute = ComputeCRC32(attributeName);
    outKey.script = script;
    outKey.classID = uint16_t(classID);
    outKey.isObjectReferenceCurve = isObjectReferenceCurve ? 1 : 0;
    // An attribute known as an animator value has its hash replaced by the value's index, and the
    // early return keeps registered bindings from claiming it. Other animator attributes go on to
    // the registry below.
    if (classID == ClassID::Animator && !isObjectReferenceCurve)
    {
        const int32_t index = motrix::FindAnimatorValueIndex(outKey.attribute);
        if (index != -1)
        {
            outKey.attribute = uint32_t(index);
            outKey.customBinding = kAnimatorValueBindingIndex;
            return;
        }
    }
    const TypeManager* types = GetTypeManagerPtr();
    // For a class id outside the known types the key still carries its hashes, but no registered
    // binding is asked.
    if (classID < 0 || types == nullptr || uint32_t(classID) > types->GetHighestPersistentTypeID())
        return;
    if (s_Registry != nullptr)
        outKey.customBinding = s_Registry->ClaimKey(attributeName, outKey);
}

// The attribute of such a key is an index and not a hash, so it must not be looked up in a binding
// table.
bool IsAnimatorValueKey(const AnimatedPropertyKey& key)
{
    return key.classID == ClassID::Animator && key.customBinding == kAnimatorValueBindingIndex;
}

// --- Binding ---------------------------------------------------------------------------------------

int32_t BindBuiltinProperty(AnimationBindingRegistry& registry, const AnimatedPropertyKey& key,
                            Transform& transform, BoundProperty& out)
{
    ClearBound(out);
    Object* component = FindComponentOfClass(transform, key.classID);
    if (component == nullptr)
        return -1;
    const AnimationBindingRegistry::BindingTable* table = registry.GetClassTable(key.classID, *component);
    if (table == nullptr)
        return -1;
    // The recorded address points straight into the live component, so the record is valid only as
    // long as that component is.
    return ResolveInBindingTable(*table, key, *component, component, out);
}

int32_t BindScriptProperty(AnimationBindingRegistry& registry, const AnimatedPropertyKey& key,
                           Transform& transform, BoundProperty& out)
{
    ClearBound(out);
    CilBehaviour* component = FindScriptComponent(transform, key.script);
    QorvObject* instance = component != nullptr ? component->GetCachedScriptingObject() : nullptr;
    QorvClass* scriptClass = component != nullptr ? component->GetClass() : nullptr;
    // Offsets of script fields are useless without an instance to add them to, so a component that
    // has none yet stays unbound.
    if (instance == nullptr || scriptClass == nullptr)
        return -1;
    const AnimationBindingRegistry::BindingTable* table = registry.FindScriptTable(scriptClass);
    if (table == nullptr)
    {
        AnimationBindingRegistry::BindingTable* built =
            BuildScriptBindingTable(key.classID, *component, *instance, *scriptClass);
        // Handed to the registry before use, which makes it the table for every later component of
        // the same script class; FlushScriptTables deletes it.
        registry.AddScriptTable(built);
        table = built;
    }
    // The component is what gets watched, but the value's address is counted from the script
    // instance.
    return ResolveInBindingTable(*table, key, *component, instance, out);
}

int32_t BindCustomProperty(AnimationBindingRegistry& registry, const AnimatedPropertyKey& key,
                           Transform& transform, BoundProperty& out)
{
    ClearBound(out);
    IAnimationBinding* binding = registry.GetBinding(key.customBinding);
    if (binding == nullptr)
        return -1;
    Object* component = key.classID == ClassID::CilBehaviour ? FindScriptComponent(transform, key.script)
                                                             : FindComponentOfClass(transform, key.classID);
    if (component == nullptr)
        return -1;
    GenericBinding generic;
    generic.attribute = key.attribute;
    generic.isPPtrCurve = key.isObjectReferenceCurve != 0;
    int32_t index = -1;
    const int32_t result = binding->BindValue(*component, generic, index);
    // The record has not been touched since it was cleared, so a refusal leaves it blank.
    if (result == -1)
        return -1;
    // Holds the binding's index here and not one of the value kinds. The Get and Set functions
    // therefore test customBinding before they look at valueType.
    out.valueType = key.customBinding;
    out.customBinding = binding;
    out.target = component;
    out.customIndex = index;
    out.attribute = key.attribute;
    out.isObjectReferenceCurve = key.isObjectReferenceCurve;
    return result;
}

int32_t BindAnimatedProperty(AnimationBindingRegistry& registry, const AnimatedPropertyKey& key,
                             Transform& transform, BoundProperty& out)
{
    ClearBound(out);
    // Animator value keys also carry a nonzero customBinding, but no registered binding stands
    // behind it, so they must be let through to the animator case below.
    if (key.customBinding != 0 && !IsAnimatorValueKey(key))
        return BindCustomProperty(registry, key, transform, out);
    if (key.classID == ClassID::CilBehaviour)
        return BindScriptProperty(registry, key, transform, out);
    // Only the value class is reported. The record stays blank, with no field address for the Get
    // and Set functions to use.
    if (key.classID == ClassID::Animator)
        return kAnimatedFloatValueClass;
    if (key.classID == ClassID::GameObject)
    {
        // The animator's own game object (the empty path) is not switched by its curves.
        static const uint32_t kActiveAttribute = ComputeCRC32("m_IsActive");
        if (key.attribute != kActiveAttribute || key.path == 0 || key.isObjectReferenceCurve != 0 ||
            transform.GetGameObjectPtr() == nullptr)
            return -1;
        // No address is recorded, because the flag is read and switched through the game object's
        // own methods rather than in memory.
        out.valueType = kBoundValueGameObjectActive;
        out.target = transform.GetGameObjectPtr();
        out.attribute = key.attribute;
        return kAnimatedBoolValueClass;
    }
    return BindBuiltinProperty(registry, key, transform, out);
}

// --- Values ----------------------------------------------------------------------------------------

namespace
{
BoundCurve MakeBoundCurve(const BoundProperty& bound)
{
    BoundCurve curve;
    curve.customIndex = bound.customIndex;
    curve.attribute = bound.attribute;
    curve.isPPtrCurve = bound.isObjectReferenceCurve != 0;
    curve.targetObject = bound.target;
    return curve;
}

// Values from -0.001 to 0.001 count as false, so 0.001 itself is false while 0.01 and -0.5 are
// true. NaN fails both comparisons and is false.
bool IsTrueValue(float value)
{
    return value < -0.001f || value > 0.001f;
}
} // namespace

float GetBoundFloatValue(const BoundProperty& bound)
{
    if (bound.customBinding != nullptr)
        return bound.customBinding->GetFloatValue(MakeBoundCurve(bound));
    switch (bound.valueType)
    {
        case kBoundValueFloat:
            return *static_cast<const float*>(bound.valueAddress);
        case kBoundValueBool:
            return *static_cast<const uint8_t*>(bound.valueAddress) != 0 ? 1.0f : 0.0f;
        case kBoundValueGameObjectActive:
            return static_cast<GameObject*>(bound.target)->IsActive() ? 1.0f : 0.0f;
        default:
            return 0.0f;
    }
}

int32_t GetBoundObjectReference(const BoundProperty& bound)
{
    if (bound.customBinding != nullptr)
        return bound.customBinding->GetPPtrValue(MakeBoundCurve(bound));
    // The result is an instance id, with 0 for a record of another kind, a missing address or a
    // wrapper without an engine object.
    if (bound.valueType != kBoundValueObjectReference || bound.valueAddress == nullptr)
        return 0;
    const QorvObject* wrapper = *static_cast<QorvObject* const*>(bound.valueAddress);
    const Object* referenced = ScriptingWrapper::GetCachedPointer(wrapper);
    return referenced != nullptr ? referenced->GetInstanceID() : 0;
}

// True only when a field written directly in memory took a new value. False does not mean that
// nothing happened: registered bindings and active flags give false even after a write.
bool SetBoundFloat(const BoundProperty& bound, float value)
{
    if (bound.customBinding != nullptr)
    {
        bound.customBinding->SetFloatValue(MakeBoundCurve(bound), value);
        return false;
    }
    switch (bound.valueType)
    {
        case kBoundValueFloat:
        {
            float& field = *static_cast<float*>(bound.valueAddress);
            // Compared before the store. Writing NaN reports a change each time, since NaN equals
            // nothing, while -0.0 over 0.0 reports none.
            const bool changed = field != value;
            field = value;
            return changed;
        }
        case kBoundValueBool:
        {
            uint8_t& field = *static_cast<uint8_t*>(bound.valueAddress);
            // The byte is normalised to 0 or 1. Writing 0.5 over a stored 1 is no change, but over
            // a stored 2 it stores 1 and reports a change.
            const uint8_t stored = IsTrueValue(value) ? 1 : 0;
            const bool changed = field != stored;
            field = stored;
            return changed;
        }
        case kBoundValueGameObjectActive:
            // Switching a game object can run script code that destroys bound objects, so the
            // record is not read again after this call.
            static_cast<GameObject*>(bound.target)->SetActive(IsTrueValue(value));
            return false;
        default:
            return false;
    }
}

// --- Destruction tracking --------------------------------------------------------------------------

void WatchBoundObjects(const BoundProperty* records, size_t count, BoundPropertySet* owner)
{
    for (size_t i = 0; i < count; ++i)
    {
        Object* target = records[i].target;
        // Many records may share one target, and the test keeps it to one event per target and
        // owner: three curves on one transform add a single event.
        if (target != nullptr && !target->HasEvent(&ClearBindingsToDestroyedObject, owner))
            target->AddEvent(&ClearBindingsToDestroyedObject, owner);
    }
}

void UnwatchBoundObjects(const BoundProperty* records, size_t count, BoundPropertySet* owner)
{
    for (size_t i = 0; i < count; ++i)
    {
        Object* target = records[i].target;
        // Once the first record of a shared target has removed the event, the others find nothing
        // left to do. This has to run before the set is freed, because the event holds a raw
        // pointer to it.
        if (target != nullptr)
            while (target->HasEvent(&ClearBindingsToDestroyedObject, owner))
                target->RemoveEvent(&ClearBindingsToDestroyedObject, owner);
    }
}

// The event callback for watched targets, whose user data is the set given as owner when the event
// was added.
void ClearBindingsToDestroyedObject(void* owner, Object* object, int32_t event)
{
    if (event != kObjectEventDestroy || owner == nullptr)
        return;
    auto& set = *static_cast<BoundPropertySet*>(owner);
    for (int a = 0; a < 3; ++a)
        for (uint32_t i = 0; i < set.counts[a]; ++i)
            if (set.arrays[a][i].target == object)
                set.arrays[a][i] = BoundProperty{};
}
