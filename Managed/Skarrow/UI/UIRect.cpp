// Skarrow.UIRect and Skarrow.UIRect.AnchorPoint (UIRect.decl): cached lookups, the parent and root
// chain, and the once-per-frame anchor pass.
#include <cmath>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/BufferListSteps.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/Skarrow/UI/UIRounding.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/UIRect.h"
#include "Skarrow/UIRoot.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/Mathf.h"
#include "VexelEngine/Screen.h"
#include "VexelEngine/Time.h"
#include "Skarrow/UIRect.usages.h"

namespace
{
using Rect = Skarrow_UIRect_t;
using Anchor = Skarrow_UIRect_AnchorPoint_t;
using RectList = Skarrow_BufferList_1_Skarrow_UIRect_t;

// Values of updateAnchors. In this mode OnEnable drops the cached anchors and requests a new pass
// each time the rectangle is enabled.
constexpr int32_t kOnEnable = 0;
// Runs the anchor pass in each frame; in the other modes Update runs it only when mUpdateAnchors
// asks for it.
constexpr int32_t kOnUpdate = 1;
// The constructor's default. It has no branch of its own: the first pass comes from
// mUpdateAnchors, which the constructor sets.
constexpr int32_t kOnStart = 2;

// The four anchors in the order the passes visit them.
struct Anchors
{
    Anchor* items[4];
};
// Copies the four pointers as they are now, and entries can be null. A copy does not follow later
// changes to the rectangle, so code that calls out between anchors has to take a new one.
Anchors AnchorsOf(Rect* self)
{
    return Anchors{{self->leftAnchor, self->bottomAnchor, self->rightAnchor, self->topAnchor}};
}

// A null anchor, an unset target and a destroyed target all count as not anchored, so callers can
// test any anchor field without checking it first.
bool HasTarget(const Anchor* anchor)
{
    return anchor != nullptr && SkarrowUI::Alive(anchor->target);
}

// The fraction is held to 0..1, so the result stays between the two ends. From 0 to 200, a t of
// 0.25 gives 50 and a t of 1.5 gives 200.
float LerpClamped(float from, float to, float t)
{
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return from + (to - from) * t;
}

// A null relativeTo stands for world space and returns the point unchanged.
Vector3f InSpaceOf(VexelEngine_Transform_t* relativeTo, Vector3f world)
{
    return relativeTo != nullptr ? VexelEngine_Transform_InverseTransformPoint(relativeTo, world, nullptr) : world;
}

// One array serves all rectangles and is overwritten by each call that fills it. A caller has to
// read or copy the sides before anything else asks for sides; two results held together would be
// the same array.
QorvArray* SharedSides(QorvClass* rectClass)
{
    return Skarrow_UIRect_Statics(rectClass)->mSides;
}

// The centres of the camera's view sides (left, top, right, bottom) at the depth, in relativeTo's
// space, written into the shared array.
QorvArray* CameraSides(QorvClass* rectClass, VexelEngine_Camera_t* camera, float depth,
                       VexelEngine_Transform_t* relativeTo)
{
    QorvArray* sides = SharedSides(rectClass);
    Vector3f points[4];
    // A perspective camera converts the four side centres itself. For an orthographic one they are
    // built below from its size, rotation and position.
    if (!VexelEngine_Camera_get_orthographic_Wrapper(camera, nullptr))
    {
        const Vector3f viewport[4] = {{0.0f, 0.5f, depth}, {0.5f, 1.0f, depth}, {1.0f, 0.5f, depth}, {0.5f, 0.0f, depth}};
        for (int i = 0; i < 4; ++i)
            points[i] = VexelEngine_Camera_ViewportToWorldPoint(camera, viewport[i], nullptr);
    }
    else
    {
        const float screenWidth = float(VexelEngine_Screen_get_width_Wrapper(nullptr));
        const float screenHeight = float(VexelEngine_Screen_get_height_Wrapper(nullptr));
        const Rectf rect = VexelEngine_Camera_get_rect(camera, nullptr);
        const float os = VexelEngine_Camera_get_orthographicSize_Wrapper(camera, nullptr);
        // Stays at 1 when the screen or the camera's rectangle has no height, which keeps both
        // divisions defined. A 1920 by 1080 screen with a full rectangle gives about 1.78, so an
        // orthographic size of 1 spans x from -1.78 to 1.78; a rectangle of half the width halves
        // that.
        float aspect = 1.0f;
        if (screenHeight > 0.0f && rect.height != 0.0f)
            aspect = (screenWidth / screenHeight) * (rect.width / rect.height);
        const float x0 = -os * aspect, x1 = os * aspect, y0 = -os, y1 = os;
        VexelEngine_Transform_t* cameraTransform = SkarrowUI::TransformOf(camera);
        const Quaternionf rotation = VexelEngine_Transform_get_rotation(cameraTransform, nullptr);
        Vector3f position = VexelEngine_Transform_get_position(cameraTransform, nullptr);
        // Odd screen sizes put pixel centres between units: half a pixel moves the view onto them.
        if (screenWidth > 0.0f && (SkarrowUIRound::HalfEven(screenWidth) & 1) != 0)
            position.x -= 1.0f / screenWidth;
        if (screenHeight > 0.0f && (SkarrowUIRound::HalfEven(screenHeight) & 1) != 0)
            position.y += 1.0f / screenHeight;
        // Side centres in the camera's own axes, in the order left, top, right, bottom.
        // PlaceOnAxis relies on this order when it picks indices 0 and 2 for x, 3 and 1 for y.
        const Vector3f local[4] = {{x0, 0.0f, depth}, {0.0f, y1, depth}, {x1, 0.0f, depth}, {0.0f, y0, depth}};
        for (int i = 0; i < 4; ++i)
        {
            // Rotation first, then translation. The camera transform's scale is left out on
            // purpose of the formula, so a scaled camera object does not change the size of the
            // view.
            const Vector3f turned = RotateVectorByQuat(rotation, local[i]);
            points[i] = Vector3f(turned.x + position.x, turned.y + position.y, turned.z + position.z);
        }
    }
    // The shared array is written only here, after all four world points have been worked out.
    for (int i = 0; i < 4; ++i)
        qorv::codegen::ArrayElement<Vector3f>(sides, i) = InSpaceOf(relativeTo, points[i]);
    return sides;
}

// Halfway between the clip planes: near 0 and far 1000 give 500. It serves as the depth when no
// better one can be derived from the rectangle.
float MidClip(VexelEngine_Camera_t* camera)
{
    return LerpClamped(VexelEngine_Camera_get_nearClipPlane_Wrapper(camera, nullptr),
                       VexelEngine_Camera_get_farClipPlane_Wrapper(camera, nullptr), 0.5f);
}

// Goes through the slot, so a subclass that has real edges answers in place of the base GetSides.
// An override can return null, which PlaceOnAxis checks for.
QorvArray* VirtualSides(Rect* rect, VexelEngine_Transform_t* relativeTo)
{
    return qorv::codegen::CallVirtual<QorvArray*>(rect, Skarrow_UIRect_GetSides_Slot, relativeTo);
}

// The parent's child list is what Invalidate walks, so a rectangle that has not joined gets no
// invalidation from its parent. Without a live parent there is nothing to join.
void JoinChildren(Rect* parent, Rect* child)
{
    if (SkarrowUI::Alive(parent) && parent->mChildren != nullptr)
        SkarrowBufferList::Add<RectList, Rect*>(parent->mChildren, child);
}

// Counterpart of JoinChildren. It needs the parent that was joined, so callers run it before they
// overwrite or clear mParent.
void LeaveChildren(Rect* parent, Rect* child)
{
    if (SkarrowUI::Alive(parent) && parent->mChildren != nullptr)
        SkarrowBufferList::Remove<RectList, Rect*>(parent->mChildren, child);
}
} // namespace

