/*
 * Calls the listed static script methods just before and just after a scene's objects are woken.
 * The scene events registered in InitializeClass reach BeforeSceneAwake and AfterSceneAwake, which
 * filter by load mode and hand over to the manager, if there is one. ExecuteInitializeOnLoad picks
 * the two order lists of that moment, and RunMethod follows each entry from method record to class
 * record to names, then asks the scripting bridge for the class and method and invokes it. Nothing
 * found is kept, so each run looks everything up again.
 */
#include "Runtime/Managers/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/EngineCallbacks.h"
#include "Runtime/Managers/RuntimeInitializeScripting.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Serialize/Serialize.h"

namespace
{
// Any parameter count: the lookup takes the first method of the name.
constexpr int32_t kAnyParameterCount = -1;

// Valid indices are 0 to count - 1: with three entries 0 and 2 pass, -1 and 3 fail, and an empty
// list refuses every index.
bool IsIndexIn(int32_t index, size_t count)
{
    return index >= 0 && size_t(index) < count;
}

// Takes the kind of index, its value and the list size; the callers cast to int and unsigned to
// match the format.
const char* const kBadIndexFormat =
    "RuntimeInitializeOnLoadManager: %s index %d is outside its list of %u entries; "
    "the method is skipped.";
} // namespace

// The order of the fields and the alignments are the stored layout, so a change here makes
// existing data unreadable. The smallest record takes 24 bytes: four integers (16), the length of
// an empty name (4) and the padded flag (4), which is what MinimumStreamSize states.
template <class TransferFunction>
void RuntimeInitializeOnLoadManager::ClassInfo::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_AssemblyNameIndex, "m_AssemblyNameIndex");
    transfer.Transfer(m_NamespaceIndex, "m_NamespaceIndex");
    transfer.Align();
    transfer.Transfer(m_ClassName, "m_ClassName");
    transfer.Align();
    transfer.Transfer(m_NumOfMethods, "m_NumOfMethods");
    transfer.Transfer(m_MethodIndex, "m_MethodIndex");
    transfer.Align();
    transfer.Transfer(m_IsVexelClass, "m_IsVexelClass");
    transfer.Align();
}

// The smallest record takes 12 bytes: two integers and the length of an empty name. The alignment
// after the name is needed because its bytes can end anywhere, and an integer follows.
template <class TransferFunction>
void RuntimeInitializeOnLoadManager::ClassMethodInfo::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_ClassIndex, "m_ClassIndex");
    transfer.Transfer(m_MethodName, "m_MethodName");
    transfer.Align();
    transfer.Transfer(m_OrderNumber, "m_OrderNumber");
    transfer.Align();
}

// The header only declares these two templates and their bodies are here, so they are instantiated
// here for code that sees just the header.
SK_INSTANTIATE_TRANSFER(RuntimeInitializeOnLoadManager::ClassInfo)
SK_INSTANTIATE_TRANSFER(RuntimeInitializeOnLoadManager::ClassMethodInfo)

bool operator==(const RuntimeInitializeOnLoadManager::ClassInfo& a,
                const RuntimeInitializeOnLoadManager::ClassInfo& b)
{
    // Compares the stored-only fields too, so two records are equal only if they would serialize
    // alike.
    return a.m_AssemblyNameIndex == b.m_AssemblyNameIndex && a.m_NamespaceIndex == b.m_NamespaceIndex &&
           a.m_ClassName == b.m_ClassName && a.m_NumOfMethods == b.m_NumOfMethods &&
           a.m_MethodIndex == b.m_MethodIndex && a.m_IsVexelClass == b.m_IsVexelClass;
}

bool operator==(const RuntimeInitializeOnLoadManager::ClassMethodInfo& a,
                const RuntimeInitializeOnLoadManager::ClassMethodInfo& b)
{
    return a.m_ClassIndex == b.m_ClassIndex && a.m_MethodName == b.m_MethodName &&
           a.m_OrderNumber == b.m_OrderNumber;
}

