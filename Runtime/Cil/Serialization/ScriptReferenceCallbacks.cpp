// The callbacks of script fields that refer to engine objects (a class derived from
// VexelEngine.Object), and of arrays and lists of them, once per transfer functor. In data such a
// field is a persistent pointer ("m_FileID", "m_PathID") under the type name "PPtr<$" + the
// declared class's name + ">"; readers do not compare that name.
#include <atomic>
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/ObjectRecords.h"
#include "Runtime/Cil/CilBehaviour.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Cil/ScriptingThreads.h"
#include "Runtime/Cil/Serialization/Internal/ScriptFieldCallbacks.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Serialize/EngineSerializeTraits.h"
#include "Runtime/Serialize/JSONRead.h"
#include "Runtime/Serialize/JSONWrite.h"
#include "Runtime/Serialize/PPtrRemapper.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/StreamedReader.h"
#include "Runtime/Serialize/StreamedWriter.h"
#include "Runtime/Serialize/SwappedStreamedReader.h"
#include "Runtime/Serialize/TypeTreeConvertingReader.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Threads/Mutex.h"

namespace
{
// The type name the readers ask for: any stored reference node is accepted.
constexpr const char* kAnyReferenceTypeName = "PPtr<$>";

// One reference while an array is transferred: the instance id in its stream form.
struct ScriptReferenceRecord
{
    int32_t instanceID = 0;

    static const char* GetTypeString() { return kAnyReferenceTypeName; }
    static constexpr bool MightContainPPtr() { return true; }
    static constexpr size_t MinimumStreamSize() { return sizeof(int32_t) + sizeof(int64_t); }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferPPtr(instanceID, transfer);
    }
};

// "PPtr<$" + the class name + ">", for class names of any length.
EngineString ReferenceTypeName(const QorvClass* klass)
{
    EngineString name(kMemTempAlloc);
    name.append("PPtr<$");
    if (klass != nullptr)
        name.append(klass->name);
    name.append(">");
    return name;
}

// 0 for null and for a wrapper whose engine object is gone.
int32_t InstanceIDOfWrapper(const QorvObject* wrapper)
{
    const Object* object = ScriptingWrapper::GetCachedPointer(wrapper);
    return object != nullptr ? object->GetInstanceID() : 0;
}

// The managed object a field of the context's location lies in; null for a value held in place.
QorvObject* SlotKeeper(const ScriptTransferContext* context)
{
    return context->location.isObject ? static_cast<QorvObject*>(context->location.pointer) : nullptr;
}

QorvObject* ReferencedObject(const SerializationCommandFields* command, const ScriptTransferContext* context)
{
    auto** field = static_cast<QorvObject**>(ScriptFieldAddress(command, context));
    return field != nullptr ? *field : nullptr;
}

void FillRecords(const ScriptArraySlot& slot, dynamic_array<ScriptReferenceRecord>& records)
{
    if (slot.array == nullptr || slot.length <= 0)
        return;
    records.resize(size_t(slot.length));
    for (int32_t i = 0; i < slot.length; ++i)
        records[size_t(i)].instanceID = InstanceIDOfWrapper(Scripting::GetArrayElement(slot.array, i));
}

// The records into the slot's array: a new array when the count differs, every element stored
// again from its id.
void StoreRecords(ScriptArraySlot& slot, QorvClass* elementClass,
                  const dynamic_array<ScriptReferenceRecord>& records, uint32_t flags)
{
    SettleScriptArraySlot(slot, elementClass, int32_t(records.size()));
    if (slot.array == nullptr)
        return;
    for (size_t i = 0; i < records.size(); ++i)
    {
        QorvObject** element =
            static_cast<QorvObject**>(ScriptArrayElementAddress(slot.array, int32_t(i), sizeof(QorvObject*)));
        StoreScriptReference(element, records[i].instanceID, elementClass, flags, &slot.array->object);
    }
}

void DescribeReference(TypeTreeGenerator& generator, const char* name, const QorvClass* klass,
                       uint32_t metaFlags)
{
    const EngineString typeName = ReferenceTypeName(klass);
    ScriptReferenceRecord standIn;
    generator.BeginTransfer(name, typeName.c_str(), &standIn, metaFlags);
    TransferPPtr(standIn.instanceID, generator);
    generator.EndTransfer();
}

