// Skarrow.ScrollCenterOnChild (ScrollCenterOnChild.decl). Starting a spring adds or enables the
// panel's spring behaviour, which runs script code: the component is checked again after it.
#include <cmath>
#include <cstdint>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Skarrow/DeviceInfo.h"
#include "Skarrow/ScrollCenterOnChild.h"
#include "Skarrow/SpringPanel.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIScrollView.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Screen.h"
#include "VexelEngine/Transform.h"
#include "Skarrow/ScrollCenterOnChild.usages.h"

using qorv::codegen::NullCheck;
using SkarrowUI::Alive;

namespace
{
using Centring = Skarrow_ScrollCenterOnChild_t;

// The device type of a tablet; tablets lay the menus out on a 384-unit wide screen with a 48-unit
// margin, phones on 320 units with 16.
constexpr int32_t kTabletDeviceType = 1;
// The decl's SpringStrength.
constexpr float kSpringStrength = 8.0f;

// The panel's final clip region, moved by the panel's local position and taken from the panel's
// parent space to world space.
Vector3f CentringPanelCentre(Skarrow_UIPanel_t* panel)
{
    // In the region x and y are the centre and z is the width, as CenterOnPosition uses them, so
    // no corner has to be turned into a centre.
    const Vector4f region = Skarrow_UIPanel_get_finalClipRegion(panel, nullptr);
    VexelEngine_Transform_t* pt = SkarrowUI::TransformOf(panel);
    const Vector3f local = VexelEngine_Transform_get_localPosition(pt, nullptr);
    const Vector3f point(region.x + local.x, region.y + local.y, local.z);
    VexelEngine_Transform_t* parent = VexelEngine_Transform_get_parent(pt, nullptr);
    // A panel without a parent has its local position in world space already, so the point needs
    // no conversion.
    return Alive(parent) ? VexelEngine_Transform_TransformPoint_VexelEngine_Vector3(parent, point, nullptr) : point;
}

// How far the panel must move so that the world position sits on the centre, in the panel's
// space, limited to the axes the view moves along.
Vector3f CentringOffset(Centring* self, Skarrow_UIPanel_t* panel, const Vector3f& position, const Vector3f& centre)
{
    VexelEngine_Transform_t* pt = SkarrowUI::TransformOf(panel);
    // Both points go through the panel's transform before they are subtracted, so its position
    // cancels out while its scale and rotation are taken into account. A child at 300 and a centre
    // at 100 give an offset of 200.
    Vector3f offset = VexelEngine_Transform_InverseTransformPoint(pt, position, nullptr) -
                      VexelEngine_Transform_InverseTransformPoint(pt, centre, nullptr);
    if (!Skarrow_UIScrollView_get_movesHorizontally(self->scrollView, nullptr))
        offset.x = 0.0f;
    if (!Skarrow_UIScrollView_get_movesVertically(self->scrollView, nullptr))
        offset.y = 0.0f;
    // Depth is dropped so that centring never moves the panel nearer or farther.
    offset.z = 0.0f;
    return offset;
}

// Accepts direct children only; something deeper in the hierarchy has another parent and is
// refused.
bool CentringIsChild(VexelEngine_Transform_t* parent, VexelEngine_Transform_t* candidate)
{
    return Alive(candidate) && VexelEngine_Transform_get_parent(candidate, nullptr) == parent;
}
} // namespace

extern "C" void Skarrow_ScrollCenterOnChild_ctor(Centring* self, const QorvMethod*)
{
    NullCheck(self);
}

