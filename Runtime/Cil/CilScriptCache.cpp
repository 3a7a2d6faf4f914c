/*
 * Builds and counts the record that scripts of one class share: its kind, its table of message
 * methods and its direct update calls. BuildScriptCache classifies the class, maps its instance
 * methods by name, then fills the fixed slots from s_Slots and, behind them, one slot for each
 * registered message. A method that does not fit is logged and its slot stays empty, so the build
 * itself does not fail. Retain and Release keep the record's count in step with the scripting
 * manager's map. The slot table and the RPC callback are shared by the whole program and read
 * during a build, so changing them affects later builds only.
 */
#include "Runtime/Cil/CilScriptCache.h"
#include <cstring>
#include <map>
#include <new>
#include <string_view>
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Method.h"
#include "Runtime/Cil/CilManager.h"
#include "Runtime/Cil/CoreScriptingClasses.h"
#include "Runtime/Cil/ManagedAttributes.h"
#include "Runtime/Cil/ScriptingInvocation.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Cil/Serialization/ScriptSerialization.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/RTTI.h"

namespace
{
using qorv::vm::Class;
using qorv::vm::Method;

// An error of a script class, logged against the asking object with the manager as identifier.
constexpr int kScriptErrorMode = 2052;
// Message parameter types with ids from here on are matched through the manager's argument types,
// smaller ids through native inheritance.
constexpr int32_t kFirstPseudoTypeID = 100000;
constexpr int32_t kCilObjectTypeID = 100003;
constexpr const char* kLevelWasLoaded = "OnLevelWasLoaded";

// Declared ahead because the slot table below takes their addresses, while their bodies need
// helpers that follow it.
ScriptingMethodRef CheckOnRenderImage(const QorvMethod*, uint8_t, QorvClass*, Object*);
ScriptingMethodRef CheckOnSerializeNetworkView(const QorvMethod*, uint8_t, QorvClass*, Object*);
ScriptingMethodRef CheckOnNetworkInstantiate(const QorvMethod*, uint8_t, QorvClass*, Object*);
ScriptingMethodRef CheckOnAudioFilterRead(const QorvMethod*, uint8_t, QorvClass*, Object*);

// A null name marks an unused slot, which the fill skips. A null checker means the general rule:
// no parameters, and no coroutine except in the coroutine slots.
struct SlotEntry
{
    const char* name;
    ScriptMethodChecker checker;
};

// The position is the slot number, so entries can't be moved without changing the slot constants.
// "Start" and "Main" stand here twice, at 5 and 6 and again at 11 and 12, because plain and
// coroutine use have separate slots. The entries at the front, up to kScriptUpdateSlotCount, are
// the ones that get direct calls.
SlotEntry s_Slots[kScriptFixedSlotCount] = {
    {"Update", nullptr},
    {"LateUpdate", nullptr},
    {"FixedUpdate", nullptr},
    {"Awake", nullptr},
    {"__internalAwake", nullptr},
    {"Start", nullptr},
    {"Main", nullptr},
    {"OnRenderObject", nullptr},
    {"OnEnable", nullptr},
    {"OnDisable", nullptr},
    {"OnDisableINTERNAL", nullptr},
    {"Start", nullptr},
    {"Main", nullptr},
    {"OnRenderImage", &CheckOnRenderImage},
    {"OnDrawGizmos", nullptr},
    {"OnGUI", nullptr},
    {"OnValidate", nullptr},
    {"OnSerializeNetworkView", &CheckOnSerializeNetworkView},
    {"OnNetworkInstantiate", &CheckOnNetworkInstantiate},
    {"OnDestroy", nullptr},
    {"OnAudioFilterRead", &CheckOnAudioFilterRead},
    {"OnDidApplyAnimationProperties", nullptr},
    {nullptr, nullptr},
    {nullptr, nullptr},
    {nullptr, nullptr},
    {nullptr, nullptr},
    {nullptr, nullptr},
    {nullptr, nullptr},
    {nullptr, nullptr},
};

// Null while nobody wants RPC names; CallRPCCallback then returns without collecting methods.
RPCMethodCallback s_RPCCallback = nullptr;

int32_t ContextID(Object* context)
{
    return context != nullptr ? context->GetInstanceID() : 0;
}

int32_t ManagerID()
{
    CilManager* manager = GetCilManagerPtr();
    return manager != nullptr ? manager->GetInstanceID() : 0;
}

void LogScriptError(const char* text, Object* context, int mode = kScriptErrorMode)
{
    LogMessage(text, 0, __FILE__, __LINE__, mode, ContextID(context), ManagerID());
}

const char* ClassName(const QorvClass* klass)
{
    return klass != nullptr ? Class::GetName(klass) : "";
}

QorvClass* ParameterClass(const QorvMethod* method, uint32_t index)
{
    const QorvType* type = Method::GetParam(method, index);
    return type != nullptr ? Class::FromType(type) : nullptr;
}

// False while the common classes are not available, so a System.Object parameter is not recognised
// before then.
bool IsSystemObject(const QorvClass* klass)
{
    const CommonScriptingClasses* common = GetCommonScriptingClasses();
    return klass != nullptr && common != nullptr && klass == common->systemObject;
}

// A null on either side gives false. An engine class that was not found therefore has no derived
// classes, and Classify falls through to the wrong-base kind.
bool Derives(QorvClass* klass, QorvClass* base)
{
    return klass != nullptr && base != nullptr && Class::IsSubclassOf(klass, base, true);
}

// A refused method becomes an empty reference, which the caller stores in the slot as if the
// method did not exist.
ScriptingMethodRef Checked(const QorvMethod* method, uint8_t tag, bool fits)
{
    return fits ? ScriptingMethodRef{method, tag} : ScriptingMethodRef();
}

ScriptingMethodRef CheckOnRenderImage(const QorvMethod* method, uint8_t tag, QorvClass* klass,
                                      Object* context)
{
    QorvClass* renderTexture = GetCoreScriptingClasses()->renderTexture;
    QorvClass* const expected[] = {renderTexture, renderTexture};
    return Checked(method, tag, CheckMethodParameters(method, tag, klass, expected, 2, context));
}

ScriptingMethodRef CheckOnSerializeNetworkView(const QorvMethod* method, uint8_t tag, QorvClass* klass,
                                               Object* context)
{
    const CoreScriptingClasses* core = GetCoreScriptingClasses();
    QorvClass* const expected[] = {core->bitStream, core->networkMessageInfo};
    // One parameter is allowed and is checked against the bit stream alone. Any other count is
    // checked as two, so a method with three parameters is refused with an error that asks for
    // exactly 2.
    const int32_t count = Method::GetParamCount(method) == 1 ? 1 : 2;
    return Checked(method, tag, CheckMethodParameters(method, tag, klass, expected, count, context));
}

ScriptingMethodRef CheckOnNetworkInstantiate(const QorvMethod* method, uint8_t tag, QorvClass* klass,
                                             Object* context)
{
    QorvClass* const expected[] = {GetCoreScriptingClasses()->networkMessageInfo};
    return Checked(method, tag, CheckMethodParameters(method, tag, klass, expected, 1, context));
}

ScriptingMethodRef CheckOnAudioFilterRead(const QorvMethod* method, uint8_t tag, QorvClass* klass,
                                          Object* context)
{
    const CommonScriptingClasses* common = GetCommonScriptingClasses();
    // Without the common classes both entries are null; no parameter then fits, and the error
    // shows empty type names.
    QorvClass* const expected[] = {common != nullptr ? common->singleArray : nullptr,
                                   common != nullptr ? common->int32 : nullptr};
    return Checked(method, tag, CheckMethodParameters(method, tag, klass, expected, 2, context));
}

// The class, then its parents, each class's methods in declaration order; ends after
// VexelEngine.Object or at a class without parent.
dynamic_array<const QorvMethod*> CollectCandidateMethods(QorvClass* klass)
{
    dynamic_array<const QorvMethod*> methods(kMemTempAlloc);
    QorvClass* engineObject = GetCoreScriptingClasses()->object;
    for (QorvClass* current = klass; current != nullptr; current = Class::GetParent(current))
    {
        void* cursor = nullptr;
        // The cursor carries the position from call to call and must start at null for each class;
        // a null method ends the class.
        while (const QorvMethod* method = Class::GetMethods(current, &cursor))
            methods.push_back(method);
        // Tested after the methods were added, so the engine base class still contributes its own
        // methods but its parents do not. If that class is null the walk goes on to the root.
        if (current == engineObject)
            break;
    }
    return methods;
}

// Orders the keys by their text; the default order would compare addresses and miss equal names
// held at different places. The map stores the name pointers without copying them.
struct TextLess
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};
using MethodMap = std::map<const char*, ScriptingMethodRef, TextLess>;

