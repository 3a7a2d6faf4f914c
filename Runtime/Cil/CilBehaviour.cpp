/*
 * Connects a native component to an object of a script class: it binds the script, calls its
 * methods from update passes, messages, GUI and cameras, and moves its fields through
 * serialization. RebuildCilInstance is the centre, setting the script cache, the method table and
 * the wrapper that the calls depend on. AddToManager links the behaviour into the lists its
 * methods need, and RemoveFromManager takes it out. A script call may destroy the behaviour, so
 * code that continues afterwards first takes the instance id or a LiveObject and checks it.
 * Animation of the enabled state and a table of type orders follow at the end.
 */
#include "Runtime/Cil/CilBehaviour.h"
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Method.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/Runtime.h"
#include "Runtime/Cil/CilManager.h"
#include "Runtime/Cil/Bindings/PhysicsScriptingClasses.h"
#include "Runtime/Cil/CilScript.h"
#include "Runtime/Cil/CoreScriptingClasses.h"
#include "Runtime/Cil/Coroutine.h"
#include "Runtime/Cil/ManagedExceptionLog.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/ScriptingInvocation.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Cil/Serialization/ScriptSerialization.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/LiveObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Objects/TypeManager.h"
#include "Runtime/Serialize/AllowedFieldRenames.h"
#include "Runtime/Serialize/ByteSwap.h"
#include "Runtime/Serialize/CachedReader.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/PersistentPointerResolver.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/SerializedFile/ObjectSerialization.h"
#include "Runtime/Threads/CurrentThread.h"

namespace
{
// ProduceCilBehaviour allocates with this value. The assertion stops the build if a new member
// raises the class's alignment above it, since the object would then be constructed at an address
// that is too weakly aligned.
constexpr size_t kCilBehaviourAlignment = 16;
static_assert(alignof(CilBehaviour) <= kCilBehaviourAlignment);

// Message methods follow the fixed slots in the script cache, so message id 3 is found in slot
// kScriptFixedSlotCount + 3. The two message callbacks and GetSupportedMessages compute the same
// sum and must keep agreeing with the cache's layout.
constexpr int32_t kFirstMessageSlot = kScriptFixedSlotCount;

// The update calls of a behaviour without bound methods: every slot goes through CallUpdateMethod.
const ScriptingDirectCall kNoUpdateCalls[kScriptUpdateSlotCount] = {};

// The functors that have command lists for script fields (all of the engine's).
template <class T>
constexpr bool kIsScriptFieldFunctor =
    std::is_same_v<T, StreamedWriter> || std::is_same_v<T, StreamedReader> ||
    std::is_same_v<T, SwappedStreamedReader> || std::is_same_v<T, TypeTreeConvertingReader> ||
    std::is_same_v<T, TypeTreeGenerator> || std::is_same_v<T, PPtrRemapper> || std::is_same_v<T, JSONWrite> ||
    std::is_same_v<T, JSONRead>;
// The functors that read a stored object's fields.
template <class T>
constexpr bool kIsScriptFileReader =
    std::is_same_v<T, StreamedReader> || std::is_same_v<T, SwappedStreamedReader> ||
    std::is_same_v<T, TypeTreeConvertingReader>;

// The format may hold up to three %s; arguments that it does not use stay empty strings. Text
// longer than 1023 characters is cut by snprintf, so a very long class name shortens the message
// and does not overrun the buffer.
std::string FormatText(const char* format, const char* a, const char* b = "", const char* c = "")
{
    char buffer[1024];
    std::snprintf(buffer, sizeof(buffer), format, a, b, c);
    return buffer;
}

// The delayed call of the first Main/Start.
bool DelayedStart(Object* object, void*)
{
    // AddToManager queues this call. If an update, OnGUI or a camera callback came first,
    // CallStart has already set its flag and returns at once, so Start does not run twice.
    static_cast<CilBehaviour*>(object)->CallStart();
    return false;
}

IIMGUIBehaviours* GetIMGUI()
{
    // Null when the engine runs without the GUI service; AddToManager and DoGUI test for it.
    return GetEngineServices().imguiBehaviours;
}

// The image filter's call from the camera.
void RenderImageFilter(Object* object, RenderTexture* source, RenderTexture* destination)
{
    if (object == nullptr)
        return;
    CilBehaviour& behaviour = static_cast<CilBehaviour&>(*object);
    const CilScriptCache* cache = behaviour.GetScriptCache();
    if (cache == nullptr || cache->isStateMachineBehaviour || behaviour.GetCachedScriptingObject() == nullptr)
        return;
    // Main and Start may destroy the behaviour (its script cache goes with it).
    const LiveObject<CilBehaviour> live(behaviour);
    // A camera may render before the behaviour's first update, so Main and Start are made up for
    // here and still come before the first OnRenderImage.
    behaviour.CallStart();
    // The cache is fetched again, not just tested: Start may have given the behaviour another
    // script, and the pointer taken above may then lead to a released cache.
    if (!live.IsAlive() || (cache = behaviour.GetScriptCache()) == nullptr)
        return;
    QorvObject* instance = behaviour.GetCachedScriptingObject();
    const ScriptingMethodRef method = cache->GetMethod(kScriptSlotOnRenderImage);
    if (instance == nullptr || method.IsNull())
        return;
    ScriptingInvocation invocation(instance, ScriptingMethodHandle{method.method, method.tag});
    invocation.AddObject(Scripting::GetOrCreateManagedObject(static_cast<Object*>(source)));
    invocation.AddObject(Scripting::GetOrCreateManagedObject(static_cast<Object*>(destination)));
    invocation.objectInstanceIDContextForException = behaviour.GetInstanceID();
    QorvException* exception = nullptr;
    invocation.Invoke(&exception);
}

// The handler of all engine messages.
bool CanHandleScriptMessage(Object* receiver, int32_t messageID, MessageData&)
{
    // Answers whether the script has a method for the message. HandleScriptMessage also looks at
    // the state-machine flag and the enabled state, so a true answer here does not mean that a
    // send will run the method.
    CilBehaviour& behaviour = static_cast<CilBehaviour&>(*receiver);
    const CilScriptCache* cache = behaviour.GetScriptCache();
    return behaviour.GetCachedScriptingObject() != nullptr && cache != nullptr &&
           !cache->GetMethod(kFirstMessageSlot + messageID).IsNull();
}

void HandleScriptMessage(Object* receiver, int32_t messageID, MessageData& data)
{
    // Turns the message's payload into at most one managed argument, chosen by the payload's type,
    // then calls the script's method in the message's slot. An object returned by the method is
    // offered to TryCreateCoroutine, which is how a message handler can be a coroutine.
    CilBehaviour& behaviour = static_cast<CilBehaviour&>(*receiver);
    const CilScriptCache* cache = behaviour.GetScriptCache();
    QorvObject* instance = behaviour.GetCachedScriptingObject();
    if (cache == nullptr || cache->isStateMachineBehaviour || instance == nullptr)
        return;
    const ScriptingMethodRef method = cache->GetMethod(kFirstMessageSlot + messageID);
    if (method.IsNull())
        return;
    const MessageIdentifier& message = GetMessageHandler().GetMessage(messageID);
    // Disabled behaviours do receive messages by default; the message itself has to carry the
    // option that excludes them.
    if (!behaviour.GetEnabled() && (message.options & kDontSendToDisabledScripts) != 0)
        return;
    ScriptingInvocation invocation(instance, ScriptingMethodHandle{method.method, method.tag});
    invocation.objectInstanceIDContextForException = behaviour.GetInstanceID();
    // The type sent with the data wins over the type declared for the message, so the payload is
    // read as what the sender really put in.
    const RTTI* type = data.type != nullptr ? data.type : message.parameterType;
    // A method declared without parameters is called without the payload. This also saves building
    // a collision object for a handler that does not take one.
    if (type != nullptr && qorv::vm::Method::GetParamCount(method.method) > 0)
    {
        switch (type->persistentTypeID)
        {
        case 100000: // int
            invocation.AddInt(data.GetData<int32_t>());
            break;
        case 100001: // bool
            invocation.AddBoolean(data.GetData<int32_t>() != 0);
            // A bool travels as a 32-bit integer in the payload, so it is read as one: 0 becomes
            // false, and 1 or another nonzero value becomes true.
            break;
        case 100002: // float
            invocation.AddFloat(data.GetData<float>());
            break;
        case 100003: // a managed object
        {
            QorvObject* argument = data.GetData<QorvObject*>();
            QorvClass* expected = qorv::vm::Class::FromType(qorv::vm::Method::GetParam(method.method, 0));
            // The method's code would treat the argument as its declared parameter class, so an
            // object of an unrelated class is reported and the call dropped. A null argument
            // passes, as does a parameter whose class cannot be determined.
            if (argument != nullptr && expected != nullptr &&
                !qorv::vm::Class::IsAssignableFrom(expected, argument->klass))
            {
                const std::string text =
                    FormatText("%s couldn't be called because the expected parameter %s doesn't match %s.",
                               qorv::vm::Method::GetName(method.method), qorv::vm::Class::GetName(expected),
                               qorv::vm::Class::GetName(argument->klass));
                SK_LOG_ERROR_OBJ(text.c_str(), behaviour.GetInstanceID());
                return;
            }
            invocation.AddObject(argument);
            break;
        }
        case 100004: // Collision
        {
            QorvObject* collision = NewScriptCollision(data);
            if (collision == nullptr)
                return;
            invocation.AddObject(collision);
            break;
        }
        case 100007: // Collision2D
        {
            QorvObject* collision = NewScriptCollision2D(data);
            if (collision == nullptr)
                return;
            invocation.AddObject(collision);
            break;
        }
        default:
            // A type without a case of its own is read as a pointer to an engine object and passed
            // as its wrapper. A message with another kind of payload therefore needs its own case
            // above, or its bytes would be used as a pointer.
            invocation.AddObject(Scripting::GetOrCreateManagedObject(data.GetData<Object*>()));
            break;
        }
    }
    invocation.AdjustArgumentCount();
    // The handler may destroy the behaviour: nothing of it is read afterwards unless it lives.
    const LiveObject<CilBehaviour> live(behaviour);
    QorvException* exception = nullptr;
    QorvObject* result = invocation.InvokeIfArgumentCountMatches(&exception);
    if (exception == nullptr && result != nullptr && live.IsAlive())
        TryCreateCoroutine(behaviour, ScriptingMethodHandle{method.method, method.tag}, result);
}

// The Create functions below make these two objects on the first call and return or keep them
// afterwards. The Destroy functions free them and reset the pointers, so a later Create starts
// afresh and the getters return null in between.
CilBehaviourPropertyBinding* s_PropertyBinding = nullptr;
TypeOrderTable* s_TypeOrderTable = nullptr;
} // namespace

