/*
 * Finds the objects reachable from a root or from static fields and reports those that match a
 * class filter. Begin allocates the lists and stops the world, FromRoot or FromStatics then walk
 * and report, and End clears the marks and restarts the world. Add puts an object on the visited
 * list, which drives reporting and unmarking, and on the pending stack when it has references to
 * follow. Marks last until End, so several walks on one state report an object at most once. In
 * between, class words may carry a mark and must be read through ClassOf.
 */
#include "Libraries/libqorv/vm/Liveness.h"
#include <gc/gc.h>
#include <gc/gc_mark.h>
#include <gc/gc_typed.h>
#include <algorithm>
#include <cstring>
#include <new>
#include "Libraries/libqorv/gc/GarbageCollector.h"
#include "Libraries/libqorv/os/Memory.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/ClassLayout.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/ObjectRecords.h"
#include "Libraries/libqorv/vm/Field.h"
#include "Libraries/libqorv/vm/Type.h"
#include "Runtime/Logging/LogAssert.h"

namespace qorv::vm
{

namespace
{

static_assert(sizeof(GC_descr) == sizeof(uintptr_t), "descriptors are read as the collector's words");

constexpr uint32_t kMinimumArrayCapacity = 1000;
// After this many elements of an array the walk empties its pending stack.
constexpr uint32_t kArrayElementsPerDrain = 64;

// While a calculation runs, bit 0 of an object's class word says it has been visited.
bool IsMarked(const QorvObject* object)
{
    // Bit 0 is free because class records are aligned to more than one byte.
    return (reinterpret_cast<uintptr_t>(object->klass) & 1) != 0;
}
void SetMark(QorvObject* object, bool marked)
{
    const uintptr_t word = reinterpret_cast<uintptr_t>(object->klass) & ~uintptr_t(1);
    object->klass = reinterpret_cast<QorvClass*>(word | (marked ? 1 : 0));
}
QorvClass* ClassOf(const QorvObject* object)
{
    return reinterpret_cast<QorvClass*>(reinterpret_cast<uintptr_t>(object->klass) & ~uintptr_t(1));
}

QorvObject* ReadReference(const uint8_t* address)
{
    // Copying the bytes avoids alignment and aliasing assumptions about the address.
    QorvObject* object;
    memcpy(&object, address, sizeof(object));
    return object;
}

bool IsStatic(const QorvField& field)
{
    return (field.type->attrs & kFieldAttributeStatic) != 0;
}

// The class of a field whose type can hold references and is walked in place (a struct that
// holds references), or null.
QorvClass* StructWithReferences(const QorvType* type)
{
    if (!Type::IsStruct(type) || type->type == kQorvTypeTypedByRef)
        return nullptr;
    QorvClass* klass = Class::FromType(type);
    return klass != nullptr && klass->hasReferences && klass->fields != nullptr ? klass : nullptr;
}

// A field that holds one reference the walk follows: strings hold none.
bool HoldsReference(const QorvType* type)
{
    // This test serves the field walks; the bitmap path and TraverseArray pass references straight
    // to Add.
    return Type::IsReference(type) && type->type != kQorvTypeString;
}

} // namespace

LivenessState* LivenessState::Begin(QorvClass* filter, int32_t requestedCount, ReportCallback callback,
                                    void* userData, WorldCallback worldStarted, WorldCallback worldStopped)
{
    // The hierarchy setup and the allocations below come before StopWorld, because a stopped
    // thread could hold a lock they need.
    if (filter != nullptr)
        Class::SetupTypeHierarchy(filter);
    // The visited list starts at four times the base, within the capacity's 31 bits.
    const uint32_t base = std::min<uint32_t>(
        std::max<uint32_t>(static_cast<uint32_t>(std::max(requestedCount, 0)), kMinimumArrayCapacity),
        (kNotOwned - 1) / 4);
    auto* state = new LivenessState();
    state->m_Filter = filter;
    state->m_Callback = callback;
    state->m_UserData = userData;
    state->m_WorldStarted = worldStarted;
    state->m_WorldStopped = worldStopped;
    state->m_Visited.capacity = 4 * base;
    state->m_Visited.data = static_cast<QorvObject**>(
        os::Memory::Allocate(size_t(state->m_Visited.capacity) * sizeof(QorvObject*)));
    state->m_Pending.capacity = base;
    state->m_Pending.data = static_cast<QorvObject**>(
        os::Memory::Allocate(size_t(state->m_Pending.capacity) * sizeof(QorvObject*)));
    if (state->m_Visited.data == nullptr || state->m_Pending.data == nullptr)
    {
        os::Memory::Free(state->m_Visited.data);
        os::Memory::Free(state->m_Pending.data);
        delete state;
        throw std::bad_alloc();
    }
    // The callback runs just before the real stop, and its counterpart runs just after the real
    // restart, so both execute while other threads can still run.
    if (worldStopped != nullptr)
        worldStopped();
    gc::GarbageCollector::StopWorld();
    return state;
}

void LivenessState::FromRoot(QorvObject* root, LivenessState* state)
{
    // Objects found by this call start here in the visited list, so Report skips those from
    // earlier calls. A null or already visited root therefore reports nothing.
    state->m_First = state->m_Visited.count;
    state->m_Pending.count = 0;
    state->Add(root);
    state->ProcessPending();
    state->Report();
}

void LivenessState::FromStatics(LivenessState* state)
{
    state->m_First = state->m_Visited.count;
    state->m_Pending.count = 0;
    size_t classCount = 0;
    const QorvClass* const* classes = Class::GetStaticFieldClasses(&classCount);
    for (size_t i = 0; i < classCount; ++i)
    {
        const QorvClass* klass = classes[i];
        // Core library classes are passed over, as are classes without field records or static
        // storage.
        if (klass == nullptr || klass->image == qorv_defaults.corlib || !klass->fieldsSetUp ||
            klass->staticFields == nullptr)
            continue;
        auto* block = static_cast<uint8_t*>(klass->staticFields);
        for (uint16_t f = 0; f < klass->fieldCount; ++f)
        {
            const QorvField& field = klass->fields[f];
            // Literals have no slot in the static block, and a thread-static field holds a
            // sentinel in place of an offset.
            if (!IsStatic(field) || Field::IsLiteral(&field) || field.offset == kThreadStaticFieldOffset ||
                (field.type->attrs & kFieldAttributeHasFieldRVA) != 0)
                continue;
            if (QorvClass* structClass = StructWithReferences(field.type))
                state->TraverseStruct(block + field.offset, structClass);
            else if (HoldsReference(field.type))
                state->Add(ReadReference(block + field.offset));
        }
    }
    state->ProcessPending();
    state->Report();
}

void LivenessState::End(LivenessState* state)
{
    // Marks must go before other threads resume, since a tagged class word is not a usable
    // pointer.
    state->MarkVisited(false);
    gc::GarbageCollector::StartWorld();
    if (state->m_WorldStarted != nullptr)
        state->m_WorldStarted();
    for (ObjectArray* array : {&state->m_Visited, &state->m_Pending})
        if ((array->capacity & kNotOwned) == 0)
            os::Memory::Free(array->data);
    delete state;
}

bool LivenessState::Matches(const QorvClass* klass) const
{
    if (m_Filter == nullptr)
        return true;
    // A class at depth 5 matches a filter at depth 3 when entry 2 of its hierarchy is the filter.
    // The depth comparison comes first so that a shallower class is not indexed past its end. The
    // filter class itself matches too.
    return klass->typeHierarchy != nullptr && m_Filter->hierarchyDepth != 0 &&
           klass->hierarchyDepth >= m_Filter->hierarchyDepth &&
           klass->typeHierarchy[m_Filter->hierarchyDepth - 1] == m_Filter;
}

void LivenessState::MarkVisited(bool marked)
{
    for (uint32_t i = 0; i < m_Visited.count; ++i)
        SetMark(m_Visited.data[i], marked);
}

// Doubles the array's storage with the world running: other threads must not meet marked class
// words, so the marks go while it runs.
bool LivenessState::Grow(ObjectArray& array)
{
    MarkVisited(false);
    gc::GarbageCollector::StartWorld();
    if (m_WorldStarted != nullptr)
        m_WorldStarted();

    // The top bit flags storage the state does not own and is masked off to get the size, so 4000
    // becomes 8000. The test below rejects zero, wrap-around and sizes that would reach the flag
    // bit.
    const uint32_t capacity = array.capacity & ~kNotOwned;
    const uint32_t grown = capacity * 2;
    bool done = false;
    if (grown > capacity && grown < kNotOwned)
    {
        const size_t bytes = size_t(grown) * sizeof(QorvObject*);
        QorvObject** data;
        if ((array.capacity & kNotOwned) != 0)
        {
            // Storage that is not owned cannot be reallocated, so its contents are copied. The new
            // capacity has the flag clear, which makes End free the new block.
            data = static_cast<QorvObject**>(os::Memory::Allocate(bytes));
            if (data != nullptr)
                memcpy(data, array.data, size_t(array.count) * sizeof(QorvObject*));
        }
        else
            data = static_cast<QorvObject**>(os::Memory::Reallocate(array.data, bytes));
        if (data != nullptr)
        {
            array.data = data;
            array.capacity = grown;
            done = true;
        }
    }
    if (!done)
        SK_LOG_ERROR("Object liveness: out of memory for the walk; the report is incomplete.");

    // The world stops and the marks return even after a failure, so the caller can carry on with
    // the old array.
    if (m_WorldStopped != nullptr)
        m_WorldStopped();
    gc::GarbageCollector::StopWorld();
    MarkVisited(true);
    return done;
}

void LivenessState::Add(QorvObject* object)
{
    if (object == nullptr || IsMarked(object))
        return;
    // The class word can be read directly here because the object was just found unmarked.
    QorvClass* klass = object->klass;
    // An object without references matters only if it matches. One with references is kept even
    // when it does not match, as it may lead to matches; Report filters it out later.
    if (!klass->hasReferences && !Matches(klass))
        return;
    if (m_Visited.count == (m_Visited.capacity & ~kNotOwned) && !Grow(m_Visited))
        return;
    // The list entry goes in along with the mark, because MarkVisited can only clear objects it
    // finds in the list.
    m_Visited.data[m_Visited.count++] = object;
    SetMark(object, true);
    if (!klass->hasReferences)
        return;
    // If the stack cannot grow, the object is still reported but its references are not followed.
    if (m_Pending.count == (m_Pending.capacity & ~kNotOwned) && !Grow(m_Pending))
        return;
    m_Pending.data[m_Pending.count++] = object;
}

void LivenessState::ProcessPending()
{
    // An explicit stack replaces recursion along reference chains. The count drops before the
    // call, so Traverse may push over the freed slot.
    while (m_Pending.count != 0)
        Traverse(m_Pending.data[--m_Pending.count]);
}

void LivenessState::Traverse(QorvObject* object)
{
    QorvClass* klass = ClassOf(object);
    const uintptr_t descriptor = klass->gcDescriptor;
    if ((descriptor & GC_DS_TAGS) == GC_DS_BITMAP)
    {
        auto* words = reinterpret_cast<uint8_t*>(object);
        constexpr unsigned kTopBit = sizeof(uintptr_t) * 8 - 1;
        // The highest bit stands for word 0 of the object. With 64-bit words, i = 2 tests bit 61
        // and reads the reference at byte 16.
        for (unsigned i = 0; i < gc::GarbageCollector::kMaxDescriptorWords; ++i)
            if ((descriptor >> (kTopBit - i)) & 1)
                Add(ReadReference(words + i * sizeof(void*)));
        return;
    }
    if (klass->rank != 0)
    {
        TraverseArray(reinterpret_cast<QorvArray*>(object), klass);
        return;
    }
    if (klass->initialized)
        TraverseFields(reinterpret_cast<uint8_t*>(object), klass, 0);
}

void LivenessState::TraverseArray(QorvArray* array, QorvClass* klass)
{
    QorvClass* element = klass->elementClass;
    if (element == nullptr)
        return;
    const bool references = !element->valueType;
    // Value-type elements without references, such as plain numbers, leave nothing to follow.
    if (!references && (!element->hasReferences || element->fields == nullptr))
        return;
    uint8_t* data = reinterpret_cast<uint8_t*>(array) + kArrayDataOffset;
    const uint32_t length = static_cast<uint32_t>(array->maxLength);
    for (uint32_t i = 0; i < length; ++i)
    {
        // Draining at elements 64, 128 and so on limits how far one large array can fill the
        // stack. This re-enters ProcessPending and empties the whole stack, including entries
        // pushed before this array; the outer loop then simply finds it empty.
        if (i != 0 && i % kArrayElementsPerDrain == 0)
            ProcessPending();
        uint8_t* item = data + size_t(i) * klass->elementSize;
        if (references)
            Add(ReadReference(item));
        else
            TraverseStruct(item, element);
    }
}

// Instance fields of the class and its parents, at `data` (an object, or a struct's fields less
// the object header when `headerAdjust` is the header size).
void LivenessState::TraverseFields(uint8_t* data, const QorvClass* klass, uint32_t headerAdjust)
{
    // Parents are included because each class record lists its own fields. The walk ends at the
    // value-type base class.
    for (const QorvClass* c = klass; c != nullptr && c != qorv_defaults.valueTypeClass; c = c->parent)
    {
        if (c->fields == nullptr)
            continue;
        for (uint16_t f = 0; f < c->fieldCount; ++f)
        {
            const QorvField& field = c->fields[f];
            if (IsStatic(field) || Field::IsLiteral(&field) || field.offset == -1)
                continue;
            // Field offsets count from the start of a boxed object. With a 16-byte header, a
            // struct field at offset 24 lies 8 bytes into the unboxed struct.
            uint8_t* address = data + field.offset - headerAdjust;
            if (QorvClass* structClass = StructWithReferences(field.type))
                TraverseStruct(address, structClass);
            else if (HoldsReference(field.type))
                Add(ReadReference(address));
        }
    }
}

void LivenessState::TraverseStruct(uint8_t* data, QorvClass* structClass)
{
    // The struct lies in place without a header, so nested structs recurse through here with the
    // address of the inner one.
    TraverseFields(data, structClass, kObjectHeaderSize);
}

void LivenessState::Report()
{
    QorvObject* batch[kBatchSize];
    int32_t count = 0;
    for (uint32_t i = m_First; i < m_Visited.count; ++i)
    {
        QorvObject* object = m_Visited.data[i];
        if (!Matches(ClassOf(object)))
            continue;
        batch[count++] = object;
        if (count == kBatchSize)
        {
            // The callback runs with the world stopped and objects still marked, so it must not
            // wait for another thread or use an object's class word directly. The batch array is
            // reused, so its contents last only for the call.
            if (m_Callback != nullptr)
                m_Callback(batch, count, m_UserData);
            count = 0;
        }
    }
    // Sends the last, partly filled batch; no call is made when nothing is left over.
    if (count != 0 && m_Callback != nullptr)
        m_Callback(batch, count, m_UserData);
}

} // namespace qorv::vm
