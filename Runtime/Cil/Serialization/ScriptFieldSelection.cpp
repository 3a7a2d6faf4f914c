// Which fields of a managed class are serialized, the depth limit, nested-class tests, and the way
// to the array behind an array or generic list field.
#include <cstdio>
#include <cstring>
#include <string>
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Field.h"
#include "Libraries/libqorv/vm/MetadataCache.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/QorvApi.h"
#include "Libraries/libqorv/vm/Type.h"
#include "Runtime/Cil/CilBehaviourServices.h"
#include "Runtime/Cil/CilManager.h"
#include "Runtime/Cil/CilScript.h"
#include "Runtime/Cil/CoreScriptingClasses.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/ScriptingInvocation.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Cil/Serialization/ScriptSerialization.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Threads/CurrentThread.h"

using qorv::vm::Class;
using qorv::vm::Field;

namespace
{
constexpr uint32_t kRefusedFieldAttributes =
    0x10 /* Static */ | 0x20 /* InitOnly */ | 0x80 /* NotSerialized */;
constexpr const char* kGenericDictionaryName = "Dictionary`2";

bool IsGenericDictionary(const QorvClass* klass)
{
    return klass != nullptr && klass->image == qorv_defaults.corlib &&
           std::strcmp(Class::GetName(klass), kGenericDictionaryName) == 0;
}

// The generic definition of an inflated class; null for other classes.
QorvClass* GenericDefinitionOf(const QorvClass* klass)
{
    if (klass == nullptr || klass->genericClass == nullptr || klass->genericClass->typeDefinitionIndex < 0)
        return nullptr;
    return qorv::vm::MetadataCache::GetClassFromTypeDefinition(klass->genericClass->typeDefinitionIndex);
}

// The class or one of its parents, stopping before the roots of script classes, is the generic
// dictionary.
bool DerivesFromGenericDictionary(QorvClass* klass, const CoreScriptingClasses* core)
{
    for (QorvClass* c = klass; c != nullptr; c = c->parent)
    {
        if (c == qorv_defaults.objectClass)
            break;
        if (core != nullptr && (c == core->object || c == core->scriptableObject || c == core->cilBehaviour))
            break;
        if (IsGenericDictionary(c) || IsGenericDictionary(GenericDefinitionOf(c)))
            return true;
    }
    return false;
}

bool IsSubclass(QorvClass* klass, QorvClass* candidate)
{
    return klass != nullptr && candidate != nullptr && Class::IsSubclassOf(klass, candidate, false);
}

void ReportDepthLimit(SerializationCommandList& list, const ScriptFieldInfo& info)
{
    std::string hierarchy;
    int32_t number = kScriptSerializationMaxDepth + 1;
    for (const ScriptFieldInfo* f = &info; f != nullptr; f = f->enclosingField, --number)
    {
        EngineString path;
        FormatScriptFieldPath(path, *f);
        char line[32];
        std::snprintf(line, sizeof(line), "%i: ", number);
        hierarchy.append(line).append(path.c_str()).append("\n");
    }
    EngineString fieldPath;
    FormatScriptFieldPath(fieldPath, info);
    std::string text("Serialization depth limit ");
    text.append(std::to_string(kScriptSerializationMaxDepth)).append(" exceeded at '");
    text.append(fieldPath.c_str());
    text.append("'. There may be an object composition cycle in one or more of your serialized "
                "classes.\n\nSerialization hierarchy:\n");
    text.append(hierarchy);

    int32_t context = 0;
    if (CurrentThread::IsMainThread() && info.field != nullptr)
    {
        if (CilManager* manager = GetCilManagerPtr())
        {
            if (CilScript* script = FindScriptByClass(manager->GetScripts(), info.field->parent))
                context = script->GetInstanceID();
        }
    }
    LogMessage(text.c_str(), 0, "", 0, kLogModeWarning, context);
    list.depthLimitReported = true;
}
} // namespace

bool IsArrayOrListClass(const QorvClass* klass)
{
    if (klass == nullptr)
        return false;
    if (klass->byValueType != nullptr && klass->byValueType->type == kScriptTypeSZArray)
        return true;
    return Scripting::IsGenericList(klass);
}

