/*
 * Turns the stored names of a script class into a held, shared cache record, and a class back into
 * names. Loading fills the names through Transfer; AwakeFromLoad then calls Rebuild, which looks
 * the class up by them, and SetClass swaps the held record for the one of that class. In the other
 * direction CreateCilScriptForClass takes the names from a class, stores them and wakes the new
 * object, which then follows the same path. Until SetClass has run there is no record, so GetClass
 * gives null and GetScriptKind the not-initialized kind.
 */
#include "Runtime/Cil/CilScript.h"
#include <cstring>
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Image.h"
#include "Runtime/Cil/CilManager.h"
#include "Runtime/Cil/CilScriptCache.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Serialize/Serialize.h"

namespace
{
using qorv::vm::Class;

// The meta flag of the script's own fields in the type tree.
constexpr uint32_t kScriptFieldMetaFlags = 0x10;
// Mode of the after-load step of a script made at run time.
constexpr int32_t kAwakeCreatedScript = 4;

// The names that data of version 1 or older stores in one identifier.
void ConvertAssemblyIdentifier(const EngineString& identifier, EngineString& assemblyName,
                               EngineString& namespaceName)
{
    if (identifier == "Vexel Engine Special")
    {
        assemblyName.assign("VexelEngine.dll");
        namespaceName.assign("VexelEngine");
    }
    else if (identifier == "Vexel Editor Special")
    {
        assemblyName.assign("VexelEditor.dll");
        namespaceName.assign("VexelEditor");
    }
    else
    {
        assemblyName.assign("Assembly - ");
        assemblyName += identifier;
        assemblyName += ".dll";
    }
}
} // namespace

CilScript::CilScript(MemLabelId label, ObjectCreationMode mode)
    : TextAsset(label, mode), m_ClassName(kMemString), m_Namespace(kMemString), m_AssemblyName(kMemString)
{
}

void CilScript::CleanupBeforeDestroy()
{
    // The destructor is defaulted and the record is held by a plain pointer, so the reference is
    // given up here; without this the record would stay counted after the script is gone.
    ReleaseScriptCache();
    Super::CleanupBeforeDestroy();
}

void CilScript::AwakeFromLoad(int32_t mode)
{
    Super::AwakeFromLoad(mode);
    // The mode is tested as bits: mode 4 has bit 2 clear and resolves the class, while mode 6
    // would leave it unresolved.
    if ((mode & kAwakeWithoutRebuild) == 0)
        Rebuild();
}

QorvClass* CilScript::GetClass() const
{
    return m_ScriptCache != nullptr ? m_ScriptCache->klass : nullptr;
}

int32_t CilScript::GetScriptKind() const
{
    return m_ScriptCache != nullptr ? m_ScriptCache->scriptType : kScriptKindNotInitialized;
}

EngineString CilScript::GetScriptFullClassName() const
{
    // A nested class keeps its slash: namespace "Game" and name "Outer/Inner" give
    // "Game.Outer/Inner".
    if (m_Namespace.empty())
        return m_ClassName;
    EngineString name(m_Namespace);
    name += ".";
    name += m_ClassName;
    return name;
}

void CilScript::Rebuild()
{
    // The nested-class form of the name ("Outer/Inner") is resolved as well.
    SetClass(Scripting::FindClassOptional(m_AssemblyName.c_str(), m_Namespace.c_str(), m_ClassName.c_str()));
}

// A null class is accepted: when no record is found for it, one of the missing kind is built, so
// GetScriptKind then says missing instead of not initialized. The old record goes first, so a
// script that was the last holder has a new record built even for the same class.
void CilScript::SetClass(QorvClass* klass)
{
    ReleaseScriptCache();
    m_ScriptCache = GetOrCreateScriptCache(klass, this, m_ExecutionOrder);
    // GetOrCreateScriptCache adds no reference for its caller; this call makes the script a
    // holder.
    m_ScriptCache->Retain();
}

void CilScript::ReleaseScriptCache()
{
    // Release can destroy the record, so the field is cleared before the call, and a second
    // ReleaseScriptCache does nothing.
    CilScriptCache* cache = m_ScriptCache;
    m_ScriptCache = nullptr;
    if (cache != nullptr)
        cache->Release();
}

// The class is not looked up here: the held record stays as it was until Rebuild or SetClass runs.
// A null name is stored as empty text, and the execution order is left alone.
void CilScript::Init(const char* className, const char* namespaceName, const char* assemblyName,
                     bool isEditorScript)
{
    SetScript("");
    m_ClassName.assign(className != nullptr ? className : "");
    m_Namespace.assign(namespaceName != nullptr ? namespaceName : "");
    m_AssemblyName.assign(assemblyName != nullptr ? assemblyName : "");
    m_IsEditorScript = isEditorScript;
    m_PropertiesHash = Hash128();
    if (CilManager* manager = GetCilManagerPtr())
        manager->AddScript(*this);
}

