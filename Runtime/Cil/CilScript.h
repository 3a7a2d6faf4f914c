#pragma once
// CilScript: the serialized asset that names one script class (class "CilScript", persistent type
// id 115, base TextAsset) by class name, namespace and assembly file name, with the class's
// execution order. Script behaviours point to it through "m_Script". After loading, a script
// resolves its class through the scripting manager and holds (retains) the shared script cache of
// that class; its kind, class and method slots are read from there. A nested class is named by its
// declaring classes and itself joined by '/' ("Outer/Inner").
//
// Serialized form, version 4, after NamedObject's "m_Name" (the TextAsset text is not serialized):
// "m_ExecutionOrder" (int), "m_PropertiesHash" (Hash128, 16 single bytes), "m_ClassName",
// "m_Namespace", "m_AssemblyName" (strings), "m_IsEditorScript" (one byte, no padding after it).
// Data of version 1 or older carries "m_AssemblyIdentifier" instead of the assembly name and
// namespace; the converting reader turns "Vexel Engine Special" into "VexelEngine.dll" /
// "VexelEngine", "Vexel Editor Special" into "VexelEditor.dll" / "VexelEditor" and any other text
// X into "Assembly - X.dll" (namespace unchanged).
//
// Thread rules: produced and read on any thread that loads objects; the class is resolved and the
// cache held on the main thread (AwakeFromLoad, SetClass).
#include <cstdint>
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/SerializedFile/TextAsset.h"
#include "Runtime/Utilities/Hash128.h"

struct CilScriptCache;
struct QorvClass;

class CilScript : public TextAsset
{
    SK_DECLARE_OBJECT_CLASS(CilScript, TextAsset)
public:
    static constexpr int32_t kSerializationVersion = 4;
    // AwakeFromLoad modes with this bit leave the class unresolved.
    static constexpr int32_t kAwakeWithoutRebuild = 2;

    CilScript(MemLabelId label, ObjectCreationMode mode);

    void CleanupBeforeDestroy() override;
    // TextAsset's step, then Rebuild unless the mode has kAwakeWithoutRebuild.
    void AwakeFromLoad(int32_t mode) override;
    bool IsSelfContained() const override { return true; }
    const char* GetScriptClassName() const override { return m_ClassName.c_str(); }

    // The class of the cache; null without one.
    QorvClass* GetClass() const;
    // The cache's kind; -1 (not yet initialized) without a cache.
    int32_t GetScriptKind() const;
    const CilScriptCache* GetScriptCache() const { return m_ScriptCache; }

    // Namespace + "." + class name, or the class name alone without a namespace.
    EngineString GetScriptFullClassName() const;
    const EngineString& GetNamespace() const { return m_Namespace; }
    const EngineString& GetAssemblyName() const { return m_AssemblyName; }
    bool IsEditorScript() const { return m_IsEditorScript; }
    int32_t GetExecutionOrder() const { return m_ExecutionOrder; }
    void SetExecutionOrder(int32_t order) { m_ExecutionOrder = order; }
    const Hash128& GetPropertiesHash() const { return m_PropertiesHash; }
    void SetPropertiesHash(const Hash128& hash) { m_PropertiesHash = hash; }

    // Resolves the class named by (assembly, namespace, class name) through the scripting manager
    // and passes it (or null) to SetClass.
    void Rebuild();
    // Releases the current cache and holds the class's shared cache (built when the class has
    // none), with this script as the context of its log entries.
    void SetClass(QorvClass* klass);
    void ReleaseScriptCache();

    // Sets the text empty, the four names, clears the properties hash and enters the script into
    // the scripting manager's script list.
    void Init(const char* className, const char* namespaceName, const char* assemblyName,
              bool isEditorScript);
    void InitFromClass(QorvClass* klass);

protected:
    ~CilScript() override = default;

private:
    int32_t m_ExecutionOrder = 0;
    Hash128 m_PropertiesHash;
    CilScriptCache* m_ScriptCache = nullptr;
    EngineString m_ClassName;
    EngineString m_Namespace;
    EngineString m_AssemblyName;
    bool m_IsEditorScript = false;
};

// The names a script of the class stores.
struct ScriptClassNames
{
    EngineString assemblyName; // the image's file name
    EngineString namespaceName;
    EngineString className; // declaring classes first, each followed by '/'
};
ScriptClassNames GetScriptClassNames(QorvClass* klass);
// Declaring classes first, each followed by '/', then the class name.
EngineString GetNestedClassName(QorvClass* klass);
// "<assembly>:<namespace>:<nested class name>".
EngineString GetScriptClassIdentifier(QorvClass* klass);

// A new script for the class (label BaseObject): given an instance id, reset, initialised from the
// class and woken with mode 4, which resolves its cache. Null for a null class.
CilScript* CreateCilScriptForClass(QorvClass* klass);

class CilScript;
// The first script of the list whose class name equals the name / whose class is the class;
// ids that give no object are skipped; null at the end of the list.
CilScript* FindScriptByClassName(const dynamic_array<PPtr<CilScript>>& scripts, const char* name);
CilScript* FindScriptByClass(const dynamic_array<PPtr<CilScript>>& scripts, QorvClass* klass);

void RegisterClass_CilScript();
