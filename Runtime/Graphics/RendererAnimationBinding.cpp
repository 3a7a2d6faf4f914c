/*
 * Lets animation curves drive a renderer's material slots and its material property values. For
 * both kinds, GenerateBinding turns a path text into a compact number, BindValue checks the target
 * and turns that number into the curve's customIndex, and the get and set methods decode
 * customIndex on each call. Slot curves replace entries of the material list. Property curves
 * write to the renderer's own property sheet, so the materials themselves keep their values. The
 * two binding objects take effect once they are registered with the animation module.
 */
#include "Runtime/Graphics/RendererAnimationBinding.h"
#include <cstring>
#include <string>
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Graphics/AnimationPropertyBindings.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Player/AnimationInterface.h"
#include "Runtime/Player/EnlightenInterface.h"
#include "Runtime/Player/ModuleInterfaces.h"

// Spells the serialized path of an element of the renderer's "m_Materials" list, so it has to
// follow that field's name.
const char* const kMaterialSlotPathPrefix = "m_Materials.Array.data[";
const char* const kMaterialPropertyPathPrefix = "material.";
const char* const kEmissionColorPropertyName = "_EmissionColor";

namespace
{
// Lightmap indices from this value up mean the renderer has no lightmap.
constexpr uint16_t kFirstNoLightmapIndex = 0xFFFE;
// The component whose write hands the emission colour to the global-illumination runtime.
constexpr int32_t kEmissionHandOffComponent = 2;
// Bits of the attribute the bound curve keeps from the binding.
constexpr uint32_t kMaterialPropertyKindBits = ~kMaterialPropertyHashMask;

// Both objects are registered by address, so they need static lifetime.
RendererAnimationBinding s_MaterialSlotBinding;
RendererMaterialAnimationBinding s_MaterialPropertyBinding;

Renderer* AsAnimatedRenderer(Object* object)
{
    return object != nullptr && object->Is<Renderer>() ? static_cast<Renderer*>(object) : nullptr;
}

// The slot index written between the prefix and the first "]": digits only, at least one, at
// most 2147483647; -1 otherwise.
int32_t ParseSlotIndex(const char* digits)
{
    // "]" alone fails here, because the bracket is then the first character and no digit precedes
    // it.
    const char* end = std::strchr(digits, ']');
    if (end == nullptr || end == digits)
        return -1;
    // Wider than the result, so that the range test can see an overflow. The test runs after each
    // digit, so the value is at most 2147483647 before the next multiplication: "2147483647]"
    // passes and "2147483648]" gives -1.
    int64_t value = 0;
    for (const char* c = digits; c != end; ++c)
    {
        if (*c < '0' || *c > '9')
            return -1;
        value = value * 10 + (*c - '0');
        if (value > INT32_MAX)
            return -1;
    }
    return int32_t(value);
}

// The component and colour flag of a one-letter suffix, or false for any other suffix.
bool ParseComponentSuffix(const char* suffix, uint32_t& outBits)
{
    // The first test must come first: with an empty suffix, suffix[1] would lie past the
    // terminator.
    if (suffix[0] == '\0' || suffix[1] != '\0')
        return false;
    static const char kColourLetters[] = "rgba";
    static const char kVectorLetters[] = "xyzw";
    for (uint32_t component = 0; component < 4; ++component)
    {
        if (suffix[0] == kColourLetters[component])
        {
            // "g" gives component 1 with the colour bit, while "y" gives component 1 without it.
            // outBits is written on success alone.
            outBits = (component << kMaterialPropertyComponentShift) | kMaterialPropertyColourBit;
            return true;
        }
        if (suffix[0] == kVectorLetters[component])
        {
            outBits = component << kMaterialPropertyComponentShift;
            return true;
        }
    }
    return false;
}

// A bound material-property curve taken apart; renderer null when the target is none or the
// curve names no property.
struct BoundProperty
{
    Renderer* renderer = nullptr;
    int32_t id = -1;
    bool wholeFloat = false;
    // 0 for r or x up to 3 for a or w; it has no meaning when wholeFloat is set.
    int32_t component = 0;
};

BoundProperty DecodeBoundProperty(const BoundCurve& curve)
{
    // Unsigned, so that the mask and shift below work on plain bits even when the kind bits make
    // customIndex negative.
    const uint32_t bound = uint32_t(curve.customIndex);
    BoundProperty property;
    // All id bits set: no registered name had the hash.
    if ((bound & kMaterialPropertyHashMask) == kMaterialPropertyHashMask)
        return property;
    property.renderer = AsAnimatedRenderer(curve.targetObject);
    property.id = int32_t(bound & kMaterialPropertyHashMask);
    property.wholeFloat = (bound & kMaterialPropertyWholeFloatBit) != 0;
    property.component = int32_t((bound & kMaterialPropertyComponentMask) >> kMaterialPropertyComponentShift);
    return property;
}
} // namespace