// Finds the scroll view among the parents on first use and keeps it, hooking OnDragFinished to it
// at that moment. The other methods call this before they use scrollView, and a null result tells
// them to do nothing.
extern "C" Skarrow_UIPanel_t* Skarrow_ScrollCenterOnChild_FindPanel(Centring* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScrollCenterOnChild_FindPanel);
    NullCheck(self);
    if (!Alive(self->scrollView))
    {
        // Drops a reference to a destroyed view before the search, so the field does not keep it
        // if nothing is found.
        self->scrollView = nullptr;
        auto* view = SkarrowUI::InParents<Skarrow_UIScrollView_t>(SkarrowUI::TransformOf(self),
                                                                  QORV_CLASS("Skarrow.UIScrollView"));
        if (!Alive(view))
        {
            // With no view above there is nothing to centre, so the component switches itself off.
            VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(self), false, nullptr);
            return nullptr;
        }
        self->scrollView = view;
        // Made only when a view is newly found. Hooking on every call would run Recenter several
        // times for one drag.
        auto* handler = qorv::codegen::New<Skarrow_UIScrollView_ScrollNotification_t>(
            QORV_CLASS("Skarrow.UIScrollView/ScrollNotification"));
        Skarrow_UIScrollView_ScrollNotification_ctor(
            handler, reinterpret_cast<QorvObject*>(self),
            reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.ScrollCenterOnChild::OnDragFinished")), nullptr);
        // Added beside the view's other listeners, which keep running.
        view->onDragEnd = reinterpret_cast<Skarrow_UIScrollView_ScrollNotification_t*>(qorv::codegen::CombineDelegates(
            reinterpret_cast<QorvDelegate*>(view->onDragEnd), reinterpret_cast<QorvDelegate*>(handler)));
    }
    // The panel is asked for each time and not kept, and a destroyed one is returned as a plain
    // null so that callers can use a simple pointer test.
    Skarrow_UIPanel_t* panel = Skarrow_UIScrollView_get_panel(self->scrollView, nullptr);
    return Alive(panel) ? panel : nullptr;
}

// Expects a living panel, as FindPanel returns it. The offset is subtracted because content right
// of the centre needs the panel to move left: from local x -50, an offset of 200 gives the target
// -250.
extern "C" void Skarrow_ScrollCenterOnChild_SpringBy(Centring* self, Skarrow_UIPanel_t* panel, Vector3f offset,
                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScrollCenterOnChild_SpringBy);
    NullCheck(self);
    VexelEngine_Transform_t* pt = SkarrowUI::TransformOf(panel);
    Skarrow_SpringPanel_t* spring =
        Skarrow_SpringPanel_Begin(SkarrowUI::GameObjectOf(panel),
                                  VexelEngine_Transform_get_localPosition(pt, nullptr) - offset,
                                  kSpringStrength, nullptr);
    if (!Alive(self) || !Alive(spring))
        return;
    auto* finished =
        qorv::codegen::New<Skarrow_SpringPanel_OnFinished_t>(QORV_CLASS("Skarrow.SpringPanel/OnFinished"));
    Skarrow_SpringPanel_OnFinished_ctor(
        finished, reinterpret_cast<QorvObject*>(self),
        reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.ScrollCenterOnChild::OnSpringFinished")), nullptr);
    // Assigned and not combined, so repeated centring on the same spring leaves one callback
    // instead of a growing list.
    spring->onFinished = finished;
}

// This is the child chosen for centring, set before the spring starts; the panel may still be on
// its way to it.
extern "C" VexelEngine_GameObject_t* Skarrow_ScrollCenterOnChild_get_CenteredObject(Centring* self, const QorvMethod*)
{
    return NullCheck(self)->centeredObject;
}

// Set by CenterOnPosition and cleared only by ResetMoving. The end of the spring does not clear
// it, so the caller has to.
extern "C" bool Skarrow_ScrollCenterOnChild_get_IsMoving(Centring* self, const QorvMethod*)
{
    return NullCheck(self)->isMoving;
}

// Forgets the choice without moving the panel or halting a spring.
extern "C" void Skarrow_ScrollCenterOnChild_ClearCenteredObject(Centring* self, const QorvMethod*)
{
    NullCheck(self)->centeredObject = nullptr;
}

extern "C" void Skarrow_ScrollCenterOnChild_ResetMoving(Centring* self, const QorvMethod*)
{
    NullCheck(self)->isMoving = false;
}

