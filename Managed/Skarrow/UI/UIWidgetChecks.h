#pragma once
// The widget's checks the panel's per-frame pass asks for each widget (UIWidget.isVisible,
// hasVertices and the active check under them) and the pivot fractions of its rectangle, inline so
// that the pass makes no call for them. Main thread only.
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/UIGeometry.h"
#include "Skarrow/UIRect.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Transform.h"

namespace SkarrowWidgetChecks
{
// PLIXMath.PivotFraction: x 0, 0.5 or 1 by column, y 1, 0.5 or 0 by row (rows from the top);
// (0, 0) for a value outside the nine pivots.
struct PivotFractions
{
    float x, y;
};
inline PivotFractions PivotFraction(int32_t pivot)
{
    if (pivot < 0 || pivot > 8)
        return {0.0f, 0.0f};
    return {float(pivot % 3) * 0.5f, 1.0f - float(pivot / 3) * 0.5f};
}

// UIGeometry.hasVertices: the geometry's positions are not empty.
inline bool HasVertices(Skarrow_UIGeometry_t* geometry)
{
    return qorv::codegen::NullCheck(qorv::codegen::NullCheck(geometry)->verts)->count > 0;
}

// UIRect.cachedGameObject and cachedTransform: the cached object while it lives, else the call
// that takes it again.
inline VexelEngine_GameObject_t* CachedGameObject(Skarrow_UIWidget_t* w)
{
    return SkarrowUI::Alive(qorv::codegen::NullCheck(w)->mGo)
               ? w->mGo
               : Skarrow_UIRect_get_cachedGameObject(reinterpret_cast<Skarrow_UIRect_t*>(w), nullptr);
}

inline VexelEngine_Transform_t* CachedTransform(Skarrow_UIWidget_t* w)
{
    return SkarrowUI::Alive(qorv::codegen::NullCheck(w)->mTrans)
               ? w->mTrans
               : Skarrow_UIRect_get_cachedTransform(reinterpret_cast<Skarrow_UIRect_t*>(w), nullptr);
}

// PLIXTools.GetActive of the widget: alive, enabled and its object active in the hierarchy. The
// object comes from the rectangle's cache: a component never moves to another object, so the
// cached one is the component's own.
inline bool ActiveAndEnabled(Skarrow_UIWidget_t* w)
{
    return SkarrowUI::Alive(w) &&
           VexelEngine_Behaviour_get_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(w),
                                                     nullptr) &&
           VexelEngine_GameObject_get_activeInHierarchy_Wrapper(CachedGameObject(w), nullptr);
}

// UIWidget.isVisible of a widget that is not null.
inline bool IsVisible(Skarrow_UIWidget_t* w)
{
    return w->mIsVisibleByPanel && w->mIsVisibleByAlpha && w->mIsInFront && w->finalAlpha > 0.001f &&
           ActiveAndEnabled(w);
}
} // namespace SkarrowWidgetChecks