template <class TransferFunction>
void TransferReferenceField(const SerializationCommandFields* command, ScriptTransferContext* context)
{
    TransferFunction& transfer = ScriptTransferFunctor<TransferFunction>(context);
    auto** field = static_cast<QorvObject**>(ScriptFieldAddress(command, context));
    if constexpr (kIsScriptGenerator<TransferFunction>)
    {
        DescribeReference(transfer, command->field.name, command->valueClass, command->metaFlags);
    }
    else if constexpr (kIsScriptWriting<TransferFunction>)
    {
        ScriptReferenceRecord record;
        record.instanceID = InstanceIDOfWrapper(ReferencedObject(command, context));
        transfer.Transfer(record, command->field.name, command->metaFlags);
    }
    else if constexpr (kIsScriptJSONRead<TransferFunction>)
    {
        // The id starts as 0: a member without "m_FileID" gives null.
        ScriptReferenceRecord record;
        transfer.Transfer(record, command->field.name, command->metaFlags);
        if (field != nullptr && transfer.DidReadLastProperty())
            StoreScriptReference(field, record.instanceID, command->valueClass, transfer.GetFlags(),
                                 SlotKeeper(context));
    }
    else if constexpr (kIsScriptStreamedReader<TransferFunction>)
    {
        int32_t instanceID = 0;
        TransferPPtr(instanceID, transfer);
        if (field != nullptr)
            StoreScriptReference(field, instanceID, command->valueClass, transfer.GetFlags(),
                                 SlotKeeper(context));
    }
    else if constexpr (kIsScriptConvertingReader<TransferFunction>)
    {
        TypeTreeConversionFunction converter = nullptr;
        if (transfer.BeginTransfer(command->field.name, kAnyReferenceTypeName, &converter, true) ==
            kStoredFieldAbsent)
            return;
        int32_t instanceID = 0;
        TransferPPtr(instanceID, transfer);
        transfer.EndTransfer();
        if (field != nullptr && transfer.DidReadLastProperty())
            StoreScriptReference(field, instanceID, command->valueClass, transfer.GetFlags(),
                                 SlotKeeper(context));
    }
    else if constexpr (kIsScriptRemapper<TransferFunction>)
    {
        // The field is stored again from the id whether or not the remapper writes ids back.
        if (field == nullptr)
            return;
        int32_t instanceID = InstanceIDOfWrapper(*field);
        if (command->metaFlags != 0)
            transfer.PushMetaFlag(command->metaFlags);
        transfer.RemapInstanceID(instanceID);
        if (command->metaFlags != 0)
            transfer.PopMetaFlag();
        StoreScriptReference(field, instanceID, command->valueClass, transfer.GetFlags());
    }
}

template <class TransferFunction>
void TransferReferenceArray(const SerializationCommandFields* command, ScriptTransferContext* context)
{
    TransferFunction& transfer = ScriptTransferFunctor<TransferFunction>(context);
    ScriptArraySlot& slot = *context->slot;
    dynamic_array<ScriptReferenceRecord> records(kMemTempAlloc);
    if constexpr (kIsScriptGenerator<TransferFunction>)
    {
        records.resize(1);
        transfer.BeginTransfer(command->field.name, "vector", &records, command->metaFlags);
        int32_t count = 0;
        transfer.BeginArrayTransfer("Array", "Array", count, 0);
        DescribeReference(transfer, "data", command->valueClass, 0);
        transfer.EndArrayTransfer();
        transfer.EndTransfer();
    }
    else if constexpr (kIsScriptWriting<TransferFunction>)
    {
        FillRecords(slot, records);
        transfer.Transfer(records, command->field.name, command->metaFlags);
    }
    else if constexpr (kIsScriptJSONRead<TransferFunction>)
    {
        // A missing member keeps the field's array.
        transfer.TransferArray(records, command->field.name, command->metaFlags);
        if (transfer.DidReadLastProperty())
            StoreRecords(slot, command->valueClass, records, transfer.GetFlags());
    }
    else if constexpr (kIsScriptStreamedReader<TransferFunction>)
    {
        // The count is checked against the bytes that remain before anything is sized.
        transfer.TransferSTLStyleArray(records);
        StoreRecords(slot, command->valueClass, records, transfer.GetFlags());
    }
    else if constexpr (kIsScriptConvertingReader<TransferFunction>)
    {
        // Data without the field keeps the field's array.
        TypeTreeConversionFunction converter = nullptr;
        if (transfer.BeginTransfer(command->field.name, "vector", &converter, true) == kStoredFieldAbsent)
            return;
        int32_t count = 0;
        if (transfer.BeginArrayTransfer("Array", "Array", count))
        {
            // The reader bounds the stored count by the bytes the data holds.
            if (count > 0 && records.resize(size_t(count)))
            {
                for (ScriptReferenceRecord& record : records)
                {
                    if (transfer.BeginTransfer("data", kAnyReferenceTypeName, &converter, true) ==
                        kStoredFieldAbsent)
                        continue;
                    TransferPPtr(record.instanceID, transfer);
                    transfer.EndTransfer();
                }
            }
            transfer.EndArrayTransfer();
        }
        transfer.EndTransfer();
        if (transfer.DidReadLastProperty())
            StoreRecords(slot, command->valueClass, records, transfer.GetFlags());
    }
    else if constexpr (kIsScriptRemapper<TransferFunction>)
    {
        FillRecords(slot, records);
        if (command->metaFlags != 0)
            transfer.PushMetaFlag(command->metaFlags);
        for (ScriptReferenceRecord& record : records)
            transfer.RemapInstanceID(record.instanceID);
        if (command->metaFlags != 0)
            transfer.PopMetaFlag();
        StoreRecords(slot, command->valueClass, records, transfer.GetFlags());
    }
}
} // namespace

