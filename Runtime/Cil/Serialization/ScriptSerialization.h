#pragma once
// Serialization of script objects: the fields of a managed script object (and of the serializable
// classes nested in it) are transferred by the engine's transfer functors through flat command
// lists, built once per script class and functor and run over every object of the class.
//
//   - Field selection decides which fields of a managed class take part (SelectScriptField), with a
//     nesting depth limit of kScriptSerializationMaxDepth and its warning.
//   - A command list holds one command per serialized field, each with the callback that transfers
//     that kind of field with that functor; a nested serializable class is a header command followed
//     by the commands of its class, an array of nested classes an array command followed by the
//     commands of the element class.
//   - The lists of a class live in a SerializationCommandListSet kept by the class's CilScriptCache,
//     one list per SerializationCommandKey (the five built-in keys, then what the registered hooks
//     append: the JSON functors' keys 8 and 9 while the scripting bridge's module runs). Key 2 (the
//     byte-swapped reader) never enters a set: its list is built per transfer.
//   - TransferScriptObject runs a list over an object with one functor. The kinds of fields and
//     their data: primitives and strings as the engine's basic types, arrays and generic lists as
//     "vector", the engine's math and colour values as their native types, engine-object
//     references as persistent pointers ("PPtr<$Class>"), AnimationCurve, Gradient, RectOffset and
//     the GUI module's style as the native values behind their managed objects
//     (ScriptEngineValueType).
//
// Field addresses: descriptor offsets are those of the runtime's records, which count the object
// header (kObjectHeaderSize); a value held in place inside a buffer (a struct field or an array
// element) is reached as buffer + value offset + field offset - kObjectHeaderSize.
//
// Thread rules: lists are built on whichever thread first asks for them (main or loading thread).
// Invariant: a cache's set slot goes from null to one complete set exactly once (compare-and-swap,
// release on publish, acquire on read), after which that set is only read until the cache is
// destroyed; a set that loses the swap is freed by the thread that built it and is never seen by
// another. The hook registry is written during start-up only, before any transfer, and read
// unlocked afterwards.
#include <cstddef>
#include <cstdint>
#include "Libraries/libqorv/vm/ClassLayout.h"
#include "Libraries/libqorv/vm/ObjectRecords.h"
#include "Runtime/Cil/CilScriptCache.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/EngineString.h"

struct CoreScriptingClasses;
struct QorvArray;
struct QorvClass;
struct QorvField;
struct QorvObject;
struct ScriptTransferContext;

class StreamedWriter;
class StreamedReader;
class SwappedStreamedReader;
class TypeTreeConvertingReader;
class TypeTreeGenerator;
class PPtrRemapper;
class JSONWrite;
class JSONRead;

// Low byte: the transfer functor kind; high byte 1: a references-only list.
using SerializationCommandKey = uint16_t;
constexpr SerializationCommandKey kSerializationKeyStreamedReader = 1;
constexpr SerializationCommandKey kSerializationKeySwappedStreamedReader = 2;
constexpr SerializationCommandKey kSerializationKeyStreamedWriter = 3;
constexpr SerializationCommandKey kSerializationKeyConvertingReader = 5;
constexpr SerializationCommandKey kSerializationKeyTypeTreeGenerator = 6;
constexpr SerializationCommandKey kSerializationKeyRemapper = 0x107;
// The JSON functors' lists, added to every set by the hooks the scripting bridge registers while
// the engine runs (RegisterScriptJSONCommandHooks).
constexpr SerializationCommandKey kSerializationKeyJSONWrite = 8;
constexpr SerializationCommandKey kSerializationKeyJSONRead = 9;
constexpr SerializationCommandKey kSerializationKeyReferencesOnly = 0x100;

// Meta flags the commands of bool and char values carry.
constexpr uint32_t kScriptMetaUInt8IsBool = 0x100;
constexpr uint32_t kScriptMetaUInt16IsChar = 0x2000000;

// Nested classes deeper than this are not walked.
constexpr int32_t kScriptSerializationMaxDepth = 7;

// ECMA-335 element-type codes the serializer tests.
enum ScriptElementType : int32_t
{
    kScriptTypeBoolean = 2,
    kScriptTypeChar = 3,
    kScriptTypeI1 = 4,
    kScriptTypeU1 = 5,
    kScriptTypeI2 = 6,
    kScriptTypeU2 = 7,
    kScriptTypeI4 = 8,
    kScriptTypeU4 = 9,
    kScriptTypeI8 = 10,
    kScriptTypeU8 = 11,
    kScriptTypeR4 = 12,
    kScriptTypeR8 = 13,
    kScriptTypeString = 14,
    kScriptTypeValueType = 17,
    kScriptTypeClass = 18,
    kScriptTypeGenericInst = 21,
    kScriptTypeSZArray = 29,
};

