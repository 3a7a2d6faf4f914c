#pragma once
// The steps of the game's shuffle bag (ShuffleBag.decl) that every closed instance's body takes,
// as templates over the instance's generated bag struct, its List<T> struct and element type E.
// Items compare by value (the instances hold numbers and references). The predicate is a
// Func<T, bool>. A predicate call may change the bag: the walk of NextMatching re-reads the draw
// pile's size and bounds on every step. Main thread only.
#include <cstdint>
#include <cstring>
#include <type_traits>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/RandomSteps.h"
#include "Managed/mscorlib/GenericCollections.h"

namespace SkarrowShuffleBag
{
template <class E, class List> E& At(List* list, int32_t index)
{
    return qorv::codegen::ArrayElement<E>(list->_items, index);
}

template <class E, class List> void Append(List* list, E item)
{
    qorv::corlib::ListOps<List, E>::Add(list, item);
}

template <class E, class List> int32_t Find(List* list, E item)
{
    for (int32_t i = 0; i < qorv::codegen::NullCheck(list)->_size; ++i)
        if (At<E>(list, i) == item)
            return i;
    return -1;
}

// Closes the gap at index with one move of the elements behind it; the freed slot is reset.
template <class E, class List> void RemoveAt(List* list, int32_t index)
{
    E* items = &At<E>(list, index);
    const int32_t behind = list->_size - 1 - index;
    if (behind > 0)
        std::memmove(items, items + 1, sizeof(E) * size_t(behind));
    --list->_size;
    At<E>(list, list->_size) = E{};
    ++list->_version;
}

template <class E, class List> void Clear(List* list)
{
    for (int32_t i = 0; i < qorv::codegen::NullCheck(list)->_size; ++i)
        At<E>(list, i) = E{};
    list->_size = 0;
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
    for (int32_t i = 0; i < self->discardPile->_size; ++i)
        Append<E>(self->drawPile, At<E>(self->discardPile, i));
    Clear<E>(self->discardPile);
}

template <class B, class E, class G> void Reset(B* self, G* random)
{
    RecycleDiscards<B, E>(self, random);
    SkarrowRandom::Shuffle<E>(qorv::codegen::NullCheck(random)->state, self->drawPile);
}

template <class B, class E, class G> void RecycleIfLow(B* self, G* random)
{
    qorv::codegen::NullCheck(self);
    const int32_t d = self->drawPile->_size;
    const int32_t s = self->discardPile->_size;
    if ((d <= 3 && s > 3) || (d <= 2 && s > 2) || d <= 1)
        RecycleDiscards<B, E>(self, random);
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
    if (self->drawPile->_size == 0)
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