// --- AnchorPoint -------------------------------------------------------------------------------------

extern "C" void Skarrow_UIRect_AnchorPoint_ctor(Anchor* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

extern "C" void Skarrow_UIRect_AnchorPoint_ctor_Single(Anchor* self, float relative, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->relative = relative;
}

// Stores a fraction along the target's side and an offset rounded to a whole number. The target
// and what was looked up from it stay as they are.
extern "C" void Skarrow_UIRect_AnchorPoint_Set_Single_Single(Anchor* self, float relative, float absolute,
                                                            const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->relative = relative;
    self->absolute = SkarrowUIRound::HalfUp(absolute);
}

// Changes the target but not the cached rect and targetCam, which still belong to the old one
// until ResetAnchors looks them up again.
extern "C" void Skarrow_UIRect_AnchorPoint_Set_VexelEngine_Transform_Single_Single(Anchor* self,
                                                                                  VexelEngine_Transform_t* target,
                                                                                  float relative, float absolute,
                                                                                  const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->target = target;
    Skarrow_UIRect_AnchorPoint_Set_Single_Single(self, relative, absolute, nullptr);
}

// Picks the fraction whose offset has the smallest size and keeps that offset's sign. Offsets of
// -3, 40 and 90 select rel0 with an absolute of -3.
extern "C" void Skarrow_UIRect_AnchorPoint_SetToNearest_Single_Single_Single_Single_Single_Single(
    Anchor* self, float rel0, float rel1, float rel2, float abs0, float abs1, float abs2, const QorvMethod*)
{
    const float a0 = std::fabs(abs0), a1 = std::fabs(abs1), a2 = std::fabs(abs2);
    if (a0 < a1 && a0 < a2)
        Skarrow_UIRect_AnchorPoint_Set_Single_Single(self, rel0, abs0, nullptr);
    else if (a1 < a0 && a1 < a2)
        Skarrow_UIRect_AnchorPoint_Set_Single_Single(self, rel1, abs1, nullptr);
    else
        Skarrow_UIRect_AnchorPoint_Set_Single_Single(self, rel2, abs2, nullptr);
}

// The same choice among the low edge, the middle and the high edge of the target.
extern "C" void Skarrow_UIRect_AnchorPoint_SetToNearest_Single_Single_Single(Anchor* self, float abs0, float abs1,
                                                                            float abs2, const QorvMethod*)
{
    Skarrow_UIRect_AnchorPoint_SetToNearest_Single_Single_Single_Single_Single_Single(self, 0.0f, 0.5f, 1.0f, abs0,
                                                                                      abs1, abs2, nullptr);
}

namespace
{
// axis 0: x with the left and right sides; 1: y with the bottom and top sides.
void PlaceOnAxis(Anchor* self, VexelEngine_Transform_t* parent, float localPos, int axis)
{
    qorv::codegen::NullCheck(self);
    if (SkarrowUI::Alive(self->rect))
    {
        QorvArray* sides = VirtualSides(self->rect, parent);
        // An answer without four sides leaves the old offset in place.
        if (sides == nullptr || qorv::codegen::ArrayLength(sides) < 4)
            return;
        // Indices follow the side order left, top, right, bottom. These are references into the
        // returned array, which may be the shared one, so both are used up before any other call
        // can refill it.
        const Vector3f& low = qorv::codegen::ArrayElement<Vector3f>(sides, axis == 0 ? 0 : 3);
        const Vector3f& high = qorv::codegen::ArrayElement<Vector3f>(sides, axis == 0 ? 2 : 1);
        const float at = axis == 0 ? LerpClamped(low.x, high.x, self->relative) : LerpClamped(low.y, high.y, self->relative);
        self->absolute = SkarrowUIRound::HalfUp(localPos - at);
        return;
    }
    if (!SkarrowUI::Alive(self->target))
        return;
    // A target without a rectangle has no extent, so the offset is measured from its position and
    // the relative fraction plays no part.
    Vector3f p = VexelEngine_Transform_get_position(self->target, nullptr);
    if (SkarrowUI::Alive(parent))
        p = VexelEngine_Transform_InverseTransformPoint(parent, p, nullptr);
    self->absolute = SkarrowUIRound::HalfUp(localPos - (axis == 0 ? p.x : p.y));
}
} // namespace

// parent gives the space localPos is expressed in; the sides or the target's position are
// converted into that space before the offset is taken.
extern "C" void Skarrow_UIRect_AnchorPoint_SetHorizontal(Anchor* self, VexelEngine_Transform_t* parent,
                                                        float localPos, const QorvMethod*)
{
    PlaceOnAxis(self, parent, localPos, 0);
}

extern "C" void Skarrow_UIRect_AnchorPoint_SetVertical(Anchor* self, VexelEngine_Transform_t* parent, float localPos,
                                                      const QorvMethod*)
{
    PlaceOnAxis(self, parent, localPos, 1);
}

// Asks the target's rectangle first, then a camera on the target itself. The result is null when
// the target is dead or has neither, so callers have to test it.
extern "C" QorvArray* Skarrow_UIRect_AnchorPoint_GetSides(Anchor* self, VexelEngine_Transform_t* relativeTo,
                                                          const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIRect_AnchorPoint_GetSides);
    qorv::codegen::NullCheck(self);
    if (!SkarrowUI::Alive(self->target))
        return nullptr;
    // Uses the rect cached by ResetAnchors. After a change of target and before that call, this
    // still answers for the previous rectangle.
    if (SkarrowUI::Alive(self->rect))
        return VirtualSides(self->rect, relativeTo);
    auto* camera = SkarrowUI::ComponentOf<VexelEngine_Camera_t>(self->target, QORV_CLASS("VexelEngine.Camera"));
    if (!SkarrowUI::Alive(camera))
        return nullptr;
    return CameraSides(QORV_CLASS("Skarrow.UIRect"), camera, MidClip(camera), relativeTo);
}