// --- Where values live ------------------------------------------------------------------------

// The object or the in-place value whose fields are transferred.
struct ScriptValueLocation
{
    // 1: `pointer` is a managed object; 0: a buffer holding a value-type value in place.
    uint8_t isObject = 1;
    // The object or the buffer; null when there is no instance.
    void* pointer = nullptr;
    QorvClass* klass = nullptr;
    // For an in-place value: its offset in the buffer, counted like a field offset (header
    // included). -1 for objects.
    int32_t valueOffset = -1;

    // The address of the field at runtime offset `fieldOffset` (header included).
    void* FieldAddress(int32_t fieldOffset) const
    {
        char* base = static_cast<char*>(pointer);
        if (isObject)
            return base + fieldOffset;
        return base + valueOffset + fieldOffset - ptrdiff_t(qorv::vm::kObjectHeaderSize);
    }
};

// The array behind an array or list field: the managed array (may be null) and its length;
// -1 means there is no array and nothing is stored back.
struct ScriptArraySlot
{
    QorvArray* array = nullptr;
    int32_t length = -1;
};

// --- Field selection --------------------------------------------------------------------------

// One candidate field while a list is built.
struct ScriptFieldInfo
{
    QorvField* field = nullptr;
    QorvClass* typeClass = nullptr;
    const QorvType* type = nullptr;
    int32_t typeCode = 0;
    uint32_t attributes = 0;
    const char* name = nullptr;
    SerializationCommandKey key = 0;
    uint32_t metaFlags = 0;
    // Nesting depth of the class being walked (0 for the script class itself).
    int32_t depth = 0;
    CoreScriptingClasses* coreClasses = nullptr;
    // The field holding the class being walked; null at the top.
    const ScriptFieldInfo* enclosingField = nullptr;
    // Array and list fields: the element class and its element-type code.
    QorvClass* elementClass = nullptr;
    int32_t elementCode = 0;
};

struct SerializationCommandList;
struct SerializationCommandBuildState;

// Fills the info for a field of `klass` (the walked class) with the build state's key and depth and
// answers SelectScriptField.
bool FillScriptFieldInfo(ScriptFieldInfo& info, const ScriptFieldInfo* enclosing, QorvField* field,
                         QorvClass* klass, const SerializationCommandBuildState& state,
                         SerializationCommandList& list);
// Whether the field takes part; clears the info's meta flags. Reports the depth limit once per
// list (it sets the list's depth-limit-reported byte).
bool SelectScriptField(SerializationCommandList& list, QorvClass* klass, int32_t depth, ScriptFieldInfo& info,
                       CoreScriptingClasses* core);
// "Namespace::Class.field", or "Class.field" without a namespace.
void FormatScriptFieldPath(EngineString& out, const ScriptFieldInfo& info);
// A one-dimensional array class or the core library's generic list.
bool IsArrayOrListClass(const QorvClass* klass);
// Serializable, concrete, no interface or generic parameter, from one of the scripting manager's
// assemblies other than the core library: the info's type class / element class.
bool IsNestedSerializableField(const ScriptFieldInfo& info);
bool IsNestedSerializableElement(const ScriptFieldInfo& info);

// The location of the object in a class-typed field: a null reference is replaced by a new
// instance with its parameterless constructor run, stored into the field only when `store`.
void GetOrCreateFieldInstance(ScriptValueLocation& out, const QorvField* field,
                              const ScriptValueLocation& holder, bool store);

// The array behind an array field, or behind a generic list field (the list's item array and
// count).
class ScriptArrayFieldAccessor
{
public:
    ScriptArrayFieldAccessor(const ScriptValueLocation& holder, const QorvField* field);
    // The element class of an array or list field's type, without a holder.
    static QorvClass* GetElementClass(const QorvField* field);

    ScriptArraySlot GetSlot() const;
    // Stores the slot's array into the field; for a list also its length into the count and the
    // list object into the list field.
    void SetSlot(const ScriptArraySlot& slot) const;
    QorvClass* GetElementClass() const { return m_ElementClass; }

private:
    const QorvField* m_Field = nullptr;
    ScriptValueLocation m_Holder;
    QorvClass* m_ElementClass = nullptr;
    bool m_IsList = false;
    const QorvField* m_ListField = nullptr;
    ScriptValueLocation m_ListHolder;
};

