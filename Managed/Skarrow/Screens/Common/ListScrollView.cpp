// Skarrow.ListScrollView (ListScrollView.decl).
#include <cmath>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Skarrow/ListLayout.h"
#include "Skarrow/ListScrollView.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIScrollView.h"
#include "VexelEngine/Bounds.h"
#include "VexelEngine/Transform.h"
#include "Skarrow/ListScrollView.usages.h"

using qorv::codegen::NullCheck;

namespace
{
// Lets a scroll view hold still while its list fits the panel, and limits upward drags of short
// lists. The bounds come from the list layout while it is alive, otherwise from the base view, and
// the scrolling test measures those bounds against the panel's clip region. Moves pass through a
// filter that may cut or cancel the offset before the base view applies it.
Skarrow_UIScrollView_t* Base(Skarrow_ListScrollView_t* self)
{
    return reinterpret_cast<Skarrow_UIScrollView_t*>(self);
}

// The clip region of the view's panel (looked up on its object when not known yet); zero without
// a panel.
Vector4f ClipRegion(Skarrow_ListScrollView_t* self)
{
    Skarrow_UIPanel_t* panel = Skarrow_UIScrollView_get_panel(Base(self), nullptr);
    return SkarrowTools::Alive(panel) ? Skarrow_UIPanel_get_baseClipRegion(panel, nullptr) : Vector4f(0, 0, 0, 0);
}
} // namespace

extern "C" void Skarrow_ListScrollView_ctor(Skarrow_ListScrollView_t* self, const QorvMethod*)
{
    Skarrow_UIScrollView_ctor(Base(NullCheck(self)), nullptr);
}

extern "C" AABB Skarrow_ListScrollView_get_contentBounds(Skarrow_ListScrollView_t* self, const QorvMethod*)
{
    Skarrow_ListLayout_t* layout = NullCheck(self)->listLayout;
    if (!SkarrowTools::Alive(layout))
        return Skarrow_UIScrollView_get_contentBounds(Base(self), nullptr);
    // Handed out as the layout last stored them; nothing is measured again here.
    return layout->storedBounds;
}

extern "C" bool Skarrow_ListScrollView_get_needsScrolling(Skarrow_ListScrollView_t* self, const QorvMethod*)
{
    // With the lock off the view scrolls whatever its content size.
    if (!NullCheck(self)->lockWhenFits)
        return true;
    const Vector4f clip = ClipRegion(self);
    const AABB bounds = Skarrow_ListScrollView_get_contentBounds(self, nullptr);
    // The extent is half the size: an extent.y of 300 means 600 units of content, which needs
    // scrolling in a clip height of 500. Equal sizes count as fitting, and an axis the view does
    // not move along is left out.
    const Vector3f size = bounds.m_Extent * 2.0f;
    return (Skarrow_UIScrollView_get_movesHorizontally(Base(self), nullptr) && clip.z < size.x) ||
           (Skarrow_UIScrollView_get_movesVertically(Base(self), nullptr) && clip.w < size.y);
}

extern "C" void Skarrow_ListScrollView_MoveBy(Skarrow_ListScrollView_t* self, Vector3f offset, const QorvMethod*)
{
    Skarrow_ListLayout_t* layout = NullCheck(self)->listLayout;
    if (SkarrowTools::Alive(layout) && layout->limitUpwardDrag && SkarrowTools::Alive(layout->container))
    {
        const float restY = VexelEngine_Transform_get_localPosition(layout->container, nullptr).y;
        const float itemOffset = layout->firstItemOffset;
        const bool shortList = layout->contentHeight < ClipRegion(self).w;
        // A drag that would lift a short list above its rest position is shortened by its offset;
        // one that only lifts a list at rest does nothing.
        if (offset.y + restY > 0.0f && shortList)
            offset.y -= std::fabs(restY);
        // Tests the offset as already shortened above. With restY 0, firstItemOffset 0 and
        // offset.y 25, the first step subtracts 0 and this one cancels the whole move, sideways
        // part included.
        if (offset.y >= 0.0f && restY - itemOffset >= 0.0f && shortList)
            offset = Vector3f(0.0f, 0.0f, 0.0f);
    }
    Skarrow_UIScrollView_MoveBy(Base(self), offset, nullptr);
}
