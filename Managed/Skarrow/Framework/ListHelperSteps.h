#pragma once
// The steps of the list helpers (ListHelpers.decl) and of the seeded generators' choices
// (Random.decl: Pick, PickOther) that every closed instance's body takes, over a closed List<T>
// struct (its _items and _size) or a managed array, and the element type E. Element texts: an
// integer in decimal, a float as the base library writes it, a string as it is, a null string as
// nothing. Objects compare by reference,
// numbers by value. Main thread only.
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/Skarrow/Framework/RandomSteps.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "mscorlib/Single.h"

namespace SkarrowListHelpers
{
inline void AppendText(std::u16string& out, int32_t value)
{
    for (char c : std::to_string(value))
        out.push_back(char16_t(c));
}

// A float's text is the base library's (Single.ToString).
inline void AppendText(std::u16string& out, float value)
{
    out += qorv::codegen::StringView(System_Single_ToString(&value, nullptr));
}

inline void AppendText(std::u16string& out, QorvString* value)
{
    out += qorv::codegen::StringView(value);
}

inline QorvString* NewText(const std::u16string& text)
{
    return qorv::vm::String::NewUtf16(text.data(), int32_t(text.size()));
}

template <class E> bool IsNull(const E& item)
{
    if constexpr (std::is_pointer_v<E>)
        return item == nullptr;
    else
        return false;
}

template <class E> QorvString* Join(QorvArray* items, std::u16string_view separator)
{
    std::u16string text;
    for (int32_t i = 0; i < qorv::codegen::ArrayLength(items); ++i)
    {
        if (i > 0)
            text += separator;
        const E item = qorv::codegen::ArrayElement<E>(items, i);
        if (!IsNull(item))
            AppendText(text, item);
    }
    return NewText(text);
}

// A null element is the null-reference error, so is a null separator once an element was added.
template <class E, class List> QorvString* JoinToString(List* items, QorvString* separator)
{
    qorv::codegen::NullCheck(items);
    std::u16string text;
    for (int32_t i = 0; i < items->_size; ++i)
    {
        const E item = qorv::codegen::ArrayElement<E>(items->_items, i);
        if (IsNull(item))
            qorv::vm::Exception::RaiseNullReferenceException();
        AppendText(text, item);
        text += qorv::codegen::StringView(qorv::codegen::NullCheck(separator));
    }
    if (items->_size > 0)
        text.resize(text.size() - size_t(separator->length));
    return NewText(text);
}

// The interfaces a sequence is walked through, with their slots (the generated *_Slot constants
// of the closed interfaces the instance names).
struct SequenceInterfaces
{
    QorvClass* enumerable; // IEnumerable<T>
    uint16_t getEnumerator;
    QorvClass* typedEnumerator; // IEnumerator<T>
    uint16_t current;
    QorvClass* enumerator; // System.Collections.IEnumerator
    uint16_t moveNext;
    QorvClass* disposable; // System.IDisposable
    uint16_t dispose;
};

inline void DisposeEnumerator(QorvObject* enumerator, const SequenceInterfaces& with)
{
    if (QorvObject* disposable = qorv::codegen::IsInst<QorvObject>(enumerator, with.disposable))
        qorv::codegen::CallInterface<void>(disposable, with.disposable, with.dispose);
}

// The elements of the sequence in its enumerator's order, as a managed foreach walks them: the
// enumerator is disposed at the end, also when a step or the visit raises (the error goes on).
template <class E, class Visit>
void ForEachInSequence(QorvObject* sequence, const SequenceInterfaces& with, Visit&& visit)
{
    QorvObject* enumerator = qorv::codegen::CallInterface<QorvObject*>(qorv::codegen::NullCheck(sequence),
                                                                       with.enumerable, with.getEnumerator);
    qorv::codegen::NullCheck(enumerator);
    try
    {
        while (qorv::codegen::CallInterface<bool>(enumerator, with.enumerator, with.moveNext))
            visit(qorv::codegen::CallInterface<E>(enumerator, with.typedEnumerator, with.current));
    }
    catch (...)
    {
        DisposeEnumerator(enumerator, with);
        throw;
    }
    DisposeEnumerator(enumerator, with);
}

// JoinToString over a sequence: each element's text followed by the separator (a null element
// or, once an element was added, a null separator is the null-reference error), the last
// separator removed.
template <class E>
QorvString* JoinSequence(QorvObject* sequence, QorvString* separator, const SequenceInterfaces& with)
{
    std::u16string text;
    bool any = false;
    ForEachInSequence<E>(sequence, with,
                         [&](E item)
                         {
                             if (IsNull(item))
                                 qorv::vm::Exception::RaiseNullReferenceException();
                             AppendText(text, item);
                             text += qorv::codegen::StringView(qorv::codegen::NullCheck(separator));
                             any = true;
                         });
    if (any)
        text.resize(text.size() - size_t(separator->length));
    return NewText(text);
}

// The list's own binary search: an equal element's index, else the bitwise complement of the
// insertion point.
template <class E, class List> int32_t BinarySearch(List* list, E item)
{
    int32_t lo = 0, hi = list->_size - 1;
    while (lo <= hi)
    {
        const int32_t mid = lo + ((hi - lo) >> 1);
        const E probe = qorv::codegen::ArrayElement<E>(list->_items, mid);
        if (probe == item)
            return mid;
        if (probe < item)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return ~lo;
}

template <class E, class List> void InsertAt(List* list, int32_t index, E item)
{
    qorv::corlib::ListOps<List, E>::Add(list, item);
    for (int32_t i = list->_size - 1; i > index; --i)
        qorv::codegen::ArrayElement<E>(list->_items, i) = qorv::codegen::ArrayElement<E>(list->_items, i - 1);
    qorv::codegen::ArrayElement<E>(list->_items, index) = item;
}

template <class E, class List> void AddSorted(List* list, E item)
{
    qorv::codegen::NullCheck(list);
    const int32_t count = list->_size;
    if (count == 0 || qorv::codegen::ArrayElement<E>(list->_items, count - 1) <= item)
    {
        qorv::corlib::ListOps<List, E>::Add(list, item);
        return;
    }
    if (qorv::codegen::ArrayElement<E>(list->_items, 0) < item)
    {
        const int32_t found = BinarySearch<E>(list, item);
        InsertAt<E>(list, found >= 0 ? found : ~found, item);
        return;
    }
    InsertAt<E>(list, 0, item);
}

// Fisher-Yates from the end with the draw range(0, n).
template <class E, class List, class Range> void Shuffle(List* list, Range&& range)
{
    qorv::codegen::NullCheck(list);
    int32_t n = list->_size;
    while (n > 1)
    {
        const int32_t k = range(0, n);
        --n;
        std::swap(qorv::codegen::ArrayElement<E>(list->_items, k),
                  qorv::codegen::ArrayElement<E>(list->_items, n));
    }
    ++list->_version;
}

template <class E, class List> void Swap(List* list, int32_t a, int32_t b)
{
    qorv::codegen::NullCheck(list);
    if (a >= list->_size || b >= list->_size)
        return;
    // Negative indexes raise the list's range error.
    qorv::corlib::ListOps<List, E>::Get(list, a);
    qorv::corlib::ListOps<List, E>::Get(list, b);
    std::swap(qorv::codegen::ArrayElement<E>(list->_items, a),
              qorv::codegen::ArrayElement<E>(list->_items, b));
    ++list->_version;
}

// The element at range(0, count): an empty list reads index 0 and raises the range error.
template <class E, class List, class Range> E RandomElement(List* list, Range&& range)
{
    qorv::codegen::NullCheck(list);
    return qorv::corlib::ListOps<List, E>::Get(list, range(0, list->_size));
}

// RandomElement over a sequence: its elements copied into the new list in their order, then the
// element at range(0, count) (an empty sequence raises the range error).
template <class E, class List, class Range>
E RandomElementOfSequence(QorvObject* sequence, List* copy, const SequenceInterfaces& with, Range&& range)
{
    ForEachInSequence<E>(sequence, with, [&](E item) { qorv::corlib::ListOps<List, E>::Add(copy, item); });
    return RandomElement<E>(copy, range);
}

// The first generator class's PickOther over `count` elements read by `at`: the one element of a
// one-element container; else at most 2 x count draws, stopping at the first that is not avoid.
template <class E, class At> E PickOtherBounded(uint32_t& state, int32_t count, At&& at, E avoid)
{
    if (count == 1)
        return at(0);
    E drawn = at(SkarrowRandom::Range(state, 0, count));
    for (int32_t draws = 1; drawn == avoid && draws < 2 * count; ++draws)
        drawn = at(SkarrowRandom::Range(state, 0, count));
    return drawn;
}

// The second generator class's PickOther: 16 draws, then a counted choice among the others;
// `log` prints a fixed text at level 1.
template <class E, class At, class Log>
E PickOtherCounted(uint32_t& state, int32_t count, At&& at, E avoid, Log&& log)
{
    if (count == 1)
    {
        const E only = at(0);
        if (only == avoid)
            log("PickOther: the only element is the avoided one");
        return only;
    }
    for (int32_t draws = 0; draws < 16; ++draws)
    {
        const E drawn = at(SkarrowRandom::Range(state, 0, count));
        if (!(drawn == avoid))
            return drawn;
    }
    log("PickOther: 16 draws gave the avoided element; choosing among the others");
    int32_t others = 0;
    for (int32_t i = 0; i < count; ++i)
        others += at(i) == avoid ? 0 : 1;
    if (others == 0)
    {
        log("PickOther: no element differs from the avoided one");
        return avoid;
    }
    int32_t n = SkarrowRandom::Range(state, 0, others);
    for (int32_t i = 0; i < count; ++i)
        if (!(at(i) == avoid) && n-- == 0)
            return at(i);
    return avoid;
}
} // namespace SkarrowListHelpers