// Picks the child nearest to where the leftover momentum points, then springs that child to the
// panel's centre.
extern "C" void Skarrow_ScrollCenterOnChild_Recenter(Centring* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScrollCenterOnChild_Recenter);
    Skarrow_UIPanel_t* panel = Skarrow_ScrollCenterOnChild_FindPanel(NullCheck(self), nullptr);
    if (panel == nullptr)
        return;
    const Vector3f centre = CentringPanelCentre(panel);
    Skarrow_UIScrollView_t* view = self->scrollView;
    // Copied before it is zeroed: the copy steers the choice, while the view must not go on
    // drifting against the spring.
    const Vector3f momentum = view->momentum;
    view->momentum = Vector3f(0.0f, 0.0f, 0.0f);
    // The momentum is subtracted because content moving right brings children from the left to the
    // centre. With momentum 20 and a gain of 35 the pick lies 20 * 3.5 = 70 units left of the
    // centre.
    const Vector3f pick = centre - momentum * (view->momentumGain * 0.1f);

    // Every child counts, active or not; a tie keeps the earlier child.
    VexelEngine_Transform_t* trans = SkarrowUI::TransformOf(self);
    VexelEngine_Transform_t* nearest = nullptr;
    float best = 0.0f;
    const int32_t count = VexelEngine_Transform_get_childCount_Wrapper(trans, nullptr);
    for (int32_t i = 0; i < count; ++i)
    {
        VexelEngine_Transform_t* child = VexelEngine_Transform_GetChild_Wrapper(trans, i, nullptr);
        const Vector3f d = VexelEngine_Transform_get_position(child, nullptr) - pick;
        // The squared distance orders the children just as the real one would, without a square
        // root.
        const float squared = d.x * d.x + d.y * d.y + d.z * d.z;
        if (nearest == nullptr || squared < best)
        {
            nearest = child;
            best = squared;
        }
    }
    if (nearest == nullptr)
    {
        self->centeredObject = nullptr;
        return;
    }
    // Stored before the spring starts, since that can run script which may read it.
    self->centeredObject = SkarrowUI::GameObjectOf(nearest);
    // The offset is measured from the true centre and not from the shifted pick, so the child
    // comes to rest in the middle.
    Skarrow_ScrollCenterOnChild_SpringBy(
        self, panel, CentringOffset(self, panel, VexelEngine_Transform_get_position(nearest, nullptr), centre),
        nullptr);
}

extern "C" void Skarrow_ScrollCenterOnChild_CenterOn(Centring* self, VexelEngine_Transform_t* target, bool immediate,
                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScrollCenterOnChild_CenterOn);
    NullCheck(self);
    // Tested before FindPanel, so a transform that is not a direct child changes nothing. A null
    // target passes, as it means clearing the choice.
    if (target != nullptr && !CentringIsChild(SkarrowUI::TransformOf(self), target))
        return;
    Skarrow_UIPanel_t* panel = Skarrow_ScrollCenterOnChild_FindPanel(self, nullptr);
    if (panel == nullptr)
        return;
    const Vector3f centre = CentringPanelCentre(panel);
    // Stops the drift for a null target too, which then leaves the panel where it is.
    self->scrollView->momentum = Vector3f(0.0f, 0.0f, 0.0f);
    if (target == nullptr)
    {
        self->centeredObject = nullptr;
        return;
    }
    self->centeredObject = SkarrowUI::GameObjectOf(target);
    const Vector3f offset =
        CentringOffset(self, panel, VexelEngine_Transform_get_position(target, nullptr), centre);
    if (!immediate)
    {
        Skarrow_ScrollCenterOnChild_SpringBy(self, panel, offset, nullptr);
        return;
    }
    // A spring still running (the one Start's Recenter began, say) would carry the panel back to
    // its own target: it stops here.
    if (auto* spring = SkarrowUI::ComponentOf<Skarrow_SpringPanel_t>(panel, QORV_CLASS("Skarrow.SpringPanel"));
        Alive(spring))
        VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(spring), false, nullptr);
    const Vector2f clip = Skarrow_UIPanel_get_clipOffset(panel, nullptr);
    // The clip offset moves against the panel, so the visible window stays in place while the
    // content shifts. With an offset of 200, clip x goes from 50 to 250 and panel x from -50 to
    // -250; their sum is 0 before and after.
    Skarrow_UIPanel_set_clipOffset(panel, Vector2f(clip.x + offset.x, clip.y + offset.y), nullptr);
    VexelEngine_Transform_t* pt = SkarrowUI::TransformOf(panel);
    VexelEngine_Transform_set_localPosition(pt, VexelEngine_Transform_get_localPosition(pt, nullptr) - offset, nullptr);
    // Moving the panel directly bypasses the view, so its scroll bars are brought up to date here.
    if (Alive(self->scrollView))
        Skarrow_UIScrollView_SyncBars_Boolean(self->scrollView, false, nullptr);
}

