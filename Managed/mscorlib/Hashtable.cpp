// System.Collections.Hashtable, its enumerator and System.Collections.DictionaryEntry
// (Hashtable.decl).
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/mscorlib/Internal/InvariantFormat.h"
#include "mscorlib/ArrayList.h"
#include "mscorlib/DictionaryEntry.h"
#include "mscorlib/Hashtable.h"
#include "mscorlib/Hashtable.usages.h"
#include "mscorlib/Object.h"

// --- DictionaryEntry ---------------------------------------------------------------------------

extern "C" void System_Collections_DictionaryEntry_ctor(System_Collections_DictionaryEntry_t* self,
                                                        QorvObject* key, QorvObject* value, const QorvMethod*)
{
    // The key is stored without a null check, so an entry can carry a null key although Hashtable
    // itself rejects one.
    self->_key = key;
    self->_value = value;
}

extern "C" QorvObject* System_Collections_DictionaryEntry_get_Key(System_Collections_DictionaryEntry_t* self,
                                                                  const QorvMethod*)
{
    return self->_key;
}

extern "C" void System_Collections_DictionaryEntry_set_Key(System_Collections_DictionaryEntry_t* self,
                                                           QorvObject* value, const QorvMethod*)
{
    self->_key = value;
}

extern "C" QorvObject*
System_Collections_DictionaryEntry_get_Value(System_Collections_DictionaryEntry_t* self, const QorvMethod*)
{
    return self->_value;
}

extern "C" void System_Collections_DictionaryEntry_set_Value(System_Collections_DictionaryEntry_t* self,
                                                             QorvObject* value, const QorvMethod*)
{
    self->_value = value;
}

// --- Hashtable ---------------------------------------------------------------------------------

namespace
{

using Table = System_Collections_Hashtable_t;
using Enumerator = System_Collections_Hashtable_HashtableEnumerator_t;

// Insert uses this size for a table that has no arrays yet; Grow then takes it to 7, 15 and 31.
constexpr int32_t kFirstCapacity = 3;

// Gives a reference into the array's own storage, so an assignment through it changes the table.
// Take such a reference after Grow or Allocate, not before, because both put new arrays in place
// of the old ones.
template <class T> T& At(QorvArray* array, int32_t index)
{
    return qorv::vm::Array::Element<T>(array, static_cast<size_t>(index));
}

int32_t Capacity(const Table* self)
{
    // A table without arrays counts as capacity 0.
    return self->keys == nullptr ? 0 : self->keys->maxLength;
}

QorvArray* NewArray(QorvClass* elementClass, int32_t length)
{
    return qorv::vm::Array::NewFromElementClass(elementClass, length);
}

[[noreturn]] void RaiseNullKey()
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentNullException("key"));
}

// The key's hash code without its sign bit.
int32_t HashOf(QorvObject* key)
{
    // A negative hash code would give a negative remainder in BucketOf. With the sign bit cleared,
    // -1 becomes 2147483647, which falls in bucket 1 of 3.
    return qorv::codegen::CallVirtual<int32_t>(key, System_Object_GetHashCode_Slot) & 0x7FFFFFFF;
}

// The result holds for the present bucket array alone and has to be worked out again once that
// array changes length.
int32_t BucketOf(const Table* self, int32_t hash)
{
    return hash % self->buckets->maxLength;
}

// Chains every entry in use into buckets of the table's current capacity.
void Rehash(Table* self)
{
    // A new managed array is zeroed, and 0 stands for an empty bucket or the end of a chain. Links
    // are therefore stored as the entry's index plus one, so that entry 0 is written as 1.
    self->buckets = NewArray(qorv_defaults.int32Class, Capacity(self));
    for (int32_t i = 0; i < self->count; ++i)
    {
        // A null key marks a freed slot. Its next link belongs to the free list, which would be
        // broken if the slot were chained here.
        if (At<QorvObject*>(self->keys, i) == nullptr)
            continue;
        int32_t& head = At<int32_t>(self->buckets, BucketOf(self, At<int32_t>(self->hashes, i)));
        // The entry goes to the front of its chain: if the bucket holds 2 (entry 1) and entry 4
        // arrives, next[4] becomes 2 and the bucket becomes 5.
        At<int32_t>(self->next, i) = head;
        head = i + 1;
    }
}

