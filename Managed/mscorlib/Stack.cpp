// System.Collections.Stack (Stack.decl).
#include <cstring>
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/mscorlib/Internal/InvariantFormat.h"
#include "mscorlib/Object.h"
#include "mscorlib/Stack.h"

namespace
{

using Stack = System_Collections_Stack_t;

// Starting size for the constructor without a capacity. Push doubles it when full: 16, 32, 64.
constexpr int32_t kDefaultCapacity = 16;

// A missing array counts as capacity 0, which lets Push create the first one.
int32_t Capacity(const Stack* self)
{
    return self->_array == nullptr ? 0 : self->_array->maxLength;
}

// Items lie in slots 0 to _size - 1 with the top at the end. The index is not checked against
// _size here, so callers must do that.
QorvObject*& Item(Stack* self, int32_t index)
{
    return qorv::vm::Array::Element<QorvObject*>(self->_array, static_cast<size_t>(index));
}

void CheckNotEmpty(const Stack* self)
{
    if (self->_size == 0)
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetInvalidOperationException("Stack empty."));
}

} // namespace

extern "C" void System_Collections_Stack_ctor(Stack* self, const QorvMethod*)
{
    self->_array = qorv::vm::Array::NewFromElementClass(qorv_defaults.objectClass, kDefaultCapacity);
}

extern "C" void System_Collections_Stack_ctor_Int32(Stack* self, int32_t initialCapacity, const QorvMethod*)
{
    if (initialCapacity < 0)
        qorv::corlib::RaiseArgumentOutOfRange("initialCapacity", "Non-negative number required.");
    // Zero is allowed; the first Push then grows the array to 4.
    self->_array = qorv::vm::Array::NewFromElementClass(qorv_defaults.objectClass, initialCapacity);
}

extern "C" int32_t System_Collections_Stack_get_Count(Stack* self, const QorvMethod*)
{
    return self->_size;
}

extern "C" void System_Collections_Stack_Clear(Stack* self, const QorvMethod*)
{
    // The references go, so that the collector can take what they held.
    if (self->_size > 0)
        std::memset(&Item(self, 0), 0, static_cast<size_t>(self->_size) * sizeof(QorvObject*));
    self->_size = 0;
}

extern "C" bool System_Collections_Stack_Contains(Stack* self, QorvObject* obj, const QorvMethod*)
{
    // Searches from the bottom up and uses object equality, not identity, so a different object
    // that reports itself equal is found too.
    for (int32_t i = 0; i < self->_size; ++i)
        if (System_Object_Equals_Object_Object(Item(self, i), obj, nullptr))
            return true;
    return false;
}

extern "C" QorvObject* System_Collections_Stack_Peek(Stack* self, const QorvMethod*)
{
    CheckNotEmpty(self);
    return Item(self, self->_size - 1);
}

extern "C" QorvObject* System_Collections_Stack_Pop(Stack* self, const QorvMethod*)
{
    CheckNotEmpty(self);
    // The count drops first, so the index is that of the old top. The value must be read before
    // its slot is nulled, and the nulling stops the stack from keeping a popped object alive.
    QorvObject*& top = Item(self, --self->_size);
    QorvObject* value = top;
    top = nullptr;
    return value;
}

extern "C" void System_Collections_Stack_Push(Stack* self, QorvObject* obj, const QorvMethod*)
{
    const int32_t capacity = Capacity(self);
    if (self->_size == capacity)
    {
        // Guards the doubling below against overflowing int32_t.
        if (capacity >= INT32_MAX / 2)
            qorv::vm::Exception::RaiseOutOfMemoryException();
        // Doubling would leave a capacity of 0 at 0 forever, hence the fixed start of 4.
        QorvArray* grown =
            qorv::vm::Array::NewFromElementClass(qorv_defaults.objectClass, capacity == 0 ? 4 : capacity * 2);
        if (self->_size > 0)
            std::memcpy(qorv::vm::Array::GetFirstElementAddress(grown), &Item(self, 0),
                        static_cast<size_t>(self->_size) * sizeof(QorvObject*));
        // Replaced after the copy, because Item reads from the old array until then.
        self->_array = grown;
    }
    Item(self, self->_size++) = obj;
}

extern "C" QorvArray* System_Collections_Stack_ToArray(Stack* self, const QorvMethod*)
{
    QorvArray* copy = qorv::vm::Array::NewFromElementClass(qorv_defaults.objectClass, self->_size);
    // Reversed, so the copy comes out in the order of popping: pushing 1, 2, 3 gives 3, 2, 1.
    for (int32_t i = 0; i < self->_size; ++i)
        qorv::vm::Array::Element<QorvObject*>(copy, static_cast<size_t>(i)) = Item(self, self->_size - 1 - i);
    return copy;
}
