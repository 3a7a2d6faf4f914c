// System.Collections.ArrayList and its enumerator (ArrayList.decl).
#include <cstring>
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/mscorlib/Internal/InvariantFormat.h"
#include "mscorlib/ArrayList.h"
#include "mscorlib/ArrayList.usages.h"
#include "mscorlib/Object.h"

namespace
{

using List = System_Collections_ArrayList_t;
using Enumerator = System_Collections_ArrayList_ArrayListEnumerator_t;

// Used when a list has no array yet; doubling then gives 4, 8, 16 and so on.
constexpr int32_t kFirstCapacity = 4;

// A list without an array counts as capacity 0, so callers need no null test of their own.
int32_t Capacity(const List* self)
{
    return self->_items == nullptr ? 0 : self->_items->maxLength;
}

// Returns the slot itself, so one helper serves reading, assigning and taking an address. The
// array must exist, and the index is not compared with _size here.
QorvObject*& Item(List* self, int32_t index)
{
    return qorv::vm::Array::Element<QorvObject*>(self->_items, static_cast<size_t>(index));
}

// The limit is _size, not the capacity, because slots from _size on are spare. Insert has its own
// check, since there an index equal to _size is valid.
void CheckIndex(const List* self, int32_t index)
{
    if (index < 0 || index >= self->_size)
        qorv::corlib::RaiseArgumentOutOfRange(
            "index", "Index is less than 0 or more than or equal to the list count.");
}

// Room for one more element: the array doubles (4 elements when empty).
void Grow(List* self)
{
    const int32_t capacity = Capacity(self);
    if (self->_size < capacity)
        return;
    // Tested before doubling, so that capacity * 2 cannot overflow.
    if (capacity >= INT32_MAX / 2)
        qorv::vm::Exception::RaiseOutOfMemoryException();
    const int32_t grown = capacity == 0 ? kFirstCapacity : capacity * 2;
    QorvArray* items = qorv::vm::Array::NewFromElementClass(qorv_defaults.objectClass, grown);
    // On the first growth there is no old array to copy from; _size is 0 then, and the copy is
    // skipped.
    if (self->_size > 0)
        std::memcpy(qorv::vm::Array::GetFirstElementAddress(items),
                    qorv::vm::Array::GetFirstElementAddress(self->_items),
                    static_cast<size_t>(self->_size) * sizeof(QorvObject*));
    // A slot reference taken before this line still points into the old array, so callers grow
    // first and call Item afterwards.
    self->_items = items;
}

// The ranges overlap when elements shift by one, hence memmove. With a count of 0 no slot address
// is formed: removing the last element of a full array would otherwise ask for the slot past its
// end.
void MoveElements(List* self, int32_t from, int32_t to, int32_t count)
{
    if (count > 0)
        std::memmove(&Item(self, to), &Item(self, from), static_cast<size_t>(count) * sizeof(QorvObject*));
}

} // namespace

// Leaves _items null, which Capacity reads as 0; the first Grow creates the array.
extern "C" void System_Collections_ArrayList_ctor(List*, const QorvMethod*) {}

extern "C" void System_Collections_ArrayList_ctor_Int32(List* self, int32_t capacity, const QorvMethod*)
{
    if (capacity < 0)
        qorv::corlib::RaiseArgumentOutOfRange("capacity", "Non-negative number required.");
    // Capacity 0 creates no array and gives the same state as the constructor without arguments.
    if (capacity > 0)
        self->_items = qorv::vm::Array::NewFromElementClass(qorv_defaults.objectClass, capacity);
}

extern "C" int32_t System_Collections_ArrayList_get_Capacity(List* self, const QorvMethod*)
{
    return Capacity(self);
}

extern "C" int32_t System_Collections_ArrayList_get_Count(List* self, const QorvMethod*)
{
    return self->_size;
}

extern "C" QorvObject* System_Collections_ArrayList_get_Item(List* self, int32_t index, const QorvMethod*)
{
    CheckIndex(self, index);
    return Item(self, index);
}

extern "C" void System_Collections_ArrayList_set_Item(List* self, int32_t index, QorvObject* value,
                                                      const QorvMethod*)
{
    CheckIndex(self, index);
    Item(self, index) = value;
    // Replacing an element counts as a change, so running enumerators fail at their next step even
    // though the count is the same.
    ++self->_version;
}

extern "C" int32_t System_Collections_ArrayList_Add(List* self, QorvObject* value, const QorvMethod*)
{
    Grow(self);
    Item(self, self->_size) = value;
    ++self->_version;
    // Returns the index of the new element, which is the old count: with 3 elements the value goes
    // to slot 3, 3 is returned and the count becomes 4.
    return self->_size++;
}

extern "C" void System_Collections_ArrayList_Clear(List* self, const QorvMethod*)
{
    // Clearing the used slots lets the removed objects be collected. The array is kept, so the
    // capacity does not shrink. The guard also covers a list that has no array yet.
    if (self->_size > 0)
        std::memset(&Item(self, 0), 0, static_cast<size_t>(self->_size) * sizeof(QorvObject*));
    self->_size = 0;
    ++self->_version;
}