// Filled from the last candidate to the first, so a derived class's method replaces a base's of the
// same name and of one class's same-named methods the first declared wins. Static methods are
// never entered.
MethodMap BuildMethodMap(const dynamic_array<const QorvMethod*>& candidates)
{
    MethodMap map;
    // The index is unsigned, so it is tested before it is lowered: three candidates give 2, 1, 0
    // and an empty list gives no step. With a derived Update at 0 and the base's at 5, the base's
    // is entered first and then replaced.
    for (size_t i = candidates.size(); i-- > 0;)
        if (Method::IsInstance(candidates[i]))
            map[Method::GetName(candidates[i])] = ScriptingMethodRef{candidates[i], 0};
    return map;
}

// Walks the slots and not the methods, so a method whose name stands in two slots is judged once
// for each, with the slot number deciding the coroutine rule. Names that are absent from the map
// leave the slot empty.
void FillFixedSlots(CilScriptCache& cache, const MethodMap& map, Object* context)
{
    const char* className = ClassName(cache.klass);
    for (int32_t slot = 0; slot < kScriptFixedSlotCount; ++slot)
    {
        const SlotEntry& entry = s_Slots[slot];
        if (entry.name == nullptr)
            continue;
        auto found = map.find(entry.name);
        if (found == map.end())
            continue;
        const ScriptingMethodRef method = found->second;
        // A checker replaces the general rules below, so a method in such a slot is not tested for
        // being a coroutine.
        if (entry.checker != nullptr)
        {
            cache.methods[size_t(slot)] = entry.checker(method.method, method.tag, cache.klass, context);
            continue;
        }
        if (Method::GetParamCount(method.method) > 0)
        {
            FormatBuffer text("Script error (%s): %s() can not take parameters.", className, entry.name);
            LogScriptError(text.Text(), context);
            continue;
        }
        if (IsCoroutineMethod(method.method, method.tag))
        {
            // Skipped without an error, because the coroutine slot of the same name takes the
            // method. A Start that returns IEnumerator thus fills only the coroutine slot, while a
            // Start without a coroutine return passes this block and fills both slots.
            if (slot == kScriptSlotStart || slot == kScriptSlotMain)
                continue;
            if (slot != kScriptSlotStartCoroutine && slot != kScriptSlotMainCoroutine)
            {
                FormatBuffer text("Script error (%s): %s() can not be a coroutine.", className, entry.name);
                LogScriptError(text.Text(), context);
                continue;
            }
        }
        cache.methods[size_t(slot)] = method;
    }
}

