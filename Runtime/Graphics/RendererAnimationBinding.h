#pragma once
// Animation bindings of renderers (IAnimationBinding, AnimationBinding.h), registered for the
// renderer class (persistent type 25) with the animation module's registry when that module is
// present:
//   RendererAnimationBinding (binding kind 21): which material sits in a material slot. Object
//     curves on "m_Materials.Array.data[" index "]" bind; the index must be a decimal number of
//     digits only, at most 2147483647. Values are material instance ids (value type 21); a slot at
//     or past the renderer's material count reads null and ignores writes.
//   RendererMaterialAnimationBinding (binding kind 22): a float, vector or colour component of a
//     material property as one renderer sees it. Float curves on "material." followed by a
//     property name bind, the name alone for a whole float, or the name, "." and one of r, g, b, a
//     (colour) or x, y, z, w (vector) for a component. Reads come from the renderer's own property
//     sheet, else from the first of its materials that has the property, else 0; writes go to the
//     renderer's own sheet. Writing the blue component of "_EmissionColor" on a lightmapped
//     renderer also hands the sheet's colour to the global-illumination runtime (IGIRuntime).
// The receive-shadows property (binding kind 26) is the renderer's plain-property binding
// (Renderer::GetPropertyBinding).
//
// Material-property attribute (32 bits): bits 0-27 the 28-bit hash of the property name
// (PropertyNameHash) in a binding, the property id in a bound curve; bits 28-29 the component
// 0-3; bit 30 the component was named by a colour letter; bit 31 a whole float (no component).
//
// Stateless: one instance of each serves the program. Main thread, like the animation module.
#include <cstdint>
#include "Runtime/Objects/AnimationBinding.h"

extern const char* const kMaterialSlotPathPrefix;     // "m_Materials.Array.data["
extern const char* const kMaterialPropertyPathPrefix; // "material."
extern const char* const kEmissionColorPropertyName;  // "_EmissionColor"

constexpr int32_t kRendererMaterialSlotBindingKind = 21;
constexpr int32_t kRendererMaterialPropertyBindingKind = 22;

// Material-property attribute fields.
constexpr uint32_t kMaterialPropertyHashMask = 0x0FFFFFFFu;
constexpr uint32_t kMaterialPropertyComponentShift = 28;
constexpr uint32_t kMaterialPropertyComponentMask = 3u << kMaterialPropertyComponentShift;
constexpr uint32_t kMaterialPropertyColourBit = 1u << 30;
constexpr uint32_t kMaterialPropertyWholeFloatBit = 1u << 31;

class RendererAnimationBinding : public IAnimationBinding
{
public:
    float GetFloatValue(const BoundCurve&) const override { return 0.0f; }
    void SetFloatValue(const BoundCurve&, float) const override {}
    // Stores the material in the slot when the slot is below the material count.
    void SetPPtrValue(const BoundCurve& curve, int32_t instanceID) const override;
    // The slot's material instance id, 0 past the material count.
    int32_t GetPPtrValue(const BoundCurve& curve) const override;
    // The attribute is the slot index. Float curves and other paths are refused; a path with the
    // prefix whose index is not digits up to "]" or exceeds 31 bits is refused with an error.
    int32_t GenerateBinding(const char* attribute, bool isPPtrCurve,
                            GenericBinding& outBinding) const override;
    // The slot index in outIndex and the material type id; -1 for a target that is no renderer.
    int32_t BindValue(Object& target, const GenericBinding& binding, int32_t& outIndex) const override;
    void GetAnimatableProperties(Object&, AnimationBindingInfo& out) const override { out = {}; }
    void GetBindingInfo(const GenericBinding&, AnimationBindingInfo& out) const override { out = {}; }
};

class RendererMaterialAnimationBinding : public IAnimationBinding
{
public:
    float GetFloatValue(const BoundCurve& curve) const override;
    void SetFloatValue(const BoundCurve& curve, float value) const override;
    void SetPPtrValue(const BoundCurve&, int32_t) const override {}
    int32_t GetPPtrValue(const BoundCurve&) const override { return 0; }
    // Registers the property name; object curves, other paths and other suffixes are refused.
    int32_t GenerateBinding(const char* attribute, bool isPPtrCurve,
                            GenericBinding& outBinding) const override;
    // The property id registered under the hash with the binding's bits 28-31, and the float
    // value type. Without a registered name the id bits are all set: the curve reads 0 and its
    // writes change nothing. A target that is no renderer, or a hash that names a
    // built-in device value (whose id does not fit in 28 bits), is refused with -1.
    int32_t BindValue(Object& target, const GenericBinding& binding, int32_t& outIndex) const override;
    void GetAnimatableProperties(Object&, AnimationBindingInfo& out) const override { out = {}; }
    void GetBindingInfo(const GenericBinding&, AnimationBindingInfo& out) const override { out = {}; }
};

// The program's instances.
RendererAnimationBinding& GetRendererMaterialSlotBinding();
RendererMaterialAnimationBinding& GetRendererMaterialPropertyBinding();

// Registers both bindings for the renderer class with the animation module when it is present,
// and takes them back (the renderer class's start-up and clean-up).
void RegisterRendererMaterialBindings();
void UnregisterRendererMaterialBindings();