// The stored data a read kept: bytes[start, end) are the object's data; the bytes before `start`
// keep the data at the same offset modulo 4 as in its file, where the layout's alignment counts.
struct CilBehaviourKeptFields
{
    dynamic_array<uint8_t> bytes{kMemCil};
    size_t start = 0;
    // The stored layout, when the data had one.
    TypeTree tree{kMemTypeTree};
    // Also set by ApplyKeptScriptFields once it has generated a layout from the bound class for
    // data that came without one.
    bool hasTree = false;
    // The read's transfer flags without kPersistentPointersInFileForm.
    uint32_t flags = 0;
    // The pointers in the bytes are instance ids; false while pointers in file form wait for the
    // bound class's layout (they then read as none).
    bool pointersAreIDs = true;
};

namespace CilBehaviourKeptPointers
{
// The bytes are copied because the address need not be aligned for T: an eight-byte path id
// follows a four-byte file id directly.
template <class T> T LoadValue(const uint8_t* at, bool swap)
{
    T value;
    std::memcpy(&value, at, sizeof(T));
    if (swap)
        SwapEndianBytes(value);
    return value;
}

template <class T> void StoreValue(uint8_t* at, T value, bool swap)
{
    // The value goes back in the byte order of the stored data. The later read swaps the whole
    // object by the same kSwapEndianess flag, so one value left in native order would come out
    // reversed.
    if (swap)
        SwapEndianBytes(value);
    std::memcpy(at, &value, sizeof(T));
}

struct Walk
{
    // These settings stay the same during a walk; only the position moves. The position starts
    // within `size` and each advance is checked first, so `size - position` cannot wrap below
    // zero.
    uint8_t* bytes;
    size_t size;
    bool swap;
    // True: a pointer becomes the instance id the active read file gives it; false: none.
    bool resolve;
};

// Walks the node's data at `position` (advanced past it) and rewrites every persistent pointer
// in it as (instance id, 0). False when the layout does not describe the bytes.
bool RewriteNode(TypeTreeIterator node, const Walk& walk, size_t& position, int depth)
{
    // Bounds the recursion: a layout nested deeper than this counts as not describing the data,
    // instead of using up the stack.
    if (depth > TypeTree::kMaxRecursiveDepth * 4)
        return false;
    const TypeTreeNode& record = node.GetNode();
    TypeTreeIterator child = node.Children();
    if (record.m_IsArray)
    {
        // An array node has two children: the first describes the element count, its sibling
        // describes one element. The count is a four-byte integer in front of the elements, so
        // fewer than four remaining bytes mean a mismatch.
        TypeTreeIterator element = child ? child.Next() : TypeTreeIterator();
        if (!element || walk.size - position < 4)
            return false;
        const int32_t count = LoadValue<int32_t>(walk.bytes + position, walk.swap);
        position += 4;
        if (count < 0)
            return false;
        const TypeTreeNode& elementRecord = element.GetNode();
        // Elements without children cannot contain a pointer, so a plain array is skipped in one
        // step: 1000 elements of 4 bytes advance the position by 4000. Elements aligned one by one
        // are excluded, because the padding between them is not part of their byte size.
        if (!element.Children() && elementRecord.m_ByteSize > 0 &&
            (elementRecord.m_MetaFlags & kMetaAlignAfter) == 0)
        {
            // The product is formed in 64 bits. A corrupt count such as 2000000000 with elements
            // of 4 bytes gives 8000000000, which would wrap in 32 bits and could pass the range
            // check.
            const uint64_t total = uint64_t(count) * uint32_t(elementRecord.m_ByteSize);
            if (total > walk.size - position)
                return false;
            position += size_t(total);
        }
        else
        {
            for (int32_t i = 0; i < count; ++i)
                if (!RewriteNode(element, walk, position, depth + 1))
                    return false;
        }
    }
    else if (child && std::strncmp(node.Type(), "PPtr<", 5) == 0)
    {
        // A persistent pointer is a four-byte file id followed by a path id of four or eight
        // bytes, depending on the stored layout. Other sizes are refused, since the rewrite below
        // assumes exactly these two fields.
        TypeTreeIterator path = child.Next();
        const int32_t pathSize = path ? path.GetNode().m_ByteSize : -1;
        if (child.GetNode().m_ByteSize != 4 || (pathSize != 4 && pathSize != 8) ||
            walk.size - position < size_t(4 + pathSize))
            return false;
        uint8_t* at = walk.bytes + position;
        const int32_t fileID = LoadValue<int32_t>(at, walk.swap);
        const int64_t pathID =
            pathSize == 8 ? LoadValue<int64_t>(at + 4, walk.swap) : LoadValue<int32_t>(at + 4, walk.swap);
        const int32_t instanceID = walk.resolve ? LocalIdentifierInFileToInstanceID(fileID, pathID) : 0;
        // The instance id takes the place of the file id and the path id becomes 0. The record
        // keeps its size, so the data behind it stays where the layout expects it. For example,
        // (file 2, path 15) resolved to instance 840 becomes (840, 0), and without resolving it
        // becomes (0, 0).
        StoreValue<int32_t>(at, instanceID, walk.swap);
        std::memset(at + 4, 0, size_t(pathSize));
        position += size_t(4 + pathSize);
    }
    else if (child)
    {
        // A structure's fields lie one after another in child order; any padding comes from a
        // field's own alignment flag.
        for (; child; child = child.Next())
            if (!RewriteNode(child, walk, position, depth + 1))
                return false;
    }
    else
    {
        // A leaf must state a positive size. A zero or negative one gives no way to know where the
        // next field starts, so the walk ends as a mismatch.
        if (record.m_ByteSize <= 0 || size_t(record.m_ByteSize) > walk.size - position)
            return false;
        position += size_t(record.m_ByteSize);
    }
    if ((record.m_MetaFlags & kMetaAlignAfter) != 0)
    {
        // Rounds up to the next multiple of 4: 5, 6 and 7 become 8, and 8 stays 8. The position
        // counts from the start of the buffer, which is why KeepScriptFields places the data at
        // its file offset modulo 4.
        const size_t aligned = (position + 3) & ~size_t(3);
        if (aligned > walk.size)
            return false;
        position = aligned;
    }
    return true;
}

// Rewrites the pointers of the kept data along its layout; false when the layout does not
// describe the data exactly.
bool RewritePointers(CilBehaviourKeptFields& kept, bool resolve)
{
    // Pointers are rewritten in place, so after a false result some of them may already be
    // changed. Both callers then give the data up and do not read it.
    const Walk walk{kept.bytes.data(), kept.bytes.size(), (kept.flags & kSwapEndianess) != 0, resolve};
    size_t position = kept.start;
    return RewriteNode(kept.tree.Root(), walk, position, 0) && position == kept.bytes.size();
}
} // namespace CilBehaviourKeptPointers

