// Skarrow.ScrollAreaLayout (ScrollAreaLayout.decl).
#include <cmath>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/ScrollAreaEdges.h"
#include "Skarrow/ScrollAreaLayout.h"
#include "Skarrow/TouchBlockers.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIRoot.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Screen.h"
#include "VexelEngine/Transform.h"
#include "Skarrow/ScrollAreaLayout.usages.h"

namespace
{
// Fits a scrolling area vertically to the height of the UI root: one pass places the clipping
// panel, anchor, visible area and content, and sizes the edge widgets. Layout does the work; Start
// runs it once, Update repeats it when relayoutRequested is set, and the two position getters run
// it themselves if no pass has happened yet. The laidOut flag links these paths, and it also
// limits the creation of touch blockers to the first pass. References are tested for being alive
// before use, so a missing part is left out and the others are still laid out.
void ScrollAreaSetLocalY(VexelEngine_Transform_t* transform, float y)
{
    if (!SkarrowUI::Alive(transform))
        return;
    Vector3f p = VexelEngine_Transform_get_localPosition(transform, nullptr);
    p.y = y;
    VexelEngine_Transform_set_localPosition(transform, p, nullptr);
}

VexelEngine_Transform_t* ScrollAreaTransformOf(VexelEngine_GameObject_t* go)
{
    return SkarrowUI::Alive(go) ? VexelEngine_GameObject_get_transform_Wrapper(go, nullptr) : nullptr;
}

void ScrollAreaSetHeight(Skarrow_UIWidget_t* widget, int32_t height)
{
    if (SkarrowUI::Alive(widget))
        Skarrow_UIWidget_set_height(widget, height, nullptr);
}
} // namespace

extern "C" void Skarrow_ScrollAreaLayout_ctor(Skarrow_ScrollAreaLayout_t*, const QorvMethod*) {}

// Looks for the UIRoot among the parents of the screen controller, not of the scroll area, so
// every layout shares one height. Without a controller or a root the result is 0, and Layout then
// works with a centre of topMargin and a height of -bottomMargin.
extern "C" int32_t Skarrow_ScrollAreaLayout_DesignHeight(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScrollAreaLayout_DesignHeight);
    Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr);
    if (!SkarrowUI::Alive(controller))
        return 0;
    auto* root = SkarrowUI::InParents<Skarrow_UIRoot_t>(SkarrowUI::TransformOf(controller), QORV_CLASS("Skarrow.UIRoot"));
    return root != nullptr ? root->contentHeight : 0;
}

extern "C" void Skarrow_ScrollAreaLayout_Start(Skarrow_ScrollAreaLayout_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScrollAreaLayout_Start);
    // Drops a request made before Start, since the Layout call below already covers it.
    qorv::codegen::NullCheck(self)->relayoutRequested = false;
    // A missing reference is logged but does not stop Start; Layout tests each one again.
    if (!SkarrowUI::Alive(self->content))
        GAME_LOG_ERROR(QORV_STRING("ScrollAreaLayout: no content object is set"), nullptr);
    if (!SkarrowUI::Alive(self->visibleArea))
        GAME_LOG_ERROR(QORV_STRING("ScrollAreaLayout: no visible area object is set"), nullptr);
    if (!SkarrowUI::Alive(self->panel))
        GAME_LOG_ERROR(QORV_STRING("ScrollAreaLayout: no clipping panel is set"), nullptr);
    if (!SkarrowUI::Alive(self->anchor))
        GAME_LOG_ERROR(QORV_STRING("ScrollAreaLayout: no anchor object is set"), nullptr);
    if (SkarrowUI::Alive(self))
        Skarrow_ScrollAreaLayout_Layout(self, nullptr);
}

extern "C" void Skarrow_ScrollAreaLayout_Update(Skarrow_ScrollAreaLayout_t* self, const QorvMethod*)
{
    if (!qorv::codegen::NullCheck(self)->relayoutRequested)
        return;
    // Cleared before the call, so a request raised while Layout runs is kept for the next Update.
    self->relayoutRequested = false;
    Skarrow_ScrollAreaLayout_Layout(self, nullptr);
}

