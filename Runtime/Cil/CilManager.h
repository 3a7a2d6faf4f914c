#pragma once
// CilManager: the project-wide manager of the managed script layer (class "CilManager", persistent
// type id 116, base GlobalGameManager, global manager slot 5). It is loaded from
// "globalgamemanagers" and keeps the project's script assets and the file names of the managed
// assemblies to open ("VexelEngine.dll" first: the engine's exceptions are looked for in the first
// one). When it wakes after loading it opens the assemblies, has the class tables rebuilt, fills the
// common classes, and builds the maps between engine types and managed classes. It also maps each
// retained script cache under its class, so every holder of a class shares one cache.
//
// Serialized form, version 2, after the GameManager part: "m_Scripts" (a "set" of PPtr<CilScript>),
// "m_AssemblyNames" (a "vector" of "string"). The pointer remapper visits only "m_Scripts".
//
// The opened images and the class maps are the process's (GetCilAssemblyImages,
// GetScriptingClassMaps): the manager that woke last owns them and clears them when destroyed.
//
// Thread rules: main thread. The maps and the common classes change only when the manager wakes
// and are read without a lock afterwards; the script-cache map is touched on the main thread only.
#include <cstdint>
#include <map>
#include <utility>
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/PPtr.h"

class CilScript;
struct CilScriptCache;
struct QorvClass;
struct QorvImage;
struct RTTI;

// The engine image and the core-library classes and methods the bridge compares against, filled
// when the scripting manager wakes (null for what the core library lacks, which is logged).
struct CommonScriptingClasses
{
    const QorvImage* engineImage = nullptr;
    QorvClass* systemEnum = nullptr;
    QorvClass* iEnumerator = nullptr; // System.Collections.IEnumerator
    QorvClass* systemObject = nullptr;
    QorvClass* intPtr = nullptr;
    QorvClass* uint16 = nullptr;
    QorvClass* uint32 = nullptr;
    QorvClass* uint64 = nullptr;
    QorvClass* int16 = nullptr;
    QorvClass* int32 = nullptr;
    QorvClass* int64 = nullptr;
    QorvClass* boolean = nullptr;
    QorvClass* multicastDelegate = nullptr;
    QorvClass* hashtable = nullptr; // System.Collections.Hashtable
    QorvClass* arrayList = nullptr; // System.Collections.ArrayList
    QorvClass* dateTime = nullptr;
    QorvClass* iDictionary = nullptr; // System.Collections.IDictionary
    QorvClass* iList = nullptr;       // System.Collections.IList
    QorvClass* sbyte = nullptr;
    QorvClass* byte = nullptr;
    QorvClass* charClass = nullptr;
    QorvClass* string = nullptr;
    QorvClass* single = nullptr;
    QorvClass* singleArray = nullptr; // System.Single[]
    QorvClass* doubleClass = nullptr;
    ScriptingMethodHandle iEnumeratorMoveNext;
    ScriptingMethodHandle iEnumeratorGetCurrent;
    ScriptingMethodHandle iDisposableDispose;
};

class CilManager : public GlobalGameManager
{
    SK_DECLARE_OBJECT_CLASS(CilManager, GlobalGameManager)
public:
    static constexpr int32_t kSerializationVersion = 2;

    CilManager(MemLabelId label, ObjectCreationMode mode);

    // Opens the assemblies, calls VexelEngine.UnhandledExceptionHandler.RegisterUECatcher, rebuilds
    // the class tables, fills the common classes and builds the class maps. Without a running
    // script runtime nothing is opened and the tables stay empty.
    void AwakeFromLoad(int32_t mode) override;

    // The class of the name in the assembly, without logging: "mscorlib.dll" is the core library;
    // any other name is matched against the opened images in order.
    QorvClass* FindClass(const char* assembly, const char* namespaceName, const char* className) const;

    const CommonScriptingClasses& GetCommonClasses() const { return m_CommonClasses; }

    // The engine type a class stands for as a message argument: its entry in the type-by-class map
    // (ScriptingClassMaps), which holds the pseudo-types of the values messages carry beside the
    // engine types' own classes. Null for any other class.
    const RTTI* GetMessageArgumentType(const QorvClass* klass) const;

    const dynamic_array<EngineString>& GetAssemblyNames() const { return m_AssemblyNames; }
    void SetAssemblyNames(const dynamic_array<EngineString>& names) { m_AssemblyNames = names; }

    // The project's scripts, sorted by instance id, each once.
    const dynamic_array<PPtr<CilScript>>& GetScripts() const { return m_Scripts; }
    void AddScript(const CilScript& script);

    // The cache mapped for the class, or null.
    CilScriptCache* FindScriptCache(const QorvClass* klass) const;
    // Maps the cache under its key class unless the class has one already.
    void RegisterScriptCache(CilScriptCache* cache);
    // Drops the class's entry when it is this cache.
    void UnregisterScriptCache(CilScriptCache* cache);
    size_t GetScriptCacheCount() const { return m_ScriptCaches.size(); }

protected:
    ~CilManager() override;

private:
    void FillCommonClasses();
    // Sorted by instance id, each once.
    void SortScripts();

    dynamic_array<PPtr<CilScript>> m_Scripts{kMemScriptManager};
    dynamic_array<EngineString> m_AssemblyNames{kMemScriptManager};
    CommonScriptingClasses m_CommonClasses;
    std::map<const QorvClass*, CilScriptCache*> m_ScriptCaches;
};

// The manager of slot 5, or null before the global managers are loaded.
CilManager* GetCilManagerPtr();
CilManager& GetCilManager();
CilManager& GetScriptingManager();
// The manager's common classes; null without a manager.
const CommonScriptingClasses* GetCommonScriptingClasses();

void RegisterClass_CilManager();
