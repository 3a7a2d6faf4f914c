#pragma once
// Native code's way to make, read and change the core library's generic collections
// (Collections.decl), as templates over a closed instance's generated struct; the classes declare
// no managed methods, so no program has to write code for every instance it names.
//
//   using Headers = qorv::corlib::DictionaryOps<StringMap, QorvString*, QorvString*>;
//   StringMap* map =
//   Headers::New(QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.String>"),
//                                 0, comparer);
//   Headers::Set(map, key, value);
//   Headers::ForEach(map, [](QorvString* key, QorvString* value) { ... });
//
// List<T>: _items holds the elements, the first _size of them the list's; it grows by doubling
// (from 4). Dictionary<TKey,TValue>: per entry its key, value, hash (-1 once removed) and the next
// entry of its hash bucket; buckets hold their first entry (index + 1). Entries keep the order of
// their adding, removed ones stay as holes until the table grows. Reference keys (strings,
// objects) are compared with the dictionary's comparer (an IEqualityComparer<TKey>) or, without
// one, with their own virtual Equals and GetHashCode; integer keys (enumerations, primitives) by
// value. A change bumps _version.
//
// Failures raise what the managed collections raise: System.ArgumentNullException for a null key,
// System.ArgumentException for a key added twice, System.Collections.Generic.KeyNotFoundException
// for a key not there, System.ArgumentOutOfRangeException for an index or capacity out of range.
//
// Thread rules: those of the managed classes (not thread-safe); the runtime's collector keeps the
// arrays alive through the fields.
#include <cstdint>
#include <cstring>
#include <type_traits>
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
[[noreturn]] void RaiseKeyNotFound();
[[noreturn]] void RaiseDuplicateKey();
[[noreturn]] void RaiseNullKey();
// System.ArgumentNullException of the parameter.
[[noreturn]] void RaiseNullArgument(const char* parameter);
// System.InvalidOperationException of a list changed while it is walked.
[[noreturn]] void RaiseListChanged();
// The key's hash (sign bit cleared) and equality: through the comparer when there is one (an
// IEqualityComparer of the interface class), else the keys' own virtual GetHashCode and Equals.
int32_t HashKey(QorvObject* comparer, QorvClass* comparerInterface, QorvObject* key);
bool KeysEqual(QorvObject* comparer, QorvClass* comparerInterface, QorvObject* a, QorvObject* b);

template <class List, class E> class ListOps
{
public:
    // A new list of the closed class with room for `capacity` elements.
    static List* New(QorvClass* listClass, int32_t capacity = 0)
    {
        if (capacity < 0)
            RaiseIndexOutOfRangeArgument("capacity");
        List* self = codegen::New<List>(listClass);
        self->_items = NewArrayOf(ArrayFieldElementClass(listClass, "_items"), capacity);
        return self;
    }
    static int32_t Count(List* self) { return codegen::NullCheck(self)->_size; }
    static E Get(List* self, int32_t index)
    {
        if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(Count(self)))
            RaiseIndexOutOfRangeArgument("index");
        return codegen::ArrayElement<E>(self->_items, index);
    }
    static void Add(List* self, E item)
    {
        codegen::NullCheck(self);
        const int32_t capacity = self->_items != nullptr ? codegen::ArrayLength(self->_items) : 0;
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
    // Empties the list; its elements' slots are cleared so that the collector frees what they held.
    static void Clear(List* self)
    {
        if (self == nullptr)
            return;
        for (int32_t i = 0; i < self->_size; ++i)
            codegen::ArrayElement<E>(self->_items, i) = E{};
        self->_size = 0;
        ++self->_version;
    }
};

