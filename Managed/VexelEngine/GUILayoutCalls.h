#pragma once
// The virtual operations of the automatic layout's items (GUILayout.decl), called the way managed
// code calls them: through the item's own class, so that containers and scroll containers answer
// with their overrides. Shared by the tree's and the passes' bodies.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "VexelEngine/GUILayoutItem.h"

struct QorvArray;
struct VexelEngine_RectOffset_t;
struct VexelEngine_GUIStyle_t;

namespace vexel::gui::layout
{
inline VexelEngine_RectOffset_t* Margin(void* item)
{
    return qorv::codegen::CallVirtual<VexelEngine_RectOffset_t*>(item,
                                                                 VexelEngine_GUILayoutItem_get_margin_Slot);
}
inline void CalcWidth(void* item)
{
    qorv::codegen::CallVirtual<void>(item, VexelEngine_GUILayoutItem_CalcWidth_Slot);
}
inline void CalcHeight(void* item)
{
    qorv::codegen::CallVirtual<void>(item, VexelEngine_GUILayoutItem_CalcHeight_Slot);
}
inline void SetHorizontal(void* item, float x, float width)
{
    qorv::codegen::CallVirtual<void>(item, VexelEngine_GUILayoutItem_SetHorizontal_Slot, x, width);
}
inline void SetVertical(void* item, float y, float height)
{
    qorv::codegen::CallVirtual<void>(item, VexelEngine_GUILayoutItem_SetVertical_Slot, y, height);
}
inline void ApplyStyleSettings(void* item, VexelEngine_GUIStyle_t* style)
{
    qorv::codegen::CallVirtual<void>(item, VexelEngine_GUILayoutItem_ApplyStyleSettings_Slot, style);
}
inline void ApplyOptions(void* item, QorvArray* options)
{
    qorv::codegen::CallVirtual<void>(item, VexelEngine_GUILayoutItem_ApplyOptions_Slot, options);
}
} // namespace vexel::gui::layout
