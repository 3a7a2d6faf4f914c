#pragma once
// CilScriptCache: the scripting bridge's record of one script class. It tells what the class can
// be used as (its ScriptKind) and holds, in fixed slots, the managed methods the engine calls by
// name: slots 0-28 are the names of ScriptMethodSlotTable ("Update" 0, "LateUpdate" 1, ...), slot
// 29 + i belongs to engine message id i of the message handler. The engine never looks a script
// method up by name while running: it calls slot N of the cache.
//
// One record exists per class while anybody holds it: the scripting manager (CilManager) maps
// each retained cache under its key class, so a script asset and every behaviour running the class
// share the record. Building a cache is also where wrong method signatures are reported, once per
// build, with the holder as the log context.
//
// Thread rules: caches, the slot table and the RPC callback are set up on the main thread (the
// table and callback during start-up, read only afterwards). Retain and Release run on the main
// thread too, because they touch the scripting manager's map; the count itself is atomic, so
// GetRefCount may be read anywhere. The serialization command set is published once by
// compare-and-swap from any thread: the first set published stays, a later publisher gets it back
// and destroys its own.
#include <atomic>
#include <cstdint>
#include <string>
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Memory/DynamicArray.h"

class Object;
struct QorvClass;
struct QorvMethod;

// What a script class can be used as. Every negative value means "not usable as a script".
enum ScriptKind : int32_t
{
    kScriptKindBehaviour = 0,        // derives from CilBehaviour
    kScriptKindScriptableObject = 1, // derives from ScriptableObject
    kScriptKindNotInitialized = -1,  // no cache yet
    kScriptKindWrongBase = -2,       // derives from neither
    kScriptKindClassNotFound = -3,   // no such class
    kScriptKindAbstract = -4,        // abstract class
    kScriptKindInterface = -5,       // an interface
    kScriptKindGeneric = -6,         // generic definition or instance
    kScriptKindMissing = -7,         // no class at all (a missing script)
};

// The names the behaviour code has used for the kinds it reads.
using CilScriptType = ScriptKind;
constexpr ScriptKind kCilScriptTypeUnusable = kScriptKindNotInitialized;
constexpr ScriptKind kCilScriptTypeBehaviour = kScriptKindBehaviour;
constexpr ScriptKind kCilScriptTypeScriptableObject = kScriptKindScriptableObject;

// A managed method and the tag byte that travels with it; methods found on a class carry tag 0.
// The empty reference is (null, 0).
struct ScriptingMethodRef
{
    const QorvMethod* method = nullptr;
    uint8_t tag = 0;

    bool IsNull() const { return method == nullptr; }
};

// The fixed method slots.
enum ScriptMethodSlot : int32_t
{
    kScriptSlotUpdate = 0,
    kScriptSlotLateUpdate = 1,
    kScriptSlotFixedUpdate = 2,
    kScriptSlotAwake = 3,
    kScriptSlotInternalAwake = 4,
    kScriptSlotStart = 5,
    kScriptSlotMain = 6,
    kScriptSlotOnRenderObject = 7,
    kScriptSlotOnEnable = 8,
    kScriptSlotOnDisable = 9,
    kScriptSlotOnDisableInternal = 10,
    kScriptSlotStartCoroutine = 11,
    kScriptSlotMainCoroutine = 12,
    kScriptSlotOnRenderImage = 13,
    kScriptSlotOnDrawGizmos = 14,
    kScriptSlotOnGUI = 15,
    kScriptSlotOnValidate = 16,
    kScriptSlotOnSerializeNetworkView = 17,
    kScriptSlotOnNetworkInstantiate = 18,
    kScriptSlotOnDestroy = 19,
    kScriptSlotOnAudioFilterRead = 20,
    kScriptSlotOnDidApplyAnimationProperties = 21,
    kScriptSlotFirstAnimation = 22, // 22-28: registered by the animation module
    kScriptFixedSlotCount = 29,
};
// The slots of the update passes are the first three.
constexpr int32_t kScriptUpdateSlotCount = 3;

// Checks a method found for a slot; answers the method when its parameters fit, else the empty
// reference (after logging why).
using ScriptMethodChecker = ScriptingMethodRef (*)(const QorvMethod* method, uint8_t tag, QorvClass* klass,
                                                   Object* context);