// Whether a one-parameter message method's parameter class fits the message; `expectedName` gets
// the class name an error names.
bool MessageParameterFits(const MessageIdentifier& message, QorvClass* parameter, const char*& expectedName)
{
    const RTTI* type = message.parameterType;
    const CommonScriptingClasses* common = GetCommonScriptingClasses();
    // The parameter class itself must be the named engine class here; a base of it is not enough
    // for this test.
    if (message.scriptParameterName != nullptr && common != nullptr && common->engineImage != nullptr &&
        Class::FromName(common->engineImage, "VexelEngine", message.scriptParameterName) == parameter)
        return true;
    // System.Object can take whatever the message carries, so it fits in place of a specific type.
    if (IsSystemObject(parameter))
        return true;
    // Written only after the direct matches failed. When the function returns true earlier the
    // caller's text is untouched, so the caller has to initialise it.
    expectedName = message.scriptParameterName != nullptr ? message.scriptParameterName : "";
    if (type == nullptr)
        return false;
    expectedName = type->className;
    // Types in this range are compared by identity with the type the manager has for the parameter
    // class, without regard to inheritance.
    if (type->persistentTypeID >= kFirstPseudoTypeID)
    {
        const CilManager* manager = GetCilManagerPtr();
        if (manager != nullptr && manager->GetMessageArgumentType(parameter) == type)
            return true;
    }
    else
    {
        const RTTI* native = Scripting::NativeTypeForClass(parameter);
        // The message's type must derive from the parameter's, so a method may ask for a base of
        // what is sent but not for something narrower.
        if (native != nullptr && type->IsDerivedFrom(*native))
            return true;
    }
    // The last resort: a message declared with type 100003 accepts a parameter of any class. Being
    // above 100000 it has gone through the manager's comparison first.
    return type->persistentTypeID == kCilObjectTypeID;
}