// --- UIRect: construction and cached lookups ---------------------------------------------------------

extern "C" void Skarrow_UIRect_cctor(const QorvMethod*)
{
    // Allocates the shared four-element array once for the class. CameraSides and GetSides write
    // into it without checking it, so this has to run before either.
    QORV_METHOD_PROLOGUE(Skarrow_UIRect_cctor);
    Skarrow_UIRect_Statics(QORV_CLASS("Skarrow.UIRect"))->mSides =
        qorv::codegen::NewArray(QORV_CLASS("VexelEngine.Vector3"), 4);
}

extern "C" void Skarrow_UIRect_ctor(Rect* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIRect_ctor);
    qorv::codegen::NullCheck(self);
    QorvClass* anchorClass = QORV_CLASS("Skarrow.UIRect.AnchorPoint");
    // Each edge gets an anchor object of its own. Left and bottom start at fraction 0 and right
    // and top at 1, so with zero offsets each edge refers to the matching edge of its target.
    auto makeAnchor = [&](float relative) {
        auto* anchor = qorv::codegen::New<Anchor>(anchorClass);
        Skarrow_UIRect_AnchorPoint_ctor_Single(anchor, relative, nullptr);
        return anchor;
    };
    self->leftAnchor = makeAnchor(0.0f);
    self->rightAnchor = makeAnchor(1.0f);
    self->bottomAnchor = makeAnchor(0.0f);
    self->topAnchor = makeAnchor(1.0f);
    self->updateAnchors = kOnStart;
    self->mChildren = qorv::codegen::New<RectList>(QORV_CLASS("Skarrow.BufferList<Skarrow.UIRect>"));
    // Both flags start set, so the first Update runs an anchor pass in any mode, even though
    // nothing has asked for one.
    self->mChanged = true;
    self->mUpdateAnchors = true;
    // Frame counts are not negative, so -1 matches no frame and the same-frame test in Update
    // cannot skip the first pass.
    self->mUpdateFrame = -1;
    self->finalAlpha = 1.0f;
}