// Replaces the five parallel arrays together so that their lengths stay equal. Nothing is copied
// and the counters are left alone, so the caller has to bring the entries over, as Grow does, or
// reset the counters, as Clear does.
void Allocate(Table* self, int32_t capacity)
{
    self->keys = NewArray(qorv_defaults.objectClass, capacity);
    self->values = NewArray(qorv_defaults.objectClass, capacity);
    self->hashes = NewArray(qorv_defaults.int32Class, capacity);
    self->next = NewArray(qorv_defaults.int32Class, capacity);
    self->buckets = NewArray(qorv_defaults.int32Class, capacity);
}

// Twice the capacity plus one; the entries keep their indexes, the free list stays as it is.
void Grow(Table* self)
{
    const int32_t capacity = Capacity(self);
    // The largest capacity let through, 1073741822, grows to 2147483645, which still fits in
    // int32_t.
    if (capacity >= INT32_MAX / 2)
        qorv::vm::Exception::RaiseOutOfMemoryException();
    const int32_t grown = capacity * 2 + 1;
    // Allocate overwrites the fields, so the old arrays are kept here for the copy below.
    QorvArray* arrays[] = {self->keys, self->values, self->hashes, self->next};
    Allocate(self, grown);
    for (int32_t i = 0; i < self->count; ++i)
    {
        At<QorvObject*>(self->keys, i) = At<QorvObject*>(arrays[0], i);
        At<QorvObject*>(self->values, i) = At<QorvObject*>(arrays[1], i);
        At<int32_t>(self->hashes, i) = At<int32_t>(arrays[2], i);
        At<int32_t>(self->next, i) = At<int32_t>(arrays[3], i);
    }
    // A hash lands in another bucket once the length changes, so the chains are rebuilt. The
    // stored hashes are used, which avoids calling GetHashCode on the keys again.
    Rehash(self);
}

// The entry of the key, or -1.
int32_t Find(const Table* self, QorvObject* key)
{
    // Tested before the empty check, so a null key raises on an empty table too.
    if (key == nullptr)
        RaiseNullKey();
    // Also protects the lookup below from the null bucket array of a table that has not been
    // allocated.
    if (self->count == 0)
        return -1;
    const int32_t hash = HashOf(key);
    for (int32_t entry = At<int32_t>(self->buckets, BucketOf(self, hash)) - 1; entry >= 0;
         entry = At<int32_t>(self->next, entry) - 1)
    {
        QorvObject* candidate = At<QorvObject*>(self->keys, entry);
        // Comparing the stored hash first spares the virtual Equals call for keys that merely
        // share a bucket, and the same reference matches without it. Equal keys must therefore
        // return equal hash codes, and a key whose hash code changes while it is stored may no
        // longer be found.
        if (At<int32_t>(self->hashes, entry) == hash &&
            (candidate == key ||
             qorv::codegen::CallVirtual<bool>(candidate, System_Object_Equals_Object_Slot, key)))
            return entry;
    }
    return -1;
}

void Insert(Table* self, QorvObject* key, QorvObject* value, bool add)
{
    // Find comes first so that a null key, or a duplicate passed to Add, raises before the table
    // has been changed.
    const int32_t found = Find(self, key);
    if (found >= 0)
    {
        if (add)
            qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentException(
                "key", "An element with the same key already exists in the Hashtable."));
        At<QorvObject*>(self->values, found) = value;
        // Replacing a value counts as a modification as well, so a running enumerator raises at
        // its next MoveNext.
        ++self->version;
        return;
    }
    if (self->keys == nullptr)
        Allocate(self, kFirstCapacity);
    int32_t entry;
    if (self->freeCount > 0)
    {
        // Freed slots are used up before new ones. After entries 2 and then 0 are removed,
        // freeList is 0 and next[0] is 3, so this insertion takes 0 and leaves 2 as the head.
        entry = self->freeList;
        self->freeList = At<int32_t>(self->next, entry) - 1;
        --self->freeCount;
    }
    else
    {
        if (self->count == Capacity(self))
            Grow(self);
        // count is the number of slots handed out so far, freed ones included; Remove does not
        // lower it.
        entry = self->count++;
    }
    const int32_t hash = HashOf(key);
    At<QorvObject*>(self->keys, entry) = key;
    At<QorvObject*>(self->values, entry) = value;
    At<int32_t>(self->hashes, entry) = hash;
    // The bucket is chosen after a possible Grow, because the length matters: hash 10 belongs in
    // bucket 1 of 3 but in bucket 3 of 7.
    int32_t& head = At<int32_t>(self->buckets, BucketOf(self, hash));
    At<int32_t>(self->next, entry) = head;
    head = entry + 1;
    ++self->version;
}