bool SelectScriptField(SerializationCommandList& list, QorvClass* klass, int32_t depth, ScriptFieldInfo& info,
                       CoreScriptingClasses* core)
{
    info.metaFlags = 0;
    if ((info.attributes & kRefusedFieldAttributes) != 0)
        return false;
    QorvClass* typeClass = info.typeClass;
    if (info.typeCode == kScriptTypeGenericInst &&
        (IsGenericDictionary(typeClass) || IsGenericDictionary(GenericDefinitionOf(typeClass))))
        return false;
    if (info.typeCode == kScriptTypeClass && typeClass != nullptr)
    {
        if (DerivesFromGenericDictionary(typeClass, core))
            return false;
        if (IsSubclass(typeClass, qorv_defaults.multicastDelegateClass))
            return false;
        if (info.field != nullptr && typeClass == info.field->parent &&
            !IsSubclass(typeClass, core != nullptr ? core->object : nullptr))
            return false;
    }
    if (depth > kScriptSerializationMaxDepth &&
        (info.typeCode == kScriptTypeClass || IsArrayOrListClass(typeClass)))
    {
        if (!list.depthLimitReported)
            ReportDepthLimit(list, info);
        return false;
    }
    if (info.name != nullptr && std::strchr(info.name, '.') != nullptr)
        return false;

    if (Scripting::IsPublicField(info.attributes))
        return true;
    if (core != nullptr && core->serializePrivateVariables != nullptr && klass != nullptr &&
        Class::HasAttribute(klass, core->serializePrivateVariables))
        return true;
    return core != nullptr && core->serializeField != nullptr && info.field != nullptr &&
           Field::HasAttribute(info.field, core->serializeField);
}

bool FillScriptFieldInfo(ScriptFieldInfo& info, const ScriptFieldInfo* enclosing, QorvField* field,
                         QorvClass* klass, const SerializationCommandBuildState& state,
                         SerializationCommandList& list)
{
    info = ScriptFieldInfo{};
    info.field = field;
    info.type = field->type;
    info.typeCode = field->type->type;
    info.typeClass = Class::FromType(field->type);
    info.attributes = field->type->attrs;
    info.name = field->name;
    info.key = state.key;
    info.depth = state.depth;
    info.coreClasses = state.coreClasses;
    info.enclosingField = enclosing;
    return SelectScriptField(list, klass, state.depth, info, state.coreClasses);
}

void FormatScriptFieldPath(EngineString& out, const ScriptFieldInfo& info)
{
    const QorvClass* declaring = info.field != nullptr ? info.field->parent : nullptr;
    const char* fieldName = info.name != nullptr ? info.name : "";
    std::string text;
    if (declaring != nullptr && declaring->namespaceName != nullptr && declaring->namespaceName[0] != '\0')
        text.append(declaring->namespaceName).append("::");
    if (declaring != nullptr)
        text.append(declaring->name).append(".");
    text.append(fieldName);
    out.assign(text.data(), text.size());
}

namespace
{
bool IsNestedSerializableClass(QorvClass* klass)
{
    if (klass == nullptr)
        return false;
    if ((Class::GetFlags(klass) & kTypeAttributeSerializable) == 0)
        return false;
    if (Class::IsAbstract(klass) || Class::IsInterface(klass))
        return false;
    if (klass->image == nullptr || klass->image == qorv_defaults.corlib)
        return false;
    const CilAssemblyImages& images = GetCilAssemblyImages();
    for (size_t i = 0; i < images.GetCount(); ++i)
    {
        if (images.GetImage(i) == klass->image)
            return true;
    }
    return false;
}
} // namespace

bool IsNestedSerializableField(const ScriptFieldInfo& info)
{
    return IsNestedSerializableClass(info.typeClass);
}

bool IsNestedSerializableElement(const ScriptFieldInfo& info)
{
    return IsNestedSerializableClass(info.elementClass);
}

void GetOrCreateFieldInstance(ScriptValueLocation& out, const QorvField* field,
                              const ScriptValueLocation& holder, bool store)
{
    out = ScriptValueLocation{1, nullptr, nullptr, -1};
    if (holder.pointer == nullptr)
        return;
    QorvObject** slot = static_cast<QorvObject**>(holder.FieldAddress(field->offset));
    QorvClass* fieldClass = Class::FromType(field->type);
    QorvObject* instance = *slot;
    if (instance == nullptr && fieldClass != nullptr)
    {
        instance = qorv_object_new(fieldClass);
        Scripting::RunParameterlessConstructor(instance);
        if (store)
            *slot = instance;
    }
    out = ScriptValueLocation{1, instance, fieldClass, -1};
}