// Looks the object up again when the cached one is not alive; ResetAnchors uses it to find the
// layer.
extern "C" VexelEngine_GameObject_t* Skarrow_UIRect_get_cachedGameObject(Rect* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (!SkarrowUI::Alive(self->mGo))
        self->mGo = SkarrowUI::GameObjectOf(self);
    return self->mGo;
}

extern "C" VexelEngine_Transform_t* Skarrow_UIRect_get_cachedTransform(Rect* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (!SkarrowUI::Alive(self->mTrans))
        self->mTrans = SkarrowUI::TransformOf(self);
    return self->mTrans;
}

// May do more than read: on a stale cache ResetAnchors also looks up the anchors' rectangles and
// requests a new pass. The result can still be null when no camera was found for the layer.
extern "C" VexelEngine_Camera_t* Skarrow_UIRect_get_anchorCamera(Rect* self, const QorvMethod*)
{
    if (!qorv::codegen::NullCheck(self)->mAnchorsCached)
        Skarrow_UIRect_ResetAnchors(self, nullptr);
    return self->mCam;
}

// Needs a live target on all four edges; the two axis tests below are content with one edge of
// their pair.
extern "C" bool Skarrow_UIRect_get_isFullyAnchored(Rect* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    return HasTarget(self->leftAnchor) && HasTarget(self->rightAnchor) && HasTarget(self->bottomAnchor) &&
           HasTarget(self->topAnchor);
}

extern "C" bool Skarrow_UIRect_get_isAnchoredHorizontally(Rect* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    return HasTarget(self->leftAnchor) || HasTarget(self->rightAnchor);
}

extern "C" bool Skarrow_UIRect_get_isAnchoredVertically(Rect* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    return HasTarget(self->bottomAnchor) || HasTarget(self->topAnchor);
}

// The base class permits anchoring. A subclass overrides this to switch it off, and get_isAnchored
// asks through the slot for that reason.
extern "C" bool Skarrow_UIRect_get_canBeAnchored(Rect* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    return true;
}

extern "C" bool Skarrow_UIRect_get_isAnchored(Rect* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    const bool any = HasTarget(self->leftAnchor) || HasTarget(self->rightAnchor) || HasTarget(self->bottomAnchor) ||
                     HasTarget(self->topAnchor);
    // The virtual call is made only when some edge has a target, so an unanchored rectangle never
    // runs the override.
    return any && qorv::codegen::CallVirtual<bool>(self, Skarrow_UIRect_get_canBeAnchored_Slot);
}

// Finds the nearest rectangle above this one and remembers the answer, including the answer that
// there is none. OnInit, OnDisable and ParentHasChanged clear the flag and so cause a new search.
extern "C" Rect* Skarrow_UIRect_get_parent(Rect* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIRect_get_parent);
    qorv::codegen::NullCheck(self);
    if (!self->mParentFound)
    {
        self->mParentFound = true;
        // The search starts at the transform above; starting at its own would find this rectangle
        // as its own parent.
        self->mParent = SkarrowUI::InParents<Rect>(
            VexelEngine_Transform_get_parent(Skarrow_UIRect_get_cachedTransform(self, nullptr), nullptr),
            QORV_CLASS("Skarrow.UIRect"));
    }
    return self->mParent;
}

