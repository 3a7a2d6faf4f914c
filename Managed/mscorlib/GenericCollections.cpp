// The untemplated steps of the generic collections' bodies (GenericCollections.h).
#include "Managed/mscorlib/GenericCollections.h"
#include <cstring>
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/mscorlib/Internal/InvariantFormat.h"
#include "mscorlib/Object.h"

namespace qorv::corlib
{
namespace
{
// The slots of IEqualityComparer<T>, whatever T: Equals, then GetHashCode.
constexpr uint16_t kComparerEqualsSlot = 0;
constexpr uint16_t kComparerGetHashCodeSlot = 1;
} // namespace

// The field's look-up result is used unchecked, so `field` must exactly name a field of the class.
// For `_comparer` this yields the interface class that HashKey and KeysEqual call through.
QorvClass* FieldClass(QorvClass* klass, const char* field)
{
    return vm::Class::FromType(vm::Class::GetFieldFromName(klass, field)->type);
}

// Starting from the closed class gives the instance's own element type: an `_items` declared as
// String[] yields String.
QorvClass* ArrayFieldElementClass(QorvClass* klass, const char* field)
{
    return vm::Class::GetElementClass(FieldClass(klass, field));
}

QorvArray* NewArrayOf(QorvClass* elementClass, int32_t length)
{
    return vm::Array::NewFromElementClass(elementClass, length);
}

// The collections' New templates also raise this for a negative capacity, with "capacity" as the
// parameter.
void RaiseIndexOutOfRangeArgument(const char* parameter)
{
    RaiseArgumentOutOfRange(parameter,
                            "Index was out of range. Must be non-negative and less than the size of "
                            "the collection.");
}

void RaiseKeyNotFound()
{
    vm::Exception::Raise(vm::Exception::FromNameAndMessage(
        qorv_defaults.corlib, "System.Collections.Generic", "KeyNotFoundException",
        "The given key was not present in the dictionary."));
}

void RaiseDuplicateKey()
{
    vm::Exception::Raise(
        vm::Exception::GetArgumentException("key", "An item with the same key has already been added."));
}

void RaiseNullKey()
{
    vm::Exception::Raise(vm::Exception::GetArgumentNullException("key"));
}

void RaiseNullArgument(const char* parameter)
{
    vm::Exception::Raise(vm::Exception::GetArgumentNullException(parameter));
}

// Raised when an enumerator's saved version no longer equals the list's `_version`.
void RaiseListChanged()
{
    vm::Exception::Raise(vm::Exception::GetInvalidOperationException(
        "Collection was modified; enumeration operation may not execute."));
}

// String is sealed: a string key's own GetHashCode and Equals are the string's, answered here
// without the virtual calls (the same hash, the same ordinal comparison of the units).
int32_t HashKey(QorvObject* comparer, QorvClass* comparerInterface, QorvObject* key)
{
    // A comparer, when given, must decide even for strings, as it may treat different texts as
    // equal; the shortcut is therefore limited to a null comparer.
    if (comparer == nullptr && key != nullptr && key->klass == qorv_defaults.stringClass)
        return vm::String::GetHash(reinterpret_cast<QorvString*>(key)) & 0x7FFFFFFF;
    const int32_t hash =
        comparer != nullptr
            ? codegen::CallInterface<int32_t>(comparer, comparerInterface, kComparerGetHashCodeSlot, key)
            : codegen::CallVirtual<int32_t>(key, System_Object_GetHashCode_Slot);
    // Clearing the sign bit keeps `hash % buckets` from going negative and leaves -1 free to mark
    // removed entries. A hash of -2 becomes 2147483646. The string path above applies the same
    // mask.
    return hash & 0x7FFFFFFF;
}

// The dictionary's look-up passes the stored key as `a` and the sought one as `b`, after their
// hashes have matched.
bool KeysEqual(QorvObject* comparer, QorvClass* comparerInterface, QorvObject* a, QorvObject* b)
{
    if (comparer != nullptr)
        return codegen::CallInterface<bool>(comparer, comparerInterface, kComparerEqualsSlot, a, b);
    if (a != nullptr && a->klass == qorv_defaults.stringClass)
    {
        if (a == b)
            return true;
        // Needed before the casts below: with object keys, `b` may be of another class and have no
        // string layout.
        if (b == nullptr || b->klass != qorv_defaults.stringClass)
            return false;
        const auto* x = reinterpret_cast<const QorvString*>(a);
        const auto* y = reinterpret_cast<const QorvString*>(b);
        // Lengths are compared first, so memcmp never reads past the shorter text. They count
        // UTF-16 units, so 5 units compare 10 bytes.
        return x->length == y->length &&
               std::memcmp(x->chars, y->chars, sizeof(char16_t) * size_t(x->length)) == 0;
    }
    // Dispatches on `a`, so the stored key's own Equals override decides.
    return codegen::CallVirtual<bool>(a, System_Object_Equals_Object_Slot, b);
}
} // namespace qorv::corlib
