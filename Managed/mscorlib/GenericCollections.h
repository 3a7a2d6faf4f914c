#pragma once
// The bodies of the core library's generic collections (Collections.decl), written once as
// templates over a closed instance's generated struct: the assembly that adds an instance
// (List<string>, Dictionary<string,string>...) defines its methods in a line each.
//
//   extern "C" void System_Collections_Generic_List_1_Add_String(List_String* self, QorvString* item,
//                                                                 const QorvMethod*)
//   {
//       qorv::corlib::ListOps<List_String, QorvString*>::Add(self, item);
//   }
//
// List<T>: _items holds the elements, the first _size of them the list's; it grows by doubling
// (from 4). Dictionary<TKey,TValue>: per entry its key, value, hash (-1 once removed) and the next
// entry of its hash bucket; buckets hold their first entry (index + 1). Entries keep the order of
// their adding, removed ones stay as holes until the table grows. Keys are references (strings,
// objects), compared with the dictionary's comparer (an IEqualityComparer<TKey>) or, without one,
// with their own virtual Equals and GetHashCode. A change of either bumps _version, which the
// enumerator checks.
//
// Thread rules: those of the managed classes (not thread-safe); the runtime's collector keeps the
// arrays alive through the fields.
#include <cstdint>
#include <cstring>
#include "Libraries/libqorv/codegen/QorvCodegen.h"

namespace qorv::corlib
{
// The element class of the array field `field` of the class (the class of a new array of it).
QorvClass* ArrayFieldElementClass(QorvClass* klass, const char* field);
// The class of the field's declared type.
QorvClass* FieldClass(QorvClass* klass, const char* field);
// A new array of `length` elements of the element class.
QorvArray* NewArrayOf(QorvClass* elementClass, int32_t length);
[[noreturn]] void RaiseIndexOutOfRangeArgument(const char* parameter);
[[noreturn]] void RaiseCollectionChanged();
[[noreturn]] void RaiseKeyNotFound();
[[noreturn]] void RaiseDuplicateKey();
[[noreturn]] void RaiseNullKey();
// The key's hash (sign bit cleared) and equality: through the comparer when there is one (an
// IEqualityComparer of the interface class), else the keys' own virtual GetHashCode and Equals.
int32_t HashKey(QorvObject* comparer, QorvClass* comparerInterface, QorvObject* key);
bool KeysEqual(QorvObject* comparer, QorvClass* comparerInterface, QorvObject* a, QorvObject* b);

template <class List, class E> class ListOps
{
public:
    static void Construct(List* self, int32_t capacity)
    {
        if (capacity < 0)
            RaiseIndexOutOfRangeArgument("capacity");
        self->_items = NewArrayOf(ArrayFieldElementClass(self->object.klass, "_items"), capacity);
        self->_size = 0;
    }
    static int32_t Count(List* self) { return codegen::NullCheck(self)->_size; }
    static int32_t Capacity(List* self) { return codegen::ArrayLength(codegen::NullCheck(self)->_items); }
    static E Get(List* self, int32_t index)
    {
        if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(Count(self)))
            RaiseIndexOutOfRangeArgument("index");
        return codegen::ArrayElement<E>(self->_items, index);
    }
    static void Set(List* self, int32_t index, E value)
    {
        if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(Count(self)))
            RaiseIndexOutOfRangeArgument("index");
        codegen::ArrayElement<E>(self->_items, index) = value;
        ++self->_version;
    }
    static void Add(List* self, E item)
    {
        codegen::NullCheck(self);
        const int32_t capacity = codegen::ArrayLength(self->_items);
        if (self->_size == capacity)
        {
            QorvArray* grown = NewArrayOf(ArrayFieldElementClass(self->object.klass, "_items"),
                                          capacity == 0 ? 4 : capacity * 2);
            if (self->_size > 0)
                std::memcpy(&codegen::ArrayElement<E>(grown, 0), &codegen::ArrayElement<E>(self->_items, 0),
                            sizeof(E) * size_t(self->_size));
            self->_items = grown;
        }
        codegen::ArrayElement<E>(self->_items, self->_size++) = item;
        ++self->_version;
    }
    static void Clear(List* self)
    {
        codegen::NullCheck(self);
        if (self->_size > 0)
            std::memset(&codegen::ArrayElement<E>(self->_items, 0), 0, sizeof(E) * size_t(self->_size));
        self->_size = 0;
        ++self->_version;
    }
    static QorvArray* ToArray(List* self)
    {
        codegen::NullCheck(self);
        QorvArray* copy = NewArrayOf(ArrayFieldElementClass(self->object.klass, "_items"), self->_size);
        if (self->_size > 0)
            std::memcpy(&codegen::ArrayElement<E>(copy, 0), &codegen::ArrayElement<E>(self->_items, 0),
                        sizeof(E) * size_t(self->_size));
        return copy;
    }
};