// A new list of the keys (or the values) of the entries in use, in index order.
QorvObject* Collect(Table* self, QorvClass* listClass, bool values)
{
    auto* list = qorv::codegen::New<System_Collections_ArrayList_t>(listClass);
    System_Collections_ArrayList_ctor_Int32(list, self->count - self->freeCount, nullptr);
    // Freed slots are skipped by their null key. Keys and values are read in the same order, so
    // two lists taken with no change in between match position by position.
    for (int32_t i = 0; i < self->count; ++i)
        if (QorvObject* key = At<QorvObject*>(self->keys, i))
            System_Collections_ArrayList_Add(list, values ? At<QorvObject*>(self->values, i) : key, nullptr);
    return &list->object;
}

} // namespace

// The fields keep the zeros of a new object: no arrays, no entries. Insert allocates when the
// first key arrives.
extern "C" void System_Collections_Hashtable_ctor(Table*, const QorvMethod*) {}

extern "C" void System_Collections_Hashtable_ctor_Int32(Table* self, int32_t capacity, const QorvMethod*)
{
    if (capacity < 0)
        qorv::corlib::RaiseArgumentOutOfRange("capacity", "Non-negative number required.");
    // Capacity 0 leaves the table without arrays, just like the default constructor.
    if (capacity > 0)
        Allocate(self, capacity);
}

extern "C" int32_t System_Collections_Hashtable_get_Count(Table* self, const QorvMethod*)
{
    return self->count - self->freeCount;
}

extern "C" QorvObject* System_Collections_Hashtable_get_Item(Table* self, QorvObject* key, const QorvMethod*)
{
    const int32_t entry = Find(self, key);
    // A missing key and a key stored with a null value both give null; ContainsKey tells them
    // apart.
    return entry >= 0 ? At<QorvObject*>(self->values, entry) : nullptr;
}

extern "C" void System_Collections_Hashtable_set_Item(Table* self, QorvObject* key, QorvObject* value,
                                                      const QorvMethod*)
{
    Insert(self, key, value, false);
}

extern "C" void System_Collections_Hashtable_Add(Table* self, QorvObject* key, QorvObject* value,
                                                 const QorvMethod*)
{
    Insert(self, key, value, true);
}

extern "C" bool System_Collections_Hashtable_ContainsKey(Table* self, QorvObject* key, const QorvMethod*)
{
    return Find(self, key) >= 0;
}

extern "C" bool System_Collections_Hashtable_Contains(Table* self, QorvObject* key, const QorvMethod*)
{
    return Find(self, key) >= 0;
}

extern "C" bool System_Collections_Hashtable_ContainsValue(Table* self, QorvObject* value, const QorvMethod*)
{
    // Values are not indexed, so this scans the slots in order. The key test matters when the
    // value sought is null, since freed slots hold null values and would match.
    for (int32_t i = 0; i < self->count; ++i)
        if (At<QorvObject*>(self->keys, i) != nullptr &&
            System_Object_Equals_Object_Object(At<QorvObject*>(self->values, i), value, nullptr))
            return true;
    return false;
}

extern "C" void System_Collections_Hashtable_Remove(Table* self, QorvObject* key, const QorvMethod*)
{
    const int32_t entry = Find(self, key);
    if (entry < 0)
        return;
    // link points at the place that refers to the entry, either the bucket or the previous entry's
    // next, so one assignment unlinks it in both cases. The walk ends because Find has just
    // reached the entry through this chain.
    int32_t* link = &At<int32_t>(self->buckets, BucketOf(self, At<int32_t>(self->hashes, entry)));
    while (*link != entry + 1)
        link = &At<int32_t>(self->next, *link - 1);
    *link = At<int32_t>(self->next, entry);
    // The null key marks the slot as free for the scans over the table, and clearing both fields
    // drops the references to the objects.
    At<QorvObject*>(self->keys, entry) = nullptr;
    At<QorvObject*>(self->values, entry) = nullptr;
    // freeList has no meaning while freeCount is 0. Without the test, its initial 0 would be
    // stored as 1 and entry 0 would be taken for a free slot.
    At<int32_t>(self->next, entry) = self->freeCount > 0 ? self->freeList + 1 : 0;
    self->freeList = entry;
    ++self->freeCount;
    ++self->version;
}

