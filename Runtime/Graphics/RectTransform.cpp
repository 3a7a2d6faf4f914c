/*
 * Places user-interface elements by turning five stored layout values and the parent's rectangle
 * into a local position and a cached rectangle. The layout setters go through SetIfChanged to
 * UpdateRecursive, which recomputes the element, passes a changed rectangle down to the children
 * and then sends the dimensions message; GetRect instead recomputes lazily and silently when the
 * dirty flag is set. A direct move of the transform takes the opposite path: OnTransformChanged
 * folds it back into the anchored position. Message handlers can destroy objects in the middle of
 * a walk, so the walks check that their transform is still alive before they touch it again.
 */
#include "Runtime/Graphics/RectTransform.h"

#include <cstring>

#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Graphics/AnimationPropertyBindings.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/LiveObject.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Player/AnimationInterface.h"
#include "Runtime/Player/ModuleInterfaces.h"
#include "Runtime/Serialize/AllowedFieldRenames.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Transform/TransformOperations.h"

namespace
{
constexpr TransferMetaFlags kVectorMetaFlags = 0x200000;
// Awake modes that load data rather than make or change the element: no messages then.
constexpr int32_t kQuietAwakeModes = 1 | 4 | 8;
constexpr uint32_t kAnchorsChangedMask = 0x81; // position, announced as loaded values
// OnTransformChanged compares these bits as a group, so a position change that carries another bit
// of the group is ignored there.
constexpr uint32_t kPositionChangeMask = 0x181;

// Created by InitializeClass when there is an animation interface, freed by CleanupClass, and null
// outside that span.
RectTransformPropertyBinding* s_PropertyBinding = nullptr;

// Among floats of one sign, neighbouring values have neighbouring bit patterns, so
// ApproximatelyEqual can count float steps by subtracting integers. The memcpy reads the bits
// without breaking the aliasing rules.
int32_t SignMagnitudeBits(float value)
{
    int32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

bool ApproximatelyEqual(const Vector2f& a, const Vector2f& b)
{
    return UI::RectTransform::ApproximatelyEqual(a.x, b.x) && UI::RectTransform::ApproximatelyEqual(a.y, b.y);
}

bool SameRect(const Rectf& a, const Rectf& b)
{
    // The comparison is exact: the smallest difference counts as a change, and so does a NaN,
    // which never equals itself.
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

UI::RectTransform* AsRectTransform(Transform* transform)
{
    return transform != nullptr && transform->Is<UI::RectTransform>()
               ? static_cast<UI::RectTransform*>(transform)
               : nullptr;
}

void SendToGameObject(Transform& transform, const MessageIdentifier& message)
{
    MessageData data;
    transform.SendMessageAny(message, data);
}

// The instance ids of the transform's children: the walks below look each up again, since a
// message handler may destroy or re-parent any of them.
dynamic_array<int32_t> ChildIDs(const Transform& transform)
{
    dynamic_array<int32_t> ids(kMemTempAlloc);
    for (Transform* child : transform.GetChildren())
        ids.push_back(child->GetInstanceID());
    return ids;
}

// A parent hears the message before its children do. The handler may destroy the transform, so its
// child list is read after the first check, and the loop checks again after each child.
void SendRemovedDeep(Transform& transform)
{
    const LiveObject<Transform> self(transform);
    SendToGameObject(transform, kOnRectTransformRemoved);
    if (!self.IsAlive())
        return;
    for (int32_t id : ChildIDs(transform))
    {
        if (Transform* child = LiveObjectOfID<Transform>(id))
            SendRemovedDeep(*child);
        if (!self.IsAlive())
            return;
    }
}
} // namespace

namespace UI
{
RectTransform::RectTransform(MemLabelId label, ObjectCreationMode mode) : Transform(label, mode) {}

// The tolerance is relative to the size of the values: 1.0 and 1.000001 are 8 steps apart and
// match, while 1.0 and 1.00001 are 84 steps apart and differ.
bool RectTransform::ApproximatelyEqual(float a, float b)
{
    const int32_t ia = SignMagnitudeBits(a);
    const int32_t ib = SignMagnitudeBits(b);
    // Bit patterns of different signs are far apart even for 0.0 and -0.0, so this case compares
    // the floats themselves and the two zeros still match.
    if ((ia < 0) != (ib < 0))
        return a == b;
    const int64_t difference = int64_t(ia) - int64_t(ib);
    return difference <= 10 && difference >= -10;
}

// Sends no messages; the next GetRect derives the rectangle. With a parent that is no rect
// transform the defaults give (-50, -50, 100, 100).
void RectTransform::Reset()
{
    Transform::Reset();
    m_Rect = Rectf();
    m_AnchorMin = Vector2f(0.5f, 0.5f);
    m_AnchorMax = Vector2f(0.5f, 0.5f);
    m_AnchoredPosition = Vector2f(0.0f, 0.0f);
    m_SizeDelta = Vector2f(100.0f, 100.0f);
    m_Pivot = Vector2f(0.5f, 0.5f);
    m_PositionFromAnchors = false;
    m_RectDirty = true;
}

void RectTransform::AwakeFromLoad(int32_t mode)
{
    Transform::AwakeFromLoad(mode);
    const LiveObject<RectTransform> self(*this);
    // Mode 5 has bits 0 and 2 set and stays quiet, leaving the dirty flag to trigger the work
    // later; modes 0 and 2 update at once.
    if ((mode & kQuietAwakeModes) == 0)
        UpdateRecursive(true);
    // A handler of the dimensions message may have destroyed the transform.
    if (self.IsAlive())
        m_PositionFromAnchors = false;
}

void RectTransform::Deactivate(int32_t mode)
{
    Transform::Deactivate(mode);
    if (mode == 1)
        SendRemovedDeep(*this);
}

void RectTransform::TakeOverLocalPosition(const Vector3f& localPosition)
{
    m_AnchoredPosition = Vector2f(localPosition.x, localPosition.y);
    m_RectDirty = true;
}

// The reference points at the cached member, so its contents change with the next recompute. The
// change bits are dropped here, so a query announces nothing.
const Rectf& RectTransform::GetRect()
{
    if (m_RectDirty)
        Recompute();
    return m_Rect;
}

bool RectTransform::SetIfChanged(Vector2f& stored, const Vector2f& value)
{
    if (::ApproximatelyEqual(stored, value))
        return false;
    stored = value;
    // Handlers may destroy this transform during the call, so no member may be read or written
    // after it.
    UpdateRecursive(true);
    return true;
}

void RectTransform::SetAnchorMin(const Vector2f& value)
{
    SetIfChanged(m_AnchorMin, value);
}

void RectTransform::SetAnchorMax(const Vector2f& value)
{
    SetIfChanged(m_AnchorMax, value);
}

void RectTransform::SetAnchoredPosition(const Vector2f& value)
{
    SetIfChanged(m_AnchoredPosition, value);
}

void RectTransform::SetSizeDelta(const Vector2f& value)
{
    SetIfChanged(m_SizeDelta, value);
}

void RectTransform::SetPivot(const Vector2f& value)
{
    SetIfChanged(m_Pivot, value);
}

// This can write to the ancestors although it is const: a dirty parent recomputes itself, which
// asks its own parent in turn.
Rectf RectTransform::GetParentRect() const
{
    RectTransform* parent = AsRectTransform(GetParent());
    return parent != nullptr ? parent->GetRect() : Rectf();
}

Rectf RectTransform::GetRectInParentSpace() const
{
    const Rectf parent = GetParentRect();
    return Rectf(parent.x + parent.width * m_AnchorMin.x + m_AnchoredPosition.x - m_SizeDelta.x * m_Pivot.x,
                 parent.y + parent.height * m_AnchorMin.y + m_AnchoredPosition.y - m_SizeDelta.y * m_Pivot.y,
                 m_SizeDelta.x + parent.width * (m_AnchorMax.x - m_AnchorMin.x),
                 m_SizeDelta.y + parent.height * (m_AnchorMax.y - m_AnchorMin.y));
}

// The pivot point of the parent-space rectangle, -390 + 780 * 0.5 = 0 in the example above.
// Anchors say nothing about depth, so z stays as it is.
Vector3f RectTransform::LocalPositionFromAnchors(const Rectf& parentSpace) const
{
    return Vector3f(parentSpace.x + parentSpace.width * m_Pivot.x,
                    parentSpace.y + parentSpace.height * m_Pivot.y, GetLocalPosition().z);
}

uint32_t RectTransform::Recompute()
{
    uint32_t changed = 0;
    const Rectf parentSpace = GetRectInParentSpace();
    const Vector3f position = LocalPositionFromAnchors(parentSpace);
    const Vector3f current = GetLocalPosition();
    // Written as a negated equality so that a NaN coordinate counts as changed.
    if (!(position.x == current.x && position.y == current.y && position.z == current.z))
    {
        // The write is silent; the returned bits let UpdateRecursive decide whether to announce
        // it.
        SetLocalTRSWithoutNotification(position, GetLocalRotation(), GetLocalScale());
        changed |= kLocalPositionChanged;
    }
    // The same size seen from the pivot: width 200 with pivot 0.25 starts at x = -50.
    const Rectf rect(-parentSpace.width * m_Pivot.x, -parentSpace.height * m_Pivot.y, parentSpace.width,
                     parentSpace.height);
    if (!SameRect(rect, m_Rect))
    {
        m_Rect = rect;
        changed |= kRectChanged;
    }
    m_RectDirty = false;
    return changed;
}

void RectTransform::UpdateRecursive(bool sendMessages, const Rectf* rectOverride)
{
    // The messages' handlers (scripts among them) may destroy this transform, its children or any
    // other object: after each, the walk looks itself and the next child up again.
    const LiveObject<RectTransform> self(*this);
    if (rectOverride == nullptr)
    {
        const uint32_t changed = Recompute();
        if ((changed & kLocalPositionChanged) != 0 && sendMessages)
        {
            SendTransformChanged(*this, kAnchorsChangedMask);
            if (!self.IsAlive())
                return;
        }
        // Children depend on this rectangle but not on this element's position, so a pure move
        // ends here.
        if ((changed & kRectChanged) == 0)
            return;
    }
    else
    {
        if (SameRect(*rectOverride, m_Rect))
            return;
        // Stored before the walk because the children read it through GetParentRect.
        m_Rect = *rectOverride;
    }
    for (int32_t id : ChildIDs(*this))
    {
        if (RectTransform* rect = LiveObjectOfID<RectTransform>(id))
            rect->UpdateRecursive(sendMessages);
        if (!self.IsAlive())
            return;
    }
    // Sent after the children are done, so the deepest elements hear it first and a handler finds
    // the layout below it updated.
    if (sendMessages)
        SendToGameObject(*this, kOnRectTransformDimensionsChange);
}

void RectTransform::GetWorldPositionAndSize(Vector3f& position, Vector2f& size)
{
    const Rectf& rect = GetRect();
    position = GetPosition();
    size = Vector2f(rect.width, rect.height);
}

void RectTransform::SetWorldPositionAndSize(const Vector3f& position, const Vector2f& size, bool sendMessages)
{
    const Rectf parentSpace = GetRectInParentSpace();
    // The anchor-dependent part of the width is fixed, so the size delta takes the whole
    // difference: going from width 300 to 200 turns -20 into -120.
    m_SizeDelta.x += size.x - parentSpace.width;
    m_SizeDelta.y += size.y - parentSpace.height;
    // Brings the local position in line with the anchors under the present parent, so that the
    // world offset measured below starts from there.
    Recompute();
    const Transform* space = GetParent() != nullptr ? GetParent() : this;
    const Matrix4x4f worldToLocal = space->GetWorldToLocalMatrix();
    const Vector3f current = GetPosition();
    const Vector3f d(position.x - current.x, position.y - current.y, position.z - current.z);
    // The x and y rows of the matrix (column-major storage) applied to the offset.
    const float* m = worldToLocal.GetPtr();
    // The anchored position shifts the local position one to one, so the offset is converted to
    // local space first. An offset is a direction, so the matrix's translation is left out.
    m_AnchoredPosition.x += m[0] * d.x + m[4] * d.y + m[8] * d.z;
    m_AnchoredPosition.y += m[1] * d.x + m[5] * d.y + m[9] * d.z;
    UpdateRecursive(sendMessages);
}

void RectTransform::OnTransformChanged(MessageData& data)
{
    const uint32_t mask = uint32_t(data.GetData<int32_t>());
    if ((mask & kTransformChangedParent) != 0)
    {
        UpdateRecursive(true);
        return;
    }
    if ((mask & kPositionChangeMask) != kTransformChangedPosition)
        return;
    Rectf parentSpace = GetRectInParentSpace();
    // Here the anchors win: the local position is overwritten from them, the difference below
    // becomes zero and the anchored position stays.
    if (m_PositionFromAnchors)
    {
        SetLocalTRSWithoutNotification(LocalPositionFromAnchors(parentSpace), GetLocalRotation(),
                                       GetLocalScale());
        m_PositionFromAnchors = false;
    }
    const Vector3f current = GetLocalPosition();
    const Vector3f anchored = LocalPositionFromAnchors(parentSpace);
    // If the anchors give x = 0 and the transform was moved to x = 5, the anchored position grows
    // by 5, and a recompute then arrives at the moved place.
    SetAnchoredPosition(Vector2f(m_AnchoredPosition.x + current.x - anchored.x,
                                 m_AnchoredPosition.y + current.y - anchored.y));
}

void RectTransform::InitializeClass()
{
    RegisterAllowedFieldRename("RectTransform", "m_Position", "m_AnchoredPosition");
    GetMessageHandler().RegisterMessageCallback(
        *GetTypeStatic(), kOnTransformChanged,
        &MessageMemberCallback<RectTransform, &RectTransform::OnTransformChanged>,
        kOnTransformChanged.parameterType);
    if (IAnimation* animation = GetIAnimation())
    {
        s_PropertyBinding = SK_NEW(RectTransformPropertyBinding, kMemAnimation)();
        animation->RegisterBinding(ClassID::RectTransform, kRectTransformBindingKind, s_PropertyBinding);
    }
}

void RectTransform::CleanupClass()
{
    if (s_PropertyBinding == nullptr)
        return;
    // Unregistered before the binding is deleted, so the animation system is not left with a
    // dangling pointer.
    if (IAnimation* animation = GetIAnimation())
        animation->UnregisterBinding(ClassID::RectTransform, kRectTransformBindingKind);
    SK_DELETE(s_PropertyBinding, kMemAnimation);
    s_PropertyBinding = nullptr;
}

IAnimationBinding* RectTransform::GetPropertyBinding()
{
    return s_PropertyBinding;
}

template <class TransferFunction> void RectTransform::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_AnchorMin, "m_AnchorMin", kVectorMetaFlags);
    transfer.Transfer(m_AnchorMax, "m_AnchorMax", kVectorMetaFlags);
    transfer.Transfer(m_AnchoredPosition, "m_AnchoredPosition", kVectorMetaFlags);
    transfer.Transfer(m_SizeDelta, "m_SizeDelta", kVectorMetaFlags);
    transfer.Transfer(m_Pivot, "m_Pivot", kVectorMetaFlags);
    // The rectangle itself is not serialized, so values just read make the cached one stale.
    if constexpr (TransferFunction::IsReading())
        m_RectDirty = true;
}
} // namespace UI

SK_IMPLEMENT_OBJECT_SERIALIZE(UI::RectTransform)

void RegisterClass_RectTransform()
{
    RegisterObjectClass<UI::RectTransform>(
        ClassID::RectTransform,
        {&UI::RectTransform::InitializeClass, nullptr, &UI::RectTransform::CleanupClass});
}