// --- Material slots ------------------------------------------------------------------------------

void RendererAnimationBinding::SetPPtrValue(const BoundCurve& curve, int32_t instanceID) const
{
    Renderer* renderer = AsAnimatedRenderer(curve.targetObject);
    // The slot is tested on each write because BindValue does not compare it with the material
    // count, and SetMaterial requires an index below that count. A write to an absent slot is
    // dropped; the list does not grow.
    if (renderer == nullptr || curve.customIndex < 0 || curve.customIndex >= renderer->GetMaterialCount())
        return;
    renderer->SetMaterial(PPtr<Material>(instanceID), curve.customIndex);
}

int32_t RendererAnimationBinding::GetPPtrValue(const BoundCurve& curve) const
{
    Renderer* renderer = AsAnimatedRenderer(curve.targetObject);
    if (renderer == nullptr || curve.customIndex < 0 || curve.customIndex >= renderer->GetMaterialCount())
        return 0;
    return renderer->GetMaterial(curve.customIndex).GetInstanceID();
}

int32_t RendererAnimationBinding::GenerateBinding(const char* attribute, bool isPPtrCurve,
                                                  GenericBinding& outBinding) const
{
    const size_t prefix = std::strlen(kMaterialSlotPathPrefix);
    if (!isPPtrCurve || attribute == nullptr || std::strncmp(attribute, kMaterialSlotPathPrefix, prefix) != 0)
        return 0;
    const int32_t slot = ParseSlotIndex(attribute + prefix);
    SK_REFUSE_IF(slot < 0, 0, "Material slot path '%s' is refused: its index is not a number from 0 to %d",
                 attribute, INT32_MAX);
    // The slot number itself is stored, not a hash: "m_Materials.Array.data[2]" gives 2.
    outBinding.attribute = uint32_t(slot);
    outBinding.isPPtrCurve = true;
    return 1;
}

int32_t RendererAnimationBinding::BindValue(Object& target, const GenericBinding& binding,
                                            int32_t& outIndex) const
{
    if (AsAnimatedRenderer(&target) == nullptr)
        return -1;
    outIndex = int32_t(binding.attribute);
    // Tells the caller that the curve's values are references to materials.
    return ClassID::Material;
}

// --- Material properties -------------------------------------------------------------------------

float RendererMaterialAnimationBinding::GetFloatValue(const BoundCurve& curve) const
{
    const BoundProperty property = DecodeBoundProperty(curve);
    Renderer* renderer = property.renderer;
    if (renderer == nullptr)
        return 0.0f;
    const int32_t id = property.id;
    const bool whole = property.wholeFloat;

    // Reading looks at an existing sheet and never calls GetCustomProperties, which would make
    // one. The lookup is by type too, so a float entry does not answer a component curve.
    if (const SharedShaderPropertySheet* own = renderer->GetCustomPropertySheet())
    {
        const ShaderPropertySheet& sheet = own->sheet;
        const int32_t index = sheet.FindPropertyIndex(id, whole ? kShaderPropFloat : kShaderPropVector);
        if (index >= 0)
            return whole ? sheet.GetFloat(index) : sheet.GetVector(index)[property.component];
    }
    // Without a value in the sheet, the first material in slot order that has the property
    // supplies it; null slots are allowed and skipped. If none has it, the result is 0.
    for (int32_t slot = 0; slot < renderer->GetMaterialCount(); ++slot)
    {
        Material* material = renderer->GetMaterial(slot);
        if (material == nullptr || !material->HasProperty(id))
            continue;
        return whole ? material->GetFloat(id) : material->GetColor(id)[property.component];
    }
    return 0.0f;
}