namespace ScriptReferencePending
{
// One slot left null by a read: the keeper's strong handle keeps the slot's memory alive.
struct Record
{
    int32_t holderID = 0;
    int32_t targetID = 0;
    int32_t keeperHandle = Scripting::kNoGCHandle;
    size_t offset = 0;
    QorvClass* declaredClass = nullptr;
};

// Invariant: every record in the list owns its keeper handle, freed exactly once by whoever takes
// the record out of the list under the lock.
struct Records
{
    Mutex lock;
    dynamic_array<Record> list{kMemCil};
};

Records& GetRecords()
{
    static Records* records = new Records();
    return *records;
}

std::atomic<size_t> s_Count{0};
thread_local int32_t t_Holder = 0;
std::atomic<void (*)()> s_TakeHook{nullptr};

// The records of the holder, taken out of the list in their order.
void TakeRecords(int32_t holderID, dynamic_array<Record>& out)
{
    if (s_Count.load(std::memory_order_acquire) == 0)
        return;
    Records& records = GetRecords();
    Mutex::AutoLock guard(records.lock);
    size_t kept = 0;
    for (size_t i = 0; i < records.list.size(); ++i)
    {
        if (records.list[i].holderID == holderID)
            out.push_back(records.list[i]);
        else
            records.list[kept++] = records.list[i];
    }
    if (void (*hook)() = s_TakeHook.load(std::memory_order_acquire))
        hook();
    records.list.resize_uninitialized(kept);
    s_Count.store(kept, std::memory_order_release);
}

// A script behaviour whose managed instance is not made yet: read later in the load, or read
// before its script was bound.
bool IsUnboundScriptBehaviour(const Object* object)
{
    return object != nullptr && object->Is<CilBehaviour>() && object->GetCachedScriptingObject() == nullptr;
}

// The object of the id if it is of the declared class (or derived from it), else null.
QorvObject* OfDeclaredClass(QorvObject* object, QorvClass* declaredClass)
{
    if (object != nullptr && declaredClass != nullptr && object->klass != declaredClass &&
        !qorv::vm::Class::IsSubclassOf(object->klass, declaredClass, true))
        return nullptr;
    return object;
}
} // namespace ScriptReferencePending

QorvObject* InstanceIDToScriptingObject(int32_t instanceID, uint32_t transferFlags)
{
    if (instanceID == 0)
        return nullptr;
    // A load of mode 1 finds what is in memory (or completed by the loading thread) without loading.
    Object* object = (transferFlags & kFindLoadedObjectsOnly) != 0
                         ? Object::InstanceIDToPointer(instanceID, true)
                         : DereferencePPtr(instanceID);
    return Scripting::GetOrCreateManagedObject(object);
}

void StoreScriptReference(QorvObject** destination, int32_t instanceID, QorvClass* declaredClass,
                          uint32_t transferFlags, QorvObject* keeper)
{
    namespace Pending = ScriptReferencePending;
    QorvObject* object = InstanceIDToScriptingObject(instanceID, transferFlags);
    *destination = Pending::OfDeclaredClass(object, declaredClass);
    if (object != nullptr || instanceID == 0 || keeper == nullptr || Pending::t_Holder == 0)
        return;
    // Not found while the holder is read: the target may be an object of the same load that is
    // not read yet, or a script behaviour without its instance; the holder's wake looks again.
    Object* target = Object::InstanceIDToPointer(instanceID, true);
    if (target != nullptr && !Pending::IsUnboundScriptBehaviour(target))
        return;
    Pending::Record record;
    record.holderID = Pending::t_Holder;
    record.targetID = instanceID;
    record.offset = size_t(reinterpret_cast<char*>(destination) - reinterpret_cast<char*>(keeper));
    record.declaredClass = declaredClass;
    record.keeperHandle = Scripting::NewGCHandle(keeper);
    if (record.keeperHandle == Scripting::kNoGCHandle)
        return;
    Pending::Records& records = Pending::GetRecords();
    Mutex::AutoLock guard(records.lock);
    records.list.push_back(record);
    Pending::s_Count.store(records.list.size(), std::memory_order_release);
}