QorvClass* ScriptArrayFieldAccessor::GetElementClass(const QorvField* field)
{
    if (field == nullptr)
        return nullptr;
    QorvClass* fieldClass = Class::FromType(field->type);
    if (fieldClass == nullptr)
        return nullptr;
    if (field->type->type != kScriptTypeSZArray)
    {
        const QorvField* items = Scripting::GetGenericListItemsField(fieldClass);
        if (items == nullptr)
            return nullptr;
        fieldClass = Class::FromType(items->type);
        if (fieldClass == nullptr)
            return nullptr;
    }
    return Class::GetElementClass(fieldClass);
}

ScriptArrayFieldAccessor::ScriptArrayFieldAccessor(const ScriptValueLocation& holder, const QorvField* field)
{
    if (field->type->type == kScriptTypeSZArray)
    {
        m_Field = field;
        m_Holder = holder;
    }
    else
    {
        QorvClass* listClass = Class::FromType(field->type);
        m_Field = Scripting::GetGenericListItemsField(listClass);
        GetOrCreateFieldInstance(m_Holder, field, holder, false);
        m_IsList = true;
        m_ListField = field;
        m_ListHolder = holder;
    }
    m_ElementClass = GetElementClass(field);
}

ScriptArraySlot ScriptArrayFieldAccessor::GetSlot() const
{
    if (m_Field == nullptr || m_Holder.pointer == nullptr)
        return ScriptArraySlot{};
    QorvArray* array = *static_cast<QorvArray**>(m_Holder.FieldAddress(m_Field->offset));
    if (array == nullptr)
        return ScriptArraySlot{};
    if (m_IsList)
    {
        // The count is the 32-bit word after the item array.
        const int32_t* count = reinterpret_cast<const int32_t*>(
            static_cast<char*>(m_Holder.FieldAddress(m_Field->offset)) + sizeof(QorvArray*));
        return ScriptArraySlot{array, *count};
    }
    return ScriptArraySlot{array, int32_t(array->maxLength)};
}

void ScriptArrayFieldAccessor::SetSlot(const ScriptArraySlot& slot) const
{
    if (m_Field == nullptr || m_Holder.pointer == nullptr)
        return;
    *static_cast<QorvArray**>(m_Holder.FieldAddress(m_Field->offset)) = slot.array;
    if (!m_IsList)
        return;
    int32_t* count = reinterpret_cast<int32_t*>(static_cast<char*>(m_Holder.FieldAddress(m_Field->offset)) +
                                                sizeof(QorvArray*));
    *count = slot.length;
    if (m_ListHolder.pointer != nullptr)
        *static_cast<void**>(m_ListHolder.FieldAddress(m_ListField->offset)) = m_Holder.pointer;
}

void DescribeScriptField(ScriptFieldDescriptor& out, QorvField* field)
{
    out = ScriptFieldDescriptor{};
    if (field == nullptr)
        return;
    out.field = field;
    out.name = field->name;
    out.typeClass = Class::FromType(field->type);
    out.typeName = out.typeClass != nullptr ? out.typeClass->name : "";
    out.typeCode = field->type->type;
    out.offset = field->offset;
}

QorvClass* GetScriptGUIStyleClass()
{
    IIMGUIBehaviours* imgui = GetEngineServices().imguiBehaviours;
    return imgui != nullptr ? imgui->GetGUIStyleClass() : nullptr;
}

const ScriptEngineValueType* GetScriptGUIStyleValueType()
{
    IIMGUIBehaviours* imgui = GetEngineServices().imguiBehaviours;
    return imgui != nullptr ? imgui->GetGUIStyleValueType() : nullptr;
}

void CallInternalOnAfterDeserialize(QorvObject* object)
{
    if (object == nullptr)
        return;
    QorvClass* style = GetScriptGUIStyleClass();
    if (style == nullptr)
        return;
    ScriptingMethodHandle method =
        Scripting::FindMethod(style, "InternalOnAfterDeserialize", -1, Scripting::kSearchInstanceOnly);
    if (method.method == nullptr)
        return;
    ScriptingInvocation invocation(object, method);
    QorvException* exception = nullptr;
    invocation.Invoke(&exception);
}
