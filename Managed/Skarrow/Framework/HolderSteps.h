#pragma once
// The steps of the joined text list, the read-only view and the target adapter (Holders.decl) that
// every closed instance's body takes, over the instance's generated struct, its List<T> struct and
// element type E. Element texts: a number in decimal, a string as it is, a null string as nothing.
// Main thread only.
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/Framework/ListHelperSteps.h"
#include "Managed/Skarrow/Framework/ShuffleBagSteps.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "mscorlib/ICollection.h"

namespace SkarrowHolders
{
template <class J, class E> void CreateList(J* self, int32_t capacity)
{
    using List = std::remove_pointer_t<decltype(self->items)>;
    qorv::codegen::NullCheck(self)->items =
        qorv::corlib::ListOps<List, E>::New(qorv::corlib::FieldClass(self->object.klass, "items"), capacity);
}

// One text: the elements' texts in order with the separator between them.
template <class E, class List> QorvString* JoinedLine(List* items, char16_t separator)
{
    qorv::codegen::NullCheck(items);
    std::u16string text;
    for (int32_t i = 0; i < items->_size; ++i)
    {
        if (i > 0)
            text.push_back(separator);
        const E item = SkarrowShuffleBag::At<E>(items, i);
        if (!SkarrowListHelpers::IsNull(item))
            SkarrowListHelpers::AppendText(text, item);
    }
    return SkarrowListHelpers::NewText(text);
}

[[noreturn]] inline void RefuseChange(const char* message)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(message));
}

template <class E, class List> int32_t IndexOf(List* list, E item)
{
    qorv::codegen::NullCheck(list);
    for (int32_t i = 0; i < list->_size; ++i)
        if (SkarrowShuffleBag::At<E>(list, i) == item)
            return i;
    return -1;
}

// The elements into the array from arrayIndex on; raises the range error when they do not fit.
template <class E, class List> void CopyTo(List* list, QorvArray* array, int32_t arrayIndex)
{
    qorv::codegen::NullCheck(list);
    const int32_t length = qorv::codegen::ArrayLength(array);
    if (arrayIndex < 0 || arrayIndex > length || length - arrayIndex < list->_size)
        qorv::corlib::RaiseIndexOutOfRangeArgument("arrayIndex");
    for (int32_t i = 0; i < list->_size; ++i)
        qorv::codegen::ArrayElement<E>(array, arrayIndex + i) = SkarrowShuffleBag::At<E>(list, i);
}
// The target adapter's constructor: the operation base's, then the target.
template <class A, class T> void StoreTarget(A* self, T* target)
{
    qorv::codegen::NullCheck(self)->target = target;
}

// The target's count through System.Collections.ICollection (collectionClass, the body's usage of
// that interface); a null target is the null-reference error.
template <class A> int32_t TargetCount(A* self, QorvClass* collectionClass)
{
    return qorv::codegen::CallInterface<int32_t>(
        qorv::codegen::NullCheck(qorv::codegen::NullCheck(self)->target), collectionClass,
        System_Collections_ICollection_get_Count_Slot);
}
} // namespace SkarrowHolders
