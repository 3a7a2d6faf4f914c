#pragma once
// MotrixAnimation: the animation module's interface object (IAnimation) in the module slot
// (EngineServices::animation, GetIAnimation): the registry of animation bindings by (persistent
// type id, binding kind). It is filled when the module registers its classes, before any class
// start-up registers a binding, and emptied and taken out of the slot when the module stops, before
// the classes' clean-up (which then finds no module and unregisters nothing). The module has no
// Animator: the animator and skinning questions keep their "none" answers.
//
// Registrations go to the animation binding registry (AnimationBindingRegistry.h), which the
// module creates with its interface object and destroys at the stop: a second registration of the
// same (type id, index) replaces the binding; the binding table has
// AnimationBindingRegistry::kCustomBindingCount slots and refuses other indices.
//
// Thread rules: main thread (class start-up and clean-up, and the binding of curves).
#include <cstddef>
#include <cstdint>
#include "Runtime/Player/AnimationInterface.h"

class MotrixAnimation : public IAnimation
{
public:
    void RegisterBinding(int32_t persistentTypeID, int32_t bindingKind, IAnimationBinding* binding) override;
    void UnregisterBinding(int32_t persistentTypeID, int32_t bindingKind) override;

    // The registered binding, or null.
    IAnimationBinding* FindBinding(int32_t persistentTypeID, int32_t bindingKind) const;
    size_t GetBindingCount() const;
    struct Registration
    {
        int32_t typeID;
        int32_t kind;
        const IAnimationBinding* binding;
    };
    // Registration i, in registration order but for the removals (index below the count).
    Registration GetBindingAt(size_t index) const;
};

// The module's interface object while the module runs, else null.
MotrixAnimation* GetMotrixAnimation();
// Puts the module's interface object into the slot (at class registration) and takes it out.
void RegisterAnimationModule();
void UnregisterAnimationModule();