// Centres the child nearest to a horizontal screen position. It returns true when that child was
// already the centred one, and false when it is newly chosen or nothing could be picked.
extern "C" bool Skarrow_ScrollCenterOnChild_CenterOnPosition(Centring* self, float x, float y, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScrollCenterOnChild_CenterOnPosition);
    (void)y;
    Skarrow_UIPanel_t* panel = Skarrow_ScrollCenterOnChild_FindPanel(NullCheck(self), nullptr);
    if (panel == nullptr)
        return false;
    const Vector3f centre = CentringPanelCentre(panel);
    const Vector4f region = Skarrow_UIPanel_get_finalClipRegion(panel, nullptr);
    const bool tablet =
        Skarrow_DeviceInfo_get_DeviceType(NullCheck(Skarrow_DeviceInfo_get_Instance(nullptr)), nullptr) ==
        kTabletDeviceType;
    const float width = float(VexelEngine_Screen_get_width_Wrapper(nullptr));
    const float scale = width / (tablet ? 384.0f : 320.0f);
    // Written as a negated comparison so that a value that is not a number is refused along with
    // zero, before the division below.
    if (!(scale > 0.0f))
        return false;
    const float shifted = x - (tablet ? 48.0f : 16.0f) * scale;
    // Turns pixels into the panel's units, counted from the region's left edge. On a phone 640
    // pixels wide the scale is 2, so x 352 becomes (352 - 32) / 2 = 160; with a region centred on
    // 0 and 288 wide the wanted x is 160 - 144 = 16.
    const float wanted = shifted / scale + region.x - region.z * 0.5f;

    VexelEngine_Transform_t* trans = SkarrowUI::TransformOf(self);
    VexelEngine_Transform_t* nearest = nullptr;
    float best = 0.0f;
    const int32_t count = VexelEngine_Transform_get_childCount_Wrapper(trans, nullptr);
    for (int32_t i = 0; i < count; ++i)
    {
        VexelEngine_Transform_t* child = VexelEngine_Transform_GetChild_Wrapper(trans, i, nullptr);
        // Only the local x counts, so this choice suits a horizontal row of children; a tie keeps
        // the earlier one.
        const float distance = std::fabs(VexelEngine_Transform_get_localPosition(child, nullptr).x - wanted);
        if (nearest == nullptr || distance < best)
        {
            nearest = child;
            best = distance;
        }
    }
    if (nearest == nullptr)
        return false;
    VexelEngine_GameObject_t* picked = SkarrowUI::GameObjectOf(nearest);
    // The child is chosen and its spring has finished, so no new spring is started and isMoving
    // stays as it is.
    if (picked == self->centeredObject && picked == self->settledObject)
        return true;
    // Nothing counts as settled until OnSpringFinished reports it.
    self->settledObject = nullptr;
    self->isMoving = true;
    // Read before centeredObject is overwritten, or the answer would always be true.
    const bool wasCentred = picked == self->centeredObject;
    self->centeredObject = picked;
    Skarrow_ScrollCenterOnChild_SpringBy(
        self, panel, CentringOffset(self, panel, VexelEngine_Transform_get_position(nearest, nullptr), centre),
        nullptr);
    return wasCentred;
}

// Centres the nearest child at once, which also makes FindPanel hook up the drag callback.
extern "C" void Skarrow_ScrollCenterOnChild_Start(Centring* self, const QorvMethod*)
{
    Skarrow_ScrollCenterOnChild_Recenter(NullCheck(self), nullptr);
}

extern "C" void Skarrow_ScrollCenterOnChild_OnDragFinished(Centring* self, const QorvMethod*)
{
    // The view keeps calling this handler while the component is disabled, so the enabled state
    // has to be tested here.
    if (VexelEngine_Behaviour_get_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(NullCheck(self)), nullptr))
        Skarrow_ScrollCenterOnChild_Recenter(self, nullptr);
}

// Takes whatever is centred when the spring ends; if the choice was cleared meanwhile,
// settledObject becomes null.
extern "C" void Skarrow_ScrollCenterOnChild_OnSpringFinished(Centring* self, const QorvMethod*)
{
    NullCheck(self)->settledObject = self->centeredObject;
}
