#pragma once
// The steps the anchor and the stretch share (UIAnchor.cpp, UIStretch.cpp): the screen-size hook
// of the event system they join and leave, a box as a rectangle, and the rectangle a panel
// container stands for (its final clip region, or the screen in UI units when it does not clip).
// Main thread only.
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector4f.h"
#include "Skarrow/UICamera.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIRoot.h"
#include "VexelEngine/Screen.h"

namespace SkarrowUIReference
{
// Adds (join) or removes the handler (the method of the target) to the event system's screen-size
// hook; removing takes out the last registration of the same target and method.
inline void SetResizeHook(QorvClass* cameraClass, QorvClass* hookClass, QorvObject* target, const QorvMethod* handler,
                          bool join)
{
    auto* hook = qorv::codegen::New<Skarrow_UICamera_OnScreenResize_t>(hookClass);
    Skarrow_UICamera_OnScreenResize_ctor(hook, target, reinterpret_cast<intptr_t>(handler), nullptr);
    auto* statics = Skarrow_UICamera_Statics(cameraClass);
    QorvDelegate* now = reinterpret_cast<QorvDelegate*>(statics->onScreenResize);
    QorvDelegate* changed = join ? qorv::codegen::CombineDelegates(now, reinterpret_cast<QorvDelegate*>(hook))
                                 : qorv::codegen::RemoveDelegate(now, reinterpret_cast<QorvDelegate*>(hook));
    statics->onScreenResize = reinterpret_cast<Skarrow_UICamera_OnScreenResize_t*>(changed);
}

inline Rectf FromBox(const AABB& box)
{
    const Vector3f min = box.GetMin();
    const Vector3f size = box.GetExtent() * 2.0f;
    return Rectf(min.x, min.y, size.x, size.y);
}

// A clipping panel: its final clip region. Otherwise the screen around the origin in the units the
// root lays the UI out in (half the screen with no root).
inline Rectf PanelRect(Skarrow_UIPanel_t* panel, Skarrow_UIRoot_t* root)
{
    if (Skarrow_UIPanel_get_clipping(panel, nullptr) != Skarrow_UIPanel_Clipping_None)
    {
        const Vector4f r = Skarrow_UIPanel_get_finalClipRegion(panel, nullptr);
        return Rectf(r.x - r.z * 0.5f, r.y - r.w * 0.5f, r.z, r.w);
    }
    const float sw = float(VexelEngine_Screen_get_width_Wrapper(nullptr));
    const float sh = float(VexelEngine_Screen_get_height_Wrapper(nullptr));
    float s = 0.5f;
    if (SkarrowUI::Alive(root) && sh > 0.0f)
        s = float(Skarrow_UIRoot_get_activeHeight(root, nullptr)) / sh * 0.5f;
    return Rectf(-sw * s, -sh * s, 2.0f * sw * s, 2.0f * sh * s);
}
} // namespace SkarrowUIReference
