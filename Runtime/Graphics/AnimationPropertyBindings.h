#pragma once
// Animation bindings of graphics classes (IAnimationBinding, AnimationBinding.h), registered with
// the animation module's registry (AnimationInterface.h) when that module is present:
//   LineParametersPropertyBinding: drives the width multiplier of a renderer's LineParameters,
//     for any attribute name (the trail renderer registers it for its type, binding kind 30);
//     a record shared with other holders is made private before the write.
//   RectTransformPropertyBinding: drives "m_LocalPosition.z" of a UI::RectTransform (type 224,
//     binding kind 28); a new value sets the local position and runs the element's after-load
//     step with mode 16, the current value changes nothing.
// Both answer the float binding-type code 100002 for the attributes they bind.
//
// Thread rules: called by the animation module on the main thread.
#include <cstdint>
#include "Runtime/Objects/AnimationBinding.h"

class LineParameters;

// The binding-type code of float properties driven by these bindings.
constexpr int32_t kAnimationFloatBindingType = 100002;
// Binding kinds these classes register under.
constexpr int32_t kRectTransformBindingKind = 28;
constexpr int32_t kTrailRendererBindingKind = 30;
// The one attribute the rect-transform binding drives.
extern const char* const kRectTransformAnimatedAttribute; // "m_LocalPosition.z"

class LineParametersPropertyBinding : public IAnimationBinding
{
public:
    // The renderer's line-parameters member (never null for objects of the served type).
    using Accessor = LineParameters*& (*)(Object& renderer);

    LineParametersPropertyBinding(int32_t persistentTypeID, Accessor accessor)
        : m_PersistentTypeID(persistentTypeID), m_Accessor(accessor)
    {
    }
    int32_t GetPersistentTypeID() const { return m_PersistentTypeID; }

    float GetFloatValue(const BoundCurve& curve) const override;
    void SetFloatValue(const BoundCurve& curve, float value) const override;
    void SetPPtrValue(const BoundCurve&, int32_t) const override {}
    int32_t GetPPtrValue(const BoundCurve&) const override { return 0; }
    // Any name binds: the attribute is the name's CRC-32.
    int32_t GenerateBinding(const char* attribute, bool isPPtrCurve,
                            GenericBinding& outBinding) const override;
    // -1 for object-reference curves, else kAnimationFloatBindingType with the attribute in outIndex.
    int32_t BindValue(Object& target, const GenericBinding& binding, int32_t& outIndex) const override;
    void GetAnimatableProperties(Object&, AnimationBindingInfo& out) const override { out = {}; }
    void GetBindingInfo(const GenericBinding&, AnimationBindingInfo& out) const override { out = {}; }

private:
    int32_t m_PersistentTypeID;
    Accessor m_Accessor;
};

class RectTransformPropertyBinding : public IAnimationBinding
{
public:
    // The z of the local position; 0 for anything but a rect transform.
    float GetFloatValue(const BoundCurve& curve) const override;
    void SetFloatValue(const BoundCurve& curve, float value) const override;
    void SetPPtrValue(const BoundCurve&, int32_t) const override {}
    int32_t GetPPtrValue(const BoundCurve&) const override { return 0; }
    // Only "m_LocalPosition.z" on a float curve binds.
    int32_t GenerateBinding(const char* attribute, bool isPPtrCurve,
                            GenericBinding& outBinding) const override;
    int32_t BindValue(Object& target, const GenericBinding& binding, int32_t& outIndex) const override;
    void GetAnimatableProperties(Object&, AnimationBindingInfo& out) const override { out = {}; }
    void GetBindingInfo(const GenericBinding&, AnimationBindingInfo& out) const override { out = {}; }
    // kRectTransformAnimatedAttribute when the binding's attribute is its CRC-32, else "".
    static const char* GetAttributeName(const GenericBinding& binding);
};