template <class Dictionary, class Enumerator, class Pair, class K, class V> class DictionaryOps
{
public:
    static void Construct(Dictionary* self, int32_t capacity, QorvObject* comparer)
    {
        if (capacity < 0)
            RaiseIndexOutOfRangeArgument("capacity");
        self->_comparer = comparer;
        Allocate(self, capacity < 3 ? 3 : capacity);
    }
    static int32_t Count(Dictionary* self)
    {
        codegen::NullCheck(self);
        return self->_count - self->_removed;
    }
    static QorvObject* Comparer(Dictionary* self) { return codegen::NullCheck(self)->_comparer; }
    static V Get(Dictionary* self, K key)
    {
        const int32_t entry = Find(self, key);
        if (entry < 0)
            RaiseKeyNotFound();
        return Value(self, entry);
    }
    static void Set(Dictionary* self, K key, V value) { Insert(self, key, value, false); }
    static void Add(Dictionary* self, K key, V value) { Insert(self, key, value, true); }
    static bool ContainsKey(Dictionary* self, K key) { return Find(self, key) >= 0; }
    static bool TryGetValue(Dictionary* self, K key, V* value)
    {
        const int32_t entry = Find(self, key);
        *value = entry >= 0 ? Value(self, entry) : V{};
        return entry >= 0;
    }
    static bool Remove(Dictionary* self, K key)
    {
        const int32_t entry = Find(self, key);
        if (entry < 0)
            return false;
        codegen::ArrayElement<int32_t>(self->_hashes, entry) = -1;
        codegen::ArrayElement<K>(self->_keys, entry) = K{};
        codegen::ArrayElement<V>(self->_values, entry) = V{};
        ++self->_removed;
        ++self->_version;
        return true;
    }
    static void Clear(Dictionary* self)
    {
        codegen::NullCheck(self);
        Allocate(self, codegen::ArrayLength(self->_keys));
        ++self->_version;
    }
    static Enumerator GetEnumerator(Dictionary* self)
    {
        Enumerator enumerator{};
        enumerator._dictionary = codegen::NullCheck(self);
        enumerator._version = self->_version;
        return enumerator;
    }
    static bool MoveNext(Enumerator* self)
    {
        Dictionary* dictionary = codegen::NullCheck(self->_dictionary);
        if (self->_version != dictionary->_version)
            RaiseCollectionChanged();
        while (self->_index < dictionary->_count)
        {
            const int32_t entry = self->_index++;
            if (codegen::ArrayElement<int32_t>(dictionary->_hashes, entry) >= 0)
            {
                self->_current.key = codegen::ArrayElement<K>(dictionary->_keys, entry);
                self->_current.value = Value(dictionary, entry);
                return true;
            }
        }
        self->_current = Pair{};
        return false;
    }

private:
    static V Value(Dictionary* self, int32_t entry) { return codegen::ArrayElement<V>(self->_values, entry); }
    static QorvClass* ComparerInterface(Dictionary* self)
    {
        return FieldClass(self->object.klass, "_comparer");
    }

    static void Allocate(Dictionary* self, int32_t capacity)
    {
        QorvClass* klass = self->object.klass;
        self->_buckets = NewArrayOf(ArrayFieldElementClass(klass, "_buckets"), capacity);
        self->_next = NewArrayOf(ArrayFieldElementClass(klass, "_next"), capacity);
        self->_hashes = NewArrayOf(ArrayFieldElementClass(klass, "_hashes"), capacity);
        self->_keys = NewArrayOf(ArrayFieldElementClass(klass, "_keys"), capacity);
        self->_values = NewArrayOf(ArrayFieldElementClass(klass, "_values"), capacity);
        self->_count = 0;
        self->_removed = 0;
    }

    static int32_t Find(Dictionary* self, K key)
    {
        codegen::NullCheck(self);
        if (key == nullptr)
            RaiseNullKey();
        QorvClass* comparerInterface = ComparerInterface(self);
        const int32_t hash = HashKey(self->_comparer, comparerInterface, reinterpret_cast<QorvObject*>(key));
        const int32_t buckets = codegen::ArrayLength(self->_buckets);
        for (int32_t entry = codegen::ArrayElement<int32_t>(self->_buckets, hash % buckets) - 1; entry >= 0;
             entry = codegen::ArrayElement<int32_t>(self->_next, entry) - 1)
            if (codegen::ArrayElement<int32_t>(self->_hashes, entry) == hash &&
                KeysEqual(self->_comparer, comparerInterface,
                          reinterpret_cast<QorvObject*>(codegen::ArrayElement<K>(self->_keys, entry)),
                          reinterpret_cast<QorvObject*>(key)))
                return entry;
        return -1;
    }

    // Rebuilds the table at twice the live entries (at least 3), dropping removed entries.
    static void Grow(Dictionary* self)
    {
        QorvArray* hashes = self->_hashes;
        QorvArray* keys = self->_keys;
        QorvArray* values = self->_values;
        const int32_t count = self->_count;
        const int32_t live = count - self->_removed;
        Allocate(self, live * 2 < 3 ? 3 : live * 2);
        for (int32_t entry = 0; entry < count; ++entry)
        {
            const int32_t hash = codegen::ArrayElement<int32_t>(hashes, entry);
            if (hash >= 0)
                Append(self, hash, codegen::ArrayElement<K>(keys, entry),
                       codegen::ArrayElement<V>(values, entry));
        }
    }

    static void Append(Dictionary* self, int32_t hash, K key, V value)
    {
        const int32_t entry = self->_count++;
        const int32_t bucket = hash % codegen::ArrayLength(self->_buckets);
        codegen::ArrayElement<int32_t>(self->_hashes, entry) = hash;
        codegen::ArrayElement<K>(self->_keys, entry) = key;
        codegen::ArrayElement<V>(self->_values, entry) = value;
        codegen::ArrayElement<int32_t>(self->_next, entry) =
            codegen::ArrayElement<int32_t>(self->_buckets, bucket);
        codegen::ArrayElement<int32_t>(self->_buckets, bucket) = entry + 1;
    }

    static void Insert(Dictionary* self, K key, V value, bool add)
    {
        const int32_t found = Find(self, key);
        if (found >= 0)
        {
            if (add)
                RaiseDuplicateKey();
            codegen::ArrayElement<V>(self->_values, found) = value;
            ++self->_version;
            return;
        }
        if (self->_count == codegen::ArrayLength(self->_keys))
            Grow(self);
        Append(self, HashKey(self->_comparer, ComparerInterface(self), reinterpret_cast<QorvObject*>(key)),
               key, value);
        ++self->_version;
    }
};
} // namespace qorv::corlib
