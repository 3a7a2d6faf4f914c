#pragma once
// The plumbing the track's bodies share (RouteManager, RouteSection, SectionRegistry, RouteBuilder,
// TrackPieces): liveness by the engine's comparison, list edits over a closed List<T>'s generated
// struct, handler delegates over a method record, the game log's error entry and object names.
//
// Thread rules: main thread.
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/SingletonSupport.h"
#include "VexelEngine/Object.h"

namespace SkarrowRoute
{
using SkarrowTools::Alive;

template <class List> int32_t Count(List* list)
{
    return list == nullptr ? 0 : list->_size;
}

template <class E, class List> E At(List* list, int32_t index)
{
    return qorv::codegen::ArrayElement<E>(qorv::codegen::NullCheck(list)->_items, index);
}

template <class E, class List> void Add(List* list, E item)
{
    qorv::corlib::ListOps<List, E>::Add(list, item);
}

template <class E, class List> void RemoveAt(List* list, int32_t index)
{
    qorv::codegen::NullCheck(list);
    for (int32_t i = index; i + 1 < list->_size; ++i)
        qorv::codegen::ArrayElement<E>(list->_items, i) = qorv::codegen::ArrayElement<E>(list->_items, i + 1);
    --list->_size;
    qorv::codegen::ArrayElement<E>(list->_items, list->_size) = E{};
    ++list->_version;
}

template <class E, class List> int32_t IndexOf(List* list, E item)
{
    for (int32_t i = 0; i < Count(list); ++i)
        if (At<E>(list, i) == item)
            return i;
    return -1;
}

// Removes the first element that is the same object; false when none is.
template <class E, class List> bool Remove(List* list, E item)
{
    const int32_t index = IndexOf<E>(list, item);
    if (index < 0)
        return false;
    RemoveAt<E>(list, index);
    return true;
}

template <class E, class List> void Clear(List* list)
{
    if (list == nullptr)
        return;
    for (int32_t i = 0; i < list->_size; ++i)
        qorv::codegen::ArrayElement<E>(list->_items, i) = E{};
    list->_size = 0;
    ++list->_version;
}

template <class E, class List> List* NewList(QorvClass* listClass)
{
    return qorv::corlib::ListOps<List, E>::New(listClass);
}

// A delegate of the class over the method record with the target (null for a static method).
template <class D> D* Handler(QorvClass* delegateClass, void* target, const QorvMethod* method)
{
    D* made = qorv::codegen::New<D>(delegateClass);
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(made), static_cast<QorvObject*>(target),
                                     method);
    return made;
}

inline std::string Utf8(QorvString* text)
{
    return text == nullptr ? std::string() : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

// The object's name, "null" for none and "(destroyed)" for a destroyed one.
inline std::string NameOf(void* object)
{
    if (object == nullptr)
        return "null";
    if (!Alive(object))
        return "(destroyed)";
    return Utf8(VexelEngine_Object_get_name_Wrapper(static_cast<VexelEngine_Object_t*>(object), nullptr));
}

inline void LogError(const std::string& message, void* context = nullptr)
{
    Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(qorv::codegen::NewString(message.c_str())),
                          static_cast<VexelEngine_Object_t*>(context), nullptr);
}
} // namespace SkarrowRoute