extern "C" Skarrow_UIRoot_t* Skarrow_UIRect_get_root(Rect* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIRect_get_root);
    // The topmost rectangle of the chain answers for all of it; the walk is a loop so that a long
    // chain needs no deep recursion.
    Rect* top = qorv::codegen::NullCheck(self);
    // Stopping at self ends the walk if the cached parents ever lead back to the start.
    for (Rect* up = Skarrow_UIRect_get_parent(top, nullptr); SkarrowUI::Alive(up) && up != self;
         up = Skarrow_UIRect_get_parent(up, nullptr))
        top = up;
    // The result is cached on the topmost rectangle alone. In a chain A under B under C, asking A
    // fills C's mRoot and leaves the fields of A and B untouched; the search includes C's own
    // object.
    if (!top->mRootSet)
    {
        top->mRootSet = true;
        top->mRoot = SkarrowUI::InParents<Skarrow_UIRoot_t>(Skarrow_UIRect_get_cachedTransform(top, nullptr),
                                                            QORV_CLASS("Skarrow.UIRoot"));
    }
    return top->mRoot;
}

// Depth at which the camera's view axis crosses the rectangle's plane, used by GetSides as the
// depth of the view sides. Without a live camera it is 0.
extern "C" float Skarrow_UIRect_get_cameraRayDistance(Rect* self, const QorvMethod*)
{
    if (!qorv::codegen::NullCheck(self)->mAnchorsCached)
        Skarrow_UIRect_ResetAnchors(self, nullptr);
    VexelEngine_Camera_t* camera = self->mCam;
    if (!SkarrowUI::Alive(camera))
        return 0.0f;
    if (!VexelEngine_Camera_get_orthographic_Wrapper(camera, nullptr))
    {
        VexelEngine_Transform_t* mine = Skarrow_UIRect_get_cachedTransform(self, nullptr);
        VexelEngine_Transform_t* cameraTransform = SkarrowUI::TransformOf(camera);
        const Vector3f point = VexelEngine_Transform_get_position(mine, nullptr);
        const Vector3f normal =
            RotateVectorByQuat(VexelEngine_Transform_get_rotation(mine, nullptr), Vector3f(0.0f, 0.0f, -1.0f));
        const Vector3f origin = VexelEngine_Transform_get_position(cameraTransform, nullptr);
        const Vector3f direction = RotateVectorByQuat(VexelEngine_Transform_get_rotation(cameraTransform, nullptr),
                                                      Vector3f(0.0f, 0.0f, 1.0f));
        const float facing = Dot(direction, normal);
        // A view axis running along the plane never meets it, and dividing by that near-zero value
        // would give a useless depth; the middle of the clip range is used then.
        if (!VexelEngine_Mathf_Approximately(facing, 0.0f, nullptr))
        {
            const Vector3f toPlane(point.x - origin.x, point.y - origin.y, point.z - origin.z);
            // For a camera at the origin looking along z and an unrotated rectangle at z 700, the
            // dot product is -700 and facing is -1, so enter is 700. A plane behind the camera
            // gives a negative result and falls through to the clip-range middle.
            const float enter = Dot(toPlane, normal) / facing;
            if (enter > 0.0f)
                return enter;
        }
    }
    // Orthographic cameras come straight here, since their side centres do not spread with depth.
    return MidClip(camera);
}

// --- UIRect: hooks -----------------------------------------------------------------------------------

extern "C" void Skarrow_UIRect_Invalidate(Rect* self, bool includeChildren, const QorvMethod*)
{
    // With includeChildren false just this rectangle is marked. With true the call reaches the
    // whole subtree, because each child is again called with true.
    qorv::codegen::NullCheck(self)->mChanged = true;
    if (!includeChildren)
        return;
    // A child's override may change the list: it is walked by index against its current count.
    for (int32_t i = 0; self->mChildren != nullptr && i < self->mChildren->count; ++i)
    {
        Rect* child = SkarrowBufferList::Get<RectList, Rect*>(self->mChildren, i);
        if (SkarrowUI::Alive(child))
            qorv::codegen::CallVirtual<void>(child, Skarrow_UIRect_Invalidate_Slot, true);
    }
}

// Base answer for a rectangle without edges of its own: the sides of its camera's view, or four
// copies of its position when it has no camera. Either way the result is the shared array, valid
// until the next call that fills it.
extern "C" QorvArray* Skarrow_UIRect_GetSides(Rect* self, VexelEngine_Transform_t* relativeTo, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIRect_GetSides);
    if (!qorv::codegen::NullCheck(self)->mAnchorsCached)
        Skarrow_UIRect_ResetAnchors(self, nullptr);
    QorvClass* rectClass = QORV_CLASS("Skarrow.UIRect");
    if (SkarrowUI::Alive(self->mCam))
        return CameraSides(rectClass, self->mCam, Skarrow_UIRect_get_cameraRayDistance(self, nullptr), relativeTo);
    const Vector3f position =
        VexelEngine_Transform_get_position(Skarrow_UIRect_get_cachedTransform(self, nullptr), nullptr);
    QorvArray* sides = SharedSides(rectClass);
    // A destroyed relativeTo is treated like null, so the position is then given in world space.
    const Vector3f local = InSpaceOf(SkarrowUI::Alive(relativeTo) ? relativeTo : nullptr, position);
    for (int32_t i = 0; i < 4; ++i)
        qorv::codegen::ArrayElement<Vector3f>(sides, i) = local;
    return sides;
}

