#include "Runtime/Cil/CilManager.h"
#include <algorithm>
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Runtime.h"
#include "Runtime/Cil/CilScript.h"
#include "Runtime/Cil/CilScriptCache.h"
#include "Runtime/Cil/CoreScriptingClasses.h"
#include "Runtime/Cil/ManagedExceptionLog.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Logging/LogDispatch.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Objects/RTTI.h"
#include "Runtime/Serialize/Serialize.h"

namespace
{
using qorv::vm::Class;

constexpr const char* kCoreLibrary = "mscorlib.dll";

// The manager whose wake opened the images and built the maps.
const CilManager* s_WokenManager = nullptr;

QorvClass* CoreClass(const char* namespaceName, const char* className)
{
    return Scripting::FindClassRequired(kCoreLibrary, namespaceName, className);
}

void CallRegisterUECatcher()
{
    const QorvMethod* method = GetCoreScriptingClasses()->unhandledExceptionHandlerRegisterUECatcher.method;
    if (method == nullptr)
        return;
    QorvException* exception = nullptr;
    qorv::vm::Runtime::Invoke(method, nullptr, nullptr, &exception);
    if (exception != nullptr)
        LogManagedException(exception);
}
} // namespace

CilManager::CilManager(MemLabelId label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}

CilManager::~CilManager()
{
    // The opened images and the maps belong to the manager that woke last; another one (a copy
    // read back by a tool, say) leaves them alone. Cache entries belong to their holders.
    if (s_WokenManager != this)
        return;
    s_WokenManager = nullptr;
    SetScriptStackTraceCallback(nullptr);
    GetScriptingClassMaps().Clear();
    GetCilAssemblyImages().Clear();
}

void CilManager::AwakeFromLoad(int32_t mode)
{
    Super::AwakeFromLoad(mode);
    m_CommonClasses = CommonScriptingClasses();
    if (!qorv::vm::Runtime::IsReady())
        return;
    // A second manager woken while the engine's own manager (the context's) is awake is a copy,
    // read back by a tool that checks what it wrote: the engine's manager keeps the open images,
    // the class maps and the hook, which the copy would otherwise take and clear when deleted.
    if (CilManager* engineManager = GetCilManagerPtr();
        engineManager != nullptr && engineManager != this && s_WokenManager == engineManager)
        return;
    GetCilAssemblyImages().Open(m_AssemblyNames);
    s_WokenManager = this;
    // The table of core classes is rebuilt against the images now open (built once, on first use,
    // when nothing registered it yet).
    Scripting::RebuildScriptingClassTables();
    GetCoreScriptingClasses();
    CallRegisterUECatcher();
    FillCommonClasses();
    GetScriptingClassMaps().Build();
    // Log entries whose type asks for script stack traces get the calling thread's managed stack.
    SetScriptStackTraceCallback(&Scripting::ScriptStackTraceHook);
}

const RTTI* CilManager::GetMessageArgumentType(const QorvClass* klass) const
{
    if (klass == nullptr)
        return nullptr;
    return GetScriptingClassMaps().GetTypeForClass(klass);
}

