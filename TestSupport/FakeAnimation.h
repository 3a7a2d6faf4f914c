#pragma once
// A stand-in of the animation module's binding registry: installed in the module slot for the
// fake's lifetime (install it before the engine starts, so that class start-up sees it), it keeps
// every registered binding by (type id, binding kind).
//
//   FakeAnimation animation;
//   ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
//   IAnimationBinding* binding = animation.Find(224, 28);
//
// Main thread only, like the module slot.
#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include "Runtime/Player/AnimationInterface.h"

class FakeAnimation : public IAnimation
{
public:
    FakeAnimation();
    ~FakeAnimation() override;
    FakeAnimation(const FakeAnimation&) = delete;
    FakeAnimation& operator=(const FakeAnimation&) = delete;

    void RegisterBinding(int32_t persistentTypeID, int32_t bindingKind, IAnimationBinding* binding) override;
    void UnregisterBinding(int32_t persistentTypeID, int32_t bindingKind) override;

    // The registered binding, or null.
    IAnimationBinding* Find(int32_t persistentTypeID, int32_t bindingKind) const;
    size_t GetCount() const { return m_Bindings.size(); }

private:
    std::map<std::pair<int32_t, int32_t>, IAnimationBinding*> m_Bindings;
    IAnimation* m_Previous;
};