// The update calls start at the empty table rather than at null, because RunUpdateSlot and
// RefreshPassCalls index them without a test.
CilBehaviour::CilBehaviour(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_UpdateCalls(kNoUpdateCalls)
{
}

CilBehaviour::~CilBehaviour()
{
    // Relies on CleanupBeforeDestroy for the script cache, the list nodes and the audio filter,
    // which are not given up here. What remains is the data kept from a read, the pending
    // references under this id and the GUI state.
    DropKeptScriptFields();
    DiscardPendingScriptReferences(GetInstanceID());
    if (m_GUIState != nullptr)
    {
        // Destroyed from its own OnGUI: the running call still writes the id list.
        if (m_GUIState->calls > 0)
            m_GUIState->orphaned = true;
        else
            SK_DELETE(m_GUIState, kMemCil);
        m_GUIState = nullptr;
    }
}

void CilBehaviour::StopAllCoroutines()
{
    StopAllCoroutinesOfBehaviour(*this);
}

void CilBehaviour::LeaveLists()
{
    // AddToManager links just the nodes whose methods the script has, but all five are unlinked
    // without asking which. Unlinking therefore also happens on nodes that are in no list.
    m_UpdateNode.Unlink();
    m_FixedUpdateNode.Unlink();
    m_LateUpdateNode.Unlink();
    m_GUINode.Unlink();
    m_RenderObjectNode.Unlink();
}

void CilBehaviour::CleanupBeforeDestroy()
{
    // Coroutines started after the deactivation stopped the others (in OnDisable or OnDestroy)
    // would otherwise keep this behaviour as their owner after it is freed.
    m_BeingDestroyed = true;
    StopAllCoroutines();
    LeaveLists();
    if (m_AudioFilter != 0)
    {
        // The audio service may already be gone at this point; the handle is cleared either way,
        // so it cannot be released twice.
        if (IAudioBehaviourFilters* audio = GetEngineServices().audioBehaviourFilters)
            audio->ReleaseFilter(m_AudioFilter);
        m_AudioFilter = 0;
    }
    SetScriptCache(nullptr);
    m_Methods = nullptr;
    RefreshUpdateCalls();
    Super::CleanupBeforeDestroy();
}

void CilBehaviour::SetScriptCache(const CilScriptCache* cache)
{
    if (cache == m_ScriptCache)
        return;
    // The behaviour holds one reference to its cache. The new cache is retained before the old one
    // is released, and passing null just gives the reference up. The cast is needed because the
    // behaviour otherwise sees the cache as read-only.
    if (cache != nullptr)
        const_cast<CilScriptCache*>(cache)->Retain();
    const CilScriptCache* old = m_ScriptCache;
    m_ScriptCache = cache;
    // m_UpdateCalls may still point into the old cache. It is moved to the new cache or to the
    // empty table before the release, which may free the memory it pointed to.
    RefreshUpdateCalls();
    if (old != nullptr)
        const_cast<CilScriptCache*>(old)->Release();
}

void CilBehaviour::RefreshUpdateCalls()
{
    // Direct calls are used only when a cache and its methods are bound and Start has been called.
    // Until then the empty table sends the first update through CallUpdateMethod, which runs Start
    // first. Code that changes one of the three has to call this again.
    m_UpdateCalls = m_ScriptCache != nullptr && m_Methods != nullptr && m_StartCalled
                        ? m_ScriptCache->updateCalls
                        : kNoUpdateCalls;
    RefreshPassCalls();
}

// A node carries its slot's direct call exactly when RunUpdateSlot would make it: a linked node's
// behaviour is added to its manager (leaving the manager unlinks the nodes before any script runs).
void CilBehaviour::RefreshPassCalls()
{
    QorvObject* instance = GetCachedScriptingObject();
    const struct
    {
        PassNode& node;
        int32_t slot;
    } passes[] = {{m_UpdateNode, kScriptSlotUpdate},
                  {m_FixedUpdateNode, kScriptSlotFixedUpdate},
                  {m_LateUpdateNode, kScriptSlotLateUpdate}};
    for (const auto& pass : passes)
    {
        const ScriptingDirectCall& call = m_UpdateCalls[pass.slot];
        // The node stores the code, the wrapper and the instance id, so a pass can make the call
        // from the node's own data. If the code or the wrapper is missing, the node is cleared and
        // the pass takes the ordinary route.
        if (call.code != nullptr && instance != nullptr)
            pass.node.SetDirectCall(call.code, instance, call.method, GetInstanceID());
        else
            pass.node.ClearDirectCall();
    }
}

void CilBehaviour::SetCachedScriptingObject(QorvObject* wrapper)
{
    Behaviour::SetCachedScriptingObject(wrapper);
    // The nodes hold the wrapper inside their direct calls. Without this refresh, a pass would go
    // on calling the method on the previous managed object.
    RefreshPassCalls();
}

const char* CilBehaviour::GetName() const
{
    // An attached behaviour shares the name of its game object. One without a game object, such as
    // a scriptable object, has its own stored m_Name; SetName makes the same choice.
    if (GetGameObjectPtr() != nullptr)
        return Super::GetName();
    return m_Name.c_str();
}

void CilBehaviour::SetName(const char* name)
{
    if (GetGameObjectPtr() != nullptr)
    {
        Super::SetName(name);
        return;
    }
    // A null name is stored as an empty string, since assigning a null character pointer to a
    // string is not allowed.
    m_Name = name != nullptr ? name : "";
}

void CilBehaviour::ResetDefaults()
{
    Super::ResetDefaults();
    QorvObject* instance = GetCachedScriptingObject();
    // The script's Reset runs only while the world is not playing, and only when a managed
    // instance exists to call it on.
    if (instance == nullptr || IsWorldPlaying())
        return;
    const QorvMethod* reset = qorv::vm::Class::GetMethodFromName(instance->klass, "Reset", 0);
    // The method is invoked on the instance, so a static method that happens to be named Reset is
    // passed over.
    if (reset == nullptr || !qorv::vm::Method::IsInstance(reset))
        return;
    QorvException* exception = nullptr;
    qorv::vm::Runtime::Invoke(reset, instance, nullptr, &exception);
    // This call goes straight to the runtime and not through ScriptingInvocation, so the exception
    // has to be logged here or it would be lost.
    if (exception != nullptr)
    {
        LogManagedException(exception);
        Scripting::AbortIfAbortOnScriptException(exception);
    }
}

int32_t CilBehaviour::GetScriptType() const
{
    // A behaviour without a script reports the unusable kind, so the comparisons with the
    // scriptable kinds in AwakeFromLoad and WillDestroyComponent are false for it.
    return m_ScriptCache != nullptr ? m_ScriptCache->scriptType : kCilScriptTypeUnusable;
}

int32_t CilBehaviour::GetScriptExecutionOrder() const
{
    return m_ScriptCache != nullptr ? m_ScriptCache->executionOrder : 0;
}

QorvClass* CilBehaviour::GetClass() const
{
    return m_ScriptCache != nullptr ? m_ScriptCache->klass : nullptr;
}

EngineString CilBehaviour::GetScriptFullClassName() const
{
    {
        // The lock covers both the lookup and the use of the script object. The name is copied
        // into the return value before the lock is released.
        ObjectCreationLock lock;
        if (Object* object = Object::IDToPointer(m_Script.GetInstanceID());
            object != nullptr && object->Is<CilScript>())
            return static_cast<CilScript*>(object)->GetScriptFullClassName();
    }
    EngineString name(kMemTempAlloc);
    // Without a script object the name is built from the bound class: namespace Game and class
    // Door give "Game.Door", and a class without a namespace gives just "Door". With no class
    // either, the result is empty.
    if (QorvClass* klass = GetClass())
    {
        const char* space = qorv::vm::Class::GetNamespace(klass);
        if (space != nullptr && space[0] != '\0')
        {
            name = space;
            name += ".";
        }
        name += qorv::vm::Class::GetName(klass);
    }
    return name;
}

// --- Calls -----------------------------------------------------------------------------------------

bool CilBehaviour::CallMethodIfArgsMatch(ScriptingMethodRef method)
{
    QorvObject* instance = GetCachedScriptingObject();
    // Having nothing to call counts as success: false is returned only when the script threw.
    // CallAwake relies on this, as it disables the behaviour on false and must not do so for a
    // script that has no Awake.
    if (method.IsNull() || instance == nullptr)
        return true;
    ScriptingInvocation invocation(instance, ScriptingMethodHandle{method.method, method.tag});
    invocation.objectInstanceIDContextForException = GetInstanceID();
    invocation.AdjustArgumentCount();
    QorvException* exception = nullptr;
    invocation.InvokeIfArgumentCountMatches(&exception);
    return exception == nullptr;
}

bool CilBehaviour::CallMethodByName(const char* name)
{
    QorvClass* klass = GetClass();
    if (klass == nullptr || GetCachedScriptingObject() == nullptr)
        return false;
    const ScriptingMethodHandle handle = Scripting::FindMethod(
        klass, name, 0, Scripting::kSearchInstanceOnly | Scripting::kSearchNoParameters);
    if (handle.method == nullptr)
        return false;
    // The result says that a method was found, not that it succeeded: an exception thrown inside
    // it still gives true. The search takes instance methods without parameters, so an overload
    // with parameters does not count as found.
    CallMethodIfArgsMatch(ScriptingMethodRef{handle.method, handle.flags});
    return true;
}

QorvObject* CilBehaviour::CallMethodOrCoroutine(ScriptingMethodRef method)
{
    QorvObject* instance = GetCachedScriptingObject();
    if (method.IsNull() || instance == nullptr)
        return nullptr;
    // The id is read before the call, because the object may be freed when the call returns.
    // Looking the id up and comparing the pointer then needs no access to the object.
    const int32_t instanceID = GetInstanceID();
    ScriptingInvocation invocation(instance, ScriptingMethodHandle{method.method, method.tag});
    invocation.objectInstanceIDContextForException = instanceID;
    QorvException* exception = nullptr;
    QorvObject* result = invocation.InvokeIfArgumentCountMatches(&exception);
    // The method may have destroyed this behaviour.
    if (exception == nullptr && result != nullptr && Object::IDToPointer(instanceID) == this)
        TryCreateCoroutine(*this, ScriptingMethodHandle{method.method, method.tag}, result);
    // The result is returned even when the behaviour was destroyed by the call; in that case no
    // coroutine was created for it.
    return result;
}

void CilBehaviour::CallStart()
{
    if (m_StartCalled)
        return;
    // The flag is set before any script code runs. If Main or Start leads back here, for example
    // by triggering a GUI or render call, the nested call returns at once and Start does not run
    // again.
    m_StartCalled = true;
    // From now on RunUpdateSlot may use the direct calls, which were held back while Start was
    // outstanding.
    RefreshUpdateCalls();
    const int32_t instanceID = GetInstanceID();
    CallMethodOrCoroutine(Method(kScriptSlotMainCoroutine));
    // Main runs before Start and may destroy the behaviour; the method for Start is read from the
    // behaviour's table, so it must still exist.
    if (Object::IDToPointer(instanceID) != this)
        return;
    CallMethodOrCoroutine(Method(kScriptSlotStartCoroutine));
}

void CilBehaviour::CallAwake()
{
    // Set first, so Awake is tried once even if it throws or leads back to AddToManager.
    m_AwakeCalled = true;
    const int32_t instanceID = GetInstanceID();
    CallMethodIfArgsMatch(Method(kScriptSlotInternalAwake));
    if (Object::IDToPointer(instanceID) != this)
        return;
    // Only an exception from Awake itself disables the behaviour; the result of the internal awake
    // before it is ignored. A behaviour that Awake destroyed is left alone.
    const bool ok = CallMethodIfArgsMatch(Method(kScriptSlotAwake));
    if (!ok && Object::IDToPointer(instanceID) == this && InstanceAlive())
        SetEnabled(false);
}

void CilBehaviour::CallUpdateMethod(int32_t slot)
{
    if (IsStateMachine() || !InstanceAlive())
        return;
    const int32_t instanceID = GetInstanceID();
    // Start runs script code only once; the behaviour is looked up again only after it ran.
    if (!m_StartCalled)
    {
        // Updates are the latest point for Start: the delayed call queued by AddToManager may not
        // have run yet. If Start destroyed the behaviour or removed its instance, there is nothing
        // left to update.
        CallStart();
        if (Object::IDToPointer(instanceID) != this || !InstanceAlive())
            return;
    }
    // The method and the game object are read after Start, which may have bound another script or
    // deactivated the object.
    const ScriptingMethodRef method = Method(slot);
    GameObject* gameObject = GetGameObjectPtr();
    if (method.IsNull() || gameObject == nullptr || !gameObject->IsActive())
        return;
    QorvException* exception = nullptr;
    Scripting::InvokeWithoutArguments(
        GetCachedScriptingObject(), ScriptingMethodHandle{method.method, method.tag}, instanceID, &exception);
}

// What CallUpdateMethod does, with the checks a pass repeats for every behaviour reduced to what
// can change between two passes. The direct call stands for the state-machine, bound-methods,
// Start and method checks: the calls are the empty ones unless they pass. The game object's
// active state is read off the behaviour itself: an added behaviour is enabled on an existing,
// active game object (Behaviour.h), and disabling or deactivating takes it out of the pass's list
// before any script runs again, so a behaviour that an earlier call of the pass disabled,
// deactivated or destroyed is not reached at all. The call skips the runtime's invoke (its
// exception frame and code check, the invoker). Anything else goes the long way.
[[gnu::always_inline]] inline void CilBehaviour::RunUpdateSlot(int32_t slot)
{
    const ScriptingDirectCall call = m_UpdateCalls[slot];
    QorvObject* instance = GetCachedScriptingObject();
    if (call.code == nullptr || instance == nullptr || !IsAddedToManager()) [[unlikely]]
    {
        CallUpdateMethod(slot);
        return;
    }
    // The call may destroy this behaviour: the log names the id read before it.
    const int32_t instanceID = GetInstanceID();
    // The direct call has no invocation around it to catch a script's exception. Without this
    // handler the exception would leave the whole pass, and the behaviours after this one would
    // miss their update.
    try
    {
        call.code(instance, call.method);
    }
    catch (const QorvExceptionWrapper& wrapper)
    {
        Scripting::ReportEscapedException(wrapper.ex, instanceID);
    }
}

void CilBehaviour::Update()
{
    RunUpdateSlot(kScriptSlotUpdate);
}

void CilBehaviour::PassUpdate(Behaviour& behaviour)
{
    // A static counterpart of Update that runs the same slot. The cast is unchecked, so the
    // function must be given a CilBehaviour; the same holds for the two passes below.
    static_cast<CilBehaviour&>(behaviour).RunUpdateSlot(kScriptSlotUpdate);
}

void CilBehaviour::PassFixedUpdate(Behaviour& behaviour)
{
    static_cast<CilBehaviour&>(behaviour).RunUpdateSlot(kScriptSlotFixedUpdate);
}

void CilBehaviour::PassLateUpdate(Behaviour& behaviour)
{
    static_cast<CilBehaviour&>(behaviour).RunUpdateSlot(kScriptSlotLateUpdate);
}

void CilBehaviour::FixedUpdate()
{
    RunUpdateSlot(kScriptSlotFixedUpdate);
}

void CilBehaviour::LateUpdate()
{
    RunUpdateSlot(kScriptSlotLateUpdate);
}

// --- Managers --------------------------------------------------------------------------------------

void CilBehaviour::AddImageFilter()
{
    ICameraBehaviours* cameras = GetEngineServices().cameraBehaviours;
    GameObject* gameObject = GetGameObjectPtr();
    const ScriptingMethodRef method = Method(kScriptSlotOnRenderImage);
    if (cameras == nullptr || gameObject == nullptr || method.IsNull())
        return;
    // The method's attributes choose the filter's stage and whether it leaves the HDR range.
    const CoreScriptingClasses* core = GetCoreScriptingClasses();
    const auto has = [&](QorvClass* attribute)
    { return attribute != nullptr && qorv::vm::Method::HasAttribute(method.method, attribute); };
    const bool transformsToLDR = core != nullptr && has(core->imageEffectTransformsToLDR);
    const bool opaque = core != nullptr && has(core->imageEffectOpaque);
    cameras->AddImageFilter(*gameObject, *this, &RenderImageFilter, transformsToLDR, opaque);
}

void CilBehaviour::SetAudioFilterBypass(bool bypass)
{
    IAudioBehaviourFilters* audio = GetEngineServices().audioBehaviourFilters;
    if (audio == nullptr || Method(kScriptSlotOnAudioFilterRead).IsNull())
        return;
    // A filter is created only when it is to be heard: bypassing one that does not exist does
    // nothing, and an inactive game object gets none. Disabling the behaviour later bypasses the
    // filter but keeps it, and CleanupBeforeDestroy releases it.
    if (m_AudioFilter == 0)
    {
        GameObject* gameObject = GetGameObjectPtr();
        if (bypass || gameObject == nullptr || !gameObject->IsActive())
            return;
        m_AudioFilter = audio->CreateFilter(*this);
        if (m_AudioFilter == 0)
            return;
    }
    audio->SetBypass(m_AudioFilter, bypass);
}

int32_t CilBehaviour::GetOrCreateAudioFilterHandle()
{
    IAudioBehaviourFilters* audio = GetEngineServices().audioBehaviourFilters;
    // Returns the existing handle, or 0 when there is no audio service or the script has no filter
    // method. Unlike SetAudioFilterBypass, it leaves the bypass state of a new filter untouched.
    if (m_AudioFilter != 0 || audio == nullptr || Method(kScriptSlotOnAudioFilterRead).IsNull())
        return m_AudioFilter;
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
        return 0;
    m_AudioFilter = audio->CreateFilter(*this);
    return m_AudioFilter;
}

void CilBehaviour::AddToManager()
{
    if (!InstanceAlive() || m_ScriptCache == nullptr || IsStateMachine())
        return;
    const int32_t instanceID = GetInstanceID();
    // A script with Main or Start gets a delayed call, so that Start also runs for a script
    // without update methods. Whichever comes first, this call or an update, runs Start; the other
    // finds the flag set.
    if (!m_StartCalled &&
        (!Method(kScriptSlotStartCoroutine).IsNull() || !Method(kScriptSlotMainCoroutine).IsNull()))
    {
        if (DelayedCallManager* delayed = GetDelayedCallManagerPtr())
            delayed->CallDelayed(&DelayedStart, instanceID, kStartDelay, nullptr, 0.0f, nullptr,
                                 kStartCallModes);
    }
    const int32_t order = GetScriptExecutionOrder();
    // The behaviour joins the lists before Awake and OnEnable run. If one of them disables it,
    // RemoveFromManager finds the nodes already linked and takes them out; linking afterwards
    // could leave a disabled behaviour in a pass.
    if (GetBehaviourManagerPtr() != nullptr)
    {
        // Only passes for which the script has a method are joined, so a script without
        // FixedUpdate costs nothing in the fixed pass.
        if (!Method(kScriptSlotUpdate).IsNull())
            GetBehaviourManager().AddBehaviour(m_UpdateNode, order);
        if (!Method(kScriptSlotFixedUpdate).IsNull())
            GetFixedBehaviourManager().AddBehaviour(m_FixedUpdateNode, order);
        if (!Method(kScriptSlotLateUpdate).IsNull())
            GetLateBehaviourManager().AddBehaviour(m_LateUpdateNode, order);
    }
    if (!Method(kScriptSlotOnRenderObject).IsNull())
    {
        if (ICameraBehaviours* cameras = GetEngineServices().cameraBehaviours)
            cameras->AddRenderObject(m_RenderObjectNode, [](Behaviour& behaviour)
                                     { static_cast<CilBehaviour&>(behaviour).RenderObject(); });
    }
    if (!Method(kScriptSlotOnGUI).IsNull())
    {
        if (IIMGUIBehaviours* imgui = GetIMGUI())
        {
            m_GUIOwnerID = imgui->GetGUIOwnerID(GetClass());
            imgui->AddGUIBehaviour(m_GUINode, m_GUIOwnerID);
        }
        else
        {
            ConsolePrintf("%s", kGUIStrippedMessage);
        }
    }
    // Awake runs once in the behaviour's life, while OnEnable below runs each time it is added
    // again.
    if (!m_AwakeCalled)
    {
        CallAwake();
        // Awake may destroy or disable the behaviour, and an exception in it disables it too.
        // OnEnable must then not run, and no filters may be added.
        if (Object::IDToPointer(instanceID) != this || !InstanceAlive() || !GetEnabled())
            return;
    }
    GameObject* gameObject = GetGameObjectPtr();
    const ScriptingMethodRef onEnable = Method(kScriptSlotOnEnable);
    if (!onEnable.IsNull() && gameObject != nullptr && gameObject->IsActive())
    {
        CallMethodIfArgsMatch(onEnable);
        if (Object::IDToPointer(instanceID) != this || !InstanceAlive() || !GetEnabled())
            return;
    }
    // Filters come last, after the checks that follow OnEnable. A behaviour that switched itself
    // off there returns above and leaves no image filter on the game object.
    AddImageFilter();
    SetAudioFilterBypass(false);
}

void CilBehaviour::RemoveFromManager()
{
    // Unlinking comes before OnDisable, so the lists no longer lead to the behaviour while its
    // script code runs or if that code destroys it.
    LeaveLists();
    GameObject* gameObject = GetGameObjectPtr();
    if (InstanceAlive() && gameObject != nullptr && !Method(kScriptSlotOnRenderImage).IsNull())
    {
        if (ICameraBehaviours* cameras = GetEngineServices().cameraBehaviours)
            cameras->RemoveImageFilter(*gameObject, *this);
    }
    if (IsStateMachine() || !InstanceAlive())
        return;
    const int32_t instanceID = GetInstanceID();
    // OnDisable is the counterpart of calls that follow Awake, so a behaviour that has not been
    // woken does not get it.
    if (m_AwakeCalled)
    {
        CallMethodIfArgsMatch(Method(kScriptSlotOnDisable));
        if (Object::IDToPointer(instanceID) != this || !InstanceAlive())
            return;
        CallMethodIfArgsMatch(Method(kScriptSlotOnDisableInternal));
        if (Object::IDToPointer(instanceID) != this || !InstanceAlive())
            return;
    }
    if (!Method(kScriptSlotStartCoroutine).IsNull() || !Method(kScriptSlotMainCoroutine).IsNull())
    {
        // A Start that has not run yet must not fire while the behaviour is disabled. AddToManager
        // queues it again on the next enabling, as m_StartCalled is still false.
        if (DelayedCallManager* delayed = GetDelayedCallManagerPtr())
            delayed->CancelCallDelayed(instanceID, &DelayedStart, nullptr, nullptr);
    }
    SetAudioFilterBypass(true);
}

bool CilBehaviour::DoGUI(int32_t useLayout, int32_t skinMode, int32_t display)
{
    const ScriptingMethodRef onGUI = Method(kScriptSlotOnGUI);
    IIMGUIBehaviours* imgui = GetIMGUI();
    if (!InstanceAlive() || onGUI.IsNull() || imgui == nullptr)
        return false;
    const int32_t instanceID = GetInstanceID();
    // OnGUI may be the first call a script gets, so Start is made up for here, and the behaviour
    // is checked again afterwards.
    CallStart();
    if (Object::IDToPointer(instanceID) != this || !InstanceAlive())
        return false;
    GetGUIIDList();
    // OnGUI may destroy this behaviour; the state outlives it until the call is over.
    CilBehaviourGUIState* state = m_GUIState;
    // Counts the OnGUI calls in progress, since one may be nested in another. While the count is
    // above zero the destructor does not free the state but marks it as orphaned.
    ++state->calls;
    const bool used = imgui->DoGUI(*this, onGUI, *state, instanceID, display, useLayout, skinMode);
    // Works on the local pointer, because the behaviour may no longer exist. The outermost call
    // brings the count back to 0 and, if the behaviour was destroyed meanwhile, frees the state in
    // its place. With two nested calls the count goes 2, 1, 0 and the state is freed once.
    if (--state->calls == 0 && state->orphaned)
        SK_DELETE(state, kMemCil);
    return used;
}

GUIIDList& CilBehaviour::GetGUIIDList()
{
    // The state is made on first use, so scripts that draw no GUI do not pay for it. The reference
    // belongs to the behaviour and ends with its GUI state.
    if (m_GUIState == nullptr)
        m_GUIState = SK_NEW(CilBehaviourGUIState, kMemCil)();
    return m_GUIState->idList;
}

void CilBehaviour::RenderObject()
{
    if (IsStateMachine() || !InstanceAlive())
        return;
    const int32_t instanceID = GetInstanceID();
    CallStart();
    if (Object::IDToPointer(instanceID) != this || !InstanceAlive())
        return;
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr && gameObject->IsActive())
        CallMethodIfArgsMatch(Method(kScriptSlotOnRenderObject));
}