// Gives the place of an anchor's target in the space of trans. When target and rectangle are drawn
// by different cameras, the point is carried over by its place on screen, so both appear at the
// same spot.
extern "C" Vector3f Skarrow_UIRect_GetLocalPos(Rect* self, Anchor* ac, VexelEngine_Transform_t* trans,
                                               const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (ac == nullptr || !SkarrowUI::Alive(ac->target))
        return VexelEngine_Transform_get_localPosition(Skarrow_UIRect_get_cachedTransform(self, nullptr), nullptr);
    if (!SkarrowUI::Alive(self->mCam) || !SkarrowUI::Alive(ac->targetCam))
    {
        // No pair of cameras to carry the target across: the target's own place in trans's
        // space, the same place SetHorizontal and SetVertical measure offsets from. The
        // rectangle's own position here would add the offsets again on every pass. Without the
        // cameras nothing can be behind one, so z is 0 (in front).
        const Vector3f p = InSpaceOf(SkarrowUI::Alive(trans) ? trans : nullptr,
                                     VexelEngine_Transform_get_position(ac->target, nullptr));
        return Vector3f(p.x, p.y, 0.0f);
    }
    // The target's place within its own camera's view; z comes along and is left alone by the
    // scaling below.
    Vector3f v = VexelEngine_Camera_WorldToViewportPoint(
        ac->targetCam, VexelEngine_Transform_get_position(ac->target, nullptr), nullptr);
    const Rectf r = VexelEngine_Camera_get_rect(ac->targetCam, nullptr);
    // Turns a fraction of the target camera's view into a fraction of the full screen. With a
    // rectangle at x 0.25 of width 0.5, the right edge 1 becomes 1 * 0.5 + 0.25 = 0.75.
    v.x = v.x * r.width + r.x;
    v.y = v.y * r.height + r.y;
    Vector3f w = VexelEngine_Camera_ViewportToWorldPoint(self->mCam, v, nullptr);
    if (SkarrowUI::Alive(trans))
        w = VexelEngine_Transform_InverseTransformPoint(trans, w, nullptr);
    // Rounds x and y to whole units with halves going up, so 10.5 becomes 11 and -10.5 becomes
    // -10. z stays exact.
    return Vector3f(std::floor(w.x + 0.5f), std::floor(w.y + 0.5f), w.z);
}

extern "C" void Skarrow_UIRect_OnEnable(Rect* self, const QorvMethod*)
{
    // Forgets the frame stamp, so a rectangle switched off and on within one frame is not skipped
    // by Update.
    qorv::codegen::NullCheck(self)->mUpdateFrame = -1;
    if (!HasTarget(self->leftAnchor) && !HasTarget(self->rightAnchor) && !HasTarget(self->bottomAnchor) &&
        !HasTarget(self->topAnchor))
        self->updateAnchors = kOnEnable;
    // Also reached by a rectangle without targets, whose mode was just switched to this one. Its
    // cache is dropped on each enable, so targets assigned in the meantime are looked up by the
    // next Update.
    if (self->updateAnchors == kOnEnable)
    {
        self->mAnchorsCached = false;
        self->mUpdateAnchors = true;
    }
    // On the first enable Start has not run yet and will call OnInit itself. Calling it here too
    // would join the parent's list a second time.
    if (self->mStarted)
    {
        qorv::codegen::CallVirtual<void>(self, Skarrow_UIRect_OnInit_Slot);
        if (!SkarrowUI::Alive(self))
            return;
    }
    // Reset once more, since an OnInit override may have run an anchor pass and stamped the
    // current frame.
    self->mUpdateFrame = -1;
}

// Joins the hierarchy afresh. Both flags have to be cleared before get_parent, or it would return
// the parent remembered from an earlier place in the tree.
extern "C" void Skarrow_UIRect_OnInit(Rect* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->mChanged = true;
    self->mRootSet = false;
    self->mParentFound = false;
    Rect* parent = Skarrow_UIRect_get_parent(self, nullptr);
    if (SkarrowUI::Alive(parent))
        JoinChildren(parent, self);
}

// Leaves the parent's list while mParent still names it, then drops the cached parent and root.
// OnInit builds the link again on the next enable.
extern "C" void Skarrow_UIRect_OnDisable(Rect* self, const QorvMethod*)
{
    LeaveChildren(qorv::codegen::NullCheck(self)->mParent, self);
    self->mParent = nullptr;
    self->mRoot = nullptr;
    self->mRootSet = false;
    self->mParentFound = false;
}

