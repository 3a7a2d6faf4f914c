#pragma once
// What the core asks of the animation module through its module slot (GetIAnimation,
// ModuleInterfaces.h): the registry of animation bindings. A class whose properties animation may
// drive registers its binding once, at class start-up, under its persistent type id and a binding
// kind, and takes it back at class clean-up; the module looks bindings up by the animated object's
// type id and the kind. The module extends the interface with its own operations.
#include <cstdint>

class IAnimationBinding;

class IAnimation
{
public:
    virtual ~IAnimation() = default;
    // The binding stays owned by the registering class.
    virtual void RegisterBinding(int32_t persistentTypeID, int32_t bindingKind,
                                 IAnimationBinding* binding) = 0;
    virtual void UnregisterBinding(int32_t persistentTypeID, int32_t bindingKind) = 0;
};