void CilBehaviour::WillDestroyComponent()
{
    // A script may ask for the destruction again from its own OnDisable or OnDestroy. The flag set
    // below turns the nested request into an error, so the sequence does not run twice.
    if (m_BeingDestroyed)
    {
        SK_LOG_ERROR_OBJ(kDestroyImmediateError, GetInstanceID());
        return;
    }
    m_BeingDestroyed = true;
    // A behaviour that was not woken gets no OnDestroy, as its script has not seen Awake either.
    if (!InstanceAlive() || !m_AwakeCalled)
        return;
    const int32_t instanceID = GetInstanceID();
    const int32_t kind = GetScriptType();
    // These two kinds do not hang on a game object, and AwakeFromLoad is what calls their
    // OnEnable. The matching OnDisable is therefore called here, whereas attached behaviours get
    // theirs from RemoveFromManager.
    if (kind == kScriptKindScriptableObject || kind == 2)
    {
        CallMethodIfArgsMatch(Method(kScriptSlotOnDisable));
        if (Object::IDToPointer(instanceID) != this || !InstanceAlive())
            return;
        CallMethodIfArgsMatch(Method(kScriptSlotOnDisableInternal));
        if (Object::IDToPointer(instanceID) != this || !InstanceAlive())
            return;
    }
    // OnDestroy may destroy this behaviour itself (the nested pre-destroy is refused above); nothing
    // here touches it afterwards.
    CallMethodIfArgsMatch(Method(kScriptSlotOnDestroy));
}