extern "C" void System_Collections_Hashtable_Clear(Table* self, const QorvMethod*)
{
    // New arrays of the same size empty the buckets and release the old keys and values in one
    // step.
    if (self->keys != nullptr)
        Allocate(self, Capacity(self));
    self->count = 0;
    self->freeList = 0;
    self->freeCount = 0;
    ++self->version;
}

extern "C" QorvObject* System_Collections_Hashtable_get_Keys(Table* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(System_Collections_Hashtable_get_Keys);
    return Collect(self, QORV_CLASS("System.Collections.ArrayList"), false);
}

extern "C" QorvObject* System_Collections_Hashtable_get_Values(Table* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(System_Collections_Hashtable_get_Values);
    return Collect(self, QORV_CLASS("System.Collections.ArrayList"), true);
}

extern "C" QorvObject* System_Collections_Hashtable_GetEnumerator(Table* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(System_Collections_Hashtable_GetEnumerator);
    auto* enumerator =
        qorv::codegen::New<Enumerator>(QORV_CLASS("System.Collections.Hashtable/HashtableEnumerator"));
    enumerator->table = self;
    enumerator->index = -1;
    // The table's version is remembered here, and MoveNext and Reset compare it to notice changes.
    enumerator->version = self->version;
    return &enumerator->object;
}

extern "C" QorvObject*
System_Collections_Hashtable_System_Collections_IEnumerable_GetEnumerator(Table* self, const QorvMethod*)
{
    return System_Collections_Hashtable_GetEnumerator(self, nullptr);
}

// --- HashtableEnumerator: index -1 before the first entry, the table's count after the last ----

namespace
{
void CheckVersion(const Enumerator* self)
{
    if (self->version != self->table->version)
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetInvalidOperationException(
            "Collection was modified; enumeration operation may not execute."));
}

void CheckCurrent(const Enumerator* self)
{
    // current is false both before the first entry and after the last; the index tells which
    // message applies. The version is not compared, so the getters still return the current entry
    // after the table has changed.
    if (!self->current)
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetInvalidOperationException(
            self->index < 0 ? "Enumeration has not started. Call MoveNext."
                            : "Enumeration already finished."));
}
} // namespace

extern "C" bool System_Collections_Hashtable_HashtableEnumerator_MoveNext(Enumerator* self, const QorvMethod*)
{
    CheckVersion(self);
    Table* table = self->table;
    // The index advances past freed slots until it finds a key or equals count. Once there,
    // further calls skip the loop and return false again.
    while (self->index < table->count)
    {
        ++self->index;
        if (self->index < table->count && At<QorvObject*>(table->keys, self->index) != nullptr)
        {
            self->current = true;
            // Key and value are copied so that the getters do not have to read the table.
            self->currentKey = At<QorvObject*>(table->keys, self->index);
            self->currentValue = At<QorvObject*>(table->values, self->index);
            return true;
        }
    }
    self->current = false;
    self->currentKey = nullptr;
    self->currentValue = nullptr;
    return false;
}

extern "C" void System_Collections_Hashtable_HashtableEnumerator_Reset(Enumerator* self, const QorvMethod*)
{
    CheckVersion(self);
    self->index = -1;
    self->current = false;
    self->currentKey = nullptr;
    self->currentValue = nullptr;
}

extern "C" QorvObject* System_Collections_Hashtable_HashtableEnumerator_get_Key(Enumerator* self,
                                                                                const QorvMethod*)
{
    CheckCurrent(self);
    return self->currentKey;
}

extern "C" QorvObject* System_Collections_Hashtable_HashtableEnumerator_get_Value(Enumerator* self,
                                                                                  const QorvMethod*)
{
    CheckCurrent(self);
    return self->currentValue;
}

extern "C" System_Collections_DictionaryEntry_t
System_Collections_Hashtable_HashtableEnumerator_get_Entry(Enumerator* self, const QorvMethod*)
{
    CheckCurrent(self);
    return System_Collections_DictionaryEntry_t{self->currentKey, self->currentValue};
}

// The current entry, boxed.
extern "C" QorvObject* System_Collections_Hashtable_HashtableEnumerator_get_Current(Enumerator* self,
                                                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(System_Collections_Hashtable_HashtableEnumerator_get_Current);
    return qorv::codegen::Box(QORV_CLASS("System.Collections.DictionaryEntry"),
                              System_Collections_Hashtable_HashtableEnumerator_get_Entry(self, nullptr));
}
