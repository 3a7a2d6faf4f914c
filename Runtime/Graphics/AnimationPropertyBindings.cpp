/*
 * Lets animation curves drive two float properties: the width multiplier of line parameters and
 * the local z position of a RectTransform. In each binding, GenerateBinding turns an attribute
 * name into a CRC32 hash, BindValue checks the binding and gives an index and value type, and the
 * float getter and setter then work on the curve's target object. Object reference curves are
 * refused by both.
 */
#include "Runtime/Graphics/AnimationPropertyBindings.h"

#include <cstring>

#include "Runtime/Graphics/LineParameters.h"
#include "Runtime/Graphics/RectTransform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Runtime/Utilities/CRC32.h"

const char* const kRectTransformAnimatedAttribute = "m_LocalPosition.z";

namespace
{
constexpr int32_t kRectTransformAnimatedAwakeMode = 16;

uint32_t AnimatedAttributeHash()
{
    // Computed on the first call and kept, so later comparisons cost no hashing.
    static const uint32_t hash = ComputeCRC32(kRectTransformAnimatedAttribute);
    return hash;
}

// Gives null for a null object or another type, which lets the getter and setter handle both cases
// with one test.
UI::RectTransform* AsRectTransform(Object* object)
{
    return object != nullptr && object->Is<UI::RectTransform>() ? static_cast<UI::RectTransform*>(object)
                                                                : nullptr;
}
} // namespace

float LineParametersPropertyBinding::GetFloatValue(const BoundCurve& curve) const
{
    LineParameters* parameters = curve.targetObject != nullptr ? m_Accessor(*curve.targetObject) : nullptr;
    return parameters != nullptr ? parameters->widthMultiplier : 0.0f;
}

void LineParametersPropertyBinding::SetFloatValue(const BoundCurve& curve, float value) const
{
    if (curve.targetObject == nullptr)
        return;
    // The write goes to the pointer MakeLineParametersUnique returns, not to the accessor's own;
    // if that is null the value is dropped.
    if (LineParameters* parameters = MakeLineParametersUnique(m_Accessor(*curve.targetObject)))
        parameters->widthMultiplier = value;
}

// Accepts any attribute name, with 0 as the hash for a null one. A PPtr curve is also recorded
// here and only turned away in BindValue.
int32_t LineParametersPropertyBinding::GenerateBinding(const char* attribute, bool isPPtrCurve,
                                                       GenericBinding& outBinding) const
{
    outBinding.attribute = attribute != nullptr ? ComputeCRC32(attribute) : 0;
    outBinding.isPPtrCurve = isPPtrCurve;
    return 1;
}

int32_t LineParametersPropertyBinding::BindValue(Object&, const GenericBinding& binding,
                                                 int32_t& outIndex) const
{
    if (binding.isPPtrCurve)
        return -1;
    // The index carries the attribute hash; the getter and setter above do not read it.
    outIndex = int32_t(binding.attribute);
    return kAnimationFloatBindingType;
}

float RectTransformPropertyBinding::GetFloatValue(const BoundCurve& curve) const
{
    UI::RectTransform* rect = AsRectTransform(curve.targetObject);
    return rect != nullptr ? rect->GetLocalPosition().z : 0.0f;
}

void RectTransformPropertyBinding::SetFloatValue(const BoundCurve& curve, float value) const
{
    UI::RectTransform* rect = AsRectTransform(curve.targetObject);
    if (rect == nullptr)
        return;
    const Vector3f position = rect->GetLocalPosition();
    // An unchanged z skips both the write and the awake call. A NaN never compares equal, so it
    // goes through each time.
    if (position.z == value)
        return;
    SetLocalPosition(*rect, Vector3f(position.x, position.y, value));
    // Runs after the new position is stored, so the awake step sees the animated z.
    rect->AwakeFromLoad(kRectTransformAnimatedAwakeMode);
}

int32_t RectTransformPropertyBinding::GenerateBinding(const char* attribute, bool isPPtrCurve,
                                                      GenericBinding& outBinding) const
{
    // The name has to match exactly, including case. Returning 0 leaves outBinding untouched.
    if (isPPtrCurve || attribute == nullptr || std::strcmp(attribute, kRectTransformAnimatedAttribute) != 0)
        return 0;
    outBinding.attribute = AnimatedAttributeHash();
    outBinding.isPPtrCurve = false;
    return 1;
}

int32_t RectTransformPropertyBinding::BindValue(Object&, const GenericBinding& binding,
                                                int32_t& outIndex) const
{
    // Compares against the same cached hash GenerateBinding stores. On -1 outIndex is not written;
    // on success it is 0, as there is a single attribute.
    if (binding.isPPtrCurve || binding.attribute != AnimatedAttributeHash())
        return -1;
    outIndex = 0;
    return kAnimationFloatBindingType;
}

const char* RectTransformPropertyBinding::GetAttributeName(const GenericBinding& binding)
{
    // A hash cannot be turned back into text, so the name is recovered by comparing with the one
    // known hash.
    return binding.attribute == AnimatedAttributeHash() ? kRectTransformAnimatedAttribute : "";
}