void CilBehaviour::Deactivate(int32_t mode)
{
    // Coroutines stop before the base class deactivates the behaviour. Those that OnDisable or
    // OnDestroy starts after this are stopped by CleanupBeforeDestroy.
    StopAllCoroutines();
    Super::Deactivate(mode);
}

uint32_t CilBehaviour::GetSupportedMessages()
{
    if (!InstanceAlive() || m_ScriptCache == nullptr)
        return 0;
    MessageHandler& handler = GetMessageHandler();
    auto has = [&](const char* name)
    {
        // A name that the message handler does not know gives a negative id. It must be refused
        // before the sum, which would otherwise land on one of the fixed slots.
        const int32_t id = handler.FindMessageID(name);
        return id >= 0 && !m_ScriptCache->GetMethod(kFirstMessageSlot + id).IsNull();
    };
    // Related messages can share a bit: 3D Enter and Exit both set bit 1 while Stay has bit 0, and
    // the three 2D collision messages share bit 8. A script with OnCollisionEnter and
    // OnTriggerStay gives 0x2 + 0x200 = 0x202.
    uint32_t mask = 0;
    if (has("OnCollisionStay"))
        mask |= 1u << 0;
    if (has("OnCollisionEnter") || has("OnCollisionExit"))
        mask |= 1u << 1;
    if (has("OnWillRenderObject"))
        mask |= 1u << 4;
    if (has("OnAnimatorMove"))
        mask |= 1u << 6;
    if (has("OnAnimatorIK"))
        mask |= 1u << 7;
    if (has("OnCollisionEnter2D") || has("OnCollisionExit2D") || has("OnCollisionStay2D"))
        mask |= 1u << 8;
    if (has("OnTriggerStay"))
        mask |= 1u << 9;
    return mask;
}