// --- Engine value types ---------------------------------------------------------------------------

// The native value behind the managed objects of an engine value class (AnimationCurve, Gradient,
// RectOffset and the GUI module's style): the managed object's first field points at one, which
// its managed constructor makes. Script fields of such a class are transferred as that native
// value in its own serialized form; the value is copied out of the object before a write and into
// it after a read. ScriptEngineValueTypeOf<Native> (ScriptEngineValueType.h) implements it for a
// native type.
class ScriptEngineValueType
{
public:
    virtual ~ScriptEngineValueType() = default;
    // The type name of the value's node ("AnimationCurve", "GUIStyle").
    virtual const char* GetTypeName() const = 0;
    // A default value, and its release.
    virtual void* NewValue() const = 0;
    virtual void DeleteValue(void* value) const = 0;
    virtual void CopyValue(void* destination, const void* source) const = 0;
    // The value's transfer with each functor.
    virtual void Transfer(void* value, StreamedWriter& transfer) const = 0;
    virtual void Transfer(void* value, StreamedReader& transfer) const = 0;
    virtual void Transfer(void* value, SwappedStreamedReader& transfer) const = 0;
    virtual void Transfer(void* value, TypeTreeConvertingReader& transfer) const = 0;
    virtual void Transfer(void* value, TypeTreeGenerator& transfer) const = 0;
    virtual void Transfer(void* value, PPtrRemapper& transfer) const = 0;
    virtual void Transfer(void* value, JSONWrite& transfer) const = 0;
    virtual void Transfer(void* value, JSONRead& transfer) const = 0;
};

// The value types of AnimationCurve, Gradient and RectOffset.
const ScriptEngineValueType& GetAnimationCurveValueType();
const ScriptEngineValueType& GetGradientValueType();
const ScriptEngineValueType& GetRectOffsetValueType();
// The GUI module's style value type, or null without the module (or without a style type).
const ScriptEngineValueType* GetScriptGUIStyleValueType();

// --- Engine-object references ---------------------------------------------------------------------

// The managed object of an instance id: the engine object (loaded when needed; with
// kFindLoadedObjectsOnly only one in memory) and its managed wrapper, created on first request.
// Null for 0 and for ids that name no object.
QorvObject* InstanceIDToScriptingObject(int32_t instanceID, uint32_t transferFlags);
// Stores the object of the id into the slot; an object whose class is neither the declared class
// nor derived from it is stored as null. `keeper` is the managed object holding the slot (the
// object or array it lies in), null for a slot in a value held in place.
void StoreScriptReference(QorvObject** destination, int32_t instanceID, QorvClass* declaredClass,
                          uint32_t transferFlags, QorvObject* keeper = nullptr);

// Pending references: a script behaviour's fields are read in the order of the file, so a field
// naming a script behaviour read later in the same load (its managed instance not made yet) finds
// no object, and a read by the persistent manager finds only what its load has read (it may not
// start a load of its own), so a target outside that load finds none either. While a
// PendingScriptReferenceScope is open on a thread, StoreScriptReference leaves such a slot null
// and records it (with a strong handle on its keeper); the holder's wake
// (ResolvePendingScriptReferences, at the start of its AwakeFromLoad) stores the target's instance,
// loading the target first (on the main thread) when it is not in memory, and binding the target's
// script first when the target has no instance. A slot without a keeper is not
// recorded. The scope is per thread; the records are shared under one lock. Invariant: a record
// leaves the list exactly once, under the lock, and the thread that took it frees its handle.
class PendingScriptReferenceScope
{
public:
    // Drops what an earlier read of the same holder left pending.
    explicit PendingScriptReferenceScope(int32_t holderInstanceID);
    ~PendingScriptReferenceScope();
    PendingScriptReferenceScope(const PendingScriptReferenceScope&) = delete;
    PendingScriptReferenceScope& operator=(const PendingScriptReferenceScope&) = delete;

private:
    int32_t m_Previous;
};
// Stores the holder's pending references and forgets them; true when there were any. Loading a
// target wakes it and what it brings in, and binding a target's script runs its constructor; both
// may destroy any object: callers look the holder up again afterwards.
bool ResolvePendingScriptReferences(int32_t holderInstanceID);
// Forgets the holder's pending references without storing them.
void DiscardPendingScriptReferences(int32_t holderInstanceID);
// The number of pending references of all holders.
size_t CountPendingScriptReferences();
// Tests only: called under the records' lock once the holder's records are found, before they
// leave the list, so that a test can hold a thread there. Null removes it.
void SetPendingScriptReferenceTakeHook(void (*hook)());