void RendererMaterialAnimationBinding::SetFloatValue(const BoundCurve& curve, float value) const
{
    const BoundProperty property = DecodeBoundProperty(curve);
    Renderer* renderer = property.renderer;
    if (renderer == nullptr)
        return;
    const int32_t id = property.id;
    const bool whole = property.wholeFloat;
    const int32_t component = property.component;

    // Makes the sheet on first use and replaces a shared one by a private copy, so the write
    // reaches this renderer alone.
    ShaderPropertySheet& sheet = renderer->GetCustomProperties();
    if (whole)
        sheet.SetFloat(id, value);
    else
        sheet.SetVectorComponent(id, component, value, Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
    // Follows either kind of write, so that the hashes take in the new value.
    sheet.ComputeHashes();

    // The colour reaches the lighting data once per frame of r, g, b, a writes: at the blue one.
    if (whole || component != kEmissionHandOffComponent ||
        renderer->GetLightmapIndex() >= kFirstNoLightmapIndex)
        return;
    IGIRuntime* illumination = GetIGIRuntime();
    if (illumination == nullptr || id != FastPropertyName(kEmissionColorPropertyName).index)
        return;
    const int32_t index = sheet.FindPropertyIndex(id, kShaderPropVector);
    if (index < 0)
        return;
    // The curve carries one component, so the full colour is read back from the sheet. Red and
    // green come from the writes before this one, and alpha is whatever the sheet holds at this
    // moment.
    const Vector4f colour = sheet.GetVector(index);
    illumination->SetRendererEmissive(*renderer, ColorRGBAf(colour.x, colour.y, colour.z, colour.w));
}

int32_t RendererMaterialAnimationBinding::GenerateBinding(const char* attribute, bool isPPtrCurve,
                                                          GenericBinding& outBinding) const
{
    const size_t prefix = std::strlen(kMaterialPropertyPathPrefix);
    if (isPPtrCurve || attribute == nullptr ||
        std::strncmp(attribute, kMaterialPropertyPathPrefix, prefix) != 0)
        return 0;
    const char* text = attribute + prefix;
    const char* dot = std::strchr(text, '.');
    // Stands for a path without a suffix; ParseComponentSuffix overwrites it when there is one.
    uint32_t kindBits = kMaterialPropertyWholeFloatBit;
    std::string name;
    if (dot == nullptr)
        name = text;
    else
    {
        // The split is at the first dot and the rest must be one known letter, so
        // "material._Color.rg" is not accepted.
        if (!ParseComponentSuffix(dot + 1, kindBits))
            return 0;
        name.assign(text, size_t(dot - text));
    }
    // Registered, so that binding finds the id under the hash.
    FastPropertyName registered(name.c_str());
    (void)registered;
    // "material._Color.g" gives the hash of "_Color" with component 1 and the colour bit. The OR
    // needs a hash that leaves the kind bits clear.
    outBinding.attribute = PropertyNameHash(name.c_str()) | kindBits;
    outBinding.isPPtrCurve = false;
    return 1;
}

int32_t RendererMaterialAnimationBinding::BindValue(Object& target, const GenericBinding& binding,
                                                    int32_t& outIndex) const
{
    if (AsAnimatedRenderer(&target) == nullptr)
        return -1;
    // The hash is exchanged for the property id once, at binding, so that reads and writes need no
    // search by hash.
    const int32_t id = FindPropertyNameByHash(binding.attribute & kMaterialPropertyHashMask);
    // A built-in device value's tagged id would lose its tag in the 28 id bits and name another
    // property.
    if (id != -1 && (uint32_t(id) & kMaterialPropertyKindBits) != 0)
        return -1;
    // An unknown name (-1) passes the test above and fills all id bits. DecodeBoundProperty takes
    // that as no property, so the curve binds but reads 0 and writes nothing. The kind bits are
    // carried over unchanged.
    outIndex =
        int32_t((uint32_t(id) & kMaterialPropertyHashMask) | (binding.attribute & kMaterialPropertyKindBits));
    return kAnimationFloatBindingType;
}

// --- Registration --------------------------------------------------------------------------------

RendererAnimationBinding& GetRendererMaterialSlotBinding()
{
    return s_MaterialSlotBinding;
}

RendererMaterialAnimationBinding& GetRendererMaterialPropertyBinding()
{
    return s_MaterialPropertyBinding;
}

void RegisterRendererMaterialBindings()
{
    // Without an animation module nothing is registered, and this function does not try again
    // later.
    IAnimation* animation = GetIAnimation();
    if (animation == nullptr)
        return;
    animation->RegisterBinding(ClassID::Renderer, kRendererMaterialSlotBindingKind, &s_MaterialSlotBinding);
    animation->RegisterBinding(ClassID::Renderer, kRendererMaterialPropertyBindingKind,
                               &s_MaterialPropertyBinding);
}

void UnregisterRendererMaterialBindings()
{
    IAnimation* animation = GetIAnimation();
    if (animation == nullptr)
        return;
    // Entries are removed by class and kind, so these pairs must match those used at registration.
    animation->UnregisterBinding(ClassID::Renderer, kRendererMaterialSlotBindingKind);
    animation->UnregisterBinding(ClassID::Renderer, kRendererMaterialPropertyBindingKind);
}