bool CilBehaviour::BindScriptAfterRead()
{
    // True means that a binding was attempted, so a constructor may have run and the caller must
    // check that the behaviour still exists. False means that it was bound already, names no
    // script, or that its script is not available.
    if (m_ScriptCache != nullptr || m_Script.IsNull())
        return false;
    if (CilScript* script = m_Script.Dereference())
    {
        // The script may have been read but not woken yet, in which case its class is resolved
        // now.
        if (script->GetScriptCache() == nullptr)
            script->Rebuild();
        // Binding drops what the read kept: it is taken first and given to the new instance.
        CilBehaviourKeptFields* kept = std::exchange(m_KeptFields, nullptr);
        const LiveObject<CilBehaviour> self(*this);
        RebuildCilInstance(script->GetClass(), script, nullptr);
        if (kept != nullptr)
        {
            // The fields are applied only if the behaviour survived its script's constructor and
            // has an instance. The kept data is freed in either case, as this function took
            // ownership of it.
            if (self.IsAlive() && InstanceAlive())
                ApplyKeptScriptFields(*kept);
            SK_DELETE(kept, kMemCil);
        }
        return true;
    }
    WarnMissingScript();
    return false;
}

void CilBehaviour::KeepScriptFields(CachedReader& cache, const TypeTree* storedTree, uint32_t flags)
{
    DropKeptScriptFields();
    const size_t begin = cache.GetRangeBegin();
    const size_t end = cache.GetRangeEnd();
    // A script without serialized fields leaves an empty range, and then nothing is kept.
    if (end <= begin || cache.IsOutOfBounds())
        return;
    CilBehaviourKeptFields* kept = SK_NEW(CilBehaviourKeptFields, kMemCil)();
    // Keeps the data's offset modulo 4. An object whose data begins at file offset 1030 gets start
    // 2, so a field padded to a multiple of 4 in the file is found at the same place here.
    kept->start = begin & 3;
    kept->bytes.resize_initialized(kept->start + (end - begin), 0);
    cache.ReadAt(kept->bytes.data() + kept->start, begin, end - begin);
    kept->flags = flags & ~uint32_t(kPersistentPointersInFileForm);
    kept->hasTree = storedTree != nullptr;
    const bool fileForm = (flags & kPersistentPointersInFileForm) != 0;
    bool ok = !cache.IsOutOfBounds();
    if (ok && storedTree != nullptr)
        kept->tree = *storedTree;
    // The file and the ids of its objects are known while it is read: its pointers are resolved
    // now. Without a stored layout they are found only once the class is bound, too late for that.
    if (ok && fileForm && storedTree != nullptr)
        ok = CilBehaviourKeptPointers::RewritePointers(*kept, true);
    // Pointers are ready if they were not in file form, or if the stored layout allowed resolving
    // them just now. Otherwise ApplyKeptScriptFields still has to clear them.
    kept->pointersAreIDs = !fileForm || storedTree != nullptr;
    // Data that could not be read, or whose layout does not fit it, is given up here. The script's
    // fields then keep the values that the constructor gives them.
    if (!ok)
    {
        SK_DELETE(kept, kMemCil);
        return;
    }
    m_KeptFields = kept;
}

void CilBehaviour::DropKeptScriptFields()
{
    if (m_KeptFields != nullptr)
        SK_DELETE(m_KeptFields, kMemCil);
    m_KeptFields = nullptr;
}

void CilBehaviour::ApplyKeptScriptFields(CilBehaviourKeptFields& kept)
{
    QorvObject* instance = GetCachedScriptingObject();
    if (instance == nullptr || m_ScriptCache == nullptr)
        return;
    if (!kept.hasTree)
    {
        // The stored layout is the bound class's.
        GenerateTypeTree(*this, kept.tree, kPersistentPointersInFileForm);
        kept.hasTree = true;
    }
    if (!kept.pointersAreIDs)
    {
        kept.pointersAreIDs = true;
        // The file that the pointers refer to is no longer the active one, so they cannot be
        // resolved and become none. The walk also tells whether the class's layout fits the bytes
        // exactly, and the fields are not read if it does not.
        if (!CilBehaviourKeptPointers::RewritePointers(kept, false))
        {
            const EngineString name = GetScriptFullClassName();
            const std::string text = FormatText(
                "The stored fields of the script behaviour '%s' do not match its class: they are not read.",
                name.c_str());
            SK_LOG_ERROR_OBJ(text.c_str(), GetInstanceID());
            return;
        }
    }
    // The reader gets the whole buffer and starts at kept.start, so alignment counts from the same
    // offset as in the pointer walk.
    MemoryCacheReader source(kept.bytes.data(), kept.bytes.size());
    TypeTreeConvertingReader reader(kept.tree, kept.flags, GetMemoryLabel());
    reader.InitRead(source, kept.start, kept.bytes.size() - kept.start);
    reader.BeginTransfer("Base", GetTypeString(), nullptr);
    {
        // References to script behaviours not bound yet are stored when this one wakes.
        const PendingScriptReferenceScope pending(GetInstanceID());
        TransferScriptObject(reader, instance, m_ScriptCache->klass, m_ScriptCache);
    }
    reader.EndTransfer();
    reader.End();
}

void CilBehaviour::AwakeFromLoad(int32_t mode)
{
    // Binding and resolving references can run constructors, which may destroy this behaviour. The
    // id is taken first and checked after each step.
    const int32_t instanceID = GetInstanceID();
    // A behaviour read away from the main thread, or before its script resolved its class, is
    // bound now.
    if (BindScriptAfterRead() && Object::IDToPointer(instanceID) != this)
        return;
    // References to script behaviours read after this one in the same load; binding their
    // scripts runs their constructors.
    if (ResolvePendingScriptReferences(instanceID) && Object::IDToPointer(instanceID) != this)
        return;
    // With no managed instance there are no script methods to call, and only the base class is
    // woken.
    if (!InstanceAlive())
    {
        Super::AwakeFromLoad(mode);
        return;
    }
    GameObject* gameObject = GetGameObjectPtr();
    const bool active = gameObject != nullptr && gameObject->IsActive();
    const bool stateMachine = IsStateMachine();
    if ((mode & 0x10) != 0 && active && !stateMachine)
    {
        CallMethodIfArgsMatch(Method(kScriptSlotOnDidApplyAnimationProperties));
        if (Object::IDToPointer(instanceID) != this)
            return;
    }
    // An enabled, active behaviour is left to the base class. Its Awake and OnEnable belong to
    // AddToManager, and calling them here as well would give the script OnEnable twice.
    if (!stateMachine && GetEnabled() && active)
    {
        Super::AwakeFromLoad(mode);
        return;
    }
    const int32_t kind = GetScriptType();
    // An attached behaviour that is disabled on an active game object still gets Awake, but no
    // OnEnable. On an inactive game object Awake waits.
    const bool wakeAttached = !stateMachine && !m_AwakeCalled && active;
    const bool wakeScriptable =
        !m_AwakeCalled && !stateMachine && (kind == kScriptKindScriptableObject || kind == 2);
    // A state machine behaviour that is persistent wakes only if its class is shared between
    // animators; one that is not persistent wakes regardless of sharing. In both cases it must be
    // enabled.
    const bool wakeStateMachine = stateMachine && !m_AwakeCalled && GetEnabled() &&
                                  (m_ScriptCache->sharedBetweenAnimators || !IsPersistent());
    if (wakeAttached || wakeScriptable || wakeStateMachine)
    {
        CallAwake();
        if (Object::IDToPointer(instanceID) != this || !InstanceAlive())
            return;
        // AddToManager returns early for state machine behaviours, and scriptable objects have no
        // active game object to be enabled on. Their OnEnable is therefore called directly after
        // Awake.
        if (wakeScriptable || wakeStateMachine)
        {
            CallMethodIfArgsMatch(Method(kScriptSlotOnEnable));
            if (Object::IDToPointer(instanceID) != this || !InstanceAlive())
                return;
        }
    }
    Super::AwakeFromLoad(mode);
}

// --- Script and instance ---------------------------------------------------------------------------

