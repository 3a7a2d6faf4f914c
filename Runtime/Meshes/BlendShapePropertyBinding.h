#pragma once
// BlendShapePropertyBinding: the animation binding of a skinned mesh renderer's blend-shape
// weights (class 137, binding kind 20). A curve attribute "blendShape." followed by a channel name
// binds by the CRC-32 of the name to the first channel of the renderer's mesh with that name hash;
// values go through SkinnedMeshRenderer::Get/SetBlendShapeWeight. It also translates between the
// curve attribute and the serialized path "m_BlendShapeWeights.Array.data[" index "]".
//
// Stateless: one instance serves the whole program. Main thread, like the animation module's calls.
#include <cstdint>
#include <string>
#include "Runtime/Objects/AnimationBinding.h"

extern const char* const kBlendShapePrefix;           // "blendShape."
extern const char* const kBlendShapeWeightPathPrefix; // "m_BlendShapeWeights.Array.data["
// The type code a binding answers for a float value.
constexpr int32_t kBoundFloatValueType = 100002;

class BlendShapePropertyBinding : public IAnimationBinding
{
public:
    float GetFloatValue(const BoundCurve& curve) const override;
    void SetFloatValue(const BoundCurve& curve, float value) const override;
    void SetPPtrValue(const BoundCurve& curve, int32_t instanceID) const override {}
    int32_t GetPPtrValue(const BoundCurve& curve) const override { return 0; }
    int32_t GenerateBinding(const char* attribute, bool isPPtrCurve,
                            GenericBinding& outBinding) const override;
    int32_t BindValue(Object& target, const GenericBinding& binding, int32_t& outIndex) const override;
    void GetAnimatableProperties(Object& target, AnimationBindingInfo& out) const override {}
    void GetBindingInfo(const GenericBinding& binding, AnimationBindingInfo& out) const override {}

    // "blendShape." and the channel's name for a path naming a channel of the target's mesh, else
    // "" (a negative index gives the prefix alone).
    std::string SerializedPropertyPathToCurveAttribute(Object& target, const char* path) const;
    // "m_BlendShapeWeights.Array.data[" index "]".
    std::string CurveAttributeToSerializedPath(int32_t boundIndex) const;
};