// Moves the rectangle from the old parent's list to the new one's. When the nearest rectangle
// above is still the same, as after moving between plain objects under one parent, the lists and
// the cached root are kept.
extern "C" void Skarrow_UIRect_ParentHasChanged(Rect* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIRect_ParentHasChanged);
    qorv::codegen::NullCheck(self)->mParentFound = false;
    Rect* found = SkarrowUI::InParents<Rect>(
        VexelEngine_Transform_get_parent(Skarrow_UIRect_get_cachedTransform(self, nullptr), nullptr),
        QORV_CLASS("Skarrow.UIRect"));
    if (found == self->mParent)
        return;
    // The order matters: leave through the old mParent, then store the new one, then join it.
    // Storing first would leave this rectangle in the old parent's list.
    LeaveChildren(self->mParent, self);
    self->mParent = found;
    JoinChildren(found, self);
    self->mRootSet = false;
}

// Overridable hook, called by Update after any anchor pass; the base does nothing.
extern "C" void Skarrow_UIRect_OnUpdate(Rect* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

// --- UIRect: engine messages and anchoring -----------------------------------------------------------

extern "C" void Skarrow_UIRect_Start(Rect* self, const QorvMethod*)
{
    // Set before OnInit, so from here on a later OnEnable knows that it has to call OnInit itself.
    qorv::codegen::NullCheck(self)->mStarted = true;
    qorv::codegen::CallVirtual<void>(self, Skarrow_UIRect_OnInit_Slot);
    // OnInit may be script code that destroys the rectangle, in which case OnStart is not called.
    if (!SkarrowUI::Alive(self))
        return;
    qorv::codegen::CallVirtual<void>(self, Skarrow_UIRect_OnStart_Slot);
}

// Refreshes stale anchor lookups, runs the anchor pass if one is due, then calls OnUpdate. It is
// reached from the pass of a rectangle anchored to this one as well as directly, so it can be
// called more than once in a frame.
extern "C" void Skarrow_UIRect_Update(Rect* self, const QorvMethod*)
{
    if (!qorv::codegen::NullCheck(self)->mAnchorsCached)
        Skarrow_UIRect_ResetAnchors(self, nullptr);
    const int32_t frame = VexelEngine_Time_get_frameCount_Wrapper(nullptr);
    // The stamp equals the frame once an anchor pass has run in it. A rectangle already brought up
    // to date as another's target returns here and does not repeat its pass.
    if (self->mUpdateFrame == frame)
        return;
    if (self->updateAnchors == kOnUpdate || self->mUpdateAnchors)
    {
        Skarrow_UIRect_UpdateAnchorsInternal(self, frame, nullptr);
        if (!SkarrowUI::Alive(self))
            return;
    }
    qorv::codegen::CallVirtual<void>(self, Skarrow_UIRect_OnUpdate_Slot);
}

// Brings the targets up to date first and then lets OnAnchor place this rectangle, so it is placed
// against this frame's edges and not the last frame's.
extern "C" void Skarrow_UIRect_UpdateAnchorsInternal(Rect* self, int32_t frame, const QorvMethod*)
{
    // Stamped before the targets are visited. If two rectangles are anchored to each other, the
    // second finds the first already stamped and does not call back into it, which ends the
    // recursion.
    qorv::codegen::NullCheck(self)->mUpdateFrame = frame;
    // Cleared at the start, so a request made by code running during the pass survives and is
    // served by a later Update.
    self->mUpdateAnchors = false;
    bool anchored = false;
    for (int i = 0; i < 4; ++i)
    {
        // Read afresh each time: a target's update is game code that may change this rectangle.
        Anchor* anchor = AnchorsOf(self).items[i];
        if (!HasTarget(anchor))
            continue;
        // A target without a rectangle counts too: it needs no update of its own, but OnAnchor
        // still has to follow it.
        anchored = true;
        Rect* target = anchor->rect;
        if (SkarrowUI::Alive(target) && target->mUpdateFrame != frame)
        {
            // Called directly and not through a slot. The target's own test keeps it from running
            // a second pass if it has already had one in this frame.
            Skarrow_UIRect_Update(target, nullptr);
            if (!SkarrowUI::Alive(self))
                return;
        }
    }
    // The actual placing is left to the override; it is not called for a rectangle with no live
    // targets.
    if (anchored)
        qorv::codegen::CallVirtual<void>(self, Skarrow_UIRect_OnAnchor_Slot);
}

// Rebuilds what is derived from the targets and the layer: each anchor's rect, this rectangle's
// camera and each anchor's targetCam. It has to be called after a change of target, as nothing
// here notices one by itself.
extern "C" void Skarrow_UIRect_ResetAnchors(Rect* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIRect_ResetAnchors);
    qorv::codegen::NullCheck(self)->mAnchorsCached = true;
    QorvClass* rectClass = QORV_CLASS("Skarrow.UIRect");
    // An anchor that lost its target has its rect cleared as well, so that PlaceOnAxis and
    // GetSides do not go on using the old one.
    for (Anchor* anchor : AnchorsOf(self).items)
        if (anchor != nullptr)
            anchor->rect = HasTarget(anchor) ? SkarrowUI::ComponentOf<Rect>(anchor->target, rectClass) : nullptr;
    self->mCam = SkarrowUI::CameraForLayer(
        VexelEngine_GameObject_get_layer_Wrapper(Skarrow_UIRect_get_cachedGameObject(self, nullptr), nullptr));
    for (Anchor* anchor : AnchorsOf(self).items)
    {
        if (anchor == nullptr)
            continue;
        // Only a target without a rectangle needs a camera, for the conversion in GetLocalPos; a
        // rectangle answers with its sides instead. This relies on the loop above having refreshed
        // each rect first.
        if (!HasTarget(anchor) || SkarrowUI::Alive(anchor->rect))
            anchor->targetCam = nullptr;
        else
            anchor->targetCam = SkarrowUI::CameraForLayer(
                VexelEngine_GameObject_get_layer_Wrapper(SkarrowUI::GameObjectOf(anchor->target), nullptr));
    }
    // The lookups may point elsewhere now, so one pass is requested even in the modes that do not
    // run it each frame.
    self->mUpdateAnchors = true;
}