// The GUI module's style class (GetEngineServices().imguiBehaviours), or null without the module.
QorvClass* GetScriptGUIStyleClass();
// Calls the style class's instance method "InternalOnAfterDeserialize" on the object (readers call it
// for every style they read); nothing for a null object, without the module or without the method.
void CallInternalOnAfterDeserialize(QorvObject* object);

// --- Commands ---------------------------------------------------------------------------------

// What a command says about its field (empty for receiver commands).
struct ScriptFieldDescriptor
{
    QorvField* field = nullptr;
    const char* name = nullptr;
    // Name of the field type's class.
    const char* typeName = nullptr;
    QorvClass* typeClass = nullptr;
    int32_t typeCode = 0;
    // Runtime offset, object header included.
    int32_t offset = 0;
};
void DescribeScriptField(ScriptFieldDescriptor& out, QorvField* field);

struct SerializationCommandFields;
using SerializationCommandCallback = void (*)(const SerializationCommandFields* command,
                                              ScriptTransferContext* context);

// A command's data; a member its kind does not use is zero.
struct SerializationCommandFields
{
    ScriptFieldDescriptor field;
    uint32_t metaFlags = 0;
    // The field's class; the element class for array commands.
    QorvClass* valueClass = nullptr;
    int32_t valueTypeCode = 0;
    // Arrays of nested classes: the element class's name.
    const char* elementClassName = nullptr;
    // Array commands: the per-element callback the array callback calls.
    SerializationCommandCallback elementCallback = nullptr;
    // Nested headers and arrays of nested classes: the commands that directly follow and belong
    // to this one.
    int32_t subCommandCount = 0;
    ScriptingMethodRef receiverMethod;
    uint8_t isBeforeSerialize = 0;
    uint8_t isAfterDeserialize = 0;
};

struct SerializationCommand
{
    SerializationCommandCallback callback = nullptr;
    SerializationCommandFields fields;
};

struct SerializationCommandList
{
    dynamic_array<SerializationCommand> commands{kMemDynamicArray};
    // Set when field selection reported the depth limit while the list was built.
    bool depthLimitReported = false;
};

// The lists of one class, one per key in the order they were added. The set grows as hooks add
// entries (the built-in lists take five); entries are never removed.
class SerializationCommandListSet
{
public:
    SerializationCommandListSet();
    ~SerializationCommandListSet();
    SerializationCommandListSet(const SerializationCommandListSet&) = delete;
    SerializationCommandListSet& operator=(const SerializationCommandListSet&) = delete;

    // Appends an entry for the key and answers its (empty) list. The list stays at its address for
    // the set's life.
    SerializationCommandList& Add(SerializationCommandKey key);
    // The list of the first entry with the key (both bytes), else null.
    const SerializationCommandList* Find(SerializationCommandKey key) const;
    size_t GetCount() const { return m_Entries.size(); }
    SerializationCommandKey GetKey(size_t index) const { return m_Entries[index].key; }

    // Sets alive in the process (tests check that sets are freed with their caches).
    static int32_t GetLiveCount();

private:
    struct Entry
    {
        SerializationCommandKey key;
        SerializationCommandList* list;
    };
    dynamic_array<Entry> m_Entries{kMemCil};
};

// The parameters of one class walk.
struct SerializationCommandBuildState
{
    // The class whose own fields are walked.
    QorvClass* walkedClass = nullptr;
    // The class the list is built for (unchanged while the walk climbs to parents).
    QorvClass* listClass = nullptr;
    CoreScriptingClasses* coreClasses = nullptr;
    int32_t depth = 0;
    SerializationCommandKey key = 0;
};

// The list of `key` in the cache's set (built and published on first use), or null for a null
// cache or a key the set has no list for. `reported` (may be null) receives whether building the
// set reported the depth limit.
const SerializationCommandList* GetSerializationCommandList(const CilScriptCache* cache,
                                                            SerializationCommandKey key,
                                                            bool* reported = nullptr);
// A new set of the built-in lists for the class, then the hooks' entries.
SerializationCommandListSet* BuildSerializationCommandListSet(QorvClass* klass, bool* reported);
const SerializationCommandList* FindSerializationCommandList(const SerializationCommandListSet* set,
                                                             SerializationCommandKey key);
void FreeSerializationCommandListSet(SerializationCommandListSet* set);
// Frees the set a cache published (called when the cache is destroyed).
void FreeScriptCacheSerializationCommands(CilScriptCache* cache);

