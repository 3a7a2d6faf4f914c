#pragma once
// The steps of the game's shuffle bag (ShuffleBag.decl) that every closed instance's body takes,
// as templates over the instance's generated bag struct, its List<T> struct and element type E.
// Items compare by the item type's default equality (SameItem). The predicate is a
// Func<T, bool>. A predicate call may change the bag: the walk of NextMatching re-reads the draw
// pile's size and bounds on every step. Main thread only.
#include <cstdint>
#include <cstring>
#include <type_traits>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Managed/Skarrow/Framework/RandomSteps.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "mscorlib/Object.h"

namespace SkarrowShuffleBag
{
template <class E, class List> E& At(List* list, int32_t index)
{
    return qorv::codegen::ArrayElement<E>(list->_items, index);
}

// Stores into the list's storage when it has room (no call); the list's own Add grows it.
template <class E, class List> [[gnu::always_inline]] inline void Append(List* list, E item)
{
    qorv::codegen::NullCheck(list);
    QorvArray* items = list->_items;
    if (items != nullptr && list->_size < items->maxLength) [[likely]]
    {
        qorv::vm::Array::Element<E>(items, size_t(list->_size)) = item;
        ++list->_size;
        ++list->_version;
        return;
    }
    qorv::corlib::ListOps<List, E>::Add(list, item);
}

// Appends the elements of `from` in their order: one copy once the storage has room for all.
template <class E, class List> void AppendAll(List* to, List* from)
{
    const int32_t count = qorv::codegen::NullCheck(from)->_size;
    if (count == 0)
        return;
    qorv::codegen::NullCheck(to);
    if (to->_items == nullptr || qorv::codegen::ArrayLength(to->_items) - to->_size < count)
    {
        for (int32_t i = 0; i < count; ++i)
            Append<E>(to, At<E>(from, i));
        return;
    }
    std::memcpy(&At<E>(to, to->_size), &At<E>(from, count - 1) - (count - 1), sizeof(E) * size_t(count));
    to->_size += count;
    ++to->_version;
}

// The default equality of the item type, as the base library's list removal and set use it:
// numbers by value; references equal when both are null or the first one's virtual Equals says so
// (a string by its text, an engine object by identity).
template <class E> bool SameItem(const E& a, const E& b)
{
    if constexpr (std::is_pointer_v<E>)
        return a == b || (a != nullptr && b != nullptr &&
                          qorv::codegen::CallVirtual<bool>(a, System_Object_Equals_Object_Slot, b));
    else
        return a == b;
}

// The first index whose element equals the item by SameItem, or -1. A virtual Equals may change
// the list: the size is read afresh on every step.
template <class E, class List> int32_t Find(List* list, E item)
{
    for (int32_t i = 0; i < qorv::codegen::NullCheck(list)->_size; ++i)
        if (SameItem(At<E>(list, i), item))
            return i;
    return -1;
}

// Copies `bytes` bytes (at most 64) from `from` to `to` where the two may overlap: every piece is
// read before any is written, the pieces overlapping instead of looping, so that a short move is
// a few loads and stores on one of four paths whatever its length.
[[gnu::always_inline]] inline void MoveShort(unsigned char* to, const unsigned char* from, size_t bytes)
{
    if (bytes >= 16)
    {
        const size_t last = bytes - 16;
        const size_t second = last < 16 ? last : 16;
        const size_t third = last < 32 ? last : 32;
        unsigned char a[16], b[16], c[16], d[16];
        std::memcpy(a, from, 16);
        std::memcpy(b, from + second, 16);
        std::memcpy(c, from + third, 16);
        std::memcpy(d, from + last, 16);
        std::memcpy(to, a, 16);
        std::memcpy(to + second, b, 16);
        std::memcpy(to + third, c, 16);
        std::memcpy(to + last, d, 16);
    }
    else if (bytes >= 8)
    {
        uint64_t a, b;
        std::memcpy(&a, from, 8);
        std::memcpy(&b, from + bytes - 8, 8);
        std::memcpy(to, &a, 8);
        std::memcpy(to + bytes - 8, &b, 8);
    }
    else if (bytes >= 4)
    {
        uint32_t a, b;
        std::memcpy(&a, from, 4);
        std::memcpy(&b, from + bytes - 4, 4);
        std::memcpy(to, &a, 4);
        std::memcpy(to + bytes - 4, &b, 4);
    }
    else
    {
        unsigned char a[3];
        for (size_t i = 0; i < bytes; ++i)
            a[i] = from[i];
        for (size_t i = 0; i < bytes; ++i)
            to[i] = a[i];
    }
}

// Closes the gap at index: the elements behind it move down one (a short move inline, a long one
// with one memmove) and the freed slot is reset (numbers past the size are never read, so only
// references and records are reset).
template <class E, class List> [[gnu::always_inline]] inline void RemoveAt(List* list, int32_t index)
{
    E* items = &At<E>(list, index);
    const int32_t behind = list->_size - 1 - index;
    static_assert(std::is_trivially_copyable_v<E>);
    const size_t bytes = sizeof(E) * size_t(behind > 0 ? behind : 0);
    if (bytes > 64)
        std::memmove(items, items + 1, bytes);
    else if (bytes > 0)
        MoveShort(reinterpret_cast<unsigned char*>(items), reinterpret_cast<const unsigned char*>(items + 1),
                  bytes);
    --list->_size;
    if constexpr (!std::is_arithmetic_v<E>)
        At<E>(list, list->_size) = E{};
    ++list->_version;
}

// Numbers past the size are never read, so only lists of references and records are reset.
template <class E, class List> void Clear(List* list)
{
    if constexpr (!std::is_arithmetic_v<E>)
        for (int32_t i = 0; i < qorv::codegen::NullCheck(list)->_size; ++i)
            At<E>(list, i) = E{};
    qorv::codegen::NullCheck(list)->_size = 0;
    ++list->_version;
}

template <class B, class E> void Construct(B* self)
{
    using List = std::remove_pointer_t<decltype(self->drawPile)>;
    qorv::codegen::NullCheck(self);
    QorvClass* listClass = qorv::corlib::FieldClass(self->object.klass, "drawPile");
    self->drawPile = qorv::corlib::ListOps<List, E>::New(listClass);
    self->discardPile = qorv::corlib::ListOps<List, E>::New(listClass);
    self->allItems = qorv::corlib::ListOps<List, E>::New(listClass);
    self->scratch = qorv::corlib::ListOps<List, E>::New(listClass);
}

template <class B, class E> void Add(B* self, E item)
{
    qorv::codegen::NullCheck(self);
    Append<E>(self->drawPile, item);
    Append<E>(self->allItems, item);
}

template <class B, class E> void ClearBag(B* self)
{
    qorv::codegen::NullCheck(self);
    Clear<E>(self->drawPile);
    Clear<E>(self->discardPile);
    Clear<E>(self->allItems);
}

template <class B, class E, class G> void RecycleDiscards(B* self, G* random)
{
    qorv::codegen::NullCheck(self);
    if (self->discardPile->_size == 0)
        return;
    SkarrowRandom::Shuffle<E>(qorv::codegen::NullCheck(random)->state, self->discardPile);
    AppendAll<E>(self->drawPile, self->discardPile);
    Clear<E>(self->discardPile);
}

template <class B, class E, class G> [[gnu::noinline]] void RecycleDiscardsOutOfLine(B* self, G* random)
{
    RecycleDiscards<B, E>(self, random);
}

template <class B, class E, class G> void Reset(B* self, G* random)
{
    RecycleDiscards<B, E>(self, random);
    SkarrowRandom::Shuffle<E>(qorv::codegen::NullCheck(random)->state, self->drawPile);
}

// The recycling itself is out of line: it runs once per round of the bag.
template <class B, class E, class G> inline void RecycleIfLow(B* self, G* random)
{
    qorv::codegen::NullCheck(self);
    const int32_t d = self->drawPile->_size;
    const int32_t s = self->discardPile->_size;
    if ((d <= 3 && s > 3) || (d <= 2 && s > 2) || d <= 1) [[unlikely]]
        RecycleDiscardsOutOfLine<B, E>(self, random);
}

template <class B, class E, class G> void Discard(B* self, E item, G* random)
{
    qorv::codegen::NullCheck(self);
    const int32_t index = Find<E>(self->drawPile, item);
    if (index >= 0)
        RemoveAt<E>(self->drawPile, index);
    Append<E>(self->discardPile, item);
    RecycleIfLow<B, E>(self, random);
}

template <class B, class E, class G> E Next(B* self, G* random)
{
    qorv::codegen::NullCheck(self);
    if (qorv::codegen::NullCheck(self->drawPile)->_size == 0)
        return E{};
    // The front item is its own first occurrence: Discard without the search.
    const E item = At<E>(self->drawPile, 0);
    RemoveAt<E>(self->drawPile, 0);
    Append<E>(self->discardPile, item);
    RecycleIfLow<B, E>(self, random);
    return item;
}

// The walk of NextMatching with a native acceptance test: true with the accepted item (then
// discarded) in `found`; false, with both piles as they were, when it accepts no waiting item.
template <class B, class E, class G, class Accept>
bool TryNextMatching(B* self, G* random, Accept&& accept, E& found)
{
    qorv::codegen::NullCheck(self);
    Clear<E>(self->scratch);
    for (int32_t i = 0; i < self->drawPile->_size; ++i)
    {
        const E item = At<E>(self->drawPile, i);
        if (Find<E>(self->scratch, item) >= 0)
            continue;
        if (accept(item))
        {
            Clear<E>(self->scratch);
            Discard<B, E>(self, item, random);
            found = item;
            return true;
        }
        Append<E>(self->scratch, item);
    }
    Clear<E>(self->scratch);
    return false;
}

template <class B, class E, class G, class P> E NextMatching(B* self, G* random, P* predicate)
{
    qorv::codegen::NullCheck(predicate);
    E found{};
    TryNextMatching<B, E>(
        self, random,
        [&](E item)
        { return qorv::codegen::InvokeDelegate<bool, E>(reinterpret_cast<QorvDelegate*>(predicate), item); },
        found);
    return found;
}
} // namespace SkarrowShuffleBag
