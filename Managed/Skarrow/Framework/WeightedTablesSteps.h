#pragma once
// The steps of the weighted table and the candidate set (WeightedTables.decl) that every closed
// instance's body takes, as templates over the instance's generated structs and element type E.
// An item is missing when it is a null reference; a value item never is. The filter and the
// entry predicate are Func delegates; such a call may change the set, so walks re-read the entry
// list's size on every step. Main thread only.
#include <cstdint>
#include <string>
#include <type_traits>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/RandomSteps.h"
#include "Managed/Skarrow/Framework/ShuffleBagSteps.h"
#include "Managed/mscorlib/GenericCollections.h"

namespace SkarrowWeighted
{
using SkarrowShuffleBag::Append;
using SkarrowShuffleBag::At;
using SkarrowShuffleBag::TryNextMatching;

template <class E> bool Missing(const E& item)
{
    if constexpr (std::is_pointer_v<E>)
        return item == nullptr;
    else
        return false;
}

// The weighted-item form: an entry's item is its `item` field, missing when it is null.
struct ItemForm
{
    template <class E, class C, class WI> static E Item(C*, WI* entry) { return entry->item; }
    template <class E> static bool IsMissing(const E& item) { return Missing(item); }
};

template <class W, class E> void ConstructTable(W* self)
{
    qorv::codegen::NullCheck(self);
    using Ints = std::remove_pointer_t<decltype(self->cumulative)>;
    using Values = std::remove_pointer_t<decltype(self->values)>;
    self->cumulative =
        qorv::corlib::ListOps<Ints, int32_t>::New(qorv::corlib::FieldClass(self->object.klass, "cumulative"));
    self->values =
        qorv::corlib::ListOps<Values, E>::New(qorv::corlib::FieldClass(self->object.klass, "values"));
}

template <class W, class E> void AddToTable(W* self, E value, int32_t weight)
{
    qorv::codegen::NullCheck(self);
    if (weight == 0)
        return;
    self->totalWeight += weight;
    Append<int32_t>(self->cumulative, self->totalWeight);
    Append<E>(self->values, value);
}

template <class W, class E> void ClearTable(W* self)
{
    qorv::codegen::NullCheck(self);
    SkarrowShuffleBag::Clear<int32_t>(self->cumulative);
    SkarrowShuffleBag::Clear<E>(self->values);
    self->totalWeight = 0;
}

template <class W, class E, class G> E PickFromTable(W* self, G* random)
{
    qorv::codegen::NullCheck(self);
    const int32_t r = SkarrowRandom::Range(qorv::codegen::NullCheck(random)->state, 0, self->totalWeight + 1);
    for (int32_t i = 0; i < self->cumulative->_size; ++i)
        if (At<int32_t>(self->cumulative, i) >= r)
            return At<E>(self->values, i);
    return E{};
}

template <class C> int32_t EntryCount(C* self)
{
    return qorv::codegen::NullCheck(qorv::codegen::NullCheck(self)->entries)->_size;
}

template <class C> bool IsEmpty(C* self)
{
    for (int32_t i = 0; i < EntryCount(self); ++i)
        if (qorv::codegen::ArrayElement<void*>(self->entries->_items, i) != nullptr)
            return false;
    return true;
}

template <class E, class F> bool Accepts(F* filter, E item)
{
    return filter == nullptr ||
           qorv::codegen::InvokeDelegate<bool, E>(reinterpret_cast<QorvDelegate*>(filter), item);
}

// Every non-null entry's item as often as its weight, stopping at a missing item; then the bag is
// reset (its whole draw pile shuffled).
template <class C, class WI, class E, class G, class Form = ItemForm> void FillBag(C* self, G* random)
{
    for (int32_t i = 0; i < EntryCount(self); ++i)
    {
        WI* entry = qorv::codegen::ArrayElement<WI*>(self->entries->_items, i);
        if (entry == nullptr)
            continue;
        for (int32_t n = 0; n < entry->weight; ++n)
        {
            const E item = Form::template Item<E>(self, entry);
            if (Form::IsMissing(item))
                break;
            SkarrowShuffleBag::Add<std::remove_pointer_t<decltype(self->bag)>, E>(self->bag, item);
        }
    }
    SkarrowShuffleBag::Reset<std::remove_pointer_t<decltype(self->bag)>, E>(self->bag, random);
}

// The fallback shuffles a copy of the discard pile (every waiting item has just been refused) and
// searches it; the bag itself stays as it is.
template <class C, class WI, class E, class G, class Form = ItemForm> E Next(C* self, G* random)
{
    using Bag = std::remove_pointer_t<decltype(self->bag)>;
    using List = std::remove_pointer_t<decltype(self->bag->drawPile)>;
    qorv::codegen::NullCheck(self);
    qorv::codegen::NullCheck(random);
    Bag* bag = qorv::codegen::NullCheck(self->bag);
    if (bag->drawPile->_size == 0 && bag->discardPile->_size == 0 && !IsEmpty(self))
        FillBag<C, WI, E, G, Form>(self, random);
    E drawn{};
    if (TryNextMatching<Bag, E>(
            bag, random, [&](E item) { return Accepts(self->filter, item); }, drawn) &&
        !Form::IsMissing(drawn))
        return drawn;
    List* earlier = qorv::corlib::ListOps<List, E>::New(bag->discardPile->object.klass);
    for (int32_t i = 0; i < bag->discardPile->_size; ++i)
        Append<E>(earlier, At<E>(bag->discardPile, i));
    SkarrowRandom::Shuffle<E>(random->state, earlier);
    for (int32_t i = 0; i < earlier->_size; ++i)
        if (Accepts(self->filter, At<E>(earlier, i)))
            return At<E>(earlier, i);
    return E{};
}

// The named-object form does not test here whether an object is destroyed.
template <class C, class WI, class E, class G, class Form = ItemForm> E Pick(C* self, G* random)
{
    using Table = std::remove_pointer_t<decltype(self->table)>;
    qorv::codegen::NullCheck(self);
    ClearTable<Table, E>(self->table);
    for (int32_t i = 0; i < EntryCount(self); ++i)
    {
        WI* entry = qorv::codegen::ArrayElement<WI*>(self->entries->_items, i);
        if (entry == nullptr)
            continue;
        const E item = Form::template Item<E>(self, entry);
        if (Accepts(self->filter, item))
            AddToTable<Table, E>(self->table, item, entry->weight);
    }
    return PickFromTable<Table, E>(self->table, random);
}
// The set's entry list, table and bag, each made from its field's class; no filter (the default
// that accepts every item).
template <class C, class WI, class E> void ConstructSet(C* self)
{
    using Entries = std::remove_pointer_t<decltype(self->entries)>;
    using Table = std::remove_pointer_t<decltype(self->table)>;
    using Bag = std::remove_pointer_t<decltype(self->bag)>;
    qorv::codegen::NullCheck(self);
    QorvClass* klass = self->object.klass;
    self->entries = qorv::corlib::ListOps<Entries, WI*>::New(qorv::corlib::FieldClass(klass, "entries"));
    self->table = qorv::codegen::New<Table>(qorv::corlib::FieldClass(klass, "table"));
    ConstructTable<Table, E>(self->table);
    self->bag = qorv::codegen::New<Bag>(qorv::corlib::FieldClass(klass, "bag"));
    SkarrowShuffleBag::Construct<Bag, E>(self->bag);
    self->filter = nullptr;
}

template <class C, class WI, class E> void ClearSet(C* self)
{
    using Table = std::remove_pointer_t<decltype(self->table)>;
    using Bag = std::remove_pointer_t<decltype(self->bag)>;
    qorv::codegen::NullCheck(self);
    SkarrowShuffleBag::Clear<WI*>(self->entries);
    ClearTable<Table, E>(self->table);
    SkarrowShuffleBag::ClearBag<Bag, E>(self->bag);
}

// The first non-null entry the predicate accepts, or null.
template <class C, class WI, class P> WI* FindEntry(C* self, P* predicate)
{
    qorv::codegen::NullCheck(predicate);
    for (int32_t i = 0; i < EntryCount(self); ++i)
    {
        WI* entry = qorv::codegen::ArrayElement<WI*>(self->entries->_items, i);
        if (entry != nullptr &&
            qorv::codegen::InvokeDelegate<bool, WI*>(reinterpret_cast<QorvDelegate*>(predicate), entry))
            return entry;
    }
    return nullptr;
}

template <class C> QorvString* Describe(C* self)
{
    const std::string text = std::string("CandidateSet(empty=") + (IsEmpty(self) ? "true" : "false") +
                             ", count=" + std::to_string(EntryCount(self)) + ")";
    return qorv::codegen::NewString(text.c_str());
}
// The enumeration of the non-null entries: the next non-null entry from the enumerator's position
// on (the entry list re-read on every step), false after the last. The enumerator's `position`
// is the index after its current entry.
template <class En, class WI> bool MoveToNextEntry(En* self)
{
    qorv::codegen::NullCheck(self);
    auto* set = qorv::codegen::NullCheck(self->set);
    while (self->position < EntryCount(set))
    {
        WI* entry = qorv::codegen::ArrayElement<WI*>(set->entries->_items, self->position++);
        if (entry != nullptr)
        {
            self->current = entry;
            return true;
        }
    }
    self->current = nullptr;
    return false;
}

// The sum of the weights of the non-null entries.
template <class C, class WI> int32_t TotalWeight(C* self)
{
    int32_t total = 0;
    for (int32_t i = 0; i < EntryCount(self); ++i)
        if (WI* entry = qorv::codegen::ArrayElement<WI*>(self->entries->_items, i))
            total += entry->weight;
    return total;
}

// Removes the first occurrence of the entry (by reference); false when there is none.
template <class C, class WI> bool RemoveEntry(C* self, WI* entry)
{
    for (int32_t i = 0; i < EntryCount(self); ++i)
        if (qorv::codegen::ArrayElement<WI*>(self->entries->_items, i) == entry)
        {
            SkarrowShuffleBag::RemoveAt<WI*>(self->entries, i);
            return true;
        }
    return false;
}

// From the last entry to the first, removes every entry whose object is missing (`missing`);
// null entries stay. The surviving entries keep their order.
template <class C, class WI, class Missing> void RemoveEntriesWhere(C* self, Missing&& missing)
{
    for (int32_t i = EntryCount(self) - 1; i >= 0; --i)
    {
        WI* entry = qorv::codegen::ArrayElement<WI*>(self->entries->_items, i);
        if (entry != nullptr && missing(entry))
            SkarrowShuffleBag::RemoveAt<WI*>(self->entries, i);
    }
}
} // namespace SkarrowWeighted
