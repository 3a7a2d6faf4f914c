#pragma once
// LightPropertyBinding: the animation binding of Light (persistent type 108, binding index 25):
// thirteen numeric properties that curves drive by attribute path, identified by the CRC-32 of the
// path. Writes go through the light's setters and copy-on-write step, so an animated change takes
// the same path as a change through the light's interface:
//
//   0-3  "m_Color.r" .. "m_Color.a"   one channel of the colour, the others kept (SetColor)
//   4    "m_CookieSize"               stored, consistency check, derived data
//   5    "m_DrawHalo" (bool)          stored as value != 0, halo updated; reads 1.0 or 0.0
//   6    "m_Intensity"                SetIntensity (clamped to [0, 8])
//   7    "m_Range"                    stored when above 0, else 0; derived data; an area light
//                                     reads its derived area range
//   8-11 "m_Shadows.m_Strength", "m_Shadows.m_Bias", "m_Shadows.m_NormalBias",
//        "m_Shadows.m_NearPlane"      stored, nothing recomputed
//   12   "m_SpotAngle"                stored, consistency check, derived data
//
// "m_DrawHalo" answers the bool value class 100001, the others the float class 100002.
//
// Thread rules: main thread (the light class's start-up and clean-up, and the animation module).
#include <cstdint>
#include "Runtime/Objects/AnimationBinding.h"

constexpr int32_t kLightAnimationBindingIndex = 25;

class LightPropertyBinding : public IAnimationBinding
{
public:
    static constexpr int kAttributeCount = 13;

    LightPropertyBinding();

    float GetFloatValue(const BoundCurve& curve) const override;
    void SetFloatValue(const BoundCurve& curve, float value) const override;
    void SetPPtrValue(const BoundCurve&, int32_t) const override {}
    int32_t GetPPtrValue(const BoundCurve&) const override { return 0; }
    // Always writes the path's CRC-32 into the binding; 1 when it is one of the thirteen.
    int32_t GenerateBinding(const char* attribute, bool isPPtrCurve, GenericBinding& outBinding) const override;
    // The value class of the attribute (outIndex: the attribute), or -1 for object-reference
    // bindings and unknown attributes.
    int32_t BindValue(Object& target, const GenericBinding& binding, int32_t& outIndex) const override;
    void GetAnimatableProperties(Object&, AnimationBindingInfo& out) const override { out = {}; }
    void GetBindingInfo(const GenericBinding&, AnimationBindingInfo& out) const override { out = {}; }

    // The attribute's position in the table above, or -1.
    int FindAttribute(uint32_t attribute) const;

private:
    uint32_t m_Attributes[kAttributeCount];
};

// Created and registered by the light class's start-up when the animation module is present;
// the clean-up frees it. Null without the module.
void CreateLightPropertyBinding();
void DestroyLightPropertyBinding();
LightPropertyBinding* GetLightPropertyBinding();