extern "C" int32_t System_Collections_ArrayList_IndexOf(List* self, QorvObject* value, const QorvMethod*)
{
    // The two-argument Equals copes with null on either side, so a null value finds the first null
    // element.
    for (int32_t i = 0; i < self->_size; ++i)
        if (System_Object_Equals_Object_Object(Item(self, i), value, nullptr))
            return i;
    return -1;
}

extern "C" bool System_Collections_ArrayList_Contains(List* self, QorvObject* item, const QorvMethod*)
{
    return System_Collections_ArrayList_IndexOf(self, item, nullptr) >= 0;
}

extern "C" void System_Collections_ArrayList_Insert(List* self, int32_t index, QorvObject* value,
                                                    const QorvMethod*)
{
    // An index equal to _size is allowed and appends.
    if (index < 0 || index > self->_size)
        qorv::corlib::RaiseArgumentOutOfRange("index", "Index must be within the bounds of the List.");
    Grow(self);
    // With 4 elements and index 1, the three elements from slot 1 move to slot 2, leaving slot 1
    // free. Grow has to run first, or the last one might have no slot.
    MoveElements(self, index, index + 1, self->_size - index);
    Item(self, index) = value;
    ++self->_size;
    ++self->_version;
}

extern "C" void System_Collections_ArrayList_RemoveAt(List* self, int32_t index, const QorvMethod*)
{
    CheckIndex(self, index);
    // With 5 elements and index 1, the three elements from slot 2 move down to slot 1.
    MoveElements(self, index + 1, index, self->_size - index - 1);
    // The count drops first, so this clears the old last slot, which still holds a stale reference
    // after the move.
    Item(self, --self->_size) = nullptr;
    ++self->_version;
}

extern "C" void System_Collections_ArrayList_Remove(List* self, QorvObject* obj, const QorvMethod*)
{
    const int32_t index = System_Collections_ArrayList_IndexOf(self, obj, nullptr);
    // When nothing matches, the list and its version stay as they are. Only the first of several
    // equal elements is removed.
    if (index >= 0)
        System_Collections_ArrayList_RemoveAt(self, index, nullptr);
}

extern "C" QorvArray* System_Collections_ArrayList_ToArray(List* self, const QorvMethod*)
{
    // Sized by the count, not the capacity. The references are copied, not the objects, so later
    // changes to the list do not show in the result.
    QorvArray* copy = qorv::vm::Array::NewFromElementClass(qorv_defaults.objectClass, self->_size);
    if (self->_size > 0)
        std::memcpy(qorv::vm::Array::GetFirstElementAddress(copy), &Item(self, 0),
                    static_cast<size_t>(self->_size) * sizeof(QorvObject*));
    return copy;
}

extern "C" QorvObject* System_Collections_ArrayList_GetEnumerator(List* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(System_Collections_ArrayList_GetEnumerator);
    auto* enumerator =
        qorv::codegen::New<Enumerator>(QORV_CLASS("System.Collections.ArrayList/ArrayListEnumerator"));
    // The enumerator works on the live list, not on a copy; the version noted here is how it later
    // detects changes.
    enumerator->list = self;
    enumerator->index = -1;
    enumerator->version = self->_version;
    return &enumerator->object;
}

// --- ArrayListEnumerator: index -1 before the first element, Count after the last -------------

namespace
{
// Each changing method of the list raises _version, so any difference means that the list changed
// after the enumerator was made. Clear on an empty list counts as well.
void CheckVersion(const Enumerator* self)
{
    if (self->version != self->list->_version)
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetInvalidOperationException(
            "Collection was modified; enumeration operation may not execute."));
}
} // namespace

extern "C" bool System_Collections_ArrayList_ArrayListEnumerator_MoveNext(Enumerator* self, const QorvMethod*)
{
    CheckVersion(self);
    // The index stops at _size, so further calls after the end keep returning false. For two
    // elements it goes from -1 to 0, 1 and 2, and the third call returns false.
    if (self->index < self->list->_size)
        ++self->index;
    if (self->index >= self->list->_size)
    {
        self->currentElement = nullptr;
        return false;
    }
    self->currentElement = Item(self->list, self->index);
    return true;
}

extern "C" QorvObject* System_Collections_ArrayList_ArrayListEnumerator_get_Current(Enumerator* self,
                                                                                    const QorvMethod*)
{
    // The element was stored by MoveNext and the version is not checked here, so a value replaced
    // through set_Item in the meantime does not show.
    if (self->index < 0 || self->index >= self->list->_size)
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetInvalidOperationException(
            self->index < 0 ? "Enumeration has not started. Call MoveNext."
                            : "Enumeration already finished."));
    return self->currentElement;
}

extern "C" void System_Collections_ArrayList_ArrayListEnumerator_Reset(Enumerator* self, const QorvMethod*)
{
    // Reset does not take over the new version, so after a change to the list a new enumerator is
    // needed.
    CheckVersion(self);
    self->index = -1;
    self->currentElement = nullptr;
}
