/*
 * Lets animation curves read and write the numeric properties of a light. The constructor hashes a
 * fixed list of property paths, and FindAttribute turns a curve's hash back into a position in
 * that list. Both value accessors switch on that position, so the list and the case labels have to
 * stay in step. One shared instance is registered with the animation module and later destroyed by
 * the free functions at the end.
 */
#include "Runtime/Camera/LightAnimationBinding.h"

#include "Runtime/Camera/Light.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Player/AnimationInterface.h"
#include "Runtime/Player/ModuleInterfaces.h"
#include "Runtime/Utilities/CRC32.h"

namespace
{
LightPropertyBinding* s_LightBinding = nullptr;

// A path's position is its case number in GetFloatValue and SetFloatValue, and kDrawHaloAttribute
// repeats one of them. A path inserted in the middle would shift the later ones onto the wrong
// fields.
constexpr const char* kLightAttributePaths[LightPropertyBinding::kAttributeCount] = {
    "m_Color.r",           "m_Color.g",          "m_Color.b",
    "m_Color.a",           "m_CookieSize",       "m_DrawHalo",
    "m_Intensity",         "m_Range",            "m_Shadows.m_Strength",
    "m_Shadows.m_Bias",    "m_Shadows.m_NormalBias", "m_Shadows.m_NearPlane",
    "m_SpotAngle",
};
constexpr int kDrawHaloAttribute = 5;
constexpr int32_t kLightBoolValueClass = 100001;
constexpr int32_t kLightFloatValueClass = 100002;

// Answers null both for a missing target and for an object that is not a light, so one null check
// in the callers covers both.
Light* TargetLight(const BoundCurve& curve)
{
    return curve.targetObject != nullptr && curve.targetObject->Is<Light>() ? static_cast<Light*>(curve.targetObject)
                                                                           : nullptr;
}
} // namespace

LightPropertyBinding::LightPropertyBinding()
{
    for (int i = 0; i < kAttributeCount; ++i)
        m_Attributes[i] = ComputeCRC32(kLightAttributePaths[i]);
}

int LightPropertyBinding::FindAttribute(uint32_t attribute) const
{
    for (int i = 0; i < kAttributeCount; ++i)
        if (m_Attributes[i] == attribute)
            return i;
    return -1;
}

float LightPropertyBinding::GetFloatValue(const BoundCurve& curve) const
{
    const Light* light = TargetLight(curve);
    if (light == nullptr)
        return 0.0f;
    const SharedLightData& data = light->GetLightData();
    switch (FindAttribute(curve.attribute))
    {
        case 0: return data.m_Color.r;
        case 1: return data.m_Color.g;
        case 2: return data.m_Color.b;
        case 3: return data.m_Color.a;
        case 4: return data.m_CookieSize;
        case 5: return data.m_DrawHalo ? 1.0f : 0.0f;
        case 6: return data.m_Intensity;
        case 7: return data.m_Type == kLightArea ? data.areaRange : data.m_Range;
        case 8: return data.m_Shadows.m_Strength;
        case 9: return data.m_Shadows.m_Bias;
        case 10: return data.m_Shadows.m_NormalBias;
        case 11: return data.m_Shadows.m_NearPlane;
        case 12: return data.m_SpotAngle;
        default: return 0.0f;
    }
}

void LightPropertyBinding::SetFloatValue(const BoundCurve& curve, float value) const
{
    Light* light = TargetLight(curve);
    if (light == nullptr)
        return;
    const int attribute = FindAttribute(curve.attribute);
    if (attribute >= 0 && attribute <= 3)
    {
        ColorRGBAf color = light->GetColor();
        // Ordered like attributes 0 to 3, so attribute 2 overwrites only color.b.
        float* channels[] = {&color.r, &color.g, &color.b, &color.a};
        *channels[attribute] = value;
        light->SetColor(color);
        return;
    }
    if (attribute == 6)
    {
        light->SetIntensity(value);
        return;
    }
    // An unknown attribute leaves before the unshare step, so a write that changes nothing makes
    // no private copy.
    if (attribute < 0)
        return;
    // Unsharing may replace the data object, so the reference is taken afterwards; an earlier one
    // could still point at data that other holders share.
    light->UnshareLightData();
    SharedLightData& data = *light->GetSharedLightData();
    switch (attribute)
    {
        case 4:
            data.m_CookieSize = value;
            light->CheckConsistency();
            light->SetLightDirty();
            break;
        case 5:
            // Every value but zero counts as true, so 0.25 halfway through a curve already
            // switches the halo on.
            data.m_DrawHalo = value != 0.0f;
            light->UpdateHalo();
            break;
        case 7:
            // The comparison is false for NaN as well as for negatives, so both are stored as 0.
            data.m_Range = value > 0.0f ? value : 0.0f;
            light->SetLightDirty();
            break;
        case 8: data.m_Shadows.m_Strength = value; break;
        case 9: data.m_Shadows.m_Bias = value; break;
        case 10: data.m_Shadows.m_NormalBias = value; break;
        case 11: data.m_Shadows.m_NearPlane = value; break;
        case 12:
            data.m_SpotAngle = value;
            light->CheckConsistency();
            light->SetLightDirty();
            break;
        default: break;
    }
}

int32_t LightPropertyBinding::GenerateBinding(const char* attribute, bool, GenericBinding& outBinding) const
{
    outBinding.attribute = ComputeCRC32(attribute);
    return FindAttribute(outBinding.attribute) != -1 ? 1 : 0;
}

int32_t LightPropertyBinding::BindValue(Object&, const GenericBinding& binding, int32_t& outIndex) const
{
    if (binding.isPPtrCurve)
        return -1;
    // Hashes of 0x80000000 and above turn negative in this cast, and the index is written even for
    // an unknown attribute. Success therefore shows only in the return value.
    outIndex = int32_t(binding.attribute);
    const int attribute = FindAttribute(binding.attribute);
    if (attribute == -1)
        return -1;
    return attribute == kDrawHaloAttribute ? kLightBoolValueClass : kLightFloatValueClass;
}

void CreateLightPropertyBinding()
{
    IAnimation* animation = GetIAnimation();
    if (animation == nullptr || s_LightBinding != nullptr)
        return;
    s_LightBinding = SK_NEW(LightPropertyBinding, kMemAnimation)();
    animation->RegisterBinding(ClassID::Light, kLightAnimationBindingIndex, s_LightBinding);
}

void DestroyLightPropertyBinding()
{
    if (s_LightBinding == nullptr)
        return;
    // Unregistering comes before the delete, so the module is not left with a registered pointer
    // to freed memory.
    if (IAnimation* animation = GetIAnimation())
        animation->UnregisterBinding(ClassID::Light, kLightAnimationBindingIndex);
    SK_DELETE(s_LightBinding, kMemAnimation);
    s_LightBinding = nullptr;
}

LightPropertyBinding* GetLightPropertyBinding()
{
    return s_LightBinding;
}