// All lists use the memory label of the object and start empty, so a manager that has not been
// read runs nothing.
RuntimeInitializeOnLoadManager::RuntimeInitializeOnLoadManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_AssemblyNames(label), m_NamespaceNames(label), m_ClassInfos(label),
      m_ClassMethodInfos(label), m_BeforeVexelMethodExecutionOrders(label),
      m_AfterVexelMethodExecutionOrders(label), m_BeforeMethodExecutionOrders(label),
      m_AfterMethodExecutionOrders(label)
{
}

void RuntimeInitializeOnLoadManager::ExecuteInitializeOnLoad(int32_t loadType)
{
    const bool before = loadType == kBeforeSceneLoad;
    // Copies: a called method may load data, and the pass must not depend on what it does.
    const dynamic_array<int32_t> engineOrder(
        before ? m_BeforeVexelMethodExecutionOrders : m_AfterVexelMethodExecutionOrders, kMemTempAlloc);
    RunOrderList(engineOrder);
    // Copied only after the engine's methods have run, so it holds the game's list as they left
    // it.
    const dynamic_array<int32_t> gameOrder(
        before ? m_BeforeMethodExecutionOrders : m_AfterMethodExecutionOrders, kMemTempAlloc);
    RunOrderList(gameOrder);
}

void RuntimeInitializeOnLoadManager::RunOrderList(const dynamic_array<int32_t>& order)
{
    // RunMethod returns normally when it skips an entry, so a bad index does not stop the ones
    // after it. An index listed twice runs twice.
    for (int32_t methodIndex : order)
        RunMethod(methodIndex);
}

void RuntimeInitializeOnLoadManager::RunMethod(int32_t methodIndex)
{
    // Each index is checked before the record it selects is touched. For example, order entry 5
    // selects method record 5; if its class index is 2, class record 2 supplies the assembly and
    // namespace indices, which are checked in turn.
    SK_REFUSE_IF_OBJ_VOID(!IsIndexIn(methodIndex, m_ClassMethodInfos.size()), GetInstanceID(),
                          kBadIndexFormat, "method", int(methodIndex), unsigned(m_ClassMethodInfos.size()));
    const ClassMethodInfo& method = m_ClassMethodInfos[size_t(methodIndex)];
    SK_REFUSE_IF_OBJ_VOID(!IsIndexIn(method.m_ClassIndex, m_ClassInfos.size()), GetInstanceID(),
                          kBadIndexFormat, "class", int(method.m_ClassIndex), unsigned(m_ClassInfos.size()));
    const ClassInfo& info = m_ClassInfos[size_t(method.m_ClassIndex)];
    SK_REFUSE_IF_OBJ_VOID(!IsIndexIn(info.m_AssemblyNameIndex, m_AssemblyNames.size()), GetInstanceID(),
                          kBadIndexFormat, "assembly name", int(info.m_AssemblyNameIndex),
                          unsigned(m_AssemblyNames.size()));
    SK_REFUSE_IF_OBJ_VOID(!IsIndexIn(info.m_NamespaceIndex, m_NamespaceNames.size()), GetInstanceID(),
                          kBadIndexFormat, "namespace", int(info.m_NamespaceIndex),
                          unsigned(m_NamespaceNames.size()));

    // Fetched after the index checks, so bad data is reported even when there is no scripting
    // bridge to call.
    IRuntimeInitializeScripting* scripting = GetRuntimeInitializeScripting();
    if (scripting == nullptr)
        return;
    // Missing classes and methods (stripped from the build, say) are skipped without a message.
    IRuntimeInitializeScripting::ClassHandle klass = scripting->FindClass(
        m_AssemblyNames[size_t(info.m_AssemblyNameIndex)].c_str(),
        m_NamespaceNames[size_t(info.m_NamespaceIndex)].c_str(), info.m_ClassName.c_str());
    if (klass == nullptr)
        return;
    IRuntimeInitializeScripting::MethodHandle handle =
        scripting->FindMethod(klass, method.m_MethodName.c_str(), kAnyParameterCount);
    if (handle == nullptr)
        return;
    // The last step on purpose: the called method may load data, and the record references taken
    // above are not used after it.
    scripting->InvokeStatic(handle);
}

