#pragma once
// The widget's checks the panel's per-frame pass asks for each widget (UIWidget.isVisible,
// hasVertices and the active check under them) and the pivot fractions of its rectangle, inline so
// that the pass makes no call for them; the loads ahead of the pass's widget walks; a vector
// returned from one store. Main thread only.
#include <cstddef>
#include <cstdint>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Runtime/Math/Vector4f.h"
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

// Loads ahead for a walk over a panel's widget list: the walks over thousands of widgets are bound
// by one cache miss after another on the separate objects each widget reads (the widget, its
// engine objects, its geometry, its lists and their storage). For the entry `i` in hand, the
// widget eight entries on comes in, four on its geometry and engine objects, two on its lists and
// engine objects' native sides, and the next one its lists' storage (each distance times `Reach`),
// each step reading pointers the step before brought in. Prefetches never fault: a stale or
// destroyed object only wastes a load. Reads no field it does not check for null first.
inline void PrefetchBytes(const void* p, size_t bytes)
{
    for (size_t at = 0; at < bytes; at += 64)
        __builtin_prefetch(static_cast<const char*>(p) + at);
}

template <class O> inline void PrefetchNative(const O* wrapper)
{
    if (wrapper != nullptr && wrapper->m_NativePtr != 0)
        PrefetchBytes(reinterpret_cast<const void*>(wrapper->m_NativePtr), 128);
}

// The storage's header (its length, read by every append) and its first entries.
template <class L> inline void PrefetchListStorage(const L* list)
{
    if (list != nullptr && list->items != nullptr)
        PrefetchBytes(list->items, 128);
}

// `Reach` stretches the distances for walks whose steps are short, so that the loads still arrive
// before the step that reads them.
template <int32_t Reach = 1, class WidgetList>
inline void PrefetchWidgetsAhead(const WidgetList* list, int32_t i)
{
    const int32_t count = list->count;
    QorvArray* items = list->items;
    if (items == nullptr)
        return;
    auto at = [&](int32_t k) -> const Skarrow_UIWidget_t*
    {
        return k < count && k < items->maxLength
                   ? qorv::vm::Array::Element<Skarrow_UIWidget_t*>(items, size_t(k))
                   : nullptr;
    };
    if (const Skarrow_UIWidget_t* far = at(i + 8 * Reach))
        PrefetchBytes(far, sizeof(Skarrow_UIWidget_t));
    if (const Skarrow_UIWidget_t* mid = at(i + 4 * Reach))
    {
        if (mid->geometry != nullptr)
            __builtin_prefetch(mid->geometry);
        if (mid->mGo != nullptr)
            __builtin_prefetch(mid->mGo);
        if (mid->mTrans != nullptr)
            __builtin_prefetch(mid->mTrans);
        PrefetchNative(mid);
    }
    if (const Skarrow_UIWidget_t* near = at(i + 2 * Reach))
    {
        if (const Skarrow_UIGeometry_t* g = near->geometry)
        {
            __builtin_prefetch(g->verts);
            __builtin_prefetch(g->uvs);
            __builtin_prefetch(g->cols);
            __builtin_prefetch(g->mRtpVerts);
        }
        PrefetchNative(near->mGo);
        PrefetchNative(near->mTrans);
    }
    if (const Skarrow_UIWidget_t* next = at(i + Reach))
        if (const Skarrow_UIGeometry_t* g = next->geometry)
        {
            PrefetchListStorage(g->verts);
            PrefetchListStorage(g->uvs);
            PrefetchListStorage(g->cols);
            PrefetchListStorage(g->mRtpVerts);
        }
}

// (x, y, z, w) built in one vector register and stored at once.
inline Vector4f PackedVector4(float x, float y, float z, float w)
{
#if defined(__SSE__)
    Vector4f out;
    _mm_storeu_ps(&out.x, _mm_setr_ps(x, y, z, w));
    return out;
#else
    return Vector4f(x, y, z, w);
#endif
}

// UIWidget.isVisible of a widget that is not null.
inline bool IsVisible(Skarrow_UIWidget_t* w)
{
    return w->mIsVisibleByPanel && w->mIsVisibleByAlpha && w->mIsInFront && w->finalAlpha > 0.001f &&
           ActiveAndEnabled(w);
}
} // namespace SkarrowWidgetChecks
