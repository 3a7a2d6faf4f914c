#pragma once
// UI::RectTransform (class "RectTransform" in namespace "UI", persistent id 224, base Transform):
// the transform of user-interface elements. Its game object is placed by anchors within the
// parent's rectangle, an anchored position, a size delta and a pivot; it keeps the resulting
// rectangle (relative to the pivot, in its own local space).
//
// Parent-space rectangle, from the parent rectangle (px, py, pw, ph) (the parent's rect when the
// parent is a rect transform, else all zeros):
//   x = px + pw * anchorMin.x + anchoredPosition.x - sizeDelta.x * pivot.x   (y likewise)
//   width = sizeDelta.x + pw * (anchorMax.x - anchorMin.x)                   (height likewise)
// The local position is (x + width * pivot.x, y + height * pivot.y, z) and the rect
// (-width * pivot.x, -height * pivot.y, width, height).
//
// A layout value that changes (values within 10 float steps of the stored one count as equal)
// recomputes the element and its rect-transform children; a child whose rect changed hears
// "OnRectTransformDimensionsChange". Moving the transform directly moves the anchored position by
// the same amount. Reads of the stored form mark the rect dirty, so the next query recomputes it.
//
// Serialized after the Transform fields: "m_AnchorMin", "m_AnchorMax", "m_AnchoredPosition"
// (formerly "m_Position"), "m_SizeDelta", "m_Pivot", each a "Vector2f" with meta flag 0x200000.
//
// Thread rules: main thread only.
#include <cstdint>
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Transform/Transform.h"

class IAnimationBinding;

namespace UI
{
class RectTransform : public Transform
{
    SK_DECLARE_OBJECT_CLASS(RectTransform, Transform)
public:
    static const char* GetTypeNamespace() { return "UI"; }

    // Change bits of Recompute.
    enum RecomputeBits : uint32_t
    {
        kLocalPositionChanged = 1,
        kRectChanged = 2,
    };

    RectTransform(MemLabelId label, ObjectCreationMode mode);

    // The Transform reset, then the layout defaults with the rect dirty.
    void Reset() override;
    // The Transform step; recomputes and tells children and scripts unless the mode has one of
    // bits 0, 2 and 3; the anchors no longer dictate the next position change.
    void AwakeFromLoad(int32_t mode) override;
    // Mode 1 (removal): "OnRectTransformRemoved" to the game objects of this transform and of
    // every transform below it.
    void Deactivate(int32_t mode) override;
    // A merge hands over a local position: x and y go into the anchored position as well.
    void TakeOverLocalPosition(const Vector3f& localPosition) override;

    // The rectangle, recomputed first when dirty.
    const Rectf& GetRect();
    const Vector2f& GetAnchorMin() const { return m_AnchorMin; }
    const Vector2f& GetAnchorMax() const { return m_AnchorMax; }
    const Vector2f& GetAnchoredPosition() const { return m_AnchoredPosition; }
    const Vector2f& GetSizeDelta() const { return m_SizeDelta; }
    const Vector2f& GetPivot() const { return m_Pivot; }
    bool IsRectDirty() const { return m_RectDirty; }

    // Each stores a value that is not approximately the stored one and runs UpdateRecursive(true).
    void SetAnchorMin(const Vector2f& value);
    void SetAnchorMax(const Vector2f& value);
    void SetAnchoredPosition(const Vector2f& value);
    void SetSizeDelta(const Vector2f& value);
    void SetPivot(const Vector2f& value);
    // The local position is taken from the anchors at the next position change notification.
    void SetPositionFromAnchors() { m_PositionFromAnchors = true; }
    bool GetPositionFromAnchors() const { return m_PositionFromAnchors; }

    // Local position and rect from the parent rectangle; RecomputeBits of what changed.
    uint32_t Recompute();
    // Recompute (position change announced with 0x81 when sendMessages), then, when the rect
    // changed, the rect-transform children, then "OnRectTransformDimensionsChange" (when
    // sendMessages). With a rect override: nothing when it equals the rect, else it is stored and
    // the children and message follow.
    void UpdateRecursive(bool sendMessages, const Rectf* rectOverride = nullptr);

    // World position and the rect's size (recomputed first when dirty).
    void GetWorldPositionAndSize(Vector3f& position, Vector2f& size);
    // Keeps an element's world position and size across a re-parenting.
    void SetWorldPositionAndSize(const Vector3f& position, const Vector2f& size, bool sendMessages);

    // The parent's rectangle (zeros when the parent is no rect transform) and the parent-space one.
    Rectf GetParentRect() const;
    Rectf GetRectInParentSpace() const;

    // Two floats are approximately equal when of one sign their bit patterns differ by at most
    // 10, or, of different signs, when they compare equal.
    static bool ApproximatelyEqual(float a, float b);

    static void InitializeClass();
    static void CleanupClass();
    // The binding that animates "m_LocalPosition.z" (null while the class is not registered).
    static IAnimationBinding* GetPropertyBinding();

protected:
    ~RectTransform() override = default;

private:
    bool SetIfChanged(Vector2f& stored, const Vector2f& value);
    void OnTransformChanged(MessageData& data);
    Vector3f LocalPositionFromAnchors(const Rectf& parentSpace) const;

    Rectf m_Rect;
    Vector2f m_AnchorMin{0.5f, 0.5f};
    Vector2f m_AnchorMax{0.5f, 0.5f};
    Vector2f m_AnchoredPosition{0.0f, 0.0f};
    Vector2f m_SizeDelta{100.0f, 100.0f};
    Vector2f m_Pivot{0.5f, 0.5f};
    bool m_PositionFromAnchors = false;
    bool m_RectDirty = true;
};
} // namespace UI

void RegisterClass_RectTransform();