// Message id n lives in slot kScriptFixedSlotCount + n, so id 0 directly follows the fixed slots.
// The return type is not examined, unlike in the fixed slots.
void FillMessageSlots(CilScriptCache& cache, const MethodMap& map, Object* context)
{
    const MessageHandler& handler = GetMessageHandler();
    const int32_t count = handler.GetMessageCount();
    const char* className = ClassName(cache.klass);
    // The table was sized from a message count read earlier in the build; the second condition
    // keeps the writes inside it whatever the count is now.
    for (int32_t id = 0; id < count && size_t(kScriptFixedSlotCount + id) < cache.methods.size(); ++id)
    {
        const MessageIdentifier& message = handler.GetMessage(id);
        if ((message.options & kSendToScripts) == 0 || message.messageName == nullptr)
            continue;
        auto found = map.find(message.messageName);
        if (found == map.end())
            continue;
        const ScriptingMethodRef method = found->second;
        // This is a warning only: the method is still checked and entered below.
        if (std::strcmp(message.messageName, kLevelWasLoaded) == 0)
        {
            FormatBuffer text("%s was found on %s\n%s", message.messageName, className,
                              "This message has been deprecated and will be removed in a later version of "
                              "Vexel.\nAdd a delegate to SceneManager.sceneLoaded instead to get "
                              "notifications after scene loading has completed");
            LogMessage(text.Text(), 0, __FILE__, __LINE__, kLogModeWarning, ContextID(context), ManagerID());
        }
        // No parameter is accepted for any message, even one that carries an argument. One
        // parameter needs a message that declares one and a class that fits it; two or more are
        // refused.
        const uint32_t parameters = Method::GetParamCount(method.method);
        const bool declaresParameter =
            message.parameterType != nullptr || message.scriptParameterName != nullptr;
        const char* refusal = nullptr;
        // Declared outside the branch because refusal may point into its text, which has to live
        // until the error has been logged.
        std::string expected;
        if (parameters >= 2)
            refusal = "The message must have 0 or 1 parameters.\n";
        else if (parameters == 1 && !declaresParameter)
            refusal = "The message may not have any parameters.\n";
        else if (parameters == 1)
        {
            const char* expectedName = "";
            if (!MessageParameterFits(message, ParameterClass(method.method, 0), expectedName))
            {
                expected = std::string("This message parameter has to be of type: ") + expectedName + "\n";
                refusal = expected.c_str();
            }
        }
        if (refusal != nullptr)
        {
            FormatBuffer text("Script error: %s\n%sThe message will be ignored.", message.messageName,
                              refusal);
            LogScriptError(text.Text(), context);
            continue;
        }
        cache.methods[size_t(kScriptFixedSlotCount + id)] = method;
    }
}

// Reports inherited methods too, and a method overridden with the attribute on both levels is
// reported twice under the same name. The callback gets the runtime's own name pointer.
void CallRPCCallback(QorvClass* klass)
{
    QorvClass* rpc = GetCoreScriptingClasses()->rpc;
    if (s_RPCCallback == nullptr || rpc == nullptr)
        return;
    for (const QorvMethod* method : CollectCandidateMethods(klass))
        if (Method::IsInstance(method) && Method::HasAttribute(method, rpc))
            s_RPCCallback(Method::GetName(method));
}

// The order decides which reason is reported: an abstract generic class counts as abstract, and an
// abstract class derived from CilBehaviour is abstract and not a behaviour. The not-initialized,
// not-found and interface kinds are not produced here.
int32_t Classify(QorvClass* klass)
{
    if (klass == nullptr)
        return kScriptKindMissing;
    if (Class::IsAbstract(klass))
        return kScriptKindAbstract;
    if (Class::IsGeneric(klass) || Class::IsInflated(klass))
        return kScriptKindGeneric;
    const CoreScriptingClasses* core = GetCoreScriptingClasses();
    if (Derives(klass, core->cilBehaviour))
        return kScriptKindBehaviour;
    if (Derives(klass, core->scriptableObject))
        return kScriptKindScriptableObject;
    return kScriptKindWrongBase;
}
} // namespace

// Building does not enter a record into the manager's map; that is asked for here, each time a
// holder is added.
void CilScriptCache::Retain()
{
    refCount.fetch_add(1, std::memory_order_acq_rel);
    if (CilManager* manager = GetCilManagerPtr())
        manager->RegisterScriptCache(this);
}

