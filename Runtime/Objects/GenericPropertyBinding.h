#pragma once
// An animation binding over plain getter and setter functions: a native class registers up to 16
// named float properties once, and the animation module binds curves to them by the CRC-32 of the
// property name.
//
//   GenericPropertyBinding* binding = SK_NEW(GenericPropertyBinding, kMemAnimation)();
//   binding->Register("m_ReceiveShadows", 100001, &GetReceiveShadows, &SetReceiveShadows);
//   // ... handed to the animation module for the class
//
// Not thread-safe: properties are registered at start-up; the animation module reads afterwards.
#include <cstdint>
#include "Runtime/Objects/AnimationBinding.h"

class GenericPropertyBinding : public IAnimationBinding
{
public:
    static constexpr int kMaxProperties = 16;
    using Getter = float (*)(Object& target);
    using Setter = void (*)(Object& target, float value);

    // Appends a property at the next index and answers the new count. A binding holds at most 16:
    // a 17th registration is refused (logged) and answers 16.
    int32_t Register(const char* name, int32_t typeCode, Getter getter, Setter setter);
    int32_t GetCount() const { return m_Count; }

    float GetFloatValue(const BoundCurve& curve) const override;
    void SetFloatValue(const BoundCurve& curve, float value) const override;
    void SetPPtrValue(const BoundCurve& curve, int32_t instanceID) const override {}
    int32_t GetPPtrValue(const BoundCurve& curve) const override { return 0; }
    int32_t GenerateBinding(const char* attribute, bool isPPtrCurve,
                            GenericBinding& outBinding) const override;
    int32_t BindValue(Object& target, const GenericBinding& binding, int32_t& outIndex) const override;
    void GetAnimatableProperties(Object& target, AnimationBindingInfo& out) const override { out = {}; }
    void GetBindingInfo(const GenericBinding& binding, AnimationBindingInfo& out) const override { out = {}; }

private:
    // The first index whose hash matches, or -1.
    int32_t FindHash(uint32_t hash) const;

    uint32_t m_Hashes[kMaxProperties] = {};
    Getter m_Getters[kMaxProperties] = {};
    Setter m_Setters[kMaxProperties] = {};
    int32_t m_TypeCodes[kMaxProperties] = {};
    int32_t m_Count = 0;
};