struct CilScriptCache
{
    std::atomic<int32_t> refCount{1};
    // The managed class; null for a missing script.
    QorvClass* klass = nullptr;
    // kScriptFixedSlotCount fixed slots, then one per engine message; empty for a negative kind.
    dynamic_array<ScriptingMethodRef> methods{kMemDynamicArray};
    // ScriptKind; kScriptKindNotInitialized before classification.
    int32_t scriptType = kScriptKindNotInitialized;
    // The key under which the scripting manager maps the cache (the class itself).
    QorvClass* keyClass = nullptr;
    bool isStateMachineBehaviour = false;
    bool sharedBetweenAnimators = false;
    // The order in which behaviours of the class are woken after loading (lower first); 0 until
    // taken from the class.
    int32_t executionOrder = 0;
    // The direct calls of the update slots (Update, LateUpdate, FixedUpdate), resolved once when
    // the cache is built: Scripting::GetDirectCall of the slot's method for a behaviour class that
    // is no state machine behaviour, empty otherwise. The update passes call these; a slot whose
    // call is empty goes through the runtime's invoke.
    ScriptingDirectCall updateCalls[kScriptUpdateSlotCount];
    // The serialization command lists of the class (a SerializationCommandListSet), made on first
    // use and freed with the cache. Publication does not change the class's description, so a
    // const cache publishes too.
    mutable std::atomic<void*> serializationCommands{nullptr};

    // The method of a slot; the empty reference for a slot the cache does not have.
    ScriptingMethodRef GetMethod(int32_t slot) const
    {
        return slot >= 0 && size_t(slot) < methods.size() ? methods[size_t(slot)] : ScriptingMethodRef();
    }

    // Adds one reference, then has the scripting manager map the cache under its key class (an
    // entry already there for the class stays).
    void Retain();
    // Removes one reference. At zero the record is freed; otherwise the scripting manager drops its
    // entry when only the map's reference is left, which frees the record.
    void Release();
    int32_t GetRefCount() const { return refCount.load(std::memory_order_acquire); }

    // Publishes the serialization command set unless another thread did first. Answers the set in
    // use; a loser's `set` is not taken (the caller destroys it).
    void* PublishSerializationCommands(void* set) const;
};

// The scripting manager's cache for the class when it maps one (a non-zero execution order is
// stored into it), else a new one from BuildScriptCache. Not retained: a holder that keeps it
// calls Retain.
CilScriptCache* GetOrCreateScriptCache(QorvClass* klass, Object* context, int32_t executionOrder);
// A new cache with reference count 1. `context` (the asking script or behaviour, may be null) is
// the context of every log entry.
CilScriptCache* BuildScriptCache(QorvClass* klass, Object* context, int32_t executionOrder);
// Frees a cache without looking at its count (the count reached zero).
void DestroyScriptCache(CilScriptCache* cache);

// Sets one slot of the slot table (start-up, before any cache is built). Slots outside 0-28 are
// refused.
void RegisterScriptMethodSlot(int32_t slot, ScriptMethodChecker checker, const char* name);
// The name of a slot, or null.
const char* GetScriptMethodSlotName(int32_t slot);

// Called for each instance method carrying the engine's RPC attribute when a cache is built.
using RPCMethodCallback = void (*)(const char* methodName);
void SetRPCMethodCallback(RPCMethodCallback callback);

// The method's return type is System.Collections.IEnumerator.
bool IsCoroutineMethod(const QorvMethod* method, uint8_t tag);

// The method takes exactly `count` parameters, each System.Object or a class `expected[i]` derives
// from; otherwise the mismatch is logged against the context and false answered.
bool CheckMethodParameters(const QorvMethod* method, uint8_t tag, QorvClass* klass,
                           QorvClass* const* expected, int32_t count, Object* context);

// The text of a kind ("%s" is the class name, "Unknown" when empty); empty for kinds 0 and 1 and
// unknown codes.
std::string GetScriptKindErrorMessage(int32_t kind, const char* className);
// Kinds 0, 1 and 2.
bool IsValidScriptKind(int32_t kind);