// The hooks that add the JSON functors' lists (keys 8 and 9) to every set: registered when the
// scripting bridge's module starts, unregistered when it stops.
void BuildJSONReadCommands(QorvClass* klass, SerializationCommandListSet* set, bool* reported);
void BuildJSONWriteCommands(QorvClass* klass, SerializationCommandListSet* set, bool* reported);
void RegisterScriptJSONCommandHooks();
void UnregisterScriptJSONCommandHooks();

// Called after the built-in lists of a class are built; may append entries and set `reported`.
using SerializationCommandHook = void (*)(QorvClass* klass, SerializationCommandListSet* set, bool* reported);
// A hook registered twice is kept once; unregistering an absent hook does nothing.
void RegisterSerializationCommandHook(SerializationCommandHook hook);
void UnregisterSerializationCommandHook(SerializationCommandHook hook);

// Test hook: called by GetSerializationCommandList after a set is built and before it is
// published, so a test can let another thread publish first. Null in the engine.
using SerializationCommandPublishHook = void (*)(const CilScriptCache* cache);
void SetSerializationCommandPublishHook(SerializationCommandPublishHook hook);

// --- Building and running, one instance per transfer functor -----------------------------------

// Appends the commands of the state's walked class to the list. `parentPass` is true while the walk
// climbs to the parents of the list's class; `enclosing` is the field holding the class (null at
// the top).
template <class TransferFunction>
void BuildSerializationCommands(const SerializationCommandBuildState& state, SerializationCommandList& list,
                                bool parentPass, const ScriptFieldInfo* enclosing);

// Transfers the fields of a managed object with the functor through the cache's lists (a list
// built for this call when there is no cache or the key has none).
template <class TransferFunction>
void TransferScriptObject(TransferFunction& transfer, QorvObject* object, QorvClass* klass,
                          const CilScriptCache* cache);

template <class TransferFunction>
void RunSerializationCommands(const SerializationCommandList& list, TransferFunction& transfer,
                              const ScriptValueLocation& location);

// The functor's key.
template <class TransferFunction> SerializationCommandKey GetSerializationCommandKey();

#define SK_SCRIPT_SERIALIZATION_FUNCTOR_DECLARATIONS(Functor)                                                \
    extern template void BuildSerializationCommands<Functor>(                                                \
        const SerializationCommandBuildState&, SerializationCommandList&, bool, const ScriptFieldInfo*);     \
    extern template void TransferScriptObject<Functor>(Functor&, QorvObject*, QorvClass*,                    \
                                                       const CilScriptCache*);                               \
    extern template void RunSerializationCommands<Functor>(const SerializationCommandList&, Functor&,        \
                                                           const ScriptValueLocation&);                      \
    template <> SerializationCommandKey GetSerializationCommandKey<Functor>();
SK_SCRIPT_SERIALIZATION_FUNCTOR_DECLARATIONS(StreamedWriter)
SK_SCRIPT_SERIALIZATION_FUNCTOR_DECLARATIONS(StreamedReader)
SK_SCRIPT_SERIALIZATION_FUNCTOR_DECLARATIONS(SwappedStreamedReader)
SK_SCRIPT_SERIALIZATION_FUNCTOR_DECLARATIONS(TypeTreeConvertingReader)
SK_SCRIPT_SERIALIZATION_FUNCTOR_DECLARATIONS(TypeTreeGenerator)
SK_SCRIPT_SERIALIZATION_FUNCTOR_DECLARATIONS(PPtrRemapper)
SK_SCRIPT_SERIALIZATION_FUNCTOR_DECLARATIONS(JSONWrite)
SK_SCRIPT_SERIALIZATION_FUNCTOR_DECLARATIONS(JSONRead)
#undef SK_SCRIPT_SERIALIZATION_FUNCTOR_DECLARATIONS

// --- What callbacks receive -------------------------------------------------------------------

// The commands being run: the runner sets `next` past the command it calls before the call; a
// callback that owns the following k commands advances `next` by k.
struct SerializationCommandCursor
{
    const SerializationCommand* first = nullptr;
    const SerializationCommand* next = nullptr;
    const SerializationCommand* end = nullptr;
    int32_t remaining = 0;
    int32_t count = 0;
};

struct ScriptTransferContext
{
    ScriptValueLocation location;
    SerializationCommandCursor* cursor = nullptr;
    void* transfer = nullptr;
    // Element callbacks of array commands: the array being transferred.
    ScriptArraySlot* slot = nullptr;
};