PendingScriptReferenceScope::PendingScriptReferenceScope(int32_t holderInstanceID)
    : m_Previous(ScriptReferencePending::t_Holder)
{
    DiscardPendingScriptReferences(holderInstanceID);
    ScriptReferencePending::t_Holder = holderInstanceID;
}

PendingScriptReferenceScope::~PendingScriptReferenceScope()
{
    ScriptReferencePending::t_Holder = m_Previous;
}

bool ResolvePendingScriptReferences(int32_t holderInstanceID)
{
    namespace Pending = ScriptReferencePending;
    dynamic_array<Pending::Record> taken(kMemTempAlloc);
    Pending::TakeRecords(holderInstanceID, taken);
    if (taken.empty())
        return false;
    for (const Pending::Record& record : taken)
    {
        // Found again by id for each record: binding or loading an earlier target ran script code.
        Object* target = Object::InstanceIDToPointer(record.targetID, true);
        if (target == nullptr && CurrentThread::IsMainThread())
        {
            // A target outside the holder's load (another root of the same file that a later step
            // loads, or an object of another file): the read could only find what its load had
            // read, and the holder's wake is the first point where a load may start. Loading wakes
            // the loaded objects, whose script code may destroy any object: found again by id.
            DereferencePPtr(record.targetID);
            target = Object::InstanceIDToPointer(record.targetID, true);
        }
        // Only a target that has joined the live objects is bound.
        if (Pending::IsUnboundScriptBehaviour(target) && CurrentThread::IsMainThread() &&
            Object::IDToPointer(record.targetID) == target)
        {
            static_cast<CilBehaviour*>(target)->BindScriptAfterRead();
            target = Object::InstanceIDToPointer(record.targetID, true);
        }
        QorvObject* object =
            Pending::OfDeclaredClass(Scripting::GetOrCreateManagedObject(target), record.declaredClass);
        if (QorvObject* keeper = Scripting::GetGCHandleTarget(record.keeperHandle))
        {
            auto** slot = reinterpret_cast<QorvObject**>(reinterpret_cast<char*>(keeper) + record.offset);
            // A slot that script code filled since the read keeps its value.
            if (*slot == nullptr)
                *slot = object;
        }
        Scripting::FreeGCHandle(record.keeperHandle);
    }
    return true;
}

size_t CountPendingScriptReferences()
{
    ScriptReferencePending::Records& records = ScriptReferencePending::GetRecords();
    Mutex::AutoLock guard(records.lock);
    return records.list.size();
}

void SetPendingScriptReferenceTakeHook(void (*hook)())
{
    ScriptReferencePending::s_TakeHook.store(hook, std::memory_order_release);
}

void DiscardPendingScriptReferences(int32_t holderInstanceID)
{
    namespace Pending = ScriptReferencePending;
    dynamic_array<Pending::Record> taken(kMemTempAlloc);
    Pending::TakeRecords(holderInstanceID, taken);
    for (const Pending::Record& record : taken)
        Scripting::FreeGCHandle(record.keeperHandle);
}

template <class TransferFunction> SerializationCommandCallback GetScriptReferenceCallback(bool element)
{
    return element ? &TransferReferenceArray<TransferFunction> : &TransferReferenceField<TransferFunction>;
}

#define SK_INSTANTIATE_SCRIPT_REFERENCE_CALLBACKS(Functor)                                                   \
    template SerializationCommandCallback GetScriptReferenceCallback<Functor>(bool);
SK_INSTANTIATE_SCRIPT_REFERENCE_CALLBACKS(StreamedWriter)
SK_INSTANTIATE_SCRIPT_REFERENCE_CALLBACKS(StreamedReader)
SK_INSTANTIATE_SCRIPT_REFERENCE_CALLBACKS(SwappedStreamedReader)
SK_INSTANTIATE_SCRIPT_REFERENCE_CALLBACKS(TypeTreeConvertingReader)
SK_INSTANTIATE_SCRIPT_REFERENCE_CALLBACKS(TypeTreeGenerator)
SK_INSTANTIATE_SCRIPT_REFERENCE_CALLBACKS(PPtrRemapper)
SK_INSTANTIATE_SCRIPT_REFERENCE_CALLBACKS(JSONWrite)
SK_INSTANTIATE_SCRIPT_REFERENCE_CALLBACKS(JSONRead)
#undef SK_INSTANTIATE_SCRIPT_REFERENCE_CALLBACKS