// Runs the pass at once, even if one already ran in this frame. An unanchored rectangle, or one
// whose subclass forbids anchoring, returns with its flags untouched.
extern "C" void Skarrow_UIRect_UpdateAnchors(Rect* self, const QorvMethod*)
{
    if (!Skarrow_UIRect_get_isAnchored(qorv::codegen::NullCheck(self), nullptr))
        return;
    self->mUpdateFrame = -1;
    self->mUpdateAnchors = true;
    Skarrow_UIRect_UpdateAnchorsInternal(self, VexelEngine_Time_get_frameCount_Wrapper(nullptr), nullptr);
}

// The lookups have to be fresh before the pass, which reads each anchor's rect.
extern "C" void Skarrow_UIRect_ResetAndUpdateAnchors(Rect* self, const QorvMethod*)
{
    Skarrow_UIRect_ResetAnchors(self, nullptr);
    Skarrow_UIRect_UpdateAnchors(self, nullptr);
}

// Clears the stamp so that Update does not return early in the current frame. The anchor pass
// itself still runs only when the mode or mUpdateAnchors calls for it.
extern "C" void Skarrow_UIRect_UpdateImmediately(Rect* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->mUpdateFrame = -1;
    Skarrow_UIRect_Update(self, nullptr);
}

// Points all four edges at one target and keeps their fractions and offsets. With null the edges
// are released: the lookups are cleared, and UpdateAnchors then returns without placing anything,
// so the rectangle stays where it is.
extern "C" void Skarrow_UIRect_SetAnchor_VexelEngine_Transform(Rect* self, VexelEngine_Transform_t* t,
                                                               const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    for (Anchor* anchor : AnchorsOf(self).items)
        if (anchor != nullptr)
            anchor->target = t;
    Skarrow_UIRect_ResetAnchors(self, nullptr);
    Skarrow_UIRect_UpdateAnchors(self, nullptr);
}

// A null or destroyed object becomes a null transform, which releases the anchors.
extern "C" void Skarrow_UIRect_SetAnchor_VexelEngine_GameObject(Rect* self, VexelEngine_GameObject_t* go,
                                                                const QorvMethod*)
{
    Skarrow_UIRect_SetAnchor_VexelEngine_Transform(
        self, SkarrowUI::Alive(go) ? VexelEngine_GameObject_get_transform_Wrapper(go, nullptr) : nullptr, nullptr);
}

// Ties each edge to the matching edge of the target with an offset in whole units. Offsets of 10,
// 10, -10, -10 make an inset of 10 on all sides: against a target from x -100 to 100, the edges
// refer to -90 and 90.
extern "C" void Skarrow_UIRect_SetAnchor_VexelEngine_GameObject_Int32_Int32_Int32_Int32(
    Rect* self, VexelEngine_GameObject_t* go, int32_t left, int32_t bottom, int32_t right, int32_t top,
    const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    VexelEngine_Transform_t* t = SkarrowUI::Alive(go) ? VexelEngine_GameObject_get_transform_Wrapper(go, nullptr) : nullptr;
    // Pairs each anchor with its fraction and offset, so the loop below treats the four edges
    // alike. The order of the arguments is left, bottom, right, top.
    const struct
    {
        Anchor* anchor;
        float relative;
        int32_t absolute;
    } sides[] = {{self->leftAnchor, 0.0f, left}, {self->bottomAnchor, 0.0f, bottom}, {self->rightAnchor, 1.0f, right},
                 {self->topAnchor, 1.0f, top}};
    for (const auto& side : sides)
        if (side.anchor != nullptr)
        {
            side.anchor->target = t;
            side.anchor->relative = side.relative;
            side.anchor->absolute = side.absolute;
        }
    // Both steps follow once all four edges are written, so a single pass sees the complete new
    // setup.
    Skarrow_UIRect_ResetAnchors(self, nullptr);
    Skarrow_UIRect_UpdateAnchors(self, nullptr);
}