extern "C" void Skarrow_ScrollAreaLayout_Layout(Skarrow_ScrollAreaLayout_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScrollAreaLayout_Layout);
    qorv::codegen::NullCheck(self);
    const int32_t h = Skarrow_ScrollAreaLayout_DesignHeight(nullptr);
    // The half is an integer division, so an odd height loses its half unit. With h 1280,
    // topMargin 50 and bottomMargin 200, the centre is 690 and the height 1080.
    const float centre = self->topMargin + float(h / 2);
    const float height = float(h) - self->bottomMargin;
    if (SkarrowUI::Alive(self->panel))
    {
        const Vector4f region = Skarrow_UIPanel_get_baseClipRegion(self->panel, nullptr);
        // Only the vertical centre and size change; x and z keep the horizontal values already set
        // on the panel.
        Skarrow_UIPanel_set_baseClipRegion(self->panel, Vector4f(region.x, centre, region.z, height), nullptr);
        if (SkarrowUI::Alive(self->panel))
            ScrollAreaSetLocalY(SkarrowUI::TransformOf(self->panel),
                                -Skarrow_UIPanel_get_clipOffset(self->panel, nullptr).y);
    }
    ScrollAreaSetLocalY(ScrollAreaTransformOf(self->anchor), 0.0f);
    if (VexelEngine_Transform_t* area = ScrollAreaTransformOf(self->visibleArea))
    {
        // The visible area carries the result in its transform, position as centre and scale as
        // height; the blocker step below reads both back.
        ScrollAreaSetLocalY(area, centre);
        Vector3f scale = VexelEngine_Transform_get_localScale(area, nullptr);
        scale.y = height;
        VexelEngine_Transform_set_localScale(area, scale, nullptr);
    }
    if (VexelEngine_Transform_t* content = ScrollAreaTransformOf(self->content))
    {
        auto* edges = SkarrowUI::ComponentOf<Skarrow_ScrollAreaEdges_t>(content, QORV_CLASS("Skarrow.ScrollAreaEdges"));
        if (SkarrowUI::Alive(edges))
        {
            // The edge widgets take whole heights, while the clip region keeps the fraction. In
            // the default rounding mode halves go to the even number: 1080.5 gives 1080, 1081.5
            // gives 1082.
            const int32_t edgeHeight = int32_t(std::nearbyint(height));
            ScrollAreaSetHeight(edges->firstEdge, edgeHeight);
            if (SkarrowUI::Alive(edges))
                ScrollAreaSetHeight(edges->secondEdge, edgeHeight);
        }
        // Measured down from the full design height: with h 1280 and contentTopOffset 100 the
        // content sits at 1180.
        ScrollAreaSetLocalY(ScrollAreaTransformOf(self->content), float(h) - self->contentTopOffset);
    }
    if (!SkarrowUI::Alive(self))
        return;
    VexelEngine_Transform_t* area = ScrollAreaTransformOf(self->visibleArea);
    // Blockers are made in the first pass only, so later passes add no duplicates; they also do
    // not resize the existing ones.
    if (!self->laidOut && SkarrowUI::Alive(area))
    {
        // Blockers in a frame whose origin is the bottom of the screen, as children of this object.
        const float y = VexelEngine_Transform_get_localPosition(area, nullptr).y;
        const float areaHeight = VexelEngine_Transform_get_localScale(area, nullptr).y;
        const float screenHeight = float(VexelEngine_Screen_get_height_Wrapper(nullptr));
        const float screenWidth = float(VexelEngine_Screen_get_width_Wrapper(nullptr));
        VexelEngine_Transform_t* own = SkarrowUI::TransformOf(self);
        const float z = VexelEngine_Transform_get_localPosition(own, nullptr).z;
        if (self->blockAbove)
        {
            // The gap runs from the area's upper edge to the screen height. With a screen height
            // of 1280, y 690 and area height 1080, the edge is at 1230, the gap is 50 and the
            // blocker is centred at 1255.
            const float gap = screenHeight - (y + areaHeight * 0.5f);
            Skarrow_TouchBlockers_MakeBlocker(own, QORV_STRING("ScrollAreaBlockerAbove"), screenHeight - gap * 0.5f, z,
                                              screenWidth, gap, self->blockerDepth, nullptr);
        }
        if (SkarrowUI::Alive(self) && self->blockBelow)
        {
            // The area's lower edge is itself the gap, as the origin is at the bottom: 690 - 540
            // gives 150, centred at 75.
            const float gap = y - areaHeight * 0.5f;
            Skarrow_TouchBlockers_MakeBlocker(own, QORV_STRING("ScrollAreaBlockerBelow"), gap * 0.5f, z, screenWidth,
                                              gap, self->blockerDepth, nullptr);
        }
    }
    if (SkarrowUI::Alive(self))
        self->laidOut = true;
}

extern "C" float Skarrow_ScrollAreaLayout_get_BottomMargin(Skarrow_ScrollAreaLayout_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->bottomMargin;
}

// Only stores the value; positions and sizes follow at the next Layout, which a caller gets by
// setting relayoutRequested or calling it directly.
extern "C" void Skarrow_ScrollAreaLayout_set_BottomMargin(Skarrow_ScrollAreaLayout_t* self, float value, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->bottomMargin = value;
}

// May be called before Start: the first call then performs the layout, blockers included. A
// missing panel gives the zero vector.
extern "C" Vector3f Skarrow_ScrollAreaLayout_GetPanelLocalPosition(Skarrow_ScrollAreaLayout_t* self, const QorvMethod*)
{
    if (!qorv::codegen::NullCheck(self)->laidOut)
        Skarrow_ScrollAreaLayout_Layout(self, nullptr);
    if (!SkarrowUI::Alive(self->panel))
        return Vector3f(0.0f, 0.0f, 0.0f);
    return VexelEngine_Transform_get_localPosition(SkarrowUI::TransformOf(self->panel), nullptr);
}

extern "C" Vector4f Skarrow_ScrollAreaLayout_GetFinalClipRegion(Skarrow_ScrollAreaLayout_t* self, const QorvMethod*)
{
    if (!qorv::codegen::NullCheck(self)->laidOut)
        Skarrow_ScrollAreaLayout_Layout(self, nullptr);
    if (!SkarrowUI::Alive(self->panel))
        return Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    return Skarrow_UIPanel_get_finalClipRegion(self->panel, nullptr);
}
