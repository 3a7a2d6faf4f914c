#pragma once
// What the animation module asks of the classes whose properties it animates: an animation binding
// turns an attribute name into a binding and reads and writes the bound value. Classes register
// one binding per class with the animation module; the records below are the module's own, as the
// bindings see them.
#include <cstdint>

class Object;

// The result of GenerateBinding: the attribute (the property name's hash) and whether the curve
// animates an object reference.
struct GenericBinding
{
    uint32_t attribute = 0;
    bool isPPtrCurve = false;
};

// A curve bound to a target: the property index the binding chose, the attribute and the target.
struct BoundCurve
{
    int32_t customIndex = -1;
    uint32_t attribute = 0;
    bool isPPtrCurve = false;
    Object* targetObject = nullptr;
};

// Three words that the two list operations clear.
struct AnimationBindingInfo
{
    void* first = nullptr;
    void* second = nullptr;
    void* third = nullptr;
};

class IAnimationBinding
{
public:
    virtual ~IAnimationBinding() = default;

    virtual float GetFloatValue(const BoundCurve& curve) const = 0;
    virtual void SetFloatValue(const BoundCurve& curve, float value) const = 0;
    virtual void SetPPtrValue(const BoundCurve& curve, int32_t instanceID) const = 0;
    virtual int32_t GetPPtrValue(const BoundCurve& curve) const = 0;
    // 1 when the attribute names a property of the class (binding filled), else 0.
    virtual int32_t GenerateBinding(const char* attribute, bool isPPtrCurve,
                                    GenericBinding& outBinding) const = 0;
    // The property's type code with its index in outIndex, or -1 when the binding names none.
    virtual int32_t BindValue(Object& target, const GenericBinding& binding, int32_t& outIndex) const = 0;
    // The animatable properties of a target and extra information about a binding.
    virtual void GetAnimatableProperties(Object& target, AnimationBindingInfo& out) const = 0;
    virtual void GetBindingInfo(const GenericBinding& binding, AnimationBindingInfo& out) const = 0;
};
