#pragma once
// The steps every closed instance of the generic helpers (Helpers.decl) and typed lookups takes,
// over a closed List<T>'s generated struct (`_items`, `_size`) and the element type E.
//
//   CollectionUtil.Contains<T> / AddIfMissing<T> / AddRangeIfMissing<T> / IsValidIndex<T>
//       Contains, AddIfMissing, AddRangeIfMissing, IsValidIndex
//   ArrayUtil.SequenceEqual<T>      SequenceEqual<E>(a, b, elementClass)
//   RandomIndex<T>                  RandomIndex(state, list)
//   KeyedSelection.ElementForKey<T> ElementForKey(position, list)
//   CollectionUtil.CopyDictionary<K,V> CopyDictionary<K, V>(source, mapClass)
//   CollectionUtil.Clone<T>         Clone(item, itemClass, cloneableClass)
//
// Element equality is T's default: the same bits for values (the game's instances are integers
// and bytes), System.Object.Equals for references.
#include <cstdint>
#include <cstring>
#include <type_traits>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/RandomSteps.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/HelperSteps.h"
#include "mscorlib/ICloneable.h"

namespace SkarrowHelpers
{
template <class E> bool ElementsEqual(E a, E b)
{
    if constexpr (std::is_pointer_v<E>)
        return Skarrow_HelperSteps_ObjectsEqual(reinterpret_cast<QorvObject*>(a),
                                                reinterpret_cast<QorvObject*>(b), nullptr);
    else
        return std::memcmp(&a, &b, sizeof(E)) == 0;
}

template <class E, class List> bool Contains(List* list, E item)
{
    qorv::codegen::NullCheck(list);
    for (int32_t i = 0; i < list->_size; ++i)
        if (ElementsEqual<E>(qorv::codegen::ArrayElement<E>(list->_items, i), item))
            return true;
    return false;
}

template <class E, class List> bool AddIfMissing(List* list, E item)
{
    if (Contains<E>(list, item))
        return false;
    qorv::corlib::ListOps<List, E>::Add(list, item);
    return true;
}

// The items are copied first: adding to the list that is also the source takes its items as they
// were.
template <class E, class List> bool AddRangeIfMissing(List* list, List* items)
{
    qorv::codegen::NullCheck(items);
    const int32_t count = items->_size;
    QorvArray* copy = items->_items;
    bool all = true;
    for (int32_t i = 0; i < count && copy != nullptr; ++i)
        all = AddIfMissing<E>(list, qorv::codegen::ArrayElement<E>(copy, i)) && all;
    return all;
}

template <class List> bool IsValidIndex(List* list, int32_t index)
{
    if (index < 0)
        return false;
    return index < qorv::codegen::NullCheck(list)->_size;
}

// Value elements are compared by value (System.Object.Equals of two boxed values of one type).
template <class E> bool SequenceEqual(QorvArray* a, QorvArray* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    const int32_t length = qorv::codegen::ArrayLength(a);
    if (length != qorv::codegen::ArrayLength(b))
        return false;
    for (int32_t i = 0; i < length; ++i)
        if (!ElementsEqual<E>(qorv::codegen::ArrayElement<E>(a, i), qorv::codegen::ArrayElement<E>(b, i)))
            return false;
    return true;
}

template <class List> int32_t RandomIndex(uint32_t& state, List* list)
{
    return SkarrowRandom::Range(state, 0, qorv::codegen::NullCheck(list)->_size);
}

template <class E, class List> E ElementForKey(int32_t position, List* list)
{
    qorv::codegen::NullCheck(list);
    return position < list->_size ? qorv::codegen::ArrayElement<E>(list->_items, position) : E{};
}
// A new map of the class with the source's count as its room and each source entry added in the
// source's order (the keys are unique, so adding replaces nothing).
template <class K, class V, class Map> Map* CopyDictionary(Map* source, QorvClass* mapClass)
{
    using Ops = qorv::corlib::DictionaryOps<Map, K, V>;
    const int32_t count = Ops::Count(qorv::codegen::NullCheck(source));
    Map* copy = Ops::New(mapClass, count, nullptr);
    Ops::ForEach(source, [&](K key, V value) { Ops::Add(copy, key, value); });
    return copy;
}

// The item's System.ICloneable.Clone cast to the item class (null stays null).
inline QorvObject* Clone(QorvObject* item, QorvClass* itemClass, QorvClass* cloneableClass)
{
    QorvObject* cloneable =
        qorv::codegen::CastClass<QorvObject>(qorv::codegen::NullCheck(item), cloneableClass);
    auto* clone =
        qorv::codegen::CallInterface<QorvObject*>(cloneable, cloneableClass, System_ICloneable_Clone_Slot);
    return clone == nullptr ? nullptr : qorv::codegen::CastClass<QorvObject>(clone, itemClass);
}
} // namespace SkarrowHelpers