void CilManager::FillCommonClasses()
{
    CommonScriptingClasses& common = m_CommonClasses;
    if (QorvClass* engineObject = GetCoreScriptingClasses()->object)
        common.engineImage = Class::GetImage(engineObject);
    common.systemEnum = CoreClass("System", "Enum");
    common.iEnumerator = CoreClass("System.Collections", "IEnumerator");
    common.systemObject = CoreClass("System", "Object");
    common.intPtr = CoreClass("System", "IntPtr");
    common.uint16 = CoreClass("System", "UInt16");
    common.uint32 = CoreClass("System", "UInt32");
    common.uint64 = CoreClass("System", "UInt64");
    common.int16 = CoreClass("System", "Int16");
    common.int32 = CoreClass("System", "Int32");
    common.int64 = CoreClass("System", "Int64");
    common.boolean = CoreClass("System", "Boolean");
    common.multicastDelegate = CoreClass("System", "MulticastDelegate");
    common.hashtable = CoreClass("System.Collections", "Hashtable");
    common.arrayList = CoreClass("System.Collections", "ArrayList");
    common.dateTime = CoreClass("System", "DateTime");
    common.iDictionary = CoreClass("System.Collections", "IDictionary");
    common.iList = CoreClass("System.Collections", "IList");
    common.sbyte = CoreClass("System", "SByte");
    common.byte = CoreClass("System", "Byte");
    common.charClass = CoreClass("System", "Char");
    common.string = CoreClass("System", "String");
    common.single = CoreClass("System", "Single");
    common.doubleClass = CoreClass("System", "Double");
    common.iEnumeratorMoveNext =
        Scripting::FindMethodRequired(kCoreLibrary, "System.Collections", "IEnumerator", "MoveNext");
    common.iEnumeratorGetCurrent =
        Scripting::FindMethodRequired(kCoreLibrary, "System.Collections", "IEnumerator", "get_Current");
    common.iDisposableDispose =
        Scripting::FindMethodRequired(kCoreLibrary, "System", "IDisposable", "Dispose");
    common.singleArray = common.single != nullptr ? Class::GetArrayClass(common.single, 1) : nullptr;
}

QorvClass* CilManager::FindClass(const char* assembly, const char* namespaceName, const char* className) const
{
    return GetCilAssemblyImages().FindClass(assembly, namespaceName, className);
}

void CilManager::AddScript(const CilScript& script)
{
    const int32_t id = script.GetInstanceID();
    auto position = std::lower_bound(m_Scripts.begin(), m_Scripts.end(), id,
                                     [](const PPtr<CilScript>& entry, int32_t key)
                                     { return entry.GetInstanceID() < key; });
    if (position != m_Scripts.end() && position->GetInstanceID() == id)
        return;
    m_Scripts.insert(position, PPtr<CilScript>(id));
}

CilScriptCache* CilManager::FindScriptCache(const QorvClass* klass) const
{
    auto found = m_ScriptCaches.find(klass);
    return found != m_ScriptCaches.end() ? found->second : nullptr;
}

void CilManager::RegisterScriptCache(CilScriptCache* cache)
{
    m_ScriptCaches.emplace(cache->keyClass, cache);
}

void CilManager::UnregisterScriptCache(CilScriptCache* cache)
{
    auto found = m_ScriptCaches.find(cache->keyClass);
    if (found != m_ScriptCaches.end() && found->second == cache)
        m_ScriptCaches.erase(found);
}

template <class TransferFunction> void CilManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kSerializationVersion);
    transfer.TransferWithTypeString(m_Scripts, "m_Scripts", "set");
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
        transfer.Transfer(m_AssemblyNames, "m_AssemblyNames");
    if constexpr (TransferFunction::IsReading())
        SortScripts(); // the script list is searched by halving: never trust the stored order
}

void CilManager::SortScripts()
{
    auto byID = [](const PPtr<CilScript>& a, const PPtr<CilScript>& b)
    { return a.GetInstanceID() < b.GetInstanceID(); };
    auto sameID = [](const PPtr<CilScript>& a, const PPtr<CilScript>& b)
    { return a.GetInstanceID() == b.GetInstanceID(); };
    std::sort(m_Scripts.begin(), m_Scripts.end(), byID);
    m_Scripts.erase(std::unique(m_Scripts.begin(), m_Scripts.end(), sameID), m_Scripts.end());
}

SK_IMPLEMENT_OBJECT_SERIALIZE(CilManager)

CilManager* GetCilManagerPtr()
{
    return static_cast<CilManager*>(GetManagerPtrFromContext(ManagerContext::kCilManager));
}

CilManager& GetCilManager()
{
    return *static_cast<CilManager*>(GetManagerFromContext(ManagerContext::kCilManager));
}

CilManager& GetScriptingManager()
{
    return GetCilManager();
}

const CommonScriptingClasses* GetCommonScriptingClasses()
{
    CilManager* manager = GetCilManagerPtr();
    return manager != nullptr ? &manager->GetCommonClasses() : nullptr;
}

void RegisterClass_CilManager()
{
    RegisterObjectClass<CilManager>(ClassID::CilManager);
}