void CilScript::InitFromClass(QorvClass* klass)
{
    const ScriptClassNames names = GetScriptClassNames(klass);
    Init(names.className.c_str(), names.namespaceName.c_str(), names.assemblyName.c_str(), false);
}

template <class TransferFunction> void CilScript::Transfer(TransferFunction& transfer)
{
    // The text of the TextAsset part is not part of a script's data.
    NamedObject::Transfer(transfer);
    transfer.SetVersion(kSerializationVersion);
    transfer.Transfer(m_ExecutionOrder, "m_ExecutionOrder", kScriptFieldMetaFlags);
    transfer.Transfer(m_PropertiesHash, "m_PropertiesHash", kScriptFieldMetaFlags);
    transfer.Transfer(m_ClassName, "m_ClassName", kScriptFieldMetaFlags);
    transfer.Transfer(m_Namespace, "m_Namespace", kScriptFieldMetaFlags);
    transfer.Transfer(m_AssemblyName, "m_AssemblyName", kScriptFieldMetaFlags);
    // Compiled for converting readers only, so other transfer functions neither write nor expect
    // the old identifier.
    if constexpr (TransferFunction::IsConvertingReader())
    {
        if (transfer.IsStoredVersionAtMost(1))
        {
            EngineString identifier(kMemTempAlloc);
            transfer.Transfer(identifier, "m_AssemblyIdentifier");
            // Must follow the transfer of the two names, because it overwrites them; when the
            // identifier is absent from the data they stay as read.
            if (transfer.DidReadLastProperty())
                ConvertAssemblyIdentifier(identifier, m_AssemblyName, m_Namespace);
        }
    }
    transfer.Transfer(m_IsEditorScript, "m_IsEditorScript", kMetaHidden);
}

SK_IMPLEMENT_OBJECT_SERIALIZE(CilScript)

ScriptClassNames GetScriptClassNames(QorvClass* klass)
{
    ScriptClassNames names;
    if (klass == nullptr)
        return names;
    const QorvImage* image = Class::GetImage(klass);
    names.assemblyName.assign(image != nullptr && qorv::vm::Image::GetName(image) != nullptr
                                  ? qorv::vm::Image::GetName(image)
                                  : "");
    // A nested class has the namespace of its outermost declaring class.
    QorvClass* outermost = klass;
    while (Class::GetDeclaringType(outermost) != nullptr)
        outermost = Class::GetDeclaringType(outermost);
    names.namespaceName.assign(Class::GetNamespace(outermost));
    names.className = GetNestedClassName(klass);
    return names;
}

// Recurses outwards first: for C declared in B declared in A, the outermost call waits for "A/B",
// which itself waits for "A", and the result is "A/B/C". A null class gives empty text.
EngineString GetNestedClassName(QorvClass* klass)
{
    EngineString name(kMemString);
    if (klass == nullptr)
        return name;
    if (QorvClass* declaring = Class::GetDeclaringType(klass))
    {
        name = GetNestedClassName(declaring);
        name += "/";
    }
    name += Class::GetName(klass);
    return name;
}

// A class Inner nested in Outer, namespace Game, image "Game.dll", gives
// "Game.dll:Game:Outer/Inner"; a null class gives "::".
EngineString GetScriptClassIdentifier(QorvClass* klass)
{
    const ScriptClassNames names = GetScriptClassNames(klass);
    EngineString identifier(names.assemblyName);
    identifier += ":";
    identifier += names.namespaceName;
    identifier += ":";
    identifier += names.className;
    return identifier;
}

CilScript* CreateCilScriptForClass(QorvClass* klass)
{
    if (klass == nullptr)
        return nullptr;
    Object* object = Object::Produce(CilScript::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault);
    if (object == nullptr)
        return nullptr;
    CilScript* script = static_cast<CilScript*>(object);
    script->Reset();
    script->InitFromClass(klass);
    // The names must be set by now: Rebuild finds the class through them and not through klass, so
    // the record held is that of the class the names resolve to.
    script->AwakeFromLoad(kAwakeCreatedScript);
    return script;
}

// Compares the class name without its namespace, so of two scripts called "Player" in different
// namespaces the earlier one in the list is found.
CilScript* FindScriptByClassName(const dynamic_array<PPtr<CilScript>>& scripts, const char* name)
{
    for (const PPtr<CilScript>& pointer : scripts)
    {
        CilScript* script = pointer;
        if (script != nullptr && std::strcmp(script->GetScriptClassName(), name) == 0)
            return script;
    }
    return nullptr;
}

// A null class matches the first script whose class is unresolved, since GetClass gives null for
// it.
CilScript* FindScriptByClass(const dynamic_array<PPtr<CilScript>>& scripts, QorvClass* klass)
{
    for (const PPtr<CilScript>& pointer : scripts)
    {
        CilScript* script = pointer;
        if (script != nullptr && script->GetClass() == klass)
            return script;
    }
    return nullptr;
}

void RegisterClass_CilScript()
{
    RegisterObjectClass<CilScript>(ClassID::CilScript);
}
