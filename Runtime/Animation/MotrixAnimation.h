#pragma once
// MotrixAnimation: the animation module's interface object (IAnimation) in the module slot
// (EngineServices::animation, GetIAnimation): the registry of animation bindings by (persistent
// type id, binding kind). It is filled when the module registers its classes, before any class
// start-up registers a binding, and emptied and taken out of the slot when the module stops, before
// the classes' clean-up (which then finds no module and unregisters nothing). The module has no
// Animator: the animator and skinning questions keep their "none" answers.
//
// A second registration of the same (type id, kind) replaces the first; the table holds
// kMaxBindings entries and refuses more ("Too many animation bindings").
//
// Thread rules: main thread (class start-up and clean-up, and the binding of curves).
#include <cstddef>
#include <cstdint>
#include "Runtime/Player/AnimationInterface.h"

class MotrixAnimation : public IAnimation
{
public:
    static constexpr size_t kMaxBindings = 64;

    void RegisterBinding(int32_t persistentTypeID, int32_t bindingKind, IAnimationBinding* binding) override;
    void UnregisterBinding(int32_t persistentTypeID, int32_t bindingKind) override;

    // The registered binding, or null.
    IAnimationBinding* FindBinding(int32_t persistentTypeID, int32_t bindingKind) const;
    size_t GetBindingCount() const { return m_Count; }
    struct Registration
    {
        int32_t typeID;
        int32_t kind;
        const IAnimationBinding* binding;
    };
    // Registration i, in registration order but for the removals (index below the count).
    Registration GetBindingAt(size_t index) const
    {
        return {m_Entries[index].typeID, m_Entries[index].kind, m_Entries[index].binding};
    }
    void Clear() { m_Count = 0; }

private:
    struct Entry
    {
        int32_t typeID;
        int32_t kind;
        IAnimationBinding* binding;
    };
    Entry m_Entries[kMaxBindings] = {};
    size_t m_Count = 0;
};

// The module's interface object while the module runs, else null.
MotrixAnimation* GetMotrixAnimation();
// Puts the module's interface object into the slot (at class registration) and takes it out.
void RegisterAnimationModule();
void UnregisterAnimationModule();