// The bodies of a closed ListEnumerator<T> (Collections.decl) over its generated struct (`list`,
// `index`, `version`, `current`) and the list's: index is the position of the next element.
template <class Enumerator, class List, class E> class ListEnumeratorOps
{
public:
    static void Construct(Enumerator* self, List* list)
    {
        if (list == nullptr)
            RaiseNullArgument("list");
        codegen::NullCheck(self)->list = list;
        self->index = 0;
        self->version = list->_version;
        self->current = E{};
    }
    static bool MoveNext(Enumerator* self)
    {
        List* list = codegen::NullCheck(self)->list;
        if (self->version != list->_version)
            RaiseListChanged();
        if (self->index < list->_size)
        {
            self->current = codegen::ArrayElement<E>(list->_items, self->index);
            ++self->index;
            return true;
        }
        self->index = list->_size + 1;
        self->current = E{};
        return false;
    }
    static E Current(Enumerator* self) { return codegen::NullCheck(self)->current; }
    static void Reset(Enumerator* self)
    {
        if (codegen::NullCheck(self)->version != self->list->_version)
            RaiseListChanged();
        self->index = 0;
        self->current = E{};
    }
};

template <class Dictionary, class K, class V> class DictionaryOps
{
public:
    // A new dictionary of the closed class; a null comparer compares the keys themselves.
    static Dictionary* New(QorvClass* dictionaryClass, int32_t capacity, QorvObject* comparer)
    {
        if (capacity < 0)
            RaiseIndexOutOfRangeArgument("capacity");
        Dictionary* self = codegen::New<Dictionary>(dictionaryClass);
        self->_comparer = comparer;
        Allocate(self, capacity < 3 ? 3 : capacity);
        return self;
    }
    static int32_t Count(Dictionary* self)
    {
        codegen::NullCheck(self);
        return self->_count - self->_removed;
    }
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
    // Calls visit(key, value) for each entry in the order of their adding.
    template <class Visit> static void ForEach(Dictionary* self, Visit&& visit)
    {
        codegen::NullCheck(self);
        for (int32_t entry = 0; entry < self->_count; ++entry)
            if (codegen::ArrayElement<int32_t>(self->_hashes, entry) >= 0)
                visit(codegen::ArrayElement<K>(self->_keys, entry), Value(self, entry));
    }

private:
    static V Value(Dictionary* self, int32_t entry) { return codegen::ArrayElement<V>(self->_values, entry); }
    // The comparer's interface class, looked up by field name only when there is a comparer to
    // call through it (a look-up by name costs more than the hash and compare of a short key).
    static QorvClass* ComparerInterface(Dictionary* self)
    {
        return self->_comparer != nullptr ? FieldClass(self->object.klass, "_comparer") : nullptr;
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

    // Reference keys hash and compare through the comparer or themselves; integer keys (the
    // integer values of enumerations and primitives) by value, as their own GetHashCode and Equals
    // do, the comparer unused.
    static int32_t Hash(Dictionary* self, K key)
    {
        if constexpr (std::is_pointer_v<K>)
            return HashKey(self->_comparer, ComparerInterface(self), reinterpret_cast<QorvObject*>(key));
        else
        {
            static_assert(std::is_integral_v<K>, "keys are references or integers");
            const uint64_t bits = uint64_t(key);
            return int32_t((sizeof(K) > 4 ? uint32_t(bits) ^ uint32_t(bits >> 32) : uint32_t(bits)) &
                           0x7FFFFFFFu);
        }
    }
    static bool Same(Dictionary* self, K a, K b)
    {
        if constexpr (std::is_pointer_v<K>)
            return KeysEqual(self->_comparer, ComparerInterface(self), reinterpret_cast<QorvObject*>(a),
                             reinterpret_cast<QorvObject*>(b));
        else
            return a == b;
    }

    static int32_t Find(Dictionary* self, K key)
    {
        codegen::NullCheck(self);
        if constexpr (std::is_pointer_v<K>)
            if (key == nullptr)
                RaiseNullKey();
        const int32_t hash = Hash(self, key);
        const int32_t buckets = codegen::ArrayLength(self->_buckets);
        for (int32_t entry = codegen::ArrayElement<int32_t>(self->_buckets, hash % buckets) - 1; entry >= 0;
             entry = codegen::ArrayElement<int32_t>(self->_next, entry) - 1)
            if (codegen::ArrayElement<int32_t>(self->_hashes, entry) == hash &&
                Same(self, codegen::ArrayElement<K>(self->_keys, entry), key))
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
        Append(self, Hash(self, key), key, value);
        ++self->_version;
    }
};
} // namespace qorv::corlib