// With two holders and the map the count is 3. The first Release makes it 2 and returns. The
// second makes it 1, takes the record out of the map, drops that last reference and destroys the
// record. A caller must not use the pointer afterwards.
void CilScriptCache::Release()
{
    // Nothing else referred to the record, so there is no map reference left to give up.
    if (refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        DestroyScriptCache(this);
        return;
    }
    // The record's first reference stands for the manager's map; once it is the only one left the
    // map lets go of it, whether the map holds this record or another one of the same class.
    if (refCount.load(std::memory_order_acquire) > 1)
        return;
    if (CilManager* manager = GetCilManagerPtr())
        manager->UnregisterScriptCache(this);
    // Drops the map's reference, after the map has let go, so that a lookup can't hand out a
    // record that is being destroyed. If someone else has taken a reference meanwhile, the record
    // lives on.
    if (refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        DestroyScriptCache(this);
}

// The first set to arrive stays. The caller must go on with the returned pointer: if it differs
// from the set passed in, another set was already in place and the passed one was not stored.
void* CilScriptCache::PublishSerializationCommands(void* set) const
{
    void* expected = nullptr;
    if (serializationCommands.compare_exchange_strong(expected, set, std::memory_order_acq_rel))
        return set;
    return expected;
}

void DestroyScriptCache(CilScriptCache* cache)
{
    if (cache == nullptr)
        return;
    // Must come before the destructor, since it reads the command set from the still living
    // record.
    FreeScriptCacheSerializationCommands(cache);
    // The record was placed into memory from the engine's allocator, so it is destroyed by hand
    // and freed under the same label; delete would not match.
    cache->~CilScriptCache();
    SK_FREE(kMemScriptManager, cache);
}

// The context serves only as the object that errors are logged against. The result is not yet in
// the manager's map.
CilScriptCache* BuildScriptCache(QorvClass* klass, Object* context, int32_t executionOrder)
{
    void* memory = SK_MALLOC_ALIGNED(kMemScriptManager, sizeof(CilScriptCache), 16);
    CilScriptCache* cache = new (memory) CilScriptCache();
    cache->klass = klass;
    cache->keyClass = klass;
    cache->executionOrder = executionOrder;
    cache->scriptType = Classify(klass);
    // For any other kind the record just states the kind: its method table stays empty and no
    // errors about methods are logged.
    if (cache->scriptType != kScriptKindBehaviour && cache->scriptType != kScriptKindScriptableObject)
        return cache;

    const int32_t messageCount = GetMessageHandler().GetMessageCount();
    cache->methods.resize_initialized(size_t(kScriptFixedSlotCount + (messageCount > 0 ? messageCount : 0)),
                                      ScriptingMethodRef());
    // The candidate array ends with this statement; the map goes on holding method and name
    // pointers, not elements of the array.
    const MethodMap map = BuildMethodMap(CollectCandidateMethods(klass));
    FillFixedSlots(*cache, map, context);
    FillMessageSlots(*cache, map, context);
    CallRPCCallback(klass);

    // Zero means that no order was set, so the class's attribute may supply one. An order of 50
    // from the script stays 50, whatever the attribute says.
    if (cache->executionOrder == 0)
        cache->executionOrder = ManagedAttributeManager::GetDefaultExecutionOrderFor(klass);
    const CoreScriptingClasses* core = GetCoreScriptingClasses();
    cache->isStateMachineBehaviour = Derives(klass, core->stateMachineBehaviour);
    cache->sharedBetweenAnimators = core->sharedBetweenAnimatorsAttribute != nullptr &&
                                    Class::HasAttribute(klass, core->sharedBetweenAnimatorsAttribute);
    // State machine behaviours and scriptable objects keep the default update calls, even when
    // they have a method called Update.
    if (cache->scriptType == kScriptKindBehaviour && !cache->isStateMachineBehaviour)
        for (int32_t slot = 0; slot < kScriptUpdateSlotCount; ++slot)
            cache->updateCalls[slot] = Scripting::GetDirectCall(cache->GetMethod(slot).method);
    return cache;
}

// An existing record is returned with its methods as built, without another check or log entry.
// The caller gets no reference of its own and has to call Retain.
CilScriptCache* GetOrCreateScriptCache(QorvClass* klass, Object* context, int32_t executionOrder)
{
    if (CilManager* manager = GetCilManagerPtr())
    {
        if (CilScriptCache* cache = manager->FindScriptCache(klass))
        {
            // The order belongs to the shared record: with 100 stored, a script asking with 0
            // leaves it at 100, while one asking with 50 changes it to 50 for all holders.
            if (executionOrder != 0)
                cache->executionOrder = executionOrder;
            return cache;
        }
    }
    return BuildScriptCache(klass, context, executionOrder);
}

// Replaces the whole entry, so a null name switches the slot off and a null checker brings back
// the general rule. The name is kept as a pointer and must outlive the table's use. Records
// already built keep their methods.
void RegisterScriptMethodSlot(int32_t slot, ScriptMethodChecker checker, const char* name)
{
    SK_REFUSE_IF_VOID(slot < 0 || slot >= kScriptFixedSlotCount, "Script method slot %d is out of range.",
                      int(slot));
    s_Slots[slot] = SlotEntry{name, checker};
}

const char* GetScriptMethodSlotName(int32_t slot)
{
    return slot >= 0 && slot < kScriptFixedSlotCount ? s_Slots[slot].name : nullptr;
}

// Names are reported while a record is built, so a callback set later hears nothing about classes
// whose records already exist.
void SetRPCMethodCallback(RPCMethodCallback callback)
{
    s_RPCCallback = callback;
}

bool IsCoroutineMethod(const QorvMethod* method, uint8_t)
{
    const CommonScriptingClasses* common = GetCommonScriptingClasses();
    if (method == nullptr || common == nullptr || common->iEnumerator == nullptr)
        return false;
    const QorvType* returnType = Method::GetReturnType(method);
    // The return type must be exactly the common IEnumerator class; a method declared to return a
    // class that implements it is not a coroutine here.
    return returnType != nullptr && Class::FromType(returnType) == common->iEnumerator;
}

// The expected array must hold at least count entries. A false result means that the error has
// already been logged, so callers only have to drop the method.
bool CheckMethodParameters(const QorvMethod* method, uint8_t, QorvClass* klass, QorvClass* const* expected,
                           int32_t count, Object* context)
{
    const char* className = ClassName(klass);
    const char* methodName = Method::GetName(method);
    if (int32_t(Method::GetParamCount(method)) != count)
    {
        FormatBuffer head("Script error (%s): %s.\n", className, methodName);
        FormatBuffer text("%sThe function must have exactly %i parameters.\n%s", head.Text(), count,
                          "The function will be ignored.");
        LogScriptError(text.Text(), context);
        return false;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        QorvClass* parameter = ParameterClass(method, uint32_t(i));
        // The expected class must derive from the parameter's, so a method may declare a base
        // class of what it will be given.
        if (IsSystemObject(parameter) || Derives(expected[i], parameter))
            continue;
        std::string text = FormatBuffer("Script error(%s): %s.\n", className, methodName).Text();
        text += "The function parameters have to be of type: ";
        // The first mismatch ends the check, but the message lists the full signature, for example
        // "RenderTexture and RenderTexture", so one entry is enough to correct both parameters.
        for (int32_t j = 0; j < count; ++j)
        {
            if (j > 0)
                text += " and ";
            text += ClassName(expected[j]);
        }
        text += ".\nThe function will be ignored.";
        LogScriptError(text.c_str(), context);
        return false;
    }
    return true;
}

// Kinds without an error, such as a behaviour, give empty text. A null or empty name is shown as
// 'Unknown', and the text for a missing script names no class.
std::string GetScriptKindErrorMessage(int32_t kind, const char* className)
{
    const std::string name = className != nullptr && className[0] != '\0' ? className : "Unknown";
    const std::string prefix = "The class named '" + name + "' ";
    switch (kind)
    {
    case kScriptKindNotInitialized:
        return prefix + "is not yet initialized!";
    case kScriptKindWrongBase:
        return prefix + "is not derived from CilBehaviour or ScriptableObject!";
    case kScriptKindClassNotFound:
        return prefix + "does not exist!";
    case kScriptKindAbstract:
        return prefix + "is abstract. The script class can't be abstract!";
    case kScriptKindInterface:
        return prefix + "is an interface. The script can't be an interface!";
    case kScriptKindGeneric:
        return prefix + "is generic. Generic CilBehaviours are not supported!";
    case kScriptKindMissing:
        return "The referenced script on this Behaviour is missing!";
    default:
        return std::string();
    }
}

bool IsValidScriptKind(int32_t kind)
{
    // The kinds are written as numbers, so a change to the values of the kind constants has to be
    // made here too. The not-initialized kind, -1, is not valid.
    return kind == 0 || kind == 1 || kind == 2;
}
