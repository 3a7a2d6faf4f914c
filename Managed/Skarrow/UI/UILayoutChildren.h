#pragma once
// The steps the grid and the table layouts share (UIGrid.cpp, UITable.cpp): the list of direct
// children to lay out, the three fixed orders (by name, by x, by y from the top) and a sort of that
// list that stays inside the list whatever a script comparison answers (an insertion sort over the
// list's own storage: no comparison result can make it read or write out of range). A comparison
// is script code that may destroy children; the list keeps the references, and callers check each
// one before they touch it. Main thread only.
#include <cstdint>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/SpringPosition.h"
#include "Skarrow/UIGrid.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/GenericInstances.h"
#include "mscorlib/String.h"

namespace SkarrowUILayout
{
using TransformList = System_Collections_Generic_List_1_VexelEngine_Transform_t;
using TransformListOps = qorv::corlib::ListOps<TransformList, VexelEngine_Transform_t*>;

// The direct children of parent in child order; with hideInactive only live ones whose object is
// active in the hierarchy.
inline TransformList* DirectChildren(VexelEngine_Transform_t* parent, bool hideInactive, QorvClass* listClass)
{
    TransformList* list = TransformListOps::New(listClass);
    if (!SkarrowUI::Alive(parent))
        return list;
    const int32_t count = VexelEngine_Transform_get_childCount_Wrapper(parent, nullptr);
    for (int32_t i = 0; i < count; ++i)
    {
        VexelEngine_Transform_t* child = VexelEngine_Transform_GetChild_Wrapper(parent, i, nullptr);
        if (hideInactive && (!SkarrowUI::Alive(child) ||
                             !VexelEngine_GameObject_get_activeInHierarchy_Wrapper(SkarrowUI::GameObjectOf(child),
                                                                                  nullptr)))
            continue;
        TransformListOps::Add(list, child);
    }
    return list;
}

// Culture-sensitive comparison of the objects' names; a destroyed object has no name and comes
// first.
inline int32_t CompareNames(VexelEngine_Transform_t* a, VexelEngine_Transform_t* b)
{
    QorvString* na = SkarrowUI::Alive(a)
                         ? VexelEngine_Object_get_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(a), nullptr)
                         : nullptr;
    QorvString* nb = SkarrowUI::Alive(b)
                         ? VexelEngine_Object_get_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(b), nullptr)
                         : nullptr;
    return System_String_Compare_String_String(na, nb, nullptr);
}

inline Vector3f LocalPosition(VexelEngine_Transform_t* t)
{
    return SkarrowUI::Alive(t) ? VexelEngine_Transform_get_localPosition(t, nullptr) : Vector3f(0.0f, 0.0f, 0.0f);
}

inline int32_t CompareFloats(float a, float b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

inline int32_t CompareX(VexelEngine_Transform_t* a, VexelEngine_Transform_t* b)
{
    return CompareFloats(LocalPosition(a).x, LocalPosition(b).x);
}

inline int32_t CompareYFromTop(VexelEngine_Transform_t* a, VexelEngine_Transform_t* b)
{
    return CompareFloats(LocalPosition(b).y, LocalPosition(a).y);
}

// Sorts the list in place by compare (negative: first argument first).
template <class Compare> void SortList(TransformList* list, Compare&& compare)
{
    const int32_t count = TransformListOps::Count(list);
    for (int32_t i = 1; i < count; ++i)
    {
        VexelEngine_Transform_t* moving = qorv::codegen::ArrayElement<VexelEngine_Transform_t*>(list->_items, i);
        int32_t j = i;
        while (j > 0 &&
               compare(moving, qorv::codegen::ArrayElement<VexelEngine_Transform_t*>(list->_items, j - 1)) < 0)
        {
            qorv::codegen::ArrayElement<VexelEngine_Transform_t*>(list->_items, j) =
                qorv::codegen::ArrayElement<VexelEngine_Transform_t*>(list->_items, j - 1);
            --j;
        }
        qorv::codegen::ArrayElement<VexelEngine_Transform_t*>(list->_items, j) = moving;
    }
    ++list->_version;
}

inline void SortByScript(TransformList* list, Skarrow_UIGrid_Comparison_t* comparison)
{
    SortList(list, [comparison](VexelEngine_Transform_t* a, VexelEngine_Transform_t* b) {
        return qorv::codegen::InvokeDelegate<int32_t, VexelEngine_Transform_t*, VexelEngine_Transform_t*>(
            reinterpret_cast<QorvDelegate*>(comparison), a, b);
    });
}

// Moves every live direct child of parent by (-fx, -fy): the target of its running-or-not position
// spring when it has one, else its local position.
inline void ShiftChildren(VexelEngine_Transform_t* parent, float fx, float fy, QorvClass* springClass)
{
    if (!SkarrowUI::Alive(parent))
        return;
    const int32_t count = VexelEngine_Transform_get_childCount_Wrapper(parent, nullptr);
    for (int32_t i = 0; i < count; ++i)
    {
        VexelEngine_Transform_t* child = VexelEngine_Transform_GetChild_Wrapper(parent, i, nullptr);
        if (!SkarrowUI::Alive(child))
            continue;
        auto* spring = SkarrowUI::ComponentOf<Skarrow_SpringPosition_t>(child, springClass);
        if (SkarrowUI::Alive(spring))
        {
            spring->target.x -= fx;
            spring->target.y -= fy;
        }
        else
        {
            Vector3f pos = VexelEngine_Transform_get_localPosition(child, nullptr);
            pos.x -= fx;
            pos.y -= fy;
            VexelEngine_Transform_set_localPosition(child, pos, nullptr);
        }
    }
}
} // namespace SkarrowUILayout