void RuntimeInitializeOnLoadManager::BeforeSceneAwake(int32_t loadMode)
{
    // Any other load mode leaves the methods alone, so an ordinary later scene load does not run
    // them again. AfterSceneAwake must accept the same modes, or a load would run only one half.
    if (loadMode != kLoadModeFirstScene && loadMode != kLoadModeRunsInitializeOnLoad)
        return;
    if (RuntimeInitializeOnLoadManager* manager = GetRuntimeInitializeOnLoadManagerPtr())
        manager->ExecuteInitializeOnLoad(kBeforeSceneLoad);
}

void RuntimeInitializeOnLoadManager::AfterSceneAwake(int32_t loadMode)
{
    if (loadMode != kLoadModeFirstScene && loadMode != kLoadModeRunsInitializeOnLoad)
        return;
    if (RuntimeInitializeOnLoadManager* manager = GetRuntimeInitializeOnLoadManagerPtr())
        manager->ExecuteInitializeOnLoad(kAfterSceneLoad);
}

namespace
{
// The event fixes the signature; of its arguments only the load mode matters here.
void OnSceneLoadedBeforeAwake(int32_t, AwakeFromLoadQueue&, int32_t loadMode)
{
    RuntimeInitializeOnLoadManager::BeforeSceneAwake(loadMode);
}

void OnSceneLoaded(int32_t, AwakeFromLoadQueue&, int32_t loadMode)
{
    RuntimeInitializeOnLoadManager::AfterSceneAwake(loadMode);
}
} // namespace

void RuntimeInitializeOnLoadManager::InitializeClass()
{
    EngineCallbacks& callbacks = EngineCallbacks::Get();
    callbacks.sceneLoadedBeforeAwake.Register(&OnSceneLoadedBeforeAwake);
    callbacks.sceneLoaded.Register(&OnSceneLoaded);
}

// Must mirror InitializeClass: the same two functions leave the same two events, or an event would
// go on calling into a class that has been cleaned up.
void RuntimeInitializeOnLoadManager::CleanupClass()
{
    EngineCallbacks& callbacks = EngineCallbacks::Get();
    callbacks.sceneLoadedBeforeAwake.Unregister(&OnSceneLoadedBeforeAwake);
    callbacks.sceneLoaded.Unregister(&OnSceneLoaded);
}

// Indices are stored as read, without a check against the other lists; RunMethod checks them at
// use. The order of the lists is the stored layout and must stay as it is.
template <class TransferFunction> void RuntimeInitializeOnLoadManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_AssemblyNames, "m_AssemblyNames");
    transfer.Transfer(m_NamespaceNames, "m_NamespaceNames");
    transfer.Align();
    transfer.Transfer(m_ClassInfos, "m_ClassInfos");
    transfer.Align();
    transfer.Transfer(m_ClassMethodInfos, "m_ClassMethodInfos");
    transfer.Align();
    transfer.Transfer(m_BeforeVexelMethodExecutionOrders, "m_BeforeVexelMethodExecutionOrders");
    transfer.Transfer(m_AfterVexelMethodExecutionOrders, "m_AfterVexelMethodExecutionOrders");
    transfer.Transfer(m_BeforeMethodExecutionOrders, "m_BeforeMethodExecutionOrders");
    transfer.Transfer(m_AfterMethodExecutionOrders, "m_AfterMethodExecutionOrders");
    transfer.Align();
}

SK_IMPLEMENT_OBJECT_SERIALIZE(RuntimeInitializeOnLoadManager)

RuntimeInitializeOnLoadManager* GetRuntimeInitializeOnLoadManagerPtr()
{
    // The cast is unchecked and relies on this slot holding no other manager class.
    return static_cast<RuntimeInitializeOnLoadManager*>(
        GetManagerPtrFromContext(ManagerContext::kRuntimeInitializeOnLoadManager));
}

void RegisterClass_RuntimeInitializeOnLoadManager()
{
    // The empty middle entry is the post-initialise callback, which this class does not need.
    RegisterObjectClass<RuntimeInitializeOnLoadManager>(RuntimeInitializeOnLoadManager::kPersistentTypeID,
                                                        {&RuntimeInitializeOnLoadManager::InitializeClass,
                                                         nullptr,
                                                         &RuntimeInitializeOnLoadManager::CleanupClass});
}