void CilBehaviour::WarnMissingScript() const
{
    // Without a scripting manager no script class is looked up (a tool writing data files names
    // scripts it does not run), so nothing is missing.
    if ((m_ScriptCache != nullptr && m_ScriptCache->klass != nullptr) || !IsWorldPlaying() ||
        GetCilManagerPtr() == nullptr)
        return;
    GameObject* gameObject = GetGameObjectPtr();
    const std::string text =
        FormatText("The referenced script on this Behaviour (Game Object '%s') is missing!",
                   gameObject != nullptr ? gameObject->GetName() : "<null>");
    LogMessage(text.c_str(), 0, __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
}

bool CilBehaviour::CanAssignScript(CilScript* script) const
{
    // Removing the script is allowed in every case. On a game object the scriptable kinds are
    // refused. Without one, the new script has to stay in the current script's family: a
    // scriptable object does not become a behaviour or the reverse, and with no current script any
    // kind is accepted.
    if (script == nullptr)
        return true;
    const int32_t kind = script->GetScriptKind();
    if (GetGameObjectPtr() != nullptr)
        return kind != kScriptKindScriptableObject && kind != 2;
    CilScript* current = m_Script.Dereference();
    if (current == nullptr)
        return true;
    const int32_t currentKind = current->GetScriptKind();
    if (currentKind == kScriptKindScriptableObject || currentKind == 2)
        return kind != kScriptKindBehaviour;
    return kind != kScriptKindScriptableObject && kind != 2;
}

void CilBehaviour::SetScript(CilScript* script, QorvObject* instance)
{
    const int32_t newID = script != nullptr ? script->GetInstanceID() : 0;
    // Setting the script that is already bound keeps the instance and its field values. The same
    // script without a cache does go on, so a behaviour whose class could not be resolved earlier
    // gets another chance.
    if (newID == m_Script.GetInstanceID() && (m_ScriptCache != nullptr || script == nullptr))
    {
        WarnMissingScript();
        return;
    }
    // A refused script is handled like none: the rebuild below still drops the old instance, and
    // the behaviour ends up unbound.
    if (!CanAssignScript(script))
        script = nullptr;
    m_Script = script;
    RebuildCilInstance(script != nullptr ? script->GetClass() : nullptr, script, instance);
}

void CilBehaviour::SetClassAndInstance(QorvClass* klass, QorvObject* instance)
{
    if (klass == nullptr)
    {
        WarnMissingScript();
        return;
    }
    if (CilManager* manager = GetCilManagerPtr())
    {
        // The script object is preferred to the bare class, because it brings the reference in
        // m_Script, the shared cache and the execution order.
        if (CilScript* script = FindScriptByClass(manager->GetScripts(), klass))
        {
            const int32_t kind = script->GetScriptKind();
            const EngineString name = script->GetScriptFullClassName();
            if (!IsValidScriptKind(kind))
            {
                const std::string text = FormatText("Instance of %s couldn't be created. The the script "
                                                    "class needs to derive from ScriptableObject.",
                                                    name.c_str());
                SK_LOG_ERROR_OBJ(text.c_str(), GetInstanceID());
            }
            else if (script->GetClass() == nullptr)
            {
                const std::string text = FormatText(
                    "Instance of %s couldn't be created. All script needs to successfully compile first!",
                    name.c_str());
                SK_LOG_ERROR_OBJ(text.c_str(), GetInstanceID());
            }
            else
            {
                SetScript(script, instance);
                return;
            }
        }
    }
    // Reached when no script object stands for the class, or when the one found was reported as
    // unusable above. The class is then bound directly, and m_Script stays as it was.
    RebuildCilInstance(klass, nullptr, instance);
}

void CilBehaviour::RebuildCilInstance(QorvClass* klass, CilScript* script, QorvObject* instance)
{
    // OnDisable (leaving the managers) and the new instance's constructor are script calls that
    // may destroy this behaviour; the rebuild then stops there.
    // What a read kept belongs to the behaviour before it is bound.
    DropKeptScriptFields();
    const LiveObject<CilBehaviour> self(*this);
    const bool wasAdded = IsAddedToManager();
    if (wasAdded)
    {
        // The behaviour leaves the lists while its old instance and methods are still in place,
        // since OnDisable has to run on the old script.
        RemoveFromManager();
        if (!self.IsAlive())
            return;
    }

    // Drop the old instance: its native pointer no longer leads here.
    if (QorvObject* old = GetCachedScriptingObject())
    {
        // The size check makes sure that the object has room for the native pointer; in a smaller
        // one the write would land in foreign memory. An instance that is being bound again keeps
        // its pointer.
        if (old != instance &&
            qorv::vm::Class::GetInstanceSize(old->klass) >= kNativePointerOffset + sizeof(void*))
            ScriptingWrapper::SetCachedPointer(old, nullptr);
        SetCachedScriptingObject(nullptr);
    }
    m_Methods = nullptr;
    SetScriptCache(nullptr);

    if (klass != nullptr)
    {
        // A script's own cache is shared by the behaviours that use it. Only when it is missing is
        // a cache fetched or made for the class, with execution order 0 if there is no script.
        const CilScriptCache* cache =
            script != nullptr && script->GetScriptCache() != nullptr
                ? script->GetScriptCache()
                : GetOrCreateScriptCache(klass, this, script != nullptr ? script->GetExecutionOrder() : 0);
        SetScriptCache(cache);
    }
    WarnMissingScript();
    if (m_ScriptCache == nullptr || m_ScriptCache->klass == nullptr)
    {
        if (wasAdded)
            AddToManager();
        return;
    }
    const int32_t kind = m_ScriptCache->scriptType;
    if (!IsValidScriptKind(kind) && IsWorldPlaying())
    {
        const EngineString name = GetScriptFullClassName();
        const std::string text = GetScriptKindErrorMessage(kind, name.c_str());
        if (!text.empty())
            LogMessage(text.c_str(), 0, __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
    }
    // A class of an unusable kind, or a scriptable one on a game object, gets no instance. The
    // cache stays set, so the class, kind and order can still be queried.
    if (!IsValidScriptKind(kind) || (kind != kScriptKindBehaviour && GetGameObjectPtr() != nullptr))
    {
        if (wasAdded)
            AddToManager();
        return;
    }
    // The method table lies inside the cache and is valid only while this behaviour holds its
    // reference. That is why m_Methods is cleared before the cache is replaced above.
    m_Methods = m_ScriptCache->methods.data();
    RefreshUpdateCalls();
    QorvClass* scriptClass = m_ScriptCache->klass;
    bool construct = false;
    if (instance == nullptr)
    {
        // This allocates the object without running a constructor. An instance passed in by the
        // caller is taken as it is, and its constructor is not run here.
        instance = qorv::vm::Object::New(scriptClass);
        construct = true;
    }
    if (instance != nullptr)
    {
        // The wrapper and the native object are linked in both directions before the constructor
        // runs, so engine calls made in the constructor already find this behaviour.
        if (qorv::vm::Class::GetInstanceSize(instance->klass) >= kNativePointerOffset + sizeof(void*))
            ScriptingWrapper::SetCachedPointer(instance, this);
        SetCachedScriptingObject(instance);
        if (construct)
        {
            // Only a constructor without parameters that the class itself declares is accepted.
            // One inherited from a base class would leave this class's own fields uninitialised.
            const ScriptingMethodHandle ctor = Scripting::FindMethod(
                scriptClass, ".ctor", 0, Scripting::kSearchInstanceOnly | Scripting::kSearchNoBaseClasses);
            if (ctor.method != nullptr)
            {
                ScriptingInvocation invocation(instance, ctor);
                invocation.objectInstanceIDContextForException = GetInstanceID();
                QorvException* exception = nullptr;
                invocation.Invoke(&exception);
                if (!self.IsAlive())
                    return;
            }
        }
    }
    else if (IsWorldPlaying())
    {
        const EngineString name = GetScriptFullClassName();
        const std::string text =
            FormatText("The script behaviour '%s' could not be instantiated!", name.c_str());
        LogMessage(text.c_str(), 0, __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
    }
    // The game object's supported messages include the script's from now on.
    if (GameObject* gameObject = GetGameObjectPtr())
        gameObject->SetSupportedMessagesDirty();
    // Both tests are needed: the behaviour must have been in the lists before the rebuild, and the
    // constructor must not have disabled it since. Otherwise a disabled behaviour would be linked
    // again.
    if (wasAdded && IsAddedToManager())
        AddToManager();
}

// --- Serialization ---------------------------------------------------------------------------------

template <class TransferFunction> void CilBehaviour::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The id before the transfer shows afterwards whether a remapper has changed the script
    // reference.
    const int32_t scriptBefore = m_Script.GetInstanceID();
    transfer.Transfer(m_Script, "m_Script");
    transfer.Transfer(m_Name, "m_Name", kMetaHidden);
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        // A remapper that wrote a new script id back binds that script (the id changes only then);
        // an id that names no script in memory stays as remapped.
        const int32_t scriptID = m_Script.GetInstanceID();
        Object* object = scriptID != scriptBefore ? Object::IDToPointer(scriptID) : nullptr;
        if (object != nullptr && object->Is<CilScript>() && CurrentThread::IsMainThread())
        {
            // The old id is put back so that SetScript sees a change. With the new id already in
            // m_Script and the old cache still bound, it would take the script for the current one
            // and keep the old class's instance.
            m_Script.SetInstanceID(scriptBefore);
            SetScript(static_cast<CilScript*>(object));
        }
    }
    if constexpr (TransferFunction::IsReading())
    {
        // The managed instance exists before the script's fields arrive when the script is in
        // memory or already read by the load in progress: a script not woken yet has its class
        // resolved here (waking resolves it again to the same cache). Binding touches the
        // scripting manager and the runtime, which belong to the main thread; a behaviour read on
        // the loading thread, or before its script was read, keeps its stored fields and is bound
        // when it wakes (AwakeFromLoad), which gives them to the new instance.
        DropKeptScriptFields();
        if (CurrentThread::IsMainThread())
        {
            Object* object = Object::InstanceIDToPointer(m_Script.GetInstanceID(), true);
            CilScript* script =
                object != nullptr && object->Is<CilScript>() ? static_cast<CilScript*>(object) : nullptr;
            if (script != nullptr && script->GetScriptCache() == nullptr && GetCilManagerPtr() != nullptr)
                script->Rebuild();
            // If the script's cache is the one already bound, the instance stays and the fields
            // are read into it. Reading the same behaviour again therefore does not create a
            // second managed object.
            if (script != nullptr && script->GetScriptCache() != nullptr &&
                script->GetScriptCache() != m_ScriptCache)
                RebuildCilInstance(script->GetClass(), script, nullptr);
        }
    }
    if constexpr (kIsScriptFieldFunctor<TransferFunction>)
    {
        // The script's fields come after the native ones in the stream. They can be transferred
        // only when a managed instance exists, so without one a writer stores just the native
        // part.
        if (QorvObject* instance = GetCachedScriptingObject())
        {
            // The class normally comes from the cache; the instance's own class stands in when a
            // wrapper is set but no cache is bound.
            QorvClass* klass = m_ScriptCache != nullptr ? m_ScriptCache->klass : instance->klass;
            if constexpr (kIsScriptFileReader<TransferFunction>)
            {
                // References to script behaviours not read yet are stored when this one wakes.
                const PendingScriptReferenceScope pending(GetInstanceID());
                TransferScriptObject(transfer, instance, klass, m_ScriptCache);
            }
            else
            {
                TransferScriptObject(transfer, instance, klass, m_ScriptCache);
            }
        }
        else if constexpr (kIsScriptFileReader<TransferFunction>)
        {
            // Without an instance the rest of the object's data belongs to the script and is kept
            // until the script is bound. If no script is named, nothing could take it later, so it
            // is left unread.
            if (!m_Script.IsNull())
            {
                // Streamed data ends here unless the script's fields were written.
                if constexpr (TransferFunction::IsConvertingReader())
                    KeepScriptFields(transfer.GetCachedReader(), &transfer.GetStoredTree(),
                                     transfer.GetFlags());
                else if (transfer.GetCachedReader().GetRemainingBytes() != 0)
                    KeepScriptFields(transfer.GetCachedReader(), nullptr, transfer.GetFlags());
            }
        }
    }
}

SK_IMPLEMENT_OBJECT_SERIALIZE(CilBehaviour)

Object* ProduceCilBehaviour(MemLabelId label, ObjectCreationMode mode)
{
    // The placement delete of LabelNewTag releases the memory under the label if the constructor
    // throws; the exception then reaches the caller.
    return new (LabelNewTag{label, kCilBehaviourAlignment, __FILE__, __LINE__}) CilBehaviour(label, mode);
}

void CilBehaviour::InitializeClass()
{
    // One pair of functions serves all message ids. Which messages a particular script answers is
    // decided by the method slots in its cache.
    GetMessageHandler().RegisterAllMessagesHandler(*GetTypeStatic(), &HandleScriptMessage,
                                                   &CanHandleScriptMessage);
    RegisterAllowedFieldRename("CilBehaviour", "m_EditorClassIdentifier", "m_ScriptingClassIdentifier");
    RegisterAllowedFieldRename("GUISkin", "customStyles", "m_CustomStyles");
}

void BindClonedCilBehaviour(Object& source, Object& clone)
{
    if (!source.Is<CilBehaviour>() || !clone.Is<CilBehaviour>() || &source == &clone)
        return;
    // Gives the clone a managed object of its own for the source's script; the field values are
    // not copied here. The script object is used if its class can be resolved, otherwise the class
    // that the source is bound to. If the source has neither, the clone stays as it is.
    const CilBehaviour& from = static_cast<const CilBehaviour&>(source);
    CilBehaviour& to = static_cast<CilBehaviour&>(clone);
    Object* object = Object::IDToPointer(from.GetScript().GetInstanceID());
    if (object != nullptr && object->Is<CilScript>())
    {
        CilScript* script = static_cast<CilScript*>(object);
        if (script->GetScriptCache() == nullptr && GetCilManagerPtr() != nullptr)
            script->Rebuild();
        if (script->GetClass() != nullptr)
        {
            to.SetScript(script);
            return;
        }
    }
    if (QorvClass* klass = from.GetClass())
        to.SetClassAndInstance(klass);
}

void RegisterClass_CilBehaviour()
{
    TypeRegistrationDesc desc = DescribeObjectClass<CilBehaviour>(
        ClassID::CilBehaviour, false, {&CilBehaviour::InitializeClass, nullptr, nullptr});
    // Objects of this type are made by the factory alone, which allocates with the alignment that
    // the class needs. The other two construction entries are therefore cleared.
    desc.init.factory = &ProduceCilBehaviour;
    desc.init.construct = nullptr;
    desc.init.constructRun = nullptr;
    GetTypeManager().RegisterType(desc);
}

// --- Animation binding -----------------------------------------------------------------------------

float CilBehaviourPropertyBinding::GetFloatValue(const BoundCurve& curve) const
{
    // The enabled state is given as a curve value, 1 or 0; a missing target reads as 0.
    const Behaviour* behaviour = static_cast<const Behaviour*>(curve.targetObject);
    return behaviour != nullptr && behaviour->GetEnabled() ? 1.0f : 0.0f;
}

void CilBehaviourPropertyBinding::SetFloatValue(const BoundCurve& curve, float value) const
{
    // Values from -0.001 to 0.001 mean disabled and others mean enabled. A rounding rest of 0.0005
    // still switches the behaviour off, while 0.5 from a blend switches it on.
    if (Behaviour* behaviour = static_cast<Behaviour*>(curve.targetObject))
        behaviour->SetEnabled(value < -0.001f || value > 0.001f);
}

int32_t CilBehaviourPropertyBinding::GenerateBinding(const char* attribute, bool isPPtrCurve,
                                                     GenericBinding& outBinding) const
{
    // The only animatable property here is m_Enabled, as a float curve. Returning 0 leaves other
    // attributes and object-reference curves unclaimed, and 1 reports a filled binding.
    if (isPPtrCurve || attribute == nullptr || std::strcmp(attribute, "m_Enabled") != 0)
        return 0;
    outBinding.isPPtrCurve = false;
    return 1;
}

int32_t CilBehaviourPropertyBinding::BindValue(Object&, const GenericBinding&, int32_t&) const
{
    // The property is reported as a bool, although its values pass through the float functions
    // above.
    return kBoolPersistentTypeID;
}

CilBehaviourPropertyBinding* CreateCilBehaviourPropertyBinding()
{
    if (s_PropertyBinding == nullptr)
        s_PropertyBinding = SK_NEW(CilBehaviourPropertyBinding, kMemAnimation)();
    return s_PropertyBinding;
}

void DestroyCilBehaviourPropertyBinding()
{
    SK_DELETE(s_PropertyBinding, kMemAnimation);
    s_PropertyBinding = nullptr;
}

CilBehaviourPropertyBinding* GetCilBehaviourPropertyBinding()
{
    return s_PropertyBinding;
}

// --- Type order table ------------------------------------------------------------------------------

TypeOrderTable::TypeOrderTable(size_t typeCount)
{
    // There is one entry per type known at this moment, each starting as undecided with order 0.
    // The size is fixed from here on.
    m_Entries.resize_initialized(typeCount, Entry{kDecideFromType, 0});
}

int32_t TypeOrderTable::GetSortClass(const RTTI* type) const
{
    // A null type, or one whose index lies beyond the table, gives -1; this covers types
    // registered after the table was made.
    if (type == nullptr || type->typeIndex >= m_Entries.size())
        return -1;
    return m_Entries[type->typeIndex].sortClass;
}

int32_t TypeOrderTable::GetOrder(int32_t instanceID, const RTTI* type) const
{
    if (type == nullptr)
        return 0;
    if (type->IsDerivedFrom(*CilBehaviour::GetTypeStatic()))
    {
        // The order of a script behaviour depends on its script, not on its native type, so it is
        // read from the live object. If no behaviour is in memory under the id, the order is 0.
        Object* object = Object::IDToPointer(instanceID);
        return object != nullptr && object->Is<CilBehaviour>()
                   ? static_cast<CilBehaviour*>(object)->GetScriptExecutionOrder()
                   : 0;
    }
    return type->typeIndex < m_Entries.size() ? m_Entries[type->typeIndex].order : 0;
}

void CreateTypeOrderTable()
{
    if (s_TypeOrderTable == nullptr)
        s_TypeOrderTable = SK_NEW(TypeOrderTable, kMemIO)(GetTypeManager().GetTypeCount());
}

void DestroyTypeOrderTable()
{
    SK_DELETE(s_TypeOrderTable, kMemIO);
    s_TypeOrderTable = nullptr;
}

TypeOrderTable* GetTypeOrderTable()
{
    return s_TypeOrderTable;
}
