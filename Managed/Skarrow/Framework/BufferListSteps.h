#pragma once
// The steps of the game's growable list (BufferList.decl) that every closed instance's body takes,
// as templates over the instance's generated list and enumerator structs and its element type E:
//
//   Grow, TrimToCount, Clear, ReleaseStorage, Add, Insert, IndexOf, Remove, RemoveAt, Pop,
//   ToArray, Sort, Get and Set (the indexer), MoveNext, BoxedCurrent and Dispose (the enumerator)
//
// `Equal` is the element's own equality (Contains, IndexOf): numbers compare by value, except that
// a float NaN equals a NaN; the engine's vectors and colours compare field by field with the same
// float rule; a reference asks the stored element's virtual Equals (a null slot is skipped).
// `DefaultEqual` is the default equality comparer of Remove: like `Equal`, and for references two
// nulls are equal and a null is equal to nothing else. A virtual Equals may run script code, so
// the walks re-read the list's count and storage on every step. The storage is a managed array of
// E whose class is that of the `items` field. Main thread only.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <utility>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "mscorlib/Object.h"

namespace SkarrowBufferList
{
constexpr int32_t kFirstCapacity = 32;

inline bool SameFloat(float a, float b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

template <class E> bool Equal(const E& stored, const E& item)
{
    if constexpr (std::is_floating_point_v<E>)
        return SameFloat(stored, item);
    else if constexpr (std::is_pointer_v<E>)
        return stored != nullptr &&
               qorv::codegen::CallVirtual<bool>(stored, System_Object_Equals_Object_Slot, item);
    else
        return stored == item;
}

inline bool Equal(const Vector2f& a, const Vector2f& b)
{
    return SameFloat(a.x, b.x) && SameFloat(a.y, b.y);
}

inline bool Equal(const Vector3f& a, const Vector3f& b)
{
    return SameFloat(a.x, b.x) && SameFloat(a.y, b.y) && SameFloat(a.z, b.z);
}

inline bool Equal(const Vector4f& a, const Vector4f& b)
{
    return SameFloat(a.x, b.x) && SameFloat(a.y, b.y) && SameFloat(a.z, b.z) && SameFloat(a.w, b.w);
}

inline bool Equal(const ColorRGBAf& a, const ColorRGBAf& b)
{
    return SameFloat(a.r, b.r) && SameFloat(a.g, b.g) && SameFloat(a.b, b.b) && SameFloat(a.a, b.a);
}

template <class E> bool DefaultEqual(const E& stored, const E& item)
{
    if constexpr (std::is_pointer_v<E>)
        return stored == nullptr || item == nullptr ? stored == item : Equal(stored, item);
    else
        return Equal(stored, item);
}

template <class L> int32_t Capacity(L* self)
{
    return self->items == nullptr ? 0 : qorv::codegen::ArrayLength(self->items);
}

template <class L> QorvArray* NewStorage(L* self, int32_t length)
{
    return qorv::corlib::NewArrayOf(qorv::corlib::ArrayFieldElementClass(self->object.klass, "items"),
                                    length);
}

template <class E> E& Slot(QorvArray* items, int32_t index)
{
    return qorv::codegen::ArrayElement<E>(items, index);
}

// Every old slot, stale ones included, moves to the start of the new storage.
template <class L, class E> void Grow(L* self)
{
    qorv::codegen::NullCheck(self);
    const int32_t capacity = Capacity(self);
    const int32_t grown = self->items == nullptr ? kFirstCapacity : std::max(2 * capacity, kFirstCapacity);
    QorvArray* storage = NewStorage(self, grown);
    if (self->items != nullptr && self->count > 0)
        for (int32_t i = 0; i < capacity; ++i)
            Slot<E>(storage, i) = Slot<E>(self->items, i);
    self->items = storage;
}

// Room for `more` (at least one) entries past the count, grown as Add grows it: the caller writes
// them in place and then moves the count.
template <class L, class E> E* Room(L* self, int32_t more)
{
    while (Capacity(self) - self->count < more)
        Grow<L, E>(self);
    return &qorv::vm::Array::Element<E>(self->items, static_cast<size_t>(self->count));
}

template <class L, class E> void TrimToCount(L* self)
{
    qorv::codegen::NullCheck(self);
    if (self->count <= 0)
    {
        self->items = nullptr;
        return;
    }
    if (self->count < Capacity(self))
    {
        QorvArray* storage = NewStorage(self, self->count);
        for (int32_t i = 0; i < self->count; ++i)
            Slot<E>(storage, i) = Slot<E>(self->items, i);
        self->items = storage;
    }
}

template <class L> void Clear(L* self)
{
    qorv::codegen::NullCheck(self)->count = 0;
}

template <class L> void ReleaseStorage(L* self)
{
    qorv::codegen::NullCheck(self)->items = nullptr;
    self->count = 0;
}

// The slot at count is below the capacity once the storage is checked, so it is written unchecked.
template <class L, class E> void Add(L* self, E item)
{
    qorv::codegen::NullCheck(self);
    if (self->items == nullptr || self->count >= self->items->maxLength)
        Grow<L, E>(self);
    qorv::vm::Array::Element<E>(self->items, static_cast<size_t>(self->count)) = item;
    ++self->count;
}

template <class L, class E> void Insert(L* self, int32_t index, E item)
{
    qorv::codegen::NullCheck(self);
    if (self->items == nullptr || self->count == Capacity(self))
        Grow<L, E>(self);
    if (index < 0 || index >= self->count)
    {
        Add<L, E>(self, item);
        return;
    }
    for (int32_t i = self->count; i > index; --i)
        Slot<E>(self->items, i) = Slot<E>(self->items, i - 1);
    Slot<E>(self->items, index) = item;
    ++self->count;
}

template <class L, class E> int32_t IndexOf(L* self, E item)
{
    qorv::codegen::NullCheck(self);
    if (self->items == nullptr || self->count <= 0)
        return -1;
    for (int32_t i = 0; i < self->count; ++i)
    {
        const E stored = Slot<E>(self->items, i);
        if (Equal(stored, item))
            return i;
    }
    return -1;
}

// Closes the gap at index: the slots behind it move down one and the freed last slot is reset.
template <class L, class E> void RemoveSlot(L* self, int32_t index)
{
    --self->count;
    Slot<E>(self->items, index) = E{};
    for (int32_t b = index; b < self->count; ++b)
        Slot<E>(self->items, b) = Slot<E>(self->items, b + 1);
    Slot<E>(self->items, self->count) = E{};
}

template <class L, class E> bool Remove(L* self, E item)
{
    qorv::codegen::NullCheck(self);
    if (self->items == nullptr)
        return false;
    for (int32_t i = 0; i < self->count; ++i)
    {
        const E stored = Slot<E>(self->items, i);
        if (DefaultEqual(stored, item))
        {
            // The Equals call may have shrunk the list or dropped its storage.
            if (self->items == nullptr || i >= self->count)
                return false;
            RemoveSlot<L, E>(self, i);
            return true;
        }
    }
    return false;
}

template <class L, class E> void RemoveAt(L* self, int32_t index)
{
    qorv::codegen::NullCheck(self);
    if (self->items != nullptr && index >= 0 && index < self->count)
        RemoveSlot<L, E>(self, index);
}

template <class L, class E> E Pop(L* self)
{
    qorv::codegen::NullCheck(self);
    if (self->items == nullptr || self->count == 0)
        return E{};
    --self->count;
    const E taken = Slot<E>(self->items, self->count);
    Slot<E>(self->items, self->count) = E{};
    return taken;
}

template <class L, class E> QorvArray* ToArray(L* self)
{
    TrimToCount<L, E>(self);
    return self->items;
}

template <class L, class E> E Get(L* self, int32_t index)
{
    return Slot<E>(qorv::codegen::NullCheck(self)->items, index);
}

template <class L, class E> void Set(L* self, int32_t index, E value)
{
    Slot<E>(qorv::codegen::NullCheck(self)->items, index) = value;
}

// Exchange sort that remembers where the sorted prefix ends; only a result above 0 exchanges, so
// items the order calls equal keep their order. The order may change the list: every slot is
// read afresh, and a pass stops at the list's current count.
template <class L, class E, class Order> void Sort(L* self, Order* order)
{
    qorv::codegen::NullCheck(self);
    if (self->count < 2)
        return;
    qorv::codegen::NullCheck(order);
    int32_t start = 0;
    const int32_t last = self->count - 1;
    bool changed = true;
    while (changed)
    {
        changed = false;
        for (int32_t i = start; i < last && i + 1 < self->count; ++i)
        {
            const int32_t r = qorv::codegen::InvokeDelegate<int32_t, E, E>(
                reinterpret_cast<QorvDelegate*>(order), Slot<E>(self->items, i), Slot<E>(self->items, i + 1));
            if (r > 0)
            {
                std::swap(Slot<E>(self->items, i), Slot<E>(self->items, i + 1));
                changed = true;
            }
            else if (!changed)
                start = i == 0 ? 0 : i - 1;
        }
    }
}

template <class En, class E> bool MoveNext(En* self)
{
    qorv::codegen::NullCheck(self);
    const int32_t state = self->state;
    self->state = -1;
    auto* list = qorv::codegen::NullCheck(self->list);
    if (state == 0)
    {
        if (list->items == nullptr)
            return false;
        self->position = 0;
    }
    else if (state == 1)
        ++self->position;
    else
        return false;
    if (self->position >= list->count)
        return false;
    self->current = Slot<E>(list->items, self->position);
    if (!self->disposed)
        self->state = 1;
    return true;
}

// The untyped current: the reference itself, or the value boxed in the class of the `current`
// field's type.
template <class En, class E> QorvObject* BoxedCurrent(En* self)
{
    qorv::codegen::NullCheck(self);
    if constexpr (std::is_pointer_v<E>)
        return reinterpret_cast<QorvObject*>(self->current);
    else
        return qorv::codegen::Box(qorv::corlib::FieldClass(self->object.klass, "current"), self->current);
}

template <class En> void Dispose(En* self)
{
    qorv::codegen::NullCheck(self)->disposed = true;
    self->state = -1;
}
} // namespace SkarrowBufferList
